// Work spread over the CPUs this process may use, for the tests that go
// through every board.
#pragma once

#include <functional>

namespace test {

// The CPUs in the process's own CPU set, which taskset and container limits
// narrow; std::thread::hardware_concurrency counts the whole machine.
unsigned usable_cpus();

// How many threads on_every_cpu starts: max(2, usable_cpus()).
unsigned worker_count();

// Calls work(index, count) for index 0 to count - 1, each on a thread of its
// own, with count = worker_count(); returns when all are done.
void on_every_cpu(const std::function<void(unsigned index, unsigned count)>& work);

}  // namespace test
