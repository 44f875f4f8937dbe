// The fewest changes past the sizes whose engines keep their own search
// (api_system.h): the plain rule past SMALL_SIDE and the chase route. A
// board's class is its syndrome, its weighted sums against the weights that
// no press changes (the plain rule's quiet sets, its press matrix being its
// own transpose; the reflected rule's quiet sets on the chase route); a
// board has an answer exactly when its syndrome is the goal's. A
// breadth-first search over the syndromes, one changed light a move, gives
// the fewest changes that bring a board to the goal's class.
#include <cstring>

#include "solver/api/api_system.h"

namespace quorvel {

// The page's build has a size to keep to and asks only up to 20 x 20,
// where the engines keep their own searches: the class search is left out,
// so past 20 x 20 (the plain rule alone builds there) the fewest changes
// say too_large.
#ifdef QUORVEL_SMALL_CODE
std::size_t class_changes_bytes(const System* /*system*/) { return 0; }
Status class_changes(const System* /*system*/, const std::uint8_t* /*lights*/,
                     std::uint8_t* /*changed*/, int* /*changes*/, void* /*work*/,
                     std::size_t /*bytes*/) {
    return Status::too_large;
}
#else
namespace {

// The most classes the search goes through, and so the most digits of a
// syndrome (each weight of order 2 at least).
constexpr int MOST_CLASSES = 1 << 16;
constexpr int MOST_DIGITS = 16;
constexpr std::uint32_t UNREACHED = 0xFFFFFFFF;

// The search kept for the next call on the system. A syndrome is a number
// in mixed radix, digit j (weight j's sum, 0 to order[j] - 1) worth place[j].
struct ClassSearch {
    Kept kept;
    int digits;
    int classes;
    int order[MOST_DIGITS];
    int place[MOST_DIGITS];
    bool binary;         // every order 2: a sum of syndromes is their xor
    std::uint32_t goal;  // the syndrome of a board all at the goal
};

struct ClassWork {
    ClassSearch* search;
    std::uint16_t* code;      // a cell: the syndrome of one step of its light
    std::uint32_t* parent;    // a syndrome: the move the search reached it by
    std::int64_t* move_cell;  // a syndrome as a move: its first cell, or -1
    std::uint8_t* move_step;  // and its step there
    std::uint16_t* queue;     // the syndromes in the order the search met them
    std::uint16_t* moves;     // the moves in the order they were met
    std::uint8_t* weight;     // one weight as a board
    Pattern quiet;            // the plain route's quiet set
    void* chase_work;         // the chase route's
    std::size_t chase_bytes;
};

std::size_t chase_bytes_of(const System* system) {
    if (system->route == Route::ring) {
        return quiet_work_bytes(system);  // the weights are the quiet sets, from the ring
    }
    return system->route == Route::chase ? chase_engine::work_bytes(system->transposed) : 0;
}

ClassWork carve_class_work(const System* system, Carve* carve) {
    auto cells = static_cast<std::size_t>(system->cells);
    auto classes = static_cast<std::size_t>(MOST_CLASSES);
    ClassWork work{};
    work.search = carve->take<ClassSearch>();
    work.code = carve->take<std::uint16_t>(cells);
    work.parent = carve->take<std::uint32_t>(classes);
    work.move_cell = carve->take<std::int64_t>(classes);
    work.move_step = carve->take<std::uint8_t>(classes);
    work.queue = carve->take<std::uint16_t>(classes);
    work.moves = carve->take<std::uint16_t>(classes);
    work.weight = carve->take<std::uint8_t>(cells);
    if (system->route == Route::plain) {
        carve_pattern(system, carve, &work.quiet);
    }
    work.chase_bytes = chase_bytes_of(system);
    work.chase_work =
        carve->take<std::max_align_t>(work.chase_bytes / sizeof(std::max_align_t) + 1);
    return work;
}

int digit_of(const ClassSearch* search, std::uint32_t syndrome, int j) {
    return static_cast<int>(syndrome / static_cast<std::uint32_t>(search->place[j]) %
                            static_cast<std::uint32_t>(search->order[j]));
}

// a + times x b, digit by digit.
std::uint32_t add_times(const ClassSearch* search, std::uint32_t a, std::uint32_t b, int times) {
    if (search->binary) {
        return times % 2 != 0 ? a ^ b : a;
    }
    std::uint32_t sum = 0;
    for (int j = 0; j < search->digits; ++j) {
        int order = search->order[j];
        int digit =
            ((digit_of(search, a, j) + times * digit_of(search, b, j)) % order + order) % order;
        sum += static_cast<std::uint32_t>(digit * search->place[j]);
    }
    return sum;
}

// The syndrome of a board: sum of its lights times their cells' codes.
std::uint32_t syndrome_of(const System* system, const ClassWork* work, const std::uint8_t* lights) {
    const ClassSearch* search = work->search;
    long sum[MOST_DIGITS] = {};
    for (std::size_t cell = 0; cell < system->cells; ++cell) {
        if (lights[cell] != 0) {
            for (int j = 0; j < search->digits; ++j) {
                sum[j] += static_cast<long>(lights[cell]) * digit_of(search, work->code[cell], j);
            }
        }
    }
    std::uint32_t syndrome = 0;
    for (int j = 0; j < search->digits; ++j) {
        syndrome += static_cast<std::uint32_t>(sum[j] % search->order[j] * search->place[j]);
    }
    return syndrome;
}

// The weights' count and orders, false past MOST_CLASSES classes.
bool count_classes(const System* system, ClassSearch* search) {
    int count = system->route == Route::plain  ? system->press.nullity
                : system->route == Route::ring ? system->ring.nullity
                                               : chase_engine::generator_count(system->transposed);
    if (count < 0 || count > MOST_DIGITS) {
        return false;
    }
    search->digits = count;
    search->classes = 1;
    search->binary = true;
    for (int j = 0; j < count; ++j) {
        int order = system->route == Route::plain || system->route == Route::ring
                        ? 2
                        : chase_engine::generator_order(system->transposed, j);
        search->order[j] = order;
        search->place[j] = search->classes;
        search->binary = search->binary && order == 2;
        if (search->classes > MOST_CLASSES / order) {
            return false;
        }
        search->classes *= order;
    }
    return true;
}

// Weight j as a board, 0 to k - 1 a light.
void weight_board(const System* system, ClassWork* work, int j) {
    if (system->route == Route::plain) {
        quiet_set(&system->press, j, &work->quiet);
        store_pattern(&work->quiet, work->weight);
        return;
    }
    if (system->route == Route::ring) {
        quiet_set(system, j, work->weight, work->chase_work, work->chase_bytes);
        return;
    }
    chase_engine::generator(system->transposed, j, work->weight, work->chase_work,
                            work->chase_bytes);
}

// Each cell's code: a weight of order d has every value a multiple of k / d,
// so its sum over a board, divided by k / d, is a digit 0 to d - 1.
void build_codes(const System* system, ClassWork* work) {
    ClassSearch* search = work->search;
    int k = system->rule.colours;
    std::memset(work->code, 0, sizeof(std::uint16_t) * system->cells);
    for (int j = 0; j < search->digits; ++j) {
        weight_board(system, work, j);
        int unit = k / search->order[j];
        for (std::size_t cell = 0; cell < system->cells; ++cell) {
            int digit = work->weight[cell] / unit % search->order[j];
            work->code[cell] =
                static_cast<std::uint16_t>(work->code[cell] + digit * search->place[j]);
        }
    }
    std::uint32_t all = 0;  // the sum of every cell's code
    for (std::size_t cell = 0; cell < system->cells; ++cell) {
        all = add_times(search, all, work->code[cell], 1);
    }
    search->goal = add_times(search, 0, all, system->rule.goal);
}

// The moves: of the cells' steps in reading order, steps 1 to k - 1, the
// first of each syndrome, listed in the order met; their count returned.
int build_moves(const System* system, ClassWork* work) {
    ClassSearch* search = work->search;
    for (int s = 0; s < search->classes; ++s) {
        work->move_cell[s] = -1;
    }
    int moves = 0;
    for (std::size_t cell = 0; cell < system->cells && moves < search->classes - 1; ++cell) {
        for (int step = 1; step < system->rule.colours; ++step) {
            std::uint32_t move = add_times(search, 0, work->code[cell], step);
            if (move != 0 && work->move_cell[move] < 0) {
                work->move_cell[move] = static_cast<std::int64_t>(cell);
                work->move_step[move] = static_cast<std::uint8_t>(step);
                work->moves[moves++] = static_cast<std::uint16_t>(move);
            }
        }
    }
    return moves;
}

// The search from syndrome 0 (no change), each syndrome's first move kept,
// ended once every class is met.
void search_classes(const System* system, ClassWork* work) {
    ClassSearch* search = work->search;
    int moves = build_moves(system, work);
    for (int s = 0; s < search->classes; ++s) {
        work->parent[s] = UNREACHED;
    }
    work->parent[0] = 0;
    int met = 1;
    int tail = 0;
    work->queue[tail++] = 0;
    for (int head = 0; head < tail && met < search->classes; ++head) {
        std::uint32_t from = work->queue[head];
        for (int m = 0; m < moves && met < search->classes; ++m) {
            std::uint32_t to = add_times(search, from, work->moves[m], 1);
            if (work->parent[to] == UNREACHED) {
                work->parent[to] = work->moves[m];
                work->queue[tail++] = static_cast<std::uint16_t>(to);
                ++met;
            }
        }
    }
}

}  // namespace

std::size_t class_changes_bytes(const System* system) {
    ClassSearch classes{};
    if (!count_classes(system, &classes)) {
        return 0;  // too_many, whatever the work
    }
    Carve carve(nullptr, 0);
    carve_class_work(system, &carve);
    return carve.used();
}

Status class_changes(const System* system, const std::uint8_t* lights, std::uint8_t* changed,
                     int* changes, void* work_storage, std::size_t bytes) {
    ClassSearch classes{};
    if (!count_classes(system, &classes)) {
        return Status::too_many;
    }
    Carve carve(work_storage, bytes);
    ClassWork work = carve_class_work(system, &carve);
    if (work.search == nullptr || work.code == nullptr || work.parent == nullptr ||
        work.move_cell == nullptr || work.move_step == nullptr || work.queue == nullptr ||
        work.moves == nullptr || work.weight == nullptr || work.chase_work == nullptr) {
        return Status::bad_storage;  // not reached: the work was checked
    }
    ClassSearch* search = work.search;
    if (!kept_for(&search->kept, Task::changes, system)) {
        *search = classes;
        build_codes(system, &work);
        search_classes(system, &work);
        keep_for(&search->kept, Task::changes, system);
    }
    auto cells = static_cast<std::size_t>(system->cells);
    std::memcpy(changed, lights, cells);
    // The changes must add the goal's syndrome less the board's.
    std::uint32_t at = add_times(search, search->goal, syndrome_of(system, &work, lights), -1);
    int count = 0;
    int k = system->rule.colours;
    // Back along the search's path: distinct cells, as a cell changed twice
    // would be one change.
    while (at != 0 && work.parent[at] != UNREACHED) {
        std::uint32_t move = work.parent[at];
        auto cell = static_cast<std::size_t>(work.move_cell[move]);
        changed[cell] = static_cast<std::uint8_t>((lights[cell] + work.move_step[move]) % k);
        ++count;
        at = add_times(search, at, move, -1);
    }
    *changes = count;
    return Status::ok;
}

#endif

}  // namespace quorvel
