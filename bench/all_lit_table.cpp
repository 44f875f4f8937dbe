// The fewest presses of the all-lit n x n board, for a range of n, as a
// table in Markdown: the count, whether it is proven, the lower bound, the
// time and the threads (doc/FIGURES.md has the table and the commands). A
// long run by hand, never in CI:
//   all_lit_table FIRST LAST [THREADS] [--reverse]
// --reverse takes the quiet sets in the opposite order, which splits the
// combinations into other leaves: a second run that shares no leaf with
// the first. Every answer is played on the board, which must go dark.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

Row solve_all_lit(int side, int threads, bool reverse) {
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
        quorvel::make_pattern(side, side, quiet.data() + static_cast<std::size_t>(at) * words, &set);
        quorvel::quiet_set(&system, i, &set);
    }
    quorvel::MinWeightProblem problem{answer.data(), quiet.data(), k, static_cast<int>(words)};
    // Proofs up to 2^44 combinations; past that 2^20 local steps.
    quorvel::MinWeightLimits limits{threads, std::uint64_t{1} << 44, std::uint64_t{1} << 20, 1};
    std::vector<std::uint64_t> work(quorvel::min_weight_work_bytes(&problem, &limits) / 8 + 1);
    std::vector<std::uint64_t> combination(static_cast<std::size_t>(k / 64 + 1));
    auto start = std::chrono::steady_clock::now();
    Row row{k, {}, 0, false};
    row.found = quorvel::min_weight(&problem, &limits, work.data(), work.size() * 8,
                                    combination.data());
    row.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (int i = 0; i < k; ++i) {
        if ((combination[static_cast<std::size_t>(i / 64)] >> (i % 64) & 1U) != 0) {
            quorvel::Pattern set{side, side, presses.stride_words,
                                 quiet.data() + static_cast<std::size_t>(i) * words};
            quorvel::add_pattern(&presses, &set);
        }
    }
    quorvel::play_solution(&lights, &presses);
    row.dark = quorvel::count_cells(&lights) == 0 && quorvel::count_cells(&presses) == row.found.presses;
    return row;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: all_lit_table FIRST LAST [THREADS] [--reverse]\n");
        return 2;
    }
    int first = std::atoi(argv[1]);
    int last = std::atoi(argv[2]);
    int threads = argc > 3 ? std::atoi(argv[3]) : 1;
    bool reverse = argc > 4 && std::strcmp(argv[4], "--reverse") == 0;
    std::printf("| n | quiet sets | presses | proven | lower bound | time (s) | threads |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (int side = first; side <= last; ++side) {
        Row row = solve_all_lit(side, threads, reverse);
        std::printf("| %d | %d | %d | %s | %d | %.3f | %d |%s\n", side, row.quiet_count,
                    row.found.presses, row.found.proven ? "yes" : "no", row.found.lower_bound,
                    row.seconds, threads, row.dark ? "" : " NOT DARK");
        std::fflush(stdout);
    }
    return 0;
}
