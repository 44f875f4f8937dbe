// Packed boards (packed.h) against the byte boards of the same calls, on a
// table of rules and sizes that takes every route (the plain rule's light
// chasing and ring, the small boards' engine and the chase): the same
// status, answer 0 and fewest press for press, each answer played on its
// board by this file's own press rule; the layout checked bit by bit; and
// every bad argument.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <quorvel/quorvel.h>

namespace {

using quorvel::Presses;
using quorvel::Rule;
using quorvel::Status;
using quorvel::System;
using quorvel::Task;
using Cells = std::vector<std::uint8_t>;
using Words = std::vector<std::uint64_t>;

// Widens before multiplying, so at(r) * at(columns) is computed in std::size_t. The argument must
// be 0 or more: a negative one would wrap to a huge index, which is why played brings x and y onto
// the board before it calls this.
std::size_t at(int n) { return static_cast<std::size_t>(n); }

// The offsets a press of each named shape reaches, written out here.
std::vector<std::pair<int, int>> reach(const std::string& shape) {
    // Both lists start with the pressed button itself, and the block built below relies on that.
    std::vector<std::pair<int, int>> cross = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    std::vector<std::pair<int, int>> x = {{0, 0}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    if (shape == "cross") {
        return cross;
    }
    if (shape == "x") {
        return x;
    }
    // Starts one past the beginning of x to leave its {0, 0} out. With the centre listed twice,
    // the two toggles would cancel and a block press would leave its own light unchanged. The
    // result is 5 + 4 = 9 offsets.
    cross.insert(cross.end(), x.begin() + 1, x.end());
    return cross;  // the block
}

// The lights after pressing presses, two colours.
Cells played(const std::string& shape, bool wrap, Cells lights, const Cells& presses, int columns,
             int rows) {
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (presses[at(r) * at(columns) + at(c)] == 0) {
                continue;
            }
            for (auto [dx, dy] : reach(shape)) {
                int x = c + dx;
                int y = r + dy;
                if (wrap) {
                    // No offset is below -1, so adding one board length is enough to keep the
                    // remainder from going negative: column -1 of 6 becomes 5, and column 6
                    // becomes 0.
                    x = (x + columns) % columns;
                    y = (y + rows) % rows;
                } else if (x < 0 || x >= columns || y < 0 || y >= rows) {
                    continue;
                }
                // With two colours a press is an exclusive or, so the order of presses does not
                // matter and pressing the same set again undoes it. The wrapped cases are at least
                // 6 a side, so the offsets of one press land on different lights.
                lights[at(y) * at(columns) + at(x)] ^= 1U;
            }
        }
    }
    return lights;
}

// The packed layout, bit by bit.
Words packed_of(const Cells& cells, int columns, int rows) {
    // Every row starts on a fresh word, so the width is rounded up to whole words: 64 columns take
    // 1, 65 take 2 and 130 take 3.
    std::size_t stride = (at(columns) + 63) / 64;
    Words words(stride * at(rows), 0);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (cells[at(r) * at(columns) + at(c)] != 0) {
                // Column 64 is bit 0 of the row's second word. Bits past the last column stay 0,
                // so comparing whole words with this result also checks that the library leaves
                // those spare bits clear.
                words[at(r) * stride + at(c) / 64] |= std::uint64_t{1} << (c % 64);
            }
        }
    }
    return words;
}

// Keeps a system together with the memory it lives in. The system pointer leads into storage, so
// it is valid only as long as this buffer is: moving a Built keeps the buffer, but a copy's
// pointer would still lead into the original's.
struct Built {
    std::vector<std::uint64_t> storage;
    System* system = nullptr;
};

Built build(const Rule& rule, int columns, int rows) {
    Built built;
    // The division rounds down, and the extra word makes up for it: 20 bytes give 2 + 1 words,
    // which is 24 bytes. It also keeps the buffer from being empty if the size comes back as 0.
    built.storage.resize(quorvel::system_bytes(&rule, columns, rows) / 8 + 1);
    // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void. A failed
    // build therefore still returns, and the caller has to check system for null before using it.
    EXPECT_EQ(quorvel::build_system(&rule, columns, rows, built.storage.data(),
                                    built.storage.size() * 8, &built.system),
              Status::ok);
    return built;
}

// One row of the table. The shape is kept as a name because both reach, for this file's own
// presses, and rule_of, for the library's rule, choose by it.
struct Case {
    const char* shape;
    bool wrap;
    int goal;
    int columns;
    int rows;
};

Rule rule_of(const Case& c) {
    // The names are turned into std::string because comparing two const char pointers would
    // compare addresses. Any name other than cross and x means the block, the same fallback as in
    // reach, so the two sides agree.
    quorvel::Shape shape = std::string(c.shape) == "cross" ? quorvel::SHAPE_CROSS
                           : std::string(c.shape) == "x"   ? quorvel::SHAPE_X
                                                           : quorvel::SHAPE_BLOCK;
    return Rule{shape, c.wrap, 2, c.goal};
}

// The widths sit around the word boundary: 64 fills a word exactly, 65 puts a single column into a
// second one, and a board 1 wide uses one bit of each word. The three cases left out of light runs
// each have more than 20000 cells, so they compare solve but not fewest.
const Case CASES[] = {
    {"cross", false, 0, 1, 1},     {"cross", false, 0, 5, 5},     {"cross", false, 0, 19, 19},
    {"cross", false, 0, 64, 64},   {"cross", false, 0, 65, 3},    {"cross", false, 0, 130, 70},
    {"cross", false, 1, 7, 9},     {"cross", false, 1, 33, 2},    {"x", false, 0, 9, 9},
    {"x", false, 0, 30, 25},       {"block", true, 0, 6, 6},      {"block", true, 0, 25, 25},
    {"cross", true, 1, 12, 12},    {"cross", false, 0, 1, 5000},  {"cross", false, 0, 5000, 1},
#ifndef QUORVEX_LIGHT_TESTS
    {"cross", false, 0, 700, 650}, {"cross", false, 1, 640, 700}, {"cross", false, 0, 1, 70000 / 2},
#endif
};

TEST(Packed, GivesTheByteBoardsAnswersOnEveryRoute) {
    // The fixed seed gives the same boards on every run, so a failure named by the trace can be
    // repeated.
    std::mt19937_64 random(41);
    for (const Case& c : CASES) {
        SCOPED_TRACE(std::string(c.shape) + (c.wrap ? " wrap" : "") + " goal " +
                     std::to_string(c.goal) + " " + std::to_string(c.columns) + " x " +
                     std::to_string(c.rows));
        Rule rule = rule_of(c);
        Built built = build(rule, c.columns, c.rows);
        ASSERT_NE(built.system, nullptr);
        const std::size_t cells = at(c.columns) * at(c.rows);
        ASSERT_EQ(quorvel::packed_words(built.system), at(c.rows) * ((at(c.columns) + 63) / 64));
        Words work(quorvel::packed_work_bytes(built.system, Task::solve) / 8 + 1);
        // Sized for the same limit of 1 << 12 that is passed to fewest_packed below; the two have
        // to change together.
        Words fewest_work(quorvel::packed_fewest_work_bytes(built.system, 1 << 12) / 8 + 1);
        // Serves both byte calls below, solve as well as fewest.
        Words byte_work(quorvel::fewest_work_bytes(built.system, 1, 1 << 12) / 8 + 1);
        Cells goal(cells, static_cast<std::uint8_t>(c.goal));
        for (int trial = 0; trial < 4; ++trial) {
            // Even trials: a board pressed from the goal, so solvable; odd
            // ones: random lights, solvable or not.
            Cells lights(cells);
            if (trial % 2 == 0) {
                Cells pressed(cells);
                for (auto& p : pressed) {
                    p = static_cast<std::uint8_t>(random() & 1U);
                }
                // Pressing the same set again would bring these lights back to the goal, so an
                // answer surely exists, though solve may find a different one.
                lights = played(c.shape, c.wrap, goal, pressed, c.columns, c.rows);
            } else {
                for (auto& l : lights) {
                    l = static_cast<std::uint8_t>(random() & 1U);
                }
            }
            Words packed_lights = packed_of(lights, c.columns, c.rows);
            Words packed(packed_lights.size(), 0);
            ASSERT_EQ(quorvel::pack_board(built.system, lights.data(), packed.data()), Status::ok);
            ASSERT_EQ(packed, packed_lights);

            Cells presses(cells);
            Presses by_bytes{};
            Status byte_status = quorvel::solve(built.system, lights.data(), presses.data(),
                                                &by_bytes, byte_work.data(), byte_work.size() * 8);
            // Starts with every bit set, so a word the call leaves unwritten, or a spare bit it
            // fails to clear, shows up in the comparison with packed_of.
            Words packed_presses(packed_lights.size(), ~std::uint64_t{0});
            Presses by_bits{};
            // The status need not be ok: on an odd trial both calls may find no answer, and then
            // they must agree on that and on what the presses hold.
            ASSERT_EQ(
                quorvel::solve_packed(built.system, packed_lights.data(), packed_presses.data(),
                                      &by_bits, work.data(), work.size() * 8),
                byte_status);
            ASSERT_EQ(packed_presses, packed_of(presses, c.columns, c.rows));
            EXPECT_EQ(by_bits.presses, by_bytes.presses);
            EXPECT_EQ(by_bits.proven, by_bytes.proven);
            if (trial % 2 == 0) {
                ASSERT_EQ(byte_status, Status::ok);
                // Agreement alone would miss a mistake shared by both routes, so the answer is
                // also played out with this file's own presses.
                EXPECT_EQ(played(c.shape, c.wrap, lights, presses, c.columns, c.rows), goal);
            }
            if (cells > 20000) {
                continue;  // the fewest's own tests take the large boards
            }
            byte_status = quorvel::fewest(built.system, lights.data(), 1 << 12, presses.data(),
                                          &by_bytes, byte_work.data(), byte_work.size() * 8);
            ASSERT_EQ(quorvel::fewest_packed(built.system, packed_lights.data(), 1 << 12,
                                             packed_presses.data(), &by_bits, fewest_work.data(),
                                             fewest_work.size() * 8),
                      byte_status);
            ASSERT_EQ(packed_presses, packed_of(presses, c.columns, c.rows));
            EXPECT_EQ(by_bits.presses, by_bytes.presses);
            EXPECT_EQ(by_bits.lower_bound, by_bytes.lower_bound);
            // The way back from bits to bytes, tried on real presses: it must give the byte answer
            // exactly.
            Cells back(cells);
            ASSERT_EQ(quorvel::unpack_board(built.system, packed_presses.data(), back.data()),
                      Status::ok);
            EXPECT_EQ(back, presses);
        }
    }
}

TEST(Packed, RefusesEveryBadArgumentAndChangesNothing) {
    // 70 columns take 2 words a row, 6 for the board. The second word of each row uses only bits 0
    // to 5, which leaves spare bits for the bad_colour checks.
    Built built = build(quorvel::PLAIN_RULE, 70, 3);
    const System* s = built.system;
    const std::size_t words = quorvel::packed_words(s);
    ASSERT_EQ(words, 6U);
    Words lights(words, 0);
    // Filled with 7 as a marker. The refused calls that are handed this buffer must leave it
    // alone, which unchanged confirms after each group.
    Words presses(words, 7);
    Words work(quorvel::packed_work_bytes(s, Task::solve) / 8 + 1);
    const std::size_t bytes = work.size() * 8;
    Presses result{};
    auto unchanged = [&] { return presses == Words(words, 7); };

    EXPECT_EQ(
        quorvel::solve_packed(nullptr, lights.data(), presses.data(), &result, work.data(), bytes),
        Status::null_argument);
    EXPECT_EQ(quorvel::solve_packed(s, nullptr, presses.data(), &result, work.data(), bytes),
              Status::null_argument);
    EXPECT_EQ(quorvel::solve_packed(s, lights.data(), presses.data(), &result, work.data(), 8),
              Status::bad_storage);
    // The presses would start one word into the lights, so the two boards share five of their six
    // words. A partial overlap must be refused too, not just equal pointers.
    EXPECT_EQ(
        quorvel::solve_packed(s, lights.data(), lights.data() + 1, &result, work.data(), bytes),
        Status::overlapping);
    EXPECT_EQ(quorvel::solve_packed(s, lights.data(), work.data(), &result, work.data(), bytes),
              Status::overlapping);
    // Nothing is written into the system's own storage.
    auto* inside = reinterpret_cast<std::uint64_t*>(const_cast<System*>(s));
    EXPECT_EQ(quorvel::solve_packed(s, lights.data(), inside, &result, work.data(), bytes),
              Status::overlapping);
    EXPECT_EQ(quorvel::pack_board(s, Cells(210, 0).data(), inside), Status::overlapping);
    // A packed board off its words' alignment, read or written.
    auto* odd = reinterpret_cast<std::uint64_t*>(reinterpret_cast<unsigned char*>(work.data()) + 4);
    // One word longer than a board, because odd_board starts 4 bytes in: its 48 bytes end at byte
    // 52 of 56, so even the misaligned board stays inside the buffer.
    Words spare(words + 1, 0);
    auto* odd_board =
        reinterpret_cast<std::uint64_t*>(reinterpret_cast<unsigned char*>(spare.data()) + 4);
    EXPECT_EQ(quorvel::solve_packed(s, odd_board, presses.data(), &result, work.data(), bytes),
              Status::misaligned);
    EXPECT_EQ(quorvel::solve_packed(s, lights.data(), odd_board, &result, work.data(), bytes),
              Status::misaligned);
    EXPECT_EQ(quorvel::pack_board(s, Cells(210, 0).data(), odd), Status::misaligned);
    EXPECT_EQ(quorvel::unpack_board(s, odd_board, Cells(210, 0).data()), Status::misaligned);
    lights[1] = std::uint64_t{1} << 10;  // column 74 of a 70-column board
    EXPECT_EQ(quorvel::solve_packed(s, lights.data(), presses.data(), &result, work.data(), bytes),
              Status::bad_colour);
    Cells cells(210, 0);
    EXPECT_EQ(quorvel::unpack_board(s, lights.data(), cells.data()), Status::bad_colour);
    // The stray bit is in the first row, yet no cell may have been written by the time the call
    // refuses.
    EXPECT_EQ(cells, Cells(210, 0));
    cells[5] = 2;
    EXPECT_EQ(quorvel::pack_board(s, cells.data(), presses.data()), Status::bad_colour);
    // Clears the stray bit so that the null result is the only thing wrong with the next call.
    lights[1] = 0;
    Words fewest_work(quorvel::packed_work_bytes(s, Task::fewest) / 8 + 1);
    EXPECT_EQ(quorvel::fewest_packed(s, lights.data(), 0, presses.data(), nullptr,
                                     fewest_work.data(), fewest_work.size() * 8),
              Status::null_argument);
    EXPECT_TRUE(unchanged());

    // Three colours do not fit in one bit a light, so such a system has no packed form: the size
    // queries answer 0 and the calls answer bad_rule.
    Rule three{quorvel::SHAPE_CROSS, false, 3, 0};
    Built other = build(three, 5, 5);
    EXPECT_EQ(quorvel::packed_words(other.system), 0U);
    EXPECT_EQ(quorvel::packed_work_bytes(other.system, Task::solve), 0U);
    EXPECT_EQ(quorvel::pack_board(other.system, cells.data(), presses.data()), Status::bad_rule);
    EXPECT_EQ(quorvel::solve_packed(other.system, lights.data(), presses.data(), &result,
                                    work.data(), bytes),
              Status::bad_rule);
    EXPECT_TRUE(unchanged());
    EXPECT_EQ(quorvel::packed_row_words(0), 0U);
    EXPECT_EQ(quorvel::packed_row_words(64), 1U);
    EXPECT_EQ(quorvel::packed_row_words(65), 2U);
    // Widths outside the allowed range, 0 and one past the longest side, both give 0 words.
    EXPECT_EQ(quorvel::packed_row_words(quorvel::MAX_BOARD_SIDE + 1), 0U);
}

}  // namespace
