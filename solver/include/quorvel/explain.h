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
// *changes (0, changed a copy, for a solvable board), proven the fewest.
// A board's class is its syndrome: its weighted sums against the weights no
// press changes (the quiet sets of the rule with its shape reflected, which
// on the plain rule are its own), and the changes are the fewest cells whose
// steps bring it to the goal's class. The search goes over the classes of
// each block of weights (the weights no cell's digits join) apart: half the
// budget for a breadth-first search from no change, layer by layer, kept in
// the work (an array of every class where they fit, else a table); then one
// from the board's class, layer by layer, until the two meet in a number of
// changes proven the fewest. budget bounds the steps (a change tried from
// one class; 0: 2^24), and the work follows it. Statuses: ok; too_many
// when the budget, or the work it sizes, cannot reach the proof (changed as
// it was; a larger budget may); too_large when the work would pass the
// address space or the board has 2^32 lights or more (the goal board is
// still ok, 0 changes); null_argument, bad_system, bad_colour, overlapping,
// bad_storage, misaligned (work of fewest_changes_work_bytes(system,
// budget): the classes and the search from no change are kept there for
// the next call on the system at the same budget). Costs, on the first call
// of a system in the work, one solve, which says at once that a board with
// an answer needs none; for a board without, a chase of each weight and a
// pass over the cells for each; then on every call a pass over the board
// and at most budget steps, each over its block's weights.
Status fewest_changes_within(const System* system, const std::uint8_t* lights, std::uint64_t budget,
                             std::uint8_t* changed, int* changes, void* work,
                             std::size_t work_bytes);

// The work of fewest_changes_within at budget (0: the default), 0 for a
// system not built, work past the address space, or 2^32 lights or more:
// about 6 bytes a light beside solve's work, and for the classes and the
// search at most 64 bytes a step of the budget and 8 MB each 2^24 steps,
// far less where the rule has fewer classes (work_bytes(system,
// Task::changes) is this at 0).
std::size_t fewest_changes_work_bytes(const System* system, std::uint64_t budget);

// fewest_changes_within at the default budget.
Status fewest_changes(const System* system, const std::uint8_t* lights, std::uint8_t* changed,
                      int* changes, void* work, std::size_t work_bytes);

}  // namespace quorvel
