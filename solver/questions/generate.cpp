#include "solver/questions/generate.h"

#include <bit>

#include "solver/base/random.h"
#include "solver/console/answers.h"

namespace quorvel {

namespace {

constexpr std::uint64_t LARGEST_SEED = 0x51ab1e5eedU;

bool is_small(const PressSystem* system) {
    return system->columns <= SMALL_SIDE && system->rows <= SMALL_SIDE;
}

// A pattern of the system's size over small storage.
Pattern small_view(const PressSystem* system, SmallPattern* storage) {
    Pattern pattern{};
    make_small_pattern(system->columns, system->rows, storage, &pattern);
    return pattern;
}

// Chases the quiet sets into work, where the passes read them.
void load_quiet(const PressSystem* system, MakeWork* work) {
    for (int i = 0; i < system->nullity; ++i) {
        work->quiet[i] = small_view(system, &work->quiet_storage[i]);
        quiet_set(system, i, &work->quiet[i]);
    }
}

// Each combination's room: the cells it holds less twice those it shares
// with the press set being built. The set is a fewest answer while every
// room is 0 or more; the combinations with a room under 2 (tight) stop any
// cell they hold from joining.
void start_rooms(const PressSystem* system, MakeWork* work) {
    SmallPattern combined_storage{};
    Pattern combined = small_view(system, &combined_storage);
    std::uint32_t combinations = std::uint32_t{1} << system->nullity;
    work->tight_count = 0;
    for (std::uint32_t g = 1; g < combinations; ++g) {
        add_pattern(&combined, &work->quiet[std::countr_zero(g)]);
        std::uint32_t c = g ^ (g >> 1);
        work->room[c] = static_cast<std::int16_t>(count_cells(&combined));
        if (work->room[c] < 2) {
            work->tight[work->tight_count++] = static_cast<std::uint16_t>(c);
        }
    }
}

bool can_add(const MakeWork* work, std::uint32_t held) {
    for (int t = 0; t < work->tight_count; ++t) {
        if (std::popcount(work->tight[t] & held) % 2 != 0) {
            return false;
        }
    }
    return true;
}

void add_cell(const PressSystem* system, MakeWork* work, std::uint32_t held) {
    if (held == 0) {
        return;  // no combination holds the cell
    }
    std::uint32_t combinations = std::uint32_t{1} << system->nullity;
    for (std::uint32_t c = 1; c < combinations; ++c) {
        if (std::popcount(c & held) % 2 != 0) {
            work->room[c] = static_cast<std::int16_t>(work->room[c] - 2);
            if (work->room[c] == 0 || work->room[c] == 1) {
                work->tight[work->tight_count++] = static_cast<std::uint16_t>(c);
            }
        }
    }
}

// One pass in a fresh random order, adding every cell that keeps the set a
// fewest answer until it has k; returns how many it holds.
int build_presses(const PressSystem* system, int k, std::uint64_t* random, MakeWork* work,
                  Pattern* presses) {
    int cells = system->columns * system->rows;
    for (int i = 0; i < cells; ++i) {
        work->order[i] = static_cast<std::uint16_t>(i);
    }
    shuffle(work->order, cells, random);
    start_rooms(system, work);
    clear_pattern(presses);
    int count = 0;
    // The order numbers cells row by row, whatever numbering Pattern keeps.
    for (int i = 0; i < cells && count < k; ++i) {
        int column = cell_column(system->columns, work->order[i]);
        int row = cell_row(system->columns, work->order[i]);
        std::uint32_t held = quiet_sets_holding(work->quiet, system->nullity, column, row);
        if (can_add(work, held)) {
            add_cell(system, work, held);
            toggle_light(presses, column, row);
            ++count;
        }
    }
    return count;
}

// The largest set that MAKE_ATTEMPTS passes from one fixed seed build: the
// same for every caller, so every k up to its size can be met.
int build_largest(const PressSystem* system, MakeWork* work, Pattern* largest) {
    std::uint64_t random = LARGEST_SEED;
    int most = -1;
    SmallPattern presses_storage;
    Pattern presses = small_view(system, &presses_storage);
    for (int attempt = 0; attempt < MAKE_ATTEMPTS; ++attempt) {
        int count = build_presses(system, system->columns * system->rows, &random, work, &presses);
        if (count > most) {
            most = count;
            copy_pattern(largest, &presses);
        }
    }
    return most;
}

// The fewest presses of lights by the 5 x 5 solvers on that size, by the
// any-size solver elsewhere.
int fewest_of(SmallSystem* small, const Pattern* lights) {
    Board board{};
    if (board_from_pattern(lights, &board)) {
        Solution solution{};
        return fewest_presses(&board, &solution);
    }
    SmallPattern fewest_storage;
    Pattern fewest = small_view(&small->system, &fewest_storage);
    return solve_fewest(small, lights, &fewest).presses;
}

}  // namespace

int most_presses(const PressSystem* system) {
    if (!is_small(system)) {
        return -1;
    }
    SmallPattern held_storage;
    SmallPattern quiet_storage;
    Pattern held = small_view(system, &held_storage);
    Pattern quiet = small_view(system, &quiet_storage);
    for (int i = 0; i < system->nullity; ++i) {
        quiet_set(system, i, &quiet);
        for (int row = 0; row < system->rows; ++row) {
            held.bits[row] |= quiet.bits[row];  // a row to a word
        }
    }
    int some = count_cells(&held);
    return system->columns * system->rows - some + some / 2;
}

int most_made(const PressSystem* system, MakeWork* work) {
    if (!is_small(system)) {
        return -1;
    }
    load_quiet(system, work);
    SmallPattern largest_storage;
    Pattern largest = small_view(system, &largest_storage);
    return build_largest(system, work, &largest);
}

Made make_board(SmallSystem* small, int k, std::uint64_t seed, MakeWork* work, Pattern* lights) {
    const PressSystem* system = &small->system;
    clear_pattern(lights);
    if (k < 0 || k > most_presses(system) || lights->columns != system->columns ||
        lights->rows != system->rows) {
        return Made::no_such_board;
    }
    load_quiet(system, work);
    std::uint64_t random = seed;
    SmallPattern presses_storage;
    Pattern presses = small_view(system, &presses_storage);
    bool found = false;
    for (int attempt = 0; attempt < MAKE_ATTEMPTS && !found; ++attempt) {
        found = build_presses(system, k, &random, work, &presses) == k;
    }
    if (!found) {
        // k cells of the largest set, drawn from seed: every part of a
        // fewest answer is a fewest answer too.
        if (build_largest(system, work, &presses) < k) {
            return Made::none_found;
        }
        int held = 0;
        for (int row = 0; row < system->rows; ++row) {
            for (int column = 0; column < system->columns; ++column) {
                if (pattern_cell(&presses, column, row)) {
                    work->order[held++] =
                        static_cast<std::uint16_t>(row * system->columns + column);
                }
            }
        }
        shuffle(work->order, held, &random);
        for (int i = k; i < held; ++i) {
            toggle_light(&presses, cell_column(system->columns, work->order[i]),
                         cell_row(system->columns, work->order[i]));
        }
    }
    play_solution(lights, &presses);
    if (fewest_of(small, lights) != k) {
        clear_pattern(lights);  // not reached: a fewest answer
        return Made::none_found;
    }
    return Made::made;
}

}  // namespace quorvel
