// The game camera under the player's control: zoom by wheel and keys, turning about the player
// by drag and arrows, the limits on pitch, distance and ground, the half turn, the first-person
// view and the follow step's lag.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/vector.h"
#include "tests/world/input/movement_fixture.h"

namespace movement_test {
namespace {

// The camera, turned and zoomed in steps, comes less near than a position.
constexpr float kCameraNear = 1e-3f;

// Feeds mouse and key states to the game camera and measures where its target eye ends up relative
// to the player. Tests first write a known eye position, usually 5 behind the player and 2 above
// kStand, then call UpdateCamera for the player's input or FollowCamera for the step that follows
// the player. The argument of UpdateCamera permits turning; zoom and the half turn work without
// it. Eye and LookAt return references into g_WorldMgr, so assigning to them moves the camera, and
// a value needed later must be copied first.
class CameraControlTest : public MovementTest {
protected:
    Vec3& Eye() { return g_WorldMgr.camera.m_vTargetEye; }
    Vec3& LookAt() { return g_WorldMgr.camera.m_vTargetLookAt; }
    float EyeDistance() { return plat::math::Length(Eye() - Position()); }
    // The eye's bearing about the look-at point, in degrees (0 behind along -z, + toward +x).
    float Bearing() {
        // An eye straight behind has o.x = 0 and a negative o.z, so atan2 gives 0; one at the same
        // height of x offset as depth, toward +x, gives 45. Dividing by 0.017453292 turns radians
        // into degrees.
        const Vec3 o = Eye() - LookAt();
        return std::atan2(o.x, -o.z) / 0.017453292f;
    }
    // The height part of the unit view direction, the sine of the pitch: 0 is level, and 1 or -1
    // is straight up or down.
    float Vertical() { return plat::math::Normalize(LookAt() - Eye()).y; }
};

TEST_F(CameraControlTest, TheWheelAndPageKeysZoomWithinTheirLimits) {
    // Every case is measured against this distance, so the fixture's first eye must be as far away
    // as the one each case puts back.
    const float start = EyeDistance();
    struct Case {
        const char* name;
        int32_t wheel;
        int key;
        // How much nearer the eye comes; negative means farther. A notch of 120 is worth 0.6, so
        // 100000 would be 500, but one update moves at most 1.5.
        float closer;
    } cases[] = {
        {"one notch in", 120, 0, 0.6f},  {"one notch out", -120, 0, -0.6f},
        {"a big turn", 100000, 0, 1.5f}, {"a big turn out", -100000, 0, -1.5f},
        {"page up", 0, kPageUp, 1.25f},  {"page down", 0, kPageDown, -1.25f},
    };
    for (const Case& c : cases) {
        Eye() = {100.0f, kStand + 2.0f, 95.0f};
        Mouse(0, 0, c.wheel);
        Keys({c.key});
        g_WorldMgr.UpdateCamera(0);
        EXPECT_NEAR(start - EyeDistance(), c.closer, kCameraNear) << c.name;
    }
    // A scroll bar that took the wheel keeps it.
    Eye() = {100.0f, kStand + 2.0f, 95.0f};
    g_bWheelTaken = 1;
    // The same notch moved the eye by 0.6 above; here it must not move at all.
    Mouse(0, 0, 120);
    Keys({});
    g_WorldMgr.UpdateCamera(0);
    EXPECT_NEAR(EyeDistance(), start, kCameraNear);
}

TEST_F(CameraControlTest, TheEyeStaysBetween2Point1And13FromThePlayerOr1000ForAnAdministrator) {
    struct Case {
        uint32_t gameMaster;
        int32_t gmFlag;
        float farthest;
    } cases[] = {{0, 0, 13.0f}, {1, 1, 13.0f}, {1, 0, 1000.0f}};
    for (const Case& c : cases) {
        g_GameData.m_IsGameMaster = c.gameMaster;
        g_WorldMgr.gmFlag = c.gmFlag;
        Eye() = {100.0f, kStand + 2.0f, 95.0f};
        // Each update moves the eye by at most 1.5, so 20 of them cover up to 30, more than enough
        // to reach the near limit.
        for (int frame = 0; frame < 20; ++frame) {
            Mouse(0, 0, 1200);
            g_WorldMgr.UpdateCamera(0);
        }
        EXPECT_NEAR(EyeDistance(), 2.1f, kCameraNear);
        // The far limit of 1000 sets this count: 1000 - 2.1 = 997.9 needs 666 steps of 1.5, and
        // 800 leave some to spare.
        for (int frame = 0; frame < 800; ++frame) {
            Mouse(0, 0, -1200);
            g_WorldMgr.UpdateCamera(0);
        }
        EXPECT_NEAR(EyeDistance(), c.farthest, 0.01f) << c.gameMaster << " " << c.gmFlag;
    }
}

TEST_F(CameraControlTest, AnEyeOnThePlayersCentreIsKept) {
    // With no distance between eye and player there is no direction to zoom or turn along;
    // normalising a zero vector would divide by zero and spread NaN through the camera.
    Eye() = Position();
    Mouse(0, 0, 120);
    g_WorldMgr.UpdateCamera(1);
    EXPECT_EQ(Eye(), Position());
    g_Input.m_nRButton = kButtonHeld;
    g_nRightDragX = 40;
    g_WorldMgr.UpdateCamera(1);
    EXPECT_TRUE(std::isfinite(Eye().x) && std::isfinite(Eye().y) && std::isfinite(Eye().z));
}

TEST_F(CameraControlTest, RightDragAndArrowsTurnTheEyeAboutThePlayer) {
    g_fFrameElapsedTime = 0.16f;
    struct Case {
        const char* name;
        int32_t dragX;
        int key;
        float degrees;
    } cases[] = {
        // (2 x 3 - 1) x 11 x 0.02 / 0.16 = 6.875: 6 degrees a second for 0.16 s.
        {"drag right", 11, 0, 6 * 0.16f},
        {"drag left", -11, 0, -6 * 0.16f},
        {"right arrow", 0, kRight, 150 * 0.16f},
        {"left arrow", 0, kLeft, -150 * 0.16f},
    };
    for (const Case& c : cases) {
        Eye() = {100.0f, kStand + 2.0f, 95.0f};
        // The button is held only for the drag cases, which shows that the arrows turn the eye
        // without it.
        g_Input.m_nRButton = c.dragX != 0 ? kButtonHeld : kButtonUp;
        g_nRightDragX = c.dragX;
        Mouse(0, 0, 0);
        Keys({c.key});
        g_WorldMgr.UpdateCamera(1);
        EXPECT_NEAR(Bearing(), c.degrees, 0.01f) << c.name;
        // No turn without the permission.
        const Vec3 eye = Eye();
        // The same drag and key are still set, so only the missing permission can keep the eye
        // where it is.
        g_WorldMgr.UpdateCamera(0);
        EXPECT_EQ(Eye(), eye) << c.name;
    }
}

TEST_F(CameraControlTest, PitchStopsShortOfAVerticalViewAndTheInvertSettingFlipsIt) {
    // Short frames make small turns, so the eye can come close to the limit: the steepest view has
    // to land between 0.93 and 0.95, about 68 to 72 degrees.
    g_fFrameElapsedTime = 0.02f;
    float steepest = 0.0f;
    for (int key : {kUp, kDown}) {
        Eye() = {100.0f, kStand + 2.0f, 95.0f};
        for (int frame = 0; frame < 300; ++frame) {
            Keys({key});
            g_WorldMgr.UpdateCamera(1);
            ASSERT_LT(std::fabs(Vertical()), 0.95f) << key << " " << frame;
        }
        steepest = std::max(steepest, std::fabs(Vertical()));
    }
    EXPECT_GT(steepest, 0.93f);

    // Inverted, Up turns the way Down does.
    const auto rise = [this](int key, int32_t invert) {
        g_Settings.USER.INV_MOUSE_UPDOWN = invert;
        Eye() = {100.0f, kStand + 2.0f, 95.0f};
        Keys({key});
        g_WorldMgr.UpdateCamera(1);
        return Eye().y - (kStand + 2.0f);
    };
    // Without this check the two comparisons below would also pass if the keys moved nothing.
    EXPECT_NE(rise(kUp, 0), 0.0f);
    EXPECT_NEAR(rise(kUp, 1), rise(kDown, 0), 1e-5f);
    EXPECT_NEAR(rise(kDown, 1), rise(kUp, 0), 1e-5f);
}

TEST_F(CameraControlTest, TheFollowStepKeepsTheEyeAboveTheGroundUnlessItIsNearThePlayer) {
    // The eye is 5 behind the player, outside the 3.0 within which it is left alone, so it is
    // lifted from -3 to 0.5.
    Eye() = {100.0f, -3.0f, 95.0f};
    g_WorldMgr.FollowCamera();
    EXPECT_NEAR(Eye().y, 0.5f, kCameraNear);
    Eye() = {100.0f, -1.0f, 98.5f};  // within 3.0
    g_WorldMgr.FollowCamera();
    EXPECT_NEAR(Eye().y, -1.0f, kCameraNear);
}

TEST_F(CameraControlTest, HomeOrTheMiddleButtonTurnsHalfAroundAtOnce) {
    for (const char* how : {"home", "middle"}) {
        Eye() = {100.0f, kStand + 2.0f, 95.0f};
        const bool home = std::string(how) == "home";
        Keys({home ? kHome : 0});
        Mouse(0, 0, 0, {home ? 7 : 2});
        g_WorldMgr.UpdateCamera(0);
        // From 5 behind the player at z 100 the eye goes to 5 in front: 95 becomes 105.
        EXPECT_NEAR(Eye().z, 105.0f, kCameraNear) << how;
        // The camera that draws gets the new eye in the same update, without the follow step's
        // lag.
        EXPECT_EQ(g_Camera.m_vEye, Eye()) << how;
        // Held: no second turn.
        Keys({home ? kHome : 0});
        Mouse(0, 0, 0, {home ? 7 : 2});
        g_WorldMgr.UpdateCamera(0);
        EXPECT_NEAR(Eye().z, 105.0f, kCameraNear) << how;
        Keys({});
        Mouse(0, 0, 0);
    }
}

TEST_F(CameraControlTest, FirstPersonSeesFromTheEyesIgnoresTheWheelAndStopsShortOfVertical) {
    g_WorldMgr.firstPerson = 1;
    // Copies, because FollowCamera overwrites what the references point to.
    const Vec3 eyeBefore = Eye(), lookBefore = LookAt();
    g_WorldMgr.FollowCamera();
    EXPECT_EQ(Eye(), (Vec3{100.0f, kStand + 0.8f, 100.0f}));
    // The look-at point shifts by the same vector as the eye, so entering first person keeps the
    // direction of view.
    const Vec3 lookMoved = lookBefore + (Eye() - eyeBefore);
    EXPECT_NEAR(plat::math::Length(LookAt() - lookMoved), 0.0f, kCameraNear);
    const Vec3 look = LookAt();
    Mouse(0, 0, 120);
    g_WorldMgr.UpdateCamera(1);
    EXPECT_EQ(Eye(), (Vec3{100.0f, kStand + 0.8f, 100.0f}));
    EXPECT_EQ(LookAt(), look);
    // Half a second a frame makes the turns large, so a limit checked only before turning would be
    // overshot. First person allows 0.99, steeper than the 0.95 of the outside view.
    g_fFrameElapsedTime = 0.5f;
    for (int frame = 0; frame < 50; ++frame) {
        Mouse(0, 0, 0);
        Keys({kUp});
        g_WorldMgr.UpdateCamera(1);
        ASSERT_LE(std::fabs(Vertical()), 0.99f);
    }
}

TEST_F(CameraControlTest, TheLagIsTenWhileMovingAnd1Point5WhileSittingDownOrStandingUp) {
    struct Case {
        int32_t state;
        float lag;
    } cases[] = {{1, 10.0f}, {3, 10.0f}, {5, 1.5f}, {6, 1.5f}, {0, 4.0f}, {7, 4.0f}};
    for (const Case& c : cases) {
        // Set again before each state, so the 4.0 expected for states 0 and 7 shows that they
        // leave the lag as it was.
        g_WorldMgr.camera.m_fLookAtSpeed = 4.0f;
        player_->state = c.state;
        g_WorldMgr.FollowCamera();
        EXPECT_EQ(g_WorldMgr.camera.m_fLookAtSpeed, c.lag) << c.state;
    }
}

}  // namespace
}  // namespace movement_test
