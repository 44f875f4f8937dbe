// The solver for boards of any size from 1 x 1 to MAX_CHASE_SIDE x
// MAX_CHASE_SIDE, rows and columns apart, by light chasing: once the presses
// of the top row are chosen, each row below must press exactly the lights
// left on in the row above it, so the top row decides every other press. What
// the bottom row is left with is an affine function of the top row's presses:
// a columns x columns system over GF(2), eliminated once per size. A pattern
// is then solved by two chases and a substitution, and the fewest presses
// are proven by going through the 2^nullity answers (a Gray-code walk or a
// Walsh-Hadamard transform, whichever is cheaper) up to MAX_PROVEN_NULLITY.
//
// Storage: nothing here allocates. The caller asks how many bytes a size's
// tables, a pattern, or a search take, and passes the storage in.
//
// Cells: reading order, cell = row * columns + column. A pattern keeps each
// row on fresh 64-bit words, column c of row r being bit c % 64 of word
// r * stride_words + c / 64; bits past the last column are always 0. Wherever
// a cell is named by its coordinates the pattern comes first, then the
// column, then the row.
//
// A quiet set is a set of presses that changes no light. The basis kept
// here is the one solve_pattern (solver/any_size.h) uses: every quiet set
// but the empty one presses some button of the rightmost column, and
// quiet[i] is the one that presses row free_row(i) of that column and no
// other free row of it, the free rows increasing with i. So answers, ties and
// fewest presses agree with solve_pattern's on every size both take, and on
// 5 x 5 with fewest_presses.
#pragma once

#include <cstddef>
#include <cstdint>

namespace solver {

inline constexpr int MAX_CHASE_SIDE = 4096;
// The most quiet sets whose 2^nullity combinations solve_fewest goes
// through, with 64 MB of counters at most. 19 x 19 has 16 and 62 x 62 has
// 24; 64 x 64 has 28 and 991 x 991 has 640, the most up to 1000 x 1000,
// where the answer is valid but not proven fewest.
inline constexpr int MAX_PROVEN_NULLITY = 24;

// A pattern of lights, or of buttons to press, over the caller's storage.
struct PatternView {
    int columns;
    int rows;
    int stride_words;  // 64-bit words per row: row_words(columns)
    std::uint64_t* bits;
};

int row_words(int columns);

// The bytes of one pattern of the size: rows * row_words(columns) * 8, or 0
// when a side is outside 1 to MAX_CHASE_SIDE. 1000 x 1000 takes 128,000.
std::size_t pattern_bytes(int columns, int rows);

// Makes *pattern an empty pattern of the size over storage, which holds
// pattern_bytes(columns, rows) bytes. False, leaving both as they were, when
// a side is outside 1 to MAX_CHASE_SIDE.
bool make_pattern(int columns, int rows, std::uint64_t* storage, PatternView* pattern);

void clear_pattern(PatternView pattern);

// Whether the cell is in the pattern; false for any position off the board.
bool pattern_cell(PatternView pattern, int column, int row);

// Flips one light; off the board it does nothing.
void toggle_light(PatternView lights, int column, int row);

// Flips the light under the button and its orthogonal neighbours that exist;
// off the board it does nothing.
void press_button(PatternView lights, int column, int row);

// Presses every button in presses once. Patterns of different sizes leave
// lights as they were. Costs a few word operations a row, however many
// presses.
void play_solution(PatternView lights, PatternView presses);

int count_cells(PatternView pattern);

// The tables of one size. `tables` is the caller's storage of
// chase_system_bytes(columns, rows) bytes, which build_chase_system fills;
// keep it for as long as the system is used.
struct ChaseSystem {
    int columns;
    int rows;
    int stride_words;  // row_words(columns)
    int rank;          // of the whole press matrix: cells - nullity
    int nullity;       // a solvable pattern has 2^nullity answers
    std::uint64_t* tables;
};

// The bytes of a size's tables: 8 * (S * (3 * columns + rows) + 2 * columns)
// with S = row_words(columns), or 0 when a side is out of range. That is
// 240 bytes for 5 x 5, 960 for 20 x 20, 8,000 for 100 x 100 and 528,000 for
// 1000 x 1000. Building costs about columns^2 * (rows + columns) / 64 word
// operations.
std::size_t chase_system_bytes(int columns, int rows);

// Builds the system of a columns x rows board over tables. False, leaving
// system as it was, when a side is out of range.
bool build_chase_system(int columns, int rows, std::uint64_t* tables, ChaseSystem* system);

// The row of the rightmost column that quiet set i presses and no other
// quiet set of the basis does; i from 0 to nullity - 1, increasing with i.
int free_row(const ChaseSystem* system, int i);

// Writes quiet set i of the basis, i from 0 to nullity - 1, into quiet, a
// pattern of the system's size; anything else leaves quiet as it was. One
// chase: a few word operations a row.
void quiet_set(const ChaseSystem* system, int i, PatternView quiet);

// Whether some presses turn lights dark; false for lights of another size.
// One chase and a matrix-vector product: about columns^2 / 64 operations.
bool is_solvable(const ChaseSystem* system, PatternView lights);

// Writes into presses the answer that presses none of the free rows of the
// rightmost column (combination 0 below) and returns true. Returns false
// when lights cannot be solved (presses left empty) or either pattern is not
// of the system's size (presses untouched unless it is). presses must not
// share storage with lights.
bool one_answer(const ChaseSystem* system, PatternView lights, PatternView presses);

// The working storage solve_fewest needs to prove its answer for this
// system: 0 when the nullity is 0 or above MAX_PROVEN_NULLITY (nothing to go
// through, or too much). Below 7 quiet sets it is (nullity + 1) patterns for
// the Gray-code walk; from 7 on, 2^nullity counters of 2 bytes (boards of up
// to 32,767 cells) or 4 bytes, and 16 * nullity * S bytes of rows: 128 KB on
// 19 x 19, 64 MB at a nullity of 24 on a larger board.
std::size_t fewest_work_bytes(const ChaseSystem* system);

struct Fewest {
    int presses;  // of the answer; -1 when there is none, or a size differs
    bool proven;  // whether no answer has fewer
};

// Writes into presses the answer with the fewest presses. Of the answers
// with the fewest, it keeps the one with the smallest combination number m:
// one_answer's answer with quiet set i flipped in for each bit i of m. work
// holds work_bytes bytes, aligned to 8; with fewer than
// fewest_work_bytes(system), or past MAX_PROVEN_NULLITY, the answer is
// one_answer's bettered by flipping in, for up to three rounds, each quiet
// set that takes presses off (when nullity * rows * S is at most 2^24):
// valid, but not proven fewest (unless the nullity is 0). presses must not
// share storage with lights or work.
// Costs the chases of one_answer plus, for the Gray-code walk, 2^nullity
// passes over a pattern, or for the transform, nullity cell visits per cell
// and nullity * 2^nullity additions; unproven, up to 6 * nullity chases.
Fewest solve_fewest(const ChaseSystem* system, PatternView lights, void* work,
                    std::size_t work_bytes, PatternView presses);

// Fixed storage for sizes up to SMALL_CHASE_SIDE x SMALL_CHASE_SIDE, for
// callers that keep no heap: about 130 KB, most of it the search's counters.
inline constexpr int SMALL_CHASE_SIDE = 20;

struct SmallPattern {
    std::uint64_t bits[SMALL_CHASE_SIDE];
};

struct SmallChase {
    ChaseSystem system;
    std::uint64_t tables[4 * SMALL_CHASE_SIDE + 2 * SMALL_CHASE_SIDE];
    std::uint64_t work[(std::size_t{1} << 16) * 2 / 8 + std::size_t{16} * 16 * 2];
};

// A view of storage as an empty pattern of the size; false when a side is
// outside 1 to SMALL_CHASE_SIDE.
bool make_small_pattern(int columns, int rows, SmallPattern* storage, PatternView* pattern);

// Builds the system of the size into small; false when a side is outside
// 1 to SMALL_CHASE_SIDE.
bool build_small_chase(int columns, int rows, SmallChase* small);

// solve_fewest with small's own work storage: always proven, since no size
// up to SMALL_CHASE_SIDE has more than 16 quiet sets.
Fewest solve_fewest(SmallChase* small, PatternView lights, PatternView presses);

}  // namespace solver
