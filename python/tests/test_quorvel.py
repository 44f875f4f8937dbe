"""The module against a brute force over every press set, written here."""

import doctest
import itertools
import pathlib
import pickle
import re
import subprocess
import sys
import threading
import warnings

import numpy as np
import pytest

import quorvel


SOURCE = pathlib.Path(__file__).resolve().parents[2]
GUIDE = SOURCE / "doc" / "PYTHON.md"


def shape_bits(cells):
    return sum(1 << ((dr + 2) * 5 + dc + 2) for dr, dc in cells)


CROSS = [(0, 0), (-1, 0), (1, 0), (0, -1), (0, 1)]
X = [(0, 0), (-1, -1), (-1, 1), (1, -1), (1, 1)]
BLOCK = [(dr, dc) for dr in (-1, 0, 1) for dc in (-1, 0, 1)]
SIGMA = CROSS[1:]
LOPSIDED = [(0, 0), (0, 1), (1, 0), (2, -1)]  # not its own reflection
SHAPES = {"cross": CROSS, "x": X, "block": BLOCK, "sigma": SIGMA, "lopsided": LOPSIDED}

# (colours, goal, sizes): every press set of each size is gone through.
COLOURS = [(2, 0, [(1, 1), (1, 4), (2, 2), (2, 3), (3, 3)]),
           (2, 1, [(2, 2), (3, 2)]),
           (3, 2, [(1, 3), (2, 2), (2, 3)]),
           (4, 1, [(2, 2), (1, 4)]),
           (6, 5, [(1, 3), (2, 2)])]
CASES = [(name, wrap, k, goal, rows, columns)
         for name in SHAPES for wrap in (False, True)
         for k, goal, sizes in COLOURS for rows, columns in sizes]


def press_matrix(cells, wrap, rows, columns):
    """A[light, button] = 1 when the button steps the light (once at most)."""
    n = rows * columns
    a = np.zeros((n, n), np.int64)
    for r, c in itertools.product(range(rows), range(columns)):
        for dr, dc in cells:
            tr, tc = r + dr, c + dc
            if wrap:
                tr, tc = tr % rows, tc % columns
            elif not (0 <= tr < rows and 0 <= tc < columns):
                continue
            a[tr * columns + tc, r * columns + c] = 1
    return a


class Brute:
    def __init__(self, name, wrap, k, goal, rows, columns):
        self.k, self.goal, self.rows, self.columns = k, goal, rows, columns
        self.a = press_matrix(SHAPES[name], wrap, rows, columns)
        n = rows * columns
        self.presses = np.array(list(itertools.product(range(k), repeat=n)), np.int64)
        self.effect = (self.presses @ self.a.T) % k  # what each press set adds

    def answers(self, lights):
        need = (self.goal - lights.reshape(-1)) % self.k
        return self.presses[(self.effect == need).all(axis=1)]

    def solvable_boards(self):
        return np.unique((self.goal - self.effect) % self.k, axis=0)


def puzzle_of(name, wrap, k, goal, rows, columns):
    rule = quorvel.Rule(shape_bits(SHAPES[name]), wrap=wrap, colours=k, goal=goal)
    return quorvel.Puzzle(rows, columns, rule)


def boards(k, rows, columns, count=6, seed=1):
    rng = np.random.default_rng(seed)
    yield np.zeros((rows, columns), np.uint8)
    for _ in range(count):
        yield rng.integers(0, k, (rows, columns), dtype=np.uint8)


def played(brute, lights, presses):
    """The board after presses, by the matrix: NumPy alone."""
    after = (lights.reshape(-1).astype(np.int64) + brute.a @ presses.reshape(-1)) % brute.k
    return after.reshape(lights.shape)


@pytest.mark.parametrize("case", CASES, ids=lambda case: "-".join(map(str, case)))
def test_every_question_against_every_press_set(case):
    brute, puzzle = Brute(*case), puzzle_of(*case)
    k, goal = brute.k, brute.goal
    solvable = {tuple(board) for board in brute.solvable_boards()}
    quiet = len(brute.answers(puzzle.goal()))
    assert puzzle.answer_count() == quiet
    for lights in boards(k, brute.rows, brute.columns):
        answers = brute.answers(lights)
        answer = puzzle.solve(lights)
        fewest = puzzle.fewest(lights)
        why = puzzle.explain(lights)
        walked = [presses.reshape(-1) for presses in puzzle.answers(lights)]
        if len(answers) == 0:
            assert answer is None and fewest is None and walked == []
            weights = why.weights.reshape(-1).astype(np.int64)
            assert ((weights @ brute.a) % k == 0).all()  # no press changes the weighted sum
            assert why.board_sum == weights @ lights.reshape(-1) % k
            assert why.goal_sum == weights.sum() * goal % k
            assert why.board_sum != why.goal_sum
        else:
            assert why is None
            assert (played(brute, lights, answer) == goal).all()
            assert fewest.proven and fewest.count == answers.sum(axis=1).min()
            on_two = puzzle.fewest(lights, threads=2)
            assert on_two.proven and on_two.count == fewest.count
            assert (played(brute, lights, on_two.presses) == goal).all()
            assert fewest.presses.sum() == fewest.count
            assert (played(brute, lights, fewest.presses) == goal).all()
            assert sorted(map(tuple, walked)) == sorted(map(tuple, answers))
            assert len(answers) == quiet
        repair = puzzle.fewest_changes(lights)
        distance = min(int((np.array(board) != lights.reshape(-1)).sum()) for board in solvable)
        assert repair.changes == distance
        assert tuple(repair.board.reshape(-1)) in solvable
        assert (repair.board != lights).sum() == distance


MADE = [("cross", False, 2, 0, 3, 3), ("x", True, 3, 2, 2, 3), ("block", False, 2, 1, 3, 3),
        ("lopsided", False, 4, 1, 2, 2), ("sigma", True, 6, 5, 2, 2)]


@pytest.mark.parametrize("case", MADE, ids=lambda case: "-".join(map(str, case)))
def test_made_boards_have_their_fewest_presses(case):
    brute, puzzle = Brute(*case), puzzle_of(*case)
    for presses in range(puzzle.most_made() + 1):
        for seed in (1, 20261225):
            board = puzzle.make_board(presses, seed)
            assert brute.answers(board).sum(axis=1).min() == presses
            assert (puzzle.make_board(presses, seed) == board).all()  # seeded


def test_plain_rule_at_large_sizes_in_and_out_as_one_array():
    puzzle = quorvel.Puzzle(100, 120)
    rng = np.random.default_rng(5)
    presses = rng.integers(0, 2, (100, 120), dtype=np.uint8)
    board = puzzle.play(puzzle.goal(), presses)
    answer = puzzle.solve(board)
    assert answer.shape == (100, 120) and answer.dtype == np.uint8
    assert (puzzle.play(board, answer) == 0).all()


def test_fewest_on_threads_proves_what_one_thread_proves():
    # 19 x 19 has 16 quiet sets; the torus of three colours takes the
    # family's search.
    for puzzle in (quorvel.Puzzle(19, 19), quorvel.Puzzle(6, 6, quorvel.Rule(wrap=True, colours=3))):
        board = puzzle.play(puzzle.goal(), np.eye(puzzle.rows, puzzle.columns, dtype=np.uint8))
        one = puzzle.fewest(board)
        assert one.proven
        for threads in (2, 4, 0):
            many = puzzle.fewest(board, threads=threads)
            assert many.proven and many.count == one.count
            assert (puzzle.play(board, many.presses) == puzzle.goal()).all()


def test_boards_as_other_arrays_and_lists():
    puzzle = quorvel.Puzzle(2, 3, quorvel.Rule(colours=3))
    board = puzzle.play(puzzle.goal(), [[0, 1, 2], [2, 1, 0]]).tolist()
    expected = puzzle.solve(np.array(board, np.uint8))
    assert expected is not None
    for given in (board, np.array(board, np.int64), np.array(board, np.uint8).T.copy().T,
                  np.array(board, np.uint8)[:, ::-1][:, ::-1]):
        assert (puzzle.solve(given) == expected).all()
    assert (puzzle.press(board, 0, 0) != board).sum() == 3  # the corner's cross
    assert board == puzzle.play(puzzle.goal(), [[0, 1, 2], [2, 1, 0]]).tolist()  # a copy


@pytest.mark.parametrize("call, error", [
    (lambda: quorvel.Puzzle(3, 3).solve(np.zeros((3, 4), np.uint8)), quorvel.BadSize),
    (lambda: quorvel.Puzzle(3, 3).solve(np.zeros(9, np.uint8)), quorvel.BadSize),
    (lambda: quorvel.Puzzle(3, 3).solve(np.zeros((1, 3, 3), np.uint8)), quorvel.BadSize),
    (lambda: quorvel.Puzzle(3, 3).solve([]), quorvel.BadSize),
    (lambda: quorvel.Puzzle(3, 3).solve(np.full((3, 3), 2, np.uint8)), quorvel.BadColour),
    (lambda: quorvel.Puzzle(3, 3).solve([[0, 0, -1]] * 3), quorvel.BadColour),
    (lambda: quorvel.Puzzle(3, 3).solve([[0, 0, 300]] * 3), quorvel.BadColour),
    (lambda: quorvel.Puzzle(3, 3).solve(np.full((3, 3), 2**63, np.uint64)), quorvel.BadColour),
    (lambda: quorvel.Puzzle(3, 3).solve(np.full((3, 3), 2**64 - 1, np.uint64)), quorvel.BadColour),
    (lambda: quorvel.Puzzle(3, 3).solve("abc"), quorvel.BadSize),
    (lambda: quorvel.Puzzle(0, 3), quorvel.BadSize),
    (lambda: quorvel.Puzzle(3, 65537), quorvel.BadSize),
    (lambda: quorvel.Puzzle(2**70, 3), quorvel.BadSize),
    (lambda: quorvel.Puzzle(3, 3).fewest(np.ones((3, 3), np.uint8), budget=-1), quorvel.BadNumber),
    (lambda: quorvel.Puzzle(3, 3).fewest(np.ones((3, 3), np.uint8), budget=2**64), quorvel.BadNumber),
    (lambda: quorvel.Puzzle(3, 3).make_board(2, -1), quorvel.BadNumber),
    (lambda: quorvel.Puzzle(3, 3).make_board(2**40, 1), quorvel.NoSuchBoard),
    (lambda: quorvel.Puzzle(3, 3).press(np.zeros((3, 3), np.uint8), 2**33, 0), quorvel.BadNumber),
    (lambda: quorvel.Puzzle(3, 4097, quorvel.Rule(wrap=True)), quorvel.BadSize),
    (lambda: quorvel.Rule(colours=10), quorvel.BadRule),
    (lambda: quorvel.Rule(colours=3, goal=3), quorvel.BadRule),
    (lambda: quorvel.Rule("star"), quorvel.BadRule),
    (lambda: quorvel.Rule(0), quorvel.BadRule),
    (lambda: quorvel.Rule(2**70), quorvel.BadRule),
    (lambda: quorvel.Rule(-1), quorvel.BadRule),
    (lambda: quorvel.Rule("cross\x00junk"), quorvel.BadRule),
    (lambda: quorvel.Rule(colours=2**70), quorvel.BadRule),
    (lambda: quorvel.Rule(goal=-2**70), quorvel.BadRule),
    (lambda: quorvel.Puzzle(3, 3).press(np.zeros((3, 3), np.uint8), 3, 0), quorvel.BadNumber),
    (lambda: quorvel.Puzzle(21, 21).make_board(442, 1), quorvel.NoSuchBoard),
    (lambda: quorvel.Puzzle(5, 5).make_board(16, 1), quorvel.NoSuchBoard),
    (lambda: quorvel.Puzzle(5, 5).make_board(-1, 1), quorvel.NoSuchBoard),
    (lambda: quorvel.Puzzle(3, 3).fewest(np.ones((3, 3), np.uint8), threads=-1), quorvel.BadNumber),
    (lambda: quorvel.Puzzle(3, 3).fewest(np.ones((3, 3), np.uint8), threads=65), quorvel.BadNumber),
])
def test_bad_arguments_raise_the_status_named(call, error):
    with pytest.raises(error) as raised:
        call()
    assert isinstance(raised.value, quorvel.Error)
    assert raised.value.status in str(raised.value)


def test_picture_marks_the_presses():
    puzzle = quorvel.Puzzle(5, 5)
    board = puzzle.make_board(4, 3)
    svg = puzzle.picture(board, presses=True)._repr_svg_()
    assert svg.startswith("<svg") and svg.count("<rect") == 25 and svg.count("<circle") == 4


def test_docstring_examples_run_under_the_standard_runners():
    """Every example in the package's docstrings, with the imports it makes
    itself: doctest.testmod, pytest --doctest-modules on the package, and
    python3 -m doctest on the package's file and on the guide."""
    pytest.importorskip("networkx", reason="from_networkx's example needs it (python3-networkx)")
    results = doctest.testmod(quorvel, optionflags=doctest.ELLIPSIS)
    assert results.failed == 0 and results.attempted >= 60
    package = pathlib.Path(quorvel.__file__).parent
    for command in ([sys.executable, "-m", "pytest", "-q", "-p", "no:cacheprovider", "-W", "error",
                     "--doctest-modules", str(package)],
                    [sys.executable, "-m", "doctest", str(package / "__init__.py")],
                    [sys.executable, "-m", "doctest", str(GUIDE)]):
        run = subprocess.run(command, capture_output=True, text=True, timeout=120)
        assert run.returncode == 0, run.stdout + run.stderr


def _graph_oracle(vertices, edges, press, k):
    """What each press vector does to the lights, from the edges alone."""
    touches = [[v] if press == "closed" else [] for v in range(vertices)]
    for a, b in edges:
        touches[a].append(b)
        touches[b].append(a)
    made = {}
    for presses in itertools.product(range(k), repeat=vertices):
        change = [0] * vertices
        for v, times in enumerate(presses):
            for u in touches[v]:
                change[u] = (change[u] + times) % k
        made.setdefault(tuple(change), []).append(presses)
    return made


@pytest.mark.parametrize("vertices, edges, press, k", [
    (4, [(0, 1), (1, 2), (2, 3), (3, 0)], "closed", 2),
    (4, [(0, 1), (0, 2), (0, 3)], "open", 3),
    (3, [(0, 1), (1, 2), (0, 2)], "closed", 6),
])
def test_graph_questions_against_every_press_vector(vertices, edges, press, k):
    graph = quorvel.Graph(vertices, edges, press=press, colours=k, goal=1)
    made = _graph_oracle(vertices, edges, press, k)
    assert graph.answer_count() == len(made[(0,) * vertices])
    for lights in itertools.product(range(k), repeat=vertices):
        change = tuple((1 - light) % k for light in lights)
        answers = made.get(change, [])
        fewest = graph.fewest(list(lights))
        if not answers:
            assert fewest is None and graph.solve(list(lights)) is None
            why = graph.explain(list(lights))
            assert why is not None and why.board_sum != why.goal_sum
            assert graph.fewest_changes(list(lights)).changes >= 1
            continue
        assert fewest.count == min(sum(a) for a in answers) and fewest.proven
        assert (graph.play(list(lights), fewest.presses) == graph.goal()).all()
        walked = {tuple(a) for a in graph.answers(list(lights))}
        assert walked == set(answers)
        assert graph.explain(list(lights)) is None


@pytest.mark.parametrize("call, error", [
    (lambda: quorvel.Graph(0, []), quorvel.BadSize),
    (lambda: quorvel.Graph(2**40, []), quorvel.BadSize),
    (lambda: quorvel.Graph(3, []).answers([0, 0, 0], limit=-1), quorvel.BadNumber),
    (lambda: quorvel.Graph(3, []).press([0, 0, 0], -2**70), quorvel.BadNumber),
    (lambda: quorvel.Graph(3, [(0, 3)]), quorvel.BadNumber),
    (lambda: quorvel.Graph(3, [(0, 0)]), quorvel.BadNumber),
    (lambda: quorvel.Graph(3, [(0, -1)]), quorvel.BadNumber),
    (lambda: quorvel.Graph(3, [0, 1, 2]), quorvel.BadNumber),
    (lambda: quorvel.Graph(3, np.array([(0, 2**64 - 1)], np.uint64)), quorvel.BadNumber),
    (lambda: quorvel.Graph(3, [(0, 2**63 - 1)]), quorvel.BadNumber),
    (lambda: quorvel.Graph(3, [(0, 1)], labels="ab"), quorvel.BadSize),
    (lambda: quorvel.Graph(3, [(0, 1)], labels="aba"), quorvel.BadNumber),
    (lambda: quorvel.Graph(3, [], colours=2**70), quorvel.BadRule),
    (lambda: quorvel.Graph(3, []).solve({0: 1, 1: 0}), quorvel.BadSize),
    (lambda: quorvel.Graph(3, []).solve({0: 1, 1: 0, 2: 0, 3: 0}), quorvel.BadSize),
    (lambda: quorvel.Graph(3, [], press="half"), quorvel.BadRule),
    (lambda: quorvel.Graph(3, [], colours=10), quorvel.BadRule),
    (lambda: quorvel.Graph(3, []).solve([0, 1]), quorvel.BadSize),
    (lambda: quorvel.Graph(3, []).solve([[0, 1, 0]]), quorvel.BadSize),
    (lambda: quorvel.Graph(3, []).solve([0, 2, 0]), quorvel.BadColour),
    (lambda: quorvel.Graph(3, []).press([0, 0, 0], 3), quorvel.BadNumber),
])
def test_graph_bad_arguments_raise_the_status_named(call, error):
    with pytest.raises(error):
        call()


def test_the_version_is_the_projects():
    project = (SOURCE / "CMakeLists.txt").read_text()
    assert quorvel.__version__ == re.search(r"project\(\w+ VERSION ([0-9.]+)", project).group(1)


@pytest.mark.parametrize("call", [
    lambda: quorvel.Puzzle(3, 3).solve(np.zeros((3, 3))),
    lambda: quorvel.Puzzle(3, 3).solve(np.zeros((3, 3), np.complex64)),
    lambda: quorvel.Puzzle(3, 3).solve(np.zeros((3, 3), object)),
    lambda: quorvel.Puzzle(3, 3).solve([[0, 0, 2**70]] * 3),  # NumPy makes it object
    lambda: quorvel.Puzzle(3, 3).solve([[0.0, 1.0, 0.0]] * 3),
    lambda: quorvel.Puzzle(3, 3).solve_many(np.zeros((2, 3, 3), np.float32)),
    lambda: quorvel.Graph(3, []).solve([0.5, 0, 0]),
    lambda: quorvel.Graph(3, [(0.5, 1)]),
    lambda: quorvel.Graph(3, np.array([[0, 1]], np.float64)),
    lambda: quorvel.Graph(3, [(True, False)]),
    lambda: quorvel.Rule(None),
    lambda: quorvel.Rule(2.0),
    lambda: quorvel.Rule(True),
    lambda: quorvel.Rule(colours=3.0),
    lambda: quorvel.Rule(goal=None),
    lambda: quorvel.Puzzle(3.0, 3),
    lambda: quorvel.Puzzle(3, 3).fewest(np.ones((3, 3), np.uint8), budget=1.5),
    lambda: quorvel.Puzzle(3, 3).solve_many(np.zeros((1, 3, 3), np.uint8), threads=None),
    lambda: quorvel.Graph(3, []).press([0, 0, 0], 0.0),
])
def test_values_of_another_type_raise_type_error(call):
    with pytest.raises(TypeError):
        call()


def test_bool_boards_are_zero_and_one_without_warnings():
    puzzle = quorvel.Puzzle(4, 5, quorvel.Rule(colours=3))
    lit = np.random.default_rng(2).integers(0, 2, (4, 5)).astype(bool)
    graph = quorvel.Graph(3, [(0, 1), (1, 2)])
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert (puzzle.solve(lit) == puzzle.solve(lit.astype(np.uint8))).all()
        assert (puzzle.solve(lit.tolist()) == puzzle.solve(lit.astype(np.uint8))).all()
        assert (graph.solve([True, False, True]) == graph.solve([1, 0, 1])).all()


def test_integer_arguments_of_numpy_types():
    assert quorvel.Rule(np.int64(shape_bits(X)), colours=np.uint8(3)) == quorvel.Rule("x", colours=3)


def test_repeated_edges_count_once_and_errors_name_the_edge():
    path = quorvel.Graph(3, [(0, 1), (1, 2)])
    doubled = quorvel.Graph(3, [(0, 1), (1, 0), (1, 2), (0, 1)])
    assert doubled == path and doubled.edges.tolist() == [[0, 1], [1, 2]]
    assert doubled.fewest([1, 1, 1]).count == path.fewest([1, 1, 1]).count == 1
    with pytest.raises(quorvel.BadNumber, match=r"edge 2 \(1, 5\): vertex 5"):
        quorvel.Graph(3, [(0, 1), (1, 2), (1, 5)])
    with pytest.raises(quorvel.BadNumber, match=r"edge 1 \(2, 2\) joins a vertex to itself"):
        quorvel.Graph(3, [(0, 1), (2, 2)])
    with pytest.raises(quorvel.BadNumber, match=r"edge 0 \('b', 'b'\)"):
        quorvel.Graph(3, [(1, 1)], labels="abc")


def test_graph_answers_stop_at_the_limit():
    graph = quorvel.Graph(6, [(0, 1), (1, 2), (2, 3), (3, 4), (4, 5), (5, 0)])
    assert graph.answer_count() == 4
    assert [len(graph.answers([1] * 6, limit=limit)) for limit in (0, 1, 3, 4, 10)] == [0, 1, 3, 4, 4]
    with pytest.raises(quorvel.BadColour):
        graph.answers([2] * 6, limit=0)


def test_pickled_objects_are_equal_and_solve_the_same():
    rule = quorvel.Rule("x", wrap=True, colours=3, goal=2)
    assert pickle.loads(pickle.dumps(rule)) == rule
    assert hash(pickle.loads(pickle.dumps(rule))) == hash(rule)
    puzzle = quorvel.Puzzle(4, 6, rule)
    again = pickle.loads(pickle.dumps(puzzle))
    assert again == puzzle and again != quorvel.Puzzle(4, 6) and again.rule == rule
    board = puzzle.make_board(5, 7)
    assert (again.solve(board) == puzzle.solve(board)).all()
    assert again.fewest(board).count == puzzle.fewest(board).count == 5
    graph = quorvel.Graph(4, [(0, 1), (1, 2), (2, 0), (2, 3)], press="open", colours=3, goal=1,
                          labels=[("a", 1), ("b", 2), "c", 4])
    copy = pickle.loads(pickle.dumps(graph))
    assert copy == graph and copy.labels == graph.labels and copy.press_kind == "open"
    assert copy != quorvel.Graph(4, [(0, 1), (1, 2), (2, 0), (2, 3)], press="open", colours=3, goal=1)
    assert (copy.solve([0, 1, 2, 0]) == graph.solve([0, 1, 2, 0])).all()


def test_a_stack_of_boards_solves_as_one_by_one():
    rng = np.random.default_rng(11)
    for puzzle, count in ((quorvel.Puzzle(5, 5), 1000),
                          (quorvel.Puzzle(4, 5, quorvel.Rule("block", colours=3, goal=1)), 200)):
        k = puzzle.rule.colours
        boards = rng.integers(0, k, (count, puzzle.rows, puzzle.columns), dtype=np.uint8)
        one_by_one = [puzzle.solve(board) for board in boards]
        assert any(answer is None for answer in one_by_one)
        assert any(answer is not None for answer in one_by_one)
        for threads in (1, 4, 0):
            presses, solved = puzzle.solve_many(boards, threads=threads)
            assert presses.shape == boards.shape and presses.dtype == np.uint8
            assert solved.tolist() == [answer is not None for answer in one_by_one]
            for answer, got in zip(one_by_one, presses):
                assert (got == (0 if answer is None else answer)).all()
        presses, solved = puzzle.solve_many(boards[:3].tolist())
        assert solved.tolist() == [answer is not None for answer in one_by_one[:3]]
    empty, none = quorvel.Puzzle(5, 5).solve_many(np.zeros((0, 5, 5), np.uint8))
    assert empty.shape == (0, 5, 5) and none.shape == (0,)
    for stack, error in ((np.zeros((5, 5), np.uint8), quorvel.BadSize),
                         (np.zeros((2, 5, 4), np.uint8), quorvel.BadSize),
                         (np.full((2, 5, 5), 2, np.uint8), quorvel.BadColour)):
        with pytest.raises(error):
            quorvel.Puzzle(5, 5).solve_many(stack)
    with pytest.raises(quorvel.BadNumber):
        quorvel.Puzzle(5, 5).solve_many(np.zeros((2, 5, 5), np.uint8), threads=65)


def _in_threads(calls):
    """The results of calls, each on a Python thread of its own, all at once."""
    results = [None] * len(calls)

    def run(i):
        results[i] = calls[i]()

    threads = [threading.Thread(target=run, args=(i,)) for i in range(len(calls))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return results


def test_calls_on_threads_give_what_they_give_alone():
    shared = quorvel.Puzzle(5, 5)
    board = shared.make_board(9, 3)
    graph = quorvel.Graph(6, [(0, 1), (1, 2), (2, 3), (3, 4), (4, 5), (5, 0)])
    alone = (shared.solve(board).tolist(), shared.fewest(board).count,
             sorted(a.tolist() for a in shared.answers(board)), graph.fewest([1] * 6).count)

    def each():
        return (shared.solve(board).tolist(), shared.fewest(board).count,
                sorted(a.tolist() for a in shared.answers(board)), graph.fewest([1] * 6).count)

    assert _in_threads([each] * 8) == [alone] * 8


def test_a_long_search_lets_other_python_threads_run():
    """The GIL is let go through a search: a Python thread that counts while
    the search runs gets through far more steps than a switch of the GIL
    would give it. (How much faster four searches on threads are than four
    in turn is bench/python_bench.py's to measure.)"""
    rule, side, budget = quorvel.Rule("block"), 20, 1 << 26
    puzzle = quorvel.Puzzle(side, side, rule)
    rng = np.random.default_rng(1)
    board = puzzle.play(puzzle.goal(), rng.integers(0, 2, (side, side), dtype=np.uint8))
    done = threading.Event()
    ticks = [0]

    def count():
        while not done.is_set():
            ticks[0] += 1

    counter = threading.Thread(target=count)
    counter.start()
    before = ticks[0]
    alone = puzzle.fewest(board, budget=budget)
    during = ticks[0] - before
    done.set()
    counter.join()
    assert alone.count > 0
    assert during > 10000, during


def test_the_picture_writes_a_press_count_above_one():
    puzzle = quorvel.Puzzle(2, 3, quorvel.Rule(colours=3))
    presses = np.array([[2, 0, 1], [0, 0, 0]], np.uint8)
    svg = puzzle.picture(puzzle.play(puzzle.goal(), presses), presses)._repr_svg_()
    assert svg.count("<circle") == 2
    assert re.findall(r"<text[^>]*>(\d+)</text>", svg) == ["2"]


def test_a_networkx_graph_keeps_its_labels():
    nx = pytest.importorskip("networkx")
    grid = nx.grid_2d_graph(5, 5)  # nodes (row, column): the plain 5 x 5
    graph = quorvel.Graph.from_networkx(grid)
    puzzle = quorvel.Puzzle(5, 5)
    assert graph.labels == tuple(grid.nodes) and graph.answer_count() == puzzle.answer_count()
    for seed in range(5):
        board = puzzle.make_board(seed + 3, seed)
        named = {(row, column): int(board[row, column]) for row, column in grid.nodes}
        fewest = graph.fewest(named)
        presses = graph.labelled(fewest.presses)
        assert set(presses) == set(grid.nodes)
        grid_presses = np.zeros((5, 5), np.uint8)
        for (row, column), times in presses.items():
            grid_presses[row, column] = times
        assert (puzzle.play(board, grid_presses) == 0).all()
        assert fewest.count == puzzle.fewest(board).count == seed + 3
    assert pickle.loads(pickle.dumps(graph)) == graph
    multi = nx.MultiGraph()
    multi.add_edges_from([("a", "b"), ("b", "a"), ("b", "c")])
    assert quorvel.Graph.from_networkx(multi) == quorvel.Graph(3, [(0, 1), (1, 2)], labels="abc")
    with pytest.raises(quorvel.BadNumber, match=r"\(\(1, 2\), \(1, 2\)\) joins a vertex to itself"):
        looped = nx.Graph()
        looped.add_edges_from([((0, 1), (1, 2)), ((1, 2), (1, 2))])
        quorvel.Graph.from_networkx(looped)
    with pytest.raises(TypeError):
        quorvel.Graph.from_networkx(nx.DiGraph())


def test_fewest_changes_past_the_classes_a_table_holds():
    # The goal board needs none at any size; 21 lone vertices (2^21 classes)
    # need each lit one changed.
    assert quorvel.Puzzle(30, 30).fewest_changes(np.zeros((30, 30), np.uint8)).changes == 0
    assert quorvel.Graph(21, [], press="open").fewest_changes([1] * 21).changes == 21


def test_most_presses_past_twenty_a_side():
    puzzle = quorvel.Puzzle(21, 21)
    most = puzzle.most_presses()
    assert 0 < most <= 21 * 21
    with pytest.raises(quorvel.NoSuchBoard):
        puzzle.make_board(most + 1, 1)
