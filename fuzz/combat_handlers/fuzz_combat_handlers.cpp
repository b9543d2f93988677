// Arbitrary combat messages (casting starts, skill results, readiness and result lines) into the
// handler object and the game state, with a world of players and monsters in view and a table
// of skills that reach every branch. The first byte picks the message, the rest are its fields.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "state/game_data.h"
#include "state/net_work.h"
#include "state/skill_hits.h"
#include "state/state_hooks.h"
#include "tables/datafile/monster_info.h"
#include "tests/support/fake_world.h"
#include "tests/support/fuzz_messages.h"
#include "tests/support/game_state_builder.h"
#include "tools/writers/packet_writer.h"

namespace {

// Sends one combat message into a small world rebuilt for every input, then applies three late
// hits to whatever it left behind. The first byte picks the opcode from this table, so reordering
// the entries gives stored inputs another meaning. That byte also sets details of the world,
// before DispatchOpcodeInput sees it. The order in LLVMFuzzerTestOneInput matters: game state and
// hooks are reset first, then tables and world are filled, and only then is the message
// dispatched.
const uint16_t kOpcodes[] = {
    0x0510, 0x0511, 0x0516, 0x0540, 0x0217, 0x0221, 0x0527, 0x0558, 0x0531, 0x0532,
    // The further results, on monsters, by monsters, and the effects.
    0x050F, 0x0512, 0x0513, 0x0514, 0x0515, 0x0541, 0x0517, 0x0518, 0x0519, 0x051A, 0x051B, 0x0607,
    0x060B, 0x060C, 0x060D, 0x060E, 0x060F, 0x050D, 0x050E, 0x0209};

velmor::test::FuzzSeeds Seeds() {
    using velmor::test::PacketWriter;
    // Takes the opcode itself, so the seeds below don't depend on positions in kOpcodes.
    auto seed = [](uint16_t opcode, const std::vector<uint8_t>& fields) {
        return velmor::test::OpcodeSeed(kOpcodes, opcode, fields);
    };
    // Lays out the fields shared by the skill result seeds, 19 bytes in all, with fixed amounts
    // 40, 5 and 6. Seeds vary the kind, the two ids, the skill, its level and the closing state
    // byte.
    auto result = [](uint8_t kind, uint32_t caster, uint32_t target, uint16_t skill, uint8_t level,
                     uint8_t state) {
        return PacketWriter()
            .U8(kind)
            .U32(caster)
            .U32(target)
            .U16(skill)
            .U8(level)
            .U16(40)
            .U16(5)
            .U16(6)
            .U8(state)
            .Data();
    };
    // Ids 1 and 2 are characters and 50 is the monster that LLVMFuzzerTestOneInput places, and
    // skills 10 to 15 and 30 have rows in BuildTables, so most seeds get past the first lookups.
    // Some miss on purpose or by nature: "volley" names skill 193, which has no row there, and
    // "untargeted" has target 0.
    return {
        {"cast", seed(0x0510, PacketWriter().U32(1).U32(2).U16(10).U8(1).Data())},
        {"cast on a monster", seed(0x0516, PacketWriter().U32(1).U32(50).U16(11).U8(1).Data())},
        {"cast without target", seed(0x0540, PacketWriter().U32(2).U32(0).U16(12).U8(1).Data())},
        {"item use", seed(0x0217, PacketWriter().U32(1).Data())},
        {"hit", seed(0x0511, result(1, 1, 2, 10, 1, 0))},
        {"weapon skill", seed(0x0511, result(0, 2, 1, 11, 1, 0))},
        {"heal", seed(0x0511, result(0, 1, 1, 12, 1, 0))},
        {"state", seed(0x0511, result(4, 2, 1, 13, 1, 1))},
        {"sacrifice", seed(0x0511, result(0, 2, 1, 14, 1, 0))},
        {"npc skill", seed(0x0511, result(0, 2, 1, 30, 100, 0))},
        {"failure", seed(0x0511, result(6, 1, 2, 10, 1, 0))},
        {"status", seed(0x0558, PacketWriter().U32(1).U16(2).U8(3).Data())},
        {"result line", seed(0x0531, PacketWriter().U8(6).U32(7).Data())},
        {"tick", seed(0x050F, PacketWriter().U32(1).U16(10).U8(1).U16(5).U16(1).U16(1).Data())},
        {"double hit", seed(0x0512, PacketWriter()
                                        .U8(6)
                                        .U32(1)
                                        .U32(2)
                                        .U16(11)
                                        .U8(1)
                                        .U16(1)
                                        .U16(2)
                                        .U16(3)
                                        .U16(4)
                                        .U16(5)
                                        .U16(6)
                                        .Data())},
        {"volley",
         seed(0x0513,
              PacketWriter().U8(0).U32(2).U32(1).U16(193).U8(1).U16(4).U16(0).U16(0).Data())},
        {"untargeted", seed(0x0541, result(0, 1, 0, 12, 1, 0))},
        {"on a monster",
         seed(0x0517,
              PacketWriter().U8(12).U32(1).U32(50).U16(11).U8(1).U16(9).U16(0).U16(0).Data())},
        {"monster attack",
         seed(0x060B,
              PacketWriter().U8(0).U32(50).U32(1).U8(2).U16(30).U8(5).U16(9).U16(1).U16(1).Data())},
        {"monster tick",
         seed(0x0607, PacketWriter().U32(50).U16(10).U8(1).U16(9).U16(0).U16(0).Data())},
        {"effect", seed(0x050D, PacketWriter().U32(9).U16(15).U8(1).Data())},
        {"effect end", seed(0x050E, PacketWriter().U32(1).U8(1).Data())},
        {"learned", seed(0x0209, PacketWriter().U8(0).U8(1).U16(10).U8(1).Data())},
    };
}

// Fills the skill tables with rows that differ in the fields the handlers branch on, such as
// typeattack, multiattack and type. Rows like 729, 76 and 449 are named by no seed; the fuzzer has
// to reach them by changing a skill id. It must run again for each input, after RestoreDefaults.
void BuildTables() {
    velmor::test::GameStateBuilder(g_GameData)
        .Character(1)
        .SkillRows({
            {{"id", 10}, {"skilllevel", 1}, {"typeattack", 1}, {"readytime", 8}, {"sp", 5}},
            {{"id", 11},
             {"skilllevel", 1},
             {"typeattack", 1},
             {"multiattack", 1},
             {"applyrange", 7}},
            {{"id", 12}, {"skilllevel", 1}, {"typeattack", 2}, {"ani", 1}},
            {{"id", 13}, {"skilllevel", 1}, {"typeattack", 4}, {"successtype", 1}},
            {{"id", 14}, {"skilllevel", 1}, {"typeattack", 1}, {"type", 23}},
            {{"id", 15},
             {"skilllevel", 1},
             {"typeattack", 4},
             {"type", 132},
             {"abilitytype1", 89},
             {"abilityvalue1", 250}},
            {{"id", 729}, {"skilllevel", 1}, {"typeattack", 1}, {"multiattack", 2}},
            {{"id", 76}, {"skilllevel", 1}, {"typeattack", 4}, {"type", 76}},
        })
        .NpcSkillRows({{{"id", 30}, {"skilllevel", 1}},
                       {{"id", 449}, {"skilllevel", 1}, {"typeattack", 1}},
                       {{"id", 31},
                        {"skilllevel", 1},
                        {"typeattack", 3},
                        {"multiattack", 1},
                        {"abilitytype8", 110},
                        {"abilityvalue8", 2}}})
        .Skill(10, 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velmor::test::WriteFuzzSeedsIfAsked(Seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    // Game data and hooks are global, so both are put back first; otherwise an earlier message
    // could decide how this one behaves. The two hooks below have to be set after ResetStateHooks,
    // which would undo them.
    g_GameData.RestoreDefaults();
    ResetStateHooks();
    GetStateHooks().systemChatLine = [](int32_t, int32_t, int32_t) {};
    GetStateHooks().slotNotice = [](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {};
    BuildTables();
    g_GameData.m_SetSkills.Set(1, new SETSKILL_DATA{1, 15, 1});

    velmor::test::FakeWorld world;
    velmor::test::FakeCharacter& own = world.AddOwn(1, 1);
    // Bit 0 of the opcode byte decides this, bit 1 whether the monster has an info record, and the
    // whole byte is its first attack animation. A first byte of 3 thus gives an override, a record
    // and attackani1 = 3.
    own.m_appearanceOverride = (data[0] & 1) != 0;
    world.Add(2, 2).Values().position[0] = 3.0f;
    world.Add(3, 1).Values().state = 9;
    // Static because the monster keeps only a pointer to it, so it has to outlive the world. Its
    // fields are set again for each input, as attackani1 follows the first byte.
    static MONSTER_INFO info{};
    info.name = "Boar";
    info.attackani1 = data[0];
    info.attackani2 = 2;
    info.attackani3 = 3;
    velmor::test::FakeMonster& monster = world.AddMonsterWithId(50);
    monster.Values().position = {1.0f, 0.0f, 1.0f};
    // A null record covers monsters whose table row is not known.
    monster.m_info = (data[0] & 2) != 0 ? &info : nullptr;
    auto* member = new PARTY_DATA();
    // Character 3, added above with state 9, becomes a party member, so messages about it can also
    // reach the party's data.
    member->memberId = 3;
    g_GameData.m_PartyList.Add(member);

    CNetWork net;
    // The whole input is passed, first byte included, since the helper does the picking from
    // kOpcodes.
    velmor::test::DispatchOpcodeInput(net, kOpcodes, {data, size});
    // The late hits on whatever the message left.
    g_GameData.ApplyCharacterSkillHit(10, 0, 2, 1, 1, 500, 5, 5);
    // The three calls use fixed skills 10, 11 and 30 and the ids placed above, so what varies is
    // the state the message left, such as a target already changed by it. They bypass the
    // dispatcher and run even when the message was cut short.
    g_GameData.ApplyMonsterSkillHit(11, 1, 1, 50, 1, 60000, 0, 0);
    g_GameData.ApplyMonsterHitOnCharacter(30, 0, 50, 1, 1, 100, 0, 0);
    return 0;
}
