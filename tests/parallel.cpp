/*
 * Runs one function on several threads at once, as many as the affinity mask has CPUs but at least
 * two, and joins them all before returning.
 */
#include "tests/parallel.h"

#include <sched.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace test {

unsigned usable_cpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) {
        // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
        return std::max(1U, std::thread::hardware_concurrency());
    }
    return static_cast<unsigned>(CPU_COUNT(&set));
}

unsigned worker_count() { return std::max(2U, usable_cpus()); }

void on_every_cpu(const std::function<void(unsigned index, unsigned count)>& work) {
    unsigned count = worker_count();
    std::vector<std::thread> threads;
    threads.reserve(count);
    for (unsigned index = 0; index < count; ++index) {
        threads.emplace_back(work, index, count);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

}  // namespace test
