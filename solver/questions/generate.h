// The maker (make.h's calls, behind api_make.cpp): boards made to an exact
// number of fewest presses, on every rule and size, written once over the
// questions every route answers alike (system.h's quiet sets and press,
// solve.h's fewest), so no route has a maker of its own. The random
// numbers are the library's own (random.h), so a seed names the same board
// on every machine.
//
// How: a press set P is a fewest answer of the board it solves exactly
// when no quiet combination Q (a sum of quiet sets, which changes no light)
// gives P + Q fewer presses. Presses are added to P one button at a time,
// in a random order, while that holds, until P has the number asked; the
// board is the goal less what P does. Each added press only tightens the
// test, so a pass over the buttons reaches the number or stops short; then
// a new order is tried. Where MAKE_ATTEMPTS orders stop short, the presses
// are drawn from the largest set the passes build from a fixed seed, as any
// part of a fewest answer is one too: so every number up to most_made is
// met, for every seed.
//
// The test is proven one of two ways, chosen in plan_make alone: where the
// quiet combinations are few (ROOM_LIMIT) the maker keeps each one's room,
// the presses it would save, and a press is refused when it would leave one
// below 0; where they are many, fewest proves each press, and a run of
// MOST_TRIES refused presses ends the making (none_found), and the largest
// set, whose every press would cost a proof, is not built.
#pragma once

#include <cstddef>
#include <cstdint>

#include "solver/api/api_system.h"

namespace quorvel {

inline constexpr int MAKE_ATTEMPTS = 16;
inline constexpr int MOST_TRIES = 256;
// The most quiet combinations the rooms hold, and the most combinations
// times cells the rooms may touch to be set up and kept.
inline constexpr std::uint64_t ROOM_LIMIT = std::uint64_t{1} << 16;
inline constexpr std::uint64_t ROOM_WORK = std::uint64_t{1} << 28;

// The bytes of make's work (work_bytes(system, Task::make)): the bound's
// (bound_bytes) and the press set, a byte a light; with the rooms the
// largest set, a byte a light, an order of 4 (k - 1) bytes a light, the
// quiet sets' values at each light (a byte a light a quiet set) and 12
// bytes a combination; with fewest's proof fewest's work and three bytes a
// light.
std::size_t maker_bytes(const System* system);

// make.h's make_board, most_made and most_presses on a checked system,
// over storage of maker_bytes (make.h gives their statuses). lights is left
// at the goal on every status but ok.
Status make_on(const System* system, int presses, std::uint64_t seed, std::uint8_t* lights,
               void* storage, std::size_t bytes);
Status most_made_on(const System* system, int* presses, void* storage, std::size_t bytes);
Status most_presses_on(const System* system, int* presses, void* storage, std::size_t bytes);

// The work most_presses_on needs without the rest of the maker's: a key of
// 2 bytes a light, a quiet set and the quiet sets' work.
std::size_t bound_bytes(const System* system);

}  // namespace quorvel
