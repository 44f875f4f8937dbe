// The fewest's budget, the same on every route: a budget of at least
// 2^quiet sets proves, past 32 quiet sets too (where the work of the
// default budget once stood in for the budget's, and the search fell back
// to answer 0 bettered by flips, unproven, with lower bound 0); the work
// the budget needs is what fewest_work_bytes says for it, and less is
// refused, never a silent fallback; and a larger budget never gives more
// presses or a lower bound below a smaller one's.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <quorvel/quorvel.h>
#include "tests/toggle_rule.h"

namespace {

using quorvel::Cells;
using quorvel::Puzzle;
using quorvel::Rule;
using quorvel::Status;

Cells all_lit(int columns, int rows) {
    Cells lit(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 1);
    return lit;
}

bool reaches_goal(const Rule& rule, int columns, int rows, const Cells& lights,
                  const Cells& presses) {
    test::RuleCase own{rule.shape, rule.wrap, rule.colours, rule.goal};
    Cells after = lights;
    test::press_all(test::touched_lights(own, columns, rows), rule.colours, presses, &after);
    return test::all_at(after, rule.goal);
}

// The goal with every third button pressed (under the tests' own rule):
// a board with an answer.
Cells pressed_board(const Rule& rule, int columns, int rows) {
    test::RuleCase own{rule.shape, rule.wrap, rule.colours, rule.goal};
    auto cells = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    Cells lights(cells, static_cast<std::uint8_t>(rule.goal));
    Cells presses(cells, 0);
    for (std::size_t cell = 0; cell < cells; cell += 3) {
        presses[cell] = 1;
    }
    test::press_all(test::touched_lights(own, columns, rows), rule.colours, presses, &lights);
    return lights;
}

struct BudgetCase {
    std::string name;
    Rule rule;
    int columns;
    int rows;
    int quiet;  // the board's quiet sets
    bool lit;   // all lit, or pressed_board
};

// A press of the cell two down and two right of the button, alone: every
// button of the last two rows and columns presses nothing, a quiet set
// each, 2 (columns + rows) - 4 of them, on the family's route.
const Rule DIAGONAL{quorvel::shape_cell(2, 2), false, 2, 0};

// The plain rule's proofs past 32 quiet sets go through 2^32 combinations
// and more: under a sanitizer or an emulator, tens of times slower, the
// family's cases stand for them (the work's size, where the fault lay, is
// checked apart on every build).
#if defined(QUORVEX_LIGHT_TESTS) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool HEAVY_PROOFS = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
constexpr bool HEAVY_PROOFS = false;
#else
constexpr bool HEAVY_PROOFS = true;
#endif
#else
constexpr bool HEAVY_PROOFS = true;
#endif

TEST(FewestBudget, ABudgetOfTwoToTheQuietSetsProvesPastThirtyTwo) {
    const BudgetCase cases[] = {
        // The plain rule, 34 and 35 quiet sets: 2^34 and 2^35
        // combinations, a quarter of them gone through with the
        // rectangle's symmetries.
        {"plain 83 x 71", quorvel::PLAIN_RULE, 83, 71, 34, true},
        {"plain 67 x 59", quorvel::PLAIN_RULE, 67, 59, 35, true},
        // The family's route, 34 to 42 quiet sets.
        {"diagonal 10 x 9", DIAGONAL, 10, 9, 34, false},
        {"diagonal 11 x 11", DIAGONAL, 11, 11, 40, false},
        {"diagonal 12 x 11", DIAGONAL, 12, 11, 42, false},
    };
    for (const BudgetCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.lit && !HEAVY_PROOFS) {
            continue;
        }
        Puzzle puzzle(c.rule, c.columns, c.rows);
        ASSERT_EQ(puzzle.status(), Status::ok);
        ASSERT_EQ(quorvel::quiet_count(puzzle.system()), c.quiet);
        Cells lights =
            c.lit ? all_lit(c.columns, c.rows) : pressed_board(c.rule, c.columns, c.rows);
        std::uint64_t budget = std::uint64_t{1} << c.quiet;
        quorvel::Answer proof = puzzle.fewest(lights, budget, 0);
        ASSERT_EQ(proof.status, Status::ok);
        EXPECT_TRUE(proof.proven);
        EXPECT_EQ(proof.lower_bound, proof.count);
        EXPECT_TRUE(reaches_goal(c.rule, c.columns, c.rows, lights, proof.presses));
        // The default budget's answer is no better, nor its bound higher.
        quorvel::Answer quick = puzzle.fewest(lights);
        ASSERT_EQ(quick.status, Status::ok);
        EXPECT_GE(quick.count, proof.count);
        EXPECT_LE(quick.lower_bound, proof.count);
    }
}

TEST(FewestBudget, TheWorkFollowsTheBudgetAndLessIsRefused) {
    // 61 x 61: 40 quiet sets, past the default budget's proof.
    Puzzle puzzle(quorvel::PLAIN_RULE, 61, 61);
    ASSERT_EQ(quorvel::quiet_count(puzzle.system()), 40);
    const quorvel::System* system = puzzle.system();
    std::uint64_t budget = std::uint64_t{1} << 40;
    std::size_t plain = quorvel::fewest_work_bytes(system, 1);
    EXPECT_EQ(plain, quorvel::fewest_work_bytes(system, 1, 0));
    EXPECT_EQ(plain, quorvel::work_bytes(system, quorvel::Task::fewest));
    std::size_t proof = quorvel::fewest_work_bytes(system, 1, budget);
    EXPECT_GT(proof, plain);
    EXPECT_EQ(quorvel::fewest_work_bytes(system, -1, budget), 0U);
    Cells lights = all_lit(61, 61);
    Cells presses(lights.size());
    std::vector<std::uint64_t> work(proof / 8 + 1);
    quorvel::Presses result{};
    // The default budget's work is too little for the proof's budget: a
    // status, not an answer of another search.
    EXPECT_EQ(
        quorvel::fewest(system, lights.data(), budget, presses.data(), &result, work.data(), plain),
        Status::bad_storage);
    EXPECT_EQ(quorvel::fewest_on(system, lights.data(), budget, 1, presses.data(), &result,
                                 work.data(), plain),
              Status::bad_storage);
}

TEST(FewestBudget, ALargerBudgetIsNeverWorse) {
    // The quiet field is the largest budget's log here: the chase route's
    // budget is answers walked.
    const BudgetCase cases[] = {
        {"plain 61 x 61", quorvel::PLAIN_RULE, 61, 61, 34, true},
        {"plain 83 x 71", quorvel::PLAIN_RULE, 83, 71, 30, true},
        {"torus cross k=3 12 x 12", Rule{quorvel::SHAPE_CROSS, true, 3, 0}, 12, 12, 34, false},
        {"sigma k=5 11 x 11", Rule{quorvel::SHAPE_SIGMA, false, 5, 2}, 11, 11, 34, false},
        {"block k=4 14 x 14", Rule{quorvel::SHAPE_BLOCK, false, 4, 0}, 14, 14, 26, false},
        {"x 32 x 32, the chase route", Rule{quorvel::SHAPE_X, false, 2, 0}, 32, 32, 18, false},
    };
    for (const BudgetCase& c : cases) {
        SCOPED_TRACE(c.name);
        Puzzle puzzle(c.rule, c.columns, c.rows);
        ASSERT_EQ(puzzle.status(), Status::ok);
        Cells lights =
            c.lit ? all_lit(c.columns, c.rows) : pressed_board(c.rule, c.columns, c.rows);
        int count = 0;
        int bound = 0;
        bool first = true;
        for (int log = c.quiet > 24 ? c.quiet - 24 : 0; log <= c.quiet; log += 4) {
            SCOPED_TRACE(log);
            quorvel::Answer found = puzzle.fewest(lights, std::uint64_t{1} << log, 0);
            ASSERT_EQ(found.status, Status::ok);
            EXPECT_TRUE(reaches_goal(c.rule, c.columns, c.rows, lights, found.presses));
            EXPECT_LE(found.lower_bound, found.count);
            if (!first) {
                EXPECT_LE(found.count, count);
                EXPECT_GE(found.lower_bound, bound);
            }
            first = false;
            count = found.count;
            bound = found.lower_bound;
        }
    }
}

// Past 20 x 20 the other rules' answers are bounded below by each cell's
// cheapest count: on the diagonal rule every quiet set is one button that
// presses nothing, so the bound is the fewest and proves it; on the x
// rule, whose quiet sets touch every cell an odd number of times, the
// bound is 0, below the answer.
TEST(FewestBudget, PastTwentyTheOtherRulesBoundTheirAnswer) {
    struct Past {
        std::string name;
        Rule rule;
        int side;
        bool proven;
    };
    const Past cases[] = {
        {"diagonal 30 x 30", DIAGONAL, 30, true},
        {"x 32 x 32", Rule{quorvel::SHAPE_X, false, 2, 0}, 32, false},
    };
    for (const Past& c : cases) {
        SCOPED_TRACE(c.name);
        Puzzle puzzle(c.rule, c.side, c.side);
        ASSERT_EQ(puzzle.status(), Status::ok);
        ASSERT_GT(quorvel::quiet_count(puzzle.system()), 20);
        Cells lights = pressed_board(c.rule, c.side, c.side);
        quorvel::Answer found = puzzle.fewest(lights);
        ASSERT_EQ(found.status, Status::ok);
        EXPECT_TRUE(reaches_goal(c.rule, c.side, c.side, lights, found.presses));
        EXPECT_EQ(found.proven, c.proven);
        EXPECT_EQ(found.lower_bound > 0, c.proven);
        EXPECT_LE(found.lower_bound, found.count);
        // The presses the goal took, every third button once, are no fewer.
        EXPECT_LE(found.lower_bound, static_cast<int>((lights.size() + 2) / 3));
    }
}

}  // namespace
