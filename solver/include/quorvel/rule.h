// The rules of the toggle puzzle's family. A rule is a press shape, whether
// the edges wrap, the number of colours and the goal colour; the plain
// puzzle is the cross, no wrap, two colours, goal 0 (PLAIN_RULE). A board
// for a rule holds one colour, 0 to colours - 1, per cell in reading order:
// cell = row * columns + column, the top row first.
//
// A press steps every light its shape touches to the next colour, from the
// last back round to 0. A light is touched or not: on a wrapping board
// narrower than the shape, two cells of the shape can land on one light,
// and it still steps once.
#pragma once

#include <cstdint>

#include "limits.h"

namespace quorvel {

// A press shape: a set of cells of the 5 x 5 window centred on the button,
// bit (row offset + 2) * 5 + (column offset + 2) for the cell at those
// offsets from the button; bit 12 is the button's own light.
using Shape = std::uint32_t;

inline constexpr int SHAPE_REACH = 2;  // the window reaches 2 cells each way
inline constexpr int SHAPE_SIDE = 2 * SHAPE_REACH + 1;
inline constexpr Shape SHAPE_WINDOW = (Shape{1} << (SHAPE_SIDE * SHAPE_SIDE)) - 1;

constexpr Shape shape_cell(int column_offset, int row_offset) {
    return Shape{1} << ((row_offset + SHAPE_REACH) * SHAPE_SIDE + column_offset + SHAPE_REACH);
}

// The named shapes. cross: the button and its four orthogonal neighbours
// (the plain puzzle's); x: the button and its four diagonal neighbours;
// block: the 3 x 3 block round the button; sigma: the cross without the
// button itself.
inline constexpr Shape SHAPE_CROSS =
    shape_cell(0, 0) | shape_cell(-1, 0) | shape_cell(1, 0) | shape_cell(0, -1) | shape_cell(0, 1);
inline constexpr Shape SHAPE_X = shape_cell(0, 0) | shape_cell(-1, -1) | shape_cell(1, -1) |
                                 shape_cell(-1, 1) | shape_cell(1, 1);
inline constexpr Shape SHAPE_BLOCK = SHAPE_CROSS | SHAPE_X;
inline constexpr Shape SHAPE_SIGMA = SHAPE_CROSS & ~shape_cell(0, 0);

struct Rule {
    Shape shape;
    bool wrap;    // the edges wrap round: the board is a torus
    int colours;  // k: a press adds 1 mod k to each light it touches
    int goal;     // the colour, 0 to k - 1, that every light must reach
};

inline constexpr Rule PLAIN_RULE{SHAPE_CROSS, false, 2, 0};

// Whether rule can be played: a shape of at least one cell within the
// window, 2 to 9 colours, a goal among them; false for a null rule.
bool rule_valid(const Rule* rule);

// Reads a shape from its name (cross, x, block, sigma) or from its 25 cells
// of the window, row by row, '1' for a cell in the shape and '0' for one
// out, the rows written together or each after a '-'
// ("00000-00100-01110-00100-00000" is the cross). Returns false, leaving
// shape as it was, for any other text, an empty shape or a null pointer.
bool shape_from_text(const char* text, Shape* shape);

// Writes the shape's name, or its cells as 5 rows of '0' and '1' joined by
// '-', and a terminating 0: at most SHAPE_TEXT bytes. A null text is left
// alone.
inline constexpr int SHAPE_TEXT = SHAPE_SIDE * (SHAPE_SIDE + 1);
void shape_text(Shape shape, char* text);

}  // namespace quorvel
