// The graph command: the file read by graph_file.h, each graph solved by
// the library's graph rules, its answer printed as it comes.
#include "companion/graph_command.h"

#include <quorvel/graph.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "companion/arguments.h"
#include "companion/graph_file.h"
#include "companion/output.h"

namespace {

// The switch has no default, so a compiler that checks enumerations can point out a new GraphError
// that has no text here; none leaves the switch for the last return.
const char* graph_error_text(companion::GraphError error) {
    switch (error) {
    case companion::GraphError::bad_character:
        return "a character that has no place in a graph line";
    case companion::GraphError::bad_length:
        return "a graph6 line longer or shorter than its vertex count says";
    case companion::GraphError::bad_padding:
        return "graph6 bits past the last pair that are not 0";
    case companion::GraphError::too_many:
        return "no vertex, or more than 65536";
    case companion::GraphError::loop:
        return "an edge from a vertex to itself";
    case companion::GraphError::vertex_zero:
        return "vertex 0 (an edge list counts from 1)";
    case companion::GraphError::not_undirected:
        return "a directed or incremental graph, which is not read";
    case companion::GraphError::no_graph:
        return "no graph";
    case companion::GraphError::none:
        break;
    }
    return "not a graph";
}

// The options in the form solve_one takes them. They are complete before the first graph is solved
// and stay the same for the whole file.
struct GraphJob {
    quorvel::GraphRule rule{quorvel::GraphPress::closed, 2, 0};
    std::string lights;  // empty: every light at 1
    std::uint64_t budget = 1000000;
    bool json = false;
    bool explain = false;
};

// One character a cell, which holds only for values under 10; at most 9 colours means values of 0
// to 8.
std::string digits_of(const quorvel::Cells& cells) {
    std::string text;
    for (std::uint8_t cell : cells) {
        text += static_cast<char>('0' + cell);
    }
    return text;
}

// The file's edges with each given once, the smaller end first: a file may
// give an edge twice (as sparse6 and an edge list can), the library takes
// each once.
std::vector<std::int32_t> simple_edges(const companion::GraphEdges& edges) {
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    pairs.reserve(edges.ends.size() / 2);
    for (std::size_t i = 0; i + 1 < edges.ends.size(); i += 2) {
        pairs.emplace_back(std::min(edges.ends[i], edges.ends[i + 1]),
                           std::max(edges.ends[i], edges.ends[i + 1]));
    }
    // unique drops only equal neighbours, so the sort has to come first. An edge given as 3 1 and
    // again as 1 3 is by now (1, 3) twice, and one of them stays.
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    std::vector<std::int32_t> ends;
    ends.reserve(2 * pairs.size());
    for (const auto& [a, b] : pairs) {
        ends.push_back(a);
        ends.push_back(b);
    }
    return ends;
}

// Why a graph's lights have no answer, as its line's text or its JSON
// object's member: the weights, the two sums, and the fewest changes where
// the search goes.
std::string explanation_of(quorvel::GraphPuzzle& puzzle, const quorvel::Cells& lights,
                           const GraphJob& job) {
    quorvel::Explanation why = puzzle.explain(lights);
    // The search for changes can decline while the weights and sums still stand, so its status
    // decides only the last part: null in the JSON, a phrase in the text.
    quorvel::Repair repair = puzzle.fewest_changes(lights);
    bool found = repair.status == quorvel::Status::ok;
    if (job.json) {
        // Starts with a comma because solve_one puts it straight after the answer member, before
        // the closing brace.
        return R"(,"explanation":{"weights":")" + digits_of(why.weight) + R"(","board_sum":)" +
               std::to_string(why.board_sum) + R"(,"goal_sum":)" + std::to_string(why.goal_sum) +
               R"(,"fewest_changes":)" + (found ? std::to_string(repair.changes) : "null") +
               R"(,"changed":)" + (found ? '"' + digits_of(repair.changed) + '"' : "null") + "}";
    }
    return ": weights " + digits_of(why.weight) + ", board sum " + std::to_string(why.board_sum) +
           " and goal sum " + std::to_string(why.goal_sum) + " mod " +
           std::to_string(job.rule.colours) +
           (found ? "; fewest changes " + std::to_string(repair.changes) + ": " +
                        digits_of(repair.changed)
                  : "; too many classes to search for the fewest changes");
}

// Solves one graph and prints its line; false when it has no answer, and
// status set when the graph or the lights are refused.
bool solve_one(const companion::GraphEdges& edges, long long index, const GraphJob& job,
               int* status) {
    const auto n = static_cast<std::size_t>(edges.vertices);
    quorvel::Cells lights(n, 1);
    if (!job.lights.empty()) {
        // Checked for each graph and not once, as the graphs of a file can differ in size. The
        // first graph that does not fit ends the run, after the lines of those before it have been
        // written.
        if (job.lights.size() != n) {
            companion::complain("graph " + std::to_string(index) + " has " + std::to_string(n) +
                                " vertices and --lights gives " +
                                std::to_string(job.lights.size()));
            *status = companion::BAD_USAGE;
            return false;
        }
        for (std::size_t v = 0; v < n; ++v) {
            // graph_command has already checked each digit against the colours, so the difference
            // is a colour from 0 to K - 1.
            lights[v] = static_cast<std::uint8_t>(job.lights[v] - '0');
        }
    }
    // The edges go through simple_edges because the readers keep repeats, and the library takes
    // each edge once.
    quorvel::GraphPuzzle puzzle(job.rule, edges.vertices, simple_edges(edges));
    if (puzzle.status() != quorvel::Status::ok) {
        companion::complain("graph " + std::to_string(index) + " cannot be solved (" +
                            quorvel::status_name(puzzle.status()) + ")");
        *status = companion::INTERNAL_ERROR;
        return false;
    }
    quorvel::Answer fewest = puzzle.fewest(lights, job.budget);
    bool solved = fewest.status == quorvel::Status::ok;
    std::string why = !solved && job.explain ? explanation_of(puzzle, lights, job) : "";
    std::string line;
    // The members stay the same with no answer: presses and answer become null and proven false.
    // why is empty unless --explain was given and there is no answer, so it can be joined on in
    // both forms.
    if (job.json) {
        line = "{\"vertices\":" + std::to_string(n) +
               ",\"solvable\":" + (solved ? "true" : "false") +
               ",\"presses\":" + (solved ? std::to_string(fewest.count) : "null") +
               ",\"proven\":" + (solved && fewest.proven ? "true" : "false") +
               ",\"answer\":" + (solved ? "\"" + digits_of(fewest.presses) + "\"" : "null") + why +
               "}\n";
    } else {
        line = solved ? digits_of(fewest.presses) + "\n" : "no answer" + why + "\n";
    }
    // The result is dropped here because a failed write sets the stream's error flag, which
    // graph_command tests once after the last graph.
    static_cast<void>(std::fwrite(line.data(), 1, line.size(), stdout));
    return solved;
}

}  // namespace

namespace companion {

// The order of the steps decides what a user sees: the options are checked before the file is
// opened, and the whole file is parsed before the first graph is solved, so a bad last line means
// no answers are printed at all. The function's try block covers all of it, so a bad_alloc from
// the parser, the file's bytes or a solve ends in the one handler below.
int graph_command(int argc, char** argv) try {
    CLI::App app{"Solves the toggle puzzle on each graph of a file", "quorvel --graph"};
    std::string file;
    GraphJob job;
    bool open = false;
    // The values as given, read below as board mode reads them.
    std::string colours = "2";
    std::string goal = "0";
    // Empty means not given, which leaves job.budget at its own default.
    std::string budget;
    app.add_option("file", file, "graph6 or sparse6 lines, or an edge list (- standard input)")
        ->type_name("FILE");
    app.add_option("--lights", job.lights, "A colour a vertex, in vertex order")
        ->type_name("DIGITS");
    app.add_option("--colours,--colors", colours, "Colours, 2 to 9")->type_name("K");
    app.add_option("--goal", goal, "The goal colour, 0 to K - 1")->type_name("C");
    app.add_flag("--open", open, "A press steps only the neighbours");
    app.add_option(
           "--budget", budget,
           "Answers the fewest presses' search goes through, 1 to " + std::to_string(MAX_COUNT))
        ->type_name("N");
    app.add_flag("--json", job.json, "One JSON object a line");
    app.add_flag("--explain", job.explain,
                 "For a graph with no answer, why, and the fewest lights to change");
    std::string refusal;
    switch (parse_command_line(&app, argc, argv, "quorvel --graph", &refusal)) {
    case Parsed::help:
        std::cout << app.help();
        return SOLVED;
    case Parsed::refused:
        complain(refusal);
        return BAD_USAGE;
    case Parsed::ok:
        break;
    }
    // FILE is not marked as required to the parser, so its absence is caught here, with a text
    // that names the two forms it can take.
    if (file.empty()) {
        complain(
            "--graph needs a file, or - for the standard input (quorvel --graph --help "
            "lists the options)");
        return BAD_USAGE;
    }
    if (open) {
        job.rule.press = quorvel::GraphPress::open;
    }
    // The colours must be read first, since the goal's range depends on them: with --colours 3 the
    // goal can be 0 to 2. The || stops at the first refusal, so refusal holds that one's text.
    if (!read_colours(colours, &job.rule.colours, &refusal) ||
        !read_goal(goal, job.rule.colours, &job.rule.goal, &refusal) ||
        (!budget.empty() && !read_budget(budget, &job.budget, &refusal))) {
        complain(refusal);
        return BAD_USAGE;
    }
    // Has to wait until the colours are known. With --colours 3 the digits 0, 1 and 2 pass; a
    // character above '9' is at least 10 past '0' and so fails the same test. An empty --lights
    // passes and means every light at 1.
    for (char digit : job.lights) {
        if (digit < '0' || digit - '0' >= job.rule.colours) {
            complain("--lights takes a digit below --colours a vertex");
            return BAD_USAGE;
        }
    }
    std::string bytes;
    if (!read_whole_file(file, &bytes, &refusal)) {
        complain(refusal);
        return NO_INPUT;
    }
    std::vector<GraphEdges> graphs;
    // On an error graphs may already hold those read before the bad line; they are not solved.
    GraphRead read = read_graphs(bytes.data(), bytes.size(), &graphs);
    if (read.error != GraphError::none) {
        std::string where = file == "-" ? "standard input" : file;
        // No graph at all is the file's fault, not a line's.
        complain(where + ": " +
                 (read.line > 0 ? "line " + std::to_string(read.line) + ": " : std::string()) +
                 graph_error_text(read.error));
        return BAD_BOARD;
    }
    int status = SOLVED;
    for (std::size_t i = 0; i < graphs.size(); ++i) {
        // solve_one writes this only when it refuses a graph, so it starts at SOLVED each time
        // round. That tells a refusal, which ends the run, from a graph with no answer, which only
        // sets the final status and lets the rest be solved.
        int refused = SOLVED;
        if (!solve_one(graphs[i], static_cast<long long>(i) + 1, job, &refused)) {
            if (refused != SOLVED) {
                return refused;
            }
            status = NO_ANSWER;
        }
    }
    // A write that failed leaves the error flag, which the flush does not clear.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        complain("cannot write standard output");
        return OUTPUT_FAILED;
    }
    return status;
} catch (const std::bad_alloc&) {
    complain("out of memory");
    return INTERNAL_ERROR;
}

}  // namespace companion
