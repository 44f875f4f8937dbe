// The census's in-process source: nauty's geng, compiled into this program
// with its output procedure set to count each graph as it is made. geng
// keeps its state per thread, so each thread runs its own jobs.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <quorvel/graph.h>

#include "companion/census.h"
#include "companion/census_tally.h"

#ifdef QUORVEL_HAVE_GENG
extern "C" int quorvel_geng_main(int argc, char* argv[]);

namespace {

thread_local companion::Tally* current = nullptr;

}  // namespace

// geng's graph: a 32-bit word a row, vertex j as bit 31 - j. The nullity
// does not care about the order of the columns, so each row is only
// shifted down to bits 0 to n - 1 (vertex j as bit n - 1 - j), with the
// vertex's own bit where the closed press needs it.
// NOLINTNEXTLINE(readability-non-const-parameter): geng's OUTPROC type
extern "C" void quorvel_census_graph(std::FILE* /*unused*/, unsigned int* g, int n) {
    std::uint64_t rows[32];
    companion::Tally* tally = current;
    if (tally->rule.colours == 2) {
        for (int v = 0; v < n; ++v) {
            unsigned int row = g[v] | (tally->rule.open ? 0U : 0x80000000U >> v);
            rows[v] = row >> (32 - n);
        }
        ++tally->graphs;
        ++tally->by_nullity[n - quorvel::packed_rank(rows, n)];
        return;
    }
    for (int v = 0; v < n; ++v) {
        rows[v] = 0;
        for (int u = 0; u < n; ++u) {
            if ((g[v] & (0x80000000U >> u)) != 0) {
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
    if (!census_can_generate()) {
        *message = "this quorvel_census was built without libnauty: pipe nauty-geng's lines in";
        return false;
    }
    if (vertices < 1 || vertices > 32) {
        *message = "the census generates graphs of 1 to 32 vertices";
        return false;
    }
    if (parts < 1 || part < 0 || part >= parts || parts > 1000000) {
        *message = "--part I/M needs 0 <= I < M <= 1000000";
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
