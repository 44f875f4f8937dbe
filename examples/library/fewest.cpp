// A program of a user's own on the Quorvel library: reads a board from
// standard input, one row a line of 0 (dark) and 1 (lit), and prints the
// fewest presses that turn it dark, as rows of 0 and 1 (1: press). Boards
// of any size up to 65,536 x 65,536 (memory allowing: the board is a byte
// a cell); the Puzzle holds the storage they need.
#include <quorvel/quorvel.h>

#include <cstdio>
#include <vector>

int main() {
    std::vector<std::uint8_t> cells;
    int columns = 0;
    int rows = 0;
    bool ragged = false;
    for (int c = 0; c != EOF;) {
        c = std::getchar();
        if (c == '0' || c == '1') {
            cells.push_back(static_cast<std::uint8_t>(c - '0'));
        } else if ((c == '\n' || c == EOF) && static_cast<int>(cells.size()) > rows * columns) {
            columns = rows == 0 ? static_cast<int>(cells.size()) : columns;
            ragged = ragged || static_cast<int>(cells.size()) != ++rows * columns;
        }
    }
    quorvel::Puzzle puzzle(quorvel::PLAIN_RULE, columns, rows);
    if (ragged || puzzle.status() != quorvel::Status::ok) {
        (void)std::fprintf(
            stderr,
            "fewest: give rows of 0 and 1, all the same length, at most 65,536 x 65,536 (%s)\n",
            ragged ? "ragged" : quorvel::status_name(puzzle.status()));
        return 2;
    }
    quorvel::Answer fewest = puzzle.fewest(cells);
    if (fewest.status != quorvel::Status::ok) {
        std::puts(fewest.status == quorvel::Status::no_answer
                      ? "no answer"
                      : quorvel::status_name(fewest.status));
        return 1;
    }
    std::printf("%d presses%s:\n", fewest.count, fewest.proven ? "" : " (not proven fewest)");
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            std::putchar(
                fewest.presses[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                               static_cast<std::size_t>(column)] != 0
                    ? '1'
                    : '0');
        }
        std::putchar('\n');
    }
    return 0;
}
