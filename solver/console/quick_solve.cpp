#include "solver/console/quick_solve.h"

#include "solver/console/solver_matrix.h"

namespace quorvel {

void quick_solve(const Board* board, Solution* solution) {
    int32_t lit[SOLVE_SIZE];
    int32_t press[SOLVE_SIZE];
    solution->cell[3][4] = 0;
    solution->cell[4][4] = 0;
    for (int k = 0; k < SOLVE_SIZE; ++k) {
        lit[k] = board->cell[k % GRID_SIZE][k / GRID_SIZE] != 0 ? 1 : 0;
    }
    // Row j of the table against the lit cells, modulo 2. Every term is 0 or
    // 1, so summing the 23 first and taking the parity once gives the same
    // bit as reducing after each step, without a division in the chain.
    for (int j = 0; j < SOLVE_SIZE; ++j) {
        int32_t sum = 0;
        for (int k = 0; k < SOLVE_SIZE; ++k) {
            sum += solver_matrix[j * SOLVE_SIZE + k] * lit[k];
        }
        press[j] = sum % 2;
    }
    for (int k = 0; k < SOLVE_SIZE; ++k) {
        solution->cell[k % GRID_SIZE][k / GRID_SIZE] = press[k];
    }
}

}  // namespace quorvel
