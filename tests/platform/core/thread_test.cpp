/*
 * Tests a thread wrapper whose threads each have a message queue, and the queue by itself. The
 * test posts messages and a quit, the thread function takes them in order, and Join hands back the
 * function's result.
 */
#include "platform/core/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

// Filled in by the thread and read by the test only after Join, so it needs no lock.
struct Seen {
    int argument = 0;
    plat::ThreadQueue* queue = nullptr;
    std::vector<plat::ThreadMessage> messages;
};

// Get returns false for the quit and leaves the quit code in param1, which becomes the thread's
// result: PostQuit(7) makes Join return 7.
uint32_t TakeUntilQuit(void* argument) {
    auto* seen = static_cast<Seen*>(argument);
    seen->queue = plat::CurrentThreadQueue();
    plat::ThreadMessage m;
    while (seen->queue->Get(m)) {
        seen->messages.push_back(m);
    }
    return static_cast<uint32_t>(m.param1);
}

TEST(ThreadTest, RunsWithItsArgumentAndItsOwnQueueUntilAQuitIsPosted) {
    Seen seen;
    plat::Thread thread;
    // Posted before the thread looks: nothing is lost.
    thread.Queue().Post(0x400, 1, -1);
    ASSERT_TRUE(thread.Start(TakeUntilQuit, &seen));
    thread.Queue().Post(0x401, 2, -2);
    thread.Queue().PostQuit(7);
    thread.Queue().Post(0x402, 3, -3);  // after the quit: never taken
    EXPECT_EQ(thread.Join(), 7u);
    EXPECT_TRUE(thread.HasEnded());
    EXPECT_FALSE(thread.Joinable());
    // The queue seen from inside the thread is the one the Thread object gives out, which is why
    // posting before Start works.
    EXPECT_EQ(seen.queue, &thread.Queue());
    ASSERT_EQ(seen.messages.size(), 2u);
    EXPECT_EQ(seen.messages[0].id, 0x400u);
    EXPECT_EQ(seen.messages[1].param1, 2u);
    EXPECT_EQ(seen.messages[1].param2, -2);
    EXPECT_EQ(plat::CurrentThreadQueue(), nullptr) << "the main thread has no thread queue";
}

TEST(ThreadTest, JoinReturnsAtOnceWithoutARunningThread) {
    plat::Thread never;
    EXPECT_EQ(never.Join(), 0u);
    // A thread that was never started does not count as ended.
    EXPECT_FALSE(never.HasEnded());

    plat::Thread once;
    ASSERT_TRUE(once.Start([](void*) -> uint32_t { return 3; }, nullptr));
    EXPECT_EQ(once.Join(), 3u);
    EXPECT_EQ(once.Join(), 3u) << "a second join does not wait";
}

TEST(ThreadTest, ASecondStartBeforeTheJoinIsRefusedAndAfterItRunsAgain) {
    Seen seen;
    plat::Thread thread;
    ASSERT_TRUE(thread.Start(TakeUntilQuit, &seen));
    // Without a quit the first run is still waiting in Get, so this call surely meets an unjoined
    // thread.
    EXPECT_FALSE(thread.Start(TakeUntilQuit, &seen));
    EXPECT_FALSE(thread.Start(nullptr, nullptr));
    thread.Queue().PostQuit(1);
    EXPECT_EQ(thread.Join(), 1u);

    std::atomic<int> runs{0};
    // A lambda can become a plain function pointer only without captures, so the counter travels
    // through the argument.
    ASSERT_TRUE(thread.Start(
        [](void* a) -> uint32_t {
            ++*static_cast<std::atomic<int>*>(a);
            return 9;
        },
        &runs));
    EXPECT_EQ(thread.Join(), 9u);
    EXPECT_EQ(runs.load(), 1);
}

TEST(ThreadQueueTest, PeekKeepsOrTakesTheFirstMessage) {
    plat::ThreadQueue queue;
    plat::ThreadMessage m;
    EXPECT_FALSE(queue.Peek(m, true));
    queue.Post(1);
    queue.Post(2);
    // With false the message stays in the queue, so the next call sees id 1 again.
    ASSERT_TRUE(queue.Peek(m, false));
    EXPECT_EQ(m.id, 1u);
    ASSERT_TRUE(queue.Peek(m, true));
    EXPECT_EQ(m.id, 1u);
    ASSERT_TRUE(queue.Peek(m, true));
    EXPECT_EQ(m.id, 2u);
    EXPECT_FALSE(queue.Peek(m, true));
    queue.PostQuit(4);
    // Clear drops a pending quit as well.
    queue.Clear();
    EXPECT_FALSE(queue.Peek(m, false));
}

}  // namespace
