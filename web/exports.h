// What the page's WebAssembly module exports: the board in play, the solvers
// on it, and the console's own run on the bytes of a puzzle file. The state
// lives in fixed buffers in the module's memory, which the page reads and
// writes through the pointers below; every function is safe on any
// argument, so nothing the page passes can reach past a buffer.
//
// Cells of the page's buffers are in reading order, cell = row * columns +
// column, one byte each, 1 for lit (or pressed) and 0 for dark.
#pragma once

#include <stdint.h>

#define QUORVEX_EXPORT(name) extern "C" __attribute__((export_name(#name)))

// The lights in play (web_set_size's size), which the page may write; any
// nonzero byte counts as lit.
QUORVEX_EXPORT(web_lights) uint8_t* web_lights();

// Where the solvers below leave a press set, in the same order.
QUORVEX_EXPORT(web_presses) uint8_t* web_presses();

// The four answers of a 5 x 5 board, 25 cells each, from web_five_answers.
QUORVEX_EXPORT(web_answers) uint8_t* web_answers();

// Makes the board columns x rows, all dark, and readies its solver. Returns
// the number of independent quiet sets on it (solver/cells.h), or -1,
// leaving the size as it was, for a side outside 1 to 20.
QUORVEX_EXPORT(web_set_size) int32_t web_set_size(int32_t columns, int32_t rows);

// Flips one light; presses one button (its light and the neighbours'). Off
// the board they do nothing.
QUORVEX_EXPORT(web_flip) void web_flip(int32_t column, int32_t row);
QUORVEX_EXPORT(web_press) void web_press(int32_t column, int32_t row);

// The fewest presses that turn the lights dark, into web_presses; returns
// their count, or -1, with web_presses empty, when the lights have no answer.
QUORVEX_EXPORT(web_solve) int32_t web_solve();

// Quiet set number index of the basis, into web_presses;
// returns how many lit cells it covers (an odd count shows why the board
// cannot be solved), or -1 for an index past the last.
QUORVEX_EXPORT(web_quiet) int32_t web_quiet(int32_t index);

// A board that needs exactly k presses, made from seed, into the lights:
// returns 0, or 1 when no board of the size needs k presses, 2 when none
// was found (lights dark then). The same board for the same size, k and
// seed wherever the module runs.
QUORVEX_EXPORT(web_make) int32_t web_make(int32_t k, uint32_t seed);

// The most presses a board of the size can need, and the most that
// web_make meets for every seed.
QUORVEX_EXPORT(web_most_presses) int32_t web_most_presses();
QUORVEX_EXPORT(web_most_made) int32_t web_most_made();

// The fewest lights to change that make the lights solvable, into
// web_presses; returns how many (0 when they can be solved).
QUORVEX_EXPORT(web_repair) int32_t web_repair();

// On a 5 x 5 board: the four answers into web_answers, the quick solver's
// first (the one the console prints); returns which of them has the fewest
// presses, or -1 when there is no answer or the board is another size.
QUORVEX_EXPORT(web_five_answers) int32_t web_five_answers();

// The console's run on a puzzle file: the file's name, NUL-free, is the
// first name_length bytes of web_name (at most web_name_capacity); its bytes
// come from the page's import quorvex.read. Prints into web_output exactly
// what `quorvex NAME` prints, and returns the exit status it ends with;
// -1 for a name too long. When the file held five rows, they are left in
// web_file_board (25 digits, row by row) and web_file_rows returns 1.
QUORVEX_EXPORT(web_name) char* web_name();
QUORVEX_EXPORT(web_name_capacity) int32_t web_name_capacity();
QUORVEX_EXPORT(web_console) int32_t web_console(int32_t name_length);
QUORVEX_EXPORT(web_output) const char* web_output();
QUORVEX_EXPORT(web_output_length) int32_t web_output_length();
QUORVEX_EXPORT(web_file_board) const uint8_t* web_file_board();
QUORVEX_EXPORT(web_file_rows) int32_t web_file_rows();

// The page's import: fills buffer with up to capacity bytes of the file
// that web_console is reading, and returns how many (0 at its end).
extern "C" __attribute__((import_module("quorvex"), import_name("read"))) int32_t quorvex_read(
    unsigned char* buffer, int32_t capacity);
