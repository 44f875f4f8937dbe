// The census: A334443 (the connected graphs on n vertices whose closed
// press has exactly one answer, OEIS) for n = 1 to 9 from geng in the
// process and from nauty-geng's lines alike; parts merged equal one whole
// run, for any number of threads; the merge's refusals and a bad line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "companion/census.h"

namespace {

// Both lists are indexed by n - 1: at n = 4, index 3, they say that 2 of the 6 connected graphs
// have exactly one answer.
const std::vector<std::uint64_t> A334443 = {1, 0, 1, 2, 9, 33, 290, 3692, 94280};
const std::vector<std::uint64_t> CONNECTED = {1, 1, 2, 6, 21, 112, 853, 11117, 261080};  // A001349

// The answers are keyed by text, so the count sought is under "1". A missing key means that no
// graph had one answer, as at n = 2, and reads as 0.
std::uint64_t one_answer(const companion::Census& census) {
    auto it = census.answers.find("1");
    return it == census.answers.end() ? 0 : it->second;
}

// Runs the external generator and counts the graphs it prints. The null test comes first in the
// condition, so census_lines is not called without a pipe. The check is an EXPECT because an
// ASSERT cannot be used in a function that returns a value; after a failure the caller still gets
// the census as it stands.
companion::Census from_pipe(const std::string& arguments, companion::CensusRule rule) {
    std::string command = "nauty-geng -q " + arguments;
    FILE* pipe = popen(command.c_str(), "r");  // NOLINT(cert-env33-c): nauty-geng is the oracle
    companion::Census census;
    std::string message;
    EXPECT_TRUE(pipe != nullptr && companion::census_lines(pipe, rule, 3, &census, &message))
        << message;
    if (pipe != nullptr) {
        pclose(pipe);
    }
    return census;
}

TEST(Census, A334443FromGengInTheProcessAndFromItsLines) {
    ASSERT_TRUE(companion::census_can_generate());
    for (int n = 1; n <= 9; ++n) {
        companion::Census census;
        std::string message;
        ASSERT_TRUE(companion::census_generate(n, true, {}, 0, 1, 4, &census, &message)) << message;
        EXPECT_EQ(census.graphs, CONNECTED[static_cast<size_t>(n - 1)]) << n;
        EXPECT_EQ(one_answer(census), A334443[static_cast<size_t>(n - 1)]) << n;
        EXPECT_EQ(census.eliminated_whole, n == 1 ? 1U : 0U) << n;  // each from its parent
        // The -c keeps geng to connected graphs, matching the true passed to census_generate;
        // without it the two sources would count different sets.
        companion::Census piped = from_pipe("-c " + std::to_string(n), {});
        EXPECT_EQ(piped.graphs, census.graphs) << n;
        EXPECT_EQ(piped.answers, census.answers) << n;
    }
}

// At more colours the census counts through the library's system, from
// geng's words or from the lines: the two must agree, on all graphs.
TEST(Census, MoreColoursAndTheOpenPressAgreeBetweenTheSources) {
    // Six colours matter because 6 is not prime: 2 and 3, for example, have no inverse modulo 6,
    // so a count that divides by any nonzero entry would go wrong.
    for (companion::CensusRule rule :
         {companion::CensusRule{true, 2}, companion::CensusRule{false, 3},
          companion::CensusRule{true, 6}}) {
        companion::Census census;
        std::string message;
        ASSERT_TRUE(companion::census_generate(6, false, rule, 0, 1, 2, &census, &message));
        EXPECT_EQ(census.graphs, 156U);
        companion::Census piped = from_pipe("6", rule);
        EXPECT_EQ(piped.answers, census.answers) << rule.colours;
    }
}

TEST(Census, PartsMergedEqualTheWholeForAnyThreads) {
    companion::Census whole;
    std::string message;
    ASSERT_TRUE(companion::census_generate(9, false, {}, 0, 1, 3, &whole, &message));
    EXPECT_EQ(whole.graphs, 274668U);  // A000088
    for (int parts : {2, 5}) {
        companion::Census sum;
        for (int part = 0; part < parts; ++part) {
            companion::Census one;
            // The thread count varies with the part, 1, 2, 3, 1, 2 over five parts, while the
            // whole run used 3, so one comparison covers both the split and the threads.
            ASSERT_TRUE(companion::census_generate(9, false, {}, part, parts, 1 + part % 3, &one,
                                                   &message));
            // Each part passes through its JSON text, so a field lost in writing or reading would
            // show in the sum as well as an error in the merge.
            ASSERT_TRUE(companion::census_merge(companion::census_json(one), &sum, &message))
                << message;
        }
        EXPECT_EQ(sum.graphs, whole.graphs);
        EXPECT_EQ(sum.answers, whole.answers);
        EXPECT_EQ(sum.done.size(), static_cast<size_t>(parts));
        EXPECT_NE(companion::census_json(sum).find("\"complete\":true"), std::string::npos);
    }
}

TEST(Census, TheMergeRefusesWhatDoesNotAddUp) {
    companion::Census a;
    companion::Census b;
    std::string message;
    ASSERT_TRUE(companion::census_generate(5, true, {}, 0, 2, 1, &a, &message));
    // This is part 1 of the same split in two, so neither its number nor its split clashes with
    // the first census. Only the choice of all graphs over connected ones differs, and the refusal
    // must come from that.
    ASSERT_TRUE(companion::census_generate(5, false, {}, 1, 2, 1, &b, &message));
    companion::Census sum;
    ASSERT_TRUE(companion::census_merge(companion::census_json(a), &sum, &message));
    EXPECT_FALSE(companion::census_merge(companion::census_json(a), &sum, &message));
    EXPECT_EQ(message, "part 0 twice");
    EXPECT_FALSE(companion::census_merge(companion::census_json(b), &sum, &message));
    EXPECT_EQ(message, "a census of another kind or split");
    // This is valid JSON of the wrong shape, a number where the answers should be a table; the
    // next input does not parse at all.
    EXPECT_FALSE(companion::census_merge("{\"answers\": 3}", &sum, &message));
    EXPECT_FALSE(companion::census_merge("not json", &sum, &message));
}

TEST(Census, ABadLineIsNamed) {
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    // The third line gives a graph6 size of three vertices but lacks the byte that holds their
    // edges. Sound lines stand on both sides of it, so the message must pick out the right one.
    ASSERT_GE(std::fputs("A_\nBw\nB\nCF\n", file), 0);
    // The same stream was just written, so it must be repositioned before it is read; otherwise
    // reading would begin at the end.
    std::rewind(file);
    companion::Census census;
    std::string message;
    EXPECT_FALSE(companion::census_lines(file, {}, 2, &census, &message));
    EXPECT_EQ(message, "line 3: not a graph6 or sparse6 line of a graph the census can count");
    (void)std::fclose(file);
}

}  // namespace
