// What quorvel's three command lines (boards, --graph, --census) share:
// CLI11's parse with its refusals in quorvel's words, the values they read
// alike, and a file read whole with the system's reason when it cannot be.
// Each refusal is handed back as a line without the program's prefix, for
// the mode to say with its own.
#pragma once

#include <cstdint>
#include <string>

namespace CLI {
class App;
}

namespace companion {

// The largest --limit and --budget: eighteen digits, so that the number
// read never comes near the top of 64 bits.
inline constexpr std::uint64_t MAX_COUNT = 999999999999999999;

// A whole number from 1 to MAX_COUNT, strictly: decimal digits alone, no
// sign, no leading 0. True with count set, or false with refusal "OPTION
// TEXT: WHAT, 1 to MAX_COUNT". A pass over text.
bool read_count(const std::string& option, const std::string& text, const std::string& what,
                std::uint64_t* count, std::string* refusal);

// The values that every mode reads alike, as read_count does: one digit
// each, the colours 2 to 9, the goal below the colours, the budget 1 to
// MAX_COUNT answers tried. Constant cost.
bool read_colours(const std::string& text, int* colours, std::string* refusal);
bool read_goal(const std::string& text, int colours, int* goal, std::string* refusal);
bool read_budget(const std::string& text, std::uint64_t* budget, std::string* refusal);

enum class Parsed {
    ok,       // the options are set; nothing was left over
    help,     // --help was given
    refused,  // refusal holds the line
};

// Parses argv by app, with CLI11's refusals said in quorvel's words where
// CLI11's are unclear: an option that is not app's, an argument left over
// (each the first of them, as given), an option without its value. Every
// line ends by pointing at "COMMAND --help". Sets app to keep what it does
// not take, so as to name it. Cost: CLI11's parse.
Parsed parse_command_line(CLI::App* app, int argc, char** argv, const std::string& command,
                          std::string* refusal);

// Reads the file name, or the standard input for "-", whole into bytes.
// False, with the system's reason in refusal ("cannot read NAME: REASON"),
// for a file that cannot be opened or read, a directory among them. Costs
// the file's size in memory.
bool read_whole_file(const std::string& name, std::string* bytes, std::string* refusal);

}  // namespace companion
