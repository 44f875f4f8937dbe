// graph.h's fewest changes: a breadth-first search over the syndromes. The
// syndrome of a board is, for each quiet set i, its meeting with
// goal - lights as a digit below the set's order; the board can be solved
// exactly when every digit is 0, and a light stepped by d takes d times
// that vertex's digits off. So the fewest changes are the fewest (vertex,
// step) moves from the board's syndrome to 0.
#include "solver/engines/graph/graph_engine.h"

namespace quorvel::graph_engine {

namespace {

constexpr uint64_t MAX_SYNDROMES = uint64_t{1} << 24;
constexpr uint32_t NOT_REACHED = 0xFFFFFFFFU;

struct Step {
    uint32_t from;    // the syndrome it was reached from
    uint32_t vertex;  // the light changed
    uint32_t by;      // its colour step, 1 to k - 1
    uint32_t queue;   // the search's queue, in its own column
};

uint64_t syndrome_count(const GraphSystem* system) {
    uint64_t count = 1;
    for (int i = 0; i < system->quiet_total; ++i) {
        count *= static_cast<uint64_t>(system->quiet_order[i]);
        if (count > MAX_SYNDROMES) {
            return 0;
        }
    }
    return count;
}

// Quiet set i at vertex v as a digit below its order.
// The quiet sets are kept: graph_fewest_changes checks it first.
int digit_of(const GraphSystem* system, int i, int v) {
    if (system->quiet_sets == nullptr) {
        return 0;
    }
    int q = system->quiet_modulus[i];
    int value = system->quiet_sets[static_cast<size_t>(i) * static_cast<size_t>(system->vertices) +
                                   static_cast<size_t>(v)] %
                q;
    return value / (q / system->quiet_order[i]);
}

uint32_t board_syndrome(const GraphSystem* system, const uint8_t* lights) {
    const int k = system->rule.colours;
    uint32_t index = 0;
    for (int i = system->quiet_total - 1; i >= 0; --i) {
        int order = system->quiet_order[i];
        int sum = 0;
        for (int v = 0; v < system->vertices; ++v) {
            sum =
                (sum + digit_of(system, i, v) * ((system->rule.goal - lights[v] + k) % k)) % order;
        }
        index = index * static_cast<uint32_t>(order) + static_cast<uint32_t>(sum);
    }
    return index;
}

// The syndrome after stepping vertex v by `by` from syndrome s.
uint32_t moved(const GraphSystem* system, uint32_t s, int v, int by) {
    uint32_t index = 0;
    uint32_t scale = 1;
    for (int i = 0; i < system->quiet_total; ++i) {
        auto order = static_cast<uint32_t>(system->quiet_order[i]);
        uint32_t digit = s % order;
        s /= order;
        auto off = static_cast<uint32_t>(digit_of(system, i, v) * by) % order;
        index += (digit + order - off) % order * scale;
        scale *= order;
    }
    return index;
}

// The search from the board's syndrome until 0 is reached: its steps.
void search(const GraphSystem* system, uint32_t start, Step* steps) {
    uint32_t head = 0;
    uint32_t tail = 0;
    steps[start].from = start;
    steps[tail++].queue = start;
    while (head < tail && steps[0].from == NOT_REACHED) {
        uint32_t s = steps[head++].queue;
        for (int v = 0; v < system->vertices && steps[0].from == NOT_REACHED; ++v) {
            for (int by = 1; by < system->rule.colours; ++by) {
                uint32_t next = moved(system, s, v, by);
                if (steps[next].from == NOT_REACHED) {
                    steps[next] = Step{s, static_cast<uint32_t>(v), static_cast<uint32_t>(by),
                                       steps[next].queue};
                    steps[tail++].queue = next;
                }
            }
        }
    }
}

}  // namespace

size_t graph_changes_bytes(const GraphSystem* system) {
    if (system == nullptr) {
        return 0;
    }
    if (system->quiet_sets == nullptr) {
        return system->part[0].quiet + system->part[1].quiet == 0 ? sizeof(Step) : 0;
    }
    uint64_t count = syndrome_count(system);
    return static_cast<size_t>(count * sizeof(Step));
}

GraphStatus graph_fewest_changes(const GraphSystem* system, const uint8_t* lights, size_t count,
                                 void* work, size_t work_bytes, uint8_t* changed, int* changes) {
    if (system == nullptr || changed == nullptr || changes == nullptr || lights == nullptr) {
        return GraphStatus::bad_storage;
    }
    if (count != static_cast<size_t>(system->vertices)) {
        return GraphStatus::bad_light;
    }
    for (size_t v = 0; v < count; ++v) {
        if (lights[v] >= system->rule.colours) {
            return GraphStatus::bad_light;
        }
    }
    if (system->quiet_sets == nullptr && system->part[0].quiet + system->part[1].quiet > 0) {
        return GraphStatus::no_quiet_sets;
    }
    size_t needed = graph_changes_bytes(system);
    if (needed == 0) {
        return GraphStatus::too_large;
    }
    if (work == nullptr || work_bytes < needed ||
        reinterpret_cast<uintptr_t>(work) % alignof(Step) != 0) {
        return GraphStatus::bad_storage;
    }
    for (size_t v = 0; v < count; ++v) {
        changed[v] = lights[v];
    }
    *changes = 0;
    if (system->quiet_total == 0) {
        return GraphStatus::ok;
    }
    auto* steps = static_cast<Step*>(work);
    uint64_t syndromes = syndrome_count(system);
    for (uint64_t s = 0; s < syndromes; ++s) {
        steps[s] = Step{NOT_REACHED, 0, 0, 0};
    }
    uint32_t start = board_syndrome(system, lights);
    search(system, start, steps);
    // Any board can be stepped light by light into a solvable one, so the
    // search always reaches 0.
    for (uint32_t s = 0; s != start; s = steps[s].from) {
        uint32_t v = steps[s].vertex;
        changed[v] = static_cast<uint8_t>((changed[v] + steps[s].by) %
                                          static_cast<uint32_t>(system->rule.colours));
        ++*changes;
    }
    return GraphStatus::ok;
}

}  // namespace quorvel::graph_engine
