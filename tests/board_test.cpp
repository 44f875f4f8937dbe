/*
 * Plays button presses, single toggles and whole solutions on a 5 x 5 board and compares the
 * result, cell by cell, with boards written as five strings of digits. The calls take the column
 * first and then the row, while cell is indexed by row first, so a mix-up shows in the cases off
 * the diagonal. Boards start from zeros or from chosen digits, because the rules for a digit above
 * 1 differ between flipping a light and asking whether it is lit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/console/board.h"
#include "tests/support.h"

namespace {

using quorvel::Board;
using quorvel::Solution;
using test::board_from;

// Compares the stored numbers and not whether a cell counts as lit, so a 2 where a 0 is expected
// fails even though is_dark treats both alike.
bool same(const Board& a, const Board& b) {
    for (int row = 0; row < quorvel::GRID_SIZE; ++row) {
        for (int column = 0; column < quorvel::GRID_SIZE; ++column) {
            if (a.cell[row][column] != b.cell[row][column]) {
                return false;
            }
        }
    }
    return true;
}

// lit is the whole board expected after one press at (column, row) on a board of zeros.
struct PressCase {
    int column;
    int row;
    std::vector<std::string> lit;
};

class PressButton : public testing::TestWithParam<PressCase> {};

TEST_P(PressButton, FlipsTheButtonAndTheNeighboursThatExist) {
    const PressCase& c = GetParam();
    Board board{};
    quorvel::press_button(&board, c.column, c.row);
    EXPECT_TRUE(same(board, board_from(c.lit)));
    // The board now holds only 0 and 1, where a second flip of the same cells undoes the first.
    quorvel::press_button(&board, c.column, c.row);
    EXPECT_TRUE(same(board, Board{})) << "a second press restores the board";
}

INSTANTIATE_TEST_SUITE_P(
    Positions, PressButton,
    testing::Values(PressCase{0, 0, {"11000", "10000", "00000", "00000", "00000"}},
                    PressCase{2, 2, {"00000", "00100", "01110", "00100", "00000"}},
                    PressCase{4, 4, {"00000", "00000", "00000", "00001", "00011"}},
                    PressCase{4, 1, {"00001", "00011", "00001", "00000", "00000"}},
                    // column first, then row: (column 3, row 0) is in the top row
                    PressCase{3, 0, {"00111", "00010", "00000", "00000", "00000"}}));

TEST(ToggleLight, FlipsZeroToOneAndAnythingElseToZero) {
    for (int value = 0; value <= 9; ++value) {
        Board board{};
        board.cell[1][3] = value;
        quorvel::toggle_light(&board, 3, 1);
        EXPECT_EQ(board.cell[1][3], value == 0 ? 1 : 0) << "from " << value;
        quorvel::toggle_light(&board, 3, 1);
        // Two toggles restore only 0 and 1: 0 goes to 1 and back to 0, but 7 goes to 0 and then to
        // 1.
        EXPECT_EQ(board.cell[1][3], value == 0 ? 0 : 1) << "from " << value << ", twice";
    }
}

TEST(ToggleLight, OffTheBoardChangesNothing) {
    const Board before = board_from({"12345", "67890", "10101", "01010", "99999"});
    // Pairs are column, row. A flip changes any digit (0 to 1, others to 0), so a stray one inside
    // the board would show wherever it landed.
    const int outside[][2] = {{5, 0}, {0, -1}, {-1, 2}, {2, 5}, {-1, -1}, {5, 5}, {100, 2}};
    for (const auto& position : outside) {
        Board board = before;
        quorvel::toggle_light(&board, position[0], position[1]);
        EXPECT_TRUE(same(board, before)) << position[0] << "," << position[1];
    }
}

TEST(IsDark, CountsOnlyExactOnesAsLit) {
    const Board dark{};
    EXPECT_TRUE(quorvel::is_dark(&dark));
    for (int k = 0; k < 25; ++k) {
        Board board{};
        // k counts the cells row by row: 13 is row 2, column 3.
        board.cell[k / 5][k % 5] = 1;
        EXPECT_FALSE(quorvel::is_dark(&board)) << "lit at " << k;
        board.cell[k / 5][k % 5] = 2;
        EXPECT_TRUE(quorvel::is_dark(&board)) << "2 at " << k;
    }
    const Board high = board_from({"29000", "00000", "00300", "00000", "00007"});
    EXPECT_TRUE(quorvel::is_dark(&high));
}

TEST(PlaySolution, PressesEachButtonMarkedWithExactlyOne) {
    Solution solution{};
    solution.cell[0][0] = 1;
    solution.cell[2][2] = 1;
    solution.cell[4][4] = 2;   // not a press
    solution.cell[4][0] = -1;  // not a press
    Board board{};
    // The two presses share no cell: (0,0) flips three cells in its corner and (2,2) flips five,
    // so the expected board is simply both patterns together.
    quorvel::play_solution(&board, &solution);
    EXPECT_TRUE(same(board, board_from({"11000", "10100", "01110", "00100", "00000"})));
}

TEST(PlaySolution, ResultDependsOnlyOnTheFlipCountOfEachCell) {
    // A 7 flipped once goes dark; a 7 flipped twice ends lit; a 3 never
    // flipped keeps its value.
    Board board = board_from({"70000", "00000", "00007", "00000", "00003"});
    Solution solution{};
    solution.cell[0][1] = 1;  // flips (0,0), (0,1), (0,2), (1,1)
    solution.cell[1][4] = 1;  // flips (1,4), (0,4), (2,4), (1,3)
    solution.cell[3][4] = 1;  // flips (3,4), (2,4), (4,4), (3,3)
    quorvel::play_solution(&board, &solution);
    EXPECT_TRUE(same(board, board_from({"01101", "01011", "00001", "00011", "00000"})))
        << "(4,4) held 3, flipped once to 0; (2,4) held 7, flipped twice to 1";
}

}  // namespace
