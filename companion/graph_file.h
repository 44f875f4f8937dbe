// The graph files that quorvel reads: nauty's graph6 and sparse6 lines (a
// graph a line, with or without the >>graph6<< or >>sparse6<< header
// before the first, every size form of the vertex count), and an edge list
// (one graph: a line `u v` for each edge, vertices counted from 1, or from
// 0 when the caller says so, as networkx writes them; a line
// of one number for a vertex on its own; blank lines and lines from '#'
// skipped). Which it is, the first line with anything on it says: digits
// for an edge list. Graphs of 1 to MAX_FILE_VERTICES vertices, with no
// loop; an edge given twice counts once. A bad line is refused with its
// number. Pure: it works on bytes already read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace companion {

// The most vertices read: the library's MAX_GRAPH_VERTICES (graph_file.cpp
// checks that they agree; the header stands alone so that the tests can
// include it beside the library's headers as "solver/...").
inline constexpr int MAX_FILE_VERTICES = 1 << 16;

enum class GraphError {
    none,
    bad_character,   // a byte that has no place in the line's format
    bad_length,      // a graph6 line longer or shorter than its vertex count says
    bad_padding,     // graph6 bits past the last pair that are not 0
    too_many,        // more than MAX_FILE_VERTICES vertices, or none
    loop,            // an edge from a vertex to itself
    vertex_zero,     // an edge list's vertex 0, read counting from 1
    not_undirected,  // digraph6 (&) or incremental sparse6 (;), which are not read
    no_graph,        // nothing to read
};

struct GraphRead {
    GraphError error;
    long long line;  // where the error is, counting from 1; 0 when none
};

// A graph as read: vertices 0 to vertices - 1, edge i joining ends[2 i]
// and ends[2 i + 1], as quorvel::Graph takes it.
struct GraphEdges {
    int vertices = 0;
    std::vector<std::int32_t> ends;
};

// One graph6 or sparse6 line, without its line end (a header before it is
// allowed). One pass over the bytes.
GraphError read_graph6_line(const char* bytes, std::size_t size, GraphEdges* graph);

// The graph6 line of a graph of at most 64 vertices straight into rows of
// its adjacency (bit u of rows[v] for an edge u v), for the census: false
// for anything else, sparse6 included.
bool graph6_rows(const char* bytes, std::size_t size, std::uint64_t* rows, int* vertices);

// Every graph of a file, an edge list's vertices counted from 1 (from 0
// with from_zero); on an error, says where, and graphs holds those before
// it. One pass over the bytes.
GraphRead read_graphs(const char* bytes, std::size_t size, std::vector<GraphEdges>* graphs,
                      bool from_zero = false);

// The graph6 line of a graph, without a line end: the inverse of
// read_graph6_line.
std::vector<char> write_graph6(const GraphEdges& graph);

}  // namespace companion
