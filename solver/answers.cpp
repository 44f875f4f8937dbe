#include "solver/answers.h"

#include <bit>
#include <cstdint>

#include "solver/quick_solve.h"

namespace solver {

namespace {

// One bit per cell, bit k for cell k = 5 * column + row: the quick solver's
// numbering, so its answer reads straight into a mask.
using Mask = std::uint32_t;

constexpr int CELLS = GRID_SIZE * GRID_SIZE;

// The lights that pressing button k flips, from the neighbour rule.
constexpr Mask press_effect(int k) {
    int column = k / GRID_SIZE;
    int row = k % GRID_SIZE;
    Mask effect = Mask{1} << k;
    if (row > 0) {
        effect |= Mask{1} << (k - 1);
    }
    if (row < GRID_SIZE - 1) {
        effect |= Mask{1} << (k + 1);
    }
    if (column > 0) {
        effect |= Mask{1} << (k - GRID_SIZE);
    }
    if (column < GRID_SIZE - 1) {
        effect |= Mask{1} << (k + GRID_SIZE);
    }
    return effect;
}

struct Quiet {
    int count;
    Mask set[CELLS];
};

// The press sets that change nothing: the null space of the press matrix,
// worked out by Gauss-Jordan elimination when the program is compiled. Each
// button that no row settles gives one set: that button pressed, and the
// settled buttons that its column of the reduced matrix names.
constexpr Quiet find_quiet() {
    Mask row[CELLS] = {};  // row i: the buttons that flip light i
    for (int k = 0; k < CELLS; ++k) {
        for (int i = 0; i < CELLS; ++i) {
            if ((press_effect(k) >> i & 1U) != 0) {
                row[i] |= Mask{1} << k;
            }
        }
    }
    int pivot[CELLS] = {};
    int rank = 0;
    Quiet quiet{};
    for (int column = 0; column < CELLS; ++column) {
        Mask bit = Mask{1} << column;
        int found = rank;
        while (found < CELLS && (row[found] & bit) == 0) {
            ++found;
        }
        if (found == CELLS) {
            continue;
        }
        Mask swap = row[found];
        row[found] = row[rank];
        row[rank] = swap;
        for (int i = 0; i < CELLS; ++i) {
            if (i != rank && (row[i] & bit) != 0) {
                row[i] ^= row[rank];
            }
        }
        pivot[rank++] = column;
    }
    for (int free = 0; free < CELLS; ++free) {
        bool settled = false;
        for (int i = 0; i < rank; ++i) {
            settled = settled || pivot[i] == free;
        }
        if (settled) {
            continue;
        }
        Mask set = Mask{1} << free;
        for (int i = 0; i < rank; ++i) {
            if ((row[i] >> free & 1U) != 0) {
                set |= Mask{1} << pivot[i];
            }
        }
        quiet.set[quiet.count++] = set;
    }
    return quiet;
}

constexpr Quiet QUIET = find_quiet();
// The quick solver settles buttons 0 to 22, so the two left free are 23 and
// 24, and every solvable board has 2^2 answers.
static_assert(QUIET.count == 2);
static_assert((QUIET.set[0] >> 23) == 1 && (QUIET.set[1] >> 23) == 2);

// Quiet sets combined as all_solutions orders them: none, the first, the
// second, both.
constexpr Mask COMBINED[ANSWER_COUNT] = {0, QUIET.set[0], QUIET.set[1],
                                         QUIET.set[0] ^ QUIET.set[1]};

// The three conversions walk the cells in mask order, k = 5 * column + row.
Mask lit_cells(const Board* board) {
    Mask lit = 0;
    int k = 0;
    for (int column = 0; column < GRID_SIZE; ++column) {
        for (int row = 0; row < GRID_SIZE; ++row, ++k) {
            lit |= static_cast<Mask>(board->cell[row][column] != 0) << k;
        }
    }
    return lit;
}

// The press matrix is symmetric, so the lights that presses can reach are
// the patterns that meet every quiet set in an even number of cells.
bool solvable(Mask lit) {
    return std::popcount(lit & QUIET.set[0]) % 2 == 0 && std::popcount(lit & QUIET.set[1]) % 2 == 0;
}

Mask pressed_cells(const Solution* solution) {
    Mask pressed = 0;
    int k = 0;
    for (int column = 0; column < GRID_SIZE; ++column) {
        for (int row = 0; row < GRID_SIZE; ++row, ++k) {
            pressed |= static_cast<Mask>(solution->cell[row][column] == 1) << k;
        }
    }
    return pressed;
}

void write_solution(Mask pressed, Solution* solution) {
    int k = 0;
    for (int column = 0; column < GRID_SIZE; ++column) {
        for (int row = 0; row < GRID_SIZE; ++row, ++k) {
            solution->cell[row][column] = static_cast<std::int32_t>(pressed >> k & 1U);
        }
    }
}

}  // namespace

int all_solutions(const Board* board, Solution answers[ANSWER_COUNT]) {
    if (!solvable(lit_cells(board))) {
        return 0;
    }
    quick_solve(board, &answers[0]);
    Mask quick = pressed_cells(&answers[0]);
    for (int i = 1; i < ANSWER_COUNT; ++i) {
        write_solution(quick ^ COMBINED[i], &answers[i]);
    }
    return ANSWER_COUNT;
}

int fewest_presses(const Board* board, Solution* solution) {
    if (!solvable(lit_cells(board))) {
        return -1;
    }
    quick_solve(board, solution);
    Mask quick = pressed_cells(solution);
    Mask best = quick;
    int presses = std::popcount(quick);
    for (int i = 1; i < ANSWER_COUNT; ++i) {
        int count = std::popcount(quick ^ COMBINED[i]);
        if (count < presses) {
            best = quick ^ COMBINED[i];
            presses = count;
        }
    }
    if (best != quick) {
        write_solution(best, solution);
    }
    return presses;
}

}  // namespace solver
