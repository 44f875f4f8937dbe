// The one elimination over GF(2) of the library, on rows of packed bits:
// the row echelon form P M = L U in place, the solve from it and the
// kernel's vectors. The chase's leftover systems (chase.h) and the graph
// rules' two-colour parts (graph_engine.h) both stand on it, and it gives
// the same form as smith.h's echelon_bytes at p = 2.
//
// A matrix is n rows of `stride` 64-bit words, entry j of a row bit j % 64
// of word j / 64. Internal to the library; nothing here allocates.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorvel::gf2 {

// The bytes of scratch (8-aligned) that echelon's word-at-a-time form
// runs fastest with: a word of every row and the tables of a word's eight
// groups of pivots. Less works too, down to one group's table,
// 8 x (n + 256 x (stride - 1)) bytes, reading each row once a group
// rather than once a word.
std::size_t echelon_scratch(int n, std::size_t stride);

// P M = L U in place, columns taken left to right, a column with no pivot
// left free: m keeps U on and right of each pivot and L's multipliers
// below them; swap[s] is the row swapped with row s at step s,
// pivot_column[s] step s's column (rising with s), and free_column[c] is 1
// for a column with no pivot, 0 otherwise. Returns the rank. With scratch
// of scratch_bytes (see echelon_scratch) the columns go a word at a time:
// its pivots found on a copy of that word of every row left, then the
// rest of the rows by the Method of Four Russians, eight pivots a table of
// 256 sums, about n^3 / 1500 words and n^2 / 64 reads of a row; a pivot
// row's sums stop at its last nonzero word, so a system of independent
// blocks keeps each block's sums within its columns. Null or too little
// scratch takes the column-at-a-time form, n^3 / 192 words. Every form
// gives the same result.
int echelon(int n, std::size_t stride, std::uint64_t* m, std::int32_t* swap,
            std::int32_t* pivot_column, std::uint8_t* free_column, std::uint64_t* scratch,
            std::size_t scratch_bytes);

// Solves M f = y from the echelon form (y, n bytes of 0 or 1, is
// overwritten): f (n bytes) has every free column at 0, and f_bits (stride
// words) holds it packed. False when there is none. About n^2 / 64 words.
bool solve(int n, std::size_t stride, int rank, const std::uint64_t* m, const std::int32_t* swap,
           const std::int32_t* pivot_column, std::uint8_t* y, std::uint64_t* f_bits,
           std::uint8_t* f);

// The vector of the kernel with free column `column` at 1 and every other
// free column at 0, packed into f_bits (stride words) and, when f is not
// null, as n bytes into f. About rank x stride words.
void kernel(int n, std::size_t stride, int rank, const std::uint64_t* m,
            const std::int32_t* pivot_column, int column, std::uint64_t* f_bits, std::uint8_t* f);

}  // namespace quorvel::gf2
