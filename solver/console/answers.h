// Every answer to a 5 x 5 board and the one with the fewest presses. A board
// that can be solved has exactly four press sets that turn it dark: the quick
// solver's and that one with each of the three quiet sets (cells.h) added.
// Read a Board as the quick solver does: any nonzero cell is lit. Each call
// costs one quick_solve and a few bit operations.
#pragma once

#include "board.h"

namespace quorvel {

inline constexpr int ANSWER_COUNT = 4;

// Fills answers with the four press sets that turn board dark, in this
// order: quick_solve's answer, then that answer with the first, the second,
// and both of the two quiet sets added. The first of those two leaves button
// (row 4, column 4) unpressed, the second button (row 3, column 4); the
// guide calls them patterns A and B. Returns 4, or 0, leaving answers as they were, when the
// board has no solution.
int all_solutions(const Board* board, Solution answers[ANSWER_COUNT]);

// Fills solution with the answer that has the fewest presses, the first of
// all_solutions' order on a tie, and returns its number of presses; returns
// -1, leaving solution as it was, when the board has no solution.
int fewest_presses(const Board* board, Solution* solution);

}  // namespace quorvel
