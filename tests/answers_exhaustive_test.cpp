// Every 5 x 5 board of 0 and 1 through fewest_presses, all_solutions and the
// any-size solvers (the elimination with its walk through the answers, and light chasing), against
// an oracle that shares no code with them: the fewest presses that reach each pattern of lights
// from the dark board, found by going through all 2^25 press sets.
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <vector>

#include "solver/answers.h"
#include "solver/any_size.h"
#include "solver/chase.h"
#include "tests/parallel.h"
#include "tests/press_oracle.h"

namespace {

using solver::GRID_SIZE;

// Bit k is cell k in reading order, the oracle's numbering and a Pattern's.
using Mask = std::uint32_t;
constexpr int CELLS = GRID_SIZE * GRID_SIZE;
constexpr std::uint32_t BOARDS = 1U << CELLS;
constexpr int MOST_PRESSES = CELLS;

Mask pressed(const solver::Solution& solution) {
    solver::Pattern presses;
    solver::pattern_from_solution(&solution, &presses);
    return static_cast<Mask>(presses.bits[0]);
}

// The quick solver's free buttons, (row 3, column 4) and (row 4, column 4).
constexpr int FIRST_FREE = 3 * GRID_SIZE + 4;
constexpr int SECOND_FREE = 4 * GRID_SIZE + 4;

struct Tally {
    std::uint64_t boards_needing[MOST_PRESSES + 1] = {};
    std::uint64_t unsolvable = 0;
    std::uint64_t wrong = 0;
    std::uint32_t first_wrong = BOARDS;
};

// What one board must show; false at the first broken promise.
bool board_is_right(const test::PressOracle* oracle, const solver::PressSystem* system,
                    solver::SmallChase* chase, std::uint32_t bits, Tally* tally) {
    // Left uninitialised: the loop writes every cell, and the answers are
    // read only where they were promised; zeroing them costs more than the
    // solving on this many boards.
    solver::Board board;
    for (int k = 0; k < CELLS; ++k) {
        board.cell[k / GRID_SIZE][k % GRID_SIZE] = static_cast<std::int32_t>(bits >> k & 1U);
    }
    solver::Solution fewest;
    int presses = solver::fewest_presses(&board, &fewest);
    solver::Solution answers[solver::ANSWER_COUNT];
    int found = solver::all_solutions(&board, answers);
    solver::Pattern lights;
    solver::Pattern general;
    solver::pattern_from_board(&board, &lights);
    int general_presses = solver::solve_pattern(system, &lights, &general);
    solver::AnswerWalk walk;
    bool walked = solver::first_answer(system, &lights, &walk);
    // Light chasing's patterns keep a row to a word, in reading order.
    solver::SmallPattern chase_lights{};
    solver::SmallPattern chase_presses{};
    for (int row = 0; row < GRID_SIZE; ++row) {
        for (int column = 0; column < GRID_SIZE; ++column) {
            chase_lights.bits[row] |= static_cast<std::uint64_t>(board.cell[row][column]) << column;
        }
    }
    solver::PatternView chase_view{GRID_SIZE, GRID_SIZE, 1, chase_lights.bits};
    solver::PatternView chase_answer{GRID_SIZE, GRID_SIZE, 1, chase_presses.bits};
    solver::Fewest chased = solver::solve_fewest(chase, chase_view, chase_answer);

    std::uint8_t truth = oracle->fewest[bits];
    if (truth == test::UNREACHED) {
        ++tally->unsolvable;
        return presses == -1 && found == 0 && general_presses == -1 && !walked && walk.count == 0 &&
               chased.presses == -1;
    }
    ++tally->boards_needing[truth];
    Mask best = pressed(fewest);
    if (presses != truth || std::popcount(best) != presses ||
        test::lights_after(oracle, best) != bits || found != solver::ANSWER_COUNT ||
        general_presses != presses || std::popcount(general.bits[0]) != presses ||
        test::lights_after(oracle, static_cast<Mask>(general.bits[0])) != bits || !walked ||
        walk.count != solver::ANSWER_COUNT || general.bits[0] != best ||
        chased.presses != presses || !chased.proven) {
        return false;
    }
    for (int row = 0; row < GRID_SIZE; ++row) {
        for (int column = 0; column < GRID_SIZE; ++column) {
            if (solver::pattern_cell(chase_answer, column, row) !=
                (fewest.cell[row][column] == 1)) {
                return false;
            }
        }
    }
    // The four answers solve the board, come in their promised order (the
    // quick one presses neither free button, then the first, the second,
    // both), and fewest_presses took the first of the least. The walk gives
    // the same four in the same order.
    Mask quick = pressed(answers[0]);
    int first_least = -1;
    for (int i = 0; i < solver::ANSWER_COUNT; ++i) {
        Mask answer = pressed(answers[i]);
        Mask added = answer ^ quick;
        if (test::lights_after(oracle, answer) != bits ||
            (added >> FIRST_FREE & 1U) != static_cast<Mask>(i & 1) ||
            (added >> SECOND_FREE & 1U) != static_cast<Mask>(i >> 1) ||
            (quick >> FIRST_FREE & 1U) != 0 || (quick >> SECOND_FREE & 1U) != 0) {
            return false;
        }
        if (first_least < 0 && std::popcount(answer) == presses) {
            first_least = i;
        }
    }
    int steps = 0;
    do {
        if (static_cast<Mask>(walk.answer.bits[0]) != pressed(answers[steps++])) {
            return false;
        }
    } while (steps < solver::ANSWER_COUNT && solver::next_answer(&walk));
    return first_least >= 0 && pressed(answers[first_least]) == best &&
           steps == solver::ANSWER_COUNT && !solver::next_answer(&walk);
}

TEST(ExhaustiveAnswers, FewestPressesIsTheTrueMinimumOnEveryBoard) {
    auto start = std::chrono::steady_clock::now();
    static test::PressOracle oracle;
    test::fill_press_oracle(GRID_SIZE, GRID_SIZE, &oracle);
    static solver::PressSystem system;
    ASSERT_TRUE(solver::build_press_system(GRID_SIZE, GRID_SIZE, &system));

    std::vector<Tally> tallies(test::worker_count());
    test::on_every_cpu([&](unsigned index, unsigned count) {
        Tally* tally = &tallies[index];
        static thread_local solver::SmallChase chase;
        solver::build_small_chase(GRID_SIZE, GRID_SIZE, &chase);
        for (std::uint32_t bits = index; bits < BOARDS; bits += count) {
            if (!board_is_right(&oracle, &system, &chase, bits, tally)) {
                if (tally->wrong++ == 0) {
                    tally->first_wrong = bits;
                }
            }
        }
    });
    Tally total;
    for (const Tally& tally : tallies) {
        for (int n = 0; n <= MOST_PRESSES; ++n) {
            total.boards_needing[n] += tally.boards_needing[n];
        }
        total.unsolvable += tally.unsolvable;
        total.wrong += tally.wrong;
        total.first_wrong = std::min(total.first_wrong, tally.first_wrong);
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    int largest = 0;
    std::uint64_t solvable = 0;
    for (int n = 0; n <= MOST_PRESSES; ++n) {
        solvable += total.boards_needing[n];
        if (total.boards_needing[n] != 0) {
            largest = n;
        }
    }
    for (int n = 0; n <= largest; ++n) {
        std::cout << "fewest presses " << n << ": " << total.boards_needing[n] << " boards\n";
    }
    std::cout << "largest minimum: " << largest << " presses, " << total.boards_needing[largest]
              << " boards\n"
              << "boards: " << BOARDS << ", solvable: " << solvable
              << ", unsolvable: " << total.unsolvable << ", wrong: " << total.wrong
              << ", threads: " << tallies.size() << ", seconds: " << seconds << '\n';
    EXPECT_EQ(total.wrong, 0U) << "first wrong board number: " << total.first_wrong;
    EXPECT_EQ(solvable, std::uint64_t{1} << 23);
    EXPECT_EQ(total.boards_needing[7], 467104U);
}

}  // namespace
