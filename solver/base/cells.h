// The words the library's headers share: how cells are numbered, the
// neighbour rule, and what a quiet set is. Said here once; every other
// header follows it.
//
// Cells: a board of `columns` x `rows` numbers its cells in reading order,
// cell = row * columns + column, left to right along the top row first.
// Functions that name a cell by its coordinates take the board (or pattern)
// first, then the column, then the row. Grids are indexed [row][column].
//
// Operations, one word each, alike on a 5 x 5 Board and on a Pattern of any
// size: toggle_light flips one light, press_button presses one button,
// play_solution presses every button of a press set.
//
// A quiet set is a press set that changes no light: pressing it on any board
// leaves every light as it was. Adding one to an answer gives another
// answer, and a board that meets some quiet set in an odd number of lit
// cells has no answer at all.
#pragma once

namespace quorvel {

// The cell number of (column, row) on a board `columns` wide, and back.
constexpr int cell_number(int columns, int column, int row) { return row * columns + column; }
constexpr int cell_column(int columns, int cell) { return cell % columns; }
constexpr int cell_row(int columns, int cell) { return cell / columns; }

// The neighbour rule: a button flips the light under it and the lights to its
// left, right, above and below, in that order. Positions off the board are
// among the five, for the caller to pass over; the board does not wrap.
inline constexpr int REACH = 5;

struct Reach {
    int column[REACH];
    int row[REACH];
};

constexpr Reach press_reach(int column, int row) {
    return Reach{{column, column - 1, column + 1, column, column},
                 {row, row, row, row - 1, row + 1}};
}

constexpr bool on_board(int columns, int rows, int column, int row) {
    return column >= 0 && column < columns && row >= 0 && row < rows;
}

}  // namespace quorvel
