// The check every public call makes of the storage or work it is handed,
// for the grid's calls and the graph's alike (api_system.cpp).
#pragma once

#include <cstddef>

#include <quorvel/status.h>

namespace quorvel {

// ok for storage of at least needed bytes aligned to STORAGE_ALIGN
// (system.h; null with nothing needed is fine); else null_argument,
// misaligned or bad_storage.
Status check_storage(const void* storage, std::size_t bytes, std::size_t needed);

}  // namespace quorvel
