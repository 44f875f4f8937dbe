// The graph rules' calls on cases with known answers, their checks of every
// argument, and the graph files' reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "companion/graph_file.h"
#include "solver/engines/graph/graph_engine.h"
#include "solver/engines/plain/any_size.h"

namespace {

using quorvel::GraphPress;
using quorvel::GraphRule;
using quorvel::graph_engine::GraphStatus;

// The system is later passed to the engine without its buffers, so the two vectors are kept beside
// it and must live as long as it does. Moving a Built keeps the heap blocks where they are; a copy
// would get new vectors beside a system that was set up on the old ones.
struct Built {
    std::vector<uint64_t> storage;
    std::vector<uint64_t> quiet;
    quorvel::graph_engine::GraphSystem system{};
    GraphStatus status = GraphStatus::ok;
};

// Runs the engine's two steps in the order they need: the system first, then its quiet sets, whose
// size is asked of the finished system. The status is that of the first step to fail, so a test
// needs to check it only once.
Built build(int n, const std::vector<int32_t>& ends, GraphRule rule) {
    Built built;
    size_t bytes = quorvel::graph_engine::graph_system_bytes(n, &rule);
    // Rounds up to whole 64-bit words with one to spare: 20 bytes give 20 / 8 + 1 = 3 words, and 0
    // bytes still give one, so data() points at real storage. The engine is told the exact byte
    // count, not the rounded one.
    built.storage.assign(bytes / 8 + 1, 0);
    quorvel::Graph graph{n, ends.size() / 2, ends.data()};
    built.status = quorvel::graph_engine::build_graph_system(&graph, &rule, built.storage.data(),
                                                             bytes, &built.system);
    if (built.status == GraphStatus::ok) {
        size_t quiet = quorvel::graph_engine::graph_quiet_bytes(&built.system);
        built.quiet.assign(quiet / 8 + 1, 0);
        built.status =
            quorvel::graph_engine::keep_graph_quiet_sets(&built.system, built.quiet.data(), quiet);
    }
    return built;
}

// Numbers the cells row by row and joins a cell only to its right and lower neighbours, so an edge
// is listed once. A 2 by 2 grid gives 0 1, 0 2, 1 3, 2 3.
std::vector<int32_t> grid_edges(int columns, int rows) {
    std::vector<int32_t> ends;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            int v = r * columns + c;
            if (c + 1 < columns) {
                ends.insert(ends.end(), {v, v + 1});
            }
            if (r + 1 < rows) {
                ends.insert(ends.end(), {v, v + columns});
            }
        }
    }
    return ends;
}

// The grid as a graph has the grid solver's answers: its nullity, from a
// solver that shares no code with this one (light chasing), on sizes past
// one word a row and past 1,000 vertices.
TEST(GraphRules, TheGridGraphHasTheGridSolversNullity) {
    for (int side : {4, 5, 9, 17, 19, 33, 40}) {
        Built built =
            build(side * side, grid_edges(side, side), GraphRule{GraphPress::closed, 2, 0});
        ASSERT_EQ(built.status, GraphStatus::ok);
        std::vector<uint64_t> tables(quorvel::press_system_bytes(side, side) / 8);
        quorvel::PressSystem grid{};
        ASSERT_TRUE(quorvel::build_press_system(side, side, tables.data(), &grid));
        quorvel::graph_engine::GraphCount count =
            quorvel::graph_engine::graph_answer_count(&built.system);
        // The count comes as prime powers. With 2 colours the exponent of 2 is the dimension of
        // the kernel, which is what the grid solver calls nullity: a nullity of 4 means 16 press
        // sets for a solvable board.
        EXPECT_EQ(count.prime[0], 2);
        EXPECT_EQ(count.exponent[0], grid.nullity) << side;
    }
}

// A path's closed press: A + I has a kernel exactly when n = 2 mod 3 at 2
// colours (1 1 0 1 1 0 ... 1 1); at 3 colours, x_{i+1} = -x_i - x_{i-1}
// gives a kernel when n = 2 mod 3 too. All lit on 2,000 vertices is solvable
// and its answer is checked by pressing.
TEST(GraphRules, PathsHaveTheirKnownKernels) {
    // 6 is the composite case: its kernel is the product of those at 2 and at 3, so it has 2 * 3 =
    // 6 members when n = 2 mod 3.
    for (int k : {2, 3, 6}) {
        for (int n : {1, 2, 3, 5, 64, 65, 128, 2000}) {
            std::vector<int32_t> ends;
            for (int v = 0; v + 1 < n; ++v) {
                ends.insert(ends.end(), {v, v + 1});
            }
            Built built = build(n, ends, GraphRule{GraphPress::closed, k, 0});
            ASSERT_EQ(built.status, GraphStatus::ok);
            // Of these lengths 2, 5, 65, 128 and 2000 leave 2 on division by 3 and so have k
            // answers for a solvable board; 1, 3 and 64 have a kernel of one, the empty press.
            uint64_t expected = n % 3 == 2 ? static_cast<uint64_t>(k) : 1;
            EXPECT_EQ(quorvel::graph_engine::graph_answers_u64(&built.system), expected)
                << n << " " << k;
            // Only the first vertex is off the goal. Where n = 2 mod 3 the kernel vector starts
            // with 1, so it meets this board in 1, which is not a multiple of k, and no presses
            // solve it. The other lengths can solve any board.
            std::vector<uint8_t> lights(static_cast<size_t>(n), 0);
            lights[0] = 1;
            std::vector<uint8_t> presses(static_cast<size_t>(n));
            GraphStatus status = quorvel::graph_engine::graph_one_answer(
                &built.system, lights.data(), lights.size(), presses.data());
            if (status == GraphStatus::ok) {
                for (int v = 0; v < n; ++v) {
                    // Presses the answer by hand: a light gains its own press and those of its one
                    // or two neighbours, and must end at the goal 0 mod k. With n = 1 and k = 3
                    // the light 1 needs 2 presses, and 1 + 2 = 3.
                    int sum = lights[static_cast<size_t>(v)] + presses[static_cast<size_t>(v)];
                    sum += v > 0 ? presses[static_cast<size_t>(v) - 1] : 0;
                    sum += v + 1 < n ? presses[static_cast<size_t>(v) + 1] : 0;
                    EXPECT_EQ(sum % k, 0) << n << " " << k << " vertex " << v;
                }
            } else {
                // A refusal is right only where there is a kernel. When the expected count is 1
                // the system is invertible, so a refusal there fails the test.
                EXPECT_EQ(expected, static_cast<uint64_t>(k));
            }
        }
    }
}

TEST(GraphRules, BadArgumentsAreRefusedAndChangeNothing) {
    GraphRule plain{GraphPress::closed, 2, 0};
    std::vector<int32_t> edge = {0, 1};
    struct Case {
        int n;
        std::vector<int32_t> ends;
        GraphRule rule;
        GraphStatus status;
    };
    // A case spoils one argument and leaves the others good, so the status can be traced to it.
    // The bounds are tried just outside: vertex 2 of a graph with vertices 0 and 1, 1 and 10
    // colours, and goal 3 where the colours run from 0 to 2.
    const Case cases[] = {
        {0, {}, plain, GraphStatus::bad_size},
        {quorvel::MAX_GRAPH_VERTICES + 1, {}, plain, GraphStatus::bad_size},
        {2, {0, 0}, plain, GraphStatus::bad_edge},
        {2, {0, 2}, plain, GraphStatus::bad_edge},
        {2, {-1, 1}, plain, GraphStatus::bad_edge},
        {2, edge, GraphRule{GraphPress::closed, 1, 0}, GraphStatus::bad_colours},
        {2, edge, GraphRule{GraphPress::closed, 10, 0}, GraphStatus::bad_colours},
        {2, edge, GraphRule{GraphPress::closed, 3, 3}, GraphStatus::bad_colours},
        {2, edge, GraphRule{static_cast<GraphPress>(7), 3, 0}, GraphStatus::bad_press},
    };
    for (const Case& c : cases) {
        std::vector<uint64_t> storage(64, 0);
        quorvel::Graph graph{c.n, c.ends.size() / 2, c.ends.data()};
        quorvel::graph_engine::GraphSystem system{};
        // A marker no real system would hold: finding it still there after the call shows that a
        // refused build did not write the vertex count.
        system.vertices = -5;
        EXPECT_EQ(quorvel::graph_engine::build_graph_system(&graph, &c.rule, storage.data(), 512,
                                                            &system),
                  c.status);
        EXPECT_EQ(system.vertices, -5);
    }
    // Too little storage, and lights of another count or past the colours.
    quorvel::Graph graph{2, 1, edge.data()};
    // The buffer really has 512 bytes, but the call is told 8, so the refusal has to come from the
    // byte count passed.
    std::vector<uint64_t> storage(64, 0);
    quorvel::graph_engine::GraphSystem system{};
    EXPECT_EQ(quorvel::graph_engine::build_graph_system(&graph, &plain, storage.data(), 8, &system),
              GraphStatus::bad_storage);
    Built built = build(2, edge, GraphRule{GraphPress::open, 3, 1});
    // Two separate faults are tried on this board: light 3 is past the colours 0 to 2, and then
    // the count 1 does not match the two vertices.
    std::vector<uint8_t> lights = {1, 3};
    // 9 cannot be a press count at 3 colours, so a 9 left after both calls shows that the first
    // entry was not written.
    uint8_t presses[2] = {9, 9};
    EXPECT_EQ(quorvel::graph_engine::graph_one_answer(&built.system, lights.data(), 2, presses),
              GraphStatus::bad_light);
    EXPECT_EQ(quorvel::graph_engine::graph_one_answer(&built.system, lights.data(), 1, presses),
              GraphStatus::bad_light);
    EXPECT_EQ(presses[0], 9);
}

// Calls the engine directly instead of build(), which would also keep the quiet sets. The walk
// steps through the answers by means of those sets and is refused without them, while a single
// answer needs only the elimination.
TEST(GraphRules, QuietSetsAreNeededWhereTheyAreUsed) {
    GraphRule rule{GraphPress::closed, 2, 0};
    std::vector<int32_t> ends = {0, 1};  // K2 closed: both presses alike
    size_t bytes = quorvel::graph_engine::graph_system_bytes(2, &rule);
    std::vector<uint64_t> storage(bytes / 8 + 1);
    quorvel::Graph graph{2, 1, ends.data()};
    quorvel::graph_engine::GraphSystem system{};
    ASSERT_EQ(
        quorvel::graph_engine::build_graph_system(&graph, &rule, storage.data(), bytes, &system),
        GraphStatus::ok);
    // Pressing either vertex changes both lights, so this board has two answers. The walk's
    // refusal therefore cannot be mistaken for a board without one.
    uint8_t lights[2] = {1, 1};
    uint8_t presses[2];
    quorvel::graph_engine::GraphWalk walk{};
    EXPECT_EQ(quorvel::graph_engine::graph_first_answer(&system, lights, 2, presses, &walk),
              GraphStatus::no_quiet_sets);
    EXPECT_EQ(quorvel::graph_engine::graph_one_answer(&system, lights, 2, presses),
              GraphStatus::ok);
}

// The reader: graph6 of every size form, sparse6, an edge list, and the
// bad lines with their line numbers.
TEST(GraphFile, Graph6RoundTripsAtEverySizeForm) {
    // 62 is the last size graph6 writes in one byte and 63 the first in its longer form, so the
    // pair tests the switch between them.
    for (int n : {1, 2, 5, 62, 63, 100, 300}) {
        companion::GraphEdges graph;
        graph.vertices = n;
        for (int v = 0; v + 1 < n; v += 2) {
            // Spreads the second ends over the graph and steps aside from a loop: with n = 5, v =
            // 0 is joined to 3, while v = 2 gives 17 % 5 = 2, itself, and so takes 3. The loop's
            // bound keeps v + 1 below n.
            graph.ends.insert(graph.ends.end(),
                              {v, (v * 7 + 3) % n == v ? v + 1 : (v * 7 + 3) % n});
        }
        std::vector<char> line = companion::write_graph6(graph);
        companion::GraphEdges back;
        ASSERT_EQ(companion::read_graph6_line(line.data(), line.size(), &back),
                  companion::GraphError::none)
            << n;
        EXPECT_EQ(back.vertices, n);
        // Compares the written lines, not the lists of ends: the graph made above may name an
        // edge's larger end first, an order that the adjacency bits of graph6 do not keep.
        EXPECT_EQ(companion::write_graph6(back), line);
    }
}

TEST(GraphFile, KnownLinesAreRead) {
    struct Case {
        std::string text;
        int vertices;
        std::vector<int32_t> ends;  // as read, in order
    };
    // The ends are compared in order too, so these cases fix the reader's order: the triangle
    // comes as 0 1, 0 2, 1 2, by the larger end and then the smaller.
    const Case cases[] = {
        {"A_", 2, {0, 1}},              // K2
        {"Bw", 3, {0, 1, 0, 2, 1, 2}},  // K3
        {">>graph6<<Bw", 3, {0, 1, 0, 2, 1, 2}},
        {":Fa@x^", 7, {0, 1, 0, 2, 1, 2, 5, 6}},  // nauty's own example of sparse6
        {">>sparse6<<:An", 2, {0, 1}},
        {"@", 1, {}},
    };
    for (const Case& c : cases) {
        companion::GraphEdges graph;
        ASSERT_EQ(companion::read_graph6_line(c.text.data(), c.text.size(), &graph),
                  companion::GraphError::none)
            << c.text;
        EXPECT_EQ(graph.vertices, c.vertices) << c.text;
        EXPECT_EQ(graph.ends, c.ends) << c.text;
    }
}

TEST(GraphFile, FilesAndTheirBadLines) {
    struct Case {
        std::string text;
        companion::GraphError error;
        long long line;
        size_t graphs;
    };
    using companion::GraphError;
    const Case cases[] = {
        {"A_\nBw\r\n\nCF\n", GraphError::none, 0, 3},
        {"# a triangle\n1 2\n2 3\n3 1\n\n5\n", GraphError::none, 0, 1},
        {"A_\nB\n", GraphError::bad_length, 2, 1},
        {"A_\nA~\n", GraphError::bad_padding, 2, 1},
        {"A_\nA_ x\n", GraphError::bad_character, 2, 1},
        {"&B?\n", GraphError::not_undirected, 1, 0},
        {"1 2\n2 2\n", GraphError::loop, 2, 0},
        {"1 2\n0 1\n", GraphError::vertex_zero, 2, 0},
        {"1 2\n\n1 2 3\n", GraphError::bad_character, 3, 0},
        {"1 2\n1 70000\n", GraphError::too_many, 2, 0},
        // networkx's write_edgelist writes each edge's data after it.
        {"1 2 {}\n2 3 {'weight': 3}\r\n", GraphError::none, 0, 1},
        {"1 2 {\n", GraphError::bad_character, 1, 0},
        {"1 {}\n", GraphError::bad_character, 1, 0},
        {"\n\n", GraphError::no_graph, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<companion::GraphEdges> graphs;
        companion::GraphRead read = companion::read_graphs(c.text.data(), c.text.size(), &graphs);
        EXPECT_EQ(read.error, c.error) << c.text;
        EXPECT_EQ(read.line, c.line) << c.text;
        EXPECT_EQ(graphs.size(), c.graphs) << c.text;
    }
}

}  // namespace

namespace {

// The packed path against the graph system's elimination, on graphs drawn
// up to 64 vertices, both press kinds.
TEST(GraphRules, PackedRankAgreesWithTheSystem) {
    uint32_t seed = 7;
    for (int trial = 0; trial < 200; ++trial) {
        seed = seed * 1103515245U + 12345U;
        // The low bits of such a generator repeat after a short period, so higher ones are used.
        // The size falls in 1 to 64, the most vertices a one-word row can hold.
        int n = 1 + static_cast<int>((seed >> 8) % 64);
        std::vector<int32_t> ends;
        std::vector<uint64_t> rows(static_cast<size_t>(n), 0);
        for (int v = 0; v < n; ++v) {
            for (int u = v + 1; u < n; ++u) {
                seed = seed * 1103515245U + 12345U;
                if ((seed >> 16) % 4 == 0) {
                    ends.insert(ends.end(), {v, u});
                    // Both rows get the bit, as the adjacency is symmetric. The constant must be
                    // 64 bits wide before the shift, since u can reach 63.
                    rows[static_cast<size_t>(v)] |= uint64_t{1} << u;
                    rows[static_cast<size_t>(u)] |= uint64_t{1} << v;
                }
            }
        }
        bool open = trial % 2 == 1;
        // The closed press also steps its own light, which is the diagonal of the matrix; odd
        // trials use the open press and leave it empty.
        for (int v = 0; v < n && !open; ++v) {
            rows[static_cast<size_t>(v)] |= uint64_t{1} << v;
        }
        Built built = build(n, ends, GraphRule{open ? GraphPress::open : GraphPress::closed, 2, 0});
        ASSERT_EQ(built.status, GraphStatus::ok);
        // Rank and nullity add up to n, so the packed rank and the system's exponent of 2 must
        // agree although they are worked out separately.
        EXPECT_EQ(n - quorvel::graph_engine::packed_rank(rows.data(), n),
                  quorvel::graph_engine::graph_answer_count(&built.system).exponent[0]);
    }
    EXPECT_EQ(quorvel::graph_engine::packed_rank(nullptr, 3), -1);
    uint64_t row = 1;
    EXPECT_EQ(quorvel::graph_engine::packed_rank(&row, 65), -1);
}

}  // namespace

namespace {

// Dense random graphs past one word a row, where the elimination goes by
// blocks and tables: a board made by pressing is solved, each answer
// checked by pressing on the adjacency, and a board with no answer has a
// weight that changes nothing and meets it oddly.
TEST(GraphRules, DenseGraphsAreSolvedOrRefusedWithAWeight) {
    uint32_t seed = 99;
    // The seed is captured by reference, so edges and boards are drawn from one continuing
    // sequence, and a change in the order of the draws changes the graphs and boards tested.
    auto next = [&seed] {
        seed = seed * 1103515245U + 12345U;
        return seed >> 8;
    };
    for (int n : {65, 130, 300, 700}) {
        std::vector<std::vector<int>> touches(static_cast<size_t>(n));
        std::vector<int32_t> ends;
        for (int v = 0; v < n; ++v) {
            touches[static_cast<size_t>(v)].push_back(v);
            for (int u = v + 1; u < n; ++u) {
                if (next() % 2 == 0) {
                    ends.insert(ends.end(), {v, u});
                    touches[static_cast<size_t>(v)].push_back(u);
                    touches[static_cast<size_t>(u)].push_back(v);
                }
            }
        }
        Built built = build(n, ends, GraphRule{GraphPress::closed, 2, 0});
        ASSERT_EQ(built.status, GraphStatus::ok);
        // With 2 colours adding is exclusive or, and with goal 0 the change needed is the board
        // itself. The same function can therefore make solvable boards, check an answer and check
        // a weight.
        auto press = [&](const std::vector<uint8_t>& presses) {
            std::vector<uint8_t> change(static_cast<size_t>(n), 0);
            for (int v = 0; v < n; ++v) {
                for (int u : touches[static_cast<size_t>(v)]) {
                    change[static_cast<size_t>(u)] ^= presses[static_cast<size_t>(v)];
                }
            }
            return change;
        };
        for (int trial = 0; trial < 8; ++trial) {
            std::vector<uint8_t> lights(static_cast<size_t>(n));
            for (uint8_t& light : lights) {
                light = static_cast<uint8_t>(next() % 2);
            }
            if (trial % 2 == 0) {
                lights = press(lights);  // made by pressing: solvable
            }
            std::vector<uint8_t> presses(static_cast<size_t>(n));
            GraphStatus status = quorvel::graph_engine::graph_one_answer(
                &built.system, lights.data(), lights.size(), presses.data());
            if (status == GraphStatus::ok) {
                EXPECT_EQ(press(presses), lights) << n;
                continue;
            }
            // Even trials were made by pressing and must be solved, so only an odd trial may come
            // here. An odd one may also be solvable by chance, and then its answer was checked
            // above.
            EXPECT_EQ(trial % 2, 1) << n;
            std::vector<uint8_t> weight(static_cast<size_t>(n));
            ASSERT_EQ(quorvel::graph_engine::graph_why_no_answer(&built.system, lights.data(),
                                                                 lights.size(), weight.data()),
                      GraphStatus::ok);
            // The matrix is symmetric, so a weight that changes nothing when pressed meets the
            // result of any presses in an even number.
            EXPECT_EQ(press(weight), std::vector<uint8_t>(static_cast<size_t>(n), 0));
            int meet = 0;
            for (size_t v = 0; v < lights.size(); ++v) {
                meet += weight[v] * lights[v];
            }
            // An odd meeting thus proves that no presses make this board. On two joined vertices
            // the weight 1 1 meets the lights 1 0 in 1, and indeed a press there changes both
            // lights or neither.
            EXPECT_EQ(meet % 2, 1) << n;
        }
    }
}

}  // namespace
