// Reading quorvel's input, a board file or (with --puzzle) a puzzle file
// read as quorvex reads it, from a file or standard input, with the one line
// that says why when it cannot be read or is refused. At most INPUT_LIMIT
// bytes are read: an input that never ends (a device, an endless pipe) is
// refused instead of read for ever, a regular file longer than that is
// refused by its size before a byte is read, and the bytes are never held,
// so the limit holds under any memory limit.
#pragma once

#include <quorvel/system.h>  // MAX_BOARD_SIDE

#include <cstddef>
#include <cstdint>

#include "companion/board_file.h"
#include "companion/options.h"
#include "companion/output.h"

namespace companion {

// The bytes a cell of the largest board may take in the file: its digit
// and up to seven blanks, commas and line ends round it (a separator and a
// CR LF take three).
inline constexpr std::size_t BYTES_A_CELL = 8;
// The input quorvel reads at most: BYTES_A_CELL for each cell of the
// largest board the library takes (128 MiB at 4096 a side, 32 GiB at
// 65,536), so that it follows the library's size limit. Counted in 64 bits
// on every machine: on a 32-bit one the figure is past size_t, and a file
// can be longer than memory.
inline constexpr std::uint64_t INPUT_LIMIT = BYTES_A_CELL *
                                             static_cast<std::uint64_t>(quorvel::MAX_BOARD_SIDE) *
                                             static_cast<std::uint64_t>(quorvel::MAX_BOARD_SIDE);
static_assert(INPUT_LIMIT / BYTES_A_CELL / static_cast<std::uint64_t>(quorvel::MAX_BOARD_SIDE) ==
                  static_cast<std::uint64_t>(quorvel::MAX_BOARD_SIDE),
              "the read limit overflows");

// Reads the input that options name into board with options.rule's
// colours. Returns SOLVED, or says why not and returns NO_INPUT or
// BAD_BOARD. Memory: a piece of the input (STREAM_PIECE, 64 KiB) and the
// board's cells.
Status read_input(const Options& options, BoardCells* board);

}  // namespace companion
