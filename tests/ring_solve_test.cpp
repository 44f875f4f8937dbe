// The ring solver (solver/engines/ring/ring_solve.h) against light chasing
// (solver/engines/plain/any_size.h), which shares no code with it: the same nullity,
// quiet sets and answer 0, press for press, on every size up to 64 x 64 and
// on random larger ones, goal 1 as goal 0 on the lights flipped; every
// answer played dark by this file's own press rule; the nullity against
// the polynomial gcd of tests/gf2_polynomial.h; and the polynomial
// arithmetic against products and remainders taken bit by bit.
#include "solver/engines/ring/ring_solve.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "solver/algebra/ring.h"
#include "solver/engines/plain/any_size.h"
#include "tests/gf2_polynomial.h"

namespace {

using quorvel::Pattern;
using quorvel::RingStatus;
using quorvel::RingSystem;
using Words = std::vector<std::uint64_t>;

// A pattern over its own words, of any size the ring solver takes.
struct Board {
    Words words;
    Pattern pattern{};
    Board(int columns, int rows)
        : words(quorvel::ring_pattern_bytes(columns, rows) / 8 + 1),
          pattern{columns, rows, quorvel::row_words(columns), words.data()} {}
    Board(const Board& other) : words(other.words), pattern(other.pattern) {
        pattern.bits = words.data();
    }
    Board& operator=(const Board& other) = delete;
    ~Board() = default;
    Pattern* get() { return &pattern; }
    std::uint64_t* row(int r) {
        return words.data() +
               static_cast<std::size_t>(r) * static_cast<std::size_t>(pattern.stride_words);
    }
    bool operator==(const Board& other) const {
        return pattern.columns == other.pattern.columns && pattern.rows == other.pattern.rows &&
               words == other.words;
    }
};

std::uint64_t last_mask(int columns) {
    return columns % 64 == 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << (columns % 64)) - 1;
}

// The lights that presses turn on from the dark board, by the cross: each
// press flips its cell, the cells left and right, and the cells above and
// below, a row of words at a time.
Board lights_of(Board* presses) {
    int columns = presses->pattern.columns;
    int rows = presses->pattern.rows;
    int words = presses->pattern.stride_words;
    Board lights(columns, rows);
    for (int r = 0; r < rows; ++r) {
        const std::uint64_t* p = presses->row(r);
        std::uint64_t* out = lights.row(r);
        for (int w = 0; w < words; ++w) {
            std::uint64_t sideways = p[w] << 1 ^ p[w] >> 1;
            sideways ^= w > 0 ? p[w - 1] >> 63 : 0;
            sideways ^= w + 1 < words ? p[w + 1] << 63 : 0;
            std::uint64_t changed = p[w] ^ sideways;
            changed ^= r > 0 ? presses->row(r - 1)[w] : 0;
            changed ^= r + 1 < rows ? presses->row(r + 1)[w] : 0;
            out[w] = changed;
        }
        out[words - 1] &= last_mask(columns);
    }
    return lights;
}

// Whether presses take lights to goal (0: all dark, 1: all lit).
bool reaches_goal(const Board& lights, Board presses, int goal) {
    Board made = lights_of(&presses);
    Board wanted(lights.pattern.columns, lights.pattern.rows);
    for (int r = 0; r < wanted.pattern.rows; ++r) {
        for (int w = 0; w < wanted.pattern.stride_words; ++w) {
            wanted.row(r)[w] = goal == 1 ? ~std::uint64_t{0} : 0;
        }
        wanted.row(r)[wanted.pattern.stride_words - 1] &= last_mask(wanted.pattern.columns);
    }
    for (std::size_t i = 0; i < made.words.size(); ++i) {
        made.words[i] ^= lights.words[i];
    }
    return made == wanted;
}

Board random_board(int columns, int rows, std::mt19937_64* random) {
    Board board(columns, rows);
    for (int r = 0; r < rows; ++r) {
        for (int w = 0; w < board.pattern.stride_words; ++w) {
            board.row(r)[w] = (*random)();
        }
        board.row(r)[board.pattern.stride_words - 1] &= last_mask(columns);
    }
    return board;
}

Board flipped(const Board& lights) {
    Board out = lights;
    for (int r = 0; r < out.pattern.rows; ++r) {
        for (int w = 0; w < out.pattern.stride_words; ++w) {
            out.row(r)[w] = ~out.row(r)[w];
        }
        out.row(r)[out.pattern.stride_words - 1] &= last_mask(out.pattern.columns);
    }
    return out;
}

struct Ring {
    Words tables;
    Words work;
    RingSystem system{};
    Ring(int columns, int rows) : tables(quorvel::ring_system_bytes(columns, rows) / 8) {
        EXPECT_EQ(
            quorvel::build_ring_system(columns, rows, tables.data(), tables.size() * 8, &system),
            RingStatus::solved);
        work.assign(quorvel::ring_work_bytes(&system) / 8, 0);
    }
    RingStatus answer(Board* lights, int goal, Board* presses) {
        return quorvel::ring_answer(&system, lights->get(), goal, work.data(), work.size() * 8,
                                    presses->get());
    }
    RingStatus quiet(int i, Board* quiet) {
        return quorvel::ring_quiet_set(&system, i, work.data(), work.size() * 8, quiet->get());
    }
};

struct Chased {
    Words tables;
    quorvel::PressSystem system{};
    Chased(int columns, int rows) : tables(quorvel::press_system_bytes(columns, rows) / 8) {
        EXPECT_TRUE(quorvel::build_press_system(columns, rows, tables.data(), &system));
    }
    bool answer(Board* lights, Board* presses) {
        return quorvel::one_answer(&system, lights->get(), presses->get());
    }
};

std::string size_name(int columns, int rows) {
    return std::to_string(columns) + " x " + std::to_string(rows);
}

// The ring solver's nullity, quiet sets and answers against the chase's on
// one size: a solvable board and a random one (often unsolvable), at both
// goals, each answer played.
void agree_on(int columns, int rows, std::mt19937_64* random) {
    SCOPED_TRACE(size_name(columns, rows));
    Ring ring(columns, rows);
    Chased chased(columns, rows);
    ASSERT_EQ(ring.system.nullity, chased.system.nullity);
    for (int i = 0; i < ring.system.nullity; ++i) {
        Board mine(columns, rows);
        Board theirs(columns, rows);
        ASSERT_EQ(ring.quiet(i, &mine), RingStatus::solved);
        quorvel::quiet_set(&chased.system, i, theirs.get());
        ASSERT_EQ(quorvel::free_row(&chased.system, i), rows - ring.system.nullity + i);
        ASSERT_TRUE(mine == theirs) << "quiet set " << i;
    }
    Board pressed = random_board(columns, rows, random);
    Board boards[2] = {lights_of(&pressed), random_board(columns, rows, random)};
    for (Board& lights : boards) {
        for (int goal = 0; goal < 2; ++goal) {
            Board mine(columns, rows);
            Board theirs(columns, rows);
            Board asked = goal == 1 ? flipped(lights) : lights;
            bool solvable = chased.answer(&asked, &theirs);
            ASSERT_EQ(ring.answer(&lights, goal, &mine),
                      solvable ? RingStatus::solved : RingStatus::unsolvable)
                << "goal " << goal;
            ASSERT_TRUE(mine == theirs) << "goal " << goal;
            if (solvable) {
                ASSERT_TRUE(reaches_goal(lights, mine, goal)) << "goal " << goal;
            }
        }
    }
}

#ifdef QUORVEX_LIGHT_TESTS
constexpr int EVERY_SIDE = 24;
constexpr int NULLITY_SIDE = 400;
#else
constexpr int EVERY_SIDE = 64;
constexpr int NULLITY_SIDE = 3000;
#endif

TEST(RingSolve, AgreesWithTheChaseOnEverySizeUpTo64x64) {
    std::mt19937_64 random(29);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same every run
    for (int rows = 1; rows <= EVERY_SIDE; ++rows) {
        for (int columns = 1; columns <= EVERY_SIDE; ++columns) {
            agree_on(columns, rows, &random);
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

// Larger sizes up to 4096 a side (the chase's limit), narrow, wide and
// square; the lines are columns from 16 times as wide as tall (1041 x 65,
// not 1040 x 65), and of one cell on one row or column.
TEST(RingSolve, AgreesWithTheChaseOnLargerSizes) {
    std::mt19937_64 random(4096);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same every run
    const int sizes[][2] = {{65, 1000}, {1000, 65}, {129, 130}, {300, 2000}, {2000, 300},
                            {4096, 1},  {1, 4096},  {991, 991}, {1023, 64},  {64, 1023},
                            {1040, 65}, {1041, 65}, {4096, 65}, {4096, 200}, {3000, 129},
                            {1, 200},   {197, 1},   {129, 1},   {1, 129}};
    for (const auto& size : sizes) {
        agree_on(size[0], size[1], &random);
    }
}

// By hand (--gtest_also_run_disabled_tests; doc/FIGURES.md): random sizes
// up to 4096 against the chase, and to 10,000 x 10,000 played.
TEST(RingSolve, DISABLED_AgreesOnRandomSizesUpTo10000) {
    std::mt19937_64 random(10000);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same every run
    for (int trial = 0; trial < 40; ++trial) {
        int columns = static_cast<int>(random() % 4096) + 1;
        int rows = static_cast<int>(random() % 4096) + 1;
        agree_on(columns, rows, &random);
    }
    const int large[][2] = {{10000, 10000}, {9973, 10000}, {10000, 6007}, {5000, 9999}};
    for (const auto& size : large) {
        SCOPED_TRACE(size_name(size[0], size[1]));
        Ring ring(size[0], size[1]);
        Board pressed = random_board(size[0], size[1], &random);
        Board lights = lights_of(&pressed);
        for (int goal = 0; goal < 2; ++goal) {
            Board mine(size[0], size[1]);
            RingStatus status = ring.answer(&lights, goal, &mine);
            if (goal == 0 || status == RingStatus::solved) {
                ASSERT_EQ(status, RingStatus::solved);
                ASSERT_TRUE(reaches_goal(lights, mine, goal));
            }
        }
        for (int i = 0; i < ring.system.nullity && i < 3; ++i) {
            Board quiet(size[0], size[1]);
            ASSERT_EQ(ring.quiet(i, &quiet), RingStatus::solved);
            Board dark(size[0], size[1]);
            ASSERT_TRUE(reaches_goal(dark, quiet, 0));
        }
    }
}

// The degree of gcd(p_n(x), p_n(x + 1)), the polynomials of the tests' own.
std::vector<int> gcd_nullities(int most) {
    std::vector<test::Polynomial> paths = test::path_polynomials(most);
    std::vector<int> nullities(static_cast<std::size_t>(most) + 1, 0);
    for (int n = 1; n <= most; ++n) {
        const test::Polynomial& p = paths[static_cast<std::size_t>(n)];
        nullities[static_cast<std::size_t>(n)] = test::gcd_degree(p, test::shifted_by_one(p));
    }
    return nullities;
}

TEST(RingSolve, HasTheGcdsNullityOnEverySquareUpTo3000) {
    std::vector<int> nullities = gcd_nullities(NULLITY_SIDE);
    for (int n = 1; n <= NULLITY_SIDE; ++n) {
        Ring ring(n, n);
        ASSERT_EQ(ring.system.nullity, nullities[static_cast<std::size_t>(n)]) << n;
    }
}

// Sampled squares up to 25,000, among them the powers of 2 and the sides
// just below, whose nullities are large.
TEST(RingSolve, HasTheGcdsNullityOnSampledSquaresUpTo25000) {
#ifdef QUORVEX_LIGHT_TESTS
    const int sides[] = {4095, 4096, 5000};
#else
    const int sides[] = {4095,  4096,  5000,  8191,  8192,  10000,
                         12287, 16383, 16384, 20000, 24999, 25000};
#endif
    for (int n : sides) {
        std::vector<test::Polynomial> paths = test::path_polynomials(n);
        const test::Polynomial& p = paths[static_cast<std::size_t>(n)];
        Ring ring(n, n);
        ASSERT_EQ(ring.system.nullity, test::gcd_degree(p, test::shifted_by_one(p))) << n;
    }
}

TEST(RingSolve, RefusesSizesOutOfRangeAndShortStorage) {
    Words tables(quorvel::ring_system_bytes(8, 8) / 8);
    RingSystem system{};
    for (auto size : {std::pair{0, 5}, std::pair{5, 0}, std::pair{65537, 1}, std::pair{1, 65537}}) {
        EXPECT_EQ(quorvel::ring_system_bytes(size.first, size.second), 0U);
        EXPECT_EQ(quorvel::build_ring_system(size.first, size.second, tables.data(),
                                             tables.size() * 8, &system),
                  RingStatus::size_refused);
    }
    EXPECT_EQ(quorvel::build_ring_system(8, 8, tables.data(), tables.size() * 8 - 8, &system),
              RingStatus::storage_short);
    EXPECT_GT(quorvel::ring_system_bytes(65536, 65536), 0U);
    Ring ring(8, 8);
    Board lights(8, 8);
    Board presses(8, 8);
    Board other(8, 9);
    EXPECT_EQ(quorvel::ring_answer(&ring.system, lights.get(), 0, ring.work.data(),
                                   ring.work.size() * 8 - 8, presses.get()),
              RingStatus::storage_short);
    EXPECT_EQ(ring.answer(&other, 0, &presses), RingStatus::size_differs);
    EXPECT_EQ(ring.answer(&lights, 2, &presses), RingStatus::size_differs);
    EXPECT_EQ(ring.quiet(0, &presses), RingStatus::size_differs);  // 8 x 8 has none
}

// The smallest and largest lines: one row or column of 65,536.
TEST(RingSolve, SolvesTheLongestLines) {
    std::mt19937_64 random(65536);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same every run
    for (auto size : {std::pair{65536, 1}, std::pair{1, 65536}, std::pair{65534, 1},
                      std::pair{1, 65534}, std::pair{65536, 2}}) {
        SCOPED_TRACE(size_name(size.first, size.second));
        Ring ring(size.first, size.second);
        Board pressed = random_board(size.first, size.second, &random);
        Board lights = lights_of(&pressed);
        Board presses(size.first, size.second);
        ASSERT_EQ(ring.answer(&lights, 0, &presses), RingStatus::solved);
        EXPECT_TRUE(reaches_goal(lights, presses, 0));
    }
}

// ---- The polynomial arithmetic --------------------------------------------

Words bitwise_product(const Words& a, const Words& b) {
    Words product(a.size() + b.size(), 0);
    for (std::size_t i = 0; i < a.size() * 64; ++i) {
        if ((a[i / 64] >> (i % 64) & 1U) != 0) {
            for (std::size_t j = 0; j < b.size() * 64; ++j) {
                if ((b[j / 64] >> (j % 64) & 1U) != 0) {
                    product[(i + j) / 64] ^= std::uint64_t{1} << ((i + j) % 64);
                }
            }
        }
    }
    return product;
}

TEST(Ring, MultipliesAndDividesAsBitByBit) {
    std::mt19937_64 random(2);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same every run
    for (int trial = 0; trial < 20; ++trial) {
        int a_words = static_cast<int>(random() % 4) + 1;
        int b_words = static_cast<int>(random() % 4) + 1;
        Words a(static_cast<std::size_t>(a_words));
        Words b(static_cast<std::size_t>(b_words));
        for (auto& w : a) {
            w = random();
        }
        for (auto& w : b) {
            w = random();
        }
        Words product(a.size() + b.size());
        quorvel::poly_multiply(a.data(), a_words, b.data(), b_words, product.data());
        ASSERT_EQ(product, bitwise_product(a, b));
        // product / b is a, with nothing left over.
        int b_degree = quorvel::poly_degree(b.data(), b_words);
        Words quotient(product.size());
        quorvel::poly_divide(product.data(), static_cast<int>(product.size()), b.data(), b_degree,
                             quotient.data());
        EXPECT_EQ(quorvel::poly_degree(product.data(), static_cast<int>(product.size())), -1);
        quotient.resize(a.size());
        EXPECT_EQ(quotient, a);
    }
}

TEST(Ring, ShiftsByOneAsTheTestsPolynomials) {
    std::mt19937_64 random(3);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same every run
    for (int words : {1, 2, 3, 5, 8}) {
        Words p(static_cast<std::size_t>(words));
        for (auto& w : p) {
            w = random();
        }
        test::Polynomial expected = test::shifted_by_one(p);
        quorvel::poly_shift_by_one(p.data(), words);
        EXPECT_EQ(p, expected) << words;
    }
}

TEST(Ring, GcdAndCofactorOfThePathPolynomials) {
    std::vector<test::Polynomial> paths = test::path_polynomials(300);
    for (int n : {1, 2, 5, 17, 64, 65, 127, 300}) {
        Words u(static_cast<std::size_t>(quorvel::poly_words(n)));
        Words scratch(u.size());
        quorvel::poly_path(n, u.data(), scratch.data());
        Words expected = paths[static_cast<std::size_t>(n)];
        expected.resize(u.size());
        ASSERT_EQ(u, expected) << n;
        // gcd(U_n(y), U_(n-1)(y) shifted) against the tests' gcd.
        Words a = paths[static_cast<std::size_t>(n - 1)];
        a.resize(u.size());
        quorvel::poly_shift_by_one(a.data(), static_cast<int>(a.size()));
        Words g(u.size());
        Words s(u.size());
        Words more(2 * u.size());
        int degree =
            quorvel::poly_gcd_cofactor(a.data(), u.data(), n, g.data(), s.data(), more.data());
        EXPECT_EQ(degree, test::gcd_degree(paths[static_cast<std::size_t>(n)], a)) << n;
        // s a = g modulo u.
        Words product(2 * u.size());
        quorvel::poly_multiply(s.data(), static_cast<int>(s.size()), a.data(),
                               static_cast<int>(a.size()), product.data());
        quorvel::poly_divide(product.data(), static_cast<int>(product.size()), u.data(), n,
                             nullptr);
        product.resize(u.size());
        EXPECT_EQ(product, g) << n;
    }
}

}  // namespace
