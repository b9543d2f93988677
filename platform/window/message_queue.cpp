/*
 * Carries messages to window procedures and lets a loop sleep until there is one. Post and
 * PostQuit record their work under m_mutex and write an eventfd if somebody waits; Peek, Get and
 * Wait poll the sources for new messages, and the latter two sleep in poll on that descriptor and
 * those the sources name. Send and Dispatch run the procedure directly on the calling thread. The
 * mutex guards windows, messages, sources and the quit state, and is released before a procedure
 * or source is called, so both may call back into the queue.
 */
#include "platform/window/message_queue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace plat {

namespace {

uint64_t NowMs() {
    using namespace std::chrono;
    // The steady clock keeps a change of the system time from stretching or cutting a wait.
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

MessageQueue::MessageQueue() {
    // Non-blocking, because WaitUntil and Reset read it without knowing whether anything was
    // written.
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wakeFd < 0) {
        throw std::runtime_error("cannot create the message queue's wakeup descriptor");
    }
}

MessageQueue::~MessageQueue() {
    close(m_wakeFd);
}

WindowHandle MessageQueue::CreateWindow(WindowProc proc) {
    if (!proc) {
        return {};
    }
    WindowHandle window;
    {
        std::lock_guard lock(m_mutex);
        window.id = m_nextWindowId++;
        m_windows[window.id].proc = std::make_shared<const WindowProc>(std::move(proc));
    }
    // The window is registered before kMsgCreate, so its procedure can already post to it. A
    // refused window also receives kMsgDestroy.
    if (Send(window, kMsgCreate) == -1) {
        DestroyWindow(window);
        return {};
    }
    return window;
}

bool MessageQueue::DestroyWindow(WindowHandle window) {
    {
        std::lock_guard lock(m_mutex);
        auto it = m_windows.find(window.id);
        if (it == m_windows.end() || it->second.destroying) {
            return false;
        }
        // Makes a nested DestroyWindow from the kMsgDestroy handler return false instead of
        // recursing.
        it->second.destroying = true;
    }
    Send(window, kMsgDestroy);
    std::lock_guard lock(m_mutex);
    // Removed only after kMsgDestroy, which needs the handle to work. Messages still queued for
    // the window go too, including those its handler has just posted.
    m_windows.erase(window.id);
    std::erase_if(m_messages, [window](const Message& m) { return m.window == window; });
    return true;
}

bool MessageQueue::IsWindow(WindowHandle window) const {
    std::lock_guard lock(m_mutex);
    return m_windows.contains(window.id);
}

WindowProc MessageQueue::SetWindowProc(WindowHandle window, WindowProc proc) {
    std::lock_guard lock(m_mutex);
    auto it = m_windows.find(window.id);
    // An empty result means nothing was replaced: the window is unknown or the new procedure is
    // empty.
    if (it == m_windows.end() || !proc) {
        return {};
    }
    WindowProc previous = *it->second.proc;
    // A procedure that is running keeps its own reference, so replacing it from inside is safe.
    it->second.proc = std::make_shared<const WindowProc>(std::move(proc));
    return previous;
}

bool MessageQueue::Post(WindowHandle window, uint32_t id, uintptr_t param1, intptr_t param2) {
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        if (window && !m_windows.contains(window.id)) {
            return false;
        }
        m_messages.push_back({window, id, param1, param2});
        // WaitUntil checks for messages and raises m_waiters under one lock. So either the waiter
        // sees this message or this line sees the waiter, and no wakeup is lost.
        wake = m_waiters > 0;
    }
    if (wake) {
        Wake();
    }
    return true;
}

void MessageQueue::PostQuit(int exitCode) {
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        // Quit is a flag and not a queued message: a second call before it is taken just replaces
        // the exit code.
        m_quitPending = true;
        m_quitCode = exitCode;
        wake = m_waiters > 0;
    }
    if (wake) {
        Wake();
    }
}

intptr_t MessageQueue::Send(WindowHandle window, uint32_t id, uintptr_t param1, intptr_t param2) {
    // The shared pointer keeps the procedure alive while it runs, even if it destroys its window
    // or is replaced. An unknown window gives 0.
    const auto proc = ProcOf(window);
    return proc ? (*proc)(window, id, param1, param2) : 0;
}

bool MessageQueue::Peek(Message& out, PeekMode mode, WindowHandle filter) {
    PollSources();
    std::lock_guard lock(m_mutex);
    return TakeLocked(out, mode, filter);
}

bool MessageQueue::Get(Message& out, WindowHandle filter) {
    for (;;) {
        WaitUntil(UINT64_MAX, filter);
        std::lock_guard lock(m_mutex);
        // Another thread may have taken the message since WaitUntil saw it; then the wait starts
        // again. On quit the result is false, but out still holds the exit code.
        if (TakeLocked(out, PeekMode::Remove, filter)) {
            return out.id != kMsgQuit;
        }
    }
}

bool MessageQueue::Wait(uint32_t timeoutMs, WindowHandle filter) {
    const uint64_t deadline = timeoutMs == kInfinite ? UINT64_MAX : NowMs() + timeoutMs;
    return WaitUntil(deadline, filter);
}

void MessageQueue::Wake() {
    // An eventfd takes an 8-byte number and adds it to its counter.
    const uint64_t one = 1;
    // A full counter (never in practice) already means "wake"; nothing else can fail here.
    [[maybe_unused]] ssize_t written = write(m_wakeFd, &one, sizeof one);
}

intptr_t MessageQueue::Dispatch(const Message& message) {
    return Send(message.window, message.id, message.param1, message.param2);
}

intptr_t MessageQueue::DefaultProc(WindowHandle window, uint32_t id, uintptr_t, intptr_t) {
    if (id == kMsgClose) {
        DestroyWindow(window);
    }
    return 0;
}

// The queue does not own its sources: each must be removed before it is destroyed.
void MessageQueue::AddSource(IMessageSource* source) {
    std::lock_guard lock(m_mutex);
    if (source != nullptr &&
        std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end()) {
        m_sources.push_back(source);
    }
}

void MessageQueue::RemoveSource(IMessageSource* source) {
    std::lock_guard lock(m_mutex);
    std::erase(m_sources, source);
}

// Drops the windows without sending kMsgDestroy. Sources and the handle counter are kept, so an
// old handle does not come to name a new window.
void MessageQueue::Reset() {
    std::lock_guard lock(m_mutex);
    m_windows.clear();
    m_messages.clear();
    m_quitPending = false;
    m_quitCode = 0;
    uint64_t count = 0;
    [[maybe_unused]] ssize_t got = read(m_wakeFd, &count, sizeof count);
}

void MessageQueue::PollSources() {
    std::vector<IMessageSource*> sources;
    {
        std::lock_guard lock(m_mutex);
        if (m_sources.empty()) {
            return;
        }
        // Works on a copy, because Poll runs unlocked and may post messages or change the list.
        sources = m_sources;
    }
    for (IMessageSource* source : sources) {
        // A source removed by an earlier one's messages is skipped.
        bool live = false;
        {
            std::lock_guard lock(m_mutex);
            live = std::find(m_sources.begin(), m_sources.end(), source) != m_sources.end();
        }
        if (live) {
            source->Poll(*this);
        }
    }
}

bool MessageQueue::HasReadyLocked(WindowHandle filter) const {
    // A pending quit ends a wait whatever the filter.
    if (m_quitPending) {
        return true;
    }
    if (!filter) {
        return !m_messages.empty();
    }
    return std::any_of(m_messages.begin(), m_messages.end(),
                       [filter](const Message& m) { return m.window == filter; });
}

bool MessageQueue::TakeLocked(Message& out, PeekMode mode, WindowHandle filter) {
    auto it = filter ? std::find_if(m_messages.begin(), m_messages.end(),
                                    [filter](const Message& m) { return m.window == filter; })
                     : m_messages.begin();
    if (it != m_messages.end()) {
        out = *it;
        if (mode == PeekMode::Remove) {
            m_messages.erase(it);
        }
        return true;
    }
    if (m_quitPending) {
        // Reached only when no message matches, so quit waits behind the matching ones.
        // PostQuit(3) arrives as kMsgQuit with param1 3; a peek that does not remove leaves it
        // pending.
        out = Message{{}, kMsgQuit, static_cast<uintptr_t>(m_quitCode), 0};
        if (mode == PeekMode::Remove) {
            m_quitPending = false;
        }
        return true;
    }
    return false;
}

// Each round polls the sources, checks for a ready message, sleeps and clears the wakeup. It takes
// no message itself and returns false only once the deadline has passed.
bool MessageQueue::WaitUntil(uint64_t deadlineMs, WindowHandle filter) {
    WaitSet wait;
    std::vector<pollfd> fds;
    for (;;) {
        PollSources();
        std::vector<IMessageSource*> sources;
        {
            std::lock_guard lock(m_mutex);
            if (HasReadyLocked(filter)) {
                return true;
            }
            // Posts from here on write the wakeup descriptor.
            ++m_waiters;
            sources = m_sources;
        }
        const uint64_t now = NowMs();
        // With a deadline of 5000 and now at 4990, 10 ms are left; past the deadline it is 0. The
        // cap at kInfinite - 1 keeps a long finite wait from being read as an endless one.
        const uint32_t left =
            deadlineMs == UINT64_MAX ? kInfinite
            : deadlineMs > now
                ? static_cast<uint32_t>(std::min<uint64_t>(deadlineMs - now, kInfinite - 1))
                : 0;
        wait.Clear(left);
        // A source can shorten the sleep, as the main window does with its 10 ms. Waking early for
        // that does not end the wait; the next round polls the sources again.
        for (IMessageSource* source : sources) {
            source->PrepareWait(wait);
        }
        fds.clear();
        fds.push_back({m_wakeFd, POLLIN, 0});
        for (const WaitSet::Descriptor& d : wait.Descriptors()) {
            const short events =
                static_cast<short>((d.read ? POLLIN : 0) | (d.write ? POLLOUT : 0));
            fds.push_back({d.fd, events, 0});
        }
        // poll takes an int, with -1 for no limit. A longer wait is cut to INT32_MAX and continued
        // by the next round.
        const int timeout = wait.TimeoutMs() == kInfinite
                                ? -1
                                : static_cast<int>(std::min<uint32_t>(wait.TimeoutMs(), INT32_MAX));
        if (left > 0) {
            int ready = 0;
            do {
                ready = poll(fds.data(), fds.size(), timeout);
            } while (ready < 0 && errno == EINTR);
        }
        // Resets the counter, or the next poll would return at once. The message behind the wakeup
        // is found at the top of the next round.
        uint64_t count = 0;
        [[maybe_unused]] ssize_t got = read(m_wakeFd, &count, sizeof count);
        {
            std::lock_guard lock(m_mutex);
            --m_waiters;
        }
        // Time is up, or the caller passed 0 and no sleep took place: the sources get one last
        // look before the answer.
        if (left == 0) {
            PollSources();
            std::lock_guard lock(m_mutex);
            return HasReadyLocked(filter);
        }
    }
}

std::shared_ptr<const WindowProc> MessageQueue::ProcOf(WindowHandle window) const {
    std::lock_guard lock(m_mutex);
    auto it = m_windows.find(window.id);
    return it == m_windows.end() ? nullptr : it->second.proc;
}

MessageQueue& MainMessageQueue() {
    // Built on the first call; C++ makes that initialisation happen once even when threads race
    // for it.
    static MessageQueue queue;
    return queue;
}

}  // namespace plat
