#include "ui/framework/view/ui_transition.h"

#include "platform/core/clock.h"

namespace {

struct TransitionTimer {
    uint8_t active = 0;
    uint8_t finished = 0;
    uint32_t startTime = 0;  // tick count at the start
    float elapsed = 0.0f;    // milliseconds since the start at the last check
    float duration = 0.0f;
};

TransitionTimer g_timer;

}  // namespace

void UITransition::Arm(CUI_ViewContainer* previous, CUI_ViewContainer* next) {
    m_bArmed = 1;
    m_bBeginPending = 1;
    m_pPrevious = previous;
    m_pNext = next;
    m_nMode = kTransitionImmediate;
}

void UITransition::Begin() {
    StartTimer();
    m_bBeginPending = 0;
    g_timer.duration = 0.0f;
}

void UITransition::Disarm() {
    m_bArmed = 0;
    m_bBeginPending = 0;
    m_pPrevious = nullptr;
    m_pNext = nullptr;
    m_nMode = kTransitionImmediate;
}

void UITransition::Release() {
    for (auto& texture : m_Textures) {
        texture.Reset();
    }
    for (auto& surface : m_Surfaces) {
        surface.Reset();
    }
}

void UITransition::StartTimer() {
    g_timer.active = 1;
    g_timer.finished = 0;
    g_timer.startTime = plat::Milliseconds();
    g_timer.elapsed = 0.0f;
}

uint8_t UITransition::IsRunning() {
    if (g_timer.active == 0 || g_timer.finished == 1) {
        return 0;
    }
    // The difference of the wrapping tick counts, so that a timer started just before the
    // counter wraps still ends.
    g_timer.elapsed = static_cast<float>(plat::Milliseconds() - g_timer.startTime);
    if (g_timer.elapsed >= g_timer.duration) {
        g_timer.finished = 1;
        g_timer.active = 0;
        return 0;
    }
    return 1;
}

bool UITransition::Finished() {
    return g_timer.finished == 1;
}

void UITransition::ResetTimerForTests() {
    g_timer = TransitionTimer{};
}
