// Every pattern of lights on every small size through the library's
// any-size solver, its fewest presses and its walk through the answers,
// against an oracle that shares no code with it: the fewest presses that
// reach each pattern from the dark board, found by going through every
// press set of that size (tests/press_oracle.h). Walking the answers of
// every pattern must give every press set exactly once, each as an answer
// of the pattern it lights. The sizes: all up to 4 x 4, and 1 x N, 2 x N, N
// x 1 and N x 2 up to N = 10 (2^20 patterns at most). And the number of
// quiet sets of every square board up to 1000 x 1000 against the degree of
// a gcd of two polynomials over GF(2) that involves no elimination
// (tests/gf2_polynomial.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <iostream>
#include <vector>

#include "solver/engines/plain/any_size.h"
#include "tests/gf2_polynomial.h"
#include "tests/parallel.h"
#include "tests/patterns.h"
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

    static thread_local quorvel::SmallSystem small;
    EXPECT_TRUE(quorvel::build_small_system(size.columns, size.rows, &small));
    const quorvel::PressSystem* system = &small.system;
    std::vector<std::uint32_t> quiet;
    for (int i = 0; i < system->nullity; ++i) {
        test::Owned set(size.columns, size.rows);
        quorvel::quiet_set(system, i, set.get());
        quiet.push_back(test::mask_of(set.get()));
    }
    std::uint64_t reachable = 0;
    std::uint64_t wrong = 0;
    std::vector<bool> walked(patterns, false);
    std::uint64_t walked_count = 0;
    test::Small lights(size.columns, size.rows);
    test::Small presses(size.columns, size.rows);
    test::Small walk_answer(size.columns, size.rows);
    for (std::uint32_t bits = 0; bits < patterns; ++bits) {
        test::set_mask(lights.get(), bits);
        quorvel::Fewest found = quorvel::solve_fewest(&small, lights.get(), presses.get());
        std::uint32_t pressed = test::mask_of(presses.get());
        bool right = false;
        if (fewest[bits] == test::UNREACHED) {
            right = found.presses == -1 && pressed == 0;
        } else {
            ++reachable;
            right = found.presses == fewest[bits] && std::popcount(pressed) == found.presses &&
                    test::lights_after(&oracle, pressed) == bits && found.proven;
        }
        quorvel::AnswerWalk walk{};
        if (quorvel::first_answer(system, lights.get(), walk_answer.get(), &walk)) {
            right = right && walk.count == std::uint64_t{1} << system->nullity;
            std::uint32_t first = test::mask_of(&walk.answer);
            do {
                std::uint32_t answer = test::mask_of(&walk.answer);
                // Answer m is answer 0 with quiet[i] added for each bit i of m.
                std::uint32_t added = first;
                for (int i = 0; i < system->nullity; ++i) {
                    if ((walk.number >> i & 1U) != 0) {
                        added ^= quiet[static_cast<std::size_t>(i)];
                    }
                }
                right = right && answer == added && !walked[answer] &&
                        test::lights_after(&oracle, answer) == bits;
                walked[answer] = true;
                ++walked_count;
            } while (quorvel::next_answer(&walk));
        } else {
            right = right && walk.count == 0 && fewest[bits] == test::UNREACHED;
        }
        if (!right && wrong++ == 0) {
            ADD_FAILURE() << size.columns << " x " << size.rows << ": pattern " << bits << " got "
                          << found.presses << " presses, the fewest is " << int{fewest[bits]};
        }
    }
    // Each reachable pattern has 2^nullity answers, so 2^(cells - nullity)
    // patterns are reachable.
    EXPECT_EQ(reachable, std::uint64_t{1} << (cells - system->nullity))
        << size.columns << " x " << size.rows;
    EXPECT_EQ(system->rank + system->nullity, cells);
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

constexpr int LARGEST = 1000;

TEST(ExhaustiveAnySize, EverySquareUpTo1000HasAsManyQuietSetsAsThePolynomialsSay) {
    std::vector<test::Polynomial> p = test::path_polynomials(LARGEST);
    std::vector<int> nullity(LARGEST + 1, -1);
    std::vector<int> expected(LARGEST + 1, -1);
    // The largest first, so that the threads finish together.
    std::atomic<int> next{LARGEST};
    test::on_every_cpu([&](unsigned, unsigned) {
        std::vector<std::uint64_t> tables;
        for (int n = next--; n >= 1; n = next--) {
            auto at = static_cast<std::size_t>(n);
            tables.assign(quorvel::press_system_bytes(n, n) / 8, 0);
            quorvel::PressSystem system{};
            if (quorvel::build_press_system(n, n, tables.data(), &system)) {
                nullity[at] = system.nullity;
            }
            expected[at] = test::gcd_degree(p[at], test::shifted_by_one(p[at]));
        }
    });
    int wrong = 0;
    int most = 0;
    for (int n = 1; n <= LARGEST; ++n) {
        auto at = static_cast<std::size_t>(n);
        if (nullity[at] != expected[at] && wrong++ < 5) {
            ADD_FAILURE() << n << " x " << n << ": " << nullity[at]
                          << " quiet sets, the polynomials say " << expected[at];
        }
        most = std::max(most, nullity[at]);
    }
    std::cout << "squares: " << LARGEST << ", most quiet sets: " << most << ", wrong: " << wrong
              << '\n';
    EXPECT_EQ(wrong, 0);
}

}  // namespace
