// The family's fewest presses by branch and bound over the answer group
// (family_search.h), seeded by a local search over the quiet sets.
#include "solver/questions/family_search.h"

#include <bit>
#include <climits>
#ifndef QUORVEL_SMALL_CODE
#include <thread>
#endif

#include "solver/engines/family/family_parts.h"

namespace quorvel {

namespace {

int gcd_of(int a, int b) {
    while (b != 0) {
        int rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

// What generator j adds to cell, mod k (any j: the stored ones are read).
int generator_value(const FamilySystem* system, int j, int cell) {
    if (j < STORED_GENERATORS) {
        return system->quiet_set[j][cell];
    }
    const Generator* generator = &system->generator[j];
    const std::uint8_t* column = system->part[generator->part].right[generator->index];
    return family_parts::generator_factor(system, generator) * column[cell] % system->rule.colours;
}

int taken_generators(const FamilySystem* system) {
    return system->generator_count < SEARCH_GENERATORS ? system->generator_count
                                                       : SEARCH_GENERATORS;
}

// target += factor * source over the cells, mod k.
void add_row(std::uint8_t* target, const std::uint8_t* source, int factor, int cells, int k) {
    for (int cell = 0; cell < cells; ++cell) {
        target[cell] = static_cast<std::uint8_t>((target[cell] + factor * source[cell]) % k);
    }
}

#ifndef QUORVEL_SMALL_CODE
// The generators of prime order p, in reduced echelon form over GF(p): a
// generator of order p adds multiples of k / p, u times k / p with u in
// GF(p), and a unit multiple of one, or one plus a multiple of another,
// leaves the answers they reach (and their orders) as they were.
void reduce_order(FamilySearch* search, int taken, int p, int cells, int k) {
    int unit = k / p;
    int next = 0;  // the first generator of order p not yet a pivot's
    int rows[SEARCH_GENERATORS];
    int count = 0;
    for (int j = 0; j < taken; ++j) {
        if (search->generator_order[j] == p) {
            rows[count++] = j;
        }
    }
    for (int cell = 0; cell < cells && next < count; ++cell) {
        int pivot = -1;
        for (int r = next; r < count && pivot < 0; ++r) {
            pivot = search->generator[rows[r]][cell] != 0 ? r : -1;
        }
        if (pivot < 0) {
            continue;
        }
        int keep = rows[pivot];
        rows[pivot] = rows[next];
        rows[next] = keep;
        std::uint8_t* row = search->generator[keep];
        int u = row[cell] / unit;
        int inverse = 1;
        while (inverse * u % p != 1) {
            ++inverse;
        }
        for (int c = 0; c < cells; ++c) {
            row[c] = static_cast<std::uint8_t>(inverse * row[c] % k);
        }
        for (int r = 0; r < count; ++r) {
            int other = search->generator[rows[r]][cell] / unit;
            if (r != next && other != 0) {
                add_row(search->generator[rows[r]], row, p - other, cells, k);
            }
        }
        ++next;
    }
}

#endif

// The search's generators: the first SEARCH_GENERATORS, those of each
// prime order reduced; and the cells each touches. The page's build keeps
// them as they are and takes them in their order (less code, fewer
// proofs).
void take_generators(const FamilySystem* system, FamilySearch* search) {
    int n = system->cells;
    int taken = taken_generators(system);
    for (int j = 0; j < taken; ++j) {
        search->generator_order[j] = system->generator[j].order;
        for (int cell = 0; cell < n; ++cell) {
            search->generator[j][cell] =
                static_cast<std::uint8_t>(generator_value(system, j, cell));
        }
    }
#ifndef QUORVEL_SMALL_CODE
    int k = system->rule.colours;
    for (int p = 2; p <= k; ++p) {
        bool prime = true;
        for (int q = 2; q < p; ++q) {
            prime = prime && p % q != 0;
        }
        if (prime && k % p == 0) {
            reduce_order(search, taken, p, n, k);
        }
    }
    for (int cell = 0; cell < n; ++cell) {
        std::uint64_t touching = 0;
        for (int j = 0; j < taken; ++j) {
            touching |= search->generator[j][cell] != 0 ? std::uint64_t{1} << j : 0;
        }
        search->touching[cell] = touching;
    }
#endif
}

// The depths' generators, greedily: next the one that leaves the most
// cells touched by no generator still open (those cells are then fixed,
// and the bound exact on them), the sparser one on a tie.
void order_generators(const FamilySystem* system, FamilySearch* search) {
    int g = system->generator_count;
#ifdef QUORVEL_SMALL_CODE
    for (int d = 0; d < g; ++d) {
        search->order[d] = static_cast<std::uint8_t>(d);
    }
#else
    int n = system->cells;
    std::uint64_t decided = 0;
    for (int d = 0; d < g; ++d) {
        int chosen = 0;  // every j open at d < g: one is chosen
        int most_fixed = -1;
        int least_support = 0;
        for (int j = 0; j < g; ++j) {
            std::uint64_t bit = std::uint64_t{1} << j;
            if ((decided & bit) != 0) {
                continue;
            }
            int fixed = 0;
            int support = 0;
            for (int cell = 0; cell < n; ++cell) {
                std::uint64_t touching = search->touching[cell];
                fixed += (touching & bit) != 0 && (touching & ~(decided | bit)) == 0 ? 1 : 0;
                support += (touching & bit) != 0 ? 1 : 0;
            }
            if (fixed > most_fixed || (fixed == most_fixed && support < least_support)) {
                chosen = j;
                most_fixed = fixed;
                least_support = support;
            }
        }
        search->order[d] = static_cast<std::uint8_t>(chosen);
        decided |= std::uint64_t{1} << chosen;
    }
#endif
}

// The presses taken off by adding times * the search's generator j.
int presses_saved(const FamilySearch* search, int j, int times, const ColourBoard* answer,
                  int cells, int k) {
    const std::uint8_t* quiet = search->generator[j];
    int saved = 0;
    for (int cell = 0; cell < cells; ++cell) {
        int before = answer->colour[cell];
        saved += before - (before + times * quiet[cell]) % k;
    }
    return saved;
}

std::uint64_t next_random(std::uint64_t* state) {
    *state ^= *state << 13;
    *state ^= *state >> 7;
    *state ^= *state << 17;
    return *state;
}

// Adds a multiple of a generator while one takes presses off: a local
// minimum. Returns answer's presses after; adds the cells gone over to work.
int descend(const FamilySystem* system, const FamilySearch* search, ColourBoard* answer,
            std::uint64_t* work) {
    int k = system->rule.colours;
    int n = system->cells;
    int presses = count_presses(answer);
    for (bool bettered = true; bettered;) {
        bettered = false;
        for (int j = 0; j < taken_generators(system); ++j) {
            for (int times = 1; times < search->generator_order[j]; ++times) {
                int saved = presses_saved(search, j, times, answer, n, k);
                *work += static_cast<std::uint64_t>(n);
                if (saved > 0) {
                    add_row(answer->colour, search->generator[j], times, n, k);
                    presses -= saved;
                    bettered = true;
                }
            }
        }
    }
    return presses;
}

#ifndef QUORVEL_SMALL_CODE
// The lines of every depth, from the last (the fixed cells' alone) back:
// a class's signature is what its generator adds, a, then its parent's; a
// led by 0 keeps the parent's line and multiple, a unit a leads the line
// (1, a^-1 times the parent's), and another a has a line of its own.
void build_lines(FamilySearch* search, int g, int k) {
    search->lines[g] = 1;
    search->line[g][0] = 0;
    search->times[g][0] = 0;
    search->line_step[g][0] = static_cast<std::uint8_t>(k);
    std::uint16_t found[SMALL_CELLS * (MAX_COLOURS + 1)];
    for (int d = g - 1; d >= 0; --d) {
        int parents = search->lines[d + 1];
        for (int key = 0; key < parents * (k + 1); ++key) {
            found[key] = 0xFFFF;
        }
        int lines = 0;
        for (int c = 0; c < search->classes[d]; ++c) {
            int parent = search->parent[d][c];
            int from = search->line[d + 1][parent];
            int multiple = search->times[d + 1][parent];
            int a = search->adds[d][c];
            int inverse = 0;
            for (int x = 1; x < k && inverse == 0; ++x) {
                inverse = a * x % k == 1 ? x : 0;
            }
            int key = -1;
            int step = search->line_step[d + 1][from];
            if (a == 0) {
                key = from * (k + 1) + k;
            } else if (inverse != 0) {
                key = from * (k + 1) + inverse * multiple % k;
                multiple = a;
                step = 1;
            } else {
                multiple = 1;
                step = search->step[d][c];
            }
            if (key < 0 || found[key] == 0xFFFF) {
                search->line_step[d][lines] = static_cast<std::uint8_t>(step);
                if (key >= 0) {
                    found[key] = static_cast<std::uint16_t>(lines);
                }
                search->line[d][c] = static_cast<std::uint16_t>(lines++);
            } else {
                search->line[d][c] = found[key];
            }
            search->times[d][c] = static_cast<std::uint8_t>(multiple);
        }
        search->lines[d] = lines;
    }
}

#endif

// The classes of every depth, from the last (one class, no generator left)
// back to depth 0, each splitting its parent by what one more generator
// adds; and the press counts of answer 0 at depth 0.
void build_classes(const FamilySystem* system, FamilySearch* search, const ColourBoard* from,
                   int g) {
    int k = system->rule.colours;
    int n = system->cells;
    search->classes[g] = 1;
    search->step[g][0] = static_cast<std::uint8_t>(k);
    for (int cell = 0; cell < n; ++cell) {
        search->cell_class[cell] = 0;
    }
    // Each class of a depth as its parent times k plus what it adds: at most
    // SMALL_CELLS classes of k values.
    static_assert(SMALL_CELLS * MAX_COLOURS <= 0xFFFF, "keys fit 16 bits");
    std::uint16_t found[SMALL_CELLS * MAX_COLOURS];
    for (int d = g - 1; d >= 0; --d) {
        int j = search->order[d];
        int parents = search->classes[d + 1];
        for (int key = 0; key < parents * k; ++key) {
            found[key] = 0xFFFF;
        }
        int classes = 0;
        for (int cell = 0; cell < n; ++cell) {
            int parent = search->cell_class[cell];
            int adds = search->generator[j][cell];
            int key = parent * k + adds;
            if (found[key] == 0xFFFF) {
                found[key] = static_cast<std::uint16_t>(classes);
                search->parent[d][classes] = static_cast<std::uint16_t>(parent);
                search->adds[d][classes] = static_cast<std::uint8_t>(adds);
                search->step[d][classes] =
                    static_cast<std::uint8_t>(gcd_of(search->step[d + 1][parent], adds));
                ++classes;
            }
            search->cell_class[cell] = found[key];
        }
        search->classes[d] = classes;
    }
#ifndef QUORVEL_SMALL_CODE
    build_lines(search, g, k);
#endif
    for (int c = 0; c < search->classes[0]; ++c) {
        for (int v = 0; v < k; ++v) {
            search->cost[0][c][v] = 0;
        }
    }
    for (int cell = 0; cell < n; ++cell) {
        std::uint16_t* cost = search->cost[0][search->cell_class[cell]];
        for (int v = 0; v < k; ++v) {
            cost[v] = static_cast<std::uint16_t>(cost[v] + (from->colour[cell] + v) % k);
        }
    }
}

// The fewest presses of a class over the shifts that are multiples of step.
int class_bound(const std::uint16_t* cost, int step, int k) {
    int best = cost[0];
    for (int v = step; v < k; v += step) {
        best = cost[v] < best ? cost[v] : best;
    }
    return best;
}

struct Branch {
    FamilySearch* search;
    int k;
    int g;
    std::uint64_t budget;
    std::uint64_t used;
    int best;     // the fewest presses of the leaves found, or the seed's plus 1
    bool found;   // a leaf below the seed's count was found
    int pending;  // the least bound of the nodes the budget left
};

// The press costs at depth d + 1 for digit t of generator order[d], and
// their bound (exact at the last depth, where one class is left).
int make_child(Branch* b, int d, int t) {
    FamilySearch* s = b->search;
    int k = b->k;
    if (d + 1 == b->g) {
        // A leaf: its presses alone, each class at its own shift.
        int presses = 0;
        for (int c = 0; c < s->classes[d]; ++c) {
            presses += s->cost[d][c][s->adds[d][c] * t % k];
        }
        b->used += static_cast<std::uint64_t>(s->classes[d]);
        return presses;
    }
    int children = s->classes[d + 1];
    for (int c = 0; c < children; ++c) {
        for (int v = 0; v < k; ++v) {
            s->cost[d + 1][c][v] = 0;
        }
    }
    // A class shifted by s costs at v what it cost at v + s.
    for (int c = 0; c < s->classes[d]; ++c) {
        int shift = s->adds[d][c] * t % k;
        const std::uint16_t* from = s->cost[d][c];
        std::uint16_t* to = s->cost[d + 1][s->parent[d][c]];
        for (int v = 0; v < k - shift; ++v) {
            to[v] = static_cast<std::uint16_t>(to[v] + from[v + shift]);
        }
        for (int v = k - shift; v < k; ++v) {
            to[v] = static_cast<std::uint16_t>(to[v] + from[v + shift - k]);
        }
    }
    int bound = 0;
#ifdef QUORVEL_SMALL_CODE
    // The page's build: each class at its cheapest shift.
    for (int c = 0; c < children; ++c) {
        bound += class_bound(s->cost[d + 1][c], s->step[d + 1][c], k);
    }
#else
    // Each line at its cheapest shift: its classes shift together.
    int lines = s->lines[d + 1];
    for (int l = 0; l < lines; ++l) {
        for (int v = 0; v < k; ++v) {
            s->line_cost[l][v] = 0;
        }
    }
    for (int c = 0; c < children; ++c) {
        const std::uint16_t* cost = s->cost[d + 1][c];
        std::uint16_t* sum = s->line_cost[s->line[d + 1][c]];
        int times = s->times[d + 1][c];
        for (int v = 0, at = 0; v < k; ++v, at = (at + times) % k) {
            sum[v] = static_cast<std::uint16_t>(sum[v] + cost[at]);
        }
    }
    for (int l = 0; l < lines; ++l) {
        bound += class_bound(s->line_cost[l], s->line_step[d + 1][l], k);
    }
#endif
    b->used += static_cast<std::uint64_t>((s->classes[d] + 2 * children) * k);
    return bound;
}

void expand(Branch* b, int d);

#ifndef QUORVEL_SMALL_CODE
void take_leaf(Branch* b, int d, int t, int presses) {
    b->search->digit[d] = static_cast<std::uint8_t>(t);
    b->best = presses;
    b->found = true;
    for (int i = 0; i < b->g; ++i) {
        b->search->best_digit[i] = b->search->digit[i];
    }
}

// The first depths take their children cheapest bound first; the rest,
// where nearly all the nodes are, in turn, as weighing a child twice there
// would cost more proofs than the order gains. The page's build takes
// every depth in turn (less code).
constexpr int ORDERED_DEPTHS = 4;

// The children of a node, cheapest bound first: the first leaves reached
// are near the fewest, so a search the budget stops still gives a good
// answer, and later nodes meet a tighter count. Weighing every child
// first costs a second pass over each one then taken but the last weighed.
void expand_ordered(Branch* b, int d, int order) {
    int bound[MAX_COLOURS];
    int by_bound[MAX_COLOURS];
    for (int t = 0; t < order; ++t) {
        bound[t] = make_child(b, d, t);
        int at = t;
        for (; at > 0 && bound[by_bound[at - 1]] > bound[t]; --at) {
            by_bound[at] = by_bound[at - 1];
        }
        by_bound[at] = t;
    }
    int in_hand = order - 1;  // the child whose costs are at depth d + 1
    for (int i = 0; i < order; ++i) {
        int t = by_bound[i];
        if (bound[t] >= b->best) {
            return;  // so are the rest
        }
        if (d + 1 == b->g) {
            take_leaf(b, d, t, bound[t]);
        } else if (b->used >= b->budget) {
            b->pending = bound[t] < b->pending ? bound[t] : b->pending;
        } else {
            b->search->digit[d] = static_cast<std::uint8_t>(t);
            if (t != in_hand) {
                make_child(b, d, t);
                in_hand = t;
            }
            expand(b, d + 1);
        }
    }
}
#endif

void expand(Branch* b, int d) {
    int order = b->search->generator_order[b->search->order[d]];
#ifndef QUORVEL_SMALL_CODE
    if (d < ORDERED_DEPTHS) {
        expand_ordered(b, d, order);
        return;
    }
#endif
    for (int t = 0; t < order; ++t) {
        int bound = make_child(b, d, t);
        if (bound >= b->best) {
            continue;
        }
        b->search->digit[d] = static_cast<std::uint8_t>(t);
        if (d + 1 == b->g) {
            b->best = bound;
            b->found = true;
            for (int i = 0; i < b->g; ++i) {
                b->search->best_digit[i] = b->search->digit[i];
            }
        } else if (b->used >= b->budget) {
            b->pending = bound < b->pending ? bound : b->pending;
        } else {
            expand(b, d + 1);
        }
    }
}

// The exact search over from plus the span of generators order[0] to
// order[g - 1], within budget class updates, for fewer than upper presses;
// where it finds them, out (which may be from) gets the first fewest.
Branch branch_and_bound(const FamilySystem* system, FamilySearch* search, const ColourBoard* from,
                        int g, std::uint64_t budget, int upper, ColourBoard* out) {
    search->trial = *from;
    build_classes(system, search, &search->trial, g);
    Branch b{search, system->rule.colours, g, budget, 0, upper, false, INT_MAX};
    expand(&b, 0);
    if (b.found) {
        *out = search->trial;
        for (int d = 0; d < g; ++d) {
            add_row(out->colour, search->generator[search->order[d]], search->best_digit[d],
                    system->cells, system->rule.colours);
        }
    }
    return b;
}

// A random multiple of each generator, drawn from state: a restart.
void perturb(const FamilySystem* system, FamilySearch* search, std::uint64_t* state) {
    for (int j = 0; j < taken_generators(system); ++j) {
        auto order = static_cast<std::uint64_t>(search->generator_order[j]);
        add_row(search->trial.colour, search->generator[j],
                static_cast<int>(next_random(state) % order), system->cells, system->rule.colours);
    }
}

#ifndef QUORVEL_SMALL_CODE
// The tabu search: what adding t times generator j adds to the presses of
// the answer in hand, for every j and t, kept as the answer moves (a move
// touches only the cells of its generator, and each of those only the
// generators that touch it).
struct Tabu {
    int delta[SEARCH_GENERATORS][MAX_COLOURS];
    std::uint64_t free_from[SEARCH_GENERATORS];  // the move from which j may move again
};

// A generator just moved stays put for 3 to 11 moves (fewer where there are
// few generators), so the search leaves a local minimum instead of undoing
// its way back; a move that beats the best is taken all the same.
constexpr int TABU_SHORTEST = 3;
constexpr int TABU_SPREAD = 9;
// The moves without a new best after which the search starts again from
// the best with FAMILY_KICKS generators' multiples drawn at random.
constexpr std::uint64_t TABU_STALL = 200;

void tabu_deltas(const FamilySystem* system, const FamilySearch* search, const ColourBoard* now,
                 Tabu* tabu, std::uint64_t* work) {
    int k = system->rule.colours;
    int n = system->cells;
    for (int j = 0; j < taken_generators(system); ++j) {
        for (int t = 0; t < k; ++t) {
            tabu->delta[j][t] = 0;
        }
        const std::uint8_t* row = search->generator[j];
        for (int cell = 0; cell < n; ++cell) {
            int before = now->colour[cell];
            for (int t = 1; t < search->generator_order[j]; ++t) {
                tabu->delta[j][t] += (before + t * row[cell]) % k - before;
            }
        }
        *work += static_cast<std::uint64_t>(n);
    }
}

// Adds times * generator j to now, its presses' change to every delta.
void tabu_move(const FamilySystem* system, const FamilySearch* search, int j, int times,
               ColourBoard* now, Tabu* tabu, std::uint64_t* work) {
    int k = system->rule.colours;
    const std::uint8_t* row = search->generator[j];
    for (int cell = 0; cell < system->cells; ++cell) {
        if (row[cell] == 0) {
            continue;
        }
        int before = now->colour[cell];
        int after = (before + times * row[cell]) % k;
        now->colour[cell] = static_cast<std::uint8_t>(after);
        for (std::uint64_t touching = search->touching[cell]; touching != 0;
             touching &= touching - 1) {
            int other = std::countr_zero(touching);
            int a = search->generator[other][cell];
            for (int t = 1; t < search->generator_order[other]; ++t) {
                tabu->delta[other][t] +=
                    (after + t * a) % k - after - ((before + t * a) % k - before);
            }
            *work += static_cast<std::uint64_t>(k);
        }
    }
}

// The move of least delta that is not tabu (or beats best from presses),
// ties broken at random; false where every move is tabu.
bool tabu_choice(const FamilySearch* search, const Tabu* tabu, int taken, std::uint64_t move,
                 int presses, int best, std::uint64_t* state, int* j, int* times) {
    int least = INT_MAX;
    std::uint64_t ties = 0;
    for (int g = 0; g < taken; ++g) {
        for (int t = 1; t < search->generator_order[g]; ++t) {
            int delta = tabu->delta[g][t];
            if ((tabu->free_from[g] > move && presses + delta >= best) || delta > least) {
                continue;
            }
            ties = delta < least ? 1 : ties + 1;
            least = delta;
            if (next_random(state) % ties == 0) {
                *j = g;
                *times = t;
            }
        }
    }
    return least != INT_MAX;
}

// Tabu search from the best, within most_work: each move adds the best
// multiple of one generator, the best answer kept in fewest.
int tabu_search(const FamilySystem* system, FamilySearch* search, int best, std::uint64_t most_work,
                std::uint64_t* state, std::uint64_t* work, ColourBoard* fewest) {
    int taken = taken_generators(system);
    auto tenure_cap = static_cast<std::uint64_t>(taken / 2);
    Tabu tabu{};
    ColourBoard* now = &search->trial;
    *now = *fewest;
    tabu_deltas(system, search, now, &tabu, work);
    int presses = best;
    std::uint64_t last_best = 0;
    int stalled = 0;  // restarts since the last new best
    for (std::uint64_t move = 1; best > 0 && *work < most_work; ++move) {
        if (move - last_best > TABU_STALL) {
            if (++stalled > FAMILY_STALLS) {
                break;
            }
            *now = *fewest;
            for (int i = 0; i < FAMILY_KICKS; ++i) {
                int j = static_cast<int>(next_random(state) % static_cast<std::uint64_t>(taken));
                auto order = static_cast<std::uint64_t>(search->generator_order[j]);
                add_row(now->colour, search->generator[j],
                        static_cast<int>(next_random(state) % order), system->cells,
                        system->rule.colours);
            }
            tabu = Tabu{};
            tabu_deltas(system, search, now, &tabu, work);
            presses = count_presses(now);
            last_best = move;
        }
        int j = 0;
        int times = 0;
        if (!tabu_choice(search, &tabu, taken, move, presses, best, state, &j, &times)) {
            continue;
        }
        *work += static_cast<std::uint64_t>(taken);
        presses += tabu.delta[j][times];
        tabu_move(system, search, j, times, now, &tabu, work);
        std::uint64_t tenure =
            static_cast<std::uint64_t>(TABU_SHORTEST) + next_random(state) % TABU_SPREAD;
        tabu.free_from[j] = move + 1 + (tenure < tenure_cap ? tenure : tenure_cap);
        if (presses < best) {
            best = presses;
            *fewest = *now;
            last_best = move;
            stalled = 0;
        }
    }
    return best;
}

#endif

// The local search, the best kept in fewest: a descent from answer 0 and
// from FAMILY_RESTARTS answers drawn from a fixed seed (xorshift); then,
// while its work is within most_work, the tabu search from the best (not
// in the page's build, which keeps its code small).
int local_search(const FamilySystem* system, FamilySearch* search, std::uint64_t most_work,
                 ColourBoard* fewest, std::uint64_t* used) {
    std::uint64_t work = 0;
    *fewest = search->start;
    int best = descend(system, search, fewest, &work);
    std::uint64_t state = 0x9E3779B97F4A7C15U;
    for (int restart = 0; restart < FAMILY_RESTARTS && best > 0; ++restart) {
        search->trial = search->start;
        perturb(system, search, &state);
        int presses = descend(system, search, &search->trial, &work);
        if (presses < best) {
            best = presses;
            *fewest = search->trial;
        }
    }
#ifndef QUORVEL_SMALL_CODE
    // No longer than going through every answer would take, nor past
    // FAMILY_STALLS restarts of the tabu search in a row that take no
    // press off.
    auto cells = static_cast<std::uint64_t>(system->cells);
    if (system->answer_count < most_work / cells) {
        most_work = system->answer_count * cells;
    }
    if (best > 0 && taken_generators(system) > 0) {
        best = tabu_search(system, search, best, most_work, &state, &work, fewest);
    }
#else
    (void)most_work;
#endif
#ifdef QUORVEL_SMALL_CODE
    *used = most_work;  // the page's build: the split as fixed (less code)
#else
    *used = work < most_work ? work : most_work;
#endif
    return best;
}

// Each cell at its cheapest count that the generators can bring it to.
int cell_bound(const FamilySystem* system, const ColourBoard* start) {
    int k = system->rule.colours;
    int bound = 0;
    for (int cell = 0; cell < system->cells; ++cell) {
        int step = k;
        for (int j = 0; j < system->generator_count && step > 1; ++j) {
            step = gcd_of(step, generator_value(system, j, cell));
        }
        bound += start->colour[cell] % step;
    }
    return bound;
}

#ifndef QUORVEL_SMALL_CODE
// One thread's share of the exact search: the children t of the root with
// t mod threads = share, each below it within budget steps, for fewer
// than upper presses, apart from the other shares (so the answer does not
// depend on how the threads run).
void share_of_root(FamilySearch* search, int g, int k, int share, int threads, std::uint64_t budget,
                   int upper, Branch* b) {
    *b = Branch{search, k, g, budget, 0, upper, false, INT_MAX};
    int order = search->generator_order[search->order[0]];
    for (int t = share; t < order; t += threads) {
        int bound = make_child(b, 0, t);
        if (bound >= b->best) {
            continue;
        }
        search->digit[0] = static_cast<std::uint8_t>(t);
        if (g == 1) {
            take_leaf(b, 0, t, bound);
        } else if (b->used >= b->budget) {
            b->pending = bound < b->pending ? bound : b->pending;
        } else {
            expand(b, 1);
        }
    }
}
#endif

}  // namespace

#ifndef QUORVEL_SMALL_CODE
int local_family_fewest(const FamilySystem* system, const ColourBoard* lights, std::uint64_t budget,
                        FamilySearch* search, ColourBoard* fewest) {
    clear_colour_board(fewest, system->columns, system->rows);
    if (!first_family_answer(system, lights, &search->walk)) {
        return -1;
    }
    search->start = search->walk.answer;
    take_generators(system, search);
    std::uint64_t steps = budget == 0 ? FAMILY_SEARCH_STEPS : budget;
    std::uint64_t used = 0;
    return local_search(system, search, steps / 4, fewest, &used);
}
#endif

#ifndef QUORVEL_SMALL_CODE
FamilyFewest search_family_fewest_threads(const FamilySystem* system, const ColourBoard* lights,
                                          std::uint64_t budget, int threads, FamilySearch* searches,
                                          ColourBoard* fewest) {
    FamilySearch* search = &searches[0];
    int g = system->generator_count;
    if (threads <= 1 || g == 0 || g > SEARCH_GENERATORS) {
        return search_family_fewest(system, lights, budget, search, fewest);
    }
    clear_colour_board(fewest, system->columns, system->rows);
    if (!first_family_answer(system, lights, &search->walk)) {
        return FamilyFewest{-1, family_parts::same_size(system, lights), 0};
    }
    search->start = search->walk.answer;
    take_generators(system, search);
    std::uint64_t steps = budget == 0 ? FAMILY_SEARCH_STEPS : budget;
    std::uint64_t used = 0;
    int seed = local_search(system, search, steps / 4, fewest, &used);
    if (seed == 0) {
        return FamilyFewest{0, true, 0};
    }
    order_generators(system, search);
    search->trial = search->start;
    build_classes(system, search, &search->trial, g);
    int shares = threads < search->generator_order[search->order[0]]
                     ? threads
                     : search->generator_order[search->order[0]];
    Branch b[MAX_COLOURS];
    std::thread started[MAX_COLOURS];
    std::uint64_t each = (steps - used) / static_cast<std::uint64_t>(shares);
    for (int i = 1; i < shares; ++i) {
        searches[i] = *search;
        started[i] = std::thread(share_of_root, &searches[i], g, system->rule.colours, i, shares,
                                 each, seed + 1, &b[i]);
    }
    share_of_root(search, g, system->rule.colours, 0, shares, each, seed + 1, &b[0]);
    int best = seed;
    int pending = INT_MAX;
    int from = -1;  // the first share with the fewest, or none below the seed
    for (int i = 0; i < shares; ++i) {
        if (i > 0) {
            started[i].join();
        }
        pending = b[i].pending < pending ? b[i].pending : pending;
        if (b[i].found && b[i].best < best) {
            best = b[i].best;
            from = i;
        }
    }
    if (from >= 0) {
        *fewest = searches[0].start;
        for (int d = 0; d < g; ++d) {
            add_row(fewest->colour, search->generator[search->order[d]],
                    searches[from].best_digit[d], system->cells, system->rule.colours);
        }
    }
    bool proven = pending >= best;
    return FamilyFewest{best, proven, proven ? best : pending};
}
#endif

FamilyFewest search_family_fewest(const FamilySystem* system, const ColourBoard* lights,
                                  std::uint64_t budget, FamilySearch* search, ColourBoard* fewest) {
    clear_colour_board(fewest, system->columns, system->rows);
    FamilyWalk* walk = &search->walk;
    if (!first_family_answer(system, lights, walk)) {
        return FamilyFewest{-1, family_parts::same_size(system, lights), 0};
    }
    search->start = walk->answer;
    take_generators(system, search);
    std::uint64_t steps = budget == 0 ? FAMILY_SEARCH_STEPS : budget;
    std::uint64_t used = 0;
    int seed = local_search(system, search, steps / 4, fewest, &used);
    int g = system->generator_count;
    if (seed == 0 || g == 0) {
        return FamilyFewest{seed, true, seed};
    }
    if (g > SEARCH_GENERATORS) {
        int bound = cell_bound(system, &search->start);
        return FamilyFewest{seed, bound >= seed, bound < seed ? bound : seed};
    }
    order_generators(system, search);
    Branch b = branch_and_bound(system, search, &search->start, g, steps - used, seed + 1, fewest);
    b.best = b.found ? b.best : seed;
    bool proven = b.pending >= b.best;
    return FamilyFewest{b.best, proven, proven ? b.best : b.pending};
}

}  // namespace quorvel
