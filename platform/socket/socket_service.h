#pragma once
// The socket layer on POSIX sockets. It is a message source of one queue: the queue's Peek and
// Get poll the selected sockets and post their readiness to the chosen windows, and a blocking
// Get sleeps on them. Sockets are used from the queue's thread; Send may also come from another
// thread (the caller keeps its own sends in order).

#include <mutex>
#include <unordered_map>

#include "platform/socket/socket_layer.h"
#include "platform/window/message_queue.h"

namespace plat {

class SocketService final : public ISocketLayer, public IMessageSource {
public:
    explicit SocketService(MessageQueue& queue);
    ~SocketService() override;
    SocketService(const SocketService&) = delete;
    SocketService& operator=(const SocketService&) = delete;

    SocketId Create(int& error) override;
    int Connect(SocketId socket, std::string_view address, uint16_t port) override;
    int Select(SocketId socket, WindowHandle window, uint32_t message, uint32_t events) override;
    SocketIo Receive(SocketId socket, void* buffer, size_t size) override;
    SocketIo Send(SocketId socket, const void* data, size_t size) override;
    void Close(SocketId socket) override;

    void Poll(MessageQueue& queue) override;
    void PrepareWait(WaitSet& wait) override;

    // Closes every socket. For tests of the program-wide service.
    void Reset();

private:
    struct Entry {
        int fd = -1;
        WindowHandle window;
        uint32_t message = 0;
        uint32_t events = 0;
        bool readPosted = false;   // a Read is on its way; the next Receive re-arms it
        bool writeArmed = false;   // a Write is due once the socket can take bytes
        bool closePosted = false;  // Close went out; nothing more is posted
        bool unreadData = false;   // data waits but Read is not selected
    };

    bool WantsRead(const Entry& e) const;
    Entry* Find(SocketId socket);

    MessageQueue& m_queue;
    std::mutex m_mutex;
    std::unordered_map<SocketId, Entry> m_sockets;
    SocketId m_nextId = 1;
};

// The sockets of the program's main thread, polled by MainMessageQueue().
SocketService& MainSocketService();

}  // namespace plat
