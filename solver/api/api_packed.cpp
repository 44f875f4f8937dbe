// packed.h's calls: boards a bit a cell. The plain rule's solvers (light
// chasing and the ring) work on such patterns already, so there a packed
// board is read as it is; the other rules of two colours take it as bytes.
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>

#include <quorvel/packed.h>

#include "solver/api/api_storage.h"
#include "solver/api/api_system.h"
#include "solver/base/board_bits.h"

namespace quorvel {

namespace {

std::size_t round_up(std::size_t bytes) { return Carve::round_up(bytes); }

bool two_colours(const System* system) { return system->rule.colours == 2; }

// A packed board's bytes.
Span packed_span(const System* system, const void* board) {
    return Span{board, packed_words(system) * 8};
}

// Whether a packed board's words are 8-byte aligned (STORAGE_ALIGN): on
// every machine alike, though some take 64-bit words at 4.
bool word_aligned(const void* board) {
    return reinterpret_cast<std::uintptr_t>(board) % STORAGE_ALIGN == 0;
}

// The plain route's solvers take the packed board as their pattern: every
// plain board, but the ring's boards of one column, which it solves as a
// row (a pattern of another layout).
bool native(const System* system) {
    if (system->route == Route::plain) {
        return true;
    }
    return HAS_RING && system->route == Route::ring && system->columns > 1;
}

// The packed board as a pattern of the system's size, over words.
Pattern view_of(const System* system, const std::uint64_t* words) {
    // The solvers only read a pattern they are given to read.
    return Pattern{system->columns, system->rows,
                   static_cast<int>(packed_row_words(system->columns)),
                   const_cast<std::uint64_t*>(words)};
}

// Whether every padding bit of the packed board is 0.
bool padding_clear(const System* system, const std::uint64_t* packed) {
    int used = system->columns % 64;
    if (used == 0) {
        return true;
    }
    std::uint64_t padding = ~std::uint64_t{0} << used;
    std::size_t stride = packed_row_words(system->columns);
    for (int row = 0; row < system->rows; ++row) {
        if ((packed[static_cast<std::size_t>(row + 1) * stride - 1] & padding) != 0) {
            return false;
        }
    }
    return true;
}

std::uint64_t popcount_of(const std::uint64_t* words, std::size_t count) {
    std::uint64_t lit = 0;
    for (std::size_t w = 0; w < count; ++w) {
        lit += static_cast<std::uint64_t>(std::popcount(words[w]));
    }
    return lit;
}

int at_most_int(std::uint64_t count) { return count > INT_MAX ? INT_MAX : static_cast<int>(count); }

// The byte boards the other rules' way takes, then that way's own work.
struct ByteWork {
    std::uint8_t* lights;
    std::uint8_t* presses;
    void* rest;
    std::size_t rest_bytes;
};

// budget counts for the fewest alone.
ByteWork carve_bytes(const System* system, void* work, std::size_t bytes, Task task,
                     std::uint64_t budget) {
    Carve carve(work, bytes);
    ByteWork parts{};
    parts.lights = carve.take<std::uint8_t>(system->cells);
    parts.presses = carve.take<std::uint8_t>(system->cells);
    parts.rest_bytes =
        task == Task::fewest ? fewest_work_bytes(system, 1, budget) : work_bytes(system, task);
    parts.rest =
        parts.rest_bytes == 0 ? nullptr : carve.take<std::uint64_t>((parts.rest_bytes + 7) / 8);
    return parts;
}

// The checks solve_packed and fewest_packed share.
Status check_packed(const System* system, const std::uint64_t* lights, const std::uint64_t* presses,
                    const Presses* result, const void* work, std::size_t work_bytes_given,
                    Task task, std::uint64_t budget) {
    Status status = check_system(system);
    if (status != Status::ok) {
        return status;
    }
    if (lights == nullptr || presses == nullptr) {
        return Status::null_argument;
    }
    if (!two_colours(system)) {
        return Status::bad_rule;
    }
    if (!word_aligned(lights) || !word_aligned(presses)) {
        return Status::misaligned;
    }
    status = check_apart(
        {packed_span(system, presses), Span{result, sizeof(Presses)}, Span{work, work_bytes_given}},
        {packed_span(system, lights), system_span(system)});
    if (status == Status::ok) {
        status = check_storage(work, work_bytes_given,
                               task == Task::fewest ? packed_fewest_work_bytes(system, budget)
                                                    : packed_work_bytes(system, task));
    }
    if (status == Status::ok && !padding_clear(system, lights)) {
        status = Status::bad_colour;
    }
    return status;
}

Status solve_native(const System* system, const std::uint64_t* lights, std::uint64_t* presses,
                    Presses* result, void* work, std::size_t bytes) {
    // On goal 1 the lights to turn are the flipped board, in the work;
    // on goal 0 they are the board itself.
    Carve carve(work, bytes);
    Pattern target = view_of(system, lights);
    if (system->flip) {
        Pattern view = target;
        if (!carve_pattern(system, &carve, &target)) {
            return Status::bad_storage;  // not reached: the work was checked
        }
        flipped_copy(&view, true, &target);
    }
    Pattern out = view_of(system, presses);
    bool solved = false;
    if (system->route == Route::plain) {
        solved = one_answer(&system->press, &target, &out);
    } else {
        auto* rest = static_cast<unsigned char*>(work) + carve.used();
        solved = ring_answer_of(system, &target, &out, rest, bytes - carve.used());
    }
    std::size_t words = packed_words(system);
    if (!solved) {
        std::memset(presses, 0, words * 8);
        *result = Presses{};
        return Status::no_answer;
    }
    // The only answer is the fewest, its count its bound, as solve says.
    int nullity = system->route == Route::plain ? system->press.nullity : system->ring.nullity;
    int count = at_most_int(popcount_of(presses, words));
    *result = Presses{count, nullity == 0, nullity == 0 ? count : 0};
    return Status::ok;
}

}  // namespace

std::size_t packed_row_words(int columns) {
    if (columns < 1 || columns > MAX_BOARD_SIDE) {
        return 0;
    }
    return static_cast<std::size_t>((columns + 63) / 64);
}

std::size_t packed_words(const System* system) {
    if (check_system(system) != Status::ok || !two_colours(system)) {
        return 0;
    }
    return packed_row_words(system->columns) * static_cast<std::size_t>(system->rows);
}

namespace {

// The checks pack_board and unpack_board share: the system, both boards
// there and apart from each other and from the system's storage, two
// colours.
Status check_conversion(const System* system, const void* cells, const void* packed,
                        bool into_packed) {
    Status status = check_system(system);
    if (status != Status::ok) {
        return status;
    }
    if (cells == nullptr || packed == nullptr) {
        return Status::null_argument;
    }
    if (!two_colours(system)) {
        return Status::bad_rule;
    }
    if (!word_aligned(packed)) {
        return Status::misaligned;
    }
    Span bytes = board_span(system, cells);
    Span bits = packed_span(system, packed);
    return into_packed ? check_apart(Written{bits}, Read{bytes, system_span(system)})
                       : check_apart(Written{bytes}, Read{bits, system_span(system)});
}

}  // namespace

Status pack_board(const System* system, const std::uint8_t* cells, std::uint64_t* packed) {
    Status status = check_conversion(system, cells, packed, true);
    if (status != Status::ok) {
        return status;
    }
    // Every byte checked before a word is written, so a bad one changes
    // nothing; the loop is a vector's.
    std::uint8_t any = 0;
    for (std::size_t cell = 0; cell < system->cells; ++cell) {
        any |= cells[cell];
    }
    if (any > 1) {
        return Status::bad_colour;
    }
    std::size_t stride = packed_row_words(system->columns);
    for (int row = 0; row < system->rows; ++row) {
        bits_from_bytes(
            cells + static_cast<std::size_t>(row) * static_cast<std::size_t>(system->columns),
            system->columns, 0, packed + static_cast<std::size_t>(row) * stride);
    }
    return Status::ok;
}

Status unpack_board(const System* system, const std::uint64_t* packed, std::uint8_t* cells) {
    Status status = check_conversion(system, cells, packed, false);
    if (status != Status::ok) {
        return status;
    }
    if (!padding_clear(system, packed)) {
        return Status::bad_colour;
    }
    std::size_t stride = packed_row_words(system->columns);
    for (int row = 0; row < system->rows; ++row) {
        bytes_from_bits(
            packed + static_cast<std::size_t>(row) * stride, system->columns,
            cells + static_cast<std::size_t>(row) * static_cast<std::size_t>(system->columns));
    }
    return Status::ok;
}

std::size_t packed_work_bytes(const System* system, Task task) {
    if (packed_words(system) == 0 || (task != Task::solve && task != Task::fewest)) {
        return 0;
    }
    if (task == Task::solve && native(system)) {
        Carve carve(nullptr, 0);
        Pattern target{};
        if (system->flip) {
            carve_pattern(system, &carve, &target);
        }
        return system->route == Route::ring ? carve.used() + ring_pattern_work_bytes(system)
                                            : carve.used();
    }
    ByteWork parts = carve_bytes(system, nullptr, 0, task, 0);
    return 2 * round_up(system->cells) + round_up(parts.rest_bytes);
}

std::size_t packed_fewest_work_bytes(const System* system, std::uint64_t budget) {
    if (packed_words(system) == 0) {
        return 0;
    }
    ByteWork parts = carve_bytes(system, nullptr, 0, Task::fewest, budget);
    return 2 * round_up(system->cells) + round_up(parts.rest_bytes);
}

Status solve_packed(const System* system, const std::uint64_t* lights, std::uint64_t* presses,
                    Presses* result, void* work, std::size_t work_bytes_given) {
    Status status =
        check_packed(system, lights, presses, result, work, work_bytes_given, Task::solve, 0);
    if (status != Status::ok) {
        return status;
    }
    Presses ignored{};
    Presses* into = result == nullptr ? &ignored : result;
    if (native(system)) {
        return solve_native(system, lights, presses, into, work, work_bytes_given);
    }
    ByteWork parts = carve_bytes(system, work, work_bytes_given, Task::solve, 0);
    unpack_board(system, lights, parts.lights);
    status = solve(system, parts.lights, parts.presses, into, parts.rest, parts.rest_bytes);
    if (status == Status::ok || status == Status::no_answer) {
        pack_board(system, parts.presses, presses);
    }
    return status;
}

Status fewest_packed(const System* system, const std::uint64_t* lights, std::uint64_t budget,
                     std::uint64_t* presses, Presses* result, void* work,
                     std::size_t work_bytes_given) {
    Status status =
        check_packed(system, lights, presses, result, work, work_bytes_given, Task::fewest, budget);
    if (status == Status::ok && result == nullptr) {
        status = Status::null_argument;
    }
    if (status != Status::ok) {
        return status;
    }
    ByteWork parts = carve_bytes(system, work, work_bytes_given, Task::fewest, budget);
    unpack_board(system, lights, parts.lights);
    status =
        fewest(system, parts.lights, budget, parts.presses, result, parts.rest, parts.rest_bytes);
    if (status == Status::ok || status == Status::no_answer) {
        pack_board(system, parts.presses, presses);
    }
    return status;
}

}  // namespace quorvel
