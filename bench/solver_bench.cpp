// What a solve costs inside the library: the quick solver, the four answers
// and the fewest presses on 5 x 5, and the any-size solver, light chasing
// (solver/engines/plain/any_size.h), on sizes up to 1000 x 1000, beside the elimination of
// the whole press matrix that the library had before (tests/elimination.h,
// the tests' oracle) up to 20 x 20 on the same boards, in the same run, as
// the baseline. Each runs over a fixed set of solvable boards, made by
// pressing random buttons on a dark one, so no single board's branches are
// learnt. doc/FIGURES.md has the figures and the command.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <quorvel/quorvel.h>
#include "solver/console/answers.h"
#include "solver/console/quick_solve.h"
#include "solver/engines/chase/chase.h"
#include "solver/engines/family/family.h"
#include "solver/engines/plain/any_size.h"
#include "solver/engines/ring/ring_solve.h"
#include "solver/questions/family_search.h"
#include "tests/elimination.h"

namespace {

constexpr int BOARD_SET = 256;

std::vector<quorvel::Board> solvable_boards() {
    std::mt19937 random(5);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same boards every run
    std::vector<quorvel::Board> boards(BOARD_SET);
    for (quorvel::Board& board : boards) {
        board = quorvel::Board{};
        for (int row = 0; row < quorvel::GRID_SIZE; ++row) {
            for (int column = 0; column < quorvel::GRID_SIZE; ++column) {
                if ((random() & 1U) != 0) {
                    quorvel::press_button(&board, column, row);
                }
            }
        }
    }
    return boards;
}

// The elimination's patterns: the same boards as chase_patterns' below.
std::vector<oracle::Dense> solvable_patterns(int side) {
    std::mt19937 random(static_cast<unsigned>(side));
    std::vector<oracle::Dense> patterns(BOARD_SET);
    for (oracle::Dense& lights : patterns) {
        oracle::clear_dense(&lights, side, side);
        for (int column = 0; column < side; ++column) {
            for (int row = 0; row < side; ++row) {
                if ((random() & 1U) != 0) {
                    oracle::press_dense(&lights, column, row);
                }
            }
        }
    }
    return patterns;
}

void quick_solve(benchmark::State& state) {
    std::vector<quorvel::Board> boards = solvable_boards();
    quorvel::Solution solution;
    std::size_t i = 0;
    while (state.KeepRunning()) {
        quorvel::quick_solve(&boards[i++ % BOARD_SET], &solution);
        benchmark::DoNotOptimize(solution);
    }
}
BENCHMARK(quick_solve);

void fewest_presses(benchmark::State& state) {
    std::vector<quorvel::Board> boards = solvable_boards();
    quorvel::Solution solution;
    std::size_t i = 0;
    while (state.KeepRunning()) {
        benchmark::DoNotOptimize(quorvel::fewest_presses(&boards[i++ % BOARD_SET], &solution));
        benchmark::DoNotOptimize(solution);
    }
}
BENCHMARK(fewest_presses);

void all_solutions(benchmark::State& state) {
    std::vector<quorvel::Board> boards = solvable_boards();
    quorvel::Solution answers[quorvel::ANSWER_COUNT];
    std::size_t i = 0;
    while (state.KeepRunning()) {
        benchmark::DoNotOptimize(quorvel::all_solutions(&boards[i++ % BOARD_SET], answers));
        benchmark::DoNotOptimize(answers);
    }
}
BENCHMARK(all_solutions);

// The baseline: the elimination, once per size.
void elimination_build(benchmark::State& state) {
    int side = static_cast<int>(state.range(0));
    static oracle::Elimination system;
    while (state.KeepRunning()) {
        benchmark::DoNotOptimize(oracle::build_elimination(side, side, &system));
        benchmark::ClobberMemory();
    }
}

// One pattern on a size already eliminated, with the search for the fewest.
void elimination_solve(benchmark::State& state) {
    int side = static_cast<int>(state.range(0));
    static oracle::Elimination system;
    oracle::build_elimination(side, side, &system);
    std::vector<oracle::Dense> patterns = solvable_patterns(side);
    oracle::Dense fewest{};
    std::size_t i = 0;
    while (state.KeepRunning()) {
        benchmark::DoNotOptimize(oracle::solve_dense(&system, &patterns[i++ % BOARD_SET], &fewest));
        benchmark::DoNotOptimize(fewest);
    }
}

// A board of a size not seen before: the elimination and the solve.
void elimination_build_and_solve(benchmark::State& state) {
    int side = static_cast<int>(state.range(0));
    static oracle::Elimination system;
    std::vector<oracle::Dense> patterns = solvable_patterns(side);
    oracle::Dense fewest{};
    std::size_t i = 0;
    while (state.KeepRunning()) {
        oracle::build_elimination(side, side, &system);
        benchmark::DoNotOptimize(oracle::solve_dense(&system, &patterns[i++ % BOARD_SET], &fewest));
        benchmark::DoNotOptimize(fewest);
    }
}

void elimination_sizes(benchmark::internal::Benchmark* bench) {
    for (int side : {5, 10, 19, 20}) {
        bench->Arg(side);
    }
    bench->Unit(benchmark::kMicrosecond);
}

BENCHMARK(elimination_build)->Apply(elimination_sizes);
BENCHMARK(elimination_solve)->Apply(elimination_sizes);
BENCHMARK(elimination_build_and_solve)->Apply(elimination_sizes);

// The same boards as solvable_patterns' for sizes up to 20, and as many as
// fit in 8 MB beyond, one pattern_bytes apart in one vector.
struct ChasePatterns {
    int side;
    int count;
    std::size_t words;
    std::vector<std::uint64_t> storage;
};

quorvel::Pattern pattern_at(ChasePatterns* set, std::size_t i) {
    return quorvel::Pattern{
        set->side, set->side, quorvel::row_words(set->side),
        set->storage.data() + (i % static_cast<std::size_t>(set->count)) * set->words};
}

ChasePatterns chase_patterns(int side) {
    ChasePatterns set{};
    set.side = side;
    set.words = quorvel::pattern_bytes(side, side) / 8;
    set.count =
        static_cast<int>(std::min<std::size_t>(BOARD_SET, (std::size_t{1} << 20) / set.words));
    set.storage.assign(set.words * static_cast<std::size_t>(set.count), 0);
    std::vector<std::uint64_t> pressed_storage(set.words);
    std::mt19937 random(static_cast<unsigned>(side));
    for (int n = 0; n < set.count; ++n) {
        quorvel::Pattern lights{};
        quorvel::Pattern pressed{};
        quorvel::make_pattern(
            side, side, set.storage.data() + static_cast<std::size_t>(n) * set.words, &lights);
        quorvel::make_pattern(side, side, pressed_storage.data(), &pressed);
        // Column by column, as solvable_patterns presses them.
        for (int column = 0; column < side; ++column) {
            for (int row = 0; row < side; ++row) {
                if ((random() & 1U) != 0) {
                    quorvel::toggle_light(&pressed, column, row);
                }
            }
        }
        quorvel::play_solution(&lights, &pressed);
    }
    return set;
}

struct ChaseStorage {
    std::vector<std::uint64_t> tables;
    std::vector<std::uint64_t> work;
    std::vector<std::uint64_t> presses;
    quorvel::PressSystem system{};
    quorvel::Pattern answer{};
};

void build_chase(int side, ChaseStorage* storage) {
    storage->tables.assign(quorvel::press_system_bytes(side, side) / 8, 0);
    quorvel::build_press_system(side, side, storage->tables.data(), &storage->system);
    storage->work.assign(quorvel::fewest_work_bytes(&storage->system) / 8 + 1, 0);
    storage->presses.assign(quorvel::pattern_bytes(side, side) / 8, 0);
    quorvel::make_pattern(side, side, storage->presses.data(), &storage->answer);
}

void chase_build(benchmark::State& state) {
    int side = static_cast<int>(state.range(0));
    ChaseStorage storage;
    build_chase(side, &storage);
    while (state.KeepRunning()) {
        benchmark::DoNotOptimize(
            quorvel::build_press_system(side, side, storage.tables.data(), &storage.system));
        benchmark::ClobberMemory();
    }
    state.counters["nullity"] = storage.system.nullity;
}

// With the mean presses of the answers and the share proven the fewest.
void chase_solve(benchmark::State& state) {
    int side = static_cast<int>(state.range(0));
    ChaseStorage storage;
    build_chase(side, &storage);
    ChasePatterns patterns = chase_patterns(side);
    std::size_t i = 0;
    double presses = 0;
    double proven = 0;
    while (state.KeepRunning()) {
        quorvel::Pattern lights = pattern_at(&patterns, i++);
        quorvel::Fewest found = quorvel::solve_fewest(&storage.system, &lights, storage.work.data(),
                                                      storage.work.size() * 8, &storage.answer);
        presses += found.presses;
        proven += found.proven ? 1 : 0;
        benchmark::ClobberMemory();
    }
    state.counters["presses"] = presses / static_cast<double>(i);
    state.counters["proven"] = proven / static_cast<double>(i);
}

// A board of a size not seen before, with its storage already at hand.
void chase_build_and_solve(benchmark::State& state) {
    int side = static_cast<int>(state.range(0));
    ChaseStorage storage;
    build_chase(side, &storage);
    ChasePatterns patterns = chase_patterns(side);
    std::size_t i = 0;
    while (state.KeepRunning()) {
        quorvel::build_press_system(side, side, storage.tables.data(), &storage.system);
        quorvel::Pattern lights = pattern_at(&patterns, i++);
        benchmark::DoNotOptimize(quorvel::solve_fewest(&storage.system, &lights,
                                                       storage.work.data(), storage.work.size() * 8,
                                                       &storage.answer));
        benchmark::ClobberMemory();
    }
}

void chase_sizes(benchmark::internal::Benchmark* bench) {
    for (int side : {5, 10, 19, 20, 64, 100, 1000}) {
        bench->Arg(side);
    }
    bench->Unit(benchmark::kMicrosecond);
}

BENCHMARK(chase_build)->Apply(chase_sizes);
BENCHMARK(chase_solve)->Apply(chase_sizes);
BENCHMARK(chase_build_and_solve)->Apply(chase_sizes);

// The chase engine for every rule (solver/engines/chase/chase.h): a build and one solve,
// the storage at hand, on boards made by pressing random buttons, beside
// the plain rule's chase_build_and_solve above in the same run. Arguments:
// the shape (0 cross, 1 x, 2 block, 3 sigma, 4 a lopsided one without the
// button), wrap, k and the side.
constexpr quorvel::Shape BENCH_SHAPES[] = {
    quorvel::SHAPE_CROSS, quorvel::SHAPE_X, quorvel::SHAPE_BLOCK, quorvel::SHAPE_SIGMA,
    quorvel::shape_cell(-1, 0) | quorvel::shape_cell(2, 1) | quorvel::shape_cell(0, 2)};

// The board after pressing random buttons from the goal (a side of 5 or
// more, where no two cells of the shape meet on a wrapped board).
std::vector<std::uint8_t> pressed_colours(const quorvel::Rule& rule, int side) {
    std::mt19937 random(static_cast<unsigned>(side));
    auto cells = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
    std::vector<std::uint8_t> lights(cells, static_cast<std::uint8_t>(rule.goal));
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            auto presses = static_cast<unsigned>(random() % static_cast<unsigned>(rule.colours));
            for (int bit = 0; bit < 25 && presses != 0; ++bit) {
                if ((rule.shape >> bit & 1U) == 0) {
                    continue;
                }
                int x = column + bit % 5 - 2;
                int y = row + bit / 5 - 2;
                if (rule.wrap) {
                    x = (x + side) % side;
                    y = (y + side) % side;
                } else if (x < 0 || x >= side || y < 0 || y >= side) {
                    continue;
                }
                std::uint8_t& light =
                    lights[static_cast<std::size_t>(y) * static_cast<std::size_t>(side) +
                           static_cast<std::size_t>(x)];
                light = static_cast<std::uint8_t>((light + presses) %
                                                  static_cast<unsigned>(rule.colours));
            }
        }
    }
    return lights;
}

void chase_rule_build_and_solve(benchmark::State& state) {
    int k = static_cast<int>(state.range(2));
    quorvel::Rule rule{BENCH_SHAPES[state.range(0)], state.range(1) != 0, k, k - 1};
    int side = static_cast<int>(state.range(3));
    std::vector<std::max_align_t> storage(
        quorvel::chase::system_bytes(rule, side, side) / sizeof(std::max_align_t) + 1);
    std::size_t bytes = storage.size() * sizeof(std::max_align_t);
    const quorvel::chase::System* system =
        quorvel::chase::build(rule, side, side, storage.data(), bytes);
    std::vector<std::max_align_t> work(
        quorvel::chase::work_bytes(system) / sizeof(std::max_align_t) + 1);
    std::vector<std::uint8_t> lights = pressed_colours(rule, side);
    std::vector<std::uint8_t> presses(lights.size());
    bool solved = false;
    while (state.KeepRunning()) {
        system = quorvel::chase::build(rule, side, side, storage.data(), bytes);
        solved = quorvel::chase::solve(system, lights.data(), presses.data(), work.data(),
                                       work.size() * sizeof(std::max_align_t));
        benchmark::DoNotOptimize(presses.data());
        benchmark::ClobberMemory();
    }
    state.counters["free"] = quorvel::chase::free_count(system);
    state.counters["system"] = quorvel::chase::system_size(system);
    state.counters["solved"] = solved ? 1 : 0;
}

// Every rule at 200 x 200, and every named shape at 1000 x 1000 with
// k = 2, beside the plain rule's chase_build_and_solve/1000.
void chase_rule_sizes(benchmark::internal::Benchmark* bench) {
    for (int shape = 0; shape < 5; ++shape) {
        for (int wrap = 0; wrap < 2; ++wrap) {
            for (int k = 2; k <= 9; ++k) {
                bench->Args({shape, wrap, k, 200});
            }
        }
    }
    for (int shape = 0; shape < 5; ++shape) {
        for (int wrap = 0; wrap < 2; ++wrap) {
            bench->Args({shape, wrap, 2, 1000});
        }
    }
    bench->ArgNames({"shape", "wrap", "k", "side"})->Unit(benchmark::kMillisecond);
}

// The rest at 1000 x 1000: a prime, a prime's square, 6 and 9. Up to
// seconds each, so CI leaves them out (doc/FIGURES.md).
void every_rule_1000_sizes(benchmark::internal::Benchmark* bench) {
    for (int shape = 0; shape < 5; ++shape) {
        for (int wrap = 0; wrap < 2; ++wrap) {
            for (int k : {3, 4, 6, 9}) {
                bench->Args({shape, wrap, k, 1000});
            }
        }
    }
    bench->ArgNames({"shape", "wrap", "k", "side"})->Unit(benchmark::kMillisecond);
}

void every_rule_1000(benchmark::State& state) { chase_rule_build_and_solve(state); }

BENCHMARK(chase_rule_build_and_solve)->Apply(chase_rule_sizes);
BENCHMARK(every_rule_1000)->Apply(every_rule_1000_sizes);

// Every answer of one pattern, one at a time: the walk that chases each
// quiet set it adds (second argument 0) against the one that adds them
// kept (1), and both against the search through the same answers
// (chase_solve), in the same run.
void walk_answers(benchmark::State& state) {
    int side = static_cast<int>(state.range(0));
    ChaseStorage storage;
    build_chase(side, &storage);
    std::vector<std::uint64_t> kept(quorvel::quiet_sets_bytes(&storage.system) / 8 + 1);
    if (state.range(1) != 0) {
        quorvel::keep_quiet_sets(&storage.system, kept.data(), kept.size() * 8);
    }
    ChasePatterns patterns = chase_patterns(side);
    quorvel::AnswerWalk walk{};
    std::size_t i = 0;
    while (state.KeepRunning()) {
        quorvel::Pattern lights = pattern_at(&patterns, i++);
        quorvel::first_answer(&storage.system, &lights, &storage.answer, &walk);
        do {
            benchmark::DoNotOptimize(walk.answer.bits[0]);
        } while (quorvel::next_answer(&walk));
    }
}
BENCHMARK(walk_answers)->ArgsProduct({{5, 19}, {0, 1}})->Unit(benchmark::kMicrosecond);

// ---- The ring solver (solver/engines/ring/ring_solve.h) -----------------------------
//
// Answer 0 of a solvable board, by the ring solver and, as the baseline in
// the same run, by light chasing (one_answer, the same answer press for
// press) where its size limit lets it run. The boards are made by pressing
// random buttons, with this file's own word-wide cross; a few a size, as
// many as fit in 64 MB (two at least). The rows at 4096 and past, named
// large/, run only with --large (a 30,000 x 30,000 board is 112 MB, and
// the rows at 65,536 x 65,536 hold 1.5 GB): doc/FIGURES.md.

struct LargeBoards {
    int columns;
    int rows;
    std::size_t words;
    int count;
    std::vector<std::uint64_t> storage;
    quorvel::Pattern at(std::size_t i) {
        return quorvel::Pattern{columns, rows, quorvel::row_words(columns),
                                storage.data() + (i % static_cast<std::size_t>(count)) * words};
    }
};

// The lights that presses turn on from the dark board, a row of words at a time.
void cross_lights(const std::uint64_t* presses, int columns, int rows, std::uint64_t* lights) {
    auto stride = static_cast<std::size_t>(quorvel::row_words(columns));
    std::uint64_t mask =
        columns % 64 == 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << (columns % 64)) - 1;
    for (std::size_t r = 0; r < static_cast<std::size_t>(rows); ++r) {
        const std::uint64_t* p = presses + r * stride;
        std::uint64_t* out = lights + r * stride;
        for (std::size_t w = 0; w < stride; ++w) {
            std::uint64_t value = p[w] ^ p[w] << 1 ^ p[w] >> 1;
            value ^= w > 0 ? p[w - 1] >> 63 : 0;
            value ^= w + 1 < stride ? p[w + 1] << 63 : 0;
            value ^= r > 0 ? p[w - stride] : 0;
            value ^= r + 1 < static_cast<std::size_t>(rows) ? p[w + stride] : 0;
            out[w] = value;
        }
        out[stride - 1] &= mask;
    }
}

LargeBoards large_boards(int columns, int rows) {
    LargeBoards set{columns, rows, quorvel::ring_pattern_bytes(columns, rows) / 8, 0, {}};
    set.count =
        static_cast<int>(std::clamp<std::size_t>((std::size_t{8} << 20) / set.words, 2, 16));
    set.storage.assign(set.words * static_cast<std::size_t>(set.count), 0);
    std::vector<std::uint64_t> pressed(set.words);
    std::mt19937_64 random(static_cast<unsigned>(columns * 7 + rows));
    std::uint64_t mask =
        columns % 64 == 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << (columns % 64)) - 1;
    auto stride = static_cast<std::size_t>(quorvel::row_words(columns));
    for (int n = 0; n < set.count; ++n) {
        for (std::size_t w = 0; w < set.words; ++w) {
            pressed[w] = random() & (w % stride == stride - 1 ? mask : ~std::uint64_t{0});
        }
        cross_lights(pressed.data(), columns, rows,
                     set.storage.data() + static_cast<std::size_t>(n) * set.words);
    }
    return set;
}

struct RingStorage {
    std::vector<std::uint64_t> tables;
    std::vector<std::uint64_t> work;
    std::vector<std::uint64_t> presses;
    quorvel::RingSystem system{};
    quorvel::Pattern answer{};
};

void build_ring(int columns, int rows, RingStorage* storage) {
    storage->tables.assign(quorvel::ring_system_bytes(columns, rows) / 8, 0);
    quorvel::build_ring_system(columns, rows, storage->tables.data(), storage->tables.size() * 8,
                               &storage->system);
    storage->work.assign(quorvel::ring_work_bytes(&storage->system) / 8, 0);
    storage->presses.assign(quorvel::ring_pattern_bytes(columns, rows) / 8, 0);
    quorvel::make_ring_pattern(columns, rows, storage->presses.data(), &storage->answer);
}

// The bytes one solve holds: the system's tables, its work, and the
// lights and presses.
double ring_bytes(const RingStorage& storage) {
    return static_cast<double>(
        8 * (storage.tables.size() + storage.work.size() + 2 * storage.presses.size()));
}

void ring_build(benchmark::State& state) {
    auto columns = static_cast<int>(state.range(0));
    auto rows = static_cast<int>(state.range(1));
    RingStorage storage;
    build_ring(columns, rows, &storage);
    while (state.KeepRunning()) {
        benchmark::DoNotOptimize(quorvel::build_ring_system(
            columns, rows, storage.tables.data(), storage.tables.size() * 8, &storage.system));
        benchmark::ClobberMemory();
    }
    state.counters["nullity"] = storage.system.nullity;
}

void ring_answer(benchmark::State& state) {
    auto columns = static_cast<int>(state.range(0));
    auto rows = static_cast<int>(state.range(1));
    RingStorage storage;
    build_ring(columns, rows, &storage);
    LargeBoards boards = large_boards(columns, rows);
    std::size_t i = 0;
    while (state.KeepRunning()) {
        quorvel::Pattern lights = boards.at(i++);
        benchmark::DoNotOptimize(quorvel::ring_answer(&storage.system, &lights, 0,
                                                      storage.work.data(), storage.work.size() * 8,
                                                      &storage.answer));
        benchmark::ClobberMemory();
    }
    state.counters["nullity"] = storage.system.nullity;
    state.counters["bytes"] = ring_bytes(storage);
}

// The baseline: light chasing's answer 0 of the same boards, its system
// built once.
void chase_answer(benchmark::State& state) {
    auto columns = static_cast<int>(state.range(0));
    auto rows = static_cast<int>(state.range(1));
    std::vector<std::uint64_t> tables(quorvel::press_system_bytes(columns, rows) / 8);
    quorvel::PressSystem system{};
    quorvel::build_press_system(columns, rows, tables.data(), &system);
    std::vector<std::uint64_t> presses(quorvel::pattern_bytes(columns, rows) / 8);
    quorvel::Pattern answer{};
    quorvel::make_pattern(columns, rows, presses.data(), &answer);
    LargeBoards boards = large_boards(columns, rows);
    std::size_t i = 0;
    while (state.KeepRunning()) {
        quorvel::Pattern lights = boards.at(i++);
        benchmark::DoNotOptimize(quorvel::one_answer(&system, &lights, &answer));
        benchmark::ClobberMemory();
    }
}

void chase_build_sized(benchmark::State& state) {
    auto columns = static_cast<int>(state.range(0));
    auto rows = static_cast<int>(state.range(1));
    std::vector<std::uint64_t> tables(quorvel::press_system_bytes(columns, rows) / 8);
    quorvel::PressSystem system{};
    while (state.KeepRunning()) {
        benchmark::DoNotOptimize(
            quorvel::build_press_system(columns, rows, tables.data(), &system));
        benchmark::ClobberMemory();
    }
}

// The rows of the ring solver and its baseline; those named large/ run
// only when asked for (main, below).
void ring_sizes(benchmark::internal::Benchmark* bench) {
    for (auto [columns, rows] :
         {std::pair{256, 256}, std::pair{1000, 1000}, std::pair{65536, 1}, std::pair{1, 65536}}) {
        bench->Args({columns, rows});
    }
    bench->Unit(benchmark::kMicrosecond);
}

void ring_large_sizes(benchmark::internal::Benchmark* bench) {
    for (auto [columns, rows] : {std::pair{4096, 4096}, std::pair{10000, 10000},
                                 std::pair{30000, 30000}, std::pair{65536, 65536}}) {
        bench->Args({columns, rows});
    }
    bench->Unit(benchmark::kMillisecond);
}

void chase_baseline_sizes(benchmark::internal::Benchmark* bench) {
    for (auto [columns, rows] :
         {std::pair{256, 256}, std::pair{1000, 1000}, std::pair{4096, 1}, std::pair{1, 4096}}) {
        bench->Args({columns, rows});
    }
    bench->Unit(benchmark::kMicrosecond);
}

BENCHMARK(ring_build)->Apply(ring_sizes);
BENCHMARK(ring_answer)->Apply(ring_sizes);
BENCHMARK(chase_build_sized)->Apply(chase_baseline_sizes);
BENCHMARK(chase_answer)->Apply(chase_baseline_sizes);
BENCHMARK(ring_build)->Name("large/ring_build")->Apply(ring_large_sizes);
BENCHMARK(ring_answer)->Name("large/ring_answer")->Apply(ring_large_sizes);
// Where the API sends a board to the ring (api_system.h's ring_size): the
// two answers side by side around its edges, by hand (doc/FIGURES.md).
void route_sizes(benchmark::internal::Benchmark* bench) {
    for (auto [columns, rows] :
         {std::pair{512, 512}, std::pair{600, 600}, std::pair{1000, 500}, std::pair{1500, 300},
          std::pair{500, 31}, std::pair{1000, 62}, std::pair{100, 400}, std::pair{40, 600},
          std::pair{64, 4096}, std::pair{4096, 255}}) {
        bench->Args({columns, rows});
    }
    bench->Unit(benchmark::kMicrosecond);
}

BENCHMARK(ring_answer)->Name("large/route/ring_answer")->Apply(route_sizes);
BENCHMARK(chase_answer)->Name("large/route/chase_answer")->Apply(route_sizes);
BENCHMARK(chase_build_sized)
    ->Name("large/chase_build_sized")
    ->Args({4096, 4096})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(chase_answer)
    ->Name("large/chase_answer")
    ->Args({4096, 4096})
    ->Unit(benchmark::kMillisecond);

// The same boards through the public API (<quorvel/quorvel.h>), beside
// chase_solve and chase_build_and_solve on the same run: the plain rule's
// cost there, with the bytes of a board read and written, and the checks.
struct ApiStorage {
    std::vector<std::max_align_t> system_storage;
    std::vector<std::max_align_t> work;
    quorvel::System* system = nullptr;
    std::size_t system_bytes = 0;
    std::size_t work_bytes = 0;
};

void build_api(const quorvel::Rule& rule, int side, ApiStorage* storage) {
    storage->system_bytes = quorvel::system_bytes(&rule, side, side);
    storage->system_storage.assign(storage->system_bytes / sizeof(std::max_align_t) + 1, {});
    quorvel::build_system(&rule, side, side, storage->system_storage.data(), storage->system_bytes,
                          &storage->system);
    storage->work_bytes = quorvel::work_bytes(storage->system, quorvel::Task::fewest);
    storage->work.assign(storage->work_bytes / sizeof(std::max_align_t) + 1, {});
}

std::vector<std::vector<std::uint8_t>> api_boards(int side) {
    ChasePatterns patterns = chase_patterns(side);
    std::vector<std::vector<std::uint8_t>> boards;
    for (int n = 0; n < patterns.count; ++n) {
        quorvel::Pattern lights = pattern_at(&patterns, static_cast<std::size_t>(n));
        boards.emplace_back(static_cast<std::size_t>(side * side));
        quorvel::cells_from_pattern(&lights, boards.back().data());
    }
    return boards;
}

void api_fewest(benchmark::State& state) {
    int side = static_cast<int>(state.range(0));
    ApiStorage storage;
    build_api(quorvel::PLAIN_RULE, side, &storage);
    std::vector<std::vector<std::uint8_t>> boards = api_boards(side);
    std::vector<std::uint8_t> presses(static_cast<std::size_t>(side * side));
    quorvel::Presses found{};
    std::size_t i = 0;
    while (state.KeepRunning()) {
        benchmark::DoNotOptimize(quorvel::fewest(storage.system, boards[i++ % boards.size()].data(),
                                                 0, presses.data(), &found, storage.work.data(),
                                                 storage.work_bytes));
        benchmark::ClobberMemory();
    }
}

void api_build_and_fewest(benchmark::State& state) {
    int side = static_cast<int>(state.range(0));
    ApiStorage storage;
    build_api(quorvel::PLAIN_RULE, side, &storage);
    std::vector<std::vector<std::uint8_t>> boards = api_boards(side);
    std::vector<std::uint8_t> presses(static_cast<std::size_t>(side * side));
    quorvel::Presses found{};
    std::size_t i = 0;
    while (state.KeepRunning()) {
        quorvel::build_system(&quorvel::PLAIN_RULE, side, side, storage.system_storage.data(),
                              storage.system_bytes, &storage.system);
        benchmark::DoNotOptimize(quorvel::fewest(storage.system, boards[i++ % boards.size()].data(),
                                                 0, presses.data(), &found, storage.work.data(),
                                                 storage.work_bytes));
        benchmark::ClobberMemory();
    }
}

void api_sizes(benchmark::internal::Benchmark* bench) {
    for (int side : {19, 20, 1000}) {
        bench->Arg(side);
    }
    bench->Unit(benchmark::kMicrosecond);
}

BENCHMARK(api_fewest)->Apply(api_sizes);
BENCHMARK(api_build_and_fewest)->Apply(api_sizes);

// Answer 0 through the public API on boards of bytes (solve, its system
// built once): the ring route past 600 a side; and as the baseline in the
// same run, light chasing (one_answer) with the same conversions from and to
// bytes, where its size limit lets it run. A board is read and its answer
// written, a byte a cell: 100 MB each at 10,000 x 10,000.
std::vector<std::vector<std::uint8_t>> byte_boards(int columns, int rows) {
    LargeBoards set = large_boards(columns, rows);
    std::vector<std::vector<std::uint8_t>> boards;
    for (int n = 0; n < std::min(set.count, 2); ++n) {
        quorvel::Pattern lights = set.at(static_cast<std::size_t>(n));
        boards.emplace_back(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
        quorvel::cells_from_pattern(&lights, boards.back().data());
    }
    return boards;
}

void api_solve(benchmark::State& state) {
    auto columns = static_cast<int>(state.range(0));
    auto rows = static_cast<int>(state.range(1));
    ApiStorage storage;
    storage.system_bytes = quorvel::system_bytes(&quorvel::PLAIN_RULE, columns, rows);
    storage.system_storage.assign(storage.system_bytes / sizeof(std::max_align_t) + 1, {});
    quorvel::build_system(&quorvel::PLAIN_RULE, columns, rows, storage.system_storage.data(),
                          storage.system_bytes, &storage.system);
    std::size_t work_bytes = quorvel::work_bytes(storage.system, quorvel::Task::solve);
    std::vector<std::max_align_t> work(work_bytes / sizeof(std::max_align_t) + 1);
    std::vector<std::vector<std::uint8_t>> boards = byte_boards(columns, rows);
    std::vector<std::uint8_t> presses(boards[0].size());
    quorvel::Presses found{};
    std::size_t i = 0;
    while (state.KeepRunning()) {
        benchmark::DoNotOptimize(quorvel::solve(storage.system, boards[i++ % boards.size()].data(),
                                                presses.data(), &found, work.data(), work_bytes));
        benchmark::ClobberMemory();
    }
    state.counters["system_bytes"] = static_cast<double>(storage.system_bytes);
    state.counters["work_bytes"] = static_cast<double>(work_bytes);
}

void api_baseline_solve(benchmark::State& state) {
    auto columns = static_cast<int>(state.range(0));
    auto rows = static_cast<int>(state.range(1));
    std::vector<std::uint64_t> tables(quorvel::press_system_bytes(columns, rows) / 8);
    quorvel::PressSystem system{};
    quorvel::build_press_system(columns, rows, tables.data(), &system);
    std::vector<std::uint64_t> a(quorvel::pattern_bytes(columns, rows) / 8);
    std::vector<std::uint64_t> b(a.size());
    quorvel::Pattern lights{};
    quorvel::Pattern answer{};
    quorvel::make_pattern(columns, rows, a.data(), &lights);
    quorvel::make_pattern(columns, rows, b.data(), &answer);
    std::vector<std::vector<std::uint8_t>> boards = byte_boards(columns, rows);
    std::vector<std::uint8_t> presses(boards[0].size());
    std::size_t i = 0;
    while (state.KeepRunning()) {
        quorvel::pattern_from_cells(boards[i++ % boards.size()].data(), &lights);
        benchmark::DoNotOptimize(quorvel::one_answer(&system, &lights, &answer));
        quorvel::cells_from_pattern(&answer, presses.data());
        benchmark::ClobberMemory();
    }
}

// The same boards packed a bit a cell (packed.h), through solve_packed:
// beside api_solve in one run, the cost of the byte a cell at the API.
void api_solve_packed(benchmark::State& state) {
    auto columns = static_cast<int>(state.range(0));
    auto rows = static_cast<int>(state.range(1));
    ApiStorage storage;
    storage.system_bytes = quorvel::system_bytes(&quorvel::PLAIN_RULE, columns, rows);
    storage.system_storage.assign(storage.system_bytes / sizeof(std::max_align_t) + 1, {});
    quorvel::build_system(&quorvel::PLAIN_RULE, columns, rows, storage.system_storage.data(),
                          storage.system_bytes, &storage.system);
    std::size_t work_bytes = quorvel::packed_work_bytes(storage.system, quorvel::Task::solve);
    std::vector<std::max_align_t> work(work_bytes / sizeof(std::max_align_t) + 1);
    std::vector<std::vector<std::uint64_t>> boards;
    for (const auto& bytes : byte_boards(columns, rows)) {
        boards.emplace_back(quorvel::packed_words(storage.system));
        quorvel::pack_board(storage.system, bytes.data(), boards.back().data());
    }
    std::vector<std::uint64_t> presses(boards[0].size());
    quorvel::Presses found{};
    std::size_t i = 0;
    while (state.KeepRunning()) {
        benchmark::DoNotOptimize(
            quorvel::solve_packed(storage.system, boards[i++ % boards.size()].data(),
                                  presses.data(), &found, work.data(), work_bytes));
        benchmark::ClobberMemory();
    }
    state.counters["work_bytes"] = static_cast<double>(work_bytes);
}

// 256 x 256 has the cells of the longest lines, 65,536 x 1 and 1 x 65,536.
BENCHMARK(api_solve)
    ->Args({256, 256})
    ->Args({65536, 1})
    ->Args({1, 65536})
    ->Args({1000, 1000})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(api_baseline_solve)
    ->Args({256, 256})
    ->Args({4096, 1})
    ->Args({1, 4096})
    ->Args({1000, 1000})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(api_solve)
    ->Args({19, 19})
    ->Args({64, 64})
    ->Args({100, 100})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(api_solve_packed)
    ->Args({19, 19})
    ->Args({64, 64})
    ->Args({100, 100})
    ->Args({256, 256})
    ->Args({1000, 1000})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(api_solve_packed)
    ->Name("large/api_solve_packed")
    ->Args({4096, 4096})
    ->Args({10000, 10000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(api_solve)
    ->Name("large/api_solve")
    ->Args({4096, 4096})
    ->Args({10000, 10000})
    ->Args({30000, 30000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(api_baseline_solve)
    ->Name("large/api_baseline_solve")
    ->Args({4096, 4096})
    ->Unit(benchmark::kMillisecond);

// ---- The family's fewest presses, proven (solver/questions/family_search.h) -------
// The branch and bound against the walk through every answer that proved
// them before (fewest_family_presses, still in the library), on the same
// boards in one run, both to a proof: the search with no budget to stop it.
struct FamilyCase {
    quorvel::Shape shape;
    bool wrap;
    int colours;
    int side;
};

constexpr FamilyCase FAMILY_CASES[] = {
    {quorvel::SHAPE_CROSS, true, 5, 5},   {quorvel::SHAPE_BLOCK, true, 7, 3},
    {quorvel::SHAPE_SIGMA, false, 9, 7},  {quorvel::SHAPE_CROSS, true, 4, 10},
    {quorvel::SHAPE_SIGMA, false, 2, 20},
};

struct FamilyBench {
    quorvel::FamilySystem system;
    quorvel::FamilySearch search;
    quorvel::FamilyWalk walk;
    quorvel::ColourBoard boards[4];
    quorvel::ColourBoard fewest;
};

std::unique_ptr<FamilyBench> family_bench(const FamilyCase& c) {
    auto bench = std::make_unique<FamilyBench>();
    quorvel::Rule rule{c.shape, c.wrap, c.colours, 0};
    quorvel::build_family_system(&rule, c.side, c.side, &bench->system);
    std::mt19937 random(
        static_cast<unsigned>(c.side * 10 + c.colours));  // NOLINT(cert-msc32-c,cert-msc51-cpp)
    for (quorvel::ColourBoard& board : bench->boards) {
        quorvel::ColourBoard presses;
        quorvel::clear_colour_board(&presses, c.side, c.side);
        for (int cell = 0; cell < c.side * c.side; ++cell) {
            presses.colour[cell] =
                static_cast<std::uint8_t>(random() % static_cast<unsigned>(c.colours));
        }
        board = presses;
        quorvel::fill_goal(&rule, &board);
        quorvel::play_solution(&rule, &board, &presses);
    }
    return bench;
}

void family_fewest_walk(benchmark::State& state) {
    auto bench = family_bench(FAMILY_CASES[state.range(0)]);
    std::size_t i = 0;
    while (state.KeepRunning()) {
        quorvel::FewestPresses found = quorvel::fewest_family_presses(
            &bench->system, &bench->boards[i++ % 4], bench->system.answer_count, &bench->walk,
            &bench->fewest);
        benchmark::DoNotOptimize(found.presses);
    }
}

void family_fewest_search(benchmark::State& state) {
    auto bench = family_bench(FAMILY_CASES[state.range(0)]);
    std::size_t i = 0;
    while (state.KeepRunning()) {
        quorvel::FamilyFewest found =
            quorvel::search_family_fewest(&bench->system, &bench->boards[i++ % 4], UINT64_MAX / 2,
                                          &bench->search, &bench->fewest);
        benchmark::DoNotOptimize(found.presses);
    }
}
BENCHMARK(family_fewest_walk)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(family_fewest_search)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace

// Google Benchmark's main, but the large/ rows (boards of up to 1.5 GB, and
// seconds of set-up each) are left out unless --large is given, or a
// --benchmark_filter of the caller's own says which rows to run.
int main(int argc, char** argv) {
    std::vector<char*> arguments;
    bool chosen = false;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--large") == 0) {
            chosen = true;
            continue;
        }
        chosen = chosen || std::strncmp(argv[i], "--benchmark_filter=", 19) == 0;
        arguments.push_back(argv[i]);
    }
    if (!chosen) {
        static std::string small_only = "--benchmark_filter=-large/";
        arguments.push_back(small_only.data());
    }
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
