#include "solver/generate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "solver/repair.h"

namespace {

using solver::Made;
using solver::Pattern;
using solver::PressSystem;

// The spaces are far bigger than a test's stack wants.
PressSystem system_space;
solver::MakeWork make_space;
solver::RepairWork repair_space;

std::vector<std::string> rows_of(const Pattern& pattern) {
    std::vector<std::string> rows;
    for (int row = 0; row < pattern.rows; ++row) {
        std::string line;
        for (int column = 0; column < pattern.columns; ++column) {
            line += solver::pattern_cell(&pattern, column, row) ? '1' : '0';
        }
        rows.push_back(line);
    }
    return rows;
}

// The same arguments give the same board on every machine the tests run
// on, cross builds under their emulators included: the boards below were
// made once and are held fixed.
TEST(MakeBoard, TheSameArgumentsMakeTheSameBoardEverywhere) {
    struct Case {
        int columns, rows, k;
        std::uint64_t seed;
        std::vector<std::string> board;
    };
    const std::vector<Case> cases = {
        {5, 5, 8, 20261224U, {"01011", "01000", "11010", "11101", "10110"}},
        {5, 5, 15, 7U, {"00111", "11101", "10101", "01100", "11100"}},
        {7, 3, 10, 1U, {"1001001", "1101110", "0111110"}},
        {9,
         9,
         35,
         2U,
         {"010110010", "000100101", "010010000", "010010000", "101111000", "110100011", "011001000",
          "101000000", "001101111"}},
        {4, 4, 7, 5U, {"1001", "1100", "0110", "1011"}},
        {20, 20, 100, 3U, {"00001110011010000000", "00001111000100000010", "11011000101101000111",
                           "01110000110101110000", "11011010010100000011", "11110011001100010001",
                           "01010010001000011101", "01011110100010101110", "01110010111101011001",
                           "10110010011011111001", "01001001010110010111", "00000001101100011011",
                           "10000001111011001101", "11111100100101111110", "01010100111001111100",
                           "00100100011110010000", "10100001111101010001", "10000110000111111011",
                           "10111010011100001101", "01010000111110010110"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(solver::build_press_system(c.columns, c.rows, &system_space));
        Pattern lights;
        EXPECT_EQ(solver::make_board(&system_space, c.k, c.seed, &make_space, &lights), Made::made);
        EXPECT_EQ(rows_of(lights), c.board) << c.columns << " x " << c.rows << " k " << c.k;
        Pattern fewest;
        EXPECT_EQ(solver::solve_pattern(&system_space, &lights, &fewest), c.k);
    }
}

TEST(MakeBoard, SaysWhyWhenItMakesNone) {
    Pattern lights;
    ASSERT_TRUE(solver::build_press_system(5, 5, &system_space));
    EXPECT_EQ(solver::most_presses(&system_space), 15);
    for (int k : {-1, 16, 26}) {
        EXPECT_EQ(solver::make_board(&system_space, k, 1, &make_space, &lights),
                  Made::no_such_board);
        EXPECT_EQ(solver::count_cells(&lights), 0);
    }
    // 9 x 9: no board needs more than 41 presses, and the passes reach 35.
    ASSERT_TRUE(solver::build_press_system(9, 9, &system_space));
    EXPECT_EQ(solver::most_presses(&system_space), 41);
    EXPECT_EQ(solver::most_made(&system_space, &make_space), 35);
    EXPECT_EQ(solver::make_board(&system_space, 41, 1, &make_space, &lights), Made::none_found);
    EXPECT_EQ(solver::make_board(&system_space, 42, 1, &make_space, &lights), Made::no_such_board);
}

TEST(FewestChanges, OneLightMakesAnyFiveByFiveBoardSolvable) {
    ASSERT_TRUE(solver::build_press_system(5, 5, &system_space));
    Pattern lights;
    Pattern changes;
    solver::clear_pattern(&lights, 5, 5);
    EXPECT_EQ(solver::fewest_changes(&system_space, &lights, &repair_space, &changes), 0);
    // A corner, and the corner with a neighbour: each meets a quiet set oddly.
    for (int extra : {0, 1}) {
        solver::clear_pattern(&lights, 5, 5);
        solver::toggle_light(&lights, 0, 0);
        if (extra != 0) {
            solver::toggle_light(&lights, 1, 0);
        }
        EXPECT_EQ(solver::fewest_changes(&system_space, &lights, &repair_space, &changes), 1);
        for (int w = 0; w < solver::PATTERN_WORDS; ++w) {
            lights.bits[w] ^= changes.bits[w];
        }
        Pattern fewest;
        EXPECT_GE(solver::solve_pattern(&system_space, &lights, &fewest), 0);
    }
    Pattern other;
    solver::clear_pattern(&other, 4, 5);
    EXPECT_EQ(solver::fewest_changes(&system_space, &other, &repair_space, &changes), -1);
}

}  // namespace
