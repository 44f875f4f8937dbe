/*
 * Collects printed bytes in a fixed buffer and passes them to a WriteFn when it is full or when
 * finish_text is called. Text, numbers and line ends all go through put_byte, the one place that
 * stores a byte. text_out_init must run first.
 */
#include "platform/text_out.h"

namespace platform {

namespace {

void flush(TextOut* out) {
    if (out->used > 0 && !out->failed) {
        out->failed = !out->write(out->context, out->buffer, out->used);
    }
    // Emptied even after a failure, so put_byte has room again and later output is dropped.
    out->used = 0;
}

void put_byte(TextOut* out, char byte) {
    if (out->used == TEXT_OUT_BUFFER) {
        flush(out);
    }
    out->buffer[out->used++] = byte;
}

}  // namespace

void text_out_init(TextOut* out, WriteFn write, void* context) {
    out->write = write;
    out->context = context;
    out->used = 0;
    out->failed = false;
}

void put_bytes(TextOut* out, const char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] == '\n') {
            put_byte(out, '\r');
        }
        put_byte(out, bytes[i]);
    }
}

void put_text(TextOut* out, const char* text) {
    size_t count = 0;
    while (text[count] != '\0') {
        ++count;
    }
    put_bytes(out, text, count);
}

void put_int(TextOut* out, int32_t value) {
    // Work on the magnitude as unsigned so that the most negative value has
    // one too.
    char digits[16];
    int count = 0;
    uint32_t magnitude =
        value < 0 ? 0U - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    // Digits come lowest first, 120 as 0, 2, 1, and are printed backwards; do-while gives 0 its
    // one digit.
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10U);
        magnitude /= 10U;
    } while (magnitude != 0U);
    if (value < 0) {
        put_byte(out, '-');
    }
    while (count > 0) {
        put_byte(out, digits[--count]);
    }
}

bool finish_text(TextOut* out) {
    flush(out);
    return !out->failed;
}

}  // namespace platform
