/*
 * Sizes, builds and checks a System, the solver's set-up for one rule and board size, and plays
 * moves on boards held one colour a byte. The size query and the build share their argument check
 * and their carving, so the bytes a caller is told to bring are the bytes the build lays out.
 * build_system picks a route from rule and size, has that route's parts built and sets the tag
 * last; later calls test the tag before they switch on the route. A move checks the whole board
 * before it writes, so a refused move leaves the lights as they were.
 */
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>

#include "solver/api/api_system.h"
#include "solver/base/board_bits.h"
#include "solver/base/cells.h"

namespace quorvel {

namespace {

// Atomic, so that builds on several threads at once still draw different ids. The first id handed
// out is 1.
std::atomic<std::uint64_t> systems_built{0};

// The goal is left out on purpose of this test: goal 1 stays on the plain route and is met by the
// flip that build_system sets. The rule must not be null.
bool plain_route(const Rule* rule) {
    return rule->shape == SHAPE_CROSS && !rule->wrap && rule->colours == 2;
}

bool side_valid(const Rule* rule, int side) {
    return side >= 1 && side <= (plain_route(rule) ? MAX_BOARD_SIDE : OTHER_RULES_SIDE);
}

bool small_size(int columns, int rows) { return columns <= SMALL_SIDE && rows <= SMALL_SIDE; }

// Both carve_system and build_system ask this, and they must get the same answer: it decides
// whether the tables block is sized for the ring or for the press system, and then which builder
// fills it. A small board stays off the ring whatever ring_size says.
bool on_ring(const Rule* rule, int columns, int rows) {
    return plain_route(rule) && !small_size(columns, rows) && ring_size(columns, rows);
}

// Where a system's parts go in its storage: the same carving for the size
// query (over no storage) and for the build.
struct SystemLayout {
    System* header;
    SmallSystem* small;
    std::uint64_t* tables;
    FamilySystem* family;
    std::max_align_t* chase;
    std::size_t chase_bytes;
    std::max_align_t* transposed;
    std::size_t transposed_bytes;
};

// Only the shape changes; wrap, colours and goal carry over, so comparing the two shapes is enough
// to tell whether the rule is its own reflection.
Rule reflected(const Rule& rule) {
    return Rule{chase_engine::reflect(rule.shape), rule.wrap, rule.colours, rule.goal};
}

// The order of the take calls is the storage layout, header first, so the System sits at the very
// start of the caller's storage. Over no storage every pointer comes back null while the carve
// still counts the bytes; no branch here may therefore depend on a pointer it was given.
SystemLayout carve_system(const Rule* rule, int columns, int rows, Carve* carve) {
    SystemLayout layout{carve->take<System>(), nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0};
    bool small = small_size(columns, rows);
    if (!plain_route(rule) && !small) {
        layout.chase_bytes = chase_engine::system_bytes(*rule, columns, rows);
        // The division rounds down and the 1 makes up for it: where max_align_t has 16 bytes, 40
        // bytes become 3 units, or 48 bytes. An exact multiple gets one unit to spare.
        layout.chase =
            carve->take<std::max_align_t>(layout.chase_bytes / sizeof(std::max_align_t) + 1);
        // A shape that is its own reflection (every named one) has a press
        // matrix that is its own transpose: one system serves both.
        if (reflected(*rule).shape != rule->shape) {
            layout.transposed_bytes = chase_engine::system_bytes(reflected(*rule), columns, rows);
            layout.transposed = carve->take<std::max_align_t>(
                layout.transposed_bytes / sizeof(std::max_align_t) + 1);
        }
    }
    // The plain rule takes exactly one of three blocks: the small system, the ring's tables or the
    // press system's. Table sizes come in bytes and are taken as 64-bit words, hence the division
    // by 8.
    if (plain_route(rule)) {
        if (small) {
            layout.small = carve->take<SmallSystem>();
        } else if (on_ring(rule, columns, rows)) {
            layout.tables = carve->take<std::uint64_t>(ring_tables_bytes(columns, rows) / 8);
        } else {
            layout.tables = carve->take<std::uint64_t>(press_system_bytes(columns, rows) / 8);
        }
    }
    // A small plain board to goal 1 gets a family system beside its small one, though its route
    // stays plain. Code that finds family set must not conclude that the route is family.
    if (small && (!plain_route(rule) || rule->goal != 0)) {
        layout.family = carve->take<FamilySystem>();
    }
    return layout;
}

// The order matters: the rule is proved non-null and valid before side_valid reads it, since the
// largest side allowed depends on the rule.
Status check_arguments(const Rule* rule, int columns, int rows) {
    if (rule == nullptr) {
        return Status::null_argument;
    }
    if (!rule_valid(rule)) {
        return Status::bad_rule;
    }
    // Comes before the product below: with both sides at least 1, the casts to unsigned there keep
    // their values.
    if (!side_valid(rule, columns) || !side_valid(rule, rows)) {
        return Status::bad_size;
    }
#ifndef QUORVEL_SMALL_CODE  // the page's sides end at 4096
    // A board of more bytes than the address space holds (65,536 x 65,536
    // on a 32-bit system) cannot be had.
    if (static_cast<std::uint64_t>(columns) * static_cast<std::uint64_t>(rows) >
        static_cast<std::uint64_t>(PTRDIFF_MAX)) {
        return Status::too_large;
    }
#endif
#ifdef QUORVEL_SMALL_CODE
    // Past SMALL_SIDE this build keeps only the plain rule, and that up to MAX_SIDE a side.
    if (!small_size(columns, rows) &&
        (!plain_route(rule) || columns > MAX_SIDE || rows > MAX_SIDE)) {
        return Status::too_large;  // the page's build has no chase engine and no ring
    }
#endif
    return Status::ok;
}

constexpr int PRIMES[4] = {2, 3, 5, 7};

// The place among PRIMES of a prime power's prime.
int prime_place(int power) {
    for (int place = 0; place < 4; ++place) {
        if (power % PRIMES[place] == 0) {
            return place;
        }
    }
    return -1;
}

// One step up, back to 0 after the last colour: with 3 colours 0, 1, 2, 0. The colour must already
// be below colours, or it would step past the wrap.
int colour_step(int colour, int colours) { return colour + 1 == colours ? 0 : colour + 1; }

}  // namespace

const char* status_name(Status status) {
    // There is no default case, so a compiler that checks switches over enums can point out a
    // status added without a name. A value outside the enum falls through to "unknown".
    switch (status) {
    case Status::ok:
        return "ok";
    case Status::no_answer:
        return "no_answer";
    case Status::solvable:
        return "solvable";
    case Status::done:
        return "done";
    case Status::null_argument:
        return "null_argument";
    case Status::bad_size:
        return "bad_size";
    case Status::bad_rule:
        return "bad_rule";
    case Status::bad_colour:
        return "bad_colour";
    case Status::bad_number:
        return "bad_number";
    case Status::bad_storage:
        return "bad_storage";
    case Status::misaligned:
        return "misaligned";
    case Status::bad_system:
        return "bad_system";
    case Status::bad_walk:
        return "bad_walk";
    case Status::overlapping:
        return "overlapping";
    case Status::too_large:
        return "too_large";
    case Status::too_many:
        return "too_many";
    case Status::no_such_board:
        return "no_such_board";
    case Status::none_found:
        return "none_found";
    case Status::cannot_prove:
        return "cannot_prove";
    }
    return "unknown";
}

// Reads the tag through the pointer, so a non-null pointer must lead to readable memory of a
// System's size and alignment.
Status check_system(const System* system) {
    if (system == nullptr) {
        return Status::null_argument;
    }
    return system->tag == SYSTEM_TAG ? Status::ok : Status::bad_system;
}

Status check_storage(const void* storage, std::size_t bytes, std::size_t needed) {
    if (needed == 0) {
        return Status::ok;
    }
    if (storage == nullptr) {
        return Status::null_argument;
    }
    // Tested before the size, so storage that is both misaligned and too short is reported as
    // misaligned.
    if (reinterpret_cast<std::uintptr_t>(storage) % STORAGE_ALIGN != 0) {
        return Status::misaligned;
    }
    return bytes < needed ? Status::bad_storage : Status::ok;
}

// Reads system->cells bytes, so the system must have passed check_system first. The cost is a pass
// over the whole board, which even a single toggle pays through check_move.
Status check_board(const System* system, const std::uint8_t* board) {
    if (board == nullptr) {
        return Status::null_argument;
    }
    // The largest byte, without a branch a cell, so that it vectorises.
    std::uint8_t most = 0;
    for (std::size_t cell = 0; cell < system->cells; ++cell) {
        most = board[cell] > most ? board[cell] : most;
    }
    // Colours run from 0 to colours - 1: with 3 colours a largest byte of 2 passes and 3 does not.
    return most >= system->rule.colours ? Status::bad_colour : Status::ok;
}

namespace {

// Both factors are widened before the multiplication, so the offset is not computed in int on the
// largest boards.
std::uint64_t* row_words_of(const Pattern* pattern, int row) {
    return pattern->bits +
           static_cast<std::size_t>(row) * static_cast<std::size_t>(pattern->stride_words);
}

}  // namespace

// Compares two half-open ranges of cells bytes, as integers because the order of pointers into
// different arrays is unspecified. With 25 cells, a read at 100 and a write at 125 only touch and
// pass; a write at 124 shares one byte and is overlapping.
Status check_apart(const System* system, const std::uint8_t* read, const std::uint8_t* written) {
    auto first = reinterpret_cast<std::uintptr_t>(read);
    auto second = reinterpret_cast<std::uintptr_t>(written);
    std::uintptr_t cells = system->cells;
    return first < second + cells && second < first + cells ? Status::overlapping : Status::ok;
}

bool load_pattern(const System* system, const std::uint8_t* lights, Pattern* pattern) {
    // On goal 1 each light not at 1 is one to turn.
    std::uint64_t flip = system->flip ? ~std::uint64_t{0} : 0;
    bool binary = true;
    for (int row = 0; row < pattern->rows; ++row) {
        const std::uint8_t* from =
            lights + static_cast<std::size_t>(row) * static_cast<std::size_t>(pattern->columns);
        // The call stands left of the && so that it runs for each row even after one has failed.
        // Put the other way round, the first bad row would leave the later rows of the pattern
        // unwritten.
        binary =
            bits_from_bytes(from, pattern->columns, flip, row_words_of(pattern, row)) && binary;
    }
    return binary;
}

std::uint64_t store_pattern(const Pattern* pattern, std::uint8_t* cells) {
    std::uint64_t lit = 0;
    for (int row = 0; row < pattern->rows; ++row) {
        std::uint8_t* to =
            cells + static_cast<std::size_t>(row) * static_cast<std::size_t>(pattern->columns);
        lit += bytes_from_bits(row_words_of(pattern, row), pattern->columns, to);
    }
    return lit;
}

void flipped_copy(const Pattern* lights, bool flip, Pattern* target) {
    std::uint64_t all = flip ? ~std::uint64_t{0} : 0;
    int used = lights->columns % 64;
    // Masks the flip to the columns in use, so the bits past the last column are copied unflipped.
    // With 70 columns used is 6 and the last word's mask is 0x3F; with 128 used is 0 and the whole
    // word flips. Without flip both masks are 0 and this is a plain copy.
    std::uint64_t last = used == 0 ? all : all & ((std::uint64_t{1} << used) - 1);
    for (int row = 0; row < lights->rows; ++row) {
        std::size_t first =
            static_cast<std::size_t>(row) * static_cast<std::size_t>(lights->stride_words);
        for (int w = 0; w < lights->stride_words; ++w) {
            std::uint64_t mask = w + 1 == lights->stride_words ? last : all;
            target->bits[first + static_cast<std::size_t>(w)] =
                lights->bits[first + static_cast<std::size_t>(w)] ^ mask;
        }
    }
}

bool carve_pattern(const System* system, Carve* carve, Pattern* pattern) {
    if (HAS_RING && system->route == Route::ring) {
        return carve_ring_pattern(system, carve, pattern);
    }
    // Over no storage, or too little, take gives null and the result is false, but the bytes are
    // counted all the same. A size query must thus ignore the result and read the carve's used().
    auto* words = carve->take<std::uint64_t>(pattern_bytes(system->columns, system->rows) / 8);
    return words != nullptr && make_pattern(system->columns, system->rows, words, pattern);
}

// The copy is one block, which relies on the colour board holding its cells row after row with no
// gap, as the byte board does. The clearing sets the board's size first.
void load_colours(const System* system, const std::uint8_t* board, ColourBoard* colours) {
    clear_colour_board(colours, system->columns, system->rows);
    std::memcpy(colours->colour, board, system->cells);
}

void store_colours(const System* system, const ColourBoard* colours, std::uint8_t* board) {
    std::memcpy(board, colours->colour, system->cells);
}

std::size_t system_bytes(const Rule* rule, int columns, int rows) {
    // 0 stands for arguments that would be refused; a valid system needs at least its header, so 0
    // is never a real size.
    if (check_arguments(rule, columns, rows) != Status::ok) {
        return 0;
    }
    // A carve over null hands out no memory and only adds up the rounded block sizes.
    Carve carve(nullptr, 0);
    carve_system(rule, columns, rows, &carve);
    return carve.used();
}

Status build_system(const Rule* rule, int columns, int rows, void* storage, std::size_t bytes,
                    System** system) {
    if (system == nullptr) {
        return Status::null_argument;
    }
    Status status = check_arguments(rule, columns, rows);
    if (status == Status::ok) {
        // Only asked once the arguments are ok: for bad ones system_bytes gives 0, and
        // check_storage lets anything pass when nothing is needed.
        status = check_storage(storage, bytes, system_bytes(rule, columns, rows));
    }
    if (status != Status::ok) {
        return status;
    }
    Carve carve(storage, bytes);
    SystemLayout layout = carve_system(rule, columns, rows, &carve);
    System* built = layout.header;
    if (built == nullptr || (layout.small == nullptr && layout.tables == nullptr &&
                             layout.family == nullptr && layout.chase == nullptr)) {
        return Status::bad_storage;  // not reached: the storage was checked
    }
    *built = System{};
    // The ring is tested first because its boards satisfy plain_route too; the other way round
    // they would be labelled plain while their tables were carved for the ring.
    built->route = on_ring(rule, columns, rows) ? Route::ring
                   : plain_route(rule)          ? Route::plain
                   : small_size(columns, rows)  ? Route::family
                                                : Route::chase;
    built->flip = plain_route(rule) && rule->goal == 1;
    built->columns = columns;
    built->rows = rows;
    built->cells = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    built->rule = *rule;
    built->id = ++systems_built;
    built->small = layout.small;
    built->family = layout.family;
    // A small system brings its own press system, copied into the header so that plain-route code
    // such as quiet_count reads press at any size.
    if (layout.small != nullptr) {
        build_small_system(columns, rows, layout.small);
        built->press = layout.small->system;
    } else if (HAS_RING && built->route == Route::ring) {
        if (!build_ring_tables(columns, rows, layout.tables, ring_tables_bytes(columns, rows),
                               &built->ring)) {
            return Status::bad_storage;  // not reached: the storage was checked
        }
    } else if (layout.tables != nullptr) {
        build_press_system(columns, rows, layout.tables, &built->press);
    }
    if (layout.family != nullptr) {
        build_family_system(rule, columns, rows, layout.family);
    }
    if (layout.chase != nullptr) {
        built->chase = chase_engine::build(*rule, columns, rows, layout.chase, layout.chase_bytes);
        // A shape that is its own reflection had no second block carved, so both pointers name the
        // same engine system.
        built->transposed = layout.transposed == nullptr
                                ? built->chase
                                : chase_engine::build(reflected(*rule), columns, rows,
                                                      layout.transposed, layout.transposed_bytes);
        if (built->chase == nullptr || built->transposed == nullptr) {
            return Status::bad_storage;  // not reached: sizes the engine gave
        }
    }
    // Set after the parts are built: a build that stops after the header was cleared leaves the
    // tag at 0, and check_system turns that storage away. The caller's pointer is likewise written
    // on success alone.
    built->tag = SYSTEM_TAG;
    *system = built;
    return Status::ok;
}

int system_columns(const System* system) {
    return check_system(system) == Status::ok ? system->columns : 0;
}

int system_rows(const System* system) {
    return check_system(system) == Status::ok ? system->rows : 0;
}

// A system that fails the check yields PLAIN_RULE, which a real system may have as well, so the
// result does not show whether the system was good.
Rule system_rule(const System* system) {
    return check_system(system) == Status::ok ? system->rule : PLAIN_RULE;
}

// -1 marks a system that fails the check, since 0 is a true count: a board size with no quiet set
// but the empty one.
int quiet_count(const System* system) {
    if (check_system(system) != Status::ok) {
        return -1;
    }
    switch (system->route) {
    case Route::plain:
        return system->press.nullity;
    case Route::ring:
        return system->ring.nullity;
    case Route::family:
        return system->family->generator_count;
    case Route::chase:
        return chase_engine::generator_count(system->chase);
    }
    return -1;
}

int quiet_order(const System* system, int j) {
    // Also covers a bad or null system: its count is -1, so any j stops here before the system is
    // read.
    if (j < 0 || j >= quiet_count(system)) {
        return 0;
    }
    switch (system->route) {
    case Route::plain:
    case Route::ring:
        return 2;
    case Route::family:
        return system->family->generator[j].order;
    case Route::chase:
        return chase_engine::generator_order(system->chase, j);
    }
    return 0;
}

// The number of answers a solvable board has is the product of the generators' orders, kept as
// exponents of 2, 3, 5 and 7 because the number itself can outgrow any integer type.
Status answer_count(const System* system, Count* count) {
    Status status = check_system(system);
    if (status != Status::ok || count == nullptr) {
        return status == Status::ok ? Status::null_argument : status;
    }
    *count = Count{};
    int quiet = quiet_count(system);
    for (int j = 0; j < quiet; ++j) {
        int order = quiet_order(system, j);
        int place = prime_place(order);
        // Divides the order down to 1, counting one factor a turn: 9 goes 9, 3, 1 and adds 2 to
        // the exponent of 3. On the plain route each quiet set adds 1 to the exponent of 2, so a
        // nullity of 2 gives 4 answers.
        for (int power = order; power > 1; power /= PRIMES[place]) {
            ++count->exponent[place];
        }
    }
    return Status::ok;
}

std::size_t count_text_bytes(const Count* count) {
    if (count == nullptr) {
        return 0;
    }
    // log10 of 2, 3, 5 and 7 rounded up, in millionths: the digits are at
    // most the sum of exponent x log10(p), plus 1, plus the terminating 0.
    constexpr std::uint64_t LOG10_MILLIONTHS[4] = {301030, 477122, 698971, 845099};
    std::uint64_t millionths = 0;
    for (int place = 0; place < 4; ++place) {
        millionths += count->exponent[place] * LOG10_MILLIONTHS[place];
    }
    // The 3 covers the part of a digit the division drops, the extra leading digit and the final
    // 0. For 2^10 the sum is 3010300, which gives 3 + 3 = 6 bytes; "1024" uses 5.
    return static_cast<std::size_t>(millionths / 1000000) + 3;
}

Status count_text(const Count* count, char* text, std::size_t bytes) {
    if (count == nullptr || text == nullptr) {
        return Status::null_argument;
    }
    if (bytes < count_text_bytes(count)) {
        return Status::bad_storage;
    }
    // Decimal digits, lowest first, in text itself; multiplied by each
    // prime as many times as its exponent, several at a time below 2^28.
    std::size_t digits = 1;
    // The number 1, not the character: the digits stay numeric until the last loop. With all
    // exponents 0 nothing multiplies it and the text is "1".
    text[0] = 1;
    for (int place = 0; place < 4; ++place) {
        std::uint32_t left = count->exponent[place];
        while (left > 0) {
            std::uint64_t factor = 1;
            // Gathers primes into one factor to save passes over the digits: for 2 it stops at
            // 2^27, so an exponent of 30 takes two passes, 27 and then 3. Each pass uses at least
            // one prime, so the outer loop ends. A digit times the factor plus the carry stays far
            // inside 64 bits.
            for (; left > 0 &&
                   factor * static_cast<std::uint64_t>(PRIMES[place]) < (std::uint64_t{1} << 28);
                 --left) {
                factor *= static_cast<std::uint64_t>(PRIMES[place]);
            }
            std::uint64_t carry = 0;
            // Schoolbook multiplication by a small number. From the single digit 1 and a factor of
            // 16, the carry is 16, text[0] becomes 6 and the carry 1, which the loop after this
            // one appends as text[1].
            for (std::size_t at = 0; at < digits; ++at) {
                carry += static_cast<std::uint64_t>(text[at]) * factor;
                text[at] = static_cast<char>(carry % 10);
                carry /= 10;
            }
            for (; carry > 0; carry /= 10) {
                text[digits++] = static_cast<char>(carry % 10);
            }
        }
    }
    // Turns the digits to highest first; with an odd count the middle one stays where it is.
    for (std::size_t at = 0; at < digits / 2; ++at) {
        char low = text[at];
        text[at] = text[digits - 1 - at];
        text[digits - 1 - at] = low;
    }
    for (std::size_t at = 0; at < digits; ++at) {
        text[at] = static_cast<char>('0' + text[at]);
    }
    text[digits] = '\0';
    return Status::ok;
}

namespace {

// Once this is ok, the callers may index lights by column and row and step any colour without
// further tests. A bad board is reported ahead of a bad place.
Status check_move(const System* system, const std::uint8_t* lights, int column, int row) {
    Status status = check_system(system);
    if (status == Status::ok) {
        status = check_board(system, lights);
    }
    if (status == Status::ok && !on_board(system->columns, system->rows, column, row)) {
        status = Status::bad_number;
    }
    return status;
}

#ifndef QUORVEL_SMALL_CODE  // the page's boards are the small ones
// The plain rule's cross, on boards past 2^31 cells too.
void press_cross(const System* system, std::uint8_t* lights, int column, int row) {
    auto columns = static_cast<std::size_t>(system->columns);
    std::size_t at = static_cast<std::size_t>(row) * columns + static_cast<std::size_t>(column);
    lights[at] ^= 1U;
    // The edge tests keep the cross from running into the next row's cells: with 5 columns, the
    // button at column 0, row 1 is cell 5, and cell 4 before it is the far end of row 0.
    if (column > 0) {
        lights[at - 1] ^= 1U;
    }
    if (column + 1 < system->columns) {
        lights[at + 1] ^= 1U;
    }
    if (row > 0) {
        lights[at - columns] ^= 1U;
    }
    if (row + 1 < system->rows) {
        lights[at + columns] ^= 1U;
    }
}

#endif

// Expects arguments already checked. It works on the lights as given, whatever the goal; the flip
// for goal 1 concerns solving alone.
void press_checked(const System* system, std::uint8_t* lights, int column, int row) {
#ifndef QUORVEL_SMALL_CODE
    // The ring's boards can have more cells than an int can number, and touched_lights returns its
    // places as int.
    if (HAS_RING && system->route == Route::ring) {
        press_cross(system, lights, column, row);
        return;
    }
#endif
    int touched[SHAPE_SIDE * SHAPE_SIDE];
    int count = touched_lights(&system->rule, system->columns, system->rows, column, row, touched);
    // A place listed twice would be stepped twice.
    for (int i = 0; i < count; ++i) {
        lights[touched[i]] =
            static_cast<std::uint8_t>(colour_step(lights[touched[i]], system->rule.colours));
    }
}

}  // namespace

// Changes this one light by a colour step and leaves its neighbours alone, unlike press_button.
Status toggle_light(const System* system, std::uint8_t* lights, int column, int row) {
    Status status = check_move(system, lights, column, row);
    if (status == Status::ok) {
        std::uint8_t* light =
            &lights[static_cast<std::size_t>(row) * static_cast<std::size_t>(system->columns) +
                    static_cast<std::size_t>(column)];
        *light = static_cast<std::uint8_t>(colour_step(*light, system->rule.colours));
    }
    return status;
}

Status press_button(const System* system, std::uint8_t* lights, int column, int row) {
    Status status = check_move(system, lights, column, row);
    if (status == Status::ok) {
        press_checked(system, lights, column, row);
    }
    return status;
}

Status play_presses(const System* system, std::uint8_t* lights, const std::uint8_t* presses) {
    Status status = check_system(system);
    if (status == Status::ok) {
        status = check_board(system, lights);
    }
    if (status == Status::ok) {
        // Both boards are checked before the first press, so a bad byte anywhere in presses leaves
        // the lights untouched.
        status = check_board(system, presses);
    }
    if (status != Status::ok) {
        return status;
    }
    const std::uint8_t* press = presses;
    for (int row = 0; row < system->rows; ++row) {
        for (int column = 0; column < system->columns; ++column, ++press) {
            // The byte is how often the button is pressed: 2 steps each light it touches twice.
            // Steps add up modulo the number of colours, so the order in which buttons are played
            // does not change the result.
            for (int j = *press; j > 0; --j) {
                press_checked(system, lights, column, row);
            }
        }
    }
    return Status::ok;
}

// 0 is what a bad system or an unknown task gives. The sizes themselves come from each question's
// own function, so a change to a question's work has to be made there.
std::size_t work_bytes(const System* system, Task task) {
    if (check_system(system) != Status::ok) {
        return 0;
    }
    switch (task) {
    case Task::solve:
        return solve_work_bytes(system);
    case Task::fewest:
        return fewest_work_bytes_of(system);
    case Task::explain:
        return explain_work_bytes(system);
    case Task::changes:
        return changes_work_bytes(system);
    case Task::make:
        return make_work_bytes(system);
    case Task::quiet:
        return quiet_work_bytes(system);
    }
    return 0;
}

}  // namespace quorvel
