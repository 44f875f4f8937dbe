/*
 * Turns graphs into counts of how many share each number of answers, and reads, writes and adds up
 * those results. A stream is cut by the calling thread into chunks of whole lines, which worker
 * threads take from one bounded queue. Each worker counts into its own tally without locking, and
 * the tallies are added into the census only after all workers are joined and no line was bad. At
 * 2 colours a graph is reduced to a nullity; at other colour counts its answers come from the
 * library's graph system.
 */
#include "companion/census.h"

#include "solver/engines/graph/graph_engine.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "companion/census_tally.h"
#include "companion/graph_file.h"

namespace companion {

namespace {

// p0^e0 * p1^e1 in decimal, digits kept least significant first.
std::string decimal_power(const int prime[2], const int exponent[2]) {
    // Multiplies digit by digit because the result can outgrow 64 bits: 2^64 already does. For
    // 2^5, the step from 16 turns digits {6, 1} into 2 carry 1, then 1 * 2 + 1 = 3, giving {2, 3},
    // reversed to "32". With both exponents 0 the text is "1".
    std::vector<int> digits = {1};
    for (int i = 0; i < 2; ++i) {
        for (int e = 0; e < exponent[i]; ++e) {
            int carry = 0;
            for (int& d : digits) {
                int x = d * prime[i] + carry;
                d = x % 10;
                carry = x / 10;
            }
            while (carry > 0) {
                digits.push_back(carry % 10);
                carry /= 10;
            }
        }
    }
    std::string text;
    for (int digit : digits) {
        text.push_back(static_cast<char>('0' + digit));
    }
    std::reverse(text.begin(), text.end());
    return text;
}

// Numbers in decimal in their order as numbers.
bool numerically_before(const std::string& a, const std::string& b) {
    // Holds only for numbers without leading zeros, where the longer one is the greater: "4" comes
    // before "16", though plain text order puts "16" first.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

}  // namespace

std::string nullity_answers(int nullity) {
    // The second prime is a filler: its exponent of 0 means it is never multiplied in.
    const int prime[2] = {2, 1};
    const int exponent[2] = {nullity, 0};
    return decimal_power(prime, exponent);
}

int packed_nullity(const std::uint64_t* rows, int vertices, bool open) {
    // Works on a copy, so the caller's rows stay as they were; 64 words is also why vertices may
    // not pass 64.
    std::uint64_t m[64];
    for (int v = 0; v < vertices; ++v) {
        // A closed press also toggles its own vertex, hence the bit on the diagonal. Two joined
        // vertices have rows 10 and 01: closed they become 11 and 11, rank 1, nullity 1, so 2
        // answers; open they keep rank 2, nullity 0, so 1 answer.
        m[v] = rows[v] | (open ? 0 : std::uint64_t{1} << v);
    }
    return vertices - quorvel::graph_engine::packed_rank(m, vertices);
}

std::string graph_answers(const std::uint64_t* rows, int vertices, CensusRule rule) {
    if (rule.colours == 2) {
        return nullity_answers(packed_nullity(rows, vertices, rule.open));
    }
    std::vector<std::int32_t> ends;
    for (int v = 0; v < vertices; ++v) {
        // Starting past v takes each edge once, from the upper half of the symmetric rows.
        for (int u = v + 1; u < vertices; ++u) {
            if (((rows[v] >> u) & 1U) != 0) {
                ends.push_back(v);
                ends.push_back(u);
            }
        }
    }
    GraphEdges graph{vertices, ends};
    return edges_answers(graph, rule);
}

std::string edges_answers(const GraphEdges& graph, CensusRule rule) {
    quorvel::GraphRule library_rule{
        rule.open ? quorvel::GraphPress::open : quorvel::GraphPress::closed, rule.colours, 0};
    size_t bytes = quorvel::graph_engine::graph_system_bytes(graph.vertices, &library_rule);
    // Whole 64-bit words, rounded up: 20 bytes give 20 / 8 + 1 = 3 words. The storage has to live
    // until the count has been read from the system.
    std::vector<std::uint64_t> storage(bytes / 8 + 1);
    // Borrows the edge list rather than copying it; two entries of ends make one edge.
    quorvel::Graph view{graph.vertices, graph.ends.size() / 2, graph.ends.data()};
    quorvel::graph_engine::GraphSystem system{};
    if (quorvel::graph_engine::build_graph_system(&view, &library_rule, storage.data(), bytes,
                                                  &system) !=
        quorvel::graph_engine::GraphStatus::ok) {
        return "";
    }
    quorvel::graph_engine::GraphCount count = quorvel::graph_engine::graph_answer_count(&system);
    return decimal_power(count.prime, count.exponent);
}

void Tally::add_to(Census* census) const {
    census->graphs += graphs;
    census->eliminated_whole += unmatched;
    // Nullities run from 0 to 64 inclusive. The zero slots are skipped so that the census gets no
    // key that no graph has.
    for (int d = 0; d <= 64; ++d) {
        if (by_nullity[d] > 0) {
            census->answers[nullity_answers(d)] += by_nullity[d];
        }
    }
    // Adds rather than assigns, since several tallies may hold the same number of answers.
    for (const auto& [answers, count] : other) {
        census->answers[answers] += count;
    }
}

void Tally::count_rows(const std::uint64_t* rows, int vertices) {
    ++graphs;
    if (rule.colours == 2) {
        // An array slot per nullity spares the hot path a string and a map lookup for each graph;
        // the decimal text is made once per nullity, in add_to.
        ++by_nullity[packed_nullity(rows, vertices, rule.open)];
    } else {
        ++other[graph_answers(rows, vertices, rule)];
    }
}

namespace {

struct Chunk {
    std::string bytes;
    // Numbered from the start of the stream, not of the chunk, so a bad line found by any worker
    // can be reported as the user would count it.
    long long first_line;
};

// The lines of a chunk into tally; the first bad line's number, or 0.
long long count_chunk(const Chunk& chunk, Tally* tally) {
    const std::string& bytes = chunk.bytes;
    long long line = chunk.first_line;
    std::size_t at = 0;
    std::uint64_t rows[64];
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        std::size_t length = end - at;
        // Accepts lines ended by CR LF; a line holding only the CR then counts as empty.
        if (length > 0 && bytes[at + length - 1] == '\r') {
            --length;
        }
        int vertices = 0;
        if (length == 0) {
            // an empty line: nothing to count
        } else if (graph6_rows(bytes.data() + at, length, rows, &vertices)) {
            tally->count_rows(rows, vertices);
        } else {
            GraphEdges graph;
            // Lines graph6_rows does not take get a second reading here. Stopping at a bad line
            // leaves earlier lines of the chunk in the tally, which does no harm because
            // census_lines then drops every tally.
            if (read_graph6_line(bytes.data() + at, length, &graph) != GraphError::none ||
                graph.vertices > 1000) {
                return line;
            }
            ++tally->graphs;
            if (graph.vertices <= 64) {
                // rows is reused from line to line, so old bits must be cleared before the edges
                // are set in both directions.
                std::fill(rows, rows + graph.vertices, 0);
                for (std::size_t e = 0; e < graph.ends.size(); e += 2) {
                    rows[graph.ends[e]] |= std::uint64_t{1} << graph.ends[e + 1];
                    rows[graph.ends[e + 1]] |= std::uint64_t{1} << graph.ends[e];
                }
                // count_rows counts the graph itself, so the increment above is taken back to keep
                // it from counting twice.
                --tally->graphs;
                tally->count_rows(rows, graph.vertices);
            } else {
                ++tally->other[edges_answers(graph, tally->rule)];
            }
        }
        at = end + 1;
        // Empty lines advance the number too, which keeps it in step with the reader's count of
        // line feeds.
        ++line;
    }
    return 0;
}

// The chunks a reader hands the workers: at most `limit` waiting.
struct Queue {
    // Guards chunks and closed. limit is set before any worker starts and not changed afterwards.
    std::mutex mutex;
    // Serves both directions, a chunk to take and room for another, so wakers use notify_all: a
    // single wake could reach a thread waiting for the other condition.
    std::condition_variable changed;
    std::deque<Chunk> chunks;
    bool closed = false;
    std::size_t limit = 1;
};

void reader(std::FILE* in, Queue* queue) {
    // The unfinished line at the end of a read, put in front of the next one. Reading "ab\ncd" and
    // then "e\n" sends the chunks "ab\n" and "cde\n".
    std::string carry;
    long long line = 1;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
        std::string bytes = carry;
        bytes.append(buffer.data(), got);
        // A read of nothing ends the stream, and whatever is carried goes out whole, so a last
        // line without a line feed is still counted.
        std::size_t cut = got == 0 ? bytes.size() : bytes.rfind('\n');
        if (cut == std::string::npos) {
            carry = bytes;
            continue;
        }
        cut = got == 0 ? cut : cut + 1;
        carry = bytes.substr(cut);
        bytes.resize(cut);
        // Has to be counted before bytes is moved into the queue.
        long long lines = std::count(bytes.begin(), bytes.end(), '\n');
        {
            std::unique_lock<std::mutex> lock(queue->mutex);
            // Blocks while the workers are behind, which bounds the number of chunks held in
            // memory however long the stream is.
            queue->changed.wait(lock, [&] { return queue->chunks.size() < queue->limit; });
            queue->chunks.push_back(Chunk{std::move(bytes), line});
        }
        queue->changed.notify_all();
        line += lines;
        if (got == 0) {
            break;
        }
    }
    {
        std::lock_guard<std::mutex> lock(queue->mutex);
        // Set under the mutex so that a worker between testing its condition and going to sleep
        // cannot miss the wake that follows.
        queue->closed = true;
    }
    queue->changed.notify_all();
}

}  // namespace

bool census_lines(std::FILE* in, CensusRule rule, int threads, Census* census,
                  std::string* message) {
    Queue queue;
    threads = std::max(1, threads);
    queue.limit = 2 * static_cast<std::size_t>(threads);
    // Sized before the threads start and not resized, so each worker can keep writing to its own
    // slot.
    std::vector<Tally> tallies(static_cast<std::size_t>(threads));
    std::vector<long long> bad(static_cast<std::size_t>(threads), 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        tallies[static_cast<std::size_t>(t)].rule = rule;
        // t is captured by value because the loop variable changes while the worker runs.
        workers.emplace_back([&, t] {
            for (;;) {
                Chunk chunk;
                {
                    std::unique_lock<std::mutex> lock(queue.mutex);
                    queue.changed.wait(lock, [&] { return !queue.chunks.empty() || queue.closed; });
                    // Reached only once the queue is closed and drained; chunks still waiting at
                    // closing are counted first.
                    if (queue.chunks.empty()) {
                        return;
                    }
                    chunk = std::move(queue.chunks.front());
                    queue.chunks.pop_front();
                }
                queue.changed.notify_all();
                long long line = count_chunk(chunk, &tallies[static_cast<std::size_t>(t)]);
                long long& first = bad[static_cast<std::size_t>(t)];
                // A worker goes on after a bad line: the reader would otherwise wait on a full
                // queue, and a later chunk in another worker may hold a higher number. Each chunk
                // gives its first bad line, so the least over all workers is the first in the
                // stream.
                if (line > 0 && (first == 0 || line < first)) {
                    first = line;
                }
            }
        });
    }
    reader(in, &queue);
    for (std::thread& worker : workers) {
        worker.join();
    }
    long long first_bad = 0;
    for (long long line : bad) {
        if (line > 0 && (first_bad == 0 || line < first_bad)) {
            first_bad = line;
        }
    }
    if (first_bad > 0) {
        *message = "line " + std::to_string(first_bad) +
                   ": not a graph6 or sparse6 line of a graph the census can count";
        return false;
    }
    *census = Census{};
    census->rule = rule;
    // The stream counts as part 0 of the default 1 part, so the result reads as complete unless
    // the caller sets another split.
    census->done = {0};
    for (const Tally& tally : tallies) {
        tally.add_to(census);
    }
    return true;
}

std::string census_json(const Census& census) {
    // The ordered kind keeps keys as inserted, which the numeric sorting of the answers below
    // depends on.
    nlohmann::ordered_json json;
    json["census"] = "answers by graph";
    json["press"] = census.rule.open ? "open" : "closed";
    json["colours"] = census.rule.colours;
    json["vertices"] = census.vertices;
    json["connected"] = census.connected;
    json["source"] = census.generated ? "geng" : "graph6";
    json["parts"] = census.parts;
    json["done"] = census.done;
    // Comparing sizes is enough only while done holds no part twice, which census_merge refuses.
    json["complete"] = static_cast<int>(census.done.size()) == census.parts;
    json["graphs"] = census.graphs;
    std::vector<std::string> keys;
    for (const auto& entry : census.answers) {
        keys.push_back(entry.first);
    }
    std::sort(keys.begin(), keys.end(), numerically_before);
    nlohmann::ordered_json answers = nlohmann::ordered_json::object();
    for (const std::string& key : keys) {
        answers[key] = census.answers.at(key);
    }
    json["answers"] = answers;
    return json.dump();
}

bool census_merge(const std::string& json_text, Census* sum, std::string* message) {
    // Parsing without exceptions: bad text gives a discarded value, tested below.
    nlohmann::json json = nlohmann::json::parse(json_text, nullptr, false);
    auto fail = [&](const std::string& why) {
        *message = why;
        return false;
    };
    if (json.is_discarded() || !json.is_object() || !json.contains("answers") ||
        !json["answers"].is_object() || !json.contains("done") || !json["done"].is_array()) {
        return fail("not a census");
    }
    Census part;
    // A missing key or a value of the wrong type throws, and is caught while only the local part
    // has been filled.
    try {
        part.rule.open = json.at("press").get<std::string>() == "open";
        part.rule.colours = json.at("colours").get<int>();
        part.vertices = json.at("vertices").get<int>();
        part.connected = json.at("connected").get<bool>();
        part.generated = json.at("source").get<std::string>() == "geng";
        part.parts = json.at("parts").get<int>();
        part.done = json.at("done").get<std::vector<int>>();
        part.graphs = json.at("graphs").get<std::uint64_t>();
        for (const auto& [key, value] : json.at("answers").items()) {
            part.answers[key] = value.get<std::uint64_t>();
        }
    } catch (const nlohmann::json::exception&) {
        return fail("not a census");
    }
    // An empty done marks a sum nothing has been added to; the first census is taken whole and
    // sets the rule and split that later ones must match.
    if (sum->done.empty()) {
        *sum = part;
        return true;
    }
    if (part.rule.open != sum->rule.open || part.rule.colours != sum->rule.colours ||
        part.vertices != sum->vertices || part.connected != sum->connected ||
        part.generated != sum->generated || part.parts != sum->parts) {
        return fail("a census of another kind or split");
    }
    for (int d : part.done) {
        // Adding one part again would count its graphs twice.
        if (std::find(sum->done.begin(), sum->done.end(), d) != sum->done.end()) {
            return fail("part " + std::to_string(d) + " twice");
        }
        sum->done.push_back(d);
    }
    // Parts may be merged in any order: {0, 2} and then {1} gives {0, 1, 2}, complete when parts
    // is 3.
    std::sort(sum->done.begin(), sum->done.end());
    sum->graphs += part.graphs;
    for (const auto& [key, count] : part.answers) {
        sum->answers[key] += count;
    }
    return true;
}

}  // namespace companion
