"""The fewest's budget through the module: 2^quiet sets proves past 32."""

import os

import numpy as np

import quorvel


def test_a_budget_of_two_to_the_quiet_sets_proves_at_thirty_four():
    puzzle = quorvel.Puzzle(71, 83)  # 34 quiet sets
    lights = np.ones((71, 83), np.uint8)
    threads = min(max(os.cpu_count() or 1, 1), 64)
    short = puzzle.fewest(lights, budget=1 << 20)
    proof = puzzle.fewest(lights, budget=1 << 34, threads=threads)
    assert not short.proven
    assert proof.proven and proof.lower_bound == proof.count
    assert proof.count <= short.count and short.lower_bound <= proof.count
    assert proof.count == int(proof.presses.sum())
