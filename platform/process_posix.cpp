#include "platform/process.h"

#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

bool standard_output_open() { return fcntl(1, F_GETFD) != -1; }

void keep_freed_blocks() {
#if defined(__GLIBC__)
    static_cast<void>(mallopt(M_MMAP_THRESHOLD, 32 << 20));
    static_cast<void>(mallopt(M_TRIM_THRESHOLD, 1 << 30));
#endif
}

// Under AddressSanitizer a block's shadow (an eighth of it) is written
// when the block is asked for, so there asking is not free.
#if defined(__SANITIZE_ADDRESS__)
#define QUORVEL_SHADOWED_MEMORY
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEL_SHADOWED_MEMORY
#endif
#endif

bool untouched_memory_is_free() {
#if defined(QUORVEL_SHADOWED_MEMORY)
    return false;
#else
    return true;
#endif
}

}  // namespace platform
