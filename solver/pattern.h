// A set of cells on a board of any size from 1 x 1 to MAX_SIDE x MAX_SIDE,
// rows and columns apart: the lit lights, or the buttons to press. The
// operations on it are the 5 x 5 Board's, under the same words (cells.h),
// and the converters between it and the console's Board and Solution, and
// a row of one byte per cell, live here and nowhere else.
//
// Cell n (reading order, cells.h) is bit n % 64 of word n / 64 of bits. Every
// call costs at most a pass over the cells; none allocates.
#pragma once

#include <stdint.h>

#include "board.h"

namespace solver {

inline constexpr int MAX_SIDE = 20;
inline constexpr int MAX_CELLS = MAX_SIDE * MAX_SIDE;
inline constexpr int PATTERN_WORDS = (MAX_CELLS + 63) / 64;

// Bits past the last cell are always 0, so two patterns of one size are the
// same set exactly when their words are equal.
struct Pattern {
    int columns;
    int rows;
    uint64_t bits[PATTERN_WORDS];
};

// Makes pattern empty (all dark, nothing pressed) at the given size. Returns
// false, leaving pattern as it was, when a side is outside 1 to MAX_SIDE.
bool clear_pattern(Pattern* pattern, int columns, int rows);

// Whether the cell is in the pattern; false for any position off the board.
bool pattern_cell(const Pattern* pattern, int column, int row);

// Flips the cell in or out of the pattern; off the board it does nothing.
void toggle_light(Pattern* lights, int column, int row);

// Flips the five lights of the neighbour rule that are on the board. Unlike
// the Board's, a button off the board does nothing: it does not exist.
void press_button(Pattern* lights, int column, int row);

// Presses every button in presses, once each. Patterns of different sizes
// leave lights as they were.
void play_solution(Pattern* lights, const Pattern* presses);

int count_cells(const Pattern* pattern);

// The number of cells in both patterns (0 for patterns of different sizes).
// A board that meets a quiet set in an odd number of cells has no answer:
// this count shows why.
int count_common(const Pattern* a, const Pattern* b);

// Flips into pattern every cell of other (a no-op for another size): the sum
// of two press sets, or a board with a set of lights changed.
void add_pattern(Pattern* pattern, const Pattern* other);

// The converters. A Board's cell is lit when nonzero, as the quick solver
// reads it; a Solution's is pressed when it holds exactly 1, as
// play_solution reads it; both are written as 0 or 1. The Board and Solution
// ones work at 5 x 5 only: another size leaves the Board or Solution as it
// was and returns false.
void pattern_from_board(const Board* board, Pattern* lights);
void pattern_from_solution(const Solution* solution, Pattern* presses);
bool board_from_pattern(const Pattern* lights, Board* board);
bool solution_from_pattern(const Pattern* presses, Solution* solution);

// cells holds columns * rows bytes in reading order, nonzero for a cell in
// the pattern: the page's buffers and the board file's rows. Returns false,
// leaving pattern as it was, for a size outside 1 to MAX_SIDE.
bool pattern_from_cells(const uint8_t* cells, int columns, int rows, Pattern* pattern);
// Writes columns * rows bytes, 1 for a cell in the pattern and 0 for one out.
void cells_from_pattern(const Pattern* pattern, uint8_t* cells);

}  // namespace solver
