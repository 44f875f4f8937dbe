// The family engine's maker (family.h): boards of an exact difficulty, the
// largest press set built from a fixed seed, and boards drawn from it.
#include "solver/base/random.h"
#include "solver/engines/family/family.h"
#include "solver/engines/family/family_parts.h"

namespace quorvel {

namespace {

using family_parts::generator_factor;
using family_parts::same_size;

}  // namespace

int most_family_presses(const FamilySystem* system) {
    int k = system->rule.colours;
    int twice = 0;  // twice the sum of the buttons' averages
    for (int cell = 0; cell < system->cells; ++cell) {
        int g = k;
        for (int j = 0; j < system->generator_count && g > 1; ++j) {
            const Generator* generator = &system->generator[j];
            int count = generator_factor(system, generator) *
                        system->part[generator->part].right[generator->index][cell] % k;
            while (count != 0) {
                int rest = g % count;
                g = count;
                count = rest;
            }
        }
        twice += 2 * (g - 1) + (k - g);
    }
    return twice / 2;
}

namespace {

// Fills order with the cells 0 to n - 1 in an order drawn from random.
void draw_order(int n, std::uint64_t* random, int* order) {
    for (int i = 0; i < n; ++i) {
        order[i] = i;
    }
    shuffle(order, n, random);
}

// Takes one press off the goal's side at cell: presses its button k - 1
// times, which undoes one press of it.
void take_press(const FamilySystem* system, ColourBoard* board, int cell) {
    for (int j = 1; j < system->rule.colours; ++j) {
        press_button(&system->rule, board, cell_column(system->columns, cell),
                     cell_row(system->columns, cell));
    }
}

// The walk's work: an answer's start counts start cells gone over, and
// each answer walked the cells; past most the walk stops.
struct Steps {
    std::uint64_t start;
    std::uint64_t spent;
    std::uint64_t most;
};

enum class Within { yes, no, out_of_steps };

// Whether lights has an answer of at most most presses: the maker's check,
// as a press set of most + 1 presses is a fewest answer exactly when it
// has none (where it has, the walk mostly stops early). With steps, the
// walk's work is counted there, and out_of_steps said once it is past its
// bound.
Within answer_within(const FamilySystem* system, const ColourBoard* lights, int most,
                     FamilyWalk* walk, Steps* steps) {
    if (steps != nullptr) {
        steps->spent += steps->start;
    }
    bool more = first_family_answer(system, lights, walk);
    bool within = false;
    while (more && !within && (steps == nullptr || steps->spent <= steps->most)) {
        within = walk->presses <= most;
        if (steps != nullptr) {
            steps->spent += static_cast<std::uint64_t>(system->cells);
        }
        more = !within && next_family_answer(walk);
    }
    if (steps != nullptr && steps->spent > steps->most) {
        return Within::out_of_steps;
    }
    return within ? Within::yes : Within::no;
}

}  // namespace

MadeFamily make_family_board(const FamilySystem* system, int presses, std::uint64_t seed,
                             FamilyWalk* walk, ColourBoard* lights) {
    const Rule* rule = &system->rule;
    int n = system->cells;
    int k = rule->colours;
    clear_colour_board(lights, system->columns, system->rows);
    fill_goal(rule, lights);
    if (presses < 0 || presses > most_family_presses(system)) {
        return MadeFamily::no_such_board;
    }
    if (system->answer_count > FAMILY_MAKE_STEPS / static_cast<std::uint64_t>(n)) {
        return MadeFamily::cannot_prove;
    }
    std::uint64_t random = seed;
    ColourBoard made{};
    ColourBoard chosen{};
    int order[SMALL_CELLS];
    for (int attempt = 0; attempt < FAMILY_MAKE_ATTEMPTS; ++attempt) {
        clear_colour_board(&made, system->columns, system->rows);
        fill_goal(rule, &made);
        clear_colour_board(&chosen, system->columns, system->rows);
        int count = 0;
        for (bool added = true; added && count < presses;) {
            added = false;
            draw_order(n, &random, order);
            for (int i = 0; i < n && count < presses; ++i) {
                int cell = order[i];
                if (chosen.colour[cell] == k - 1) {
                    continue;
                }
                ColourBoard trial = made;
                take_press(system, &trial, cell);
                bool fewest_still =
                    system->answer_count == 1 ||
                    answer_within(system, &trial, count, walk, nullptr) == Within::no;
                if (fewest_still) {
                    made = trial;
                    ++chosen.colour[cell];
                    ++count;
                    added = true;
                }
            }
        }
        if (count == presses) {
            *lights = made;
            return MadeFamily::made;
        }
    }
    return MadeFamily::none_found;
}

int largest_family_made(const FamilySystem* system, std::uint64_t most_steps, FamilyWalk* walk,
                        ColourBoard* largest) {
    const Rule* rule = &system->rule;
    int n = system->cells;
    int k = rule->colours;
    clear_colour_board(largest, system->columns, system->rows);
    if (system->answer_count > FAMILY_MAKE_STEPS / static_cast<std::uint64_t>(n)) {
        return 0;
    }
    Steps steps{2 * static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(n) *
                    static_cast<std::uint64_t>(system->part_count),
                0, most_steps};
    std::uint64_t random = 0;
    int count = 0;
    ColourBoard made{};
    clear_colour_board(&made, system->columns, system->rows);
    fill_goal(rule, &made);
    int order[SMALL_CELLS];
    for (bool added = true; added;) {
        added = false;
        draw_order(n, &random, order);
        for (int i = 0; i < n; ++i) {
            int cell = order[i];
            if (largest->colour[cell] == k - 1) {
                continue;
            }
            ColourBoard trial = made;
            take_press(system, &trial, cell);
            // largest with one more press is a fewest answer of trial when
            // no answer of trial has count presses or fewer.
            Within within = system->answer_count > 1
                                ? answer_within(system, &trial, count, walk, &steps)
                                : Within::no;
            if (within == Within::out_of_steps) {
                return count;
            }
            if (within == Within::no) {
                made = trial;
                ++largest->colour[cell];
                ++count;
                added = true;
            }
        }
    }
    return count;
}

bool family_board_from(const FamilySystem* system, const ColourBoard* largest, int presses,
                       std::uint64_t seed, ColourBoard* lights) {
    const Rule* rule = &system->rule;
    int n = system->cells;
    clear_colour_board(lights, system->columns, system->rows);
    fill_goal(rule, lights);
    int held = 0;
    int order[SMALL_CELLS * (MAX_COLOURS - 1)];
    for (int cell = 0; cell < n; ++cell) {
        for (int j = 0; j < largest->colour[cell]; ++j) {
            order[held++] = cell;
        }
    }
    if (presses < 0 || presses > held || !same_size(system, largest)) {
        return false;
    }
    std::uint64_t random = seed;
    for (int i = 0; i < presses; ++i) {
        int j = i + static_cast<int>(random_below(&random, static_cast<std::uint32_t>(held - i)));
        int cell = order[j];
        order[j] = order[i];
        take_press(system, lights, cell);
    }
    return true;
}

}  // namespace quorvel
