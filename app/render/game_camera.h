#pragma once
// The game camera's follow and shake. Each in-game frame the camera's eye and look-at ease
// toward their targets, the eye is kept out of walls and objects by testing the line from the
// eye to the player, the targets shake while a shake lasts, and the sun-visible flag of the lens
// flare is decided.
//
// The scene, the player and the sky belong to the layers above: the world installs them
// (RenderHooks::camera, app/render/render_hooks.h). The render device's eye, look-at and up vectors
// are read and its eye height written; the frame's elapsed time is g_fFrameElapsedTime.

#include <cstdint>
#include <functional>

#include "app/render/line_segment.h"
#include "platform/math/types.h"

// The part of the game scene's camera the follow works on.
struct SCameraFollow {
    plat::math::Vec3 m_vEye;
    plat::math::Vec3 m_vLookAt;
    plat::math::Vec3 m_vTargetEye;
    plat::math::Vec3 m_vTargetLookAt;
    plat::math::Vec3 m_vEyeDelta;     // target eye - eye
    plat::math::Vec3 m_vLookAtDelta;  // target look-at - look-at
    float m_fLookAtSpeed = 0.0f;      // the look-at's easing factor
    int32_t m_bMoving = 0;            // 1 while the eye or the look-at moved in this frame
    float m_fEyeDistance = 0.0f;      // length of the eye delta
    float m_fLookAtDistance = 0.0f;   // length of the look-at delta
    float m_fShakeTime = 0.0f;        // seconds of shake left
    // The camera's distance value: the lobby scenes and the world's placement of the camera on
    // the player set it to 10 when they place the camera.
    float m_fDistance = 0.0f;
};

struct SAxisBox {
    plat::math::Vec3 vMin;
    plat::math::Vec3 vMax;
};

// The player's character as the camera sees it.
struct CameraPlayer {
    plat::math::Vec3 vPosition;
    plat::math::Vec3 vFacing;
    int32_t bAnchorShift = 0;  // set by the world's mouse input: the anchor moves one facing back
};

// The world fills these when it is built and empties them when it goes. Without the camera or the
// player nothing moves; an empty line test finds nothing; without the sky's flags the sun and the
// flare are left alone.
struct CameraWorldHooks {
    std::function<SCameraFollow&()> GameCamera;
    // False when there is no player character.
    std::function<bool(CameraPlayer& out)> GetPlayer;

    // The nearest hit of the segment with the dungeon mesh: true with the hit point, the search
    // distance lowered to it. False without a dungeon or a hit.
    std::function<bool(const SLineSegment& segment, const SAxisBox& box, float& distance,
                       plat::math::Vec3& hit)>
        IntersectDungeonMesh;
    // The first entity quad tree, by node: lowers `distance` to the nearest hit's and gives its
    // point; leaves both alone without a hit.
    std::function<void(const SLineSegment& segment, const SAxisBox& box, float& distance,
                       plat::math::Vec3& hit)>
        IntersectQuadTreeNode;
    // One of the other three entity quad trees (1 to 3): true with the hit point on a hit.
    std::function<bool(int tree, const SLineSegment& segment, const SAxisBox& box,
                       plat::math::Vec3& hit)>
        IntersectQuadTree;
    // The terrain patches against the ray from the segment's start through its end.
    std::function<bool(const SLineSegment& segment)> IntersectTerrain;

    // The sky's sun-visible flag, whether it has a lens-flare object, and the flare intensity.
    std::function<int32_t&()> SunVisible;
    std::function<bool()> HasLensFlare;
    std::function<float&()> FlareIntensity;
};

// The line tests start with this search distance; a distance returned below kCameraHitDistance
// by a quad tree counts as a hit.
inline constexpr float kCameraSearchDistance = 999999.0f;
inline constexpr float kCameraHitDistance = 900000.0f;
// Where the lens flare looks for the sun.
inline constexpr plat::math::Vec3 kSunPoint{0.0f, 5000.0f, 10000.0f};

// Sets the two targets (shaken while the shake lasts) and the deltas and distances toward them.
void UpdateCameraShake(SCameraFollow& camera, const plat::math::Vec3& lookAtGoal,
                       const plat::math::Vec3& eyeGoal);
// One frame of the game camera; nothing happens without a world or a player character.
void UpdateGameCamera();
