"""The module's costs, each against its baseline in the same run.

Run by hand on the module in a build tree (doc/FIGURES.md):
    PYTHONPATH=build/test/python python3 bench/python_bench.py
- A solve called from Python against the same solve called from C++, on the
  same Puzzle (system and work) and board, the best of rounds; the Python
  call includes reading the board and the new answer array.
- A stack of 5 x 5 boards by one solve_many call on 1 and 4 threads against
  a Python loop of solve.
- Four searches (fewest) on four Python threads, a Puzzle each, against the
  same four one after another: the GIL released, the ratio is near 1/4.
"""

import threading
import time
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


def best_seconds(call, rounds=ROUNDS):
    best = None
    for _ in range(rounds):
        start = time.perf_counter()
        call()
        took = time.perf_counter() - start
        best = took if best is None or took < best else best
    return best


def stack():
    puzzle = quorvel.Puzzle(5, 5)
    boards = np.random.default_rng(1).integers(0, 2, (100000, 5, 5), dtype=np.uint8)
    loop = best_seconds(lambda: [puzzle.solve(board) for board in boards], 3)
    print(f"\n{len(boards)} boards of 5 x 5: a loop of solve {loop:.3f} s")
    for threads in (1, 4):
        many = best_seconds(lambda: puzzle.solve_many(boards, threads=threads))
        print(f"  solve_many on {threads} thread(s) {many:.4f} s, {loop / many:.1f} x the loop")


def searches():
    rule, side, budget = quorvel.Rule("block"), 20, 1 << 28
    puzzles = [quorvel.Puzzle(side, side, rule) for _ in range(4)]
    rng = np.random.default_rng(1)
    board = puzzles[0].play(puzzles[0].goal(), rng.integers(0, 2, (side, side), dtype=np.uint8))

    def in_turn():
        for puzzle in puzzles:
            puzzle.fewest(board, budget=budget)

    def at_once():
        threads = [threading.Thread(target=puzzle.fewest, args=(board, budget))
                   for puzzle in puzzles]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()

    turn, once = best_seconds(in_turn, 3), best_seconds(at_once, 3)
    print(f"\nfour fewest searches ({side} x {side} block, budget 2^28): in turn {turn:.3f} s, "
          f"on four Python threads {once:.3f} s, ratio {once / turn:.3f}")


if __name__ == "__main__":
    main()
    stack()
    searches()
