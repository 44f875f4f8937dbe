// The graph command: the file read by graph_file.h, each graph solved by
// the library's graph rules, its answer printed as it comes.
#include "companion/graph_command.h"

#include <quorvel/graph.h>
#include <quorvel/solve.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "companion/arguments.h"
#include "companion/graph_file.h"
#include "companion/output.h"
#include "companion/progress.h"

namespace {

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
        return "vertex 0 (an edge list counts from 1; --from-zero reads one that counts from 0)";
    case companion::GraphError::not_undirected:
        return "a directed or incremental graph, which is not read";
    case companion::GraphError::no_graph:
        return "no graph";
    case companion::GraphError::none:
        break;
    }
    return "not a graph";
}

struct GraphJob {
    quorvel::GraphRule rule{quorvel::GraphPress::closed, 2, 0};
    std::string lights;  // empty: every light at 1
    std::uint64_t budget = 1000000;
    std::uint64_t limit = 1000;  // with all: the answers listed a graph
    int threads = 1;
    bool json = false;
    bool explain = false;
    bool count = false;
    bool all = false;
};

// One graph's result, made before anything is printed: its text, and the
// status it ends the run with (SOLVED, NO_ANSWER, or INTERNAL_ERROR with
// refusal), and the line for standard error when --limit cut its walk.
struct Result {
    std::string text;
    int status = companion::SOLVED;
    std::string refusal;
    std::string cut;
};

std::string digits_of(const quorvel::Cells& cells) {
    std::string text;
    text.reserve(cells.size());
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

// The answers of lights in the walk's order, up to the limit: as lines, or
// as a JSON list's strings; the cut line when there are more.
std::string listed(quorvel::GraphPuzzle& puzzle, const quorvel::Cells& lights, long long index,
                   const GraphJob& job, std::string* cut) {
    std::string text;
    std::uint64_t printed = 0;
    bool more = false;
    quorvel::Status walked = puzzle.walk(lights, [&](const quorvel::Cells& presses) {
        if (printed == job.limit) {
            more = true;
            return false;
        }
        std::string digits = digits_of(presses);
        text += job.json ? (printed > 0 ? ",\"" : "\"") + digits + "\"" : digits + "\n";
        ++printed;
        return true;
    });
    if (walked != quorvel::Status::ok && walked != quorvel::Status::no_answer) {
        throw std::bad_alloc();  // the lights were checked: only memory can fail
    }
    if (more && !job.json) {
        *cut = "graph " + std::to_string(index) + ": printed the first " +
               std::to_string(job.limit) + " of its " + puzzle.answer_count() +
               " answers (--limit sets how many)";
    }
    return text;
}

// The text of one graph whose lights were checked against its vertices.
Result solve_one(const companion::GraphEdges& edges, long long index, const GraphJob& job) {
    Result result;
    const auto n = static_cast<std::size_t>(edges.vertices);
    quorvel::Cells lights(n, 1);
    for (std::size_t v = 0; v < job.lights.size(); ++v) {
        lights[v] = static_cast<std::uint8_t>(job.lights[v] - '0');
    }
    quorvel::GraphPuzzle puzzle(job.rule, edges.vertices, simple_edges(edges));
    if (puzzle.status() == quorvel::Status::too_large) {
        throw std::bad_alloc();
    }
    if (puzzle.status() != quorvel::Status::ok) {
        result.status = companion::INTERNAL_ERROR;
        result.refusal = "graph " + std::to_string(index) + " cannot be solved (" +
                         quorvel::status_name(puzzle.status()) + ")";
        return result;
    }
    quorvel::Answer fewest = puzzle.fewest(lights, job.budget);
    bool solved = fewest.status == quorvel::Status::ok;
    if (!solved && fewest.status != quorvel::Status::no_answer) {
        throw std::bad_alloc();
    }
    result.status = solved ? companion::SOLVED : companion::NO_ANSWER;
    std::string answers = solved ? puzzle.answer_count() : "0";
    if (job.count) {
        result.text = answers + "\n";
        return result;
    }
    std::string why = !solved && job.explain ? explanation_of(puzzle, lights, job) : "";
    std::string walk = job.all && solved ? listed(puzzle, lights, index, job, &result.cut) : "";
    if (job.json) {
        result.text = "{\"vertices\":" + std::to_string(n) +
                      ",\"solvable\":" + (solved ? "true" : "false") + ",\"answers\":" + answers +
                      ",\"presses\":" + (solved ? std::to_string(fewest.count) : "null") +
                      ",\"proven\":" + (solved && fewest.proven ? "true" : "false") +
                      ",\"lower_bound\":" + (solved ? std::to_string(fewest.lower_bound) : "null") +
                      ",\"answer\":" + (solved ? "\"" + digits_of(fewest.presses) + "\"" : "null") +
                      (job.all ? ",\"listed\":[" + walk + "]" : "") + why + "}\n";
    } else if (!solved) {
        result.text = "no answer" + why + "\n";
    } else {
        result.text = job.all ? walk : digits_of(fewest.presses) + "\n";
    }
    return result;
}

// Solves every graph on job.threads threads (fewer when the system starts
// fewer, this one when it starts none), each result in its graph's place;
// the graphs solved shown on a terminal's progress line.
std::vector<Result> solve_all(const std::vector<companion::GraphEdges>& graphs,
                              const GraphJob& job) {
    std::vector<Result> results(graphs.size());
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> solved{0};
    companion::Progress progress;
    const std::string of = " of " + std::to_string(graphs.size()) + " graphs solved";
    auto work = [&] {
        for (std::size_t i = next++; i < graphs.size(); i = next++) {
            if (progress.enabled()) {
                progress.show("quorvel --graph: " + std::to_string(solved.load()) + of);
            }
            try {
                results[i] = solve_one(graphs[i], static_cast<long long>(i) + 1, job);
            } catch (const std::bad_alloc&) {
                results[i] = Result{};
                results[i].status = companion::INTERNAL_ERROR;
                results[i].refusal = "out of memory";
            }
            ++solved;
        }
    };
    std::vector<std::thread> workers;
    const std::size_t wanted =
        std::min<std::size_t>(static_cast<std::size_t>(job.threads), graphs.size());
    for (std::size_t t = 1; t < wanted; ++t) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    work();
    for (std::thread& worker : workers) {
        worker.join();
    }
    progress.clear();
    return results;
}

// Prints the results in the graphs' order, nothing at all when one failed:
// the run's status.
int print_all(const std::vector<Result>& results, const GraphJob& job) {
    int status = companion::SOLVED;
    for (const Result& result : results) {
        if (result.status == companion::INTERNAL_ERROR) {
            companion::complain(result.refusal);
            return companion::INTERNAL_ERROR;
        }
        if (result.status == companion::NO_ANSWER) {
            status = companion::NO_ANSWER;
        }
    }
    for (std::size_t i = 0; i < results.size(); ++i) {
        // With --all a blank line between one graph's answers and the next.
        if (i > 0 && job.all && !job.json) {
            static_cast<void>(std::fputc('\n', stdout));
        }
        const std::string& text = results[i].text;
        static_cast<void>(std::fwrite(text.data(), 1, text.size(), stdout));
    }
    // A write that failed leaves the error flag, which the flush does not clear.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        companion::complain("cannot write standard output");
        return companion::OUTPUT_FAILED;
    }
    for (const Result& result : results) {
        if (!result.cut.empty()) {
            companion::complain(result.cut);
        }
    }
    return status;
}

const char* graph_help_text() {
    return "Usage: quorvel --graph [OPTION]... FILE\n"
           "Solves the toggle puzzle on each graph of FILE (- for standard input): graph6\n"
           "or sparse6 lines, a graph a line, or an edge list (a line \"u v\" an edge, the\n"
           "vertices counted from 1, a line of one number for a vertex on its own). A\n"
           "press steps the light of the vertex and of its neighbours. Prints a line a\n"
           "graph: its fewest presses found, a digit a vertex, or \"no answer\".\n"
           "\n"
           "What to print:\n"
           "  -a, --all          every answer, one a line, up to --limit of them; a blank\n"
           "                     line between one graph's and the next\n"
           "  -n, --limit N      with --all: at most N answers a graph (1000 unless given)\n"
           "  -c, --count        only each graph's number of answers (0 for none)\n"
           "  -e, --explain      for a graph with no answer: why, and the fewest lights to\n"
           "                     change so that it has one\n"
           "      --json         one JSON object a line, with the board mode's keys\n"
           "  -b, --budget N     the search for the fewest presses tries at most N answers\n"
           "                     (1000000 unless given)\n"
           "  -j, --threads T    solve the graphs on T threads, 1 (the default) to 64, or 0\n"
           "                     for every core; the output is the same for any T\n"
           "The rule and the lights:\n"
           "  -l, --lights DIGITS  a colour a vertex, in vertex order (all 1 unless given)\n"
           "  -k, --colours K    the colours of a light, 2 (the default) to 9 (or --colors)\n"
           "  -g, --goal C       the colour every light must reach, 0 (the default) to K - 1\n"
           "      --open         a press steps only the neighbours, not the vertex itself\n"
           "The file:\n"
           "      --from-zero    an edge list's vertices counted from 0, as networkx writes\n"
           "                     them\n"
           "\n"
           "  -h, --help         print this and end\n"
           "\n"
           "Exit status: 0 every graph solved, 1 one has no answer, 64 bad usage, 65 a\n"
           "bad line or no graph, 66 the file cannot be read, 70 out of memory, 74 the\n"
           "output cannot be written. man quorvel says the rest.\n";
}

// The values as given, read below as board mode reads them.
struct Given {
    std::string file;
    std::string colours = "2";
    std::string goal = "0";
    std::string budget;
    std::string limit;
    std::string threads;
    bool open = false;
    bool from_zero = false;
};

// Reads the checked values into job; false, having said why, for one it
// does not take.
bool read_values(const Given& given, GraphJob* job) {
    std::string refusal;
    std::uint64_t threads = 1;
    if (!companion::read_colours(given.colours, &job->rule.colours, &refusal) ||
        !companion::read_goal(given.goal, job->rule.colours, &job->rule.goal, &refusal) ||
        (!given.budget.empty() && !companion::read_budget(given.budget, &job->budget, &refusal)) ||
        (!given.limit.empty() &&
         !companion::read_count("--limit", given.limit, "the limit is a whole number of answers",
                                &job->limit, &refusal))) {
        companion::complain(refusal);
        return false;
    }
    if (given.threads == "0") {
        threads = std::max(1U, std::thread::hardware_concurrency());
    } else if (!given.threads.empty() &&
               (!companion::read_count("--threads", given.threads, "", &threads, &refusal) ||
                threads > static_cast<std::uint64_t>(quorvel::MAX_THREADS))) {
        companion::complain("--threads " + given.threads + ": the threads are 1 to " +
                            std::to_string(quorvel::MAX_THREADS) + ", or 0 for every core");
        return false;
    }
    job->threads = static_cast<int>(std::min<std::uint64_t>(threads, quorvel::MAX_THREADS));
    for (char digit : job->lights) {
        if (digit < '0' || digit - '0' >= job->rule.colours) {
            companion::complain("--lights takes a digit below --colours a vertex");
            return false;
        }
    }
    if (given.open) {
        job->rule.press = quorvel::GraphPress::open;
    }
    return true;
}

}  // namespace

namespace companion {

int graph_command(int argc, char** argv) try {
    CLI::App app{"", "quorvel --graph"};
    app.set_help_flag("-h,--help");
    GraphJob job;
    Given given;
    app.add_option("file", given.file);
    std::vector<CLI::Option*> values = {
        app.add_option("-l,--lights", job.lights)->type_name("DIGITS"),
        app.add_option("-k,--colours,--colors", given.colours)->type_name("K"),
        app.add_option("-g,--goal", given.goal)->type_name("C"),
        app.add_option("-b,--budget", given.budget)->type_name("N"),
        app.add_option("-n,--limit", given.limit)->type_name("N"),
        app.add_option("-j,--threads", given.threads)->type_name("T")};
    app.add_flag("--open", given.open);
    app.add_flag("--from-zero", given.from_zero);
    CLI::Option* json = app.add_flag("--json", job.json);
    CLI::Option* explain = app.add_flag("-e,--explain", job.explain);
    CLI::Option* all = app.add_flag("-a,--all", job.all);
    CLI::Option* count = app.add_flag("-c,--count", job.count);
    count->excludes(json)->excludes(explain)->excludes(all);
    values[4]->needs(all);  // --limit needs --all
    std::string refusal;
    switch (parse_command_line(&app, argc, argv, "quorvel --graph", &refusal)) {
    case Parsed::help:
        std::cout << graph_help_text() << std::flush;
        return SOLVED;
    case Parsed::refused:
        complain(refusal);
        return BAD_USAGE;
    case Parsed::ok:
        break;
    }
    for (CLI::Option* value : values) {
        // A value given empty is a slip, not the option left out.
        if (value->count() > 0 && value->as<std::string>().empty()) {
            complain(value->get_name() +
                     " is given empty: give it a value (quorvel --graph --help lists the options)");
            return BAD_USAGE;
        }
    }
    if (given.file.empty()) {
        complain(
            "--graph needs a file, or - for the standard input (quorvel --graph --help "
            "lists the options)");
        return BAD_USAGE;
    }
    if (!read_values(given, &job)) {
        return BAD_USAGE;
    }
    std::string bytes;
    if (!read_whole_file(given.file, &bytes, &refusal)) {
        complain(refusal);
        return NO_INPUT;
    }
    std::vector<GraphEdges> graphs;
    GraphRead read = read_graphs(bytes.data(), bytes.size(), &graphs, given.from_zero);
    if (read.error != GraphError::none) {
        std::string where = given.file == "-" ? "standard input" : given.file;
        // No graph at all is the file's fault, not a line's.
        complain(where + ": " +
                 (read.line > 0 ? "line " + std::to_string(read.line) + ": " : std::string()) +
                 graph_error_text(read.error));
        return BAD_BOARD;
    }
    bytes = std::string();
    for (std::size_t i = 0; i < graphs.size(); ++i) {
        const auto n = static_cast<std::size_t>(graphs[i].vertices);
        if (!job.lights.empty() && job.lights.size() != n) {
            complain("graph " + std::to_string(i + 1) + " has " + std::to_string(n) +
                     " vertices and --lights gives " + std::to_string(job.lights.size()));
            return BAD_USAGE;
        }
    }
    return print_all(solve_all(graphs, job), job);
} catch (const std::bad_alloc&) {
    complain("out of memory");
    return INTERNAL_ERROR;
}

}  // namespace companion
