// In-memory ends for the text reader and writer, so tests can feed exact
// bytes in and see exact bytes come out.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_in.h"
#include "platform/text_out.h"
#include "solver/console/board.h"

namespace test {

// Raw bytes served at most chunk at a time; fail_at, when set, is the offset
// at which a read error strikes instead of data.
struct MemorySource {
    std::string bytes;
    int chunk = 1 << 20;
    long fail_at = -1;
    long offset = 0;
};

void attach(platform::TextIn* in, MemorySource* source);

// Every line read_text_line returns from the source, with a line buffer of
// size bytes.
std::vector<std::string> read_all_lines(MemorySource* source, int size = 1024);

// Collects what reaches the host; refuses every write once fail is set.
struct MemorySink {
    std::string bytes;
    bool fail = false;
};

void attach(platform::TextOut* out, MemorySink* sink);

// A board from five strings of five digits each, row 0 first.
quorvel::Board board_from(const std::vector<std::string>& rows);

// The two bytes that end text early: 0x1A ends the input, NUL a line.
inline const std::string SUB = "\x1a";
inline const std::string NUL(1, '\0');

// Names a parameterised case after its name member.
template <class Case>
std::string case_name(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

}  // namespace test
