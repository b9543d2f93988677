// A left click on the ground of a field: the player walks to the point under the mouse and the
// click marker's eight parts appear there; a wall in front of the ground takes the click instead,
// and a ground skill waiting for a point is refused on it.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "scene/render/camera.h"
#include "state/game_data.h"
#include "tables/text/chat_log.h"
#include "tests/world/solid_entity.h"
#include "tests/world/world_fixture.h"
#include "world/input/input_state.h"
#include "world/world_input.h"

namespace world_test {
namespace {

constexpr int kMarkerRow = 6;

class GroundClickTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        EffectFileSpec marker;
        marker.templates.assign(CWorldMgr::kMarkerEffects, EffectTemplateSpec{});
        AddEffectFile("marker.EFT", marker);
        Mount();
        ASSERT_EQ(EffectList[kMarkerRow].LoadFile("marker.EFT", "data/Effect"), 1);
        // Flat ground at height 0.
        ASSERT_TRUE(build_.Field(WorldBuilder::Steps([](int32_t, int32_t) { return uint16_t{10000}; })));
        // The whole field in view: rays meet only the ground the last culling left visible.
        savedCamera_ = g_Camera;
        g_Camera.m_vEye = {512, 1500, 500};
        g_Camera.m_vLookAt = {512, 0, 512};
        g_Camera.m_vUp = {0, 1, 0};
        g_Camera.SetProjection(1.5f, 1.0f, 1.0f, 4000.0f);
        g_Camera.ApplyView();
        g_Camera.UpdateFrustum(4000.0f);
        World().terrain.CullBlock(World().terrain.Block(0));
        for (SEntityQuadTree& tree : World().quadTrees) {
            tree.Configure(WorldBuilder::kFieldSize);
        }
        auto me = std::make_unique<CCharacter>();
        me->objectId = 1;
        me->ownPlayer = 1;
        World().myCharacter = World().AddCharacter(std::move(me));
        CreateChatLog();
        // From 10 above (100, 100) down at 45 degrees toward +z: the ground at (100, 0, 110).
        World().pickOrigin = {100.0f, 10.0f, 100.0f};
        World().pickDirection = plat::math::Normalize(Vec3{0.0f, -1.0f, 1.0f});
        World().pickDistance = 999999.0f;
    }
    void TearDown() override {
        for (SEntityQuadTree& tree : World().quadTrees) {
            tree.Clear();
        }
        DestroyChatLog();
        g_GameData.RestoreDefaults();
        ResetWorldInputState();
        g_nAutoAction = 0;
        g_Camera = savedCamera_;
        WorldTest::TearDown();
    }

    Vec3 Goal() const {
        const float* p = World().myCharacter->targetPosition;
        return {p[0], p[1], p[2]};
    }
    bool ChatSays(const std::string& text) const {
        CChatLog* log = GetChatLog();
        for (size_t list = 0; list < log->m_Lines.size(); ++list) {
            for (int32_t i = 0; i < log->m_nLineCount[list]; ++i) {
                const ChatLine& line = log->m_Lines[list][static_cast<size_t>(i)];
                const std::u16string wide(line.text);
                if (std::string(wide.begin(), wide.end()).find(text) != std::string::npos) {
                    return true;
                }
            }
        }
        return false;
    }
    CWorldMgr& World() const { return g_WorldMgr; }

    std::vector<std::unique_ptr<Solid>> solids_;
    SCamera savedCamera_;
};

TEST_F(GroundClickTest, TheGroundUnderTheMouseIsTheGoalAndTheMarkerStandsOnIt) {
    g_GameData.m_PartySelection = 2;
    ASSERT_TRUE(World().ClickGround());
    EXPECT_EQ(g_nAutoAction, 6);
    const Vec3 goal = Goal();
    EXPECT_NEAR(goal.x, 100.0f, 1e-3f);
    EXPECT_NEAR(goal.y, 0.9f, 1e-3f);  // at body height over the ground
    EXPECT_NEAR(goal.z, 110.0f, 1e-3f);
    EXPECT_EQ(g_GameData.m_PartySelection, -1);

    // Eight parts at the point on the ground, the third and fifth left at the origin.
    for (int slot = 0; slot < CWorldMgr::kMarkerEffects; ++slot) {
        SCOPED_TRACE(slot);
        const CParticleSystem* part = World().markerEffects[slot];
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->m_nRow, kMarkerRow);
        const Vec3 at = part->m_vPosition;
        const Vec3 expected = (slot == 2 || slot == 4) ? Vec3{} : Vec3{100.0f, 0.0f, 110.0f};
        EXPECT_NEAR(at.x, expected.x, 1e-3f);
        EXPECT_NEAR(at.y, expected.y, 1e-3f);
        EXPECT_NEAR(at.z, expected.z, 1e-3f);
    }

    // A second click replaces the marker rather than adding to it.
    World().pickOrigin = {100.0f, 10.0f, 110.0f};
    World().pickDistance = 999999.0f;
    ASSERT_TRUE(World().ClickGround());
    EXPECT_NEAR(Goal().z, 120.0f, 1e-3f);
    EXPECT_NEAR(World().markerEffects[0]->m_vPosition.z, 120.0f, 1e-3f);
}

TEST_F(GroundClickTest, AWallNearerThanTheGroundTakesTheClick) {
    // A wall across the ray 4..5 ahead: the ray meets its face at z 104, height 6.
    solids_.push_back(Solid::Box({90.0f, 0.0f, 104.0f}, {110.0f, 20.0f, 105.0f}));
    World().quadTrees[0].Insert(solids_.back().get());

    ASSERT_TRUE(World().ClickGround());
    EXPECT_EQ(g_nAutoAction, 6);
    EXPECT_NEAR(Goal().z, 104.0f, 1e-3f);
    EXPECT_NEAR(Goal().y, 6.0f + 0.9f, 1e-3f);

    // With a ground skill waiting the wall refuses it: no walk, the skill dropped.
    g_nAutoAction = 0;
    World().myCharacter->targetPosition[2] = 0.0f;
    World().pickDistance = 999999.0f;
    g_GameData.m_GroundSkill = 4;
    ASSERT_TRUE(World().ClickGround());
    EXPECT_TRUE(ChatSays("604"));
    EXPECT_EQ(g_GameData.m_GroundSkill, 0);
    EXPECT_EQ(g_nAutoAction, 0);
    EXPECT_EQ(g_nPendingSkillSlot, 0);
    EXPECT_EQ(Goal().z, 0.0f);
}

}  // namespace
}  // namespace world_test
