/*
 * Turns the command line into Options and a Command, and holds the tests of the rule and the help
 * text. parse_options first scans the raw arguments for spellings it refuses itself, then runs the
 * parser, then refuses values given empty or more than once. Last, read_values checks the texts
 * gathered in Given and writes them into the options. The flags and FILE are bound straight to the
 * options, so after a refusal these may be partly filled; Command::solve alone says that all the
 * values passed.
 */
#include "companion/options.h"

#include <CLI/CLI.hpp>

#include <string_view>
#include <vector>

#include <quorvel/solve.h>
#include <quorvel/system.h>

#include "companion/arguments.h"
#include "companion/output.h"

namespace companion {

namespace {

// The values as the command line gives them, before they are checked.
struct Given {
    // These three defaults are texts so that they go through the same checks as values the user
    // gives.
    std::string shape = "cross";
    std::string colours = "2";
    std::string goal = "0";
    // For this and the two below, empty means not given, and the value already in Options stays.
    // That works because parse_options refuses an option given an empty value before read_values
    // runs.
    std::string limit;
    std::string budget;
    std::string threads;
};

// The drawn forms: 25 cells of 0 and 1 written together, or as five rows
// of five joined by single '-'.
bool drawn_shape(const std::string& text) {
    // 25 cells and the 4 dashes between five rows.
    bool joined = text.size() == 29;
    if (text.size() != 25 && !joined) {
        return false;
    }
    for (std::size_t at = 0; at < text.size(); ++at) {
        // In the joined form the dashes stand at 5, 11, 17 and 23, the last place of each group of
        // six; the fifth row, 24 to 28, has none after it.
        bool dash = joined && at % 6 == 5;
        if (dash ? text[at] != '-' : text[at] != '0' && text[at] != '1') {
            return false;
        }
    }
    return true;
}

bool read_shape(const std::string& text, quorvel::Shape* shape) {
    bool named = text == "cross" || text == "x" || text == "block" || text == "sigma";
    // The spelling is checked before the library is asked, so only the four names and the drawn
    // forms ever reach shape_from_text.
    if ((named || drawn_shape(text)) && quorvel::shape_from_text(text.c_str(), shape)) {
        return true;
    }
    complain("--shape " + text +
             ": a shape is cross, x, block, sigma, or the 25 cells of the 5 x 5 window round "
             "the button as 0 and 1, row by row, written together or as five rows joined by -, "
             "one 1 at least");
    return false;
}

// --threads: 1 to the library's MAX_THREADS, or 0 for every core.
bool read_threads(const std::string& text, int* threads, std::string* refusal) {
    // Only a plain "0" is taken here; every other text has to pass read_count and the upper limit.
    if (text == "0") {
        *threads = 0;  // the library's every core
        return true;
    }
    std::uint64_t count = 0;
    std::string range = "--threads " + text + ": the threads are 1 to " +
                        std::to_string(quorvel::MAX_THREADS) + ", or 0 for every core";
    // read_count's own refusal is replaced by the range, so that a malformed number and one too
    // large get the same message.
    if (!read_count("--threads", text, "the threads are a whole number", &count, refusal)) {
        *refusal = range;
        return false;
    }
    // Compared in 64 bits before the cast to int, so a huge count can't wrap round into the range.
    if (count > static_cast<std::uint64_t>(quorvel::MAX_THREADS)) {
        *refusal = range;
        return false;
    }
    *threads = static_cast<int>(count);
    return true;
}

// Checks the values given; false, having said which option is wrong and
// what it takes, for one it does not take.
bool read_values(const Given& given, Options* options) {
    quorvel::Rule* rule = &options->rule;
    // read_shape has already said what is wrong, so nothing is printed here; the readers below
    // only fill in refusal and leave the printing to this function.
    if (!read_shape(given.shape, &rule->shape)) {
        return false;
    }
    std::string refusal;
    // Colours come before the goal because read_goal is given the number of colours just read. The
    // chain stops at the first bad value, so one refusal is reported at a time.
    if (!read_colours(given.colours, &rule->colours, &refusal) ||
        !read_goal(given.goal, rule->colours, &rule->goal, &refusal) ||
        (!given.limit.empty() &&
         !read_count("--limit", given.limit, "the limit is a whole number of answers",
                     &options->limit, &refusal)) ||
        (!given.budget.empty() && !read_budget(given.budget, &options->budget, &refusal))) {
        complain(refusal);
        return false;
    }
    if (!given.threads.empty() && !read_threads(given.threads, &options->threads, &refusal)) {
        complain(refusal);
        return false;
    }
    // Comes after the shape, colours and goal are read, since it judges the finished rule.
    // Spelling out the plain rule, as in --quick --colours 2, is therefore accepted.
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
    // The parser's options write into this struct, so it must live as long as cli does.
    Given given;
    CLI::App cli{"", "quorvel"};
    cli.add_option("FILE", options->file);
    // The order matters: the exclusions below pick flags by position, 0 for --all, 1 for --count,
    // 2 for --quick, 3 for --explain and 4 for --json. Add new flags at the end.
    std::vector<CLI::Option*> flags = {cli.add_flag("-a,--all", options->all),
                                       cli.add_flag("-c,--count", options->count),
                                       cli.add_flag("-q,--quick", options->quick),
                                       cli.add_flag("-e,--explain", options->explain),
                                       cli.add_flag("--json", options->json),
                                       cli.add_flag("--puzzle", options->puzzle),
                                       cli.add_flag("-w,--wrap", options->rule.wrap)};
    for (CLI::Option* flag : flags) {
        flag->disable_flag_override();
    }
    // A value given twice is refused below in our words; CLI11 keeps the last.
    std::vector<CLI::Option*> values = {
        cli.add_option("-s,--shape", given.shape)->type_name("SHAPE"),
        cli.add_option("-k,--colours,--colors", given.colours)->type_name("K"),
        cli.add_option("-g,--goal", given.goal)->type_name("C"),
        cli.add_option("-n,--limit", given.limit)->type_name("N"),
        cli.add_option("-b,--budget", given.budget)->type_name("N"),
        cli.add_option("-j,--threads", given.threads)->type_name("T")};
    for (CLI::Option* value : values) {
        value->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }
    flags[2]->excludes(flags[0]);  // --quick, --all
    // --count prints a single number, so it can't be combined with --all, --quick, --explain or
    // --json. Each excludes call returns the option it was called on, which lets them be chained.
    flags[1]->excludes(flags[0])->excludes(flags[2])->excludes(flags[3])->excludes(flags[4]);
    values[3]->needs(flags[0]);  // --limit needs --all
    bool version = false;
    // Added after the exclusions so that their positions hold, and put in flags so that the scan
    // below also refuses --version=something.
    flags.push_back(cli.add_flag("--version", version));
    flags.back()->disable_flag_override();
    // Works on the raw arguments, before the parser has interpreted them, because both checks
    // depend on the exact spelling with '='.
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--") {
            // After "--" everything is an operand, so a file whose name looks like an option is
            // left alone.
            break;
        }
        for (CLI::Option* flag : flags) {
            // The '=' is part of the match: --json=1 is refused here, while a bare --json goes on
            // to the parser.
            if (argument.starts_with(flag->get_name() + "=")) {
                complain(flag->get_name() + " takes no value: " + argument +
                         " (quorvel --help lists the options)");
                return Command::refused;
            }
        }
        // --limit= with nothing after it would take the next argument as
        // its value (CLI11's way): it is a value given empty.
        for (CLI::Option* value : values) {
            // get_lnames gives the long names without their dashes. Going through all of them
            // catches --colors= as well as --colours=.
            for (const std::string& name : value->get_lnames()) {
                if (argument == "--" + name + "=") {
                    complain(value->get_name() +
                             " is given empty: give it a value (quorvel --help lists the options)");
                    return Command::refused;
                }
            }
        }
    }
    std::string refusal;
    switch (parse_command_line(&cli, argc, argv, "quorvel", &refusal)) {
    case Parsed::help:
        return Command::help;
    case Parsed::refused:
        complain(refusal);
        return Command::refused;
    case Parsed::ok:
        break;
    }
    // Only --version alone prints it: anything beside it is a slip that a
    // script should hear of, not have dropped.
    if (version && argc > 2) {
        // Names the first argument that isn't the --version in front: "--version x" names argv[2],
        // "x --version" names argv[1]. The string_view makes this a comparison of text, not of
        // pointers.
        complain(std::string("--version takes nothing beside it: ") +
                 argv[argv[1] == std::string_view("--version") ? 2 : 1] +
                 " (quorvel --help lists the options)");
        return Command::refused;
    }
    if (version) {
        return Command::version;
    }
    // Has to come before read_values, which would take an empty limit, budget or thread count as
    // not given. A count of 0 means the option was left out and passes both tests.
    for (CLI::Option* value : values) {
        // A value given empty is a slip, not the option left out.
        if (value->count() == 1 && value->as<std::string>().empty()) {
            complain(value->get_name() +
                     " is given empty: give it a value (quorvel --help lists the options)");
            return Command::refused;
        }
        if (value->count() > 1) {
            complain(value->get_name() + " is given " + std::to_string(value->count()) +
                     " times: give it once (quorvel --help lists the options)");
            return Command::refused;
        }
    }
    // read_values prints its own refusal, so nothing more is said here.
    return read_values(given, options) ? Command::solve : Command::refused;
}

std::string input_name(const Options& options) {
    return options.file == "-" ? std::string("standard input") : options.file;
}

// The goal is left out on purpose of the test: with two colours, lighting every light counts here
// as well as turning every light off. The help text gives these rules the larger boards.
bool any_size_rule(const quorvel::Rule& rule) {
    return rule.shape == quorvel::SHAPE_CROSS && !rule.wrap && rule.colours == 2;
}

// Stricter than any_size_rule by the goal alone: goal 1 under the cross with 2 colours and no wrap
// passes there and fails here.
bool plain_rule(const quorvel::Rule& rule) {
    return any_size_rule(rule) && rule.goal == quorvel::PLAIN_RULE.goal;
}

const std::string& help_text() {
    // Built once, at the first call, and kept until the program ends, so the reference returned
    // stays valid. The board sides and the thread limit come from the library's constants, but
    // other figures, such as the 1000 answers of --limit and the 2 to 9 colours, are plain text
    // and must be changed here by hand when the code's values change.
    static const std::string text =
        "Usage: quorvel [OPTION]... [FILE]\n"
        "  or:  quorvel --graph [OPTION]... FILE\n"
        "  or:  quorvel --census [OPTION]... --connected N | --all N | FILE | --merge FILE...\n"
        "Solves the toggle puzzle on the board in FILE, or on standard input when FILE\n"
        "is - or not given: prints the fewest presses that turn every light off (or to\n"
        "the colour --goal names), as the board again with each digit the times to\n"
        "press that button. Under the plain rule a press flips its own light and the\n"
        "lights above, below, left and right of it, and each digit is 0 or 1. The\n"
        "output is a board file too.\n"
        "\n"
        "A board file has one row a line, top row first, a digit for each light's\n"
        "colour (0 dark, 1 lit), with spaces, tabs or commas between them if you like.\n"
        "The plain rule (and it with every light to be lit) takes boards of 1 x 1 to " +
        std::to_string(quorvel::MAX_BOARD_SIDE) + " x " + std::to_string(quorvel::MAX_BOARD_SIDE) +
        ",\nevery other rule 1 x 1 to " + std::to_string(quorvel::OTHER_RULES_SIDE) + " x " +
        std::to_string(quorvel::OTHER_RULES_SIDE) +
        ".\n"
        "\n"
        "What to print:\n"
        "  -a, --all          every answer, up to --limit of them\n"
        "  -n, --limit N      with --all: at most N answers (1000 unless given)\n"
        "  -c, --count        only the number of answers the board has\n"
        "  -q, --quick        the answer quorvex prints (5 x 5 boards, the plain rule)\n"
        "  -e, --explain      for a board with no answer: why, and the fewest lights to\n"
        "                     change so that it has one\n"
        "      --json         one JSON object, for scripts\n"
        "  -b, --budget N     the search for the fewest presses tries at most about N\n"
        "                     answers; past it the answer is said to be at most so many\n"
        "                     presses and at least so many (unless given, the library's\n"
        "                     own: about a second of search)\n"
        "  -j, --threads T    that search on T threads, 1 (the default in every mode,\n"
        "                     which prints the same answer on every machine) to " +
        std::to_string(quorvel::MAX_THREADS) +
        ",\n"
        "                     or 0 for every core\n"
        "The rule:\n"
        "  -w, --wrap         the edges wrap round: the board is a torus\n"
        "  -s, --shape SHAPE  the lights a press steps: cross (the default), x, block,\n"
        "                     sigma, or the 25 cells of the 5 x 5 window round the\n"
        "                     button, 0 and 1 row by row, written together or joined by -\n"
        "  -k, --colours K    the colours of a light, 2 (the default) to 9 (or --colors)\n"
        "  -g, --goal C       the colour every light must reach, 0 (the default) to K - 1\n"
        "The file:\n"
        "      --puzzle       read FILE as quorvex reads a puzzle file: the first five\n"
        "                     digits of its first five lines, notes below them left alone\n"
        "Graphs:\n"
        "      --graph FILE   solve each graph of FILE (graph6 or sparse6 lines, or an\n"
        "                     edge list; - for standard input): its fewest presses found,\n"
        "                     a digit a vertex, a line a graph (\"no answer\" for none);\n"
        "                     with -l, --lights DIGITS, -k, -g, --open, -b, -c, -a, -n, -j,\n"
        "                     -e, --json, --from-zero (quorvel --graph --help says them)\n"
        "      --census ...   count graphs by their number of answers and print one JSON\n"
        "                     object (quorvel --census --help says its options)\n"
        "\n"
        "  -h, --help         print this and end\n"
        "      --version      print the version and end\n"
        "\n"
        "A census or a --graph run past a second shows its progress on standard error\n"
        "when that is a terminal.\n"
        "\n"
        "Exit status: 0 solved, 1 no answer, 64 bad usage, 65 not a board file, 66 the\n"
        "file cannot be read, 70 out of memory, 74 the output cannot be written.\n"
        "man quorvel says the rest.\n";
    return text;
}

}  // namespace companion
