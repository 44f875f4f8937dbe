/*
 * Sorts a board's buttons into those the chase computes from earlier ones and those left free, and
 * finds the lights no chased button fixes. geometry_of comes first, and the rest only read its
 * Geometry. links_of decides for a button; count_free and is_condition follow it, or interior's
 * shortcut for it. Chased buttons have distinct targets, so there are as many conditions as free
 * buttons, and list_conditions fills exactly F keys.
 */
#include "solver/engines/chase/chase_internal.h"

#include <algorithm>
#include <bit>

namespace quorvel::chase::detail {

Geometry geometry_of(const Rule& rule, int width, int height, bool transposed) {
    Geometry g{};
    g.width = width;
    g.height = height;
    g.wrap = rule.wrap;
    Shape shape = 0;
    for (Shape left = rule.shape; left != 0; left &= left - 1) {
        int bit = std::countr_zero(left);
        int dc = bit % SHAPE_SIDE;
        int dr = bit / SHAPE_SIDE;
        // The cells are turned within a mask, so that the next loop, taking bits from the lowest
        // up, meets them in the turned shape's reading order.
        shape |= Shape{1} << (transposed ? dc * SHAPE_SIDE + dr : bit);
    }
    for (Shape left = shape; left != 0; left &= left - 1) {
        int bit = std::countr_zero(left);
        g.dc[g.count] = bit % SHAPE_SIDE - SHAPE_REACH;
        g.dr[g.count] = bit / SHAPE_SIDE - SHAPE_REACH;
        ++g.count;
    }
    g.target_delta = g.dr[0] * width + g.dc[0];
    for (int s = 0; s < g.count; ++s) {
        // With an interior, every delta after the first is negative: the target's other buttons
        // come earlier. For the 3 x 3 block on width 10, target_delta is -11 and cell (1, 1) gives
        // -2 * 10 - 2 = -22.
        g.delta[s] = (g.dr[0] - g.dr[s]) * width + (g.dc[0] - g.dc[s]);
    }
    g.dedupe = g.wrap && (width <= 2 * SHAPE_REACH || height <= 2 * SHAPE_REACH);
    bool even = true;
    for (int s = 0; s < g.count; ++s) {
        even = even && (g.dc[s] + g.dr[s]) % 2 == 0;
    }
    // An odd side breaks the parity: on width 5, a step left from column 0 wraps to column 4, even
    // again.
    g.halves = even && (!g.wrap || (width % 2 == 0 && height % 2 == 0)) ? 2 : 1;
    int left = *std::min_element(g.dc, g.dc + g.count);
    int right = *std::max_element(g.dc, g.dc + g.count);
    int top = *std::min_element(g.dr, g.dr + g.count);
    int bottom = *std::max_element(g.dr, g.dr + g.count);
    // The cells are distinct, so as many as the bounding box holds make a full rectangle.
    if ((right - left + 1) * (bottom - top + 1) == g.count && bottom - top < 4 && g.count > 3) {
        g.across = right - left + 1;
        g.down = bottom - top + 1;
    }
    return g;
}

int cell_at(const Geometry& g, int column, int row) {
    if (g.wrap) {
        // A step of at most 8 from the board: a side or two round, no
        // division.
        while (column < 0) {
            column += g.width;
        }
        while (column >= g.width) {
            column -= g.width;
        }
        while (row < 0) {
            row += g.height;
        }
        while (row >= g.height) {
            row -= g.height;
        }
    } else if (column < 0 || column >= g.width || row < 0 || row >= g.height) {
        return -1;
    }
    return row * g.width + column;
}

int touching(const Geometry& g, int column, int row, int* buttons) {
    int count = 0;
    for (int s = 0; s < g.count; ++s) {
        int button = cell_at(g, column - g.dc[s], row - g.dr[s]);
        if (button < 0) {
            continue;
        }
        bool seen = false;
        for (int i = 0; i < count && g.dedupe && !seen; ++i) {
            seen = buttons[i] == button;
        }
        if (!seen) {
            buttons[count++] = button;
        }
    }
    return count;
}

void links_of(const Geometry& g, int column, int row, Links* links) {
    int cell = row * g.width + column;
    // An interior needs at least 9 columns and 7 rows, so here no offsets meet and none leaves the
    // board.
    if (interior(g, column, row)) {
        links->chased = true;
        links->target = cell + g.target_delta;
        links->count = g.count - 1;
        for (int s = 1; s < g.count; ++s) {
            links->button[s - 1] = cell + g.delta[s];
        }
        return;
    }
    links->chased = false;
    links->count = 0;
    links->target = cell_at(g, column + g.dc[0], row + g.dr[0]);
    if (links->target < 0) {
        return;
    }
    int all[MOST_OFFSETS];
    int count = touching(g, links->target % g.width, links->target / g.width, all);
    for (int i = 0; i < count; ++i) {
        // Only wrapping brings a later button: with the 3 x 3 block on a wrapped 10 x 10 board,
        // button 0's target is light 99, which button 88 also touches, so button 0 stays free.
        if (all[i] > cell) {
            links->count = 0;
            return;
        }
        if (all[i] != cell) {
            links->button[links->count++] = all[i];
        }
    }
    links->chased = true;
}

namespace {

// Whether the light is no chased button's target: a condition.
bool is_condition(const Geometry& g, int column, int row) {
    int bc = column - g.dc[0];
    int br = row - g.dr[0];
    int button = cell_at(g, bc, br);
    if (button < 0) {
        return true;
    }
    bc = button % g.width;
    br = button / g.width;
    if (interior(g, bc, br)) {
        return false;
    }
    Links links{};
    links_of(g, bc, br, &links);
    return !links.chased;
}

}  // namespace

int count_free(const Geometry& g, int* half_zero) {
    int count = 0;
    *half_zero = 0;
    Links links{};
    for (int row = 0; row < g.height; ++row) {
        // Two rows suffice at the bottom: a target lies at most 2 rows below its button, and its
        // other buttons no lower than that button.
        bool edge = row < 2 * SHAPE_REACH || row > g.height - 3;
        for (int column = 0; column < g.width; ++column) {
            if (!edge && column == 2 * SHAPE_REACH && g.width - 5 >= column) {
                column = g.width - 5;  // the interior's buttons are chased
                continue;
            }
            links_of(g, column, row, &links);
            if (!links.chased) {
                ++count;
                *half_zero += half_of(g, column, row) == 0 ? 1 : 0;
            }
        }
    }
    return count;
}

// The emission row of a leftover light: the last row of a button touching
// it (0 when none does), so that its sum is final once that row is chased.
namespace {

// When the board wraps, this may be far from the light: with the 3 x 3 block and 10 rows, a light
// in row 0 waits for row 9.
int emission_row(const Geometry& g, int light) {
    int buttons[MOST_OFFSETS];
    int count = touching(g, light % g.width, light / g.width, buttons);
    int last = 0;
    for (int i = 0; i < count; ++i) {
        last = std::max(last, buttons[i] / g.width);
    }
    return last;
}

}  // namespace

void list_conditions(System* s) {
    const Geometry& g = s->geometry;
    auto* keys = at_offset<std::uint64_t>(s, s->conditions);
    int count = 0;
    for (int row = 0; row < g.height; ++row) {
        // The targets of the row's interior buttons are no conditions.
        int button_row = row - g.dr[0];
        bool inner = button_row >= 2 * SHAPE_REACH && button_row <= g.height - 3;
        // The interior's columns moved by the first offset: for width 12 and dc[0] = -1, buttons 4
        // to 7 have lights 3 to 6.
        int skip_from = 2 * SHAPE_REACH + g.dc[0];
        int skip_to = g.width - 5 + g.dc[0];
        for (int column = 0; column < g.width; ++column) {
            if (inner && column == skip_from && skip_to >= column) {
                column = skip_to;
                continue;
            }
            if (is_condition(g, column, row)) {
                int light = row * g.width + column;
                keys[count++] = static_cast<std::uint64_t>(emission_row(g, light)) << 32 |
                                static_cast<std::uint32_t>(light);
            }
        }
    }
    // The open chase walks the keys with one cursor, row by row, so a key out of order would hold
    // up those after it. Positions in this order are what role and kept refer to.
    std::sort(keys, keys + count);
}

}  // namespace quorvel::chase::detail
