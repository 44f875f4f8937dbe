#include <cstring>
#ifndef QUORVEL_SMALL_CODE
#include <thread>
#endif

#include <quorvel/solve.h>
#include "solver/api/api_system.h"
#include "solver/questions/family_search.h"

namespace quorvel {

namespace {

// A count of threads inside: 0 for solve's work, which has no search. The
// page's build runs one thread or none, so there it is a search or none.
#ifdef QUORVEL_SMALL_CODE
using Threads = bool;
#else
using Threads = int;
#endif

// The plain route's work: the lights and the presses as patterns, and for
// the fewest the proof's storage after them.
struct PlainWork {
    Pattern lights;
    Pattern presses;
    void* proof;
    std::size_t proof_bytes;
};

// The plain rule's search limits for threads; the work is sized for the
// default combinations, which need the most.
FewestLimits plain_limits(int threads) {
    FewestLimits limits = DEFAULT_FEWEST_LIMITS;
    limits.threads = threads;
    return limits;
}

// The proof's work on threads (1 or more; the page's build has one).
std::size_t plain_proof_bytes(const PressSystem* system, int threads) {
#ifdef QUORVEL_SMALL_CODE
    (void)threads;
    return fewest_work_bytes(system);
#else
    FewestLimits limits = plain_limits(threads);
    return fewest_work_bytes(system, &limits);
#endif
}

// threads is 0 for solve's work, which has no proof.
bool carve_plain(const System* system, Carve* carve, Threads threads, PlainWork* work) {
    bool carved = carve_pattern(system, carve, &work->lights);
    carved = carve_pattern(system, carve, &work->presses) && carved;
    work->proof_bytes = threads > 0 ? plain_proof_bytes(&system->press, threads) : 0;
    work->proof =
        work->proof_bytes == 0 ? nullptr : carve->take<std::uint64_t>(work->proof_bytes / 8);
    return carved && (work->proof_bytes == 0 || work->proof != nullptr);
}

// The family route's: its walk and the lights as its board, and for the
// fewest presses its searches.
struct FamilyWork {
    FamilyWalk* walk;
    ColourBoard* lights;
    ColourBoard* fewest;
    FamilySearch* search;
#ifndef QUORVEL_SMALL_CODE
    int searches;
#endif
};

// The searches fewest takes on threads (0 for solve's work): one for each
// thread that has a share of the root, at most k. The page's build runs
// one thread.
#ifdef QUORVEL_SMALL_CODE
constexpr Threads family_searches(const System* /*system*/, Threads threads) { return threads; }
#else
int family_searches(const System* system, int threads) {
    int k = system->rule.colours;
    return threads < k ? threads : k;
}
#endif

// searches is 0 for solve's work, which has no search.
FamilyWork carve_family(Carve* carve, Threads searches) {
    FamilyWork work{};
    work.walk = carve->take<FamilyWalk>();
    work.lights = carve->take<ColourBoard>();
    work.fewest = carve->take<ColourBoard>();
#ifdef QUORVEL_SMALL_CODE
    work.search = searches > 0 ? carve->take<FamilySearch>() : nullptr;
#else
    work.searches = searches;
    work.search =
        searches > 0 ? carve->take<FamilySearch>(static_cast<std::size_t>(searches)) : nullptr;
#endif
    return work;
}

// threads: 0 for solve's work, else the fewest's on that many threads.
std::size_t work_of(const System* system, Threads threads) {
    if (HAS_RING && system->route == Route::ring) {
        return threads > 0 ? ring_work_of(system, Task::fewest, threads)
                           : ring_work_of(system, Task::solve);
    }
    if (system->route == Route::chase) {
        return threads > 0 ? chase_walk_bytes(system) : chase_engine::work_bytes(system->chase);
    }
    Carve carve(nullptr, 0);
    if (system->route == Route::plain) {
        PlainWork work{};
        carve_plain(system, &carve, threads, &work);
    } else {
        carve_family(&carve, family_searches(system, threads));
    }
    return carve.used();
}

// The checks solve and fewest share.
Status check_solve(const System* system, const std::uint8_t* lights, const std::uint8_t* presses,
                   const void* work, std::size_t bytes, Threads threads) {
    Status status = check_system(system);
    if (status == Status::ok && presses == nullptr) {
        status = Status::null_argument;
    }
    // The ring route checks the lights as it reads them (ring_solve), to
    // read a large board once.
    if (status == Status::ok) {
        status = !HAS_RING || system->route != Route::ring ? check_board(system, lights)
                 : lights == nullptr                       ? Status::null_argument
                                                           : Status::ok;
    }
    if (status == Status::ok) {
        status = check_apart(system, lights, presses);
    }
    if (status == Status::ok) {
        status = check_storage(work, bytes, work_of(system, threads));
    }
    return status;
}

void clear_cells(const System* system, std::uint8_t* cells) {
    std::memset(cells, 0, system->cells);
}

Status solve_plain(const System* system, const std::uint8_t* lights, std::uint8_t* presses,
                   Presses* result, Carve* carve) {
    PlainWork work{};
    carve_plain(system, carve, 0, &work);
    load_pattern(system, lights, &work.lights);
    if (!one_answer(&system->press, &work.lights, &work.presses)) {
        clear_cells(system, presses);
        return Status::no_answer;
    }
    store_pattern(&work.presses, presses);
    *result = Presses{count_cells(&work.presses), system->press.nullity == 0, 0};
    return Status::ok;
}

Status solve_family(const System* system, const std::uint8_t* lights, std::uint8_t* presses,
                    Presses* result, Carve* carve) {
    FamilyWork work = carve_family(carve, 0);
    if (work.walk == nullptr || work.lights == nullptr) {
        return Status::bad_storage;  // not reached: the work was checked
    }
    load_colours(system, lights, work.lights);
    if (!first_family_answer(system->family, work.lights, work.walk)) {
        clear_cells(system, presses);
        return Status::no_answer;
    }
    store_colours(system, &work.walk->answer, presses);
    *result = Presses{work.walk->presses, system->family->answer_count == 1, 0};
    return Status::ok;
}

Status solve_chase(const System* system, const std::uint8_t* lights, std::uint8_t* presses,
                   Presses* result, void* work, std::size_t bytes) {
    if (!chase_engine::solve(system->chase, lights, presses, work, bytes)) {
        clear_cells(system, presses);
        return Status::no_answer;
    }
    int count = 0;
    for (std::size_t cell = 0; cell < system->cells; ++cell) {
        count += presses[cell];
    }
    *result = Presses{count, quiet_count(system) == 0, 0};
    return Status::ok;
}

}  // namespace

#ifndef QUORVEL_SMALL_CODE
int resolve_threads(int threads) {
    if (threads > 0) {
        return threads;
    }
    auto machine = static_cast<int>(std::thread::hardware_concurrency());
    return machine < 1 ? 1 : (machine > MAX_THREADS ? MAX_THREADS : machine);
}
#endif

std::size_t solve_work_bytes(const System* system) { return work_of(system, 0); }

std::size_t fewest_work_bytes_of(const System* system) { return work_of(system, 1); }

Status solve(const System* system, const std::uint8_t* lights, std::uint8_t* presses,
             Presses* result, void* work, std::size_t work_bytes) {
    Status status = check_solve(system, lights, presses, work, work_bytes, 0);
    if (status != Status::ok) {
        return status;
    }
    Presses ignored{};
    Presses* into = result == nullptr ? &ignored : result;
    Carve carve(work, work_bytes);
    switch (system->route) {
    case Route::plain:
        status = solve_plain(system, lights, presses, into, &carve);
        break;
    case Route::family:
        status = solve_family(system, lights, presses, into, &carve);
        break;
    case Route::chase:
        status = solve_chase(system, lights, presses, into, work, work_bytes);
        break;
    case Route::ring:
        status = ring_solve(system, lights, presses, into, work, work_bytes);
        break;
    }
    if (into->proven) {
        into->lower_bound = into->presses;
    }
    return status;
}

namespace {

bool bad_threads(int threads) { return threads < 0 || threads > MAX_THREADS; }

// The plain route's fewest: the budget bounds the combinations the proof
// goes through.
Fewest plain_fewest(const System* system, const std::uint8_t* lights, std::uint64_t budget,
                    int threads, std::uint8_t* presses, Carve* carve) {
    PlainWork plain{};
    carve_plain(system, carve, threads, &plain);
    load_pattern(system, lights, &plain.lights);
    FewestLimits limits = plain_limits(threads);
    limits.combinations = budget == 0 ? limits.combinations : budget;
    Fewest best = solve_fewest(&system->press, &plain.lights, &limits, plain.proof,
                               plain.proof_bytes, &plain.presses);
    store_pattern(&plain.presses, presses);
    return best;
}

// The family route's, its root split over the threads, over the work
// carve_family took.
FamilyFewest family_fewest(const System* system, const std::uint8_t* lights, std::uint64_t budget,
                           const FamilyWork& family, std::uint8_t* presses) {
    load_colours(system, lights, family.lights);
#ifdef QUORVEL_SMALL_CODE
    FamilyFewest best =
        search_family_fewest(system->family, family.lights, budget, family.search, family.fewest);
#else
    FamilyFewest best =
        family.searches <= 1
            ? search_family_fewest(system->family, family.lights, budget, family.search,
                                   family.fewest)
            : search_family_fewest_threads(system->family, family.lights, budget, family.searches,
                                           family.search, family.fewest);
#endif
    store_colours(system, family.fewest, presses);
    return best;
}

}  // namespace

std::size_t fewest_work_bytes(const System* system, int threads) {
    if (check_system(system) != Status::ok || bad_threads(threads)) {
        return 0;
    }
    return work_of(system, resolve_threads(threads));
}

namespace {

// fewest_on with threads checked.
Status fewest_with(const System* system, const std::uint8_t* lights, std::uint64_t budget,
                   int threads, std::uint8_t* presses, Presses* result, void* work,
                   std::size_t work_bytes) {
    Threads on = resolve_threads(threads);
    Status status = check_solve(system, lights, presses, work, work_bytes, on);
    if (status == Status::ok && result == nullptr) {
        status = Status::null_argument;
    }
    if (status != Status::ok) {
        return status;
    }
    if (system->route == Route::chase) {
        return chase_fewest(system, lights, budget, presses, result, work, work_bytes);
    }
    if (HAS_RING && system->route == Route::ring) {
        return ring_fewest(system, lights, budget, on, presses, result, work, work_bytes);
    }
    Carve carve(work, work_bytes);
    int found = -1;
    bool proven = false;
    int bound = 0;
    if (system->route == Route::plain) {
        Fewest best = plain_fewest(system, lights, budget, on, presses, &carve);
        found = best.presses;
        proven = best.proven;
        bound = best.lower_bound;
    } else {
        FamilyWork family = carve_family(&carve, family_searches(system, on));
        if (family.search == nullptr || family.lights == nullptr || family.fewest == nullptr) {
            return Status::bad_storage;  // not reached: the work was checked
        }
        FamilyFewest best = family_fewest(system, lights, budget, family, presses);
        found = best.presses;
        proven = best.proven;
        bound = best.lower_bound;
    }
    if (found < 0) {
        clear_cells(system, presses);
        *result = Presses{};
        return Status::no_answer;
    }
    *result = Presses{found, proven, proven ? found : bound};
    return Status::ok;
}

}  // namespace

Status fewest(const System* system, const std::uint8_t* lights, std::uint64_t budget,
              std::uint8_t* presses, Presses* result, void* work, std::size_t work_bytes) {
    return fewest_with(system, lights, budget, 1, presses, result, work, work_bytes);
}

Status fewest_on(const System* system, const std::uint8_t* lights, std::uint64_t budget,
                 int threads, std::uint8_t* presses, Presses* result, void* work,
                 std::size_t work_bytes) {
    Status status = check_system(system);
    if (status == Status::ok && bad_threads(threads)) {
        status = Status::bad_number;
    }
    if (status != Status::ok) {
        return status;
    }
    // The page's build keeps a single caller of fewest_with, for its size.
#ifdef QUORVEL_SMALL_CODE
    return fewest(system, lights, budget, presses, result, work, work_bytes);
#else
    return fewest_with(system, lights, budget, threads, presses, result, work, work_bytes);
#endif
}

}  // namespace quorvel
