// Every pattern of lights on every small size through the any-size solvers
// (the elimination with its walk through the answers, and light chasing), against an oracle that
// shares no code with it: the fewest presses that reach each pattern from the dark board, found by
// going through every press set of that size (tests/press_oracle.h). Walking the answers of every
// pattern must give every press set exactly once, each as an answer of the pattern it lights. The
// sizes: all up to 4 x 4, and 1 x N, 2 x N, N x 1 and N x 2 up to N = 10 (2^20 patterns at most).
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <iostream>
#include <vector>

#include "solver/any_size.h"
#include "solver/chase.h"
#include "tests/parallel.h"
#include "tests/press_oracle.h"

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

// Checks every pattern of one size; returns the number of wrong patterns and
// says the first of them.
std::uint64_t check_size(Size size) {
    int cells = size.columns * size.rows;
    test::PressOracle oracle;
    test::fill_press_oracle(size.columns, size.rows, &oracle);
    const std::vector<std::uint8_t>& fewest = oracle.fewest;
    std::uint32_t patterns = 1U << cells;

    static thread_local solver::PressSystem system;
    EXPECT_TRUE(solver::build_press_system(size.columns, size.rows, &system));
    static thread_local solver::SmallChase chase;
    EXPECT_TRUE(solver::build_small_chase(size.columns, size.rows, &chase));
    EXPECT_EQ(chase.system.nullity, system.nullity);
    std::uint64_t reachable = 0;
    std::uint64_t wrong = 0;
    std::vector<bool> walked(patterns, false);
    std::uint64_t walked_count = 0;
    for (std::uint32_t bits = 0; bits < patterns; ++bits) {
        solver::Pattern pattern;
        solver::clear_pattern(&pattern, size.columns, size.rows);
        pattern.bits[0] = bits;
        solver::Pattern answer;
        int found = solver::solve_pattern(&system, &pattern, &answer);
        // The same lights in reading order, a row to a word, for light chasing.
        solver::SmallPattern lights{};
        solver::SmallPattern presses{};
        for (int k = 0; k < cells; ++k) {
            lights.bits[k / size.columns] |= static_cast<std::uint64_t>(bits >> k & 1U)
                                             << (k % size.columns);
        }
        solver::PatternView lights_view{size.columns, size.rows, 1, lights.bits};
        solver::PatternView presses_view{size.columns, size.rows, 1, presses.bits};
        solver::Fewest chased = solver::solve_fewest(&chase, lights_view, presses_view);
        std::uint32_t chased_pressed = 0;
        for (int k = 0; k < cells; ++k) {
            chased_pressed |= static_cast<std::uint32_t>(solver::pattern_cell(
                                  presses_view, k % size.columns, k / size.columns))
                              << k;
        }
        bool right = false;
        if (fewest[bits] == test::UNREACHED) {
            right = found == -1 && solver::count_cells(&answer) == 0 && chased.presses == -1;
        } else {
            ++reachable;
            auto pressed = static_cast<std::uint32_t>(answer.bits[0]);
            right = found == fewest[bits] && std::popcount(pressed) == found &&
                    test::lights_after(&oracle, pressed) == bits && chased.presses == found &&
                    chased.proven && chased_pressed == pressed;
        }
        solver::AnswerWalk walk;
        if (solver::first_answer(&system, &pattern, &walk)) {
            right = right && walk.count == std::uint32_t{1} << system.nullity;
            auto first = static_cast<std::uint32_t>(walk.answer.bits[0]);
            do {
                auto pressed = static_cast<std::uint32_t>(walk.answer.bits[0]);
                // Answer m is answer 0 with quiet[i] added for each bit i of m.
                std::uint32_t added = first;
                for (int i = 0; i < system.nullity; ++i) {
                    if ((walk.number >> i & 1U) != 0) {
                        added ^= static_cast<std::uint32_t>(system.quiet[i].bits[0]);
                    }
                }
                right = right && pressed == added && !walked[pressed] &&
                        test::lights_after(&oracle, pressed) == bits;
                walked[pressed] = true;
                ++walked_count;
            } while (solver::next_answer(&walk));
        } else {
            right = right && walk.count == 0 && fewest[bits] == test::UNREACHED;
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
    EXPECT_EQ(walked_count, patterns) << size.columns << " x " << size.rows;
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
