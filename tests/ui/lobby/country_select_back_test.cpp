// The faction select's back button against a scripted login server on port 30800: the old
// connection closed, a new one keyed, and the login screen next; the failures on the way.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/scenes.h"
#include "net/cipher/packet_cipher.h"
#include "net/cipher/packet_frame_cipher.h"
#include "net/server_connection.h"
#include "platform/window/message_box.h"
#include "platform/window/message_queue.h"
#include "tests/shell/poll_action.h"
#include "tests/support/loopback_address.h"
#include "tests/ui/lobby/country_select_fixture.h"
#include "tools/testserver/server_cipher.h"
#include "tools/testserver/test_server.h"
#include "tools/writers/test_key_pair.h"
#include "ui/lobby/login.h"

namespace lobby_test {
namespace {

using velmor::test::ReceivedFrame;
using velmor::test::ServerScript;
using velmor::test::ServerSession;
using velmor::test::TestServer;

// A loopback address of the test's own with the login port free.
std::string OwnLoginAddress() {
    // The login port is fixed, so a test gets a place of its own by the address instead.
    return velmor::test::FreeLoopbackAddress({30800});
}

// Inside the back button: (1280 - 275, 1024 - 60) and 116 x 38.
constexpr int32_t kBackX = 1010, kBackY = 980;

// One message box as the program asked for it. The defaulted comparison lets a test compare the
// whole list at once, including that there was no other box.
struct Box {
    std::string text, caption;
    uint32_t style = 0;
    friend bool operator==(const Box&, const Box&) = default;
};

void PrintTo(const Box& b, std::ostream* os) {
    *os << "\"" << b.caption << "\": \"" << b.text << "\" " << b.style;
}

// Sets the faction screen on a live connection, catches message boxes, and holds what a scripted
// login server needs to send its key.
class CountrySelectBackTest : public CountrySelectTest {
protected:
    void SetUp() override {
        CountrySelectTest::SetUp();
        PacketCipher_Reset();
        CServerConnection& c = GetServerConnection();
        c.Reset();
        c.CreateSocketWindow();
        c.SetHandler(&m_net);
        c.SetCipher(&GetPacketFrameCipher());
        // Answers Ok at once, so no real box opens and holds up the test, and keeps the request
        // for the checks. It holds the fixture's pointer, so TearDown must remove it.
        plat::SetMessageBoxHook([this](const plat::MessageBoxRequest& r) {
            m_boxes.push_back({r.text, r.caption, r.style});
            return plat::MessageBoxResult::Ok;
        });
        // Sending goes the whole way to the wire here.
        SetRequestTransport(nullptr);
    }
    void TearDown() override {
        ResetScenesForTests();
        ResetSceneHooks();
        plat::SetMessageBoxHook(nullptr);
        GetServerConnection().Reset();
        // Messages still waiting in the queue would otherwise be met by the next test.
        plat::MainMessageQueue().Reset();
        PacketCipher_Reset();
        CountrySelectTest::TearDown();
    }

    // The screen on the game server's connection with its ciphers on, as after the login.
    void ConnectToTheGameServer(TestServer& game, const std::string& address) {
        // The caller must have set m_address before this. The server does nothing but wait at the
        // gate "end", so a close seen on this connection comes from the client.
        ASSERT_TRUE(game.Start(address, 0, ServerScript().WaitFor("end")));
        ASSERT_EQ(ConnectServer(game.Address().c_str(), game.Port()), 0);
        // The streams go on after the connection stands. Going back must turn them off again,
        // since a new login connection starts in plain.
        PacketCipher_EnableStreams();
        g_Settings.m_LoginServerAddress = m_address;
    }

    // The press and the release are two frames, and the result is that of the release. The tests
    // below expect 0 when going back fails or is broken off.
    int ClickBack() {
        Frame(kBackX, kBackY, true);
        return Frame(kBackX, kBackY, false);
    }

    CServerCipher m_cipher{velmor::test::TestKeyPair1024()};
    std::vector<Box> m_boxes;
    std::string m_address;
};

// Runs the whole way back through the scene machine: the game connection closes, the login
// server's key is answered, and the next scene makes the login screen.
TEST_F(CountrySelectBackTest, TheLoginServersKeyPacketLeadsToANewLoginScreen) {
    plat::SetClock(nullptr);  // sockets need time that passes
    m_address = OwnLoginAddress();
    SCOPED_TRACE("the login server at " + m_address);
    TestServer game;
    ConnectToTheGameServer(game, "127.0.0.185");
    // Set by the login server's script, so it is read only after WaitDone.
    bool answered = false;
    TestServer login;
    // The script sends the key packet as soon as the client is there, then wants an answer under
    // the same number with 129 bytes of fields.
    ASSERT_TRUE(login.Start(
        m_address, 30800,
        ServerScript()
            .Do([&](ServerSession& s) { return s.Send(0xA101, m_cipher.KeyMessageFields(0)); })
            .Do([&](ServerSession& s) {
                ReceivedFrame f;
                answered = s.Expect(0xA101, &f) && f.fields.size() == 129;
                return answered;
            })))
        << testing::PrintToString(login.Failures());

    // Through the shell: the scene fades in over 0.3 s, leaves over 3.0 s, and the login scene
    // makes a new login screen and fades it in over 0.35 s.
    struct Fade {
        int direction;
        float rate;
    };
    std::vector<Fade> fades;
    int logins = 0;
    // The scenes and hooks are cleared before the test's own hooks go in, so the scene machine
    // starts with no screen left over.
    ResetScenesForTests();
    ResetSceneHooks();
    SceneHooks& hooks = GetSceneHooks();
    hooks.fade = [&](const FadeRequest& f) { fades.push_back({f.direction, f.rate}); };
    hooks.createFactionSelect = [] { return std::make_unique<CCountrySelect>(); };
    hooks.createLogin = [&]() -> std::unique_ptr<ILoginScreen> {
        ++logins;
        return std::make_unique<CLogin>();
    };
    g_SceneState = kSceneFactionSelect;
    ASSERT_EQ(RunScene(), SceneResult::Continue);
    ASSERT_TRUE(FactionSelectScreenExists());
    // Gives the edit field something to lose, so that finding it empty later means something.
    g_Input.m_IMEEdit.SetNarrowText("typed");

    // The click is made by hand because it has to pass through RunScene, not through the fixture's
    // Frame.
    m_pointer.position = {kBackX, kBackY};
    m_input.SetButton(0, true);
    ASSERT_EQ(RunScene(), SceneResult::Continue);
    m_input.SetButton(0, false);
    ASSERT_EQ(RunScene(), SceneResult::Continue);

    EXPECT_EQ(m_net.m_ReplyState, 1);
    EXPECT_TRUE(g_Input.m_IMEEdit.GetText().empty()) << "the edit field starts afresh";
    EXPECT_TRUE(game.WaitForClientClose()) << "the old connection was closed";
    EXPECT_FALSE(FactionSelectScreenExists());
    EXPECT_EQ(g_SceneState, kSceneLogin);
    // The state already names the login scene, but its screen is made only when that scene runs,
    // which takes this further pass.
    ASSERT_EQ(RunScene(), SceneResult::Continue);
    EXPECT_EQ(logins, 1);
    // Stops here unless there are exactly three fades, as the lines below index them: in, out, and
    // in again for the login.
    ASSERT_EQ(fades.size(), 3u);
    EXPECT_EQ(fades[0].direction, 0);
    EXPECT_FLOAT_EQ(fades[0].rate, 0.3f);
    EXPECT_EQ(fades[1].direction, 1);
    EXPECT_FLOAT_EQ(fades[1].rate, 3.0f);
    EXPECT_EQ(fades[2].direction, 0);
    EXPECT_FLOAT_EQ(fades[2].rate, 0.35f);
    EXPECT_TRUE(login.WaitDone());
    EXPECT_TRUE(answered) << "the key answer went out in plain on the new connection";
    EXPECT_TRUE(m_boxes.empty());
    game.Open("end");
}

// The attempt fails at the connect, after the old connection has been given up: the game server
// sees the close, and the box and the result 0 follow.
TEST_F(CountrySelectBackTest, ARefusedConnectionEndsTheProgramWithABox) {
    plat::SetClock(nullptr);
    m_address = OwnLoginAddress();  // nothing listens on 30800 here
    SCOPED_TRACE("no login server at " + m_address);
    TestServer game;
    ConnectToTheGameServer(game, "127.0.0.186");
    EXPECT_EQ(ClickBack(), 0);
    EXPECT_EQ(m_boxes, (std::vector<Box>{{"LoginServer Connet Error!!!", "ERROR!!!",
                                          plat::message_box::IconError}}));
    // All three parts of the cipher must be off even though no new connection came about.
    EXPECT_FALSE(PacketCipher().m_SendCipher);
    EXPECT_FALSE(PacketCipher().m_ReceiveStream);
    EXPECT_FALSE(PacketCipher().m_ReceiveTable);
    EXPECT_TRUE(game.WaitForClientClose());
    game.Open("end");
}

// The login server accepts but sends nothing, so only the time limit can end the wait. The
// fixture's clock stays in place here, and the test moves it.
TEST_F(CountrySelectBackTest, NoKeyPacketWithinThirtySecondsEndsTheProgramWithABox) {
    m_address = OwnLoginAddress();
    SCOPED_TRACE("the login server at " + m_address);
    TestServer login;
    ASSERT_TRUE(login.Start(m_address, 30800, ServerScript().WaitFor("end")));
    g_Settings.m_LoginServerAddress = m_address;
    clock_.SetMilliseconds(1000);
    uint32_t polls = 0;
    // Each poll moves the clock one second, so thirty seconds of waiting pass in about as many
    // polls and no real time is spent on them.
    velmor::test::PollAction tick([&] {
        ++polls;
        clock_.Advance(1000);
    });
    EXPECT_EQ(ClickBack(), 0);
    EXPECT_EQ(m_boxes,
              (std::vector<Box>{{"key Data Recv!!!", "ERROR!!!", plat::message_box::IconError}}));
    // It gave up only after 30000 ms. No upper bound: the connect before the wait polls too, as
    // often as the loopback connect takes.
    EXPECT_GT(clock_.Milliseconds(), 1000u + 30000u);
    // At 1000 ms a poll, 30000 ms cannot go by in fewer than thirty polls.
    EXPECT_GE(polls, 30u);
    login.Open("end");
}

// The result is the same 0 as for a failure, but no box may appear.
TEST_F(CountrySelectBackTest, TheQuitFlagEndsTheWaitWithoutABox) {
    m_address = OwnLoginAddress();
    SCOPED_TRACE("the login server at " + m_address);
    TestServer login;
    ASSERT_TRUE(login.Start(m_address, 30800, ServerScript().WaitFor("end")));
    g_Settings.m_LoginServerAddress = m_address;
    // Set before the click, so the wait finds it already up. No poll action moves the clock here,
    // which leaves the flag to end the wait.
    m_net.m_QuitFlag = 1;
    EXPECT_EQ(ClickBack(), 0);
    EXPECT_TRUE(m_boxes.empty());
    // Lets the server's script run to its end before the test returns.
    login.Open("end");
}

}  // namespace
}  // namespace lobby_test
