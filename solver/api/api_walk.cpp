/*
 * Steps through the answers to a board one at a time, in storage the caller supplies. walk_bytes
 * and start_walk share carve_walk, first to measure and then to place, so the size asked for
 * matches the size used. start_walk picks one of four engines by the system's route, writes the
 * first answer and hands back a Walk. next_answer then moves that engine on and overwrites the
 * caller's press array. The tag is set only once a first answer exists, and the later calls test
 * it before they touch an engine.
 */
#include <cstring>

#include <quorvel/walk.h>
#include "solver/api/api_system.h"

namespace quorvel {

namespace {

inline constexpr std::uint32_t WALK_TAG = 0x51565741;  // "QVWA"

}  // namespace

// A walk in the caller's storage: the route's own walk after this header.
struct Walk {
    std::uint32_t tag;  // WALK_TAG while it has an answer in hand
    // Borrowed, not copied: the system must outlive the walk, since next_answer checks it again.
    const System* system;
    int presses;
    // Of these four pointers, one is set in a started walk, and it alone tells later calls which
    // engine to run.
    AnswerWalk* plain;
    FamilyWalk* family;
    ChaseWalk* chase;
    RingWalk* ring;
};

namespace {

struct WalkLayout {
    Walk* walk;
    AnswerWalk* plain;
    Pattern lights;
    Pattern answer;
    FamilyWalk* family;
    void* chase;  // chase_walk_bytes of storage
    void* ring;   // ring_walk_bytes of storage
};

// Takes must depend on the system alone, never on the storage, or the measured size and the placed
// size would differ. Pointers of the routes not chosen stay null, and start_walk reads the route
// back from them.
WalkLayout carve_walk(const System* system, Carve* carve) {
    WalkLayout layout{};
    layout.walk = carve->take<Walk>();
    if (system->route == Route::plain) {
        layout.plain = carve->take<AnswerWalk>();
        carve_pattern(system, carve, &layout.lights);
        carve_pattern(system, carve, &layout.answer);
    } else if (system->route == Route::family) {
        layout.family = carve->take<FamilyWalk>();
    } else if (HAS_RING && system->route == Route::ring) {
        layout.ring = carve->take<std::uint64_t>(ring_walk_bytes(system) / 8);
    } else {
        // The division rounds down, so one more word covers the remainder: with 16-byte words, 40
        // bytes give 2 + 1 = 3 words, or 48 bytes.
        layout.chase =
            carve->take<std::max_align_t>(chase_walk_bytes(system) / sizeof(std::max_align_t) + 1);
    }
    return layout;
}

// Copies the engine's current answer out and refreshes the press count, so walk_presses can answer
// later without asking the engine.
void store_answer(Walk* walk, std::uint8_t* presses) {
    if (walk->plain != nullptr) {
        store_pattern(&walk->plain->answer, presses);
        walk->presses = count_cells(&walk->plain->answer);
    } else if (walk->family != nullptr) {
        store_colours(walk->system, &walk->family->answer, presses);
        walk->presses = walk->family->presses;
    } else if (walk->chase != nullptr) {
        std::memcpy(presses, chase_walk_answer(walk->chase), walk->system->cells);
        walk->presses = chase_walk_presses(walk->chase);
    } else if (HAS_RING && walk->ring != nullptr) {
        ring_walk_store(walk->ring, presses);
        walk->presses = ring_walk_presses(walk->ring);
    }
}

}  // namespace

std::size_t walk_bytes(const System* system) {
    if (check_system(system) != Status::ok) {
        return 0;
    }
    // With no storage behind it, this Carve only adds up sizes; nothing is written.
    Carve carve(nullptr, 0);
    carve_walk(system, &carve);
    return carve.used();
}

Status start_walk(const System* system, const std::uint8_t* lights, std::uint8_t* presses,
                  void* storage, std::size_t bytes, Walk** walk) {
    Status status = check_system(system);
    if (status == Status::ok && (presses == nullptr || walk == nullptr)) {
        status = Status::null_argument;
    }
    if (status == Status::ok) {
        status = check_board(system, lights);
    }
    if (status == Status::ok) {
        status = check_apart(system, lights, presses);
    }
    if (status == Status::ok) {
        // Comes after check_system, so a 0 from walk_bytes for a bad system cannot reach this
        // comparison.
        status = check_storage(storage, bytes, walk_bytes(system));
    }
    if (status != Status::ok) {
        return status;
    }
    Carve carve(storage, bytes);
    WalkLayout layout = carve_walk(system, &carve);
    if (layout.walk == nullptr ||
        (layout.plain == nullptr && layout.family == nullptr && layout.chase == nullptr &&
         (!HAS_RING || layout.ring == nullptr))) {
        return Status::bad_storage;  // not reached: the storage was checked
    }
    *layout.walk = Walk{0, system, 0, layout.plain, layout.family, nullptr, nullptr};
    *walk = nullptr;
    bool found = false;
    if (layout.plain != nullptr) {
        load_pattern(system, lights, &layout.lights);
        found = first_answer(&system->press, &layout.lights, &layout.answer, layout.plain);
    } else if (layout.family != nullptr) {
        ColourBoard board{};
        load_colours(system, lights, &board);
        found = first_family_answer(system->family, &board, layout.family);
    } else if (HAS_RING && layout.ring != nullptr) {
        layout.walk->ring = ring_walk_start(system, lights, layout.ring, ring_walk_bytes(system));
        found = layout.walk->ring != nullptr;
    } else {
        // The chase and ring engines report a board without answers by a null pointer, which
        // therefore doubles as the found flag.
        layout.walk->chase =
            chase_walk_start(system, lights, layout.chase, chase_walk_bytes(system));
        found = layout.walk->chase != nullptr;
    }
    if (!found) {
        // The tag is still 0 and *walk null here, so the caller gets an all-zero press set and no
        // walk to continue.
        std::memset(presses, 0, system->cells);
        return Status::no_answer;
    }
    layout.walk->tag = WALK_TAG;
    store_answer(layout.walk, presses);
    *walk = layout.walk;
    return Status::ok;
}

Status next_answer(Walk* walk, std::uint8_t* presses) {
    if (walk == nullptr || presses == nullptr) {
        return Status::null_argument;
    }
    if (walk->tag != WALK_TAG || check_system(walk->system) != Status::ok) {
        return Status::bad_walk;
    }
    // The engines are tested in the same order as in store_answer, with the chase walk as what
    // remains.
    bool moved = walk->plain != nullptr              ? next_answer(walk->plain)
                 : walk->family != nullptr           ? next_family_answer(walk->family)
                 : HAS_RING && walk->ring != nullptr ? ring_walk_next(walk->ring)
                                                     : chase_walk_next(walk->chase);
    // At the end nothing is stored, so presses still holds what the caller had in it, and the tag
    // stays set.
    if (!moved) {
        return Status::done;
    }
    store_answer(walk, presses);
    return Status::ok;
}

// Gives 0 for a null walk or one without its tag; otherwise the number the engine itself keeps.
std::uint64_t walk_number(const Walk* walk) {
    if (walk == nullptr || walk->tag != WALK_TAG) {
        return 0;
    }
    return walk->plain != nullptr              ? walk->plain->number
           : walk->family != nullptr           ? walk->family->number
           : HAS_RING && walk->ring != nullptr ? ring_walk_number(walk->ring)
                                               : chase_walk_number(walk->chase);
}

int walk_presses(const Walk* walk) {
    return walk == nullptr || walk->tag != WALK_TAG ? 0 : walk->presses;
}

}  // namespace quorvel
