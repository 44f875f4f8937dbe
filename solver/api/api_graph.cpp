// graph.h's system: its layout over the caller's storage, the build, the
// moves, the count of answers and the quiet sets.
#include <algorithm>
#include <atomic>
#include <cstdint>

#include "solver/api/api_graph.h"
#include "solver/engines/graph/graph_elimination.h"

namespace quorvel {

namespace {

// Raised before use, so the first system gets id 1. Being atomic, it gives different ids to
// systems built at once on several threads.
std::atomic<std::uint64_t> graph_systems_built{0};

// 2^40 bytes: past anything a machine holds, so that no sum below wraps.
constexpr std::uint64_t MAX_BYTES = std::uint64_t{1} << 40;

// Rounds up to a multiple of 8, so the 64-bit arrays that follow stay aligned: 9 becomes 16, while
// 8 and 0 stay as they are.
std::uint64_t round8(std::uint64_t bytes) { return (bytes + 7) / 8 * 8; }

// Both factors are widened before the product, which could pass the range of an int.
std::size_t at(int row, int n) {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(n);
}

// Where the parts of a system lie, from the start of its storage.
struct Layout {
    // Holds vertices + 1 entries of 8 bytes, the last one closing the final vertex's list.
    std::uint64_t offsets;
    // Takes 8 bytes an edge: each edge is listed at both of its ends, as a 4-byte vertex number.
    std::uint64_t neighbours;
    std::uint64_t engine;
    std::uint64_t engine_bytes;
    std::uint64_t total;
};

// Whether the neighbour lists of this many edges stay below MAX_BYTES (a
// function of its own, so that a 32-bit size_t, which always fits, meets
// no comparison a compiler finds always false).
bool edges_fit(std::uint64_t edges) { return edges <= MAX_BYTES / 8; }

// False for a graph past the address space (the rule and vertices checked).
bool layout_of(const GraphRule* rule, const Graph* graph, Layout* layout) {
    const auto n = static_cast<std::uint64_t>(graph->vertices);
    // Comes before any product with the edge count. It bounds the edges by 2^37, so the 8 bytes an
    // edge below cannot wrap.
    if (!edges_fit(graph->edges)) {
        return false;
    }
    layout->engine_bytes = graph_engine::graph_system_bytes(graph->vertices, rule);
    // The engine reports a size it cannot lay out as 0, which must not be added up as if it were a
    // small system.
    if (layout->engine_bytes == 0) {
        return false;
    }
    layout->offsets = round8(sizeof(GraphSystem));
    layout->neighbours = layout->offsets + 8 * (n + 1);
    layout->engine = layout->neighbours + round8(8 * static_cast<std::uint64_t>(graph->edges));
    layout->total = layout->engine + layout->engine_bytes;
    // The second bound matters where size_t has 32 bits: there a total under 2^40 may still not
    // fit, and the casts to size_t would cut it short.
    return layout->total <= MAX_BYTES && layout->total <= SIZE_MAX;
}

bool vertices_valid(const Graph* graph) {
    return graph->vertices >= 1 && graph->vertices <= MAX_GRAPH_VERTICES;
}

// bad_number for an end outside the vertices or an edge from a vertex to
// itself; reads the ends only.
Status check_ends(const Graph* graph) {
    // Doubling the edge count cannot wrap here, because the build calls this only after layout_of
    // has accepted the graph. The ends must be in range before lay_neighbours uses them as
    // indices.
    for (std::size_t i = 0; i < 2 * graph->edges; i += 2) {
        std::int32_t a = graph->ends[i];
        std::int32_t b = graph->ends[i + 1];
        if (a < 0 || b < 0 || a >= graph->vertices || b >= graph->vertices || a == b) {
            return Status::bad_number;
        }
    }
    return Status::ok;
}

// The neighbour lists; false when an edge is given twice. marks is a bit a
// vertex, all 0, and left so: a vertex's neighbours are marked as they are
// met, which finds a repeat in one pass over the edges, with no sort.
bool lay_neighbours(const Graph* graph, std::uint64_t* offsets, std::int32_t* neighbours,
                    std::uint64_t* marks) {
    const int n = graph->vertices;
    std::fill(offsets, offsets + n + 1, 0);
    for (std::size_t i = 0; i < 2 * graph->edges; ++i) {
        // Counts are kept one slot up, so that the running sum below turns them into starts. For
        // edges 0-1 and 0-2 on 3 vertices the counts are 0, 2, 1, 1 and the starts 0, 2, 3, 4.
        ++offsets[static_cast<std::size_t>(graph->ends[i]) + 1];
    }
    for (int v = 0; v < n; ++v) {
        offsets[v + 1] += offsets[v];
    }
    // offsets[v] serves as vertex v's cursor, ending at v + 1's start.
    for (std::size_t i = 0; i < 2 * graph->edges; i += 2) {
        std::int32_t a = graph->ends[i];
        std::int32_t b = graph->ends[i + 1];
        neighbours[offsets[a]++] = b;
        neighbours[offsets[b]++] = a;
    }
    // Each cursor has stopped at the next vertex's start, so moving them all up one slot restores
    // the starts: 2, 3, 4, 4 becomes 0, 2, 3, 4. Going down from n reads each value before it is
    // overwritten.
    for (int v = n; v > 0; --v) {
        offsets[v] = offsets[v - 1];
    }
    offsets[0] = 0;
    bool simple = true;
    for (int v = 0; v < n; ++v) {
        const std::int32_t* first = neighbours + offsets[v];
        const std::int32_t* last = neighbours + offsets[v + 1];
        for (const std::int32_t* u = first; u != last; ++u) {
            // An edge given twice, in either direction, puts the same neighbour twice in one list,
            // and the second one finds its bit already set. The loop goes on after a repeat so
            // that the marks still get cleared.
            std::uint64_t bit = std::uint64_t{1} << (*u % 64);
            simple = simple && (marks[*u / 64] & bit) == 0;
            marks[*u / 64] |= bit;
        }
        // Clears only the words this vertex touched, so the whole check costs time by the edges
        // and not by the square of the vertices.
        for (const std::int32_t* u = first; u != last; ++u) {
            marks[*u / 64] = 0;
        }
    }
    return simple;
}

// Expects a light below k and a step that is not negative; the sum is taken as an int, so it
// cannot wrap in the byte before the remainder.
void step(std::uint8_t* light, int by, int k) {
    *light = static_cast<std::uint8_t>((*light + by) % k);
}

}  // namespace

bool graph_rule_valid(const GraphRule* rule) {
    return rule != nullptr &&
           (rule->press == GraphPress::closed || rule->press == GraphPress::open) &&
           rule->colours >= 2 && rule->colours <= 9 && rule->goal >= 0 &&
           rule->goal < rule->colours;
}

// Returns 0 for anything that cannot be built, without saying why; build_graph_system tells the
// cases apart by its status.
std::size_t graph_system_bytes(const GraphRule* rule, const Graph* graph) {
    Layout layout{};
    if (!graph_rule_valid(rule) || graph == nullptr || !vertices_valid(graph) ||
        !layout_of(rule, graph, &layout)) {
        return 0;
    }
    return static_cast<std::size_t>(layout.total);
}

// The checks run from the cheapest to those that read the edges, each relying on the ones before:
// the layout needs a valid rule and vertex count, and the ends are read only once the edge count
// is known to fit. The storage is untouched until the ends have passed.
Status build_graph_system(const GraphRule* rule, const Graph* graph, void* storage,
                          std::size_t bytes, GraphSystem** system) {
    if (rule == nullptr || graph == nullptr || storage == nullptr || system == nullptr ||
        (graph->edges > 0 && graph->ends == nullptr)) {
        return Status::null_argument;
    }
    if (!graph_rule_valid(rule)) {
        return Status::bad_rule;
    }
    if (!vertices_valid(graph)) {
        return Status::bad_size;
    }
    Layout layout{};
    if (!layout_of(rule, graph, &layout)) {
        return Status::too_large;
    }
    if (reinterpret_cast<std::uintptr_t>(storage) % STORAGE_ALIGN != 0) {
        return Status::misaligned;
    }
    if (bytes < layout.total) {
        return Status::bad_storage;
    }
    Status ends = check_ends(graph);
    if (ends != Status::ok) {
        return ends;
    }
    auto* base = static_cast<unsigned char*>(storage);
    auto* header = reinterpret_cast<GraphSystem*>(base);
    auto* offsets = reinterpret_cast<std::uint64_t*>(base + layout.offsets);
    auto* neighbours = reinterpret_cast<std::int32_t*>(base + layout.neighbours);
    // Clears any tag from an earlier build in this storage. Should a later step fail,
    // check_graph_system then refuses the half-written storage, as the real tag is set only with
    // the finished header.
    header->tag = 0;
    // The engine's storage, which its build clears, holds the marks first.
    auto* marks = reinterpret_cast<std::uint64_t*>(base + layout.engine);
    // One bit a vertex in whole words, so 65 vertices take 2. They must start at 0, since the
    // caller's storage may hold anything.
    std::fill(marks, marks + (graph->vertices + 63) / 64, std::uint64_t{0});
    if (!lay_neighbours(graph, offsets, neighbours, marks)) {
        return Status::bad_number;
    }
    // Built as a local and copied into the header only on success, while its bulk data goes
    // straight into the storage after the neighbour lists.
    graph_engine::GraphSystem engine{};
    if (graph_engine::build_graph_system(graph, rule, base + layout.engine,
                                         static_cast<std::size_t>(layout.engine_bytes),
                                         &engine) != graph_engine::GraphStatus::ok) {
        return Status::bad_number;  // every argument it checks was checked above
    }
    *header = GraphSystem{GRAPH_SYSTEM_TAG,
                          graph->vertices,
                          *rule,
                          offsets,
                          neighbours,
                          engine,
                          engine.part[0].quiet + engine.part[1].quiet,
                          ++graph_systems_built};
    *system = header;
    return Status::ok;
}

Status check_graph_system(const GraphSystem* system) {
    if (system == nullptr) {
        return Status::null_argument;
    }
    return system->tag == GRAPH_SYSTEM_TAG ? Status::ok : Status::bad_system;
}

// Reads vertices bytes with no null test of its own, so callers check the system and the pointer
// first.
Status check_graph_board(const GraphSystem* system, const std::uint8_t* board) {
    for (int v = 0; v < system->vertices; ++v) {
        if (board[v] >= system->rule.colours) {
            return Status::bad_colour;
        }
    }
    return Status::ok;
}

// Compares addresses as integers, since ordering pointers into unrelated arrays is not defined by
// the language. Boards that only touch do not overlap: with 10 vertices, boards at 100 and 110
// give 110 < 110, which is false.
bool graph_boards_overlap(const GraphSystem* system, const std::uint8_t* a, const std::uint8_t* b) {
    auto first = reinterpret_cast<std::uintptr_t>(a);
    auto second = reinterpret_cast<std::uintptr_t>(b);
    auto n = static_cast<std::uintptr_t>(system->vertices);
    return first < second + n && second < first + n;
}

int graph_vertices(const GraphSystem* system) {
    return check_graph_system(system) == Status::ok ? system->vertices : 0;
}

// A bad system gets a valid rule instead of an error, so a caller that must tell the two apart has
// to check the system itself.
GraphRule graph_rule(const GraphSystem* system) {
    return check_graph_system(system) == Status::ok ? system->rule
                                                    : GraphRule{GraphPress::closed, 2, 0};
}

// A bad system gives -1 because 0 is a real answer: a graph whose quiet sets are none.
int graph_quiet_count(const GraphSystem* system) {
    return check_graph_system(system) == Status::ok ? system->quiet_total : -1;
}

// The order is how many times the set must be added to itself to come back to all zeros. Quiet
// sets are numbered through the parts in turn, so j drops by each part's count until it falls
// inside one.
int graph_quiet_order(const GraphSystem* system, int j) {
    if (check_graph_system(system) != Status::ok || j < 0 || j >= system->quiet_total) {
        return 0;
    }
    for (int p = 0; p < system->engine.parts; ++p) {
        const graph_engine::GraphPart& part = system->engine.part[p];
        if (j >= part.quiet) {
            j -= part.quiet;
            continue;
        }
        if (part.modulus == 2) {
            return 2;
        }
        // The ring part's quiet sets are its steps whose entry is no unit.
        for (int t = 0; t < system->vertices; ++t) {
            int e = part.d_exponent[t];
            // j counts down only at steps with an exponent, as the test stops early on 0. With
            // prime 2, exponents 0, 1, 0, 2 and j = 1, the step with 1 is passed over and the one
            // with 2 is taken, giving order 2 * 2 = 4.
            if (e != 0 && j-- == 0) {
                int order = 1;
                for (int i = 0; i < e; ++i) {
                    order *= part.prime;
                }
                return order;
            }
        }
    }
    return 0;
}

// Finds the part as graph_quiet_order does, so both mean the same set by j. The part's set is
// written first in its own modulus and then scaled in place to the full k colours. A j past the
// last set writes nothing and returns 0.
int lifted_quiet_set(const GraphSystem* system, int j, std::uint8_t* set) {
    const int n = system->vertices;
    const int k = system->rule.colours;
    for (int p = 0; p < system->engine.parts; ++p) {
        const graph_engine::GraphPart* part = &system->engine.part[p];
        if (j >= part->quiet) {
            j -= part->quiet;
            continue;
        }
        // The factor carries a set of one part into Z/k so that it vanishes in the other parts.
        // With 6 colours the part of modulus 2 needs multiples of 3, so its 1s become 3s, and
        // twice 3 is 0 mod 6.
        const int unit = graph_engine::part_unit(k, part->modulus);
        int order = 2;
        if (part->modulus == 2) {
            std::uint64_t bits[MAX_GRAPH_VERTICES / 64];
            graph_engine::quiet_bits(part, n, j, bits);
            // Unpacks one bit a vertex into one byte a vertex: vertex 70 is bit 6 of word 1.
            for (int v = 0; v < n; ++v) {
                set[v] = static_cast<std::uint8_t>((bits[v / 64] >> (v % 64)) & 1U);
            }
        } else {
            order = graph_engine::quiet_ring(part, n, j, set);
        }
        for (int v = 0; v < n; ++v) {
            set[v] = static_cast<std::uint8_t>(set[v] * unit % k);
        }
        return order;
    }
    return 0;
}

// Each kept set takes a byte a vertex and two ints, its order and its modulus. With 4-byte ints, 3
// sets on 100 vertices take 3 * 108 = 324 bytes.
std::size_t kept_quiet_bytes(const GraphSystem* system, int kept) {
    return static_cast<std::size_t>(kept) *
           (static_cast<std::size_t>(system->vertices) + 2 * sizeof(int));
}

// The ints are laid first, since they need alignment and the set bytes after them do not; storage
// must therefore be aligned for an int. The returned engine points into storage and is good only
// while that storage is kept. kept must not pass the system's quiet_total, or the last slots would
// stay unfilled.
graph_engine::GraphSystem keep_quiet_sets(const GraphSystem* system, int kept, void* storage) {
    // Works on a copy, so the built system stays as it was and may be shared by several callers,
    // each with storage of its own.
    graph_engine::GraphSystem engine = system->engine;
    auto* order = static_cast<int*>(storage);
    int* modulus = order + kept;
    auto* sets = reinterpret_cast<std::uint8_t*>(modulus + kept);
    int j = 0;
    for (int p = 0; p < engine.parts; ++p) {
        // j numbers the sets over all parts and i within one part, so j matches the numbering
        // lifted_quiet_set expects, while the modulus comes from the part at hand.
        for (int i = 0; i < engine.part[p].quiet && j < kept; ++i, ++j) {
            order[j] = lifted_quiet_set(system, j, sets + at(j, system->vertices));
            modulus[j] = engine.part[p].modulus;
        }
    }
    engine.quiet_total = kept;
    engine.quiet_order = order;
    engine.quiet_modulus = modulus;
    engine.quiet_sets = kept > 0 ? sets : nullptr;
    return engine;
}

// The count is given as exponents of 2, 3, 5 and 7, the only primes that divide 2 to 9 colours,
// because the number itself can outgrow any integer type. It depends on the system alone: no board
// is looked at, so it does not say whether a given board has an answer.
Status graph_answer_count(const GraphSystem* system, Count* count) {
    Status status = check_graph_system(system);
    if (status != Status::ok || count == nullptr) {
        return status != Status::ok ? status : Status::null_argument;
    }
    *count = Count{{0, 0, 0, 0}};
    for (int p = 0; p < system->engine.parts; ++p) {
        const graph_engine::GraphPart& part = system->engine.part[p];
        int slot = part.prime == 2 ? 0 : part.prime == 3 ? 1 : part.prime == 5 ? 2 : 3;
        // With 6 colours, exponent 3 in the part of prime 2 and 1 in the part of prime 3 give 3,
        // 1, 0, 0, which stands for 8 * 3 = 24 answers.
        count->exponent[slot] += static_cast<std::uint32_t>(part.exponent);
    }
    return Status::ok;
}

namespace {

// The checks shared by the single moves. The board is read last, once its pointer and the system
// giving its length are known to be good.
Status check_move(const GraphSystem* system, const std::uint8_t* lights, int vertex) {
    Status status = check_graph_system(system);
    if (status != Status::ok) {
        return status;
    }
    if (lights == nullptr) {
        return Status::null_argument;
    }
    if (vertex < 0 || vertex >= system->vertices) {
        return Status::bad_number;
    }
    return check_graph_board(system, lights);
}

// Adds all the presses of one button in one go, as times presses add times to each light they
// reach. It checks nothing, so the callers must. Since the build refuses repeated edges, each
// neighbour is stepped just once.
void press_times(const GraphSystem* system, std::uint8_t* lights, int vertex, int times) {
    const int k = system->rule.colours;
    // On the closed rule a press turns its own vertex too; on the open rule only the neighbours
    // change.
    if (system->rule.press == GraphPress::closed) {
        step(&lights[vertex], times, k);
    }
    for (std::uint64_t e = system->offsets[vertex]; e < system->offsets[vertex + 1]; ++e) {
        step(&lights[system->neighbours[e]], times, k);
    }
}

}  // namespace

// Moves one light a single colour on, from k - 1 back to 0, and leaves its neighbours alone: this
// edits the board and is not a press.
Status graph_toggle_light(const GraphSystem* system, std::uint8_t* lights, int vertex) {
    Status status = check_move(system, lights, vertex);
    if (status == Status::ok) {
        step(&lights[vertex], 1, system->rule.colours);
    }
    return status;
}

Status graph_press_button(const GraphSystem* system, std::uint8_t* lights, int vertex) {
    Status status = check_move(system, lights, vertex);
    if (status == Status::ok) {
        press_times(system, lights, vertex, 1);
    }
    return status;
}

// Every check comes before the first press, so a refused call leaves the lights unchanged.
Status graph_play_presses(const GraphSystem* system, std::uint8_t* lights,
                          const std::uint8_t* presses) {
    Status status = check_graph_system(system);
    if (status != Status::ok) {
        return status;
    }
    if (lights == nullptr || presses == nullptr) {
        return Status::null_argument;
    }
    if (check_graph_board(system, lights) != Status::ok ||
        check_graph_board(system, presses) != Status::ok) {
        return Status::bad_colour;
    }
    // The presses are still being read while the lights change, so a shared byte would alter the
    // presses yet to be played.
    if (graph_boards_overlap(system, lights, presses)) {
        return Status::overlapping;
    }
    // The order of the vertices does not matter, since presses only add to the lights mod k.
    for (int v = 0; v < system->vertices; ++v) {
        if (presses[v] != 0) {
            press_times(system, lights, v, presses[v]);
        }
    }
    return Status::ok;
}

// The set is formed straight in quiet, so the work arguments go unused and may be anything. The
// set's order, which lifted_quiet_set returns, is dropped; graph_quiet_order gives it.
Status graph_quiet_set(const GraphSystem* system, int j, std::uint8_t* quiet, void* /*work*/,
                       std::size_t /*work_bytes*/) {
    Status status = check_graph_system(system);
    if (status != Status::ok) {
        return status;
    }
    if (quiet == nullptr) {
        return Status::null_argument;
    }
    if (j < 0 || j >= system->quiet_total) {
        return Status::bad_number;
    }
    lifted_quiet_set(system, j, quiet);
    return Status::ok;
}

}  // namespace quorvel
