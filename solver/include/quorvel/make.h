// Boards of a system (system.h) made to an exact difficulty: a board whose
// fewest presses are exactly the number asked, the same for the same rule,
// size, presses and seed on every machine (the random source is the
// library's own). Boards of every size.
//
// The plain rule: cells are added to a press set in a random order while it
// stays the fewest answer of the board it solves, tested against the quiet
// sets, and where no order reaches the number asked, that many are drawn
// from the largest set a fixed seed builds. Other rules (and the cross of
// two colours to goal 1): a press is added on a random button while the set
// stays a proven fewest answer (every answer walked), and a number up to
// most_made is drawn from the largest set built from a fixed seed within a
// bounded work. Past 20 x 20 on every rule: a press is added on a random
// button while fewest (solve.h) proves the set the fewest answer of its
// board (the plain rule by its quiet sets, another by walking every
// answer); with one answer a board, no proof is needed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "system.h"

namespace quorvel {

// Writes into lights a board whose fewest presses are exactly presses, made
// from seed. Statuses: ok; no_such_board (past most_presses, or below 0;
// past 20 x 20, past cells x (k - 1)); none_found (up to 20 x 20, a
// number past most_made and up to most_presses, which no board the maker
// built reached: 8 on the plain 4 x 4, 1 for the sigma of 3 colours on
// 1 x 1; past 20 x 20, 256 presses tried in a row that each broke the
// proof); cannot_prove (the
// rule's answers too many to prove a board: past 20 x 20, where fewest
// says proven false); and null_argument, bad_system, bad_storage,
// misaligned (work: work_bytes(system, Task::make), which keeps the
// largest set for the next call; past 20 x 20 fewest's work and 4 bytes a
// light). On every status but ok lights is left at the goal, or as it was
// for a bad argument. Costs past 20 x 20 one fewest a press tried (none
// with one answer a board): 50 presses in 1 ms at 33 x 33 (16 quiet sets)
// and 5 ms at 1000 x 1000 (none), 20 in 5.6 s at 39 x 39 (32).
Status make_board(const System* system, int presses, std::uint64_t seed, std::uint8_t* lights,
                  void* work, std::size_t work_bytes);

// The most presses any board of the system can need (proven, though a
// board may not reach it), and the most that make_board meets for every
// seed. Statuses as make_board's, less no_such_board and none_found, and
// too_large past 20 x 20.
Status most_presses(const System* system, int* presses);
Status most_made(const System* system, int* presses, void* work, std::size_t work_bytes);

}  // namespace quorvel
