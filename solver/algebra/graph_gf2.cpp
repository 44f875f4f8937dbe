// The bit-packed elimination over GF(2) of graph.h's 2-colour parts.
#include <bit>

#include "solver/engines/graph/graph_elimination.h"

namespace quorvel::graph_engine {

namespace {

bool bit(const uint64_t* row, int column) {
    return ((row[column / 64] >> (column % 64)) & 1U) != 0;
}

// All ones for 1, nothing for 0: a bit spread over a word, without a branch.
uint64_t spread(uint64_t bit) { return ~(bit - 1); }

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

namespace {

uint64_t* row_of(const GraphPart* part, int32_t row) {
    return part->rows + static_cast<size_t>(row) * static_cast<size_t>(part->words);
}

// Adds into row the block's pivots from step `first` to `last` - 1 that its
// block word `multipliers` has the bit of.
void add_pivots(const GraphPart* part, uint64_t* row, uint64_t multipliers, int first, int last) {
    for (int s = first; s < last; ++s) {
        int c = part->pivot_column[s];
        if (((multipliers >> (c % 64)) & 1U) != 0) {
            add_right_of(row, row_of(part, part->pivot_row[s]), c, part->words);
        }
    }
}

constexpr int GROUP = 8;  // pivots a table combines

// Brings each row left, from step t on, up to date with the block's pivots
// from step first to t - 1. Its word of the block is its copy, which the
// pivots were found on; the words right of the block take the pivots by
// tables, the Method of Four Russians: for each group of 8 pivots, the
// 256 sums of their rows, so that a row takes a group in one pass, indexed
// by its multipliers' bits.
void stream_block(GraphPart* part, int n, int w, int first, int t) {
    const int words = part->words;
    const int tail = words - w - 1;
    const auto stride = static_cast<size_t>(tail);
    for (int g = first; g < t && tail > 0; g += GROUP) {
        const int size = t - g < GROUP ? t - g : GROUP;
        uint64_t* table = part->tables + static_cast<size_t>((g - first) / GROUP) * 256 * stride;
        for (size_t x = 0; x < stride; ++x) {
            table[x] = 0;
        }
        for (unsigned mask = 1; mask < (1U << size); ++mask) {
            const uint64_t* low = row_of(part, part->pivot_row[g + std::countr_zero(mask)]) + w + 1;
            const uint64_t* rest = table + (mask & (mask - 1)) * stride;
            uint64_t* sum = table + mask * stride;
            for (size_t x = 0; x < stride; ++x) {
                sum[x] = rest[x] ^ low[x];
            }
        }
    }
    for (int i = t; i < n; ++i) {
        uint64_t* row = row_of(part, part->pivot_row[i]);
        const uint64_t multipliers = part->block[i];
        row[w] = multipliers;
        for (int g = first; g < t && tail > 0; g += GROUP) {
            const int size = t - g < GROUP ? t - g : GROUP;
            unsigned index = 0;
            for (int j = 0; j < size; ++j) {
                index |=
                    static_cast<unsigned>((multipliers >> (part->pivot_column[g + j] % 64)) & 1U)
                    << j;
            }
            if (index == 0) {
                continue;
            }
            const uint64_t* sum =
                part->tables + (static_cast<size_t>((g - first) / GROUP) * 256 + index) * stride;
            uint64_t* right = row + w + 1;
            for (size_t x = 0; x < stride; ++x) {
                right[x] ^= sum[x];
            }
        }
    }
}

}  // namespace

// The elimination goes a word of columns at a time: the pivots of those 64
// columns are found on a copy of that one word of every row left, which
// shows each row's multipliers as they come, and then each row left is
// brought up to date in one pass with all of the block's pivots, 8 at a
// time by tables. The same multipliers as a column at a time, but each row
// is read once a block rather than once a pivot, which is what a large
// matrix is bound by, and takes 8 pivots in one pass over its words.
void eliminate_bits(GraphPart* part, int n) {
    const int words = part->words;
    int32_t* order = part->pivot_row;  // from step t on: the rows not yet a pivot's
    uint64_t* block = part->block;     // block[i]: row order[i]'s word of the block's columns
    for (int r = 0; r < n; ++r) {
        order[r] = r;
    }
    int t = 0;
    int free = 0;
    for (int w = 0; w < words; ++w) {
        const int first = t;
        for (int i = t; i < n; ++i) {
            block[i] = row_of(part, order[i])[w];
        }
        for (int c = 64 * w; c < n && c < 64 * w + 64; ++c) {
            const uint64_t bit = uint64_t{1} << (c % 64);
            int found = t;
            while (found < n && (block[found] & bit) == 0) {
                ++found;
            }
            if (found == n) {
                part->free_column[free++] = c;
                continue;
            }
            int32_t row = order[found];
            order[found] = order[t];
            order[t] = row;
            uint64_t word = block[found];
            block[found] = block[t];
            block[t] = word;
            add_pivots(part, row_of(part, row), word, first, t);
            const uint64_t above = word & (~uint64_t{0} << (c % 64) << 1U);
            for (int i = t + 1; i < n; ++i) {
                block[i] ^= above & spread((block[i] & bit) >> (c % 64));
            }
            part->pivot_column[t] = c;
            ++t;
        }
        stream_block(part, n, w, first, t);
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
            rows[j] ^= pivot & spread(static_cast<uint64_t>((rows[j] & low) != 0));
        }
    }
    return rank;
}

}  // namespace quorvel::graph_engine
