// The library's storage contract under arbitrary placements (system.h,
// graph.h): a system, its boards, its results and its work laid anywhere
// in one block of memory, systems built again over the storage of walks
// and kept searches, and the owning classes moved. Beyond no undefined
// behaviour, each run must keep what the headers promise:
//  - a call whose written bytes meet another argument or the system's
//    storage says overlapping and changes no byte of the block; one whose
//    arguments lie apart never says overlapping and leaves the grid's
//    system as it was, and its answer plays to the goal;
//  - a walk of a system built again over the same storage says bad_walk,
//    and work kept for one system gives another the answer fresh work gives;
//  - a Puzzle or GraphPuzzle moved from says bad_system to every question,
//    and the one moved to answers as the first did.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include <quorvel/graph.h>
#include <quorvel/quorvel.h>

namespace {

using quorvel::Cells;
using quorvel::Status;

// Prints the property and aborts, so a broken promise stops the run as a crash with its name on
// stderr. Being noreturn, it never hands control back to the check that failed.
[[noreturn]] void broken(const char* property) {
    (void)std::fprintf(stderr, "broken: %s\n", property);
    std::abort();
}

// An ordinary function rather than assert, so the checks stay in builds that define NDEBUG. The
// calls made inside its arguments also run in every build.
void require(bool holds, const char* property) {
    if (!holds) {
        broken(property);
    }
}

// The input read a byte at a time; past its end, zeros.
struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    // The position stops at size, so a short input still gives a whole run: every later choice
    // reads as zero.
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    // Four bytes, the first one highest. With only 01 02 left in the input the result is
    // 0x01020000, the missing bytes counting as zeros.
    std::uint32_t word() {
        std::uint32_t w = 0;
        for (int i = 0; i < 4; ++i) {
            w = w << 8 | byte();
        }
        return w;
    }
};

// A run of bytes of the block by its offset: the fuzzer's own arithmetic,
// apart from the library's.
struct Run {
    std::size_t offset;
    std::size_t bytes;
};

// Runs are half open, so neighbours that only touch do not meet: {0, 8} and {8, 4} are apart
// because 8 < 8 fails. An empty run meets nothing, wherever its offset falls.
bool meet(Run a, Run b) {
    return a.bytes > 0 && b.bytes > 0 && a.offset < b.offset + b.bytes &&
           b.offset < a.offset + a.bytes;
}

// Tests written runs against each other and against read runs. Two read runs may share bytes
// without counting, so for a grid solve, lights lying over the system's storage are still
// arguments apart.
bool any_meet(const std::vector<Run>& written, const std::vector<Run>& read) {
    for (std::size_t i = 0; i < written.size(); ++i) {
        // Starting past i tests each pair once and keeps a run from meeting itself.
        for (std::size_t j = i + 1; j < written.size(); ++j) {
            if (meet(written[i], written[j])) {
                return true;
            }
        }
        for (const Run& other : read) {
            if (meet(written[i], other)) {
                return true;
            }
        }
    }
    return false;
}

// One block of aligned memory that everything of a run lies in.
struct Block {
    // The element type aligns offset 0 for any ordinary object, so the system can be built there,
    // and any offset divisible by 8 stays 8-aligned. The constructor adds one element beyond the
    // whole ones, so the block is always longer than the bytes asked for.
    std::vector<std::max_align_t> words;
    // Zeroed byte by byte: a vector of max_align_t leaves the padding of
    // its long double as the memory gave it.
    explicit Block(std::size_t bytes) : words(bytes / sizeof(std::max_align_t) + 1) {
        std::memset(words.data(), 0, words.size() * sizeof(std::max_align_t));
    }
    // No bounds check: offsets come from lay_out, which keeps each run inside its total. An empty
    // run may sit exactly at that total, and the extra element still leaves its pointer inside the
    // vector.
    std::uint8_t* at(std::size_t offset) {
        return reinterpret_cast<std::uint8_t*>(words.data()) + offset;
    }
    // Takes the whole block, the gaps between runs and the spare bytes at the end included, so
    // comparing two copies shows a write anywhere in it and not just in the arguments.
    std::vector<std::uint8_t> copy() const {
        const auto* base = reinterpret_cast<const std::uint8_t*>(words.data());
        return {base, base + words.size() * sizeof(std::max_align_t)};
    }
};

// The argument layout: the system's storage first, then each argument's
// own room, or now and then a place anywhere in the block.
struct Layout {
    Run system;
    Run lights;
    Run presses;
    Run work;
    Run record;  // a result, reason, count or walk pointer
    std::size_t total;
};

// The next multiple of 8 at or above the size: 0 stays 0, 9 becomes 16 and 16 stays 16.
std::size_t round8(std::size_t bytes) { return (bytes + 7) / 8 * 8; }

// boards: the bytes of each board's room; words: the boards are packed
// words (packed.h), 8-aligned as their type asks.
Layout lay_out(Input* in, std::size_t system_bytes, std::size_t boards, std::size_t work_bytes,
               bool words = false) {
    Layout layout{};
    // The system never moves from offset 0. Overlaps with it come from the other runs being moved
    // onto it.
    layout.system = Run{0, system_bytes};
    std::size_t end = round8(system_bytes);
    // The order matters: the index picks the size below, the two bits of the moving byte, and
    // whether the offset must be 8-aligned (work and record are 2 and 3).
    Run* runs[4] = {&layout.lights, &layout.presses, &layout.work, &layout.record};
    const std::size_t sizes[4] = {boards, boards, work_bytes, 32};
    for (int i = 0; i < 4; ++i) {
        *runs[i] = Run{end, sizes[i]};
        // The extra 8 bytes keep runs in their own rooms from touching. With a system of 100 bytes
        // and boards of 9, end starts at 104, lights lie at 104, presses at 104 + 16 + 8 = 128 and
        // the work at 152.
        end += round8(sizes[i]) + 8;
    }
    layout.total = end;
    // Four fields of two bits, lowest first, and a run moves only when its field is 3. So 0x03
    // moves the lights alone, 0xC0 the record alone, and a zero byte, as from a spent input,
    // leaves everything apart.
    std::uint8_t moved = in->byte();
    for (int i = 0; i < 4; ++i) {
        if ((static_cast<unsigned>(moved) >> (2U * static_cast<unsigned>(i)) & 3U) == 3) {
            // Anywhere the run fits, 8-aligned for the work and the record
            // (so that the overlap, not the alignment, is what is refused).
            std::size_t room = end - sizes[i];
            // The offset may be as large as room itself, where the run ends exactly at the end of
            // the block. Rounding down to a multiple of 8 afterwards can only move it further
            // inside.
            std::size_t offset = static_cast<std::size_t>(in->word()) % (room + 1);
            runs[i]->offset = i >= 2 || words ? offset / 8 * 8 : offset;
        }
    }
    return layout;
}

// The goal is one colour for the whole board, so a single cell of another colour fails it.
bool at_goal(const std::vector<std::uint8_t>& lights, int goal) {
    return std::all_of(lights.begin(), lights.end(), [goal](std::uint8_t l) { return l == goal; });
}

// ---- The grid's calls, their arguments placed in one block

enum Call : std::uint8_t {
    SOLVE,
    FEWEST,
    EXPLAIN,
    WALK,
    PLAY,
    PRESS,
    CHANGES,
    MAKE,
    QUIET,
    PACK,          // cells (lights) into a packed board (presses)
    SOLVE_PACKED,  // packed lights and presses
    // The count of the calls, not a call. The input byte is taken modulo it, so it is never
    // picked; the switches name it beside QUIET to cover every enumerator.
    CALLS
};

// Which runs the call writes and which it reads.
void runs_of(Call call, const Layout& l, std::vector<Run>* written, std::vector<Run>* read) {
    // The record's room is 32 bytes whatever the call, but only the bytes of the type really
    // written count here. Using the whole room would expect a refusal where another argument lies
    // just behind a smaller record.
    Run record{l.record.offset, call == WALK      ? sizeof(quorvel::Walk*)
                                : call == EXPLAIN ? sizeof(quorvel::Reason)
                                                  : sizeof(quorvel::Presses)};
    // These lists are the expected answer to whether the call overlaps, so they must follow the
    // arguments grid_call passes. Runs a call does not take are left out: PLAY may have its work
    // or record lying anywhere, even over its lights.
    switch (call) {
    case SOLVE:
    case FEWEST:
    case EXPLAIN:
    case WALK:
    case CHANGES:
    case SOLVE_PACKED:
        *written = {l.presses, call == CHANGES ? Run{l.record.offset, sizeof(int)} : record,
                    l.work};
        *read = {l.lights, l.system};
        break;
    // Playing changes the lights in place, so they are the written run and the presses are only
    // read, the reverse of a solve.
    case PLAY:
        *written = {l.lights};
        *read = {l.presses, l.system};
        break;
    case PACK:
        *written = {l.presses};
        *read = {l.lights, l.system};
        break;
    case PRESS:
        *written = {l.lights};
        *read = {l.system};
        break;
    // The made board comes out in the lights' run, while the quiet set below comes out in the
    // presses' run.
    case MAKE:
        *written = {l.lights, l.work};
        *read = {l.system};
        break;
    case QUIET:
    case CALLS:
        *written = {l.presses, l.work};
        *read = {l.system};
        break;
    }
}

// Calls that take no work, such as PLAY and PRESS, fall to the size of a solve, so lay_out still
// gets a work run to place. WALK and SOLVE_PACKED have their sizes asked for elsewhere, in
// grid_placements.
quorvel::Task task_of(Call call) {
    switch (call) {
    case FEWEST:
        return quorvel::Task::fewest;
    case EXPLAIN:
        return quorvel::Task::explain;
    case CHANGES:
        return quorvel::Task::changes;
    case MAKE:
        return quorvel::Task::make;
    case QUIET:
        return quorvel::Task::quiet;
    default:
        return quorvel::Task::solve;
    }
}

// Passes the places on as they are, overlapping or not. The typed casts rely on lay_out having
// 8-aligned the record and the work, and both boards when the call takes packed words.
Status grid_call(Call call, const quorvel::System* system, Block* block, const Layout& l,
                 std::size_t work_bytes) {
    std::uint8_t* lights = block->at(l.lights.offset);
    std::uint8_t* presses = block->at(l.presses.offset);
    void* work = block->at(l.work.offset);
    void* record = block->at(l.record.offset);
    switch (call) {
    case SOLVE:
        return quorvel::solve(system, lights, presses, static_cast<quorvel::Presses*>(record), work,
                              work_bytes);
    case FEWEST:
        return quorvel::fewest(system, lights, 64, presses, static_cast<quorvel::Presses*>(record),
                               work, work_bytes);
    case EXPLAIN:
        return quorvel::explain(system, lights, presses, static_cast<quorvel::Reason*>(record),
                                work, work_bytes);
    case WALK:
        return quorvel::start_walk(system, lights, presses, work, work_bytes,
                                   static_cast<quorvel::Walk**>(record));
    case PLAY:
        return quorvel::play_presses(system, lights, presses);
    case PRESS:
        // Button 0, 0 exists on every grid made here, since both sides are at least 1.
        return quorvel::press_button(system, lights, 0, 0);
    case CHANGES:
        return quorvel::fewest_changes(system, lights, presses, static_cast<int*>(record), work,
                                       work_bytes);
    case MAKE:
        return quorvel::make_board(system, 1, 7, lights, work, work_bytes);
    case PACK:
        return quorvel::pack_board(system, lights, reinterpret_cast<std::uint64_t*>(presses));
    case SOLVE_PACKED:
        return quorvel::solve_packed(system, reinterpret_cast<std::uint64_t*>(lights),
                                     reinterpret_cast<std::uint64_t*>(presses),
                                     static_cast<quorvel::Presses*>(record), work, work_bytes);
    case QUIET:
    case CALLS:
        return quorvel::quiet_set(system, 0, presses, work, work_bytes);
    }
    // Each enumerator returns above. This gives the function a value on the path a compiler must
    // still allow for, an enum holding some other number.
    return Status::ok;
}

quorvel::Rule grid_rule(Input* in) {
    constexpr quorvel::Shape NAMED[4] = {quorvel::SHAPE_CROSS, quorvel::SHAPE_X,
                                         quorvel::SHAPE_BLOCK, quorvel::SHAPE_SIGMA};
    // One byte gives the whole rule: bits 0 and 1 the shape, bit 2 the flag, bit 3 the goal, and
    // bit 4 whether the higher bits choose the colours. For 0x79 that is SHAPE_X, false, 2 + 3 % 4
    // = 5 colours and goal 1. The goal is 0 or 1, below even the smallest count of two colours.
    std::uint8_t pick = in->byte();
    int colours = (pick & 16U) != 0 ? 2 + (pick >> 5) % 4 : 2;
    return quorvel::Rule{NAMED[pick & 3U], (pick & 4U) != 0, colours, (pick & 8U) != 0 ? 1 : 0};
}

// Every cell at a colour of the input, below k.
std::vector<std::uint8_t> board_of(Input* in, std::size_t cells, int k) {
    std::vector<std::uint8_t> board(cells);
    for (std::uint8_t& cell : board) {
        // Both makers of rules give at least two colours, so the modulo never divides by zero. A
        // board takes one input byte a cell, so its size decides where the reads after it begin.
        cell = static_cast<std::uint8_t>(in->byte() % k);
    }
    return board;
}

// Writes a board into the block where it does not lie over the system.
void place(Block* block, Run run, const Layout& l, const std::vector<std::uint8_t>& board) {
    // Writing here would damage the built system before the call is made. A board left out holds
    // whatever system bytes lie under it; a grid call that only reads that board must still not
    // say overlapping.
    if (!meet(run, l.system)) {
        // Copies the board's own length, so the run must have been cut to that same length before
        // the overlaps are reckoned.
        std::memcpy(block->at(run.offset), board.data(), board.size());
    }
}

// Chooses a call and a layout, works out from offsets alone whether the arguments meet, then makes
// the call and holds the library to that verdict. The rule, sides and call must be known before
// the layout, since they set the sizes of the runs.
void grid_placements(Input* in) {
    quorvel::Rule rule = grid_rule(in);
    int columns = 1 + in->byte() % 9;
    int rows = 1 + in->byte() % 9;
    auto cells = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    auto call = static_cast<Call>(in->byte() % CALLS);
    // Swapped before the work is sized, so the bytes match the call really made. An 8 by 8 board
    // keeps CHANGES with its 64 cells; 9 by 8 has 72 and is solved instead.
    if (call == CHANGES && cells > 64) {
        call = SOLVE;  // the class search of a large board: right, too slow to fuzz
    }
    std::size_t system_bytes = quorvel::system_bytes(&rule, columns, rows);
    // The work's size query needs a built system: one apart, then the
    // same system again in the block.
    std::vector<std::max_align_t> first(system_bytes / sizeof(std::max_align_t) + 1);
    quorvel::System* probe = nullptr;
    if (quorvel::build_system(&rule, columns, rows, first.data(), system_bytes, &probe) !=
        Status::ok) {
        return;  // a rule the size refuses: fuzz_api's ground
    }
    // In bytes, to compare with the byte boards; zero means that this system has no packed form.
    std::size_t packed = quorvel::packed_words(probe) * 8;
    bool words = call == PACK || call == SOLVE_PACKED;
    if (words && packed == 0) {
        call = SOLVE;  // more than two colours: no packed board
        words = false;
    }
    // Asked of the probe, since the block cannot be allocated before the size of the work is
    // known. The call is then given exactly this many bytes.
    std::size_t work_bytes = call == WALK ? quorvel::walk_bytes(probe)
                             : call == SOLVE_PACKED
                                 ? quorvel::packed_work_bytes(probe, quorvel::Task::solve)
                                 : quorvel::work_bytes(probe, task_of(call));
    // Both board rooms take the larger of the two forms, so either fits. The true lengths are set
    // just after, because unused room must not count as an overlap.
    Layout l = lay_out(in, system_bytes, std::max(cells, packed), work_bytes, words);
    // Each board its own bytes: packed words, or a byte a cell.
    l.lights.bytes = call == SOLVE_PACKED ? packed : cells;
    // PACK mixes the two forms: its lights stay a byte a cell while its presses are packed words.
    l.presses.bytes = words ? packed : cells;
    Block block(l.total);
    quorvel::System* system = nullptr;
    require(quorvel::build_system(&rule, columns, rows, block.at(0), system_bytes, &system) ==
                Status::ok,
            "the system builds at the start of the block");
    std::vector<std::uint8_t> lights = board_of(in, cells, rule.colours);
    std::vector<std::uint8_t> presses = board_of(in, cells, rule.colours);
    if (call == SOLVE_PACKED) {
        // Lights packed from the byte board, its padding bits clear.
        std::vector<std::uint64_t> packed_lights(packed / 8);
        // Packing goes through the probe and vectors of its own, so nothing in the block is
        // touched before the boards are placed.
        std::vector<std::uint8_t> binary(cells);
        for (std::size_t cell = 0; cell < cells; ++cell) {
            binary[cell] = static_cast<std::uint8_t>(lights[cell] & 1U);
        }
        require(quorvel::pack_board(probe, binary.data(), packed_lights.data()) == Status::ok,
                "a binary board packs");
        // The words are taken over as raw bytes in memory order, so copying them into the block at
        // an 8-aligned offset gives back the same words.
        lights.assign(reinterpret_cast<const std::uint8_t*>(packed_lights.data()),
                      reinterpret_cast<const std::uint8_t*>(packed_lights.data()) + packed);
        presses.assign(packed, 0);
    } else if (call == PACK) {
        // Only the packed output changes form here. Its length must be packed bytes, or place
        // would copy a number of bytes other than the run's.
        presses.assign(packed, 0);
    }
    place(&block, l.lights, l, lights);
    place(&block, l.presses, l, presses);
    std::vector<Run> written;
    std::vector<Run> read;
    runs_of(call, l, &written, &read);
    // Settled before the call and without asking the library, so the two reckonings check each
    // other.
    bool overlapping = any_meet(written, read);
    // Taken after both boards are placed, with nothing written between it and the call, so any
    // difference comes from the call.
    std::vector<std::uint8_t> before = block.copy();
    Status status = grid_call(call, system, &block, l, work_bytes);
    if (overlapping) {
        require(status == Status::overlapping, "arguments that meet are refused");
        require(block.copy() == before, "a refused call wrote nothing");
        return;
    }
    // Other statuses pass: this test is about placement, and a call may still refuse or find no
    // answer for reasons of its own.
    require(status != Status::overlapping, "arguments apart are taken");
    // A grid's system is only read by these calls, so even a successful one must leave its storage
    // byte for byte the same.
    require(std::memcmp(block.at(0), before.data(), system_bytes) == 0,
            "the system's storage is as it was built");
    // Calls whose presses answer the lights cell by cell. SOLVE_PACKED is left out because its
    // answer is packed words, which play_presses below could not read as cells.
    if ((call == SOLVE || call == FEWEST || call == WALK) && status == Status::ok) {
        std::vector<std::uint8_t> board(block.at(l.lights.offset),
                                        block.at(l.lights.offset) + cells);
        std::vector<std::uint8_t> answer(block.at(l.presses.offset),
                                         block.at(l.presses.offset) + cells);
        // Played on copies, because playing overwrites the lights. It uses the system in the
        // block, so this also shows that the system still works after the call.
        require(quorvel::play_presses(system, board.data(), answer.data()) == Status::ok &&
                    at_goal(board, rule.goal),
                "an answer laid anywhere plays to the goal");
    }
}

// ---- Systems built again over walks and kept searches

void grid_rebuilt(Input* in) {
    quorvel::Rule rule = grid_rule(in);
    // An odd byte keeps the same rule, and the sides may come out equal too, so the second system
    // can be the very same as the first. Its earlier walk must be stale even then.
    quorvel::Rule again = (in->byte() & 1U) != 0 ? rule : grid_rule(in);
    // The first pair is for the first system and the second pair for the one built over it, each
    // side from 1 to 6.
    int sides[4];
    for (int& side : sides) {
        side = 1 + in->byte() % 6;
    }
    // Large enough for either system, so the second build reuses the same storage and a walk's
    // link to it still leads to live memory.
    std::size_t bytes = std::max(quorvel::system_bytes(&rule, sides[0], sides[1]),
                                 quorvel::system_bytes(&again, sides[2], sides[3]));
    std::vector<std::max_align_t> storage(bytes / sizeof(std::max_align_t) + 1);
    quorvel::System* system = nullptr;
    if (quorvel::system_bytes(&rule, sides[0], sides[1]) == 0 ||
        quorvel::system_bytes(&again, sides[2], sides[3]) == 0) {
        return;  // a rule the size refuses: fuzz_api's ground
    }
    require(quorvel::build_system(&rule, sides[0], sides[1], storage.data(), bytes, &system) ==
                Status::ok,
            "the first system builds");
    auto cells = static_cast<std::size_t>(sides[0]) * static_cast<std::size_t>(sides[1]);
    auto cells_again = static_cast<std::size_t>(sides[2]) * static_cast<std::size_t>(sides[3]);
    // Sized for the larger board, since the walk is asked to write here both before and after the
    // second build.
    std::vector<std::uint8_t> presses(std::max(cells, cells_again));
    std::vector<std::max_align_t> walk_storage(
        quorvel::walk_bytes(system) / sizeof(std::max_align_t) + 1);
    quorvel::Walk* walk = nullptr;
    // A board already at the goal is answered by pressing nothing, so a walk can start under any
    // rule and size.
    std::vector<std::uint8_t> lights(cells, static_cast<std::uint8_t>(rule.goal));
    require(quorvel::start_walk(system, lights.data(), presses.data(), walk_storage.data(),
                                quorvel::walk_bytes(system), &walk) == Status::ok,
            "the goal board has an answer");
    // Up to three steps leave the walk at different points, perhaps past its last answer. The
    // statuses do not matter here; only being stale later does.
    for (int step = in->byte() % 4; step > 0; --step) {
        (void)quorvel::next_answer(walk, presses.data());
    }
    // Work kept by the first system (the maker's largest set, the repair's
    // search), then offered to the second.
    std::vector<std::max_align_t> kept(1 << 16);
    std::size_t kept_bytes = kept.size() * sizeof(std::max_align_t);
    // One value in four tries most_made and the rest try fewest_changes. The same choice is used
    // after the rebuild, so the kept work is offered to the same kind of question that filled it.
    bool make = (in->byte() & 3U) == 0;
    int count = 0;
    if (make) {
        (void)quorvel::most_made(system, &count, kept.data(), kept_bytes);
    } else if (cells <= 64) {
        (void)quorvel::fewest_changes(system, lights.data(), presses.data(), &count, kept.data(),
                                      kept_bytes);
    }
    // The walk and the kept work stay as the first system left them, while the storage and the
    // system pointer now belong to the second.
    require(quorvel::build_system(&again, sides[2], sides[3], storage.data(), bytes, &system) ==
                Status::ok,
            "the second system builds over the first");
    require(quorvel::next_answer(walk, presses.data()) == Status::bad_walk,
            "a walk of a system built again is stale");
    // The two readers return no status, so zero is how they show that the walk is stale.
    require(quorvel::walk_number(walk) == 0 && quorvel::walk_presses(walk) == 0,
            "a stale walk says nothing");
    // Zeroed and of the same size as the kept work, so what the storage holds is the only
    // difference between the two calls.
    std::vector<std::max_align_t> fresh(kept.size());
    if (make) {
        // Different starting values: if both calls said ok without writing a count, -1 and -2
        // would still fail the comparison.
        int from_kept = -1;
        int from_fresh = -2;
        Status kept_status = quorvel::most_made(system, &from_kept, kept.data(), kept_bytes);
        Status fresh_status = quorvel::most_made(system, &from_fresh, fresh.data(), kept_bytes);
        require(
            kept_status == fresh_status && (kept_status != Status::ok || from_kept == from_fresh),
            "work kept for another system gives the fresh work's most");
    } else if (cells_again <= 64) {
        std::vector<std::uint8_t> board = board_of(in, cells_again, again.colours);
        std::vector<std::uint8_t> changed(cells_again);
        int from_kept = -1;
        int from_fresh = -2;
        Status kept_status = quorvel::fewest_changes(system, board.data(), changed.data(),
                                                     &from_kept, kept.data(), kept_bytes);
        Status fresh_status = quorvel::fewest_changes(system, board.data(), changed.data(),
                                                      &from_fresh, fresh.data(), kept_bytes);
        // Only the counts are compared, and only on ok, since a refused call need not have set
        // one. The changed boards are not compared, and the second call writes over the first.
        require(
            kept_status == fresh_status && (kept_status != Status::ok || from_kept == from_fresh),
            "work kept for another system gives the fresh work's changes");
    }
}

// ---- The graph's calls, placed in one block; its walks over rebuilt systems

struct SmallGraph {
    quorvel::GraphRule rule;
    int vertices;
    // Edges laid flat as pairs of vertices, so the edge count is half the size. A Graph is given a
    // pointer into this vector, which must therefore live as long as that Graph is used.
    std::vector<std::int32_t> ends;
};

SmallGraph small_graph(Input* in) {
    // The fields are cut from one byte and share bits. For 0x8D: open, 2 + 70 % 3 = 3 colours, 1 +
    // 17 % 10 = 8 vertices, and goal 1 from the top bit.
    std::uint8_t pick = in->byte();
    SmallGraph graph{{(pick & 1U) != 0 ? quorvel::GraphPress::open : quorvel::GraphPress::closed,
                      2 + (pick >> 1) % 3, 0},
                     1 + (pick >> 3) % 10,
                     {}};
    graph.rule.goal = (pick >> 7) % graph.rule.colours;
    std::uint32_t edges = in->word();
    int bit = 0;
    for (int a = 0; a < graph.vertices; ++a) {
        // One bit a pair, in the order (0,1), (0,2) and on. With b always above a, no edge is a
        // loop or comes twice. Ten vertices have 45 pairs, so the last 13 are never joined; the
        // limit also keeps the shift below the word's 32 bits.
        for (int b = a + 1; b < graph.vertices && bit < 32; ++b, ++bit) {
            if ((edges >> bit & 1U) != 0) {
                graph.ends.insert(graph.ends.end(), {a, b});
            }
        }
    }
    return graph;
}

enum GraphCall : std::uint8_t { G_SOLVE, G_FEWEST, G_EXPLAIN, G_WALK, G_PLAY, G_PRESS, G_CALLS };

Status graph_call(GraphCall call, const quorvel::GraphSystem* system, Block* block, const Layout& l,
                  std::size_t work_bytes) {
    std::uint8_t* lights = block->at(l.lights.offset);
    std::uint8_t* presses = block->at(l.presses.offset);
    void* work = block->at(l.work.offset);
    void* record = block->at(l.record.offset);
    switch (call) {
    case G_SOLVE:
        return quorvel::graph_solve(system, lights, presses, static_cast<quorvel::Presses*>(record),
                                    work, work_bytes);
    case G_FEWEST:
        return quorvel::graph_fewest(system, lights, 16, presses,
                                     static_cast<quorvel::Presses*>(record), work, work_bytes);
    case G_EXPLAIN:
        return quorvel::graph_explain(system, lights, presses,
                                      static_cast<quorvel::Reason*>(record), work, work_bytes);
    case G_WALK:
        return quorvel::graph_start_walk(system, lights, presses, work, work_bytes,
                                         static_cast<quorvel::GraphWalk**>(record));
    case G_PLAY:
        return quorvel::graph_play_presses(system, lights, presses);
    case G_PRESS:
    case G_CALLS:
        // Vertex 0 is always there, as small_graph makes at least one.
        return quorvel::graph_press_button(system, lights, 0);
    }
    return Status::ok;
}

void graph_placements(Input* in) {
    SmallGraph g = small_graph(in);
    quorvel::Graph graph{g.vertices, g.ends.size() / 2, g.ends.data()};
    auto call = static_cast<GraphCall>(in->byte() % G_CALLS);
    std::size_t system_bytes = quorvel::graph_system_bytes(&g.rule, &graph);
    std::vector<std::max_align_t> first(system_bytes / sizeof(std::max_align_t) + 1);
    quorvel::GraphSystem* probe = nullptr;
    // Unlike the grid, a refusal here is a failure: small_graph makes only graphs and rules that
    // must build.
    require(quorvel::build_graph_system(&g.rule, &graph, first.data(), system_bytes, &probe) ==
                Status::ok,
            "a graph system builds");
    // Solving, playing and pressing get no work bytes. Their work run is empty, so it meets
    // nothing wherever it is placed.
    std::size_t work_bytes =
        call == G_WALK      ? quorvel::graph_walk_bytes(probe)
        : call == G_FEWEST  ? quorvel::graph_work_bytes(probe, quorvel::Task::fewest)
        : call == G_EXPLAIN ? quorvel::graph_work_bytes(probe, quorvel::Task::explain)
                            : 0;
    auto cells = static_cast<std::size_t>(g.vertices);
    Layout l = lay_out(in, system_bytes, cells, work_bytes);
    Block block(l.total);
    quorvel::GraphSystem* system = nullptr;
    require(quorvel::build_graph_system(&g.rule, &graph, block.at(0), system_bytes, &system) ==
                Status::ok,
            "the graph system builds at the start of the block");
    std::vector<std::uint8_t> lights = board_of(in, cells, g.rule.colours);
    std::vector<std::uint8_t> presses = board_of(in, cells, g.rule.colours);
    place(&block, l.lights, l, lights);
    place(&block, l.presses, l, presses);
    std::vector<Run> written;
    std::vector<Run> read;
    Run record{l.record.offset, call == G_WALK      ? sizeof(quorvel::GraphWalk*)
                                : call == G_EXPLAIN ? sizeof(quorvel::Reason)
                                                    : sizeof(quorvel::Presses)};
    // Playing and pressing only read the system, so presses lying over it do not count as
    // overlapping. For the questions the system counts as written, and lights lying over it must
    // be refused, unlike on the grid.
    if (call == G_PLAY || call == G_PRESS) {
        written = {l.lights};
        read = call == G_PLAY ? std::vector<Run>{l.presses, l.system} : std::vector<Run>{l.system};
    } else {
        // The questions' scratch lies in the system's storage (graph.h).
        written = {l.presses, record, l.work, l.system};
        read = {l.lights};
    }
    bool overlapping = any_meet(written, read);
    std::vector<std::uint8_t> before = block.copy();
    Status status = graph_call(call, system, &block, l, work_bytes);
    if (overlapping) {
        require(status == Status::overlapping, "graph arguments that meet are refused");
        require(block.copy() == before, "a refused graph call wrote nothing");
        return;
    }
    // No check that the system kept its bytes follows, because the questions may use scratch
    // inside its storage.
    require(status != Status::overlapping, "graph arguments apart are taken");
    if ((call == G_SOLVE || call == G_FEWEST || call == G_WALK) && status == Status::ok) {
        std::vector<std::uint8_t> board(block.at(l.lights.offset),
                                        block.at(l.lights.offset) + cells);
        std::vector<std::uint8_t> answer(block.at(l.presses.offset),
                                         block.at(l.presses.offset) + cells);
        // Playing with the same system after the question shows that the scratch it left there
        // does no harm to the system.
        require(quorvel::graph_play_presses(system, board.data(), answer.data()) == Status::ok &&
                    at_goal(board, g.rule.goal),
                "a graph answer laid anywhere plays to the goal");
    }
}

void graph_rebuilt(Input* in) {
    SmallGraph a = small_graph(in);
    SmallGraph b = small_graph(in);
    quorvel::Graph first{a.vertices, a.ends.size() / 2, a.ends.data()};
    quorvel::Graph second{b.vertices, b.ends.size() / 2, b.ends.data()};
    // The two graphs may differ in vertices, edges and rule, so the shared storage takes the
    // larger need.
    std::size_t bytes = std::max(quorvel::graph_system_bytes(&a.rule, &first),
                                 quorvel::graph_system_bytes(&b.rule, &second));
    std::vector<std::max_align_t> storage(bytes / sizeof(std::max_align_t) + 1);
    quorvel::GraphSystem* system = nullptr;
    require(
        quorvel::build_graph_system(&a.rule, &first, storage.data(), bytes, &system) == Status::ok,
        "the first graph system builds");
    std::vector<std::max_align_t> walk_storage(
        quorvel::graph_walk_bytes(system) / sizeof(std::max_align_t) + 1);
    // The goal board again, which needs no presses and so has an answer on any graph.
    Cells lights(static_cast<std::size_t>(a.vertices), static_cast<std::uint8_t>(a.rule.goal));
    Cells presses(static_cast<std::size_t>(std::max(a.vertices, b.vertices)));
    quorvel::GraphWalk* walk = nullptr;
    require(quorvel::graph_start_walk(system, lights.data(), presses.data(), walk_storage.data(),
                                      quorvel::graph_walk_bytes(system), &walk) == Status::ok,
            "the goal has an answer on a graph");
    require(
        quorvel::build_graph_system(&b.rule, &second, storage.data(), bytes, &system) == Status::ok,
        "the second graph system builds over the first");
    // The walk's own storage was not touched. It has to notice the second build through the
    // system's storage, even when both graphs came out the same.
    require(quorvel::graph_next_answer(walk, presses.data()) == Status::bad_walk,
            "a graph walk of a system built again is stale");
}

// ---- Moved owners

void moved_owners(Input* in) {
    quorvel::Rule rule = grid_rule(in);
    int columns = 1 + in->byte() % 6;
    int rows = 1 + in->byte() % 6;
    auto cells = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    Cells lights = board_of(in, cells, rule.colours);
    quorvel::Puzzle source(rule, columns, rows);
    // Asked before the move, as the source can no longer answer afterwards.
    quorvel::Answer expected = source.fewest(lights);
    bool assign = (in->byte() & 1U) != 0;
    // Starts as a working one-cell puzzle, so the move has to replace a system already held and
    // not just fill an empty owner.
    quorvel::Puzzle target(rule, 1, 1);
    if (assign) {
        target = std::move(source);
    } else {
        // Goes through the move constructor and then the move assignment. The middle owner is
        // destroyed at the end of this block, before the target is asked, so an answer that leaned
        // on it would show.
        quorvel::Puzzle made(std::move(source));
        target = std::move(made);
    }
    quorvel::Answer moved = target.fewest(lights);
    require(moved.status == expected.status && moved.presses == expected.presses,
            "the Puzzle moved to answers as the first did");
    // NOLINTNEXTLINE(bugprone-use-after-move,hicpp-invalid-access-moved): on purpose
    require(source.status() == Status::bad_system &&
                source.solve(lights).status == Status::bad_system &&
                source.make_board(1, 1).status == Status::bad_system &&
                source.explain(lights).status == Status::bad_system,
            "a Puzzle moved from says bad_system");
    SmallGraph g = small_graph(in);
    quorvel::GraphPuzzle graph(g.rule, g.vertices, g.ends);
    Cells board = board_of(in, static_cast<std::size_t>(g.vertices), g.rule.colours);
    quorvel::Answer graph_expected = graph.fewest(board);
    // Graphs are tried with move construction only; the owner moved from is asked again below.
    quorvel::GraphPuzzle graph_target(std::move(graph));
    quorvel::Answer graph_moved = graph_target.fewest(board);
    require(graph_moved.status == graph_expected.status &&
                graph_moved.presses == graph_expected.presses,
            "the GraphPuzzle moved to answers as the first did");
    // NOLINTNEXTLINE(bugprone-use-after-move,hicpp-invalid-access-moved): on purpose
    require(graph.status() == Status::bad_system && graph.solve(board).status == Status::bad_system,
            "a GraphPuzzle moved from says bad_system");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One reader serves the whole run: the byte that picks the test is spent here, and the test
    // reads on from the next one. An empty input picks the first test with a one-cell grid and
    // SOLVE.
    Input in{data, size};
    switch (in.byte() % 5) {
    case 0:
        grid_placements(&in);
        break;
    case 1:
        grid_rebuilt(&in);
        break;
    case 2:
        graph_placements(&in);
        break;
    case 3:
        graph_rebuilt(&in);
        break;
    default:
        moved_owners(&in);
        break;
    }
    // Reached whenever no check failed, including the runs that end early on a refused rule; a
    // failed check aborts before it.
    return 0;
}
