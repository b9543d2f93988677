// The record device called from two threads: one log in call order, each line with its caller.

#include <gtest/gtest.h>

#include <thread>

#include "tests/platform/gfx/record_fixture.h"

namespace plat::gfx {
namespace {

using testing::RecordDeviceTest;

// Drives the fixture's device from extra threads and reads back its event log, which SetUp leaves
// empty, so the totals cover only the calls made here. The first test joins its worker before the
// main thread calls again; that fixes the order of the four events and makes `worker` readable
// without a race. The second lets two threads overlap, so it checks counts and not order.
TEST_F(RecordDeviceTest, EachLineNamesTheThreadThatMadeTheCall) {
    const std::thread::id main = std::this_thread::get_id();
    device_->SetRenderState(RenderState::ZEnable, 0u);
    std::thread::id worker;
    std::thread t([&] {
        worker = std::this_thread::get_id();
        device_->Clear({}, clear::Target, 0xFF000000, 1.0f, 0);
        device_->Present();
    });
    t.join();
    device_->SetRenderState(RenderState::ZEnable, 1u);

    const std::vector<RecordedEvent> events = device_->Events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].thread, main);
    EXPECT_EQ(events[1].text, "clear Target FF000000 z=1 stencil=0");
    EXPECT_EQ(events[1].thread, worker);
    EXPECT_EQ(events[2].text, "present");
    EXPECT_EQ(events[2].thread, worker);
    EXPECT_EQ(events[3].thread, main);
}

TEST_F(RecordDeviceTest, CallsFromTwoThreadsAtOnceLoseNoLine) {
    constexpr int kCalls = 2000;
    const auto calls = [this] {
        for (int i = 0; i < kCalls; ++i) {
            device_->SetRenderState(RenderState::FogEnable, static_cast<uint32_t>(i & 1));
        }
    };
    std::thread a(calls);
    std::thread b(calls);
    a.join();
    b.join();
    const std::vector<RecordedEvent> events = device_->Events();
    EXPECT_EQ(events.size(), 2u * kCalls);
    size_t fromA = 0;
    for (const RecordedEvent& e : events) {
        fromA += e.thread == events.front().thread ? 1 : 0;
    }
    // Either thread may have logged first, so the front event's id stands for whichever did. Both
    // made 2000 calls, so the expected share is 2000 either way.
    EXPECT_EQ(fromA, static_cast<size_t>(kCalls));
}

}  // namespace
}  // namespace plat::gfx
