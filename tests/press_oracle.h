// The fewest presses that reach each pattern of lights from the dark board,
// found by going through every press set of a small board: the oracle the
// exhaustive tests hold the solvers to. It shares no code with them.
#pragma once

#include <cstdint>
#include <vector>

namespace test {

inline constexpr std::uint8_t UNREACHED = 0xFF;

// Bit k of a pattern is cell k = row * columns + column, the solvers'
// numbering.
struct PressOracle {
    std::vector<std::uint32_t> flips;  // flips[k]: the lights button k flips
    std::vector<std::uint8_t> fewest;  // by pattern of lights, or UNREACHED
};

// Fills oracle for a board of columns x rows, at most 25 cells.
void fill_press_oracle(int columns, int rows, PressOracle* oracle);

// The lights that the press set presses turns on from the dark board.
std::uint32_t lights_after(const PressOracle* oracle, std::uint32_t presses);

}  // namespace test
