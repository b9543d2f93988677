// The own player's physics: gravity and the jump's rise, slope sliding, small moves, hanging in
// the air, roofs, water, the world's edge and the landing report.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/vector.h"
#include "tests/world/input/movement_fixture.h"

namespace movement_test {
namespace {

using MovementPhysicsTest = MovementTest;

// The speed is updated before the move, so the first frame already falls at -2.98 * 1.28 = -3.81.
// The eighth would reach -21.5 and is held at -20. The 40 frames drop the player by about 72
// units, so a start at 500 keeps the ground out of play.
TEST_F(MovementPhysicsTest, TheFallSpeedGrowsBy2Point8PerSecondOfItselfDownTo20) {
    Place({100.0f, 500.0f, 100.0f});
    float v = -2.98f;
    for (int frame = 0; frame < 40; ++frame) {
        const float y = Position().y;
        v = std::max(v + v * kDt * 2.8f, -20.0f);
        MoveFrame();
        ASSERT_NEAR(g_PlayerMovement.fallSpeed, v, kNear) << frame;
        ASSERT_NEAR(Position().y - y, v * kDt, 1e-3f) << frame;
    }
    EXPECT_EQ(g_PlayerMovement.fallSpeed, -20.0f);
}

// The rise is added to the fall speed without replacing it: -3.81 + 9 over 0.1 s lifts the player
// by about 0.52 in the first frame.
TEST_F(MovementPhysicsTest, AJumpRisesByNinePerSecondOnTopOfTheFall) {
    g_PlayerMovement.airborne = 1;
    MoveFrame();
    const float v = -2.98f * (1.0f + kDt * 2.8f);
    EXPECT_NEAR(Position().y - kStand, (v + 9.0f) * kDt, kNear);
    EXPECT_EQ(g_PlayerMovement.falling, 0) << "a rising jump is not a fall";
}

TEST(SlopeSlideTest, SteeperGroundSlidesFasterDownhillAndGentleGroundNotAtAll) {
    struct Case {
        float ny, factor;
    } cases[] = {{0.9f, 0},    {0.5f, 0},    {0.4f, 0.6f},  {0.3f, 0.7f},
                 {0.2f, 2.4f}, {0.1f, 2.7f}, {0.05f, 4.75f}};
    for (const Case& c : cases) {
        // Ground rising toward -x: the normal leans to +x, downhill.
        const Vec3 n{std::sqrt(1.0f - c.ny * c.ny), c.ny, 0.0f};
        const Vec3 slide = SlopeSlide(n, 0.1f, 3);
        // The downhill vector n x (n x up) of a unit normal is n.x long.
        const float length = plat::math::Length(slide);
        EXPECT_NEAR(length, 0.1f * 3.0f * c.factor * n.x, 1e-5f) << c.ny;
        if (c.factor > 0) {
            EXPECT_GT(slide.x, 0.0f) << c.ny;
            EXPECT_LT(slide.y, 0.0f) << c.ny;
        }
    }
}

// The first step of 0.05 is held back, not lost: the second frame moves both at once, by 0.1.
TEST_F(MovementPhysicsTest, MovesTooSmallToMakeAddUpUntilTheyCount) {
    g_fFrameElapsedTime = 0.01f;  // steps of 0.05: 0.0025 squared
    Keys({kW});
    MoveFrame();
    EXPECT_EQ(Position().z, 100.0f);
    Keys({kW});
    MoveFrame();
    EXPECT_NEAR(Position().z, 100.1f, kNear);
}

TEST_F(MovementPhysicsTest, HangingHighOverOpenGroundForMoreThan500FramesPutsThePlayerDown) {
    // Frames this short keep the fall under one unit over 500 frames even at the top speed of 20,
    // so the drop to the ground in frame 501 can come only from the frame count.
    g_fFrameElapsedTime = 0.0001f;
    Place({100.0f, 100.0f, 100.0f});
    for (int frame = 0; frame < 500; ++frame) {
        MoveFrame();
    }
    EXPECT_GT(Position().y, 90.0f);
    MoveFrame();
    EXPECT_NEAR(Position().y, kStand, 1e-3f);
}

// The limit is lastObjectHeight less 0.3, here 4.7. Short frames fall by a few hundredths each, so
// the check runs on both sides of the limit.
TEST_F(MovementPhysicsTest, ARoofIsKeptUntilThePlayerIsMoreThan0Point3BelowIt) {
    g_fFrameElapsedTime = 0.01f;
    Place({100.0f, 5.0f, 100.0f});
    player_->onObject = 1;
    g_PlayerMovement.lastObjectHeight = 5.0f;
    for (int frame = 0; frame < 40; ++frame) {
        MoveFrame();
        EXPECT_EQ(player_->onObject, Position().y >= 4.7f ? 1 : 0) << Position().y;
    }
    EXPECT_LT(Position().y, 4.7f);
}

TEST_F(MovementPhysicsTest, WaterHoldsThePlayerAtItsSurface) {
    g_WorldMgr.isDungeon = 1;  // no floor under the player
    for (int frame = 0; frame < 30; ++frame) {
        MoveFrame();
    }
    EXPECT_EQ(Position().y, -0.4f);
    EXPECT_EQ(player_->inWater, 1);
}

TEST_F(MovementPhysicsTest, ThePlayerStaysOneUnitInsideTheWorldsEdges) {
    g_WorldMgr.worldSize = 200;
    struct Case {
        Vec3 from, direction, to;
    } cases[] = {
        {{1.2f, kStand, 100.0f}, {-1, 0, 0}, {1.0f, kStand, 100.0f}},
        {{198.8f, kStand, 100.0f}, {1, 0, 0}, {199.0f, kStand, 100.0f}},
        {{100.0f, kStand, 1.1f}, {0, 0, -1}, {100.0f, kStand, 1.0f}},
        {{100.0f, kStand, 198.9f}, {0, 0, 1}, {100.0f, kStand, 199.0f}},
    };
    for (const Case& c : cases) {
        Place(c.from);
        // This mode moves the player along m_PushDirection, so no keys are needed to reach the
        // edges.
        g_GameData.m_ControlModeC = 1;
        g_GameData.m_PushDirection = c.direction;
        MoveFrame();
        EXPECT_NEAR(Position().x, c.to.x, kNear);
        EXPECT_NEAR(Position().z, c.to.z, kNear);
    }
}

TEST_F(MovementPhysicsTest, AFallReportsItsLandingOnceAtMostEveryHalfSecondAndNeverInWater) {
    struct Case {
        const char* name;
        float height;
        int32_t dungeon;
        uint32_t sinceLastSend;
        size_t reports;
    } cases[] = {
        {"a real fall", 4.0f, 0, 5000, 1},
        {"a step down", kStand + 0.05f, 0, 5000, 0},
        {"just after a send", 4.0f, 0, 300, 0},
        {"into water", 4.0f, 1, 5000, 0},
    };
    for (const Case& c : cases) {
        g_WorldMgr.isDungeon = c.dungeon;
        // Fall and landing state carried over from the previous case would change whether this one
        // reports.
        g_PlayerMovement = {};
        Place({100.0f, kStand, 100.0f});
        MoveFrame();  // standing
        Place({100.0f, c.height, 100.0f});
        g_PlayerMovement.lastLandingHeight = c.height;
        Sent();
        size_t reports = 0;
        for (int frame = 0; frame < 20; ++frame) {
            // Rewritten before each frame so the time since the last send stays at the case's
            // value. At 300 ms a report stays blocked for the whole fall, and at 5000 ms it never
            // is.
            g_MoveSync.lastSendTime = plat::Milliseconds() - c.sinceLastSend;
            MoveFrame();
            reports += SentWith("0105").size();
        }
        EXPECT_EQ(reports, c.reports) << c.name;
    }
}

}  // namespace
}  // namespace movement_test
