// The chase engine (solver/engines/chase/chase.h) held to the family's Smith form of the
// whole press matrix (solver/engines/family/family.h) up to 20 x 20, to the tests' own
// press rule (toggle_rule.h) on boards of any size, and to the polynomial
// count of the quiet sets of the plain rule and of the torus
// (gf2_polynomial.h); and every bad argument refused.
#include "solver/engines/chase/chase.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "solver/engines/family/family.h"
#include "solver/engines/plain/any_size.h"
#include "tests/gf2_polynomial.h"
#include "tests/toggle_rule.h"

namespace {

using test::window_bit;

// Storage aligned as build wants it, and the system built over it.
struct Built {
    // The system returned by build lives inside this buffer, so the buffer must neither be resized
    // nor reassigned while system is in use. A copy of a Built would still point into the storage
    // of the first one.
    std::vector<std::max_align_t> storage;
    // Scratch space for solve and generator. Its size can be asked only of a finished system, so
    // it is filled last.
    std::vector<std::max_align_t> work;
    const quorvel::chase::System* system = nullptr;
};

// Rounds up to whole aligned elements, so the storage is never shorter than asked. With elements
// of 16 bytes, 33 bytes give (33 + 15) / 16 = 3 elements, and 0 bytes give none.
std::size_t words_for(std::size_t bytes) {
    return (bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
}

quorvel::Rule rule_of(const test::RuleCase& c) {
    return quorvel::Rule{c.shape, c.wrap, c.colours, c.goal};
}

// Sizes, builds and then makes the scratch space, in that order, since each step needs the one
// before. A size of 0 means the rule or the board was refused. Returns false on either refusal,
// and then work is left as it was.
bool build(const test::RuleCase& c, int columns, int rows, Built* built) {
    quorvel::Rule rule = rule_of(c);
    std::size_t bytes = quorvel::chase::system_bytes(rule, columns, rows);
    if (bytes == 0) {
        return false;
    }
    built->storage.assign(words_for(bytes), std::max_align_t{});
    // The engine is told the exact byte count, not the rounded one, so a system_bytes that is too
    // small for build shows up as a failure here.
    built->system = quorvel::chase::build(rule, columns, rows, built->storage.data(), bytes);
    if (built->system == nullptr) {
        return false;
    }
    built->work.assign(words_for(quorvel::chase::work_bytes(built->system)), std::max_align_t{});
    return true;
}

// In bytes, as solve and generator take it. Rounding to whole elements can make it a little more
// than work_bytes asked for.
std::size_t work_size(const Built& built) { return built.work.size() * sizeof(std::max_align_t); }

// Not symmetric under any turn or reflection; the second and third leave
// the button's own light out, the third reaches two rows up and across.
const std::uint32_t LOPSIDED[] = {
    window_bit(0, 0) | window_bit(1, 0) | window_bit(0, -2) | window_bit(-1, 1),
    window_bit(-1, 0) | window_bit(2, 1) | window_bit(0, 2),
    window_bit(2, -2) | window_bit(-2, -1) | window_bit(1, 0) | window_bit(0, 1),
};

// The order matters to the sampled test below, which pairs shapes with sizes and goals by a
// running counter: moving an entry changes which combinations are run.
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
    // The engine writes to its scratch space even when the caller holds the Built as const. The
    // elements of the vector are not const objects themselves, so the cast is allowed.
    auto* work = const_cast<std::max_align_t*>(built.work.data());
    int count = quorvel::chase::generator_count(built.system);
    for (int j = 0; j < count; ++j) {
        int order = quorvel::chase::generator_order(built.system, j);
        // 0xEE is 238, far above any colour here, so a button the engine forgets to write fails
        // the range check below instead of passing as a 0.
        std::vector<std::uint8_t> quiet(touched.size(), 0xEE);
        ASSERT_TRUE(
            quorvel::chase::generator(built.system, j, quiet.data(), work, work_size(built)));
        std::vector<std::uint8_t> lights(touched.size(), 0);
        test::press_all(touched, c.colours, quiet, &lights);
        ASSERT_TRUE(test::all_at(lights, 0)) << "generator " << j << " is not quiet";
        // Finds the smallest prime factor p of the order. This relies on an order of at least 2,
        // where the search ends at the order itself at the latest. When the order is a power of p,
        // every smaller order divides order / p, so one test at order / p rules them all out.
        int p = 2;
        while (order % p != 0) {
            ++p;
        }
        // The order is exact when order * g is 0 mod k for every button but order / p * g is not
        // for at least one. With k = 9 and order 9, p is 3: a press count g = 1 gives 9 % 9 = 0
        // and 3 % 9 = 3, so below becomes true. If all g were 0, 3 or 6, below would stay false
        // and the true order would be 3 or less.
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
    // Filled with a value that is no colour, so that both outcomes can be checked: an answer must
    // be in range, and a board without one must still have every press written.
    std::vector<std::uint8_t> presses(lights.size(), 0xEE);
    bool solved =
        quorvel::chase::solve(built.system, lights.data(), presses.data(), work, work_size(built));
    // An unsolvable board is not a refused call: the engine must clear all presses to 0. Bad
    // arguments, tested in ChaseArguments, must leave them untouched.
    if (!solved) {
        EXPECT_TRUE(test::all_at(presses, 0));
        return false;
    }
    // A copy, so that the caller's board stays as it was. The checks from here on are EXPECT
    // because the ASSERT macros cannot be used in a function that returns a value.
    std::vector<std::uint8_t> played = lights;
    for (std::uint8_t x : presses) {
        EXPECT_LT(x, c.colours);
    }
    test::press_all(touched, c.colours, presses, &played);
    EXPECT_TRUE(test::all_at(played, c.goal)) << "the answer does not play to the goal";
    return true;
}

// A board that surely has an answer: it starts at the goal and gets random presses. Pressing a
// button k - x more times undoes x presses, so with k = 3 a button pressed once is undone by two
// more.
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

// Each light is drawn on its own, so the board may or may not have an answer. A caller needs
// another source to know which.
std::vector<std::uint8_t> random_board(const test::RuleCase& c, std::size_t cells,
                                       std::mt19937* random) {
    std::vector<std::uint8_t> lights(cells);
    for (std::uint8_t& x : lights) {
        x = static_cast<std::uint8_t>((*random)() % static_cast<unsigned>(c.colours));
    }
    return lights;
}

// One rule and size against the family's engine.
void against_family(const test::RuleCase& c, int columns, int rows, quorvel::FamilySystem* family,
                    quorvel::FamilyWalk* walk, std::mt19937* random) {
    SCOPED_TRACE(testing::Message()
                 << "shape " << c.shape << " wrap " << c.wrap << " k " << c.colours << " goal "
                 << c.goal << " " << columns << " x " << rows);
    quorvel::Rule rule = rule_of(c);
    ASSERT_TRUE(quorvel::build_family_system(&rule, columns, rows, family));
    Built built;
    ASSERT_TRUE(build(c, columns, rows, &built));
    // The number of answers of a solvable board is the product of the generators' orders, held at
    // UINT64_MAX instead of wrapping. With orders of 2, 63 generators give 2^63; the 64th finds
    // 2^63 > UINT64_MAX / 2 and sets the cap. Once there, the product stays there, as UINT64_MAX
    // is above UINT64_MAX / order for any order of 2 or more.
    std::uint64_t answers = 1;
    for (int j = 0; j < quorvel::chase::generator_count(built.system); ++j) {
        auto order = static_cast<std::uint64_t>(quorvel::chase::generator_order(built.system, j));
        answers =
            answers > UINT64_MAX / order ? UINT64_MAX : answers * order;  // as the family says it
    }
    ASSERT_EQ(answers, family->answer_count);
    auto touched = test::touched_lights(c, columns, rows);
    check_generators(built, c, touched);
    // Even trials take random boards, which may be unsolvable, and odd ones take pressed boards,
    // which are solvable. Random boards alone could miss the solvable side where few boards have
    // an answer.
    for (int trial = 0; trial < 4; ++trial) {
        std::vector<std::uint8_t> lights = trial % 2 == 0 ? random_board(c, touched.size(), random)
                                                          : pressed_board(c, touched, random);
        quorvel::ColourBoard board{};
        // Clearing sets the board up for this size before the colours are copied in, in the same
        // cell order the chase engine reads.
        quorvel::clear_colour_board(&board, columns, rows);
        std::copy(lights.begin(), lights.end(), board.colour);
        bool family_solves = quorvel::first_family_answer(family, &board, walk);
        // Only whether an answer exists is compared. The two engines may give different answers to
        // one board, since any quiet set can be added, so the chase answer is judged by playing
        // it.
        ASSERT_EQ(solve_and_play(built, c, touched, lights), family_solves) << "trial " << trial;
    }
}

// A goal for each k that is not always 0.
int goal_for(int k, int seed) { return (seed * 5 + 3) % k; }

#ifdef QUORVEX_LIGHT_TESTS
constexpr int SMALL_SIDES = 5;
#else
// Over 7 shapes, 2 wraps and 8 values of k, sides to 8 make 112 * 64 = 7168 systems, where sides
// to 5 make 112 * 25 = 2800.
constexpr int SMALL_SIDES = 8;
#endif

TEST(ChaseAgainstFamily, EveryRuleOnSmallSizes) {
    // Both are made once on the heap and filled again for each rule and size.
    auto family = std::make_unique<quorvel::FamilySystem>();
    auto walk = std::make_unique<quorvel::FamilyWalk>();
    std::mt19937 random(24);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same boards every run
    int seed = 0;
    for (std::uint32_t shape : every_shape()) {
        for (bool wrap : {false, true}) {
            for (int k = 2; k <= 9; ++k) {
                // One goal serves all sizes of a rule. The first shape without wrap meets k = 3 at
                // seed 1, which gives (5 + 3) % 3 = 2.
                test::RuleCase c{shape, wrap, k, goal_for(k, seed++)};
                // Sides start at 1 on purpose. A shape reaches up to two cells either way, so on a
                // wrapped side shorter than 5 several of its cells can land on the same light.
                for (int rows = 1; rows <= SMALL_SIDES; ++rows) {
                    for (int columns = 1; columns <= SMALL_SIDES; ++columns) {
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
                // The goal above uses seed before this step. There are 8 values of k to 7 sizes,
                // so a given k moves on by one size at each new wrap or shape: k = 2 takes sizes
                // 0, 1, 2 and so on. Over the 14 pairs of shape and wrap, each k meets each size
                // twice.
                const int* size = sizes[seed++ % 7];
                against_family(c, size[0], size[1], family.get(), walk.get(), &random);
            }
        }
    }
}

}  // namespace

namespace {

// The number of generators of a dark board's quiet sets (each of order 2
// for k = 2): its nullity.
int nullity(const test::RuleCase& c, int columns, int rows) {
    Built built;
    if (!build(c, columns, rows, &built)) {
        // No count can be -1, so a failed build fails the caller's comparison instead of passing
        // as a nullity of 0.
        return -1;
    }
    return quorvel::chase::generator_count(built.system);
}

#ifdef QUORVEX_LIGHT_TESTS
constexpr int DARK_SIDES = 60;
#else
constexpr int DARK_SIDES = 200;
#endif

TEST(ChaseDarkBoards, PlainAndTorusNullityFromThePolynomialGcd) {
    std::vector<test::Polynomial> p = test::path_polynomials(DARK_SIDES);
    std::vector<int> plain(DARK_SIDES + 1, 0);
    for (int n = 1; n <= DARK_SIDES; ++n) {
        auto at = static_cast<std::size_t>(n);
        // Over GF(2), the nullity of the n x n plain board is the degree of the greatest common
        // divisor of the path polynomial at x and at x + 1. This gives the expected value without
        // building any press matrix.
        plain[at] = test::gcd_degree(p[at], test::shifted_by_one(p[at]));
        ASSERT_EQ(nullity({quorvel::SHAPE_CROSS, false, 2, 0}, n, n), plain[at]) << n << " x " << n;
    }
    // The torus of side n is reckoned from the plain board of side n - 1, so the table must be
    // filled before this loop.
    for (int n = 2; n <= DARK_SIDES; ++n) {
        // The extra 4 comes when n is a multiple of 3. The 3 x 3 torus has 2 * 0 + 4 = 4, as the 2
        // x 2 plain board has nullity 0; the 5 x 5 torus has 2 * 4 + 0 = 8, from the 4 x 4 board's
        // nullity of 4.
        int expected = 2 * plain[static_cast<std::size_t>(n - 1)] + ((n - 1) % 3 == 2 ? 4 : 0);
        EXPECT_EQ(nullity({quorvel::SHAPE_CROSS, true, 2, 0}, n, n), expected)
            << "torus " << n << " x " << n;
    }
}

}  // namespace

namespace {

struct LargeCase {
    test::RuleCase rule;
    int columns;
    int rows;
};

// A few generators at most: each is played on the whole board.
void check_some_generators(const Built& built, const test::RuleCase& c,
                           const std::vector<std::vector<int>>& touched) {
    auto* work = const_cast<std::max_align_t*>(built.work.data());
    int count = quorvel::chase::generator_count(built.system);
    // First, middle and last. With no generators the list is 0, 0, -1 and all three are skipped;
    // with one, generator 0 is simply checked three times.
    for (int j : {0, count / 2, count - 1}) {
        if (j < 0 || j >= count) {
            continue;
        }
        std::vector<std::uint8_t> quiet(touched.size(), 0);
        ASSERT_TRUE(
            quorvel::chase::generator(built.system, j, quiet.data(), work, work_size(built)));
        std::vector<std::uint8_t> lights(touched.size(), 0);
        test::press_all(touched, c.colours, quiet, &lights);
        EXPECT_TRUE(test::all_at(lights, 0)) << "generator " << j << " is not quiet";
        // Pressing nothing is quiet too, so without this check an all-zero generator would pass.
        EXPECT_FALSE(test::all_at(quiet, 0)) << "generator " << j << " is empty";
    }
}

// Needs no second engine: every board is made by presses from the goal, so solve must find an
// answer, whatever the size, and playing it proves it right.
void pressed_boards_solve(const LargeCase& large, int boards) {
    const test::RuleCase& c = large.rule;
    SCOPED_TRACE(testing::Message() << "shape " << c.shape << " wrap " << c.wrap << " k "
                                    << c.colours << " " << large.columns << " x " << large.rows);
    Built built;
    ASSERT_TRUE(build(c, large.columns, large.rows, &built));
    auto touched = test::touched_lights(c, large.columns, large.rows);
    // Seeded from the size, so each case gets the same boards on every run, whatever cases come
    // before it: 300 x 300 has seed 2400.
    std::mt19937 random(static_cast<unsigned>(large.columns * 7 + large.rows));
    for (int trial = 0; trial < boards; ++trial) {
        EXPECT_TRUE(solve_and_play(built, c, touched, pressed_board(c, touched, &random)));
    }
    check_some_generators(built, c, touched);
}

TEST(ChaseLargeBoards, PressedBoardsAreSolvedAndGeneratorsQuiet) {
    // Each entry is shape, wrap, k and goal, then columns and rows. Together they take every k
    // from 2 to 9, so primes, prime powers and 6 are all met, and both square and very thin
    // boards. The side of 4096 is the longest the engine accepts.
    const LargeCase cases[] = {
        {{quorvel::SHAPE_CROSS, false, 2, 0}, 300, 300},
        {{quorvel::SHAPE_CROSS, true, 3, 1}, 97, 211},
        {{quorvel::SHAPE_X, false, 2, 1}, 255, 64},
        {{quorvel::SHAPE_X, true, 4, 0}, 120, 120},
        {{quorvel::SHAPE_BLOCK, false, 6, 5}, 41, 300},
        {{quorvel::SHAPE_BLOCK, true, 2, 0}, 150, 151},
        {{quorvel::SHAPE_SIGMA, false, 9, 4}, 200, 199},
        {{quorvel::SHAPE_SIGMA, true, 8, 3}, 66, 88},
        {{LOPSIDED[0], false, 5, 2}, 123, 45},
        {{LOPSIDED[1], true, 7, 6}, 60, 131},
        {{LOPSIDED[2], false, 2, 0}, 256, 256},
        {{LOPSIDED[2], true, 6, 1}, 33, 300},
        {{quorvel::SHAPE_CROSS, false, 2, 0}, 1, 300},
        {{quorvel::SHAPE_BLOCK, true, 9, 0}, 300, 2},
        {{quorvel::SHAPE_BLOCK, true, 5, 1}, 1200, 3},
        {{LOPSIDED[2], false, 2, 0}, 2, 4096},
        // The checkerboard's halves apart: a torus of even sides, and a
        // board of odd width whose rows start on the other half.
        {{quorvel::SHAPE_X, true, 2, 1}, 130, 96},
        {{quorvel::SHAPE_X, false, 3, 2}, 77, 50},
        // The rectangle's three-source chase over the local form.
        {{quorvel::SHAPE_BLOCK, true, 9, 4}, 70, 90},
    };
    for (const LargeCase& large : cases) {
        pressed_boards_solve(large, 2);
    }
}

}  // namespace

namespace {

TEST(ChasePlainRule, NullityAsTheAnySizeSolverHasIt) {
    std::vector<std::uint64_t> tables;
    for (int columns : {1, 2, 4, 5, 11, 17, 23, 30, 64, 95}) {
        for (int rows : {1, 3, 4, 9, 16, 29, 41, 64}) {
            // The division drops a remainder, and the added word makes up for it: 20 bytes give 20
            // / 8 + 1 = 3 words, or 24 bytes.
            tables.assign(quorvel::press_system_bytes(columns, rows) / 8 + 1, 0);
            quorvel::PressSystem plain{};
            ASSERT_TRUE(quorvel::build_press_system(columns, rows, tables.data(), &plain));
            EXPECT_EQ(nullity({quorvel::SHAPE_CROSS, false, 2, 0}, columns, rows), plain.nullity)
                << columns << " x " << rows;
        }
    }
}

TEST(ChaseArguments, EveryBadArgumentIsRefused) {
    using quorvel::chase::system_bytes;
    // With k = 6 the colours are 0 to 5, and the goal is 1; the boards below are chosen to fit
    // both.
    const quorvel::Rule good{quorvel::SHAPE_BLOCK, true, 6, 1};
    // In turn: no cells at all, a shape value just past the window, k below 2, k above 9, a goal
    // below 0, and a goal equal to k.
    const quorvel::Rule bad_rules[] = {
        {0, false, 2, 0},
        {quorvel::SHAPE_WINDOW + 1, false, 2, 0},
        {quorvel::SHAPE_CROSS, false, 1, 0},
        {quorvel::SHAPE_CROSS, false, 10, 0},
        {quorvel::SHAPE_CROSS, false, 3, -1},
        {quorvel::SHAPE_CROSS, false, 3, 3},
    };
    for (const quorvel::Rule& rule : bad_rules) {
        EXPECT_EQ(system_bytes(rule, 5, 5), 0U);
        EXPECT_EQ(quorvel::chase::free_buttons(rule, 5, 5), -1);
    }
    // 4097 is the first side that is too long; the two checks after the loop show that 4096 is
    // still accepted either way round.
    for (int side : {0, -1, 4097, INT_MIN, INT_MAX}) {
        EXPECT_EQ(system_bytes(good, side, 5), 0U) << side;
        EXPECT_EQ(system_bytes(good, 5, side), 0U) << side;
    }
    EXPECT_GT(system_bytes(good, 4096, 1), 0U);
    EXPECT_GT(system_bytes(good, 1, 4096), 0U);

    std::size_t bytes = system_bytes(good, 7, 5);
    // The spare element keeps raw + 4 with its full byte count inside the storage, so the shifted
    // call differs from a good one in alignment alone.
    std::vector<std::max_align_t> storage(words_for(bytes) + 1);
    auto* raw = reinterpret_cast<unsigned char*>(storage.data());
    EXPECT_EQ(quorvel::chase::build(good, 7, 5, nullptr, bytes), nullptr);
    EXPECT_EQ(quorvel::chase::build(good, 7, 5, raw, bytes - 1), nullptr);
    EXPECT_EQ(quorvel::chase::build(good, 7, 5, raw + 4, bytes), nullptr);
    EXPECT_EQ(quorvel::chase::build(bad_rules[0], 7, 5, raw, bytes), nullptr);
    EXPECT_EQ(quorvel::chase::build(good, 0, 5, raw, bytes), nullptr);
    // Built after the refused calls, since they share this buffer and the rest of the test uses
    // the system in it.
    const quorvel::chase::System* system = quorvel::chase::build(good, 7, 5, raw, bytes);
    ASSERT_NE(system, nullptr);

    EXPECT_EQ(quorvel::chase::work_bytes(nullptr), 0U);
    EXPECT_EQ(quorvel::chase::free_count(nullptr), -1);
    EXPECT_EQ(quorvel::chase::generator_count(nullptr), -1);
    int count = quorvel::chase::generator_count(system);
    // Valid indices run from 0 to count - 1, so count itself is the nearest bad one. An order of 0
    // marks the refusal, as no generator can have it.
    for (int j : {-1, count, INT_MAX, INT_MIN}) {
        EXPECT_EQ(quorvel::chase::generator_order(system, j), 0) << j;
    }
    EXPECT_EQ(quorvel::chase::generator_order(nullptr, 0), 0);

    std::size_t work_size = quorvel::chase::work_bytes(system);
    std::vector<std::max_align_t> work_storage(words_for(work_size) + 1);
    auto* work = reinterpret_cast<unsigned char*>(work_storage.data());
    std::vector<std::uint8_t> lights(35, 1);
    // One more than the 35 buttons of the 7 x 5 board, so that presses.data() + 1 still has room
    // for a whole answer.
    std::vector<std::uint8_t> presses(36, 0xEE);
    // A refusal must return false and also write nothing to presses. The return value alone would
    // not tell it from an unsolvable board, for which solve sets the presses to 0.
    auto refused = [&](const quorvel::chase::System* s, const std::uint8_t* l, std::uint8_t* p,
                       void* w, std::size_t size) {
        std::vector<std::uint8_t> before(presses.begin(), presses.end());
        bool solved = quorvel::chase::solve(s, l, p, w, size);
        return !solved && presses == before;
    };
    EXPECT_TRUE(refused(nullptr, lights.data(), presses.data(), work, work_size));
    EXPECT_TRUE(refused(system, nullptr, presses.data(), work, work_size));
    EXPECT_TRUE(refused(system, lights.data(), nullptr, work, work_size));
    EXPECT_TRUE(refused(system, lights.data(), presses.data(), nullptr, work_size));
    EXPECT_TRUE(refused(system, lights.data(), presses.data(), work, work_size - 1));
    EXPECT_TRUE(refused(system, lights.data(), presses.data(), work + 4, work_size));
    EXPECT_TRUE(refused(system, presses.data(), presses.data() + 1, work, work_size));
    // 6 is the first value that is no colour for this rule. It goes in the last light, so the
    // engine has to look through the whole board before it writes any press.
    for (std::uint8_t colour : {std::uint8_t{6}, std::uint8_t{200}}) {
        lights[34] = colour;
        EXPECT_TRUE(refused(system, lights.data(), presses.data(), work, work_size)) << int{colour};
    }
    lights[34] = 1;  // the goal board: answer 0 presses nothing
    EXPECT_TRUE(quorvel::chase::solve(system, lights.data(), presses.data(), work, work_size));
    // Any quiet set would also keep the goal board at the goal, so this asks for more than a right
    // answer: it must be the one without presses. The 36th entry is not part of the board and is
    // left out.
    EXPECT_TRUE(test::all_at(std::vector<std::uint8_t>(presses.begin(), presses.begin() + 35), 0));

    std::vector<std::uint8_t> quiet(35, 0xEE);
    // A system may have no generators, and then index 0 is itself out of range and is covered by
    // the loop below.
    if (count > 0) {
        EXPECT_TRUE(quorvel::chase::generator(system, 0, quiet.data(), work, work_size));
    }
    for (int j : {-1, count, INT_MAX}) {
        EXPECT_FALSE(quorvel::chase::generator(system, j, quiet.data(), work, work_size));
    }
    EXPECT_FALSE(quorvel::chase::generator(nullptr, 0, quiet.data(), work, work_size));
    EXPECT_FALSE(quorvel::chase::generator(system, 0, nullptr, work, work_size));
    EXPECT_FALSE(quorvel::chase::generator(system, 0, quiet.data(), work, work_size - 1));
    EXPECT_FALSE(quorvel::chase::generator(system, 0, quiet.data(), work + 4, work_size));
}

TEST(ChaseShapes, ReflectTurnsEachCellThroughTheButton) {
    EXPECT_EQ(quorvel::chase::reflect(quorvel::SHAPE_CROSS), quorvel::SHAPE_CROSS);
    EXPECT_EQ(quorvel::chase::reflect(quorvel::SHAPE_BLOCK), quorvel::SHAPE_BLOCK);
    // Both offsets change sign: (2, -1) becomes (-2, 1) and (0, 1) becomes (0, -1). The two shapes
    // above are their own reflections, so this is the check that sees a cell move.
    EXPECT_EQ(quorvel::chase::reflect(window_bit(2, -1) | window_bit(0, 1)),
              window_bit(-2, 1) | window_bit(0, -1));
    // Reflecting twice gives the shape back, here for one that differs from its reflection.
    EXPECT_EQ(quorvel::chase::reflect(quorvel::chase::reflect(LOPSIDED[2])), LOPSIDED[2]);
}

}  // namespace

// The long run, by hand (doc/FIGURES.md): solver_tests
// --gtest_also_run_disabled_tests --gtest_filter='ChaseLong*'.
namespace {

// Same reckoning as the shorter test, with larger sides. The DISABLED_ prefix makes the test
// runner pass over it unless it is asked for.
TEST(ChaseLong, DISABLED_DarkBoardsTo1000) {
    constexpr int most = 1000;
    std::vector<test::Polynomial> p = test::path_polynomials(most);
    std::vector<int> plain(most + 1, 0);
    for (int n = 1; n <= most; ++n) {
        auto at = static_cast<std::size_t>(n);
        plain[at] = test::gcd_degree(p[at], test::shifted_by_one(p[at]));
        ASSERT_EQ(nullity({quorvel::SHAPE_CROSS, false, 2, 0}, n, n), plain[at]) << n << " x " << n;
    }
    for (int n = 2; n <= most; ++n) {
        // At n = 999 the remainder 998 % 3 is 2 and 4 is added; at n = 1000 it is 0 and the value
        // is just twice that of the 999 x 999 plain board.
        int expected = 2 * plain[static_cast<std::size_t>(n - 1)] + ((n - 1) % 3 == 2 ? 4 : 0);
        EXPECT_EQ(nullity({quorvel::SHAPE_CROSS, true, 2, 0}, n, n), expected)
            << "torus " << n << " x " << n;
    }
}

TEST(ChaseLong, DISABLED_PressedBoardsAt1000) {
    const LargeCase cases[] = {
        {{quorvel::SHAPE_CROSS, false, 2, 0}, 1000, 1000},
        {{quorvel::SHAPE_BLOCK, true, 2, 1}, 1000, 1000},
        {{quorvel::SHAPE_X, false, 3, 2}, 1000, 999},
        {{quorvel::SHAPE_SIGMA, true, 6, 0}, 1000, 1000},
        {{LOPSIDED[1], false, 9, 4}, 700, 1000},
        {{LOPSIDED[2], true, 4, 3}, 1000, 640},
    };
    // One board for each case, as a board here has up to a million buttons and each answer and
    // generator is played in full.
    for (const LargeCase& large : cases) {
        pressed_boards_solve(large, 1);
    }
}

}  // namespace
