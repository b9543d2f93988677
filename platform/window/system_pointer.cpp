/*
 * Reads, warps, converts and hides the mouse pointer through whichever object is current: one that
 * was installed, else SDL's or a scripted one. The SDL side stores no position: it asks SDL for
 * client coordinates and adds the window's origin, and takes the origin off again before a warp.
 * The scripted side works from its own fields and records each warp. Each side keeps its own
 * display count.
 */
#include "platform/window/system_pointer.h"

#include <SDL.h>

#include "platform/window/cursor.h"
#include "platform/window/main_window.h"
#include "platform/window/video.h"

namespace plat {

void ScriptedSystemPointer::SetPosition(PointerPosition screen) {
    position = screen;
    warps.push_back(screen);
}

PointerPosition ScriptedSystemPointer::ClientToScreen(PointerPosition client) {
    return {client.x + clientOrigin.x, client.y + clientOrigin.y};
}

PointerPosition ScriptedSystemPointer::ScreenToClient(PointerPosition screen) {
    return {screen.x - clientOrigin.x, screen.y - clientOrigin.y};
}

int32_t ScriptedSystemPointer::Show(bool show) {
    ++(show ? showCalls : hideCalls);
    displayCount += show ? 1 : -1;
    return displayCount;
}

namespace {

SDL_Window* MainSdlWindow() {
    MainWindow* w = GetMainWindow();
    return w != nullptr ? static_cast<SDL_Window*>(w->NativeHandle()) : nullptr;
}

// SDL's pointer, seen through the main window. Positions are worked out from the window's
// client coordinates and its desktop position, so that reading, converting and warping agree
// even where the display does not tell desktop positions (they are then client positions).
class SdlSystemPointer final : public ISystemPointer {
public:
    PointerPosition GetPosition() override {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        return ClientToScreen({x, y});
    }

    void SetPosition(PointerPosition screen) override {
        if (SDL_Window* window = MainSdlWindow()) {
            // With the window's origin at (100, 50), screen (130, 70) warps to client (30, 20).
            // Without a window nothing is warped.
            const PointerPosition client = ScreenToClient(screen);
            SDL_WarpMouseInWindow(window, client.x, client.y);
        }
    }

    PointerPosition ClientToScreen(PointerPosition client) override {
        const PointerPosition origin = WindowOrigin();
        return {client.x + origin.x, client.y + origin.y};
    }

    PointerPosition ScreenToClient(PointerPosition screen) override {
        const PointerPosition origin = WindowOrigin();
        return {screen.x - origin.x, screen.y - origin.y};
    }

    int32_t Show(bool show) override {
        m_displayCount += show ? 1 : -1;
        // After two hides from 0 the count is -2, so one show reaches only -1 and the pointer
        // stays hidden. At 0 or more SDL is told to show it only if a cursor shape is set;
        // otherwise just the count changes.
        if (m_displayCount < 0) {
            SDL_ShowCursor(SDL_DISABLE);
        } else if (GetShownCursor() != nullptr) {
            SDL_ShowCursor(SDL_ENABLE);
        }
        return m_displayCount;
    }
    bool IsVisible() override { return m_displayCount >= 0; }

private:
    static PointerPosition WindowOrigin() {
        PointerPosition origin;
        // Without a window the origin stays (0, 0), so client and desktop positions are the same
        // numbers.
        if (SDL_Window* window = MainSdlWindow()) {
            SDL_GetWindowPosition(window, &origin.x, &origin.y);
        }
        return origin;
    }

    int32_t m_displayCount = 0;
};

ISystemPointer* g_pointer = nullptr;

}  // namespace

ISystemPointer& SystemPointer() {
    return g_pointer != nullptr ? *g_pointer : DefaultSystemPointer();
}

ISystemPointer& DefaultSystemPointer() {
    // Asked at each call because the answer changes once video starts. A display count built up on
    // one object does not carry over to the other.
    if (IsHeadlessVideo()) {
        static ScriptedSystemPointer headless;
        return headless;
    }
    static SdlSystemPointer real;
    return real;
}

void SetSystemPointer(ISystemPointer* pointer) {
    // Borrowed: the object must outlive its installation.
    g_pointer = pointer;
}

}  // namespace plat
