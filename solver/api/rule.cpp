/*
 * Checks rules, converts shapes to and from text, and plays presses on small boards of coloured
 * lights. A press turns the shape's bits into cell numbers through touched_lights, then moves each
 * of those lights on by one colour. A ColourBoard holds either lights or press counts, and the
 * loops run over the sides stored in it, so these have to be set first, as clear_colour_board
 * does. The playing functions use the rule unchecked, which makes rule_valid the caller's first
 * step.
 */
#include <quorvel/rule.h>

#include "solver/engines/family/colour_board.h"

#include <bit>

namespace quorvel {

namespace {

struct NamedShape {
    const char* name;
    Shape shape;
};

constexpr NamedShape NAMED_SHAPES[] = {
    {"cross", SHAPE_CROSS}, {"x", SHAPE_X}, {"block", SHAPE_BLOCK}, {"sigma", SHAPE_SIGMA}};

// The loop stops at the first difference or at the end of a, so the last comparison holds only
// when both texts end together: "x" against "xy" compares the closing zero with 'y' and fails.
bool same_text(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

bool board_size_valid(int columns, int rows) {
    return columns >= 1 && columns <= SMALL_SIDE && rows >= 1 && rows <= SMALL_SIDE;
}

// The light a shape's cell lands on, or -1 off a board that does not wrap.
int touched_cell(const Rule* rule, int columns, int rows, int column, int row) {
    if (rule->wrap) {
        // A remainder of a negative number is not positive in C++, hence the added side and second
        // remainder: on 5 columns, -1 becomes 4 and 5 becomes 0.
        column = ((column % columns) + columns) % columns;
        row = ((row % rows) + rows) % rows;
    } else if (!on_board(columns, rows, column, row)) {
        return -1;
    }
    return cell_number(columns, column, row);
}

}  // namespace

bool rule_valid(const Rule* rule) {
    // The null test has to stay first, since the later tests read the rule. A goal is a colour
    // number: with 3 colours it is 0, 1 or 2.
    return rule != nullptr && rule->shape != 0 && (rule->shape & ~SHAPE_WINDOW) == 0 &&
           rule->colours >= MIN_COLOURS && rule->colours <= MAX_COLOURS && rule->goal >= 0 &&
           rule->goal < rule->colours;
}

bool shape_from_text(const char* text, Shape* shape) {
    if (text == nullptr || shape == nullptr) {
        return false;
    }
    for (const NamedShape& named : NAMED_SHAPES) {
        if (same_text(text, named.name)) {
            *shape = named.shape;
            return true;
        }
    }
    Shape read = 0;
    int cell = 0;
    for (const char* at = text; *at != '\0'; ++at) {
        // A dash is passed over only after a full row and with more text behind it. It does not
        // move cell, so the dashes may also be left out.
        if (*at == '-' && cell > 0 && cell % SHAPE_SIDE == 0 && at[1] != '\0') {
            continue;
        }
        // The count is tested before the shift below, so a digit too many is refused and never
        // becomes a bit outside the window.
        if ((*at != '0' && *at != '1') || cell == SHAPE_SIDE * SHAPE_SIDE) {
            return false;
        }
        if (*at == '1') {
            read |= Shape{1} << cell;
        }
        ++cell;
    }
    if (cell != SHAPE_SIDE * SHAPE_SIDE || read == 0) {
        return false;
    }
    *shape = read;
    return true;
}

// The caller's text needs room for SHAPE_SIDE * SHAPE_SIDE digits, SHAPE_SIDE - 1 dashes and the
// closing zero.
void shape_text(Shape shape, char* text) {
    if (text == nullptr) {
        return;
    }
    for (const NamedShape& named : NAMED_SHAPES) {
        if (shape == named.shape) {
            int at = 0;
            for (; named.name[at] != '\0'; ++at) {
                text[at] = named.name[at];
            }
            text[at] = '\0';
            return;
        }
    }
    int at = 0;
    for (int cell = 0; cell < SHAPE_SIDE * SHAPE_SIDE; ++cell) {
        if (cell > 0 && cell % SHAPE_SIDE == 0) {
            text[at++] = '-';
        }
        text[at++] = (shape >> cell & 1U) != 0 ? '1' : '0';
    }
    text[at] = '\0';
}

bool clear_colour_board(ColourBoard* board, int columns, int rows) {
    // A refused size leaves the board as it was.
    if (!board_size_valid(columns, rows)) {
        return false;
    }
    board->columns = columns;
    board->rows = rows;
    for (std::uint8_t& colour : board->colour) {
        colour = 0;
    }
    return true;
}

void fill_goal(const Rule* rule, ColourBoard* lights) {
    for (int cell = 0; cell < lights->columns * lights->rows; ++cell) {
        lights->colour[cell] = static_cast<std::uint8_t>(rule->goal);
    }
}

bool at_goal(const Rule* rule, const ColourBoard* lights) {
    for (int cell = 0; cell < lights->columns * lights->rows; ++cell) {
        if (lights->colour[cell] != rule->goal) {
            return false;
        }
    }
    return true;
}

void toggle_light(const Rule* rule, ColourBoard* lights, int column, int row) {
    if (on_board(lights->columns, lights->rows, column, row)) {
        std::uint8_t* colour = &lights->colour[cell_number(lights->columns, column, row)];
        *colour = static_cast<std::uint8_t>((*colour + 1) % rule->colours);
    }
}

int touched_lights(const Rule* rule, int columns, int rows, int column, int row, int* cells) {
    int count = 0;
    for (Shape left = rule->shape & SHAPE_WINDOW; left != 0; left &= left - 1) {
        int bit = std::countr_zero(left);
        int cell = touched_cell(rule, columns, rows, column + bit % SHAPE_SIDE - SHAPE_REACH,
                                row + bit / SHAPE_SIDE - SHAPE_REACH);
        // Off the board counts as seen and is dropped. On a wrapped board 3 wide, offsets -1 and 2
        // from column 0 both land on column 2, and listing that light twice would move it two
        // colours.
        bool seen = cell < 0;
        for (int i = 0; i < count && !seen; ++i) {
            seen = cells[i] == cell;
        }
        if (!seen) {
            cells[count++] = cell;
        }
    }
    return count;
}

void press_button(const Rule* rule, ColourBoard* lights, int column, int row) {
    if (!on_board(lights->columns, lights->rows, column, row)) {
        return;
    }
    int cells[SHAPE_SIDE * SHAPE_SIDE];
    int count = touched_lights(rule, lights->columns, lights->rows, column, row, cells);
    for (int i = 0; i < count; ++i) {
        std::uint8_t* colour = &lights->colour[cells[i]];
        *colour = static_cast<std::uint8_t>((*colour + 1) % rule->colours);
    }
}

void play_solution(const Rule* rule, ColourBoard* lights, const ColourBoard* presses) {
    // Presses for another size would be read under the wrong cell numbers, so nothing is played.
    if (lights->columns != presses->columns || lights->rows != presses->rows) {
        return;
    }
    for (int row = 0; row < lights->rows; ++row) {
        for (int column = 0; column < lights->columns; ++column) {
            for (int j = presses->colour[cell_number(lights->columns, column, row)]; j > 0; --j) {
                press_button(rule, lights, column, row);
            }
        }
    }
}

int count_presses(const ColourBoard* presses) {
    int count = 0;
    for (int cell = 0; cell < presses->columns * presses->rows; ++cell) {
        count += presses->colour[cell];
    }
    return count;
}

}  // namespace quorvel
