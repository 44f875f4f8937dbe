// GraphPuzzle: graph.h's calls over storage it owns.
#include <quorvel/graph.h>

namespace quorvel {

namespace {

// Rounds up to whole words, so the storage is aligned for any ordinary type: with 16-byte words,
// 33 bytes need 3 words and 0 bytes need none.
std::size_t words_of(std::size_t bytes) {
    return (bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
}

}  // namespace

// The ends come in pairs, one pair to an edge, so six numbers make three edges. After a failed
// build system_ is null and status_ keeps the reason, which check() hands on to callers.
GraphPuzzle::GraphPuzzle(const GraphRule& rule, int vertices, const std::vector<std::int32_t>& ends)
    : rule_(rule), vertices_(vertices) {
    if (ends.size() % 2 != 0) {
        status_ = Status::bad_number;  // half an edge
        return;
    }
    Graph graph{vertices, ends.size() / 2, ends.data()};
    std::size_t bytes = graph_system_bytes(&rule, &graph);
    // A word at least, so that a graph the size query refuses (0 bytes) is
    // refused by the build for what is wrong with it, not for null storage.
    storage_.resize(words_of(bytes) + (bytes == 0 ? 1 : 0));
    // Passes the size that was asked for, not the size of the vector, so a refused graph is still
    // built with 0 bytes.
    status_ = build_graph_system(&rule, &graph, storage_.data(), bytes, &system_);
    if (status_ != Status::ok) {
        system_ = nullptr;
    }
}

// One buffer serves all tasks and only grows. With 16-byte words, a 100-byte task makes it 7 words
// and reports 112 bytes; a later 40-byte task gets the same 112. The pointer holds until the next
// call that grows the buffer, and that task may overwrite the contents.
void* GraphPuzzle::work(Task task, std::size_t* bytes) {
    *bytes = graph_work_bytes(system_, task);
    if (work_.size() < words_of(*bytes)) {
        work_.resize(words_of(*bytes));
    }
    *bytes = work_.size() * sizeof(std::max_align_t);
    return work_.data();
}

// Comes before any use of system_ or of a board's data: the calls below take bare pointers, so the
// length has to be tested here.
Status GraphPuzzle::check(const Cells& board) const {
    if (system_ == nullptr) {
        return status_;
    }
    return board.size() == static_cast<std::size_t>(vertices_) ? Status::ok : Status::bad_size;
}

// Needs no built system: it uses just the rule and the vertex count, and a negative count gives an
// empty board.
Cells GraphPuzzle::goal() const {
    // Not braced: that would be the list of the two values.
    Cells lights(static_cast<std::size_t>(vertices_ > 0 ? vertices_ : 0),
                 static_cast<std::uint8_t>(rule_.goal));
    return lights;
}

std::string GraphPuzzle::answer_count() const {
    Count count{};
    if (quorvel::graph_answer_count(system_, &count) != Status::ok) {
        return "";
    }
    std::string text(count_text_bytes(&count), '\0');
    if (count_text(&count, text.data(), text.size()) != Status::ok) {
        return "";
    }
    // Cuts the string at the first zero byte, since the buffer may be longer than the text: 12
    // followed by two zero bytes becomes a string of size 2.
    text.resize(text.find('\0'));
    return text;
}

Status GraphPuzzle::toggle_light(Cells& lights, int vertex) const {
    Status checked = check(lights);
    return checked != Status::ok ? checked
                                 : quorvel::graph_toggle_light(system_, lights.data(), vertex);
}

Status GraphPuzzle::press_button(Cells& lights, int vertex) const {
    Status checked = check(lights);
    return checked != Status::ok ? checked
                                 : quorvel::graph_press_button(system_, lights.data(), vertex);
}

// Both boards must have one cell for each vertex, because the call reads presses and lights
// without being told their lengths.
Status GraphPuzzle::play_presses(Cells& lights, const Cells& presses) const {
    Status checked = check(lights);
    if (checked == Status::ok) {
        checked = check(presses);
    }
    return checked != Status::ok
               ? checked
               : quorvel::graph_play_presses(system_, lights.data(), presses.data());
}

// Runs without work memory, unlike fewest. The press set is copied into the answer only on
// success, so a failure leaves it empty with zero counts.
Answer GraphPuzzle::solve(const Cells& lights) {
    Answer answer{check(lights), {}, 0, false, 0};
    if (answer.status != Status::ok) {
        return answer;
    }
    Cells presses(lights.size());
    Presses result{};
    answer.status =
        quorvel::graph_solve(system_, lights.data(), presses.data(), &result, nullptr, 0);
    if (answer.status == Status::ok) {
        answer = Answer{Status::ok, presses, result.presses, result.proven, result.lower_bound};
    }
    return answer;
}

Answer GraphPuzzle::fewest(const Cells& lights, std::uint64_t budget) {
    Answer answer{check(lights), {}, 0, false, 0};
    if (answer.status != Status::ok) {
        return answer;
    }
    Cells presses(lights.size());
    Presses result{};
    std::size_t bytes = 0;
    // Asked for only after check() has passed, since the size query needs a built system.
    void* memory = work(Task::fewest, &bytes);
    answer.status = quorvel::graph_fewest(system_, lights.data(), budget, presses.data(), &result,
                                          memory, bytes);
    if (answer.status == Status::ok) {
        answer = Answer{Status::ok, presses, result.presses, result.proven, result.lower_bound};
    }
    return answer;
}

// Calls each with the first answer, then with later ones until it returns false or the answers run
// out. The same vector is refilled every time, so a callback that wants to keep an answer must
// copy it.
Status GraphPuzzle::walk(const Cells& lights,
                         const std::function<bool(const Cells& presses)>& each) {
    Status checked = check(lights);
    if (checked != Status::ok) {
        return checked;
    }
    // Local storage, apart from work_, so a callback may call fewest or explain on this puzzle
    // without disturbing the walk.
    std::vector<std::max_align_t> storage(words_of(graph_walk_bytes(system_)));
    Cells presses(lights.size());
    GraphWalk* walk = nullptr;
    checked = graph_start_walk(system_, lights.data(), presses.data(), storage.data(),
                               storage.size() * sizeof(std::max_align_t), &walk);
    while (checked == Status::ok && each(presses)) {
        checked = graph_next_answer(walk, presses.data());
    }
    // Running out of answers is the normal end and becomes ok, as does a stop by the callback;
    // no_answer and other failures pass through.
    return checked == Status::done ? Status::ok : checked;
}

Explanation GraphPuzzle::explain(const Cells& lights) {
    Explanation explanation{check(lights), {}, 0, 0};
    if (explanation.status != Status::ok) {
        return explanation;
    }
    Cells weight(lights.size());
    Reason reason{};
    std::size_t bytes = 0;
    void* memory = work(Task::explain, &bytes);
    explanation.status =
        quorvel::graph_explain(system_, lights.data(), weight.data(), &reason, memory, bytes);
    if (explanation.status == Status::ok) {
        // The weights and both sums are filled in together, so a failed call returns an empty
        // weight and zero sums.
        explanation = Explanation{Status::ok, weight, reason.board_sum, reason.goal_sum};
    }
    return explanation;
}

Repair GraphPuzzle::fewest_changes(const Cells& lights) {
    Repair repair{check(lights), {}, 0};
    if (repair.status != Status::ok) {
        return repair;
    }
    Cells changed(lights.size());
    int changes = 0;
    std::size_t bytes = 0;
    void* memory = work(Task::changes, &bytes);
    // Writes to locals first; changed and changes reach the result only when the status is ok.
    repair.status = quorvel::graph_fewest_changes(system_, lights.data(), changed.data(), &changes,
                                                  memory, bytes);
    if (repair.status == Status::ok) {
        repair = Repair{Status::ok, changed, changes};
    }
    return repair;
}

}  // namespace quorvel
