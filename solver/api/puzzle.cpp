/*
 * Wraps the library's calls on raw pointers in a class that works on vectors and owns the memory
 * they need. The constructor builds the system inside storage_, and system_ points into that
 * block, or is null if the build failed. Methods that take a board first go through check(), which
 * turns a failed build or a wrong length into a status before a pointer is passed on. Work memory
 * is kept in one block per task and reused between calls, with walks in a block of their own.
 * Memory that cannot be had is reported as too_large.
 */
#include <quorvel/puzzle.h>

#include <algorithm>
#include <iterator>
#include <new>
#include <stdexcept>
#include <utility>

namespace quorvel {

namespace {

// Rounds up: with 16-byte words, 100 bytes need 7 words.
std::size_t words_of(std::size_t bytes) {
    return (bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
}

// Resizes a vector, false when the memory is not there: a board of 65,536 x
// 65,536 is 4 GiB, its work a gigabyte more.
template <typename Vector>
bool sized(Vector& vector, std::size_t size) {
    // A vector throws length_error when the size is beyond its max_size, and bad_alloc when the
    // allocation fails; both mean the same to callers here.
    try {
        vector.resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

// An answer from a search that fills a press set and its Presses record;
// the press set stays empty unless the search says ok, and too_large when
// the memory cannot give it.
template <typename Search>
Answer search(Status checked, std::size_t cells, const Search& run) {
    // A status that is already bad skips both the allocation and the search, so callers can pass
    // the result of check() straight in.
    Answer answer{checked, {}, 0, false, 0};
    if (answer.status == Status::ok && !sized(answer.presses, cells)) {
        answer.status = Status::too_large;
    }
    if (answer.status != Status::ok) {
        return answer;
    }
    Presses found{};
    answer.status = run(answer.presses.data(), &found);
    if (answer.status != Status::ok) {
        answer.presses.clear();
    }
    // Copied whatever the status, so figures the search filled in before it stopped still reach
    // the caller, though the press set is empty.
    answer.count = found.presses;
    answer.proven = found.proven;
    answer.lower_bound = found.lower_bound;
    return answer;
}

}  // namespace

// A block of at least `size` words, its old contents not kept; false when
// the memory cannot give it. Taken only when it grows.
bool Puzzle::reserve(Block& block, std::size_t size) {
    if (block.size >= size) {
        return true;
    }
    // The old block is freed before the new one is requested, so the two never take up memory
    // together. The size goes to 0 first, so a failed request leaves an empty block rather than a
    // size with no words behind it.
    block.words.reset();
    block.size = 0;
    // Default-initialised, so not filled (the page's library has no
    // make_unique_for_overwrite).
    block.words.reset(new (std::nothrow) std::max_align_t[size]);
    if (!block.words) {
        return false;
    }
    block.size = size;
    return true;
}

// On failure system_ ends up null and status_ says why; the object can still be used, and its
// methods report that status.
Puzzle::Puzzle(const Rule& rule, int columns, int rows)
    : rule_(rule), columns_(columns), rows_(rows) {
    std::size_t bytes = system_bytes(&rule, columns, rows);
    if (!reserve(storage_, words_of(bytes))) {
        status_ = Status::too_large;
        return;
    }
    status_ = build_system(&rule, columns, rows, storage_.data(), bytes, &system_);
    if (status_ != Status::ok) {
        system_ = nullptr;
    }
}

// Leaves the rest to the move assignment, so that the rules for emptying the other object are in
// one place.
Puzzle::Puzzle(Puzzle&& other) noexcept
    : rule_(other.rule_), columns_(other.columns_), rows_(other.rows_) {
    *this = std::move(other);
}

// The storage moves with the system that lies in it; the one moved from
// keeps no pointer into it.
Puzzle& Puzzle::operator=(Puzzle&& other) noexcept {
    if (this != &other) {
        rule_ = other.rule_;
        columns_ = other.columns_;
        rows_ = other.rows_;
        status_ = other.status_;
        // The address stays good because the block's words change owner without being moved in
        // memory.
        system_ = other.system_;
        storage_ = std::move(other.storage_);
        std::move(std::begin(other.work_), std::end(other.work_), std::begin(work_));
        walk_ = std::move(other.walk_);
        // A moved-from Puzzle has a null system, so check() answers bad_system for it.
        other.status_ = Status::bad_system;
        other.system_ = nullptr;
        // Puts the size back to 0 along with the words; otherwise a later reserve() could take the
        // old size for memory the block no longer has.
        other.storage_ = Block{};
        for (Block& block : other.work_) {
            block = Block{};
        }
        other.walk_ = Block{};
    }
    return *this;
}

Status Puzzle::work(Task task, void** storage, std::size_t* bytes) {
    *bytes = work_bytes(system_, task);
    return work_of(task, storage, bytes);
}

// Takes the bytes needed in *bytes and gives back the bytes available, which can be more: with
// 16-byte words, a request for 100 bytes on a block that already has 10 words reports 160. The old
// contents are of no use to the next call.
Status Puzzle::work_of(Task task, void** storage, std::size_t* bytes) {
    // The task's value is the index, so each Task passed here must be smaller than the length of
    // work_.
    Block& kept = work_[static_cast<std::size_t>(task)];
    if (!reserve(kept, words_of(*bytes))) {
        return Status::too_large;
    }
    *bytes = kept.size * sizeof(std::max_align_t);
    *storage = kept.data();
    return Status::ok;
}

Status Puzzle::check(const Cells& board) const {
    if (system_ == nullptr) {
        return status_;
    }
    // Widened before multiplying: 65,536 x 65,536 is 4,294,967,296, too large for a 32-bit int.
    return board.size() == static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_)
               ? Status::ok
               : Status::bad_size;
}

// An empty result means either no system or no memory; make_board tells the two apart by looking
// at the system first.
Cells Puzzle::goal() const {
    if (system_ == nullptr) {
        return {};
    }
    Cells goal;
    if (sized(goal, static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_))) {
        std::fill(goal.begin(), goal.end(), static_cast<std::uint8_t>(rule_.goal));
    }
    return goal;
}

std::string Puzzle::answer_count() const {
    Count count{};
    if (quorvel::answer_count(system_, &count) != Status::ok) {
        return {};
    }
    std::string text(count_text_bytes(&count), '\0');
    quorvel::count_text(&count, text.data(), text.size());
    // The text ends at its first zero byte, and what the buffer has beyond that is cut off.
    text.resize(text.find('\0'));
    return text;
}

// Only the board's length is tested here; column and row go to the library call as they are.
Status Puzzle::toggle_light(Cells& lights, int column, int row) const {
    Status said = check(lights);
    return said == Status::ok ? quorvel::toggle_light(system_, lights.data(), column, row) : said;
}

Status Puzzle::press_button(Cells& lights, int column, int row) const {
    Status said = check(lights);
    return said == Status::ok ? quorvel::press_button(system_, lights.data(), column, row) : said;
}

Status Puzzle::play_presses(Cells& lights, const Cells& presses) const {
    Status said = check(lights);
    if (said == Status::ok) {
        said = check(presses);
    }
    return said == Status::ok ? quorvel::play_presses(system_, lights.data(), presses.data())
                              : said;
}

Answer Puzzle::solve(const Cells& lights) {
    // The lambda runs before search() returns, so capturing by reference is sound. If work()
    // fails, its status becomes the answer's and search() clears the press set.
    return search(check(lights), lights.size(), [&](std::uint8_t* presses, Presses* found) {
        std::size_t bytes = 0;
        void* storage = nullptr;
        Status had = work(Task::solve, &storage, &bytes);
        return had != Status::ok
                   ? had
                   : quorvel::solve(system_, lights.data(), presses, found, storage, bytes);
    });
}

Answer Puzzle::fewest(const Cells& lights, std::uint64_t budget, int threads) {
    // The null pointer becomes an empty std::function, which the other overload treats as no
    // watcher.
    return fewest(lights, budget, threads, nullptr);
}

Answer Puzzle::fewest(const Cells& lights, std::uint64_t budget, int threads,
                      const std::function<bool(const FewestProgress& progress)>& watch) {
    using Watch = std::function<bool(const FewestProgress& progress)>;
    // The library takes a plain function pointer and a context, so a lambda without captures is
    // used and the std::function travels as the context. That pointer is not const, hence the
    // const_cast; the lambda casts it back to const before calling. Both objects live until the
    // search returns.
    FewestWatch calls{[](const FewestProgress* progress, void* context) {
                          return (*static_cast<const Watch*>(context))(*progress);
                      },
                      const_cast<Watch*>(&watch)};  // NOLINT(cppcoreguidelines-pro-type-const-cast)
    const FewestWatch* watching = watch ? &calls : nullptr;
    Status checked = check(lights);
    // Tested before the search lambda runs, so fewest_work_bytes only sees a thread count from 0
    // to MAX_THREADS.
    if (checked == Status::ok && (threads < 0 || threads > MAX_THREADS)) {
        checked = Status::bad_number;
    }
    return search(checked, lights.size(), [&](std::uint8_t* presses, Presses* found) {
        // The size depends on threads and budget, which work() does not know, so this goes to
        // work_of() directly.
        std::size_t bytes = fewest_work_bytes(system_, threads, budget);
        void* storage = nullptr;
        Status had = work_of(Task::fewest, &storage, &bytes);
        return had != Status::ok ? had
                                 : fewest_watched(system_, lights.data(), budget, threads, watching,
                                                  presses, found, storage, bytes);
    });
}

Status Puzzle::walk(const Cells& lights, const std::function<bool(const Cells& presses)>& each) {
    Status said = check(lights);
    if (said != Status::ok) {
        return said;
    }
    std::size_t bytes = walk_bytes(system_);
    Cells presses;
    // The walk has a block apart from work_, so a callback may call solve or fewest in the middle
    // of a walk. All walks of this Puzzle share it, so one has to end before the next begins.
    if (!reserve(walk_, words_of(bytes)) || !sized(presses, lights.size())) {
        return Status::too_large;
    }
    Walk* walk = nullptr;
    said = start_walk(system_, lights.data(), presses.data(), walk_.data(), bytes, &walk);
    // An empty callback counts as one that always returns true, so the walk then runs through to
    // the last answer. The vector is refilled in place each time; a callback has to copy what it
    // wants to keep.
    while (said == Status::ok && (!each || each(presses))) {
        said = next_answer(walk, presses.data());
    }
    return said == Status::done ? Status::ok : said;
}

Explanation Puzzle::explain(const Cells& lights) {
    Explanation why{check(lights), {}, 0, 0};
    if (why.status != Status::ok) {
        return why;
    }
    std::size_t bytes = 0;
    void* storage = nullptr;
    // The weights are allocated first, and work memory is only requested once that has succeeded.
    why.status = sized(why.weight, lights.size()) ? work(Task::explain, &storage, &bytes)
                                                  : Status::too_large;
    if (why.status != Status::ok) {
        why.weight.clear();
        return why;
    }
    Reason reason{};
    why.status =
        quorvel::explain(system_, lights.data(), why.weight.data(), &reason, storage, bytes);
    if (why.status != Status::ok) {
        why.weight.clear();
    }
    // Copied on failure too; the record starts at zero, so the sums are 0 unless the call wrote
    // them.
    why.board_sum = reason.board_sum;
    why.goal_sum = reason.goal_sum;
    return why;
}

Repair Puzzle::fewest_changes(const Cells& lights) {
    Repair repair{check(lights), {}, 0};
    if (repair.status != Status::ok) {
        return repair;
    }
    std::size_t bytes = 0;
    void* storage = nullptr;
    repair.status = sized(repair.changed, lights.size()) ? work(Task::changes, &storage, &bytes)
                                                         : Status::too_large;
    if (repair.status != Status::ok) {
        repair.changed.clear();
        return repair;
    }
    // The count goes straight into the result, while the cells are cleared again below if the call
    // fails.
    repair.status = quorvel::fewest_changes(system_, lights.data(), repair.changed.data(),
                                            &repair.changes, storage, bytes);
    if (repair.status != Status::ok) {
        repair.changed.clear();
    }
    return repair;
}

MadeBoard Puzzle::make_board(int presses, std::uint64_t seed) {
    // The board starts out as the goal and make_board changes it in place. With no system, status_
    // is already a failure, so the empty board is not mistaken for a lack of memory.
    MadeBoard made{system_ == nullptr ? status_ : Status::ok, goal()};
    if (made.status == Status::ok && made.lights.empty()) {
        made.status = Status::too_large;  // the memory could not give the board
    }
    if (made.status != Status::ok) {
        return made;
    }
    std::size_t bytes = 0;
    void* storage = nullptr;
    made.status = work(Task::make, &storage, &bytes);
    if (made.status != Status::ok) {
        return made;
    }
    made.status = quorvel::make_board(system_, presses, seed, made.lights.data(), storage, bytes);
    return made;
}

Number Puzzle::most_presses() const {
    Number most{Status::ok, 0};
    if (system_ == nullptr) {
        most.status = status_;
        return most;
    }
    // A const call, so the work is its own, not the Puzzle's kept work.
    std::size_t bytes = quorvel::work_bytes(system_, Task::make);
    Block own;
    // Adds a word instead of rounding up, so there is at least one word even for 0 bytes: with
    // 16-byte words, 32 bytes give 3 words.
    if (!reserve(own, bytes / sizeof(std::max_align_t) + 1)) {
        most.status = Status::too_large;
        return most;
    }
    // Is told the whole size of the block, including the word added above.
    most.status = quorvel::most_presses(system_, &most.value, own.data(),
                                        own.size * sizeof(std::max_align_t));
    return most;
}

Number Puzzle::most_made() {
    Number most{Status::ok, 0};
    if (system_ == nullptr) {
        most.status = status_;
        return most;
    }
    std::size_t bytes = 0;
    void* storage = nullptr;
    // Shares the block for Task::make with make_board, so calling the two in turn allocates again
    // only if a larger size is needed.
    most.status = work(Task::make, &storage, &bytes);
    if (most.status != Status::ok) {
        return most;
    }
    most.status = quorvel::most_made(system_, &most.value, storage, bytes);
    return most;
}

}  // namespace quorvel
