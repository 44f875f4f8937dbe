/*
 * Turns command-line text and a named file into values a mode can use, answering failure with
 * false or Parsed::refused and one line of refusal. The value readers keep no state: the budget
 * goes through read_count, the colours and the goal through digit_of. The goal is judged against
 * the number of colours handed in, so the colours have to be read first. The parse itself only
 * sorts out options and leftovers.
 */
#include "companion/arguments.h"

#include <quorvel/rule.h>
#include <CLI/CLI.hpp>
#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace companion {

namespace {

// A colour or a count of them as the options give it: one digit, or -1.
int digit_of(const std::string& text) {
    return text.size() == 1 && text[0] >= '0' && text[0] <= '9' ? text[0] - '0' : -1;
}

}  // namespace

bool read_count(const std::string& option, const std::string& text, const std::string& what,
                std::uint64_t* count, std::string* refusal) {
    // Eighteen nines is MAX_COUNT, so the length alone keeps the upper bound. Refusing a leading 0
    // refuses "0" too, which makes 1 the least value.
    bool digits = !text.empty() && text.size() <= 18 && text[0] != '0';
    std::uint64_t value = 0;
    for (char c : text) {
        digits = digits && c >= '0' && c <= '9';
        // Runs on for text already refused: unsigned arithmetic wraps, and the value is then
        // dropped. "42" gives 4, then 42.
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (!digits) {
        *refusal = option + " " + text + ": " + what + ", 1 to " + std::to_string(MAX_COUNT);
        return false;
    }
    *count = value;
    return true;
}

bool read_colours(const std::string& text, int* colours, std::string* refusal) {
    *colours = digit_of(text);
    // Text that is not a single digit arrives as -1, so "10" is refused here as "1" is. Unlike
    // read_count, this has already overwritten the caller's value.
    if (*colours < quorvel::MIN_COLOURS || *colours > quorvel::MAX_COLOURS) {
        *refusal = "--colours " + text + ": the number of colours is 2 to 9";
        return false;
    }
    return true;
}

bool read_goal(const std::string& text, int colours, int* goal, std::string* refusal) {
    *goal = digit_of(text);
    // With 3 colours, "2" passes and "3" is refused.
    if (*goal < 0 || *goal >= colours) {
        *refusal = "--goal " + text + ": the goal is a colour, 0 to " + std::to_string(colours - 1);
        return false;
    }
    return true;
}

bool read_budget(const std::string& text, std::uint64_t* budget, std::string* refusal) {
    return read_count("--budget", text, "the budget is a whole number of answers tried", budget,
                      refusal);
}

Parsed parse_command_line(CLI::App* app, int argc, char** argv, const std::string& command,
                          std::string* refusal) {
    const std::string help = " (" + command + " --help lists the options)";
    app->allow_extras();
    try {
        app->parse(argc, argv);
    } catch (const CLI::Success&) {
        // CLI11 reports help by throwing, and Success is a ParseError, as ArgumentMismatch is:
        // both handlers must stand before the general one.
        return Parsed::help;
    } catch (const CLI::ArgumentMismatch& error) {
        // CLI11 says "NAME: 1 required TYPE missing"; the name is the option's.
        std::string what = error.what();
        std::string name = what.substr(0, what.find(':'));
        const CLI::Option* option = app->get_option_no_throw(name);
        std::string value = option != nullptr ? option->get_type_name() : "";
        *refusal =
            name + " needs a value" + (value.empty() ? "" : ": " + name + " " + value) + help;
        return Parsed::refused;
    } catch (const CLI::ParseError& error) {
        *refusal = error.what() + help;
        return Parsed::refused;
    }
    std::vector<std::string> extras = app->remaining();
    // "--" ends the options (the file after it may begin with a dash): CLI11
    // reads what follows it as positional and hands the mark itself back.
    auto mark = std::find(extras.begin(), extras.end(), "--");
    if (mark != extras.end()) {
        // Only the first mark goes; a second "--" stays and is refused below.
        extras.erase(mark);
    }
    if (extras.empty()) {
        return Parsed::ok;
    }
    const std::string& first = extras.front();
    // A lone "-" counts as an argument, not an option. "--size=3" is named as "--size".
    if (first.size() > 1 && first[0] == '-') {
        *refusal = first.substr(0, first.find('=')) + " is not an option of " + command + help;
    } else {
        *refusal = first + ": one more argument than " + command + " takes" + help;
    }
    return Parsed::refused;
}

bool read_whole_file(const std::string& name, std::string* bytes, std::string* refusal) {
    std::FILE* in = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
    if (in == nullptr) {
        *refusal = "cannot read " + name + ": " + std::strerror(errno);
        return false;
    }
    char piece[1 << 16];
    std::size_t count = 0;
    while ((count = std::fread(piece, 1, sizeof piece, in)) > 0) {
        // Appends, so whatever the caller had in bytes stays in front.
        bytes->append(piece, count);
    }
    // A directory opens and fails at the first read, with EISDIR.
    int error = std::ferror(in) != 0 ? errno : 0;
    if (in != stdin) {
        static_cast<void>(std::fclose(in));  // read only: everything needed is in
    }
    // The reason was saved before fclose, which may change errno. Bytes read before the failure
    // remain in the caller's string.
    if (error != 0) {
        *refusal = "cannot read " + (name == "-" ? std::string("standard input") : name) + ": " +
                   std::strerror(error);
        return false;
    }
    return true;
}

}  // namespace companion
