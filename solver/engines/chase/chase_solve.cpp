#include "solver/engines/chase/chase_internal.h"

#include <algorithm>
#include <cstring>

#include "solver/algebra/gf2.h"
#include "solver/algebra/smith.h"

namespace quorvel::chase {

namespace {

using namespace detail;

// The presses of count interior buttons of a row, from the given board's
// cell at on, by the fixed offsets of its neighbours there.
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

// The presses of every button from the free ones (free_presses, mod k, in
// the chase's order), toward lights reaching the goal, or, for null
// lights, the quiet chase (every light left as it is).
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
        return gf2::solve(n, part.row_bytes / 8, part.rank,
                          at_offset<const std::uint64_t>(&s, part.matrix), swap, order, work.d,
                          work.part_bits, work.part_presses);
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
        for (int row = 0; row < g_.height; ++row) {
            chase_row(
                g_, row, [&](int column, int count) { chase_interior(row, column, count); },
                [&](int /*column*/, int cell, const Links& links) {
                    if (!links.chased) {
                        open_free(next_free++, cell, survivors);
                        return;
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
                });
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
        return open_ + window_row(s_, row) * static_cast<std::size_t>(g_.width);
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
            while (p < MOST_OPEN - 1 && pending_[p].used) {  // the build opened at most MOST_OPEN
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
        const std::uint32_t* back[MOST_OFFSETS] = {};
        for (int i = 1; i < g_.count; ++i) {
            back[i] = open_row(row + rows_back_[i]) + columns_across_[i];
        }
        std::uint32_t* own = open_row(row);
        int at = given_cell(s_, row * g_.width + column);
        if (q_ == 2) {
            chase_interior_two(back, own, at, column, count);
            return;
        }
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

    // The same mod 2, where a sum is an exclusive or and a negation
    // nothing: the coefficients' bytes stay 0 or 1 without reducing.
    void chase_interior_two(const std::uint32_t* const* back, std::uint32_t* own, int at,
                            int column, int count) {
        unsigned goal = lights_ == nullptr ? 0U : static_cast<unsigned>(s_.rule.goal);
        for (int c = column; c < column + count; ++c, at += s_.given_step) {
            unsigned sum = lights_ == nullptr ? 0U : goal ^ lights_[at + s_.given_target];
            std::uint32_t coefficients = 0;
            for (int i = 1; i < g_.count; ++i) {
                sum ^= presses_[at + s_.given_delta[i]];
                coefficients ^= back[i][c];
            }
            presses_[at] = static_cast<std::uint8_t>(sum & 1U);
            own[c] = coefficients;
        }
    }

    // settle's substitution mod 2, a row at a time: the unknown's byte is
    // 0 or 1, and adding it is an exclusive or of the constant into the
    // press and of the other coefficients into the word.
    void settle_two(int p, int constant, const int* other, int last_cell) {
        std::uint32_t flip = 0;
        for (int o = 0; o < MOST_OPEN; ++o) {
            flip |= static_cast<std::uint32_t>(other[o] & 1) << (8 * o);
        }
        std::uint32_t own_byte = std::uint32_t{0xFF} << (8 * p);
        int first = pending_[p].cell;
        for (int row = first / g_.width; row * g_.width <= last_cell; ++row) {
            std::uint32_t* line = open_row(row);
            int from = row == first / g_.width ? first % g_.width : 0;
            int to = std::min(g_.width - 1, last_cell - row * g_.width);
            for (int c = from; c <= to; ++c) {
                std::uint32_t word = line[c];
                if ((word & own_byte) == 0) {
                    continue;
                }
                presses_[given_cell(s_, row * g_.width + c)] ^= static_cast<std::uint8_t>(constant);
                line[c] = (word ^ flip) & ~own_byte;
            }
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
        if (q_ == 2) {
            settle_two(p, constant, other, last_cell);
        }
        for (int cell = pending_[p].cell; cell <= last_cell && q_ != 2; ++cell) {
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
    // k a prime power with buttons eliminated: the open chase that read
    // their presses left the whole answer in presses already.
    if (system->part_count > 1 || system->part[0].eliminated == 0) {
        chase_presses(*system, w.free_presses, lights, presses);
    }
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
        gf2::kernel(n, part.row_bytes / 8, part.rank,
                    at_offset<const std::uint64_t>(system, part.matrix), order, step, w.part_bits,
                    w.part_presses);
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
