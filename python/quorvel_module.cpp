// The extension _quorvel: the library's public calls (quorvel.h) for Python,
// boards in and out as 2-D NumPy arrays of uint8, rows first (cell = row *
// columns + column, the library's reading order, is NumPy's C order). A
// board already of uint8 in C order is read where it lies; any other array
// or nested sequence of integers is checked by NumPy's min and max and
// converted once. Every status but the answers becomes the exception of
// its name, from the classes the package's __init__.py hands in. Graphs
// (graph.h) take boards as 1-D arrays of a colour a vertex.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <quorvel/quorvel.h>

namespace py = pybind11;

namespace {

using Board = py::array_t<std::uint8_t, py::array::c_style>;
using Storage = std::vector<std::max_align_t>;

constexpr std::size_t STATUSES = static_cast<std::size_t>(quorvel::Status::overlapping) + 1;

// The exception class of each status, set once by the package.
std::array<py::object, STATUSES>& errors() {
    static auto* classes = new std::array<py::object, STATUSES>();  // lives as the interpreter
    return *classes;
}

[[noreturn]] void raise(quorvel::Status status, const std::string& what) {
    const py::object& error = errors()[static_cast<std::size_t>(status)];
    std::string message = what + ": " + quorvel::status_name(status);
    PyErr_SetString(error ? error.ptr() : PyExc_RuntimeError, message.c_str());
    throw py::error_already_set();
}

void check(quorvel::Status status, const std::string& what) {
    if (status != quorvel::Status::ok) {
        raise(status, what);
    }
}

std::size_t words_of(std::size_t bytes) {
    return (bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
}

quorvel::Shape shape_of(const py::object& shape) {
    if (py::isinstance<py::str>(shape)) {
        auto text = shape.cast<std::string>();
        quorvel::Shape parsed = 0;
        if (!quorvel::shape_from_text(text.c_str(), &parsed)) {
            raise(quorvel::Status::bad_rule, "shape '" + text + "'");
        }
        return parsed;
    }
    auto bits = shape.cast<long long>();
    if (bits <= 0 || bits > static_cast<long long>(quorvel::SHAPE_WINDOW)) {
        raise(quorvel::Status::bad_rule, "shape " + std::to_string(bits));
    }
    return static_cast<quorvel::Shape>(bits);
}

quorvel::Rule make_rule(const py::object& shape, bool wrap, int colours, int goal) {
    quorvel::Rule rule{shape_of(shape), wrap, colours, goal};
    if (!quorvel::rule_valid(&rule)) {
        raise(quorvel::Status::bad_rule,
              "colours " + std::to_string(colours) + ", goal " + std::to_string(goal));
    }
    return rule;
}

std::string shape_name(quorvel::Shape shape) {
    char text[quorvel::SHAPE_TEXT];
    quorvel::shape_text(shape, text);
    return text;
}

std::string rule_repr(const quorvel::Rule& rule) {
    return "Rule(shape='" + shape_name(rule.shape) + "', wrap=" + (rule.wrap ? "True" : "False") +
           ", colours=" + std::to_string(rule.colours) + ", goal=" + std::to_string(rule.goal) +
           ")";
}

// The results beside their boards.
struct Fewest {
    Board presses;
    int count;
    bool proven;
    int lower_bound;
};

struct Explanation {
    Board weights;
    int board_sum;
    int goal_sum;
};

struct Repair {
    Board board;
    int changes;
};

class Puzzle {
public:
    Puzzle(int rows, int columns, const quorvel::Rule& rule) : rule_(rule) {
        std::size_t bytes = quorvel::system_bytes(&rule, columns, rows);
        storage_.resize(words_of(bytes));
        check(quorvel::build_system(&rule, columns, rows, storage_.data(), bytes, &system_),
              "Puzzle(" + std::to_string(rows) + ", " + std::to_string(columns) + ")");
        rows_ = rows;
        columns_ = columns;
    }

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    const quorvel::Rule& rule() const { return rule_; }
    const quorvel::System* system() const { return system_; }

    // The board as uint8 in C order of this puzzle's shape, without a copy
    // where it already is one.
    Board board(const py::handle& given, const char* what) const {
        if (Board::check_(given)) {
            auto same = py::reinterpret_borrow<Board>(given);
            check_shape(same, what);
            return same;
        }
        py::array any = py::array::ensure(given);
        if (!any) {
            PyErr_Clear();
            raise(quorvel::Status::bad_colour, std::string(what) + " is not an array of integers");
        }
        check_shape(any, what);
        char kind = any.dtype().kind();
        if (kind != 'b' && kind != 'i' && kind != 'u') {
            raise(quorvel::Status::bad_colour, std::string(what) + " is not of integers");
        }
        if (any.size() > 0 && (any.attr("min")().cast<long long>() < 0 ||
                               any.attr("max")().cast<long long>() >= rule_.colours)) {
            raise(quorvel::Status::bad_colour, std::string(what) + " holds a colour outside 0 to " +
                                                   std::to_string(rule_.colours - 1));
        }
        return py::array_t<std::uint8_t, py::array::c_style | py::array::forcecast>::ensure(any);
    }

    Board blank() const { return Board({rows_, columns_}); }

    void* work(quorvel::Task task, std::size_t* bytes) {
        *bytes = quorvel::work_bytes(system_, task);
        return work_of(task, bytes);
    }

    // work with *bytes given rather than the task's.
    void* work_of(quorvel::Task task, std::size_t* bytes) {
        Storage& kept = work_[static_cast<std::size_t>(task)];
        if (kept.size() < words_of(*bytes)) {
            kept.resize(words_of(*bytes));
        }
        *bytes = kept.size() * sizeof(std::max_align_t);
        return kept.data();
    }

    py::object solve(const py::handle& given) {
        Board lights = board(given, "board");
        Board presses = blank();
        std::size_t bytes = 0;
        void* storage = work(quorvel::Task::solve, &bytes);
        quorvel::Status said =
            quorvel::solve(system_, lights.data(), presses.mutable_data(), nullptr, storage, bytes);
        if (said == quorvel::Status::no_answer) {
            return py::none();
        }
        check(said, "solve");
        return presses;
    }

    py::object fewest(const py::handle& given, std::uint64_t budget, int threads) {
        Board lights = board(given, "board");
        Board presses = blank();
        if (threads < 0 || threads > quorvel::MAX_THREADS) {
            raise(quorvel::Status::bad_number, "fewest: threads " + std::to_string(threads) +
                                                   " (0 to " +
                                                   std::to_string(quorvel::MAX_THREADS) + ")");
        }
        std::size_t bytes = quorvel::fewest_work_bytes(system_, threads);
        void* storage = work_of(quorvel::Task::fewest, &bytes);
        quorvel::Presses found{};
        quorvel::Status said = quorvel::fewest_on(system_, lights.data(), budget, threads,
                                                  presses.mutable_data(), &found, storage, bytes);
        if (said == quorvel::Status::no_answer) {
            return py::none();
        }
        check(said, "fewest");
        return py::cast(Fewest{presses, found.presses, found.proven, found.lower_bound});
    }

    py::object answer_count() const {
        quorvel::Count count{};
        check(quorvel::answer_count(system_, &count), "answer_count");
        std::string text(quorvel::count_text_bytes(&count), '\0');
        check(quorvel::count_text(&count, text.data(), text.size()), "answer_count");
        text.resize(text.find('\0'));
        return py::int_(py::str(text));
    }

    py::object explain(const py::handle& given) {
        Board lights = board(given, "board");
        Board weights = blank();
        std::size_t bytes = 0;
        void* storage = work(quorvel::Task::explain, &bytes);
        quorvel::Reason reason{};
        quorvel::Status said = quorvel::explain(system_, lights.data(), weights.mutable_data(),
                                                &reason, storage, bytes);
        if (said == quorvel::Status::solvable) {
            return py::none();
        }
        check(said, "explain");
        return py::cast(Explanation{weights, reason.board_sum, reason.goal_sum});
    }

    Repair fewest_changes(const py::handle& given) {
        Board lights = board(given, "board");
        Repair repair{blank(), 0};
        std::size_t bytes = 0;
        void* storage = work(quorvel::Task::changes, &bytes);
        check(quorvel::fewest_changes(system_, lights.data(), repair.board.mutable_data(),
                                      &repair.changes, storage, bytes),
              "fewest_changes");
        return repair;
    }

    Board make_board(int presses, std::uint64_t seed) {
        Board lights = blank();
        std::size_t bytes = 0;
        void* storage = work(quorvel::Task::make, &bytes);
        check(quorvel::make_board(system_, presses, seed, lights.mutable_data(), storage, bytes),
              "make_board(" + std::to_string(presses) + ")");
        return lights;
    }

    int most_presses() const {
        int most = 0;
        check(quorvel::most_presses(system_, &most), "most_presses");
        return most;
    }

    int most_made() {
        int most = 0;
        std::size_t bytes = 0;
        void* storage = work(quorvel::Task::make, &bytes);
        check(quorvel::most_made(system_, &most, storage, bytes), "most_made");
        return most;
    }

    // The moves, on a copy: the board given is left as it was.
    Board moved(const py::handle& given, int row, int column, bool press) const {
        Board lights = board(given, "board");
        Board after = blank();
        std::copy_n(lights.data(), lights.size(), after.mutable_data());
        quorvel::Status said =
            press ? quorvel::press_button(system_, after.mutable_data(), column, row)
                  : quorvel::toggle_light(system_, after.mutable_data(), column, row);
        check(said, press ? "press" : "toggle");
        return after;
    }

    Board play(const py::handle& given, const py::handle& presses_given) const {
        Board lights = board(given, "board");
        Board presses = board(presses_given, "presses");
        Board after = blank();
        std::copy_n(lights.data(), lights.size(), after.mutable_data());
        check(quorvel::play_presses(system_, after.mutable_data(), presses.data()), "play");
        return after;
    }

    Board goal() const {
        Board lights = blank();
        std::fill_n(lights.mutable_data(), lights.size(), static_cast<std::uint8_t>(rule_.goal));
        return lights;
    }

private:
    void check_shape(const py::array& array, const char* what) const {
        if (array.ndim() != 2 || array.shape(0) != rows_ || array.shape(1) != columns_) {
            std::string got;
            for (py::ssize_t i = 0; i < array.ndim(); ++i) {
                got += (i > 0 ? " x " : "") + std::to_string(array.shape(i));
            }
            raise(quorvel::Status::bad_size, std::string(what) + " of shape (" + got + "), not " +
                                                 std::to_string(rows_) + " x " +
                                                 std::to_string(columns_));
        }
    }

    quorvel::Rule rule_;
    int rows_ = 0;
    int columns_ = 0;
    quorvel::System* system_ = nullptr;
    Storage storage_;
    std::array<Storage, 6> work_;
};

// Every answer of one board, in the walk's order; holds its puzzle and
// board alive and its own storage, so that walks of one puzzle interleave.
class Answers {
public:
    Answers(Puzzle& puzzle, const py::handle& given)
        : puzzle_(puzzle), lights_(puzzle.board(given, "board")) {
        std::size_t bytes = quorvel::walk_bytes(puzzle.system());
        storage_.resize(words_of(bytes));
        first_ = puzzle.blank();
        quorvel::Status said = quorvel::start_walk(
            puzzle.system(), lights_.data(), first_.mutable_data(), storage_.data(), bytes, &walk_);
        if (said == quorvel::Status::no_answer) {
            walk_ = nullptr;
            return;
        }
        check(said, "answers");
    }

    Board next() {
        if (walk_ == nullptr) {
            throw py::stop_iteration();
        }
        if (fresh_) {
            fresh_ = false;
            last_ = first_;
        } else {
            Board presses = puzzle_.blank();
            std::copy_n(last_.data(), last_.size(), presses.mutable_data());
            quorvel::Status said = quorvel::next_answer(walk_, presses.mutable_data());
            if (said == quorvel::Status::done) {
                walk_ = nullptr;
                throw py::stop_iteration();
            }
            check(said, "answers");
            last_ = presses;
        }
        return last_;
    }

private:
    Puzzle& puzzle_;
    Board lights_;
    Storage storage_;
    quorvel::Walk* walk_ = nullptr;
    Board first_;
    Board last_;
    bool fresh_ = true;
};

// One graph under one graph rule (graph.h's GraphPuzzle): boards are 1-D
// arrays of a colour a vertex.
class Graph {
public:
    Graph(int vertices, const py::handle& edges, const std::string& press, int colours, int goal)
        : puzzle_(rule_of(press, colours, goal), vertices, ends_of(edges)) {
        check(puzzle_.status(), "Graph(" + std::to_string(vertices) + ")");
    }

    int vertices() const { return puzzle_.vertices(); }
    std::string press() const {
        return puzzle_.rule().press == quorvel::GraphPress::open ? "open" : "closed";
    }
    int colours() const { return puzzle_.rule().colours; }
    int goal_colour() const { return puzzle_.rule().goal; }

    py::object solve(const py::handle& given) {
        quorvel::Answer found = puzzle_.solve(cells(given, "board"));
        if (found.status == quorvel::Status::no_answer) {
            return py::none();
        }
        check(found.status, "solve");
        return board_of(found.presses);
    }
    py::object fewest(const py::handle& given, std::uint64_t budget) {
        return answer(puzzle_.fewest(cells(given, "board"), budget), "fewest");
    }
    py::list answers(const py::handle& given, std::uint64_t limit) {
        py::list all;
        std::uint64_t taken = 0;
        check_walk(puzzle_.walk(cells(given, "board"), [&](const quorvel::Cells& presses) {
            all.append(board_of(presses));
            return ++taken < limit;
        }));
        return all;
    }
    py::object answer_count() const { return py::int_(py::str(puzzle_.answer_count())); }
    py::object explain(const py::handle& given) {
        quorvel::Explanation why = puzzle_.explain(cells(given, "board"));
        if (why.status == quorvel::Status::solvable) {
            return py::none();
        }
        check(why.status, "explain");
        return py::cast(Explanation{board_of(why.weight), why.board_sum, why.goal_sum});
    }
    Repair fewest_changes(const py::handle& given) {
        quorvel::Repair repair = puzzle_.fewest_changes(cells(given, "board"));
        check(repair.status, "fewest_changes");
        return Repair{board_of(repair.changed), repair.changes};
    }
    Board moved(const py::handle& given, int vertex, bool press) const {
        quorvel::Cells lights = cells(given, "board");
        check(press ? puzzle_.press_button(lights, vertex) : puzzle_.toggle_light(lights, vertex),
              press ? "press" : "toggle");
        return board_of(lights);
    }
    Board play(const py::handle& given, const py::handle& presses) const {
        quorvel::Cells lights = cells(given, "board");
        check(puzzle_.play_presses(lights, cells(presses, "presses")), "play");
        return board_of(lights);
    }
    Board goal() const { return board_of(puzzle_.goal()); }

private:
    static quorvel::GraphRule rule_of(const std::string& press, int colours, int goal) {
        if (press != "closed" && press != "open") {
            raise(quorvel::Status::bad_rule, "press '" + press + "' (closed or open)");
        }
        quorvel::GraphRule rule{
            press == "open" ? quorvel::GraphPress::open : quorvel::GraphPress::closed, colours,
            goal};
        if (!quorvel::graph_rule_valid(&rule)) {
            raise(quorvel::Status::bad_rule,
                  "colours " + std::to_string(colours) + ", goal " + std::to_string(goal));
        }
        return rule;
    }

    // The edges as pairs of vertices: a sequence of pairs or an (m, 2) array.
    static std::vector<std::int32_t> ends_of(const py::handle& edges) {
        py::array_t<long long, py::array::c_style | py::array::forcecast> pairs =
            py::array_t<long long, py::array::c_style | py::array::forcecast>::ensure(edges);
        if (!pairs) {
            PyErr_Clear();
            raise(quorvel::Status::bad_number, "edges are not pairs of integers");
        }
        if (pairs.size() > 0 && (pairs.ndim() != 2 || pairs.shape(1) != 2)) {
            raise(quorvel::Status::bad_number, "edges are not pairs of vertices");
        }
        std::vector<std::int32_t> ends;
        ends.reserve(static_cast<std::size_t>(pairs.size()));
        for (py::ssize_t i = 0; i < pairs.size(); ++i) {
            long long end = pairs.data()[i];
            if (end < 0 || end >= quorvel::MAX_GRAPH_VERTICES) {
                raise(quorvel::Status::bad_number, "vertex " + std::to_string(end));
            }
            ends.push_back(static_cast<std::int32_t>(end));
        }
        return ends;
    }

    // A board given as any 1-D sequence of integers, checked against the
    // colours; the library checks its length.
    quorvel::Cells cells(const py::handle& given, const char* what) const {
        py::array any = py::array::ensure(given);
        if (!any || any.ndim() != 1) {
            PyErr_Clear();
            raise(quorvel::Status::bad_size,
                  std::string(what) + " is not a 1-D array of a colour a vertex");
        }
        char kind = any.dtype().kind();
        if (kind != 'b' && kind != 'i' && kind != 'u') {
            raise(quorvel::Status::bad_colour, std::string(what) + " is not of integers");
        }
        if (any.size() > 0 && (any.attr("min")().cast<long long>() < 0 ||
                               any.attr("max")().cast<long long>() >= colours())) {
            raise(quorvel::Status::bad_colour, std::string(what) + " holds a colour outside 0 to " +
                                                   std::to_string(colours() - 1));
        }
        auto bytes =
            py::array_t<std::uint8_t, py::array::c_style | py::array::forcecast>::ensure(any);
        return {bytes.data(), bytes.data() + bytes.size()};
    }

    static Board board_of(const quorvel::Cells& cells) {
        Board board(static_cast<py::ssize_t>(cells.size()));
        std::copy(cells.begin(), cells.end(), board.mutable_data());
        return board;
    }

    static py::object answer(const quorvel::Answer& found, const char* what) {
        if (found.status == quorvel::Status::no_answer) {
            return py::none();
        }
        check(found.status, what);
        return py::cast(
            Fewest{board_of(found.presses), found.count, found.proven, found.lower_bound});
    }

    static void check_walk(quorvel::Status status) {
        if (status != quorvel::Status::no_answer) {
            check(status, "answers");
        }
    }

    quorvel::GraphPuzzle puzzle_;
};

// The seconds a solve of board takes called from C++ on the same system and
// work, the best of rounds of repeats: the benchmark's baseline.
double solve_seconds(Puzzle& puzzle, const py::handle& given, int repeats, int rounds) {
    Board lights = puzzle.board(given, "board");
    Board presses = puzzle.blank();
    std::size_t bytes = 0;
    void* storage = puzzle.work(quorvel::Task::solve, &bytes);
    double best = 0;
    for (int round = 0; round < rounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < repeats; ++i) {
            check(quorvel::solve(puzzle.system(), lights.data(), presses.mutable_data(), nullptr,
                                 storage, bytes),
                  "solve");
        }
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        double each = took.count() / repeats;
        best = round == 0 || each < best ? each : best;
    }
    return best;
}

void set_errors(const py::dict& classes) {
    for (std::size_t i = 0; i < STATUSES; ++i) {
        const char* name = quorvel::status_name(static_cast<quorvel::Status>(i));
        if (classes.contains(name)) {
            errors()[i] = classes[name];
        }
    }
}

}  // namespace

PYBIND11_MODULE(_quorvel, module) {
    module.doc() = "The toggle puzzle's solver for every rule at every size (see quorvel).";
    module.def("_set_errors", &set_errors,
               "Sets the exception class of each status name (the package does it once).");
    module.def("_solve_seconds", &solve_seconds, py::arg("puzzle"), py::arg("board"),
               py::arg("repeats"), py::arg("rounds"),
               "The best time of a solve called from C++ on the same puzzle (the benchmark's).");
    module.def(
        "shape_text", [](const py::object& shape) { return shape_name(shape_of(shape)); },
        py::arg("shape"),
        R"(The shape's name, or its 25 cells as 5 rows of 0 and 1 joined by '-'.

>>> quorvel.shape_text("00000-00100-01110-00100-00000")
'cross'
)");

    py::class_<quorvel::Rule>(module, "Rule", R"(A rule of the toggle puzzle.

shape: 'cross' (the plain puzzle's), 'x', 'block', 'sigma', 25 cells of the
5 x 5 window round the button as text ('00000-00100-01110-00100-00000'),
or as bits (bit 5 * (row offset + 2) + column offset + 2); wrap: whether
the edges wrap round (a torus); colours: 2 to 9; goal: the colour every
light must reach. A press steps every light its shape touches to the next
colour, from the last back round to 0. A bad rule raises BadRule.

>>> quorvel.Rule("x", wrap=True, colours=3, goal=2)
Rule(shape='x', wrap=True, colours=3, goal=2)
)")
        .def(py::init(&make_rule), py::arg("shape") = "cross", py::arg("wrap") = false,
             py::arg("colours") = 2, py::arg("goal") = 0)
        .def_property_readonly(
            "shape", [](const quorvel::Rule& rule) { return rule.shape; },
            "The shape's cells as bits.")
        .def_readonly("wrap", &quorvel::Rule::wrap)
        .def_readonly("colours", &quorvel::Rule::colours)
        .def_readonly("goal", &quorvel::Rule::goal)
        .def("__repr__", &rule_repr)
        .def("__eq__",
             [](const quorvel::Rule& a, const quorvel::Rule& b) {
                 return a.shape == b.shape && a.wrap == b.wrap && a.colours == b.colours &&
                        a.goal == b.goal;
             })
        .def("__hash__", [](const quorvel::Rule& rule) {
            return py::hash(py::make_tuple(rule.shape, rule.wrap, rule.colours, rule.goal));
        });

    py::class_<Fewest>(module, "Fewest", "An answer with the fewest presses found.")
        .def_readonly("presses", &Fewest::presses, "The answer: how often each button is pressed.")
        .def_readonly("count", &Fewest::count, "Its presses (a button pressed j times counts j).")
        .def_readonly("proven", &Fewest::proven, "Whether no answer has fewer.")
        .def_readonly("lower_bound", &Fewest::lower_bound,
                      "No answer has fewer presses (count when proven, 0 if nothing is known).")
        .def("__repr__", [](const Fewest& fewest) {
            return "Fewest(count=" + std::to_string(fewest.count) +
                   ", proven=" + (fewest.proven ? "True" : "False") +
                   ", lower_bound=" + std::to_string(fewest.lower_bound) + ")";
        });

    py::class_<Explanation>(module, "Explanation",
                            R"(Why a board has no answer: a weighting of the lights that no press
changes, under which the board and the goal differ (board_sum != goal_sum,
each the sum of weight x colour mod k).)")
        .def_readonly("weights", &Explanation::weights)
        .def_readonly("board_sum", &Explanation::board_sum)
        .def_readonly("goal_sum", &Explanation::goal_sum)
        .def("__repr__", [](const Explanation& why) {
            return "Explanation(board_sum=" + std::to_string(why.board_sum) +
                   ", goal_sum=" + std::to_string(why.goal_sum) + ")";
        });

    py::class_<Repair>(module, "Repair",
                       "The board after the fewest lights changed to make it solvable.")
        .def_readonly("board", &Repair::board)
        .def_readonly("changes", &Repair::changes)
        .def("__repr__", [](const Repair& repair) {
            return "Repair(changes=" + std::to_string(repair.changes) + ")";
        });

    py::class_<Answers>(module, "Answers", "Every answer of a board, in the walk's order.")
        .def("__iter__", [](py::object self) { return self; })
        .def("__next__", &Answers::next);

    py::class_<Puzzle>(module, "Puzzle",
                       R"(One rule on one board size, built once and asked every question.

Boards are 2-D arrays (rows, columns) of colours 0 to k - 1: NumPy arrays
of uint8 are read where they lie, any other integer array or nested list
is converted. A press board holds how often each button is pressed, 0 to
k - 1. Sides are 1 to 65,536 on the plain rule (and its goal 1), 1 to 4096 on
another; most_presses and most_made take up to 20 x 20.
One Puzzle is used by one thread at a time.

>>> p = quorvel.Puzzle(3, 3)
>>> board = np.zeros((3, 3), np.uint8); board[1, 1] = 1
>>> p.solve(board)
array([[0, 1, 0],
       [1, 1, 1],
       [0, 1, 0]], dtype=uint8)
>>> p.fewest(board)
Fewest(count=5, proven=True, lower_bound=5)
)")
        .def(py::init([](int rows, int columns, const quorvel::Rule& rule) {
                 return std::make_unique<Puzzle>(rows, columns, rule);
             }),
             py::arg("rows"), py::arg("columns"), py::arg("rule") = quorvel::PLAIN_RULE)
        .def_property_readonly("rows", &Puzzle::rows)
        .def_property_readonly("columns", &Puzzle::columns)
        .def_property_readonly("rule", &Puzzle::rule)
        .def("solve", &Puzzle::solve, py::arg("board"),
             R"(An answer (the press board) of board, or None when it has none.
Costs two chases on the plain rule, about 2 cells^2 byte operations on another.)")
        .def("fewest", &Puzzle::fewest, py::arg("board"), py::arg("budget") = 0,
             py::arg("threads") = 1,
             R"(An answer with the fewest presses (Fewest), or None when there is none.

The plain rule proves it by its quiet sets up to 24 of them; the others walk
every answer when there are at most budget (0: about 0.1 s of them), and
otherwise give the best found, proven False. The search runs on threads
threads (0: every core, at most 64); a search that ends proves the same count
on any number of them, and 1 gives the same answer on every machine.

>>> quorvel.Puzzle(5, 5).fewest(np.ones((5, 5), np.uint8))
Fewest(count=15, proven=True, lower_bound=15)
)")
        .def(
            "answers",
            [](Puzzle& puzzle, const py::handle& board) { return Answers(puzzle, board); },
            py::keep_alive<0, 1>(), py::arg("board"),
            R"(Every answer of board as an iterator of press boards (none when it has none).

>>> len(list(quorvel.Puzzle(5, 5).answers(np.ones((5, 5), np.uint8))))
4
)")
        .def("answer_count", &Puzzle::answer_count,
             R"(The number of answers of every solvable board, exact.

>>> quorvel.Puzzle(4, 4).answer_count()
16
)")
        .def("explain", &Puzzle::explain, py::arg("board"),
             R"(Why board has no answer (Explanation), or None when it has one.

>>> p = quorvel.Puzzle(5, 5)
>>> board = p.press(p.goal(), 0, 0); board[0, 0] ^= 1
>>> why = p.explain(board)
>>> why.board_sum != why.goal_sum
True
)")
        .def("fewest_changes", &Puzzle::fewest_changes, py::arg("board"),
             R"(The board after the fewest lights changed that make it solvable (Repair).
Every size whose boards fall in at most 2^16 classes (TooMany past them).)")
        .def("make_board", &Puzzle::make_board, py::arg("presses"), py::arg("seed"),
             R"(A board whose fewest presses are exactly presses, made from seed: the
same board for the same rule, size, presses and seed on every machine.
Past 20 x 20, CannotProve where fewest proves nothing.

>>> p = quorvel.Puzzle(5, 5)
>>> p.fewest(p.make_board(7, 2026)).count
7
)")
        .def("most_presses", &Puzzle::most_presses,
             "The most presses any board can need (proven). Up to 20 x 20.")
        .def("most_made", &Puzzle::most_made,
             "The most presses make_board reaches for every seed. Up to 20 x 20.")
        .def(
            "press",
            [](const Puzzle& puzzle, const py::handle& board, int row, int column) {
                return puzzle.moved(board, row, column, true);
            },
            py::arg("board"), py::arg("row"), py::arg("column"),
            "A copy of board with the button at (row, column) pressed once.")
        .def(
            "toggle",
            [](const Puzzle& puzzle, const py::handle& board, int row, int column) {
                return puzzle.moved(board, row, column, false);
            },
            py::arg("board"), py::arg("row"), py::arg("column"),
            "A copy of board with the light at (row, column) stepped to its next colour.")
        .def("play", &Puzzle::play, py::arg("board"), py::arg("presses"),
             R"(A copy of board with each button pressed as often as presses holds.

>>> p = quorvel.Puzzle(5, 5)
>>> board = p.make_board(9, 1)
>>> bool((p.play(board, p.solve(board)) == p.goal()).all())
True
)")
        .def("goal", &Puzzle::goal, "The board of every light at the goal colour.")
        .def("__repr__", [](const Puzzle& puzzle) {
            return "Puzzle(" + std::to_string(puzzle.rows()) + ", " +
                   std::to_string(puzzle.columns()) + ", " + rule_repr(puzzle.rule()) + ")";
        });

    py::class_<Graph>(module, "Graph",
                      R"(The toggle puzzle on a graph, built once and asked every question.

vertices: 1 to 65536; edges: pairs of vertices from 0 (a list of pairs or an
(m, 2) array), each edge once and none from a vertex to itself (BadNumber);
press: 'closed' (a press steps the vertex and its neighbours) or 'open'
(only the neighbours); colours: 2 to 9; goal: the colour to reach. Boards
are 1-D arrays of a colour a vertex; press boards how often each vertex is
pressed. One Graph is used by one thread at a time.

>>> g = quorvel.Graph(6, [(0, 1), (1, 2), (2, 3), (3, 4), (4, 5), (5, 0)])
>>> g.answer_count()
4
>>> g.fewest(np.ones(6, np.uint8))
Fewest(count=2, proven=True, lower_bound=2)
)")
        .def(py::init([](int vertices, const py::handle& edges, const std::string& press,
                         int colours, int goal) {
                 return std::make_unique<Graph>(vertices, edges, press, colours, goal);
             }),
             py::arg("vertices"), py::arg("edges"), py::arg("press") = "closed",
             py::arg("colours") = 2, py::arg("goal") = 0)
        .def_property_readonly("vertices", &Graph::vertices)
        .def_property_readonly("press_kind", &Graph::press)
        .def_property_readonly("colours", &Graph::colours)
        .def_property_readonly("goal_colour", &Graph::goal_colour)
        .def("solve", &Graph::solve, py::arg("board"),
             "An answer (the press board) of board, or None when it has none.")
        .def("fewest", &Graph::fewest, py::arg("board"), py::arg("budget") = 0,
             R"(The answer with the fewest presses among the first budget answers
(0: 2^27 / vertices), proven when that was every one; None when there is none.)")
        .def("answers", &Graph::answers, py::arg("board"), py::arg("limit") = 1000000,
             "Every answer of board in the walk's order, up to limit of them (a list).")
        .def("answer_count", &Graph::answer_count,
             "The number of answers of every solvable board, exact.")
        .def("explain", &Graph::explain, py::arg("board"),
             "Why board has no answer (Explanation), or None when it has one.")
        .def("fewest_changes", &Graph::fewest_changes, py::arg("board"),
             R"(The board after the fewest lights changed that make it solvable (Repair).
Graphs whose boards fall in at most 2^20 classes (TooMany past them).)")
        .def(
            "press",
            [](const Graph& graph, const py::handle& board, int vertex) {
                return graph.moved(board, vertex, true);
            },
            py::arg("board"), py::arg("vertex"), "A copy of board with vertex pressed once.")
        .def(
            "toggle",
            [](const Graph& graph, const py::handle& board, int vertex) {
                return graph.moved(board, vertex, false);
            },
            py::arg("board"), py::arg("vertex"),
            "A copy of board with the light of vertex stepped to its next colour.")
        .def("play", &Graph::play, py::arg("board"), py::arg("presses"),
             "A copy of board with each vertex pressed as often as presses holds.")
        .def("goal", &Graph::goal, "The board of every light at the goal colour.")
        .def("__repr__", [](const Graph& graph) {
            return "Graph(" + std::to_string(graph.vertices()) + ", press='" + graph.press() +
                   "', colours=" + std::to_string(graph.colours()) +
                   ", goal=" + std::to_string(graph.goal_colour()) + ")";
        });
}
