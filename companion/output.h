// How a run of quorvel ends and what it says: the exit statuses, the one
// line on standard error for every failure, and standard output, written as
// it is made from a buffer taken before the first byte, so that a long
// --all walk holds one piece at a time and a write that fails is said.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace companion {

enum Status : int {
    SOLVED = 0,           // an answer was printed
    NO_ANSWER = 1,        // the board has none (or the quick solver finds none)
    BAD_USAGE = 64,       // an option or argument that quorvel does not take
    BAD_BOARD = 65,       // the input is not a board file quorvel reads
    NO_INPUT = 66,        // the file could not be opened or read
    INTERNAL_ERROR = 70,  // out of memory: nothing a user can put right
    OUTPUT_FAILED = 74,   // standard output did not take every byte
};

// text with each control character (C0, DEL, and C1 as UTF-8 or as a lone
// byte) written as \n, \r, \t or \xHH, so that a name or an argument echoed
// in a message cannot move the terminal's cursor or end the line. A pass
// over the bytes.
std::string escaped(std::string_view text);

// The line for standard error: "quorvel: ", the message escaped, and a
// line feed.
std::string complaint(std::string_view message);

// Writes a line made by complaint on standard error, taking no memory. A
// failure to write there has nowhere left to be reported.
void say(const std::string& line);

// Writes complaint(message) on standard error.
void complain(std::string_view message);

// Standard output through one buffer of PIECE bytes, taken when it is made:
// nothing it prints after that needs memory. Give standard output no
// buffer of its own (setvbuf _IONBF), so that the bytes counted as written
// are those the system took.
class Output {
public:
    static constexpr std::size_t PIECE = std::size_t{1} << 16;
    Output();
    void put(std::string_view text);
    // Writes each of count cells (0 to 9) as its digit, '0' + cell: one
    // pass, a copy with an add that the compiler makes a vector loop.
    void put_digits(const std::uint8_t* cells, std::size_t count);
    void put(char c) {
        if (used_ == PIECE) {
            write_buffer();
        }
        buffer_[used_++] = c;
    }
    // Writes what is put so far and flushes standard output: false when a
    // write has failed, so that a line about what was printed is said only
    // once it is true.
    bool flush();
    // True once a write has failed; what is put after that is dropped.
    bool failed() const { return failed_; }
    // Writes what is left. On a failed write, says on standard error how
    // many bytes were taken and why the rest were not, and returns
    // OUTPUT_FAILED; otherwise status.
    Status finish(Status status);

private:
    void write_buffer();
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    std::uint64_t written_ = 0;
    int error_ = 0;  // errno of the failed write
    bool failed_ = false;
};

}  // namespace companion
