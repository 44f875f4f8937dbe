#include "platform/process.h"

namespace platform {

// Not asked here: a write to a closed standard output fails, and the
// failure is said then.
bool standard_output_open() { return true; }

void keep_freed_blocks() {}

// Windows commits memory when it is asked for.
bool untouched_memory_is_free() { return false; }

}  // namespace platform
