// The system of one rule on one board size: built once into the caller's
// storage, then asked every question of that rule and size (solve.h,
// walk.h, explain.h, make.h). Also the board moves and the number of
// answers, which need nothing but the system.
//
// Boards: a byte a cell in reading order, cell = row * columns + column,
// the top row first; a light holds its colour, 0 to k - 1, and a press
// board how many times each button is pressed, 0 to k - 1. Every call
// checks every byte it reads.
//
// Storage: nothing allocates. A call that needs storage has a size query
// in bytes, and takes the storage with its size; storage must be aligned
// to STORAGE_ALIGN, 8 bytes (what operator new, malloc and
// std::vector<std::max_align_t> give on every system, the 32-bit Windows C
// library's malloc too, whose blocks are 8-aligned under a max_align_t of
// 16). Puzzle (puzzle.h) does all of this with std::vector.
//
// Apart: what a call writes (a board, its result, its work, a walk's
// storage, the bytes given for each) shares no byte with anything else it
// writes, with a board it reads, nor with the system's storage (the bytes
// system_bytes gave, from where it was built); a call handed such
// arguments changes nothing and says overlapping. So play_presses(system,
// b, b) is refused, not played in place. A walk or a search kept in work
// belongs to the system it began on: a system built again over the same
// storage is another, and a walk of the first says bad_walk.
//
// Sizes: the plain rule and the cross of two colours to goal 1 on boards
// from 1 x 1 to MAX_BOARD_SIDE a side, rows and columns apart; every other
// rule to OTHER_RULES_SIDE a side (bad_size past it). Inside, the plain
// rule and that cross are solved by light chasing on bits on the smaller
// boards and in the ring of a line's polynomials on the larger (the faster
// from about 700 columns on, and the only one past 4096 a side); the other
// rules up to FAMILY_SIDE a side by the family's engine (whose made boards
// the page pins) and past it by the chase engine. Past FAMILY_SIDE the
// fewest changes search the board classes (too_many past 2^16 of them).
// The maker (make.h) is one on every rule and size. The page's build takes
// the plain rule to 4096 a side (too_large past it).
#pragma once

#include <cstddef>
#include <cstdint>

#include "limits.h"
#include "rule.h"
#include "status.h"

namespace quorvel {

struct System;

// The bytes build_system needs for rule on a columns x rows board; 0 for a
// null or invalid rule, a side out of range, or a board of more bytes than
// the address space holds (65,536 x 65,536 on a 32-bit system). At most about 1 MB up to
// 20 x 20; for the plain rule past that, on light chasing's sizes 8 * (S *
// (3 * columns + rows) + 2 * columns) and a little, S = ceil(columns / 64)
// (96 KB at 400 x 400), and on the ring's 104 * (W / 64 + 1) and a little,
// W the cells of a chased line (the rows on a board over 16 times as wide
// as tall, else the columns): 1,816 bytes at 1000 x 1000, 16,480 at
// 10,000 x 10,000, 106,752 at 65,536 x 65,536. The boards themselves are
// the caller's, a byte a cell (4 GiB at 65,536 x 65,536), and the work of a
// question past that holds two or three bit patterns of an eighth of it
// (work_bytes). For another rule the chase engine's system, and for a shape
// that is not its own reflection (no named one) that of the reflected rule
// too: about 1.3 MB for the x, k = 2, at 1000 x 1000. Costs a pass over the
// cells near the edges.
std::size_t system_bytes(const Rule* rule, int columns, int rows);

// Builds the system into storage and points *system at it (inside storage,
// which must stay where it is while the system is used). Statuses:
// null_argument, bad_rule, bad_size (a side out of range), too_large (a
// board of more bytes than the address space holds: 65,536 x 65,536 on a
// 32-bit system), misaligned, bad_storage. Costs, measured on one core: the plain rule 1.4 us at
// 20 x 20, 31 us at 1000 x 1000 and 2.4 ms at 10,000 x 10,000; another rule
// up to about 10 ms at 20 x 20, and past it a build of the chase engine
// (two for a lopsided shape; doc/FIGURES.md).
Status build_system(const Rule* rule, int columns, int rows, void* storage, std::size_t bytes,
                    System** system);

// The rule and size a system was built for; 0 (and PLAIN_RULE) for a null
// system or one not built.
int system_columns(const System* system);
int system_rows(const System* system);
Rule system_rule(const System* system);

// The quiet sets (press sets that change no light): every answer of a
// solvable board is one answer plus t_j times quiet set j, 0 <= t_j <
// quiet_order(j), and all those sums differ. quiet_count: their number (-1
// for a null system); quiet_order: a prime power dividing k, or 0 for j out
// of range.
int quiet_count(const System* system);
int quiet_order(const System* system, int j);

// The number of answers of every board of the system that has one:
// 2^exponent[0] 3^exponent[1] 5^exponent[2] 7^exponent[3] (k <= 9 has no
// other prime).
struct Count {
    std::uint32_t exponent[4];
};

// Fills count. Statuses: null_argument, bad_system. One pass over the quiet
// sets' orders.
Status answer_count(const System* system, Count* count);

// The bytes count_text needs for count, its terminating 0 included: at
// least its decimal digits + 1; 0 for a null count.
std::size_t count_text_bytes(const Count* count);

// Writes count in full in decimal and a terminating 0 into text. Statuses:
// null_argument; bad_storage when bytes is below count_text_bytes(count).
// Costs digits x (the exponents' sum / 8) small multiplications.
Status count_text(const Count* count, char* text, std::size_t bytes);

// Steps one light to its next colour (toggle), or every light the rule's
// shape touches from one button (press), each once, round the edges where
// the rule wraps. Statuses: null_argument, bad_system, bad_number for a
// column or row off the board, bad_colour for a light of the board of k or
// more, overlapping for lights in the system's storage (lights then as
// they were). Costs a pass over the board's bytes.
Status toggle_light(const System* system, std::uint8_t* lights, int column, int row);
Status press_button(const System* system, std::uint8_t* lights, int column, int row);

// Presses each button as many times as presses holds for it. Statuses:
// null_argument, bad_system, bad_colour, overlapping (presses in the
// lights' own bytes: lights as they were). Costs a pass over the shape for
// each button pressed.
Status play_presses(const System* system, std::uint8_t* lights, const std::uint8_t* presses);

// The questions that take work storage beside the system, and the bytes
// each needs (0: none, a null work is then fine; 0 too for a null system).
// Work is scratch the call may overwrite, aligned as storage is; changes
// and make also keep a search there for the next call on the same system,
// so pass the same work again to skip it. Up to 20 x 20 they are at most
// about 800 KB (make's). Past it, on the plain rule: solve two bit patterns of the
// board (and on the ring's sizes its scratch: 25,158,984 bytes at
// 10,000 x 10,000, 1,073,996,016 at 65,536 x 65,536), explain three,
// quiet one; fewest three, and its quiet sets whole with a leaf of
// counters where it searches (up to 64 quiet sets taking at most 32 MB:
// 587,840 bytes on 64 x 64); changes about 850 KB and 3 bytes a light (the
// class search, explain.h), make quiet's and, with up to 2^16 quiet
// combinations, 12 bytes a combination and 4k + 1 bytes a light and a byte
// a light a quiet set, beyond them fewest's and 7 bytes a light.
enum class Task { solve, fewest, explain, changes, make, quiet };
std::size_t work_bytes(const System* system, Task task);

// Writes quiet set j (0 <= j < quiet_count) into quiet: a press board that
// changes no light. Statuses: ok; bad_number for j out of range; too_many
// for j past the 64 first on a rule other than the plain one (the walk
// never reaches them); null_argument, bad_system, overlapping, bad_storage,
// misaligned (work: work_bytes(system, Task::quiet)). Costs a chase on the plain rule,
// a copy on another.
Status quiet_set(const System* system, int j, std::uint8_t* quiet, void* work,
                 std::size_t work_bytes);

}  // namespace quorvel
