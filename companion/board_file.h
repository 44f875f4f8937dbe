// The board file that quorvel reads, and the reader of it: one row of the
// board a line, top row first, a digit per light: its colour, 0 to
// colours - 1 (with two colours, `0` for a dark light and `1` for a lit
// one). Blanks (spaces and tabs) and commas may stand between the digits; a
// line of nothing else is skipped. CR, LF and CR LF each end a line. Any
// other byte is refused with its line and column, so that no board is read
// as another: every row must have the same number of cells, and the board
// at most MAX_BOARD_SIDE of each. Pure: it works on bytes already read, fed in
// pieces of any size as they come.
#pragma once

#include <quorvel/system.h>  // MAX_BOARD_SIDE

#include <cstddef>
#include <cstdint>
#include <vector>

namespace companion {

enum class BoardError {
    none,
    stray_byte,     // a byte that is no digit, blank, comma or line end
    other_digit,    // a digit of no colour: colours to 9
    row_too_long,   // more than MAX_BOARD_SIDE cells on a line
    ragged,         // a row of another length than the first
    too_many_rows,  // more than MAX_BOARD_SIDE rows
    no_rows,        // no line with a digit
};

struct BoardRead {
    BoardError error = BoardError::none;
    int line = 0;            // where the error is, counting from 1; 0 when none
    int column = 0;          // the character on that line, from 1 (a UTF-8 character counts once)
    int cells = 0;           // on that line, for ragged
    int first = 0;           // the first row's length, for ragged
    unsigned char byte = 0;  // the stray byte or the digit of no colour
};

// A board as read: its size and a colour per cell in reading order.
struct BoardCells {
    int columns = 0;
    int rows = 0;
    std::vector<std::uint8_t> colour;
};

// Reads a board of colours 0 to colours - 1 (2 to 9) into board, which
// holds nothing to go by after an error. Memory: the board's cells, a byte
// each, and nothing for the bytes passed over.
class BoardReader {
public:
    BoardReader(int colours, BoardCells* board);
    // Takes storage for the cells of a file of bytes at once (at most the
    // largest board's), so that reading never moves them; a hint only.
    void expect(std::size_t bytes);
    // Reads the next size bytes of the file; false once the file is refused
    // (then the rest need not be given). One pass over the bytes.
    bool feed(const char* bytes, std::size_t size);
    // The end of the file: the board is complete, or refused.
    BoardRead finish();

private:
    bool fail(BoardError error);
    bool end_line();
    bool cell(std::uint8_t colour);

    int colours_;
    BoardCells* board_;
    BoardRead read_;
    int in_row_ = 0;         // cells on the line being read
    int line_ = 1;           // the line being read
    int column_ = 0;         // characters of it read
    bool after_cr_ = false;  // the last byte was a CR: an LF after it ends no other line
};

}  // namespace companion
