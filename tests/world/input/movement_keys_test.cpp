// The own player's speeds and movement keys: forward and backward along the camera, double taps
// for auto-run and the back step, strafing, turning, jumping, typing and a player that cannot
// move.

#include <gtest/gtest.h>

#include <cmath>

#include "state/item_types.h"
#include "tests/world/input/movement_fixture.h"

namespace movement_test {
namespace {

using MovementKeysTest = MovementTest;

// On foot, classes 0 to 4 give speeds 3 to 7, class 255 gives none and an unlisted class such as 9
// falls back to 5. Stealth gives 8 in place of the class speed. A mount overrides both with 7 plus
// a mountValue of 0 to 10, so 8 gives 15, while 11 and -1 give the bare 7. Stealth on a mount of
// value 5 is therefore 12, not 8.
TEST_F(MovementKeysTest, RunSpeedByMoveClassStealthAndMountGrade) {
    struct Case {
        uint8_t moveSpeed, stealth, mountKind;
        int32_t mountValue;
        float speed;
    } cases[] = {
        {0, 0, 0, 0, 3},   {1, 0, 0, 0, 4},  {2, 0, 0, 0, 5},  {3, 0, 0, 0, 6},  {4, 0, 0, 0, 7},
        {255, 0, 0, 0, 0}, {9, 0, 0, 0, 5},  {0, 1, 0, 0, 8},  {2, 0, 1, 0, 7},  {2, 0, 1, 1, 8},
        {2, 0, 1, 2, 9},   {2, 0, 1, 3, 10}, {2, 0, 1, 8, 15}, {2, 0, 1, 9, 16}, {2, 0, 1, 10, 17},
        {2, 0, 1, 11, 7},  {2, 0, 1, -1, 7}, {0, 1, 1, 5, 12},
    };
    for (const Case& c : cases) {
        player_->moveSpeed = c.moveSpeed;
        player_->stealth = c.stealth;
        player_->mountKind = c.mountKind;
        player_->mountValue = c.mountValue;
        for (int32_t running : {1, 0}) {
            player_->running = running;
            g_WorldMgr.UpdateStepAndFacing();
            // Walking halves the step: with kDt at 0.1, speed 5 makes 0.5 running and 0.25
            // walking.
            const float expected = c.speed * kDt * (running != 0 ? 1.0f : 0.5f);
            EXPECT_NEAR(player_->stepLength, expected, kNear)
                << int(c.moveSpeed) << " stealth " << int(c.stealth) << " mount "
                << int(c.mountKind) << "/" << c.mountValue << " running " << running;
        }
    }
}

// W turns the player to the camera's horizontal view direction before stepping, so moving the eye
// 5 units behind on x is enough to redirect the run. Running asks for a motion that depends on the
// weapon in slot 5, walking for motion 1 whatever the weapon.
TEST_F(MovementKeysTest, ForwardRunsAlongTheCameraWithTheWeaponsRunMotionAndWalksWithMotion1) {
    player_->equipType[5] = 45;
    // The camera looks along +x: the player turns that way.
    g_WorldMgr.camera.m_vTargetEye = {95.0f, 3.0f, 100.0f};
    for (int32_t running : {1, 0}) {
        player_->running = running;
        const Vec3 before = Position();
        Keys({kW});
        MoveFrame();
        const float step = 5.0f * kDt * (running != 0 ? 1.0f : 0.5f);
        EXPECT_NEAR(Position().x - before.x, step, kNear) << running;
        EXPECT_NEAR(Position().z, before.z, kNear);
        EXPECT_NEAR(Position().y, kStand, kNear);
        EXPECT_EQ(At(player_->direction), (Vec3{1, 0, 0}));
        EXPECT_EQ(player_->state, 1);
        EXPECT_EQ(player_->nextMotion, running != 0 ? GetWeaponMotionRangeEnd(45) : 1);
        // The test takes over the requested motion by hand, so the walking pass starts from a
        // settled motion with nothing pending.
        player_->motion = player_->nextMotion;
        player_->motionPending = 0;
    }
    // The camera follows by the same amount.
    EXPECT_NEAR(g_WorldMgr.camera.m_vTargetEye.x, 95.0f + 0.75f, kNear);
}

// Backward rates are not half the forward ones on foot: class 2 runs at 5 but backs at 1.5, which
// is 0.3 in a frame of 0.2 s. Class 7 gets no distance yet still asks for motion 3, while 255 also
// stays in state 0 with no motion pending.
TEST_F(MovementKeysTest, BackwardByMoveClassMountAndNoneForAPlayerThatCannotMove) {
    struct Case {
        uint8_t moveSpeed, mountKind;
        float rate;
    } cases[] = {{0, 0, 0.5f}, {1, 0, 1.0f}, {2, 0, 1.5f},   {3, 0, 2.0f},
                 {4, 0, 2.5f}, {2, 1, 3.5f}, {255, 0, 0.0f}, {7, 0, 0.0f}};
    g_fFrameElapsedTime = 0.2f;  // every step big enough to make at once
    for (const Case& c : cases) {
        clock_.Advance(1000);  // no double tap
        player_->moveSpeed = c.moveSpeed;
        player_->mountKind = c.mountKind;
        player_->motion = 0;
        player_->motionPending = 0;
        player_->nextMotion = 0;
        const Vec3 before = Position();
        Keys({kS});
        MoveFrame();
        EXPECT_NEAR(before.z - Position().z, c.rate * 0.2f, kNear) << int(c.moveSpeed);
        EXPECT_EQ(At(player_->direction), (Vec3{0, 0, 1})) << "still facing forward";
        if (c.moveSpeed == 255) {
            EXPECT_EQ(player_->state, 0);
            EXPECT_EQ(player_->motionPending, 0);
        } else {
            EXPECT_EQ(player_->nextMotion, 3) << int(c.moveSpeed);
        }
        // A frame without keys ends the press, so the next case begins with a fresh one.
        Keys({});
        MoveFrame();
    }
}

// The idle motion is requested anew each frame, not just on the first. Clearing motionPending at
// the end of the loop is what makes a repeated request visible.
TEST_F(MovementKeysTest, APlayerThatCannotMoveGetsNoStepAndTheIdleMotionEveryFrame) {
    player_->moveSpeed = 255;
    player_->motion = 5;
    const Vec3 before = Position();
    for (int frame = 0; frame < 3; ++frame) {
        Keys({kW});
        MoveFrame();
        EXPECT_EQ(Position(), before);
        EXPECT_EQ(player_->nextMotion, 0);
        EXPECT_EQ(player_->motionPending, 1);
        EXPECT_EQ(player_->state, 0);
        player_->motionPending = 0;
    }
}

// The releases are what count: the first leaves auto-run off, and the second, soon after it, turns
// it on.
TEST_F(MovementKeysTest, WReleasedTwiceWithin300MsStartsAutoRunAndASingleTapStopsIt) {
    Keys({kW});
    MoveFrame();
    Keys({});
    MoveFrame();
    EXPECT_EQ(g_bAutoRun, 0);
    Keys({kW});
    MoveFrame();
    Keys({});
    MoveFrame();
    ASSERT_EQ(g_bAutoRun, 1);

    // It runs on with no key held.
    const float z = Position().z;
    Keys({});
    MoveFrame();
    EXPECT_NEAR(Position().z - z, 0.5f, kNear);

    // The frames held here separate this release from the earlier ones, so it counts as a single
    // tap and ends auto-run.
    for (int frame = 0; frame < 5; ++frame) {
        Keys({kW});
        MoveFrame();
    }
    Keys({});
    MoveFrame();
    EXPECT_EQ(g_bAutoRun, 0);
}

// The motion is settled by hand after each press so that the back step starts from idle. It shows
// as state 3 with motion 13 and is announced by exactly one message.
TEST_F(MovementKeysTest, STwiceWithin300MsIsABackStep) {
    Keys({kS});
    MoveFrame();
    Keys({});
    MoveFrame();
    player_->motion = 0;
    player_->motionPending = 0;
    Sent();
    Keys({kS});
    MoveFrame();
    player_->motion = 0;
    player_->motionPending = 0;
    Keys({});
    MoveFrame();
    EXPECT_EQ(g_PlayerMovement.backStep, 1);
    EXPECT_EQ(player_->state, 3);
    EXPECT_EQ(player_->nextMotion, 13);
    EXPECT_EQ(SentWith("0605"), (std::vector<std::string>{"060503"}));
}

// While strafing, W is taken relative to the forward direction held when the strafe began, not to
// the sideways facing. Q with W therefore moves half left and half forward, 0.354 on each axis for
// a step of 0.5. Releasing Q restores that same forward.
TEST_F(MovementKeysTest, StrafingLeftThenReleasingQFacesTheFormerForwardAgain) {
    Keys({kQ});
    MoveFrame();
    EXPECT_NEAR(Position().x, 100.0f - 0.5f, kNear) << "left of +z is -x";
    Keys({kQ, kW});
    MoveFrame();
    const float diagonal = 0.5f / std::sqrt(2.0f);
    EXPECT_NEAR(Position().x, 99.5f - diagonal, kNear);
    EXPECT_NEAR(Position().z, 100.0f + diagonal, kNear);
    Keys({kQ});
    MoveFrame();
    EXPECT_NEAR(Position().x, 99.5f - diagonal - 0.5f, kNear) << "the strafe keeps its reference";
    Keys({});
    MoveFrame();
    EXPECT_EQ(At(player_->moveDirection), (Vec3{0, 0, 1}));
    EXPECT_EQ(At(player_->direction), (Vec3{0, 0, 1}));
    EXPECT_EQ(g_PlayerMovement.strafing, 0);

    // Right, and back to forward.
    Keys({kE});
    MoveFrame();
    EXPECT_EQ(At(player_->moveDirection), (Vec3{1, 0, 0}));
    Keys({});
    MoveFrame();
    EXPECT_EQ(At(player_->direction), (Vec3{0, 0, 1}));
}

TEST_F(MovementKeysTest, ATurnsLeftAndDRightByTheStepTimes15DegreesWithTheCamera) {
    const Vec3 lookAt = g_WorldMgr.camera.m_vTargetLookAt;
    Keys({kA});
    // This must come before StepMovementKeys, because it sets the step length the turn angle is
    // made from: 0.5 times 15 gives 7.5 degrees.
    g_WorldMgr.UpdateStepAndFacing();
    g_WorldMgr.StepMovementKeys();
    const float degrees = 0.5f * 15.0f;  // step 0.5
    const float a = degrees * 0.017453292f;
    EXPECT_NEAR(player_->moveDirection[0], -std::sin(a), kNear);
    EXPECT_NEAR(player_->moveDirection[2], std::cos(a), kNear);
    const Vec3 eye = g_WorldMgr.camera.m_vTargetEye - lookAt;
    EXPECT_NEAR(eye.x, 5.0f * std::sin(a), kNear) << "the eye swings the other way, behind";
    EXPECT_NEAR(eye.z, -5.0f * std::cos(a), kNear);
    EXPECT_EQ(player_->state, 1);
    EXPECT_EQ(g_PlayerMovement.turnedByKeys, 1);

    Keys({kD});
    g_WorldMgr.UpdateStepAndFacing();
    g_WorldMgr.StepMovementKeys();
    EXPECT_NEAR(player_->moveDirection[0], 0.0f, kNear);
    EXPECT_NEAR(player_->moveDirection[2], 1.0f, kNear);
}

// On foot the jump starts its state and motion at once but holds back its messages. They go out in
// a later frame, the 0105 one before the 0605 one, once motionTime has moved on.
TEST_F(MovementKeysTest, AJumpOnFootSendsItsMotionOnceTheJumpAnimationHasBegun) {
    Keys({kSpace});
    MoveFrame();
    EXPECT_EQ(player_->state, 3);
    EXPECT_EQ(player_->motion, 8);
    EXPECT_TRUE(SentWith("0605").empty());
    // Held: no second jump.
    Keys({kSpace});
    MoveFrame();
    EXPECT_TRUE(SentWith("0605").empty());
    // Stands in for the jump animation having begun, which is what the held-back messages wait
    // for.
    player_->motionTime = 0.5f;
    Keys({kSpace});
    clock_.Advance(1000);
    MoveFrame();
    const std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].substr(0, 6), "010584");
    EXPECT_EQ(sent[1], "060502");
    EXPECT_GT(Position().y, kStand) << "airborne";
    // Down again: one landing report.
    std::vector<std::string> reports;
    for (int frame = 0; frame < 20; ++frame) {
        Keys({});
        MoveFrame();
        for (const std::string& r : SentWith("0105")) {
            reports.push_back(r.substr(0, 6));
        }
    }
    EXPECT_NEAR(Position().y, kStand, kNear);
    EXPECT_EQ(reports, (std::vector<std::string>{"010584"}));
}

TEST_F(MovementKeysTest, AJumpOnAMountGoesAtOnceAndNeverWithMountParam219) {
    player_->mountKind = 1;
    Keys({kSpace});
    MoveFrame();
    const std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].substr(0, 6), "010584");
    EXPECT_EQ(sent[1], "060502");
    EXPECT_EQ(player_->state, 3);

    // Resetting the state and running a frame without keys makes the next Space a new press, so
    // the missing message is due to mountParam and not to a held key.
    player_->state = 0;
    player_->mountParam = 219;
    Keys({});
    MoveFrame();
    Keys({kSpace});
    MoveFrame();
    EXPECT_TRUE(SentWith("0605").empty());
}

// The typing flag stays on throughout: it blocks the keys, including turning, but not auto-run's
// step of 0.5.
TEST_F(MovementKeysTest, WhileTypingNoKeyMovesButAutoRunStillRuns) {
    g_bTextInputActive = 1;
    const Vec3 before = Position();
    for (int key : {kW, kS, kQ, kE, kA, kSpace}) {
        Keys({key});
        MoveFrame();
    }
    EXPECT_EQ(Position(), before);
    EXPECT_EQ(At(player_->moveDirection), (Vec3{0, 0, 1}));
    g_bAutoRun = 1;
    Keys({});
    MoveFrame();
    EXPECT_NEAR(Position().z - before.z, 0.5f, kNear);
    EXPECT_EQ(player_->state, 1);
}

}  // namespace
}  // namespace movement_test
