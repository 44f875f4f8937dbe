// Solving a board of a system (system.h): whether it has an answer, one
// answer, and the fewest presses.
#pragma once

#include <cstddef>
#include <cstdint>

#include "system.h"

namespace quorvel {

// An answer: its presses (a button pressed j times counts j; at most
// INT_MAX, which a board past 2^31 cells can pass), whether no answer has
// fewer, and a bound below which no answer's presses go (presses itself
// when proven; 0 where nothing better is known).
struct Presses {
    int presses;
    bool proven;
    int lower_bound;
};

// Writes answer 0 of lights into presses: on the plain rule the one that
// presses none of the free rows of the rightmost column (on 5 x 5 the
// console's answer), on another the one with every free step of its Smith
// form at 0. result may be null. Statuses: ok; no_answer (presses and
// result all 0);
// and, changing nothing, null_argument, bad_system, bad_colour,
// overlapping (system.h: presses, result or work sharing bytes with another
// argument or the system), bad_storage, misaligned (work:
// work_bytes(system, Task::solve)). Costs two chases on the plain rule (columns^2 / 64 words),
// about 2 cells^2 byte operations per prime power of k on another.
Status solve(const System* system, const std::uint8_t* lights, std::uint8_t* presses,
             Presses* result, void* work, std::size_t work_bytes);

// Writes an answer of lights with the fewest presses into presses, within
// budget, the work the search may do (0: PLAIN_FEWEST_BUDGET or
// FAMILY_FEWEST_BUDGET, about a second of one core; the page's build keeps
// a tenth of that on the other rules). The plain rule proves it by its
// quiet sets (a Gray-code walk up to 6 of them, whatever budget is, or a
// Walsh-Hadamard transform, one leaf of each orbit of the board's
// symmetries that the lights keep too) when the combinations that goes
// through (2^quiet sets, about 8 times fewer on a square board that its
// symmetries keep, 4 on a rectangle) are at most budget, so a budget of
// 2^quiet sets always proves; otherwise it gives the best answer a local
// search finds and the bound below it that the search proved. Other rules
// up to 20 x 20 take a local search and then a branch and bound over the
// answers (their quiet sets fixed one at a time, each node bounded below
// by its cells' cheapest counts) of budget steps in all: proven where it
// ends within them, and otherwise the best answer found with the least
// bound of the answers left (lower_bound, 0 or more). Past 20 x 20 they
// walk every answer when there are at most budget of them (0: 2^27 /
// cells), giving the first fewest in the walk's order, and otherwise
// better the best of budget answers while adding a multiple of one quiet
// set takes presses off (of every one where quiet sets x cells is at most
// 2^24, else of the first 8), bounded below by each cell's cheapest count
// (0 where nothing better is known; proven where the answer meets it). An
// answer cut short by budget is never proven, and a larger budget never
// gives more presses nor a lower bound below a smaller one's. Statuses as
// solve's, bad_storage among them for work below what the budget needs
// (work: fewest_work_bytes(system, 1, budget), which is work_bytes(system,
// Task::fewest) for budget 0): a budget is never met by another search in
// less work. result may not be null. Costs solve's, then about budget of
// the search's work at most (a combination of the transform, a step of the
// branch and bound, an answer walked), and on the plain rule, where the
// exact search runs on a board of its size, a check of each symmetry over
// the quiet sets at every cell (quiet sets x cells x 7 parities at most).
Status fewest(const System* system, const std::uint8_t* lights, std::uint64_t budget,
              std::uint8_t* presses, Presses* result, void* work, std::size_t work_bytes);

// What a search for the fewest says while it runs (fewest_watched): the
// fewest presses of an answer found so far (-1 before any), a bound below
// which no answer's presses go, proven so far (0 where none is known yet),
// and the share of the search gone through, 0 to 1 (of the budget, where
// the budget is what ends it).
struct FewestProgress {
    int presses;
    int lower_bound;
    double done;
};

// A caller's watch over a search: go_on(progress, context), called now and
// then on the caller's own thread (a few hundred times over a search at
// most, and not at all over one that ends first), returns whether the
// search goes on; it must not throw (it runs while the search's threads
// do). context is the caller's, passed back as it is.
struct FewestWatch {
    bool (*go_on)(const FewestProgress* progress, void* context);
    void* context;
};

// The budgets fewest takes for 0, each about a second of one core's
// search (doc/FIGURES.md): on the plain rule the exact search's
// combinations, on the others the branch and bound's steps.
inline constexpr std::uint64_t PLAIN_FEWEST_BUDGET = std::uint64_t{1} << 33;
inline constexpr std::uint64_t FAMILY_FEWEST_BUDGET = std::uint64_t{1} << 30;

// The work of fewest_on with this many threads (0: as many as the machine
// has, std::thread::hardware_concurrency, at most MAX_THREADS) within the
// default budget: with 1 it is work_bytes(system, Task::fewest), and it
// grows with the threads by a search's space each (up to 512 KB on the
// plain rule, about 714 KB on the others up to 20 x 20, one for each of at
// most k threads). 0 for a bad system or a count outside 0 to MAX_THREADS.
// Costs no search.
std::size_t fewest_work_bytes(const System* system, int threads);

// The work of fewest_on with threads within budget (0: the default, the
// same as the call above). The work follows the budget: a budget that
// reaches a proof (2^quiet sets combinations on the plain rule) gets the
// proof's storage, so that fewest_on with this much work proves where the
// budget says it does. 0 as above.
std::size_t fewest_work_bytes(const System* system, int threads, std::uint64_t budget);

// fewest with its search spread over threads, the caller's among them (0:
// as many as the machine has; 1 is fewest exactly). The plain rule's
// proof and its local search, the ring's and the other rules' branch and
// bound up to 20 x 20 are split over the threads; the walk past 20 x 20
// on the other rules runs on one whatever threads is. Where the search
// ends the count is the same whatever threads, and an answer cut short is
// never proven; the other rules' answer among the fewest, and a cut-short
// answer, may depend on threads (though not on how the threads run), so
// output that must be the same on every machine passes 1. In the page's
// build there are no threads: any count runs one. A thread that the
// system cannot start is not waited for: the caller's thread runs its
// share, and the answer is the same. Statuses as fewest's,
// and bad_number for threads outside 0 to MAX_THREADS (work:
// fewest_work_bytes(system, threads, budget)). Costs fewest's budget over the
// threads, plus starting them.
Status fewest_on(const System* system, const std::uint8_t* lights, std::uint64_t budget,
                 int threads, std::uint8_t* presses, Presses* result, void* work,
                 std::size_t work_bytes);

// fewest_on under the caller's watch (watch may be null: fewest_on
// exactly). Where go_on returns false the search stops there and gives the
// best answer found so far, never proven (unless its presses meet the
// bound), with the bound proven so far: on the plain rule the exact
// search's answer so far (answer 0 where it had gone through no leaf) and
// its cells' bound, on the other rules the branch and bound's least bound
// of the nodes it left. A watch that always returns true changes nothing
// of the answer. The page's build calls no watch. Statuses and work as
// fewest_on's, and null_argument for a watch whose go_on is null. Costs
// fewest_on's, plus the calls.
Status fewest_watched(const System* system, const std::uint8_t* lights, std::uint64_t budget,
                      int threads, const FewestWatch* watch, std::uint8_t* presses, Presses* result,
                      void* work, std::size_t work_bytes);

}  // namespace quorvel
