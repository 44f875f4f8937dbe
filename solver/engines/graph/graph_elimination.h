// The two eliminations behind graph.h, each on one prime power part of the
// colours: bit-packed over GF(2) (gf2.h's), and the Smith form over Z/p^e. Internal
// to the library; graph.cpp checks every argument before it calls them.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "solver/engines/graph/graph_engine.h"

namespace quorvel::graph_engine {

// The CRT's unit for the part of modulus q in Z/k: 1 mod q, 0 mod k / q.
inline int part_unit(int k, int q) {
    int rest = k / q;
    for (int x = 0; x < k; x += rest) {
        if (x % q == 1 % q) {
            return x;
        }
    }
    return 1;
}

// GF(2), by gf2.h's elimination: part->rows holds the n rows of M
// (part->words words each, bit v of row u for M[u][v]); brings them to
// the echelon form in place (the rows swapped as pivot_row says, L's
// multipliers below the pivots), and fills pivot_column, free_column (the
// free columns in order) and rank. About n^3 / 1500 word operations.
void eliminate_bits(GraphPart* part, int n);

// Solves M x = b over GF(2), b and x as n bytes of 0 or 1 (b is
// overwritten; scratch holds part->words words); false when there is no
// answer. The free columns' presses are 0. About n^2 / 64 word operations.
bool solve_bits(const GraphPart* part, int n, uint8_t* b, uint8_t* x, uint64_t* scratch);

// The quiet set of free column i, packed into x (part->words words): that
// column pressed, no other free one.
void quiet_bits(const GraphPart* part, int n, int i, uint64_t* x);

// Z/q: part->u holds M (n^2 bytes, row by row, values below q); brings it
// to smith.h's form P M Q = L D N in place, and fills the swaps, D's
// exponents (valuation and d_exponent), rank, exponent and quiet. About
// n^3 / 3 byte operations.
void eliminate_ring(GraphPart* part, int n);

// Solves M x = b over Z/q (bytes below q); false when there is no answer.
// scratch holds n bytes. About 2 n^2 byte operations.
bool solve_ring(const GraphPart* part, int n, const uint8_t* b, uint8_t* x, uint8_t* scratch);

// Quiet set i of the part (of the steps whose D entry is not a unit, in
// order) and its order.
int quiet_ring(const GraphPart* part, int n, int i, uint8_t* x);

}  // namespace quorvel::graph_engine
