#include "solver/questions/generate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "repair_oracle.h"
#include "tests/elimination.h"
#include "tests/patterns.h"

namespace {

using quorvel::Made;
using test::Owned;

// The spaces are far bigger than a test's stack wants.
quorvel::SmallSystem small_space;
const quorvel::PressSystem* system_space = &small_space.system;
quorvel::MakeWork make_space;
quorvel::RepairWork repair_space;
oracle::Elimination eliminated;

// The fewest presses of lights by the elimination, which shares no code
// with what made it.
int oracle_fewest(const quorvel::Pattern* lights) {
    EXPECT_TRUE(oracle::build_elimination(lights->columns, lights->rows, &eliminated));
    oracle::Dense dense = test::dense_of(lights);
    oracle::Dense fewest{};
    return oracle::solve_dense(&eliminated, &dense, &fewest);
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
        ASSERT_TRUE(quorvel::build_small_system(c.columns, c.rows, &small_space));
        Owned lights(c.columns, c.rows);
        EXPECT_EQ(quorvel::make_board(&small_space, c.k, c.seed, &make_space, lights.get()),
                  Made::made);
        EXPECT_EQ(test::rows_of(lights.get()), c.board)
            << c.columns << " x " << c.rows << " k " << c.k;
        EXPECT_EQ(oracle_fewest(lights.get()), c.k);
    }
}

TEST(MakeBoard, SaysWhyWhenItMakesNone) {
    Owned lights(5, 5);
    ASSERT_TRUE(quorvel::build_small_system(5, 5, &small_space));
    EXPECT_EQ(quorvel::most_presses(system_space), 15);
    for (int k : {-1, 16, 26}) {
        EXPECT_EQ(quorvel::make_board(&small_space, k, 1, &make_space, lights.get()),
                  Made::no_such_board);
        EXPECT_EQ(quorvel::count_cells(lights.get()), 0);
    }
    Owned other(4, 5);
    EXPECT_EQ(quorvel::make_board(&small_space, 3, 1, &make_space, other.get()),
              Made::no_such_board);
    // 9 x 9: no board needs more than 41 presses, and the passes reach 35.
    Owned nine(9, 9);
    ASSERT_TRUE(quorvel::build_small_system(9, 9, &small_space));
    EXPECT_EQ(quorvel::most_presses(system_space), 41);
    EXPECT_EQ(quorvel::most_made(system_space, &make_space), 35);
    EXPECT_EQ(quorvel::make_board(&small_space, 41, 1, &make_space, nine.get()), Made::none_found);
    EXPECT_EQ(quorvel::make_board(&small_space, 42, 1, &make_space, nine.get()),
              Made::no_such_board);
    // Past the fixed storage's sizes, nothing.
    std::vector<std::uint64_t> tables(quorvel::press_system_bytes(21, 3) / 8);
    quorvel::PressSystem large{};
    ASSERT_TRUE(quorvel::build_press_system(21, 3, tables.data(), &large));
    EXPECT_EQ(quorvel::most_presses(&large), -1);
    EXPECT_EQ(quorvel::most_made(&large, &make_space), -1);
}

TEST(FewestChanges, OneLightMakesAnyFiveByFiveBoardSolvable) {
    ASSERT_TRUE(quorvel::build_small_system(5, 5, &small_space));
    Owned lights(5, 5);
    Owned changes(5, 5);
    EXPECT_EQ(quorvel::fewest_changes(system_space, lights.get(), &repair_space, changes.get()), 0);
    // A corner, and the corner with a neighbour: each meets a quiet set oddly.
    for (int extra : {0, 1}) {
        quorvel::clear_pattern(lights.get());
        quorvel::toggle_light(lights.get(), 0, 0);
        if (extra != 0) {
            quorvel::toggle_light(lights.get(), 1, 0);
        }
        EXPECT_EQ(quorvel::fewest_changes(system_space, lights.get(), &repair_space, changes.get()),
                  1);
        quorvel::add_pattern(lights.get(), changes.get());
        EXPECT_GE(oracle_fewest(lights.get()), 0);
    }
    Owned other(4, 5);
    EXPECT_EQ(quorvel::fewest_changes(system_space, other.get(), &repair_space, changes.get()), -1);
}

}  // namespace
