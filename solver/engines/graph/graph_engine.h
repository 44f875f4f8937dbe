// The engine of the toggle puzzle on any graph (the public calls are
// graph.h's, which check every argument and call these). A press of vertex
// v steps the light of v and of each neighbour to the next colour (the
// closed press), or only the neighbours' lights (the open press); there are
// 2 to 9 colours and any goal colour. This module owns the graph rules' whole solver: the system of
// one graph under one rule, whether lights can be solved, one answer, the exact number of answers,
// a walk through every answer, the fewest presses (proven by going through the answers within a
// budget), and a weight that proves there is no answer (the fewest lights to change are
// the one search's, changes_search.h).
//
// The press matrix M (M[u][v] = 1 when a press of v steps u) is symmetric,
// so a set of presses that changes nothing (a quiet set) is also a weight:
// lights can be solved exactly when goal - lights meets every quiet set in a
// multiple of the colours. With k colours M is eliminated over each prime
// power q = p^e of k apart (k = 6 as 2 and 3): at 2 colours by bit-packed
// elimination, rows of 64-bit words (one word a row up to 64 vertices);
// otherwise by a Smith form over Z/q, a byte an entry. The answers of the
// parts join by the Chinese remainder theorem.
//
// Storage: nothing here allocates. Each call that needs room says how many
// bytes it takes (a size query) and takes the caller's storage; every
// argument is checked, and a bad one is refused with its GraphStatus and
// changes nothing of the caller's. Lights and presses are one byte a
// vertex: a colour 0 to k - 1, and a number of presses 0 to k - 1.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <quorvel/graph.h>

namespace quorvel::graph_engine {

using quorvel::Graph;
using quorvel::GraphPress;
using quorvel::GraphRule;
using quorvel::MAX_GRAPH_VERTICES;

enum class GraphStatus {
    ok,
    no_answer,      // the lights cannot be solved
    solvable,       // why_no_answer: there is an answer, so no weight
    bad_size,       // vertices outside 1 to MAX_GRAPH_VERTICES, or storage would not fit
    bad_colours,    // colours outside 2 to 9, or a goal not among them
    bad_press,      // a press kind that is not one of GraphPress
    bad_edge,       // an end outside the vertices, or an edge from a vertex to itself
    bad_light,      // a light or press past the last colour, or a count of them not the vertices
    bad_storage,    // less storage than the size query said, or a null pointer
    no_quiet_sets,  // the call needs keep_graph_quiet_sets first
    too_large,      // past what the call can go through (the fewest changes' search)
};

// One prime power part q = p^e of the colours, as the system keeps it:
// at q = 2 a bit-packed elimination, else a Smith form U M V = D over Z/q.
struct GraphPart {
    int prime;
    int power;     // e
    int modulus;   // q = p^e
    int exponent;  // this part's answers: p^exponent
    int quiet;     // its quiet sets, each of order a power of p
    // At q = 2: the rows after elimination (words 64-bit words each, the
    // multipliers in the pivot columns), by step the pivot's row and column,
    // and the free columns.
    int words;
    int rank;
    uint64_t* rows;
    uint64_t* block;  // the elimination's scratch (gf2.h)
    int32_t* pivot_row;
    int32_t* pivot_column;
    int32_t* free_column;
    // Otherwise: the form P M Q = L D N of smith.h in n^2 bytes, its
    // swaps, and D's exponents by step (e for a zero), as bytes and as
    // integers.
    uint8_t* u;
    int32_t* row_swap;
    int32_t* column_swap;
    uint8_t* valuation;
    int32_t* d_exponent;
};

// The system of one graph under one rule, over the caller's storage.
struct GraphSystem {
    int vertices;
    GraphRule rule;
    int parts;  // 1, or 2 for 6 colours (2 and 3)
    GraphPart part[2];
    // The quiet sets of every part, lifted to Z/k, one after another,
    // vertices bytes each, when kept (keep_graph_quiet_sets): set i has
    // order quiet_order[i] in Z/k and comes from the part of modulus
    // quiet_modulus[i].
    int quiet_total;
    const uint8_t* quiet_sets;
    const int* quiet_order;
    const int* quiet_modulus;
};

// The bytes of the system of a graph of this many vertices under the rule:
// at 2 colours n * (ceil(n / 64) * 8 + 24) + 16,384 * ceil(n / 64) (past
// 64 vertices) and a little more (50 MB at 20,000 vertices); otherwise
// about 3 n^2 bytes a part. 0 when an argument is bad or the bytes would
// not fit in a size_t.
size_t graph_system_bytes(int vertices, const GraphRule* rule);

// Builds the system of graph under rule in storage (graph_system_bytes of
// it, aligned to 8). Costs the elimination: about n^3 / 192 word
// operations at 2 colours, a word of columns at a time and 8 pivots at a
// time by tables (3.5 s at 20,000 vertices, doc/FIGURES.md), or n^3 byte
// operations otherwise, after a pass over the edges.
GraphStatus build_graph_system(const Graph* graph, const GraphRule* rule, void* storage,
                               size_t storage_bytes, GraphSystem* system);

// The number of answers a solvable board has, the same for every one:
// prime[0]^exponent[0] * prime[1]^exponent[1] (the second 1^0 unless the
// colours are 6), exactly.
struct GraphCount {
    int prime[2];
    int exponent[2];
};
GraphCount graph_answer_count(const GraphSystem* system);

// The count as a number, or UINT64_MAX when it is 2^64 or more.
uint64_t graph_answers_u64(const GraphSystem* system);

// The bytes keep_graph_quiet_sets stores the quiet sets in: vertices bytes
// and two ints for each; 0 when that would not fit a size_t.
size_t graph_quiet_bytes(const GraphSystem* system);

// Writes the quiet sets into storage and keeps them in the system: the
// walk, the fewest presses, the weight and the fewest changes need them.
// Costs a back substitution (n^2 / 64 words at 2 colours, n^2 bytes
// otherwise) a set.
GraphStatus keep_graph_quiet_sets(GraphSystem* system, void* storage, size_t storage_bytes);

// Whether lights (count bytes, one a vertex) can be solved: ok or
// no_answer. Costs a forward and back substitution.
GraphStatus graph_solvable(const GraphSystem* system, const uint8_t* lights, size_t count);

// Writes one answer into presses (count bytes, not lights' storage): ok,
// or no_answer with presses all 0. Same cost.
GraphStatus graph_one_answer(const GraphSystem* system, const uint8_t* lights, size_t count,
                             uint8_t* presses);

// The walk through every answer: answer m = the first answer plus
// sum_i digit_i(m) * quiet set i, the digits of m in the mixed radix of the
// quiet sets' orders. Caller-owned, with presses of vertices bytes.
struct GraphWalk {
    const GraphSystem* system;
    uint64_t number;  // m of the answer in hand
    int digits[64];   // m's digits; the walk stops past 64 quiet sets' worth
    uint8_t* presses;
};

// Starts the walk at answer 0 into presses (vertices bytes, not lights'):
// ok, no_answer, or no_quiet_sets. One answer's cost.
GraphStatus graph_first_answer(const GraphSystem* system, const uint8_t* lights, size_t count,
                               uint8_t* presses, GraphWalk* walk);

// Moves to the next answer; false, leaving the last, when there is none (or
// past 2^64 answers). Adds on average a little more than one quiet set:
// a pass over the vertices.
bool graph_next_answer(GraphWalk* walk);

// The presses of an answer: a vertex pressed j times counts j.
long long graph_press_count(const uint8_t* presses, size_t count);

struct GraphFewest {
    long long presses;  // of the answer written; -1 when there is none
    bool proven;        // every answer was gone through
};

// Writes into presses the answer with the fewest presses of the first
// budget answers of the walk (the first of them with the fewest), and says
// whether that was every answer; scratch is vertices bytes of the walk's.
// Costs budget (or the number of answers, if fewer) walk steps.
GraphStatus graph_fewest(const GraphSystem* system, const uint8_t* lights, size_t count,
                         uint64_t budget, uint8_t* scratch, uint8_t* presses, GraphFewest* fewest);

// Why lights cannot be solved: writes into weight (vertices bytes, not
// lights') a quiet set whose products with goal - lights, vertex by
// vertex, sum to other than 0 mod k, and returns ok; solvable (weight all
// 0) when they can be solved. Costs a pass over the quiet sets.
GraphStatus graph_why_no_answer(const GraphSystem* system, const uint8_t* lights, size_t count,
                                uint8_t* weight);

// The packed fast path for at most 64 vertices: the rank over GF(2) of the
// n rows (row v's bit u for entry u of row v), which it eliminates in
// place; -1 for a null pointer or n outside 0 to 64. n^2 / 2 word
// operations, with no branch on the entries in the inner loop.
int packed_rank(uint64_t* rows, int n);

}  // namespace quorvel::graph_engine
