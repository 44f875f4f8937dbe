// changes_search.h: the classes of cells, the blocks of weights, and the
// search that meets in the middle over each block's syndromes. The page's
// build has its own smaller search (changes_search_small.cpp).
#include "solver/questions/changes_search.h"

#ifndef QUORVEL_SMALL_CODE

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>

namespace quorvel {

namespace {

constexpr std::uint32_t SEARCH_TAG = 0x51564353;  // "QVCS"
constexpr std::uint32_t NONE = 0xFFFFFFFFU;
constexpr std::uint64_t SATURATED = std::numeric_limits<std::uint64_t>::max();
constexpr std::size_t ALIGN = 16;
// A table is filled to half its slots at most.
constexpr std::uint64_t SLOTS_PER_NODE = 2;
// The memory a step of the budget may take, in bytes, and the most for the
// default budget's steps: they bound the array or the tables, and the
// classes where syndromes are long.
constexpr std::uint64_t BYTES_PER_STEP = 64;
constexpr std::uint64_t MEMORY_PER_DEFAULT = std::uint64_t{1} << 23;
// The array's entry holds a move below 2^24: 16 a class.
constexpr std::uint64_t MOST_DENSE_CLASSES = std::uint64_t{1} << 20;

// Bump carving of the work, in the size query and in the call alike.
class Take {
public:
    Take(void* base, std::size_t bytes) : base_(static_cast<unsigned char*>(base)), bytes_(bytes) {}
    template <typename T>
    T* take(std::uint64_t count) {
        return static_cast<T*>(bytes(count, sizeof(T)));
    }
    // count blocks of size bytes, rounded up to ALIGN; null past the
    // storage, or on overflow (failed).
    void* bytes(std::uint64_t count, std::size_t size) {
        if (count > (std::numeric_limits<std::size_t>::max() - ALIGN) / size / 2) {
            failed_ = true;
            return nullptr;
        }
        std::size_t rounded = (static_cast<std::size_t>(count) * size + ALIGN - 1) / ALIGN * ALIGN;
        std::size_t at = used_;
        if (used_ > std::numeric_limits<std::size_t>::max() - rounded) {
            failed_ = true;
            return nullptr;
        }
        used_ += rounded;
        return base_ == nullptr || used_ > bytes_ ? nullptr : base_ + at;
    }
    std::size_t used() const { return used_; }
    bool failed() const { return failed_; }

private:
    unsigned char* base_;
    std::size_t bytes_;
    std::size_t used_ = 0;
    bool failed_ = false;
};

// What the weights and budget make of the work.
struct Sizes {
    std::size_t cells;
    int digits;
    int colours;
    int goal;
    bool binary;            // every order 2: a digit a bit, a sum of syndromes their xor
    int per_word;           // digits a word: 64 of order 2, else 16 of 4 bits
    int words;              // of a whole syndrome
    std::uint64_t classes;  // the product of the orders, SATURATED past 2^64
    std::uint64_t class_cap;
    bool dense;  // every class a number, its search from 0 an array over them
    std::uint64_t forward_nodes;
    std::uint64_t backward_nodes;
};

bool operator==(const Sizes& a, const Sizes& b) {
    return a.cells == b.cells && a.digits == b.digits && a.colours == b.colours &&
           a.goal == b.goal && a.binary == b.binary && a.words == b.words &&
           a.class_cap == b.class_cap && a.dense == b.dense && a.forward_nodes == b.forward_nodes &&
           a.backward_nodes == b.backward_nodes;
}

std::uint64_t power_of_two_above(std::uint64_t n) {
    std::uint64_t p = 16;
    while (p < n) {
        p *= 2;
    }
    return p;
}

bool size_search(const ChangeWeights* w, std::uint64_t budget, Sizes* s) {
    if (w == nullptr || w->count < 0 || w->colours < 2 || w->colours > 16 || w->goal < 0 ||
        w->goal >= w->colours || w->cells == 0 || (w->count > 0 && w->order == nullptr) ||
        (w->count > 0 && w->weight == nullptr) || w->cells >= NONE) {
        return false;
    }
    *s = Sizes{};
    s->cells = w->cells;
    s->digits = w->count;
    s->colours = w->colours;
    s->goal = w->goal;
    s->binary = true;
    s->classes = 1;
    for (int j = 0; j < w->count; ++j) {
        int order = w->order(w->context, j);
        if (order < 2 || order > w->colours || w->colours % order != 0) {
            return false;
        }
        s->binary = s->binary && order == 2;
        auto o = static_cast<std::uint64_t>(order);
        s->classes = s->classes > SATURATED / o ? SATURATED : s->classes * o;
    }
    s->per_word = s->binary ? 64 : 16;
    s->words = std::max(1, (w->count + s->per_word - 1) / s->per_word);
    std::uint64_t steps = budget == 0 ? DEFAULT_CHANGES_BUDGET : budget;
    steps = std::min<std::uint64_t>(steps, std::uint64_t{1} << 40);
    auto words = static_cast<std::uint64_t>(s->words);
    // The memory the budget may take: BYTES_PER_STEP a step, at most
    // MEMORY_PER_DEFAULT for each default budget's worth of steps.
    std::uint64_t memory =
        std::min(BYTES_PER_STEP * (steps + 1),
                 MEMORY_PER_DEFAULT * std::max<std::uint64_t>(1, steps / DEFAULT_CHANGES_BUDGET));
    s->class_cap = std::min<std::uint64_t>({static_cast<std::uint64_t>(w->cells), s->classes,
                                            std::max<std::uint64_t>(1, memory / (8 * words + 32))});
    // A class's entry in the array is 4 bytes, a table's node some 60.
    s->dense = !w->tables && s->classes <= memory / 4 && s->class_cap <= MOST_DENSE_CLASSES;
    auto nodes = std::min<std::uint64_t>(
        {s->classes, steps / 2 + 1, std::max<std::uint64_t>(2, memory / (2 * (56 + 8 * words)))});
    // Beside the array the search from the board needs a small table: the
    // array meets most boards within a layer or two.
    s->forward_nodes = s->dense ? 0 : nodes;
    s->backward_nodes =
        s->dense ? std::max<std::uint64_t>(16, std::min(nodes, s->classes / 64)) : nodes;
    return true;
}

// A table of syndromes, one block's at a time in each node: nodes are
// numbered in the order met (a breadth-first search's queue), their
// syndromes a stretch of the arena each.
struct Table {
    std::uint64_t* slot;  // node + 1 in the low half, 0 for none; the hash's high half
    std::uint64_t slots;  // a power of two
    std::uint32_t* block;
    std::uint32_t* depth;
    std::uint32_t* move;  // the move that met it, NONE at its search's start
    std::uint32_t* at;    // its slot
    std::uint64_t* offset;
    std::uint64_t* arena;
    std::uint64_t node_cap;
    std::uint64_t arena_cap;
};

// A block of weights: its digits (renumbered to run together) and so its
// words, its classes (in class_order), and the search from 0 kept.
struct Block {
    std::uint32_t digit_begin;
    std::uint32_t digit_end;
    std::uint32_t word_begin;
    std::uint32_t word_end;
    std::uint32_t class_begin;
    std::uint32_t class_end;
    std::uint32_t moves;
    std::uint32_t radius;  // every syndrome this many moves from 0 is in the table
    bool built;
    bool whole;  // the table holds every syndrome of the block
    // The array's search: the block's classes from dense_at, the layer in
    // hand, the next class of it to expand, and the classes met in the next.
    std::uint64_t dense_at;
    std::uint64_t dense_size;
    std::uint64_t met_next;
};

struct Header {
    std::uint32_t tag;
    Sizes sizes;
    std::uint32_t classes;
    std::uint32_t blocks;
    std::uint64_t forward_nodes;
    std::uint64_t forward_arena;
};

struct Work {
    Header* header;
    std::uint8_t* order;        // a digit's order, digits renumbered by block
    std::uint32_t* digit_at;    // a weight's digit after renumbering
    std::uint32_t* cell_class;  // a cell's class
    std::uint64_t* code;        // a class's code, words a class
    std::uint32_t* first_cell;  // a class's first cell
    std::uint32_t* class_block;
    std::uint8_t* class_steps;   // a class's moves: steps 1 to this less 1
    std::uint32_t* class_order;  // the classes by block, then first cell
    std::uint8_t* scratch;       // a byte a class: a pass's first digit, a board's sums
    std::uint64_t* pair_key;     // the refinement's (class, digit) pairs
    std::uint32_t* pair_class;
    std::uint32_t* pair_used;
    std::uint32_t* parent;       // the blocks' union-find, a digit each
    std::uint32_t* digit_block;  // a weight's block
    Block* block;
    std::uint8_t* digits;     // one weight, a cell each
    std::uint64_t* syndrome;  // words x 4: the target, a block's, two in hand
    std::uint64_t* place;     // a digit's place in its block's class number
    std::uint32_t* dense;     // a class's depth (high 8 bits) and move + 1, 0 unmet
    Table forward;
    Table backward;
};

void carve_table(Take* take, std::uint64_t nodes, std::uint64_t words, Table* t) {
    t->slots = power_of_two_above(SLOTS_PER_NODE * nodes);
    t->slot = take->take<std::uint64_t>(t->slots);
    t->block = take->take<std::uint32_t>(nodes);
    t->depth = take->take<std::uint32_t>(nodes);
    t->move = take->take<std::uint32_t>(nodes);
    t->at = take->take<std::uint32_t>(nodes);
    t->offset = take->take<std::uint64_t>(nodes);
    t->arena_cap = nodes * (words + 1);
    t->arena = take->take<std::uint64_t>(t->arena_cap);
    t->node_cap = nodes;
}

void carve_work(const Sizes& s, Take* take, Work* w) {
    auto cap = s.class_cap;
    auto words = static_cast<std::uint64_t>(s.words);
    auto digits = static_cast<std::uint64_t>(std::max(1, s.digits));
    w->header = take->take<Header>(1);
    w->order = take->take<std::uint8_t>(digits);
    w->digit_at = take->take<std::uint32_t>(digits);
    w->cell_class = take->take<std::uint32_t>(s.cells);
    w->code = take->take<std::uint64_t>(cap * words);
    w->first_cell = take->take<std::uint32_t>(cap);
    w->class_block = take->take<std::uint32_t>(cap);
    w->class_steps = take->take<std::uint8_t>(cap);
    w->class_order = take->take<std::uint32_t>(cap);
    w->scratch = take->take<std::uint8_t>(cap);
    w->pair_key = take->take<std::uint64_t>(power_of_two_above(SLOTS_PER_NODE * cap));
    w->pair_class = take->take<std::uint32_t>(power_of_two_above(SLOTS_PER_NODE * cap));
    w->pair_used = take->take<std::uint32_t>(cap);
    w->parent = take->take<std::uint32_t>(digits);
    w->digit_block = take->take<std::uint32_t>(digits);
    w->block = take->take<Block>(digits);
    w->digits = take->take<std::uint8_t>(s.cells);
    w->syndrome = take->take<std::uint64_t>(5 * words);
    w->place = take->take<std::uint64_t>(s.dense ? digits : 0);
    w->dense = take->take<std::uint32_t>(s.dense ? s.classes : 0);
    carve_table(take, s.forward_nodes, words, &w->forward);
    carve_table(take, s.backward_nodes, words, &w->backward);
}

// Digits of syndromes and codes, packed per_word a word.
int digit_of(const Sizes& s, const std::uint64_t* x, std::uint32_t p) {
    if (s.binary) {
        return static_cast<int>(x[p / 64] >> (p % 64) & 1U);
    }
    return static_cast<int>(x[p / 16] >> (p % 16 * 4) & 0xFU);
}

void set_digit(const Sizes& s, std::uint64_t* x, std::uint32_t p, int value) {
    if (s.binary) {
        std::uint64_t bit = std::uint64_t{1} << (p % 64);
        x[p / 64] = value != 0 ? x[p / 64] | bit : x[p / 64] & ~bit;
        return;
    }
    int shift = static_cast<int>(p % 16 * 4);
    x[p / 16] =
        (x[p / 16] & ~(std::uint64_t{0xF} << shift)) | (static_cast<std::uint64_t>(value) << shift);
}

std::uint64_t* code_of(const Work* w, std::uint32_t c) {
    return w->code +
           static_cast<std::uint64_t>(c) * static_cast<std::uint64_t>(w->header->sizes.words);
}

// to = from + times x code over the block's digits (times may be negative).
void add_times(const Work* w, const Block* b, const std::uint64_t* from, const std::uint64_t* code,
               int times, std::uint64_t* to) {
    const Sizes& s = w->header->sizes;
    if (s.binary) {
        bool odd = times % 2 != 0;
        for (std::uint32_t i = b->word_begin; i < b->word_end; ++i) {
            to[i] = odd ? from[i] ^ code[i] : from[i];
        }
        return;
    }
    for (std::uint32_t i = b->word_begin; i < b->word_end; ++i) {
        to[i] = from[i];
    }
    for (std::uint32_t p = b->digit_begin; p < b->digit_end; ++p) {
        int order = w->order[p];
        int value = ((digit_of(s, from, p) + times * digit_of(s, code, p)) % order + order) % order;
        set_digit(s, to, p, value);
    }
}

std::uint64_t hash_of(std::uint32_t block, const std::uint64_t* key, std::uint32_t words) {
    std::uint64_t h = 0x9E3779B97F4A7C15ULL * (block + 1);
    for (std::uint32_t i = 0; i < words; ++i) {
        h ^= key[i] + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
        h *= 0xBF58476D1CE4E5B9ULL;
        h ^= h >> 31;
    }
    return h;
}

// The node of key (a block's words) in the table, or NONE.
std::uint32_t find(const Table* t, std::uint32_t block, const std::uint64_t* key,
                   std::uint32_t words, std::uint64_t h) {
    std::uint64_t mask = t->slots - 1;
    for (std::uint64_t i = h & mask;; i = (i + 1) & mask) {
        std::uint64_t slot = t->slot[i];
        if (slot == 0) {
            return NONE;
        }
        auto node = static_cast<std::uint32_t>((slot & 0xFFFFFFFFU) - 1);
        if ((slot >> 32) == (h >> 32) && t->block[node] == block &&
            std::memcmp(t->arena + t->offset[node], key, words * sizeof(std::uint64_t)) == 0) {
            return node;
        }
    }
}

// Adds key as node `nodes` (the caller's count, advanced); NONE when the
// table is full.
std::uint32_t insert(Table* t, std::uint64_t* nodes, std::uint64_t* arena, std::uint32_t block,
                     const std::uint64_t* key, std::uint32_t words, std::uint64_t h,
                     std::uint32_t depth, std::uint32_t move) {
    if (*nodes >= t->node_cap || *arena + words > t->arena_cap ||
        SLOTS_PER_NODE * (*nodes + 1) > t->slots) {
        return NONE;
    }
    auto node = static_cast<std::uint32_t>(*nodes);
    std::uint64_t mask = t->slots - 1;
    std::uint64_t i = h & mask;
    while (t->slot[i] != 0) {
        i = (i + 1) & mask;
    }
    t->slot[i] = (h & 0xFFFFFFFF00000000ULL) | (static_cast<std::uint64_t>(node) + 1);
    t->at[node] = static_cast<std::uint32_t>(i);
    t->block[node] = block;
    t->depth[node] = depth;
    t->move[node] = move;
    t->offset[node] = *arena;
    std::memcpy(t->arena + *arena, key, words * sizeof(std::uint64_t));
    *arena += words;
    ++*nodes;
    return node;
}

// Splits each class by weight p's digits (in w->digits): a cell whose
// digit is not its class's first one there goes to the class of that class
// and digit, made at its first cell. False past class_cap classes.
bool split_classes(Work* w, std::uint32_t p, int order, std::uint32_t* classes) {
    const Sizes& s = w->header->sizes;
    std::uint64_t pair_slots = power_of_two_above(SLOTS_PER_NODE * s.class_cap);
    std::memset(w->scratch, 0xFF, *classes);
    std::uint32_t used = 0;
    bool room = true;
    for (std::size_t cell = 0; cell < s.cells && room; ++cell) {
        std::uint32_t c = w->cell_class[cell];
        int d = w->digits[cell] % order;
        if (w->scratch[c] == 0xFF) {
            w->scratch[c] = static_cast<std::uint8_t>(d);
            set_digit(s, code_of(w, c), p, d);
            continue;
        }
        if (w->scratch[c] == d) {
            continue;
        }
        std::uint64_t key = (std::uint64_t{c} << 8 | static_cast<std::uint64_t>(d)) + 1;
        std::uint64_t mask = pair_slots - 1;
        std::uint64_t i = (key * 0x9E3779B97F4A7C15ULL >> 20) & mask;
        while (w->pair_key[i] != 0 && w->pair_key[i] != key) {
            i = (i + 1) & mask;
        }
        if (w->pair_key[i] == 0) {
            room = *classes < s.class_cap;
            if (!room) {
                break;
            }
            w->pair_key[i] = key;
            w->pair_class[i] = *classes;
            w->pair_used[used++] = static_cast<std::uint32_t>(i);
            std::memcpy(code_of(w, *classes), code_of(w, c),
                        static_cast<std::size_t>(s.words) * sizeof(std::uint64_t));
            set_digit(s, code_of(w, *classes), p, d);
            w->first_cell[*classes] = static_cast<std::uint32_t>(cell);
            ++*classes;
        }
        w->cell_class[cell] = w->pair_class[i];
    }
    for (std::uint32_t u = 0; u < used; ++u) {
        w->pair_key[w->pair_used[u]] = 0;
    }
    return room;
}

// Fills the classes: every cell starts in class 0, and each weight splits
// each class by its digits there. False past class_cap classes or when a
// weight cannot be had (*status says which).
bool build_classes(const ChangeWeights* weights, Work* w, Status* status) {
    const Sizes& s = w->header->sizes;
    std::uint32_t classes = 1;
    std::memset(w->cell_class, 0, s.cells * sizeof(std::uint32_t));
    std::memset(w->code, 0, static_cast<std::size_t>(s.words) * sizeof(std::uint64_t));
    w->first_cell[0] = 0;
    std::memset(w->pair_key, 0,
                static_cast<std::size_t>(power_of_two_above(SLOTS_PER_NODE * s.class_cap)) *
                    sizeof(std::uint64_t));
    for (int j = 0; j < s.digits; ++j) {
        if (!weights->weight(weights->context, j, w->digits)) {
            *status = Status::too_large;
            return false;
        }
        if (!split_classes(w, static_cast<std::uint32_t>(j), weights->order(weights->context, j),
                           &classes)) {
            *status = Status::too_many;
            return false;
        }
    }
    w->header->classes = classes;
    return true;
}

std::uint32_t root_of(std::uint32_t* parent, std::uint32_t d) {
    while (parent[d] != d) {
        parent[d] = parent[parent[d]];
        d = parent[d];
    }
    return d;
}

// Each nonzero digit of class c's code, in order, to f.
template <typename F>
void each_digit(const Work* w, std::uint32_t c, F f) {
    const Sizes& s = w->header->sizes;
    const std::uint64_t* code = code_of(w, c);
    for (int i = 0; i < s.words; ++i) {
        for (std::uint64_t word = code[i]; word != 0;) {
            int bit = __builtin_ctzll(word);
            int at = s.binary ? bit : bit / 4;
            auto p = static_cast<std::uint32_t>(i * s.per_word + at);
            f(p, digit_of(s, code, p));
            word &= s.binary ? word - 1 : ~(std::uint64_t{0xF} << (at * 4));
        }
    }
}

// The blocks: weights joined by any class whose code holds both; their
// digits renumbered to run together, block by block.
void build_blocks(const ChangeWeights* weights, Work* w) {
    Header* h = w->header;
    const Sizes& s = h->sizes;
    auto digits = static_cast<std::uint32_t>(s.digits);
    for (std::uint32_t d = 0; d < digits; ++d) {
        w->parent[d] = d;
    }
    for (std::uint32_t c = 0; c < h->classes; ++c) {
        std::uint32_t first = NONE;
        each_digit(w, c, [&](std::uint32_t p, int) {
            if (first == NONE) {
                first = p;
            } else {
                std::uint32_t a = root_of(w->parent, first);
                std::uint32_t b = root_of(w->parent, p);
                w->parent[std::max(a, b)] = std::min(a, b);
            }
        });
    }
    // A set's root is its least digit, so it is numbered before the rest.
    h->blocks = 0;
    for (std::uint32_t d = 0; d < digits; ++d) {
        std::uint32_t r = root_of(w->parent, d);
        if (r == d) {
            w->block[h->blocks] = Block{};
            w->digit_block[d] = h->blocks++;
        } else {
            w->digit_block[d] = w->digit_block[r];
        }
        ++w->block[w->digit_block[d]].digit_end;  // for now its count
    }
    std::uint32_t at = 0;
    for (std::uint32_t b = 0; b < h->blocks; ++b) {
        Block* block = &w->block[b];
        std::uint32_t count = block->digit_end;
        block->digit_begin = at;
        block->digit_end = at;
        at += count;
    }
    for (std::uint32_t d = 0; d < digits; ++d) {
        std::uint32_t p = w->block[w->digit_block[d]].digit_end++;
        w->digit_at[d] = p;
        w->order[p] =
            static_cast<std::uint8_t>(weights->order(weights->context, static_cast<int>(d)));
    }
    auto per = static_cast<std::uint32_t>(s.per_word);
    for (std::uint32_t b = 0; b < h->blocks; ++b) {
        Block* block = &w->block[b];
        block->word_begin = block->digit_begin / per;
        block->word_end = (block->digit_end - 1) / per + 1;
    }
}

// The classes by block, and in a block by their first cells: the cells in
// reading order meet each class first at its first cell.
void order_classes(Work* w) {
    Header* h = w->header;
    std::uint32_t at = 0;
    for (std::uint32_t b = 0; b < h->blocks; ++b) {
        Block* block = &w->block[b];
        block->class_begin = at;
        at += block->class_end;
        block->class_end = block->class_begin;
    }
    for (std::size_t cell = 0; cell < h->sizes.cells; ++cell) {
        std::uint32_t c = w->cell_class[cell];
        std::uint32_t b = w->class_block[c];
        if (w->first_cell[c] == cell && b != NONE) {
            w->class_order[w->block[b].class_end++] = c;
        }
    }
}

// Each class's code in the renumbered digits, its block, and its moves.
void renumber_classes(Work* w) {
    Header* h = w->header;
    const Sizes& s = h->sizes;
    std::uint64_t* moved = w->syndrome;  // words of scratch
    auto bytes = static_cast<std::size_t>(s.words) * sizeof(std::uint64_t);
    for (std::uint32_t c = 0; c < h->classes; ++c) {
        std::memset(moved, 0, bytes);
        std::uint32_t block = NONE;
        each_digit(w, c, [&](std::uint32_t p, int value) {
            set_digit(s, moved, w->digit_at[p], value);
            block = w->digit_block[p];
        });
        std::memcpy(code_of(w, c), moved, bytes);
        w->class_block[c] = block;
        // Steps 1 to the code's order less 1 make distinct moves.
        int steps = 1;
        if (block != NONE) {
            for (std::uint32_t p = w->block[block].digit_begin; p < w->block[block].digit_end;
                 ++p) {
                int digit = digit_of(s, moved, p);
                if (digit != 0) {
                    int digit_order = w->order[p] / std::gcd(static_cast<int>(w->order[p]), digit);
                    steps = std::lcm(steps, digit_order);
                }
            }
        }
        w->class_steps[c] = static_cast<std::uint8_t>(steps);
        if (block != NONE) {
            ++w->block[block].class_end;  // for now its count
            w->block[block].moves += static_cast<std::uint32_t>(steps) - 1U;
        }
    }
    order_classes(w);
}

void clear_forward(Work* w) {
    std::memset(w->forward.slot, 0,
                static_cast<std::size_t>(w->forward.slots) * sizeof(std::uint64_t));
    w->header->forward_nodes = 0;
    w->header->forward_arena = 0;
}

// The target: the goal's syndrome less the board's, over every digit.
void target_of(const Work* w, const std::uint8_t* lights, std::uint64_t* target) {
    const Header* h = w->header;
    const Sizes& s = h->sizes;
    int k = s.colours;
    std::memset(w->scratch, 0, h->classes);
    for (std::size_t cell = 0; cell < s.cells; ++cell) {
        std::uint8_t* sum = &w->scratch[w->cell_class[cell]];
        *sum = static_cast<std::uint8_t>((*sum + s.goal + k - lights[cell]) % k);
    }
    std::memset(target, 0, static_cast<std::size_t>(s.words) * sizeof(std::uint64_t));
    for (std::uint32_t c = 0; c < h->classes; ++c) {
        std::uint32_t b = w->class_block[c];
        if (w->scratch[c] != 0 && b != NONE) {
            add_times(w, &w->block[b], target, code_of(w, c), w->scratch[c], target);
        }
    }
}

struct Side {
    Table* table;
    std::uint64_t* nodes;
    std::uint64_t* arena;
};

// The syndrome a move leads to from node's, into out (the block's words).
void step_from(const Work* w, const Table* t, const Block* b, std::uint32_t node,
               std::uint32_t move, int sign, std::uint64_t* out) {
    std::uint32_t c = w->class_order[b->class_begin + move / 16];
    std::uint64_t* base = w->syndrome + 3 * static_cast<std::uint64_t>(w->header->sizes.words);
    std::uint64_t* from = base - b->word_begin;  // the node's words, at their own places
    std::memcpy(base, t->arena + t->offset[node],
                (b->word_end - b->word_begin) * sizeof(std::uint64_t));
    add_times(w, b, from, code_of(w, c), sign * static_cast<int>(move % 16), out - b->word_begin);
}

// Expands the nodes [begin, end) of a side by every move of block b; each
// new syndrome to the table at depth + 1 and to met (its parent node, the
// move, the syndrome), which returns false to stop. Returns false when the
// table is full: then at once, or, with checked, after meeting the rest of
// the layer without keeping it (the search from the board stops after it).
template <typename Met>
bool expand(Work* w, Side side, std::uint32_t b, std::uint64_t begin, std::uint64_t end, int sign,
            bool checked, Met met) {
    bool room = true;
    const Block* block = &w->block[b];
    auto words = block->word_end - block->word_begin;
    std::uint64_t* next = w->syndrome + 2 * static_cast<std::uint64_t>(w->header->sizes.words);
    for (std::uint64_t n = begin; n < end; ++n) {
        auto node = static_cast<std::uint32_t>(n);
        for (std::uint32_t i = block->class_begin; i < block->class_end; ++i) {
            std::uint32_t c = w->class_order[i];
            for (int step = 1; step < w->class_steps[c]; ++step) {
                std::uint32_t move =
                    (i - block->class_begin) * 16 + static_cast<std::uint32_t>(step);
                step_from(w, side.table, block, node, move, sign, next);
                std::uint64_t h = hash_of(b, next, words);
                if (find(side.table, b, next, words, h) != NONE) {
                    continue;
                }
                if (room && insert(side.table, side.nodes, side.arena, b, next, words, h,
                                   side.table->depth[node] + 1, move) == NONE) {
                    room = false;
                    if (!checked) {
                        return false;
                    }
                }
                if (!met(node, move, next)) {
                    return room;
                }
            }
        }
    }
    return room;
}

// The search from 0 of block b, layer by layer while a layer's steps fit
// in allowance (those taken come off it), kept in the forward table.
void build_forward(Work* w, std::uint32_t b, std::uint64_t* allowance) {
    Block* block = &w->block[b];
    Header* h = w->header;
    Side side{&w->forward, &h->forward_nodes, &h->forward_arena};
    auto words = block->word_end - block->word_begin;
    std::uint64_t* zero = w->syndrome + 2 * static_cast<std::uint64_t>(h->sizes.words);
    std::memset(zero, 0, words * sizeof(std::uint64_t));
    block->built = true;
    block->radius = 0;
    std::uint64_t begin = h->forward_nodes;
    if (insert(side.table, side.nodes, side.arena, b, zero, words, hash_of(b, zero, words), 0,
               NONE) == NONE) {
        block->built = false;  // no room: the search from the board does it all
        return;
    }
    std::uint64_t end = h->forward_nodes;
    for (;;) {
        std::uint64_t cost = (end - begin) * block->moves;
        if (cost > *allowance) {
            return;
        }
        *allowance -= cost;
        if (!expand(w, side, b, begin, end, 1, false,
                    [](std::uint32_t, std::uint32_t, const std::uint64_t*) { return true; })) {
            return;
        }
        if (h->forward_nodes == end) {
            block->whole = true;
            return;
        }
        ++block->radius;
        begin = end;
        end = h->forward_nodes;
    }
}

std::uint32_t forward_find(const Work* w, std::uint32_t b, const std::uint64_t* key) {
    const Block* block = &w->block[b];
    auto words = block->word_end - block->word_begin;
    return w->block[b].built ? find(&w->forward, b, key, words, hash_of(b, key, words)) : NONE;
}

// The array's layout: each block's classes numbered in the mixed radix of
// its digits' orders, the blocks one after another; every class unmet.
void lay_dense(Work* w) {
    Header* h = w->header;
    std::uint64_t at = 0;
    for (std::uint32_t b = 0; b < h->blocks; ++b) {
        Block* block = &w->block[b];
        std::uint64_t place = 1;
        for (std::uint32_t p = block->digit_begin; p < block->digit_end; ++p) {
            w->place[p] = place;
            place *= w->order[p];
        }
        block->dense_at = at;
        block->dense_size = place;
        at += place;
    }
    std::memset(w->dense, 0, static_cast<std::size_t>(at) * sizeof(std::uint32_t));
}

constexpr std::uint32_t DENSE_MOVE = 0xFFFFFFU;  // an entry's move field; all ones at 0 itself

std::uint64_t number_of(const Work* w, const Block* b, const std::uint64_t* own) {
    std::uint64_t number = 0;
    for (std::uint32_t p = b->digit_begin; p < b->digit_end; ++p) {
        number += static_cast<std::uint64_t>(digit_of(w->header->sizes, own, p)) * w->place[p];
    }
    return number;
}

void syndrome_of_number(const Work* w, const Block* b, std::uint64_t number, std::uint64_t* own) {
    for (std::uint32_t i = b->word_begin; i < b->word_end; ++i) {
        own[i] = 0;
    }
    for (std::uint32_t p = b->digit_begin; p < b->digit_end; ++p) {
        set_digit(w->header->sizes, own, p, static_cast<int>(number / w->place[p] % w->order[p]));
    }
}

// own (the block's words at their places) plus sign times the move.
void add_move(const Work* w, const Block* b, std::uint64_t* own, std::uint32_t move, int sign) {
    std::uint32_t c = w->class_order[b->class_begin + move / 16];
    add_times(w, b, own, code_of(w, c), sign * static_cast<int>(move % 16), own);
}

// The array's search from 0 of block b, as build_forward's: layer by layer
// while a layer's steps fit in allowance.
void grow_dense(Work* w, std::uint32_t b, std::uint64_t* allowance) {
    Block* block = &w->block[b];
    std::uint32_t* entry = w->dense + block->dense_at;
    auto words = static_cast<std::uint64_t>(w->header->sizes.words);
    std::uint64_t* x = w->syndrome + 2 * words - block->word_begin;
    std::uint64_t* y = w->syndrome + 3 * words - block->word_begin;
    entry[0] = DENSE_MOVE;
    block->built = true;
    block->radius = 0;
    std::uint64_t layer = 1;  // classes in the layer in hand
    for (;;) {
        std::uint64_t cost = layer * block->moves;
        if (cost > *allowance) {
            return;
        }
        *allowance -= cost;
        std::uint64_t met = 0;
        for (std::uint64_t n = 0; n < block->dense_size; ++n) {
            if (entry[n] == 0 || entry[n] >> 24 != block->radius) {
                continue;
            }
            syndrome_of_number(w, block, n, x);
            for (std::uint32_t i = block->class_begin; i < block->class_end; ++i) {
                std::uint32_t c = w->class_order[i];
                for (int step = 1; step < w->class_steps[c]; ++step) {
                    std::uint32_t move =
                        (i - block->class_begin) * 16 + static_cast<std::uint32_t>(step);
                    std::memcpy(y + block->word_begin, x + block->word_begin,
                                (block->word_end - block->word_begin) * sizeof(std::uint64_t));
                    add_move(w, block, y, move, 1);
                    std::uint64_t next = number_of(w, block, y);
                    if (entry[next] == 0) {
                        entry[next] = (block->radius + 1) << 24 | (move + 1);
                        ++met;
                    }
                }
            }
        }
        if (met == 0) {
            block->whole = true;
            return;
        }
        ++block->radius;
        layer = met;
    }
}

// The search from 0's depth of key (block b's words), or NONE where it has
// not met it.
std::uint32_t forward_depth(const Work* w, std::uint32_t b, const std::uint64_t* key) {
    const Block* block = &w->block[b];
    if (!block->built) {
        return NONE;
    }
    if (w->header->sizes.dense) {
        std::uint32_t e = w->dense[block->dense_at + number_of(w, block, key - block->word_begin)];
        return e == 0 ? NONE : e >> 24;
    }
    std::uint32_t node = forward_find(w, b, key);
    return node == NONE ? NONE : w->forward.depth[node];
}

void play_move(const Work* w, const Block* b, std::uint32_t move, std::uint8_t* changed) {
    std::uint32_t c = w->class_order[b->class_begin + move / 16];
    std::uint8_t* light = &changed[w->first_cell[c]];
    *light = static_cast<std::uint8_t>((*light + move % 16) %
                                       static_cast<unsigned>(w->header->sizes.colours));
}

// Plays the moves of node's path back to its side's start into changed.
void play_path(Work* w, const Table* t, std::uint32_t b, std::uint32_t node, int sign,
               std::uint8_t* changed) {
    const Block* block = &w->block[b];
    const Sizes& s = w->header->sizes;
    auto words = block->word_end - block->word_begin;
    std::uint64_t* back = w->syndrome + 2 * static_cast<std::uint64_t>(s.words);
    while (t->depth[node] != 0) {
        std::uint32_t move = t->move[node];
        play_move(w, block, move, changed);
        step_from(w, t, block, node, move, -sign, back);
        node = find(t, b, back, words, hash_of(b, back, words));
    }
}

// Plays the search from 0's path to key (met by it) into changed.
void play_forward(Work* w, std::uint32_t b, const std::uint64_t* key, std::uint8_t* changed) {
    const Block* block = &w->block[b];
    if (!w->header->sizes.dense) {
        play_path(w, &w->forward, b, forward_find(w, b, key), 1, changed);
        return;
    }
    std::uint64_t* x =
        w->syndrome + 3 * static_cast<std::uint64_t>(w->header->sizes.words) - block->word_begin;
    std::memcpy(x + block->word_begin, key,
                (block->word_end - block->word_begin) * sizeof(std::uint64_t));
    for (std::uint32_t e = w->dense[block->dense_at + number_of(w, block, x)];
         (e & DENSE_MOVE) != DENSE_MOVE; e = w->dense[block->dense_at + number_of(w, block, x)]) {
        std::uint32_t move = (e & DENSE_MOVE) - 1;
        play_move(w, block, move, changed);
        add_move(w, block, x, move, -1);
    }
}

void clear_backward(Work* w, std::uint64_t nodes) {
    for (std::uint64_t n = 0; n < nodes; ++n) {
        w->backward.slot[w->backward.at[n]] = 0;
    }
}

// Where the two searches met best: the syndrome (in the search from 0),
// and the node from the board before it with the move between.
struct Meeting {
    std::uint64_t changes;
    std::uint32_t parent;
    std::uint32_t move;
};

// The search from the board's syndrome, layer by layer, each met against
// the search from 0 (every syndrome within radius of 0 in it), until the
// best meeting is proven the fewest; false when the budget or the table
// runs out first. The table keeps its nodes (*nodes) for the meeting's path.
bool search_back(Work* w, std::uint32_t b, const std::uint64_t* key, std::uint64_t* budget,
                 Meeting* best, std::uint64_t* nodes) {
    *nodes = 0;
    Block* block = &w->block[b];
    auto words = block->word_end - block->word_begin;
    std::uint64_t* meet = w->syndrome + 4 * static_cast<std::uint64_t>(w->header->sizes.words);
    std::uint64_t arena = 0;
    Side side{&w->backward, nodes, &arena};
    insert(side.table, side.nodes, side.arena, b, key, words, hash_of(b, key, words), 0, NONE);
    std::uint64_t radius = block->built ? block->radius : 0;
    std::uint64_t begin = 0;
    std::uint64_t end = *nodes;
    for (std::uint64_t done = 0; best->changes > radius + done; ++done) {
        std::uint64_t cost = (end - begin) * block->moves;
        if (cost > *budget || end == begin) {
            return false;
        }
        *budget -= cost;
        std::uint64_t layer = done + 1;
        bool room = expand(w, side, b, begin, end, -1, true,
                           [&](std::uint32_t parent, std::uint32_t move, const std::uint64_t* at) {
                               // With no room for the search from 0, 0 itself
                               // is the meeting.
                               bool zero = !block->built &&
                                           std::all_of(at, at + words,
                                                       [](std::uint64_t x) { return x == 0; });
                               std::uint32_t f = zero ? 0 : forward_depth(w, b, at);
                               if (f != NONE && f + layer < best->changes) {
                                   *best = Meeting{f + layer, parent, move};
                                   std::memcpy(meet, at, words * sizeof(std::uint64_t));
                               }
                               // the least any meeting in this layer can be
                               return best->changes > radius + layer;
                           });
        if (!room && best->changes > radius + layer) {
            return false;
        }
        begin = end;
        end = *nodes;
    }
    return true;
}

// The fewest moves from 0 to key (block b's words) into changed; false
// when the budget or the tables run out first.
bool search_block(Work* w, std::uint32_t b, const std::uint64_t* key, std::uint64_t* budget,
                  std::uint8_t* changed) {
    Block* block = &w->block[b];
    if (!block->built) {
        std::uint64_t allowance = *budget / 2;
        std::uint64_t before = allowance;
        if (w->header->sizes.dense) {
            grow_dense(w, b, &allowance);
        } else {
            build_forward(w, b, &allowance);
        }
        *budget -= before - allowance;
    }
    if (forward_depth(w, b, key) != NONE) {
        play_forward(w, b, key, changed);
        return true;
    }
    if (block->whole) {
        return false;  // not reached: every class is met from 0
    }
    Meeting best{SATURATED, NONE, NONE};
    std::uint64_t nodes = 0;
    bool found = search_back(w, b, key, budget, &best, &nodes);
    if (found) {
        const std::uint64_t* meet =
            w->syndrome + 4 * static_cast<std::uint64_t>(w->header->sizes.words);
        bool zero = std::all_of(meet, meet + (block->word_end - block->word_begin),
                                [](std::uint64_t x) { return x == 0; });
        if (!zero) {
            play_forward(w, b, meet, changed);
        }
        play_move(w, block, best.move, changed);
        play_path(w, &w->backward, b, best.parent, -1, changed);
    }
    clear_backward(w, nodes);
    return found;
}

// The classes, the blocks and an empty search from 0, for the weights.
Status build_search(const ChangeWeights* weights, const Sizes& sizes, Work* w) {
    Header* h = w->header;
    h->tag = 0;
    h->sizes = sizes;
    Status status = Status::ok;
    if (!build_classes(weights, w, &status)) {
        return status;
    }
    build_blocks(weights, w);
    renumber_classes(w);
    if (sizes.dense) {
        lay_dense(w);
    } else {
        clear_forward(w);
    }
    std::memset(w->backward.slot, 0,
                static_cast<std::size_t>(w->backward.slots) * sizeof(std::uint64_t));
    h->tag = SEARCH_TAG;
    return Status::ok;
}

// Block b's digits of the target into key (its words, from its first);
// false when they are all 0. A word the block shares with the next holds
// the next's digits too, which the block's moves never touch.
bool block_key(const Work* w, const Block* block, const std::uint64_t* target, std::uint64_t* key) {
    const Sizes& s = w->header->sizes;
    std::uint64_t* own = key - block->word_begin;  // the block's words at their places
    std::fill(key, key + (block->word_end - block->word_begin), std::uint64_t{0});
    bool any = false;
    for (std::uint32_t p = block->digit_begin; p < block->digit_end; ++p) {
        int digit = digit_of(s, target, p);
        any = any || digit != 0;
        set_digit(s, own, p, digit);
    }
    return any;
}

}  // namespace

std::size_t changes_search_bytes(const ChangeWeights* weights, std::uint64_t budget) {
    Sizes sizes{};
    if (!size_search(weights, budget, &sizes)) {
        return 0;
    }
    Take take(nullptr, 0);
    Work work{};
    carve_work(sizes, &take, &work);
    return take.failed() ? 0 : take.used();
}

Status search_changes(const ChangeWeights* weights, const std::uint8_t* lights,
                      std::uint64_t budget, bool fresh, std::uint8_t* changed, int* changes,
                      void* work, std::size_t bytes) {
    Sizes sizes{};
    if (!size_search(weights, budget, &sizes)) {
        return Status::bad_number;
    }
    Take take(work, bytes);
    Work w{};
    carve_work(sizes, &take, &w);
    if (take.failed() || w.backward.arena == nullptr) {
        return Status::bad_storage;
    }
    Header* h = w.header;
    if (fresh || h->tag != SEARCH_TAG || !(h->sizes == sizes)) {
        Status status = build_search(weights, sizes, &w);
        if (status != Status::ok) {
            return status;
        }
    }
    std::uint64_t* target = w.syndrome;
    std::uint64_t* key = w.syndrome + sizes.words;
    target_of(&w, lights, target);
    std::uint64_t left = budget == 0 ? DEFAULT_CHANGES_BUDGET : budget;
    // The moves are written into a copy: changed is touched only on ok.
    std::uint8_t* board = w.digits;
    std::memcpy(board, lights, sizes.cells);
    for (std::uint32_t b = 0; b < h->blocks; ++b) {
        if (block_key(&w, &w.block[b], target, key) && !search_block(&w, b, key, &left, board)) {
            return Status::too_many;
        }
    }
    int count = 0;
    for (std::size_t cell = 0; cell < sizes.cells; ++cell) {
        count += board[cell] != lights[cell] ? 1 : 0;
    }
    std::memcpy(changed, board, sizes.cells);
    *changes = count;
    return Status::ok;
}

}  // namespace quorvel

#endif
