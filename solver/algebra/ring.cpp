/*
 * Coefficients add by XOR and subtraction is the same operation, so no routine here deals with
 * signs or carries. Division, the path recurrence and the gcd are all built on poly_add_shifted,
 * which cancels a leading term or multiplies by a power of y. poly_multiply picks one word-product
 * loop for the processor, and that loop XORs its partial products into a buffer cleared just
 * before. Storage is the caller's, and results are kept in place or reached by swapping pointers
 * rather than copying.
 */
#include "solver/algebra/ring.h"

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) && defined(__ELF__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QUORVEL_PCLMUL 1
#elif defined(__aarch64__) && defined(__ARM_FEATURE_AES)
#include <arm_neon.h>
#define QUORVEL_PMULL 1
#endif

namespace quorvel {

namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The product of two words, 127 bits, by a table of a times each nibble and
// a Horner pass over b's nibbles from the top.
void word_product_portable(std::uint64_t a, std::uint64_t b, std::uint64_t* low,
                           std::uint64_t* high) {
    // Entry j is a times the polynomial whose bits are j. Its degree can reach 66, so the bits
    // above 63 need a second word.
    std::uint64_t table_low[16];
    std::uint64_t table_high[16];
    table_low[0] = 0;
    table_high[0] = 0;
    for (unsigned j = 1; j < 16; ++j) {
        // An even entry is y times entry j / 2 and an odd one adds a to the entry before, so both
        // sources are already filled: 6 comes from 3, then 7 from 6.
        if ((j & 1U) == 0) {
            table_low[j] = table_low[j / 2] << 1;
            table_high[j] = table_high[j / 2] << 1 | table_low[j / 2] >> 63;
        } else {
            table_low[j] = table_low[j - 1] ^ a;
            table_high[j] = table_high[j - 1];
        }
    }
    std::uint64_t l = 0;
    std::uint64_t h = 0;
    for (int k = 60; k >= 0; k -= 4) {
        // h must take l's top four bits before l is shifted, or they are lost.
        h = h << 4 | l >> 60;
        l <<= 4;
        auto nibble = static_cast<unsigned>(b >> k & 15U);
        l ^= table_low[nibble];
        h ^= table_high[nibble];
    }
    *low = l;
    *high = h;
}

// Accumulates into product, which must hold a_words + b_words words already cleared; the last high
// half lands in word a_words + b_words - 1.
void multiply_portable(const std::uint64_t* a, int a_words, const std::uint64_t* b, int b_words,
                       std::uint64_t* product) {
    for (int i = 0; i < a_words; ++i) {
        if (a[i] == 0) {
            continue;
        }
        for (int j = 0; j < b_words; ++j) {
            std::uint64_t low = 0;
            std::uint64_t high = 0;
            word_product_portable(a[i], b[j], &low, &high);
            product[i + j] ^= low;
            product[i + j + 1] ^= high;
        }
    }
}

#ifdef QUORVEL_PCLMUL
// The target attribute permits the instruction in this function alone, so a call must be guarded
// by has_pclmul().
__attribute__((target("pclmul,sse2"))) void multiply_pclmul(const std::uint64_t* a, int a_words,
                                                            const std::uint64_t* b, int b_words,
                                                            std::uint64_t* product) {
    for (int i = 0; i < a_words; ++i) {
        if (a[i] == 0) {
            continue;
        }
        __m128i left = _mm_cvtsi64_si128(static_cast<long long>(a[i]));
        for (int j = 0; j < b_words; ++j) {
            __m128i right = _mm_cvtsi64_si128(static_cast<long long>(b[j]));
            __m128i both = _mm_clmulepi64_si128(left, right, 0);
            product[i + j] ^= static_cast<std::uint64_t>(_mm_cvtsi128_si64(both));
            // The extraction reads just the lower lane, so the upper half of the product is first
            // moved down.
            product[i + j + 1] ^=
                static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(both, both)));
        }
    }
}

bool has_pclmul() {
    // The processor is asked once, on the first call; later calls read the stored answer.
    static const bool found = __builtin_cpu_supports("pclmul") != 0;
    return found;
}
#endif

#ifdef QUORVEL_PMULL
void multiply_pmull(const std::uint64_t* a, int a_words, const std::uint64_t* b, int b_words,
                    std::uint64_t* product) {
    for (int i = 0; i < a_words; ++i) {
        if (a[i] == 0) {
            continue;
        }
        for (int j = 0; j < b_words; ++j) {
            uint64x2_t both = vreinterpretq_u64_p128(vmull_p64(a[i], b[j]));
            product[i + j] ^= vgetq_lane_u64(both, 0);
            product[i + j + 1] ^= vgetq_lane_u64(both, 1);
        }
    }
}
#endif

}  // namespace

int poly_degree(const std::uint64_t* p, int words) {
    for (int w = words - 1; w >= 0; --w) {
        if (p[w] != 0) {
            return w * 64 + 63 - std::countl_zero(p[w]);
        }
    }
    return -1;
}

bool poly_bit(const std::uint64_t* p, int i) { return (p[i / 64] >> (i % 64) & 1U) != 0; }

void poly_zero(std::uint64_t* p, int words) {
    for (int w = 0; w < words; ++w) {
        p[w] = 0;
    }
}

void poly_copy(std::uint64_t* target, const std::uint64_t* source, int words) {
    for (int w = 0; w < words; ++w) {
        target[w] = source[w];
    }
}

void poly_add_shifted(std::uint64_t* p, int p_words, const std::uint64_t* q, int q_words,
                      int shift) {
    int skip = shift / 64;
    int bits = shift % 64;
    // Limits the loop so that w + skip stays inside p; a shift past p's end makes this zero or
    // negative and nothing is added.
    int end = q_words < p_words - skip ? q_words : p_words - skip;
    // Whole-word shifts go apart because the general path would shift by 64 - 0 = 64, which is
    // undefined for a 64-bit word.
    if (bits == 0) {
        for (int w = 0; w < end; ++w) {
            p[w + skip] ^= q[w];
        }
        return;
    }
    for (int w = 0; w < end; ++w) {
        // With shift 70, skip is 1 and bits is 6: q[0] moves up 6 within p[1], and its top 6 bits
        // go into p[2].
        p[w + skip] ^= q[w] << bits;
        if (w + skip + 1 < p_words) {
            p[w + skip + 1] ^= q[w] >> (64 - bits);
        }
    }
}

void poly_multiply(const std::uint64_t* a, int a_words, const std::uint64_t* b, int b_words,
                   std::uint64_t* product) {
    poly_zero(product, a_words + b_words);
#ifdef QUORVEL_PCLMUL
    if (has_pclmul()) {
        multiply_pclmul(a, a_words, b, b_words, product);
        return;
    }
#endif
#ifdef QUORVEL_PMULL
    multiply_pmull(a, a_words, b, b_words, product);
    return;
#endif
    multiply_portable(a, a_words, b, b_words, product);
}

void poly_divide(std::uint64_t* a, int a_words, const std::uint64_t* m, int m_degree,
                 std::uint64_t* quotient) {
    if (quotient != nullptr) {
        poly_zero(quotient, a_words);
    }
    int m_words = poly_words(m_degree);
    // Going down from the top, each set bit i is cancelled by m's leading term, which must really
    // be at m_degree. For a = 9 and m = 3, a becomes 5, 3, then 0, and the quotient is 7. If a's
    // degree is already lower, a stays as it is and the quotient is 0.
    for (int i = poly_degree(a, a_words); i >= m_degree; --i) {
        if (poly_bit(a, i)) {
            poly_add_shifted(a, a_words, m, m_words, i - m_degree);
            if (quotient != nullptr) {
                quotient[(i - m_degree) / 64] |= std::uint64_t{1} << ((i - m_degree) % 64);
            }
        }
    }
}

void poly_shift_by_one(std::uint64_t* p, int words) {
    // p = low + y^h high over blocks of 2h coefficients, from h = 1 up:
    // p(y + 1) = low(y + 1) + (y^h + 1) high(y + 1), so once both halves
    // are shifted, the high half is added into the low one.
    constexpr std::uint64_t HIGH_HALVES[6] = {0xAAAAAAAAAAAAAAAA, 0xCCCCCCCCCCCCCCCC,
                                              0xF0F0F0F0F0F0F0F0, 0xFF00FF00FF00FF00,
                                              0xFFFF0000FFFF0000, 0xFFFFFFFF00000000};
    // These levels work inside a word. For p = 4, which is y^2, level 1 adds 4 >> 2 and gives 5,
    // which is y^2 + 1.
    for (int level = 0; level < 6; ++level) {
        for (int w = 0; w < words; ++w) {
            p[w] ^= (p[w] & HIGH_HALVES[level]) >> (1 << level);
        }
    }
    for (int half = 1; half < words; half *= 2) {
        for (int start = 0; start < words; start += 2 * half) {
            // From 64 coefficients up, a half is whole words. When words is not a power of two,
            // absent high words count as 0 and are skipped.
            for (int w = start; w < start + half && w + half < words; ++w) {
                p[w] ^= p[w + half];
            }
        }
    }
}

void poly_path(int n, std::uint64_t* u, std::uint64_t* scratch) {
    int words = poly_words(n);
    // Two in hand, U_(k-1) and U_k; the next goes over the older.
    std::uint64_t* older = (n % 2 == 0) ? u : scratch;
    // The loop swaps n - 1 times, so the parity of n decides where to start: for n = 4, newer goes
    // scratch, u, scratch, u.
    std::uint64_t* newer = (n % 2 == 0) ? scratch : u;
    poly_zero(older, words);
    poly_zero(newer, words);
    older[0] = 1;  // U_0
    if (n == 0) {
        return;
    }
    newer[0] = 2;  // U_1
    for (int k = 1; k < n; ++k) {
        // XORing y U_k onto U_(k-1) gives U_(k+1) in place; the first pass turns 1 into 1 ^ 4 = 5.
        // U_k has degree k, so its higher words need not be read.
        poly_add_shifted(older, words, newer, poly_words(k), 1);
        std::uint64_t* keep = older;
        older = newer;
        newer = keep;
    }
    // U_n is in newer; the start above put it in u.
}

int poly_gcd_cofactor(const std::uint64_t* a, const std::uint64_t* m, int m_degree,
                      std::uint64_t* g, std::uint64_t* s, std::uint64_t* scratch) {
    int words = poly_words(m_degree);
    // Two remainders with their cofactors: r = cofactor * a modulo m.
    std::uint64_t* r0 = scratch;
    std::uint64_t* s0 = scratch + at(words);
    std::uint64_t* r1 = g;
    std::uint64_t* s1 = s;
    // m starts with cofactor 0 and a with cofactor 1. If a is 0 the outer loop does not run, and
    // the result is g = m, s = 0.
    poly_copy(r0, m, words);
    poly_zero(s0, words);
    poly_copy(r1, a, words);
    poly_zero(s1, words);
    s1[0] = 1;
    int d0 = m_degree;
    int d1 = poly_degree(r1, words);
    while (d1 >= 0) {
        while (d0 >= d1) {
            int shift = d0 - d1;
            poly_add_shifted(r0, poly_words(d0), r1, poly_words(d1), shift);
            // The cofactor gets the same step as its remainder, which keeps the relation true.
            // Cofactor degrees stay at most m_degree, so the words left out by the shift hold
            // nothing.
            poly_add_shifted(s0, words, s1, words - shift / 64, shift);
            d0 = poly_degree(r0, poly_words(d0));
        }
        // Remainder, cofactor and degree change places together; the smaller remainder becomes the
        // next divisor.
        std::uint64_t* keep = r0;
        r0 = r1;
        r1 = keep;
        keep = s0;
        s0 = s1;
        s1 = keep;
        int d = d0;
        d0 = d1;
        d1 = d;
    }
    // r0 is the gcd and s0 its cofactor, wherever they ended.
    if (r0 != g) {
        // An even number of swaps leaves the result in scratch. Remainders and cofactors swap
        // together, so one test covers both.
        poly_copy(g, r0, words);
        poly_copy(s, s0, words);
    }
    return d0;
}

}  // namespace quorvel
