#pragma once
// What the own player's movement, the camera control, the ladders and area boxes and the game
// scene's move sync share: the facing angle of the move request, the speeds, the slope slide,
// the move sync's clock and the seams to the window manager and the quest dialogue.

#include <cstdint>
#include <functional>

#include "platform/core/hook_check.h"
#include "platform/math/types.h"

class CCharacter;

// A quest that an NPC dialogue offers: its accept and refuse flags and the three reward counts
// that need a free bag slot each.
struct SOfferedQuest {
    uint8_t acceptFlag = 0;
    uint8_t refuseFlag = 0;
    uint8_t rewardCounts[3] = {};
};

// What the movement asks of the windows and the quest dialogue. Unset: no window has the
// focus, no quest is offered.
struct WorldInputHooks {
    // The window manager lets go of its focused window (the player walked into a portal).
    std::function<void()> releaseFocusedWindow;
    // The quest the open dialogue offers; false when its index names no quest.
    std::function<bool(SOfferedQuest& out)> offeredQuest;
    // Asks the server to start the offered quest with the dialogue's NPC.
    std::function<void(uint32_t npcId)> startQuest;

    // Its hook records: each member once, with its name; an optional one may stay empty
    // after start-up (see platform/core/hook_check.h).
    template <class Visit>
    static constexpr void ForEachHook(Visit&& visit) {
        visit("releaseFocusedWindow", &WorldInputHooks::releaseFocusedWindow);
        visit("offeredQuest", &WorldInputHooks::offeredQuest);
        visit("startQuest", &WorldInputHooks::startQuest);
    }
};
WorldInputHooks& GetWorldInputHooks();
void ResetWorldInputHooks();

// The move sync of the game scene: whether the player was moving at the last step and when the
// last move request went out (timeGetTime milliseconds; `started` once the clock was read).
struct SMoveSync {
    uint32_t wasMoving = 0;
    uint32_t lastSendTime = 0;
    uint32_t started = 0;
};
extern SMoveSync g_MoveSync;

// The facing as the move request carries it: whole degrees from +z, 360 minus the angle on the
// positive-x side. False for a facing without a finite horizontal part: nothing can be sent.
bool FacingAngle(const float direction[3], uint16_t& angle);
// Sends the move request for the own player, moving or standing, with the facing angle; nothing
// when the facing has no angle.
void SendPlayerMove(const CCharacter& player, uint32_t moving, uint8_t motion);

// Units per second: by the move class, 8 in stealth, by the mount's grade on a mount.
float PlayerRunSpeed(const CCharacter& player);
// Backward units per second: by the move class (2.5 during the back step), 2 more on a mount;
// 0 for a class that does not move.
float BackwardRate(const CCharacter& player);
// Ladder climbing units per second by the move class; 0 for a class that does not climb.
float LadderClimbSpeed(uint8_t moveSpeed);

// What a slope of unit normal `normal` adds to the frame's displacement while sliding, counter
// frames into the slide. Zero on ground of n.y 0.5 and steeper than that.
plat::math::Vec3 SlopeSlide(const plat::math::Vec3& normal, float frameTime, int32_t counter);

// `v` turned about the vertical axis; positive degrees turn +z toward -x (to the left).
plat::math::Vec3 TurnLeft(const plat::math::Vec3& v, float degrees);
// The horizontal unit direction from the game camera's eye to its look-at point; false when the
// camera looks straight down or up.
bool CameraForward(plat::math::Vec3& out);

// Whether the key of binding KEY<index> ([OPTION]) is held, went down or came up this frame.
bool BindingDown(int index);
bool BindingPressed(int index);
bool BindingReleased(int index);

// The smallest box around eight points (from 99999 and -99999).
void MakeBoxFromCorners(const plat::math::Vec3 (&points)[8], plat::math::Vec3& min,
                        plat::math::Vec3& max);
