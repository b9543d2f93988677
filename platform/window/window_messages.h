#pragma once
// Messages the main window posts to its procedure, translated from the display's events, with
// the parameter layouts the game's window procedure reads.

#include <cstdint>

#include "platform/window/message.h"

namespace plat {

// param2: client x | y << 16 of the window's new position.
inline constexpr uint32_t kMsgMove = 0x0003;
// param1: a SizeKind; param2: client width | height << 16.
inline constexpr uint32_t kMsgSize = 0x0005;
inline constexpr uint32_t kMsgSetFocus = 0x0007;
inline constexpr uint32_t kMsgKillFocus = 0x0008;
// param1: 1 when the application becomes active, 0 when another one does.
inline constexpr uint32_t kMsgActivateApp = 0x001C;
// param1: a SysCommand, sent before the window is moved, minimised, maximised or restored.
inline constexpr uint32_t kMsgSysCommand = 0x0112;
// param2: client x | y << 16 of the second click.
inline constexpr uint32_t kMsgLButtonDblClk = 0x0203;
// The window lost the mouse capture it held while a button was down.
inline constexpr uint32_t kMsgCaptureChanged = 0x0215;

enum SizeKind : uint32_t {
    kSizeRestored = 0,
    kSizeMinimized = 1,
    kSizeMaximized = 2,
};

// The window-menu commands the game's procedure tells apart, compared whole.
enum SysCommand : uint32_t {
    kSysCommandMinimize = 0xF020,
    kSysCommandMaximize = 0xF030,
    kSysCommandMoveByCaption = 0xF012,
    kSysCommandPreviousWindow = 0xF050,
    kSysCommandMenuIcon = 0xF093,
    kSysCommandRestore = 0xF120,
};

constexpr intptr_t MakePointParam(int32_t x, int32_t y) {
    return static_cast<intptr_t>((static_cast<uint32_t>(x) & 0xFFFF) |
                                 ((static_cast<uint32_t>(y) & 0xFFFF) << 16));
}
constexpr uint32_t LowWord(intptr_t param) {
    return static_cast<uint32_t>(param) & 0xFFFF;
}
constexpr uint32_t HighWord(intptr_t param) {
    return (static_cast<uint32_t>(param) >> 16) & 0xFFFF;
}

}  // namespace plat
