// What the combat and action handlers reach of the world manager through its view: shots and
// volleys with the result they carry, the click action cleared on death, and the world's mode.

#include <gtest/gtest.h>

#include <memory>

#include "tables/excelxml/excel_xml_data.h"
#include "tests/world/world_fixture.h"
#include "world/world_input.h"
#include "world/world_view.h"

namespace world_test {
namespace {

// Fires shots through WorldManagerView and then reads the world manager's own containers to see
// what arrived. A volley becomes one timed launch per member and nothing in flight, while a single
// shot becomes an arrow immediately. Attacker 1 and target 2 are added first, since the shots
// refer to them by id. The last test checks the auto action state and the world mode through the
// same view.
class CombatViewTest : public WorldTest {
protected:
    CCharacter* AddCharacter(uint32_t id, Vec3 position) {
        auto c = std::make_unique<CCharacter>();
        c->objectId = id;
        c->position[0] = position.x;
        c->position[1] = position.y;
        c->position[2] = position.z;
        // The world manager takes ownership, so the returned pointer is only borrowed.
        return g_WorldMgr.AddCharacter(std::move(c));
    }
    // Type and count vary while the rest stays fixed. The values 90, 30 and 3 divide evenly by a
    // volley of three.
    IWorldView::PROJECTILE_SHOT Shot(int type, int count) {
        IWorldView::PROJECTILE_SHOT shot;
        shot.start = {1.0f, 2.0f, 3.0f};
        shot.row = 30;
        shot.hitRow = 6;
        shot.skillId = 77;
        shot.level = 2;
        shot.type = type;
        shot.count = count;
        shot.result = 2;
        shot.attackerId = 1;
        shot.onCharacter = 1;
        shot.targetId = 2;
        shot.hp = 90;
        shot.sp = 30;
        shot.mp = 3;
        return shot;
    }
};

TEST_F(CombatViewTest, AVolleyQueuesEachMemberWithItsShareAndTheResult) {
    AddCharacter(1, {0, 0, 0});
    AddCharacter(2, {0, 0, 10});
    WorldManagerView().FireShot(Shot(5, 3));
    ASSERT_EQ(g_WorldMgr.timedEvents.size(), 3u) << "three members, not one shot";
    for (const SProjectileLaunch& launch : g_WorldMgr.timedEvents) {
        EXPECT_EQ(launch.shotKind, 2) << "the result rides along";
        // Each member carries a third of the shot's values: 90 / 3 = 30, 30 / 3 = 10 and 3 / 3 =
        // 1.
        EXPECT_EQ(launch.damage[0], 30);
        EXPECT_EQ(launch.damage[1], 10);
        EXPECT_EQ(launch.damage[2], 1);
        EXPECT_EQ(launch.effectRow, 30);
        EXPECT_EQ(launch.effectId, 6);
        EXPECT_EQ(launch.targetId, 2u);
    }
    EXPECT_TRUE(g_WorldMgr.arrows.Empty()) << "nothing flies before its time";
}

TEST_F(CombatViewTest, ASingleShotFliesAtOnceCarryingTheResult) {
    AddCharacter(1, {0, 0, 0});
    AddCharacter(2, {0, 0, 10});
    WorldManagerView().FireShot(Shot(2, 1));
    EXPECT_TRUE(g_WorldMgr.timedEvents.empty());
    ASSERT_EQ(g_WorldMgr.arrows.Size(), 1u);
    const CArrow& arrow = *g_WorldMgr.arrows.Items().front();
    EXPECT_EQ(arrow.hitResult, 2);
    EXPECT_EQ(arrow.kind, 2);
    EXPECT_EQ(arrow.victimId, 2u);
    // A single shot keeps the whole 90, with no division.
    EXPECT_EQ(arrow.hitValues[0], 90);
}

TEST_F(CombatViewTest, ANamedShotLaunchesItsEffectRecordInTheShotsPattern) {
    AddCharacter(1, {0, 0, 0});
    AddCharacter(2, {0, 0, 10});
    // Indexing creates an empty record under a lower-case key, while the shot asks for "Flight".
    // The launches keep the shot's spelling.
    g_ExcelXmlData.m_EffectNames["flight"];
    IWorldView::PROJECTILE_SHOT shot = Shot(5, 3);
    shot.effectName = "Flight";
    WorldManagerView().FireShot(shot);
    ASSERT_EQ(g_WorldMgr.timedEvents.size(), 3u);
    for (const SProjectileLaunch& launch : g_WorldMgr.timedEvents) {
        EXPECT_EQ(launch.effectName, "Flight") << "the named record, not the rows";
        EXPECT_EQ(launch.shotKind, 2);
        EXPECT_EQ(launch.targetId, 2u);
    }
    // The record sits in a global table and would otherwise remain for later tests.
    g_ExcelXmlData.Reset();
}

TEST_F(CombatViewTest, TheClickActionClearsAndTheWorldModeIsTheWorlds) {
    CCharacter* own = AddCharacter(7, {0, 0, 0});
    ASSERT_NE(own, nullptr);
    g_WorldMgr.myCharacter = own;
    // The pending action is held in two places, this global and the armed flag on the own
    // character, and one call must clear both.
    g_nAutoAction = 3;
    own->autoActionArmed = 1;
    WorldManagerView().ClearClickAction();
    EXPECT_EQ(g_nAutoAction, 0);
    EXPECT_EQ(own->autoActionArmed, 0u);
    g_WorldMgr.myCharacter = nullptr;
    g_nAutoAction = 4;
    WorldManagerView().ClearClickAction();  // without an own character
    EXPECT_EQ(g_nAutoAction, 0);

    EXPECT_EQ(WorldManagerView().WorldMode(), 0);
    g_WorldMgr.worldMode = 2;
    EXPECT_EQ(WorldManagerView().WorldMode(), 2);
}

}  // namespace
}  // namespace world_test
