// What quorvel prints of a solve, the same way for every rule: the answer
// (or every answer, or their number) as text that reads back as a board
// file, or one JSON object with the same keys under every rule, and the
// explanation of a board with no answer. Every text is made before the
// first byte is written, so that running out of memory comes before any
// output; the answer and the walk's answers are written straight from the
// solver's press bytes, converted as they go into the output's buffer.
#pragma once

#include <quorvel/quorvel.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "companion/options.h"
#include "companion/output.h"

namespace companion {

// A grid of digits, one string a row, top row first: a board, a press
// count per button, or weights.
using Rows = std::vector<std::string>;

// The rows of a board of columns x rows cells, a byte each in reading
// order. A pass over the cells.
Rows rows_of(const std::uint8_t* cells, int columns, int rows);

// What a solver found.
struct Found {
    int columns = 0;
    int rows = 0;
    int presses = -1;  // the answer's, a button pressed j times counting j; -1: no answer
    bool proven = false;
    int lower_bound = 0;               // no answer has fewer presses (presses itself when proven)
    std::vector<std::uint8_t> answer;  // a press count per button in reading order
    std::string caveat;                // the line beside an answer not proven the fewest, or empty
    std::string answers = "0";         // their exact number in decimal, in full
    std::string answers_said = "0 answers";  // that number as a sentence says it
};

// Why a board has no answer: weights under which no press changes the
// weighted sum of the colours mod k, and the board's and the goal's sums
// differ (for the plain rule, the first quiet set of the basis that the
// board meets in an odd number of cells: every press meets a quiet set in
// an even number). Then, where the library finds them, the fewest lights to
// change so that it has an answer.
struct Explanation {
    bool by_quiet_set = false;  // told in the text as the plain rule's quiet set
    Rows why;                   // the weights
    int overlap = 0;            // by_quiet_set: the board's lit cells among them
    int colours = 2;
    int board_sum = 0;
    int goal_sum = 0;
    int changes = -1;       // the fewest lights to change, or -1 where not found
    Rows marked;            // by_quiet_set: those lights marked 1
    Rows changed;           // the board with them changed
    std::string not_found;  // the line said where they are not found
};

// One answer of the walk, in the caller's storage: a press count per
// button, a byte each in reading order.
struct AnswerView {
    const std::uint8_t* cells = nullptr;
    int columns = 0;
    int rows = 0;
};

// Calls each of a board's answers in the walk's order, while the visit
// returns true. It may take no memory.
using EachAnswer = std::function<void(const std::function<bool(const AnswerView&)>&)>;

// A solve as the solver gives it, to be reported.
struct Solved {
    const quorvel::Rule* rule;
    const Found& found;            // not copied: its answer may be gigabytes
    const Explanation* explained;  // null unless --explain and the board has no answer
    EachAnswer each_answer;
};

// Prints the report of solved as options ask, through out; returns the
// status the run ends with (before out's own).
Status report(const Options& options, const Solved& solved, Output* out);

}  // namespace companion
