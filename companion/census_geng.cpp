// The census's in-process source: nauty's geng, compiled into this program
// with its output procedure set to count each graph as it is made. geng
// keeps its state per thread, so each thread runs its own jobs.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "solver/engines/graph/graph_engine.h"

#include "companion/census.h"
#include "companion/census_tally.h"

#ifdef QUORVEL_HAVE_GENG
extern "C" int quorvel_geng_main(int argc, char* argv[]);

namespace {

thread_local companion::Tally* current = nullptr;

// geng's graph: a 32-bit word a row, vertex j as bit 31 - j; geng makes a
// graph of n vertices by adding vertex n - 1 to one of n - 1, which it
// hands to the prune hook first. So the census eliminates each parent
// once, and a child's nullity at 2 colours follows from the new vertex's
// row a alone. With P the parent's press matrix (symmetric), of rank r and
// quiet sets y_1 .. y_m:
//  - if some y_i meets a oddly, a is not among P's columns' sums, and the
//    child's rank is r + 2: its nullity is m - 1;
//  - else a = P z for some z, and the child's matrix is equivalent to P
//    beside the 1 x 1 block d + z.P z, d its own entry (1 for the closed
//    press, 0 for the open). Over GF(2) z.P z is the sum of z over P's
//    diagonal: 0 for the open press, and z's parity for the closed, which
//    is s.a for s the sum of the rows of a transform that solves P z = a.
// The child's own rows are checked against the parent's, and a child that
// does not match (none has, but the count does not rest on it) is
// eliminated whole.
struct Parent {
    int vertices = -1;
    unsigned int rows[32];
    unsigned int quiet[32];   // y_1 .. y_m
    int nullity = 0;          // m
    unsigned int parity = 0;  // s
};

thread_local Parent parent;

unsigned int diagonal_bit(int v) { return 0x80000000U >> v; }

// Gauss-Jordan on [P | I], P's row in the low word and the transform's in
// the high: the rows left with no P part are the quiet sets, and the sum of
// the others' transforms is s.
void eliminate_parent(const unsigned int* g, int n, bool open) {
    std::uint64_t rows[32] = {};
    const unsigned int mask = n == 0 ? 0U : ~0U << (32 - n);
    for (int v = 0; v < n; ++v) {
        parent.rows[v] = g[v] & mask;
        unsigned int row = parent.rows[v] | (open ? 0U : diagonal_bit(v));
        rows[v] = row | (std::uint64_t{diagonal_bit(v)} << 32U);
    }
    int rank = 0;
    for (int c = 0; c < n; ++c) {
        const std::uint64_t bit = diagonal_bit(c);
        int found = rank;
        while (found < n && (rows[found] & bit) == 0) {
            ++found;
        }
        if (found == n) {
            continue;
        }
        std::swap(rows[found], rows[rank]);
        for (int i = 0; i < n; ++i) {
            if (i != rank && (rows[i] & bit) != 0) {
                rows[i] ^= rows[rank];
            }
        }
        ++rank;
    }
    parent.vertices = n;
    parent.nullity = n - rank;
    parent.parity = 0;
    for (int i = 0; i < rank; ++i) {
        parent.parity ^= static_cast<unsigned int>(rows[i] >> 32U);
    }
    for (int i = rank; i < n; ++i) {
        parent.quiet[i - rank] = static_cast<unsigned int>(rows[i] >> 32U);
    }
}

bool odd(unsigned int bits) { return (std::popcount(bits) & 1) != 0; }

// The child's nullity from its parent's, or -1 when g is not the child of
// the parent in hand.
int child_nullity(const unsigned int* g, int n, bool open) {
    const int p = n - 1;
    if (parent.vertices != p) {
        return -1;
    }
    const unsigned int mask = p == 0 ? 0U : ~0U << (32 - p);
    for (int v = 0; v < p; ++v) {
        if ((g[v] & mask) != parent.rows[v]) {
            return -1;
        }
    }
    const unsigned int a = g[p] & mask;
    for (int i = 0; i < parent.nullity; ++i) {
        if (odd(parent.quiet[i] & a)) {
            return parent.nullity - 1;
        }
    }
    const bool last = open ? false : !odd(parent.parity & a);  // d + z.P z
    return parent.nullity + (last ? 0 : 1);
}

}  // namespace

// geng's prune hook: every graph it makes on the way, at every order.
// NOLINTNEXTLINE(readability-non-const-parameter): geng's PRUNE type
extern "C" int quorvel_census_prune(unsigned int* g, int n, int maxn) {
    companion::Tally* tally = current;
    if (n == maxn - 1 && tally->rule.colours == 2) {
        eliminate_parent(g, n, tally->rule.open);
    }
    return 0;
}

// geng's output procedure: each graph of the census.
// NOLINTNEXTLINE(readability-non-const-parameter): geng's OUTPROC type
extern "C" void quorvel_census_graph(std::FILE* /*unused*/, unsigned int* g, int n) {
    std::uint64_t rows[32];
    companion::Tally* tally = current;
    if (tally->rule.colours == 2) {
        int nullity = child_nullity(g, n, tally->rule.open);
        if (nullity < 0) {
            // The nullity does not care about the order of the columns:
            // each row only shifted down to bits 0 to n - 1.
            for (int v = 0; v < n; ++v) {
                unsigned int row = g[v] | (tally->rule.open ? 0U : diagonal_bit(v));
                rows[v] = row >> (32 - n);
            }
            nullity = n - quorvel::graph_engine::packed_rank(rows, n);
            ++tally->unmatched;
        }
        ++tally->graphs;
        ++tally->by_nullity[nullity];
        return;
    }
    for (int v = 0; v < n; ++v) {
        rows[v] = 0;
        for (int u = 0; u < n; ++u) {
            if ((g[v] & diagonal_bit(u)) != 0) {
                rows[v] |= std::uint64_t{1} << u;
            }
        }
    }
    tally->count_rows(rows, n);
}
#endif

namespace companion {

namespace {

constexpr int JOBS_A_PART = 64;

}  // namespace

bool census_can_generate() {
#ifdef QUORVEL_HAVE_GENG
    return true;
#else
    return false;
#endif
}

bool census_generate(int vertices, bool connected, CensusRule rule, int part, int parts,
                     int threads, Census* census, std::string* message) {
#ifndef QUORVEL_HAVE_GENG
    *message = "this quorvel_census was built without libnauty: pipe nauty-geng's lines in";
    return false;
#endif
    if (vertices < 1 || vertices > 32) {
        *message = "the census generates graphs of 1 to 32 vertices";
        return false;
    }
    // geng takes a mod of up to 2^31 / 50: 64 jobs of 100,000 parts is well
    // within it.
    if (parts < 1 || part < 0 || part >= parts || parts > 100000) {
        *message = "--part I/M needs 0 <= I < M <= 100000";
        return false;
    }
    threads = std::max(1, threads);
    std::vector<Tally> tallies(static_cast<std::size_t>(threads));
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        tallies[static_cast<std::size_t>(t)].rule = rule;
        workers.emplace_back([&, t] {
#ifdef QUORVEL_HAVE_GENG
            current = &tallies[static_cast<std::size_t>(t)];
            for (int job = next++; job < JOBS_A_PART; job = next++) {
                std::string n = std::to_string(vertices);
                std::string split =
                    std::to_string(part + parts * job) + "/" + std::to_string(parts * JOBS_A_PART);
                std::vector<std::string> words = {"geng", "-q"};
                if (connected) {
                    words.emplace_back("-c");
                }
                words.push_back(n);
                words.push_back(split);
                std::vector<char*> argv;
                argv.reserve(words.size() + 1);
                for (std::string& word : words) {
                    argv.push_back(word.data());
                }
                argv.push_back(nullptr);
                quorvel_geng_main(static_cast<int>(words.size()), argv.data());
            }
#else
            (void)t;
#endif
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    *census = Census{};
    census->rule = rule;
    census->vertices = vertices;
    census->connected = connected;
    census->generated = true;
    census->parts = parts;
    census->done = {part};
    for (const Tally& tally : tallies) {
        tally.add_to(census);
    }
    return true;
}

}  // namespace companion
