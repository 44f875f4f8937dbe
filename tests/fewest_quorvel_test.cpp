// quorvel's fewest under --budget, as a user runs it: a budget of at least
// 2^quiet sets proves past 32 quiet sets (once the size of the default
// budget's work stood in for the budget's, and quorvel printed a worse
// answer with no bound), and a larger budget never prints more presses.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/child_process.h"

namespace {

using test::Child;
using test::Launch;

Child run(const std::vector<std::string>& args, const std::string& board) {
    test::Directory directory({{"board.txt", board}});
    Launch launch;
    launch.program = std::filesystem::absolute(QUORVEL_PROGRAM).string();
    launch.args = args;
    launch.args.emplace_back("board.txt");
    launch.directory = directory.path();
    return test::start(launch);
}

std::string all_lit(int columns, int rows) {
    std::string board;
    for (int row = 0; row < rows; ++row) {
        board += std::string(static_cast<std::size_t>(columns), '1') + "\n";
    }
    return board;
}

// A number field of quorvel's JSON object, or -1.
long long field(const std::string& json, const std::string& name) {
    std::string key = "\"" + name + "\":";
    std::size_t at = json.find(key);
    if (at == std::string::npos) {
        return -1;
    }
    std::size_t from = at + key.size();
    std::size_t end = json.find_first_not_of("0123456789", from);
    return end == from ? -1 : std::stoll(json.substr(from, end - from));
}

std::string threads() {
    unsigned machine = std::thread::hardware_concurrency();
    return std::to_string(machine < 1 ? 1 : (machine > 64 ? 64 : machine));
}

TEST(QuorvelBudget, ABudgetOfTwoToTheQuietSetsProvesAtThirtyFour) {
    // 2^32 combinations: tens of times slower under a sanitizer.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a proof of 2^32 combinations under the sanitizer";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    GTEST_SKIP() << "a proof of 2^32 combinations under the sanitizer";
#endif
#endif
    // 83 x 71: 34 quiet sets.
    std::string board = all_lit(83, 71);
    Child quick = run({"--json", "--budget", "1048576"}, board);
    ASSERT_EQ(quick.status, 0) << quick.err;
    EXPECT_NE(quick.out.find("\"proven\":false"), std::string::npos);
    Child proof =
        run({"--json", "--budget", std::to_string(std::uint64_t{1} << 34), "--threads", threads()},
            board);
    ASSERT_EQ(proof.status, 0) << proof.err;
    EXPECT_NE(proof.out.find("\"proven\":true"), std::string::npos) << proof.out.substr(0, 300);
    long long presses = field(proof.out, "presses");
    EXPECT_GT(presses, 0);
    EXPECT_EQ(field(proof.out, "lower_bound"), presses);
    EXPECT_LE(presses, field(quick.out, "presses"));
    EXPECT_GE(presses, field(quick.out, "lower_bound"));
    // The plain output says nothing of a proof it made.
    Child plain =
        run({"--budget", std::to_string(std::uint64_t{1} << 34), "--threads", threads()}, board);
    ASSERT_EQ(plain.status, 0);
    EXPECT_EQ(plain.err, "");
}

TEST(QuorvelBudget, ALargerBudgetNeverPrintsMorePresses) {
    // 61 x 61: 40 quiet sets, each budget short of the proof.
    std::string board = all_lit(61, 61);
    long long presses = -1;
    long long bound = -1;
    for (int log = 16; log <= 36; log += 10) {
        SCOPED_TRACE(log);
        Child found = run({"--json", "--budget", std::to_string(std::uint64_t{1} << log)}, board);
        ASSERT_EQ(found.status, 0) << found.err;
        long long now = field(found.out, "presses");
        long long at_least = field(found.out, "lower_bound");
        EXPECT_GT(now, 0);
        if (presses >= 0) {
            EXPECT_LE(now, presses);
            EXPECT_GE(at_least, bound);
        }
        presses = now;
        bound = at_least;
    }
}

}  // namespace
