#pragma once
// The game's main window: a window of the message queue with the game's procedure, shown on the
// screen as an SDL window. The display's events become messages for the procedure (see
// window_messages.h): closing, size, activation, focus, move, minimise, maximise, restore, the
// end of a mouse capture and left double clicks. SDL's window size is the client size; frame and
// caption belong to the window manager.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/window/gamma_ramp.h"
#include "platform/window/message_queue.h"

struct SDL_Window;

namespace plat {

struct MainWindowDesc {
    std::string title = "Velmor";
    int32_t x = 0, y = 0;  // desktop position of the client area
    int32_t clientWidth = 1280;
    int32_t clientHeight = 1024;
    // Full screen: a borderless window at the position; SetDisplayMode then switches the screen.
    // Window mode: caption, window menu, minimise and maximise boxes.
    bool fullScreen = false;
    // Ready for an OpenGL context (the `gl` render backend). Without it the window is cheaper,
    // which is enough for the headless `record` backend.
    bool openGl = true;
};

// Sees every display event before the window translates it (text input, keys for the input
// layers); the argument is an SDL_Event. True keeps the window from translating it.
using RawEventHook = std::function<bool(const void* sdlEvent)>;

class MainWindow {
public:
    // Creates the queue window (kMsgCreate reaches the procedure) and the display window behind
    // it, hidden until Show. Null when the video system cannot start, the window cannot be made
    // or the procedure refuses kMsgCreate. There is one main window at a time.
    static std::unique_ptr<MainWindow> Create(MessageQueue& queue, const MainWindowDesc& desc,
                                              WindowProc proc);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    WindowHandle Handle() const { return m_handle; }
    MessageQueue& Queue() const { return *m_queue; }
    // Shows and raises the window and gives it the keyboard. Without a window manager nobody
    // will activate it, so it posts the activation and focus messages itself.
    void Show();
    bool IsVisible() const;
    std::string Title() const;
    int32_t ClientWidth() const;
    int32_t ClientHeight() const;
    bool IsFullScreen() const;
    // Switches the screen to a full-screen mode of this size and 32 or 16 bits per pixel and
    // shows the window in it.
    bool SetDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel);
    // Leaves full screen and puts the window at a desktop position with a client size.
    bool PlaceWindowed(int32_t x, int32_t y, int32_t width, int32_t height);
    bool GetGammaRamp(GammaRamp& out) const;
    bool SetGammaRamp(const GammaRamp& ramp);
    // The SDL_Window, for the OpenGL backend.
    void* NativeHandle() const { return m_window; }
    void SetRawEventHook(RawEventHook hook) { m_rawHook = std::move(hook); }

    // Translates what the display has queued into messages (also done by the queue's Peek and
    // Get, through the source this window adds).
    void PumpEvents();

private:
    class Source;
    MainWindow() = default;
    void Translate(const void* sdlEvent);

    MessageQueue* m_queue = nullptr;
    WindowHandle m_handle;
    SDL_Window* m_window = nullptr;
    uint32_t m_windowId = 0;
    std::unique_ptr<Source> m_source;
    RawEventHook m_rawHook;
    bool m_buttonHeld = false;
    bool m_active = false;
};

// The main window while it exists; null otherwise.
MainWindow* GetMainWindow();

}  // namespace plat
