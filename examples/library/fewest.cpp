// A program of a user's own on the Quorvel library: reads a board from
// standard input, one row a line of 0 (dark) and 1 (lit), and prints the
// fewest presses that turn it dark, as rows of 0 and 1 (1: press).
#include <quorvel/any_size.h>

#include <cstdio>

int main() {
    static solver::PressSystem system;  // about 50 KB: not on the stack
    static uint8_t cells[solver::MAX_CELLS];
    int columns = 0;
    int rows = 0;
    int count = 0;
    bool ragged = false;
    for (int c = 0; c != EOF;) {
        c = std::getchar();
        if ((c == '0' || c == '1') && count < solver::MAX_CELLS) {
            cells[count++] = static_cast<uint8_t>(c - '0');
        } else if ((c == '\n' || c == EOF) && count > rows * columns) {
            columns = rows == 0 ? count : columns;
            ragged = ragged || count != ++rows * columns;
        }
    }
    solver::Pattern lights;
    solver::Pattern presses;
    if (rows == 0 || ragged || !solver::pattern_from_cells(cells, columns, rows, &lights) ||
        !solver::build_press_system(columns, rows, &system)) {
        std::fputs("fewest: give rows of 0 and 1, all the same length, at most 20 x 20\n", stderr);
        return 2;
    }
    int fewest = solver::solve_pattern(&system, &lights, &presses);
    if (fewest < 0) {
        std::puts("no answer");
        return 1;
    }
    std::printf("%d presses:\n", fewest);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            std::putchar(solver::pattern_cell(&presses, column, row) ? '1' : '0');
        }
        std::putchar('\n');
    }
    return 0;
}
