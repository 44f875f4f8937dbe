// The tests' own press rule for every shape, wrap or not, written apart
// from the library's: what each button touches, each light once, and
// pressing a press board onto a board, mod k.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace test {

struct RuleCase {
    std::uint32_t shape;  // bit (dr + 2) * 5 + dc + 2
    bool wrap;
    int colours;
    int goal;
};

inline std::uint32_t window_bit(int dc, int dr) {
    return std::uint32_t{1} << ((dr + 2) * 5 + dc + 2);
}

// A shape not symmetric under any turn or reflection.
inline const std::uint32_t LOPSIDED =
    window_bit(0, 0) | window_bit(1, 0) | window_bit(0, -2) | window_bit(-1, 1);

// touched[button]: the lights a press of it steps.
inline std::vector<std::vector<int>> touched_lights(const RuleCase& rule, int columns, int rows) {
    auto cells = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    std::vector<std::vector<int>> touched(cells);
    std::vector<int> last(cells, -1);
    for (int button = 0; button < static_cast<int>(cells); ++button) {
        for (int dr = -2; dr <= 2; ++dr) {
            for (int dc = -2; dc <= 2; ++dc) {
                if ((rule.shape & window_bit(dc, dr)) == 0) {
                    continue;
                }
                int x = button % columns + dc;
                int y = button / columns + dr;
                if (rule.wrap) {
                    x = ((x % columns) + columns) % columns;
                    y = ((y % rows) + rows) % rows;
                } else if (x < 0 || x >= columns || y < 0 || y >= rows) {
                    continue;
                }
                int light = y * columns + x;
                if (last[static_cast<std::size_t>(light)] != button) {
                    last[static_cast<std::size_t>(light)] = button;
                    touched[static_cast<std::size_t>(button)].push_back(light);
                }
            }
        }
    }
    return touched;
}

// lights after pressing each button presses[button] times.
inline void press_all(const std::vector<std::vector<int>>& touched, int colours,
                      const std::vector<std::uint8_t>& presses, std::vector<std::uint8_t>* lights) {
    for (std::size_t button = 0; button < touched.size(); ++button) {
        for (int light : touched[button]) {
            auto& colour = (*lights)[static_cast<std::size_t>(light)];
            colour = static_cast<std::uint8_t>((colour + presses[button]) % colours);
        }
    }
}

inline bool all_at(const std::vector<std::uint8_t>& lights, int colour) {
    return std::all_of(lights.begin(), lights.end(),
                       [colour](std::uint8_t light) { return light == colour; });
}

}  // namespace test
