// Why a board has no answer: a quiet set that it meets in an odd number of
// cells (every press meets a quiet set in an even number, so no presses can
// put that right), and the fewest lights to change so that it has one.
#pragma once

#include <quorvel/any_size.h>

namespace companion {

struct Explanation {
    int quiet;                // the first of the basis that the board meets oddly
    int overlap;              // in how many cells
    solver::Pattern changes;  // the fewest lights to change
};

// Fills explanation for lights, of system's size, and returns true; returns
// false when lights has an answer (nothing to explain).
//
// The fewest changes: a change of light n alters the parities of the quiet
// sets that hold n; a breadth-first search over the 2^nullity parities
// finds the fewest cells that put all of them even. Costs 2^nullity times
// the cells at most, and allocates that search's table. The library's own
// repair of a board, when it has one, takes this one's place.
bool explain(const solver::PressSystem* system, const solver::Pattern* lights,
             Explanation* explanation);

}  // namespace companion
