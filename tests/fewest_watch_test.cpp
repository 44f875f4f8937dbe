// A watch over the fewest (fewest_watched, Puzzle::fewest with a watch):
// told now and then, on the caller's thread, with a best no better than
// the answer and a bound no higher; a watch that goes on changes nothing;
// and one that says stop gets at once an answer that reaches the goal, its
// bound below it, and no proof it has not made, on every route.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <quorvel/quorvel.h>
#include "tests/toggle_rule.h"

namespace {

using quorvel::Cells;
using quorvel::FewestProgress;
using quorvel::Puzzle;
using quorvel::Rule;
using quorvel::Status;

struct WatchCase {
    std::string name;
    Rule rule;
    int columns;
    int rows;
    std::uint64_t budget;
    int threads;
};

bool reaches_goal(const WatchCase& c, const Cells& lights, const Cells& presses) {
    test::RuleCase own{c.rule.shape, c.rule.wrap, c.rule.colours, c.rule.goal};
    Cells after = lights;
    test::press_all(test::touched_lights(own, c.columns, c.rows), c.rule.colours, presses, &after);
    return test::all_at(after, c.rule.goal);
}

// Every light at colour 1.
Cells board_of(const WatchCase& c) {
    Cells lit(static_cast<std::size_t>(c.columns) * static_cast<std::size_t>(c.rows), 1);
    return lit;
}

// Searches long enough to be told: the plain rule's exact search (30
// quiet sets) and local search (40), the family's branch and bound on one
// thread and on three, and the chase route's walk.
const WatchCase CASES[] = {
    {"plain 47 x 47, exact", quorvel::PLAIN_RULE, 47, 47, 0, 2},
    {"plain 61 x 61, local", quorvel::PLAIN_RULE, 61, 61, 0, 2},
    {"block k=4 14 x 14", Rule{quorvel::SHAPE_BLOCK, false, 4, 0}, 14, 14, 1U << 26, 1},
    {"block k=4 14 x 14, 3 threads", Rule{quorvel::SHAPE_BLOCK, false, 4, 0}, 14, 14, 1U << 26, 3},
    {"x k=2 32 x 32", Rule{quorvel::SHAPE_X, false, 2, 0}, 32, 32, 0, 1},
};

TEST(FewestWatch, ToldOnTheCallersThreadAndChangingNothing) {
    for (const WatchCase& c : CASES) {
        SCOPED_TRACE(c.name);
        Puzzle puzzle(c.rule, c.columns, c.rows);
        ASSERT_EQ(puzzle.status(), Status::ok);
        Cells lights = board_of(c);
        quorvel::Answer plain = puzzle.fewest(lights, c.budget, c.threads);
        ASSERT_EQ(plain.status, Status::ok);
        std::vector<FewestProgress> told;
        std::thread::id caller = std::this_thread::get_id();
        bool elsewhere = false;
        quorvel::Answer watched =
            puzzle.fewest(lights, c.budget, c.threads, [&](const FewestProgress& progress) {
                elsewhere = elsewhere || std::this_thread::get_id() != caller;
                told.push_back(progress);
                return true;
            });
        ASSERT_EQ(watched.status, Status::ok);
        EXPECT_EQ(watched.count, plain.count);
        EXPECT_EQ(watched.proven, plain.proven);
        EXPECT_EQ(watched.lower_bound, plain.lower_bound);
        EXPECT_EQ(watched.presses, plain.presses);
        EXPECT_FALSE(elsewhere);
        EXPECT_FALSE(told.empty());
        EXPECT_LE(told.size(), 600U);
        for (const FewestProgress& progress : told) {
            EXPECT_TRUE(progress.presses < 0 || progress.presses >= watched.count);
            EXPECT_LE(progress.lower_bound, watched.count);
            EXPECT_GE(progress.done, 0.0);
            EXPECT_LE(progress.done, 1.0);
        }
    }
}

TEST(FewestWatch, AStopGivesAValidAnswerAndAnHonestBound) {
    for (const WatchCase& c : CASES) {
        SCOPED_TRACE(c.name);
        Puzzle puzzle(c.rule, c.columns, c.rows);
        Cells lights = board_of(c);
        quorvel::Answer plain = puzzle.fewest(lights, c.budget, c.threads);
        int calls = 0;
        quorvel::Answer stopped =
            puzzle.fewest(lights, c.budget, c.threads, [&](const FewestProgress& /*progress*/) {
                ++calls;
                return false;
            });
        ASSERT_EQ(stopped.status, Status::ok);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(reaches_goal(c, lights, stopped.presses));
        EXPECT_GE(stopped.count, plain.proven ? plain.count : plain.lower_bound);
        EXPECT_LE(stopped.lower_bound, stopped.count);
        if (plain.proven) {
            EXPECT_LE(stopped.lower_bound, plain.count);
        }
        EXPECT_TRUE(!stopped.proven || stopped.count == plain.count);
    }
}

TEST(FewestWatch, AWatchWithNoCallIsRefused) {
    Puzzle puzzle(quorvel::PLAIN_RULE, 5, 5);
    Cells lights(25, 1);
    Cells presses(25);
    std::size_t bytes = quorvel::fewest_work_bytes(puzzle.system(), 1);
    std::vector<std::uint64_t> work(bytes / 8 + 1);
    quorvel::FewestWatch none{nullptr, nullptr};
    quorvel::Presses result{};
    EXPECT_EQ(quorvel::fewest_watched(puzzle.system(), lights.data(), 0, 1, &none, presses.data(),
                                      &result, work.data(), bytes),
              Status::null_argument);
    EXPECT_EQ(quorvel::fewest_watched(puzzle.system(), lights.data(), 0, 1, nullptr, presses.data(),
                                      &result, work.data(), bytes),
              Status::ok);
    EXPECT_EQ(result.presses, 15);
}

}  // namespace
