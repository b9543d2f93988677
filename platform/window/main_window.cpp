/*
 * Ties a window of the message queue to an SDL window. Create makes the SDL window hidden, then
 * the queue window, and last adds a source through which the queue drains SDL's events whenever it
 * polls. PumpEvents offers each event to the raw hook, and Translate turns the ones it leaves into
 * posted messages, which reach the procedure when the loop dispatches them. The queue must outlive
 * the window, because the destructor takes the source and the queue window out of it.
 */
#include "platform/window/main_window.h"

#include <SDL.h>

#include <cstdio>

#include "platform/core/log_line.h"
#include "platform/window/video.h"
#include "platform/window/window_messages.h"

namespace plat {

namespace {

MainWindow* g_mainWindow = nullptr;

// How long a blocking wait sleeps before it looks at the display again: SDL gives no
// descriptor to wait on.
constexpr uint32_t kDisplayPollMs = 10;

}  // namespace

class MainWindow::Source final : public IMessageSource {
public:
    explicit Source(MainWindow& owner) : m_owner(owner) {}
    void Poll(MessageQueue&) override { m_owner.PumpEvents(); }
    void PrepareWait(WaitSet& wait) override { wait.LimitTimeout(kDisplayPollMs); }

private:
    MainWindow& m_owner;
};

MainWindow* GetMainWindow() {
    return g_mainWindow;
}

std::unique_ptr<MainWindow> MainWindow::Create(MessageQueue& queue, const MainWindowDesc& desc,
                                               WindowProc proc) {
    // The tests run in order, so a second main window or a bad description is refused before
    // StartVideo is tried.
    if (g_mainWindow != nullptr || !proc || desc.clientWidth <= 0 || desc.clientHeight <= 0 ||
        !StartVideo()) {
        return nullptr;
    }
    // From here on an early return runs the destructor, which therefore checks each part before
    // undoing it.
    std::unique_ptr<MainWindow> w(new MainWindow());
    w->m_queue = &queue;

    Uint32 flags = SDL_WINDOW_HIDDEN | (desc.openGl ? SDL_WINDOW_OPENGL : 0);
    if (desc.fullScreen) {
        flags |= SDL_WINDOW_BORDERLESS;
    }
    w->m_window = SDL_CreateWindow(desc.title.c_str(), desc.x, desc.y, desc.clientWidth,
                                   desc.clientHeight, flags);
    if (w->m_window == nullptr && desc.openGl) {
        // Drivers without OpenGL still give a window for the headless backend.
        w->m_window = SDL_CreateWindow(desc.title.c_str(), desc.x, desc.y, desc.clientWidth,
                                       desc.clientHeight, flags & ~SDL_WINDOW_OPENGL);
    }
    if (w->m_window == nullptr) {
        plat::LogLinef("video: cannot create the main window: %s", SDL_GetError());
        return nullptr;
    }
    // Lets Translate tell this window's events from those of other SDL windows.
    w->m_windowId = SDL_GetWindowID(w->m_window);

    // The display window goes away with the queue window, whoever destroys it.
    MainWindow* self = w.get();
    // The raw self pointer holds because the destructor destroys the queue window before the
    // object goes. The procedure gets kMsgCreate inside this call, while m_handle is still null
    // and GetMainWindow still returns null.
    w->m_handle = queue.CreateWindow(
        [self, proc = std::move(proc)](WindowHandle h, uint32_t id, uintptr_t p1, intptr_t p2) {
            // The procedure handles kMsgDestroy before the SDL window disappears. That window is
            // merely hidden here and freed by the destructor, so m_window stays valid for the
            // other methods.
            const intptr_t result = proc(h, id, p1, p2);
            if (id == kMsgDestroy && self->m_window != nullptr) {
                SDL_HideWindow(self->m_window);
            }
            return result;
        });
    // By now a procedure that refused kMsgCreate has received kMsgDestroy as well.
    if (!w->m_handle) {
        return nullptr;
    }
    // The source needs the handle first: Translate posts to m_handle, and a null handle would
    // address the queue itself.
    w->m_source = std::make_unique<Source>(*w);
    queue.AddSource(w->m_source.get());
    g_mainWindow = w.get();
    return w;
}

MainWindow::~MainWindow() {
    // Cleared before the queue window is destroyed, so a procedure handling kMsgDestroy here finds
    // no main window.
    if (g_mainWindow == this) {
        g_mainWindow = nullptr;
    }
    if (m_queue != nullptr) {
        if (m_source) {
            m_queue->RemoveSource(m_source.get());
        }
        // The queue window may be gone already, for example after DefaultProc handled kMsgClose.
        // If not, this call runs the procedure and then hides m_window, so the SDL window has to
        // be freed afterwards.
        if (m_handle && m_queue->IsWindow(m_handle)) {
            m_queue->DestroyWindow(m_handle);
        }
    }
    if (m_window != nullptr) {
        SDL_DestroyWindow(m_window);
    }
}

void MainWindow::Show() {
    SDL_ShowWindow(m_window);
    SDL_RaiseWindow(m_window);
    // Setting m_active keeps a repeated Show, or a later focus event, from announcing the
    // activation twice.
    if (IsHeadlessVideo() && !m_active) {
        m_active = true;
        m_queue->Post(m_handle, kMsgActivateApp, 1, 0);
        m_queue->Post(m_handle, kMsgSetFocus, 0, 0);
    }
}

bool MainWindow::IsVisible() const {
    return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_SHOWN) != 0;
}

std::string MainWindow::Title() const {
    return SDL_GetWindowTitle(m_window);
}

int32_t MainWindow::ClientWidth() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return w;
}

int32_t MainWindow::ClientHeight() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return h;
}

bool MainWindow::IsFullScreen() const {
    return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool MainWindow::SetDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel) {
    if (width <= 0 || height <= 0 || (bitsPerPixel != 32 && bitsPerPixel != 16)) {
        return false;
    }
    SDL_DisplayMode wanted{};
    wanted.w = width;
    wanted.h = height;
    // SDL's RGB888 occupies 32 bits per pixel with 8 unused; RGB565 is the 16-bit layout.
    wanted.format = bitsPerPixel == 32 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_RGB565;
    SDL_DisplayMode mode{};
    // A negative index means SDL cannot tell the display; the first one is used then.
    const int display = SDL_GetWindowDisplayIndex(m_window);
    if (SDL_GetClosestDisplayMode(display < 0 ? 0 : display, &wanted, &mode) == nullptr) {
        // Drivers that list no modes take the size as it is.
        mode = wanted;
    }
    // The mode has to be stored before the switch below, since SDL_SetWindowFullscreen takes the
    // window's stored mode.
    if (SDL_SetWindowDisplayMode(m_window, &mode) != 0) {
        plat::LogLinef("video: display mode %dx%dx%d refused: %s", width, height, bitsPerPixel,
                       SDL_GetError());
        return false;
    }
    SDL_SetWindowSize(m_window, width, height);
    if (SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN) != 0) {
        plat::LogLinef("video: full screen refused: %s", SDL_GetError());
        return false;
    }
    return true;
}

bool MainWindow::PlaceWindowed(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) {
        return false;
    }
    // Full screen is left first, so that the size and position apply to an ordinary window.
    if ((SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0) {
        SDL_SetWindowFullscreen(m_window, 0);
    }
    SDL_SetWindowSize(m_window, width, height);
    SDL_SetWindowPosition(m_window, x, y);
    return true;
}

bool MainWindow::GetGammaRamp(GammaRamp& out) const {
    // SDL writes 256 entries per channel, just what the arrays of GammaRamp hold, and returns 0
    // for success.
    return SDL_GetWindowGammaRamp(m_window, out.red.data(), out.green.data(), out.blue.data()) == 0;
}

bool MainWindow::SetGammaRamp(const GammaRamp& ramp) {
    return SDL_SetWindowGammaRamp(m_window, ramp.red.data(), ramp.green.data(), ramp.blue.data()) ==
           0;
}

void MainWindow::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        // An event the hook claims does not reach Translate, so m_buttonHeld and m_active do not
        // follow it either.
        if (m_rawHook && m_rawHook(&event)) {
            continue;
        }
        Translate(&event);
    }
}

void MainWindow::Translate(const void* sdlEvent) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    MessageQueue& q = *m_queue;
    const WindowHandle h = m_handle;
    switch (e.type) {
        case SDL_QUIT:
            // The quit event names no window, so it is handled before the window check. Closing
            // the last window can bring both this and the close event; if the first kMsgClose
            // destroys the window, DestroyWindow drops the second from the queue.
            q.Post(h, kMsgClose);
            return;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.windowID == m_windowId) {
                m_buttonHeld = true;
                // SDL counts quick clicks 1, 2, 3, so a third one posts nothing more. Single
                // presses are only remembered as held.
                if (e.button.button == SDL_BUTTON_LEFT && e.button.clicks == 2) {
                    q.Post(h, kMsgLButtonDblClk, 0, MakePointParam(e.button.x, e.button.y));
                }
            }
            return;
        case SDL_MOUSEBUTTONUP:
            // The released button is masked out in case SDL's state still lists it. With left and
            // right held, releasing right leaves the left bit, and m_buttonHeld stays true.
            m_buttonHeld =
                (SDL_GetMouseState(nullptr, nullptr) & ~SDL_BUTTON(e.button.button)) != 0;
            return;
        case SDL_WINDOWEVENT:
            break;
        default:
            return;
    }
    if (e.window.windowID != m_windowId) {
        return;
    }
    // The maximise and restore events carry no size, so the window is asked for its current one.
    const auto size = [&] { return MakePointParam(ClientWidth(), ClientHeight()); };
    switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            q.Post(h, kMsgClose);
            break;
        // SDL sends this for every size change, whether by the user or by the program. The
        // separate resized event falls to the default case, which avoids a second kMsgSize.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            q.Post(h, kMsgSize, kSizeRestored, MakePointParam(e.window.data1, e.window.data2));
            break;
        case SDL_WINDOWEVENT_MOVED:
            // SDL reports a move that has already happened. The command is posted ahead of its
            // result, here and in the next three cases, but the procedure can no longer refuse it.
            q.Post(h, kMsgSysCommand, kSysCommandMoveByCaption, 0);
            q.Post(h, kMsgMove, 0, MakePointParam(e.window.data1, e.window.data2));
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            q.Post(h, kMsgSysCommand, kSysCommandMinimize, 0);
            q.Post(h, kMsgSize, kSizeMinimized, 0);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            q.Post(h, kMsgSysCommand, kSysCommandMaximize, 0);
            q.Post(h, kMsgSize, kSizeMaximized, size());
            break;
        case SDL_WINDOWEVENT_RESTORED:
            q.Post(h, kMsgSysCommand, kSysCommandRestore, 0);
            q.Post(h, kMsgSize, kSizeRestored, size());
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // Activation is posted only when the state changes, while kMsgSetFocus follows each
            // focus event.
            if (!m_active) {
                m_active = true;
                q.Post(h, kMsgActivateApp, 1, 0);
            }
            q.Post(h, kMsgSetFocus);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A button held as the focus leaves counts as a mouse capture that ends now. Clearing
            // the flag keeps its end from being posted twice.
            if (m_buttonHeld) {
                m_buttonHeld = false;
                q.Post(h, kMsgCaptureChanged);
            }
            q.Post(h, kMsgKillFocus);
            if (m_active) {
                m_active = false;
                q.Post(h, kMsgActivateApp, 0, 0);
            }
            break;
        default:
            break;
    }
}

}  // namespace plat
