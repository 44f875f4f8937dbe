// The board file that quorvel reads: one row of the board a line, top row
// first, a digit per light: its colour, 0 to colours - 1 (with two colours,
// `0` for a dark light and `1` for a lit one). Any other character between
// the digits is passed over, and a line with no digit is skipped; every row
// must have the same number of cells, and the board at most MAX_SIDE of
// each. A 5 x 5 puzzle file of 0 and 1 is a board file too.
// Pure: it works on bytes already read.
#pragma once

#include <quorvel/pattern.h>  // MAX_SIDE

#include <cstddef>
#include <cstdint>
#include <vector>

namespace companion {

enum class BoardError {
    none,
    other_digit,    // a digit of no colour: colours to 9
    row_too_long,   // more than MAX_SIDE cells on a line
    ragged,         // a row of another length than the first
    too_many_rows,  // more than MAX_SIDE rows
    no_rows,        // no line with a digit
};

struct BoardRead {
    BoardError error;
    int line;    // where the error is, counting from 1; 0 when none
    int cells;   // on that line, for row_too_long and ragged
    int first;   // the first row's length, for ragged
    char digit;  // for other_digit
};

// A board as read: its size and a colour per cell in reading order.
struct BoardCells {
    int columns;
    int rows;
    std::vector<std::uint8_t> colour;
};

// Reads size bytes as a board of colours 0 to colours - 1 (2 to 9) into
// board; on an error, says where, and board holds nothing to go by.
// One pass over the bytes.
BoardRead read_board(const char* bytes, std::size_t size, int colours, BoardCells* board);

}  // namespace companion
