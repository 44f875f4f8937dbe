// The oracle of the fewest presses' search: a walk through every
// combination of the quiet sets by Gray code, one pattern addition a step,
// sharing no code with it; and random problems to hold it to.
#pragma once

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "solver/questions/min_weight.h"

namespace test {

struct Problem {
    int quiet_count = 0;
    int words = 0;
    std::vector<std::uint64_t> answer;
    std::vector<std::uint64_t> quiet;
    quorvel::MinWeightProblem view() const {
        return quorvel::MinWeightProblem{answer.data(), quiet.data(), quiet_count,
                                         words,         nullptr,      0};
    }
};

// Random patterns; sparse ones (each bit the and of `thinning` + 1 draws)
// leave many cells out of every quiet set and many alike.
inline Problem random_problem(int quiet_count, int words, int thinning, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    Problem p;
    p.quiet_count = quiet_count;
    p.words = words;
    p.answer.resize(static_cast<std::size_t>(words));
    p.quiet.resize(static_cast<std::size_t>(words) * static_cast<std::size_t>(quiet_count));
    for (std::uint64_t& w : p.answer) {
        w = random();
    }
    for (std::uint64_t& w : p.quiet) {
        w = random();
        for (int t = 0; t < thinning; ++t) {
            w &= random();
        }
    }
    return p;
}

struct Truth {
    int presses;
    std::uint64_t m;  // the smallest with the fewest
};

inline Truth every_combination(const Problem& p) {
    std::vector<std::uint64_t> x = p.answer;
    auto size = static_cast<std::size_t>(p.words);
    Truth best{1 << 30, 0};
    for (std::uint64_t g = 0; g < std::uint64_t{1} << p.quiet_count; ++g) {
        if (g != 0) {
            const std::uint64_t* set =
                p.quiet.data() + static_cast<std::size_t>(std::countr_zero(g)) * size;
            for (std::size_t w = 0; w < size; ++w) {
                x[w] ^= set[w];
            }
        }
        int count = 0;
        for (std::uint64_t w : x) {
            count += std::popcount(w);
        }
        std::uint64_t m = g ^ (g >> 1);
        if (count < best.presses || (count == best.presses && m < best.m)) {
            best = Truth{count, m};
        }
    }
    return best;
}

// The presses of the answer with the combination's quiet sets added.
inline int presses_of(const Problem& p, const std::vector<std::uint64_t>& combination) {
    std::vector<std::uint64_t> x = p.answer;
    auto size = static_cast<std::size_t>(p.words);
    for (int i = 0; i < p.quiet_count; ++i) {
        if ((combination[static_cast<std::size_t>(i / 64)] >> (i % 64) & 1U) != 0) {
            for (std::size_t w = 0; w < size; ++w) {
                x[w] ^= p.quiet[static_cast<std::size_t>(i) * size + w];
            }
        }
    }
    int count = 0;
    for (std::uint64_t w : x) {
        count += std::popcount(w);
    }
    return count;
}

}  // namespace test
