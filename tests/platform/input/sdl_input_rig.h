#pragma once
// The real input system over a real main window on the headless display, for tests that push
// SDL's own key and button events between two reads and read them through the real devices.
// The headless display never gives a window the focus, so the rig says whether it has it.
//
//   SdlInputRig rig;                    // the window; check rig.Ready()
//   plat::SetInputSystem(&rig.System());
//   rig.Left("du");                     // a click: left button down, then up
//
// Header only, shared by the suites that read input through the real devices.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/input/sdl_input.h"
#include "platform/window/main_window.h"
#include "platform/window/message_queue.h"
#include "platform/window/video.h"

namespace velmor::test {

class SdlInputRig {
public:
    SdlInputRig() {
        if (!plat::StartVideo()) {
            return;
        }
        plat::MainWindowDesc desc;
        desc.openGl = false;
        desc.clientWidth = 64;
        desc.clientHeight = 48;
        m_window = plat::MainWindow::Create(
            m_queue, desc, [this](plat::WindowHandle h, uint32_t id, uintptr_t p1, intptr_t p2) {
                return m_queue.DefaultProc(h, id, p1, p2);
            });
    }
    // The events pushed stay in SDL's queue until taken: none is left for the next test.
    ~SdlInputRig() { SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL); }
    SdlInputRig(const SdlInputRig&) = delete;
    SdlInputRig& operator=(const SdlInputRig&) = delete;

    bool Ready() const { return m_window != nullptr; }
    plat::SdlInputSystem& System() { return m_system; }
    Uint32 WindowId() const {
        return SDL_GetWindowID(static_cast<SDL_Window*>(m_window->NativeHandle()));
    }

    // A button event (SDL_BUTTON_LEFT ...) on the window.
    void Button(uint8_t sdlButton, bool down) { ButtonOn(WindowId(), sdlButton, down); }
    // A button event on the window with id `windowId` (0: on none).
    void ButtonOn(Uint32 windowId, uint8_t sdlButton, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = windowId;
        e.button.button = sdlButton;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        SDL_PushEvent(&e);
    }
    // Changes of one button in order: 'd' down, 'u' up.
    void Changes(uint8_t sdlButton, std::string_view changes) {
        for (const char c : changes) {
            Button(sdlButton, c == 'd');
        }
    }
    void Left(std::string_view changes) { Changes(SDL_BUTTON_LEFT, changes); }
    // A key event on the window; `repeat` for the ones a held key repeats.
    void Key(SDL_Scancode scancode, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = WindowId();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.scancode = scancode;
        SDL_PushEvent(&e);
    }

    // Whether the window is in the foreground.
    bool focused = true;

private:
    plat::MessageQueue m_queue;
    std::unique_ptr<plat::MainWindow> m_window;
    plat::SdlInputSystem m_system{[this](uint32_t) { return focused; }};
};

}  // namespace velmor::test
