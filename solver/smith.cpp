/*
 * Diagonalises a matrix one step at a time: step i finds a pivot in the block from (i, i) on,
 * moves it to (i, i), then clears the entries below it by row operations and those to its right by
 * column operations. Row operations are repeated on left and column operations on right, both
 * starting as the identity, so left times the input times the transpose of right equals m after
 * each step. The byte path works mod p^e, the bit path mod 2 with word XORs. A step without a
 * pivot ends the loop, as the remaining block is 0.
 */
#include "solver/smith.h"

#include <algorithm>
#include <bit>

namespace quorvel::smith {

namespace {

// t mod q for t < 16 q, by taking off 8 q, 4 q, 2 q and q where they fit: an
// unsigned t - c wraps above t when c > t, so the minimum keeps t then. The
// compiler turns each into a vector subtract and minimum.
inline std::uint8_t reduce(unsigned t, unsigned q) {
    // With q at most 9, t stays below 144 and fits a byte. For t = 64 and q = 9: 64 - 72 wraps to
    // 248, so 64 stays; then 64 - 36 = 28, 28 - 18 = 10 and 10 - 9 = 1, which is 64 mod 9.
    auto r = static_cast<std::uint8_t>(t);
    r = std::min(r, static_cast<std::uint8_t>(r - 8 * q));
    r = std::min(r, static_cast<std::uint8_t>(r - 4 * q));
    r = std::min(r, static_cast<std::uint8_t>(r - 2 * q));
    return std::min(r, static_cast<std::uint8_t>(r - q));
}

// row = factor * row mod q: (q - 1)^2 < 16 q.
void scale(std::uint8_t* row, std::size_t n, unsigned factor, unsigned q) {
    for (std::size_t j = 0; j < n; ++j) {
        row[j] = reduce(factor * row[j], q);
    }
}

// Tries each w in turn: for unit 2 and q = 9 it stops at 5, as 10 mod 9 is 1. The caller must pass
// a number that p does not divide; the final 1 is no inverse of anything else.
unsigned inverse_of(unsigned unit, unsigned q) {
    for (unsigned w = 1; w < q; ++w) {
        if (unit * w % q == 1) {
            return w;
        }
    }
    return 1;
}

template <typename Entry>
Entry* row_of(Entry* base, std::size_t stride, int i) {
    return base + stride * static_cast<std::size_t>(i);
}

struct Pivot {
    int row;
    int column;
    int valuation;
};

// The entry of least valuation in rows and columns i on, column i's first
// unit when it has one (the usual case), else the whole block searched.
Pivot find_pivot(int n, std::size_t stride, const std::uint8_t* m, int i, int e,
                 const std::uint8_t* valuation_of) {
    // Starting at valuation e with a strict comparison, a 0 entry (valuation e) is never picked,
    // so row stays -1 exactly when the block is all 0.
    Pivot best{-1, -1, e};
    for (int r = i; r < n && best.valuation > 0; ++r) {
        int v = valuation_of[row_of(m, stride, r)[i]];
        if (v < best.valuation) {
            best = Pivot{r, i, v};
        }
    }
    // Searches only when column i has no unit. A pivot of 3 mod 9 taken while a 1 stands elsewhere
    // in the block could not divide that 1, so the least valuation of the whole block is needed.
    for (int r = i; r < n && best.valuation > 0; ++r) {
        const std::uint8_t* row = row_of(m, stride, r);
        for (int c = i + 1; c < n && best.valuation > 0; ++c) {
            int v = valuation_of[row[c]];
            if (v < best.valuation) {
                best = Pivot{r, c, v};
            }
        }
    }
    return best;
}

// Moves the pivot to (i, i) in m, swapping U's rows and V's columns alike.
void move_pivot_bytes(int n, std::size_t stride, std::uint8_t* m, std::uint8_t* left,
                      std::uint8_t* right, int i, Pivot pivot) {
    if (pivot.row != i) {
        std::swap_ranges(row_of(m, stride, i), row_of(m, stride, i) + n,
                         row_of(m, stride, pivot.row));
        std::swap_ranges(row_of(left, stride, i), row_of(left, stride, i) + n,
                         row_of(left, stride, pivot.row));
    }
    if (pivot.column != i) {
        // Rows above i are already 0 in both columns, so the swap starts at row i. right holds V
        // transposed, so V's column swap is a swap of whole rows there.
        for (int r = i; r < n; ++r) {
            std::swap(row_of(m, stride, r)[i], row_of(m, stride, r)[pivot.column]);
        }
        std::swap_ranges(row_of(right, stride, i), row_of(right, stride, i) + n,
                         row_of(right, stride, pivot.column));
    }
}

}  // namespace

void add_multiple(std::uint8_t* dst, const std::uint8_t* src, std::size_t n, unsigned factor,
                  unsigned q) {
    // dst + factor * src <= (q - 1) q < 16 q.
    auto f = static_cast<std::uint8_t>(factor);
    for (std::size_t j = 0; j < n; ++j) {
        dst[j] = reduce(static_cast<unsigned>(dst[j] + static_cast<std::uint8_t>(f * src[j])), q);
    }
}

void reduce_bytes(int n, std::size_t stride, int p, int e, std::uint8_t* m, std::uint8_t* left,
                  std::uint8_t* right, std::uint8_t* valuation) {
    unsigned q = 1;
    for (int i = 0; i < e; ++i) {
        q *= static_cast<unsigned>(p);
    }
    // Counts how often p divides each residue, with 0 given e; for q = 8 the entries are 3, 0, 1,
    // 0, 2, 0, 1, 0. The nine slots limit q to 9.
    std::uint8_t valuation_of[9] = {};
    valuation_of[0] = static_cast<std::uint8_t>(e);
    for (unsigned a = 1; a < q; ++a) {
        for (unsigned b = a; b % static_cast<unsigned>(p) == 0; b /= static_cast<unsigned>(p)) {
            ++valuation_of[a];
        }
    }
    auto size = static_cast<std::size_t>(n);
    std::fill(left, left + stride * size, std::uint8_t{0});
    std::fill(right, right + stride * size, std::uint8_t{0});
    for (int i = 0; i < n; ++i) {
        row_of(left, stride, i)[i] = 1;
        row_of(right, stride, i)[i] = 1;
        valuation[i] = static_cast<std::uint8_t>(e);
    }
    for (int i = 0; i < n; ++i) {
        Pivot pivot = find_pivot(n, stride, m, i, e, valuation_of);
        if (pivot.row < 0) {
            break;  // the rest is 0: every step left has v = e
        }
        move_pivot_bytes(n, stride, m, left, right, i, pivot);
        std::uint8_t* top = row_of(m, stride, i);
        unsigned power = 1;
        for (int v = 0; v < pivot.valuation; ++v) {
            power *= static_cast<unsigned>(p);
        }
        // Dividing by p^v leaves a unit, and scaling by its inverse makes the pivot exactly p^v.
        // With q = 9 and a pivot of 6, power is 3, 6 / 3 = 2 has inverse 5, and 5 * 6 = 30 becomes
        // 3.
        unsigned inverse = inverse_of(top[i] / power, q);
        auto tail = static_cast<std::size_t>(n - i);
        scale(top + i, tail, inverse, q);
        scale(row_of(left, stride, i), size, inverse, q);
        valuation[i] = static_cast<std::uint8_t>(pivot.valuation);
        for (int r = i + 1; r < n; ++r) {
            std::uint8_t* below = row_of(m, stride, r);
            // The pivot's valuation is the least, so power divides below[i] exactly. With q = 9,
            // power 3 and below[i] = 6, factor is 9 - 2 = 7 and 6 + 7 * 3 = 27 becomes 0. Skipping
            // 0 keeps factor below q, as add_multiple requires.
            if (below[i] != 0) {
                unsigned factor = q - below[i] / power;
                add_multiple(below + i, top + i, tail, factor, q);
                add_multiple(row_of(left, stride, r), row_of(left, stride, i), size, factor, q);
            }
        }
        // Column i is 0 below the pivot and above it, so a column operation
        // changes only row i of m.
        for (int c = i + 1; c < n; ++c) {
            // The operation cancels top[c] exactly, so m just gets a 0 and the arithmetic is done
            // on right alone, where row c is V's column c.
            if (top[c] != 0) {
                add_multiple(row_of(right, stride, c), row_of(right, stride, i), size,
                             q - top[c] / power, q);
                top[c] = 0;
            }
        }
    }
}

namespace {

bool bit_of(const std::uint64_t* row, int j) { return (row[j / 64] >> (j % 64) & 1U) != 0; }

void flip_bit(std::uint64_t* row, int j) { row[j / 64] ^= std::uint64_t{1} << (j % 64); }

// A set entry in rows and columns i on, column i's first when it has one.
Pivot find_bit_pivot(int n, std::size_t stride, const std::uint64_t* m, int i) {
    for (int r = i; r < n; ++r) {
        if (bit_of(row_of(m, stride, r), i)) {
            return Pivot{r, i, 0};
        }
    }
    auto first = static_cast<std::size_t>(i / 64);
    // For i = 70 the search starts at word 1 with its low 6 bits masked off. Bits past n must be
    // 0: a stray one would come back as a column outside the matrix.
    std::uint64_t mask = ~std::uint64_t{0} << (i % 64);
    for (int r = i; r < n; ++r) {
        const std::uint64_t* row = row_of(m, stride, r);
        for (std::size_t w = first; w < stride; ++w) {
            std::uint64_t word = row[w] & (w == first ? mask : ~std::uint64_t{0});
            if (word != 0) {
                return Pivot{r, static_cast<int>(w * 64) + std::countr_zero(word), 0};
            }
        }
    }
    return Pivot{-1, -1, 1};
}

void xor_row(std::uint64_t* dst, const std::uint64_t* src, std::size_t from, std::size_t to) {
    for (std::size_t w = from; w < to; ++w) {
        dst[w] ^= src[w];
    }
}

void move_pivot_bits(int n, std::size_t stride, std::uint64_t* m, std::uint64_t* left,
                     std::uint64_t* right, int i, Pivot pivot) {
    if (pivot.row != i) {
        std::swap_ranges(row_of(m, stride, i), row_of(m, stride, i) + stride,
                         row_of(m, stride, pivot.row));
        std::swap_ranges(row_of(left, stride, i), row_of(left, stride, i) + stride,
                         row_of(left, stride, pivot.row));
    }
    if (pivot.column != i) {
        for (int r = i; r < n; ++r) {
            std::uint64_t* row = row_of(m, stride, r);
            if (bit_of(row, i) != bit_of(row, pivot.column)) {
                flip_bit(row, i);
                flip_bit(row, pivot.column);
            }
        }
        std::swap_ranges(row_of(right, stride, i), row_of(right, stride, i) + stride,
                         row_of(right, stride, pivot.column));
    }
}

}  // namespace

// Takes the same steps as reduce_bytes with less to do: mod 2 a set pivot is already 1, so no row
// needs scaling, and adding or subtracting a row is the same XOR. A valuation of 1 marks a 0 on
// the diagonal.
void reduce_bits(int n, std::size_t stride, std::uint64_t* m, std::uint64_t* left,
                 std::uint64_t* right, std::uint8_t* valuation) {
    auto size = static_cast<std::size_t>(n);
    std::fill(left, left + stride * size, std::uint64_t{0});
    std::fill(right, right + stride * size, std::uint64_t{0});
    for (int i = 0; i < n; ++i) {
        flip_bit(row_of(left, stride, i), i);
        flip_bit(row_of(right, stride, i), i);
        valuation[i] = 1;
    }
    for (int i = 0; i < n; ++i) {
        Pivot pivot = find_bit_pivot(n, stride, m, i);
        if (pivot.row < 0) {
            break;
        }
        move_pivot_bits(n, stride, m, left, right, i, pivot);
        valuation[i] = 0;
        std::uint64_t* top = row_of(m, stride, i);
        auto first = static_cast<std::size_t>(i / 64);
        for (int r = i + 1; r < n; ++r) {
            std::uint64_t* below = row_of(m, stride, r);
            if (bit_of(below, i)) {
                xor_row(below, top, first, stride);
                xor_row(row_of(left, stride, r), row_of(left, stride, i), 0, stride);
            }
        }
        // Left in, the pivot's bit would make the loop below XOR row i of right with itself and
        // wipe it out.
        flip_bit(top, i);  // the pivot aside while its row's other entries go
        for (std::size_t w = first; w < stride; ++w) {
            // word is a copy that loses its lowest set bit each turn, so c visits only the set
            // columns and top[w] can be zeroed whole afterwards.
            for (std::uint64_t word = top[w]; word != 0; word &= word - 1) {
                int c = static_cast<int>(w * 64) + std::countr_zero(word);
                xor_row(row_of(right, stride, c), row_of(right, stride, i), 0, stride);
            }
            top[w] = 0;
        }
        flip_bit(top, i);
    }
}

}  // namespace quorvel::smith
