// The census: how many graphs of a kind have each number of answers, under
// one rule (the closed or open press, 2 to 9 colours; the number is the
// same for every solvable board, so it is the graph's). At 2 colours it is
// 2^nullity of the press matrix over GF(2), found by the packed
// elimination; at more colours the size of the group of quiet sets, by the
// library's graph system. The graphs come as graph6 lines (nauty-geng's
// output, from a file or a pipe), or from nauty's geng inside the process
// (where the build has libnauty), so that no text is written or read: all
// or only the connected graphs on N vertices, spread over every core. A
// run can be the I-th of M parts, by geng's own res/mod split; parts'
// results merge by adding. Results are one JSON object.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace companion {

class Progress;

struct CensusRule {
    bool open = false;  // the press steps only the neighbours
    int colours = 2;
};

// A census, whole or of some parts. answers maps the number of answers,
// in decimal, to how many graphs have it.
struct Census {
    CensusRule rule;
    int vertices = 0;        // 0 for graph6 lines of any sizes
    bool connected = false;  // only connected graphs (as generated, or as said of the lines)
    bool generated = false;  // by geng in the process, rather than read
    int parts = 1;           // M
    std::vector<int> done;   // the parts counted, 0 to M - 1, increasing
    std::uint64_t graphs = 0;
    std::map<std::string, std::uint64_t> answers;
    // Of geng's graphs at 2 colours, those counted by a whole elimination
    // rather than from their parent's (not written out).
    std::uint64_t eliminated_whole = 0;
};

// Whether the build has geng in the process.
bool census_can_generate();

// Counts every graph (connected ones only with connected) on vertices (1
// to 32) through geng, part `part` of `parts`, on `threads` threads; false
// with a message for bad arguments or a build without libnauty. Each part
// is cut into 64 jobs of geng's (res part + parts * j, mod parts * 64),
// handed to the threads as they come free: the same graphs for any number
// of threads. Goes on with the threads the system starts, in this one when
// it starts none. Shows the jobs done on progress, when given.
bool census_generate(int vertices, bool connected, CensusRule rule, int part, int parts,
                     int threads, Census* census, std::string* message,
                     Progress* progress = nullptr);

// Counts the graph6 (or sparse6) lines of a stream on `threads` threads;
// false with the line number of the first bad line (graphs of 1 to 1,000
// vertices; past 64 through the library's system). Goes on with the
// threads the system starts, in this one when it starts none. Shows the
// lines read on progress, when given.
bool census_lines(std::FILE* in, CensusRule rule, int threads, Census* census, std::string* message,
                  Progress* progress = nullptr);

// The census as one JSON object on one line.
std::string census_json(const Census& census);

// Adds the census in json_text (as census_json writes it) into sum, the first
// one into an empty sum (sum->done empty); false with a message, sum as it
// was, when it is not a census as census_json writes one (every count an
// exact whole number within 64 bits, the graphs the sum of the answers'
// counts, each answer key a number of answers at its colours, parts 1 to
// 100,000, done a list of parts below them, none twice), is of another kind
// or split than sum, repeats a part, or would add up past 2^64.
bool census_merge(const std::string& json_text, Census* sum, std::string* message);

// The number of answers of one graph under rule, in decimal: 2^nullity at
// 2 colours. rows[v] holds v's neighbours as bits, vertices at most 64.
std::string graph_answers(const std::uint64_t* rows, int vertices, CensusRule rule);

}  // namespace companion
