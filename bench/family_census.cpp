// The census of the family's unproven fewest presses: for each named shape,
// with and without wrap, 2 to 9 colours and every square side 1 to 20, the
// sizes where a board's fewest presses may go unproven, as a Markdown
// table, before (the walk through every answer, FAMILY_PROOF_STEPS, which
// proves a size exactly when its answers times cells are within it) and
// after (the branch and bound of family_search.h at its default budget,
// on drawn boards: a size counts when one of them is left unproven). Each
// cell is "sizes (the first side)". A long run by hand, never in CI
// (doc/FIGURES.md has the command and LIBRARY.md the table):
//   family_census [BOARDS] [THREADS] [BUDGET]
// BOARDS boards a size (4), made by random presses from the goal, drawn
// from a fixed seed; THREADS threads (all cores), each size on one thread;
// BUDGET the search's class updates (0: its default). Every answer found is
// played back on its board.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "solver/family.h"
#include "solver/family_search.h"

namespace {

constexpr int SIDES = 20;
constexpr int FIRST_COLOURS = 2;
constexpr int LAST_COLOURS = 9;
constexpr int COLOURS = LAST_COLOURS - FIRST_COLOURS + 1;

struct Named {
    const char* name;
    quorvel::Shape shape;
    bool wrap;
};

constexpr Named RULES[] = {
    {"cross", quorvel::SHAPE_CROSS, false}, {"cross, wrap", quorvel::SHAPE_CROSS, true},
    {"x", quorvel::SHAPE_X, false},         {"x, wrap", quorvel::SHAPE_X, true},
    {"block", quorvel::SHAPE_BLOCK, false}, {"block, wrap", quorvel::SHAPE_BLOCK, true},
    {"sigma", quorvel::SHAPE_SIGMA, false}, {"sigma, wrap", quorvel::SHAPE_SIGMA, true},
};
constexpr int RULE_COUNT = sizeof RULES / sizeof RULES[0];

struct Result {
    bool before_unproven = false;
    bool after_unproven = false;
    bool wrong = false;  // an answer that does not play back, or a bound past it
    double worst_seconds = 0;
    int widest_gap = 0;  // presses less the lower bound, the most over the boards
};

struct Space {
    quorvel::FamilySystem system;
    quorvel::FamilySearch search;
    quorvel::ColourBoard lights;
    quorvel::ColourBoard presses;
    quorvel::ColourBoard fewest;
};

std::uint64_t next_random(std::uint64_t* state) {
    *state ^= *state << 13;
    *state ^= *state >> 7;
    *state ^= *state << 17;
    return *state;
}

Result census_of(const quorvel::Rule& rule, int side, int boards, std::uint64_t budget,
                 Space* space) {
    Result result;
    if (!quorvel::build_family_system(&rule, side, side, &space->system)) {
        result.wrong = true;
        return result;
    }
    const quorvel::FamilySystem* system = &space->system;
    auto cells = static_cast<std::uint64_t>(system->cells);
    result.before_unproven = system->answer_count > quorvel::FAMILY_PROOF_STEPS / cells;
    std::uint64_t state = 0x2545F4914F6CDD1DU ^ (static_cast<std::uint64_t>(side) << 32) ^
                          static_cast<std::uint64_t>(rule.colours);
    for (int board = 0; board < boards; ++board) {
        quorvel::clear_colour_board(&space->presses, side, side);
        for (int cell = 0; cell < system->cells; ++cell) {
            space->presses.colour[cell] = static_cast<std::uint8_t>(
                next_random(&state) % static_cast<std::uint64_t>(rule.colours));
        }
        space->lights = space->presses;
        quorvel::fill_goal(&rule, &space->lights);
        quorvel::play_solution(&rule, &space->lights, &space->presses);
        auto start = std::chrono::steady_clock::now();
        quorvel::FamilyFewest found = quorvel::search_family_fewest(system, &space->lights, budget,
                                                                    &space->search, &space->fewest);
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result.worst_seconds = seconds > result.worst_seconds ? seconds : result.worst_seconds;
        quorvel::ColourBoard played = space->lights;
        quorvel::play_solution(&rule, &played, &space->fewest);
        result.wrong = result.wrong || !quorvel::at_goal(&rule, &played) ||
                       found.lower_bound > found.presses ||
                       quorvel::count_presses(&space->fewest) != found.presses;
        if (!found.proven) {
            result.after_unproven = true;
            int gap = found.presses - found.lower_bound;
            result.widest_gap = gap > result.widest_gap ? gap : result.widest_gap;
        }
    }
    return result;
}

// "sizes (first side)" of one rule and k, before or after.
void print_cell(const Result* row, bool after) {
    int count = 0;
    int first = 0;
    for (int side = 1; side <= SIDES; ++side) {
        bool unproven = after ? row[side - 1].after_unproven : row[side - 1].before_unproven;
        if (unproven) {
            first = count == 0 ? side : first;
            ++count;
        }
    }
    if (count == 0) {
        std::printf(" 0 |");
    } else {
        std::printf(" %d (%d) |", count, first);
    }
}

void print_table(const std::vector<Result>& results, bool after) {
    std::printf(
        "\n%s\n\n| rule | k = 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9 "
        "|\n|---|---|---|---|---|---|---|---|---|\n",
        after ? "After (the branch and bound):" : "Before (the walk):");
    for (int r = 0; r < RULE_COUNT; ++r) {
        std::printf("| %s |", RULES[r].name);
        for (int c = 0; c < COLOURS; ++c) {
            auto first = static_cast<std::size_t>(r * COLOURS + c) * SIDES;
            print_cell(&results[first], after);
        }
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    int boards = argc > 1 ? static_cast<int>(std::strtol(argv[1], nullptr, 10)) : 4;
    unsigned threads = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10))
                                : std::thread::hardware_concurrency();
    std::uint64_t budget = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 0;
    threads = threads == 0 ? 1 : threads;
    std::vector<Result> results(static_cast<std::size_t>(RULE_COUNT * COLOURS * SIDES));
    std::atomic<std::size_t> next{0};
    auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            auto space = std::make_unique<Space>();
            for (std::size_t i = next++; i < results.size(); i = next++) {
                auto side = static_cast<int>(i % SIDES) + 1;
                auto c = static_cast<int>(i / SIDES % COLOURS);
                auto r = static_cast<int>(i / SIDES / COLOURS);
                int k = FIRST_COLOURS + c;
                quorvel::Rule rule{RULES[r].shape, RULES[r].wrap, k, k - 1};
                results[i] = census_of(rule, side, boards, budget, space.get());
            }
        });
    }
    for (std::thread& thread : pool) {
        thread.join();
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    print_table(results, false);
    print_table(results, true);
    int wrong = 0;
    double worst = 0;
    int widest = 0;
    for (const Result& result : results) {
        wrong += result.wrong ? 1 : 0;
        worst = result.worst_seconds > worst ? result.worst_seconds : worst;
        widest = result.widest_gap > widest ? result.widest_gap : widest;
    }
    std::printf(
        "\n%d boards a size, %u threads, %.1f s in all; the slowest search %.3f s; the widest "
        "gap left between presses and lower bound %d; %d sizes wrong\n",
        boards, threads, seconds, worst, widest, wrong);
    return wrong == 0 ? 0 : 1;
}
