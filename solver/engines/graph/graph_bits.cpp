// The graph rules' two-colour parts on gf2.h's elimination, and the packed
// rank of the census's small graphs.
#include "solver/algebra/gf2.h"
#include "solver/engines/graph/graph_elimination.h"

namespace quorvel::graph_engine {

namespace {

// All ones for 1, nothing for 0: a bit spread over a word, without a branch.
uint64_t spread(uint64_t bit) { return ~(bit - 1); }

}  // namespace

void eliminate_bits(GraphPart* part, int n) {
    const auto words = static_cast<size_t>(part->words);
    // free_column's bytes serve as the elimination's flags, then hold the
    // list of free columns, found from the rising pivot columns.
    auto* flags = reinterpret_cast<uint8_t*>(part->free_column);
    part->rank = gf2::echelon(n, words, part->rows, part->pivot_row, part->pivot_column, flags,
                              part->block, gf2::echelon_scratch(n, words));
    int t = 0;
    int free = 0;
    for (int c = 0; c < n; ++c) {
        if (t < part->rank && part->pivot_column[t] == c) {
            ++t;
        } else {
            part->free_column[free++] = c;
        }
    }
}

bool solve_bits(const GraphPart* part, int n, uint8_t* b, uint8_t* x, uint64_t* scratch) {
    return gf2::solve(n, static_cast<size_t>(part->words), part->rank, part->rows, part->pivot_row,
                      part->pivot_column, b, scratch, x);
}

void quiet_bits(const GraphPart* part, int n, int i, uint64_t* x) {
    gf2::kernel(n, static_cast<size_t>(part->words), part->rank, part->rows, part->pivot_column,
                part->free_column[i], x, nullptr);
}

int packed_rank(uint64_t* rows, int n) {
    if (rows == nullptr || n < 0 || n > 64) {
        return -1;
    }
    // Each row in turn, once the rows above have been taken out of it, is
    // a pivot on its lowest bit unless it is empty; the rows below lose it
    // where they have that bit, without a branch.
    int rank = 0;
    for (int i = 0; i < n; ++i) {
        uint64_t pivot = rows[i];
        if (pivot == 0) {
            continue;
        }
        ++rank;
        uint64_t low = pivot & (~pivot + 1);
        for (int j = i + 1; j < n; ++j) {
            rows[j] ^= pivot & spread(static_cast<uint64_t>((rows[j] & low) != 0));
        }
    }
    return rank;
}

}  // namespace quorvel::graph_engine
