#include "platform/input/sdl_input.h"

#include <SDL.h>

#include <atomic>

#include "platform/input/key_codes.h"
#include "platform/input/key_press_latch.h"
#include "platform/window/main_window.h"

namespace plat {

namespace {

SDL_Window* MainSdlWindow() {
    MainWindow* w = GetMainWindow();
    return w != nullptr ? static_cast<SDL_Window*>(w->NativeHandle()) : nullptr;
}

// The game's window is in the foreground while it has the keyboard focus. Devices keep the
// window's id, not its pointer: the window may go away before them.
bool HasFocus(Uint32 windowId) {
    SDL_Window* focus = SDL_GetKeyboardFocus();
    return focus != nullptr && SDL_GetWindowID(focus) == windowId;
}

class SdlKeyboard final : public IKeyboardDevice {
public:
    explicit SdlKeyboard(Uint32 windowId) : m_windowId(windowId) {}

    InputResult Acquire() override { return m_acquisition.Acquire(HasFocus(m_windowId)); }
    void Unacquire() override { m_acquisition.Unacquire(); }
    void Poll() override { SDL_PumpEvents(); }

    InputResult Read(KeyboardSnapshot& out) override {
        const InputResult r = m_acquisition.CheckRead(HasFocus(m_windowId));
        if (r != InputResult::kOk) {
            return r;
        }
        int count = 0;
        const Uint8* keys = SDL_GetKeyboardState(&count);
        out.fill(0);
        for (int scancode = 0; scancode < count; ++scancode) {
            if (keys[scancode] != 0) {
                const uint8_t code = KeyCodeFromScancode(scancode);
                if (code != 0) {
                    out[code] = kKeyDownBit;
                }
            }
        }
        return InputResult::kOk;
    }

private:
    Uint32 m_windowId;
    ForegroundAcquisition m_acquisition;
};

class SdlMouse final : public IMouseDevice {
public:
    explicit SdlMouse(Uint32 windowId) : m_windowId(windowId) {
        SDL_AddEventWatch(&SdlMouse::Watch, this);
    }
    ~SdlMouse() override { SDL_DelEventWatch(&SdlMouse::Watch, this); }

    InputResult Acquire() override {
        const InputResult r = m_acquisition.Acquire(HasFocus(m_windowId));
        if (r == InputResult::kOk) {
            // Movement made while the device was not ours is not reported.
            SDL_GetRelativeMouseState(nullptr, nullptr);
            m_wheel.store(0);
        }
        return r;
    }
    void Unacquire() override { m_acquisition.Unacquire(); }
    void Poll() override { SDL_PumpEvents(); }

    InputResult Read(MouseSnapshot& out) override {
        const InputResult r = m_acquisition.CheckRead(HasFocus(m_windowId));
        if (r != InputResult::kOk) {
            return r;
        }
        int dx = 0, dy = 0;
        SDL_GetRelativeMouseState(&dx, &dy);
        const Uint32 mask = SDL_GetMouseState(nullptr, nullptr);
        out.x = dx;
        out.y = dy;
        out.wheel = m_wheel.exchange(0);
        out.buttons.fill(0);
        constexpr int kSdlButtons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE,
                                       SDL_BUTTON_X1, SDL_BUTTON_X2};
        for (size_t i = 0; i < std::size(kSdlButtons); ++i) {
            if ((mask & SDL_BUTTON(kSdlButtons[i])) != 0) {
                out.buttons[i] = kKeyDownBit;
            }
        }
        return InputResult::kOk;
    }

private:
    // SDL keeps no wheel state: wheel events are counted as they arrive (from any thread that
    // pushes them).
    static int Watch(void* self, SDL_Event* e) {
        auto* mouse = static_cast<SdlMouse*>(self);
        if (e->type == SDL_MOUSEWHEEL && e->wheel.windowID == mouse->m_windowId) {
            const int notches =
                e->wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e->wheel.y : e->wheel.y;
            mouse->m_wheel.fetch_add(notches * kWheelNotch);
        }
        return 1;
    }

    Uint32 m_windowId;
    ForegroundAcquisition m_acquisition;
    std::atomic<int32_t> m_wheel{0};
};

// The key-down events (repeats are not presses) feed the key press marks. Events may be pushed
// from any thread.
std::atomic<bool> g_pressWatchInstalled{false};

int WatchKeyPresses(void*, SDL_Event* e) {
    if (e->type == SDL_KEYDOWN && e->key.repeat == 0) {
        const uint8_t code = KeyCodeFromScancode(e->key.keysym.scancode);
        if (code != 0) {
            NoteKeyPress(code);
        }
    }
    return 1;
}

void InstallPressWatch() {
    if (!g_pressWatchInstalled.exchange(true)) {
        SDL_AddEventWatch(&WatchKeyPresses, nullptr);
    }
}

}  // namespace

SdlInputSystem& SdlInputSystem::Instance() {
    static SdlInputSystem instance;
    return instance;
}

std::unique_ptr<IKeyboardDevice> SdlInputSystem::CreateKeyboard() {
    SDL_Window* window = MainSdlWindow();
    if (window == nullptr) {
        return nullptr;
    }
    InstallPressWatch();
    return std::make_unique<SdlKeyboard>(SDL_GetWindowID(window));
}

std::unique_ptr<IMouseDevice> SdlInputSystem::CreateMouse() {
    SDL_Window* window = MainSdlWindow();
    if (window == nullptr) {
        return nullptr;
    }
    return std::make_unique<SdlMouse>(SDL_GetWindowID(window));
}

bool SdlInputSystem::IsKeyDownNow(uint8_t code) {
    if (code == 0 || SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return false;
    }
    SDL_PumpEvents();
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    for (int scancode = 0; scancode < count; ++scancode) {
        if (keys[scancode] != 0 && KeyCodeFromScancode(scancode) == code) {
            return true;
        }
    }
    return false;
}

}  // namespace plat
