// The gamble area's camera, an orbit around the dealer's look-at point, its glide back after a
// won stage, and the dealer's effect.

#include <algorithm>
#include <cmath>

#include "app/input/direct_input.h"
#include "app/input/input.h"
#include "app/render/frame_time.h"
#include "effect/effect_list.h"
#include "effect/particle_system.h"
#include "platform/math/vector.h"
#include "ui/trade/gamble.h"
#include "world/entity/npc.h"
#include "world/world_mgr.h"

namespace {

using plat::math::Vec3;

constexpr int kKeyUp = 0xC8, kKeyDown = 0xD0, kKeyLeft = 0xCB, kKeyRight = 0xCD;
constexpr int kKeyPad8 = 0x48, kKeyPad2 = 0x50, kKeyPad4 = 0x4B, kKeyPad6 = 0x4D;
constexpr float kKeyRate = 50.0f;  // degrees per second
constexpr float kMouseRateX = 6.0f, kMouseRateY = 11.0f;
constexpr float kWheelScale = 0.005f, kWheelLimit = 1.5f;
constexpr float kNearest = 2.1f, kFarthest = 6.0f, kAboveGround = 0.8f, kElevationLimit = 0.99f;
constexpr float kSmoothing = 9.0f;
// Serves twice in the glide: as the distance that counts as arrived and as the shortest step.
constexpr float kGlideSnap = 0.004f;

bool Held(int a, int b) {
    return IsKeyDown(g_Input.m_pKeyboard, a) || IsKeyDown(g_Input.m_pKeyboard, b);
}

}  // namespace

// Input moves only m_vEyeGoal on the orbit; m_vEye then trails it. Nothing runs during a glide,
// because GlideCamera writes both points itself.
void CGamble::UpdateCamera() {
    if (m_bGliding != 0) {
        return;
    }
    const float dt = g_fFrameElapsedTime;
    float across = 0.0f, up = 0.0f;
    if (Held(kKeyUp, kKeyPad8)) {
        up = kKeyRate;
    } else if (Held(kKeyDown, kKeyPad2)) {
        up = -kKeyRate;
    }
    if (Held(kKeyRight, kKeyPad6)) {
        across = kKeyRate;
    } else if (Held(kKeyLeft, kKeyPad4)) {
        across = -kKeyRate;
    }
    // A right drag replaces the key rates instead of adding to them, so held keys have no effect
    // while the button is down, even with the mouse at rest.
    if (g_Input.m_nRButton == kButtonPressed || g_Input.m_nRButton == kButtonHeld) {
        across = static_cast<float>(g_nRightDragX) * kMouseRateX;
        up = static_cast<float>(g_nRightDragY) * kMouseRateY;
    }
    const float toRadians = kPi / 180.0f * dt;
    const float yaw = across * toRadians, pitch = up * toRadians;
    const float zoom = std::clamp(static_cast<float>(g_Input.GetWheelDelta()) * kWheelScale,
                                  -kWheelLimit, kWheelLimit);

    // The orbit is measured from the goal, not from the trailing eye, so input given while the eye
    // is still catching up is not lost.
    Vec3 offset = m_vEyeGoal - m_vLookAt;
    float distance = plat::math::Length(offset);
    // A goal lying on the look-at point has no direction and would divide by zero below, so a unit
    // offset along -z stands in. The negated test catches NaN too.
    if (!(distance > 0.0f)) {
        offset = {0.0f, 0.0f, -1.0f};
        distance = 1.0f;
    }
    // Heading round the vertical axis and elevation above the horizontal plane.
    float heading = std::atan2(offset.x, offset.z) + yaw;
    float elevation = std::asin(std::clamp(offset.y / distance, -1.0f, 1.0f)) + pitch;
    // asin(0.99) is about 82 degrees. Stopping short of the vertical keeps a horizontal part in
    // the offset, from which the next frame reads the heading.
    const float limit = std::asin(kElevationLimit);
    elevation = std::clamp(elevation, -limit, limit);
    distance = std::clamp(distance - zoom, kNearest, kFarthest);
    Vec3 goal{m_vLookAt.x + distance * std::cos(elevation) * std::sin(heading),
              m_vLookAt.y + distance * std::sin(elevation),
              m_vLookAt.z + distance * std::cos(elevation) * std::cos(heading)};
    // The lift comes after the distance clamp, so over high ground the goal can leave the clamped
    // orbit; the next frame derives its angles from the lifted point.
    goal.y = std::max(goal.y, g_WorldMgr.GetGroundHeight(goal.x, goal.z) + kAboveGround);
    m_vEyeGoal = goal;
    // At 60 frames a second the eye covers 0.15 of the gap each frame. The cap at 1 keeps a frame
    // longer than 1/9 s from overshooting the goal.
    const float follow = std::min(1.0f, kSmoothing * dt);
    m_vEye = m_vEye + (m_vEyeGoal - m_vEye) * follow;
}

// Returns true while the eye is still travelling. On arrival it snaps to the target, clears
// m_bGliding and so hands the camera back to UpdateCamera.
bool CGamble::GlideCamera() {
    const Vec3 d = m_vGlideTarget - m_vEye;
    const float length = plat::math::Length(d);
    if (length < kGlideSnap) {
        m_vEye = m_vGlideTarget;
        m_vEyeGoal = m_vEye;
        m_bGliding = 0;
        return false;
    }
    // The step shrinks with the gap, so close to the target it is raised to kGlideSnap to make
    // sure the glide ends. The gap is at least that long here, so the raised step cannot pass the
    // target.
    Vec3 step = d * (2.0f * g_fFrameElapsedTime);
    if (plat::math::Length(step) < kGlideSnap) {
        step = d * (kGlideSnap / length);
    }
    m_vEye = m_vEye + step;
    // The goal moves along with the eye; otherwise UpdateCamera would pull the eye back to the old
    // goal after the glide.
    m_vEyeGoal = m_vEye;
    return true;
}

void CGamble::SpawnDealerEffect() {
    if (!m_pDealer) {
        return;
    }
    // The effect table is loaded at the first won stage, and again at a later one if it still
    // holds no templates.
    if (m_DealerEffect.m_TemplateCount == 0) {
        m_DealerEffect.Load();
    }
    int32_t count = 0;
    const EFFECT_ENTRY* entries = m_DealerEffect.GetEffect(0, count);
    for (int32_t i = 0; entries != nullptr && i < count; ++i) {
        std::unique_ptr<CParticleSystem> system =
            CreateParticleSystem(m_DealerEffect, entries[i].particleTemplate);
        if (!system) {
            continue;
        }
        system->m_fStartDelay = entries[i].startDelay;
        system->m_vPosition = m_pDealer->position;
        system->m_vDirection = m_pDealer->facing;
        system->m_vUp = m_pDealer->up;
        // Entries are dealt round the lists, so entry 12 goes to list 2. release() gives up the
        // pointer, leaving the system to the list.
        m_Particles[i % kParticleLists].Add(system.release());
    }
}
