#pragma once
// UITransition: the effect the UI manager runs between two scene containers. It is armed by a
// scene switch, begins at the end of the next input pass, and the manager closes the previous
// scene once it has finished; while it is unfinished the manager draws it instead of the
// containers and takes all input. The only transition is the immediate one (0 ms): it finishes
// at its first check and draws nothing, so a switch costs one frame without containers.
//
// The timer is one per program and starts unfinished, so nothing is drawn before a first
// transition has run to its end.

#include <cstdint>

#include "platform/gfx/resources.h"

class CUI_ViewContainer;

inline constexpr int32_t kTransitionImmediate = 0;

class UITransition {
public:
    UITransition() = default;
    ~UITransition() { Release(); }
    UITransition(const UITransition&) = delete;
    UITransition& operator=(const UITransition&) = delete;

    // Arms the transition between the two scenes; it begins at the end of the next input pass.
    void Arm(CUI_ViewContainer* previous, CUI_ViewContainer* next);
    // Starts the timer with duration 0.
    void Begin();
    // Clears the armed state, the scenes and the mode (the switch is complete).
    void Disarm();
    // The immediate transition animates nothing and draws nothing.
    void Advance() {}
    void Draw() {}
    // Frees the textures and surfaces a transition made.
    void Release();

    // The program-wide timer.
    static void StartTimer();
    // 1 while a started timer has not yet run its duration; the check that finds it at its end
    // marks it finished.
    static uint8_t IsRunning();
    // Whether a started timer has run to its end (0 until the first transition finishes).
    static bool Finished();
    // Back to the state at program start (tests).
    static void ResetTimerForTests();

    uint8_t m_bArmed = 0;
    uint8_t m_bBeginPending = 0;
    CUI_ViewContainer* m_pPrevious = nullptr;
    CUI_ViewContainer* m_pNext = nullptr;
    int32_t m_nMode = kTransitionImmediate;
    plat::gfx::Ref<plat::gfx::ITexture> m_Textures[2];
    plat::gfx::Ref<plat::gfx::ISurface> m_Surfaces[2];
};
