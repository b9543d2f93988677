// The worlds of the road and the sky over them: the character select's and the creation's
// background worlds, one small dungeon (a lit square floor) with the portal effect; the practice
// zone, a field of 1024 x 1024 units (a height map of low hills round a flat meadow with a lake,
// grass and a dirt road as its two detail layers, a light map, its scenery (demo_scenery.cpp),
// the sky's names, the guild house's gate); the obelisk field, the auction square, the guild
// house and the guild field, flat zones (the last two with their gates); the zones' environments;
// the sky's domes, default textures, map dome texture and lens-flare images, which the world's set-up
// loads at start.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"
#include "tools/demodata/demo_meshes.h"
#include "tools/writers/dungeon_file_writer.h"
#include "tools/writers/effect_file_writer.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/terrain_writer.h"
#include "tools/writers/unskinned_mesh_writer.h"
#include "tools/writers/world_env_writer.h"
#include "tools/writers/world_file_writer.h"
#include "tools/writers/world_object_writer.h"

namespace velmor::demo {

namespace {

using velmor::test::SolidTexels;
using velmor::test::WriteTga;

// The floor: a square of kDemoFloorSize units at height 0, in the floor colour. The colour is its
// texture's: the program lights a dungeon's ground by its textures and light maps under a white
// ambient light, so an untextured floor would show white.
std::vector<uint8_t> DemoDungeon() {
    test::DungeonChunkSpec floor = test::FloorChunk(0, 0, kDemoFloorSize, kDemoFloorSize, 0.0f);
    for (test::DungeonVertex& v : floor.vertices) {
        v.colour = kDemoFloorColor;
    }
    test::DungeonSpec spec;
    spec.textures = {kDemoFloorTexture};
    spec.root = test::DungeonNodeSpec{};
    spec.root->batches.push_back({0, {floor}, {}});
    return test::WriteDungeon(spec);
}

std::vector<uint8_t> DemoWorld() {
    test::WorldFileSpec world;
    world.tag = "DUN";
    world.dungeonName = kDemoDungeonName;
    world.effectName = kDemoPortalEffect;
    return test::WriteWorldFile(world);
}

// A zone's objects: its area boxes, the gates the server knows by their ids (the boxes' places).
std::vector<uint8_t> GateObjects(std::vector<test::AreaBoxSpec> boxes) {
    test::WorldObjectSpec objects;
    objects.areaBoxes = std::move(boxes);
    return test::WriteWorldObjects(objects);
}

// The zone's one gate, of no kind.
test::AreaBoxSpec Gate(const std::array<float, 6>& box, const char* name) {
    return {box, 0.0f, name, {}};
}

// The step of a height: a step s is the height s x 0.02 - 200.
uint16_t StepOf(float height) {
    return static_cast<uint16_t>(std::lround((height + 200.0f) / 0.02f));
}

// The zone's ground, a step every 2 units. The meadow round the practice server's people (within
// kDemoMeadowRadius of its middle) lies flat just above the water's level; low hills rise beyond
// it; the lake's hollow sinks below the water in a round bowl. The road (kind 1, the dirt layer)
// runs the whole field from south to north through the meadow. The shapes are demo_layout.h's,
// which the zone's maps draw too.
test::TerrainSection ZoneTerrain() {
    test::TerrainSection section = test::FlatTerrainSection(kDemoZoneSize, kDemoGroundStep, 0);
    section.layers = {{kDemoGrassDetail, 16.0f, "ch_walkg001.wav"}, {kDemoDirtDetail, 8.0f, ""}};
    const int32_t width = section.gridWidth;
    for (int32_t row = 0; row < width; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            const float x = static_cast<float>(column) * 2.0f;
            const float z = static_cast<float>(row) * 2.0f;
            const size_t at =
                static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column);
            const float hills = DemoZoneHillHeight(x, z);
            if (hills > 0.0f) {
                section.steps[at] = static_cast<uint16_t>(kDemoGroundStep + hills * 50.0f);
            }
            const float lx = x - kDemoLakeX, lz = z - kDemoLakeZ;
            const float lake = (lx * lx + lz * lz) / (kDemoLakeRadius * kDemoLakeRadius);
            if (lake < 1.0f) {
                section.steps[at] = StepOf(kDemoMeadowHeight -
                                           (kDemoMeadowHeight + kDemoLakeDepth) * (1.0f - lake));
            }
            if (DemoZoneOnRoad(x)) {
                section.kinds[at] = 1;
            }
        }
    }
    return section;
}

std::vector<uint8_t> ZoneWorld(DemoData& data) {
    test::WorldFileSpec world;
    AddZoneScenery(data, world);
    world.tag = "FLD";
    world.size = kDemoZoneSize;
    world.terrain = test::WriteTerrainSection(ZoneTerrain());
    world.seaName = kDemoSeaFile;
    world.effectName = kDemoPortalEffect;
    world.skyNames = {"sky.bmp", "clouds01.tga", "clouds02.tga"};
    world.objects = GateObjects({Gate(kDemoGuildGateBox, "guild house gate")});
    return test::WriteWorldFile(world);
}

// The obelisk field, the auction square, the guild house and the guild field: flat grass at the
// meadow's height, without scenery or sea; the last two with their gates.
std::vector<uint8_t> FlatFieldWorld(const std::vector<uint8_t>& objects) {
    test::TerrainSection section =
        test::FlatTerrainSection(kDemoZoneSize, StepOf(kDemoMeadowHeight), 0);
    section.layers = {{kDemoGrassDetail, 16.0f, "ch_walkg001.wav"}};
    test::WorldFileSpec world;
    world.tag = "FLD";
    world.size = kDemoZoneSize;
    world.terrain = test::WriteTerrainSection(section);
    world.effectName = kDemoPortalEffect;
    world.skyNames = {"sky.bmp", "clouds01.tga", "clouds02.tga"};
    world.objects = objects;
    return test::WriteWorldFile(world);
}

// One record for the whole day, white light without fog colour.
std::vector<uint8_t> DemoEnvironment() {
    test::EnvRecordSpec allDay;
    allDay.startTime = 0;
    allDay.endTime = 2359;
    test::EnvFileSpec env;
    env.records = {allDay};
    return test::WriteEnvFile(env);
}

// The sky's dome: an open box round the camera (its four walls and its roof, seen from inside),
// wide enough to fill the view up to the horizon and below it.
std::vector<uint8_t> DomeMesh() {
    constexpr float r = 600.0f, low = -200.0f, high = 300.0f;
    const std::array<std::array<float, 3>, 8> c = {{{-r, low, -r},
                                                    {r, low, -r},
                                                    {r, low, r},
                                                    {-r, low, r},
                                                    {-r, high, -r},
                                                    {r, high, -r},
                                                    {r, high, r},
                                                    {-r, high, r}}};
    // Each face as four corners, wound to face the middle.
    const int faces[5][4] = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}, {4, 5, 6, 7}};
    test::StaticMeshSpec mesh;
    for (const auto& face : faces) {
        const auto first = static_cast<uint16_t>(mesh.vertices.size());
        for (int k = 0; k < 4; ++k) {
            const auto& p = c[static_cast<size_t>(face[k])];
            mesh.vertices.push_back({{p[0], p[1], p[2]},
                                     {-p[0] / r, 0, -p[2] / r},
                                     k == 1 || k == 2 ? 1.0f : 0.0f,
                                     k >= 2 ? 0.0f : 1.0f});
        }
        AppendFaceTriangles(mesh.triangles, first);
    }
    return test::WriteStaticMeshFile(mesh);
}

std::vector<uint8_t> Solid(int32_t size, uint32_t colour) {
    return WriteTga(size, size, SolidTexels(size, size, colour));
}

}  // namespace

void AddWorlds(DemoData& data) {
    auto& files = data.archiveFiles;
    const std::vector<uint8_t> world = DemoWorld();
    for (const char* name : kDemoWorldFiles) {
        files.push_back({std::string("world/") + name, world});
    }
    char zone[64];
    std::snprintf(zone, sizeof zone, "world/%d.wld", kDemoZone);
    files.push_back({zone, ZoneWorld(data)});
    // The field's one block: its light map and the two layers' alpha maps; the layers' details.
    const std::string block =
        "world/Field/" + std::to_string(kDemoZone) + "/" + std::to_string(kDemoZone) + "_00";
    files.push_back({block + "_L.dds", test::TinyDds(kDemoLightmapColor)});
    files.push_back({block + "_A0.dds", test::TinyDds(0xFFFFFFFFu)});
    files.push_back({block + "_A1.dds", test::TinyDds(0x80FFFFFFu)});
    files.push_back(
        {std::string("Terrain/detail/") + kDemoGrassDetail, test::TinyDds(kDemoGrassColor)});
    files.push_back(
        {std::string("Terrain/detail/") + kDemoDirtDetail, test::TinyDds(kDemoDirtColor)});
    // The plain sea, seen when the reflective water is off.
    files.push_back({std::string("entity/water/") + kDemoSeaFile,
                     test::WriteWaterFile(16.0f, 0xFFFFFFFFu, 100, {"demo_sea.tga"})});
    files.push_back({"entity/water/demo_sea.dds", test::TinyDds(kDemoSeaColor)});
    files.push_back({std::string("world/dungeon/") + kDemoDungeonName, DemoDungeon()});
    files.push_back({std::string("entity/texture/") + kDemoFloorTexture, SolidDds(kDemoFloorColor)});
    test::EffectFileSpec portal;
    portal.templates = {test::EffectTemplateSpec{}};
    files.push_back({std::string("Effect/") + kDemoPortalEffect, test::WriteEffectFile(portal)});
    char env[64];
    std::snprintf(env, sizeof env, "world/env/%d.env", kDemoZone);
    files.push_back({env, DemoEnvironment()});

    // The obelisk field, the auction square, the guild house and the guild field: each its world, its one block's light map and
    // layer, its environment and its sky.
    test::AreaBoxSpec fieldGate = Gate(kDemoGuildFieldGateBox, "guild field gate");
    fieldGate.values[2] = kDemoGuildFieldBoxValue;
    const std::vector<uint8_t> house =
        GateObjects({Gate(kDemoGuildHouseExitBox, "way out"), fieldGate});
    const std::vector<uint8_t> field = GateObjects({Gate(kDemoGuildHouseExitBox, "way out")});
    for (const DemoFlatZone& zone : kDemoFlatZones) {
        const std::string flat = std::to_string(zone.map);
        files.push_back({"world/" + flat + ".wld",
                         FlatFieldWorld(zone.map == kDemoGuildHouseZone   ? house
                                        : zone.map == kDemoGuildFieldZone ? field
                                                                          : std::vector<uint8_t>{})});
        const std::string flatBlock = "world/Field/" + flat + "/" + flat + "_00";
        files.push_back({flatBlock + "_L.dds", test::TinyDds(zone.light)});
        files.push_back({flatBlock + "_A0.dds", test::TinyDds(0xFFFFFFFFu)});
        files.push_back({"world/env/" + flat + ".env", DemoEnvironment()});
        files.push_back({"sky/DV_" + flat + ".tga", Solid(8, kDemoSkyColor)});
    }

    files.push_back({"sky/sky.3do", DomeMesh()});
    files.push_back({"sky/DV.3do", DomeMesh()});
    files.push_back({"sky/sky.bmp", Solid(8, kDemoSkyColor)});
    files.push_back({"sky/clouds01.tga", Solid(8, 0x60FFFFFF)});
    files.push_back({"sky/clouds02.tga", Solid(8, 0x40FFFFFF)});
    char mapDome[64];
    std::snprintf(mapDome, sizeof mapDome, "sky/DV_%d.tga", kDemoZone);
    files.push_back({mapDome, Solid(8, kDemoSkyColor)});
    for (int i = 0; i < kDemoLensflareImages; ++i) {
        char flare[64];
        std::snprintf(flare, sizeof flare, "Lensflare/flare%d.jpg", i);
        files.push_back({flare, test::WriteJpeg(8, 8, SolidTexels(8, 8, 0xFFFFF0D0))});
    }
}

}  // namespace velmor::demo
