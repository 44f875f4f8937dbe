#include "companion/board_file.h"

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

bool BoardReader::cell(unsigned char digit) {
    read_.byte = digit;
    if (digit - '0' >= colours_) {
        return fail(BoardError::other_digit);
    }
    if (in_row_ == quorvel::MAX_BOARD_SIDE) {
        return fail(BoardError::row_too_long);
    }
    if (board_->rows == quorvel::MAX_BOARD_SIDE) {
        return fail(BoardError::too_many_rows);
    }
    board_->colour.push_back(static_cast<std::uint8_t>(digit - '0'));
    ++in_row_;
    return true;
}

bool BoardReader::feed(const char* bytes, std::size_t size) {
    if (read_.error != BoardError::none) {
        return false;
    }
    for (std::size_t i = 0; i < size; ++i) {
        auto c = static_cast<unsigned char>(bytes[i]);
        bool crlf = after_cr_ && c == '\n';
        after_cr_ = c == '\r';
        if (crlf) {
            continue;  // the line ended at its CR
        }
        if (c == '\r' || c == '\n') {
            if (!end_line()) {
                return false;
            }
            continue;
        }
        if ((c & 0xC0) != 0x80) {  // a UTF-8 character's later bytes share its column
            ++column_;
        }
        if (c >= '0' && c <= '9') {
            if (!cell(c)) {
                return false;
            }
        } else if (c != ' ' && c != '\t' && c != ',') {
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
