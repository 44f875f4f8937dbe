// The library's limits, said once: the board sides each rule takes, the
// side up to which the small boards' own engines answer, the colours, the
// threads a search may run on, a graph's vertices and the alignment of
// caller storage. Every other header, the programs' help and the manual
// pages take their limits from here (a test holds them to it).
#pragma once

#include <cstddef>

namespace quorvel {

// The widest and tallest board of the plain rule and of the cross of two
// colours to goal 1, which the polynomial method solves at every size.
inline constexpr int MAX_BOARD_SIDE = 65536;
// The widest and tallest board of every other rule: light chasing's reach.
inline constexpr int OTHER_RULES_SIDE = 4096;
// Boards up to this side are the small boards, whose answers, walk and
// made boards come from the engines that keep whole press matrices.
inline constexpr int FAMILY_SIDE = 20;
// The colours a light may have: a press steps it round 2 to 9 of them.
inline constexpr int MIN_COLOURS = 2;
inline constexpr int MAX_COLOURS = 9;
// The most threads a search runs on.
inline constexpr int MAX_THREADS = 64;
// The most vertices of a graph (graph.h).
inline constexpr int MAX_GRAPH_VERTICES = 1 << 16;
// Caller storage is aligned to this: the library's widest word.
inline constexpr std::size_t STORAGE_ALIGN = 8;

static_assert(
    FAMILY_SIDE <= OTHER_RULES_SIDE && OTHER_RULES_SIDE <= MAX_BOARD_SIDE,
    "the small boards lie within every rule's sizes, and every rule within the plain one's");
static_assert(MIN_COLOURS == 2 && MIN_COLOURS <= MAX_COLOURS && MAX_COLOURS <= 9,
              "colours are digits of a board file");
static_assert(MAX_THREADS >= 1 && MAX_THREADS <= 64, "a search's threads fit a 64-bit mask");
static_assert((STORAGE_ALIGN & (STORAGE_ALIGN - 1)) == 0, "an alignment is a power of two");

}  // namespace quorvel
