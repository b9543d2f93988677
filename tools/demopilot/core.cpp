#include "tools/demopilot/core.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdio>

#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "shell/scenes.h"
#include "platform/core/clock.h"
#include "platform/input/key_press_latch.h"
#include "platform/math/matrix.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_view.h"
#include "ui/framework/view/ui_view_container.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/window_manager.h"
#include "ui/lobby/char_select.h"
#include "ui/lobby/login.h"
#include "ui/quest/npc_dialogue.h"
#include "world/world_mgr.h"

namespace velmor::demopilot {

namespace {

// How far off the view's middle a point may lie for TurnToward.
constexpr float kAimRadians = 0.25f;
// How long WalkToward leaves the forward key up before pressing it again: longer than the
// game's double tap (300 ms).
constexpr uint32_t kForwardRestMs = 400;

bool Inside(const CWindow* window, plat::PointerPosition at) {
    return window != nullptr && window->m_bShown != 0 && at.x >= window->m_nX &&
           at.y >= window->m_nY && at.x < window->m_nX + window->m_nWidth &&
           at.y < window->m_nY + window->m_nHeight;
}

}  // namespace

Screen CurrentScreen() {
    bool second = false;
    if (g_SceneState == kSceneLogin) {
        second = g_pLogin != nullptr && g_pLogin->m_nServerListMode == 1;
    } else if (g_SceneState == kSceneCharacterSelect) {
        const CCharacterSelect* select = CCharacterSelect::Current();
        second = select != nullptr && select->m_nSelectedSlot >= 0;
    }
    return {g_SceneState, second};
}

Pilot& ThePilot() {
    static Pilot pilot;
    return pilot;
}

void Pilot::Say(const std::string& line) {
    std::printf("demo pilot: %s\n", line.c_str());
    std::fflush(stdout);
}

bool Pilot::ShootOnceSettled(int& frames, const char* name) {
    if (++frames < kSettledFrames * 2) {
        return false;
    }
    if (!shots.empty()) {
        Shoot(name);
    }
    return true;
}

void Pilot::PressKey(uint8_t code) {
    PressKeyAt(code, {g_nScreenWidth / 2, g_nScreenHeight / 3});
}

void Pilot::PressKeyAt(uint8_t code, plat::PointerPosition at) {
    input->hands.keys[code] = true;
    Aim(at);
    m_quietFrames = 2;
}

void Pilot::PressBound(int binding) {
    const int code = g_Settings.OPTION.KEY[binding];
    if (code > 0 && code < 256) {
        PressKey(static_cast<uint8_t>(code));
    }
}

void Pilot::PressEnter() {
    PressKey(kKeyEnter);
    plat::NoteKeyPress(kKeyEnter);
}

void Pilot::HoldKey(uint8_t code) {
    input->hands.keys[code] = true;
}

void Pilot::HoldBound(int binding) {
    const int code = g_Settings.OPTION.KEY[binding];
    if (code > 0 && code < 256) {
        HoldKey(static_cast<uint8_t>(code));
    }
}

void Pilot::Aim(plat::PointerPosition at) {
    pointer->at = at;
    pointer->aimed = true;
}

void Pilot::AimAtWorld() {
    Aim({g_nScreenWidth / 2, g_nScreenHeight / 3});
}

void Pilot::HoldLeft() {
    input->hands.leftDown = true;
}

void Pilot::Click(const CButton& target) {
    if (target.m_nHitWidth <= 0 || target.m_nHitHeight <= 0) {
        return;
    }
    Aim({target.m_nX + target.m_nHitWidth / 2, target.m_nY + target.m_nHitHeight / 2});
    input->hands.leftDown = true;
    m_quietFrames = 2;
    m_lastChangeMs = plat::Clock().Milliseconds();
}

bool Pilot::PointThenPress(plat::PointerPosition at, bool right) {
    Aim(at);
    if (!m_pointed || m_pointedAt.x != at.x || m_pointedAt.y != at.y) {
        m_pointed = true;
        m_pointedAt = at;
        return false;
    }
    m_pointed = false;
    (right ? input->hands.rightDown : input->hands.leftDown) = true;
    m_quietFrames = 2;
    return true;
}

bool Pilot::WindowAt(plat::PointerPosition at) {
    CWindowManager* windows = WindowManager();
    if (windows == nullptr) {
        return false;
    }
    for (const CWindow* window : windows->m_ZOrder) {
        if (Inside(window, at)) {
            return true;
        }
    }
    const CNpcDialogue* dialogue = CNpcDialogue::Current();
    return dialogue != nullptr && (dialogue->m_nFlags & CNpcDialogue::kBuilt) != 0 &&
           (Inside(dialogue, at) || Inside(dialogue->ServiceWindow(), at));
}

namespace {

// Whether a click at (x, y) is taken by a view or one of its children, as the views' input pass
// takes it: a shown view that takes input and has the point in its collision box. A child takes
// it even outside its parent's box (a container's root may be a point off the screen).
bool TakesClickAt(const CUI_View& view, int32_t x, int32_t y) {
    if (view.m_bVisible == 0) {
        return false;
    }
    const float left = view.m_Absolute.x + view.m_Collision.x;
    const float top = view.m_Absolute.y + view.m_Collision.y;
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    if (view.m_bTakesInput != 0 && fx >= left && fx <= left + view.m_Collision.width &&
        fy >= top && fy <= top + view.m_Collision.height) {
        return true;
    }
    return std::any_of(view.Children().begin(), view.Children().end(),
                       [&](const std::unique_ptr<CUI_View>& c) { return TakesClickAt(*c, x, y); });
}

}  // namespace

bool Pilot::ViewAt(plat::PointerPosition at) {
    UI_Manager* views = UI_Manager::Existing();
    CUI_ViewContainer* scene = views != nullptr ? views->CurrentScene() : nullptr;
    if (scene == nullptr) {
        return false;
    }
    if (scene->RootView() != nullptr && TakesClickAt(*scene->RootView(), at.x, at.y)) {
        return true;
    }
    const UI_Manager::LayerMap* layers = views->SceneLayers(scene);
    if (layers == nullptr) {
        return false;
    }
    for (const auto& [depth, layer] : *layers) {
        for (const CUI_ViewContainer* container : layer) {
            if (container->m_bVisible != 0 && container->RootView() != nullptr &&
                TakesClickAt(*container->RootView(), at.x, at.y)) {
                return true;
            }
        }
    }
    return false;
}

bool Pilot::ScreenPoint(const plat::math::Vec3& point, plat::PointerPosition& on) {
    plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr || g_nScreenWidth <= 0 || g_nScreenHeight <= 0) {
        return false;
    }
    const plat::math::Viewport viewport{0, 0, static_cast<uint32_t>(g_nScreenWidth),
                                        static_cast<uint32_t>(g_nScreenHeight)};
    const plat::math::Vec3 at = plat::math::Project(
        point, viewport, device->GetTransform(plat::gfx::TransformType::Projection),
        device->GetTransform(plat::gfx::TransformType::View), plat::math::MatrixIdentity());
    if (at.z < 0.0f || at.z > 1.0f || at.x < 0.0f || at.y < 0.0f ||
        at.x >= static_cast<float>(g_nScreenWidth) || at.y >= static_cast<float>(g_nScreenHeight)) {
        return false;
    }
    on = {static_cast<int32_t>(at.x), static_cast<int32_t>(at.y)};
    return true;
}

std::string Pilot::PickAt(plat::PointerPosition at) {
    plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr) {
        return "nothing";
    }
    g_WorldMgr.BuildPickRay(at.x, at.y, g_nScreenWidth, g_nScreenHeight,
                            device->GetTransform(plat::gfx::TransformType::View),
                            device->GetTransform(plat::gfx::TransformType::Projection));
    if (const uint32_t id = g_WorldMgr.PickItem(); id != kNoTarget) {
        return "item " + std::to_string(id);
    }
    if (const uint32_t id = g_WorldMgr.PickNpc(); id != kNoTarget) {
        return "NPC " + std::to_string(id);
    }
    if (const uint32_t id = g_WorldMgr.PickMonster(); id != kNoTarget) {
        return "monster " + std::to_string(id);
    }
    return "nothing";
}

bool Pilot::ClickWorldPoint(const plat::math::Vec3& point) {
    plat::PointerPosition on;
    return ScreenPoint(point, on) && ClickScreenPoint(on);
}

bool Pilot::ClickScreenPoint(plat::PointerPosition on) {
    if (WindowAt(on)) {
        return false;
    }
    Aim(on);
    input->hands.leftDown = true;
    m_quietFrames = 2;
    return true;
}

bool Pilot::TurnToward(const plat::math::Vec3& point) {
    // Measured from where the turn keys put the camera (its targets), not from where its eye
    // has eased to yet: the eye lags a few frames behind, and on a slow frame rate the turns
    // made meanwhile overshot the point one way and then the other, and the player never set off.
    const SCameraFollow& camera = g_WorldMgr.camera;
    const plat::math::Vec3 ahead = camera.m_vTargetLookAt - camera.m_vTargetEye;
    const plat::math::Vec3 to = point - camera.m_vTargetEye;
    if (ahead.x == 0.0f && ahead.z == 0.0f) {
        return false;
    }
    // Across and along the view on the ground (the view is left-handed: right is (z, -x)).
    const float across = to.x * ahead.z - to.z * ahead.x;
    const float along = to.x * ahead.x + to.z * ahead.z;
    const float angle = std::atan2(across, along);
    if (std::fabs(angle) < kAimRadians) {
        return true;
    }
    HoldBound(angle < 0.0f ? kTurnLeftBinding : kTurnRightBinding);
    return false;
}

void Pilot::WalkToward(const plat::math::Vec3& point) {
    if (!TurnToward(point)) {
        return;
    }
    // Held in the frame before: the key stays down. Let go since: it was let go no earlier than
    // its last hold, and goes down again only once the double tap is long past.
    const uint32_t now = plat::Clock().Milliseconds();
    if (m_forwardFrame + 1 != m_frame && m_forwardFrame != 0 &&
        now - m_forwardHeldMs < kForwardRestMs) {
        return;
    }
    HoldBound(kForwardBinding);
    m_forwardFrame = m_frame;
    m_forwardHeldMs = now;
}

}  // namespace velmor::demopilot
