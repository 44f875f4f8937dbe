#include "companion/board_file.h"

#include <algorithm>
#include <memory>
#include <new>

#include "platform/process.h"

namespace companion {

namespace {

constexpr int MAX_SIDE = quorvel::MAX_BOARD_SIDE;

// The digits checked and converted together by the fast path: a block the
// compiler turns into a few vector instructions.
constexpr std::size_t BLOCK = 32;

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
    staged_ = 0;
    return false;
}

void BoardReader::flush() {
    std::vector<std::uint8_t>& colour = board_->colour;
    if (staged_ > colour.max_size() - colour.size()) {
        throw std::bad_alloc();  // more cells than this machine's vectors hold
    }
    colour.insert(colour.end(), stage_.begin(),
                  stage_.begin() + static_cast<std::ptrdiff_t>(staged_));
    staged_ = 0;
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

// One byte by its kind: the path for everything but a block of cells.
bool BoardReader::step(unsigned char byte) {
    std::uint8_t kind = KIND[byte];
    bool crlf = after_cr_ && byte == '\n';
    after_cr_ = byte == '\r';
    column_ += kind != TAIL && kind != LINE_END ? 1 : 0;  // a UTF-8 character counts once
    if (kind < BLANK) {
        if (kind >= colours_ || in_row_ == MAX_SIDE || board_->rows == MAX_SIDE) {
            read_.byte = byte;
            return fail(kind >= colours_      ? BoardError::other_digit
                        : in_row_ == MAX_SIDE ? BoardError::row_too_long
                                              : BoardError::too_many_rows);
        }
        if (staged_ == STAGE) {
            flush();
        }
        stage_[staged_++] = kind;
        ++in_row_;
        return true;
    }
    if (kind == LINE_END) {
        return crlf || end_line();  // an LF after a CR ends no other line
    }
    if (kind != BLANK) {
        read_.byte = byte;
        return fail(BoardError::stray_byte);
    }
    return true;
}

// The cells at the start of bytes, a block at a time while a whole block
// fits in the row and the board: each block is converted into the stage
// and checked by its largest value, which passes a block of digits alone
// (a board file without separators) with no branch per byte. Another block
// is taken up to its first byte that is neither a digit of a colour nor a
// blank, its digits packed together without a branch per byte: the blank,
// comma or tab between them adds no cell. Returns the bytes taken; the
// byte after them, if any is left, is for step.
std::size_t BoardReader::take_cells(const unsigned char* bytes, std::size_t size) {
    std::size_t taken = 0;
    const auto colours = static_cast<std::uint8_t>(colours_);
    while (size - taken >= BLOCK && in_row_ <= MAX_SIDE - static_cast<int>(BLOCK) &&
           board_->rows < MAX_SIDE) {
        if (staged_ > STAGE - BLOCK) {
            flush();
        }
        std::uint8_t* out = stage_.data() + staged_;
        const unsigned char* in = bytes + taken;
        std::uint8_t largest = 0;
        for (std::size_t k = 0; k < BLOCK; ++k) {
            auto value = static_cast<std::uint8_t>(in[k] - '0');
            out[k] = value;
            largest = std::max(largest, value);
        }
        std::size_t good = BLOCK;
        std::size_t cells = BLOCK;
        if (largest >= colours) {
            cells = 0;
            for (good = 0; good < BLOCK; ++good) {
                unsigned char byte = in[good];
                auto value = static_cast<std::uint8_t>(byte - '0');
                bool digit = value < colours;
                if (!digit && KIND[byte] != BLANK) {
                    break;
                }
                out[cells] = value;
                cells += digit ? 1 : 0;
            }
        }
        staged_ += cells;
        taken += good;
        in_row_ += static_cast<int>(cells);
        column_ += good;  // every byte taken is a character of its own
        if (good < BLOCK) {
            break;
        }
    }
    if (taken > 0) {
        after_cr_ = false;
    }
    return taken;
}

void BoardReader::expect(std::uint64_t bytes) {
    std::uint64_t most =
        static_cast<std::uint64_t>(MAX_SIDE) * static_cast<std::uint64_t>(MAX_SIDE);
    std::uint64_t cells = std::min(bytes, most);
    if (cells > board_->colour.max_size()) {
        return;  // the hint is past what a vector holds here: reading says so if it comes to it
    }
    try {
        board_->colour.reserve(static_cast<std::size_t>(cells));
    } catch (const std::bad_alloc&) {
        // A file of many blanks asks for more than its cells need.
    }
}

bool BoardReader::feed(const char* bytes, std::size_t size) {
    if (read_.error != BoardError::none) {
        return false;
    }
    const auto* in = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t at = 0;
    while (at < size) {
        at += take_cells(in + at, size - at);
        if (at < size && !step(in[at++])) {
            return false;
        }
    }
    return true;
}

BoardRead BoardReader::finish() {
    if (read_.error == BoardError::none) {
        flush();
        if (end_line() && board_->rows == 0) {
            read_.error = BoardError::no_rows;
        }
    }
    if (read_.error != BoardError::none) {
        board_->colour.clear();
    }
    return read_;
}

StreamRead read_board_stream(int colours, std::uint64_t limit, std::uint64_t size,
                             const FillBytes& fill, BoardCells* board) {
    StreamRead stream;
    BoardReader reader(colours, board);
    if (size > limit) {
        stream.too_long = true;
        return stream;
    }
    // A source of no known size (a pipe) may hold the largest board: its
    // cells' storage is asked for whole, which takes address space alone
    // until the cells come, so that a growing board is never copied; but
    // not where asking commits the memory at once.
    reader.expect(size > 0 || !platform::untouched_memory_is_free() ? size : ~std::uint64_t{0});
    // Not zeroed: each page is first touched by the read that fills it.
    auto piece = std::make_unique_for_overwrite<unsigned char[]>(STREAM_PIECE);
    bool going = true;
    while (going) {
        // Never more than limit + 1 bytes in all: the one past it says too_long.
        std::uint64_t room = limit + 1 - stream.read;
        std::size_t want = room < STREAM_PIECE ? static_cast<std::size_t>(room) : STREAM_PIECE;
        long long count = fill(piece.get(), want);
        if (count < 0) {
            stream.failed = true;
            return stream;
        }
        if (count == 0) {
            break;
        }
        auto got = static_cast<std::size_t>(count);
        stream.read += got;
        if (stream.start.size() < HINT) {
            stream.start.append(piece.get(),
                                piece.get() + std::min(got, HINT - stream.start.size()));
        }
        if (stream.read > limit) {
            stream.too_long = true;
            board->colour.clear();
            return stream;
        }
        going = reader.feed(reinterpret_cast<const char*>(piece.get()), got);
    }
    stream.board = reader.finish();
    return stream;
}

}  // namespace companion
