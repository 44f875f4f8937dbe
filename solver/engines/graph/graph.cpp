/*
 * Builds the elimination of a graph's press matrix M over Z/k in storage lent by the caller, then
 * counts and finds answers from it. The caller sizes the storage with graph_system_bytes and fills
 * it with build_graph_system; the counting and solving calls then read the finished tables. The
 * colours are split into prime power parts: modulus 2 works on packed bits, every other modulus on
 * one byte per entry, and solve joins the parts' answers into one mod k. The system points into
 * the storage, which must outlive it. Solving writes to scratch at the storage's end even though
 * the system is const, so two solves on one system must not overlap.
 */
#include "solver/engines/graph/graph_engine.h"

#include "solver/algebra/gf2.h"
#include "solver/engines/graph/graph_elimination.h"

namespace quorvel::graph_engine {

namespace {

// The prime power parts of k colours, 2 to 9.
struct Split {
    // Two slots are enough: three different primes multiply to at least 30, past the 9 colours
    // allowed.
    int parts;
    int prime[2];
    int power[2];
};

// Dividing each prime out of k as it is found means a composite p never divides what is left. 6
// gives primes 2 and 3 with power 1 each; 8 gives the single part 2 to the power 3. An unused slot
// keeps prime 1 and power 0, whose product is 1.
Split split_colours(int k) {
    Split split{0, {1, 1}, {0, 0}};
    for (int p = 2; p <= k; ++p) {
        if (k % p != 0) {
            continue;
        }
        int e = 0;
        while (k % p == 0) {
            k /= p;
            ++e;
        }
        split.prime[split.parts] = p;
        split.power[split.parts] = e;
        ++split.parts;
    }
    return split;
}

int power_of(int p, int e) {
    int x = 1;
    for (int i = 0; i < e; ++i) {
        x *= p;
    }
    return x;
}

// Every table's size is rounded up to a multiple of 8, so each one starts aligned for 64-bit words
// as long as the storage itself does.
uint64_t round8(uint64_t bytes) { return (bytes + 7) / 8 * 8; }

// Where each table lies in the storage, from its start; total is the whole.
struct Layout {
    // First index the part, second the table: 0 is the matrix, 1 to 3 are the int32 tables, and 4
    // is the block for modulus 2 or the valuations otherwise. lay_parts must read the slots with
    // these same meanings.
    uint64_t part_offset[2][5];
    uint64_t scratch;
    uint64_t total;
};

// 2^40 bytes at most: past anything a machine holds, and no sum below
// overflows 64 bits.
constexpr uint64_t MAX_STORAGE = uint64_t{1} << 40;

// A goal below the colour count, with lights checked the same way, keeps goal - light + k positive
// in solve, so its remainder is never negative.
bool rule_ok(const GraphRule* rule) {
    return rule != nullptr && rule->colours >= 2 && rule->colours <= 9 && rule->goal >= 0 &&
           rule->goal < rule->colours;
}

bool press_ok(const GraphRule* rule) {
    return rule->press == GraphPress::closed || rule->press == GraphPress::open;
}

int words_of(int n) { return (n + 63) / 64; }

// Worked for n = 10 and 9 colours: the form takes 100 bytes rounded to 104, three int tables take
// 40 each and the valuations 16, so the scratch starts at 240. It needs 40 + 24 bytes, giving a
// total of 304.
Layout layout_of(int n, int colours) {
    Split split = split_colours(colours);
    Layout layout{};
    uint64_t offset = 0;
    const auto un = static_cast<uint64_t>(n);
    for (int i = 0; i < split.parts; ++i) {
        // Only modulus 2 itself takes the packed form. 4 and 8 are powers of 2 too, but go to the
        // ring elimination, since not every nonzero value there has an inverse.
        if (power_of(split.prime[i], split.power[i]) == 2) {
            layout.part_offset[i][0] = offset;
            offset += round8(un * static_cast<uint64_t>(words_of(n)) * 8);
            layout.part_offset[i][4] = offset;
            offset += round8(gf2::echelon_scratch(n, static_cast<size_t>(words_of(n))));
            for (int a = 1; a < 4; ++a) {
                layout.part_offset[i][a] = offset;
                offset += round8(un * 4);
            }
        } else {
            // The form in n^2 bytes, then the two swaps, D's exponents as
            // integers and as bytes.
            layout.part_offset[i][0] = offset;
            offset += round8(un * un);
            for (int a = 1; a < 4; ++a) {
                layout.part_offset[i][a] = offset;
                offset += round8(un * 4);
            }
            layout.part_offset[i][4] = offset;
            offset += round8(un);
        }
    }
    layout.scratch = offset;
    // Four rows of n bytes for solve and graph_solvable, then three rows of packed words for the
    // two-colour solver.
    offset += round8(un * 4) + 3 * static_cast<uint64_t>(words_of(n)) * 8;
    layout.total = offset;
    return layout;
}

uint8_t* scratch_of(const GraphSystem* system) {
    // The scratch follows the last part's tables; its start was kept as the
    // first free column table's neighbour by build_graph_system.
    Layout layout = layout_of(system->vertices, system->rule.colours);
    // The first part's matrix lies at offset 0, so its pointer is also the start of the storage;
    // which pointer holds it depends on the modulus. Moving that table in layout_of would break
    // this.
    const GraphPart* first = &system->part[0];
    auto* base = first->modulus == 2 ? reinterpret_cast<uint8_t*>(first->rows) : first->u;
    return base + layout.scratch;
}

size_t at(int row, int n) { return static_cast<size_t>(row) * static_cast<size_t>(n); }

}  // namespace

size_t graph_system_bytes(int vertices, const GraphRule* rule) {
    if (!rule_ok(rule) || vertices < 1 || vertices > MAX_GRAPH_VERTICES) {
        return 0;
    }
    uint64_t total = layout_of(vertices, rule->colours).total;
    if (total > MAX_STORAGE || total > SIZE_MAX) {
        return 0;
    }
    return static_cast<size_t>(total);
}

namespace {

GraphStatus check_build(const Graph* graph, const GraphRule* rule, const void* storage,
                        size_t storage_bytes, const GraphSystem* system) {
    if (graph == nullptr || system == nullptr) {
        return GraphStatus::bad_storage;
    }
    if (!rule_ok(rule)) {
        return GraphStatus::bad_colours;
    }
    if (!press_ok(rule)) {
        return GraphStatus::bad_press;
    }
    // The rule has passed by now, so 0 here means a vertex count out of range or a size past the
    // limit.
    size_t needed = graph_system_bytes(graph->vertices, rule);
    if (needed == 0) {
        return GraphStatus::bad_size;
    }
    if (storage == nullptr || storage_bytes < needed ||
        reinterpret_cast<uintptr_t>(storage) % 8 != 0) {
        return GraphStatus::bad_storage;
    }
    // The edge limit comes before the loop because 2 * edges would otherwise wrap round.
    if ((graph->edges > 0 && graph->ends == nullptr) || graph->edges > SIZE_MAX / 2) {
        return GraphStatus::bad_edge;
    }
    for (size_t i = 0; i < 2 * graph->edges; i += 2) {
        int32_t a = graph->ends[i];
        int32_t b = graph->ends[i + 1];
        // A vertex joined to itself is refused: whether a press changes its own light is set by
        // the rule's press, not by an edge.
        if (a < 0 || b < 0 || a >= graph->vertices || b >= graph->vertices || a == b) {
            return GraphStatus::bad_edge;
        }
    }
    return GraphStatus::ok;
}

// Sets the entry rather than adding to it, so an edge listed twice counts once. For packed rows,
// column 70 is bit 6 of word 1.
void set_entry(GraphPart* part, int n, int a, int b) {
    if (part->modulus == 2) {
        part->rows[at(a, part->words) + static_cast<size_t>(b / 64)] |= uint64_t{1} << (b % 64);
    } else {
        part->u[at(a, n) + static_cast<size_t>(b)] = 1;
    }
}

void lay_parts(int n, const GraphRule* rule, uint8_t* base, GraphSystem* system) {
    Split split = split_colours(rule->colours);
    Layout layout = layout_of(n, rule->colours);
    // The storage may hold old bytes, and set_entry writes only the ones. The scratch is left
    // alone because its users fill what they read.
    for (uint64_t i = 0; i < layout.scratch; ++i) {
        base[i] = 0;
    }
    system->parts = split.parts;
    for (int i = 0; i < 2; ++i) {
        GraphPart part{};
        if (i < split.parts) {
            part.prime = split.prime[i];
            part.power = split.power[i];
            part.modulus = power_of(part.prime, part.power);
            const uint64_t* offset = layout.part_offset[i];
            if (part.modulus == 2) {
                part.words = words_of(n);
                part.rows = reinterpret_cast<uint64_t*>(base + offset[0]);
                part.block = reinterpret_cast<uint64_t*>(base + offset[4]);
                part.pivot_row = reinterpret_cast<int32_t*>(base + offset[1]);
                part.pivot_column = reinterpret_cast<int32_t*>(base + offset[2]);
                part.free_column = reinterpret_cast<int32_t*>(base + offset[3]);
            } else {
                part.u = base + offset[0];
                part.row_swap = reinterpret_cast<int32_t*>(base + offset[1]);
                part.column_swap = reinterpret_cast<int32_t*>(base + offset[2]);
                part.d_exponent = reinterpret_cast<int32_t*>(base + offset[3]);
                part.valuation = base + offset[4];
            }
        }
        system->part[i] = part;
    }
}

}  // namespace

GraphStatus build_graph_system(const Graph* graph, const GraphRule* rule, void* storage,
                               size_t storage_bytes, GraphSystem* system) {
    GraphStatus status = check_build(graph, rule, storage, storage_bytes, system);
    if (status != GraphStatus::ok) {
        return status;
    }
    const int n = graph->vertices;
    auto* base = static_cast<uint8_t*>(storage);
    // Built in a local copy and handed over at the end, so a failed check leaves the caller's
    // system as it was.
    GraphSystem built{};
    built.vertices = n;
    built.rule = *rule;
    lay_parts(n, rule, base, &built);
    for (int i = 0; i < built.parts; ++i) {
        GraphPart* part = &built.part[i];
        for (int v = 0; v < n && rule->press == GraphPress::closed; ++v) {
            set_entry(part, n, v, v);
        }
        // Both directions are entered, which makes M symmetric. graph_why_no_answer depends on
        // that: a quiet set then meets every M x in 0.
        for (size_t e = 0; e < 2 * graph->edges; e += 2) {
            set_entry(part, n, graph->ends[e], graph->ends[e + 1]);
            set_entry(part, n, graph->ends[e + 1], graph->ends[e]);
        }
        if (part->modulus == 2) {
            eliminate_bits(part, n);
            // Each column without a pivot doubles the number of answers. Two joined vertices with
            // closed presses give rows 11 and 11: rank 1, exponent 1, two answers.
            part->exponent = n - part->rank;
            part->quiet = part->exponent;
        } else {
            eliminate_ring(part, n);
        }
    }
    *system = built;
    return GraphStatus::ok;
}

// The count is the product of prime[i] to exponent[i], and holds for boards that have an answer at
// all. A null system gives 1 to the power 0 twice, thus 1.
GraphCount graph_answer_count(const GraphSystem* system) {
    GraphCount count{{1, 1}, {0, 0}};
    if (system == nullptr) {
        return count;
    }
    for (int i = 0; i < system->parts && i < 2; ++i) {
        count.prime[i] = system->part[i].prime;
        count.exponent[i] = system->part[i].exponent;
    }
    return count;
}

uint64_t graph_answers_u64(const GraphSystem* system) {
    GraphCount count = graph_answer_count(system);
    uint64_t answers = 1;
    for (int i = 0; i < 2; ++i) {
        for (int e = 0; e < count.exponent[i]; ++e) {
            // Tested by division before multiplying, so the product cannot wrap; a count too large
            // for 64 bits comes back as UINT64_MAX. Exponents 2 for prime 2 and 1 for prime 3 give
            // 12.
            if (answers > UINT64_MAX / static_cast<uint64_t>(count.prime[i])) {
                return UINT64_MAX;
            }
            answers *= static_cast<uint64_t>(count.prime[i]);
        }
    }
    return answers;
}

namespace {

bool lights_ok(const GraphSystem* system, const uint8_t* lights, size_t count) {
    if (system == nullptr || lights == nullptr || count != static_cast<size_t>(system->vertices)) {
        return false;
    }
    for (size_t v = 0; v < count; ++v) {
        if (lights[v] >= system->rule.colours) {
            return false;
        }
    }
    return true;
}

// One answer of M x = goal - lights over Z/k into x; false when none.
bool solve(const GraphSystem* system, const uint8_t* lights, uint8_t* x) {
    const int n = system->vertices;
    const int k = system->rule.colours;
    // b, the part's answer and the ring solver's work each take one row of n bytes; the packed
    // words start after the fourth row, which graph_solvable uses for x.
    uint8_t* scratch = scratch_of(system);
    uint8_t* b = scratch;
    uint8_t* part_x = scratch + at(1, n);
    uint8_t* ring_scratch = scratch + at(2, n);
    auto* bits = reinterpret_cast<uint64_t*>(scratch + round8(static_cast<uint64_t>(n) * 4));
    for (int v = 0; v < n; ++v) {
        x[v] = 0;
    }
    for (int i = 0; i < system->parts; ++i) {
        const GraphPart* part = &system->part[i];
        const int q = part->modulus;
        for (int v = 0; v < n; ++v) {
            // With 6 colours, goal 0 and light 5 the difference is 1, which is 1 for both the part
            // mod 2 and the part mod 3.
            b[v] = static_cast<uint8_t>((system->rule.goal - lights[v] + k) % k % q);
        }
        if (q == 2) {
            if (!solve_bits(part, n, b, part_x, bits)) {
                return false;
            }
        } else if (!solve_ring(part, n, b, part_x, ring_scratch)) {
            return false;
        }
        // The sum is right in each part when the unit is 1 mod q and 0 mod the other part. For 6
        // colours these are 3 and 4: part answers 1 and 2 give 3 + 8 = 11, so 5, which is 1 mod 2
        // and 2 mod 3.
        int unit = part_unit(k, q);
        for (int v = 0; v < n; ++v) {
            x[v] = static_cast<uint8_t>((x[v] + part_x[v] * unit) % k);
        }
    }
    return true;
}

}  // namespace

GraphStatus graph_solvable(const GraphSystem* system, const uint8_t* lights, size_t count) {
    if (!lights_ok(system, lights, count)) {
        // lights_ok also fails on a null system, so the two cases are told apart here.
        return system == nullptr ? GraphStatus::bad_storage : GraphStatus::bad_light;
    }
    // The answer goes to the scratch's last third, free while solving.
    uint8_t* x = scratch_of(system) + at(3, system->vertices);
    return solve(system, lights, x) ? GraphStatus::ok : GraphStatus::no_answer;
}

GraphStatus graph_one_answer(const GraphSystem* system, const uint8_t* lights, size_t count,
                             uint8_t* presses) {
    if (!lights_ok(system, lights, count)) {
        return system == nullptr ? GraphStatus::bad_storage : GraphStatus::bad_light;
    }
    // solve clears its output before it reads the lights, so the two must not be the same array.
    if (presses == nullptr || presses == lights) {
        return GraphStatus::bad_storage;
    }
    if (!solve(system, lights, presses)) {
        // A part solved before the failing one has already left its share in presses; clearing
        // keeps a half answer from the caller.
        for (size_t v = 0; v < count; ++v) {
            presses[v] = 0;
        }
        return GraphStatus::no_answer;
    }
    return GraphStatus::ok;
}

}  // namespace quorvel::graph_engine
