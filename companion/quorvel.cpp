// quorvel, the command-line companion on the Quorvel library: reads a board
// file of any size the library solves and prints its fewest presses, every
// answer, the console program's quick answer, or why it has none, as text
// that reads back as a board file or as JSON for scripts. Its exit status
// says how the run ended (doc/quorvel.1).
#include <quorvel/answers.h>
#include <quorvel/any_size.h>
#include <quorvel/quick_solve.h>
#include <quorvel/repair.h>
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/version.h"
#include "companion/board_file.h"

namespace {

enum Status : int {
    SOLVED = 0,           // an answer was printed
    NO_ANSWER = 1,        // the board has none (or the quick solver finds none)
    BAD_USAGE = 64,       // an option or argument that quorvel does not take
    BAD_BOARD = 65,       // the input is not a board file quorvel reads
    NO_INPUT = 66,        // the file could not be opened or read
    INTERNAL_ERROR = 70,  // out of memory: nothing a user can put right
    OUTPUT_FAILED = 74,   // standard output did not take every byte
};

struct Options {
    std::string file = "-";
    bool all = false;
    bool quick = false;
    bool explain = false;
    bool json = false;
};

// The largest board, 4096 x 4096 with a separator between cells, takes
// about 32 MiB; past this an input that never ends (a device, an endless
// pipe) is refused instead of read for ever.
constexpr std::size_t INPUT_LIMIT = std::size_t{64} << 20;

// A failure to write to standard error has nowhere left to be reported.
void complain(const std::string& message) {
    static_cast<void>(std::fprintf(stderr, "quorvel: %s\n", message.c_str()));
}

std::string input_name(const Options& options) {
    return options.file == "-" ? std::string("standard input") : options.file;
}

// Reads the whole input into bytes, or says why not and returns the status.
Status read_input(const Options& options, std::string* bytes) {
    std::FILE* file = options.file == "-" ? stdin : std::fopen(options.file.c_str(), "rb");
    if (file == nullptr) {
        complain("cannot open " + options.file + ": " + std::strerror(errno));
        return NO_INPUT;
    }
    char buffer[4096];
    std::size_t count = 0;
    bool too_long = false;
    while (!too_long && (count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes->append(buffer, count);
        too_long = bytes->size() > INPUT_LIMIT;
    }
    bool failed = std::ferror(file) != 0;
    int error = errno;
    if (file != stdin) {
        static_cast<void>(std::fclose(file));  // read only: everything is in already
    }
    if (failed) {
        complain("cannot read " + input_name(options) + ": " + std::strerror(error));
        return NO_INPUT;
    }
    if (too_long) {
        complain(input_name(options) + ": longer than 64 MiB, which no board file is");
        return BAD_BOARD;
    }
    return SOLVED;
}

std::string board_error(const companion::BoardRead& read) {
    std::string at = read.line > 0 ? "line " + std::to_string(read.line) + ": " : "";
    switch (read.error) {
    case companion::BoardError::other_digit:
        return at + "the digit " + read.digit + " is neither 0 (dark) nor 1 (lit)";
    case companion::BoardError::row_too_long:
        return at + "more than " + std::to_string(solver::MAX_SIDE) + " cells in a row";
    case companion::BoardError::ragged:
        return at + std::to_string(read.cells) + (read.cells == 1 ? " cell" : " cells") +
               ", but the first row has " + std::to_string(read.first);
    case companion::BoardError::too_many_rows:
        return at + "more than " + std::to_string(solver::MAX_SIDE) + " rows";
    case companion::BoardError::no_rows:
        return "no row of 0 and 1: the board is empty";
    case companion::BoardError::none:
        break;
    }
    return "";
}

// The rows of a pattern, each as a string of 0 and 1, top row first.
std::string row_of(const solver::Pattern* pattern, int row) {
    std::string text;
    for (int column = 0; column < pattern->columns; ++column) {
        text += solver::pattern_cell(pattern, column, row) ? '1' : '0';
    }
    return text;
}

// As text, one row a line: a board file itself.
std::string grid(const solver::Pattern* pattern) {
    std::string text;
    for (int row = 0; row < pattern->rows; ++row) {
        text += row_of(pattern, row) + "\n";
    }
    return text;
}

// As JSON, an array of the rows' strings.
std::string json_grid(const solver::Pattern* pattern) {
    std::string text = "[";
    for (int row = 0; row < pattern->rows; ++row) {
        text += std::string(row > 0 ? "," : "") + '"' + row_of(pattern, row) + '"';
    }
    return text + "]";
}

std::string json_bool(bool value) { return value ? "true" : "false"; }

struct Outcome {
    Status status = SOLVED;
    std::string text;  // for standard output
};

// A pattern of a board's size and its storage, from the heap: the library
// takes none of its own.
struct Owned {
    std::vector<std::uint64_t> words;
    solver::Pattern pattern{};
};

void make_owned(int columns, int rows, Owned* owned) {
    owned->words.assign(solver::pattern_bytes(columns, rows) / 8, 0);
    solver::make_pattern(columns, rows, owned->words.data(), &owned->pattern);
}

// Why a board has no answer: the first quiet set of the basis that it meets
// in an odd number of cells (every press meets a quiet set in an even
// number, so no presses can put that right), and, on the sizes the library
// repairs, the fewest lights to change so that it has one.
struct Explanation {
    Owned quiet;
    int overlap = 0;
    bool repaired = false;
    Owned changes;
};

bool explain(const solver::PressSystem* system, const solver::Pattern* lights,
             Explanation* explanation) {
    make_owned(lights->columns, lights->rows, &explanation->quiet);
    bool odd = false;
    for (int i = 0; i < system->nullity && !odd; ++i) {
        solver::quiet_set(system, i, &explanation->quiet.pattern);
        explanation->overlap = solver::count_common(lights, &explanation->quiet.pattern);
        odd = explanation->overlap % 2 != 0;
    }
    if (!odd) {
        return false;
    }
    make_owned(lights->columns, lights->rows, &explanation->changes);
    auto work = std::make_unique<solver::RepairWork>();  // about 260 KB
    explanation->repaired =
        solver::fewest_changes(system, lights, work.get(), &explanation->changes.pattern) > 0;
    return true;
}

Outcome solve(const Options& options, const solver::Pattern* lights) {
    std::vector<std::uint64_t> tables(solver::press_system_bytes(lights->columns, lights->rows) /
                                      8);
    solver::PressSystem system{};
    solver::build_press_system(lights->columns, lights->rows, tables.data(), &system);
    std::vector<std::uint64_t> work(solver::fewest_work_bytes(&system) / 8);
    Owned fewest;
    make_owned(lights->columns, lights->rows, &fewest);
    solver::Fewest found =
        solver::solve_fewest(&system, lights, work.data(), work.size() * 8, &fewest.pattern);
    int presses = found.presses;
    const solver::Pattern* answer = &fewest.pattern;
    bool proven = found.proven;

    solver::SmallPattern quick_storage;
    solver::Pattern quick{};
    if (options.quick) {
        solver::make_small_pattern(solver::GRID_SIZE, solver::GRID_SIZE, &quick_storage, &quick);
        solver::Board board{};
        solver::Solution solution{};
        solver::board_from_pattern(lights, &board);
        solver::quick_solve(&board, &solution);
        solver::play_solution(&board, &solution);
        solver::pattern_from_solution(&solution, &quick);
        if (solver::is_dark(&board)) {
            proven = solver::count_cells(&quick) == presses;
            presses = solver::count_cells(&quick);
            answer = &quick;
        } else {
            presses = -1;  // on a board of 0 and 1, exactly when there is no answer at all
        }
    }

    Outcome outcome;
    outcome.status = presses >= 0 ? SOLVED : NO_ANSWER;
    Explanation explanation;
    bool explained = options.explain && presses < 0 && explain(&system, lights, &explanation);
    Owned walked;
    make_owned(lights->columns, lights->rows, &walked);
    if (options.json) {
        std::string& json = outcome.text;
        json = R"({"columns":)" + std::to_string(lights->columns) + R"(,"rows":)" +
               std::to_string(lights->rows) + R"(,"solvable":)" + json_bool(presses >= 0) +
               R"(,"presses":)" + (presses >= 0 ? std::to_string(presses) : "null") +
               R"(,"proven":)" + json_bool(proven && presses >= 0) + R"(,"answer":)" +
               (presses >= 0 ? json_grid(answer) : "null");
        if (options.all) {
            json += R"(,"answers":[)";
            solver::AnswerWalk walk;
            if (solver::first_answer(&system, lights, &walked.pattern, &walk)) {
                do {
                    json += (walk.number > 0 ? "," : "") + json_grid(&walk.answer);
                } while (solver::next_answer(&walk));
            }
            json += "]";
        }
        if (explained) {
            const solver::Pattern* changes = &explanation.changes.pattern;
            json += R"(,"explanation":{"quiet":)" + json_grid(&explanation.quiet.pattern) +
                    R"(,"overlap":)" + std::to_string(explanation.overlap) +
                    R"(,"fewest_changes":)" +
                    (explanation.repaired ? std::to_string(solver::count_cells(changes)) : "null") +
                    R"(,"changes":)" + (explanation.repaired ? json_grid(changes) : "null") + "}";
        }
        json += "}\n";
        return outcome;
    }
    if (presses < 0 && !explained) {
        complain(input_name(options) + ": " +
                 (options.quick ? "the quick solver finds no answer to this board"
                                : "this board has no answer (--explain says why)"));
        return outcome;
    }
    if (explained) {
        const solver::Pattern* changes = &explanation.changes.pattern;
        outcome.text =
            "This board has no answer. Pressing all the buttons marked 1 below changes no\n"
            "light, so any one press flips an even number of the cells marked 1. The board\n"
            "lights " +
            std::to_string(explanation.overlap) +
            " of them, an odd number, so no presses can turn them all off:\n" +
            grid(&explanation.quiet.pattern) +
            (explanation.repaired
                 ? "The fewest lights to change to give the board an answer: " +
                       std::to_string(solver::count_cells(changes)) + ", marked 1:\n" +
                       grid(changes)
                 : std::string("The fewest lights to change are found on boards up to 20 x 20.\n"));
        return outcome;
    }
    if (!options.quick && !found.proven) {
        // Standard output stays a board file; the caveat goes beside it.
        complain(input_name(options) + ": " + std::to_string(presses) +
                 " presses, not proven the fewest (this board has " +
                 std::to_string(system.nullity) + " quiet sets)");
    }
    if (!options.all) {
        outcome.text = grid(answer);
        return outcome;
    }
    solver::AnswerWalk walk;
    solver::first_answer(&system, lights, &walked.pattern, &walk);
    do {
        outcome.text += (walk.number > 0 ? "\n" : "") + grid(&walk.answer);
    } while (solver::next_answer(&walk));
    return outcome;
}

// Writes text and flushes; OUTPUT_FAILED when not every byte was taken.
Status put(const std::string& text, Status status) {
    bool taken = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    if (!taken || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        return OUTPUT_FAILED;
    }
    return status;
}

int run(int argc, char** argv) {
    Options options;
    CLI::App cli{
        "Solves the toggle puzzle on a board of 1 x 1 to 4096 x 4096 lights: prints the\n"
        "fewest presses that turn every light off, as rows of 0 and 1 (1: press).",
        "quorvel"};
    cli.add_option("FILE", options.file, "The board file; - or none: standard input");
    auto* all = cli.add_flag("--all", options.all, "Every answer, not only the fewest presses");
    cli.add_flag("--quick", options.quick, "The answer quorvex prints (5 x 5 boards)")
        ->excludes(all);
    cli.add_flag("--explain", options.explain,
                 "For a board with no answer: why, and the fewest lights to change");
    cli.add_flag("--json", options.json, "One JSON object, for scripts");
    cli.set_version_flag("--version", std::string("quorvel ") + app::VERSION);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0) {  // --help or --version
            return put(error.get_name() == "CallForVersion" ? std::string(error.what()) + "\n"
                                                            : cli.help(),
                       SOLVED);
        }
        complain(std::string(error.what()) + " (quorvel --help lists the options)");
        return BAD_USAGE;
    }

    std::string bytes;
    if (Status status = read_input(options, &bytes); status != SOLVED) {
        return status;
    }
    std::vector<std::uint64_t> storage;
    solver::Pattern lights{};
    companion::BoardRead read =
        companion::read_board(bytes.data(), bytes.size(), &storage, &lights);
    if (read.error != companion::BoardError::none) {
        complain(input_name(options) + ": " + board_error(read));
        return BAD_BOARD;
    }
    if (options.quick &&
        (lights.columns != solver::GRID_SIZE || lights.rows != solver::GRID_SIZE)) {
        complain(input_name(options) + ": --quick solves 5 x 5 boards only, and this one is " +
                 std::to_string(lights.columns) + " x " + std::to_string(lights.rows));
        return BAD_BOARD;
    }
    Outcome outcome = solve(options, &lights);
    return put(outcome.text, outcome.status);
}

}  // namespace

// What the C++ library may still throw (out of memory) ends the run with
// EX_SOFTWARE's status and a line, never a crash.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (...) {
        static_cast<void>(std::fputs("quorvel: internal error\n", stderr));
        return INTERNAL_ERROR;
    }
}
