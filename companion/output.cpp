/*
 * Makes text fit for messages and carries standard output through one fixed buffer. Puts fill the
 * buffer, which goes to stdout when more arrives and finds it full, or on a flush, so the last
 * piece waits there until finish. The first failed write is kept with its errno; later bytes are
 * dropped and finish replaces the caller's status. Messages bypass the buffer, so output that must
 * come before one needs a flush first.
 */
#include "companion/output.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace companion {

namespace {

// The high four bits pick the first digit and the low four the second, so a byte below 0x10 still
// gets two: 0x07 becomes \x07.
void add_hex(unsigned char byte, std::string* text) {
    const char* digits = "0123456789ABCDEF";
    *text += "\\x";
    *text += digits[byte >> 4];
    *text += digits[byte & 0xF];
}

// The length of the UTF-8 character that starts at text[at] when it is
// well formed and not a C1 control (U+0080 to U+009F); 0 otherwise.
std::size_t printable_utf8(std::string_view text, std::size_t at) {
    auto lead = static_cast<unsigned char>(text[at]);
    // 0xC3 gives 2, 0xE2 gives 3 and 0xF0 gives 4. A continuation byte with no lead (0x80 to 0xBF)
    // gives 0, as do 0xC0 and 0xC1, which could only start overlong forms.
    std::size_t length = lead >= 0xF0 && lead <= 0xF4  ? 4
                         : lead >= 0xE0                ? 3
                         : lead >= 0xC2 && lead < 0xE0 ? 2
                                                       : 0;
    // The end of the text is checked before a following byte is read, so a character cut short is
    // refused. Leads from 0xF5 up took the 3 above and are turned away here.
    if (length == 0 || at + length > text.size() || lead >= 0xF5) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    // U+0085 is the bytes C2 85: after this 0, escaped writes \xC2, then meets 85 alone and writes
    // \x85.
    if (lead == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0) {
        return 0;  // a C1 control
    }
    return length;
}

}  // namespace

std::string escaped(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x20 && byte < 0x7F) {
            plain += text[at++];
            continue;
        }
        if (byte >= 0x80) {
            std::size_t length = printable_utf8(text, at);
            if (length > 0) {
                plain.append(text.substr(at, length));
                at += length;
                continue;
            }
        }
        switch (byte) {
        case '\n':
            plain += "\\n";
            break;
        case '\r':
            plain += "\\r";
            break;
        case '\t':
            plain += "\\t";
            break;
        default:
            add_hex(byte, &plain);
            break;
        }
        ++at;
    }
    return plain;
}

// The line feed is added after the escaping, which would otherwise turn it into a backslash and an
// n.
std::string complaint(std::string_view message) { return "quorvel: " + escaped(message) + "\n"; }

void say(const std::string& line) {
    static_cast<void>(std::fwrite(line.data(), 1, line.size(), stderr));
}

void complain(std::string_view message) { say(complaint(message)); }

Output::Output() : buffer_(std::make_unique_for_overwrite<char[]>(PIECE)) {}

void Output::put(std::string_view text) {
    while (!text.empty()) {
        if (used_ == PIECE) {
            write_buffer();
        }
        std::size_t room = std::min(PIECE - used_, text.size());
        std::memcpy(buffer_.get() + used_, text.data(), room);
        used_ += room;
        text.remove_prefix(room);
    }
}

void Output::put_digits(const std::uint8_t* cells, std::size_t count) {
    while (count > 0) {
        if (used_ == PIECE) {
            write_buffer();
        }
        std::size_t room = std::min(PIECE - used_, count);
        char* out = buffer_.get() + used_;
        for (std::size_t i = 0; i < room; ++i) {
            out[i] = static_cast<char>('0' + cells[i]);
        }
        used_ += room;
        cells += room;
        count -= room;
    }
}

void Output::write_buffer() {
    if (!failed_ && used_ > 0) {
        // Cleared so that a short write which sets no errno leaves error_ at 0, for which finish
        // has its own words, and not at an earlier call's number.
        errno = 0;
        std::size_t taken = std::fwrite(buffer_.get(), 1, used_, stdout);
        written_ += taken;
        if (taken != used_) {
            failed_ = true;
            error_ = errno;
        }
    }
    // Emptied after a failure too: with used_ left at PIECE, put would find no room and loop for
    // ever.
    used_ = 0;
}

bool Output::flush() {
    write_buffer();
    if (!failed_ && std::fflush(stdout) != 0) {
        failed_ = true;
        error_ = errno;
    }
    return !failed_;
}

Status Output::finish(Status status) {
    if (flush()) {
        return status;
    }
    // Said without taking memory: the output may have failed for want of it.
    const char* why = error_ != 0 ? std::strerror(error_) : "the write took nothing";
    if (written_ == 0) {
        static_cast<void>(std::fprintf(stderr, "quorvel: cannot write standard output: %s\n", why));
    } else {
        static_cast<void>(std::fprintf(stderr,
                                       "quorvel: standard output stopped after %llu bytes: %s\n",
                                       static_cast<unsigned long long>(written_), why));
    }
    return OUTPUT_FAILED;
}

}  // namespace companion
