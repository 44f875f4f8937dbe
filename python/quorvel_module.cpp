// The extension _quorvel: the library's public calls (quorvel.h) for Python,
// boards in and out as 2-D NumPy arrays of uint8, rows first (cell = row *
// columns + column, the library's reading order, is NumPy's C order). A
// board already of uint8 in C order is read where it lies; any other array
// of integers (bool as 0 and 1) or nested sequence of them is checked by
// NumPy's min and max and converted once; an array of any other dtype is a
// TypeError. Every status but the answers becomes the exception of its
// name, from the classes the package's __init__.py hands in. Graphs
// (graph.h) take boards as 1-D arrays of a colour a vertex.
//
// Every call that can take long runs with the GIL released, under the
// mutex of its Puzzle, Graph or walk: one object is asked by one thread at
// a time, and objects apart run at once. A board must not be written by
// another thread while a call reads it (as with NumPy's own calls).
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <quorvel/quorvel.h>

#ifdef __linux__
#include <sched.h>
#endif

#ifndef QUORVEL_VERSION
#error "QUORVEL_VERSION is the project's version, given by the build"
#endif

namespace py = pybind11;

namespace {

using Board = py::array_t<std::uint8_t, py::array::c_style>;
using Converted = py::array_t<std::uint8_t, py::array::c_style | py::array::forcecast>;
using Storage = std::vector<std::max_align_t>;

// Sizes the table from the value of overlapping plus one for index 0. A status numbered above it
// would make raise and set_errors miss or overrun the table, so this line has to follow the
// highest status.
constexpr std::size_t STATUSES = static_cast<std::size_t>(quorvel::Status::overlapping) + 1;

// The exception class of each status, set once by the package.
std::array<py::object, STATUSES>& errors() {
    // Allocated on the heap and not deleted, because a static array would drop its references to
    // Python objects in a destructor that may run after the interpreter has gone.
    static auto* classes = new std::array<py::object, STATUSES>();  // lives as the interpreter
    return *classes;
}

// Needs the GIL, since it sets a Python error. That is why the lambdas run by unlocked return
// their status and leave it to the caller to raise once the GIL is back.
[[noreturn]] void raise(quorvel::Status status, const std::string& what) {
    const py::object& error = errors()[static_cast<std::size_t>(status)];
    std::string message = what + ": " + quorvel::status_name(status);
    // A status that set_errors found no class for still holds a null object, which tests false
    // here, so its error comes out as a RuntimeError with the same message.
    PyErr_SetString(error ? error.ptr() : PyExc_RuntimeError, message.c_str());
    // error_already_set picks up the Python error that is pending, so PyErr_SetString has to come
    // first.
    throw py::error_already_set();
}

// Lets only ok through. Statuses that are answers in their own right (no_answer, solvable, done)
// must be taken out by the caller before this, or they would surface as exceptions.
void check(quorvel::Status status, const std::string& what) {
    if (status != quorvel::Status::ok) {
        raise(status, what);
    }
}

// Runs the object's own __repr__, so it needs the GIL and can itself throw. No Python error may be
// pending when it is called.
std::string repr_of(const py::handle& value) { return py::repr(value).cast<std::string>(); }

std::string type_name(const py::handle& value) {
    return py::type::handle_of(value).attr("__name__").cast<std::string>();
}

// fn() with the GIL released and guard held: a call that touches no Python
// object.
template <typename Fn>
auto unlocked(std::mutex& guard, Fn&& fn) {
    // The GIL goes before the mutex is waited for, and by reverse destruction the mutex goes
    // before the GIL is asked for again. A thread therefore never holds the mutex while it waits
    // for the GIL, which would deadlock with one that holds the GIL and waits for the mutex.
    py::gil_scoped_release free;
    std::lock_guard<std::mutex> hold(guard);
    // The result is made while the GIL is still released, so fn must return plain C++ data and not
    // a Python object. An exception from fn, such as bad_alloc, passes through and both guards
    // unwind.
    return fn();
}

// Rounds up to whole max_align_t units, so that a Storage is aligned for any type the library
// places in it. With units of 16 bytes, 17 bytes give (17 + 15) / 16 = 2 units, 16 give 1 and 0
// give 0.
std::size_t words_of(std::size_t bytes) {
    return (bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
}

// An integer argument taken as Python takes one (int, NumPy's integers,
// anything with __index__ but bool): TypeError for any other type, status's
// error outside low to high, however far (2**70 included); the message
// gives the range unless it is a C int's, which the library narrows.
long long integer_of(const py::handle& value, const std::string& what, long long low,
                     long long high, quorvel::Status status) {
    // Python's bool is a subclass of int and passes PyIndex_Check, so it has to be refused by
    // name. A float has no __index__ and fails the second test.
    if (PyBool_Check(value.ptr()) || !PyIndex_Check(value.ptr())) {
        throw py::type_error(what + " must be an integer, not " + type_name(value));
    }
    // PyNumber_Index returns a new reference, which steal takes over without counting it again.
    // Null means that the object's __index__ raised, and that error is passed on as it is.
    auto number = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
    if (!number) {
        throw py::error_already_set();
    }
    // Past a long long the call returns -1 and sets overflow instead of raising. For 2**70
    // overflow is 1 and got is -1, which lies inside an int's range, so overflow has to be tested
    // before got is compared.
    int overflow = 0;
    long long got = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
    if (overflow != 0 || got < low || got > high) {
        // For a full int range the message says only "out of range", as the limits of int would
        // tell the caller nothing about the sizes or numbers the call really takes.
        bool int_range = low == INT_MIN && high == INT_MAX;
        raise(status,
              what + " " + repr_of(number) +
                  (int_range ? std::string(" (out of range)")
                             : " (" + std::to_string(low) + " to " + std::to_string(high) + ")"));
    }
    return got;
}

// The range makes the cast lossless, and it is the only limit applied here. A narrower one is left
// to the receiver: threads = 1000 passes this and is then compared with MAX_THREADS.
int int_of(const py::handle& value, const std::string& what, quorvel::Status status) {
    return static_cast<int>(integer_of(value, what, INT_MIN, INT_MAX, status));
}

// A count of 0 to 2^64 - 1 (a budget, a limit, a seed): TypeError as
// integer_of, BadNumber outside.
std::uint64_t count_of(const py::handle& value, const std::string& what) {
    // Kept apart from integer_of because the upper half of this range does not fit the long long
    // that integer_of works in.
    if (PyBool_Check(value.ptr()) || !PyIndex_Check(value.ptr())) {
        throw py::type_error(what + " must be an integer, not " + type_name(value));
    }
    auto number = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
    if (!number) {
        throw py::error_already_set();
    }
    // On failure this returns the largest unsigned value, which is also what a valid 2**64 - 1
    // gives. Only the pending error tells the two apart, so PyErr_Occurred is asked and not the
    // number.
    unsigned long long got = PyLong_AsUnsignedLongLong(number.ptr());
    if (PyErr_Occurred() != nullptr) {
        // The OverflowError is dropped before repr_of runs Python code and before raise sets the
        // error of this module's own class.
        PyErr_Clear();
        raise(quorvel::Status::bad_number, what + " " + repr_of(number) + " (0 to 2**64 - 1)");
    }
    return got;
}

// Text is tried first, then an integer of bits. Both ways end in the same Shape, so make_rule,
// shape_text and unpickling take either form.
quorvel::Shape shape_of(const py::object& shape) {
    if (py::isinstance<py::str>(shape)) {
        auto text = shape.cast<std::string>();
        quorvel::Shape parsed = 0;
        // The library reads a C string, which stops at the first NUL. Without this test a Python
        // string such as 'cross' followed by a NUL and more text would be taken as 'cross'.
        if (text.find('\0') != std::string::npos ||
            !quorvel::shape_from_text(text.c_str(), &parsed)) {
            raise(quorvel::Status::bad_rule, "shape " + repr_of(shape));
        }
        return parsed;
    }
    // integer_of makes the same test, but its message would say that a shape must be an integer.
    // Testing here first lets the error name the text forms as well.
    if (PyBool_Check(shape.ptr()) || !PyIndex_Check(shape.ptr())) {
        throw py::type_error("shape must be a name, 25 cells as text or an integer of bits, not " +
                             type_name(shape));
    }
    // Starting at 1 refuses a shape with no cells, and stopping at SHAPE_WINDOW refuses bits
    // outside the window. The value is in range by the time it is cast to Shape.
    return static_cast<quorvel::Shape>(integer_of(shape, "shape", 1,
                                                  static_cast<long long>(quorvel::SHAPE_WINDOW),
                                                  quorvel::Status::bad_rule));
}

// Used by Rule's constructor and by its unpickling, so a pickled state passes the same checks as
// arguments typed by a caller.
quorvel::Rule make_rule(const py::object& shape, bool wrap, const py::object& colours,
                        const py::object& goal) {
    // Each number is ranged here on its own, so colours 2 with goal 5 gets past both tests. It
    // takes rule_valid below to judge the four values together.
    quorvel::Rule rule{
        shape_of(shape), wrap,
        static_cast<int>(integer_of(colours, "colours", quorvel::MIN_COLOURS, quorvel::MAX_COLOURS,
                                    quorvel::Status::bad_rule)),
        static_cast<int>(
            integer_of(goal, "goal", 0, quorvel::MAX_COLOURS - 1, quorvel::Status::bad_rule))};
    if (!quorvel::rule_valid(&rule)) {
        raise(quorvel::Status::bad_rule,
              "colours " + std::to_string(rule.colours) + ", goal " + std::to_string(rule.goal));
    }
    return rule;
}

// SHAPE_TEXT is the library's size for this buffer. The returned string is a copy that ends at the
// buffer's NUL, so nothing points at the local array.
std::string shape_name(quorvel::Shape shape) {
    char text[quorvel::SHAPE_TEXT];
    quorvel::shape_text(shape, text);
    return text;
}

// The shape is written as text and the bool in Python's spelling, so the result reads as a
// constructor call that shape_of and make_rule accept again.
std::string rule_repr(const quorvel::Rule& rule) {
    return "Rule(shape='" + shape_name(rule.shape) + "', wrap=" + (rule.wrap ? "True" : "False") +
           ", colours=" + std::to_string(rule.colours) + ", goal=" + std::to_string(rule.goal) +
           ")";
}

// Compares the same four fields that Rule's and Puzzle's __hash__ put in their tuples. A field
// added to one must be added to the others, or equal objects could hash apart.
bool same_rule(const quorvel::Rule& a, const quorvel::Rule& b) {
    return a.shape == b.shape && a.wrap == b.wrap && a.colours == b.colours && a.goal == b.goal;
}

// A shape of (3, 4) gives "3 x 4". An array without dimensions gives an empty string, which the
// messages then show between empty brackets.
std::string shape_text_of(const py::array& array) {
    std::string got;
    for (py::ssize_t i = 0; i < array.ndim(); ++i) {
        got += (i > 0 ? " x " : "") + std::to_string(array.shape(i));
    }
    return got;
}

// given as a board of colours 0 to colours - 1 of the shape wanted, as
// uint8 in C order: the array itself when it is one. BadSize for another
// shape, TypeError for a dtype other than integers and bool, BadColour for
// a value outside the colours.
Board board_of(const py::handle& given, const std::string& what,
               const std::vector<py::ssize_t>& wanted, int colours) {
    // Raises unless the shape is exactly the one wanted. It runs before the dtype is looked at, so
    // an array wrong in both ways is reported as BadSize.
    auto check_shape = [&](const py::array& array) {
        // The number of dimensions is compared first and the loop stops at the first mismatch, so
        // shape(i) is never asked for a dimension the array lacks.
        bool same = array.ndim() == static_cast<py::ssize_t>(wanted.size());
        for (std::size_t i = 0; same && i < wanted.size(); ++i) {
            same = array.shape(static_cast<py::ssize_t>(i)) == wanted[i];
        }
        if (!same) {
            std::string want;
            for (std::size_t i = 0; i < wanted.size(); ++i) {
                want += (i > 0 ? " x " : "") + std::to_string(wanted[i]);
            }
            raise(quorvel::Status::bad_size,
                  what + " of shape (" + shape_text_of(array) + "), not " + want);
        }
    };
    // True only for an array that already is uint8 in C order. Such an array is neither copied nor
    // scanned, so a colour out of range in it shows up later, as a status of the library call that
    // reads it.
    if (Board::check_(given)) {
        // Borrowing adds a reference, so the caller's array stays alive for as long as the
        // returned Board, even while its bytes are read with the GIL released.
        auto same = py::reinterpret_borrow<Board>(given);
        check_shape(same);
        return same;  // the library checks its bytes
    }
    // ensure gives a null object rather than throwing when NumPy cannot make an array of what was
    // given.
    py::array any = py::array::ensure(given);
    if (!any) {
        PyErr_Clear();
        raise(quorvel::Status::bad_size, what + " is not an array (rows of equal length)");
    }
    check_shape(any);
    // NumPy's one-letter kinds: b for bool, i for signed and u for unsigned integers. Floats,
    // complex numbers and objects are refused here, as the forced cast at the end would quietly
    // truncate or convert them.
    char kind = any.dtype().kind();
    if (kind != 'b' && kind != 'i' && kind != 'u') {
        throw py::type_error(what + " must be of integers, not of dtype " +
                             py::str(any.dtype()).cast<std::string>());
    }
    // bool is 0 and 1, inside every rule's colours; min and max of it
    // as integers would warn.
    if (kind != 'b' && any.size() > 0) {
        // The extremes become Python integers, so a uint64 value above the range of long long is
        // still compared exactly. An empty array skips this block because NumPy's min raises on
        // one.
        py::int_ low(any.attr("min")());
        py::int_ high(any.attr("max")());
        if (low < py::int_(0) || high >= py::int_(colours)) {
            raise(quorvel::Status::bad_colour, what + " holds a colour outside 0 to " +
                                                   std::to_string(colours - 1) + " (" +
                                                   repr_of(low < py::int_(0) ? low : high) + ")");
        }
    }
    // The cast to uint8 keeps only the low eight bits, so 256 would become colour 0. It is
    // harmless only because the range was checked above, and it must stay after that check.
    return Converted::ensure(any);
}

// The results beside their boards.
struct Fewest {
    // A Board is a counted reference to a NumPy array. Copying a Fewest shares the presses, and
    // Python sees the very array the answer was written to.
    Board presses;
    int count;
    bool proven;
    int lower_bound;
};

// Not the library's own Explanation, which Graph::explain receives with its weights as Cells and
// turns into this one. Puzzle and Graph can thus give Python the same class.
struct Explanation {
    Board weights;
    int board_sum;
    int goal_sum;
};

// As with Explanation, the array form that Python sees. Graph::fewest_changes copies the library's
// Repair into it, while Puzzle::fewest_changes lets the library write straight into it.
struct Repair {
    Board board;
    int changes;
};

// The threads to run on for a count asked (0: every core), at most jobs.
int threads_for(int threads, std::size_t jobs) {
    // A negative or too large count is an error and is not clamped. Only the count worked out for
    // 0 is cut down to MAX_THREADS below.
    if (threads < 0 || threads > quorvel::MAX_THREADS) {
        raise(quorvel::Status::bad_number, "threads " + std::to_string(threads) + " (0 to " +
                                               std::to_string(quorvel::MAX_THREADS) + ")");
    }
    if (threads == 0) {
        // hardware_concurrency may return 0 when the number is not known, hence the 1. On Linux
        // the CPU set below replaces this figure.
        threads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
#ifdef __linux__
        cpu_set_t cores;  // the process's CPU set, which taskset narrows
        // A process confined to 2 cores of a 16-core machine gets 2 threads here rather than 16.
        // Should the call fail, the hardware's count stands.
        if (sched_getaffinity(0, sizeof(cores), &cores) == 0) {
            threads = std::max(1, CPU_COUNT(&cores));
        }
#endif
        threads = std::min(threads, quorvel::MAX_THREADS);
    }
    // Never more threads than jobs, and never none: 8 threads for 3 boards give 3, and 0 boards
    // give 1. StackSolve divides by this count and on_threads reserves one less than it, so both
    // need it to be at least 1.
    return static_cast<int>(
        std::max<std::size_t>(1, std::min(static_cast<std::size_t>(threads), jobs)));
}

// Runs each(thread) on threads threads, the caller's among them; a thread
// that cannot start (no thread or no memory left) leaves its share to the
// others. Returns the threads that ran.
template <typename Each>
int on_threads(int threads, Each&& each) {
    // Declared outside the try, so that the threads already started when a later one fails are
    // still here to be joined.
    std::vector<std::thread> started;
    try {
        started.reserve(static_cast<std::size_t>(threads - 1));
        for (int t = 1; t < threads; ++t) {
            // Each thread gets its own copy of each, so state the threads are meant to share has
            // to be captured by reference.
            started.emplace_back(each, t);
        }
    } catch (const std::exception&) {
        // fewer threads
    }
    // The caller's thread always takes part, so the work goes on even if no other thread could
    // start. each must not throw: unwinding past threads not yet joined would end the process.
    each(0);
    for (std::thread& thread : started) {
        // Every thread is joined before returning, because each refers to objects in the caller's
        // frame.
        thread.join();
    }
    return static_cast<int>(started.size()) + 1;
}

// A stack of boards solved on threads (Puzzle::solve_many), touching no
// Python object: each thread takes the next run of boards left, with work
// of its own, and the first board refused is kept with its status.
class StackSolve {
public:
    // Borrows all its pointers, which have to outlive the threads. The length of a run comes from
    // boards / (8 * threads), held to 1 to 64: on 4 threads 1000 boards give 1000 / 32 = 31, 10
    // boards give 0 and so 1, and 10000 give 312 and so 64.
    StackSolve(const quorvel::System* system, const std::uint8_t* lights, std::uint8_t* presses,
               bool* solved, std::size_t boards, int threads)
        : system_(system),
          lights_(lights),
          presses_(presses),
          solved_(solved),
          boards_(boards),
          cells_(static_cast<std::size_t>(quorvel::system_columns(system)) *
                 static_cast<std::size_t>(quorvel::system_rows(system))),
          // Runs of boards, so that the threads seldom meet on the counter:
          // eight runs a thread at least, at most 64 boards each.
          run_(std::clamp<std::size_t>(boards / (8 * static_cast<std::size_t>(threads)), 1, 64)),
          bytes_(quorvel::work_bytes(system, quorvel::Task::solve)) {}

    // One thread's share; a thread without memory for its work leaves its
    // boards to the others.
    void share() {
        // Each thread has work of its own, since solve writes to it. The system is shared, and is
        // only read through a const pointer.
        Storage work;
        try {
            work.resize(words_of(bytes_));
        } catch (const std::bad_alloc&) {
            // Returning before a run is claimed is what leaves the boards to the others. Once
            // claimed, a run is offered to no one else.
            return;
        }
        // The atomic += returns the new total, so each thread owns the run from end - run_ up to
        // end. With 10 boards and runs of 4 the ends are 4, 8 and 12, giving boards 0-3, 4-7 and
        // 8-9; the next end, 16, starts at 12 and stops the loop.
        for (std::size_t end = next_ += run_; end - run_ < boards_; end = next_ += run_) {
            std::size_t stop = std::min(end, boards_);
            // Counts the boards of the run as clipped by stop, so the total can reach boards_
            // exactly and never pass it: 4 + 4 + 2 = 10 in the case above.
            taken_ += stop - (end - run_);
            for (std::size_t i = end - run_; i < stop; ++i) {
                quorvel::Status said =
                    quorvel::solve(system_, lights_ + i * cells_, presses_ + i * cells_, nullptr,
                                   work.data(), bytes_);
                // Every board has its own slot in solved_ and its own stretch of presses_, so the
                // threads write them without a lock.
                solved_[i] = said == quorvel::Status::ok;
                // A board with no answer is an ordinary result and only leaves its flag false.
                // After a refused board the loop goes on, so that a board of lower index refused
                // later can still take its place.
                if (said != quorvel::Status::ok && said != quorvel::Status::no_answer) {
                    refuse(i, said);
                }
            }
        }
    }

    // After every share: whether each board was taken, and the first board
    // refused (boards when none was) with its status.
    bool all_taken() const { return taken_ == boards_; }
    // Read without the mutex, as are all_taken and status, so call these only after on_threads has
    // joined every thread.
    std::size_t failed() const { return failed_; }
    quorvel::Status status() const { return status_; }

private:
    void refuse(std::size_t board, quorvel::Status status) {
        std::lock_guard<std::mutex> hold(refused_);
        // The lowest index wins, not the earliest in time. If boards 7 and 3 are both refused, 3
        // is reported whichever thread comes first, so the error does not depend on the number of
        // threads.
        if (board < failed_) {
            failed_ = board;
            status_ = status;
        }
    }

    const quorvel::System* system_;
    const std::uint8_t* lights_;
    std::uint8_t* presses_;
    bool* solved_;
    std::size_t boards_;
    std::size_t cells_;
    std::size_t run_;
    std::size_t bytes_;
    // Counts boards handed out, in whole runs, so it ends beyond boards_. taken_ is the count that
    // can be compared with boards_.
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> taken_{0};
    std::mutex refused_;
    // boards_ stands for "none refused", as no index reaches it. The initialiser reads boards_, so
    // that member must stay declared above this one.
    std::size_t failed_ = boards_;  // under refused_
    quorvel::Status status_ = quorvel::Status::ok;
};

// Holds one built system and the work that its calls reuse. The methods that use that work go
// through unlocked with guard_. The mutex member makes a Puzzle impossible to copy or move, so the
// binding creates it behind a unique_ptr.
class Puzzle {
public:
    Puzzle(int rows, int columns, const quorvel::Rule& rule) : rule_(rule) {
        // The library takes columns before rows, while this constructor and the Python side take
        // rows first. The same swap is needed in every library call that has a size or a position.
        std::size_t bytes = quorvel::system_bytes(&rule, columns, rows);
        // No other thread can see the object yet. The call is wrapped for the sake of releasing
        // the GIL while the storage is filled with zeros and the system is built.
        quorvel::Status built = unlocked(guard_, [&] {
            storage_.resize(words_of(bytes));
            return quorvel::build_system(&rule, columns, rows, storage_.data(), bytes, &system_);
        });
        // Raised only here, where the GIL is held again. A size or rule the library refuses leaves
        // no half-built object behind, as a throwing constructor discards the members.
        check(built, "Puzzle(" + std::to_string(rows) + ", " + std::to_string(columns) + ")");
        rows_ = rows;
        columns_ = columns;
    }

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    const quorvel::Rule& rule() const { return rule_; }
    const quorvel::System* system() const { return system_; }
    // The mutex is mutable so that const methods such as answer_count can take it. It is handed
    // out for solve_seconds, which locks it directly.
    std::mutex& guard() const { return guard_; }

    // Takes one board of exactly this puzzle's size and colours. The result may be the caller's
    // own array, so it must not be written to.
    Board board(const py::handle& given, const char* what) const {
        return board_of(given, what, {rows_, columns_}, rule_.colours);
    }

    // NumPy does not clear this memory. A blank must be filled in full before Python sees it,
    // either here or by a library call that succeeded.
    Board blank() const { return Board({rows_, columns_}); }

    // The work of task, kept for the next call; under the guard.
    void* work(quorvel::Task task, std::size_t* bytes) {
        *bytes = quorvel::work_bytes(system_, task);
        // Passes the task's own need on to work_of, which may raise *bytes to the size really
        // held.
        return work_of(task, bytes);
    }

    // work with *bytes given rather than the task's.
    void* work_of(quorvel::Task task, std::size_t* bytes) {
        // One block for each task, indexed by the task's value. Calls for different tasks do not
        // disturb each other's blocks.
        Storage& kept = work_[static_cast<std::size_t>(task)];
        if (kept.size() < words_of(*bytes)) {
            // Blocks grow and never shrink, so repeated calls of one kind allocate only when they
            // need more than before. Growing may move the block, which is why every call fetches
            // its pointer again under the guard.
            kept.resize(words_of(*bytes));
        }
        *bytes = kept.size() * sizeof(std::max_align_t);
        return kept.data();
    }

    py::object solve(const py::handle& given) {
        Board lights = board(given, "board");
        Board presses = blank();
        // The raw pointers are taken while the GIL is still held, because asking an array for its
        // data is a call on a Python object. The local Boards keep the memory alive until the call
        // has ended.
        const std::uint8_t* in = lights.data();
        std::uint8_t* out = presses.mutable_data();
        quorvel::Status said = unlocked(guard_, [&] {
            std::size_t bytes = 0;
            void* storage = work(quorvel::Task::solve, &bytes);
            return quorvel::solve(system_, in, out, nullptr, storage, bytes);
        });
        // Has to come before check, which would turn no_answer into an exception. The presses
        // array is then simply dropped.
        if (said == quorvel::Status::no_answer) {
            return py::none();
        }
        check(said, "solve");
        return presses;
    }

    // Every board of a stack (n, rows, columns) solved on threads: the
    // answers (0 where a board has none) and whether each has one.
    py::tuple solve_many(const py::handle& given, int threads) {
        auto stack = py::array::ensure(given);
        // Anything that is not a three-dimensional array gets -1, which becomes a wanted shape of
        // 0 x rows x columns below. It cannot match that shape, so board_of reports it as BadSize
        // with the usual message.
        py::ssize_t count = stack && stack.ndim() == 3 ? stack.shape(0) : -1;
        Board lights = board_of(given, "boards", {std::max<py::ssize_t>(count, 0), rows_, columns_},
                                rule_.colours);
        auto boards = static_cast<std::size_t>(lights.shape(0));
        Board presses({static_cast<py::ssize_t>(boards), static_cast<py::ssize_t>(rows_),
                       static_cast<py::ssize_t>(columns_)});
        py::array_t<bool> solved(static_cast<py::ssize_t>(boards));
        // Resolved only after the stack is checked, since the number of boards caps the threads.
        int workers = threads_for(threads, boards);
        StackSolve solving(system_, lights.data(), presses.mutable_data(), solved.mutable_data(),
                           boards, workers);
        // The calling thread holds the guard for the whole run, which keeps other calls on this
        // Puzzle out. The workers do not take it, so they do not block on their own caller.
        unlocked(guard_,
                 [&] { return on_threads(workers, [&](int /*thread*/) { solving.share(); }); });
        // Any thread that got its work goes on until no board is left, so boards remain only if no
        // thread had memory. This is tested first, because presses and solved would then hold
        // slots that nobody wrote.
        if (!solving.all_taken()) {
            raise(quorvel::Status::too_large, "solve_many: no memory for the work");
        }
        if (solving.failed() < boards) {
            raise(solving.status(), "solve_many: board " + std::to_string(solving.failed()));
        }
        return py::make_tuple(presses, solved);
    }

    py::object fewest(const py::handle& given, std::uint64_t budget, int threads) {
        Board lights = board(given, "board");
        Board presses = blank();
        // Only checked and not resolved: a 0 goes on to the library as it is, unlike in
        // solve_many, where threads_for turns it into a number of cores.
        if (threads < 0 || threads > quorvel::MAX_THREADS) {
            raise(quorvel::Status::bad_number, "fewest: threads " + std::to_string(threads) +
                                                   " (0 to " +
                                                   std::to_string(quorvel::MAX_THREADS) + ")");
        }
        const std::uint8_t* in = lights.data();
        std::uint8_t* out = presses.mutable_data();
        quorvel::Presses found{};
        quorvel::Status said = unlocked(guard_, [&] {
            // The space needed depends on the threads and the budget as well as the task, so it is
            // asked for separately and given to work_of instead of going through work.
            std::size_t bytes = quorvel::fewest_work_bytes(system_, threads, budget);
            void* storage = work_of(quorvel::Task::fewest, &bytes);
            return quorvel::fewest_on(system_, in, budget, threads, out, &found, storage, bytes);
        });
        if (said == quorvel::Status::no_answer) {
            return py::none();
        }
        check(said, "fewest");
        // Cast to a plain Python object because the method returns either this or None.
        return py::cast(Fewest{presses, found.presses, found.proven, found.lower_bound});
    }

    py::object answer_count() const {
        // The count can exceed any machine integer, as it grows as a power with the board. It
        // therefore leaves the library as decimal text, which Python's int reads exactly.
        quorvel::Count count{};
        std::string text;
        quorvel::Status said = unlocked(guard_, [&] {
            quorvel::Status counted = quorvel::answer_count(system_, &count);
            if (counted != quorvel::Status::ok) {
                return counted;
            }
            // Sized by the library for the whole text. The string is filled with NULs so that
            // there is room that count_text may write to.
            text.assign(quorvel::count_text_bytes(&count), '\0');
            return quorvel::count_text(&count, text.data(), text.size());
        });
        check(said, "answer_count");
        // Cuts the string at its NUL, because Python's int refuses text that contains one.
        text.resize(text.find('\0'));
        return py::int_(py::str(text));
    }

    py::object explain(const py::handle& given) {
        Board lights = board(given, "board");
        Board weights = blank();
        const std::uint8_t* in = lights.data();
        std::uint8_t* out = weights.mutable_data();
        quorvel::Reason reason{};
        quorvel::Status said = unlocked(guard_, [&] {
            std::size_t bytes = 0;
            void* storage = work(quorvel::Task::explain, &bytes);
            return quorvel::explain(system_, in, out, &reason, storage, bytes);
        });
        // The reverse of solve: here an answerable board is the case that gives None, and an
        // explanation comes with ok.
        if (said == quorvel::Status::solvable) {
            return py::none();
        }
        check(said, "explain");
        return py::cast(Explanation{weights, reason.board_sum, reason.goal_sum});
    }

    Repair fewest_changes(const py::handle& given) {
        Board lights = board(given, "board");
        // The library writes the changed board into the array's memory and the count into this
        // local struct. Neither needs the GIL.
        Repair repair{blank(), 0};
        const std::uint8_t* in = lights.data();
        std::uint8_t* out = repair.board.mutable_data();
        quorvel::Status said = unlocked(guard_, [&] {
            std::size_t bytes = 0;
            void* storage = work(quorvel::Task::changes, &bytes);
            return quorvel::fewest_changes(system_, in, out, &repair.changes, storage, bytes);
        });
        check(said, "fewest_changes");
        return repair;
    }

    Board make_board(int presses, std::uint64_t seed) {
        Board lights = blank();
        // The board is written into memory nobody else holds yet, so a call that is refused part
        // of the way leaves nothing visible.
        std::uint8_t* out = lights.mutable_data();
        quorvel::Status said = unlocked(guard_, [&] {
            std::size_t bytes = 0;
            void* storage = work(quorvel::Task::make, &bytes);
            return quorvel::make_board(system_, presses, seed, out, storage, bytes);
        });
        check(said, "make_board(" + std::to_string(presses) + ")");
        return lights;
    }

    int most_presses() {
        int most = 0;
        check(unlocked(guard_,
                       [&] {
                           // The same block as make_board and most_made use, which is fine because
                           // the guard lets one of them run at a time.
                           std::size_t bytes = quorvel::work_bytes(system_, quorvel::Task::make);
                           void* storage = work_of(quorvel::Task::make, &bytes);
                           return quorvel::most_presses(system_, &most, storage, bytes);
                       }),
              "most_presses");
        return most;
    }

    int most_made() {
        int most = 0;
        quorvel::Status said = unlocked(guard_, [&] {
            std::size_t bytes = 0;
            void* storage = work(quorvel::Task::make, &bytes);
            return quorvel::most_made(system_, &most, storage, bytes);
        });
        check(said, "most_made");
        return most;
    }

    // The moves, on a copy: the board given is left as it was.
    Board moved(const py::handle& given, int row, int column, bool press) const {
        // Neither this nor play releases the GIL or takes the guard: they are single passes that
        // read the system and use none of the shared work.
        Board lights = board(given, "board");
        Board after = blank();
        // board may have returned the caller's own array, and the library changes its argument in
        // place, so the move has to be made on this copy.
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
        // Changes after in place and only reads presses, so both arrays given by the caller keep
        // their contents.
        check(quorvel::play_presses(system_, after.mutable_data(), presses.data()), "play");
        return after;
    }

    Board goal() const {
        Board lights = blank();
        std::fill_n(lights.mutable_data(), lights.size(), static_cast<std::uint8_t>(rule_.goal));
        return lights;
    }

private:
    // The rule as checked by make_rule. It supplies the number of colours for board and the colour
    // for goal, and with the size it is all that pickling stores.
    quorvel::Rule rule_;
    int rows_ = 0;
    int columns_ = 0;
    // Set by build_system, which is given storage_ to build in. storage_ must therefore not be
    // resized or replaced after the constructor.
    quorvel::System* system_ = nullptr;
    Storage storage_;
    // The index is the numeric value of a Task, so this length has to exceed the highest value
    // passed to work_of.
    std::array<Storage, 6> work_;
    mutable std::mutex guard_;
};

// Every answer of one board, in the walk's order; holds its puzzle and
// board alive and its own storage, so that walks of one puzzle interleave.
class Answers {
public:
    // Finds the first answer at once, so a bad board raises when answers is called and not at the
    // first step. The puzzle is kept by plain reference; the binding's keep_alive is what holds
    // it.
    Answers(Puzzle& puzzle, const py::handle& given)
        : puzzle_(puzzle), lights_(puzzle.board(given, "board")) {
        std::size_t bytes = quorvel::walk_bytes(puzzle.system());
        const std::uint8_t* in = lights_.data();
        quorvel::Status said = unlocked(guard_, [&] {
            storage_.resize(words_of(bytes));
            // start_walk writes answer 0 here, so the vector must have its full size before the
            // call.
            current_.resize(static_cast<std::size_t>(lights_.size()));
            return quorvel::start_walk(puzzle.system(), in, current_.data(), storage_.data(), bytes,
                                       &walk_);
        });
        if (said == quorvel::Status::no_answer) {
            // A board without answers is not an error here. The null walk makes the first next()
            // stop, which Python sees as an empty iterator.
            walk_ = nullptr;
            return;
        }
        check(said, "answers");
    }

    Board next() {
        Board presses = puzzle_.blank();
        std::uint8_t* out = presses.mutable_data();
        quorvel::Status said = unlocked(guard_, [&] {
            // Null also after the last answer, so further calls keep raising StopIteration, as
            // Python requires of a finished iterator, and never step a walk that has ended.
            if (walk_ == nullptr) {
                return quorvel::Status::done;
            }
            // The constructor already holds answer 0, so the first call only hands it out. With 4
            // answers, call 1 gives the stored one, calls 2 to 4 each step once, and call 5 steps
            // to done.
            quorvel::Status stepped =
                fresh_ ? quorvel::Status::ok : quorvel::next_answer(walk_, current_.data());
            fresh_ = false;
            if (stepped == quorvel::Status::done) {
                walk_ = nullptr;
            } else {
                // Copied into a new array each time, because the walk goes on changing current_ in
                // place. Boards given out earlier keep their values.
                std::copy(current_.begin(), current_.end(), out);
            }
            return stepped;
        });
        if (said == quorvel::Status::done) {
            // Thrown only after unlocked has returned, since it becomes a Python exception and
            // that needs the GIL.
            throw py::stop_iteration();
        }
        check(said, "answers");
        return presses;
    }

private:
    Puzzle& puzzle_;
    // Keeps the array that the walk was started on alive for as long as the iterator lives.
    Board lights_;
    Storage storage_;
    quorvel::Cells current_;  // the answer in hand
    quorvel::Walk* walk_ = nullptr;
    bool fresh_ = true;  // current_ is answer 0, not yet given
    // Separate from the puzzle's guard, so a walk does not wait for the puzzle's long calls. It
    // only stops two threads from stepping the same iterator at once.
    std::mutex guard_;
};

// The name of vertex v in messages: its label where the graph has them.
std::string vertex_name(long long v, const py::object& labels) {
    // The range test comes before the lookup, so a number that is no vertex is printed as it
    // stands and does not raise an IndexError in the middle of another message.
    if (!labels.is_none() && v >= 0 && v < static_cast<long long>(py::len(labels))) {
        return repr_of(labels[py::int_(v)]);
    }
    return std::to_string(v);
}

// The ends of edges (a sequence of pairs or an (m, 2) array of integers)
// on vertices, each edge given once: a repeat, either way round, is
// merged into the first, as quorvel's graph files are. TypeError for ends
// that are not integers; BadNumber, naming the edge, for an end off the
// vertices or an edge from a vertex to itself.
template <typename End>
std::vector<std::int32_t> checked_ends(const py::array& pairs, int vertices,
                                       const py::object& labels) {
    // End is the 64-bit type of the same signedness as the caller's dtype, so widening loses
    // nothing. One signed type for both would turn an end of 2**63 into a negative number.
    auto ends = py::array_t<End, py::array::c_style | py::array::forcecast>::ensure(pairs);
    std::vector<std::int32_t> kept;
    std::set<std::pair<std::int32_t, std::int32_t>> seen;
    // The array is in C order, so edge i has its ends at positions 2i and 2i + 1.
    const End* end = ends.data();
    for (py::ssize_t i = 0; i < ends.shape(0); ++i) {
        End a = end[2 * i];
        End b = end[2 * i + 1];
        std::string edge =
            "edge " + std::to_string(i) + " (" + std::to_string(a) + ", " + std::to_string(b) + ")";
        for (End v : {a, b}) {
            // Compared in the type End, so no comparison mixes signed with unsigned. For uint64
            // the first half is simply never true. vertices is at least 1, as Graph's constructor
            // checks that beforehand.
            if (v < 0 || v >= static_cast<End>(vertices)) {
                raise(quorvel::Status::bad_number, edge + ": vertex " + std::to_string(v) +
                                                       " is not one of 0 to " +
                                                       std::to_string(vertices - 1));
            }
        }
        // Comes after the range check, so a and b are real vertices here and vertex_name can look
        // up their labels.
        if (a == b) {
            raise(quorvel::Status::bad_number, "edge " + std::to_string(i) + " (" +
                                                   vertex_name(static_cast<long long>(a), labels) +
                                                   ", " +
                                                   vertex_name(static_cast<long long>(b), labels) +
                                                   ") joins a vertex to itself");
        }
        // Narrowing to 32 bits loses nothing, because both ends were just found to be below
        // vertices, which is an int.
        auto low = static_cast<std::int32_t>(std::min(a, b));
        auto high = static_cast<std::int32_t>(std::max(a, b));
        // The set holds the ends in sorted order, but the list keeps them as given. From (2, 1),
        // (1, 2) and (0, 1) the result is 2, 1, 0, 1: the second edge is the first one turned
        // round.
        if (seen.emplace(low, high).second) {
            kept.push_back(static_cast<std::int32_t>(a));
            kept.push_back(static_cast<std::int32_t>(b));
        }
    }
    return kept;
}

std::vector<std::int32_t> ends_of(const py::handle& edges, int vertices, const py::object& labels) {
    py::array pairs = py::array::ensure(edges);
    if (!pairs) {
        PyErr_Clear();
        raise(quorvel::Status::bad_number, "edges are not pairs of vertices");
    }
    // Must come before the shape and dtype tests. An empty Python list becomes a one-dimensional
    // float array, which would fail both, yet it is a valid graph with no edges.
    if (pairs.size() == 0) {
        return {};
    }
    if (pairs.ndim() != 2 || pairs.shape(1) != 2) {
        raise(quorvel::Status::bad_number,
              "edges of shape (" + shape_text_of(pairs) + "), not pairs of vertices (m x 2)");
    }
    // Chooses the type in which the ends are read. Bool arrays are refused here, unlike on boards,
    // because true and false are not vertex numbers.
    char kind = pairs.dtype().kind();
    if (kind == 'u') {
        return checked_ends<std::uint64_t>(pairs, vertices, labels);
    }
    if (kind == 'i') {
        return checked_ends<std::int64_t>(pairs, vertices, labels);
    }
    throw py::type_error("edges must be pairs of integers, not of dtype " +
                         py::str(pairs.dtype()).cast<std::string>());
}

// The counterpart of make_rule for graphs: each number is ranged alone, then graph_rule_valid
// judges the whole rule.
quorvel::GraphRule graph_rule_of(const std::string& press, const py::object& colours,
                                 const py::object& goal) {
    if (press != "closed" && press != "open") {
        raise(quorvel::Status::bad_rule, "press '" + press + "' (closed or open)");
    }
    quorvel::GraphRule rule{
        press == "open" ? quorvel::GraphPress::open : quorvel::GraphPress::closed,
        static_cast<int>(integer_of(colours, "colours", quorvel::MIN_COLOURS, quorvel::MAX_COLOURS,
                                    quorvel::Status::bad_rule)),
        static_cast<int>(
            integer_of(goal, "goal", 0, quorvel::MAX_COLOURS - 1, quorvel::Status::bad_rule))};
    if (!quorvel::graph_rule_valid(&rule)) {
        raise(quorvel::Status::bad_rule,
              "colours " + std::to_string(rule.colours) + ", goal " + std::to_string(rule.goal));
    }
    return rule;
}

// The labels of a graph's vertices: None, or as many distinct hashable
// values as vertices, kept as a tuple.
py::object labels_of(const py::object& labels, int vertices) {
    // None is kept as it is and means throughout Graph that vertices go by their numbers.
    if (labels.is_none()) {
        return labels;
    }
    // Calls Python's own tuple, so any iterable will do. A list is copied, and changing it later
    // does not rename the graph's vertices.
    py::tuple kept(py::module_::import("builtins").attr("tuple")(labels));
    if (py::len(kept) != static_cast<std::size_t>(vertices)) {
        raise(quorvel::Status::bad_size, "labels: " + std::to_string(py::len(kept)) + " for " +
                                             std::to_string(vertices) + " vertices");
    }
    // Sameness is Python's own, so 1 and True count as one label given twice. A label that cannot
    // be hashed raises TypeError from the lookup.
    py::set distinct;
    for (const py::handle& label : kept) {
        if (distinct.contains(label)) {
            raise(quorvel::Status::bad_number, "labels: " + repr_of(label) + " given twice");
        }
        distinct.add(label);
    }
    return kept;
}

// One graph under one graph rule (graph.h's GraphPuzzle): boards are 1-D
// arrays of a colour a vertex, or on a labelled graph dicts from every
// label to its colour.
class Graph {
public:
    Graph(int vertices, const py::handle& edges, const std::string& press,
          const py::object& colours, const py::object& goal, const py::object& labels)
        : rule_(graph_rule_of(press, colours, goal)) {
        // Checked before anything else uses the number: labels_of compares it with a length, and
        // checked_ends takes vertices - 1 as the highest vertex.
        if (vertices < 1 || vertices > quorvel::MAX_GRAPH_VERTICES) {
            raise(quorvel::Status::bad_size, "Graph(" + std::to_string(vertices) + ") (1 to " +
                                                 std::to_string(quorvel::MAX_GRAPH_VERTICES) +
                                                 " vertices)");
        }
        labels_ = labels_of(labels, vertices);
        // Labels are set before the edges are read, because the error for an edge from a vertex to
        // itself names the vertex by its label.
        ends_ = ends_of(edges, vertices, labels_);
        // GraphPuzzle reports failure by its status and not by a return value, so the status is
        // read inside the same unlocked call and checked once the GIL is back.
        quorvel::Status built = unlocked(guard_, [&] {
            puzzle_ = std::make_unique<quorvel::GraphPuzzle>(rule_, vertices, ends_);
            return puzzle_->status();
        });
        check(built, "Graph(" + std::to_string(vertices) + ")");
    }

    int vertices() const { return puzzle_->vertices(); }
    std::string press() const {
        return rule_.press == quorvel::GraphPress::open ? "open" : "closed";
    }
    int colours() const { return rule_.colours; }
    int goal_colour() const { return rule_.goal; }
    const py::object& labels() const { return labels_; }
    const std::vector<std::int32_t>& ends() const { return ends_; }

    // The edges as an (m, 2) array, each once, in the order first given.
    py::array_t<std::int32_t> edges() const {
        // Each read of the property builds a new array from ends_, so writing to one does not
        // change the graph. Without edges its shape is (0, 2).
        auto count = static_cast<py::ssize_t>(ends_.size() / 2);
        py::array_t<std::int32_t> pairs({count, static_cast<py::ssize_t>(2)});
        std::copy(ends_.begin(), ends_.end(), pairs.mutable_data());
        return pairs;
    }

    bool same(const Graph& other) const {
        // Puts each edge in sorted order and the edges in a set, so neither the order of the edges
        // nor their direction counts: (0, 1), (1, 2) equals (2, 1), (0, 1).
        auto edge_set = [](const std::vector<std::int32_t>& ends) {
            std::set<std::pair<std::int32_t, std::int32_t>> set;
            for (std::size_t i = 0; i + 1 < ends.size(); i += 2) {
                set.emplace(std::min(ends[i], ends[i + 1]), std::max(ends[i], ends[i + 1]));
            }
            return set;
        };
        return vertices() == other.vertices() && rule_.press == other.rule_.press &&
               rule_.colours == other.rule_.colours && rule_.goal == other.rule_.goal &&
               labels_.equal(other.labels_) && edge_set(ends_) == edge_set(other.ends_);
    }

    py::object solve(const py::handle& given) {
        // cells copies the board out of Python first, so the part run without the GIL works on
        // plain C++ memory.
        quorvel::Cells lights = cells(given, "board");
        quorvel::Answer found = unlocked(guard_, [&] { return puzzle_->solve(lights); });
        if (found.status == quorvel::Status::no_answer) {
            return py::none();
        }
        check(found.status, "solve");
        return board_of_cells(found.presses);
    }
    py::object fewest(const py::handle& given, std::uint64_t budget) {
        quorvel::Cells lights = cells(given, "board");
        return answer(unlocked(guard_, [&] { return puzzle_->fewest(lights, budget); }), "fewest");
    }
    py::list answers(const py::handle& given, std::uint64_t limit) {
        quorvel::Cells lights = cells(given, "board");
        std::vector<quorvel::Cells> found;
        // The callback stores an answer before it looks at the limit, so a limit of 0 would still
        // give one. The board has been checked by then, so a bad one raises even with limit 0.
        if (limit > 0) {
            quorvel::Status said = unlocked(guard_, [&] {
                return puzzle_->walk(lights, [&](const quorvel::Cells& presses) {
                    // Runs without the GIL, which is why the answers gather in C++ vectors and
                    // become arrays only after the walk.
                    found.push_back(presses);
                    // False ends the walk. With limit 2 the first answer gives 1 < 2 and goes on,
                    // the second gives 2 < 2 and stops with exactly two stored.
                    return found.size() < limit;
                });
            });
            // A board without answers gives an empty list, in line with Puzzle's empty iterator,
            // and not None.
            if (said != quorvel::Status::no_answer) {
                check(said, "answers");
            }
        }
        py::list all;
        for (const quorvel::Cells& presses : found) {
            all.append(board_of_cells(presses));
        }
        return all;
    }
    py::object answer_count() const {
        // The count arrives as decimal text, so Python's int holds it exactly at any length.
        std::string count = unlocked(guard_, [&] { return puzzle_->answer_count(); });
        return py::int_(py::str(count));
    }
    py::object explain(const py::handle& given) {
        quorvel::Cells lights = cells(given, "board");
        quorvel::Explanation why = unlocked(guard_, [&] { return puzzle_->explain(lights); });
        if (why.status == quorvel::Status::solvable) {
            return py::none();
        }
        check(why.status, "explain");
        return py::cast(Explanation{board_of_cells(why.weight), why.board_sum, why.goal_sum});
    }
    Repair fewest_changes(const py::handle& given) {
        quorvel::Cells lights = cells(given, "board");
        quorvel::Repair repair = unlocked(guard_, [&] { return puzzle_->fewest_changes(lights); });
        check(repair.status, "fewest_changes");
        return Repair{board_of_cells(repair.changed), repair.changes};
    }
    Board moved(const py::handle& given, int vertex, bool press) const {
        // Already a private copy, so the library may change it in place and the caller's board
        // stays as it was.
        quorvel::Cells lights = cells(given, "board");
        quorvel::Status said = unlocked(guard_, [&] {
            return press ? puzzle_->press_button(lights, vertex)
                         : puzzle_->toggle_light(lights, vertex);
        });
        check(said, press ? "press" : "toggle");
        return board_of_cells(lights);
    }
    Board play(const py::handle& given, const py::handle& presses_given) const {
        quorvel::Cells lights = cells(given, "board");
        quorvel::Cells presses = cells(presses_given, "presses");
        check(unlocked(guard_, [&] { return puzzle_->play_presses(lights, presses); }), "play");
        return board_of_cells(lights);
    }
    Board goal() const { return board_of_cells(puzzle_->goal()); }

    // A board as a dict from each vertex's label (its number on a graph
    // without labels) to its colour.
    py::dict labelled(const py::handle& given) const {
        // Accepts a press board just as well, since presses and colours have the same range, and a
        // dict as well as an array.
        quorvel::Cells board = cells(given, "board");
        py::dict named;
        for (std::size_t v = 0; v < board.size(); ++v) {
            py::object key = labels_.is_none() ? py::object(py::int_(v)) : labels_[py::int_(v)];
            named[key] = py::int_(board[v]);
        }
        return named;
    }

private:
    // A board given as any 1-D sequence of integers, or as a dict from every
    // vertex's label to its colour, checked against the colours.
    quorvel::Cells cells(const py::handle& given, const char* what) const {
        // A board has one dimension of exactly this length, whichever form it was given in.
        auto n = static_cast<py::ssize_t>(puzzle_->vertices());
        Board board = PyDict_Check(given.ptr()) != 0
                          ? board_of(from_dict(py::reinterpret_borrow<py::dict>(given), what), what,
                                     {n}, rule_.colours)
                          : board_of(given, what, {n}, rule_.colours);
        // Copies the bytes out of NumPy, so nothing another Python thread does to the array can
        // reach the library while the GIL is released.
        return {board.data(), board.data() + board.size()};
    }

    py::list from_dict(const py::dict& given, const char* what) const {
        py::list values;
        // Goes by vertex number and not by the dict's own order, so the list lines up with the
        // graph whatever order the keys were added in.
        for (int v = 0; v < puzzle_->vertices(); ++v) {
            py::object key = labels_.is_none() ? py::object(py::int_(v)) : labels_[py::int_(v)];
            if (!given.contains(key)) {
                raise(quorvel::Status::bad_size,
                      std::string(what) + " gives no colour to vertex " + repr_of(key));
            }
            values.append(given[key]);
        }
        // Every vertex was found above, so an equal length proves that there is no key left over.
        // For 3 vertices, a dict of 4 entries passes the loop and is refused here.
        if (py::len(given) != static_cast<std::size_t>(puzzle_->vertices())) {
            raise(quorvel::Status::bad_size,
                  std::string(what) + " names a vertex that the graph does not have");
        }
        return values;
    }

    static Board board_of_cells(const quorvel::Cells& cells) {
        Board board(static_cast<py::ssize_t>(cells.size()));
        std::copy(cells.begin(), cells.end(), board.mutable_data());
        return board;
    }

    // Turns the library's Answer into what Python gets: None for no answer, an exception for any
    // other failure, and a Fewest otherwise. It builds Python objects, so it runs after unlocked
    // has returned.
    static py::object answer(const quorvel::Answer& found, const char* what) {
        if (found.status == quorvel::Status::no_answer) {
            return py::none();
        }
        check(found.status, what);
        return py::cast(
            Fewest{board_of_cells(found.presses), found.count, found.proven, found.lower_bound});
    }

    quorvel::GraphRule rule_;
    py::object labels_ = py::none();
    // The merged edges as flat pairs. They are kept beside the puzzle for the edges property, for
    // comparison and for pickling.
    std::vector<std::int32_t> ends_;
    // Behind a pointer because it can be built only after the constructor's body has checked the
    // vertices, labels and edges. Every method may take it as set, since the constructor throws
    // otherwise.
    std::unique_ptr<quorvel::GraphPuzzle> puzzle_;
    mutable std::mutex guard_;
};

// The seconds a solve of board takes called from C++ on the same system and
// work, the best of rounds of repeats: the benchmark's baseline.
double solve_seconds(Puzzle& puzzle, const py::handle& given, int repeats, int rounds) {
    Board lights = puzzle.board(given, "board");
    Board presses = puzzle.blank();
    // Locks while holding the GIL, so that nothing is released or taken inside the timing. This
    // cannot deadlock with unlocked, which drops the mutex before it asks for the GIL again.
    std::lock_guard<std::mutex> hold(puzzle.guard());
    std::size_t bytes = 0;
    // Fetched before the clock starts, so growing the block is not counted in any round.
    void* storage = puzzle.work(quorvel::Task::solve, &bytes);
    double best = 0;
    for (int round = 0; round < rounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < repeats; ++i) {
            // no_answer raises here too, so the board has to be solvable.
            check(quorvel::solve(puzzle.system(), lights.data(), presses.mutable_data(), nullptr,
                                 storage, bytes),
                  "solve");
        }
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        // repeats divides the time, so it has to be at least 1. With rounds at 0 the loop is
        // skipped and the result is 0.
        double each = took.count() / repeats;
        // Round 0 is always taken, because the starting 0 would otherwise beat every real time.
        best = round == 0 || each < best ? each : best;
    }
    return best;
}

void set_errors(const py::dict& classes) {
    for (std::size_t i = 0; i < STATUSES; ++i) {
        // The keys of the dict must be spelt exactly as status_name gives them. A name that is not
        // in the dict leaves its slot as it was, so raise falls back on RuntimeError.
        const char* name = quorvel::status_name(static_cast<quorvel::Status>(i));
        if (classes.contains(name)) {
            errors()[i] = classes[name];
        }
    }
}

}  // namespace

// The order of registration matters: Rule comes before Puzzle because Puzzle's default rule is
// turned into a Python object while its constructor is being defined, which needs the class to
// exist.
PYBIND11_MODULE(_quorvel, module) {
    module.doc() = "The toggle puzzle's solver for every rule at every size (see quorvel).";
    module.attr("__version__") = QUORVEL_VERSION;
    module.def("_set_errors", &set_errors,
               "Sets the exception class of each status name (the package does it once).");
    module.def("_solve_seconds", &solve_seconds, py::arg("puzzle"), py::arg("board"),
               py::arg("repeats"), py::arg("rounds"),
               "The best time of a solve called from C++ on the same puzzle (the benchmark's).");
    module.def(
        "shape_text", [](const py::object& shape) { return shape_name(shape_of(shape)); },
        py::arg("shape"),
        R"(The shape's name, or its 25 cells as 5 rows of 0 and 1 joined by '-'.

>>> import quorvel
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

A shape, colours or goal that is not an integer (shape: nor text) raises
TypeError. Rules compare equal by their four values, hash, and pickle.

>>> import quorvel
>>> quorvel.Rule("x", wrap=True, colours=3, goal=2)
Rule(shape='x', wrap=True, colours=3, goal=2)
)")
        .def(py::init(&make_rule), py::arg("shape") = "cross", py::arg("wrap") = false,
             py::arg("colours") = 2, py::arg("goal") = 0)
        .def(py::pickle(
            [](const quorvel::Rule& rule) {
                // The shape is stored as its bits, which shape_of takes back as an integer.
                return py::make_tuple(rule.shape, rule.wrap, rule.colours, rule.goal);
            },
            [](const py::tuple& state) {
                if (py::len(state) != 4) {
                    raise(quorvel::Status::bad_rule, "Rule's pickled state");
                }
                // The cast to bool would accept other objects by their truth value, so the type is
                // tested first.
                if (!py::isinstance<py::bool_>(state[1])) {
                    throw py::type_error("Rule's pickled wrap must be a bool");
                }
                return make_rule(state[0], state[1].cast<bool>(), state[2], state[3]);
            }))
        .def_property_readonly(
            "shape", [](const quorvel::Rule& rule) { return rule.shape; },
            "The shape's cells as bits.")
        .def_readonly("wrap", &quorvel::Rule::wrap)
        .def_readonly("colours", &quorvel::Rule::colours)
        .def_readonly("goal", &quorvel::Rule::goal)
        .def("__repr__", &rule_repr)
        .def("__eq__", &same_rule, py::is_operator())
        .def("__hash__", [](const quorvel::Rule& rule) {
            // Uses the same four values as __eq__, so equal rules land in the same place in a dict
            // or set.
            return py::hash(py::make_tuple(rule.shape, rule.wrap, rule.colours, rule.goal));
        });

    // No constructor is bound, nor for Explanation, Repair and Answers below, so Python obtains
    // these objects only as results of calls.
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

    // __iter__ returns the object itself, so an Answers can be gone through once. A second loop
    // over it finds it finished, and a fresh call of answers is needed to start again.
    py::class_<Answers>(module, "Answers", "Every answer of a board, in the walk's order.")
        .def("__iter__", [](py::object self) { return self; })
        .def("__next__", &Answers::next);

    py::class_<Puzzle>(module, "Puzzle",
                       R"(One rule on one board size, built once and asked every question.

Boards are 2-D arrays (rows, columns) of colours 0 to k - 1: NumPy arrays
of uint8 are read where they lie, any other array of integers (bool as 0
and 1) or nested list is converted; an array of another dtype (float,
complex, object) raises TypeError. A press board holds how often each
button is pressed, 0 to k - 1. Sides are 1 to 65,536 on the plain rule
(and its goal 1), 1 to 4096 on another; most_presses and most_made take
every size whose quiet combinations the maker can go through. The long calls release the GIL: Puzzles apart run at once on
Python's threads, and the calls on one Puzzle take turns. A Puzzle
compares equal to one of the same size and rule, and pickles as them.

>>> import numpy as np, quorvel
>>> p = quorvel.Puzzle(3, 3)
>>> board = np.zeros((3, 3), np.uint8); board[1, 1] = 1
>>> p.solve(board)
array([[0, 1, 0],
       [1, 1, 1],
       [0, 1, 0]], dtype=uint8)
>>> p.fewest(board)
Fewest(count=5, proven=True, lower_bound=5)
)")
        .def(py::init(
                 [](const py::object& rows, const py::object& columns, const quorvel::Rule& rule) {
                     // int_of runs before the constructor, so a float or bool for a side raises
                     // TypeError naming that argument, and a number beyond int raises BadSize.
                     return std::make_unique<Puzzle>(
                         int_of(rows, "rows", quorvel::Status::bad_size),
                         int_of(columns, "columns", quorvel::Status::bad_size), rule);
                 }),
             py::arg("rows"), py::arg("columns"), py::arg("rule") = quorvel::PLAIN_RULE)
        .def(py::pickle(
            [](const Puzzle& puzzle) {
                // Only what defines the puzzle is stored. Unpickling builds the system afresh, so
                // it costs as much as the constructor and starts with no work kept.
                return py::make_tuple(puzzle.rows(), puzzle.columns(), puzzle.rule());
            },
            [](const py::tuple& state) {
                if (py::len(state) != 3) {
                    raise(quorvel::Status::bad_size, "Puzzle's pickled state");
                }
                // Tested by hand so that a wrong object raises a TypeError with a clear message
                // and not the binding's own cast error.
                if (!py::isinstance<quorvel::Rule>(state[2])) {
                    throw py::type_error("Puzzle's pickled rule must be a Rule");
                }
                return std::make_unique<Puzzle>(
                    int_of(state[0], "rows", quorvel::Status::bad_size),
                    int_of(state[1], "columns", quorvel::Status::bad_size),
                    state[2].cast<quorvel::Rule>());
            }))
        .def_property_readonly("rows", &Puzzle::rows)
        .def_property_readonly("columns", &Puzzle::columns)
        .def_property_readonly("rule", &Puzzle::rule)
        .def("solve", &Puzzle::solve, py::arg("board"),
             R"(An answer (the press board) of board, or None when it has none.
Costs two chases on the plain rule, about 2 cells^2 byte operations on another.)")
        .def(
            "solve_many",
            [](Puzzle& puzzle, const py::handle& boards, const py::object& threads) {
                return puzzle.solve_many(boards,
                                         int_of(threads, "threads", quorvel::Status::bad_number));
            },
            py::arg("boards"), py::arg("threads") = 0,
            R"(Every board of a stack, an array (n, rows, columns), solved on threads
threads (0: every core, at most 64; never more than the boards): a pair of
the answers, an array (n, rows, columns) of uint8 holding solve's answer
of each board (all 0 for a board with none), and an array (n,) of bool,
whether each board has one. The same answers on any number of threads;
each thread takes the next board left, with its own work.

>>> import numpy as np, quorvel
>>> p = quorvel.Puzzle(2, 2)
>>> presses, solved = p.solve_many(np.array([[[1, 1], [1, 0]], [[0, 0], [0, 0]]]))
>>> presses[0]
array([[1, 0],
       [0, 0]], dtype=uint8)
>>> solved
array([ True,  True])
)")
        .def(
            "fewest",
            [](Puzzle& puzzle, const py::handle& board, const py::object& budget,
               const py::object& threads) {
                return puzzle.fewest(board, count_of(budget, "budget"),
                                     int_of(threads, "threads", quorvel::Status::bad_number));
            },
            py::arg("board"), py::arg("budget") = 0, py::arg("threads") = 1,
            R"(An answer with the fewest presses (Fewest), or None when there is none.

budget is the work the search may do (0: about a second of it). The plain
rule proves it where the 2^quiet sets combinations (fewer where the board's
symmetries keep its lights) are within budget, so a budget of 2^quiet sets
always proves; the others search their answers within budget steps; past it
the best found, proven False, with the bound proved (lower_bound), and a
larger budget never gives a worse answer. The search runs on threads
threads (0: every core, at most 64); a search that ends proves the same count
on any number of them, and 1 gives the same answer on every machine.

>>> import numpy as np, quorvel
>>> quorvel.Puzzle(5, 5).fewest(np.ones((5, 5), np.uint8))
Fewest(count=15, proven=True, lower_bound=15)
)")
        .def(
            "answers",
            [](Puzzle& puzzle, const py::handle& board) {
                // keep_alive<0, 1> below ties argument 1, the puzzle, to the returned iterator.
                // Answers holds only a C++ reference to it, which would dangle in a loop over
                // Puzzle(5, 5).answers(board) once the temporary puzzle was collected.
                return std::make_unique<Answers>(puzzle, board);
            },
            py::keep_alive<0, 1>(), py::arg("board"),
            R"(Every answer of board as an iterator of press boards (none when it has none).

>>> import numpy as np, quorvel
>>> len(list(quorvel.Puzzle(5, 5).answers(np.ones((5, 5), np.uint8))))
4
)")
        .def("answer_count", &Puzzle::answer_count,
             R"(The number of answers of every solvable board, exact.

>>> import quorvel
>>> quorvel.Puzzle(4, 4).answer_count()
16
)")
        .def("explain", &Puzzle::explain, py::arg("board"),
             R"(Why board has no answer (Explanation), or None when it has one.

>>> import quorvel
>>> p = quorvel.Puzzle(5, 5)
>>> board = p.press(p.goal(), 0, 0); board[0, 0] ^= 1
>>> why = p.explain(board)
>>> why.board_sum != why.goal_sum
True
)")
        .def("fewest_changes", &Puzzle::fewest_changes, py::arg("board"),
             R"(The board after the fewest lights changed that make it solvable (Repair).
Every size whose boards fall in at most 2^16 classes (TooMany past them).)")
        .def(
            "make_board",
            [](Puzzle& puzzle, const py::object& presses, const py::object& seed) {
                // A number of presses that does not fit an int is reported as no_such_board rather
                // than as a bad number, while the seed may be any 64-bit count.
                return puzzle.make_board(int_of(presses, "presses", quorvel::Status::no_such_board),
                                         count_of(seed, "seed"));
            },
            py::arg("presses"), py::arg("seed"),
            R"(A board whose fewest presses are exactly presses, made from seed: the
same board for the same rule, size, presses and seed on every machine.
Past 20 x 20, CannotProve where fewest proves nothing.

>>> import quorvel
>>> p = quorvel.Puzzle(5, 5)
>>> p.fewest(p.make_board(7, 2026)).count
7
)")
        .def("most_presses", &Puzzle::most_presses,
             "The most presses any board can need: a proven bound, exact where most_made reaches "
             "it.")
        .def("most_made", &Puzzle::most_made,
             "The most presses make_board reaches for every seed (CannotProve past the\n"
             "quiet combinations the maker goes through).")
        .def(
            "press",
            [](const Puzzle& puzzle, const py::handle& board, const py::object& row,
               const py::object& column) {
                // The final argument selects the move: true presses the button, and false, in
                // toggle below, steps the one light.
                return puzzle.moved(board, int_of(row, "row", quorvel::Status::bad_number),
                                    int_of(column, "column", quorvel::Status::bad_number), true);
            },
            py::arg("board"), py::arg("row"), py::arg("column"),
            "A copy of board with the button at (row, column) pressed once.")
        .def(
            "toggle",
            [](const Puzzle& puzzle, const py::handle& board, const py::object& row,
               const py::object& column) {
                return puzzle.moved(board, int_of(row, "row", quorvel::Status::bad_number),
                                    int_of(column, "column", quorvel::Status::bad_number), false);
            },
            py::arg("board"), py::arg("row"), py::arg("column"),
            "A copy of board with the light at (row, column) stepped to its next colour.")
        .def("play", &Puzzle::play, py::arg("board"), py::arg("presses"),
             R"(A copy of board with each button pressed as often as presses holds.

>>> import quorvel
>>> p = quorvel.Puzzle(5, 5)
>>> board = p.make_board(9, 1)
>>> bool((p.play(board, p.solve(board)) == p.goal()).all())
True
)")
        .def("goal", &Puzzle::goal, "The board of every light at the goal colour.")
        .def(
            "__eq__",
            [](const Puzzle& a, const Puzzle& b) {
                // Compares size and rule only, so the work a puzzle has gathered and the calls
                // made on it do not affect equality.
                return a.rows() == b.rows() && a.columns() == b.columns() &&
                       same_rule(a.rule(), b.rule());
            },
            py::is_operator())
        .def("__hash__",
             [](const Puzzle& puzzle) {
                 const quorvel::Rule& rule = puzzle.rule();
                 // Covers exactly what __eq__ compares, with the rule's fields spelt out.
                 return py::hash(py::make_tuple(puzzle.rows(), puzzle.columns(), rule.shape,
                                                rule.wrap, rule.colours, rule.goal));
             })
        .def("__repr__", [](const Puzzle& puzzle) {
            return "Puzzle(" + std::to_string(puzzle.rows()) + ", " +
                   std::to_string(puzzle.columns()) + ", " + rule_repr(puzzle.rule()) + ")";
        });

    py::class_<Graph>(module, "Graph",
                      R"(The toggle puzzle on a graph, built once and asked every question.

vertices: 1 to 65536; edges: pairs of vertices from 0 (a list of pairs or an
(m, 2) array of integers, TypeError for another dtype), none from a vertex
to itself and none off the vertices (BadNumber, naming the edge); an edge
given again, either way round, counts once, as in quorvel's graph files.
press: 'closed' (a press steps the vertex and its neighbours) or 'open'
(only the neighbours); colours: 2 to 9; goal: the colour to reach; labels:
None, or a name for each vertex (distinct and hashable, as from_networkx
gives them). Boards are 1-D arrays of a colour a vertex, or dicts from
every vertex's label (its number when there are none) to its colour;
press boards how often each vertex is pressed, and labelled gives any of
them as such a dict. The long calls release the GIL, and the calls on one
Graph take turns. A Graph compares equal to one of the same vertices,
edges, rule and labels, and pickles as them.

>>> import numpy as np, quorvel
>>> g = quorvel.Graph(6, [(0, 1), (1, 2), (2, 3), (3, 4), (4, 5), (5, 0)])
>>> g.answer_count()
4
>>> g.fewest(np.ones(6, np.uint8))
Fewest(count=2, proven=True, lower_bound=2)
)")
        .def(py::init([](const py::object& vertices, const py::handle& edges,
                         const std::string& press, const py::object& colours,
                         const py::object& goal, const py::object& labels) {
                 return std::make_unique<Graph>(
                     int_of(vertices, "vertices", quorvel::Status::bad_size), edges, press, colours,
                     goal, labels);
             }),
             py::arg("vertices"), py::arg("edges"), py::arg("press") = "closed",
             py::arg("colours") = 2, py::arg("goal") = 0, py::arg("labels") = py::none())
        .def(py::pickle(
            [](const Graph& graph) {
                // edges() gives each edge once in its first order. Unpickling sends them through
                // the constructor's checks again and finds no repeats, so the order survives the
                // round trip.
                return py::make_tuple(graph.vertices(), graph.edges(), graph.press(),
                                      graph.colours(), graph.goal_colour(), graph.labels());
            },
            [](const py::tuple& state) {
                if (py::len(state) != 6) {
                    raise(quorvel::Status::bad_size, "Graph's pickled state");
                }
                // The cast to std::string would take bytes as well, so the type is tested before
                // it.
                if (!py::isinstance<py::str>(state[2])) {
                    throw py::type_error("Graph's pickled press must be text");
                }
                return std::make_unique<Graph>(
                    int_of(state[0], "vertices", quorvel::Status::bad_size), state[1],
                    state[2].cast<std::string>(), state[3], state[4], state[5]);
            }))
        .def_property_readonly("vertices", &Graph::vertices)
        .def_property_readonly("press_kind", &Graph::press)
        .def_property_readonly("colours", &Graph::colours)
        .def_property_readonly("goal_colour", &Graph::goal_colour)
        .def_property_readonly("labels", &Graph::labels,
                               "The vertices' labels (a tuple, vertex order), or None.")
        .def_property_readonly("edges", &Graph::edges,
                               "The edges, each once in the order first given, as an (m, 2) array.")
        .def("solve", &Graph::solve, py::arg("board"),
             "An answer (the press board) of board, or None when it has none.")
        .def(
            "fewest",
            [](Graph& graph, const py::handle& board, const py::object& budget) {
                return graph.fewest(board, count_of(budget, "budget"));
            },
            py::arg("board"), py::arg("budget") = 0,
            R"(The answer with the fewest presses among the first budget answers
(0: 2^27 / vertices), proven when that was every one; None when there is none.)")
        .def(
            "answers",
            [](Graph& graph, const py::handle& board, const py::object& limit) {
                return graph.answers(board, count_of(limit, "limit"));
            },
            py::arg("board"), py::arg("limit") = 1000000,
            R"(Every answer of board in the walk's order, up to limit of them (a list;
limit 0 gives none).)")
        .def("answer_count", &Graph::answer_count,
             "The number of answers of every solvable board, exact.")
        .def("explain", &Graph::explain, py::arg("board"),
             "Why board has no answer (Explanation), or None when it has one.")
        .def("fewest_changes", &Graph::fewest_changes, py::arg("board"),
             R"(The board after the fewest lights changed that make it solvable (Repair).
Graphs whose boards fall in at most 2^20 classes (TooMany past them).)")
        .def(
            "press",
            [](const Graph& graph, const py::handle& board, const py::object& vertex) {
                return graph.moved(board, int_of(vertex, "vertex", quorvel::Status::bad_number),
                                   true);
            },
            py::arg("board"), py::arg("vertex"),
            "A copy of board with vertex (its number) pressed once.")
        .def(
            "toggle",
            [](const Graph& graph, const py::handle& board, const py::object& vertex) {
                return graph.moved(board, int_of(vertex, "vertex", quorvel::Status::bad_number),
                                   false);
            },
            py::arg("board"), py::arg("vertex"),
            "A copy of board with the light of vertex (its number) stepped to its next colour.")
        .def("play", &Graph::play, py::arg("board"), py::arg("presses"),
             "A copy of board with each vertex pressed as often as presses holds.")
        .def("goal", &Graph::goal, "The board of every light at the goal colour.")
        .def("labelled", &Graph::labelled, py::arg("board"),
             R"(board (or a press board) as a dict from each vertex's label to its value.

>>> import quorvel
>>> g = quorvel.Graph(2, [(0, 1)], labels=["a", "b"])
>>> g.labelled(g.solve({"a": 1, "b": 1}))
{'a': 1, 'b': 0}
)")
        .def(
            "__eq__", [](const Graph& a, const Graph& b) { return a.same(b); }, py::is_operator())
        .def(
            "__hash__",
            [](const Graph& graph) {
                // Uses the number of ends instead of the edges, whose order __eq__ ignores.
                // Repeats are merged, so equal graphs have equal numbers. Labels are left out too:
                // graphs that differ only there, or only in which edges they have, share a hash
                // and are told apart by __eq__.
                return py::hash(py::make_tuple(graph.vertices(), graph.ends().size(), graph.press(),
                                               graph.colours(), graph.goal_colour()));
            })
        .def("__repr__", [](const Graph& graph) {
            // Edges and labels are not shown, so unlike Puzzle's, this text is not enough to build
            // the object again.
            return "Graph(" + std::to_string(graph.vertices()) + ", press='" + graph.press() +
                   "', colours=" + std::to_string(graph.colours()) +
                   ", goal=" + std::to_string(graph.goal_colour()) + ")";
        });
}
