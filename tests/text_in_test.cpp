#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support.h"

namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

struct ReadCase {
    const char* name;
    std::string bytes;
    Lines lines;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadTextLine : public testing::TestWithParam<ReadCase> {};

// Each case is read whole, then one raw byte at a time, then seven at a time,
// so that no rule depends on where the host's reads happen to end.
TEST_P(ReadTextLine, AppliesTheTextModeRules) {
    const ReadCase& c = GetParam();
    for (int chunk : {1 << 20, 1, 7}) {
        test::MemorySource source{c.bytes, chunk};
        EXPECT_EQ(test::read_all_lines(&source), c.lines) << "read " << chunk << " bytes at a time";
    }
}

const std::string piece(1023, '7');

INSTANTIATE_TEST_SUITE_P(
    Rules, ReadTextLine,
    testing::Values(ReadCase{"Empty", "", {}},
                    ReadCase{"LinesKeepTheirLineFeed", "ab\ncd\n", {"ab\n", "cd\n"}},
                    ReadCase{"LastLineNeedsNoLineFeed", "ab\ncd", {"ab\n", "cd"}},
                    ReadCase{"CrLfReadsAsLf", "ab\r\n\r\ncd\r\n", {"ab\n", "\n", "cd\n"}},
                    ReadCase{"EveryCrIsDropped", "0\r10\r\r10\n\r", {"01010\n"}},
                    ReadCase{"FirstSubEndsTheInput",
                             "ab\ncd" + test::SUB + "ef\ngh\n" + test::SUB,
                             {"ab\n", "cd"}},
                    ReadCase{"SubAtTheStartLeavesNothing", test::SUB + "ab\n", {}},
                    ReadCase{"NulIsKeptInTheLine", "a\0b\n\0\n"s, {"a\0b\n"s, "\0\n"s}},
                    ReadCase{"PiecesOfAtMost1023", piece + piece + "\n", {piece, piece, "\n"}},
                    ReadCase{"Exactly1023AndLineFeed", piece + "\nx\n", {piece, "\n", "x\n"}},
                    ReadCase{"CrDoesNotCountTowardsAPiece", "\r\r" + piece + "\r\n", {piece, "\n"}},
                    ReadCase{"HighBytesPassUnchanged", "\xff\x80\x1b\n", {"\xff\x80\x1b\n"}}),
    test::case_name<ReadCase>);

TEST(ReadTextLine, SmallBufferSplitsLines) {
    test::MemorySource source{"abcde\nf\n"};
    EXPECT_EQ(test::read_all_lines(&source, 3), (Lines{"ab", "cd", "e\n", "f\n"}));
}

TEST(ReadTextLine, AReadErrorEndsTheInputAndLosesThePiece) {
    // The error strikes inside the third line: the first two stand, the part
    // of the third already read is lost, and nothing after it is read.
    test::MemorySource source{"ab\ncd\nef\ngh\n", 1, 7};
    EXPECT_EQ(test::read_all_lines(&source), (Lines{"ab\n", "cd\n"}));
    test::MemorySource at_start{"ab\n", 1 << 20, 0};
    EXPECT_EQ(test::read_all_lines(&at_start), Lines{});
}

TEST(ReadTextLine, StaysEndedAfterTheEnd) {
    test::MemorySource source{"a\n" + test::SUB + "b\n"};
    platform::TextIn in;
    test::attach(&in, &source);
    char line[16];
    EXPECT_EQ(platform::read_text_line(&in, line, sizeof line), 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(platform::read_text_line(&in, line, sizeof line), 0);
    }
}

}  // namespace
