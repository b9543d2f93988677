// A monster walking to the server's positions, turning, fading, and its animation: frame rates,
// the hit at mid-swing, the ends of motions, death and the idle fidget.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/world/entity_fixture.h"

namespace world_test {
namespace {

// Drives a CMonster one frame at a time and reads its public fields back. Update handles position,
// facing, fading and the choice of motion; UpdateAnimation advances the frame, lands the pending
// hit and runs the dead and idle timers. They meet in the motion request: Update sets nextMotion
// and blending, and a later UpdateAnimation makes the switch. Both depend on globals such as the
// rows in g_GameData and g_fFrameElapsedTime, so a test that needs a row installs it before making
// the monster.
class MonsterMotionTest : public EntityTest {
protected:
    void SetUp() override {
        EntityTest::SetUp();
        LoadLists();
    }
};

// The speed is the distance byte plus 2 * (moveClass - 2), less a fixed slowdown of 0.3, over the
// row's time. Walking in class 4 gives (3 + 4 - 0.3) / 1 s * 0.1 s = 0.67; running in class 2
// gives 6 - 0.3 = 5.7 units per second.
TEST_F(MonsterMotionTest, WalkingSpeedFollowsTheRowTheMoveClassAndTheOverride) {
    struct Case {
        const char* what;
        int32_t running;
        uint8_t moveClass;
        int32_t overrideOn;
        float expectedStep;  // after one frame of 0.1 s
    };
    const Case cases[] = {
        {"walk byte 3 over 1000 ms, class 2: 2.7 units/s", 0, 2, 0, 0.27f},
        {"class 4 adds 4 to the distance: 6.7 units/s", 0, 4, 0, 0.67f},
        {"class 3 adds 2", 0, 3, 0, 0.47f},
        {"run byte 6 over 1000 ms: 5.7 units/s", 1, 2, 0, 0.57f},
        {"the override is the step per frame", 0, 2, 1, 0.05f},
    };
    GameStateBuilder(g_GameData).MonsterRows({Row(7)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMonster& m = Monster();
        m.running = c.running;
        m.moveClass = c.moveClass;
        // The override replaces the whole formula and is not scaled by the frame time, so 0.05
        // stays 0.05 and does not become 0.005.
        m.speedOverrideOn = c.overrideOn;
        m.speedOverride = 0.05f;
        m.targetPosition = {10.0f, 0.0f, 0.0f};
        m.targetFacing = m.facing;
        m.Update();
        EXPECT_NEAR(m.position.x, c.expectedStep, 1e-4f);
        EXPECT_FLOAT_EQ(m.position.z, 0.0f);
        EXPECT_EQ(m.moving, 1);
        EXPECT_EQ(m.action, kMonsterActionMoving);
    }
}

// Two reasons end in the same snap. A target too far away moves the position only; a row that
// gives no positive step also takes the facing at once, since the turn uses the same step.
TEST_F(MonsterMotionTest, AStepThatCannotWalkPutsTheMonsterOnItsTarget) {
    struct Case {
        const char* what;
        NamedRow row;
        uint8_t moveClass;
        Vec3 target;
        bool noStep;  // the facing is taken at once as well
    };
    // Move class 0 takes 4 off the byte, so 1 - 4 - 0.3 is negative. Class 2 changes nothing, so a
    // byte of 0 leaves -0.3. Both are handled like a time of 0.
    const Case cases[] = {
        {"a target 20 away is taken at once", {}, 2, {20.0f, 0.0f, 0.0f}, false},
        {"a target 35 away too", {}, 2, {0.0f, 0.0f, 35.0f}, false},
        {"a move time of 0", {{"normaltime", 0}}, 2, {5.0f, 0.0f, 0.0f}, true},
        {"a distance byte the move class makes negative", {{"normalstep", 1}}, 0, {5, 0, 0}, true},
        {"a distance of 0 with only the slowdown left", {{"normalstep", 0}}, 2, {5, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameStateBuilder(g_GameData).MonsterRows({Row(7, c.row)});
        CMonster& m = Monster();
        m.running = 0;
        m.moveClass = c.moveClass;
        m.action = kMonsterActionMoving;
        m.targetPosition = c.target;
        m.targetFacing = {1.0f, 0.0f, 0.0f};
        m.Update();
        EXPECT_FLOAT_EQ(m.position.x, c.target.x);
        EXPECT_FLOAT_EQ(m.position.z, c.target.z);
        EXPECT_EQ(m.moving, 0);
        EXPECT_EQ(m.action, kMonsterActionIdle);
        EXPECT_EQ(m.facing == m.targetFacing, c.noStep);
    }
}

// No row for 404 is installed here, so Update returns early and position, facing and maxHp keep
// their initial values despite the new targets.
TEST_F(MonsterMotionTest, WithoutAnInfoRowNothingMoves) {
    CMonster& m = Monster(404);
    m.targetPosition = {3.0f, 0.0f, 0.0f};
    m.targetFacing = {1.0f, 0.0f, 0.0f};
    m.hp = 50;
    m.Update();
    EXPECT_EQ(m.position, (Vec3{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(m.facing, (Vec3{0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(m.maxHp, 0) << "the step ends before the hit points are looked at";
}

// The facing moves along the straight line between the two vectors, by the same step as the walk,
// and is not renormalised on the way. That line is 1.414 long, so a step of 0.27 changes x and z
// by 0.191 each, to about (0.191, 0, 0.809).
TEST_F(MonsterMotionTest, TurningStepsTowardTheTargetFacingAndKeepsItLevel) {
    GameStateBuilder(g_GameData).MonsterRows({Row(7)});
    CMonster& m = Monster();
    m.running = 0;
    m.targetFacing = {1.0f, 0.0f, 0.0f};
    m.Update();  // 0.27 along the way from +z to +x
    const float along = 0.27f / std::sqrt(2.0f);
    EXPECT_NEAR(m.facing.x, along, 1e-4f);
    EXPECT_NEAR(m.facing.z, 1.0f - along, 1e-4f);
    // Six steps already cover 1.62 of the 1.414 needed, so the further ones show that the facing
    // does not overshoot.
    for (int i = 0; i < 10; ++i) {
        m.Update();
    }
    EXPECT_EQ(m.facing, (Vec3{1.0f, 0.0f, 0.0f}));
}

// A distance of 0.001 counts as arrived, and the position is set whatever the action. Only the
// request for idle depends on the state, as it would cut off an attack or a fidget.
TEST_F(MonsterMotionTest, ArrivalAsksForIdleUnlessAttackingOrFidgeting) {
    GameStateBuilder(g_GameData).MonsterRows({Row(7)});
    struct Case {
        const char* what;
        int32_t action;
        uint8_t fidgeting;
        bool idles;
    };
    const Case cases[] = {
        {"a moving monster stops", kMonsterActionMoving, 0, true},
        {"an attack goes on", kMonsterActionAttacking, 0, false},
        {"a fidget goes on", kMonsterActionMoving, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMonster& m = Monster();
        ASSERT_TRUE(m.ModelLoaded());
        m.motion = kMonsterRun;
        m.action = c.action;
        m.fidgeting = c.fidgeting;
        m.targetPosition = {0.001f, 0.0f, 0.0f};
        m.targetFacing = m.facing;
        m.Update();
        EXPECT_EQ(m.blending, c.idles ? 1 : 0);
        EXPECT_EQ(m.nextMotion, c.idles ? kMonsterIdle : 0);
        EXPECT_EQ(m.action, c.idles ? kMonsterActionIdle : c.action);
        EXPECT_FLOAT_EQ(m.position.x, 0.001f) << "on the target in every case";
    }
}

TEST_F(MonsterMotionTest, WalkingAsksForTheWalkOrRunMotion) {
    GameStateBuilder(g_GameData).MonsterRows({Row(7)});
    for (int32_t running : {0, 1}) {
        CMonster& m = Monster();
        m.running = running;
        m.targetPosition = {10.0f, 0.0f, 0.0f};
        m.targetFacing = m.facing;
        m.Update();
        EXPECT_EQ(m.blending, 1);
        EXPECT_EQ(m.nextMotion, running != 0 ? kMonsterRun : kMonsterWalk);
    }
}

// A frame of 0.1 s changes alpha by 0.05, so going from 1 to 0 takes 20 frames. The 26 run here
// show that alpha stops at the bound and that fading is cleared there.
TEST_F(MonsterMotionTest, AFadeMovesHalfAUnitPerSecondAndEndsAtItsBound) {
    GameStateBuilder(g_GameData).MonsterRows({Row(7)});
    CMonster& out = Monster();
    out.fading = 1;
    out.alphaTarget = 0.0f;
    out.Update();
    EXPECT_NEAR(out.alpha, 0.95f, 1e-5f);
    for (int i = 0; i < 25; ++i) {
        out.Update();
    }
    EXPECT_FLOAT_EQ(out.alpha, 0.0f);
    EXPECT_EQ(out.fading, 0);
    EXPECT_TRUE(out.IsFadedOut());

    CMonster& in = Monster();
    in.alpha = 0.0f;
    in.alphaTarget = 1.0f;
    in.fading = 1;
    for (int i = 0; i < 19; ++i) {
        in.Update();
    }
    EXPECT_NEAR(in.alpha, 0.95f, 1e-4f);
    EXPECT_EQ(in.fading, 1);
    in.Update();
    in.Update();
    EXPECT_FLOAT_EQ(in.alpha, 1.0f);
    EXPECT_EQ(in.fading, 0);
}

// Standing still, the rate is 15 + 5 * speedClass frames per second; while moving it is 10 + 10 *
// moveClass. Speed class 3 and move class 2 both give 30, or 3 frames in a 0.1 s step.
TEST_F(MonsterMotionTest, FrameRatesFollowTheSpeedClassAndTheMoveClassWhileMoving) {
    GameStateBuilder(g_GameData).MonsterRows({Row(7)});
    for (uint8_t speed = 0; speed <= 6; ++speed) {
        CMonster& m = Monster();
        m.speedClass = speed;
        m.UpdateAnimation();
        EXPECT_NEAR(m.frame, 0.1f * (15.0f + 5.0f * speed), 1e-4f) << int{speed};
    }
    for (uint8_t move = 0; move <= 4; ++move) {
        CMonster& m = Monster();
        m.motion = kMonsterWalk;
        m.moving = 1;
        m.moveClass = move;
        m.UpdateAnimation();
        EXPECT_NEAR(m.frame, 0.1f * (10.0f + 10.0f * move), 1e-4f) << int{move};
    }
}

// The blend gains 3 frames per step and needs more than 5, so the switch comes in the second call.
// Until then the old motion's frame stands still, and the new motion starts from 0, not from 7.
TEST_F(MonsterMotionTest, ABlendSwitchesMotionAboveFiveFramesAndRestartsIt) {
    GameStateBuilder(g_GameData).MonsterRows({Row(7)});
    CMonster& m = Monster();
    m.frame = 7.0f;
    m.RequestMotion(kMonsterWalk);
    m.UpdateAnimation();  // 3 blend frames
    EXPECT_EQ(m.motion, kMonsterIdle);
    EXPECT_FLOAT_EQ(m.frame, 7.0f) << "the frame waits for the blend";
    m.UpdateAnimation();  // 6
    EXPECT_EQ(m.motion, kMonsterWalk);
    EXPECT_EQ(m.blending, 0);
    EXPECT_FLOAT_EQ(m.frame, 0.0f);
}

// The hit belongs to the one step that crosses the half. The frames run 1.5, 3, 4.5 and 6, so the
// fourth step passes 5 and takes 30 from 500. A step from 6 to 7.5 crosses nothing.
TEST_F(MonsterMotionTest, ThePendingHitLandsOnceInTheStepCrossingHalfTheAttack) {
    GameStateBuilder(g_GameData).MonsterRows({Row(7)});
    CCharacter& target = Player(50, "Hero");
    CMonster& m = Monster();
    m.action = kMonsterActionAttacking;
    m.motion = kMonsterAttack1;
    m.hitPending = 1;
    m.attackTarget = 50;
    m.pendingHp = 30;
    m.hitKind = 0;
    g_fFrameElapsedTime = 0.05f;  // 1.5 frames a step at speed class 3; half is frame 5
    for (int step = 1; step <= 3; ++step) {
        m.UpdateAnimation();
        EXPECT_EQ(target.hp, 500u) << "step " << step;
        EXPECT_EQ(m.hitPending, 1);
    }
    m.UpdateAnimation();  // 4.5 -> 6
    EXPECT_EQ(target.hp, 470u);
    EXPECT_EQ(m.hitPending, 0);
    EXPECT_EQ(m.hitKind, 2);
    m.hitPending = 1;  // a second result must wait for the next swing
    m.UpdateAnimation();
    EXPECT_EQ(target.hp, 470u);
}

TEST_F(MonsterMotionTest, AHitOnAnAbsentCharacterStaysPending) {
    GameStateBuilder(g_GameData).MonsterRows({Row(7)});
    CMonster& m = Monster();
    m.hitPending = 1;
    m.attackTarget = 77;
    m.hitKind = 0;
    m.ApplyPendingHit();
    EXPECT_EQ(m.hitPending, 1);
    EXPECT_EQ(m.hitKind, 0);
}

// One step adds 3 frames, so 9.9 passes the end. The looping motions restart at exactly 0 without
// carrying the excess over; the others blend to idle and drop the attack action.
TEST_F(MonsterMotionTest, PastTheLastFrameEachMotionWrapsReturnsToIdleOrHolds) {
    GameStateBuilder(g_GameData).MonsterRows({Row(7)});
    struct Case {
        int32_t motion;
        bool wraps;
    };
    for (const Case& c : {Case{0, true}, Case{1, true}, Case{6, true}, Case{2, false},
                          Case{3, false}, Case{4, false}, Case{7, false}, Case{8, false}}) {
        SCOPED_TRACE(c.motion);
        CMonster& m = Monster();
        m.motion = c.motion;
        m.action = c.wraps ? kMonsterActionIdle : kMonsterActionAttacking;
        m.frame = 9.9f;
        m.UpdateAnimation();
        if (c.wraps) {
            EXPECT_FLOAT_EQ(m.frame, 0.0f);
            EXPECT_EQ(m.blending, 0);
        } else {
            EXPECT_EQ(m.blending, 1);
            EXPECT_EQ(m.nextMotion, kMonsterIdle);
            EXPECT_EQ(m.action, kMonsterActionIdle);
        }
    }
}

// Six steps of 0.5 s bring deadTime to exactly 3.0, which is not yet enough, so the height stays
// at 1. The seventh sinks the body by 0.5, one unit per second. Halves are exact in floats, so the
// boundary is sharp.
TEST_F(MonsterMotionTest, TheDyingMotionHoldsItsLastFrameAndSinksAfterThreeSeconds) {
    GameStateBuilder(g_GameData).MonsterRows({Row(7)});
    CMonster& m = Monster();
    m.motion = kMonsterDying;
    m.action = kMonsterActionDead;
    m.frame = 9.9f;
    m.position.y = 1.0f;
    g_fFrameElapsedTime = 0.5f;
    for (int step = 1; step <= 6; ++step) {  // 3.0 s of dead time
        m.UpdateAnimation();
        EXPECT_FLOAT_EQ(m.frame, static_cast<float>(kAnimationFrames));
    }
    EXPECT_FLOAT_EQ(m.deadTime, 3.0f);
    EXPECT_FLOAT_EQ(m.position.y, 1.0f);
    m.UpdateAnimation();
    EXPECT_FLOAT_EQ(m.position.y, 0.5f);
    EXPECT_EQ(m.motion, kMonsterDying);

    // Dead is final: the monster's step only asks for the dying motion.
    m.targetPosition = {5.0f, 0.0f, 0.0f};
    m.Update();
    EXPECT_FLOAT_EQ(m.position.x, 0.0f);
}

TEST_F(MonsterMotionTest, AnIdleMonsterFidgetsAfterFiveSecondsOnAnEvenRand) {
    GameStateBuilder(g_GameData).MonsterRows({Row(7)});
    // Seeds whose first rand() is even and odd.
    uint32_t evenSeed = 0;
    uint32_t oddSeed = 0;
    // A seed of 0 means not found yet, so the search starts at 1. The parity of the first rand()
    // decides on the fidget.
    for (uint32_t seed = 1; evenSeed == 0 || oddSeed == 0; ++seed) {
        (plat::CrtRand(seed).Next() % 2 == 0 ? evenSeed : oddSeed) = seed;
    }
    for (bool even : {true, false}) {
        SCOPED_TRACE(even ? "even" : "odd");
        CMonster& m = Monster();
        m.idleTimer = plat::Milliseconds();
        Frame(0.1f);
        clock_.Advance(4900);
        m.UpdateAnimation();
        EXPECT_EQ(m.blending, 0) << "5000 ms have not passed";
        clock_.Advance(100);
        plat::Srand(even ? evenSeed : oddSeed);
        m.UpdateAnimation();
        EXPECT_EQ(m.blending, even ? 1 : 0);
        EXPECT_EQ(m.nextMotion, even ? kMonsterFidget : 0);
        EXPECT_EQ(m.fidgeting, even ? 1 : 0);
        // The timer restarts after an odd draw too, set back by 0, 1 or 2 whole seconds, so the
        // wait for the next draw varies.
        const uint32_t since = plat::Milliseconds() - m.idleTimer;
        EXPECT_TRUE(since == 0 || since == 1000 || since == 2000) << since;
    }

    // Any action resets the idle timer.
    CMonster& busy = Monster();
    busy.action = kMonsterActionMoving;
    busy.fidgeting = 1;
    clock_.Advance(9000);
    busy.UpdateAnimation();
    EXPECT_EQ(busy.idleTimer, plat::Milliseconds());
    EXPECT_EQ(busy.fidgeting, 0);
}

}  // namespace
}  // namespace world_test
