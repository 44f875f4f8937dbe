// quorvel, the command-line companion on the Quorvel library: reads a board
// file and prints its fewest presses, every answer, their number, the
// console program's quick answer, or why it has none, as text that reads
// back as a board file or as JSON for scripts. Every rule (--wrap, --shape,
// --colours, --goal) at every size the library takes goes through its
// public calls alone, which choose how to solve it. This file holds those
// calls; the command line, the reading and the report are in the files
// beside it. Its exit status says how the run ended (doc/quorvel.1).
#include <quorvel/quorvel.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/version.h"
#include "companion/board_file.h"
#if defined(QUORVEL_HAVE_CENSUS)
#include "companion/census_command.h"
#endif
#include "companion/graph_command.h"
#include "companion/input.h"
#include "companion/options.h"
#include "companion/output.h"
#include "companion/progress.h"
#include "companion/report.h"
#include "platform/process.h"

namespace {

using companion::AnswerView;
using companion::BoardCells;
using companion::EachAnswer;
using companion::Explanation;
using companion::Found;
using companion::Options;
using companion::Output;
using companion::Status;

// A library call that fails on arguments quorvel checked is its own fault;
// too_large from a call on a board quorvel's reader took is the library's
// want of memory for it, said as any other.
class Refused {};

void require(quorvel::Status status) {
    if (status == quorvel::Status::too_large) {
        throw std::bad_alloc();
    }
    if (status != quorvel::Status::ok) {
        throw Refused{};
    }
}

// The plain rule and it to goal 1 (the any-size rules) say why a board has
// no answer by a quiet set of presses, as the console program does: the
// cells it marks are lit an odd number of times (goal 0), and the fewest
// lights to change are marked 1 rather than shown changed.
bool told_by_quiet_set(const quorvel::Rule& rule) { return companion::plain_rule(rule); }

// Why the board has no answer, and the fewest lights to change, into
// explanation; false when it has one.
bool explain(quorvel::Puzzle& puzzle, const BoardCells& board, Explanation* explanation) {
    quorvel::Explanation why = puzzle.explain(board.colour);
    if (why.status == quorvel::Status::solvable) {
        return false;
    }
    require(why.status);
    const quorvel::Rule rule = puzzle.rule();
    const int columns = board.columns;
    const int rows = board.rows;
    explanation->why = companion::rows_of(why.weight.data(), columns, rows);
    explanation->colours = rule.colours;
    explanation->board_sum = why.board_sum;
    explanation->goal_sum = why.goal_sum;
    explanation->by_quiet_set = told_by_quiet_set(rule);
    explanation->overlap = 0;
    for (std::size_t cell = 0; cell < board.colour.size(); ++cell) {
        explanation->overlap += why.weight[cell] & board.colour[cell];
    }
    quorvel::Repair repair = puzzle.fewest_changes(board.colour);
    if (repair.status == quorvel::Status::ok) {
        explanation->changes = repair.changes;
        explanation->changed = companion::rows_of(repair.changed.data(), columns, rows);
        std::vector<std::uint8_t> marked(repair.changed);
        for (std::size_t cell = 0; cell < marked.size(); ++cell) {
            marked[cell] = marked[cell] != board.colour[cell] ? 1 : 0;
        }
        explanation->marked = companion::rows_of(marked.data(), columns, rows);
    } else if (repair.status == quorvel::Status::too_large) {
        explanation->not_found = "The fewest lights to change are found on boards up to " +
                                 std::to_string(quorvel::FAMILY_SIDE) + " x " +
                                 std::to_string(quorvel::FAMILY_SIDE) + ".\n";
    } else if (repair.status == quorvel::Status::too_many) {
        explanation->not_found =
            "The fewest lights to change are not searched for: boards of this rule and size\n"
            "fall into more than 65536 classes that no presses join.\n";
    } else {
        require(repair.status);
    }
    return true;
}

// The line beside an answer not proven the fewest: the plain rule's says
// its quiet sets, as their number sizes the search.
std::string caveat(const quorvel::Puzzle& puzzle, const Found& found) {
    std::string head = std::to_string(found.presses) + " presses, not proven the fewest";
    if (found.lower_bound > 0) {
        head = "at most " + std::to_string(found.presses) + " presses, at least " +
               std::to_string(found.lower_bound) + ", not proven the fewest";
    }
    if (companion::any_size_rule(puzzle.rule())) {
        return head + " (this board has " + std::to_string(quorvel::quiet_count(puzzle.system())) +
               " independent quiet sets)";
    }
    return head + " (this board has " + found.answers_said + ")";
}

// A long search's progress, as the line on standard error a terminal shows
// (progress.h): the best so far, the bound so far and the share searched.
std::string search_text(const quorvel::FewestProgress& progress) {
    std::string text = "quorvel: searching";
    if (progress.presses >= 0) {
        text += ": at most " + std::to_string(progress.presses) + " presses";
    }
    if (progress.lower_bound > 0) {
        text += ", at least " + std::to_string(progress.lower_bound);
    }
    return text + ", " + std::to_string(static_cast<int>(progress.done * 100)) + "% searched";
}

// The answer quorvel reports: the fewest presses, or with --quick the
// console's quick answer (answer 0 of the plain rule), proven when it has
// as few presses as the fewest.
Found find(const Options& options, quorvel::Puzzle& puzzle, const BoardCells& board) {
    quorvel::Answer fewest;
    {
        companion::Progress line;
        fewest = line.enabled() ? puzzle.fewest(board.colour, options.budget, options.threads,
                                                [&](const quorvel::FewestProgress& progress) {
                                                    line.show(search_text(progress));
                                                    return true;
                                                })
                                : puzzle.fewest(board.colour, options.budget, options.threads);
        line.clear();
    }
    Found found;
    found.columns = board.columns;
    found.rows = board.rows;
    if (fewest.status == quorvel::Status::no_answer) {
        found.answers = "0";
        found.answers_said = "0 answers";
        return found;
    }
    require(fewest.status);
    found.presses = fewest.count;
    found.proven = fewest.proven;
    found.lower_bound = fewest.lower_bound;
    found.answer = std::move(fewest.presses);
    found.answers = puzzle.answer_count();
    found.answers_said = found.answers + " answers";
    if (options.quick) {
        quorvel::Answer quick = puzzle.solve(board.colour);
        require(quick.status);
        found.proven = quick.count == found.presses;
        found.lower_bound = found.proven ? quick.count : found.lower_bound;
        found.presses = quick.count;
        found.answer = std::move(quick.presses);
    } else if (!found.proven) {
        found.caveat = caveat(puzzle, found);
    }
    return found;
}

// Solves the board under options' rule and reports it.
Status solve(const Options& options, const BoardCells& board, Output* out) {
    quorvel::Puzzle puzzle(options.rule, board.columns, board.rows);
    if (puzzle.status() == quorvel::Status::bad_size) {
        // The reader takes every rule's boards to the largest size; the
        // library may take some rules to less.
        companion::complain(companion::input_name(options) + ": a board of " +
                            std::to_string(board.columns) + " x " + std::to_string(board.rows) +
                            " is larger than the library solves under this rule");
        return Status::BAD_BOARD;
    }
    require(puzzle.status());
    Found found = find(options, puzzle, board);
    Explanation explanation;
    bool explained = options.explain && found.presses < 0 && explain(puzzle, board, &explanation);
    // The walk's storage is taken before the first byte is written.
    const quorvel::System* system = puzzle.system();
    std::vector<std::max_align_t> storage;
    std::vector<std::uint8_t> presses;
    if (options.all && found.presses >= 0) {
        std::size_t bytes = quorvel::walk_bytes(system);
        storage.resize((bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
        presses.resize(board.colour.size());
    }
    EachAnswer each_answer = [&](const std::function<bool(const AnswerView&)>& visit) {
        if (presses.empty()) {
            return;  // no answer to walk
        }
        quorvel::Walk* walk = nullptr;
        require(quorvel::start_walk(system, board.colour.data(), presses.data(), storage.data(),
                                    storage.size() * sizeof(std::max_align_t), &walk));
        AnswerView view{presses.data(), board.columns, board.rows};
        while (visit(view) && quorvel::next_answer(walk, presses.data()) == quorvel::Status::ok) {
        }
    };
    const quorvel::Rule rule = puzzle.rule();
    return companion::report(options,
                             {&rule, found, explained ? &explanation : nullptr, each_answer}, out);
}

Status run(int argc, char** argv, Output* out) {
    Options options;
    switch (companion::parse_options(argc, argv, &options)) {
    case companion::Command::help:
        out->put(companion::help_text());
        return Status::SOLVED;
    case companion::Command::version:
        out->put(std::string("quorvel ") + app::VERSION + "\n");
        return Status::SOLVED;
    case companion::Command::refused:
        return Status::BAD_USAGE;
    case companion::Command::solve:
        break;
    }
    BoardCells board;
    if (Status status = companion::read_input(options, &board); status != Status::SOLVED) {
        return status;
    }
    std::string name = companion::input_name(options);
    std::string size = std::to_string(board.columns) + " x " + std::to_string(board.rows);
    if (options.quick && (board.columns != 5 || board.rows != 5)) {
        companion::complain(name + ": --quick solves 5 x 5 boards only, and this one is " + size);
        return Status::BAD_BOARD;
    }
    return solve(options, board, out);
}

}  // namespace

// What the C++ library may still throw (out of memory) ends the run with
// EX_SOFTWARE's status and a line, never a crash; every buffer is taken
// before the first byte of output, so nothing was printed then.
int main(int argc, char** argv) {
#if defined(SIGXFSZ)
    // A file-size limit fails the write, which is said, instead of killing
    // the run unsaid.
    static_cast<void>(std::signal(SIGXFSZ, SIG_IGN));
#endif
    // Standard output closed before the start (>&-) is said before anything
    // is read: a file opened then would take its place.
    if (!platform::standard_output_open()) {
        companion::complain("cannot write standard output: it is closed");
        return Status::OUTPUT_FAILED;
    }
    // --graph solves graphs, not boards, and --census runs the census's own
    // command line, the same as quorvel_census: each with options of its own.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--graph") {
            std::vector<char*> graph_args(argv, argv + argc);
            graph_args.erase(graph_args.begin() + i);
            return companion::graph_command(static_cast<int>(graph_args.size()), graph_args.data());
        }
        if (std::string_view(argv[i]) == "--census") {
#if defined(QUORVEL_HAVE_CENSUS)
            std::vector<char*> census_args(argv, argv + argc);
            census_args.erase(census_args.begin() + i);
            return companion::census_command(static_cast<int>(census_args.size()),
                                             census_args.data(), "quorvel --census");
#else
            companion::complain("--census is not built into this quorvel (it needs nlohmann_json)");
            return Status::BAD_USAGE;
#endif
        }
    }
    static_cast<void>(std::setvbuf(stdout, nullptr, _IONBF, 0));
    platform::keep_freed_blocks();
    try {
        Output out;
        Status status = run(argc, argv, &out);
        return out.finish(status);
    } catch (const std::bad_alloc&) {
        companion::complain("out of memory");
    } catch (const Refused&) {
        companion::complain("internal error");
    } catch (...) {
        companion::complain("internal error");
    }
    return Status::INTERNAL_ERROR;
}
