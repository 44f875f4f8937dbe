/*
 * Gives the proof that a board has no answer, as a weighting of the cells under which the board
 * and the goal differ, and hands out single quiet sets by number. Both public calls check the
 * system, pointers, spans and storage first, then branch on the system's route to the plain,
 * family, chase or ring code. The caller supplies the working storage, sized by the matching bytes
 * call, and the same carving code serves to measure it and to lay it out.
 */
#include <cstring>

#include <quorvel/explain.h>
#include "solver/api/api_system.h"

namespace quorvel {

namespace {

// The patterns the plain route's explain works over.
struct PlainExplain {
    // Kept beside target because the Reason reports the board's own sum, which has to come from
    // the lights before any flip.
    Pattern lights;  // as given, not flipped
    Pattern target;  // what the presses must turn: flipped on goal 1
    Pattern quiet;
};

// Used both to measure and to lay out, so the size asked of the caller and the patterns carved
// from its storage cannot drift apart.
void carve_plain_explain(const System* system, Carve* carve, PlainExplain* work) {
    carve_pattern(system, carve, &work->lights);
    carve_pattern(system, carve, &work->target);
    carve_pattern(system, carve, &work->quiet);
}

// record: the call's answer beside its board (a Reason, a count).
Status check_question(const System* system, const std::uint8_t* lights, const void* out,
                      Span record, const void* work, std::size_t bytes, std::size_t needed) {
    // Each check runs only while the status is still ok, so the first failure is the one reported.
    // The system comes first since the spans, the board check and the cell count all depend on it.
    Status status = check_system(system);
    if (status == Status::ok && out == nullptr) {
        status = Status::null_argument;
    }
    if (status == Status::ok) {
        // The outputs and the work must not meet each other or the inputs: writing a weight over
        // the lights would change the board while it is being explained.
        status = check_apart({board_span(system, out), record, Span{work, bytes}},
                             {board_span(system, lights), system_span(system)});
    }
    if (status == Status::ok) {
        status = check_board(system, lights);
    }
    if (status == Status::ok) {
        status = check_storage(work, bytes, needed);
    }
    return status;
}

Status explain_plain(const System* system, const std::uint8_t* lights, std::uint8_t* weight,
                     Reason* reason, Carve* carve) {
    PlainExplain work{};
    carve_plain_explain(system, carve, &work);
    pattern_from_cells(lights, &work.lights);
    // Example with goal 1: a quiet set of 3 cells holding 2 lit ones holds 1 cell of the target,
    // which is odd. The reason is then board 2 % 2 = 0 against goal 1 * 3 % 2 = 1.
    flipped_copy(&work.lights, system->flip, &work.target);
    // A quiet set that meets the lights to turn in an odd number of cells
    // is a weighting no press changes (the cross's press matrix is its own
    // transpose), under which the board and the goal differ.
    for (int i = 0; i < system->press.nullity; ++i) {
        quiet_set(&system->press, i, &work.quiet);
        if (count_common(&work.target, &work.quiet) % 2 != 0) {
            store_pattern(&work.quiet, weight);
            *reason = Reason{count_common(&work.lights, &work.quiet) % 2,
                             system->rule.goal * count_cells(&work.quiet) % 2};
            return Status::ok;
        }
    }
    return Status::solvable;
}

// The engine works on its own board type, so the lights are loaded into it and the weight it finds
// is stored back as one byte a cell. The weight and reason are written only when a proof was
// found.
Status explain_family(const System* system, const std::uint8_t* lights, std::uint8_t* weight,
                      Reason* reason) {
    ColourBoard board{};
    load_colours(system, lights, &board);
    Unsolvable why{};
    if (!explain_unsolvable(system->family, &board, &why)) {
        return Status::solvable;
    }
    store_colours(system, &why.weight, weight);
    *reason = Reason{why.board_sum, why.goal_sum};
    return Status::ok;
}

}  // namespace

std::size_t explain_work_bytes(const System* system) {
    if (HAS_RING && system->route == Route::ring) {
        return ring_work_of(system, Task::explain);
    }
    if (system->route == Route::chase) {
        return chase_explain_bytes(system);
    }
    // A carve over no storage only counts what is taken. The family route takes nothing, as its
    // boards are locals of explain_family.
    Carve carve(nullptr, 0);
    if (system->route == Route::plain) {
        PlainExplain work{};
        carve_plain_explain(system, &carve, &work);
    }
    return carve.used();
}

std::size_t quiet_work_bytes(const System* system) {
    if (HAS_RING && system->route == Route::ring) {
        return ring_work_of(system, Task::quiet);
    }
    if (system->route == Route::chase) {
        // Only the rule's own chase runs here, while explain may also chase the reflected rule and
        // so asks for the larger of the two sizes.
        return chase_engine::work_bytes(system->chase);
    }
    Carve carve(nullptr, 0);
    if (system->route == Route::plain) {
        Pattern quiet{};
        carve_pattern(system, &carve, &quiet);
    }
    return carve.used();
}

// The numbers run from 0 to quiet_count - 1. Nothing is written to quiet until every check has
// passed.
Status quiet_set(const System* system, int j, std::uint8_t* quiet, void* work,
                 std::size_t work_bytes) {
    if (check_system(system) != Status::ok) {
        return check_system(system);
    }
    Status status = quiet == nullptr ? Status::null_argument
                                     : check_storage(work, work_bytes, quiet_work_bytes(system));
    if (status == Status::ok) {
        status =
            check_apart({board_span(system, quiet), Span{work, work_bytes}}, {system_span(system)});
    }
    // Tested before the family limit below, so a number past the last quiet set is bad_number, and
    // too_many is left for a set that exists but is not stored.
    if (status == Status::ok && (j < 0 || j >= quiet_count(system))) {
        status = Status::bad_number;
    }
    if (status == Status::ok && system->route == Route::family && j >= STORED_GENERATORS) {
        status = Status::too_many;
    }
    if (status != Status::ok) {
        return status;
    }
    if (system->route == Route::family) {
        // The family route holds its first STORED_GENERATORS sets ready as cell bytes, so this is
        // a plain copy and the work goes unused.
        std::memcpy(quiet, system->family->quiet_set[j], system->cells);
        return Status::ok;
    }
    if (HAS_RING && system->route == Route::ring) {
        return ring_quiet(system, j, quiet, work, work_bytes);
    }
    if (system->route == Route::chase) {
        chase_engine::generator(system->chase, j, quiet, work, work_bytes);
        return Status::ok;
    }
    Carve carve(work, work_bytes);
    Pattern set{};
    carve_pattern(system, &carve, &set);
    quorvel::quiet_set(&system->press, j, &set);
    store_pattern(&set, quiet);
    return Status::ok;
}

// Returns ok with a weight and reason when the board has no answer, and solvable when it has one,
// so ok here means that a proof was found.
Status explain(const System* system, const std::uint8_t* lights, std::uint8_t* weight,
               Reason* reason, void* work, std::size_t work_bytes) {
    if (check_system(system) != Status::ok) {
        return check_system(system);
    }
    Status status = check_question(system, lights, weight, Span{reason, sizeof(Reason)}, work,
                                   work_bytes, explain_work_bytes(system));
    if (status == Status::ok && reason == nullptr) {
        status = Status::null_argument;
    }
    if (status != Status::ok) {
        return status;
    }
    Carve carve(work, work_bytes);
    switch (system->route) {
    case Route::plain:
        status = explain_plain(system, lights, weight, reason, &carve);
        break;
    case Route::family:
        status = explain_family(system, lights, weight, reason);
        break;
    case Route::chase:
        status = chase_explain(system, lights, weight, reason, work, work_bytes);
        break;
    case Route::ring:
        status = ring_explain(system, lights, weight, reason, work, work_bytes);
        break;
    }
    // The weight may hold leftovers by now: the chase route solves into it and then runs each
    // quiet set through it. Clearing it keeps a caller from taking those for a proof.
    if (status == Status::solvable) {
        std::memset(weight, 0, system->cells);
    }
    return status;
}

}  // namespace quorvel
