/*
 * Finds out whether a board has an answer and, when it has none, which fewest lights to change.
 * The overlap with each quiet set gives one bit of a parity word, and a word of 0 ends the work
 * early. Otherwise a breadth-first search from 0, one cell a step, notes the cell that first
 * reached each word, and those notes are followed back from the board's own word to give the
 * changes.
 */
#include "companion/explain.h"

#include <cstdint>
#include <vector>

namespace companion {

namespace {

// Bit i: whether cell n is in quiet set i.
std::uint32_t parities_of_cell(const solver::PressSystem* system, int n) {
    std::uint32_t parities = 0;
    for (int i = 0; i < system->nullity; ++i) {
        if (solver::pattern_cell(&system->quiet[i], n % system->columns, n / system->columns)) {
            parities |= std::uint32_t{1} << i;
        }
    }
    return parities;
}

}  // namespace

bool explain(const solver::PressSystem* system, const solver::Pattern* lights,
             Explanation* explanation) {
    std::uint32_t odd = 0;  // bit i: lights meets quiet set i oddly
    explanation->quiet = -1;
    // Counts down, so the last odd set written to quiet and overlap is the one with the lowest
    // index.
    for (int i = system->nullity - 1; i >= 0; --i) {
        int overlap = solver::count_common(lights, &system->quiet[i]);
        if (overlap % 2 != 0) {
            odd |= std::uint32_t{1} << i;
            explanation->quiet = i;
            explanation->overlap = overlap;
        }
    }
    if (odd == 0) {
        return false;
    }
    std::vector<std::uint32_t> parities(static_cast<std::size_t>(system->cells));
    for (int n = 0; n < system->cells; ++n) {
        parities[static_cast<std::size_t>(n)] = parities_of_cell(system, n);
    }
    std::uint32_t states = std::uint32_t{1} << system->nullity;
    std::vector<int> by_cell(states, -1);  // the cell that first reached a state
    std::vector<std::uint32_t> queue{0};
    std::vector<bool> reached(states, false);
    reached[0] = true;
    for (std::size_t next = 0; next < queue.size() && !reached[odd]; ++next) {
        for (int n = 0; n < system->cells; ++n) {
            std::uint32_t state = queue[next] ^ parities[static_cast<std::size_t>(n)];
            if (!reached[state]) {
                reached[state] = true;
                by_cell[state] = n;
                queue.push_back(state);
            }
        }
    }
    solver::clear_pattern(&explanation->changes, system->columns, system->rows);
    // XOR undoes itself, so the same cell leads back: state 3, reached from 1 by a cell of
    // parities 2, returns to 3 ^ 2 = 1.
    for (std::uint32_t state = odd; state != 0;) {
        int n = by_cell[state];
        solver::toggle_light(&explanation->changes, n % system->columns, n / system->columns);
        state ^= parities[static_cast<std::size_t>(n)];
    }
    return true;
}

}  // namespace companion
