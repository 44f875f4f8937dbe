/*
 * Turns the command line into one puzzle run: a wrong argument count or a file that does not open
 * ends it early, otherwise solve_puzzle does the work and the file is closed.
 */
#include "app/run.h"

#include "app/version.h"
#include "platform/host.h"

namespace app {

namespace {

void print_banner(platform::TextOut* out) {
    platform::put_text(out, "Quorvel solver ");
    platform::put_text(out, VERSION);
    platform::put_text(out, " By Velkarin\n");
    platform::put_text(out, "Solving argithm by ? e-mail at quorvel@example.org\n\n");
    platform::put_text(out, "Usage QUORVEX filename\n\n");
    platform::put_text(out, "where filename is the name of the file that contians the problem\n");
    platform::put_text(out, "Read readme.txt for infomation on making a file");
}

// A failed write outranks the status reached: a refusal's 2 becomes 3 when finish_text returns
// false.
int finish(platform::TextOut* out, int status) {
    return platform::finish_text(out) ? status : EXIT_OUTPUT_FAILED;
}

}  // namespace

int run(int argc, char** argv, platform::TextOut* out) {
    // The program's name counts as one, so a single filename gives 2.
    if (argc != 2) {
        print_banner(out);
        return finish(out, EXIT_REFUSED);
    }
    const char* name = argv[1];
    platform::TextIn in;
    if (!platform::open_text_file(name, &in)) {
        print_about_file(out, "Error loading file ", name, " please make sure it exists\n");
        return finish(out, EXIT_REFUSED);
    }
    ExitStatus status = solve_puzzle(&in, name, out);
    platform::close_text_file(&in);
    return finish(out, status);
}

}  // namespace app
