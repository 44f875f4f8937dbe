// The number of quiet sets of every square board up to 1000 x 1000, from
// light chasing's system, against the degree of a gcd of two polynomials
// over GF(2) that involves no elimination (tests/gf2_polynomial.h).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <iostream>
#include <vector>

#include "solver/chase.h"
#include "tests/gf2_polynomial.h"
#include "tests/parallel.h"

namespace {

constexpr int LARGEST = 1000;

TEST(ExhaustiveChase, EverySquareUpTo1000HasAsManyQuietSetsAsThePolynomialsSay) {
    std::vector<test::Polynomial> p = test::path_polynomials(LARGEST);
    std::vector<int> nullity(LARGEST + 1, -1);
    std::vector<int> expected(LARGEST + 1, -1);
    // The largest first, so that the threads finish together.
    std::atomic<int> next{LARGEST};
    test::on_every_cpu([&](unsigned, unsigned) {
        std::vector<std::uint64_t> tables;
        for (int n = next--; n >= 1; n = next--) {
            auto at = static_cast<std::size_t>(n);
            tables.assign(solver::chase_system_bytes(n, n) / 8, 0);
            solver::ChaseSystem system{};
            if (solver::build_chase_system(n, n, tables.data(), &system)) {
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
