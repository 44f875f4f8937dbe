// The census's command line: its options read by CLI11, the census run,
// its JSON object printed.
#include "companion/census_command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "companion/arguments.h"
#include "companion/census.h"
#include "companion/output.h"
#include "companion/progress.h"

namespace {

// The greatest part count (census_generate's).
constexpr int MAX_PARTS = 100000;

// A whole number of 1 to 6 digits, no sign, no blank, no leading 0 but
// for 0 itself; -1 otherwise.
int small_whole(const std::string& text) {
    if (text.empty() || text.size() > 6 || (text[0] == '0' && text.size() > 1) ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return -1;
    }
    return std::stoi(text);
}

// --part I/M, strictly: two whole numbers and one slash, 0 <= I < M <=
// MAX_PARTS.
bool parse_part(const std::string& text, int* part, int* parts) {
    std::size_t slash = text.find('/');
    if (slash == std::string::npos) {
        return false;
    }
    *part = small_whole(text.substr(0, slash));
    *parts = small_whole(text.substr(slash + 1));
    return *part >= 0 && *parts >= 1 && *parts <= MAX_PARTS && *part < *parts;
}

// The census's lines on standard error: the program's name, the message
// with its control characters escaped, as board and graph modes say theirs.
void tell(const std::string& program, const std::string& message) {
    std::cerr << program << ": " << companion::escaped(message) << "\n";
}

// Prints the census's object and a line feed: SOLVED, or OUTPUT_FAILED
// when standard output did not take it.
int print(const std::string& json, const std::string& program) {
    std::cout << json << "\n" << std::flush;
    if (!std::cout) {
        tell(program, "cannot write standard output");
        return companion::OUTPUT_FAILED;
    }
    return companion::SOLVED;
}

int merge(const std::vector<std::string>& files, const std::string& program) {
    companion::Census sum;
    for (const std::string& file : files) {
        std::string bytes;
        std::string refusal;
        if (!companion::read_whole_file(file, &bytes, &refusal)) {
            tell(program, refusal);
            return companion::NO_INPUT;
        }
        std::istringstream text(bytes);
        // One object a line: a file may hold several parts' results.
        std::string line;
        for (long long number = 1; std::getline(text, line); ++number) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) {
                continue;
            }
            std::string message;
            if (!companion::census_merge(line, &sum, &message)) {
                tell(program, (file == "-" ? std::string("standard input") : file) + ": line " +
                                  std::to_string(number) + ": " + message);
                return companion::BAD_BOARD;
            }
        }
    }
    if (sum.done.empty()) {
        tell(program, "nothing to merge");
        return companion::BAD_BOARD;
    }
    return print(companion::census_json(sum), program);
}

int every_core() {
    return static_cast<int>(std::min(4096U, std::max(1U, std::thread::hardware_concurrency())));
}

// A vertex count as given: 1 to 99 in digits, no leading 0; 0 for anything
// else, which the census refuses with its range.
int vertices_of(const std::string& text) {
    // Testing the first character refuses both "0" and "07". For "12" the loop makes 1, then 1 *
    // 10 + 2 = 12; one character outside 0 to 9 clears digits for good.
    bool digits = !text.empty() && text.size() <= 2 && text[0] != '0';
    int value = 0;
    for (char c : text) {
        digits = digits && c >= '0' && c <= '9';
        value = value * 10 + (c - '0');
    }
    return digits ? value : 0;
}

// The census counts graphs from one source: false, naming those given,
// when there are more.
bool one_source(const std::vector<std::pair<std::string, bool>>& sources, std::string* refusal) {
    std::string given;
    int count = 0;
    for (const auto& [name, is_given] : sources) {
        if (is_given) {
            // count is raised as it is tested, so the first name goes in bare and later ones after
            // " and ". No source at all passes here; census_command refuses that once its other
            // cases are ruled out.
            given += (count++ == 0 ? "" : " and ") + name;
        }
    }
    if (count > 1) {
        *refusal = given +
                   ": the census counts the graphs of one of --connected N, --all N, a graph6 "
                   "file or -, or --merge FILE...";
        return false;
    }
    return true;
}

// --colours and --threads as given: false with the line that refuses one.
// threads is 1 unless given, and every core for 0.
bool read_options(const std::string& colours_text, const std::string& threads_text, int* threads,
                  std::string* refusal) {
    int colours = 0;
    if (!companion::read_colours(colours_text, &colours, refusal)) {
        return false;
    }
    std::uint64_t count = 0;
    if (threads_text != "0" &&
        (!companion::read_count("--threads", threads_text, "the threads are a whole number", &count,
                                refusal) ||
         count > 4096)) {
        *refusal = "--threads " + threads_text + ": the threads are 1 to 4096, or 0 for every core";
        return false;
    }
    *threads = threads_text == "0" ? every_core() : static_cast<int>(count);
    return true;
}

// Counts the graph6 lines of input (a file, or - for the standard input)
// and prints the census: its status, a failure said on standard error.
int count_lines(const std::string& input, companion::CensusRule rule, int threads, int parts,
                int part, const std::string& program) {
    std::FILE* in = input == "-" ? stdin : std::fopen(input.c_str(), "rb");
    if (in == nullptr) {
        tell(program, "cannot read " + input + ": " + std::strerror(errno));
        return companion::NO_INPUT;
    }
    companion::Census census;
    std::string message;
    bool ok = false;
    {
        companion::Progress progress;
        ok = companion::census_lines(in, rule, threads, &census, &message, &progress);
    }
    // A directory opens, and fails at its first read (EISDIR).
    int error = std::ferror(in) != 0 ? errno : 0;
    if (in != stdin) {
        static_cast<void>(std::fclose(in));
    }
    if (error != 0) {
        tell(program, "cannot read " + (input == "-" ? std::string("standard input") : input) +
                          ": " + std::strerror(error));
        return companion::NO_INPUT;
    }
    if (!ok) {
        tell(program, message);
        return companion::BAD_BOARD;
    }
    census.parts = parts;
    census.done = {part};
    return print(companion::census_json(census), program);
}

}  // namespace

namespace companion {

// What --help prints, for the program as named (quorvel --census, or
// quorvel_census).
std::string census_help_text(const std::string& program) {
    return "Usage: " + program + " [OPTION]... --connected N | --all N | FILE\n" +
           "  or:  " + program + " --merge FILE...\n" +
           "Counts graphs by their number of answers to the toggle puzzle (the same for\n"
           "every set of lights that has one: the quiet sets' number), and prints one\n"
           "JSON object: the rule, the graphs counted, and for each number of answers the\n"
           "graphs that have it.\n"
           "\n"
           "The graphs:\n"
           "  --connected N    every connected graph on N vertices (1 to 32), made by geng\n"
           "                   in the process\n"
           "  --all N          every graph on N vertices (1 to 32), made by geng\n"
           "  FILE             graph6 or sparse6 lines, one graph a line, of 1 to 1000\n"
           "                   vertices (- for standard input)\n"
           "  --part I/M       only the I-th of M parts of geng's graphs (0 <= I < M <=\n"
           "                   100000), for a census spread over runs\n"
           "  --merge FILE...  add up the parts' results, one object a line (- for\n"
           "                   standard input); takes no other option\n"
           "The rule:\n"
           "  -k, --colours K  the colours of a light, 2 (the default) to 9 (or --colors)\n"
           "  --open           a press steps only the neighbours, not the vertex itself\n"
           "The run:\n"
           "  -j, --threads T  count on T threads, 1 (the default) to 4096, or 0 for every\n"
           "                   core; the counts are the same for any T\n"
           "\n"
           "  -h, --help       print this and end\n"
           "\n"
           "A run past a second shows its progress on standard error when that is a\n"
           "terminal.\n"
           "\n"
           "Exit status: 0 counted, 64 bad usage, 65 a bad line or result, 66 a file\n"
           "cannot be read, 70 out of memory, 74 the output cannot be written.\n"
           "man quorvel says the rest.\n";
}

int census_command(int argc, char** argv, const char* program_name) try {
    const std::string program = program_name;
    CLI::App app{"", program};
    app.set_help_flag("-h,--help");
    // The values as given, read below in quorvel's words.
    std::string connected_text;
    std::string all_text;
    std::string part_text = "0/1";
    std::string colours_text = "2";
    std::string threads_text = "1";
    bool open = false;
    std::vector<std::string> merge_files;
    std::string input;
    std::vector<CLI::Option*> values = {
        app.add_option("--connected", connected_text)->type_name("N"),
        app.add_option("--all", all_text)->type_name("N"),
        app.add_option("--part", part_text)->type_name("I/M"),
        app.add_option("-k,--colours,--colors", colours_text)->type_name("K"),
        app.add_option("-j,--threads", threads_text)->type_name("T")};
    app.add_flag("--open", open);
    app.add_option("--merge", merge_files)->type_name("FILE");
    app.add_option("input", input);
    std::string refusal;
    switch (parse_command_line(&app, argc, argv, program, &refusal)) {
    case Parsed::help:
        std::cout << census_help_text(program) << std::flush;
        return SOLVED;
    case Parsed::refused:
        tell(program, refusal);
        return BAD_USAGE;
    case Parsed::ok:
        break;
    }
    // A value given empty is a slip, not the option left out.
    for (CLI::Option* value : values) {
        if (value->count() > 0 && value->as<std::string>().empty()) {
            tell(program, value->get_name() + " is given empty: give it a value (" + program +
                              " --help lists the options)");
            return BAD_USAGE;
        }
    }
    int threads = 1;
    if (!one_source({{"--connected", !connected_text.empty()},
                     {"--all", !all_text.empty()},
                     {"a graph6 file", !input.empty()},
                     {"--merge", !merge_files.empty()}},
                    &refusal) ||
        !read_options(colours_text, threads_text, &threads, &refusal)) {
        tell(program, refusal);
        return BAD_USAGE;
    }
    if (!merge_files.empty()) {
        // The results merged carry their rule and parts: an option that
        // would be dropped is refused instead.
        for (const char* name : {"--part", "--colours", "--open", "--threads"}) {
            if (app.count(name) > 0) {
                tell(program, std::string(name) +
                                  " is not taken with --merge, which adds up the results as they "
                                  "are");
                return BAD_USAGE;
            }
        }
        return merge(merge_files, program);
    }
    int part = 0;
    int parts = 1;
    if (!parse_part(part_text, &part, &parts)) {
        tell(program, "--part " + part_text + ": --part wants I/M with 0 <= I < M <= 100000");
        return BAD_USAGE;
    }
    int colours = 2;
    static_cast<void>(read_colours(colours_text, &colours, &refusal));
    companion::CensusRule rule{open, colours};
    const std::string& size_text = connected_text.empty() ? all_text : connected_text;
    if (size_text.empty() && input.empty()) {
        tell(program, "give --connected N, --all N, a graph6 file or -, or --merge (" + program +
                          " --help lists the options)");
        return BAD_USAGE;
    }
    if (size_text.empty()) {
        return count_lines(input, rule, threads, parts, part, program);
    }
    std::string option = connected_text.empty() ? "--all " : "--connected ";
    companion::Census census;
    std::string message;
    bool ok = false;
    {
        companion::Progress progress;
        ok = companion::census_generate(vertices_of(size_text), !connected_text.empty(), rule, part,
                                        parts, threads, &census, &message, &progress);
    }
    if (!ok) {
        tell(program, option + size_text + ": " + message);
        return BAD_USAGE;
    }
    return print(companion::census_json(census), program);
} catch (const std::bad_alloc&) {
    std::cerr << program_name << ": out of memory\n";
    return INTERNAL_ERROR;
} catch (const std::exception& error) {
    std::cerr << program_name << ": internal error: " << escaped(error.what()) << "\n";
    return INTERNAL_ERROR;
}

}  // namespace companion
