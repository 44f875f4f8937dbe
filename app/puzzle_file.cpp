#include "app/puzzle_file.h"

#include <string.h>

#include "app/report.h"
#include "solver/console/quick_solve.h"

namespace app {

namespace {

// One read of the file takes at most this less one characters.
constexpr int LINE_BUFFER = 1024;

// Stores the first five digits of line into board row; false when the line
// ends first. Everything but a digit is passed over.
bool read_row(const char* line, int32_t* row) {
    int digits = 0;
    for (const char* c = line; *c != '\0' && digits < quorvel::GRID_SIZE; ++c) {
        if (*c >= '0' && *c <= '9') {
            row[digits++] = *c - '0';
        }
    }
    return digits == quorvel::GRID_SIZE;
}

}  // namespace

void print_about_file(platform::TextOut* out, const char* before, const char* name,
                      const char* after) {
    platform::put_text(out, before);
    platform::put_text(out, name);
    platform::put_text(out, after);
}

Load load_puzzle(platform::TextIn* in, const char* name, quorvel::Board* board,
                 platform::TextOut* out) {
    char line[LINE_BUFFER];
    int rows = 0;
    while (rows < quorvel::GRID_SIZE && platform::read_text_line(in, line, LINE_BUFFER) > 0) {
        if (strlen(line) < 2) {
            continue;  // a blank line, or a lone character ending the file
        }
        line[strcspn(line, "\r\n")] = '\0';
        if (!read_row(line, board->cell[rows])) {
            print_about_file(out, "A line in ", name, " ends premiturly");
            return Load::premature_line;
        }
        ++rows;
    }
    if (rows < quorvel::GRID_SIZE) {
        print_about_file(out, "The file ", name, " has fewer than five rows\n");
        return Load::too_few_rows;
    }
    return Load::rows_read;
}

ExitStatus solve_board(quorvel::Board* board, platform::TextOut* out) {
    quorvel::Solution solution{};
    quorvel::quick_solve(board, &solution);
    return report(board, &solution, out) ? EXIT_SOLVED : EXIT_NO_SOLUTION;
}

ExitStatus solve_puzzle(platform::TextIn* in, const char* name, platform::TextOut* out) {
    quorvel::Board board{};
    if (load_puzzle(in, name, &board, out) != Load::rows_read) {
        return EXIT_REFUSED;
    }
    return solve_board(&board, out);
}

}  // namespace app
