// The host's own calls, and nothing else: the program's arguments, opening
// the puzzle file for our text-mode reader, and standard output for our
// writer. Each host has its own source file behind this header.
#pragma once

#include "platform/text_in.h"
#include "platform/text_out.h"

namespace platform {

struct Arguments {
    int count;  // the program's name included
    char** values;
};

// The arguments as the program's command-line rules split them. A POSIX host
// hands them over already split, so there they pass through as they are.
Arguments host_arguments(int argc, char** argv);

// Opens name for reading as raw bytes and readies in for read_text_line.
// False when it cannot be opened or names a directory.
bool open_text_file(const char* name, TextIn* in);

void close_text_file(TextIn* in);

// Readies out to write to standard output, byte for byte as it is given.
void open_standard_output(TextOut* out);

}  // namespace platform
