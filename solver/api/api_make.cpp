/*
 * Answers the public make calls by choosing one of three makers from which of the system's family
 * and small pointers is set. A family system goes first, a small one next, and a system with
 * neither is handed to the grown maker. The family and plain makers lay out the caller's work with
 * one carving function each, run over null storage to count the bytes and over the real work to
 * place the parts, so the size asked and the layout used agree. The calls that take work check it
 * before they carve.
 */
#include <quorvel/make.h>
#include "solver/api/api_system.h"
#include "solver/questions/generate.h"

namespace quorvel {

namespace {

// The plain route's maker works on a system of its own in work, as its
// proofs use a system's own search storage.
struct PlainMake {
    SmallSystem* small;
    MakeWork* make;
    Pattern lights;
};

void carve_plain_make(const System* system, Carve* carve, PlainMake* work) {
    work->small = carve->take<SmallSystem>();
    work->make = carve->take<MakeWork>();
    carve_pattern(system, carve, &work->lights);
}

// The family maker's: the largest set it builds from a fixed seed, kept for
// the next call on the same system (id), and its walk.
struct KeptLargest {
    // Says which system and task the two fields below were filled for; family_largest reads them
    // only once this matches.
    Kept kept;
    int presses;
    ColourBoard largest;
};

struct FamilyMake {
    KeptLargest* kept;
    FamilyWalk* walk;
    ColourBoard* made;
};

// make_board and most_made both carve through here from the start of the work, so kept lands in
// the same place and a largest set found by one call serves the other. Changing the order for one
// caller alone would lose that.
FamilyMake carve_family_make(Carve* carve) {
    FamilyMake work{};
    work.kept = carve->take<KeptLargest>();
    work.walk = carve->take<FamilyWalk>();
    work.made = carve->take<ColourBoard>();
    return work;
}

bool family_maker(const System* system) { return system->family != nullptr; }

// Past SMALL_SIDE on the plain route and FAMILY_SIDE on another: the
// grown maker (api_grow.cpp), which has no largest set nor proven most.
bool grown_maker(const System* system) {
    return system->small == nullptr && system->family == nullptr;
}

// The system has to pass first, since make_work_bytes reads its fields to choose a maker.
Status check_make(const System* system, const void* work, std::size_t bytes) {
    Status status = check_system(system);
    if (status == Status::ok) {
        status = check_storage(work, bytes, make_work_bytes(system));
    }
    return status;
}

int family_largest(const System* system, const FamilyMake& work) {
    if (!kept_for(&work.kept->kept, Task::make, system)) {
        work.kept->presses = largest_family_made(system->family, FAMILY_LARGEST_STEPS, work.walk,
                                                 &work.kept->largest);
        // Marked only after the search has filled both the count and the board, so a match means
        // both are there.
        keep_for(&work.kept->kept, Task::make, system);
    }
    return work.kept->presses;
}

Status family_status(MadeFamily made) {
    switch (made) {
    case MadeFamily::made:
        return Status::ok;
    case MadeFamily::no_such_board:
        return Status::no_such_board;
    case MadeFamily::none_found:
        return Status::none_found;
    case MadeFamily::cannot_prove:
        return Status::cannot_prove;
    }
    return Status::none_found;
}

// The seeded search comes first, and the largest set is looked up only when that search ends in
// none_found. If the largest has 30 presses, a failed request for 25 is then met from it, while
// one for 31 stays none_found. The statuses no_such_board and cannot_prove pass through without
// this second try.
Status make_family(const System* system, int presses, std::uint64_t seed, std::uint8_t* lights,
                   Carve* carve) {
    FamilyMake work = carve_family_make(carve);
    if (work.kept == nullptr || work.walk == nullptr || work.made == nullptr) {
        return Status::bad_storage;  // not reached: the work was checked
    }
    MadeFamily made = make_family_board(system->family, presses, seed, work.walk, work.made);
    if (made == MadeFamily::none_found && presses <= family_largest(system, work)) {
        family_board_from(system->family, &work.kept->largest, presses, seed, work.made);
        made = MadeFamily::made;
    }
    // Runs whatever the outcome, so lights is written on a failed make too.
    store_colours(system, work.made, lights);
    return family_status(made);
}

Status make_plain(const System* system, int presses, std::uint64_t seed, std::uint8_t* lights,
                  Carve* carve) {
    PlainMake work{};
    carve_plain_make(system, carve, &work);
    if (work.small == nullptr || work.make == nullptr) {
        return Status::bad_storage;  // not reached: the work was checked
    }
    // Built anew on each call, from the board's size alone; the caller's system is left unchanged.
    build_small_system(system->columns, system->rows, work.small);
    Made made = make_board(work.small, presses, seed, work.make, &work.lights);
    store_pattern(&work.lights, lights);
    return made == Made::made            ? Status::ok
           : made == Made::no_such_board ? Status::no_such_board
                                         : Status::none_found;
}

}  // namespace

std::size_t make_work_bytes(const System* system) {
    if (grown_maker(system)) {
        return grow_make_bytes(system);
    }
    Carve carve(nullptr, 0);
    if (family_maker(system)) {
        carve_family_make(&carve);
    } else if (system->small != nullptr) {
        PlainMake work{};
        carve_plain_make(system, &carve, &work);
    }
    return carve.used();
}

Status make_board(const System* system, int presses, std::uint64_t seed, std::uint8_t* lights,
                  void* work, std::size_t work_bytes) {
    Status status = check_make(system, work, work_bytes);
    if (status == Status::ok && lights == nullptr) {
        status = Status::null_argument;
    }
    if (status != Status::ok) {
        return status;
    }
    // The grown maker carves the raw work itself, so this comes before the Carve below.
    if (grown_maker(system)) {
        return grow_make(system, presses, seed, lights, work, work_bytes);
    }
    Carve carve(work, work_bytes);
    return family_maker(system) ? make_family(system, presses, seed, lights, &carve)
                                : make_plain(system, presses, seed, lights, &carve);
}

Status most_presses(const System* system, int* presses) {
    Status status = check_system(system);
    // Tested before the null check, so a system of the grown maker gets too_large even when
    // presses is null.
    if (status == Status::ok && system->small == nullptr && system->family == nullptr) {
        status = Status::too_large;
    }
    if (status == Status::ok && presses == nullptr) {
        status = Status::null_argument;
    }
    if (status != Status::ok) {
        return status;
    }
    *presses = family_maker(system) ? most_family_presses(system->family)
                                    : quorvel::most_presses(&system->small->system);
    return Status::ok;
}

Status most_made(const System* system, int* presses, void* work, std::size_t work_bytes) {
    Status status = check_make(system, work, work_bytes);
    if (status == Status::ok && grown_maker(system)) {
        status = Status::too_large;
    }
    if (status == Status::ok && presses == nullptr) {
        status = Status::null_argument;
    }
    if (status != Status::ok) {
        return status;
    }
    Carve carve(work, work_bytes);
    if (family_maker(system)) {
        FamilyMake family = carve_family_make(&carve);
        // The made board is carved but not needed here, so only the two parts that family_largest
        // uses are tested.
        if (family.kept == nullptr || family.walk == nullptr) {
            return Status::bad_storage;  // not reached: the work was checked
        }
        *presses = family_largest(system, family);
        return Status::ok;
    }
    // The search reads the system's own small system, so the one carved here is never built;
    // carving it keeps the layout that make_work_bytes counted.
    PlainMake plain{};
    carve_plain_make(system, &carve, &plain);
    if (plain.make == nullptr) {
        return Status::bad_storage;  // not reached: the work was checked
    }
    *presses = quorvel::most_made(&system->small->system, plain.make);
    return Status::ok;
}

}  // namespace quorvel
