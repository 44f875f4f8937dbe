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
#include "tests/child_process.h"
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

using test::Child;
using test::Directory;
using test::Launch;
using test::start;

Launch quorvex_launch() {
    Launch launch;
    launch.program = program();
    launch.emulator = emulator();
    return launch;
}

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
    Launch launch = quorvex_launch();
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
    Launch launch = quorvex_launch();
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
    Launch launch = quorvex_launch();
    launch.args = {"puzzle"};
    launch.directory = directory.path();
    Child child = start(launch);
    ::close(writer);
    EXPECT_EQ(child.out, CENTRE_ANSWER);
    EXPECT_EQ(child.err, "");
    EXPECT_EQ(child.status, 0);
}

}  // namespace
