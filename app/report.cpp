/*
 * Judges the solver's answer by playing it on the board, and prints the press grid only if that
 * leaves it dark.
 */
#include "app/report.h"

namespace app {

void print_grid(const int32_t (*grid)[quorvel::GRID_SIZE], platform::TextOut* out) {
    for (int row = 0; row < quorvel::GRID_SIZE; ++row) {
        for (int column = 0; column < quorvel::GRID_SIZE; ++column) {
            platform::put_int(out, grid[row][column]);
            // Columns 0 to 3 get a space, column 4 the newline.
            platform::put_text(out, column < quorvel::GRID_SIZE - 1 ? " " : "\n");
        }
    }
}

bool report(quorvel::Board* board, const quorvel::Solution* solution, platform::TextOut* out) {
    // Changes the caller's board, so is_dark below tests the position after the presses.
    quorvel::play_solution(board, solution);
    if (!quorvel::is_dark(board)) {
        platform::put_text(out, "Could not find quick solution");
        return false;
    }
    platform::put_text(out, "The solution is(Push buttons repsented by 1's):\n");
    print_grid(solution->cell, out);
    return true;
}

}  // namespace app
