// changes_search.h for the page's build, which has a size to keep to and
// boards up to 20 x 20: every class numbered in the mixed radix of the
// weights' orders, in one array, and the breadth-first search from 0 over
// them kept in the work and grown, a layer at a time, until it meets the
// board's class. The moves are the distinct classes a single change makes.
// A step of the budget is a class expanded; where the classes do not fit
// the array the budget's memory allows, too_many.
#include "solver/questions/changes_search.h"

#ifdef QUORVEL_SMALL_CODE

#include <algorithm>
#include <cstring>

namespace quorvel {

namespace {

constexpr std::uint32_t SMALL_TAG = 0x51565343;  // "QVSC"
constexpr std::uint32_t START = 0xFFFFFFU;       // the move field of 0 itself
constexpr std::uint64_t MOST_CLASSES = std::uint64_t{1} << 20;
constexpr std::size_t ALIGN = 16;

struct Header {
    std::uint32_t tag;
    int digits;
    std::uint32_t classes;
    std::uint32_t moves;
    std::uint32_t radius;  // every class this many moves from 0 is met
    std::uint32_t last;    // the classes met in that layer
};

struct Small {
    Header* header;
    std::uint32_t* place;  // a weight's place in a class's number
    std::uint8_t* order;
    std::uint32_t* code;  // a cell's class for one step of its light
    std::uint32_t* move;  // a move's class
    std::uint32_t* move_cell;
    std::uint8_t* move_step;
    std::uint32_t* entry;  // a class: depth << 24 | move + 1; 0 unmet
    std::uint8_t* board;   // one weight, then the board changed
};

// The classes, 0 when they are more than the array may hold.
std::uint32_t classes_of(const ChangeWeights* w, std::uint64_t budget) {
    std::uint64_t most =
        std::min(MOST_CLASSES, 16 * (budget == 0 ? DEFAULT_CHANGES_BUDGET : budget));
    std::uint64_t classes = 1;
    for (int j = 0; j < w->count && classes <= most; ++j) {
        classes *= static_cast<std::uint64_t>(w->order(w->context, j));
    }
    return classes <= most ? static_cast<std::uint32_t>(classes) : 0;
}

std::size_t carve(const ChangeWeights* w, std::uint32_t classes, unsigned char* base, Small* s) {
    std::size_t at = 0;
    auto take = [&](std::size_t bytes) {
        unsigned char* block = base == nullptr ? nullptr : base + at;
        at += (bytes + ALIGN - 1) / ALIGN * ALIGN;
        return static_cast<void*>(block);
    };
    auto digits = static_cast<std::size_t>(std::max(1, w->count));
    std::size_t moves =
        std::min<std::size_t>(classes, w->cells * static_cast<std::size_t>(w->colours));
    s->header = static_cast<Header*>(take(sizeof(Header)));
    s->place = static_cast<std::uint32_t*>(take(4 * digits));
    s->order = static_cast<std::uint8_t*>(take(digits));
    s->code = static_cast<std::uint32_t*>(take(4 * w->cells));
    s->move = static_cast<std::uint32_t*>(take(4 * moves));
    s->move_cell = static_cast<std::uint32_t*>(take(4 * moves));
    s->move_step = static_cast<std::uint8_t*>(take(moves));
    s->entry = static_cast<std::uint32_t*>(take(4 * static_cast<std::size_t>(classes)));
    s->board = static_cast<std::uint8_t*>(take(w->cells));
    return at;
}

// a + times x b, digit by digit.
std::uint32_t add(const Small* s, std::uint32_t a, std::uint32_t b, int times) {
    std::uint32_t sum = 0;
    for (int j = 0; j < s->header->digits; ++j) {
        int o = s->order[j];
        auto da = static_cast<int>(a / s->place[j] % static_cast<std::uint32_t>(o));
        auto db = static_cast<int>(b / s->place[j] % static_cast<std::uint32_t>(o));
        sum += static_cast<std::uint32_t>(((da + times * db) % o + o) % o) * s->place[j];
    }
    return sum;
}

// Each cell's code, the moves, and the search from 0 at its start.
bool build(const ChangeWeights* w, std::uint32_t classes, Small* s) {
    Header* h = s->header;
    *h = Header{0, w->count, classes, 0, 0, 1};
    std::memset(s->code, 0, 4 * w->cells);
    std::uint32_t place = 1;
    for (int j = 0; j < w->count; ++j) {
        if (!w->weight(w->context, j, s->board)) {
            return false;
        }
        int order = w->order(w->context, j);
        s->order[j] = static_cast<std::uint8_t>(order);
        s->place[j] = place;
        for (std::size_t cell = 0; cell < w->cells; ++cell) {
            s->code[cell] += s->board[cell] % static_cast<std::uint32_t>(order) * place;
        }
        place *= static_cast<std::uint32_t>(order);
    }
    std::memset(s->entry, 0, 4 * static_cast<std::size_t>(classes));
    for (std::size_t cell = 0; cell < w->cells; ++cell) {
        for (int step = 1; step < w->colours; ++step) {
            std::uint32_t m = add(s, 0, s->code[cell], step);
            if (m != 0 && s->entry[m] == 0) {
                s->entry[m] = 1;
                s->move[h->moves] = m;
                s->move_cell[h->moves] = static_cast<std::uint32_t>(cell);
                s->move_step[h->moves++] = static_cast<std::uint8_t>(step);
            }
        }
    }
    for (std::uint32_t i = 0; i < h->moves; ++i) {
        s->entry[s->move[i]] = 0;
    }
    s->entry[0] = START;
    h->tag = SMALL_TAG;
    return true;
}

// Grows the search from 0 a layer at a time until it meets target; false
// when the budget runs out first.
bool grow(Small* s, std::uint32_t target, std::uint64_t budget) {
    Header* h = s->header;
    while (s->entry[target] == 0 && h->last != 0) {
        if (h->last > budget) {
            return false;
        }
        budget -= h->last;
        std::uint32_t met = 0;
        for (std::uint32_t n = 0; n < h->classes; ++n) {
            if (s->entry[n] == 0 || s->entry[n] >> 24 != h->radius) {
                continue;
            }
            for (std::uint32_t i = 0; i < h->moves; ++i) {
                std::uint32_t next = add(s, n, s->move[i], 1);
                if (s->entry[next] == 0) {
                    s->entry[next] = (h->radius + 1) << 24 | (i + 1);
                    ++met;
                }
            }
        }
        h->radius += met == 0 ? 0 : 1;
        h->last = met;
    }
    return s->entry[target] != 0;
}

}  // namespace

std::size_t changes_search_bytes(const ChangeWeights* weights, std::uint64_t budget) {
    Small s{};
    return carve(weights, classes_of(weights, budget), nullptr, &s);
}

Status search_changes(const ChangeWeights* weights, const std::uint8_t* lights,
                      std::uint64_t budget, bool fresh, std::uint8_t* changed, int* changes,
                      void* work, std::size_t bytes) {
    std::uint32_t classes = classes_of(weights, budget);
    Small s{};
    if (carve(weights, classes, static_cast<unsigned char*>(work), &s) > bytes) {
        return Status::bad_storage;  // not reached: the caller checked the work
    }
    if (classes == 0) {
        return Status::too_many;
    }
    Header* h = s.header;
    if ((fresh || h->tag != SMALL_TAG || h->classes != classes) && !build(weights, classes, &s)) {
        return Status::too_large;
    }
    const int k = weights->colours;
    std::uint32_t target = 0;
    for (std::size_t cell = 0; cell < weights->cells; ++cell) {
        target = add(&s, target, s.code[cell], (weights->goal - lights[cell] + k) % k);
    }
    if (!grow(&s, target, budget == 0 ? DEFAULT_CHANGES_BUDGET : budget)) {
        return Status::too_many;
    }
    std::memcpy(s.board, lights, weights->cells);
    for (std::uint32_t x = target; (s.entry[x] & START) != START;) {
        std::uint32_t i = (s.entry[x] & START) - 1;
        std::uint8_t* light = &s.board[s.move_cell[i]];
        *light = static_cast<std::uint8_t>((*light + s.move_step[i]) % k);
        x = add(&s, x, s.move[i], -1);
    }
    int count = 0;
    for (std::size_t cell = 0; cell < weights->cells; ++cell) {
        count += s.board[cell] != lights[cell] ? 1 : 0;
    }
    std::memcpy(changed, s.board, weights->cells);
    *changes = count;
    return Status::ok;
}

}  // namespace quorvel

#endif
