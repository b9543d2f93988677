/*
 * Turns the readiness of TCP sockets into window messages. Create adds an entry to m_sockets,
 * Select records its window, message and events, and Poll then tests the descriptors and posts
 * what is due, while PrepareWait names the same descriptors for a sleeping wait. Flags in each
 * entry decide what is watched: Poll sets or clears them as it reports, and Receive, Send and
 * Select arm them again. m_mutex guards the entries.
 */
#include "platform/socket/socket_service.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>

#include <string>
#include <vector>

namespace plat {

namespace {

// Finishes a connect that a signal interrupted: the attempt goes on in the background.
int AwaitInterruptedConnect(int fd) {
    // POLLOUT reports the end of the attempt, whether it worked or not. The timeout of -1 waits
    // without limit, and a further signal just restarts the wait.
    pollfd p{fd, POLLOUT, 0};
    while (poll(&p, 1, -1) < 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    // Writability alone does not mean success; SO_ERROR holds the outcome, 0 when the connection
    // stands.
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) {
        return errno;
    }
    return error;
}

}  // namespace

// The queue is kept by reference and used again in the destructor, so it must outlive the service.
SocketService::SocketService(MessageQueue& queue) : m_queue(queue) {
    m_queue.AddSource(this);
}

SocketService::~SocketService() {
    // Leave the queue before closing the descriptors, so that it no longer has this source to
    // poll.
    m_queue.RemoveSource(this);
    Reset();
}

SocketId SocketService::Create(int& error) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = errno;
        return 0;
    }
    error = 0;
    std::lock_guard lock(m_mutex);
    const SocketId id = m_nextId++;
    // The new entry has events = 0, so Poll and PrepareWait pass over it until Select is called.
    m_sockets[id].fd = fd;
    return id;
}

int SocketService::Connect(SocketId socket, std::string_view address, uint16_t port) {
    int fd = -1;
    {
        // The lock covers only the lookup. connect may block for long, and holding the mutex
        // meanwhile would stall Poll and any Send on another socket.
        std::lock_guard lock(m_mutex);
        Entry* e = Find(socket);
        if (e == nullptr) {
            return EBADF;
        }
        fd = e->fd;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    // inet_pton needs a terminated string, which a string_view does not promise.
    const std::string text(address);
    if (inet_pton(AF_INET, text.c_str(), &to.sin_addr) != 1) {
        return EINVAL;
    }
    if (connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) {
        return 0;
    }
    return errno == EINTR ? AwaitInterruptedConnect(fd) : errno;
}

int SocketService::Select(SocketId socket, WindowHandle window, uint32_t message, uint32_t events) {
    {
        std::lock_guard lock(m_mutex);
        Entry* e = Find(socket);
        if (e == nullptr) {
            return EBADF;
        }
        // A mask of 0 turns notifications off, so it is accepted without a valid window.
        if (events != 0 && !m_queue.IsWindow(window)) {
            return EINVAL;
        }
        const int flags = fcntl(e->fd, F_GETFL);
        if (flags < 0 || fcntl(e->fd, F_SETFL, flags | O_NONBLOCK) != 0) {
            return errno;
        }
        // readPosted and closePosted keep their values: selecting again neither repeats a Read
        // still awaiting its Receive nor revives a socket whose end was already seen.
        e->window = window;
        e->message = message;
        e->events = events;
        // Asking for Write again means "tell me when I can write", as after a refused send.
        e->writeArmed = (events & kSocketWrite) != 0;
    }
    // The lock is already released here, so a woken thread can enter PrepareWait or Poll without
    // waiting for this one.
    m_queue.Wake();
    return 0;
}

SocketIo SocketService::Receive(SocketId socket, void* buffer, size_t size) {
    std::lock_guard lock(m_mutex);
    Entry* e = Find(socket);
    if (e == nullptr) {
        return {0, EBADF};
    }
    // Re-armed before the read and whatever its result. If the buffer took only part of the data,
    // the next Poll finds the rest and posts another Read.
    e->readPosted = false;
    e->unreadData = false;
    ssize_t n = 0;
    do {
        n = recv(e->fd, buffer, size, MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        return {0, errno == EAGAIN ? kSocketWouldBlock : errno};
    }
    return {static_cast<size_t>(n), 0};
}

SocketIo SocketService::Send(SocketId socket, const void* data, size_t size) {
    bool armed = false;
    SocketIo result;
    {
        std::lock_guard lock(m_mutex);
        Entry* e = Find(socket);
        if (e == nullptr) {
            return {0, EBADF};
        }
        ssize_t n = 0;
        do {
            // MSG_NOSIGNAL turns a write to a broken connection into an EPIPE result instead of a
            // SIGPIPE, which by default ends the process.
            n = send(e->fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            result = {0, errno == EAGAIN ? kSocketWouldBlock : errno};
        } else {
            result = {static_cast<size_t>(n), 0};
        }
        // Whatever was not placed is due when the socket drains.
        if (result.error == kSocketWouldBlock || (result.error == 0 && result.bytes < size)) {
            // Wake is needed only when the flag changes. If 600 of 1000 bytes were placed, the
            // caller gets 600 and, with Write selected, a notice when it can send the other 400.
            armed = !e->writeArmed;
            e->writeArmed = true;
        }
    }
    if (armed) {
        m_queue.Wake();  // a blocking wait on another thread starts watching for writability
    }
    return result;
}

void SocketService::Close(SocketId socket) {
    std::lock_guard lock(m_mutex);
    auto it = m_sockets.find(socket);
    if (it != m_sockets.end()) {
        close(it->second.fd);
        m_sockets.erase(it);
    }
}

// With Read selected, input is watched until a notice is out. With Close but not Read, input must
// still be watched, because a peer's close shows up as readability; once data is found waiting,
// watching stops, or that data would end each wait at once.
bool SocketService::WantsRead(const Entry& e) const {
    if ((e.events & kSocketRead) != 0) {
        return !e.readPosted;
    }
    return (e.events & kSocketClose) != 0 && !e.unreadData;
}

void SocketService::Poll(MessageQueue& queue) {
    struct Notice {
        WindowHandle window;
        uint32_t message;
        SocketId socket;
        uint32_t event;
        int error;
    };
    std::vector<Notice> notices;
    {
        std::lock_guard lock(m_mutex);
        std::vector<pollfd> fds;
        // Pointers into the map stay valid here because the lock is held and nothing is inserted
        // or erased before the loops end.
        std::vector<Entry*> entries;
        std::vector<SocketId> ids;
        for (auto& [id, e] : m_sockets) {
            if (e.events == 0 || e.closePosted) {
                continue;
            }
            short wanted = 0;
            if (WantsRead(e)) {
                wanted |= POLLIN;
            }
            if ((e.events & kSocketWrite) != 0 && e.writeArmed) {
                wanted |= POLLOUT;
            }
            if (wanted != 0) {
                fds.push_back({e.fd, wanted, 0});
                entries.push_back(&e);
                ids.push_back(id);
            }
        }
        // A timeout of 0 only samples the present state; sleeping is left to the wait that
        // PrepareWait fills.
        if (fds.empty() || poll(fds.data(), fds.size(), 0) <= 0) {
            return;
        }
        for (size_t i = 0; i < fds.size(); ++i) {
            Entry& e = *entries[i];
            const short ready = fds[i].revents;
            if ((ready & POLLOUT) != 0 && e.writeArmed) {
                // Cleared so that a socket which stays writable does not post on each Poll; a
                // short Send or a new Select arms it again.
                e.writeArmed = false;
                notices.push_back({e.window, e.message, ids[i], kSocketWrite, 0});
            }
            if ((ready & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            // One byte's peek tells data from the peer's close and from a broken connection.
            char byte = 0;
            const ssize_t n = recv(e.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
            if (n > 0) {
                if ((e.events & kSocketRead) != 0) {
                    e.readPosted = true;
                    notices.push_back({e.window, e.message, ids[i], kSocketRead, 0});
                } else {
                    e.unreadData = true;
                }
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                // A peek of 0 bytes is the orderly close, reported with error 0. Unread bytes make
                // the peek positive, so Close comes after them.
                const int error = n == 0 ? 0 : errno;
                // Set even when Close is not selected, since an ended connection stays ready and
                // would otherwise keep waking the queue.
                e.closePosted = true;
                if ((e.events & kSocketClose) != 0) {
                    notices.push_back({e.window, e.message, ids[i], kSocketClose, error});
                }
            }
        }
    }
    for (const Notice& n : notices) {
        // The event sits in the low 16 bits and the error above it: Close (32) with error 104
        // gives 104 * 65536 + 32 = 6815776.
        queue.Post(n.window, n.message, n.socket, SocketNotification(n.event, n.error));
    }
}

// Uses the same conditions as Poll. If the two differed, a wait could sleep through an event or
// wake for one that Poll does not handle.
void SocketService::PrepareWait(WaitSet& wait) {
    std::lock_guard lock(m_mutex);
    for (const auto& [id, e] : m_sockets) {
        if (e.events == 0 || e.closePosted) {
            continue;
        }
        const bool read = WantsRead(e);
        const bool write = (e.events & kSocketWrite) != 0 && e.writeArmed;
        if (read || write) {
            wait.AddDescriptor(e.fd, read, write);
        }
    }
}

void SocketService::Reset() {
    std::lock_guard lock(m_mutex);
    for (auto& [id, e] : m_sockets) {
        close(e.fd);
    }
    // m_nextId is not reset, so ids handed out earlier do not come to name new sockets.
    m_sockets.clear();
}

// The caller must hold m_mutex, and the pointer is good only until the entry is erased.
SocketService::Entry* SocketService::Find(SocketId socket) {
    auto it = m_sockets.find(socket);
    return it == m_sockets.end() ? nullptr : &it->second;
}

SocketService& MainSocketService() {
    static SocketService service(MainMessageQueue());
    return service;
}

}  // namespace plat
