// The game scene's move sync: the move request every 500 ms while the player moves, one standing
// request when it stops, the facing angle on the wire, and what holds the requests back.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "state/net_work.h"
#include "tests/world/input/movement_fixture.h"
#include "world/game_scene_step.h"

namespace movement_test {
namespace {

// Drives StepGameScene on a fake clock and reads back the recorded move requests as hex text. Step
// sets moveState by hand, so what goes out depends on that value, the player's fields and
// g_MoveSync, which lives on from step to step. The first StepGameScene call starts the interval
// before a walk is counted, and the tests that loop over cases reset g_MoveSync so that one case
// cannot shorten the next one's wait. MoveFlags takes what it reads, so a call whose result is
// dropped just empties the record.
class GameSceneStepTest : public MovementTest {
protected:
    // 100 ms later, one game frame with the player's move state as the world input left it.
    void Step(int32_t moveState) {
        // The clock moves before the step, so the sixth Step after the start runs at 600 ms.
        clock_.Advance(100);
        g_WorldMgr.moveState = moveState;
        StepGameScene();
    }
    // The flag bytes of the move requests sent since the last call.
    std::vector<std::string> MoveFlags() {
        std::vector<std::string> flags;
        for (const std::string& r : SentWith("0105")) {
            // Two hex digits make a byte: the request code 0105 fills characters 0 to 3, and the
            // flag byte is characters 4 and 5.
            flags.push_back(r.substr(4, 2));
        }
        return flags;
    }
};

// The expected angles are cut to whole degrees, so a quarter turn just short of 90 reads 89.
// Facings toward +x match 360 minus the cut angle: 360 - 89 = 271, and a hair off +z gives 360 - 0
// = 360, not 0.
TEST(FacingAngleTest, WholeDegreesFromPlusZWithTheSinglePrecisionConstant) {
    const float hair = 1e-6f;
    const float half = std::sqrt(0.5f);
    struct Case {
        Vec3 facing;
        uint16_t angle;
    } cases[] = {
        {{0, 0, 1}, 0},         {{-1, 0, 0}, 89},    {{0, 0, -1}, 179}, {{1, 0, 0}, 271},
        {{-half, 0, half}, 44}, {{hair, 0, 1}, 360}, {{-2, 7, 0}, 89},  // the vertical part takes
                                                                        // no share
    };
    for (const Case& c : cases) {
        const float f[3] = {c.facing.x, c.facing.y, c.facing.z};
        // Starts at a value no case expects, so a call that returns true without writing the angle
        // fails.
        uint16_t angle = 9999;
        ASSERT_TRUE(FacingAngle(f, angle)) << c.facing.x << " " << c.facing.z;
        EXPECT_EQ(angle, c.angle) << c.facing.x << " " << c.facing.z;
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Vec3& bad : {Vec3{0, 0, 0}, Vec3{0, 1, 0}, Vec3{nan, 0, 1}, Vec3{inf, 0, 0}}) {
        const float f[3] = {bad.x, bad.y, bad.z};
        uint16_t angle = 0;
        EXPECT_FALSE(FacingAngle(f, angle)) << bad.x << " " << bad.y << " " << bad.z;
    }
}

TEST_F(GameSceneStepTest, AWalkSendsEveryHalfSecondAndOneStandingRequestAtTheEnd) {
    StepGameScene();  // the clock starts
    for (int frame = 0; frame < 12; ++frame) {
        Step(1);
    }
    EXPECT_EQ(MoveFlags(), (std::vector<std::string>{"81", "81"}));
    Step(0);
    Step(0);
    EXPECT_EQ(MoveFlags(), (std::vector<std::string>{"84"}));
}

TEST_F(GameSceneStepTest, TheRequestCarriesFlagsAngleAndPosition) {
    Place({1.0f, 2.0f, -1.0f});
    Face({1.0f, 0.0f, 0.0f});
    player_->onObject = 1;
    // After the code and the flag byte c4, the numbers are little-endian: 0f01 is 0x010f = 271,
    // 0000803f is 1.0, 00000040 is 2.0 and 000080bf is -1.0.
    g_WorldMgr.SendMoveStop();
    // motion 4 | 0x40 on an object | 0x80; 271 degrees; x, y, z.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"0105c40f010000803f00000040000080bf"}));
}

TEST_F(GameSceneStepTest, WhatTheMovingAndStoppingRequestsSay) {
    struct Case {
        const char* name;
        int32_t onLadder, chasing, running, stopState;
        std::vector<std::string> flags;
    } cases[] = {
        {"walking", 0, 0, 0, 0, {"80", "84"}},
        {"on a ladder", 1, 0, 1, 0, {"83", "83"}},
        {"chasing", 0, 1, 1, 0, {"01", "01"}},
        {"stopped at a goal", 0, 0, 1, 2, {"81"}},
    };
    for (const Case& c : cases) {
        g_MoveSync = {};
        player_->onLadder = c.onLadder;
        player_->running = c.running;
        g_WorldMgr.chasing = c.chasing;
        StepGameScene();
        for (int frame = 0; frame < 6; ++frame) {
            Step(1);
        }
        // The six steps before this sent one moving request. A stopState of 0 adds the standing
        // one here, while 2 ends the walk without it, and the Step(0) that follows adds nothing in
        // either case.
        Step(c.stopState);
        Step(0);
        EXPECT_EQ(MoveFlags(), c.flags) << c.name;
    }
}

TEST_F(GameSceneStepTest, SittingOrAHeldMoveSendsNothingAndKeepsTheWasMovingFlag) {
    CNetWork network;
    for (const char* hold : {"sitting down", "seated", "held"}) {
        g_MoveSync = {};
        StepGameScene();
        for (int frame = 0; frame < 6; ++frame) {
            Step(1);
        }
        MoveFlags();
        const std::string h = hold;
        player_->state = h == "sitting down" ? 5 : h == "seated" ? 7 : 0;
        g_pNetWork = h == "held" ? &network : nullptr;
        network.m_ZoneMoveFlag = 1;
        for (int frame = 0; frame < 8; ++frame) {
            // Standing and moving steps alternate for 800 ms, so both the standing request and a
            // due moving request are held back.
            Step(frame % 2);
        }
        EXPECT_TRUE(MoveFlags().empty()) << hold;
        EXPECT_EQ(g_MoveSync.wasMoving, 1u) << hold;
        // The global points at a local object, so it is cleared before that goes away; clearing it
        // also releases the held case.
        g_pNetWork = nullptr;
        player_->state = 0;
        Step(0);
        EXPECT_EQ(MoveFlags(), (std::vector<std::string>{"84"})) << hold;
    }
}

TEST_F(GameSceneStepTest, APositionOrFacingThatCannotBeSentStillRenewsTheSendTime) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const char* bad : {"position", "facing"}) {
        g_MoveSync = {};
        StepGameScene();
        const Vec3 good = Position();
        if (std::string(bad) == "position") {
            Place({nan, kStand, 100.0f});
        } else {
            Face({0.0f, 0.0f, 0.0f});
        }
        // The sixth step, at 600 ms, is the one that tries to send and is refused.
        for (int frame = 0; frame < 6; ++frame) {
            Step(1);
        }
        EXPECT_TRUE(MoveFlags().empty()) << bad;
        // The next request waits a full half second from the refused one.
        Place(good);
        Face({0.0f, 0.0f, 1.0f});
        for (int frame = 0; frame < 4; ++frame) {
            Step(1);
        }
        EXPECT_TRUE(MoveFlags().empty()) << bad;
        // Counted from the refusal, this step is at exactly 500 ms and still sends nothing; the
        // next, at 600 ms, sends.
        Step(1);
        Step(1);
        EXPECT_EQ(MoveFlags(), (std::vector<std::string>{"81"})) << bad;
        Step(0);
        MoveFlags();
    }
}

TEST_F(GameSceneStepTest, MovingClearsTheActionWaitOnTheNextStep) {
    StepGameScene();
    g_GameData.m_ActionWait = 1;
    Step(0);
    EXPECT_EQ(g_GameData.m_ActionWait, 1);
    Step(1);
    // Set again after the first moving step, so the zero below can only come from a step that
    // begins with the player already moving.
    g_GameData.m_ActionWait = 1;
    Step(1);
    EXPECT_EQ(g_GameData.m_ActionWait, 0);
}

}  // namespace
}  // namespace movement_test
