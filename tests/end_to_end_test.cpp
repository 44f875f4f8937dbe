// Runs the built program as a child process and checks every byte it writes
// to standard output, that standard error stays empty, and its exit status.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include "app/version.h"
#include "tests/support.h"

namespace {

using namespace std::string_literals;

// The program under test, and what starts it: QUORVEX_EMULATOR, when set,
// is put before it (Wine for a Windows build).
// Each case runs in a directory of its own, so a relative name is resolved
// once, here.
const char* program() {
    static const std::string resolved = [] {
        const char* chosen = std::getenv("QUORVEX_PROGRAM");
        return std::filesystem::absolute(chosen != nullptr ? chosen : QUORVEX_PROGRAM).string();
    }();
    return resolved.c_str();
}

const char* emulator() {
    const char* chosen = std::getenv("QUORVEX_EMULATOR");
    return chosen != nullptr && *chosen != '\0' ? chosen : nullptr;
}

bool windows_program() { return std::string_view(program()).ends_with(".exe"); }

struct Child {
    std::string out;
    std::string err;
    int status = -1;  // exit status, or -1 when it did not exit by itself
};

struct Launch {
    std::vector<std::string> args;      // after the program's name
    std::string directory = ".";        // working directory of the child
    const char* output_file = nullptr;  // standard output goes here, not to us
};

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

// Starts the program with nothing on standard input, collects what it
// prints, and kills it if it has not finished within ten seconds.
Child start(const Launch& launch) {
    int out[2];
    int err[2];
    EXPECT_EQ(0, ::pipe(out));
    EXPECT_EQ(0, ::pipe(err));
    std::vector<char*> argv;
    if (emulator() != nullptr) {
        argv.push_back(const_cast<char*>(emulator()));
    }
    argv.push_back(const_cast<char*>(program()));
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
        int input = ::open("/dev/null", O_RDONLY);
        if (::chdir(launch.directory.c_str()) != 0 || ::dup2(input, 0) < 0 ||
            ::dup2(output, 1) < 0 || ::dup2(err[1], 2) < 0) {
            ::_exit(126);
        }
        for (int fd : {input, out[0], out[1], err[0], err[1]}) {
            ::close(fd);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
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

class Directory {
public:
    explicit Directory(const std::vector<std::pair<std::string, std::string>>& files) {
        std::string name =
            (std::filesystem::temp_directory_path() / "quorvex-test-XXXXXX").string();
        path_ = ::mkdtemp(name.data());
        for (const auto& [file, bytes] : files) {
            std::ofstream(path_ + "/" + file, std::ios::binary) << bytes;
        }
    }
    ~Directory() { std::filesystem::remove_all(path_); }
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

const std::string BANNER = "Quorvel solver "s + app::VERSION + " By Velkarin\r\n" +
                           "Solving argithm by ? e-mail at quorvel@example.org\r\n\r\n"
                           "Usage QUORVEX filename\r\n\r\n"
                           "where filename is the name of the file that contians the problem\r\n"
                           "Read readme.txt for infomation on making a file";

const std::string ALL_LIT = "11111\n11111\n11111\n11111\n11111\n";
const std::string ALL_LIT_ANSWER =
    "The solution is(Push buttons repsented by 1's):\r\n"
    "0 0 0 1 1\r\n1 1 0 1 1\r\n1 1 1 0 0\r\n0 1 1 1 0\r\n1 0 1 1 0\r\n";
const std::string CENTRE_ANSWER =
    "The solution is(Push buttons repsented by 1's):\r\n"
    "0 1 1 0 1\r\n1 0 0 0 1\r\n1 0 1 1 0\r\n0 0 1 0 0\r\n1 1 0 0 0\r\n";

struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> files;
    std::string out;
    int status;
    const char* not_on_windows = nullptr;  // why a Windows build cannot run it
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class EndToEnd : public testing::TestWithParam<Case> {};

TEST_P(EndToEnd, PrintsExactlyThisAndNothingOnStandardError) {
    const Case& c = GetParam();
    if (c.not_on_windows != nullptr && windows_program()) {
        GTEST_SKIP() << c.not_on_windows;
    }
    Directory directory(c.files);
    Launch launch;
    launch.args = c.args;
    launch.directory = directory.path();
    Child child = start(launch);
    EXPECT_EQ(child.out, c.out);
    EXPECT_EQ(child.err, "");
    EXPECT_EQ(child.status, c.status);
}

const std::string long_name(5000, 'n');

INSTANTIATE_TEST_SUITE_P(
    Runs, EndToEnd,
    testing::Values(
        Case{"NoArgument", {}, {}, BANNER, 2},
        Case{"TwoArguments", {"a.txt", "b.txt"}, {{"a.txt", ALL_LIT}}, BANNER, 2},
        Case{"ThreeArguments", {"a", "b", "c"}, {}, BANNER, 2},
        Case{"MissingFile",
             {"nosuch.txt"},
             {},
             "Error loading file nosuch.txt please make sure it exists\r\n",
             2},
        Case{"EmptyArgument", {""}, {}, "Error loading file  please make sure it exists\r\n", 2},
        Case{"Directory", {".."}, {}, "Error loading file .. please make sure it exists\r\n", 2},
        Case{"WorkingDirectory",
             {"."},
             {},
             "Error loading file . please make sure it exists\r\n",
             2},
        Case{"NameIsNoFormat",
             {"a%s\nb%d%n"},
             {},
             "Error loading file a%s\r\nb%d%n please make sure it exists\r\n",
             2},
        // Windows gets one command line and splits it itself; under Wine,
        // which quotes what holds blanks or quotes, these names must come
        // through whole.
        Case{"NameWithBlanks",
             {"my  puzzle 1.txt"},
             {{"my  puzzle 1.txt", ALL_LIT}},
             ALL_LIT_ANSWER,
             0},
        Case{"NameWithQuotes",
             {"say \"hi\"\t.txt"},
             {},
             "Error loading file say \"hi\"\t.txt please make sure it exists\r\n",
             2},
        Case{"WildcardIsNotExpanded",
             {"*.txt"},
             {{"a.txt", ALL_LIT}},
             "Error loading file *.txt please make sure it exists\r\n",
             2},
        Case{"LongNamePrintsWhole",
             {long_name},
             {},
             "Error loading file " + long_name + " please make sure it exists\r\n",
             2},
        Case{"PrematureLine",
             {"short.txt"},
             {{"short.txt", "0101\n11111\n11111\n11111\n11111\n"}},
             "A line in short.txt ends premiturly",
             2},
        Case{"PrematureLineNamedWithALineFeed",
             {"p%s\n.txt"},
             {{"p%s\n.txt", "0101\n11111\n11111\n11111\n11111\n"}},
             "A line in p%s\r\n.txt ends premiturly",
             2,
             "a Windows file name cannot hold a line feed"},
        Case{"FewerThanFiveRows",
             {"three.txt"},
             {{"three.txt", "11111\n11111\n11111\n" + test::SUB + "11111\n"}},
             "The file three.txt has fewer than five rows\r\n",
             2},
        Case{"EmptyFile",
             {"empty.txt"},
             {{"empty.txt", ""}},
             "The file empty.txt has fewer than five rows\r\n",
             2},
        Case{"Solution", {"lit.txt"}, {{"lit.txt", ALL_LIT}}, ALL_LIT_ANSWER, 0},
        Case{"SolutionFromADosFile",
             {"centre.txt"},
             {{"centre.txt", "\r\n0 0 0 0 0\r\n0,0,0,0,0\r\n\r\n0 0 1 0 0\r\n00000\r\n00000\x1a"}},
             CENTRE_ANSWER,
             0},
        Case{"NoSolution",
             {"corner.txt"},
             {{"corner.txt", "10000\n00000\n00000\n00000\n00000\n"}},
             "Could not find quick solution",
             1}),
    test::case_name<Case>);

TEST(EndToEndOutput, AFullDiskGivesStatus3AndNoMessage) {
    Directory directory({{"lit.txt", ALL_LIT}});
    Launch launch;
    launch.args = {"lit.txt"};
    launch.directory = directory.path();
    launch.output_file = "/dev/full";
    Child child = start(launch);
    EXPECT_EQ(child.err, "");
    EXPECT_EQ(child.status, 3);
}

// The puzzle comes down a named pipe whose writer stays open after five
// rows, as from a program that never ends its output: the run must end all
// the same. A FIFO is a name the Windows build opens too (under Wine).
TEST(EndToEndInput, APipeThatStaysOpenAfterFiveRowsStillEndsTheRun) {
    Directory directory({});
    std::string pipe = directory.path() + "/puzzle";
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
    // Opened for reading and writing, it does not wait for the program, and
    // a writer stays for as long as the run lasts.
    int writer = ::open(pipe.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    std::string rows = "0 0 0 0 0\n00000\n00100\n00000\n00000\n";
    ASSERT_EQ(::write(writer, rows.data(), rows.size()), static_cast<ssize_t>(rows.size()));
    Launch launch;
    launch.args = {"puzzle"};
    launch.directory = directory.path();
    Child child = start(launch);
    ::close(writer);
    EXPECT_EQ(child.out, CENTRE_ANSWER);
    EXPECT_EQ(child.err, "");
    EXPECT_EQ(child.status, 0);
}

}  // namespace
