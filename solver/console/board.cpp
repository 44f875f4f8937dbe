/*
 * Changes a board in place: play_solution goes through press_button to toggle_light, the one place
 * that writes a cell, and is_dark can then test the result.
 */
#include "solver/console/board.h"

namespace quorvel {

void toggle_light(Board* board, int column, int row) {
    // A press on the edge reaches past the grid, and without this return the index below would
    // leave the array.
    if (!on_board(GRID_SIZE, GRID_SIZE, column, row)) {
        return;
    }
    int32_t* cell = &board->cell[row][column];
    *cell = *cell == 0 ? 1 : 0;
}

void press_button(Board* board, int column, int row) {
    Reach reach = press_reach(column, row);
    for (int i = 0; i < REACH; ++i) {
        toggle_light(board, reach.column[i], reach.row[i]);
    }
}

void play_solution(Board* board, const Solution* solution) {
    // The order of presses does not matter, since a cell's end value depends only on its start and
    // its number of flips: a 7 flipped twice goes to 0, then 1.
    for (int row = 0; row < GRID_SIZE; ++row) {
        for (int column = 0; column < GRID_SIZE; ++column) {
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

}  // namespace quorvel
