/*
 * Turns raw blocks from a ReadFn into text lines, one byte at a time. read_text_line takes each
 * byte through refill, which reads again only when the held block is used up. text_in_init must
 * run first, and once ended is set no further read is made.
 */
#include "platform/text_in.h"

namespace platform {

namespace {

constexpr unsigned char CR = 0x0D;
constexpr unsigned char END_OF_TEXT = 0x1A;  // the DOS end-of-file mark

// Makes sure a raw byte is held; false once the input has ended.
bool refill(TextIn* in) {
    if (in->ended) {
        return false;
    }
    if (in->next < in->filled) {
        return true;
    }
    int count = in->read(in->context, in->raw, TEXT_IN_BUFFER);
    if (count <= 0) {
        in->ended = true;
        in->failed = count < 0;
        return false;
    }
    in->next = 0;
    in->filled = count > TEXT_IN_BUFFER ? TEXT_IN_BUFFER : count;
    return true;
}

}  // namespace

void text_in_init(TextIn* in, ReadFn read, void* context) {
    in->read = read;
    in->context = context;
    in->next = 0;
    in->filled = 0;
    in->ended = false;
    in->failed = false;
}

int read_text_line(TextIn* in, char* line, int size) {
    int length = 0;
    while (length < size - 1) {
        if (!refill(in)) {
            break;
        }
        unsigned char byte = in->raw[in->next++];
        if (byte == CR) {
            continue;
        }
        if (byte == END_OF_TEXT) {
            in->ended = true;
            break;
        }
        line[length++] = static_cast<char>(byte);
        if (byte == '\n') {
            break;
        }
    }
    // After a read error the partial line is dropped; at a plain end it is kept, so "ab" without a
    // line feed returns 2.
    if (in->failed) {
        return 0;
    }
    line[length] = '\0';
    return length;
}

}  // namespace platform
