// Arbitrary bytes as a graph file, through the graph6, sparse6 and
// edge-list reader and, for the small graphs read, the library's graph
// rules through the public calls (graph.h). Beyond not crashing, every run
// must keep what they promise:
//  - a file read is graphs of 1 to MAX_FILE_VERTICES vertices with every
//    edge between two different vertices among them; a refused one names a
//    line of the file;
//  - a graph written as graph6 reads back as the same set of edges;
//  - on a graph of at most 16 vertices, under a rule taken from the first
//    byte, an answer to the lights taken from the bytes solves them when
//    pressed, and a board with no answer has a weight that proves it: a
//    set of presses that changes nothing and meets the change needed in
//    other than a multiple of the colours; and where the boards fall in
//    at most 999 classes, the fewest changes give a board with an answer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include <quorvel/graph.h>
#include "companion/graph_file.h"

namespace {

void require(bool holds, const char* property) {
    if (!holds) {
        (void)std::fprintf(stderr, "broken: %s\n", property);
        std::abort();
    }
}

std::set<std::pair<int, int>> edge_set(const companion::GraphEdges& graph) {
    std::set<std::pair<int, int>> edges;
    for (std::size_t e = 0; e + 1 < graph.ends.size(); e += 2) {
        int a = graph.ends[e];
        int b = graph.ends[e + 1];
        edges.insert(a < b ? std::make_pair(a, b) : std::make_pair(b, a));
    }
    return edges;
}

// What presses do to lights, from the edges alone.
std::vector<int> pressed(const companion::GraphEdges& graph, bool open, int k,
                         const std::vector<std::uint8_t>& presses) {
    std::vector<int> change(presses.size(), 0);
    for (std::size_t v = 0; v < presses.size() && !open; ++v) {
        change[v] += presses[v];
    }
    for (const auto& [a, b] : edge_set(graph)) {
        change[static_cast<std::size_t>(a)] += presses[static_cast<std::size_t>(b)];
        change[static_cast<std::size_t>(b)] += presses[static_cast<std::size_t>(a)];
    }
    for (int& c : change) {
        c %= k;
    }
    return change;
}

// The file's edges, each once, as the library takes them.
std::vector<std::int32_t> simple_ends(const companion::GraphEdges& graph) {
    std::vector<std::int32_t> ends;
    for (const auto& [a, b] : edge_set(graph)) {
        ends.push_back(a);
        ends.push_back(b);
    }
    return ends;
}

void play(const companion::GraphEdges& graph, const std::uint8_t* data, std::size_t size) {
    const bool open = (data[0] & 1U) != 0;
    const int k = 2 + (data[0] >> 1U) % 8;
    const int goal = (data[0] >> 4U) % k;
    const auto n = static_cast<std::size_t>(graph.vertices);
    quorvel::GraphRule rule{open ? quorvel::GraphPress::open : quorvel::GraphPress::closed, k,
                            goal};
    quorvel::GraphPuzzle puzzle(rule, graph.vertices, simple_ends(graph));
    require(puzzle.status() == quorvel::Status::ok, "a graph read builds");
    std::vector<std::uint8_t> lights(n);
    for (std::size_t v = 0; v < n; ++v) {
        lights[v] = static_cast<std::uint8_t>(data[(v * 7 + 1) % size] % k);
    }
    quorvel::Answer answer = puzzle.fewest(lights, 4096);
    // The fewest changes only where their search is small.
    if (puzzle.answer_count().size() <= 3) {
        quorvel::Repair repair = puzzle.fewest_changes(lights);
        require(repair.status == quorvel::Status::ok &&
                    (repair.changes == 0) == (answer.status == quorvel::Status::ok) &&
                    puzzle.solve(repair.changed).status == quorvel::Status::ok,
                "the fewest changes give a board with an answer");
    }
    if (answer.status == quorvel::Status::ok) {
        std::vector<int> change = pressed(graph, open, k, answer.presses);
        for (std::size_t v = 0; v < n; ++v) {
            require((lights[v] + change[v]) % k == goal, "an answer solves the lights");
        }
        return;
    }
    require(answer.status == quorvel::Status::no_answer, "a board has an answer or none");
    quorvel::Explanation why = puzzle.explain(lights);
    require(why.status == quorvel::Status::ok, "no answer has a weight");
    std::vector<int> change = pressed(graph, open, k, why.weight);
    int meet = 0;
    for (std::size_t v = 0; v < n; ++v) {
        require(change[v] == 0, "the weight changes nothing");
        meet += why.weight[v] * ((goal - lights[v] + k) % k);
    }
    require(meet % k != 0, "the weight meets the change needed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<companion::GraphEdges> graphs;
    companion::GraphRead read =
        companion::read_graphs(reinterpret_cast<const char*>(data), size, &graphs);
    if (read.error != companion::GraphError::none) {
        long long lines = 1;
        for (std::size_t i = 0; i < size; ++i) {
            lines += data[i] == '\n' ? 1 : 0;
        }
        require(
            read.error == companion::GraphError::no_graph || (read.line >= 1 && read.line <= lines),
            "a refusal names a line of the file");
        return 0;
    }
    for (const companion::GraphEdges& graph : graphs) {
        require(graph.vertices >= 1 && graph.vertices <= companion::MAX_FILE_VERTICES,
                "a size in range");
        for (std::size_t e = 0; e < graph.ends.size(); ++e) {
            require(graph.ends[e] >= 0 && graph.ends[e] < graph.vertices,
                    "ends among the vertices");
        }
        for (std::size_t e = 0; e + 1 < graph.ends.size(); e += 2) {
            require(graph.ends[e] != graph.ends[e + 1], "no loop");
        }
        if (graph.vertices <= 300) {
            std::vector<char> line = companion::write_graph6(graph);
            companion::GraphEdges back;
            require(companion::read_graph6_line(line.data(), line.size(), &back) ==
                            companion::GraphError::none &&
                        back.vertices == graph.vertices && edge_set(back) == edge_set(graph),
                    "graph6 reads back as written");
        }
        if (graph.vertices <= 16 && size > 0) {
            play(graph, data, size);
        }
    }
    return 0;
}
