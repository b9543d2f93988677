// Arbitrary bytes as data/world/TacticsZone.zon in a mounted archive: the map change's load
// either takes the whole file or keeps the zones it had, every zone it keeps is in its place
// with a height range that runs low to high, and the point and pair queries run over them.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "state/game_data.h"
#include "tests/support/fuzz_seeds.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tools/writers/tactics_zone_writer.h"
#include "world/world_mgr.h"

namespace {

using namespace velmor::test;

FuzzSeeds Seeds() {
    TacticsZoneFileSpec full;
    full.zones = {SquareTacticsZone(0, 0, 10, 10, 1, 3), SquareTacticsZone(5, 5, 20, 20, 1, 4),
                  SquareTacticsZone(0, 0, 50, 50, 2, 1)};
    full.zones[0].heightMode = 0;
    full.zones[1].low = 9;
    full.zones[1].high = 2;
    full.zones[2].name = std::string(300, 'z');
    TacticsZoneFileSpec old = full;
    old.version = 2;
    return {{"full", WriteTacticsZones(full)}, {"old", WriteTacticsZones(old)}};
}

// A zone the tests never load, so that a refused file shows whether the zones were kept.
STacticsZone Marker() {
    STacticsZone zone;
    zone.heightMode = 1;
    zone.kind = 200;
    zone.mapId = 1;
    return zone;
}

void Check() {
    const std::vector<STacticsZone>& zones = g_WorldMgr.tacticsZones;
    for (size_t i = 0; i < zones.size(); ++i) {
        const STacticsZone& zone = zones[i];
        if (zone.index != static_cast<int32_t>(i)) {
            std::abort();
        }
        if (zone.low > zone.high) {
            std::abort();
        }
        if (zone.heightMode == 0 && (zone.low != -100.0f || zone.high != 500.0f)) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PrepareQuietFuzzRun(Seeds());
    g_GameData.m_MapId = 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TempDir dir;
    // Only while loading: libFuzzer reads its corpus by relative paths.
    {
        ScopedWorkingDirectory work{dir.Path()};
        VelmorAsset::ArchiveWriter archive;
        archive.AddFile("world/TacticsZone.zon", std::vector<uint8_t>(data, data + size));
        archive.WriteFiles(dir / "data");
        if (!MountDataArchive()) {
            return 0;
        }
        g_WorldMgr.tacticsZones = {Marker()};
        g_WorldMgr.LoadTacticsZones();
        UnmountDataArchive();
    }
    Check();
    // The archive's load and a read of the same bytes agree; a refused file kept the marker.
    std::vector<STacticsZone> direct;
    const bool read = ReadTacticsZones(std::span<const uint8_t>(data, size), "fuzz", direct);
    const std::vector<STacticsZone>& zones = g_WorldMgr.tacticsZones;
    if (read ? zones.size() != direct.size() : zones.size() != 1 || zones[0].kind != 200) {
        std::abort();
    }
    const plat::math::Vec3 points[] = {{5, 0, 5}, {15, 3, 15}, {-1, 0, 1e6f}, {0, 0, 0}};
    for (const plat::math::Vec3& a : points) {
        for (const plat::math::Vec3& b : points) {
            uint8_t kind = 0;
            uint8_t extra = 0;
            g_WorldMgr.GetTacticsZoneAt(a, &b, kind, extra, 0);
            g_WorldMgr.GetTacticsZoneAt(a, &b, kind, extra, 1);
        }
        uint8_t kind = 0;
        uint8_t extra = 0;
        g_WorldMgr.GetTacticsZoneAt(a, kind, extra);
    }
    return 0;
}
