#include "companion/board_file.h"

namespace companion {

namespace {

BoardRead failed(BoardError error, int line) { return BoardRead{error, line, 0, 0, 0}; }

}  // namespace

BoardRead read_board(const char* bytes, std::size_t size, int colours, BoardCells* board) {
    std::vector<std::uint8_t>& cells = board->colour;  // in reading order, as the rows come
    cells.clear();
    int columns = 0;
    int rows = 0;
    int in_row = 0;  // cells on the line being read
    int line = 1;
    for (std::size_t i = 0; i <= size; ++i) {
        char c = i < size ? bytes[i] : '\n';
        if (c >= '0' && c <= '9') {
            if (c - '0' >= colours) {
                BoardRead read = failed(BoardError::other_digit, line);
                read.digit = c;
                return read;
            }
            if (in_row == quorvel::MAX_SIDE) {
                BoardRead read = failed(BoardError::row_too_long, line);
                read.cells = in_row + 1;
                return read;
            }
            if (rows == quorvel::MAX_SIDE) {
                return failed(BoardError::too_many_rows, line);
            }
            cells.push_back(static_cast<std::uint8_t>(c - '0'));
            ++in_row;
        } else if (c == '\n') {
            if (in_row > 0) {
                if (rows == 0) {
                    columns = in_row;
                } else if (in_row != columns) {
                    BoardRead read = failed(BoardError::ragged, line);
                    read.cells = in_row;
                    read.first = columns;
                    return read;
                }
                ++rows;
                in_row = 0;
            }
            ++line;
        }
    }
    if (rows == 0) {
        return failed(BoardError::no_rows, 0);
    }
    board->columns = columns;
    board->rows = rows;
    return failed(BoardError::none, 0);
}

}  // namespace companion
