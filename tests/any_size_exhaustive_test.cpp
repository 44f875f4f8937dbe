// Every pattern of lights on every small size through the any-size solver,
// against an oracle that shares no code with it: the fewest presses that
// reach each pattern from the dark board, found by going through every press
// set of that size. The sizes: all up to 4 x 4, and 1 x N, 2 x N, N x 1 and
// N x 2 up to N = 10 (2^20 patterns at most).
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "solver/any_size.h"
#include "tests/parallel.h"

namespace {

struct Size {
    int columns;
    int rows;
};

std::vector<Size> small_sizes() {
    std::vector<Size> sizes;
    for (int columns = 1; columns <= 10; ++columns) {
        for (int rows = 1; rows <= 10; ++rows) {
            if ((columns <= 4 && rows <= 4) || columns <= 2 || rows <= 2) {
                sizes.push_back({columns, rows});
            }
        }
    }
    return sizes;
}

constexpr std::uint8_t UNREACHED = 0xFF;

// Checks every pattern of one size; returns the number of wrong patterns and
// says the first of them.
std::uint64_t check_size(Size size) {
    int cells = size.columns * size.rows;
    // Bit k is cell k = column * rows + row, as the solver numbers them.
    std::vector<std::uint32_t> flips(static_cast<std::size_t>(cells));
    for (int k = 0; k < cells; ++k) {
        for (int i = 0; i < cells; ++i) {
            int distance =
                std::abs(i % size.rows - k % size.rows) + std::abs(i / size.rows - k / size.rows);
            if (distance <= 1) {
                flips[static_cast<std::size_t>(k)] |= 1U << i;
            }
        }
    }
    std::uint32_t patterns = 1U << cells;
    std::vector<std::uint8_t> fewest(patterns, UNREACHED);
    fewest[0] = 0;
    std::uint32_t lights = 0;
    int presses = 0;
    for (std::uint32_t g = 1; g < patterns; ++g) {
        int k = std::countr_zero(g);
        lights ^= flips[static_cast<std::size_t>(k)];
        presses += ((g ^ (g >> 1)) >> k & 1U) != 0 ? 1 : -1;
        if (presses < fewest[lights]) {
            fewest[lights] = static_cast<std::uint8_t>(presses);
        }
    }

    static thread_local solver::PressSystem system;
    EXPECT_TRUE(solver::build_press_system(size.columns, size.rows, &system));
    std::uint64_t reachable = 0;
    std::uint64_t wrong = 0;
    for (std::uint32_t bits = 0; bits < patterns; ++bits) {
        solver::Pattern pattern;
        solver::clear_pattern(&pattern, size.columns, size.rows);
        pattern.bits[0] = bits;
        solver::Pattern answer;
        int found = solver::solve_pattern(&system, &pattern, &answer);
        bool right = false;
        if (fewest[bits] == UNREACHED) {
            right = found == -1 && solver::count_cells(&answer) == 0;
        } else {
            ++reachable;
            std::uint32_t after = bits;
            for (std::uint64_t pressed = answer.bits[0]; pressed != 0; pressed &= pressed - 1) {
                after ^= flips[static_cast<std::size_t>(std::countr_zero(pressed))];
            }
            right = found == fewest[bits] && std::popcount(answer.bits[0]) == found && after == 0;
        }
        if (!right && wrong++ == 0) {
            ADD_FAILURE() << size.columns << " x " << size.rows << ": pattern " << bits << " got "
                          << found << " presses, the fewest is " << int{fewest[bits]};
        }
    }
    // Each reachable pattern has 2^nullity answers, so 2^(cells - nullity)
    // patterns are reachable.
    EXPECT_EQ(reachable, std::uint64_t{1} << (cells - system.nullity))
        << size.columns << " x " << size.rows;
    EXPECT_EQ(system.rank + system.nullity, cells);
    return wrong;
}

TEST(ExhaustiveAnySize, EveryPatternOfEverySmallSizeGetsTheFewestPresses) {
    std::vector<Size> sizes = small_sizes();
    std::atomic<std::size_t> next{0};
    std::atomic<std::uint64_t> wrong{0};
    test::on_every_cpu([&](unsigned, unsigned) {
        for (std::size_t i = next++; i < sizes.size(); i = next++) {
            wrong += check_size(sizes[i]);
        }
    });
    std::cout << "sizes: " << sizes.size() << ", wrong patterns: " << wrong << '\n';
    EXPECT_EQ(wrong, 0U);
}

}  // namespace
