#include "companion/board_file.h"

#include <array>

namespace companion {

BoardReader::BoardReader(int colours, BoardCells* board) : colours_(colours), board_(board) {
    board_->columns = 0;
    board_->rows = 0;
    board_->colour.clear();
}

bool BoardReader::fail(BoardError error) {
    read_.error = error;
    read_.line = line_;
    read_.column = column_;
    board_->colour.clear();
    return false;
}

bool BoardReader::end_line() {
    if (in_row_ > 0) {
        if (board_->rows == 0) {
            board_->columns = in_row_;
        } else if (in_row_ != board_->columns) {
            read_.cells = in_row_;
            read_.first = board_->columns;
            return fail(BoardError::ragged);
        }
        ++board_->rows;
        in_row_ = 0;
    }
    ++line_;
    column_ = 0;
    return true;
}

bool BoardReader::cell(std::uint8_t colour) {
    if (colour >= colours_ || in_row_ == quorvel::MAX_BOARD_SIDE ||
        board_->rows == quorvel::MAX_BOARD_SIDE) {
        read_.byte = static_cast<unsigned char>('0' + colour);
        return fail(colour >= colours_                   ? BoardError::other_digit
                    : in_row_ == quorvel::MAX_BOARD_SIDE ? BoardError::row_too_long
                                                         : BoardError::too_many_rows);
    }
    board_->colour.push_back(colour);
    ++in_row_;
    return true;
}

namespace {

// What each byte is to the reader: a digit's value, or one of these.
enum Kind : std::uint8_t { BLANK = 10, LINE_END = 11, TAIL = 12, STRAY = 13 };

constexpr std::array<std::uint8_t, 256> kinds() {
    std::array<std::uint8_t, 256> kind{};
    for (std::size_t c = 0; c < kind.size(); ++c) {
        kind[c] = (c & 0xC0) == 0x80 ? TAIL : STRAY;  // a UTF-8 character's later bytes
    }
    for (std::size_t digit = 0; digit < 10; ++digit) {
        kind['0' + digit] = static_cast<std::uint8_t>(digit);
    }
    kind[' '] = kind['\t'] = kind[','] = BLANK;
    kind['\r'] = kind['\n'] = LINE_END;
    return kind;
}

constexpr std::array<std::uint8_t, 256> KIND = kinds();

}  // namespace

void BoardReader::expect(std::size_t bytes) {
    std::size_t most = static_cast<std::size_t>(quorvel::MAX_BOARD_SIDE) *
                       static_cast<std::size_t>(quorvel::MAX_BOARD_SIDE);
    board_->colour.reserve(bytes < most ? bytes : most);
}

bool BoardReader::feed(const char* bytes, std::size_t size) {
    if (read_.error != BoardError::none) {
        return false;
    }
    for (std::size_t i = 0; i < size; ++i) {
        auto c = static_cast<unsigned char>(bytes[i]);
        std::uint8_t kind = KIND[c];
        bool crlf = after_cr_ && c == '\n';
        after_cr_ = c == '\r';
        column_ += kind != TAIL && kind != LINE_END ? 1 : 0;  // a UTF-8 character counts once
        if (kind < BLANK) {
            if (!cell(kind)) {
                return false;
            }
        } else if (kind == LINE_END) {
            if (!crlf && !end_line()) {  // an LF after a CR ends no other line
                return false;
            }
        } else if (kind != BLANK) {
            read_.byte = c;
            return fail(BoardError::stray_byte);
        }
    }
    return true;
}

BoardRead BoardReader::finish() {
    if (read_.error == BoardError::none && end_line() && board_->rows == 0) {
        read_.error = BoardError::no_rows;
    }
    if (read_.error != BoardError::none) {
        board_->colour.clear();
    }
    return read_;
}

}  // namespace companion
