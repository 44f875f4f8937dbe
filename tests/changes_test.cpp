// The fewest changes (explain.h, graph.h), one search on every route,
// against a brute force sharing no code with it: on tiny boards and graphs
// of every rule family, every board's distance to the nearest board with an
// answer, found from every press set. Then the same board on every route
// and as a graph, the goal board on large boards, the budget, the kept
// search, and the graph of isolated vertices beside a long path.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include <quorvel/explain.h>
#include <quorvel/graph.h>
#include <quorvel/puzzle.h>

#include "solver/questions/changes_search.h"

#include "toggle_rule.h"

namespace {

using quorvel::Cells;
using quorvel::GraphPress;
using quorvel::GraphPuzzle;
using quorvel::GraphRule;
using quorvel::Status;

// touched[button]: the lights a press of it steps, written from the rule.
using Touched = std::vector<std::vector<int>>;

// ends is a flat list of pairs, one pair for each edge, and an edge makes each end touch the
// other. With ends 0, 1, 1, 2 and a closed press, vertex 1 touches 1, 0 and 2; with an open press
// it touches 0 and 2 only. A vertex in no pair gets an empty list when the press is open, so no
// press can ever change its light.
Touched graph_touched(int n, const std::vector<std::int32_t>& ends, bool closed) {
    Touched touched(static_cast<std::size_t>(n));
    for (int v = 0; v < n; ++v) {
        if (closed) {
            touched[static_cast<std::size_t>(v)].push_back(v);
        }
    }
    // The test is e + 1 < size and not e < size - 1, which would wrap round for the empty list of
    // a graph without edges.
    for (std::size_t e = 0; e + 1 < ends.size(); e += 2) {
        touched[static_cast<std::size_t>(ends[e])].push_back(ends[e + 1]);
        touched[static_cast<std::size_t>(ends[e + 1])].push_back(ends[e]);
    }
    return touched;
}

// For every board (its number in base k, cell 0 the lowest digit), the
// fewest lights to change for an answer: a breadth-first search over the
// boards from every board with one, which are goal less every press set's
// effect.
std::vector<int> brute_distances(const Touched& touched, int k, int goal) {
    auto n = static_cast<int>(touched.size());
    // There are k^n boards and as many press sets, so one counter can number either. Both the time
    // and the memory grow with this number, which is why only tiny boards can be checked this way.
    std::size_t boards = 1;
    for (int i = 0; i < n; ++i) {
        boards *= static_cast<std::size_t>(k);
    }
    // -1 marks a board not reached yet, and doubles as the visited flag of the search below.
    std::vector<int> distance(boards, -1);
    std::deque<std::size_t> queue;
    for (std::size_t p = 0; p < boards; ++p) {
        std::vector<std::uint8_t> presses(static_cast<std::size_t>(n));
        // The digits of p in base k say how often each button is pressed, so the loop over p tries
        // every press set once.
        std::size_t rest = p;
        for (auto& press : presses) {
            press = static_cast<std::uint8_t>(rest % static_cast<std::size_t>(k));
            rest /= static_cast<std::size_t>(k);
        }
        // lights + effect = goal: lights = goal - effect.
        std::vector<std::uint8_t> effect(static_cast<std::size_t>(n), 0);
        test::press_all(touched, k, presses, &effect);
        std::size_t board = 0;
        // Going from the last cell down leaves cell 0 as the lowest digit, the order board_of and
        // number_of use. The + k keeps the difference from going negative when the effect is below
        // k: with goal 1, effect 2 and k = 3 the light is (1 - 2 + 3) % 3 = 2, and 2 + 2 is 1
        // again modulo 3.
        for (int i = n - 1; i >= 0; --i) {
            board = board * static_cast<std::size_t>(k) +
                    static_cast<std::size_t>((goal - effect[static_cast<std::size_t>(i)] + k) % k);
        }
        // Different press sets can have the same effect and so lead to the same board, which must
        // be queued only once.
        if (distance[board] < 0) {
            distance[board] = 0;
            queue.push_back(board);
        }
    }
    // All boards with an answer are in the queue at distance 0 before the search starts, and each
    // step costs one change, so the first visit to a board gives its distance to the nearest of
    // them.
    while (!queue.empty()) {
        std::size_t board = queue.front();
        queue.pop_front();
        std::size_t place = 1;
        for (int i = 0; i < n; ++i, place *= static_cast<std::size_t>(k)) {
            std::size_t digit = board / place % static_cast<std::size_t>(k);
            // Setting a light to any other colour is one change, however far apart the colours
            // are. For k = 3, board 5 has the digits 2 and 1 for cells 0 and 1; changing cell 1 to
            // 2 gives 5 - 1 * 3 + 2 * 3 = 8. When other equals digit, next is the board itself,
            // which has its distance already.
            for (std::size_t other = 0; other < static_cast<std::size_t>(k); ++other) {
                std::size_t next = board - digit * place + other * place;
                if (distance[next] < 0) {
                    distance[next] = distance[board] + 1;
                    queue.push_back(next);
                }
            }
        }
    }
    // No -1 is left: the empty press set always supplies the goal board as a start, and changing
    // lights one by one leads from there to any board.
    return distance;
}

// The inverse of number_of, with cell 0 as the lowest digit: number 5 with n = 2 and k = 3 gives
// the cells 2, 1.
Cells board_of(std::size_t number, int n, int k) {
    Cells cells(static_cast<std::size_t>(n));
    for (auto& cell : cells) {
        cell = static_cast<std::uint8_t>(number % static_cast<std::size_t>(k));
        number /= static_cast<std::size_t>(k);
    }
    return cells;
}

std::size_t number_of(const Cells& cells, int k) {
    std::size_t number = 0;
    // The decrement sits in the condition because i is unsigned: the loop handles index 0 and then
    // stops, where a test for i >= 0 would never end.
    for (std::size_t i = cells.size(); i-- > 0;) {
        number = number * static_cast<std::size_t>(k) + cells[i];
    }
    return number;
}

// Counts lights and not steps, so a light taken from 0 to 3 counts once, as it does in the brute
// force. b must have at least as many cells as a.
int differing(const Cells& a, const Cells& b) {
    int count = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        count += a[i] != b[i] ? 1 : 0;
    }
    return count;
}

// Every board's fewest changes against the brute force: their number, a
// changed board that differs in that many lights, and has an answer.
template <typename Repairs>
void expect_every_board(const Touched& touched, int k, int goal, Repairs repair,
                        const std::string& name) {
    std::vector<int> distance = brute_distances(touched, k, goal);
    auto n = static_cast<int>(touched.size());
    int most = 0;
    for (std::size_t number = 0; number < distance.size(); ++number) {
        Cells lights = board_of(number, n, k);
        quorvel::Repair found = repair(lights);
        // A failed ASSERT returns from this helper only, so the calling test still goes on to its
        // next case.
        ASSERT_EQ(found.status, Status::ok) << name << " board " << number;
        ASSERT_EQ(found.changes, distance[number]) << name << " board " << number;
        ASSERT_EQ(differing(found.changed, lights), found.changes) << name << " board " << number;
        // The three checks together prove the repair: its number is the least possible, the
        // returned board really is that many lights away, and distance 0 means that board has an
        // answer.
        ASSERT_EQ(distance[number_of(found.changed, k)], 0) << name << " board " << number;
        most = std::max(most, found.changes);
    }
    EXPECT_GT(most, 0) << name << ": every board has an answer, a case that shows nothing";
}

// The rule is given as shape, wrap, colours, goal.
struct GridCase {
    const char* name;
    quorvel::Rule rule;
    int columns;
    int rows;
};

TEST(FewestChanges, EveryTinyBoardOfEveryRuleFamilyAgainstTheBruteForce) {
    using quorvel::SHAPE_CROSS;
    // Each case stays small enough for colours^cells to be listed in full; the largest is 2^16 =
    // 65536 boards on the 4 x 4 boards.
    const GridCase cases[] = {
        {"plain 4 x 4", {SHAPE_CROSS, false, 2, 0}, 4, 4},
        {"plain 4 x 4 to goal 1", {SHAPE_CROSS, false, 2, 1}, 4, 4},
        {"wrapped cross 3 x 3", {SHAPE_CROSS, true, 2, 0}, 3, 3},
        {"wrapped cross 4 x 3", {SHAPE_CROSS, true, 2, 1}, 4, 3},
        {"3 colours, wrapped cross 4 x 2", {SHAPE_CROSS, true, 3, 0}, 4, 2},
        {"3 colours, sigma 3 x 3", {quorvel::SHAPE_SIGMA, false, 3, 2}, 3, 3},
        {"4 colours, wrapped cross 2 x 3", {SHAPE_CROSS, true, 4, 1}, 2, 3},
        {"6 colours, wrapped x 2 x 2", {quorvel::SHAPE_X, true, 6, 0}, 2, 2},
        {"6 colours, sigma 2 x 2", {quorvel::SHAPE_SIGMA, false, 6, 5}, 2, 2},
        {"6 colours, wrapped cross 3 x 1", {SHAPE_CROSS, true, 6, 1}, 3, 1},
    };
    for (const GridCase& c : cases) {
        quorvel::Puzzle puzzle(c.rule, c.columns, c.rows);
        ASSERT_EQ(puzzle.status(), Status::ok) << c.name;
        // The lights come from the test's own statement of the rule and not from the library's
        // puzzle, so that a mistake in the library's rule cannot hide in both results.
        Touched touched = test::touched_lights(
            {c.rule.shape, c.rule.wrap, c.rule.colours, c.rule.goal}, c.columns, c.rows);
        expect_every_board(
            touched, c.rule.colours, c.rule.goal,
            [&puzzle](const Cells& lights) { return puzzle.fewest_changes(lights); }, c.name);
    }
}

// vertices may be larger than the number of vertices named in ends; those left over are lone
// vertices. Under an open press a lone light that is not at the goal has to be changed, which
// gives these cases boards without an answer.
struct GraphCase {
    const char* name;
    GraphRule rule;
    int vertices;
    std::vector<std::int32_t> ends;
};

// The one search driven directly, its weights the graph's quiet sets
// (the press matrix is symmetric), by the array of every class and by the
// tables that meet in the middle.
struct DirectSearch {
    // Handed to the search as its untyped context, which the two callbacks below cast back. It
    // only borrows the system, so the puzzle must outlive the search.
    const quorvel::GraphSystem* system;
    int colours;
};

int direct_order(void* context, int j) {
    return quorvel::graph_quiet_order(static_cast<DirectSearch*>(context)->system, j);
}

bool direct_weight(void* context, int j, std::uint8_t* digits) {
    auto* direct = static_cast<DirectSearch*>(context);
    if (quorvel::graph_quiet_set(direct->system, j, digits, nullptr, 0) != Status::ok) {
        // Reports the failure to the search instead of handing on digits that were not filled in.
        return false;
    }
    int order = quorvel::graph_quiet_order(direct->system, j);
    int n = quorvel::graph_vertices(direct->system);
    for (int v = 0; v < n; ++v) {
        // Brings a quiet set's digits from the scale of the colours down to that of its order. At
        // 4 colours a set of order 2 holds 0 and 2, and 2 / (4 / 2) % 2 = 1; when the order equals
        // the number of colours the digits stay as they are.
        digits[v] = static_cast<std::uint8_t>(digits[v] / (direct->colours / order) % order);
    }
    return true;
}

// Only work carries over from call to call; direct and weights are locals built again each time.
// The caller must keep one work for one puzzle and one value of tables, because the buffer is
// sized on the first call and never grown.
quorvel::Repair search_directly(const GraphPuzzle& puzzle, const Cells& lights, bool tables,
                                std::vector<std::max_align_t>* work) {
    DirectSearch direct{puzzle.system(), puzzle.rule().colours};
    quorvel::ChangeWeights weights{quorvel::graph_quiet_count(puzzle.system()),
                                   puzzle.rule().colours,
                                   puzzle.rule().goal,
                                   lights.size(),
                                   direct_order,
                                   direct_weight,
                                   &direct,
                                   tables};
    // The 0 here and the 0 passed to search_changes are the same budget, so the size fits the
    // search that is run.
    std::size_t bytes = quorvel::changes_search_bytes(&weights, 0);
    // Must be read before the resize, which makes work non-empty and would hide that this is the
    // first call.
    bool fresh = work->empty();
    if (fresh) {
        // Elements of max_align_t make the buffer aligned for any ordinary type. The + 1 makes up
        // for the division rounding down: with elements of 16 bytes, 100 bytes need 100 / 16 + 1 =
        // 7.
        work->resize(bytes / sizeof(std::max_align_t) + 1);
    }
    quorvel::Repair repair{Status::ok, Cells(lights.size()), -1};
    repair.status =
        quorvel::search_changes(&weights, lights.data(), 0, fresh, repair.changed.data(),
                                &repair.changes, work->data(), bytes);
    return repair;
}

TEST(FewestChanges, EveryTinyGraphBoardAgainstTheBruteForce) {
    const GraphCase cases[] = {
        {"open 6-cycle", {GraphPress::open, 2, 0}, 6, {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 0}},
        {"open star and two lone vertices", {GraphPress::open, 2, 1}, 7, {0, 1, 0, 2, 0, 3, 0, 4}},
        {"open path and lone vertices, 3 colours", {GraphPress::open, 3, 0}, 6, {0, 1, 1, 2}},
        {"closed 4-cycle, 3 colours", {GraphPress::closed, 3, 1}, 4, {0, 1, 1, 2, 2, 3, 3, 0}},
        {"open 4-cycle, 4 colours", {GraphPress::open, 4, 3}, 5, {0, 1, 1, 2, 2, 3, 3, 0}},
        {"open path and a lone vertex, 6 colours", {GraphPress::open, 6, 0}, 4, {0, 1, 1, 2}},
        {"open, eight lone vertices", {GraphPress::open, 2, 1}, 9, {0, 1}},
        {"open 5-path and lone vertices, 4 colours",
         {GraphPress::open, 4, 2},
         7,
         {0, 1, 1, 2, 2, 3, 3, 4}},
    };
    for (const GraphCase& c : cases) {
        GraphPuzzle puzzle(c.rule, c.vertices, c.ends);
        ASSERT_EQ(puzzle.status(), Status::ok) << c.name;
        // Built from the case's edge list alone, so the brute force does not depend on how
        // GraphPuzzle stores the graph.
        Touched touched = graph_touched(c.vertices, c.ends, c.rule.press == GraphPress::closed);
        expect_every_board(
            touched, c.rule.colours, c.rule.goal,
            [&puzzle](const Cells& lights) { return puzzle.fewest_changes(lights); }, c.name);
        // Each board is thus solved three ways: by the puzzle's own call, by the array and by the
        // tables, all held to the same brute force distances.
        for (bool tables : {false, true}) {
            // Declared inside the loop so that the search by tables starts with an empty work and
            // never receives what the array search left behind.
            std::vector<std::max_align_t> work;  // kept from board to board
            expect_every_board(
                touched, c.rule.colours, c.rule.goal,
                [&](const Cells& lights) { return search_directly(puzzle, lights, tables, &work); },
                std::string(c.name) + (tables ? ", by the tables" : ", by the array"));
        }
    }
}

// The grid's edges as a graph's: the cross's press is the closed press of
// the grid graph (wrapped: of the torus, sides of 3 or more).
std::vector<std::int32_t> grid_edges(int columns, int rows, bool wrap) {
    // Vertices are numbered row by row like the cells of a board, so the same Cells can be given
    // to a grid and to its graph. Each cell adds only the edge to its right and the one below,
    // which lists an edge once and not from both ends.
    std::vector<std::int32_t> ends;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            int v = r * columns + c;
            // With two columns the wrapped edge from column 1 back to column 0 would repeat the
            // edge already there, hence columns > 2. On a wrapped 3 x 3 board the last cell, 8, is
            // joined to 6 on its right and to 2 below.
            if (c + 1 < columns || (wrap && columns > 2)) {
                ends.insert(ends.end(), {v, r * columns + (c + 1) % columns});
            }
            if (r + 1 < rows || (wrap && rows > 2)) {
                ends.insert(ends.end(), {v, (r + 1) % rows * columns + c});
            }
        }
    }
    return ends;
}

// Takes the generator by pointer so that each call moves it on. The tests use fixed seeds, so
// every run sees the same boards, and adding a draw changes the boards that follow it.
Cells random_board(std::mt19937_64* random, std::size_t cells, int k) {
    Cells board(cells);
    for (auto& light : board) {
        light = static_cast<std::uint8_t>((*random)() % static_cast<std::uint64_t>(k));
    }
    return board;
}

struct RouteCase {
    const char* name;  // the route the grid takes
    quorvel::Rule rule;
    int columns;
    int rows;
};

TEST(FewestChanges, TheSameBoardNeedsTheSameChangesOnEveryRouteAndAsAGraph) {
    using quorvel::SHAPE_CROSS;
    // The wrapped cases have sides of at least 3, as grid_edges needs if the graph is to have the
    // same press as the grid.
    const RouteCase cases[] = {
        {"plain, up to 20 x 20", {SHAPE_CROSS, false, 2, 0}, 19, 19},
        {"plain, past 20 x 20", {SHAPE_CROSS, false, 2, 1}, 24, 24},
        {"ring", {SHAPE_CROSS, false, 2, 0}, 339, 4},
        {"family", {SHAPE_CROSS, true, 3, 0}, 6, 6},
        {"family, 6 colours", {SHAPE_CROSS, false, 6, 1}, 5, 5},
        {"chase", {SHAPE_CROSS, true, 3, 2}, 24, 21},
        {"chase, 4 colours", {SHAPE_CROSS, false, 4, 0}, 24, 24},
        {"chase, 4 colours, 2^28 classes", {SHAPE_CROSS, false, 4, 3}, 23, 23},
        {"plain, 2^16 classes", {SHAPE_CROSS, false, 2, 0}, 33, 33},
    };
    std::mt19937_64 random(34);
    for (const RouteCase& c : cases) {
        quorvel::Puzzle grid(c.rule, c.columns, c.rows);
        ASSERT_EQ(grid.status(), Status::ok) << c.name;
        GraphPuzzle graph({GraphPress::closed, c.rule.colours, c.rule.goal}, c.columns * c.rows,
                          grid_edges(c.columns, c.rows, c.rule.wrap));
        ASSERT_EQ(graph.status(), Status::ok) << c.name;
        // Equal answer counts are a cheap first sign that grid and graph describe the same system;
        // if they differed, comparing the changes would mean nothing.
        ASSERT_EQ(grid.answer_count(), graph.answer_count()) << c.name;
        int most = 0;
        for (int trial = 0; trial < 6; ++trial) {
            // A board with an answer, then up to three lights changed: the
            // default budget proves up to three changes on every case here.
            Cells lights = grid.goal();
            // Playing presses from the goal gives a board with an answer, because each press can
            // be undone by repeating it colours - 1 more times.
            ASSERT_EQ(
                grid.play_presses(lights, random_board(&random, lights.size(), c.rule.colours)),
                Status::ok);
            // Trials 0 to 5 change 1, 2, 3, 1, 2 and 3 lights. The same light may be drawn twice,
            // or be given the colour it had, so these are upper limits and not the expected
            // result.
            for (int changed = 0; changed < trial % 3 + 1; ++changed) {
                lights[static_cast<std::size_t>(random() % lights.size())] =
                    static_cast<std::uint8_t>(random() %
                                              static_cast<std::uint64_t>(c.rule.colours));
            }
            quorvel::Repair on_grid = grid.fewest_changes(lights);
            quorvel::Repair on_graph = graph.fewest_changes(lights);
            ASSERT_EQ(on_grid.status, Status::ok) << c.name;
            ASSERT_EQ(on_graph.status, Status::ok) << c.name;
            // Only the number has to agree. Several boards with an answer may be equally near, and
            // the two routes may pick different ones, so each changed board is solved on its own
            // side instead of being compared with the other.
            EXPECT_EQ(on_grid.changes, on_graph.changes) << c.name << " trial " << trial;
            EXPECT_EQ(differing(on_grid.changed, lights), on_grid.changes) << c.name;
            EXPECT_EQ(grid.solve(on_grid.changed).status, Status::ok) << c.name;
            EXPECT_EQ(graph.solve(on_graph.changed).status, Status::ok) << c.name;
            most = std::max(most, on_grid.changes);
        }
        EXPECT_GT(most, 0) << c.name << ": every board has an answer, a case that shows nothing";
    }
}

// The goal board is answered by pressing nothing, so the expected result is known without a brute
// force, even for the 16777216 lights of the 4096 x 4096 board.
TEST(FewestChanges, TheGoalBoardNeedsNoneOnLargeBoards) {
    const RouteCase cases[] = {
        {"plain 1000 x 1000", {quorvel::SHAPE_CROSS, false, 2, 0}, 1000, 1000},
        {"plain 4096 x 4096", {quorvel::SHAPE_CROSS, false, 2, 1}, 4096, 4096},
        {"3 colours, x, 100 x 100", {quorvel::SHAPE_X, false, 3, 1}, 100, 100},
    };
    for (const RouteCase& c : cases) {
        quorvel::Puzzle puzzle(c.rule, c.columns, c.rows);
        ASSERT_EQ(puzzle.status(), Status::ok) << c.name;
        quorvel::Repair repair = puzzle.fewest_changes(puzzle.goal());
        EXPECT_EQ(repair.status, Status::ok) << c.name;
        EXPECT_EQ(repair.changes, 0) << c.name;
        EXPECT_EQ(repair.changed, puzzle.goal()) << c.name;
    }
}

// Twenty lone vertices beside a path of 1000, open press: each lone vertex
// is a quiet set of its own, 2^20 classes, and a board with every light on
// needs each lone light changed. The weights split into twenty blocks of
// one, so a small budget proves it.
TEST(FewestChanges, LoneVerticesBesideALongPathAreFastAndBounded) {
    std::vector<std::int32_t> ends;
    // The path runs over the vertices 20 to 1019, leaving 0 to 19 without an edge. A path with an
    // even number of vertices has no quiet set of its own under the open press, so the answer
    // count is exactly 2^20 = 1048576.
    for (int v = 20; v + 1 < 1020; ++v) {
        ends.insert(ends.end(), {v, v + 1});
    }
    GraphPuzzle graph({GraphPress::open, 2, 0}, 1020, ends);
    ASSERT_EQ(graph.status(), Status::ok);
    ASSERT_EQ(graph.answer_count(), "1048576");
    Cells lights(1020, 1);
    for (std::uint64_t budget : {std::uint64_t{100}, std::uint64_t{0}}) {
        std::size_t bytes = quorvel::graph_changes_work_bytes(graph.system(), budget);
        ASSERT_GT(bytes, 0U);
        // The limits are 32 MiB for budget 0 and 1 MiB for budget 100. The work must follow the
        // budget and the small blocks, not the number of classes.
        EXPECT_LT(bytes, budget == 0 ? std::size_t{1} << 25 : std::size_t{1} << 20) << budget;
        // The vector starts zeroed and is shared by both calls, so the first finds nothing kept in
        // it and the second finds what the first left.
        std::vector<std::max_align_t> work(bytes / sizeof(std::max_align_t) + 1);
        for (int call = 0; call < 2; ++call) {  // the second from the kept search
            Cells changed(1020);
            int changes = -1;
            ASSERT_EQ(
                quorvel::graph_fewest_changes_within(graph.system(), lights.data(), budget,
                                                     changed.data(), &changes, work.data(), bytes),
                Status::ok)
                << budget;
            EXPECT_EQ(changes, 20);
            for (int v = 0; v < 1020; ++v) {
                // The result is unique here: each lone light has to go from 1 to the goal 0, while
                // the path can be solved from any lights and must be left as it was.
                EXPECT_EQ(changed[static_cast<std::size_t>(v)], v < 20 ? 0 : 1) << v;
            }
        }
    }
}

// A budget too small to prove is too_many with changed untouched, and a
// larger one never gives a worse answer; work kept for one system is not
// taken for another's.
TEST(FewestChanges, TheBudgetBoundsTheSearchAndTheKeptWorkKnowsItsSystem) {
    quorvel::Rule rule{quorvel::SHAPE_CROSS, false, 2, 0};
    quorvel::Puzzle puzzle(rule, 33, 33);
    ASSERT_EQ(puzzle.status(), Status::ok);
    std::mt19937_64 random(35);
    Cells lights = random_board(&random, puzzle.goal().size(), 2);
    int proven = puzzle.fewest_changes(lights).changes;
    // A board needing few changes could be proved by even the smallest budget, and the giving up
    // would then not be exercised.
    ASSERT_GT(proven, 1);
    // Stays -1 until some budget has proved the answer, so that a later too_many can be
    // recognised.
    int last = -1;
    // Eleven budgets: 1, 4, 16 and so on up to 4^10 = 2^20.
    for (std::uint64_t budget = 1; budget <= (std::uint64_t{1} << 20); budget *= 4) {
        std::size_t bytes = quorvel::fewest_changes_work_bytes(puzzle.system(), budget);
        // A new work for each budget, sized for it, so that no result rests on a search kept from
        // a smaller one.
        std::vector<std::max_align_t> work(bytes / sizeof(std::max_align_t) + 1);
        // 7 is no colour of a board with 2 colours, so any write to changed shows when the search
        // gives up.
        Cells changed(lights.size(), 7);
        int changes = -1;
        Status status = quorvel::fewest_changes_within(
            puzzle.system(), lights.data(), budget, changed.data(), &changes, work.data(), bytes);
        if (status == Status::too_many) {
            EXPECT_EQ(last, -1) << "a larger budget gave up where a smaller proved";
            EXPECT_EQ(changed, Cells(lights.size(), 7));
            EXPECT_EQ(changes, -1);
            continue;
        }
        ASSERT_EQ(status, Status::ok) << budget;
        EXPECT_EQ(changes, proven) << budget;
        last = changes;
    }
    // Without this check the loop would also pass if every budget gave up.
    EXPECT_EQ(last, proven);

    // One work for two systems in turn: each gets its own answer.
    quorvel::Puzzle other(rule, 29, 29);
    ASSERT_EQ(other.status(), Status::ok);
    Cells other_lights = random_board(&random, other.goal().size(), 2);
    int other_proven = other.fewest_changes(other_lights).changes;
    // The larger of the two sizes, because both systems use the same buffer.
    std::size_t bytes = std::max(quorvel::fewest_changes_work_bytes(puzzle.system(), 0),
                                 quorvel::fewest_changes_work_bytes(other.system(), 0));
    std::vector<std::max_align_t> work(bytes / sizeof(std::max_align_t) + 1);
    // The systems alternate, so each call after the first finds the other system's search in work.
    // The second round also checks that the first system gets its own answer again after being
    // displaced.
    for (int round = 0; round < 2; ++round) {
        // Sized for the 33 x 33 board, 1089 cells, which also leaves room for the 841 cells of the
        // 29 x 29 board.
        Cells changed(lights.size());
        int changes = -1;
        ASSERT_EQ(quorvel::fewest_changes(puzzle.system(), lights.data(), changed.data(), &changes,
                                          work.data(), bytes),
                  Status::ok);
        EXPECT_EQ(changes, proven);
        ASSERT_EQ(quorvel::fewest_changes(other.system(), other_lights.data(), changed.data(),
                                          &changes, work.data(), bytes),
                  Status::ok);
        EXPECT_EQ(changes, other_proven);
    }
}

}  // namespace
