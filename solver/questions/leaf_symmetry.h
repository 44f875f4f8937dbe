// Inside the library only (not installed): the board's symmetries as maps
// of the exact search's leaves (min_weight.h). A symmetry that keeps the
// answer set (every answer's image is an answer, with as many presses)
// acts on the combinations m as an affine map m -> M m + v. In a basis of
// the combinations whose first L vectors span a subspace every M keeps, the
// combinations that share their high bits (a leaf) go to one leaf, so of
// each orbit of leaves one is enough: the smallest. The symmetries of a
// square board form a 2-group, and such a group keeps a subspace of every
// dimension, found one vector at a time.
//
// GF(2) throughout; vectors of up to 63 bits in a word. Nothing allocates.
#pragma once

#include <stdint.h>

namespace quorvel {

inline constexpr int MAX_SYMMETRIES = 7;

struct LeafMaps {
    int count;  // symmetries kept: 0 when none was, and the basis is the unit one
    int low_bits;
    // m = the xor of basis[j] over the bits j of m', the combination in the
    // new basis.
    uint64_t basis[64];
    // Symmetry g sends the leaf of high bits h to shift[g] ^ the xor of
    // column[g][t] over the bits t of h.
    uint64_t shift[MAX_SYMMETRIES];
    uint64_t column[MAX_SYMMETRIES][64];
};

// The leaf maps of k quiet sets (k at most 63) with low_bits inner bits,
// from each position's signature (bit i: quiet set i holds it), the answer,
// and the symmetries: count arrays of `positions` entries, a symmetry
// sending the pattern y to the pattern whose position p holds y at
// symmetry[p]. A symmetry is kept only when it is checked to keep every
// quiet set within the quiet sets and the answer within the answer set,
// at every position; the others (and all of them, when the quiet sets are
// not independent) are left out. Costs about positions * k * symmetries
// word operations.
LeafMaps leaf_maps(const uint64_t* signature, const uint64_t* answer, int positions, int k,
                   int low_bits, const int32_t* const* symmetries, int count);

// Rewrites each signature for the new basis: bit j = parity(signature &
// basis[j]). One pass over the signatures, k parities each.
void to_leaf_basis(const LeafMaps* maps, int k, uint64_t* signature, int positions);

// Whether the leaf is the smallest its symmetries reach: the leaves left
// out are each sent by a chain of the kept symmetries to one that is not.
bool smallest_leaf(const LeafMaps* maps, uint64_t high);

}  // namespace quorvel
