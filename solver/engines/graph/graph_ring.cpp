// The graph rules' parts of more than two colours on smith.h's form over
// Z/p^e: P M Q = L D N, full pivoting on an entry of the least valuation.
#include "solver/algebra/smith.h"
#include "solver/engines/graph/graph_elimination.h"

namespace quorvel::graph_engine {

namespace {

int power(int p, int e) {
    int x = 1;
    for (int i = 0; i < e; ++i) {
        x *= p;
    }
    return x;
}

size_t side(int n) { return static_cast<size_t>(n); }

}  // namespace

void eliminate_ring(GraphPart* part, int n) {
    part->rank = smith::local_bytes(n, side(n), part->prime, part->power, part->u, part->row_swap,
                                    part->column_swap, part->valuation);
    part->exponent = 0;
    part->quiet = 0;
    for (int t = 0; t < n; ++t) {
        part->d_exponent[t] = part->valuation[t];
        part->exponent += part->valuation[t];
        part->quiet += part->valuation[t] > 0 ? 1 : 0;
    }
}

bool solve_ring(const GraphPart* part, int n, const uint8_t* b, uint8_t* x, uint8_t* scratch) {
    for (int v = 0; v < n; ++v) {
        scratch[v] = b[v];
    }
    return smith::local_solve_bytes(n, side(n), part->prime, part->power, part->rank, part->u,
                                    part->row_swap, part->column_swap, part->valuation, scratch, x);
}

int quiet_ring(const GraphPart* part, int n, int i, uint8_t* x) {
    int seen = 0;
    for (int t = 0; t < n; ++t) {
        int v = part->d_exponent[t];
        if (v == 0) {
            continue;
        }
        if (seen++ == i) {
            smith::local_kernel_bytes(n, side(n), part->prime, part->power, part->rank, part->u,
                                      part->column_swap, part->valuation, t, x);
            return power(part->prime, v);
        }
    }
    return 1;
}

}  // namespace quorvel::graph_engine
