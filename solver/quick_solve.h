// The quick solver: which buttons to press, found in one GF(2) product of the
// constant table and the first 23 cell states, and the report that plays the
// answer on the board and prints it or the failure message.
#pragma once

#include <stdint.h>

#include "platform/text_out.h"
#include "solver/board.h"

namespace solver {

// Fills solution from board without changing it. Only cells 0 to 22 (cell
// k is [k % 5][k / 5]) are read, any nonzero cell counting as lit; buttons
// (row 3, column 4) and (row 4, column 4) are never pressed. The answer turns
// off lights 0 to 22 on any board; it is a true solution exactly when lights
// 23 and 24 end dark too.
void quick_solve(const Board* board, Solution* solution);

// Prints the 5 x 5 grid as five lines of values separated by single spaces.
void print_grid(const int32_t (*grid)[GRID_SIZE], platform::TextOut* out);

// Plays solution on board, then prints the heading and the grid when the
// board has gone dark, or the failure message otherwise. Returns whether it
// went dark.
bool report(Board* board, const Solution* solution, platform::TextOut* out);

}  // namespace solver
