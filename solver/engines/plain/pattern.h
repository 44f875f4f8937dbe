// A set of cells on a board of any size from 1 x 1 to MAX_SIDE x MAX_SIDE,
// rows and columns apart: the lit lights, or the buttons to press. The one
// pattern type of the library, a view over storage the caller owns; the
// operations on it are the 5 x 5 Board's, under the same words (cells.h),
// and the converters between it and the console's Board and Solution, and
// a row of one byte per cell, live here and nowhere else.
//
// Storage: each row starts on a fresh 64-bit word, so cell (column, row),
// number row * columns + column in reading order, is bit column % 64 of
// word row * stride_words + column / 64 of bits. Bits past the last column
// are always 0, so two patterns of one size are the same set exactly when
// their words are equal. A pattern takes pattern_bytes(columns, rows):
// 8 bytes a row up to 64 columns (160 bytes at 20 x 20), 128,000 bytes at
// 1000 x 1000. SmallPattern is fixed storage for boards up to SMALL_SIDE a
// side, for callers that keep no heap. Nothing here allocates; every call
// costs at most a pass over the pattern's words, or over its cells where
// it says so.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <quorvel/limits.h>

#include "solver/console/board.h"

namespace quorvel {

// Light chasing's reach, and the small boards' side (limits.h).
inline constexpr int MAX_SIDE = OTHER_RULES_SIDE;
inline constexpr int SMALL_SIDE = FAMILY_SIDE;
inline constexpr int SMALL_CELLS = SMALL_SIDE * SMALL_SIDE;

struct Pattern {
    int columns;
    int rows;
    int stride_words;  // 64-bit words a row: row_words(columns)
    uint64_t* bits;    // rows * stride_words words, the caller's
};

int row_words(int columns);

// The bytes of one pattern of the size: rows * row_words(columns) * 8, or 0
// when a side is outside 1 to MAX_SIDE.
size_t pattern_bytes(int columns, int rows);

// Makes *pattern an empty pattern of the size over storage, which holds
// pattern_bytes(columns, rows) bytes. False, leaving both as they were, when
// a side is outside 1 to MAX_SIDE.
bool make_pattern(int columns, int rows, uint64_t* storage, Pattern* pattern);

struct SmallPattern {
    uint64_t bits[SMALL_SIDE];
};

// make_pattern over a SmallPattern; false when a side is outside 1 to
// SMALL_SIDE.
bool make_small_pattern(int columns, int rows, SmallPattern* storage, Pattern* pattern);

// Makes pattern empty (all dark, nothing pressed), at its size.
void clear_pattern(Pattern* pattern);

// Whether the cell is in the pattern; false for any position off the board.
bool pattern_cell(const Pattern* pattern, int column, int row);

// Flips the cell in or out of the pattern; off the board it does nothing.
void toggle_light(Pattern* lights, int column, int row);

// Flips the five lights of the neighbour rule that are on the board. Unlike
// the Board's, a button off the board does nothing: it does not exist.
void press_button(Pattern* lights, int column, int row);

// Presses every button in presses, once each, a row of them at a time: a
// few word operations a row, however many presses. Patterns of different
// sizes leave lights as they were.
void play_solution(Pattern* lights, const Pattern* presses);

int count_cells(const Pattern* pattern);

// The number of cells in both patterns (0 for patterns of different sizes).
// A board that meets a quiet set in an odd number of cells has no answer:
// this count shows why.
int count_common(const Pattern* a, const Pattern* b);

// Flips into pattern every cell of other (a no-op for another size): the sum
// of two press sets, or a board with a set of lights changed.
void add_pattern(Pattern* pattern, const Pattern* other);

// Copies the cells of from into to, of the same size (another size leaves
// to as it was).
void copy_pattern(Pattern* to, const Pattern* from);

// The converters. A Board's cell is lit when nonzero, as the quick solver
// reads it; a Solution's is pressed when it holds exactly 1, as
// play_solution reads it; both are written as 0 or 1. The Board and Solution
// ones work on 5 x 5 patterns only: another size leaves the pattern, Board
// or Solution as it was and returns false.
bool pattern_from_board(const Board* board, Pattern* lights);
bool pattern_from_solution(const Solution* solution, Pattern* presses);
bool board_from_pattern(const Pattern* lights, Board* board);
bool solution_from_pattern(const Pattern* presses, Solution* solution);

// cells holds columns * rows bytes of the pattern's size in reading order,
// nonzero for a cell in the pattern: the page's buffers and the board
// file's rows. A pass over the cells.
void pattern_from_cells(const uint8_t* cells, Pattern* pattern);
// Writes columns * rows bytes, 1 for a cell in the pattern and 0 for one out.
void cells_from_pattern(const Pattern* pattern, uint8_t* cells);

}  // namespace quorvel
