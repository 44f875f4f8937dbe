// The checks every public call makes of the storage, work and boards it is
// handed, for the grid's calls and the graph's alike (api_system.cpp): the
// storage's size and alignment, and that nothing a call writes shares a
// byte with anything else it reads or writes, the system's own storage
// included.
#pragma once

#include <cstddef>

#include <quorvel/status.h>

namespace quorvel {

// ok for storage of at least needed bytes aligned to STORAGE_ALIGN
// (system.h; null with nothing needed is fine); else null_argument,
// misaligned or bad_storage.
Status check_storage(const void* storage, std::size_t bytes, std::size_t needed);

// A run of bytes a call reads or writes; a null or empty one meets nothing.
struct Span {
    const void* at;
    std::size_t bytes;
};

// Whether two spans share a byte.
bool spans_meet(Span a, Span b);

// What a call writes (up to three spans) and what it reads beside them (up
// to two); Span{} for none.
struct Written {
    Span a;
    Span b = {};
    Span c = {};
};
struct Read {
    Span a;
    Span b = {};
};

// overlapping when a span written shares a byte with another written or
// with one read; else ok. The system's storage is among the read, and
// work among the written, its bytes as the caller gave them. Costs a
// comparison for each pair. Each span goes in as its start and size, so
// that no call builds the spans in memory.
Status check_spans(const void* wa, std::size_t wa_bytes, const void* wb, std::size_t wb_bytes,
                   const void* wc, std::size_t wc_bytes, const void* ra, std::size_t ra_bytes,
                   const void* rb, std::size_t rb_bytes);
#ifdef QUORVEL_SMALL_CODE
// The page's build has one caller, the page's module (web/exports.h), which
// hands the library its own fixed buffers, apart by construction: there
// the check folds away, for the module's size.
inline Status check_apart(Written /*w*/, Read /*r*/) { return Status::ok; }
#else
inline Status check_apart(Written w, Read r) {
    return check_spans(w.a.at, w.a.bytes, w.b.at, w.b.bytes, w.c.at, w.c.bytes, r.a.at, r.a.bytes,
                       r.b.at, r.b.bytes);
}
#endif

}  // namespace quorvel
