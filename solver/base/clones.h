// Inside the library only (not installed): the hot loops count bits. The
// x86-64 baseline has no popcount instruction, so there they are built
// twice, for the baseline and for machines with popcnt (and AVX2, which the
// transform's additions use, and AVX-512 for the
// fewest presses' search), and the loader picks one once at start-up.
// Only ELF targets have the loader's support for that; elsewhere the
// compiler's own choice stands. QUORVEX_NO_CLONES builds the baseline
// alone, to measure what they bring.
#pragma once

#if defined(__x86_64__) && defined(__ELF__) && (defined(__GNUC__) || defined(__clang__)) && \
    !defined(QUORVEX_NO_CLONES)
#define QUORVEL_CLONES __attribute__((target_clones("avx2", "popcnt", "default")))
// The fewest presses' search adds whole vectors of 64 bytes: twice as fast
// where one register holds one.
#define QUORVEL_WIDE_CLONES \
    __attribute__((target_clones("arch=x86-64-v4", "avx2", "popcnt", "default")))
#else
#define QUORVEL_CLONES
#define QUORVEL_WIDE_CLONES
#endif
