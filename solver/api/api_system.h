// Inside the public calls: the layout of a built System and of the walk,
// the checks every call makes, and the carving of caller storage. The
// public headers (system.h ...) say what each call does; this says where
// each question goes: the plain rule, and the cross of two colours to goal
// 1 (the flipped board solved to goal 0), go to the any-size solver
// (any_size.h) up to the sizes where the ring solver (ring_solve.h) is the
// faster, and to the ring past them (ring_size); every other rule to the
// family engine (family.h) up to FAMILY_SIDE a side, whose answers, walk
// and made boards are the ones the page and its tests pin, and past that
// to the chase engine (chase.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include <quorvel/explain.h>
#include <quorvel/solve.h>
#include <quorvel/system.h>
#include "solver/api/api_storage.h"
#include "solver/engines/chase/chase.h"
#include "solver/engines/family/family.h"
#include "solver/engines/plain/any_size.h"
#include "solver/engines/ring/ring_solve.h"

namespace quorvel {

enum class Route : std::uint8_t { plain, family, chase, ring };

// The chase engine's calls. The page's build (QUORVEL_SMALL_CODE) has
// boards up to FAMILY_SIDE alone, so there build_system says too_large past
// it and the engine is left out of the module, which has a size to keep to.
#ifdef QUORVEL_SMALL_CODE
namespace chase_engine {
inline Shape reflect(Shape shape) { return shape; }
inline std::size_t system_bytes(const Rule& /*rule*/, int /*columns*/, int /*rows*/) { return 0; }
inline const chase::System* build(const Rule& /*rule*/, int /*columns*/, int /*rows*/,
                                  void* /*storage*/, std::size_t /*bytes*/) {
    return nullptr;
}
inline std::size_t work_bytes(const chase::System* /*system*/) { return 0; }
inline int generator_count(const chase::System* /*system*/) { return -1; }
inline int generator_order(const chase::System* /*system*/, int /*j*/) { return 0; }
inline bool solve(const chase::System* /*system*/, const std::uint8_t* /*lights*/,
                  std::uint8_t* /*presses*/, void* /*work*/, std::size_t /*bytes*/) {
    return false;
}
inline bool generator(const chase::System* /*system*/, int /*j*/, std::uint8_t* /*quiet*/,
                      void* /*work*/, std::size_t /*bytes*/) {
    return false;
}
}  // namespace chase_engine
#else
namespace chase_engine = chase;
#endif

inline constexpr std::uint32_t SYSTEM_TAG = 0x51565359;  // "QVSY"

struct System {
    std::uint32_t tag;  // SYSTEM_TAG once built
    Route route;
    bool flip;  // the plain route on goal 1: the board is flipped first
    int columns;
    int rows;
    std::size_t cells;  // past 2^31 on the largest boards
    Rule rule;
    // Different for every system built in this process, so that a search
    // kept in work storage, or a walk, is known to be this system's.
    std::uint64_t id;
    // The bytes of its storage, from this header on, that the build laid
    // out: no call writes into them.
    std::size_t bytes;
    // The plain route: the any-size solver's system, over the tables
    // below, and up to SMALL_SIDE its quiet sets kept (small).
    PressSystem press;
    SmallSystem* small;
    // The family route, and the maker of the cross of two colours to goal
    // 1 up to SMALL_SIDE, whose boards are the family maker's.
    FamilySystem* family;
    // The chase route: every other rule past FAMILY_SIDE, and the same
    // rule with its shape reflected, whose quiet sets are the weights that
    // no press changes (the reasons a board has no answer).
    const chase::System* chase;
    const chase::System* transposed;
    // The ring route: the plain route's rule past light chasing's sizes.
    RingSystem ring;
};

// Bump allocation over caller storage, every block aligned to
// STORAGE_ALIGN: the same carving in the size query and in the call.
class Carve {
public:
    Carve(void* storage, std::size_t bytes)
        : base_(static_cast<unsigned char*>(storage)), bytes_(bytes) {}
    template <typename T>
    T* take(std::size_t count = 1) {
        std::size_t at = used_;
        used_ += round_up(sizeof(T) * count);
        return base_ == nullptr || used_ > bytes_ ? nullptr : reinterpret_cast<T*>(base_ + at);
    }
    std::size_t used() const { return used_; }
    static std::size_t round_up(std::size_t bytes) {
        return (bytes + STORAGE_ALIGN - 1) / STORAGE_ALIGN * STORAGE_ALIGN;
    }

private:
    unsigned char* base_;
    std::size_t bytes_;
    std::size_t used_ = 0;
};

// The checks of every call: a built system; storage of the bytes asked and
// aligned, and nothing written over anything else (api_storage.h); a
// board's every byte below k.
Status check_system(const System* system);
Status check_board(const System* system, const std::uint8_t* board);
// The bytes of a board of the system, and of the system's own storage.
inline Span board_span(const System* system, const void* board) {
    return Span{board, system->cells};
}
inline Span system_span(const System* system) { return Span{system, system->bytes}; }

// The lights as a pattern of the plain route (flipped on goal 1), false
// when a byte is past 1; and a pattern back into bytes, its count of cells
// returned. Each byte read or written once (board_bits.h).
bool load_pattern(const System* system, const std::uint8_t* lights, Pattern* pattern);
std::uint64_t store_pattern(const Pattern* pattern, std::uint8_t* cells);
// target = lights (of one size), every cell flipped when flip is set: the
// lights to turn on goal 1 from the lights as given, with no second pass
// over the bytes.
void flipped_copy(const Pattern* lights, bool flip, Pattern* target);

// A pattern of the system's size over carved storage.
bool carve_pattern(const System* system, Carve* carve, Pattern* pattern);

// A board of the family engine's over bytes, and back.
void load_colours(const System* system, const std::uint8_t* board, ColourBoard* colours);
void store_colours(const System* system, const ColourBoard* colours, std::uint8_t* board);

}  // namespace quorvel

namespace quorvel {

// What a question keeps in work storage for its next call on the same
// system: which question kept it, and the system's id. Work may be shared
// between questions, so both are checked.
struct Kept {
    std::uint32_t question;
    std::uint64_t id;
};

inline bool kept_for(const Kept* kept, Task task, const System* system) {
    return kept->question == static_cast<std::uint32_t>(task) + 1 && kept->id == system->id;
}

inline void keep_for(Kept* kept, Task task, const System* system) {
    kept->question = static_cast<std::uint32_t>(task) + 1;
    kept->id = system->id;
}

// The threads a search runs on for a count of 1 to MAX_THREADS, or 0 for
// as many as the machine has (at most MAX_THREADS). The page's build has
// no threads: there it is 1, and the branches for more fold away.
#ifdef QUORVEL_SMALL_CODE
constexpr int resolve_threads(int /*threads*/) { return 1; }
#else
int resolve_threads(int threads);
#endif

// Each question's work, from its own carving (work_bytes gathers them).
std::size_t solve_work_bytes(const System* system);
std::size_t fewest_work_bytes_of(const System* system);
std::size_t explain_work_bytes(const System* system);
std::size_t changes_work_bytes(const System* system);
std::size_t make_work_bytes(const System* system);
std::size_t quiet_work_bytes(const System* system);

// The chase route's walk (api_chase.cpp): answer 0 plus the generators in
// the walk's counting order, the first CHASE_KEPT of them kept as boards
// and the rest chased again when a step reaches them.
struct ChaseWalk;
inline constexpr int CHASE_KEPT = 8;
std::size_t chase_walk_bytes(const System* system);
// Starts a walk of lights over storage of chase_walk_bytes; null when the
// board has no answer.
ChaseWalk* chase_walk_start(const System* system, const std::uint8_t* lights, void* storage,
                            std::size_t bytes);
bool chase_walk_next(ChaseWalk* walk);
const std::uint8_t* chase_walk_answer(const ChaseWalk* walk);
int chase_walk_presses(const ChaseWalk* walk);
std::uint64_t chase_walk_number(const ChaseWalk* walk);
// fewest and explain on the chase route, their work of the bytes below.
Status chase_fewest(const System* system, const std::uint8_t* lights, std::uint64_t budget,
                    const FewestWatch* watch, std::uint8_t* presses, Presses* result, void* work,
                    std::size_t bytes);
std::size_t chase_explain_bytes(const System* system);
Status chase_explain(const System* system, const std::uint8_t* lights, std::uint8_t* weight,
                     Reason* reason, void* work, std::size_t bytes);

// The ring route (api_ring.cpp), left out of the page's build as the chase
// engine is (there ring_size is false). ring_size: past light chasing's
// MAX_SIDE, and where the ring's answer measured at least as fast as light
// chasing's (its set-up is always 10 to 1000 times faster): both sides
// RING_FROM_SIDE or more (1.1 times at 600 x 600, 0.8 at 512 x 512),
// boards over 16 times as wide as tall (whose lines the ring turns into
// columns: 1.3 to 300 times), and boards of 400 rows or more and at least
// 4 rows a column (1.2 to 3 times, 40 x 600 about even); not on
// 1000 x 500 (0.95) nor 64 x 64 (0.3), where a board takes light chasing
// under a microsecond (doc/FIGURES.md).
inline constexpr int RING_FROM_SIDE = 600;
struct RingWalk;
#ifdef QUORVEL_SMALL_CODE
inline constexpr bool HAS_RING = false;  // so that the ring's branches fold away
inline bool ring_size(int /*columns*/, int /*rows*/) { return false; }
inline std::size_t ring_tables_bytes(int /*columns*/, int /*rows*/) { return 0; }
inline bool build_ring_tables(int /*columns*/, int /*rows*/, std::uint64_t* /*tables*/,
                              std::size_t /*bytes*/, RingSystem* /*ring*/) {
    return false;
}
inline bool carve_ring_pattern(const System* /*system*/, Carve* /*carve*/, Pattern* /*pattern*/) {
    return false;
}
inline std::size_t ring_work_of(const System* /*system*/, Task /*task*/, int /*threads*/ = 1,
                                std::uint64_t /*budget*/ = 0) {
    return 0;
}
inline Status ring_solve(const System* /*system*/, const std::uint8_t* /*lights*/,
                         std::uint8_t* /*presses*/, Presses* /*result*/, void* /*work*/,
                         std::size_t /*bytes*/) {
    return Status::too_large;
}
inline Status ring_fewest(const System* /*system*/, const std::uint8_t* /*lights*/,
                          std::uint64_t /*budget*/, int /*threads*/, const FewestWatch* /*watch*/,
                          std::uint8_t* /*presses*/, Presses* /*result*/, void* /*work*/,
                          std::size_t /*bytes*/) {
    return Status::too_large;
}
inline Status ring_explain(const System* /*system*/, const std::uint8_t* /*lights*/,
                           std::uint8_t* /*weight*/, Reason* /*reason*/, void* /*work*/,
                           std::size_t /*bytes*/) {
    return Status::too_large;
}
inline Status ring_quiet(const System* /*system*/, int /*j*/, std::uint8_t* /*quiet*/,
                         void* /*work*/, std::size_t /*bytes*/) {
    return Status::too_large;
}
inline std::size_t ring_walk_bytes(const System* /*system*/) { return 0; }
inline RingWalk* ring_walk_start(const System* /*system*/, const std::uint8_t* /*lights*/,
                                 void* /*storage*/, std::size_t /*bytes*/) {
    return nullptr;
}
inline bool ring_walk_next(RingWalk* /*walk*/) { return false; }
inline void ring_walk_store(const RingWalk* /*walk*/, std::uint8_t* /*presses*/) {}
inline int ring_walk_presses(const RingWalk* /*walk*/) { return 0; }
inline std::uint64_t ring_walk_number(const RingWalk* /*walk*/) { return 0; }
inline std::size_t ring_pattern_work_bytes(const System* /*system*/) { return 0; }
inline bool ring_answer_of(const System* /*system*/, const Pattern* /*target*/,
                           Pattern* /*presses*/, void* /*work*/, std::size_t /*bytes*/) {
    return false;
}
#else
inline constexpr bool HAS_RING = true;
bool ring_size(int columns, int rows);
std::size_t ring_tables_bytes(int columns, int rows);
bool build_ring_tables(int columns, int rows, std::uint64_t* tables, std::size_t bytes,
                       RingSystem* ring);
// A pattern of the size, past pattern.h's MAX_SIDE too.
bool carve_ring_pattern(const System* system, Carve* carve, Pattern* pattern);
// The work of solve, fewest, explain and quiet on the ring route (0 for
// changes and make, which carve their own).
// threads (1 or more) and budget (0: the default) count for the fewest
// alone.
std::size_t ring_work_of(const System* system, Task task, int threads = 1,
                         std::uint64_t budget = 0);
// The questions, their arguments checked, their work of ring_work_of.
Status ring_solve(const System* system, const std::uint8_t* lights, std::uint8_t* presses,
                  Presses* result, void* work, std::size_t bytes);
Status ring_fewest(const System* system, const std::uint8_t* lights, std::uint64_t budget,
                   int threads, const FewestWatch* watch, std::uint8_t* presses, Presses* result,
                   void* work, std::size_t bytes);
Status ring_explain(const System* system, const std::uint8_t* lights, std::uint8_t* weight,
                    Reason* reason, void* work, std::size_t bytes);
Status ring_quiet(const System* system, int j, std::uint8_t* quiet, void* work, std::size_t bytes);
// The walk: answer 0 and each quiet set chased again when a step reaches
// it, over storage of ring_walk_bytes; null when the board has no answer.
std::size_t ring_walk_bytes(const System* system);
RingWalk* ring_walk_start(const System* system, const std::uint8_t* lights, void* storage,
                          std::size_t bytes);
bool ring_walk_next(RingWalk* walk);
void ring_walk_store(const RingWalk* walk, std::uint8_t* presses);
int ring_walk_presses(const RingWalk* walk);
std::uint64_t ring_walk_number(const RingWalk* walk);
// Answer 0 of the lights to turn, target (a ring pattern, flipped on goal
// 1 already), into presses, over work of ring_pattern_work_bytes: the
// packed boards' way in (packed.h). False when there is none.
std::size_t ring_pattern_work_bytes(const System* system);
bool ring_answer_of(const System* system, const Pattern* target, Pattern* presses, void* work,
                    std::size_t bytes);
#endif

}  // namespace quorvel
