// Another player's movement toward the server's position: snapping, the movement kinds and
// speeds, turning, the melee approach, the stance, the corpse timing, ladders, side steps, jumps
// and the ground.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/clock.h"
#include "state/item_types.h"
#include "tests/world/character_motion_fixture.h"
#include "world/entity/monster.h"

namespace character_test {
namespace {

// Runs UpdateOther on another player's character one frame at a time and checks the position,
// state and motion it is left with. Other builds a character that has already arrived, so a test
// sets a target or a state and then calls Move, which writes the global frame time before the
// update reads it. Results are read from the character's fields, or from g_WorldMgr where a
// target, a carrier or a corpse is involved. A motion change shows up as a request in nextMotion
// and motionPending, while state tells whether the body counts as moving (1) or standing (0).
class CharacterOtherTest : public CharacterMotionTest {
protected:
    // A player standing on an object at (0, 5, 0), facing +z, with nowhere to go.
    std::unique_ptr<ProbeCharacter> Other() {
        auto c = Human();
        c->objectId = 10;
        c->onObject = 1;
        c->direction[0] = 0.0f;
        c->direction[2] = 1.0f;
        c->moveDirection[2] = 1.0f;
        // Copying the position last makes the start and the target equal, so a test that changes
        // one target coordinate gets movement along that axis alone. onObject keeps the body at
        // height 5; the tests of falling and of the ground set it back to 0.
        for (int i = 0; i < 3; ++i) {
            c->targetPosition[i] = c->position[i];
        }
        return c;
    }
    static void Move(CCharacter& c, float dt) {
        g_fFrameElapsedTime = dt;
        c.UpdateOther(nullptr);
    }
    // Height is left out, so a change in y does not count as distance travelled.
    static float Moved(const CCharacter& c, float x0, float z0) {
        return std::hypot(c.position[0] - x0, c.position[2] - z0);
    }
};

TEST_F(CharacterOtherTest, ATargetTwentyOrMoreAwayIsReachedAtOnce) {
    auto c = Other();
    // Exactly 20 is already far enough to snap, and a snap requests no run. At 19.9 the body runs
    // instead: 5 units per second for 0.05 s gives 0.25.
    c->targetPosition[2] = 20.0f;
    Move(*c, 0.05f);
    EXPECT_EQ(c->position[2], 20.0f);
    EXPECT_EQ(c->state, 0);
    EXPECT_NE(c->nextMotion, 2) << "no run";

    auto near = Other();
    near->targetPosition[2] = 19.9f;
    Move(*near, 0.05f);
    EXPECT_FLOAT_EQ(near->position[2], 0.25f) << "a run of 5 per second";
    EXPECT_EQ(near->state, 1);
    EXPECT_EQ(near->nextMotion, 2);
}

TEST_F(CharacterOtherTest, TheAngleToTheTargetChoosesWalkRunSideOrBack) {
    struct Case {
        const char* what;
        float degrees;  // from the facing, toward +x
        int32_t running;
        int motion;
        float speed;  // units per second at move class 2
    };
    // The angles bracket the sector borders: 84 degrees still counts as ahead and 90 as a side
    // step, 94 is still a side step and 100 is backward. Toward +x the side motion is 4, toward -x
    // it is 5. The running flag matters only ahead, since side and backward steps go at 1.5 with
    // it set or clear.
    const Case cases[] = {{"ahead, walking", 0, 0, 1, 2.5f}, {"ahead, running", 30, 1, 2, 5.0f},
                          {"84 degrees", 84, 1, 2, 5.0f},    {"90 degrees", 90, 1, 4, 1.5f},
                          {"-90 degrees", -90, 1, 5, 1.5f},  {"94 degrees", 94, 0, 4, 1.5f},
                          {"100 degrees", 100, 1, 3, 1.5f},  {"behind", 180, 0, 3, 1.5f}};
    for (const Case& k : cases) {
        auto c = Other();
        c->running = k.running;
        // The target lies on a circle of radius 5, well inside the snapping distance of 20. With
        // the facing along +z, 0 degrees gives (0, 5) and 90 degrees gives (5, 0) in x and z.
        const float a = k.degrees * 3.14159265f / 180.0f;
        c->targetPosition[0] = 5.0f * std::sin(a);
        c->targetPosition[2] = 5.0f * std::cos(a);
        Move(*c, 0.1f);
        EXPECT_EQ(c->nextMotion, k.motion) << k.what;
        EXPECT_NEAR(Moved(*c, 0, 0), k.speed * 0.1f, 1e-4f) << k.what;
        EXPECT_NEAR(c->stepLength, k.speed * 0.1f, 1e-4f) << k.what;
        EXPECT_EQ(c->state, 1) << k.what;
    }
}

TEST_F(CharacterOtherTest, SpeedsFollowTheMoveClassAndTheMount) {
    struct Case {
        const char* what;
        uint8_t moveSpeed;
        uint8_t mountKind;
        int32_t mountValue;
        int32_t running;
        float speed;
    };
    // On foot the shown classes 0 and 4 run at 3 plus the class and walking is half of that, while
    // class 9 falls back to 5. On a mount a run is 7 plus the mount value for 1 and 10, giving 8
    // and 17, but value 11 adds nothing. A walking mount goes at 6.
    const Case cases[] = {
        {"class 4 runs", 4, 0, 0, 1, 7.0f},    {"class 4 walks", 4, 0, 0, 0, 3.5f},
        {"class 0 runs", 0, 0, 0, 1, 3.0f},    {"class 9 runs", 9, 0, 0, 1, 5.0f},
        {"mount value 1", 2, 1, 1, 1, 8.0f},   {"mount value 10", 2, 1, 10, 1, 17.0f},
        {"mount value 11", 2, 1, 11, 1, 7.0f}, {"mount walks", 2, 1, 5, 0, 6.0f}};
    for (const Case& k : cases) {
        auto c = Other();
        c->moveSpeed = k.moveSpeed;
        c->mountKind = k.mountKind;
        c->mountValue = k.mountValue;
        c->running = k.running;
        c->targetPosition[2] = 10.0f;
        Move(*c, 0.1f);
        EXPECT_NEAR(c->position[2], k.speed * 0.1f, 1e-4f) << k.what;
    }
    // Backward on a mount is 2 units per second, so 0.1 s gives 0.2; on foot it would be 0.15.
    auto back = Other();
    back->mountKind = 1;
    back->targetPosition[2] = -10.0f;
    Move(*back, 0.1f);
    EXPECT_NEAR(back->position[2], -0.2f, 1e-4f) << "backward on a mount";
}

TEST_F(CharacterOtherTest, ARunTakesTheWeaponsRunUnlessDisguised) {
    auto c = Other();
    c->equipType[5] = kSword;
    c->targetPosition[2] = 5.0f;
    Move(*c, 0.05f);
    EXPECT_EQ(c->nextMotion, GetWeaponMotionRangeEnd(kSword));
    // Without this check the one above would prove nothing if the sword's range happened to end at
    // the plain run, motion 2.
    EXPECT_NE(c->nextMotion, 2);

    auto d = Other();
    d->equipType[5] = kSword;
    d->disguise = 11;
    d->targetPosition[2] = 5.0f;
    Move(*d, 0.05f);
    EXPECT_EQ(d->nextMotion, 2);

    auto swim = Other();
    swim->inWater = 1;
    swim->targetPosition[2] = 5.0f;
    Move(*swim, 0.05f);
    EXPECT_EQ(swim->nextMotion, 7);

    auto busy = Other();
    // State 8 keeps its own motion: the body advances, but no run is requested and the state is
    // not replaced by 1.
    busy->state = 8;
    busy->targetPosition[2] = 5.0f;
    Move(*busy, 0.05f);
    EXPECT_GT(busy->position[2], 0.0f) << "it still moves";
    EXPECT_EQ(busy->state, 8);
    EXPECT_EQ(busy->motionPending, 0);
}

TEST_F(CharacterOtherTest, TheFacingTurnsTwoUnitsPerSecondTowardTheMoveDirection) {
    auto c = Other();
    c->moveDirection[0] = 1.0f;
    c->moveDirection[2] = 0.0f;
    Move(*c, 0.1f);
    // The facing slides along the straight line from (0, 1) to (1, 0), which is sqrt(2) long. A
    // step of 2 * 0.1 = 0.2 therefore changes each component by 0.1414, giving (0.1414, 0.8586),
    // without bringing the vector back to unit length.
    const float s = 0.2f / std::sqrt(2.0f);
    EXPECT_NEAR(c->direction[0], s, 1e-5f);
    EXPECT_NEAR(c->direction[2], 1.0f - s, 1e-5f);
    // A full second allows 2 units, more than the 1.21 or so still left, so the facing must land
    // on the move direction exactly and not pass it.
    Move(*c, 1.0f);
    EXPECT_EQ(c->direction[0], 1.0f);
    EXPECT_EQ(c->direction[2], 0.0f);
}

TEST_F(CharacterOtherTest, AMeleeAttackerStopsAtItsWeaponsRange) {
    auto target = std::make_unique<CCharacter>();
    target->objectId = 20;
    target->position[0] = 10.0f;
    target->position[1] = 5.0f;
    g_WorldMgr.AddCharacter(std::move(target));
    auto monster = std::make_unique<CMonster>();
    monster->objectId = 30;
    monster->position = {10.0f, 0.0f, 0.0f};
    g_WorldMgr.AddMonster(std::move(monster));
    const float ground = g_WorldMgr.GetGroundHeight(6.8f, 0.0f);

    struct Case {
        const char* what;
        int32_t kind;
        uint32_t id;
        bool sword;
        float stopX;
    };
    // With the target at x 10 the stops are 2.3 away for a sword against a character, 3.2 for a
    // sword against the monster, and 1 for bare hands against either one. The width thus lengthens
    // the sword's reach but not the bare hand's.
    const Case cases[] = {{"a character, sword range 2", 1, 20, true, 7.7f},
                          {"a character, no weapon", 1, 20, false, 9.0f},
                          {"a monster of width 1.5", 2, 30, true, 6.8f},
                          {"a monster, no weapon", 2, 30, false, 9.0f}};
    for (const Case& k : cases) {
        auto c = Other();
        // The width is read from the attacker's own field; the monster object in the world is
        // given none.
        c->monsterWidth = 1.5f;
        c->state = 2;
        c->stanceWait = 1;
        c->attackTargetKind = k.kind;
        c->attackTargetId = k.id;
        if (k.sword) {
            c->equipType[5] = kSword;
            c->equipTypeId[5] = 1;
        }
        // The frame is kept short because the checks concern the new target point and the unit
        // direction toward it, not the distance covered.
        Move(*c, 0.01f);
        EXPECT_NEAR(c->targetPosition[0], k.stopX, 1e-4f) << k.what;
        EXPECT_EQ(c->moveDirection[0], 1.0f) << k.what;
        EXPECT_EQ(c->stanceWait, 0) << k.what;
        if (k.kind == 2) {
            EXPECT_FLOAT_EQ(c->targetPosition[1], ground + 0.9f) << k.what;
        } else {
            EXPECT_EQ(c->targetPosition[1], 5.0f) << "on an object the height stays";
        }
    }

    auto lost = Other();
    lost->state = 2;
    lost->attackTargetKind = 1;
    // No character has id 99, so the attack target is dropped: the kind becomes 0 and the id
    // becomes 0xFFFFFFFF.
    lost->attackTargetId = 99;
    Move(*lost, 0.01f);
    EXPECT_EQ(lost->attackTargetKind, 0);
    EXPECT_EQ(lost->attackTargetId, 0xFFFFFFFFu);

    auto archer = Other();
    archer->state = 2;
    archer->equipType[5] = kBow;
    archer->equipTypeId[5] = 1;
    archer->attackTargetKind = 1;
    archer->attackTargetId = 20;
    Move(*archer, 0.01f);
    EXPECT_EQ(archer->targetPosition[0], 0.0f) << "a ranged weapon does not close in";
}

TEST_F(CharacterOtherTest, OnArrivalTheWeaponStanceHoldsTenSecondsAfterTheLastAttack) {
    auto c = Other();
    c->equipType[5] = kSword;
    c->motion = 1;
    // The time is set relative to the real clock. Five seconds lies inside the ten that hold the
    // weapon stance, and 10001 ms below lies just outside. As the target equals the position, the
    // first update is already the arrival.
    c->lastStanceTime = plat::Milliseconds() - 5000;
    c->state = 1;
    Move(*c, 0.05f);
    EXPECT_EQ(c->state, 0);
    EXPECT_EQ(c->nextMotion, GetWeaponMotionRangeStart(kSword));
    EXPECT_FLOAT_EQ(c->stanceBlend, 0.05f);

    auto later = Other();
    later->motion = 1;
    later->lastStanceTime = plat::Milliseconds() - 10001;
    later->state = 1;
    Move(*later, 0.05f);
    EXPECT_EQ(later->state, 0);
    EXPECT_EQ(later->motionPending, 1);
    EXPECT_EQ(later->nextMotion, 0);

    // Two frames of 0.5 s add up to the one second of standing that stanceWait asks for, so the
    // first leaves nothing pending and the second makes the request.
    auto waiting = Other();
    waiting->motion = 1;
    waiting->stanceWait = 1;
    waiting->state = 1;
    Move(*waiting, 0.5f);
    EXPECT_EQ(waiting->motionPending, 0) << "the stance waits for a second of standing";
    Move(*waiting, 0.5f);
    EXPECT_EQ(waiting->motionPending, 1);

    auto seated = Other();
    seated->state = 7;
    Move(*seated, 0.05f);
    EXPECT_EQ(seated->nextMotion, 12);
    EXPECT_EQ(seated->state, 7);
}

TEST_F(CharacterOtherTest, AnImmobileCharacterAppliesItsPendingHitOnArrival) {
    auto c = Other();
    c->moveSpeed = 255;
    c->state = 2;
    // The waiting hit is applied in the same update that finds the character arrived, and state 2
    // then ends in 0. The probe records the hit in hits.
    c->hitPending = 1;
    c->hitDamageHp = 4;
    c->targetPosition[2] = 0.004f;  // within the last 0.005: arrived
    Move(*c, 0.05f);
    ASSERT_EQ(c->hits.size(), 1u);
    EXPECT_EQ(c->hits[0].hp, 4);
    EXPECT_EQ(c->state, 0);
    EXPECT_EQ(c->position[2], 0.004f) << "it stands where the server says";
}

TEST_F(CharacterOtherTest, ADyingPlayerLeavesItsCorpseAtTheServerPositionAfterThreeSeconds) {
    auto c = Other();
    c->motionLock = 1;
    c->targetPosition[0] = 4.0f;
    c->hp = 0;
    // Twelve frames of 0.25 s sum to exactly 3.0, with no rounding, and the time must go past 3;
    // the extra 0.01 s does that.
    for (int frame = 0; frame < 12; ++frame) {
        Move(*c, 0.25f);
    }
    EXPECT_EQ(g_WorldMgr.corpses.Size(), 0u) << "3 s are not yet passed";
    Move(*c, 0.01f);
    ASSERT_EQ(g_WorldMgr.corpses.Size(), 1u);
    const CCharacter* corpse = g_WorldMgr.FindCorpse(10);
    ASSERT_NE(corpse, nullptr);
    // The corpse is a separate character filed under the same id. It gets deathForm 1 and motion 9
    // at the server's x of 4, while the player itself becomes the ghost form 2 with motionLock 2,
    // which prevents a second corpse later.
    EXPECT_EQ(corpse->position[0], 4.0f);
    EXPECT_EQ(corpse->deathForm, 1);
    EXPECT_EQ(corpse->motion, 9);
    EXPECT_EQ(c->deathForm, 2);
    EXPECT_EQ(c->motionLock, 2);
    EXPECT_EQ(c->state, 0);
    Move(*c, 1.0f);
    EXPECT_EQ(g_WorldMgr.corpses.Size(), 1u);

    auto lying = Other();
    lying->objectId = 11;
    lying->motionLock = 1;
    lying->state = 4;
    Move(*lying, 3.5f);
    EXPECT_EQ(g_WorldMgr.FindCorpse(11), nullptr) << "lying dead it makes none";
    EXPECT_EQ(lying->nextMotion, 9);
}

TEST_F(CharacterOtherTest, ADyingMotionEndingFirstLeavesTheOnlyCorpse) {
    auto c = Other();
    c->state = 4;
    c->motion = 9;
    c->motionLock = 1;
    // The motion is close to its end, so one Step finishes it and leaves the corpse before the
    // three seconds have run. Both paths set motionLock to 2, so whichever comes first shuts out
    // the other.
    c->motionTime = 29.0f;
    Step(*c, 0.05f);
    ASSERT_EQ(g_WorldMgr.corpses.Size(), 1u);
    EXPECT_EQ(c->motionLock, 2);
    Move(*c, 3.5f);
    EXPECT_EQ(g_WorldMgr.corpses.Size(), 1u) << "its three seconds make no second corpse";
}

TEST_F(CharacterOtherTest, APassengerOnlyTellsItsCarrier) {
    auto carrier = std::make_unique<CCharacter>();
    carrier->objectId = 40;
    // The world takes ownership here; the returned pointer is how the test still reaches the
    // carrier.
    CCharacter* seat = g_WorldMgr.AddCharacter(std::move(carrier));
    auto c = Other();
    c->passenger = 40;
    c->targetPosition[2] = 5.0f;
    Move(*c, 0.1f);
    EXPECT_EQ(seat->passengerId, 10u);
    EXPECT_EQ(c->position[2], 0.0f);
}

TEST_F(CharacterOtherTest, OnALadderItClimbsAtTheClimbSpeed) {
    auto c = Other();
    c->onLadder = 1;
    c->moveSpeed = 4;
    c->targetPosition[1] = 10.0f;
    Move(*c, 0.1f);
    EXPECT_EQ(c->motion, 18);
    // The climb is 0.28 in 0.1 s, or 2.8 units per second at move class 4.
    EXPECT_NEAR(c->position[1], 5.28f, 1e-4f);
    EXPECT_NEAR(c->motionTime, 3.0f, 1e-4f) << "climbing up steps the animation forward";
}

TEST_F(CharacterOtherTest, SideStepsSlideThreeUnitsPerSecondBeforeFrameFifteen) {
    // Facing +z, motion 14 slides toward -x and motion 15 toward +x, 3 * 0.1 = 0.3 each. The
    // target moves along with the body, otherwise the next frame would walk it back. At frame 15
    // exactly the slide is over.
    for (int motion : {14, 15}) {
        auto c = Other();
        c->motion = motion;
        c->motionTime = 10.0f;
        Move(*c, 0.1f);
        EXPECT_NEAR(c->position[0], motion == 14 ? -0.3f : 0.3f, 1e-5f) << motion;
        EXPECT_EQ(c->targetPosition[0], c->position[0]) << motion;
        c->motionTime = 15.0f;
        const float x = c->position[0];
        Move(*c, 0.1f);
        EXPECT_EQ(c->position[0], x) << motion;
    }
}

TEST_F(CharacterOtherTest, AJumpRisesOnceTheJumpMotionHasStarted) {
    auto c = Other();
    c->onObject = 0;
    // The body has to start above its standing height, or the fall checked below could not be
    // seen.
    ASSERT_LT(g_WorldMgr.GetGroundHeight(0.0f, 0.0f) + 0.9f, 5.0f);
    c->state = 3;
    c->jumpState = 1;
    c->motion = 8;
    c->motionTime = 0.0f;
    Move(*c, 0.1f);
    EXPECT_EQ(c->jumpState, 1);
    EXPECT_LT(c->position[1], 5.0f) << "not started: it falls";
    c->motionTime = 1.0f;
    Move(*c, 0.1f);  // from the server's height again
    EXPECT_EQ(c->jumpState, 2);
    // verticalSpeed is read back after the update, so the check follows whatever fall the frame
    // used; the jump adds 0.9 on top of it.
    const float fall = c->verticalSpeed * 0.1f;
    EXPECT_NEAR(c->position[1], 5.0f + fall + 0.9f, 1e-4f);
    EXPECT_GT(c->position[1], 5.0f);
}

TEST_F(CharacterOtherTest, TheBodyStaysAboveTheWaterLineAndTheGround) {
    auto c = Other();
    c->onObject = 0;
    const float ground = g_WorldMgr.GetGroundHeight(0.0f, 0.0f);
    // The water line can hold the body only where the ground's standing height is below -0.4.
    // There a fall of 20 * 0.1 = 2 from -0.35 must stop at -0.4. Elsewhere this part is passed
    // over.
    if (ground + 0.9f < -0.4f) {
        c->position[1] = c->targetPosition[1] = -0.35f;
        c->verticalSpeed = -20.0f;
        Move(*c, 0.1f);
        EXPECT_EQ(c->position[1], -0.4f);
        EXPECT_EQ(c->inWater, 1);
    }
    c->position[1] = c->targetPosition[1] = ground + 0.95f;
    c->inWater = 0;
    c->verticalSpeed = -20.0f;
    Move(*c, 0.1f);
    EXPECT_GE(c->position[1], std::max(ground + 0.9f, -0.4f));
    EXPECT_LE(c->verticalSpeed, -2.98f);
}

TEST_F(CharacterOtherTest, AServerPositionHighAboveOpenGroundSnapsDownAfter300Frames) {
    auto c = Other();
    const float ground = g_WorldMgr.GetGroundHeight(0.0f, 0.0f);
    c->position[1] = c->targetPosition[1] = ground + 50.0f;
    // The first 301 frames raise the counter to 301 and leave the target alone. The next frame
    // finds it above 300 and lowers both target and body to 0.9 over the ground, without counting
    // further.
    for (int frame = 0; frame < 301; ++frame) {
        Move(*c, 0.01f);
    }
    EXPECT_EQ(c->highGroundCount, 301u);
    EXPECT_EQ(c->targetPosition[1], ground + 50.0f);
    Move(*c, 0.01f);
    EXPECT_FLOAT_EQ(c->targetPosition[1], ground + 0.9f);
    EXPECT_FLOAT_EQ(c->position[1], ground + 0.9f);
    EXPECT_EQ(c->highGroundCount, 301u) << "a counter, never reset";
}

TEST_F(CharacterOtherTest, NothingMovesDuringASkillMoveOrAsAGhostAndTheDeadAskForTheDyingMotion) {
    // Each target is 5 ahead, so an ordinary character would have moved. deathForm 2, motion 101
    // in state 9 and state 4 all hold the body still, and state 4 also requests motion 9.
    auto ghost = Other();
    ghost->deathForm = 2;
    ghost->targetPosition[2] = 5.0f;
    Move(*ghost, 0.1f);
    EXPECT_EQ(ghost->position[2], 0.0f);

    auto dashing = Other();
    dashing->state = 9;
    dashing->motion = 101;
    dashing->targetPosition[2] = 5.0f;
    Move(*dashing, 0.1f);
    EXPECT_EQ(dashing->position[2], 0.0f);

    auto dead = Other();
    dead->state = 4;
    dead->targetPosition[2] = 5.0f;
    Move(*dead, 0.1f);
    EXPECT_EQ(dead->position[2], 0.0f);
    EXPECT_EQ(dead->nextMotion, 9);
}

}  // namespace
}  // namespace character_test
