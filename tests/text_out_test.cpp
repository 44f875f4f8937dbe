/*
 * Drives the text writer into a memory sink and compares the exact bytes that arrive. Output may
 * wait in the writer's buffer, so each test calls finish_text before it looks at the sink, and
 * that call's result also reports earlier write failures.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/text_out.h"
#include "tests/support.h"

namespace {

using namespace std::string_literals;

TEST(TextOut, EveryLineFeedLeavesAsCrLfAndNothingElseChanges) {
    test::MemorySink sink;
    platform::TextOut out;
    test::attach(&out, &sink);
    // The s suffix and put_bytes carry the NUL through by length. The CR already before a line
    // feed stays, so "\r\n" leaves as "\r\r\n".
    const std::string bytes = "a\n\nb\r\n%s%d\0\x1a\xff\n"s;
    platform::put_bytes(&out, bytes.data(), bytes.size());
    platform::put_text(&out, "end\n");
    ASSERT_TRUE(platform::finish_text(&out));
    EXPECT_EQ(sink.bytes, "a\r\n\r\nb\r\r\n%s%d\0\x1a\xff\r\nend\r\n"s);
}

TEST(TextOut, LongTextPassesWholeAcrossTheBuffer) {
    // Line feeds where a CR LF pair straddles the buffer's end.
    std::string text;
    std::string expected;
    for (int i = 0; i < 3 * static_cast<int>(platform::TEXT_OUT_BUFFER); ++i) {
        // Each seven characters in, starting with a line feed, become eight out.
        char c = i % 7 == 0 ? '\n' : static_cast<char>('a' + i % 26);
        text += c;
        expected += c == '\n' ? "\r\n" : std::string(1, c);
    }
    test::MemorySink sink;
    platform::TextOut out;
    test::attach(&out, &sink);
    platform::put_text(&out, text.c_str());
    ASSERT_TRUE(platform::finish_text(&out));
    EXPECT_EQ(sink.bytes, expected);
}

TEST(TextOut, AFailedWriteIsReportedAtTheEnd) {
    test::MemorySink sink;
    sink.fail = true;
    platform::TextOut out;
    test::attach(&out, &sink);
    platform::put_text(&out, "lost\n");
    EXPECT_FALSE(platform::finish_text(&out));

    // A failure in an early flush is not forgotten when the host recovers,
    // and nothing after the lost bytes is written.
    test::MemorySink flaky;
    flaky.fail = true;
    test::attach(&out, &flaky);
    // One byte more than the buffer holds forces a write while the sink still refuses; a shorter
    // run could wait until fail is cleared.
    const std::string many(platform::TEXT_OUT_BUFFER + 1, 'x');
    platform::put_bytes(&out, many.data(), many.size());
    flaky.fail = false;
    platform::put_text(&out, "more");
    EXPECT_FALSE(platform::finish_text(&out));
    EXPECT_EQ(flaky.bytes, "");
}

}  // namespace
