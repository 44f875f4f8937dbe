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
//   reading   the reader alone in this process (read_board_stream from the
//             file into cells), against fread of the same file in the same
//             pieces with nothing done to the bytes.
//
// Each line gives the medians and the ratios. Run by hand (doc/FIGURES.md):
//
//   stream_bench QUORVEL [RUNS [SIDE...]]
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

#include "companion/board_file.h"

extern char** environ;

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
double run(const std::vector<std::string>& argv, const fs::path& out) {
    std::vector<char*> args;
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
        std::fprintf(stderr, "stream_bench: cannot start %s\n", args[0]);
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

// The reader on the file in this process, and fread of it alone.
double time_reader(const fs::path& path, companion::BoardCells* board) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    double start = now_us();
    companion::FillBytes fill = [file](unsigned char* buffer, std::size_t capacity) {
        return static_cast<long long>(std::fread(buffer, 1, capacity, file));
    };
    companion::StreamRead read =
        companion::read_board_stream(2, std::uint64_t{1} << 40, fs::file_size(path), fill, board);
    double took = now_us() - start;
    std::fclose(file);
    if (read.board.error != companion::BoardError::none) {
        std::fprintf(stderr, "stream_bench: the reader refused %s\n", path.c_str());
        std::exit(2);
    }
    return took;
}

double time_fread(const fs::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::vector<unsigned char> piece(companion::STREAM_PIECE);
    double start = now_us();
    std::uint64_t sum = 0;
    while (std::size_t count = std::fread(piece.data(), 1, piece.size(), file)) {
        sum += piece[count - 1];  // so that the read is not dropped
    }
    double took = now_us() - start;
    std::fclose(file);
    return sum == 1 ? -took : took;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: stream_bench QUORVEL [RUNS [SIDE...]]\n");
        return 2;
    }
    std::string quorvel = fs::absolute(argv[1]).string();
    int runs = argc > 2 ? std::atoi(argv[2]) : 20;
    std::vector<int> sides;
    for (int i = 3; i < argc; ++i) {
        sides.push_back(std::atoi(argv[i]));
    }
    if (sides.empty()) {
        sides = {1000, 4096};
    }
    fs::path dir = fs::temp_directory_path() / ("stream_bench." + std::to_string(getpid()));
    fs::create_directories(dir);
    std::printf("%7s %12s %12s %8s %12s %12s %8s\n", "side", "baseline us", "quorvel us", "ratio",
                "fread us", "reader us", "ratio");
    std::mt19937_64 random(29);
    for (int side : sides) {
        std::vector<std::uint8_t> presses(static_cast<std::size_t>(side) *
                                          static_cast<std::size_t>(side));
        for (std::uint8_t& press : presses) {
            press = static_cast<std::uint8_t>(random() & 1);
        }
        fs::path board = dir / "board.txt";
        fs::path answer = dir / "answer.txt";
        fs::path out = dir / "out.txt";
        write_board(board, played(presses, side), side);
        run({quorvel, board.string()}, answer);
        int columns = 0;
        std::vector<std::uint8_t> answered = read_cells(answer, &columns);
        if (columns != side || answered.size() != presses.size() ||
            played(answered, side) != played(presses, side)) {
            std::fprintf(stderr,
                         "stream_bench: quorvel's answer at %d does not turn the board dark\n",
                         side);
            return 1;
        }
        std::vector<double> baseline;
        std::vector<double> whole;
        std::vector<double> freads;
        std::vector<double> reader;
        for (int i = 0; i < runs; ++i) {
            companion::BoardCells cells;  // fresh, as a run's are
            baseline.push_back(run({"/bin/cat", board.string(), answer.string()}, out));
            whole.push_back(run({quorvel, board.string()}, out));
            freads.push_back(time_fread(board));
            reader.push_back(time_reader(board, &cells));
        }
        double b = median(baseline);
        double q = median(whole);
        double f = median(freads);
        double r = median(reader);
        std::printf("%7d %12.0f %12.0f %8.2f %12.0f %12.0f %8.2f\n", side, b, q, q / b, f, r,
                    r / f);
        std::fflush(stdout);
    }
    fs::remove_all(dir);
    return 0;
}
