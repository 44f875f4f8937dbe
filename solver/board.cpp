/*
 * Plays the neighbour rule on a fixed square board of 0 and 1 cells. Every change goes through
 * toggle_light, whose bounds test lets press_button name neighbours beyond the edge.
 */
#include "solver/board.h"

namespace solver {

void toggle_light(Board* board, int column, int row) {
    if (column < 0 || column >= GRID_SIZE || row < 0 || row >= GRID_SIZE) {
        return;
    }
    int32_t* cell = &board->cell[row][column];
    *cell = *cell == 0 ? 1 : 0;
}

// In the corner (0, 0) two of the five calls fall off the board, leaving three lights changed.
void press_button(Board* board, int column, int row) {
    toggle_light(board, column, row);
    toggle_light(board, column - 1, row);
    toggle_light(board, column + 1, row);
    toggle_light(board, column, row - 1);
    toggle_light(board, column, row + 1);
}

void play_solution(Board* board, const Solution* solution) {
    for (int row = 0; row < GRID_SIZE; ++row) {
        for (int column = 0; column < GRID_SIZE; ++column) {
            // Only an exact 1 is a press; other values are passed over.
            if (solution->cell[row][column] == 1) {
                press_button(board, column, row);
            }
        }
    }
}

bool is_dark(const Board* board) {
    // cppcheck-suppress constVariable ; it is const, and cppcheck 2.10 misreads the array
    for (const auto& row : board->cell) {
        for (int32_t value : row) {
            if (value == 1) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace solver
