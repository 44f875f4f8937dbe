/*
 * Packs a set of board cells into 64-bit words and works on it by bit operations: flips are xor,
 * counts are popcounts. Single-cell calls check the position first, then find the word and bit
 * from the cell's number. Calls on two patterns do nothing, or count 0, unless the sizes match.
 * Patterns are filled through clear_pattern, which zeroes the words that the whole-word loops
 * later rely on.
 */
#include "solver/pattern.h"

#include <bit>

namespace solver {

namespace {

// Rounds up, so a part-filled last word counts: 5 x 5 gives (25 + 63) / 64 = 1, and 20 x 20 gives
// 463 / 64 = 7.
int words_of(const Pattern* pattern) { return (pattern->columns * pattern->rows + 63) / 64; }

bool same_size(const Pattern* a, const Pattern* b) {
    return a->columns == b->columns && a->rows == b->rows;
}

bool in_pattern(const Pattern* pattern, int column, int row) {
    return on_board(pattern->columns, pattern->rows, column, row);
}

// The 1 must be 64 bits wide, as the shift goes up to 63. Cell 70 is bit 6, in word 1.
uint64_t bit_of(int n) { return uint64_t{1} << (n % 64); }

// A Board's and a Solution's cells are [row][column], so walked row by row
// they come in reading order: cell n is [n / GRID_SIZE][n % GRID_SIZE], and
// all 25 are in bits[0]. A cell counts when nonzero, or with exactly_one
// only when it holds 1.
using Grid = int32_t[GRID_SIZE][GRID_SIZE];

void pattern_from_grid(const Grid& grid, bool exactly_one, Pattern* pattern) {
    clear_pattern(pattern, GRID_SIZE, GRID_SIZE);
    uint64_t bits = 0;
    int n = 0;
    for (const auto& row : grid) {
        for (int32_t value : row) {
            // The cast comes before the shift, since n can pass the width of a bool or int in
            // general; n moves on for every cell, in or out, so [1][2] lands on bit 7.
            bits |= static_cast<uint64_t>(exactly_one ? value == 1 : value != 0) << n++;
        }
    }
    pattern->bits[0] = bits;
}

bool grid_from_pattern(const Pattern* pattern, Grid& grid) {
    // Checked before the first write, so a refused grid keeps its values.
    if (pattern->columns != GRID_SIZE || pattern->rows != GRID_SIZE) {
        return false;
    }
    uint64_t bits = pattern->bits[0];
    for (auto& row : grid) {
        for (int32_t& value : row) {
            value = static_cast<int32_t>(bits & 1U);
            bits >>= 1;
        }
    }
    return true;
}

}  // namespace

bool clear_pattern(Pattern* pattern, int columns, int rows) {
    if (columns < 1 || columns > MAX_SIDE || rows < 1 || rows > MAX_SIDE) {
        return false;
    }
    pattern->columns = columns;
    pattern->rows = rows;
    // Clears the whole array, not just the words this size uses, so no bits of an earlier, larger
    // pattern remain.
    for (uint64_t& word : pattern->bits) {
        word = 0;
    }
    return true;
}

bool pattern_cell(const Pattern* pattern, int column, int row) {
    if (!in_pattern(pattern, column, row)) {
        return false;
    }
    int n = cell_number(pattern->columns, column, row);
    return (pattern->bits[n / 64] & bit_of(n)) != 0;
}

void toggle_light(Pattern* lights, int column, int row) {
    if (in_pattern(lights, column, row)) {
        int n = cell_number(lights->columns, column, row);
        lights->bits[n / 64] ^= bit_of(n);
    }
}

void press_button(Pattern* lights, int column, int row) {
    if (!in_pattern(lights, column, row)) {
        return;
    }
    Reach reach = press_reach(column, row);
    for (int i = 0; i < REACH; ++i) {
        // toggle_light drops the neighbours that fall off the board, so a corner press flips three
        // lights.
        toggle_light(lights, reach.column[i], reach.row[i]);
    }
}

void play_solution(Pattern* lights, const Pattern* presses) {
    if (!same_size(lights, presses)) {
        return;
    }
    // The order of presses does not matter, since flips commute. presses is read while lights
    // changes, so they must be two different patterns.
    for (int row = 0; row < presses->rows; ++row) {
        for (int column = 0; column < presses->columns; ++column) {
            if (pattern_cell(presses, column, row)) {
                press_button(lights, column, row);
            }
        }
    }
}

int count_cells(const Pattern* pattern) {
    int count = 0;
    for (int w = 0; w < words_of(pattern); ++w) {
        // No mask is needed on the last word, because its spare bits are 0.
        count += std::popcount(pattern->bits[w]);
    }
    return count;
}

int count_common(const Pattern* a, const Pattern* b) {
    if (!same_size(a, b)) {
        return 0;
    }
    int count = 0;
    for (int w = 0; w < words_of(a); ++w) {
        count += std::popcount(a->bits[w] & b->bits[w]);
    }
    return count;
}

void add_pattern(Pattern* pattern, const Pattern* other) {
    if (!same_size(pattern, other)) {
        return;
    }
    for (int w = 0; w < words_of(pattern); ++w) {
        // A cell in both drops out, and spare bits stay 0 as 0 ^ 0.
        pattern->bits[w] ^= other->bits[w];
    }
}

void pattern_from_board(const Board* board, Pattern* lights) {
    pattern_from_grid(board->cell, false, lights);
}

void pattern_from_solution(const Solution* solution, Pattern* presses) {
    pattern_from_grid(solution->cell, true, presses);
}

bool board_from_pattern(const Pattern* lights, Board* board) {
    return grid_from_pattern(lights, board->cell);
}

bool solution_from_pattern(const Pattern* presses, Solution* solution) {
    return grid_from_pattern(presses, solution->cell);
}

bool pattern_from_cells(const uint8_t* cells, int columns, int rows, Pattern* pattern) {
    if (!clear_pattern(pattern, columns, rows)) {
        return false;
    }
    // The product is at most 400 here, as clear_pattern has already refused larger sides.
    for (int n = 0; n < columns * rows; ++n) {
        if (cells[n] != 0) {
            pattern->bits[n / 64] |= bit_of(n);
        }
    }
    return true;
}

void cells_from_pattern(const Pattern* pattern, uint8_t* cells) {
    for (int n = 0; n < pattern->columns * pattern->rows; ++n) {
        cells[n] = (pattern->bits[n / 64] & bit_of(n)) != 0 ? 1 : 0;
    }
}

}  // namespace solver
