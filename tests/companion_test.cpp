// The companion quorvel run as a child process: every option, standard
// input, bad arguments and bad files, with the exact bytes on standard
// output and standard error and the exit status; its JSON read back by a
// JSON parser, and its answers played by this test's own neighbour rule,
// which shares no code with the library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/version.h"
#include "tests/child_process.h"

namespace {

using namespace std::string_literals;
using test::Child;
using test::Launch;

using Files = std::vector<std::pair<std::string, std::string>>;

// Runs quorvel with args in a directory holding files; input, when given,
// is its standard input.
Child run(const std::vector<std::string>& args, const Files& files = {},
          const std::string* input = nullptr, const char* output_file = nullptr) {
    test::Directory directory(files);
    Launch launch;
    launch.program = std::filesystem::absolute(QUORVEL_PROGRAM).string();
    launch.args = args;
    launch.input = input;
    launch.directory = directory.path();
    launch.output_file = output_file;
    return test::start(launch);
}

const std::string CORNER = "10000\n00000\n00000\n00000\n00000\n";
const std::string CENTRE = "00000\n00000\n00100\n00000\n00000\n";
const std::string CENTRE_QUICK = "01101\n10001\n10110\n00100\n11000\n";
// The 5 x 5 board that the console's quick answer presses 11 buttons for,
// and that one press solves.
const std::string ONE_PRESS = "00000\n00000\n00000\n00001\n00011\n";
const std::string ONE_PRESS_FEWEST = "00000\n00000\n00000\n00000\n00001\n";
const std::string ONE_PRESS_QUICK = "11011\n00000\n11011\n00000\n11010\n";
const std::string CORNER_EXPLAINED =
    "This board has no answer. Pressing all the buttons marked 1 below changes no\n"
    "light, so any one press flips an even number of the cells marked 1. The board\n"
    "lights 1 of them, an odd number, so no presses can turn them all off:\n"
    "11011\n00000\n11011\n00000\n11011\n"
    "The fewest lights to change to give the board an answer: 1, marked 1:\n"
    "10000\n00000\n00000\n00000\n00000\n";

struct Case {
    const char* name;
    std::vector<std::string> args;
    Files files;
    const char* input;  // standard input, or nullptr for none
    std::string out;
    std::string err;
    int status;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Quorvel : public testing::TestWithParam<Case> {};

TEST_P(Quorvel, PrintsExactlyThisAndEndsWithItsStatus) {
    const Case& c = GetParam();
    std::string input = c.input != nullptr ? c.input : "";
    Child child = run(c.args, c.files, c.input != nullptr ? &input : nullptr);
    EXPECT_EQ(child.out, c.out);
    EXPECT_EQ(child.err, c.err);
    EXPECT_EQ(child.status, c.status);
}

const std::string PAST_THE_LIMIT((64U << 20) + 1, ' ');

// One cell more than the largest board a side.
std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) {
        all += text;
    }
    return all;
}
const std::string TOO_WIDE = std::string(4097, '0') + "\n";
const std::string TOO_TALL = repeated("0\n", 4097);
const char* const SHAPE_TAKES =
    "a shape is cross, x, block, sigma, or the 25 cells of the 5 x 5 window round the button as "
    "0 and 1, row by row (rows may be joined by -), one 1 at least\n";

INSTANTIATE_TEST_SUITE_P(
    Runs, Quorvel,
    testing::Values(
        // The fewest presses, from a file, from "-" and from no name at all.
        Case{
            "FewestFromAFile", {"b.txt"}, {{"b.txt", ONE_PRESS}}, nullptr, ONE_PRESS_FEWEST, "", 0},
        Case{"FewestFromStandardInput", {"-"}, {}, "111\n101\n111\n", "111\n101\n111\n", "", 0},
        Case{"NoNameReadsStandardInput", {}, {}, "1\n", "1\n", "", 0},
        Case{"OtherSizesRowsAndColumnsApart", {}, {}, "110\n", "100\n", "", 0},
        Case{"SeparatorsAndLinesWithoutDigitsArePassedOver",
             {},
             {},
             "top row:\r\n1, 0, 0\r\n\r\n  1 1 0\x1a",
             "000\n100\n",
             "",
             0},
        // On 5 x 5 the walk's order is all_solutions': the quick answer, then
        // with the guide's pattern A, B, and both added.
        Case{"AllAnswersInTheWalksOrder",
             {"--all", "b.txt"},
             {{"b.txt", CENTRE}},
             nullptr,
             CENTRE_QUICK + "\n00011\n00100\n01101\n10001\n10110\n" +
                 "\n10110\n10001\n01101\n00100\n00011\n" + "\n11000\n00100\n10110\n10001\n01101\n",
             "",
             0},
        Case{"QuickIsTheConsolesAnswer",
             {"--quick", "b.txt"},
             {{"b.txt", ONE_PRESS}},
             nullptr,
             ONE_PRESS_QUICK,
             "",
             0},
        Case{"QuickReadsTheConsolesDosFile",
             {"--quick", "-"},
             {},
             "\r\n0 0 0 0 0\r\n0,0,0,0,0\r\n\r\n0 0 1 0 0\r\n00000\r\n00000\x1a",
             CENTRE_QUICK,
             "",
             0},
        Case{"QuickFindsNone",
             {"--quick", "c.txt"},
             {{"c.txt", CORNER}},
             nullptr,
             "",
             "quorvel: c.txt: the quick solver finds no answer to this board\n",
             1},
        Case{"QuickOnAnotherSize",
             {"--quick"},
             {},
             "11\n11\n",
             "",
             "quorvel: standard input: --quick solves 5 x 5 boards only, and this one is 2 x 2\n",
             65},
        Case{"NoAnswer",
             {"c.txt"},
             {{"c.txt", CORNER}},
             nullptr,
             "",
             "quorvel: c.txt: this board has no answer (--explain says why)\n",
             1},
        Case{"ExplainNoAnswer",
             {"--explain", "c.txt"},
             {{"c.txt", CORNER}},
             nullptr,
             CORNER_EXPLAINED,
             "",
             1},
        Case{"ExplainWithAnAnswerSolves", {"--explain"}, {}, "1\n", "1\n", "", 0},
        Case{"Json",
             {"--json", "b.txt"},
             {{"b.txt", ONE_PRESS}},
             nullptr,
             R"({"columns":5,"rows":5,"solvable":true,"presses":1,"proven":true,)"
             R"("answer":["00000","00000","00000","00000","00001"]})"
             "\n",
             "",
             0},
        Case{"JsonQuickIsNotTheFewest",
             {"--json", "--quick", "b.txt"},
             {{"b.txt", ONE_PRESS}},
             nullptr,
             R"({"columns":5,"rows":5,"solvable":true,"presses":11,"proven":false,)"
             R"("answer":["11011","00000","11011","00000","11010"]})"
             "\n",
             "",
             0},
        Case{
            "JsonNoAnswerExplained",
            {"--json", "--all", "--explain", "c.txt"},
            {{"c.txt", CORNER}},
            nullptr,
            R"({"columns":5,"rows":5,"solvable":false,"presses":null,"proven":false,"answer":null,)"
            R"("answers":[],"explanation":{"quiet":["11011","00000","11011","00000","11011"],)"
            R"("overlap":1,"fewest_changes":1,"changes":["10000","00000","00000","00000","00000"]}})"
            "\n",
            "",
            1},
        // Other rules: a digit per button, the times to press it.
        Case{"WrapAround", {"--wrap"}, {}, "111\n100\n100\n", "100\n000\n000\n", "", 0},
        Case{"ShapeX", {"--shape", "x"}, {}, "101\n010\n101\n", "000\n010\n000\n", "", 0},
        Case{"ThreeColoursPressTwice", {"--colors", "3"}, {}, "1\n", "2\n", "", 0},
        Case{"GoalOfEveryLightLit", {"--goal", "1"}, {}, "00\n00\n", "11\n11\n", "", 0},
        Case{"GoalOfAnotherColour", {"--colours", "3", "--goal", "2"}, {}, "0\n", "2\n", "", 0},
        // The plain rule with every light lit keeps the any-size solver.
        Case{"GoalOfEveryLightLitPast20",
             {"--goal", "1"},
             {},
             "000000000000000000001\n",
             "100100100100100100100\n",
             "",
             0},
        // A drawn shape that steps only the light to the right: the last
        // button steps none, so pressing it or not are the two answers.
        Case{"DrawnShapeAllAnswers",
             {"--all", "--shape", "00000-00000-00010-00000-00000"},
             {},
             "01\n",
             "10\n\n11\n",
             "",
             0},
        Case{
            "DrawnShapeJson",
            {"--json", "--shape", "0000000000000100000000000"},
            {},
            "01\n",
            R"({"columns":2,"rows":1,"rule":{"shape":"00000-00000-00010-00000-00000","wrap":false,)"
            R"("colours":2,"goal":0},"solvable":true,"presses":1,"proven":true,"answer":["10"]})"
            "\n",
            "",
            0},
        Case{"NoAnswerForARule",
             {"--colours", "3", "c.txt"},
             {{"c.txt", "12\n01\n"}},
             nullptr,
             "",
             "quorvel: c.txt: this board has no answer (--explain says why)\n",
             1},
        // Each press steps three of the four lights: weights of 1 sum to 3.
        Case{"ExplainByWeights",
             {"--colours", "3", "--explain"},
             {},
             "12\n01\n",
             "This board has no answer. Weigh each light's colour by its digit below and\n"
             "add them up mod 3: no press changes that sum. The board's sum is 1 and the\n"
             "goal's is 0, so no presses can bring the board to the goal:\n"
             "11\n11\n"
             "The fewest lights to change to give the board an answer: 1; changed, it reads:\n"
             "02\n01\n",
             "",
             1},
        Case{"JsonExplainByWeights",
             {"--json", "--colours", "3", "--explain"},
             {},
             "12\n01\n",
             R"({"columns":2,"rows":2,"rule":{"shape":"cross","wrap":false,"colours":3,"goal":0},)"
             R"("solvable":false,"presses":null,"proven":false,"answer":null,"explanation":)"
             R"({"weights":["11","11"],"board_sum":1,"goal_sum":0,"fewest_changes":1,)"
             R"("changed":["02","01"]}})"
             "\n",
             "",
             1},
        // The plain rule's quiet set as weights mod 2 when every light is to
        // be lit: the board meets it in 1 cell, the goal in 12.
        Case{"ExplainGoalOfEveryLightLit",
             {"--explain", "--goal", "1", "c.txt"},
             {{"c.txt", CORNER}},
             nullptr,
             "This board has no answer. Weigh each light's colour by its digit below and\n"
             "add them up mod 2: no press changes that sum. The board's sum is 1 and the\n"
             "goal's is 0, so no presses can bring the board to the goal:\n"
             "11011\n00000\n11011\n00000\n11011\n"
             "The fewest lights to change to give the board an answer: 1; changed, it reads:\n"
             "00000\n00000\n00000\n00000\n00000\n",
             "",
             1},
        Case{"Version", {"--version"}, {}, nullptr, "quorvel "s + app::VERSION + "\n", "", 0},
        // Bad files: nothing on standard output, one line on standard error.
        Case{"MissingFile",
             {"nosuch.txt"},
             {},
             nullptr,
             "",
             "quorvel: cannot open nosuch.txt: No such file or directory\n",
             66},
        Case{"Directory", {"."}, {}, nullptr, "", "quorvel: cannot read .: Is a directory\n", 66},
        Case{"DigitOtherThanZeroAndOne",
             {"b.txt"},
             {{"b.txt", "101\n\n121\n"}},
             nullptr,
             "",
             "quorvel: b.txt: line 3: the digit 2 is neither 0 (dark) nor 1 (lit)\n",
             65},
        Case{"RowsOfDifferentLengths",
             {},
             {},
             "101\n1\n",
             "",
             "quorvel: standard input: line 2: 1 cell, but the first row has 3\n",
             65},
        Case{"MoreThan4096Columns",
             {},
             {},
             TOO_WIDE.c_str(),
             "",
             "quorvel: standard input: line 1: more than 4096 cells in a row\n",
             65},
        Case{"MoreThan4096Rows",
             {},
             {},
             TOO_TALL.c_str(),
             "",
             "quorvel: standard input: line 4097: more than 4096 rows\n",
             65},
        Case{"Empty",
             {"e.txt"},
             {{"e.txt", "\n  \n"}},
             nullptr,
             "",
             "quorvel: e.txt: no row of 0 and 1: the board is empty\n",
             65},
        Case{"LongerThan64Mebibytes",
             {"big.txt"},
             {{"big.txt", PAST_THE_LIMIT}},
             nullptr,
             "",
             "quorvel: big.txt: longer than 64 MiB, which no board file is\n",
             65},
        Case{"DigitPastTheColours",
             {"--colours", "3"},
             {},
             "012\n210\n3\n",
             "",
             "quorvel: standard input: line 3: the digit 3 is not a colour: with 3 colours they "
             "are 0 to 2\n",
             65},
        Case{"DigitTwoWithTwoColoursOfAnotherRule",
             {"--wrap"},
             {},
             "12\n",
             "",
             "quorvel: standard input: line 1: the digit 2 is neither 0 (dark) nor 1 (lit)\n",
             65},
        Case{"TooBigForTheRule",
             {"--shape", "block", "b.txt"},
             {{"b.txt", repeated("0", 21) + "\n"}},
             nullptr,
             "",
             "quorvel: b.txt: this board is 21 x 1, too big for this rule, which takes boards up "
             "to 20 x 20\n",
             65},
        // Bad values: one line naming the option, status 64.
        Case{"ColoursOne",
             {"--colours", "1"},
             {},
             "0\n",
             "",
             "quorvel: --colours 1: the number of colours is 2 to 9\n",
             64},
        Case{"ColoursTen",
             {"--colors", "10"},
             {},
             "0\n",
             "",
             "quorvel: --colours 10: the number of colours is 2 to 9\n",
             64},
        Case{"GoalPastTheColours",
             {"--colours", "3", "--goal", "3"},
             {},
             "0\n",
             "",
             "quorvel: --goal 3: the goal is a colour, 0 to 2\n",
             64},
        Case{"GoalNotANumber",
             {"--goal", "-1"},
             {},
             "0\n",
             "",
             "quorvel: --goal -1: the goal is a colour, 0 to 1\n",
             64},
        Case{"ShapeOfNoName",
             {"--shape", "star"},
             {},
             "0\n",
             "",
             "quorvel: --shape star: "s + SHAPE_TAKES,
             64},
        Case{"ShapeOfNoCell",
             {"--shape", "00000-00000-00000-00000-00000"},
             {},
             "0\n",
             "",
             "quorvel: --shape 00000-00000-00000-00000-00000: "s + SHAPE_TAKES,
             64},
        Case{"ShapeOf24Cells",
             {"--shape", "000000000000100000000000"},
             {},
             "0\n",
             "",
             "quorvel: --shape 000000000000100000000000: "s + SHAPE_TAKES,
             64},
        Case{"QuickWithAnotherRule",
             {"--quick", "--goal", "1"},
             {},
             CENTRE.c_str(),
             "",
             "quorvel: --quick: the console's quick solver plays the plain rule only (the cross, "
             "no wrap, 2 colours, goal 0)\n",
             64},
        Case{"QuickWithThePlainRuleSpelledOut",
             {"--quick", "--shape", "00000-00100-01110-00100-00000", "--colours", "2"},
             {},
             ONE_PRESS.c_str(),
             ONE_PRESS_QUICK,
             "",
             0}),
    [](const testing::TestParamInfo<Case>& run_case) { return std::string(run_case.param.name); });

// The command line's own errors come worded by CLI11; each is one line on
// standard error that ends by pointing at --help, with status 64.
TEST(QuorvelUsage, BadArgumentsGiveStatus64AndOneLine) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--bogus"},
                                                 {"a.txt", "b.txt"},
                                                 {"--all", "--quick"},
                                                 {"-x"},
                                                 {"--colours"},
                                                 {"--goal", "1", "--goal", "0"}}) {
        Child child = run(args);
        EXPECT_EQ(child.status, 64) << args[0];
        EXPECT_EQ(child.out, "") << args[0];
        EXPECT_TRUE(child.err.starts_with("quorvel: ")) << child.err;
        EXPECT_TRUE(child.err.ends_with(" (quorvel --help lists the options)\n")) << child.err;
        EXPECT_EQ(child.err.find('\n'), child.err.size() - 1) << child.err;
    }
}

TEST(QuorvelUsage, HelpNamesEveryOption) {
    Child child = run({"--help"});
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.err, "");
    EXPECT_TRUE(child.out.starts_with("Solves the toggle puzzle")) << child.out;
    for (const char* option :
         {"FILE", "--all", "--quick", "--explain", "--json", "--wrap", "--shape", "--colours",
          "--colors", "--goal", "--help", "--version"}) {
        EXPECT_NE(child.out.find(option), std::string::npos) << option;
    }
}

TEST(QuorvelOutput, AFullDiskGivesStatus74) {
    std::string input = "1\n";
    Child child = run({}, {}, &input, "/dev/full");
    EXPECT_EQ(child.err, "");
    EXPECT_EQ(child.status, 74);
}

// --all prints as it walks: on a full disk the walk through billions of
// answers (2^32 of a dark 20 x 20 torus, 2^36 of a dark 64 x 64 board)
// ends at the first failed write instead of gathering them all first.
TEST(QuorvelOutput, AllStopsAtTheFirstFailedWrite) {
    struct Endless {
        std::vector<std::string> arguments;
        int side;
    };
    const Endless cases[] = {{{"--all", "--wrap"}, 20}, {{"--all", "--json"}, 64}};
    for (const Endless& c : cases) {
        std::string input;
        for (int row = 0; row < c.side; ++row) {
            input += std::string(static_cast<std::size_t>(c.side), '0') + "\n";
        }
        Child child = run(c.arguments, {}, &input, "/dev/full");
        EXPECT_EQ(child.status, 74) << c.side;
    }
}

// The test's own model: rows of digits, and a rule as a shape's 25 cells of
// the 5 x 5 window round the button (row by row, the button in the middle),
// whether the edges wrap, and the colours. A press steps each light its
// shape touches, once even where two cells of the shape land on one light.
using Grid = std::vector<std::string>;

struct Model {
    const char* shape;
    bool wrap;
    int colours;
};

const Model NEIGHBOURS{"0000000100011100010000000", false, 2};

// The lights, as (column, row), that one press of the button steps.
std::set<std::pair<int, int>> touched(const Model& model, int columns, int rows, int column,
                                      int row) {
    std::set<std::pair<int, int>> lights;
    for (int cell = 0; cell < 25; ++cell) {
        if (model.shape[cell] != '1') {
            continue;
        }
        int c = column + cell % 5 - 2;
        int r = row + cell / 5 - 2;
        if (model.wrap) {
            c = (c + 2 * columns) % columns;
            r = (r + 2 * rows) % rows;
        } else if (c < 0 || c >= columns || r < 0 || r >= rows) {
            continue;
        }
        lights.insert({c, r});
    }
    return lights;
}

// Presses each button as many times as its digit in presses says.
Grid played(const Model& model, Grid lights, const Grid& presses) {
    int rows = static_cast<int>(lights.size());
    int columns = static_cast<int>(lights[0].size());
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            int times =
                presses[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] - '0';
            if (times == 0) {
                continue;
            }
            for (auto [c, r] : touched(model, columns, rows, column, row)) {
                char& light = lights[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
                light = static_cast<char>('0' + (light - '0' + times) % model.colours);
            }
        }
    }
    return lights;
}

Grid played(Grid lights, const Grid& presses) {
    return played(NEIGHBOURS, std::move(lights), presses);
}

bool dark(const Grid& lights) {
    return std::ranges::none_of(
        lights, [](const std::string& row) { return row.find('1') != std::string::npos; });
}

int ones(const Grid& grid) {
    int count = 0;
    for (const std::string& row : grid) {
        for (char cell : row) {
            count += cell == '1' ? 1 : 0;
        }
    }
    return count;
}

std::string text_of(const Grid& grid) {
    std::string text;
    for (const std::string& row : grid) {
        text += row + "\n";
    }
    return text;
}

Grid random_board(int columns, int rows, std::mt19937* random, bool solvable) {
    Grid lights(static_cast<std::size_t>(rows),
                std::string(static_cast<std::size_t>(columns), '0'));
    Grid presses = lights;
    Grid* drawn = solvable ? &presses : &lights;
    for (std::string& row : *drawn) {
        for (char& cell : row) {
            cell = (*random)() % 2 == 0 ? '0' : '1';
        }
    }
    return solvable ? played(lights, presses) : lights;
}

// Boards of many sizes, half made by pressing buttons (so solvable), half
// drawn at random: the JSON is parsed, its keys checked, every answer played
// on the board, and a board with none explained; --all's answers are as
// many as the quiet sets say, each different and each solving the board.
TEST(QuorvelJson, ParsesBackAndEveryAnswerTurnsTheBoardDark) {
    struct Size {
        int columns;
        int rows;
    };
    for (Size size : {Size{1, 1}, Size{2, 3}, Size{4, 4}, Size{5, 5}, Size{9, 6}, Size{19, 19},
                      Size{20, 20}, Size{20, 1}}) {
        std::mt19937 random(static_cast<unsigned>(size.columns * 100 + size.rows));
        for (int n = 0; n < 4; ++n) {
            Grid board = random_board(size.columns, size.rows, &random, n % 2 == 0);
            std::string input = text_of(board);
            bool small = size.columns * size.rows <= 25;
            Child child = run(small ? std::vector<std::string>{"--json", "--all", "--explain"}
                                    : std::vector<std::string>{"--json", "--explain"},
                              {}, &input);
            std::string where = std::to_string(size.columns) + " x " + std::to_string(size.rows);
            ASSERT_EQ(child.err, "") << where;
            nlohmann::json json = nlohmann::json::parse(child.out);
            EXPECT_EQ(json["columns"], size.columns) << where;
            EXPECT_EQ(json["rows"], size.rows) << where;
            bool solvable = json["solvable"].get<bool>();
            EXPECT_EQ(child.status, solvable ? 0 : 1) << where;
            if (n % 2 == 0) {
                EXPECT_TRUE(solvable) << where;
            }
            if (!solvable) {
                EXPECT_TRUE(json["presses"].is_null() && json["answer"].is_null()) << where;
                EXPECT_FALSE(json["proven"].get<bool>());
                const nlohmann::json& why = json["explanation"];
                Grid quiet = why["quiet"].get<Grid>();
                EXPECT_TRUE(
                    dark(played(Grid(quiet.size(), std::string(quiet[0].size(), '0')), quiet)))
                    << where << ": the quiet set changes a light";
                int overlap = 0;
                for (std::size_t r = 0; r < board.size(); ++r) {
                    for (std::size_t c = 0; c < board[r].size(); ++c) {
                        overlap += board[r][c] == '1' && quiet[r][c] == '1' ? 1 : 0;
                    }
                }
                EXPECT_EQ(why["overlap"], overlap);
                EXPECT_EQ(overlap % 2, 1) << where;
                Grid changes = why["changes"].get<Grid>();
                EXPECT_EQ(why["fewest_changes"], ones(changes));
                Grid changed = board;
                for (std::size_t r = 0; r < board.size(); ++r) {
                    for (std::size_t c = 0; c < board[r].size(); ++c) {
                        if (changes[r][c] == '1') {
                            changed[r][c] = changed[r][c] == '1' ? '0' : '1';
                        }
                    }
                }
                std::string changed_input = text_of(changed);
                EXPECT_EQ(run({}, {}, &changed_input).status, 0) << where << ": still no answer";
                continue;
            }
            Grid answer = json["answer"].get<Grid>();
            EXPECT_TRUE(dark(played(board, answer))) << where;
            EXPECT_EQ(json["presses"], ones(answer)) << where;
            EXPECT_TRUE(json["proven"].get<bool>());
            // The plain text is the same answer, as a board file.
            EXPECT_EQ(run({}, {}, &input).out, text_of(answer)) << where;
            if (small) {
                std::set<Grid> seen;
                for (const nlohmann::json& each : json["answers"]) {
                    Grid other = each.get<Grid>();
                    EXPECT_TRUE(dark(played(board, other))) << where;
                    EXPECT_GE(ones(other), ones(answer)) << where;
                    seen.insert(other);
                }
                EXPECT_EQ(seen.size(), json["answers"].size()) << where;
                std::size_t count = seen.size();
                EXPECT_TRUE(count != 0 && (count & (count - 1)) == 0) << where << ": " << count;
                EXPECT_TRUE(seen.contains(answer));
            }
        }
    }
}

// A rule as the command line gives it, the test's model of it, and the
// board it is tried on.
struct RuleCase {
    std::vector<std::string> args;
    Model model;
    int goal;
    const char* shape_name;  // as the JSON names it
    int columns;
    int rows;
};

int digit_at(const Grid& grid, int cell) {
    std::size_t columns = grid[0].size();
    return grid[static_cast<std::size_t>(cell) / columns]
               [static_cast<std::size_t>(cell) % columns] -
           '0';
}

int cell_count(const Grid& grid) { return static_cast<int>(grid.size() * grid[0].size()); }

int digit_sum(const Grid& grid) {
    int sum = 0;
    for (int cell = 0; cell < cell_count(grid); ++cell) {
        sum += digit_at(grid, cell);
    }
    return sum;
}

int differing(const Grid& a, const Grid& b) {
    int count = 0;
    for (int cell = 0; cell < cell_count(a); ++cell) {
        count += digit_at(a, cell) != digit_at(b, cell) ? 1 : 0;
    }
    return count;
}

// Every press set of a board small enough, tried: its answers, the fewest
// presses among them, and the fewest lights to change so that it has one.
struct Tried {
    std::set<Grid> answers;
    int fewest = -1;
    int fewest_changes = 0;
};

Tried try_every_press(const Model& model, const Grid& lights, const Grid& goal) {
    Tried tried;
    int columns = static_cast<int>(lights[0].size());
    int rows = static_cast<int>(lights.size());
    int cells = cell_count(lights);
    int k = model.colours;
    std::vector<std::vector<int>> steps(static_cast<std::size_t>(cells));
    for (int button = 0; button < cells; ++button) {
        for (auto [c, r] : touched(model, columns, rows, button % columns, button / columns)) {
            steps[static_cast<std::size_t>(button)].push_back(r * columns + c);
        }
    }
    tried.fewest_changes = cells;
    std::vector<int> presses(static_cast<std::size_t>(cells), 0);
    std::vector<int> adds(static_cast<std::size_t>(cells), 0);  // what the presses add, mod k
    for (bool more = true; more;) {
        int changes = 0;  // the lights where the board is not goal - adds
        for (int cell = 0; cell < cells; ++cell) {
            int reached = (digit_at(goal, cell) - adds[static_cast<std::size_t>(cell)] + k) % k;
            changes += reached != digit_at(lights, cell) ? 1 : 0;
        }
        tried.fewest_changes = std::min(tried.fewest_changes, changes);
        if (changes == 0) {
            Grid answer = lights;
            int count = 0;
            for (int cell = 0; cell < cells; ++cell) {
                int times = presses[static_cast<std::size_t>(cell)];
                answer[static_cast<std::size_t>(cell / columns)]
                      [static_cast<std::size_t>(cell % columns)] = static_cast<char>('0' + times);
                count += times;
            }
            tried.answers.insert(answer);
            tried.fewest = tried.fewest < 0 ? count : std::min(tried.fewest, count);
        }
        // The next press set, counting in base k: a digit stepping on, or
        // round from k - 1 to 0, adds its button's press once more mod k.
        more = false;
        for (int cell = 0; cell < cells && !more; ++cell) {
            int& digit = presses[static_cast<std::size_t>(cell)];
            digit = (digit + 1) % k;
            more = digit != 0;
            for (int light : steps[static_cast<std::size_t>(cell)]) {
                int& add = adds[static_cast<std::size_t>(light)];
                add = (add + 1) % k;
            }
        }
    }
    return tried;
}

// For each rule, a board made by pressing random buttons (so it has an
// answer) and one drawn at random. The JSON is parsed and names the rule;
// an answer is played by the test's own model to the goal and its digits
// are its presses; a board with none is explained by weights that no press
// changes the sum of, and the changed board has an answer. On boards small
// enough to try every press set, the solvability, the fewest presses, every
// answer and the fewest changes are those of trying them all.
TEST(QuorvelJson, EveryRuleParsesBackAndPlaysToTheGoal) {
    const char* const lopsided = "0000000010001000000100000";  // the button, (+1, -1), (+2, +1)
    const RuleCase cases[] = {
        {{"--wrap"}, {"0000000100011100010000000", true, 2}, 0, "cross", 3, 3},
        {{"--shape", "x"}, {"0000001010001000101000000", false, 2}, 0, "x", 4, 3},
        {{"--shape", "block", "--goal", "1"},
         {"0000001110011100111000000", false, 2},
         1,
         "block",
         3,
         3},
        {{"--wrap", "--shape", "sigma"}, {"0000000100010100010000000", true, 2}, 0, "sigma", 4, 4},
        // Not symmetric: the weights are not quiet press sets here.
        {{"--wrap", "--shape", "00000-00010-00100-00001-00000", "--colours", "3"},
         {lopsided, true, 3},
         0,
         "00000-00010-00100-00001-00000",
         3,
         3},
        {{"--colours", "3", "--goal", "2"},
         {"0000000100011100010000000", false, 3},
         2,
         "cross",
         3,
         3},
        {{"--wrap", "--shape", "sigma", "--colors", "4"},
         {"0000000100010100010000000", true, 4},
         0,
         "sigma",
         3,
         2},
        {{"--wrap", "--shape", "x", "--colours", "6", "--goal", "5"},
         {"0000001010001000101000000", true, 6},
         5,
         "x",
         3,
         2},
        {{"--shape", "block", "--colours", "8"},
         {"0000001110011100111000000", false, 8},
         0,
         "block",
         2,
         2},
        {{"--wrap", "--shape", lopsided, "--colours", "9", "--goal", "4"},
         {lopsided, true, 9},
         4,
         "00000-00010-00100-00001-00000",
         4,
         1},
        // Too many press sets to try: 6 colours on a 20 x 20 torus, whose
        // fewest presses are not proven and whose fewest changes are not
        // searched for (its press matrix has nullity 32 over GF(2) and 13
        // over GF(3), by an elimination apart from the library: 2^32 x 3^13
        // answers); and the block with 4 colours.
        {{"--wrap", "--colours", "6"}, {"0000000100011100010000000", true, 6}, 0, "cross", 20, 20},
        {{"--shape", "block", "--colours", "4", "--goal", "3"},
         {"0000001110011100111000000", false, 4},
         3,
         "block",
         12,
         9},
    };
    for (const RuleCase& c : cases) {
        const Model& model = c.model;
        std::string where;
        for (const std::string& arg : c.args) {
            where += arg + " ";
        }
        where += "on " + std::to_string(c.columns) + " x " + std::to_string(c.rows);
        std::mt19937 random(static_cast<unsigned>(c.columns * 100 + c.rows + model.colours));
        auto any_digits = [&] {
            Grid grid(static_cast<std::size_t>(c.rows),
                      std::string(static_cast<std::size_t>(c.columns), '0'));
            for (std::string& row : grid) {
                for (char& cell : row) {
                    cell = static_cast<char>('0' + random() % static_cast<unsigned>(model.colours));
                }
            }
            return grid;
        };
        Grid goal(static_cast<std::size_t>(c.rows), std::string(static_cast<std::size_t>(c.columns),
                                                                static_cast<char>('0' + c.goal)));
        bool small = std::pow(model.colours, c.columns * c.rows) <= 70000;
        for (const Grid& board : {played(model, goal, any_digits()), any_digits()}) {
            std::string input = text_of(board);
            std::vector<std::string> args = c.args;
            args.insert(args.end(), {"--json", "--explain"});
            if (small) {
                args.emplace_back("--all");
            }
            Child child = run(args, {}, &input);
            ASSERT_EQ(child.err, "") << where;
            nlohmann::json json = nlohmann::json::parse(child.out);
            EXPECT_EQ(json["columns"], c.columns) << where;
            EXPECT_EQ(json["rows"], c.rows) << where;
            EXPECT_EQ(json["rule"]["shape"], c.shape_name) << where;
            EXPECT_EQ(json["rule"]["wrap"], model.wrap) << where;
            EXPECT_EQ(json["rule"]["colours"], model.colours) << where;
            EXPECT_EQ(json["rule"]["goal"], c.goal) << where;
            bool solvable = json["solvable"].get<bool>();
            EXPECT_EQ(child.status, solvable ? 0 : 1) << where;
            Tried tried;
            if (small) {
                tried = try_every_press(model, board, goal);
                EXPECT_EQ(solvable, !tried.answers.empty()) << where << "\n" << input;
            }
            if (solvable) {
                Grid answer = json["answer"].get<Grid>();
                EXPECT_EQ(played(model, board, answer), goal) << where;
                EXPECT_EQ(json["presses"], digit_sum(answer)) << where;
                bool proven = json["proven"].get<bool>();
                Child plain = run(c.args, {}, &input);
                EXPECT_EQ(plain.out, text_of(answer)) << where;
                EXPECT_EQ(plain.err,
                          proven ? ""
                                 : "quorvel: standard input: " + std::to_string(digit_sum(answer)) +
                                       " presses, not proven the fewest (this board "
                                       "has 6847565144260608 answers)\n")
                    << where;
                if (small) {
                    EXPECT_TRUE(proven) << where;
                    EXPECT_EQ(json["presses"], tried.fewest) << where;
                    std::set<Grid> listed;
                    for (const nlohmann::json& each : json["answers"]) {
                        listed.insert(each.get<Grid>());
                    }
                    EXPECT_EQ(listed.size(), json["answers"].size()) << where << ": repeated";
                    EXPECT_EQ(listed, tried.answers) << where;
                }
                continue;
            }
            EXPECT_TRUE(json["presses"].is_null() && json["answer"].is_null()) << where;
            const nlohmann::json& why = json["explanation"];
            Grid weights = why["weights"].get<Grid>();
            for (int button = 0; button < c.columns * c.rows; ++button) {
                int sum = 0;
                for (auto [column, row] :
                     touched(model, c.columns, c.rows, button % c.columns, button / c.columns)) {
                    sum += digit_at(weights, row * c.columns + column);
                }
                EXPECT_EQ(sum % model.colours, 0) << where << ": button " << button;
            }
            int board_sum = 0;
            int goal_sum = 0;
            for (int cell = 0; cell < c.columns * c.rows; ++cell) {
                board_sum += digit_at(weights, cell) * digit_at(board, cell);
                goal_sum += digit_at(weights, cell) * c.goal;
            }
            EXPECT_EQ(why["board_sum"], board_sum % model.colours) << where;
            EXPECT_EQ(why["goal_sum"], goal_sum % model.colours) << where;
            EXPECT_NE(board_sum % model.colours, goal_sum % model.colours) << where;
            if (why["fewest_changes"].is_null()) {
                EXPECT_FALSE(small) << where;
                EXPECT_TRUE(why["changed"].is_null()) << where;
                continue;
            }
            Grid changed = why["changed"].get<Grid>();
            EXPECT_EQ(why["fewest_changes"], differing(board, changed)) << where;
            if (small) {
                EXPECT_EQ(why["fewest_changes"], tried.fewest_changes) << where;
            }
            std::string changed_input = text_of(changed);
            EXPECT_EQ(run(c.args, {}, &changed_input).status, 0) << where << ": still no answer";
        }
    }
}

// Large boards, made by pressing random buttons, written with a comma
// between cells and CR LF after each row as a spreadsheet would: the answer
// plays the board dark by this test's rule, and the count is proven where
// the quiet sets are few enough (100 x 100 and 1000 x 1000 have none).
TEST(QuorvelLarge, SolvesBoardsOfHundredsAndThousandsOfCellsASide) {
    for (int side : {100, 1000}) {
        std::mt19937 random(static_cast<unsigned>(side));
        Grid board = random_board(side, side, &random, true);
        std::string input;
        for (const std::string& row : board) {
            for (std::size_t c = 0; c < row.size(); ++c) {
                if (c > 0) {
                    input += ',';
                }
                input += row[c];
            }
            input += "\r\n";
        }
        Child child = run({"--json"}, {}, &input);
        std::string where = std::to_string(side) + " x " + std::to_string(side);
        ASSERT_EQ(child.status, 0) << where << ": " << child.err;
        EXPECT_EQ(child.err, "");
        nlohmann::json json = nlohmann::json::parse(child.out);
        EXPECT_EQ(json["columns"], side);
        EXPECT_EQ(json["rows"], side);
        EXPECT_TRUE(json["solvable"].get<bool>()) << where;
        EXPECT_TRUE(json["proven"].get<bool>()) << where;
        Grid answer = json["answer"].get<Grid>();
        EXPECT_TRUE(dark(played(board, answer))) << where;
        EXPECT_EQ(json["presses"], ones(answer)) << where;
    }
}

// 61 x 61 has 40 quiet sets, more than the search proves: a valid
// answer, said not proven in the JSON and beside the plain text; a board
// with no answer is explained by a quiet set, and the fewest changes are
// left unsaid at this size.
TEST(QuorvelLarge, SaysWhenTheCountIsNotProvenTheFewest) {
    // 61 x 61 has 40 quiet sets, past what the library proves.
    std::mt19937 random(64);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same board every run
    Grid board = random_board(61, 61, &random, true);
    std::string input = text_of(board);
    Child child = run({"--json"}, {}, &input);
    ASSERT_EQ(child.status, 0) << child.err;
    nlohmann::json json = nlohmann::json::parse(child.out);
    EXPECT_TRUE(json["solvable"].get<bool>());
    EXPECT_FALSE(json["proven"].get<bool>());
    Grid answer = json["answer"].get<Grid>();
    EXPECT_TRUE(dark(played(board, answer)));
    int presses = ones(answer);
    EXPECT_EQ(json["presses"], presses);
    Child plain = run({}, {}, &input);
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.out, text_of(answer));
    EXPECT_EQ(plain.err, "quorvel: standard input: " + std::to_string(presses) +
                             " presses, not proven the fewest (this board has 40 quiet sets)\n");

    Grid corner(64, std::string(64, '0'));
    corner[0][0] = '1';
    std::string corner_input = text_of(corner);
    Child explained = run({"--json", "--explain"}, {}, &corner_input);
    EXPECT_EQ(explained.status, 1);
    nlohmann::json why = nlohmann::json::parse(explained.out)["explanation"];
    Grid quiet = why["quiet"].get<Grid>();
    EXPECT_TRUE(dark(played(Grid(64, std::string(64, '0')), quiet)));
    EXPECT_EQ(quiet[0][0], '1');
    EXPECT_EQ(why["overlap"], 1);
    EXPECT_TRUE(why["fewest_changes"].is_null() && why["changes"].is_null());
}

}  // namespace
