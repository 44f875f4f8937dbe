// The fewest presses of the all-lit n x n board, for a range of n, as a
// table in Markdown: the count, whether it is proven, the lower bound, the
// time and the threads (doc/FIGURES.md has the table and the commands). A
// long run by hand, never in CI:
//   all_lit_table FIRST LAST [THREADS] [--reverse] [--no-symmetry]
// The board's 7 symmetries other than none cut the leaves; --no-symmetry
// goes through all of them. --reverse takes the quiet sets in the opposite
// order, which splits the combinations into other leaves: with
// --no-symmetry, a second run that shares no leaf with the first. Every
// answer is played on the board, which must go dark.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "solver/any_size.h"
#include "solver/min_weight.h"
#include "solver/pattern.h"

namespace {

struct Row {
    int quiet_count;
    quorvel::MinWeight found;
    double seconds;
    bool dark;
};

// The square's symmetries as maps of bit positions: position p of the image
// holds the pattern's bit at map[p]; padding bits stay where they are.
std::vector<std::vector<std::int32_t>> square_symmetries(int side) {
    int stride = quorvel::row_words(side) * 64;
    int positions = stride * side;
    std::vector<std::vector<std::int32_t>> maps;
    for (int g = 1; g < 8; ++g) {
        std::vector<std::int32_t> map(static_cast<std::size_t>(positions));
        for (int p = 0; p < positions; ++p) {
            int row = p / stride;
            int column = p % stride;
            if (column >= side) {
                map[static_cast<std::size_t>(p)] = p;
                continue;
            }
            // g's bit 0 flips the columns, bit 1 the rows, bit 2 swaps them.
            int c = (g & 1) != 0 ? side - 1 - column : column;
            int r = (g & 2) != 0 ? side - 1 - row : row;
            if ((g & 4) != 0) {
                std::swap(c, r);
            }
            map[static_cast<std::size_t>(p)] = r * stride + c;
        }
        maps.push_back(map);  // NOLINT(performance-inefficient-vector-operation): 7 of them
    }
    return maps;
}

Row solve_all_lit(int side, int threads, bool reverse, bool symmetric) {
    std::vector<std::uint64_t> tables(quorvel::press_system_bytes(side, side) / 8);
    quorvel::PressSystem system{};
    quorvel::build_press_system(side, side, tables.data(), &system);
    std::size_t words = quorvel::pattern_bytes(side, side) / 8;
    std::vector<std::uint64_t> lit(words);
    std::vector<std::uint64_t> answer(words);
    quorvel::Pattern lights{};
    quorvel::Pattern presses{};
    quorvel::make_pattern(side, side, lit.data(), &lights);
    quorvel::make_pattern(side, side, answer.data(), &presses);
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            quorvel::toggle_light(&lights, column, row);
        }
    }
    quorvel::one_answer(&system, &lights, &presses);
    int k = system.nullity;
    std::vector<std::uint64_t> quiet(words * static_cast<std::size_t>(k));
    for (int i = 0; i < k; ++i) {
        quorvel::Pattern set{};
        int at = reverse ? k - 1 - i : i;
        quorvel::make_pattern(side, side, quiet.data() + static_cast<std::size_t>(at) * words,
                              &set);
        quorvel::quiet_set(&system, i, &set);
    }
    std::vector<std::vector<std::int32_t>> maps = square_symmetries(side);
    std::vector<const std::int32_t*> symmetries;
    symmetries.reserve(maps.size());
    for (const std::vector<std::int32_t>& map : maps) {
        symmetries.push_back(map.data());
    }
    quorvel::MinWeightProblem problem{
        answer.data(),           quiet.data(),      k,
        static_cast<int>(words), symmetries.data(), symmetric ? 7 : 0};
    // Proofs up to 2^44 combinations; past that 2^20 local steps.
    quorvel::MinWeightLimits limits{threads, std::uint64_t{1} << 44, std::uint64_t{1} << 20, 1};
    std::vector<std::uint64_t> work(quorvel::min_weight_work_bytes(&problem, &limits) / 8 + 1);
    std::vector<std::uint64_t> combination(static_cast<std::size_t>(k / 64 + 1));
    auto start = std::chrono::steady_clock::now();
    Row row{k, {}, 0, false};
    row.found =
        quorvel::min_weight(&problem, &limits, work.data(), work.size() * 8, combination.data());
    row.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (int i = 0; i < k; ++i) {
        if ((combination[static_cast<std::size_t>(i / 64)] >> (i % 64) & 1U) != 0) {
            quorvel::Pattern set{side, side, presses.stride_words,
                                 quiet.data() + static_cast<std::size_t>(i) * words};
            quorvel::add_pattern(&presses, &set);
        }
    }
    quorvel::play_solution(&lights, &presses);
    row.dark =
        quorvel::count_cells(&lights) == 0 && quorvel::count_cells(&presses) == row.found.presses;
    return row;
}

int number(const char* text) { return static_cast<int>(std::strtol(text, nullptr, 10)); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        static_cast<void>(std::fprintf(
            stderr, "usage: all_lit_table FIRST LAST [THREADS] [--reverse] [--no-symmetry]\n"));
        return 2;
    }
    int first = number(argv[1]);
    int last = number(argv[2]);
    int threads = argc > 3 ? number(argv[3]) : 1;
    bool reverse = false;
    bool symmetric = true;
    for (int a = 4; a < argc; ++a) {
        reverse = reverse || std::strcmp(argv[a], "--reverse") == 0;
        symmetric = symmetric && std::strcmp(argv[a], "--no-symmetry") != 0;
    }
    static_cast<void>(
        std::printf("| n | quiet sets | presses | proven | lower bound | time (s) | threads |\n"));
    static_cast<void>(std::printf("|---|---|---|---|---|---|---|\n"));
    for (int side = first; side <= last; ++side) {
        Row row = solve_all_lit(side, threads, reverse, symmetric);
        static_cast<void>(std::printf("| %d | %d | %d | %s | %d | %.3f | %d |%s\n", side,
                                      row.quiet_count, row.found.presses,
                                      row.found.proven ? "yes" : "no", row.found.lower_bound,
                                      row.seconds, threads, row.dark ? "" : " NOT DARK"));
        static_cast<void>(std::fflush(stdout));
    }
    return 0;
}
