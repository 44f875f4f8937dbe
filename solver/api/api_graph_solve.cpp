// graph.h's questions of one board: an answer, the fewest presses, the walk
// through every answer, why there is none, and the fewest changes. Each
// checks every argument, then hands the engine (graph_engine.h) a copy of
// the system with the quiet sets it needs kept in the caller's work.
#include <algorithm>
#include <cstdint>

#include "solver/api/api_graph.h"

namespace quorvel {

namespace {

std::size_t round8(std::size_t bytes) { return (bytes + 7) / 8 * 8; }

int kept_of(const GraphSystem* system) { return std::min(system->quiet_total, KEPT_QUIET_SETS); }

// The checks of a question that reads lights and writes out, record (its
// answer beside the board: a Presses, a Reason, a count) and work.
Status check_question(const GraphSystem* system, const std::uint8_t* lights,
                      const std::uint8_t* out, Span record, Span work) {
    Status status = check_graph_system(system);
    if (status != Status::ok) {
        return status;
    }
    if (lights == nullptr || out == nullptr) {
        return Status::null_argument;
    }
    status = check_apart({graph_board_span(system, out), record, work},
                         {graph_board_span(system, lights), graph_system_span(system)});
    // The engine's scratch lies in the system's storage: lights there would
    // change under the question.
    if (status == Status::ok) {
        status = check_apart({graph_system_span(system)}, {graph_board_span(system, lights)});
    }
    return status != Status::ok ? status : check_graph_board(system, lights);
}

int press_sum(const std::uint8_t* presses, int n) {
    int sum = 0;
    for (int v = 0; v < n; ++v) {
        sum += presses[v];
    }
    return sum;
}

}  // namespace

std::size_t graph_work_bytes(const GraphSystem* system, Task task) {
    if (check_graph_system(system) != Status::ok) {
        return 0;
    }
    const auto n = static_cast<std::size_t>(system->vertices);
    switch (task) {
    case Task::fewest:
        return round8(kept_quiet_bytes(system, kept_of(system))) + n;
    case Task::explain:
        return n;
    case Task::changes:
        return graph_changes_work_bytes(system, 0);
    case Task::solve:
    case Task::make:
    case Task::quiet:
        break;
    }
    return 0;
}

Status graph_solve(const GraphSystem* system, const std::uint8_t* lights, std::uint8_t* presses,
                   Presses* result, void* work, std::size_t work_bytes) {
    Status status = check_question(system, lights, presses, Span{result, sizeof(Presses)},
                                   Span{work, work_bytes});
    if (status != Status::ok) {
        return status;
    }
    const int n = system->vertices;
    if (graph_engine::graph_one_answer(&system->engine, lights, static_cast<std::size_t>(n),
                                       presses) != graph_engine::GraphStatus::ok) {
        if (result != nullptr) {
            *result = Presses{0, false, 0};
        }
        return Status::no_answer;
    }
    if (result != nullptr) {
        int sum = press_sum(presses, n);
        // The only answer, or one that presses nothing, is the fewest.
        bool proven = system->quiet_total == 0 || sum == 0;
        *result = Presses{sum, proven, proven ? sum : 0};
    }
    return Status::ok;
}

Status graph_fewest(const GraphSystem* system, const std::uint8_t* lights, std::uint64_t budget,
                    std::uint8_t* presses, Presses* result, void* work, std::size_t work_bytes) {
    Status status = check_question(system, lights, presses, Span{result, sizeof(Presses)},
                                   Span{work, work_bytes});
    if (status == Status::ok && result == nullptr) {
        status = Status::null_argument;
    }
    if (status == Status::ok) {
        status = check_storage(work, work_bytes, quorvel::graph_work_bytes(system, Task::fewest));
    }
    if (status != Status::ok) {
        return status;
    }
    const int n = system->vertices;
    if (budget == 0) {
        budget =
            std::max<std::uint64_t>(1, (std::uint64_t{1} << 27) / static_cast<std::uint64_t>(n));
    }
    auto* base = static_cast<unsigned char*>(work);
    const int kept = kept_of(system);
    graph_engine::GraphSystem engine = keep_quiet_sets(system, kept, base);
    std::uint8_t* scratch = base + round8(kept_quiet_bytes(system, kept));
    graph_engine::GraphFewest found{};
    if (graph_engine::graph_fewest(&engine, lights, static_cast<std::size_t>(n), budget, scratch,
                                   presses, &found) != graph_engine::GraphStatus::ok) {
        *result = Presses{0, false, 0};
        return Status::no_answer;
    }
    const auto sum = static_cast<int>(found.presses);
    *result = Presses{sum, found.proven, found.proven ? sum : 0};
    return Status::ok;
}

struct GraphWalk {
    std::uint32_t tag;  // GRAPH_WALK_TAG once started
    // The system it walks, its id at the start, and the walk's bytes: a
    // system built again over the same storage is another, whose walk this
    // is not.
    const GraphSystem* system;
    std::uint64_t id;
    std::size_t bytes;
    graph_engine::GraphSystem engine;
    graph_engine::GraphWalk walk;
    int vertices;
    std::uint8_t* presses;  // the engine's answer in hand, in this storage
};

namespace {

std::size_t walk_header_bytes() { return round8(sizeof(GraphWalk)); }

// A started walk whose system is still the one it started on.
bool live(const GraphWalk* walk) {
    return walk->tag == GRAPH_WALK_TAG && check_graph_system(walk->system) == Status::ok &&
           walk->system->id == walk->id;
}

}  // namespace

std::size_t graph_walk_bytes(const GraphSystem* system) {
    if (check_graph_system(system) != Status::ok) {
        return 0;
    }
    return walk_header_bytes() + round8(kept_quiet_bytes(system, kept_of(system))) +
           static_cast<std::size_t>(system->vertices);
}

Status graph_start_walk(const GraphSystem* system, const std::uint8_t* lights,
                        std::uint8_t* presses, void* storage, std::size_t bytes, GraphWalk** walk) {
    Status status =
        check_question(system, lights, presses, Span{walk, sizeof(void*)}, Span{storage, bytes});
    if (status == Status::ok && (walk == nullptr || storage == nullptr)) {
        status = Status::null_argument;
    }
    if (status == Status::ok) {
        status = check_storage(storage, bytes, graph_walk_bytes(system));
    }
    if (status != Status::ok) {
        return status;
    }
    const int n = system->vertices;
    const int kept = kept_of(system);
    auto* base = static_cast<unsigned char*>(storage);
    auto* state = reinterpret_cast<GraphWalk*>(base);
    state->tag = 0;
    state->system = system;
    state->id = system->id;
    state->bytes = graph_walk_bytes(system);
    state->engine = keep_quiet_sets(system, kept, base + walk_header_bytes());
    state->vertices = n;
    state->presses = base + walk_header_bytes() + round8(kept_quiet_bytes(system, kept));
    if (graph_engine::graph_first_answer(&state->engine, lights, static_cast<std::size_t>(n),
                                         state->presses,
                                         &state->walk) != graph_engine::GraphStatus::ok) {
        std::fill(presses, presses + n, std::uint8_t{0});
        *walk = nullptr;
        return Status::no_answer;
    }
    std::copy(state->presses, state->presses + n, presses);
    state->tag = GRAPH_WALK_TAG;
    *walk = state;
    return Status::ok;
}

Status graph_next_answer(GraphWalk* walk, std::uint8_t* presses) {
    if (walk == nullptr || presses == nullptr) {
        return Status::null_argument;
    }
    if (!live(walk)) {
        return Status::bad_walk;
    }
    if (check_apart({graph_board_span(walk->system, presses)},
                    {Span{walk, walk->bytes}, graph_system_span(walk->system)}) != Status::ok) {
        return Status::overlapping;
    }
    if (!graph_engine::graph_next_answer(&walk->walk)) {
        return Status::done;
    }
    std::copy(walk->presses, walk->presses + walk->vertices, presses);
    return Status::ok;
}

std::uint64_t graph_walk_number(const GraphWalk* walk) {
    return walk != nullptr && live(walk) ? walk->walk.number : 0;
}

int graph_walk_presses(const GraphWalk* walk) {
    return walk != nullptr && live(walk) ? press_sum(walk->presses, walk->vertices) : 0;
}

Status graph_explain(const GraphSystem* system, const std::uint8_t* lights, std::uint8_t* weight,
                     Reason* reason, void* work, std::size_t work_bytes) {
    Status status = check_question(system, lights, weight, Span{reason, sizeof(Reason)},
                                   Span{work, work_bytes});
    if (status == Status::ok && reason == nullptr) {
        status = Status::null_argument;
    }
    if (status == Status::ok) {
        status = check_storage(work, work_bytes, quorvel::graph_work_bytes(system, Task::explain));
    }
    if (status != Status::ok) {
        return status;
    }
    const int n = system->vertices;
    const int k = system->rule.colours;
    const int goal = system->rule.goal;
    std::fill(weight, weight + n, std::uint8_t{0});
    *reason = Reason{0, 0};
    if (graph_engine::graph_solvable(&system->engine, lights, static_cast<std::size_t>(n)) ==
        graph_engine::GraphStatus::ok) {
        return Status::solvable;
    }
    // goal - lights is in the press matrix's image exactly when it meets
    // every quiet set in 0 (the matrix is symmetric), so one of them fails.
    auto* set = static_cast<std::uint8_t*>(work);
    for (int j = 0; j < system->quiet_total; ++j) {
        lifted_quiet_set(system, j, set);
        int board_sum = 0;
        int goal_sum = 0;
        for (int v = 0; v < n; ++v) {
            board_sum = (board_sum + set[v] * lights[v]) % k;
            goal_sum = (goal_sum + set[v] * goal) % k;
        }
        if (board_sum != goal_sum) {
            std::copy(set, set + n, weight);
            *reason = Reason{board_sum, goal_sum};
            return Status::ok;
        }
    }
    return Status::solvable;
}

}  // namespace quorvel
