// The plain rule (two colours, the cross, no wrap) on boards of any size
// from 1 x 1 to RING_MAX_SIDE x RING_MAX_SIDE, solved in the ring of a
// line's polynomials (ring.h). Inside the library only.
//
// The method. Lines are chased along the shorter side: the columns, from
// the rightmost one leftwards, on a board more than 16 times as wide as it
// is tall (where the shorter lines pay for turning the board); else the
// rows, from the bottom one up. A line of W cells is the
// polynomial sum of U_j(y) over its cells j, modulo U_W(y); adding each
// cell's two neighbours along the line is multiplying by y, and the chase's
// step p' = lights + p_before + (1 + y) p. From a first line s and dark
// lights, line k is U_k(1 + y) s, so what the last of the L lines leaves on
// beyond the board is U_L(1 + y) s + b, b that of a chase from an empty
// first line. The board is solved by the first lines with
// A s = b (mod U_W), A = U_L(1 + y): with g = gcd(A, U_W) and S A = g
// (mod U_W), there are some exactly when g divides b, s = S b / g is one,
// and the quiet first lines are the multiples of U_W / g: 2^deg g of them,
// the nullity.
//
// Answer 0 and the quiet sets are those of any_size.h's basis, press for
// press: the quiet sets' rightmost columns are the multiples of U_rows / g'
// in the columns' ring, whose degrees are rows - nullity to rows - 1, so the
// free rows are always the bottom `nullity` rows of the rightmost column,
// answer 0 presses none of them, and quiet set i presses row
// rows - nullity + i there and no other of them.
//
// Goal 1 (every light to end lit) is the plain rule on the lights flipped.
//
// Patterns are pattern.h's, cells.h's numbering and row layout, here also
// past pattern.h's MAX_SIDE: make_ring_pattern makes one. Storage is the
// caller's; nothing here allocates.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "solver/engines/plain/pattern.h"

namespace quorvel {

inline constexpr int RING_MAX_SIDE = MAX_BOARD_SIDE;  // limits.h

enum class RingStatus {
    solved,         // the presses are written
    unsolvable,     // the lights have no answer: the presses are left empty
    size_refused,   // a side outside 1 to RING_MAX_SIDE
    storage_short,  // fewer bytes than the size's query says
    size_differs,   // a pattern not of the system's size
};

// The bytes of a pattern of the size, rows * row_words(columns) * 8: 512 MiB
// at 65,536 x 65,536. 0 when a side is outside 1 to RING_MAX_SIDE.
size_t ring_pattern_bytes(int columns, int rows);

// An empty pattern of the size over storage of ring_pattern_bytes bytes;
// false, leaving both as they were, for a side out of range.
bool make_ring_pattern(int columns, int rows, uint64_t* storage, Pattern* pattern);

// One size's set-up, over the caller's `tables`, kept as long as the system.
struct RingSystem {
    int columns;
    int rows;
    int width;    // cells a chased line: columns, or rows when across
    int length;   // lines chased: the other side
    bool across;  // the lines are columns (columns > 16 * rows)
    int nullity;  // deg g: a solvable board has 2^nullity answers
    uint64_t* tables;
};

// The bytes of a size's tables, set-up scratch included, 13 polynomials of
// the lines' ring: 104 * (width / 64 + 1). 1,664 at 1000 x 1000, 16,328 at
// 10,000 x 10,000, 106,600 at 65,536 x 65,536; 0 for a side out of range.
size_t ring_system_bytes(int columns, int rows);

// Builds the system of the size over tables (aligned to 8). size_refused or
// storage_short (also for null tables) leave system as it was. Costs U_W
// (width^2 / 64 word operations), U_L(1 + y) modulo U_W (step by step,
// about 3 * length * width / 64; by doubling on long narrow boards, about
// 8 * log2(length) * width^2 / 64) and the gcd, about width^2 / 16: 31 us
// at 1000 x 1000, 2.4 ms at 10,000 x 10,000 (doc/FIGURES.md).
RingStatus build_ring_system(int columns, int rows, void* tables, size_t tables_bytes,
                             RingSystem* system);

// The working storage of one solve: 8 * (24 * (width / 64 + 1) +
// 7 * row_words(width) + 6); with lines of one cell, 16 * (length / 64 + 1)
// more; and with lines that are columns of 2 cells or more, the board
// turned, 8 * row_words(rows) * (columns rounded up to 64). 4,016 bytes at
// 1000 x 1000, 38,984 at 10,000 x 10,000, 254,192 at 65,536 x 65,536;
// 524,584 at 65,536 x 4, most of it the turned board.
size_t ring_work_bytes(const RingSystem* system);

// Writes answer 0 of lights towards goal (0: dark, 1: lit) into presses:
// the answer any_size.h's one_answer gives, for goal 1 on the lights
// flipped; unsolvable leaves presses empty, size_differs (also for a goal
// other than 0 and 1) and storage_short (also for null work) untouched.
// presses must not share storage with lights; work holds work_bytes
// bytes, aligned to 8. Costs two chases (about 12 word operations a word
// of the board), the ring's arithmetic (about 6 * width^2 / 64 word
// operations, and with nullity d a chase of d lines and d^2 / 64 more)
// and, with the lines columns, two turns of the board; lines of one cell
// take one pass of a few operations a word. 45 us at 1000 x 1000, 5.2 ms
// at 10,000 x 10,000 (doc/FIGURES.md).
RingStatus ring_answer(const RingSystem* system, const Pattern* lights, int goal, void* work,
                       size_t work_bytes, Pattern* presses);

// Writes quiet set i, i from 0 to nullity - 1, of any_size.h's basis into
// quiet: the one that presses row rows - nullity + i of the rightmost
// column and no other of the bottom nullity rows there. size_differs also
// for i out of range. One chase and about width^2 / 32 word operations.
RingStatus ring_quiet_set(const RingSystem* system, int i, void* work, size_t work_bytes,
                          Pattern* quiet);

}  // namespace quorvel
