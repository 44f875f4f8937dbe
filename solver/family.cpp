/*
 * Solves the k-colour lights board by bringing the press matrix to Smith form U A V = D, once for
 * each prime power q in k, and joining the results through each part's lift. build_family_system
 * must run first; the other entry points read its U (left), V (right, stored a column per row),
 * valuations and generators, the quiet press sets that separate one answer from the next. A
 * FamilyWalk starts at one answer and steps through the rest like an odometer, which is how fewest
 * presses are proven and how boards of a wanted difficulty are made. The syndrome, U times the
 * distance to the goal taken modulo the generators' orders, is zero exactly on solvable boards;
 * the change search runs breadth first over its values.
 */
#include "solver/family.h"

#include <cstring>

#include "solver/random.h"

namespace quorvel {

namespace {

constexpr std::uint16_t NOT_MOVED = 0xFFFF;  // by_move while the search has not reached it

// Arithmetic mod m <= 9 on bytes, by a table of products.
struct Mod {
    // The modulus is a part's prime power q, not the rule's k, and only the first m rows and
    // columns of the table are filled.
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

// An exponent of 0 gives 1, so a pivot that is a unit divides everything and never makes a board
// unsolvable.
int power_of(int base, int exponent) {
    int result = 1;
    for (int i = 0; i < exponent; ++i) {
        result *= base;
    }
    return result;
}

// The exponent of p in a, 0 < a < q.
int valuation_of(int a, int p) {
    // A zero would never leave this loop, so eliminate tests each entry for zero before asking for
    // its valuation.
    int v = 0;
    while (a % p == 0) {
        a /= p;
        ++v;
    }
    return v;
}

// Tries each residue in turn, which is cheap with q at most 9. The unit must be prime to q: for 2
// mod 9 the answer is 5, since 2 * 5 = 10. The closing return serves a unit without an inverse,
// which the callers don't pass.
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
        // Both terms are below q <= 9, so the sum is at most 16: it fits the byte, and one
        // subtraction brings it back into range.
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
    // The invariant through the loop is left * A * right = work mod q, with right kept transposed:
    // right[c] is column c of V, so a column operation on work becomes a row operation on right.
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
        // Starting at the exponent means that any nonzero entry beats it, as its valuation is
        // lower. If none is found, the whole remaining block is zero mod q.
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
                            // This leaves the column loop only; the row loop then ends by its own
                            // test, best > 0.
                            break;
                        }
                    }
                }
            }
        }
        if (best_row < 0) {
            // The rest of the diagonal is zero mod q, recorded as valuation e. Those rows of U
            // test solvability mod the full q, and those columns of V are quiet sets of order q as
            // they stand.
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
        // The pivot is p^best times a unit, and the row is scaled to leave p^best alone. With q =
        // 9 and a pivot of 6, pivot_power is 3, the unit 2, its inverse 5, and 5 * 6 = 30 becomes
        // 3.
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
                // The division is exact because the pivot has the least valuation in the block, so
                // p^best divides every entry left. With q = 9, pivot 3 and entry 6 the factor is 9
                // - 2 = 7, and 6 + 7 * 3 = 27 is 0 mod 9. Choosing a pivot of higher valuation
                // would break this.
                int factor = (q - work[r][t] / pivot_power) % q;
                add_multiple(&work[r][t], &work[t][t], factor, n - t, &mod);
                add_multiple(part->left[r], part->left[t], factor, n, &mod);
            }
        }
        // Must follow the clearing of the rows below: column t is then zero under the pivot, so
        // adding a multiple of it to column c changes work in row t alone. That is why work needs
        // just the zero written, while right takes the full operation.
        for (int c = t + 1; c < n; ++c) {
            if (work[t][c] != 0) {
                int factor = (q - work[t][c] / pivot_power) % q;
                add_multiple(part->right[c], part->right[t], factor, n, &mod);
                work[t][c] = 0;
            }
        }
    }
}

// (G - L) mod k, cell by cell.
void difference_to_goal(const FamilySystem* system, const ColourBoard* lights, int* difference) {
    // Adding k before the remainder keeps it from going negative: goal 0 and colour 2 with k = 3
    // give (0 - 2 + 3) % 3 = 1, the steps the light still needs. Colours must be below k.
    int k = system->rule.colours;
    for (int cell = 0; cell < system->cells; ++cell) {
        difference[cell] = (system->rule.goal - lights->colour[cell] + k) % k;
    }
}

// Row i of U times the difference, mod the part's q.
int left_times(const FamilyPart* part, int i, const int* difference, int n) {
    // The difference is held mod k, yet may be reduced mod q here because q divides k. The sum is
    // reduced once at the end: each product is at most 8 * 8, so it stays far inside an int.
    int sum = 0;
    for (int j = 0; j < n; ++j) {
        sum += part->left[i][j] * difference[j];
    }
    return sum % part->power;
}

// A board of another shape would be read with the wrong cell numbering even when its cell count
// agrees, so both sides are compared.
bool same_size(const FamilySystem* system, const ColourBoard* board) {
    return board->columns == system->columns && board->rows == system->rows;
}

// The factor that turns column index of V into generator j, mod k.
int generator_factor(const FamilySystem* system, const Generator* generator) {
    const FamilyPart* part = &system->part[generator->part];
    // Column i of V, times p^(e - v), is sent to p^e = 0 mod q by the matrix, and the lift makes
    // it 0 modulo the other parts. With k = 4 and order 2 the factor is 4 / 2 = 2: the column
    // counts twice, and adding it twice more changes nothing.
    return part->lift * (part->power / generator->order) % system->rule.colours;
}

// answer += times * generator, keeping the press count.
void add_generator(const FamilySystem* system, const Generator* generator, int times,
                   ColourBoard* answer, int* presses) {
    int k = system->rule.colours;
    int factor = generator_factor(system, generator) * times % k;
    const std::uint8_t* column = system->part[generator->part].right[generator->index];
    for (int cell = 0; cell < system->cells; ++cell) {
        int before = answer->colour[cell];
        // Counts are kept below k by the remainder, since k presses of a button do nothing; the
        // press total therefore moves by after - before, which can be negative.
        int after = (before + factor * column[cell]) % k;
        answer->colour[cell] = static_cast<std::uint8_t>(after);
        *presses += after - before;
    }
}

// The presses taken off by adding times * generator (negative: added).
int presses_saved(const FamilySystem* system, const Generator* generator, int times,
                  const ColourBoard* answer) {
    // Computes the same new counts as add_generator but leaves the answer alone, so a positive
    // result promises that adding the same times lowers the press count by exactly that much.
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
    // Generators past the stored ones have no expanded quiet set, so they take the slower route
    // cell by cell, with the same result.
    if (j >= STORED_GENERATORS) {
        add_generator(system, &system->generator[j], 1, answer, presses);
        return;
    }
    constexpr std::uint64_t LOW_BITS = 0x0101010101010101;
    const int k = system->rule.colours;
    // With k = 3 each lane of reach is 125: a sum of 2 gives 127, top bit clear, and a sum of 3
    // gives 128, top bit set.
    const std::uint64_t reach = LOW_BITS * static_cast<std::uint64_t>(128 - k);
    const std::uint8_t* quiet = system->quiet_set[j];
    std::uint8_t* colour = answer->colour;
    // Rounded up, so the last word may take in cells past the board; they stay inside the array
    // because SMALL_CELLS is a multiple of 8.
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
    // Neighbouring bytes are first added into four 16-bit lanes, since their total can pass 255.
    // The multiplication then gathers all four lanes in the top 16 bits, which the shift brings
    // down.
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
    // Runs over the whole array and not just the board's cells: step_generator adds whole words,
    // so the tail must be zero even when the system was built before for a larger size.
    for (int cell = 0; cell < SMALL_CELLS; ++cell) {
        int times = cell < system->cells ? factor * column[cell] % k : 0;
        system->quiet_set[j][cell] = static_cast<std::uint8_t>(times);
        presses += times;
    }
    system->quiet_presses[j] = presses;
}

// The syndrome's digits of lights, one per generator.
void syndrome_digits(const FamilySystem* system, const ColourBoard* lights, int* digits) {
    // A digit is zero exactly when its row passes first_family_answer's divisibility test. Rows of
    // valuation 0 pass for any board and have no generator, so a board is solvable exactly when
    // all digits are zero.
    int difference[SMALL_CELLS];
    difference_to_goal(system, lights, difference);
    for (int j = 0; j < system->generator_count; ++j) {
        const Generator* generator = &system->generator[j];
        const FamilyPart* part = &system->part[generator->part];
        digits[j] =
            left_times(part, generator->index, difference, system->cells) % generator->order;
    }
}

// Digit-wise sum of two syndromes in the generators' mixed radix.
std::uint32_t add_syndromes(const FamilySystem* system, std::uint32_t a, std::uint32_t b) {
    // Generator 0 is the lowest digit, and digits never carry into each other. With orders 2 and
    // 4, a = 3 has digits 1, 1 and b = 5 has 1, 2; the sum has 0, 3, which is 0 + 3 * 2 = 6.
    std::uint32_t sum = 0;
    std::uint32_t radix = 1;
    for (int j = 0; j < system->generator_count; ++j) {
        std::uint32_t order = system->generator[j].order;
        sum += (a % order + b % order) % order * radix;
        a /= order;
        b /= order;
        radix *= order;
    }
    return sum;
}

// Negates digit by digit, so that add_syndromes of a and the result is 0. With orders 2 and 4, 3
// has digits 1, 1 and its negative 1, 3, the number 7. The outer remainder keeps a zero digit at
// zero.
std::uint32_t negated_syndrome(const FamilySystem* system, std::uint32_t a) {
    std::uint32_t negated = 0;
    std::uint32_t radix = 1;
    for (int j = 0; j < system->generator_count; ++j) {
        std::uint32_t order = system->generator[j].order;
        negated += (order - a % order) % order * radix;
        a /= order;
        radix *= order;
    }
    return negated;
}

}  // namespace

bool build_family_system(const Rule* rule, int columns, int rows, FamilySystem* system) {
    // Refusal comes before anything is written, so a false return leaves the system as it was.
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
    // Splits k into its prime powers. Smaller primes are already divided out of rest, so a p that
    // divides it is prime: 6 gives the parts 2 and 3, while 8 gives the single part 2^3.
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
            // The lift is 1 mod this part's q and 0 mod k / q, so lifted results of the parts can
            // simply be added mod k. For k = 6 the part 2 has lift 3 and the part 3 has lift 2 * 2
            // = 4.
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
        // The matrix is written afresh for each part because eliminate works in place and leaves
        // it reduced.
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
                    // Rows are lights and columns are buttons, so row operations combine lights
                    // (left) and column operations combine presses (right).
                    system->work[cells[i]][cell_number(columns, column, row)] = 1;
                }
            }
        }
        eliminate(n, system->work, part);
        for (int i = 0; i < n; ++i) {
            // A diagonal entry p^v with v > 0 leaves p^v choices for its unknown, so it yields a
            // generator of that order, and the answer count is the product of the orders. Entries
            // with v = 0 fix their unknown.
            if (part->valuation[i] > 0) {
                int order = power_of(part->prime, part->valuation[i]);
                system->generator[system->generator_count++] =
                    Generator{static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(order),
                              static_cast<std::uint16_t>(i)};
                auto wide = static_cast<std::uint64_t>(order);
                store_quiet_set(system, system->generator_count - 1);
                // The count stops at UINT64_MAX instead of wrapping, so that the comparisons with
                // step limits elsewhere still see a huge number.
                system->answer_count = system->answer_count > UINT64_MAX / wide
                                           ? UINT64_MAX
                                           : system->answer_count * wide;
            }
        }
    }
    return true;
}

bool first_family_answer(const FamilySystem* system, const ColourBoard* lights, FamilyWalk* walk) {
    // The walk is reset before any test can fail. After a false return it holds an empty board
    // that is no answer; stepping it would run through quiet sets.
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
    int difference[SMALL_CELLS];
    difference_to_goal(system, lights, difference);
    int answer[SMALL_CELLS] = {};
    for (int index = 0; index < system->part_count; ++index) {
        const FamilyPart* part = &system->part[index];
        for (int i = 0; i < n; ++i) {
            int d = left_times(part, i, difference, n);
            int pivot_power = power_of(part->prime, part->valuation[i]);
            // Row i reads p^v y = d mod q, which can be solved only when p^v divides d. One
            // failing row in one part makes the board unsolvable.
            if (d % pivot_power != 0) {
                return false;
            }
            // Any solution y will do, as the others differ by multiples of p^(e - v), which the
            // generators supply. With q = 4 and v = 1, 2y = 2 has y = 1 and y = 3; this takes 1.
            // For a zero diagonal y is free and taken as 0.
            int y = part->valuation[i] == part->exponent ? 0 : d / pivot_power;
            if (y != 0) {
                int factor = part->lift * y % k;
                for (int cell = 0; cell < n; ++cell) {
                    answer[cell] += factor * part->right[i][cell];
                }
            }
        }
    }
    for (int cell = 0; cell < n; ++cell) {
        walk->answer.colour[cell] = static_cast<std::uint8_t>(answer[cell] % k);
    }
    walk->presses = count_presses(&walk->answer);
    return true;
}

bool next_family_answer(FamilyWalk* walk) {
    const FamilySystem* system = walk->system;
    // The first answer has number 0, so the last is answer_count - 1. On false the walk stays at
    // that last answer.
    if (walk->number + 1 >= system->answer_count) {
        return false;
    }
    // Counts like an odometer with generator 0 turning fastest, so each combination of digits, and
    // with it each answer, comes up once. Orders are at least 2, so a generator turns at most half
    // as often as the one before it, and an answer costs fewer than two steps on average.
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
    // Turns a budget in cell steps into a number of answers, as visiting an answer touches the
    // board's cells.
    return FAMILY_PROOF_STEPS / static_cast<std::uint64_t>(system->cells);
}

FewestPresses fewest_family_presses(const FamilySystem* system, const ColourBoard* lights,
                                    std::uint64_t most_answers, FamilyWalk* walk,
                                    ColourBoard* fewest) {
    clear_colour_board(fewest, system->columns, system->rows);
    if (!first_family_answer(system, lights, walk)) {
        // An unsolvable board of the right size is a proven result; a size that differs proves
        // nothing, so the flag is false there.
        return FewestPresses{-1, same_size(system, lights)};
    }
    *fewest = walk->answer;
    int best = walk->presses;
    // The first answer counts as walked, so it is considered even for a limit of 0.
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
    // With answers left unvisited, improves the best one found by adding multiples of single
    // generators until none saves a press. The count falls by at least one each time, so this
    // ends, but possibly at a set that only a combination of generators would better; hence the
    // false flag.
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
    int difference[SMALL_CELLS];
    difference_to_goal(system, lights, difference);
    for (int index = 0; index < system->part_count; ++index) {
        const FamilyPart* part = &system->part[index];
        for (int i = 0; i < n; ++i) {
            int pivot_power = power_of(part->prime, part->valuation[i]);
            if (left_times(part, i, difference, n) % pivot_power == 0) {
                continue;
            }
            // p^(e - v) U_i A = p^(e - v) p^v (V^-1)_i = 0 mod q, and the lift
            // makes it 0 mod k / q too; the board's sum is not a multiple of p^v.
            int factor = part->lift * (part->power / pivot_power) % k;
            // The weights make an invariant: pressing any button changes the weighted sum by a
            // multiple of k, so board_sum can never become goal_sum. For k = 2 this marks a set of
            // lights whose number of lit ones keeps its parity while the goal needs the other
            // parity.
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
            return true;
        }
    }
    return false;
}

bool search_family_changes(const FamilySystem* system, ChangeWork* work) {
    // Cleared first and set again at the very end, so work refused here is rejected by
    // fewest_family_changes.
    work->system = nullptr;
    if (system->answer_count > static_cast<std::uint64_t>(MOST_SYNDROMES)) {
        return false;
    }
    auto syndromes = static_cast<std::uint32_t>(system->answer_count);
    int generators = system->generator_count;
    int k = system->rule.colours;
    for (std::uint32_t s = 0; s < syndromes; ++s) {
        work->by_move[s] = NOT_MOVED;
    }
    // Stepping a light by s takes s U's column at it off the board's U (G - L).
    int moves = 0;
    for (int cell = 0; cell < system->cells; ++cell) {
        for (int step = 1; step < k; ++step) {
            std::uint32_t syndrome = 0;
            for (int j = generators - 1; j >= 0; --j) {
                const Generator* generator = &system->generator[j];
                int order = generator->order;
                int column = system->part[generator->part].left[generator->index][cell];
                // The outer remainder turns a digit equal to the order into 0. With order 4, step
                // 1 and a column entry of 3 the digit is 4 - 3 = 1, which is -3 mod 4.
                int digit = (order - step * column % order) % order;
                work->move_digit[moves][j] = static_cast<std::uint8_t>(digit);
                syndrome = syndrome * static_cast<std::uint32_t>(order) +
                           static_cast<std::uint32_t>(digit);
            }
            // Keeps one move for each distinct nonzero syndrome, since others with the same effect
            // can't shorten a path. by_move serves as the seen mark for now. A candidate that is
            // dropped leaves moves unchanged, so the next one overwrites its digits.
            if (syndrome != 0 && work->by_move[syndrome] == NOT_MOVED) {
                work->by_move[syndrome] = 0;
                work->move_syndrome[moves] = syndrome;
                work->move_cell[moves] = static_cast<std::uint16_t>(cell);
                work->move_step[moves] = static_cast<std::uint8_t>(step);
                ++moves;
            }
        }
    }
    // Takes the seen marks off again; a syndrome left marked would look reached and the search
    // would never enter it.
    for (int m = 0; m < moves; ++m) {
        work->by_move[work->move_syndrome[m]] = NOT_MOVED;
    }
    // Orders are at least 2, so 16 generators already make 65,536 syndromes, as many as the
    // queue's 16-bit entries can number.
    std::uint32_t order[16] = {};
    std::uint32_t radix[16] = {};
    for (int j = 0; j < generators; ++j) {
        order[j] = system->generator[j].order;
        radix[j] = j == 0 ? 1 : radix[j - 1] * order[j - 1];
    }
    // Marks the solvable syndrome as reached, so no move is recorded as leading into it and the
    // way back stops there.
    work->by_move[0] = START;
    work->queue[0] = 0;
    std::uint32_t tail = 1;
    // Breadth first from the solvable syndrome: a state is first reached by the fewest moves, and
    // by_move keeps the last of them. U is invertible, so single-light steps generate every
    // syndrome and none stays unreached.
    for (std::uint32_t head = 0; head < tail; ++head) {
        std::uint32_t state = work->queue[head];
        std::uint32_t digit[16] = {};
        for (int j = 0, rest = static_cast<int>(state); j < generators; ++j) {
            digit[j] = static_cast<std::uint32_t>(rest) % order[j];
            rest /= static_cast<int>(order[j]);
        }
        for (int m = 0; m < moves; ++m) {
            std::uint32_t next = 0;
            for (int j = 0; j < generators; ++j) {
                std::uint32_t sum = digit[j] + work->move_digit[m][j];
                // Both digits are below the order, so one subtraction replaces a remainder in this
                // innermost loop.
                next += (sum >= order[j] ? sum - order[j] : sum) * radix[j];
            }
            if (work->by_move[next] == NOT_MOVED) {
                work->by_move[next] = static_cast<std::uint16_t>(m);
                work->queue[tail++] = static_cast<std::uint16_t>(next);
            }
        }
    }
    work->system = system;
    return true;
}

int fewest_family_changes(const FamilySystem* system, const ColourBoard* lights,
                          const ChangeWork* work, ColourBoard* changed) {
    if (!same_size(system, lights)) {
        return -1;
    }
    // The match is by address, so a system rebuilt in the same place needs search_family_changes
    // run again before this call.
    if (work->system != system) {
        return -2;
    }
    *changed = *lights;
    int digits[MAX_GENERATORS] = {};
    syndrome_digits(system, lights, digits);
    std::uint32_t state = 0;
    // Builds the number from the highest digit down, leaving generator 0 lowest, the layout that
    // the search and add_syndromes use.
    for (int j = system->generator_count - 1; j >= 0; --j) {
        state = state * system->generator[j].order + static_cast<std::uint32_t>(digits[j]);
    }
    // Each light steps back by what the search's move stepped it on; each
    // light steps at most once, as two moves at one light would be one.
    int k = system->rule.colours;
    int count = 0;
    for (; state != 0; ++count) {
        int m = work->by_move[state];
        std::uint8_t* colour = &changed->colour[work->move_cell[m]];
        *colour = static_cast<std::uint8_t>((*colour + k - work->move_step[m]) % k);
        // Taking the last move off gives the state it was made from, one move nearer to zero, so
        // the loop ends after exactly the fewest changes. An already solvable board gives state 0
        // and a count of 0.
        state = add_syndromes(system, state, negated_syndrome(system, work->move_syndrome[m]));
    }
    return count;
}

// An upper bound: the fewest presses can't exceed the average over all answers of a board. The sum
// is kept doubled because a button's average may end in a half, and halving rounds down as a press
// count is whole.
int most_family_presses(const FamilySystem* system) {
    int k = system->rule.colours;
    int twice = 0;  // twice the sum of the buttons' averages
    for (int cell = 0; cell < system->cells; ++cell) {
        // g becomes the gcd of k and the quiet sets' counts at this button, so over the answers
        // the button takes the values r, r + g, and so on below k, equally often. The gcd loop
        // leaves g as it is for a count of 0.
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
        // The average is r + (k - g) / 2, largest at r = g - 1. With k = 4 and g = 2 the values 1
        // and 3 average 2, and twice that is 2 * 1 + 2 = 4.
        twice += 2 * (g - 1) + (k - g);
    }
    return twice / 2;
}

namespace {

// Fills order with the cells 0 to n - 1 in an order drawn from random.
void draw_order(int n, std::uint64_t* random, int* order) {
    // Starts from the plain order each time, so the result depends on random's state and not on
    // what order held before.
    for (int i = 0; i < n; ++i) {
        order[i] = i;
    }
    shuffle(order, n, random);
}

// Whether lights has an answer of at most most presses. The maker's check:
// a press set of most + 1 presses is a fewest answer exactly when this is
// false, and where it is not the walk mostly stops early.
bool answer_within(const FamilySystem* system, const ColourBoard* lights, int most,
                   FamilyWalk* walk) {
    // An unsolvable board gives false too, so the check means something just for boards known to
    // have an answer; make_family_board's trials are built from presses and have one.
    if (!first_family_answer(system, lights, walk)) {
        return false;
    }
    do {
        if (walk->presses <= most) {
            return true;
        }
    } while (next_family_answer(walk));
    return false;
}

}  // namespace

MadeFamily make_family_board(const FamilySystem* system, int presses, std::uint64_t seed,
                             FamilyWalk* walk, ColourBoard* lights) {
    const Rule* rule = &system->rule;
    int n = system->cells;
    int k = rule->colours;
    // The goal board is written before any refusal, so on every return other than made, lights
    // holds the goal.
    clear_colour_board(lights, system->columns, system->rows);
    fill_goal(rule, lights);
    if (presses < 0 || presses > most_family_presses(system)) {
        return MadeFamily::no_such_board;
    }
    // A proof may have to walk all the answers for every press tried, so sizes with too many are
    // refused before any work.
    if (system->answer_count > FAMILY_MAKE_STEPS / static_cast<std::uint64_t>(n)) {
        return MadeFamily::cannot_prove;
    }
    // Carried on from one attempt to the next, so a retry draws different orders while the whole
    // run still follows from seed.
    std::uint64_t random = seed;
    ColourBoard made{};
    ColourBoard chosen{};
    int order[SMALL_CELLS];
    for (int attempt = 0; attempt < FAMILY_MAKE_ATTEMPTS; ++attempt) {
        clear_colour_board(&made, system->columns, system->rows);
        fill_goal(rule, &made);
        clear_colour_board(&chosen, system->columns, system->rows);
        int count = 0;
        // Passes repeat because with k > 2 a button can take further presses. A button once
        // refused stays refused within the attempt: if part of a press set can be replaced by
        // fewer presses, so can any larger set holding it.
        for (bool added = true; added && count < presses;) {
            added = false;
            draw_order(n, &random, order);
            for (int i = 0; i < n && count < presses; ++i) {
                int cell = order[i];
                // k - 1 is the most a button can hold, as one more press would bring it back to
                // none.
                if (chosen.colour[cell] == k - 1) {
                    continue;
                }
                // Taking a press off the goal's side: pressing it k - 1 times.
                ColourBoard trial = made;
                int column = cell % system->columns;
                int row = cell / system->columns;
                // k - 1 presses undo one, so chosen with one more press at this cell leads trial
                // to the goal, in count + 1 presses.
                for (int j = 1; j < k; ++j) {
                    press_button(rule, &trial, column, row);
                }
                bool fewest_still =
                    system->answer_count == 1 || !answer_within(system, &trial, count, walk);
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
    // An estimate of first_family_answer's cost: for each part, n rows times n cells for the
    // products with U, and up to as much again for adding up V's columns.
    std::uint64_t start_steps = 2 * static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(n) *
                                static_cast<std::uint64_t>(system->part_count);
    std::uint64_t steps = 0;
    // A fixed start, so that the same system and step limit give the same largest set again.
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
            for (int j = 1; j < k; ++j) {
                press_button(rule, &trial, cell % system->columns, cell / system->columns);
            }
            // largest with one more press is a fewest answer of trial when
            // no answer of trial has count presses or fewer.
            bool fewest = true;
            if (system->answer_count > 1) {
                steps += start_steps;
                bool more = first_family_answer(system, &trial, walk);
                // Stops at the first answer of count presses or fewer, or when the budget runs
                // out; the limit is counted in steps and not in time, so the result doesn't depend
                // on the machine's speed.
                while (more && fewest && steps <= most_steps) {
                    fewest = walk->presses > count;
                    steps += static_cast<std::uint64_t>(n);
                    more = fewest && next_family_answer(walk);
                }
                if (steps > most_steps) {
                    // An unfinished proof is not used: the trial press is dropped, and largest and
                    // count still describe the last set that was proven.
                    return count;
                }
            }
            if (fewest) {
                made = trial;
                ++largest->colour[cell];
                ++count;
                added = true;
            }
        }
    }
    return count;
}

// Draws part of a proven fewest press set. Any such part is itself a fewest answer, since a
// shorter replacement would shorten the whole set too, so the board needs exactly `presses`
// presses without a new search. lights must be another board than largest, because it is cleared
// before largest is read.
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
            // A button held twice is listed twice, so it can be drawn up to as often as largest
            // presses it, and no more.
            order[held++] = cell;
        }
    }
    if (presses < 0 || presses > held || !same_size(system, largest)) {
        return false;
    }
    std::uint64_t random = seed;
    for (int i = 0; i < presses; ++i) {
        // A partial shuffle: entries before i are used up, and the draw is among the held - i
        // left, at least one since presses is at most held. The entry at i moves into the drawn
        // slot, so no press is drawn twice.
        int j = i + static_cast<int>(random_below(&random, static_cast<std::uint32_t>(held - i)));
        int cell = order[j];
        order[j] = order[i];
        // Applies k - 1 presses, the reverse of one, so the player's single press at this cell
        // takes them back.
        for (int step = 1; step < rule->colours; ++step) {
            press_button(rule, lights, cell % system->columns, cell / system->columns);
        }
    }
    return true;
}

}  // namespace quorvel
