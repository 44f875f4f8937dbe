// Every one of the 2^25 boards of 0 and 1, through the program's own
// quick_solve, play_solution and is_dark. What the solver promises is checked
// against an oracle that shares no code with it: a board of 0 and 1 can be
// solved exactly when it has an even number of lit cells on each of two
// fixed patterns, which holds for one board in four.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <vector>

#include "solver/console/board.h"
#include "solver/console/quick_solve.h"
#include "tests/parallel.h"

namespace {

using quorvel::GRID_SIZE;

constexpr std::uint32_t BOARDS = 1U << 25;

// Bit k of a board number is cell k = 5 * column + row, as the solver numbers
// cells; bits 23 and 24 are (row 3, column 4) and (row 4, column 4).
std::uint32_t mask_of(const char* const (&rows)[GRID_SIZE]) {
    std::uint32_t mask = 0;
    for (int row = 0; row < GRID_SIZE; ++row) {
        for (int column = 0; column < GRID_SIZE; ++column) {
            if (rows[row][column] == '1') {
                mask |= 1U << (GRID_SIZE * column + row);
            }
        }
    }
    return mask;
}

const std::uint32_t PATTERN_A = mask_of({"01110", "10101", "11011", "10101", "01110"});
const std::uint32_t PATTERN_B = mask_of({"11011", "00000", "11011", "00000", "11011"});

bool solvable(std::uint32_t bits) {
    return std::popcount(bits & PATTERN_A) % 2 == 0 && std::popcount(bits & PATTERN_B) % 2 == 0;
}

struct Tally {
    std::uint64_t solved = 0;
    std::uint64_t refused = 0;
    std::uint64_t wrong = 0;             // boards that broke a promise
    std::uint32_t first_wrong = BOARDS;  // the smallest of them
};

void note_wrong(Tally* tally, std::uint32_t bits) {
    ++tally->wrong;
    tally->first_wrong = std::min(tally->first_wrong, bits);
}

// Checks the boards first, first + step, first + 2 * step, ... below BOARDS.
void check_boards(std::uint32_t first, std::uint32_t step, Tally* tally) {
    for (std::uint32_t bits = first; bits < BOARDS; bits += step) {
        quorvel::Board board{};
        for (int k = 0; k < GRID_SIZE * GRID_SIZE; ++k) {
            board.cell[k % GRID_SIZE][k / GRID_SIZE] = static_cast<std::int32_t>((bits >> k) & 1U);
        }
        quorvel::Solution solution{};
        quorvel::quick_solve(&board, &solution);
        quorvel::play_solution(&board, &solution);
        bool dark = quorvel::is_dark(&board);
        // Whatever the board, lights 0 to 22 end dark and buttons 23 and 24
        // stay unpressed; a refused board is lit at 23 or 24 only.
        std::uint32_t left = 0;
        for (int k = 0; k < GRID_SIZE * GRID_SIZE; ++k) {
            if (board.cell[k % GRID_SIZE][k / GRID_SIZE] == 1) {
                left |= 1U << k;
            }
        }
        bool sound = dark == solvable(bits) && (left & ~(3U << 23)) == 0 &&
                     solution.cell[3][4] == 0 && solution.cell[4][4] == 0;
        if (!sound) {
            note_wrong(tally, bits);
        }
        ++(dark ? tally->solved : tally->refused);
    }
}

TEST(Exhaustive, EveryBoardOfZeroAndOneIsSolvedExactlyWhenItCanBe) {
    auto start = std::chrono::steady_clock::now();
    std::vector<Tally> tallies(test::worker_count());
    test::on_every_cpu(
        [&](unsigned index, unsigned count) { check_boards(index, count, &tallies[index]); });
    Tally total;
    for (const Tally& tally : tallies) {
        total.solved += tally.solved;
        total.refused += tally.refused;
        total.wrong += tally.wrong;
        total.first_wrong = std::min(total.first_wrong, tally.first_wrong);
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "boards checked: " << total.solved + total.refused << ", solved: " << total.solved
              << ", refused: " << total.refused << ", wrong: " << total.wrong
              << ", threads: " << tallies.size() << ", seconds: " << seconds << '\n';
    EXPECT_EQ(total.wrong, 0U) << "first wrong board number: " << total.first_wrong;
    EXPECT_EQ(total.solved, std::uint64_t{1} << 23);
    EXPECT_EQ(total.refused, 3 * (std::uint64_t{1} << 23));
}

}  // namespace
