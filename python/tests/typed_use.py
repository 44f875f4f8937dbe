"""A use of every call, for mypy to check against the stubs (not run)."""

from typing import Optional

import numpy as np

import quorvel


def use() -> int:
    rule = quorvel.Rule("x", wrap=True, colours=3, goal=2)
    puzzle = quorvel.Puzzle(4, 6, rule)
    board: quorvel.Board = puzzle.make_board(3, 1)
    answer: Optional[quorvel.Board] = puzzle.solve(board)
    fewest = puzzle.fewest(board.tolist(), budget=1000)
    total = 0 if fewest is None else fewest.count + int(fewest.proven) + fewest.lower_bound
    for presses in puzzle.answers(board):
        total += int(presses.sum())
    why = puzzle.explain(np.zeros((4, 6), np.uint8))
    if why is not None:
        total += why.board_sum - why.goal_sum + int(why.weights.sum())
    repair = puzzle.fewest_changes(board)
    total += repair.changes + puzzle.answer_count() + puzzle.most_presses() + puzzle.most_made()
    moved = puzzle.play(puzzle.press(puzzle.toggle(board, 0, 0), 1, 1), board)
    svg: str = puzzle.picture(moved, presses=True)._repr_svg_()
    try:
        quorvel.solve([[1, 0]], quorvel.Rule())
    except quorvel.BadSize as error:
        total += len(error.status)
    except quorvel.Error:
        pass
    presses, solved = puzzle.solve_many(np.stack([board, board]), threads=2)
    total += int(presses.sum()) + int(solved.sum())
    graph = quorvel.Graph(3, [(0, 1), (1, 2)], labels=["a", "b", "c"])
    named = graph.labelled(graph.goal())
    found = graph.fewest({"a": 1, "b": 1, "c": 1})
    total += sum(named.values()) + (0 if found is None else found.count) + len(graph.edges)
    total += int(graph == quorvel.Graph.from_networkx(None)) + len(quorvel.__version__)
    return total + len(svg) + (0 if answer is None else 1) + len(quorvel.shape_text(rule.shape))
