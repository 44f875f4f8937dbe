#include "web/exports.h"

#include <stddef.h>
#include <string.h>

#include <quorvel/quorvel.h>
#include "app/puzzle_file.h"

namespace {

using quorvel::Status;

constexpr int SIDE = 20;  // the page's boards go up to 20 x 20
constexpr int MAX_CELLS = SIDE * SIDE;
constexpr int FIVE = 5;
constexpr int FIVE_ANSWERS = 4;

// Storage the library asks for, fixed in the module's memory: the most any
// rule asks at the page's sizes, measured over every rule up to 20 x 20
// (the system at most 968,800 bytes, the fewest changes' search 336,608,
// the maker's 404,800, the family's search for the fewest presses about
// 720,000 and the other questions' scratch 80,512, a walk 1,280), with
// room to spare. A request past a buffer's room is refused
// as the library refuses storage that is too small. Fixed storage keeps a
// heap allocator out of the page (about 9 KB of its code).
struct Buffer {
    void* bytes;
    size_t size;
};

template <size_t Bytes>
struct alignas(alignof(max_align_t)) Room {
    unsigned char bytes[Bytes];
};

Room<1 << 20> system_room;
Room<768 << 10> scratch_room;
Room<384 << 10> repair_room;
Room<448 << 10> make_room;
Room<4 << 10> walk_room;

void* reserve(const Buffer* buffer, size_t bytes) {
    return bytes <= buffer->size ? buffer->bytes : nullptr;
}

// All of the module's state: the system of the rule and size in play, and
// apart from it the work each question keeps (the repair's search, the
// maker's largest set) and the walk between calls.
quorvel::Rule rule = quorvel::PLAIN_RULE;
bool plain = true;
int columns_in_play = 0;
int rows_in_play = 0;
quorvel::System* in_play = nullptr;  // the system of the rule and size in play
const Buffer system_storage{system_room.bytes, sizeof system_room};
const Buffer scratch{scratch_room.bytes, sizeof scratch_room};
const Buffer repair_work{repair_room.bytes, sizeof repair_room};
const Buffer make_work{make_room.bytes, sizeof make_room};
const Buffer walk_storage{walk_room.bytes, sizeof walk_room};
quorvel::Walk* walk = nullptr;
int32_t lower_bound = 0;
int32_t goal_sum;
uint8_t lights[MAX_CELLS];
uint8_t presses[MAX_CELLS];
uint8_t rule_lights[MAX_CELLS];  // the lights in play as the rule reads them
uint8_t answers[FIVE_ANSWERS][FIVE * FIVE];

// A name takes at most what one path component may hold on any system the
// console runs on, with room to spare.
constexpr int32_t NAME_CAPACITY = 1024;
char name[NAME_CAPACITY + 1];
// The console's longest output is a message with the name in it, every
// byte of the name a line feed that comes out as CR LF.
constexpr size_t OUTPUT_CAPACITY = 2 * NAME_CAPACITY + 256;
char output[OUTPUT_CAPACITY];
size_t output_length;
uint8_t file_board[quorvel::GRID_SIZE * quorvel::GRID_SIZE];
int32_t file_rows;

bool write_output(void* /*context*/, const char* bytes, size_t count) {
    if (count > OUTPUT_CAPACITY - output_length) {
        return false;
    }
    memcpy(output + output_length, bytes, count);
    output_length += count;
    return true;
}

int read_file(void* /*context*/, unsigned char* buffer, int capacity) {
    return quorvex_read(buffer, capacity);
}

// The module's memory starts out zero, which is no size at all.
bool ready() { return in_play != nullptr || web_set_size(FIVE, FIVE) >= 0; }

int cells() { return columns_in_play * rows_in_play; }

// The lights in play into rule_lights as the rule reads them: on the plain rule
// any nonzero byte is lit, on another a colour is taken mod the colours.
const uint8_t* read_lights() {
    for (int cell = 0; cell < cells(); ++cell) {
        rule_lights[cell] =
            static_cast<uint8_t>(plain ? lights[cell] != 0 : lights[cell] % rule.colours);
    }
    return rule_lights;
}

void* work_for(const Buffer* buffer, quorvel::Task task, size_t* bytes) {
    *bytes = quorvel::work_bytes(in_play, task);
    return reserve(buffer, *bytes);
}

// Flips or presses one cell of the lights in play; off the board nothing.
void change_lights(Status (*change)(const quorvel::System*, uint8_t*, int, int), int32_t column,
                   int32_t row) {
    if (!ready()) {
        return;
    }
    read_lights();
    if (change(in_play, rule_lights, column, row) == Status::ok) {
        memcpy(lights, rule_lights, static_cast<size_t>(cells()));
    }
}

}  // namespace

uint8_t* web_lights() { return lights; }
uint8_t* web_presses() { return presses; }
uint8_t* web_answers() { return &answers[0][0]; }

int32_t web_set_size(int32_t columns, int32_t rows) {
    size_t bytes = quorvel::system_bytes(&rule, columns, rows);
    if (columns > SIDE || rows > SIDE || bytes == 0 || reserve(&system_storage, bytes) == nullptr) {
        return -1;
    }
    walk = nullptr;
    if (quorvel::build_system(&rule, columns, rows, system_storage.bytes, bytes, &in_play) !=
        Status::ok) {
        in_play = nullptr;
        return -1;
    }
    columns_in_play = columns;
    rows_in_play = rows;
    memset(lights, rule.goal, sizeof lights);
    memset(presses, 0, sizeof presses);
    return quorvel::quiet_count(in_play);
}

int32_t web_set_rule(uint32_t shape, int32_t wrap, int32_t colours, int32_t goal) {
    quorvel::Rule wanted{shape, wrap != 0, colours, goal};
    if (!quorvel::rule_valid(&wanted) || !ready()) {
        return -1;
    }
    rule = wanted;
    plain = shape == quorvel::PLAIN_RULE.shape && !rule.wrap &&
            colours == quorvel::PLAIN_RULE.colours && goal == quorvel::PLAIN_RULE.goal;
    return web_set_size(columns_in_play, rows_in_play);
}

int32_t web_plain() { return plain ? 1 : 0; }

void web_flip(int32_t column, int32_t row) { change_lights(quorvel::toggle_light, column, row); }

void web_press(int32_t column, int32_t row) { change_lights(quorvel::press_button, column, row); }

int32_t web_solve() {
    if (!ready()) {
        return -1;
    }
    size_t bytes = 0;
    void* work = work_for(&scratch, quorvel::Task::fewest, &bytes);
    quorvel::Presses found{};
    Status status = quorvel::fewest(in_play, read_lights(), 0, presses, &found, work, bytes);
    lower_bound = status == Status::ok ? (found.proven ? found.presses : found.lower_bound) : -1;
    return status == Status::ok ? found.presses : -1;
}

int32_t web_lower_bound() { return lower_bound; }

double web_answer_count() {
    quorvel::Count count{};
    if (!ready() || quorvel::answer_count(in_play, &count) != Status::ok) {
        return -1;
    }
    constexpr double PRIMES[4] = {2, 3, 5, 7};
    double answers_count = 1;
    for (int place = 0; place < 4; ++place) {
        for (uint32_t e = 0; e < count.exponent[place]; ++e) {
            answers_count *= PRIMES[place];
            if (answers_count > 9223372036854775808.0) {  // 2^63
                return -1;
            }
        }
    }
    return answers_count;
}

int32_t web_first_answer() {
    if (!ready() || plain) {
        return -1;
    }
    size_t bytes = quorvel::walk_bytes(in_play);
    void* storage = reserve(&walk_storage, bytes);
    walk = nullptr;
    if (quorvel::start_walk(in_play, read_lights(), presses, storage, bytes, &walk) != Status::ok) {
        walk = nullptr;
        return -1;
    }
    return quorvel::walk_presses(walk);
}

int32_t web_next_answer() {
    if (plain || walk == nullptr) {
        return -1;
    }
    if (quorvel::next_answer(walk, presses) != Status::ok) {
        memset(presses, 0, sizeof presses);
        return -1;
    }
    return quorvel::walk_presses(walk);
}

int32_t web_explain() {
    if (!ready() || plain) {
        return -1;
    }
    size_t bytes = 0;
    void* work = work_for(&scratch, quorvel::Task::explain, &bytes);
    quorvel::Reason reason{};
    if (quorvel::explain(in_play, read_lights(), presses, &reason, work, bytes) != Status::ok) {
        return -1;
    }
    goal_sum = reason.goal_sum;
    return reason.board_sum;
}

int32_t web_goal_sum() { return goal_sum; }

int32_t web_quiet(int32_t index) {
    if (!ready() || !plain) {
        return -1;
    }
    size_t bytes = 0;
    void* work = work_for(&scratch, quorvel::Task::quiet, &bytes);
    if (quorvel::quiet_set(in_play, index, presses, work, bytes) != Status::ok) {
        return -1;
    }
    const uint8_t* lit = read_lights();
    int32_t common = 0;
    for (int cell = 0; cell < cells(); ++cell) {
        common += presses[cell] & lit[cell];
    }
    return common;
}

int32_t web_make(int32_t k, uint32_t seed) {
    if (!ready()) {
        return 2;
    }
    size_t bytes = 0;
    void* work = work_for(&make_work, quorvel::Task::make, &bytes);
    switch (quorvel::make_board(in_play, k, seed, lights, work, bytes)) {
    case Status::ok:
        return 0;
    case Status::no_such_board:
        return 1;
    case Status::cannot_prove:
        return 3;
    default:
        return 2;
    }
}

int32_t web_most_presses() {
    int most = 0;
    if (!ready() || quorvel::most_presses(in_play, &most) != Status::ok) {
        return 0;
    }
    return most;
}

int32_t web_most_made() {
    if (!ready()) {
        return 0;
    }
    size_t bytes = 0;
    void* work = work_for(&make_work, quorvel::Task::make, &bytes);
    int most = 0;
    return quorvel::most_made(in_play, &most, work, bytes) == Status::ok ? most : 0;
}

int32_t web_repair() {
    if (!ready()) {
        return -1;
    }
    size_t bytes = 0;
    void* work = work_for(&repair_work, quorvel::Task::changes, &bytes);
    int changes = 0;
    const uint8_t* read = read_lights();
    Status status = quorvel::fewest_changes(in_play, read, presses, &changes, work, bytes);
    if (status != Status::ok) {
        return status == Status::too_many ? -2 : -1;
    }
    if (plain) {  // the lights to flip rather than the board after them
        for (int cell = 0; cell < cells(); ++cell) {
            presses[cell] = static_cast<uint8_t>(presses[cell] ^ read[cell]);
        }
    }
    return changes;
}

int32_t web_five_answers() {
    if (!ready() || !plain || columns_in_play != FIVE || rows_in_play != FIVE) {
        return -1;
    }
    size_t bytes = quorvel::walk_bytes(in_play);
    void* storage = reserve(&walk_storage, bytes);
    quorvel::Walk* five = nullptr;
    walk = nullptr;
    if (quorvel::start_walk(in_play, read_lights(), answers[0], storage, bytes, &five) !=
        Status::ok) {
        return -1;
    }
    for (int answer = 1; answer < FIVE_ANSWERS; ++answer) {
        quorvel::next_answer(five, answers[answer]);
    }
    size_t work_size = 0;
    void* work = work_for(&scratch, quorvel::Task::fewest, &work_size);
    uint8_t fewest[FIVE * FIVE];
    quorvel::Presses found{};
    quorvel::fewest(in_play, rule_lights, 0, fewest, &found, work, work_size);
    for (int answer = 0; answer < FIVE_ANSWERS; ++answer) {
        if (memcmp(fewest, answers[answer], sizeof fewest) == 0) {
            return answer;
        }
    }
    return -1;  // not reached: the fewest is one of the four
}

char* web_name() { return name; }
int32_t web_name_capacity() { return NAME_CAPACITY; }

int32_t web_console(int32_t name_length) {
    if (name_length < 0 || name_length > NAME_CAPACITY) {
        return -1;
    }
    name[name_length] = '\0';
    output_length = 0;
    file_rows = 0;

    platform::TextOut out;
    platform::text_out_init(&out, write_output, nullptr);
    platform::TextIn in;
    platform::text_in_init(&in, read_file, nullptr);
    // The console's run from its file on: the reader, then the report on a
    // copy of what it read, as the page also shows the board itself.
    quorvel::Board board{};
    app::ExitStatus status = app::EXIT_REFUSED;
    if (app::load_puzzle(&in, name, &board, &out) == app::Load::rows_read) {
        // The digits as read, 0 to 9, not only lit or dark: a Board's
        // [row][column] cells are in reading order already.
        for (int n = 0; n < quorvel::GRID_SIZE * quorvel::GRID_SIZE; ++n) {
            file_board[n] =
                static_cast<uint8_t>(board.cell[n / quorvel::GRID_SIZE][n % quorvel::GRID_SIZE]);
        }
        file_rows = 1;
        status = app::solve_board(&board, &out);
    }
    return platform::finish_text(&out) ? status : app::EXIT_OUTPUT_FAILED;
}

const char* web_output() { return output; }
int32_t web_output_length() { return static_cast<int32_t>(output_length); }
const uint8_t* web_file_board() { return file_board; }
int32_t web_file_rows() { return file_rows; }
