// Why a board of a system (system.h) has no answer, and the fewest lights
// to change that give it one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "system.h"

namespace quorvel {

// A weighting of the lights that no press changes, under which the board
// and the goal differ: board_sum = sum of weight x light mod k, goal_sum
// = sum of weight x goal mod k, never equal.
struct Reason {
    int board_sum;
    int goal_sum;
};

// Writes the weights, 0 to k - 1 a light, into weight and fills reason.
// Statuses: ok; solvable (the board has an answer; weight all 0);
// null_argument, bad_system, bad_colour, overlapping, bad_storage,
// misaligned (work:
// work_bytes(system, Task::explain)). Costs a chase a quiet set on the
// plain rule, about cells^2 operations per prime power of k on another up
// to 20 x 20, and past it a chase of each of the reflected rule's quiet
// sets until one weighs the board otherwise than the goal (after one solve
// that says whether there is one to find).
Status explain(const System* system, const std::uint8_t* lights, std::uint8_t* weight,
               Reason* reason, void* work, std::size_t work_bytes);

// Writes into changed the board after the fewest lights changed (each to
// any other colour) that make lights solvable, and their number into
// *changes (0, changed a copy, for a solvable board). Of several such sets,
// the first a breadth-first search over the board classes meets, trying
// cells in reading order and colour steps 1 to k - 1. A board's class is
// its syndrome: its weighted sums against the weights no press changes
// (the quiet sets of the rule with its shape reflected, which on the plain
// rule are its own). Statuses: ok; too_many when the rule and size have
// over 2^16 classes; and null_argument, bad_system, bad_colour,
// bad_storage, misaligned (work_bytes(system, Task::changes): the search is
// kept there for the next call on the system; past 20 x 20 about 850 KB
// and 3 bytes a light, 0.88 MB at 100 x 100 and 3.9 MB at 1000 x 1000, and
// 0 where there are over 2^16 classes).
// Costs the search once (up to about 0.1 s up to 20 x 20; past it a chase
// of each weight, then classes x moves steps at most, ended once every
// class is met: 1 ms for 2^16 classes at 33 x 33), then a pass over the
// board and one step per change.
Status fewest_changes(const System* system, const std::uint8_t* lights, std::uint8_t* changed,
                      int* changes, void* work, std::size_t work_bytes);

}  // namespace quorvel
