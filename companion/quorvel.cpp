// quorvel, the command-line companion on the Quorvel library: reads a board
// file and prints its fewest presses, every answer, their number, the
// console program's quick answer, or why it has none, as text that reads
// back as a board file or as JSON for scripts. The plain rule (the cross,
// no wrap, two colours), with either goal, is the any-size solver's at any
// size the library takes; every other rule of the family (--wrap, --shape,
// --colours, --goal) is the family's solver's, on boards up to SMALL_SIDE a
// side. This file holds the calls into the solvers; the command line, the
// reading and the report are in the files beside it. Its exit status says
// how the run ended (doc/quorvel.1).
#include <quorvel/answers.h>
#include <quorvel/any_size.h>
#include <quorvel/family.h>
#include <quorvel/quick_solve.h>
#include <quorvel/repair.h>
#include <quorvel/rule.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#endif

#include "app/version.h"
#include "companion/board_file.h"
#include "companion/input.h"
#include "companion/options.h"
#include "companion/output.h"
#include "companion/report.h"

namespace {

using companion::AnswerView;
using companion::BoardCells;
using companion::EachAnswer;
using companion::Explanation;
using companion::Found;
using companion::Options;
using companion::Output;
using companion::Status;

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
    explanation->why = companion::rows_of(&quiet.pattern);
    Owned changes;
    make_owned(lights->columns, lights->rows, &changes);
    auto work = std::make_unique<quorvel::RepairWork>();  // about 260 KB
    int count = quorvel::fewest_changes(system, lights, work.get(), &changes.pattern);
    explanation->changes = count > 0 ? count : -1;
    explanation->marked = companion::rows_of(&changes.pattern);
    explanation->not_found = "The fewest lights to change are found on boards up to 20 x 20.\n";
    return true;
}

// The plain rule's explanation said as weights mod 2 too, of the board as
// it is (not flipped for the goal of every light lit): the quiet set weighs
// the board's lit cells and the goal's, and the changes are made on the
// board. The text of goal 0 tells it by the quiet set, as the plain rule's
// own explanation.
void weigh_quiet_set(const BoardCells& board, int goal, Explanation* explanation) {
    explanation->by_quiet_set = goal == 0;
    explanation->board_sum = 0;
    explanation->goal_sum = 0;
    explanation->changed = explanation->marked;
    for (int cell = 0; cell < board.columns * board.rows; ++cell) {
        auto row = static_cast<std::size_t>(cell / board.columns);
        auto column = static_cast<std::size_t>(cell % board.columns);
        int weight = explanation->why[row][column] - '0';
        explanation->board_sum ^= weight & board.colour[static_cast<std::size_t>(cell)];
        explanation->goal_sum ^= weight & goal;
        if (explanation->changes >= 0) {
            char& changed = explanation->changed[row][column];
            changed = static_cast<char>(
                '0' + ((changed - '0') ^ board.colour[static_cast<std::size_t>(cell)]));
        }
    }
}

// The console's quick answer for the 5 x 5 board lights in found, in place
// of the fewest: proven when it has as few presses as they.
void take_quick_answer(const quorvel::Pattern* lights, Found* found) {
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
        found->proven = quorvel::count_cells(&quick) == found->presses;
        found->presses = quorvel::count_cells(&quick);
        found->answer = companion::rows_of(&quick);
    } else {
        found->presses = -1;  // on a board of 0 and 1, exactly when there is no answer at all
    }
}

// The plain rule on the any-size solver. With goal 1 the solver is given
// the board with every light flipped: the presses that turn that one off
// turn every light of the board on.
Status solve_any_size(const Options& options, const BoardCells& board, Output* out) {
    const quorvel::Rule& rule = options.rule;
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
    found.answer = companion::rows_of(&fewest.pattern);
    found.answers = found.presses >= 0 ? companion::power_of_two(system.nullity) : "0";
    found.answers_said = found.answers + " answers";
    if (!options.quick && !solved.proven) {
        found.caveat = std::to_string(solved.presses) +
                       " presses, not proven the fewest (this board has " +
                       std::to_string(system.nullity) + " independent quiet sets)";
    }

    if (options.quick) {
        take_quick_answer(lights, &found);
    }

    Explanation explanation;
    bool explained =
        options.explain && found.presses < 0 && explain_quiet(&system, lights, &explanation);
    if (explained) {
        weigh_quiet_set(board, rule.goal, &explanation);
    }
    Owned walked;
    make_owned(lights->columns, lights->rows, &walked);
    quorvel::AnswerWalk walk{};
    EachAnswer each_answer = [&](const std::function<bool(const AnswerView&)>& visit) {
        if (quorvel::first_answer(&system, lights, &walked.pattern, &walk)) {
            while (visit(AnswerView{&walk.answer, nullptr}) && quorvel::next_answer(&walk)) {
            }
        }
    };
    return companion::report(options,
                             {&rule, found, explained ? &explanation : nullptr, each_answer}, out);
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

// Every rule but the plain one, on the family's solver: board is at most
// SMALL_SIDE a side.
Status solve_family(const Options& options, const BoardCells& board, Output* out) {
    const quorvel::Rule& rule = options.rule;
    auto family = std::make_unique<FamilyRun>();
    quorvel::FamilySystem* system = &family->system;
    quorvel::build_family_system(&rule, board.columns, board.rows, system);
    quorvel::clear_colour_board(&family->lights, board.columns, board.rows);
    std::copy(board.colour.begin(), board.colour.end(), family->lights.colour);
    quorvel::FewestPresses solved = quorvel::fewest_family_presses(
        system, &family->lights, quorvel::family_proof_answers(system), &family->walk,
        &family->fewest);
    Found found;
    found.columns = board.columns;
    found.rows = board.rows;
    found.presses = solved.presses;
    found.proven = solved.proven;
    found.answer = companion::rows_of(&family->fewest);
    // The library counts a board's answers up to UINT64_MAX, which stands
    // for more.
    std::uint64_t count = found.presses >= 0 ? system->answer_count : 0;
    found.answers = count == UINT64_MAX ? "" : std::to_string(count);
    found.answers_said =
        count == UINT64_MAX ? "more than 10^19 answers" : found.answers + " answers";
    if (!solved.proven) {
        found.caveat = std::to_string(solved.presses) +
                       " presses, not proven the fewest (this board has " + found.answers_said +
                       ")";
    }

    Explanation explanation;
    bool explained =
        options.explain && quorvel::explain_unsolvable(system, &family->lights, &family->reason);
    if (explained) {
        explanation.why = companion::rows_of(&family->reason.weight);
        explanation.colours = rule.colours;
        explanation.board_sum = family->reason.board_sum;
        explanation.goal_sum = family->reason.goal_sum;
        if (quorvel::search_family_changes(system, &family->changes)) {
            explanation.changes = quorvel::fewest_family_changes(
                system, &family->lights, &family->changes, &family->changed);
            explanation.changed = companion::rows_of(&family->changed);
        } else {
            explanation.not_found =
                "The fewest lights to change are not searched for: boards of this rule and size\n"
                "fall into more than " +
                std::to_string(quorvel::MOST_SYNDROMES) + " classes that no presses join.\n";
        }
    }
    EachAnswer each_answer = [&](const std::function<bool(const AnswerView&)>& visit) {
        if (quorvel::first_family_answer(system, &family->lights, &family->walk)) {
            while (visit(AnswerView{nullptr, &family->walk.answer}) &&
                   quorvel::next_family_answer(&family->walk)) {
            }
        }
    };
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
    const quorvel::Rule& rule = options.rule;
    BoardCells board;
    if (Status status = companion::read_input(options, &board); status != Status::SOLVED) {
        return status;
    }
    std::string name = companion::input_name(options);
    std::string size = std::to_string(board.columns) + " x " + std::to_string(board.rows);
    if (options.quick &&
        (board.columns != quorvel::GRID_SIZE || board.rows != quorvel::GRID_SIZE)) {
        companion::complain(name + ": --quick solves 5 x 5 boards only, and this one is " + size);
        return Status::BAD_BOARD;
    }
    if (companion::any_size_rule(rule)) {
        return solve_any_size(options, board, out);
    }
    if (board.columns > quorvel::SMALL_SIDE || board.rows > quorvel::SMALL_SIDE) {
        companion::complain(name + ": this board is " + size +
                            ", too big for this rule, which takes boards up to 20 x 20");
        return Status::BAD_BOARD;
    }
    return solve_family(options, board, out);
}

// Standard output closed before the start (>&-) is said before anything
// is read: a file opened then would take its place.
bool standard_output_open() {
#if defined(_WIN32)
    return true;
#else
    return fcntl(1, F_GETFD) != -1;
#endif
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
    // cppcheck-suppress knownConditionTrueFalse ; always open only where _WIN32 is set
    if (!standard_output_open()) {
        companion::complain("cannot write standard output: it is closed");
        return Status::OUTPUT_FAILED;
    }
    static_cast<void>(std::setvbuf(stdout, nullptr, _IONBF, 0));
    try {
        Output out;
        Status status = run(argc, argv, &out);
        return out.finish(status);
    } catch (const std::bad_alloc&) {
        companion::complain("out of memory");
    } catch (...) {
        companion::complain("internal error");
    }
    return Status::INTERNAL_ERROR;
}
