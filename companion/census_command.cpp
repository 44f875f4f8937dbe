// The census's command line: its options read by CLI11, the census run,
// its JSON object printed.
#include "companion/census_command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "companion/census.h"
#include "companion/output.h"

namespace {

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
    std::cout << json << "\n" << std::flush;
    if (!std::cout) {
        std::cerr << program << ": cannot write standard output\n";
        return companion::OUTPUT_FAILED;
    }
    return companion::SOLVED;
}

int merge(const std::vector<std::string>& files, const std::string& program) {
    companion::Census sum;
    for (const std::string& file : files) {
        std::stringstream text;
        if (file == "-") {
            text << std::cin.rdbuf();
        } else {
            std::ifstream in(file);
            if (!in) {
                std::cerr << program << ": cannot read " << file << "\n";
                return companion::NO_INPUT;
            }
            text << in.rdbuf();
        }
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
    if (sum.done.empty()) {
        std::cerr << program << ": nothing to merge\n";
        return companion::BAD_BOARD;
    }
    return print(companion::census_json(sum), program);
}

}  // namespace

namespace companion {

int census_command(int argc, char** argv, const char* program_name) try {
    const std::string program = program_name;
    CLI::App app{"Counts graphs by their number of answers to the toggle puzzle", program};
    int connected = 0;
    int all = 0;
    std::string part_text = "0/1";
    int colours = 2;
    bool open = false;
    auto threads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    std::vector<std::string> merge_files;
    std::string input;
    app.add_option("--connected", connected,
                   "Every connected graph on N vertices, by geng in the process");
    app.add_option("--all", all, "Every graph on N vertices, by geng in the process");
    app.add_option("--part", part_text, "The I-th of M parts (geng's res/mod), from 0");
    app.add_option("--colours", colours, "Colours, 2 to 9")->check(CLI::Range(2, 9));
    app.add_flag("--open", open, "A press steps only the neighbours");
    app.add_option("--threads", threads, "Threads")->check(CLI::Range(1, 4096));
    app.add_option("--merge", merge_files, "Add up these results (- for the standard input)");
    app.add_option("input", input, "graph6 lines to count (- for the standard input)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success&) {
        std::cout << app.help();
        return SOLVED;
    } catch (const CLI::ParseError& error) {
        std::cerr << program << ": " << error.what() << " (" << program
                  << " --help lists the options)\n";
        return BAD_USAGE;
    }

    if (!merge_files.empty()) {
        return merge(merge_files, program);
    }
    int part = 0;
    int parts = 1;
    if (!parse_part(part_text, &part, &parts)) {
        std::cerr << program << ": --part wants I/M with 0 <= I < M\n";
        return BAD_USAGE;
    }
    companion::CensusRule rule{open, colours};
    companion::Census census;
    std::string message;
    bool ok = false;
    int failed = BAD_USAGE;  // what a census that fails ends with
    if (connected > 0 || all > 0) {
        ok = companion::census_generate(connected > 0 ? connected : all, connected > 0, rule, part,
                                        parts, threads, &census, &message);
    } else if (!input.empty()) {
        std::FILE* in = input == "-" ? stdin : std::fopen(input.c_str(), "rb");
        if (in == nullptr) {
            std::cerr << program << ": cannot read " << input << "\n";
            return NO_INPUT;
        }
        failed = BAD_BOARD;
        ok = companion::census_lines(in, rule, threads, &census, &message);
        if (in != stdin) {
            (void)std::fclose(in);
        }
        census.parts = parts;
        census.done = {part};
    } else {
        std::cerr << program << ": give --connected N, --all N, a graph6 file or -, or --merge\n";
        return BAD_USAGE;
    }
    if (!ok) {
        std::cerr << program << ": " << message << "\n";
        return failed;
    }
    return print(companion::census_json(census), program);
} catch (const std::exception& error) {
    std::cerr << program_name << ": " << error.what() << "\n";
    return INTERNAL_ERROR;
}

}  // namespace companion
