// The solver for boards of any size from 1 x 1 to 20 x 20, rows and columns
// apart: the press matrix of one size is brought to row echelon form over
// GF(2) once, by Gaussian elimination on bit rows, and then any pattern of
// lights is solved by substituting back, with the fewest presses proven by
// trying every combination of the press sets that change nothing. Exact,
// with all storage fixed in size.
//
// Cells: a board of `columns` x `rows` numbers its cells down each column in
// turn, cell k = column * rows + row, as the 5 x 5 quick solver does; cell k
// is bit k % 64 of word k / 64 of a Pattern. Wherever a cell is named by its
// coordinates the pattern comes first, then the column, then the row.
#pragma once

#include <cstdint>

#include "solver/board.h"

namespace solver {

inline constexpr int MAX_SIDE = 20;
inline constexpr int MAX_CELLS = MAX_SIDE * MAX_SIDE;
inline constexpr int PATTERN_WORDS = (MAX_CELLS + 63) / 64;
// The most press sets that change nothing, as independent sets, on any size
// up to MAX_SIDE x MAX_SIDE: 19 x 19 has 16.
inline constexpr int MAX_QUIET = 16;

// A set of cells on a board of one size: the lit lights, or the buttons to
// press. Bits past the last cell are always 0.
struct Pattern {
    int columns;
    int rows;
    std::uint64_t bits[PATTERN_WORDS];
};

// Makes pattern empty (all dark, nothing pressed) at the given size. Returns
// false, leaving pattern as it was, when a side is outside 1 to MAX_SIDE.
bool clear_pattern(Pattern* pattern, int columns, int rows);

// Whether the cell is in the pattern; false for any position off the board.
bool pattern_cell(const Pattern* pattern, int column, int row);

// Flips the cell in or out of the pattern; off the board it does nothing.
void flip_cell(Pattern* pattern, int column, int row);

// Presses a button: flips the light under it and its orthogonal neighbours
// that exist. Off the board it does nothing.
void press_cell(Pattern* lights, int column, int row);

// Presses every button in presses, once each. Patterns of different sizes
// leave lights as they were.
void play_presses(Pattern* lights, const Pattern* presses);

int count_cells(const Pattern* pattern);

// The number of cells in both patterns (0 for patterns of different sizes).
// A pattern of lights that meets some press set that changes nothing in an
// odd number of cells cannot be solved: this count shows why.
int count_common(const Pattern* a, const Pattern* b);

// The board's lit cells as a 5 x 5 pattern, any nonzero cell lit; and a
// 5 x 5 pattern of presses as a Solution. A pattern of another size leaves
// the solution as it was.
void pattern_from_board(const Board* board, Pattern* pattern);
void solution_from_pattern(const Pattern* presses, Solution* solution);

// The press matrix of one size, eliminated. Big (about 50 KB): keep one per
// size in use rather than one per call on a small stack.
struct PressSystem {
    int columns;
    int rows;
    int cells;
    int rank;     // of the press matrix
    int nullity;  // cells - rank: a solvable pattern has 2^nullity answers
    // A basis of the press sets that change nothing, quiet[0 .. nullity - 1]:
    // the one for each button that the elimination leaves free, lowest cell
    // first, holding that button and no other free one.
    Pattern quiet[MAX_QUIET];
    // Row i < rank of the reduced matrix settles button pivot[i], in
    // increasing order; the other buttons are the free ones.
    int pivot[MAX_CELLS];
    // The press matrix in row echelon form, and the row operations that
    // brought it there as a matrix E (E times the press matrix is reduced).
    // Row i < rank of E against the lights gives row i's right-hand side;
    // rows rank and on are the parity checks that a solvable pattern passes.
    std::uint64_t reduced[MAX_CELLS][PATTERN_WORDS];
    std::uint64_t transform[MAX_CELLS][PATTERN_WORDS];
};

// Eliminates the press matrix of a columns x rows board into system. Returns
// false, leaving system as it was, when a side is outside 1 to MAX_SIDE.
bool build_press_system(int columns, int rows, PressSystem* system);

// Fills fewest with the press set that turns lights dark in the fewest
// presses and returns that number, or returns -1, leaving fewest empty, when
// lights cannot be solved or is not of the system's size. Every one of the
// 2^nullity answers is tried; of those with the fewest presses it keeps the
// one with the smallest m, where the answer is the one that presses no free
// button combined with quiet[i] for each bit i of m. On 5 x 5 that is
// fewest_presses' answer and m counts in all_solutions' order.
// fewest may be lights itself.
int solve_pattern(const PressSystem* system, const Pattern* lights, Pattern* fewest);

}  // namespace solver
