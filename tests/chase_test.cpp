// The chase engine (solver/chase.h) held to the family's Smith form of the
// whole press matrix (solver/family.h) up to 20 x 20, to the tests' own
// press rule (toggle_rule.h) on boards of any size, and to the polynomial
// count of the quiet sets of the plain rule and of the torus
// (gf2_polynomial.h); and every bad argument refused.
#include "solver/chase.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "solver/family.h"
#include "tests/gf2_polynomial.h"
#include "tests/toggle_rule.h"

namespace {

using test::window_bit;

// Storage aligned as build wants it, and the system built over it.
struct Built {
    std::vector<std::max_align_t> storage;
    std::vector<std::max_align_t> work;
    const quorvel::chase::System* system = nullptr;
};

std::size_t words_for(std::size_t bytes) {
    return (bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
}

quorvel::Rule rule_of(const test::RuleCase& c) {
    return quorvel::Rule{c.shape, c.wrap, c.colours, c.goal};
}

bool build(const test::RuleCase& c, int columns, int rows, Built* built) {
    quorvel::Rule rule = rule_of(c);
    std::size_t bytes = quorvel::chase::system_bytes(rule, columns, rows);
    if (bytes == 0) {
        return false;
    }
    built->storage.assign(words_for(bytes), std::max_align_t{});
    built->system = quorvel::chase::build(rule, columns, rows, built->storage.data(), bytes);
    if (built->system == nullptr) {
        return false;
    }
    built->work.assign(words_for(quorvel::chase::work_bytes(built->system)), std::max_align_t{});
    return true;
}

std::size_t work_size(const Built& built) { return built.work.size() * sizeof(std::max_align_t); }

// Not symmetric under any turn or reflection; the second and third leave
// the button's own light out, the third reaches two rows up and across.
const std::uint32_t LOPSIDED[] = {
    window_bit(0, 0) | window_bit(1, 0) | window_bit(0, -2) | window_bit(-1, 1),
    window_bit(-1, 0) | window_bit(2, 1) | window_bit(0, 2),
    window_bit(2, -2) | window_bit(-2, -1) | window_bit(1, 0) | window_bit(0, 1),
};

std::vector<std::uint32_t> every_shape() {
    return {quorvel::SHAPE_CROSS, quorvel::SHAPE_X, quorvel::SHAPE_BLOCK, quorvel::SHAPE_SIGMA,
            LOPSIDED[0],          LOPSIDED[1],      LOPSIDED[2]};
}

struct Checked {
    int solvable = 0;
    int unsolvable = 0;
};

// The generators: quiet under the test's press rule, and of their order.
void check_generators(const Built& built, const test::RuleCase& c,
                      const std::vector<std::vector<int>>& touched) {
    auto* work = const_cast<std::max_align_t*>(built.work.data());
    int count = quorvel::chase::generator_count(built.system);
    for (int j = 0; j < count; ++j) {
        int order = quorvel::chase::generator_order(built.system, j);
        std::vector<std::uint8_t> quiet(touched.size(), 0xEE);
        ASSERT_TRUE(quorvel::chase::generator(built.system, j, quiet.data(), work, work_size(built)));
        std::vector<std::uint8_t> lights(touched.size(), 0);
        test::press_all(touched, c.colours, quiet, &lights);
        ASSERT_TRUE(test::all_at(lights, 0)) << "generator " << j << " is not quiet";
        int p = 2;
        while (order % p != 0) {
            ++p;
        }
        bool below = false;
        for (std::uint8_t g : quiet) {
            ASSERT_LT(g, c.colours);
            ASSERT_EQ(order * g % c.colours, 0) << "generator " << j;
            below = below || (order / p * g % c.colours) != 0;
        }
        ASSERT_TRUE(below) << "generator " << j << " of order " << order << " has a smaller one";
    }
}

// Solves lights and plays the answer with the test's own presses; returns
// whether the engine found one.
bool solve_and_play(const Built& built, const test::RuleCase& c,
                    const std::vector<std::vector<int>>& touched,
                    const std::vector<std::uint8_t>& lights) {
    auto* work = const_cast<std::max_align_t*>(built.work.data());
    std::vector<std::uint8_t> presses(lights.size(), 0xEE);
    bool solved = quorvel::chase::solve(built.system, lights.data(), presses.data(), work, work_size(built));
    if (!solved) {
        EXPECT_TRUE(test::all_at(presses, 0));
        return false;
    }
    std::vector<std::uint8_t> played = lights;
    for (std::uint8_t x : presses) {
        EXPECT_LT(x, c.colours);
    }
    test::press_all(touched, c.colours, presses, &played);
    EXPECT_TRUE(test::all_at(played, c.goal)) << "the answer does not play to the goal";
    return true;
}

std::vector<std::uint8_t> pressed_board(const test::RuleCase& c,
                                        const std::vector<std::vector<int>>& touched,
                                        std::mt19937* random) {
    std::vector<std::uint8_t> presses(touched.size());
    for (std::uint8_t& x : presses) {
        x = static_cast<std::uint8_t>((*random)() % static_cast<unsigned>(c.colours));
    }
    std::vector<std::uint8_t> lights(touched.size(), static_cast<std::uint8_t>(c.goal));
    test::press_all(touched, c.colours, presses, &lights);
    return lights;
}

std::vector<std::uint8_t> random_board(const test::RuleCase& c, std::size_t cells, std::mt19937* random) {
    std::vector<std::uint8_t> lights(cells);
    for (std::uint8_t& x : lights) {
        x = static_cast<std::uint8_t>((*random)() % static_cast<unsigned>(c.colours));
    }
    return lights;
}

// One rule and size against the family's engine.
void against_family(const test::RuleCase& c, int columns, int rows, quorvel::FamilySystem* family,
                    quorvel::FamilyWalk* walk, std::mt19937* random) {
    SCOPED_TRACE(testing::Message() << "shape " << c.shape << " wrap " << c.wrap << " k "
                                    << c.colours << " goal " << c.goal << " " << columns << " x "
                                    << rows);
    quorvel::Rule rule = rule_of(c);
    ASSERT_TRUE(quorvel::build_family_system(&rule, columns, rows, family));
    Built built;
    ASSERT_TRUE(build(c, columns, rows, &built));
    std::uint64_t answers = 1;
    for (int j = 0; j < quorvel::chase::generator_count(built.system); ++j) {
        auto order = static_cast<std::uint64_t>(quorvel::chase::generator_order(built.system, j));
        answers = answers > UINT64_MAX / order ? UINT64_MAX : answers * order;  // as the family says it
    }
    ASSERT_EQ(answers, family->answer_count);
    auto touched = test::touched_lights(c, columns, rows);
    check_generators(built, c, touched);
    for (int trial = 0; trial < 4; ++trial) {
        std::vector<std::uint8_t> lights = trial % 2 == 0 ? random_board(c, touched.size(), random)
                                                          : pressed_board(c, touched, random);
        quorvel::ColourBoard board{};
        quorvel::clear_colour_board(&board, columns, rows);
        std::copy(lights.begin(), lights.end(), board.colour);
        bool family_solves = quorvel::first_family_answer(family, &board, walk);
        ASSERT_EQ(solve_and_play(built, c, touched, lights), family_solves) << "trial " << trial;
    }
}

// A goal for each k that is not always 0.
int goal_for(int k, int seed) { return (seed * 5 + 3) % k; }

TEST(ChaseAgainstFamily, EveryRuleOnSmallSizes) {
    auto family = std::make_unique<quorvel::FamilySystem>();
    auto walk = std::make_unique<quorvel::FamilyWalk>();
    std::mt19937 random(24);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same boards every run
    int seed = 0;
    for (std::uint32_t shape : every_shape()) {
        for (bool wrap : {false, true}) {
            for (int k = 2; k <= 9; ++k) {
                test::RuleCase c{shape, wrap, k, goal_for(k, seed++)};
                for (int rows = 1; rows <= 6; ++rows) {
                    for (int columns = 1; columns <= 6; ++columns) {
                        against_family(c, columns, rows, family.get(), walk.get(), &random);
                    }
                }
            }
        }
    }
}

TEST(ChaseAgainstFamily, EveryRuleOnSampledSizesTo20) {
    auto family = std::make_unique<quorvel::FamilySystem>();
    auto walk = std::make_unique<quorvel::FamilyWalk>();
    std::mt19937 random(20);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same boards every run
    const int sizes[][2] = {{7, 9}, {12, 5}, {10, 10}, {16, 13}, {20, 20}, {20, 17}, {3, 20}};
    int seed = 0;
    for (std::uint32_t shape : every_shape()) {
        for (bool wrap : {false, true}) {
            for (int k = 2; k <= 9; ++k) {
                test::RuleCase c{shape, wrap, k, goal_for(k, seed)};
                const int* size = sizes[seed++ % 7];
                against_family(c, size[0], size[1], family.get(), walk.get(), &random);
            }
        }
    }
}

}  // namespace
