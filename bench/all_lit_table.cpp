// The fewest presses of the all-lit n x n board, for a range of n, as a
// table in Markdown: the count, whether it is proven, the lower bound, the
// time and the threads (doc/FIGURES.md has the table and the commands). A
// long run by hand, never in CI:
//   all_lit_table FIRST LAST [THREADS] [--reverse] [--no-symmetry] [--enumerate]
//                 [--steps LOG2]
// The board's 7 symmetries other than none cut the leaves; --no-symmetry
// goes through all of them. --reverse takes the quiet sets in the opposite
// order, which splits the combinations into other leaves: with
// --no-symmetry, a second run that shares no leaf with the first. Every
// answer is played on the board, which must go dark. --enumerate also goes
// through every combination one by one (2^32 at 39 x 39: about a minute on
// 6 threads) and prints the fewest it sees. --steps sets the local search's
// steps where no proof is reached, 2^LOG2 of them over the threads (2^20).
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "solver/engines/plain/any_size.h"
#include "solver/engines/plain/pattern.h"
#include "solver/questions/min_weight.h"

namespace {

struct Row {
    int quiet_count;
    quorvel::MinWeight found;
    double seconds;
    bool dark;
    int enumerated;  // the fewest by going through every combination, or -1
};

// The fewest presses by going through every combination, one pattern
// addition a step (a Gray code over the low bits, the high ones split into
// 256 parts over the threads), sharing nothing with the search but the
// quiet sets: the check of the search past what the tests walk.
int enumerate_all(const std::vector<std::uint64_t>& answer, const std::vector<std::uint64_t>& quiet,
                  int k, int threads) {
    std::size_t words = answer.size();
    int high = k < 8 ? k : 8;
    int low = k - high;
    std::atomic<int> next{0};
    std::atomic<int> best{1 << 30};
    auto work = [&]() {
        std::vector<std::uint64_t> x(words);
        for (int part = next++; part < (1 << high); part = next++) {
            x = answer;
            for (int i = 0; i < high; ++i) {
                if ((part >> i & 1) != 0) {
                    for (std::size_t w = 0; w < words; ++w) {
                        x[w] ^= quiet[static_cast<std::size_t>(low + i) * words + w];
                    }
                }
            }
            int fewest = 1 << 30;
            for (std::uint64_t g = 0; g < std::uint64_t{1} << low; ++g) {
                if (g != 0) {
                    const std::uint64_t* set =
                        quiet.data() + static_cast<std::size_t>(std::countr_zero(g)) * words;
                    for (std::size_t w = 0; w < words; ++w) {
                        x[w] ^= set[w];
                    }
                }
                int count = 0;
                for (std::uint64_t w : x) {
                    count += std::popcount(w);
                }
                fewest = count < fewest ? count : fewest;
            }
            int seen = best.load();
            while (fewest < seen && !best.compare_exchange_weak(seen, fewest)) {
            }
        }
    };
    std::vector<std::thread> started;
    for (int t = 1; t < threads; ++t) {
        started.emplace_back(work);
    }
    work();
    for (std::thread& thread : started) {
        thread.join();
    }
    return best.load();
}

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

struct Options {
    int threads = 1;
    bool reverse = false;
    bool symmetric = true;
    bool enumerate = false;
    std::uint64_t local_steps = std::uint64_t{1} << 20;
};

Row solve_all_lit(int side, const Options& options) {
    int threads = options.threads;
    bool reverse = options.reverse;
    bool symmetric = options.symmetric;
    bool enumerate = options.enumerate;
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
    // Proofs up to 2^44 combinations; past that the local search.
    quorvel::MinWeightLimits limits{threads, std::uint64_t{1} << 44, options.local_steps, 1};
    std::vector<std::uint64_t> work(quorvel::min_weight_work_bytes(&problem, &limits) / 8 + 1);
    std::vector<std::uint64_t> combination(static_cast<std::size_t>(k / 64 + 1));
    auto start = std::chrono::steady_clock::now();
    Row row{k, {}, 0, false, -1};
    row.found =
        quorvel::min_weight(&problem, &limits, work.data(), work.size() * 8, combination.data());
    row.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (enumerate) {
        row.enumerated = enumerate_all(answer, quiet, k, threads);
    }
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
        static_cast<void>(std::fprintf(stderr,
                                       "usage: all_lit_table FIRST LAST [THREADS] [--reverse] "
                                       "[--no-symmetry] [--enumerate]\n"));
        return 2;
    }
    int first = number(argv[1]);
    int last = number(argv[2]);
    Options options;
    options.threads = argc > 3 ? number(argv[3]) : 1;
    for (int a = 4; a < argc; ++a) {
        options.reverse = options.reverse || std::strcmp(argv[a], "--reverse") == 0;
        options.symmetric = options.symmetric && std::strcmp(argv[a], "--no-symmetry") != 0;
        options.enumerate = options.enumerate || std::strcmp(argv[a], "--enumerate") == 0;
        if (std::strcmp(argv[a], "--steps") == 0 && a + 1 < argc) {
            options.local_steps = std::uint64_t{1} << number(argv[++a]);
        }
    }
    int threads = options.threads;
    static_cast<void>(
        std::printf("| n | quiet sets | presses | proven | lower bound | time (s) | threads |\n"));
    static_cast<void>(std::printf("|---|---|---|---|---|---|---|\n"));
    for (int side = first; side <= last; ++side) {
        Row row = solve_all_lit(side, options);
        static_cast<void>(std::printf("| %d | %d | %d | %s | %d | %.3f | %d |%s\n", side,
                                      row.quiet_count, row.found.presses,
                                      row.found.proven ? "yes" : "no", row.found.lower_bound,
                                      row.seconds, threads, row.dark ? "" : " NOT DARK"));
        if (row.enumerated >= 0) {
            static_cast<void>(std::printf("| | every combination: %d%s |\n", row.enumerated,
                                          row.enumerated == row.found.presses ? "" : " DIFFERS"));
        }
        static_cast<void>(std::fflush(stdout));
    }
    return 0;
}
