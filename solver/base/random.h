// The library's own random source, for the boards it makes: splitmix64,
// a draw below a bound by rejection, and Fisher and Yates' shuffle. No
// library's choices enter them, so a seed names the same board on every
// machine. Inside the library.
#pragma once

#include <cstdint>

namespace quorvel {

// splitmix64: the next number of the sequence that state names, and the
// state moved on. A few multiplications.
constexpr std::uint64_t next_random(std::uint64_t* state) {
    std::uint64_t z = (*state += 0x9e3779b97f4a7c15U);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9U;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebU;
    return z ^ (z >> 31);
}

// A number below bound (1 or more), every one as likely: draws that would
// favour the low numbers are thrown back. One draw, rarely more.
constexpr std::uint32_t random_below(std::uint64_t* state, std::uint32_t bound) {
    std::uint64_t threshold = (0 - std::uint64_t{bound}) % bound;
    for (;;) {
        std::uint64_t draw = next_random(state);
        if (draw >= threshold) {
            return static_cast<std::uint32_t>(draw % bound);
        }
    }
}

// Fisher and Yates' shuffle of the first count entries, from the last down.
template <typename T>
void shuffle(T* order, int count, std::uint64_t* state) {
    for (int i = count - 1; i > 0; --i) {
        auto j = static_cast<int>(random_below(state, static_cast<std::uint32_t>(i + 1)));
        T keep = order[i];
        order[i] = order[j];
        order[j] = keep;
    }
}

}  // namespace quorvel
