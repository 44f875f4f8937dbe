// quorvel, the command-line companion on the Quorvel library: reads a board
// file and prints its fewest presses, every answer, the console program's
// quick answer, or why it has none, as text that reads back as a board file
// or as JSON for scripts. The plain rule (the cross, no wrap, two colours),
// with either goal, is the any-size solver's at any size the library takes;
// every other rule of the family (--wrap, --shape, --colours, --goal) is the
// family's solver's, on boards up to SMALL_SIDE a side. Its exit status says
// how the run ended (doc/quorvel.1).
#include <quorvel/answers.h>
#include <quorvel/any_size.h>
#include <quorvel/family.h>
#include <quorvel/quick_solve.h>
#include <quorvel/repair.h>
#include <quorvel/rule.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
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
    // The rule, as given: read_rule checks it.
    bool wrap = false;
    std::string shape = "cross";
    std::string colours = "2";
    std::string goal = "0";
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

// A colour or a count of them as the options give it: one digit, or -1.
int digit_of(const std::string& text) {
    return text.size() == 1 && text[0] >= '0' && text[0] <= '9' ? text[0] - '0' : -1;
}

// Reads the rule from the options; false, having said which option is
// wrong and what it takes, for a value it does not take.
bool read_rule(const Options& options, quorvel::Rule* rule) {
    *rule = quorvel::PLAIN_RULE;
    rule->wrap = options.wrap;
    if (!quorvel::shape_from_text(options.shape.c_str(), &rule->shape)) {
        complain("--shape " + options.shape +
                 ": a shape is cross, x, block, sigma, or the 25 cells of the 5 x 5 window round "
                 "the button as 0 and 1, row by row (rows may be joined by -), one 1 at least");
        return false;
    }
    rule->colours = digit_of(options.colours);
    if (rule->colours < quorvel::MIN_COLOURS || rule->colours > quorvel::MAX_COLOURS) {
        complain("--colours " + options.colours + ": the number of colours is 2 to 9");
        return false;
    }
    rule->goal = digit_of(options.goal);
    if (rule->goal < 0 || rule->goal >= rule->colours) {
        complain("--goal " + options.goal + ": the goal is a colour, 0 to " +
                 std::to_string(rule->colours - 1));
        return false;
    }
    return true;
}

// The rules the any-size solver takes: the plain rule, and it with every
// light to be lit, which is the plain rule on the board with every light
// flipped.
bool any_size_rule(const quorvel::Rule& rule) {
    return rule.shape == quorvel::SHAPE_CROSS && !rule.wrap && rule.colours == 2;
}

bool plain_rule(const quorvel::Rule& rule) {
    return any_size_rule(rule) && rule.goal == quorvel::PLAIN_RULE.goal;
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

std::string board_error(const companion::BoardRead& read, int colours) {
    std::string at = read.line > 0 ? "line " + std::to_string(read.line) + ": " : "";
    switch (read.error) {
    case companion::BoardError::other_digit:
        return at + "the digit " + read.digit +
               (colours == 2 ? std::string(" is neither 0 (dark) nor 1 (lit)")
                             : " is not a colour: with " + std::to_string(colours) +
                                   " colours they are 0 to " + std::to_string(colours - 1));
    case companion::BoardError::row_too_long:
        return at + "more than " + std::to_string(quorvel::MAX_SIDE) + " cells in a row";
    case companion::BoardError::ragged:
        return at + std::to_string(read.cells) + (read.cells == 1 ? " cell" : " cells") +
               ", but the first row has " + std::to_string(read.first);
    case companion::BoardError::too_many_rows:
        return at + "more than " + std::to_string(quorvel::MAX_SIDE) + " rows";
    case companion::BoardError::no_rows:
        return colours == 2 ? "no row of 0 and 1: the board is empty"
                            : "no row of digits: the board is empty";
    case companion::BoardError::none:
        break;
    }
    return "";
}

// A grid of digits, one string a row, top row first: a board, a press
// count per button, or weights.
using Rows = std::vector<std::string>;

Rows rows_of(const quorvel::Pattern* pattern) {
    Rows rows(static_cast<std::size_t>(pattern->rows));
    for (int row = 0; row < pattern->rows; ++row) {
        std::string& text = rows[static_cast<std::size_t>(row)];
        for (int column = 0; column < pattern->columns; ++column) {
            text += quorvel::pattern_cell(pattern, column, row) ? '1' : '0';
        }
    }
    return rows;
}

Rows rows_of(const quorvel::ColourBoard* board) {
    Rows rows(static_cast<std::size_t>(board->rows));
    for (int cell = 0; cell < board->columns * board->rows; ++cell) {
        rows[static_cast<std::size_t>(cell / board->columns)] +=
            static_cast<char>('0' + board->colour[cell]);
    }
    return rows;
}

// As text, one row a line: a board file itself.
std::string grid(const Rows& rows) {
    std::string text;
    for (const std::string& row : rows) {
        text += row + "\n";
    }
    return text;
}

// As JSON, an array of the rows' strings.
std::string json_grid(const Rows& rows) {
    std::string text = "[";
    for (const std::string& row : rows) {
        text += std::string(text.size() > 1 ? "," : "") + '"' + row + '"';
    }
    return text + "]";
}

std::string json_bool(bool value) { return value ? "true" : "false"; }

// The rule in JSON, for every rule but the plain one, whose output stays
// as it was before there were others.
std::string json_rule(const quorvel::Rule& rule) {
    if (plain_rule(rule)) {
        return "";
    }
    char shape[quorvel::SHAPE_TEXT];
    quorvel::shape_text(rule.shape, shape);
    return R"(,"rule":{"shape":")" + std::string(shape) + R"(","wrap":)" + json_bool(rule.wrap) +
           R"(,"colours":)" + std::to_string(rule.colours) + R"(,"goal":)" +
           std::to_string(rule.goal) + "}";
}

// What a solver found, told the same way for every rule.
struct Found {
    int columns = 0;
    int rows = 0;
    int presses = -1;  // the answer's, a button pressed j times counting j; -1: no answer
    bool proven = false;
    Rows answer;
    std::string caveat;  // the line beside an answer not proven the fewest, or empty
};

// Why a board has no answer. For the plain rule: the first quiet set of the
// basis that the board meets in an odd number of cells (every press meets a
// quiet set in an even number). For every other rule: weights under which no
// press changes the weighted sum of the colours mod k, and the board's and
// the goal's sums differ. Then, where the library finds them, the fewest
// lights to change so that it has an answer.
struct Explanation {
    bool weighed = false;
    Rows why;  // the quiet set, or the weights
    int overlap = 0;
    int colours = 2;
    int board_sum = 0;
    int goal_sum = 0;
    int changes = -1;       // the fewest lights to change, or -1 where not found
    Rows changed;           // the plain rule: those lights marked 1; the others: the board changed
    std::string not_found;  // the line said where they are not found
};

// Calls each of a board's answers in the walk's order, while the visit
// returns true.
using EachAnswer = std::function<void(const std::function<bool(const Rows&)>&)>;

// Standard output, written as it is made: --all on a board of billions of
// answers starts printing at once and holds one answer at a time, and the
// first write that fails ends the walk.
class Output {
public:
    bool add(const std::string& text) {
        pending_ += text;
        if (pending_.size() >= PIECE) {
            write_pending();
        }
        return !failed_;
    }
    // Writes what is left and flushes; OUTPUT_FAILED when not every byte
    // was taken.
    Status finish(Status status) {
        write_pending();
        if (failed_ || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
            return OUTPUT_FAILED;
        }
        return status;
    }

private:
    static constexpr std::size_t PIECE = std::size_t{1} << 16;
    void write_pending() {
        if (!failed_ && !pending_.empty()) {
            failed_ = std::fwrite(pending_.data(), 1, pending_.size(), stdout) != pending_.size();
        }
        pending_.clear();
    }
    std::string pending_;
    bool failed_ = false;
};

std::string json_explanation(const Explanation& why) {
    std::string changes = why.changes >= 0 ? std::to_string(why.changes) : "null";
    std::string changed = why.changes >= 0 ? json_grid(why.changed) : "null";
    if (!why.weighed) {
        return R"(,"explanation":{"quiet":)" + json_grid(why.why) + R"(,"overlap":)" +
               std::to_string(why.overlap) + R"(,"fewest_changes":)" + changes + R"(,"changes":)" +
               changed + "}";
    }
    return R"(,"explanation":{"weights":)" + json_grid(why.why) + R"(,"board_sum":)" +
           std::to_string(why.board_sum) + R"(,"goal_sum":)" + std::to_string(why.goal_sum) +
           R"(,"fewest_changes":)" + changes + R"(,"changed":)" + changed + "}";
}

std::string text_explanation(const Explanation& why) {
    if (!why.weighed) {
        return "This board has no answer. Pressing all the buttons marked 1 below changes no\n"
               "light, so any one press flips an even number of the cells marked 1. The board\n"
               "lights " +
               std::to_string(why.overlap) +
               " of them, an odd number, so no presses can turn them all off:\n" + grid(why.why) +
               (why.changes >= 0
                    ? "The fewest lights to change to give the board an answer: " +
                          std::to_string(why.changes) + ", marked 1:\n" + grid(why.changed)
                    : why.not_found);
    }
    return "This board has no answer. Weigh each light's colour by its digit below and\n"
           "add them up mod " +
           std::to_string(why.colours) + ": no press changes that sum. The board's sum is " +
           std::to_string(why.board_sum) + " and the\ngoal's is " + std::to_string(why.goal_sum) +
           ", so no presses can bring the board to the goal:\n" + grid(why.why) +
           (why.changes >= 0
                ? "The fewest lights to change to give the board an answer: " +
                      std::to_string(why.changes) + "; changed, it reads:\n" + grid(why.changed)
                : why.not_found);
}

// The report of a solve, in JSON or as text, for every rule alike, into out;
// returns the status the run ends with.
Status report(const Options& options, const quorvel::Rule& rule, const Found& found,
              const Explanation* explained, const EachAnswer& each_answer, Output* out) {
    bool solved = found.presses >= 0;
    Status status = solved ? SOLVED : NO_ANSWER;
    if (options.json) {
        std::string json = R"({"columns":)" + std::to_string(found.columns) + R"(,"rows":)" +
                           std::to_string(found.rows) + json_rule(rule) + R"(,"solvable":)" +
                           json_bool(solved) + R"(,"presses":)" +
                           (solved ? std::to_string(found.presses) : "null") + R"(,"proven":)" +
                           json_bool(found.proven && solved) + R"(,"answer":)" +
                           (solved ? json_grid(found.answer) : "null");
        if (options.all) {
            out->add(json + R"(,"answers":[)");
            json.clear();
            bool first = true;
            each_answer([&](const Rows& answer) {
                bool taken = out->add((first ? "" : ",") + json_grid(answer));
                first = false;
                return taken;
            });
            json += "]";
        }
        if (explained != nullptr) {
            json += json_explanation(*explained);
        }
        out->add(json + "}\n");
        return status;
    }
    if (!solved && explained == nullptr) {
        complain(input_name(options) + ": " +
                 (options.quick ? "the quick solver finds no answer to this board"
                                : "this board has no answer (--explain says why)"));
        return status;
    }
    if (explained != nullptr) {
        out->add(text_explanation(*explained));
        return status;
    }
    if (!found.caveat.empty()) {
        // Standard output stays a board file; the caveat goes beside it.
        complain(input_name(options) + ": " + found.caveat);
    }
    if (!options.all) {
        out->add(grid(found.answer));
        return status;
    }
    bool first = true;
    each_answer([&](const Rows& answer) {
        bool taken = out->add((first ? "" : "\n") + grid(answer));
        first = false;
        return taken;
    });
    return status;
}

// A pattern of a board's size and its storage, from the heap: the library
// takes none of its own.
struct Owned {
    std::vector<std::uint64_t> words;
    quorvel::Pattern pattern{};
};

void make_owned(int columns, int rows, Owned* owned) {
    owned->words.assign(quorvel::pattern_bytes(columns, rows) / 8, 0);
    quorvel::make_pattern(columns, rows, owned->words.data(), &owned->pattern);
}

// The first quiet set of the basis that lights meets in an odd number of
// cells, and, on the sizes the library repairs, the fewest lights to change
// so that it has an answer; false when it meets none so (it has an answer).
bool explain_quiet(const quorvel::PressSystem* system, const quorvel::Pattern* lights,
                   Explanation* explanation) {
    Owned quiet;
    make_owned(lights->columns, lights->rows, &quiet);
    bool odd = false;
    for (int i = 0; i < system->nullity && !odd; ++i) {
        quorvel::quiet_set(system, i, &quiet.pattern);
        explanation->overlap = quorvel::count_common(lights, &quiet.pattern);
        odd = explanation->overlap % 2 != 0;
    }
    if (!odd) {
        return false;
    }
    explanation->why = rows_of(&quiet.pattern);
    Owned changes;
    make_owned(lights->columns, lights->rows, &changes);
    auto work = std::make_unique<quorvel::RepairWork>();  // about 260 KB
    int count = quorvel::fewest_changes(system, lights, work.get(), &changes.pattern);
    explanation->changes = count > 0 ? count : -1;
    explanation->changed = rows_of(&changes.pattern);
    explanation->not_found = "The fewest lights to change are found on boards up to 20 x 20.\n";
    return true;
}

// The plain rule's explanation said as weights mod 2, of the board as it
// is, for the goal of every light lit: the quiet set weighs the board's lit
// cells and the goal's, and the changes are made on the board.
void weigh_quiet_set(const companion::BoardCells& board, Explanation* explanation) {
    explanation->weighed = true;
    explanation->board_sum = 0;
    explanation->goal_sum = 0;
    for (int cell = 0; cell < board.columns * board.rows; ++cell) {
        auto row = static_cast<std::size_t>(cell / board.columns);
        auto column = static_cast<std::size_t>(cell % board.columns);
        int weight = explanation->why[row][column] - '0';
        explanation->board_sum ^= weight & board.colour[static_cast<std::size_t>(cell)];
        explanation->goal_sum ^= weight;
        if (explanation->changes >= 0) {
            char& changed = explanation->changed[row][column];
            changed = static_cast<char>(
                '0' + ((changed - '0') ^ board.colour[static_cast<std::size_t>(cell)]));
        }
    }
}

// The plain rule on the any-size solver. With goal 1 the solver is given
// the board with every light flipped: the presses that turn that one off
// turn every light of the board on.
Status solve_any_size(const Options& options, const quorvel::Rule& rule,
                      const companion::BoardCells& board, Output* out) {
    std::vector<std::uint8_t> off(board.colour);
    for (std::uint8_t& cell : off) {
        cell = static_cast<std::uint8_t>(cell ^ rule.goal);
    }
    Owned owned_lights;
    make_owned(board.columns, board.rows, &owned_lights);
    const quorvel::Pattern* lights = &owned_lights.pattern;
    quorvel::pattern_from_cells(off.data(), &owned_lights.pattern);

    std::vector<std::uint64_t> tables(quorvel::press_system_bytes(lights->columns, lights->rows) /
                                      8);
    quorvel::PressSystem system{};
    quorvel::build_press_system(lights->columns, lights->rows, tables.data(), &system);
    // Kept quiet sets make the walk through every answer add them instead
    // of chasing each one it steps; up to 16 MiB of them (991 x 991 keeps
    // 8 MB), past which --all chases them.
    // cppcheck-suppress variableScope ; the system points into it until the end
    std::vector<std::uint64_t> kept;
    if (options.all && quorvel::quiet_sets_bytes(&system) <= std::size_t{16} << 20) {
        kept.resize(quorvel::quiet_sets_bytes(&system) / 8);
        quorvel::keep_quiet_sets(&system, kept.data(), kept.size() * 8);
    }
    std::vector<std::uint64_t> work(quorvel::fewest_work_bytes(&system) / 8);
    Owned fewest;
    make_owned(lights->columns, lights->rows, &fewest);
    quorvel::Fewest solved =
        quorvel::solve_fewest(&system, lights, work.data(), work.size() * 8, &fewest.pattern);
    Found found;
    found.columns = lights->columns;
    found.rows = lights->rows;
    found.presses = solved.presses;
    found.proven = solved.proven;
    found.answer = rows_of(&fewest.pattern);
    if (!options.quick && !solved.proven) {
        found.caveat = std::to_string(solved.presses) +
                       " presses, not proven the fewest (this board has " +
                       std::to_string(system.nullity) + " quiet sets)";
    }

    if (options.quick) {
        quorvel::SmallPattern quick_storage;
        quorvel::Pattern quick{};
        quorvel::make_small_pattern(quorvel::GRID_SIZE, quorvel::GRID_SIZE, &quick_storage, &quick);
        quorvel::Board quick_board{};
        quorvel::Solution solution{};
        quorvel::board_from_pattern(lights, &quick_board);
        quorvel::quick_solve(&quick_board, &solution);
        quorvel::play_solution(&quick_board, &solution);
        quorvel::pattern_from_solution(&solution, &quick);
        if (quorvel::is_dark(&quick_board)) {
            found.proven = quorvel::count_cells(&quick) == found.presses;
            found.presses = quorvel::count_cells(&quick);
            found.answer = rows_of(&quick);
        } else {
            found.presses = -1;  // on a board of 0 and 1, exactly when there is no answer at all
        }
    }

    Explanation explanation;
    bool explained =
        options.explain && found.presses < 0 && explain_quiet(&system, lights, &explanation);
    if (explained && rule.goal != 0) {
        weigh_quiet_set(board, &explanation);
    }
    Owned walked;
    make_owned(lights->columns, lights->rows, &walked);
    EachAnswer each_answer = [&](const std::function<bool(const Rows&)>& visit) {
        quorvel::AnswerWalk walk;
        if (quorvel::first_answer(&system, lights, &walked.pattern, &walk)) {
            while (visit(rows_of(&walk.answer)) && quorvel::next_answer(&walk)) {
            }
        }
    };
    return report(options, rule, found, explained ? &explanation : nullptr, each_answer, out);
}

// The family's solver's storage for one board: about 1.2 MB, from the heap.
struct FamilyRun {
    quorvel::FamilySystem system;
    quorvel::ColourBoard lights;
    quorvel::ColourBoard fewest;
    quorvel::FamilyWalk walk;
    quorvel::Unsolvable reason;
    quorvel::ChangeWork changes;
    quorvel::ColourBoard changed;
};

// The number of answers a solvable board has, as the caveat says it.
std::string answers_said(std::uint64_t count) {
    return count == UINT64_MAX ? "more than 10^19 answers" : std::to_string(count) + " answers";
}

// Every rule but the plain one, on the family's solver: board is at most
// SMALL_SIDE a side.
Status solve_family(const Options& options, const quorvel::Rule& rule,
                    const companion::BoardCells& board, Output* out) {
    auto family = std::make_unique<FamilyRun>();
    quorvel::FamilySystem* system = &family->system;
    quorvel::build_family_system(&rule, board.columns, board.rows, system);
    quorvel::clear_colour_board(&family->lights, board.columns, board.rows);
    std::copy(board.colour.begin(), board.colour.end(), family->lights.colour);
    quorvel::FewestPresses solved =
        quorvel::fewest_family_presses(system, &family->lights, quorvel::family_proof_answers(system),
                                      &family->walk, &family->fewest);
    Found found;
    found.columns = board.columns;
    found.rows = board.rows;
    found.presses = solved.presses;
    found.proven = solved.proven;
    found.answer = rows_of(&family->fewest);
    if (!solved.proven) {
        found.caveat = std::to_string(solved.presses) +
                       " presses, not proven the fewest (this board has " +
                       answers_said(system->answer_count) + ")";
    }

    Explanation explanation;
    bool explained =
        options.explain && quorvel::explain_unsolvable(system, &family->lights, &family->reason);
    if (explained) {
        explanation.weighed = true;
        explanation.why = rows_of(&family->reason.weight);
        explanation.colours = rule.colours;
        explanation.board_sum = family->reason.board_sum;
        explanation.goal_sum = family->reason.goal_sum;
        if (quorvel::search_family_changes(system, &family->changes)) {
            explanation.changes = quorvel::fewest_family_changes(system, &family->lights,
                                                                &family->changes, &family->changed);
            explanation.changed = rows_of(&family->changed);
        } else {
            explanation.not_found =
                "The fewest lights to change are not searched for: boards of this rule and size\n"
                "fall into more than " +
                std::to_string(quorvel::MOST_SYNDROMES) + " classes that no presses join.\n";
        }
    }
    EachAnswer each_answer = [&](const std::function<bool(const Rows&)>& visit) {
        if (quorvel::first_family_answer(system, &family->lights, &family->walk)) {
            while (visit(rows_of(&family->walk.answer)) &&
                   quorvel::next_family_answer(&family->walk)) {
            }
        }
    };
    return report(options, rule, found, explained ? &explanation : nullptr, each_answer, out);
}

int run(int argc, char** argv) {
    Options options;
    CLI::App cli{
        "Solves the toggle puzzle on a board of 1 x 1 to 4096 x 4096 lights: prints the\n"
        "fewest presses that turn every light off, as rows of 0 and 1 (1: press). Other\n"
        "rules (--wrap, --shape, --colours: boards up to 20 x 20) and goals (--goal): a\n"
        "digit a button, the times to press it.",
        "quorvel"};
    cli.add_option("FILE", options.file, "The board file; - or none: standard input");
    auto* all = cli.add_flag("--all", options.all, "Every answer, not only the fewest presses");
    cli.add_flag("--quick", options.quick, "The answer quorvex prints (5 x 5 boards)")
        ->excludes(all);
    cli.add_flag("--explain", options.explain,
                 "For a board with no answer: why, and the fewest lights to change");
    cli.add_flag("--json", options.json, "One JSON object, for scripts");
    cli.add_flag("--wrap", options.wrap, "The edges wrap round: the board is a torus");
    cli.add_option("--shape", options.shape,
                   "What a press steps: cross (the default), x, block, sigma, or 25 cells of 0 "
                   "and 1, the 5 x 5 window round the button row by row")
        ->type_name("SHAPE");
    cli.add_option("--colours,--colors", options.colours,
                   "The colours of a light, 2 (the default) to 9; a press steps a light to the "
                   "next")
        ->type_name("K");
    cli.add_option("--goal", options.goal,
                   "The colour every light must reach, 0 (the default) to K - 1")
        ->type_name("C");
    cli.set_version_flag("--version", std::string("quorvel ") + app::VERSION);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0) {  // --help or --version
            Output out;
            out.add(error.get_name() == "CallForVersion" ? std::string(error.what()) + "\n"
                                                         : cli.help());
            return out.finish(SOLVED);
        }
        complain(std::string(error.what()) + " (quorvel --help lists the options)");
        return BAD_USAGE;
    }
    quorvel::Rule rule{};
    if (!read_rule(options, &rule)) {
        return BAD_USAGE;
    }
    if (options.quick && !plain_rule(rule)) {
        complain(
            "--quick: the console's quick solver plays the plain rule only (the cross, no "
            "wrap, 2 colours, goal 0)");
        return BAD_USAGE;
    }

    std::string bytes;
    if (Status status = read_input(options, &bytes); status != SOLVED) {
        return status;
    }
    companion::BoardCells board;
    companion::BoardRead read =
        companion::read_board(bytes.data(), bytes.size(), rule.colours, &board);
    if (read.error != companion::BoardError::none) {
        complain(input_name(options) + ": " + board_error(read, rule.colours));
        return BAD_BOARD;
    }
    std::string size = std::to_string(board.columns) + " x " + std::to_string(board.rows);
    if (options.quick && (board.columns != quorvel::GRID_SIZE || board.rows != quorvel::GRID_SIZE)) {
        complain(input_name(options) + ": --quick solves 5 x 5 boards only, and this one is " +
                 size);
        return BAD_BOARD;
    }
    Output out;
    if (any_size_rule(rule)) {
        return out.finish(solve_any_size(options, rule, board, &out));
    }
    if (board.columns > quorvel::SMALL_SIDE || board.rows > quorvel::SMALL_SIDE) {
        complain(input_name(options) + ": this board is " + size +
                 ", too big for this rule, which takes boards up to 20 x 20");
        return BAD_BOARD;
    }
    return out.finish(solve_family(options, rule, board, &out));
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
