// The Smith form over Z/p^e of graph.h's parts of more than 2 colours: full
// pivoting on an entry of the smallest valuation, so that every entry of
// its row and column is a multiple of it.
#include "solver/engines/graph/graph_elimination.h"

namespace quorvel::graph_engine {

namespace {

struct Ring {
    int p;
    int e;
    int q;
};

int valuation(const Ring& ring, int x) {
    if (x == 0) {
        return ring.e;
    }
    int v = 0;
    while (x % ring.p == 0) {
        x /= ring.p;
        ++v;
    }
    return v;
}

int inverse(const Ring& ring, int unit) {
    for (int y = 1; y < ring.q; ++y) {
        if (unit * y % ring.q == 1) {
            return y;
        }
    }
    return 1;  // not reached for a unit
}

int power(int p, int e) {
    int x = 1;
    for (int i = 0; i < e; ++i) {
        x *= p;
    }
    return x;
}

size_t at(int row, int column, int n) {
    return static_cast<size_t>(row) * static_cast<size_t>(n) + static_cast<size_t>(column);
}

// row a -= f * row b, over columns from..n-1.
void subtract_row(uint8_t* m, int a, int b, int f, int from, int n, int q) {
    uint8_t* ra = m + at(a, 0, n);
    const uint8_t* rb = m + at(b, 0, n);
    int g = q - f;  // adding (q - f) * rb, all terms below q * q
    for (int j = from; j < n; ++j) {
        ra[j] = static_cast<uint8_t>((ra[j] + g * rb[j]) % q);
    }
}

void swap_rows(uint8_t* m, int a, int b, int n) {
    if (a == b) {
        return;
    }
    for (int j = 0; j < n; ++j) {
        uint8_t x = m[at(a, j, n)];
        m[at(a, j, n)] = m[at(b, j, n)];
        m[at(b, j, n)] = x;
    }
}

void swap_columns(uint8_t* m, int a, int b, int n) {
    if (a == b) {
        return;
    }
    for (int i = 0; i < n; ++i) {
        uint8_t x = m[at(i, a, n)];
        m[at(i, a, n)] = m[at(i, b, n)];
        m[at(i, b, n)] = x;
    }
}

// The entry of least valuation in the block from step t on: a unit ends the
// search.
void find_pivot(const Ring& ring, const uint8_t* m, int t, int n, int* row, int* column,
                int* best) {
    *best = ring.e;
    for (int i = t; i<n&& * best> 0; ++i) {
        for (int j = t; j < n; ++j) {
            int v = valuation(ring, m[at(i, j, n)]);
            if (v < *best) {
                *best = v;
                *row = i;
                *column = j;
                if (v == 0) {
                    break;
                }
            }
        }
    }
}

// One step at t, the pivot p^v (v < e) at (t, t) once swapped in.
void pivot_step(const Ring& ring, uint8_t* m, uint8_t* u, uint8_t* vt, int t, int v, int n) {
    int pv = power(ring.p, v);
    int scale = inverse(ring, m[at(t, t, n)] / pv);
    for (int j = 0; j < n; ++j) {
        m[at(t, j, n)] = static_cast<uint8_t>(m[at(t, j, n)] * scale % ring.q);
        u[at(t, j, n)] = static_cast<uint8_t>(u[at(t, j, n)] * scale % ring.q);
    }
    for (int i = t + 1; i < n; ++i) {
        int f = m[at(i, t, n)] / pv;
        if (f != 0) {
            subtract_row(m, i, t, f, t, n, ring.q);
            subtract_row(u, i, t, f, 0, n, ring.q);
        }
    }
    // The column operations change only row t of M, whose entries right of
    // the pivot go to 0, and V.
    for (int j = t + 1; j < n; ++j) {
        int g = m[at(t, j, n)] / pv;
        if (g != 0) {
            m[at(t, j, n)] = 0;
            subtract_row(vt, j, t, g, 0, n, ring.q);
        }
    }
}

}  // namespace

void eliminate_ring(GraphPart* part, int n, uint8_t* work) {
    Ring ring{part->prime, part->power, part->modulus};
    uint8_t* m = work;
    for (size_t i = 0; i < at(n, 0, n); ++i) {
        m[i] = part->u[i];
        part->u[i] = 0;
        part->v[i] = 0;
    }
    for (int i = 0; i < n; ++i) {
        part->u[at(i, i, n)] = 1;
        part->v[at(i, i, n)] = 1;
    }
    part->exponent = 0;
    part->quiet = 0;
    for (int t = 0; t < n; ++t) {
        int row = t;
        int column = t;
        int v = ring.e;
        find_pivot(ring, m, t, n, &row, &column, &v);
        if (v < ring.e) {
            swap_rows(m, t, row, n);
            swap_rows(part->u, t, row, n);
            swap_columns(m, t, column, n);
            swap_rows(part->v, t, column, n);
            pivot_step(ring, m, part->u, part->v, t, v, n);
        }
        part->d_exponent[t] = v;
        part->exponent += v;
        part->quiet += v > 0 ? 1 : 0;
    }
}

bool solve_ring(const GraphPart* part, int n, const uint8_t* b, uint8_t* x, uint8_t* scratch) {
    const int q = part->modulus;
    for (int t = 0; t < n; ++t) {
        int c = 0;
        const uint8_t* row = part->u + at(t, 0, n);
        for (int j = 0; j < n; ++j) {
            c = (c + row[j] * b[j]) % q;
        }
        int pv = power(part->prime, part->d_exponent[t]);  // q itself for a 0
        if (c % pv != 0) {
            return false;
        }
        scratch[t] = static_cast<uint8_t>(c / pv);
    }
    for (int j = 0; j < n; ++j) {
        x[j] = 0;
    }
    for (int t = 0; t < n; ++t) {
        int y = scratch[t];
        if (y == 0 || part->d_exponent[t] == part->power) {
            continue;
        }
        const uint8_t* row = part->v + at(t, 0, n);
        for (int j = 0; j < n; ++j) {
            x[j] = static_cast<uint8_t>((x[j] + y * row[j]) % q);
        }
    }
    return true;
}

int quiet_ring(const GraphPart* part, int n, int i, uint8_t* x) {
    int seen = 0;
    for (int t = 0; t < n; ++t) {
        int v = part->d_exponent[t];
        if (v == 0) {
            continue;
        }
        if (seen++ == i) {
            int scale = power(part->prime, part->power - v);
            const uint8_t* row = part->v + at(t, 0, n);
            for (int j = 0; j < n; ++j) {
                x[j] = static_cast<uint8_t>(scale * row[j] % part->modulus);
            }
            return power(part->prime, v);
        }
    }
    return 1;
}

}  // namespace quorvel::graph_engine
