#include "solver/chase.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

#include "solver/smith.h"

namespace quorvel::chase {

namespace {

constexpr std::uint32_t MAGIC = 0x63686173;  // "chas"
constexpr int MOST_OFFSETS = SHAPE_SIDE * SHAPE_SIDE;
// The chase's window of rows: the first HEAD_ROWS stay, for the lights a
// wrapped shape reaches from the bottom, and the last RING_ROWS go round;
// a shape reaches 4 rows back at most.
constexpr int HEAD_ROWS = 4;
constexpr int RING_ROWS = 5;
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

}  // namespace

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
};

struct System {
    std::uint32_t magic;
    Rule rule;
    int columns;  // as given
    int rows;
    bool transposed;  // the chase runs down the given columns
    Geometry geometry;
    int free_count;
    int part_count;
    Part part[2];
    int generator_count;
    std::size_t conditions;  // offset: F keys (emission row << 32 | light), by row
    std::size_t window_slots;
    std::size_t bytes;
    // The interior's cell numbers on the given board: a column's step, and
    // the target's and the other touching buttons' less the button's.
    int given_step;
    int given_target;
    int given_delta[MOST_OFFSETS];
    std::uint8_t mod_k[256];  // n mod k, for the chase's sums (under 27 k)
};

namespace {

Geometry geometry_of(const Rule& rule, int width, int height, bool transposed) {
    Geometry g{};
    g.width = width;
    g.height = height;
    g.wrap = rule.wrap;
    Shape shape = 0;
    for (Shape left = rule.shape; left != 0; left &= left - 1) {
        int bit = std::countr_zero(left);
        int dc = bit % SHAPE_SIDE;
        int dr = bit / SHAPE_SIDE;
        shape |= Shape{1} << (transposed ? dc * SHAPE_SIDE + dr : bit);
    }
    for (Shape left = shape; left != 0; left &= left - 1) {
        int bit = std::countr_zero(left);
        g.dc[g.count] = bit % SHAPE_SIDE - SHAPE_REACH;
        g.dr[g.count] = bit / SHAPE_SIDE - SHAPE_REACH;
        ++g.count;
    }
    g.target_delta = g.dr[0] * width + g.dc[0];
    for (int s = 0; s < g.count; ++s) {
        g.delta[s] = (g.dr[0] - g.dr[s]) * width + (g.dc[0] - g.dc[s]);
    }
    g.dedupe = g.wrap && (width <= 2 * SHAPE_REACH || height <= 2 * SHAPE_REACH);
    return g;
}

bool interior(const Geometry& g, int column, int row) {
    return row >= 2 * SHAPE_REACH && row <= g.height - 3 && column >= 2 * SHAPE_REACH &&
           column <= g.width - 5;
}

// The cell at (column, row), round the board when it wraps; -1 off it.
int cell_at(const Geometry& g, int column, int row) {
    if (g.wrap) {
        column = (column % g.width + g.width) % g.width;
        row = (row % g.height + g.height) % g.height;
    } else if (column < 0 || column >= g.width || row < 0 || row >= g.height) {
        return -1;
    }
    return row * g.width + column;
}

// The buttons whose press touches the light (column, row), each once.
int touching(const Geometry& g, int column, int row, int* buttons) {
    int count = 0;
    for (int s = 0; s < g.count; ++s) {
        int button = cell_at(g, column - g.dc[s], row - g.dr[s]);
        if (button < 0) {
            continue;
        }
        bool seen = false;
        for (int i = 0; i < count && g.dedupe && !seen; ++i) {
            seen = buttons[i] == button;
        }
        if (!seen) {
            buttons[count++] = button;
        }
    }
    return count;
}

// A button's place in the chase: chased or free, and, chased, its target
// and the other buttons touching it (all earlier).
struct Links {
    bool chased;
    int target;
    int count;
    int button[MOST_OFFSETS];
};

void links_of(const Geometry& g, int column, int row, Links* links) {
    int cell = row * g.width + column;
    if (interior(g, column, row)) {
        links->chased = true;
        links->target = cell + g.target_delta;
        links->count = g.count - 1;
        for (int s = 1; s < g.count; ++s) {
            links->button[s - 1] = cell + g.delta[s];
        }
        return;
    }
    links->chased = false;
    links->count = 0;
    links->target = cell_at(g, column + g.dc[0], row + g.dr[0]);
    if (links->target < 0) {
        return;
    }
    int all[MOST_OFFSETS];
    int count = touching(g, links->target % g.width, links->target / g.width, all);
    for (int i = 0; i < count; ++i) {
        if (all[i] > cell) {
            links->count = 0;
            return;
        }
        if (all[i] != cell) {
            links->button[links->count++] = all[i];
        }
    }
    links->chased = true;
}

// Whether the light is no chased button's target: a condition.
bool is_condition(const Geometry& g, int column, int row) {
    int bc = column - g.dc[0];
    int br = row - g.dr[0];
    int button = cell_at(g, bc, br);
    if (button < 0) {
        return true;
    }
    bc = button % g.width;
    br = button / g.width;
    if (interior(g, bc, br)) {
        return false;
    }
    Links links{};
    links_of(g, bc, br, &links);
    return !links.chased;
}

int count_free(const Geometry& g) {
    int count = 0;
    Links links{};
    for (int row = 0; row < g.height; ++row) {
        bool edge = row < 2 * SHAPE_REACH || row > g.height - 3;
        for (int column = 0; column < g.width; ++column) {
            if (!edge && column == 2 * SHAPE_REACH && g.width - 5 >= column) {
                column = g.width - 5;  // the interior's buttons are chased
                continue;
            }
            links_of(g, column, row, &links);
            count += links.chased ? 0 : 1;
        }
    }
    return count;
}

bool sides_valid(int columns, int rows) {
    return columns >= 1 && columns <= MAX_SIDE && rows >= 1 && rows <= MAX_SIDE;
}

// Everything build lays out, from the rule and the size alone.
struct Plan {
    System header;
    std::uint64_t total;
};

bool plan(const Rule& rule, int columns, int rows, Plan* out) {
    if (!rule_valid(&rule) || !sides_valid(columns, rows)) {
        return false;
    }
    System& s = out->header;
    s = System{};
    s.magic = MAGIC;
    s.rule = rule;
    s.columns = columns;
    s.rows = rows;
    s.transposed = columns > rows;
    int width = s.transposed ? rows : columns;
    int height = s.transposed ? columns : rows;
    s.geometry = geometry_of(rule, width, height, s.transposed);
    s.free_count = count_free(s.geometry);
    const Geometry& g = s.geometry;
    auto given = [&](int dc, int dr) { return s.transposed ? dc * height + dr : dr * width + dc; };
    s.given_step = given(1, 0);
    s.given_target = given(g.dc[0], g.dr[0]);
    for (int i = 0; i < g.count; ++i) {
        s.given_delta[i] = given(g.dc[0] - g.dc[i], g.dr[0] - g.dr[i]);
    }
    for (int n = 0; n < 256; ++n) {
        s.mod_k[n] = static_cast<std::uint8_t>(n % rule.colours);
    }
    auto f = static_cast<std::uint64_t>(s.free_count);
    s.window_slots =
        static_cast<std::size_t>(height <= HEAD_ROWS + RING_ROWS ? height : HEAD_ROWS + RING_ROWS);
    std::uint64_t at = round_up(sizeof(System));
    s.conditions = static_cast<std::size_t>(at);
    at += round_up(8 * f);
    int k = rule.colours;
    int rest = k;
    for (int p = 2; p <= rest; ++p) {
        if (rest % p != 0) {
            continue;
        }
        Part& part = s.part[s.part_count++];
        part.prime = p;
        part.power = 1;
        while (rest % p == 0) {
            rest /= p;
            ++part.exponent;
            part.power *= p;
        }
        int other = k / part.power;
        part.lift = 0;
        while (part.lift % part.power != 1) {
            part.lift += other;
        }
        part.bits = part.power == 2;
        std::uint64_t row = part.bits ? 8 * ((f + 63) / 64) : round_up(f);
        part.row_bytes = static_cast<std::size_t>(row);
        part.echelon = part.exponent == 1;
        part.valuation = static_cast<std::size_t>(at);
        at += round_up(f);
        part.swap = static_cast<std::size_t>(at);
        at += round_up(4 * f);
        part.pivot_column = static_cast<std::size_t>(at);
        at += round_up(4 * f);
        part.matrix = static_cast<std::size_t>(at);
        at += f * row;
        part.window = static_cast<std::size_t>(at);
        at += s.window_slots * static_cast<std::uint64_t>(width) * row;
    }
    out->total = at;
    return at <= std::numeric_limits<std::size_t>::max() / 2;
}

bool aligned(const void* pointer) {
    return reinterpret_cast<std::uintptr_t>(pointer) % alignof(std::max_align_t) == 0;
}

bool valid(const System* system) { return system != nullptr && system->magic == MAGIC; }

// The tables live in the system's own storage, after its header.
template <typename T>
T* at_offset(const System* system, std::size_t offset) {
    const auto* base = reinterpret_cast<const unsigned char*>(system);
    return reinterpret_cast<T*>(const_cast<unsigned char*>(base + offset));
}

// The given board's cell of the chase's cell.
int given_cell(const System& s, int cell) {
    if (!s.transposed) {
        return cell;
    }
    return (cell % s.geometry.width) * s.geometry.height + cell / s.geometry.width;
}

// The emission row of a leftover light: the last row of a button touching
// it (0 when none does), so that its sum is final once that row is chased.
int emission_row(const Geometry& g, int light) {
    int buttons[MOST_OFFSETS];
    int count = touching(g, light % g.width, light / g.width, buttons);
    int last = 0;
    for (int i = 0; i < count; ++i) {
        last = std::max(last, buttons[i] / g.width);
    }
    return last;
}

void list_conditions(System* s) {
    const Geometry& g = s->geometry;
    auto* keys = at_offset<std::uint64_t>(s, s->conditions);
    int count = 0;
    for (int row = 0; row < g.height; ++row) {
        for (int column = 0; column < g.width; ++column) {
            if (is_condition(g, column, row)) {
                int light = row * g.width + column;
                keys[count++] = static_cast<std::uint64_t>(emission_row(g, light)) << 32 |
                                static_cast<std::uint32_t>(light);
            }
        }
    }
    std::sort(keys, keys + count);
}

// The vectors over the free presses, a byte an entry mod q or a bit for
// q = 2: dst = the sum of src (negated when asked). The counts of the
// usual shapes (up to 8 buttons other than the chased one, 9 for a leftover
// light) have a loop each, which the compiler unrolls over the sources and
// vectorises over the entries; larger counts add one source at a time.
template <std::size_t N, bool NEGATE>
void sum_bytes_of(std::uint8_t* QUORVEL_RESTRICT dst, const std::uint8_t* const* src, std::size_t n,
                  std::uint8_t q) {
    const std::uint8_t* QUORVEL_RESTRICT from[N];
    for (std::size_t i = 0; i < N; ++i) {
        from[i] = src[i];
    }
    for (std::size_t j = 0; j < n; ++j) {
        std::uint8_t t = from[0][j];
        for (std::size_t i = 1; i < N; ++i) {
            t = static_cast<std::uint8_t>(t + from[i][j]);
            t = std::min(t, static_cast<std::uint8_t>(t - q));
        }
        if (NEGATE) {
            t = static_cast<std::uint8_t>(q - t);
            t = std::min(t, static_cast<std::uint8_t>(t - q));
        }
        dst[j] = t;
    }
}

// The one-source-at-a-time sum, for more than FIXED_SUMS sources.
template <bool NEGATE>
void sum_bytes_of_any(std::uint8_t* dst, const std::uint8_t* const* src, int count, std::size_t n,
                      std::uint8_t q) {
    sum_bytes_of<1, false>(dst, src, n, q);
    for (int i = 1; i < count; ++i) {
        const std::uint8_t* add = src[i];
        for (std::size_t j = 0; j < n; ++j) {
            auto t = static_cast<std::uint8_t>(dst[j] + add[j]);
            dst[j] = std::min(t, static_cast<std::uint8_t>(t - q));
        }
    }
    if (NEGATE) {
        for (std::size_t j = 0; j < n; ++j) {
            auto t = static_cast<std::uint8_t>(q - dst[j]);
            dst[j] = std::min(t, static_cast<std::uint8_t>(t - q));
        }
    }
}

constexpr int FIXED_SUMS = 9;

template <bool NEGATE, std::size_t... N>
constexpr auto byte_sums(std::index_sequence<N...> /*counts*/) {
    using Sum = void (*)(std::uint8_t*, const std::uint8_t* const*, std::size_t, std::uint8_t);
    return std::array<Sum, sizeof...(N)>{sum_bytes_of<N + 1, NEGATE>...};
}

template <bool NEGATE>
void sum_bytes_by_count(std::uint8_t* dst, const std::uint8_t* const* src, int count, std::size_t n,
                        std::uint8_t q) {
    static constexpr auto fixed = byte_sums<NEGATE>(std::make_index_sequence<FIXED_SUMS>{});
    if (count <= FIXED_SUMS) {
        fixed[static_cast<std::size_t>(count - 1)](dst, src, n, q);
    } else {
        sum_bytes_of_any<NEGATE>(dst, src, count, n, q);
    }
}

void sum_bytes(std::uint8_t* dst, const std::uint8_t* const* src, int count, std::size_t n,
               unsigned q, bool negate) {
    if (count == 0) {
        std::memset(dst, 0, n);
    } else if (negate) {
        sum_bytes_by_count<true>(dst, src, count, n, static_cast<std::uint8_t>(q));
    } else {
        sum_bytes_by_count<false>(dst, src, count, n, static_cast<std::uint8_t>(q));
    }
}

template <std::size_t N>
void sum_bits_of(std::uint64_t* QUORVEL_RESTRICT dst, const std::uint8_t* const* src,
                 std::size_t words) {
    const std::uint64_t* QUORVEL_RESTRICT from[N];
    for (std::size_t i = 0; i < N; ++i) {
        from[i] = reinterpret_cast<const std::uint64_t*>(src[i]);
    }
    for (std::size_t w = 0; w < words; ++w) {
        std::uint64_t t = from[0][w];
        for (std::size_t i = 1; i < N; ++i) {
            t ^= from[i][w];
        }
        dst[w] = t;
    }
}

template <std::size_t... N>
constexpr auto bit_sums(std::index_sequence<N...> /*counts*/) {
    using Sum = void (*)(std::uint64_t*, const std::uint8_t* const*, std::size_t);
    return std::array<Sum, sizeof...(N)>{sum_bits_of<N + 1>...};
}

void sum_bits(std::uint8_t* dst_bytes, const std::uint8_t* const* src, int count, std::size_t n) {
    static constexpr auto fixed = bit_sums(std::make_index_sequence<FIXED_SUMS>{});
    auto* dst = reinterpret_cast<std::uint64_t*>(dst_bytes);
    std::size_t words = n / 8;
    if (count == 0) {
        std::fill(dst, dst + words, std::uint64_t{0});
        return;
    }
    if (count <= FIXED_SUMS) {
        fixed[static_cast<std::size_t>(count - 1)](dst, src, words);
        return;
    }
    sum_bits_of<1>(dst, src, words);
    for (int i = 1; i < count; ++i) {
        const auto* add = reinterpret_cast<const std::uint64_t*>(src[i]);
        for (std::size_t w = 0; w < words; ++w) {
            dst[w] ^= add[w];
        }
    }
}

// The chase of one prime power's vectors: each button's presses as a
// vector over the free presses (free button j: the unit vector j), kept
// for the window's rows only, and each leftover light's row of M once its
// last touching button is chased.
class VectorChase {
public:
    VectorChase(System* s, const Part& part)
        : s_(*s),
          g_(s->geometry),
          part_(part),
          q_(static_cast<unsigned>(part.power)),
          window_(at_offset<std::uint8_t>(s, part.window)),
          matrix_(at_offset<std::uint8_t>(s, part.matrix)),
          keys_(at_offset<std::uint64_t>(s, s->conditions)) {}

    void run() {
        int next_free = 0;
        int next_condition = 0;
        Links links{};
        const std::uint8_t* src[MOST_OFFSETS];
        for (int row = 0; row < g_.height; ++row) {
            for (int column = 0; column < g_.width; ++column) {
                std::uint8_t* own = slot(row * g_.width + column);
                links_of(g_, column, row, &links);
                if (!links.chased) {
                    std::memset(own, 0, part_.row_bytes);
                    set_unit(own, next_free++);
                    continue;
                }
                for (int i = 0; i < links.count; ++i) {
                    src[i] = slot(links.button[i]);
                }
                sum(own, src, links.count, true);
            }
            for (; next_condition < s_.free_count &&
                   static_cast<int>(keys_[next_condition] >> 32) == row;
                 ++next_condition) {
                emit(next_condition, src);
            }
        }
    }

private:
    std::uint8_t* slot(int cell) {
        int row = cell / g_.width;
        if (row >= HEAD_ROWS && static_cast<std::size_t>(g_.height) > s_.window_slots) {
            row = HEAD_ROWS + row % RING_ROWS;
        }
        auto index = static_cast<std::size_t>(row) * static_cast<std::size_t>(g_.width) +
                     static_cast<std::size_t>(cell % g_.width);
        return window_ + index * part_.row_bytes;
    }

    void set_unit(std::uint8_t* vector, int j) const {
        if (part_.bits) {
            reinterpret_cast<std::uint64_t*>(vector)[j / 64] |= std::uint64_t{1} << (j % 64);
        } else {
            vector[j] = 1;
        }
    }

    void sum(std::uint8_t* dst, const std::uint8_t* const* src, int count, bool negate) const {
        if (part_.bits) {
            sum_bits(dst, src, count, part_.row_bytes);
        } else {
            sum_bytes(dst, src, count, part_.row_bytes, q_, negate);
        }
    }

    void emit(int i, const std::uint8_t** src) {
        auto light = static_cast<int>(keys_[i] & 0xFFFFFFFFU);
        int buttons[MOST_OFFSETS];
        int count = touching(g_, light % g_.width, light / g_.width, buttons);
        for (int b = 0; b < count; ++b) {
            src[b] = slot(buttons[b]);
        }
        sum(matrix_ + static_cast<std::size_t>(i) * part_.row_bytes, src, count, false);
    }

    const System& s_;
    const Geometry& g_;
    const Part& part_;
    unsigned q_;
    std::uint8_t* window_;
    std::uint8_t* matrix_;
    const std::uint64_t* keys_;
};

void reduce_part(System* s, Part* part_at) {
    const Part& part = *part_at;
    int f = s->free_count;
    auto* swap = at_offset<std::int32_t>(s, part.swap);
    auto* pivot_column = at_offset<std::int32_t>(s, part.pivot_column);
    auto* valuation = at_offset<std::uint8_t>(s, part.valuation);
    if (part.echelon && part.bits) {
        part_at->rank =
            smith::echelon_bits(f, part.row_bytes / 8, at_offset<std::uint64_t>(s, part.matrix),
                                swap, pivot_column, valuation);
    } else if (part.echelon) {
        part_at->rank = smith::echelon_bytes(f, part.row_bytes, part.prime,
                                             at_offset<std::uint8_t>(s, part.matrix), swap,
                                             pivot_column, valuation);
    } else {
        part_at->rank = smith::local_bytes(f, part.row_bytes, part.prime, part.exponent,
                                           at_offset<std::uint8_t>(s, part.matrix), swap,
                                           pivot_column, valuation);
    }
}

// The presses of every button from the free ones (free_presses, mod k, in
// the chase's order), toward lights reaching the goal, or, for null
// lights, the quiet chase (every light left as it is).
// count interior buttons of a row from the given board's cell at on.
void chase_interior(const System& s, const std::uint8_t* lights, int at, int count,
                    std::uint8_t* presses) {
    const Geometry& g = s.geometry;
    int k = s.rule.colours;
    int others = g.count - 1;
    const int* delta = s.given_delta + 1;
    for (int i = 0; i < count; ++i, at += s.given_step) {
        int sum = k * MOST_OFFSETS +
                  (lights == nullptr ? 0 : s.rule.goal + k - lights[at + s.given_target]);
        for (int b = 0; b < others; ++b) {
            sum -= presses[at + delta[b]];
        }
        presses[at] = s.mod_k[sum];
    }
}

void chase_presses(const System& s, const std::uint8_t* free_presses, const std::uint8_t* lights,
                   std::uint8_t* presses) {
    const Geometry& g = s.geometry;
    int k = s.rule.colours;
    int next_free = 0;
    Links links{};
    for (int row = 0; row < g.height; ++row) {
        bool inner = row >= 2 * SHAPE_REACH && row <= g.height - 3;
        for (int column = 0; column < g.width; ++column) {
            if (inner && column == 2 * SHAPE_REACH && g.width - 5 >= column) {
                chase_interior(s, lights, given_cell(s, row * g.width + column),
                               g.width - 4 - column, presses);
                column = g.width - 5;
                continue;
            }
            int cell = row * g.width + column;
            links_of(g, column, row, &links);
            int x = 0;
            if (!links.chased) {
                x = free_presses[next_free++];
            } else {
                int sum =
                    lights == nullptr ? 0 : s.rule.goal + k - lights[given_cell(s, links.target)];
                sum += k * MOST_OFFSETS;
                for (int i = 0; i < links.count; ++i) {
                    sum -= presses[given_cell(s, links.button[i])];
                }
                x = s.mod_k[sum];
            }
            presses[given_cell(s, cell)] = static_cast<std::uint8_t>(x);
        }
    }
}

// d: what each leftover light still needs, mod k, after presses.
void leftover(const System& s, const std::uint8_t* lights, const std::uint8_t* presses,
              std::uint8_t* d) {
    const Geometry& g = s.geometry;
    int k = s.rule.colours;
    const auto* keys = at_offset<const std::uint64_t>(&s, s.conditions);
    for (int i = 0; i < s.free_count; ++i) {
        auto light = static_cast<int>(keys[i] & 0xFFFFFFFFU);
        int buttons[MOST_OFFSETS];
        int count = touching(g, light % g.width, light / g.width, buttons);
        int sum = s.rule.goal + k - lights[given_cell(s, light)] + k * MOST_OFFSETS;
        for (int b = 0; b < count; ++b) {
            sum -= presses[given_cell(s, buttons[b])];
        }
        d[i] = static_cast<std::uint8_t>(sum % k);
    }
}

struct Work {
    std::uint8_t* free_presses;  // mod k
    std::uint8_t* d;
    std::uint8_t* part_presses;  // mod q
    std::uint64_t* d_bits;
    std::uint64_t* part_bits;
};

std::size_t work_size(const System& s, Work* work, void* base) {
    auto f = static_cast<std::uint64_t>(s.free_count);
    std::uint64_t bytes = round_up(f);
    std::uint64_t bits = round_up(8 * ((f + 63) / 64));
    if (work != nullptr) {
        auto* at = static_cast<std::uint8_t*>(base);
        work->free_presses = at;
        work->d = at + bytes;
        work->part_presses = at + 2 * bytes;
        work->d_bits = reinterpret_cast<std::uint64_t*>(at + 3 * bytes);
        work->part_bits = reinterpret_cast<std::uint64_t*>(at + 3 * bytes + bits);
    }
    return static_cast<std::size_t>(3 * bytes + 2 * bits + ALIGN);
}

bool work_valid(const System* system, const void* work, std::size_t bytes) {
    return work != nullptr && aligned(work) && bytes >= work_size(*system, nullptr, nullptr);
}

// free_presses += lift times f mod q (f: part_presses).
void add_lifted(const System& s, const Part& part, const Work& work) {
    int k = s.rule.colours;
    for (int j = 0; j < s.free_count; ++j) {
        work.free_presses[j] = static_cast<std::uint8_t>(
            (work.free_presses[j] + part.lift * work.part_presses[j]) % k);
    }
}

// A prime part's M f = d from its echelon form.
bool solve_echelon(const System& s, const Part& part, const Work& work) {
    int f = s.free_count;
    for (int j = 0; j < f; ++j) {
        work.d[j] = static_cast<std::uint8_t>(work.d[j] % part.power);
    }
    const auto* swap = at_offset<const std::int32_t>(&s, part.swap);
    const auto* pivot_column = at_offset<const std::int32_t>(&s, part.pivot_column);
    bool solved = false;
    if (part.bits) {
        solved = smith::echelon_solve_bits(f, part.row_bytes / 8, part.rank,
                                           at_offset<const std::uint64_t>(&s, part.matrix), swap,
                                           pivot_column, work.d, work.part_bits, work.part_presses);
    } else {
        solved = smith::echelon_solve_bytes(f, part.row_bytes, part.prime, part.rank,
                                            at_offset<const std::uint8_t>(&s, part.matrix), swap,
                                            pivot_column, work.d, work.part_presses);
    }
    if (solved) {
        add_lifted(s, part, work);
    }
    return solved;
}

// Solves one part's M f = d (d taken mod q) and adds lift f to the free
// presses; false when there is no answer mod q.
bool solve_part(const System& s, const Part& part, const Work& work) {
    if (part.echelon) {
        return solve_echelon(s, part, work);
    }
    int f = s.free_count;
    for (int j = 0; j < f; ++j) {
        work.d[j] = static_cast<std::uint8_t>(work.d[j] % part.power);
    }
    bool solved = smith::local_solve_bytes(f, part.row_bytes, part.prime, part.exponent, part.rank,
                                           at_offset<const std::uint8_t>(&s, part.matrix),
                                           at_offset<const std::int32_t>(&s, part.swap),
                                           at_offset<const std::int32_t>(&s, part.pivot_column),
                                           at_offset<const std::uint8_t>(&s, part.valuation),
                                           work.d, work.part_presses);
    if (solved) {
        add_lifted(s, part, work);
    }
    return solved;
}

bool overlap(const void* a, const void* b, std::size_t bytes) {
    auto x = reinterpret_cast<std::uintptr_t>(a);
    auto y = reinterpret_cast<std::uintptr_t>(b);
    return x < y + bytes && y < x + bytes;
}

// Generator j's prime power and step.
bool find_generator(const System& s, int j, int* part_index, int* step) {
    if (j < 0) {
        return false;
    }
    for (int p = 0; p < s.part_count; ++p) {
        const auto* valuation = at_offset<const std::uint8_t>(&s, s.part[p].valuation);
        for (int i = 0; i < s.free_count; ++i) {
            if (valuation[i] > 0 && j-- == 0) {
                *part_index = p;
                *step = i;
                return true;
            }
        }
    }
    return false;
}

}  // namespace

Shape reflect(Shape shape) {
    Shape reflected = 0;
    for (int bit = 0; bit < SHAPE_SIDE * SHAPE_SIDE; ++bit) {
        if ((shape >> bit & 1U) != 0) {
            reflected |= Shape{1} << (SHAPE_SIDE * SHAPE_SIDE - 1 - bit);
        }
    }
    return reflected | (shape & ~SHAPE_WINDOW);
}

int free_buttons(const Rule& rule, int columns, int rows) {
    Plan p{};
    return plan(rule, columns, rows, &p) ? p.header.free_count : -1;
}

std::size_t system_bytes(const Rule& rule, int columns, int rows) {
    Plan p{};
    return plan(rule, columns, rows, &p) ? static_cast<std::size_t>(p.total) : 0;
}

const System* build(const Rule& rule, int columns, int rows, void* storage, std::size_t bytes) {
    Plan p{};
    if (storage == nullptr || !aligned(storage) || !plan(rule, columns, rows, &p) ||
        bytes < p.total) {
        return nullptr;
    }
    p.header.bytes = static_cast<std::size_t>(p.total);
    auto* s = static_cast<System*>(std::memcpy(storage, &p.header, sizeof(System)));
    list_conditions(s);
    for (int i = 0; i < s->part_count; ++i) {
        VectorChase(s, s->part[i]).run();
        reduce_part(s, &s->part[i]);
        const auto* valuation = at_offset<const std::uint8_t>(s, s->part[i].valuation);
        for (int j = 0; j < s->free_count; ++j) {
            s->generator_count += valuation[j] > 0 ? 1 : 0;
        }
    }
    return s;
}

std::size_t work_bytes(const System* system) {
    return valid(system) ? work_size(*system, nullptr, nullptr) : 0;
}

int free_count(const System* system) { return valid(system) ? system->free_count : -1; }

int generator_count(const System* system) { return valid(system) ? system->generator_count : -1; }

int generator_order(const System* system, int j) {
    int part = 0;
    int step = 0;
    if (!valid(system) || !find_generator(*system, j, &part, &step)) {
        return 0;
    }
    const auto* valuation = at_offset<const std::uint8_t>(system, system->part[part].valuation);
    int order = 1;
    for (int v = 0; v < valuation[step]; ++v) {
        order *= system->part[part].prime;
    }
    return order;
}

bool solve(const System* system, const std::uint8_t* lights, std::uint8_t* presses, void* work,
           std::size_t work_bytes) {
    if (!valid(system) || lights == nullptr || presses == nullptr ||
        !work_valid(system, work, work_bytes)) {
        return false;
    }
    auto cells = static_cast<std::size_t>(system->columns) * static_cast<std::size_t>(system->rows);
    if (overlap(lights, presses, cells)) {
        return false;
    }
    for (std::size_t cell = 0; cell < cells; ++cell) {
        if (lights[cell] >= system->rule.colours) {
            return false;
        }
    }
    Work w{};
    work_size(*system, &w, work);
    auto f = static_cast<std::size_t>(system->free_count);
    std::memset(w.free_presses, 0, f);
    chase_presses(*system, w.free_presses, lights, presses);
    leftover(*system, lights, presses, w.d);
    for (int i = 0; i < system->part_count; ++i) {
        if (!solve_part(*system, system->part[i], w)) {
            std::memset(presses, 0, cells);
            return false;
        }
        if (i + 1 < system->part_count) {
            leftover(*system, lights, presses, w.d);  // solve_part took d mod q
        }
    }
    chase_presses(*system, w.free_presses, lights, presses);
    return true;
}

bool generator(const System* system, int j, std::uint8_t* quiet, void* work,
               std::size_t work_bytes) {
    int part_index = 0;
    int step = 0;
    if (!valid(system) || quiet == nullptr || !work_valid(system, work, work_bytes) ||
        !find_generator(*system, j, &part_index, &step)) {
        return false;
    }
    const Part& part = system->part[part_index];
    Work w{};
    work_size(*system, &w, work);
    int f = system->free_count;
    const auto* order = at_offset<const std::int32_t>(system, part.pivot_column);
    if (part.echelon && part.bits) {
        smith::echelon_kernel_bits(f, part.row_bytes / 8, part.rank,
                                   at_offset<const std::uint64_t>(system, part.matrix), order, step,
                                   w.part_bits, w.part_presses);
    } else if (part.echelon) {
        smith::echelon_kernel_bytes(f, part.row_bytes, part.prime, part.rank,
                                    at_offset<const std::uint8_t>(system, part.matrix), order, step,
                                    w.part_presses);
    } else {
        smith::local_kernel_bytes(f, part.row_bytes, part.prime, part.exponent, part.rank,
                                  at_offset<const std::uint8_t>(system, part.matrix), order,
                                  at_offset<const std::uint8_t>(system, part.valuation), step,
                                  w.part_presses);
    }
    std::memset(w.free_presses, 0, static_cast<std::size_t>(f));
    add_lifted(*system, part, w);
    chase_presses(*system, w.free_presses, nullptr, quiet);
    return true;
}

}  // namespace quorvel::chase
