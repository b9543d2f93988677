// The status-icon pop-up over the own player through the world manager's view: the height read
// from the character in view (state, race, ride, shape, linked character) and the point pulled
// toward the camera's eye and projected by the render device on a record backend.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/render/render_device.h"
#include "net/combat_records.h"
#include "platform/math/vector.h"
#include "state/combat_rules.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "state/world_link.h"
#include "tests/app/render/render_fixture.h"
#include "tests/support/game_state_builder.h"
#include "world/entity/character.h"
#include "world/entity/monster.h"
#include "world/world_mgr.h"
#include "world/world_view.h"

namespace world_test {
namespace {

using plat::math::Vec3;
using velmor::test::GameStateBuilder;

const Vec3 kEye{3.0f, 6.0f, -12.0f};
const Vec3 kLookAt{0.0f, 1.0f, 0.0f};

class PopUpViewTest : public render_test::RenderDeviceTest {
protected:
    static constexpr uint32_t kOwnId = 7;
    static constexpr uint32_t kLinkedId = 8;

    void SetUp() override {
        RenderDeviceTest::SetUp();
        CreateDevice();
        CRenderDevice& rd = Rd();
        rd.SetDefaultProjection();
        rd.SetView(kEye, kLookAt, {0.0f, 1.0f, 0.0f});
        SetWorldView(&WorldManagerView());
    }
    void TearDown() override {
        SetWorldView(nullptr);
        ResetWorldMgrForTests();
        g_GameData.RestoreDefaults();
        RenderDeviceTest::TearDown();
    }

    static CCharacter* Add(uint32_t id, Vec3 at, uint8_t race) {
        auto c = std::make_unique<CCharacter>();
        c->objectId = id;
        c->kind = kCharacterKindPlayer;
        c->race = race;
        c->position[0] = at.x;
        c->position[1] = at.y;
        c->position[2] = at.z;
        return g_WorldMgr.AddCharacter(std::move(c));
    }
    static CMonster* Model(float height) {
        auto* m = new CMonster;  // the character owns and deletes it
        m->height = height;
        return m;
    }

    // Where the point lands: 2.0 toward the eye, through the device's view and projection.
    static Vec3 Expected(Vec3 point) {
        const Vec3 pulled = point + plat::math::Normalize(kEye - point) * 2.0f;
        return CRenderDevice::Get().ProjectToScreen(pulled);
    }
};

TEST_F(PopUpViewTest, HeightFollowsTheCharacterInViewAndLandsAtTheProjectedPoint) {
    struct Case {
        const char* what;
        int32_t state;
        uint8_t race;
        uint8_t mountStyle;
        float ride;      // 0: no ride model
        float shape;     // 0: no shape model
        float linked;    // 0: no linked character with a shape
        float height;    // above the character's feet at y = 2
    };
    const std::vector<Case> cases = {
        {"standing, race 3", 0, 3, 0, 0.0f, 0.0f, 0.0f, 1.3f},
        {"standing, another race", 0, 1, 0, 0.0f, 0.0f, 0.0f, 1.1f},
        {"dead", 4, 3, 0, 0.0f, 0.0f, 0.0f, 0.6f},
        {"state 7, another race", 7, 0, 0, 0.0f, 0.0f, 0.0f, 0.4f},
        {"seated on a ride", 0, 3, 0, 2.5f, 0.0f, 0.0f, 1.6f},
        {"a ride, mount style 2", 0, 3, 2, 2.5f, 0.0f, 0.0f, 1.6f},
        {"a ride, not seated", 0, 3, 1, 2.5f, 0.0f, 0.0f, 1.3f},
        {"a shape over the ride", 0, 3, 0, 2.5f, 3.0f, 0.0f, 2.1f},
        {"a linked character's shape", 0, 3, 0, 0.0f, 0.0f, 4.0f, 0.0f},  // its y: 5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetWorldMgrForTests();
        const Vec3 feet{1.5f, 2.0f, 4.0f};
        CCharacter* own = Add(kOwnId, feet, c.race);
        ASSERT_NE(own, nullptr);
        own->state = c.state;
        own->mountStyle = c.mountStyle;
        if (c.ride != 0.0f) {
            own->rideModel = Model(c.ride);
        }
        if (c.shape != 0.0f) {
            own->shapeModel = Model(c.shape);
        }
        if (c.linked != 0.0f) {
            CCharacter* linked = Add(kLinkedId, {0.0f, 5.0f, 0.0f}, 3);  // its y counts: 5
            ASSERT_NE(linked, nullptr);
            linked->shapeModel = Model(c.linked);
            own->passengerId = kLinkedId;
        }

        IWorldView& view = WorldManagerView();
        POPUP_BODY body;
        ASSERT_TRUE(view.GetPopUpBody(kOwnId, body));
        const float y = PopUpHeight(body);
        const float expectedY = c.linked != 0.0f ? 5.0f - 0.9f + c.linked
                                                 : feet.y + c.height;
        EXPECT_NEAR(y, expectedY, 1e-4f);

        const Vec3 point{feet.x, y, feet.z};
        const Vec3 screen = view.ProjectTowardEye(point);
        const Vec3 want = Expected(point);
        EXPECT_NEAR(screen.x, want.x, 1e-3f);
        EXPECT_NEAR(screen.y, want.y, 1e-3f);
        EXPECT_NEAR(screen.z, want.z, 1e-6f);  // the depth of the pulled point
    }
}

TEST_F(PopUpViewTest, NoBodyForACharacterOutOfViewAndALinkWithoutShapeChangesNothing) {
    IWorldView& view = WorldManagerView();
    POPUP_BODY body;
    EXPECT_FALSE(view.GetPopUpBody(kOwnId, body));

    CCharacter* own = Add(kOwnId, {0.0f, 2.0f, 0.0f}, 3);
    own->passengerId = kLinkedId;  // not in view
    ASSERT_TRUE(view.GetPopUpBody(kOwnId, body));
    EXPECT_FALSE(body.linkedShape);
    EXPECT_NEAR(PopUpHeight(body), 3.3f, 1e-4f);
    Add(kLinkedId, {0.0f, 9.0f, 0.0f}, 3);  // in view, without a shape model
    ASSERT_TRUE(view.GetPopUpBody(kOwnId, body));
    EXPECT_FALSE(body.linkedShape);
    EXPECT_NEAR(PopUpHeight(body), 3.3f, 1e-4f);
}

TEST_F(PopUpViewTest, APointOnTheLineOfSightLandsAtTheViewportCentre) {
    // Pulled toward the eye it stays on the axis: the middle of the 1000 x 800 window.
    const Vec3 screen = WorldManagerView().ProjectTowardEye(kLookAt);
    EXPECT_NEAR(screen.x, 500.0f, 0.01f);
    EXPECT_NEAR(screen.y, 400.0f, 0.01f);
    // Off the axis too the pull moves the point along its own ray: the same pixel, nearer.
    const Vec3 aside{4.0f, 1.0f, 0.0f};
    const Vec3 pulled = WorldManagerView().ProjectTowardEye(aside);
    const Vec3 plain = Rd().ProjectToScreen(aside);
    EXPECT_NEAR(pulled.x, plain.x, 1e-3f);
    EXPECT_NEAR(pulled.y, plain.y, 1e-3f);
    EXPECT_LT(pulled.z, plain.z);
    EXPECT_NEAR(pulled.z, Expected(aside).z, 1e-6f);
}

TEST_F(PopUpViewTest, ANewEffectPopsItsIconAtTheOwnPlayersProjectedHead) {
    GameStateBuilder(g_GameData).Character(kOwnId).SkillRows(
        {{{"id", 2100}, {"skilllevel", 1}, {"keeptime", 9}, {"type", 64}}});
    g_GameData.m_CharId = kOwnId;
    CCharacter* own = Add(kOwnId, {1.0f, 2.0f, 3.0f}, 1);
    own->rideModel = Model(2.0f);
    g_WorldMgr.myCharacter = own;

    CNetWork net;
    net.OnPacket_050D(MSG_050D{1, 2100, 1});
    ASSERT_EQ(g_GameData.m_BuffIconPops.count(2100), 1u);
    const std::vector<BUFF_ICON_POP>& pops = g_GameData.m_BuffIconPops[2100];
    ASSERT_EQ(pops.size(), 1u);
    // Seated on the ride: 2 - 0.9 + 2; order 0 is not shifted.
    const Vec3 want = Expected({1.0f, 3.1f, 3.0f});
    EXPECT_EQ(pops[0].order, 0u);
    EXPECT_NEAR(pops[0].startX, want.x, 1e-3f);
    EXPECT_NEAR(pops[0].startY, want.y, 1e-3f);
    EXPECT_EQ(pops[0].x, pops[0].startX);
    EXPECT_EQ(pops[0].y, pops[0].startY);
}

}  // namespace
}  // namespace world_test
