// The plain rule through the public calls on the sizes the ring solves:
// against a brute force over every press set on one-row boards past 20
// columns, against light chasing (solver/engines/plain/any_size.h, which shares no code
// with the ring) called directly on larger ones, press for press, and
// every answer played by this file's own press rule; the n x n nullity of
// the library's own system against the polynomial gcd of
// tests/gf2_polynomial.h; and the sides up to 65,536.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <quorvel/quorvel.h>
#include "solver/api/api_system.h"
#include "solver/base/board_bits.h"
#include "solver/engines/plain/any_size.h"
#include "tests/gf2_polynomial.h"

namespace {

using quorvel::Cells;
using quorvel::Puzzle;
using quorvel::Rule;
using quorvel::Status;

Rule plain_to(int goal) { return Rule{quorvel::SHAPE_CROSS, false, 2, goal}; }

std::size_t at(int n) { return static_cast<std::size_t>(n); }

// The cross pressed at every button of presses, on bytes.
Cells played(const Cells& lights, const Cells& presses, int columns, int rows) {
    Cells out = lights;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (presses[at(r) * at(columns) + at(c)] == 0) {
                continue;
            }
            const std::pair<int, int> moves[5] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (auto [dx, dy] : moves) {
                int x = c + dx;
                int y = r + dy;
                if (x >= 0 && x < columns && y >= 0 && y < rows) {
                    out[at(y) * at(columns) + at(x)] ^= 1U;
                }
            }
        }
    }
    return out;
}

bool all_at(const Cells& lights, int goal) {
    return std::ranges::all_of(lights, [goal](std::uint8_t light) { return light == goal; });
}

int presses_in(const Cells& presses) {
    int count = 0;
    for (std::uint8_t press : presses) {
        count += press;
    }
    return count;
}

Cells random_cells(std::size_t cells, std::mt19937_64* random) {
    Cells out(cells);
    for (std::uint8_t& cell : out) {
        cell = static_cast<std::uint8_t>((*random)() & 1U);
    }
    return out;
}

// ---- Against every press set of a row --------------------------------------

std::uint64_t row_lights(std::uint64_t presses, int columns) {
    std::uint64_t mask = (std::uint64_t{1} << columns) - 1;
    return (presses ^ presses << 1 ^ presses >> 1) & mask;
}

std::uint64_t bits_of(const Cells& cells) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        bits |= std::uint64_t{cells[i]} << i;
    }
    return bits;
}

// Every question on one row of 21 to 23 lights against all 2^columns press
// sets: 23 has a quiet set (a path of n cells has one when n + 1 is a
// multiple of 3), 21 and 22 none.
TEST(ApiRing, AnswersEveryQuestionOnARowAsEveryPressSetDoes) {
    std::mt19937_64 random(29);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same every run
    for (int columns : {21, 22, 23}) {
        std::vector<std::vector<std::uint64_t>> answers_of(std::size_t{1} << columns);
        for (std::uint64_t p = 0; p < std::uint64_t{1} << columns; ++p) {
            answers_of[static_cast<std::size_t>(row_lights(p, columns))].push_back(p);
        }
        for (int goal = 0; goal < 2; ++goal) {
            Puzzle puzzle(plain_to(goal), columns, 1);
            ASSERT_EQ(puzzle.status(), Status::ok);
            std::uint64_t flip = goal == 1 ? (std::uint64_t{1} << columns) - 1 : 0;
            for (int board = 0; board < 6; ++board) {
                Cells lights = random_cells(at(columns), &random);
                const std::vector<std::uint64_t>& all =
                    answers_of[static_cast<std::size_t>(bits_of(lights) ^ flip)];
                std::string name = std::to_string(columns) + " goal " + std::to_string(goal);
                quorvel::Answer fewest = puzzle.fewest(lights);
                quorvel::Explanation why = puzzle.explain(lights);
                if (all.empty()) {
                    EXPECT_EQ(puzzle.solve(lights).status, Status::no_answer) << name;
                    EXPECT_EQ(fewest.status, Status::no_answer) << name;
                    ASSERT_EQ(why.status, Status::ok) << name;
                    // The weight is quiet, and weighs the board and the goal apart.
                    Cells none(at(columns), 0);
                    EXPECT_TRUE(all_at(played(none, why.weight, columns, 1), 0)) << name;
                    int board_sum = 0;
                    int weight = presses_in(why.weight);
                    for (int i = 0; i < columns; ++i) {
                        board_sum += lights[at(i)] & why.weight[at(i)];
                    }
                    EXPECT_EQ(why.board_sum, board_sum % 2) << name;
                    EXPECT_EQ(why.goal_sum, goal * weight % 2) << name;
                    EXPECT_NE(why.board_sum, why.goal_sum) << name;
                    quorvel::Repair repair = puzzle.fewest_changes(lights);
                    ASSERT_EQ(repair.status, Status::ok) << name;
                    EXPECT_EQ(repair.changes, 1) << name;  // no board is two changes away
                    EXPECT_FALSE(
                        answers_of[static_cast<std::size_t>(bits_of(repair.changed) ^ flip)]
                            .empty())
                        << name;
                    EXPECT_EQ(std::popcount(bits_of(repair.changed) ^ bits_of(lights)), 1);
                    continue;
                }
                EXPECT_EQ(why.status, Status::solvable) << name;
                quorvel::Answer solved = puzzle.solve(lights);
                ASSERT_EQ(solved.status, Status::ok) << name;
                EXPECT_TRUE(all_at(played(lights, solved.presses, columns, 1), goal)) << name;
                std::set<std::uint64_t> walked;
                ASSERT_EQ(puzzle.walk(lights,
                                      [&](const Cells& presses) {
                                          walked.insert(bits_of(presses));
                                          return true;
                                      }),
                          Status::ok);
                EXPECT_EQ(walked, std::set<std::uint64_t>(all.begin(), all.end())) << name;
                int least = columns;
                for (std::uint64_t p : all) {
                    least = std::min(least, std::popcount(p));
                }
                ASSERT_EQ(fewest.status, Status::ok) << name;
                EXPECT_EQ(fewest.count, least) << name;
                EXPECT_TRUE(fewest.proven) << name;
                EXPECT_EQ(std::popcount(bits_of(fewest.presses)), least) << name;
                EXPECT_EQ(answers_of[static_cast<std::size_t>(
                              row_lights(bits_of(fewest.presses), columns))],
                          all)
                    << name;
            }
            EXPECT_EQ(puzzle.answer_count(), columns == 23 ? "2" : "1");
        }
        // A made board of k presses has k as its fewest, by every press set.
        Puzzle maker(plain_to(0), columns, 1);
        quorvel::MadeBoard made = maker.make_board(5, 7);
        ASSERT_EQ(made.status, Status::ok);
        int least = columns;
        for (std::uint64_t p : answers_of[static_cast<std::size_t>(bits_of(made.lights))]) {
            least = std::min(least, std::popcount(p));
        }
        EXPECT_EQ(least, 5) << columns;
    }
}

// ---- Against light chasing ---------------------------------------------------

// Light chasing's own answers on bytes.
struct Chasing {
    std::vector<std::uint64_t> tables;
    quorvel::PressSystem system{};
    std::vector<std::uint64_t> a;
    std::vector<std::uint64_t> b;
    quorvel::Pattern lights{};
    quorvel::Pattern presses{};
    int columns;
    int rows;
    Chasing(int c, int r)
        : tables(quorvel::press_system_bytes(c, r) / 8),
          a(quorvel::pattern_bytes(c, r) / 8),
          b(a.size()),
          columns(c),
          rows(r) {
        quorvel::build_press_system(c, r, tables.data(), &system);
        quorvel::make_pattern(c, r, a.data(), &lights);
        quorvel::make_pattern(c, r, b.data(), &presses);
    }
    Cells out() const {
        Cells cells(at(columns) * at(rows));
        quorvel::cells_from_pattern(&presses, cells.data());
        return cells;
    }
    Cells answer(const Cells& board) {
        quorvel::pattern_from_cells(board.data(), &lights);
        return quorvel::one_answer(&system, &lights, &presses) ? out() : Cells{};
    }
    Cells quiet(int i) {
        quorvel::quiet_set(&system, i, &presses);
        return out();
    }
};

int at_most_words(int count) { return (count + 63) / 64; }

Cells flipped(Cells lights) {
    for (std::uint8_t& light : lights) {
        light ^= 1U;
    }
    return lights;
}

// Sizes routed to the ring: wide ones (more than 16 columns a row), tall
// ones, square ones from 600 a side, and the longest lines light chasing
// takes (4094 a line has a quiet set, 4096 none, and a column is solved as
// a row); 1000 x 62 has 18 quiet sets, 500 x 31 has 2.
TEST(ApiRing, AgreesWithLightChasingPressForPress) {
    std::mt19937_64 random(65536);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same every run
    const std::pair<int, int> sizes[] = {{4096, 1}, {1, 4096},  {4094, 1}, {1, 4094},
                                         {700, 40}, {1000, 62}, {500, 31}, {3, 800},
                                         {30, 500}, {640, 640}, {64, 1024}};
    for (auto [columns, rows] : sizes) {
        std::string name = std::to_string(columns) + " x " + std::to_string(rows);
        Chasing chasing(columns, rows);
        std::size_t cells = at(columns) * at(rows);
        Cells pressed = random_cells(cells, &random);
        Cells solvable = played(Cells(cells, 0), pressed, columns, rows);
        for (int goal = 0; goal < 2; ++goal) {
            Puzzle puzzle(plain_to(goal), columns, rows);
            ASSERT_EQ(puzzle.status(), Status::ok) << name;
            int nullity = chasing.system.nullity;
            ASSERT_EQ(quorvel::quiet_count(puzzle.system()), nullity) << name;
            Cells lights = goal == 0 ? solvable : flipped(solvable);
            quorvel::Answer solved = puzzle.solve(lights);
            ASSERT_EQ(solved.status, Status::ok) << name;
            EXPECT_EQ(solved.presses, chasing.answer(solvable)) << name;
            EXPECT_TRUE(all_at(played(lights, solved.presses, columns, rows), goal)) << name;
            // The walk's first answers, each answer 0 plus its quiet sets.
            std::vector<Cells> walked;
            puzzle.walk(lights, [&](const Cells& presses) {
                walked.push_back(presses);
                return walked.size() < 4;
            });
            ASSERT_EQ(walked.size(), nullity >= 2 ? 4U : std::size_t{1} << nullity) << name;
            for (std::size_t m = 1; m < walked.size(); ++m) {
                Cells expected = walked[0];
                for (int i = 0; i < 2; ++i) {
                    if ((m >> i & 1U) != 0) {
                        Cells quiet = chasing.quiet(i);
                        for (std::size_t cell = 0; cell < cells; ++cell) {
                            expected[cell] ^= quiet[cell];
                        }
                    }
                }
                EXPECT_EQ(walked[m], expected) << name << " answer " << m;
            }
            if (nullity > 0 && nullity <= 20) {
                Cells quiet(cells);
                std::vector<std::max_align_t> work(
                    quorvel::work_bytes(puzzle.system(), quorvel::Task::quiet) / 16 + 1);
                ASSERT_EQ(quorvel::quiet_set(puzzle.system(), nullity - 1, quiet.data(),
                                             work.data(), work.size() * 16),
                          Status::ok);
                EXPECT_EQ(quiet, chasing.quiet(nullity - 1)) << name;
                // fewest: light chasing's own search over the same answers.
                std::vector<std::uint64_t> proof(quorvel::fewest_work_bytes(&chasing.system) / 8);
                quorvel::pattern_from_cells(solvable.data(), &chasing.lights);
                quorvel::Fewest best =
                    quorvel::solve_fewest(&chasing.system, &chasing.lights, proof.data(),
                                          proof.size() * 8, &chasing.presses);
                quorvel::Answer fewest = puzzle.fewest(lights);
                ASSERT_EQ(fewest.status, Status::ok) << name;
                EXPECT_EQ(fewest.presses, chasing.out()) << name;
                EXPECT_EQ(fewest.count, best.presses) << name;
                EXPECT_EQ(fewest.proven, best.proven) << name;
                // Within a budget short of a proof: the same local search.
                quorvel::FewestLimits limits = quorvel::DEFAULT_FEWEST_LIMITS;
                limits.combinations = 1000;
                std::vector<std::uint64_t> short_proof(
                    quorvel::fewest_work_bytes(&chasing.system, &limits) / 8 + 1);
                quorvel::Fewest bounded = quorvel::solve_fewest(
                    &chasing.system, &chasing.lights, &limits, short_proof.data(),
                    short_proof.size() * 8, &chasing.presses);
                quorvel::Answer within = puzzle.fewest(lights, 1000);
                ASSERT_EQ(within.status, Status::ok) << name;
                EXPECT_EQ(within.presses, chasing.out()) << name;
                EXPECT_EQ(within.count, bounded.presses) << name;
                EXPECT_EQ(within.proven, bounded.proven) << name;
                EXPECT_EQ(within.lower_bound, bounded.lower_bound) << name;
                EXPECT_TRUE(all_at(played(lights, within.presses, columns, rows), goal)) << name;
                // An unsolvable board: the weight is quiet, met oddly.
                Cells unsolvable = lights;
                for (std::size_t cell = 0; cell < cells; ++cell) {
                    if (quiet[cell] != 0) {
                        unsolvable[cell] ^= 1U;
                        break;
                    }
                }
                quorvel::Explanation why = puzzle.explain(unsolvable);
                ASSERT_EQ(why.status, Status::ok) << name;
                EXPECT_TRUE(all_at(played(Cells(cells, 0), why.weight, columns, rows), 0));
                EXPECT_NE(why.board_sum, why.goal_sum) << name;
                quorvel::Repair repair = puzzle.fewest_changes(unsolvable);
                ASSERT_EQ(repair.status, Status::ok) << name;
                EXPECT_EQ(repair.changes, 1) << name;
                EXPECT_EQ(puzzle.solve(repair.changed).status, Status::ok) << name;
            }
        }
    }
}

// Every size up to 64 x 64 that goes to the ring (those more than 16
// times as wide as tall, past 20 columns): the nullity, every quiet set,
// answer 0 at both goals and the fewest, light chasing's press for press.
TEST(ApiRing, AgreesWithLightChasingOnEveryRoutedSizeUpTo64x64) {
    std::mt19937_64 random(64);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same every run
    int sizes = 0;
    for (int rows = 1; rows <= 64; ++rows) {
        for (int columns = 21; columns <= 64; ++columns) {
            if (!quorvel::ring_size(columns, rows)) {
                continue;
            }
            ++sizes;
            std::string name = std::to_string(columns) + " x " + std::to_string(rows);
            Chasing chasing(columns, rows);
            std::size_t cells = at(columns) * at(rows);
            Cells solvable = played(Cells(cells, 0), random_cells(cells, &random), columns, rows);
            for (int goal = 0; goal < 2; ++goal) {
                Puzzle puzzle(plain_to(goal), columns, rows);
                int nullity = chasing.system.nullity;
                ASSERT_EQ(quorvel::quiet_count(puzzle.system()), nullity) << name;
                std::vector<std::max_align_t> work(
                    quorvel::work_bytes(puzzle.system(), quorvel::Task::quiet) / 16 + 1);
                for (int i = 0; i < nullity; ++i) {
                    Cells quiet(cells);
                    ASSERT_EQ(quorvel::quiet_set(puzzle.system(), i, quiet.data(), work.data(),
                                                 work.size() * 16),
                              Status::ok);
                    EXPECT_EQ(quiet, chasing.quiet(i)) << name << " quiet set " << i;
                }
                Cells lights = goal == 0 ? solvable : flipped(solvable);
                EXPECT_EQ(puzzle.solve(lights).presses, chasing.answer(solvable)) << name;
                std::vector<std::uint64_t> proof(quorvel::fewest_work_bytes(&chasing.system) / 8);
                quorvel::pattern_from_cells(solvable.data(), &chasing.lights);
                quorvel::Fewest best =
                    quorvel::solve_fewest(&chasing.system, &chasing.lights, proof.data(),
                                          proof.size() * 8, &chasing.presses);
                quorvel::Answer fewest = puzzle.fewest(lights);
                EXPECT_EQ(fewest.presses, chasing.out()) << name;
                EXPECT_EQ(fewest.count, best.presses) << name;
                EXPECT_TRUE(fewest.proven) << name;
            }
        }
    }
    EXPECT_EQ(sizes, 44 + 32 + 16);  // 21 to 64 columns of 1 row, 33 to 64 of 2, 49 to 64 of 3
}

// ---- Nullities and sizes -------------------------------------------------------

// The degree of gcd(p_n(x), p_n(x + 1)), the polynomials of the tests' own.
TEST(ApiRing, HasTheGcdsNullityOnEverySquare) {
#ifdef QUORVEX_LIGHT_TESTS
    constexpr int MOST = 700;
#else
    constexpr int MOST = 3000;
#endif
    std::vector<test::Polynomial> paths = test::path_polynomials(MOST);
    for (int n = 1; n <= MOST; ++n) {
        const test::Polynomial& p = paths[at(n)];
        Rule rule = plain_to(0);
        std::vector<std::max_align_t> storage(quorvel::system_bytes(&rule, n, n) / 16 + 1);
        quorvel::System* system = nullptr;
        ASSERT_EQ(quorvel::build_system(&rule, n, n, storage.data(), storage.size() * 16, &system),
                  Status::ok);
        ASSERT_EQ(quorvel::quiet_count(system), test::gcd_degree(p, test::shifted_by_one(p))) << n;
    }
}

// Sampled squares past it, the powers of 2 and the sides just below among
// them, whose nullities are large.
TEST(ApiRing, HasTheGcdsNullityOnSampledSquaresUpTo25000) {
#ifdef QUORVEX_LIGHT_TESTS
    const int sides[] = {4095, 4096};
#else
    const int sides[] = {4095, 4096, 8191, 8192, 10000, 16383, 16384, 25000};
#endif
    for (int n : sides) {
        std::vector<test::Polynomial> paths = test::path_polynomials(n);
        const test::Polynomial& p = paths[at(n)];
        Puzzle puzzle(plain_to(0), n, n);
        ASSERT_EQ(quorvel::quiet_count(puzzle.system()),
                  test::gcd_degree(p, test::shifted_by_one(p)))
            << n;
    }
}

// The longest lines, 65,536 a side, solved and played; one past is refused,
// as is 4097 on a rule other than the plain one; and the largest square's
// system is small (its boards are the caller's).
TEST(ApiRing, TakesSidesUpTo65536) {
    std::mt19937_64 random(7);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same every run
    for (auto [columns, rows] : {std::pair{65536, 1}, std::pair{1, 65536}, std::pair{65536, 3}}) {
        Puzzle puzzle(plain_to(0), columns, rows);
        ASSERT_EQ(puzzle.status(), Status::ok);
        std::size_t cells = at(columns) * at(rows);
        Cells lights = played(Cells(cells, 0), random_cells(cells, &random), columns, rows);
        quorvel::Answer solved = puzzle.solve(lights);
        ASSERT_EQ(solved.status, Status::ok) << columns << " x " << rows;
        EXPECT_TRUE(all_at(played(lights, solved.presses, columns, rows), 0));
    }
    EXPECT_EQ(Puzzle(plain_to(1), 65537, 1).status(), Status::bad_size);
    EXPECT_EQ(Puzzle(plain_to(0), 1, 65537).status(), Status::bad_size);
    EXPECT_EQ(Puzzle(Rule{quorvel::SHAPE_CROSS, true, 2, 0}, 4097, 1).status(), Status::bad_size);
    EXPECT_EQ(Puzzle(Rule{quorvel::SHAPE_CROSS, false, 3, 0}, 1, 4097).status(), Status::bad_size);
    Rule rule = plain_to(0);
    if constexpr (sizeof(std::size_t) < 8) {
        // 4 GiB of lights: more than a 32-bit address space holds.
        EXPECT_EQ(quorvel::system_bytes(&rule, 65536, 65536), 0U);
        EXPECT_EQ(Puzzle(plain_to(0), 65536, 65536).status(), Status::too_large);
    } else {
        EXPECT_GT(quorvel::system_bytes(&rule, 65536, 65536), 0U);
        EXPECT_LT(quorvel::system_bytes(&rule, 65536, 65536), std::size_t{1} << 20);
    }
}

// The conversion of a row of bytes to bits and back, against bit by bit,
// on every length up to 200 (whole vectors, whole words and the rest), with
// a byte past 1 met at every place.
TEST(BoardBits, PacksAndUnpacksAsBitByBit) {
    std::mt19937_64 random(3);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same every run
    for (int count = 0; count <= 200; ++count) {
        Cells cells = random_cells(at(count), &random);
        for (std::uint64_t flip : {std::uint64_t{0}, ~std::uint64_t{0}}) {
            std::vector<std::uint64_t> words(at(count) / 64 + 1, 0x5A5A5A5A5A5A5A5AULL);
            ASSERT_TRUE(quorvel::bits_from_bytes(cells.data(), count, flip, words.data()));
            for (int i = 0; i < at_most_words(count); ++i) {
                std::uint64_t expected = 0;
                for (int j = 0; j < 64 && i * 64 + j < count; ++j) {
                    expected |= std::uint64_t{(cells[at(i * 64 + j)] ^ (flip & 1U)) & 1U} << j;
                }
                ASSERT_EQ(words[at(i)], expected) << count << " word " << i;
            }
            Cells back(at(count) + 1, 7);
            std::uint64_t lit = quorvel::bytes_from_bits(words.data(), count, back.data());
            Cells expected = flip == 0 ? cells : flipped(cells);
            expected.push_back(7);  // the byte past the row is not written
            EXPECT_EQ(back, expected) << count;
            EXPECT_EQ(lit, static_cast<std::uint64_t>(presses_in(expected) - 7)) << count;
        }
        for (int bad = 0; bad < count; ++bad) {
            Cells wrong = cells;
            wrong[at(bad)] = static_cast<std::uint8_t>(2 + random() % 254);
            std::vector<std::uint64_t> words(at(count) / 64 + 1);
            EXPECT_FALSE(quorvel::bits_from_bytes(wrong.data(), count, 0, words.data()))
                << count << " at " << bad;
        }
    }
}

// A light past 1 on the ring's sizes is bad_colour, the presses untouched.
TEST(ApiRing, RefusesALightPastOne) {
    for (auto [columns, rows] : {std::pair{4096, 1}, std::pair{640, 640}}) {
        Puzzle puzzle(plain_to(0), columns, rows);
        Cells lights(at(columns) * at(rows), 0);
        lights.back() = 2;
        EXPECT_EQ(puzzle.solve(lights).status, Status::bad_colour);
        EXPECT_EQ(puzzle.fewest(lights).status, Status::bad_colour);
        EXPECT_EQ(puzzle.explain(lights).status, Status::bad_colour);
    }
}

// Under an address-space limit that holds the lights but not the answer
// and its work, the Puzzle says too_large, and takes the next board that
// fits. In a child process, whose limit ends with it; a sanitizer's shadow
// memory takes more than any such limit, so those builds skip it.
TEST(ApiRing, SaysTooLargeForMemoryItCannotHave) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
#endif
#if !defined(__linux__) || defined(QUORVEX_LIGHT_TESTS)
    // Under an emulator the limit would be the emulator's own process's.
    GTEST_SKIP() << "the limit is set with setrlimit, on this machine's own programs";
#else
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit limit{std::size_t{1536} << 20, std::size_t{1536} << 20};
        setrlimit(RLIMIT_AS, &limit);
        Puzzle puzzle(plain_to(0), 30000, 30000);
        Cells lights(std::size_t{30000} * 30000, 0);  // 900 MB of the 1.5 GB
        int code = puzzle.status() == Status::ok ? 0 : 1;
        code |= puzzle.solve(lights).status == Status::too_large ? 0 : 2;
        code |= puzzle.fewest(lights).status == Status::too_large ? 0 : 4;
        lights = Cells();
        Puzzle small(plain_to(0), 1000, 1000);
        code |= small.solve(Cells(1000000, 0)).status == Status::ok ? 0 : 8;
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

}  // namespace
