#include "solver/algebra/gf2.h"

#include "solver/algebra/echelon_step.h"

#include <algorithm>
#include <bit>

namespace quorvel::gf2 {

namespace {

std::uint64_t* row_of(std::uint64_t* base, std::size_t stride, int i) {
    return base + stride * static_cast<std::size_t>(i);
}

const std::uint64_t* row_of(const std::uint64_t* base, std::size_t stride, int i) {
    return base + stride * static_cast<std::size_t>(i);
}

bool bit_of(const std::uint64_t* row, int j) { return (row[j / 64] >> (j % 64) & 1U) != 0; }

void flip_bit(std::uint64_t* row, int j) { row[j / 64] ^= std::uint64_t{1} << (j % 64); }

void xor_row(std::uint64_t* dst, const std::uint64_t* src, std::size_t from, std::size_t to) {
    for (std::size_t w = from; w < to; ++w) {
        dst[w] ^= src[w];
    }
}

// The words of row up to its last nonzero one after from, at least from:
// a pivot row's sums stop there. A system that falls into independent
// blocks, their columns apart (chase.h's two colours of a board), keeps
// each block's sums within its own columns so.
std::size_t nonzero_words(const std::uint64_t* row, std::size_t from, std::size_t to) {
    while (to > from && row[to - 1] == 0) {
        --to;
    }
    return to;
}

// The parity of row & f over the columns after c.
unsigned parity_after(const std::uint64_t* row, const std::uint64_t* f, int c, std::size_t stride) {
    auto first = static_cast<std::size_t>(c / 64);
    std::uint64_t mask = (c % 64 == 63) ? 0 : ~std::uint64_t{0} << (c % 64 + 1);
    int bits = std::popcount(row[first] & f[first] & mask);
    for (std::size_t w = first + 1; w < stride; ++w) {
        bits += std::popcount(row[w] & f[w]);
    }
    return static_cast<unsigned>(bits) & 1U;
}

void back_substitute_bits(std::size_t stride, int rank, const std::uint64_t* m,
                          const std::int32_t* pivot_column, const std::uint8_t* y,
                          std::uint64_t* f_bits) {
    for (int s = rank - 1; s >= 0; --s) {
        int c = pivot_column[s];
        unsigned bit =
            (y == nullptr ? 0U : y[s]) ^ parity_after(row_of(m, stride, s), f_bits, c, stride);
        if (bit != 0) {
            flip_bit(f_bits, c);
        }
    }
}

void bits_to_bytes(int n, const std::uint64_t* f_bits, std::uint8_t* f) {
    for (int c = 0; c < n; ++c) {
        f[c] = bit_of(f_bits, c) ? 1 : 0;
    }
}

// The echelon form a column at a time, each step a pass over the rows.
int echelon_plain(int n, std::size_t stride, std::uint64_t* m, std::int32_t* swap,
                  std::int32_t* pivot_column, std::uint8_t* free_column) {
    int rank = 0;
    for (int c = 0; c < n; ++c) {
        std::uint64_t* top = algebra::take_pivot(n, stride, stride, m, rank, c, bit_of, swap,
                                                 pivot_column, free_column);
        if (top == nullptr) {
            continue;
        }
        auto first = static_cast<std::size_t>(c / 64);
        // The columns after c only: those up to c hold L's multipliers.
        std::uint64_t mask = (c % 64 == 63) ? 0 : ~std::uint64_t{0} << (c % 64 + 1);
        std::size_t end = nonzero_words(top, first + 1, stride);
        for (int below = rank + 1; below < n; ++below) {
            std::uint64_t* row = row_of(m, stride, below);
            if (bit_of(row, c)) {  // the bit stays: the multiplier 1
                row[first] ^= top[first] & mask;
                xor_row(row, top, first + 1, end);
            }
        }
        ++rank;
    }
    return rank;
}

// The pivots among word w's 64 columns: the rows from `from` on hold
// that word in x, one after another, where the steps run; the rows are
// swapped in m as in x. Returns the rank after.
int word_pivots(int n, std::size_t stride, std::uint64_t* m, std::size_t w, int from,
                std::uint64_t* x, std::int32_t* swap, std::int32_t* pivot_column,
                std::uint8_t* free_column) {
    int rows = n - from;
    int rank = from;
    int columns = std::min(64, n - static_cast<int>(64 * w));
    for (int b = 0; b < columns; ++b) {
        int c = static_cast<int>(64 * w) + b;
        std::uint64_t bit = std::uint64_t{1} << b;
        int top = rank - from;
        int i = top;
        while (i < rows && (x[i] & bit) == 0) {
            ++i;
        }
        free_column[c] = i == rows ? 1 : 0;
        if (i == rows) {
            continue;
        }
        swap[rank] = from + i;
        pivot_column[rank] = c;
        if (i != top) {
            std::swap(x[i], x[top]);
            std::uint64_t* pivot = row_of(m, stride, rank);
            std::swap_ranges(pivot, pivot + stride, row_of(m, stride, from + i));
        }
        std::uint64_t add = x[top] & (b == 63 ? 0 : ~std::uint64_t{0} << (b + 1));
        for (int j = top + 1; j < rows; ++j) {
            x[j] ^= (x[j] & bit) != 0 ? add : 0;  // the bit stays: the multiplier 1
        }
        ++rank;
    }
    return rank;
}

// A group of at most 8 of a word's pivots, g0 to g1 - 1, and the table of
// the 256 sums of their rows' words from begin, length words each.
struct Group {
    int g0;
    int g1;
    std::size_t length;
    const std::uint64_t* table;
    bool adjacent;  // the group's columns side by side (no free one among them)
    int shift;
    unsigned mask;
};

// The group's entry for row r: its multipliers of the group's pivots,
// read from x (the rows from `from` on) side by side when the columns are,
// else gathered.
unsigned group_entry(const Group& g, const std::uint64_t* x, int from,
                     const std::int32_t* pivot_column, int r) {
    if (g.adjacent) {
        return static_cast<unsigned>(x[r - from] >> g.shift) & g.mask;
    }
    unsigned e = 0;
    for (int j = g.g0; j < g.g1; ++j) {
        e |= (x[r - from] >> (pivot_column[j] % 64) & 1U) != 0 ? 1U << (j - g.g0) : 0U;
    }
    return e;
}

void take_group(const Group& g, const std::uint64_t* x, int from, const std::int32_t* pivot_column,
                std::uint64_t* row, int r) {
    unsigned e = group_entry(g, x, from, pivot_column, r);
    if (e != 0) {
        xor_row(row, g.table + e * g.length, 0, g.length);
    }
}

// The group g0 to g1 - 1 of word w's pivots: each of its rows takes the
// group's pivots before it, then the table of their sums is built in
// table. length 0 where the group's rows have nothing right of the word.
Group make_group(std::size_t stride, std::uint64_t* m, std::size_t begin, int from, int g0, int g1,
                 const std::int32_t* pivot_column, const std::uint64_t* x, std::uint64_t* table) {
    auto bit_at = [&](int r, int j) { return (x[r - from] >> (pivot_column[j] % 64) & 1U) != 0; };
    std::size_t end = begin;
    for (int j = g0; j < g1; ++j) {
        std::uint64_t* row = row_of(m, stride, j);
        for (int i = g0; i < j; ++i) {
            if (bit_at(j, i)) {
                xor_row(row, row_of(m, stride, i), begin, stride);
            }
        }
        end = std::max(end, nonzero_words(row, begin, stride));
    }
    Group g{g0,
            g1,
            end - begin,
            table,
            pivot_column[g1 - 1] - pivot_column[g0] == g1 - 1 - g0,
            pivot_column[g0] % 64,
            (1U << (g1 - g0)) - 1};
    if (g.length == 0) {
        return g;
    }
    std::fill(table, table + g.length, std::uint64_t{0});
    for (unsigned e = 1; e <= g.mask; ++e) {
        const std::uint64_t* rest = table + static_cast<std::size_t>(e & (e - 1)) * g.length;
        const std::uint64_t* pivot = row_of(m, stride, g0 + std::countr_zero(e)) + begin;
        std::uint64_t* entry = table + static_cast<std::size_t>(e) * g.length;
        for (std::size_t t = 0; t < g.length; ++t) {
            entry[t] = rest[t] ^ pivot[t];
        }
    }
    return g;
}

// The rows from first to n - 1 take the held groups, each row in one pass
// over them.
void take_groups(int n, std::size_t stride, std::uint64_t* m, std::size_t begin, int from,
                 int first, const Group* groups, int count, const std::int32_t* pivot_column,
                 const std::uint64_t* x) {
    for (int r = first; r < n; ++r) {
        std::uint64_t* row = row_of(m, stride, r) + begin;
        for (int i = 0; i < count; ++i) {
            if (groups[i].length != 0) {
                take_group(groups[i], x, from, pivot_column, row, r);
            }
        }
    }
}

// The words after w of the rows from `from` on, once word w's pivots
// (rows from to rank - 1) are known: each row gains the pivot rows its
// multipliers in x name. Eight pivots at a time, by a table of the 256
// sums of their rows (the Method of Four Russians), so a row takes one
// sum a group in place of one a pivot; and with room for the tables of
// all of a word's groups, the rows below the pivots take them all in one
// pass, which reads each row once a word rather than once a group.
void word_tails(int n, std::size_t stride, std::uint64_t* m, std::size_t w, int from, int rank,
                const std::int32_t* pivot_column, const std::uint64_t* x, std::uint64_t* tables,
                int room) {
    const std::size_t begin = w + 1;
    const std::size_t table_words = 256 * (stride - 1);
    Group groups[8];
    int count = 0;
    for (int g0 = from; g0 < rank; g0 += 8) {
        if (count == room) {
            take_groups(n, stride, m, begin, from, rank, groups, count, pivot_column, x);
            count = 0;
        }
        int g1 = std::min(rank, g0 + 8);
        Group g = make_group(stride, m, begin, from, g0, g1, pivot_column, x,
                             tables + static_cast<std::size_t>(count) * table_words);
        // The word's later pivot rows take the group now: the next groups'
        // tables are built from them.
        for (int r = g1; r < rank && g.length != 0; ++r) {
            take_group(g, x, from, pivot_column, row_of(m, stride, r) + begin, r);
        }
        groups[count++] = g;
    }
    take_groups(n, stride, m, begin, from, rank, groups, count, pivot_column, x);
}

}  // namespace

std::size_t echelon_scratch(int n, std::size_t stride) {
    // A table's sums cover the words right of the current one: stride - 1
    // at most; eight groups of eight pivots make a word.
    return 8 * (static_cast<std::size_t>(std::max(n, 0)) +
                std::size_t{8} * 256 * (stride > 0 ? stride - 1 : 0));
}

int echelon(int n, std::size_t stride, std::uint64_t* m, std::int32_t* swap,
            std::int32_t* pivot_column, std::uint8_t* free_column, std::uint64_t* scratch,
            std::size_t scratch_bytes) {
    const auto rows = static_cast<std::size_t>(std::max(n, 0));
    const std::size_t table_words = 256 * (stride > 0 ? stride - 1 : 0);
    // The tables that fit beside x, up to a word's eight groups.
    std::size_t room = 8;
    if (table_words > 0) {
        room = scratch_bytes / 8 < rows
                   ? 0
                   : std::min<std::size_t>(8, (scratch_bytes / 8 - rows) / table_words);
    } else if (scratch_bytes / 8 < rows) {
        room = 0;
    }
    if (scratch == nullptr || room == 0) {
        return echelon_plain(n, stride, m, swap, pivot_column, free_column);
    }
    std::uint64_t* x = scratch;
    std::uint64_t* tables = scratch + rows;
    int rank = 0;
    auto words = static_cast<std::size_t>((std::max(n, 0) + 63) / 64);
    for (std::size_t w = 0; w < words; ++w) {
        int from = rank;
        for (int r = from; r < n; ++r) {
            x[r - from] = row_of(m, stride, r)[w];
        }
        rank = word_pivots(n, stride, m, w, from, x, swap, pivot_column, free_column);
        for (int r = from; r < n; ++r) {
            row_of(m, stride, r)[w] = x[r - from];
        }
        word_tails(n, stride, m, w, from, rank, pivot_column, x, tables, static_cast<int>(room));
    }
    return rank;
}

bool solve(int n, std::size_t stride, int rank, const std::uint64_t* m, const std::int32_t* swap,
           const std::int32_t* pivot_column, std::uint8_t* y, std::uint64_t* f_bits,
           std::uint8_t* f) {
    for (int s = 0; s < rank; ++s) {
        std::swap(y[s], y[swap[s]]);
    }
    // L's steps a word of pivot columns at a time: each row is read once
    // a word, its multipliers there against the pivots' y as a mask.
    for (int s = 0; s < rank;) {
        int w = pivot_column[s] / 64;
        std::uint64_t mask = 0;
        int r = s;
        for (; r < rank && pivot_column[r] / 64 == w; ++r) {
            y[r] ^= static_cast<std::uint8_t>(
                std::popcount(row_of(m, stride, r)[static_cast<std::size_t>(w)] & mask) & 1);
            mask |= y[r] != 0 ? std::uint64_t{1} << (pivot_column[r] % 64) : 0;
        }
        for (int below = r; below < n; ++below) {
            y[below] ^= static_cast<std::uint8_t>(
                std::popcount(row_of(m, stride, below)[static_cast<std::size_t>(w)] & mask) & 1);
        }
        s = r;
    }
    for (int r = rank; r < n; ++r) {
        if (y[r] != 0) {
            return false;
        }
    }
    std::fill(f_bits, f_bits + stride, std::uint64_t{0});
    back_substitute_bits(stride, rank, m, pivot_column, y, f_bits);
    bits_to_bytes(n, f_bits, f);
    return true;
}

void kernel(int n, std::size_t stride, int rank, const std::uint64_t* m,
            const std::int32_t* pivot_column, int column, std::uint64_t* f_bits, std::uint8_t* f) {
    std::fill(f_bits, f_bits + stride, std::uint64_t{0});
    flip_bit(f_bits, column);
    back_substitute_bits(stride, rank, m, pivot_column, nullptr, f_bits);
    if (f != nullptr) {
        bits_to_bytes(n, f_bits, f);
    }
}

}  // namespace quorvel::gf2
