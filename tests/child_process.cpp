#include "tests/child_process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test {

namespace {

void drain(int* fd, std::string* into) {
    char buffer[4096];
    ssize_t count = ::read(*fd, buffer, sizeof buffer);
    if (count > 0) {
        into->append(buffer, static_cast<std::size_t>(count));
    } else if (count == 0 || errno != EINTR) {
        ::close(*fd);
        *fd = -1;
    }
}

}  // namespace

Child start(const Launch& launch) {
    int out[2];
    int err[2];
    int in[2];
    EXPECT_EQ(0, ::pipe(out));
    EXPECT_EQ(0, ::pipe(err));
    EXPECT_EQ(0, ::pipe(in));
    std::vector<char*> argv;
    if (launch.emulator != nullptr) {
        argv.push_back(const_cast<char*>(launch.emulator));
    }
    argv.push_back(const_cast<char*>(launch.program.c_str()));
    for (const std::string& arg : launch.args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        int output = out[1];
        if (launch.output_file != nullptr) {
            output = ::open(launch.output_file, O_WRONLY);
        }
        int input = launch.input != nullptr ? in[0] : ::open("/dev/null", O_RDONLY);
        if (::chdir(launch.directory.c_str()) != 0 || ::dup2(input, 0) < 0 ||
            ::dup2(output, 1) < 0 || ::dup2(err[1], 2) < 0) {
            ::_exit(126);
        }
        for (int fd : {input, in[0], in[1], out[0], out[1], err[0], err[1]}) {
            ::close(fd);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    ::close(in[0]);
    // Small inputs only: the pipe takes them whole before the child reads.
    // A child that ends without reading (a usage error) may close the pipe
    // first: the write then fails with EPIPE, which is no fault, rather than
    // raise SIGPIPE here (the child was forked with the default, and keeps
    // it).
    if (launch.input != nullptr) {
        auto* previous = std::signal(SIGPIPE, SIG_IGN);
        ssize_t written = ::write(in[1], launch.input->data(), launch.input->size());
        int error = errno;
        static_cast<void>(std::signal(SIGPIPE, previous));
        EXPECT_TRUE(written == static_cast<ssize_t>(launch.input->size()) ||
                    (written < 0 && error == EPIPE))
            << "written " << written;
    }
    ::close(in[1]);
    Child child;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int fds[2] = {out[0], err[0]};
    while (fds[0] >= 0 || fds[1] >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd polled[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
        if (::poll(polled, 2, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        if (polled[0].revents != 0) {
            drain(&fds[0], &child.out);
        }
        if (polled[1].revents != 0) {
            drain(&fds[1], &child.err);
        }
    }
    for (int fd : fds) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    // Closed pipes come a moment before the exit status; wait for it within
    // the same deadline.
    int raw = 0;
    pid_t waited = 0;
    while ((waited = ::waitpid(pid, &raw, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (waited == 0) {
        ADD_FAILURE() << "the program was still running after ten seconds";
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &raw, 0);
    } else if (WIFEXITED(raw)) {
        child.status = WEXITSTATUS(raw);
    }
    return child;
}

// A fresh directory holding the given files, removed again at the end.
Directory::Directory(const std::vector<std::pair<std::string, std::string>>& files) {
    std::string name = (std::filesystem::temp_directory_path() / "quorvex-test-XXXXXX").string();
    path_ = ::mkdtemp(name.data());
    for (const auto& [file, bytes] : files) {
        std::ofstream(path_ + "/" + file, std::ios::binary) << bytes;
    }
}

Directory::~Directory() { std::filesystem::remove_all(path_); }

}  // namespace test
