// The server's hold on the own player's movement: the pull toward a character, the wander and
// the push, with the acknowledgement the server waits for.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/world/input/movement_fixture.h"

namespace movement_test {
namespace {

using MovementEffectsTest = MovementTest;

// The stop lies at 103.2 - 0.5 = 102.7. Steps of 0.5 reach 102.5 after five frames and the sixth
// has only 0.2 left, so the other six frames would show any rocking around the stop.
TEST_F(MovementEffectsTest, APullStopsHalfAUnitShortOfThePullerWithoutRocking) {
    auto puller = std::make_unique<CCharacter>();
    puller->objectId = 7;
    Put(puller->position, {100.0f, kStand, 103.2f});
    ASSERT_NE(g_WorldMgr.AddCharacter(std::move(puller)), nullptr);
    g_GameData.m_ControlModeA = 1;
    g_GameData.m_PullCharacterId = 7;
    g_bAutoRun = 1;
    std::vector<float> zs;
    for (int frame = 0; frame < 12; ++frame) {
        Keys({kS});  // the player's own keys do nothing meanwhile
        MoveFrame();
        zs.push_back(Position().z);
    }
    // The pull also ends the auto run that was on when it began.
    EXPECT_EQ(g_bAutoRun, 0);
    EXPECT_NEAR(zs[0], 100.5f, kNear);
    EXPECT_NEAR(zs.back(), 102.7f, 1e-3f);
    for (size_t i = 1; i < zs.size(); ++i) {
        EXPECT_GE(zs[i], zs[i - 1]) << "never back";
        EXPECT_LE(zs[i], 102.7f + 1e-3f) << "never past the stop";
    }
}

TEST_F(MovementEffectsTest, APullByACharacterNotInViewCreepsAlongZ) {
    g_GameData.m_ControlModeA = 1;
    g_GameData.m_PullCharacterId = 99;
    MoveFrame();
    MoveFrame();
    // Two frames give 0.2, so 0.1 a frame instead of the usual 0.5.
    EXPECT_NEAR(Position().z, 100.2f, kNear);
    EXPECT_NEAR(Position().x, 100.0f, kNear);
}

TEST_F(MovementEffectsTest, AWanderDrawsItsWayAndTimeFromTheGeneratorAndKeepsThemUntilDue) {
    // Matches the game's draws because SetUp reset the shared generator; the angle must be drawn
    // before the time, which falls in 1000 to 4999 ms.
    plat::CrtRand expected;
    const int degrees = expected.Next() % 360;
    const int lasts = expected.Next() % 4000 + 1000;
    const float a = static_cast<float>(degrees) * 0.017453292f;
    g_GameData.m_ControlModeB = 1;
    // Below zero counts as due, so the first frame draws, then already takes off its own 100 ms.
    g_GameData.m_WanderCountdown = -1;
    MoveFrame();
    EXPECT_EQ(g_GameData.m_WanderCountdown, lasts - 100);
    // The angle runs from +z toward +x: 90 degrees would be a step along +x.
    EXPECT_NEAR(Position().x - 100.0f, 0.5f * std::sin(a), kNear);
    EXPECT_NEAR(Position().z - 100.0f, 0.5f * std::cos(a), kNear);
    const Vec3 way = g_GameData.m_WanderDirection;
    MoveFrame();
    EXPECT_EQ(g_GameData.m_WanderDirection, way);
    EXPECT_EQ(g_GameData.m_WanderCountdown, lasts - 200);
}

TEST_F(MovementEffectsTest, APushFollowsTheServersDirectionAndTheAckGoesOutFirstAndOnce) {
    g_GameData.m_ControlModeC = 1;
    // Only the direction counts, not its length of 3: two frames still move 0.5 each, from 100 to
    // 99.
    g_GameData.m_PushDirection = {-3.0f, 0.0f, 0.0f};
    g_WorldMgr.moveAckPending = 1;
    g_nAutoAction = 3;
    MoveFrame();
    MoveFrame();
    EXPECT_NEAR(Position().x, 99.0f, kNear);
    EXPECT_EQ(g_nAutoAction, 0);
    EXPECT_EQ(SentWith("1202"), (std::vector<std::string>{"1202"}));
}

}  // namespace
}  // namespace movement_test
