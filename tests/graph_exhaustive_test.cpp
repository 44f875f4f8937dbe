// The graph rules against a brute force over every press vector, on every
// graph up to 7 vertices as nauty-geng writes them (1,252 graphs), for both
// press kinds and 2, 3 and 4 colours, and up to 5 vertices for 5 to 9: the
// engine's calls on every board drawn, the public ones (graph.h) on a twelfth
// of them. The oracle applies each press vector to the adjacency directly
// and shares no code with the solver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <quorvel/graph.h>
#include "companion/graph_file.h"
#include "solver/engines/graph/graph_engine.h"
#include "tests/parallel.h"

namespace {

using quorvel::GraphPress;
using quorvel::graph_engine::GraphStatus;

// A failed popen gives an empty list and a line the reader rejects is skipped, both without a word
// here. The test compares the list's length with the known count for n, so either one stops the
// run there and no graph goes missing unnoticed.
std::vector<companion::GraphEdges> geng_graphs(int n) {
    std::vector<companion::GraphEdges> graphs;
    std::string command = "nauty-geng -q " + std::to_string(n);
    FILE* pipe = popen(command.c_str(), "r");  // NOLINT(cert-env33-c): nauty-geng writes the graphs
    if (pipe == nullptr) {
        return graphs;
    }
    // Long enough for a whole line, since fgets would otherwise hand it over in pieces: 7 vertices
    // have 21 pairs, which graph6 packs six to a character, so 4 characters after the one for the
    // size.
    char line[256];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string text(line);
        // fgets keeps the line end, which is no part of the graph, so it comes off before the
        // length is taken.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        companion::GraphEdges graph;
        if (companion::read_graph6_line(text.data(), text.size(), &graph) ==
            companion::GraphError::none) {
            graphs.push_back(graph);
        }
    }
    pclose(pipe);
    return graphs;
}

// What a press vector does, worked out from the adjacency alone.
struct Oracle {
    int n;
    int k;
    std::vector<std::vector<int>> touches;  // touches[v]: the lights a press of v steps
    std::vector<int> preimages;             // by change vector (base k): press vectors giving it
    // Holds -1 where no press vector gives the change, the same entries whose preimages are 0.
    std::vector<int> fewest;                // by change vector: fewest presses giving it
    // k to the power n: the number of press vectors and also of change vectors, so one index range
    // serves both tables.
    int states;
};

// Vertex 0 is the lowest digit. With k = 3, {1, 0, 2} is read from the back: 2, then 2 * 3 + 0 =
// 6, then 6 * 3 + 1 = 19. Digits must lie in 0..k-1, or two vectors could share an index or run
// past the tables.
int encode(const std::vector<int>& digits, int k) {
    int index = 0;
    for (size_t i = digits.size(); i > 0; --i) {
        index = index * k + digits[i - 1];
    }
    return index;
}

// Undoes encode for an index below k to the n: 19 with n = 3 and k = 3 gives 1, then 0, then 2.
std::vector<int> decode(int index, int n, int k) {
    std::vector<int> digits(static_cast<size_t>(n));
    for (int v = 0; v < n; ++v) {
        digits[static_cast<size_t>(v)] = index % k;
        index /= k;
    }
    return digits;
}

// Adds v's presses to every light that v touches, modulo k. On two joined vertices with closed
// presses and k = 3, presses {1, 2} step both lights by 3, so the change is {0, 0}.
std::vector<int> change_of(const Oracle& oracle, const std::vector<int>& presses) {
    std::vector<int> change(static_cast<size_t>(oracle.n), 0);
    for (int v = 0; v < oracle.n; ++v) {
        for (int u : oracle.touches[static_cast<size_t>(v)]) {
            change[static_cast<size_t>(u)] =
                (change[static_cast<size_t>(u)] + presses[static_cast<size_t>(v)]) % oracle.k;
        }
    }
    return change;
}

// Fills both tables by trying all k^n press vectors once. The work grows with that power, which is
// why the test stops at 5 vertices for the larger k: 9^5 is already 59,049 vectors.
Oracle make_oracle(const companion::GraphEdges& graph, GraphPress press, int k) {
    Oracle oracle{graph.vertices, k, {}, {}, {}, 1};
    oracle.touches.resize(static_cast<size_t>(graph.vertices));
    // The press kind stands in the loop's condition, so with open presses the loop does not run
    // and no vertex touches itself.
    for (int v = 0; v < graph.vertices && press == GraphPress::closed; ++v) {
        oracle.touches[static_cast<size_t>(v)].push_back(v);
    }
    // Ends come in pairs, one edge each, and both directions are entered: a press at either end
    // steps the other. This makes the press matrix symmetric, which the weight check in
    // check_board rests on.
    for (size_t e = 0; e < graph.ends.size(); e += 2) {
        oracle.touches[static_cast<size_t>(graph.ends[e])].push_back(graph.ends[e + 1]);
        oracle.touches[static_cast<size_t>(graph.ends[e + 1])].push_back(graph.ends[e]);
    }
    for (int v = 0; v < graph.vertices; ++v) {
        oracle.states *= k;
    }
    oracle.preimages.assign(static_cast<size_t>(oracle.states), 0);
    oracle.fewest.assign(static_cast<size_t>(oracle.states), -1);
    for (int x = 0; x < oracle.states; ++x) {
        std::vector<int> presses = decode(x, oracle.n, k);
        int image = encode(change_of(oracle, presses), k);
        int count = 0;
        // A digit is how often that vertex is pressed, so the digits' sum is the number of
        // presses: {2, 0, 1} counts as 3.
        for (int p : presses) {
            count += p;
        }
        ++oracle.preimages[static_cast<size_t>(image)];
        int& best = oracle.fewest[static_cast<size_t>(image)];
        if (best < 0 || count < best) {
            best = count;
        }
    }
    return oracle;
}

// The change a board needs to reach the goal, as a state.
int needed(const Oracle& oracle, const std::vector<uint8_t>& lights, int goal) {
    std::vector<int> change(lights.size());
    for (size_t v = 0; v < lights.size(); ++v) {
        // Adding k keeps the left side of % from going negative, where C++ would give a negative
        // remainder. With k = 3, goal 0 and light 2 this is (0 - 2 + 3) % 3 = 1, and one step does
        // take 2 round to 0.
        change[v] = (goal - lights[v] + oracle.k) % oracle.k;
    }
    return encode(change, oracle.k);
}

// Goes through the changes that some press vector gives, turns each back into the board it solves,
// and counts the vertices where that board differs from lights. Pressing nothing gives change 0,
// so at least one change is tried and the starting n + 1 is always replaced.
int fewest_changes_brute(const Oracle& oracle, const std::vector<uint8_t>& lights, int goal) {
    int best = oracle.n + 1;
    for (int s = 0; s < oracle.states; ++s) {
        if (oracle.preimages[static_cast<size_t>(s)] == 0) {
            continue;
        }
        std::vector<int> change = decode(s, oracle.n, oracle.k);
        int differ = 0;
        for (int v = 0; v < oracle.n; ++v) {
            int light = (goal - change[static_cast<size_t>(v)] + oracle.k) % oracle.k;
            differ += light != lights[static_cast<size_t>(v)] ? 1 : 0;
        }
        best = std::min(best, differ);
    }
    return best;
}

// Keeps the memory given to the engine beside the system built in it, so that all of it lives
// equally long.
struct Library {
    std::vector<uint64_t> storage;
    std::vector<uint64_t> quiet;
    quorvel::graph_engine::GraphSystem system{};
};

// The order matters: the quiet sets' size is asked of the finished system, so the build must have
// succeeded first. A refusal at either step gives false, which check_graph counts as one failure
// without trying a board.
bool build(const companion::GraphEdges& graph, const quorvel::GraphRule& rule, Library* library) {
    size_t bytes = quorvel::graph_engine::graph_system_bytes(graph.vertices, &rule);
    // Rounds up to whole 64-bit words, at times with one to spare: 20 bytes take 3 words, 24 take
    // 4. The engine is told the exact byte count, not the rounded one.
    library->storage.assign(bytes / 8 + 1, 0);
    quorvel::Graph view{graph.vertices, graph.ends.size() / 2, graph.ends.data()};
    if (quorvel::graph_engine::build_graph_system(&view, &rule, library->storage.data(), bytes,
                                                  &library->system) != GraphStatus::ok) {
        return false;
    }
    size_t quiet = quorvel::graph_engine::graph_quiet_bytes(&library->system);
    library->quiet.assign(quiet / 8 + 1, 0);
    return quorvel::graph_engine::keep_graph_quiet_sets(&library->system, library->quiet.data(),
                                                        quiet) == GraphStatus::ok;
}

// Every call on one board, against the oracle; returns the failures' count.
int check_board(const Oracle& oracle, Library* library, const std::vector<uint8_t>& lights,
                int goal) {
    const quorvel::graph_engine::GraphSystem* system = &library->system;
    const size_t n = lights.size();
    int state = needed(oracle, lights, goal);
    int answers = oracle.preimages[static_cast<size_t>(state)];
    int failures = 0;
    GraphStatus solvable = quorvel::graph_engine::graph_solvable(system, lights.data(), n);
    failures += solvable != (answers > 0 ? GraphStatus::ok : GraphStatus::no_answer) ? 1 : 0;
    std::vector<uint8_t> presses(n);
    std::vector<uint8_t> scratch(n);
    quorvel::graph_engine::GraphFewest fewest{};
    GraphStatus status = quorvel::graph_engine::graph_fewest(
        system, lights.data(), n, UINT64_MAX, scratch.data(), presses.data(), &fewest);
    if (answers > 0) {
        std::vector<int> as_int(presses.begin(), presses.end());
        failures += status != GraphStatus::ok ? 1 : 0;
        failures += encode(change_of(oracle, as_int), oracle.k) != state ? 1 : 0;
        failures +=
            fewest.presses != oracle.fewest[static_cast<size_t>(state)] || !fewest.proven ? 1 : 0;
        // The walk: every answer once, each one.
        quorvel::graph_engine::GraphWalk walk{};
        std::vector<int> seen(static_cast<size_t>(oracle.states), 0);
        int walked = 0;
        bool more = quorvel::graph_engine::graph_first_answer(
                        system, lights.data(), n, presses.data(), &walk) == GraphStatus::ok;
        while (more) {
            std::vector<int> answer(presses.begin(), presses.end());
            failures += encode(change_of(oracle, answer), oracle.k) != state ? 1 : 0;
            failures += seen[static_cast<size_t>(encode(answer, oracle.k))]++ != 0 ? 1 : 0;
            ++walked;
            more = quorvel::graph_engine::graph_next_answer(&walk);
        }
        failures += walked != answers ? 1 : 0;
        failures += quorvel::graph_engine::graph_why_no_answer(
                        system, lights.data(), n, presses.data()) != GraphStatus::solvable
                        ? 1
                        : 0;
    } else {
        failures += status != GraphStatus::no_answer || fewest.presses != -1 ? 1 : 0;
        // The weight: presses that change nothing, meeting the change needed
        // in other than a multiple of k.
        std::vector<uint8_t> weight(n);
        failures += quorvel::graph_engine::graph_why_no_answer(system, lights.data(), n,
                                                               weight.data()) != GraphStatus::ok
                        ? 1
                        : 0;
        std::vector<int> as_int(weight.begin(), weight.end());
        failures += encode(change_of(oracle, as_int), oracle.k) != 0 ? 1 : 0;
        std::vector<int> change = decode(state, oracle.n, oracle.k);
        int meet = 0;
        for (size_t v = 0; v < n; ++v) {
            meet += weight[v] * change[v];
        }
        failures += meet % oracle.k == 0 ? 1 : 0;
    }
    return failures;
}

// The public calls (graph.h, as quorvel --graph makes them) on one board,
// against the oracle: the fewest presses, the weight, the walk's number of
// answers, and on some boards the fewest changes. Returns the failures.
int check_public(const Oracle& oracle, quorvel::GraphPuzzle* puzzle,
                 const std::vector<uint8_t>& lights, int goal, bool changes) {
    int state = needed(oracle, lights, goal);
    int answers = oracle.preimages[static_cast<size_t>(state)];
    int failures = 0;
    quorvel::Answer fewest = puzzle->fewest(lights, UINT64_MAX);
    quorvel::Explanation why = puzzle->explain(lights);
    if (answers > 0) {
        std::vector<int> as_int(fewest.presses.begin(), fewest.presses.end());
        failures += fewest.status != quorvel::Status::ok ? 1 : 0;
        // The status is tested first because change_of reads one press for every vertex, and an
        // answer that is not ok may not hold that many.
        failures += fewest.status == quorvel::Status::ok &&
                            encode(change_of(oracle, as_int), oracle.k) != state
                        ? 1
                        : 0;
        failures += fewest.count != oracle.fewest[static_cast<size_t>(state)] || !fewest.proven ||
                            fewest.lower_bound != fewest.count
                        ? 1
                        : 0;
        failures += why.status != quorvel::Status::solvable ? 1 : 0;
        int walked = 0;
        failures += puzzle->walk(lights,
                                 [&](const quorvel::Cells&) {
                                     ++walked;
                                     return true;
                                 }) != quorvel::Status::ok
                        ? 1
                        : 0;
        failures += walked != answers ? 1 : 0;
    } else {
        failures += fewest.status != quorvel::Status::no_answer ? 1 : 0;
        failures += why.status != quorvel::Status::ok ? 1 : 0;
        std::vector<int> as_int(why.weight.begin(), why.weight.end());
        // The length comes first for the same reason: || stops there, so change_of is not given a
        // weight shorter than the board.
        failures += why.weight.size() != lights.size() ||
                            encode(change_of(oracle, as_int), oracle.k) != 0 ||
                            why.board_sum == why.goal_sum
                        ? 1
                        : 0;
    }
    if (changes) {
        quorvel::Repair repair = puzzle->fewest_changes(lights);
        failures +=
            repair.status != quorvel::Status::ok ||
                    repair.changes != fewest_changes_brute(oracle, lights, goal) ||
                    oracle.preimages[static_cast<size_t>(needed(oracle, repair.changed, goal))] == 0
                ? 1
                : 0;
    }
    return failures;
}

// Every board when there are at most 256, else 96 drawn (half of them
// solvable by construction); the fewest changes on 8 of them.
int check_graph(const companion::GraphEdges& graph, GraphPress press, int k) {
    Oracle oracle = make_oracle(graph, press, k);
    int goal = (graph.vertices + static_cast<int>(press == GraphPress::open)) % k;
    Library library;
    if (!build(graph, quorvel::GraphRule{press, k, goal}, &library)) {
        return 1;
    }
    int kernel = oracle.preimages[0];
    int failures =
        quorvel::graph_engine::graph_answers_u64(&library.system) != static_cast<uint64_t>(kernel)
            ? 1
            : 0;
    // The public calls take each edge once, as the file's reader may not
    // give them.
    std::vector<int32_t> ends;
    for (size_t e = 0; e < graph.ends.size(); e += 2) {
        ends.insert(ends.end(), {std::min(graph.ends[e], graph.ends[e + 1]),
                                 std::max(graph.ends[e], graph.ends[e + 1])});
    }
    quorvel::GraphPuzzle puzzle(quorvel::GraphRule{press, k, goal}, graph.vertices, ends);
    failures +=
        puzzle.status() != quorvel::Status::ok || puzzle.answer_count() != std::to_string(kernel)
            ? 1
            : 0;
    bool all = oracle.states <= 256;
    int boards = all ? oracle.states : 96;
    uint32_t seed = 12345U + static_cast<uint32_t>(oracle.states);
    for (int b = 0; b < boards; ++b) {
        seed = seed * 1103515245U + 12345U;
        int index = all ? b : static_cast<int>((seed >> 8) % static_cast<uint32_t>(oracle.states));
        std::vector<int> change = decode(index, oracle.n, k);
        if (!all && b % 2 == 0) {
            change = change_of(oracle, change);  // reachable: solvable
        }
        std::vector<uint8_t> lights(static_cast<size_t>(oracle.n));
        for (int v = 0; v < oracle.n; ++v) {
            lights[static_cast<size_t>(v)] =
                static_cast<uint8_t>((goal - change[static_cast<size_t>(v)] + k) % k);
        }
        failures += check_board(oracle, &library, lights, goal);
        // The public calls on a twelfth of the boards, so that the emulated
        // runs stay short; the fewest changes (the one search) on 8.
        if ((b % 12 == 0 || b % (boards / 8 + 1) == 0) && puzzle.status() == quorvel::Status::ok) {
            failures += check_public(oracle, &puzzle, lights, goal, b % (boards / 8 + 1) == 0);
        }
    }
    return failures;
}

TEST(GraphExhaustive, EveryGraphToSevenVerticesAgainstTheBruteForce) {
    const std::vector<size_t> expected = {1, 2, 4, 11, 34, 156, 1044};  // OEIS A000088
    std::vector<companion::GraphEdges> graphs;
    for (int n = 1; n <= 7; ++n) {
        std::vector<companion::GraphEdges> these = geng_graphs(n);
        // Stops the test before any board is tried if nauty-geng is not installed or gives another
        // number of graphs.
        ASSERT_EQ(these.size(), expected[static_cast<size_t>(n - 1)]) << "nauty-geng " << n;
        graphs.insert(graphs.end(), these.begin(), these.end());
    }
    std::vector<int> failures(64, 0);
    test::on_every_cpu([&](unsigned index, unsigned count) {
        // Workers take turns through the list: of 4, worker 1 takes graphs 1, 5, 9 and so on. The
        // list runs from small graphs to large ones, so this spreads the slow ones evenly where
        // blocks would not.
        for (size_t g = index; g < graphs.size(); g += count) {
            for (GraphPress press : {GraphPress::closed, GraphPress::open}) {
                for (int k : {2, 3, 4}) {
                    failures[index % 64] += check_graph(graphs[g], press, k);
                }
                // Every other number of colours, 6 with its two parts
                // joined by the Chinese remainder theorem, to 5 vertices.
                for (int k = 5; k <= 9 && graphs[g].vertices <= 5; ++k) {
                    failures[index % 64] += check_graph(graphs[g], press, k);
                }
            }
        }
    });
    int total = 0;
    for (int f : failures) {
        total += f;
    }
    // The workers only count failures; the one expectation on them stands here, outside the
    // parallel part.
    EXPECT_EQ(total, 0);
}

}  // namespace
