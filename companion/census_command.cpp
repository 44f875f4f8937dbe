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
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "companion/arguments.h"
#include "companion/census.h"
#include "companion/output.h"

namespace {

// Splits I/M at the slash: "2/4" gives part 2 of 4, while "4/4" is refused because parts count
// from 0. std::stoi throws on an empty side or a number too large for an int, and both end as
// false. The outputs may have been written even when the result is false.
bool parse_part(const std::string& text, int* part, int* parts) {
    std::size_t slash = text.find('/');
    if (slash == std::string::npos) {
        return false;
    }
    try {
        *part = std::stoi(text.substr(0, slash));
        *parts = std::stoi(text.substr(slash + 1));
    } catch (const std::exception&) {
        return false;
    }
    return *parts >= 1 && *part >= 0 && *part < *parts;
}

// Prints the census's object and a line feed: SOLVED, or OUTPUT_FAILED
// when standard output did not take it.
int print(const std::string& json, const std::string& program) {
    // The flush pushes the bytes out now, so that a full disk or a closed pipe shows in the
    // stream's state tested next.
    std::cout << json << "\n" << std::flush;
    if (!std::cout) {
        std::cerr << program << ": cannot write standard output\n";
        return companion::OUTPUT_FAILED;
    }
    return companion::SOLVED;
}

// Feeds each line that is not blank to census_merge, which adds it into sum, and prints the total
// once all files are read. The first unreadable file or refused line ends the run with nothing on
// standard output, so a partial sum is not mistaken for the whole.
int merge(const std::vector<std::string>& files, const std::string& program) {
    companion::Census sum;
    for (const std::string& file : files) {
        std::string bytes;
        std::string refusal;
        if (!companion::read_whole_file(file, &bytes, &refusal)) {
            std::cerr << program << ": " << refusal << "\n";
            return companion::NO_INPUT;
        }
        std::istringstream text(bytes);
        // One object a line: a file may hold several parts' results.
        std::string line;
        while (std::getline(text, line)) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) {
                continue;
            }
            std::string message;
            if (!companion::census_merge(line, &sum, &message)) {
                std::cerr << program << ": " << file << ": " << message << "\n";
                return companion::BAD_BOARD;
            }
        }
    }
    // done is still empty when no line held a census, as with files of blank lines.
    if (sum.done.empty()) {
        std::cerr << program << ": nothing to merge\n";
        return companion::BAD_BOARD;
    }
    return print(companion::census_json(sum), program);
}

// hardware_concurrency may return 0 when the number is not known; the maximum makes that one
// thread.
int every_core() { return static_cast<int>(std::max(1U, std::thread::hardware_concurrency())); }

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
bool read_options(const std::string& colours_text, const std::string& threads_text,
                  std::string* refusal) {
    // Checks the values without handing them back: census_command reads them again after this has
    // passed. It runs before the merge branch, so a bad value is refused there too.
    int colours = 0;
    if (!companion::read_colours(colours_text, &colours, refusal)) {
        return false;
    }
    std::uint64_t threads = 0;
    // No text means every core and passes. The bound of 4096 also keeps the later std::stoi within
    // an int.
    if (!threads_text.empty() &&
        (!companion::read_count("--threads", threads_text, "the threads are a whole number",
                                &threads, refusal) ||
         threads > 4096)) {
        *refusal = "--threads " + threads_text + ": the threads are 1 to 4096";
        return false;
    }
    return true;
}

// Counts the graph6 lines of input (a file, or - for the standard input)
// and prints the census: its status, a failure said on standard error.
int count_lines(const std::string& input, companion::CensusRule rule, int threads, int parts,
                int part, const std::string& program) {
    // Binary mode hands the bytes over unchanged on every platform; count_chunk drops the CR of a
    // CR LF itself.
    std::FILE* in = input == "-" ? stdin : std::fopen(input.c_str(), "rb");
    if (in == nullptr) {
        std::cerr << program << ": cannot read " << input << ": " << std::strerror(errno) << "\n";
        return companion::NO_INPUT;
    }
    companion::Census census;
    std::string message;
    bool ok = companion::census_lines(in, rule, threads, &census, &message);
    // A directory opens, and fails at its first read (EISDIR).
    int error = std::ferror(in) != 0 ? errno : 0;
    // The error was saved before this, since fclose may change errno. Standard input was not
    // opened here and is left open.
    if (in != stdin) {
        static_cast<void>(std::fclose(in));
    }
    // Tested before ok: a read that fails midway can leave half a line, which the census would
    // call a bad line, and the failed read is the cause to report.
    if (error != 0) {
        std::cerr << program << ": cannot read " << (input == "-" ? "standard input" : input)
                  << ": " << std::strerror(error) << "\n";
        return companion::NO_INPUT;
    }
    if (!ok) {
        std::cerr << program << ": " << message << "\n";
        return companion::BAD_BOARD;
    }
    // census_lines marks its result as part 0 of 1. The lines are taken to be the part the caller
    // names, so this replaces both and lets census_merge fit the results together.
    census.parts = parts;
    census.done = {part};
    return print(companion::census_json(census), program);
}

}  // namespace

namespace companion {

// Parses the options as text, checks sources and values, then takes one of three ways: merging,
// generating, or counting lines. Merging comes before --part is read, because the results carry
// their own parts. The function's try block covers the whole body, so an exception that reaches
// it, std::bad_alloc included, becomes one line and INTERNAL_ERROR.
int census_command(int argc, char** argv, const char* program_name) try {
    const std::string program = program_name;
    CLI::App app{"Counts graphs by their number of answers to the toggle puzzle", program};
    // The values as given, read below in quorvel's words.
    std::string connected_text;
    std::string all_text;
    std::string part_text = "0/1";
    std::string colours_text = "2";
    std::string threads_text;
    bool open = false;
    std::vector<std::string> merge_files;
    std::string input;
    app.add_option("--connected", connected_text,
                   "Every connected graph on N vertices, by geng in the process")
        ->type_name("N");
    app.add_option("--all", all_text, "Every graph on N vertices, by geng in the process")
        ->type_name("N");
    app.add_option("--part", part_text, "The I-th of M parts (geng's res/mod), from 0")
        ->type_name("I/M");
    app.add_option("--colours", colours_text, "Colours, 2 to 9")->type_name("K");
    app.add_flag("--open", open, "A press steps only the neighbours");
    app.add_option("--threads", threads_text, "Threads, 1 to 4096 (every core unless given)")
        ->type_name("T");
    app.add_option("--merge", merge_files, "Add up these results (- for the standard input)")
        ->type_name("FILE");
    app.add_option("input", input, "graph6 lines to count (- for the standard input)");
    std::string refusal;
    switch (parse_command_line(&app, argc, argv, program, &refusal)) {
    case Parsed::help:
        std::cout << app.help();
        return SOLVED;
    case Parsed::refused:
        std::cerr << program << ": " << refusal << "\n";
        return BAD_USAGE;
    case Parsed::ok:
        break;
    }
    // The checks run left to right and stop at the first that fails, so refusal holds that one's
    // message.
    if (!one_source({{"--connected", !connected_text.empty()},
                     {"--all", !all_text.empty()},
                     {"a graph6 file", !input.empty()},
                     {"--merge", !merge_files.empty()}},
                    &refusal) ||
        !read_options(colours_text, threads_text, &refusal)) {
        std::cerr << program << ": " << refusal << "\n";
        return BAD_USAGE;
    }
    if (!merge_files.empty()) {
        // The results merged carry their rule and parts: an option that
        // would be dropped is refused instead.
        for (const char* name : {"--part", "--colours", "--open", "--threads"}) {
            // Counts how often the option was given, not its value, so even --colours 2, the same
            // as the default, is refused with --merge.
            if (app.count(name) > 0) {
                std::cerr << program << ": " << name
                          << " is not taken with --merge, which adds up the results as they "
                             "are\n";
                return BAD_USAGE;
            }
        }
        return merge(merge_files, program);
    }
    int part = 0;
    int parts = 1;
    if (!parse_part(part_text, &part, &parts)) {
        std::cerr << program << ": --part wants I/M with 0 <= I < M\n";
        return BAD_USAGE;
    }
    int colours = 2;
    // The text passed read_options above, so the result can be ignored here; the same check lets
    // std::stoi below take the threads without a test.
    static_cast<void>(read_colours(colours_text, &colours, &refusal));
    int threads = threads_text.empty() ? every_core() : std::stoi(threads_text);
    companion::CensusRule rule{open, colours};
    companion::Census census;
    std::string message;
    bool ok = false;
    // At most one of the two is set by now; when neither is, this is empty and the input file is
    // tried next.
    const std::string& size_text = connected_text.empty() ? all_text : connected_text;
    if (!size_text.empty()) {
        std::string option = connected_text.empty() ? "--all " : "--connected ";
        int vertices = vertices_of(size_text);
        ok = companion::census_generate(vertices, !connected_text.empty(), rule, part, parts,
                                        threads, &census, &message);
        // Put together on success too, but printed just on failure, so that the refusal names the
        // option as it was typed.
        message = option + size_text + ": " + message;
    } else if (!input.empty()) {
        // Returns the status directly, as count_lines tells an unreadable file from a bad line; a
        // failure of census_generate falls through to BAD_USAGE below.
        return count_lines(input, rule, threads, parts, part, program);
    } else {
        std::cerr << program << ": give --connected N, --all N, a graph6 file or -, or --merge\n";
        return BAD_USAGE;
    }
    if (!ok) {
        std::cerr << program << ": " << message << "\n";
        return BAD_USAGE;
    }
    return print(companion::census_json(census), program);
} catch (const std::exception& error) {
    // program is a local of the try block and out of scope in this handler, hence the parameter.
    std::cerr << program_name << ": " << error.what() << "\n";
    return INTERNAL_ERROR;
}

}  // namespace companion
