"""A solve called from Python against the same solve called from C++.

Run by hand on the module in a build tree (doc/FIGURES.md):
    PYTHONPATH=build/test/python python3 bench/python_bench.py
Both on the same Puzzle (system and work) and board in one run, the best of
rounds; the Python call includes reading the board and the new answer array.
"""

import timeit

import numpy as np

import quorvel
from quorvel import _quorvel

ROUNDS = 7


def python_seconds(puzzle, board, repeats):
    timer = timeit.Timer(lambda: puzzle.solve(board))
    return min(timer.repeat(ROUNDS, repeats)) / repeats


def main():
    print(f"{'size':>12} {'C++':>12} {'Python':>12} {'ratio':>7} {'overhead':>10}")
    for side, repeats in ((5, 200000), (100, 2000), (1000, 5)):
        puzzle = quorvel.Puzzle(side, side)
        rng = np.random.default_rng(side)
        board = puzzle.play(puzzle.goal(), rng.integers(0, 2, (side, side), dtype=np.uint8))
        python_seconds(puzzle, board, max(1, repeats // 10))  # warm the caches
        cpp = _quorvel._solve_seconds(puzzle, board, repeats, ROUNDS)
        python = python_seconds(puzzle, board, repeats)
        print(f"{side:>5} x {side:<5} {cpp * 1e6:>9.2f} us {python * 1e6:>9.2f} us "
              f"{python / cpp:>7.3f} {(python - cpp) * 1e6:>7.2f} us")


if __name__ == "__main__":
    main()
