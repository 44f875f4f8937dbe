// The quick solver's constant table: the inverse over GF(2) of the leading
// 23 x 23 block of the press matrix, in the quick solver's own order of
// cells, k = 5 * column + row (solver/console/quick_solve.h).
#pragma once

#include <stdint.h>

namespace quorvel {

inline constexpr int SOLVE_SIZE = 23;

// Row-major, each entry 0 or 1: entry j * SOLVE_SIZE + k is M[j][k]. Fixed
// data of the program; nothing is worked out at run time.
extern const int32_t solver_matrix[SOLVE_SIZE * SOLVE_SIZE];

}  // namespace quorvel
