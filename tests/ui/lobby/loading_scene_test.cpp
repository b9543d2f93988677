// The shell's loading scene with the loading screen and a scripted game server: the render
// thread keeps the connection alive during a stand-in world load on the keep-alive clock the
// shell hands over, and the frame function goes on from the clock it gets back.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "shell/main_loop.h"
#include "shell/scenes.h"
#include "shell/shell_services.h"
#include "net/server_connection.h"
#include "platform/window/message_queue.h"
#include "state/net_work.h"
#include "tests/support/gated_clock.h"
#include "tests/ui/lobby/lobby_fixture.h"
#include "tools/testserver/test_server.h"
#include "ui/lobby/loading.h"

namespace lobby_test {
namespace {

using velmor::test::ServerScript;
using velmor::test::TestServer;

class LoadingSceneTest : public LobbyTest {
protected:
    static constexpr uint32_t kNow = 1000000;

    void SetUp() override {
        LobbyTest::SetUp();
        m_clock.SetMilliseconds(kNow);
        plat::SetClock(&m_clock);
        ResetShellServices();
        ResetSceneHooks();
        ResetScenesForTests();
        ResetMainLoopForTests();
        g_pNetWork = &m_net;
        CServerConnection& c = GetServerConnection();
        c.Reset();
        c.CreateSocketWindow();
        c.SetHandler(&m_net);
    }
    void TearDown() override {
        m_clock.Open();
        ResetScenesForTests();
        ResetSceneHooks();
        ResetShellServices();
        GetServerConnection().Reset();
        plat::MainMessageQueue().Reset();
        g_pNetWork = nullptr;
        plat::SetClock(&clock_);
        LobbyTest::TearDown();
    }
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("interface/Loading/loadbar_bg.tga", Tga(4, 8));
    }

    velmor::test::GatedClock m_clock;
    CNetWork m_net;
};

TEST_F(LoadingSceneTest, TheThreadKeepsTheConnectionDuringTheLoadOnTheHandedClock) {
    TestServer game;
    ASSERT_TRUE(game.Start("127.0.0.187", 0, ServerScript().Expect(0x0003)));
    ASSERT_EQ(ConnectServer(game.Address().c_str(), game.Port()), 0);

    CLoading* screen = nullptr;
    bool threadRanDuringLoad = false;
    bool keptAliveDuringLoad = false;
    SceneHooks& hooks = GetSceneHooks();
    hooks.fade = [](const FadeRequest& f) {
        if (f.draw) {
            f.draw();
        }
    };
    hooks.createLoading = [&] {
        auto loading = std::make_unique<CLoading>();
        screen = loading.get();
        return loading;
    };
    hooks.changeMap = [&](uint16_t) {
        // The stand-in world load: it ends once the server has the keep-alive.
        threadRanDuringLoad = screen->m_Thread.Joinable() && !screen->m_Thread.HasEnded();
        keptAliveDuringLoad = game.WaitForFrames(1);
        m_clock.Open();
        return true;
    };

    // The shell's last keep-alive is just over two minutes old when the load starts.
    g_Loop.lastKeepAliveMs = kNow - 120001;
    g_SceneState = kSceneLoading;
    EXPECT_EQ(RunScene(), SceneResult::Continue);
    EXPECT_TRUE(threadRanDuringLoad);
    EXPECT_TRUE(keptAliveDuringLoad);
    EXPECT_EQ(g_SceneState, kSceneInGame);
    EXPECT_FALSE(LoadingScreenExists());
    ASSERT_TRUE(game.WaitDone()) << testing::PrintToString(game.Failures());
    EXPECT_EQ(game.Received(), (std::vector<uint8_t>{0x04, 0x00, 0x03, 0x00}))
        << "one keep-alive, in plain";
    EXPECT_EQ(g_Loop.lastKeepAliveMs, kNow) << "the thread's clock came back";

    // The frame function's next keep-alive is two minutes after the thread's.
    int keepAlives = 0;
    GetShellServices().sendKeepAlive = [&] { ++keepAlives; };
    m_clock.SetMilliseconds(kNow + 120000);
    EXPECT_EQ(RunFrame(), 1);
    EXPECT_EQ(keepAlives, 0);
    m_clock.SetMilliseconds(kNow + 120001);
    EXPECT_EQ(RunFrame(), 1);
    EXPECT_EQ(keepAlives, 1);
}

}  // namespace
}  // namespace lobby_test
