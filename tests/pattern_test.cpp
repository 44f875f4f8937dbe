// The library's one pattern type and its one numbering of cells, and every
// converter between the Pattern and the console's Board and Solution and
// the rows of bytes, held to it here, once.
#include "solver/engines/plain/pattern.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/patterns.h"
#include "tests/support.h"

namespace {

using quorvel::GRID_SIZE;
using quorvel::MAX_SIDE;
using quorvel::Pattern;
using test::drawn;
using test::Owned;

// Every cell of a 5 x 5 board alone, through every converter: cell (column,
// row) is number row * 5 + column everywhere, and bit column of row word
// row in the pattern's storage.
TEST(Numbering, IsReadingOrderThroughEveryConverter) {
    for (int row = 0; row < GRID_SIZE; ++row) {
        for (int column = 0; column < GRID_SIZE; ++column) {
            std::uint32_t expected = std::uint32_t{1} << (row * GRID_SIZE + column);
            quorvel::Board board{};
            board.cell[row][column] = 7;  // any nonzero digit is lit
            Owned lights(GRID_SIZE, GRID_SIZE);
            ASSERT_TRUE(quorvel::pattern_from_board(&board, lights.get()));
            ASSERT_EQ(test::mask_of(lights.get()), expected) << column << ", " << row;
            ASSERT_EQ(lights.words[static_cast<std::size_t>(row)], std::uint64_t{1} << column);
            ASSERT_TRUE(quorvel::pattern_cell(lights.get(), column, row));

            quorvel::Solution solution{};
            solution.cell[row][column] = 1;
            Owned presses(GRID_SIZE, GRID_SIZE);
            ASSERT_TRUE(quorvel::pattern_from_solution(&solution, presses.get()));
            ASSERT_EQ(test::mask_of(presses.get()), expected);

            std::uint8_t cells[GRID_SIZE * GRID_SIZE] = {};
            cells[row * GRID_SIZE + column] = 9;
            Owned from_cells(GRID_SIZE, GRID_SIZE);
            quorvel::pattern_from_cells(cells, from_cells.get());
            ASSERT_EQ(test::mask_of(from_cells.get()), expected);

            quorvel::Board back{};
            ASSERT_TRUE(quorvel::board_from_pattern(lights.get(), &back));
            quorvel::Solution back_solution{};
            ASSERT_TRUE(quorvel::solution_from_pattern(presses.get(), &back_solution));
            std::uint8_t back_cells[GRID_SIZE * GRID_SIZE] = {};
            quorvel::cells_from_pattern(from_cells.get(), back_cells);
            for (int n = 0; n < GRID_SIZE * GRID_SIZE; ++n) {
                int lit = n == row * GRID_SIZE + column ? 1 : 0;
                ASSERT_EQ(back.cell[n / GRID_SIZE][n % GRID_SIZE], lit);
                ASSERT_EQ(back_solution.cell[n / GRID_SIZE][n % GRID_SIZE], lit);
                ASSERT_EQ(back_cells[n], lit);
            }
        }
    }
    // On another size too: (1, 1) of a 3 x 2 board is cell 1 * 3 + 1.
    Owned pattern = drawn({"000", "010"});
    EXPECT_EQ(test::mask_of(pattern.get()), 1U << 4);
    // Rows wider than a word: each starts on a fresh word.
    Owned wide(70, 3);
    EXPECT_EQ(wide.pattern.stride_words, 2);
    EXPECT_EQ(quorvel::pattern_bytes(70, 3), 48U);
    quorvel::toggle_light(wide.get(), 65, 1);
    EXPECT_EQ(wide.words[3], std::uint64_t{1} << 1);
    std::vector<std::uint8_t> cells(std::size_t{70} * 3, 0);
    quorvel::cells_from_pattern(wide.get(), cells.data());
    EXPECT_EQ(cells[70 + 65], 1);
    Owned back(70, 3);
    quorvel::pattern_from_cells(cells.data(), back.get());
    EXPECT_TRUE(test::same_cells(back.get(), wide.get()));
}

TEST(Converters, ReadTheCellsAsTheModelDoesAndRefuseOtherSizes) {
    // A Solution cell holding 2 is not pressed, as play_solution has it.
    quorvel::Solution solution{};
    solution.cell[0][0] = 2;
    Owned presses(GRID_SIZE, GRID_SIZE);
    ASSERT_TRUE(quorvel::pattern_from_solution(&solution, presses.get()));
    EXPECT_EQ(quorvel::count_cells(presses.get()), 0);

    Owned other = drawn({"11", "10"});
    quorvel::Board board = test::board_from({"12345", "00000", "00000", "00000", "00000"});
    EXPECT_FALSE(quorvel::board_from_pattern(other.get(), &board));
    EXPECT_EQ(board.cell[0][4], 5);
    EXPECT_FALSE(quorvel::solution_from_pattern(other.get(), &solution));
    EXPECT_EQ(solution.cell[0][0], 2);
    EXPECT_FALSE(quorvel::pattern_from_board(&board, other.get()));
    EXPECT_FALSE(quorvel::pattern_from_solution(&solution, other.get()));
    EXPECT_EQ(test::mask_of(other.get()), 0b0111U);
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
    Owned lights(3, 2);
    quorvel::press_button(lights.get(), c.column, c.row);
    EXPECT_EQ(test::rows_of(lights.get()), c.lit);
}

INSTANTIATE_TEST_SUITE_P(OnThreeByTwo, PressButtonOnPattern,
                         testing::Values(PressCase{"Corner", 0, 0, {"110", "100"}},
                                         PressCase{"EdgeMiddle", 1, 1, {"010", "111"}},
                                         PressCase{"FarCorner", 2, 1, {"001", "011"}},
                                         PressCase{"OffToTheRight", 3, 0, {"000", "000"}},
                                         PressCase{"OffAbove", 0, -1, {"000", "000"}}),
                         test::case_name<PressCase>);

TEST(Pattern, KeepsToItsSize) {
    Owned pattern = drawn({"000", "010"});
    EXPECT_FALSE(quorvel::pattern_cell(pattern.get(), 1, 2));
    quorvel::toggle_light(pattern.get(), 3, 0);
    EXPECT_EQ(test::mask_of(pattern.get()), 1U << 4);
    std::uint64_t storage[1] = {7};
    Pattern view{};
    quorvel::SmallPattern small{};
    for (auto [columns, rows] :
         {std::pair{0, 5}, std::pair{5, 0}, std::pair{MAX_SIDE + 1, 1}, std::pair{1, -1}}) {
        EXPECT_EQ(quorvel::pattern_bytes(columns, rows), 0U) << columns << " x " << rows;
        EXPECT_FALSE(quorvel::make_pattern(columns, rows, storage, &view));
    }
    EXPECT_EQ(storage[0], 7U);
    EXPECT_FALSE(quorvel::make_small_pattern(quorvel::SMALL_SIDE + 1, 1, &small, &view));
    EXPECT_TRUE(quorvel::make_small_pattern(quorvel::SMALL_SIDE, 1, &small, &view));
    // The corner of the largest board: no bit past the last column.
    Owned largest(MAX_SIDE, 2);
    quorvel::press_button(largest.get(), MAX_SIDE - 1, 1);
    EXPECT_EQ(quorvel::count_cells(largest.get()), 3);
    EXPECT_TRUE(quorvel::pattern_cell(largest.get(), MAX_SIDE - 2, 1));
    EXPECT_EQ(largest.words[2 * MAX_SIDE / 64 - 1], std::uint64_t{3} << 62);

    // Patterns of different sizes are neither played, met, added nor copied.
    Owned lights = drawn({"11", "10"});
    Owned presses = drawn({"100", "000"});
    quorvel::play_solution(lights.get(), presses.get());
    quorvel::add_pattern(lights.get(), presses.get());
    quorvel::copy_pattern(lights.get(), presses.get());
    EXPECT_EQ(test::rows_of(lights.get()), (std::vector<std::string>{"11", "10"}));
    EXPECT_EQ(quorvel::count_common(lights.get(), presses.get()), 0);
    Owned same = drawn({"01", "11"});
    EXPECT_EQ(quorvel::count_common(lights.get(), same.get()), 2);
    quorvel::add_pattern(same.get(), lights.get());
    EXPECT_EQ(test::rows_of(same.get()), (std::vector<std::string>{"10", "01"}));
    quorvel::copy_pattern(same.get(), lights.get());
    EXPECT_TRUE(test::same_cells(same.get(), lights.get()));
    quorvel::clear_pattern(same.get());
    EXPECT_EQ(quorvel::count_cells(same.get()), 0);
}

// play_solution presses a row of buttons at a time: against each button
// pressed by itself, on rows of one word, of a word and a bit, and more.
TEST(Pattern, PlayedAtOnceIsEveryButtonPressedByItself) {
    std::mt19937_64 random(3);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same patterns every run
    for (auto [columns, rows] : {std::pair{1, 1}, std::pair{1, 9}, std::pair{64, 2},
                                 std::pair{65, 3}, std::pair{130, 4}}) {
        Owned presses(columns, rows);
        Owned lights(columns, rows);
        Owned expected(columns, rows);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                if ((random() & 1U) != 0) {
                    quorvel::toggle_light(presses.get(), column, row);
                }
            }
        }
        quorvel::play_solution(lights.get(), presses.get());
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                if (quorvel::pattern_cell(presses.get(), column, row)) {
                    quorvel::press_button(expected.get(), column, row);
                }
            }
        }
        EXPECT_TRUE(test::same_cells(lights.get(), expected.get())) << columns << " x " << rows;
        EXPECT_EQ(lights.words, expected.words) << "a bit past the last column";
    }
}

}  // namespace
