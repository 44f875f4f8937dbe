/*
 * Turns the bytes of a graph file into GraphEdges, and one GraphEdges back into a graph6 line.
 * read_graphs cuts the bytes into lines and looks at the first character that counts: a digit
 * sends that line and all after it to read_edge_list as one graph, while other lines go one by one
 * through read_graph6_line. That function strips the header, reads the vertex count, checks its
 * range and only then hands over to read_graph6 or read_sparse6, which rely on that range. Errors
 * travel back as a GraphError, to which the outer readers add a line number.
 */
#include "companion/graph_file.h"

#include "solver/engines/graph/graph_engine.h"

#include <algorithm>
#include <cstring>

namespace companion {

static_assert(MAX_FILE_VERTICES == quorvel::MAX_GRAPH_VERTICES);

namespace {

constexpr int FIRST = 63;  // the byte of 6 bits 000000
constexpr int LAST = 126;

bool is_g6(char c) {
    auto b = static_cast<unsigned char>(c);
    return b >= FIRST && b <= LAST;
}

// Gives 0 to 63 only for a byte that is_g6 accepts. Anything else falls outside that range (':'
// gives -5), so callers check the byte first or test the result.
int six(char c) { return static_cast<unsigned char>(c) - FIRST; }

// Takes the header off the front of a line.
void skip_header(const char** bytes, std::size_t* size) {
    for (const char* header : {">>graph6<<", ">>sparse6<<"}) {
        std::size_t length = std::strlen(header);
        if (*size >= length && std::memcmp(*bytes, header, length) == 0) {
            *bytes += length;
            *size -= length;
            // One header at most is taken off. It doesn't choose the format either: the ':' after
            // it does, in read_graph6_line.
            return;
        }
    }
}

// nauty's N(n): one byte to 62, 126 and three bytes to 258,047, 126 126 and
// six bytes above. Reads it at *at; false for a bad or too large count.
bool read_count(const char* bytes, std::size_t size, std::size_t* at, long long* n) {
    std::size_t i = *at;
    if (i >= size || !is_g6(bytes[i])) {
        return false;
    }
    int bytes_after = 0;
    if (six(bytes[i]) < 63) {
        *n = six(bytes[i]);
        *at = i + 1;
        return true;
    }
    ++i;
    bytes_after = 3;
    // A second 126 can't be the first digit of a three-byte count, because such a count would be
    // at least 63 * 4096 = 258,048, one past what that form holds.
    if (i < size && six(bytes[i]) == 63) {
        ++i;
        bytes_after = 6;
    }
    long long value = 0;
    for (int j = 0; j < bytes_after; ++j, ++i) {
        if (i >= size || !is_g6(bytes[i])) {
            return false;
        }
        // Six bits a byte, highest first: after the 126, bytes worth 0, 1 and 36 give 1 * 64 + 36
        // = 100. Six bytes make 36 bits, which fit a long long.
        value = value * 64 + six(bytes[i]);
    }
    *n = value;
    *at = i;
    return true;
}

GraphError read_graph6(const char* bytes, std::size_t size, std::size_t at, long long n,
                       GraphEdges* graph) {
    const std::uint64_t pairs =
        static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(n - 1) / 2;
    // Six pairs a byte, rounded up: 5 vertices have 10 pairs and take 2 bytes, 1 vertex has none
    // and takes 0.
    const std::uint64_t length = (pairs + 5) / 6;
    for (std::size_t i = at; i < size; ++i) {
        if (!is_g6(bytes[i])) {
            return GraphError::bad_character;
        }
    }
    // An exact length is what keeps bytes[at + k / 6] inside the line in the loop below.
    if (static_cast<std::uint64_t>(size - at) != length) {
        return GraphError::bad_length;
    }
    graph->vertices = static_cast<int>(n);
    graph->ends.clear();
    std::uint64_t k = 0;
    // The bits run down the columns of the upper triangle: (0,1), (0,2), (1,2), (0,3) and so on,
    // highest bit of each byte first. With 5 vertices, k = 7 is the pair (1,4): column 4 starts at
    // 6, and the bit is the second of byte 1, a shift of 4.
    for (int j = 1; j < n; ++j) {
        for (int i = 0; i < j; ++i, ++k) {
            int byte = six(bytes[at + k / 6]);
            if (((byte >> (5 - k % 6)) & 1) != 0) {
                graph->ends.push_back(i);
                graph->ends.push_back(j);
            }
        }
    }
    if (pairs % 6 != 0) {
        int last = six(bytes[size - 1]);
        // With 10 pairs the last byte uses 4 bits, so the mask is (1 << 2) - 1 = 3. The graph is
        // already filled by now, so callers must go by the error, not by its contents.
        if ((last & ((1 << (6 - pairs % 6)) - 1)) != 0) {
            return GraphError::bad_padding;
        }
    }
    return GraphError::none;
}

GraphError read_sparse6(const char* bytes, std::size_t size, std::size_t at, long long n,
                        GraphEdges* graph) {
    for (std::size_t i = at; i < size; ++i) {
        if (!is_g6(bytes[i])) {
            return GraphError::bad_character;
        }
    }
    int k = 0;
    // k becomes the bits needed to write n - 1: 3 for n = 5, 2 for n = 4, 0 for n = 1.
    while ((1LL << k) < n) {
        ++k;
    }
    graph->vertices = static_cast<int>(n);
    graph->ends.clear();
    const std::uint64_t bits = static_cast<std::uint64_t>(size - at) * 6;
    std::uint64_t next = 0;
    // Reads count bits, highest first, and moves next past them. It has no bounds check of its
    // own: the loop's condition makes sure that 1 + k bits are left.
    auto take = [&](int count) {
        long long value = 0;
        for (int j = 0; j < count; ++j, ++next) {
            int byte = six(bytes[at + next / 6]);
            value = value * 2 + ((byte >> (5 - next % 6)) & 1);
        }
        return value;
    };
    long long v = 0;
    while (next + 1 + static_cast<std::uint64_t>(k) <= bits) {
        // The flag comes before the vertex in the stream, so these two calls must stay separate
        // and in this order.
        long long b = take(1);
        long long x = take(k);
        if (b != 0) {
            ++v;
        }
        // Running past the last vertex ends the graph without an error; the bits that fill up the
        // last byte can lead here.
        if (v >= n) {
            break;
        }
        // v is the current vertex: a larger x moves it, a smaller x is an edge to it. For n = 5,
        // the groups 1 000, 1 011, 0 001 give v = 1 with edge 0-1, then v = 2 moved on to 3, then
        // edge 1-3. An x of n or more (k = 3 bits reach 7) can only land in v, and the next round
        // breaks before an edge is stored, so stored ends stay below n.
        if (x > v) {
            v = x;
        } else if (x == v) {
            return GraphError::loop;
        } else {
            graph->ends.push_back(static_cast<std::int32_t>(x));
            graph->ends.push_back(static_cast<std::int32_t>(v));
        }
    }
    return GraphError::none;
}

}  // namespace

GraphError read_graph6_line(const char* bytes, std::size_t size, GraphEdges* graph) {
    skip_header(&bytes, &size);
    if (size == 0) {
        return GraphError::no_graph;
    }
    // Neither byte could start a count, so this test only gives them a clearer error than
    // bad_character.
    if (bytes[0] == '&' || bytes[0] == ';') {
        return GraphError::not_undirected;
    }
    bool sparse = bytes[0] == ':';
    std::size_t at = sparse ? 1 : 0;
    long long n = 0;
    if (!read_count(bytes, size, &at, &n)) {
        return GraphError::bad_character;
    }
    // Must come before the readers: it makes the casts of n to int fit and keeps the pair count
    // small. A count of 0 also comes back as too_many.
    if (n < 1 || n > MAX_FILE_VERTICES) {
        return GraphError::too_many;
    }
    return sparse ? read_sparse6(bytes, size, at, n, graph)
                  : read_graph6(bytes, size, at, n, graph);
}

bool graph6_rows(const char* bytes, std::size_t size, std::uint64_t* rows, int* vertices) {
    skip_header(&bytes, &size);
    // Takes 1 to 62 vertices, the counts written in one byte; ':' fails here too, which keeps
    // sparse6 out. rows needs room for that many words. If a later byte is bad, rows is left
    // partly filled and *vertices untouched.
    if (size == 0 || six(bytes[0]) > 62 || six(bytes[0]) < 1 || !is_g6(bytes[0])) {
        return false;
    }
    const int n = six(bytes[0]);
    const int pairs = n * (n - 1) / 2;
    if (size != 1 + static_cast<std::size_t>((pairs + 5) / 6)) {
        return false;
    }
    for (int v = 0; v < n; ++v) {
        rows[v] = 0;
    }
    int k = 0;
    for (int j = 1; j < n; ++j) {
        for (int i = 0; i < j; ++i, ++k) {
            char c = bytes[1 + k / 6];
            if (!is_g6(c)) {
                return false;
            }
            if (((six(c) >> (5 - k % 6)) & 1) != 0) {
                rows[i] |= std::uint64_t{1} << j;
                rows[j] |= std::uint64_t{1} << i;
            }
        }
    }
    *vertices = n;
    return true;
}

namespace {

// An edge list's line: one or two numbers from first (0 or 1), or
// nothing; after two, the edge's data as networkx writes it by default
// ("0 1 {}", "0 1 {'weight': 3}"), a brace to the line's last, is passed
// over. Returns the count of numbers (0 to 2), each counted from 0, or -1
// for anything else.
// Whether the text's last character but spaces, tabs and a carriage
// return is a closing brace.
bool closes_with_brace(const char* text, std::size_t size) {
    while (size > 0 &&
           (text[size - 1] == ' ' || text[size - 1] == '\t' || text[size - 1] == '\r')) {
        --size;
    }
    return size > 0 && text[size - 1] == '}';
}

// *error starts as bad_character even for a good line, so it means something only when the result
// is -1.
int edge_line(const char* line, std::size_t size, int first, long long number[2],
              GraphError* error) {
    int count = 0;
    std::size_t i = 0;
    *error = GraphError::bad_character;
    while (i < size) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#' || (c == '{' && count == 2 && closes_with_brace(line + i, size - i))) {
            break;  // a comment, or the edge's data
        } else if (c >= '0' && c <= '9' && count < 2) {
            long long value = 0;
            while (i < size && line[i] >= '0' && line[i] <= '9') {
                // The cap keeps a long run of digits from overflowing, and lies far enough above
                // MAX_FILE_VERTICES that the number is still refused as too_many.
                value = std::min<long long>(value * 10 + (line[i] - '0'), 1LL << 40);
                ++i;
            }
            number[count++] = value;
        } else {
            return -1;
        }
    }
    for (int j = 0; j < count; ++j) {
        if (number[j] < first) {
            *error = GraphError::vertex_zero;
            return -1;
        }
        number[j] -= first;
        if (number[j] >= MAX_FILE_VERTICES) {
            *error = GraphError::too_many;
            return -1;
        }
    }
    if (count == 2 && number[0] == number[1]) {
        *error = GraphError::loop;
        return -1;
    }
    return count;
}

// A view into the caller's bytes: it owns nothing and has no terminating null.
struct Line {
    const char* bytes;
    std::size_t size;
};

// Moves *at past the newline and leaves it, and one '\r' before it, out of the line: "1 2\r\n3"
// from 0 gives "1 2" and *at = 5. A final newline makes no extra empty line, since *at is then
// size.
Line line_at(const char* bytes, std::size_t size, std::size_t* at) {
    std::size_t start = *at;
    const void* end = std::memchr(bytes + start, '\n', size - start);
    std::size_t stop =
        end == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(end) - bytes);
    *at = stop < size ? stop + 1 : size;
    std::size_t length = stop - start;
    if (length > 0 && bytes[start + length - 1] == '\r') {
        --length;
    }
    return Line{bytes + start, length};
}

bool blank(Line line) {
    for (std::size_t i = 0; i < line.size; ++i) {
        if (line.bytes[i] != ' ' && line.bytes[i] != '\t') {
            return line.bytes[i] == '#';
        }
    }
    return true;
}

bool starts_with_digit(Line line) {
    for (std::size_t i = 0; i < line.size; ++i) {
        if (line.bytes[i] != ' ' && line.bytes[i] != '\t') {
            return line.bytes[i] >= '0' && line.bytes[i] <= '9';
        }
    }
    return false;
}

GraphRead read_edge_list(const char* bytes, std::size_t size, int first,
                         std::vector<GraphEdges>* graphs) {
    GraphEdges graph;
    std::size_t at = 0;
    long long line_number = 0;
    while (at < size) {
        Line line = line_at(bytes, size, &at);
        ++line_number;
        long long number[2] = {0, 0};
        GraphError error = GraphError::none;
        int count = edge_line(line.bytes, line.size, first, number, &error);
        if (count < 0) {
            return GraphRead{error, line_number};
        }
        for (int j = 0; j < count; ++j) {
            // The vertex count is the largest number plus one, so numbers skipped over become
            // vertices without edges: counting from 1, the lines "1 2" and "5" give 5 vertices and
            // one edge.
            graph.vertices = std::max(graph.vertices, static_cast<int>(number[j]) + 1);
        }
        if (count == 2) {
            graph.ends.push_back(static_cast<std::int32_t>(number[0]));
            graph.ends.push_back(static_cast<std::int32_t>(number[1]));
        }
    }
    graphs->push_back(std::move(graph));
    return GraphRead{GraphError::none, 0};
}

}  // namespace

GraphRead read_graphs(const char* bytes, std::size_t size, std::vector<GraphEdges>* graphs,
                      bool from_zero) {
    std::size_t at = 0;
    long long line_number = 0;
    while (at < size) {
        // Kept because line_at moves at on, and the edge list has to be read again from this
        // line's start.
        std::size_t start = at;
        Line line = line_at(bytes, size, &at);
        ++line_number;
        if (blank(line)) {
            continue;
        }
        if (starts_with_digit(line)) {
            GraphRead read = read_edge_list(bytes + start, size - start, from_zero ? 0 : 1, graphs);
            if (read.line > 0) {
                read.line += line_number - 1;
            }
            return read;
        }
        GraphEdges graph;
        GraphError error = read_graph6_line(line.bytes, line.size, &graph);
        if (error != GraphError::none) {
            return GraphRead{error, line_number};
        }
        graphs->push_back(std::move(graph));
    }
    // Looks at the vector as a whole, so the caller should pass it in empty.
    if (graphs->empty()) {
        return GraphRead{GraphError::no_graph, 0};
    }
    return GraphRead{GraphError::none, 0};
}

std::vector<char> write_graph6(const GraphEdges& graph) {
    std::vector<char> line;
    const long long n = graph.vertices;
    if (n <= 62) {
        line.push_back(static_cast<char>(FIRST + n));
    } else {
        line.push_back(static_cast<char>(LAST));
        int bytes = 3;
        if (n > 258047) {
            line.push_back(static_cast<char>(LAST));
            bytes = 6;
        }
        // Highest six bits first: n = 100 gives 126, then 63 + 0, 63 + 1 and 63 + 36.
        for (int j = bytes - 1; j >= 0; --j) {
            line.push_back(static_cast<char>(FIRST + ((n >> (6 * j)) & 63)));
        }
    }
    const std::uint64_t pairs =
        static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(n - 1) / 2;
    // Starting from zeros also leaves the bits past the last pair at 0, as read_graph6 demands.
    std::vector<std::uint8_t> bits(static_cast<std::size_t>((pairs + 5) / 6), 0);
    for (std::size_t e = 0; e + 1 < graph.ends.size(); e += 2) {
        auto a = static_cast<std::uint64_t>(std::min(graph.ends[e], graph.ends[e + 1]));
        auto b = static_cast<std::uint64_t>(std::max(graph.ends[e], graph.ends[e + 1]));
        // The place read_graph6 reads the pair from: ends 4 and 1, in either order, give 4 * 3 / 2
        // + 1 = 7. An edge listed twice sets the same bit again. A loop has no place here and
        // would fall on another pair's bit, so the graph must have none.
        std::uint64_t k = b * (b - 1) / 2 + a;
        auto at = static_cast<std::size_t>(k / 6);
        bits[at] = static_cast<std::uint8_t>(bits[at] | (1U << (5 - k % 6)));
    }
    for (std::uint8_t b : bits) {
        line.push_back(static_cast<char>(FIRST + b));
    }
    return line;
}

}  // namespace companion
