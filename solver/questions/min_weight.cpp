#include "solver/questions/min_weight.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>

#include "solver/base/clones.h"
#include "solver/questions/leaf_symmetry.h"

namespace quorvel {

namespace {

std::size_t to_size(int n) { return static_cast<std::size_t>(n); }

// The vector passes a leaf takes at most: 2^LEAF_PASSES vectors of 64
// bytes, 512 KB, in the second-level cache. Measured at 32 quiet sets
// (39 x 39) on one core, with the passes two at a time: 9 passes (32 KB a
// leaf) take 3.5 times as long,
// the cells' additions again for every leaf outweighing the passes; 11 take
// 1.7 times, 12 1.3 times; 14 and 15 1.3 to 1.5 times, out of the cache.
constexpr int LEAF_PASSES = 13;
constexpr std::size_t VECTOR_BYTES = 64;
// 32 KB of vectors, which the first-level cache holds.
constexpr std::size_t BLOCK_VECTORS = 512;

int words_for_bits(int bits) { return (bits + 63) / 64; }

// The cells with a signature, their signatures compacted to the front of
// `signature` and, once merged, the net count of each in `count`: +1 for a
// cell the answer leaves unpressed, -1 for one it presses.
struct Cells {
    // cppcheck-suppress unusedStructMember ; read in the leaves' template
    std::uint64_t* signature;
    // cppcheck-suppress unusedStructMember ; as above
    std::int32_t* count;
    int size;         // entries in use
    int cells;        // cells with a signature: the transform's F(m) is at most this
    int fixed;        // presses of the cells with no signature, which nothing changes
    int largest;      // the sum of |count|: the transform's values stay within it
    int lower_bound;  // fixed + the cells each signature must press whatever m is
};

std::size_t cells_capacity(const MinWeightProblem* problem) { return to_size(problem->words) * 64; }

// Past 2^24 bytes of cells (about 1,400,000 bits of the words: boards past
// some 1,180 x 1,180), the cells are not stored: each leaf derives them
// again from the quiet sets, a word of cells at a time (k word reads and
// the set bits), so the storage is the leaves alone, as it is without the
// symmetries.
bool streamed(const MinWeightProblem* problem) {
    return cells_capacity(problem) * 12 > std::size_t{1} << 24;
}

const std::uint64_t* quiet_of(const MinWeightProblem* problem, int i) {
    return problem->quiet + to_size(i) * to_size(problem->words);
}

// Work storage, in order: signatures, counts, then per thread a leaf of
// counters (aligned to 64) and an answer's words.
struct Layout {
    std::size_t signatures;
    std::size_t counts;
    std::size_t leaf_bytes;
    std::size_t local_bytes;
    std::size_t thread_bytes;
    std::size_t threads_at;
    std::size_t total;
};

std::size_t round_up(std::size_t n) { return (n + VECTOR_BYTES - 1) / VECTOR_BYTES * VECTOR_BYTES; }

int lane_bits(bool narrow) { return narrow ? 5 : 4; }

// The vector passes of a leaf for k quiet sets: up to LEAF_PASSES, and
// leaving 2 leaves at least, which costs little (a leaf adds each cell once
// more) and keeps a small search near the first-level cache: 64 KB at 16
// quiet sets (19 x 19: 7.9 us a solve, against 8.4 us in 4 leaves).
int leaf_passes(int k, bool narrow) {
    int passes = k - lane_bits(narrow) - 1;
    return passes < 0 ? 0 : (passes > LEAF_PASSES ? LEAF_PASSES : passes);
}

// Whether the counters are sure to be narrow: every cell's count is within
// 2 bytes.
bool surely_narrow(const MinWeightProblem* problem) { return cells_capacity(problem) <= 32767; }

bool exact_fits(const MinWeightProblem* problem, const MinWeightLimits* limits) {
    int k = problem->quiet_count;
    return k < MIN_WEIGHT_MAX_EXACT && (std::uint64_t{1} << k) <= limits->exact_budget;
}

// 1 to 64: the most on_threads starts.
int thread_count(const MinWeightLimits* limits) {
    return limits->threads < 1 ? 1 : (limits->threads > 64 ? 64 : limits->threads);
}

Layout layout_of(const MinWeightProblem* problem, const MinWeightLimits* limits) {
    Layout l{};
    std::size_t capacity = streamed(problem) ? 0 : cells_capacity(problem);
    l.signatures = 0;
    l.counts = round_up(capacity * 8);
    l.threads_at = round_up(l.counts + capacity * 4);
    // Leaves sized for the wider counters unless the narrow ones are sure.
    l.leaf_bytes = exact_fits(problem, limits)
                       ? VECTOR_BYTES << leaf_passes(problem->quiet_count, surely_narrow(problem))
                       : 0;
    // The local search's answer, its combination and best combination, and
    // per quiet set the step it is barred until.
    l.local_bytes = exact_fits(problem, limits)
                        ? 0
                        : round_up(to_size(problem->words) * 8 +
                                   2 * to_size(words_for_bits(problem->quiet_count)) * 8 +
                                   to_size(problem->quiet_count) * 8);
    l.thread_bytes = l.leaf_bytes + l.local_bytes;
    // Room to bring the caller's storage to a vector's alignment.
    l.total = l.threads_at + to_size(thread_count(limits)) * l.thread_bytes + VECTOR_BYTES;
    return l;
}

bool bit_of(const std::uint64_t* words, int i) { return (words[i / 64] >> (i % 64) & 1U) != 0; }

// Every position's signature, from the quiet sets' set bits; returns the
// count of cells with one.
int fill_signatures(const MinWeightProblem* problem, std::uint64_t* signature) {
    int k = problem->quiet_count;
    int positions = problem->words * 64;
    std::fill(signature, signature + positions, std::uint64_t{0});
    for (int i = 0; i < k && i < 64; ++i) {
        const std::uint64_t* set = problem->quiet + to_size(i) * to_size(problem->words);
        for (int w = 0; w < problem->words; ++w) {
            for (std::uint64_t bits = set[w]; bits != 0; bits &= bits - 1) {
                signature[w * 64 + std::countr_zero(bits)] |= std::uint64_t{1} << i;
            }
        }
    }
    int cells = 0;
    for (int p = 0; p < positions; ++p) {
        cells += signature[p] != 0 ? 1 : 0;
    }
    return cells;
}

// The cells with a signature compacted to the front. With sort, equal
// signatures are merged (k below 64: the answer's bit rides under the
// signature while sorting), for the leaves that add them again.
Cells compact_cells(const MinWeightProblem* problem, std::uint64_t* signature, std::int32_t* count,
                    bool sort) {
    int positions = problem->words * 64;
    Cells cells{signature, count, 0, 0, 0, 0, 0};
    for (int p = 0; p < positions; ++p) {
        bool pressed = bit_of(problem->answer, p);
        if (signature[p] == 0) {
            cells.fixed += pressed ? 1 : 0;
            continue;
        }
        if (sort) {
            signature[cells.size] = signature[p] << 1 | (pressed ? 1U : 0U);
        } else {
            signature[cells.size] = signature[p];
            count[cells.size] = pressed ? -1 : 1;
        }
        ++cells.size;
    }
    cells.cells = cells.size;
    if (sort) {
        std::sort(signature, signature + cells.size);
        int merged = 0;
        for (int i = 0; i < cells.size;) {
            std::uint64_t key = signature[i] >> 1;
            std::int32_t net = 0;
            for (; i < cells.size && signature[i] >> 1 == key; ++i) {
                net += (signature[i] & 1U) != 0 ? -1 : 1;
            }
            if (net != 0) {
                signature[merged] = key;
                count[merged++] = net;
            }
        }
        cells.size = merged;
    }
    int absolute = 0;
    for (int i = 0; i < cells.size; ++i) {
        absolute += count[i] < 0 ? -count[i] : count[i];
    }
    cells.largest = absolute;
    // Cells of one signature are pressed alike but for the answer's bit, so
    // at least min(unpressed, pressed) of them are pressed whatever m is.
    cells.lower_bound = cells.fixed + (cells.cells - absolute) / 2;
    return cells;
}

// What the leaves need to know of the cells they derive again: how many
// have a signature, and the presses of the others.
Cells streamed_cells(const MinWeightProblem* problem) {
    Cells cells{nullptr, nullptr, 0, 0, 0, 0, 0};
    for (int w = 0; w < problem->words; ++w) {
        std::uint64_t any = 0;
        for (int i = 0; i < problem->quiet_count; ++i) {
            any |= quiet_of(problem, i)[w];
        }
        cells.cells += std::popcount(any);
        cells.fixed += std::popcount(problem->answer[w] & ~any);
    }
    cells.largest = cells.cells;
    return cells;
}

// The best F(m) found, with the smallest m of it, shared by the threads.
struct Best {
    std::atomic<int> value{INT_MIN};
    std::uint64_t m = 0;
    std::mutex lock;
    void offer(int found, std::uint64_t at) {
        std::lock_guard<std::mutex> hold(lock);
        int now = value.load(std::memory_order_relaxed);
        if (found > now || (found == now && at < m)) {
            m = at;
            value.store(found, std::memory_order_relaxed);
        }
    }
};

struct Exact {
    const MinWeightProblem* problem;  // for the cells when they are not stored
    const Cells* cells;
    int k;
    int passes;            // vector passes a leaf
    std::uint64_t leaves;  // 2^(k - lane bits - passes)
    const LeafMaps* maps;  // null: every leaf is run
    std::atomic<std::uint64_t> next{0};
    std::atomic<std::uint64_t> run{0};  // leaves run
    Best best;
};

// A vector of counters, 64 bytes, one type a counter width (the attribute
// takes no template parameter).
using Vector16 = std::int16_t __attribute__((vector_size(VECTOR_BYTES)));
using Vector32 = std::int32_t __attribute__((vector_size(VECTOR_BYTES)));
template <typename Count>
struct VectorOf;
template <>
struct VectorOf<std::int16_t> {
    using Type = Vector16;
};
template <>
struct VectorOf<std::int32_t> {
    using Type = Vector32;
};
template <typename Count>
using Vector = typename VectorOf<Count>::Type;

// Lanes of the vector, and the bits of m they stand for.
template <typename Count>
constexpr int LANES = static_cast<int>(VECTOR_BYTES / sizeof(Count));

// signs[p][lane] = (-1)^popcount(p & lane): a cell whose low signature bits
// are p, added across the lanes, so that lane l holds combination l's sum.
template <typename Count>
struct Signs {
    Vector<Count> of[LANES<Count>] = {};
    Signs() {
        for (int p = 0; p < LANES<Count>; ++p) {
            for (int lane = 0; lane < LANES<Count>; ++lane) {
                of[p][lane] = static_cast<Count>(
                    (std::popcount(static_cast<unsigned>(p & lane)) & 1) != 0 ? -1 : 1);
            }
        }
    }
};

// log2(GROUP) passes at once over vectors half, 2 * half ... apart: GROUP
// vectors in registers, a trip to the cache for all those passes.
template <typename Count, std::size_t GROUP>
[[gnu::always_inline]] inline void pass_group(Vector<Count>* leaf, std::size_t size,
                                              std::size_t half) {
    for (std::size_t i = 0; i < size; i += GROUP * half) {
        for (std::size_t j = i; j < i + half; ++j) {
            Vector<Count> v[GROUP];
            for (std::size_t q = 0; q < GROUP; ++q) {
                v[q] = leaf[j + q * half];
            }
            for (std::size_t step = 1; step < GROUP; step *= 2) {
                for (std::size_t q = 0; q < GROUP; ++q) {
                    if ((q & step) == 0) {
                        Vector<Count> a = v[q];
                        Vector<Count> b = v[q + step];
                        v[q] = a + b;
                        v[q + step] = a - b;
                    }
                }
            }
            for (std::size_t q = 0; q < GROUP; ++q) {
                leaf[j + q * half] = v[q];
            }
        }
    }
}

// Two passes at once over vectors half and 2 * half apart.
template <typename Count>
[[gnu::always_inline]] inline void pass_pair(Vector<Count>* leaf, std::size_t size,
                                             std::size_t half) {
    for (std::size_t i = 0; i < size; i += 4 * half) {
        for (std::size_t j = i; j < i + half; ++j) {
            Vector<Count> a = leaf[j];
            Vector<Count> b = leaf[j + half];
            Vector<Count> c = leaf[j + 2 * half];
            Vector<Count> d = leaf[j + 3 * half];
            Vector<Count> ab = a + b;
            Vector<Count> a_b = a - b;
            Vector<Count> cd = c + d;
            Vector<Count> c_d = c - d;
            leaf[j] = ab + cd;
            leaf[j + half] = a_b + c_d;
            leaf[j + 2 * half] = ab - cd;
            leaf[j + 3 * half] = a_b - c_d;
        }
    }
}

template <typename Count>
[[gnu::always_inline]] inline void pass_one(Vector<Count>* leaf, std::size_t size,
                                            std::size_t half) {
    for (std::size_t i = 0; i < size; i += 2 * half) {
        for (std::size_t j = i; j < i + half; ++j) {
            Vector<Count> a = leaf[j];
            Vector<Count> b = leaf[j + half];
            leaf[j] = a + b;
            leaf[j + half] = a - b;
        }
    }
}

// The passes from half up to size, three at a time, then two or one.
template <typename Count>
[[gnu::always_inline]] inline void passes_from(Vector<Count>* leaf, std::size_t size,
                                               std::size_t half) {
    // Groups of 8: at 39 x 39 on one core, 0.44 s against 0.53 s two at a
    // time; 16 at once spill out of the registers (2.0 s).
    for (; half * 8 <= size; half *= 8) {
        pass_group<Count, 8>(leaf, size, half);
    }
    if (half * 4 <= size) {
        pass_pair<Count>(leaf, size, half);
    } else if (half < size) {
        pass_one<Count>(leaf, size, half);
    }
}

// Adds one cell of signature s under the signs of the leaf's high bits.
template <typename Count>
[[gnu::always_inline]] inline void add_cell(const Signs<Count>* signs, Vector<Count>* leaf,
                                            std::uint64_t s, std::int32_t count, std::uint64_t high,
                                            int low_bits, std::uint64_t vector_mask) {
    constexpr int LANE_BITS = std::countr_zero(static_cast<unsigned>(LANES<Count>));
    // m's high bits are the leaf's; a shift by 64 is not one.
    std::uint64_t outer = low_bits < 64 ? s >> low_bits : 0;
    auto signed_count = static_cast<Count>((std::popcount(outer & high) & 1) != 0 ? -count : count);
    leaf[(s >> LANE_BITS) & vector_mask] +=
        signs->of[s & static_cast<unsigned>(LANES<Count> - 1)] * (Vector<Count>{} + signed_count);
}

// Every cell added from the quiet sets themselves, a word at a time.
template <typename Count>
[[gnu::always_inline]] inline void add_streamed(const MinWeightProblem* problem,
                                                const Signs<Count>* signs, Vector<Count>* leaf,
                                                std::uint64_t high, int low_bits,
                                                std::uint64_t vector_mask) {
    std::uint64_t signature[64];
    for (int w = 0; w < problem->words; ++w) {
        std::uint64_t any = 0;
        for (int i = 0; i < problem->quiet_count; ++i) {
            any |= quiet_of(problem, i)[w];
        }
        for (std::uint64_t bits = any; bits != 0; bits &= bits - 1) {
            signature[std::countr_zero(bits)] = 0;
        }
        for (int i = 0; i < problem->quiet_count; ++i) {
            for (std::uint64_t bits = quiet_of(problem, i)[w]; bits != 0; bits &= bits - 1) {
                signature[std::countr_zero(bits)] |= std::uint64_t{1} << i;
            }
        }
        for (std::uint64_t bits = any; bits != 0; bits &= bits - 1) {
            int b = std::countr_zero(bits);
            bool pressed = (problem->answer[w] >> b & 1U) != 0;
            add_cell<Count>(signs, leaf, signature[b], pressed ? -1 : 1, high, low_bits,
                            vector_mask);
        }
    }
}

// One leaf: the cells added under the signs of the leaf's high bits, the
// vector passes, and the largest value with its first m offered to best.
template <typename Count>
[[gnu::always_inline]] inline void run_leaf(Exact* exact, const Signs<Count>* signs,
                                            Vector<Count>* leaf, std::uint64_t high) {
    constexpr int LANE_BITS = std::countr_zero(static_cast<unsigned>(LANES<Count>));
    const Cells* cells = exact->cells;
    int low_bits = LANE_BITS + exact->passes;
    std::size_t size = std::size_t{1} << exact->passes;
    std::uint64_t vector_mask = size - 1;
    for (std::size_t v = 0; v < size; ++v) {
        leaf[v] = Vector<Count>{};
    }
    if (cells->signature == nullptr) {
        add_streamed<Count>(exact->problem, signs, leaf, high, low_bits, vector_mask);
    }
    for (int i = 0; i < cells->size; ++i) {
        add_cell<Count>(signs, leaf, cells->signature[i], cells->count[i], high, low_bits,
                        vector_mask);
    }
    // Every pass but the last on each half of the leaf (within a block of
    // the first-level cache block by block, then over the half), and of
    // the last only the larger of a + b and a - b, which is a + |b|: the
    // leaf's values are written out only when its largest may be the best.
    std::size_t middle = size / 2;
    Vector<Count> top = leaf[0];
    if (size > 1) {
        std::size_t block = middle < BLOCK_VECTORS ? middle : BLOCK_VECTORS;
        for (std::size_t start = 0; start < size; start += block) {
            passes_from<Count>(leaf + start, block, 1);
        }
        passes_from<Count>(leaf, middle, block);
        passes_from<Count>(leaf + middle, middle, block);
        top = leaf[0] + (leaf[middle] < 0 ? -leaf[middle] : leaf[middle]);
        for (std::size_t v = 1; v < middle; ++v) {
            Vector<Count> other = leaf[v + middle];
            Vector<Count> larger = leaf[v] + (other < 0 ? -other : other);
            top = larger > top ? larger : top;
        }
    }
    // Below LANE_BITS quiet sets the lanes past 2^k repeat the first ones.
    int lanes = exact->k < LANE_BITS ? 1 << exact->k : LANES<Count>;
    int largest = top[0];
    for (int lane = 1; lane < lanes; ++lane) {
        largest = top[lane] > largest ? top[lane] : largest;
    }
    if (largest < exact->best.value.load(std::memory_order_relaxed)) {
        return;
    }
    if (size > 1) {
        pass_one<Count>(leaf, size, middle);
    }
    // A vector at a time to the first that holds it, then lane by lane.
    Vector<Count> wanted = Vector<Count>{} + static_cast<Count>(largest);
    for (std::size_t v = 0; v < size; ++v) {
        auto equal = leaf[v] == wanted;
        std::uint64_t words[VECTOR_BYTES / 8];
        std::memcpy(words, &equal, sizeof words);
        std::uint64_t any = 0;
        for (std::uint64_t w : words) {
            any |= w;
        }
        if (any == 0) {
            continue;
        }
        for (int lane = 0; lane < lanes; ++lane) {
            if (leaf[v][lane] == largest) {
                exact->best.offer(
                    largest, high << low_bits | v << LANE_BITS | static_cast<std::uint64_t>(lane));
                return;
            }
        }
    }
}

// A thread's share: leaves taken one at a time until none is left.
template <typename Count>
[[gnu::always_inline]] inline void run_leaves(Exact* exact, Vector<Count>* leaf) {
    static const Signs<Count> signs;
    for (;;) {
        std::uint64_t high = exact->next.fetch_add(1, std::memory_order_relaxed);
        if (high >= exact->leaves) {
            return;
        }
        if (exact->maps != nullptr && !smallest_leaf(exact->maps, high)) {
            continue;
        }
        exact->run.fetch_add(1, std::memory_order_relaxed);
        run_leaf<Count>(exact, &signs, leaf, high);
    }
}

// Built once a counter width, for the clones.
QUORVEL_WIDE_CLONES void run_leaves_16(Exact* exact, void* leaf) {
    run_leaves<std::int16_t>(exact, static_cast<Vector16*>(leaf));
}

QUORVEL_WIDE_CLONES void run_leaves_32(Exact* exact, void* leaf) {
    run_leaves<std::int32_t>(exact, static_cast<Vector32*>(leaf));
}

// Runs work(thread) on `threads` threads, the caller's the last of them.
template <typename Work>
void on_threads(int threads, Work work) {
    if (threads > 1) {
        std::thread started[64];
        int count = threads > 64 ? 64 : threads;
        for (int t = 0; t + 1 < count; ++t) {
            started[t] = std::thread(work, t);
        }
        work(count - 1);
        for (int t = 0; t + 1 < count; ++t) {
            started[t].join();
        }
        return;
    }
    work(0);
}

// The exact search over every combination; returns the fewest presses and
// writes the first m of them.
// The counters' width and a leaf's passes: as many as the storage after
// threads_at allows, up to LEAF_PASSES.
struct Shape {
    bool narrow;
    int passes;
};

Shape leaf_shape(const MinWeightProblem* problem, const MinWeightLimits* limits, const Layout& l,
                 std::size_t available, bool narrow) {
    int threads = thread_count(limits);
    Shape shape{narrow, leaf_passes(problem->quiet_count, narrow)};
    while (shape.passes > 0 &&
           l.threads_at + to_size(threads) * (VECTOR_BYTES << shape.passes) > available) {
        --shape.passes;
    }
    return shape;
}

// The exact search over every combination (or one leaf of each orbit of
// the symmetries); returns the fewest presses and writes the first m of
// them, in the leaves' basis.
int exact_search(const MinWeightProblem* problem, const MinWeightLimits* limits, const Layout& l,
                 Shape shape, const LeafMaps* maps, const Cells* cells, unsigned char* work,
                 std::uint64_t* m, std::uint64_t* examined) {
    int k = problem->quiet_count;
    int threads = thread_count(limits);
    Exact exact;
    exact.problem = problem;
    exact.cells = cells;
    exact.k = k;
    exact.passes = shape.passes;
    exact.maps = maps;
    std::size_t stride = VECTOR_BYTES << shape.passes;
    int low_bits = lane_bits(shape.narrow) + exact.passes;
    exact.leaves = k > low_bits ? std::uint64_t{1} << (k - low_bits) : 1;
    if (static_cast<std::uint64_t>(threads) > exact.leaves) {
        threads = static_cast<int>(exact.leaves);
    }
    on_threads(threads, [&](int t) {
        void* leaf = work + l.threads_at + to_size(t) * stride;
        if (shape.narrow) {
            run_leaves_16(&exact, leaf);
        } else {
            run_leaves_32(&exact, leaf);
        }
    });
    *m = exact.best.m;
    std::uint64_t leaf_size = k > low_bits ? std::uint64_t{1} << low_bits : std::uint64_t{1} << k;
    *examined = exact.run.load() * leaf_size;
    return cells->fixed + (cells->cells - exact.best.value.load()) / 2;
}

// A cheap random stream for the local search: splitmix64.
struct Random {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15U);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9U;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebU;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
};

int popcount_words(const std::uint64_t* words, int n) {
    int count = 0;
    for (int w = 0; w < n; ++w) {
        count += std::popcount(words[w]);
    }
    return count;
}

void flip_combination(std::uint64_t* combination, int i) {
    combination[i / 64] ^= std::uint64_t{1} << (i % 64);
}

// A tabu search: each step flips in the quiet set that leaves the fewest
// presses and bars it for a few steps (unless it makes a new best), which
// walks out of local minima; after a stretch without a new best it starts
// again from the best with a few sets flipped at random, or from a random
// combination. One thread's share of the steps, from its own seed.
struct Local {
    std::uint64_t* answer;
    std::uint64_t* combination;
    std::uint64_t* best_combination;
    std::uint64_t* barred_until;
    int best;
};

struct LocalRun {
    const MinWeightProblem* problem;
    std::uint64_t steps;
    std::uint64_t seed;
};

void flip_into(const MinWeightProblem* problem, Local* local, int i) {
    const std::uint64_t* set = quiet_of(problem, i);
    for (int w = 0; w < problem->words; ++w) {
        local->answer[w] ^= set[w];
    }
    flip_combination(local->combination, i);
}

// Starts from the best with `kick` random flips, or from a random
// combination when kick is 0 (the answer given when there is no best yet).
int restart(const MinWeightProblem* problem, Local* local, Random* random, int kick, bool first) {
    int k = problem->quiet_count;
    int combination_words = words_for_bits(k);
    std::copy(problem->answer, problem->answer + problem->words, local->answer);
    std::fill(local->combination, local->combination + combination_words, std::uint64_t{0});
    if (first) {
        return popcount_words(local->answer, problem->words);
    }
    for (int i = 0; i < k; ++i) {
        bool in = kick == 0 ? (random->next() & 1U) != 0 : bit_of(local->best_combination, i);
        if (in) {
            flip_into(problem, local, i);
        }
    }
    for (int j = 0; j < kick; ++j) {
        flip_into(problem, local, random->below(k));
    }
    return popcount_words(local->answer, problem->words);
}

QUORVEL_CLONES void local_search(const LocalRun* run, Local* local) {
    const MinWeightProblem* problem = run->problem;
    int k = problem->quiet_count;
    int words = problem->words;
    int combination_words = words_for_bits(k);
    Random random{run->seed};
    int presses = restart(problem, local, &random, 0, true);
    local->best = presses;
    std::copy(local->combination, local->combination + combination_words, local->best_combination);
    std::fill(local->barred_until, local->barred_until + k, std::uint64_t{0});
    std::uint64_t since_best = 0;
    std::uint64_t stall = 20 * static_cast<std::uint64_t>(k) + 100;
    int restarts = 0;
    for (std::uint64_t step = 1; step <= run->steps; ++step) {
        int chosen = -1;
        int chosen_change = INT_MAX;
        int ties = 0;
        for (int i = 0; i < k; ++i) {
            const std::uint64_t* set = quiet_of(problem, i);
            int after = 0;
            for (int w = 0; w < words; ++w) {
                after += std::popcount(local->answer[w] ^ set[w]);
            }
            int change = after - presses;
            bool allowed = local->barred_until[i] < step || after < local->best;
            if (!allowed || change > chosen_change) {
                continue;
            }
            ties = change < chosen_change ? 1 : ties + 1;
            if (ties == 1 || random.below(ties) == 0) {
                chosen = i;
                chosen_change = change;
            }
        }
        if (chosen < 0) {
            continue;
        }
        flip_into(problem, local, chosen);
        presses += chosen_change;
        local->barred_until[chosen] =
            step + 1 + static_cast<std::uint64_t>(k / 8 + random.below(k / 8 + 2));
        if (presses < local->best) {
            local->best = presses;
            std::copy(local->combination, local->combination + combination_words,
                      local->best_combination);
            since_best = 0;
        } else if (++since_best > stall) {
            ++restarts;
            int kick = restarts % 4 == 0 ? 0 : 2 + random.below(k / 4 + 1);
            presses = restart(problem, local, &random, kick, false);
            std::fill(local->barred_until, local->barred_until + k, std::uint64_t{0});
            since_best = 0;
        }
    }
}

}  // namespace

std::size_t min_weight_work_bytes(const MinWeightProblem* problem, const MinWeightLimits* limits) {
    if (problem->words < 1 || problem->quiet_count < 0) {
        return 0;
    }
    return layout_of(problem, limits).total;
}

MinWeight min_weight(const MinWeightProblem* problem, const MinWeightLimits* limits, void* work,
                     std::size_t work_bytes, std::uint64_t* combination) {
    std::size_t needed = min_weight_work_bytes(problem, limits);
    Layout l = layout_of(problem, limits);
    bool exact = exact_fits(problem, limits);
    // The exact search makes do with a vector a thread.
    std::size_t least =
        exact ? l.threads_at + to_size(thread_count(limits)) * VECTOR_BYTES + VECTOR_BYTES : needed;
    if (needed == 0 || work_bytes < least) {
        return MinWeight{-1, 0, false, 0};
    }
    int k = problem->quiet_count;
    int combination_words = words_for_bits(k);
    std::fill(combination, combination + combination_words, std::uint64_t{0});
    if (k == 0) {
        int presses = popcount_words(problem->answer, problem->words);
        return MinWeight{presses, presses, true, 1};
    }
    auto* bytes = static_cast<unsigned char*>(work);
    std::size_t skip =
        (VECTOR_BYTES - reinterpret_cast<std::uintptr_t>(bytes) % VECTOR_BYTES) % VECTOR_BYTES;
    bytes += skip;
    auto* signature = reinterpret_cast<std::uint64_t*>(bytes + l.signatures);
    auto* count = reinterpret_cast<std::int32_t*>(bytes + l.counts);
    if (exact && streamed(problem)) {
        Cells cells = streamed_cells(problem);
        Shape shape = leaf_shape(problem, limits, l, work_bytes - skip, cells.cells <= 32767);
        std::uint64_t examined = 0;
        int presses =
            exact_search(problem, limits, l, shape, nullptr, &cells, bytes, combination, &examined);
        return MinWeight{presses, presses, true, examined};
    }
    if (exact) {
        // Up to 16 quiet sets there are a few leaves at most, each adding
        // every cell: merging them first would cost more than it saves.
        int with_signature = fill_signatures(problem, signature);
        Shape shape = leaf_shape(problem, limits, l, work_bytes - skip, with_signature <= 32767);
        LeafMaps maps{};
        if (problem->symmetries != nullptr && problem->symmetry_count > 0) {
            maps = leaf_maps(signature, problem->answer, problem->words * 64, k,
                             lane_bits(shape.narrow) + shape.passes, problem->symmetries,
                             problem->symmetry_count);
            if (maps.count > 0) {
                to_leaf_basis(&maps, k, signature, problem->words * 64);
            }
        }
        Cells cells = compact_cells(problem, signature, count, k > 16);
        std::uint64_t m = 0;
        std::uint64_t examined = 0;
        int presses = exact_search(problem, limits, l, shape, maps.count > 0 ? &maps : nullptr,
                                   &cells, bytes, &m, &examined);
        combination[0] = maps.count > 0 ? 0 : m;
        for (int j = 0; j < k && maps.count > 0; ++j) {
            combination[0] ^= (m >> j & 1U) != 0 ? maps.basis[j] : 0;
        }
        return MinWeight{presses, presses, true, examined};
    }
    // The bound needs every signature in one word, and stored.
    int lower_bound = 0;
    if (k < 64 && !streamed(problem)) {
        fill_signatures(problem, signature);
        lower_bound = compact_cells(problem, signature, count, true).lower_bound;
    }
    int threads = thread_count(limits);
    Local locals[64];
    threads = threads > 64 ? 64 : threads;
    for (int t = 0; t < threads; ++t) {
        auto* at = reinterpret_cast<std::uint64_t*>(bytes + l.threads_at +
                                                    to_size(t) * l.thread_bytes + l.leaf_bytes);
        locals[t].answer = at;
        locals[t].combination = at + problem->words;
        locals[t].best_combination = locals[t].combination + combination_words;
        locals[t].barred_until = locals[t].best_combination + combination_words;
        locals[t].best = INT_MAX;
    }
    std::uint64_t share = limits->local_steps / static_cast<std::uint64_t>(threads);
    on_threads(threads, [&](int t) {
        LocalRun run{problem, share,
                     limits->seed + 0x51ed270b27d1d4e3U * static_cast<std::uint64_t>(t + 1)};
        local_search(&run, &locals[t]);
    });
    int chosen = 0;
    for (int t = 1; t < threads; ++t) {
        chosen = locals[t].best < locals[chosen].best ? t : chosen;
    }
    std::copy(locals[chosen].best_combination, locals[chosen].best_combination + combination_words,
              combination);
    int presses = locals[chosen].best;
    return MinWeight{presses, lower_bound < presses ? lower_bound : presses, false, 0};
}

}  // namespace quorvel
