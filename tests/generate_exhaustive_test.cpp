// The boards made to a difficulty, and the fewest light changes, against
// the oracle of every press set (tests/press_oracle.h) where a size is
// small enough for it, and against the elimination (tests/elimination.h) on
// every size up to 20 x 20.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include <quorvel/puzzle.h>

#include "repair_oracle.h"
#include "solver/questions/generate.h"
#include "tests/elimination.h"
#include "tests/parallel.h"
#include "tests/patterns.h"
#include "tests/press_oracle.h"

namespace {

using test::Owned;

// Takes the maximum over the oracle's table of fewest presses, one entry per board mask. Entries
// equal to UNREACHED mark boards no press set makes, so they are skipped: the marker is not a
// number of presses and must not win the maximum.
int oracle_most(const test::PressOracle& oracle) {
    int most = 0;
    for (std::uint8_t fewest : oracle.fewest) {
        if (fewest != test::UNREACHED && fewest > most) {
            most = fewest;
        }
    }
    return most;
}

// Packs a board into the index that oracle.fewest takes: cell i, counted along the rows, becomes
// bit i, so cells 1, 0, 1 give 5. Cells must hold 0 or 1, since a 2 would set the next cell's bit,
// and a board may have at most 32 cells; the largest here has 25.
std::uint32_t mask_of_cells(const quorvel::Cells& cells) {
    std::uint32_t mask = 0;
    for (std::size_t cell = 0; cell < cells.size(); ++cell) {
        mask |= std::uint32_t{cells[cell]} << cell;
    }
    return mask;
}

// Work space too large for a stack. The tests keep one per thread as static thread_local, and each
// build overwrites what the previous size left, so nothing in it may be kept from one size to the
// next.
struct Spaces {
    quorvel::SmallSystem small;
    oracle::Elimination eliminated;
    quorvel::RepairWork repair;
};

// Every k up to most_made, and many seeds, on 5 x 5 and on the small sizes
// whose quiet sets are many or few; most_presses is never below the
// oracle's hardest board, and is it where the nullity is 2 or less or the
// maker reaches it.
TEST(ExhaustiveGenerate, EveryDifficultyOnSmallSizesNeedsExactlyItsPresses) {
    struct Case {
        int columns, rows, seeds;
    };
    const std::vector<Case> cases = {{5, 5, 300}, {4, 4, 100}, {1, 5, 100}, {2, 3, 100},
                                     {4, 5, 50},  {3, 3, 50},  {2, 8, 50},  {1, 20, 20}};
    // Workers share this counter, and next++ hands each index to one worker. A failed ASSERT
    // returns from the lambda, not from the test, so that worker takes no more cases while the
    // others go on.
    std::atomic<std::size_t> next{0};
    test::on_every_cpu([&](unsigned, unsigned) {
        for (std::size_t i = next++; i < cases.size(); i = next++) {
            const Case& size = cases[i];
            test::PressOracle oracle;
            test::fill_press_oracle(size.columns, size.rows, &oracle);
            quorvel::Puzzle puzzle(quorvel::PLAIN_RULE, size.columns, size.rows);
            int most = oracle_most(oracle);
            int made = puzzle.most_made().value;
            int bound = puzzle.most_presses().value;
            EXPECT_GE(bound, most) << size.columns << " x " << size.rows;
            // On 5 x 5, with 2 quiet sets, made, most and bound must all be 15.
            if (quorvel::quiet_count(puzzle.system()) <= 2) {
                EXPECT_EQ(made, most) << size.columns << " x " << size.rows;
            }
            // The loop below shows that a board needing made presses exists, so most is at least
            // made, and the check above puts most at or under bound. Where made and bound meet,
            // most has no other value left.
            if (made == bound) {
                EXPECT_EQ(most, bound) << size.columns << " x " << size.rows;
            }
            for (int k = 0; k <= made; ++k) {
                for (int seed = 0; seed < size.seeds; ++seed) {
                    quorvel::MadeBoard board =
                        puzzle.make_board(k, static_cast<std::uint64_t>(seed));
                    ASSERT_EQ(board.status, quorvel::Status::ok);
                    ASSERT_EQ(oracle.fewest[mask_of_cells(board.lights)], k)
                        << size.columns << " x " << size.rows << " k " << k << " seed " << seed;
                }
            }
            // One past the bound must be refused as impossible, not merely as not found: 16
            // presses on 5 x 5.
            EXPECT_EQ(puzzle.make_board(bound + 1, 1).status, quorvel::Status::no_such_board);
        }
    });
}

// Every size from 1 x 1 to 20 x 20: the hardest board made, and one half as
// hard, need their presses by the elimination.
TEST(ExhaustiveGenerate, EverySizeMeetsItsMostMade) {
    std::atomic<int> next{0};
    test::on_every_cpu([&](unsigned, unsigned) {
        static thread_local Spaces spaces;
        // One index stands for a size, columns running fastest: with a side of 20, i = 0 is 1 x 1
        // and i = 27 is 8 x 2.
        for (int i = next++; i < quorvel::SMALL_SIDE * quorvel::SMALL_SIDE; i = next++) {
            int columns = i % quorvel::SMALL_SIDE + 1;
            int rows = i / quorvel::SMALL_SIDE + 1;
            ASSERT_TRUE(oracle::build_elimination(columns, rows, &spaces.eliminated));
            quorvel::Puzzle puzzle(quorvel::PLAIN_RULE, columns, rows);
            int made = puzzle.most_made().value;
            if (quorvel::quiet_count(puzzle.system()) <= 2) {
                EXPECT_EQ(made, puzzle.most_presses().value) << columns << " x " << rows;
            }
            // The half rounds down: 5 x 5 asks for 7 and 15, 1 x 1 for 0 and 1.
            for (int k : {made / 2, made}) {
                quorvel::MadeBoard board = puzzle.make_board(k, static_cast<std::uint64_t>(i));
                ASSERT_EQ(board.status, quorvel::Status::ok);
                oracle::Dense dense{};
                oracle::clear_dense(&dense, columns, rows);
                // Carries the lights over to the elimination's own board type by column and row:
                // on a width of 5, cell 7 is column 2, row 1.
                for (int cell = 0; cell < columns * rows; ++cell) {
                    if (board.lights[static_cast<std::size_t>(cell)] != 0) {
                        oracle::toggle_dense(&dense, cell % columns, cell / columns);
                    }
                }
                oracle::Dense fewest{};
                EXPECT_EQ(oracle::solve_dense(&spaces.eliminated, &dense, &fewest), k)
                    << columns << " x " << rows;
            }
        }
    });
}

// The fewest changes for every board of the small sizes that have quiet
// sets, against every change of up to three lights.
TEST(ExhaustiveRepair, TheFewestChangesAreTheFewestThatMakeABoardSolvable) {
    struct Size {
        int columns, rows;
    };
    std::vector<Size> sizes;
    for (int columns = 1; columns <= 5; ++columns) {
        // The limit of 16 cells keeps a size to 65536 boards, so 5 x 3 is in and 5 x 4 is out.
        // Sizes with no quiet sets come in too; there every board is solvable and needs no change.
        for (int rows = 1; rows <= 5 && columns * rows <= 16; ++rows) {
            sizes.push_back({columns, rows});
        }
    }
    std::atomic<std::size_t> next{0};
    test::on_every_cpu([&](unsigned, unsigned) {
        static thread_local Spaces spaces;
        for (std::size_t i = next++; i < sizes.size(); i = next++) {
            Size size = sizes[i];
            int cells = size.columns * size.rows;
            test::PressOracle oracle;
            test::fill_press_oracle(size.columns, size.rows, &oracle);
            ASSERT_TRUE(quorvel::build_small_system(size.columns, size.rows, &spaces.small));
            quorvel::Puzzle puzzle(quorvel::PLAIN_RULE, size.columns, size.rows);
            auto solvable = [&](std::uint32_t bits) {
                return oracle.fewest[bits] != test::UNREACHED;
            };
            for (std::uint32_t bits = 0; bits < (1U << cells); ++bits) {
                // The fewest by brute force: no change, then every one, two
                // and three.
                int fewest = solvable(bits) ? 0 : -1;
                // Smaller changes are tried first and fewest < 0 ends the loops at the first
                // success, so the number found is the minimum. The shift binds tighter than ^, so
                // this flips light a alone.
                for (int a = 0; a < cells && fewest < 0; ++a) {
                    fewest = solvable(bits ^ 1U << a) ? 1 : -1;
                }
                for (int a = 0; a < cells && fewest < 0; ++a) {
                    for (int b = a + 1; b < cells && fewest < 0; ++b) {
                        fewest = solvable(bits ^ 1U << a ^ 1U << b) ? 2 : -1;
                    }
                }
                // Keeping a < b < c visits each set of lights once. A 4 x 4 board costs at most 1
                // + 16 + 120 + 560 = 697 lookups.
                for (int a = 0; a < cells && fewest < 0; ++a) {
                    for (int b = a + 1; b < cells && fewest < 0; ++b) {
                        for (int c = b + 1; c < cells && fewest < 0; ++c) {
                            fewest = solvable(bits ^ 1U << a ^ 1U << b ^ 1U << c) ? 3 : -1;
                        }
                    }
                }
                // Still -1 means three changes were not enough, and the comparisons below would
                // have no true count to test against.
                ASSERT_GE(fewest, 0) << "a change of more than three lights on " << size.columns
                                     << " x " << size.rows;
                Owned lights(size.columns, size.rows);
                test::set_mask(lights.get(), bits);
                Owned changes(size.columns, size.rows);
                ASSERT_EQ(quorvel::fewest_changes(&spaces.small.system, lights.get(),
                                                  &spaces.repair, changes.get()),
                          fewest)
                    << size.columns << " x " << size.rows << " board " << bits;
                // The returned number alone could be right beside a wrong pattern, so the pattern
                // must hold that many lights and flipping them must give a solvable board.
                ASSERT_EQ(quorvel::count_cells(changes.get()), fewest);
                ASSERT_TRUE(solvable(bits ^ test::mask_of(changes.get())));
                // The library's one search, through the public calls.
                quorvel::Cells board(static_cast<std::size_t>(cells));
                // Unpacks the mask in the bit order that mask_of_cells packs.
                for (int cell = 0; cell < cells; ++cell) {
                    board[static_cast<std::size_t>(cell)] =
                        static_cast<std::uint8_t>(bits >> cell & 1U);
                }
                quorvel::Repair repair = puzzle.fewest_changes(board);
                ASSERT_EQ(repair.status, quorvel::Status::ok);
                ASSERT_EQ(repair.changes, fewest) << "the one search on " << size.columns << " x "
                                                  << size.rows << " board " << bits;
            }
        }
    });
}

}  // namespace
