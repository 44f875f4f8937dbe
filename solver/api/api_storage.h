// The checks every public call makes of the storage, work and boards it is
// handed, for the grid's calls and the graph's alike (api_system.cpp): the
// storage's size and alignment, and that nothing a call writes shares a
// byte with anything else it reads or writes, the system's own storage
// included.
#pragma once

#include <cstddef>
#include <initializer_list>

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

// overlapping when a span written shares a byte with another written or
// with one read; else ok. The system's storage is among the read, and
// work among the written, its bytes as the caller gave them. Costs a
// comparison for each pair.
Status check_apart(std::initializer_list<Span> written, std::initializer_list<Span> read);

}  // namespace quorvel
