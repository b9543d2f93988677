/*
 * Checks the client's way through login, from the server's key message to the faction sent by the
 * game server. The tests of LoginHandlersTest feed single replies to the handlers and look at what
 * they leave in m_net and g_GameData. LoginRoadTest then plays the whole road over loopback
 * sockets against two scripted servers. Order matters there: the key exchange comes before the
 * login reply, the account and session value from that reply open the game server, and its entry
 * reply comes before the faction. The packet cipher is shared state, so it is reset around each
 * test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/cipher/packet_cipher.h"
#include "net/cipher/packet_frame_cipher.h"
#include "net/login_session.h"
#include "net/requests/login_requests.h"
#include "net/server_connection.h"
#include "platform/window/message_queue.h"
#include "tests/net/net_test_support.h"
#include "tests/state/net_work_fixture.h"
#include "tools/writers/test_key_pair.h"
#include "tools/testserver/server_cipher.h"
#include "tools/testserver/test_server.h"

namespace {

using velmor::test::PacketWriter;
using velmor::test::ReceivedFrame;
using velmor::test::ServerScript;
using velmor::test::ServerSession;
using velmor::test::TestServer;

// Sixteen different bytes, so a copy that is shifted or cut short cannot pass. The login reply
// brings them, and the entry request to the game server has to return them unchanged.
const std::vector<uint8_t> kSession = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// The result byte becomes m_ReplyState as it stands, and the level goes to m_AuthLevel and decides
// the game master mark.
std::vector<uint8_t> LoginReply(uint8_t result, uint32_t account, uint8_t level) {
    return PacketWriter().U8(result).U32(account).U8(level).Bytes(kSession).Data();
}

// A record is 38 bytes: the id, a zero byte, 10 players, a capacity of 500 and a name field of 32
// bytes.
std::vector<uint8_t> ServerRecord(uint8_t id, const char* name) {
    return PacketWriter().U8(id).U8(0).U16(10).U16(500).Text(name, 32).Data();
}

// The count in front is a single byte, so one message can carry 255 records at most. Longer lists
// have to be split over several messages, which the client appends.
std::vector<uint8_t> ServerList(std::vector<std::pair<uint8_t, const char*>> servers) {
    PacketWriter w;
    w.U8(static_cast<uint8_t>(servers.size()));
    for (const auto& [id, name] : servers) {
        w.Bytes(ServerRecord(id, name));
    }
    return w.Data();
}

class LoginHandlersTest : public velmor::test::NetWorkTest {
protected:
    // The cipher lives outside the fixture. Resetting it on the way in and on the way out keeps a
    // mode or key from leaking into the next test in either direction.
    LoginHandlersTest() { PacketCipher_Reset(); }
    ~LoginHandlersTest() override { PacketCipher_Reset(); }
};

TEST_F(LoginHandlersTest, TheLoginReplyStoresTheAccountAndTheGameMasterMark) {
    struct Case {
        uint16_t opcode;
        uint8_t level;
        uint32_t gameMaster;
        uint8_t stepByte;
    };
    // The mark is set for levels 0 and 10 and missing for 11 and 200, so 10 is the last level that
    // gets it. The two opcodes differ only in the step byte: 0xA102 clears the 7 set below and
    // 0xA109 keeps it.
    for (const Case c : {Case{0xA102, 10, 1, 0}, Case{0xA102, 11, 0, 0}, Case{0xA102, 0, 1, 0},
                         Case{0xA109, 10, 1, 7}, Case{0xA109, 200, 0, 7}}) {
        SCOPED_TRACE(c.opcode);
        SCOPED_TRACE(int{c.level});
        m_net.m_LoginStepByte = 7;
        Receive(c.opcode, LoginReply(3, 4242, c.level));
        EXPECT_EQ(m_net.m_ReplyState, 3);
        EXPECT_EQ(m_net.m_CurrentId, 4242u);
        EXPECT_EQ(m_net.m_AccountId, 4242u);
        EXPECT_EQ(std::vector<uint8_t>(m_net.m_SessionValue, m_net.m_SessionValue + 16), kSession);
        EXPECT_EQ(g_GameData.m_AuthLevel, c.level);
        EXPECT_EQ(g_GameData.m_IsGameMaster, c.gameMaster);
        EXPECT_EQ(m_net.m_LoginStepByte, c.stepByte);
    }
}

TEST_F(LoginHandlersTest, TheStepPromptKeepsTwentyValuesAndItsText) {
    m_net.m_ReplyState = 9;
    PacketWriter w;
    // The message claims 25 values, but 20 are kept, the last being 20 * 100 = 2000. The 15 bytes
    // of text fill their field, so the stored copy gives up its last letter, O, for the
    // terminator.
    w.Bytes(std::string("ABCDEFGHIJKLMNO")).U8(25);  // 15 bytes without a terminator
    for (uint16_t i = 1; i <= 25; ++i) {
        w.U16(i * 100);
    }
    Receive(0xA104, w.Data());
    EXPECT_EQ(m_net.m_LoginStepFlag, 1u);
    EXPECT_EQ(m_net.m_ReplyState, 0);
    EXPECT_EQ(m_net.m_LoginStepData.count, 20);
    EXPECT_EQ(m_net.m_LoginStepData.values[0], 100);
    EXPECT_EQ(m_net.m_LoginStepData.values[19], 2000);
    EXPECT_EQ(std::string(m_net.m_LoginStepText), "ABCDEFGHIJKLMN");

    // A shorter prompt follows a longer one. values[2] held 300 and must now be 0, otherwise
    // remains of the first prompt would show behind the two new values.
    Receive(0xA104, PacketWriter().Text("pin", 15).U8(2).U16(5).U16(6).Data());
    EXPECT_EQ(m_net.m_LoginStepData.count, 2);
    EXPECT_EQ(m_net.m_LoginStepData.values[2], 0);  // cleared first
    EXPECT_EQ(std::string(m_net.m_LoginStepText), "pin");

    // The flag and the reply state are moved away from their expected values first, so the checks
    // show that 0xA107 sets them itself. It has no body, and it empties the step data.
    m_net.m_LoginStepFlag = 0;
    m_net.m_ReplyState = 5;
    Receive(0xA107);
    EXPECT_EQ(m_net.m_LoginStepData.count, 0);
    EXPECT_EQ(m_net.m_LoginStepData.values[0], 0);
    EXPECT_EQ(m_net.m_LoginStepFlag, 1u);
    EXPECT_EQ(m_net.m_ReplyState, 0);
}

TEST_F(LoginHandlersTest, StepAnswersMoveTheFlagTheByteAndTheReplyState) {
    struct Case {
        uint16_t opcode;
        std::vector<uint8_t> fields;
        int32_t reply;
        uint32_t flag;
        uint8_t stepByte;
    };
    // Before each: reply 9, flag 5, byte 9 (an unknown code leaves them so).
    for (const Case& c :
         {Case{0xA105, {0}, 4, 1, 0}, Case{0xA105, {1}, 0, 0, 0}, Case{0xA105, {2}, 4, 0, 1},
          Case{0xA105, {3}, 9, 5, 9}, Case{0xA108, {0, 6}, 4, 1, 6}, Case{0xA108, {1, 6}, 0, 0, 0},
          Case{0xA108, {2, 6}, 9, 5, 9}}) {
        SCOPED_TRACE(c.opcode);
        SCOPED_TRACE(int{c.fields[0]});
        m_net.m_ReplyState = 9;
        m_net.m_LoginStepFlag = 5;
        m_net.m_LoginStepByte = 9;
        Receive(c.opcode, c.fields);
        EXPECT_EQ(m_net.m_ReplyState, c.reply);
        EXPECT_EQ(m_net.m_LoginStepFlag, c.flag);
        EXPECT_EQ(m_net.m_LoginStepByte, c.stepByte);
    }
}

TEST_F(LoginHandlersTest, ServerListsAppendInArrivalOrderAndTellTheLoginScreen) {
    int arrived = 0;
    m_net.m_LoginStepFlag = 1;
    m_net.m_ReplyState = 240;
    // The first list arrives while the test has not yet set its hook, so it is stored but not
    // counted. The second is counted. The empty one appended by hand adds no server and does not
    // tell the screen, which leaves the counter at 1.
    Receive(0xA201, ServerList({{1, "Ash"}, {2, "Birch"}, {3, "Cedar"}}));
    GetStateHooks().loginServerListArrived = [&] { ++arrived; };
    Receive(0xA201, ServerList({{4, "Dogwood"}, {5, "Elm"}}));
    SERVER_LIST_MSG none;
    m_net.OnServerListAppend(none);
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(m_net.m_LoginStepFlag, 0u);
    EXPECT_EQ(m_net.m_ReplyState, 0);
    std::vector<std::string> names;
    for (const SERVER_RECORD& s : m_net.m_ServerList) {
        names.push_back(std::to_string(s.Id()) + " " + s.Name());
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"1 Ash", "2 Birch", "3 Cedar", "4 Dogwood", "5 Elm"}));
    EXPECT_EQ(m_net.m_ServerList[4].Players(), 10);
    EXPECT_EQ(m_net.m_ServerList[4].Capacity(), 500);
}

TEST_F(LoginHandlersTest, ServerSelectionAndGameServerEntry) {
    Receive(0xA202, PacketWriter().U8(0).U8(10).U8(0).U8(0).U8(7).Data());
    EXPECT_EQ(m_net.m_ReplyState, 0);
    EXPECT_EQ(g_GameData.m_ServerSelectResult, 0u);
    EXPECT_EQ(std::vector<uint8_t>(m_net.m_GameServerAddr, m_net.m_GameServerAddr + 4),
              (std::vector<uint8_t>{10, 0, 0, 7}));

    const std::vector<uint8_t> table(16, 0x5A);
    // A refused entry, result 1, must neither take over the cipher mode nor move the reply state.
    // The state then reads 1 because the faction message adds one to it.
    Receive(0xA301, PacketWriter().U8(1).U8(2).Bytes(table).Data());
    Receive(0x0109, PacketWriter().U8(2).U8(1).Data());
    EXPECT_EQ(m_net.m_ReplyState, 1);  // only the faction message counted
    EXPECT_EQ(PacketCipher().m_CipherMode, 0);

    // From 0 the accepted entry counts to 1 and the faction to 2. A state of 2 therefore means
    // that both have arrived, and the road test below waits for exactly that.
    m_net.m_ReplyState = 0;
    Receive(0xA301, PacketWriter().U8(0).U8(2).Bytes(table).Data());
    EXPECT_EQ(m_net.m_ReplyState, 1);
    EXPECT_EQ(PacketCipher().m_CipherMode, 2);
    Receive(0x0109, PacketWriter().U8(0).U8(1).Data());
    EXPECT_EQ(m_net.m_ReplyState, 2);
    EXPECT_EQ(g_GameData.m_Country, 0);
    EXPECT_EQ(g_GameData.m_CharCountry, 0);
    EXPECT_EQ(g_GameData.m_CountryFlag, 1);
}

// The login road over loopback sockets: the key message, the login reply, a server list in two
// parts, then the game server's entry reply and faction.
class LoginRoadTest : public LoginHandlersTest {
protected:
    LoginRoadTest() {
        // Waiting for the sockets needs time that passes.
        plat::SetClock(nullptr);
        // The connection is shared between tests, so it is reset before it gets this test's
        // handler and cipher. The destructor's body runs before the base class members are
        // destroyed, so the reset there comes while m_net still exists.
        CServerConnection& c = GetServerConnection();
        c.Reset();
        c.CreateSocketWindow();
        c.SetHandler(&m_net);
        c.SetCipher(&GetPacketFrameCipher());
    }
    ~LoginRoadTest() override { GetServerConnection().Reset(); }

    bool PumpUntil(const std::function<bool()>& done) {
        return velmor::test::PumpUntil(plat::MainMessageQueue(), done);
    }

    // Both servers use this one object in turn. Between them it has to be rekeyed, just as the
    // client's cipher is.
    CServerCipher m_cipher{velmor::test::TestKeyPair1024()};
};

TEST_F(LoginRoadTest, FromTheKeyMessageToTheFaction) {
    bool answeredInPlain = false;
    TestServer login;
    ASSERT_TRUE(login.Start(
        "127.0.0.161", 0,
        ServerScript()
            .Do([&](ServerSession& s) { return s.Send(0xA101, m_cipher.KeyMessageFields(0)); })
            .Do([&](ServerSession& s) {
                // The key answer must be read before the cipher is set on the session, because the
                // client sends it in plain. From SetCipher on, everything is ciphered, starting
                // with the login reply.
                ReceivedFrame f;
                if (!s.Expect(0xA101, &f) || f.fields.size() != 129 ||
                    !m_cipher.AcceptKeyAnswer(0, f.fields.data(), f.fields.size())) {
                    s.Fail("no usable key answer");
                    return false;
                }
                answeredInPlain = true;
                s.SetCipher(&m_cipher);
                return s.Send(0xA102, LoginReply(0, 4242, 10)) &&
                       s.Send(0xA201, ServerList({{1, "Ash"}, {2, "Birch"}, {3, "Cedar"}})) &&
                       s.Send(0xA201, ServerList({{4, "Dogwood"}, {5, "Elm"}}));
            })
            .Expect(0x0003)));
    ASSERT_EQ(ConnectServer(login.Address().c_str(), login.Port()), 0);
    // The key message's reply state 1 can be overtaken by the login reply within one pump, so
    // the wait is for the end of the list; the cipher shows the key step was taken.
    ASSERT_TRUE(PumpUntil([&] { return m_net.m_ServerList.size() == 5; }));
    EXPECT_TRUE(PacketCipher().m_SendCipher);
    EXPECT_TRUE(PacketCipher().m_ReceiveStream);
    EXPECT_TRUE(answeredInPlain);
    EXPECT_EQ(m_net.m_ReplyState, 0);
    EXPECT_EQ(m_net.m_AccountId, 4242u);
    EXPECT_EQ(g_GameData.m_IsGameMaster, 1u);
    EXPECT_EQ(m_net.m_ServerList[3].Name(), "Dogwood");
    // The login server's script ends by expecting this message. Without it WaitDone would have
    // nothing to finish on. It also proves that the server can read what the client sends once the
    // cipher is on.
    SendKeepAlive();
    ASSERT_TRUE(login.WaitDone()) << ::testing::PrintToString(login.Failures());

    const std::vector<uint8_t> table(16, 0x3C);
    TestServer game;
    ASSERT_TRUE(
        game.Start("127.0.0.162", 0,
                   ServerScript()
                       .Do([&](ServerSession& s) {
                           // The entry request is compared byte for byte: the account 4242 in four
                           // bytes and then the 16 session bytes, both taken from the earlier
                           // login reply.
                           ReceivedFrame f;
                           if (!s.Expect(0xA301, &f) ||
                               f.fields != PacketWriter().U32(4242).Bytes(kSession).Data()) {
                               s.Fail("no entry request");
                               return false;
                           }
                           // The server rekeys to match the client's PacketCipher_Rekey before the
                           // connect. The same 16 table bytes go into the server's cipher and into
                           // the reply, so both ends work from one table.
                           m_cipher.Rekey();
                           s.SetCipher(&m_cipher);
                           m_cipher.BuildTable(table.data());
                           return s.Send(0xA301, PacketWriter().U8(0).U8(2).Bytes(table).Data()) &&
                                  s.Send(0x0109, PacketWriter().U8(1).U8(0).Data());
                       })
                       .Expect(0x0003)));
    // The login connection is closed and the cipher rekeyed before the new connect, and the entry
    // request goes out only once that connect has succeeded.
    CloseServerSocket();
    PacketCipher_Rekey();
    ASSERT_EQ(ConnectServer(game.Address().c_str(), game.Port()), 0);
    EnterGameServer(m_net.m_CurrentId, m_net.m_SessionValue);
    // The reply state was checked to be 0 after the login, so 2 is reached only when the entry
    // reply and the faction have both been handled.
    ASSERT_TRUE(PumpUntil([&] { return m_net.m_ReplyState == 2; }));
    EXPECT_EQ(g_GameData.m_Country, 1);
    EXPECT_EQ(g_GameData.m_CharCountry, 1);
    EXPECT_EQ(PacketCipher().m_CipherMode, 2);
    SendKeepAlive();
    ASSERT_TRUE(game.WaitDone()) << ::testing::PrintToString(game.Failures());
    EXPECT_TRUE(game.Failures().empty()) << ::testing::PrintToString(game.Failures());
}

}  // namespace
