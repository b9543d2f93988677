// The whole in-game frame as the game scene runs it: the world input's control step with the
// real movement steps, then the game scene's step. Holding the forward key walks the player along
// the camera's view and the move request goes out; letting go stops it with one standing request.

#include <gtest/gtest.h>

#include "app/input/input_hooks.h"
#include "app/render/render_device.h"
#include "platform/math/vector.h"
#include "tests/world/input/movement_fixture.h"
#include "world/game_scene_step.h"
#include "world/input/input_state.h"

namespace movement_test {
namespace {

class ControlFrameWalkTest : public MovementTest {
protected:
    void SetUp() override {
        MovementTest::SetUp();
        GetInputHooks().isApplicationActive = [] { return true; };
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        ResetWorldInputState();
    }
    void TearDown() override {
        ResetInputHooks();
        ResetWorldInputState();
        MovementTest::TearDown();
    }

    // One game frame with these keys down: the control step, then the game scene's step, then
    // the clock moves on by the frame time.
    void GameFrame(std::initializer_list<int> down) {
        Keys(down);
        Mouse(0, 0, 0);
        EXPECT_EQ(g_WorldMgr.HandleMouseInput(false), 1);
        StepGameScene();
        clock_.Advance(static_cast<uint64_t>(kDt * 1000.0f));
    }
    // The flag bytes of the move requests sent since the last call.
    std::vector<std::string> MoveFlags() {
        std::vector<std::string> flags;
        for (const std::string& r : SentWith("0105")) {
            flags.push_back(r.substr(4, 2));
        }
        return flags;
    }
};

TEST_F(ControlFrameWalkTest, HoldingForwardWalksAlongTheViewAndReleasingStandsOnce) {
    // The camera looks along +x from behind the player, the player faces +z.
    g_WorldMgr.camera.m_vTargetLookAt = {100.0f, kStand + 0.5f, 100.0f};
    g_WorldMgr.camera.m_vTargetEye = {95.0f, kStand + 2.0f, 100.0f};
    const Vec3 start = Position();
    for (int frame = 0; frame < 10; ++frame) {
        GameFrame({kW});
    }
    const Vec3 walked = Position() - start;
    EXPECT_GT(walked.x, 1.0f);
    EXPECT_NEAR(walked.z, 0.0f, 1e-3f);
    EXPECT_NEAR(Position().y, kStand, 1e-3f);
    EXPECT_EQ(g_WorldMgr.moveState, 1);
    const std::vector<std::string> moving = MoveFlags();
    ASSERT_FALSE(moving.empty());
    for (const std::string& flags : moving) {
        EXPECT_EQ(flags, "81");
    }

    GameFrame({});
    GameFrame({});
    const Vec3 stopped = Position();
    GameFrame({});
    EXPECT_EQ(MoveFlags(), (std::vector<std::string>{"84"}));
    EXPECT_NEAR(plat::math::Length(Position() - stopped), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace movement_test
