#include "solver/chase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "solver/any_size.h"
#include "tests/gf2_polynomial.h"
#include "tests/support.h"

namespace {

using solver::ChaseSystem;
using solver::PatternView;

// A pattern and its storage.
struct Owned {
    std::vector<std::uint64_t> words;
    PatternView view{};
};

Owned owned_pattern(int columns, int rows) {
    Owned pattern;
    pattern.words.assign(solver::pattern_bytes(columns, rows) / 8, 0);
    EXPECT_TRUE(solver::make_pattern(columns, rows, pattern.words.data(), &pattern.view));
    return pattern;
}

// A system and its tables.
struct OwnedSystem {
    std::vector<std::uint64_t> tables;
    ChaseSystem system{};
};

void build(int columns, int rows, OwnedSystem* owned) {
    owned->tables.assign(solver::chase_system_bytes(columns, rows) / 8, 0);
    ASSERT_TRUE(solver::build_chase_system(columns, rows, owned->tables.data(), &owned->system))
        << columns << " x " << rows;
}

// A pattern drawn as rows of '0' and '1', top row first.
Owned drawn(const std::vector<std::string>& rows) {
    Owned pattern = owned_pattern(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int row = 0; row < pattern.view.rows; ++row) {
        for (int column = 0; column < pattern.view.columns; ++column) {
            if (rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] == '1') {
                solver::toggle_light(pattern.view, column, row);
            }
        }
    }
    return pattern;
}

bool same(PatternView a, PatternView b) {
    if (a.columns != b.columns || a.rows != b.rows) {
        return false;
    }
    for (int row = 0; row < a.rows; ++row) {
        for (int column = 0; column < a.columns; ++column) {
            if (solver::pattern_cell(a, column, row) != solver::pattern_cell(b, column, row)) {
                return false;
            }
        }
    }
    return true;
}

// Presses each button of presses by itself: the oracle for play_solution.
void press_one_by_one(PatternView lights, PatternView presses) {
    for (int row = 0; row < presses.rows; ++row) {
        for (int column = 0; column < presses.columns; ++column) {
            if (solver::pattern_cell(presses, column, row)) {
                solver::press_button(lights, column, row);
            }
        }
    }
}

bool turns_dark(PatternView lights, PatternView presses) {
    Owned played = owned_pattern(lights.columns, lights.rows);
    played.words.assign(lights.bits, lights.bits + played.words.size());
    solver::play_solution(played.view, presses);
    return solver::count_cells(played.view) == 0;
}

int count_common(PatternView a, PatternView b) {
    int count = 0;
    for (int row = 0; row < a.rows; ++row) {
        for (int column = 0; column < a.columns; ++column) {
            count += solver::pattern_cell(a, column, row) && solver::pattern_cell(b, column, row);
        }
    }
    return count;
}

struct PressCase {
    const char* name;
    int column;
    int row;
    std::vector<std::string> lit;  // on a dark 3 x 2 board
};

void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class ChasePress : public testing::TestWithParam<PressCase> {};

TEST_P(ChasePress, FlipsTheButtonAndTheNeighboursThatExist) {
    const PressCase& c = GetParam();
    Owned lights = owned_pattern(3, 2);
    solver::press_button(lights.view, c.column, c.row);
    EXPECT_TRUE(same(lights.view, drawn(c.lit).view));
}

INSTANTIATE_TEST_SUITE_P(OnThreeByTwo, ChasePress,
                         testing::Values(PressCase{"Corner", 0, 0, {"110", "100"}},
                                         PressCase{"EdgeMiddle", 1, 1, {"010", "111"}},
                                         PressCase{"FarCorner", 2, 1, {"001", "011"}},
                                         PressCase{"OffToTheRight", 3, 0, {"000", "000"}},
                                         PressCase{"OffAbove", 0, -1, {"000", "000"}}),
                         test::case_name<PressCase>);

TEST(ChasePattern, KeepsRowsOnWordsOfTheirOwnInReadingOrder) {
    Owned pattern = owned_pattern(70, 3);
    EXPECT_EQ(pattern.view.stride_words, 2);
    EXPECT_EQ(solver::pattern_bytes(70, 3), 48U);
    solver::toggle_light(pattern.view, 65, 1);
    EXPECT_EQ(pattern.words[3], std::uint64_t{1} << 1);
    solver::press_button(pattern.view, 69, 2);  // the corner: no bit past column 69
    EXPECT_EQ(pattern.words[5], std::uint64_t{3} << 4);
    EXPECT_EQ(solver::count_cells(pattern.view), 4);
    EXPECT_FALSE(solver::pattern_cell(pattern.view, 70, 2));

    std::uint64_t storage[1] = {7};
    PatternView view{};
    for (auto [columns, rows] : {std::pair{0, 5}, std::pair{5, 0},
                                 std::pair{solver::MAX_CHASE_SIDE + 1, 1}, std::pair{1, -1}}) {
        EXPECT_EQ(solver::pattern_bytes(columns, rows), 0U) << columns << " x " << rows;
        EXPECT_EQ(solver::chase_system_bytes(columns, rows), 0U);
        EXPECT_FALSE(solver::make_pattern(columns, rows, storage, &view));
        ChaseSystem system{};
        EXPECT_FALSE(solver::build_chase_system(columns, rows, storage, &system));
    }
    EXPECT_EQ(storage[0], 7U);
}

TEST(ChasePattern, PlayedAtOnceIsEveryButtonPressedByItself) {
    std::mt19937_64 random(3);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same patterns every run
    for (auto [columns, rows] : {std::pair{1, 1}, std::pair{1, 9}, std::pair{64, 2},
                                 std::pair{65, 3}, std::pair{130, 4}}) {
        Owned presses = owned_pattern(columns, rows);
        Owned lights = owned_pattern(columns, rows);
        Owned expected = owned_pattern(columns, rows);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                if ((random() & 1U) != 0) {
                    solver::toggle_light(presses.view, column, row);
                }
            }
        }
        solver::play_solution(lights.view, presses.view);
        press_one_by_one(expected.view, presses.view);
        EXPECT_TRUE(same(lights.view, expected.view)) << columns << " x " << rows;
        Owned other = owned_pattern(columns + 1, rows);
        solver::play_solution(lights.view, other.view);
        EXPECT_TRUE(same(lights.view, expected.view));
    }
}

TEST(ChaseSystem, OnSquaresHasAsManyQuietSetsAsThePublishedFigures) {
    // OEIS A159257, n = 1 to 20; every n up to 1000 is checked against the
    // polynomials in tests/chase_exhaustive_test.cpp.
    const int published[20] = {0, 0, 0, 4, 2, 0, 0, 0, 8, 0, 6, 0, 0, 4, 0, 8, 2, 0, 16, 0};
    OwnedSystem owned;
    for (int n = 1; n <= 20; ++n) {
        build(n, n, &owned);
        EXPECT_EQ(owned.system.nullity, published[n - 1]) << n << " x " << n;
        EXPECT_EQ(owned.system.rank, n * n - published[n - 1]);
    }
    build(991, 991, &owned);  // the most up to 1000
    EXPECT_EQ(owned.system.nullity, 640);
}

// On every size up to 20 x 20 the system has the elimination's quiet basis,
// set for set, and the polynomials' count on rectangles too.
TEST(ChaseSystem, HasTheEliminationsQuietBasisOnEverySmallSize) {
    std::vector<test::Polynomial> p = test::path_polynomials(solver::MAX_SIDE);
    static solver::PressSystem eliminated;
    OwnedSystem owned;
    for (int columns = 1; columns <= solver::MAX_SIDE; ++columns) {
        for (int rows = 1; rows <= solver::MAX_SIDE; ++rows) {
            build(columns, rows, &owned);
            ASSERT_TRUE(solver::build_press_system(columns, rows, &eliminated));
            const ChaseSystem& system = owned.system;
            ASSERT_EQ(system.nullity,
                      test::gcd_degree(p[static_cast<std::size_t>(rows)],
                                       test::shifted_by_one(p[static_cast<std::size_t>(columns)])))
                << columns << " x " << rows;
            ASSERT_EQ(system.nullity, eliminated.nullity);
            Owned quiet = owned_pattern(columns, rows);
            for (int i = 0; i < system.nullity; ++i) {
                solver::quiet_set(&system, i, quiet.view);
                for (int row = 0; row < rows; ++row) {
                    for (int column = 0; column < columns; ++column) {
                        ASSERT_EQ(solver::pattern_cell(quiet.view, column, row),
                                  solver::pattern_cell(&eliminated.quiet[i], column, row))
                            << columns << " x " << rows << ", set " << i;
                    }
                }
                ASSERT_TRUE(
                    solver::pattern_cell(quiet.view, columns - 1, solver::free_row(&system, i)));
            }
        }
    }
}

// Random patterns: half made by pressing random buttons (so solvable), half
// lit at random. Each answer must turn its pattern dark; a pattern refused
// must meet a quiet set in an odd number of cells (every press meets a quiet
// set evenly, since the press matrix is symmetric); on sizes up to 20 x 20
// the answer must be the elimination's, press for press.
struct Lit {
    Owned lights;
    bool made_by_presses;
};

Lit random_lights(int columns, int rows, int n, std::mt19937_64* random) {
    Lit lit{owned_pattern(columns, rows), n % 2 == 0};
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (((*random)() & 1U) != 0) {
                if (lit.made_by_presses) {
                    solver::press_button(lit.lights.view, column, row);
                } else {
                    solver::toggle_light(lit.lights.view, column, row);
                }
            }
        }
    }
    return lit;
}

bool refused_for_a_reason(const ChaseSystem* system, PatternView lights) {
    Owned quiet = owned_pattern(lights.columns, lights.rows);
    bool odd = false;
    for (int i = 0; i < system->nullity && !odd; ++i) {
        solver::quiet_set(system, i, quiet.view);
        odd = count_common(quiet.view, lights) % 2 != 0;
    }
    return odd;
}

TEST(SolveFewest, GivesTheEliminationsAnswerOnEverySmallSize) {
    static solver::PressSystem eliminated;
    OwnedSystem owned;
    std::mt19937_64 random(18);  // NOLINT(cert-msc32-c,cert-msc51-cpp): as above
    for (int columns = 1; columns <= solver::MAX_SIDE; ++columns) {
        for (int rows = 1; rows <= solver::MAX_SIDE; ++rows) {
            build(columns, rows, &owned);
            ASSERT_TRUE(solver::build_press_system(columns, rows, &eliminated));
            std::vector<std::uint64_t> work(solver::fewest_work_bytes(&owned.system) / 8 + 1);
            Owned presses = owned_pattern(columns, rows);
            Owned first = owned_pattern(columns, rows);
            for (int n = 0; n < 6; ++n) {
                Lit lit = random_lights(columns, rows, n, &random);
                solver::Pattern lights;
                solver::clear_pattern(&lights, columns, rows);
                for (int row = 0; row < rows; ++row) {
                    for (int column = 0; column < columns; ++column) {
                        if (solver::pattern_cell(lit.lights.view, column, row)) {
                            solver::toggle_light(&lights, column, row);
                        }
                    }
                }
                solver::Pattern fewest;
                int expected = solver::solve_pattern(&eliminated, &lights, &fewest);
                solver::Fewest found = solver::solve_fewest(
                    &owned.system, lit.lights.view, work.data(), work.size() * 8, presses.view);
                std::string where = std::to_string(columns) + " x " + std::to_string(rows) +
                                    ", pattern " + std::to_string(n);
                ASSERT_EQ(found.presses, expected) << where;
                ASSERT_EQ(solver::is_solvable(&owned.system, lit.lights.view), expected >= 0);
                ASSERT_EQ(solver::one_answer(&owned.system, lit.lights.view, first.view),
                          expected >= 0);
                if (expected < 0) {
                    ASSERT_EQ(solver::count_cells(presses.view), 0);
                    continue;
                }
                ASSERT_TRUE(found.proven) << where;
                ASSERT_EQ(solver::count_cells(presses.view), found.presses) << where;
                for (int row = 0; row < rows; ++row) {
                    for (int column = 0; column < columns; ++column) {
                        ASSERT_EQ(solver::pattern_cell(presses.view, column, row),
                                  solver::pattern_cell(&fewest, column, row))
                            << where << ", column " << column << ", row " << row;
                    }
                }
                ASSERT_TRUE(turns_dark(lit.lights.view, first.view)) << where;
                for (int i = 0; i < owned.system.nullity; ++i) {
                    ASSERT_FALSE(solver::pattern_cell(first.view, columns - 1,
                                                      solver::free_row(&owned.system, i)));
                }
            }
        }
    }
}

struct LargeCase {
    int columns;
    int rows;
    int patterns;
};

class SolveFewestLarge : public testing::TestWithParam<LargeCase> {};

TEST_P(SolveFewestLarge, TurnsEveryPatternDarkOrShowsWhyNot) {
    const LargeCase& c = GetParam();
    OwnedSystem owned;
    build(c.columns, c.rows, &owned);
    const ChaseSystem* system = &owned.system;
    std::vector<std::uint64_t> work(solver::fewest_work_bytes(system) / 8 + 1);
    bool provable = system->nullity <= solver::MAX_PROVEN_NULLITY;
    // The quiet sets, each checked to change nothing: the brute force below
    // goes through their combinations when there are few.
    std::vector<Owned> quiet;
    for (int i = 0; i < system->nullity && i < 10; ++i) {
        quiet.push_back(owned_pattern(c.columns, c.rows));
        solver::quiet_set(system, i, quiet.back().view);
        Owned dark = owned_pattern(c.columns, c.rows);
        ASSERT_TRUE(turns_dark(dark.view, quiet.back().view)) << "set " << i;
        ASSERT_TRUE(
            solver::pattern_cell(quiet.back().view, c.columns - 1, solver::free_row(system, i)));
    }
    std::mt19937_64 random(static_cast<std::uint64_t>(c.columns * 10000 + c.rows));
    Owned presses = owned_pattern(c.columns, c.rows);
    for (int n = 0; n < c.patterns; ++n) {
        Lit lit = random_lights(c.columns, c.rows, n, &random);
        solver::Fewest found = solver::solve_fewest(system, lit.lights.view, work.data(),
                                                    work.size() * 8, presses.view);
        if (found.presses < 0) {
            ASSERT_FALSE(lit.made_by_presses) << "pattern " << n;
            ASSERT_TRUE(refused_for_a_reason(system, lit.lights.view)) << "pattern " << n;
            continue;
        }
        ASSERT_EQ(found.proven, provable) << "pattern " << n;
        ASSERT_EQ(solver::count_cells(presses.view), found.presses);
        ASSERT_TRUE(turns_dark(lit.lights.view, presses.view)) << "pattern " << n;
        Owned first = owned_pattern(c.columns, c.rows);
        ASSERT_TRUE(solver::one_answer(system, lit.lights.view, first.view));
        ASSERT_TRUE(turns_dark(lit.lights.view, first.view)) << "pattern " << n;
        ASSERT_LE(found.presses, solver::count_cells(first.view)) << "pattern " << n;
        // No combination of the quiet sets does it in fewer: all of them
        // when there are at most 10, else each one alone.
        int sets = static_cast<int>(quiet.size());
        bool all = system->nullity <= 10;
        for (std::uint32_t m = 1; m < (std::uint32_t{1} << sets); m = all ? m + 1 : m * 2) {
            Owned answer = owned_pattern(c.columns, c.rows);
            answer.words = std::vector<std::uint64_t>(presses.view.bits,
                                                      presses.view.bits + answer.words.size());
            answer.view.bits = answer.words.data();
            for (int i = 0; i < sets; ++i) {
                if ((m >> i & 1U) != 0) {
                    for (std::size_t w = 0; w < answer.words.size(); ++w) {
                        answer.words[w] ^= quiet[static_cast<std::size_t>(i)].words[w];
                    }
                }
            }
            if (found.proven) {
                ASSERT_GE(solver::count_cells(answer.view), found.presses) << "m " << m;
            }
        }
    }
}

// Under an emulator, where these cost 10 to 50 times more, fewer and smaller.
std::vector<LargeCase> large_sizes() {
#ifdef QUORVEX_LIGHT_TESTS
    return {{50, 50, 6}, {64, 64, 2}, {100, 100, 4}, {200, 200, 2}, {130, 70, 2}, {3, 300, 2}};
#else
    // 62 x 62 has the most quiet sets proven (24); 189 x 189 has 8 on more
    // cells than 2-byte counters take.
    return {{50, 50, 20}, {64, 64, 6},   {100, 100, 10}, {200, 200, 6}, {1000, 1000, 4},
            {62, 62, 4},  {189, 189, 6}, {130, 70, 6},   {1000, 3, 6},  {3, 1000, 6}};
#endif
}

INSTANTIATE_TEST_SUITE_P(Sizes, SolveFewestLarge, testing::ValuesIn(large_sizes()),
                         [](const testing::TestParamInfo<LargeCase>& size) {
                             return std::to_string(size.param.columns) + "x" +
                                    std::to_string(size.param.rows);
                         });

TEST(SolveFewest, WithTooLittleWorkGivesAValidAnswerNotClaimedFewest) {
    OwnedSystem owned;
    build(19, 19, &owned);
    std::vector<std::uint64_t> work(solver::fewest_work_bytes(&owned.system) / 8);
    std::mt19937_64 random(19);  // NOLINT(cert-msc32-c,cert-msc51-cpp): as above
    Lit lit = random_lights(19, 19, 0, &random);
    Owned presses = owned_pattern(19, 19);
    solver::Fewest found = solver::solve_fewest(&owned.system, lit.lights.view, work.data(),
                                                work.size() * 8 - 1, presses.view);
    EXPECT_FALSE(found.proven);
    EXPECT_TRUE(turns_dark(lit.lights.view, presses.view));
    solver::Fewest proven = solver::solve_fewest(&owned.system, lit.lights.view, work.data(),
                                                 work.size() * 8, presses.view);
    EXPECT_TRUE(proven.proven);
    EXPECT_LE(proven.presses, found.presses);
    EXPECT_TRUE(turns_dark(lit.lights.view, presses.view));
}

TEST(SmallChase, SolvesUpToTwentyASideInFixedStorage) {
    static solver::SmallChase small;
    EXPECT_FALSE(solver::build_small_chase(21, 3, &small));
    ASSERT_TRUE(solver::build_small_chase(19, 19, &small));
    EXPECT_EQ(small.system.nullity, 16);
    EXPECT_LE(solver::fewest_work_bytes(&small.system), sizeof small.work);
    solver::SmallPattern lights_storage;
    solver::SmallPattern presses_storage;
    PatternView lights{};
    PatternView presses{};
    EXPECT_FALSE(solver::make_small_pattern(19, 21, &lights_storage, &lights));
    ASSERT_TRUE(solver::make_small_pattern(19, 19, &lights_storage, &lights));
    ASSERT_TRUE(solver::make_small_pattern(19, 19, &presses_storage, &presses));
    solver::press_button(lights, 0, 0);
    solver::press_button(lights, 18, 18);
    solver::Fewest found = solver::solve_fewest(&small, lights, presses);
    EXPECT_EQ(found.presses, 2);
    EXPECT_TRUE(found.proven);
    EXPECT_TRUE(solver::pattern_cell(presses, 18, 18));
}

}  // namespace
