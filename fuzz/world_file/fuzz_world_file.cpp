// A map's three files of any content: the first byte picks the world file (0), the environment
// file (1) or the area data (2), the rest is the file. Each is read or refused; what was read
// keeps its own promises: area and placement arrays as long as their counts with no array for a
// count of 0, environment names ending inside their field, and a world that is a field or a
// dungeon.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "effect/effect_list.h"
#include "platform/window/message_box.h"
#include "scene/terrain/terrain_draw.h"
#include "tables/tables_hooks.h"
#include "tests/support/fuzz_seeds.h"
#include "tests/support/terrain_writer.h"
#include "tools/writers/world_object_writer.h"
#include "tools/writers/world_sound_writer.h"
#include "tools/writers/world_env_writer.h"
#include "tools/writers/world_file_writer.h"
#include "world/world_mgr.h"

namespace {

using namespace velmor::test;

// The leading byte is the kind that the switch in LLVMFuzzerTestOneInput reads: 0 world, 1
// environment, 2 area data.
std::vector<uint8_t> Seed(uint8_t kind, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> out{kind};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

FuzzSeeds Seeds() {
    WorldFileSpec field;
    field.size = 64;
    // The terrain section is built for the same size as the field, 64; keep the two numbers equal.
    TerrainSection terrain = FlatTerrainSection(64);
    terrain.layers = {{"", 8.0f, "ch_walkg001.wav"}};
    field.terrain = WriteTerrainSection(terrain);
    field.placedEffects = {PlacedEffectSpec{}};
    field.sounds = WriteWorldSounds({});
    field.objects = WriteWorldObjects({});
    field.skyNames = {"sky.bmp", "c1.tga", "c2.tga"};
    WorldFileSpec dungeon;
    dungeon.tag = "DUN";
    dungeon.dungeonName = "d.dun";
    // The dungeon borrows the sound and object sections written for the field, so the field has to
    // be filled in first.
    dungeon.sounds = field.sounds;
    dungeon.objects = field.objects;
    dungeon.dungeonSky = "cave.bmp";

    EnvRecordSpec day;
    // An empty name between filled ones, and a default second record below, put unset fields into
    // the environment seed.
    day.skyTextures = {"a.bmp", "b.tga", "", "d.tga"};
    day.transitionLength = 10;
    EnvFileSpec env;
    env.records = {day, EnvRecordSpec{}};

    AreaDataSpec areas;
    areas.gridSize = 5;
    areas.skippedRecords = 1;
    areas.skippedPoints = 2;
    // One area has a list of two ids and the other is left at its defaults, so the seed reaches
    // both the filled and the empty case that CheckAreas tells apart.
    areas.areas = {AreaSpec{{0, 0, 0}, {10, 1, 10}, {3, 4}, {}}, AreaSpec{}};
    areas.placements = {AreaNpcPlacementSpec{1, 2, {{1, 2, 3}}, {}}};
    return {{"field", Seed(0, WriteWorldFile(field))},
            {"dungeon", Seed(0, WriteWorldFile(dungeon))},
            {"env", Seed(1, WriteEnvFile(env))},
            {"areas", Seed(2, WriteAreaData(areas))}};
}

// A refused read must leave no areas and no placements. After a good one the loops trust the
// counts, so an array shorter than its count shows up as a bad access under a sanitizer.
void CheckAreas(const CWorldAreaData& data, bool read) {
    if (!read && (data.areaCount != 0 || data.placementCount != 0 || data.areas)) {
        std::abort();
    }
    for (int32_t a = 0; a < data.areaCount; ++a) {
        const WORLD_AREA& area = data.areas[static_cast<size_t>(a)];
        // The comparison ties the count to the pointer: 0 ids with an array aborts, and so do 2
        // ids with a null pointer. Only 0 with null, or a positive count with an array, passes.
        if (area.idCount < 0 || (area.idCount == 0) != (area.ids == nullptr)) {
            std::abort();
        }
    }
    for (int32_t p = 0; p < data.placementCount; ++p) {
        const WORLD_NPC_POINTS& points = data.placements[static_cast<size_t>(p)];
        if (points.pointCount < 0 || (points.pointCount == 0) != (points.points == nullptr)) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PrepareQuietFuzzRun(Seeds());
    // Answering every message box at once keeps a file problem from stopping the run to wait for a
    // click.
    plat::SetMessageBoxHook(
        [](const plat::MessageBoxRequest&) { return plat::MessageBoxResult::Ok; });
    SetTerrainExtensionOverride(true, "dds");
    GetTablesHooks().LoadEffectData = [](CEffectData& effect) { return LoadEffectFile(effect); };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    // An input of one byte gives an empty body, which the readers must also cope with.
    const std::span<const uint8_t> body(data + 1, size - 1);
    // The remainder lets every first byte pick a reader: 3 means a world file again, 4 an
    // environment file, 255 a world file.
    switch (data[0] % 3) {
        case 0: {
            const bool read = g_WorldMgr.ReadWorldFile(body, "7.wld", nullptr);
            // The dungeon flag must be 0 or 1 even after a refused read; the size has to be
            // positive only when the read succeeded.
            if (g_WorldMgr.isDungeon > 1 || (read && g_WorldMgr.worldSize <= 0)) {
                std::abort();
            }
            // The world manager is global, so its world is cleared before the next input.
            g_WorldMgr.ClearWorld(true);
            break;
        }
        case 1: {
            std::vector<WORLD_ENV> records;
            const bool read = ReadWorldEnv(body, records, "7.env");
            if (!read && !records.empty()) {
                std::abort();
            }
            for (const WORLD_ENV& env : records) {
                for (const auto& name : env.skyTextures) {
                    // The reference keeps the array type, so sizeof is the length of the whole
                    // name field. A copy made with plain auto would be a pointer, and sizeof the
                    // size of that pointer.
                    if (std::memchr(name, 0, sizeof name) == nullptr) {
                        std::abort();
                    }
                }
            }
            break;
        }
        default: {
            CWorldAreaData areas;
            // Read runs before the body of CheckAreas, and the areas are passed by reference, so
            // the check sees the filled data.
            CheckAreas(areas, areas.Read(body, "7.svmap"));
            break;
        }
    }
    return 0;
}
