// The program's run from the command line to the printed result: the usage
// banner, opening the puzzle file, then the puzzle file's own run.
#pragma once

#include "app/puzzle_file.h"
#include "platform/text_out.h"

namespace app {

// The whole run on the given arguments (the program's name first), printing
// on out; returns the exit status.
int run(int argc, char** argv, platform::TextOut* out);

}  // namespace app
