#include "solver/any_size.h"

#include <bit>

namespace solver {

namespace {

bool on_board(const Pattern* pattern, int column, int row) {
    return column >= 0 && column < pattern->columns && row >= 0 && row < pattern->rows;
}

int words_for(int cells) { return (cells + 63) / 64; }

int words_of(const Pattern* pattern) { return words_for(pattern->columns * pattern->rows); }

bool same_size(const Pattern* a, const Pattern* b) {
    return a->columns == b->columns && a->rows == b->rows;
}

void flip_bit(std::uint64_t* bits, int k) { bits[k / 64] ^= std::uint64_t{1} << (k % 64); }

bool bit_at(const std::uint64_t* bits, int k) { return (bits[k / 64] >> (k % 64) & 1U) != 0; }

// The parity of the cells that two bit rows share.
bool odd_overlap(const std::uint64_t* a, const std::uint64_t* b, int words) {
    std::uint64_t parity = 0;
    for (int w = 0; w < words; ++w) {
        parity ^= a[w] & b[w];
    }
    return std::popcount(parity) % 2 != 0;
}

void xor_row(std::uint64_t* target, const std::uint64_t* source, int words) {
    for (int w = 0; w < words; ++w) {
        target[w] ^= source[w];
    }
}

void swap_rows(std::uint64_t* a, std::uint64_t* b, int words) {
    for (int w = 0; w < words; ++w) {
        std::uint64_t keep = a[w];
        a[w] = b[w];
        b[w] = keep;
    }
}

// Settles the buttons of the rows from the last up: row i's button is
// pressed when row i of the row operations meets lights (none: no lights) an
// odd number of times, corrected by the buttons already in presses that the
// reduced row names. With no lights and one free button in presses, that
// gives the press set that changes nothing.
void substitute_back(const PressSystem* system, const Pattern* lights, Pattern* presses) {
    int words = words_for(system->cells);
    for (int i = system->rank - 1; i >= 0; --i) {
        bool press = odd_overlap(system->reduced[i], presses->bits, words);
        if (lights != nullptr && odd_overlap(system->transform[i], lights->bits, words)) {
            press = !press;
        }
        if (press) {
            flip_bit(presses->bits, system->pivot[i]);
        }
    }
}

}  // namespace

bool clear_pattern(Pattern* pattern, int columns, int rows) {
    if (columns < 1 || columns > MAX_SIDE || rows < 1 || rows > MAX_SIDE) {
        return false;
    }
    pattern->columns = columns;
    pattern->rows = rows;
    for (std::uint64_t& word : pattern->bits) {
        word = 0;
    }
    return true;
}

bool pattern_cell(const Pattern* pattern, int column, int row) {
    return on_board(pattern, column, row) && bit_at(pattern->bits, column * pattern->rows + row);
}

void flip_cell(Pattern* pattern, int column, int row) {
    if (on_board(pattern, column, row)) {
        flip_bit(pattern->bits, column * pattern->rows + row);
    }
}

void press_cell(Pattern* lights, int column, int row) {
    if (!on_board(lights, column, row)) {
        return;
    }
    flip_cell(lights, column, row);
    flip_cell(lights, column - 1, row);
    flip_cell(lights, column + 1, row);
    flip_cell(lights, column, row - 1);
    flip_cell(lights, column, row + 1);
}

void play_presses(Pattern* lights, const Pattern* presses) {
    if (!same_size(lights, presses)) {
        return;
    }
    for (int column = 0; column < presses->columns; ++column) {
        for (int row = 0; row < presses->rows; ++row) {
            if (pattern_cell(presses, column, row)) {
                press_cell(lights, column, row);
            }
        }
    }
}

int count_cells(const Pattern* pattern) {
    int count = 0;
    for (int w = 0; w < words_of(pattern); ++w) {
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

void pattern_from_board(const Board* board, Pattern* pattern) {
    clear_pattern(pattern, GRID_SIZE, GRID_SIZE);
    int k = 0;
    for (int column = 0; column < GRID_SIZE; ++column) {
        for (int row = 0; row < GRID_SIZE; ++row, ++k) {
            pattern->bits[0] |= static_cast<std::uint64_t>(board->cell[row][column] != 0) << k;
        }
    }
}

void solution_from_pattern(const Pattern* presses, Solution* solution) {
    if (presses->columns != GRID_SIZE || presses->rows != GRID_SIZE) {
        return;
    }
    for (int column = 0; column < GRID_SIZE; ++column) {
        for (int row = 0; row < GRID_SIZE; ++row) {
            solution->cell[row][column] = pattern_cell(presses, column, row) ? 1 : 0;
        }
    }
}

bool build_press_system(int columns, int rows, PressSystem* system) {
    Pattern light;
    if (!clear_pattern(&light, columns, rows)) {
        return false;
    }
    int cells = columns * rows;
    int words = words_for(cells);
    system->columns = columns;
    system->rows = rows;
    system->cells = cells;
    // Row i of the press matrix holds the buttons that flip light i: by the
    // neighbour rule, the same cells that button i flips.
    for (int i = 0; i < MAX_CELLS; ++i) {
        for (int w = 0; w < PATTERN_WORDS; ++w) {
            system->transform[i][w] = 0;
            system->reduced[i][w] = 0;
        }
    }
    for (int i = 0; i < cells; ++i) {
        clear_pattern(&light, columns, rows);
        press_cell(&light, i / rows, i % rows);
        for (int w = 0; w < words; ++w) {
            system->reduced[i][w] = light.bits[w];
        }
        flip_bit(system->transform[i], i);
    }
    // Forward elimination only: row echelon form is enough, since solving
    // substitutes back through it, and it keeps the row operations within
    // the band the neighbour rule gives the matrix.
    int rank = 0;
    for (int column = 0; column < cells; ++column) {
        int found = rank;
        while (found < cells && !bit_at(system->reduced[found], column)) {
            ++found;
        }
        if (found == cells) {
            continue;
        }
        swap_rows(system->reduced[found], system->reduced[rank], words);
        swap_rows(system->transform[found], system->transform[rank], words);
        for (int i = rank + 1; i < cells; ++i) {
            if (bit_at(system->reduced[i], column)) {
                xor_row(system->reduced[i], system->reduced[rank], words);
                xor_row(system->transform[i], system->transform[rank], words);
            }
        }
        system->pivot[rank++] = column;
    }
    system->rank = rank;
    system->nullity = 0;
    // Each free button, with the settled buttons that substitution gives for
    // it, changes nothing; one such set for each free button is a basis.
    int next_pivot = 0;
    for (int free = 0; free < cells; ++free) {
        if (next_pivot < rank && system->pivot[next_pivot] == free) {
            ++next_pivot;
            continue;
        }
        if (system->nullity == MAX_QUIET) {
            return false;  // more than any size up to MAX_SIDE has
        }
        Pattern* quiet = &system->quiet[system->nullity++];
        clear_pattern(quiet, columns, rows);
        flip_bit(quiet->bits, free);
        substitute_back(system, nullptr, quiet);
    }
    return true;
}

int solve_pattern(const PressSystem* system, const Pattern* lights, Pattern* fewest) {
    Pattern lit = *lights;  // so that fewest may be lights itself
    clear_pattern(fewest, system->columns, system->rows);
    if (!same_size(&lit, fewest)) {
        return -1;
    }
    int words = words_for(system->cells);
    for (int i = system->rank; i < system->cells; ++i) {
        if (odd_overlap(system->transform[i], lit.bits, words)) {
            return -1;
        }
    }
    substitute_back(system, &lit, fewest);
    // Every combination of the quiet sets, in Gray code order: step g flips
    // in quiet[countr_zero(g)], so the answer in hand is combination g ^ (g >> 1).
    Pattern answer = *fewest;
    int presses = count_cells(fewest);
    std::uint32_t best = 0;
    std::uint32_t combinations = std::uint32_t{1} << system->nullity;
    for (std::uint32_t g = 1; g < combinations; ++g) {
        const std::uint64_t* quiet = system->quiet[std::countr_zero(g)].bits;
        int count = 0;
        for (int w = 0; w < words; ++w) {
            answer.bits[w] ^= quiet[w];
            count += std::popcount(answer.bits[w]);
        }
        std::uint32_t m = g ^ (g >> 1);
        if (count < presses || (count == presses && m < best)) {
            *fewest = answer;
            presses = count;
            best = m;
        }
    }
    return presses;
}

}  // namespace solver
