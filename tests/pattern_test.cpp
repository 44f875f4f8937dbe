// The library's one numbering of cells, and every converter between the
// Pattern and the console's Board and Solution and the rows of bytes, held
// to it here, once.
#include "solver/pattern.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support.h"

namespace {

using solver::GRID_SIZE;
using solver::MAX_SIDE;
using solver::Pattern;

using test::pattern_from;

// Every cell of a 5 x 5 board alone, through every converter: cell (column,
// row) is number row * 5 + column everywhere.
TEST(Numbering, IsReadingOrderThroughEveryConverter) {
    for (int row = 0; row < GRID_SIZE; ++row) {
        for (int column = 0; column < GRID_SIZE; ++column) {
            std::uint64_t expected = std::uint64_t{1} << (row * GRID_SIZE + column);
            solver::Board board{};
            board.cell[row][column] = 7;  // any nonzero digit is lit
            Pattern lights;
            solver::pattern_from_board(&board, &lights);
            ASSERT_EQ(lights.bits[0], expected) << column << ", " << row;
            ASSERT_TRUE(solver::pattern_cell(&lights, column, row));

            solver::Solution solution{};
            solution.cell[row][column] = 1;
            Pattern presses;
            solver::pattern_from_solution(&solution, &presses);
            ASSERT_EQ(presses.bits[0], expected);

            std::uint8_t cells[GRID_SIZE * GRID_SIZE] = {};
            cells[row * GRID_SIZE + column] = 9;
            Pattern from_cells;
            ASSERT_TRUE(solver::pattern_from_cells(cells, GRID_SIZE, GRID_SIZE, &from_cells));
            ASSERT_EQ(from_cells.bits[0], expected);

            solver::Board back{};
            ASSERT_TRUE(solver::board_from_pattern(&lights, &back));
            solver::Solution back_solution{};
            ASSERT_TRUE(solver::solution_from_pattern(&presses, &back_solution));
            std::uint8_t back_cells[GRID_SIZE * GRID_SIZE] = {};
            solver::cells_from_pattern(&from_cells, back_cells);
            for (int n = 0; n < GRID_SIZE * GRID_SIZE; ++n) {
                int lit = n == row * GRID_SIZE + column ? 1 : 0;
                ASSERT_EQ(back.cell[n / GRID_SIZE][n % GRID_SIZE], lit);
                ASSERT_EQ(back_solution.cell[n / GRID_SIZE][n % GRID_SIZE], lit);
                ASSERT_EQ(back_cells[n], lit);
            }
        }
    }
    // On another size too: (1, 1) of a 3 x 2 board is cell 1 * 3 + 1.
    Pattern pattern = pattern_from({"000", "010"});
    EXPECT_EQ(pattern.bits[0], 1U << 4);
}

TEST(Converters, ReadTheCellsAsTheModelDoesAndRefuseOtherSizes) {
    // A Solution cell holding 2 is not pressed, as play_solution has it.
    solver::Solution solution{};
    solution.cell[0][0] = 2;
    Pattern presses;
    solver::pattern_from_solution(&solution, &presses);
    EXPECT_EQ(solver::count_cells(&presses), 0);

    Pattern other = pattern_from({"11", "10"});
    solver::Board board = test::board_from({"12345", "00000", "00000", "00000", "00000"});
    EXPECT_FALSE(solver::board_from_pattern(&other, &board));
    EXPECT_EQ(board.cell[0][4], 5);
    EXPECT_FALSE(solver::solution_from_pattern(&other, &solution));
    EXPECT_EQ(solution.cell[0][0], 2);
    std::uint8_t cells[1] = {1};
    EXPECT_FALSE(solver::pattern_from_cells(cells, 0, 1, &other));
    EXPECT_EQ(other.columns, 2);
}

struct PressCase {
    const char* name;
    int column;
    int row;
    std::vector<std::string> lit;  // on a dark 3 x 2 board
};

void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class PressButtonOnPattern : public testing::TestWithParam<PressCase> {};

TEST_P(PressButtonOnPattern, FlipsTheButtonAndTheNeighboursThatExist) {
    const PressCase& c = GetParam();
    Pattern lights;
    ASSERT_TRUE(solver::clear_pattern(&lights, 3, 2));
    solver::press_button(&lights, c.column, c.row);
    Pattern expected = pattern_from(c.lit);
    EXPECT_EQ(lights.bits[0], expected.bits[0]);
}

INSTANTIATE_TEST_SUITE_P(OnThreeByTwo, PressButtonOnPattern,
                         testing::Values(PressCase{"Corner", 0, 0, {"110", "100"}},
                                         PressCase{"EdgeMiddle", 1, 1, {"010", "111"}},
                                         PressCase{"FarCorner", 2, 1, {"001", "011"}},
                                         PressCase{"OffToTheRight", 3, 0, {"000", "000"}},
                                         PressCase{"OffAbove", 0, -1, {"000", "000"}}),
                         test::case_name<PressCase>);

TEST(Pattern, KeepsToItsSize) {
    Pattern pattern = pattern_from({"000", "010"});
    EXPECT_FALSE(solver::pattern_cell(&pattern, 1, 2));
    solver::toggle_light(&pattern, 3, 0);
    EXPECT_EQ(pattern.bits[0], 1U << 4);
    for (auto [columns, rows] :
         {std::pair{0, 5}, std::pair{5, 0}, std::pair{21, 1}, std::pair{1, -1}}) {
        EXPECT_FALSE(solver::clear_pattern(&pattern, columns, rows)) << columns << " x " << rows;
        EXPECT_EQ(pattern.columns, 3);
    }
    Pattern largest;
    ASSERT_TRUE(solver::clear_pattern(&largest, MAX_SIDE, MAX_SIDE));
    solver::press_button(&largest, MAX_SIDE - 1, MAX_SIDE - 1);
    EXPECT_EQ(solver::count_cells(&largest), 3);
    EXPECT_TRUE(solver::pattern_cell(&largest, MAX_SIDE - 2, MAX_SIDE - 1));

    // Patterns of different sizes are neither played, met nor added.
    Pattern lights = pattern_from({"11", "10"});
    Pattern presses = pattern_from({"100", "000"});
    solver::play_solution(&lights, &presses);
    solver::add_pattern(&lights, &presses);
    EXPECT_EQ(lights.bits[0], pattern_from({"11", "10"}).bits[0]);
    EXPECT_EQ(solver::count_common(&lights, &presses), 0);
}

}  // namespace
