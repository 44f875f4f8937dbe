#include "solver/any_size.h"

#include <bit>

namespace solver {

namespace {

int words_for(int cells) { return (cells + 63) / 64; }

bool same_size(const Pattern* a, const Pattern* b) {
    return a->columns == b->columns && a->rows == b->rows;
}

void flip_bit(uint64_t* bits, int k) { bits[k / 64] ^= uint64_t{1} << (k % 64); }

bool bit_at(const uint64_t* bits, int k) { return (bits[k / 64] >> (k % 64) & 1U) != 0; }

// The elimination takes the buttons column by column, top to bottom: step
// number step of it is this cell. That leaves the last buttons of that
// order free, which on 5 x 5 are the quick solver's two.
int button_at_step(int columns, int rows, int step) {
    return cell_number(columns, step / rows, step % rows);
}

// The parity of the cells that two bit rows share.
bool odd_overlap(const uint64_t* a, const uint64_t* b, int words) {
    uint64_t parity = 0;
    for (int w = 0; w < words; ++w) {
        parity ^= a[w] & b[w];
    }
    return std::popcount(parity) % 2 != 0;
}

void xor_row(uint64_t* target, const uint64_t* source, int words) {
    for (int w = 0; w < words; ++w) {
        target[w] ^= source[w];
    }
}

void swap_rows(uint64_t* a, uint64_t* b, int words) {
    for (int w = 0; w < words; ++w) {
        uint64_t keep = a[w];
        a[w] = b[w];
        b[w] = keep;
    }
}

// Settles the buttons of the rows from the last up: row i's button is
// pressed when row i of the row operations meets lights (none: no lights) an
// odd number of times, corrected by the buttons already in presses that the
// reduced row names. With no lights and one free button in presses, that
// gives the quiet set of that button.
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

// Fills answer with lights' answer 0 (empty when there is none) and returns
// whether lights has answers. answer may be lights itself.
bool find_answer_zero(const PressSystem* system, const Pattern* lights, Pattern* answer) {
    Pattern lit = *lights;
    clear_pattern(answer, system->columns, system->rows);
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
    // A row of the press matrix holds the buttons that flip one light: by
    // the neighbour rule, the same cells that the light's own button flips.
    for (int i = 0; i < MAX_CELLS; ++i) {
        for (int w = 0; w < PATTERN_WORDS; ++w) {
            system->transform[i][w] = 0;
            system->reduced[i][w] = 0;
        }
    }
    // Row i is light button_at_step(i): the rows come in the elimination's
    // order too, which keeps the matrix banded as it is worked on.
    for (int i = 0; i < cells; ++i) {
        int cell = button_at_step(columns, rows, i);
        clear_pattern(&light, columns, rows);
        press_button(&light, cell % columns, cell / columns);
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

bool first_answer(const PressSystem* system, const Pattern* lights, AnswerWalk* walk) {
    walk->system = system;
    walk->number = 0;
    walk->count = 0;
    if (!find_answer_zero(system, lights, &walk->answer)) {
        return false;
    }
    walk->count = uint32_t{1} << system->nullity;
    return true;
}

bool next_answer(AnswerWalk* walk) {
    if (walk->number + 1 >= walk->count) {
        return false;
    }
    // From m to m + 1 the bits that change are the lowest 0 and the 1s
    // below it: two on average.
    uint32_t changed = walk->number ^ (walk->number + 1);
    for (; changed != 0; changed &= changed - 1) {
        add_pattern(&walk->answer, &walk->system->quiet[std::countr_zero(changed)]);
    }
    ++walk->number;
    return true;
}

int solve_pattern(const PressSystem* system, const Pattern* lights, Pattern* fewest) {
    if (!find_answer_zero(system, lights, fewest)) {
        return -1;
    }
    int words = words_for(system->cells);
    // Every answer, in Gray code order, one quiet set added a step: step g
    // adds quiet[countr_zero(g)], so the answer in hand is the walk's number
    // m = g ^ (g >> 1). A tie goes to the smallest m, as in the walk's order.
    Pattern answer = *fewest;
    int presses = count_cells(fewest);
    uint32_t best = 0;
    uint32_t combinations = uint32_t{1} << system->nullity;
    for (uint32_t g = 1; g < combinations; ++g) {
        const uint64_t* quiet = system->quiet[std::countr_zero(g)].bits;
        int count = 0;
        for (int w = 0; w < words; ++w) {
            answer.bits[w] ^= quiet[w];
            count += std::popcount(answer.bits[w]);
        }
        uint32_t m = g ^ (g >> 1);
        if (count < presses || (count == presses && m < best)) {
            *fewest = answer;
            presses = count;
            best = m;
        }
    }
    return presses;
}

}  // namespace solver
