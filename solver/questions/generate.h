// Boards made to a chosen difficulty: a board of any size whose fewest
// presses are exactly k, the same board for the same size, k and seed on
// every machine. The random numbers are this module's own (splitmix64, and
// a draw below a bound by rejection), so no library's choices enter them.
//
// How: a press set P is an answer with the fewest presses exactly when no
// press set that changes nothing, Q, shares more than half of its own cells
// with P (P and P + Q solve the same board, and P + Q has
// |P| + |Q| - 2 |P and Q| presses). Cells are added to P in a random order
// while that holds, until P has k of them; the board is the lights that P
// turns on, and the 5 x 5 solvers (elsewhere the any-size solver) confirm
// its fewest presses. Each added cell only tightens the test, so one pass
// over the cells reaches k or stops at a set that takes no more; then a new
// order is tried. After MAKE_ATTEMPTS orders, k cells are drawn from the
// largest set that passes from a fixed seed build, as every part of a fewest
// answer is one too: so every k up to most_made is met, for every seed.
// Sizes up to SMALL_SIDE x SMALL_SIDE, in fixed storage: on a larger
// system most_presses and most_made return -1 and make_board no_such_board.
#pragma once

#include <cstdint>

#include "solver/engines/plain/any_size.h"

namespace quorvel {

inline constexpr int MAKE_ATTEMPTS = 16;

enum class Made {
    made,           // lights hold a board whose fewest presses are k
    no_such_board,  // no board of the size needs k presses (k past most_presses)
    none_found,     // k is past most_made, and no pass found one
};

// The space make_board works in; big (about 260 KB), so kept by the caller,
// one per thread.
struct MakeWork {
    // The system's quiet sets, quiet[i] as quiet_set gives it, over
    // quiet_storage.
    Pattern quiet[MAX_QUIET];
    SmallPattern quiet_storage[MAX_QUIET];
    // For each combination c of the system's quiet sets (bit i: quiet[i]),
    // its room: its cells less twice those it shares with the set being
    // built; and the combinations whose room is under 2.
    std::int16_t room[1U << MAX_QUIET];
    std::uint16_t tight[1U << MAX_QUIET];
    int tight_count;
    std::uint16_t order[SMALL_CELLS];
};

// The most presses any board of the system's size can need, proven: the
// fewest presses of a board are at most the average over its 2^nullity
// answers, in which each cell that some quiet set holds is pressed half the
// time. Costs one chase a quiet set.
int most_presses(const PressSystem* system);

// The largest k that make_board meets on the system's size for every seed:
// most_presses where the nullity is 0 to 2, a little under it elsewhere.
// Costs MAKE_ATTEMPTS passes (see make_board).
int most_made(const PressSystem* system, MakeWork* work);

// Fills lights with a board of the system's size that needs exactly k
// presses, made from seed, and returns Made::made; otherwise says why and
// leaves lights dark. The system is small's, whose search confirms k. Costs up to 2 MAKE_ATTEMPTS
// passes, each testing the cells against the tight combinations and adding up to k of them at
// 2^nullity steps each, and one solve.
Made make_board(SmallSystem* small, int k, std::uint64_t seed, MakeWork* work, Pattern* lights);

}  // namespace quorvel
