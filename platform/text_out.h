// Standard output as the program's text stream: every byte the program prints
// goes through a TextOut, and every line feed leaves it as CR LF, whatever the
// host. The translation and buffering are pure; the sink does the system call.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace platform {

// Hands count bytes to the host; false when they could not all be written.
using WriteFn = bool (*)(void* context, const char* bytes, size_t count);

inline constexpr size_t TEXT_OUT_BUFFER = 4096;

struct TextOut {
    WriteFn write;
    void* context;
    char buffer[TEXT_OUT_BUFFER];
    size_t used;
    bool failed;  // a write failed; everything after it is dropped
};

void text_out_init(TextOut* out, WriteFn write, void* context);

// Prints the bytes as they are, taking no format from them; each LF becomes
// CR LF.
void put_bytes(TextOut* out, const char* bytes, size_t count);

// Prints a NUL-terminated string of any length.
void put_text(TextOut* out, const char* text);

// Prints value in decimal, as "%d" would.
void put_int(TextOut* out, int32_t value);

// Hands over what is buffered; true when every byte printed so far was
// written.
bool finish_text(TextOut* out);

}  // namespace platform
