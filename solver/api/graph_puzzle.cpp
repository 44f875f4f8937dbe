// GraphPuzzle: graph.h's calls over storage it owns.
#include <quorvel/graph.h>

#include <new>
#include <stdexcept>
#include <utility>

namespace quorvel {

namespace {

std::size_t words_of(std::size_t bytes) {
    return (bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
}

// Resizes a vector, false when the memory is not there.
template <typename Vector>
bool sized(Vector& vector, std::size_t size) {
    try {
        vector.resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

}  // namespace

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
    if (!sized(storage_, words_of(bytes) + (bytes == 0 ? 1 : 0))) {
        status_ = Status::too_large;
        return;
    }
    status_ = build_graph_system(&rule, &graph, storage_.data(), bytes, &system_);
    if (status_ != Status::ok) {
        system_ = nullptr;
    }
}

GraphPuzzle::GraphPuzzle(GraphPuzzle&& other) noexcept
    : rule_(other.rule_), vertices_(other.vertices_) {
    *this = std::move(other);
}

// The storage moves with the system that lies in it; the one moved from
// keeps no pointer into it.
GraphPuzzle& GraphPuzzle::operator=(GraphPuzzle&& other) noexcept {
    if (this != &other) {
        rule_ = other.rule_;
        vertices_ = other.vertices_;
        status_ = other.status_;
        system_ = other.system_;
        storage_ = std::move(other.storage_);
        work_ = std::move(other.work_);
        other.status_ = Status::bad_system;
        other.system_ = nullptr;
        other.storage_ = {};
        other.work_ = {};
    }
    return *this;
}

Status GraphPuzzle::work(Task task, void** storage, std::size_t* bytes) {
    *bytes = graph_work_bytes(system_, task);
    if (work_.size() < words_of(*bytes) && !sized(work_, words_of(*bytes))) {
        return Status::too_large;
    }
    *bytes = work_.size() * sizeof(std::max_align_t);
    *storage = work_.data();
    return Status::ok;
}

Status GraphPuzzle::check(const Cells& board) const {
    if (system_ == nullptr) {
        return status_;
    }
    return board.size() == static_cast<std::size_t>(vertices_) ? Status::ok : Status::bad_size;
}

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

Status GraphPuzzle::play_presses(Cells& lights, const Cells& presses) const {
    Status checked = check(lights);
    if (checked == Status::ok) {
        checked = check(presses);
    }
    return checked != Status::ok
               ? checked
               : quorvel::graph_play_presses(system_, lights.data(), presses.data());
}

Answer GraphPuzzle::solve(const Cells& lights) {
    Answer answer{check(lights), {}, 0, false, 0};
    if (answer.status != Status::ok) {
        return answer;
    }
    Cells presses;
    if (!sized(presses, lights.size())) {
        answer.status = Status::too_large;
        return answer;
    }
    Presses result{};
    answer.status =
        quorvel::graph_solve(system_, lights.data(), presses.data(), &result, nullptr, 0);
    if (answer.status == Status::ok) {
        answer = Answer{Status::ok, std::move(presses), result.presses, result.proven,
                        result.lower_bound};
    }
    return answer;
}

Answer GraphPuzzle::fewest(const Cells& lights, std::uint64_t budget) {
    Answer answer{check(lights), {}, 0, false, 0};
    if (answer.status != Status::ok) {
        return answer;
    }
    Cells presses;
    std::size_t bytes = 0;
    void* memory = nullptr;
    answer.status =
        sized(presses, lights.size()) ? work(Task::fewest, &memory, &bytes) : Status::too_large;
    if (answer.status != Status::ok) {
        return answer;
    }
    Presses result{};
    answer.status = quorvel::graph_fewest(system_, lights.data(), budget, presses.data(), &result,
                                          memory, bytes);
    if (answer.status == Status::ok) {
        answer = Answer{Status::ok, std::move(presses), result.presses, result.proven,
                        result.lower_bound};
    }
    return answer;
}

Status GraphPuzzle::walk(const Cells& lights,
                         const std::function<bool(const Cells& presses)>& each) {
    Status checked = check(lights);
    if (checked != Status::ok) {
        return checked;
    }
    std::vector<std::max_align_t> storage;
    Cells presses;
    if (!sized(storage, words_of(graph_walk_bytes(system_))) || !sized(presses, lights.size())) {
        return Status::too_large;
    }
    GraphWalk* walk = nullptr;
    checked = graph_start_walk(system_, lights.data(), presses.data(), storage.data(),
                               storage.size() * sizeof(std::max_align_t), &walk);
    while (checked == Status::ok && each(presses)) {
        checked = graph_next_answer(walk, presses.data());
    }
    return checked == Status::done ? Status::ok : checked;
}

Explanation GraphPuzzle::explain(const Cells& lights) {
    Explanation explanation{check(lights), {}, 0, 0};
    if (explanation.status != Status::ok) {
        return explanation;
    }
    Cells weight;
    std::size_t bytes = 0;
    void* memory = nullptr;
    explanation.status =
        sized(weight, lights.size()) ? work(Task::explain, &memory, &bytes) : Status::too_large;
    if (explanation.status != Status::ok) {
        return explanation;
    }
    Reason reason{};
    explanation.status =
        quorvel::graph_explain(system_, lights.data(), weight.data(), &reason, memory, bytes);
    if (explanation.status == Status::ok) {
        explanation = Explanation{Status::ok, std::move(weight), reason.board_sum, reason.goal_sum};
    }
    return explanation;
}

Repair GraphPuzzle::fewest_changes(const Cells& lights) {
    Repair repair{check(lights), {}, 0};
    if (repair.status != Status::ok) {
        return repair;
    }
    Cells changed;
    std::size_t bytes = 0;
    void* memory = nullptr;
    repair.status =
        sized(changed, lights.size()) ? work(Task::changes, &memory, &bytes) : Status::too_large;
    if (repair.status != Status::ok) {
        return repair;
    }
    int changes = 0;
    repair.status = quorvel::graph_fewest_changes(system_, lights.data(), changed.data(), &changes,
                                                  memory, bytes);
    if (repair.status == Status::ok) {
        repair = Repair{Status::ok, std::move(changed), changes};
    }
    return repair;
}

}  // namespace quorvel
