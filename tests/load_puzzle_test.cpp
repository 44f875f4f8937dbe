/*
 * Feeds byte strings to load_puzzle through in-memory streams and checks the returned Load, the
 * exact bytes written and, for rows_read, the whole board. Each entry of the table at the end
 * becomes one test, which attaches a fresh source and sink, runs the loader once, finishes the
 * output and only then compares. The helpers build an input and the board expected from it, so the
 * two must change together.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/puzzle_file.h"
#include "tests/support.h"

namespace {

using app::Load;
using namespace std::string_literals;

const std::string ROWS = "01010\n11100\n00111\n10001\n01110\n";
const std::vector<std::string> ROWS_BOARD = {"01010", "11100", "00111", "10001", "01110"};
// Compared byte for byte with the output: this message has no line end, while TOO_FEW ends in CR
// LF.
const std::string PREMATURE = "A line in puzzle.txt ends premiturly";
const std::string TOO_FEW = "The file puzzle.txt has fewer than five rows\r\n";

struct LoadCase {
    const char* name;
    std::string bytes;
    Load result;
    std::vector<std::string> board;  // for rows_read
};

// row0 brings its own line end, as the other four rows follow it directly; a case can so end the
// row differently.
std::string rows_with(const std::string& row0) { return row0 + "11100\n00111\n10001\n01110\n"; }

std::vector<std::string> board_with(const std::string& row0) {
    std::vector<std::string> rows = ROWS_BOARD;
    rows[0] = row0;
    return rows;
}

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadPuzzle : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadPuzzle, ReadsTheFirstFiveUsableLines) {
    const LoadCase& c = GetParam();
    test::MemorySource source{c.bytes};
    platform::TextIn in;
    test::attach(&in, &source);
    test::MemorySink sink;
    platform::TextOut out;
    test::attach(&out, &sink);
    // Zeroed because the memcmp below compares every byte of it.
    quorvel::Board board{};
    Load result = app::load_puzzle(&in, "puzzle.txt", &board, &out);
    ASSERT_TRUE(platform::finish_text(&out));
    EXPECT_EQ(result, c.result);
    // Chosen by the expected result, not the returned one: the EXPECT_EQ above does not stop the
    // test, so a wrong result still has its output compared. The board is checked for rows_read
    // only, so the other cases leave theirs empty.
    switch (c.result) {
    case Load::rows_read: {
        EXPECT_EQ(sink.bytes, "");
        quorvel::Board expected = test::board_from(c.board);
        EXPECT_EQ(0, std::memcmp(&board, &expected, sizeof board));
        break;
    }
    case Load::premature_line:
        EXPECT_EQ(sink.bytes, PREMATURE);
        break;
    case Load::too_few_rows:
        EXPECT_EQ(sink.bytes, TOO_FEW);
        break;
    }
}

// One more character splits the line: with a space added, the remainder has no digits and gives
// premature_line; with 00000 added, it is the second row, so four line feeds yield five rows.
const std::string long_row = "10101" + std::string(1018, ' ');  // 1023 characters

// The label case takes the 1 of row1 as its first digit, so the 0101 after it makes 10101. A NUL
// hides the rest of its line: 010, NUL, 10 leaves three digits, while a leading NUL leaves a blank
// line, which is skipped. SUB ends the input, so the two good rows after it do not count. The s
// suffix keeps the NUL inside its literal, where a plain one would be cut short.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadPuzzle,
    testing::Values(
        LoadCase{"PlainRows", ROWS, Load::rows_read, ROWS_BOARD},
        LoadCase{"SpacesBetweenDigits", rows_with("0 1 0 1 0\n"), Load::rows_read, ROWS_BOARD},
        LoadCase{"CommasBetweenDigits", rows_with("0,1,0,1,0\n"), Load::rows_read, ROWS_BOARD},
        LoadCase{"LetterBeforeEachDigit", rows_with("a0b1c0d1e0\n"), Load::rows_read, ROWS_BOARD},
        LoadCase{"SevenDigitsUseTheFirstFive", rows_with("0101011\n"), Load::rows_read, ROWS_BOARD},
        LoadCase{"AnyDigitIsStored", rows_with("9 8 7 6 5\n"), Load::rows_read,
                 board_with("98765")},
        LoadCase{"LabelDigitCounts", rows_with("row1: 0101\n"), Load::rows_read,
                 board_with("10101")},
        LoadCase{"BlankLinesAnywhere", "\n\n01010\n\n11100\r\n\r\n00111\n10001\n\n01110\n\n",
                 Load::rows_read, ROWS_BOARD},
        LoadCase{"CrLfEndings", "01010\r\n11100\r\n00111\r\n10001\r\n01110\r\n", Load::rows_read,
                 ROWS_BOARD},
        LoadCase{"LoneCrInsideARowVanishes", rows_with("010\r10\n"), Load::rows_read, ROWS_BOARD},
        LoadCase{"LastRowWithoutLineFeed", "01010\n11100\n00111\n10001\n01110", Load::rows_read,
                 ROWS_BOARD},
        LoadCase{"OneCharacterLastLineIsSkipped",
                 "01010\n11100\n00111\n10001\n\n1",
                 Load::too_few_rows,
                 {}},
        LoadCase{"SixthLineIsNeverExamined", ROWS + "abc\n", Load::rows_read, ROWS_BOARD},
        LoadCase{"NothingAfterTheFifthRowIsRead", ROWS + "\x1a\0zz\n"s, Load::rows_read,
                 ROWS_BOARD},
        LoadCase{"FourDigits", rows_with("0101\n") + "00000\n", Load::premature_line, {}},
        LoadCase{"FourDigitsInALaterRow",
                 "01010\n11100\n0011\n10001\n01110\n",
                 Load::premature_line,
                 {}},
        LoadCase{"OneCharacterAndLineFeed", "1\n" + ROWS, Load::premature_line, {}},
        LoadCase{"OnlyASpace", " \n" + ROWS, Load::premature_line, {}},
        LoadCase{"OnlyATab", "\t\n" + ROWS, Load::premature_line, {}},
        LoadCase{"NulEndsTheLine", rows_with("010" + test::NUL + "10\n"), Load::premature_line, {}},
        LoadCase{"NulFirstMakesTheLineBlank", test::NUL + "99999\n" + ROWS, Load::rows_read,
                 ROWS_BOARD},
        LoadCase{"SubAfterTheThirdRow",
                 "01010\n11100\n00111\n" + test::SUB + "10001\n01110\n",
                 Load::too_few_rows,
                 {}},
        LoadCase{"SubInsideARow",
                 "01010\n11" + test::SUB + "100\n00111\n10001\n01110\n",
                 Load::premature_line,
                 {}},
        LoadCase{"Empty", "", Load::too_few_rows, {}},
        LoadCase{"BlankLinesOnly", "\n\r\n\n", Load::too_few_rows, {}},
        LoadCase{"RowOf1023AndLineFeed", long_row + "\n11100\n00111\n10001\n01110\n",
                 Load::rows_read, board_with("10101")},
        LoadCase{"RowOf1024LeavesAUsableRemainder",
                 long_row + " \n11100\n00111\n10001\n01110\n",
                 Load::premature_line,
                 {}},
        LoadCase{"RemainderOfALongLineIsARow",
                 long_row + "00000\n11100\n00111\n10001\n",
                 Load::rows_read,
                 {"10101", "00000", "11100", "00111", "10001"}},
        LoadCase{"RemainderAfterTheFifthRowIsIgnored",
                 "01010\n11100\n00111\n10001\n" + long_row + " \n",
                 Load::rows_read,
                 {"01010", "11100", "00111", "10001", "10101"}}),
    test::case_name<LoadCase>);

}  // namespace
