"""The module against a brute force over every press set, written here."""

import doctest
import itertools

import numpy as np
import pytest

import quorvel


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
    (lambda: quorvel.Puzzle(3, 3).solve(np.zeros((3, 3))), quorvel.BadColour),
    (lambda: quorvel.Puzzle(3, 3).solve("abc"), quorvel.BadSize),
    (lambda: quorvel.Puzzle(0, 3), quorvel.BadSize),
    (lambda: quorvel.Puzzle(3, 65537), quorvel.BadSize),
    (lambda: quorvel.Puzzle(3, 4097, quorvel.Rule(wrap=True)), quorvel.BadSize),
    (lambda: quorvel.Rule(colours=10), quorvel.BadRule),
    (lambda: quorvel.Rule(colours=3, goal=3), quorvel.BadRule),
    (lambda: quorvel.Rule("star"), quorvel.BadRule),
    (lambda: quorvel.Rule(0), quorvel.BadRule),
    (lambda: quorvel.Puzzle(3, 3).press(np.zeros((3, 3), np.uint8), 3, 0), quorvel.BadNumber),
    (lambda: quorvel.Puzzle(21, 21).most_presses(), quorvel.TooLarge),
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


def docstring_tests():
    """Every docstring of the package and its classes' members."""
    objects = [quorvel] + [getattr(quorvel, name) for name in quorvel.__all__]
    for item in list(objects):
        if isinstance(item, type):
            objects += [member for name, member in vars(item).items() if not name.startswith("__")]
    parser = doctest.DocTestParser()
    for item in objects:
        text = getattr(item, "__doc__", None)
        if text and ">>>" in text:
            name = getattr(item, "__qualname__", getattr(item, "__name__", repr(item)))
            yield parser.get_doctest(text, {"quorvel": quorvel, "np": np}, name, None, 0)


def test_docstring_examples_run():
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    tests = list(docstring_tests())
    for test in tests:
        runner.run(test)
    assert len(tests) >= 8
    assert runner.failures == 0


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
    (lambda: quorvel.Graph(3, [(0, 3)]), quorvel.BadNumber),
    (lambda: quorvel.Graph(3, [(0, 0)]), quorvel.BadNumber),
    (lambda: quorvel.Graph(3, [(0, 1), (1, 0)]), quorvel.BadNumber),
    (lambda: quorvel.Graph(3, [(0, -1)]), quorvel.BadNumber),
    (lambda: quorvel.Graph(3, [0, 1, 2]), quorvel.BadNumber),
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


def test_fewest_changes_past_the_classes_a_table_holds():
    # The goal board needs none at any size; 21 lone vertices (2^21 classes)
    # need each lit one changed.
    assert quorvel.Puzzle(30, 30).fewest_changes(np.zeros((30, 30), np.uint8)).changes == 0
    assert quorvel.Graph(21, [], press="open").fewest_changes([1] * 21).changes == 21
