// The family's search for the fewest presses (family.h's rules, boards up to
// SMALL_SIDE x SMALL_SIDE): an exact branch and bound over the answer
// group, seeded by a local search, that proves the fewest presses far past
// what walking every answer reaches, and says the best lower bound it
// proved where the caller's budget cuts it short.
//
// Every answer is answer 0 plus t_j times generator j (0 <= t_j < order
// j). The generators of each prime order are first brought to reduced
// echelon form (the same answers, sparser); the search then fixes the t_j
// one generator at a time, next the one that leaves the most cells touched
// by no open generator. Cells that no open generator tells apart move
// together: the search keeps, for each such class of cells, its presses at
// each shift mod k, so a step costs the classes, not the cells, and the
// classes shrink to at most k^(open generators) near the leaves. The bound
// of a node takes the classes whose signatures are unit multiples of one
// another (a line) at their cheapest common shift, each line apart: a true
// lower bound, as the lines are bounded apart. The page's build
// (QUORVEL_SMALL_CODE) leaves out the reduction, the ordering, the lines
// and the local search's tabu search: less code, fewer proofs.
//
// All storage is the caller's; nothing allocates; one search per thread.
#pragma once

#include <cstdint>

#include "solver/engines/family/family.h"

namespace quorvel {

// The most generators the exact search takes; past them (never for the
// named shapes up to 20 x 20) the local search alone answers.
inline constexpr int SEARCH_GENERATORS = 64;

// The search's space, about 720 KB: the classes of every depth and the
// press counts of the path in hand.
struct FamilySearch {
    int classes[SEARCH_GENERATORS + 1];
    // For class c at depth d (generators 0 to g - 1 - d left): its class
    // at depth d + 1, what generator g - 1 - d adds to each of its cells,
    // and the step of the subgroup of Z/k that the generators left add.
    std::uint16_t parent[SEARCH_GENERATORS][SMALL_CELLS];
    std::uint8_t adds[SEARCH_GENERATORS][SMALL_CELLS];
    std::uint8_t step[SEARCH_GENERATORS + 1][SMALL_CELLS];
    // cost[d][c][v]: the presses of class c's cells on the path with v
    // more added to each, mod k.
    std::uint16_t cost[SEARCH_GENERATORS + 1][SMALL_CELLS][MAX_COLOURS];
    // The classes of a depth whose signatures (what the open generators add
    // to their cells) are multiples of one line's, led by a unit: line[d][c]
    // is class c's and times[d][c] the multiple, so c shifts by times times
    // the line's shift. The bound takes each line at its cheapest shift, a
    // multiple of line_step[d][l] (k for the line of the fixed cells, whose
    // times are 0); a class led by a non-unit has a line of its own.
    int lines[SEARCH_GENERATORS + 1];
    std::uint16_t line[SEARCH_GENERATORS + 1][SMALL_CELLS];
    std::uint8_t times[SEARCH_GENERATORS + 1][SMALL_CELLS];
    std::uint8_t line_step[SEARCH_GENERATORS + 1][SMALL_CELLS];
    std::uint16_t line_cost[SMALL_CELLS][MAX_COLOURS];  // the bound's sums
    std::uint16_t cell_class[SMALL_CELLS];
    // The generators as the search takes them: those of each prime order
    // brought to reduced echelon form (the same answers, sparser), and
    // order[d], the one fixed at depth d.
    std::uint8_t generator[SEARCH_GENERATORS][SMALL_CELLS];
    std::uint8_t generator_order[SEARCH_GENERATORS];
    std::uint8_t order[SEARCH_GENERATORS];
    std::uint64_t touching[SMALL_CELLS];  // the generators that touch each cell
    std::uint8_t digit[SEARCH_GENERATORS];
    std::uint8_t best_digit[SEARCH_GENERATORS];
    FamilyWalk walk;    // answer 0's
    ColourBoard start;  // answer 0
    ColourBoard trial;  // the local search's answer in hand
};

// The search's work by default, in steps (a step moves or weighs one class
// of cells at one shift): about 0.1 s on one core.
inline constexpr std::uint64_t FAMILY_SEARCH_STEPS = std::uint64_t{1} << 26;

// The local search's restarts from drawn answers, after one from answer 0.
inline constexpr int FAMILY_RESTARTS = 8;
// The generators whose multiples, drawn at random, restart the tabu search
// from the best answer when it stalls, and the restarts in a row that take
// no press off after which the local search stops.
inline constexpr int FAMILY_KICKS = 3;
inline constexpr int FAMILY_STALLS = 64;

struct FamilyFewest {
    int presses;      // -1 when the board has no answer or is of another size
    bool proven;      // no answer has fewer presses
    int lower_bound;  // no answer has fewer presses than this (presses where proven)
};

// Fills fewest with an answer of lights with the fewest presses found (a
// button pressed j times counts j) and returns their number. First the
// local search, within a quarter of the budget (0: FAMILY_SEARCH_STEPS):
// descents (a generator's multiple added while it takes presses off) from
// answer 0 and from FAMILY_RESTARTS answers drawn from a fixed seed, then a
// tabu search from the best (each move adds the multiple of one generator
// that costs least, a generator just moved barred for a few moves unless
// it beats the best; restarts from the best with FAMILY_KICKS generators'
// multiples drawn at random when it stalls, until FAMILY_STALLS restarts
// take nothing off). The page's build has the descents alone.
// Then the exact search with what the local search left of the budget
// (the page's build: three quarters), for fewer than the
// local search's count: where it goes through every node that its bound
// does not rule out, the count is proven; where the budget stops it, the
// best answer found is given with proven false unless every node left has a
// bound of at least that count, and lower_bound is the least bound of those
// left. Past SEARCH_GENERATORS generators the local search uses the first
// of them and the bound is each cell's alone. The same board, system and
// budget give the same answer on every machine. fewest may not be lights.
// Costs about budget steps (a step moves or weighs one class at one shift),
// plus a pass over the classes at each depth of the path where the budget
// runs out.
FamilyFewest search_family_fewest(const FamilySystem* system, const ColourBoard* lights,
                                  std::uint64_t budget, FamilySearch* search, ColourBoard* fewest);

// search_family_fewest with the exact search's root split over threads
// (1 to MAX_COLOURS are used; 1 or fewer: the same as search_family_fewest):
// searches[0 .. threads - 1] are the threads' spaces. Each share of the
// root has an equal part of the budget and is searched apart from the
// others, so the answer depends on threads but not on how they run; where
// every share ends, the count is the fewest, whatever threads. Not in the
// page's build. Costs about budget steps over the threads in all.
FamilyFewest search_family_fewest_threads(const FamilySystem* system, const ColourBoard* lights,
                                          std::uint64_t budget, int threads, FamilySearch* searches,
                                          ColourBoard* fewest);

// The local search of search_family_fewest alone, with the same share of
// budget: its answer in fewest and its presses (-1 where lights has no
// answer). Costs about budget / 4 steps. Not in the page's build.
int local_family_fewest(const FamilySystem* system, const ColourBoard* lights, std::uint64_t budget,
                        FamilySearch* search, ColourBoard* fewest);

}  // namespace quorvel
