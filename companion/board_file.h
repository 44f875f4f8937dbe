// The board file that quorvel reads, and the reader of it: one row of the
// board a line, top row first, a digit per light: its colour, 0 to
// colours - 1 (with two colours, `0` for a dark light and `1` for a lit
// one). Blanks (spaces and tabs) and commas may stand between the digits; a
// line of nothing else is skipped. CR, LF and CR LF each end a line. Any
// other byte is refused with its line and column, so that no board is read
// as another: every row must have the same number of cells, and the board
// at most MAX_BOARD_SIDE of each. Pure: it works on bytes already read, fed
// in pieces of any size as they come, or drawn from a source in large
// pieces up to a limit (read_board_stream), so that a file is never held
// whole: only its cells are kept, a byte each.
#pragma once

#include <quorvel/system.h>  // MAX_BOARD_SIDE

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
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

// Where a file was refused. The line and the column are 64-bit: a file
// within the read limit may hold more than 2^31 lines, or a line of more
// than 2^31 blanks.
struct BoardRead {
    BoardError error = BoardError::none;
    std::uint64_t line = 0;    // where the error is, counting from 1; 0 when none
    std::uint64_t column = 0;  // the character on that line, from 1 (a UTF-8 character counts once)
    int cells = 0;             // on that line, for ragged
    int first = 0;             // the first row's length, for ragged
    unsigned char byte = 0;    // the stray byte or the digit of no colour
};

// A board as read: its size and a colour per cell in reading order.
struct BoardCells {
    int columns = 0;
    int rows = 0;
    std::vector<std::uint8_t> colour;
};

// Reads a board of colours 0 to colours - 1 (2 to 9) into board, which
// holds nothing to go by after an error. Memory: the board's cells, a byte
// each, and a fixed staging block (STAGE bytes) inside the reader; nothing
// for the bytes passed over. Cells that no vector of this machine can
// hold (on a 32-bit one) throw std::bad_alloc, as any want of memory does.
class BoardReader {
public:
    BoardReader(int colours, BoardCells* board);
    // Takes storage for the cells of a file of bytes at once (at most the
    // largest board's), so that reading seldom moves them; a hint only,
    // dropped when the memory is not there.
    void expect(std::uint64_t bytes);
    // Reads the next size bytes of the file; false once the file is refused
    // (then the rest need not be given). One pass over the bytes: a run of
    // digits and blanks is checked and converted a block at a time, and a
    // line end or anything else a byte at a time.
    bool feed(const char* bytes, std::size_t size);
    // The end of the file: the board is complete, or refused.
    BoardRead finish();

    // Cells converted here before they are appended to the board in one
    // copy: small enough to stay in the first-level cache.
    static constexpr std::size_t STAGE = std::size_t{1} << 14;

private:
    bool fail(BoardError error);
    bool end_line();
    bool step(unsigned char byte);
    std::size_t take_cells(const unsigned char* bytes, std::size_t size);
    void flush();

    int colours_;
    BoardCells* board_;
    BoardRead read_;
    int in_row_ = 0;            // cells on the line being read
    std::uint64_t line_ = 1;    // the line being read
    std::uint64_t column_ = 0;  // characters of it read
    bool after_cr_ = false;     // the last byte was a CR: an LF after it ends no other line
    std::size_t staged_ = 0;    // cells in stage_, not yet in the board
    std::array<std::uint8_t, STAGE> stage_;  // not zeroed: only [0, staged_) is read
};

// Fills up to capacity bytes from wherever the file comes; returns how
// many, 0 at its end, or -1 on a read error.
using FillBytes = std::function<long long(unsigned char* buffer, std::size_t capacity)>;

// How reading a board file from a source ended.
struct StreamRead {
    BoardRead board;         // the reader's finding, when the source ended well
    bool too_long = false;   // the source had more than the limit's bytes
    bool failed = false;     // fill said -1
    std::uint64_t read = 0;  // bytes drawn from the source: at most limit + 1
    std::string start;       // its first HINT bytes, for a refusal's hint
};

// The bytes of a refused file kept for its hint.
inline constexpr std::size_t HINT = std::size_t{1} << 16;
// The piece drawn from the source at a time: larger pieces measured no
// faster on a 100 MB file, and each page of the buffer is a page fault
// more on a small one.
inline constexpr std::size_t STREAM_PIECE = std::size_t{1} << 16;

// Reads a board file of colours from fill into board, in pieces of
// STREAM_PIECE bytes through one buffer, drawing at most limit + 1 bytes:
// a source longer than limit is too_long. size, where the source knows it
// (a regular file's), sizes the cells' storage, and a size over limit is
// too_long before a byte is drawn; 0 says nothing, and the largest
// board's storage is asked for (but on Windows), kept only where it is
// there. Stops at the first
// refusal or failed read. Memory: the piece, the hint, and the board's
// cells. Costs one pass over the bytes drawn.
StreamRead read_board_stream(int colours, std::uint64_t limit, std::uint64_t size,
                             const FillBytes& fill, BoardCells* board);

}  // namespace companion
