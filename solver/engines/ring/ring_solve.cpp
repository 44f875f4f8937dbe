#include "solver/engines/ring/ring_solve.h"

#include <bit>
#include <cstddef>
#include <cstdint>

#include "solver/algebra/ring.h"
#include "solver/base/clones.h"

namespace quorvel {

namespace {

std::size_t at(int n) { return static_cast<std::size_t>(n); }

bool side_fits(int side) { return side >= 1 && side <= RING_MAX_SIDE; }

std::uint64_t low_bits(int used) {
    return used % 64 == 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << (used % 64)) - 1;
}

bool same_size(const RingSystem* system, const Pattern* pattern) {
    return pattern->columns == system->columns && pattern->rows == system->rows &&
           pattern->stride_words == row_words(system->columns);
}

// Hands out the caller's words in turn.
struct Words {
    std::uint64_t* next;
    std::uint64_t* take(int count) {
        std::uint64_t* taken = next;
        next += at(count);
        return taken;
    }
};

// The tables of a system, each poly_words(width) words.
struct Tables {
    std::uint64_t* path;      // U_W
    std::uint64_t* gcd;       // g = gcd(U_L(1 + y), U_W)
    std::uint64_t* cofactor;  // S, with S U_L(1 + y) = g (mod U_W), reduced modulo U_W / g
    std::uint64_t* quiet;     // U_W / g: the quiet first lines are its multiples
    std::uint64_t* gcd_z;     // g(z + 1), z = 1 + y
    std::uint64_t* scratch;   // 8 more, for the build
};

constexpr int TABLE_COUNT = 13;

Tables tables_of(const RingSystem& system) {
    int words = poly_words(system.width);
    Words take{system.tables};
    Tables t{};
    t.path = take.take(words);
    t.gcd = take.take(words);
    t.cofactor = take.take(words);
    t.quiet = take.take(words);
    t.gcd_z = take.take(words);
    t.scratch = take.take(8 * words);
    return t;
}

// ---- Chasing lines ----------------------------------------------------

// Line k of a board's lines is at first + k * step (step 0 with a line of
// zeros: a dark board).
struct Lines {
    const std::uint64_t* first;
    std::ptrdiff_t step;
    const std::uint64_t* line(int k) const { return first + static_cast<std::ptrdiff_t>(k) * step; }
};

struct Chase {
    int length;
    int words;                  // of a line
    int width;                  // cells of a line
    Lines lights;               // read
    std::uint64_t flip;         // all ones for goal 1: every light counts flipped
    const std::uint64_t* seed;  // the first line's presses, null: none
    std::uint64_t* out;         // line k's presses at out + k * out_step, null: none
    std::ptrdiff_t out_step;
    std::uint64_t* leftover;    // what the last line leaves on, null: not kept
    std::uint64_t* last_cells;  // bit k: line k presses its last cell, k < record
    int record;
    std::uint64_t* lines;  // 3 * (words + 2) words of scratch
};

void record_last(const Chase& job, int k, std::uint64_t last_word) {
    if (k < job.record) {
        std::uint64_t cell = last_word >> ((job.width - 1) % 64) & 1U;
        job.last_cells[k / 64] |= cell << (k % 64);
    }
}

// Lines of one word, each in a register.
void chase_narrow(const Chase& job) {
    std::uint64_t mask = low_bits(job.width);
    std::uint64_t before = 0;
    std::uint64_t line = job.seed == nullptr ? 0 : job.seed[0];
    for (int k = 0; k < job.length; ++k) {
        std::uint64_t next =
            (*job.lights.line(k) ^ job.flip ^ before ^ line ^ line << 1 ^ line >> 1) & mask;
        record_last(job, k, line);
        if (job.out != nullptr) {
            job.out[static_cast<std::ptrdiff_t>(k) * job.out_step] = line;
        }
        before = line;
        line = next;
    }
    if (job.leftover != nullptr) {
        job.leftover[0] = line;
    }
}

// next = lit ^ flip ^ before ^ line and line's two neighbours, for lines of
// two words or more; next may be before.
QUORVEL_CLONES void chase_step(const std::uint64_t* lit, const std::uint64_t* before,
                               const std::uint64_t* line, std::uint64_t* next, int words,
                               std::uint64_t flip, std::uint64_t mask) {
    int last = words - 1;
    next[0] = lit[0] ^ flip ^ before[0] ^ line[0] ^ line[0] << 1 ^ (line[0] >> 1 | line[1] << 63);
    for (int w = 1; w < last; ++w) {
        std::uint64_t c = line[w];
        std::uint64_t left = c << 1 | line[w - 1] >> 63;
        std::uint64_t right = c >> 1 | line[w + 1] << 63;
        next[w] = lit[w] ^ flip ^ before[w] ^ c ^ left ^ right;
    }
    std::uint64_t c = line[last];
    next[last] =
        (lit[last] ^ flip ^ before[last] ^ c ^ (c << 1 | line[last - 1] >> 63) ^ c >> 1) & mask;
}

// With presses wanted, each line is chased where it belongs in them; else,
// or when the presses are written over the lights (the turned board), in
// job.lines, the next line over the one before (and then copied out once
// the lights under it are read).
void chase(const Chase& job) {
    for (int w = 0; job.record > 0 && w < poly_words(job.record); ++w) {
        job.last_cells[w] = 0;
    }
    if (job.words == 1) {
        chase_narrow(job);
        return;
    }
    bool over_lights = job.out != nullptr && job.out == job.lights.first;
    bool in_place = job.out != nullptr && !over_lights;
    std::uint64_t* zero = job.lines;
    std::uint64_t* spare = job.lines + at(job.words);
    std::uint64_t* line = in_place ? job.out : spare + at(job.words);
    poly_zero(zero, job.words);
    const std::uint64_t* before = zero;
    if (job.seed != nullptr) {
        poly_copy(line, job.seed, job.words);
    } else {
        poly_zero(line, job.words);
    }
    std::uint64_t mask = low_bits(job.width);
    for (int k = 0; k < job.length; ++k) {
        std::uint64_t* next = spare;
        if (in_place && k + 1 < job.length) {
            next = job.out + static_cast<std::ptrdiff_t>(k + 1) * job.out_step;
        }
        chase_step(job.lights.line(k), before, line, next, job.words, job.flip, mask);
        record_last(job, k, line[job.words - 1]);
        if (!in_place) {
            if (over_lights) {
                poly_copy(job.out + static_cast<std::ptrdiff_t>(k) * job.out_step, line, job.words);
            }
            spare = line;  // the line before, the next one's place
        }
        before = line;
        line = next;
    }
    if (job.leftover != nullptr) {
        poly_copy(job.leftover, line, job.words);
    }
}

// ---- Between a line and its polynomial --------------------------------

// after += y next, both of `words` words (the term past them 0).
QUORVEL_CLONES void add_times_y(std::uint64_t* after, const std::uint64_t* next, int words) {
    after[0] ^= next[0] << 1;
    for (int w = 1; w < words; ++w) {
        after[w] ^= next[w] << 1 | next[w - 1] >> 63;
    }
}

// The polynomial of a line of width cells, the sum of U_j over its cells j,
// by Clenshaw's recurrence B_k = cell_k + y B_(k+1) + B_(k+2), B_0 the sum;
// B_k has degree below width - k. out and the two temporaries take
// poly_words(width) words.
void line_to_poly(const std::uint64_t* line, int width, std::uint64_t* out, std::uint64_t* a,
                  std::uint64_t* b) {
    int words = poly_words(width);
    poly_zero(a, words);
    poly_zero(b, words);
    std::uint64_t* next = a;   // B_(k+1)
    std::uint64_t* after = b;  // B_(k+2), overwritten by B_k
    for (int k = width - 1; k >= 0; --k) {
        add_times_y(after, next, poly_words(width - 1 - k));
        after[0] ^= line[k / 64] >> (k % 64) & 1U;
        std::uint64_t* keep = next;
        next = after;
        after = keep;
    }
    poly_copy(out, next, words);
}

// next = the path's adjacency applied to line, over `words` words of both,
// line's first word 0 beyond its last.
QUORVEL_CLONES void adjacent(const std::uint64_t* line, std::uint64_t* next, int words) {
    if (words == 1) {
        next[0] = line[0] << 1 ^ line[0] >> 1;
        return;
    }
    next[0] = line[0] << 1 ^ (line[0] >> 1 | line[1] << 63);
    for (int w = 1; w + 1 < words; ++w) {
        std::uint64_t c = line[w];
        next[w] = (c << 1 | line[w - 1] >> 63) ^ (c >> 1 | line[w + 1] << 63);
    }
    std::uint64_t c = line[words - 1];
    next[words - 1] = (c << 1 | line[words - 2] >> 63) ^ c >> 1;
}

// The line of a polynomial of degree below width, by Horner's rule: y^k is
// the path's adjacency applied k times to cell 0. spare takes as many
// words as the line.
void poly_to_line(const std::uint64_t* p, int width, std::uint64_t* line, std::uint64_t* spare) {
    int words = row_words(width);
    std::uint64_t mask = low_bits(width);
    poly_zero(line, words);
    poly_zero(spare, words);
    int top = poly_degree(p, poly_words(width));
    // Each step from one buffer to the other; an even count of them ends in line.
    std::uint64_t* now = (top + 1) % 2 == 0 ? line : spare;
    std::uint64_t* other = now == line ? spare : line;
    for (int k = top; k >= 0; --k) {
        int active = (top - k) / 64 + 2;
        active = active < words ? active : words;
        adjacent(now, other, active);
        if (active == words) {
            other[words - 1] &= mask;
        }
        other[0] ^= p[k / 64] >> (k % 64) & 1U;
        std::uint64_t* keep = now;
        now = other;
        other = keep;
    }
}

// ---- Turning a board ---------------------------------------------------

// In place, bit j of word i becomes bit i of word j: at each of six
// levels, the upper half of each pair of word blocks trades bits with the
// lower half (runs of `half` words, which vector units take whole from 4 on).
[[gnu::always_inline]] inline void transpose_64(std::uint64_t* a) {
    constexpr std::uint64_t MASKS[6] = {0x5555555555555555, 0x3333333333333333, 0x0F0F0F0F0F0F0F0F,
                                        0x00FF00FF00FF00FF, 0x0000FFFF0000FFFF, 0x00000000FFFFFFFF};
    for (int level = 5; level >= 0; --level) {
        int half = 1 << level;
        std::uint64_t mask = MASKS[level];
        for (int base = 0; base < 64; base += 2 * half) {
            for (int i = base; i < base + half; ++i) {
                std::uint64_t t = ((a[i] >> half) ^ a[i + half]) & mask;
                a[i] ^= t << half;
                a[i + half] ^= t;
            }
        }
    }
}

// Words of the rows turned at a time: one cache line of each row, read
// whole, and the lines of their 512 columns written whole before the next.
constexpr int TILE = 8;

// One 64 x 64 block, rows band * 64 on of word w, into the lines.
QUORVEL_CLONES void turn_in(const Pattern* board, int band, int w, std::uint64_t* lines) {
    int line_words = row_words(board->rows);
    std::uint64_t block[64];
    for (int i = 0; i < 64; ++i) {
        int row = band * 64 + i;
        block[i] = row < board->rows ? board->bits[at(row) * at(board->stride_words) + at(w)] : 0;
    }
    transpose_64(block);
    for (int j = 0; j < 64; ++j) {
        lines[at(w * 64 + j) * at(line_words) + at(band)] = block[j];
    }
}

// And back, nothing past the board's columns.
QUORVEL_CLONES void turn_out(const std::uint64_t* lines, int band, int w, Pattern* board) {
    int line_words = row_words(board->rows);
    std::uint64_t block[64];
    for (int i = 0; i < 64; ++i) {
        block[i] = lines[at(w * 64 + i) * at(line_words) + at(band)];
    }
    transpose_64(block);
    std::uint64_t keep =
        w + 1 == board->stride_words ? low_bits(board->columns) : ~std::uint64_t{0};
    for (int j = 0; j < 64 && band * 64 + j < board->rows; ++j) {
        board->bits[at(band * 64 + j) * at(board->stride_words) + at(w)] = block[j] & keep;
    }
}

// The board's columns as lines: column c at lines + c * row_words(rows).
void columns_to_lines(const Pattern* board, std::uint64_t* lines) {
    for (int first = 0; first < board->stride_words; first += TILE) {
        int end = first + TILE < board->stride_words ? first + TILE : board->stride_words;
        for (int band = 0; band < row_words(board->rows); ++band) {
            for (int w = first; w < end; ++w) {
                turn_in(board, band, w, lines);
            }
        }
    }
}

// Back: the lines' bits into the board's rows.
void lines_to_columns(const std::uint64_t* lines, Pattern* board) {
    for (int first = 0; first < board->stride_words; first += TILE) {
        int end = first + TILE < board->stride_words ? first + TILE : board->stride_words;
        for (int band = 0; band < row_words(board->rows); ++band) {
            for (int w = first; w < end; ++w) {
                turn_out(lines, band, w, board);
            }
        }
    }
}

int rounded_to_64(int n) { return (n + 63) / 64 * 64; }

// ---- U_L(z) in the ring ------------------------------------------------

// p = z p modulo m (of degree `degree`), z = 1 + y.
void times_z(std::uint64_t* p, const std::uint64_t* m, int degree) {
    int words = poly_words(degree);
    for (int w = words - 1; w >= 0; --w) {
        p[w] ^= p[w] << 1 | (w > 0 ? p[w - 1] >> 63 : 0);
    }
    if (poly_bit(p, degree)) {
        poly_add_shifted(p, words, m, words, 0);
    }
}

// square = p^2 modulo m, in square's first poly_words(degree) words of 2 * as many.
void square_mod(const std::uint64_t* p, const std::uint64_t* m, int degree, std::uint64_t* square) {
    int words = poly_words(degree);
    poly_multiply(p, words, p, words, square);
    poly_divide(square, 2 * words, m, degree, nullptr);
}

// newer = U_n(z) modulo m (older U_(n-1)(z)), n >= 1. Step by step, n
// steps of a line's words; by doubling, U_2k = U_k^2 + U_(k-1)^2 and
// U_(2k-1) = z U_(k-1)^2 (both from U_(a+b) = U_a U_b + U_(a-1) U_(b-1)),
// about 8 * degree^2 / 64 a bit of n: for long and narrow boards.
void path_of_z(int n, const std::uint64_t* m, int degree, std::uint64_t* older,
               std::uint64_t* newer, std::uint64_t* scratch) {
    int words = poly_words(degree);
    poly_zero(older, words);
    poly_zero(newer, words);
    int bits = static_cast<int>(std::bit_width(static_cast<unsigned>(n)));
    if (8 * degree * bits >= 3 * n) {
        newer[0] = 1;  // U_0, with U_(-1) = 0
        for (int k = 0; k < n; ++k) {
            // older becomes U_(k+1) = z U_k + U_(k-1)
            poly_add_shifted(older, words, newer, words, 0);
            poly_add_shifted(older, words, newer, words, 1);
            if (poly_bit(older, degree)) {
                poly_add_shifted(older, words, m, words, 0);
            }
            std::uint64_t* keep = older;
            older = newer;
            newer = keep;
        }
        if (n % 2 != 0) {  // the pair ended swapped
            poly_copy(scratch, older, words);
            poly_copy(older, newer, words);
            poly_copy(newer, scratch, words);
        }
        return;
    }
    older[0] = 1;  // U_0
    newer[0] = 1;  // U_1 = z
    times_z(newer, m, degree);
    std::uint64_t* low = scratch;
    std::uint64_t* high = scratch + at(2 * words);
    for (int bit = bits - 2; bit >= 0; --bit) {
        square_mod(older, m, degree, low);
        square_mod(newer, m, degree, high);
        poly_add_shifted(high, words, low, words, 0);  // U_2k
        times_z(low, m, degree);                       // U_(2k-1)
        if ((n >> bit & 1) != 0) {
            poly_copy(older, high, words);
            times_z(high, m, degree);
            poly_add_shifted(high, words, low, words, 0);  // U_(2k+1)
            poly_copy(newer, high, words);
        } else {
            poly_copy(older, low, words);
            poly_copy(newer, high, words);
        }
    }
}

// Whether the lines are the columns: when the board is so much wider than
// tall that the shorter lines' ring pays for turning the board twice. The
// ring's arithmetic grows as width^2, a turn as columns * rows, with the
// cache misses of its strided half. Measured, a board: 65,536 x 1000 takes
// 14 ms by the columns against 32 by the rows, 16,000 x 1000 1.5 against
// 2.0, 32,000 x 2000 8.5 both ways, and 65,536 x 4000 70 against 40.
constexpr int ACROSS_RATIO = 16;

bool lines_across(int columns, int rows) {
    return columns > ACROSS_RATIO * static_cast<std::int64_t>(rows);
}

}  // namespace

std::size_t ring_pattern_bytes(int columns, int rows) {
    if (!side_fits(columns) || !side_fits(rows)) {
        return 0;
    }
    return at(rows) * at(row_words(columns)) * 8;
}

bool make_ring_pattern(int columns, int rows, std::uint64_t* storage, Pattern* pattern) {
    if (ring_pattern_bytes(columns, rows) == 0) {
        return false;
    }
    *pattern = Pattern{columns, rows, row_words(columns), storage};
    poly_zero(storage, rows * row_words(columns));
    return true;
}

std::size_t ring_system_bytes(int columns, int rows) {
    if (!side_fits(columns) || !side_fits(rows)) {
        return 0;
    }
    int width = lines_across(columns, rows) ? rows : columns;
    return at(TABLE_COUNT) * at(poly_words(width)) * 8;
}

RingStatus build_ring_system(int columns, int rows, void* tables, std::size_t tables_bytes,
                             RingSystem* system) {
    std::size_t needed = ring_system_bytes(columns, rows);
    if (needed == 0) {
        return RingStatus::size_refused;
    }
    if (tables == nullptr || tables_bytes < needed) {
        return RingStatus::storage_short;
    }
    RingSystem built{};
    built.columns = columns;
    built.rows = rows;
    built.across = lines_across(columns, rows);
    built.width = built.across ? rows : columns;
    built.length = built.across ? columns : rows;
    built.tables = static_cast<std::uint64_t*>(tables);
    int width = built.width;
    int words = poly_words(width);
    Tables t = tables_of(built);
    std::uint64_t* older = t.scratch;
    std::uint64_t* newer = t.scratch + at(words);
    poly_path(width, t.path, older);
    path_of_z(built.length, t.path, width, older, newer, t.scratch + at(2 * words));
    // newer holds A; the gcd's scratch is the other half of t.scratch.
    int degree =
        poly_gcd_cofactor(newer, t.path, width, t.gcd, t.cofactor, t.scratch + at(2 * words));
    built.nullity = degree;
    std::uint64_t* remainder = t.scratch + at(2 * words);
    poly_copy(remainder, t.path, words);
    poly_divide(remainder, words, t.gcd, degree, t.quiet);
    poly_divide(t.cofactor, words, t.quiet, width - degree, nullptr);
    poly_copy(t.gcd_z, t.gcd, words);
    poly_shift_by_one(t.gcd_z, words);
    *system = built;
    return RingStatus::solved;
}

namespace {

int line_words_of(const RingSystem* system) { return row_words(system->width); }

std::size_t turned_words(const RingSystem* system) {
    if (!system->across || system->width == 1) {
        return 0;
    }
    return at(rounded_to_64(system->columns)) * at(line_words_of(system));
}

constexpr int WORK_POLYS = 24;

// The working storage, laid out.
struct Work {
    std::uint64_t* lines;     // 3 padded lines for the chase
    std::uint64_t* leftover;  // a line
    std::uint64_t* zero;      // a line of zeros
    std::uint64_t* seed;      // a line
    std::uint64_t* spare;     // a line
    Words polys;              // WORK_POLYS * poly_words(width)
    std::uint64_t* turned;    // the board as columns, when the lines are columns
};

Work work_of(const RingSystem* system, void* storage) {
    int line_words = line_words_of(system);
    Words take{static_cast<std::uint64_t*>(storage)};
    Work w{};
    w.lines = take.take(3 * (line_words + 2));
    w.leftover = take.take(line_words);
    w.zero = take.take(line_words);
    w.seed = take.take(line_words);
    w.spare = take.take(line_words);
    poly_zero(w.zero, line_words);
    w.polys = Words{take.take(WORK_POLYS * poly_words(system->width))};
    w.turned = system->across ? take.take(static_cast<int>(turned_words(system))) : nullptr;
    return w;
}

// h of degree below the nullity d whose quiet first line (U_W / g) h makes
// line k press its last cell exactly when bit k of wanted is set, k < d.
// In the ring modulo g that last cell is the coefficient of z^(d-1) of
// U_k(z) H(z), H(z) = h(z + 1); with w_j that of z^j H, wanted = C w for C
// the coefficients of U_0 to U_(d-1) (triangular), and H / G = sum of
// w_(j-1) z^-j, so H is the polynomial part of G times that sum.
void quiet_multiplier(const Tables& t, int d, const std::uint64_t* wanted, Words scratch,
                      std::uint64_t* h) {
    int words = poly_words(d);
    std::uint64_t* w = scratch.take(words);
    std::uint64_t* older = scratch.take(words);
    std::uint64_t* newer = scratch.take(words);
    std::uint64_t* reversed = scratch.take(words);
    std::uint64_t* product = scratch.take(2 * words);
    poly_zero(w, words);
    poly_zero(older, words);
    poly_zero(newer, words);
    newer[0] = 1;
    for (int k = 0; k < d; ++k) {
        std::uint64_t parity = 0;
        for (int i = 0; i < words; ++i) {
            parity ^= newer[i] & w[i];
        }
        bool value = poly_bit(wanted, k) != ((std::popcount(parity) & 1) != 0);
        if (value) {
            w[k / 64] |= std::uint64_t{1} << (k % 64);
        }
        poly_add_shifted(older, words, newer, words, 1);
        std::uint64_t* keep = older;
        older = newer;
        newer = keep;
    }
    poly_zero(reversed, words);
    for (int i = 0; i < d; ++i) {
        if (poly_bit(w, d - 1 - i)) {
            reversed[i / 64] |= std::uint64_t{1} << (i % 64);
        }
    }
    poly_multiply(t.gcd_z, words, reversed, words, product);
    poly_zero(h, words);
    for (int i = 0; i < d; ++i) {
        if (poly_bit(product, d + i)) {
            h[i / 64] |= std::uint64_t{1} << (i % 64);
        }
    }
    poly_shift_by_one(h, words);
}

// seed += (U_W / g) * h, h of degree below d.
void add_quiet_multiple(const RingSystem* system, const Tables& t, const std::uint64_t* h,
                        Words scratch, std::uint64_t* seed) {
    int d = system->nullity;
    int quiet_words = poly_words(system->width - d);
    int h_words = poly_words(d);
    std::uint64_t* product = scratch.take(quiet_words + h_words);
    poly_multiply(t.quiet, quiet_words, h, h_words, product);
    int words = poly_words(system->width);
    int end = quiet_words + h_words < words ? quiet_words + h_words : words;
    poly_add_shifted(seed, words, product, end, 0);
}

Chase chase_of(const RingSystem* system, const Work& w) {
    Chase job{};
    job.length = system->length;
    job.words = line_words_of(system);
    job.width = system->width;
    job.lights = Lines{w.zero, 0};
    job.lines = w.lines;
    return job;
}

// The lights' lines, in chasing order: rows from the bottom, or columns
// from the right (turned into w.turned first).
Lines lights_lines(const RingSystem* system, const Pattern* lights, const Work& w) {
    if (system->across) {
        columns_to_lines(lights, w.turned);
        int line_words = line_words_of(system);
        return Lines{w.turned + at(system->columns - 1) * at(line_words), -line_words};
    }
    return Lines{lights->bits + at(system->rows - 1) * at(lights->stride_words),
                 -static_cast<std::ptrdiff_t>(lights->stride_words)};
}

// Chases from seed (a polynomial) over lights into presses.
void chase_into(const RingSystem* system, const Work& w, Lines lights, std::uint64_t flip,
                const std::uint64_t* seed, Pattern* presses) {
    Chase job = chase_of(system, w);
    poly_to_line(seed, system->width, w.seed, w.spare);
    job.lights = lights;
    job.flip = flip;
    job.seed = w.seed;
    if (system->across) {
        int line_words = line_words_of(system);
        job.out = w.turned + at(system->columns - 1) * at(line_words);
        job.out_step = -line_words;
        chase(job);
        lines_to_columns(w.turned, presses);
        return;
    }
    job.out = presses->bits + at(system->rows - 1) * at(presses->stride_words);
    job.out_step = -static_cast<std::ptrdiff_t>(presses->stride_words);
    chase(job);
}

// ---- Lines of one cell ---------------------------------------------------
//
// A board one cell wide or tall: the ring is GF(2), A = U_L(1), which is 0
// exactly when L = 2 (mod 3), and a line's presses follow
// p_(k+1) = l_k + p_k + p_(k-1). As series in x, from p_0 = 0,
// P (1 + x + x^2) = x L, so P = x (1 + x) L / (1 + x^3): a shift and a
// running sum of every third bit, a word at a time.

std::uint64_t reversed_word(std::uint64_t x) {
    x = (x >> 1 & 0x5555555555555555) | (x & 0x5555555555555555) << 1;
    x = (x >> 2 & 0x3333333333333333) | (x & 0x3333333333333333) << 2;
    x = (x >> 4 & 0x0F0F0F0F0F0F0F0F) | (x & 0x0F0F0F0F0F0F0F0F) << 4;
    x = (x >> 8 & 0x00FF00FF00FF00FF) | (x & 0x00FF00FF00FF00FF) << 8;
    x = (x >> 16 & 0x0000FFFF0000FFFF) | (x & 0x0000FFFF0000FFFF) << 16;
    return x >> 32 | x << 32;
}

// out bit k = in bit bits - 1 - k, for k < bits; row_words(bits) words each.
void reverse_bits(const std::uint64_t* in, int bits, std::uint64_t* out) {
    int words = row_words(bits);
    for (int w = 0; w < words; ++w) {
        out[w] = reversed_word(in[words - 1 - w]);
    }
    int pad = 64 * words - bits;
    if (pad == 0) {
        return;
    }
    for (int w = 0; w < words; ++w) {
        out[w] = out[w] >> pad | (w + 1 < words ? out[w + 1] << (64 - pad) : 0);
    }
}

// Bit r of bits = bit 0 of words[r], r < count; bits takes row_words(count).
QUORVEL_CLONES void gather_column(const std::uint64_t* words, int count, std::uint64_t* bits) {
    for (int w = 0; w < row_words(count); ++w) {
        int end = count - 64 * w < 64 ? count - 64 * w : 64;
        const std::uint64_t* from = words + at(64 * w);
        std::uint64_t gathered = 0;
        for (int i = 0; i < end; ++i) {
            gathered |= (from[i] & 1U) << i;
        }
        bits[w] = gathered;
    }
}

// words[r] = bit r of bits, r < count.
QUORVEL_CLONES void spread_column(const std::uint64_t* bits, int count, std::uint64_t* words) {
    for (int r = 0; r < count; ++r) {
        words[r] = bits[r / 64] >> (r % 64) & 1U;
    }
}

// The presses of a chase from p_0 = 0 into p, bits 0 to length (bit
// length: what the last line leaves on), from the lights l of bits 0 to
// length - 1 (the rest 0); both poly_words(length) words.
void chase_single(const std::uint64_t* l, int length, std::uint64_t* p) {
    int words = poly_words(length);
    constexpr std::uint64_t EVERY_THIRD = 0x9249249249249249;  // bits 0, 3, ..., 63
    // The three bits below a word run on through it, every third bit.
    std::uint64_t carried[8];
    for (unsigned c = 0; c < 8; ++c) {
        carried[c] = ((c & 1U) != 0 ? EVERY_THIRD : 0) ^ ((c & 2U) != 0 ? EVERY_THIRD << 1 : 0) ^
                     ((c & 4U) != 0 ? EVERY_THIRD << 2 : 0);
    }
    std::uint64_t before = 0;  // the three bits below the word
    for (int w = 0; w < words; ++w) {
        std::uint64_t once = l[w] << 1 | (w > 0 ? l[w - 1] >> 63 : 0);
        std::uint64_t twice = l[w] << 2 | (w > 0 ? l[w - 1] >> 62 : 0);
        std::uint64_t v = once ^ twice;
        if (w == words - 1) {
            v &= length % 64 == 63 ? ~std::uint64_t{0} : (std::uint64_t{2} << (length % 64)) - 1;
        }
        v ^= v << 3;
        v ^= v << 6;
        v ^= v << 12;
        v ^= v << 24;
        v ^= v << 48;
        v ^= carried[before];
        p[w] = v;
        before = v >> 61;
    }
}

// p ^= U_k(1) for every line k: 1, 1, 0, and again.
void add_first_press(std::uint64_t* p, int words) {
    constexpr std::uint64_t EVERY_THIRD = 0x9249249249249249;
    for (int w = 0; w < words; ++w) {
        // Bit j of word w is k = 64 w + j, and 64 = 1 (mod 3): the bits left
        // out, k = 2 (mod 3), are those with j = 2 - w (mod 3).
        int skip = (2 - w % 3 + 3) % 3;
        p[w] ^= ~(EVERY_THIRD << skip);
    }
}

// The presses p of lines 0 to length - 1 into the board: its one row
// reversed, or its one column a word a row. spare takes row_words(length).
void single_to_board(const RingSystem* system, const std::uint64_t* p, std::uint64_t* spare,
                     Pattern* presses) {
    int length = system->length;
    if (system->across) {
        reverse_bits(p, length, presses->bits);
        presses->bits[row_words(length) - 1] &= low_bits(length);
    } else {
        reverse_bits(p, length, spare);
        spread_column(spare, length, presses->bits);
    }
}

RingStatus answer_single(const RingSystem* system, const Pattern* lights, std::uint64_t flip,
                         std::uint64_t* work, Pattern* presses) {
    int length = system->length;
    int words = poly_words(length);
    std::uint64_t* l = work;
    std::uint64_t* p = work + at(words);
    poly_zero(l, words);
    if (system->across) {
        reverse_bits(lights->bits, length, l);
    } else {
        // A column of one word a row (stride 1): gathered, then reversed.
        gather_column(lights->bits, length, p);
        reverse_bits(p, length, l);
    }
    for (int w = 0; w < row_words(length); ++w) {
        l[w] ^= flip;
    }
    l[row_words(length) - 1] &= low_bits(length);
    chase_single(l, length, p);
    bool left_on = poly_bit(p, length);
    // With A = 1 the first press is the leftover; with A = 0 a first press
    // is the quiet line, and answer 0 leaves it out.
    if (system->nullity == 1 && left_on) {
        poly_zero(presses->bits, presses->rows * presses->stride_words);
        return RingStatus::unsolvable;
    }
    if (system->nullity == 0 && left_on) {
        add_first_press(p, words);
    }
    single_to_board(system, p, l, presses);
    return RingStatus::solved;
}

// The one quiet set of a line of one cell, when length = 2 (mod 3).
void quiet_single(const RingSystem* system, std::uint64_t* work, Pattern* quiet) {
    int words = poly_words(system->length);
    poly_zero(work, words);
    add_first_press(work, words);
    single_to_board(system, work, work + at(words), quiet);
}

}  // namespace

std::size_t ring_work_bytes(const RingSystem* system) {
    int line_words = line_words_of(system);
    std::size_t words = at(3 * (line_words + 2) + 4 * line_words) +
                        at(WORK_POLYS) * at(poly_words(system->width)) + turned_words(system);
    if (system->width == 1) {
        words += 2 * at(poly_words(system->length));
    }
    return 8 * words;
}

RingStatus ring_answer(const RingSystem* system, const Pattern* lights, int goal, void* work,
                       std::size_t work_bytes, Pattern* presses) {
    if (!same_size(system, lights) || !same_size(system, presses) || goal < 0 || goal > 1) {
        return RingStatus::size_differs;
    }
    if (work == nullptr || work_bytes < ring_work_bytes(system)) {
        return RingStatus::storage_short;
    }
    std::uint64_t flip = goal == 1 ? ~std::uint64_t{0} : 0;
    if (system->width == 1) {
        return answer_single(system, lights, flip, static_cast<std::uint64_t*>(work), presses);
    }
    Work w = work_of(system, work);
    Tables t = tables_of(*system);
    int width = system->width;
    int words = poly_words(width);
    int d = system->nullity;
    Lines lit = lights_lines(system, lights, w);
    // The leftover of a chase from an empty first line, and which of the
    // first d lines press their last cell.
    std::uint64_t* early = w.polys.take(words);
    Chase first = chase_of(system, w);
    first.lights = lit;
    first.flip = flip;
    first.leftover = w.leftover;
    first.last_cells = early;
    first.record = system->across ? 0 : d;
    chase(first);
    std::uint64_t* b = w.polys.take(words);
    std::uint64_t* remainder = w.polys.take(words);
    std::uint64_t* quotient = w.polys.take(words);
    line_to_poly(w.leftover, width, b, remainder, quotient);
    poly_copy(remainder, b, words);
    poly_divide(remainder, words, t.gcd, d, quotient);
    if (poly_degree(remainder, words) >= 0) {
        poly_zero(presses->bits, presses->rows * presses->stride_words);
        return RingStatus::unsolvable;
    }
    // s = S b / g modulo U_W / g: with the lines columns, answer 0 itself.
    int short_words = poly_words(width - d);
    std::uint64_t* seed = w.polys.take(2 * words);
    poly_zero(seed, 2 * words);
    poly_multiply(t.cofactor, short_words, quotient, short_words, seed);
    poly_divide(seed, 2 * short_words, t.quiet, width - d, nullptr);
    if (!system->across && d > 0) {
        // Rows: the quiet multiple that clears the last cells of the first
        // d lines (the bottom rows of the rightmost column).
        Chase start = chase_of(system, w);
        poly_to_line(seed, width, w.seed, w.spare);
        start.seed = w.seed;
        start.length = d;
        start.last_cells = remainder;
        start.record = d;
        chase(start);
        for (int i = 0; i < poly_words(d); ++i) {
            early[i] ^= remainder[i];
        }
        std::uint64_t* h = w.polys.take(words);
        quiet_multiplier(t, d, early, w.polys, h);
        add_quiet_multiple(system, t, h, w.polys, seed);
    }
    chase_into(system, w, lit, flip, seed, presses);
    return RingStatus::solved;
}

RingStatus ring_quiet_set(const RingSystem* system, int i, void* work, std::size_t work_bytes,
                          Pattern* quiet) {
    if (!same_size(system, quiet) || i < 0 || i >= system->nullity) {
        return RingStatus::size_differs;
    }
    if (work == nullptr || work_bytes < ring_work_bytes(system)) {
        return RingStatus::storage_short;
    }
    if (system->width == 1) {
        quiet_single(system, static_cast<std::uint64_t*>(work), quiet);
        return RingStatus::solved;
    }
    Work w = work_of(system, work);
    Tables t = tables_of(*system);
    int width = system->width;
    int words = poly_words(width);
    int d = system->nullity;
    std::uint64_t* seed = w.polys.take(words);
    if (system->across) {
        // The rightmost column U_m + (U_m mod U_W / g), m = width - d + i:
        // a quiet multiple with m its only free row.
        std::uint64_t* path = w.polys.take(words);
        std::uint64_t* spare = w.polys.take(words);
        poly_zero(path, words);
        poly_path(width - d + i, path, spare);
        poly_copy(seed, path, words);
        poly_divide(seed, words, t.quiet, width - d, nullptr);
        poly_add_shifted(seed, words, path, words, 0);
    } else {
        // Line d - 1 - i is row rows - d + i.
        std::uint64_t* wanted = w.polys.take(words);
        poly_zero(wanted, words);
        int line = d - 1 - i;
        wanted[line / 64] = std::uint64_t{1} << (line % 64);
        std::uint64_t* h = w.polys.take(words);
        quiet_multiplier(t, d, wanted, w.polys, h);
        poly_zero(seed, words);
        add_quiet_multiple(system, t, h, w.polys, seed);
    }
    chase_into(system, w, Lines{w.zero, 0}, 0, seed, quiet);
    return RingStatus::solved;
}

}  // namespace quorvel
