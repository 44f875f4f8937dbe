#include "platform/write_all.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support.h"

namespace {

// A host write call that answers from a script: each entry is what one call
// returns, a positive entry taking that many bytes (fewer if fewer are left).
struct Script {
    std::vector<long> answers;
    std::size_t next = 0;
    std::string taken;
};

long scripted_write(void* context, const char* bytes, std::size_t count) {
    auto* script = static_cast<Script*>(context);
    // A call past the end of the script fails, and is counted, so a loop
    // that goes on past it shows.
    if (script->next++ >= script->answers.size()) {
        return -1;
    }
    long answer = script->answers[script->next - 1];
    if (answer > 0) {
        answer = std::min(answer, static_cast<long>(count));
        script->taken.append(bytes, static_cast<std::size_t>(answer));
    }
    return answer;
}

struct WriteCase {
    const char* name;
    std::vector<long> answers;
    bool written;
    std::string taken;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class WriteAll : public testing::TestWithParam<WriteCase> {};

TEST_P(WriteAll, TakesEveryByteOrStopsAtTheFirstFailure) {
    const WriteCase& c = GetParam();
    Script script;
    script.answers = c.answers;
    EXPECT_EQ(platform::write_all(scripted_write, &script, "hello", 5), c.written);
    EXPECT_EQ(script.taken, c.taken);
    EXPECT_EQ(script.next, c.answers.size()) << "calls made";
}

INSTANTIATE_TEST_SUITE_P(Answers, WriteAll,
                         testing::Values(WriteCase{"AllAtOnce", {5}, true, "hello"},
                                         WriteCase{"InPieces", {2, 2, 1}, true, "hello"},
                                         WriteCase{
                                             "InterruptedThenWritten",
                                             {platform::WRITE_AGAIN, 3, platform::WRITE_AGAIN, 2},
                                             true,
                                             "hello"},
                                         WriteCase{"Failed", {2, -1}, false, "he"},
                                         // Nothing taken and no error is not retried for ever.
                                         WriteCase{"TookNothing", {3, 0}, false, "hel"}),
                         test::case_name<WriteCase>);

TEST(WriteAll, OfNothingCallsNothing) {
    Script script;
    EXPECT_TRUE(platform::write_all(scripted_write, &script, "", 0));
    EXPECT_EQ(script.next, 0U);
}

}  // namespace
