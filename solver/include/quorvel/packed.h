// Boards packed a bit a cell, for the rules of two colours: their layout,
// the conversions to and from the byte boards of system.h, and answer 0
// and the fewest presses of a packed board (solve.h's questions).
//
// The layout: row r of the board (0 is the top row) is the
// packed_row_words(columns) 64-bit words from word r x packed_row_words;
// the cell of column c (0 is the left) is bit c % 64 of word c / 64 of its
// row, the least significant bit first; 1 is a lit light (or a pressed
// button), 0 a dark one; the bits past the last column are 0. A packed
// board lies where 64-bit words may (8-byte aligned): else misaligned. On a
// little-endian machine these are the bytes of NumPy's
// packbits(board, axis=1, bitorder="little") with each row padded to a
// multiple of 8 bytes.
//
// A packed board is a pattern of the plain rule's own solvers, so the
// plain rule (and the cross of two colours to goal 1) solve it with no
// conversion; the other rules of two colours convert it to bytes and back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "solve.h"
#include "system.h"

namespace quorvel {

// The words of one packed row of this many columns, (columns + 63) / 64;
// 0 for columns outside 1 to MAX_BOARD_SIDE.
std::size_t packed_row_words(int columns);

// The words of one packed board of the system; 0 for a bad system or a
// rule of more than two colours. Costs nothing.
std::size_t packed_words(const System* system);

// Writes the byte board cells (system.h) packed into packed, and back.
// Statuses: ok; bad_colour (a byte past 1; a padding bit set, unpacking),
// changing nothing; bad_rule for a rule of more than two colours;
// misaligned for a packed board off its words' alignment;
// overlapping when the two share a byte or the one written meets the
// system's storage (system.h); null_argument, bad_system. Costs a pass over
// the cells.
Status pack_board(const System* system, const std::uint8_t* cells, std::uint64_t* packed);
Status unpack_board(const System* system, const std::uint64_t* packed, std::uint8_t* cells);

// The work of solve_packed (Task::solve) or fewest_packed (Task::fewest,
// its default budget); 0 for a bad system, a rule of more than two colours
// or another task. packed_fewest_work_bytes is fewest_packed's within
// budget (solve.h's fewest_work_bytes says why the work follows it).
std::size_t packed_work_bytes(const System* system, Task task);
std::size_t packed_fewest_work_bytes(const System* system, std::uint64_t budget);

// solve (solve.h) on packed boards: answer 0 of lights into presses, the
// same answer as solve gives for the bytes. Statuses as solve's, and
// bad_rule for a rule of more than two colours; misaligned for a board off
// its words' alignment; bad_colour for a padding bit set in lights; overlapping when presses,
// result or work meets another argument or the system's storage (system.h). Costs solve's, less its
// conversions on the plain rule.
Status solve_packed(const System* system, const std::uint64_t* lights, std::uint64_t* presses,
                    Presses* result, void* work, std::size_t work_bytes);

// fewest (solve.h) on packed boards, within budget as fewest's, with the
// same answer and claims (work: packed_fewest_work_bytes(system, budget)).
// Statuses as solve_packed's. Costs fewest's and a conversion of each
// board.
Status fewest_packed(const System* system, const std::uint64_t* lights, std::uint64_t budget,
                     std::uint64_t* presses, Presses* result, void* work, std::size_t work_bytes);

}  // namespace quorvel
