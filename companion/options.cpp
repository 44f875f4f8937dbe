#include "companion/options.h"

#include <CLI/CLI.hpp>

#include <vector>

#include "companion/output.h"

namespace companion {

namespace {

// The values as the command line gives them, before they are checked.
struct Given {
    std::string shape = "cross";
    std::string colours = "2";
    std::string goal = "0";
    std::string limit;
    std::string budget;
};

// A colour or a count of them as the options give it: one digit, or -1.
int digit_of(const std::string& text) {
    return text.size() == 1 && text[0] >= '0' && text[0] <= '9' ? text[0] - '0' : -1;
}

// The drawn forms: 25 cells of 0 and 1 written together, or as five rows
// of five joined by single '-'.
bool drawn_shape(const std::string& text) {
    bool joined = text.size() == 29;
    if (text.size() != 25 && !joined) {
        return false;
    }
    for (std::size_t at = 0; at < text.size(); ++at) {
        bool dash = joined && at % 6 == 5;
        if (dash ? text[at] != '-' : text[at] != '0' && text[at] != '1') {
            return false;
        }
    }
    return true;
}

bool read_shape(const std::string& text, quorvel::Shape* shape) {
    bool named = text == "cross" || text == "x" || text == "block" || text == "sigma";
    if ((named || drawn_shape(text)) && quorvel::shape_from_text(text.c_str(), shape)) {
        return true;
    }
    complain("--shape " + text +
             ": a shape is cross, x, block, sigma, or the 25 cells of the 5 x 5 window round "
             "the button as 0 and 1, row by row, written together or as five rows joined by -, "
             "one 1 at least");
    return false;
}

// A whole number from 1 to 10^18, in decimal digits alone; what says what
// it counts in the line that refuses it.
bool read_count(const std::string& option, const std::string& text, const std::string& what,
                std::uint64_t* count) {
    bool digits = !text.empty() && text.size() <= 18 && text[0] != '0';
    std::uint64_t value = 0;
    for (char c : text) {
        digits = digits && c >= '0' && c <= '9';
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (!digits) {
        complain(option + " " + text + ": " + what + ", 1 or more");
        return false;
    }
    *count = value;
    return true;
}

// Checks the values given; false, having said which option is wrong and
// what it takes, for one it does not take.
bool read_values(const Given& given, Options* options) {
    quorvel::Rule* rule = &options->rule;
    if (!read_shape(given.shape, &rule->shape)) {
        return false;
    }
    rule->colours = digit_of(given.colours);
    if (rule->colours < quorvel::MIN_COLOURS || rule->colours > quorvel::MAX_COLOURS) {
        complain("--colours " + given.colours + ": the number of colours is 2 to 9");
        return false;
    }
    rule->goal = digit_of(given.goal);
    if (rule->goal < 0 || rule->goal >= rule->colours) {
        complain("--goal " + given.goal + ": the goal is a colour, 0 to " +
                 std::to_string(rule->colours - 1));
        return false;
    }
    if (!given.limit.empty() &&
        !read_count("--limit", given.limit, "the limit is a whole number of answers",
                    &options->limit)) {
        return false;
    }
    if (!given.budget.empty() &&
        !read_count("--budget", given.budget, "the budget is a whole number of answers tried",
                    &options->budget)) {
        return false;
    }
    if (options->quick && !plain_rule(*rule)) {
        complain(
            "--quick: the console's quick solver plays the plain rule only (the cross, no "
            "wrap, 2 colours, goal 0)");
        return false;
    }
    return true;
}

}  // namespace

Command parse_options(int argc, char** argv, Options* options) {
    Given given;
    CLI::App cli{"", "quorvel"};
    cli.add_option("FILE", options->file);
    std::vector<CLI::Option*> flags = {
        cli.add_flag("--all", options->all),       cli.add_flag("--count", options->count),
        cli.add_flag("--quick", options->quick),   cli.add_flag("--explain", options->explain),
        cli.add_flag("--json", options->json),     cli.add_flag("--puzzle", options->puzzle),
        cli.add_flag("--wrap", options->rule.wrap)};
    for (CLI::Option* flag : flags) {
        flag->disable_flag_override();
    }
    // A value given twice is refused below in our words; CLI11 keeps the last.
    std::vector<CLI::Option*> values = {
        cli.add_option("--shape", given.shape)->type_name("SHAPE"),
        cli.add_option("--colours,--colors", given.colours)->type_name("K"),
        cli.add_option("--goal", given.goal)->type_name("C"),
        cli.add_option("--limit", given.limit)->type_name("N"),
        cli.add_option("--budget", given.budget)->type_name("N")};
    for (CLI::Option* value : values) {
        value->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }
    flags[2]->excludes(flags[0]);  // --quick, --all
    flags[1]->excludes(flags[0])->excludes(flags[2])->excludes(flags[3])->excludes(flags[4]);
    values[3]->needs(flags[0]);  // --limit needs --all
    bool version = false;
    flags.push_back(cli.add_flag("--version", version));
    flags.back()->disable_flag_override();
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--") {
            break;
        }
        for (CLI::Option* flag : flags) {
            if (argument.starts_with(flag->get_name() + "=")) {
                complain(flag->get_name() + " takes no value: " + argument +
                         " (quorvel --help lists the options)");
                return Command::refused;
            }
        }
    }
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return Command::help;
    } catch (const CLI::ParseError& error) {
        complain(std::string(error.what()) + " (quorvel --help lists the options)");
        return Command::refused;
    }
    if (version) {
        return Command::version;
    }
    for (CLI::Option* value : values) {
        if (value->count() > 1) {
            complain(value->get_name() + " is given " + std::to_string(value->count()) +
                     " times: give it once (quorvel --help lists the options)");
            return Command::refused;
        }
    }
    return read_values(given, options) ? Command::solve : Command::refused;
}

std::string input_name(const Options& options) {
    return options.file == "-" ? std::string("standard input") : options.file;
}

bool any_size_rule(const quorvel::Rule& rule) {
    return rule.shape == quorvel::SHAPE_CROSS && !rule.wrap && rule.colours == 2;
}

bool plain_rule(const quorvel::Rule& rule) {
    return any_size_rule(rule) && rule.goal == quorvel::PLAIN_RULE.goal;
}

const char* help_text() {
    return "Usage: quorvel [OPTION]... [FILE]\n"
           "Solves the toggle puzzle on the board in FILE, or on standard input when FILE\n"
           "is - or not given: prints the fewest presses that turn every light off (or to\n"
           "the colour --goal names), as the board again with each digit the times to\n"
           "press that button. Under the plain rule a press flips its own light and the\n"
           "lights above, below, left and right of it, and each digit is 0 or 1. The\n"
           "output is a board file too.\n"
           "\n"
           "A board file has one row a line, top row first, a digit for each light's\n"
           "colour (0 dark, 1 lit), with spaces, tabs or commas between them if you like.\n"
           "Every rule takes boards of 1 x 1 to 4096 x 4096.\n"
           "\n"
           "What to print:\n"
           "  --all          every answer, up to --limit of them\n"
           "  --limit N      with --all: at most N answers (1000 unless given)\n"
           "  --count        only the number of answers the board has\n"
           "  --quick        the answer quorvex prints (5 x 5 boards, the plain rule)\n"
           "  --explain      for a board with no answer: why, and the fewest lights to\n"
           "                 change so that it has one\n"
           "  --json         one JSON object, for scripts\n"
           "  --budget N     the search for the fewest presses tries at most about N\n"
           "                 answers; past it the answer is said to be at most so many\n"
           "                 presses and at least so many (unless given, the library's\n"
           "                 own: about 0.1 s of search)\n"
           "The rule:\n"
           "  --wrap         the edges wrap round: the board is a torus\n"
           "  --shape SHAPE  the lights a press steps: cross (the default), x, block,\n"
           "                 sigma, or the 25 cells of the 5 x 5 window round the button,\n"
           "                 0 and 1 row by row, written together or joined by -\n"
           "  --colours K    the colours of a light, 2 (the default) to 9 (or --colors)\n"
           "  --goal C       the colour every light must reach, 0 (the default) to K - 1\n"
           "The file:\n"
           "  --puzzle       read FILE as quorvex reads a puzzle file: the first five\n"
           "                 digits of its first five lines, notes below them left alone\n"
           "Graphs:\n"
           "  --graph FILE   solve each graph of FILE (graph6 or sparse6 lines, or an edge\n"
           "                 list; - for standard input): its fewest presses found, a digit\n"
           "                 a vertex, a line a graph (\"no answer\" for none); with\n"
           "                 --lights DIGITS (a colour a vertex; all 1 unless given),\n"
           "                 --colours K, --goal C, --open (a press steps only the\n"
           "                 neighbours), --budget N, --json (one object a line)\n"
           "  --census ...   count graphs by their number of answers and print one JSON\n"
           "                 object: --connected N or --all N (every graph on N vertices,\n"
           "                 by geng), or graph6 lines from FILE or -; with --part I/M,\n"
           "                 --colours K, --open (a press steps only the neighbours),\n"
           "                 --threads T; --merge FILE... adds parts' results up\n"
           "\n"
           "  --help         print this and end\n"
           "  --version      print the version and end\n"
           "\n"
           "Exit status: 0 solved, 1 no answer, 64 bad usage, 65 not a board file, 66 the\n"
           "file cannot be read, 70 out of memory, 74 the output cannot be written.\n"
           "man quorvel says the rest.\n";
}

}  // namespace companion
