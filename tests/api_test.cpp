// The public API (<quorvel/quorvel.h>): every bad argument its headers
// allow answered by its status; every question on every rule against a
// search through every press set of tiny boards, which shares no code with
// the library; and the plain rule's and the family's answers and made
// boards the same as the engines' own calls give.
#include <quorvel/quorvel.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "family_changes_oracle.h"
#include "repair_oracle.h"
#include "solver/console/answers.h"
#include "solver/engines/family/family.h"
#include "solver/engines/plain/any_size.h"
#include "tests/toggle_rule.h"

namespace {

using quorvel::Cells;
using quorvel::Rule;
using quorvel::Status;

using test::LOPSIDED;

struct Size {
    int columns;
    int rows;
};

// Aligned storage of a given size, from a vector of max_align_t.
struct Storage {
    std::vector<std::max_align_t> words;
    // Integer division rounds down, so the two extra words cover the remainder and leave more than
    // one whole word spare. With a 32-byte max_align_t, 100 bytes gives 3 + 2 = 5 words, 160
    // bytes. That slack is why at(4) can be passed with the full length and still end inside the
    // vector.
    explicit Storage(std::size_t bytes) : words(bytes / sizeof(std::max_align_t) + 2) {}
    // The offset counts bytes, not words. Offset 0 is aligned for any ordinary type, which makes
    // at(4) a known misaligned address and at(64) or at(4096) known aligned ones.
    void* at(std::size_t offset = 0) {
        return reinterpret_cast<unsigned char*>(words.data()) + offset;
    }
};

// A system together with the storage it was built in. The system is used through the pointer, so a
// Built has to stay alive for as long as anything still asks questions of its system.
struct Built {
    Storage storage;
    // Null until build_system sets it, so a build that fails leaves a null pointer for the test to
    // meet and not a stray one.
    quorvel::System* system = nullptr;
    // The storage is sized by system_bytes and the same figure is passed to the build, so the
    // exact size the library asks for must be enough. EXPECT_EQ is used because the ASSERT macros
    // return from the function and cannot be used in a constructor.
    Built(const Rule& rule, int columns, int rows)
        : storage(quorvel::system_bytes(&rule, columns, rows)) {
        EXPECT_EQ(quorvel::build_system(&rule, columns, rows, storage.at(),
                                        quorvel::system_bytes(&rule, columns, rows), &system),
                  Status::ok);
    }
};

// ---- Every bad argument answered by its status

struct BadCase {
    const char* call;
    // Kept as a callable so that listing the cases runs nothing. Each call happens later, in the
    // loop at the end of the test, with whatever the shared buffers hold by then.
    std::function<Status()> run;
    Status expected;
};

// Three systems and one set of buffers serve all the cases, and each case spoils one thing about
// an otherwise usable call. The lambdas capture by reference, so the buffers must stay declared
// before the table. A new case should not leave an illegal colour in lights or presses, because
// later cases rely on those boards being legal.
TEST(Api, EveryBadArgumentIsAnsweredByItsStatus) {
    const Rule plain = quorvel::PLAIN_RULE;
    // The fields are shape, wrap, colours and goal. With three colours the legal lights are 0 to
    // 2, which makes 3 the smallest illegal one, and the goal of 1 keeps this rule apart from
    // those whose goal is 0.
    const Rule three{quorvel::SHAPE_X, true, 3, 1};
    Built small(plain, 5, 5);
    // 900 cells and both sides past 20, where the plain rule takes other routes than on 5 x 5.
    // Some cases below depend on that: most_presses answers too_large here and work storage is
    // really needed.
    Built large(plain, 30, 30);
    Built family(three, 4, 4);
    // All bytes 0 stand for a system, and further down for a walk, that was not built. The status
    // must come from looking at what the memory holds, since the pointer itself is neither null
    // nor misaligned.
    Storage zeroed(4096);
    std::memset(zeroed.at(), 0, 4096);
    const auto* unbuilt = static_cast<const quorvel::System*>(zeroed.at());
    // 900 cells are enough for the largest system here, so the same boards can be passed to the
    // 25-cell and 16-cell systems too, which use the front of them.
    Cells lights(900, 0);
    Cells presses(900, 0);
    Cells colour_200(900, 0);
    // The bad light is at index 7 while the toggle case acts on column 0, row 0. Expecting
    // bad_colour there means the whole board is checked, not just the light being changed.
    colour_200[7] = 200;
    Cells colour_k(16, 0);
    // The colour equal to k, one past the last legal one. It lies within the 16 cells of the 4 x 4
    // system, which is the system it is used with.
    colour_k[3] = 3;
    // The exact figure is kept because one case passes it less 1 and expects bad_storage. Passing
    // a rounder number there would miss the boundary.
    std::size_t large_solve = quorvel::work_bytes(large.system, quorvel::Task::solve);
    Storage work(1 << 20);
    quorvel::Presses result{};
    quorvel::Reason reason{};
    quorvel::Count count{};
    quorvel::Walk* walk = nullptr;
    int number = 0;
    char text[4] = {};
    // The 64 spare bytes let the misaligned case start at byte 4 and still claim the full
    // three_bytes without running off the end.
    Storage storage(quorvel::system_bytes(&three, 4, 4) + 64);
    std::size_t three_bytes = quorvel::system_bytes(&three, 4, 4);
    quorvel::System* out = nullptr;
    // Builds into one storage that is sized for the 4 x 4 system, whatever size is asked. A case
    // asking for 65,537 columns therefore expects bad_size and not bad_storage, so the rule and
    // the size have to be judged before the room.
    auto build = [&](Rule rule, int columns, int rows) {
        // Counts 16 bytes a word even where max_align_t is larger, so the length claimed can be
        // less than the vector holds but not more.
        return quorvel::build_system(&rule, columns, rows, storage.at(), storage.words.size() * 16,
                                     &out);
    };
    // Bytes the library must not write: the systems' own storage, and a
    // board of lights at 0 inside work storage.
    auto* small_storage = static_cast<std::uint8_t*>(small.storage.at());
    auto* large_storage = static_cast<std::uint8_t*>(large.storage.at());
    // Like large_solve, the exact need for one task, so the fewest case that uses it has overlap
    // as its fault and not a short length.
    std::size_t large_fewest = quorvel::work_bytes(large.system, quorvel::Task::fewest);
    Storage shared(1 << 20);
    // Byte 4096 lies well inside the 1 << 20 bytes that the cases pass as work starting at
    // shared.at(), and so do the 900 bytes after it. The same address serves as lights, presses,
    // weight or quiet set, depending on the case.
    auto* shared_lights = static_cast<std::uint8_t*>(shared.at(4096));
    // Order matters little here, because each case expects a refusal. The names before the colon
    // tell which call is meant, and they are what a failure prints.
    const std::vector<BadCase> cases = {
        {"build: null system",
         [&] { return quorvel::build_system(&plain, 5, 5, storage.at(), three_bytes, nullptr); },
         Status::null_argument},
        {"build: null rule",
         [&] { return quorvel::build_system(nullptr, 5, 5, storage.at(), three_bytes, &out); },
         Status::null_argument},
        {"build: 0 colours",
         [&] {
             return build(Rule{quorvel::SHAPE_CROSS, false, 0, 0}, 5, 5);
         },
         Status::bad_rule},
        {"build: 10 colours",
         [&] {
             return build(Rule{quorvel::SHAPE_CROSS, false, 10, 0}, 5, 5);
         },
         Status::bad_rule},
        {"build: goal k",
         [&] {
             // Goals run from 0 to k - 1, so with three colours a goal of 3 is the first one past
             // the end. The next case takes the other side, -1.
             return build(Rule{quorvel::SHAPE_CROSS, false, 3, 3}, 5, 5);
         },
         Status::bad_rule},
        {"build: goal -1",
         [&] {
             return build(Rule{quorvel::SHAPE_CROSS, false, 3, -1}, 5, 5);
         },
         Status::bad_rule},
        {"build: empty shape",
         [&] {
             return build(Rule{0, false, 2, 0}, 5, 5);
         },
         Status::bad_rule},
        {"build: shape past the window",
         [&] {
             // The shape is not empty, so what has to be refused is where the bit lies, not the
             // lack of one.
             return build(Rule{1U << 25, false, 2, 0}, 5, 5);
         },
         Status::bad_rule},
        {"build: 0 x 0 wrapped",
         [&] {
             return build(Rule{quorvel::SHAPE_CROSS, true, 2, 0}, 0, 0);
         },
         Status::bad_size},
        {"build: 65,537 columns", [&] { return build(plain, 65537, 1); }, Status::bad_size},
        {"build: 65,537 rows, goal 1",
         [&] {
             // Two limits are probed by one step: 65,537 for the plain rule and for this cross
             // with goal 1, and 4,097 for a wrapped rule and for the X shape. A change to either
             // limit has to be carried into these cases.
             return build(Rule{quorvel::SHAPE_CROSS, false, 2, 1}, 3, 65537);
         },
         Status::bad_size},
        {"build: 4097 columns wrapped",
         [&] {
             return build(Rule{quorvel::SHAPE_CROSS, true, 2, 0}, 4097, 1);
         },
         Status::bad_size},
        {"build: INT_MAX rows", [&] { return build(plain, 1, INT_MAX); }, Status::bad_size},
        {"build: INT_MIN columns", [&] { return build(plain, INT_MIN, 1); }, Status::bad_size},
        {"build: x of 4097 columns",
         [&] {
             return build(Rule{quorvel::SHAPE_X, false, 2, 0}, 4097, 5);
         },
         Status::bad_size},
        {"solve: presses over the lights",
         [&] {
             // The presses start three cells into the lights, so on 25 cells the two boards share
             // indices 3 to 24. A test for equal pointers would miss this; the ranges have to be
             // compared.
             return quorvel::solve(small.system, lights.data(), lights.data() + 3, &result,
                                   work.at(), 1 << 20);
         },
         Status::overlapping},
        {"play: presses in the lights' own bytes",
         [&] { return quorvel::play_presses(small.system, lights.data(), lights.data()); },
         Status::overlapping},
        {"play: lights in the system's storage",
         [&] { return quorvel::play_presses(small.system, small_storage, presses.data()); },
         Status::overlapping},
        {"press: lights in the system's storage",
         [&] { return quorvel::press_button(large.system, large_storage + 8, 0, 0); },
         Status::overlapping},
        {"solve: presses into the system's storage",
         [&] {
             return quorvel::solve(large.system, lights.data(), large_storage, &result, work.at(),
                                   large_solve);
         },
         Status::overlapping},
        {"solve: the result inside the work",
         [&] {
             // The result is a small struct and not a board, but it is written by the call all the
             // same, so it has to be kept apart from the work like any other output.
             return quorvel::solve(large.system, lights.data(), presses.data(),
                                   static_cast<quorvel::Presses*>(work.at()), work.at(),
                                   large_solve);
         },
         Status::overlapping},
        {"fewest: work inside the system's storage",
         [&] {
             // The work starts 8 bytes into the system's storage, so it is aligned and long enough
             // by its own figure. Overlap is the one thing left to answer.
             return quorvel::fewest(large.system, lights.data(), 0, presses.data(), &result,
                                    large_storage + 8, large_fewest);
         },
         Status::overlapping},
        {"fewest: lights inside the work",
         [&] {
             return quorvel::fewest(small.system, shared_lights, 0, presses.data(), &result,
                                    shared.at(), 1 << 20);
         },
         Status::overlapping},
        {"fewest on threads: presses inside the work",
         [&] {
             // The storage, the presses and the lights are checked on the call that takes a number
             // of threads, here 2, as they are on the plain one.
             return quorvel::fewest_on(family.system, lights.data(), 0, 2, shared_lights, &result,
                                       shared.at(), 1 << 20);
         },
         Status::overlapping},
        {"walk: storage inside the system's storage",
         [&] {
             // The length claimed is 1 << 19 bytes whatever the system's storage holds, so the
             // refusal must come before anything is written.
             return quorvel::start_walk(large.system, lights.data(), presses.data(),
                                        large_storage + 16, 1 << 19, &walk);
         },
         Status::overlapping},
        {"walk: presses inside the walk's storage",
         [&] {
             // Here the overlap is between two arguments of the caller's and not with the system:
             // the presses lie at byte 4096 of the storage that the walk would keep for itself.
             return quorvel::start_walk(small.system, lights.data(), shared_lights, shared.at(),
                                        1 << 19, &walk);
         },
         Status::overlapping},
        {"explain: weight into the system's storage",
         [&] {
             return quorvel::explain(family.system, lights.data(),
                                     static_cast<std::uint8_t*>(family.storage.at()), &reason,
                                     work.at(), 1 << 20);
         },
         Status::overlapping},
        {"explain: work over the weight",
         [&] {
             return quorvel::explain(small.system, lights.data(), shared_lights, &reason,
                                     shared.at(), 1 << 20);
         },
         Status::overlapping},
        {"changes: work over the lights",
         [&] {
             return quorvel::fewest_changes(small.system, shared_lights, presses.data(), &number,
                                            shared.at(), 1 << 20);
         },
         Status::overlapping},
        {"make: lights into the system's storage",
         [&] { return quorvel::make_board(small.system, 3, 1, small_storage, work.at(), 1 << 20); },
         Status::overlapping},
        {"most made: work inside the system's storage",
         [&] { return quorvel::most_made(small.system, &number, small_storage, 1 << 20); },
         Status::overlapping},
        {"quiet set: work over the quiet set",
         [&] { return quorvel::quiet_set(large.system, 0, shared_lights, shared.at(), 1 << 20); },
         Status::overlapping},
        {"pack: into the system's storage",
         [&] {
             // An offset of 8 keeps the address aligned for 64-bit words, so the expected status
             // is about overlap and not alignment.
             return quorvel::pack_board(large.system, lights.data(),
                                        reinterpret_cast<std::uint64_t*>(large_storage + 8));
         },
         Status::overlapping},
        {"unpack: into the system's storage",
         [&] {
             return quorvel::unpack_board(small.system, static_cast<std::uint64_t*>(work.at()),
                                          small_storage);
         },
         Status::overlapping},
        {"packed solve: presses into the system's storage",
         [&] {
             return quorvel::solve_packed(large.system, static_cast<std::uint64_t*>(work.at()),
                                          reinterpret_cast<std::uint64_t*>(large_storage), &result,
                                          shared.at(), 1 << 20);
         },
         Status::overlapping},
        {"packed fewest: the result inside the work",
         [&] {
             // The lights are at the start of work and the presses 4096 bytes further on, clear of
             // each other and of shared. The result alone is misplaced, at byte 64 of the work.
             return quorvel::fewest_packed(small.system, static_cast<std::uint64_t*>(work.at()), 0,
                                           static_cast<std::uint64_t*>(work.at(4096)),
                                           static_cast<quorvel::Presses*>(shared.at(64)),
                                           shared.at(), 1 << 20);
         },
         Status::overlapping},
        {"walk: presses over the lights",
         [&] {
             // The smallest overlap there can be. The presses take indices 0 to 15 of lights and
             // the board read starts at index 15, so exactly one byte is shared on this 16-cell
             // system.
             return quorvel::start_walk(family.system, lights.data() + 15, lights.data(), work.at(),
                                        1 << 19, &walk);
         },
         Status::overlapping},
        {"build: null storage",
         [&] { return quorvel::build_system(&three, 4, 4, nullptr, three_bytes, &out); },
         Status::null_argument},
        {"build: storage misaligned by 4",
         [&] { return quorvel::build_system(&three, 4, 4, storage.at(4), three_bytes, &out); },
         Status::misaligned},
        {"build: storage a byte short",
         [&] { return quorvel::build_system(&three, 4, 4, storage.at(), three_bytes - 1, &out); },
         Status::bad_storage},
        {"count: null system", [&] { return quorvel::answer_count(nullptr, &count); },
         Status::null_argument},
        {"count: unbuilt system", [&] { return quorvel::answer_count(unbuilt, &count); },
         Status::bad_system},
        {"count: null count", [&] { return quorvel::answer_count(small.system, nullptr); },
         Status::null_argument},
        {"count text: null text", [&] { return quorvel::count_text(&count, nullptr, 4); },
         Status::null_argument},
        {"count text: too short",
         [&] {
             // Two to the power 40 is 1099511627776, 13 digits and a terminator, which cannot fit
             // in the 4 bytes of text.
             quorvel::Count big{{40, 0, 0, 0}};
             return quorvel::count_text(&big, text, sizeof text);
         },
         Status::bad_storage},
        {"toggle: null system", [&] { return quorvel::toggle_light(nullptr, lights.data(), 0, 0); },
         Status::null_argument},
        {"toggle: unbuilt system",
         [&] { return quorvel::toggle_light(unbuilt, lights.data(), 0, 0); }, Status::bad_system},
        {"toggle: null lights", [&] { return quorvel::toggle_light(small.system, nullptr, 0, 0); },
         Status::null_argument},
        {"toggle: colour 200",
         [&] { return quorvel::toggle_light(large.system, colour_200.data(), 0, 0); },
         Status::bad_colour},
        {"toggle: row -1",
         [&] { return quorvel::toggle_light(small.system, lights.data(), 0, -1); },
         Status::bad_number},
        {"press: INT_MAX, 0",
         [&] { return quorvel::press_button(small.system, lights.data(), INT_MAX, 0); },
         Status::bad_number},
        {"press: column = columns",
         [&] { return quorvel::press_button(small.system, lights.data(), 5, 0); },
         Status::bad_number},
        {"press: colour k",
         [&] { return quorvel::press_button(family.system, colour_k.data(), 0, 0); },
         Status::bad_colour},
        {"play: presses of colour 200",
         [&] { return quorvel::play_presses(large.system, lights.data(), colour_200.data()); },
         Status::bad_colour},
        {"play: null presses",
         [&] { return quorvel::play_presses(small.system, lights.data(), nullptr); },
         Status::null_argument},
        {"solve: colour 200",
         [&] {
             return quorvel::solve(large.system, colour_200.data(), presses.data(), &result,
                                   work.at(), large_solve);
         },
         Status::bad_colour},
        {"solve: colour k",
         [&] {
             return quorvel::solve(family.system, colour_k.data(), presses.data(), &result,
                                   work.at(), 1 << 20);
         },
         Status::bad_colour},
        {"solve: null lights",
         [&] {
             return quorvel::solve(small.system, nullptr, presses.data(), &result, work.at(),
                                   1 << 20);
         },
         Status::null_argument},
        {"solve: null presses",
         [&] {
             return quorvel::solve(small.system, lights.data(), nullptr, &result, work.at(),
                                   1 << 20);
         },
         Status::null_argument},
        {"solve: unbuilt system",
         [&] {
             return quorvel::solve(unbuilt, lights.data(), presses.data(), &result, work.at(),
                                   1 << 20);
         },
         Status::bad_system},
        {"solve: work misaligned by 4",
         [&] {
             return quorvel::solve(large.system, lights.data(), presses.data(), &result, work.at(4),
                                   large_solve);
         },
         Status::misaligned},
        {"solve: work a byte short",
         [&] {
             return quorvel::solve(large.system, lights.data(), presses.data(), &result, work.at(),
                                   large_solve - 1);
         },
         Status::bad_storage},
        {"solve: null work",
         [&] {
             return quorvel::solve(large.system, lights.data(), presses.data(), &result, nullptr,
                                   large_solve);
         },
         Status::null_argument},
        {"fewest: null result",
         [&] {
             return quorvel::fewest(small.system, lights.data(), 0, presses.data(), nullptr,
                                    work.at(), 1 << 20);
         },
         Status::null_argument},
        {"fewest: work misaligned by 4",
         [&] {
             return quorvel::fewest(family.system, lights.data(), 0, presses.data(), &result,
                                    work.at(4), 1 << 20);
         },
         Status::misaligned},
        {"fewest: colour 200",
         [&] {
             return quorvel::fewest(large.system, colour_200.data(), 0, presses.data(), &result,
                                    work.at(), 1 << 20);
         },
         Status::bad_colour},
        {"walk: storage misaligned by 4",
         [&] {
             // The length is halved to 1 << 19 so that the range from byte 4 ends far inside the
             // storage and only the address is at fault.
             return quorvel::start_walk(small.system, lights.data(), presses.data(), work.at(4),
                                        1 << 19, &walk);
         },
         Status::misaligned},
        {"walk: storage short",
         [&] {
             return quorvel::start_walk(family.system, lights.data(), presses.data(), work.at(), 8,
                                        &walk);
         },
         Status::bad_storage},
        {"walk: null walk out",
         [&] {
             return quorvel::start_walk(small.system, lights.data(), presses.data(), work.at(),
                                        1 << 19, nullptr);
         },
         Status::null_argument},
        {"walk: colour k",
         [&] {
             return quorvel::start_walk(family.system, colour_k.data(), presses.data(), work.at(),
                                        1 << 19, &walk);
         },
         Status::bad_colour},
        {"next: null walk", [&] { return quorvel::next_answer(nullptr, presses.data()); },
         Status::null_argument},
        {"next: a walk never started",
         [&] {
             // Zeroed memory is passed as if it were a walk. It has to be told from a real one by
             // its contents, as with the unbuilt system.
             return quorvel::next_answer(static_cast<quorvel::Walk*>(zeroed.at()), presses.data());
         },
         Status::bad_walk},
        {"explain: null reason",
         [&] {
             return quorvel::explain(family.system, lights.data(), presses.data(), nullptr,
                                     work.at(), 1 << 20);
         },
         Status::null_argument},
        {"explain: colour 200",
         [&] {
             return quorvel::explain(large.system, colour_200.data(), presses.data(), &reason,
                                     work.at(), 1 << 20);
         },
         Status::bad_colour},
        {"explain: work misaligned by 4",
         [&] {
             return quorvel::explain(large.system, lights.data(), presses.data(), &reason,
                                     work.at(4), 1 << 19);
         },
         Status::misaligned},
        {"changes: colour 200 (family)",
         [&] {
             Cells board(16, 0);
             // Index 15 is the last cell of a 4 x 4 board, so a check that stopped one cell early
             // would let this through.
             board[15] = 200;
             return quorvel::fewest_changes(family.system, board.data(), presses.data(), &number,
                                            work.at(), 1 << 20);
         },
         Status::bad_colour},
        {"changes: plain past 20, work short of the search's",
         [&] {
             // 64 bytes are aligned and not null, yet too few for this system's search, so the
             // need has to be compared with the length given.
             return quorvel::fewest_changes(large.system, lights.data(), presses.data(), &number,
                                            work.at(), 64);
         },
         Status::bad_storage},
        {"changes: null count",
         [&] {
             return quorvel::fewest_changes(small.system, lights.data(), presses.data(), nullptr,
                                            work.at(), 1 << 20);
         },
         Status::null_argument},
        {"changes: work misaligned by 4",
         [&] {
             return quorvel::fewest_changes(family.system, lights.data(), presses.data(), &number,
                                            work.at(4), 1 << 19);
         },
         Status::misaligned},
        {"make: plain past 20, work short",
         [&] { return quorvel::make_board(large.system, 3, 1, lights.data(), work.at(), 64); },
         Status::bad_storage},
        {"make: plain past 20, below 0",
         [&] {
             // The work is long enough this time, so a count of presses below 0 is the fault that
             // is answered.
             return quorvel::make_board(large.system, -1, 1, lights.data(), work.at(), 1 << 20);
         },
         Status::no_such_board},
        {"make: null lights",
         [&] { return quorvel::make_board(small.system, 3, 1, nullptr, work.at(), 1 << 20); },
         Status::null_argument},
        {"make: work misaligned by 4",
         [&] {
             return quorvel::make_board(small.system, 3, 1, lights.data(), work.at(4), 1 << 19);
         },
         Status::misaligned},
        {"make: -1 presses",
         [&] {
             return quorvel::make_board(family.system, -1, 1, lights.data(), work.at(), 1 << 20);
         },
         Status::no_such_board},
        {"make: INT_MAX presses",
         [&] {
             return quorvel::make_board(small.system, INT_MAX, 1, lights.data(), work.at(),
                                        1 << 20);
         },
         Status::no_such_board},
        {"most presses: null", [&] { return quorvel::most_presses(small.system, nullptr); },
         Status::null_argument},
        {"most presses: plain past 20",
         [&] { return quorvel::most_presses(large.system, &number); }, Status::too_large},
        {"most made: unbuilt",
         [&] { return quorvel::most_made(unbuilt, &number, work.at(), 1 << 20); },
         Status::bad_system},
        {"quiet set: j past the last",
         [&] { return quorvel::quiet_set(small.system, 2, presses.data(), work.at(), 1 << 20); },
         Status::bad_number},
        {"quiet set: j = -1",
         [&] { return quorvel::quiet_set(family.system, -1, presses.data(), work.at(), 1 << 20); },
         Status::bad_number},
        {"quiet set: null board",
         [&] { return quorvel::quiet_set(small.system, 0, nullptr, work.at(), 1 << 20); },
         Status::null_argument},
        {"quiet set: work misaligned by 4",
         [&] { return quorvel::quiet_set(large.system, 0, presses.data(), work.at(4), 1 << 19); },
         Status::misaligned},
    };
    // EXPECT_EQ lets the loop go on after a failure, so one run shows each case that answers
    // wrongly. Comparing names instead of enum values puts readable words in the message, and the
    // call's label says which case it was.
    for (const BadCase& bad : cases) {
        EXPECT_EQ(quorvel::status_name(bad.run()), quorvel::status_name(bad.expected)) << bad.call;
    }
    // From here on come calls that have no status to return. Each has a value of its own for a bad
    // argument: 0 bytes, -1 quiet sets, an order of 0, or false.
    EXPECT_EQ(quorvel::system_bytes(nullptr, 5, 5), 0U);
    Rule no_colours{quorvel::SHAPE_CROSS, true, 0, 0};
    EXPECT_EQ(quorvel::system_bytes(&no_colours, 5, 5), 0U);
    Rule wrapped{quorvel::SHAPE_CROSS, true, 2, 0};
    EXPECT_EQ(quorvel::system_bytes(&wrapped, 0, 0), 0U);
    EXPECT_EQ(quorvel::work_bytes(nullptr, quorvel::Task::fewest), 0U);
    EXPECT_EQ(quorvel::walk_bytes(unbuilt), 0U);
    EXPECT_EQ(quorvel::quiet_count(nullptr), -1);
    // Index 99 is far past the last quiet set of this system: 2 was already refused as past the
    // last in the table above.
    EXPECT_EQ(quorvel::quiet_order(small.system, 99), 0);
    // Set before the failing calls so that the comparison after them can show that a refused text
    // leaves the caller's shape as it was.
    quorvel::Shape shape = quorvel::SHAPE_X;
    EXPECT_FALSE(quorvel::shape_from_text(nullptr, &shape));
    EXPECT_FALSE(quorvel::shape_from_text("cross", nullptr));
    EXPECT_EQ(shape, quorvel::SHAPE_X);
    // There is no result to compare. The line passes by returning at all when given nowhere to
    // write.
    quorvel::shape_text(shape, nullptr);
    EXPECT_FALSE(quorvel::rule_valid(nullptr));
    // 999 stands for a value outside the named statuses, which must still give a text to print and
    // not an invalid pointer.
    EXPECT_STREQ(quorvel::status_name(static_cast<Status>(999)), "unknown");
    // Puzzle: a board of another length, and every question of a system
    // that could not be built.
    quorvel::Puzzle puzzle(plain, 3, 3);
    // A 3 x 3 puzzle needs 9 lights. Puzzle takes its boards as vectors, so unlike the calls above
    // it can see that 8 were given.
    EXPECT_EQ(puzzle.solve(Cells(8, 0)).status, Status::bad_size);
    // Both the rule and the size are bad here, with 0 colours and 0 x 0, and the status expected
    // is the rule's. The questions that follow must repeat that first status and not make up
    // another.
    quorvel::Puzzle broken(Rule{quorvel::SHAPE_CROSS, true, 0, 0}, 0, 0);
    EXPECT_EQ(broken.status(), Status::bad_rule);
    EXPECT_EQ(broken.fewest(Cells{}).status, Status::bad_rule);
    EXPECT_EQ(broken.make_board(1, 1).status, Status::bad_rule);
    // answer_count returns a string with no status beside it, so an empty one is how it says that
    // there is no system to count for.
    EXPECT_EQ(broken.answer_count(), "");
}

// Takes one walk from its start past its end, then starts another in the same storage on a board
// without an answer. The second half shows that a refused start also does away with the walk that
// was there before.
TEST(Api, AWalkStepsToItsEndAndStaysThere) {
    Built built(quorvel::PLAIN_RULE, 5, 5);
    Cells lights(25, 0);
    // Filled with 9, which is no colour of a two-colour rule. The start is still expected to
    // succeed, so this board is an output whose old contents are not judged.
    Cells presses(25, 9);
    Storage storage(quorvel::walk_bytes(built.system));
    quorvel::Walk* walk = nullptr;
    ASSERT_EQ(quorvel::start_walk(built.system, lights.data(), presses.data(), storage.at(),
                                  quorvel::walk_bytes(built.system), &walk),
              Status::ok);
    // Starts at 1 because start_walk already writes the first answer, and each next_answer that
    // returns ok adds one more. The 5 x 5 board has 2 quiet sets, so 2 * 2 = 4 answers.
    int answers = 1;
    while (quorvel::next_answer(walk, presses.data()) == Status::ok) {
        ++answers;
    }
    EXPECT_EQ(answers, 4);
    // Asked once more after the end, the walk says done again and does not begin anew.
    EXPECT_EQ(quorvel::next_answer(walk, presses.data()), Status::done);
    lights[0] = 1;  // (0, 0) alone meets a quiet set oddly
    ASSERT_EQ(quorvel::start_walk(built.system, lights.data(), presses.data(), storage.at(),
                                  quorvel::walk_bytes(built.system), &walk),
              Status::no_answer);
    // walk held a valid pointer from the first start, so null shows that the failed start cleared
    // it.
    EXPECT_EQ(walk, nullptr);
    // Reads the storage itself as a walk, going round the cleared pointer. The finished walk that
    // lay there must no longer pass for one.
    EXPECT_EQ(quorvel::next_answer(static_cast<quorvel::Walk*>(storage.at()), presses.data()),
              Status::bad_walk);
}

// A walk holds its system: one built again over the same storage, of
// another size, is another system, and the walk refuses to step over it.
TEST(Api, AWalkOfASystemBuiltAgainIsStale) {
    const Rule plain = quorvel::PLAIN_RULE;
    // Sized for the larger of the two systems, so that both builds fit in the same bytes.
    std::size_t bytes = quorvel::system_bytes(&plain, 19, 19);
    Storage storage(bytes);
    quorvel::System* system = nullptr;
    ASSERT_EQ(quorvel::build_system(&plain, 5, 5, storage.at(), bytes, &system), Status::ok);
    Cells lights(25, 0);
    // 19 * 19 = 361 cells, though the first system needs 25. If the stale walk did step by the new
    // size, it would still write inside this vector, and the test would fail by its status instead
    // of by damage to memory.
    Cells presses(361, 0);
    Storage walk_storage(quorvel::walk_bytes(system));
    quorvel::Walk* walk = nullptr;
    ASSERT_EQ(quorvel::start_walk(system, lights.data(), presses.data(), walk_storage.at(),
                                  quorvel::walk_bytes(system), &walk),
              Status::ok);
    // A step that works, taken before the rebuild, shows that the later bad_walk comes from the
    // rebuild and not from a walk that was broken from the start.
    ASSERT_EQ(quorvel::next_answer(walk, presses.data()), Status::ok);
    // The walk's storage and the system's are both off limits for the presses on each step, not
    // just at the start. These two refusals come while the walk is still good.
    EXPECT_EQ(quorvel::next_answer(walk, static_cast<std::uint8_t*>(walk_storage.at())),
              Status::overlapping);
    EXPECT_EQ(quorvel::next_answer(walk, static_cast<std::uint8_t*>(storage.at())),
              Status::overlapping);
    ASSERT_EQ(quorvel::build_system(&plain, 19, 19, storage.at(), bytes, &system), Status::ok);
    EXPECT_EQ(quorvel::next_answer(walk, presses.data()), Status::bad_walk);
    // These two return plain numbers, so for a stale walk they give 0 and do not read from a
    // system that has changed.
    EXPECT_EQ(quorvel::walk_number(walk), 0U);
    EXPECT_EQ(quorvel::walk_presses(walk), 0);
}

// No answer leaves the result at 0, whatever the caller's held: its
// proven is then a bool to read, on every route.
TEST(Api, NoAnswerClearsTheResult) {
    const Rule three{quorvel::SHAPE_X, true, 3, 1};
    const Rule x{quorvel::SHAPE_X, false, 2, 0};
    const struct {
        Rule rule;
        int side;
    } cases[] = {{quorvel::PLAIN_RULE, 5}, {three, 4}, {x, 24}};
    for (const auto& c : cases) {
        Built built(c.rule, c.side, c.side);
        // Each side is widened before the multiplication, which keeps the product in size_t and
        // avoids a conversion from signed.
        auto cells = static_cast<std::size_t>(c.side) * static_cast<std::size_t>(c.side);
        Storage work(quorvel::work_bytes(built.system, quorvel::Task::solve));
        Cells presses(cells);
        // A board with no answer: one light against each quiet set in turn.
        Cells lights(cells, static_cast<std::uint8_t>(c.rule.goal));
        Cells quiet(cells);
        Storage quiet_work(quorvel::work_bytes(built.system, quorvel::Task::quiet));
        ASSERT_EQ(quorvel::quiet_set(built.system, 0, quiet.data(), quiet_work.at(),
                                     quorvel::work_bytes(built.system, quorvel::Task::quiet)),
                  Status::ok);
        // Finds the first cell where quiet set 0 is not 0. The loop has no bound of its own and
        // relies on a quiet set having at least one such cell.
        std::size_t cell = 0;
        while (quiet[cell] == 0) {
            ++cell;
        }
        // The rest of the board is at the goal, so this one light is off by 1. These shapes are
        // symmetric, so a press changes the sum of light times quiet set by a multiple of k. The
        // change here is quiet[cell], between 1 and k - 1, which no presses can undo. With goal 1
        // and three colours the light becomes 2.
        lights[cell] = static_cast<std::uint8_t>((c.rule.goal + 1) % c.rule.colours);
        quorvel::Presses result{};
        // The byte is neither 0 nor 1, so a result that solve left alone could not pass for a
        // cleared one, and the zeros checked below have to be its own.
        std::memset(&result, 0xBE, sizeof result);
        ASSERT_EQ(quorvel::solve(built.system, lights.data(), presses.data(), &result, work.at(),
                                 quorvel::work_bytes(built.system, quorvel::Task::solve)),
                  Status::no_answer)
            << c.side;
        EXPECT_EQ(result.presses, 0) << c.side;
        EXPECT_EQ(result.lower_bound, 0) << c.side;
        EXPECT_FALSE(result.proven) << c.side;
    }
}

// A moved Puzzle leaves the one moved from empty, answering bad_system,
// and the one moved to answers as the first would have.
TEST(Api, AMovedPuzzleLeavesItsSourceEmpty) {
    const Cells lights(25, 1);
    quorvel::Puzzle source(quorvel::PLAIN_RULE, 5, 5);
    // Taken before the move, so what the moved puzzle answers is compared with what the source
    // itself said for the same lights.
    int expected = source.fewest(lights).count;
    {
        // Kept in a block of its own so that the puzzle moved to is destroyed before the source is
        // questioned. The source must answer without leaning on it.
        quorvel::Puzzle moved(std::move(source));
        EXPECT_EQ(moved.fewest(lights).count, expected);
    }
    // The source is used on purpose after the move: what it says is the point.
    // NOLINTNEXTLINE(bugprone-use-after-move,hicpp-invalid-access-moved)
    EXPECT_EQ(source.status(), Status::bad_system);
    EXPECT_EQ(source.solve(Cells(25, 0)).status, Status::bad_system);
    EXPECT_EQ(source.fewest(lights).status, Status::bad_system);
    EXPECT_EQ(source.walk(lights, [](const Cells&) { return true; }), Status::bad_system);
    EXPECT_EQ(source.make_board(3, 1).status, Status::bad_system);
    EXPECT_EQ(source.most_presses().status, Status::bad_system);
    EXPECT_EQ(source.answer_count(), "");
    // Another size on purpose. After the assignment the 25 lights fit only if the 3 x 3 system was
    // really replaced; had it stayed, they would be the wrong length.
    quorvel::Puzzle target(quorvel::PLAIN_RULE, 3, 3);
    quorvel::Puzzle other(quorvel::PLAIN_RULE, 5, 5);
    target = std::move(other);
    EXPECT_EQ(target.fewest(lights).count, expected);
    // NOLINTNEXTLINE(bugprone-use-after-move,hicpp-invalid-access-moved)
    EXPECT_EQ(other.explain(lights).status, Status::bad_system);
}

TEST(Api, AnswerCountsAreWrittenInFull) {
    struct Case {
        // The four exponents belong to 2, 3, 5 and 7 in that order. {3, 2, 2, 2} is 8 * 9 * 25 *
        // 49 = 88200, and {64, 0, 0, 0} is the first power of two that a 64-bit integer cannot
        // hold, so the digits have to be worked out at greater length.
        quorvel::Count count;
        const char* text;
    };
    const Case cases[] = {
        {{{0, 0, 0, 0}}, "1"},
        {{{4, 0, 0, 0}}, "16"},
        {{{1, 1, 1, 1}}, "210"},
        {{{64, 0, 0, 0}}, "18446744073709551616"},
        {{{100, 0, 0, 0}}, "1267650600228229401496703205376"},
        {{{0, 40, 0, 0}}, "12157665459056928801"},
        {{{3, 2, 2, 2}}, "88200"},
    };
    for (const Case& c : cases) {
        // count_text_bytes has to count the terminator too. Filling the text with x means that the
        // end found by the comparison below was written by count_text and was not a 0 already
        // there.
        std::string text(quorvel::count_text_bytes(&c.count), 'x');
        ASSERT_EQ(quorvel::count_text(&c.count, text.data(), text.size()), Status::ok);
        EXPECT_STREQ(text.c_str(), c.text);
    }
    quorvel::Puzzle puzzle(quorvel::PLAIN_RULE, 4, 4);
    EXPECT_EQ(puzzle.answer_count(), "16");
}

// ---- Every question on every rule against a search through every press set

struct Tiny {
    Rule rule;
    int columns;
    int rows;
};

// Every board's answers: for board index L (the base-k digits of its
// lights), how many press sets take it to the goal and the fewest presses.
struct Search {
    int k = 0;
    int cells = 0;
    // touched[b] lists the cells that button b changes. It comes from the tests' own header and
    // not from the library, which keeps the search independent.
    std::vector<std::vector<int>> touched;
    std::vector<int> answers;
    // INT_MAX where no press set reaches the goal, which is exactly where answers is 0.
    std::vector<int> fewest;
};

// Plain int, with no check for overflow. The callers keep k^n small: the largest of the tiny
// boards are 2^9 = 512, 3^6 = 729, 4^5 = 1024 and 6^4 = 1296. For n = 0 the result is 1.
int power(int k, int n) {
    int p = 1;
    for (int i = 0; i < n; ++i) {
        p *= k;
    }
    return p;
}

// Cell 0 takes the lowest digit of the index. With k = 3 and 3 cells, index 5 gives 5 % 3 = 2,
// then 1, then 0: the board {2, 1, 0}.
Cells board_of(int index, int k, int cells) {
    Cells board(static_cast<std::size_t>(cells));
    for (int cell = 0; cell < cells; ++cell, index /= k) {
        board[static_cast<std::size_t>(cell)] = static_cast<std::uint8_t>(index % k);
    }
    return board;
}

// The inverse of board_of for the same k. It starts at the last cell, the highest digit: {2, 1, 0}
// with k = 3 goes 0, then 1, then 1 * 3 + 2 = 5.
int index_of(const Cells& board, int k) {
    int index = 0;
    // Tests before it decrements, so the unsigned counter stops after cell 0 without wrapping into
    // the loop, and an empty board gives 0.
    for (std::size_t cell = board.size(); cell-- > 0;) {
        index = index * k + board[cell];
    }
    return index;
}

// Works backwards from the press sets. Each one takes exactly one board to the goal, so a single
// pass over k^cells press sets fills in the answers of all boards at once, and no system of
// equations has to be solved. A board that is met by none keeps 0 answers.
Search search(const Tiny& tiny) {
    Search s;
    s.k = tiny.rule.colours;
    s.cells = tiny.columns * tiny.rows;
    s.touched =
        test::touched_lights({tiny.rule.shape, tiny.rule.wrap, tiny.rule.colours, tiny.rule.goal},
                             tiny.columns, tiny.rows);
    int boards = power(s.k, s.cells);
    s.answers.assign(static_cast<std::size_t>(boards), 0);
    s.fewest.assign(static_cast<std::size_t>(boards), INT_MAX);
    for (int x = 0; x < boards; ++x) {
        Cells presses = board_of(x, s.k, s.cells);
        // The board that x takes to the goal: goal - A x.
        Cells lights(static_cast<std::size_t>(s.cells), static_cast<std::uint8_t>(tiny.rule.goal));
        // A button pressed j times counts as j presses, so the total is the sum of the digits and
        // not the number of buttons used.
        int count = 0;
        for (int b = 0; b < s.cells; ++b) {
            int j = presses[static_cast<std::size_t>(b)];
            count += j;
            for (int cell : s.touched[static_cast<std::size_t>(b)]) {
                auto& light = lights[static_cast<std::size_t>(cell)];
                // Takes j away modulo k. Adding k * 9 first keeps the left side of % from going
                // negative: with k = 3, a light at 0 and j = 2 it is 25 % 3 = 1, and two presses
                // from 1 do come back to 0.
                light = static_cast<std::uint8_t>((light + s.k * 9 - j) % s.k);
            }
        }
        auto at = static_cast<std::size_t>(index_of(lights, s.k));
        // Both tables are updated under the board's index. The press sets come in index order and
        // not by number of presses, so the least has to be kept with min.
        ++s.answers[at];
        s.fewest[at] = std::min(s.fewest[at], count);
    }
    return s;
}

// The lights are taken by value, so the presses are played on a copy and the caller's board can be
// used again for the next answer.
bool plays_to_goal(const quorvel::Puzzle& puzzle, Cells lights, const Cells& presses) {
    EXPECT_EQ(puzzle.play_presses(lights, presses), Status::ok);
    return lights == puzzle.goal();
}

// The weights: unchanged by every press, and the board's sum not the goal's.
void expect_reason(const Search& s, const Tiny& tiny, const Cells& lights,
                   const quorvel::Explanation& why) {
    // The weights are read by index below, so the function has to stop here if none were given.
    // ASSERT leaves this function alone; the caller carries on with its next board.
    ASSERT_EQ(why.status, Status::ok);
    for (int b = 0; b < s.cells; ++b) {
        int sum = 0;
        // One press of b adds 1 to each light it touches, so the weighted sum moves by the total
        // of their weights. A total that divides by k means that this button cannot change the
        // sum.
        for (int cell : s.touched[static_cast<std::size_t>(b)]) {
            sum += why.weight[static_cast<std::size_t>(cell)];
        }
        EXPECT_EQ(sum % s.k, 0) << "button " << b;
    }
    int board_sum = 0;
    int goal_sum = 0;
    for (int cell = 0; cell < s.cells; ++cell) {
        board_sum +=
            why.weight[static_cast<std::size_t>(cell)] * lights[static_cast<std::size_t>(cell)];
        goal_sum += why.weight[static_cast<std::size_t>(cell)] * tiny.rule.goal;
    }
    EXPECT_EQ(why.board_sum, board_sum % s.k);
    EXPECT_EQ(why.goal_sum, goal_sum % s.k);
    // As no press moves the sum, a board whose sum differs from the goal's cannot reach it. The
    // two equalities above matter as well: they tie the reported sums to the actual board.
    EXPECT_NE(why.board_sum, why.goal_sum);
}

// The fewest lights changed to reach a solvable board, by going through them.
int fewest_changes_searched(const Search& s, const Cells& lights) {
    int best = INT_MAX;
    for (std::size_t board = 0; board < s.answers.size(); ++board) {
        if (s.answers[board] == 0) {
            continue;
        }
        Cells other = board_of(static_cast<int>(board), s.k, s.cells);
        int changed = 0;
        for (int cell = 0; cell < s.cells; ++cell) {
            changed +=
                other[static_cast<std::size_t>(cell)] != lights[static_cast<std::size_t>(cell)];
        }
        best = std::min(best, changed);
    }
    return best;
}

// Runs the search once and then puts each question to the puzzle for all k^cells boards, solvable
// or not. Boards made to order come last, since they are checked against the same table of fewest
// presses.
void check_every_board(const Tiny& tiny) {
    Search s = search(tiny);
    quorvel::Puzzle puzzle(tiny.rule, tiny.columns, tiny.rows);
    ASSERT_EQ(puzzle.status(), Status::ok);
    int solvable_answers = 0;
    for (int n : s.answers) {
        // Boards that can be solved at all share one number of answers, because adding a quiet set
        // to an answer gives another. The largest entry is therefore that number, and the zeros of
        // the other boards do not disturb it.
        solvable_answers = std::max(solvable_answers, n);
    }
    EXPECT_EQ(puzzle.answer_count(), std::to_string(solvable_answers));
    for (int index = 0; index < static_cast<int>(s.answers.size()); ++index) {
        Cells lights = board_of(index, s.k, s.cells);
        auto at = static_cast<std::size_t>(index);
        quorvel::Answer one = puzzle.solve(lights);
        quorvel::Answer best = puzzle.fewest(lights);
        quorvel::Repair repair = puzzle.fewest_changes(lights);
        ASSERT_EQ(repair.status, Status::ok);
        EXPECT_EQ(repair.changes, fewest_changes_searched(s, lights));
        // The count of changes is compared above. This asks in addition that the board handed back
        // can really be solved, by looking it up in the search.
        EXPECT_EQ(s.answers[static_cast<std::size_t>(index_of(repair.changed, s.k))] > 0, true);
        if (s.answers[at] == 0) {
            EXPECT_EQ(one.status, Status::no_answer);
            EXPECT_EQ(best.status, Status::no_answer);
            // A board without an answer must come with a reason that holds. The opposite is
            // checked further down, where a solvable board must get solvable and no weights.
            expect_reason(s, tiny, lights, puzzle.explain(lights));
            continue;
        }
        ASSERT_EQ(one.status, Status::ok);
        EXPECT_TRUE(plays_to_goal(puzzle, lights, one.presses));
        ASSERT_EQ(best.status, Status::ok);
        EXPECT_TRUE(best.proven);
        EXPECT_EQ(best.count, s.fewest[at]);
        // For a proven answer the bound has nothing left to leave open, so it has to meet the
        // count itself.
        EXPECT_EQ(best.lower_bound, s.fewest[at]);
        EXPECT_TRUE(plays_to_goal(puzzle, lights, best.presses));
        EXPECT_EQ(puzzle.explain(lights).status, Status::solvable);
        int walked = 0;
        std::vector<int> seen;
        EXPECT_EQ(puzzle.walk(lights,
                              [&](const Cells& presses) {
                                  ++walked;
                                  seen.push_back(index_of(presses, s.k));
                                  // The callback's return value says whether to go on. A wrong
                                  // answer gives false and ends the walk early, which then shows
                                  // in the count as well.
                                  return plays_to_goal(puzzle, lights, presses);
                              }),
                  Status::ok);
        // With this count, no repeats among the sorted indices, and each answer played to the
        // goal, the walk must have given exactly the full set, in whatever order.
        EXPECT_EQ(walked, s.answers[at]);
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
    }
    // Made boards need exactly the presses asked.
    quorvel::Number most = puzzle.most_presses();
    ASSERT_EQ(most.status, Status::ok);
    int largest = 0;
    for (int f : s.fewest) {
        // Boards without an answer hold INT_MAX and have to be passed over, or they would be taken
        // for the hardest.
        largest = f == INT_MAX ? largest : std::max(largest, f);
    }
    // most_presses is a bound, so it may lie above the hardest board there is but not below it.
    // The loops further down depend on that.
    EXPECT_GE(most.value, largest);
    quorvel::Number made = puzzle.most_made();
    ASSERT_EQ(made.status, Status::ok);
    for (int presses = 0; presses <= made.value; ++presses) {
        quorvel::MadeBoard board = puzzle.make_board(presses, 7);
        ASSERT_EQ(board.status, Status::ok) << presses;
        // The puzzle's claim about a made board is checked against the search: the lights must
        // need exactly the number asked, and not merely have an answer of that length.
        EXPECT_EQ(s.fewest[static_cast<std::size_t>(index_of(board.lights, s.k))], presses);
    }
    // Past most_made, up to the bound: a board that needs them, or
    // none_found with the lights at the goal.
    for (int presses = made.value + 1; presses <= most.value; ++presses) {
        quorvel::MadeBoard board = puzzle.make_board(presses, 7);
        if (board.status == Status::ok) {
            EXPECT_EQ(s.fewest[static_cast<std::size_t>(index_of(board.lights, s.k))], presses);
        } else {
            // An ok is also accepted in this range, provided the board is right. What is ruled out
            // is a board that needs some other number of presses.
            EXPECT_EQ(board.status, Status::none_found) << presses;
            EXPECT_EQ(board.lights, puzzle.goal());
        }
    }
    EXPECT_EQ(puzzle.make_board(most.value + 1, 7).status, Status::no_such_board);
}

TEST(Api, EveryQuestionOnEveryTinyBoardMatchesTheSearch) {
    const quorvel::Shape shapes[] = {quorvel::SHAPE_CROSS, quorvel::SHAPE_X, quorvel::SHAPE_BLOCK,
                                     quorvel::SHAPE_SIGMA, LOPSIDED};
    struct Colours {
        // k = 4 and k = 6 are not prime, so some colours other than 0 have no inverse, and
        // elimination that divides freely would go wrong there.
        int k;
        int goal;
        int most_cells;  // k^cells press sets at most a few thousand
    };
    const Colours colours[] = {{2, 0, 9}, {2, 1, 8}, {3, 2, 6}, {4, 1, 5}, {6, 5, 4}};
    // The smallest sides are narrower than the shapes. With wrap on, different cells of a shape
    // can land on the same light, or on the button's own.
    const int sides[][2] = {{1, 1}, {2, 1}, {3, 1}, {2, 2}, {3, 2}, {4, 2}, {3, 3}};
    for (quorvel::Shape shape : shapes) {
        for (bool wrap : {false, true}) {
            for (const Colours& c : colours) {
                for (const auto& side : sides) {
                    // Drops the sizes whose press sets would be too many for this k. Three colours
                    // stop at 6 cells, so 3 x 2 is run and 4 x 2 is not.
                    if (side[0] * side[1] > c.most_cells) {
                        continue;
                    }
                    Tiny tiny{Rule{shape, wrap, c.k, c.goal}, side[0], side[1]};
                    // The checks fail inside another function, where the line alone would not tell
                    // which board was at hand. The trace adds the rule and size to each message
                    // from within this scope.
                    SCOPED_TRACE(testing::Message()
                                 << "shape " << shape << " wrap " << wrap << " k " << c.k
                                 << " goal " << c.goal << " " << side[0] << " x " << side[1]);
                    check_every_board(tiny);
                }
            }
        }
    }
}

// ---- The engines' own answers and boards, unchanged through the API

std::uint64_t next_random(std::uint64_t* state) {
    // The SplitMix64 steps: a fixed odd increment, then two rounds of shift and multiply, all
    // modulo 2^64. The caller's state moves on with each call, so a test that starts from the same
    // number gets the same boards on each run and platform.
    std::uint64_t z = (*state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Draws one number per cell, in cell order, so changing the size or the order of the draws changes
// the boards that follow. The result may well have no answer.
Cells random_board(int cells, int k, std::uint64_t* state) {
    Cells board(static_cast<std::size_t>(cells));
    for (auto& light : board) {
        light = static_cast<std::uint8_t>(next_random(state) % static_cast<std::uint64_t>(k));
    }
    return board;
}

TEST(Api, ThePlainRuleAnswersAsTheAnySizeSolverDoes) {
#ifdef QUORVEX_LIGHT_TESTS
    const Size sizes[] = {{5, 5}, {7, 4}, {19, 19}, {33, 17}};  // under an emulator
#else
    // Sizes on both sides of 20 x 20, square and not, so that the routes for small and large
    // boards are both compared with the any-size solver.
    const Size sizes[] = {{5, 5}, {7, 4}, {19, 19}, {20, 20}, {33, 17}, {100, 100}, {64, 64}};
#endif
    std::uint64_t state = 24;
    for (const auto& size : sizes) {
        int columns = size.columns;
        int rows = size.rows;
        int cells = columns * rows;
        quorvel::Puzzle puzzle(quorvel::PLAIN_RULE, columns, rows);
        // The press system keeps its tables in caller's memory, so this vector has to outlive
        // system. Using 64-bit words gives it their alignment.
        std::vector<std::uint64_t> tables(quorvel::press_system_bytes(columns, rows) / 8);
        quorvel::PressSystem system{};
        ASSERT_TRUE(quorvel::build_press_system(columns, rows, tables.data(), &system));
        std::vector<std::uint64_t> lights_words(quorvel::pattern_bytes(columns, rows) / 8);
        std::vector<std::uint64_t> presses_words(lights_words.size());
        quorvel::Pattern lights{};
        quorvel::Pattern presses{};
        quorvel::make_pattern(columns, rows, lights_words.data(), &lights);
        quorvel::make_pattern(columns, rows, presses_words.data(), &presses);
        std::vector<std::uint64_t> work(quorvel::fewest_work_bytes(&system) / 8 + 1);
        quorvel::Count count{};
        ASSERT_EQ(quorvel::answer_count(puzzle.system(), &count), Status::ok);
        // With two colours the number of answers is 2 to the nullity, so it is the first exponent,
        // that of 2, that must match.
        EXPECT_EQ(count.exponent[0], static_cast<std::uint32_t>(system.nullity));
        for (int trial = 0; trial < 4; ++trial) {
            Cells board = random_board(cells, 2, &state);
            if (trial % 2 == 0) {  // a solvable one
                // Random presses played from the all-0 goal. Pressing the same set again undoes
                // them, so an answer is sure to exist. The odd trials keep the random board, which
                // may have none.
                Cells pressed = random_board(cells, 2, &state);
                board.assign(static_cast<std::size_t>(cells), 0);
                ASSERT_EQ(puzzle.play_presses(board, pressed), Status::ok);
            }
            quorvel::pattern_from_cells(board.data(), &lights);
            quorvel::Fewest want =
                quorvel::solve_fewest(&system, &lights, work.data(), work.size() * 8, &presses);
            Cells want_presses(static_cast<std::size_t>(cells));
            // Copied out now, because one_answer further down writes its own answer into the same
            // pattern.
            quorvel::cells_from_pattern(&presses, want_presses.data());
            quorvel::Answer got = puzzle.fewest(board);
            ASSERT_EQ(got.status, want.presses < 0 ? Status::no_answer : Status::ok);
            if (want.presses < 0) {
                continue;
            }
            EXPECT_EQ(got.count, want.presses);
            EXPECT_EQ(got.proven, want.proven);
            // The same buttons and not just the same number of them. Where several answers tie for
            // the fewest, the API has to pick the one the engine picks.
            EXPECT_EQ(got.presses, want_presses);
            ASSERT_TRUE(quorvel::one_answer(&system, &lights, &presses));
            quorvel::cells_from_pattern(&presses, want_presses.data());
            // solve is held to the engine's one_answer, which need not be the fewest found above.
            EXPECT_EQ(puzzle.solve(board).presses, want_presses);
        }
    }
}

// The plain rule's fewest within a budget: below the 2^q combinations its
// proof goes through (q quiet sets, past the 6 always walked) the answer
// is valid and not proven, its bound at most the fewest; at 2^q it is the
// fewest. The fewest is the least of every answer the walk gives.
TEST(Api, APlainBudgetBelowTheProofClaimsNoneAndBoundsTheFewest) {
#ifdef QUORVEX_LIGHT_TESTS
    const Size sizes[] = {{9, 9}};  // under an emulator: 19 x 19 walks 2^16 answers
#else
    const Size sizes[] = {{9, 9}, {19, 19}};
#endif
    std::uint64_t state = 30;
    for (const auto& size : sizes) {
        int cells = size.columns * size.rows;
        quorvel::Puzzle puzzle(quorvel::PLAIN_RULE, size.columns, size.rows);
        int quiet = quorvel::quiet_count(puzzle.system());
        // The test needs a budget that falls short. With 6 quiet sets or fewer everything is
        // walked regardless, and a budget of 1 would then be proven as well.
        ASSERT_GT(quiet, 6);
        // 2 to the number of quiet sets, the full number of combinations. For 19 x 19 that is 2^16
        // = 65,536.
        std::uint64_t all = std::uint64_t{1} << quiet;
        for (int trial = 0; trial < 2; ++trial) {
            Cells board(static_cast<std::size_t>(cells), 0);
            ASSERT_EQ(puzzle.play_presses(board, random_board(cells, 2, &state)), Status::ok);
            // One more than any press set of the plain rule can have, so the first answer walked
            // replaces it.
            int fewest = cells + 1;
            ASSERT_EQ(puzzle.walk(board,
                                  [&](const Cells& presses) {
                                      fewest =
                                          std::min(fewest, static_cast<int>(std::count(
                                                               presses.begin(), presses.end(), 1)));
                                      return true;
                                  }),
                      Status::ok);
            // The least budget, one short of the proof, and just enough. The middle one shows that
            // a single combination left out is enough to lose the claim.
            for (std::uint64_t budget : {std::uint64_t{1}, all - 1, all}) {
                quorvel::Answer got = puzzle.fewest(board, budget);
                ASSERT_EQ(got.status, Status::ok);
                Cells played = board;
                ASSERT_EQ(puzzle.play_presses(played, got.presses), Status::ok);
                EXPECT_EQ(played, puzzle.goal());
                EXPECT_EQ(got.proven, budget == all) << budget;
                // An unproven answer may be longer than the fewest, but its bound must still lie
                // at or below it. Both are compared with the value found by walking, not with each
                // other.
                EXPECT_GE(got.count, fewest) << budget;
                EXPECT_LE(got.lower_bound, fewest) << budget;
                if (got.proven) {
                    EXPECT_EQ(got.count, fewest);
                    EXPECT_EQ(got.lower_bound, fewest);
                }
            }
        }
    }
}

// The made boards, pinned: the page's daily puzzle and every board a seed
// names must stay the same board wherever and whenever it is made. A hash
// of every board for difficulties 0 to past most_made and three seeds.
constexpr std::uint64_t FNV_PRIME = 1099511628211U;

// FNV-1a over the lights, one byte at a time. The hash is passed in and returned, so a chain of
// calls depends on the order of the boards. The status goes in last, so the same lights with
// another status give another hash.
std::uint64_t fnv(std::uint64_t hash, const Cells& board, Status status) {
    for (std::uint8_t light : board) {
        hash = (hash ^ std::uint64_t{light}) * FNV_PRIME;
    }
    return (hash ^ static_cast<std::uint64_t>(status)) * FNV_PRIME;
}

// A change in a hash means that at least one board or status changed for some number of presses
// and seed. It does not say which one, so the most_made value is checked first and on its own.
TEST(Api, MadeBoardsStayTheSame) {
    // Spelled out as bits, so these hashes rest on this value and not on the constant from the
    // tests' header.
    const std::uint32_t lopsided = (1U << 12) | (1U << 13) | (1U << 2) | (1U << 16);
    struct Case {
        Rule rule;
        int side;
        int most_made;
        std::uint64_t hash;
    };
    const Case cases[] = {
        {quorvel::PLAIN_RULE, 5, 15, 0x395e93f15c39d6fdULL},
        {quorvel::PLAIN_RULE, 9, 35, 0x5bcdf94d4a153debULL},
        {quorvel::PLAIN_RULE, 20, 400, 0x0692c7eceeaa59d5ULL},
        {{quorvel::SHAPE_CROSS, false, 2, 1}, 7, 49, 0x45969191d2031929ULL},
        {{quorvel::SHAPE_X, true, 3, 0}, 6, 36, 0x7fe0dfe2e1bf2a81ULL},
        {{quorvel::SHAPE_BLOCK, false, 2, 0}, 10, 100, 0x8bda0d4d0affa5ceULL},
        {{quorvel::SHAPE_SIGMA, true, 4, 3}, 5, 26, 0x94dda04e1b6ede3eULL},
        {{lopsided, false, 6, 2}, 4, 60, 0xdfdcee2a2e20ee14ULL},
        {{quorvel::SHAPE_CROSS, false, 5, 0}, 20, 1600, 0x32a47bc3e9f6b92cULL},
    };
    for (const Case& c : cases) {
        quorvel::Puzzle puzzle(c.rule, c.side, c.side);
        int most = puzzle.most_made().value;
        EXPECT_EQ(most, c.most_made);
        // The standard 64-bit FNV starting value. Each case starts from it afresh, so one case's
        // boards do not affect another's hash.
        std::uint64_t hash = 14695981039346656037ULL;
        // Steps through the range in about eight parts. With most at 15 the step is 2, so presses
        // go 0, 2, and so on to 16, one past the most made: 9 values with three seeds each.
        // Changing the step or the seeds changes all the hashes.
        for (int presses = 0; presses <= most + 1; presses += 1 + most / 8) {
            for (std::uint64_t seed :
                 {std::uint64_t{1}, std::uint64_t{20261225}, std::uint64_t{977}}) {
                quorvel::MadeBoard made = puzzle.make_board(presses, seed);
                hash = fnv(hash, made.lights, made.status);
            }
        }
        EXPECT_EQ(hash, c.hash) << "shape " << c.rule.shape << " side " << c.side;
    }
}

// The family's engine as the oracle of every other rule, on boards made by
// random presses and on random ones: the same answers' number, the same
// fewest presses (proven alike), the same set of answers walked, a reason
// exactly where it finds none, and as few changes. Nothing here depends on
// the order of the answers, which another engine may choose otherwise.
TEST(Api, EveryRuleAgreesWithTheFamilyEngine) {
    const Rule rules[] = {{quorvel::SHAPE_X, false, 2, 0},
                          {quorvel::SHAPE_BLOCK, true, 3, 1},
                          {quorvel::SHAPE_SIGMA, false, 4, 3},
                          {LOPSIDED, true, 6, 5},
                          {quorvel::SHAPE_CROSS, true, 5, 2},
                          {quorvel::SHAPE_CROSS, false, 2, 1},
                          {LOPSIDED, false, 9, 4}};
#ifdef QUORVEX_LIGHT_TESTS
    const Size sizes[] = {{3, 4}, {5, 5}, {8, 6}};  // under an emulator
#else
    const Size sizes[] = {{3, 4}, {5, 5}, {8, 6}, {20, 20}};
#endif
    // Static storage keeps these objects off the stack, and they are used again for each rule and
    // size. What the previous round left in them is replaced when the next system is built.
    static quorvel::FamilySystem family;
    static quorvel::FamilyWalk walk;
    static quorvel::ChangeWork changes;
    std::uint64_t state = 7;
    for (const Rule& rule : rules) {
        for (const auto& size : sizes) {
            int columns = size.columns;
            int rows = size.rows;
            int cells = columns * rows;
            SCOPED_TRACE(testing::Message()
                         << "shape " << rule.shape << " wrap " << rule.wrap << " k " << rule.colours
                         << " " << columns << " x " << rows);
            ASSERT_TRUE(quorvel::build_family_system(&rule, columns, rows, &family));
            quorvel::Puzzle puzzle(rule, columns, rows);
            ASSERT_EQ(puzzle.status(), Status::ok);
            // The engine's count is one 64-bit number while the API writes its count out in full,
            // so the two are compared just where the count is well within 64 bits.
            if (family.answer_count < (std::uint64_t{1} << 60)) {
                EXPECT_EQ(puzzle.answer_count(), std::to_string(family.answer_count));
            }
            // Done once for each system, with the work then used for all its boards. When the
            // search is not carried out there is nothing to compare with, and the changes are
            // skipped below.
            bool searched = quorvel::search_family_changes(&family, &changes);
            for (int trial = 0; trial < 6; ++trial) {
                Cells board = random_board(cells, rule.colours, &state);
                if (trial % 2 == 0) {
                    // Random presses from the goal give a board with an answer, since adding the
                    // missing presses of each button up to k brings it back. The odd trials stay
                    // random and supply boards without one.
                    board = puzzle.goal();
                    ASSERT_EQ(puzzle.play_presses(board, random_board(cells, rule.colours, &state)),
                              Status::ok);
                }
                quorvel::ColourBoard lights{};
                quorvel::clear_colour_board(&lights, columns, rows);
                // The cells are copied as one run of bytes, which relies on both sides holding one
                // byte per light in the same order with no gap between rows.
                std::memcpy(lights.colour, board.data(), board.size());
                quorvel::ColourBoard best{};
                // Given the number of answers that the engine itself asks for to prove the fewest.
                // Even so its result may be unproven, which the checks below allow for.
                quorvel::FewestPresses want = quorvel::fewest_family_presses(
                    &family, &lights, quorvel::family_proof_answers(&family), &walk, &best);
                quorvel::Answer got = puzzle.fewest(board);
                ASSERT_EQ(got.status == Status::ok, want.presses >= 0);
                // A reason has to be found exactly when there is no answer. The two tests in a row
                // cover both directions, as each compares a truth value and not just one case.
                EXPECT_EQ(puzzle.explain(board).status == Status::ok, want.presses < 0);
                if (searched) {
                    quorvel::ColourBoard changed{};
                    EXPECT_EQ(puzzle.fewest_changes(board).changes,
                              quorvel::fewest_family_changes(&family, &lights, &changes, &changed));
                }
                if (want.presses < 0) {
                    continue;
                }
                // The search proves all that the walk does, and more; what
                // it proves or bounds is never past an answer the walk found.
                EXPECT_TRUE(got.proven || !want.proven);
                // An implication in each direction: what the oracle proved the API must match, and
                // what the API proved the oracle's answer may not beat.
                if (want.proven) {
                    EXPECT_EQ(got.count, want.presses);
                }
                EXPECT_LE(got.lower_bound, want.presses);
                EXPECT_LE(got.lower_bound, got.count);
                if (got.proven) {
                    EXPECT_LE(got.count, want.presses);
                    EXPECT_EQ(got.lower_bound, got.count);
                }
                // Keeps the full listing to at most 4096 answers a board, since both sides hold
                // all of them in memory as text before they are compared.
                if (family.answer_count > 4096) {
                    continue;
                }
                // As text, which sorts without the compiler's false alarm
                // on a sort of byte vectors.
                std::vector<std::string> walked;
                puzzle.walk(board, [&](const Cells& presses) {
                    walked.emplace_back(presses.begin(), presses.end());
                    return true;
                });
                std::vector<std::string> oracle;
                // The first call sets the walk up again from the start, which it needs because
                // fewest_family_presses was given the same walk to work in.
                for (bool more = quorvel::first_family_answer(&family, &lights, &walk); more;
                     more = quorvel::next_family_answer(&walk)) {
                    // Copied at each step, as the walk keeps its current answer in one place and
                    // the next step replaces it.
                    oracle.emplace_back(walk.answer.colour, walk.answer.colour + cells);
                }
                std::sort(walked.begin(), walked.end());
                std::sort(oracle.begin(), oracle.end());
                EXPECT_EQ(walked, oracle);
            }
        }
    }
}

// On 5 x 5 the plain rule's walk is the four answers in the order the
// console's all_solutions gives them, answer 0 the quick solver's.
TEST(Api, ThePlainRulesFiveByFiveWalkIsTheConsolesOrder) {
    quorvel::Puzzle puzzle(quorvel::PLAIN_RULE, 5, 5);
    std::uint64_t state = 5;
    for (int trial = 0; trial < 20; ++trial) {
        Cells board = puzzle.goal();
        ASSERT_EQ(puzzle.play_presses(board, random_board(25, 2, &state)), Status::ok);
        quorvel::Board five{};
        for (int cell = 0; cell < 25; ++cell) {
            // Cells are numbered along the rows, so cell 7 of a 5 x 5 board is row 1, column 2.
            // The comparison below uses the same division and remainder.
            five.cell[cell / 5][cell % 5] = board[static_cast<std::size_t>(cell)];
        }
        quorvel::Solution answers[quorvel::ANSWER_COUNT]{};
        ASSERT_EQ(quorvel::all_solutions(&five, answers), quorvel::ANSWER_COUNT);
        int n = 0;
        puzzle.walk(board, [&](const Cells& presses) {
            for (int cell = 0; cell < 25; ++cell) {
                // Compared answer by answer at the same n, without sorting, so the order is part
                // of what is tested here and not just the set.
                EXPECT_EQ(presses[static_cast<std::size_t>(cell)] != 0,
                          answers[n].cell[cell / 5][cell % 5] == 1);
            }
            ++n;
            return true;
        });
        EXPECT_EQ(n, quorvel::ANSWER_COUNT);
    }
}

// Past 20 x 20 every other rule goes to the chase engine: boards made by
// random presses have answers that play to the goal, the fewest is never
// more than answer 0, every answer walked plays to the goal, and a board
// without an answer comes with weights that every press leaves unchanged.
TEST(Api, EveryRulePastTwentyAnswersAndExplains) {
    const Rule rules[] = {{quorvel::SHAPE_X, false, 2, 0},     {quorvel::SHAPE_BLOCK, true, 3, 1},
                          {quorvel::SHAPE_SIGMA, false, 4, 3}, {LOPSIDED, true, 6, 5},
                          {quorvel::SHAPE_CROSS, true, 2, 0},  {LOPSIDED, false, 9, 4}};
    // Each size has at least one side past 20, with the long side lying across in one and down in
    // another.
    const Size sizes[] = {{21, 3}, {24, 21}, {5, 40}};
    std::uint64_t state = 11;
    for (const Rule& rule : rules) {
        for (const auto& size : sizes) {
            int columns = size.columns;
            int rows = size.rows;
            int cells = columns * rows;
            SCOPED_TRACE(testing::Message()
                         << "shape " << rule.shape << " wrap " << rule.wrap << " k " << rule.colours
                         << " " << columns << " x " << rows);
            quorvel::Puzzle puzzle(rule, columns, rows);
            ASSERT_EQ(puzzle.status(), Status::ok);
            quorvel::MadeBoard made = puzzle.make_board(1, 1);
            // Some of these rules and sizes may not be able to prove how many presses a board
            // needs, and saying cannot_prove is accepted. Any other status but ok fails, and a
            // board that is made must need exactly 1.
            if (made.status != Status::cannot_prove) {
                ASSERT_EQ(made.status, Status::ok);
                quorvel::Answer one = puzzle.fewest(made.lights);
                EXPECT_TRUE(one.proven);
                EXPECT_EQ(one.count, 1);
            }
            quorvel::Repair repair = puzzle.fewest_changes(puzzle.goal());
            // The goal is already solvable, so no light has to change. too_many is let through as
            // an honest refusal of the search, but a wrong number is not.
            if (repair.status != Status::too_many) {
                EXPECT_EQ(repair.status, Status::ok);
                EXPECT_EQ(repair.changes, 0);
            }
            for (int trial = 0; trial < 4; ++trial) {
                Cells board = puzzle.goal();
                ASSERT_EQ(puzzle.play_presses(board, random_board(cells, rule.colours, &state)),
                          Status::ok);
                // The random presses are drawn even on odd trials, where the board is then
                // replaced. Removing that draw would shift all the boards that follow.
                if (trial % 2 == 1) {
                    board = random_board(cells, rule.colours, &state);
                }
                quorvel::Answer one = puzzle.solve(board);
                // A small budget of 64, so best may be unproven. That is why it is compared with
                // answer 0 as no longer than it and not as the fewest.
                quorvel::Answer best = puzzle.fewest(board, 64);
                if (trial % 2 == 0) {
                    // Only the boards made by presses are certain to have an answer. For the
                    // random ones solve decides, and fewest has to agree with it.
                    ASSERT_EQ(one.status, Status::ok);
                }
                ASSERT_EQ(best.status, one.status);
                if (one.status == Status::no_answer) {
                    quorvel::Explanation why = puzzle.explain(board);
                    ASSERT_EQ(why.status, Status::ok);
                    EXPECT_NE(why.board_sum, why.goal_sum);
                    for (int row = 0; row < rows; ++row) {
                        for (int column = 0; column < columns; ++column) {
                            Cells pressed(static_cast<std::size_t>(cells), 0);
                            // Pressing one button on a board of zeros leaves just what that button
                            // adds to each light. The weighted sum of that is how far one press
                            // moves the sum, and it has to divide by k for each button in turn.
                            puzzle.press_button(pressed, column, row);
                            int sum = 0;
                            for (std::size_t cell = 0; cell < pressed.size(); ++cell) {
                                sum += pressed[cell] * why.weight[cell];
                            }
                            EXPECT_EQ(sum % rule.colours, 0);
                        }
                    }
                    continue;
                }
                EXPECT_EQ(puzzle.explain(board).status, Status::solvable);
                EXPECT_TRUE(plays_to_goal(puzzle, board, one.presses));
                EXPECT_TRUE(plays_to_goal(puzzle, board, best.presses));
                EXPECT_LE(best.count, one.count);
                int walked = 0;
                puzzle.walk(board, [&](const Cells& presses) {
                    EXPECT_TRUE(plays_to_goal(puzzle, board, presses));
                    // Stops after 20 answers, as boards of this size can have far more than could
                    // be walked. The twentieth call returns false.
                    return ++walked < 20;
                });
                // Without this a walk that gave no answers at all would pass, since the check
                // inside the callback would not have run once.
                EXPECT_GE(walked, 1);
            }
        }
    }
}

}  // namespace
