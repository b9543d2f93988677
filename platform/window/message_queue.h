#pragma once
// The window-message queue that the game's message loops run on: windows are handles with a
// procedure; messages are posted (queued, first in first out) or sent (the procedure runs at
// once); loops peek, get and dispatch them; a quit message ends a loop. A procedure may run a loop
// of its own (a modal box), which keeps dispatching whatever arrives meanwhile.
//
// The queue belongs to one thread (the main thread): windows are created, destroyed, sent to,
// peeked, got and dispatched there. Any thread may post, post the quit message or wake it.
//
// Outside producers (the display's events, socket readiness) plug in as message sources: each
// Peek and each round of a blocking Get polls them first, so what they have ready is posted
// before the queue is looked at; a blocking Get also sleeps on the descriptors they name.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/window/message.h"

namespace plat {

class MessageQueue;

using WindowProc = std::function<intptr_t(WindowHandle, uint32_t, uintptr_t, intptr_t)>;

// What a blocking wait sleeps on besides the queue's own wakeup: descriptors that become ready
// when a source has something, and a bound on the sleep for sources that can only be polled.
class WaitSet {
public:
    struct Descriptor {
        int fd = -1;
        bool read = false;
        bool write = false;
    };

    void AddDescriptor(int fd, bool read, bool write) {
        m_descriptors.push_back({fd, read, write});
    }
    // The wait lasts at most this many milliseconds.
    void LimitTimeout(uint32_t ms) {
        if (ms < m_timeoutMs) {
            m_timeoutMs = ms;
        }
    }

    const std::vector<Descriptor>& Descriptors() const { return m_descriptors; }
    uint32_t TimeoutMs() const { return m_timeoutMs; }
    void Clear(uint32_t timeoutMs) {
        m_descriptors.clear();
        m_timeoutMs = timeoutMs;
    }

private:
    std::vector<Descriptor> m_descriptors;
    uint32_t m_timeoutMs = UINT32_MAX;
};

class IMessageSource {
public:
    virtual ~IMessageSource() = default;
    // Posts whatever has arrived. Runs on the queue's thread, never inside the queue's lock.
    virtual void Poll(MessageQueue& queue) = 0;
    // Names what a blocking wait should also sleep on. The default names nothing.
    virtual void PrepareWait(WaitSet& wait) { (void)wait; }
};

enum class PeekMode { Keep, Remove };

class MessageQueue {
public:
    static constexpr uint32_t kInfinite = UINT32_MAX;

    MessageQueue();
    ~MessageQueue();
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // Creates a window and sends it kMsgCreate; a result of -1 destroys it again and gives the
    // null handle. An empty procedure gives the null handle.
    WindowHandle CreateWindow(WindowProc proc);
    // Sends kMsgDestroy, then forgets the window and drops the messages queued for it.
    // False when the handle names no live window.
    bool DestroyWindow(WindowHandle window);
    bool IsWindow(WindowHandle window) const;
    // Replaces the window's procedure; gives the previous one (empty for a bad handle).
    WindowProc SetWindowProc(WindowHandle window, WindowProc proc);

    // Queues a message. Safe from any thread. False when the window is neither null nor live.
    bool Post(WindowHandle window, uint32_t id, uintptr_t param1 = 0, intptr_t param2 = 0);
    // Asks every loop to end. Safe from any thread. The quit message comes after every message
    // already queued, whatever a loop's window filter.
    void PostQuit(int exitCode);
    // Calls the window's procedure at once and gives its result; 0 for a bad handle.
    intptr_t Send(WindowHandle window, uint32_t id, uintptr_t param1 = 0, intptr_t param2 = 0);

    // Polls the sources, then gives the first queued message for the filter window (any window
    // when the filter is null), or the quit message when none is queued. False when there is
    // nothing. Remove takes the message off the queue; Keep leaves it first in line.
    bool Peek(Message& out, PeekMode mode, WindowHandle filter = {});
    // Like Peek with Remove, but waits until there is a message. False for the quit message.
    bool Get(Message& out, WindowHandle filter = {});
    // Waits until a message for the filter window (or the quit message) is ready or the time has
    // passed; true when one is ready. Nothing is removed.
    bool Wait(uint32_t timeoutMs, WindowHandle filter = {});
    // Makes a waiting Get or Wait poll its sources again. Safe from any thread.
    void Wake();

    // Calls the procedure of the message's window; 0 when the window is null or gone.
    intptr_t Dispatch(const Message& message);
    // The layer's answer to messages a procedure leaves alone: kMsgClose destroys the window;
    // everything gives 0.
    intptr_t DefaultProc(WindowHandle window, uint32_t id, uintptr_t param1, intptr_t param2);

    // Sources are borrowed; remove one before it goes.
    void AddSource(IMessageSource* source);
    void RemoveSource(IMessageSource* source);

    // Forgets every window (without messages), every queued message and the quit message; the
    // sources stay. For tests of the program-wide queue.
    void Reset();

private:
    struct Window {
        std::shared_ptr<const WindowProc> proc;
        bool destroying = false;
    };

    void PollSources();
    bool HasReadyLocked(WindowHandle filter) const;
    bool TakeLocked(Message& out, PeekMode mode, WindowHandle filter);
    bool WaitUntil(uint64_t deadlineMs, WindowHandle filter);
    std::shared_ptr<const WindowProc> ProcOf(WindowHandle window) const;

    mutable std::mutex m_mutex;
    std::unordered_map<uint32_t, Window> m_windows;
    std::deque<Message> m_messages;
    uint32_t m_nextWindowId = 1;
    bool m_quitPending = false;
    int m_quitCode = 0;
    int m_waiters = 0;
    std::vector<IMessageSource*> m_sources;
    int m_wakeFd = -1;
};

// The queue of the program's main thread.
MessageQueue& MainMessageQueue();

}  // namespace plat
