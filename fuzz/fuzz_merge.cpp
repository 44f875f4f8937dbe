// Arbitrary bytes as the census's results, one JSON object a line, merged
// as `quorvel --census --merge` merges them (census.h's census_merge).
// Beyond not crashing (no float or signed overflow, no wrap), every run must
// keep what the merge promises:
//  - a refused line leaves the sum as it was, byte for byte as written;
//  - a sum taken holds exact counts: its graphs are the sum of its
//    answers' counts, which never fall as parts are added, and its parts
//    are increasing, none twice, each below the part count;
//  - the sum written reads back as itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "companion/census.h"

namespace {

void require(bool holds, const char* property) {
    if (!holds) {
        (void)std::fprintf(stderr, "broken: %s\n", property);
        std::abort();
    }
}

// The properties of a sum that the merge took.
void check_sum(const companion::Census& sum) {
    // Added with the carries kept: a sum that wrapped would show here.
    std::uint64_t total = 0;
    bool wrapped = false;
    for (const auto& entry : sum.answers) {
        wrapped = wrapped || total + entry.second < total;
        total += entry.second;
    }
    require(!wrapped && total == sum.graphs, "the graphs are the sum of the answers' counts");
    for (std::size_t i = 0; i < sum.done.size(); ++i) {
        require(sum.done[i] >= 0 && sum.done[i] < sum.parts, "each part below the part count");
        require(i == 0 || sum.done[i - 1] < sum.done[i], "the parts increasing, none twice");
    }
    require(sum.parts >= 1, "a part count from 1");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    companion::Census sum;
    std::string message;
    bool any = false;
    std::size_t at = 0;
    while (at <= bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        const std::string line = bytes.substr(at, end - at);
        at = end + 1;
        const std::string before = any ? companion::census_json(sum) : "";
        const std::uint64_t graphs = sum.graphs;
        if (companion::census_merge(line, &sum, &message)) {
            check_sum(sum);
            require(!any || sum.graphs >= graphs, "no count falls");
            any = true;
        } else {
            require(!message.empty(), "a refusal says why");
            require((any ? companion::census_json(sum) : "") == before,
                    "a refused line leaves the sum as it was");
            require(any || sum.done.empty(), "a refused first line takes nothing");
        }
    }
    if (any) {
        const std::string written = companion::census_json(sum);
        companion::Census again;
        require(companion::census_merge(written, &again, &message), "the sum reads back");
        require(companion::census_json(again) == written, "the sum reads back as itself");
    }
    return 0;
}
