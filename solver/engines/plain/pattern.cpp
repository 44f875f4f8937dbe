/*
 * Keeps boards of lights and sets of presses as bits packed into rows of 64-bit words, and does
 * the basic work on them: reading and flipping cells, playing presses, counting, adding and
 * converting. A Pattern is a view of words that the caller supplies; make_pattern sets its shape
 * and clears those words before other calls use them. Column c of a row is bit c % 64 of word c /
 * 64. Whole-word passes rely on the bits past the last column staying zero, so code that writes
 * rows has to keep them so. Operations on two patterns check that their shapes agree and otherwise
 * change nothing.
 */
#include "solver/engines/plain/pattern.h"

#include <bit>

#include "solver/base/clones.h"

namespace quorvel {

namespace {

bool size_fits(int columns, int rows, int most_side) {
    return columns >= 1 && columns <= most_side && rows >= 1 && rows <= most_side;
}

size_t to_size(int n) { return static_cast<size_t>(n); }

size_t words_of(const Pattern* pattern) {
    return to_size(pattern->rows) * to_size(pattern->stride_words);
}

bool same_size(const Pattern* a, const Pattern* b) {
    return a->columns == b->columns && a->rows == b->rows && a->stride_words == b->stride_words;
}

// The words come back writable even from a const Pattern, since const covers the view and not the
// words it points to.
uint64_t* row_of(const Pattern* pattern, int row) {
    return pattern->bits + to_size(row) * to_size(pattern->stride_words);
}

// Gives the bit within its word only; callers pick the word with column / 64. Column 70 is bit 6
// of word 1.
uint64_t bit_of(int column) { return uint64_t{1} << (column % 64); }

// The columns of a row that exist, in the row's last word.
uint64_t last_word_mask(int columns) {
    // A full last word is a case of its own, because shifting a 64-bit value by 64 is undefined.
    // For 70 columns, used is 6 and the mask is 0x3F; for 128 it is all ones.
    int used = columns % 64;
    return used == 0 ? ~uint64_t{0} : (uint64_t{1} << used) - 1;
}

QUORVEL_CLONES int count_words(const uint64_t* words, size_t count) {
    int total = 0;
    for (size_t w = 0; w < count; ++w) {
        total += std::popcount(words[w]);
    }
    return total;
}

// A Board's and a Solution's cells are [row][column]: row r of the grid is
// word r of a 5 x 5 pattern. A cell counts when nonzero, or with
// exactly_one only when it holds 1.
using Grid = int32_t[GRID_SIZE][GRID_SIZE];

bool is_five_by_five(const Pattern* pattern) {
    return pattern->columns == GRID_SIZE && pattern->rows == GRID_SIZE;
}

bool pattern_from_grid(const Grid& grid, bool exactly_one, Pattern* pattern) {
    // Checked before any write, so a pattern of another size is left as it was.
    if (!is_five_by_five(pattern)) {
        return false;
    }
    for (int row = 0; row < GRID_SIZE; ++row) {
        uint64_t bits = 0;
        for (int column = 0; column < GRID_SIZE; ++column) {
            int32_t value = grid[row][column];
            // A cell holding 2 sets its bit for a board but not for a solution.
            bits |= static_cast<uint64_t>(exactly_one ? value == 1 : value != 0) << column;
        }
        *row_of(pattern, row) = bits;
    }
    return true;
}

bool grid_from_pattern(const Pattern* pattern, Grid& grid) {
    if (!is_five_by_five(pattern)) {
        return false;
    }
    for (int row = 0; row < GRID_SIZE; ++row) {
        uint64_t bits = *row_of(pattern, row);
        for (int column = 0; column < GRID_SIZE; ++column) {
            grid[row][column] = static_cast<int32_t>(bits >> column & 1U);
        }
    }
    return true;
}

}  // namespace

// Rounds up: 64 columns take one word, 65 take two.
int row_words(int columns) { return (columns + 63) / 64; }

size_t pattern_bytes(int columns, int rows) {
    if (!size_fits(columns, rows, MAX_SIDE)) {
        return 0;
    }
    return to_size(rows) * to_size(row_words(columns)) * 8;
}

// The pattern borrows storage, which must hold pattern_bytes(columns, rows) bytes and outlive it.
// On false neither is touched.
bool make_pattern(int columns, int rows, uint64_t* storage, Pattern* pattern) {
    if (!size_fits(columns, rows, MAX_SIDE)) {
        return false;
    }
    *pattern = Pattern{columns, rows, row_words(columns), storage};
    clear_pattern(pattern);
    return true;
}

bool make_small_pattern(int columns, int rows, SmallPattern* storage, Pattern* pattern) {
    // make_pattern checks only against MAX_SIDE, so the tighter bound of the fixed array has to be
    // tested here, before anything is cleared.
    if (!size_fits(columns, rows, SMALL_SIDE)) {
        return false;
    }
    return make_pattern(columns, rows, storage->bits, pattern);
}

void clear_pattern(Pattern* pattern) {
    size_t words = words_of(pattern);
    for (size_t w = 0; w < words; ++w) {
        pattern->bits[w] = 0;
    }
}

bool pattern_cell(const Pattern* pattern, int column, int row) {
    // The bounds test comes first, so a cell off the board reads as false without touching memory.
    return on_board(pattern->columns, pattern->rows, column, row) &&
           (row_of(pattern, row)[column / 64] & bit_of(column)) != 0;
}

void toggle_light(Pattern* lights, int column, int row) {
    if (on_board(lights->columns, lights->rows, column, row)) {
        row_of(lights, row)[column / 64] ^= bit_of(column);
    }
}

void press_button(Pattern* lights, int column, int row) {
    // A press off the board does nothing at all, even where its reach would overlap the edge; for
    // a press on the board, toggle_light drops the parts that fall outside.
    if (!on_board(lights->columns, lights->rows, column, row)) {
        return;
    }
    Reach reach = press_reach(column, row);
    for (int i = 0; i < REACH; ++i) {
        toggle_light(lights, reach.column[i], reach.row[i]);
    }
}

// Row r's presses flip row r spread one cell to each side, and rows r - 1
// and r + 1 as they are: the neighbour rule, a row of buttons at a time.
void play_solution(Pattern* lights, const Pattern* presses) {
    // The two patterns must not share words: lights are written while later presses are still
    // being read.
    if (!same_size(lights, presses)) {
        return;
    }
    int words = lights->stride_words;
    uint64_t mask = last_word_mask(lights->columns);
    for (int r = 0; r < lights->rows; ++r) {
        const uint64_t* row = row_of(presses, r);
        uint64_t* lit = row_of(lights, r);
        uint64_t* above = r > 0 ? row_of(lights, r - 1) : nullptr;
        uint64_t* below = r + 1 < lights->rows ? row_of(lights, r + 1) : nullptr;
        for (int w = 0; w < words; ++w) {
            // The spread carries across words: a press in column 63 reaches column 64 through bit
            // 63 of word 0 moving into bit 0 of word 1. Within a word, presses 00100 flip 01110.
            uint64_t left = row[w] << 1 | (w > 0 ? row[w - 1] >> 63 : 0);
            uint64_t right = row[w] >> 1 | (w + 1 < words ? row[w + 1] << 63 : 0);
            lit[w] ^= row[w] ^ left ^ right;
            if (above != nullptr) {
                above[w] ^= row[w];
            }
            if (below != nullptr) {
                below[w] ^= row[w];
            }
        }
        // The left shift can spill past the last column: with 5 columns, a press in column 4 sets
        // bit 5, which the mask 0x1F clears. The row above takes the presses unmasked, after its
        // own masking, so presses must have no bits past the width.
        lit[words - 1] &= mask;
    }
}

int count_cells(const Pattern* pattern) { return count_words(pattern->bits, words_of(pattern)); }

// A result of 0 means either no shared cell or differing sizes.
int count_common(const Pattern* a, const Pattern* b) {
    if (!same_size(a, b)) {
        return 0;
    }
    int count = 0;
    size_t words = words_of(a);
    for (size_t w = 0; w < words; ++w) {
        count += std::popcount(a->bits[w] & b->bits[w]);
    }
    return count;
}

// Addition is exclusive or, so adding the same pattern twice restores the first, and adding a
// pattern to itself clears it.
void add_pattern(Pattern* pattern, const Pattern* other) {
    if (!same_size(pattern, other)) {
        return;
    }
    size_t words = words_of(pattern);
    for (size_t w = 0; w < words; ++w) {
        pattern->bits[w] ^= other->bits[w];
    }
}

void copy_pattern(Pattern* to, const Pattern* from) {
    if (!same_size(to, from)) {
        return;
    }
    size_t words = words_of(to);
    for (size_t w = 0; w < words; ++w) {
        to->bits[w] = from->bits[w];
    }
}

bool pattern_from_board(const Board* board, Pattern* lights) {
    return pattern_from_grid(board->cell, false, lights);
}

bool pattern_from_solution(const Solution* solution, Pattern* presses) {
    return pattern_from_grid(solution->cell, true, presses);
}

bool board_from_pattern(const Pattern* lights, Board* board) {
    return grid_from_pattern(lights, board->cell);
}

bool solution_from_pattern(const Pattern* presses, Solution* solution) {
    return grid_from_pattern(presses, solution->cell);
}

// Cells are read row after row with no padding, so the cell at column c, row r is byte r * columns
// + c, and the caller must supply rows * columns bytes.
void pattern_from_cells(const uint8_t* cells, Pattern* pattern) {
    // Each word written once, from its cells, with no branch on a cell.
    for (int row = 0; row < pattern->rows; ++row) {
        uint64_t* words = row_of(pattern, row);
        const uint8_t* from = cells + to_size(row) * to_size(pattern->columns);
        for (int first = 0; first < pattern->columns; first += 64) {
            // The last word takes only the columns left, 6 of 70 after the first 64, so its upper
            // bits stay zero.
            int count = pattern->columns - first < 64 ? pattern->columns - first : 64;
            uint64_t bits = 0;
            for (int i = 0; i < count; ++i) {
                bits |= static_cast<uint64_t>(from[first + i] != 0) << i;
            }
            words[first / 64] = bits;
        }
    }
}

void cells_from_pattern(const Pattern* pattern, uint8_t* cells) {
    for (int row = 0; row < pattern->rows; ++row) {
        const uint64_t* words = row_of(pattern, row);
        uint8_t* to = cells + to_size(row) * to_size(pattern->columns);
        for (int column = 0; column < pattern->columns; ++column) {
            // Writes exactly 0 or 1, so nonzero bytes packed by pattern_from_cells come back as 1.
            to[column] = (words[column / 64] & bit_of(column)) != 0 ? 1 : 0;
        }
    }
}

}  // namespace quorvel
