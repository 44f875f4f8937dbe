// graph.h's calls on the quiet sets: keeping them, the walk, the fewest
// presses, the weight and the fewest changes.
#include "solver/engines/graph/graph_elimination.h"
#include "solver/engines/graph/graph_engine.h"

namespace quorvel::graph_engine {

namespace {

size_t at(int row, int n) { return static_cast<size_t>(row) * static_cast<size_t>(n); }

// Counts quiet sets over both parts, straight from the elimination, so it is known before the sets
// are kept.
int total_quiet(const GraphSystem* system) {
    int total = 0;
    for (int i = 0; i < system->parts; ++i) {
        total += system->part[i].quiet;
    }
    return total;
}

bool lights_ok(const GraphSystem* system, const uint8_t* lights, size_t count) {
    if (lights == nullptr || count != static_cast<size_t>(system->vertices)) {
        return false;
    }
    for (size_t v = 0; v < count; ++v) {
        if (lights[v] >= system->rule.colours) {
            return false;
        }
    }
    return true;
}

// The checks every call on the quiet sets makes first.
GraphStatus check_kept(const GraphSystem* system, const uint8_t* lights, size_t count,
                       const uint8_t* out) {
    if (system == nullptr || out == nullptr) {
        return GraphStatus::bad_storage;
    }
    // Comes after the null check because lights_ok reads the system.
    if (!lights_ok(system, lights, count)) {
        return GraphStatus::bad_light;
    }
    // With no quiet sets at all there is nothing to keep, so a null pointer passes and the loops
    // over the sets run zero times.
    if (system->quiet_sets == nullptr && total_quiet(system) > 0) {  // not kept
        return GraphStatus::no_quiet_sets;
    }
    return GraphStatus::ok;
}

const uint8_t* quiet_of(const GraphSystem* system, int i) {
    return system->quiet_sets + at(i, system->vertices);
}

void add_quiet(const GraphSystem* system, int i, uint8_t* presses) {
    const uint8_t* quiet = quiet_of(system, i);
    const int k = system->rule.colours;
    for (int v = 0; v < system->vertices; ++v) {
        // Both values are below k, so one subtraction is enough: for k = 9, 7 + 5 = 12 becomes 3.
        int x = presses[v] + quiet[v];
        presses[v] = static_cast<uint8_t>(x >= k ? x - k : x);
    }
}

// (goal - lights) . quiet set i, mod k.
int meet(const GraphSystem* system, const uint8_t* lights, int i) {
    // Since M is symmetric, this sum is 0 for every board that has an answer; a nonzero sum proves
    // there is none.
    const uint8_t* quiet = quiet_of(system, i);
    const int k = system->rule.colours;
    int sum = 0;
    for (int v = 0; v < system->vertices; ++v) {
        sum = (sum + quiet[v] * ((system->rule.goal - lights[v] + k) % k)) % k;
    }
    return sum;
}

}  // namespace

size_t graph_quiet_bytes(const GraphSystem* system) {
    if (system == nullptr) {
        return 0;
    }
    // Each set takes n bytes plus an int for its order and one for its modulus. 0 means no system,
    // no sets, or a size past size_t; keep_graph_quiet_sets tells the last two apart by the total.
    uint64_t bytes = static_cast<uint64_t>(total_quiet(system)) *
                     (static_cast<uint64_t>(system->vertices) + 2 * sizeof(int));
    return bytes > SIZE_MAX ? 0 : static_cast<size_t>(bytes);
}

GraphStatus keep_graph_quiet_sets(GraphSystem* system, void* storage, size_t storage_bytes) {
    if (system == nullptr) {
        return GraphStatus::bad_storage;
    }
    const int total = total_quiet(system);
    size_t needed = graph_quiet_bytes(system);
    // Storage is looked at only when there are sets to keep, so a system with a single answer per
    // solvable board may pass null.
    if (total > 0 && (storage == nullptr || storage_bytes < needed || needed == 0 ||
                      reinterpret_cast<uintptr_t>(storage) % alignof(int) != 0)) {
        return GraphStatus::bad_storage;
    }
    const int n = system->vertices;
    const int k = system->rule.colours;
    // The ints come first because they need alignment and the bytes do not. Three sets on 10
    // vertices with 4-byte ints: orders at 0, moduli at 12, sets from 24 to 54. The system keeps
    // pointers to all three, so the storage must stay in place.
    auto* order = static_cast<int*>(storage);
    int* modulus = order + total;
    auto* sets = reinterpret_cast<uint8_t*>(modulus + total);
    // Runs on across the parts, so the sets of both are numbered in one row.
    int index = 0;
    for (int p = 0; p < system->parts; ++p) {
        GraphPart* part = &system->part[p];
        int unit = part_unit(k, part->modulus);
        for (int i = 0; i < part->quiet; ++i, ++index) {
            uint8_t* set = sets + at(index, n);
            if (part->modulus == 2) {
                // MAX_GRAPH_VERTICES bits at most.
                uint64_t buffer[MAX_GRAPH_VERTICES / 64];
                quiet_bits(part, n, i, buffer);
                for (int v = 0; v < n; ++v) {
                    auto bit = static_cast<int>((buffer[v / 64] >> (v % 64)) & 1U);
                    // Scaling by the unit lifts a set of this part to one mod k that is 0 in the
                    // other part, so add_quiet and meet can work mod k without knowing the part.
                    // With 6 colours, a set of the part mod 2 holds only 0 and 3.
                    set[v] = static_cast<uint8_t>(bit * unit % k);
                }
                order[index] = 2;
            } else {
                // The order is how many times the set can be added before it comes back to 0; it
                // can be less than the modulus.
                order[index] = quiet_ring(part, n, i, set);
                for (int v = 0; v < n; ++v) {
                    set[v] = static_cast<uint8_t>(set[v] * unit % k);
                }
            }
            modulus[index] = part->modulus;
        }
    }
    system->quiet_total = total;
    system->quiet_order = order;
    system->quiet_modulus = modulus;
    system->quiet_sets = sets;
    return GraphStatus::ok;
}

GraphStatus graph_first_answer(const GraphSystem* system, const uint8_t* lights, size_t count,
                               uint8_t* presses, GraphWalk* walk) {
    GraphStatus status = check_kept(system, lights, count, presses);
    if (status != GraphStatus::ok) {
        return status;
    }
    if (walk == nullptr || presses == lights) {
        return GraphStatus::bad_storage;
    }
    status = graph_one_answer(system, lights, count, presses);
    *walk = GraphWalk{system, 0, {}, presses};
    if (status != GraphStatus::ok) {
        // A walk without a first answer has no system, so graph_next_answer stops at once.
        walk->system = nullptr;
    }
    return status;
}

// Steps through the answers like a counter whose digit i says how often quiet set i has been
// added. Orders 2 and 3 run 00, 10, 01, 11, 02, 12: six answers. presses is changed in place from
// the last answer, so the caller must not alter it between calls.
bool graph_next_answer(GraphWalk* walk) {
    if (walk == nullptr || walk->system == nullptr || walk->number == UINT64_MAX) {
        return false;
    }
    const GraphSystem* system = walk->system;
    // The walk stores no more than 64 digits; with orders of at least 2, number reaches its end
    // before more could be needed.
    const int digits = system->quiet_total < 64 ? system->quiet_total : 64;
    int i = 0;
    while (i < digits && walk->digits[i] + 1 == system->quiet_order[i]) {
        ++i;
    }
    // Every digit is at its top, so the walk is over; presses still holds the last answer.
    if (i == digits) {
        return false;
    }
    // Each digit that wraps round adds its set once more, to its order: 0.
    for (int j = 0; j <= i; ++j) {
        add_quiet(system, j, walk->presses);
        walk->digits[j] = j < i ? 0 : walk->digits[j] + 1;
    }
    ++walk->number;
    return true;
}

long long graph_press_count(const uint8_t* presses, size_t count) {
    long long sum = 0;
    for (size_t v = 0; presses != nullptr && v < count; ++v) {
        sum += presses[v];
    }
    return sum;
}

// Walks the answers in scratch and copies the best so far to presses, which is why the two must
// differ. budget is the number of answers looked at.
GraphStatus graph_fewest(const GraphSystem* system, const uint8_t* lights, size_t count,
                         uint64_t budget, uint8_t* scratch, uint8_t* presses, GraphFewest* fewest) {
    GraphStatus status = check_kept(system, lights, count, presses);
    if (status != GraphStatus::ok) {
        return status;
    }
    if (fewest == nullptr || scratch == nullptr || scratch == presses) {
        return GraphStatus::bad_storage;
    }
    GraphWalk walk{};
    status = graph_first_answer(system, lights, count, scratch, &walk);
    if (status != GraphStatus::ok) {
        for (size_t v = 0; v < count; ++v) {
            presses[v] = 0;
        }
        *fewest = GraphFewest{-1, false};
        return status;
    }
    long long best = -1;
    uint64_t seen = 0;
    bool more = true;
    while (more && seen < budget) {
        long long here = graph_press_count(scratch, count);
        // Strictly fewer, so the earliest of equal answers stays.
        if (best < 0 || here < best) {
            best = here;
            for (size_t v = 0; v < count; ++v) {
                presses[v] = scratch[v];
            }
        }
        ++seen;
        // Asked even after the last answer the budget allows: with four answers, a budget of 4
        // ends the walk and proves the result, while 3 does not.
        more = graph_next_answer(&walk);
    }
    if (best < 0) {  // a budget of 0: the first answer, unproven
        best = graph_press_count(scratch, count);
        for (size_t v = 0; v < count; ++v) {
            presses[v] = scratch[v];
        }
    }
    *fewest = GraphFewest{best, !more || best == 0};
    return GraphStatus::ok;
}

GraphStatus graph_why_no_answer(const GraphSystem* system, const uint8_t* lights, size_t count,
                                uint8_t* weight) {
    GraphStatus status = check_kept(system, lights, count, weight);
    if (status != GraphStatus::ok) {
        return status;
    }
    // weight is cleared before the lights are read by meet, so sharing one array would lose the
    // board.
    if (weight == lights) {
        return GraphStatus::bad_storage;
    }
    for (size_t v = 0; v < count; ++v) {
        weight[v] = 0;
    }
    for (int i = 0; i < system->quiet_total; ++i) {
        // Two joined vertices, closed presses, 2 colours and goal 0: the quiet set is 1 1, and
        // lights 1 0 meet it in 1, so no presses solve them. The first such set is returned as the
        // proof.
        if (meet(system, lights, i) != 0) {
            const uint8_t* quiet = quiet_of(system, i);
            for (size_t v = 0; v < count; ++v) {
                weight[v] = quiet[v];
            }
            return GraphStatus::ok;
        }
    }
    // Every quiet set meets the board in 0, so it has an answer, and weight stays all 0.
    return GraphStatus::solvable;
}

}  // namespace quorvel::graph_engine
