// The family's branch and bound (solver/questions/family_search.h) against the
// fewest presses found by going through every element of the answer
// group, answer by answer, on rules and sizes with 2^9 to 2^16 answers; its
// answers played back by the tests' own press rule (toggle_rule.h). Each
// budget, from one step to the default: the bound is never above the true
// fewest, a count said proven is the true fewest, and every answer is one.
#include "solver/questions/family_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "tests/toggle_rule.h"

namespace {

struct Case {
    std::uint32_t shape;
    bool wrap;
    int colours;
    int columns;
    int rows;
};

std::uint32_t bit(int dc, int dr) { return test::window_bit(dc, dr); }

// The shapes from their pictures: the cross, the x, the block, the cross
// without its centre, and one with no symmetry.
std::vector<std::uint32_t> shapes() {
    std::uint32_t plus = bit(-1, 0) | bit(1, 0) | bit(0, -1) | bit(0, 1);
    std::uint32_t diagonals = bit(-1, -1) | bit(1, -1) | bit(-1, 1) | bit(1, 1);
    std::uint32_t lopsided = bit(0, 0) | bit(1, 0) | bit(0, -2) | bit(-1, 1);
    return {bit(0, 0) | plus, bit(0, 0) | diagonals, bit(0, 0) | plus | diagonals, plus, lopsided};
}

// For each shape and wrap, the first two rules and sizes (2 to 9 colours,
// sides 3 to 9) with between 2^9 and 2^16 answers.
std::vector<Case> cases(quorvel::FamilySystem* system) {
    std::vector<Case> all;
    for (std::uint32_t shape : shapes()) {
        for (int wrap = 0; wrap < 2; ++wrap) {
            int found = 0;
            for (int k = 2; k <= 9 && found < 2; ++k) {
                for (int side = 3; side <= 9 && found < 2; ++side) {
                    for (int other = side; other <= side + 1 && found < 2; ++other) {
                        quorvel::Rule rule{shape, wrap == 1, k, 0};
                        if (quorvel::build_family_system(&rule, side, other, system) &&
                            system->answer_count >= (1U << 9) &&
                            system->answer_count <= (1U << 16)) {
                            all.push_back(Case{shape, wrap == 1, k, side, other});
                            ++found;
                        }
                    }
                }
            }
        }
    }
    return all;
}

std::uint64_t next_random(std::uint64_t* state) {
    *state ^= *state << 13;
    *state ^= *state >> 7;
    *state ^= *state << 17;
    return *state;
}

bool plays_to_goal(const Case& c, int goal, const quorvel::ColourBoard& lights,
                   const quorvel::ColourBoard& presses) {
    test::RuleCase rule{c.shape, c.wrap, c.colours, goal};
    auto touched = test::touched_lights(rule, c.columns, c.rows);
    auto cells = static_cast<std::size_t>(c.columns) * static_cast<std::size_t>(c.rows);
    std::vector<std::uint8_t> board(lights.colour, lights.colour + cells);
    std::vector<std::uint8_t> pressed(presses.colour, presses.colour + cells);
    test::press_all(touched, c.colours, pressed, &board);
    return test::all_at(board, goal);
}

// A solvable board of c's size under rule: the goal less random presses,
// which are left in *presses.
quorvel::ColourBoard solvable_board(const quorvel::Rule& rule, const Case& c, std::uint64_t* state,
                                    quorvel::ColourBoard* presses) {
    quorvel::clear_colour_board(presses, c.columns, c.rows);
    for (int cell = 0; cell < c.columns * c.rows; ++cell) {
        presses->colour[cell] =
            static_cast<std::uint8_t>(next_random(state) % static_cast<std::uint64_t>(c.colours));
    }
    quorvel::ColourBoard lights = *presses;
    quorvel::fill_goal(&rule, &lights);
    quorvel::play_solution(&rule, &lights, presses);
    return lights;
}

testing::Message named(const Case& c) {
    return testing::Message() << "shape " << c.shape << " wrap " << c.wrap << " k " << c.colours
                              << " " << c.columns << " x " << c.rows;
}

TEST(FamilySearch, AgreesWithEveryAnswerOfTheGroupAtEveryBudget) {
    auto system = std::make_unique<quorvel::FamilySystem>();
    auto search = std::make_unique<quorvel::FamilySearch>();
    auto walk = std::make_unique<quorvel::FamilyWalk>();
    std::vector<Case> all = cases(system.get());
    ASSERT_GE(all.size(), 12U);
    std::uint64_t state = 0x5DEECE66DU;
    for (const Case& c : all) {
        SCOPED_TRACE(named(c));
        int goal = c.colours - 1;
        quorvel::Rule rule{c.shape, c.wrap, c.colours, goal};
        ASSERT_TRUE(quorvel::build_family_system(&rule, c.columns, c.rows, system.get()));
        for (int trial = 0; trial < 2; ++trial) {
            quorvel::ColourBoard presses;
            quorvel::ColourBoard lights = solvable_board(rule, c, &state, &presses);
            // The oracle: every element of the group, one by one.
            int fewest = -1;
            quorvel::ColourBoard best;
            std::uint64_t walked = 0;
            for (bool more = quorvel::first_family_answer(system.get(), &lights, walk.get()); more;
                 more = quorvel::next_family_answer(walk.get())) {
                ++walked;
                if (fewest < 0 || walk->presses < fewest) {
                    fewest = walk->presses;
                    best = walk->answer;
                }
            }
            ASSERT_EQ(walked, system->answer_count);
            ASSERT_TRUE(plays_to_goal(c, goal, lights, best));
            for (std::uint64_t budget :
                 {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{300}, std::uint64_t{30000}}) {
                SCOPED_TRACE(testing::Message() << "budget " << budget);
                quorvel::ColourBoard found;
                quorvel::FamilyFewest result = quorvel::search_family_fewest(
                    system.get(), &lights, budget, search.get(), &found);
                EXPECT_LE(result.lower_bound, fewest);
                EXPECT_GE(result.presses, fewest);
                EXPECT_EQ(quorvel::count_presses(&found), result.presses);
                EXPECT_TRUE(plays_to_goal(c, goal, lights, found));
                if (result.proven) {
                    EXPECT_EQ(result.presses, fewest);
                    EXPECT_EQ(result.lower_bound, fewest);
                }
                if (budget == 0) {
                    EXPECT_TRUE(result.proven);  // at most 2^16 answers: well within the default
                }
            }
        }
    }
}

// The root split over threads: at the default budget the true fewest,
// proven, at every thread count; cut short, the same answer on every run.
TEST(FamilySearch, SplitOverThreadsItAgreesWithEveryAnswerOfTheGroup) {
    auto system = std::make_unique<quorvel::FamilySystem>();
    auto walk = std::make_unique<quorvel::FamilyWalk>();
    auto searches = std::make_unique<quorvel::FamilySearch[]>(4);
    std::vector<Case> all = cases(system.get());
    std::uint64_t state = 0x2545F491U;
    for (std::size_t i = 0; i < all.size(); i += 3) {
        const Case& c = all[i];
        SCOPED_TRACE(named(c));
        int goal = c.colours - 1;
        quorvel::Rule rule{c.shape, c.wrap, c.colours, goal};
        ASSERT_TRUE(quorvel::build_family_system(&rule, c.columns, c.rows, system.get()));
        quorvel::ColourBoard presses;
        quorvel::ColourBoard lights = solvable_board(rule, c, &state, &presses);
        int fewest = -1;
        for (bool more = quorvel::first_family_answer(system.get(), &lights, walk.get()); more;
             more = quorvel::next_family_answer(walk.get())) {
            fewest = fewest < 0 || walk->presses < fewest ? walk->presses : fewest;
        }
        for (int threads = 2; threads <= 4; ++threads) {
            SCOPED_TRACE(testing::Message() << threads << " threads");
            quorvel::ColourBoard found;
            quorvel::FamilyFewest result = quorvel::search_family_fewest_threads(
                system.get(), &lights, 0, threads, searches.get(), &found);
            EXPECT_TRUE(result.proven);
            EXPECT_EQ(result.presses, fewest);
            EXPECT_EQ(quorvel::count_presses(&found), fewest);
            EXPECT_TRUE(plays_to_goal(c, goal, lights, found));
            quorvel::ColourBoard again;
            quorvel::FamilyFewest first = quorvel::search_family_fewest_threads(
                system.get(), &lights, 2000, threads, searches.get(), &found);
            quorvel::FamilyFewest second = quorvel::search_family_fewest_threads(
                system.get(), &lights, 2000, threads, searches.get(), &again);
            EXPECT_EQ(first.presses, second.presses);
            EXPECT_EQ(first.lower_bound, second.lower_bound);
            EXPECT_LE(first.lower_bound, fewest);
            EXPECT_GE(first.presses, fewest);
            EXPECT_TRUE(std::equal(found.colour,
                                   found.colour + static_cast<std::ptrdiff_t>(c.columns) * c.rows,
                                   again.colour));
            EXPECT_TRUE(plays_to_goal(c, goal, lights, found));
        }
    }
}

// The local search alone, at the default budget's share, within 1 % of the
// fewest found by going through every answer, on rules and sizes of 2 to 6
// million answers where its descents alone stopped up to a third above
// (the torus cross at 5 colours). Not every size reaches it: the 12 x 12
// torus cross at 3 colours, too dear to walk here, stays about 7 % above.
TEST(FamilySearch, TheLocalSearchAloneComesWithinOnePercent) {
    auto system = std::make_unique<quorvel::FamilySystem>();
    auto search = std::make_unique<quorvel::FamilySearch>();
    auto walk = std::make_unique<quorvel::FamilyWalk>();
    std::uint32_t plus = bit(-1, 0) | bit(1, 0) | bit(0, -1) | bit(0, 1);
    std::uint32_t block = plus | bit(0, 0) | bit(-1, -1) | bit(1, -1) | bit(-1, 1) | bit(1, 1);
    const Case table[] = {
        {bit(0, 0) | plus, true, 5, 5, 5},
        {bit(0, 0) | plus, true, 7, 5, 5},
        {block, true, 7, 3, 3},
    };
    for (const Case& c : table) {
        // The census's boards of the size (bench/family_census.cpp).
        std::uint64_t state = 0x2545F4914F6CDD1DU ^ (static_cast<std::uint64_t>(c.columns) << 32) ^
                              static_cast<std::uint64_t>(c.colours);
        SCOPED_TRACE(named(c));
        int goal = c.colours - 1;
        quorvel::Rule rule{c.shape, c.wrap, c.colours, goal};
        ASSERT_TRUE(quorvel::build_family_system(&rule, c.columns, c.rows, system.get()));
        for (int trial = 0; trial < 3; ++trial) {
            quorvel::ColourBoard presses;
            quorvel::ColourBoard lights = solvable_board(rule, c, &state, &presses);
            int fewest = -1;
            for (bool more = quorvel::first_family_answer(system.get(), &lights, walk.get()); more;
                 more = quorvel::next_family_answer(walk.get())) {
                fewest = fewest < 0 || walk->presses < fewest ? walk->presses : fewest;
            }
            quorvel::ColourBoard found;
            int local =
                quorvel::local_family_fewest(system.get(), &lights, 0, search.get(), &found);
            EXPECT_TRUE(plays_to_goal(c, goal, lights, found));
            EXPECT_EQ(quorvel::count_presses(&found), local);
            EXPECT_GE(local, fewest);
            EXPECT_LE(local * 100, fewest * 101);
        }
    }
}

// Two cells two apart on a 20-wide torus at 6 colours: 80 generators, past
// the exact search's 64. The local search still answers, valid, with a
// bound no higher than an answer known.
TEST(FamilySearch, PastItsGeneratorsTheLocalSearchAnswers) {
    auto system = std::make_unique<quorvel::FamilySystem>();
    auto search = std::make_unique<quorvel::FamilySearch>();
    Case c{bit(0, 0) | bit(2, 0), true, 6, 20, 20};
    quorvel::Rule rule{c.shape, c.wrap, c.colours, 5};
    ASSERT_TRUE(quorvel::build_family_system(&rule, c.columns, c.rows, system.get()));
    ASSERT_GT(system->generator_count, quorvel::SEARCH_GENERATORS);
    std::uint64_t state = 99;
    quorvel::ColourBoard presses;
    quorvel::clear_colour_board(&presses, c.columns, c.rows);
    for (int cell = 0; cell < c.columns * c.rows; ++cell) {
        presses.colour[cell] = static_cast<std::uint8_t>(next_random(&state) % 6);
    }
    quorvel::ColourBoard lights = presses;
    quorvel::fill_goal(&rule, &lights);
    quorvel::play_solution(&rule, &lights, &presses);
    quorvel::ColourBoard found;
    quorvel::FamilyFewest result =
        quorvel::search_family_fewest(system.get(), &lights, 0, search.get(), &found);
    EXPECT_TRUE(plays_to_goal(c, 5, lights, found));
    EXPECT_EQ(quorvel::count_presses(&found), result.presses);
    EXPECT_LE(result.presses, quorvel::count_presses(&presses));
    EXPECT_LE(result.lower_bound, result.presses);
    EXPECT_FALSE(result.proven);
}

}  // namespace
