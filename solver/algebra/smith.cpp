#include "solver/algebra/smith.h"

#include "solver/algebra/echelon_step.h"

#include <algorithm>
#include <bit>

namespace quorvel::smith {

namespace {

// t mod q for t < 16 q, by taking off 8 q, 4 q, 2 q and q where they fit: an
// unsigned t - c wraps above t when c > t, so the minimum keeps t then. The
// compiler turns each into a vector subtract and minimum.
inline std::uint8_t reduce(unsigned t, unsigned q) {
    auto r = static_cast<std::uint8_t>(t);
    r = std::min(r, static_cast<std::uint8_t>(r - 8 * q));
    r = std::min(r, static_cast<std::uint8_t>(r - 4 * q));
    r = std::min(r, static_cast<std::uint8_t>(r - 2 * q));
    return std::min(r, static_cast<std::uint8_t>(r - q));
}

// The entries of row up to its last nonzero one after from, at least
// from (as nonzero_words below).
std::size_t nonzero_bytes(const std::uint8_t* row, std::size_t from, std::size_t to) {
    while (to > from && row[to - 1] == 0) {
        --to;
    }
    return to;
}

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
// when it has one of it (the usual case), else the whole block searched.
// The least valuation of the block never falls from one step to the next
// (the row operations add multiples of entries of at least the pivot's),
// so the search stops at the first entry of the least found before.
Pivot find_pivot(int n, std::size_t stride, const std::uint8_t* m, int i, int e,
                 const std::uint8_t* valuation_of, int* least) {
    Pivot best{-1, -1, e};
    for (int r = i; r < n && best.valuation > *least; ++r) {
        int v = valuation_of[row_of(m, stride, r)[i]];
        if (v < best.valuation) {
            best = Pivot{r, i, v};
        }
    }
    for (int r = i; r < n && best.valuation > *least; ++r) {
        const std::uint8_t* row = row_of(m, stride, r);
        for (int c = i + 1; c < n && best.valuation > *least; ++c) {
            int v = valuation_of[row[c]];
            if (v < best.valuation) {
                best = Pivot{r, c, v};
            }
        }
    }
    *least = best.valuation;
    return best;
}

}  // namespace

void add_multiple(std::uint8_t* dst, const std::uint8_t* src, std::size_t n, unsigned factor,
                  unsigned q) {
    // dst + factor * src <= (q - 1) q < 16 q.
    auto f = static_cast<std::uint8_t>(factor);
    if ((q & (q - 1)) == 0) {  // 2, 4, 8: a byte's sum mod 256 keeps it mod q
        auto mask = static_cast<std::uint8_t>(q - 1);
        for (std::size_t j = 0; j < n; ++j) {
            dst[j] = static_cast<std::uint8_t>((dst[j] + f * src[j]) & mask);
        }
        return;
    }
    for (std::size_t j = 0; j < n; ++j) {
        dst[j] = reduce(static_cast<unsigned>(dst[j] + static_cast<std::uint8_t>(f * src[j])), q);
    }
}

namespace {

unsigned dot_after(const std::uint8_t* row, const std::uint8_t* f, int from, int n) {
    unsigned sum = 0;
    for (int c = from; c < n; ++c) {
        sum += static_cast<unsigned>(row[c] * f[c]);
    }
    return sum;
}

// f[pivot columns] from the last step up, given the free columns' f.
void back_substitute_bytes(int n, std::size_t stride, unsigned q, int rank, const std::uint8_t* m,
                           const std::int32_t* pivot_column, const std::uint8_t* y,
                           std::uint8_t* f) {
    for (int s = rank - 1; s >= 0; --s) {
        const std::uint8_t* row = row_of(m, stride, s);
        int c = pivot_column[s];
        unsigned rest = dot_after(row, f, c + 1, n) % q;
        unsigned want = (q + (y == nullptr ? 0 : y[s]) - rest) % q;
        f[c] = static_cast<std::uint8_t>(want * inverse_of(row[c], q) % q);
    }
}

}  // namespace

int echelon_bytes(int n, std::size_t stride, int p, std::uint8_t* m, std::int32_t* swap,
                  std::int32_t* pivot_column, std::uint8_t* free_column) {
    auto q = static_cast<unsigned>(p);
    int rank = 0;
    auto nonzero = [](const std::uint8_t* row, int c) { return row[c] != 0; };
    for (int c = 0; c < n; ++c) {
        std::uint8_t* top = algebra::take_pivot(n, stride, static_cast<std::size_t>(n), m, rank, c,
                                                nonzero, swap, pivot_column, free_column);
        if (top == nullptr) {
            continue;
        }
        unsigned inverse = inverse_of(top[c], q);
        auto start = static_cast<std::size_t>(c) + 1;
        std::size_t tail = nonzero_bytes(top, start, static_cast<std::size_t>(n)) - start;
        for (int below = rank + 1; below < n; ++below) {
            std::uint8_t* row = row_of(m, stride, below);
            if (row[c] != 0) {
                unsigned factor = row[c] * inverse % q;
                add_multiple(row + c + 1, top + c + 1, tail, q - factor, q);
                row[c] = static_cast<std::uint8_t>(factor);  // L's multiplier
            }
        }
        ++rank;
    }
    return rank;
}

bool echelon_solve_bytes(int n, std::size_t stride, int p, int rank, const std::uint8_t* m,
                         const std::int32_t* swap, const std::int32_t* pivot_column,
                         std::uint8_t* y, std::uint8_t* f) {
    auto q = static_cast<unsigned>(p);
    for (int s = 0; s < rank; ++s) {
        std::swap(y[s], y[swap[s]]);
    }
    for (int s = 0; s < rank; ++s) {
        int c = pivot_column[s];
        if (y[s] == 0) {
            continue;
        }
        for (int r = s + 1; r < n; ++r) {
            unsigned l = row_of(m, stride, r)[c];
            y[r] = static_cast<std::uint8_t>((y[r] + (q - l) * y[s]) % q);
        }
    }
    for (int r = rank; r < n; ++r) {
        if (y[r] != 0) {
            return false;
        }
    }
    std::fill_n(f, static_cast<std::size_t>(std::max(n, 0)), std::uint8_t{0});
    back_substitute_bytes(n, stride, q, rank, m, pivot_column, y, f);
    return true;
}

void echelon_kernel_bytes(int n, std::size_t stride, int p, int rank, const std::uint8_t* m,
                          const std::int32_t* pivot_column, int column, std::uint8_t* f) {
    std::fill_n(f, static_cast<std::size_t>(std::max(n, 0)), std::uint8_t{0});
    f[column] = 1;
    back_substitute_bytes(n, stride, static_cast<unsigned>(p), rank, m, pivot_column, nullptr, f);
}

namespace {

unsigned power_of(int p, int v) {
    unsigned power = 1;
    for (int i = 0; i < v; ++i) {
        power *= static_cast<unsigned>(p);
    }
    return power;
}

// g_i -= N_i . g over the columns after i, from the last step up.
void back_substitute_local(int n, std::size_t stride, unsigned q, int rank, const std::uint8_t* m,
                           std::uint8_t* g) {
    for (int i = rank - 1; i >= 0; --i) {
        unsigned rest = dot_after(row_of(m, stride, i), g, i + 1, n) % q;
        g[i] = static_cast<std::uint8_t>((g[i] + q - rest) % q);
    }
}

// f = Q g: the column swaps undone, the last first.
void undo_column_swaps(int rank, const std::int32_t* column_swap, std::uint8_t* g) {
    for (int s = rank - 1; s >= 0; --s) {
        std::swap(g[s], g[column_swap[s]]);
    }
}

}  // namespace

int local_bytes(int n, std::size_t stride, int p, int e, std::uint8_t* m, std::int32_t* row_swap,
                std::int32_t* column_swap, std::uint8_t* valuation) {
    unsigned q = power_of(p, e);
    std::uint8_t valuation_of[9] = {};
    valuation_of[0] = static_cast<std::uint8_t>(e);
    for (unsigned a = 1; a < q; ++a) {
        for (unsigned b = a; b % static_cast<unsigned>(p) == 0; b /= static_cast<unsigned>(p)) {
            ++valuation_of[a];
        }
    }
    std::fill_n(valuation, static_cast<std::size_t>(std::max(n, 0)), static_cast<std::uint8_t>(e));
    int rank = 0;
    int least = 0;
    for (int i = 0; i < n; ++i) {
        Pivot pivot = find_pivot(n, stride, m, i, e, valuation_of, &least);
        if (pivot.row < 0) {
            break;  // the rest is 0: every step left has v = e
        }
        row_swap[i] = pivot.row;
        column_swap[i] = pivot.column;
        std::uint8_t* top = row_of(m, stride, i);
        if (pivot.row != i) {
            std::swap_ranges(top, top + n, row_of(m, stride, pivot.row));
        }
        if (pivot.column != i) {
            for (int r = 0; r < n; ++r) {
                std::swap(row_of(m, stride, r)[i], row_of(m, stride, r)[pivot.column]);
            }
        }
        unsigned power = power_of(p, pivot.valuation);
        unsigned inverse = inverse_of(top[i] / power, q);
        auto start = static_cast<std::size_t>(i) + 1;
        std::size_t end = nonzero_bytes(top, start, static_cast<std::size_t>(n));
        std::size_t tail = end - start;
        for (int below = i + 1; below < n; ++below) {
            std::uint8_t* row = row_of(m, stride, below);
            if (row[i] != 0) {
                // row[i] = factor * top[i]: the pivot's valuation is the least.
                unsigned factor = row[i] / power * inverse % q;
                add_multiple(row + i + 1, top + i + 1, tail, q - factor, q);
                row[i] = static_cast<std::uint8_t>(factor);  // L's multiplier
            }
        }
        // Row i is the pivot times N's row: every entry a multiple of p^v.
        for (std::size_t j = start; j < end; ++j) {
            top[j] = static_cast<std::uint8_t>(top[j] / power * inverse % q);
        }
        valuation[i] = static_cast<std::uint8_t>(pivot.valuation);
        rank = i + 1;
    }
    return rank;
}

bool local_solve_bytes(int n, std::size_t stride, int p, int e, int rank, const std::uint8_t* m,
                       const std::int32_t* row_swap, const std::int32_t* column_swap,
                       const std::uint8_t* valuation, std::uint8_t* y, std::uint8_t* f) {
    unsigned q = power_of(p, e);
    for (int s = 0; s < rank; ++s) {
        std::swap(y[s], y[row_swap[s]]);
    }
    for (int s = 0; s < rank; ++s) {
        if (y[s] == 0) {
            continue;
        }
        for (int r = s + 1; r < n; ++r) {
            unsigned l = row_of(m, stride, r)[s];
            y[r] = static_cast<std::uint8_t>((y[r] + (q - l) * y[s]) % q);
        }
    }
    std::fill_n(f, static_cast<std::size_t>(std::max(n, 0)), std::uint8_t{0});
    for (int i = 0; i < n; ++i) {
        unsigned power = power_of(p, valuation[i]);
        if (y[i] % power != 0) {
            return false;
        }
        if (i < rank) {
            unsigned unit = row_of(m, stride, i)[i] / power;
            f[i] = static_cast<std::uint8_t>(y[i] / power * inverse_of(unit, q) % q);
        }
    }
    back_substitute_local(n, stride, q, rank, m, f);
    undo_column_swaps(rank, column_swap, f);
    return true;
}

void local_kernel_bytes(int n, std::size_t stride, int p, int e, int rank, const std::uint8_t* m,
                        const std::int32_t* column_swap, const std::uint8_t* valuation, int step,
                        std::uint8_t* f) {
    unsigned q = power_of(p, e);
    std::fill_n(f, static_cast<std::size_t>(std::max(n, 0)), std::uint8_t{0});
    f[step] = static_cast<std::uint8_t>(power_of(p, e - valuation[step]) % q);
    back_substitute_local(n, stride, q, rank, m, f);
    undo_column_swaps(rank, column_swap, f);
}

}  // namespace quorvel::smith
