// What the page's WebAssembly module exports: the board in play under its
// rule, the library's questions on it (<quorvel/quorvel.h>), and the
// console's own run on the bytes of a puzzle file. The board and the
// answers live in fixed buffers in the module's memory, which the page
// reads and writes through the pointers below; the library's system and
// work are fixed blocks of room for any rule up to 20 x 20.
// The module links the library's small build (QUORVEL_SMALL_CODE), which
// past 20 x 20 builds the plain rule alone and there says too_large to the
// fewest changes and the maker; the page's sizes stop at 20 x 20, where
// every question below is answered.
// Every function is safe on any argument, so nothing the page passes can
// reach past a buffer.
//
// The rule in play (solver/include/quorvel/rule.h) is the plain one until web_set_rule
// says otherwise. Every rule is asked the same questions; the plain rule
// has besides them the quiet sets and the 5 x 5 answers, and the walk and
// the reasons are offered on the other rules, as the functions below say.
//
// Cells of the page's buffers are in reading order, cell = row * columns +
// column, one byte each: a light's colour, 0 to colours - 1 (on the plain
// rule 1 for lit and 0 for dark), or a button's press count.
#pragma once

#include <stdint.h>

#define QUORVEX_EXPORT(name) extern "C" __attribute__((export_name(#name)))

// The lights in play (web_set_size's size), which the page may write; on
// the plain rule any nonzero byte counts as lit, on another a colour is
// taken mod the rule's colours.
QUORVEX_EXPORT(web_lights) uint8_t* web_lights();

// Where the solvers below leave a press set, in the same order.
QUORVEX_EXPORT(web_presses) uint8_t* web_presses();

// The four answers of a 5 x 5 board, 25 cells each, from web_five_answers.
QUORVEX_EXPORT(web_answers) uint8_t* web_answers();

// Makes the board columns x rows, every light at the goal colour (dark on
// the plain rule), and readies the rule's solver. Returns the number of
// independent quiet sets on it (solver/include/quorvel/system.h: quiet_count; on another rule the
// family's generators), or -1, leaving the size as it was, for a side
// outside 1 to 20.
QUORVEX_EXPORT(web_set_size) int32_t web_set_size(int32_t columns, int32_t rows);

// Makes shape (solver/include/quorvel/rule.h's bits), wrap (0 or 1), colours and goal the
// rule in play and remakes the board as web_set_size does at the size in
// play: returns what web_set_size returns, or -1, leaving the rule as it
// was, for a rule that cannot be played. Building a rule's system takes up
// to about 10 ms at 20 x 20.
QUORVEX_EXPORT(web_set_rule)
int32_t web_set_rule(uint32_t shape, int32_t wrap, int32_t colours, int32_t goal);

// 1 when the rule in play is the plain one, else 0.
QUORVEX_EXPORT(web_plain) int32_t web_plain();

// Steps one light to its next colour (flips it, on the plain rule); presses
// one button (every light of its shape steps). Off the board they do
// nothing.
QUORVEX_EXPORT(web_flip) void web_flip(int32_t column, int32_t row);
QUORVEX_EXPORT(web_press) void web_press(int32_t column, int32_t row);

// The fewest presses that take the lights to the goal, into web_presses (a
// button pressed j times holds j and counts j); returns their count, or -1,
// with web_presses empty, when the lights have no answer. web_lower_bound
// then says how many presses every answer takes at least: the count itself
// where it is proven the fewest, fewer where the search stopped short.
QUORVEX_EXPORT(web_solve) int32_t web_solve();
QUORVEX_EXPORT(web_lower_bound) int32_t web_lower_bound();

// The number of answers of every board that has one, on the rule and size
// in play; -1 when it is over 2^63.
QUORVEX_EXPORT(web_answer_count) double web_answer_count();

// The walk through the answers of the lights in their stated order
// (solver/include/quorvel/walk.h): web_first_answer starts it, web_next_answer steps to
// the next; each puts the answer into web_presses and returns its presses,
// or -1 when there is none (no answer, the walk's end, or the plain rule,
// whose answers web_five_answers gives).
QUORVEX_EXPORT(web_first_answer) int32_t web_first_answer();
QUORVEX_EXPORT(web_next_answer) int32_t web_next_answer();

// Quiet set number index of the basis, into web_presses;
// returns how many lit cells it covers (an odd count shows why the board
// cannot be solved), or -1 for an index past the last or another rule.
QUORVEX_EXPORT(web_quiet) int32_t web_quiet(int32_t index);

// Why the lights have no answer, on a rule other than the plain one: the
// weights of the lights that no press changes the weighted sum of, into
// web_presses; returns the lights' weighted sum mod the colours, with the
// goal's, always another, from web_goal_sum. Returns -1 when the lights
// have an answer or the rule is the plain one.
QUORVEX_EXPORT(web_explain) int32_t web_explain();
QUORVEX_EXPORT(web_goal_sum) int32_t web_goal_sum();

// A board that needs exactly k presses, made from seed, into the lights:
// returns 0, or 1 when no board of the size needs k presses, 2 when none
// was found, 3 when the rule's answers are too many for the maker to prove
// a board's fewest presses (the lights at the goal then). On a rule other
// than the plain one, where the maker finds none for a k up to
// web_most_made, the board is k presses of that largest set, drawn from
// seed. The same board for the same rule, size, k and seed wherever the
// module runs.
QUORVEX_EXPORT(web_make) int32_t web_make(int32_t k, uint32_t seed);

// The most presses a board of the size can need, and the most that
// web_make meets for every seed. On a rule other than the plain one the
// first is the family's proven bound, which a board may not reach, and the
// second the largest press set the maker finds from a fixed seed, with a
// bound on its work (the first call after a rule or size is set looks,
// up to about 8 ms at 20 x 20, measured in doc/PAGE.md); 0 when the maker cannot
// make one (its answers too many to prove a par, or no set found in time).
QUORVEX_EXPORT(web_most_presses) int32_t web_most_presses();
QUORVEX_EXPORT(web_most_made) int32_t web_most_made();

// The fewest lights to change that make the lights solvable: on the plain
// rule the lights to flip, on another the lights after the changes, into
// web_presses; returns how many (0 when they can be solved), or -2 when the
// rule has too many classes of boards for the search (solver/include/quorvel/explain.h).
// The first call after a rule or size is set searches them, up to about
// 0.1 s.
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
