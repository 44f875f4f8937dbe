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

namespace quorvel::smith {

// The row echelon form over a prime field Z/p, the cheaper way for k's
// prime parts: P M = L U in place (LU with row swaps, columns taken left
// to right, a column with no pivot left free). m keeps U on and right of
// each pivot and L's multipliers below them; swap[s] is the row swapped
// with row s at step s, pivot_column[s] step s's column, and
// free_column[c] is 1 for a column with no pivot, 0 otherwise. Returns
// the rank. Costs about n^3 / 3 entry operations (n^3 / 192 words for
// p = 2).
int echelon_bytes(int n, std::size_t stride, int p, std::uint8_t* m, std::int32_t* swap,
                  std::int32_t* pivot_column, std::uint8_t* free_column);
int echelon_bits(int n, std::size_t stride, std::uint64_t* m, std::int32_t* swap,
                 std::int32_t* pivot_column, std::uint8_t* free_column);

// Solves M f = y from the echelon form (y, n bytes mod p, is overwritten):
// f has every free column at 0. False when there is none. About n^2
// entry operations (n^2 / 64 words for p = 2, with f_bits, stride words,
// as scratch).
bool echelon_solve_bytes(int n, std::size_t stride, int p, int rank, const std::uint8_t* m,
                         const std::int32_t* swap, const std::int32_t* pivot_column,
                         std::uint8_t* y, std::uint8_t* f);
bool echelon_solve_bits(int n, std::size_t stride, int rank, const std::uint64_t* m,
                        const std::int32_t* swap, const std::int32_t* pivot_column, std::uint8_t* y,
                        std::uint64_t* f_bits, std::uint8_t* f);

// The solution of M f = 0 with free column `column` at 1 and every other
// free column at 0, into f (n bytes).
void echelon_kernel_bytes(int n, std::size_t stride, int p, int rank, const std::uint8_t* m,
                          const std::int32_t* pivot_column, int column, std::uint8_t* f);
void echelon_kernel_bits(int n, std::size_t stride, int rank, const std::uint64_t* m,
                         const std::int32_t* pivot_column, int column, std::uint64_t* f_bits,
                         std::uint8_t* f);

}  // namespace quorvel::smith
