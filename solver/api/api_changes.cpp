// explain.h's fewest changes on every route: each route's weights (the
// reflected rule's quiet sets, with their orders) handed to the one search
// (changes_search.h), which keeps its classes and its search from 0 in the
// work for the next call on the same system (Kept).
#include <algorithm>
#include <cstring>

#include "solver/api/api_system.h"
#include "solver/questions/changes_search.h"

namespace quorvel {

namespace {

#ifdef QUORVEL_SMALL_CODE
constexpr bool SMALL_BUILD = true;
#else
constexpr bool SMALL_BUILD = false;
#endif

// What a route's weight is read through, in the work.
struct RouteWeights {
    const System* system;
    Pattern quiet;  // the plain route's quiet set
    void* scratch;  // the chase and ring routes' work for a weight
    std::size_t scratch_bytes;
};

int weight_count(const System* system) {
    switch (system->route) {
    case Route::plain:
        return system->press.nullity;
    case Route::ring:
        return system->ring.nullity;
    case Route::family:
        return system->family->generator_count;
    case Route::chase:
        return chase_engine::generator_count(system->transposed);
    }
    return -1;
}

int weight_order(void* context, int j) {
    const System* system = static_cast<const RouteWeights*>(context)->system;
    switch (system->route) {
    case Route::plain:
    case Route::ring:
        return 2;
    case Route::family:
        return system->family->generator[j].order;
    case Route::chase:
        return chase_engine::generator_order(system->transposed, j);
    }
    return 0;
}

// Weight j as digits: a weight of order d has every value a multiple of
// k / d, so its value there, divided by k / d, is a digit below d.
bool weight_digits(void* context, int j, std::uint8_t* digits) {
    auto* route = static_cast<RouteWeights*>(context);
    const System* system = route->system;
    const int k = system->rule.colours;
    switch (system->route) {
    case Route::plain:
        quorvel::quiet_set(&system->press, j, &route->quiet);
        store_pattern(&route->quiet, digits);
        return true;
    case Route::ring:
        return ring_quiet(system, j, digits, route->scratch, route->scratch_bytes) == Status::ok;
    case Route::family: {
        // The family's weights are the rows of U whose steps are no unit.
        const Generator& generator = system->family->generator[j];
        const FamilyPart& part = system->family->part[generator.part];
        for (std::size_t cell = 0; cell < system->cells; ++cell) {
            digits[cell] =
                static_cast<std::uint8_t>(part.left[generator.index][cell] % generator.order);
        }
        return true;
    }
    case Route::chase: {
        if (!chase_engine::generator(system->transposed, j, digits, route->scratch,
                                     route->scratch_bytes)) {
            return false;
        }
        int order = chase_engine::generator_order(system->transposed, j);
        int unit = k / order;
        for (std::size_t cell = 0; cell < system->cells; ++cell) {
            digits[cell] = static_cast<std::uint8_t>(digits[cell] / unit % order);
        }
        return true;
    }
    }
    return false;
}

std::size_t scratch_bytes_of(const System* system) {
    if (HAS_RING && system->route == Route::ring) {
        return quiet_work_bytes(system);
    }
    return system->route == Route::chase ? chase_engine::work_bytes(system->transposed) : 0;
}

struct ChangesWork {
    Kept* kept;
    RouteWeights* route;
    void* solve;  // the work of solve, which says at once whether a board needs no change
    std::size_t solve_bytes;
    std::uint8_t* presses;  // its answer, unread
    void* search;
    std::size_t search_bytes;
};

ChangeWeights weights_of(const System* system, RouteWeights* route) {
    return ChangeWeights{weight_count(system),
                         system->rule.colours,
                         system->rule.goal,
                         system->cells,
                         weight_order,
                         weight_digits,
                         route,
                         false};
}

// The work's carving; false when the search's bytes would not fit.
bool carve_changes(const System* system, std::uint64_t budget, Carve* carve, ChangesWork* work) {
    work->kept = carve->take<Kept>();
    work->route = carve->take<RouteWeights>();
    RouteWeights sizing{system, {}, nullptr, 0};
    RouteWeights* route = work->route != nullptr ? work->route : &sizing;
    *route = RouteWeights{system, {}, nullptr, scratch_bytes_of(system)};
    if (system->route == Route::plain) {
        carve_pattern(system, carve, &route->quiet);
    }
    route->scratch =
        carve->take<std::max_align_t>(route->scratch_bytes / sizeof(std::max_align_t) + 1);
    work->solve_bytes = SMALL_BUILD ? 0 : solve_work_bytes(system);
    work->solve = carve->take<std::max_align_t>(work->solve_bytes / sizeof(std::max_align_t) + 1);
    work->presses = carve->take<std::uint8_t>(SMALL_BUILD ? 0 : system->cells);
    ChangeWeights weights = weights_of(system, route);
    work->search_bytes = changes_search_bytes(&weights, budget);
    work->search = carve->take<unsigned char>(work->search_bytes);
    return work->search_bytes != 0;
}

}  // namespace

std::size_t fewest_changes_work_bytes(const System* system, std::uint64_t budget) {
    if (check_system(system) != Status::ok) {
        return 0;
    }
    Carve carve(nullptr, 0);
    ChangesWork work{};
    return carve_changes(system, budget, &carve, &work) ? carve.used() : 0;
}

std::size_t changes_work_bytes(const System* system) {
    return fewest_changes_work_bytes(system, 0);
}

Status fewest_changes_within(const System* system, const std::uint8_t* lights, std::uint64_t budget,
                             std::uint8_t* changed, int* changes, void* work,
                             std::size_t work_bytes) {
    Status status = check_system(system);
    if (status != Status::ok) {
        return status;
    }
    status = lights == nullptr || changed == nullptr || changes == nullptr
                 ? Status::null_argument
                 : check_apart({board_span(system, changed), Span{changes, sizeof(int)},
                                Span{work, work_bytes}},
                               {board_span(system, lights), system_span(system)});
    if (status == Status::ok) {
        status = check_board(system, lights);
    }
    std::size_t needed = status == Status::ok ? fewest_changes_work_bytes(system, budget) : 0;
    if (status == Status::ok && needed == 0) {
        // Past the search's reach (its tables past the address space, or
        // 2^32 lights and more), the goal board still needs no change (the
        // page's boards are all within it).
        const int goal = system->rule.goal;
        if (!SMALL_BUILD && std::all_of(lights, lights + system->cells,
                                        [goal](std::uint8_t light) { return light == goal; })) {
            std::memcpy(changed, lights, system->cells);
            *changes = 0;
            return Status::ok;
        }
        status = Status::too_large;
    }
    if (status == Status::ok) {
        status = check_storage(work, work_bytes, needed);
    }
    if (status != Status::ok) {
        return status;
    }
    Carve carve(work, work_bytes);
    ChangesWork carved{};
    if (!carve_changes(system, budget, &carve, &carved) || carved.search == nullptr) {
        return Status::bad_storage;  // not reached: the work was checked
    }
    bool fresh = !kept_for(carved.kept, Task::changes, system);
    // A board with an answer needs no change: one solve says so, before any
    // weight is made (the page's build, whose boards are small, finds it
    // from the weights, at the cost of a solve a weight).
    if (!SMALL_BUILD && fresh) {
        Presses presses{};
        if (solve(system, lights, carved.presses, &presses, carved.solve, carved.solve_bytes) ==
            Status::ok) {
            std::memcpy(changed, lights, system->cells);
            *changes = 0;
            return Status::ok;
        }
        *carved.kept = Kept{};
    }
    ChangeWeights weights = weights_of(system, carved.route);
    status = search_changes(&weights, lights, budget, fresh, changed, changes, carved.search,
                            carved.search_bytes);
    if (status == Status::ok || status == Status::too_many) {
        keep_for(carved.kept, Task::changes, system);
    }
    return status;
}

Status fewest_changes(const System* system, const std::uint8_t* lights, std::uint8_t* changed,
                      int* changes, void* work, std::size_t work_bytes) {
    return fewest_changes_within(system, lights, 0, changed, changes, work, work_bytes);
}

}  // namespace quorvel
