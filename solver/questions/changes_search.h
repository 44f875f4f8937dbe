// The fewest lights to change that make a board solvable, written once over
// what every route's answer group gives: the weights no press changes (the
// quiet sets of the rule with its shape reflected), each with its order.
//
// Weight j of order d gives each cell a digit below d, and a board its sum
// of digit x light mod d; a board's class is its syndrome, those sums, and
// it has an answer exactly when its syndrome is the goal board's. Changing
// a light by step s adds s times its cell's code (its digits) to the
// syndrome, so the fewest changes are the fewest moves (a cell and a step)
// whose codes add up to the goal's syndrome less the board's. The cells
// fall into classes by their codes, and the weights into blocks that no
// cell's code spans (a graph's components, say), each searched alone.
//
// A block's search meets in the middle: a breadth-first search from
// syndrome 0, given half the budget and kept in the work for the next board
// of the same system, and one from the board's own syndrome, each met
// against the first, until the meeting is proven the fewest (at most the
// first's radius plus the second's layers). A layer is expanded only when
// the steps it takes fit in what is left of the budget, so the search never
// runs past it. Where every class fits the memory the budget allows, the
// search from 0 is an array over the classes numbered in mixed radix (4
// bytes a class), and a block it meets whole is a look-up for every board;
// otherwise both are hash tables of syndromes. Why not one search from the
// board, ended at 0: its layers grow as moves^depth, where two halves cost
// about twice moves^(depth / 2), and the half from 0 serves every board.
//
// The page's build, which has a size to keep to, has a smaller search
// behind the same calls (changes_search_small.cpp): the array alone, grown
// until it meets the board's class, a step of its budget a class expanded.
#pragma once

#include <cstddef>
#include <cstdint>

#include <quorvel/status.h>

namespace quorvel {

// The answer group as the search reads it, filled by each route.
struct ChangeWeights {
    int count;          // the weights, 0 or more
    int colours;        // k
    int goal;           // the goal colour
    std::size_t cells;  // lights on the board
    // Weight j's order, 2 to colours, dividing colours.
    int (*order)(void* context, int j);
    // Writes weight j's digit (0 to order[j] - 1) at every cell into digits
    // (cells bytes); false when the route cannot.
    bool (*weight)(void* context, int j, std::uint8_t* digits);
    void* context;
    // Search by the tables of syndromes even where every class fits an
    // array: the tests hold both ways to the same answers.
    bool tables;
};

// The budget when none is given: search steps (a move tried from one
// syndrome: an addition and a look-up).
inline constexpr std::uint64_t DEFAULT_CHANGES_BUDGET = std::uint64_t{1} << 24;

// The bytes of work search_changes takes for the weights and budget (0:
// DEFAULT_CHANGES_BUDGET): 5 bytes a cell; for each class of cells, up to
// min(cells, classes) and what the memory allows, its code and about 40
// bytes; and the array of every class (4 bytes each) or two tables of
// syndromes (about 56 + 8 x words bytes a syndrome, words of 64 digits of
// order 2 or 16 of another), within min(64 x budget, 8 MB x budget / 2^24)
// bytes. 0 when the weights are not valid or the bytes would not fit.
std::size_t changes_search_bytes(const ChangeWeights* weights, std::uint64_t budget);

// Writes into changed (cells bytes, apart from lights) the board after the
// fewest lights changed, each to another colour, that give lights the goal
// board's class, and their number into *changes. Of several such sets, the
// first the search meets, trying classes in the order of their first cell
// and steps 1 up. fresh says that work does not hold this system's search
// (the caller checks the system's id); the classes and the search from 0
// are kept there otherwise. Statuses: ok; too_many when the budget, or the
// work's tables, cannot reach the proof (changed and *changes untouched);
// too_large when a weight could not be had. Costs, when fresh, a weight
// and a pass over the cells for each weight; then a pass over the board,
// and at most budget steps of the search, each over the words of its
// block's syndrome.
Status search_changes(const ChangeWeights* weights, const std::uint8_t* lights,
                      std::uint64_t budget, bool fresh, std::uint8_t* changed, int* changes,
                      void* work, std::size_t bytes);

}  // namespace quorvel
