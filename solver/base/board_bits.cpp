/*
 * Converts boards between one byte a cell and 64 cells a word, in one of three ways. A small build
 * goes cell by cell; otherwise each call takes the AVX2 path if the processor has it, or else the
 * portable one, which handles eight cells at a time by word arithmetic. Packing gathers the
 * unexpected bits of all cells and tests them once at the end, so bad input does not stop the
 * loop. The paths have to agree on the cell order and on the zero bits after the last cell.
 */
#include "solver/base/board_bits.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "solver/base/clones.h"

// QUORVEX_NO_CLONES (clones.h) leaves the portable way alone, to measure
// and test it.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(QUORVEX_NO_CLONES)
#include <immintrin.h>
#define QUORVEL_AVX2_BYTES
#endif

namespace quorvel {

#ifndef QUORVEL_SMALL_CODE
namespace {

// Reverses the bytes by swapping neighbours, then pairs, then halves: 0x0102030405060708 becomes
// 0x0201040306050807, 0x0403020108070605 and finally 0x0807060504030201.
std::uint64_t swapped(std::uint64_t x) {
    x = (x & 0x00FF00FF00FF00FFULL) << 8 | (x >> 8 & 0x00FF00FF00FF00FFULL);
    x = (x & 0x0000FFFF0000FFFFULL) << 16 | (x >> 16 & 0x0000FFFF0000FFFFULL);
    return x << 32 | x >> 32;
}

// Eight bytes as one word, the first byte lowest on every byte order.
std::uint64_t eight_bytes(const std::uint8_t* cells) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, cells, 8);
    if (std::endian::native == std::endian::big) {
        bytes = swapped(bytes);
    }
    return bytes;
}

// Every bit of a byte but its lowest: a cell of 2 or more leaves something here, a 0 or 1 nothing.
constexpr std::uint64_t HIGH_BITS = 0xFEFEFEFEFEFEFEFEULL;

// Eight cells of 0 or 1 into eight bits: a multiplication gathers the low
// bit of each byte into the top byte. seen collects the bytes' other bits.
std::uint64_t pack_eight(const std::uint8_t* cells, std::uint64_t* seen) {
    std::uint64_t bytes = eight_bytes(cells);
    *seen |= bytes & HIGH_BITS;
    // Cell j sits at bit 8j, and the factor's bit 56 - 7j carries it to bit 56 + j. No two
    // products share a bit, so no carry disturbs the top byte. Cells 1, 0, 1 and five zeros give
    // bits 56 and 58, which is 5 after the shift.
    return ((bytes & 0x0101010101010101ULL) * 0x0102040810204080ULL) >> 56;
}

// Eight bits into eight bytes of 0 or 1: spread a byte apart, each kept by
// its own bit, and carried to the byte's low bit.
void unpack_eight(std::uint64_t bits, std::uint8_t* cells) {
    std::uint64_t spread = ((bits & 0xFFU) * 0x0101010101010101ULL) & 0x8040201008040201ULL;
    // Adding 0x7F sets a byte's top bit exactly when the byte is not zero, and at most reaches
    // 0xFF, so nothing carries into the next byte. For bits 5, the first three bytes 1, 0, 4
    // become 0x80, 0x7F, 0x83, and then 1, 0, 1.
    std::uint64_t bytes = ((spread + 0x7F7F7F7F7F7F7F7FULL) >> 7) & 0x0101010101010101ULL;
    if (std::endian::native == std::endian::big) {
        bytes = swapped(bytes);
    }
    std::memcpy(cells, &bytes, 8);
}

// A word's cells, count of them (1 to 64), the portable way.
std::uint64_t pack_word(const std::uint8_t* cells, int count, std::uint64_t* seen) {
    std::uint64_t bits = 0;
    int column = 0;
    for (; column + 8 <= count; column += 8) {
        bits |= pack_eight(cells + column, seen) << column;
    }
    // The rest goes singly, so that no byte past count is read: of 13 cells, 8 go together and 5
    // here.
    for (; column < count; ++column) {
        *seen |= cells[column] & 0xFEU;
        bits |= std::uint64_t{cells[column] & 1U} << column;
    }
    return bits;
}

void unpack_word(std::uint64_t bits, int count, std::uint8_t* cells) {
    int column = 0;
    for (; column + 8 <= count; column += 8) {
        unpack_eight(bits >> column, cells + column);
    }
    for (; column < count; ++column) {
        cells[column] = static_cast<std::uint8_t>(bits >> column & 1U);
    }
}

#ifdef QUORVEL_AVX2_BYTES
std::ptrdiff_t to_offset(int word) { return static_cast<std::ptrdiff_t>(word); }

bool has_avx2() {
    // The processor is asked once, on the first call. The functions built for AVX2 may run only
    // after this says yes, as their instructions do not exist elsewhere.
    static const bool found = __builtin_cpu_supports("avx2") != 0;
    return found;
}

// 64 cells: each byte's low bit moved to its top, where movemask takes it.
__attribute__((target("avx2"))) std::uint64_t pack_64(const std::uint8_t* cells, __m256i* seen) {
    __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells));
    __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells + 32));
    __m256i others = _mm256_set1_epi8(static_cast<char>(0xFE));
    *seen = _mm256_or_si256(*seen, _mm256_and_si256(_mm256_or_si256(low, high), others));
    // AVX2 has no shift for single bytes, so 16-bit lanes are shifted. Bits that cross into the
    // upper byte land below its top bit, and movemask reads top bits only.
    auto first = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(low, 7)));
    auto second = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(high, 7)));
    return std::uint64_t{first} | std::uint64_t{second} << 32;
}

// 32 bits into 32 bytes: byte j of the result takes bits byte j / 8, kept
// by its bit j % 8.
__attribute__((target("avx2"))) void unpack_32(std::uint32_t bits, std::uint8_t* cells) {
    const __m256i which = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2,
                                           2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
    const __m256i bit = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ULL));
    // The shuffle picks bytes within each 128-bit half, so the four bytes are repeated throughout
    // the register to put bytes 2 and 3 within reach of the upper half.
    __m256i spread = _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(bits)), which);
    // Equal bytes become 0xFF and the others 0; the mask with 1 then makes cells of them.
    __m256i set = _mm256_cmpeq_epi8(_mm256_and_si256(spread, bit), bit);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(cells),
                        _mm256_and_si256(set, _mm256_set1_epi8(1)));
}

__attribute__((target("avx2,popcnt"))) bool pack_avx2(const std::uint8_t* cells, int count,
                                                      std::uint64_t flip, std::uint64_t* words) {
    __m256i seen = _mm256_setzero_si256();
    std::uint64_t rest = 0;
    int word = 0;
    for (; (word + 1) * 64 <= count; ++word) {
        words[word] = pack_64(cells + to_offset(word) * 64, &seen) ^ flip;
    }
    // Here left is 1 to 63, which keeps the shift below 64. For 70 cells it is 6 and the mask is
    // 0x3F; without the mask, flip would leave ones past the last cell.
    if (word * 64 < count) {
        int left = count - word * 64;
        words[word] = (pack_word(cells + to_offset(word) * 64, left, &rest) ^ flip) &
                      (~std::uint64_t{0} >> (64 - left));
    }
    // Both collectors have to be empty: seen covers the full words, rest the last partial one.
    return _mm256_testz_si256(seen, seen) != 0 && rest == 0;
}

__attribute__((target("avx2,popcnt"))) std::uint64_t unpack_avx2(const std::uint64_t* words,
                                                                 int count, std::uint8_t* cells) {
    std::uint64_t lit = 0;
    int word = 0;
    for (; (word + 1) * 64 <= count; ++word) {
        std::uint64_t bits = words[word];
        unpack_32(static_cast<std::uint32_t>(bits), cells + to_offset(word) * 64);
        unpack_32(static_cast<std::uint32_t>(bits >> 32), cells + to_offset(word) * 64 + 32);
        lit += static_cast<std::uint64_t>(std::popcount(bits));
    }
    if (word * 64 < count) {
        int left = count - word * 64;
        // Masked before counting, so that bits past count never enter lit.
        std::uint64_t bits = words[word] & (~std::uint64_t{0} >> (64 - left));
        unpack_word(bits, left, cells + to_offset(word) * 64);
        lit += static_cast<std::uint64_t>(std::popcount(bits));
    }
    return lit;
}
#endif

QUORVEL_CLONES std::uint64_t unpack_portable(const std::uint64_t* words, int count,
                                             std::uint8_t* cells) {
    std::uint64_t lit = 0;
    for (int first = 0, word = 0; first < count; first += 64, ++word) {
        int left = count - first < 64 ? count - first : 64;
        // A full word has left at 64, a shift by 0 that keeps every bit. The loop ends before left
        // could reach 0, which would shift by 64.
        std::uint64_t bits = words[word] & (~std::uint64_t{0} >> (64 - left));
        unpack_word(bits, left, cells + first);
        lit += static_cast<std::uint64_t>(std::popcount(bits));
    }
    return lit;
}

}  // namespace
#endif

#ifdef QUORVEL_SMALL_CODE
// The page's boards are 20 x 20 at most, and its module has a size to keep
// to: a cell at a time.
bool bits_from_bytes(const std::uint8_t* cells, int count, std::uint64_t flip,
                     std::uint64_t* words) {
    unsigned seen = 0;
    for (int first = 0; first < count; first += 64) {
        std::uint64_t bits = 0;
        for (int i = 0; i < 64 && first + i < count; ++i) {
            seen |= cells[first + i] & 0xFEU;
            // Only the lowest bit of flip is used, for every cell, so this agrees with the xor of
            // whole words when flip is all zeros or all ones.
            bits |= std::uint64_t{(cells[first + i] ^ flip) & 1U} << i;
        }
        words[first / 64] = bits;
    }
    return seen == 0;
}

std::uint64_t bytes_from_bits(const std::uint64_t* words, int count, std::uint8_t* cells) {
    std::uint64_t lit = 0;
    for (int i = 0; i < count; ++i) {
        cells[i] = static_cast<std::uint8_t>(words[i / 64] >> (i % 64) & 1U);
        lit += cells[i];
    }
    return lit;
}
#else
bool bits_from_bytes(const std::uint8_t* cells, int count, std::uint64_t flip,
                     std::uint64_t* words) {
#ifdef QUORVEL_AVX2_BYTES
    if (has_avx2()) {
        return pack_avx2(cells, count, flip, words);
    }
#endif
    std::uint64_t seen = 0;
    for (int first = 0, word = 0; first < count; first += 64, ++word) {
        int left = count - first < 64 ? count - first : 64;
        // The mask comes after the xor, as flip may set bits beyond the last cell.
        words[word] =
            (pack_word(cells + first, left, &seen) ^ flip) & (~std::uint64_t{0} >> (64 - left));
    }
    return seen == 0;
}

std::uint64_t bytes_from_bits(const std::uint64_t* words, int count, std::uint8_t* cells) {
#ifdef QUORVEL_AVX2_BYTES
    if (has_avx2()) {
        return unpack_avx2(words, count, cells);
    }
#endif
    return unpack_portable(words, count, cells);
}
#endif

}  // namespace quorvel
