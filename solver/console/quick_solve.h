// The quick solver: which buttons to press, found in one GF(2) product of the
// constant table and the first 23 cell states, with no search. The console
// program's answer; it prints what this finds (app/report.h).
#pragma once

#include "board.h"

namespace quorvel {

// Fills solution from board without changing it. Only cells 0 to 22 of the
// table's own order are read, any nonzero cell counting as lit; buttons
// (row 3, column 4) and (row 4, column 4) are never pressed. The answer turns
// off those 23 lights on any board; it is a true solution exactly when lights
// (row 3, column 4) and (row 4, column 4) end dark too. Costs 529 steps.
//
// The table's order, k = 5 * column + row (cell k is [k % 5][k / 5]), runs
// down each column in turn; it is private to this solver and its table,
// which is laid out that way.
void quick_solve(const Board* board, Solution* solution);

}  // namespace quorvel
