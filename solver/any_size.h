// The solver for boards of any size from 1 x 1 to MAX_SIDE x MAX_SIDE, rows
// and columns apart: the press matrix of one size is brought to row echelon
// form over GF(2) once, by Gaussian elimination on bit rows, and then any
// pattern of lights is solved by substituting back. Its answers, all
// 2^nullity of them, come one at a time from a walk in a stated order; the
// fewest presses are proven by walking them all. Exact, with all storage
// fixed in size and owned by the caller. Cells and words as cells.h says.
#pragma once

#include <stdint.h>

#include "pattern.h"

namespace solver {

// The most independent quiet sets on any size up to MAX_SIDE x MAX_SIDE:
// 19 x 19 has 16.
inline constexpr int MAX_QUIET = 16;

// The press matrix of one size, eliminated. Big (about 50 KB): keep one per
// size in use rather than one per call on a small stack.
struct PressSystem {
    int columns;
    int rows;
    int cells;
    int rank;     // of the press matrix
    int nullity;  // cells - rank: a solvable pattern has 2^nullity answers
    // A basis of the quiet sets, quiet[0 .. nullity - 1]: the one for each
    // button that the elimination leaves free, in its order, holding that
    // button and no other free one. The elimination takes the buttons
    // column by column, each column top to bottom, so the free ones are the
    // last of that order: on 5 x 5, (row 3, column 4) and (row 4, column
    // 4), the two the quick solver never presses.
    Pattern quiet[MAX_QUIET];
    // Row i < rank of the reduced matrix settles button pivot[i], in the
    // elimination's order; the other buttons are the free ones.
    int pivot[MAX_CELLS];
    // The press matrix in row echelon form, and the row operations that
    // brought it there as a matrix E (E times the press matrix is reduced).
    // Row i < rank of E against the lights gives row i's right-hand side;
    // rows rank and on are the parity checks that a solvable pattern passes.
    uint64_t reduced[MAX_CELLS][PATTERN_WORDS];
    uint64_t transform[MAX_CELLS][PATTERN_WORDS];
};

// Eliminates the press matrix of a columns x rows board into system. Returns
// false, leaving system as it was, when a side is outside 1 to MAX_SIDE.
// Costs about cells^3 / 64 word operations (78 us at 19 x 19).
bool build_press_system(int columns, int rows, PressSystem* system);

// The walk through every answer of one board, in counting order: answer m,
// for m = 0 to 2^nullity - 1, is the one that presses no free button (answer
// 0) with quiet[i] added for each bit i of m. On 5 x 5 answer 0 is
// quick_solve's, and the order is all_solutions'. Caller-owned; read answer
// and number, and let first_answer and next_answer write it.
struct AnswerWalk {
    const PressSystem* system;
    uint32_t number;  // m of the answer in hand
    uint32_t count;   // 2^nullity, or 0 when the board has no answer
    Pattern answer;
};

// Starts walk at answer 0 of lights. Returns false, with count 0 and answer
// empty, when lights cannot be solved or is not of the system's size. Costs
// one substitution, about cells^2 / 64 word operations.
bool first_answer(const PressSystem* system, const Pattern* lights, AnswerWalk* walk);

// Moves walk to answer number + 1; returns false, leaving the last answer in
// hand, when there is none. Costs two quiet sets' additions on average.
bool next_answer(AnswerWalk* walk);

// Fills fewest with the answer that turns lights dark in the fewest presses,
// the first of them in the walk's order (on 5 x 5, fewest_presses'
// answer), and returns that number; returns
// -1, leaving fewest empty, when lights cannot be solved or is not of the
// system's size. Walks all 2^nullity answers (2^16 at 19 x 19, 1.4 ms).
// fewest may be lights itself.
int solve_pattern(const PressSystem* system, const Pattern* lights, Pattern* fewest);

}  // namespace solver
