// Reading quorvel's input, a board file or (with --puzzle) a puzzle file
// read as quorvex reads it, from a file or standard input, with the one line
// that says why when it cannot be read or is refused. At most INPUT_LIMIT
// bytes are read: an input that never ends (a device, an endless pipe) is
// refused instead of read for ever, and the bytes are never held, so the
// limit holds under any memory limit.
#pragma once

#include <cstddef>

#include "companion/board_file.h"
#include "companion/options.h"
#include "companion/output.h"

namespace companion {

// The largest board, 4096 x 4096 with a separator between cells, takes
// about 32 MiB.
inline constexpr std::size_t INPUT_LIMIT = std::size_t{64} << 20;

// Reads the input that options name into board with options.rule's
// colours. Returns SOLVED, or says why not and returns NO_INPUT or
// BAD_BOARD. Memory: a piece of the input (64 KiB) and the board's cells.
Status read_input(const Options& options, BoardCells* board);

}  // namespace companion
