#include "companion/census.h"

#include "solver/engines/graph/graph_engine.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <system_error>
#include <thread>

#include "companion/census_tally.h"
#include "companion/graph_file.h"
#include "companion/progress.h"

namespace companion {

namespace {

// p0^e0 * p1^e1 in decimal, digits kept least significant first.
std::string decimal_power(const int prime[2], const int exponent[2]) {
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
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

}  // namespace

std::string nullity_answers(int nullity) {
    const int prime[2] = {2, 1};
    const int exponent[2] = {nullity, 0};
    return decimal_power(prime, exponent);
}

int packed_nullity(const std::uint64_t* rows, int vertices, bool open) {
    std::uint64_t m[64];
    for (int v = 0; v < vertices; ++v) {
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
    std::vector<std::uint64_t> storage(bytes / 8 + 1);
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

int start_threads(int wanted, const std::function<void(int)>& work,
                  std::vector<std::thread>* workers) {
    for (int t = 0; t < wanted; ++t) {
        try {
            workers->emplace_back(work, t);
        } catch (const std::system_error&) {
            break;
        }
    }
    return static_cast<int>(workers->size());
}

void Tally::add_to(Census* census) const {
    census->graphs += graphs;
    census->eliminated_whole += unmatched;
    for (int d = 0; d <= 64; ++d) {
        if (by_nullity[d] > 0) {
            census->answers[nullity_answers(d)] += by_nullity[d];
        }
    }
    for (const auto& [answers, count] : other) {
        census->answers[answers] += count;
    }
}

void Tally::count_rows(const std::uint64_t* rows, int vertices) {
    ++graphs;
    if (rule.colours == 2) {
        ++by_nullity[packed_nullity(rows, vertices, rule.open)];
    } else {
        ++other[graph_answers(rows, vertices, rule)];
    }
}

namespace {

struct Chunk {
    std::string bytes;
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
            if (read_graph6_line(bytes.data() + at, length, &graph) != GraphError::none ||
                graph.vertices > 1000) {
                return line;
            }
            ++tally->graphs;
            if (graph.vertices <= 64) {
                std::fill(rows, rows + graph.vertices, 0);
                for (std::size_t e = 0; e < graph.ends.size(); e += 2) {
                    rows[graph.ends[e]] |= std::uint64_t{1} << graph.ends[e + 1];
                    rows[graph.ends[e + 1]] |= std::uint64_t{1} << graph.ends[e];
                }
                --tally->graphs;
                tally->count_rows(rows, graph.vertices);
            } else {
                ++tally->other[edges_answers(graph, tally->rule)];
            }
        }
        at = end + 1;
        ++line;
    }
    return 0;
}

// The chunks a reader hands the workers: at most `limit` waiting.
struct Queue {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Chunk> chunks;
    bool closed = false;
    std::size_t limit = 1;
};

// Reads in by chunks of whole lines, handed to the workers through queue;
// with no worker (none could start), each chunk is counted here, into
// alone, its first bad line kept in *bad.
void reader(std::FILE* in, Queue* queue, Tally* alone, long long* bad, Progress* progress) {
    std::string carry;
    long long line = 1;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
        std::string bytes = carry;
        bytes.append(buffer.data(), got);
        std::size_t cut = got == 0 ? bytes.size() : bytes.rfind('\n');
        if (cut == std::string::npos) {
            carry = bytes;
            continue;
        }
        cut = got == 0 ? cut : cut + 1;
        carry = bytes.substr(cut);
        bytes.resize(cut);
        long long lines = std::count(bytes.begin(), bytes.end(), '\n');
        if (progress != nullptr) {
            progress->show("quorvel --census: " + std::to_string(line - 1 + lines) + " lines read");
        }
        if (alone != nullptr) {
            long long at = count_chunk(Chunk{std::move(bytes), line}, alone);
            *bad = *bad == 0 ? at : *bad;
            line += lines;
            if (got == 0) {
                break;
            }
            continue;
        }
        {
            std::unique_lock<std::mutex> lock(queue->mutex);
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
        queue->closed = true;
    }
    queue->changed.notify_all();
}

}  // namespace

bool census_lines(std::FILE* in, CensusRule rule, int threads, Census* census, std::string* message,
                  Progress* progress) {
    Queue queue;
    threads = std::max(1, threads);
    queue.limit = 2 * static_cast<std::size_t>(threads);
    std::vector<Tally> tallies(static_cast<std::size_t>(threads));
    std::vector<long long> bad(static_cast<std::size_t>(threads), 0);
    for (Tally& tally : tallies) {
        tally.rule = rule;
    }
    std::vector<std::thread> workers;
    int started = start_threads(
        threads,
        [&](int t) {
            for (;;) {
                Chunk chunk;
                {
                    std::unique_lock<std::mutex> lock(queue.mutex);
                    queue.changed.wait(lock, [&] { return !queue.chunks.empty() || queue.closed; });
                    if (queue.chunks.empty()) {
                        return;
                    }
                    chunk = std::move(queue.chunks.front());
                    queue.chunks.pop_front();
                }
                queue.changed.notify_all();
                long long line = count_chunk(chunk, &tallies[static_cast<std::size_t>(t)]);
                long long& first = bad[static_cast<std::size_t>(t)];
                if (line > 0 && (first == 0 || line < first)) {
                    first = line;
                }
            }
        },
        &workers);
    reader(in, &queue, started == 0 ? tallies.data() : nullptr, bad.data(), progress);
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
    census->done = {0};
    for (const Tally& tally : tallies) {
        tally.add_to(census);
    }
    return true;
}

std::string census_json(const Census& census) {
    nlohmann::ordered_json json;
    json["census"] = "answers by graph";
    json["press"] = census.rule.open ? "open" : "closed";
    json["colours"] = census.rule.colours;
    json["vertices"] = census.vertices;
    json["connected"] = census.connected;
    json["source"] = census.generated ? "geng" : "graph6";
    json["parts"] = census.parts;
    json["done"] = census.done;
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

namespace {

// The greatest part count: geng takes a mod of up to 2^31 / 50, and each
// part is cut into 64 jobs.
constexpr std::uint64_t MAX_PARTS = 100000;

using Json = nlohmann::json;

// json[name] as an exact whole number from low to high: false for a float,
// a negative number, one past 64 bits (which the parser makes a float) or
// one out of range.
bool whole_of(const Json& json, const char* name, std::uint64_t low, std::uint64_t high,
              std::uint64_t* value, std::string* message) {
    if (!json.contains(name) || !json[name].is_number_unsigned()) {
        *message = std::string("\"") + name + "\" is not a whole number";
        return false;
    }
    *value = json[name].get<std::uint64_t>();
    if (*value < low || *value > high) {
        *message = std::string("\"") + name + "\" is " + std::to_string(*value) + ", not " +
                   std::to_string(low) + " to " + std::to_string(high);
        return false;
    }
    return true;
}

bool text_of(const Json& json, const char* name, const char* one, const char* other, bool* is_other,
             std::string* message) {
    if (!json.contains(name) || !json[name].is_string() ||
        (json[name] != one && json[name] != other)) {
        *message = std::string("\"") + name + "\" is not \"" + one + "\" or \"" + other + "\"";
        return false;
    }
    *is_other = json[name] == other;
    return true;
}

// Whether key, in decimal, can be a graph's number of answers at colours
// on vertices (0: any, up to 1,000): a whole number from 1 whose every
// prime is one of the colours', each at most its power in the colours
// times the vertices (the answers are the quiet sets, a group inside
// (Z/colours)^vertices). Costs the digits times the primes' exponents.
bool answer_count_key(const std::string& key, int colours, int vertices) {
    if (key.empty() || key.size() > 1100 || key[0] == '0' ||
        key.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    std::vector<int> digits;
    for (char c : key) {
        digits.push_back(c - '0');
    }
    const int most = vertices == 0 ? 1000 : vertices;
    int rest = colours;
    for (int p = 2; p <= colours; ++p) {
        int power = 0;
        while (rest % p == 0) {
            rest /= p;
            ++power;
        }
        // Divides digits by p while it goes evenly.
        for (int exponent = 0; power > 0; ++exponent) {
            std::vector<int> quotient;
            int carry = 0;
            for (int d : digits) {
                int x = carry * 10 + d;
                if (!quotient.empty() || x / p != 0) {
                    quotient.push_back(x / p);
                }
                carry = x % p;
            }
            if (carry != 0 || quotient.empty()) {
                break;
            }
            if (exponent + 1 > power * most) {
                return false;
            }
            digits = quotient;
        }
    }
    return digits.size() == 1 && digits[0] == 1;
}

// One census object, as census_json writes it, read strictly into part.
bool read_census(const Json& json, Census* part, std::string* message) {
    if (!json.is_object() || !json.contains("census") || json["census"] != "answers by graph") {
        *message = "not a census";
        return false;
    }
    std::uint64_t colours = 0;
    std::uint64_t vertices = 0;
    std::uint64_t parts = 0;
    if (!text_of(json, "press", "closed", "open", &part->rule.open, message) ||
        !text_of(json, "source", "graph6", "geng", &part->generated, message) ||
        !whole_of(json, "colours", 2, 9, &colours, message) ||
        !whole_of(json, "vertices", part->generated ? 1 : 0, part->generated ? 32 : 0, &vertices,
                  message) ||
        !whole_of(json, "parts", 1, MAX_PARTS, &parts, message) ||
        !whole_of(json, "graphs", 0, UINT64_MAX, &part->graphs, message)) {
        return false;
    }
    part->rule.colours = static_cast<int>(colours);
    part->vertices = static_cast<int>(vertices);
    part->parts = static_cast<int>(parts);
    if (!json.contains("connected") || !json["connected"].is_boolean()) {
        *message = "\"connected\" is not true or false";
        return false;
    }
    part->connected = json["connected"].get<bool>();
    if (!json.contains("complete") || !json["complete"].is_boolean()) {
        *message = "\"complete\" is not true or false";
        return false;
    }
    if (!json.contains("done") || !json["done"].is_array() || json["done"].empty()) {
        *message = "\"done\" is not a list of the parts counted";
        return false;
    }
    for (const Json& done : json["done"]) {
        if (!done.is_number_unsigned() || done.get<std::uint64_t>() >= parts) {
            *message = "\"done\" holds " + done.dump() + ", not a part from 0 to " +
                       std::to_string(parts - 1);
            return false;
        }
        int d = static_cast<int>(done.get<std::uint64_t>());
        if (std::find(part->done.begin(), part->done.end(), d) != part->done.end()) {
            *message = "part " + std::to_string(d) + " twice";
            return false;
        }
        part->done.push_back(d);
    }
    if (!json.contains("answers") || !json["answers"].is_object()) {
        *message = "\"answers\" is not an object";
        return false;
    }
    std::uint64_t total = 0;
    for (const auto& [key, value] : json["answers"].items()) {
        if (!answer_count_key(key, part->rule.colours, part->vertices)) {
            *message = R"("answers" has the key ")" + key + R"(", not a number of answers at )" +
                       std::to_string(colours) + " colours";
            return false;
        }
        if (!value.is_number_unsigned() || value.get<std::uint64_t>() == 0) {
            *message = "\"answers\" gives " + key + " answers the count " + value.dump() +
                       ", not a whole number from 1";
            return false;
        }
        part->answers[key] = value.get<std::uint64_t>();
        if (__builtin_add_overflow(total, value.get<std::uint64_t>(), &total)) {
            *message = "the answers' counts add up past 2^64";
            return false;
        }
    }
    if (total != part->graphs) {
        *message = "\"graphs\" is " + std::to_string(part->graphs) +
                   " and the answers' counts add up to " + std::to_string(total);
        return false;
    }
    return true;
}

}  // namespace

bool census_merge(const std::string& json_text, Census* sum, std::string* message) {
    Json json = Json::parse(json_text, nullptr, false);
    if (json.is_discarded()) {
        *message = "not a census: not JSON";
        return false;
    }
    Census part;
    if (!read_census(json, &part, message)) {
        return false;
    }
    if (sum->done.empty()) {
        *sum = part;
        std::sort(sum->done.begin(), sum->done.end());
        return true;
    }
    if (part.rule.open != sum->rule.open || part.rule.colours != sum->rule.colours ||
        part.vertices != sum->vertices || part.connected != sum->connected ||
        part.generated != sum->generated || part.parts != sum->parts) {
        *message = "a census of another kind or split";
        return false;
    }
    for (int d : part.done) {
        if (std::find(sum->done.begin(), sum->done.end(), d) != sum->done.end()) {
            *message = "part " + std::to_string(d) + " twice";
            return false;
        }
    }
    // Every sum checked before any is made, so that a refused part adds
    // nothing.
    std::uint64_t graphs = 0;
    if (__builtin_add_overflow(sum->graphs, part.graphs, &graphs)) {
        *message = "the graphs add up past 2^64";
        return false;
    }
    for (const auto& [key, count] : part.answers) {
        std::uint64_t added = 0;
        auto it = sum->answers.find(key);
        if (__builtin_add_overflow(it == sum->answers.end() ? 0 : it->second, count, &added)) {
            *message = "the counts of " + key + " answers add up past 2^64";
            return false;
        }
    }
    sum->graphs = graphs;
    for (const auto& [key, count] : part.answers) {
        sum->answers[key] += count;
    }
    sum->done.insert(sum->done.end(), part.done.begin(), part.done.end());
    std::sort(sum->done.begin(), sum->done.end());
    return true;
}

}  // namespace companion
