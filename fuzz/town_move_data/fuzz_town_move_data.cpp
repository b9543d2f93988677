// Arbitrary bytes as "Data/GeneralMoveTowns_Client.xml": every scroll kept has its three numbers
// and none negative, and the lookups over what was read stay in range.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tests/support/fuzz_seeds.h"
#include "tests/support/town_move_writer.h"
#include "ui/map/town_move_data.h"

namespace {

using namespace velmor::test;

// The first seed is a full list whose third scroll lacks its first number; the other two have the
// wrong root element and text that breaks off inside a tag.
FuzzSeeds Seeds() {
    return {
        {"scrolls", SeedBytes(WriteTownMoveXml(
                        {{1, 100, 5, {{3, 12, 7001, "[10, 20, 30, 40]"}, {4, 12, 7002, "[5,5]"}}},
                         {2, 100, -1, {{9, 13, 7003, "[1, 2, 3, 4]"}}},
                         {std::nullopt, 100, 6, {}}}))},
        {"no contents", SeedBytes(WriteTownMoveXml({{1, 1, 1, {}}}, "ROOT"))},
        {"not xml", SeedBytes("<CONTENTS><MOVETOWN_SCROLL")},
    };
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PrepareQuietFuzzRun(Seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<MOVETOWN_SCROLL> scrolls;
    const TownMoveDataResult result =
        ParseTownMoveData(reinterpret_cast<const char*>(data), size, scrolls);
    // Any result but Read must leave the list empty, so a half-read file yields no scrolls.
    if (result != TownMoveDataResult::Read && !scrolls.empty()) {
        std::abort();
    }
    for (const MOVETOWN_SCROLL& scroll : scrolls) {
        if (scroll.MoveTownId < 0 || scroll.UseType < 0 || scroll.UseTypeID < 0) {
            std::abort();
        }
        // Both numbers are cut to a byte before the search, so 260 is asked for as 4, and some
        // scroll must still be found. Scrolls may share a pair, so the index only has to be in
        // range.
        const int32_t found = FindTownMoveScroll(scrolls, static_cast<uint8_t>(scroll.UseType),
                                                 static_cast<uint8_t>(scroll.UseTypeID));
        if (found < 0 || static_cast<size_t>(found) >= scrolls.size()) {
            std::abort();
        }
        for (const MoveTownInfo& town : scroll.towns) {
            const MoveTownInfo* hit = FindTownAt(scroll, town.MapID, town.x, town.y);
            // A town's own x, y must hit even when its width or height is 0. Overlapping towns may
            // answer for each other, so only null fails; negative sizes are exempt.
            if (town.width >= 0 && town.height >= 0 && hit == nullptr) {
                std::abort();
            }
        }
    }
    return 0;
}
