// The toggle puzzle on any graph: the system of one graph under one graph
// rule, built once into the caller's storage and then asked the grid's
// questions (system.h, solve.h, walk.h, explain.h) under their names with
// graph_ before them, taking a GraphSystem where those take a System; and
// GraphPuzzle, which owns its storage, for ordinary programs.
//
// A press of vertex v steps the light of v and of each neighbour to the
// next colour (the closed press), or only the neighbours' lights (the open
// press); 2 to 9 colours and any goal. Lights and presses are a byte a
// vertex, vertex order: a colour 0 to k - 1, and how many times the vertex
// is pressed, 0 to k - 1. Every call checks every argument and every byte
// it reads, and a refused call changes nothing the caller owns.
//
// Storage and work are as system.h says: a size query in bytes, aligned to
// STORAGE_ALIGN, and apart (overlapping when what a call writes meets
// another argument or the system's storage; a walk of a system built again
// over the same storage is bad_walk). The questions use scratch inside the
// system's storage, so one system is asked by one thread at a time, and
// the lights a question reads lie outside it (overlapping).
//
// Inside, the press matrix is eliminated over each prime power part of k
// (k = 6 as 2 and 3): at 2 colours over GF(2), 64 columns a word and one
// word a row up to 64 vertices; otherwise by a Smith form over Z/p^e.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "explain.h"
#include "puzzle.h"
#include "solve.h"
#include "status.h"
#include "system.h"

namespace quorvel {

enum class GraphPress {
    closed,  // a press steps the vertex and its neighbours
    open,    // a press steps only the neighbours
};

struct GraphRule {
    GraphPress press;
    int colours;  // k, 2 to 9
    int goal;     // 0 to k - 1
};

// Whether rule can be played: a press of the two above, 2 to 9 colours, a
// goal below them. False for null.
bool graph_rule_valid(const GraphRule* rule);

// A simple graph: vertices 0 to vertices - 1, and edge i joining ends[2 i]
// and ends[2 i + 1] (ends may be null when there is no edge). No edge joins
// a vertex to itself or is given twice (either way round).
struct Graph {
    int vertices;
    std::size_t edges;
    const std::int32_t* ends;
};

struct GraphSystem;

// The bytes build_graph_system needs for graph under rule; 0 for a null or
// invalid rule or graph, vertices outside 1 to MAX_GRAPH_VERTICES, or more
// than would fit the address space. About n^2 / 8 bytes at 2 colours (50 MB
// at 20,000 vertices), 3 n^2 bytes a prime power part otherwise, and 8
// bytes an edge and a vertex for the neighbour lists. Costs nothing but arithmetic (the edges are
// not read).
std::size_t graph_system_bytes(const GraphRule* rule, const Graph* graph);

// Builds the system into storage and points *system at it (inside storage,
// which stays where it is while the system is used). Statuses: ok;
// null_argument (rule, graph, storage, system, or ends with edges);
// bad_rule; bad_size (vertices outside 1 to MAX_GRAPH_VERTICES); too_large
// (past the address space); bad_number (an end outside the vertices, an
// edge from a vertex to itself, or one given twice: storage's bytes are then
// overwritten, *system not set); misaligned; bad_storage. Costs two passes
// over the edges for the neighbour lists, then the elimination: about n^3 / 192 word
// operations at 2 colours (3.5 s at 20,000 vertices), n^3 byte operations
// a part otherwise.
Status build_graph_system(const GraphRule* rule, const Graph* graph, void* storage,
                          std::size_t bytes, GraphSystem** system);

// The size and rule a system was built for; 0 (and a closed 2-colour rule
// to 0) for a null system or one not built.
int graph_vertices(const GraphSystem* system);
GraphRule graph_rule(const GraphSystem* system);

// The quiet sets, as system.h's: every answer of a solvable board is one
// answer plus t_j times quiet set j, 0 <= t_j < graph_quiet_order(j). -1 for a
// null system; quiet_order 0 for j out of range. quiet_order costs a pass
// over the vertices.
int graph_quiet_count(const GraphSystem* system);
int graph_quiet_order(const GraphSystem* system, int j);

// The number of answers of every solvable board, as system.h's Count.
// Statuses: null_argument, bad_system.
Status graph_answer_count(const GraphSystem* system, Count* count);

// Steps the light of vertex (toggle), or the lights a press of vertex steps
// (press). Statuses: null_argument, bad_system, bad_number for a vertex
// outside the graph, bad_colour for a light of k or more, overlapping for
// lights in the system's storage (lights as they were). Costs a pass over
// the lights.
Status graph_toggle_light(const GraphSystem* system, std::uint8_t* lights, int vertex);
Status graph_press_button(const GraphSystem* system, std::uint8_t* lights, int vertex);

// Presses each vertex as many times as presses holds. Statuses:
// null_argument, bad_system, bad_colour, overlapping (lights as they were).
// Costs a pass over the lights and the edges.
Status graph_play_presses(const GraphSystem* system, std::uint8_t* lights,
                          const std::uint8_t* presses);

// The bytes of work each question takes (0: none; 0 for a null system too),
// n the vertices: fewest n + 8 bytes for each of the first 64 quiet sets,
// kept there, and n more; explain n; changes graph_changes_work_bytes(system,
// 0); solve, quiet and make none.
std::size_t graph_work_bytes(const GraphSystem* system, Task task);

// Writes quiet set j into quiet (vertices bytes): presses that change no
// light. Statuses: ok; bad_number for j out of range; null_argument,
// bad_system, overlapping. work is unused. Costs a back substitution (n^2 / 64 words at
// 2 colours, n^2 bytes otherwise).
Status graph_quiet_set(const GraphSystem* system, int j, std::uint8_t* quiet, void* work,
                       std::size_t work_bytes);

// Writes answer 0 of lights into presses: the one with every free column
// of the elimination (every free step of the Smith form) at 0. result may
// be null; proven only for the one answer or one that presses nothing. Statuses: ok; no_answer
// (presses all 0); null_argument, bad_system, bad_colour, overlapping.
// work is unused. Costs a forward and back substitution a part.
Status graph_solve(const GraphSystem* system, const std::uint8_t* lights, std::uint8_t* presses,
                   Presses* result, void* work, std::size_t work_bytes);

// Writes the answer with the fewest presses among the first budget answers
// of the walk (walk.h's order; budget 0: 2^27 / vertices), the first of the
// fewest, proven (lower_bound = presses) when that was every answer or it
// presses nothing, otherwise lower_bound 0. Statuses as solve's, and
// bad_storage and misaligned for work (graph_work_bytes(system, Task::fewest));
// result may not be null. Costs min(budget, answers) steps of the walk.
Status graph_fewest(const GraphSystem* system, const std::uint8_t* lights, std::uint64_t budget,
                    std::uint8_t* presses, Presses* result, void* work, std::size_t work_bytes);

struct GraphWalk;

// The walk through every answer (walk.h), over the first 64 quiet sets (so
// at most 2^64 - 1 steps): the bytes it keeps, 0 for a null system; about
// 65 bytes a vertex at most.
std::size_t graph_walk_bytes(const GraphSystem* system);

// Starts a walk of lights in storage, writes answer 0 into presses and
// points *walk at the walk. Statuses: ok; no_answer (presses all 0, *walk
// null); null_argument, bad_system, bad_colour, overlapping, bad_storage,
// misaligned. Costs solve's and a back substitution for each quiet set
// kept.
Status graph_start_walk(const GraphSystem* system, const std::uint8_t* lights,
                        std::uint8_t* presses, void* storage, std::size_t bytes, GraphWalk** walk);

// Writes the next answer into presses and returns ok, or done (presses as
// they were) past the last; bad_walk for storage that holds no started
// walk or one whose system was built again, overlapping for presses in the
// walk's or the system's storage, null_argument for a null pointer. On average a little over one
// pass over the vertices.
Status graph_next_answer(GraphWalk* walk, std::uint8_t* presses);

// The number m of the answer in hand and its presses; 0 for a null walk or
// a stale one.
std::uint64_t graph_walk_number(const GraphWalk* walk);
int graph_walk_presses(const GraphWalk* walk);

// Why lights have no answer: a quiet set (a weighting that no press
// changes, the press matrix being symmetric) under which the board's and
// the goal's weighted sums differ mod k, and those sums. Statuses: ok;
// solvable (weight all 0); null_argument, bad_system, bad_colour,
// overlapping, bad_storage, misaligned (graph_work_bytes(system, Task::explain)).
// Costs a solve, then a back substitution a quiet set until one is found.
Status graph_explain(const GraphSystem* system, const std::uint8_t* lights, std::uint8_t* weight,
                     Reason* reason, void* work, std::size_t work_bytes);

// The board after the fewest lights changed (each to any other colour) that
// make lights solvable, and their number (0, changed a copy, when it is),
// proven the fewest: explain.h's fewest_changes_within over the graph's
// quiet sets, the weights of a component searched apart from the others'.
// budget bounds the search's work in steps (0: 2^24). Statuses: ok;
// too_many when the budget, or the tables it sizes, cannot reach the proof
// (changed as it was); too_large past the address space; null_argument,
// bad_system, bad_colour, overlapping, bad_storage, misaligned (work of
// graph_changes_work_bytes(system, budget), where the classes and the
// search from no change are kept for the next call on the system). Costs,
// on a first call of the system in the work, a solve (a board with an
// answer needs no change, at once), then a back substitution and a pass
// over the vertices a quiet set; on every call a pass over the board and at
// most budget steps.
Status graph_fewest_changes_within(const GraphSystem* system, const std::uint8_t* lights,
                                   std::uint64_t budget, std::uint8_t* changed, int* changes,
                                   void* work, std::size_t work_bytes);

// The work of graph_fewest_changes_within at budget (0: the default): as
// explain.h's fewest_changes_work_bytes, a vertex a light; 0 for a null
// system or tables past the address space.
std::size_t graph_changes_work_bytes(const GraphSystem* system, std::uint64_t budget);

// graph_fewest_changes_within at the default budget.
Status graph_fewest_changes(const GraphSystem* system, const std::uint8_t* lights,
                            std::uint8_t* changed, int* changes, void* work,
                            std::size_t work_bytes);

// GraphPuzzle: the calls above for ordinary C++ programs, as Puzzle
// (puzzle.h) gives the grid's: it owns the system and every storage, and
// gives each answer as puzzle.h's structs. Boards are Cells of vertices
// bytes; one of another length is bad_size. Storage the memory cannot give
// is too_large, from the constructor or the call that needs it, rather
// than an exception. A move leaves the one moved from empty: every call on
// it then says bad_system.
//
//     quorvel::GraphPuzzle path({quorvel::GraphPress::closed, 2, 0}, 3, {0, 1, 1, 2});
//     quorvel::Answer answer = path.fewest({1, 1, 1});  // presses {0, 1, 0}
class GraphPuzzle {
public:
    // Builds the system of the graph on vertices with the edges ends (two
    // ends an edge); status() says how that went (build_graph_system's).
    GraphPuzzle(const GraphRule& rule, int vertices, const std::vector<std::int32_t>& ends);
    GraphPuzzle(const GraphPuzzle&) = delete;
    GraphPuzzle& operator=(const GraphPuzzle&) = delete;
    GraphPuzzle(GraphPuzzle&& other) noexcept;
    GraphPuzzle& operator=(GraphPuzzle&& other) noexcept;
    ~GraphPuzzle() = default;

    Status status() const { return status_; }
    const GraphSystem* system() const { return system_; }
    int vertices() const { return vertices_; }
    GraphRule rule() const { return rule_; }

    // Every light at the goal.
    Cells goal() const;
    // The number of answers of a solvable board in decimal ("" when the
    // system was not built).
    std::string answer_count() const;

    Status toggle_light(Cells& lights, int vertex) const;
    Status press_button(Cells& lights, int vertex) const;
    Status play_presses(Cells& lights, const Cells& presses) const;

    Answer solve(const Cells& lights);
    Answer fewest(const Cells& lights, std::uint64_t budget = 0);
    // Calls each with every answer in the walk's order while it returns
    // true: ok when each stopped it or the walk ended, no_answer, or a bad
    // argument's status.
    Status walk(const Cells& lights, const std::function<bool(const Cells& presses)>& each);
    Explanation explain(const Cells& lights);
    Repair fewest_changes(const Cells& lights);

private:
    // Work of at least the task's bytes, kept between calls; too_large
    // when the memory cannot give it.
    Status work(Task task, void** storage, std::size_t* bytes);
    Status check(const Cells& board) const;

    GraphRule rule_;
    int vertices_;
    Status status_ = Status::ok;
    GraphSystem* system_ = nullptr;
    std::vector<std::max_align_t> storage_;
    std::vector<std::max_align_t> work_;
};

}  // namespace quorvel
