// What a solve costs inside the library: the quick solver, the four answers
// and the fewest presses on 5 x 5, and the any-size solvers on a few sizes:
// the elimination up to 20 x 20 (solver/any_size.h), kept here as the
// baseline, beside light chasing (solver/chase.h) on the same boards and on
// larger ones. Each runs over a fixed set of solvable boards, made by
// pressing random buttons on a dark one, so no single board's branches are
// learnt.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "solver/answers.h"
#include "solver/any_size.h"
#include "solver/chase.h"
#include "solver/quick_solve.h"

namespace {

constexpr int BOARD_SET = 256;

std::vector<solver::Board> solvable_boards() {
    std::mt19937 random(5);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same boards every run
    std::vector<solver::Board> boards(BOARD_SET);
    for (solver::Board& board : boards) {
        board = solver::Board{};
        for (int row = 0; row < solver::GRID_SIZE; ++row) {
            for (int column = 0; column < solver::GRID_SIZE; ++column) {
                if ((random() & 1U) != 0) {
                    solver::press_button(&board, column, row);
                }
            }
        }
    }
    return boards;
}

std::vector<solver::Pattern> solvable_patterns(int side) {
    std::mt19937 random(static_cast<unsigned>(side));
    std::vector<solver::Pattern> patterns(BOARD_SET);
    for (solver::Pattern& lights : patterns) {
        solver::clear_pattern(&lights, side, side);
        for (int column = 0; column < side; ++column) {
            for (int row = 0; row < side; ++row) {
                if ((random() & 1U) != 0) {
                    solver::press_button(&lights, column, row);
                }
            }
        }
    }
    return patterns;
}

void quick_solve(benchmark::State& state) {
    std::vector<solver::Board> boards = solvable_boards();
    solver::Solution solution;
    std::size_t i = 0;
    while (state.KeepRunning()) {
        solver::quick_solve(&boards[i++ % BOARD_SET], &solution);
        benchmark::DoNotOptimize(solution);
    }
}
BENCHMARK(quick_solve);

void fewest_presses(benchmark::State& state) {
    std::vector<solver::Board> boards = solvable_boards();
    solver::Solution solution;
    std::size_t i = 0;
    while (state.KeepRunning()) {
        benchmark::DoNotOptimize(solver::fewest_presses(&boards[i++ % BOARD_SET], &solution));
        benchmark::DoNotOptimize(solution);
    }
}
BENCHMARK(fewest_presses);

void all_solutions(benchmark::State& state) {
    std::vector<solver::Board> boards = solvable_boards();
    solver::Solution answers[solver::ANSWER_COUNT];
    std::size_t i = 0;
    while (state.KeepRunning()) {
        benchmark::DoNotOptimize(solver::all_solutions(&boards[i++ % BOARD_SET], answers));
        benchmark::DoNotOptimize(answers);
    }
}
BENCHMARK(all_solutions);

// The elimination, once per size.
void build_press_system(benchmark::State& state) {
    int side = static_cast<int>(state.range(0));
    static solver::PressSystem system;
    while (state.KeepRunning()) {
        benchmark::DoNotOptimize(solver::build_press_system(side, side, &system));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(build_press_system)->Arg(5)->Arg(10)->Arg(19)->Arg(20)->Unit(benchmark::kMicrosecond);

// One pattern on a size already eliminated, with the search for the fewest.
void solve_pattern(benchmark::State& state) {
    int side = static_cast<int>(state.range(0));
    static solver::PressSystem system;
    solver::build_press_system(side, side, &system);
    std::vector<solver::Pattern> patterns = solvable_patterns(side);
    solver::Pattern fewest;
    std::size_t i = 0;
    while (state.KeepRunning()) {
        benchmark::DoNotOptimize(
            solver::solve_pattern(&system, &patterns[i++ % BOARD_SET], &fewest));
        benchmark::DoNotOptimize(fewest);
    }
}
BENCHMARK(solve_pattern)->Arg(5)->Arg(10)->Arg(19)->Arg(20)->Unit(benchmark::kMicrosecond);

// Every answer of one pattern, one at a time: the walk, against
// solve_pattern's search through the same answers in the same run.
void walk_answers(benchmark::State& state) {
    int side = static_cast<int>(state.range(0));
    static solver::PressSystem system;
    solver::build_press_system(side, side, &system);
    std::vector<solver::Pattern> patterns = solvable_patterns(side);
    solver::AnswerWalk walk;
    std::size_t i = 0;
    while (state.KeepRunning()) {
        solver::first_answer(&system, &patterns[i++ % BOARD_SET], &walk);
        do {
            benchmark::DoNotOptimize(walk.answer);
        } while (solver::next_answer(&walk));
    }
}
BENCHMARK(walk_answers)->Arg(5)->Arg(19)->Unit(benchmark::kMicrosecond);

// A board of a size not seen before: the elimination and the solve.
void build_and_solve(benchmark::State& state) {
    int side = static_cast<int>(state.range(0));
    static solver::PressSystem system;
    std::vector<solver::Pattern> patterns = solvable_patterns(side);
    solver::Pattern fewest;
    std::size_t i = 0;
    while (state.KeepRunning()) {
        solver::build_press_system(side, side, &system);
        benchmark::DoNotOptimize(
            solver::solve_pattern(&system, &patterns[i++ % BOARD_SET], &fewest));
        benchmark::DoNotOptimize(fewest);
    }
}
BENCHMARK(build_and_solve)->Arg(5)->Arg(10)->Arg(19)->Arg(20)->Unit(benchmark::kMicrosecond);

// The same boards as solvable_patterns' for sizes up to 20, and as many as
// fit in 8 MB beyond, one pattern_bytes apart in one vector.
struct ChasePatterns {
    int side;
    int count;
    std::size_t words;
    std::vector<std::uint64_t> storage;
};

solver::PatternView pattern_at(ChasePatterns* set, std::size_t i) {
    return solver::PatternView{
        set->side, set->side, solver::row_words(set->side),
        set->storage.data() + (i % static_cast<std::size_t>(set->count)) * set->words};
}

ChasePatterns chase_patterns(int side) {
    ChasePatterns set{};
    set.side = side;
    set.words = solver::pattern_bytes(side, side) / 8;
    set.count =
        static_cast<int>(std::min<std::size_t>(BOARD_SET, (std::size_t{1} << 20) / set.words));
    set.storage.assign(set.words * static_cast<std::size_t>(set.count), 0);
    std::vector<std::uint64_t> pressed_storage(set.words);
    std::mt19937 random(static_cast<unsigned>(side));
    for (int n = 0; n < set.count; ++n) {
        solver::PatternView lights;
        solver::PatternView pressed;
        solver::make_pattern(side, side,
                             set.storage.data() + static_cast<std::size_t>(n) * set.words, &lights);
        solver::make_pattern(side, side, pressed_storage.data(), &pressed);
        // Column by column, as solvable_patterns presses them.
        for (int column = 0; column < side; ++column) {
            for (int row = 0; row < side; ++row) {
                if ((random() & 1U) != 0) {
                    solver::toggle_light(pressed, column, row);
                }
            }
        }
        solver::play_solution(lights, pressed);
    }
    return set;
}

struct ChaseStorage {
    std::vector<std::uint64_t> tables;
    std::vector<std::uint64_t> work;
    std::vector<std::uint64_t> presses;
    solver::ChaseSystem system{};
    solver::PatternView answer{};
};

void build_chase(int side, ChaseStorage* storage) {
    storage->tables.assign(solver::chase_system_bytes(side, side) / 8, 0);
    solver::build_chase_system(side, side, storage->tables.data(), &storage->system);
    storage->work.assign(solver::fewest_work_bytes(&storage->system) / 8 + 1, 0);
    storage->presses.assign(solver::pattern_bytes(side, side) / 8, 0);
    solver::make_pattern(side, side, storage->presses.data(), &storage->answer);
}

void chase_build(benchmark::State& state) {
    int side = static_cast<int>(state.range(0));
    ChaseStorage storage;
    build_chase(side, &storage);
    while (state.KeepRunning()) {
        benchmark::DoNotOptimize(
            solver::build_chase_system(side, side, storage.tables.data(), &storage.system));
        benchmark::ClobberMemory();
    }
    state.counters["nullity"] = storage.system.nullity;
}

void chase_solve(benchmark::State& state) {
    int side = static_cast<int>(state.range(0));
    ChaseStorage storage;
    build_chase(side, &storage);
    ChasePatterns patterns = chase_patterns(side);
    std::size_t i = 0;
    while (state.KeepRunning()) {
        benchmark::DoNotOptimize(solver::solve_fewest(&storage.system, pattern_at(&patterns, i++),
                                                      storage.work.data(), storage.work.size() * 8,
                                                      storage.answer));
        benchmark::ClobberMemory();
    }
}

// A board of a size not seen before, with its storage already at hand.
void chase_build_and_solve(benchmark::State& state) {
    int side = static_cast<int>(state.range(0));
    ChaseStorage storage;
    build_chase(side, &storage);
    ChasePatterns patterns = chase_patterns(side);
    std::size_t i = 0;
    while (state.KeepRunning()) {
        solver::build_chase_system(side, side, storage.tables.data(), &storage.system);
        benchmark::DoNotOptimize(solver::solve_fewest(&storage.system, pattern_at(&patterns, i++),
                                                      storage.work.data(), storage.work.size() * 8,
                                                      storage.answer));
        benchmark::ClobberMemory();
    }
}

void chase_sizes(benchmark::internal::Benchmark* bench) {
    for (int side : {5, 10, 19, 20, 35, 64, 100, 1000}) {
        bench->Arg(side);
    }
    bench->Unit(benchmark::kMicrosecond);
}

BENCHMARK(chase_build)->Apply(chase_sizes);
BENCHMARK(chase_solve)->Apply(chase_sizes);
BENCHMARK(chase_build_and_solve)->Apply(chase_sizes);

}  // namespace

BENCHMARK_MAIN();
