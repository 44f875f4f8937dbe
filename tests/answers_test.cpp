/*
 * Checks the four answers to a board, and the one with the fewest presses, on a few hand-written
 * boards. Expected solutions are built from rows of digits and compared as text, and answers are
 * also played on a board to see it go dark. Storage filled with 7, a value no expected answer
 * holds, shows whether a call wrote to it.
 */
#include "solver/console/answers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/console/quick_solve.h"
#include "tests/support.h"

namespace {

using quorvel::ANSWER_COUNT;
using quorvel::Board;
using quorvel::GRID_SIZE;
using quorvel::Solution;
using test::board_from;

Solution solution_from(const std::vector<std::string>& rows) {
    Board board = board_from(rows);
    Solution solution{};
    for (int row = 0; row < GRID_SIZE; ++row) {
        for (int column = 0; column < GRID_SIZE; ++column) {
            solution.cell[row][column] = board.cell[row][column];
        }
    }
    return solution;
}

// Writes a digit per cell and a slash after each row, as in 01110/10101/. For values 0 to 9 equal
// text means equal cells, and a failed comparison prints both grids.
std::string rows_of(const Solution& solution) {
    std::string text;
    // cppcheck-suppress constVariable ; it is const, and cppcheck 2.10 misreads the array
    for (const auto& row : solution.cell) {
        for (std::int32_t value : row) {
            text += static_cast<char>('0' + value);
        }
        text += '/';
    }
    return text;
}

// Counts only cells holding exactly 1, so one left at 7 adds nothing.
int presses(const Solution& solution) {
    int count = 0;
    // cppcheck-suppress constVariable ; it is const, and cppcheck 2.10 misreads the array
    for (const auto& row : solution.cell) {
        for (std::int32_t value : row) {
            count += value == 1 ? 1 : 0;
        }
    }
    return count;
}

Solution filled_with(std::int32_t value) {
    Solution solution{};
    for (auto& row : solution.cell) {
        for (std::int32_t& cell : row) {
            cell = value;
        }
    }
    return solution;
}

// The guide's two patterns A and B, quiet sets both.
const Solution PATTERN_A = solution_from({"01110", "10101", "11011", "10101", "01110"});
// At (row 3, column 4) and (row 4, column 4), A holds 1 and 0 while B holds 0 and 1. Those two
// buttons settle which pattern must be answers[1] and which answers[2].
const Solution PATTERN_B = solution_from({"11011", "00000", "11011", "00000", "11011"});

TEST(AllSolutions, OfTheDarkBoardAreThePressSetsThatChangeNothing) {
    Board dark{};
    Solution answers[ANSWER_COUNT];
    ASSERT_EQ(quorvel::all_solutions(&dark, answers), ANSWER_COUNT);
    Solution both = PATTERN_A;
    for (int row = 0; row < GRID_SIZE; ++row) {
        for (int column = 0; column < GRID_SIZE; ++column) {
            // XOR, because a button pressed twice is as good as not pressed: the first rows 01110
            // and 11011 combine to 10101.
            both.cell[row][column] ^= PATTERN_B.cell[row][column];
        }
    }
    EXPECT_EQ(rows_of(answers[0]), rows_of(Solution{}));
    EXPECT_EQ(rows_of(answers[1]), rows_of(PATTERN_A));
    EXPECT_EQ(rows_of(answers[2]), rows_of(PATTERN_B));
    EXPECT_EQ(rows_of(answers[3]), rows_of(both));
    for (const Solution& answer : answers) {
        Board board{};
        quorvel::play_solution(&board, &answer);
        EXPECT_TRUE(quorvel::is_dark(&board)) << rows_of(answer);
    }
}

struct AnswerCase {
    const char* name;
    std::vector<std::string> board;
    int fewest;
    std::vector<std::string> fewest_presses;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class Answers : public testing::TestWithParam<AnswerCase> {};

// The four answers solve the board, the quick one first, and the fewest is
// the first of the least among them.
TEST_P(Answers, AreFourAndTheFewestIsTheFirstOfTheLeast) {
    const AnswerCase& c = GetParam();
    Board board = board_from(c.board);
    Solution answers[ANSWER_COUNT];
    // ASSERT rather than EXPECT, so that a wrong count ends the test before it reads slots that
    // may not have been filled.
    ASSERT_EQ(quorvel::all_solutions(&board, answers), ANSWER_COUNT);
    Solution quick{};
    quorvel::quick_solve(&board, &quick);
    EXPECT_EQ(rows_of(answers[0]), rows_of(quick));
    int least = 0;
    for (int i = 0; i < ANSWER_COUNT; ++i) {
        // play_solution changes the board it is given, so each answer is played on its own copy.
        Board played = board;
        quorvel::play_solution(&played, &answers[i]);
        EXPECT_TRUE(quorvel::is_dark(&played)) << "answer " << i;
        for (int j = 0; j < i; ++j) {
            EXPECT_NE(rows_of(answers[i]), rows_of(answers[j]));
        }
        // Strictly less keeps the earliest of equals: for AllLit the four answers tie at 15
        // presses and least stays 0.
        if (presses(answers[i]) < presses(answers[least])) {
            least = i;
        }
    }
    // A cell that fewest_presses left unwritten would still be 7 and fail both comparisons below.
    Solution fewest = filled_with(7);
    EXPECT_EQ(quorvel::fewest_presses(&board, &fewest), c.fewest);
    EXPECT_EQ(rows_of(fewest), rows_of(answers[least]));
    EXPECT_EQ(rows_of(fewest), rows_of(solution_from(c.fewest_presses)));
}

// The first and last cases light the same three cells, (3, 4), (4, 3) and (4, 4), so they expect
// the same answer: pressing the corner flips it and its two neighbours.
INSTANTIATE_TEST_SUITE_P(
    Boards, Answers,
    testing::Values(
        // The quick answer presses 11 buttons; one press at (row 4, column 4) does it.
        AnswerCase{"LastCornerAndItsNeighbours",
                   {"00000", "00000", "00000", "00001", "00011"},
                   1,
                   {"00000", "00000", "00000", "00000", "00001"}},
        // All four answers tie, at 15 and at 11 presses: the quick one is kept.
        AnswerCase{"AllLit",
                   {"11111", "11111", "11111", "11111", "11111"},
                   15,
                   {"00011", "11011", "11100", "01110", "10110"}},
        AnswerCase{"Centre",
                   {"00000", "00000", "00100", "00000", "00000"},
                   11,
                   {"01101", "10001", "10110", "00100", "11000"}},
        AnswerCase{"Dark",
                   {"00000", "00000", "00000", "00000", "00000"},
                   0,
                   {"00000", "00000", "00000", "00000", "00000"}},
        // Any nonzero digit is lit, as for the quick solver.
        AnswerCase{"DigitsAboveOneAreLit",
                   {"00000", "00000", "00000", "00009", "00072"},
                   1,
                   {"00000", "00000", "00000", "00000", "00001"}}),
    test::case_name<AnswerCase>);

// A board can be solved only when it shares an even number of lit cells with each quiet set. The
// first and third boards light (0, 0), which PATTERN_B holds, and the second lights (3, 4), which
// PATTERN_A holds; each overlap is 1, so no answer exists.
TEST(Answers, OfABoardWithNoSolutionAreNoneAndLeaveTheirStorageAlone) {
    for (const std::vector<std::string>& rows :
         {std::vector<std::string>{"10000", "00000", "00000", "00000", "00000"},
          std::vector<std::string>{"00000", "00000", "00000", "00001", "00000"},
          std::vector<std::string>{"20000", "00000", "00000", "00000", "00000"}}) {
        Board board = board_from(rows);
        Solution answers[ANSWER_COUNT] = {filled_with(7), filled_with(7), filled_with(7),
                                          filled_with(7)};
        EXPECT_EQ(quorvel::all_solutions(&board, answers), 0) << rows[0];
        Solution fewest = filled_with(7);
        EXPECT_EQ(quorvel::fewest_presses(&board, &fewest), -1) << rows[0];
        EXPECT_EQ(rows_of(fewest), rows_of(filled_with(7)));
        EXPECT_EQ(rows_of(answers[3]), rows_of(filled_with(7)));
    }
}

}  // namespace
