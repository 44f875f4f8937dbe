// Times whole runs of a few commands, taking turns, and prints the median
// wall time of each in microseconds, one line per command. It starts them
// with posix_spawn from a small process, so what is measured is the
// commands' own start and run, not a shell's fork of itself.
//
//   run_timer RUNS -- COMMAND [ARGS...] [-- COMMAND [ARGS...]]...
//
// Standard output of the commands goes to /dev/null; they get this
// process's environment.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

double now_us() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || std::strcmp(argv[2], "--") != 0) {
        std::fprintf(stderr,
                     "usage: run_timer RUNS -- COMMAND [ARGS...] [-- COMMAND [ARGS...]]...\n");
        return 2;
    }
    int runs = std::atoi(argv[1]);
    std::vector<std::vector<char*>> commands;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            commands.emplace_back();
        } else {
            commands.back().push_back(argv[i]);
        }
    }
    for (std::vector<char*>& command : commands) {
        command.push_back(nullptr);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::vector<double>> times(commands.size());
    for (int run = 0; run < runs; ++run) {
        for (std::size_t c = 0; c < commands.size(); ++c) {
            double start = now_us();
            pid_t child = 0;
            if (posix_spawn(&child, commands[c][0], &actions, nullptr, commands[c].data(),
                            environ) != 0) {
                std::fprintf(stderr, "run_timer: cannot start %s\n", commands[c][0]);
                return 2;
            }
            int status = 0;
            waitpid(child, &status, 0);
            times[c].push_back(now_us() - start);
        }
    }
    for (std::vector<double>& each : times) {
        std::sort(each.begin(), each.end());
        std::printf("%.0f\n", each[each.size() / 2]);
    }
    return 0;
}
