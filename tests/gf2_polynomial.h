// Polynomials over GF(2) of any degree, bit i for x^i, to count the quiet
// sets without any elimination: on a board of c columns and r rows there
// are 2^d of them, d the degree of gcd(p_r(x), p_c(x + 1)), where p_0 = 1,
// p_1 = x, p_(n+1) = x p_n + p_(n-1), the characteristic polynomials of the
// path graphs.
#pragma once

#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

namespace test {

using Polynomial = std::vector<std::uint64_t>;

inline int degree(const Polynomial& p) {
    for (int w = static_cast<int>(p.size()) - 1; w >= 0; --w) {
        if (p[static_cast<std::size_t>(w)] != 0) {
            return w * 64 + static_cast<int>(std::bit_width(p[static_cast<std::size_t>(w)])) - 1;
        }
    }
    return -1;
}

inline bool coefficient(const Polynomial& p, int i) {
    return (p[static_cast<std::size_t>(i / 64)] >> (i % 64) & 1U) != 0;
}

// p += q * x^shift, p long enough.
inline void add_shifted(Polynomial* p, const Polynomial& q, int shift) {
    auto words = static_cast<std::size_t>(shift / 64);
    int bits = shift % 64;
    for (std::size_t w = 0; w < q.size() && w + words < p->size(); ++w) {
        (*p)[w + words] ^= q[w] << bits;
        if (bits != 0 && w + words + 1 < p->size()) {
            (*p)[w + words + 1] ^= q[w] >> (64 - bits);
        }
    }
}

inline Polynomial shifted_by_one(const Polynomial& p) {  // p(x + 1), by Horner's rule
    Polynomial result(p.size(), 0);
    Polynomial times_x(p.size(), 0);
    for (int i = degree(p); i >= 0; --i) {
        times_x.assign(p.size(), 0);
        add_shifted(&times_x, result, 1);
        add_shifted(&result, times_x, 0);
        if (coefficient(p, i)) {
            result[0] ^= 1U;
        }
    }
    return result;
}

// The degree of gcd(a, b).
inline int gcd_degree(Polynomial a, Polynomial b) {
    while (degree(b) >= 0) {
        while (degree(a) >= degree(b)) {
            add_shifted(&a, b, degree(a) - degree(b));
        }
        std::swap(a, b);
    }
    return degree(a);
}

// The path polynomials p_0 to p_most.
inline std::vector<Polynomial> path_polynomials(int most) {
    std::size_t words = static_cast<std::size_t>(most) / 64 + 2;
    std::vector<Polynomial> p(static_cast<std::size_t>(most) + 1U, Polynomial(words, 0));
    p[0][0] = 1;
    if (most >= 1) {
        p[1][0] = 2;
    }
    for (std::size_t n = 1; n < static_cast<std::size_t>(most); ++n) {
        add_shifted(&p[n + 1], p[n], 1);
        add_shifted(&p[n + 1], p[n - 1], 0);
    }
    return p;
}

}  // namespace test
