// The chase engine's insides (chase.h), shared by its phases: the rule
// turned to the chase's orientation (Geometry), each prime power's tables
// (Part), the system's header (System) and where its tables lie in the
// caller's storage; the board's geometry of the chase (chase_geometry.cpp),
// the build (chase_build.cpp) and the solve (chase_solve.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "solver/engines/chase/chase.h"

namespace quorvel::chase {

namespace detail {

constexpr std::uint32_t MAGIC = 0x63686173;  // "chas"
constexpr int MOST_OFFSETS = SHAPE_SIDE * SHAPE_SIDE;
// The chase's window of rows: the first HEAD_ROWS stay, for the lights a
// wrapped shape reaches from the bottom, and the last RING_ROWS go round;
// a shape reaches 4 rows back at most.
constexpr int HEAD_ROWS = 4;
constexpr int RING_ROWS = 5;
// The free buttons kept open to be eliminated by a leftover light further
// on: the newest, at most MOST_OPEN, and none more than OPEN_ROWS rows
// back, so that every vector that holds one is still in the window.
constexpr int MOST_OPEN = 4;
constexpr int OPEN_ROWS = RING_ROWS - 1;
constexpr std::uint64_t ALIGN = 64;

// No two pointers of a sum's sources and its result meet.
#if defined(__GNUC__) || defined(__clang__) || defined(_MSC_VER)
#define QUORVEL_RESTRICT __restrict
#else
#define QUORVEL_RESTRICT
#endif

constexpr std::uint64_t round_up(std::uint64_t bytes) {
    return (bytes + ALIGN - 1) / ALIGN * ALIGN;
}

// The rule in the chase's orientation: the board width x height, the
// shape's cells in reading order, offsets[0] being s*.
struct Geometry {
    int width;
    int height;
    bool wrap;
    int count;
    int dc[MOST_OFFSETS];
    int dr[MOST_OFFSETS];
    // For a button at least 4 from the edges (interior): the target's and
    // the other touching buttons' cell numbers less the button's.
    int target_delta;
    int delta[MOST_OFFSETS];
    bool dedupe;  // a wrapped side under 5: two cells of the shape may meet
    // Every cell of the shape an even step from the button (the x, say),
    // and the board no wrap or even sides: a press keeps to its half of
    // the checkerboard, (column + row) % 2, so the halves are two boards
    // apart, and their vectors and systems are kept apart (halves = 2).
    int halves;
    // The shape a full rectangle of `across` columns and `down` rows (the
    // block, 3 x 3), down at most 4, else 0: then every button's equation
    // less its left, upper and upper-left neighbours' is x(c, r) = x(c -
    // across, r) + x(c, r - down) - x(c - across, r - down) plus lights, a
    // sum of three where the chase's is of across x down - 1.
    int across;
    int down;
};

// One prime power q = p^e of k, and where its tables are.
struct Part {
    int prime;
    int exponent;
    int power;
    int lift;  // times a press set mod q: the one mod k that is it mod q and 0 mod k / q
    bool bits;
    std::size_t row_bytes;  // a row of F entries
    std::size_t valuation;  // offsets from the system's start
    std::size_t matrix;
    std::size_t window;  // the chase's rows of vectors
    // A prime q (e = 1) takes the echelon form (smith.h): pivot_column
    // holds its steps' columns, and valuation[c] is 1 for a free column, 0
    // for a pivot's. Otherwise the local form: pivot_column holds the
    // column swaps and valuation[i] step i's v.
    bool echelon;
    int rank;
    std::size_t swap;  // the steps' row swaps
    std::size_t pivot_column;
    // The leftover lights that a free button's presses can be read from as
    // the chase passes them (a unit coefficient on a button still open)
    // take that button out of the system there: size is what is left, S,
    // eliminated the rest. fate[v] of free button v: its column in the
    // S x S system, or -1 when eliminated; role[i] of leftover light i: its
    // row, or -1 - v when it eliminates v; kept[r]: the light of row r.
    int size;
    int eliminated;
    std::size_t fate;
    std::size_t role;
    std::size_t kept;
};

}  // namespace detail

struct System {
    std::uint32_t magic;
    Rule rule;
    int columns;  // as given
    int rows;
    bool transposed;  // the chase runs down the given columns
    detail::Geometry geometry;
    int free_count;
    // The free buttons' slots in the chase's vectors: half 0 from 0, half
    // 1 from half_slot (the first half's free buttons rounded up to 64).
    int half_slot;
    int part_count;
    detail::Part part[2];
    int generator_count;
    std::size_t conditions;  // offset: F keys (emission row << 32 | light), by row
    std::size_t window_slots;
    std::size_t bytes;
    // The interior's cell numbers on the given board: a column's step, and
    // the target's and the other touching buttons' less the button's.
    int given_step;
    int given_target;
    int given_delta[detail::MOST_OFFSETS];
    std::uint8_t mod_k[256];  // n mod k, for the chase's sums (under 27 k)
};

namespace detail {

// A button's place in the chase: chased or free, and, chased, its target
// and the other buttons touching it (all earlier).
struct Links {
    bool chased;
    int target;
    int count;
    int button[MOST_OFFSETS];
};

// The rule in the chase's orientation on a width x height board.
Geometry geometry_of(const Rule& rule, int width, int height, bool transposed);

// Whether a button is at least 4 from every edge: chased, by fixed offsets.
inline bool interior(const Geometry& g, int column, int row) {
    return row >= 2 * SHAPE_REACH && row <= g.height - 3 && column >= 2 * SHAPE_REACH &&
           column <= g.width - 5;
}

// The cell at (column, row), round the board when it wraps; -1 off it.
int cell_at(const Geometry& g, int column, int row);

// The buttons whose press touches the light (column, row), each once, into
// buttons (MOST_OFFSETS at most); their number.
int touching(const Geometry& g, int column, int row, int* buttons);

// The button (column, row)'s links.
void links_of(const Geometry& g, int column, int row, Links* links);

// One row of the chase, in its order: the row's interior stretch (every
// button there chased by the same offsets) goes to interior(column, count)
// in one call, its first column and its length; every other button to
// each(column, cell, links), with its links. O(width) links_of calls.
template <typename Interior, typename Each>
void chase_row(const Geometry& g, int row, const Interior& interior, const Each& each) {
    bool inner = row >= 2 * SHAPE_REACH && row <= g.height - 3;
    Links links{};
    for (int column = 0; column < g.width; ++column) {
        if (inner && column == 2 * SHAPE_REACH && g.width - 5 >= column) {
            interior(column, g.width - 4 - column);
            column = g.width - 5;
            continue;
        }
        links_of(g, column, row, &links);
        each(column, row * g.width + column, links);
    }
}

// The checkerboard half of a cell (0 unless the board splits in two).
inline int half_of(const Geometry& g, int column, int row) {
    return g.halves == 1 ? 0 : (column + row) & 1;
}

// The free buttons, by a pass over the cells within 4 of an edge, and
// into half_zero those of half 0.
int count_free(const Geometry& g, int* half_zero);

// Lists the leftover lights at s's conditions offset, by emission row: the
// last row of a button touching each (0 when none does), after which its
// sum is final.
void list_conditions(System* s);

// Everything build lays out, from the rule and the size alone: false for a
// bad rule or size, or more bytes than size_t holds.
struct Plan {
    System header;
    std::uint64_t total;
};
bool plan(const Rule& rule, int columns, int rows, Plan* out);

inline bool aligned(const void* pointer) {
    // 8, the widest word the engine reads: what every allocator gives (the
    // 32-bit Windows C library's malloc falls short of max_align_t's 16).
    return reinterpret_cast<std::uintptr_t>(pointer) % 8 == 0;
}

inline bool valid(const System* system) { return system != nullptr && system->magic == MAGIC; }

// The tables live in the system's own storage, after its header.
template <typename T>
T* at_offset(const System* system, std::size_t offset) {
    const auto* base = reinterpret_cast<const unsigned char*>(system);
    return reinterpret_cast<T*>(const_cast<unsigned char*>(base + offset));
}

// The given board's cell of the chase's cell.
inline int given_cell(const System& s, int cell) {
    if (!s.transposed) {
        return cell;
    }
    return (cell % s.geometry.width) * s.geometry.height + cell / s.geometry.width;
}

// The row of the chase's window that holds row: the first HEAD_ROWS
// stay, the rest go round RING_ROWS (every row has its own below 10).
inline std::size_t window_row(const System& s, int row) {
    if (row >= HEAD_ROWS && static_cast<std::size_t>(s.geometry.height) > s.window_slots) {
        row = HEAD_ROWS + row % RING_ROWS;
    }
    return static_cast<std::size_t>(row);
}

}  // namespace detail

}  // namespace quorvel::chase
