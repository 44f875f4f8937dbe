// The console's report on the quick solver's answer: it plays the answer on
// the board and prints the heading and the press grid, or the failure
// message.
#pragma once

#include <stdint.h>

#include "platform/text_out.h"
#include "solver/console/board.h"

namespace app {

// Prints the 5 x 5 grid as five lines of values separated by single spaces.
void print_grid(const int32_t (*grid)[quorvel::GRID_SIZE], platform::TextOut* out);

// Plays solution on board, then prints the heading and the grid when the
// board has gone dark, or the failure message otherwise. Returns whether it
// went dark.
bool report(quorvel::Board* board, const quorvel::Solution* solution, platform::TextOut* out);

}  // namespace app
