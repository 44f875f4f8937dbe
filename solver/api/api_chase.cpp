// The chase route of the public calls (api_system.h): the walk through
// every answer, the fewest presses by walking them within a budget, and
// the reason a board has none, from the reflected rule's quiet sets.
#include <cstring>

#include "solver/api/api_system.h"

namespace quorvel {

struct ChaseWalk {
    const System* system;
    int generators;  // generator_count
    int kept;        // the first of them kept as boards
    std::uint64_t number;
    std::uint64_t count;  // the answers, or 2^63 past it
    int presses;
    std::uint8_t digit[64];  // a walk of at most 2^63 answers steps no more
    std::uint8_t* answer;
    std::uint8_t* kept_sets;  // kept boards, cells apart
    std::uint8_t* scratch;    // a generator past the kept ones
    void* work;               // the chase's own
    std::size_t work_bytes;
};

namespace {

// The chase route's boards are at most OTHER_RULES_SIDE a side: their
// cells count in an int.
int chase_cells(const System* system) { return static_cast<int>(system->cells); }

constexpr std::uint64_t MOST_COUNTED = std::uint64_t{1} << 63;

struct ChaseLayout {
    ChaseWalk* walk;
    std::uint8_t* answer;
    std::uint8_t* kept_sets;
    std::uint8_t* scratch;
    std::uint8_t* best;
    void* work;
};

int kept_of(const System* system) {
    int count = chase_engine::generator_count(system->chase);
    return count < CHASE_KEPT ? count : CHASE_KEPT;
}

ChaseLayout carve_chase(const System* system, Carve* carve) {
    auto cells = system->cells;
    ChaseLayout layout{};
    layout.walk = carve->take<ChaseWalk>();
    layout.answer = carve->take<std::uint8_t>(cells);
    layout.kept_sets = carve->take<std::uint8_t>(cells * static_cast<std::size_t>(kept_of(system)));
    layout.scratch = carve->take<std::uint8_t>(cells);
    layout.best = carve->take<std::uint8_t>(cells);
    layout.work = carve->take<std::max_align_t>(
        chase_engine::work_bytes(system->chase) / sizeof(std::max_align_t) + 1);
    return layout;
}

int presses_of(const std::uint8_t* board, int cells) {
    int count = 0;
    for (int cell = 0; cell < cells; ++cell) {
        count += board[cell];
    }
    return count;
}

// board += times x set, mod k.
void add_times(std::uint8_t* board, const std::uint8_t* set, int times, int cells, int k) {
    for (int cell = 0; cell < cells; ++cell) {
        board[cell] = static_cast<std::uint8_t>((board[cell] + times * set[cell]) % k);
    }
}

// Generator j as a board: kept, or chased into the scratch board.
const std::uint8_t* generator_board(ChaseWalk* walk, int j) {
    auto cells = walk->system->cells;
    if (j < walk->kept) {
        return walk->kept_sets + cells * static_cast<std::size_t>(j);
    }
    chase_engine::generator(walk->system->chase, j, walk->scratch, walk->work, walk->work_bytes);
    return walk->scratch;
}

}  // namespace

std::size_t chase_walk_bytes(const System* system) {
    Carve carve(nullptr, 0);
    carve_chase(system, &carve);
    return carve.used();
}

ChaseWalk* chase_walk_start(const System* system, const std::uint8_t* lights, void* storage,
                            std::size_t bytes) {
    Carve carve(storage, bytes);
    ChaseLayout layout = carve_chase(system, &carve);
    if (layout.walk == nullptr || layout.answer == nullptr || layout.kept_sets == nullptr ||
        layout.scratch == nullptr || layout.best == nullptr || layout.work == nullptr) {
        return nullptr;  // not reached: the storage was checked
    }
    ChaseWalk* walk = layout.walk;
    *walk = ChaseWalk{};
    walk->system = system;
    walk->generators = chase_engine::generator_count(system->chase);
    walk->kept = kept_of(system);
    walk->answer = layout.answer;
    walk->kept_sets = layout.kept_sets;
    walk->scratch = layout.scratch;
    walk->work = layout.work;
    walk->work_bytes = chase_engine::work_bytes(system->chase);
    walk->count = 1;
    for (int j = 0; j < walk->generators && walk->count < MOST_COUNTED; ++j) {
        auto order = static_cast<std::uint64_t>(chase_engine::generator_order(system->chase, j));
        walk->count = walk->count > MOST_COUNTED / order ? MOST_COUNTED : walk->count * order;
    }
    if (!chase_engine::solve(system->chase, lights, walk->answer, walk->work, walk->work_bytes)) {
        return nullptr;
    }
    auto cells = system->cells;
    for (int j = 0; j < walk->kept; ++j) {
        chase_engine::generator(system->chase, j,
                                walk->kept_sets + cells * static_cast<std::size_t>(j), walk->work,
                                walk->work_bytes);
    }
    walk->presses = presses_of(walk->answer, chase_cells(system));
    return walk;
}

bool chase_walk_next(ChaseWalk* walk) {
    if (walk->number + 1 >= walk->count) {
        return false;
    }
    int k = walk->system->rule.colours;
    for (int j = 0; j < walk->generators && j < 64; ++j) {
        add_times(walk->answer, generator_board(walk, j), 1, chase_cells(walk->system), k);
        if (++walk->digit[j] < chase_engine::generator_order(walk->system->chase, j)) {
            break;
        }
        walk->digit[j] = 0;  // order times the generator is no change
    }
    ++walk->number;
    walk->presses = presses_of(walk->answer, chase_cells(walk->system));
    return true;
}

const std::uint8_t* chase_walk_answer(const ChaseWalk* walk) { return walk->answer; }
int chase_walk_presses(const ChaseWalk* walk) { return walk->presses; }
std::uint64_t chase_walk_number(const ChaseWalk* walk) { return walk->number; }

Status chase_fewest(const System* system, const std::uint8_t* lights, std::uint64_t budget,
                    std::uint8_t* presses, Presses* result, void* work, std::size_t bytes) {
    ChaseWalk* walk = chase_walk_start(system, lights, work, bytes);
    if (walk == nullptr) {
        std::memset(presses, 0, system->cells);
        *result = Presses{};
        return Status::no_answer;
    }
    auto cells = system->cells;
    std::uint64_t most = budget != 0 ? budget : FAMILY_PROOF_STEPS / cells;
    most = most == 0 ? 1 : most;
    int best = walk->presses;
    std::memcpy(presses, walk->answer, cells);
    for (std::uint64_t walked = 1; walked < most && chase_walk_next(walk);) {
        ++walked;
        if (walk->presses < best) {
            best = walk->presses;
            std::memcpy(presses, walk->answer, cells);
        }
    }
    if (walk->count <= most || best == 0) {
        *result = Presses{best, true, best};
        return Status::ok;
    }
    // Past the budget: bettered while a multiple of a kept generator takes
    // presses off.
    int k = system->rule.colours;
    for (bool bettered = true; bettered;) {
        bettered = false;
        for (int j = 0; j < walk->kept; ++j) {
            const std::uint8_t* set = walk->kept_sets + cells * static_cast<std::size_t>(j);
            for (int times = 1; times < chase_engine::generator_order(system->chase, j); ++times) {
                std::memcpy(walk->scratch, presses, cells);
                add_times(walk->scratch, set, times, chase_cells(system), k);
                int after = presses_of(walk->scratch, chase_cells(system));
                if (after < best) {
                    best = after;
                    std::memcpy(presses, walk->scratch, cells);
                    bettered = true;
                }
            }
        }
    }
    *result = Presses{best, false, 0};
    return Status::ok;
}

std::size_t chase_explain_bytes(const System* system) {
    std::size_t own = chase_engine::work_bytes(system->chase);
    std::size_t transposed = chase_engine::work_bytes(system->transposed);
    return own > transposed ? own : transposed;
}

Status chase_explain(const System* system, const std::uint8_t* lights, std::uint8_t* weight,
                     Reason* reason, void* work, std::size_t bytes) {
    // A board with an answer has no reason: one solve says so, before the
    // quiet sets are gone through.
    if (chase_engine::solve(system->chase, lights, weight, work, bytes)) {
        return Status::solvable;
    }
    const chase::System* transposed = system->transposed;
    // The weights no press changes are the reflected rule's quiet sets: a
    // board has an answer exactly when each of them weighs it as the goal.
    int k = system->rule.colours;
    int generators = chase_engine::generator_count(transposed);
    for (int j = 0; j < generators; ++j) {
        chase_engine::generator(transposed, j, weight, work, bytes);
        long board_sum = 0;
        long weight_sum = 0;
        for (int cell = 0; cell < chase_cells(system); ++cell) {
            board_sum += static_cast<long>(weight[cell]) * lights[cell];
            weight_sum += weight[cell];
        }
        auto board = static_cast<int>(board_sum % k);
        auto goal = static_cast<int>(weight_sum % k * system->rule.goal % k);
        if (board != goal) {
            *reason = Reason{board, goal};
            return Status::ok;
        }
    }
    return Status::solvable;
}

}  // namespace quorvel
