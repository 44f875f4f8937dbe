// Every board of every small size for every rule of the family (each named
// shape and a lopsided one of our own, with and without wrap, 2 to 9
// colours) through the family's solver, against a breadth-first search over
// all k^cells boards written here, sharing no code with it: from the goal,
// each step takes one press off, so a board's depth is its fewest presses,
// and the boards it never reaches have no answer. A second search, from all
// the solvable boards at once, one light changed per step, gives the fewest
// changes. The sizes: every one up to 3 x 3, and 1 x N, 2 x N, N x 1, N x 2
// up to N = 5, where k^cells is at most MOST_BOARDS = 2^18; the rest are
// left out: all of them for 2 and 3 colours, up to 9 cells (all but 2 x 5)
// for 4, up to 6 cells (2 x 3) for 5 to 8, up to 5 cells for 9.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <iostream>
#include <vector>

#include <quorvel/puzzle.h>

#include "family_changes_oracle.h"
#include "solver/engines/family/family.h"
#include "solver/questions/family_search.h"
#include "tests/parallel.h"

namespace {

constexpr std::uint32_t MOST_BOARDS = 1U << 18;
constexpr std::uint8_t UNREACHED = 0xFF;

struct Case {
    std::uint32_t shape;  // bit (dr + 2) * 5 + (dc + 2), as the library reads it
    bool wrap;
    int colours;
    int goal;
    int columns;
    int rows;
};

std::uint32_t window_bit(int dc, int dr) { return 1U << ((dr + 2) * 5 + dc + 2); }

// The shapes written out here from their pictures, not taken from the library.
std::vector<std::uint32_t> shapes() {
    std::uint32_t centre = window_bit(0, 0);
    std::uint32_t plus =
        window_bit(-1, 0) | window_bit(1, 0) | window_bit(0, -1) | window_bit(0, 1);
    std::uint32_t diagonals =
        window_bit(-1, -1) | window_bit(1, -1) | window_bit(-1, 1) | window_bit(1, 1);
    // Not symmetric under any turn or reflection: its press matrix is not its
    // own transpose.
    std::uint32_t lopsided = centre | window_bit(1, 0) | window_bit(0, -2) | window_bit(-1, 1);
    return {centre | plus, centre | diagonals, centre | plus | diagonals, plus, lopsided};
}

std::vector<Case> cases() {
    std::vector<Case> all;
    std::vector<std::uint32_t> list = shapes();
    for (std::size_t s = 0; s < list.size(); ++s) {
        for (int wrap = 0; wrap < 2; ++wrap) {
            for (int k = 2; k <= 9; ++k) {
                for (int columns = 1; columns <= 5; ++columns) {
                    for (int rows = 1; rows <= 5; ++rows) {
                        bool small = columns <= 3 && rows <= 3;
                        bool strip = columns <= 2 || rows <= 2;
                        std::uint64_t boards = 1;
                        for (int c = 0; c < columns * rows; ++c) {
                            boards *= static_cast<std::uint64_t>(k);
                        }
                        if ((small || strip) && boards <= MOST_BOARDS) {
                            int goal = static_cast<int>(s + static_cast<std::size_t>(wrap)) % k;
                            all.push_back({list[s], wrap != 0, k, goal, columns, rows});
                        }
                    }
                }
            }
        }
    }
    return all;
}

// What each button's press touches, each light once.
std::vector<std::vector<int>> touches(const Case& c) {
    std::vector<std::vector<int>> lights(static_cast<std::size_t>(c.columns * c.rows));
    for (int row = 0; row < c.rows; ++row) {
        for (int column = 0; column < c.columns; ++column) {
            std::vector<bool> hit(lights.size(), false);
            for (int dr = -2; dr <= 2; ++dr) {
                for (int dc = -2; dc <= 2; ++dc) {
                    if ((c.shape & window_bit(dc, dr)) == 0) {
                        continue;
                    }
                    int x = column + dc;
                    int y = row + dr;
                    if (c.wrap) {
                        x = (x % c.columns + c.columns) % c.columns;
                        y = (y % c.rows + c.rows) % c.rows;
                    } else if (x < 0 || x >= c.columns || y < 0 || y >= c.rows) {
                        continue;
                    }
                    int at = y * c.columns + x;
                    hit[static_cast<std::size_t>(at)] = true;
                }
            }
            int button = row * c.columns + column;
            auto& list = lights[static_cast<std::size_t>(button)];
            for (std::size_t cell = 0; cell < hit.size(); ++cell) {
                if (hit[cell]) {
                    list.push_back(static_cast<int>(cell));
                }
            }
        }
    }
    return lights;
}

// Boards as numbers: colour of cell c is digit c in base k.
void digits_of(std::uint32_t board, int k, int cells, std::vector<int>* digits) {
    digits->resize(static_cast<std::size_t>(cells));
    for (int cell = 0; cell < cells; ++cell) {
        (*digits)[static_cast<std::size_t>(cell)] =
            static_cast<int>(board % static_cast<std::uint32_t>(k));
        board /= static_cast<std::uint32_t>(k);
    }
}

std::uint32_t number_of(const std::vector<int>& digits, int k) {
    std::uint32_t board = 0;
    for (std::size_t cell = digits.size(); cell-- > 0;) {
        board = board * static_cast<std::uint32_t>(k) + static_cast<std::uint32_t>(digits[cell]);
    }
    return board;
}

// Fails the test and returns 1 the first few times; counts after that.
std::uint64_t wrong(const Case& c, std::uint32_t board, const char* what) {
    static std::atomic<int> said{0};
    if (said++ < 10) {
        ADD_FAILURE() << what << ": shape " << c.shape << (c.wrap ? " wrapped" : "") << ", "
                      << c.colours << " colours, goal " << c.goal << ", " << c.columns << " x "
                      << c.rows << ", board " << board;
    }
    return 1;
}

std::uint64_t check_case(const Case& c, quorvel::FamilySystem* system, quorvel::FamilyWalk* walk,
                         quorvel::ChangeWork* change_work, quorvel::FamilySearch* search,
                         std::uint64_t* boards_checked) {
    int k = c.colours;
    int cells = c.columns * c.rows;
    std::uint32_t boards = 1;
    for (int cell = 0; cell < cells; ++cell) {
        boards *= static_cast<std::uint32_t>(k);
    }
    std::vector<std::vector<int>> touched = touches(c);
    std::vector<int> digits;
    std::vector<int> goal_digits(static_cast<std::size_t>(cells), c.goal);
    std::uint32_t goal = number_of(goal_digits, k);

    // Cell c's colour is digit c of the board's number in base k.
    std::vector<std::int64_t> place(static_cast<std::size_t>(cells), 1);
    for (std::size_t cell = 1; cell < place.size(); ++cell) {
        place[cell] = place[cell - 1] * k;
    }
    auto colour_at = [&](std::uint32_t board, int cell) {
        return static_cast<int>(board / place[static_cast<std::size_t>(cell)] % k);
    };
    // The fewest presses, by taking presses off the goal one at a time.
    std::vector<std::uint8_t> depth(boards, UNREACHED);
    std::vector<std::uint32_t> queue{goal};
    depth[goal] = 0;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        std::uint32_t board = queue[head];
        for (const auto& lights : touched) {
            std::int64_t next = board;
            for (int cell : lights) {
                // One step back: from colour 0 round to k - 1.
                std::int64_t unit = place[static_cast<std::size_t>(cell)];
                next += colour_at(board, cell) == 0 ? (k - 1) * unit : -unit;
            }
            auto reached = static_cast<std::uint32_t>(next);
            if (depth[reached] == UNREACHED) {
                depth[reached] = static_cast<std::uint8_t>(depth[board] + 1);
                queue.push_back(reached);
            }
        }
    }
    std::uint64_t solvable = queue.size();
    std::uint8_t deepest = depth[queue.back()];
    // The fewest changes, one light set to another colour a step.
    std::vector<std::uint8_t> changes(boards, UNREACHED);
    std::vector<std::uint32_t> front = queue;
    for (std::uint32_t board : front) {
        changes[board] = 0;
    }
    for (std::size_t head = 0; head < front.size(); ++head) {
        std::uint32_t board = front[head];
        for (int cell = 0; cell < cells; ++cell) {
            std::int64_t unit = place[static_cast<std::size_t>(cell)];
            std::int64_t bare = board - colour_at(board, cell) * unit;
            for (int colour = 0; colour < k; ++colour) {
                auto next = static_cast<std::uint32_t>(bare + colour * unit);
                if (changes[next] == UNREACHED) {
                    changes[next] = static_cast<std::uint8_t>(changes[board] + 1);
                    front.push_back(next);
                }
            }
        }
    }

    quorvel::Rule rule{c.shape, c.wrap, k, c.goal};
    std::uint64_t failures = 0;
    if (!quorvel::build_family_system(&rule, c.columns, c.rows, system) ||
        !quorvel::search_family_changes(system, change_work)) {
        return wrong(c, 0, "no system");
    }
    // Every solvable board has as many answers as presses that change nothing.
    if (system->answer_count * solvable != boards) {
        failures += wrong(c, 0, "answer count");
    }
    quorvel::Puzzle puzzle(rule, c.columns, c.rows);
    quorvel::ColourBoard lights;
    quorvel::ColourBoard fewest;
    quorvel::ColourBoard changed;
    quorvel::Unsolvable reason;
    quorvel::clear_colour_board(&lights, c.columns, c.rows);
    for (std::uint32_t board = 0; board < boards; ++board) {
        digits_of(board, k, cells, &digits);
        for (int cell = 0; cell < cells; ++cell) {
            lights.colour[cell] = static_cast<std::uint8_t>(digits[static_cast<std::size_t>(cell)]);
        }
        quorvel::FewestPresses found = quorvel::fewest_family_presses(
            system, &lights, quorvel::family_proof_answers(system), walk, &fewest);
        bool explained = quorvel::explain_unsolvable(system, &lights, &reason);
        int changes_made = quorvel::fewest_family_changes(system, &lights, change_work, &changed);
        // The library's one search, through the public calls, kept from
        // board to board in the puzzle's work.
        quorvel::Repair repair =
            puzzle.fewest_changes(quorvel::Cells(lights.colour, lights.colour + cells));
        if (repair.status != quorvel::Status::ok || repair.changes != changes[board]) {
            failures += wrong(c, board, "the one search's fewest changes");
        }
        if (changes_made != changes[board]) {
            failures += wrong(c, board, "fewest changes");
        } else {
            int differ = 0;
            for (int cell = 0; cell < cells; ++cell) {
                differ += changed.colour[cell] != lights.colour[cell] ? 1 : 0;
                digits[static_cast<std::size_t>(cell)] = changed.colour[cell];
            }
            if (differ != changes_made || depth[number_of(digits, k)] == UNREACHED) {
                failures += wrong(c, board, "changed board");
            }
        }
        if (depth[board] == UNREACHED) {
            if (found.presses != -1 || !explained) {
                failures += wrong(c, board, "unsolvable board");
                continue;
            }
            int board_sum = 0;
            int goal_sum = 0;
            for (int cell = 0; cell < cells; ++cell) {
                board_sum += reason.weight.colour[cell] * lights.colour[cell];
                goal_sum += reason.weight.colour[cell] * c.goal;
            }
            bool holds = board_sum % k == reason.board_sum && goal_sum % k == reason.goal_sum &&
                         reason.board_sum != reason.goal_sum;
            for (const auto& list : touched) {
                int sum = 0;
                for (int cell : list) {
                    sum += reason.weight.colour[cell];
                }
                holds = holds && sum % k == 0;
            }
            if (!holds) {
                failures += wrong(c, board, "explanation");
            }
            continue;
        }
        if (explained || found.presses != depth[board] || !found.proven) {
            failures += wrong(c, board, "fewest presses");
            continue;
        }
        // The branch and bound, in full and cut short at once, on a board
        // in four (CI runs this under emulation too): its bound never above
        // the depth, and proven only at it.
        quorvel::ColourBoard searched;
        if (board % 4 == 0) {
            quorvel::FamilyFewest full =
                quorvel::search_family_fewest(system, &lights, 0, search, &searched);
            if (full.presses != depth[board] || !full.proven || full.lower_bound != full.presses ||
                quorvel::count_presses(&searched) != full.presses) {
                failures += wrong(c, board, "searched fewest presses");
            }
            quorvel::FamilyFewest cut =
                quorvel::search_family_fewest(system, &lights, 1, search, &searched);
            if (cut.lower_bound > depth[board] || cut.presses < depth[board] ||
                (cut.proven && cut.presses != depth[board]) ||
                quorvel::count_presses(&searched) != cut.presses) {
                failures += wrong(c, board, "search cut short");
            }
        }
        // Played back by this test's own presses.
        auto plays_back = [&](const quorvel::ColourBoard& answer) {
            digits_of(board, k, cells, &digits);
            for (int button = 0; button < cells; ++button) {
                for (int j = 0; j < answer.colour[button]; ++j) {
                    for (int cell : touched[static_cast<std::size_t>(button)]) {
                        auto& d = digits[static_cast<std::size_t>(cell)];
                        d = (d + 1) % k;
                    }
                }
            }
            return number_of(digits, k) == goal;
        };
        if (!plays_back(fewest) || (board % 4 == 0 && !plays_back(searched))) {
            failures += wrong(c, board, "answer played back");
        }
    }
    // The walk over the goal's answers: every press set that changes
    // nothing, once each.
    quorvel::fill_goal(&rule, &lights);
    std::vector<bool> seen(boards, false);
    std::uint64_t walked = 0;
    for (bool more = quorvel::first_family_answer(system, &lights, walk); more;
         more = quorvel::next_family_answer(walk)) {
        for (int cell = 0; cell < cells; ++cell) {
            digits[static_cast<std::size_t>(cell)] = walk->answer.colour[cell];
        }
        std::uint32_t presses = number_of(digits, k);
        std::vector<int> played = goal_digits;
        for (int button = 0; button < cells; ++button) {
            for (int cell : touched[static_cast<std::size_t>(button)]) {
                auto& d = played[static_cast<std::size_t>(cell)];
                d = (d + walk->answer.colour[button]) % k;
            }
        }
        if (seen[presses] || played != goal_digits) {
            failures += wrong(c, presses, "walk");
        }
        seen[presses] = true;
        ++walked;
    }
    if (walked != system->answer_count) {
        failures += wrong(c, 0, "walk length");
    }
    // Made boards (the library's one maker, on the rule's own system) need
    // exactly the presses asked for; none is said not to exist short of the
    // deepest board, whose depth the proven bound holds, and where the
    // largest set made reaches the bound, the bound is the depth.
    quorvel::Number bound = puzzle.most_presses();
    quorvel::Number most_made = puzzle.most_made();
    if (bound.status != quorvel::Status::ok || bound.value < deepest ||
        most_made.status != quorvel::Status::ok || most_made.value > deepest ||
        (most_made.value == bound.value && bound.value != deepest)) {
        failures += wrong(c, 0, "most presses");
    }
    for (int presses = 0; presses <= bound.value + 1; ++presses) {
        auto seed = static_cast<std::uint64_t>(presses) * 7919U + 1;
        quorvel::MadeBoard made = puzzle.make_board(presses, seed);
        for (int cell = 0; cell < cells; ++cell) {
            digits[static_cast<std::size_t>(cell)] = made.lights[static_cast<std::size_t>(cell)];
        }
        bool made_right =
            made.status != quorvel::Status::ok || depth[number_of(digits, k)] == presses;
        bool none_right = made.status != quorvel::Status::no_such_board || presses > bound.value;
        bool all_made = presses > most_made.value || made.status == quorvel::Status::ok;
        bool refused_right =
            made.status == quorvel::Status::ok || made.status == quorvel::Status::no_such_board ||
            (made.status == quorvel::Status::none_found && presses > most_made.value);
        if (!made_right || !none_right || !all_made || !refused_right) {
            failures += wrong(c, static_cast<std::uint32_t>(presses), "made board");
        }
    }
    *boards_checked += boards;
    return failures;
}

TEST(FamilyExhaustive, EveryBoardOfEverySmallRuleAgainstTheSearch) {
    std::vector<Case> all = cases();
    std::atomic<std::uint64_t> failures{0};
    std::atomic<std::uint64_t> checked{0};
    std::atomic<std::size_t> next{0};  // the cases taken in turn, the largest spread
    test::on_every_cpu([&](unsigned, unsigned) {
        static thread_local quorvel::FamilySystem system;
        static thread_local quorvel::FamilyWalk walk;
        static thread_local quorvel::ChangeWork change_work;
        static thread_local quorvel::FamilySearch search;
        std::uint64_t mine = 0;
        for (std::size_t i = next++; i < all.size(); i = next++) {
            failures += check_case(all[i], &system, &walk, &change_work, &search, &mine);
        }
        checked += mine;
    });
    std::cout << all.size() << " rules and sizes, " << checked << " boards\n";
    EXPECT_EQ(failures, 0U);
}

}  // namespace
