/*
 * Copies the arguments in one pass into a single buffer and points the slots into it, so they last
 * only as long as that buffer.
 */
#include "platform/command_line.h"

namespace platform {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

int split_command_line(const char* line, char* storage, size_t storage_size, char** values,
                       int values_size) {
    size_t used = 0;
    int count = 0;
    const char* p = line;
    for (;;) {
        while (is_blank(*p)) {
            ++p;
        }
        if (*p == '\0') {
            break;
        }
        // One slot for this argument and one for the closing null pointer.
        if (count + 1 >= values_size) {
            return -1;
        }
        values[count++] = storage + used;
        bool quoted = false;
        while (*p != '\0' && (quoted || !is_blank(*p))) {
            char c = *p++;
            if (c == '"') {
                quoted = !quoted;
                continue;
            }
            // Taking the quote here keeps it from toggling quoted; of two backslashes before a
            // quote, the first is kept.
            if (c == '\\' && *p == '"') {
                c = *p++;
            }
            if (used + 1 >= storage_size) {
                return -1;
            }
            storage[used++] = c;
        }
        // An empty argument skips the check above: for a "" in 2 bytes, used is already 2 here.
        if (used >= storage_size) {
            return -1;
        }
        storage[used++] = '\0';
    }
    // True only when no argument was found and there are no slots, since the loop keeps one free.
    if (count >= values_size) {
        return -1;
    }
    values[count] = nullptr;
    return count;
}

}  // namespace platform
