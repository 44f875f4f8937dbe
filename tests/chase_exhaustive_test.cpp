// The chase engine (solver/engines/chase/chase.h) on every board of every small rule and
// size, against the presses themselves: every press set is played with the
// tests' own rule (toggle_rule.h), which gives the boards that can be
// solved and the number of answers each has; the engine must find exactly
// those solvable, with an answer that plays to the goal.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <vector>

#include "solver/engines/chase/chase.h"
#include "tests/parallel.h"
#include "tests/toggle_rule.h"

namespace {

using test::window_bit;

// Boards of k^cells up to this many, a search of each.
constexpr std::uint64_t MOST_BOARDS = 4096;

struct Case {
    test::RuleCase rule;
    int columns;
    int rows;
};

std::vector<Case> cases() {
    const std::uint32_t shapes[] = {
        quorvel::SHAPE_CROSS,
        quorvel::SHAPE_X,
        quorvel::SHAPE_BLOCK,
        quorvel::SHAPE_SIGMA,
        window_bit(0, 0) | window_bit(1, 0) | window_bit(0, -2) | window_bit(-1, 1),
        window_bit(-1, 0) | window_bit(2, 1) | window_bit(0, 2),
        window_bit(2, -2) | window_bit(-2, -1) | window_bit(1, 0) | window_bit(0, 1)};
    std::vector<Case> all;
    for (std::uint32_t shape : shapes) {
        for (bool wrap : {false, true}) {
            for (int k = 2; k <= 9; ++k) {
                for (int rows = 1; rows <= 12; ++rows) {
                    for (int columns = 1; columns <= 12; ++columns) {
                        std::uint64_t boards = 1;
                        for (int cell = 0; cell < columns * rows && boards <= MOST_BOARDS; ++cell) {
                            boards *= static_cast<std::uint64_t>(k);
                        }
                        if (boards <= MOST_BOARDS) {
                            all.push_back(
                                Case{{shape, wrap, k, (columns + rows) % k}, columns, rows});
                        }
                    }
                }
            }
        }
    }
    return all;
}

// The board numbered n: its digits base k, the first cell the lowest.
void board_of(std::size_t n, int k, std::vector<std::uint8_t>* board) {
    for (std::uint8_t& light : *board) {
        light = static_cast<std::uint8_t>(n % static_cast<std::size_t>(k));
        n /= static_cast<std::size_t>(k);
    }
}

std::size_t number_of(const std::vector<std::uint8_t>& board, int k) {
    std::size_t n = 0;
    for (std::size_t cell = board.size(); cell-- > 0;) {
        n = n * static_cast<std::size_t>(k) + board[cell];
    }
    return n;
}

// The failures of one case.
int check_case(const Case& c) {
    auto touched = test::touched_lights(c.rule, c.columns, c.rows);
    std::size_t cells = touched.size();
    int k = c.rule.colours;
    std::size_t boards = 1;  // at most MOST_BOARDS
    for (std::size_t cell = 0; cell < cells; ++cell) {
        boards *= static_cast<std::size_t>(k);
    }
    // answers[n]: the press sets that take board n to the goal.
    std::vector<std::uint64_t> answers(boards, 0);
    std::vector<std::uint8_t> presses(cells);
    std::vector<std::uint8_t> lights(cells);
    for (std::size_t x = 0; x < boards; ++x) {
        board_of(x, k, &presses);
        lights.assign(cells, 0);
        test::press_all(touched, k, presses, &lights);
        for (std::uint8_t& light : lights) {  // the board that x takes to the goal
            light = static_cast<std::uint8_t>((c.rule.goal + k - light) % k);
        }
        ++answers[number_of(lights, k)];
    }
    quorvel::Rule rule{c.rule.shape, c.rule.wrap, k, c.rule.goal};
    std::size_t bytes = quorvel::chase::system_bytes(rule, c.columns, c.rows);
    std::vector<std::max_align_t> storage(bytes / sizeof(std::max_align_t) + 1);
    const quorvel::chase::System* system = quorvel::chase::build(
        rule, c.columns, c.rows, storage.data(), storage.size() * sizeof(std::max_align_t));
    if (system == nullptr) {
        return 1;
    }
    std::uint64_t count = 1;
    for (int j = 0; j < quorvel::chase::generator_count(system); ++j) {
        count *= static_cast<std::uint64_t>(quorvel::chase::generator_order(system, j));
    }
    std::vector<std::max_align_t> work(
        quorvel::chase::work_bytes(system) / sizeof(std::max_align_t) + 1);
    int failures = 0;
    for (std::size_t n = 0; n < boards; ++n) {
        board_of(n, k, &lights);
        bool solved = quorvel::chase::solve(system, lights.data(), presses.data(), work.data(),
                                            work.size() * sizeof(std::max_align_t));
        std::vector<std::uint8_t> played = lights;
        test::press_all(touched, k, presses, &played);
        bool wrong = solved != (answers[n] != 0) ||
                     (solved && (answers[n] != count || !test::all_at(played, c.rule.goal)));
        if (wrong && failures++ < 3) {
            ADD_FAILURE() << "shape " << c.rule.shape << " wrap " << c.rule.wrap << " k " << k
                          << " goal " << c.rule.goal << " " << c.columns << " x " << c.rows
                          << " board " << n << ": solved " << solved << ", " << answers[n]
                          << " answers, the engine's count " << count;
        }
    }
    return failures;
}

TEST(ChaseExhaustive, EveryBoardOfEverySmallRuleAgainstThePresses) {
    std::vector<Case> all = cases();
    std::atomic<int> failures{0};
    std::atomic<std::size_t> next{0};
    test::on_every_cpu([&](unsigned, unsigned) {
        for (std::size_t i = next++; i < all.size(); i = next++) {
            failures += check_case(all[i]);
        }
    });
    std::cout << all.size() << " rules and sizes, every board of each\n";
    EXPECT_EQ(failures, 0);
}

}  // namespace
