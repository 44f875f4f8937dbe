// The graph rules' dense elimination at 2 colours, by hand: the library's
// own bit-packed elimination against the public build over it (graph.h)
// and against Debian's M4RI (where the build found it), on the same press
// matrix of a random graph, in one run.
//
//   build/test/graph_bench [VERTICES [DENSITY]]     (default 20000 0.5)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <quorvel/graph.h>
#include "solver/engines/graph/graph_engine.h"

#ifdef QUORVEL_BENCH_M4RI
#include <m4ri/m4ri.h>
#endif

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? static_cast<int>(std::strtol(argv[1], nullptr, 10)) : 20000;
    const double density = argc > 2 ? std::strtod(argv[2], nullptr) : 0.5;
    std::vector<int32_t> ends;
    uint64_t seed = 88172645463325252ULL;
    const auto threshold = static_cast<uint64_t>(density * 18446744073709551615.0);
    for (int v = 0; v < n; ++v) {
        for (int u = v + 1; u < n; ++u) {
            seed ^= seed << 13U;
            seed ^= seed >> 7U;
            seed ^= seed << 17U;
            if (seed < threshold) {
                ends.push_back(v);
                ends.push_back(u);
            }
        }
    }
    quorvel::GraphRule rule{quorvel::GraphPress::closed, 2, 0};
    size_t bytes = quorvel::graph_engine::graph_system_bytes(n, &rule);
    std::vector<uint64_t> storage(bytes / 8 + 1);
    quorvel::Graph graph{n, ends.size() / 2, ends.data()};
    quorvel::graph_engine::GraphSystem system{};
    auto start = std::chrono::steady_clock::now();
    if (quorvel::graph_engine::build_graph_system(&graph, &rule, storage.data(), bytes, &system) !=
        quorvel::graph_engine::GraphStatus::ok) {
        (void)std::fprintf(stderr, "graph_bench: cannot build %d vertices\n", n);
        return 1;
    }
    double own = seconds_since(start);
    std::printf("%d vertices, %zu edges: quorvel's elimination %.3f s, nullity %d\n", n,
                ends.size() / 2, own,
                quorvel::graph_engine::graph_answer_count(&system).exponent[0]);
    {
        // The public build of the same graph: its checks and neighbour
        // lists (a sort of each vertex's) beside the same elimination.
        size_t public_bytes = quorvel::graph_system_bytes(&rule, &graph);
        std::vector<uint64_t> public_storage(public_bytes / 8 + 1);
        quorvel::GraphSystem* built = nullptr;
        start = std::chrono::steady_clock::now();
        if (quorvel::build_graph_system(&rule, &graph, public_storage.data(), public_bytes,
                                        &built) != quorvel::Status::ok) {
            (void)std::fprintf(stderr, "graph_bench: the public build refused the graph\n");
            return 1;
        }
        double whole = seconds_since(start);
        std::printf("the public build_graph_system %.3f s, %zu bytes; public / engine = %.2f\n",
                    whole, public_bytes, whole / own);
    }
#ifdef QUORVEL_BENCH_M4RI
    mzd_t* matrix = mzd_init(n, n);
    for (int v = 0; v < n; ++v) {
        mzd_write_bit(matrix, v, v, 1);
    }
    for (size_t e = 0; e < ends.size(); e += 2) {
        mzd_write_bit(matrix, ends[e], ends[e + 1], 1);
        mzd_write_bit(matrix, ends[e + 1], ends[e], 1);
    }
    start = std::chrono::steady_clock::now();
    rci_t rank = mzd_echelonize(matrix, 0);
    double m4ri = seconds_since(start);
    std::printf("M4RI's mzd_echelonize (not reduced) %.3f s, nullity %d; quorvel / M4RI = %.2f\n",
                m4ri, n - static_cast<int>(rank), own / m4ri);
    mzd_free(matrix);
#else
    std::printf("M4RI not in this build (Debian: libm4ri-dev)\n");
#endif
    return 0;
}
