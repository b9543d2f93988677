#pragma once
// Message boxes: a caption, a text (both in the ANSI code page), buttons and an icon. On a
// screen the box is shown and waits for the player; in a headless run the caption and text go to
// the log line (standard error until the framework starts) and the default (first) button is
// the answer. Tests install an answering hook.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/window/message.h"

namespace plat {

namespace message_box {
// Buttons (one of).
inline constexpr uint32_t Ok = 0x0;
inline constexpr uint32_t OkCancel = 0x1;
inline constexpr uint32_t YesNo = 0x4;
inline constexpr uint32_t ButtonMask = 0xF;
// Icons (one of).
inline constexpr uint32_t IconError = 0x10;
inline constexpr uint32_t IconWarning = 0x30;
inline constexpr uint32_t IconInformation = 0x40;
inline constexpr uint32_t IconMask = 0xF0;
}  // namespace message_box

// Which button closed the box.
enum class MessageBoxResult : int { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

struct MessageBoxRequest {
    WindowHandle owner;
    std::string text;     // ANSI
    std::string caption;  // ANSI
    uint32_t style = message_box::Ok;
};

MessageBoxResult ShowMessageBox(WindowHandle owner, std::string_view text, std::string_view caption,
                                uint32_t style);

// Answers every box instead of the screen or standard error; an empty function removes it.
using MessageBoxHook = std::function<MessageBoxResult(const MessageBoxRequest&)>;
void SetMessageBoxHook(MessageBoxHook hook);

}  // namespace plat
