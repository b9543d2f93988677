// The road's NPCs' models: the NPC model list with one figure per NPC (the elder, the merchant
// and the hunter), each two parts on two bones: a robe (legs and body in one box, the body's
// upper half on bone 1) in the NPC's colour and a head on bone 1. The figures share their meshes
// and their nine motions; each motion ends at rest, so that the idle loops without a jump and a
// fidget hands back to the idle. The NPC table rows that name them are in demo_tables.cpp.

#include <string>

#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"
#include "tools/demodata/demo_meshes.h"
#include "tools/writers/model_file_writer.h"
#include "tools/writers/monster_list_writer.h"

namespace velmor::demo {

namespace {

constexpr float kRobeHalfWidth = 0.24f;
constexpr float kRobeHalfDepth = 0.16f;
constexpr float kShoulders = 1.45f;
constexpr float kWaist = 0.8f;
constexpr float kHeadHalf = 0.15f;

struct DemoNpcModel {
    uint32_t index;    // its entry in the list, as the NPC's table row names it
    const char* robe;  // Npc/DDS/<robe>.DDS
    uint32_t colour;
};

constexpr DemoNpcModel kNpcModels[] = {
    {kDemoElderModel, "elder_robe", kDemoElderRobeColor},
    {kDemoMerchantModel, "merchant_robe", kDemoMerchantRobeColor},
    {kDemoHunterModel, "hunter_robe", kDemoHunterRobeColor},
};

std::vector<uint8_t> RobeMesh() {
    test::MeshFileSpec spec;
    spec.boneOffsets = {test::kIdentity16, test::kIdentity16};
    AppendBox(spec, {-kRobeHalfWidth, 0, -kRobeHalfDepth},
              {kRobeHalfWidth, kShoulders, kRobeHalfDepth}, kWaist);
    return test::WriteMeshFile(spec);
}

std::vector<uint8_t> HeadMesh() {
    test::MeshFileSpec spec;
    spec.boneOffsets = {test::kIdentity16, test::kIdentity16};
    AppendBox(spec, {-kHeadHalf, kDemoNpcHeight - 2 * kHeadHalf, -kHeadHalf},
              {kHeadHalf, kDemoNpcHeight, kHeadHalf}, kWaist);
    return test::WriteMeshFile(spec);
}

}  // namespace

void AddZoneNpcs(DemoData& data) {
    // The motions by slot: walk, run, three attacks, dying, idle, hit reaction, fidget. An NPC
    // of the road stands: it breathes (the idle) and now and then looks about (the fidget).
    struct Slot {
        const char* name;
        float rock, lift, lean;
        bool falls;
        int32_t frames;
    };
    constexpr Slot kSlots[9] = {
        {"npc_walk", 3, 0.04f, 0, false, 30},    {"npc_run", 6, 0.08f, 0, false, 20},
        {"npc_attack1", 0, 0, -25, false, 24},   {"npc_attack2", 0, 0.06f, -30, false, 24},
        {"npc_attack3", -8, 0, -20, false, 24},  {"npc_death", 0, 0, 0, true, 30},
        {"npc_idle", 0, 0.01f, 1.5f, false, 90}, {"npc_hit", 6, 0, 8, false, 12},
        {"npc_fidget", 0, 0, 6, false, 45},
    };
    test::MonsterRecordSpec shared;
    shared.height = kDemoNpcHeight;
    for (size_t i = 0; i < std::size(kSlots); ++i) {
        const Slot& slot = kSlots[i];
        const std::string file = std::string(slot.name) + ".ANI";
        data.archiveFiles.push_back({"Npc/ANI/" + file, BoxMotion(slot.rock, slot.lift, slot.lean,
                                                                  slot.falls, slot.frames)});
        shared.animations[i] = file;
    }
    data.archiveFiles.push_back({"Npc/3DC/npc_robe.3DC", RobeMesh()});
    data.archiveFiles.push_back({"Npc/3DC/npc_head.3DC", HeadMesh()});
    data.archiveFiles.push_back({"Npc/DDS/npc_head.DDS", SolidDds(kDemoNpcHeadColor)});

    test::MonsterListSpec list;
    list.records.resize(std::size(kNpcModels), shared);
    for (const DemoNpcModel& model : kNpcModels) {
        const std::string robe = std::string(model.robe) + ".DDS";
        data.archiveFiles.push_back({"Npc/DDS/" + robe, SolidDds(model.colour)});
        test::MonsterRecordSpec& record = list.records[model.index];
        record.name = model.robe;
        record.parts = {{"npc_robe.3DC", robe}, {"npc_head.3DC", "npc_head.DDS"}};
    }
    data.archiveFiles.push_back({"Npc/Npc.MON", test::WriteMonsterList(list)});
}

}  // namespace velmor::demo
