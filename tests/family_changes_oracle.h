// The family engine's own search for the fewest changes, kept as an oracle
// for the library's one search (changes_search.h), with which it shares no
// code: a breadth-first search over every class of boards from syndrome 0,
// up to 2^16 classes.
#pragma once

#include <cstdint>

#include "solver/engines/family/family.h"

namespace quorvel {

// The most board classes the search for the fewest changes goes through.
inline constexpr int MOST_SYNDROMES = 1 << 16;
inline constexpr int MOST_MOVES = SMALL_CELLS * (MAX_COLOURS - 1);

// The search's space and its result for one system, about 340 KB: kept by
// the caller, one per thread. A syndrome is a board's class: the digits
// (U (G - L))_i mod p^v(i), one per generator in its order, as a
// mixed-radix number below answer_count; a board is solvable exactly when
// its syndrome is 0. A move changes one light by a step; it adds its own
// syndrome to the board's.
struct ChangeWork {
    const FamilySystem* system;  // the system searched, or null
    // For each syndrome, the move by which the search from 0 first reached
    // it (or START at 0 itself), and the syndromes in the order reached.
    std::uint16_t by_move[MOST_SYNDROMES];
    std::uint16_t queue[MOST_SYNDROMES];
    // The moves, one for each distinct syndrome a single change makes.
    std::uint32_t move_syndrome[MOST_MOVES];
    // Each move's digits, one per generator: at most 16 fit below
    // MOST_SYNDROMES, every order being 2 or more.
    std::uint8_t move_digit[MOST_MOVES][16];
    std::uint16_t move_cell[MOST_MOVES];
    std::uint8_t move_step[MOST_MOVES];  // the colours the light steps on
};

inline constexpr std::uint16_t START = 0xFFFE;

// Searches, breadth first from syndrome 0, for the fewest moves that reach
// each syndrome, trying cells in reading order and steps 1 to k - 1, and
// keeps the result in work for fewest_family_changes. Returns false, leaving
// work->system null, when answer_count is over MOST_SYNDROMES (the search
// would not fit). Costs a pass over U's columns at each cell per step, and
// answer_count search steps, each trying the distinct moves (at most
// min(answer_count, cells (k - 1))) at a generator's digit each. Call it
// again after building the system anew.
bool search_family_changes(const FamilySystem* system, ChangeWork* work);

// The fewest lights to change, each to any other colour, that make lights
// solvable, from work's search. Fills changed with the board after those
// changes and returns how many (0 for a board that can be solved, changed a
// copy of it); the changes undo the moves of the search's path to the
// board's syndrome. Returns -1 for lights of another size, -2 when work
// holds no search of system. Costs a pass over U and one step per change.
int fewest_family_changes(const FamilySystem* system, const ColourBoard* lights,
                          const ChangeWork* work, ColourBoard* changed);

}  // namespace quorvel
