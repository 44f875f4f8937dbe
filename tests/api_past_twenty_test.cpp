// The fewest changes and the made boards past 20 x 20 on every rule,
// against the test's own elimination of the press matrix over GF(p): the
// weights no press changes, with a try of every set of up to two changed
// lights, and the quiet sets, with a walk over every answer of a made board.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <quorvel/quorvel.h>
#include "tests/toggle_rule.h"

namespace {

using quorvel::Cells;
using quorvel::Rule;
using quorvel::Status;

using test::LOPSIDED;

// Steps the caller's state, wrapping modulo 2^64, and returns its top 31 bits. The low bits of
// such a generator repeat after very few steps (the lowest just alternates), and the callers take
// remainders by small numbers, which would expose that.
std::uint64_t next_random(std::uint64_t* state) {
    *state = *state * 6364136223846793005ULL + 1442695040888963407ULL;
    return *state >> 33;
}

// A basis of the null space of the press matrix (quiet, the press sets
// that change no light) or of its transpose (the weights w with w . (the
// column of button b) = 0 mod p for every button), by elimination.
std::vector<Cells> null_space(const Rule& rule, int columns, int rows, bool quiet) {
    int cells = columns * rows;
    // Has to be prime, since the elimination divides by its pivots; the rules used here have 2, 3
    // or 5 colours.
    int p = rule.colours;
    // m[button][light], or m[light][button] for the quiet sets: whether the
    // button's press touches the light.
    std::vector<std::vector<int>> m(static_cast<std::size_t>(cells),
                                    std::vector<int>(static_cast<std::size_t>(cells), 0));
    for (int br = 0; br < rows; ++br) {
        for (int bc = 0; bc < columns; ++bc) {
            // The shape is a 5 x 5 mask with the pressed button in the middle. Bit 12 gives column
            // 12 % 5 - 2 = 0 and row 12 / 5 - 2 = 0, the button itself; bit 7 gives column 0 and
            // row -1, the light above it.
            for (int bit = 0; bit < 25; ++bit) {
                if ((rule.shape >> bit & 1U) == 0) {
                    continue;
                }
                int c = bc + bit % 5 - 2;
                int r = br + bit / 5 - 2;
                if (rule.wrap) {
                    // The remainder of a negative number is negative in C++, so the length is
                    // added before a second remainder: -1 on 21 columns gives -1, then 20.
                    c = (c % columns + columns) % columns;
                    r = (r % rows + rows) % rows;
                } else if (c < 0 || c >= columns || r < 0 || r >= rows) {
                    continue;
                }
                int button = br * columns + bc;
                int light = r * columns + c;
                // Swapping the two indices transposes the matrix. With lights as rows, a null
                // vector has one entry a button and is a press set; with buttons as rows, it has
                // one entry a light and is a weight.
                auto at = static_cast<std::size_t>(quiet ? light : button);
                m[at][static_cast<std::size_t>(quiet ? button : light)] = 1;
            }
        }
    }
    // For each column, the row that holds its leading 1, or -1 if the column is free. The free
    // columns are the ones that yield basis vectors at the end.
    std::vector<int> pivot_of_column(static_cast<std::size_t>(cells), -1);
    int rank = 0;
    for (int col = 0; col < cells && rank < cells; ++col) {
        int found = -1;
        for (int row = rank; row < cells && found < 0; ++row) {
            if (m[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] != 0) {
                found = row;
            }
        }
        if (found < 0) {
            continue;
        }
        std::swap(m[static_cast<std::size_t>(found)], m[static_cast<std::size_t>(rank)]);
        auto& top = m[static_cast<std::size_t>(rank)];
        int inverse = 1;
        // Finds the inverse by trying 1, 2, 3 and so on: for 3 modulo 5 it stops at 2, as 3 * 2 =
        // 6 leaves 1. The loop ends because the pivot is between 1 and p - 1 and p is prime.
        while (top[static_cast<std::size_t>(col)] * inverse % p != 1) {
            ++inverse;
        }
        for (int& v : top) {
            v = v * inverse % p;
        }
        // Clears the column above the pivot as well as below it. The null space can then be read
        // straight off the rows, with no back substitution.
        for (int row = 0; row < cells; ++row) {
            auto& other = m[static_cast<std::size_t>(row)];
            int f = other[static_cast<std::size_t>(col)];
            if (row != rank && f != 0) {
                for (int j = 0; j < cells; ++j) {
                    auto at = static_cast<std::size_t>(j);
                    // Keeps entries between 0 and p - 1, which the pivot search and the inverse
                    // rely on. Modulo 5, 1 - 3 * 4 = -11 leaves -1, and adding 5 gives 4.
                    other[at] = ((other[at] - f * top[at]) % p + p) % p;
                }
            }
        }
        pivot_of_column[static_cast<std::size_t>(col)] = rank++;
    }
    std::vector<Cells> weights;
    // One basis vector for each free column: that entry is 1, the other free entries are 0, and
    // each pivot entry is minus what its row holds in the free column, so every row sums to 0. An
    // invertible matrix gives an empty list.
    for (int free = 0; free < cells; ++free) {
        if (pivot_of_column[static_cast<std::size_t>(free)] >= 0) {
            continue;
        }
        Cells w(static_cast<std::size_t>(cells), 0);
        w[static_cast<std::size_t>(free)] = 1;
        for (int col = 0; col < cells; ++col) {
            int row = pivot_of_column[static_cast<std::size_t>(col)];
            if (row >= 0) {
                int v = m[static_cast<std::size_t>(row)][static_cast<std::size_t>(free)];
                // The second remainder turns p - 0 = p back into 0.
                w[static_cast<std::size_t>(col)] = static_cast<std::uint8_t>((p - v) % p);
            }
        }
        weights.push_back(w);
    }
    return weights;
}

// How far each weight puts the board from the goal's class.
std::vector<int> distance_of(const std::vector<Cells>& weights, const Rule& rule,
                             const Cells& board) {
    std::vector<int> d;
    for (const Cells& w : weights) {
        long sum = 0;
        for (std::size_t c = 0; c < board.size(); ++c) {
            // Adding the number of colours keeps each difference positive, so the remainder below
            // is never negative. No press changes a weight's sum, so a board that can be solved
            // has distance 0 under every weight; as the weights are a full basis, the converse
            // holds too.
            sum += static_cast<long>(w[c]) * (rule.goal - board[c] + rule.colours);
        }
        d.push_back(static_cast<int>(sum % rule.colours));
    }
    return d;
}

// Whether adding s1 to light c1 and s2 to light c2 makes up every distance at once, which would
// bring the board into the goal's class. The remainder may be negative, but it is only compared
// with 0.
bool fixes(const std::vector<Cells>& weights, const Rule& rule, const std::vector<int>& d,
           std::size_t c1, int s1, std::size_t c2, int s2) {
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if ((weights[i][c1] * s1 + weights[i][c2] * s2 - d[i]) % rule.colours != 0) {
            return false;
        }
    }
    return true;
}

// The fewest changes if at most 2, else 3 (meaning more than 2).
int fewest_by_trying(const std::vector<Cells>& weights, const Rule& rule, const Cells& board) {
    std::vector<int> d = distance_of(weights, rule, board);
    bool zero = true;
    for (int v : d) {
        zero = zero && v == 0;
    }
    if (zero) {
        return 0;
    }
    int k = rule.colours;
    for (std::size_t c = 0; c < board.size(); ++c) {
        for (int s = 1; s < k; ++s) {
            // A second step of 0 reduces the test to a single light, so c is passed twice without
            // counting twice.
            if (fixes(weights, rule, d, c, s, c, 0)) {
                return 1;
            }
        }
    }
    for (std::size_t c1 = 0; c1 < board.size(); ++c1) {
        // Starts past c1 because the order of two changes does not matter, and two changes to one
        // light are a single change. On 24 x 24 this leaves 576 * 575 / 2 = 165600 pairs, each
        // tried with every pair of nonzero steps.
        for (std::size_t c2 = c1 + 1; c2 < board.size(); ++c2) {
            for (int s1 = 1; s1 < k; ++s1) {
                for (int s2 = 1; s2 < k; ++s2) {
                    if (fixes(weights, rule, d, c1, s1, c2, s2)) {
                        return 2;
                    }
                }
            }
        }
    }
    return 3;
}

struct Case {
    Rule rule;
    int columns;
    int rows;
};

// The case as a trace names it.
std::string name_of(const Case& c) {
    return (testing::Message() << "shape " << c.rule.shape << " wrap " << c.rule.wrap << " k "
                               << c.rule.colours << " " << c.columns << " x " << c.rows)
        .GetString();
}

TEST(ApiPastTwenty, TheFewestChangesOfEveryRuleAgainstEveryFewLightsTried) {
    const Case cases[] = {
        {quorvel::PLAIN_RULE, 21, 21},
        {quorvel::PLAIN_RULE, 24, 24},
        {{quorvel::SHAPE_CROSS, false, 2, 1}, 23, 23},
        {{quorvel::SHAPE_X, false, 2, 1}, 21, 21},
        {{quorvel::SHAPE_BLOCK, true, 3, 1}, 21, 21},
        {{quorvel::SHAPE_CROSS, true, 3, 2}, 24, 24},
        {{quorvel::SHAPE_SIGMA, true, 3, 1}, 21, 24},
        {{quorvel::SHAPE_X, true, 3, 0}, 24, 21},
        {{LOPSIDED, true, 5, 4}, 24, 24},
        {{quorvel::SHAPE_CROSS, true, 2, 0}, 21, 24},
    };
    std::uint64_t state = 5;
    int searched = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(name_of(c));
        quorvel::Puzzle puzzle(c.rule, c.columns, c.rows);
        ASSERT_EQ(puzzle.status(), Status::ok);
        std::vector<Cells> weights = null_space(c.rule, c.columns, c.rows, false);
        // The number of classes, colours to the power of the basis size. It is a double because
        // that power can outgrow an integer on boards with many weights.
        double classes = 1;
        for (std::size_t i = 0; i < weights.size(); ++i) {
            classes *= c.rule.colours;
        }
        quorvel::Repair goal = puzzle.fewest_changes(puzzle.goal());
        if (classes > 65536) {
            EXPECT_EQ(goal.status, Status::ok);  // at once, whatever the classes
            EXPECT_EQ(goal.changes, 0);
            continue;
        }
        ++searched;
        // Bad arguments on the class search's route.
        std::vector<std::max_align_t> work(4);
        Cells out(static_cast<std::size_t>(c.columns * c.rows));
        Cells colour_k = puzzle.goal();
        // One past the last colour, placed in the last cell, so a check that stopped short of the
        // end of the board would miss it.
        colour_k.back() = static_cast<std::uint8_t>(c.rule.colours);
        int number = 0;
        Cells goal_board = puzzle.goal();
        EXPECT_EQ(quorvel::fewest_changes(puzzle.system(), goal_board.data(), out.data(), &number,
                                          work.data(), sizeof(std::max_align_t) * work.size()),
                  Status::bad_storage);
        // The work is null and its size 0 here too, so this also fixes the order of the checks:
        // the bad colour is reported ahead of the bad storage.
        EXPECT_EQ(quorvel::fewest_changes(puzzle.system(), colour_k.data(), out.data(), &number,
                                          nullptr, 0),
                  Status::bad_colour);
        ASSERT_EQ(goal.status, Status::ok);
        EXPECT_EQ(goal.changes, 0);
        int cells = c.columns * c.rows;
        for (int trial = 0; trial < 6; ++trial) {
            Cells board = puzzle.goal();
            Cells presses(static_cast<std::size_t>(cells));
            // Random presses from the goal stay in the goal's class, so before any light is
            // changed the board needs 0 changes.
            for (auto& v : presses) {
                v = static_cast<std::uint8_t>(next_random(&state) %
                                              static_cast<std::uint64_t>(c.rule.colours));
            }
            ASSERT_EQ(puzzle.play_presses(board, presses), Status::ok);
            // Trials 0, 1 and 2 change 0, 1 and 2 lights; trials 3 to 5 make as many draws as
            // there are cells or a little more, which gives a mostly random board. A draw may hit
            // the same cell again or pick the colour already there, so the expected number comes
            // from fewest_by_trying and not from this count.
            for (int changed = 0; changed < trial % 3 + (trial >= 3 ? cells : 0); ++changed) {
                auto cell = static_cast<std::size_t>(next_random(&state) %
                                                     static_cast<std::uint64_t>(cells));
                board[cell] = static_cast<std::uint8_t>(next_random(&state) %
                                                        static_cast<std::uint64_t>(c.rule.colours));
            }
            quorvel::Repair repair = puzzle.fewest_changes(board);
            ASSERT_EQ(repair.status, Status::ok);
            int tried = fewest_by_trying(weights, c.rule, board);
            if (tried <= 2) {
                EXPECT_EQ(repair.changes, tried);
            } else {
                // The search by trying stops at two lights, so beyond that only a lower bound can
                // be checked.
                EXPECT_GE(repair.changes, 3);
            }
            int differ = 0;
            for (std::size_t cell = 0; cell < board.size(); ++cell) {
                differ += repair.changed[cell] != board[cell] ? 1 : 0;
            }
            EXPECT_EQ(differ, repair.changes);
            // The changed board must lie in the goal's class by the test's own weights, before the
            // library's solve is asked to agree.
            std::vector<int> d = distance_of(weights, c.rule, repair.changed);
            for (int v : d) {
                EXPECT_EQ(v, 0);
            }
            EXPECT_EQ(puzzle.solve(repair.changed).status, Status::ok);
        }
    }
    // Guards against a run that passes by skipping: if nearly every case had too many classes,
    // little would have been compared.
    EXPECT_GE(searched, 3);
}

// The fewest presses of a board, by walking every answer: answer 0 plus
// every sum of the quiet sets, each 0 to p - 1 times.
int fewest_by_walking(const std::vector<Cells>& quiet, int k, Cells answer) {
    // A button's value is how often it is pressed, so with three colours a 2 counts as two
    // presses.
    auto presses = [&] {
        int count = 0;
        for (auto v : answer) {
            count += v;
        }
        return count;
    };
    int best = presses();
    std::vector<int> digit(quiet.size(), 0);
    // Counts like an odometer with one digit a quiet set, in base k. For two sets and k = 2 the
    // digits go 00, 10, 01, 11. Each step adds one set to the running answer, so nothing is
    // rebuilt. With no quiet sets the loop does not run and answer 0 is the only one; otherwise
    // the work grows as k to the number of sets.
    for (std::size_t j = 0; j < quiet.size();) {
        for (std::size_t cell = 0; cell < answer.size(); ++cell) {
            answer[cell] = static_cast<std::uint8_t>((answer[cell] + quiet[j][cell]) % k);
        }
        // Counts presses only while the digit stays below k. On reaching k the set has been added
        // k times, which brings the answer back to where that digit was 0, and the next digit
        // takes its step before anything is measured.
        if (++digit[j] < k) {
            best = std::min(best, presses());
            j = 0;
        } else {
            digit[j++] = 0;  // k times the set is none: carry on
        }
    }
    return best;
}

TEST(ApiPastTwenty, MadeBoardsNeedTheirPressesByAWalkOverEveryAnswer) {
    const Case cases[] = {
        {quorvel::PLAIN_RULE, 24, 24},
        {{quorvel::SHAPE_CROSS, false, 2, 1}, 23, 23},
        {{quorvel::SHAPE_SIGMA, true, 3, 1}, 21, 24},
        {{quorvel::SHAPE_X, true, 3, 0}, 24, 21},
        {{quorvel::SHAPE_X, false, 2, 1}, 21, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name_of(c));
        quorvel::Puzzle puzzle(c.rule, c.columns, c.rows);
        ASSERT_EQ(puzzle.status(), Status::ok);
        std::vector<Cells> quiet = null_space(c.rule, c.columns, c.rows, true);
        int cells = c.columns * c.rows;
        for (int presses : {0, 1, 6, 17}) {
            for (std::uint64_t seed = 1; seed <= 2; ++seed) {
                quorvel::MadeBoard made = puzzle.make_board(presses, seed);
                ASSERT_EQ(made.status, Status::ok) << presses << " seed " << seed;
                // Any answer will do as the start of the walk: two answers to a board differ by a
                // sum of quiet sets, so the same answers are reached from each.
                quorvel::Answer answer = puzzle.solve(made.lights);
                ASSERT_EQ(answer.status, Status::ok);
                Cells played = made.lights;
                ASSERT_EQ(puzzle.play_presses(played, answer.presses), Status::ok);
                EXPECT_EQ(played, puzzle.goal());
                // The least over all answers must be exactly the number asked for: a lower one
                // would mean the made board is easier than promised.
                EXPECT_EQ(fewest_by_walking(quiet, c.rule.colours, answer.presses), presses)
                    << presses << " seed " << seed;
            }
        }
        EXPECT_EQ(puzzle.make_board(-1, 1).status, Status::no_such_board);
        // A button is worth pressing at most k - 1 times, so no board needs more than cells * (k -
        // 1) presses. For 24 x 24 with two colours this asks for 577.
        EXPECT_EQ(puzzle.make_board(cells * (c.rule.colours - 1) + 1, 1).status,
                  Status::no_such_board);
        // Puzzle's most presses at every size: a bound the made boards keep
        // under, and past it none.
        quorvel::Number most = puzzle.most_presses();
        ASSERT_EQ(most.status, Status::ok);
        // Boards that need 17 presses were made above, so a valid bound cannot be lower.
        EXPECT_GE(most.value, 17);
        EXPECT_EQ(puzzle.make_board(most.value + 1, 1).status, Status::no_such_board);
    }
    // Answers too many to walk.
    const Case unproven[] = {{{quorvel::SHAPE_BLOCK, true, 3, 1}, 21, 21}};
    for (const Case& c : unproven) {
        quorvel::Puzzle puzzle(c.rule, c.columns, c.rows);
        quorvel::MadeBoard made = puzzle.make_board(3, 1);
        EXPECT_EQ(made.status, Status::cannot_prove) << c.columns;
        // When the fewest cannot be proven the lights are the goal board, so the caller is not
        // handed a board whose number of presses is in doubt.
        EXPECT_EQ(made.lights, puzzle.goal());
    }
}

}  // namespace
