// The loop that hands bytes to the host's write call until every one is
// taken: the same rule on every host, so only the call itself differs.
#pragma once

#include <stddef.h>

namespace platform {

// Returned by a WriteSome call that was interrupted before it took anything
// and may simply be made again.
inline constexpr long WRITE_AGAIN = -2;

// One call of the host's write: returns the number of bytes taken from the
// front of bytes (at most count), WRITE_AGAIN, or any other value of 0 or
// below for a failure.
using WriteSome = long (*)(void* context, const char* bytes, size_t count);

// Calls write_some until all count bytes are taken; false at the first
// failure. A call that takes nothing counts as a failure: no file or pipe
// does that and succeeds, and retrying it could go on for ever.
bool write_all(WriteSome write_some, void* context, const char* bytes, size_t count);

}  // namespace platform
