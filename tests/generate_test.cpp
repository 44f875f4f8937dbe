#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <quorvel/puzzle.h>
#include "repair_oracle.h"
#include "tests/elimination.h"
#include "tests/patterns.h"
#include "tests/toggle_rule.h"

namespace {

using test::Owned;

// The spaces are far bigger than a test's stack wants.
quorvel::SmallSystem small_space;
const quorvel::PressSystem* system_space = &small_space.system;
quorvel::RepairWork repair_space;
oracle::Elimination eliminated;

// The fewest presses of lights by the elimination, which shares no code
// with what made it.
int oracle_fewest(const quorvel::Pattern* lights) {
    // EXPECT and not ASSERT, because a failed ASSERT returns without a value and so cannot stand
    // in a function that returns int.
    EXPECT_TRUE(oracle::build_elimination(lights->columns, lights->rows, &eliminated));
    oracle::Dense dense = test::dense_of(lights);
    oracle::Dense fewest{};
    return oracle::solve_dense(&eliminated, &dense, &fewest);
}

// The lights of a made board as rows of digits, and back into a pattern
// for the elimination.
std::vector<std::string> rows_of_cells(const quorvel::Cells& cells, int columns) {
    std::vector<std::string> rows;
    for (std::size_t cell = 0; cell < cells.size(); ++cell) {
        if (cell % static_cast<std::size_t>(columns) == 0) {
            rows.emplace_back();
        }
        rows.back() += static_cast<char>('0' + cells[cell]);
    }
    return rows;
}

int oracle_fewest_of(const quorvel::Cells& cells, int columns, int rows) {
    Owned lights(columns, rows);
    std::size_t cell = 0;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column, ++cell) {
            if (cells[cell] != 0) {
                quorvel::toggle_light(lights.get(), column, row);
            }
        }
    }
    return oracle_fewest(lights.get());
}

// The same arguments give the same board on every machine the tests run
// on, cross builds under their emulators included: the boards below were
// made once and are held fixed.
TEST(MakeBoard, TheSameArgumentsMakeTheSameBoardEverywhere) {
    struct Case {
        int columns, rows, k;
        std::uint64_t seed;
        std::vector<std::string> board;
    };
    const std::vector<Case> cases = {
        {5, 5, 8, 20261224U, {"01011", "01000", "11010", "11101", "10110"}},
        {5, 5, 15, 7U, {"00111", "11101", "10101", "01100", "11100"}},
        {7, 3, 10, 1U, {"1001001", "1101110", "0111110"}},
        {9,
         9,
         35,
         2U,
         {"010110010", "000100101", "010010000", "010010000", "101111000", "110100011", "011001000",
          "101000000", "001101111"}},
        {4, 4, 7, 5U, {"1001", "1100", "0110", "1011"}},
        {20, 20, 100, 3U, {"00001110011010000000", "00001111000100000010", "11011000101101000111",
                           "01110000110101110000", "11011010010100000011", "11110011001100010001",
                           "01010010001000011101", "01011110100010101110", "01110010111101011001",
                           "10110010011011111001", "01001001010110010111", "00000001101100011011",
                           "10000001111011001101", "11111100100101111110", "01010100111001111100",
                           "00100100011110010000", "10100001111101010001", "10000110000111111011",
                           "10111010011100001101", "01010000111110010110"}},
    };
    for (const Case& c : cases) {
        quorvel::Puzzle puzzle(quorvel::PLAIN_RULE, c.columns, c.rows);
        quorvel::MadeBoard made = puzzle.make_board(c.k, c.seed);
        EXPECT_EQ(made.status, quorvel::Status::ok);
        EXPECT_EQ(rows_of_cells(made.lights, c.columns), c.board)
            << c.columns << " x " << c.rows << " k " << c.k;
        EXPECT_EQ(oracle_fewest_of(made.lights, c.columns, c.rows), c.k);
    }
}

TEST(MakeBoard, SaysWhyWhenItMakesNone) {
    using quorvel::Status;
    quorvel::Puzzle five(quorvel::PLAIN_RULE, 5, 5);
    EXPECT_EQ(five.most_presses().value, 15);
    for (int k : {-1, 16, 26}) {
        quorvel::MadeBoard made = five.make_board(k, 1);
        EXPECT_EQ(made.status, Status::no_such_board);
        EXPECT_EQ(made.lights, five.goal());
    }
    // 9 x 9: no board needs more than 41 presses, and the passes reach 35.
    quorvel::Puzzle nine(quorvel::PLAIN_RULE, 9, 9);
    EXPECT_EQ(nine.most_presses().value, 41);
    EXPECT_EQ(nine.most_made().value, 35);
    EXPECT_EQ(nine.make_board(41, 1).status, Status::none_found);
    EXPECT_EQ(nine.make_board(42, 1).status, Status::no_such_board);
}

TEST(FewestChanges, OneLightMakesAnyFiveByFiveBoardSolvable) {
    ASSERT_TRUE(quorvel::build_small_system(5, 5, &small_space));
    Owned lights(5, 5);
    Owned changes(5, 5);
    EXPECT_EQ(quorvel::fewest_changes(system_space, lights.get(), &repair_space, changes.get()), 0);
    // A corner, and the corner with a neighbour: each meets a quiet set oddly.
    for (int extra : {0, 1}) {
        // The round before added its changes to this board, so it must be cleared before the
        // corner is lit again.
        quorvel::clear_pattern(lights.get());
        quorvel::toggle_light(lights.get(), 0, 0);
        if (extra != 0) {
            quorvel::toggle_light(lights.get(), 1, 0);
        }
        EXPECT_EQ(quorvel::fewest_changes(system_space, lights.get(), &repair_space, changes.get()),
                  1);
        quorvel::add_pattern(lights.get(), changes.get());
        EXPECT_GE(oracle_fewest(lights.get()), 0);
    }
    Owned other(4, 5);
    EXPECT_EQ(quorvel::fewest_changes(system_space, other.get(), &repair_space, changes.get()), -1);
}

}  // namespace

namespace {

using quorvel::Rule;
using quorvel::Status;

// Work of Task::make for a system, for the calls Puzzle does not take.
struct MakeSpace {
    explicit MakeSpace(const quorvel::System* system)
        : words(quorvel::work_bytes(system, quorvel::Task::make) / sizeof(std::max_align_t) + 1) {}
    void* data() { return words.data(); }
    std::size_t bytes() const { return words.size() * sizeof(std::max_align_t); }
    std::vector<std::max_align_t> words;
};

// A shape of one cell, two down and two right of the button: on a board of
// two rows no button changes any light.
constexpr Rule far_corner{quorvel::shape_cell(2, 2), false, 2, 0};

TEST(MakeBoard, NoPressesIsTheGoalBoardOnEverySystem) {
    for (const Rule& rule : {far_corner, Rule{quorvel::SHAPE_BLOCK, true, 2, 1}}) {
        quorvel::Puzzle puzzle(rule, 7, 6);
        ASSERT_EQ(puzzle.status(), Status::ok);
        quorvel::MadeBoard made = puzzle.make_board(0, 1);
        EXPECT_EQ(made.status, Status::ok);
        EXPECT_EQ(made.lights, puzzle.goal());
    }
}

// Every button of 4096 x 2 under that shape changes nothing, so every board
// that has an answer is the goal's: no board needs a press.
TEST(MakeBoard, ButtonsThatChangeNothingAreNeverPressed) {
    quorvel::Puzzle puzzle(far_corner, 4096, 2);
    ASSERT_EQ(puzzle.status(), Status::ok);
    MakeSpace work(puzzle.system());
    int most = -1;
    EXPECT_EQ(quorvel::most_presses(puzzle.system(), &most, work.data(), work.bytes()), Status::ok);
    EXPECT_EQ(most, 0);
    EXPECT_EQ(puzzle.most_made().value, 0);
    quorvel::MadeBoard made = puzzle.make_board(3, 1);
    EXPECT_EQ(made.status, Status::no_such_board);
    EXPECT_EQ(made.lights, puzzle.goal());
    // On 7 x 6 the buttons of the top left 5 x 4 each change one light of
    // their own: 20 presses at most, and a board of 3 needs 3.
    quorvel::Puzzle small(far_corner, 7, 6);
    EXPECT_EQ(small.most_presses().value, 20);
    EXPECT_EQ(small.make_board(3, 1).status, Status::ok);
}

// The block on a 9 x 9 torus has 32 quiet sets, 2^32 combinations, too many
// for the rooms: fewest proves each press, and the board needs the presses
// asked by the tests' own press rule too.
TEST(MakeBoard, ManyQuietSetsAreProvenByFewest) {
    const Rule rule{quorvel::SHAPE_BLOCK, true, 2, 0};
    quorvel::Puzzle puzzle(rule, 9, 9);
    ASSERT_EQ(quorvel::quiet_count(puzzle.system()), 32);
    EXPECT_EQ(puzzle.most_made().status, Status::cannot_prove);
    quorvel::MadeBoard made = puzzle.make_board(3, 42);
    ASSERT_EQ(made.status, Status::ok);
    quorvel::Answer fewest = puzzle.fewest(made.lights);
    EXPECT_TRUE(fewest.proven);
    EXPECT_EQ(fewest.count, 3);
    std::vector<std::uint8_t> lights = made.lights;
    test::press_all(test::touched_lights({rule.shape, rule.wrap, 2, 0}, 9, 9), 2, fewest.presses,
                    &lights);
    EXPECT_TRUE(test::all_at(lights, 0));
}

// Past 20 x 20 on every rule family: a made board's fewest, proven by the
// library, is the presses asked, and the answer plays to the goal by the
// tests' own press rule; most_presses holds it and most_made is met.
TEST(MakeBoard, PastTwentyTheBoardsNeedTheirPresses) {
    struct Case {
        Rule rule;
        int columns, rows;
    };
    const Case cases[] = {
        {quorvel::PLAIN_RULE, 23, 23},                  // 14 quiet sets
        {quorvel::PLAIN_RULE, 27, 26},                  // 8
        {{quorvel::SHAPE_CROSS, true, 2, 0}, 24, 21},   // 6
        {{quorvel::SHAPE_CROSS, false, 3, 0}, 25, 25},  // 6
        {{quorvel::SHAPE_X, false, 2, 0}, 27, 26},      // 6
        {{quorvel::SHAPE_BLOCK, false, 2, 0}, 23, 21},  // 21
        {{quorvel::SHAPE_CROSS, false, 2, 1}, 24, 24},  // 4
        {{quorvel::SHAPE_SIGMA, true, 5, 2}, 24, 21},   // 5
        {{quorvel::SHAPE_SIGMA, false, 2, 0}, 31, 23},  // 7
        {{quorvel::SHAPE_CROSS, false, 3, 0}, 21, 21},  // none
    };
    for (const Case& c : cases) {
        quorvel::Puzzle puzzle(c.rule, c.columns, c.rows);
        ASSERT_EQ(puzzle.status(), Status::ok);
        MakeSpace work(puzzle.system());
        int bound = -1;
        ASSERT_EQ(quorvel::most_presses(puzzle.system(), &bound, work.data(), work.bytes()),
                  Status::ok);
        // Past 2^16 quiet combinations (the block on 23 x 21 has 2^21) each
        // press of the largest set would cost a fewest's proof.
        quorvel::Number made_most = puzzle.most_made();
        bool many = quorvel::quiet_count(puzzle.system()) > 16;
        ASSERT_EQ(made_most.status, many ? Status::cannot_prove : Status::ok)
            << c.columns << " x " << c.rows;
        EXPECT_LE(made_most.value, bound);
        test::RuleCase rule{c.rule.shape, c.rule.wrap, c.rule.colours, c.rule.goal};
        auto touched = test::touched_lights(rule, c.columns, c.rows);
        std::vector<int> asked =
            many ? std::vector<int>{1} : std::vector<int>{1, 17, made_most.value};
        for (int presses : asked) {
            quorvel::MadeBoard made = puzzle.make_board(presses, 5);
            if (many && made.status == Status::cannot_prove) {
                EXPECT_EQ(made.lights, puzzle.goal());  // fewest proved nothing
                continue;
            }
            ASSERT_EQ(made.status, Status::ok) << c.columns << " x " << c.rows << " " << presses;
            quorvel::Answer fewest = puzzle.fewest(made.lights);
            ASSERT_EQ(fewest.status, Status::ok);
            EXPECT_TRUE(fewest.proven) << c.columns << " x " << c.rows << " " << presses;
            EXPECT_EQ(fewest.count, presses) << c.columns << " x " << c.rows;
            std::vector<std::uint8_t> lights = made.lights;
            test::press_all(touched, c.rule.colours, fewest.presses, &lights);
            EXPECT_TRUE(test::all_at(lights, c.rule.goal)) << c.columns << " x " << c.rows;
        }
        EXPECT_EQ(puzzle.make_board(bound + 1, 5).status, Status::no_such_board);
    }
}

}  // namespace
