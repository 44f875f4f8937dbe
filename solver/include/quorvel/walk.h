// The walk through every answer of one board of a system (system.h), in a
// stated order: answer m is answer 0 (solve.h) plus t_j times quiet set j,
// t_j the digits of m in the mixed radix of the quiet sets' orders, t_0
// the lowest. Past 2^63 answers the walk stops there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "system.h"

namespace quorvel {

struct Walk;

// The bytes a walk of the system's boards keeps; 0 for a null system.
// About 2 KB up to 20 x 20; past it, 3 patterns of the size on the plain
// rule (and the ring's scratch on its sizes: 37.7 MB at 10,000 x 10,000),
// and on another 11 bytes a cell (8 quiet sets kept) and the chase
// engine's work.
std::size_t walk_bytes(const System* system);

// Starts a walk of lights in storage (walk_bytes(system), aligned as
// system.h says; keep it, and the system, while walking), writes answer 0
// into presses and points *walk at the walk. Statuses: ok; no_answer
// (presses all 0, *walk null); and null_argument, bad_system, bad_colour,
// overlapping, bad_storage, misaligned. Costs solve's.
Status start_walk(const System* system, const std::uint8_t* lights, std::uint8_t* presses,
                  void* storage, std::size_t bytes, Walk** walk);

// Writes the next answer into presses and returns ok, or done (presses as
// they were) past the last. bad_walk for storage that holds no started walk
// (a walk whose start said no_answer, say), null_argument for a null
// pointer. Costs a pass over the board for each quiet set stepped (on
// average a little over one; past 20 x 20 on the plain rule a chase of the
// board, on the ring's sizes with the ring's arithmetic: about solve's
// time), and a pass to write the answer.
Status next_answer(Walk* walk, std::uint8_t* presses);

// The number m of the answer in hand and the presses it takes; 0 for a
// null walk or one not started.
std::uint64_t walk_number(const Walk* walk);
int walk_presses(const Walk* walk);

}  // namespace quorvel
