// The fewest lights to change that make a board solvable. A board can be
// solved exactly when it shares an even number of cells with every press set
// that changes nothing; which of the quiet sets it meets oddly (its
// syndrome, bit i for quiet[i]) is what has to change, and a changed light
// changes it by the quiet sets that hold that cell. So the fewest changes
// are the fewest cells whose quiet sets add up to the syndrome, found by a
// breadth-first search over the 2^nullity syndromes. On 5 x 5 every one of
// the three syndromes is some cell's own, so one change always does.
// Sizes up to SMALL_SIDE x SMALL_SIDE, in fixed storage. Kept as an oracle
// for the library's one search (changes_search.h), sharing no code with it.
#pragma once

#include <cstdint>

#include "solver/engines/plain/any_size.h"

namespace quorvel {

// The search's space, about 260 KB: kept by the caller, one per thread.
struct RepairWork {
    // The system's quiet sets, as quiet_set gives them, over quiet_storage.
    Pattern quiet[MAX_QUIET];
    SmallPattern quiet_storage[MAX_QUIET];
    // For each syndrome reached, the cell (row by row) whose change reached
    // it, or NOT_REACHED; and the syndromes in the order they were reached.
    std::uint16_t by_cell[1U << MAX_QUIET];
    std::uint16_t queue[1U << MAX_QUIET];
    // One cell, the first row by row, for each distinct set of quiet sets
    // that hold a cell.
    std::uint16_t cell_of[SMALL_CELLS];
    std::uint32_t held_by[SMALL_CELLS];
};

inline constexpr std::uint16_t NOT_REACHED = 0xFFFF;

// Fills changes with the fewest lights to flip that make lights solvable and
// returns how many (0, changes empty, for a board that can be solved); of
// several such sets, the first the search meets, trying cells row by row.
// Returns -1 for lights of another size than the system's, or a system
// larger than SMALL_SIDE a side. Costs a chase a quiet set, a pass over
// the quiet sets for each cell, and up to 2^nullity steps of the
// search, each trying the distinct sets of quiet sets (at most the cells).
int fewest_changes(const PressSystem* system, const Pattern* lights, RepairWork* work,
                   Pattern* changes);

}  // namespace quorvel
