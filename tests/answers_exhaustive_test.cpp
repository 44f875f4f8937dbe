// Every 5 x 5 board of 0 and 1 through fewest_presses, all_solutions and the
// any-size solver (its fewest presses and its walk through the answers),
// against an oracle that shares no code with them: the fewest presses that
// reach each pattern of lights from the dark board, found by going through
// all 2^25 press sets.
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <vector>

#include "solver/console/answers.h"
#include "solver/engines/plain/any_size.h"
#include "tests/parallel.h"
#include "tests/patterns.h"
#include "tests/press_oracle.h"

namespace {

using quorvel::GRID_SIZE;

// Bit k is cell k in reading order, the oracle's numbering and a Pattern's.
using Mask = std::uint32_t;
constexpr int CELLS = GRID_SIZE * GRID_SIZE;
constexpr std::uint32_t BOARDS = 1U << CELLS;
constexpr int MOST_PRESSES = CELLS;

// A Solution's [row][column] cells, read in reading order by the test
// itself, as play_solution reads them: pressed when holding exactly 1.
Mask pressed(const quorvel::Solution& solution) {
    Mask mask = 0;
    for (int k = 0; k < CELLS; ++k) {
        mask |= static_cast<Mask>(solution.cell[k / GRID_SIZE][k % GRID_SIZE] == 1) << k;
    }
    return mask;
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
bool board_is_right(const test::PressOracle* oracle, quorvel::SmallSystem* small,
                    std::uint32_t bits, Tally* tally) {
    // Left uninitialised: the loop writes every cell, and the answers are
    // read only where they were promised; zeroing them costs more than the
    // solving on this many boards.
    quorvel::Board board;
    for (int k = 0; k < CELLS; ++k) {
        board.cell[k / GRID_SIZE][k % GRID_SIZE] = static_cast<std::int32_t>(bits >> k & 1U);
    }
    quorvel::Solution fewest;
    int presses = quorvel::fewest_presses(&board, &fewest);
    quorvel::Solution answers[quorvel::ANSWER_COUNT];
    int found = quorvel::all_solutions(&board, answers);
    test::Small lights(GRID_SIZE, GRID_SIZE);
    test::Small general(GRID_SIZE, GRID_SIZE);
    test::Small walk_answer(GRID_SIZE, GRID_SIZE);
    quorvel::pattern_from_board(&board, lights.get());
    quorvel::Fewest chased = quorvel::solve_fewest(small, lights.get(), general.get());
    quorvel::AnswerWalk walk{};
    bool walked = quorvel::first_answer(&small->system, lights.get(), walk_answer.get(), &walk);
    Mask general_pressed = test::mask_of(general.get());

    std::uint8_t truth = oracle->fewest[bits];
    if (truth == test::UNREACHED) {
        ++tally->unsolvable;
        return presses == -1 && found == 0 && chased.presses == -1 && !walked && walk.count == 0;
    }
    ++tally->boards_needing[truth];
    Mask best = pressed(fewest);
    if (presses != truth || std::popcount(best) != presses ||
        test::lights_after(oracle, best) != bits || found != quorvel::ANSWER_COUNT ||
        chased.presses != presses || std::popcount(general_pressed) != presses ||
        test::lights_after(oracle, general_pressed) != bits || !walked ||
        walk.count != quorvel::ANSWER_COUNT || general_pressed != best || !chased.proven) {
        return false;
    }
    // The four answers solve the board, come in their promised order (the
    // quick one presses neither free button, then the first, the second,
    // both), and fewest_presses took the first of the least. The walk gives
    // the same four in the same order.
    Mask quick = pressed(answers[0]);
    int first_least = -1;
    for (int i = 0; i < quorvel::ANSWER_COUNT; ++i) {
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
        if (test::mask_of(&walk.answer) != pressed(answers[steps++])) {
            return false;
        }
    } while (steps < quorvel::ANSWER_COUNT && quorvel::next_answer(&walk));
    return first_least >= 0 && pressed(answers[first_least]) == best &&
           steps == quorvel::ANSWER_COUNT && !quorvel::next_answer(&walk);
}

TEST(ExhaustiveAnswers, FewestPressesIsTheTrueMinimumOnEveryBoard) {
    auto start = std::chrono::steady_clock::now();
    static test::PressOracle oracle;
    test::fill_press_oracle(GRID_SIZE, GRID_SIZE, &oracle);

    std::vector<Tally> tallies(test::worker_count());
    test::on_every_cpu([&](unsigned index, unsigned count) {
        Tally* tally = &tallies[index];
        static thread_local quorvel::SmallSystem small;
        quorvel::build_small_system(GRID_SIZE, GRID_SIZE, &small);
        for (std::uint32_t bits = index; bits < BOARDS; bits += count) {
            if (!board_is_right(&oracle, &small, bits, tally)) {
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
