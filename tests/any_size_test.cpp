#include "solver/any_size.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/support.h"

namespace {

using solver::MAX_SIDE;
using solver::Pattern;
using solver::PressSystem;

using test::pattern_from;

bool same(const Pattern& a, const Pattern& b) {
    if (a.columns != b.columns || a.rows != b.rows) {
        return false;
    }
    for (int w = 0; w < solver::PATTERN_WORDS; ++w) {
        if (a.bits[w] != b.bits[w]) {
            return false;
        }
    }
    return true;
}

bool changes_nothing(const Pattern& presses) {
    Pattern lights;
    solver::clear_pattern(&lights, presses.columns, presses.rows);
    solver::play_solution(&lights, &presses);
    return solver::count_cells(&lights) == 0;
}

TEST(PressSystem, SolvesNoPatternOfAnotherSize) {
    Pattern lights = pattern_from({"11", "10"});
    static PressSystem system;
    ASSERT_TRUE(solver::build_press_system(3, 2, &system));
    Pattern fewest;
    EXPECT_EQ(solver::solve_pattern(&system, &lights, &fewest), -1);
    EXPECT_EQ(fewest.columns, 3);
    EXPECT_EQ(solver::count_cells(&fewest), 0);
    EXPECT_FALSE(solver::build_press_system(0, 3, &system));
    EXPECT_FALSE(solver::build_press_system(3, MAX_SIDE + 1, &system));
}

// The walk's contract on 4 x 4, whose dark board's answers are the 16 quiet
// sets: answer 0 presses nothing, each comes once, and the last stays in
// hand; a board with none, or of another size, has no walk.
TEST(AnswerWalk, GivesEveryAnswerOnceThenStops) {
    static PressSystem system;
    ASSERT_TRUE(solver::build_press_system(4, 4, &system));
    ASSERT_EQ(system.nullity, 4);
    Pattern dark;
    solver::clear_pattern(&dark, 4, 4);
    solver::AnswerWalk walk;
    ASSERT_TRUE(solver::first_answer(&system, &dark, &walk));
    EXPECT_EQ(walk.count, 16U);
    EXPECT_EQ(solver::count_cells(&walk.answer), 0);
    std::vector<std::uint64_t> seen;
    do {
        EXPECT_TRUE(changes_nothing(walk.answer)) << walk.number;
        for (std::uint64_t earlier : seen) {
            EXPECT_NE(earlier, walk.answer.bits[0]) << walk.number;
        }
        seen.push_back(walk.answer.bits[0]);
    } while (solver::next_answer(&walk));
    EXPECT_EQ(seen.size(), 16U);
    EXPECT_EQ(walk.number, 15U);
    EXPECT_FALSE(solver::next_answer(&walk));
    EXPECT_EQ(walk.answer.bits[0], seen.back());

    Pattern corner = pattern_from({"1000", "0000", "0000", "0000"});
    EXPECT_FALSE(solver::first_answer(&system, &corner, &walk));
    EXPECT_EQ(walk.count, 0U);
    EXPECT_FALSE(solver::next_answer(&walk));
    Pattern other = pattern_from({"11", "10"});
    EXPECT_FALSE(solver::first_answer(&system, &other, &walk));
}

// Polynomials over GF(2) as bit masks, bit i for x^i, to count the quiet
// sets without any elimination: on a board of c columns
// and r rows there are 2^d of them, d the degree of gcd(p_r(x), p_c(x + 1)),
// where p_0 = 1, p_1 = x, p_(n+1) = x p_n + p_(n-1), the characteristic
// polynomials of the path graphs.
using Polynomial = std::uint64_t;

int degree(Polynomial p) { return static_cast<int>(std::bit_width(p)) - 1; }

Polynomial path_polynomial(int n) {
    Polynomial before = 1;
    Polynomial now = 2;
    for (int i = 1; i < n; ++i) {
        Polynomial next = (now << 1) ^ before;
        before = now;
        now = next;
    }
    return n == 0 ? before : now;
}

Polynomial shifted_by_one(Polynomial p) {  // p(x + 1), by Horner's rule
    Polynomial result = 0;
    for (int i = degree(p); i >= 0; --i) {
        result = ((result << 1) ^ result) ^ (p >> i & 1U);
    }
    return result;
}

Polynomial gcd(Polynomial a, Polynomial b) {
    while (b != 0) {
        while (a != 0 && degree(a) >= degree(b)) {
            a ^= b << (degree(a) - degree(b));
        }
        Polynomial keep = a;
        a = b;
        b = keep;
    }
    return a;
}

TEST(PressSystem, OnEverySizeHasAsManyQuietSetsAsThePolynomialsSay) {
    static PressSystem system;
    int most = 0;
    std::string where_most;
    for (int columns = 1; columns <= MAX_SIDE; ++columns) {
        for (int rows = 1; rows <= MAX_SIDE; ++rows) {
            ASSERT_TRUE(solver::build_press_system(columns, rows, &system));
            int nullity =
                degree(gcd(path_polynomial(rows), shifted_by_one(path_polynomial(columns))));
            ASSERT_EQ(system.nullity, nullity) << columns << " x " << rows;
            ASSERT_EQ(system.rank + system.nullity, columns * rows);
            // Each set is quiet, and each holds a free button that no
            // other one holds, so they are independent.
            for (int i = 0; i < system.nullity; ++i) {
                ASSERT_TRUE(changes_nothing(system.quiet[i])) << columns << " x " << rows;
                std::uint64_t others[solver::PATTERN_WORDS] = {};
                for (int j = 0; j < system.nullity; ++j) {
                    for (int w = 0; w < solver::PATTERN_WORDS && j != i; ++w) {
                        others[w] |= system.quiet[j].bits[w];
                    }
                }
                bool own_button = false;
                for (int w = 0; w < solver::PATTERN_WORDS; ++w) {
                    own_button = own_button || (system.quiet[i].bits[w] & ~others[w]) != 0;
                }
                ASSERT_TRUE(own_button) << columns << " x " << rows << ", set " << i;
            }
            if (nullity > most) {
                most = nullity;
                where_most = std::to_string(columns) + " x " + std::to_string(rows);
            } else if (nullity == most) {
                where_most += ", " + std::to_string(columns) + " x " + std::to_string(rows);
            }
        }
    }
    EXPECT_EQ(most, solver::MAX_QUIET);
    EXPECT_EQ(where_most, "19 x 19");
}

// Random patterns on larger boards. A solvable one is made by pressing
// random buttons, and its answer must differ from those presses by a set that
// is quiet; any other must be solved, or shown unsolvable by a quiet
// set that meets it in an odd number of cells (every press meets a quiet set
// evenly, since the press matrix is symmetric).
struct RandomCase {
    int columns;
    int rows;
    int patterns;
};

class RandomPatterns : public testing::TestWithParam<RandomCase> {};

TEST_P(RandomPatterns, AreSolvedWithTheFewestPressesOrShownUnsolvable) {
    const RandomCase& c = GetParam();
    static PressSystem system;
    ASSERT_TRUE(solver::build_press_system(c.columns, c.rows, &system));
    std::mt19937_64 random(static_cast<std::uint64_t>(c.columns * 100 + c.rows));
    int unsolvable = 0;
    for (int n = 0; n < c.patterns; ++n) {
        Pattern pressed;
        Pattern lights;
        solver::clear_pattern(&pressed, c.columns, c.rows);
        solver::clear_pattern(&lights, c.columns, c.rows);
        bool made_by_presses = n % 2 == 0;
        for (int column = 0; column < c.columns; ++column) {
            for (int row = 0; row < c.rows; ++row) {
                if ((random() & 1U) != 0) {
                    solver::toggle_light(made_by_presses ? &pressed : &lights, column, row);
                }
            }
        }
        solver::play_solution(&lights, &pressed);
        Pattern fewest;
        int presses = solver::solve_pattern(&system, &lights, &fewest);
        if (presses < 0) {
            ASSERT_FALSE(made_by_presses) << "pattern " << n;
            bool odd = false;
            for (int i = 0; i < system.nullity; ++i) {
                odd = odd || solver::count_common(&system.quiet[i], &lights) % 2 != 0;
            }
            ASSERT_TRUE(odd) << "pattern " << n << " refused without a reason";
            ++unsolvable;
            continue;
        }
        ASSERT_EQ(solver::count_cells(&fewest), presses);
        Pattern in_place = lights;
        ASSERT_EQ(solver::solve_pattern(&system, &in_place, &in_place), presses);
        ASSERT_TRUE(same(in_place, fewest)) << "solved in place, pattern " << n;
        Pattern played = lights;
        solver::play_solution(&played, &fewest);
        ASSERT_EQ(solver::count_cells(&played), 0) << "pattern " << n;
        if (made_by_presses) {
            Pattern other = pressed;
            for (int w = 0; w < solver::PATTERN_WORDS; ++w) {
                other.bits[w] ^= fewest.bits[w];
            }
            ASSERT_TRUE(changes_nothing(other)) << "pattern " << n;
        }
        // No combination of the quiet sets, in plain counting order, does it in fewer.
        if (system.nullity <= 10 || n < 4) {
            for (std::uint32_t m = 1; m < std::uint32_t{1} << system.nullity; ++m) {
                Pattern answer = fewest;
                for (int i = 0; i < system.nullity; ++i) {
                    if ((m >> i & 1U) != 0) {
                        for (int w = 0; w < solver::PATTERN_WORDS; ++w) {
                            answer.bits[w] ^= system.quiet[i].bits[w];
                        }
                    }
                }
                ASSERT_GE(solver::count_cells(&answer), presses) << "pattern " << n << ", m " << m;
            }
        }
    }
    // A random pattern is solvable with chance 2^-nullity.
    if (system.nullity == 0) {
        EXPECT_EQ(unsolvable, 0);
    } else if (system.nullity >= 4) {
        EXPECT_GT(unsolvable, c.patterns / 2 * 3 / 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RandomPatterns,
                         testing::Values(RandomCase{6, 6, 2000}, RandomCase{9, 9, 2000},
                                         RandomCase{11, 11, 2000}, RandomCase{16, 16, 2000},
                                         RandomCase{17, 17, 2000}, RandomCase{19, 19, 200},
                                         RandomCase{20, 20, 2000}, RandomCase{7, 13, 2000},
                                         RandomCase{20, 3, 2000}, RandomCase{4, 20, 2000}),
                         [](const testing::TestParamInfo<RandomCase>& size) {
                             return std::to_string(size.param.columns) + "x" +
                                    std::to_string(size.param.rows);
                         });

}  // namespace
