/*
 * Connects the platform's text reader and writer to strings in memory through callbacks whose
 * context is the test's own source or sink. That object must outlive the reading or writing, and
 * it carries the offset or the collected bytes between calls.
 */
#include "tests/support.h"

#include <algorithm>
#include <cstring>

namespace test {

namespace {

int read_memory(void* context, unsigned char* buffer, int capacity) {
    auto* source = static_cast<MemorySource*>(context);
    long left = static_cast<long>(source->bytes.size()) - source->offset;
    long count = std::min<long>({left, capacity, source->chunk});
    // A read that would cross fail_at is cut short there, and the next one fails. With fail_at 7
    // and a large chunk, the first call gives 7 bytes and later calls give -1, as the offset no
    // longer moves.
    if (source->fail_at >= 0 && source->offset + count > source->fail_at) {
        count = source->fail_at - source->offset;
        if (count == 0) {
            return -1;
        }
    }
    std::memcpy(buffer, source->bytes.data() + source->offset, static_cast<std::size_t>(count));
    source->offset += count;
    return static_cast<int>(count);
}

bool write_memory(void* context, const char* bytes, std::size_t count) {
    auto* sink = static_cast<MemorySink*>(context);
    if (sink->fail) {
        return false;
    }
    sink->bytes.append(bytes, count);
    return true;
}

}  // namespace

void attach(platform::TextIn* in, MemorySource* source) {
    platform::text_in_init(in, read_memory, source);
}

std::vector<std::string> read_all_lines(MemorySource* source, int size) {
    platform::TextIn in;
    attach(&in, source);
    std::vector<std::string> lines;
    std::vector<char> line(static_cast<std::size_t>(size));
    int length = 0;
    // The returned length, not a NUL, bounds each line, so NUL bytes inside it survive. The source
    // is not rewound afterwards.
    while ((length = platform::read_text_line(&in, line.data(), size)) > 0) {
        lines.emplace_back(line.data(), static_cast<std::size_t>(length));
    }
    return lines;
}

void attach(platform::TextOut* out, MemorySink* sink) {
    platform::text_out_init(out, write_memory, sink);
}

quorvel::Board board_from(const std::vector<std::string>& rows) {
    quorvel::Board board{};
    for (int row = 0; row < quorvel::GRID_SIZE; ++row) {
        for (int column = 0; column < quorvel::GRID_SIZE; ++column) {
            // A missing row or digit makes at() throw; extra ones are ignored.
            board.cell[row][column] =
                rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column)) - '0';
        }
    }
    return board;
}

}  // namespace test
