// The game camera's eye and look-at point as the world input moves them: following the player,
// zooming, orbiting about the player, the half turn and the first-person view, with the eye kept
// above the ground and at a sensible distance.

#include <algorithm>
#include <cmath>

#include "app/input/input.h"
#include "app/render/frame_time.h"
#include "app/settings/settings.h"
#include "platform/math/vector.h"
#include "scene/render/camera.h"
#include "state/game_data.h"
#include "world/input/movement.h"
#include "world/world_input.h"
#include "world/world_mgr.h"
#include "world/world_window_hooks.h"

using plat::math::Vec3;

namespace {

// Turns wheel, key and mouse input and the player's own movement into a target eye and target
// look-at point on the shared camera. UpdateCamera applies zoom and the half turn, then hands
// turning to OrbitCamera, or turns the look-at point itself in first person. FollowCamera carries
// both targets along with the player and ends by lifting the eye off the floor. It measures the
// player's step from g_PlayerMovement.frameStart, so that must hold the position from before the
// move.
constexpr int kKeyHome = 199;
constexpr int kKeyUp = 200;
constexpr int kKeyPageUp = 201;
constexpr int kKeyLeft = 203;
constexpr int kKeyRight = 205;
constexpr int kKeyDown = 208;
constexpr int kKeyPageDown = 209;
constexpr int kMiddleButton = 2;

constexpr float kLookAtRise = 0.49999994f;
constexpr float kSeatedLookAtDrop = 0.2f;
constexpr float kFirstPersonEye = 0.8f;
constexpr float kNearDistance = 2.1f;
constexpr float kFarDistance = 13.0f;
constexpr float kAdminFarDistance = 1000.0f;
constexpr float kNearPlayer = 3.0f;
constexpr float kAboveGround = 0.5f;
constexpr float kDungeonEyeCap = 3.0f;
constexpr float kDungeonGround = -1000.0f;
constexpr float kWheelScale = 0.005f;
constexpr float kZoomLimit = 1.5f;
// Scaled by dt and then by kWheelScale, so a held page key zooms 12.5 units a second; a frame
// longer than 0.12 s runs into kZoomLimit.
constexpr float kPageZoomRate = 2500.0f;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kOrbitVerticalLimit = 0.95f;
constexpr float kFirstPersonVerticalLimit = 0.99f;
constexpr float kLagMoving = 10.0f;
constexpr float kLagSitting = 1.5f;

Vec3 PlayerPosition(const CCharacter& p) {
    return {p.position[0], p.position[1], p.position[2]};
}

// v turned about the unit axis by the angle (radians).
Vec3 RotateAbout(const Vec3& v, const Vec3& axis, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    // Rodrigues' rotation formula. A zero axis would leave v * c, a shortened vector, which is why
    // callers test the right-hand axis before pitching.
    return v * c + plat::math::Cross(axis, v) * s + axis * (plat::math::Dot(axis, v) * (1.0f - c));
}

// The vertical part of the unit view direction; false when eye and look-at coincide.
bool ViewVertical(const Vec3& eye, const Vec3& lookAt, float& vertical) {
    const Vec3 view = lookAt - eye;
    const float length = plat::math::Length(view);
    // Written as a negation so that a NaN length fails too; isfinite catches infinity.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        return false;
    }
    vertical = view.y / length;
    return true;
}

// The eye on the line from the player at a distance within the limits; false (the eye kept)
// when the eye sits on the player.
bool KeepDistance(Vec3& eye, const Vec3& player, float nearest, float farthest) {
    const Vec3 away = eye - player;
    const float distance = plat::math::Length(away);
    if (!(distance > 0.0f) || !std::isfinite(distance)) {
        return false;
    }
    // std::clamp needs nearest <= farthest, so a maxDistance given to OrbitCamera must not be
    // below kNearDistance. An eye 20 away with a limit of 13 is scaled by 0.65 and keeps its
    // direction.
    const float kept = std::clamp(distance, nearest, farthest);
    if (kept != distance) {
        eye = player + away * (kept / distance);
    }
    return true;
}

bool ButtonDown(const plat::MouseSnapshot& mouse, int button) {
    return (mouse.buttons[static_cast<size_t>(button)] & 0x80) != 0;
}

bool RightButtonTurning() {
    return g_Input.m_nRButton == kButtonPressed || g_Input.m_nRButton == kButtonHeld;
}

}  // namespace

// The long limit needs both the game master mark and a zero gmFlag; otherwise 13 applies.
float CWorldMgr::MaxCameraDistance() const {
    return g_GameData.m_IsGameMaster != 0 && gmFlag == 0 ? kAdminFarDistance : kFarDistance;
}

// Measures from the target eye, not the eased one, to the player's position rather than the
// look-at point.
bool CWorldMgr::IsCameraNearPlayer() const {
    if (myCharacter == nullptr) {
        return false;
    }
    return plat::math::Length(camera.m_vTargetEye - PlayerPosition(*myCharacter)) < kNearPlayer;
}

// In a dungeon the ground height is not consulted, and the very low constant leaves ordinary eye
// heights alone.
float CWorldMgr::LowestEyeHeight(const Vec3& eye) const {
    if (isDungeon != 0) {
        return kDungeonGround;
    }
    return GetGroundHeight(eye.x, eye.z) + kAboveGround;
}

// Turns the eye about the look-at point, yaw first and pitch second, at rates in degrees per
// second: 150 over a 0.02 s frame is 3 degrees. The distance limits are then applied about the
// player, a slightly different centre.
void CWorldMgr::OrbitCamera(int32_t yawDegreesPerSecond, int32_t pitchDegreesPerSecond,
                            float maxDistance) {
    CCharacter* p = myCharacter;
    if (p == nullptr || (yawDegreesPerSecond == 0 && pitchDegreesPerSecond == 0)) {
        return;
    }
    const float dt = g_fFrameElapsedTime;
    const Vec3 lookAt = camera.m_vTargetLookAt;
    const Vec3 before = camera.m_vTargetEye;
    const Vec3 up{0.0f, 1.0f, 0.0f};

    Vec3 offset = before - lookAt;
    offset =
        RotateAbout(offset, up, -static_cast<float>(yawDegreesPerSecond) * kRadiansPerDegree * dt);
    float pitch = static_cast<float>(pitchDegreesPerSecond) * kRadiansPerDegree * dt;
    if (g_Settings.USER.INV_MOUSE_UPDOWN != 0) {
        pitch = -pitch;
    }
    // Taken after the yaw so that pitch follows the new heading. A vertical view has no such axis,
    // and pitch is skipped.
    const Vec3 right = plat::math::Normalize(plat::math::Cross(-offset, up));
    if (plat::math::LengthSq(right) > 0.0f) {
        offset = RotateAbout(offset, right, pitch);
    }
    Vec3 eye = lookAt + offset;

    // Short of looking straight down or up.
    float was = 0.0f, now = 0.0f;
    // Refuses a step that crosses the limit outward, such as 0.94 to 0.96, and drops that frame's
    // yaw with it. An eye already past the limit may still move, so it cannot get stuck there.
    if (!ViewVertical(before, lookAt, was) || !ViewVertical(eye, lookAt, now) ||
        (was >= 0.0f && was < kOrbitVerticalLimit && now >= kOrbitVerticalLimit) ||
        (was <= 0.0f && was > -kOrbitVerticalLimit && now <= -kOrbitVerticalLimit)) {
        eye = before;
    }

    const Vec3 player = PlayerPosition(*p);
    if (plat::math::Length(eye - player) >= kNearPlayer) {
        const float lowest = LowestEyeHeight(eye);
        if (eye.y < lowest) {
            // Goes back to the old x and z, but takes the height required at the new spot.
            eye = {before.x, lowest, before.z};
        }
    }
    // Comes after the ground step because raising the eye changes its distance.
    KeepDistance(eye, player, kNearDistance, maxDistance);
    camera.m_vTargetEye = eye;
}

// allowTurn gates turning only; zoom and the half turn, both third person, run regardless.
void CWorldMgr::UpdateCamera(int allowTurn) {
    CCharacter* p = myCharacter;
    if (p == nullptr) {
        return;
    }
    const float dt = g_fFrameElapsedTime;
    const SKeyboardDevice* keyboard = g_Input.m_pKeyboard;
    const bool typing = g_bTextInputActive != 0;
    const int32_t sensitivity = g_nInputSensitivity;
    const Vec3 player = PlayerPosition(*p);

    if (firstPerson == 0) {
        // Zoom: the wheel, or Page Up / Page Down, unless a scroll bar took the wheel.
        float input = static_cast<float>(g_Input.GetWheelDelta());
        if (!typing && IsKeyDown(keyboard, kKeyPageUp)) {
            input = kPageZoomRate * dt;
        } else if (!typing && IsKeyDown(keyboard, kKeyPageDown)) {
            input = -kPageZoomRate * dt;
        }
        // Page keys share this input with the wheel, so a taken wheel blocks them as well.
        if (g_bWheelTaken == 0 && input != 0.0f) {
            const float step = std::clamp(input * kWheelScale, -kZoomLimit, kZoomLimit);
            Vec3 eye = camera.m_vTargetEye;
            const Vec3 toward = player - eye;
            const float distance = plat::math::Length(toward);
            if (distance > 0.0f && std::isfinite(distance)) {
                // A positive step moves toward the player. From 2.1 away, the largest step of 1.5
                // leaves 0.6 on the same side, and KeepDistance puts the eye back at 2.1.
                eye = eye + toward * (step / distance);
                if (KeepDistance(eye, player, kNearDistance, MaxCameraDistance())) {
                    camera.m_vTargetEye = eye;
                }
            }
        }

        // The half turn: the middle button or Home going down.
        bool halfTurn = IsKeyPressed(keyboard, kKeyHome);
        // Comparing with the previous snapshot gives one turn per press, however long the button
        // is held.
        if (const SMouseDevice* mouse = g_Input.m_pMouse) {
            halfTurn = halfTurn || (ButtonDown(mouse->Current(), kMiddleButton) &&
                                    !ButtonDown(mouse->Previous(), kMiddleButton));
        }
        if (halfTurn) {
            const Vec3 lookAt = camera.m_vTargetLookAt;
            Vec3& eye = camera.m_vTargetEye;
            // Mirrors the eye through the look-at point at the same height: look-at x 10 and eye x
            // 4 give 16.
            eye = {2.0f * lookAt.x - eye.x, eye.y, 2.0f * lookAt.z - eye.z};
            // The current eye and g_Camera are set along with the target, so the view jumps across
            // at once instead of easing there.
            camera.m_vEye = eye;
            g_Camera.m_vEye = eye;
        }
    }

    if (allowTurn == 0) {
        return;
    }
    if (firstPerson == 0) {
        int32_t yaw = 0, pitch = 0;
        if (RightButtonTurning()) {
            // Dividing by dt cancels the dt in OrbitCamera, so the turn follows the drag and not
            // the frame rate. Sensitivity 5, drag 10 and dt 0.02 give 90 degrees a second, or 1.8
            // degrees.
            const float scale = static_cast<float>(2 * sensitivity - 1) * 0.02f / dt;
            yaw = static_cast<int32_t>(static_cast<float>(g_nRightDragX) * scale);
            pitch = static_cast<int32_t>(static_cast<float>(g_nRightDragY) * scale);
        } else if (!typing) {
            // Later tests overwrite earlier ones: Down wins over Up, and Left over Right.
            if (IsKeyDown(keyboard, kKeyUp))
                pitch = 80;
            if (IsKeyDown(keyboard, kKeyDown))
                pitch = -80;
            if (IsKeyDown(keyboard, kKeyRight))
                yaw = 150;
            if (IsKeyDown(keyboard, kKeyLeft))
                yaw = -150;
        }
        OrbitCamera(yaw, pitch, MaxCameraDistance());
        return;
    }

    // First person: the look-at point turns about the eye.
    float yaw = 0.0f, pitch = 0.0f;
    if (RightButtonTurning()) {
        if (const SMouseDevice* mouse = g_Input.m_pMouse) {
            yaw = static_cast<float>(mouse->Current().x * sensitivity);
            pitch = static_cast<float>(mouse->Current().y * (sensitivity + 2));
        }
    } else if (!typing) {
        if (IsKeyDown(keyboard, kKeyUp))
            pitch = 25.0f;
        if (IsKeyDown(keyboard, kKeyDown))
            pitch = -25.0f;
        if (IsKeyDown(keyboard, kKeyRight))
            yaw = 25.0f;
        if (IsKeyDown(keyboard, kKeyLeft))
            yaw = -25.0f;
    }
    if (yaw == 0.0f && pitch == 0.0f) {
        return;
    }
    const Vec3 eye = camera.m_vTargetEye;
    const Vec3 up{0.0f, 1.0f, 0.0f};
    Vec3 view = camera.m_vTargetLookAt - eye;
    // Rates are degrees per second here too; a key's 25 turns half a degree in 0.02 s.
    view = RotateAbout(view, up, -yaw * kRadiansPerDegree * dt);
    if (g_Settings.USER.INV_MOUSE_UPDOWN != 0) {
        pitch = -pitch;
    }
    const Vec3 right = plat::math::Normalize(plat::math::Cross(view, up));
    if (plat::math::LengthSq(right) > 0.0f) {
        view = RotateAbout(view, right, pitch * kRadiansPerDegree * dt);
    }
    float vertical = 0.0f;
    // Only the result is tested, and a view outside the limit discards the whole turn, yaw
    // included.
    if (ViewVertical(eye, eye + view, vertical) && vertical >= -kFirstPersonVerticalLimit &&
        vertical <= kFirstPersonVerticalLimit) {
        camera.m_vTargetLookAt = eye + view;
    }
}

void CWorldMgr::FollowCamera() {
    CCharacter* p = myCharacter;
    if (p == nullptr) {
        return;
    }
    const Vec3 player = PlayerPosition(*p);
    const Vec3 moved = player - g_PlayerMovement.frameStart;
    if (firstPerson == 0) {
        Vec3 lookAt = player;
        lookAt.y += (p->state == 7 || p->state == 5) ? -kSeatedLookAtDrop : kLookAtRise;
        camera.m_vTargetLookAt = lookAt;
        // States not named here keep the speed set earlier.
        if (p->state == 1 || p->state == 3) {
            camera.m_fLookAtSpeed = kLagMoving;
        } else if (p->state == 5 || p->state == 6) {
            camera.m_fLookAtSpeed = kLagSitting;
        }
        // Shifting the eye by the player's own step preserves the orbit angle and zoom.
        camera.m_vTargetEye = camera.m_vTargetEye + moved;
    } else {
        Vec3 eye = player;
        eye.y += kFirstPersonEye;
        // Must run before the target eye is overwritten, since it needs the old one; moving both
        // points equally keeps the view direction.
        camera.m_vTargetLookAt = camera.m_vTargetLookAt + (eye - camera.m_vTargetEye);
        camera.m_vTargetEye = eye;
    }
    // Has no effect in first person, where the eye is 0.8 from the player and so counts as near.
    KeepEyeAboveGround();
}

void CWorldMgr::KeepEyeAboveGround() {
    if (myCharacter == nullptr || IsCameraNearPlayer()) {
        return;
    }
    const Vec3 player = PlayerPosition(*myCharacter);
    Vec3& eye = camera.m_vTargetEye;
    float lowest = GetFloorHeightAt(eye.x, player.y, eye.z) + kAboveGround;
    if (isDungeon != 0) {
        // Limits how far a high floor can lift the eye: floor 12 with the player at 5 asks for
        // 12.5 but gets 8.
        lowest = std::min(lowest, player.y + kDungeonEyeCap);
    }
    if (eye.y < lowest) {
        eye.y = lowest;
    }
}
