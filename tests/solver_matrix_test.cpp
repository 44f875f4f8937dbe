/*
 * Multiplies the solver's stored table by a press matrix rebuilt from the neighbour rule and
 * expects the identity mod 2. A second test pins the table's exact bits, and a third checks the
 * rebuilt rule itself, on which the product test rests.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "solver/console/solver_matrix.h"

namespace {

constexpr int CELLS = 25;
// The expected strings below hold 23 digits, so they fit only N = 23, which leaves out cells 23
// and 24.
constexpr int N = quorvel::SOLVE_SIZE;

int entry(int j, int k) { return quorvel::solver_matrix[j * N + k]; }

// A[i][k] = 1 when pressing button k flips light i, built from the neighbour
// rule alone, with cell k at row k % 5, column k / 5.
int press_matrix(int i, int k) {
    // Cells 7 (row 2, column 1) and 12 (row 2, column 2) give 0 + 1, so they touch.
    int row_distance = i % 5 - k % 5;
    int column_distance = i / 5 - k / 5;
    return std::abs(row_distance) + std::abs(column_distance) <= 1 ? 1 : 0;
}

std::string row_of(int j) {
    std::string bits;
    for (int k = 0; k < N; ++k) {
        bits += static_cast<char>('0' + entry(j, k));
    }
    return bits;
}

TEST(SolverMatrix, IsTheInverseOfTheLeadingBlockOfThePressMatrix) {
    static_assert(CELLS == 25);
    for (int i = 0; i < N; ++i) {
        for (int k = 0; k < N; ++k) {
            int sum = 0;
            for (int m = 0; m < N; ++m) {
                sum += entry(i, m) * press_matrix(m, k);
            }
            // Two presses of a light cancel, so only the sum's parity counts.
            ASSERT_EQ(sum % 2, i == k ? 1 : 0) << "(M A)[" << i << "][" << k << "]";
        }
    }
}

TEST(SolverMatrix, IsSymmetricWith237OnesAndTheKnownRows) {
    int ones = 0;
    std::string diagonal;
    for (int j = 0; j < N; ++j) {
        diagonal += static_cast<char>('0' + entry(j, j));
        for (int k = 0; k < N; ++k) {
            ASSERT_TRUE(entry(j, k) == 0 || entry(j, k) == 1);
            ASSERT_EQ(entry(j, k), entry(k, j));
            ones += entry(j, k);
        }
    }
    // Counts both mirrored halves: 15 on the diagonal plus 2 * 111 off it.
    EXPECT_EQ(ones, 237);
    EXPECT_EQ(row_of(0), "01110001010001100001000");
    EXPECT_EQ(row_of(11), "00000000000000001000111");
    EXPECT_EQ(row_of(22), "00010001110100011011010");
    EXPECT_EQ(diagonal, "01101011100011111011110");
}

TEST(PressMatrix, FollowsTheNeighbourRuleWithoutWrapping) {
    // Cell 4 is (row 4, column 0), cell 5 is (row 0, column 1): adjacent in
    // numbering, not on the board.
    EXPECT_EQ(press_matrix(4, 5), 0);
    EXPECT_EQ(press_matrix(4, 9), 1);
    EXPECT_EQ(press_matrix(12, 12), 1);
    int total = 0;
    for (int i = 0; i < CELLS; ++i) {
        for (int k = 0; k < CELLS; ++k) {
            total += press_matrix(i, k);
        }
    }
    // 5 * 4 pairs run along columns and 5 * 4 along rows, each met from both ends.
    EXPECT_EQ(total, 25 + 2 * 40) << "25 own cells and 40 neighbour pairs";
}

}  // namespace
