// The oracle for the library's any-size solver on every size up to 20 x 20,
// and the benchmark's baseline: Gaussian elimination over GF(2) of the whole
// press matrix of one size (cells x cells bit rows), then a substitution and
// a Gray-code walk through all 2^nullity answers for the fewest presses. It
// shares no code with the library: its own dense pattern, its own
// neighbour rule. Its quiet basis is the library's (the free buttons are the
// last of the rightmost column), so answers and ties agree press for press.
#pragma once

#include <cstdint>

namespace oracle {

inline constexpr int SIDE = 20;
inline constexpr int CELLS = SIDE * SIDE;
inline constexpr int WORDS = (CELLS + 63) / 64;
inline constexpr int QUIET = 16;

// Cell n = row * columns + column is bit n % 64 of word n / 64.
struct Dense {
    int columns;
    int rows;
    std::uint64_t bits[WORDS];
};

bool clear_dense(Dense* pattern, int columns, int rows);
bool dense_cell(const Dense* pattern, int column, int row);
void toggle_dense(Dense* pattern, int column, int row);
void press_dense(Dense* lights, int column, int row);
int count_dense(const Dense* pattern);

// The press matrix of one size, eliminated: about 50 KB.
struct Elimination {
    int columns;
    int rows;
    int cells;
    int rank;
    int nullity;
    // quiet[i] holds free button i and no other free one; the elimination
    // takes the buttons column by column, top to bottom, so the free ones
    // are the last of that order.
    Dense quiet[QUIET];
    int pivot[CELLS];
    std::uint64_t reduced[CELLS][WORDS];
    std::uint64_t transform[CELLS][WORDS];
};

// False for a side outside 1 to SIDE. About cells^3 / 64 word operations.
bool build_elimination(int columns, int rows, Elimination* system);

// Fills fewest with the answer of the fewest presses, the first in the order
// of answer m = answer 0 + quiet[i] for each bit i of m, and returns the
// count; -1 (fewest empty) when there is none or the size differs. fewest may
// be lights.
int solve_dense(const Elimination* system, const Dense* lights, Dense* fewest);

}  // namespace oracle
