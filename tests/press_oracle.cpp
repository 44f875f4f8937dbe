#include "tests/press_oracle.h"

#include <bit>
#include <cstdlib>

namespace test {

void fill_press_oracle(int columns, int rows, PressOracle* oracle) {
    int cells = columns * rows;
    oracle->flips.assign(static_cast<std::size_t>(cells), 0);
    for (int k = 0; k < cells; ++k) {
        for (int i = 0; i < cells; ++i) {
            int distance =
                std::abs(i % columns - k % columns) + std::abs(i / columns - k / columns);
            if (distance <= 1) {
                oracle->flips[static_cast<std::size_t>(k)] |= 1U << i;
            }
        }
    }
    // Gray code order: step g presses or unpresses button countr_zero(g), so
    // the lights change by one button's flips and the press count by one.
    // Presses commute and a second press undoes the first, so this is the
    // whole search.
    std::uint32_t patterns = 1U << cells;
    oracle->fewest.assign(patterns, UNREACHED);
    oracle->fewest[0] = 0;
    std::uint32_t lights = 0;
    int presses = 0;
    for (std::uint32_t g = 1; g < patterns; ++g) {
        int k = std::countr_zero(g);
        lights ^= oracle->flips[static_cast<std::size_t>(k)];
        presses += ((g ^ (g >> 1)) >> k & 1U) != 0 ? 1 : -1;
        std::uint8_t* best = &oracle->fewest[lights];
        if (presses < *best) {
            *best = static_cast<std::uint8_t>(presses);
        }
    }
}

std::uint32_t lights_after(const PressOracle* oracle, std::uint32_t presses) {
    std::uint32_t lights = 0;
    for (; presses != 0; presses &= presses - 1) {
        lights ^= oracle->flips[static_cast<std::size_t>(std::countr_zero(presses))];
    }
    return lights;
}

}  // namespace test
