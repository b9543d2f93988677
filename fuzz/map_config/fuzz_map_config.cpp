// Arbitrary bytes as "data/WorldMap.cfg", "data/Dungeon_MiniMap.cfg" and a world file head: the
// records never exceed the count limit, every lookup stays in range, and the head's kind agrees
// with its tag.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/fuzz_seeds.h"
#include "tools/writers/map_config_writer.h"
#include "ui/map/world_map_config.h"

namespace {

using namespace velmor::test;

// Gives the same bytes to the zone parser, the dungeon scale parser and the world head parser, and
// aborts when a result breaks a rule or two results disagree. The parsed records are then used for
// lookups, so a bad record can show up there too. The seeds include a config without records that
// carries the number 1000000000, next to small valid files.
FuzzSeeds Seeds() {
    return {
        {"zones",
         SeedBytes(WriteWorldMapCfg(
             {{0, 12, 10, 10, 100, 100, 5, 5}, {1, std::nullopt, 50, 50, 20, 20, 0, 0}}, 4))},
        {"dungeons", SeedBytes(WriteDungeonMapCfg({{30, 600, 700}, {31, -1, 0}}))},
        {"huge", SeedBytes(WriteWorldMapCfg({}, 1000000000))},
        {"field", WriteWorldFileHead("FLD", 2048)},
        {"dungeon", WriteWorldFileHead("DUN", 0)},
    };
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PrepareQuietFuzzRun(Seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    const std::vector<WORLD_MAP_ZONE> zones = ParseWorldMapZones(text, size);
    const std::vector<DUNGEON_MAP_SCALE> dungeons = ParseDungeonMapScales(text, size);
    // Both parsers must find the same number of records in the same bytes, and the limit then
    // holds for both.
    if (zones.size() > static_cast<size_t>(kMaxMapConfigRecords) ||
        dungeons.size() != zones.size()) {
        std::abort();
    }
    for (const int32_t p : {0, 1, 256, 511, -1}) {
        // A negative result means no zone matched. A hit on an edge is accepted: 256 may match a
        // zone whose clickRight is 256.
        const int32_t found = FindWorldMapZone(zones, p, p);
        if (found >= static_cast<int32_t>(zones.size())) {
            std::abort();
        }
        if (found >= 0) {
            const WORLD_MAP_ZONE& zone = zones[static_cast<size_t>(found)];
            if (p < zone.clickLeft || p > zone.clickRight || p < zone.clickTop ||
                p > zone.clickBottom) {
                std::abort();
            }
            // The result is not checked; the call only has to finish on whatever values the zone
            // holds.
            WorldMapZoneOpensFor(zone, 0);
        }
    }
    // The first record's own number is looked up, so there must be a match even when numbers
    // repeat.
    if (!dungeons.empty() && FindDungeonMapScale(dungeons, dungeons.front().mapNum) == nullptr) {
        std::abort();
    }
    const WorldFileHead head = ParseWorldFileHead(data, size, "fuzz.wld");
    // Comparing four bytes includes the zero that ends the literal. A field head also needs eight
    // bytes, so "FLD" and its zero alone must not count as a field, while "DUN" and its zero alone
    // are a dungeon.
    const bool field = size >= 8 && std::memcmp(data, "FLD", 4) == 0;
    const bool dungeon = size >= 4 && std::memcmp(data, "DUN", 4) == 0;
    if ((head.kind == WorldFileKind::Field) != field ||
        (head.kind == WorldFileKind::Dungeon) != dungeon) {
        std::abort();
    }
    return 0;
}
