#include "app/render/game_camera.h"

#include <algorithm>

#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/render/render_hooks.h"
#include "app/settings/settings.h"
#include "platform/core/crt_rand.h"
#include "platform/math/vector.h"

using plat::math::Vec3;

namespace {

// The easing snaps onto the target once a step would come within this of it.
constexpr float kSnapMargin = 0.005f;
constexpr float kEyeSpeed = 10.0f;
// Eye heights this close to 0 are pushed to the other side of 0 (the water plane).
constexpr float kEyeHeightBand = 0.3f;
// A look-at speed of exactly this value never snaps the look-at onto its target.
constexpr float kNoSnapLookAtSpeed = 1.5f;
// The eye never comes closer to the anchor than this while the first key toggle is off.
constexpr float kMinAnchorDistance = 0.3f;
constexpr float kFlareRate = 4.0f;
// The sun can show only while the eye looks up by more than this.
constexpr float kSunLookUp = -0.1f;

float ShakeOffset() {
    const int r = plat::Rand();  // drawn whether or not the screen swings
    return g_Settings.USER.SCREEN_SWING != 0 ? static_cast<float>(r / 32767.0 * 0.4 - 0.2) : 0.0f;
}

SAxisBox BoxAround(const Vec3& a, const Vec3& b) {
    return {plat::math::Minimize(a, b), plat::math::Maximize(a, b)};
}

// The first thing on the segment from the eye to the anchor, in the scene's test order.
bool FindObstacle(const CameraWorldHooks& world, const SLineSegment& segment, Vec3& hit) {
    const SAxisBox box = BoxAround(segment.vStart, segment.vEnd);
    float distance = kCameraSearchDistance;
    if (world.IntersectDungeonMesh && world.IntersectDungeonMesh(segment, box, distance, hit)) {
        return true;
    }
    if (world.IntersectQuadTreeNode) {
        world.IntersectQuadTreeNode(segment, box, distance, hit);
    }
    if (distance < kCameraHitDistance) {
        return true;
    }
    for (int tree = 1; tree <= 3; ++tree) {
        if (world.IntersectQuadTree && world.IntersectQuadTree(tree, segment, box, hit)) {
            return true;
        }
    }
    return false;
}

bool SunBlocked(const CameraWorldHooks& world, const Vec3& eye) {
    const SLineSegment toSun = MakeSegment(kSunPoint, eye);
    float distance = kCameraSearchDistance;
    Vec3 hit;
    if (world.IntersectQuadTreeNode) {
        world.IntersectQuadTreeNode(toSun, BoxAround(eye, kSunPoint), distance, hit);
    }
    return distance < kCameraHitDistance ||
           (world.IntersectTerrain && world.IntersectTerrain(toSun));
}

}  // namespace

void UpdateCameraShake(SCameraFollow& camera, const Vec3& lookAtGoal, const Vec3& eyeGoal) {
    if (camera.m_fShakeTime == 0.0f) {
        camera.m_vTargetEye = eyeGoal;
        camera.m_vTargetLookAt = lookAtGoal;
    } else {
        camera.m_fShakeTime = std::max(camera.m_fShakeTime - g_fFrameElapsedTime, 0.0f);
        Vec3 offset;
        offset.x = ShakeOffset();
        offset.y = ShakeOffset();
        offset.z = ShakeOffset();
        camera.m_vTargetEye = eyeGoal + offset;
        camera.m_vTargetLookAt = lookAtGoal + offset;
    }
    camera.m_vEyeDelta = camera.m_vTargetEye - camera.m_vEye;
    camera.m_fEyeDistance = plat::math::Length(camera.m_vEyeDelta);
    camera.m_vLookAtDelta = camera.m_vTargetLookAt - camera.m_vLookAt;
    camera.m_fLookAtDistance = plat::math::Length(camera.m_vLookAtDelta);
}

void UpdateGameCamera() {
    const CameraWorldHooks& world = GetRenderHooks().camera;
    CameraPlayer player;
    if (!world.GameCamera || !world.GetPlayer || !world.GetPlayer(player)) {
        return;
    }
    SCameraFollow& camera = world.GameCamera();
    CRenderDevice& device = CRenderDevice::Get();
    const float elapsed = g_fFrameElapsedTime;

    camera.m_bMoving = 0;

    Vec3 anchor = player.vPosition;
    if (player.bAnchorShift != 0) {
        anchor = anchor - player.vFacing;
    }

    Vec3 hit;
    if (FindObstacle(world, MakeSegment(anchor, device.m_vEyePt), hit)) {
        camera.m_vEye = hit;
    } else {
        const Vec3 step = camera.m_vEyeDelta * kEyeSpeed * elapsed;
        if (plat::math::Length(step) >= camera.m_fEyeDistance - kSnapMargin) {
            camera.m_vEye = camera.m_vTargetEye;
        } else {
            camera.m_vEye = camera.m_vEye + step;
            camera.m_bMoving = 1;
        }
    }

    // A small positive height goes below the band and a small negative one above it.
    const float height = camera.m_vEye.y;
    float banded = height;
    if (height > 0.0f && height < kEyeHeightBand) {
        banded = -kEyeHeightBand;
    } else if (height < 0.0f && height > -kEyeHeightBand) {
        banded = kEyeHeightBand;
    }
    if (banded != height) {
        camera.m_vEye.y = banded;
        device.m_vEyePt.y = banded;
        const Vec3 targetLookAt = camera.m_vTargetLookAt;
        const Vec3 targetEye = camera.m_vTargetEye;
        UpdateCameraShake(camera, targetLookAt, targetEye);
    }

    const Vec3 lookAtStep = camera.m_vLookAtDelta * camera.m_fLookAtSpeed * elapsed;
    if (plat::math::Length(lookAtStep) >= camera.m_fLookAtDistance - kSnapMargin) {
        if (camera.m_fLookAtSpeed != kNoSnapLookAtSpeed) {
            camera.m_vLookAt = camera.m_vTargetLookAt;
        }
    } else {
        camera.m_vLookAt = camera.m_vLookAt + lookAtStep;
        camera.m_bMoving = 1;
    }

    if (g_Settings.m_bWorldKeyToggle1 == 0 &&
        plat::math::Length(camera.m_vEye - anchor) < kMinAnchorDistance) {
        camera.m_vEye = anchor - player.vFacing * kMinAnchorDistance;
    }

    if (!world.SunVisible || !world.FlareIntensity) {
        return;
    }
    int32_t& sunVisible = world.SunVisible();
    Vec3 toEye = device.m_vEyePt - device.m_vLookAtPt;
    Vec3Normalize(toEye);
    if (!(plat::math::Dot(toEye, device.m_vUpVec) < kSunLookUp) || sunVisible == 0) {
        sunVisible = 0;
    } else {
        sunVisible = SunBlocked(world, device.m_vEyePt) ? 0 : 1;
    }

    float& intensity = world.FlareIntensity();
    if (sunVisible != 0 && world.HasLensFlare && world.HasLensFlare()) {
        intensity = std::min(intensity + elapsed * kFlareRate, 1.0f);
    } else {
        intensity = std::max(intensity - elapsed * kFlareRate, 0.0f);
    }
}
