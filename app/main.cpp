/*
 * Passes the host's arguments and an opened standard output to app::run, returning its status.
 */
#include "app/run.h"
#include "platform/host.h"

int main(int argc, char** argv) {
    platform::Arguments arguments = platform::host_arguments(argc, argv);
    platform::TextOut out;
    platform::open_standard_output(&out);
    return app::run(arguments.count, arguments.values, &out);
}
