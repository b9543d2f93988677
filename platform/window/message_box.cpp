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
    if (!StartVideo() || IsHeadlessVideo()) {
        plat::LogLinef("%s: %s", captionUtf8.c_str(), textUtf8.c_str());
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
    MainWindow* main = GetMainWindow();
    SDL_Window* parent = main != nullptr && owner && owner == main->Handle()
                             ? static_cast<SDL_Window*>(main->NativeHandle())
                             : nullptr;
    const SDL_MessageBoxData box{flags, parent, captionUtf8.c_str(), textUtf8.c_str(), count,
                                 data,  nullptr};
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0 || pressed < 0) {
        plat::LogLinef("%s: %s", captionUtf8.c_str(), textUtf8.c_str());
        return DefaultButton(style);
    }
    return static_cast<MessageBoxResult>(pressed);
}

}  // namespace plat
