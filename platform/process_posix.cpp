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

bool untouched_memory_is_free() { return true; }

}  // namespace platform
