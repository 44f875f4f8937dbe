#include "companion/board_file.h"

namespace companion {

namespace {

BoardRead failed(BoardError error, int line) { return BoardRead{error, line, 0, 0, 0}; }

}  // namespace

BoardRead read_board(const char* bytes, size_t size, solver::Pattern* lights) {
    uint8_t cells[solver::MAX_CELLS];
    int columns = 0;
    int rows = 0;
    int in_row = 0;  // cells on the line being read
    int line = 1;
    for (size_t i = 0; i <= size; ++i) {
        char c = i < size ? bytes[i] : '\n';
        if (c >= '0' && c <= '9') {
            if (c > '1') {
                BoardRead read = failed(BoardError::other_digit, line);
                read.digit = c;
                return read;
            }
            if (in_row == solver::MAX_SIDE) {
                BoardRead read = failed(BoardError::row_too_long, line);
                read.cells = in_row + 1;
                return read;
            }
            if (rows == solver::MAX_SIDE) {
                return failed(BoardError::too_many_rows, line);
            }
            cells[rows * solver::MAX_SIDE + in_row++] = static_cast<uint8_t>(c - '0');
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
    // Rows were read MAX_SIDE apart; close them up into reading order.
    for (int row = 1; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            cells[row * columns + column] = cells[row * solver::MAX_SIDE + column];
        }
    }
    solver::pattern_from_cells(cells, columns, rows, lights);
    return failed(BoardError::none, 0);
}

}  // namespace companion
