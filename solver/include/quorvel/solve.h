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
// form at 0. result may be null. Statuses: ok; no_answer (presses all 0);
// and, changing nothing, null_argument, bad_system, bad_colour,
// overlapping (presses sharing bytes with lights), bad_storage, misaligned (work:
// work_bytes(system, Task::solve)). Costs two chases on the plain rule (columns^2 / 64 words),
// about 2 cells^2 byte operations per prime power of k on another.
Status solve(const System* system, const std::uint8_t* lights, std::uint8_t* presses,
             Presses* result, void* work, std::size_t work_bytes);

// Writes an answer of lights with the fewest presses into presses, within
// budget (0: the default said here for each rule). The plain rule proves
// it by its quiet sets (a Gray-code walk up to 6 of them, whatever budget
// is, or a Walsh-Hadamard transform) when 2^quiet sets is at most budget
// combinations (0: 2^32), and otherwise gives the best answer a local
// search finds and the bound below it that the search proved. Other rules
// up to 20 x 20 take a local search and then a branch and bound over the
// answers (their quiet sets fixed one at a time, each node bounded below
// by its cells' cheapest counts) of budget steps in all (0: 2^26, about
// 0.1 s): proven where it ends within them, and otherwise the best answer
// found with the least bound of the answers left (lower_bound, 0 or more).
// Past 20 x 20 they walk every answer when there are at most budget of
// them (0: 2^27 / cells, as many as about 0.1 s walks), giving the first
// fewest in the walk's order, and otherwise better the best of budget
// answers while adding one of the first 8 quiet sets takes presses off
// (valid, not proven, lower_bound 0). An answer cut short by budget is
// never proven. Statuses as solve's (work:
// work_bytes(system, Task::fewest)); result may not be null.
Status fewest(const System* system, const std::uint8_t* lights, std::uint64_t budget,
              std::uint8_t* presses, Presses* result, void* work, std::size_t work_bytes);

// The work of fewest_on with this many threads (0: as many as the machine
// has, std::thread::hardware_concurrency, at most MAX_THREADS): with 1 it
// is work_bytes(system, Task::fewest), and it grows with the threads by a
// search's space each (up to 512 KB on the plain rule, about 714 KB on
// the others up to 20 x 20, one for each of at most k threads). 0 for a bad
// system or a count outside 0 to MAX_THREADS. Costs no search.
std::size_t fewest_work_bytes(const System* system, int threads);

// fewest with its search spread over threads, the caller's among them (0:
// as many as the machine has; 1 is fewest exactly). The plain rule's
// proof and its local search, the ring's and the other rules' branch and
// bound up to 20 x 20 are split over the threads; the walk past 20 x 20
// on the other rules runs on one whatever threads is. Where the search
// ends the count is the same whatever threads, and an answer cut short is
// never proven; the other rules' answer among the fewest, and a cut-short
// answer, may depend on threads (though not on how the threads run), so
// output that must be the same on every machine passes 1. In the page's
// build there are no threads: any count runs one. Statuses as fewest's,
// and bad_number for threads outside 0 to MAX_THREADS (work:
// fewest_work_bytes(system, threads)). Costs fewest's budget over the
// threads, plus starting them.
Status fewest_on(const System* system, const std::uint8_t* lights, std::uint64_t budget,
                 int threads, std::uint8_t* presses, Presses* result, void* work,
                 std::size_t work_bytes);

}  // namespace quorvel
