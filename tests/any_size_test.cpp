// The library's any-size solver (light chasing): its system's quiet sets
// against the polynomials and the published counts, its answers against the
// elimination kept here as the oracle (tests/elimination.h) on every size
// up to 20 x 20, and on larger boards played dark, refused only for a
// reason, and never claimed fewest wrongly.
#include "solver/engines/plain/any_size.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/elimination.h"
#include "tests/gf2_polynomial.h"
#include "tests/patterns.h"

namespace {

using quorvel::Pattern;
using quorvel::PressSystem;
using test::Owned;

// A system and its tables.
struct OwnedSystem {
    // build sizes this in 64-bit words and passes it to build_press_system together with the
    // system. The two are kept in one struct so that the words live as long as the system that was
    // built with them.
    std::vector<std::uint64_t> tables;
    PressSystem system{};
};

// Fills the tables with zeros again on each call, so one OwnedSystem can be rebuilt for size after
// size. A byte count divided by 8 gives the words, so the 240 bytes of 5 x 5 become 30. It returns
// void because a fatal googletest assertion needs that, and such a failure leaves this function
// only: the calling test goes on.
void build(int columns, int rows, OwnedSystem* owned) {
    owned->tables.assign(quorvel::press_system_bytes(columns, rows) / 8, 0);
    ASSERT_TRUE(quorvel::build_press_system(columns, rows, owned->tables.data(), &owned->system))
        << columns << " x " << rows;
}

// The extra word covers a byte count that is not a multiple of 8 and keeps the vector from being
// empty when the count is 0. Callers pass size() * 8, so the solver is told of slightly more room
// than it asked for. A test of too little work must therefore size its own vector.
std::vector<std::uint64_t> work_for(const PressSystem* system) {
    return std::vector<std::uint64_t>(quorvel::fewest_work_bytes(system) / 8 + 1);
}

// Plays the presses on a copy, so the caller's lights stay as they are and can be checked against
// another answer. The board takes its size from the lights, so both patterns should have the same
// size.
bool turns_dark(const Pattern* lights, const Pattern* presses) {
    Owned played(lights->columns, lights->rows);
    quorvel::copy_pattern(played.get(), lights);
    quorvel::play_solution(played.get(), presses);
    return quorvel::count_cells(played.get()) == 0;
}

// Trying the dark board is enough. A press toggles the same cells whatever is lit, so a set that
// leaves the dark board dark leaves any board of that size as it was.
bool changes_nothing(const Pattern* presses) {
    Owned dark(presses->columns, presses->rows);
    return turns_dark(dark.get(), presses);
}

// The oracle's pattern against the library's.
bool same_as_dense(const Pattern* pattern, const oracle::Dense* dense) {
    // The two keep their cells in different types, so they are compared through their own
    // accessors, cell by cell. The bounds come from the library's pattern, and the oracle's own
    // size is not compared.
    for (int row = 0; row < pattern->rows; ++row) {
        for (int column = 0; column < pattern->columns; ++column) {
            if (quorvel::pattern_cell(pattern, column, row) !=
                oracle::dense_cell(dense, column, row)) {
                return false;
            }
        }
    }
    return true;
}

TEST(PressSystem, RefusesSizesOutOfRangeAndPatternsOfAnotherSize) {
    // One word with a known value stands in for the tables. It is far too small for a real system,
    // and it must still hold 7 after every refused build, which shows that a refusal comes before
    // any write.
    std::uint64_t storage[1] = {7};
    // No columns, no rows, one column more than the largest side, and a negative side. A size of 0
    // bytes is the refusal from press_system_bytes, and the build must refuse the same sizes by
    // itself.
    for (auto [columns, rows] : {std::pair{0, 5}, std::pair{5, 0},
                                 std::pair{quorvel::MAX_SIDE + 1, 1}, std::pair{1, -1}}) {
        EXPECT_EQ(quorvel::press_system_bytes(columns, rows), 0U) << columns << " x " << rows;
        PressSystem system{};
        EXPECT_FALSE(quorvel::build_press_system(columns, rows, storage, &system));
    }
    EXPECT_EQ(storage[0], 7U);
    // The storage needed is pinned for a small and a large board. Both counts are multiples of 8,
    // which the division in build relies on to lose no bytes.
    EXPECT_EQ(quorvel::press_system_bytes(5, 5), 240U);
    EXPECT_EQ(quorvel::press_system_bytes(1000, 1000), 528000U);

    OwnedSystem owned;
    build(3, 2, &owned);
    Owned lights = test::drawn({"11", "10"});
    Owned fewest(3, 2);
    // A press is put in beforehand so that the count of 0 below shows that solve_fewest cleared
    // the caller's pattern. Left dark, it would pass even if nothing had been written. The output
    // has the system's size here, and only the lights have another.
    quorvel::toggle_light(fewest.get(), 0, 0);
    std::vector<std::uint64_t> work = work_for(&owned.system);
    quorvel::Fewest found = quorvel::solve_fewest(&owned.system, lights.get(), work.data(),
                                                  work.size() * 8, fewest.get());
    EXPECT_EQ(found.presses, -1);
    EXPECT_EQ(quorvel::count_cells(fewest.get()), 0);
    EXPECT_FALSE(quorvel::is_solvable(&owned.system, lights.get()));
    // This time the output has the size of the lights and not of the system. one_answer must
    // refuse it without clearing it, so the one press put in below has to survive.
    Owned other_presses(2, 2);
    quorvel::toggle_light(other_presses.get(), 0, 0);
    EXPECT_FALSE(quorvel::one_answer(&owned.system, lights.get(), other_presses.get()));
    EXPECT_EQ(quorvel::count_cells(other_presses.get()), 1) << "another size is left as it was";
}

// The walk's contract on 4 x 4, whose dark board's answers are the 16 quiet
// sets: answer 0 presses nothing, each comes once, and the last stays in
// hand; a board with none, or of another size, has no walk.
TEST(AnswerWalk, GivesEveryAnswerOnceThenStops) {
    OwnedSystem owned;
    build(4, 4, &owned);
    ASSERT_EQ(owned.system.nullity, 4);
    Owned dark(4, 4);
    Owned answer(4, 4);
    quorvel::AnswerWalk walk{};
    // With no lights to turn off, an answer is a set of presses that changes nothing. Four quiet
    // sets, each added or not, give 2^4 = 16 of them, counting the empty one.
    ASSERT_TRUE(quorvel::first_answer(&owned.system, dark.get(), answer.get(), &walk));
    EXPECT_EQ(walk.count, 16U);
    EXPECT_EQ(quorvel::count_cells(&walk.answer), 0);
    std::vector<std::vector<std::string>> seen;
    do {
        EXPECT_TRUE(changes_nothing(&walk.answer)) << walk.number;
        // Each answer is compared with all the earlier ones, 120 pairs for 16 answers. Together
        // with the count of 16 below, this shows that the walk neither repeats nor skips an
        // answer.
        for (const std::vector<std::string>& earlier : seen) {
            EXPECT_NE(earlier, test::rows_of(&walk.answer)) << walk.number;
        }
        seen.push_back(test::rows_of(&walk.answer));
    } while (quorvel::next_answer(&walk));
    EXPECT_EQ(seen.size(), 16U);
    // Answers are numbered from 0, so the last of the 16 is number 15. One more step must return
    // false and leave both the number's answer and the caller's storage as they were.
    EXPECT_EQ(walk.number, 15U);
    EXPECT_FALSE(quorvel::next_answer(&walk));
    EXPECT_EQ(test::rows_of(&walk.answer), seen.back());
    EXPECT_EQ(test::rows_of(answer.get()), seen.back()) << "the walk writes the caller's storage";

    // A single light in the corner cannot be turned off on this board. The walk object is the one
    // just finished, with a count of 16 in it, so the failed call has to reset the count to 0 and
    // next_answer must not go on with the old walk.
    Owned corner = test::drawn({"1000", "0000", "0000", "0000"});
    EXPECT_FALSE(quorvel::first_answer(&owned.system, corner.get(), answer.get(), &walk));
    EXPECT_EQ(walk.count, 0U);
    EXPECT_FALSE(quorvel::next_answer(&walk));
    Owned other = test::drawn({"11", "10"});
    EXPECT_FALSE(quorvel::first_answer(&owned.system, other.get(), answer.get(), &walk));
}

TEST(PressSystem, OnSquaresHasAsManyQuietSetsAsThePublishedFigures) {
    // OEIS A159257, n = 1 to 20; every n up to 1000 is checked against the
    // polynomials in tests/any_size_exhaustive_test.cpp.
    const int published[20] = {0, 0, 0, 4, 2, 0, 0, 0, 8, 0, 6, 0, 0, 4, 0, 8, 2, 0, 16, 0};
    // One object serves every size. This also checks that a build leaves nothing behind from the
    // size before, since nullities such as 8 for n = 9 and 0 for n = 10 follow each other.
    OwnedSystem owned;
    for (int n = 1; n <= 20; ++n) {
        build(n, n, &owned);
        EXPECT_EQ(owned.system.nullity, published[n - 1]) << n << " x " << n;
        EXPECT_EQ(owned.system.rank, n * n - published[n - 1]);
    }
    build(991, 991, &owned);  // the most up to 1000
    EXPECT_EQ(owned.system.nullity, 640);
    EXPECT_EQ(quorvel::quiet_sets_bytes(&owned.system), 64 * quorvel::pattern_bytes(991, 991))
        << "a walk reaches no more than 64";
}

// On every size up to 20 x 20: as many quiet sets as the polynomials say,
// each quiet, each holding a free button of its own (so independent), set
// for set the elimination's basis, and so are the ones a SmallSystem keeps;
// 19 x 19 alone has the most.
TEST(PressSystem, HasTheEliminationsQuietBasisOnEverySmallSize) {
    // Indexed by the length of a side, so entry 0 is there and the entries up to SMALL_SIDE are
    // used directly. They are computed once, before the loops, because every size needs only a
    // pair of them.
    std::vector<test::Polynomial> p = test::path_polynomials(quorvel::SMALL_SIDE);
    // Static keeps the elimination and the small system off the stack. Both are built anew for
    // every size in the loops, so nothing from an earlier size is meant to carry over.
    static oracle::Elimination eliminated;
    static quorvel::SmallSystem small;
    OwnedSystem owned;
    int most = 0;
    std::string where_most;
    for (int columns = 1; columns <= quorvel::SMALL_SIDE; ++columns) {
        for (int rows = 1; rows <= quorvel::SMALL_SIDE; ++rows) {
            build(columns, rows, &owned);
            ASSERT_TRUE(oracle::build_elimination(columns, rows, &eliminated));
            const PressSystem& system = owned.system;
            std::string size = std::to_string(columns) + " x " + std::to_string(rows);
            // A board and the same board turned on its side have equally many quiet sets, so it
            // makes no difference which side's polynomial is the shifted one. For a square this is
            // the gcd that the exhaustive test uses.
            ASSERT_EQ(system.nullity,
                      test::gcd_degree(p[static_cast<std::size_t>(rows)],
                                       test::shifted_by_one(p[static_cast<std::size_t>(columns)])))
                << size;
            ASSERT_EQ(system.nullity, eliminated.nullity) << size;
            ASSERT_EQ(system.rank + system.nullity, columns * rows);
            ASSERT_TRUE(quorvel::build_small_system(columns, rows, &small));
            // The system inside must point at the array in the same SmallSystem. That pointer is
            // how the system knows of its kept sets, and it is null where none have been kept.
            ASSERT_EQ(small.system.quiet_sets, small.quiet_sets) << size;
            std::vector<Owned> quiet;
            for (int i = 0; i < system.nullity; ++i) {
                quiet.emplace_back(columns, rows);
                quorvel::quiet_set(&system, i, quiet.back().get());
                ASSERT_TRUE(same_as_dense(quiet.back().get(), &eliminated.quiet[i]))
                    << size << ", set " << i;
                // A view of set i inside the kept array, with nothing copied. A side of at most 20
                // fits in one word, so a set takes one word a row and set i starts at word rows *
                // i: with 4 rows, set 2 starts at word 8.
                Pattern kept{columns, rows, 1,
                             small.quiet_sets +
                                 static_cast<std::size_t>(rows) * static_cast<std::size_t>(i)};
                ASSERT_TRUE(same_as_dense(&kept, &eliminated.quiet[i])) << size << ", kept " << i;
                ASSERT_TRUE(changes_nothing(quiet.back().get())) << size << ", set " << i;
                ASSERT_TRUE(quorvel::pattern_cell(quiet.back().get(), columns - 1,
                                                  quorvel::free_row(&system, i)));
            }
            // At the free rows of the rightmost column the sets form an identity matrix: set j
            // presses free row i just when i is j. Adding up some of the sets therefore leaves a
            // press at the free row of each one taken, so no such sum is empty.
            for (int i = 0; i < system.nullity; ++i) {
                for (int j = 0; j < system.nullity; ++j) {
                    ASSERT_EQ(quorvel::pattern_cell(quiet[static_cast<std::size_t>(j)].get(),
                                                    columns - 1, quorvel::free_row(&system, i)),
                              i == j)
                        << size << ", set " << j << " holds free row " << i;
                }
            }
            // A tie is appended and a new maximum starts the list again. The final text is a
            // single size only if no other size reaches the same nullity, which is what the last
            // check relies on.
            if (system.nullity > most) {
                most = system.nullity;
                where_most = size;
            } else if (system.nullity == most) {
                where_most += ", " + size;
            }
        }
    }
    EXPECT_EQ(most, quorvel::MAX_QUIET);
    EXPECT_EQ(where_most, "19 x 19");
}

// Random patterns: half made by pressing random buttons (so solvable), half
// lit at random. Each answer must turn its pattern dark; a pattern refused
// must meet a quiet set in an odd number of cells (every press meets a quiet
// set evenly, since the press matrix is symmetric).
struct Lit {
    Owned lights;
    Owned pressed;  // the presses that made it, or none
    // True for even n. Such a pattern has an answer by construction, so a solver that refuses it
    // is wrong whatever reason it gives.
    bool made_by_presses;
};

// Draws one random number for each cell, row by row, whichever kind of pattern it makes, so a seed
// fixes the whole sequence of patterns. The parity of n picks the kind: even n tosses a coin for
// each button, odd n for each light.
Lit random_lights(int columns, int rows, int n, std::mt19937_64* random) {
    Lit lit{Owned(columns, rows), Owned(columns, rows), n % 2 == 0};
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (((*random)() & 1U) != 0) {
                quorvel::toggle_light(lit.made_by_presses ? lit.pressed.get() : lit.lights.get(),
                                      column, row);
            }
        }
    }
    // Turns the buttons drawn for an even n into lights. For an odd n no button was drawn, so this
    // changes nothing and the lights stay as they fell.
    quorvel::play_solution(lit.lights.get(), lit.pressed.get());
    return lit;
}

// Past SMALL_SIDE, in one word a row and in two: the quiet sets kept in the
// caller's storage are the basis (each changes no light and presses its own
// free row of the rightmost column and no other), and the walk that adds
// them gives the chasing walk's answers in its order, each one turning the
// board dark. Storage one byte short keeps nothing.
TEST(AnswerWalk, AddsTheKeptQuietSetsAsTheChasedOnes) {
    std::mt19937_64 random(5);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same board every run
    // A row of 71 columns does not fit in 64 bits and takes two words, while 5 columns take one.
    // Both sizes have a nullity of 5, which the fixed loop bounds and the count of 32 answers
    // below depend on.
    for (auto [columns, rows] : {std::pair{5, 23}, std::pair{71, 5}}) {
        std::string size = std::to_string(columns) + " x " + std::to_string(rows);
        // Two systems of the same size: this one is never given kept sets, so its walk has to work
        // out each quiet set, while the other one adds them from storage.
        OwnedSystem chased;
        build(columns, rows, &chased);
        OwnedSystem kept;
        build(columns, rows, &kept);
        ASSERT_EQ(kept.system.nullity, 5) << size;
        std::size_t pattern_words = quorvel::pattern_bytes(columns, rows) / 8;
        std::size_t bytes = quorvel::quiet_sets_bytes(&kept.system);
        ASSERT_EQ(bytes, 5 * quorvel::pattern_bytes(columns, rows)) << size;
        std::vector<std::uint64_t> storage(bytes / 8, 0);
        // The refusal must leave the pointer null. Otherwise a walk would read sets that were
        // never written.
        EXPECT_FALSE(quorvel::keep_quiet_sets(&kept.system, storage.data(), bytes - 1));
        EXPECT_EQ(kept.system.quiet_sets, nullptr);
        ASSERT_TRUE(quorvel::keep_quiet_sets(&kept.system, storage.data(), bytes));
        for (int i = 0; i < 5; ++i) {
            Pattern set{columns, rows, quorvel::row_words(columns),
                        storage.data() + static_cast<std::size_t>(i) * pattern_words};
            EXPECT_TRUE(changes_nothing(&set)) << size << ", set " << i;
            for (int j = 0; j < 5; ++j) {
                EXPECT_EQ(
                    quorvel::pattern_cell(&set, columns - 1, quorvel::free_row(&kept.system, j)),
                    i == j)
                    << size << ", set " << i << " at free row " << j;
            }
        }
        // With n = 0 the pattern is made by presses and so has an answer. The two first_answer
        // calls below are asserted to succeed and need that.
        Lit lit = random_lights(columns, rows, 0, &random);
        Owned chased_answer(columns, rows);
        Owned kept_answer(columns, rows);
        quorvel::AnswerWalk chasing{};
        quorvel::AnswerWalk adding{};
        ASSERT_TRUE(
            quorvel::first_answer(&chased.system, lit.lights.get(), chased_answer.get(), &chasing));
        ASSERT_TRUE(
            quorvel::first_answer(&kept.system, lit.lights.get(), kept_answer.get(), &adding));
        int answers = 0;
        bool more = true;
        // Both walks move one step in each round and must agree on whether there is another
        // answer. Comparing them at every step checks the order as well as the set of answers, and
        // 2^5 = 32 rounds show that neither stops early.
        while (more) {
            ++answers;
            EXPECT_TRUE(turns_dark(lit.lights.get(), &adding.answer)) << size << ", " << answers;
            EXPECT_EQ(test::rows_of(&adding.answer), test::rows_of(&chasing.answer))
                << size << ", answer " << adding.number;
            more = quorvel::next_answer(&adding);
            EXPECT_EQ(quorvel::next_answer(&chasing), more);
        }
        EXPECT_EQ(answers, 32) << size;
    }
}

// Stops at the first quiet set that shares an odd number of cells with the lights. With a nullity
// of 0 there is no set to try and the result is false, so refusing a pattern on such a board fails
// the test that asks.
bool refused_for_a_reason(const PressSystem* system, const Pattern* lights) {
    Owned quiet(lights->columns, lights->rows);
    bool odd = false;
    for (int i = 0; i < system->nullity && !odd; ++i) {
        quorvel::quiet_set(system, i, quiet.get());
        odd = quorvel::count_common(quiet.get(), lights) % 2 != 0;
    }
    return odd;
}

// No combination of the first quiet sets does it in fewer than found: all
// of them when there are at most 10, else each one alone.
void expect_no_fewer(const PressSystem* system, const Pattern* presses, int found,
                     const std::string& where) {
    std::vector<Owned> quiet;
    for (int i = 0; i < system->nullity && i < 10; ++i) {
        quiet.emplace_back(presses->columns, presses->rows);
        quorvel::quiet_set(system, i, quiet.back().get());
    }
    int sets = static_cast<int>(quiet.size());
    // Two answers to the same pattern differ by a sum of quiet sets. With at most 10 sets, trying
    // every sum therefore goes through every answer and proves the count. Beyond that, adding
    // single sets can only catch a count that is plainly too high.
    bool all = system->nullity <= 10;
    // Bit i of m says whether set i is added, and 0 is left out because it is the answer itself.
    // With 4 sets m runs from 1 to 15, and m = 5 adds sets 0 and 2. With 16 sets only ten are
    // held, and doubling visits 1, 2, 4 and so on up to 512. With none the loop does not run.
    for (std::uint32_t m = 1; m < (std::uint32_t{1} << sets); m = all ? m + 1 : m * 2) {
        Owned answer(presses->columns, presses->rows);
        quorvel::copy_pattern(answer.get(), presses);
        for (int i = 0; i < sets; ++i) {
            if ((m >> i & 1U) != 0) {
                quorvel::add_pattern(answer.get(), quiet[static_cast<std::size_t>(i)].get());
            }
        }
        ASSERT_GE(quorvel::count_cells(answer.get()), found) << where << ", m " << m;
    }
}

// On every size up to 20 x 20, a few patterns each, the answer is the
// elimination's press for press, and answer 0 presses no free row.
TEST(SolveFewest, GivesTheEliminationsAnswerOnEverySmallSize) {
    static oracle::Elimination eliminated;
    OwnedSystem owned;
    std::mt19937_64 random(18);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same patterns every run
    for (int columns = 1; columns <= quorvel::SMALL_SIDE; ++columns) {
        for (int rows = 1; rows <= quorvel::SMALL_SIDE; ++rows) {
            build(columns, rows, &owned);
            ASSERT_TRUE(oracle::build_elimination(columns, rows, &eliminated));
            std::vector<std::uint64_t> work = work_for(&owned.system);
            Owned presses(columns, rows);
            Owned first(columns, rows);
            // Six patterns give three made by presses and three lit at random, so sizes with quiet
            // sets usually get refusals as well as answers.
            for (int n = 0; n < 6; ++n) {
                Lit lit = random_lights(columns, rows, n, &random);
                oracle::Dense lights = test::dense_of(lit.lights.get());
                oracle::Dense fewest{};
                int expected = oracle::solve_dense(&eliminated, &lights, &fewest);
                quorvel::Fewest found = quorvel::solve_fewest(
                    &owned.system, lit.lights.get(), work.data(), work.size() * 8, presses.get());
                std::string where = std::to_string(columns) + " x " + std::to_string(rows) +
                                    ", pattern " + std::to_string(n);
                ASSERT_EQ(found.presses, expected) << where;
                ASSERT_EQ(quorvel::is_solvable(&owned.system, lit.lights.get()), expected >= 0);
                ASSERT_EQ(quorvel::one_answer(&owned.system, lit.lights.get(), first.get()),
                          expected >= 0);
                // The pattern of presses is reused and may still hold the answer to the pattern
                // before, so a refusal has to clear it.
                if (expected < 0) {
                    ASSERT_EQ(quorvel::count_cells(presses.get()), 0);
                    continue;
                }
                ASSERT_TRUE(found.proven) << where;
                ASSERT_EQ(quorvel::count_cells(presses.get()), found.presses) << where;
                // Equal counts are not enough here. Several answers can share the fewest presses,
                // and the library must then choose the same one as the elimination, so a change in
                // how it breaks ties fails this line.
                ASSERT_TRUE(same_as_dense(presses.get(), &fewest)) << where;
                ASSERT_TRUE(turns_dark(lit.lights.get(), first.get())) << where;
                // Answer 0 is the one with none of the quiet sets added. Each set presses its own
                // free row, so an answer that presses no free row is the same one each time, and
                // the numbering of a walk starts from it.
                for (int i = 0; i < owned.system.nullity; ++i) {
                    ASSERT_FALSE(quorvel::pattern_cell(first.get(), columns - 1,
                                                       quorvel::free_row(&owned.system, i)));
                }
            }
        }
    }
}

// Many patterns on a few sizes up to 20 x 20: as above, and an answer to a
// pattern made by presses differs from them by a set that changes nothing.
struct SizeCase {
    int columns;
    int rows;
    int patterns;
};

// Googletest takes only letters, digits and underscores in the name of a parameterized test, so
// the size is written as 6x6 and not with spaces as in the messages.
std::string size_name(const testing::TestParamInfo<SizeCase>& size) {
    return std::to_string(size.param.columns) + "x" + std::to_string(size.param.rows);
}

class RandomPatterns : public testing::TestWithParam<SizeCase> {};

TEST_P(RandomPatterns, AreSolvedWithTheFewestPressesOrShownUnsolvable) {
    const SizeCase& c = GetParam();
    static oracle::Elimination eliminated;
    ASSERT_TRUE(oracle::build_elimination(c.columns, c.rows, &eliminated));
    static quorvel::SmallSystem small;
    ASSERT_TRUE(quorvel::build_small_system(c.columns, c.rows, &small));
    // The seed comes from the size, 606 for 6 x 6, so each case has its own patterns and gets the
    // same ones in every run, whichever other cases run with it.
    std::mt19937_64 random(static_cast<std::uint64_t>(c.columns * 100 + c.rows));
    int unsolvable = 0;
    Owned presses(c.columns, c.rows);
    for (int n = 0; n < c.patterns; ++n) {
        Lit lit = random_lights(c.columns, c.rows, n, &random);
        quorvel::Fewest found = quorvel::solve_fewest(&small, lit.lights.get(), presses.get());
        oracle::Dense lights = test::dense_of(lit.lights.get());
        oracle::Dense fewest{};
        ASSERT_EQ(oracle::solve_dense(&eliminated, &lights, &fewest), found.presses)
            << "pattern " << n;
        if (found.presses < 0) {
            ASSERT_FALSE(lit.made_by_presses) << "pattern " << n;
            ASSERT_TRUE(refused_for_a_reason(&small.system, lit.lights.get()))
                << "pattern " << n << " refused without a reason";
            ++unsolvable;
            continue;
        }
        ASSERT_TRUE(found.proven);
        ASSERT_EQ(quorvel::count_cells(presses.get()), found.presses);
        ASSERT_TRUE(same_as_dense(presses.get(), &fewest)) << "pattern " << n;
        ASSERT_TRUE(turns_dark(lit.lights.get(), presses.get())) << "pattern " << n;
        if (lit.made_by_presses) {
            Owned other = lit.pressed;
            quorvel::add_pattern(other.get(), presses.get());
            ASSERT_TRUE(changes_nothing(other.get())) << "pattern " << n;
        }
        // With at most 10 quiet sets every pattern gets the full check, up to 1023 sums each.
        // Above that the check covers single sets only, so four patterns are enough.
        if (small.system.nullity <= 10 || n < 4) {
            expect_no_fewer(&small.system, presses.get(), found.presses,
                            "pattern " + std::to_string(n));
        }
    }
    // A random pattern is solvable with chance 2^-nullity.
    if (small.system.nullity == 0) {
        EXPECT_EQ(unsolvable, 0);
    } else if (small.system.nullity >= 4) {
        // Half the patterns are lit at random, and three quarters of those must be refused: 750 of
        // 1000 for 2000 patterns. A nullity of 4 refuses 15 in 16, about 937, well clear of the
        // limit. A nullity of 2 refuses about 750, right at the limit, so the smaller nullities
        // are not checked.
        EXPECT_GT(unsolvable, c.patterns / 2 * 3 / 4);
    }
}

// The squares range from a nullity of 0 at 6 and 20 to 16 at 19. There every solvable pattern has
// 2^16 = 65536 answers to choose from, and the case has a tenth of the patterns.
INSTANTIATE_TEST_SUITE_P(Sizes, RandomPatterns,
                         testing::Values(SizeCase{6, 6, 2000}, SizeCase{9, 9, 2000},
                                         SizeCase{11, 11, 2000}, SizeCase{16, 16, 2000},
                                         SizeCase{17, 17, 2000}, SizeCase{19, 19, 200},
                                         SizeCase{20, 20, 2000}, SizeCase{7, 13, 2000},
                                         SizeCase{20, 3, 2000}, SizeCase{4, 20, 2000}),
                         size_name);

class SolveFewestLarge : public testing::TestWithParam<SizeCase> {};

// There is no elimination to compare with at these sizes, so each result is checked by what must
// hold for it: an answer turns the board dark, a refusal has a quiet set to show for it, and the
// count lies between the lower bound and the count of answer 0.
TEST_P(SolveFewestLarge, TurnsEveryPatternDarkOrShowsWhyNot) {
    const SizeCase& c = GetParam();
    OwnedSystem owned;
    build(c.columns, c.rows, &owned);
    const PressSystem* system = &owned.system;
    std::vector<std::uint64_t> work = work_for(system);
    // With enough work and the default limits, the nullity alone decides whether an answer is
    // proven. The check in the loop is an equality, so it fails on a claim too many as well as on
    // one too few.
    bool provable = system->nullity <= quorvel::MAX_PROVEN_NULLITY;
    // The quiet sets each change nothing and hold their own free row.
    Owned quiet(c.columns, c.rows);
    for (int i = 0; i < system->nullity && i < 10; ++i) {
        quorvel::quiet_set(system, i, quiet.get());
        ASSERT_TRUE(changes_nothing(quiet.get())) << "set " << i;
        ASSERT_TRUE(
            quorvel::pattern_cell(quiet.get(), c.columns - 1, quorvel::free_row(system, i)));
    }
    std::mt19937_64 random(static_cast<std::uint64_t>(c.columns * 10000 + c.rows));
    Owned presses(c.columns, c.rows);
    Owned first(c.columns, c.rows);
    for (int n = 0; n < c.patterns; ++n) {
        Lit lit = random_lights(c.columns, c.rows, n, &random);
        quorvel::Fewest found = quorvel::solve_fewest(system, lit.lights.get(), work.data(),
                                                      work.size() * 8, presses.get());
        if (found.presses < 0) {
            ASSERT_FALSE(lit.made_by_presses) << "pattern " << n;
            ASSERT_TRUE(refused_for_a_reason(system, lit.lights.get())) << "pattern " << n;
            continue;
        }
        ASSERT_EQ(found.proven, provable) << "pattern " << n;
        ASSERT_EQ(quorvel::count_cells(presses.get()), found.presses);
        ASSERT_TRUE(turns_dark(lit.lights.get(), presses.get())) << "pattern " << n;
        ASSERT_TRUE(quorvel::one_answer(system, lit.lights.get(), first.get()));
        ASSERT_TRUE(turns_dark(lit.lights.get(), first.get())) << "pattern " << n;
        ASSERT_LE(found.presses, quorvel::count_cells(first.get())) << "pattern " << n;
        ASSERT_LE(found.lower_bound, found.presses) << "pattern " << n;
        // A proven count leaves no gap, so the bound must equal it. An unproven answer may have
        // more presses than needed, so expect_no_fewer is not asked about it.
        if (found.proven) {
            ASSERT_EQ(found.lower_bound, found.presses) << "pattern " << n;
            expect_no_fewer(system, presses.get(), found.presses, "pattern " + std::to_string(n));
        }
    }
}

// Under an emulator, where these cost 10 to 50 times more, fewer and smaller.
std::vector<SizeCase> large_sizes() {
#ifdef QUORVEX_LIGHT_TESTS
    // The shorter list still covers rows of one to four words: 50 and 64 columns take one, 100
    // take two, 130 three and 200 four. At 64 the last word of a row is full.
    return {{50, 50, 6}, {64, 64, 2}, {100, 100, 4}, {200, 200, 2}, {130, 70, 2}, {3, 300, 2}};
#else
    // 62 x 62 has the most quiet sets proven (24); 189 x 189 has 8 on more
    // cells than 2-byte counters take.
    return {{50, 50, 20}, {64, 64, 6},   {100, 100, 10}, {200, 200, 6}, {1000, 1000, 4},
            {62, 62, 4},  {189, 189, 6}, {130, 70, 6},   {1000, 3, 6},  {3, 1000, 6}};
#endif
}

INSTANTIATE_TEST_SUITE_P(Sizes, SolveFewestLarge, testing::ValuesIn(large_sizes()), size_name);

TEST(SolveFewest, WithTooLittleWorkGivesAValidAnswerNotClaimedFewest) {
    OwnedSystem owned;
    build(19, 19, &owned);
    // Sized without the spare word of work_for. With it, one byte less than the whole would still
    // be enough: if 80 bytes were needed, 11 words less a byte would be 87, while 10 words less a
    // byte are 79.
    std::vector<std::uint64_t> work(quorvel::fewest_work_bytes(&owned.system) / 8);
    std::mt19937_64 random(19);  // NOLINT(cert-msc32-c,cert-msc51-cpp): as above
    Lit lit = random_lights(19, 19, 0, &random);
    Owned presses(19, 19);
    quorvel::Fewest found = quorvel::solve_fewest(&owned.system, lit.lights.get(), work.data(),
                                                  work.size() * 8 - 1, presses.get());
    EXPECT_FALSE(found.proven);
    EXPECT_TRUE(turns_dark(lit.lights.get(), presses.get()));
    // The same buffer, now offered whole, is just enough for the proof. The proven count can equal
    // the earlier one but never exceed it, because the earlier answer was a valid one too.
    quorvel::Fewest proven = quorvel::solve_fewest(&owned.system, lit.lights.get(), work.data(),
                                                   work.size() * 8, presses.get());
    EXPECT_TRUE(proven.proven);
    EXPECT_LE(proven.presses, found.presses);
    EXPECT_TRUE(turns_dark(lit.lights.get(), presses.get()));
    // A dark board needs no presses, and no answer can have fewer.
    Owned dark(19, 19);
    quorvel::Fewest none = quorvel::solve_fewest(&owned.system, dark.get(), work.data(),
                                                 work.size() * 8 - 1, presses.get());
    EXPECT_EQ(none.presses, 0);
    EXPECT_TRUE(none.proven);
}

// Within the caller's limits: on more threads the same proven answer; with
// fewer combinations than 2^nullity, a valid one not claimed the fewest,
// its bound below the proven count.
TEST(SolveFewest, KeepsWithinTheCallersLimits) {
    OwnedSystem owned;
    build(64, 64, &owned);
    std::mt19937_64 random(64);  // NOLINT(cert-msc32-c,cert-msc51-cpp): as above
    Lit lit = random_lights(64, 64, 0, &random);
    Owned presses(64, 64);
    std::vector<std::uint64_t> work = work_for(&owned.system);
    quorvel::Fewest proven = quorvel::solve_fewest(&owned.system, lit.lights.get(), work.data(),
                                                   work.size() * 8, presses.get());
    ASSERT_TRUE(proven.proven);
    for (quorvel::FewestLimits limits :
         {quorvel::FewestLimits{4, quorvel::FEWEST_BUDGET, 0},
          quorvel::FewestLimits{2, std::uint64_t{1} << 20, std::uint64_t{1} << 24}}) {
        // The work needed depends on the limits, so it is asked for with them. The vector above
        // was sized for the default ones.
        std::vector<std::uint64_t> within(quorvel::fewest_work_bytes(&owned.system, &limits) / 8 +
                                          1);
        quorvel::Fewest found =
            quorvel::solve_fewest(&owned.system, lit.lights.get(), &limits, within.data(),
                                  within.size() * 8, presses.get());
        EXPECT_TRUE(turns_dark(lit.lights.get(), presses.get()));
        EXPECT_EQ(quorvel::count_cells(presses.get()), found.presses);
        // A proof has to account for all 2^nullity answers, so it is expected just when the limit
        // allows that many combinations.
        bool enough = limits.combinations >= std::uint64_t{1} << owned.system.nullity;
        EXPECT_EQ(found.proven, enough);
        if (enough) {
            EXPECT_EQ(found.presses, proven.presses);
        } else {
            // Cut short, the search may miss the best answer but not beat it, and its bound has to
            // stay true. The proven count therefore lies between the two.
            EXPECT_GE(found.presses, proven.presses);
            EXPECT_LE(found.lower_bound, proven.presses);
        }
    }
}

TEST(SmallSystem, SolvesUpToTwentyASideInFixedStorage) {
    static quorvel::SmallSystem small;
    EXPECT_FALSE(quorvel::build_small_system(21, 3, &small));
    ASSERT_TRUE(quorvel::build_small_system(19, 19, &small));
    EXPECT_EQ(small.system.nullity, 16);
    // The nullity of 16 is the largest of any size the small system takes, so the fixed work array
    // is tried where the most answers have to be compared. The tables are checked at the largest
    // size instead, and must fit it exactly.
    EXPECT_LE(quorvel::fewest_work_bytes(&small.system), sizeof small.work);
    EXPECT_EQ(quorvel::press_system_bytes(quorvel::SMALL_SIDE, quorvel::SMALL_SIDE),
              sizeof small.tables);
    quorvel::SmallPattern lights_storage;
    quorvel::SmallPattern presses_storage;
    Pattern lights{};
    Pattern presses{};
    ASSERT_TRUE(quorvel::make_small_pattern(19, 19, &lights_storage, &lights));
    ASSERT_TRUE(quorvel::make_small_pattern(19, 19, &presses_storage, &presses));
    // Two far corners light three cells each, six in all. One press changes at most five cells, so
    // no answer has fewer than two presses, and the two made here are such an answer.
    quorvel::press_button(&lights, 0, 0);
    quorvel::press_button(&lights, 18, 18);
    quorvel::Fewest found = quorvel::solve_fewest(&small, &lights, &presses);
    EXPECT_EQ(found.presses, 2);
    EXPECT_TRUE(found.proven);
    EXPECT_TRUE(quorvel::pattern_cell(&presses, 18, 18));
}

}  // namespace
