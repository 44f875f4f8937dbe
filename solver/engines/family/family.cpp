// The family engine's solving (family.h): the Smith form of the press
// matrix over each prime power of k, answer 0, the walk, the fewest
// presses and the reason a board has none. The fewest changes are the one
// search's (changes_search.h), the boards made the one maker's
// (generate.h).
#include "solver/engines/family/family.h"

#include <cstring>

#include "solver/engines/family/family_parts.h"

namespace quorvel {

namespace family_parts {

int power_of(int base, int exponent) {
    int result = 1;
    for (int i = 0; i < exponent; ++i) {
        result *= base;
    }
    return result;
}

void difference_to_goal(const FamilySystem* system, const ColourBoard* lights, int* difference) {
    int k = system->rule.colours;
    for (int cell = 0; cell < system->cells; ++cell) {
        difference[cell] = (system->rule.goal - lights->colour[cell] + k) % k;
    }
}

int left_times(const FamilyPart* part, int i, const int* difference, int n) {
    int sum = 0;
    for (int j = 0; j < n; ++j) {
        sum += part->left[i][j] * difference[j];
    }
    return sum % part->power;
}

bool same_size(const FamilySystem* system, const ColourBoard* board) {
    return board->columns == system->columns && board->rows == system->rows;
}

int generator_factor(const FamilySystem* system, const Generator* generator) {
    const FamilyPart* part = &system->part[generator->part];
    return part->lift * (part->power / generator->order) % system->rule.colours;
}

}  // namespace family_parts

namespace {

using family_parts::difference_to_goal;
using family_parts::generator_factor;
using family_parts::left_times;
using family_parts::power_of;
using family_parts::same_size;

// Arithmetic mod m <= 9 on bytes, by a table of products.
struct Mod {
    int m;
    std::uint8_t product[MAX_COLOURS][MAX_COLOURS];
};

void start_mod(int m, Mod* mod) {
    mod->m = m;
    for (int a = 0; a < m; ++a) {
        for (int b = 0; b < m; ++b) {
            mod->product[a][b] = static_cast<std::uint8_t>(a * b % m);
        }
    }
}

// The exponent of p in a, 0 < a < q.
int valuation_of(int a, int p) {
    int v = 0;
    while (a % p == 0) {
        a /= p;
        ++v;
    }
    return v;
}

int inverse_of(int unit, int q) {
    for (int x = 1; x < q; ++x) {
        if (unit * x % q == 1) {
            return x;
        }
    }
    return 1;
}

// target += factor * source, mod q, over count bytes: the row operation.
void add_multiple(std::uint8_t* target, const std::uint8_t* source, int factor, int count,
                  const Mod* mod) {
    const std::uint8_t* times = mod->product[factor];
    auto q = static_cast<std::uint8_t>(mod->m);
    for (int j = 0; j < count; ++j) {
        auto sum = static_cast<std::uint8_t>(target[j] + times[source[j]]);
        target[j] = sum >= q ? static_cast<std::uint8_t>(sum - q) : sum;
    }
}

void swap_rows(std::uint8_t* a, std::uint8_t* b, int count) {
    for (int j = 0; j < count; ++j) {
        std::uint8_t keep = a[j];
        a[j] = b[j];
        b[j] = keep;
    }
}

// Brings work (the press matrix mod q) to Smith form, recording the row
// operations in part's left and the column operations in its right.
void eliminate(int n, std::uint8_t (*work)[SMALL_CELLS], FamilyPart* part) {
    int p = part->prime;
    int q = part->power;
    Mod mod{};
    start_mod(q, &mod);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            part->left[i][j] = i == j ? 1 : 0;
            part->right[i][j] = i == j ? 1 : 0;
        }
    }
    for (int t = 0; t < n; ++t) {
        // The pivot: an entry of the least valuation left, a unit at once.
        int best_row = -1;
        int best_column = -1;
        int best = part->exponent;
        for (int r = t; r < n && best > 0; ++r) {
            for (int c = t; c < n; ++c) {
                if (work[r][c] != 0) {
                    int v = valuation_of(work[r][c], p);
                    if (v < best) {
                        best = v;
                        best_row = r;
                        best_column = c;
                        if (v == 0) {
                            break;
                        }
                    }
                }
            }
        }
        if (best_row < 0) {
            for (int i = t; i < n; ++i) {
                part->valuation[i] = static_cast<std::uint8_t>(part->exponent);
            }
            return;
        }
        if (best_row != t) {
            swap_rows(work[t], work[best_row], n);
            swap_rows(part->left[t], part->left[best_row], n);
        }
        if (best_column != t) {
            for (int r = 0; r < n; ++r) {
                std::uint8_t keep = work[r][t];
                work[r][t] = work[r][best_column];
                work[r][best_column] = keep;
            }
            swap_rows(part->right[t], part->right[best_column], n);
        }
        int pivot_power = power_of(p, best);
        int unit = work[t][t] / pivot_power;
        if (unit != 1) {
            int inverse = inverse_of(unit, q);
            for (int j = t; j < n; ++j) {
                work[t][j] = mod.product[inverse][work[t][j]];
            }
            for (int j = 0; j < n; ++j) {
                part->left[t][j] = mod.product[inverse][part->left[t][j]];
            }
        }
        part->valuation[t] = static_cast<std::uint8_t>(best);
        for (int r = t + 1; r < n; ++r) {
            if (work[r][t] != 0) {
                int factor = (q - work[r][t] / pivot_power) % q;
                add_multiple(&work[r][t], &work[t][t], factor, n - t, &mod);
                add_multiple(part->left[r], part->left[t], factor, n, &mod);
            }
        }
        for (int c = t + 1; c < n; ++c) {
            if (work[t][c] != 0) {
                int factor = (q - work[t][c] / pivot_power) % q;
                add_multiple(part->right[c], part->right[t], factor, n, &mod);
                work[t][c] = 0;
            }
        }
    }
}

// answer += times * generator, keeping the press count.
void add_generator(const FamilySystem* system, const Generator* generator, int times,
                   ColourBoard* answer, int* presses) {
    int k = system->rule.colours;
    int factor = generator_factor(system, generator) * times % k;
    const std::uint8_t* column = system->part[generator->part].right[generator->index];
    for (int cell = 0; cell < system->cells; ++cell) {
        int before = answer->colour[cell];
        int after = (before + factor * column[cell]) % k;
        answer->colour[cell] = static_cast<std::uint8_t>(after);
        *presses += after - before;
    }
}

// The presses taken off by adding times * generator (negative: added).
int presses_saved(const FamilySystem* system, const Generator* generator, int times,
                  const ColourBoard* answer) {
    int k = system->rule.colours;
    int factor = generator_factor(system, generator) * times % k;
    const std::uint8_t* column = system->part[generator->part].right[generator->index];
    int saved = 0;
    for (int cell = 0; cell < system->cells; ++cell) {
        int before = answer->colour[cell];
        saved += before - (before + factor * column[cell]) % k;
    }
    return saved;
}

// answer += generator j, keeping the press count: the walk's step, and the
// cost of proving the fewest presses, so it works on eight cells a word.
// A colour and a quiet set's count are below k <= 9, so each byte of their
// sum is at most 16 and adding 128 - k sets its top bit exactly where the
// sum reached k, with no carry into the next byte; there the cell goes back
// by k, and the press count grows by the quiet set's presses less k for each
// such cell. Cells past the last are 0 in both (ColourBoard's contract and
// store_quiet_set), and stay 0.
static_assert(SMALL_CELLS % 8 == 0 && SMALL_CELLS / 8 <= 255,
              "whole words of cells, and lanes that can hold their count");

void step_generator(const FamilySystem* system, int j, ColourBoard* answer, int* presses) {
    if (j >= STORED_GENERATORS) {
        add_generator(system, &system->generator[j], 1, answer, presses);
        return;
    }
    constexpr std::uint64_t LOW_BITS = 0x0101010101010101;
    const int k = system->rule.colours;
    const std::uint64_t reach = LOW_BITS * static_cast<std::uint64_t>(128 - k);
    const std::uint8_t* quiet = system->quiet_set[j];
    std::uint8_t* colour = answer->colour;
    const auto words = static_cast<std::size_t>(system->cells + 7) / 8;
    // The cells gone back, counted a byte per lane: at most 50 words, so no
    // lane passes 255; the lanes are added up once at the end.
    std::uint64_t lanes = 0;
    for (std::size_t word = 0; word < words; ++word) {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::memcpy(&a, colour + 8 * word, 8);
        std::memcpy(&b, quiet + 8 * word, 8);
        std::uint64_t sum = a + b;
        std::uint64_t over = ((sum + reach) >> 7) & LOW_BITS;
        sum -= over * static_cast<std::uint64_t>(k);
        std::memcpy(colour + 8 * word, &sum, 8);
        lanes += over;
    }
    constexpr std::uint64_t EVEN_BYTES = 0x00FF00FF00FF00FF;
    std::uint64_t pairs = (lanes & EVEN_BYTES) + ((lanes >> 8) & EVEN_BYTES);
    auto wrapped = static_cast<int>((pairs * 0x0001000100010001) >> 48);
    *presses += system->quiet_presses[j] - wrapped * k;
}

// Keeps generator j as a press board, when it is among the stored ones.
void store_quiet_set(FamilySystem* system, int j) {
    if (j >= STORED_GENERATORS) {
        return;
    }
    const Generator* generator = &system->generator[j];
    int k = system->rule.colours;
    int factor = generator_factor(system, generator);
    const std::uint8_t* column = system->part[generator->part].right[generator->index];
    int presses = 0;
    for (int cell = 0; cell < SMALL_CELLS; ++cell) {
        int times = cell < system->cells ? factor * column[cell] % k : 0;
        system->quiet_set[j][cell] = static_cast<std::uint8_t>(times);
        presses += times;
    }
    system->quiet_presses[j] = presses;
}

// The pivot residues of a board, step by step over each prime power: d =
// (U (G - L))_i mod q, which must be a multiple of p^v(i) for the board
// to have an answer. Calls each(part, i, d, p^v(i)) until it returns
// false; returns whether it went through every step. About cells^2
// operations per prime power.
template <typename Each>
bool each_residue(const FamilySystem* system, const ColourBoard* lights, Each each) {
    int n = system->cells;
    int difference[SMALL_CELLS];
    difference_to_goal(system, lights, difference);
    for (int index = 0; index < system->part_count; ++index) {
        const FamilyPart* part = &system->part[index];
        for (int i = 0; i < n; ++i) {
            int d = left_times(part, i, difference, n);
            if (!each(part, i, d, power_of(part->prime, part->valuation[i]))) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool build_family_system(const Rule* rule, int columns, int rows, FamilySystem* system) {
    if (!rule_valid(rule) || columns < 1 || columns > SMALL_SIDE || rows < 1 || rows > SMALL_SIDE) {
        return false;
    }
    int k = rule->colours;
    int n = columns * rows;
    system->rule = *rule;
    system->columns = columns;
    system->rows = rows;
    system->cells = n;
    system->part_count = 0;
    int rest = k;
    for (int p = 2; p <= rest; ++p) {
        if (rest % p == 0) {
            FamilyPart* part = &system->part[system->part_count++];
            part->prime = p;
            part->exponent = 0;
            part->power = 1;
            while (rest % p == 0) {
                rest /= p;
                ++part->exponent;
                part->power *= p;
            }
            int other = k / part->power;
            part->lift = other * inverse_of(other % part->power, part->power) % k;
            if (part->power == k) {
                part->lift = 1;
            }
        }
    }
    system->generator_count = 0;
    system->answer_count = 1;
    for (int index = 0; index < system->part_count; ++index) {
        FamilyPart* part = &system->part[index];
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c) {
                system->work[r][c] = 0;
            }
        }
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                int cells[SHAPE_SIDE * SHAPE_SIDE];
                int count = touched_lights(rule, columns, rows, column, row, cells);
                for (int i = 0; i < count; ++i) {
                    system->work[cells[i]][cell_number(columns, column, row)] = 1;
                }
            }
        }
        eliminate(n, system->work, part);
        for (int i = 0; i < n; ++i) {
            if (part->valuation[i] > 0) {
                int order = power_of(part->prime, part->valuation[i]);
                system->generator[system->generator_count++] =
                    Generator{static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(order),
                              static_cast<std::uint16_t>(i)};
                auto wide = static_cast<std::uint64_t>(order);
                store_quiet_set(system, system->generator_count - 1);
                system->answer_count = system->answer_count > UINT64_MAX / wide
                                           ? UINT64_MAX
                                           : system->answer_count * wide;
            }
        }
    }
    return true;
}

bool first_family_answer(const FamilySystem* system, const ColourBoard* lights, FamilyWalk* walk) {
    walk->system = system;
    walk->number = 0;
    walk->presses = 0;
    clear_colour_board(&walk->answer, system->columns, system->rows);
    for (int j = 0; j < system->generator_count; ++j) {
        walk->digit[j] = 0;
    }
    if (!same_size(system, lights)) {
        return false;
    }
    int n = system->cells;
    int k = system->rule.colours;
    int answer[SMALL_CELLS] = {};
    bool solvable =
        each_residue(system, lights, [&](const FamilyPart* part, int i, int d, int pivot_power) {
            if (d % pivot_power != 0) {
                return false;
            }
            int y = part->valuation[i] == part->exponent ? 0 : d / pivot_power;
            if (y != 0) {
                int factor = part->lift * y % k;
                for (int cell = 0; cell < n; ++cell) {
                    answer[cell] += factor * part->right[i][cell];
                }
            }
            return true;
        });
    if (!solvable) {
        return false;
    }
    for (int cell = 0; cell < n; ++cell) {
        walk->answer.colour[cell] = static_cast<std::uint8_t>(answer[cell] % k);
    }
    walk->presses = count_presses(&walk->answer);
    return true;
}

bool next_family_answer(FamilyWalk* walk) {
    const FamilySystem* system = walk->system;
    if (walk->number + 1 >= system->answer_count) {
        return false;
    }
    for (int j = 0; j < system->generator_count; ++j) {
        const Generator* generator = &system->generator[j];
        step_generator(system, j, &walk->answer, &walk->presses);
        if (++walk->digit[j] < generator->order) {
            break;
        }
        walk->digit[j] = 0;  // order times the generator is no change: back where it began
    }
    ++walk->number;
    return true;
}

std::uint64_t family_proof_answers(const FamilySystem* system) {
    return FAMILY_PROOF_STEPS / static_cast<std::uint64_t>(system->cells);
}

FewestPresses fewest_family_presses(const FamilySystem* system, const ColourBoard* lights,
                                    std::uint64_t most_answers, FamilyWalk* walk,
                                    ColourBoard* fewest) {
    clear_colour_board(fewest, system->columns, system->rows);
    if (!first_family_answer(system, lights, walk)) {
        return FewestPresses{-1, same_size(system, lights)};
    }
    *fewest = walk->answer;
    int best = walk->presses;
    std::uint64_t walked = 1;
    while (walked < most_answers && next_family_answer(walk)) {
        ++walked;
        if (walk->presses < best) {
            best = walk->presses;
            *fewest = walk->answer;
        }
    }
    // No answer has fewer than none: a board at the goal is proven at once.
    if (system->answer_count <= most_answers || best == 0) {
        return FewestPresses{best, true};
    }
    for (bool bettered = true; bettered;) {
        bettered = false;
        for (int j = 0; j < system->generator_count; ++j) {
            const Generator* generator = &system->generator[j];
            for (int times = 1; times < generator->order; ++times) {
                if (presses_saved(system, generator, times, fewest) > 0) {
                    add_generator(system, generator, times, fewest, &best);
                    bettered = true;
                }
            }
        }
    }
    return FewestPresses{best, false};
}

bool explain_unsolvable(const FamilySystem* system, const ColourBoard* lights, Unsolvable* reason) {
    if (!same_size(system, lights)) {
        return false;
    }
    int n = system->cells;
    int k = system->rule.colours;
    return !each_residue(system, lights,
                         [&](const FamilyPart* part, int i, int d, int pivot_power) {
                             if (d % pivot_power == 0) {
                                 return true;
                             }
                             // p^(e - v) U_i A = p^(e - v) p^v (V^-1)_i = 0 mod q, and the lift
                             // makes it 0 mod k / q too; the board's sum is not a multiple of p^v.
                             int factor = part->lift * (part->power / pivot_power) % k;
                             clear_colour_board(&reason->weight, system->columns, system->rows);
                             int board_sum = 0;
                             int weight_sum = 0;
                             for (int cell = 0; cell < n; ++cell) {
                                 int weight = factor * part->left[i][cell] % k;
                                 reason->weight.colour[cell] = static_cast<std::uint8_t>(weight);
                                 board_sum += weight * lights->colour[cell];
                                 weight_sum += weight;
                             }
                             reason->board_sum = board_sum % k;
                             reason->goal_sum = weight_sum * system->rule.goal % k;
                             return false;
                         });
}

}  // namespace quorvel
