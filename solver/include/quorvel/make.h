// Boards of a system (system.h) made to an exact difficulty: a board whose
// fewest presses are exactly the number asked, proven, the same for the
// same rule, size, presses and seed on every machine (the random source is
// the library's own). Every rule and size, by one maker: presses are added
// at random buttons while the set stays a proven fewest answer of the board
// it solves, proven by the quiet combinations themselves where they are at
// most 2^16 (and their number times the cells at most 2^28), and otherwise
// by fewest (solve.h); a number up to most_made is drawn from the largest
// set built from a fixed seed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "system.h"

namespace quorvel {

// Writes into lights a board whose fewest presses are exactly presses, made
// from seed; 0 presses is the goal board, on every system. Statuses: ok;
// no_such_board (below 0, or past most_presses); none_found (a number past
// most_made and up to most_presses that no board the maker built reached:
// 8 on the plain 4 x 4, where no board needs 8; with fewest's proof, 256
// presses tried in a row that each broke the proof); cannot_prove (with fewest's proof, where
// fewest says proven false); and null_argument, bad_system, overlapping,
// bad_storage, misaligned (work: work_bytes(system, Task::make), which keeps the bound
// and the largest set for the next call). On every status but ok lights is
// left at the goal, or as it was for a bad argument. Costs, with the quiet
// combinations (Q of them), a pass over the buttons testing each against
// the combinations left with little room and Q steps a press added, and
// the first call on a system Q steps a light some quiet set presses; with
// fewest's proof, one fewest a press tried (none without quiet sets).
Status make_board(const System* system, int presses, std::uint64_t seed, std::uint8_t* lights,
                  void* work, std::size_t work_bytes);

// A bound on the presses any board of the system can need, proven at every
// size: no board needs more. It is the average of a press set's presses
// over the quiet combinations that leave the buttons that change nothing
// unpressed (a board's fewest is at most that average; the buttons that
// change nothing count 0), so it is the covering radius of the quiet sets'
// code only where that radius meets the average. Where most_made reaches
// it, it is the most exactly (a board made needs it); elsewhere the most
// may be below it (the plain 4 x 4: 8, where no board needs more than 7).
// The call with work (work_bytes(system, Task::make)) takes every size; the
// one without, boards up to 20 x 20 (too_large past them). Statuses: ok,
// null_argument, bad_system, bad_storage, misaligned. Costs a quiet set
// read a quiet set and a pass over the lights with each.
Status most_presses(const System* system, int* presses, void* work, std::size_t work_bytes);
Status most_presses(const System* system, int* presses);

// The most presses that make_board meets for every seed: the presses of
// the largest set built from a fixed seed, a proven fewest answer. Every
// size; cannot_prove where the maker proves by fewest (over 2^16 quiet
// combinations), as each press of that set would cost a proof. Statuses as
// make_board's, less no_such_board and none_found. Costs the first call on
// a system MAKE_ATTEMPTS builds of the largest set (kept in work).
Status most_made(const System* system, int* presses, void* work, std::size_t work_bytes);

}  // namespace quorvel
