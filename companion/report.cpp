/*
 * Turns a solved board into what the user sees, as text or JSON. The fixed texts are built first,
 * then written in order: head, the answer's grid, after, the walked answers, tail. The answers of
 * a walk come one at a time through a callback and go straight to the output, so they are never
 * held together. The result's sign steers it all: presses below 0 means that the board has no
 * answer.
 */
#include "companion/report.h"

namespace companion {

namespace {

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
        // The opening bracket alone has size 1, so the first row gets no comma and each later one
        // does.
        text += std::string(text.size() > 1 ? "," : "") + '"' + row + '"';
    }
    return text + "]";
}

std::string json_bool(bool value) { return value ? "true" : "false"; }

std::string json_rule(const quorvel::Rule& rule) {
    char shape[quorvel::SHAPE_TEXT];
    quorvel::shape_text(rule.shape, shape);
    return R"("rule":{"shape":")" + std::string(shape) + R"(","wrap":)" + json_bool(rule.wrap) +
           R"(,"colours":)" + std::to_string(rule.colours) + R"(,"goal":)" +
           std::to_string(rule.goal) + "}";
}

// Starts with a comma because it is appended to an object that already has fields. A negative
// changes means the repair was not found, and both of its fields become null.
std::string json_explanation(const Explanation& why) {
    bool found = why.changes >= 0;
    return R"(,"explanation":{"weights":)" + json_grid(why.why) + R"(,"board_sum":)" +
           std::to_string(why.board_sum) + R"(,"goal_sum":)" + std::to_string(why.goal_sum) +
           R"(,"fewest_changes":)" + (found ? std::to_string(why.changes) : "null") +
           R"(,"changed":)" + (found ? json_grid(why.changed) : "null") + "}";
}

// The quiet set wording rests on parity: each press flips an even number of marked cells, so an
// odd overlap can never reach 0. The general wording compares two sums that no press alters. The
// first shows the lights to change as marks, the second the board after the change. not_found is
// put in as it stands and must bring its own line feed.
std::string text_explanation(const Explanation& why) {
    if (why.by_quiet_set) {
        return "This board has no answer. Pressing all the buttons marked 1 below changes no\n"
               "light, so any one press flips an even number of the cells marked 1. The board\n"
               "lights " +
               std::to_string(why.overlap) +
               " of them, an odd number, so no presses can turn them all off:\n" + grid(why.why) +
               (why.changes >= 0
                    ? "The fewest lights to change to give the board an answer: " +
                          std::to_string(why.changes) + ", marked 1:\n" + grid(why.marked)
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

// A grid of columns x rows cells written from their bytes: as rows of
// text, or as a JSON array of them. A pass over the cells.
void put_grid(const std::uint8_t* cells, int columns, int rows, bool json, Output* out) {
    const auto width = static_cast<std::size_t>(columns);
    out->put(json ? "[\"" : "");
    for (int row = 0; row < rows; ++row) {
        // Closes one row's string and opens the next. Cells 1 0 0 1 at width 2 give ["10","01"] as
        // JSON, and as text 10 and 01, each ended by a line feed.
        out->put(row == 0 || !json ? "" : "\",\"");
        out->put_digits(cells, width);
        cells += width;
        if (!json) {
            out->put('\n');
        }
    }
    out->put(json ? "\"]" : "");
}

// The texts of a report, made before any is written.
struct Texts {
    std::string head;  // before the answer, or all of it without one
    // Points into the caller's Found, which must outlive these texts.
    const std::vector<std::uint8_t>* answer = nullptr;  // the answer's grid, if it is shown
    std::string after;                                  // after the answer, before the walk
    std::string tail;                                   // after the walk
    std::string cut;  // the line for standard error when --limit cuts the walk short
};

// Leaves the object open in two places for report to fill: after "answer": when there is one, and
// inside "listed":[ when --all is given. The bracket that closes the list must come first in tail,
// before the explanation and the last brace.
Texts json_texts(const Options& options, const Solved& solved) {
    const Found& found = solved.found;
    bool solvable = found.presses >= 0;
    Texts texts;
    // answers is already decimal text and goes in without quotes, as a JSON number. Without an
    // answer, presses, lower_bound and answer are null and proven is false.
    texts.head = R"({"columns":)" + std::to_string(found.columns) + R"(,"rows":)" +
                 std::to_string(found.rows) + "," + json_rule(*solved.rule) + R"(,"solvable":)" +
                 json_bool(solvable) + R"(,"answers":)" + found.answers + R"(,"presses":)" +
                 (solvable ? std::to_string(found.presses) : "null") + R"(,"proven":)" +
                 json_bool(found.proven && solvable) + R"(,"lower_bound":)" +
                 (solvable ? std::to_string(found.lower_bound) : "null") + R"(,"answer":)" +
                 (solvable ? "" : "null");
    texts.answer = solvable ? &found.answer : nullptr;
    texts.after = options.all ? R"(,"listed":[)" : "";
    if (options.all) {
        texts.tail.push_back(']');
    }
    if (solved.explained != nullptr) {
        texts.tail += json_explanation(*solved.explained);
    }
    texts.tail += "}\n";
    return texts;
}

}  // namespace

// Reads columns times rows bytes, each 0 to 9 so that one character holds it: 1 0 2 1 at two
// columns becomes "10" and "21".
Rows rows_of(const std::uint8_t* cells, int columns, int rows) {
    Rows text(static_cast<std::size_t>(rows));
    for (std::string& row : text) {
        row.assign(cells, cells + columns);
        for (char& digit : row) {
            digit = static_cast<char>('0' + digit);
        }
        cells += columns;
    }
    return text;
}

Status report(const Options& options, const Solved& solved, Output* out) {
    const Found& found = solved.found;
    bool solvable = found.presses >= 0;
    Status status = solvable ? SOLVED : NO_ANSWER;
    std::string name = input_name(options);
    // Comes before the format is looked at, so --count prints the bare number even with --json; a
    // count of 0 still returns NO_ANSWER.
    if (options.count) {
        out->put(found.answers + "\n");
        return status;
    }
    Texts texts;
    // JSON is tested first because its object tells of an unsolvable board itself, with no line on
    // standard error.
    if (options.json) {
        texts = json_texts(options, solved);
    } else if (solved.explained != nullptr) {
        texts.head = text_explanation(*solved.explained);
    } else if (!solvable) {
        complain(name + ": " +
                 (options.quick ? "the quick solver finds no answer to this board"
                                : "this board has no answer (--explain says why)"));
        return status;
    } else if (!options.all) {
        texts.answer = &found.answer;
    }
    if (!options.json && solvable && !found.caveat.empty()) {
        // Standard output stays a board file; the caveat goes beside it.
        complain(name + ": " + found.caveat);
    }
    // With JSON the walk is made even without an answer: the callback is then not called and the
    // list stays empty.
    bool walk = options.all && (options.json || solvable);
    // Built before the first byte is written, though it may not be needed, so that saying it later
    // takes no memory.
    texts.cut = complaint(name + ": printed the first " + std::to_string(options.limit) +
                          " of the board's " + found.answers_said + " (--limit sets how many)");
    std::uint64_t printed = 0;
    bool more = false;
    std::function<bool(const AnswerView&)> visit = [&](const AnswerView& answer) {
        // Tested before printing, so the walk is cut only when one more answer exists. With a
        // limit of 2, a third call sets more; a board with exactly 2 answers never makes that call
        // and gets no line.
        if (printed == options.limit) {
            more = true;
            return false;
        }
        // A text grid ends with a line feed already, so this one leaves an empty line between
        // boards.
        if (printed > 0) {
            out->put(options.json ? ',' : '\n');
        }
        put_grid(answer.cells, answer.columns, answer.rows, options.json, out);
        ++printed;
        // Ends the walk once a write has failed, since the remaining answers would only be
        // dropped.
        return !out->failed();
    };
    out->put(texts.head);
    if (texts.answer != nullptr) {
        put_grid(texts.answer->data(), found.columns, found.rows, options.json, out);
    }
    out->put(texts.after);
    if (walk) {
        solved.each_answer(visit);
    }
    out->put(texts.tail);
    // The line tells what reached standard output: only once it has.
    if (more && !options.json && out->flush()) {
        say(texts.cut);
    }
    return status;
}

}  // namespace companion
