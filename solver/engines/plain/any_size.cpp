#include "solver/engines/plain/any_size.h"

#include <bit>
#include <cstddef>
#include <cstdint>

#include "solver/base/clones.h"
#ifndef QUORVEL_SMALL_CODE
#include "solver/questions/min_weight.h"
#endif

namespace quorvel {

namespace {

constexpr int MAX_WORDS = MAX_SIDE / 64;
// The page's build (QUORVEL_SMALL_CODE) has a size to keep to and no vector
// unit: it leaves out the code that is there for speed alone (FAST_PATHS:
// the search of min_weight.h, and the chase of a row in a register), and
// goes through the answers by the Gray-code walk, up to MAX_QUIET quiet sets
// (all that any size up to SMALL_SIDE has). Elsewhere the walk takes up to
// 6 quiet sets and the search the rest.
#ifdef QUORVEL_SMALL_CODE
constexpr int GRAY_LIMIT = MAX_QUIET;
constexpr bool FAST_PATHS = false;
#else
constexpr int GRAY_LIMIT = 6;
constexpr bool FAST_PATHS = true;
#endif  // the most quiet sets walked in Gray code

bool side_fits(int side) { return side >= 1 && side <= MAX_SIDE; }

bool same_size(const PressSystem* system, const Pattern* pattern) {
    return pattern->columns == system->columns && pattern->rows == system->rows &&
           pattern->stride_words == system->stride_words;
}

std::size_t to_size(int n) { return static_cast<std::size_t>(n); }

std::uint64_t bit(int k) { return std::uint64_t{1} << (k % 64); }

bool bit_at(const std::uint64_t* words, int k) { return (words[k / 64] & bit(k)) != 0; }

// The columns of a row that exist, in the row's last word.
std::uint64_t last_word_mask(int columns) {
    int used = columns % 64;
    return used == 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << used) - 1;
}

// The tables of a system, laid out one after another in its storage.
struct Tables {
    std::uint64_t* reduced;    // the leftover system in row echelon form, columns rows
    std::uint64_t* transform;  // the row operations that brought it there
    std::uint64_t* edge;       // per board row: the top-row presses that light its last cell
    std::uint64_t* quiet;      // the top rows of the quiet basis, nullity rows
    std::uint64_t* pivot;      // the column each reduced row settles, rank rows
    std::uint64_t* free_rows;  // free_row(i), nullity entries
};

Tables tables_of(const PressSystem* system) {
    std::size_t square = to_size(system->columns) * to_size(system->stride_words);
    Tables t{};
    t.reduced = system->tables;
    t.transform = t.reduced + square;
    t.edge = t.transform + square;
    t.quiet = t.edge + to_size(system->rows) * to_size(system->stride_words);
    t.pivot = t.quiet + square;
    t.free_rows = t.pivot + to_size(system->columns);
    return t;
}

std::uint64_t* line(std::uint64_t* table, int i, int stride) {
    return table + to_size(i) * to_size(stride);
}

bool odd_overlap(const std::uint64_t* a, const std::uint64_t* b, int words) {
    std::uint64_t parity = 0;
    for (int w = 0; w < words; ++w) {
        parity ^= a[w] & b[w];
    }
    return (std::popcount(parity) & 1) != 0;
}

void xor_into(std::uint64_t* target, const std::uint64_t* source, int words) {
    for (int w = 0; w < words; ++w) {
        target[w] ^= source[w];
    }
}

void copy_words(std::uint64_t* target, const std::uint64_t* source, int words) {
    for (int w = 0; w < words; ++w) {
        target[w] = source[w];
    }
}

void swap_words(std::uint64_t* a, std::uint64_t* b, int words) {
    for (int w = 0; w < words; ++w) {
        std::uint64_t keep = a[w];
        a[w] = b[w];
        b[w] = keep;
    }
}

void zero_words(std::uint64_t* target, int words) {
    for (int w = 0; w < words; ++w) {
        target[w] = 0;
    }
}

// next = lights ^ above ^ (row spread to itself and both sides): the presses
// the row below must make, given the presses of this row and the one above.
// lights may be null (a dark board); next may be above.
void chase_step(const std::uint64_t* lights, const std::uint64_t* above, const std::uint64_t* row,
                std::uint64_t* next, int words, std::uint64_t mask) {
    for (int w = 0; w < words; ++w) {
        std::uint64_t left = row[w] << 1 | (w > 0 ? row[w - 1] >> 63 : 0);
        std::uint64_t right = row[w] >> 1 | (w + 1 < words ? row[w + 1] << 63 : 0);
        std::uint64_t value = above[w] ^ row[w] ^ left ^ right;
        if (lights != nullptr) {
            value ^= lights[w];
        }
        next[w] = value;
    }
    next[words - 1] &= mask;
}

// Chases lights (null: dark) from the top-row presses top (null: none). When presses is
// given it receives every row's presses: written, or with add flipped in,
// or with change (and presses left as they are) counted as the change in
// presses that flipping them in would make. Returns in leftover what the
// bottom row leaves on (the presses a row below the board would need), and
// in last_column bit r the press of row r's last cell, when given.
struct ChaseOut {
    std::uint64_t* leftover;
    std::uint64_t* last_column;
    std::uint64_t* presses;
    bool add;
    int* change;
};

// One row's presses into out.presses, as ChaseOut says.
void put_row(ChaseOut out, int r, const std::uint64_t* row, int words) {
    std::uint64_t* pressed = out.presses + to_size(r) * to_size(words);
    for (int w = 0; w < words; ++w) {
        if (out.change != nullptr) {
            *out.change += std::popcount(pressed[w] ^ row[w]) - std::popcount(pressed[w]);
        } else if (out.add) {
            pressed[w] ^= row[w];
        } else {
            pressed[w] = row[w];
        }
    }
}

// Boards up to 64 columns wide, a row in a register.
void chase_narrow(const PressSystem* system, const std::uint64_t* lights, const std::uint64_t* top,
                  ChaseOut out) {
    std::uint64_t mask = last_word_mask(system->columns);
    std::uint64_t last = std::uint64_t{1} << (system->columns - 1);
    std::uint64_t above = 0;
    std::uint64_t row = top == nullptr ? 0 : top[0];
    if (out.last_column != nullptr) {
        zero_words(out.last_column, row_words(system->rows));
    }
    for (int r = 0; r < system->rows; ++r) {
        if (out.presses != nullptr) {
            put_row(out, r, &row, 1);
        }
        if (out.last_column != nullptr && (row & last) != 0) {
            out.last_column[r / 64] |= bit(r);
        }
        std::uint64_t next = above ^ row ^ row << 1 ^ row >> 1;
        if (lights != nullptr) {
            next ^= lights[r];
        }
        above = row;
        row = next & mask;
    }
    if (out.leftover != nullptr) {
        copy_words(out.leftover, &row, 1);
    }
}

QUORVEL_CLONES void chase(const PressSystem* system, const std::uint64_t* lights,
                          const std::uint64_t* top, ChaseOut out) {
    int words = system->stride_words;
    if (words == 1 && FAST_PATHS) {
        chase_narrow(system, lights, top, out);
        return;
    }
    std::uint64_t mask = last_word_mask(system->columns);
    std::uint64_t rows_a[MAX_WORDS];
    std::uint64_t rows_b[MAX_WORDS];
    std::uint64_t* above = rows_a;
    std::uint64_t* row = rows_b;
    zero_words(above, words);
    if (top == nullptr) {
        zero_words(row, words);
    } else {
        copy_words(row, top, words);
    }
    if (out.last_column != nullptr) {
        zero_words(out.last_column, row_words(system->rows));
    }
    for (int r = 0; r < system->rows; ++r) {
        if (out.presses != nullptr) {
            put_row(out, r, row, words);
        }
        if (out.last_column != nullptr && bit_at(row, system->columns - 1)) {
            out.last_column[r / 64] |= bit(r);
        }
        const std::uint64_t* lit =
            lights == nullptr ? nullptr : lights + to_size(r) * to_size(words);
        chase_step(lit, above, row, above, words, mask);
        std::uint64_t* keep = above;
        above = row;
        row = keep;
    }
    if (out.leftover != nullptr) {
        copy_words(out.leftover, row, words);
    }
}

// The top row that solves lights, pressing no free row of the last column;
// false when there is none.
bool solve_top_row(const PressSystem* system, const std::uint64_t* lights, std::uint64_t* top) {
    Tables t = tables_of(system);
    int words = system->stride_words;
    int columns = system->columns;
    int rank = columns - system->nullity;
    std::uint64_t leftover[MAX_WORDS];
    std::uint64_t last_column[MAX_WORDS] = {};
    chase(system, lights, nullptr, ChaseOut{leftover, last_column, nullptr, false, nullptr});
    // The top row x must turn the leftover off: reduced x = transform leftover.
    for (int i = rank; i < columns; ++i) {
        if (odd_overlap(line(t.transform, i, words), leftover, words)) {
            return false;
        }
    }
    zero_words(top, words);
    for (int i = rank - 1; i >= 0; --i) {
        bool press = odd_overlap(line(t.reduced, i, words), top, words) !=
                     odd_overlap(line(t.transform, i, words), leftover, words);
        if (press) {
            top[t.pivot[i] / 64] ^= bit(static_cast<int>(t.pivot[i]));
        }
    }
    // Quiet set i alone presses free row i of the last column, so each one
    // pressed there is taken out by flipping its set in.
    for (int i = 0; i < system->nullity; ++i) {
        int r = static_cast<int>(t.free_rows[i]);
        if (bit_at(last_column, r) != odd_overlap(line(t.edge, r, words), top, words)) {
            xor_into(top, line(t.quiet, i, words), words);
        }
    }
    return true;
}

// The Gray-code walk over all 2^nullity answers, each a full pattern: step g
// flips quiet set countr_zero(g) in, so the answer in hand is combination
// g ^ (g >> 1). Returns the best combination.
QUORVEL_CLONES std::uint32_t gray_walk(const std::uint64_t* quiet, std::uint64_t* answer,
                                       std::size_t words, int nullity, int* presses) {
    int best_count = 0;
    for (std::size_t w = 0; w < words; ++w) {
        best_count += std::popcount(answer[w]);
    }
    std::uint32_t best = 0;
    std::uint32_t combinations = std::uint32_t{1} << nullity;
    for (std::uint32_t g = 1; g < combinations; ++g) {
        const std::uint64_t* flip = quiet + to_size(std::countr_zero(g)) * words;
        int count = 0;
        for (std::size_t w = 0; w < words; ++w) {
            answer[w] ^= flip[w];
            count += std::popcount(answer[w]);
        }
        std::uint32_t m = g ^ (g >> 1);
        if (count < best_count || (count == best_count && m < best)) {
            best_count = count;
            best = m;
        }
    }
    *presses = best_count;
    return best;
}

// The change in presses that flipping in the quiet set with top row top
// would make, when add is false; with add, flips it in. One chase, nothing
// stored: the set's rows come one at a time.
int flip_quiet(const PressSystem* system, const std::uint64_t* top, bool add, Pattern* presses) {
    int change = 0;
    chase(system, nullptr, top,
          ChaseOut{nullptr, nullptr, presses->bits, add, add ? nullptr : &change});
    return change;
}

// Flips the quiet set with top row top into presses when that leaves fewer
// presses; returns whether it did. Two chases at most.
bool flip_in_if_fewer(const PressSystem* system, const std::uint64_t* top, Pattern* presses) {
    if (flip_quiet(system, top, false, presses) >= 0) {
        return false;
    }
    flip_quiet(system, top, true, presses);
    return true;
}

// The quiet sets a walk can reach: bits 0 to 63 of its number.
int walk_quiet_count(const PressSystem* system) {
    return system->nullity < 64 ? system->nullity : 64;
}

// Chases the quiet sets a walk can reach into sets, one whole pattern
// after another.
void chase_quiet_sets(const PressSystem* system, std::uint64_t* sets) {
    Tables t = tables_of(system);
    std::size_t pattern_words = pattern_bytes(system->columns, system->rows) / 8;
    for (int i = 0; i < walk_quiet_count(system); ++i) {
        chase(system, nullptr, line(t.quiet, i, system->stride_words),
              ChaseOut{nullptr, nullptr, sets + to_size(i) * pattern_words, false, nullptr});
    }
}

#ifndef QUORVEL_SMALL_CODE  // the page walks every answer its sizes have
// The search runs on boards whose quiet sets, whole, take at most 32 MB,
// and on at most MIN_WEIGHT_MAX_EXACT of them; past that answer 0 is
// bettered by flips.
bool searched(const PressSystem* system) {
    std::size_t pattern_words = pattern_bytes(system->columns, system->rows) / 8;
    return system->nullity <= MIN_WEIGHT_MAX_EXACT &&
           to_size(system->nullity) * pattern_words <= std::size_t{1} << 22;
}

// Work for the quiet sets whole, when the system keeps none.
std::size_t search_sets_bytes(const PressSystem* system) {
    return system->quiet_sets != nullptr ? 0 : quiet_sets_bytes(system);
}

// The search over answer and the quiet sets, with the board's symmetries
// (the rule's, the cross without wrap, keeps every one of them; the
// search keeps those that keep the lights too) in grid.
MinWeightProblem search_problem(const PressSystem* system, const std::uint64_t* answer,
                                const std::uint64_t* sets, GridSymmetries* grid) {
    int pattern_words = static_cast<int>(pattern_bytes(system->columns, system->rows) / 8);
    grid_symmetries(system->columns, system->rows, system->stride_words * 64, grid);
    return MinWeightProblem{answer, sets, system->nullity, pattern_words, nullptr, 0, grid};
}

// The caller's limits as the search's: a local step costs a pass over the
// pattern's words for each quiet set.
MinWeightLimits search_limits(const PressSystem* system, const FewestLimits* limits) {
    std::size_t pattern_words = pattern_bytes(system->columns, system->rows) / 8;
    std::uint64_t step_cost = to_size(system->nullity) * pattern_words;
    std::uint64_t steps = limits->local_operations / step_cost;
    return MinWeightLimits{limits->threads, limits->combinations, steps < 200 ? 200 : steps, 1};
}

#endif

}  // namespace

std::size_t press_system_bytes(int columns, int rows) {
    if (!side_fits(columns) || !side_fits(rows)) {
        return 0;
    }
    std::size_t words = to_size(row_words(columns));
    return 8 * (words * (3 * to_size(columns) + to_size(rows)) + 2 * to_size(columns));
}

// tables is written through system->tables, which clang-tidy does not follow.
namespace {

// The phases of build_press_system, inlined into each of its clones.

// Row c of the matrix P_r gives, as top-row presses, whether row r presses
// column c: P_0 = I, and each row presses what the one above leaves on,
// P_(r+1) = spread(P_r) + P_(r-1). Two of them at a time, in the two
// square tables; the last cell of each is kept in edge. Off the board's
// sides, a column presses nothing. Leaves P_rows, the leftover a top row
// alone leaves under the board, in t.reduced.
[[gnu::always_inline]] inline void chase_top_row(int columns, int rows, int words, Tables t) {
    std::size_t square = to_size(columns) * to_size(words);
    const std::uint64_t zero[MAX_WORDS] = {};
    std::uint64_t* above = t.reduced;
    std::uint64_t* now = t.transform;
    zero_words(above, static_cast<int>(square));
    zero_words(now, static_cast<int>(square));
    for (int c = 0; c < columns; ++c) {
        line(now, c, words)[c / 64] = bit(c);
    }
    for (int r = 0; r < rows; ++r) {
        copy_words(line(t.edge, r, words), line(now, columns - 1, words), words);
        for (int c = 0; c < columns; ++c) {
            // Row c of P_(r+1) lies within columns c - r - 1 to c + r + 1.
            int first = c - r - 1 < 0 ? 0 : (c - r - 1) / 64;
            int last = c + r + 1 >= columns ? words - 1 : (c + r + 1) / 64;
            std::uint64_t* target = line(above, c, words);
            const std::uint64_t* middle = line(now, c, words);
            const std::uint64_t* left = c > 0 ? line(now, c - 1, words) : zero;
            const std::uint64_t* right = c + 1 < columns ? line(now, c + 1, words) : zero;
            for (int w = first; w <= last; ++w) {
                target[w] ^= middle[w] ^ left[w] ^ right[w];
            }
        }
        std::uint64_t* keep = above;
        above = now;
        now = keep;
    }
    if (now != t.reduced) {
        copy_words(t.reduced, now, static_cast<int>(square));
    }
}

// Forward elimination of the leftover system, with the row operations
// beside it in t.transform: row echelon form is enough, since solving
// substitutes back through it. Returns the rank.
[[gnu::always_inline]] inline int eliminate_leftover(int columns, int words, Tables t) {
    std::size_t square = to_size(columns) * to_size(words);
    zero_words(t.transform, static_cast<int>(square));
    for (int c = 0; c < columns; ++c) {
        line(t.transform, c, words)[c / 64] = bit(c);
    }
    int rank = 0;
    for (int column = 0; column < columns; ++column) {
        int found = rank;
        while (found < columns && !bit_at(line(t.reduced, found, words), column)) {
            ++found;
        }
        if (found == columns) {
            continue;
        }
        std::uint64_t* pivot_row = line(t.reduced, rank, words);
        std::uint64_t* pivot_ops = line(t.transform, rank, words);
        if (found != rank) {
            swap_words(line(t.reduced, found, words), pivot_row, words);
            swap_words(line(t.transform, found, words), pivot_ops, words);
        }
        int first = column / 64;
        for (int i = rank + 1; i < columns; ++i) {
            std::uint64_t* target = line(t.reduced, i, words);
            if (bit_at(target, column)) {
                xor_into(target + first, pivot_row + first, words - first);
                xor_into(line(t.transform, i, words), pivot_ops, words);
            }
        }
        t.pivot[rank++] = static_cast<std::uint64_t>(column);
    }
    return rank;
}

// A top row the leftover system leaves free, with the pivots that
// substitution gives for it, presses a quiet set; one for each free column
// is a basis, written to t.quiet.
[[gnu::always_inline]] inline void find_quiet_tops(int columns, int words, int rank, Tables t) {
    int found_quiet = 0;
    int next_pivot = 0;
    for (int free = 0; free < columns; ++free) {
        if (next_pivot < rank && static_cast<int>(t.pivot[next_pivot]) == free) {
            ++next_pivot;
            continue;
        }
        std::uint64_t* top = line(t.quiet, found_quiet++, words);
        zero_words(top, words);
        top[free / 64] = bit(free);
        for (int i = rank - 1; i >= 0; --i) {
            if (odd_overlap(line(t.reduced, i, words), top, words)) {
                top[t.pivot[i] / 64] ^= bit(static_cast<int>(t.pivot[i]));
            }
        }
    }
}

// Brings the basis to the last column: from the bottom row up, the first
// set not yet placed that presses row r there becomes the one for row r,
// and is taken out of every other set that presses it. Returns how many
// were placed (all of them, nullity).
[[gnu::always_inline]] inline int place_basis(int rows, int nullity, int words, Tables t) {
    int placed = 0;
    for (int r = rows - 1; r >= 0 && placed < nullity; --r) {
        const std::uint64_t* edge = line(t.edge, r, words);
        int chosen = -1;
        for (int i = placed; i < nullity && chosen < 0; ++i) {
            if (odd_overlap(edge, line(t.quiet, i, words), words)) {
                chosen = i;
            }
        }
        if (chosen < 0) {
            continue;
        }
        std::uint64_t* own = line(t.quiet, placed, words);
        if (chosen != placed) {
            swap_words(own, line(t.quiet, chosen, words), words);
        }
        for (int i = 0; i < nullity; ++i) {
            std::uint64_t* set = line(t.quiet, i, words);
            if (i != placed && odd_overlap(edge, set, words)) {
                xor_into(set, own, words);
            }
        }
        t.free_rows[placed++] = static_cast<std::uint64_t>(r);
    }
    // Placed from the bottom up; the basis counts from the top down.
    for (int i = 0, j = nullity - 1; i < j; ++i, --j) {
        std::uint64_t keep = t.free_rows[i];
        t.free_rows[i] = t.free_rows[j];
        t.free_rows[j] = keep;
        swap_words(line(t.quiet, i, words), line(t.quiet, j, words), words);
    }
    return placed;
}

}  // namespace

QUORVEL_CLONES bool build_press_system(
    int columns, int rows,
    std::uint64_t* tables,  // NOLINT(readability-non-const-parameter)
    PressSystem* system) {
    if (!side_fits(columns) || !side_fits(rows)) {
        return false;
    }
    PressSystem built{columns, rows, row_words(columns), 0, 0, tables, nullptr};
    Tables t = tables_of(&built);
    int words = built.stride_words;
    chase_top_row(columns, rows, words, t);
    int rank = eliminate_leftover(columns, words, t);
    built.nullity = columns - rank;
    built.rank = columns * rows - built.nullity;
    find_quiet_tops(columns, words, rank, t);
    int placed = place_basis(rows, built.nullity, words, t);
    *system = built;
    return placed == built.nullity;
}

int free_row(const PressSystem* system, int i) {
    return static_cast<int>(tables_of(system).free_rows[i]);
}

std::size_t quiet_sets_bytes(const PressSystem* system) {
    return to_size(walk_quiet_count(system)) * pattern_bytes(system->columns, system->rows);
}

bool keep_quiet_sets(PressSystem* system, std::uint64_t* storage, std::size_t storage_bytes) {
    if (storage_bytes < quiet_sets_bytes(system)) {
        return false;
    }
    chase_quiet_sets(system, storage);
    system->quiet_sets = storage;
    return true;
}

void quiet_set(const PressSystem* system, int i, Pattern* quiet) {
    if (!same_size(system, quiet) || i < 0 || i >= system->nullity) {
        return;
    }
    Tables t = tables_of(system);
    chase(system, nullptr, line(t.quiet, i, system->stride_words),
          ChaseOut{nullptr, nullptr, quiet->bits, false, nullptr});
}

bool is_solvable(const PressSystem* system, const Pattern* lights) {
    if (!same_size(system, lights)) {
        return false;
    }
    std::uint64_t top[MAX_WORDS];
    return solve_top_row(system, lights->bits, top);
}

bool one_answer(const PressSystem* system, const Pattern* lights, Pattern* presses) {
    if (!same_size(system, presses)) {
        return false;
    }
    clear_pattern(presses);
    std::uint64_t top[MAX_WORDS];
    if (!same_size(system, lights) || !solve_top_row(system, lights->bits, top)) {
        return false;
    }
    chase(system, lights->bits, top, ChaseOut{nullptr, nullptr, presses->bits, false, nullptr});
    return true;
}

bool first_answer(const PressSystem* system, const Pattern* lights, const Pattern* answer,
                  AnswerWalk* walk) {
    walk->system = system;
    walk->number = 0;
    walk->count = 0;
    walk->answer = *answer;
    if (!one_answer(system, lights, &walk->answer)) {
        return false;
    }
    walk->count = system->nullity < 64 ? std::uint64_t{1} << system->nullity : ~std::uint64_t{0};
    return true;
}

bool next_answer(AnswerWalk* walk) {
    if (walk->number + 1 >= walk->count) {
        return false;
    }
    // From m to m + 1 the bits that change are the lowest 0 and the 1s
    // below it: two on average.
    const PressSystem* system = walk->system;
    std::uint64_t changed = walk->number ^ (walk->number + 1);
    if (system->quiet_sets != nullptr) {
        int pattern_words = system->rows * system->stride_words;
        for (; changed != 0; changed &= changed - 1) {
            const std::uint64_t* set =
                system->quiet_sets + to_size(std::countr_zero(changed)) * to_size(pattern_words);
            xor_into(walk->answer.bits, set, pattern_words);
        }
    } else {
        Tables t = tables_of(system);
        for (; changed != 0; changed &= changed - 1) {
            flip_quiet(system, line(t.quiet, std::countr_zero(changed), system->stride_words), true,
                       &walk->answer);
        }
    }
    ++walk->number;
    return true;
}

std::size_t fewest_work_bytes(const PressSystem* system) {
    return fewest_work_bytes(system, &DEFAULT_FEWEST_LIMITS);
}

std::size_t fewest_work_bytes(const PressSystem* system, const FewestLimits* limits) {
    int nullity = system->nullity;
    if (nullity == 0) {
        return 0;
    }
    if (nullity <= GRAY_LIMIT) {
        return to_size(nullity + 1) * pattern_bytes(system->columns, system->rows);
    }
#ifdef QUORVEL_SMALL_CODE
    (void)limits;
    return 0;
#else
    if (!searched(system)) {
        return 0;
    }
    GridSymmetries grid{};
    MinWeightProblem problem = search_problem(system, nullptr, nullptr, &grid);
    MinWeightLimits search = search_limits(system, limits);
    return search_sets_bytes(system) + min_weight_work_bytes(&problem, &search);
#endif
}

namespace {

// Flipping in, for a few rounds or until none does, each quiet set that
// takes presses off answer 0, where a round costs at most about 2^24 word
// operations: the answer where no search runs.
Fewest improve_answer_0(const PressSystem* system, const std::uint64_t* lights,
                        const std::uint64_t* top, Pattern* presses) {
    Tables t = tables_of(system);
    int nullity = system->nullity;
    int words = system->stride_words;
    chase(system, lights, top, ChaseOut{nullptr, nullptr, presses->bits, false, nullptr});
    std::size_t round_cost = to_size(nullity) * to_size(system->rows) * to_size(words);
    int rounds = round_cost <= std::size_t{1} << 24 ? 3 : 0;
    for (int round = 0; round < rounds; ++round) {
        bool fewer = false;
        for (int i = 0; i < nullity; ++i) {
            fewer = flip_in_if_fewer(system, line(t.quiet, i, words), presses) || fewer;
        }
        if (!fewer) {
            break;
        }
    }
    // No answer has fewer than none: a dark board is proven at once.
    int count = count_cells(presses);
    bool proven = nullity == 0 || count == 0;
    return Fewest{count, proven, proven ? count : 0};
}

// The Gray-code walk through every answer, in work.
Fewest walk_all(const PressSystem* system, const std::uint64_t* lights, const std::uint64_t* top,
                std::uint64_t* storage, Pattern* presses) {
    int nullity = system->nullity;
    std::size_t pattern_words = pattern_bytes(system->columns, system->rows) / 8;
    // The quiet sets, whole: the system's kept ones, else chased into work.
    const std::uint64_t* sets = system->quiet_sets;
    if (sets == nullptr) {
        chase_quiet_sets(system, storage);
        sets = storage;
    }
    std::uint64_t* answer = storage + to_size(nullity) * pattern_words;
    chase(system, lights, top, ChaseOut{nullptr, nullptr, answer, false, nullptr});
    int least = 0;
    std::uint32_t best = gray_walk(sets, answer, pattern_words, nullity, &least);
    // The walk ends on the last Gray code; from there to the best.
    std::uint32_t last = (std::uint32_t{1} << nullity) - 1;
    last ^= last >> 1;
    for (int i = 0; i < nullity; ++i) {
        if (((last ^ best) >> i & 1U) != 0) {
            xor_into(answer, sets + to_size(i) * pattern_words, static_cast<int>(pattern_words));
        }
    }
    copy_words(presses->bits, answer, static_cast<int>(pattern_words));
    return Fewest{least, true, least};
}

#ifndef QUORVEL_SMALL_CODE
// The search over the answers (min_weight.h): answer 0 chased into
// presses, the quiet sets whole (kept, or chased into work), and the
// combination it finds chased from the top row.
Fewest search_all(const PressSystem* system, const FewestLimits* within,
                  const std::uint64_t* lights, std::uint64_t* top, std::uint64_t* storage,
                  std::size_t work_bytes, const FewestWatch* watch, Pattern* presses) {
    Tables t = tables_of(system);
    int words = system->stride_words;
    const std::uint64_t* sets = system->quiet_sets;
    std::size_t sets_bytes = search_sets_bytes(system);
    if (sets == nullptr) {
        chase_quiet_sets(system, storage);
        sets = storage;
    }
    chase(system, lights, top, ChaseOut{nullptr, nullptr, presses->bits, false, nullptr});
    GridSymmetries grid{};
    MinWeightProblem problem = search_problem(system, presses->bits, sets, &grid);
    MinWeightLimits limits = search_limits(system, within);
    std::uint64_t combination = 0;
    MinWeight found = min_weight(&problem, &limits, storage + sets_bytes / 8,
                                 work_bytes - sets_bytes, &combination, watch);
    for (int i = 0; i < system->nullity; ++i) {
        if ((combination >> i & 1U) != 0) {
            xor_into(top, line(t.quiet, i, words), words);
        }
    }
    chase(system, lights, top, ChaseOut{nullptr, nullptr, presses->bits, false, nullptr});
    bool proven = found.proven || found.presses == 0;
    return Fewest{found.presses, proven, proven ? found.presses : found.lower_bound};
}

#endif

}  // namespace

Fewest solve_fewest(const PressSystem* system, const Pattern* lights, void* work,
                    std::size_t work_bytes, Pattern* presses) {
    return solve_fewest(system, lights, &DEFAULT_FEWEST_LIMITS, work, work_bytes, presses);
}

Fewest solve_fewest(const PressSystem* system, const Pattern* lights, const FewestLimits* limits,
                    void* work, std::size_t work_bytes, Pattern* presses,
                    const FewestWatch* watch) {
    if (!same_size(system, presses)) {
        return Fewest{-1, false, 0};
    }
    clear_pattern(presses);
    std::uint64_t top[MAX_WORDS];
    if (!same_size(system, lights) || !solve_top_row(system, lights->bits, top)) {
        return Fewest{-1, false, 0};
    }
    std::size_t needed = fewest_work_bytes(system, limits);
    if (system->nullity == 0 || needed == 0 || work_bytes < needed) {
        return improve_answer_0(system, lights->bits, top, presses);
    }
    auto* storage = static_cast<std::uint64_t*>(work);
    if (system->nullity <= GRAY_LIMIT) {
        return walk_all(system, lights->bits, top, storage, presses);
    }
#ifdef QUORVEL_SMALL_CODE
    (void)watch;
    return Fewest{-1, false, 0};  // not reached: past GRAY_LIMIT no work is asked for
#else
    return search_all(system, limits, lights->bits, top, storage, work_bytes, watch, presses);
#endif
}

bool build_small_system(int columns, int rows, SmallSystem* small) {
    if (columns > SMALL_SIDE || rows > SMALL_SIDE) {
        return false;
    }
    if (!build_press_system(columns, rows, small->tables, &small->system)) {
        return false;
    }
    // No size up to SMALL_SIDE has more than the MAX_QUIET sets it holds.
    chase_quiet_sets(&small->system, small->quiet_sets);
    small->system.quiet_sets = small->quiet_sets;
    return true;
}

Fewest solve_fewest(SmallSystem* small, const Pattern* lights, Pattern* presses) {
    return solve_fewest(&small->system, lights, small->work, sizeof small->work, presses);
}

uint32_t quiet_sets_holding(const Pattern* quiet, int count, int column, int row) {
    uint32_t held = 0;
    for (int i = 0; i < count; ++i) {
        if (pattern_cell(&quiet[i], column, row)) {
            held |= uint32_t{1} << i;
        }
    }
    return held;
}

}  // namespace quorvel
