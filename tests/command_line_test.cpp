/*
 * Checks how platform::split_command_line cuts one line into arguments: blanks separate, double
 * quotes group, and a backslash escapes only a quote right after it. Each row of a table goes
 * through split, which calls the function with just the promised room and copies the result into
 * strings to compare. A last test takes away one byte or one slot at a time and expects -1.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "tests/support.h"

namespace {

using Arguments = std::vector<std::string>;

struct SplitCase {
    const char* name;
    std::string line;
    Arguments arguments;
};

// gtest finds this by the argument's type and prints the case's name in failures, where it would
// otherwise dump the raw bytes of the struct.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

// Splits with exactly the room the header promises is enough.
Arguments split(const std::string& line) {
    std::vector<char> storage(line.size() + 1);
    // Arguments need a blank between them, so n characters hold at most (n + 1) / 2, and one more
    // slot takes the closing null. For "a b c" that is 3 + 1 = 4.
    std::vector<char*> values((line.size() + 1) / 2 + 1);
    int count = platform::split_command_line(line.c_str(), storage.data(), storage.size(),
                                             values.data(), static_cast<int>(values.size()));
    EXPECT_GE(count, 0) << "the promised room was not enough";
    Arguments arguments;
    for (int i = 0; i < count; ++i) {
        arguments.emplace_back(values[static_cast<std::size_t>(i)]);
    }
    // The check above does not stop the function, so a count of -1 gets here and must not become
    // an index.
    if (count >= 0) {
        EXPECT_EQ(values[static_cast<std::size_t>(count)], nullptr);
    }
    return arguments;
}

class SplitCommandLine : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLine, FollowsTheProgramsRules) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(split(c.line), c.arguments);
}

// The strings are C++ literals: "a\\\"b" is the four characters a\"b on the command line and
// yields the three characters a"b.
INSTANTIATE_TEST_SUITE_P(
    Rules, SplitCommandLine,
    testing::Values(
        SplitCase{"Empty", "", {}}, SplitCase{"OnlyBlanks", " \t  ", {}},
        SplitCase{"ProgramAndFile", "quorvex.exe puzzle.txt", {"quorvex.exe", "puzzle.txt"}},
        SplitCase{"RunsOfSpacesAndTabs", "a \t \tb\t\tc   d", {"a", "b", "c", "d"}},
        SplitCase{"LeadingAndTrailingBlanks", "  \ta b \t ", {"a", "b"}},
        SplitCase{"OtherWhitespaceIsOrdinary", "a\nb\rc\vd", {"a\nb\rc\vd"}},
        SplitCase{"QuotesGroupAndAreRemoved", "\"my puzzle.txt\" x", {"my puzzle.txt", "x"}},
        SplitCase{"TabsInsideQuotes", "\"a\t b\"", {"a\t b"}},
        SplitCase{"QuotesInTheMiddle", "my\" \"puzzle.txt", {"my puzzle.txt"}},
        SplitCase{"TouchingPiecesFormOneArgument", "\"a\"b\"c\"d", {"abcd"}},
        SplitCase{"EmptyQuotesAlone", "\"\"", {""}},
        SplitCase{"EmptyQuotesBetweenOthers", "a \"\" b", {"a", "", "b"}},
        SplitCase{"EmptyQuotesAtTheEnd", "a \"\"", {"a", ""}},
        SplitCase{"QuoteAfterQuote", "\"\"\"\" \"a\"\"b\"", {"", "ab"}},
        SplitCase{"EscapedQuoteOutsideQuotes", "a\\\"b", {"a\"b"}},
        SplitCase{"EscapedQuoteInsideQuotes", "\"a \\\" b\"", {"a \" b"}},
        SplitCase{"EscapedQuoteDoesNotOpenQuotes", "\\\"a b", {"\"a", "b"}},
        SplitCase{"EscapedQuoteAlone", "\\\"", {"\""}},
        // Only the backslash right before the quote escapes it: the first
        // of two is kept, and so is the quote the second one escapes.
        SplitCase{"TwoBackslashesBeforeAQuote", "a\\\\\"b c", {"a\\\"b", "c"}},
        SplitCase{"BackslashBeforeOtherCharacters",
                  "C:\\games\\lights\\p.txt \\n",
                  {"C:\\games\\lights\\p.txt", "\\n"}},
        SplitCase{"DoubledBackslashesStay", "\\\\server\\share", {"\\\\server\\share"}},
        SplitCase{"BackslashAtTheEnd", "a\\ b\\", {"a\\", "b\\"}},
        SplitCase{"BackslashAtTheEndInsideQuotes", "\"a\\", {"a\\"}},
        SplitCase{"NoWildcards", "*.txt ? p?.* [ab]", {"*.txt", "?", "p?.*", "[ab]"}},
        SplitCase{"UnclosedQuoteRunsToTheEnd", "a \"b c  ", {"a", "b c  "}},
        SplitCase{"UnclosedQuoteAloneIsAnEmptyArgument", "a \"", {"a", ""}},
        SplitCase{"PercentIsOrdinary", "%s%n", {"%s%n"}}),
    test::case_name<SplitCase>);

// The room the header promises is exactly what the worst lines take: a
// storage byte per character plus one, and for many one-character
// arguments, every promised slot.
TEST(SplitCommandLineRoom, TooLittleRoomIsRefusedNotOverrun) {
    const char* line = "a b c";
    // Exactly enough for the five characters and three arguments of the line. The refusals below
    // claim less than the arrays really have.
    char storage[6];
    char* values[4];
    EXPECT_EQ(platform::split_command_line(line, storage, sizeof storage, values, 4), 3);
    EXPECT_EQ(platform::split_command_line(line, storage, sizeof storage, values, 3), -1);
    EXPECT_EQ(platform::split_command_line(line, storage, sizeof storage - 1, values, 4), -1);
    // Even an empty line needs a slot for the closing null, but with no argument to store it needs
    // no storage, as the next call shows.
    EXPECT_EQ(platform::split_command_line("", storage, sizeof storage, values, 0), -1);
    EXPECT_EQ(platform::split_command_line("", storage, 0, values, 1), 0);
}

}  // namespace
