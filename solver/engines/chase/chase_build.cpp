#include "solver/engines/chase/chase_internal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

#include "solver/algebra/gf2.h"
#include "solver/algebra/smith.h"

namespace quorvel::chase {

namespace detail {

namespace {

bool sides_valid(int columns, int rows) {
    return columns >= 1 && columns <= MAX_SIDE && rows >= 1 && rows <= MAX_SIDE;
}

}  // namespace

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
    int half_zero = 0;
    s.free_count = count_free(s.geometry, &half_zero);
    s.half_slot = s.geometry.halves == 1 ? s.free_count : (half_zero + 63) / 64 * 64;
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
        // Room for both halves' slots.
        auto slots = static_cast<std::uint64_t>(s.half_slot + s.free_count - half_zero);
        std::uint64_t row = part.bits ? 8 * ((slots + 63) / 64) : round_up(slots);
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

}  // namespace detail

namespace {

using namespace detail;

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

// dst = src[0] + src[1] - src[2] mod q over n entries from `from`: a
// rectangle's button from its three (Geometry::across).
void rectangle_bytes(std::uint8_t* QUORVEL_RESTRICT dst, const std::uint8_t* const* src,
                     std::size_t from, std::size_t n, unsigned modulus) {
    const std::uint8_t* QUORVEL_RESTRICT a = src[0] + from;
    const std::uint8_t* QUORVEL_RESTRICT b = src[1] + from;
    const std::uint8_t* QUORVEL_RESTRICT c = src[2] + from;
    auto q = static_cast<std::uint8_t>(modulus);
    for (std::size_t j = 0; j < n; ++j) {
        auto t = static_cast<std::uint8_t>(a[j] + b[j] + q - c[j]);  // under 3 q
        t = std::min(t, static_cast<std::uint8_t>(t - q));
        dst[j] = std::min(t, static_cast<std::uint8_t>(t - q));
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

// The same for q a power of 2 (4 or 8): the sum wraps at 256, a multiple
// of q, so one mask at the end reduces it.
template <std::size_t N, bool NEGATE>
void sum_bytes_masked(std::uint8_t* QUORVEL_RESTRICT dst, const std::uint8_t* const* src,
                      std::size_t n, std::uint8_t mask) {
    const std::uint8_t* QUORVEL_RESTRICT from[N] = {};
    for (std::size_t i = 0; i < N; ++i) {
        from[i] = src[i];
    }
    for (std::size_t j = 0; j < n; ++j) {
        std::uint8_t t = from[0][j];
        for (std::size_t i = 1; i < N; ++i) {
            t = static_cast<std::uint8_t>(t + from[i][j]);
        }
        dst[j] = static_cast<std::uint8_t>((NEGATE ? -t : t) & mask);
    }
}

// The fixed-count sums for 1 to FIXED_SUMS sources, by count - 1: the
// masked ones (q a power of 2, the last argument q - 1) or the others.
template <bool NEGATE, bool MASKED, std::size_t... N>
constexpr auto fixed_sums(std::index_sequence<N...> /*counts*/) {
    using Sum = void (*)(std::uint8_t*, const std::uint8_t* const*, std::size_t, std::uint8_t);
    if constexpr (MASKED) {
        return std::array<Sum, sizeof...(N)>{sum_bytes_masked<N + 1, NEGATE>...};
    } else {
        return std::array<Sum, sizeof...(N)>{sum_bytes_of<N + 1, NEGATE>...};
    }
}

template <bool NEGATE, bool MASKED>
constexpr auto FIXED_SUM = fixed_sums<NEGATE, MASKED>(std::make_index_sequence<FIXED_SUMS>{});

template <bool NEGATE>
void sum_bytes_by_count(std::uint8_t* dst, const std::uint8_t* const* src, int count, std::size_t n,
                        std::uint8_t q) {
    if (count <= FIXED_SUMS) {
        FIXED_SUM<NEGATE, false>[static_cast<std::size_t>(count - 1)](dst, src, n, q);
    } else {
        sum_bytes_of_any<NEGATE>(dst, src, count, n, q);
    }
}

template <bool NEGATE>
bool sum_masked(std::uint8_t* dst, const std::uint8_t* const* src, int count, std::size_t n,
                unsigned q) {
    if ((q & (q - 1)) != 0 || count > FIXED_SUMS) {
        return false;
    }
    FIXED_SUM<NEGATE, true>[static_cast<std::size_t>(count - 1)](dst, src, n,
                                                                 static_cast<std::uint8_t>(q - 1));
    return true;
}

void sum_bytes(std::uint8_t* dst, const std::uint8_t* const* src, int count, std::size_t n,
               unsigned q, bool negate) {
    if (count > 0 && (negate ? sum_masked<true>(dst, src, count, n, q)
                             : sum_masked<false>(dst, src, count, n, q))) {
        return;
    }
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
// finish() turns into columns. When the board splits in two (halves), a
// cell's vector holds its own half's slots only: the sums run over those,
// and what lies in the other half's slots is left from earlier cells.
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
          free_slots_(at_offset<std::int32_t>(s, part->pivot_column)) {
        high_[1] = s->half_slot;
        for (int i = 1; i < g_.count; ++i) {
            rows_back_[i] = g_.dr[0] - g_.dr[i];
            columns_across_[i] = g_.dc[0] - g_.dc[i];
        }
    }

    void run() {
        auto f = static_cast<std::size_t>(s_.free_count);
        std::memset(window_, 0,
                    s_.window_slots * static_cast<std::size_t>(g_.width) * part_.row_bytes);
        std::memset(matrix_, 0, f * part_.row_bytes);
        int next_condition = 0;
        const std::uint8_t* src[MOST_OFFSETS];
        for (int row = 0; row < g_.height; ++row) {
            close_before(row - OPEN_ROWS);
            chase_row(
                g_, row, [&](int column, int count) { chase_interior(row, column, count); },
                [&](int column, int cell, const Links& links) {
                    std::uint8_t* own = slot(cell);
                    int half = half_of(g_, column, row);
                    if (!links.chased) {
                        open_button(cell, row, half, own);
                        return;
                    }
                    for (int i = 0; i < links.count; ++i) {
                        src[i] = slot(links.button[i]);
                    }
                    sum(own, src, links.count, true, half);
                });
            for (; next_condition < s_.free_count &&
                   static_cast<int>(keys_[next_condition] >> 32) == row;
                 ++next_condition) {
                emit(next_condition, (row + 1) * g_.width - 1, src);
            }
        }
    }

    // Turns the kept rows' slots into the columns of the survivors, half
    // 0's first, each in their order, and returns S.
    int finish() {
        auto* column_of = at_offset<std::int32_t>(&s_, part_.swap);  // scratch here
        int columns = 0;
        for (int half = 0; half < g_.halves; ++half) {
            for (int v = 0; v < s_.free_count; ++v) {
                if (fate_[v] >= 0 && half_of_slot(fate_[v]) == half) {
                    column_of[packed(fate_[v])] = columns;
                    fate_[v] = -2 - columns++;  // done
                }
            }
        }
        for (int v = 0; v < s_.free_count; ++v) {
            fate_[v] = fate_[v] <= -2 ? -2 - fate_[v] : -1;
        }
        std::uint8_t* scratch = window_;  // the chase is over
        for (int r = 0; r < kept_count_; ++r) {
            std::uint8_t* row = matrix_ + static_cast<std::size_t>(r) * part_.row_bytes;
            std::memset(scratch, 0, part_.row_bytes);
            for (int half = 0; half < g_.halves; ++half) {
                int from = half == 0 ? 0 : s_.half_slot;
                if (part_.bits) {
                    move_bits(row, from, high_[half], column_of, scratch);
                    continue;
                }
                for (int j = from; j < high_[half]; ++j) {
                    if (row[j] != 0) {
                        scratch[column_of[packed(j)]] = row[j];
                    }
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

    // The bytes of a vector of a half in use: its slots up to the highest
    // taken.
    struct Span {
        std::size_t from;
        std::size_t bytes;
    };

    // The set bits of row's slots from to high into scratch, at their
    // columns: a word at a time, its bits by their count of trailing 0s.
    void move_bits(const std::uint8_t* row, int from, int high, const std::int32_t* column_of,
                   std::uint8_t* scratch) const {
        const auto* words = reinterpret_cast<const std::uint64_t*>(row);
        auto* out = reinterpret_cast<std::uint64_t*>(scratch);
        for (int w = from / 64; w < (high + 63) / 64; ++w) {
            for (std::uint64_t left = words[w]; left != 0; left &= left - 1) {
                int column = column_of[packed(64 * w + std::countr_zero(left))];
                out[column / 64] |= std::uint64_t{1} << (column % 64);
            }
        }
    }

    int half_of_slot(int j) const { return j >= s_.half_slot && g_.halves == 2 ? 1 : 0; }

    // A slot's index below F: half 1's follow half 0's highest.
    int packed(int j) const { return half_of_slot(j) == 0 ? j : j - s_.half_slot + high_[0]; }

    int half_of_cell(int cell) const { return half_of(g_, cell % g_.width, cell / g_.width); }

    std::uint8_t* row_start(int row) const {
        return window_ + window_row(s_, row) * static_cast<std::size_t>(g_.width) * part_.row_bytes;
    }

    std::uint8_t* slot(int cell) const {
        return row_start(cell / g_.width) +
               static_cast<std::size_t>(cell % g_.width) * part_.row_bytes;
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

    Span used(int half) const {
        auto from = static_cast<std::size_t>(half == 0 ? 0 : s_.half_slot);
        auto high = static_cast<std::size_t>(high_[half]);
        std::size_t unit = part_.bits ? 8 : 64;  // bytes of 64 slots
        std::size_t begin = from / 64 * unit;
        std::size_t end = std::min(part_.row_bytes, (high + 63) / 64 * unit);
        return Span{begin, end > begin ? end - begin : 0};
    }

    void sum(std::uint8_t* dst, const std::uint8_t* const* src, int count, bool negate,
             int half) const {
        Span span = used(half);
        const std::uint8_t* from[MOST_OFFSETS];
        for (int i = 0; i < count; ++i) {
            from[i] = src[i] + span.from;
        }
        if (part_.bits) {
            sum_bits(dst + span.from, from, count, span.bytes);
        } else {
            sum_bytes(dst + span.from, from, count, span.bytes, q_, negate);
        }
    }

    // count interior buttons of a row from column on, by fixed offsets.
    void chase_interior(int row, int column, int count) {
        const std::uint8_t* base[MOST_OFFSETS] = {};
        int others = g_.count - 1;
        for (int i = 1; i < g_.count; ++i) {
            base[i - 1] =
                row_start(row + rows_back_[i]) + static_cast<std::ptrdiff_t>(columns_across_[i]) *
                                                     static_cast<std::ptrdiff_t>(part_.row_bytes);
        }
        std::uint8_t* own = row_start(row);
        const std::uint8_t* src[MOST_OFFSETS];
        // A rectangle's button once its left, upper and upper-left
        // neighbours are interior too: three sources (Geometry::across).
        if (g_.across > 0 && g_.halves == 1 && row > 2 * SHAPE_REACH) {
            std::size_t step = part_.row_bytes;
            const std::uint8_t* up = row_start(row - g_.down);
            std::size_t back = static_cast<std::size_t>(g_.across) * step;
            std::size_t at = static_cast<std::size_t>(column) * step;
            for (int i = 0; i < others; ++i) {  // the first as the chase has it
                src[i] = base[i] + at;
            }
            sum(own + at, src, others, true, 0);
            for (int c = column + 1; c < column + count; ++c) {
                at += step;
                src[0] = own + at - back;
                src[1] = up + at;
                src[2] = up + at - back;
                if (part_.bits) {
                    sum(own + at, src, 3, false, 0);
                } else {
                    Span span = used(0);
                    rectangle_bytes(own + at + span.from, src, span.from, span.bytes, q_);
                }
            }
            return;
        }
        for (int c = column; c < column + count; ++c) {
            std::size_t at = static_cast<std::size_t>(c) * part_.row_bytes;
            for (int i = 0; i < others; ++i) {
                src[i] = base[i] + at;
            }
            sum(own + at, src, others, true, half_of(g_, c, row));
        }
    }

    void open_button(int cell, int row, int half, std::uint8_t* own) {
        int v = next_free_++;
        int j = 0;
        if (free_count_[half] > 0) {
            --free_count_[half];
            j = free_slots_[half == 0 ? free_count_[0] : s_.free_count - 1 - free_count_[1]];
        } else {
            j = high_[half]++;
        }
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
        sum(row, src, count, false, half_of_cell(light));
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

    // vector -= (its coefficient at j / c) times row, for every vector of
    // its half made since the open button came, and every row kept since.
    void eliminate(int i, int o, unsigned c, const std::uint8_t* row, int last_cell) {
        Open open = open_[o];
        unsigned inverse = 1;
        while (inverse * c % q_ != 1) {
            ++inverse;
        }
        int half = half_of_slot(open.slot);
        for (int cell = open.cell; cell <= last_cell;) {
            int line = cell / g_.width;
            int column = cell % g_.width;
            column += half_of(g_, column, line) == half ? 0 : 1;
            int end = std::min(last_cell, (line + 1) * g_.width - 1);
            for (cell = line * g_.width + column; cell <= end; cell += g_.halves) {
                substitute(slot(cell), open.slot, inverse, row, half);
            }
            cell = (line + 1) * g_.width;
        }
        for (int r = open.kept; r < kept_count_; ++r) {
            substitute(matrix_ + static_cast<std::size_t>(r) * part_.row_bytes, open.slot, inverse,
                       row, half);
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
        free_slots_[half == 0 ? free_count_[0] : s_.free_count - 1 - free_count_[1]] = open.slot;
        ++free_count_[half];
        std::copy(open_ + o + 1, open_ + open_count_, open_ + o);
        --open_count_;
        ++eliminated_;
    }

    void substitute(std::uint8_t* vector, int j, unsigned inverse, const std::uint8_t* row,
                    int half) const {
        unsigned t = get(vector, j);
        if (t == 0) {
            return;
        }
        Span span = used(half);
        if (part_.bits) {
            auto* dst = reinterpret_cast<std::uint64_t*>(vector + span.from);
            const auto* add = reinterpret_cast<const std::uint64_t*>(row + span.from);
            for (std::size_t w = 0; w < span.bytes / 8; ++w) {
                dst[w] ^= add[w];
            }
        } else {
            smith::add_multiple(vector + span.from, row + span.from, span.bytes,
                                q_ - t * inverse % q_, q_);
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
    std::int32_t* free_slots_;  // half 0's from the front, half 1's from the back
    int free_count_[2] = {};
    int next_free_ = 0;
    int high_[2] = {};
    int kept_count_ = 0;
    int eliminated_ = 0;
    Open open_[MOST_OPEN] = {};
    int open_count_ = 0;
    int rows_back_[MOST_OFFSETS] = {};
    int columns_across_[MOST_OFFSETS] = {};
};

void reduce_part(System* s, Part* part_at) {
    const Part& part = *part_at;
    int f = part.size;
    auto* swap = at_offset<std::int32_t>(s, part.swap);
    auto* pivot_column = at_offset<std::int32_t>(s, part.pivot_column);
    auto* valuation = at_offset<std::uint8_t>(s, part.valuation);
    if (part.echelon && part.bits) {
        // The chase's window is free now: the scratch of the faster forms,
        // as much of it as fits.
        std::size_t stride = part.row_bytes / 8;
        std::size_t window =
            s->window_slots * static_cast<std::size_t>(s->geometry.width) * part.row_bytes;
        part_at->rank =
            gf2::echelon(f, stride, at_offset<std::uint64_t>(s, part.matrix), swap, pivot_column,
                         valuation, at_offset<std::uint64_t>(s, part.window), window);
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

}  // namespace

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

}  // namespace quorvel::chase
