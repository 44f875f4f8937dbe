// Arbitrary bytes as a puzzle file, through the program's own reader, solver
// and report, in-process. Beyond not crashing, every run must keep what the
// program promises for any file:
//  - it ends in exactly one way: a solution, no solution, a premature line or
//    too few rows, each with exactly its own bytes and exit status;
//  - a printed grid solves the board that was read, and leaves the last two
//    buttons unpressed; a board of 0 and 1 is solved exactly when the parity
//    rule says it can be;
//  - every line feed that reaches the output is preceded by CR, and every CR
//    is followed by one;
//  - the outcome does not depend on how the host cuts its reads.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/puzzle_file.h"
#include "platform/text_in.h"
#include "platform/text_out.h"
#include "solver/console/board.h"
#include "solver/console/quick_solve.h"

namespace {

using quorvel::GRID_SIZE;

const char* const NAME = "puzzle.txt";
const std::string HEADING = "The solution is(Push buttons repsented by 1's):\r\n";
const std::string NO_SOLUTION = "Could not find quick solution";
const std::string PREMATURE = std::string("A line in ") + NAME + " ends premiturly";
const std::string TOO_FEW = std::string("The file ") + NAME + " has fewer than five rows\r\n";

[[noreturn]] void broken(const char* property, const std::string& out) {
    (void)std::fprintf(stderr, "broken: %s\noutput was: \"%s\"\n", property, out.c_str());
    std::abort();
}

void require(bool holds, const char* property, const std::string& out) {
    if (!holds) {
        broken(property, out);
    }
}

struct Source {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t offset;
    std::size_t chunk;  // most bytes one read hands over
};

int read_source(void* context, unsigned char* buffer, int capacity) {
    auto* source = static_cast<Source*>(context);
    std::size_t count = source->size - source->offset;
    count = count < source->chunk ? count : source->chunk;
    count = count < static_cast<std::size_t>(capacity) ? count : static_cast<std::size_t>(capacity);
    for (std::size_t i = 0; i < count; ++i) {
        buffer[i] = source->data[source->offset + i];
    }
    source->offset += count;
    return static_cast<int>(count);
}

bool write_sink(void* context, const char* bytes, std::size_t count) {
    static_cast<std::string*>(context)->append(bytes, count);
    return true;
}

struct Outcome {
    app::ExitStatus status;
    std::string out;
};

Outcome solve(const std::uint8_t* data, std::size_t size, std::size_t chunk) {
    Source source{data, size, 0, chunk};
    platform::TextIn in;
    platform::text_in_init(&in, read_source, &source);
    Outcome outcome{app::EXIT_SOLVED, ""};
    platform::TextOut text;
    platform::text_out_init(&text, write_sink, &outcome.out);
    outcome.status = app::solve_puzzle(&in, NAME, &text);
    require(platform::finish_text(&text), "every byte is written", outcome.out);
    return outcome;
}

// A board of 0 and 1 can be solved exactly when it has an even number of lit
// cells on each of these two patterns.
bool parity_solvable(const quorvel::Board* board) {
    static const char* const PATTERNS[2][GRID_SIZE] = {
        {"01110", "10101", "11011", "10101", "01110"},
        {"11011", "00000", "11011", "00000", "11011"}};
    for (const auto& pattern : PATTERNS) {
        int lit = 0;
        for (int row = 0; row < GRID_SIZE; ++row) {
            for (int column = 0; column < GRID_SIZE; ++column) {
                lit += pattern[row][column] == '1' ? board->cell[row][column] : 0;
            }
        }
        if (lit % 2 != 0) {
            return false;
        }
    }
    return true;
}

bool zero_and_one_only(const quorvel::Board* board) {
    // cppcheck-suppress constVariable ; it is const, and cppcheck 2.10 misreads the array
    for (const auto& row : board->cell) {
        for (std::int32_t cell : row) {
            if (cell != 0 && cell != 1) {
                return false;
            }
        }
    }
    return true;
}

// The grid under the heading, or false when the text is not five lines of
// five 0 or 1 digits separated by single spaces.
bool parse_grid(const std::string& text, quorvel::Solution* grid) {
    constexpr std::size_t LINE = 2 * GRID_SIZE + 1;  // "d d d d d" and CR LF
    if (text.size() != LINE * GRID_SIZE) {
        return false;
    }
    for (int row = 0; row < GRID_SIZE; ++row) {
        const char* line = text.data() + LINE * static_cast<std::size_t>(row);
        for (int column = 0; column < GRID_SIZE; ++column) {
            std::size_t at = 2 * static_cast<std::size_t>(column);
            char digit = line[at];
            char after = line[at + 1];
            if ((digit != '0' && digit != '1') || after != (column < GRID_SIZE - 1 ? ' ' : '\r')) {
                return false;
            }
            grid->cell[row][column] = digit - '0';
        }
        if (line[LINE - 1] != '\n') {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Outcome whole = solve(data, size, size + 1);
    const std::string& out = whole.out;

    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\n') {
            require(i > 0 && out[i - 1] == '\r', "a line feed comes after CR", out);
        }
        if (out[i] == '\r') {
            require(i + 1 < out.size() && out[i + 1] == '\n', "a CR comes before a line feed", out);
        }
    }

    for (std::size_t chunk : {std::size_t{1}, std::size_t{7}}) {
        Outcome cut = solve(data, size, chunk);
        require(cut.status == whole.status && cut.out == whole.out,
                "reads cut small give the same outcome", out);
    }

    // The board as the reader fills it, for checking what was printed.
    Source source{data, size, 0, size + 1};
    platform::TextIn in;
    platform::text_in_init(&in, read_source, &source);
    std::string messages;
    platform::TextOut text;
    platform::text_out_init(&text, write_sink, &messages);
    quorvel::Board board{};
    app::Load loaded = app::load_puzzle(&in, NAME, &board, &text);
    platform::finish_text(&text);

    switch (whole.status) {
    case app::EXIT_REFUSED:
        require((loaded == app::Load::premature_line && out == PREMATURE) ||
                    (loaded == app::Load::too_few_rows && out == TOO_FEW),
                "a refusal is one of the two messages, alone", out);
        require(messages == out, "the refusal is the reader's message", out);
        break;
    case app::EXIT_NO_SOLUTION:
        require(loaded == app::Load::rows_read && out == NO_SOLUTION,
                "no solution is the one message, alone", out);
        require(!zero_and_one_only(&board) || !parity_solvable(&board),
                "a board of 0 and 1 that can be solved is solved", out);
        break;
    case app::EXIT_SOLVED: {
        require(loaded == app::Load::rows_read && out.compare(0, HEADING.size(), HEADING) == 0,
                "a solution starts with its heading", out);
        quorvel::Solution grid{};
        require(parse_grid(out.substr(HEADING.size()), &grid),
                "the heading is followed by the grid", out);
        require(grid.cell[3][4] == 0 && grid.cell[4][4] == 0, "the last two buttons stay unpressed",
                out);
        require(!zero_and_one_only(&board) || parity_solvable(&board),
                "only a board that can be solved is solved", out);
        quorvel::play_solution(&board, &grid);
        require(quorvel::is_dark(&board), "the printed grid turns the board dark", out);
        break;
    }
    default:
        broken("the run ends in one of the four ways", out);
    }
    return 0;
}
