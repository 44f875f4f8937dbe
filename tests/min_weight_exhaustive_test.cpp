// The fewest presses' search on 22 and 24 quiet sets, against the walk
// through all 2^24 combinations: a second or two natively.
#include <gtest/gtest.h>

#include <cstdint>

#include "solver/questions/min_weight.h"
#include "tests/min_weight_oracle.h"

namespace {

TEST(ExhaustiveMinWeight, MatchesEveryCombinationOf24QuietSets) {
    struct Case {
        int quiet_count;
        // A quiet set's bit is on with chance 1 in 2^(thinning + 1), so 2 gives 1 in 8.
        int thinning;
        int threads;
    };
    for (Case c : {Case{22, 1, 3}, Case{24, 0, 2}, Case{24, 2, 1}}) {
        test::Problem p = test::random_problem(c.quiet_count, 2, c.thinning, 24);
        test::Truth truth = test::every_combination(p);
        quorvel::MinWeightProblem view = p.view();
        // The all-ones limit lets the full search run, which `proven` below depends on; the local
        // search gets 0 steps.
        quorvel::MinWeightLimits limits{c.threads, ~std::uint64_t{0}, 0, 1};
        std::vector<std::uint64_t> work(quorvel::min_weight_work_bytes(&view, &limits) / 8);
        // Bit i stands for quiet set i, so one word holds all 24.
        std::uint64_t combination = 0;
        quorvel::MinWeight found =
            quorvel::min_weight(&view, &limits, work.data(), work.size() * 8, &combination);
        EXPECT_EQ(found.presses, truth.presses) << c.quiet_count;
        // Ties go to the smallest combination, so this holds for any thread count.
        EXPECT_EQ(combination, truth.m) << c.quiet_count;
        EXPECT_TRUE(found.proven);
    }
}

}  // namespace
