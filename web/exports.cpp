#include "web/exports.h"

#include <string.h>

#include "app/puzzle_file.h"
#include "solver/answers.h"
#include "solver/any_size.h"
#include "solver/family.h"
#include "solver/generate.h"
#include "solver/repair.h"

namespace {

using quorvel::Pattern;
using quorvel::SmallPattern;

constexpr int MAX_CELLS = quorvel::SMALL_SIDE * quorvel::SMALL_SIDE;

// All of the module's state. The solvers' systems and the searches' spaces
// are far bigger than the module's stack, so they are kept here, one for
// the rule and size in play: the plain rule's, and every other rule's.
quorvel::SmallSystem small_system;
const quorvel::PressSystem& press_system = small_system.system;
quorvel::MakeWork make_work;
quorvel::RepairWork repair_work;
quorvel::Rule rule = quorvel::PLAIN_RULE;
bool plain = true;
quorvel::FamilySystem family_system;
quorvel::FamilyWalk search_walk;  // the space of a solve's or the maker's search
quorvel::FamilyWalk answer_walk;  // web_first_answer's, kept between calls
quorvel::ChangeWork change_work;  // searched at the first repair of a system
bool proven = true;
int32_t goal_sum;
// The most presses web_make meets on a rule other than the plain one, and
// the press set of that many it found (the maker's way, from a fixed
// seed); -1 until web_most_made first looks, for each rule and size.
int32_t largest_count = -1;
quorvel::ColourBoard largest;
uint8_t lights[MAX_CELLS];
uint8_t presses[MAX_CELLS];
uint8_t answers[quorvel::ANSWER_COUNT][quorvel::GRID_SIZE * quorvel::GRID_SIZE];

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

// A pattern of the size in play over storage.
Pattern pattern_over(SmallPattern* storage) {
    Pattern pattern{};
    quorvel::make_small_pattern(press_system.columns, press_system.rows, storage, &pattern);
    return pattern;
}

Pattern lights_pattern(SmallPattern* storage) {
    Pattern pattern = pattern_over(storage);
    quorvel::pattern_from_cells(lights, &pattern);
    return pattern;
}

void store_lights(const Pattern* pattern) { quorvel::cells_from_pattern(pattern, lights); }

void store_presses(const Pattern* pattern) {
    memset(presses, 0, sizeof presses);
    quorvel::cells_from_pattern(pattern, presses);
}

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
bool ready() { return press_system.columns != 0 || web_set_size(5, 5) >= 0; }

// The lights in play as a board of the family's rule, each colour taken
// mod the colours; and back.
quorvel::ColourBoard colour_lights() {
    quorvel::ColourBoard board{};
    quorvel::clear_colour_board(&board, family_system.columns, family_system.rows);
    for (int cell = 0; cell < family_system.cells; ++cell) {
        board.colour[cell] = static_cast<uint8_t>(lights[cell] % rule.colours);
    }
    return board;
}

void store_colours(const quorvel::ColourBoard* board, uint8_t* cells) {
    memcpy(cells, board->colour, static_cast<size_t>(family_system.cells));
}

// Flips or presses one cell of the lights in play.
void change_lights(void (*change)(Pattern*, int, int),
                   void (*change_colours)(const quorvel::Rule*, quorvel::ColourBoard*, int, int),
                   int32_t column, int32_t row) {
    if (!ready()) {
        return;
    }
    if (!plain) {
        quorvel::ColourBoard board = colour_lights();
        change_colours(&rule, &board, column, row);
        store_colours(&board, lights);
        return;
    }
    SmallPattern storage;
    Pattern pattern = lights_pattern(&storage);
    change(&pattern, column, row);
    store_lights(&pattern);
}

}  // namespace

uint8_t* web_lights() { return lights; }
uint8_t* web_presses() { return presses; }
uint8_t* web_answers() { return &answers[0][0]; }

int32_t web_set_size(int32_t columns, int32_t rows) {
    // The plain rule's system is kept at every size, so that the quick
    // checks (ready, the 5 x 5 answers) read one size whatever the rule.
    if (!quorvel::build_small_system(columns, rows, &small_system)) {
        return -1;
    }
    memset(lights, 0, sizeof lights);
    memset(presses, 0, sizeof presses);
    answer_walk.system = nullptr;
    if (plain) {
        return press_system.nullity;
    }
    quorvel::build_family_system(&rule, columns, rows, &family_system);
    change_work.system = nullptr;
    largest_count = -1;
    quorvel::ColourBoard goal = colour_lights();
    quorvel::fill_goal(&rule, &goal);
    store_colours(&goal, lights);
    return family_system.generator_count;
}

int32_t web_set_rule(uint32_t shape, int32_t wrap, int32_t colours, int32_t goal) {
    quorvel::Rule wanted{shape, wrap != 0, colours, goal};
    if (!quorvel::rule_valid(&wanted) || !ready()) {
        return -1;
    }
    rule = wanted;
    plain = shape == quorvel::PLAIN_RULE.shape && !rule.wrap &&
            colours == quorvel::PLAIN_RULE.colours && goal == quorvel::PLAIN_RULE.goal;
    return web_set_size(press_system.columns, press_system.rows);
}

int32_t web_plain() { return plain ? 1 : 0; }

void web_flip(int32_t column, int32_t row) {
    change_lights(quorvel::toggle_light, quorvel::toggle_light, column, row);
}

void web_press(int32_t column, int32_t row) {
    change_lights(quorvel::press_button, quorvel::press_button, column, row);
}

int32_t web_solve() {
    if (!ready()) {
        return -1;
    }
    proven = true;
    if (!plain) {
        quorvel::ColourBoard board = colour_lights();
        quorvel::ColourBoard fewest{};
        quorvel::FewestPresses found = quorvel::fewest_family_presses(
            &family_system, &board, quorvel::family_proof_answers(&family_system), &search_walk,
            &fewest);
        proven = found.proven;
        store_colours(&fewest, presses);
        return found.presses;
    }
    SmallPattern lights_storage;
    SmallPattern fewest_storage;
    Pattern pattern = lights_pattern(&lights_storage);
    Pattern fewest = pattern_over(&fewest_storage);
    int count = quorvel::solve_fewest(&small_system, &pattern, &fewest).presses;
    store_presses(&fewest);
    return count;
}

int32_t web_proven() { return proven ? 1 : 0; }

double web_answer_count() {
    if (!ready()) {
        return -1;
    }
    if (plain) {
        return static_cast<double>(uint64_t{1} << press_system.nullity);
    }
    return family_system.answer_count > (uint64_t{1} << 63)
               ? -1
               : static_cast<double>(family_system.answer_count);
}

// The walk's answer in hand into web_presses, or -1 at its end.
int32_t walked(bool found) {
    if (!found) {
        memset(presses, 0, sizeof presses);
        return -1;
    }
    store_colours(&answer_walk.answer, presses);
    return answer_walk.presses;
}

int32_t web_first_answer() {
    if (!ready() || plain) {
        return -1;
    }
    quorvel::ColourBoard board = colour_lights();
    bool found = quorvel::first_family_answer(&family_system, &board, &answer_walk);
    if (!found) {
        answer_walk.system = nullptr;
    }
    return walked(found);
}

int32_t web_next_answer() {
    if (plain || answer_walk.system == nullptr) {
        return -1;
    }
    return walked(quorvel::next_family_answer(&answer_walk));
}

int32_t web_explain() {
    if (!ready() || plain) {
        return -1;
    }
    quorvel::ColourBoard board = colour_lights();
    quorvel::Unsolvable reason{};
    if (!quorvel::explain_unsolvable(&family_system, &board, &reason)) {
        return -1;
    }
    store_colours(&reason.weight, presses);
    goal_sum = reason.goal_sum;
    return reason.board_sum;
}

int32_t web_goal_sum() { return goal_sum; }

int32_t web_quiet(int32_t index) {
    if (!ready() || !plain || index < 0 || index >= press_system.nullity) {
        return -1;
    }
    SmallPattern lights_storage;
    SmallPattern quiet_storage;
    Pattern pattern = lights_pattern(&lights_storage);
    Pattern quiet = pattern_over(&quiet_storage);
    quorvel::quiet_set(&press_system, index, &quiet);
    store_presses(&quiet);
    return quorvel::count_common(&pattern, &quiet);
}

int32_t web_make(int32_t k, uint32_t seed) {
    if (!ready()) {
        return 2;
    }
    if (!plain) {
        quorvel::ColourBoard made{};
        quorvel::MadeFamily result =
            quorvel::make_family_board(&family_system, k, seed, &search_walk, &made);
        store_colours(&made, lights);
        if (result == quorvel::MadeFamily::none_found && k <= web_most_made()) {
            quorvel::family_board_from(&family_system, &largest, k, seed, &made);
            store_colours(&made, lights);
            return 0;
        }
        switch (result) {
        case quorvel::MadeFamily::made:
            return 0;
        case quorvel::MadeFamily::no_such_board:
            return 1;
        case quorvel::MadeFamily::none_found:
            return 2;
        case quorvel::MadeFamily::cannot_prove:
            return 3;
        }
        return 2;
    }
    SmallPattern made_storage;
    Pattern made = pattern_over(&made_storage);
    quorvel::Made result = quorvel::make_board(&small_system, k, seed, &make_work, &made);
    store_lights(&made);
    return result == quorvel::Made::made ? 0 : result == quorvel::Made::no_such_board ? 1 : 2;
}

int32_t web_most_presses() {
    if (!ready()) {
        return 0;
    }
    return plain ? quorvel::most_presses(&press_system)
                 : quorvel::most_family_presses(&family_system);
}

int32_t web_most_made() {
    if (!ready()) {
        return 0;
    }
    if (plain) {
        return quorvel::most_made(&press_system, &make_work);
    }
    if (largest_count < 0) {
        largest_count = quorvel::largest_family_made(&family_system, quorvel::FAMILY_LARGEST_STEPS,
                                                    &search_walk, &largest);
    }
    return largest_count;
}

int32_t web_repair() {
    if (!ready()) {
        return -1;
    }
    if (!plain) {
        if (change_work.system == nullptr &&
            !quorvel::search_family_changes(&family_system, &change_work)) {
            return -2;
        }
        quorvel::ColourBoard board = colour_lights();
        quorvel::ColourBoard changed{};
        int count = quorvel::fewest_family_changes(&family_system, &board, &change_work, &changed);
        store_colours(&changed, presses);
        return count;
    }
    SmallPattern lights_storage;
    SmallPattern changes_storage;
    Pattern pattern = lights_pattern(&lights_storage);
    Pattern changes = pattern_over(&changes_storage);
    int count = quorvel::fewest_changes(&press_system, &pattern, &repair_work, &changes);
    store_presses(&changes);
    return count;
}

int32_t web_five_answers() {
    if (!ready() || !plain || press_system.columns != quorvel::GRID_SIZE ||
        press_system.rows != quorvel::GRID_SIZE) {
        return -1;
    }
    SmallPattern lights_storage;
    Pattern pattern = lights_pattern(&lights_storage);
    quorvel::Board board{};
    quorvel::board_from_pattern(&pattern, &board);
    quorvel::Solution found[quorvel::ANSWER_COUNT]{};
    if (quorvel::all_solutions(&board, found) != quorvel::ANSWER_COUNT) {
        return -1;
    }
    for (int answer = 0; answer < quorvel::ANSWER_COUNT; ++answer) {
        SmallPattern presses_storage;
        Pattern presses_of = pattern_over(&presses_storage);
        quorvel::pattern_from_solution(&found[answer], &presses_of);
        quorvel::cells_from_pattern(&presses_of, answers[answer]);
    }
    quorvel::Solution fewest{};
    quorvel::fewest_presses(&board, &fewest);
    for (int answer = 0; answer < quorvel::ANSWER_COUNT; ++answer) {
        if (memcmp(&fewest, &found[answer], sizeof fewest) == 0) {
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
