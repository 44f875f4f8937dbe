// Polynomials over GF(2), bit-packed, for the ring solver (ring_solve.h):
// the carry-less product, division, the gcd with its cofactor, the shift
// p(y) -> p(y + 1), and the path polynomials U_n. Inside the library only.
//
// A polynomial is `words` 64-bit words of the caller's, bit i % 64 of word
// i / 64 the coefficient of y^i; the words past its degree are 0. Nothing
// here allocates. Costs are in word operations; n is a degree.
//
// The path polynomials: U_0 = 1, U_1 = y, U_(n+1) = y U_n + U_(n-1), so that
// U_n is the characteristic polynomial of the path of n cells, and on a row
// of n cells, written as the sum of U_j over its lit cells j, adding the two
// neighbours of every lit cell is multiplying by y modulo U_n.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace quorvel {

// The words a polynomial of degree `degree` takes: degree / 64 + 1.
constexpr int poly_words(int degree) { return degree / 64 + 1; }

// The degree of p, -1 for 0. At most `words` operations.
int poly_degree(const uint64_t* p, int words);

bool poly_bit(const uint64_t* p, int i);

void poly_zero(uint64_t* p, int words);

void poly_copy(uint64_t* target, const uint64_t* source, int words);

// p += q * y^shift, q of q_words words, kept to p's p_words words (terms
// past them dropped). About 2 * q_words operations.
void poly_add_shifted(uint64_t* p, int p_words, const uint64_t* q, int q_words, int shift);

// product = a * b, of a_words + b_words words, not sharing storage with a
// or b. a_words * b_words carry-less word products: the processor's
// instruction (x86-64 PCLMULQDQ, found at run time; ARM's PMULL where the
// compiler targets it), else a portable one of about 150 operations.
void poly_multiply(const uint64_t* a, int a_words, const uint64_t* b, int b_words,
                   uint64_t* product);

// The remainder of a (a_words words) by m, of degree m_degree >= 0, in
// place; with quotient not null, the quotient is written there too, of
// a_words words. About (deg a - m_degree) * m_degree / 32 operations.
void poly_divide(uint64_t* a, int a_words, const uint64_t* m, int m_degree, uint64_t* quotient);

// p(y) becomes p(y + 1), in place: about words * log2(64 * words) operations.
void poly_shift_by_one(uint64_t* p, int words);

// U_n into u, poly_words(n) words; scratch holds as many. About n^2 / 64.
void poly_path(int n, uint64_t* u, uint64_t* scratch);

// g = gcd(a, m) and s with s * a = g modulo m, for deg a < deg m = m_degree.
// g and s take poly_words(m_degree) words each, scratch 2 * as many; a and
// m are left as they were. Returns deg g. About m_degree^2 / 16 operations.
int poly_gcd_cofactor(const uint64_t* a, const uint64_t* m, int m_degree, uint64_t* g, uint64_t* s,
                      uint64_t* scratch);

}  // namespace quorvel
