#include "platform/window/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <mutex>

#include "platform/core/code_page.h"
#include "platform/core/log_line.h"
#include "platform/window/main_window.h"
#include "platform/window/video.h"

namespace plat {

namespace {

std::mutex g_hookMutex;
MessageBoxHook g_hook;

MessageBoxResult DefaultButton(uint32_t style) {
    return (style & message_box::ButtonMask) == message_box::YesNo ? MessageBoxResult::Yes
                                                                   : MessageBoxResult::Ok;
}

// The box as one line of the log: "caption: text", its line breaks turned into blanks, so that
// a terminal or a log keeps what the player was told, whether or not a screen showed it.
void LogBox(const std::string& captionUtf8, const std::string& textUtf8) {
    std::string line = captionUtf8.empty() ? textUtf8 : captionUtf8 + ": " + textUtf8;
    for (char& c : line) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    plat::LogLine(line);
}

// While a box is up over the game window, the window lets go of the mouse and shows the pointer,
// or the box could not be clicked; both come back when the box has been answered.
class PointerFreedForBox {
public:
    explicit PointerFreedForBox(SDL_Window* window) : m_window(window) {
        m_relative = SDL_GetRelativeMouseMode();
        m_cursor = SDL_ShowCursor(SDL_QUERY);
        SDL_SetRelativeMouseMode(SDL_FALSE);
        SDL_ShowCursor(SDL_ENABLE);
        if (m_window != nullptr) {
            m_grabbed = SDL_GetWindowGrab(m_window);
            SDL_SetWindowGrab(m_window, SDL_FALSE);
        }
    }
    ~PointerFreedForBox() {
        if (m_window != nullptr) {
            SDL_SetWindowGrab(m_window, m_grabbed);
        }
        SDL_ShowCursor(m_cursor);
        SDL_SetRelativeMouseMode(m_relative);
    }
    PointerFreedForBox(const PointerFreedForBox&) = delete;
    PointerFreedForBox& operator=(const PointerFreedForBox&) = delete;

private:
    SDL_Window* m_window;
    SDL_bool m_relative = SDL_FALSE;
    SDL_bool m_grabbed = SDL_FALSE;
    int m_cursor = SDL_ENABLE;
};

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) {
    std::lock_guard lock(g_hookMutex);
    g_hook = std::move(hook);
}

MessageBoxResult ShowMessageBox(WindowHandle owner, std::string_view text, std::string_view caption,
                                uint32_t style) {
    MessageBoxHook hook;
    {
        std::lock_guard lock(g_hookMutex);
        hook = g_hook;
    }
    if (hook) {
        return hook(MessageBoxRequest{owner, std::string(text), std::string(caption), style});
    }
    const std::string textUtf8 = AnsiToUtf8(text);
    const std::string captionUtf8 = AnsiToUtf8(caption);
    LogBox(captionUtf8, textUtf8);
    if (!StartVideo() || IsHeadlessVideo()) {
        return DefaultButton(style);
    }

    const uint32_t buttons = style & message_box::ButtonMask;
    SDL_MessageBoxButtonData data[2] = {};
    int count = 1;
    if (buttons == message_box::YesNo) {
        data[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, static_cast<int>(MessageBoxResult::Yes),
                   "Yes"};
        data[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, static_cast<int>(MessageBoxResult::No),
                   "No"};
        count = 2;
    } else if (buttons == message_box::OkCancel) {
        data[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, static_cast<int>(MessageBoxResult::Ok),
                   "OK"};
        data[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                   static_cast<int>(MessageBoxResult::Cancel), "Cancel"};
        count = 2;
    } else {
        data[0] = {
            SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
            static_cast<int>(MessageBoxResult::Ok), "OK"};
    }
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    if ((style & message_box::IconMask) == message_box::IconError) {
        flags = SDL_MESSAGEBOX_ERROR;
    } else if ((style & message_box::IconMask) == message_box::IconWarning) {
        flags = SDL_MESSAGEBOX_WARNING;
    }
    // While the game window exists every box belongs to it, whatever owner the caller named: a
    // box of its own would open behind a full-screen window, or beside it without the input, and
    // the game would stand still with nothing to click. As the window's box it stays above it
    // and takes the mouse and the keyboard until it is answered.
    (void)owner;
    MainWindow* main = GetMainWindow();
    SDL_Window* parent = main != nullptr ? static_cast<SDL_Window*>(main->NativeHandle()) : nullptr;
    const SDL_MessageBoxData box{flags, parent, captionUtf8.c_str(), textUtf8.c_str(), count,
                                 data,  nullptr};
    int pressed = -1;
    int shown = 0;
    {
        PointerFreedForBox freed(parent);
        shown = SDL_ShowMessageBox(&box, &pressed);
    }
    if (shown != 0 || pressed < 0) {
        if (shown != 0) {
            plat::LogLinef("The message box could not be shown: %s", SDL_GetError());
        }
        return DefaultButton(style);
    }
    if (parent != nullptr) {
        SDL_RaiseWindow(parent);
    }
    return static_cast<MessageBoxResult>(pressed);
}

}  // namespace plat
