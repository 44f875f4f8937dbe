// A program of a user's own on the Quorvel library: reads a board from
// standard input, one row a line of 0 (dark) and 1 (lit), and prints the
// fewest presses that turn it dark, as rows of 0 and 1 (1: press). The
// library allocates nothing: the program asks it how much storage a size
// takes and hands that in.
#include <quorvel/any_size.h>

#include <cstdio>
#include <vector>

int main() {
    std::vector<uint8_t> cells;
    int columns = 0;
    int rows = 0;
    bool ragged = false;
    for (int c = 0; c != EOF;) {
        c = std::getchar();
        if (c == '0' || c == '1') {
            cells.push_back(static_cast<uint8_t>(c - '0'));
        } else if ((c == '\n' || c == EOF) && static_cast<int>(cells.size()) > rows * columns) {
            columns = rows == 0 ? static_cast<int>(cells.size()) : columns;
            ragged = ragged || static_cast<int>(cells.size()) != ++rows * columns;
        }
    }
    std::size_t pattern_words = quorvel::pattern_bytes(columns, rows) / 8;
    std::vector<uint64_t> tables(quorvel::press_system_bytes(columns, rows) / 8);
    std::vector<uint64_t> lights_words(pattern_words);
    std::vector<uint64_t> presses_words(pattern_words);
    quorvel::Pattern lights{};
    quorvel::Pattern presses{};
    quorvel::PressSystem system{};
    if (rows == 0 || ragged || !quorvel::make_pattern(columns, rows, lights_words.data(), &lights) ||
        !quorvel::make_pattern(columns, rows, presses_words.data(), &presses) ||
        !quorvel::build_press_system(columns, rows, tables.data(), &system)) {
        std::fputs("fewest: give rows of 0 and 1, all the same length, at most 4096 x 4096\n",
                   stderr);
        return 2;
    }
    quorvel::pattern_from_cells(cells.data(), &lights);
    std::vector<uint64_t> work(quorvel::fewest_work_bytes(&system) / 8);
    quorvel::Fewest fewest =
        quorvel::solve_fewest(&system, &lights, work.data(), work.size() * 8, &presses);
    if (fewest.presses < 0) {
        std::puts("no answer");
        return 1;
    }
    std::printf("%d presses%s:\n", fewest.presses, fewest.proven ? "" : " (not proven fewest)");
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            std::putchar(quorvel::pattern_cell(&presses, column, row) ? '1' : '0');
        }
        std::putchar('\n');
    }
    return 0;
}
