#include "companion/puzzle_reading.h"

#include "app/puzzle_file.h"

namespace companion {

namespace {

// The console's messages for a refused file are not quorvel's: they are
// dropped, and the caller says why in its own words.
bool drop(void* /*context*/, const char* /*bytes*/, size_t /*count*/) { return true; }

}  // namespace

PuzzleRead read_puzzle(ReadSome read_some, void* context,
                       std::uint8_t cells[PUZZLE_SIDE * PUZZLE_SIDE]) {
    platform::TextIn in{};
    platform::text_in_init(&in, read_some, context);
    platform::TextOut messages{};
    platform::text_out_init(&messages, drop, nullptr);
    quorvel::Board board{};
    switch (app::load_puzzle(&in, "", &board, &messages)) {
    case app::Load::premature_line:
        return PuzzleRead::premature_line;
    case app::Load::too_few_rows:
        return PuzzleRead::too_few_rows;
    case app::Load::rows_read:
        break;
    }
    for (int row = 0; row < PUZZLE_SIDE; ++row) {
        for (int column = 0; column < PUZZLE_SIDE; ++column) {
            cells[row * PUZZLE_SIDE + column] = static_cast<std::uint8_t>(board.cell[row][column]);
        }
    }
    return PuzzleRead::board;
}

}  // namespace companion
