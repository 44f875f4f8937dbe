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
#include <string>
#include <thread>
#include <vector>

#include "solver/engines/family/family.h"
#include "solver/questions/family_search.h"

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

std::uint64_t census_seed(const quorvel::Rule& rule, int side) {
    return 0x2545F4914F6CDD1DU ^ (static_cast<std::uint64_t>(side) << 32) ^
           static_cast<std::uint64_t>(rule.colours);
}

// The next board of a size: the goal less random presses.
void draw_board(const quorvel::Rule& rule, int side, std::uint64_t* state, Space* space) {
    quorvel::clear_colour_board(&space->presses, side, side);
    for (int cell = 0; cell < side * side; ++cell) {
        space->presses.colour[cell] = static_cast<std::uint8_t>(
            next_random(state) % static_cast<std::uint64_t>(rule.colours));
    }
    space->lights = space->presses;
    quorvel::fill_goal(&rule, &space->lights);
    quorvel::play_solution(&rule, &space->lights, &space->presses);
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
    std::uint64_t state = census_seed(rule, side);
    for (int board = 0; board < boards; ++board) {
        draw_board(rule, side, &state, space);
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

// The local search alone (the default budget's share) against the fewest
// that the exact search proves with a budget far past the default, on the
// census's first boards of sizes it proves: "gap [BOARDS] [BUDGET]".
struct GapCase {
    int rule;  // into RULES
    int colours;
    int side;
};

constexpr GapCase GAP_CASES[] = {
    {1, 3, 12}, {1, 5, 5}, {1, 4, 10}, {7, 7, 3}, {6, 9, 7},  {0, 3, 11},
    {6, 2, 20}, {1, 7, 5}, {1, 9, 5},  {7, 9, 7}, {3, 3, 12},
};

int gap_main(int boards, std::uint64_t budget) {
    auto space = std::make_unique<Space>();
    int wrong = 0;
    std::printf("| rule and size | local | proven | above |\n|---|---|---|---|\n");
    for (const GapCase& c : GAP_CASES) {
        quorvel::Rule rule{RULES[c.rule].shape, RULES[c.rule].wrap, c.colours, c.colours - 1};
        if (!quorvel::build_family_system(&rule, c.side, c.side, &space->system)) {
            ++wrong;
            continue;
        }
        std::uint64_t state = census_seed(rule, c.side);
        for (int board = 0; board < boards; ++board) {
            draw_board(rule, c.side, &state, space.get());
            int local = quorvel::local_family_fewest(&space->system, &space->lights, 0,
                                                     &space->search, &space->fewest);
            quorvel::ColourBoard played = space->lights;
            quorvel::play_solution(&rule, &played, &space->fewest);
            wrong += quorvel::at_goal(&rule, &played) ? 0 : 1;
            quorvel::FamilyFewest exact = quorvel::search_family_fewest(
                &space->system, &space->lights, budget, &space->search, &space->fewest);
            wrong += local < exact.lower_bound ? 1 : 0;
            std::printf("| %s, %d x %d, %d colours | %d | %d%s | %.1f %% |\n", RULES[c.rule].name,
                        c.side, c.side, c.colours, local, exact.presses,
                        exact.proven ? "" : " (unproven)",
                        100.0 * (local - exact.presses) / (exact.presses > 0 ? exact.presses : 1));
        }
    }
    std::printf("%d wrong\n", wrong);
    return wrong == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "gap") {
        int boards = argc > 2 ? static_cast<int>(std::strtol(argv[2], nullptr, 10)) : 3;
        std::uint64_t budget =
            argc > 3 ? std::strtoull(argv[3], nullptr, 10) : std::uint64_t{1} << 33;
        return gap_main(boards, budget);
    }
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
