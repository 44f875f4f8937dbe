#include "tests/elimination.h"

#include <bit>

namespace oracle {

namespace {

int words_for(int cells) { return (cells + 63) / 64; }

bool same_size(const Dense* a, const Dense* b) {
    return a->columns == b->columns && a->rows == b->rows;
}

void flip_bit(std::uint64_t* bits, int k) { bits[k / 64] ^= std::uint64_t{1} << (k % 64); }

bool bit_at(const std::uint64_t* bits, int k) { return (bits[k / 64] >> (k % 64) & 1U) != 0; }

// The elimination takes the buttons column by column, top to bottom: step
// number step of it is this cell. That leaves the last buttons of that
// order free, which on 5 x 5 are the quick solver's two.
int button_at_step(int columns, int rows, int step) {
    return (step % rows) * columns + step / rows;
}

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
// gives the quiet set of that button.
void substitute_back(const Elimination* system, const Dense* lights, Dense* presses) {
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

// Fills answer with lights' answer 0 (empty when there is none) and returns
// whether lights has answers. answer may be lights itself.
bool find_answer_zero(const Elimination* system, const Dense* lights, Dense* answer) {
    Dense lit = *lights;
    clear_dense(answer, system->columns, system->rows);
    if (!same_size(&lit, answer)) {
        return false;
    }
    int words = words_for(system->cells);
    for (int i = system->rank; i < system->cells; ++i) {
        if (odd_overlap(system->transform[i], lit.bits, words)) {
            return false;
        }
    }
    substitute_back(system, &lit, answer);
    return true;
}

}  // namespace

bool clear_dense(Dense* pattern, int columns, int rows) {
    if (columns < 1 || columns > SIDE || rows < 1 || rows > SIDE) {
        return false;
    }
    pattern->columns = columns;
    pattern->rows = rows;
    for (std::uint64_t& word : pattern->bits) {
        word = 0;
    }
    return true;
}

bool dense_cell(const Dense* pattern, int column, int row) {
    if (column < 0 || column >= pattern->columns || row < 0 || row >= pattern->rows) {
        return false;
    }
    return bit_at(pattern->bits, row * pattern->columns + column);
}

void toggle_dense(Dense* pattern, int column, int row) {
    if (column >= 0 && column < pattern->columns && row >= 0 && row < pattern->rows) {
        flip_bit(pattern->bits, row * pattern->columns + column);
    }
}

// A button flips its own light and those beside, above and below it.
void press_dense(Dense* lights, int column, int row) {
    if (column < 0 || column >= lights->columns || row < 0 || row >= lights->rows) {
        return;
    }
    toggle_dense(lights, column, row);
    toggle_dense(lights, column - 1, row);
    toggle_dense(lights, column + 1, row);
    toggle_dense(lights, column, row - 1);
    toggle_dense(lights, column, row + 1);
}

int count_dense(const Dense* pattern) {
    int count = 0;
    for (std::uint64_t word : pattern->bits) {
        count += std::popcount(word);
    }
    return count;
}

bool build_elimination(int columns, int rows, Elimination* system) {
    Dense light;
    if (!clear_dense(&light, columns, rows)) {
        return false;
    }
    int cells = columns * rows;
    int words = words_for(cells);
    system->columns = columns;
    system->rows = rows;
    system->cells = cells;
    // A row of the press matrix holds the buttons that flip one light: by
    // the neighbour rule, the same cells that the light's own button flips.
    for (int i = 0; i < CELLS; ++i) {
        for (int w = 0; w < WORDS; ++w) {
            system->transform[i][w] = 0;
            system->reduced[i][w] = 0;
        }
    }
    // Row i is light button_at_step(i): the rows come in the elimination's
    // order too, which keeps the matrix banded as it is worked on.
    for (int i = 0; i < cells; ++i) {
        int cell = button_at_step(columns, rows, i);
        clear_dense(&light, columns, rows);
        press_dense(&light, cell % columns, cell / columns);
        for (int w = 0; w < words; ++w) {
            system->reduced[i][w] = light.bits[w];
        }
        flip_bit(system->transform[i], cell);
    }
    // Forward elimination only: row echelon form is enough, since solving
    // substitutes back through it, and it keeps the row operations within
    // the band the neighbour rule gives the matrix.
    int rank = 0;
    for (int step = 0; step < cells; ++step) {
        int column = button_at_step(columns, rows, step);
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
    // it, is a quiet set; one for each free button is a basis.
    int next_pivot = 0;
    for (int step = 0; step < cells; ++step) {
        int free = button_at_step(columns, rows, step);
        if (next_pivot < rank && system->pivot[next_pivot] == free) {
            ++next_pivot;
            continue;
        }
        if (system->nullity == QUIET) {
            return false;  // more than any size up to MAX_SIDE has
        }
        Dense* quiet = &system->quiet[system->nullity++];
        clear_dense(quiet, columns, rows);
        flip_bit(quiet->bits, free);
        substitute_back(system, nullptr, quiet);
    }
    return true;
}

int solve_dense(const Elimination* system, const Dense* lights, Dense* fewest) {
    if (!find_answer_zero(system, lights, fewest)) {
        return -1;
    }
    int words = words_for(system->cells);
    // Every answer, in Gray code order, one quiet set added a step: step g
    // adds quiet[countr_zero(g)], so the answer in hand is the walk's number
    // m = g ^ (g >> 1). A tie goes to the smallest m, as in the walk's order.
    Dense answer = *fewest;
    int presses = count_dense(fewest);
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

}  // namespace oracle
