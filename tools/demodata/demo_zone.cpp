// The practice zone's monsters: the monster model list with two models (a small beetle and a
// large boar), each a skinned box on two bones in a colour of its own, with its walk, run,
// attack, death (rolling over onto its side), idle, hit and fidget motions. The monster table rows
// that name them are in demo_tables.cpp (image 0 and 1).

#include <cmath>
#include <string>

#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_meshes.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/model_file_writer.h"
#include "tools/writers/monster_list_writer.h"

namespace velmor::demo {

namespace {

using test::AniBoneSpec;
using test::AniFileSpec;
using test::MeshFileSpec;

struct DemoMonsterModel {
    const char* name;  // files Monster/3DC/<name>.3DC, Monster/DDS/<name>.DDS, Monster/ANI/<name>_*
    float halfWidth;
    float height;
    float halfLength;
    uint32_t colour;  // 0xAARRGGBB
};

constexpr DemoMonsterModel kModels[] = {
    {"beetle", 0.45f, 0.6f, 0.6f, 0xFF3C8C32},
    {"boar", 0.6f, 1.1f, 0.9f, 0xFF7A5A3C},
};

// A box standing on the ground (y 0 to height), its upper half on bone 1.
std::vector<uint8_t> BoxMesh(const DemoMonsterModel& m) {
    MeshFileSpec spec;
    spec.boneOffsets = {test::kIdentity16, test::kIdentity16};
    AppendBox(spec, {-m.halfWidth, 0, -m.halfLength}, {m.halfWidth, m.height, m.halfLength},
              m.height * 0.5f);
    return test::WriteMeshFile(spec);
}

}  // namespace

std::array<BoxFace, 6> BoxFaces(test::Float3 lo, test::Float3 hi) {
    const float x0 = lo[0], y0 = lo[1], z0 = lo[2], x1 = hi[0], y1 = hi[1], z1 = hi[2];
    return {{
        {{0, 0, -1}, {{{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}}}},
        {{0, 0, 1}, {{{x1, y0, z1}, {x0, y0, z1}, {x0, y1, z1}, {x1, y1, z1}}}},
        {{-1, 0, 0}, {{{x0, y0, z1}, {x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}}}},
        {{1, 0, 0}, {{{x1, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x1, y1, z0}}}},
        {{0, 1, 0}, {{{x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}}}},
        {{0, -1, 0}, {{{x0, y0, z1}, {x1, y0, z1}, {x1, y0, z0}, {x0, y0, z0}}}},
    }};
}

void AppendBox(test::MeshFileSpec& spec, test::Float3 lo, test::Float3 hi, float splitY) {
    for (const BoxFace& face : BoxFaces(lo, hi)) {
        const auto first = static_cast<uint16_t>(spec.vertices.size());
        for (int c = 0; c < 4; ++c) {
            test::MeshVertexSpec v;
            v.position = face.corners[static_cast<size_t>(c)];
            v.normal = face.normal;
            v.bones = {static_cast<uint8_t>(v.position[1] > splitY ? 1 : 0), 0, 0, 0};
            v.u = c == 1 || c == 2 ? 1.0f : 0.0f;
            v.v = c >= 2 ? 0.0f : 1.0f;
            spec.vertices.push_back(v);
        }
        AppendFaceTriangles(spec.triangles, first);
    }
}

namespace {

// A rotation of `degrees` about the x axis as x, y, z, w.
std::array<float, 4> AboutX(float degrees) {
    const float half = degrees * 3.14159265f / 360.0f;
    return {std::sin(half), 0.0f, 0.0f, std::cos(half)};
}

// The same about the z axis.
std::array<float, 4> AboutZ(float degrees) {
    const float half = degrees * 3.14159265f / 360.0f;
    return {0.0f, 0.0f, std::sin(half), std::cos(half)};
}

// A monster's death: the box rolls over onto its side about its long axis and comes to rest
// lying on the ground (its root, at the middle of what was its underside, rises by the box's
// half width). A fall about the crosswise axis would stand a long, low box on its end, half of
// it below the ground.
std::vector<uint8_t> BoxDeathOnItsSide(float halfWidth, int32_t frames) {
    AniFileSpec spec;
    spec.endFrame = frames;
    AniBoneSpec root;
    root.rotationKeys = {{0, AboutZ(0)}, {frames, AboutZ(90)}};
    root.positionKeys = {{0, {0, 0, 0}}, {frames, {0, halfWidth, 0}}};
    AniBoneSpec body;
    body.parent = 0;
    body.rotationKeys = {{0, AboutZ(0)}};
    body.positionKeys = {{0, {0, 0, 0}}};
    spec.bones = {root, body};
    return test::WriteAnimation(spec);
}

}  // namespace

std::vector<uint8_t> BoxMotion(float rock, float lift, float lean, bool falls, int32_t frames) {
    AniFileSpec spec;
    spec.endFrame = frames;
    const int32_t middle = frames / 2;
    AniBoneSpec root;
    root.rotationKeys =
        falls ? std::vector<test::RotationKeySpec>{{0, AboutX(0)}, {frames, AboutX(90)}}
              : std::vector<test::RotationKeySpec>{
                    {0, AboutX(0)}, {middle, AboutX(rock)}, {frames, AboutX(0)}};
    root.positionKeys = {{0, {0, 0, 0}}, {middle, {0, lift, 0}}, {frames, {0, 0, 0}}};
    AniBoneSpec body;
    body.parent = 0;
    body.rotationKeys = {{0, AboutX(0)}, {middle, AboutX(lean)}, {frames, AboutX(0)}};
    body.positionKeys = {{0, {0, 0, 0}}};
    spec.bones = {root, body};
    return test::WriteAnimation(spec);
}

std::vector<uint8_t> SolidDds(uint32_t argb) {
    std::vector<uint8_t> texels;
    for (int i = 0; i < 16; ++i) {
        // A8R8G8B8 in memory order: blue, green, red, alpha.
        texels.insert(texels.end(),
                      {static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 8),
                       static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 24)});
    }
    return test::WriteDds(test::DdsKind::A8R8G8B8, 4, 4, {texels});
}

void AddZoneMonsters(DemoData& data) {
    // The motions by slot: walk, run, three attacks, dying, idle, hit reaction, fidget.
    struct Slot {
        const char* suffix;
        float rock, lift, lean;
        bool falls;
        int32_t frames;
    };
    constexpr Slot kSlots[9] = {
        {"walk", 4, 0.05f, 0, false, 30},    {"run", 8, 0.1f, 0, false, 20},
        {"attack1", 0, 0, -35, false, 24},   {"attack2", 0, 0.1f, -45, false, 24},
        {"attack3", -10, 0, -30, false, 24}, {"death", 0, 0, 0, true, 30},
        {"idle", 0, 0.02f, 3, false, 60},    {"hit", 10, 0, 15, false, 12},
        {"fidget", 0, 0, 10, false, 40},
    };
    test::MonsterListSpec list;
    for (const DemoMonsterModel& model : kModels) {
        const std::string name = model.name;
        data.archiveFiles.push_back({"Monster/3DC/" + name + ".3DC", BoxMesh(model)});
        data.archiveFiles.push_back({"Monster/DDS/" + name + ".DDS", SolidDds(model.colour)});
        test::MonsterRecordSpec record;
        record.name = name;
        record.height = model.height;
        record.parts = {{name + ".3DC", name + ".DDS"}};
        for (size_t i = 0; i < std::size(kSlots); ++i) {
            const Slot& slot = kSlots[i];
            const std::string file = name + "_" + slot.suffix + ".ANI";
            data.archiveFiles.push_back(
                {"Monster/ANI/" + file,
                 slot.falls ? BoxDeathOnItsSide(model.halfWidth, slot.frames)
                            : BoxMotion(slot.rock, slot.lift, slot.lean, false, slot.frames)});
            record.animations[i] = file;
        }
        list.records.push_back(record);
    }
    data.archiveFiles.push_back({"Monster/Monster.MON", test::WriteMonsterList(list)});
}

}  // namespace velmor::demo
