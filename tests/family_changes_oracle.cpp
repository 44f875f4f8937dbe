// family_changes_oracle.h: the breadth-first search over the classes of
// boards (their syndromes), and the fewest changes it gives.
#include "family_changes_oracle.h"
#include "solver/engines/family/family_parts.h"

namespace quorvel {

namespace {

using family_parts::difference_to_goal;
using family_parts::left_times;
using family_parts::same_size;

// by_move holds move numbers and two marks in the same 16 bits, this one and START (0xFFFE), so
// every move number has to stay below 0xFFFE.
constexpr std::uint16_t NOT_MOVED = 0xFFFF;  // by_move while the search has not reached it

// The syndrome's digits of lights, one per generator.
void syndrome_digits(const FamilySystem* system, const ColourBoard* lights, int* digits) {
    int difference[SMALL_CELLS];
    difference_to_goal(system, lights, difference);
    for (int j = 0; j < system->generator_count; ++j) {
        const Generator* generator = &system->generator[j];
        const FamilyPart* part = &system->part[generator->part];
        // Each digit is reduced by its own generator's order, the same order fewest_family_changes
        // uses as that digit's radix when it packs them into one number.
        digits[j] =
            left_times(part, generator->index, difference, system->cells) % generator->order;
    }
}

// Digit-wise sum of two syndromes in the generators' mixed radix.
std::uint32_t add_syndromes(const FamilySystem* system, std::uint32_t a, std::uint32_t b) {
    std::uint32_t sum = 0;
    std::uint32_t radix = 1;
    for (int j = 0; j < system->generator_count; ++j) {
        std::uint32_t order = system->generator[j].order;
        // No carry passes between digits, so plain addition would not do: with orders 2 and 4, 3
        // (digits 1, 1) plus 1 (digits 1, 0) gives digits 0, 1, which is 2 and not 4.
        sum += (a % order + b % order) % order * radix;
        a /= order;
        b /= order;
        radix *= order;
    }
    return sum;
}

std::uint32_t negated_syndrome(const FamilySystem* system, std::uint32_t a) {
    std::uint32_t negated = 0;
    std::uint32_t radix = 1;
    for (int j = 0; j < system->generator_count; ++j) {
        std::uint32_t order = system->generator[j].order;
        // The outer remainder keeps a digit of 0 at 0 instead of letting it become order, which
        // would spill into the next digit.
        negated += (order - a % order) % order * radix;
        a /= order;
        radix *= order;
    }
    return negated;
}

}  // namespace

bool search_family_changes(const FamilySystem* system, ChangeWork* work) {
    // Cleared before anything can fail and set again only at the end, so a refused search leaves
    // no earlier result that looks current.
    work->system = nullptr;
    // Compared in 64 bits before the narrowing below; the limit also lets every syndrome fit the
    // 16-bit queue and index by_move.
    if (system->answer_count > static_cast<std::uint64_t>(MOST_SYNDROMES)) {
        return false;
    }
    auto syndromes = static_cast<std::uint32_t>(system->answer_count);
    int generators = system->generator_count;
    int k = system->rule.colours;
    for (std::uint32_t s = 0; s < syndromes; ++s) {
        work->by_move[s] = NOT_MOVED;
    }
    // Stepping a light by s takes s U's column at it off the board's U (G - L).
    int moves = 0;
    for (int cell = 0; cell < system->cells; ++cell) {
        for (int step = 1; step < k; ++step) {
            std::uint32_t syndrome = 0;
            // Taken from the last generator down, so generator 0 ends as the lowest digit, the
            // order in which add_syndromes and the search take digits off.
            for (int j = generators - 1; j >= 0; --j) {
                const Generator* generator = &system->generator[j];
                int order = generator->order;
                int column = system->part[generator->part].left[generator->index][cell];
                // This is minus step times column, modulo the order: with order 4, step 3 and
                // column 3, 9 % 4 is 1 and the digit is 3.
                int digit = (order - step * column % order) % order;
                work->move_digit[moves][j] = static_cast<std::uint8_t>(digit);
                syndrome = syndrome * static_cast<std::uint32_t>(order) +
                           static_cast<std::uint32_t>(digit);
            }
            // by_move serves here as a scratch mark for syndromes already made. A change with
            // syndrome 0 leaves the class as it is and is dropped; of several with one syndrome
            // the first cell and step stay. The digits written above for a dropped change are
            // overwritten by the next one.
            if (syndrome != 0 && work->by_move[syndrome] == NOT_MOVED) {
                work->by_move[syndrome] = 0;
                work->move_syndrome[moves] = syndrome;
                work->move_cell[moves] = static_cast<std::uint16_t>(cell);
                work->move_step[moves] = static_cast<std::uint8_t>(step);
                ++moves;
            }
        }
    }
    // The scratch marks come off before the search, which would otherwise take every class one
    // move away as already reached.
    for (int m = 0; m < moves; ++m) {
        work->by_move[work->move_syndrome[m]] = NOT_MOVED;
    }
    std::uint32_t order[16] = {};
    std::uint32_t radix[16] = {};
    for (int j = 0; j < generators; ++j) {
        order[j] = system->generator[j].order;
        // Place values of the digits: orders 2, 4, 4 give 1, 2, 8.
        radix[j] = j == 0 ? 1 : radix[j - 1] * order[j - 1];
    }
    work->by_move[0] = START;
    work->queue[0] = 0;
    std::uint32_t tail = 1;
    for (std::uint32_t head = 0; head < tail; ++head) {
        std::uint32_t state = work->queue[head];
        std::uint32_t digit[16] = {};
        // The state is split into digits once and reused for every move, which saves the divisions
        // in the inner loop.
        for (int j = 0, rest = static_cast<int>(state); j < generators; ++j) {
            digit[j] = static_cast<std::uint32_t>(rest) % order[j];
            rest /= static_cast<int>(order[j]);
        }
        for (int m = 0; m < moves; ++m) {
            std::uint32_t next = 0;
            for (int j = 0; j < generators; ++j) {
                // Both digits are below the order, so one subtraction is enough to reduce the sum:
                // with order 4, 3 + 2 = 5 becomes 1.
                std::uint32_t sum = digit[j] + work->move_digit[m][j];
                next += (sum >= order[j] ? sum - order[j] : sum) * radix[j];
            }
            // The queue runs in order of depth, so the first move to reach a class ends a shortest
            // path to it and is never replaced. Each class is queued once, which keeps tail within
            // the queue.
            if (work->by_move[next] == NOT_MOVED) {
                work->by_move[next] = static_cast<std::uint16_t>(m);
                work->queue[tail++] = static_cast<std::uint16_t>(next);
            }
        }
    }
    work->system = system;
    return true;
}

int fewest_family_changes(const FamilySystem* system, const ColourBoard* lights,
                          const ChangeWork* work, ColourBoard* changed) {
    if (!same_size(system, lights)) {
        return -1;
    }
    // Only the address is compared, so a system rebuilt in place still matches and needs a new
    // search first.
    if (work->system != system) {
        return -2;
    }
    *changed = *lights;
    int digits[MAX_GENERATORS] = {};
    syndrome_digits(system, lights, digits);
    std::uint32_t state = 0;
    for (int j = system->generator_count - 1; j >= 0; --j) {
        state = state * system->generator[j].order + static_cast<std::uint32_t>(digits[j]);
    }
    // Each light steps back by what the search's move stepped it on; each
    // light steps at most once, as two moves at one light would be one.
    int k = system->rule.colours;
    int count = 0;
    // by_move gives the last move on the path to state; taking its syndrome off leads to the class
    // one move nearer 0, so the loop runs as many times as the path has moves.
    for (; state != 0; ++count) {
        int m = work->by_move[state];
        // The step is taken back modulo k, with k added first to stay out of negative numbers: at
        // 5 colours, colour 1 less step 3 is 3.
        std::uint8_t* colour = &changed->colour[work->move_cell[m]];
        *colour = static_cast<std::uint8_t>((*colour + k - work->move_step[m]) % k);
        state = add_syndromes(system, state, negated_syndrome(system, work->move_syndrome[m]));
    }
    return count;
}

}  // namespace quorvel
