// The event table texts of any content through the four parsers: none reads past the text, none
// fails, and what they give stays within what the text can hold. The first byte picks the parser
// (and the entry kind), the rest is the text.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <vector>

#include "state/event_store.h"
#include "tests/support/fuzz_seeds.h"

namespace {

std::vector<uint8_t> Seed(uint8_t pick, std::string_view text) {
    std::vector<uint8_t> input{pick};
    input.insert(input.end(), text.begin(), text.end());
    return input;
}

size_t Closings(std::string_view text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '}'));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velmor::test::WriteFuzzSeedsIfAsked({
        {"pair", Seed(0, "12,34")},
        {"key_values", Seed(1, "[{1,2},{3,4}]")},
        {"grouped_pairs", Seed(2, "[7{10,20,30,40,},8{-5,99999999999,}]")},
        {"entries_32", Seed(3, "[{1,10,20},{2,-1}]")},
        {"entries_64", Seed(4, "[{3,5000000000,7,},{4}]")},
        {"open", Seed(2, "[7{10,20,")},
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    // A copy of exactly the text's bytes, so a read past its end is seen by the sanitizers.
    const std::vector<char> bytes(data + 1, data + size);
    const std::string_view text(bytes.data(), bytes.size());
    const int64_t wide = ParseEventNumber64(text);
    const int64_t narrow = std::clamp<int64_t>(wide, std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max());
    if (ParseEventNumber32(text) != narrow) {
        std::abort();
    }
    switch (data[0] % 5) {
        case 0:
            ParseNumberPair(text);
            break;
        case 1:
            if (ParseKeyValueTable(text).size() > Closings(text)) {
                std::abort();
            }
            break;
        case 2: {
            const auto groups = ParseGroupedPairTable(text);
            if (groups.size() > Closings(text)) {
                std::abort();
            }
            for (const auto& [group, pairs] : groups) {
                if (pairs.size() * 2 > text.size()) {
                    std::abort();
                }
            }
            break;
        }
        default: {
            const auto entries = ParseEventEntries(text, data[0] % 5 == 3 ? 2 : 5);
            if (entries.size() > Closings(text)) {
                std::abort();
            }
            break;
        }
    }
    return 0;
}
