#include "solver/console/answers.h"

#include <bit>

#include "solver/console/quick_solve.h"
#include "solver/engines/plain/pattern.h"

namespace quorvel {

namespace {

// One bit per cell in reading order, cell n at bit n: a 5 x 5 Pattern's
// rows, a word each, packed five bits apart.
using Mask = uint32_t;

constexpr int CELLS = GRID_SIZE * GRID_SIZE;

// The lights that pressing button n flips, by the neighbour rule.
constexpr Mask press_effect(int n) {
    Reach reach = press_reach(n % GRID_SIZE, n / GRID_SIZE);
    Mask effect = 0;
    for (int i = 0; i < REACH; ++i) {
        if (on_board(GRID_SIZE, GRID_SIZE, reach.column[i], reach.row[i])) {
            effect |= Mask{1} << cell_number(GRID_SIZE, reach.column[i], reach.row[i]);
        }
    }
    return effect;
}

struct Quiet {
    int count;
    Mask set[CELLS];
};

// A basis of the quiet sets: the null space of the press matrix, worked out
// by Gauss-Jordan elimination when the program is compiled. Each button that
// no row settles gives one set: that button pressed, and the settled buttons
// that its column of the reduced matrix names.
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
static_assert(QUIET.count == 2, "every solvable 5 x 5 board has 2^2 answers");

// The quiet set, of the three, that leaves button (column, row) unpressed
// and presses the quick solver's other free button.
constexpr Mask quiet_without(int column, int row) {
    const Mask sets[3] = {QUIET.set[0], QUIET.set[1], QUIET.set[0] ^ QUIET.set[1]};
    for (Mask set : sets) {
        if ((set >> cell_number(GRID_SIZE, column, row) & 1U) == 0) {
            return set;
        }
    }
    return 0;
}

// The quick solver leaves buttons (row 3, column 4) and (row 4, column 4)
// free; the first quiet set presses only the first of them, the second only
// the second.
constexpr Mask FIRST = quiet_without(4, 4);
constexpr Mask SECOND = quiet_without(4, 3);
static_assert((FIRST >> cell_number(GRID_SIZE, 4, 3) & 1U) == 1);
static_assert((SECOND >> cell_number(GRID_SIZE, 4, 4) & 1U) == 1);

// Quiet sets added as all_solutions orders them: none, the first, the
// second, both.
constexpr Mask ADDED[ANSWER_COUNT] = {0, FIRST, SECOND, FIRST ^ SECOND};

Pattern five_by_five(SmallPattern* storage) {
    Pattern pattern{};
    make_small_pattern(GRID_SIZE, GRID_SIZE, storage, &pattern);
    return pattern;
}

Mask mask_of(const Pattern* pattern) {
    Mask mask = 0;
    for (int row = 0; row < GRID_SIZE; ++row) {
        mask |= static_cast<Mask>(pattern->bits[row]) << (row * GRID_SIZE);
    }
    return mask;
}

Mask lit_cells(const Board* board) {
    SmallPattern storage;
    Pattern lights = five_by_five(&storage);
    pattern_from_board(board, &lights);
    return mask_of(&lights);
}

// The press matrix is symmetric, so the lights that presses can reach are
// the patterns that meet every quiet set in an even number of cells.
bool solvable(Mask lit) {
    return std::popcount(lit & FIRST) % 2 == 0 && std::popcount(lit & SECOND) % 2 == 0;
}

Mask pressed_cells(const Solution* solution) {
    SmallPattern storage;
    Pattern presses = five_by_five(&storage);
    pattern_from_solution(solution, &presses);
    return mask_of(&presses);
}

void write_solution(Mask pressed, Solution* solution) {
    SmallPattern storage;
    Pattern presses = five_by_five(&storage);
    for (int row = 0; row < GRID_SIZE; ++row) {
        presses.bits[row] = pressed >> (row * GRID_SIZE) & ((Mask{1} << GRID_SIZE) - 1);
    }
    solution_from_pattern(&presses, solution);
}

}  // namespace

int all_solutions(const Board* board, Solution answers[ANSWER_COUNT]) {
    if (!solvable(lit_cells(board))) {
        return 0;
    }
    quick_solve(board, &answers[0]);
    Mask quick = pressed_cells(&answers[0]);
    for (int i = 1; i < ANSWER_COUNT; ++i) {
        write_solution(quick ^ ADDED[i], &answers[i]);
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
        int count = std::popcount(quick ^ ADDED[i]);
        if (count < presses) {
            best = quick ^ ADDED[i];
            presses = count;
        }
    }
    if (best != quick) {
        write_solution(best, solution);
    }
    return presses;
}

}  // namespace quorvel
