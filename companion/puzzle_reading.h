// A file read as the console program quorvex reads a puzzle file, with its
// own reader: the first five lines of two characters or more, the first
// five digits of each, everything else passed over, the rest of the file
// never looked at; CR bytes dropped and a 0x1A byte ending the input as in
// a DOS text file. Kept apart from the rest of quorvel, which sees the
// library's headers as installed, because the console's reader includes
// them from the source tree.
#pragma once

#include <cstdint>

namespace companion {

inline constexpr int PUZZLE_SIDE = 5;

enum class PuzzleRead {
    board,           // the 5 x 5 board is read
    premature_line,  // a line among the first five usable ones holds fewer than five digits
    too_few_rows,    // the input ended before five usable lines
};

// Fills up to capacity bytes; returns how many, 0 at the end, -1 on an error.
using ReadSome = int (*)(void* context, unsigned char* buffer, int capacity);

// Reads the puzzle through read_some into cells: 25 digit values, 0 to 9,
// in reading order. Reads no further than the line with the fifth row.
// Costs a pass over the bytes it reads, and no heap.
PuzzleRead read_puzzle(ReadSome read_some, void* context,
                       std::uint8_t cells[PUZZLE_SIDE * PUZZLE_SIDE]);

}  // namespace companion
