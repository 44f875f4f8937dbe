// The search for the fewest presses over an answer and its quiet sets,
// against a walk through every combination (a Gray code, one pattern
// addition a step, sharing no code with it): the count, the smallest m of
// it, the bound; then cut short, and the local search on the boards.
#include "solver/questions/min_weight.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "solver/engines/plain/any_size.h"
#include "solver/engines/plain/pattern.h"
#include "tests/min_weight_oracle.h"

namespace {

using quorvel::MinWeight;
using quorvel::MinWeightLimits;
using quorvel::MinWeightProblem;
using test::every_combination;
using test::presses_of;
using test::Problem;
using test::random_problem;
using test::Truth;

struct Searched {
    MinWeight found;
    std::vector<std::uint64_t> combination;
};

// With work_bytes 0, the storage min_weight_work_bytes asks.
Searched run(const Problem& p, MinWeightLimits limits, std::size_t work_bytes = 0) {
    MinWeightProblem view = p.view();
    if (work_bytes == 0) {
        work_bytes = quorvel::min_weight_work_bytes(&view, &limits);
    }
    std::vector<std::uint64_t> work(work_bytes / 8);
    Searched r{};
    r.combination.assign(static_cast<std::size_t>(p.quiet_count) / 64 + 1, 0);
    r.found =
        quorvel::min_weight(&view, &limits, work.data(), work.size() * 8, r.combination.data());
    return r;
}

constexpr std::uint64_t EVERY = ~std::uint64_t{0};

struct Case {
    int quiet_count;
    int words;
    int thinning;
    int threads;
};

std::string case_name(const testing::TestParamInfo<Case>& param) {
    const Case& c = param.param;
    return std::to_string(c.quiet_count) + "_sets_" + std::to_string(c.words) + "_words_" +
           std::to_string(c.thinning) + "_thinned_" + std::to_string(c.threads) + "_threads";
}

class MinWeightExact : public testing::TestWithParam<Case> {};

TEST_P(MinWeightExact, FindsTheFewestWithTheSmallestCombination) {
    const Case& c = GetParam();
    for (std::uint64_t seed = 0; seed < 4; ++seed) {
        Problem p = random_problem(c.quiet_count, c.words, c.thinning, seed * 1000 + 17);
        Truth truth = every_combination(p);
        Searched r = run(p, MinWeightLimits{c.threads, EVERY, 0, 1});
        std::string where = "seed " + std::to_string(seed);
        ASSERT_EQ(r.found.presses, truth.presses) << where;
        EXPECT_EQ(r.combination[0], truth.m) << where;
        EXPECT_TRUE(r.found.proven) << where;
        EXPECT_EQ(r.found.lower_bound, truth.presses) << where;
        EXPECT_EQ(r.found.examined, std::uint64_t{1} << c.quiet_count) << where;
    }
}

// From no quiet set to 20: a leaf of one vector, lanes past 2^k, several
// leaves and threads, dense and sparse patterns (sparse ones merge many
// cells into one signature, and leave some with counts that cancel).
INSTANTIATE_TEST_SUITE_P(Sizes, MinWeightExact,
                         testing::Values(Case{0, 2, 0, 1}, Case{1, 1, 0, 1}, Case{3, 1, 1, 1},
                                         Case{5, 2, 0, 2}, Case{7, 3, 2, 1}, Case{9, 1, 3, 3},
                                         Case{12, 4, 0, 1}, Case{14, 2, 2, 4}, Case{16, 6, 1, 1},
                                         Case{17, 3, 3, 2}, Case{19, 5, 0, 3}, Case{20, 2, 4, 4}),
                         case_name);

TEST(MinWeight, InLeastStorageGivesTheSameAnswer) {
    Problem p = random_problem(18, 3, 1, 5);
    Truth truth = every_combination(p);
    MinWeightLimits limits{2, EVERY, 0, 1};
    MinWeightProblem view = p.view();
    std::size_t full = quorvel::min_weight_work_bytes(&view, &limits);
    // The cells' 12 bytes a bit, a vector a thread, and the alignment's room.
    std::size_t least = 3 * 64 * 12 + 2 * 64 + 64 + 64;
    for (std::size_t bytes : {full, full / 2, full / 8, least}) {
        Searched r = run(p, limits, bytes);
        EXPECT_EQ(r.found.presses, truth.presses) << bytes;
        EXPECT_EQ(r.combination[0], truth.m) << bytes;
    }
    EXPECT_EQ(run(p, limits, 64).found.presses, -1);
}

// Past 32,767 cells the counters take 4 bytes.
TEST(MinWeight, CountsPastTwoBytes) {
    Problem p = random_problem(10, 700, 0, 3);
    Truth truth = every_combination(p);
    Searched r = run(p, MinWeightLimits{2, EVERY, 0, 1});
    EXPECT_EQ(r.found.presses, truth.presses);
    EXPECT_EQ(r.combination[0], truth.m);
}

// Past 16 MB of cells (23,000 words: a board of about 1,200 x 1,200) the
// cells are not stored but derived again for each leaf.
TEST(MinWeight, LargeBoardsKeepOnlyTheLeaves) {
    for (int thinning : {0, 3}) {
        Problem p = random_problem(12, 23000, thinning, 11);
        Truth truth = every_combination(p);
        MinWeightLimits limits{2, EVERY, 0, 1};
        MinWeightProblem view = p.view();
        EXPECT_LT(quorvel::min_weight_work_bytes(&view, &limits), std::size_t{1} << 20);
        Searched r = run(p, limits);
        EXPECT_EQ(r.found.presses, truth.presses) << thinning;
        EXPECT_EQ(r.combination[0], truth.m) << thinning;
        EXPECT_TRUE(r.found.proven) << thinning;
    }
}

TEST(MinWeight, CutShortClaimsNoProofAndBoundsFromBelow) {
    for (std::uint64_t seed = 0; seed < 6; ++seed) {
        Problem p = random_problem(16, 2, static_cast<int>(seed % 3), seed);
        Truth truth = every_combination(p);
        for (std::uint64_t steps : {0U, 50U, 5000U}) {
            Searched r = run(p, MinWeightLimits{2, (std::uint64_t{1} << 16) - 1, steps, seed});
            std::string where = "seed " + std::to_string(seed) + ", " + std::to_string(steps);
            EXPECT_FALSE(r.found.proven) << where;
            EXPECT_EQ(r.found.examined, 0U) << where;
            EXPECT_EQ(presses_of(p, r.combination), r.found.presses) << where;
            EXPECT_GE(r.found.presses, truth.presses) << where;
            EXPECT_LE(r.found.lower_bound, truth.presses) << where;
        }
    }
    // Past 64 quiet sets only the local search runs.
    Problem wide = random_problem(70, 3, 1, 9);
    Searched r = run(wide, MinWeightLimits{1, EVERY, 2000, 1});
    EXPECT_FALSE(r.found.proven);
    EXPECT_EQ(presses_of(wide, r.combination), r.found.presses);
    EXPECT_LE(r.found.presses, presses_of(wide, std::vector<std::uint64_t>(2, 0)));
}

// A board's answer 0 and its quiet sets, whole.
Problem board_problem(int side, bool all_lit, std::uint64_t seed) {
    std::vector<std::uint64_t> tables(quorvel::press_system_bytes(side, side) / 8);
    quorvel::PressSystem system{};
    EXPECT_TRUE(quorvel::build_press_system(side, side, tables.data(), &system));
    std::size_t words = quorvel::pattern_bytes(side, side) / 8;
    Problem p;
    p.quiet_count = system.nullity;
    p.words = static_cast<int>(words);
    p.answer.resize(words);
    p.quiet.resize(words * static_cast<std::size_t>(system.nullity));
    std::vector<std::uint64_t> lit(words);
    quorvel::Pattern lights{};
    quorvel::Pattern answer{};
    quorvel::make_pattern(side, side, lit.data(), &lights);
    quorvel::make_pattern(side, side, p.answer.data(), &answer);
    std::mt19937_64 random(seed);
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            if (all_lit || (random() & 1U) != 0) {
                quorvel::press_button(&lights, column, row);
            }
        }
    }
    if (all_lit) {
        quorvel::clear_pattern(&lights);
        for (int row = 0; row < side; ++row) {
            for (int column = 0; column < side; ++column) {
                quorvel::toggle_light(&lights, column, row);
            }
        }
    }
    EXPECT_TRUE(quorvel::one_answer(&system, &lights, &answer));
    for (int i = 0; i < system.nullity; ++i) {
        quorvel::Pattern set{};
        quorvel::make_pattern(side, side, p.quiet.data() + static_cast<std::size_t>(i) * words,
                              &set);
        quorvel::quiet_set(&system, i, &set);
    }
    return p;
}

// Within 1 % of the proven fewest, in the steps solve_fewest gives it
// (2^27 word operations), on boards of 20 to 30 quiet sets.
TEST(MinWeight, LocalSearchComesWithinOnePercentOnBoards) {
    struct Board {
        int side;
        bool all_lit;
    };
    // Under an emulator, where a search costs 10 to 50 times more, the
    // boards up to 24 quiet sets.
#ifdef QUORVEX_LIGHT_TESTS
    std::vector<Board> boards{{30, true}, {59, true}, {62, false}};
#else
    std::vector<Board> boards{{30, true}, {59, true},  {62, false},
                              {64, true}, {64, false}, {47, true}};
#endif
    for (Board b : boards) {
        Problem p = board_problem(b.side, b.all_lit, 7);
        MinWeight exact = run(p, MinWeightLimits{4, EVERY, 0, 1}).found;
        auto steps = (std::uint64_t{1} << 27) / (static_cast<std::uint64_t>(p.quiet_count) *
                                                 static_cast<std::uint64_t>(p.words));
        Searched local = run(p, MinWeightLimits{1, 0, steps, 1});
        std::string where = std::to_string(b.side) + (b.all_lit ? " all lit" : " random");
        ASSERT_TRUE(exact.proven) << where;
        EXPECT_EQ(presses_of(p, local.combination), local.found.presses) << where;
        EXPECT_LE(local.found.presses * 100, exact.presses * 101) << where;
        EXPECT_LE(local.found.lower_bound, exact.presses) << where;
    }
}

// The square's 7 symmetries but none, as maps of bit positions (position p
// of the image holds the pattern's bit at map[p]), written here apart from
// the table tool's.
std::vector<std::vector<std::int32_t>> square_maps(int side) {
    int stride = quorvel::row_words(side) * 64;
    std::vector<std::vector<std::int32_t>> maps;
    for (int g = 1; g < 8; ++g) {
        std::vector<std::int32_t> map(static_cast<std::size_t>(stride * side));
        for (int p = 0; p < stride * side; ++p) {
            int row = p / stride;
            int column = p % stride;
            int image = p;
            if (column < side) {
                int c = (g & 1) != 0 ? side - 1 - column : column;
                int r = (g & 2) != 0 ? side - 1 - row : row;
                image = (g & 4) != 0 ? c * stride + r : r * stride + c;
            }
            map[static_cast<std::size_t>(p)] = image;
        }
        maps.push_back(map);
    }
    return maps;
}

// With the symmetries, the same fewest in fewer leaves on the all-lit
// boards; on a random board, which none keeps, every leaf; and a map that
// is no symmetry (a shift by one cell) is found out and left out.
TEST(MinWeight, SymmetriesCutLeavesAndNeverTheFewest) {
    // Up to 20 quiet sets 2 leaves only, too few to cut; 2^10 at 28 and
    // 2^12 at 30.
    enum Leaves { FEW, MANY, NONE_KEPT };
    struct Board {
        int side;
        bool all_lit;
        Leaves leaves;
    };
    std::vector<Board> boards{{16, true, FEW}, {19, true, FEW},        {23, true, FEW},
                              {32, true, FEW}, {19, false, NONE_KEPT}, {30, false, NONE_KEPT}};
#ifndef QUORVEX_LIGHT_TESTS  // as above
    boards.push_back({47, true, MANY});
    boards.push_back({64, true, MANY});
#endif
    for (Board b : boards) {
        Problem p = board_problem(b.side, b.all_lit, 3);
        std::vector<std::vector<std::int32_t>> maps = square_maps(b.side);
        std::vector<std::int32_t> shifted(maps[0].size());
        for (std::size_t i = 0; i < shifted.size(); ++i) {
            shifted[i] = static_cast<std::int32_t>((i + 1) % shifted.size());
        }
        std::vector<const std::int32_t*> symmetries{shifted.data()};
        for (const std::vector<std::int32_t>& map : maps) {
            symmetries.push_back(map.data());
        }
        Searched plain = run(p, MinWeightLimits{2, EVERY, 0, 1});
        MinWeightProblem view = p.view();
        view.symmetries = symmetries.data();
        view.symmetry_count = 8;
        MinWeightLimits limits{2, EVERY, 0, 1};
        std::vector<std::uint64_t> work(quorvel::min_weight_work_bytes(&view, &limits) / 8);
        std::vector<std::uint64_t> combination(1);
        MinWeight cut =
            quorvel::min_weight(&view, &limits, work.data(), work.size() * 8, combination.data());
        std::string where = std::to_string(b.side) + (b.all_lit ? " all lit" : " random");
        EXPECT_EQ(cut.presses, plain.found.presses) << where;
        EXPECT_TRUE(cut.proven) << where;
        EXPECT_EQ(presses_of(p, combination), cut.presses) << where;
        if (b.leaves == MANY) {
            EXPECT_LE(cut.examined * 3, plain.found.examined) << where;
        } else if (b.leaves == FEW) {
            EXPECT_LE(cut.examined, plain.found.examined) << where;
        } else {
            EXPECT_EQ(cut.examined, plain.found.examined) << where;
            EXPECT_EQ(combination[0], plain.combination[0]) << where;
        }
    }
}

}  // namespace
