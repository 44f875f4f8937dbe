#include "app/report.h"

namespace app {

void print_grid(const int32_t (*grid)[solver::GRID_SIZE], platform::TextOut* out) {
    for (int row = 0; row < solver::GRID_SIZE; ++row) {
        for (int column = 0; column < solver::GRID_SIZE; ++column) {
            platform::put_int(out, grid[row][column]);
            platform::put_text(out, column < solver::GRID_SIZE - 1 ? " " : "\n");
        }
    }
}

bool report(solver::Board* board, const solver::Solution* solution, platform::TextOut* out) {
    solver::play_solution(board, solution);
    if (!solver::is_dark(board)) {
        platform::put_text(out, "Could not find quick solution");
        return false;
    }
    platform::put_text(out, "The solution is(Push buttons repsented by 1's):\n");
    print_grid(solution->cell, out);
    return true;
}

}  // namespace app
