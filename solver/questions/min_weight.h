// Inside the library only (not installed): the fewest presses over an
// answer set given as one answer and its quiet sets, bit patterns over the
// cells (GF(2): an answer is answer ^ the quiet sets of a combination). It
// owns the exact search and, where the caller's budget does not reach a
// proof, the local search and the lower bound that stand in for it.
//
// The exact search: every cell has a signature, bit i set when quiet set i
// presses it, and combination m presses a cell when the answer's bit xor
// the parity of (signature & m) is 1. So presses(m) = (cells - F(m)) / 2,
// where F is the Walsh-Hadamard transform of the signatures' counts (+1 a
// cell the answer leaves unpressed, -1 one it presses). The transform runs
// over the low bits of m a leaf at a time: the lowest 4 or 5 bits go across
// the lanes of a vector of counters (each cell added to its vector with the
// signs of its lane bits, so those bits cost no pass), the next ones by
// passes over whole vectors (three at a time, 8 vectors in registers, the
// first ones block by block in the first-level cache), and the high bits
// are the leaves, handed to threads, each leaf its cells added again under
// the signs its high bits give. Given the board's symmetries, it runs one
// leaf of each orbit of them (leaf_symmetry.h).
//
// Storage: the caller's, min_weight_work_bytes of it; nothing here
// allocates but the threads' own start.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace quorvel {

// The quiet sets the exact search takes at most: m is one word.
inline constexpr int MIN_WEIGHT_MAX_EXACT = 64;

// One answer and quiet_count quiet sets, each `words` 64-bit words long,
// one after another in `quiet`. A bit is a cell; bits set in none of them
// count for nothing, so a board's patterns with their padding bits at 0
// can be passed as they are.
//
// symmetries, when not null, holds symmetry_count permutations of the
// words * 64 bit positions (leaf_symmetry.h says what they must keep; one
// that does not is checked and left out): the exact search then goes
// through one leaf of each orbit, up to 8 times fewer on a square board.
struct MinWeightProblem {
    const uint64_t* answer;
    const uint64_t* quiet;
    int quiet_count;
    int words;
    const int32_t* const* symmetries;
    int symmetry_count;
};

struct MinWeightLimits {
    int threads;  // 1 to 64 (more count as 64); the caller's thread is one of them
    // The most combinations the exact search may go through: it runs only
    // when 2^quiet_count is at most this (and quiet_count at most
    // MIN_WEIGHT_MAX_EXACT), else the local search stands in.
    uint64_t exact_budget;
    // The local search's steps (one quiet set flipped in or out, a pass
    // over the patterns' words for each quiet set), over all its restarts;
    // 0 for none. It runs only when the exact search does not.
    uint64_t local_steps;
    uint64_t seed;  // of the local search's restarts
};

struct MinWeight {
    int presses;      // of the best combination found; -1 for a bad problem
    int lower_bound;  // no combination has fewer presses; = presses when proven
    bool proven;      // the exact search went through every combination
    // Combinations the exact search went through (0 when it did not run).
    uint64_t examined;
};

// The bytes of work storage min_weight needs for the problem with the
// threads asked, or 0 for a bad problem (no words, a negative count):
// 12 bytes for each bit of the words (the cells' signatures and counts),
// plus for the exact search a leaf of counters a thread, 2^passes vectors
// of 64 bytes, 512 KB at most (up to 13 passes, leaving 2 leaves at least),
// or for the local search an answer, two combinations and a step count for
// each quiet set. 19 x 19 takes 80 KB, 39 x 39 (32 quiet sets) 554 KB.
size_t min_weight_work_bytes(const MinWeightProblem* problem, const MinWeightLimits* limits);

// Finds the combination with the fewest presses and writes it into
// combination (ceil(quiet_count / 64) words, bit i for quiet set i). Of the
// combinations with the fewest, the exact search keeps the one with the
// smallest m (the combination read as a number) when given no symmetry;
// with symmetries, and in the local search, the first it finds. work is the
// caller's, aligned to 8, min_weight_work_bytes of it; the exact search
// makes do with smaller leaves, down to a vector a thread (slower), and
// with less than that it returns presses -1.
//
// Cost: one pass over the patterns' set bits, then for the exact search
// 2^quiet_count counter updates with about (quiet_count - 5) additions each
// in vectors of 16 or 32 counters, spread over the threads (39 x 39, 2^32:
// about 0.3 s on one core, 0.1 s with the symmetries); for the local
// search local_steps * quiet_count * words word operations. The lower
// bound without a proof is the count of cells that no combination can leave
// unpressed one way or the other within their signature: sound, and weak.
MinWeight min_weight(const MinWeightProblem* problem, const MinWeightLimits* limits, void* work,
                     size_t work_bytes, uint64_t* combination);

}  // namespace quorvel
