// Reading a file as a DOS-era C runtime does in text mode, line by line, done
// by us on the raw bytes so that every host reads a puzzle file alike. Pure
// byte logic; the source does the system call.
#pragma once

namespace platform {

// Fills buffer with up to capacity raw bytes; returns how many, 0 at the end
// of the file, or -1 on a read error.
using ReadFn = int (*)(void* context, unsigned char* buffer, int capacity);

inline constexpr int TEXT_IN_BUFFER = 4096;

struct TextIn {
    ReadFn read;
    void* context;
    unsigned char raw[TEXT_IN_BUFFER];
    int next;     // first raw byte not yet taken
    int filled;   // raw bytes held
    bool ended;   // end of file, a 0x1A byte or a read error: no more lines
    bool failed;  // a read error ended the input
};

void text_in_init(TextIn* in, ReadFn read, void* context);

// Reads the next line into line as fgets would on a text-mode stream: every
// CR byte is dropped before it is seen, the first 0x1A byte ends the input
// for good, and a read stops after a line feed or after size - 1 characters,
// whichever comes first; the result is NUL-terminated (a NUL in the file is
// kept, and ends the string for any reader of it). The last line counts
// without a line feed. Returns how many characters were stored, NULs
// included; 0, with line undefined, at the end of the input and on a read
// error, where the piece being read when the error strikes is lost. size must
// be at least 2.
int read_text_line(TextIn* in, char* line, int size);

}  // namespace platform
