// The login screen and the server list against the test server on loopback: the whole road from
// the token to the game server through the shell's login scene, what goes over the wire, and
// every way the hand-over to the game server can fail. Each server stands on a loopback address
// of the test's own, with the login server on port 30800 and the game server on 30810 as the
// client expects.

#include <algorithm>
#include <functional>

#include "net/cipher/packet_cipher.h"
#include "net/cipher/packet_frame_cipher.h"
#include "net/server_connection.h"
#include "platform/core/ini_file.h"
#include "platform/window/message_queue.h"
#include "tables/text/system_message.h"
#include "tests/net/net_test_support.h"
#include "tests/support/epoch_calendar_clock.h"
#include "tests/support/hex.h"
#include "tests/support/loopback_address.h"
#include "tests/ui/lobby/login_fixture.h"
#include "tools/testserver/lobby_scripts.h"
#include "tools/testserver/server_cipher.h"
#include "tools/writers/packet_writer.h"
#include "tools/writers/test_key_pair.h"

namespace login_test {
namespace {

using velmor::test::AddressBytes;
using velmor::test::FreeServerAddress;
using velmor::test::GameServerPlan;
using velmor::test::GameServerScript;
using velmor::test::KeyOnlyLoginServerScript;
using velmor::test::LobbyServer;
using velmor::test::LoginServerPlan;
using velmor::test::LoginServerScript;
using velmor::test::PacketWriter;
using velmor::test::ReceivedFrame;
using velmor::test::ServerScript;
using velmor::test::TestServer;
using velmor::test::ToHex;

constexpr uint16_t kLoginPort = 30800;
constexpr uint16_t kGamePort = 30810;

// A clock that moves a second forward at every reading while `armed` holds, so that a wait's
// 30 seconds pass in 30 passes of its loop.
class AdvancingClock final : public velmor::test::EpochCalendarClock {
public:
    // Tests swap in a condition so that time runs only during the wait under test. The default
    // lets every reading move it.
    std::function<bool()> armed = [] { return true; };

    // The step comes before the return, so the first armed reading already gives 101000. While
    // `armed` is false the value stands still, and a wait measured with it can't run out.
    uint32_t Milliseconds() override {
        if (armed()) {
            m_ms += 1000;
        }
        return m_ms;
    }
    // Ticks are microseconds at a frequency of 1,000,000 a second, so both ways of telling time
    // agree: 101000 ms reads as 101,000,000 ticks. Reading the ticks doesn't move the clock.
    int64_t CounterTicks() override { return static_cast<int64_t>(m_ms) * 1000; }
    int64_t CounterFrequency() override { return 1'000'000; }
    // A sleep moves the time by its own length whether or not the clock is armed, and returns at
    // once.
    void Sleep(uint32_t ms) override { m_ms += ms; }

private:
    uint32_t m_ms = 100000;
};


// Adds the road to a chosen server row on top of the connected fixture: ConnectToLogin, then
// LoginWithList, then PressEnter. Each test starts its servers first, since the connect has to
// find them listening.
class LobbyConnectTest : public ConnectedLoginScreenTest {
protected:
    // A test may end with m_advancing still installed, and its `armed` condition may read m_net or
    // locals of the test. The ordinary clock goes back first, because the base tear-down closes
    // the connection and frees m_net.
    void TearDown() override {
        plat::SetClock(&clock_);
        ConnectedLoginScreenTest::TearDown();
    }

    void PumpReady() { velmor::test::PumpReady(plat::MainMessageQueue()); }

    // Connects to the login server as start-up does and waits for its key message.
    void ConnectToLogin(const std::string& address) {
        // The key message is recognised by this value leaving 0, so a value left by an earlier
        // connection would end the wait below too early.
        m_net->m_ReplyState = 0;
        ASSERT_EQ(ConnectServer(address.c_str(), kLoginPort), 0);
        ASSERT_TRUE(PumpUntil([&] { return m_net->m_ReplyState != 0; }));
    }

    // A login screen whose list arrived from the login server at `address`, with its first row
    // chosen by the Down key.
    CLogin& LoginWithList(const std::string& address, size_t servers) {
        // No saved choice: Down picks the first row.
        std::remove(g_Settings.ConfigIniPath.c_str());
        ConnectToLogin(address);
        // Word 1 is the login server's address, which the way back reads again, and word 2 is the
        // token sent to it.
        g_Startup.commandWords = {"start", address, "TOKEN"};
        CLogin& login = MakeLogin();
        login.UpdateScene(1);
        login.Update();
        // Both conditions are needed: the screen must have switched to the list, and every part of
        // the list must be in. `servers` is the total over all parts. EXPECT is used because the
        // ASSERT macros can't stand in a function that returns a value.
        EXPECT_TRUE(PumpUntil(
            [&] { return login.m_nServerListMode == 1 && m_net->m_ServerList.size() == servers; }));
        // The press and the release each get an update of their own, so that the key is seen going
        // down once and is up again before Enter follows.
        Key(kKeyDown, true);
        login.Update();
        Key(kKeyDown, false);
        login.Update();
        EXPECT_EQ(login.m_SelectServer.m_nSelectedRow, 0);
        return login;
    }
    // Enter, on the login screen: the list connects.
    int PressEnter(CLogin& login) {
        // The update that sees Enter runs the whole hand-over and returns its outcome, so a test
        // must set up its clock and servers before calling this.
        Key(kKeyEnter, true);
        const int result = login.Update();
        Key(kKeyEnter, false);
        // The release is polled straight into the input, without another update of the screen, so
        // the checks that follow see the screen as the press left it.
        g_Input.Update();
        return result;
    }

    // The servers' side of the enciphering, given to the login script and the game script alike.
    // As a member it outlives the servers, which are locals of the tests.
    CServerCipher m_cipher{velmor::test::TestKeyPair1024()};
    // A member because the platform is handed its address: it has to stay alive until the ordinary
    // clock is put back.
    AdvancingClock m_advancing;
};

// Makes one part of a server list with ids counting up from `firstId`, so a second part has to
// start after the first one's last id: three names from 10 take 10 to 12, and the next part starts
// at 13.
std::vector<LobbyServer> Servers(std::initializer_list<const char*> names, uint8_t firstId) {
    std::vector<LobbyServer> servers;
    for (const char* name : names) {
        servers.push_back({firstId++, 0, 10, 100, name});
    }
    return servers;
}

// Drives the scene loop rather than a screen made by the fixture, so it also covers the scene
// making the login screen, the fades, and the change to character select that destroys the screen.
TEST_F(LobbyConnectTest, TokenListAndDownEnterReachCharacterSelectThroughTheLoginScene) {
    const std::string at = FreeServerAddress();
    SCOPED_TRACE("the servers at " + at);
    LoginServerPlan plan;
    // The list comes in two messages, ids 10 to 12 and 13 to 14. The wait below asks for 5 rows,
    // which shows that the second part is added to the first and doesn't replace it.
    plan.listParts = {Servers({"Alder", "Birch", "Cedar"}, 10), Servers({"Dogwood", "Elm"}, 13)};
    // The game server's address comes to the client from the login server's plan. Here both
    // servers share one address and differ only in the port.
    plan.gameServer = AddressBytes(at);
    TestServer login, game;
    ASSERT_TRUE(login.Start(at, kLoginPort, LoginServerScript(m_cipher, plan)))
        << testing::PrintToString(login.Failures());
    ASSERT_TRUE(game.Start(at, kGamePort, GameServerScript(m_cipher, {})))
        << testing::PrintToString(game.Failures());

    ConnectToLogin(at);
    g_Startup.commandWords = {"start", at, "TOKEN"};
    std::vector<std::pair<int, float>> fades;
    // Installed before the first RunScene so that the fade at the start of the scene is caught as
    // well.
    GetSceneHooks().fade = [&](const FadeRequest& f) { fades.emplace_back(f.direction, f.rate); };
    g_SceneState = kSceneLogin;
    RunScene();
    ASSERT_NE(g_pLogin, nullptr);
    // The scene made this screen itself, without MakeLogin, so the Connect button is faded in by
    // hand.
    g_pLogin->m_SelectServer.m_Connect.m_fAlpha = 1.0f;
    ASSERT_TRUE(PumpUntil([&] {
        // The scene has to run between passes of the message pump, since the screen does its part
        // of the exchange in its own updates.
        RunScene();
        return g_pLogin->m_nServerListMode == 1 && m_net->m_ServerList.size() == 5;
    }));
    Key(kKeyDown, true);
    RunScene();
    Key(kKeyDown, false);
    RunScene();
    // This single frame carries the whole hand-over. The waits for the servers' answers run inside
    // it, and nothing is pumped between it and the checks.
    Key(kKeyEnter, true);
    RunScene();
    Key(kKeyEnter, false);

    EXPECT_EQ(g_SceneState, kSceneCharacterSelect);
    EXPECT_EQ(g_pLogin, nullptr);
    EXPECT_EQ(fades, (std::vector<std::pair<int, float>>{{0, 0.35f}, {1, 3.0f}}));
    EXPECT_EQ(g_bGameServer, 1);
    // The row is kept here and in the settings file, not the server's id: Alder is row 0 but has
    // id 10.
    EXPECT_EQ(m_net->m_ChosenServer, 0u);
    EXPECT_EQ(plat::IniReadString(g_Settings.ConfigIniPath, "LOGIN", "SERVER", ""), "0");

    // The bodies as the servers read them, deciphered.
    ASSERT_TRUE(login.WaitForFrames(3));
    const std::vector<ReceivedFrame> said = login.Frames();
    ASSERT_EQ(said.size(), 3u);
    EXPECT_EQ(said[1].opcode, 0xA110);
    // The ASCII codes of TOKEN, the third command word, with no length before it and no zero after
    // it.
    EXPECT_EQ(ToHex(said[1].fields), "544f4b454e");
    EXPECT_EQ(said[2].opcode, 0xA202);
    EXPECT_EQ(ToHex(said[2].fields), "0a0a00020003000300");
    ASSERT_TRUE(game.WaitForFrames(1));
    // The session value is taken from the login server's plan, so this checks that the client
    // carries it to the game server unchanged.
    const std::vector<uint8_t> entry =
        PacketWriter()
            .U32(4242)
            .Bytes(std::vector<uint8_t>(plan.sessionValue.begin(), plan.sessionValue.end()))
            .Data();
    EXPECT_EQ(game.Frames()[0].opcode, 0xA301);
    EXPECT_EQ(game.Frames()[0].fields, entry);
    // The entry request went over the wire in plain, the rest is enciphered.
    const std::vector<uint8_t> wire = game.Received();
    const std::vector<uint8_t> plain = velmor::test::MakeFrame(0xA301, entry);
    // The comparison below reads as many bytes from `wire` as `plain` holds, so a shorter `wire`
    // has to stop the test here.
    ASSERT_GE(wire.size(), plain.size());
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), wire.begin()));
    // Both directions must be enciphered by now, although the entry request before them went out
    // in plain.
    EXPECT_TRUE(PacketCipher().m_SendCipher);
    EXPECT_TRUE(PacketCipher().m_ReceiveStream);
    // What the scripts found wrong on the servers' side shows up only in these lists, so they are
    // checked even when the client's side looks right.
    EXPECT_TRUE(login.Failures().empty()) << testing::PrintToString(login.Failures());
    EXPECT_TRUE(game.Failures().empty()) << testing::PrintToString(game.Failures());
}

TEST_F(LobbyConnectTest, TheLoginServersAnswersThatRefuseKeepTheList) {
    const struct {
        uint8_t result;
        int32_t message;
    } cases[] = {{252, 10096}, {253, 10073}, {254, 10074}, {255, 10075}};
    for (const auto& c : cases) {
        const std::string at = FreeServerAddress();
        SCOPED_TRACE("result " + std::to_string(c.result) + ", the login server at " + at);
        LoginServerPlan plan;
        plan.listParts = {Servers({"Alder", "Birch"}, 1)};
        // The login server answers the choice with this code in place of a game server, so no game
        // server is started in this test.
        plan.selectResult = c.result;
        TestServer login;
        ASSERT_TRUE(login.Start(at, kLoginPort, LoginServerScript(m_cipher, plan)));
        // The fixture lives through all the cases, and the texts recorded in the last one would
        // spoil the exact comparison below.
        m_modal.clear();
        CLogin& login_screen = LoginWithList(at, 2);
        EXPECT_EQ(PressEnter(login_screen), kLoginStay);
        EXPECT_EQ(m_modal, std::vector<std::string>{Msg(c.message)});
        EXPECT_EQ(m_net->m_ServerList.size(), 2u);
        EXPECT_EQ(login_screen.m_nServerListMode, 1);
        EXPECT_EQ(g_bGameServer, 0);
        // Undoes the case in the order of the tear-down: the screen, then the connection, then the
        // cipher, so that the next login server's key message meets a cipher without old keys.
        m_login.reset();
        GetServerConnection().CloseServerSocket();
        PacketCipher_Reset();
    }
}

TEST_F(LobbyConnectTest, NoServerAnswerWithinThirtySeconds) {
    const std::string at = FreeServerAddress();
    SCOPED_TRACE("the login server at " + at);
    LoginServerPlan plan;
    plan.listParts = {Servers({"Alder"}, 1)};
    // No value means that the script leaves the choice unanswered while the connection stays open,
    // so only the time limit can end the wait.
    plan.selectResult = std::nullopt;
    TestServer login;
    ASSERT_TRUE(login.Start(at, kLoginPort, LoginServerScript(m_cipher, plan)));
    CLogin& screen = LoginWithList(at, 1);
    // Installed only after the list has arrived, so the waits before it run on ordinary time.
    // TearDown puts the ordinary clock back.
    plat::SetClock(&m_advancing);
    EXPECT_EQ(PressEnter(screen), kLoginStay);
    EXPECT_EQ(m_modal, std::vector<std::string>{Msg(10072)});
    EXPECT_EQ(m_net->m_ServerList.size(), 1u);
}

// One way for the hand-over to fail. `closeInsteadOfAnswer` also decides the expected result and
// ends the loop, so a row that sets it has to be the last.
struct GameFailure {
    const char* what;
    bool gameServerListens;
    bool closeInsteadOfAnswer;
    bool advanceClock;
    int32_t message;
};

TEST_F(LobbyConnectTest, AGameServerThatFailsSendsTheScreenBackToTheLoginServer) {
    const GameFailure cases[] = {
        {"refused connect", false, false, false, 10076},
        {"no answer", true, false, true, 10078},
        // Last: the program ends.
        {"quit while waiting", true, true, false, 10077},
    };
    for (const GameFailure& c : cases) {
        const std::string at = FreeServerAddress();
        // The way back gets an address of its own, so that a connection to it can't be mistaken
        // for the first one to the login server.
        const std::string back = FreeServerAddress();
        SCOPED_TRACE(std::string(c.what) + ", the servers at " + at + ", the way back at " + back);
        LoginServerPlan plan;
        plan.listParts = {Servers({"Alder"}, 1)};
        plan.gameServer = AddressBytes(at);
        TestServer login, game, again;
        ASSERT_TRUE(login.Start(at, kLoginPort, LoginServerScript(m_cipher, plan)));
        if (c.gameServerListens) {
            GameServerPlan gamePlan;
            // The game server takes the entry request and stays silent. The close added below
            // turns that silence into a lost connection.
            gamePlan.answer = false;
            ServerScript script = GameServerScript(m_cipher, gamePlan);
            if (c.closeInsteadOfAnswer) {
                script.Close();
            }
            ASSERT_TRUE(game.Start(at, kGamePort, script));
        }
        // The second login server sends a key of its own while the first one may still be using
        // m_cipher, so the two don't share a cipher.
        CServerCipher againCipher{velmor::test::TestKeyPair1024()};
        ASSERT_TRUE(again.Start(back, kLoginPort, KeyOnlyLoginServerScript(againCipher)));

        m_modal.clear();
        CLogin& screen = LoginWithList(at, 1);
        // Changed only after the first login, so the list comes from `at` and the return goes to
        // `back`.
        g_Startup.commandWords[1] = back;
        m_net->m_LoginStepFlag = 1;
        screen.m_nServerListMode = 1;
        // Gives the password field something to lose: the check below that it is empty would
        // otherwise prove nothing.
        std::strcpy(screen.m_szPassword, "typed");
        if (c.advanceClock) {
            // Only the wait for the game server's answer runs the clock.
            m_advancing.armed = [&] { return m_net->m_ReplyState == 0 && !again.ClientClosed(); };
            plat::SetClock(&m_advancing);
        }
        // The hold flag would take the screen out of the list: the list is chosen from
        // directly.
        m_net->m_LoginStepFlag = 0;
        // The quit flag also ends the way back to the login server.
        EXPECT_EQ(PressEnter(screen), c.closeInsteadOfAnswer ? kLoginEnd : kLoginStay)
            << testing::PrintToString(m_boxes) << " quit " << m_net->m_QuitFlag;
        // `armed` refers to `again`, a local of this pass of the loop, so the clock must be out of
        // use before the pass ends.
        plat::SetClock(&clock_);
        EXPECT_EQ(m_modal, std::vector<std::string>{Msg(c.message)});
        if (c.closeInsteadOfAnswer) {
            // The lost connection itself ends the program; the screen only says so.
            EXPECT_EQ(m_net->m_QuitFlag, 1u);
            m_login.reset();
            break;
        }
        // Back at the login server: the key packet came, the screen waits for the password.
        EXPECT_TRUE(again.WaitForSteps(1));
        EXPECT_EQ(screen.m_nServerListMode, 0);
        EXPECT_EQ(screen.m_nFocus, kLoginFocusPassword);
        EXPECT_STREQ(screen.m_szPassword, "");
        EXPECT_EQ(g_Input.m_IMEEdit.m_nMaxLength, 19);
        EXPECT_EQ(g_Input.m_IMEEdit.m_nWidthLimit, 150);
        EXPECT_EQ(g_bGameServer, 0);
        // The failure is told in the modal message alone. A system box would mean that the way
        // back had failed too.
        EXPECT_TRUE(m_boxes.empty()) << testing::PrintToString(m_boxes);
        m_login.reset();
        GetServerConnection().CloseServerSocket();
        PacketCipher_Reset();
        m_net->m_ReplyState = 0;
        // Moves the limits away from the 19 and 150 checked above, so the next case passes only if
        // the screen sets them again.
        g_Input.m_IMEEdit.m_nMaxLength = 20;
        g_Input.m_IMEEdit.m_nWidthLimit = 500;
    }
}

// Both cases fail twice over: the game server refuses the connection, then the login server can't
// be reached again or never sends its key. The second failure ends the program.
TEST_F(LobbyConnectTest, NoWayBackToTheLoginServerEndsTheProgram) {
    const struct {
        const char* what;
        bool listens;
        int32_t message;
    } cases[] = {{"refused", false, 10019}, {"no key message", true, 10020}};
    for (const auto& c : cases) {
        const std::string at = FreeServerAddress();
        const std::string back = FreeServerAddress();
        // A game server address where nothing listens.
        const std::string nowhere = FreeServerAddress();
        SCOPED_TRACE(std::string(c.what) + ", the login server at " + at + ", the way back at " +
                     back + ", no game server at " + nowhere);
        LoginServerPlan plan;
        plan.listParts = {Servers({"Alder"}, 1)};
        plan.gameServer = AddressBytes(nowhere);
        TestServer login, silent;
        ASSERT_TRUE(login.Start(at, kLoginPort, LoginServerScript(m_cipher, plan)));
        if (c.listens) {
            // An empty script: the connection is accepted, but no key message follows, so the wait
            // for it has to run out.
            ASSERT_TRUE(silent.Start(back, kLoginPort, ServerScript()));
        }
        m_modal.clear();
        m_boxes.clear();
        CLogin& screen = LoginWithList(at, 1);
        g_Startup.commandWords[1] = back;
        // Time runs while no reply has come, which makes the wait for the missing key message
        // short.
        m_advancing.armed = [&] { return m_net->m_ReplyState == 0; };
        plat::SetClock(&m_advancing);
        EXPECT_EQ(PressEnter(screen), kLoginEnd);
        plat::SetClock(&clock_);
        // The two failures are told in different ways and in this order: a modal message for the
        // game server, then a system box for the login server.
        EXPECT_EQ(m_modal, std::vector<std::string>{Msg(10076)});
        EXPECT_EQ(m_boxes, std::vector<std::string>{"ERROR!!!|" + Msg(c.message) + "|error icon"});
        m_login.reset();
        GetServerConnection().CloseServerSocket();
        PacketCipher_Reset();
        m_net->m_ReplyState = 0;
    }
}

TEST_F(LobbyConnectTest, ARefusedLoginShowsItsMessage) {
    const std::string at = FreeServerAddress();
    SCOPED_TRACE("the login server at " + at);
    LoginServerPlan plan;
    // The script answers the token with this refusal code in place of a server list.
    plan.refusal = 4;
    TestServer login;
    ASSERT_TRUE(login.Start(at, kLoginPort, LoginServerScript(m_cipher, plan)));
    ConnectToLogin(at);
    g_Startup.commandWords = {"start", at, "TOKEN"};
    CLogin& screen = MakeLogin();
    screen.Update();
    // Only messages are pumped here and the screen isn't updated, so the box has to come from
    // handling the refusal itself.
    ASSERT_TRUE(PumpUntil([&] { return screen.m_pErrorBox != nullptr; }));
    EXPECT_EQ(screen.m_nServerListMode, 0);
    // The script must have run to its end before its list of failures is complete.
    EXPECT_TRUE(login.WaitDone());
    EXPECT_TRUE(login.Failures().empty()) << testing::PrintToString(login.Failures());
}

}  // namespace
}  // namespace login_test
