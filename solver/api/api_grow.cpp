// The maker past 20 x 20 (api_system.h): a press set grows a press at a
// random button at a time while it stays a proven fewest answer of the
// board it solves; fewest (solve.h) gives the proof, the plain rule's by its
// quiet sets and another's by walking every answer, and where it proves
// nothing the maker says cannot_prove rather than make an unproven board.
#include <cstring>

#include <quorvel/make.h>
#include <quorvel/solve.h>
#include "solver/api/api_system.h"
#include "solver/base/random.h"

namespace quorvel {

// The page's build has a size to keep to and asks only up to 20 x 20: the
// grown maker is left out, so past 20 x 20 (the plain rule alone builds
// there) the maker says too_large.
#ifdef QUORVEL_SMALL_CODE
std::size_t grow_make_bytes(const System* /*system*/) { return 0; }
Status grow_make(const System* /*system*/, int /*presses*/, std::uint64_t /*seed*/,
                 std::uint8_t* /*lights*/, void* /*work*/, std::size_t /*bytes*/) {
    return Status::too_large;
}
#else
namespace {

// The most presses tried in a row that each broke the proof before the
// maker gives up on the number asked.
constexpr int MOST_TRIES = 256;

struct GrowWork {
    std::uint8_t* set;     // the presses made
    std::uint8_t* effect;  // what they do to a board all 0
    std::uint8_t* board;   // the board they solve
    std::uint8_t* answer;  // fewest's
    void* fewest_work;
    std::size_t fewest_bytes;
};

GrowWork carve_grow(const System* system, Carve* carve) {
    auto cells = static_cast<std::size_t>(system->cells);
    GrowWork work{};
    work.set = carve->take<std::uint8_t>(cells);
    work.effect = carve->take<std::uint8_t>(cells);
    work.board = carve->take<std::uint8_t>(cells);
    work.answer = carve->take<std::uint8_t>(cells);
    work.fewest_bytes = work_bytes(system, Task::fewest);
    work.fewest_work =
        carve->take<std::max_align_t>(work.fewest_bytes / sizeof(std::max_align_t) + 1);
    return work;
}

// The board the set solves: the goal less its effect.
void board_of(const System* system, GrowWork* work) {
    int k = system->rule.colours;
    for (std::size_t cell = 0; cell < system->cells; ++cell) {
        work->board[cell] =
            static_cast<std::uint8_t>((system->rule.goal + k - work->effect[cell]) % k);
    }
}

// Whether the set, of presses in all, is a proven fewest answer of its
// board; cannot_prove when fewest proves nothing.
Status proven_fewest(const System* system, GrowWork* work, int presses) {
    board_of(system, work);
    Presses result{};
    Status status = fewest(system, work->board, 0, work->answer, &result, work->fewest_work,
                           work->fewest_bytes);
    if (status != Status::ok) {
        return status;
    }
    if (!result.proven) {
        return Status::cannot_prove;
    }
    return result.presses == presses ? Status::ok : Status::none_found;
}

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

}  // namespace

std::size_t grow_make_bytes(const System* system) {
    Carve carve(nullptr, 0);
    carve_grow(system, &carve);
    return carve.used();
}

Status grow_make(const System* system, int presses, std::uint64_t seed, std::uint8_t* lights,
                 void* work_storage, std::size_t bytes) {
    auto cells = static_cast<std::size_t>(system->cells);
    int k = system->rule.colours;
    std::memset(lights, system->rule.goal, cells);
    if (presses < 0 ||
        static_cast<std::uint64_t>(presses) >
            static_cast<std::uint64_t>(system->cells) * static_cast<std::uint64_t>(k - 1)) {
        return Status::no_such_board;  // a button pressed k times is not pressed
    }
    Carve carve(work_storage, bytes);
    GrowWork work = carve_grow(system, &carve);
    if (work.set == nullptr || work.effect == nullptr || work.board == nullptr ||
        work.answer == nullptr || work.fewest_work == nullptr) {
        return Status::bad_storage;  // not reached: the work was checked
    }
    std::memset(work.set, 0, cells);
    std::memset(work.effect, 0, cells);
    // With one answer a board, every set is its board's fewest: no proof.
    bool prove = quiet_count(system) > 0;
    std::uint64_t state = seed;
    int made = 0;
    for (int tries = 0; made < presses && tries < MOST_TRIES;) {
        std::size_t button = random_button(system, &state);
        if (work.set[button] + 1 >= k) {
            ++tries;
            continue;
        }
        auto column = static_cast<int>(button % static_cast<std::size_t>(system->columns));
        auto row = static_cast<int>(button / static_cast<std::size_t>(system->columns));
        press_button(system, work.effect, column, row);
        Status proof = prove ? proven_fewest(system, &work, made + 1) : Status::ok;
        if (proof == Status::ok) {
            ++work.set[button];
            ++made;
            tries = 0;
            continue;
        }
        if (proof != Status::none_found) {
            return proof;
        }
        for (int undo = 1; undo < k; ++undo) {  // k presses are none
            press_button(system, work.effect, column, row);
        }
        ++tries;
    }
    if (made < presses) {
        return Status::none_found;
    }
    board_of(system, &work);
    std::memcpy(lights, work.board, cells);
    return Status::ok;
}

#endif

}  // namespace quorvel
