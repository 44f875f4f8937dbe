// make.h's calls: their arguments checked, then the maker (generate.h),
// the same on every route.
#include <quorvel/make.h>
#include "solver/api/api_system.h"
#include "solver/questions/generate.h"

namespace quorvel {

namespace {

// out: what the call writes beside its work, the made board (a board) or
// the most (an int).
Status check_make(const System* system, const void* out, bool board, const void* work,
                  std::size_t bytes) {
    Status status = check_system(system);
    if (status == Status::ok) {
        status = check_apart({Span{out, board ? system->cells : sizeof(int)}, Span{work, bytes}},
                             {system_span(system)});
    }
    if (status == Status::ok) {
        status = check_storage(work, bytes, make_work_bytes(system));
    }
    return status;
}

// The storage most_presses works its bound out in with no work from the
// caller, on boards up to 20 x 20: bound_bytes is at most 3 bytes a light
// and a quiet set's work there (a bit pattern, or none).
constexpr std::size_t OWN_BOUND_BYTES = 4096;

}  // namespace

std::size_t make_work_bytes(const System* system) { return maker_bytes(system); }

Status make_board(const System* system, int presses, std::uint64_t seed, std::uint8_t* lights,
                  void* work, std::size_t work_bytes) {
    Status status = check_make(system, lights, true, work, work_bytes);
    if (status == Status::ok && lights == nullptr) {
        status = Status::null_argument;
    }
    if (status != Status::ok) {
        return status;
    }
    return make_on(system, presses, seed, lights, work, work_bytes);
}

Status most_presses(const System* system, int* presses, void* work, std::size_t work_bytes) {
    Status status = check_make(system, presses, false, work, work_bytes);
    if (status == Status::ok && presses == nullptr) {
        status = Status::null_argument;
    }
    if (status != Status::ok) {
        return status;
    }
    return most_presses_on(system, presses, work, work_bytes);
}

Status most_presses(const System* system, int* presses) {
    Status status = check_system(system);
    if (status == Status::ok && (system->columns > FAMILY_SIDE || system->rows > FAMILY_SIDE)) {
        status = Status::too_large;
    }
    if (status == Status::ok && presses == nullptr) {
        status = Status::null_argument;
    }
    if (status != Status::ok) {
        return status;
    }
    alignas(STORAGE_ALIGN) unsigned char own[OWN_BOUND_BYTES];
    return most_presses_on(system, presses, own, sizeof own);
}

Status most_made(const System* system, int* presses, void* work, std::size_t work_bytes) {
    Status status = check_make(system, presses, false, work, work_bytes);
    if (status == Status::ok && presses == nullptr) {
        status = Status::null_argument;
    }
    if (status != Status::ok) {
        return status;
    }
    return most_made_on(system, presses, work, work_bytes);
}

}  // namespace quorvel
