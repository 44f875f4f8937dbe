/*
 * Turns the file or standard input that the options name into a BoardCells, or into one complaint
 * and a status. A Source carries the open stream through the reading and records the bytes taken
 * and the errno of a failed read. Bytes go through read_some, either to read_board_stream or,
 * under --puzzle, by way of read_for_puzzle to read_puzzle. What the parser reports is examined
 * only after the read error and the length limit, since those can cut the input short. A refused
 * board is tried once more as a puzzle, just to add a hint to its message.
 */
#include "companion/input.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "companion/puzzle_reading.h"

namespace companion {

namespace {

// The input being read, with what a message needs to say about it.
struct Source {
    std::FILE* file = nullptr;
    std::uint64_t taken = 0;  // bytes read so far
    bool too_long = false;    // more than INPUT_LIMIT bytes
    bool failed = false;      // a read error
    int error = 0;            // its errno
};

// Reads up to capacity bytes; -1 on a read error.
long long read_some(Source* source, unsigned char* buffer, std::size_t capacity) {
    std::size_t count = std::fread(buffer, 1, capacity, source->file);
    source->taken += count;
    // A call that got some bytes hands them on even when an error cut it short; the stream's error
    // flag stays set, so a later call that gets nothing returns -1. A count of 0 without the flag
    // is the end of the input.
    if (count == 0 && std::ferror(source->file) != 0) {
        source->failed = true;
        source->error = errno;
        return -1;
    }
    return static_cast<long long>(count);
}

// The puzzle's reader takes what it needs, never past INPUT_LIMIT + 1 in all.
int read_for_puzzle(void* context, unsigned char* buffer, int capacity) {
    auto* source = static_cast<Source*>(context);
    // This cannot wrap below zero, as each read is capped by the room left and taken so stops at
    // INPUT_LIMIT + 1. The one byte past the limit tells an input of exactly INPUT_LIMIT bytes,
    // which is taken, from a longer one.
    std::uint64_t room = INPUT_LIMIT + 1 - source->taken;
    auto want = static_cast<std::size_t>(
        std::min<std::uint64_t>(room, static_cast<std::uint64_t>(capacity)));
    long long count = read_some(source, buffer, want);
    source->too_long = source->taken > INPUT_LIMIT;
    // An input past the limit is shown to the reader as ended; read_puzzle_file then finds
    // too_long set and gives that as the reason.
    return count < 0 ? -1 : source->too_long ? 0 : static_cast<int>(count);
}

// The bytes kept from the input's start, read again as a puzzle.
struct Kept {
    const std::string* bytes;
    std::size_t next;
};

int read_kept(void* context, unsigned char* buffer, int capacity) {
    auto* kept = static_cast<Kept*>(context);
    // next never passes the size, so the subtraction cannot wrap, and with nothing left the count
    // is 0, the end of the input.
    std::size_t count =
        std::min(static_cast<std::size_t>(capacity), kept->bytes->size() - kept->next);
    std::copy_n(kept->bytes->data() + kept->next, count, buffer);
    kept->next += count;
    return static_cast<int>(count);
}

std::string colours_said(int digit, int colours) {
    return "the digit " + std::to_string(digit) +
           (colours == 2 ? std::string(" is neither 0 (dark) nor 1 (lit)")
                         : " is not a colour: with " + std::to_string(colours) +
                               " colours they are 0 to " + std::to_string(colours - 1));
}

std::string byte_said(unsigned char byte) {
    // A space, a control byte or anything from 0x7F up would not show clearly between quotes, so
    // it is given in hex: 0x1B is spelt from its high half 1 and its low half 11, which is B.
    if (byte > ' ' && byte < 0x7F) {
        return std::string("'") + static_cast<char>(byte) + "'";
    }
    const char* digits = "0123456789ABCDEF";
    return std::string("the byte 0x") + digits[byte >> 4] + digits[byte & 0xF];
}

std::string board_error(const BoardRead& read, int colours) {
    std::string line = "line " + std::to_string(read.line);
    std::string at = line + ", column " + std::to_string(read.column) + ": ";
    // Errors about one byte or one cell give the column; those about a whole row give the line
    // alone.
    switch (read.error) {
    case BoardError::stray_byte:
        return at + byte_said(read.byte) + " is not a digit, a blank, a comma or a line end";
    case BoardError::other_digit:
        return at + colours_said(read.byte - '0', colours);
    case BoardError::row_too_long:
        return at + "more than " + std::to_string(quorvel::MAX_BOARD_SIDE) + " cells in a row";
    case BoardError::ragged:
        return line + ": " + std::to_string(read.cells) + (read.cells == 1 ? " cell" : " cells") +
               ", but the first row has " + std::to_string(read.first);
    case BoardError::too_many_rows:
        return line + ": more than " + std::to_string(quorvel::MAX_BOARD_SIDE) + " rows";
    case BoardError::no_rows:
        return colours == 2 ? "no row of 0 and 1: the board is empty"
                            : "no row of digits: the board is empty";
    case BoardError::none:
        break;
    }
    return "";
}

// A refused board file that quorvex reads as a 5 x 5 puzzle of these
// colours: the message says how to read it so.
bool reads_as_puzzle(const std::string& start, int colours) {
    Kept kept{&start, 0};
    std::uint8_t cells[PUZZLE_SIDE * PUZZLE_SIDE];
    if (read_puzzle(read_kept, &kept, cells) != PuzzleRead::board) {
        return false;
    }
    // read_puzzle is not told the colours, so a digit past them is caught here: a 2 under two
    // colours means --puzzle would refuse the file as well, and no hint is given.
    return std::ranges::all_of(cells, [colours](std::uint8_t cell) { return cell < colours; });
}

Status read_failed(const Options& options, const Source& source) {
    complain("cannot read " + input_name(options) + ": " + std::strerror(source.error));
    return NO_INPUT;
}

Status too_long(const Options& options) {
    // The shift by 20 turns bytes into MiB: at 4096 a side, 8 x 4096 x 4096 is 2^27 bytes, said as
    // 128.
    complain(input_name(options) + ": longer than " + std::to_string(INPUT_LIMIT >> 20) +
             " MiB, more than a board of " + std::to_string(quorvel::MAX_BOARD_SIDE) + " x " +
             std::to_string(quorvel::MAX_BOARD_SIDE) + " takes");
    return BAD_BOARD;
}

// A regular file's size, or 0 where the system says none (a pipe, a
// terminal, or a size it cannot give).
std::uint64_t file_size(std::FILE* file) {
    struct stat status {};
    // A negative size is turned down before the cast, which would make it a huge unsigned number.
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(status.st_size);
}

Status read_board_file(const Options& options, Source* source, BoardCells* board) {
    FillBytes fill = [source](unsigned char* buffer, std::size_t capacity) {
        return read_some(source, buffer, capacity);
    };
    StreamRead read =
        read_board_stream(options.rule.colours, INPUT_LIMIT, file_size(source->file), fill, board);
    if (read.failed) {
        return read_failed(options, *source);
    }
    if (read.too_long) {
        return too_long(options);
    }
    if (read.board.error == BoardError::none) {
        return SOLVED;
    }
    std::string message =
        input_name(options) + ": " + board_error(read.board, options.rule.colours);
    // The status stays BAD_BOARD whatever this second reading finds. It works on the bytes kept in
    // read.start, as a pipe cannot be read twice.
    if (reads_as_puzzle(read.start, options.rule.colours)) {
        message += " (quorvex reads it as a 5 x 5 puzzle file: quorvel --puzzle reads it so)";
    }
    complain(message);
    return BAD_BOARD;
}

Status read_puzzle_file(const Options& options, Source* source, BoardCells* board) {
    std::uint8_t cells[PUZZLE_SIDE * PUZZLE_SIDE];
    PuzzleRead read = read_puzzle(read_for_puzzle, source, cells);
    // These two tests come before read is looked at: an input cut off by an error or by the limit
    // could otherwise be refused as having too few rows.
    if (source->failed) {
        return read_failed(options, *source);
    }
    if (source->too_long) {
        return too_long(options);
    }
    std::string name = input_name(options) + ": ";
    if (read == PuzzleRead::premature_line) {
        complain(name + "a row ends before its fifth digit, so quorvex refuses this puzzle file");
        return BAD_BOARD;
    }
    if (read == PuzzleRead::too_few_rows) {
        complain(name + "fewer than five rows, so quorvex refuses this puzzle file");
        return BAD_BOARD;
    }
    for (int cell = 0; cell < PUZZLE_SIDE * PUZZLE_SIDE; ++cell) {
        if (cells[cell] >= options.rule.colours) {
            // With a side of 5, cell 13 is row 13 / 5 + 1 = 3 and column 13 % 5 + 1 = 4.
            complain(name + "the puzzle's row " + std::to_string(cell / PUZZLE_SIDE + 1) +
                     ", column " + std::to_string(cell % PUZZLE_SIDE + 1) + ": " +
                     colours_said(cells[cell], options.rule.colours));
            return BAD_BOARD;
        }
    }
    // The board is written only once every cell has passed, so a refused puzzle leaves it as it
    // was.
    board->columns = PUZZLE_SIDE;
    board->rows = PUZZLE_SIDE;
    board->colour.assign(std::begin(cells), std::end(cells));
    return SOLVED;
}

}  // namespace

Status read_input(const Options& options, BoardCells* board) {
    Source source;
    source.file = options.file == "-" ? stdin : std::fopen(options.file.c_str(), "rb");
    if (source.file == nullptr) {
        complain("cannot open " + options.file + ": " + std::strerror(errno));
        return NO_INPUT;
    }
    Status status = options.puzzle ? read_puzzle_file(options, &source, board)
                                   : read_board_file(options, &source, board);
    // Standard input was not opened here, so it is left open.
    if (source.file != stdin) {
        static_cast<void>(std::fclose(source.file));  // read only: everything needed is in
    }
    return status;
}

}  // namespace companion
