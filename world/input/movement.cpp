// The own player's movement inside the control step: the step length and facing, auto-run while
// typing, the server's pull, wander and push, the movement keys and jumps, the frame's motion and
// the physics (gravity, slopes, water, collision, the landing report).

#include "world/input/movement.h"

#include <algorithm>
#include <cmath>

#include "app/input/input.h"
#include "app/render/frame_time.h"
#include "app/settings/settings.h"
#include "net/requests/action_requests.h"
#include "net/requests/world_requests.h"
#include "platform/core/clock.h"
#include "platform/core/crt_rand.h"
#include "platform/math/vector.h"
#include "state/game_data.h"
#include "state/item_types.h"
#include "state/motion_state.h"
#include "world/world_input.h"
#include "world/world_mgr.h"

using plat::math::Vec3;

namespace {

// Key bindings ([OPTION] KEY<n>) the movement reads.
constexpr int kKeyTurnLeft = 0;
constexpr int kKeyForward = 1;
constexpr int kKeyStrafeLeft = 2;
constexpr int kKeyNextTarget = 3;
constexpr int kKeyTurnRight = 5;
constexpr int kKeyBackward = 6;
constexpr int kKeyStrafeRight = 7;
constexpr int kKeyAutoRun = 8;
constexpr int kKeyJump = 9;
// Fixed keys.
constexpr int kKeyGrave = 41;
constexpr int kKeyLight = 38;

constexpr int32_t kMotionIdle = 0;
constexpr int32_t kMotionWalk = 1;
constexpr int32_t kMotionBackward = 3;
constexpr int32_t kMotionSwimIdle = 6;
constexpr int32_t kMotionSwim = 7;
constexpr int32_t kMotionJump = 8;
constexpr int32_t kMotionDead = 9;
constexpr int32_t kMotionSeated = 12;
constexpr int32_t kMotionBackStep = 13;
constexpr uint8_t kSendMotionJump = 2;
constexpr uint8_t kSendMotionBackStep = 3;

constexpr uint8_t kCannotMove = 255;
constexpr uint8_t kCannotAttack = 255;
// Compared with mountParam, and only while mounted: a mount with this value cannot jump.
constexpr uint32_t kNoJumpMount = 219;
constexpr uint32_t kDoubleTapMs = 300;
constexpr uint32_t kBattleStanceMs = 10000;
constexpr uint32_t kLandingReportMs = 500;

constexpr float kPullStopDistance = 0.5f;
constexpr float kMissingPullerStep = 0.1f;
constexpr float kTurnDegreesPerUnit = 15.0f;
// Vertical speeds are negative downwards. Gravity multiplies the current fall speed, so it must
// start from a value other than zero: from 0 it would never grow.
constexpr float kFallStart = -2.98f;
constexpr float kFallFloor = -20.0f;
constexpr float kFallGrowth = 2.8f;
// Compared with a squared length, so a move counts from about 0.07 units upwards.
constexpr float kSmallMoveSq = 0.005f;
// Counted in frames, not milliseconds.
constexpr int32_t kHighHangLimit = 500;
constexpr float kHighHangHeight = 10.0f;
// A character's position is this far above the ground it stands on, so ground heights get it added
// before they are compared with position.y.
constexpr float kBodyHeight = 0.9f;
constexpr float kRoofKeep = 0.3f;
constexpr float kLandingDrop = 0.1f;
constexpr float kDungeonGround = -1000.0f;
constexpr float kNormalStep = 0.1f;
constexpr float kFacingSnap = 0.005f;
// The entity trees a hanging player could stand on.
constexpr int kSolidTrees[] = {0, 1, 2, 4, 6};

Vec3 PositionOf(const CCharacter& c) {
    return {c.position[0], c.position[1], c.position[2]};
}
void SetPosition(CCharacter& c, const Vec3& p) {
    c.position[0] = p.x;
    c.position[1] = p.y;
    c.position[2] = p.z;
}
Vec3 Read(const float (&v)[3]) {
    return {v[0], v[1], v[2]};
}
void Write(float (&out)[3], const Vec3& v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// Gates both StepMovementKeys and ChoosePlayerMotion. A character that is attacking, using a
// skill, seated or dead takes no movement step and no new walk or idle motion through them.
bool InMovementBlock(const CCharacter& p) {
    return p.motionLock == 0 &&
           (p.state == motion_state::kIdle || p.state == motion_state::kMoving ||
            p.state == motion_state::kFalling || p.state == motion_state::kCasting);
}

// Unit horizontal part of v; false when it has none.
bool HorizontalUnit(Vec3 v, Vec3& out) {
    // v is a copy, so a caller may pass the same vector as input and output, as the strafe does.
    // On false, out keeps its old value.
    v.y = 0.0f;
    const float length = plat::math::Length(v);
    // Written as a negated test so that a NaN length is refused too, before the division.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        return false;
    }
    out = v * (1.0f / length);
    return true;
}

// Steps add up within a frame: a server push and a held key both count. UpdateStepAndFacing clears
// the sum at the start.
void AddDisplacement(const Vec3& d) {
    g_PlayerMovement.displacement = g_PlayerMovement.displacement + d;
}

// Moves along a unit direction by the step and makes it the way the player goes.
void StepAlong(CCharacter& p, const Vec3& direction, float step) {
    AddDisplacement(direction * step);
    // Only the goal direction is set here. The visible facing follows over the next frames in
    // UpdateStepAndFacing, unless the caller also writes p.direction to turn at once.
    Write(p.moveDirection, direction);
    g_PlayerMovement.moveKind = 1;
}

}  // namespace

// ---- Shared helpers ----

WorldInputHooks& GetWorldInputHooks() {
    static WorldInputHooks hooks;
    return hooks;
}

void ResetWorldInputHooks() {
    GetWorldInputHooks() = {};
}

// Later rules replace earlier ones instead of adding to them. Class 2 gives 5, stealth makes it 8,
// and a mount of grade 3 makes it 10 whatever came before. A class outside the table that is not
// kCannotMove keeps 5.
float PlayerRunSpeed(const CCharacter& player) {
    static constexpr float kByClass[] = {3.0f, 4.0f, 5.0f, 6.0f, 7.0f};
    float speed = 5.0f;
    if (player.moveSpeed < std::size(kByClass)) {
        speed = kByClass[player.moveSpeed];
    } else if (player.moveSpeed == kCannotMove) {
        speed = 0.0f;
    }
    // Stealth and mounts give a speed even to a character with kCannotMove; StepPlayerPhysics is
    // what discards its steps.
    if (player.stealth == 1) {
        speed = 8.0f;
    }
    if (player.mountKind != 0) {
        const int32_t grade = player.mountValue;
        if (grade >= 0 && grade <= 10) {
            speed = 7.0f + static_cast<float>(grade);
        } else {
            speed = 7.0f;
        }
    }
    return speed;
}

float BackwardRate(const CCharacter& player) {
    static constexpr float kByClass[] = {0.5f, 1.0f, 1.5f, 2.0f, 2.5f};
    float rate = 0.0f;
    if (player.motion == kMotionBackStep) {
        rate = 2.5f;
    } else if (player.moveSpeed < std::size(kByClass)) {
        rate = kByClass[player.moveSpeed];
    }
    // The mount bonus applies only to a rate above zero, so a class that cannot move stays at 0
    // when mounted. Class 1 on a mount gives 1.0 + 2.0 = 3.0.
    if (rate > 0.0f && player.mountKind != 0) {
        rate += 2.0f;
    }
    return rate;
}

float LadderClimbSpeed(uint8_t moveSpeed) {
    static constexpr float kByClass[] = {0.8f, 1.3f, 1.8f, 2.3f, 2.8f};
    return moveSpeed < std::size(kByClass) ? kByClass[moveSpeed] : 0.0f;
}

Vec3 SlopeSlide(const Vec3& n, float frameTime, int32_t counter) {
    if (n.y >= 0.5f) {
        return {};
    }
    // The steeper the ground, the stronger the pull, with jumps at the limits: n.y 0.4 gives 0.6,
    // n.y 0.2 gives 2.4 and n.y 0.05 gives 4.75.
    const float factor = n.y >= 0.3f   ? 1.0f - n.y
                         : n.y >= 0.1f ? 3.0f * (1.0f - n.y)
                                       : 5.0f * (1.0f - n.y);
    const Vec3 up{0.0f, 1.0f, 0.0f};
    // The double cross product equals n * n.y - up for a unit normal, which points down the slope.
    // Its length shrinks to zero as the ground levels out.
    const Vec3 down = plat::math::Cross(n, plat::math::Cross(n, up));
    // The growing counter makes the slide speed up from frame to frame.
    return down * (frameTime * static_cast<float>(counter) * factor);
}

Vec3 TurnLeft(const Vec3& v, float degrees) {
    // The sign is flipped because the rotation below turns +z toward +x for a positive angle. With
    // 90 degrees, (0, 0, 1) becomes (-1, 0, 0).
    const float a = -degrees * 0.017453292f;
    const float c = std::cos(a), s = std::sin(a);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

// Reads the m_vTarget pair of the camera, the one the turning keys rotate, so a turn steers the
// next forward step.
bool CameraForward(Vec3& out) {
    const SCameraFollow& camera = g_WorldMgr.camera;
    return HorizontalUnit(camera.m_vTargetLookAt - camera.m_vTargetEye, out);
}

bool BindingDown(int index) {
    return IsKeyDown(g_Input.m_pKeyboard, g_Settings.OPTION.KEY[index]);
}
bool BindingPressed(int index) {
    return IsKeyPressed(g_Input.m_pKeyboard, g_Settings.OPTION.KEY[index]);
}
bool BindingReleased(int index) {
    return IsKeyReleased(g_Input.m_pKeyboard, g_Settings.OPTION.KEY[index]);
}

// ---- The steps ----

void CWorldMgr::UpdateStepAndFacing() {
    CCharacter* p = myCharacter;
    SPlayerMovement& m = g_PlayerMovement;
    // Cleared before the null check, so no motion of an earlier frame remains when there is no
    // character.
    m.displacement = {};
    m.moveKind = 0;
    m.turnedByKeys = 0;
    m.strafedThisFrame = 0;
    if (p == nullptr) {
        return;
    }
    m.frameStart = PositionOf(*p);
    const float dt = g_fFrameElapsedTime;
    const float speed = PlayerRunSpeed(*p);
    // Walking covers half the running distance. At speed 5 and a frame of 0.02 seconds, running
    // gives 0.1 units and walking 0.05.
    p->stepLength = speed * dt * (p->running != 0 ? 1.0f : 0.5f);

    const Vec3 goal = Read(p->moveDirection);
    const Vec3 facing = Read(p->direction);
    const Vec3 difference = goal - facing;
    const float length = plat::math::Length(difference);
    // The facing moves toward the goal by at most half the run speed per second, 0.05 for speed 5
    // and a frame of 0.02 seconds. Once the rest is within that amount plus kFacingSnap, it takes
    // the goal exactly, so it cannot swing past it.
    const float amount = speed * 0.5f * dt;
    Vec3 next = goal;
    if (length - kFacingSnap > amount && length > 0.0f) {
        next = facing + difference * (amount / length);
    }
    next.y = 0.0f;
    Write(p->direction, next);
}

// Keeps auto-run going while a text field has the keyboard. StepMovementKeys returns before its
// own forward step in that case, so the two never add the same step twice.
void CWorldMgr::RunWhileTyping() {
    CCharacter* p = myCharacter;
    if (p == nullptr || g_bTextInputActive == 0 || g_bAutoRun == 0) {
        return;
    }
    if (p->state != motion_state::kIdle && p->state != motion_state::kMoving &&
        p->state != motion_state::kFalling) {
        return;
    }
    Vec3 forward;
    if (!CameraForward(forward)) {
        return;
    }
    StepAlong(*p, forward, p->stepLength);
    Write(p->direction, forward);
}

// The order decides who wins. Server control comes first and works even while typing; typing then
// stops all keys, and a movement lock stops all but the grave and light keys. Strafing precedes
// jump, taps, backward, forward and turning, since those read what it sets.
void CWorldMgr::StepMovementKeys() {
    CCharacter* p = myCharacter;
    if (p == nullptr || !InMovementBlock(*p)) {
        return;
    }
    SPlayerMovement& m = g_PlayerMovement;
    CGameData& game = g_GameData;
    const float dt = g_fFrameElapsedTime;
    const Vec3 up{0.0f, 1.0f, 0.0f};

    // The server's movement control.
    if (game.IsMovementLocked()) {
        // The flag is cleared before sending, so one lock is acknowledged once and not on every
        // frame it lasts.
        if (moveAckPending != 0) {
            moveAckPending = 0;
            SendMoveLockAck();
        }
        g_nAutoAction = 0;
    }
    if (game.m_ControlModeA != 0) {
        g_bAutoRun = 0;
        const CCharacter* puller = FindCharacter(game.m_PullCharacterId);
        if (puller == nullptr || puller == p) {
            // With no other character to go to, the player drifts along +z, by 0.1 units a frame
            // at the most.
            StepAlong(*p, {0.0f, 0.0f, 1.0f}, std::min(p->stepLength, kMissingPullerStep));
        } else {
            Vec3 toward = PositionOf(*puller) - PositionOf(*p);
            toward.y = 0.0f;
            const float distance = plat::math::Length(toward);
            if (distance > kPullStopDistance) {
                // Never past the stopping point, so the pull settles instead of rocking.
                StepAlong(*p, toward * (1.0f / distance),
                          std::min(p->stepLength, distance - kPullStopDistance));
            } else {
                Write(p->targetPosition, PositionOf(*p));
            }
        }
    } else if (game.m_ControlModeB != 0) {
        // A new random heading is drawn when the countdown drops below zero, and holds for 1000 to
        // 4999 milliseconds.
        if (game.m_WanderCountdown < 0) {
            const float degrees = static_cast<float>(plat::Rand() % 360);
            game.m_WanderDirection = TurnLeft({0.0f, 0.0f, 1.0f}, -degrees);
            game.m_WanderCountdown = plat::Rand() % 4000 + 1000;
        }
        game.m_WanderCountdown -= static_cast<int32_t>(dt * 1000.0f);
        Vec3 way;
        if (HorizontalUnit(game.m_WanderDirection, way)) {
            StepAlong(*p, way, p->stepLength);
        }
    } else if (game.m_ControlModeC != 0) {
        Vec3 way;
        // A push without a horizontal part moves nothing, since there is no direction to scale.
        if (HorizontalUnit(game.m_PushDirection, way)) {
            StepAlong(*p, way, p->stepLength);
        }
    }

    if (g_bTextInputActive != 0) {
        return;
    }
    // Asked after the control modes have run; from here on it decides which keys still work.
    const bool locked = game.IsMovementLocked();
    SKeyboardDevice* keyboard = g_Input.m_pKeyboard;

    // Targets and the light.
    if (!locked && BindingPressed(kKeyNextTarget)) {
        if (g_Settings.ADVANCED.TARGET == 0) {
            // An id of 0 means no enemy player was found, and the present target is then kept.
            if (const uint32_t id = FindNearestEnemyPlayer(); id != 0) {
                game.SetTarget(2, id);
            }
        } else {
            TargetNextEnemy(true);
        }
    }
    if (IsKeyPressed(keyboard, kKeyGrave)) {
        TargetNextEnemy(false);
    }
    if (IsKeyPressed(keyboard, kKeyLight)) {
        p->fullBright ^= 1u;
    }
    if (locked) {
        return;
    }

    // Strafing about the facing the strafe began with.
    const bool left = BindingDown(kKeyStrafeLeft);
    const bool right = BindingDown(kKeyStrafeRight);
    if (p->inWater == 0 && (left || right)) {
        // The facing is stored once, when the strafe starts. StepAlong turns the player toward the
        // strafe direction, so measuring from the current facing each frame would bend the path
        // into a circle.
        if (m.strafing == 0) {
            m.strafing = 1;
            m.strafeReference = Read(p->direction);
        }
        const Vec3 r = m.strafeReference;
        const bool forward = BindingDown(kKeyForward);
        Vec3 way;
        // For r = (0, 0, 1), Cross(r, up) is (-1, 0, 0), the left side. Adding r gives the
        // diagonal, which HorizontalUnit shortens so that it is no faster than a straight step.
        // Left wins when both keys are down.
        if (left && forward) {
            way = r + plat::math::Cross(r, up);
        } else if (right && forward) {
            way = r + plat::math::Cross(up, r);
        } else if (left) {
            way = plat::math::Cross(r, up);
        } else {
            way = plat::math::Cross(up, r);
        }
        if (HorizontalUnit(way, way)) {
            StepAlong(*p, way, p->stepLength);
            // Blocks the forward step and the double taps below; the forward key has already gone
            // into the diagonal.
            m.strafedThisFrame = 1;
            g_nAutoAction = 0;
        }
    } else if (!left && !right) {
        m.strafing = 0;
    }
    // Letting go turns the player a quarter back. After a plain left strafe moveDirection is (-1,
    // 0, 0), and Cross(up, d) gives (0, 0, 1), the facing the strafe began with. Direction is
    // written too, so the turn happens at once.
    if (BindingReleased(kKeyStrafeLeft) || BindingReleased(kKeyStrafeRight)) {
        const Vec3 d = Read(p->moveDirection);
        const Vec3 turned =
            BindingReleased(kKeyStrafeLeft) ? plat::math::Cross(up, d) : plat::math::Cross(d, up);
        Vec3 facing;
        if (HorizontalUnit(turned, facing)) {
            Write(p->moveDirection, facing);
            Write(p->direction, facing);
        }
    }

    // Jumping, once per press.
    if (!BindingDown(kKeyJump)) {
        m.jumpKeyLatch = 0;
    } else if (m.jumpKeyLatch == 0 && p->inWater == 0) {
        m.jumpKeyLatch = 1;
        const bool barred = p->mountKind != 0 && p->mountParam == kNoJumpMount;
        const bool busy = p->state == motion_state::kFalling ||
                          p->state == motion_state::kAttacking || p->state == motion_state::kSkill;
        if (!barred && !busy) {
            // A mounted jump leaves the ground and is reported at once. On foot only jumpPending
            // is set, and StartPendingJump does the rest when the jump motion plays.
            if (p->mountKind != 0) {
                m.backStep = 0;
                m.jumpSpeed = 9.0f;
                p->state = motion_state::kFalling;
                m.airborne = 1;
                m.jumpPending = 0;
                SendMoveStop();
                SendChar_Motion(kSendMotionJump);
            } else if (p->rideModel == nullptr && p->shapeModel == nullptr) {
                m.backStep = 0;
                m.jumpSpeed = 9.0f;
                m.jumpPending = 1;
                p->state = motion_state::kFalling;
                p->motionPending = 0;
                p->motion = kMotionJump;
                // Reset to zero because StartPendingJump waits for the time to pass it.
                p->motionTime = 0.0f;
            }
        }
    }

    // Double taps: W twice for auto-run, S twice for the back step.
    const uint32_t now = plat::Milliseconds();
    if (g_nAutoAction != 0) {
        g_bAutoRun = 0;
    } else if (m.strafedThisFrame == 0) {
        if (BindingReleased(kKeyAutoRun)) {
            // Taps are measured from release to release: releases at 1000 and 1250 switch auto-run
            // on, while one at 2000 after that switches it off again.
            g_bAutoRun = now - m.forwardReleaseTime < kDoubleTapMs ? 1 : 0;
            m.forwardReleaseTime = now;
        }
        if (BindingReleased(kKeyBackward) && p->state != motion_state::kFalling) {
            g_bAutoRun = 0;
            if (now - m.backReleaseTime < kDoubleTapMs) {
                // Together with the falling state this flag keeps the backward block below running
                // after the key is up. A mounted player gets the flag without the state, and so
                // moves back only while the key is held.
                m.backStep = 1;
                if (p->mountKind == 0) {
                    p->state = motion_state::kFalling;
                }
            } else {
                m.backStep = 0;
            }
            m.backReleaseTime = now;
        }
    }

    // Backward, facing the way the camera looks.
    Vec3 forward;
    const bool haveForward = CameraForward(forward);
    if (BindingDown(kKeyBackward) || (m.backStep != 0 && p->state == motion_state::kFalling)) {
        if (m.backStep != 0) {
            // The server hears of the back step only in a frame where RequestMotion returns
            // something other than zero.
            if (p->RequestMotion(kMotionBackStep) != 0) {
                SendChar_Motion(kSendMotionBackStep);
            }
        } else {
            m.moveKind = 2;
        }
        g_nAutoAction = 0;
        if (haveForward) {
            // The player moves against the camera direction but keeps it as the goal direction,
            // and so backs away without turning round. Class 2 covers 1.5 * 0.02 = 0.03 units in a
            // frame of 0.02 seconds.
            AddDisplacement(forward * (-BackwardRate(*p) * dt));
            Write(p->moveDirection, forward);
        }
    }

    // Forward.
    if ((BindingDown(kKeyForward) || g_bAutoRun != 0) && haveForward && m.strafedThisFrame == 0) {
        StepAlong(*p, forward, p->stepLength);
        Write(p->direction, forward);
        g_nAutoAction = 0;
    }

    // Turning, the camera with the player.
    const bool turnLeft = IsKeyDown(keyboard, g_Settings.OPTION.KEY[kKeyTurnLeft]);
    const bool turnRight = BindingDown(kKeyTurnRight);
    if (turnLeft || turnRight) {
        // The turn scales with the step, so faster players turn faster: a step of 0.1 turns 1.5
        // degrees. Left wins when both keys are down.
        const float degrees = p->stepLength * kTurnDegreesPerUnit * (turnLeft ? 1.0f : -1.0f);
        Write(p->moveDirection, TurnLeft(Read(p->moveDirection), degrees));
        SCameraFollow& c = camera;
        // The eye circles the look-at point by the same angle as the player, so the forward
        // direction taken from the camera on the next frame agrees with the turn.
        c.m_vTargetEye = c.m_vTargetLookAt + TurnLeft(c.m_vTargetEye - c.m_vTargetLookAt, degrees);
        g_nAutoAction = 0;
        m.turnedByKeys = 1;
        if (p->state != motion_state::kFalling) {
            p->state = motion_state::kMoving;
        }
    }
}

// Turns the frame's moveKind into a motion and state, so it needs the steps to have run first. A
// locked character gets nothing but the death motion.
void CWorldMgr::ChoosePlayerMotion() {
    CCharacter* p = myCharacter;
    if (p == nullptr) {
        return;
    }
    if (p->motionLock != 0) {
        if (p->state == motion_state::kDead) {
            p->RequestMotion(kMotionDead);
        }
        return;
    }
    if (!InMovementBlock(*p)) {
        return;
    }
    const int32_t kind = g_PlayerMovement.moveKind;
    if (kind != 0 && p->moveSpeed != kCannotMove) {
        moveState = 1;
        g_GameData.m_RestFlag1 = 0;
        g_GameData.m_RestFlag2 = 0;
        // In the air the motion stays as it is, though moveState and the rest flags above have
        // already recorded the move. Casting is not in this list, so moving replaces it with
        // kMoving.
        if (p->state == motion_state::kAttacking || p->state == motion_state::kFalling ||
            p->state == motion_state::kSkill) {
            return;
        }
        int32_t motion = kMotionWalk;
        // Water comes first: swimming forward and backward use the same motion.
        if (p->inWater != 0) {
            motion = kMotionSwim;
        } else if (kind == 1) {
            if (p->running == 0) {
                motion = kMotionWalk;
            } else if (g_GameData.m_StanceOverride != 0) {
                motion = 2;
            } else {
                motion = GetWeaponMotionRangeEnd(p->equipType[kWeaponSlot]);
            }
        } else if (kind == 2) {
            motion = kMotionBackward;
        }
        p->RequestMotion(static_cast<unsigned>(motion));
        p->state = motion_state::kMoving;
        return;
    }
    if (p->attackSpeed == kCannotAttack && p->hitPending != 0) {
        p->ApplyPendingHit(0);
    }
    if (p->idleVariant != 0 || p->state == motion_state::kCasting ||
        p->state == motion_state::kAttacking || p->state == motion_state::kFalling ||
        p->state == motion_state::kSkill) {
        return;
    }
    int32_t motion = kMotionIdle;
    if (p->state == motion_state::kSeated) {
        motion = kMotionSeated;
    } else if (p->inWater != 0) {
        motion = kMotionSwimIdle;
    } else if (plat::Milliseconds() - p->lastStanceTime < kBattleStanceMs) {
        motion = GetWeaponMotionRangeStart(p->equipType[kWeaponSlot]);
    }
    p->RequestMotion(static_cast<unsigned>(motion));
    if (p->state != motion_state::kSeated) {
        p->state = motion_state::kIdle;
    }
}

// The second half of a jump on foot. Gravity gets no lift until the jump motion is set and has
// advanced past time zero, so the rise and the messages start with the visible jump.
void CWorldMgr::StartPendingJump() {
    CCharacter* p = myCharacter;
    SPlayerMovement& m = g_PlayerMovement;
    if (p == nullptr || m.jumpPending == 0) {
        return;
    }
    if (p->motion == kMotionJump && p->motionTime > 0.0f) {
        m.airborne = 1;
        m.jumpPending = 0;
        SendMoveStop();
        SendChar_Motion(kSendMotionJump);
    }
}

// Applies what the steps collected, so it comes after them. It works on a copy of the position and
// writes it back once, after collision, ground, water and world limits have had their say.
void CWorldMgr::StepPlayerPhysics() {
    CCharacter* p = myCharacter;
    if (p == nullptr) {
        return;
    }
    SPlayerMovement& m = g_PlayerMovement;
    const float dt = g_fFrameElapsedTime;
    Vec3 position = PositionOf(*p);
    const float previousY = position.y;

    // Drops the steps of a character that cannot move. Sliding is added further down and therefore
    // still moves it.
    if (m.moveKind != 0 && p->moveSpeed == kCannotMove) {
        m.displacement = {};
    }

    // Gravity, and the rise of a jump.
    float v = m.fallSpeed;
    // std::max is the limit because the speeds are negative. With a frame of 0.02 seconds, -2.98
    // becomes about -3.15, and the fall never gets faster than -20.
    v = std::max(v + v * dt * kFallGrowth, kFallFloor);
    m.fallSpeed = v;
    float vertical = v * dt;
    if (m.airborne != 0) {
        // The lift stays constant while the fall speed grows. A jump from the ground starts at
        // about 9 - 2.98 = 6 units per second and turns downwards after roughly 0.4 seconds, when
        // the fall reaches 9.
        vertical += m.jumpSpeed * dt;
    }

    // Sliding down steep ground.
    const float ground = isDungeon != 0 ? kDungeonGround : GetGroundHeight(position.x, position.z);
    if (isDungeon == 0) {
        const Vec3 a{position.x, GetGroundHeight(position.x, position.z), position.z};
        const float bx = position.x + kNormalStep, bz = position.z + kNormalStep;
        const Vec3 b{bx, GetGroundHeight(bx, position.z), position.z};
        const Vec3 c{position.x, GetGroundHeight(position.x, bz), bz};
        // The order of the factors matters: on flat ground it gives a normal pointing up. Swapped,
        // n.y would be negative and level ground would count as the steepest slope.
        const Vec3 n = plat::math::Normalize(plat::math::Cross(c - a, b - a));
        if (n.y >= 0.5f || position.y <= 0.0f || p->onObject != 0 || !std::isfinite(n.y)) {
            m.slideCounter = 1;
            // Sliding starts only when this frame's fall would reach the ground. Above that height
            // neither branch runs, and the counter keeps its value.
            m.sliding = 0;
        } else if (position.y + vertical <= ground + kBodyHeight) {
            AddDisplacement(SlopeSlide(n, dt, m.slideCounter));
            ++m.slideCounter;
            m.sliding = 1;
        }
    }

    // Moves too small to make add up until they count.
    if (plat::math::LengthSq(m.displacement) <= kSmallMoveSq) {
        m.smallMove = m.smallMove + m.displacement;
        m.displacement = {};
        if (plat::math::LengthSq(m.smallMove) >= kSmallMoveSq) {
            m.displacement = m.smallMove;
            m.smallMove = {};
        }
    }

    // A player hanging high above open ground for long is put down.
    if (isDungeon == 0 && position.y > 0.0f) {
        bool over = false;
        const Vec3 end{position.x, ground, position.z};
        for (int tree : kSolidTrees) {
            float distance = 999999.0f;
            Vec3 hit;
            if (quadTrees[tree].IntersectSegment(position, end, distance, hit, 999999.0f)) {
                over = true;
                break;
            }
        }
        // The tests run from left to right, so only frames high above ground with nothing from the
        // trees in between are counted. The 501st such frame puts the player down.
        if (!over && position.y - ground > kHighHangHeight && ++m.highHangFrames > kHighHangLimit) {
            position.y = ground + kBodyHeight;
            m.highHangFrames = 0;
        }
    }

    CollideAndSlide(position, position.x, position.y, position.z, m.displacement.x, vertical,
                    m.displacement.z, 1);

    // Standing on a scene object (a roof): kept until clearly below it.
    const float floor = isDungeon != 0 ? kDungeonGround : ground + kBodyHeight;
    // Collision results are read here, before the second CollideAndSlide call below. In a dungeon
    // the floor is -1000, so whatever the collision found underfoot counts as standing on an
    // object.
    const bool onRoof = vertical < 0.0f && collisionState.found != 0 && position.y > floor;
    if (onRoof) {
        p->onObject = 1;
        m.fallSpeed = kFallStart;
        m.lastObjectHeight = position.y;
        m.airborne = 0;
        m.falling = 1;
    } else if (p->onObject != 0 && position.y < m.lastObjectHeight - kRoofKeep) {
        p->onObject = 0;
    }

    // The ground.
    bool grounded = false;
    if (!onRoof) {
        if (position.y > floor) {
            m.falling = m.airborne == 0 ? 1 : 0;
        } else {
            // Coming from above, the player is simply set on the floor. If the ground rose to or
            // above the old height, as when walking uphill, the lift goes through collision first,
            // and the max then makes sure the player does not end below the floor.
            if (floor < previousY) {
                position.y = floor;
            } else {
                CollideAndSlide(position, position.x, position.y, position.z, 0.0f,
                                floor - position.y, 0.0f, 0);
                position.y = std::max(position.y, floor);
            }
            // Reset on each frame on the ground, so gravity does not build up while standing and
            // the next fall starts slowly.
            m.fallSpeed = kFallStart;
            // The jump's state ends with its motion, in the character's own step.
            m.airborne = 0;
            m.falling = 0;
            grounded = true;
        }
    }

    // Water holds the player at its surface.
    if (position.y <= CWorldMgr::kLowestHeight) {
        position.y = CWorldMgr::kLowestHeight;
        p->inWater = 1;
    } else {
        p->inWater = 0;
    }

    // Inside the world.
    if (worldSize > 2) {
        const float high = static_cast<float>(worldSize) - 1.0f;
        position.x = std::clamp(position.x, 1.0f, high);
        position.z = std::clamp(position.z, 1.0f, high);
    }
    SetPosition(*p, position);

    // One landing report for a jump or a real fall.
    const bool jumpEnded = m.wasAirborne != 0 && m.airborne == 0;
    // Needs a drop of more than 0.1 since the last stand, so small steps downhill are not
    // reported: from 12.0 to 11.85 counts, to 11.95 does not. Landing on an object is reported
    // only after a jump.
    const bool fallEnded =
        m.wasFalling != 0 && grounded && m.lastLandingHeight - position.y > kLandingDrop;
    if ((jumpEnded || fallEnded) && p->inWater == 0) {
        const uint32_t now = plat::Milliseconds();
        // The send clock is shared with the move sync, so a move request within the last 500
        // milliseconds suppresses the report.
        if (now - g_MoveSync.lastSendTime > kLandingReportMs) {
            SendMoveStop();
            g_MoveSync.lastSendTime = now;
        }
    }
    // Updated after the test above, which needs the height of the previous stand.
    if (grounded || onRoof) {
        m.lastLandingHeight = position.y;
    }
    m.wasAirborne = m.airborne;
    m.wasFalling = m.falling;
}
