#pragma once
// IPv4 TCP sockets whose readiness arrives as window messages. A socket connects blocking; once
// its notifications are selected it is non-blocking, and each readiness it was asked about is
// posted to the chosen window as a message:
//   param1 = the socket, param2 = event | (error << 16)
// with the events below. Read is posted again only after a Receive (so a full buffer does not
// flood the queue); Write once the socket can take bytes after a Select asking for it or after a
// Send that could not place everything; Close once, when the peer has closed (after every byte it
// sent was read) or the connection broke (then with the error).
//
// Errors are the system's error numbers (errno); kSocketWouldBlock means "try again when told".

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/window/message.h"

namespace plat {

// A socket as this layer knows it; ids are never reused, 0 names none.
using SocketId = uint32_t;

inline constexpr uint32_t kSocketRead = 1;
inline constexpr uint32_t kSocketWrite = 2;
inline constexpr uint32_t kSocketClose = 32;

inline constexpr int kSocketWouldBlock = EWOULDBLOCK;

inline uint32_t SocketEventOf(intptr_t param2) {
    return static_cast<uint32_t>(param2) & 0xFFFFu;
}
inline uint16_t SocketErrorOf(intptr_t param2) {
    return static_cast<uint16_t>((static_cast<uint32_t>(param2) >> 16) & 0xFFFFu);
}
inline intptr_t SocketNotification(uint32_t event, int error) {
    return static_cast<intptr_t>((static_cast<uint32_t>(error & 0xFFFF) << 16) | (event & 0xFFFFu));
}

// A byte count, or an error (then the count is 0).
struct SocketIo {
    size_t bytes = 0;
    int error = 0;
};

class ISocketLayer {
public:
    virtual ~ISocketLayer() = default;

    // A new IPv4 TCP socket; 0 and the error when none can be made.
    virtual SocketId Create(int& error) = 0;
    // Connects to a dotted IPv4 address, waiting until the connection stands or fails.
    // 0 or the error.
    virtual int Connect(SocketId socket, std::string_view address, uint16_t port) = 0;
    // Makes the socket non-blocking and posts the selected events (a mask of kSocket...) to the
    // window as `message`. A later call replaces the earlier choice. 0 or the error.
    virtual int Select(SocketId socket, WindowHandle window, uint32_t message, uint32_t events) = 0;
    // Never blocks. 0 bytes without an error: the peer has closed.
    virtual SocketIo Receive(SocketId socket, void* buffer, size_t size) = 0;
    // Never blocks; may place fewer bytes than asked.
    virtual SocketIo Send(SocketId socket, const void* data, size_t size) = 0;
    // Closes the socket; nothing more is posted for it. An unknown id is ignored.
    virtual void Close(SocketId socket) = 0;
};

}  // namespace plat
