/*
 * Calls write_some on what remains until count is 0: 10 bytes taken as 4 and then 6 need two calls
 * and give true.
 */
#include "platform/write_all.h"

namespace platform {

bool write_all(WriteSome write_some, void* context, const char* bytes, size_t count) {
    while (count > 0) {
        long taken = write_some(context, bytes, count);
        if (taken == WRITE_AGAIN) {
            continue;
        }
        if (taken <= 0 || static_cast<size_t>(taken) > count) {
            return false;
        }
        bytes += taken;
        count -= static_cast<size_t>(taken);
    }
    return true;
}

}  // namespace platform
