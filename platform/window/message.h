#pragma once
// Window handles and the message record that the window-message queue carries.

#include <cstdint>

namespace plat {

// A window as the queue knows it. Handles are never reused, so a stale handle of a destroyed
// window cannot reach a newer one. The null handle (0) names no window: a message posted to it
// belongs to the queue itself (the quit message is one).
struct WindowHandle {
    uint32_t id = 0;

    explicit operator bool() const { return id != 0; }
    friend bool operator==(WindowHandle, WindowHandle) = default;
};

// One message: the target window, the message id and its two parameters. The first parameter is
// unsigned and the second signed, both as wide as a pointer, so either can carry a handle, a
// count or an address.
struct Message {
    WindowHandle window;
    uint32_t id = 0;
    uintptr_t param1 = 0;
    intptr_t param2 = 0;
};

// A window procedure: receives a message for its window and returns the message's result.
// Message ids below kMsgUser belong to the window layer; the game numbers its own from kMsgUser on.
inline constexpr uint32_t kMsgNull = 0x0000;
// Sent by CreateWindow before it returns; a result of -1 refuses the window.
inline constexpr uint32_t kMsgCreate = 0x0001;
// Sent by DestroyWindow while the handle is still valid.
inline constexpr uint32_t kMsgDestroy = 0x0002;
// Asks a window to close; the default procedure destroys it.
inline constexpr uint32_t kMsgClose = 0x0010;
// Ends a message loop; param1 carries the exit code. Never sent to a window.
inline constexpr uint32_t kMsgQuit = 0x0012;
inline constexpr uint32_t kMsgUser = 0x0400;

}  // namespace plat
