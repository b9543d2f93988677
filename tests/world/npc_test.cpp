// Non-player characters: their rows, their walk, the guards' glow and blows, and the quest marks
// over them.

#include <gtest/gtest.h>

#include <cmath>

#include "app/render/render_device.h"
#include "platform/math/vector.h"

#include "corelibs/qzcommon/enc.h"
#include "effect/weapon_effect.h"
#include "tables/sdata/data_file_header.h"
#include "tests/support/npc_file_writer.h"
#include "tests/world/entity_fixture.h"
#include "tools/writers/effect_table_writer.h"
#include "tools/writers/sdata_writer.h"

namespace world_test {
namespace {

// Builds NPCs from a small table file written in memory and checks their rows, walk, guard
// effects, hits, quest marks and titles. SetUp enciphers the file and reads it back, so LoadType
// finds rows that went through the real reader. Npc() makes an NPC that stands on its target; a
// test then changes fields, calls a step such as Update or ApplyPendingHit and looks at the
// result. The key, the signature and the tables are global, so TearDown empties them again.
class NpcTest : public EntityTest {
protected:
    void SetUp() override {
        EntityTest::SetUp();
        LoadLists();
        NpcFileSpec file;
        NpcSpec first = MakeNpc(1, 1, "Smith");
        first.value0 = 55;
        NpcSpec second = MakeNpc(1, 2, "Walker");
        // The first two values are the walk: 3 units in 1000 ms.
        second.moreValues = {3, 1000, 0};
        NpcSpec guard = MakeNpc(2, 1, "Guard");
        guard.moreValues = {2, 500, 0};
        NpcSpec stalls = MakeNpc(5, 1, "Stall");
        stalls.value0 = 0;
        stalls.moreValues = {4, 2000, 0};
        NpcSpec still = MakeNpc(6, 1, "Still");
        still.moreValues = {3, 0, 0};  // no move time
        NpcSpec board = MakeNpc(12, 1, "Board");
        file.type1 = {first, second};
        file.type2 = {guard};
        // The typed tables start at type 3, so the slot is the type minus 3.
        file.typed[5 - 3] = {stalls};
        file.typed[6 - 3] = {still};
        file.typed[12 - 3] = {board};
        // The key and the signature must be in place before ReadStructure, which is given the
        // enciphered body.
        qzEnc::SetUserKey(kTestDataKey);
        SetDataFileSignature(kTestDataSignature);
        ASSERT_TRUE(g_GameData.m_NpcFile.ReadStructure(EncipherDataFile(WriteNpcQuestBody(file))));
        ASSERT_TRUE(g_GameData.m_NpcFile.ReadTexts(WriteNpcQuestTexts(file)));
    }

    void TearDown() override {
        // The NPCs go first, while the tables and the base fixture are still there.
        npcs_.clear();
        g_GameData.m_NpcFile.ReadStructure({});  // empties the tables
        ClearDataFileSignature();
        qzEnc::Default().ClearKey();
        g_WeaponEffectTable.Clear();
        g_EventEffectTable.Clear();
        EntityTest::TearDown();
    }

    // With the target on its own position, Update has nowhere to take the NPC until a test sets a
    // new one. The vector holds pointers, so a returned reference stays valid when later calls
    // make it grow.
    CNpc& Npc(uint8_t type, uint16_t typeId) {
        auto npc = std::make_unique<CNpc>();
        npc->type = type;
        npc->typeId = typeId;
        npc->LoadType();
        npc->targetPosition = npc->position;
        npc->targetFacing = npc->facing;
        npcs_.push_back(std::move(npc));
        return *npcs_.back();
    }

    static void UseWeaponTableRow(int32_t index, CWeaponEffectTable& table) {
        EffectTableSpec spec;
        EffectTableRowSpec row;
        row.index = index;
        row.entries = {EffectTableEntrySpec{}};
        spec.rows = {row};
        ASSERT_TRUE(table.Read(WriteEffectTable(spec)));
    }

    std::vector<std::unique_ptr<CNpc>> npcs_;
};

// A missing row is not a failure: the name stays empty, distance and time are 0, and model index 0
// still gives a model. Hit points are 100 with or without a row.
TEST_F(NpcTest, LoadTypeReadsTheRowOfEachKindOfTable) {
    struct Case {
        uint8_t type;
        uint16_t typeId;
        const char* name;
        int32_t distance;
        int32_t time;
        bool model;
        float pickHalfWidth;
    };
    const Case cases[] = {
        {1, 2, "Walker", 3, 1000, true, 0.3f}, {2, 1, "Guard", 2, 500, true, 0.3f},
        {5, 1, "Stall", 4, 2000, true, 0.3f},  {12, 1, "Board", 0, 0, true, 1.0f},
        {1, 9, "", 0, 0, true, 0.3f},  // no such row: model index 0 stays
        {5, 7, "", 0, 0, true, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.typeId));
        CNpc& npc = Npc(c.type, c.typeId);
        EXPECT_STREQ(npc.name, c.name);
        EXPECT_EQ(npc.moveDistance, c.distance);
        EXPECT_EQ(npc.moveTime, c.time);
        EXPECT_EQ(npc.hp, 100);
        EXPECT_EQ(npc.maxHp, 100);
        EXPECT_EQ(npc.hasModel, 1);
        EXPECT_EQ(npc.ModelLoaded(), c.model);
        EXPECT_FLOAT_EQ(npc.pickHalfWidth, c.pickHalfWidth);
    }
}

// The index comes from value0 of Smith's row. Update, UpdateAnimation and Render must all cope
// with the null model and draw nothing.
TEST_F(NpcTest, ModelIndex55HasNoModel) {
    CNpc& smith = Npc(1, 1);
    EXPECT_EQ(smith.modelIndex, 55);
    EXPECT_EQ(smith.hasModel, 0);
    EXPECT_EQ(smith.model, nullptr);
    EXPECT_FLOAT_EQ(smith.titleHeight, 3.5f);
    EXPECT_FLOAT_EQ(smith.pickHalfWidth, 1.0f);
    const size_t mark = device_->Mark();
    smith.Update();
    smith.UpdateAnimation();
    smith.Render();
    EXPECT_TRUE(device_->Draws(mark).empty());
}

// Walker covers 3 units in 1000 ms, so 0.3 in a frame of 0.1 s and 1.2 when running; Stall's 4
// units in 2000 ms give 0.2. Unlike a monster's step, nothing is taken off as a slowdown.
TEST_F(NpcTest, TheStepIsTheRowsDistanceOverItsTimeAndFourTimesWhenRunning) {
    struct Case {
        uint8_t type;
        int32_t running;
        float expected;  // after 0.1 s toward (10, 0, 0)
    };
    for (const Case& c : {Case{1, 0, 0.3f}, Case{1, 1, 1.2f}, Case{5, 0, 0.2f}}) {
        CNpc& npc = Npc(c.type, c.type == 1 ? 2 : 1);
        npc.running = c.running;
        npc.targetPosition = {10.0f, 0.0f, 0.0f};
        npc.Update();
        EXPECT_NEAR(npc.position.x, c.expected, 1e-4f);
        EXPECT_EQ(npc.action, 1);
        EXPECT_EQ(npc.moving, 1);
        EXPECT_EQ(npc.nextMotion, c.running != 0 ? kMonsterRun : kMonsterWalk);
    }
}

// An NPC that cannot walk, or whose target is 20 away, is put on the target in one frame and its
// action goes back to 0, so it does not stay in the walk. Action 2 is the exception: the guard
// neither snaps, walks nor turns.
TEST_F(NpcTest, WithoutAWalkTheNpcStandsOnItsTarget) {
    struct Case {
        const char* what;
        uint8_t type;
        Vec3 target;
    };
    const Case cases[] = {
        {"a move time of 0", 6, {2.0f, 0.0f, 0.0f}},
        {"a target 20 away", 1, {0.0f, 0.0f, 20.0f}},
        {"no row: no distance", 7, {1.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CNpc& npc = Npc(c.type, 1);
        npc.action = 1;
        npc.targetPosition = c.target;
        npc.Update();
        EXPECT_FLOAT_EQ(npc.position.x, c.target.x);
        EXPECT_FLOAT_EQ(npc.position.z, c.target.z);
        EXPECT_EQ(npc.moving, 0);
        EXPECT_EQ(npc.action, 0);
    }

    // An attacking guard that has not arrived stays put and keeps attacking.
    CNpc& guard = Npc(2, 1);
    guard.action = 2;
    guard.targetPosition = {5.0f, 0.0f, 0.0f};
    guard.targetFacing = {1.0f, 0.0f, 0.0f};
    guard.Update();
    EXPECT_FLOAT_EQ(guard.position.x, 0.0f);
    EXPECT_EQ(guard.action, 2);
    EXPECT_EQ(guard.facing, (Vec3{0.0f, 0.0f, 1.0f})) << "no turn while attacking";
}

// The turn rate does not come from the row, where Walker's speed is 3. In 0.1 s the facing moves
// 0.45 along the line from +z to +x, or 0.318 on each axis, to about (0.318, 0, 0.682).
TEST_F(NpcTest, TurningTakesFourAndAHalfUnitsPerSecond) {
    CNpc& npc = Npc(1, 2);
    npc.targetFacing = {1.0f, 0.0f, 0.0f};
    npc.Update();
    const float along = 0.45f / std::sqrt(2.0f);
    EXPECT_NEAR(npc.facing.x, along, 1e-4f);
    EXPECT_NEAR(npc.facing.z, 1.0f - along, 1e-4f);
}

// The ids 51 and 58 lie just outside the range, 52 and 57 are its ends. LoadType is not called,
// since type and id are enough for the glow, which Update makes. The emitter's matrix carries the
// NPC's position in its last row, m[3].
TEST_F(NpcTest, GuardsFiftyTwoToFiftySevenCarryTheGlowOfRowOne) {
    UseWeaponTableRow(1, g_WeaponEffectTable);
    for (uint16_t id : {51, 52, 57, 58}) {
        auto npc = std::make_unique<CNpc>();
        npc->type = 2;
        npc->typeId = id;
        npc->position = {3.0f, 1.0f, 4.0f};
        npc->targetPosition = npc->position;
        npc->Update();
        const bool glows = id >= 52 && id <= 57;
        ASSERT_EQ(npc->weaponGlow != nullptr, glows) << id;
        if (glows) {
            const plat::math::Matrix& world = npc->weaponGlow->m_Emitters[0]->m_matWorld;
            EXPECT_FLOAT_EQ(world.m[3][0], 3.0f);
            EXPECT_FLOAT_EQ(world.m[3][2], 4.0f);
        }
    }
    auto other = std::make_unique<CNpc>();
    other->type = 3;
    other->typeId = 52;
    other->Update();
    EXPECT_EQ(other->weaponGlow, nullptr);
}

// The guard is at the origin and the monster 5 away at (3, 0, 4), so the way back to the guard is
// (-3, 0, -4) / 5 = (-0.6, 0, -0.8). Hit points are signed and not stopped at zero: 10 - 20 = -10.
TEST_F(NpcTest, AGuardsKillingBlowTurnsTheMonsterToTheGuard) {
    GameStateBuilder(g_GameData).MonsterRows({Row(7)});
    CNpc& guard = Npc(2, 1);
    guard.position = {0.0f, 0.0f, 0.0f};
    auto victim = std::make_unique<CMonster>();
    victim->objectId = 900;
    victim->LoadType(7);
    victim->position = {3.0f, 0.0f, 4.0f};
    victim->hp = 10;
    victim->dying = 1;
    CMonster* monster = World().AddMonster(std::move(victim));
    ASSERT_NE(monster, nullptr);
    // The position is set again so that the expected direction holds whatever adding the monster
    // does to it.
    monster->position = {3.0f, 0.0f, 4.0f};
    guard.hitPending = 1;
    guard.hitOnCharacter = 0;
    guard.attackTarget = 900;
    guard.pendingDamage = 20;
    guard.hitKind = 0;
    guard.ApplyPendingHit();
    EXPECT_EQ(monster->hp, -10);
    EXPECT_EQ(monster->action, kMonsterActionDead);
    EXPECT_NEAR(monster->facing.x, -0.6f, 1e-5f);
    EXPECT_NEAR(monster->facing.z, -0.8f, 1e-5f);
    EXPECT_EQ(guard.hitPending, 0);
    EXPECT_EQ(guard.hitKind, 2);
}

// The damage and the 0.3 s shake apply in both cases, but only the monster that is not attacking
// is thrown into the reaction. It becomes idle with fidgeting set, the flag that keeps an arrival
// from asking for idle and cutting the motion short.
TEST_F(NpcTest, AGuardsNonFatalBlowShakesTheMonsterIntoItsHitReaction) {
    GameStateBuilder(g_GameData).MonsterRows({Row(7)});
    CNpc& guard = Npc(2, 1);
    for (int32_t action : {kMonsterActionMoving, kMonsterActionAttacking}) {
        auto victim = std::make_unique<CMonster>();
        victim->objectId = 900 + static_cast<uint32_t>(action);
        victim->LoadType(7);
        victim->hp = 100;
        victim->action = action;
        victim->frame = 3.0f;
        CMonster* monster = World().AddMonster(std::move(victim));
        guard.hitPending = 1;
        guard.attackTarget = monster->objectId;
        guard.pendingDamage = 20;
        guard.hitKind = 1;
        guard.ApplyPendingHit();
        EXPECT_EQ(monster->hp, 80);
        EXPECT_FLOAT_EQ(monster->shakeTime, 0.3f);
        if (action == kMonsterActionAttacking) {
            EXPECT_EQ(monster->action, kMonsterActionAttacking) << "an attack is not broken";
            EXPECT_FLOAT_EQ(monster->frame, 3.0f);
        } else {
            EXPECT_EQ(monster->motion, kMonsterHitReaction);
            EXPECT_EQ(monster->action, kMonsterActionIdle);
            EXPECT_EQ(monster->fidgeting, 1);
            EXPECT_FLOAT_EQ(monster->frame, 0.0f);
        }
    }
    guard.hitPending = 1;
    guard.attackTarget = 12345;
    guard.ApplyPendingHit();
    EXPECT_EQ(guard.hitPending, 1) << "a missing target keeps the hit pending";
}

// State 1 shows effect 1 and state 2 effect 0, both from row 11. State 3 shows nothing unless its
// key, here 9, has a row in g_EventEffectTable, which leads to row 296. questMark takes the state
// even where no effect appears.
TEST_F(NpcTest, QuestMarksFollowTheGameStateOnlyInTheGameAwayFromMap60) {
    for (int row : {CNpc::kQuestMarkRow, CNpc::kEventMarkRow}) {
        ASSERT_EQ(EffectList[row].LoadFile("fx.EFT", "data/Effect"), 1);
    }
    UseWeaponTableRow(9, g_EventEffectTable);
    int32_t state = 0;
    uint16_t key = 0;
    GetSceneEngineHooks().gameState.GetNpcQuestState = [&](uint8_t, uint16_t, SNpcQuestState& out) {
        out.state = state;
        out.value16 = key;
        return true;
    };
    struct Case {
        const char* what;
        int32_t state;
        uint16_t key;
        uint16_t map;
        uint8_t scene;
        int32_t row;     // 0: none
        size_t systems;  // effect 0 has two entries, effect 1 one
    };
    const Case cases[] = {
        {"can hand in", 1, 0, 1, kSceneInGame, 11, 1},
        {"can take", 2, 0, 1, kSceneInGame, 11, 2},
        {"in progress", 3, 0, 1, kSceneInGame, 0, 0},
        {"map 60", 2, 0, 60, kSceneInGame, 0, 0},
        {"behind the loading screen", 2, 0, 1, kSceneLoading, 0, 0},
        {"an event's key", 3, 9, 1, kSceneInGame, 296, 1},
    };
    // One NPC goes through all the cases, so the counts also show that the earlier mark is removed
    // before a new one is attached: 1, then 2 and not 3.
    CNpc& npc = Npc(1, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state = c.state;
        key = c.key;
        g_GameData.m_MapId = c.map;
        g_SceneState = c.scene;
        npc.UpdateQuestMark();
        EXPECT_EQ(npc.questMark, c.state);
        ASSERT_EQ(npc.effects.Size(), c.systems);
        for (CParticleSystem* system : npc.effects) {
            EXPECT_EQ(system->m_nRow, c.row);
        }
    }
}

// The height is titleHeight + 0.5 plus (distance - 10) * slope * factor. At 30 away, with a slope
// of about 0.414, type 1 gets 2.5 + 20 * 0.414 * 0.04 = 2.83, and type 7, which has no title, gets
// 2.58. At 10 away nothing is added.
TEST_F(NpcTest, ARow11MarkRisesWithTheCameraDistanceFasterOverATitle) {
    ASSERT_EQ(EffectList[CNpc::kQuestMarkRow].LoadFile("fx.EFT", "data/Effect"), 1);
    const float slope = std::tan(0.3926990f);
    struct Case {
        uint8_t type;
        float factor;
    };
    for (const Case& c : {Case{1, 0.04f}, Case{7, 0.01f}}) {
        CNpc& npc = Npc(c.type, 1);
        npc.titleHeight = 2.0f;
        npc.AttachEffect(CNpc::kQuestMarkRow, 1);
        npc.AttachEffect(40, 1);  // no file in row 40: nothing
        ASSERT_EQ(npc.effects.Size(), 1u);
        CRenderDevice::Get().m_vEyePt = {0.0f, 0.0f, -30.0f};
        npc.RenderEffects();
        EXPECT_NEAR((*npc.effects.begin())->m_vPosition.y, 2.5f + 20.0f * slope * c.factor, 1e-4f);
        CRenderDevice::Get().m_vEyePt = {0.0f, 0.0f, -10.0f};
        npc.RenderEffects();
        EXPECT_NEAR((*npc.effects.begin())->m_vPosition.y, 2.5f, 1e-4f);
    }
}

TEST_F(NpcTest, AGuardsBlowOnTheOwnPlayerIsReported) {
    GameStateBuilder(g_GameData).Character(50);
    SystemMessages().Set(1001, u"<p> hit by <t> for <v>");
    CCharacter& hero = Player(50, "Hero");
    CNpc& guard = Npc(2, 1);
    guard.hitPending = 1;
    // This flag makes attackTarget the id of a character, not of a monster. Character 50 is the
    // own player, so besides the loss of 500 - 25 = 475 a chat line names the victim, the guard
    // and the damage.
    guard.hitOnCharacter = 1;
    guard.attackTarget = 50;
    guard.pendingDamage = 25;
    guard.hitKind = 0;
    guard.ApplyPendingHit();
    EXPECT_EQ(hero.hp, 475u);
    const auto lines = ChatLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, "Hero hit by Guard for 25");
    EXPECT_EQ(lines[0].second, 2);
}

// The first call only makes the texture and returns 0; the second draws. The colour is ARGB, so
// 0xFF00FFFF is opaque with full green and blue.
TEST_F(NpcTest, TheTitleIsMadeOnceAndDrawnInCyanFifteenPixelsUp) {
    SystemMessages().Set(5160, u"Gate guard");
    CRenderDevice& render = CRenderDevice::Get();
    render.SetDefaultView();
    render.SetDefaultProjection();
    CNpc& guard = Npc(2, 1);
    guard.position = {0.0f, 0.0f, 5.0f};
    EXPECT_EQ(guard.RenderTitle(), 0) << "the first call makes the texture";
    ASSERT_NE(guard.titleTexture, nullptr);
    EXPECT_GT(guard.titleHalfWidth, 0);
    const size_t mark = device_->Mark();
    EXPECT_EQ(guard.RenderTitle(), 1);
    const auto draws = device_->Draws(mark);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].Diffuse(0), 0xFF00FFFFu);
    // The title is anchored 2 units from the guard toward the eye. The projected point is cut to
    // whole pixels before the 15 and the half width come off, and the expected values must be
    // worked out in the same order.
    const Vec3 toEye = plat::math::Normalize(render.m_vEyePt - guard.position);
    const Vec3 screen = render.ProjectToScreen(guard.position + toEye * 2.0f);
    EXPECT_FLOAT_EQ(draws[0].Position(0).y,
                    static_cast<float>(static_cast<int>(screen.y) - 15) - 0.5f);
    EXPECT_FLOAT_EQ(draws[0].Position(0).x,
                    static_cast<float>(static_cast<int>(screen.x) - guard.titleHalfWidth) - 0.5f);

    for (uint8_t type : {7, 9, 10, 12}) {
        CNpc& untitled = Npc(type, 1);
        EXPECT_EQ(untitled.RenderTitle(), 0);
        EXPECT_EQ(untitled.titleTexture, nullptr) << int{type};
    }
}

// For type 8 both the position and the target get the ground height. Type 5 must keep its 7, which
// shows only while the ground at (1, 1) is at another height.
TEST_F(NpcTest, OnlyType8IsPutOnTheGroundEveryFrame) {
    for (uint8_t type : {8, 5}) {
        CNpc& npc = Npc(type, 1);
        npc.position = {1.0f, 7.0f, 1.0f};
        npc.targetPosition = npc.position;
        npc.Update();
        const float ground = g_WorldMgr.GetGroundHeight(1.0f, 1.0f);
        EXPECT_EQ(npc.position.y == ground, type == 8) << int{type};
        EXPECT_EQ(npc.targetPosition.y == ground, type == 8);
    }
}

}  // namespace
}  // namespace world_test
