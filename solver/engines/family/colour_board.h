// The family engine's board (family.h): a colour per cell of a board up to
// SMALL_SIDE x SMALL_SIDE, in fixed storage, and the moves on it. Inside
// the library; the public calls take byte boards of any size (system.h).
#pragma once

#include <cstdint>

#include <quorvel/rule.h>
#include "solver/engines/plain/pattern.h"

namespace quorvel {

// A board for a rule: a colour per cell, reading order. Bytes past the last
// cell are 0.
struct ColourBoard {
    int columns;
    int rows;
    std::uint8_t colour[SMALL_CELLS];
};

// Makes board all colour 0 at the given size. Returns false, leaving board
// as it was, when a side is outside 1 to SMALL_SIDE.
bool clear_colour_board(ColourBoard* board, int columns, int rows);

// Sets every light of lights to the rule's goal colour: the board to reach.
void fill_goal(const Rule* rule, ColourBoard* lights);

// Whether every light is at the rule's goal colour.
bool at_goal(const Rule* rule, const ColourBoard* lights);

// Steps one light to its next colour; off the board it does nothing.
void toggle_light(const Rule* rule, ColourBoard* lights, int column, int row);

// The lights a press of the button touches on a columns x rows board, each
// once, in the order of the shape's bits: written to cells (SHAPE_SIDE^2 at
// most), and their number returned.
int touched_lights(const Rule* rule, int columns, int rows, int column, int row, int* cells);

// Steps every light the rule's shape touches from the button; a button off
// the board does nothing. Costs a pass over the shape's 25 cells.
void press_button(const Rule* rule, ColourBoard* lights, int column, int row);

// Presses each button as many times as presses holds at its cell. Boards of
// different sizes leave lights as they were. Costs a pass over the cells for
// each press.
void play_solution(const Rule* rule, ColourBoard* lights, const ColourBoard* presses);

// The presses of a press board: a button pressed j times counts j.
int count_presses(const ColourBoard* presses);

}  // namespace quorvel
