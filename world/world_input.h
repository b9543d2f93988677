#pragma once
// What the world input's control step, the own player's movement and the auto actions share for
// the whole run.

#include <cstdint>

#include "platform/math/types.h"

// The action the own player carries out by itself (g_nAutoAction).
enum AutoAction : int32_t {
    kActionNone = 0,
    kActionPickUp = 1,     // pick up the target item
    kActionPlayer = 2,     // go to the target player
    kActionMonster = 3,    // attack the target monster
    kActionNpc = 4,        // talk to the target NPC
    kActionCorpse = 5,     // walk to the own corpse
    kActionGround = 6,     // walk to the destination point
};
extern int32_t g_nAutoAction;
// Nonzero while the player runs forward on its own.
extern int32_t g_bAutoRun;
// Nonzero while a text line (chat, a name field) has the keyboard: the movement keys, Backspace,
// F and the seated keys are the text's then.
extern int32_t g_bTextInputActive;

// The own player's movement state between the steps of one control frame and across frames.
struct SPlayerMovement {
    plat::math::Vec3 displacement;  // this frame's displacement, zeroed at the frame's start
    int32_t moveKind = 0;           // 0 none, 1 forward or approach, 2 backward, 5 slow approach
    float fallSpeed = -2.98f;       // floor -20
    int32_t airborne = 0;
    int32_t jumpPending = 0;
    int32_t falling = 0;
    int32_t wasAirborne = 0;  // the previous frame's flags
    int32_t wasFalling = 0;
    float lastLandingHeight = 0.0f;
    float lastObjectHeight = 0.0f;
    int32_t slideCounter = 1;
    int32_t sliding = 0;
    plat::math::Vec3 smallMove;  // moves too small to make, gathered until they count
    int32_t highHangFrames = 0;
    plat::math::Vec3 strafeReference;  // the facing before a strafe began
    int32_t strafing = 0;
    uint32_t forwardReleaseTime = 0;  // KEY8's and KEY6's last release, for the double taps
    uint32_t backReleaseTime = 0;
    int32_t backStep = 0;
    uint8_t jumpKeyLatch = 0;
    int32_t previousState = 0;  // the player's state when this frame began
    float jumpSpeed = 9.0f;     // the rise a jump adds while airborne
    plat::math::Vec3 frameStart;  // the player's position as this frame's movement began
    int32_t turnedByKeys = 0;     // the turn keys turned the player this frame: no camera turn
    int32_t strafedThisFrame = 0;
    // The portal box trigger (kept with the portal window) and the ladder just left, which is not
    // taken again until the player has stepped off its ends.
    int32_t areaTriggered = 0;
    const void* ladderLeft = nullptr;
};
extern SPlayerMovement g_PlayerMovement;
