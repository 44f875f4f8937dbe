// Arbitrary arguments through the library's public calls
// (<quorvel/quorvel.h>): a rule of any values, sides of any value, storage
// and work of any size and alignment, boards of any bytes. Beyond no
// undefined behaviour, each run must keep what the headers promise:
//  - a call given a bad argument says so, and one given good ones answers;
//  - an answer, a fewest answer and every answer walked play to the goal,
//    the fewest never more than answer 0, and proven only with its bound;
//  - a board has an answer exactly when it has no reason, and the reason's
//    weights are left unchanged by every press;
//  - the fewest changes give a board with an answer, changing that many
//    lights; a made board's fewest presses are the number asked.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <quorvel/quorvel.h>

namespace {

using quorvel::Status;

[[noreturn]] void broken(const char* property) {
    (void)std::fprintf(stderr, "broken: %s\n", property);
    std::abort();
}

void require(bool holds, const char* property) {
    if (!holds) {
        broken(property);
    }
}

// The input read a byte at a time; past its end, zeros.
struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    std::uint32_t word() {
        std::uint32_t w = 0;
        for (int i = 0; i < 4; ++i) {
            w = w << 8 | byte();
        }
        return w;
    }
};

// A side: mostly small, sometimes one the library must refuse or a long one.
int side(Input* in) {
    std::uint8_t b = in->byte();
    switch (b) {
    case 255:
        return 2147483647;
    case 254:
        return 0;
    case 253:
        return 4097;
    case 252:
        return -1;
    case 251:
        return -2147483647 - 1;
    case 250:
        return 4096;
    default:
        return 1 + b % 22;
    }
}

// Storage of the bytes asked, shifted and cut as the input says.
struct Block {
    std::vector<std::max_align_t> words;
    void* at = nullptr;
    std::size_t bytes = 0;
};

void make_block(Input* in, std::size_t asked, Block* block) {
    std::uint8_t how = in->byte();
    std::size_t shift = (how & 3U) == 3 ? 4 : 0;  // misaligned by 4 now and then
    std::size_t cut = (how & 12U) == 12 && asked > 0 ? 1 : 0;
    block->words.assign(asked / sizeof(std::max_align_t) + 2, std::max_align_t{});
    block->at =
        (how & 48U) == 48 ? nullptr : reinterpret_cast<unsigned char*>(block->words.data()) + shift;
    block->bytes = asked - cut;
}

bool plays_to_goal(const quorvel::System* system, std::vector<std::uint8_t> lights,
                   const std::vector<std::uint8_t>& presses, int goal) {
    require(quorvel::play_presses(system, lights.data(), presses.data()) == Status::ok, "play");
    return std::all_of(lights.begin(), lights.end(),
                       [goal](std::uint8_t light) { return light == goal; });
}

int presses_of(const std::vector<std::uint8_t>& presses) {
    int count = 0;
    for (std::uint8_t p : presses) {
        count += p;
    }
    return count;
}

// Every press leaves the weighted sum as it was.
void check_weights(const quorvel::System* system, const std::vector<std::uint8_t>& weight, int k) {
    int columns = quorvel::system_columns(system);
    int rows = quorvel::system_rows(system);
    std::vector<std::uint8_t> board(weight.size(), 0);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            std::fill(board.begin(), board.end(), 0);
            quorvel::press_button(system, board.data(), column, row);
            long sum = 0;
            for (std::size_t cell = 0; cell < board.size(); ++cell) {
                sum += static_cast<long>(board[cell]) * weight[cell];
            }
            require(sum % k == 0, "a press changes the weighted sum");
        }
    }
}

struct Run {
    Input in;
    quorvel::Rule rule{};
    const quorvel::System* system = nullptr;
    std::vector<std::uint8_t> lights;
    std::size_t cells = 0;
};

Status with_work(Run* run, quorvel::Task task, Block* work) {
    make_block(&run->in, quorvel::work_bytes(run->system, task), work);
    return Status::ok;
}

void questions(Run* run) {
    const quorvel::System* system = run->system;
    int k = run->rule.colours;
    std::vector<std::uint8_t> presses(run->cells);
    Block work;
    with_work(run, quorvel::Task::solve, &work);
    quorvel::Presses answer{};
    Status solved =
        quorvel::solve(system, run->lights.data(), presses.data(), &answer, work.at, work.bytes);
    if (solved != Status::ok && solved != Status::no_answer) {
        return;  // a bad argument, said
    }
    if (solved == Status::ok) {
        require(plays_to_goal(system, run->lights, presses, run->rule.goal),
                "answer 0 plays to the goal");
        require(answer.presses == presses_of(presses), "answer 0's presses counted");
    }
    with_work(run, quorvel::Task::fewest, &work);
    quorvel::Presses best{};
    std::uint64_t budget = 1 + run->in.byte() * 8U;
    Status fewest = quorvel::fewest(system, run->lights.data(), budget, presses.data(), &best,
                                    work.at, work.bytes);
    if (fewest == Status::ok || fewest == Status::no_answer) {
        require(fewest == solved, "fewest and solve agree on whether there is an answer");
    }
    if (fewest == Status::ok) {
        require(plays_to_goal(system, run->lights, presses, run->rule.goal),
                "the fewest plays to the goal");
        require(best.presses <= answer.presses, "the fewest above answer 0");
        require(!best.proven || best.lower_bound == best.presses, "a proof without its bound");
    }
    with_work(run, quorvel::Task::explain, &work);
    std::vector<std::uint8_t> weight(run->cells);
    quorvel::Reason reason{};
    Status why =
        quorvel::explain(system, run->lights.data(), weight.data(), &reason, work.at, work.bytes);
    if (why == Status::ok || why == Status::solvable) {
        require((why == Status::solvable) == (solved == Status::ok),
                "a reason exactly when no answer");
    }
    if (why == Status::ok) {
        require(reason.board_sum != reason.goal_sum, "a reason whose sums agree");
        if (run->cells <= 100) {
            check_weights(system, weight, k);
        }
    }
    Block walk_storage;
    make_block(&run->in, quorvel::walk_bytes(system), &walk_storage);
    quorvel::Walk* walk = nullptr;
    Status walked = quorvel::start_walk(system, run->lights.data(), presses.data(), walk_storage.at,
                                        walk_storage.bytes, &walk);
    for (int step = 0; walked == Status::ok && step < 8; ++step) {
        require(plays_to_goal(system, run->lights, presses, run->rule.goal),
                "a walked answer plays to the goal");
        walked = quorvel::next_answer(walk, presses.data());
    }
    if (run->cells <= 64) {
        with_work(run, quorvel::Task::changes, &work);
        std::vector<std::uint8_t> changed(run->cells);
        int changes = -1;
        if (quorvel::fewest_changes(system, run->lights.data(), changed.data(), &changes, work.at,
                                    work.bytes) == Status::ok) {
            int differ = 0;
            for (std::size_t cell = 0; cell < run->cells; ++cell) {
                differ += changed[cell] != run->lights[cell];
            }
            require(differ == changes, "the changes counted");
            Block again;
            make_block(&run->in, quorvel::work_bytes(system, quorvel::Task::solve), &again);
            again.at = again.words.data();
            again.bytes = again.words.size() * sizeof(std::max_align_t);
            require(quorvel::solve(system, changed.data(), presses.data(), nullptr, again.at,
                                   again.bytes) == Status::ok,
                    "the changed board has an answer");
        }
    }
    if (run->cells <= 25) {
        with_work(run, quorvel::Task::make, &work);
        int asked = run->in.byte() % 12;
        std::vector<std::uint8_t> made(run->cells);
        if (quorvel::make_board(system, asked, run->in.word(), made.data(), work.at, work.bytes) ==
            Status::ok) {
            Block again;
            make_block(&run->in, quorvel::work_bytes(system, quorvel::Task::fewest), &again);
            again.at = again.words.data();
            again.bytes = again.words.size() * sizeof(std::max_align_t);
            quorvel::Presses check{};
            require(quorvel::fewest(system, made.data(), 0, presses.data(), &check, again.at,
                                    again.bytes) == Status::ok,
                    "a made board has an answer");
            require(!check.proven || check.presses == asked,
                    "a made board needs the presses asked");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Run run{Input{data, size}, {}, nullptr, {}, 0};
    Input& in = run.in;
    std::uint8_t pick = in.byte();
    // Mostly the named shapes and rules that can be played; now and then
    // any value at all.
    constexpr quorvel::Shape NAMED[4] = {quorvel::SHAPE_CROSS, quorvel::SHAPE_X,
                                         quorvel::SHAPE_BLOCK, quorvel::SHAPE_SIGMA};
    run.rule.shape = (pick & 7U) < 4 ? NAMED[pick & 3U] : in.word();
    run.rule.wrap = (pick & 8U) != 0;
    run.rule.colours = (pick & 16U) != 0 ? static_cast<int>(in.word()) : 2 + in.byte() % 8;
    run.rule.goal = (pick & 32U) != 0 || run.rule.colours <= 0 ? static_cast<int>(in.word())
                                                               : in.byte() % run.rule.colours;
    int columns = side(&in);
    int rows = side(&in);
    std::size_t bytes = quorvel::system_bytes(&run.rule, columns, rows);
    if (bytes > (std::size_t{1} << 26)) {
        return 0;  // a system past 64 MB: right to build, too slow to fuzz
    }
    Block storage;
    make_block(&in, bytes, &storage);
    quorvel::System* system = nullptr;
    Status built =
        quorvel::build_system(&run.rule, columns, rows, storage.at, storage.bytes, &system);
    require((built == Status::ok) ==
                (bytes > 0 && storage.at != nullptr && storage.bytes == bytes &&
                 reinterpret_cast<std::uintptr_t>(storage.at) % quorvel::STORAGE_ALIGN == 0),
            "the build answers exactly when its arguments are good");
    if (built != Status::ok) {
        return 0;
    }
    run.system = system;
    run.cells = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    if (run.cells > 100000) {
        return 0;  // a long board: built, too slow to question here
    }
    // The lights: any bytes, mostly in range.
    std::uint8_t raw = in.byte();
    run.lights.resize(run.cells);
    for (std::uint8_t& light : run.lights) {
        std::uint8_t b = in.byte();
        light = raw == 0xEE ? b : static_cast<std::uint8_t>(b % run.rule.colours);
    }
    int column = static_cast<int>(in.word());
    int row = static_cast<int>(in.word());
    std::vector<std::uint8_t> moved = run.lights;
    Status pressed = quorvel::press_button(system, moved.data(), column, row);
    require(pressed != Status::ok || (column >= 0 && column < columns && row >= 0 && row < rows),
            "a press off the board");
    questions(&run);
    quorvel::Count count{};
    require(quorvel::answer_count(system, &count) == Status::ok, "the count of a built system");
    std::vector<char> text(quorvel::count_text_bytes(&count));
    require(quorvel::count_text(&count, text.data(), text.size()) == Status::ok,
            "the count written");
    return 0;
}
