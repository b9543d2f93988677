#pragma once
// Worker threads as the game uses them: a function started with one argument, a small message
// queue of the thread's own (a quit posted to it ends the thread's loop), an exit code, and a
// join that returns at once when no thread runs.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace plat {

// Ends a thread's message loop; param1 carries the exit code.
inline constexpr uint32_t kThreadMsgQuit = 0x0012;

struct ThreadMessage {
    uint32_t id = 0;
    uintptr_t param1 = 0;
    intptr_t param2 = 0;
};

// First in, first out; the quit message comes after everything posted before it. Any thread
// may post; the owning thread takes.
class ThreadQueue {
public:
    void Post(uint32_t id, uintptr_t param1 = 0, intptr_t param2 = 0);
    void PostQuit(uint32_t exitCode);
    // The first message, taken off the queue when `remove`; false when there is none.
    bool Peek(ThreadMessage& out, bool remove);
    // Waits for the first message and takes it; false for the quit message.
    bool Get(ThreadMessage& out);
    // Drops everything queued.
    void Clear();

private:
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<ThreadMessage> m_messages;
};

// The queue of the calling thread when a Thread started it; null on other threads.
ThreadQueue* CurrentThreadQueue();

class Thread {
public:
    using Function = uint32_t (*)(void* argument);

    Thread() = default;
    // Joins a thread still running.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Runs function(argument) on a new thread. False when a thread of this object has not been
    // joined yet or the system could not start one.
    bool Start(Function function, void* argument);
    // Waits until the thread has ended; returns at once when none was started or it was
    // already joined. The thread's exit code, 0 when none ran.
    uint32_t Join();
    bool Joinable() const { return m_thread.joinable(); }
    // True once the thread's function has returned.
    bool HasEnded() const { return m_ended.load(std::memory_order_acquire); }
    std::thread::id Id() const { return m_thread.get_id(); }

    // The thread's queue; posting works before the thread reads it.
    ThreadQueue& Queue() { return m_queue; }

private:
    std::thread m_thread;
    ThreadQueue m_queue;
    std::atomic<bool> m_ended{false};
    uint32_t m_exitCode = 0;
};

}  // namespace plat
