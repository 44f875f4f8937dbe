// The step both echelon forms (gf2.h over packed bits, smith.h over bytes)
// take at each column: finding its pivot row and swapping it up. Internal
// to the algebra.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace quorvel::algebra {

// Column c's step over n rows of `stride` entries: the first row from
// `rank` down where nonzero(row, c) holds becomes row `rank` (its first
// `width` entries swapped up) and is returned, recorded as pivot `rank` in
// swap and pivot_column; nullptr, with c marked free, where no row has
// one. O(n) tests and O(width) swaps.
template <typename Entry, typename Nonzero>
Entry* take_pivot(int n, std::size_t stride, std::size_t width, Entry* m, int rank, int c,
                  const Nonzero& nonzero, std::int32_t* swap, std::int32_t* pivot_column,
                  std::uint8_t* free_column) {
    auto row = [&](int i) { return m + stride * static_cast<std::size_t>(i); };
    free_column[c] = 1;
    int r = rank;
    while (r < n && !nonzero(row(r), c)) {
        ++r;
    }
    if (r == n) {
        return nullptr;
    }
    free_column[c] = 0;
    swap[rank] = r;
    pivot_column[rank] = c;
    Entry* top = row(rank);
    if (r != rank) {
        std::swap_ranges(top, top + width, row(r));
    }
    return top;
}

}  // namespace quorvel::algebra
