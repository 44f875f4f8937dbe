/*
 * Answers the solve and fewest calls by checking the arguments, measuring the work storage and
 * handing the board to the route the system was built for. The plain and family routes convert the
 * caller's bytes into their own form inside the work storage and convert the answer back, while
 * the chase and ring routes get the caller's arrays and the raw storage. The same carve functions
 * measure the storage and later divide it, so both uses have to ask for the same pieces in the
 * same order. When the plain, family or chase solver finds no answer, the presses are cleared.
 */
#include <cstring>

#include "solver/api_system.h"
#include "solver/family_search.h"
#include "solver/solve.h"

namespace quorvel {

namespace {

// The plain route's work: the lights and the presses as patterns, and for
// the fewest the proof's storage after them.
struct PlainWork {
    Pattern lights;
    Pattern presses;
    void* proof;
    // Stays 0 when no proof is asked for, and then a null proof pointer is no failure.
    std::size_t proof_bytes;
};

bool carve_plain(const System* system, Carve* carve, bool proof, PlainWork* work) {
    bool carved = carve_pattern(system, carve, &work->lights);
    // The call stands before "&& carved" so that the second pattern is taken even if the first
    // failed. Otherwise work_of, which carves from no storage, could measure too little.
    carved = carve_pattern(system, carve, &work->presses) && carved;
    work->proof_bytes = proof ? fewest_work_bytes(&system->press) : 0;
    work->proof =
        work->proof_bytes == 0 ? nullptr : carve->take<std::uint64_t>(work->proof_bytes / 8);
    return carved && (work->proof_bytes == 0 || work->proof != nullptr);
}

// The family route's: its walk and the lights as its board, and for the
// fewest presses the search.
struct FamilyWork {
    FamilyWalk* walk;
    ColourBoard* lights;
    ColourBoard* fewest;
    FamilySearch* search;
};

// The pieces may come back null, and the callers test the ones they use. The fewest board is taken
// without a proof too, so it is part of the size in both cases.
FamilyWork carve_family(Carve* carve, bool proof) {
    FamilyWork work{};
    work.walk = carve->take<FamilyWalk>();
    work.lights = carve->take<ColourBoard>();
    work.fewest = carve->take<ColourBoard>();
    work.search = proof ? carve->take<FamilySearch>() : nullptr;
    return work;
}

std::size_t work_of(const System* system, bool proof) {
    if (HAS_RING && system->route == Route::ring) {
        return ring_work_of(system, proof ? Task::fewest : Task::solve);
    }
    if (system->route == Route::chase) {
        return proof ? chase_walk_bytes(system) : chase_engine::work_bytes(system->chase);
    }
    // A carve over no storage only adds up what would be taken. The results of the carve calls are
    // ignored here, as only used() matters.
    Carve carve(nullptr, 0);
    if (system->route == Route::plain) {
        PlainWork work{};
        carve_plain(system, &carve, proof, &work);
    } else {
        carve_family(&carve, proof);
    }
    return carve.used();
}

// The checks solve and fewest share.
Status check_solve(const System* system, const std::uint8_t* lights, const std::uint8_t* presses,
                   const void* work, std::size_t bytes, bool proof) {
    // The first failure decides the status and the later checks are skipped. The system comes
    // first because the other checks read its route and its sizes.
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
        // The needed size depends on proof: storage measured for solve may be too small for
        // fewest.
        status = check_storage(work, bytes, work_of(system, proof));
    }
    return status;
}

void clear_cells(const System* system, std::uint8_t* cells) {
    std::memset(cells, 0, system->cells);
}

Status solve_plain(const System* system, const std::uint8_t* lights, std::uint8_t* presses,
                   Presses* result, Carve* carve) {
    PlainWork work{};
    carve_plain(system, carve, false, &work);
    load_pattern(system, lights, &work.lights);
    if (!one_answer(&system->press, &work.lights, &work.presses)) {
        clear_cells(system, presses);
        return Status::no_answer;
    }
    // With a nullity of 0 no other press set gives the same lights, so this answer is also the
    // fewest and is marked as proven. The lower bound of 0 is filled in by solve.
    store_pattern(&work.presses, presses);
    *result = Presses{count_cells(&work.presses), system->press.nullity == 0, 0};
    return Status::ok;
}

Status solve_family(const System* system, const std::uint8_t* lights, std::uint8_t* presses,
                    Presses* result, Carve* carve) {
    FamilyWork work = carve_family(carve, false);
    if (work.walk == nullptr || work.lights == nullptr) {
        return Status::bad_storage;  // not reached: the work was checked
    }
    load_colours(system, lights, work.lights);
    if (!first_family_answer(system->family, work.lights, work.walk)) {
        clear_cells(system, presses);
        return Status::no_answer;
    }
    // A single answer is necessarily the fewest. With several, the first one found is reported
    // without proof.
    store_colours(system, &work.walk->answer, presses);
    *result = Presses{work.walk->presses, system->family->answer_count == 1, 0};
    return Status::ok;
}

Status solve_chase(const System* system, const std::uint8_t* lights, std::uint8_t* presses,
                   Presses* result, void* work, std::size_t bytes) {
    // The engine writes straight into the caller's presses, using the whole work storage without a
    // carve. Its presses are summed below because it returns only whether it succeeded.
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

std::size_t solve_work_bytes(const System* system) { return work_of(system, false); }

std::size_t fewest_work_bytes_of(const System* system) { return work_of(system, true); }

Status solve(const System* system, const std::uint8_t* lights, std::uint8_t* presses,
             Presses* result, void* work, std::size_t work_bytes) {
    Status status = check_solve(system, lights, presses, work, work_bytes, false);
    if (status != Status::ok) {
        return status;
    }
    Presses ignored{};
    // The routes write their result without a null test, so a caller who passes none gets this
    // local one.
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
    // A proven count is its own lower bound: 7 proven presses give a bound of 7. The plain, family
    // and chase routes leave the bound at 0 themselves.
    if (into->proven) {
        into->lower_bound = into->presses;
    }
    return status;
}

Status fewest(const System* system, const std::uint8_t* lights, std::uint64_t budget,
              std::uint8_t* presses, Presses* result, void* work, std::size_t work_bytes) {
    Status status = check_solve(system, lights, presses, work, work_bytes, true);
    // Unlike solve, this call insists on a result, since whether the count is proven can only be
    // read there.
    if (status == Status::ok && result == nullptr) {
        status = Status::null_argument;
    }
    if (status != Status::ok) {
        return status;
    }
    Carve carve(work, work_bytes);
    int found = -1;
    bool proven = false;
    // Reported only for an unproven count: 9 presses with a bound of 7 return 7 if unproven, but 9
    // once proven.
    int bound = 0;
    // These two routes fill in presses and result themselves, so they return before the shared
    // ending below. They receive the whole storage, of which the carve has taken nothing yet.
    if (system->route == Route::chase) {
        return chase_fewest(system, lights, budget, presses, result, work, work_bytes);
    }
    if (HAS_RING && system->route == Route::ring) {
        return ring_fewest(system, lights, budget, presses, result, work, work_bytes);
    }
    if (system->route == Route::plain) {
        PlainWork plain{};
        carve_plain(system, &carve, true, &plain);
        load_pattern(system, lights, &plain.lights);
        // The budget bounds the combinations the proof goes through; the
        // work was sized for the default, which needs the most.
        FewestLimits limits = DEFAULT_FEWEST_LIMITS;
        // A budget of 0 means the default, and any other number replaces it, whether smaller or
        // larger.
        limits.combinations = budget == 0 ? limits.combinations : budget;
        Fewest best = solve_fewest(&system->press, &plain.lights, &limits, plain.proof,
                                   plain.proof_bytes, &plain.presses);
        found = best.presses;
        proven = best.proven;
        bound = best.lower_bound;
        store_pattern(&plain.presses, presses);
    } else {
        FamilyWork family = carve_family(&carve, true);
        // The walk is not tested because only solve_family uses it.
        if (family.search == nullptr || family.lights == nullptr || family.fewest == nullptr) {
            return Status::bad_storage;  // not reached: the work was checked
        }
        load_colours(system, lights, family.lights);
        FamilyFewest best = search_family_fewest(system->family, family.lights, budget,
                                                 family.search, family.fewest);
        found = best.presses;
        proven = best.proven;
        bound = best.lower_bound;
        store_colours(system, family.fewest, presses);
    }
    // A negative count means no answer. The presses were stored before this test, so they have to
    // be cleared here.
    if (found < 0) {
        clear_cells(system, presses);
        *result = Presses{};
        return Status::no_answer;
    }
    *result = Presses{found, proven, proven ? found : bound};
    return Status::ok;
}

}  // namespace quorvel
