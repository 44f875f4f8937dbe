// The public graph calls (graph.h) against a brute force over every press
// vector and every board, on every labelled graph up to 5 vertices; the
// grid as a graph against the grid's own solvers; and every bad argument.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#if defined(__unix__)
#include <sys/resource.h>
#endif

#include <quorvel/graph.h>
#include <quorvel/puzzle.h>

namespace {

using quorvel::Cells;
using quorvel::GraphPress;
using quorvel::GraphPuzzle;
using quorvel::GraphRule;
using quorvel::Status;

// A small graph by its adjacency, and what a press vector does to it: the
// oracle, written from the rule alone.
struct Small {
    int n;
    // Edges as pairs laid end to end, the form GraphPuzzle takes: a path 0-1-2 is 0, 1, 1, 2. The
    // smaller end comes first.
    std::vector<std::int32_t> ends;
    // The same edges as a symmetric matrix, so that effect can ask for either order of two
    // vertices. The diagonal stays false: whether a press changes its own light is the rule's
    // matter, not the graph's.
    std::vector<std::vector<bool>> joined;
};

// Builds the graph whose edges are the set bits of pairs_taken, the pairs being numbered row by
// row. With n = 3, bit 0 is the pair (0, 1), bit 1 is (0, 2) and bit 2 is (1, 2), so pairs_taken =
// 5 gives the path 0-1-2. Counting through the numbers below 2^(n(n-1)/2) thus meets each labelled
// graph once.
Small small_graph(int n, unsigned pairs_taken) {
    Small graph{n,
                {},
                std::vector<std::vector<bool>>(static_cast<size_t>(n),
                                               std::vector<bool>(static_cast<size_t>(n)))};
    int bit = 0;
    for (int a = 0; a < n; ++a) {
        // b starts past a, so no self-loop and no edge given twice arises, both of which
        // build_graph_system refuses. The bit moves on for pairs not taken too, which keeps the
        // numbering fixed.
        for (int b = a + 1; b < n; ++b, ++bit) {
            if ((pairs_taken >> bit & 1U) != 0) {
                // Both forms of the graph are filled in the same step, so the library and the
                // oracle are given the same edges.
                graph.ends.insert(graph.ends.end(), {a, b});
                graph.joined[static_cast<size_t>(a)][static_cast<size_t>(b)] = true;
                graph.joined[static_cast<size_t>(b)][static_cast<size_t>(a)] = true;
            }
        }
    }
    return graph;
}

// Vectors of n digits below k, as numbers in base k (digit 0 the lowest).
Cells digits(int index, int n, int k) {
    // For example 11 with n = 3 and k = 3 gives 2, 0, 1, as 11 = 2 + 0 * 3 + 1 * 9. An index of
    // k^n or more would lose its high digits, so callers stay below power(k, n).
    Cells cells(static_cast<size_t>(n));
    for (auto& cell : cells) {
        cell = static_cast<std::uint8_t>(index % k);
        index /= k;
    }
    return cells;
}

// The inverse of digits for cells below k: it reads from the highest digit down, so 2, 0, 1 in
// base 3 goes 1, then 3, then 11. It makes a press vector or a board usable as an index into
// Table, and is 0 just when each cell is 0.
int number(const Cells& cells, int k) {
    int index = 0;
    // The test comes before the decrement, so the unsigned v stops at 0 instead of wrapping round,
    // and no cells at all give 0.
    for (size_t v = cells.size(); v-- > 0;) {
        index = index * k + cells[v];
    }
    return index;
}

// The number of boards, and of press vectors, on n vertices. It stays small here: the largest
// asked for is 4^4 = 256.
int power(int k, int n) { return n == 0 ? 1 : k * power(k, n - 1); }

// The change a press vector makes, worked out light by light: each light gathers the presses of
// its neighbours, and its own under the closed press. On the path 0-1-2 the presses 0, 1, 0 change
// the lights by 1, 1, 1 when closed and by 1, 0, 1 when open.
Cells effect(const Small& graph, const GraphRule& rule, const Cells& presses) {
    Cells lights(presses.size(), 0);
    for (int u = 0; u < graph.n; ++u) {
        int sum = 0;
        for (int v = 0; v < graph.n; ++v) {
            bool steps = u == v ? rule.press == GraphPress::closed
                                : graph.joined[static_cast<size_t>(u)][static_cast<size_t>(v)];
            sum += steps ? presses[static_cast<size_t>(v)] : 0;
        }
        // The sum is reduced once, at the end; five vertices of small digits are nowhere near
        // overflow.
        lights[static_cast<size_t>(u)] = static_cast<std::uint8_t>(sum % rule.colours);
    }
    return lights;
}

// Counts presses, not pressed vertices: a cell of 2 stands for two presses of the same button, so
// 2, 0, 1 counts as 3.
int presses_of(const Cells& presses) {
    int sum = 0;
    for (auto press : presses) {
        sum += press;
    }
    return sum;
}

// For every change of the lights (a base-k number), how many press vectors
// make it and the fewest presses of one.
struct Table {
    std::vector<int> ways;
    // Stays at INT_MAX where ways is 0, so it may be read only for a change that some press vector
    // makes.
    std::vector<int> fewest;
};

// Plays each of the k^n press vectors once and files it under the change it makes. There are as
// many changes as press vectors, so one size serves both: if some change is made in several ways,
// another is made in none, and the boards needing that one have no answer.
Table press_table(const Small& graph, const GraphRule& rule) {
    const int boards = power(rule.colours, graph.n);
    Table table{std::vector<int>(static_cast<size_t>(boards)),
                std::vector<int>(static_cast<size_t>(boards), INT_MAX)};
    for (int p = 0; p < boards; ++p) {
        Cells presses = digits(p, graph.n, rule.colours);
        auto made = static_cast<size_t>(number(effect(graph, rule, presses), rule.colours));
        ++table.ways[made];
        table.fewest[made] = std::min(table.fewest[made], presses_of(presses));
    }
    return table;
}

// goal - lights, as a base-k number.
size_t needed(const Cells& lights, const GraphRule& rule) {
    // This turns a board into an index of Table: the presses that solve it are those whose effect
    // is exactly this change.
    Cells change(lights.size());
    for (size_t v = 0; v < lights.size(); ++v) {
        // Adding the colours first keeps the difference from going negative, where % would give a
        // negative digit. With 3 colours, goal 0 and a light of 2 it is (0 - 2 + 3) % 3 = 1.
        change[v] =
            static_cast<std::uint8_t>((rule.goal - lights[v] + rule.colours) % rule.colours);
    }
    return static_cast<size_t>(number(change, rule.colours));
}

// Counts the cells that differ, however far apart their colours are, since a repair may set a
// light to any colour at the cost of one change. Both boards must have the same length.
int differences(const Cells& a, const Cells& b) {
    int count = 0;
    for (size_t v = 0; v < a.size(); ++v) {
        count += a[v] != b[v] ? 1 : 0;
    }
    return count;
}

// answer_count gives decimal text, which suits numbers past 64 bits; the small graphs checked
// through here have at most 256 answers.
std::uint64_t count_value(const GraphPuzzle& puzzle) { return std::stoull(puzzle.answer_count()); }

// One graph under one rule: every board's every question.
void check_every_board(const Small& graph, const GraphRule& rule) {
    // The puzzle under test and the oracle's table come from the same graph and rule, and from
    // here on each answer of the first is held against the second.
    GraphPuzzle puzzle(rule, graph.n, graph.ends);
    // A failed ASSERT leaves only this function, so the caller goes on to the next graph and rule.
    ASSERT_EQ(puzzle.status(), Status::ok);
    const Table table = press_table(graph, rule);
    // Entry 0 counts the press vectors that change nothing. Two answers to one board differ by
    // such a vector, so each solvable board has this same number of answers.
    ASSERT_EQ(count_value(puzzle), static_cast<std::uint64_t>(table.ways[0]));
    // The quiet sets change no light, each has its order, and their orders
    // multiply to the number of answers.
    std::uint64_t product = 1;
    for (int j = 0; j < quorvel::graph_quiet_count(puzzle.system()); ++j) {
        Cells quiet(static_cast<size_t>(graph.n));
        ASSERT_EQ(quorvel::graph_quiet_set(puzzle.system(), j, quiet.data(), nullptr, 0),
                  Status::ok);
        EXPECT_EQ(number(effect(graph, rule, quiet), rule.colours), 0);
        const int order = quorvel::graph_quiet_order(puzzle.system(), j);
        // Without this, a set of zeros would pass as quiet, since it too changes no light.
        EXPECT_NE(number(quiet, rule.colours), 0);
        for (auto& press : quiet) {
            // The order is the number of times a set is played until it comes back to zero: with 4
            // colours a set of 0s and 2s has order 2, as 2 * 2 % 4 = 0.
            press = static_cast<std::uint8_t>(press * order % rule.colours);
        }
        EXPECT_EQ(number(quiet, rule.colours), 0) << "order " << order;
        // An order that is too large, or 0, would still pass the check above; it shows up here, as
        // the product would then miss the count, which is at least 1.
        product *= static_cast<std::uint64_t>(order);
    }
    EXPECT_EQ(product, count_value(puzzle));
    const int boards = power(rule.colours, graph.n);
    // Gathered before the main loop, because the fewest changes of a board are measured against
    // the whole list. The list is not empty: the goal itself needs no change, and pressing nothing
    // makes that.
    std::vector<Cells> solvable;
    for (int b = 0; b < boards; ++b) {
        Cells lights = digits(b, graph.n, rule.colours);
        if (table.ways[needed(lights, rule)] > 0) {
            solvable.push_back(lights);
        }
    }
    for (int b = 0; b < boards; ++b) {
        const Cells lights = digits(b, graph.n, rule.colours);
        const size_t change = needed(lights, rule);
        // From here the table decides which half of the loop body applies to this board.
        const bool can = table.ways[change] > 0;
        quorvel::Answer one = puzzle.solve(lights);
        quorvel::Answer best = puzzle.fewest(lights);
        ASSERT_EQ(one.status, can ? Status::ok : Status::no_answer);
        // Finding the fewest presses must agree with plain solving on whether there is an answer
        // at all.
        ASSERT_EQ(best.status, one.status);
        quorvel::Explanation why = puzzle.explain(lights);
        quorvel::Repair repair = puzzle.fewest_changes(lights);
        // A repair is asked of solvable boards too, where the nearest solvable board is the board
        // itself and the changes are 0.
        ASSERT_EQ(repair.status, Status::ok);
        int fewest_changes = INT_MAX;
        for (const Cells& target : solvable) {
            fewest_changes = std::min(fewest_changes, differences(lights, target));
        }
        // The three checks belong together: the count is the true minimum, the changed board lies
        // exactly that far away, and it can be solved. Any one of them alone could hold for a
        // wrong repair.
        EXPECT_EQ(repair.changes, fewest_changes);
        EXPECT_EQ(differences(lights, repair.changed), repair.changes);
        EXPECT_GT(table.ways[needed(repair.changed, rule)], 0);
        // The reason for no answer is a weight for each light whose sum no press can move. Take
        // two joined vertices, closed, 2 colours, goal 0 and the board 1, 0: a press changes both
        // lights, so the weights 1, 1 move by 2 % 2 = 0, while the board sums to 1 and the goal to
        // 0.
        if (!can) {
            ASSERT_EQ(why.status, Status::ok);
            // No press changes the weighted sum, and the board's and the
            // goal's differ.
            int board_sum = 0;
            int goal_sum = 0;
            for (int v = 0; v < graph.n; ++v) {
                Cells press(static_cast<size_t>(graph.n), 0);
                // Single presses are enough: each press vector is a sum of them, so a weighted sum
                // that no single press moves is moved by none.
                press[static_cast<size_t>(v)] = 1;
                Cells stepped = effect(graph, rule, press);
                int moved = 0;
                for (int u = 0; u < graph.n; ++u) {
                    moved += why.weight[static_cast<size_t>(u)] * stepped[static_cast<size_t>(u)];
                }
                EXPECT_EQ(moved % rule.colours, 0);
                // The outer loop does two jobs: v is the button pressed above and the light summed
                // here, so both sums are whole only after the last v.
                board_sum += why.weight[static_cast<size_t>(v)] * lights[static_cast<size_t>(v)];
                goal_sum += why.weight[static_cast<size_t>(v)] * rule.goal;
            }
            EXPECT_EQ(why.board_sum, board_sum % rule.colours);
            EXPECT_EQ(why.goal_sum, goal_sum % rule.colours);
            // This inequality is the proof itself: presses keep the sum, so a board whose sum is
            // not the goal's cannot reach the goal.
            EXPECT_NE(why.board_sum, why.goal_sum);
            // What follows needs an answer, and table.fewest is still INT_MAX for this change.
            continue;
        }
        // On a board that has an answer there is nothing to explain, and explain says so by a
        // status of its own instead of ok.
        EXPECT_EQ(why.status, Status::solvable);
        // solve may return any answer, so only its effect is compared; the number of presses is
        // checked for fewest alone.
        EXPECT_EQ(number(effect(graph, rule, one.presses), rule.colours), static_cast<int>(change));
        EXPECT_EQ(best.count, table.fewest[change]);
        EXPECT_EQ(presses_of(best.presses), best.count);
        // The search must also know that it is done: its lower bound has to meet the count, not
        // just the count be right.
        EXPECT_TRUE(best.proven);
        EXPECT_EQ(best.lower_bound, best.count);
        // play_presses changes the board it is given, so it works on a copy and lights stays as it
        // was for the walk.
        Cells played = lights;
        ASSERT_EQ(puzzle.play_presses(played, best.presses), Status::ok);
        EXPECT_EQ(played, puzzle.goal());
        // A set, so that an answer given twice counts once. As each vector is also checked to be
        // an answer, the size can reach the table's count only if the walk met them all.
        std::set<int> walked;
        ASSERT_EQ(puzzle.walk(lights,
                              [&](const Cells& presses) {
                                  EXPECT_EQ(number(effect(graph, rule, presses), rule.colours),
                                            static_cast<int>(change));
                                  walked.insert(number(presses, rule.colours));
                                  // True asks the walk to go on to the next answer.
                                  return true;
                              }),
                  Status::ok);
        EXPECT_EQ(walked.size(), static_cast<size_t>(table.ways[change]));
    }
}

TEST(GraphApi, EveryBoardOfEveryGraphUpTo5VerticesAgreesWithTheBruteForce) {
    // For n = 5 there are 10 pairs and so 1024 graphs; for n = 1 there is the single graph without
    // an edge.
    for (int n = 1; n <= 5; ++n) {
        const unsigned graphs = 1U << (n * (n - 1) / 2);
        for (unsigned taken = 0; taken < graphs; ++taken) {
            Small graph = small_graph(n, taken);
            for (GraphPress press : {GraphPress::closed, GraphPress::open}) {
                for (int k : {2, 3, 4, 6}) {
                    // Past 3 vertices fewer colours: 6^4 boards, each walked,
                    // would take long under an emulator, and n = 3 shows
                    // the parts of 6 join.
                    if ((k == 6 && n >= 4) || (k > 2 && n == 5)) {
                        // What remains is 2, 3, 4 and 6 colours up to 3 vertices, 2, 3 and 4
                        // colours at 4 vertices, and 2 colours at 5.
                        continue;
                    }
                    // The goal changes from graph to graph instead of adding another loop. With n
                    // = 3 and pairs 5 it is 8 % 3 = 2 for 3 colours and 8 % 4 = 0 for 4; the
                    // remainder keeps it a valid colour.
                    GraphRule rule{press, k, (n + static_cast<int>(taken)) % k};
                    SCOPED_TRACE(std::to_string(n) + " vertices, pairs " + std::to_string(taken) +
                                 ", " + std::to_string(k) + " colours");
                    check_every_board(graph, rule);
                }
            }
        }
    }
}

// Joins each cell to the one on its right and the one below, where these exist, so that each edge
// is listed once, from its smaller end. Side 2 gives 0, 1, 0, 2, 1, 3, 2, 3.
std::vector<std::int32_t> grid_ends(int side) {
    std::vector<std::int32_t> ends;
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            int v = r * side + c;
            // Without this test the last cell of a row would be joined to the first of the next.
            if (c + 1 < side) {
                ends.insert(ends.end(), {v, v + 1});
            }
            if (r + 1 < side) {
                ends.insert(ends.end(), {v, v + side});
            }
        }
    }
    return ends;
}

// The grid as a graph, in reading order, is the cross rule's board: the
// grid's solvers (light chasing, the family's engine), which share no code
// with the graph rules, give the same number of answers, and the graph's
// fewest presses solve the board by the grid's own moves.
TEST(GraphApi, TheGridAsAGraphAgreesWithTheGridsSolvers) {
    for (int k : {2, 3}) {
        for (int side : {4, 5, 9, 16}) {
            quorvel::Rule grid_rule{quorvel::SHAPE_CROSS, false, k, 0};
            quorvel::Puzzle grid(grid_rule, side, side);
            // The closed press on these edges changes a cell and its neighbours up, down, left and
            // right, which is the cross. Cell r * side + c is vertex r * side + c, so lights and
            // presses pass between the two puzzles unchanged.
            GraphPuzzle graph(GraphRule{GraphPress::closed, k, 0}, side * side, grid_ends(side));
            ASSERT_EQ(graph.status(), Status::ok);
            EXPECT_EQ(graph.answer_count(), grid.answer_count()) << side;
            Cells lights(static_cast<size_t>(side * side));
            for (size_t v = 0; v < lights.size(); ++v) {
                // A fixed pattern that repeats every five cells: 0, 0, 0, 1, 1 for 2 colours and
                // 0, 2, 1, 1, 0 for 3.
                lights[v] = static_cast<std::uint8_t>(v * 7 % 5 % static_cast<size_t>(k));
            }
            quorvel::Answer answer = graph.fewest(lights);
            // The board need not have an answer; then both solvers must say so, and there is
            // nothing to play.
            ASSERT_EQ(answer.status, grid.solve(lights).status) << side;
            if (answer.status == Status::ok) {
                Cells board = lights;
                // The graph's answer is played by the grid's moves, so a mistake shared by the
                // graph's solver and its own play would still show.
                ASSERT_EQ(grid.play_presses(board, answer.presses), Status::ok);
                EXPECT_EQ(board, grid.goal());
            }
        }
    }
}

// The walk's order (answer 0, then quiet sets added) on a path whose one
// quiet set is known, and the header's example.
TEST(GraphApi, AWalkPastTheFirstAnswerStaysAnAnswer) {
    GraphPuzzle path(GraphRule{GraphPress::closed, 2, 0}, 5, {0, 1, 1, 2, 2, 3, 3, 4});
    ASSERT_EQ(path.answer_count(), "2");  // 1 1 0 1 1 is quiet
    std::vector<Cells> seen;
    // From the goal the change needed is nothing, so the answers are the quiet vectors themselves:
    // no press first, then the one quiet set.
    EXPECT_EQ(path.walk(path.goal(),
                        [&](const Cells& presses) {
                            seen.push_back(presses);
                            return true;
                        }),
              Status::ok);
    EXPECT_EQ(seen, (std::vector<Cells>{{0, 0, 0, 0, 0}, {1, 1, 0, 1, 1}}));
    GraphPuzzle example(GraphRule{GraphPress::closed, 2, 0}, 3, {0, 1, 1, 2});
    // Pressing the middle of the path changes all three lights. This system has no quiet set, so
    // the answer is the only one and can be compared cell by cell.
    EXPECT_EQ(example.fewest({1, 1, 1}).presses, (Cells{0, 1, 0}));
}

// Every bad argument is refused by its status, and nothing reads or writes
// past what it was given (the asan preset runs this).
TEST(GraphApi, EveryBadArgumentIsAnsweredByItsStatus) {
    using quorvel::GraphSystem;
    const GraphRule rule{GraphPress::closed, 3, 0};
    const std::vector<std::int32_t> path{0, 1, 1, 2};
    const quorvel::Graph graph{3, 2, path.data()};
    const std::size_t bytes = quorvel::graph_system_bytes(&rule, &graph);
    // Words of 8 bytes give the storage its alignment, and the extra word covers a byte count that
    // is no multiple of 8.
    std::vector<std::uint64_t> storage(bytes / 8 + 1);
    GraphSystem* system = nullptr;
    ASSERT_EQ(quorvel::build_graph_system(&rule, &graph, storage.data(), bytes, &system),
              Status::ok);
    std::vector<std::uint64_t> zeros(bytes / 8 + 1, 0);
    // A system that was never built: storage of zeros seen through the system's type. The library
    // has to notice this from the bytes.
    const auto* unbuilt = reinterpret_cast<const GraphSystem*>(zeros.data());
    // One word more than the system's storage has, so that the case starting 4 bytes in still has
    // all its bytes inside the vector: the alignment is then the only thing wrong.
    std::vector<std::uint64_t> other(bytes / 8 + 2);
    GraphSystem* out = nullptr;
    auto build = [&](const GraphRule& r, const quorvel::Graph& g) {
        // The refused builds go to storage and a pointer of their own, so the system that the
        // later cases use is left alone.
        return quorvel::build_graph_system(&r, &g, other.data(), other.size() * 8, &out);
    };
    auto edges = [&](std::vector<std::int32_t> ends) {
        // ends is a parameter held by value, so the pointer in Graph is good until the build
        // returns.
        return build(rule, quorvel::Graph{3, ends.size() / 2, ends.data()});
    };
    Cells lights{1, 0, 2};
    // The 3 is the first value past the colours 0 to 2, and it sits at vertex 1. The toggle case
    // names vertex 0 and still expects bad_colour, so the whole board is checked, not just the
    // light that is moved.
    Cells colour_3{1, 3, 0};
    // Its values are all valid colours, so the overlap is the only fault. With lights at cells 0
    // to 2, presses from cell 1 share two cells with them, and presses from cell 2 share one.
    Cells wide{1, 0, 2, 0, 1, 2};  // room for a board that overlaps another
    Cells presses(3);
    quorvel::Presses result{};
    quorvel::Reason reason{};
    quorvel::Count count{};
    int changes = 0;
    // This is 512 bytes, the size the cases below pass with it.
    std::vector<std::uint64_t> work(64);
    // An address that is a multiple of 4 but not of 8; the 500 bytes passed with it end inside
    // work.
    auto* odd = reinterpret_cast<unsigned char*>(work.data()) + 4;
    std::vector<std::uint64_t> walk_storage(quorvel::graph_walk_bytes(system) / 8 + 1);
    quorvel::GraphWalk* walk = nullptr;
    // Bytes the library must not write: the system's own storage, and
    // lights at 0 inside work.
    auto* system_storage = reinterpret_cast<std::uint8_t*>(storage.data());
    std::vector<std::uint64_t> shared(512, 0);
    // Byte 256 lies inside the first 512 bytes, so it is within the work whether a case passes 512
    // bytes or the whole 4096.
    auto* shared_lights = reinterpret_cast<std::uint8_t*>(shared.data()) + 256;
    struct Case {
        const char* name;
        // The call is kept for the loop below, where it runs after presses has been reset. The
        // lambdas capture by reference and so see the buffers as they are then.
        std::function<Status()> call;
        Status expected;
    };
    const std::vector<Case> cases{
        {"build: null rule",
         [&] { return quorvel::build_graph_system(nullptr, &graph, other.data(), bytes, &out); },
         Status::null_argument},
        {"build: null graph",
         [&] { return quorvel::build_graph_system(&rule, nullptr, other.data(), bytes, &out); },
         Status::null_argument},
        {"build: null storage",
         [&] { return quorvel::build_graph_system(&rule, &graph, nullptr, bytes, &out); },
         Status::null_argument},
        {"build: null system out",
         [&] { return quorvel::build_graph_system(&rule, &graph, other.data(), bytes, nullptr); },
         Status::null_argument},
        {"build: edges with null ends",
         [&] {
             return build(rule, quorvel::Graph{3, 2, nullptr});
         },
         Status::null_argument},
        {"build: 1 colour",
         [&] {
             return build(GraphRule{GraphPress::closed, 1, 0}, graph);
         },
         Status::bad_rule},
        {"build: 10 colours",
         [&] {
             return build(GraphRule{GraphPress::open, 10, 0}, graph);
         },
         Status::bad_rule},
        {"build: goal k",
         [&] {
             return build(GraphRule{GraphPress::closed, 3, 3}, graph);
         },
         Status::bad_rule},
        {"build: goal -1",
         [&] {
             return build(GraphRule{GraphPress::closed, 3, -1}, graph);
         },
         Status::bad_rule},
        {"build: a press of neither kind",
         [&] {
             return build(GraphRule{static_cast<GraphPress>(7), 2, 0}, graph);
         },
         Status::bad_rule},
        {"build: 0 vertices",
         [&] {
             // With no edges a null ends pointer is allowed, so the vertex count is what gets
             // refused; with edges, as in the case of null ends above, the null comes first.
             return build(rule, quorvel::Graph{0, 0, nullptr});
         },
         Status::bad_size},
        {"build: INT_MIN vertices",
         [&] {
             return build(rule, quorvel::Graph{INT_MIN, 0, nullptr});
         },
         Status::bad_size},
        {"build: 65,537 vertices",
         [&] {
             return build(rule, quorvel::Graph{quorvel::MAX_GRAPH_VERTICES + 1, 0, nullptr});
         },
         Status::bad_size},
        {"build: edges past the address space",
         [&] {
             // Two ends of 4 bytes make 8 bytes an edge, so the size of this list does not fit in
             // size_t. It must be refused before any edge is read, since path holds only two.
             return build(rule, quorvel::Graph{3, SIZE_MAX / 2, path.data()});
         },
         Status::too_large},
        {"build: an end at the vertex count",
         [&] {
             // The vertices are 0 to 2, so 3 is the first number past them.
             return edges({0, 1, 1, 3});
         },
         Status::bad_number},
        {"build: an end below 0",
         [&] {
             return edges({-1, 1});
         },
         Status::bad_number},
        {"build: INT_MAX",
         [&] {
             return edges({0, INT_MAX});
         },
         Status::bad_number},
        {"build: a self-loop",
         [&] {
             return edges({0, 1, 2, 2});
         },
         Status::bad_number},
        {"build: an edge twice",
         [&] {
             // The two copies are not next to each other, so comparing each edge with the one
             // before would miss them.
             return edges({0, 1, 1, 2, 0, 1});
         },
         Status::bad_number},
        {"build: an edge twice, turned round",
         [&] {
             return edges({0, 1, 2, 1, 1, 2});
         },
         Status::bad_number},
        {"build: storage misaligned by 4",
         [&] {
             return quorvel::build_graph_system(
                 &rule, &graph, reinterpret_cast<unsigned char*>(other.data()) + 4, bytes, &out);
         },
         Status::misaligned},
        {"build: storage a byte short",
         [&] { return quorvel::build_graph_system(&rule, &graph, other.data(), bytes - 1, &out); },
         Status::bad_storage},
        {"count: null system", [&] { return quorvel::graph_answer_count(nullptr, &count); },
         Status::null_argument},
        {"count: unbuilt system", [&] { return quorvel::graph_answer_count(unbuilt, &count); },
         Status::bad_system},
        {"count: null count", [&] { return quorvel::graph_answer_count(system, nullptr); },
         Status::null_argument},
        {"toggle: vertex -1",
         [&] { return quorvel::graph_toggle_light(system, lights.data(), -1); },
         Status::bad_number},
        {"toggle: vertex n", [&] { return quorvel::graph_toggle_light(system, lights.data(), 3); },
         Status::bad_number},
        {"toggle: colour k",
         [&] { return quorvel::graph_toggle_light(system, colour_3.data(), 0); },
         Status::bad_colour},
        {"press: null lights", [&] { return quorvel::graph_press_button(system, nullptr, 0); },
         Status::null_argument},
        {"press: unbuilt system",
         [&] { return quorvel::graph_press_button(unbuilt, lights.data(), 0); },
         Status::bad_system},
        {"press: INT_MAX",
         [&] { return quorvel::graph_press_button(system, lights.data(), INT_MAX); },
         Status::bad_number},
        {"play: presses of colour k",
         [&] { return quorvel::graph_play_presses(system, lights.data(), colour_3.data()); },
         Status::bad_colour},
        {"play: presses over the lights",
         [&] { return quorvel::graph_play_presses(system, wide.data(), wide.data() + 1); },
         Status::overlapping},
        {"play: presses in the lights' own bytes",
         [&] { return quorvel::graph_play_presses(system, lights.data(), lights.data()); },
         Status::overlapping},
        {"play: lights in the system's storage",
         [&] { return quorvel::graph_play_presses(system, system_storage, presses.data()); },
         Status::overlapping},
        {"press: lights in the system's storage",
         [&] { return quorvel::graph_press_button(system, system_storage + 8, 0); },
         Status::overlapping},
        {"quiet set: into the system's storage",
         [&] { return quorvel::graph_quiet_set(system, 0, system_storage + 4, nullptr, 0); },
         Status::overlapping},
        {"solve: presses into the system's storage",
         [&] {
             return quorvel::graph_solve(system, lights.data(), system_storage, &result, nullptr,
                                         0);
         },
         Status::overlapping},
        {"solve: lights inside the system's storage, where its scratch lies",
         [&] {
             // The last 3 bytes of the storage: the board ends exactly where the storage does, so
             // the overlap test has to reach the final byte.
             return quorvel::graph_solve(system, system_storage + bytes - 3, presses.data(),
                                         &result, nullptr, 0);
         },
         Status::overlapping},
        {"fewest: work inside the system's storage",
         [&] {
             // An offset of 8 keeps the work aligned, so that overlapping is the answer and not
             // misaligned.
             return quorvel::graph_fewest(system, lights.data(), 0, presses.data(), &result,
                                          system_storage + 8, 512);
         },
         Status::overlapping},
        {"fewest: lights inside the work",
         [&] {
             return quorvel::graph_fewest(system, shared_lights, 0, presses.data(), &result,
                                          shared.data(), 512);
         },
         Status::overlapping},
        {"fewest: the result inside the work",
         [&] {
             return quorvel::graph_fewest(system, lights.data(), 0, presses.data(),
                                          reinterpret_cast<quorvel::Presses*>(shared.data()),
                                          shared.data(), 512);
         },
         Status::overlapping},
        {"walk: storage over the presses",
         [&] {
             return quorvel::graph_start_walk(system, lights.data(), shared_lights, shared.data(),
                                              shared.size() * 8, &walk);
         },
         Status::overlapping},
        {"explain: work inside the system's storage",
         [&] {
             return quorvel::graph_explain(system, lights.data(), presses.data(), &reason,
                                           system_storage + 16, 512);
         },
         Status::overlapping},
        {"changes: changed inside the work",
         [&] {
             return quorvel::graph_fewest_changes(system, lights.data(), shared_lights, &changes,
                                                  shared.data(), shared.size() * 8);
         },
         Status::overlapping},
        {"play: null presses",
         [&] { return quorvel::graph_play_presses(system, lights.data(), nullptr); },
         Status::null_argument},
        {"quiet set: j = -1",
         [&] { return quorvel::graph_quiet_set(system, -1, presses.data(), nullptr, 0); },
         Status::bad_number},
        {"quiet set: j past the last",
         [&] { return quorvel::graph_quiet_set(system, 5, presses.data(), nullptr, 0); },
         Status::bad_number},
        {"solve: null system",
         [&] {
             return quorvel::graph_solve(nullptr, lights.data(), presses.data(), &result, nullptr,
                                         0);
         },
         Status::null_argument},
        {"solve: colour k",
         [&] {
             return quorvel::graph_solve(system, colour_3.data(), presses.data(), &result, nullptr,
                                         0);
         },
         Status::bad_colour},
        {"solve: presses over the lights",
         [&] {
             return quorvel::graph_solve(system, wide.data(), wide.data() + 2, &result, nullptr, 0);
         },
         Status::overlapping},
        {"fewest: null result",
         [&] {
             return quorvel::graph_fewest(system, lights.data(), 0, presses.data(), nullptr,
                                          work.data(), 512);
         },
         Status::null_argument},
        {"fewest: null work",
         [&] {
             return quorvel::graph_fewest(system, lights.data(), 0, presses.data(), &result,
                                          nullptr, 512);
         },
         Status::null_argument},
        {"fewest: work misaligned by 4",
         [&] {
             return quorvel::graph_fewest(system, lights.data(), 0, presses.data(), &result, odd,
                                          500);
         },
         Status::misaligned},
        {"fewest: work a byte short",
         [&] {
             // The size comes from the library's own query, less one, so the case stays at the
             // boundary if the need for work changes.
             return quorvel::graph_fewest(
                 system, lights.data(), 0, presses.data(), &result, work.data(),
                 quorvel::graph_work_bytes(system, quorvel::Task::fewest) - 1);
         },
         Status::bad_storage},
        {"walk: storage short",
         [&] {
             return quorvel::graph_start_walk(system, lights.data(), presses.data(),
                                              walk_storage.data(), 8, &walk);
         },
         Status::bad_storage},
        {"walk: null walk out",
         [&] {
             return quorvel::graph_start_walk(system, lights.data(), presses.data(),
                                              walk_storage.data(), walk_storage.size() * 8,
                                              nullptr);
         },
         Status::null_argument},
        {"next: null walk", [&] { return quorvel::graph_next_answer(nullptr, presses.data()); },
         Status::null_argument},
        {"next: a walk never started",
         [&] {
             // Zeros again, this time seen as a walk.
             return quorvel::graph_next_answer(reinterpret_cast<quorvel::GraphWalk*>(zeros.data()),
                                               presses.data());
         },
         Status::bad_walk},
        {"explain: null reason",
         [&] {
             return quorvel::graph_explain(system, lights.data(), presses.data(), nullptr,
                                           work.data(), 512);
         },
         Status::null_argument},
        {"explain: work short",
         [&] {
             return quorvel::graph_explain(system, lights.data(), presses.data(), &reason,
                                           work.data(), 2);
         },
         Status::bad_storage},
        {"explain: weight over the lights",
         [&] {
             return quorvel::graph_explain(system, lights.data(), lights.data(), &reason,
                                           work.data(), 512);
         },
         Status::overlapping},
        {"changes: null count",
         [&] {
             return quorvel::graph_fewest_changes(system, lights.data(), presses.data(), nullptr,
                                                  work.data(), 512);
         },
         Status::null_argument},
        {"changes: colour k",
         [&] {
             return quorvel::graph_fewest_changes(system, colour_3.data(), presses.data(), &changes,
                                                  work.data(), 512);
         },
         Status::bad_colour},
        {"changes: work misaligned by 4",
         [&] {
             return quorvel::graph_fewest_changes(system, lights.data(), presses.data(), &changes,
                                                  odd, 500);
         },
         Status::misaligned},
    };
    const Cells lights_before = lights;
    for (const Case& c : cases) {
        // 9 is no colour here, so a refused call that writes even one press shows up below. The
        // reset keeps one case from hiding or causing the failure of another.
        presses.assign(3, 9);
        EXPECT_EQ(c.call(), c.expected) << c.name;
        // The calls write through the lambdas' captures, which cppcheck does not follow.
        // cppcheck-suppress knownConditionTrueFalse
        EXPECT_EQ(lights, lights_before) << c.name;
        EXPECT_EQ(presses, Cells(3, 9)) << c.name;
    }
    // The queries on a null or unbuilt system say nothing rather than read it.
    EXPECT_EQ(quorvel::graph_system_bytes(nullptr, &graph), 0U);
    // -1 and not 0, because 0 is a true answer: a system may have no quiet set.
    EXPECT_EQ(quorvel::graph_quiet_count(nullptr), -1);
    EXPECT_EQ(quorvel::graph_quiet_count(unbuilt), -1);
    // On this path with 3 colours only pressing nothing is quiet, so index 1 is past the last set;
    // 0 marks that, as no set has order 0.
    EXPECT_EQ(quorvel::graph_quiet_order(system, 1), 0);
    EXPECT_EQ(quorvel::graph_vertices(unbuilt), 0);
    EXPECT_EQ(quorvel::graph_work_bytes(unbuilt, quorvel::Task::fewest), 0U);
    EXPECT_EQ(quorvel::graph_walk_bytes(nullptr), 0U);
    EXPECT_EQ(quorvel::graph_walk_number(nullptr), 0U);
    // A Puzzle of a bad graph says so, and every call then answers that.
    GraphPuzzle half(rule, 3, {0, 1, 2});
    // Three ends are one edge and a half; the odd end is refused instead of being dropped.
    EXPECT_EQ(half.status(), Status::bad_number);
    EXPECT_EQ(half.solve(lights).status, Status::bad_number);
    EXPECT_EQ(GraphPuzzle(rule, 0, {}).status(), Status::bad_size);
    EXPECT_EQ(GraphPuzzle(GraphRule{GraphPress::open, 2, 5}, 3, path).status(), Status::bad_rule);
    GraphPuzzle puzzle(rule, 3, path);
    // The board has 2 cells for 3 vertices. The C calls take a bare pointer and cannot see this,
    // but the class knows the length of the vector.
    EXPECT_EQ(puzzle.fewest({1, 0}).status, Status::bad_size);
}

// A walk holds its system: one built again over the same storage, of more
// vertices, is another system, and the walk refuses to step over it.
TEST(GraphApi, AWalkOfASystemBuiltAgainIsStale) {
    const GraphRule rule{GraphPress::closed, 2, 0};
    std::vector<std::int32_t> path;
    // 199 edges, the path of 200 vertices.
    for (std::int32_t v = 0; v + 1 < 200; ++v) {
        path.insert(path.end(), {v, v + 1});
    }
    // Takes only the first four edges of the same list, which join the vertices 0 to 4.
    const quorvel::Graph small{5, 4, path.data()};  // the path of 5: two answers a board
    const quorvel::Graph large{200, path.size() / 2, path.data()};
    // Sized for the larger system, so that both can be built in turn at the same address.
    const std::size_t bytes = quorvel::graph_system_bytes(&rule, &large);
    std::vector<std::uint64_t> storage(bytes / 8 + 1);
    quorvel::GraphSystem* system = nullptr;
    ASSERT_EQ(quorvel::build_graph_system(&rule, &small, storage.data(), bytes, &system),
              Status::ok);
    std::vector<std::uint64_t> walk_storage(quorvel::graph_walk_bytes(system) / 8 + 1);
    Cells lights(5, 0);
    // Long enough for the presses of either system, so the buffer is not what stops the second
    // step.
    Cells presses(200, 0);
    quorvel::GraphWalk* walk = nullptr;
    ASSERT_EQ(quorvel::graph_start_walk(system, lights.data(), presses.data(), walk_storage.data(),
                                        walk_storage.size() * 8, &walk),
              Status::ok);
    // One of the two answers is taken and one is left, so the refusal after the rebuild cannot be
    // mistaken for the end of the walk.
    ASSERT_EQ(quorvel::graph_next_answer(walk, presses.data()), Status::ok);
    // The walk's own storage is no place for the presses: writing them there would destroy the
    // state it steps from.
    EXPECT_EQ(
        quorvel::graph_next_answer(walk, reinterpret_cast<std::uint8_t*>(walk_storage.data())),
        Status::overlapping);
    ASSERT_EQ(quorvel::build_graph_system(&rule, &large, storage.data(), bytes, &system),
              Status::ok);
    EXPECT_EQ(quorvel::graph_next_answer(walk, presses.data()), Status::bad_walk);
    // The queries on the stale walk answer 0 as well, instead of reporting the step made before
    // the rebuild.
    EXPECT_EQ(quorvel::graph_walk_number(walk), 0U);
    EXPECT_EQ(quorvel::graph_walk_presses(walk), 0);
}

// A moved GraphPuzzle leaves the one moved from empty, answering
// bad_system, and the one moved to answers as the first would have.
TEST(GraphApi, AMovedPuzzleLeavesItsSourceEmpty) {
    const GraphRule rule{GraphPress::closed, 3, 0};
    const Cells lights{1, 2, 0, 1};
    GraphPuzzle source(rule, 4, {0, 1, 1, 2, 2, 3});
    // Taken before the move, as the source can no longer give it afterwards.
    int expected = source.fewest(lights).count;
    {
        // A scope of its own, so that the moved puzzle is already destroyed when the source is
        // asked below.
        GraphPuzzle moved(std::move(source));
        EXPECT_EQ(moved.fewest(lights).count, expected);
    }
    // The source is used on purpose after the move: what it says is the point.
    // NOLINTNEXTLINE(bugprone-use-after-move,hicpp-invalid-access-moved)
    EXPECT_EQ(source.status(), Status::bad_system);
    EXPECT_EQ(source.solve(lights).status, Status::bad_system);
    EXPECT_EQ(source.fewest(lights).status, Status::bad_system);
    EXPECT_EQ(source.walk(lights, [](const Cells&) { return true; }), Status::bad_system);
    EXPECT_EQ(source.answer_count(), "");
    // The target already holds a system of another size, so the assignment has to replace one and
    // not just fill a blank.
    GraphPuzzle target(rule, 2, {});
    GraphPuzzle other(rule, 4, {0, 1, 1, 2, 2, 3});
    target = std::move(other);
    // The board has 4 cells, which fits only the system moved in; the target's first one had 2
    // vertices.
    EXPECT_EQ(target.fewest(lights).count, expected);
    // NOLINTNEXTLINE(bugprone-use-after-move,hicpp-invalid-access-moved)
    EXPECT_EQ(other.explain(lights).status, Status::bad_system);
}

// Memory that runs short is too_large, as Puzzle says it, not an exception:
// 65,536 vertices at 3 colours need 12 GiB, under a limit of 1 GiB. The
// sanitizers reserve address space past any such limit, so their builds
// leave it to the others, as do the cross builds' (QUORVEX_LIGHT_TESTS),
// whose emulator holds address space of its own.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(QUORVEX_LIGHT_TESTS)
#define QUORVEL_TEST_NO_LIMIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// This test is nested under its own #elif because a preprocessor without __has_feature could not
// parse the call in a single condition.
#define QUORVEL_TEST_NO_LIMIT 1
#endif
#endif
#if defined(__unix__) && !defined(QUORVEL_TEST_NO_LIMIT)
// In the child of the death test: the status of the build under the limit.
[[noreturn]] void build_past_the_limit() {
    // 2^30 bytes; rlim_t is given to the shift so that it is done in that type.
    const rlim_t limit = rlim_t{1} << 30;
    // The soft and the hard limit together. A process without privileges cannot raise its hard
    // limit again, one reason to do this in a child.
    rlimit cap{limit, limit};
    setrlimit(RLIMIT_AS, &cap);
    GraphPuzzle large(GraphRule{GraphPress::closed, 3, 0}, 65536, {0, 1});
    // Leaves at once with the verdict as the exit code, running no destructors or exit handlers
    // while memory is capped.
    std::_Exit(large.status() == Status::too_large ? 0 : 1);
}
#endif

TEST(GraphApi, MemoryThatRunsShortIsTooLarge) {
#if defined(__unix__) && !defined(QUORVEL_TEST_NO_LIMIT)
    // With 32-bit pointers such a size cannot even be addressed, so the limit would not be what is
    // tested.
    if (sizeof(void*) < 8) {
        GTEST_SKIP() << "past the address space: too_large without asking the memory";
    }
    // In this style the child starts the test program afresh and runs up to the death test,
    // instead of going on from a fork of the parent as it stands.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The limit falls on the child alone, so later tests keep their memory. An exception that
    // escapes or a crash does not exit with 0 and so fails the test.
    EXPECT_EXIT(build_past_the_limit(), ::testing::ExitedWithCode(0), "");
#else
    GTEST_SKIP() << "no memory limit to set here";
#endif
}

// The fewest changes past 2^20 classes: each lone vertex's weight is a
// block of its own, so the search is one step a lit vertex; a budget below
// that says too_many.
TEST(GraphApi, TheFewestChangesGoPastTwoToTheTwentyClassesWithinTheirBudget) {
    // 21 vertices, no edge, the open press: nothing changes any light, so
    // every board is its own class: 2^21 of them.
    GraphPuzzle empty(GraphRule{GraphPress::open, 2, 0}, 21, {});
    // Each of the 2^21 press vectors changes nothing, so all of them are answers for a board that
    // is already at the goal.
    EXPECT_EQ(empty.answer_count(), "2097152");
    quorvel::Repair repair = empty.fewest_changes(Cells(21, 1));
    EXPECT_EQ(repair.status, Status::ok);
    // No press moves a light, so each of the 21 lit ones has to be changed by hand to reach the
    // goal 0.
    EXPECT_EQ(repair.changes, 21);
    EXPECT_EQ(repair.changed, Cells(21, 0));
    // The work is sized for the same budget of 1 that is passed below, so the call is refused for
    // its steps and not for its storage.
    std::size_t bytes = quorvel::graph_changes_work_bytes(empty.system(), 1);
    // max_align_t gives the work the strictest ordinary alignment, and the extra element covers
    // the rounding down.
    std::vector<std::max_align_t> work(bytes / sizeof(std::max_align_t) + 1);
    Cells lights(21, 1);
    // 5 is no colour of this rule and -1 no count of changes, so either would show if the search
    // wrote a partial result before giving up.
    Cells changed(21, 5);
    int changes = -1;
    // The search needs 21 steps, one for each lit vertex, and is allowed 1.
    EXPECT_EQ(quorvel::graph_fewest_changes_within(empty.system(), lights.data(), 1, changed.data(),
                                                   &changes, work.data(), bytes),
              Status::too_many);
    EXPECT_EQ(changed, Cells(21, 5));
    EXPECT_EQ(changes, -1);
}

}  // namespace
