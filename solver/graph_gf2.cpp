// The bit-packed elimination over GF(2) of graph.h's 2-colour parts.
#include <bit>

#include "solver/graph_elimination.h"

namespace quorvel {

namespace {

bool bit(const uint64_t* row, int column) {
    return ((row[column / 64] >> (column % 64)) & 1U) != 0;
}

int parity(const uint64_t* a, const uint64_t* b, int words) {
    uint64_t sum = 0;
    for (int w = 0; w < words; ++w) {
        sum ^= a[w] & b[w];
    }
    return std::popcount(sum) & 1;
}

// Adds the pivot row's entries right of column c into row: the pivot's own
// bit stays in row as its multiplier, and the multipliers left of c, which
// are not entries, are not added.
void add_right_of(uint64_t* row, const uint64_t* pivot, int c, int words) {
    int first = c / 64;
    uint64_t above = ~uint64_t{0} << (c % 64) << 1U;
    row[first] ^= pivot[first] & above;
    for (int w = first + 1; w < words; ++w) {
        row[w] ^= pivot[w];
    }
}

}  // namespace

void eliminate_bits(GraphPart* part, int n) {
    const int words = part->words;
    // order[t..n-1]: the rows not yet a pivot's. Kept in pivot_row.
    int32_t* order = part->pivot_row;
    for (int r = 0; r < n; ++r) {
        order[r] = r;
    }
    int t = 0;
    int free = 0;
    for (int c = 0; c < n; ++c) {
        int found = -1;
        for (int i = t; i < n && found < 0; ++i) {
            if (bit(part->rows + static_cast<size_t>(order[i]) * static_cast<size_t>(words), c)) {
                found = i;
            }
        }
        if (found < 0) {
            part->free_column[free++] = c;
            continue;
        }
        int32_t swap = order[t];
        order[t] = order[found];
        order[found] = swap;
        const uint64_t* pivot = part->rows + static_cast<size_t>(order[t]) * static_cast<size_t>(words);
        for (int i = t + 1; i < n; ++i) {
            uint64_t* row = part->rows + static_cast<size_t>(order[i]) * static_cast<size_t>(words);
            if (bit(row, c)) {
                add_right_of(row, pivot, c, words);
            }
        }
        part->pivot_column[t] = c;
        ++t;
    }
    part->rank = t;
}

bool solve_bits(const GraphPart* part, int n, const uint64_t* b, uint64_t* x, uint64_t* z) {
    const int words = part->words;
    for (int w = 0; w < words; ++w) {
        z[w] = 0;
        x[w] = 0;
    }
    // Forward: z[c_t] is b after the row operations, at step t's row; a row
    // left with no pivot must come out 0.
    for (int t = 0; t < n; ++t) {
        int r = part->pivot_row[t];
        const uint64_t* row = part->rows + static_cast<size_t>(r) * static_cast<size_t>(words);
        int value = (bit(b, r) ? 1 : 0) ^ parity(row, z, words);
        if (t >= part->rank) {
            if (value != 0) {
                return false;
            }
            continue;
        }
        int c = part->pivot_column[t];
        z[c / 64] |= static_cast<uint64_t>(value) << (c % 64);
    }
    // Back: each pivot's press from the presses right of it.
    for (int t = part->rank - 1; t >= 0; --t) {
        int c = part->pivot_column[t];
        const uint64_t* row =
            part->rows + static_cast<size_t>(part->pivot_row[t]) * static_cast<size_t>(words);
        int first = c / 64;
        uint64_t above = ~uint64_t{0} << (c % 64) << 1U;
        uint64_t sum = row[first] & above & x[first];
        for (int w = first + 1; w < words; ++w) {
            sum ^= row[w] & x[w];
        }
        int value = (bit(z, c) ? 1 : 0) ^ (std::popcount(sum) & 1);
        x[first] |= static_cast<uint64_t>(value) << (c % 64);
    }
    return true;
}

void quiet_bits(const GraphPart* part, int n, int i, uint64_t* x) {
    (void)n;
    const int words = part->words;
    for (int w = 0; w < words; ++w) {
        x[w] = 0;
    }
    int f = part->free_column[i];
    x[f / 64] |= uint64_t{1} << (f % 64);
    for (int t = part->rank - 1; t >= 0; --t) {
        int c = part->pivot_column[t];
        if (c > f) {
            continue;  // x there stays 0: nothing right of it is pressed
        }
        const uint64_t* row =
            part->rows + static_cast<size_t>(part->pivot_row[t]) * static_cast<size_t>(words);
        int first = c / 64;
        uint64_t above = ~uint64_t{0} << (c % 64) << 1U;
        uint64_t sum = row[first] & above & x[first];
        for (int w = first + 1; w < words; ++w) {
            sum ^= row[w] & x[w];
        }
        x[first] |= static_cast<uint64_t>(std::popcount(sum) & 1) << (c % 64);
    }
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
            rows[j] ^= pivot & (uint64_t{0} - static_cast<uint64_t>((rows[j] & low) != 0));
        }
    }
    return rank;
}

}  // namespace quorvel
