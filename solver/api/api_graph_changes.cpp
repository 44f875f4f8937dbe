// graph.h's fewest changes: the graph's weights (its quiet sets, the press
// matrix being symmetric) handed to the one search (changes_search.h),
// which keeps its classes and its search from 0 in the work for the next
// call on the same system (its id).
#include <algorithm>
#include <cstring>

#include "solver/api/api_graph.h"
#include "solver/questions/changes_search.h"

namespace quorvel {

namespace {

inline constexpr std::uint32_t GRAPH_CHANGES_KEPT = 0x51564743;  // "QVGC"

// What the work keeps for the next call: the system's id.
struct GraphKept {
    std::uint32_t tag;
    std::uint64_t id;
};

struct GraphWeights {
    // cppcheck-suppress unusedStructMember ; read through the search's context
    const GraphSystem* system;
};

int graph_weight_order(void* context, int j) {
    return graph_quiet_order(static_cast<GraphWeights*>(context)->system, j);
}

// A quiet set of order d lifted to Z/k has every value a multiple of k / d:
// divided by it, a digit below d.
bool graph_weight_digits(void* context, int j, std::uint8_t* digits) {
    const GraphSystem* system = static_cast<GraphWeights*>(context)->system;
    int order = lifted_quiet_set(system, j, digits);
    if (order < 2) {
        return false;
    }
    int unit = system->rule.colours / order;
    for (int v = 0; v < system->vertices; ++v) {
        digits[v] = static_cast<std::uint8_t>(digits[v] / unit % order);
    }
    return true;
}

ChangeWeights graph_weights(const GraphSystem* system, GraphWeights* context) {
    return ChangeWeights{system->quiet_total,
                         system->rule.colours,
                         system->rule.goal,
                         static_cast<std::size_t>(system->vertices),
                         graph_weight_order,
                         graph_weight_digits,
                         context,
                         false};
}

constexpr std::size_t KEPT_BYTES =
    (sizeof(GraphKept) + STORAGE_ALIGN - 1) / STORAGE_ALIGN * STORAGE_ALIGN;

}  // namespace

std::size_t graph_changes_work_bytes(const GraphSystem* system, std::uint64_t budget) {
    if (check_graph_system(system) != Status::ok) {
        return 0;
    }
    GraphWeights context{system};
    ChangeWeights weights = graph_weights(system, &context);
    std::size_t search = changes_search_bytes(&weights, budget);
    return search == 0 ? 0 : KEPT_BYTES + search;
}

Status graph_fewest_changes_within(const GraphSystem* system, const std::uint8_t* lights,
                                   std::uint64_t budget, std::uint8_t* changed, int* changes,
                                   void* work, std::size_t work_bytes) {
    Status status = check_graph_system(system);
    if (status == Status::ok && (lights == nullptr || changed == nullptr || changes == nullptr)) {
        status = Status::null_argument;
    }
    if (status == Status::ok) {
        status = check_apart(
            {graph_board_span(system, changed), Span{changes, sizeof(int)}, Span{work, work_bytes}},
            {graph_board_span(system, lights), graph_system_span(system)});
    }
    // The engine's scratch lies in the system's storage: lights there would
    // change under the search's solve.
    if (status == Status::ok) {
        status = check_apart({graph_system_span(system)}, {graph_board_span(system, lights)});
    }
    if (status == Status::ok) {
        status = check_graph_board(system, lights);
    }
    std::size_t needed = status == Status::ok ? graph_changes_work_bytes(system, budget) : 0;
    if (status == Status::ok && needed == 0) {
        status = Status::too_large;  // the search's tables past the address space
    }
    if (status == Status::ok) {
        status = check_storage(work, work_bytes, needed);
    }
    if (status != Status::ok) {
        return status;
    }
    const auto n = static_cast<std::size_t>(system->vertices);
    auto* kept = static_cast<GraphKept*>(work);
    bool fresh = kept->tag != GRAPH_CHANGES_KEPT || kept->id != system->id;
    if (fresh) {
        // A board with an answer needs no change: one solve says so.
        if (graph_engine::graph_solvable(&system->engine, lights, n) ==
            graph_engine::GraphStatus::ok) {
            std::copy(lights, lights + n, changed);
            *changes = 0;
            return Status::ok;
        }
        *kept = GraphKept{};
    }
    GraphWeights context{system};
    ChangeWeights weights = graph_weights(system, &context);
    status =
        search_changes(&weights, lights, budget, fresh, changed, changes,
                       static_cast<unsigned char*>(work) + KEPT_BYTES, work_bytes - KEPT_BYTES);
    if (status == Status::ok || status == Status::too_many) {
        *kept = GraphKept{GRAPH_CHANGES_KEPT, system->id};
    }
    return status;
}

Status graph_fewest_changes(const GraphSystem* system, const std::uint8_t* lights,
                            std::uint8_t* changed, int* changes, void* work,
                            std::size_t work_bytes) {
    return graph_fewest_changes_within(system, lights, 0, changed, changes, work, work_bytes);
}

}  // namespace quorvel
