// Starting a built program as a child process, for the end-to-end tests:
// exact bytes in on standard input, exact bytes out of standard output and
// standard error, and the exit status, in a directory of the test's own.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace test {

struct Child {
    std::string out;
    std::string err;
    int status = -1;  // exit status, or -1 when it did not exit by itself
};

struct Launch {
    std::string program;                 // absolute, as each run has a directory of its own
    const char* emulator = nullptr;      // put before the program when set
    std::vector<std::string> args;       // after the program's name
    const std::string* input = nullptr;  // standard input's bytes; none: /dev/null
    std::string directory = ".";         // working directory of the child
    const char* output_file = nullptr;   // standard output goes here, not to us
};

// Starts the program, collects what it prints, and kills it if it has not
// finished within ten seconds.
Child start(const Launch& launch);

// A fresh directory holding the given files, removed again at the end.
class Directory {
public:
    explicit Directory(const std::vector<std::pair<std::string, std::string>>& files);
    ~Directory();
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace test
