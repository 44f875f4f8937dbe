// Puzzle: the library for ordinary C++ programs. It owns a system of one
// rule and size and the storage every question needs (std::vector), and
// gives each answer as a struct holding its Status and its boards:
//
//     quorvel::Puzzle puzzle(quorvel::PLAIN_RULE, 3, 3);
//     quorvel::Answer answer = puzzle.fewest({0, 0, 0, 0, 1, 0, 0, 0, 0});
//
// Boards are std::vector<std::uint8_t> of columns x rows cells in reading
// order (system.h); one of another length is bad_size. The calls and their
// costs are those of system.h, solve.h, walk.h, explain.h and make.h. A
// Puzzle is not copied (it may be moved), and one is used by one thread at
// a time: its work storage is shared by its calls. Storage the memory
// cannot give (a board of 65,536 x 65,536 is 4 GiB, its answer's work 1 GiB
// more) is too_large, from the constructor or the call that needs it,
// rather than an exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "explain.h"
#include "make.h"
#include "solve.h"
#include "system.h"
#include "walk.h"

namespace quorvel {

using Cells = std::vector<std::uint8_t>;

// An answer (solve, fewest): the press board, its presses, and as Presses
// in solve.h. On a status other than ok, presses is empty.
struct Answer {
    Status status;
    Cells presses;
    int count;
    bool proven;
    int lower_bound;
};

// Why there is no answer (explain.h): ok with the weights, or solvable.
struct Explanation {
    Status status;
    Cells weight;
    int board_sum;
    int goal_sum;
};

// The fewest lights to change (explain.h): the board after them, and how many.
struct Repair {
    Status status;
    Cells changed;
    int changes;
};

// A board made to a difficulty (make.h).
struct MadeBoard {
    Status status;
    Cells lights;
};

// A number (most_presses, most_made) and its status.
struct Number {
    Status status;
    int value;
};

class Puzzle {
public:
    // Builds the system; status() says how that went (build_system's).
    Puzzle(const Rule& rule, int columns, int rows);
    Puzzle(const Puzzle&) = delete;
    Puzzle& operator=(const Puzzle&) = delete;
    Puzzle(Puzzle&&) = default;
    Puzzle& operator=(Puzzle&&) = default;
    ~Puzzle() = default;

    Status status() const { return status_; }
    const System* system() const { return system_; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    Rule rule() const { return rule_; }

    // Every light at the goal: the board that needs no press.
    Cells goal() const;

    // The number of answers of every solvable board, in full in decimal
    // ("" when the system was not built).
    std::string answer_count() const;

    // Steps a light, or presses a button, of lights (system.h).
    Status toggle_light(Cells& lights, int column, int row) const;
    Status press_button(Cells& lights, int column, int row) const;
    Status play_presses(Cells& lights, const Cells& presses) const;

    Answer solve(const Cells& lights);
    // The fewest presses within budget (solve.h's fewest) on threads (1 to
    // MAX_THREADS, 0 for as many as the machine has; bad_number past them):
    // with 1, the same answer on every machine.
    Answer fewest(const Cells& lights, std::uint64_t budget = 0, int threads = 1);
    // Calls each with every answer in the walk's order (walk.h) while it
    // returns true; the walk's status: ok when each stopped it or the walk
    // ended, no_answer, or a bad argument's.
    Status walk(const Cells& lights, const std::function<bool(const Cells& presses)>& each);
    Explanation explain(const Cells& lights);
    Repair fewest_changes(const Cells& lights);
    MadeBoard make_board(int presses, std::uint64_t seed);
    Number most_presses() const;
    Number most_made();

private:
    // Aligned words left as the memory gives them: what the library writes
    // before it reads is not filled first, so a fresh process pays one first
    // touch per page rather than a zero-fill and then the library's write.
    struct Block {
        std::unique_ptr<std::max_align_t[]> words;
        std::size_t size = 0;  // in words
        std::max_align_t* data() const { return words.get(); }
    };

    // Work storage of at least the task's bytes, aligned; kept between
    // calls. too_large when the memory could not give it.
    Status work(Task task, void** storage, std::size_t* bytes);
    // work with *bytes given rather than the task's.
    Status work_of(Task task, void** storage, std::size_t* bytes);
    Status check(const Cells& board) const;
    static bool reserve(Block& block, std::size_t size);

    Rule rule_;
    int columns_;
    int rows_;
    Status status_ = Status::ok;
    System* system_ = nullptr;
    Block storage_;
    // Work for each Task, so that what one keeps (the repair's search, the
    // maker's largest set) is not lost to another.
    Block work_[6];
    Block walk_;
};

}  // namespace quorvel
