// Inside graph.h's public calls: the layout of a built GraphSystem and of
// a walk, and the checks every call makes before the engine
// (graph_engine.h) sees an argument.
#pragma once

#include <cstddef>
#include <cstdint>

#include <quorvel/graph.h>
#include "solver/api/api_storage.h"
#include "solver/engines/graph/graph_engine.h"

namespace quorvel {

inline constexpr std::uint32_t GRAPH_SYSTEM_TAG = 0x51564753;  // "QVGS"
inline constexpr std::uint32_t GRAPH_WALK_TAG = 0x51564757;    // "QVGW"

// The walk and the fewest presses go through the combinations of this many
// quiet sets at most (the engine's walk keeps a digit each).
inline constexpr int KEPT_QUIET_SETS = 64;

struct GraphSystem {
    std::uint32_t tag;  // GRAPH_SYSTEM_TAG once built
    int vertices;
    GraphRule rule;
    // The neighbours of vertex v are neighbours[offsets[v] .. offsets[v + 1]),
    // in the order of the edges: the presses are played from them, since
    // the engine keeps only the eliminated matrix.
    const std::uint64_t* offsets;
    const std::int32_t* neighbours;
    graph_engine::GraphSystem engine;  // its quiet sets not kept
    int quiet_total;
    // Different for every system built in this process, so that a walk, or
    // the fewest changes' search kept in work, is known to be this
    // system's; and the bytes of its storage, from this header on, that no
    // call writes into.
    std::uint64_t id;
    std::size_t bytes;
};

// The engine system with the first `kept` quiet sets, lifted to Z/k, laid
// out in storage: the first kept * (vertices + 8) bytes. The walk, the
// fewest presses and the fewest changes read them there.
std::size_t kept_quiet_bytes(const GraphSystem* system, int kept);
graph_engine::GraphSystem keep_quiet_sets(const GraphSystem* system, int kept, void* storage);

// Quiet set j lifted to Z/k into set (vertices bytes); its order in Z/k.
int lifted_quiet_set(const GraphSystem* system, int j, std::uint8_t* set);

// null_argument, or bad_system for storage that holds no built system.
Status check_graph_system(const GraphSystem* system);
// bad_colour for a byte of k or more among the vertices' bytes of board.
Status check_graph_board(const GraphSystem* system, const std::uint8_t* board);
// The bytes of a board of the system, and of the system's own storage, for
// check_apart (api_storage.h).
Span graph_board_span(const GraphSystem* system, const void* board);
Span graph_system_span(const GraphSystem* system);

}  // namespace quorvel
