// The plain route's questions on the sizes the ring solver takes
// (api_system.h, ring_solve.h): answer 0 and the quiet sets come from the
// ring, the rest is built over them here. The answers, the walk's order and
// the fewest are those of light chasing (any_size.h) on the same board,
// press for press: the two share the basis of quiet sets and answer 0.
#include <bit>
#include <climits>
#include <cstring>

#include "solver/api/api_system.h"
#include "solver/base/clones.h"
#include "solver/engines/ring/ring_solve.h"
#include "solver/questions/min_weight.h"

namespace quorvel {

// The page's build has none of this (api_system.h).
#ifndef QUORVEL_SMALL_CODE

namespace {

std::size_t to_size(int n) { return static_cast<std::size_t>(n); }

std::size_t pattern_words(const Pattern* pattern) {
    return to_size(pattern->rows) * to_size(pattern->stride_words);
}

// A count of presses as the answer's int: at most INT_MAX (a board past
// 2^31 cells can hold more than the answer's count says).
int at_most_int(std::uint64_t count) { return count > INT_MAX ? INT_MAX : static_cast<int>(count); }

QUORVEL_CLONES std::uint64_t popcount_words(const std::uint64_t* words, std::size_t count) {
    std::uint64_t lit = 0;
    for (std::size_t w = 0; w < count; ++w) {
        lit += static_cast<std::uint64_t>(std::popcount(words[w]));
    }
    return lit;
}

int presses_of(const Pattern* pattern) {
    return at_most_int(popcount_words(pattern->bits, pattern_words(pattern)));
}

void xor_words(std::uint64_t* target, const std::uint64_t* source, std::size_t words) {
    for (std::size_t w = 0; w < words; ++w) {
        target[w] ^= source[w];
    }
}

// The ring solver's own scratch, ring_work_bytes of it.
struct RingScratch {
    void* storage;
    std::size_t bytes;
};

RingScratch carve_scratch(const System* system, Carve* carve) {
    std::size_t bytes = ring_work_bytes(&system->ring);
    return RingScratch{carve->take<std::uint64_t>(bytes / 8), bytes};
}

bool quiet_into(const System* system, int i, const RingScratch& scratch, Pattern* quiet) {
    return ring_quiet_set(&system->ring, i, scratch.storage, scratch.bytes, quiet) ==
           RingStatus::solved;
}

// Answer 0 of the lights as given (flipped on goal 1) into presses; false
// when they have none.
bool answer_into(const System* system, const Pattern* lights, const RingScratch& scratch,
                 Pattern* presses) {
    return ring_answer(&system->ring, lights, 0, scratch.storage, scratch.bytes, presses) ==
           RingStatus::solved;
}

struct SolveWork {
    Pattern lights;
    Pattern presses;
    RingScratch scratch;
};

bool carve_solve(const System* system, Carve* carve, SolveWork* work) {
    bool carved = carve_ring_pattern(system, carve, &work->lights);
    carved = carve_ring_pattern(system, carve, &work->presses) && carved;
    work->scratch = carve_scratch(system, carve);
    return carved && work->scratch.storage != nullptr;
}

// ---- The fewest ---------------------------------------------------------

// The search runs on boards whose quiet sets, whole, take at most 32 MB,
// and on at most MIN_WEIGHT_MAX_EXACT of them, as light chasing's does;
// past that answer 0 is bettered by flips.
bool searched(const System* system) {
    std::size_t words = ring_pattern_bytes(system->ring.columns, system->ring.rows) / 8;
    int nullity = system->ring.nullity;
    return nullity > 0 && nullity <= MIN_WEIGHT_MAX_EXACT &&
           to_size(nullity) * words <= std::size_t{1} << 22;
}

MinWeightProblem search_problem(const System* system, const std::uint64_t* answer,
                                const std::uint64_t* sets) {
    auto words = static_cast<int>(ring_pattern_bytes(system->ring.columns, system->ring.rows) / 8);
    return MinWeightProblem{answer, sets, system->ring.nullity, words, nullptr, 0};
}

// A local step costs a pass over the pattern's words for each quiet set.
MinWeightLimits search_limits(const System* system, std::uint64_t combinations, int threads) {
    std::size_t words = ring_pattern_bytes(system->ring.columns, system->ring.rows) / 8;
    std::uint64_t step_cost = to_size(system->ring.nullity) * words;
    std::uint64_t steps = DEFAULT_FEWEST_LIMITS.local_operations / step_cost;
    return MinWeightLimits{threads, combinations, steps < 200 ? 200 : steps, 1};
}

// The search's storage for any budget: the larger of the exact search's
// and the local one's, on threads.
std::size_t search_bytes(const System* system, int threads) {
    MinWeightProblem problem = search_problem(system, nullptr, nullptr);
    MinWeightLimits exact = search_limits(system, ~std::uint64_t{0}, threads);
    MinWeightLimits local = search_limits(system, 0, threads);
    std::size_t a = min_weight_work_bytes(&problem, &exact);
    std::size_t b = min_weight_work_bytes(&problem, &local);
    return a > b ? a : b;
}

struct FewestWork {
    SolveWork solve;
    Pattern quiet;
    std::uint64_t* sets;  // the quiet sets whole, one pattern after another
    void* search;
    std::size_t search_bytes;
};

bool carve_fewest(const System* system, Carve* carve, int threads, FewestWork* work) {
    bool carved = carve_solve(system, carve, &work->solve);
    carved = carve_ring_pattern(system, carve, &work->quiet) && carved;
    if (searched(system)) {
        std::size_t words = ring_pattern_bytes(system->ring.columns, system->ring.rows) / 8;
        work->sets = carve->take<std::uint64_t>(to_size(system->ring.nullity) * words);
        work->search_bytes = search_bytes(system, threads);
        work->search = carve->take<std::uint64_t>(work->search_bytes / 8 + 1);
        carved = carved && work->sets != nullptr && work->search != nullptr;
    }
    return carved;
}

// Flipping in, for a few rounds or until none does, each quiet set that
// takes presses off answer 0, where a round costs at most about 2^24 word
// operations (each flip tried costs a chase): the answer where no search
// runs, as light chasing's.
Presses improve_answer_0(const System* system, FewestWork* work) {
    Pattern* presses = &work->solve.presses;
    int nullity = system->ring.nullity;
    std::size_t words = pattern_words(presses);
    std::size_t round_cost = to_size(nullity) * words;
    int rounds = round_cost <= std::size_t{1} << 24 ? 3 : 0;
    for (int round = 0; round < rounds; ++round) {
        bool fewer = false;
        for (int i = 0; i < nullity; ++i) {
            quiet_into(system, i, work->solve.scratch, &work->quiet);
            int change = 0;
            for (std::size_t w = 0; w < words; ++w) {
                change += std::popcount(presses->bits[w] ^ work->quiet.bits[w]) -
                          std::popcount(presses->bits[w]);
            }
            if (change < 0) {
                xor_words(presses->bits, work->quiet.bits, words);
                fewer = true;
            }
        }
        if (!fewer) {
            break;
        }
    }
    // No answer has fewer than none: a dark board is proven at once.
    int count = presses_of(presses);
    bool proven = nullity == 0 || count == 0;
    return Presses{count, proven, proven ? count : 0};
}

// The search over the answers (min_weight.h): answer 0 in presses, the
// quiet sets chased whole into work, and the combination found added.
Presses search_all(const System* system, std::uint64_t budget, int threads, FewestWork* work) {
    Pattern* presses = &work->solve.presses;
    int nullity = system->ring.nullity;
    std::size_t words = pattern_words(presses);
    for (int i = 0; i < nullity; ++i) {
        Pattern set{presses->columns, presses->rows, presses->stride_words,
                    work->sets + to_size(i) * words};
        quiet_into(system, i, work->solve.scratch, &set);
    }
    MinWeightProblem problem = search_problem(system, presses->bits, work->sets);
    MinWeightLimits limits = search_limits(system, budget, threads);
    std::uint64_t combination = 0;
    MinWeight found = min_weight(&problem, &limits, work->search, work->search_bytes, &combination);
    for (int i = 0; i < nullity; ++i) {
        if ((combination >> i & 1U) != 0) {
            xor_words(presses->bits, work->sets + to_size(i) * words, words);
        }
    }
    bool proven = found.proven || found.presses == 0;
    return Presses{found.presses, proven, proven ? found.presses : found.lower_bound};
}

// ---- Explain and the walk -------------------------------------------------

struct ExplainWork {
    Pattern lights;  // as given, not flipped
    Pattern target;  // what the presses must turn: flipped on goal 1
    Pattern quiet;
    RingScratch scratch;
};

bool carve_explain(const System* system, Carve* carve, ExplainWork* work) {
    bool carved = carve_ring_pattern(system, carve, &work->lights);
    carved = carve_ring_pattern(system, carve, &work->target) && carved;
    carved = carve_ring_pattern(system, carve, &work->quiet) && carved;
    work->scratch = carve_scratch(system, carve);
    return carved && work->scratch.storage != nullptr;
}

QUORVEL_CLONES std::uint64_t count_both(const Pattern* a, const Pattern* b) {
    std::uint64_t count = 0;
    std::size_t words = pattern_words(a);
    for (std::size_t w = 0; w < words; ++w) {
        count += static_cast<std::uint64_t>(std::popcount(a->bits[w] & b->bits[w]));
    }
    return count;
}

std::uint64_t count_all(const Pattern* a) { return count_both(a, a); }

struct QuietWork {
    Pattern quiet;
    RingScratch scratch;
};

bool carve_quiet(const System* system, Carve* carve, QuietWork* work) {
    bool carved = carve_ring_pattern(system, carve, &work->quiet);
    work->scratch = carve_scratch(system, carve);
    return carved && work->scratch.storage != nullptr;
}

}  // namespace

// The walk: answer m is answer 0 plus quiet set i for each bit i of m, each
// chased again when a step reaches it (a chase and the ring's arithmetic:
// the quiet sets whole would be too large past a few thousand a side).
struct RingWalk {
    const System* system;
    std::uint64_t number;
    std::uint64_t count;  // 2^nullity, past 2^63 answers stopped there
    Pattern answer;
    QuietWork quiet;
};

namespace {

RingWalk* carve_walk(const System* system, Carve* carve, Pattern* lights) {
    auto* walk = carve->take<RingWalk>();
    Pattern answer{};
    QuietWork quiet{};
    bool carved = carve_ring_pattern(system, carve, &answer);
    carved = carve_ring_pattern(system, carve, lights) && carved;
    carved = carve_quiet(system, carve, &quiet) && carved;
    if (walk == nullptr || !carved) {
        return nullptr;
    }
    *walk = RingWalk{system, 0, 0, answer, quiet};
    return walk;
}

}  // namespace

bool ring_size(int columns, int rows) {
    bool square_enough = columns >= RING_FROM_SIDE && rows >= RING_FROM_SIDE;
    bool tall = rows >= 400 && rows >= 4 * columns;
    return columns > MAX_SIDE || rows > MAX_SIDE || columns > 16 * rows || square_enough || tall;
}

namespace {

// A board of one column is solved as the row of the same cells: its bytes
// are the same, a cell's neighbours are the same, and so are its answers
// and quiet sets (the row's free cell is its last, as the column's free row
// is). The row's pattern is a word for 64 cells where the column's is a
// word a cell: 1 x 65,536 costs 65,536 x 1's time rather than 20 times it.
int ring_columns(int columns, int rows) { return columns == 1 ? rows : columns; }
int ring_rows(int columns, int rows) { return columns == 1 ? 1 : rows; }

}  // namespace

std::size_t ring_tables_bytes(int columns, int rows) {
    return ring_system_bytes(ring_columns(columns, rows), ring_rows(columns, rows));
}

bool build_ring_tables(int columns, int rows, std::uint64_t* tables, std::size_t bytes,
                       RingSystem* ring) {
    return build_ring_system(ring_columns(columns, rows), ring_rows(columns, rows), tables, bytes,
                             ring) == RingStatus::solved;
}

// The ring's patterns are of its system's size (ring_columns).
bool carve_ring_pattern(const System* system, Carve* carve, Pattern* pattern) {
    int columns = ring_columns(system->columns, system->rows);
    int rows = ring_rows(system->columns, system->rows);
    auto* words = carve->take<std::uint64_t>(ring_pattern_bytes(columns, rows) / 8);
    return words != nullptr && make_ring_pattern(columns, rows, words, pattern);
}

std::size_t ring_work_of(const System* system, Task task, int threads) {
    Carve carve(nullptr, 0);
    switch (task) {
    case Task::solve: {
        SolveWork work{};
        carve_solve(system, &carve, &work);
        break;
    }
    case Task::fewest: {
        FewestWork work{};
        carve_fewest(system, &carve, threads, &work);
        break;
    }
    case Task::explain: {
        ExplainWork work{};
        carve_explain(system, &carve, &work);
        break;
    }
    case Task::quiet: {
        QuietWork work{};
        carve_quiet(system, &carve, &work);
        break;
    }
    case Task::changes:
    case Task::make:
        return 0;  // their own carvings (api_changes.cpp, api_grow.cpp)
    }
    return carve.used();
}

Status ring_solve(const System* system, const std::uint8_t* lights, std::uint8_t* presses,
                  Presses* result, void* work, std::size_t bytes) {
    Carve carve(work, bytes);
    SolveWork parts{};
    if (!carve_solve(system, &carve, &parts)) {
        return Status::bad_storage;  // not reached: the work was checked
    }
    if (!load_pattern(system, lights, &parts.lights)) {
        return Status::bad_colour;
    }
    if (!answer_into(system, &parts.lights, parts.scratch, &parts.presses)) {
        std::memset(presses, 0, system->cells);
        return Status::no_answer;
    }
    *result =
        Presses{at_most_int(store_pattern(&parts.presses, presses)), system->ring.nullity == 0, 0};
    return Status::ok;
}

Status ring_fewest(const System* system, const std::uint8_t* lights, std::uint64_t budget,
                   int threads, std::uint8_t* presses, Presses* result, void* work,
                   std::size_t bytes) {
    Carve carve(work, bytes);
    FewestWork parts{};
    if (!carve_fewest(system, &carve, threads, &parts)) {
        return Status::bad_storage;  // not reached: the work was checked
    }
    if (!load_pattern(system, lights, &parts.solve.lights)) {
        return Status::bad_colour;
    }
    if (!answer_into(system, &parts.solve.lights, parts.solve.scratch, &parts.solve.presses)) {
        std::memset(presses, 0, system->cells);
        *result = Presses{};
        return Status::no_answer;
    }
    // The budget bounds the combinations the proof goes through; up to 6
    // quiet sets light chasing walks every answer whatever it is, and so
    // does this, for the same proofs.
    std::uint64_t combinations = budget == 0 ? FEWEST_BUDGET : budget;
    combinations = system->ring.nullity <= 6 && combinations < 64 ? 64 : combinations;
    *result = searched(system) ? search_all(system, combinations, threads, &parts)
                               : improve_answer_0(system, &parts);
    store_pattern(&parts.solve.presses, presses);
    return Status::ok;
}

Status ring_explain(const System* system, const std::uint8_t* lights, std::uint8_t* weight,
                    Reason* reason, void* work, std::size_t bytes) {
    Carve carve(work, bytes);
    ExplainWork parts{};
    if (!carve_explain(system, &carve, &parts)) {
        return Status::bad_storage;  // not reached: the work was checked
    }
    pattern_from_cells(lights, &parts.lights);
    flipped_copy(&parts.lights, system->flip, &parts.target);
    // A quiet set that meets the lights to turn in an odd number of cells
    // is a weighting no press changes (the cross's press matrix is its own
    // transpose), under which the board and the goal differ.
    for (int i = 0; i < system->ring.nullity; ++i) {
        quiet_into(system, i, parts.scratch, &parts.quiet);
        if (count_both(&parts.target, &parts.quiet) % 2 != 0) {
            store_pattern(&parts.quiet, weight);
            *reason = Reason{static_cast<int>(count_both(&parts.lights, &parts.quiet) % 2),
                             static_cast<int>(static_cast<std::uint64_t>(system->rule.goal) *
                                              count_all(&parts.quiet) % 2)};
            return Status::ok;
        }
    }
    return Status::solvable;
}

Status ring_quiet(const System* system, int j, std::uint8_t* quiet, void* work, std::size_t bytes) {
    Carve carve(work, bytes);
    QuietWork set{};
    if (!carve_quiet(system, &carve, &set) || !quiet_into(system, j, set.scratch, &set.quiet)) {
        return Status::bad_storage;  // not reached: the work and j were checked
    }
    store_pattern(&set.quiet, quiet);
    return Status::ok;
}

std::size_t ring_walk_bytes(const System* system) {
    Carve carve(nullptr, 0);
    Pattern lights{};
    carve_walk(system, &carve, &lights);
    return carve.used();
}

RingWalk* ring_walk_start(const System* system, const std::uint8_t* lights, void* storage,
                          std::size_t bytes) {
    Carve carve(storage, bytes);
    Pattern board{};
    RingWalk* walk = carve_walk(system, &carve, &board);
    if (walk == nullptr) {
        return nullptr;  // not reached: the storage was checked
    }
    load_pattern(system, lights, &board);
    if (!answer_into(system, &board, walk->quiet.scratch, &walk->answer)) {
        return nullptr;
    }
    int nullity = system->ring.nullity;
    walk->count = nullity < 64 ? std::uint64_t{1} << nullity : ~std::uint64_t{0};
    return walk;
}

bool ring_walk_next(RingWalk* walk) {
    if (walk->number + 1 >= walk->count) {
        return false;
    }
    std::uint64_t changed = walk->number ^ (walk->number + 1);
    std::size_t words = pattern_words(&walk->answer);
    for (; changed != 0; changed &= changed - 1) {
        quiet_into(walk->system, std::countr_zero(changed), walk->quiet.scratch,
                   &walk->quiet.quiet);
        xor_words(walk->answer.bits, walk->quiet.quiet.bits, words);
    }
    ++walk->number;
    return true;
}

void ring_walk_store(const RingWalk* walk, std::uint8_t* presses) {
    store_pattern(&walk->answer, presses);
}

int ring_walk_presses(const RingWalk* walk) { return presses_of(&walk->answer); }

std::uint64_t ring_walk_number(const RingWalk* walk) { return walk->number; }

std::size_t ring_pattern_work_bytes(const System* system) {
    Carve carve(nullptr, 0);
    carve_scratch(system, &carve);
    return carve.used();
}

bool ring_answer_of(const System* system, const Pattern* target, Pattern* presses, void* work,
                    std::size_t bytes) {
    Carve carve(work, bytes);
    RingScratch scratch = carve_scratch(system, &carve);
    return scratch.storage != nullptr && answer_into(system, target, scratch, presses);
}

#endif

}  // namespace quorvel
