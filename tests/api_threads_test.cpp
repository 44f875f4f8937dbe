// The fewest presses on more than one thread (fewest_on): where the search
// ends, the same count as on one thread on every route that splits it, an
// answer that reaches the goal under the tests' own press rule, and every
// bad thread count refused.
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

struct ThreadCase {
    std::string name;
    Rule rule;
    int columns;
    int rows;
    int least_quiet;  // the board must have at least these quiet sets
};

// The goal with a few buttons pressed (under the tests' own press rule),
// so that it has an answer and its lights are not all alike.
Cells board_of(const ThreadCase& c) {
    test::RuleCase rule{c.rule.shape, c.rule.wrap, c.rule.colours, c.rule.goal};
    auto cells = static_cast<std::size_t>(c.columns) * static_cast<std::size_t>(c.rows);
    Cells lights(cells, static_cast<std::uint8_t>(c.rule.goal));
    Cells presses(cells, 0);
    for (std::size_t cell = 0; cell < cells; cell += 3) {
        presses[cell] = static_cast<std::uint8_t>(1 + cell % 2);
    }
    test::press_all(test::touched_lights(rule, c.columns, c.rows), c.rule.colours, presses,
                    &lights);
    return lights;
}

bool reaches_goal(const ThreadCase& c, const Cells& lights, const Cells& presses) {
    test::RuleCase rule{c.rule.shape, c.rule.wrap, c.rule.colours, c.rule.goal};
    Cells after = lights;
    test::press_all(test::touched_lights(rule, c.columns, c.rows), c.rule.colours, presses, &after);
    return test::all_at(after, c.rule.goal);
}

TEST(FewestOnThreads, ProvesTheSameCountOnTwoAndFourThreadsAsOnOne) {
    const Rule plain = quorvel::PLAIN_RULE;
    const ThreadCase cases[] = {
        // 16 quiet sets: the exact transform over the quiet sets.
        {"plain 19 x 19", plain, 19, 19, 16},
        // Wider than 16 rows: the ring's route, its transform.
        {"ring 191 x 11", plain, 191, 11, 11},
        // The family's branch and bound, its root split.
        {"torus cross k=3 6 x 6", Rule{quorvel::SHAPE_CROSS, true, 3, 0}, 6, 6, 1},
        {"sigma k=5 5 x 5", Rule{quorvel::SHAPE_SIGMA, false, 5, 2}, 5, 5, 1},
    };
    for (const ThreadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Puzzle puzzle(c.rule, c.columns, c.rows);
        ASSERT_EQ(puzzle.status(), Status::ok);
        EXPECT_GE(quorvel::quiet_count(puzzle.system()), c.least_quiet);
        Cells lights = board_of(c);
        quorvel::Answer one = puzzle.fewest(lights);
        ASSERT_EQ(one.status, Status::ok);
        ASSERT_TRUE(one.proven);
        for (int threads : {2, 4, 0}) {
            SCOPED_TRACE(threads);
            quorvel::Answer many = puzzle.fewest(lights, 0, threads);
            ASSERT_EQ(many.status, Status::ok);
            EXPECT_TRUE(many.proven);
            EXPECT_EQ(many.count, one.count);
            EXPECT_EQ(many.lower_bound, one.count);
            EXPECT_TRUE(reaches_goal(c, lights, many.presses));
        }
    }
}

TEST(FewestOnThreads, RefusesACountOutsideZeroToTheMost) {
    Puzzle puzzle(quorvel::PLAIN_RULE, 19, 19);
    const quorvel::System* system = puzzle.system();
    Cells lights(std::size_t{19} * 19, 1);
    Cells presses(lights.size());
    std::size_t bytes = quorvel::fewest_work_bytes(system, 4);
    std::vector<std::uint64_t> work(bytes / 8 + 1);
    quorvel::Presses result{};
    for (int threads : {-1, quorvel::MAX_THREADS + 1}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(quorvel::fewest_work_bytes(system, threads), 0U);
        EXPECT_EQ(quorvel::fewest_on(system, lights.data(), 0, threads, presses.data(), &result,
                                     work.data(), bytes),
                  Status::bad_number);
        EXPECT_EQ(puzzle.fewest(lights, 0, threads).status, Status::bad_number);
    }
    // One thread's work is the fewest's; four threads' is more, and less
    // than it is refused.
    std::size_t one = quorvel::fewest_work_bytes(system, 1);
    EXPECT_EQ(one, quorvel::work_bytes(system, quorvel::Task::fewest));
    EXPECT_GT(bytes, one);
    EXPECT_EQ(
        quorvel::fewest_on(system, lights.data(), 0, 4, presses.data(), &result, work.data(), one),
        Status::bad_storage);
    EXPECT_EQ(quorvel::fewest_on(system, lights.data(), 0, 4, presses.data(), &result, work.data(),
                                 bytes),
              Status::ok);
}

}  // namespace
