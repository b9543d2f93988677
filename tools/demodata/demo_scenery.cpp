// The practice zone's scenery: the static models its world file places (a hut, rocks, trees),
// the hut's door and the world file's sound section (the meadow's music area, the bird calls at
// random over the meadow, the lake's lapping). Every model is a few boxes, each box one part with
// a one-colour texture of its own.

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"
#include "tools/demodata/demo_meshes.h"
#include "tools/writers/entity_file_writer.h"
#include "tools/writers/world_sound_writer.h"

namespace velmor::demo {

namespace {

using test::Float3;

struct Box {
    Float3 lo, hi;
    const char* texture;  // in entity/texture
};

test::ModelPartSpec BoxPart(const Box& box) {
    test::ModelPartSpec part;
    part.texture = box.texture;
    for (const BoxFace& face : BoxFaces(box.lo, box.hi)) {
        const auto first = static_cast<uint16_t>(part.vertices.size());
        for (size_t c = 0; c < 4; ++c) {
            part.vertices.push_back({face.corners[c], face.normal, 0xFFFFFFFFu,
                                     c == 1 || c == 2 ? 1.0f : 0.0f, c >= 2 ? 0.0f : 1.0f});
        }
        for (const int k : {0, 1, 2, 0, 2, 3}) {
            part.indices.push_back(static_cast<uint16_t>(first + k));
        }
    }
    return part;
}

// A model of boxes; its bounds are theirs (the door and object managers collide with them).
std::vector<uint8_t> BoxModel(std::initializer_list<Box> boxes) {
    test::StaticModelSpec spec;
    spec.box = {1e9f, 1e9f, 1e9f, -1e9f, -1e9f, -1e9f};
    for (const Box& box : boxes) {
        for (size_t i = 0; i < 3; ++i) {
            spec.box[i] = std::min(spec.box[i], box.lo[i]);
            spec.box[i + 3] = std::max(spec.box[i + 3], box.hi[i]);
        }
        spec.parts.push_back(BoxPart(box));
    }
    spec.secondBox = spec.box;
    return test::WriteStaticModel(spec);
}

// Standing on the meadow, facing `facing`.
test::PlacementSpec Placed(const DemoPlacedObject& object, int32_t model,
                           Float3 facing = {0, 0, 1}) {
    return {model, {object.x, kDemoMeadowHeight, object.z}, facing, {0, 1, 0}};
}

constexpr const char* kHutWalls = "demo_hut.dds";
constexpr const char* kHutRoof = "demo_roof.dds";
constexpr const char* kDoorWood = "demo_door.dds";
constexpr const char* kRock = "demo_rock.dds";
constexpr const char* kTrunk = "demo_trunk.dds";
constexpr const char* kLeaves = "demo_leaves.dds";

void AddModels(DemoData& data) {
    auto& files = data.archiveFiles;
    files.push_back({std::string("entity/building/") + kDemoHut.model,
                     BoxModel({{{-3, 0, -3}, {3, 2.6f, 3}, kHutWalls},
                               {{-3.4f, 2.6f, -3.4f}, {3.4f, 3.1f, 3.4f}, kHutRoof},
                               {{-2, 3.1f, -2}, {2, 3.6f, 2}, kHutRoof}})});
    // The door turns about its placement, its left edge.
    files.push_back({std::string("entity/object/") + kDemoDoor.model,
                     BoxModel({{{0, 0, -0.08f}, {1.3f, 2.2f, 0.08f}, kDoorWood}})});
    files.push_back({std::string("entity/shape/") + kDemoRocks[0].model,
                     BoxModel({{{-1.2f, 0, -0.9f}, {1.2f, 1.1f, 0.9f}, kRock},
                               {{-0.7f, 1.1f, -0.5f}, {0.6f, 1.6f, 0.6f}, kRock}})});
    files.push_back({std::string("entity/tree/") + kDemoTrees[0].model,
                     BoxModel({{{-0.3f, 0, -0.3f}, {0.3f, 3.0f, 0.3f}, kTrunk},
                               {{-1.8f, 3.0f, -1.8f}, {1.8f, 5.2f, 1.8f}, kLeaves},
                               {{-1.1f, 5.2f, -1.1f}, {1.1f, 6.4f, 1.1f}, kLeaves}})});
    const std::pair<const char*, uint32_t> textures[] = {
        {kHutWalls, kDemoHutColor}, {kHutRoof, kDemoRoofColor}, {kDoorWood, kDemoDoorColor},
        {kRock, kDemoRockColor},    {kTrunk, kDemoTrunkColor},  {kLeaves, kDemoLeavesColor},
    };
    for (const auto& [name, colour] : textures) {
        files.push_back({std::string("entity/texture/") + name, SolidDds(colour)});
    }
}

std::vector<uint8_t> SoundSection() {
    test::WorldSoundSection sounds;
    sounds.musicNames = {kDemoMeadowMusic};
    // The whole field, loud or quiet, plays the meadow's music.
    sounds.areas = {{{0, -1000, 0},
                     {static_cast<float>(kDemoZoneSize), 1000, static_cast<float>(kDemoZoneSize)},
                     0.0f,
                     0,
                     1}};
    sounds.sampleNames = {kDemoBirdSamples[0], kDemoBirdSamples[1], kDemoLakeSample};
    sounds.boxes = {{{kDemoMeadowX - kDemoMeadowRadius, -50, kDemoMeadowZ - kDemoMeadowRadius},
                     {kDemoMeadowX + kDemoMeadowRadius, 50, kDemoMeadowZ + kDemoMeadowRadius},
                     {0, 1}}};
    sounds.emitters = {{2, {kDemoLakeX, 0, kDemoLakeZ}, kDemoLakeRadius * 0.4f}};
    return test::WriteWorldSounds(sounds);
}

}  // namespace

void AddZoneScenery(DemoData& data, test::WorldFileSpec& world) {
    AddModels(data);
    world.entitySections[0] = test::WriteEntitySection({kDemoHut.model}, {Placed(kDemoHut, 0)});
    world.entitySections[1] = test::WriteEntitySection(
        {kDemoRocks[0].model},
        {Placed(kDemoRocks[0], 0), Placed(kDemoRocks[1], 0, {0.7071f, 0, 0.7071f})});
    world.entitySections[2] = test::WriteEntitySection(
        {kDemoTrees[0].model}, {Placed(kDemoTrees[0], 0), Placed(kDemoTrees[1], 0)});
    test::DoorSpec door;
    door.placement = Placed(kDemoDoor, 0, {0, 0, -1});
    world.doors = test::WriteDoorSection({kDemoDoor.model}, {door}, {});
    world.sounds = SoundSection();
}

}  // namespace velmor::demo
