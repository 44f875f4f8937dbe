// The census's counting, shared by its sources (census.cpp reads lines,
// census_geng.cpp takes geng's graphs): one tally a thread, added up at
// the end. Internal to the census.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "companion/census.h"
#include "companion/graph_file.h"

namespace companion {

struct Tally {
    CensusRule rule;
    std::uint64_t graphs = 0;
    std::uint64_t unmatched = 0;                 // geng's graphs counted without their parent
    std::uint64_t by_nullity[65] = {};           // at 2 colours
    std::map<std::string, std::uint64_t> other;  // at more, by answers in decimal

    // Counts the graph of rows (bit u of rows[v] for an edge, at most 64
    // vertices).
    void count_rows(const std::uint64_t* rows, int vertices);
    void add_to(Census* census) const;
};

// Starts up to wanted threads, thread t running work(t), into workers;
// stops at the first that the system cannot start (std::thread's
// system_error) and returns how many started, so that the census goes on
// with those (or none) rather than ending. Costs the threads' starts.
int start_threads(int wanted, const std::function<void(int)>& work,
                  std::vector<std::thread>* workers);

// 2^nullity in decimal.
std::string nullity_answers(int nullity);

// The nullity over GF(2) of the press matrix of rows: the packed path.
int packed_nullity(const std::uint64_t* rows, int vertices, bool open);

// The number of answers of a graph of any size, by the library's system.
std::string edges_answers(const GraphEdges& graph, CensusRule rule);

}  // namespace companion
