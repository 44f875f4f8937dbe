// The console's model of the puzzle: the 5 x 5 lights as the puzzle file
// gives them, the flip of one light, the press of one button, the playing of
// a whole press set, and the test for a dark board. Cells, coordinates and
// the operations' words are as cells.h says. Each call costs a few
// steps on the fixed 25 cells.
#pragma once

#include <stdint.h>

#include "solver/base/cells.h"

namespace quorvel {

inline constexpr int GRID_SIZE = 5;

// Cells are [row][column]. A cell holds the digit the puzzle file gave, 0 to 9;
// flips leave a touched cell at 0 or 1.
struct Board {
    int32_t cell[GRID_SIZE][GRID_SIZE];
};

// Laid out like the Board; a cell holding exactly 1 marks a button to press.
struct Solution {
    int32_t cell[GRID_SIZE][GRID_SIZE];
};

// Sets the cell to 1 when it holds 0, to 0 when it holds anything else.
// Positions off the board are passed over, so callers need no bounds checks.
void toggle_light(Board* board, int column, int row);

// Flips the five lights of the neighbour rule with toggle_light, in its
// order, so those off the board are passed over.
void press_button(Board* board, int column, int row);

// Presses every button whose Solution cell holds exactly 1, once each.
void play_solution(Board* board, const Solution* solution);

// True when no cell holds exactly 1. A cell holding 2 to 9 does not count as
// lit here, although the quick solver reads any nonzero cell as lit.
bool is_dark(const Board* board);

}  // namespace quorvel
