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
        part.fate = static_cast<std::size_t>(at);
        at += round_up(4 * f);
        part.role = static_cast<std::size_t>(at);
        at += round_up(4 * f);
        part.kept = static_cast<std::size_t>(at);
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
// vector over the free presses (free button v: a unit vector at a slot of
// its own), kept for the window's rows only. Each leftover light's row is
// made once its last touching button is chased; when it has a unit
// coefficient on an open free button, it eliminates that button (its
// slot is substituted out of every vector that holds it and taken again
// by the next), else it is kept as a row of the system, in slots, which
// finish() turns into columns.
class VectorChase {
public:
    VectorChase(System* s, Part* part)
        : s_(*s),
          g_(s->geometry),
          part_(*part),
          q_(static_cast<unsigned>(part->power)),
          window_(at_offset<std::uint8_t>(s, part->window)),
          matrix_(at_offset<std::uint8_t>(s, part->matrix)),
          keys_(at_offset<std::uint64_t>(s, s->conditions)),
          fate_(at_offset<std::int32_t>(s, part->fate)),
          role_(at_offset<std::int32_t>(s, part->role)),
          kept_(at_offset<std::int32_t>(s, part->kept)),
          free_slots_(at_offset<std::int32_t>(s, part->pivot_column)) {}

    void run() {
        auto f = static_cast<std::size_t>(s_.free_count);
        std::memset(window_, 0,
                    s_.window_slots * static_cast<std::size_t>(g_.width) * part_.row_bytes);
        std::memset(matrix_, 0, f * part_.row_bytes);
        int next_condition = 0;
        Links links{};
        const std::uint8_t* src[MOST_OFFSETS];
        for (int row = 0; row < g_.height; ++row) {
            close_before(row - OPEN_ROWS);
            for (int column = 0; column < g_.width; ++column) {
                int cell = row * g_.width + column;
                std::uint8_t* own = slot(cell);
                links_of(g_, column, row, &links);
                if (!links.chased) {
                    open_button(cell, row, own);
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
                emit(next_condition, (row + 1) * g_.width - 1, src);
            }
        }
    }

    // Turns the kept rows' slots into the columns of the survivors, in
    // their order, and returns S.
    int finish() {
        auto* column_of = at_offset<std::int32_t>(&s_, part_.swap);  // scratch here
        int columns = 0;
        for (int v = 0; v < s_.free_count; ++v) {
            if (fate_[v] >= 0) {
                column_of[fate_[v]] = columns;
                fate_[v] = columns++;
            }
        }
        std::uint8_t* scratch = window_;  // the chase is over
        for (int r = 0; r < kept_count_; ++r) {
            std::uint8_t* row = matrix_ + static_cast<std::size_t>(r) * part_.row_bytes;
            std::memset(scratch, 0, part_.row_bytes);
            for (int j = 0; j < high_; ++j) {
                unsigned c = get(row, j);
                if (c != 0) {
                    put(scratch, column_of[j], c);
                }
            }
            std::memcpy(row, scratch, part_.row_bytes);
        }
        return columns;
    }

    int eliminated() const { return eliminated_; }

private:
    struct Open {
        int button;  // v
        int slot;
        int cell;  // where it is
        int row;
        int kept;  // the kept rows then
    };

    std::uint8_t* slot(int cell) {
        int row = cell / g_.width;
        if (row >= HEAD_ROWS && static_cast<std::size_t>(g_.height) > s_.window_slots) {
            row = HEAD_ROWS + row % RING_ROWS;
        }
        auto index = static_cast<std::size_t>(row) * static_cast<std::size_t>(g_.width) +
                     static_cast<std::size_t>(cell % g_.width);
        return window_ + index * part_.row_bytes;
    }

    unsigned get(const std::uint8_t* vector, int j) const {
        if (part_.bits) {
            return static_cast<unsigned>(
                reinterpret_cast<const std::uint64_t*>(vector)[j / 64] >> (j % 64) & 1U);
        }
        return vector[j];
    }

    void put(std::uint8_t* vector, int j, unsigned value) const {
        if (part_.bits) {
            auto* words = reinterpret_cast<std::uint64_t*>(vector);
            words[j / 64] = (words[j / 64] & ~(std::uint64_t{1} << (j % 64))) |
                            static_cast<std::uint64_t>(value & 1U) << (j % 64);
        } else {
            vector[j] = static_cast<std::uint8_t>(value);
        }
    }

    // The bytes of a vector in use: the slots up to the highest taken.
    std::size_t used() const {
        if (part_.bits) {
            return std::min(part_.row_bytes, static_cast<std::size_t>((high_ + 63) / 64) * 8);
        }
        return std::min(part_.row_bytes, static_cast<std::size_t>((high_ + 63) / 64) * 64);
    }

    void sum(std::uint8_t* dst, const std::uint8_t* const* src, int count, bool negate) const {
        if (part_.bits) {
            sum_bits(dst, src, count, used());
        } else {
            sum_bytes(dst, src, count, used(), q_, negate);
        }
    }

    void open_button(int cell, int row, std::uint8_t* own) {
        int v = next_free_++;
        int j = free_count_ > 0 ? free_slots_[--free_count_] : high_++;
        std::memset(own, 0, part_.row_bytes);
        put(own, j, 1);
        fate_[v] = j;
        if (open_count_ == MOST_OPEN) {
            --open_count_;  // the oldest stays in the system
        }
        std::copy_backward(open_, open_ + open_count_, open_ + open_count_ + 1);
        open_[0] = Open{v, j, cell, row, kept_count_};
        ++open_count_;
    }

    // Closes the open buttons of rows before row: they stay in the system.
    void close_before(int row) {
        int kept = 0;
        for (int o = 0; o < open_count_; ++o) {
            if (open_[o].row >= row) {
                open_[kept++] = open_[o];
            }
        }
        open_count_ = kept;
    }

    void emit(int i, int last_cell, const std::uint8_t** src) {
        auto light = static_cast<int>(keys_[i] & 0xFFFFFFFFU);
        int buttons[MOST_OFFSETS];
        int count = touching(g_, light % g_.width, light / g_.width, buttons);
        for (int b = 0; b < count; ++b) {
            src[b] = slot(buttons[b]);
        }
        std::uint8_t* row = matrix_ + static_cast<std::size_t>(kept_count_) * part_.row_bytes;
        std::memset(row, 0, part_.row_bytes);
        sum(row, src, count, false);
        for (int o = 0; o < open_count_; ++o) {
            unsigned c = get(row, open_[o].slot);
            if (c % static_cast<unsigned>(part_.prime) != 0) {
                eliminate(i, o, c, row, last_cell);
                return;
            }
        }
        role_[i] = kept_count_;
        kept_[kept_count_++] = i;
    }

    // vector -= (its coefficient at j / c) times row, for every vector
    // made since the open button came, and every row kept since.
    void eliminate(int i, int o, unsigned c, const std::uint8_t* row, int last_cell) {
        Open open = open_[o];
        unsigned inverse = 1;
        while (inverse * c % q_ != 1) {
            ++inverse;
        }
        for (int cell = open.cell; cell <= last_cell; ++cell) {
            substitute(slot(cell), open.slot, inverse, row);
        }
        for (int r = open.kept; r < kept_count_; ++r) {
            substitute(matrix_ + static_cast<std::size_t>(r) * part_.row_bytes, open.slot, inverse,
                       row);
        }
        // The open buttons in row now stand where open did: their vectors
        // begin as far back.
        for (int other = 0; other < open_count_; ++other) {
            if (other != o && get(row, open_[other].slot) != 0) {
                Open& moved = open_[other];
                moved.cell = std::min(moved.cell, open.cell);
                moved.row = std::min(moved.row, open.row);
                moved.kept = std::min(moved.kept, open.kept);
            }
        }
        role_[i] = -1 - open.button;
        fate_[open.button] = -1;
        free_slots_[free_count_++] = open.slot;
        std::copy(open_ + o + 1, open_ + open_count_, open_ + o);
        --open_count_;
        ++eliminated_;
    }

    void substitute(std::uint8_t* vector, int j, unsigned inverse, const std::uint8_t* row) const {
        unsigned t = get(vector, j);
        if (t == 0) {
            return;
        }
        std::size_t n = used();
        if (part_.bits) {
            auto* dst = reinterpret_cast<std::uint64_t*>(vector);
            const auto* add = reinterpret_cast<const std::uint64_t*>(row);
            for (std::size_t w = 0; w < n / 8; ++w) {
                dst[w] ^= add[w];
            }
        } else {
            smith::add_multiple(vector, row, n, q_ - t * inverse % q_, q_);
        }
    }

    const System& s_;
    const Geometry& g_;
    const Part& part_;
    unsigned q_;
    std::uint8_t* window_;
    std::uint8_t* matrix_;
    const std::uint64_t* keys_;
    std::int32_t* fate_;
    std::int32_t* role_;
    std::int32_t* kept_;
    std::int32_t* free_slots_;
    int free_count_ = 0;
    int next_free_ = 0;
    int high_ = 0;
    int kept_count_ = 0;
    int eliminated_ = 0;
    Open open_[MOST_OPEN] = {};
    int open_count_ = 0;
};

void reduce_part(System* s, Part* part_at) {
    const Part& part = *part_at;
    int f = part.size;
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

struct Work {
    std::uint8_t* free_presses;    // mod k, every free button
    std::uint8_t* d;               // the system's right side, mod q
    std::uint8_t* part_presses;    // the system's answer, mod q
    std::uint8_t* button_presses;  // every free button's, mod q
    std::uint64_t* d_bits;
    std::uint64_t* part_bits;
    std::int32_t* free_cell;  // free button v's cell, in the chase's numbering
    std::uint8_t* open;       // the open chase's coefficients, MOST_OPEN a cell of its window
};

std::size_t work_size(const System& s, Work* work, void* base) {
    auto f = static_cast<std::uint64_t>(s.free_count);
    std::uint64_t bytes = round_up(f);
    std::uint64_t bits = round_up(8 * ((f + 63) / 64));
    std::uint64_t cells = round_up(4 * f);
    std::uint64_t open =
        round_up(s.window_slots * static_cast<std::uint64_t>(s.geometry.width) * MOST_OPEN);
    if (work != nullptr) {
        auto* at = static_cast<std::uint8_t*>(base);
        work->free_presses = at;
        work->d = at + bytes;
        work->part_presses = at + 2 * bytes;
        work->button_presses = at + 3 * bytes;
        work->d_bits = reinterpret_cast<std::uint64_t*>(at + 4 * bytes);
        work->part_bits = reinterpret_cast<std::uint64_t*>(at + 4 * bytes + bits);
        work->free_cell = reinterpret_cast<std::int32_t*>(at + 4 * bytes + 2 * bits);
        work->open = at + 4 * bytes + 2 * bits + cells;
    }
    return static_cast<std::size_t>(4 * bytes + 2 * bits + cells + open + ALIGN);
}

bool work_valid(const System* system, const void* work, std::size_t bytes) {
    return work != nullptr && aligned(work) && bytes >= work_size(*system, nullptr, nullptr);
}

// free_presses += lift times button_presses mod k.
void add_lifted(const System& s, const Part& part, const Work& work) {
    int k = s.rule.colours;
    for (int j = 0; j < s.free_count; ++j) {
        work.free_presses[j] = static_cast<std::uint8_t>(
            (work.free_presses[j] + part.lift * work.button_presses[j]) % k);
    }
}

// Solves one part's S x S system for the right side d (mod q) into
// part_presses; false when it has no answer.
bool solve_system(const System& s, const Part& part, const Work& work) {
    int n = part.size;
    const auto* swap = at_offset<const std::int32_t>(&s, part.swap);
    const auto* order = at_offset<const std::int32_t>(&s, part.pivot_column);
    if (part.echelon && part.bits) {
        return smith::echelon_solve_bits(n, part.row_bytes / 8, part.rank,
                                         at_offset<const std::uint64_t>(&s, part.matrix), swap,
                                         order, work.d, work.part_bits, work.part_presses);
    }
    if (part.echelon) {
        return smith::echelon_solve_bytes(n, part.row_bytes, part.prime, part.rank,
                                          at_offset<const std::uint8_t>(&s, part.matrix), swap,
                                          order, work.d, work.part_presses);
    }
    return smith::local_solve_bytes(n, part.row_bytes, part.prime, part.exponent, part.rank,
                                    at_offset<const std::uint8_t>(&s, part.matrix), swap, order,
                                    at_offset<const std::uint8_t>(&s, part.valuation), work.d,
                                    work.part_presses);
}

// The chase of one prime power mod q, in which the free buttons that a
// leftover light eliminates stay open (as coefficients of at most
// MOST_OPEN unknowns a cell) until that light comes and fixes them; the
// other free buttons take survivors' values by their column (0 for null).
// Toward lights reaching the goal, or with null lights the quiet chase.
// Writes presses mod q on the given board and every free button's cell.
class OpenChase {
public:
    OpenChase(const System& s, const Part& part, const Work& work)
        : s_(s),
          g_(s.geometry),
          work_(work),
          q_(part.power),
          fate_(at_offset<const std::int32_t>(&s, part.fate)),
          role_(at_offset<const std::int32_t>(&s, part.role)),
          keys_(at_offset<const std::uint64_t>(&s, s.conditions)),
          open_(reinterpret_cast<std::uint32_t*>(work.open)) {
        for (int n = 0; n < 256; ++n) {
            plus_[n] = static_cast<std::uint8_t>(n % q_);
            minus_[n] = static_cast<std::uint8_t>((q_ - n % q_) % q_);
        }
        // A multiple of q over the most that presses and a light take off
        // (24 buttons and a light of 8 at most), so that sums stay in 0 to
        // 255.
        bias_ = (MOST_OFFSETS * (MAX_COLOURS - 1) + q_ - 1) / q_ * q_;
        for (int i = 1; i < g_.count; ++i) {
            rows_back_[i] = g_.dr[0] - g_.dr[i];
            columns_across_[i] = g_.dc[0] - g_.dc[i];
        }
    }

    void run(const std::uint8_t* survivors, const std::uint8_t* lights, std::uint8_t* presses) {
        lights_ = lights;
        presses_ = presses;
        int next_condition = 0;
        int next_free = 0;
        Links links{};
        for (int row = 0; row < g_.height; ++row) {
            bool inner = row >= 2 * SHAPE_REACH && row <= g_.height - 3;
            for (int column = 0; column < g_.width; ++column) {
                if (inner && column == 2 * SHAPE_REACH && g_.width - 5 >= column) {
                    chase_interior(row, column, g_.width - 4 - column);
                    column = g_.width - 5;
                    continue;
                }
                int cell = row * g_.width + column;
                links_of(g_, column, row, &links);
                if (!links.chased) {
                    open_free(next_free++, cell, survivors);
                    continue;
                }
                int sum = bias_;
                if (lights_ != nullptr) {
                    sum += s_.rule.goal - lights_[given_cell(s_, links.target)];
                }
                std::uint32_t coefficients = 0;
                for (int i = 0; i < links.count; ++i) {
                    sum -= presses_[given_cell(s_, links.button[i])];
                    coefficients += *open_at(links.button[i]);
                }
                presses_[given_cell(s_, cell)] = plus_[sum];
                *open_at(cell) = negated(coefficients);
            }
            for (; next_condition < s_.free_count &&
                   static_cast<int>(keys_[next_condition] >> 32) == row;
                 ++next_condition) {
                if (role_[next_condition] < 0) {
                    settle(next_condition, (row + 1) * g_.width - 1);
                }
            }
        }
    }

private:
    // A cell's coefficients on the open unknowns, a byte each in a word,
    // each under q; a sum of up to 24 of them stays under 256 a byte.
    struct Pending {
        int button;  // v
        int cell;    // the first cell that may hold it
        bool used;
    };

    static unsigned byte_of(std::uint32_t word, int p) { return word >> (8 * p) & 0xFFU; }

    std::uint32_t negated(std::uint32_t sum) const {
        if (sum == 0) {
            return 0;
        }
        std::uint32_t out = 0;
        for (int p = 0; p < MOST_OPEN; ++p) {
            out |= static_cast<std::uint32_t>(minus_[byte_of(sum, p)]) << (8 * p);
        }
        return out;
    }

    std::uint32_t* open_row(int row) const {
        if (row >= HEAD_ROWS && static_cast<std::size_t>(g_.height) > s_.window_slots) {
            row = HEAD_ROWS + row % RING_ROWS;
        }
        return open_ + static_cast<std::size_t>(row) * static_cast<std::size_t>(g_.width);
    }

    std::uint32_t* open_at(int cell) const { return open_row(cell / g_.width) + cell % g_.width; }

    void open_free(int v, int cell, const std::uint8_t* survivors) {
        work_.free_cell[v] = cell;
        std::uint32_t own = 0;
        int x = 0;
        if (fate_[v] >= 0) {
            x = survivors == nullptr ? 0 : survivors[fate_[v]];
        } else {
            int p = 0;
            while (pending_[p].used) {
                ++p;
            }
            pending_[p] = Pending{v, cell, true};
            own = std::uint32_t{1} << (8 * p);
        }
        presses_[given_cell(s_, cell)] = static_cast<std::uint8_t>(x);
        *open_at(cell) = own;
    }

    // count interior buttons of a row from column on: fixed offsets.
    void chase_interior(int row, int column, int count) {
        const std::uint32_t* back[MOST_OFFSETS];
        for (int i = 1; i < g_.count; ++i) {
            back[i] = open_row(row + rows_back_[i]) + columns_across_[i];
        }
        std::uint32_t* own = open_row(row);
        int at = given_cell(s_, row * g_.width + column);
        for (int c = column; c < column + count; ++c, at += s_.given_step) {
            int sum = bias_;
            if (lights_ != nullptr) {
                sum += s_.rule.goal - lights_[at + s_.given_target];
            }
            std::uint32_t coefficients = 0;
            for (int i = 1; i < g_.count; ++i) {
                sum -= presses_[at + s_.given_delta[i]];
                coefficients += back[i][c];
            }
            presses_[at] = plus_[sum];
            own[c] = negated(coefficients);
        }
    }

    // Leftover light i fixes the open button it eliminates: its value is
    // put into every cell that holds it, from the first that may on.
    void settle(int i, int last_cell) {
        auto light = static_cast<int>(keys_[i] & 0xFFFFFFFFU);
        int buttons[MOST_OFFSETS];
        int count = touching(g_, light % g_.width, light / g_.width, buttons);
        int c0 = 0;
        if (lights_ != nullptr) {
            c0 += lights_[given_cell(s_, light)] - s_.rule.goal;
        }
        std::uint32_t sum = 0;
        for (int b = 0; b < count; ++b) {
            c0 += presses_[given_cell(s_, buttons[b])];
            sum += *open_at(buttons[b]);
        }
        int button = -1 - role_[i];
        int p = 0;
        while (p < MOST_OPEN && !(pending_[p].used && pending_[p].button == button)) {
            ++p;
        }
        if (p == MOST_OPEN) {
            return;  // not open: cannot be, the build opened it
        }
        int coefficient = plus_[byte_of(sum, p)];
        int inverse = 1;
        while (inverse < q_ && inverse * coefficient % q_ != 1) {
            ++inverse;
        }
        // y_p = -(c0 + the other coefficients times their unknowns) / coefficient.
        int constant = (q_ - c0 % q_) % q_ * inverse % q_;
        int other[MOST_OPEN];
        for (int o = 0; o < MOST_OPEN; ++o) {
            other[o] = o == p ? 0 : minus_[byte_of(sum, o)] * inverse % q_;
        }
        for (int cell = pending_[p].cell; cell <= last_cell; ++cell) {
            std::uint32_t* own = open_at(cell);
            int t = static_cast<int>(byte_of(*own, p));
            if (t == 0) {
                continue;
            }
            std::uint8_t& press = presses_[given_cell(s_, cell)];
            press = plus_[press + t * constant];
            std::uint32_t word = 0;
            for (int o = 0; o < MOST_OPEN; ++o) {
                auto entry =
                    o == p ? 0U : plus_[byte_of(*own, o) + static_cast<unsigned>(t * other[o])];
                word |= static_cast<std::uint32_t>(entry) << (8 * o);
            }
            *own = word;
        }
        pending_[p].used = false;
        for (int o = 0; o < MOST_OPEN; ++o) {
            if (other[o] != 0) {  // now in every cell that held p
                pending_[o].cell = std::min(pending_[o].cell, pending_[p].cell);
            }
        }
    }

    const System& s_;
    const Geometry& g_;
    const Work& work_;
    int q_;
    const std::int32_t* fate_;
    const std::int32_t* role_;
    const std::uint64_t* keys_;
    std::uint32_t* open_;
    const std::uint8_t* lights_ = nullptr;
    std::uint8_t* presses_ = nullptr;
    Pending pending_[MOST_OPEN] = {};
    std::uint8_t plus_[256] = {};
    std::uint8_t minus_[256] = {};
    int bias_ = 0;
    int rows_back_[MOST_OFFSETS] = {};
    int columns_across_[MOST_OFFSETS] = {};
};

// What the kept leftover lights still need, mod q, after presses (mod q or
// mod k) toward lights: the system's right side.
void kept_leftover(const System& s, const Part& part, const std::uint8_t* lights,
                   const std::uint8_t* presses, std::uint8_t* d) {
    const Geometry& g = s.geometry;
    const auto* keys = at_offset<const std::uint64_t>(&s, s.conditions);
    const auto* kept = at_offset<const std::int32_t>(&s, part.kept);
    for (int r = 0; r < part.size; ++r) {
        auto light = static_cast<int>(keys[kept[r]] & 0xFFFFFFFFU);
        int buttons[MOST_OFFSETS];
        int count = touching(g, light % g.width, light / g.width, buttons);
        int sum = s.rule.goal - lights[given_cell(s, light)];
        for (int b = 0; b < count; ++b) {
            sum -= presses[given_cell(s, buttons[b])];
        }
        d[r] = static_cast<std::uint8_t>(((sum % part.power) + part.power) % part.power);
    }
}

// Every free button's presses mod q into button_presses, from the
// system's answer (part_presses): its own column's, or, for those
// eliminated, the open chase's (presses is its scratch).
void free_presses_of(const System& s, const Part& part, const Work& work,
                     const std::uint8_t* lights, std::uint8_t* presses) {
    const auto* fate = at_offset<const std::int32_t>(&s, part.fate);
    if (part.eliminated == 0) {
        for (int v = 0; v < s.free_count; ++v) {
            work.button_presses[v] = work.part_presses[fate[v]];
        }
        return;
    }
    OpenChase(s, part, work).run(work.part_presses, lights, presses);
    for (int v = 0; v < s.free_count; ++v) {
        work.button_presses[v] = presses[given_cell(s, work.free_cell[v])];
    }
}

// Solves lights mod q and adds the part's lifted free presses; presses is
// scratch. False when there is no answer mod q.
bool solve_part(const System& s, const Part& part, const std::uint8_t* lights,
                std::uint8_t* presses, const Work& work) {
    if (part.eliminated == 0) {
        std::memset(work.button_presses, 0, static_cast<std::size_t>(s.free_count));
        chase_presses(s, work.button_presses, lights, presses);
    } else {
        OpenChase(s, part, work).run(nullptr, lights, presses);
    }
    kept_leftover(s, part, lights, presses, work.d);
    if (!solve_system(s, part, work)) {
        return false;
    }
    free_presses_of(s, part, work, lights, presses);
    add_lifted(s, part, work);
    return true;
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
        for (int i = 0; i < s.part[p].size; ++i) {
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
        VectorChase chase(s, &s->part[i]);
        chase.run();
        s->part[i].size = chase.finish();
        s->part[i].eliminated = chase.eliminated();
        reduce_part(s, &s->part[i]);
        const auto* valuation = at_offset<const std::uint8_t>(s, s->part[i].valuation);
        for (int j = 0; j < s->part[i].size; ++j) {
            s->generator_count += valuation[j] > 0 ? 1 : 0;
        }
    }
    return s;
}

std::size_t work_bytes(const System* system) {
    return valid(system) ? work_size(*system, nullptr, nullptr) : 0;
}

int free_count(const System* system) { return valid(system) ? system->free_count : -1; }

int system_size(const System* system) {
    if (!valid(system)) {
        return -1;
    }
    int most = 0;
    for (int i = 0; i < system->part_count; ++i) {
        most = std::max(most, system->part[i].size);
    }
    return most;
}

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
    std::memset(w.free_presses, 0, static_cast<std::size_t>(system->free_count));
    for (int i = 0; i < system->part_count; ++i) {
        if (!solve_part(*system, system->part[i], lights, presses, w)) {
            std::memset(presses, 0, cells);
            return false;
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
    int n = part.size;
    const auto* order = at_offset<const std::int32_t>(system, part.pivot_column);
    if (part.echelon && part.bits) {
        smith::echelon_kernel_bits(n, part.row_bytes / 8, part.rank,
                                   at_offset<const std::uint64_t>(system, part.matrix), order, step,
                                   w.part_bits, w.part_presses);
    } else if (part.echelon) {
        smith::echelon_kernel_bytes(n, part.row_bytes, part.prime, part.rank,
                                    at_offset<const std::uint8_t>(system, part.matrix), order, step,
                                    w.part_presses);
    } else {
        smith::local_kernel_bytes(n, part.row_bytes, part.prime, part.exponent, part.rank,
                                  at_offset<const std::uint8_t>(system, part.matrix), order,
                                  at_offset<const std::uint8_t>(system, part.valuation), step,
                                  w.part_presses);
    }
    free_presses_of(*system, part, w, nullptr, quiet);
    std::memset(w.free_presses, 0, static_cast<std::size_t>(system->free_count));
    add_lifted(*system, part, w);
    chase_presses(*system, w.free_presses, nullptr, quiet);
    return true;
}

}  // namespace quorvel::chase
