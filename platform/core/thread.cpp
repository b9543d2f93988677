/*
 * Runs a function on a worker thread and gives that thread a message queue. Start publishes the
 * object's queue through a thread-local pointer, so code deep inside the function can reach it
 * with CurrentThreadQueue. Posting and taking share one mutex, and Get sleeps on the condition
 * variable until a message is there.
 */
#include "platform/core/thread.h"

#include <system_error>

namespace plat {

namespace {
thread_local ThreadQueue* t_queue = nullptr;
}  // namespace

void ThreadQueue::Post(uint32_t id, uintptr_t param1, intptr_t param2) {
    {
        std::lock_guard lock(m_mutex);
        m_messages.push_back({id, param1, param2});
    }
    m_posted.notify_all();
}

void ThreadQueue::PostQuit(uint32_t exitCode) {
    Post(kThreadMsgQuit, exitCode, 0);
}

bool ThreadQueue::Peek(ThreadMessage& out, bool remove) {
    std::lock_guard lock(m_mutex);
    if (m_messages.empty()) {
        return false;
    }
    out = m_messages.front();
    if (remove) {
        m_messages.pop_front();
    }
    return true;
}

bool ThreadQueue::Get(ThreadMessage& out) {
    std::unique_lock lock(m_mutex);
    // The condition is tested before the first sleep, so a message posted earlier is not missed.
    m_posted.wait(lock, [this] { return !m_messages.empty(); });
    out = m_messages.front();
    m_messages.pop_front();
    // The quit message is taken off and copied to out as well, so the caller can still read the
    // exit code in param1.
    return out.id != kThreadMsgQuit;
}

void ThreadQueue::Clear() {
    std::lock_guard lock(m_mutex);
    m_messages.clear();
}

ThreadQueue* CurrentThreadQueue() {
    return t_queue;
}

Thread::~Thread() {
    Join();
}

bool Thread::Start(Function function, void* argument) {
    // A thread whose function has returned still counts as joinable, so Join must come before the
    // next Start.
    if (m_thread.joinable() || function == nullptr) {
        return false;
    }
    m_ended.store(false, std::memory_order_release);
    m_exitCode = 0;
    try {
        m_thread = std::thread([this, function, argument] {
            t_queue = &m_queue;
            m_exitCode = function(argument);
            t_queue = nullptr;
            m_ended.store(true, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

uint32_t Thread::Join() {
    if (!m_thread.joinable()) {
        return m_exitCode;
    }
    if (m_thread.get_id() == std::this_thread::get_id()) {
        // A thread cannot wait for itself; it is left to end on its own.
        m_thread.detach();
        return 0;
    }
    m_thread.join();
    return m_exitCode;
}

}  // namespace plat
