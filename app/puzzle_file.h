// The puzzle file: reading its five rows onto a board, with the messages for
// a file that is refused, and the quick solver's report on what was read.
// No system call: the console reads the file through it, and the page reads
// the bytes a user drops on it, alike.
#pragma once

#include "platform/text_in.h"
#include "platform/text_out.h"
#include "solver/console/board.h"

namespace app {

// The process's exit status for each way a run ends.
enum ExitStatus : int {
    EXIT_SOLVED = 0,         // the press grid was printed
    EXIT_NO_SOLUTION = 1,    // "Could not find quick solution"
    EXIT_REFUSED = 2,        // usage banner, unreadable file, bad or missing rows
    EXIT_OUTPUT_FAILED = 3,  // standard output could not take every byte
};

enum class Load {
    rows_read,       // all five rows are on the board
    premature_line,  // a usable line held fewer than five digits
    too_few_rows,    // the input ended before five usable lines
};

// Prints before, then name as data (never read as a format), then after.
void print_about_file(platform::TextOut* out, const char* before, const char* name,
                      const char* after);

// Fills rows 0 to 4 of board from the first five usable lines of in: lines
// of at least two characters, each giving the first five digits on it, any
// other character passed over. Reading stops once five rows are in, so a file
// or pipe that goes on for ever still ends the run. A refused file gets its
// message, naming name, on out.
Load load_puzzle(platform::TextIn* in, const char* name, quorvel::Board* board,
                 platform::TextOut* out);

// Solves a board as read by load_puzzle and prints the report on out; the
// board is left with the answer played on it.
ExitStatus solve_board(quorvel::Board* board, platform::TextOut* out);

// Reads the puzzle from in, solves it and prints the outcome on out, naming
// name in a refusal; returns the exit status for it. Output that could not
// be written is left to the caller to find (finish_text).
ExitStatus solve_puzzle(platform::TextIn* in, const char* name, platform::TextOut* out);

}  // namespace app
