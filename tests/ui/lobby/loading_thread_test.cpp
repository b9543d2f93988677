// The loading screen's render thread on a clock whose sleeps the test lets go one by one.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "net/requests/request_record.h"
#include "tests/support/gated_clock.h"
#include "tests/ui/lobby/lobby_fixture.h"
#include "ui/lobby/loading.h"

namespace lobby_test {
namespace {

// Guards g_sent, which the render thread fills through CaptureRequest while the test thread reads
// and clears it.
std::mutex g_sentMutex;
std::vector<std::vector<uint8_t>> g_sent;

int CaptureRequest(const uint8_t* record, size_t length) {
    std::lock_guard lock(g_sentMutex);
    g_sent.emplace_back(record, record + length);
    // The length plus two bytes stands for the size of a sent frame: the two-byte keep-alive
    // counts as 4, the size seen at the front of the frame in the loading scene test.
    return static_cast<int>(length) + 2;
}

// Returns a copy made under the lock, so the caller can compare it while the thread goes on
// sending.
std::vector<std::vector<uint8_t>> Sent() {
    std::lock_guard lock(g_sentMutex);
    return g_sent;
}

class LoadingThreadTest : public LobbyTest {
protected:
    static constexpr uint32_t kNow = 500000;

    // The clock is set before the screen is built so that the tip starts at kNow; the fade checked
    // after Advance(500) depends on that. The constructor does not start the thread, each test
    // does.
    void SetUp() override {
        LobbyTest::SetUp();
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        SetLoadingRandSeed(1);
        {
            std::lock_guard lock(g_sentMutex);
            g_sent.clear();
        }
        SetRequestTransport(&CaptureRequest);
        m_clock.SetMilliseconds(kNow);
        plat::SetClock(&m_clock);
        m_screen = std::make_unique<CLoading>();
    }
    // The order matters. Destroying the screen waits for its thread, which may be held in a gated
    // sleep, so the clock is opened first. The clock and the transport are put back only once no
    // thread can use them.
    void TearDown() override {
        m_clock.Open();
        m_screen.reset();
        plat::SetClock(&clock_);
        SetRequestTransport(nullptr);
        ClearLoadingRandSeed();
        LobbyTest::TearDown();
    }

    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("interface/Loading/loadbar_bg.tga", Tga(4, 8));
        writer.AddFile("interface/Loading/loadbar_light.tga", Tga(32, 32));
    }

    size_t Presents(size_t from = 0) { return Device()->Lines(EventKind::Present, from).size(); }

    velmor::test::GatedClock m_clock;
    std::unique_ptr<CLoading> m_screen;
};

TEST_F(LoadingThreadTest, DrawsOnlyWhenThePictureChangedAndElseSleeps33Ms) {
    // The bar at rest and the tip not yet faded in: nothing to draw at the start.
    m_screen->m_fShownProgress = m_screen->m_fTargetProgress = 0.0f;
    m_screen->m_nFill = 0;
    const size_t mark = Device()->Mark();
    m_screen->StartRenderThread(kNow);
    // Once the thread is in its sleep its pass is over, so the counts can be read without a race.
    // Each Release lets one sleep end, and the next wait marks the end of the next pass.
    m_clock.WaitForSleeps(1);
    EXPECT_EQ(Presents(mark), 0u);

    m_clock.Release();  // the same moment: still nothing
    m_clock.WaitForSleeps(2);
    EXPECT_EQ(Presents(mark), 0u);

    // The time moves before the sleep is let go, so the thread wakes to find the tip 500 ms old:
    // 127.5, cut to 127.
    m_clock.Advance(500);  // the tip fades in: one frame, then rest again
    m_clock.Release();
    m_clock.WaitForSleeps(3);
    EXPECT_EQ(Presents(mark), 1u);
    EXPECT_EQ(m_screen->m_TipColor, 127u << 24);
    const std::thread::id worker = m_screen->m_Thread.Id();
    for (const RecordedEvent& e : Device()->Events(mark)) {
        EXPECT_EQ(e.thread, worker) << e.text;
    }

    // A new target moves the bar over many steps, each one frame, without a sleep between.
    {
        // The thread reads the target as well, so it is changed under the screen's lock.
        std::lock_guard lock(m_screen->m_Lock);
        m_screen->m_fTargetProgress = 1.0f;
    }
    m_clock.Release();
    // The thread sleeps again only when the bar is at rest. Each step closes a tenth of the gap, 0
    // to 0.1 to 0.19 and so on, so many frames lie between the two sleeps.
    m_clock.WaitForSleeps(4);
    EXPECT_GT(Presents(mark), 10u);

    const std::vector<uint32_t> lengths = m_clock.SleepLengths();
    EXPECT_TRUE(std::all_of(lengths.begin(), lengths.end(), [](uint32_t ms) { return ms == 33; }));
    EXPECT_TRUE(Sent().empty());
    // Stopping waits for the thread, which would stay held in its sleep if the clock were still
    // closed.
    m_clock.Open();
    m_screen->StopRenderThread();
}

TEST_F(LoadingThreadTest, WithoutBackgroundLoadingItOnlyKeepsTheConnection) {
    g_Settings.m_bBackgroundLoading = 0;
    m_screen->StartRenderThread(kNow - 120000);
    m_clock.WaitForSleeps(1);
    EXPECT_TRUE(Sent().empty()) << "exactly 120000 ms is not yet too old";
    m_clock.Advance(1);
    // Three more passes at the same time: the first sends the keep-alive, and the other two show
    // that it is not repeated.
    for (int sleeps = 2; sleeps <= 4; ++sleeps) {
        m_clock.Release();
        m_clock.WaitForSleeps(sleeps);
    }
    EXPECT_EQ(Presents(), 0u);
    EXPECT_TRUE(Device()->Lines(EventKind::Draw).empty());
    EXPECT_EQ(Sent(), (std::vector<std::vector<uint8_t>>{{0x03, 0x00}}));
    m_clock.Open();
    // The stop hands back the time of the last keep-alive, here the moment after Advance(1).
    EXPECT_EQ(m_screen->StopRenderThread(), kNow + 1);
}

TEST_F(LoadingThreadTest, SendsOneKeepAliveWhenTheHandedClockIsTooOldAndRestartsIt) {
    struct Case {
        uint32_t age;
        size_t sent;
        uint32_t clockAfter;
    };
    // The last age is greater than kNow, so kNow - 600000 wraps around. Unsigned subtraction from
    // the current time still gives 600000, and the keep-alive is sent.
    for (const Case c :
         {Case{120000, 0, kNow - 120000}, Case{120001, 1, kNow}, Case{600000, 1, kNow}}) {
        SCOPED_TRACE(c.age);
        {
            std::lock_guard lock(g_sentMutex);
            g_sent.clear();
        }
        // The round before left the clock open. It has to be closed before the thread starts, or
        // the sleeps would not be held.
        m_clock.Close();
        // The count of sleeps runs on over the rounds, so the waits below are relative to it.
        const int sleeps = m_clock.SleepCount();
        m_screen->StartRenderThread(kNow - c.age);
        // Five passes run at one and the same time. If sending did not restart the keep-alive
        // clock, each of them would send again.
        for (int i = 1; i <= 4; ++i) {
            m_clock.WaitForSleeps(sleeps + i);
            m_clock.Release();
        }
        m_clock.WaitForSleeps(sleeps + 5);
        EXPECT_EQ(Sent().size(), c.sent);
        m_clock.Open();
        EXPECT_EQ(m_screen->StopRenderThread(), c.clockAfter);
        EXPECT_TRUE(m_screen->m_Thread.HasEnded());
    }
    // g_sent is cleared in every round, so this looks at the request of the last case.
    for (const auto& request : Sent()) {
        EXPECT_EQ(request, (std::vector<uint8_t>{0x03, 0x00}));
    }
}

TEST_F(LoadingThreadTest, StopWaitsForTheThreadAndReturnsAtOnceWithoutOne) {
    EXPECT_EQ(m_screen->StopRenderThread(), 0u) << "never started";

    m_screen->StartRenderThread(kNow);
    m_clock.WaitForSleeps(1);
    m_clock.Open();
    EXPECT_EQ(m_screen->StopRenderThread(), kNow);
    EXPECT_TRUE(m_screen->m_Thread.HasEnded());
    EXPECT_EQ(m_screen->StopRenderThread(), kNow) << "a second stop finds no thread";

    // A quit posted to the thread's queue ends it on its own; the stop then finds it gone.
    m_clock.Close();
    const int before = m_clock.SleepCount();
    m_screen->StartRenderThread(kNow);
    m_clock.WaitForSleeps(before + 1);
    // The quit is queued while the thread is held, so it is there when the thread wakes.
    m_screen->m_Thread.Queue().PostQuit(0);
    m_clock.Release();
    while (!m_screen->m_Thread.HasEnded()) {
        std::this_thread::yield();
    }
    // The earlier stops had set this flag, so a start must clear it; otherwise a new thread would
    // end at once.
    EXPECT_EQ(m_screen->m_StopFlag.load(), 0) << "ended by the quit, not by the stop";
    m_screen->StopRenderThread();
}

TEST_F(LoadingThreadTest, FramesOfTheTwoThreadsNeverInterleave) {
    m_screen->StartRenderThread(kNow);
    // The thread must have drawn before the main thread begins, or the worker's count below could
    // be zero.
    m_clock.WaitForSleeps(1);  // the thread drew its frames
    m_clock.Open();
    for (int i = 0; i < 200; ++i) {
        // The changing target keeps the bar moving, which gives the thread something to draw while
        // this one draws too.
        m_screen->SetProgress(i % 2 == 0 ? 1.0f : 0.0f);
    }
    m_screen->StopRenderThread();

    const std::thread::id main = std::this_thread::get_id();
    size_t framesOfMain = 0, framesOfWorker = 0;
    bool inFrame = false;
    std::thread::id owner;
    // A frame runs from beginscene to present, not just to endscene, and belongs to the thread
    // that began it. Lines between frames may come from either thread.
    for (const RecordedEvent& e : Device()->Events()) {
        if (e.text == "beginscene") {
            ASSERT_FALSE(inFrame);
            inFrame = true;
            owner = e.thread;
            ++(owner == main ? framesOfMain : framesOfWorker);
            continue;
        }
        if (inFrame) {
            ASSERT_EQ(e.thread, owner) << "a line of the other thread inside a frame: " << e.text;
        }
        if (e.text == "present") {
            inFrame = false;
        }
    }
    EXPECT_EQ(framesOfMain, 200u);
    EXPECT_GT(framesOfWorker, 0u);
    EXPECT_TRUE(Device()->Lines(EventKind::Refused).empty());
}

// The thread's frames reach the present watch on the thread, one call per present.
TEST_F(LoadingThreadTest, ThePresentWatchSeesTheThreadsFramesOnTheThread) {
    // The hook runs on the render thread. After the stop that thread is gone, so the list is read
    // below without the lock.
    std::mutex mutex;
    std::vector<std::thread::id> watchers;
    LoadingPresentHook() = [&](const CLoading&) {
        std::lock_guard lock(mutex);
        watchers.push_back(std::this_thread::get_id());
    };
    const size_t mark = Device()->Mark();
    m_screen->StartRenderThread(kNow);
    m_clock.WaitForSleeps(1);  // the bar came to rest
    m_clock.Open();
    m_screen->StopRenderThread();
    LoadingPresentHook() = nullptr;
    EXPECT_EQ(watchers.size(), Presents(mark));
    EXPECT_FALSE(watchers.empty());
    for (const std::thread::id& id : watchers) {
        EXPECT_NE(id, std::this_thread::get_id());
    }
}

// The thread is held in its sleep while another thread deletes the screen: nothing of the screen
// may go until the thread has ended.
TEST_F(LoadingThreadTest, DeletingTheScreenStopsItsThreadFirst) {
    m_screen->StartRenderThread(kNow);
    m_clock.WaitForSleeps(1);
    // Resetting the pointer empties it before the destructor runs, so the test keeps its own. The
    // screen stays alive behind it as long as its destructor waits for the held thread.
    CLoading* screen = m_screen.get();
    const size_t mark = Device()->Mark();
    // The deletion blocks until the clock is opened. On this thread it would never return, because
    // the Open comes later.
    std::thread deleter([this] { m_screen.reset(); });
    // The flag shows that the destructor has reached its stop, so the check below looks at a
    // deletion already under way.
    while (screen->m_StopFlag.load() == 0) {
        std::this_thread::yield();
    }
    EXPECT_TRUE(Device()->Lines(EventKind::Release, mark).empty())
        << "the screen released its pictures while its thread could still draw";
    m_clock.Open();
    deleter.join();
    EXPECT_FALSE(Device()->Lines(EventKind::Release, mark).empty());
}

}  // namespace
}  // namespace lobby_test
