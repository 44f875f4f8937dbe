/*
 * Turns the choice of lights into a shortest path between syndromes, where changing a cell is one
 * XOR step. fewest_changes first rebuilds the quiet sets in work, which both helpers read, then
 * searches from syndrome 0 until the target is reached and walks the recorded cells back to 0.
 */
#include "repair_oracle.h"

namespace quorvel {

namespace {

std::uint32_t syndrome_of(const PressSystem* system, const RepairWork* work,
                          const Pattern* lights) {
    std::uint32_t syndrome = 0;
    for (int i = 0; i < system->nullity; ++i) {
        // Sharing 3 cells with quiet[0] and 2 with quiet[1] gives syndrome 1, as only the odd
        // count sets its bit.
        if (count_common(lights, &work->quiet[i]) % 2 != 0) {
            syndrome |= std::uint32_t{1} << i;
        }
    }
    return syndrome;
}

// Fills work->cell_of and work->held_by with the distinct nonzero sets of
// quiet sets that hold some cell; returns how many.
int distinct_holders(const PressSystem* system, RepairWork* work) {
    int distinct = 0;
    for (int row = 0; row < system->rows; ++row) {
        for (int column = 0; column < system->columns; ++column) {
            std::uint32_t held = quiet_sets_holding(work->quiet, system->nullity, column, row);
            // A cell that no quiet set holds cannot change the syndrome, so it counts as seen and
            // is left out.
            bool seen = held == 0;
            for (int d = 0; d < distinct && !seen; ++d) {
                seen = work->held_by[d] == held;
            }
            if (!seen) {
                work->held_by[distinct] = held;
                work->cell_of[distinct] =
                    static_cast<std::uint16_t>(row * system->columns + column);
                ++distinct;
            }
        }
    }
    return distinct;
}

}  // namespace

int fewest_changes(const PressSystem* system, const Pattern* lights, RepairWork* work,
                   Pattern* changes) {
    if (lights->columns != system->columns || lights->rows != system->rows ||
        system->columns > SMALL_SIDE || system->rows > SMALL_SIDE ||
        changes->columns != system->columns || changes->rows != system->rows) {
        return -1;
    }
    // lights is read after this, so it must not share storage with changes: a cleared board would
    // give syndrome 0 and pass as solvable.
    clear_pattern(changes);
    for (int i = 0; i < system->nullity; ++i) {
        make_small_pattern(system->columns, system->rows, &work->quiet_storage[i], &work->quiet[i]);
        quiet_set(system, i, &work->quiet[i]);
    }
    std::uint32_t target = syndrome_of(system, work, lights);
    if (target == 0) {
        return 0;
    }
    int distinct = distinct_holders(system, work);
    std::uint32_t syndromes = std::uint32_t{1} << system->nullity;
    for (std::uint32_t s = 0; s < syndromes; ++s) {
        work->by_cell[s] = NOT_REACHED;
    }
    // The quiet sets are independent, so the cells' sets reach every
    // syndrome and the search ends at the target.
    work->by_cell[0] = 0;
    // Each syndrome is queued at most once, when first reached, so 2^nullity entries are enough.
    work->queue[0] = 0;
    std::uint32_t head = 0;
    std::uint32_t tail = 1;
    while (head < tail && work->by_cell[target] == NOT_REACHED) {
        std::uint32_t from = work->queue[head++];
        for (int d = 0; d < distinct; ++d) {
            std::uint32_t to = from ^ work->held_by[d];
            if (work->by_cell[to] == NOT_REACHED) {
                // Only the last step's cell is kept. The first to reach a syndrome stays, which
                // keeps its path a shortest one.
                work->by_cell[to] = work->cell_of[d];
                work->queue[tail++] = static_cast<std::uint16_t>(to);
            }
        }
    }
    int count = 0;
    // XOR undoes itself, so taking off a cell's quiet sets gives the syndrome before it. With
    // target 3 reached as 0, 1, 3, the walk goes 3, 1, 0 and counts 2. No cell comes up twice,
    // since a repeated step would cancel and the path would not be shortest.
    for (std::uint32_t s = target; s != 0; ++count) {
        int cell = work->by_cell[s];
        int column = cell_column(system->columns, cell);
        int row = cell_row(system->columns, cell);
        toggle_light(changes, column, row);
        s ^= quiet_sets_holding(work->quiet, system->nullity, column, row);
    }
    return count;
}

}  // namespace quorvel
