/*
 * Drives a window message queue through its public calls and compares what the window procedures
 * saw, or what Peek and Get handed back, with a fixed expectation. The usual path is CreateWindow
 * with a lambda as the procedure, then Post or Send, then a loop of Get or Peek with Dispatch,
 * which calls the procedure. PostQuit ends such a loop, and nested loops inside a procedure share
 * the same queue and the same quit. Message sources are polled by the queue and post into it, so
 * later tests add other threads and a pipe to show what wakes a blocked Get. Sources and captured
 * logs are locals that the queue only refers to, so their lifetimes matter.
 */
#include "platform/window/message_queue.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace plat {
namespace {

// Test messages start above kMsgUser so that a procedure can tell them from the queue's own, such
// as kMsgCreate, with one comparison. The offset is what Log prints.
constexpr uint32_t kMsgA = kMsgUser + 1;
constexpr uint32_t kMsgB = kMsgUser + 2;
constexpr uint32_t kMsgC = kMsgUser + 3;
constexpr uint32_t kMsgOpenModal = kMsgUser + 10;
constexpr uint32_t kMsgEndModal = kMsgUser + 11;

// A record of every message a window procedure saw, as "window:id:param1".
struct Log {
    // Several recorders may share one Log, so the order of lines is the order of calls across all
    // their windows.
    std::vector<std::string> lines;

    // The returned procedure keeps a pointer to this Log, a reference to the queue and the bare
    // name pointer, so all three must outlive the window. Message kMsgB with param1 2 in window
    // "b" is recorded as "b:2:2".
    WindowProc Recorder(MessageQueue& queue, const char* name) {
        return [this, &queue, name](WindowHandle w, uint32_t id, uintptr_t p1, intptr_t p2) {
            // Creating a window already calls its procedure with kMsgCreate. Without this filter
            // the log would not be empty before the first dispatch.
            if (id >= kMsgUser) {
                lines.push_back(std::string(name) + ":" + std::to_string(id - kMsgUser) + ":" +
                                std::to_string(p1));
            }
            return queue.DefaultProc(w, id, p1, p2);
        };
    }
};

// Runs the loop until the quit message; gives its exit code.
int RunLoop(MessageQueue& queue) {
    // Declared outside the loop because it is read after it: the Get that returns false has filled
    // m with the quit message, whose param1 is the code given to PostQuit.
    Message m;
    while (queue.Get(m)) {
        queue.Dispatch(m);
    }
    return static_cast<int>(m.param1);
}

TEST(MessageQueueTest, PostedMessagesReachTheirWindowsInPostOrder) {
    MessageQueue queue;
    Log log;
    const WindowHandle a = queue.CreateWindow(log.Recorder(queue, "a"));
    const WindowHandle b = queue.CreateWindow(log.Recorder(queue, "b"));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);

    EXPECT_TRUE(queue.Post(a, kMsgA, 1));
    EXPECT_TRUE(queue.Post(b, kMsgB, 2));
    EXPECT_TRUE(queue.Post(a, kMsgC, 3));
    EXPECT_TRUE(log.lines.empty()) << "posting never calls a procedure";
    queue.PostQuit(7);

    // Nothing has been dispatched up to here, so the whole log comes from this loop. The quit ends
    // it once the three posts are through.
    EXPECT_EQ(RunLoop(queue), 7);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"a:1:1", "b:2:2", "a:3:3"}));
}

TEST(MessageQueueTest, SendCallsTheProcedureAtOnceAndGivesItsResult) {
    MessageQueue queue;
    const WindowHandle w =
        queue.CreateWindow([](WindowHandle, uint32_t id, uintptr_t p1, intptr_t p2) {
            return id == kMsgA ? static_cast<intptr_t>(p1) * 10 + p2 : 0;
        });
    // 4 * 10 + (-2) = 38, so both parameters arrive, the second with its sign, and the procedure's
    // result comes back unchanged.
    EXPECT_EQ(queue.Send(w, kMsgA, 4, -2), 38);
    Message m;
    EXPECT_FALSE(queue.Peek(m, PeekMode::Remove)) << "a sent message is never queued";
    EXPECT_EQ(queue.Send(WindowHandle{999}, kMsgA, 4, 2), 0) << "no window, no call";
}

TEST(MessageQueueTest, PeekKeepsOrTakesAndFiltersByWindow) {
    MessageQueue queue;
    Log log;
    const WindowHandle a = queue.CreateWindow(log.Recorder(queue, "a"));
    const WindowHandle b = queue.CreateWindow(log.Recorder(queue, "b"));
    queue.Post(a, kMsgA, 1);
    queue.Post(b, kMsgB, 2);
    queue.Post(a, kMsgC, 3);

    Message m;
    ASSERT_TRUE(queue.Peek(m, PeekMode::Keep));
    EXPECT_EQ(m.window, a);
    EXPECT_EQ(m.param1, 1u);
    ASSERT_TRUE(queue.Peek(m, PeekMode::Keep)) << "keeping leaves the message first in line";
    EXPECT_EQ(m.param1, 1u);

    // Filtered to b: its message comes out past a's, which stay in order.
    ASSERT_TRUE(queue.Peek(m, PeekMode::Remove, b));
    EXPECT_EQ(m.id, kMsgB);
    EXPECT_FALSE(queue.Peek(m, PeekMode::Remove, b));

    // Taking b's message from the middle left a's two, with param1 1 and 3, in their old order.
    ASSERT_TRUE(queue.Peek(m, PeekMode::Remove));
    EXPECT_EQ(m.param1, 1u);
    ASSERT_TRUE(queue.Peek(m, PeekMode::Remove));
    EXPECT_EQ(m.param1, 3u);
    EXPECT_FALSE(queue.Peek(m, PeekMode::Remove));
    // A wait of zero on an empty queue returns at once with false instead of blocking.
    EXPECT_FALSE(queue.Wait(0));
}

TEST(MessageQueueTest, QuitComesAfterQueuedMessagesWhateverTheFilter) {
    MessageQueue queue;
    Log log;
    const WindowHandle a = queue.CreateWindow(log.Recorder(queue, "a"));
    const WindowHandle b = queue.CreateWindow(log.Recorder(queue, "b"));
    queue.Post(a, kMsgA, 1);
    // Posted between a's two messages on purpose: the quit is held apart from the queue's order
    // and is handed out only when no message matches the filter.
    queue.PostQuit(3);
    queue.Post(a, kMsgB, 2);

    Message m;
    // A loop filtered to another window still sees the quit message.
    ASSERT_TRUE(queue.Peek(m, PeekMode::Keep, b));
    EXPECT_EQ(m.id, kMsgQuit);
    // The quit message belongs to no window, which is why a filter cannot hide it.
    EXPECT_FALSE(m.window);
    EXPECT_EQ(m.param1, 3u);

    // The Peek above used Keep, so the quit is still pending, but Get without a filter gives a's
    // two messages first, including the one posted after PostQuit.
    ASSERT_TRUE(queue.Get(m));
    EXPECT_EQ(m.param1, 1u);
    ASSERT_TRUE(queue.Get(m));
    EXPECT_EQ(m.param1, 2u);
    EXPECT_FALSE(queue.Get(m)) << "the quit message ends the loop";
    EXPECT_EQ(m.id, kMsgQuit);
    EXPECT_FALSE(queue.Peek(m, PeekMode::Remove)) << "taking the quit message clears it";
}

TEST(MessageQueueTest, ModalLoopInsideAProcedureKeepsDispatching) {
    MessageQueue queue;
    std::vector<std::string> log;
    // Both handles are declared before the procedures because the first lambda captures them by
    // reference and reads them only when kMsgOpenModal is dispatched, after both have been
    // assigned.
    WindowHandle other;
    WindowHandle owner;
    owner =
        queue.CreateWindow([&](WindowHandle w, uint32_t id, uintptr_t p1, intptr_t p2) -> intptr_t {
            if (id == kMsgOpenModal) {
                log.push_back("modal begins");
                queue.Post(other, kMsgB, 20);  // arrives while the modal loop runs
                // At this point the queue holds "other 2", then "other 20", then this message, so
                // the inner loop dispatches both of the other window's messages before it ends.
                queue.Post(owner, kMsgEndModal);
                Message m;
                while (queue.Get(m)) {
                    queue.Dispatch(m);
                    // Tested after Dispatch, so the owner's procedure runs once more, nested
                    // inside itself, and logs "end modal" before "modal ends".
                    if (m.id == kMsgEndModal) {
                        break;
                    }
                }
                log.push_back("modal ends");
                return 0;
            }
            if (id == kMsgEndModal) {
                log.push_back("end modal");
            }
            return queue.DefaultProc(w, id, p1, p2);
        });
    other = queue.CreateWindow([&](WindowHandle w, uint32_t id, uintptr_t p1, intptr_t p2) {
        if (id >= kMsgUser) {
            log.push_back("other " + std::to_string(p1));
        }
        return queue.DefaultProc(w, id, p1, p2);
    });

    queue.Post(other, kMsgA, 1);
    queue.Post(owner, kMsgOpenModal);
    queue.Post(other, kMsgA, 2);  // queued before the modal loop starts
    // Already pending while the modal loop runs. That loop still leaves through kMsgEndModal,
    // because queued messages come out before the quit, and so the quit is left for RunLoop.
    queue.PostQuit(0);
    RunLoop(queue);

    EXPECT_EQ(log, (std::vector<std::string>{"other 1", "modal begins", "other 2", "other 20",
                                             "end modal", "modal ends"}));
}

TEST(MessageQueueTest, QuitInsideAModalLoopEndsTheOuterLoopToo) {
    MessageQueue queue;
    int modalRounds = 0;
    const WindowHandle w =
        queue.CreateWindow([&](WindowHandle w, uint32_t id, uintptr_t p1, intptr_t p2) -> intptr_t {
            if (id == kMsgOpenModal) {
                queue.PostQuit(5);
                Message m;
                // Runs once for the kMsgA still queued, then returns false with the quit in m.
                // That takes the quit off the queue, so unless it is posted again the outer Get
                // would have nothing to end it.
                while (queue.Get(m)) {
                    ++modalRounds;
                    queue.Dispatch(m);
                }
                queue.PostQuit(static_cast<int>(m.param1));  // hand the quit on to the outer loop
                return 0;
            }
            return queue.DefaultProc(w, id, p1, p2);
        });
    queue.Post(w, kMsgOpenModal);
    queue.Post(w, kMsgA);
    EXPECT_EQ(RunLoop(queue), 5);
    EXPECT_EQ(modalRounds, 1) << "the modal loop dispatched the message behind it, then quit";
}

TEST(MessageQueueTest, DestroyedWindowLosesItsQueuedMessagesAndItsHandle) {
    MessageQueue queue;
    // Records system messages as well, so the exact order of create, close and destroy can be
    // compared.
    std::vector<uint32_t> seen;
    const WindowHandle w =
        queue.CreateWindow([&](WindowHandle w, uint32_t id, uintptr_t p1, intptr_t p2) {
            seen.push_back(id);
            return queue.DefaultProc(w, id, p1, p2);
        });
    const WindowHandle keep =
        queue.CreateWindow([&](WindowHandle, uint32_t, uintptr_t, intptr_t) { return 0; });
    queue.Post(w, kMsgA);
    queue.Post(keep, kMsgB);
    // The procedure passes this to DefaultProc, which destroys the window. kMsgDestroy therefore
    // reaches the procedure within the dispatch of kMsgClose.
    queue.Post(w, kMsgClose);
    queue.Post(w, kMsgC);  // dropped: the window is gone by then

    Message m;
    // Peek rather than Get, since no quit is posted and Get would block once the queue is empty.
    while (queue.Peek(m, PeekMode::Remove)) {
        queue.Dispatch(m);
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{kMsgCreate, kMsgA, kMsgClose, kMsgDestroy}));
    EXPECT_FALSE(queue.IsWindow(w));
    EXPECT_TRUE(queue.IsWindow(keep));
    // A dead handle is refused by every call that takes one here: Post and DestroyWindow give
    // false, Send gives 0 without calling the procedure.
    EXPECT_FALSE(queue.Post(w, kMsgA));
    EXPECT_EQ(queue.Send(w, kMsgA), 0);
    EXPECT_FALSE(queue.DestroyWindow(w));

    const WindowHandle again =
        queue.CreateWindow([](WindowHandle, uint32_t, uintptr_t, intptr_t) { return 0; });
    EXPECT_NE(again, w) << "handles are never reused";
}

TEST(MessageQueueTest, CreateRefusedByTheProcedureGivesNoWindow) {
    MessageQueue queue;
    int destroys = 0;
    const WindowHandle w =
        queue.CreateWindow([&](WindowHandle, uint32_t id, uintptr_t, intptr_t) -> intptr_t {
            destroys += id == kMsgDestroy;
            // Returning -1 for kMsgCreate refuses the window. The procedure still gets one
            // kMsgDestroy, so it can undo what it did on create.
            return id == kMsgCreate ? -1 : 0;
        });
    EXPECT_FALSE(w);
    EXPECT_EQ(destroys, 1);
    EXPECT_FALSE(queue.CreateWindow(WindowProc{}));
}

TEST(MessageQueueTest, ReplacedProcedureCanChainToThePreviousOne) {
    MessageQueue queue;
    const WindowHandle w =
        queue.CreateWindow([](WindowHandle, uint32_t id, uintptr_t, intptr_t) -> intptr_t {
            return id == kMsgA ? 1 : 0;
        });
    // The new procedure must be built before the old one is known, so it captures a shared slot
    // that the assignment fills afterwards. No message may reach it in between, while the slot is
    // still empty.
    auto previous = std::make_shared<WindowProc>();
    *previous =
        queue.SetWindowProc(w, [previous](WindowHandle w, uint32_t id, uintptr_t p1, intptr_t p2) {
            return id == kMsgB ? 2 : (*previous)(w, id, p1, p2);
        });
    ASSERT_TRUE(*previous);
    // kMsgA passes through the new procedure to the old one, which answers 1, while kMsgB is
    // answered on the way with 2.
    EXPECT_EQ(queue.Send(w, kMsgA), 1);
    EXPECT_EQ(queue.Send(w, kMsgB), 2);
    EXPECT_FALSE(queue.SetWindowProc(WindowHandle{12345}, *previous));
}

TEST(MessageQueueTest, PostsFromOtherThreadsArriveWholeAndWakeAWaitingGet) {
    MessageQueue queue;
    const WindowHandle w =
        queue.CreateWindow([](WindowHandle, uint32_t, uintptr_t, intptr_t) { return 0; });
    constexpr int kThreads = 4;
    constexpr int kEach = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&queue, w, t] {
            for (int i = 0; i < kEach; ++i) {
                queue.Post(w, kMsgA, static_cast<uintptr_t>(i), t);
            }
        });
    }
    // Slot t holds the number expected next from thread t. param1 carries the running number and
    // param2 the thread, so order is checked within a thread but not between threads.
    std::vector<int> next(kThreads, 0);
    Message m;
    // Counts exactly 4 * 2000 = 8000 messages, as no quit is posted to end the loop.
    for (int n = 0; n < kThreads * kEach; ++n) {
        ASSERT_TRUE(queue.Get(m));  // blocks whenever the posters fall behind
        ASSERT_EQ(static_cast<int>(m.param1), next[m.param2]++)
            << "each thread's posts stay in order";
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(next, std::vector<int>(kThreads, kEach));
}

// A source that posts one message each time a flag set by another thread is seen.
class FlagSource : public IMessageSource {
public:
    explicit FlagSource(WindowHandle target) : m_target(target) {}
    void Poll(MessageQueue& queue) override {
        ++polls;
        // Reads and clears in one step, so a flag set by the other thread at that moment is not
        // lost. Several sets before one poll give a single message.
        if (flag.exchange(false)) {
            queue.Post(m_target, kMsgC, 99);
        }
    }
    std::atomic<bool> flag{false};
    int polls = 0;

private:
    WindowHandle m_target;
};

TEST(MessageQueueTest, SourcesArePolledByPeekAndAWakeMakesAWaitingGetPollAgain) {
    MessageQueue queue;
    const WindowHandle w =
        queue.CreateWindow([](WindowHandle, uint32_t, uintptr_t, intptr_t) { return 0; });
    FlagSource source(w);
    queue.AddSource(&source);

    Message m;
    source.flag = true;
    ASSERT_TRUE(queue.Peek(m, PeekMode::Remove));
    EXPECT_EQ(m.param1, 99u);
    EXPECT_GE(source.polls, 1);

    std::thread other([&] {
        // The flag must be set before the wake. The other way round, Get could poll, find nothing
        // and go back to sleep with no further wake to come.
        source.flag = true;
        queue.Wake();
    });
    ASSERT_TRUE(queue.Get(m));
    EXPECT_EQ(m.param1, 99u);
    other.join();

    queue.RemoveSource(&source);
    const int polls = source.polls;
    queue.Peek(m, PeekMode::Keep);
    EXPECT_EQ(source.polls, polls) << "a removed source is not polled";
}

// A source that turns bytes arriving on a pipe into messages, as the socket layer does.
class PipeSource : public IMessageSource {
public:
    // The descriptor is borrowed: the test opens and closes it.
    PipeSource(int fd, WindowHandle target) : m_fd(fd), m_target(target) {}
    void Poll(MessageQueue& queue) override {
        char byte = 0;
        // Drains the pipe until a read yields no byte. The descriptor must be non-blocking, or the
        // last read would hang inside Poll.
        while (read(m_fd, &byte, 1) == 1) {
            queue.Post(m_target, kMsgA, static_cast<uintptr_t>(byte));
        }
    }
    // Gives the descriptor to the wait, so that a byte arriving ends a blocking Get, which then
    // polls and finds it.
    void PrepareWait(WaitSet& wait) override { wait.AddDescriptor(m_fd, true, false); }

private:
    int m_fd;
    WindowHandle m_target;
};

TEST(MessageQueueTest, BlockingGetSleepsOnTheDescriptorsOfItsSources) {
    MessageQueue queue;
    const WindowHandle w =
        queue.CreateWindow([](WindowHandle, uint32_t, uintptr_t, intptr_t) { return 0; });
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_NONBLOCK), 0);
    PipeSource source(fds[0], w);
    queue.AddSource(&source);

    std::thread writer([&] { ASSERT_EQ(write(fds[1], "x", 1), 1); });
    Message m;
    ASSERT_TRUE(queue.Get(m));  // wakes through the pipe alone: nothing posts or wakes the queue
    EXPECT_EQ(m.param1, static_cast<uintptr_t>('x'));
    writer.join();

    EXPECT_FALSE(queue.Wait(5)) << "nothing more arrives";
    // Removed before the descriptors are closed, so the queue does not wait on a closed one.
    queue.RemoveSource(&source);
    close(fds[0]);
    close(fds[1]);
}

TEST(MessageQueueTest, ResetForgetsWindowsMessagesAndQuitButKeepsSources) {
    MessageQueue& queue = MainMessageQueue();
    // This queue is shared by the whole process, so whatever earlier users left in it is cleared
    // first.
    queue.Reset();
    int calls = 0;
    const WindowHandle w = queue.CreateWindow([&](WindowHandle, uint32_t, uintptr_t, intptr_t) {
        ++calls;
        return 0;
    });
    FlagSource source(w);
    queue.AddSource(&source);
    queue.Post(w, kMsgA);
    queue.PostQuit(1);
    queue.Reset();
    Message m;
    // Neither the posted kMsgA nor the quit survived. This Peek also polls the source, which the
    // count below relies on; its flag is unset, so it posts nothing.
    EXPECT_FALSE(queue.Peek(m, PeekMode::Remove));
    EXPECT_FALSE(queue.IsWindow(w));
    EXPECT_EQ(calls, 1) << "only the create message; reset sends nothing";
    EXPECT_GE(source.polls, 1) << "the display and the sockets stay plugged in";
    // The main queue outlives this local source and would be left with a dangling pointer.
    queue.RemoveSource(&source);
}

}  // namespace
}  // namespace plat
