#pragma once
// ModalMessageBox: the blocking box windows keep open over themselves, and ShowModalMessage,
// which runs one in a message loop of its own until it is answered (the handlers use it for
// connection errors). A program-wide counter counts the living boxes; world picking leaves the
// mouse to the interface while it is positive.

#include <cstdint>
#include <functional>

#include "app/render/sprite_image.h"
#include "platform/core/hook_check.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/static_text.h"
#include "world/world_window_hooks.h"

// The key code of Enter.
inline constexpr int kKeyEnter = 28;

class ModalMessageBox {
public:
    ModalMessageBox(int32_t type, uint8_t blue, const char* text, int32_t backgroundStyle);
    ~ModalMessageBox();
    ModalMessageBox(const ModalMessageBox&) = delete;
    ModalMessageBox& operator=(const ModalMessageBox&) = delete;

    int Update();
    void Draw();
    // Destroys and frees a heap box.
    static void Delete(ModalMessageBox*& box);

    CSpriteImage m_Background;
    int32_t m_nType = 0;
    uint8_t m_Color[3] = {255, 255, 255};
    CButton m_First, m_Second, m_CheckBox;
    CSpriteImage m_CheckMark;
    uint8_t m_bTicked = 0;
    int32_t m_bEnterEnabled = 1;
    int32_t m_nX = 0, m_nY = 0;
    CStaticText m_Body;
};

// What the nested loop needs from the layers above; without a hook: g_Input.Update, no timer
// and a player at the screen.
struct ModalLoopHooks {
    std::function<void()> pollInput;
    // The next frame's elapsed time counts from now.
    std::function<void()> resumeFrameTimer;
    // True when nobody can answer a box (no screen): the box is drawn once, its text goes to the
    // log line and it answers 1, as if its button had been clicked.
    std::function<bool()> unattended;

    // Its hook records: each member once, with its name; an optional one may stay empty
    // after start-up (see platform/core/hook_check.h).
    template <class Visit>
    static constexpr void ForEachHook(Visit&& visit) {
        visit("pollInput", &ModalLoopHooks::pollInput);
        visit("resumeFrameTimer", &ModalLoopHooks::resumeFrameTimer);
        visit("unattended", &ModalLoopHooks::unattended);
    }
};
void SetModalLoopHooks(ModalLoopHooks hooks);
const ModalLoopHooks& GetModalLoopHooks();

// Shows a type 0 box with the text until it is answered (1) or the program is told to quit (the
// quit code); 0 when no box could be made. Unattended (ModalLoopHooks): one frame, then 1.
int ShowModalMessage(const char* text);
// Installs ShowModalMessage as the game state's modal box.
void InstallModalMessageHook();
