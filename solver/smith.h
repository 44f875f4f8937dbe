// The Smith form of a square matrix over the integers mod q = p^e, for the
// chase's leftover system (chase.h): U M V = D, D diagonal with entries
// p^v(i) (v = e where the entry is 0), U and V invertible. The integers mod
// p^e form a local ring, where an entry of the least valuation divides
// every other, so a pivot of least valuation clears its row and column.
//
// Matrices are n rows of `stride` bytes, an entry a byte (q up to 9), or,
// for q = 2, n rows of `stride` 64-bit words, entry j bit j % 64 of word
// j / 64. Entries past n in a row are 0 and stay 0. Internal to the library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorvel::smith {

// dst = dst + factor * src mod q over n entries, factor < q <= 9.
void add_multiple(std::uint8_t* dst, const std::uint8_t* src, std::size_t n, unsigned factor,
                  unsigned q);

// Brings m (n x n mod q = p^e, rows of stride bytes) to Smith form: m ends
// diagonal, left holds U (row by row) and right V transposed (row i is V's
// column i), valuation[i] the v of step i. left and right are written whole
// (they need no filling first). Costs about n^3 / 3 byte operations on m
// and n^2 per row or column operation on U and V: (4 / 3) n^3 for a dense
// matrix.
void reduce_bytes(int n, std::size_t stride, int p, int e, std::uint8_t* m, std::uint8_t* left,
                  std::uint8_t* right, std::uint8_t* valuation);

// The same for q = 2 on bit rows of stride words: (4 / 3) n^3 / 64 words.
void reduce_bits(int n, std::size_t stride, std::uint64_t* m, std::uint64_t* left,
                 std::uint64_t* right, std::uint8_t* valuation);

}  // namespace quorvel::smith
