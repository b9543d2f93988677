// Another player's per-frame movement toward the position the server gave: walking, running,
// backing and side steps, turning, the melee approach, ladders, jumps and the ground, and the
// corpse it leaves three seconds after dying.

#include <algorithm>
#include <cmath>

#include "app/render/frame_time.h"
#include "platform/core/clock.h"
#include "state/game_data.h"
#include "state/item_data.h"
#include "state/item_types.h"
#include "world/entity/character.h"
#include "world/entity/monster.h"
#include "world/world_mgr.h"

namespace {

constexpr float kSideAngle = 1.4835298f;  // 85 degrees
constexpr float kBackAngle = 1.6580628f;  // 95 degrees
// A target this far away or farther on the ground plane is jumped to in one frame instead of
// walked to.
constexpr float kSnapDistance = 20.0f;
constexpr float kCorpseDelay = 3.0f;
constexpr uint32_t kStanceMs = 10000;
// Counted in calls of StepHighGround, so the time it stands for depends on the frame rate: about
// five seconds at 60 frames per second.
constexpr uint32_t kHighGroundFrames = 300;

struct V3 {
    float x = 0, y = 0, z = 0;
};

V3 Sub(const float a[3], const float b[3]) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
float Len(const V3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
float HorizontalLen(const V3& v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}
// A zero vector comes back as zero instead of being divided by its length, so a character already
// at its target gets no NaN in its position.
V3 Unit(const V3& v) {
    const float l = Len(v);
    return l > 0.0f ? V3{v.x / l, v.y / l, v.z / l} : V3{};
}

// Null stands for an empty weapon slot. The melee approach then keeps its default reach of 1.
const ITEM_INFO* MainWeaponInfo(const CCharacter& c) {
    if (c.equipType[kWeaponSlot] == 0) {
        return nullptr;
    }
    return g_GameData.m_DataFile.GetItemInfo(c.equipType[kWeaponSlot], c.equipTypeId[kWeaponSlot]);
}

// Units per second of a run; a walk is half.
float RunSpeed(const CCharacter& c) {
    if (c.mountKind != 0) {
        // A mount value of 1 to 10 gives 8 to 17 units per second, and a value outside that range
        // gives 7. On foot, moveSpeed 0 to 4 gives 3 to 7, and larger values fall back to 5.
        return c.mountValue >= 1 && c.mountValue <= 10 ? 7.0f + static_cast<float>(c.mountValue)
                                                       : 7.0f;
    }
    return c.moveSpeed <= 4 ? 3.0f + static_cast<float>(c.moveSpeed) : 5.0f;
}

// Units per second of a backward or sideways step, and of a climb.
float SideSpeed(const CCharacter& c) {
    if (c.mountKind != 0) {
        return 2.0f;
    }
    // On foot this runs from 0.5 at moveSpeed 0 to 2.5 at 4. Above 4 it is zero, so a backward or
    // sideways step covers no distance.
    return c.moveSpeed <= 4 ? 0.5f * static_cast<float>(c.moveSpeed + 1) : 0.0f;
}
float ClimbSpeed(const CCharacter& c) {
    return c.moveSpeed <= 4 ? 0.8f + 0.5f * static_cast<float>(c.moveSpeed) : 0.0f;
}

// 1 walk, 2 run, 3 backward, 4 and 5 sideways, from the facing and the way to the target.
int MovementKind(const CCharacter& c) {
    // Height is left out, so a target straight above or below counts as no distance. The facing
    // then stands in for the way, the angle is 0 and the result is a walk or a run.
    V3 to = Sub(c.targetPosition, c.position);
    to.y = 0.0f;
    V3 facing{c.direction[0], 0.0f, c.direction[2]};
    if (HorizontalLen(to) <= 0.0f) {
        to = facing;
    }
    to = Unit(to);
    facing = Unit(facing);
    // Rounding can carry the dot product of two unit vectors slightly past 1, where acos would
    // return NaN.
    const float dot = std::clamp(facing.x * to.x + facing.z * to.z, -1.0f, 1.0f);
    const float angle = std::acos(dot);
    if (angle >= kBackAngle) {
        return 3;
    }
    // Only the band between 85 and 95 degrees is a side step. Facing (0,0,1) with the target
    // toward (1,0,0) gives 90 degrees and side = 1, so kind 4; a target toward (-1,0,0) gives kind
    // 5.
    if (angle > kSideAngle) {
        // The cross product's part along the up vector tells the side.
        const float side = facing.z * to.x - facing.x * to.z;
        return side > 0.0f ? 4 : 5;
    }
    return c.running != 0 ? 2 : 1;
}

// In these states neither moving nor arriving may replace the current motion or state. The
// position still follows the target.
bool HoldsState(int32_t state) {
    switch (state) {
        case 2:
        case 3:
        case 5:
        case 6:
        case 8:
        case 9:
            return true;
        default:
            return false;
    }
}

}  // namespace

void CCharacter::UpdateOther(CCharacter* /*ownPlayer*/) {
    const float dt = g_fFrameElapsedTime;

    // The corpse of a dying player, at its last server position.
    if (motionLock == 1) {
        // The corpse is added once: motionLock goes to 2, which closes this block, and the nonzero
        // deathForm ends the update below from this frame on. While state is 4 the time keeps
        // counting but the corpse waits.
        dyingTime += dt;
        if (dyingTime > kCorpseDelay && state != 4) {
            deathForm = 2;
            state = 0;
            motionLock = 2;
            AddCorpseCopy(targetPosition);
        }
    }
    if ((state == 9 && motion == 101) || deathForm != 0) {
        return;
    }
    if (state == 4) {
        RequestMotion(9);
        return;
    }
    if (passenger != 0) {
        // The link is written again each frame, so a carrier that is found only later still gets
        // it. A passenger does no movement of its own.
        if (CCharacter* carrier = g_WorldMgr.FindCharacter(static_cast<uint32_t>(passenger))) {
            carrier->passengerId = objectId;
        }
        return;
    }

    // This runs before the turn because it may replace both moveDirection and targetPosition,
    // which the steps below read.
    StepMeleeApproach();

    // Turn toward the way of movement.
    {
        const V3 d = Sub(moveDirection, direction);
        const float remaining = Len(d);
        const V3 s = Unit(d);
        // The facing moves in a straight line toward the wanted vector at 2 units per second, so a
        // full reversal, 2 units apart, takes about a second. Its length drops below 1 on the way,
        // which is why MovementKind normalizes it again.
        const float turn = 2.0f * dt;
        if (turn < remaining - 0.005f) {
            direction[0] += s.x * turn;
            direction[1] += s.y * turn;
            direction[2] += s.z * turn;
        } else {
            direction[0] = moveDirection[0];
            direction[1] = moveDirection[1];
            direction[2] = moveDirection[2];
        }
        direction[1] = 0.0f;
    }

    const int kind = MovementKind(*this);
    // A ladder overrides the movement kind. Kinds 3, 4 and 5 share the slow side speed.
    if (onLadder != 0) {
        stepLength = ClimbSpeed(*this) * dt;
    } else if (kind == 2) {
        stepLength = RunSpeed(*this) * dt;
    } else if (kind == 1) {
        stepLength = RunSpeed(*this) * 0.5f * dt;
    } else {
        stepLength = SideSpeed(*this) * dt;
    }

    // It may lower position and targetPosition, so the way to the target is measured only
    // afterwards.
    StepHighGround();

    const V3 toTarget = Sub(targetPosition, position);
    const float remaining = Len(toTarget);
    const V3 way = Unit(toTarget);
    if (onLadder != 0) {
        motion = 18;
        // A climber stops within one step of the target without being set onto it. The return also
        // skips StepVertical, whose fall would pull the body off the ladder.
        if (stepLength < remaining - 0.005f) {
            position[0] += way.x * stepLength;
            position[1] += way.y * stepLength;
            position[2] += way.z * stepLength;
            StepLadderAnimation(way.y != 0.0f ? 1 : 0);
        }
        return;
    }

    // The step is taken only if it ends short of the target, so the body can't overshoot and swing
    // back. At 5 units per second and 60 frames the step is 0.083; with 0.08 left, StepArrival
    // places the body instead.
    if (stepLength < remaining - 0.005f && HorizontalLen(toTarget) < kSnapDistance) {
        stanceBlend = 0.0f;
        position[0] += way.x * stepLength;
        // In state 3 the height is left to StepVertical, which handles the jump.
        if (state != 3) {
            position[1] += way.y * stepLength;
        }
        position[2] += way.z * stepLength;
        const bool there = position[0] == targetPosition[0] && position[2] == targetPosition[2];
        if (!there && !HoldsState(state)) {
            if (inWater == 0) {
                // An undisguised run takes its motion from the weapon type. Otherwise the kind
                // itself, 1 to 5, is the motion number.
                const bool run = kind == 2 && disguise == 0;
                RequestMotion(
                    run ? static_cast<unsigned>(GetWeaponMotionRangeEnd(equipType[kWeaponSlot]))
                        : static_cast<unsigned>(kind));
            } else if (motionLock == 0) {
                // One model takes the swimming motion: the shape model first, then the ride model,
                // and the character's own body only without either.
                if (shapeModel != nullptr) {
                    shapeModel->RequestMotion(0);
                } else if (rideModel != nullptr) {
                    rideModel->RequestMotion(0);
                } else {
                    RequestMotion(7);
                }
            }
            state = 1;
        }
    } else {
        StepArrival();
    }

    // Side steps slide the body while their first frames play.
    if ((motion == 14 || motion == 15) && motionTime < 15.0f) {
        const V3 f{direction[0], direction[1], direction[2]};
        const V3 u{up[0], up[1], up[2]};
        // facing x up for motion 14, up x facing for motion 15.
        V3 side{f.y * u.z - f.z * u.y, f.z * u.x - f.x * u.z, f.x * u.y - f.y * u.x};
        if (motion == 15) {
            side = {-side.x, -side.y, -side.z};
        }
        side = Unit(side);
        position[0] += side.x * 3.0f * dt;
        position[1] += side.y * 3.0f * dt;
        position[2] += side.z * 3.0f * dt;
        targetPosition[0] = position[0];
        targetPosition[1] = position[1];
        targetPosition[2] = position[2];
    }

    StepVertical();
}

void CCharacter::StepMeleeApproach() {
    if (state != 2 || IsRangedAttacker()) {
        return;
    }
    const ITEM_INFO* info = MainWeaponInfo(*this);
    float at[3] = {};
    float range = 1.0f;
    if (attackTargetKind == 1) {
        const CCharacter* target = g_WorldMgr.FindCharacter(attackTargetId);
        if (target == nullptr) {
            // The target is gone, so the attack is forgotten and the last server position stays
            // the goal.
            attackTargetKind = 0;
            attackTargetId = 0xFFFFFFFFu;
            return;
        }
        at[0] = target->position[0];
        at[1] = target->position[1];
        at[2] = target->position[2];
        if (info != nullptr) {
            range = static_cast<float>(info->range) + 0.3f;
        }
    } else if (attackTargetKind == 2) {
        const CMonster* target = g_WorldMgr.FindMonster(attackTargetId);
        if (target == nullptr) {
            attackTargetKind = 0;
            attackTargetId = 0xFFFFFFFFu;
            return;
        }
        at[0] = target->position.x;
        at[1] = target->position.y;
        at[2] = target->position.z;
        if (info != nullptr) {
            // The reach grows with the monster: a width of 1.5 and a weapon range of 2 give 3.2.
            // Against a character the same weapon gives 2.3.
            range = MonsterWidth(*target) - 0.3f + static_cast<float>(info->range);
        }
    } else {
        return;
    }
    // Zero lets StepArrival take the standing motion at once instead of after its one-second
    // blend.
    stanceWait = 0;
    // Reach is measured from where the character is heading, not from where it is now. If that
    // spot is close enough, the course stays as it is.
    const float dx = at[0] - targetPosition[0];
    const float dz = at[2] - targetPosition[2];
    if (std::sqrt(dx * dx + dz * dz) <= range) {
        return;
    }
    V3 way{at[0] - position[0], 0.0f, at[2] - position[2]};
    way = Unit(way);
    moveDirection[0] = way.x;
    moveDirection[1] = 0.0f;
    moveDirection[2] = way.z;
    // The new goal lies short of the target by the reach. From x 0 to a target at x 10 with reach
    // 2.3, it is x 7.7.
    targetPosition[0] = at[0] - way.x * range;
    targetPosition[2] = at[2] - way.z * range;
    if (attackTargetKind == 2 || onObject == 0) {
        // Positions are kept 0.9 above the feet, hence the offset from the ground.
        targetPosition[1] = g_WorldMgr.GetGroundHeight(targetPosition[0], targetPosition[2]) + 0.9f;
    }
}

void CCharacter::StepHighGround() {
    const float ground = g_WorldMgr.GetGroundHeight(position[0], position[2]);
    const plat::math::Vec3 start{position[0], position[1] + 0.9f, position[2]};
    const plat::math::Vec3 end{position[0], ground, position[2]};
    const float limit = std::fabs(start.y - end.y);
    // A hit in one of the five trees means there is an object between the body and the ground, so
    // the height is accepted.
    for (int set = 0; set < 5; ++set) {
        float distance = limit;
        plat::math::Vec3 point;
        if (g_WorldMgr.quadTrees[set].IntersectSegment(start, end, distance, point, limit)) {
            return;
        }
    }
    if (targetPosition[1] > ground + 10.0f) {
        // With nothing underneath and a goal more than 10 above the ground, the body is tolerated
        // until the count passes the limit, then both heights drop to the ground.
        if (highGroundCount > kHighGroundFrames) {
            targetPosition[1] = ground + 0.9f;
            position[1] = ground + 0.9f;
        } else {
            ++highGroundCount;
        }
    }
}

void CCharacter::StepArrival() {
    const float dt = g_fFrameElapsedTime;
    if (moveSpeed == 255) {
        ApplyPendingHit(0);
        state = 0;
    }
    if (state == 7) {
        if (motionLock == 0) {
            if (shapeModel != nullptr) {
                shapeModel->RequestMotion(8);
            } else if (rideModel != nullptr) {
                rideModel->RequestMotion(8);
            } else {
                RequestMotion(12);
            }
        }
    } else if (!HoldsState(state) && idleVariant == 0) {
        // Moving resets the blend to 0, so it reaches 1 after a second of standing. A nonzero
        // stanceWait holds the standing motion back until then.
        stanceBlend = std::min(1.0f, stanceBlend + dt);
        if (stanceWait == 0 || stanceBlend >= 1.0f) {
            // For ten seconds after lastStanceTime the character stands in its weapon's motion,
            // then it goes over to the plain idle one.
            if (plat::Milliseconds() - lastStanceTime < kStanceMs) {
                RequestMotion(
                    static_cast<unsigned>(GetWeaponMotionRangeStart(equipType[kWeaponSlot])));
                state = 0;
            } else if (motionLock == 0) {
                if (inWater != 0) {
                    if (shapeModel != nullptr) {
                        shapeModel->RequestMotion(6);
                    } else if (rideModel != nullptr) {
                        rideModel->RequestMotion(6);
                    } else {
                        RequestMotion(6);
                    }
                } else if (shapeModel != nullptr) {
                    shapeModel->RequestMotion(6);
                } else if (rideModel != nullptr) {
                    RideMotionFor(0);
                } else {
                    RequestMotion(0);
                }
                state = 0;
            }
        }
    }
    // An exact copy, made in held states too. It also carries out the jump to a target beyond
    // kSnapDistance.
    position[0] = targetPosition[0];
    position[1] = targetPosition[1];
    position[2] = targetPosition[2];
}

void CCharacter::StepVertical() {
    const float dt = g_fFrameElapsedTime;
    // The speed grows in proportion to itself, so it needs a nonzero start: from the reset value
    // of -2.98 it reaches the limit of -20 in about 0.7 seconds. At zero it would stay zero.
    verticalSpeed += verticalSpeed * dt * 2.8f;
    verticalSpeed = std::max(verticalSpeed, -20.0f);
    float step = verticalSpeed * dt;
    if (jumpState == 1) {
        // The ride model's own frame is its own; its jump counts from its first blend.
        const bool started = mountKind != 0 && rideModel != nullptr
                                 ? rideModel->motion == 2
                                 : motion == 8 && motionTime > 0.0f;
        if (started) {
            jumpState = 2;
        }
    }
    if (jumpState == 2) {
        // The lift is constant while the fall speeds up. A jump begins at 9 - 2.98 = 6.02 upward
        // and turns after about 0.4 seconds, when the fall speed passes 9.
        step += 9.0f * dt;
    }
    inWater = position[1] <= CWorldMgr::kLowestHeight ? 1 : 0;
    // Standing on an object needs no fall. The reset makes a later drop start slowly.
    if (onObject != 0 && jumpState == 0) {
        verticalSpeed = -2.98f;
        return;
    }
    position[1] += step;
    if (onObject != 0 && step < 0.0f && position[1] <= targetPosition[1]) {
        bool stillJumping = false;
        if (state == 3) {
            if (mountKind != 0 && rideModel != nullptr) {
                stillJumping = rideModel->blending != 0;
            } else {
                // At the start of a jump the body is still at the object's height and sinking,
                // which looks like a landing. Until the motion is past frame 5 it may not end the
                // jump.
                stillJumping = motionPending != 0 || motionTime <= 5.0f;
            }
        }
        if (!stillJumping) {
            position[1] = targetPosition[1];
            verticalSpeed = -2.98f;
            jumpState = 0;
        }
    }
    if (position[1] <= CWorldMgr::kLowestHeight) {
        position[1] = CWorldMgr::kLowestHeight;
        inWater = 1;
        jumpState = 0;
    }
    const float floor = g_WorldMgr.GetGroundHeight(position[0], position[2]) + 0.9f;
    if (position[1] < floor) {
        position[1] = floor;
        verticalSpeed = -2.98f;
        // Only a jump that has begun to rise ends here. State 1 must survive, because a body
        // waiting for its jump motion sinks and is lifted back to the ground each frame.
        if (jumpState == 2) {
            jumpState = 0;
        }
    }
}
