// Splitting a whole command line into arguments by the program's own rules,
// for hosts that hand a program one string (Windows). Pure byte logic, so the
// rules run and are tested on every host.
//
// Arguments end at runs of spaces and tabs. A double quote opens or closes a
// quoted stretch, in which spaces and tabs are ordinary, and is removed;
// quoted and unquoted pieces that touch form one argument, so "" alone is an
// empty argument that still counts, as is a quote left open at the end. A
// backslash right before a double quote gives a literal quote and removes
// the backslash; any other backslash is an ordinary character. Nothing else
// is special: no wildcards, no escapes.
#pragma once

#include <stddef.h>

namespace platform {

// Splits line into storage, each argument followed by a NUL, and points
// values[0..count-1] at them, with values[count] null. Splitting never
// lengthens the text, so storage needs strlen(line) + 1 bytes at most, and
// values (strlen(line) + 1) / 2 + 1 slots. Returns the count, or -1, with
// storage and values undefined, when either is too small.
int split_command_line(const char* line, char* storage, size_t storage_size, char** values,
                       int values_size);

}  // namespace platform
