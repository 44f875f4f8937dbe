// quorvel's board file reader, streamed, against a small reader of this
// test's own that takes the whole file at once, line by line, a byte at a
// time, sharing no code with it: on a table of inputs and on random ones
// biased to long runs of digits, each fed in pieces of every size from 1
// to past the reader's block, so that every boundary falls inside a run
// of digits, a CR LF and a UTF-8 character. Then the read limit: a source
// longer than it is refused having given at most one byte past it, and a
// size over it before a byte is drawn.
#include <gtest/gtest.h>

#include <quorvel/system.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "companion/board_file.h"
#include "companion/progress.h"

namespace {

using companion::BoardCells;
using companion::BoardError;
using companion::StreamRead;

constexpr int MAX = quorvel::MAX_BOARD_SIDE;
constexpr std::uint64_t NO_LIMIT = std::uint64_t{1} << 40;

// What a file reads as: the board, or the first refusal and where it is.
struct Reading {
    BoardError error = BoardError::none;
    std::uint64_t line = 0;
    std::uint64_t column = 0;  // for the errors said at a column
    int cells = 0;             // ragged: the line's cells and the first row's
    int first = 0;
    unsigned char byte = 0;
    int columns = 0;
    int rows = 0;
    std::vector<std::uint8_t> colour;

    bool operator==(const Reading&) const = default;
};

void PrintTo(const Reading& r, std::ostream* os) {
    *os << "error " << static_cast<int>(r.error) << " at line " << r.line << " column " << r.column
        << " cells " << r.cells << "/" << r.first << " byte " << static_cast<int>(r.byte) << ", "
        << r.columns << " x " << r.rows;
}

// The file split at each CR, LF and CR LF, then each line's bytes in turn.
Reading oracle(const std::string& file, int colours) {
    std::vector<std::string> lines(1);
    for (std::size_t at = 0; at < file.size(); ++at) {
        if (file[at] == '\r' || file[at] == '\n') {
            if (file[at] == '\r' && at + 1 < file.size() && file[at + 1] == '\n') {
                ++at;
            }
            lines.emplace_back();
        } else {
            lines.back() += file[at];
        }
    }
    Reading r;
    auto refuse = [&r](BoardError error, std::size_t line, std::uint64_t column) {
        r.error = error;
        r.line = line + 1;
        r.column = column;
        return r;
    };
    for (std::size_t number = 0; number < lines.size(); ++number) {
        std::uint64_t column = 0;
        int cells = 0;
        for (char c : lines[number]) {
            auto byte = static_cast<unsigned char>(c);
            column += (byte & 0xC0) == 0x80 ? 0 : 1;  // a UTF-8 character counts once
            if (c == ' ' || c == '\t' || c == ',') {
                continue;
            }
            r.byte = byte;
            if (c < '0' || c > '9') {
                return refuse(BoardError::stray_byte, number, column);
            }
            if (c - '0' >= colours) {
                return refuse(BoardError::other_digit, number, column);
            }
            if (cells == MAX) {
                return refuse(BoardError::row_too_long, number, column);
            }
            if (r.rows == MAX) {
                return refuse(BoardError::too_many_rows, number, column);
            }
            r.colour.push_back(static_cast<std::uint8_t>(c - '0'));
            ++cells;
        }
        r.byte = 0;
        if (cells > 0 && r.rows > 0 && cells != r.columns) {
            r.cells = cells;
            r.first = r.columns;
            r.colour.clear();
            r.columns = 0;
            r.rows = 0;
            return refuse(BoardError::ragged, number, 0);
        }
        if (cells > 0) {
            r.columns = cells;
            ++r.rows;
        }
    }
    if (r.rows == 0) {
        r.error = BoardError::no_rows;
    }
    return r;
}

// The streaming reader, its source giving at most piece bytes a call, and
// telling its size (as a regular file does) or not (as a pipe).
Reading streamed(const std::string& file, int colours, std::size_t piece, bool sized) {
    std::size_t next = 0;
    companion::FillBytes fill = [&](unsigned char* buffer, std::size_t capacity) {
        std::size_t count = std::min({capacity, piece, file.size() - next});
        std::copy_n(file.data() + next, count, buffer);
        next += count;
        return static_cast<long long>(count);
    };
    BoardCells board;
    StreamRead read =
        companion::read_board_stream(colours, NO_LIMIT, sized ? file.size() : 0, fill, &board);
    EXPECT_FALSE(read.too_long || read.failed);
    Reading r;
    r.error = read.board.error;
    r.line = read.board.line;
    r.byte = read.board.byte;
    bool at_column = r.error == BoardError::stray_byte || r.error == BoardError::other_digit ||
                     r.error == BoardError::row_too_long || r.error == BoardError::too_many_rows;
    r.column = at_column ? read.board.column : 0;
    r.cells = read.board.cells;
    r.first = read.board.first;
    if (r.error == BoardError::none) {
        r.columns = board.columns;
        r.rows = board.rows;
        r.colour = board.colour;
    } else {
        EXPECT_TRUE(board.colour.empty()) << "a refused board keeps no cells";
    }
    return r;
}

// The oracle's own refusals keep the cells before them: compare what the
// reader promises, nothing after an error.
Reading promised(Reading r) {
    if (r.error != BoardError::none) {
        r.colour.clear();
        r.columns = 0;
        r.rows = 0;
    }
    return r;
}

void expect_same(const std::string& file, int colours) {
    Reading expected = promised(oracle(file, colours));
    for (std::size_t piece = 1; piece <= 70; ++piece) {
        ASSERT_EQ(promised(streamed(file, colours, piece, true)), expected)
            << "in pieces of " << piece << " bytes";
    }
    ASSERT_EQ(promised(streamed(file, colours, file.size() + 1, false)), expected)
        << "whole, from a source of no known size";
}

// A number from 0 to count - 1.
std::size_t below(std::mt19937_64& random, std::size_t count) {
    return static_cast<std::size_t>(random() % count);
}

std::string digits(std::size_t count, std::uint64_t seed, int colours = 2) {
    std::mt19937_64 random(seed);
    std::string text(count, '0');
    for (char& c : text) {
        c = static_cast<char>('0' + below(random, static_cast<std::size_t>(colours)));
    }
    return text;
}

struct Input {
    const char* name;
    std::string file;
    int colours;
    BoardError error;  // what the oracle makes of it, so that the table says what each shows
};

void PrintTo(const Input& input, std::ostream* os) { *os << input.name; }

class StreamedReader : public testing::TestWithParam<Input> {};

TEST_P(StreamedReader, ReadsAsTheWholeFileReaderInPiecesOfEverySize) {
    const Input& input = GetParam();
    ASSERT_EQ(oracle(input.file, input.colours).error, input.error);
    expect_same(input.file, input.colours);
}

const std::string ROW_OF_100 = digits(100, 1);
const std::string WIDE = digits(MAX, 2);
// More cells than the reader stages at once.
const std::string PAST_THE_STAGE = [] {
    std::string rows;
    for (std::uint64_t row = 0; row < 20; ++row) {
        rows += digits(1000, 100 + row) + "\n";
    }
    return rows;
}();

INSTANTIATE_TEST_SUITE_P(
    Table, StreamedReader,
    testing::Values(
        Input{"Plain", "0101\n1010\n0011\n", 2, BoardError::none},
        Input{"CrLf", "01\r\n10\r\n", 2, BoardError::none},
        Input{"LoneCr", "01\r10\r11", 2, BoardError::none},
        Input{"CrCrLfIsTwoLineEnds", "01\r\r\n10\r\n", 2, BoardError::none},
        Input{"NoFinalLineEnd", "01\n10", 2, BoardError::none},
        Input{"BlankLines", "\n\n01\n \t,\n10\n\n\r\n", 2, BoardError::none},
        Input{"Separators", "0, 1\t0\n1 0 1\n,0,1,1,\n", 2, BoardError::none},
        Input{"LongRows", ROW_OF_100 + "\n" + digits(100, 3) + "\n" + digits(100, 4) + "\n", 2,
              BoardError::none},
        Input{"LongRowsCrLfNoFinal", ROW_OF_100 + "\r\n" + digits(100, 5) + "\r\n" + digits(100, 6),
              2, BoardError::none},
        Input{"LongRowsAfterLoneCrs", ROW_OF_100 + "\r" + ROW_OF_100 + "\r" + ROW_OF_100 + "\n", 2,
              BoardError::none},
        Input{"NineColours", digits(75, 7, 9) + "\n" + digits(75, 8, 9) + "\n", 9,
              BoardError::none},
        Input{"TheWidestRow", WIDE + "\n" + WIDE + "\n", 2, BoardError::none},
        Input{"PastTheStage", PAST_THE_STAGE, 2, BoardError::none},
        Input{"PastTheStageThenAShortRow", PAST_THE_STAGE + "0\n", 2, BoardError::ragged},
        Input{"DigitPastTwoColours", "0101\n0121\n", 2, BoardError::other_digit},
        Input{"DigitPastTwoColoursDeepInARun", ROW_OF_100 + "\n" + ROW_OF_100.substr(0, 70) + "2",
              2, BoardError::other_digit},
        Input{"DigitPastThreeColours", "012\n210\n3\n", 3, BoardError::other_digit},
        Input{"StrayLetter", "01x\n", 2, BoardError::stray_byte},
        Input{"StrayAfterALongRun", ROW_OF_100.substr(0, 45) + ";" + ROW_OF_100, 2,
              BoardError::stray_byte},
        Input{"Utf8CharactersCountOnce", "0 \xC3\xA9\n", 2, BoardError::stray_byte},
        Input{"LoneUtf8TailByte", "01\xA9\n", 2, BoardError::stray_byte},
        Input{"NulByte", std::string("01\n1", 4) + '\0', 2, BoardError::stray_byte},
        Input{"RowsOfUnequalLength", "01\n0\n", 2, BoardError::ragged},
        Input{"LongRowsOfUnequalLength", ROW_OF_100 + "\n" + ROW_OF_100.substr(1) + "\n", 2,
              BoardError::ragged},
        Input{"ShortLastRowWithoutLineEnd", ROW_OF_100 + "\r\n" + ROW_OF_100.substr(3), 2,
              BoardError::ragged},
        Input{"RowTooLong", WIDE + "1\n", 2, BoardError::row_too_long},
        Input{"RowTooLongWithSeparators", "1 " + WIDE + "\n", 2, BoardError::row_too_long},
        Input{"TooManyRows",
              [] {
                  std::string rows;
                  for (int row = 0; row <= MAX; ++row) {
                      rows += row % 2 == 0 ? "1\n" : "0\r\n";
                  }
                  return rows;
              }(),
              2, BoardError::too_many_rows},
        Input{"Empty", "", 2, BoardError::no_rows},
        Input{"BlanksOnly", "\n  \r\n\t,\n", 2, BoardError::no_rows}),
    [](const testing::TestParamInfo<Input>& each) { return std::string(each.param.name); });

// Random files over an alphabet weighted to digits, with runs of one
// byte repeated, so that blocks of digits, line ends and refusals fall
// everywhere; rows of equal length often enough to read whole.
TEST(StreamedReader, ReadsRandomFilesAsTheWholeFileReader) {
    std::mt19937_64 random(29);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same files every run
    const std::string alphabet = "0000000011111111222 ,\t\r\n\n\nx\xC3";
    int whole = 0;
    for (int file = 0; file < 400; ++file) {
        std::string text;
        if (file % 2 == 0) {
            // A board of equal rows, perhaps spoiled by one byte.
            std::size_t width = 1 + below(random, 90);
            std::size_t rows = 1 + below(random, 6);
            for (std::size_t row = 0; row < rows; ++row) {
                text += digits(width, random()) + (below(random, 3) == 0 ? "\r\n" : "\n");
            }
            if (below(random, 2) == 0) {
                text[below(random, text.size())] = alphabet[below(random, alphabet.size())];
            }
        } else {
            std::size_t length = below(random, 300);
            while (text.size() < length) {
                text.append(1 + below(random, 40), alphabet[below(random, alphabet.size())]);
            }
        }
        int colours = 2 + static_cast<int>(below(random, 2));
        whole += oracle(text, colours).error == BoardError::none ? 1 : 0;
        expect_same(text, colours);
        if (HasFatalFailure()) {
            ADD_FAILURE() << "file " << file << ": " << testing::PrintToString(text);
            return;
        }
    }
    EXPECT_GT(whole, 50) << "too few random files read as boards to test the whole reading";
}

// A source that never ends, counting what it gives.
struct Endless {
    std::uint64_t given = 0;
    companion::FillBytes fill() {
        return [this](unsigned char* buffer, std::size_t capacity) {
            std::fill_n(buffer, capacity, static_cast<unsigned char>(given % 7 == 0 ? '\n' : ' '));
            given += capacity;
            return static_cast<long long>(capacity);
        };
    }
};

TEST(StreamedReaderLimit, AnEndlessSourceIsRefusedOneBytePastTheLimit) {
    for (std::uint64_t limit :
         {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{1000},
          std::uint64_t{companion::STREAM_PIECE}, std::uint64_t{3} * companion::STREAM_PIECE + 5}) {
        Endless source;
        BoardCells board;
        StreamRead read = companion::read_board_stream(2, limit, 0, source.fill(), &board);
        EXPECT_TRUE(read.too_long) << limit;
        EXPECT_EQ(read.read, limit + 1);
        EXPECT_EQ(source.given, limit + 1);
        EXPECT_TRUE(board.colour.empty());
    }
}

TEST(StreamedReaderLimit, ASourceOfTheLimitIsReadAndOneByteMoreIsRefused) {
    const std::string board_file = ROW_OF_100 + "\n" + ROW_OF_100 + "\n";
    for (std::size_t extra : {std::size_t{0}, std::size_t{1}}) {
        std::string file = board_file + std::string(extra, '\n');
        std::size_t next = 0;
        companion::FillBytes fill = [&](unsigned char* buffer, std::size_t capacity) {
            std::size_t count = std::min(capacity, file.size() - next);
            std::copy_n(file.data() + next, count, buffer);
            next += count;
            return static_cast<long long>(count);
        };
        BoardCells board;
        StreamRead read = companion::read_board_stream(2, board_file.size(), 0, fill, &board);
        EXPECT_EQ(read.too_long, extra == 1);
        EXPECT_EQ(board.rows, extra == 1 ? 0 : 2);
    }
}

TEST(StreamedReaderLimit, ASizeOverTheLimitIsRefusedBeforeAByteIsDrawn) {
    Endless source;
    BoardCells board;
    StreamRead read = companion::read_board_stream(2, 1000, 1001, source.fill(), &board);
    EXPECT_TRUE(read.too_long);
    EXPECT_EQ(source.given, 0U);
    // A size within the limit is a hint only: the source's own end counts.
    Endless longer;
    read = companion::read_board_stream(2, 1000, 10, longer.fill(), &board);
    EXPECT_TRUE(read.too_long);
    EXPECT_EQ(longer.given, 1001U);
}

TEST(StreamedReaderLimit, AFailedReadStopsTheReadingAndTheStartIsKeptForTheHint) {
    // Blanks and line ends, which the reader passes over to the failed read.
    std::string file(std::size_t{3} * companion::HINT, ' ');
    for (std::size_t at = 0; at < file.size(); at += 7) {
        file[at] = at % 3 == 0 ? '\n' : ',';
    }
    std::size_t next = 0;
    companion::FillBytes fill = [&](unsigned char* buffer, std::size_t capacity) {
        std::size_t count = std::min({capacity, std::size_t{1000}, file.size() - next});
        std::copy_n(file.data() + next, count, buffer);
        next += count;
        return next > companion::HINT * 2 ? -1LL : static_cast<long long>(count);
    };
    BoardCells board;
    StreamRead read = companion::read_board_stream(2, NO_LIMIT, 0, fill, &board);
    EXPECT_TRUE(read.failed);
    EXPECT_TRUE(read.start == file.substr(0, companion::HINT));
}

// What a file holds from its start.
std::string contents(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        text += static_cast<char>(c);
    }
    return text;
}

// The progress line: drawn in place with its text escaped, redrawn at most
// once an interval, cleared at the end; nothing before the delay, and
// nothing at all off a terminal (a file here).
TEST(Progress, DrawsInPlaceAfterTheDelayAndClearsItsLine) {
    using std::chrono::hours;
    using std::chrono::milliseconds;
    std::FILE* drawn = std::tmpfile();
    ASSERT_NE(drawn, nullptr);
    {
        companion::Progress progress(drawn, true, milliseconds(0), hours(1));
        progress.show("1 of 64\n\x1b");
        progress.show("2 of 64");  // within the interval: not drawn
        progress.clear();
        progress.show("3 of 64");
    }
    EXPECT_EQ(contents(drawn), "\r1 of 64\\n\\x1B\x1b[K\r\x1b[K\r3 of 64\x1b[K\r\x1b[K");
    std::FILE* early = std::tmpfile();
    ASSERT_NE(early, nullptr);
    {
        companion::Progress progress(early, true, hours(1), milliseconds(0));
        progress.show("1 of 64");
    }
    EXPECT_EQ(contents(early), "");
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        companion::Progress progress(file);
        EXPECT_FALSE(progress.enabled());
        progress.show("1 of 64");
    }
    EXPECT_EQ(contents(file), "");
    for (std::FILE* f : {drawn, early, file}) {
        static_cast<void>(std::fclose(f));
    }
}

}  // namespace
