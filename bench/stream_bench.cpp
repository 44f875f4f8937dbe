// What a whole quorvel run on a large board costs against the least a
// program can do with the same bytes: read the board file and write an
// answer of its size. For each side it writes a solvable random board (a
// random press board played on a dark one, by this file's own rule), has
// quorvel answer it once, checks that the answer turns the board dark, and
// then times, taking turns so that the machine's load touches them alike:
//
//   baseline  `cat BOARD ANSWER >OUT`: the board read and as many bytes
//             written as the answer has;
//   quorvel   `quorvel BOARD >OUT`: read, solve, write;
//   reading   `quorvel RAGGED`: the same board with a short row after it,
//             read whole into cells and then refused;
//   start     `quorvel --version`: the program's start and end alone.
//
// Each line gives the medians in microseconds and quorvel's over the
// baseline's. With --before OTHER, another build of quorvel takes its turn
// in the same loop on the same board, and a second line gives its figures
// (so a change is measured against the machine's load of the same minute).
// Run by hand (doc/FIGURES.md):
//
//   stream_bench [--before OTHER] QUORVEL [RUNS [SIDE...]]
//
// Files go to the system's temporary folder and are removed at the end.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

double now_us() {
    return std::chrono::duration<double, std::micro>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The plain rule's board of presses, played on a dark board: each press
// flips its light and the four beside it.
std::vector<std::uint8_t> played(const std::vector<std::uint8_t>& presses, int side) {
    std::vector<std::uint8_t> lights(presses.size(), 0);
    auto at = [side](int column, int row) {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(side) +
               static_cast<std::size_t>(column);
    };
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            std::uint8_t press = presses[at(column, row)];
            lights[at(column, row)] ^= press;
            if (column > 0) {
                lights[at(column - 1, row)] ^= press;
            }
            if (column + 1 < side) {
                lights[at(column + 1, row)] ^= press;
            }
            if (row > 0) {
                lights[at(column, row - 1)] ^= press;
            }
            if (row + 1 < side) {
                lights[at(column, row + 1)] ^= press;
            }
        }
    }
    return lights;
}

void write_board(const fs::path& path, const std::vector<std::uint8_t>& cells, int side) {
    std::string text;
    text.reserve(cells.size() + static_cast<std::size_t>(side));
    for (std::size_t cell = 0; cell < cells.size(); ++cell) {
        text += static_cast<char>('0' + cells[cell]);
        if ((cell + 1) % static_cast<std::size_t>(side) == 0) {
            text += '\n';
        }
    }
    std::ofstream(path, std::ios::binary) << text;
}

// Runs argv with standard output to out; its wall time in microseconds.
// The file is removed before the clock starts, so every run writes a new
// one: truncating the megabytes the run before left in it would be timed
// in this run's open, and a run after `cat` would pay for cat's output.
double run(const std::vector<std::string>& argv, const fs::path& out) {
    std::error_code ignored;
    fs::remove(out, ignored);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    double start = now_us();
    pid_t child = 0;
    if (posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ) != 0) {
        static_cast<void>(std::fprintf(stderr, "stream_bench: cannot start %s\n", args[0]));
        std::exit(2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    double took = now_us() - start;
    posix_spawn_file_actions_destroy(&actions);
    return took;
}

std::vector<std::uint8_t> read_cells(const fs::path& path, int* columns) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> cells;
    *columns = 0;
    for (char c : std::string(std::istreambuf_iterator<char>(in), {})) {
        if (c == '\n') {
            *columns = *columns == 0 ? static_cast<int>(cells.size()) : *columns;
        } else {
            cells.push_back(static_cast<std::uint8_t>(c - '0'));
        }
    }
    return cells;
}

// A count from the command line: a whole number from 1 to 65,536.
int number(const char* text) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 1 || value > 65536) {
        static_cast<void>(std::fprintf(stderr, "stream_bench: %s is not a count\n", text));
        std::exit(2);
    }
    return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv) {
    std::string before;
    int first = 1;
    if (argc > 2 && std::string(argv[1]) == "--before") {
        before = fs::absolute(argv[2]).string();
        first = 3;
    }
    if (argc < first + 1) {
        static_cast<void>(std::fprintf(
            stderr, "usage: stream_bench [--before OTHER] QUORVEL [RUNS [SIDE...]]\n"));
        return 2;
    }
    std::string quorvel = fs::absolute(argv[first]).string();
    int runs = argc > first + 1 ? number(argv[first + 1]) : 20;
    std::vector<int> sides;
    for (int i = first + 2; i < argc; ++i) {
        sides.push_back(number(argv[i]));
    }
    if (sides.empty()) {
        sides = {1000, 4096};
    }
    fs::path dir = fs::temp_directory_path() / ("stream_bench." + std::to_string(getpid()));
    fs::create_directories(dir);
    std::printf("%7s %12s %12s %8s %12s %12s\n", "side", "baseline", "quorvel", "ratio", "reading",
                "start");
    std::mt19937_64 random(29);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same boards every run
    for (int side : sides) {
        std::vector<std::uint8_t> presses(static_cast<std::size_t>(side) *
                                          static_cast<std::size_t>(side));
        for (std::uint8_t& press : presses) {
            press = static_cast<std::uint8_t>(random() & 1);
        }
        fs::path board = dir / "board.txt";
        fs::path answer = dir / "answer.txt";
        fs::path out = dir / "out.txt";
        fs::path ragged = dir / "ragged.txt";
        write_board(board, played(presses, side), side);
        fs::copy_file(board, ragged, fs::copy_options::overwrite_existing);
        std::ofstream(ragged, std::ios::binary | std::ios::app) << "0\n";
        run({quorvel, board.string()}, answer);
        int columns = 0;
        std::vector<std::uint8_t> answered = read_cells(answer, &columns);
        if (columns != side || answered.size() != presses.size() ||
            played(answered, side) != played(presses, side)) {
            static_cast<void>(std::fprintf(
                stderr, "stream_bench: quorvel's answer at %d does not turn the board dark\n",
                side));
            return 1;
        }
        std::vector<double> baseline;
        std::vector<double> whole;
        std::vector<double> reading;
        std::vector<double> start;
        std::vector<double> old_whole;
        std::vector<double> old_reading;
        std::vector<double> old_start;
        for (int i = 0; i < runs; ++i) {
            baseline.push_back(run({"/bin/cat", board.string(), answer.string()}, out));
            whole.push_back(run({quorvel, board.string()}, out));
            reading.push_back(run({quorvel, ragged.string()}, out));
            start.push_back(run({quorvel, "--version"}, out));
            if (!before.empty()) {
                old_whole.push_back(run({before, board.string()}, out));
                old_reading.push_back(run({before, ragged.string()}, out));
                old_start.push_back(run({before, "--version"}, out));
            }
        }
        double b = median(baseline);
        double q = median(whole);
        std::printf("%7d %12.0f %12.0f %8.2f %12.0f %12.0f\n", side, b, q, q / b, median(reading),
                    median(start));
        if (!before.empty()) {
            double o = median(old_whole);
            std::printf("%7s %12s %12.0f %8.2f %12.0f %12.0f\n", "before", "", o, o / b,
                        median(old_reading), median(old_start));
        }
        static_cast<void>(std::fflush(stdout));
    }
    fs::remove_all(dir);
    return 0;
}
