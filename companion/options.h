// quorvel's command line: the options, parsed strictly (a flag takes no
// value, a value option is given once, --shape takes only its documented
// forms), the rule they choose, and the help text.
#pragma once

#include <quorvel/rule.h>

#include <cstdint>
#include <string>

namespace companion {

// The answers --all prints unless --limit says otherwise.
inline constexpr std::uint64_t DEFAULT_LIMIT = 1000;

struct Options {
    std::string file = "-";
    bool all = false;
    bool count = false;
    bool quick = false;
    bool explain = false;
    bool json = false;
    bool puzzle = false;  // read the file as quorvex reads a puzzle file
    std::uint64_t limit = DEFAULT_LIMIT;
    // The fewest presses' search budget, in answers tried; 0: the
    // library's default (solve.h's fewest).
    std::uint64_t budget = 0;
    // The threads that search runs on; 1 unless given, so that the answer
    // printed is the same on every machine; 0 for every core.
    int threads = 1;
    quorvel::Rule rule = quorvel::PLAIN_RULE;
};

enum class Command {
    solve,    // options are filled in
    help,     // print help_text()
    version,  // print the version line
    refused,  // the command line was refused, with its one line on standard error
};

// Reads argv into options. A refused command line has had its line said;
// its status is BAD_USAGE. Costs a pass over the arguments.
Command parse_options(int argc, char** argv, Options* options);

// What --help prints: the options, the board file (with the limits of
// system.h), and the exit statuses. Made once.
const std::string& help_text();

// "standard input" for -, the file's name otherwise, for messages.
std::string input_name(const Options& options);

// The plain rule: the cross, no wrap, 2 colours, goal 0.
bool plain_rule(const quorvel::Rule& rule);

// The rules the any-size solver takes: the plain rule, and it with every
// light to be lit, which is the plain rule on the board with every light
// flipped.
bool any_size_rule(const quorvel::Rule& rule);

}  // namespace companion
