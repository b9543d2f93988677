// The practice server against the client's own login scene and server list: the token login,
// the list with its three servers, the hand-over to the game server with either keystream, the
// account without characters that the scene machine sends to the faction select, the faction
// request and the leave request, in the server's log in the order they were sent.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

#include "net/cipher/packet_cipher.h"
#include "net/cipher/packet_frame_cipher.h"
#include "net/requests/login_requests.h"
#include "net/server_connection.h"
#include "platform/window/message_queue.h"
#include "shell/scenes.h"
#include "tables/text/system_message.h"
#include "tests/net/net_test_support.h"
#include "tests/support/loopback_address.h"
#include "tests/ui/lobby/login_fixture.h"
#include "tools/testserver/practice_server.h"

namespace login_test {
namespace {

using velmor::practice::PracticeOptions;
using velmor::practice::PracticeServer;
using namespace std::chrono_literals;
using velmor::test::FreeServerAddress;


// The requests of the log, without the lines about connections.
std::vector<std::string> Requests(const PracticeServer& server) {
    std::vector<std::string> lines = server.Lines();
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const std::string& l) { return l.rfind('#', 0) == 0; }),
                lines.end());
    return lines;
}

class PracticeRoadTest : public ConnectedLoginScreenTest {
protected:
    void SetUp() override {
        ConnectedLoginScreenTest::SetUp();
        InstallAccountSceneHooks();
        GetSceneHooks().fade = [](const FadeRequest&) {};
    }

    PracticeOptions Options(const std::string& address) {
        PracticeOptions o;
        o.address = address;
        o.graceTime = 300ms;
        o.firstClientTime = 10s;
        // An account without characters: the road to the faction select.
        o.characters = false;
        return o;
    }

    // Start-up's connection and the login scene up to the server list, with the row `row`
    // chosen by the Down key.
    void ReachTheList(const std::string& address, int row) {
        // No saved choice: the Down key picks from the top.
        std::remove(g_Settings.ConfigIniPath.c_str());
        m_net->m_ReplyState = 0;
        ASSERT_EQ(ConnectServer(address.c_str(), 30800), 0);
        ASSERT_TRUE(PumpUntil([&] { return m_net->m_ReplyState != 0; }));
        g_Startup.commandWords = {"start", address, "demo"};
        g_SceneState = kSceneLogin;
        RunScene();
        ASSERT_NE(g_pLogin, nullptr);
        g_pLogin->m_SelectServer.m_Connect.m_fAlpha = 1.0f;
        ASSERT_TRUE(PumpUntil([&] {
            RunScene();
            return g_pLogin->m_nServerListMode == 1 && m_net->m_ServerList.size() == 3;
        }));
        for (int i = 0; i <= row; ++i) {
            Key(kKeyDown, true);
            RunScene();
            Key(kKeyDown, false);
            RunScene();
        }
    }

    void PressEnter() {
        Key(kKeyEnter, true);
        RunScene();
        Key(kKeyEnter, false);
        g_Input.Update();
    }
};

class PracticeRoadKeystreamTest : public PracticeRoadTest,
                                  public ::testing::WithParamInterface<uint8_t> {};

TEST_P(PracticeRoadKeystreamTest, FromTheTokenToTheFactionSelectAndOut) {
    const std::string at = FreeServerAddress();
    SCOPED_TRACE("the practice server at " + at);
    PracticeOptions options = Options(at);
    options.keystreamChoice = GetParam();
    // With one of the two the list comes late, behind the login reply.
    options.listDelay = GetParam() == 1 ? 200ms : 0ms;
    PracticeServer server(options);
    ASSERT_TRUE(server.Start()) << server.Error();

    ReachTheList(at, 0);
    // Every status the list draws: open and light, open but full, closed.
    ASSERT_EQ(m_net->m_ServerList.size(), 3u);
    EXPECT_STREQ(reinterpret_cast<const char*>(m_net->m_ServerList[0].bytes + 6), "Practice");
    EXPECT_EQ(m_net->m_ServerList[1].bytes[1], 0);
    EXPECT_EQ(m_net->m_ServerList[2].bytes[1], 2);
    PressEnter();
    ASSERT_EQ(g_SceneState, kSceneCharacterSelect) << testing::PrintToString(m_modal);
    EXPECT_EQ(g_bGameServer, 1);

    // The account has no characters and no faction: the character select sends it on.
    RunScene();
    EXPECT_EQ(g_SceneState, kSceneFactionSelect);
    EXPECT_EQ(m_net->m_ReplyState, 2);
    EXPECT_EQ(g_GameData.m_Country, 2);

    // The faction screen's request, answered with the chosen faction.
    SendFaction_Select(1);
    ASSERT_TRUE(PumpUntil([&] { return g_GameData.m_Country == 1; }));
    SendWorld_Leave();
    GetServerConnection().CloseServerSocket();

    ASSERT_TRUE(server.WaitDone(10s)) << "the server stays after the client went";
    EXPECT_EQ(Requests(server),
              (std::vector<std::string>{
                  "login 0xA101 SendLogin_KeyAgreementAnswer", "login 0xA110 SendLogin_Token",
                  "login 0xA202 SendServer_Select", "game 0xA301 SendLogin_EnterGameServer",
                  "game 0x0109 SendFaction_Select", "game 0x0107 SendWorld_Leave"}));
    EXPECT_EQ(server.Lines().back(), "# the client went");
}

INSTANTIATE_TEST_SUITE_P(BothKeystreams, PracticeRoadKeystreamTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Aes" : "Lcg"; });

// The faction select's way back: the game connection closes and a new login connection agrees
// fresh keys (the server opens it in plain again) and logs in once more.
TEST_F(PracticeRoadTest, BackFromTheGameServerTheLoginServerAgreesKeysAfresh) {
    const std::string at = FreeServerAddress();
    SCOPED_TRACE("the practice server at " + at);
    PracticeServer server(Options(at));
    ASSERT_TRUE(server.Start()) << server.Error();
    ReachTheList(at, 0);
    PressEnter();
    ASSERT_EQ(g_SceneState, kSceneCharacterSelect) << testing::PrintToString(m_modal);
    ASSERT_TRUE(PumpUntil([&] { return m_net->m_ReplyState == 2; }));

    GetServerConnection().CloseServerSocket();
    m_net->m_ReplyState = 0;
    m_net->ClearServerList();
    ASSERT_EQ(ConnectServer(at.c_str(), 30800), 0);
    ASSERT_TRUE(PumpUntil([&] { return m_net->m_ReplyState != 0; }));
    SendLogin_Token("demo");
    ASSERT_TRUE(PumpUntil([&] { return m_net->m_ServerList.size() == 3; }));
    GetServerConnection().CloseServerSocket();

    ASSERT_TRUE(server.WaitDone(10s));
    EXPECT_EQ(Requests(server),
              (std::vector<std::string>{
                  "login 0xA101 SendLogin_KeyAgreementAnswer", "login 0xA110 SendLogin_Token",
                  "login 0xA202 SendServer_Select", "game 0xA301 SendLogin_EnterGameServer",
                  "login 0xA101 SendLogin_KeyAgreementAnswer", "login 0xA110 SendLogin_Token"}));
    ResetScenesForTests();
}

// The creation screen's two requests on an account with characters: a name of one of them is
// taken, another is free, and the creation describes the new slot.
TEST_F(PracticeRoadTest, ANewCharacterInAnEmptySlot) {
    const std::string at = FreeServerAddress();
    SCOPED_TRACE("the practice server at " + at);
    PracticeOptions options = Options(at);
    options.characters = true;
    PracticeServer server(options);
    ASSERT_TRUE(server.Start()) << server.Error();
    ReachTheList(at, 0);
    PressEnter();
    ASSERT_EQ(g_SceneState, kSceneCharacterSelect) << testing::PrintToString(m_modal);
    ASSERT_TRUE(PumpUntil([&] { return m_net->m_CharSlots[4].filled != 0; }));
    EXPECT_EQ(m_net->m_CharSlots[2].charId, 0u);

    for (const auto& [name, reply] : {std::pair{"Aldric", 2}, std::pair{"Mira", 1}}) {
        m_net->m_ReplyState = 0;
        SendCharCreate_CheckName(name);
        ASSERT_TRUE(PumpUntil([&] { return m_net->m_ReplyState != 0; }));
        EXPECT_EQ(m_net->m_ReplyState, reply) << name;
    }
    m_net->m_ReplyState = 0;
    SendCharCreate_Create(2, 1, 3, 4, 1, 2, 3, 1, "Mira");
    ASSERT_TRUE(PumpUntil([&] { return m_net->m_CharSlots[2].charId != 0; }));
    EXPECT_EQ(m_net->m_ReplyState, 1) << "created";
    EXPECT_STREQ(m_net->m_CharSlots[2].name, "Mira");
    EXPECT_EQ(m_net->m_CharSlots[2].bytes[5], 3) << "the job";
    GetServerConnection().CloseServerSocket();

    ASSERT_TRUE(server.WaitDone(10s));
    const std::vector<std::string> said = Requests(server);
    EXPECT_EQ(std::count(said.begin(), said.end(), "game 0x0119 SendCharCreate_CheckName"), 2);
    EXPECT_EQ(std::count(said.begin(), said.end(), "game 0x0102 SendCharCreate_Create"), 1);
    ResetScenesForTests();
}

TEST_F(PracticeRoadTest, TheFullServerIsRefusedByTheServerAndTheClosedOneByTheClient) {
    const struct {
        int row;
        int32_t message;
        bool asked;
    } cases[] = {{1, 10074, true}, {2, 10079, false}};
    for (const auto& c : cases) {
        const std::string at = FreeServerAddress();
        SCOPED_TRACE("row " + std::to_string(c.row) + ", the practice server at " + at);
        PracticeServer server(Options(at));
        ASSERT_TRUE(server.Start()) << server.Error();
        m_modal.clear();
        ReachTheList(at, c.row);
        PressEnter();
        EXPECT_EQ(g_SceneState, kSceneLogin);
        EXPECT_EQ(m_modal, std::vector<std::string>{GetMsg(c.message)});
        EXPECT_EQ(g_bGameServer, 0);
        GetServerConnection().CloseServerSocket();
        ASSERT_TRUE(server.WaitDone(10s));
        const std::vector<std::string> said = Requests(server);
        EXPECT_EQ(std::count(said.begin(), said.end(), "login 0xA202 SendServer_Select"),
                  c.asked ? 1 : 0);
        ResetScenesForTests();
        PacketCipher_Reset();
    }
}

TEST_F(PracticeRoadTest, AnUnknownTokenIsRefusedWithTheLoginScreensErrorBox) {
    const std::string at = FreeServerAddress();
    SCOPED_TRACE("the practice server at " + at);
    PracticeOptions options = Options(at);
    options.tokens = {"letmein"};
    PracticeServer server(options);
    ASSERT_TRUE(server.Start()) << server.Error();
    m_net->m_ReplyState = 0;
    ASSERT_EQ(ConnectServer(at.c_str(), 30800), 0);
    ASSERT_TRUE(PumpUntil([&] { return m_net->m_ReplyState != 0; }));
    g_Startup.commandWords = {"start", at, "demo"};
    g_SceneState = kSceneLogin;
    RunScene();
    ASSERT_NE(g_pLogin, nullptr);
    ASSERT_TRUE(PumpUntil([&] {
        RunScene();
        return g_pLogin != nullptr && g_pLogin->m_pErrorBox != nullptr;
    }));
    EXPECT_EQ(g_pLogin->m_nServerListMode, 0);
    EXPECT_TRUE(m_net->m_ServerList.empty());
    GetServerConnection().CloseServerSocket();
    ASSERT_TRUE(server.WaitDone(10s));
    EXPECT_EQ(Requests(server),
              (std::vector<std::string>{"login 0xA101 SendLogin_KeyAgreementAnswer",
                                        "login 0xA110 SendLogin_Token"}));
    ResetScenesForTests();
}

}  // namespace
}  // namespace login_test
