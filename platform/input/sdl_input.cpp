#include "platform/input/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <iterator>
#include <span>
#include <utility>

#include "platform/input/key_codes.h"
#include "platform/input/key_press_latch.h"
#include "platform/input/state_latch.h"
#include "platform/window/main_window.h"

namespace plat {

namespace {

SDL_Window* MainSdlWindow() {
    MainWindow* w = GetMainWindow();
    return w != nullptr ? static_cast<SDL_Window*>(w->NativeHandle()) : nullptr;
}

// The game's window is in the foreground while it has the keyboard focus. Devices keep the
// window's id, not its pointer: the window may go away before them.
bool HasKeyboardFocus(uint32_t windowId) {
    SDL_Window* focus = SDL_GetKeyboardFocus();
    return focus != nullptr && SDL_GetWindowID(focus) == windowId;
}

// Whether a key or button event concerns the device of window `ours`. Presses count on that
// window only; a release counts wherever it happened, since SDL keeps one state per key and
// button: a button let go outside the window (its event names no window then) is up all the same
// and must not stay down in the snapshots.
bool IsOurs(bool down, uint32_t eventWindowId, uint32_t ours) {
    return eventWindowId == ours || !down;
}

class SdlKeyboard final : public IKeyboardDevice {
public:
    SdlKeyboard(Uint32 windowId, SdlInputSystem::FocusQuery hasFocus)
        : m_windowId(windowId), m_hasFocus(std::move(hasFocus)) {
        SDL_AddEventWatch(&SdlKeyboard::Watch, this);
    }
    ~SdlKeyboard() override { SDL_DelEventWatch(&SdlKeyboard::Watch, this); }

    InputResult Acquire() override {
        const InputResult r = m_acquisition.Acquire(m_hasFocus(m_windowId));
        if (r == InputResult::kOk) {
            // Keys pressed or let go while the device was not ours count from the state now.
            int count = 0;
            const Uint8* keys = SDL_GetKeyboardState(&count);
            m_keys.Restart(std::span<const uint8_t>(keys, static_cast<size_t>(count)));
        }
        return r;
    }
    void Unacquire() override { m_acquisition.Unacquire(); }
    void Poll() override { SDL_PumpEvents(); }

    InputResult Read(KeyboardSnapshot& out) override {
        const InputResult r = m_acquisition.CheckRead(m_hasFocus(m_windowId));
        if (r != InputResult::kOk) {
            return r;
        }
        m_keys.Read(m_scancodes);
        out.fill(0);
        for (size_t scancode = 0; scancode < m_scancodes.size(); ++scancode) {
            if (m_scancodes[scancode] != 0) {
                const uint8_t code = KeyCodeFromScancode(static_cast<int>(scancode));
                if (code != 0) {
                    out[code] = kKeyDownBit;
                }
            }
        }
        return InputResult::kOk;
    }

private:
    static int Watch(void* self, SDL_Event* e) {
        auto* keyboard = static_cast<SdlKeyboard*>(self);
        if ((e->type == SDL_KEYDOWN || e->type == SDL_KEYUP) &&
            IsOurs(e->type == SDL_KEYDOWN, e->key.windowID, keyboard->m_windowId)) {
            keyboard->m_keys.Note(static_cast<size_t>(e->key.keysym.scancode),
                                  e->type == SDL_KEYDOWN);
        }
        return 1;
    }

    Uint32 m_windowId;
    SdlInputSystem::FocusQuery m_hasFocus;
    ForegroundAcquisition m_acquisition;
    // By scancode: two scancodes may share a key code.
    StateLatch m_keys{SDL_NUM_SCANCODES};
    std::array<uint8_t, SDL_NUM_SCANCODES> m_scancodes{};
};

// SDL's buttons in the snapshot's order: left, right, middle, the two side buttons.
constexpr int kSdlButtons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1,
                               SDL_BUTTON_X2};
constexpr size_t kSdlButtonCount = std::size(kSdlButtons);

class SdlMouse final : public IMouseDevice {
public:
    SdlMouse(Uint32 windowId, SdlInputSystem::FocusQuery hasFocus)
        : m_windowId(windowId), m_hasFocus(std::move(hasFocus)) {
        SDL_AddEventWatch(&SdlMouse::Watch, this);
    }
    ~SdlMouse() override { SDL_DelEventWatch(&SdlMouse::Watch, this); }

    InputResult Acquire() override {
        const InputResult r = m_acquisition.Acquire(m_hasFocus(m_windowId));
        if (r == InputResult::kOk) {
            // Movement and clicks made while the device was not ours are not reported.
            SDL_GetRelativeMouseState(nullptr, nullptr);
            m_wheel.store(0);
            const Uint32 mask = SDL_GetMouseState(nullptr, nullptr);
            std::array<uint8_t, kSdlButtonCount> now{};
            for (size_t i = 0; i < kSdlButtonCount; ++i) {
                now[i] = (mask & SDL_BUTTON(kSdlButtons[i])) != 0 ? 1 : 0;
            }
            m_buttons.Restart(now);
        }
        return r;
    }
    void Unacquire() override { m_acquisition.Unacquire(); }
    void Poll() override { SDL_PumpEvents(); }

    InputResult Read(MouseSnapshot& out) override {
        const InputResult r = m_acquisition.CheckRead(m_hasFocus(m_windowId));
        if (r != InputResult::kOk) {
            return r;
        }
        int dx = 0, dy = 0;
        SDL_GetRelativeMouseState(&dx, &dy);
        out.x = dx;
        out.y = dy;
        out.wheel = m_wheel.exchange(0);
        std::array<uint8_t, kSdlButtonCount> buttons{};
        m_buttons.Read(buttons);
        out.buttons.fill(0);
        for (size_t i = 0; i < kSdlButtonCount; ++i) {
            if (buttons[i] != 0) {
                out.buttons[i] = kKeyDownBit;
            }
        }
        return InputResult::kOk;
    }

private:
    // SDL keeps no wheel state: wheel events are counted as they arrive, and button events are
    // latched (from any thread that pushes them).
    static int Watch(void* self, SDL_Event* e) {
        auto* mouse = static_cast<SdlMouse*>(self);
        if (e->type == SDL_MOUSEWHEEL && e->wheel.windowID == mouse->m_windowId) {
            const int notches =
                e->wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e->wheel.y : e->wheel.y;
            mouse->m_wheel.fetch_add(notches * kWheelNotch);
        } else if ((e->type == SDL_MOUSEBUTTONDOWN || e->type == SDL_MOUSEBUTTONUP) &&
                   IsOurs(e->type == SDL_MOUSEBUTTONDOWN, e->button.windowID, mouse->m_windowId)) {
            const auto* button = std::find(std::begin(kSdlButtons), std::end(kSdlButtons),
                                           static_cast<int>(e->button.button));
            if (button != std::end(kSdlButtons)) {
                mouse->m_buttons.Note(static_cast<size_t>(button - std::begin(kSdlButtons)),
                                      e->type == SDL_MOUSEBUTTONDOWN);
            }
        }
        return 1;
    }

    Uint32 m_windowId;
    SdlInputSystem::FocusQuery m_hasFocus;
    ForegroundAcquisition m_acquisition;
    std::atomic<int32_t> m_wheel{0};
    StateLatch m_buttons{kSdlButtonCount};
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

SdlInputSystem::SdlInputSystem() : m_hasFocus(&HasKeyboardFocus) {}

SdlInputSystem::SdlInputSystem(FocusQuery hasFocus) : m_hasFocus(std::move(hasFocus)) {}

std::unique_ptr<IKeyboardDevice> SdlInputSystem::CreateKeyboard() {
    SDL_Window* window = MainSdlWindow();
    if (window == nullptr) {
        return nullptr;
    }
    InstallPressWatch();
    return std::make_unique<SdlKeyboard>(SDL_GetWindowID(window), m_hasFocus);
}

std::unique_ptr<IMouseDevice> SdlInputSystem::CreateMouse() {
    SDL_Window* window = MainSdlWindow();
    if (window == nullptr) {
        return nullptr;
    }
    return std::make_unique<SdlMouse>(SDL_GetWindowID(window), m_hasFocus);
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
