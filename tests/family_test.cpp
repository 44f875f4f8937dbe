// The family's rules and solver on larger boards, where no search can go
// through every board: boards made by random presses solved and played back
// by this test's own presses, each size's number of answers against one
// this test predicts by an elimination of its own, the reasons for boards
// without an answer checked against every press, and the plain rule against
// the any-size solver and its repair.
#include "solver/engines/family/family.h"
#include <quorvel/puzzle.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "family_changes_oracle.h"
#include "repair_oracle.h"
#include "solver/engines/plain/any_size.h"
#include "tests/toggle_rule.h"

namespace {

using test::LOPSIDED;
using test::window_bit;

struct Size {
    int columns;
    int rows;
};

// The number of press sets mod q = p^e that change nothing, from the size
// of the group the presses' effects span: their rows are brought to an
// echelon form whose every pivot row also brings in p^(e - v) times
// itself (a Howell form), so that the span has prod p^(e - v) members.
int quiet_exponent(const std::vector<std::vector<int>>& touched, int p, int e) {
    int q = 1;
    for (int i = 0; i < e; ++i) {
        q *= p;
    }
    // The buttons and the lights are the same cells, so this one number is both the count of rows
    // and the length of each row.
    auto n = touched.size();
    std::vector<std::vector<int>> rows;
    for (const auto& lights : touched) {
        std::vector<int> row(n, 0);
        for (int cell : lights) {
            row[static_cast<std::size_t>(cell)] = 1 % q;
        }
        rows.push_back(row);
    }
    // Counts how often p divides an entry, with 0 counted as e since it vanishes mod q. For p = 2
    // and e = 3, 4 gives 2, 6 gives 1, 5 gives 0 and 0 gives 3. Entries are kept within 0 to q -
    // 1, so a nonzero one always gives less than e.
    auto valuation = [p, e](int a) {
        int v = 0;
        for (; a != 0 && a % p == 0 && v < e; a /= p) {
            ++v;
        }
        return a == 0 ? e : v;
    };
    int span_exponent = 0;  // the span has p^span_exponent members
    for (std::size_t column = 0; column < n; ++column) {
        std::size_t best = rows.size();
        // Starting at e means a column of zeros never sets best, and the column is skipped below.
        // The least valuation must win: the pivot can clear another row only if that row's entry
        // is a multiple of the pivot's power of p.
        int least = e;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            int v = valuation(rows[r][column]);
            if (v < least) {
                least = v;
                best = r;
            }
        }
        if (best == rows.size()) {
            continue;
        }
        std::vector<int> pivot = rows[best];
        // The pivot row leaves the pool, so it is counted once, and the rows left are zero in
        // every column already passed.
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(best));
        int unit = pivot[column];
        int scale = 1;
        for (int v = 0; v < least; ++v) {
            scale *= p;
        }
        // pivot[column] = scale * u, and every row's entry there a multiple of scale.
        int u = unit / scale;
        // u has no factor p left, so it has an inverse mod q and the search ends. Without the
        // division by scale it might not: 6 has no inverse mod 9, while 6 / 3 = 2 has 5, as 2 * 5
        // = 10 = 1 mod 9.
        int inverse = 1;
        while (u * inverse % q != 1) {
            ++inverse;
        }
        for (auto& row : rows) {
            // Chosen so that factor * pivot[column] equals the row's own entry mod q. With q = 9,
            // a pivot entry of 6 and a row entry of 3, scale is 3, the inverse is 5 and factor is
            // 5, so the entry becomes 3 - 30 = -27, which is 0 mod 9.
            int factor = (row[column] / scale) * inverse % q;
            for (std::size_t j = 0; j < n; ++j) {
                // The remainder of a negative number is negative or zero in C++, so q is added
                // before the second remainder to keep entries in 0 to q - 1, as valuation and the
                // division by scale expect.
                row[j] = ((row[j] - factor * pivot[j]) % q + q) % q;
            }
        }
        // A pivot that isn't a unit has multiples that vanish in this column but not further
        // right, and the later columns must count them. Mod 4 the row (2, 1) spans 4 members: its
        // pivot 2 accounts for 2, and twice the row, (0, 2), accounts for the other 2. Without the
        // added row the span would come out too small and the predicted count too large.
        if (least > 0) {
            std::vector<int> more(n);
            bool any = false;
            for (std::size_t j = 0; j < n; ++j) {
                more[j] = pivot[j] * (q / scale) % q;
                any = any || more[j] != 0;
            }
            if (any) {
                rows.push_back(more);
            }
        }
        // A pivot of valuation v has p^(e - v) distinct multiples in its column, so the exponents
        // add up as the pivots' counts multiply.
        span_exponent += e - least;
    }
    // There are q^n press sets, and each effect in the span is reached by equally many of them, so
    // the sets that change nothing number q^n divided by the size of the span. Only exponents are
    // handled, as the powers themselves would overflow.
    return e * static_cast<int>(n) - span_exponent;
}

// The predicted count for k, a product over k's prime powers; UINT64_MAX
// past 2^64.
std::uint64_t predicted_answers(const std::vector<std::vector<int>>& touched, int k) {
    std::uint64_t count = 1;
    int rest = k;
    // Trial division: a composite p finds its prime factors already divided out of rest, so its e
    // stays 0 and it adds nothing. For k = 6 this takes 2 and 3 with e = 1 each, for k = 8 only 2
    // with e = 3. The counts multiply because a press set changes nothing mod k exactly when it
    // changes nothing mod each of these prime powers.
    for (int p = 2; p <= k; ++p) {
        int e = 0;
        for (; rest % p == 0; rest /= p) {
            ++e;
        }
        for (int i = e > 0 ? quiet_exponent(touched, p, e) : 0; i > 0; --i) {
            auto wide = static_cast<std::uint64_t>(p);
            // The division tests for overflow before multiplying. Once the count has reached
            // UINT64_MAX it stays there, since p is at least 2.
            count = count > UINT64_MAX / wide ? UINT64_MAX : count * wide;
        }
    }
    return count;
}

// A linear congruential step mod 2^64 that advances the caller's state, so a fixed seed gives the
// same boards on every run. Only the top 31 bits are returned: the low bits of such a generator
// repeat quickly, the lowest merely alternating, and callers reduce the result by small moduli.
std::uint64_t next_random(std::uint64_t* state) {
    *state = *state * 6364136223846793005U + 1442695040888963407U;
    return *state >> 33;
}

// Adds each button's presses to every light it touches, mod k. It works from the test's own lists,
// not the library's rule, so a mistake in the solver's idea of a shape can't cancel itself out
// when an answer is played back.
void play(const std::vector<std::vector<int>>& touched, const quorvel::ColourBoard& presses, int k,
          quorvel::ColourBoard* lights) {
    for (std::size_t button = 0; button < touched.size(); ++button) {
        for (int cell : touched[button]) {
            lights->colour[cell] =
                static_cast<std::uint8_t>((lights->colour[cell] + presses.colour[button]) % k);
        }
    }
}

// The first four fields are passed on by position, both to quorvel::Rule and to the test's own
// rule, so their order matters. The goal must be below the colours.
struct RandomCase {
    std::uint32_t shape;
    bool wrap;
    int colours;
    int goal;
    Size size;
};

#ifdef QUORVEX_LIGHT_TESTS
// At 72 cells this size stays under the 100-cell limit of the test of boards without an answer, so
// there the last three cases run too; at 20 x 20 they are passed over.
constexpr Size LARGE{9, 8};
#else
constexpr Size LARGE{20, 20};
#endif

// The colours cover primes, the prime powers 4, 8 and 9, and 6, which has two different primes, so
// each path of the prediction is taken. Goals other than 0 and unequal sides are mixed in. Both
// tests over this table draw from one random stream across its cases, so adding or moving a case
// changes the boards of those after it.
const RandomCase RANDOM_CASES[] = {
    {quorvel::SHAPE_CROSS, true, 2, 0, {5, 5}},
    {quorvel::SHAPE_CROSS, true, 3, 1, {6, 6}},
    {quorvel::SHAPE_CROSS, false, 4, 3, {4, 4}},
    {quorvel::SHAPE_CROSS, false, 6, 0, {5, 5}},
    {quorvel::SHAPE_X, false, 2, 0, {9, 9}},
    {quorvel::SHAPE_X, true, 8, 7, {4, 6}},
    {quorvel::SHAPE_BLOCK, true, 9, 2, {6, 6}},
    {quorvel::SHAPE_BLOCK, false, 5, 0, {7, 4}},
    {quorvel::SHAPE_SIGMA, false, 7, 3, {6, 6}},
    {quorvel::SHAPE_SIGMA, true, 4, 0, {8, 8}},
    {quorvel::SHAPE_SIGMA, false, 2, 1, {5, 5}},
    {LOPSIDED, false, 3, 0, {7, 5}},
    {LOPSIDED, true, 6, 5, {6, 4}},
    {LOPSIDED, true, 9, 0, {3, 9}},
    {quorvel::SHAPE_X, true, 6, 1, LARGE},
    {quorvel::SHAPE_BLOCK, true, 4, 0, LARGE},
    {LOPSIDED, false, 9, 4, LARGE},
};

TEST(Family, RandomPressesAreUndoneAndTheAnswersCountedAsPredicted) {
    static quorvel::FamilySystem system;
    static quorvel::FamilyWalk walk;
    std::uint64_t random = 20;
    for (const RandomCase& c : RANDOM_CASES) {
        quorvel::Rule rule{c.shape, c.wrap, c.colours, c.goal};
        SCOPED_TRACE(testing::Message()
                     << "shape " << c.shape << (c.wrap ? " wrapped" : "") << ", " << c.colours
                     << " colours, " << c.size.columns << " x " << c.size.rows);
        ASSERT_TRUE(quorvel::build_family_system(&rule, c.size.columns, c.size.rows, &system));
        std::vector<std::vector<int>> touched =
            test::touched_lights({c.shape, c.wrap, c.colours, c.goal}, c.size.columns, c.size.rows);
        EXPECT_EQ(system.answer_count, predicted_answers(touched, c.colours));
        int cells = c.size.columns * c.size.rows;
        for (int round = 0; round < 3; ++round) {
            quorvel::ColourBoard presses;
            quorvel::ColourBoard lights;
            quorvel::clear_colour_board(&presses, c.size.columns, c.size.rows);
            quorvel::clear_colour_board(&lights, c.size.columns, c.size.rows);
            for (int cell = 0; cell < cells; ++cell) {
                presses.colour[cell] = static_cast<std::uint8_t>(
                    next_random(&random) % static_cast<std::uint64_t>(c.colours));
                lights.colour[cell] = static_cast<std::uint8_t>(c.goal);
            }
            // The goal less the presses: pressing them all k - 1 times more.
            for (int j = 1; j < c.colours; ++j) {
                play(touched, presses, c.colours, &lights);
            }
            ASSERT_TRUE(quorvel::first_family_answer(&system, &lights, &walk));
            // The answer is played back, not compared with the presses drawn: where answer_count
            // is above 1, it may rightly differ from them by a set that changes nothing.
            play(touched, walk.answer, c.colours, &lights);
            EXPECT_TRUE(quorvel::at_goal(&rule, &lights));
        }
    }
}

TEST(Family, BoardsWithoutAnAnswerAreExplainedByWeightsNoPressChanges) {
    static quorvel::FamilySystem system;
    static quorvel::FamilyWalk walk;
    static quorvel::ChangeWork change_work;
    std::uint64_t random = 7;
    int explained = 0;
    for (const RandomCase& c : RANDOM_CASES) {
        // Skipped before anything is drawn, so a skipped case leaves the random stream as it was.
        if (c.size.columns * c.size.rows > 100) {
            continue;
        }
        quorvel::Rule rule{c.shape, c.wrap, c.colours, c.goal};
        ASSERT_TRUE(quorvel::build_family_system(&rule, c.size.columns, c.size.rows, &system));
        bool searched = quorvel::search_family_changes(&system, &change_work);
        // The boards fall into as many classes that presses can't join as each solvable board has
        // answers, since both numbers are all k^n boards or press sets divided by the size of the
        // span. So the answer count tells whether a search over the classes fits its limit.
        EXPECT_EQ(searched, system.answer_count <= std::uint64_t{quorvel::MOST_SYNDROMES});
        std::vector<std::vector<int>> touched =
            test::touched_lights({c.shape, c.wrap, c.colours, c.goal}, c.size.columns, c.size.rows);
        quorvel::ColourBoard lights;
        quorvel::clear_colour_board(&lights, c.size.columns, c.size.rows);
        int cells = c.size.columns * c.size.rows;
        // The lights themselves are drawn here, not presses, so a board may have no answer.
        for (int cell = 0; cell < cells; ++cell) {
            lights.colour[cell] = static_cast<std::uint8_t>(next_random(&random) %
                                                            static_cast<std::uint64_t>(c.colours));
        }
        quorvel::Unsolvable reason;
        bool solvable = quorvel::first_family_answer(&system, &lights, &walk);
        EXPECT_EQ(quorvel::explain_unsolvable(&system, &lights, &reason), !solvable);
        quorvel::ColourBoard changed;
        // The result is -2 where the search above was not made, 0 for a board that already has an
        // answer, and otherwise the number of changes, with the repaired board in changed.
        int changes = quorvel::fewest_family_changes(&system, &lights, &change_work, &changed);
        if (!searched) {
            EXPECT_EQ(changes, -2);
        } else if (solvable) {
            EXPECT_EQ(changes, 0);
        }
        if (solvable) {
            continue;
        }
        ++explained;
        // The weights over the lights each button touches must sum to 0 mod k. Then no press can
        // alter the board's weighted sum, and a board whose sum differs from the goal's can never
        // reach it.
        for (const auto& list : touched) {
            int sum = 0;
            for (int cell : list) {
                sum += reason.weight.colour[cell];
            }
            EXPECT_EQ(sum % c.colours, 0);
        }
        int board_sum = 0;
        for (int cell = 0; cell < cells; ++cell) {
            board_sum += reason.weight.colour[cell] * lights.colour[cell];
        }
        EXPECT_EQ(board_sum % c.colours, reason.board_sum);
        EXPECT_NE(reason.board_sum, reason.goal_sum);
        if (searched) {
            EXPECT_GT(changes, 0);
            EXPECT_TRUE(quorvel::first_family_answer(&system, &changed, &walk));
        }
    }
    // Guards against the checks above passing only because no drawn board lacked an answer: at
    // least four must have been explained.
    EXPECT_GT(explained, 3);
}

TEST(Family, ThePlainRuleAgreesWithTheAnySizeSolver) {
    static quorvel::FamilySystem system;
    static quorvel::SmallSystem plain;
    static quorvel::FamilyWalk walk;
    static quorvel::ChangeWork change_work;
    static quorvel::RepairWork repair_work;
    std::uint64_t random = 3;
    for (Size size : {Size{5, 5}, Size{4, 7}, Size{9, 9}}) {
        quorvel::Rule rule = quorvel::PLAIN_RULE;
        ASSERT_TRUE(quorvel::build_family_system(&rule, size.columns, size.rows, &system));
        ASSERT_TRUE(quorvel::search_family_changes(&system, &change_work));
        ASSERT_TRUE(quorvel::build_small_system(size.columns, size.rows, &plain));
        EXPECT_EQ(system.answer_count, std::uint64_t{1} << plain.system.nullity);
        for (int round = 0; round < 20; ++round) {
            quorvel::SmallPattern pattern_words;
            quorvel::Pattern pattern;
            quorvel::ColourBoard lights;
            quorvel::make_small_pattern(size.columns, size.rows, &pattern_words, &pattern);
            quorvel::clear_colour_board(&lights, size.columns, size.rows);
            for (int row = 0; row < size.rows; ++row) {
                for (int column = 0; column < size.columns; ++column) {
                    // One draw decides for both boards, so the plain pattern and the colour board
                    // stay the same board in two forms.
                    if (next_random(&random) % 2 != 0) {
                        quorvel::toggle_light(&pattern, column, row);
                        quorvel::toggle_light(&rule, &lights, column, row);
                    }
                }
            }
            quorvel::SmallPattern plain_fewest_words;
            quorvel::Pattern plain_fewest;
            quorvel::make_small_pattern(size.columns, size.rows, &plain_fewest_words,
                                        &plain_fewest);
            quorvel::ColourBoard fewest;
            int expected = quorvel::solve_fewest(&plain, &pattern, &plain_fewest).presses;
            quorvel::FewestPresses found = quorvel::fewest_family_presses(
                &system, &lights, quorvel::family_proof_answers(&system), &walk, &fewest);
            // Only the numbers of presses are compared, since different answers can tie for the
            // fewest.
            EXPECT_EQ(found.presses, expected);
            EXPECT_TRUE(found.proven);
            quorvel::SmallPattern changes_words;
            quorvel::Pattern changes;
            quorvel::make_small_pattern(size.columns, size.rows, &changes_words, &changes);
            quorvel::ColourBoard changed;
            EXPECT_EQ(quorvel::fewest_family_changes(&system, &lights, &change_work, &changed),
                      quorvel::fewest_changes(&plain.system, &pattern, &repair_work, &changes));
        }
    }
}

TEST(Family, FewestPressesPastTheBoundAreFlaggedAndNeverUnderTheTrueOnes) {
    static quorvel::FamilySystem system;
    static quorvel::FamilyWalk walk;
    // 3 colours on a 6 x 6 torus cross, and 2 on a 5 x 5 x shape: many answers.
    const quorvel::Rule rules[] = {{quorvel::SHAPE_CROSS, true, 3, 0},
                                   {quorvel::SHAPE_X, false, 2, 0}};
    const Size sizes[] = {{6, 6}, {5, 5}};
    std::uint64_t random = 11;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(
            quorvel::build_family_system(&rules[i], sizes[i].columns, sizes[i].rows, &system));
        // The bounded search below is given 4 answers, so there must be more than 4 for it to be
        // left unproven.
        ASSERT_GT(system.answer_count, 4U);
        quorvel::ColourBoard presses;
        quorvel::clear_colour_board(&presses, sizes[i].columns, sizes[i].rows);
        for (int cell = 0; cell < sizes[i].columns * sizes[i].rows; ++cell) {
            presses.colour[cell] = static_cast<std::uint8_t>(
                next_random(&random) % static_cast<std::uint64_t>(rules[i].colours));
        }
        // The copy gives lights the board's dimensions; fill_goal then replaces the copied
        // colours. Presses played from the goal can be undone by repeating them k - 1 times, so
        // the board has an answer.
        quorvel::ColourBoard lights = presses;
        quorvel::fill_goal(&rules[i], &lights);
        quorvel::play_solution(&rules[i], &lights, &presses);
        quorvel::ColourBoard fewest;
        quorvel::FewestPresses all = quorvel::fewest_family_presses(
            &system, &lights, quorvel::family_proof_answers(&system), &walk, &fewest);
        // This reuses walk and fewest, so from here on fewest holds the bounded search's answer,
        // which the count and the playback below check. The search from the goal writes to none to
        // leave it intact.
        quorvel::FewestPresses some =
            quorvel::fewest_family_presses(&system, &lights, 4, &walk, &fewest);
        EXPECT_TRUE(all.proven);
        EXPECT_FALSE(some.proven);
        // At the goal no answer has fewer presses than none, whatever the bound.
        quorvel::ColourBoard goal = lights;
        quorvel::fill_goal(&rules[i], &goal);
        quorvel::ColourBoard none;
        EXPECT_TRUE(quorvel::fewest_family_presses(&system, &goal, 1, &walk, &none).proven);
        EXPECT_GE(some.presses, all.presses);
        EXPECT_EQ(quorvel::count_presses(&fewest), some.presses);
        quorvel::play_solution(&rules[i], &lights, &fewest);
        EXPECT_TRUE(quorvel::at_goal(&rules[i], &lights));
    }
}

TEST(Family, MadeBoardsAreTheSameForTheSameSeedAndSayWhyNot) {
    static quorvel::FamilySystem system;
    static quorvel::FamilyWalk walk;
    quorvel::Rule rule{quorvel::SHAPE_BLOCK, false, 3, 1};
    ASSERT_TRUE(quorvel::build_family_system(&rule, 5, 4, &system));
    // With more than one answer per board, a count of 9 has to be the least among several and not
    // merely the size of the only answer.
    ASSERT_GT(system.answer_count, 1U);
    quorvel::Puzzle puzzle(rule, 5, 4);
    quorvel::MadeBoard first = puzzle.make_board(9, 42);
    ASSERT_EQ(first.status, quorvel::Status::ok);
    EXPECT_EQ(puzzle.make_board(9, 42).lights, first.lights);
    quorvel::ColourBoard lights;
    quorvel::ColourBoard fewest;
    quorvel::clear_colour_board(&lights, 5, 4);
    std::copy(first.lights.begin(), first.lights.end(), lights.colour);
    quorvel::FewestPresses found = quorvel::fewest_family_presses(
        &system, &lights, quorvel::family_proof_answers(&system), &walk, &fewest);
    EXPECT_EQ(found.presses, 9);
    EXPECT_TRUE(found.proven);
    // With 3 colours a third press of a button undoes the first two, so a fewest answer uses at
    // most 2 on each of the 20 buttons, 40 in all. No board can need 41, and the status has to say
    // so.
    EXPECT_EQ(puzzle.make_board(5 * 4 * 2 + 1, 42).status, quorvel::Status::no_such_board);
}

TEST(Family, ShapesAreReadByNameOrByTheirCellsAndWrittenBack) {
    struct Text {
        const char* text;
        bool valid;
        std::uint32_t shape;
    };
    // The cells are five rows of five digits, top row first, with or without dashes between rows.
    // In the text without dashes the ones stand at places 2, 12 and 23 from 0, so at row 0 column
    // 2, row 2 column 2 and row 4 column 3; measured from the centre these are (0, -2), (0, 0) and
    // (1, 2).
    const Text texts[] = {
        {"cross", true, quorvel::SHAPE_CROSS},
        {"x", true, quorvel::SHAPE_X},
        {"block", true, quorvel::SHAPE_BLOCK},
        {"sigma", true, quorvel::SHAPE_SIGMA},
        {"00000-00100-01110-00100-00000", true, quorvel::SHAPE_CROSS},
        {"0010000000001000000000010", true,
         window_bit(0, -2) | window_bit(0, 0) | window_bit(1, 2)},
        {"00000-00000-00000-00000-00000", false, 0},
        {"00000-00100-01110-00100-0000", false, 0},
        {"00000-00100-01110-00100-000000", false, 0},
        {"00000-00100-01210-00100-00000", false, 0},
        {"Cross", false, 0},
        {"", false, 0},
    };
    for (const Text& t : texts) {
        // A value set beforehand shows that a refused text leaves the caller's shape untouched.
        quorvel::Shape shape = 7;
        EXPECT_EQ(quorvel::shape_from_text(t.text, &shape), t.valid) << t.text;
        EXPECT_EQ(shape, t.valid ? t.shape : 7U) << t.text;
    }
    // The longest text checked here has 25 digits and 4 dashes, so the buffer needs room for 30
    // characters with the terminating null.
    char text[quorvel::SHAPE_TEXT];
    quorvel::shape_text(quorvel::SHAPE_SIGMA, text);
    EXPECT_STREQ(text, "sigma");
    quorvel::shape_text(LOPSIDED, text);
    EXPECT_STREQ(text, "00100-00000-00110-01000-00000");
    // Each rule breaks one limit: a shape with no cells, colours just below 2 and just above 9, a
    // goal equal to the number of colours, and a bit past the 25 cells of the window, which are
    // bits 0 to 24.
    const quorvel::Rule invalid[] = {{0, false, 2, 0},
                                     {quorvel::SHAPE_CROSS, false, 1, 0},
                                     {quorvel::SHAPE_CROSS, false, 10, 0},
                                     {quorvel::SHAPE_CROSS, false, 3, 3},
                                     {1U << 25, false, 2, 0}};
    for (const quorvel::Rule& rule : invalid) {
        EXPECT_FALSE(quorvel::rule_valid(&rule));
    }
}

}  // namespace
