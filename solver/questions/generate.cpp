#include "solver/questions/generate.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <numeric>

#include "solver/base/random.h"

namespace quorvel {

namespace {

constexpr std::uint64_t LARGEST_SEED = 0x51ab1e5eedU;
// A light's key for the bound when its button changes nothing.
constexpr std::uint16_t DEAD = 0xFFFF;
// The most room a combination's room is held at (a room falls by at most k
// a press, so one held here takes thousands of presses to reach k).
constexpr int ROOM_MOST = 0x7FFF;

enum class Proof : std::uint8_t { rooms, fewest };

// How the maker proves a press set the fewest on a system: the only place
// that chooses.
struct Plan {
    Proof proof;
    int quiet;            // quiet sets
    std::uint32_t group;  // quiet combinations, with the rooms
    std::size_t cells;
    int colours;
};

Plan plan_make(const System* system) {
    Plan plan{Proof::fewest, quiet_count(system), 0, system->cells, system->rule.colours};
    std::uint64_t group = 1;
    for (int j = 0; j < plan.quiet && group <= ROOM_LIMIT; ++j) {
        group *= static_cast<std::uint64_t>(quiet_order(system, j));
    }
    auto most_listed = static_cast<std::uint64_t>(plan.cells) *
                       static_cast<std::uint64_t>(plan.colours - 1);  // a press each
    if (group <= ROOM_LIMIT && most_listed <= INT_MAX &&
        group * static_cast<std::uint64_t>(plan.cells) <= ROOM_WORK) {
        plan.proof = Proof::rooms;
        plan.group = static_cast<std::uint32_t>(group);
    }
    return plan;
}

// What the maker keeps for its next call on the same system.
struct MakeKept {
    Kept kept;
    std::int64_t bound;    // most_presses
    std::int64_t largest;  // the largest set's presses, once built
    bool rooms_ready;      // the quiet sets' values and the empty set's rooms
    bool largest_ready;
};

// The bound's work.
struct BoundWork {
    std::uint16_t* key;
    std::uint8_t* quiet;
    void* quiet_work;
    std::size_t quiet_bytes;
};

bool carved(const BoundWork& work) {
    return work.key != nullptr && work.quiet != nullptr && work.quiet_work != nullptr;
}

BoundWork carve_bound(const System* system, Carve* carve) {
    BoundWork work{};
    work.key = carve->take<std::uint16_t>(system->cells);
    work.quiet = carve->take<std::uint8_t>(system->cells);
    work.quiet_bytes = work_bytes(system, Task::quiet);
    work.quiet_work =
        carve->take<std::max_align_t>(work.quiet_bytes / sizeof(std::max_align_t) + 1);
    return work;
}

struct Rooms {
    std::uint32_t* order;  // a pass's order, and the largest set's presses listed
    std::uint8_t* value;   // value[cell * quiet + j]: quiet set j at the cell
    // Each combination's room beside the empty set and beside the set being
    // built, at most ROOM_MOST: a room held lower than it is refuses more
    // presses, never a press that breaks the proof.
    std::int16_t* start;
    std::int16_t* room;
    std::uint16_t* tight;  // the combinations whose room is under k
    std::uint32_t tight_count;
    int order_of[16];  // each quiet set's order (ROOM_LIMIT: at most 16 of them)
};

#ifndef QUORVEL_SMALL_CODE
struct Proofs {
    std::uint8_t* effect;  // what the presses do to a board all 0
    std::uint8_t* board;
    std::uint8_t* answer;
    void* fewest_work;
    std::size_t fewest_bytes;
};
#endif

struct MakeWork {
    Plan plan;
    BoundWork bound;
    MakeKept* kept;
    std::uint8_t* set;  // the presses made
    std::uint8_t* largest;
    Rooms rooms;
#ifndef QUORVEL_SMALL_CODE
    Proofs proofs;
#endif
};

bool carve_make(const System* system, Carve* carve, MakeWork* work) {
    work->plan = plan_make(system);
    const Plan& plan = work->plan;
    work->bound = carve_bound(system, carve);
    work->kept = carve->take<MakeKept>();
    work->set = carve->take<std::uint8_t>(plan.cells);
    if (plan.proof == Proof::rooms) {
        Rooms& rooms = work->rooms;
        work->largest = carve->take<std::uint8_t>(plan.cells);
        rooms.order =
            carve->take<std::uint32_t>(plan.cells * static_cast<std::size_t>(plan.colours - 1));
        rooms.value = carve->take<std::uint8_t>(plan.cells * static_cast<std::size_t>(plan.quiet));
        rooms.start = carve->take<std::int16_t>(plan.group);
        rooms.room = carve->take<std::int16_t>(plan.group);
        rooms.tight = carve->take<std::uint16_t>(plan.group);
        for (int j = 0; j < plan.quiet; ++j) {
            rooms.order_of[j] = quiet_order(system, j);
        }
        return work->largest != nullptr && rooms.order != nullptr && rooms.value != nullptr &&
               rooms.start != nullptr && rooms.room != nullptr && rooms.tight != nullptr &&
               work->kept != nullptr && work->set != nullptr && work->bound.quiet_work != nullptr;
    }
#ifdef QUORVEL_SMALL_CODE
    return work->kept != nullptr && work->set != nullptr && work->bound.quiet_work != nullptr;
#else
    Proofs& proofs = work->proofs;
    proofs.effect = carve->take<std::uint8_t>(plan.cells);
    proofs.board = carve->take<std::uint8_t>(plan.cells);
    proofs.answer = carve->take<std::uint8_t>(plan.cells);
    proofs.fewest_bytes = work_bytes(system, Task::fewest);
    proofs.fewest_work =
        carve->take<std::max_align_t>(proofs.fewest_bytes / sizeof(std::max_align_t) + 1);
    return proofs.fewest_work != nullptr && work->kept != nullptr && work->set != nullptr &&
           work->bound.quiet_work != nullptr;
#endif
}

int column_of(const System* system, std::size_t cell) {
    return static_cast<int>(cell % static_cast<std::size_t>(system->columns));
}

int row_of(const System* system, std::size_t cell) {
    return static_cast<int>(cell / static_cast<std::size_t>(system->columns));
}

// Whether the button changes no light: its shape reaches no light of the
// board (a light it reaches more than once, round a wrapped edge, it steps
// once). Such a button is a quiet set by itself, so no fewest answer
// presses it.
bool dead_button(const System* system, int column, int row) {
    for (int dr = -SHAPE_REACH; dr <= SHAPE_REACH; ++dr) {
        for (int dc = -SHAPE_REACH; dc <= SHAPE_REACH; ++dc) {
            int c = column + dc;
            int r = row + dr;
            bool reaches =
                system->rule.wrap || (c >= 0 && c < system->columns && r >= 0 && r < system->rows);
            if ((system->rule.shape & shape_cell(dc, dr)) != 0 && reaches) {
                return false;
            }
        }
    }
    return true;
}

// Each light's key: DEAD, or the greatest common divisor of k and its
// values in the quiet sets that quiet_set gives (past the 64 first on a
// rule other than the plain one it gives none: the bound is then the one
// over the quiet combinations of those, which is still a bound).
void load_keys(const System* system, BoundWork* work) {
    int k = system->rule.colours;
    // Where every button is dead the quiet sets are not read: the bound is
    // 0 (the page's boards are too small for it to matter, and its module
    // has no room for the shortcut).
    bool live = false;
    for (std::size_t cell = 0; cell < system->cells; ++cell) {
        bool dead = dead_button(system, column_of(system, cell), row_of(system, cell));
        work->key[cell] = dead ? DEAD : static_cast<std::uint16_t>(k);
        live = live || !dead;
    }
#ifdef QUORVEL_SMALL_CODE
    live = true;
#endif
    // cppcheck-suppress knownConditionTrueFalse ; true in the page's build alone
    for (int j = 0; j < quiet_count(system) && live; ++j) {
        if (quiet_set(system, j, work->quiet, work->quiet_work, work->quiet_bytes) != Status::ok) {
            return;
        }
        for (std::size_t cell = 0; cell < system->cells; ++cell) {
            std::uint16_t& key = work->key[cell];
            if (key != DEAD) {
                key = static_cast<std::uint16_t>(std::gcd(int{key}, int{work->quiet[cell]}));
            }
        }
    }
}

// The most presses any board needs, at most: a board's fewest is at most the
// average of W(P + Q) over the quiet combinations Q that leave the dead
// buttons alone (the dead ones take any press off P for free), in which a
// light whose values in the quiet sets have greatest common divisor g with
// k takes each of k / g colours as often, so at most g - 1 + (k - g) / 2 on
// average.
std::int64_t bound_of(const System* system, const BoundWork* work) {
    int k = system->rule.colours;
    std::int64_t twice = 0;
    for (std::size_t cell = 0; cell < system->cells; ++cell) {
        std::uint16_t key = work->key[cell];
        twice += key == DEAD ? 0 : 2 * (key - 1) + (k - key);
    }
    return twice / 2;
}

// The kept bound and, on a system it was not kept for, the rest forgotten.
std::int64_t kept_bound(const System* system, MakeWork* work) {
    MakeKept* kept = work->kept;
    if (!kept_for(&kept->kept, Task::make, system)) {
        load_keys(system, &work->bound);
        kept->bound = bound_of(system, &work->bound);
        kept->rooms_ready = false;
        kept->largest_ready = false;
        keep_for(&kept->kept, Task::make, system);
    }
    return kept->bound;
}

// A light's values as bits, on two colours: bit j where quiet set j
// presses it, so that combination c presses it where c & mask has an odd
// count (quiet set j is bit j of c).
std::uint32_t mask_of(const Plan& plan, const std::uint8_t* values) {
    std::uint32_t mask = 0;
    for (int j = 0; j < plan.quiet; ++j) {
        mask |= std::uint32_t{values[j]} << j;
    }
    return mask;
}

// Calls visit(c, v) for every quiet combination c, counted with quiet set 0
// the fastest, and v its value at a light of the given values.
template <typename Visit>
void each_combination(const Plan& plan, const Rooms& rooms, const std::uint8_t* values,
                      Visit visit) {
    int digit[16] = {};
    int v = 0;
    for (std::uint32_t c = 0; c < plan.group; ++c) {
        visit(c, v);
        // A quiet set of order o taken o times is none, so v needs no
        // correction where a digit wraps.
        for (int j = 0; j < plan.quiet; ++j) {
            v += values[j];
            v -= v >= plan.colours ? plan.colours : 0;
            if (++digit[j] < rooms.order_of[j]) {
                break;
            }
            digit[j] = 0;
        }
    }
}

// Each combination's room beside the empty set, on two colours: its
// presses, sum over the lights of the parity of c & mask, which is
// (cells - H(c)) / 2 for H the Walsh and Hadamard transform of the count of
// lights of each mask (every value within cells, so in 16 bits).
void start_by_transform(const Plan& plan, Rooms* rooms) {
    std::int16_t* h = rooms->start;
    for (std::size_t cell = 0; cell < plan.cells; ++cell) {
        ++h[mask_of(plan, rooms->value + cell * static_cast<std::size_t>(plan.quiet))];
    }
    for (std::uint32_t half = 1; half < plan.group; half *= 2) {
        for (std::uint32_t i = 0; i < plan.group; i += 2 * half) {
            for (std::uint32_t j = i; j < i + half; ++j) {
                int a = h[j];
                int b = h[j + half];
                h[j] = static_cast<std::int16_t>(a + b);
                h[j + half] = static_cast<std::int16_t>(a - b);
            }
        }
    }
    auto cells = static_cast<int>(plan.cells);
    for (std::uint32_t c = 0; c < plan.group; ++c) {
        h[c] = static_cast<std::int16_t>((cells - h[c]) / 2);
    }
}

// The quiet sets' values at each light, and each combination's room beside
// the empty set: its presses.
void ready_rooms(const System* system, MakeWork* work) {
    const Plan& plan = work->plan;
    Rooms& rooms = work->rooms;
    BoundWork& bound = work->bound;
    for (int j = 0; j < plan.quiet; ++j) {
        quiet_set(system, j, bound.quiet, bound.quiet_work, bound.quiet_bytes);
        for (std::size_t cell = 0; cell < plan.cells; ++cell) {
            rooms.value[cell * static_cast<std::size_t>(plan.quiet) + static_cast<std::size_t>(j)] =
                bound.quiet[cell];
        }
    }
    std::fill(rooms.start, rooms.start + plan.group, 0);
    if (plan.colours == 2 && plan.cells <= static_cast<std::size_t>(ROOM_MOST)) {
        start_by_transform(plan, &rooms);
        return;
    }
    for (std::size_t cell = 0; cell < plan.cells; ++cell) {
        const std::uint8_t* values = rooms.value + cell * static_cast<std::size_t>(plan.quiet);
        if (std::any_of(values, values + plan.quiet, [](std::uint8_t v) { return v != 0; })) {
            each_combination(plan, rooms, values, [&](std::uint32_t c, int v) {
                rooms.start[c] = static_cast<std::int16_t>(std::min(rooms.start[c] + v, ROOM_MOST));
            });
        }
    }
}

// The value at a light of combination c.
int value_of(const Plan& plan, const Rooms& rooms, std::uint32_t c, const std::uint8_t* values) {
    int v = 0;
    for (int j = 0; j < plan.quiet && c != 0; ++j) {
        auto order = static_cast<std::uint32_t>(rooms.order_of[j]);  // 2 or more
        // cppcheck-suppress zerodivcond ; order is a quiet set's, never 0
        v += static_cast<int>(c % order) * values[j];
        // cppcheck-suppress zerodivcond ; as above
        c /= order;
    }
    return v % plan.colours;
}

// A press more at the cell keeps the set a fewest answer when no
// combination's room would go below 0: a room falls by k where the
// combination's value and the cell's presses sum to k - 1, so only the
// tight ones (room under k) can stop it.
bool can_add(const MakeWork* work, std::size_t cell) {
    const Plan& plan = work->plan;
    const Rooms& rooms = work->rooms;
    int presses = work->set[cell];
    if (presses == plan.colours - 1) {
        return false;
    }
    const std::uint8_t* values = rooms.value + cell * static_cast<std::size_t>(plan.quiet);
    int refused = plan.colours - 1 - presses;  // the value that would break the proof
    for (std::uint32_t t = 0; t < rooms.tight_count; ++t) {
        if (value_of(plan, rooms, rooms.tight[t], values) == refused) {
            return false;
        }
    }
    return true;
}

void add_press(MakeWork* work, std::size_t cell) {
    const Plan& plan = work->plan;
    Rooms& rooms = work->rooms;
    int k = plan.colours;
    int presses = work->set[cell];
    const std::uint8_t* values = rooms.value + cell * static_cast<std::size_t>(plan.quiet);
    auto fall = [&](std::uint32_t c) {
        int room = rooms.room[c] - k;
        rooms.room[c] = static_cast<std::int16_t>(room);
        if (room >= 0 && room < k) {  // it was k or more
            rooms.tight[rooms.tight_count++] = static_cast<std::uint16_t>(c);
        }
    };
    if (k == 2) {  // the value is the parity of c & mask: no digits to count
        std::uint32_t mask = mask_of(plan, values);
        for (std::uint32_t c = 0; c < plan.group; ++c) {
            if ((std::popcount(c & mask) & 1) != 0) {
                fall(c);
            }
        }
    } else {
        int falls = k - 1 - presses;  // the value whose combinations' rooms fall
        each_combination(plan, rooms, values, [&](std::uint32_t c, int v) {
            if (v == falls) {
                fall(c);
            }
        });
    }
    ++work->set[cell];
}

// One attempt: passes in fresh random orders, each adding every press that
// keeps the set a fewest answer, until it holds target presses or a pass
// adds none (on two colours one pass: a cell refused stays refused, and a
// cell taken can take no more). Returns the presses held.
std::int64_t build_set(MakeWork* work, std::int64_t target, std::uint64_t* random) {
    const Plan& plan = work->plan;
    Rooms& rooms = work->rooms;
    std::memset(work->set, 0, plan.cells);
    std::copy(rooms.start, rooms.start + plan.group, rooms.room);
    rooms.tight_count = 0;
    for (std::uint32_t c = 1; c < plan.group; ++c) {
        if (rooms.room[c] < plan.colours) {
            rooms.tight[rooms.tight_count++] = static_cast<std::uint16_t>(c);
        }
    }
    auto cells = static_cast<int>(plan.cells);
    std::int64_t count = 0;
    for (bool added = true; added && count < target;) {
        added = false;
        for (int i = 0; i < cells; ++i) {
            rooms.order[i] = static_cast<std::uint32_t>(i);
        }
        shuffle(rooms.order, cells, random);
        for (int i = 0; i < cells && count < target; ++i) {
            if (can_add(work, rooms.order[i])) {
                add_press(work, rooms.order[i]);
                ++count;
                added = true;
            }
        }
        added = added && plan.colours > 2;
    }
    return count;
}

// The bound and the rooms ready, kept; returns the bound.
std::int64_t kept_rooms(const System* system, MakeWork* work) {
    std::int64_t bound = kept_bound(system, work);
    if (!work->kept->rooms_ready) {
        ready_rooms(system, work);
        work->kept->rooms_ready = true;
    }
    return bound;
}

// The largest set built from LARGEST_SEED, kept.
std::int64_t kept_largest(const System* system, MakeWork* work) {
    MakeKept* kept = work->kept;
    std::int64_t bound = kept_rooms(system, work);
    if (!kept->largest_ready) {
        std::uint64_t random = LARGEST_SEED;
        std::int64_t most = -1;
        for (int attempt = 0; attempt < MAKE_ATTEMPTS && most < bound; ++attempt) {
            std::int64_t count = build_set(work, bound, &random);
            if (count > most) {
                most = count;
                std::memcpy(work->largest, work->set, work->plan.cells);
            }
        }
        kept->largest = most;
        kept->largest_ready = true;
    }
    return kept->largest;
}

// presses of the largest set, drawn from random: the set's presses listed
// in reading order, shuffled, and the first taken.
void draw_from_largest(MakeWork* work, int presses, std::uint64_t* random) {
    const Plan& plan = work->plan;
    int held = 0;
    for (std::size_t cell = 0; cell < plan.cells; ++cell) {
        for (int j = 0; j < work->largest[cell]; ++j) {
            work->rooms.order[held++] = static_cast<std::uint32_t>(cell);
        }
    }
    shuffle(work->rooms.order, held, random);
    std::memset(work->set, 0, plan.cells);
    for (int i = 0; i < presses; ++i) {
        ++work->set[work->rooms.order[i]];
    }
}

// The board the set solves: the goal less what the set does (each press
// undone by k - 1 more). The set is spent.
void board_of_set(const System* system, std::uint8_t* set, std::uint8_t* lights) {
    int k = system->rule.colours;
    std::memset(lights, system->rule.goal, system->cells);
    for (std::size_t cell = 0; cell < system->cells; ++cell) {
        set[cell] = static_cast<std::uint8_t>((k - set[cell]) % k);
    }
    play_presses(system, lights, set);
}

Status make_by_rooms(const System* system, int presses, std::uint64_t seed, std::uint8_t* lights,
                     MakeWork* work) {
    kept_rooms(system, work);
    std::uint64_t random = seed;
    bool found = false;
    for (int attempt = 0; attempt < MAKE_ATTEMPTS && !found; ++attempt) {
        found = build_set(work, presses, &random) == presses;
    }
    if (!found) {
        if (kept_largest(system, work) < presses) {
            return Status::none_found;
        }
        draw_from_largest(work, presses, &random);
    }
    board_of_set(system, work->set, lights);
    return Status::ok;
}

// The page's build has a size to keep to and boards up to 20 x 20 alone:
// there fewest's proof is left out, and where the quiet combinations are
// too many for the rooms the maker says cannot_prove.
#ifdef QUORVEL_SMALL_CODE
Status make_by_fewest(const System* /*system*/, int /*presses*/, std::uint64_t /*seed*/,
                      std::uint8_t* /*lights*/, MakeWork* /*work*/) {
    return Status::cannot_prove;
}
#else
// A button drawn evenly: a draw among the cells, or on a board of 2^32
// cells or more (65,536 x 65,536) a row and then a column.
std::size_t random_button(const System* system, std::uint64_t* state) {
    if (system->cells <= 0xFFFFFFFFU) {
        return random_below(state, static_cast<std::uint32_t>(system->cells));
    }
    std::size_t row = random_below(state, static_cast<std::uint32_t>(system->rows));
    std::size_t column = random_below(state, static_cast<std::uint32_t>(system->columns));
    return row * static_cast<std::size_t>(system->columns) + column;
}

// Whether the presses made, presses in all, are a proven fewest answer of
// their board: none_found when a board at the goal (which needs none) or
// fewest's answer has fewer, cannot_prove when fewest proves nothing.
Status proven_fewest(const System* system, Proofs* proofs, int presses) {
    int k = system->rule.colours;
    bool unchanged = true;
    for (std::size_t cell = 0; cell < system->cells; ++cell) {
        proofs->board[cell] =
            static_cast<std::uint8_t>((system->rule.goal + k - proofs->effect[cell]) % k);
        unchanged = unchanged && proofs->effect[cell] == 0;
    }
    if (unchanged) {
        return Status::none_found;
    }
    Presses result{};
    Status status = fewest(system, proofs->board, 0, proofs->answer, &result, proofs->fewest_work,
                           proofs->fewest_bytes);
    if (status != Status::ok) {
        return status;
    }
    if (!result.proven) {
        return Status::cannot_prove;
    }
    return result.presses == presses ? Status::ok : Status::none_found;
}

// With fewest's proof: a press at a random button at a time, kept while
// fewest proves the set the fewest answer of its board (no proof where
// there is no quiet set), until MOST_TRIES presses in a row are refused.
Status make_by_fewest(const System* system, int presses, std::uint64_t seed, std::uint8_t* lights,
                      MakeWork* work) {
    int k = system->rule.colours;
    Proofs* proofs = &work->proofs;
    std::memset(work->set, 0, system->cells);
    std::memset(proofs->effect, 0, system->cells);
    bool prove = work->plan.quiet > 0;
    std::uint64_t state = seed;
    int made = 0;
    for (int tries = 0; made < presses && tries < MOST_TRIES;) {
        std::size_t button = random_button(system, &state);
        int column = column_of(system, button);
        int row = row_of(system, button);
        if (work->set[button] + 1 >= k || dead_button(system, column, row)) {
            ++tries;
            continue;
        }
        press_button(system, proofs->effect, column, row);
        Status proof = prove ? proven_fewest(system, proofs, made + 1) : Status::ok;
        if (proof == Status::ok) {
            ++work->set[button];
            ++made;
            tries = 0;
            continue;
        }
        if (proof != Status::none_found) {
            return proof;
        }
        for (int undo = 1; undo < k; ++undo) {  // k presses are none
            press_button(system, proofs->effect, column, row);
        }
        ++tries;
    }
    if (made < presses) {
        return Status::none_found;
    }
    board_of_set(system, work->set, lights);
    return Status::ok;
}
#endif

int clamped(std::int64_t presses) {
    return static_cast<int>(std::min<std::int64_t>(presses, INT_MAX));
}

}  // namespace

std::size_t maker_bytes(const System* system) {
    Carve carve(nullptr, 0);
    MakeWork work{};
    carve_make(system, &carve, &work);
    return carve.used();
}

std::size_t bound_bytes(const System* system) {
    Carve carve(nullptr, 0);
    carve_bound(system, &carve);
    return carve.used();
}

Status make_on(const System* system, int presses, std::uint64_t seed, std::uint8_t* lights,
               void* storage, std::size_t bytes) {
    std::memset(lights, system->rule.goal, system->cells);
    if (presses == 0) {
        return Status::ok;  // the goal board needs none, on every system
    }
    Carve carve(storage, bytes);
    MakeWork work{};
    if (!carve_make(system, &carve, &work)) {
        return Status::bad_storage;  // not reached: the work was checked
    }
    if (presses < 0 || presses > kept_bound(system, &work)) {
        return Status::no_such_board;
    }
    // Each writes lights only once it has made the board.
    return work.plan.proof == Proof::rooms ? make_by_rooms(system, presses, seed, lights, &work)
                                           : make_by_fewest(system, presses, seed, lights, &work);
}

Status most_made_on(const System* system, int* presses, void* storage, std::size_t bytes) {
    Carve carve(storage, bytes);
    MakeWork work{};
    if (!carve_make(system, &carve, &work)) {
        return Status::bad_storage;  // not reached: the work was checked
    }
    std::int64_t bound = kept_bound(system, &work);
    if (work.plan.proof == Proof::fewest) {
        if (work.plan.quiet > 0 && bound > 0) {
            return Status::cannot_prove;  // each press of the largest would cost a proof
        }
        *presses = clamped(bound);  // every set is its board's fewest, or none is made
        return Status::ok;
    }
    *presses = clamped(kept_largest(system, &work));
    return Status::ok;
}

Status most_presses_on(const System* system, int* presses, void* storage, std::size_t bytes) {
    Carve carve(storage, bytes);
    BoundWork work = carve_bound(system, &carve);
    if (!carved(work)) {
        return Status::bad_storage;  // not reached: the work was checked
    }
    load_keys(system, &work);
    *presses = clamped(bound_of(system, &work));
    return Status::ok;
}

}  // namespace quorvel
