// The solver for boards of any size from 1 x 1 to MAX_SIDE x MAX_SIDE, rows
// and columns apart, by light chasing: once the presses of the top row are
// chosen, each row below must press exactly the lights left on in the row
// above it, so the top row decides every other press. What the bottom row
// is left with is an affine function of the top row's presses: a columns x
// columns system over GF(2), eliminated once per size (the PressSystem). A
// pattern is then solved by two chases and a substitution; its answers, all
// 2^nullity of them, come one at a time from a walk in a stated order; and
// the fewest presses are proven by going through them: a Gray-code walk up
// to 6 quiet sets, past that the exact search of min_weight.h (a transform
// a leaf at a time), up to MAX_PROVEN_NULLITY quiet sets. Past that the
// answer is valid, from a local search, and says it is not proven fewest.
//
// Storage: nothing here allocates. The caller asks how many bytes a size's
// tables (press_system_bytes) or a search (fewest_work_bytes) take, and
// passes the storage in; SmallSystem holds all of it for boards up to
// SMALL_SIDE a side. Patterns, cells and words as pattern.h and cells.h say.
//
// A quiet set is a set of presses that changes no light. The basis kept
// here: every quiet set but the empty one presses some button of the
// rightmost column, and quiet[i] is the one that presses row free_row(i) of
// that column and no other free row of it, the free rows increasing with i.
// On 5 x 5 these are the quick solver's two never-pressed buttons, (column
// 4, row 3) and (column 4, row 4), so answer 0 below is quick_solve's, the
// walk's order is all_solutions' and the fewest is fewest_presses'.
//
// Costs, measured on one core (doc/FIGURES.md has the table and how to make
// it): build + fewest presses take about 0.3 us at 5 x 5, 1.4 us at
// 20 x 20, 44 us at 100 x 100 and 7.5 ms at 1000 x 1000; the fewest presses
// at 19 x 19 (16 quiet sets) about 9 us, at 64 x 64 (28) about 30 ms, at
// 39 x 39 (32) about 0.45 s.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "pattern.h"

namespace quorvel {

// The most quiet sets whose 2^nullity combinations solve_fewest goes
// through: FEWEST_BUDGET combinations, under a second on one core. 19 x 19
// has 16, 64 x 64 28 and 39 x 39 32; 61 x 61 has 40 and 991 x 991 640, the
// most up to 1000 x 1000, where the answer is valid but not proven fewest.
inline constexpr int MAX_PROVEN_NULLITY = 32;
inline constexpr uint64_t FEWEST_BUDGET = uint64_t{1} << MAX_PROVEN_NULLITY;
// The most quiet sets on any size up to SMALL_SIDE x SMALL_SIDE: 19 x 19
// has 16.
inline constexpr int MAX_QUIET = 16;

// The tables of one size. `tables` is the caller's storage of
// press_system_bytes(columns, rows) bytes, which build_press_system fills;
// keep it for as long as the system is used. `quiet_sets`, when not null,
// holds the quiet sets the answer walk adds, whole (keep_quiet_sets).
struct PressSystem {
    int columns;
    int rows;
    int stride_words;  // row_words(columns), as the system's patterns have it
    int rank;          // of the whole press matrix: cells - nullity
    int nullity;       // a solvable pattern has 2^nullity answers
    uint64_t* tables;
    const uint64_t* quiet_sets;
};

// The bytes of a size's tables: 8 * (S * (3 * columns + rows) + 2 * columns)
// with S = row_words(columns), or 0 when a side is out of range. That is
// 240 bytes for 5 x 5, 960 for 20 x 20, 8,000 for 100 x 100 and 528,000 for
// 1000 x 1000.
size_t press_system_bytes(int columns, int rows);

// Builds the system of a columns x rows board over tables, with no quiet
// sets kept. False, leaving system as it was, when a side is out of range.
// Costs about columns^2 * (rows + columns) / 64 word operations.
bool build_press_system(int columns, int rows, uint64_t* tables, PressSystem* system);

// The row of the rightmost column that quiet set i presses and no other
// quiet set of the basis does; i from 0 to nullity - 1, increasing with i.
int free_row(const PressSystem* system, int i);

// The bytes that keep_quiet_sets stores the system's quiet sets in:
// min(nullity, 64) patterns (a walk reaches no more), 0 when the board has
// one answer. 80 bytes on 5 x 5, 2,432 on 19 x 19, 14,336 on 64 x 64 (28
// quiet sets), 8,118,272 on 991 x 991 (640).
size_t quiet_sets_bytes(const PressSystem* system);

// Writes quiet sets 0 to min(nullity, 64) - 1 into storage, the caller's,
// one pattern after another, and points system->quiet_sets at it, so that
// every later walk of the system adds them rather than chasing them; keep
// storage as long as the system. With fewer than quiet_sets_bytes(system)
// bytes it returns false and leaves both as they were. One chase a set.
bool keep_quiet_sets(PressSystem* system, uint64_t* storage, size_t storage_bytes);

// Writes quiet set i of the basis, i from 0 to nullity - 1, into quiet, a
// pattern of the system's size; anything else leaves quiet as it was. One
// chase: a few word operations a row.
void quiet_set(const PressSystem* system, int i, Pattern* quiet);

// Which of the first count quiet sets of quiet (at most 32) hold the cell:
// bit i for quiet[i]. A cell read a set.
uint32_t quiet_sets_holding(const Pattern* quiet, int count, int column, int row);

// Whether some presses turn lights dark; false for lights of another size.
// One chase and a matrix-vector product: about columns^2 / 64 operations.
bool is_solvable(const PressSystem* system, const Pattern* lights);

// Writes into presses answer 0 of lights, the one that presses none of the
// free rows of the rightmost column, and returns true. Returns false when
// lights cannot be solved (presses left empty) or either pattern is not of
// the system's size (presses untouched unless it is). presses must not
// share storage with lights. Two chases and a substitution.
bool one_answer(const PressSystem* system, const Pattern* lights, Pattern* presses);

// The walk through every answer of one board, in counting order: answer m,
// for m = 0 to 2^nullity - 1, is answer 0 with quiet[i] added for each bit
// i of m. Caller-owned, answer's storage too; read answer and number, and
// let first_answer and next_answer write them. Past 2^63 answers the walk
// stops there.
struct AnswerWalk {
    const PressSystem* system;
    uint64_t number;  // m of the answer in hand
    uint64_t count;   // 2^nullity, or 0 when the board has no answer
    Pattern answer;
};

// Starts walk at answer 0 of lights, into answer (a pattern of the
// system's size, not lights' storage), which the walk keeps. Returns false,
// with count 0 and answer empty, when lights cannot be solved or is not of
// the system's size. Costs one_answer's chases.
bool first_answer(const PressSystem* system, const Pattern* lights, const Pattern* answer,
                  AnswerWalk* walk);

// Moves walk to answer number + 1; returns false, leaving the last answer in
// hand, when there is none. Adds two quiet sets on average: with the
// system's quiet sets kept, a pass over the pattern's words each, else a
// chase each, 6 to 8 times as long on 19 x 19 (doc/FIGURES.md).
bool next_answer(AnswerWalk* walk);

// The working storage solve_fewest needs to prove its answer for this
// system, or past MAX_PROVEN_NULLITY to search for a good one: 0 when the
// nullity is 0, or above 64, or the quiet sets whole would take more than
// 32 MB. Up to 6 quiet sets it is (nullity + 1) patterns for the Gray-code
// walk; from 7 on, the quiet sets whole when the system keeps none, 12
// bytes a bit of a pattern's words, and a leaf of counters of up to 512 KB
// (min_weight.h): 82,624 bytes on 19 x 19, 587,840 on 64 x 64.
size_t fewest_work_bytes(const PressSystem* system);

// The bounds a caller puts on solve_fewest's search: the threads (1 to 64,
// the caller's among them), the most combinations the exact search goes
// through (a proof needs 2^nullity of them), and the word operations of the
// local search that stands in where it does not go, about.
struct FewestLimits {
    int threads;
    uint64_t combinations;
    uint64_t local_operations;
};
inline constexpr FewestLimits DEFAULT_FEWEST_LIMITS{1, FEWEST_BUDGET, uint64_t{1} << 27};

// fewest_work_bytes for the search within limits: more with more threads
// (a leaf of up to 512 KB each).
size_t fewest_work_bytes(const PressSystem* system, const FewestLimits* limits);

struct Fewest {
    int presses;      // of the answer; -1 when there is none, or a size differs
    bool proven;      // whether no answer has fewer
    int lower_bound;  // no answer has fewer presses: = presses when proven, else weak
};

// Writes into presses the answer with the fewest presses. Of the answers
// with the fewest, it keeps the one with the smallest number m in the
// walk's order. work holds work_bytes bytes, aligned to 8; with fewer than
// fewest_work_bytes(system) (or when that is 0), the answer is answer 0
// bettered by flipping in, for up to three rounds, each quiet set that
// takes presses off (when nullity * rows * S is at most 2^24); past
// MAX_PROVEN_NULLITY, the best a local search finds (min_weight.h, about
// 2^27 word operations). Both are valid but not proven fewest (unless the
// nullity is 0, or the board is dark and none can be fewer). presses must
// not share storage with lights or work. Costs the chases of one_answer
// plus, for the Gray-code walk, 2^nullity passes over a pattern, or for
// the search 2^nullity counter updates in vectors (min_weight.h).
Fewest solve_fewest(const PressSystem* system, const Pattern* lights, void* work, size_t work_bytes,
                    Pattern* presses);

// solve_fewest within the caller's limits rather than DEFAULT_FEWEST_LIMITS,
// with work of fewest_work_bytes(system, limits): a proof only where
// 2^nullity is within limits->combinations (or the Gray-code walk's 6 quiet
// sets), else the local search's answer, not proven.
Fewest solve_fewest(const PressSystem* system, const Pattern* lights, const FewestLimits* limits,
                    void* work, size_t work_bytes, Pattern* presses);

// Fixed storage for sizes up to SMALL_SIDE x SMALL_SIDE, for callers that
// keep no heap (the page): about 130 KB, most of it the search's counters,
// and the quiet sets kept.
struct SmallSystem {
    PressSystem system;
    uint64_t tables[4 * SMALL_SIDE + 2 * SMALL_SIDE];
    uint64_t work[(size_t{1} << MAX_QUIET) * 2 / 8 + size_t{16} * MAX_QUIET * 2];
    uint64_t quiet_sets[MAX_QUIET * SMALL_SIDE];
};

// Builds the system of the size into small, with its quiet sets kept;
// false when a side is outside 1 to SMALL_SIDE.
bool build_small_system(int columns, int rows, SmallSystem* small);

// solve_fewest with small's own work storage: always proven, since no size
// up to SMALL_SIDE has more than MAX_QUIET quiet sets.
Fewest solve_fewest(SmallSystem* small, const Pattern* lights, Pattern* presses);

}  // namespace quorvel
