// A whole login over real loopback sockets against the test server: the key agreement in plain,
// the login conversation enciphered both ways, the re-key and the entry into a game server, the
// XOR table, and a later move to another game server without a re-key.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "net/cipher/packet_cipher.h"
#include "net/cipher/packet_frame_cipher.h"
#include "net/login_records.h"
#include "net/login_session.h"
#include "net/requests/login_requests.h"
#include "net/server_connection.h"
#include "platform/window/message_queue.h"
#include "tests/net/net_test_support.h"
#include "tests/support/hex.h"
#include "tools/writers/packet_writer.h"
#include "tools/testserver/server_cipher.h"
#include "tools/testserver/test_server.h"

using velmor::test::PacketWriter;
using velmor::test::ReceivedFrame;
using velmor::test::ServerScript;
using velmor::test::ServerSession;
using velmor::test::TestServer;

namespace {

// Granted by the login server in 0xA102. The client has to send it back unchanged in 0xA301 to
// both game servers, and since all 16 bytes differ, a shifted or reordered copy is noticed.
const uint8_t kGrantedSession[16] = {0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58,
                                     0x59, 0x5a, 0x5b, 0x5c, 0x5d, 0x5e, 0x5f, 0x60};
const char kToken[] = "launcher-token-7f3a";

// What the game's handler does with these messages, reduced to what the network layer sees.
class ClientHandler : public velmor::test::RecordingHandler {
public:
    // 0 until the key message has been answered, then 1, and one more for each entry reply with
    // result 0. The tests wait for 1 before sending anything that must be enciphered.
    int state = 0;
    // Kept because the account number and session value are needed again for each entry into a
    // game server.
    LOGIN_REPLY_MSG reply;
    uint8_t gameServer[4] = {};

    void OnPacket_A101(uint8_t choice, uint8_t le, uint8_t ln, const uint8_t* e,
                       const uint8_t* n) override {
        // When the values are refused the state stays 0, which the refusal test relies on.
        if (AnswerLoginKeyAgreement(choice, le, ln, e, n)) {
            state = 1;
        }
    }
    void OnPacket_A102(const LOGIN_REPLY_MSG& m) override {
        reply = m;
        Add("A102 " + std::to_string(m.accountId));
    }
    void OnPacket_A201(const SERVER_LIST_MSG& m) override {
        // The name starts 6 bytes into the record, after two 8-bit and two 16-bit values, and is
        // read up to its terminating zero.
        Add("A201 " + std::to_string(m.count) + " " +
            std::string(reinterpret_cast<const char*>(m.records[0] + 6)));
    }
    void OnPacket_A202(uint8_t result, const uint8_t* address) override {
        std::memcpy(gameServer, address, 4);
        Add("A202 " + std::to_string(result));
    }
    void OnPacket_A301(const GAME_ENTRY_REPLY_MSG& m) override {
        // The table is built from the value and mode in the reply while the message is being
        // handled, so it is ready before the server starts to use it. A reply with another result
        // leaves the cipher untouched.
        if (m.result == 0) {
            PacketCipher_BuildXorTable(m.tableValue, m.cipherMode);
            ++state;
        }
        Add("A301 " + std::to_string(m.result) + " mode " + std::to_string(m.cipherMode));
    }
    void OnPacket_0109(uint8_t faction, uint8_t flag) override {
        Add("0109 " + std::to_string(faction) + " " + std::to_string(flag));
    }
    void OnPacket_010B(uint8_t count, const uint8_t* entries) override {
        Add("010B " + std::to_string(count) + " " + std::to_string(entries[8]));
    }

    // Matches a whole recorded line, so "0004 7" is not found in "0004 77".
    bool Heard(const std::string& line) const {
        return std::find(calls.begin(), calls.end(), line) != calls.end();
    }
};

// The parameter is the keystream choice sent in the key message, so each test runs once with AES
// and once with the LCG.
class LoginConversationTest : public ::testing::TestWithParam<uint8_t> {
protected:
    // Connection and cipher state are shared by the whole program, so both are reset first. The
    // handler and the frame cipher are attached after the reset, to the connection this test will
    // use.
    void SetUp() override {
        PacketCipher_Reset();
        CServerConnection& c = GetServerConnection();
        c.Reset();
        c.CreateSocketWindow();
        c.SetHandler(&m_client);
        c.SetCipher(&GetPacketFrameCipher());
    }
    void TearDown() override {
        // The connection outlives the fixture and was given a pointer to its handler, so it is
        // reset before the handler is destroyed.
        GetServerConnection().Reset();
        PacketCipher_Reset();
    }

    bool PumpUntil(const std::function<bool()>& done) {
        // The client's socket notices arrive through the main message queue, so waiting without
        // pumping it would never see a message.
        return velmor::test::PumpUntil(plat::MainMessageQueue(), done);
    }
    // Each keystream runs on its own loopback addresses.
    std::string Address(int n) const {
        return "127.0.0." + std::to_string(40 + 4 * GetParam() + n);
    }

    ClientHandler m_client;
    // One server-side cipher serves all three servers of the long test. Its keys and stream
    // positions carry over from one to the next, as the client's do.
    CServerCipher m_cipher{velmor::test::TestKeyPair1024()};
};

// Steps that fail the script with a reason.
bool ExpectFields(ServerSession& s, uint16_t opcode, const std::vector<uint8_t>& fields) {
    // Compares all the fields at once, so extra or missing bytes count as a difference too. The
    // reason recorded here turns up in the server's list of failures.
    ReceivedFrame f;
    if (!s.Expect(opcode, &f)) {
        return false;
    }
    if (f.fields != fields) {
        s.Fail("fields of " + velmor::test::Hex4(opcode) + " differ");
        return false;
    }
    return true;
}

}  // namespace

TEST_P(LoginConversationTest, LoginThenGameServerThenAnotherGameServer) {
    const uint8_t choice = GetParam();

    TestServer login;
    // Port 0 lets the system pick a free port, which the client then reads from the server object.
    ASSERT_TRUE(login.Start(
        Address(1), 0,
        ServerScript()
            .Do([&](ServerSession& s) { return s.Send(0xA101, m_cipher.KeyMessageFields(choice)); })
            .Do([&](ServerSession& s) {
                // The answer comes in plain: 8-bit length and the 128-byte field.
                ReceivedFrame f;
                // 129 is one length byte plus the fixed 128-byte field. The frame is read before a
                // cipher is attached, since the client sends its answer in plain.
                if (!s.Expect(0xA101, &f) || f.fields.size() != 129 ||
                    !m_cipher.AcceptKeyAnswer(choice, f.fields.data(), f.fields.size())) {
                    s.Fail("no usable key answer");
                    return false;
                }
                // Attached only after the answer has been accepted: the answer itself is plain and
                // what follows is enciphered in both directions.
                s.SetCipher(&m_cipher);
                return true;
            })
            .Do([&](ServerSession& s) {
                return ExpectFields(s, 0xA110, PacketWriter().Bytes(kToken).Data());
            })
            .Do([&](ServerSession& s) {
                // Both messages go out without waiting for the client, so it has to decipher two
                // frames in a row and keep its stream position right across them.
                return s.Send(0xA102, PacketWriter()
                                          .U8(1)
                                          .U32(4242)
                                          .U8(100)
                                          .Bytes(std::vector<uint8_t>(kGrantedSession,
                                                                      kGrantedSession + 16))
                                          .Data()) &&
                       s.Send(0xA201, PacketWriter()
                                          .U8(1)
                                          .U8(1)
                                          .U8(0)
                                          .U16(12)
                                          .U16(500)
                                          .Text("Tamsin", 32)
                                          .Data());
            })
            .Do([&](ServerSession& s) {
                return ExpectFields(s, 0xA202,
                                    PacketWriter().U8(1).U32(0x0002000A).U32(0x00030003).Data());
            })
            .Do([&](ServerSession& s) {
                // This address is just checked and never connected to; the test uses its own game
                // server below.
                return s.Send(0xA202, PacketWriter().U8(1).U8(127).U8(0).U8(0).U8(9).Data());
            })));

    // Login server: the client answers the key message, then logs in enciphered.
    ASSERT_TRUE(ConnectServer(login.Address().c_str(), login.Port()) == 0);
    // The streams are not on until the key message has been answered. Sending the token before
    // that would put it on the wire in plain.
    ASSERT_TRUE(PumpUntil([&] { return m_client.state == 1; }));
    SendLogin_Token(kToken);
    // Waits for the second of the two messages, so the first must already be recorded when it is
    // checked below.
    ASSERT_TRUE(PumpUntil([&] { return m_client.Heard("A201 1 Tamsin"); }))
        << ::testing::PrintToString(m_client.calls) << ::testing::PrintToString(login.Failures())
        << " steps " << login.StepsDone() << " frames " << login.Frames().size() << " bytes "
        << login.Received().size();
    EXPECT_TRUE(m_client.Heard("A102 4242"));
    SendServer_Select(1);
    ASSERT_TRUE(PumpUntil([&] { return m_client.Heard("A202 1"); }));
    EXPECT_EQ(m_client.gameServer[3], 9);
    // The server has to finish its script before its received bytes are looked at.
    ASSERT_TRUE(login.WaitDone()) << ::testing::PrintToString(login.Failures());
    EXPECT_TRUE(login.Failures().empty()) << ::testing::PrintToString(login.Failures());

    // On the wire: the answer frame is 133 bytes and the token never shows in the clear.
    const std::vector<uint8_t> wire = login.Received();
    ASSERT_GE(wire.size(), 133u);
    // The first two bytes hold the frame length, low byte first, and the length counts itself: 2
    // for the length, 2 for the opcode and 129 for the fields make 133.
    EXPECT_EQ(wire[0] | wire[1] << 8, 133);
    const std::string token(kToken);
    EXPECT_EQ(std::search(wire.begin(), wire.end(), token.begin(), token.end()), wire.end());

    // Game server: re-key, entry request in plain, then streams; the reply's table in mode 2
    // takes over the receive side after the quick-slot message.
    const std::vector<uint8_t> entryRequest =
        PacketWriter()
            .U32(4242)
            .Bytes(std::vector<uint8_t>(kGrantedSession, kGrantedSession + 16))
            .Data();
    const auto tableValue = velmor::test::FromHex("0f1e2d3c4b5a69788796a5b4c3d2e1f0");
    TestServer game;
    ASSERT_TRUE(game.Start(
        Address(2), 0,
        ServerScript()
            .Do([&](ServerSession& s) {
                if (!ExpectFields(s, 0xA301, entryRequest)) {
                    return false;
                }
                // The entry request was read in plain because this session has no cipher yet. The
                // server re-keys exactly once, as the client does, and attaches the cipher
                // afterwards; missing the step on one side would leave the two with different
                // keystreams.
                m_cipher.Rekey();
                s.SetCipher(&m_cipher);
                return true;
            })
            .Do([&](ServerSession& s) {
                // Building the table does not put it to use. The three messages sent in this step
                // still go out on the stream.
                m_cipher.BuildTable(tableValue.data());
                return s.Send(0xA301, PacketWriter().U8(0).U8(2).Bytes(tableValue).Data()) &&
                       s.Send(0x0109, PacketWriter().U8(1).U8(0).Data()) &&
                       s.Send(0x010B, PacketWriter().U8(1).Zeros(8).U8(77).Data());
            })
            .Do([&](ServerSession& s) {
                // The server changes over only after 0x010B has gone out, the point where the
                // client starts to expect the table. Changing earlier would make 0x010B
                // unreadable.
                m_cipher.SetOutgoing(CServerCipher::Outgoing::Table);
                return s.Send(0x0004, PacketWriter().U8(7).Data());
            })
            .Expect(0x0003)));

    // Closing the socket turns all cipher flags off, which is what lets the entry request go out
    // in plain on the next connection.
    CloseServerSocket();
    // Has to happen before the first enciphered byte to the game server, and uses the halves saved
    // at the login server's key agreement.
    PacketCipher_Rekey();
    ASSERT_EQ(ConnectServer(game.Address().c_str(), game.Port()), 0);
    EnterGameServer(m_client.reply.accountId, m_client.reply.sessionValue);
    // This message was enciphered with the table, so hearing the right value shows that the client
    // built the same table and changed over at the same point.
    ASSERT_TRUE(PumpUntil([&] { return m_client.Heard("0004 7"); }));
    EXPECT_TRUE(m_client.Heard("A301 0 mode 2"));
    EXPECT_TRUE(m_client.Heard("0109 1 0"));
    EXPECT_TRUE(m_client.Heard("010B 1 77"));
    EXPECT_TRUE(PacketCipher().m_ReceiveTable);
    // Goes out on the stream although receiving now uses the table, because the send side has no
    // table.
    SendKeepAlive();
    ASSERT_TRUE(game.WaitDone()) << ::testing::PrintToString(game.Failures());
    EXPECT_TRUE(game.Failures().empty()) << ::testing::PrintToString(game.Failures());

    // Back from character selection to another game server: no re-key, both streams go on.
    TestServer other;
    ASSERT_TRUE(other.Start(Address(3), 0,
                            ServerScript()
                                .Do([&](ServerSession& s) {
                                    if (!ExpectFields(s, 0xA301, entryRequest)) {
                                        return false;
                                    }
                                    // Puts the shared server cipher back on the stream. There is
                                    // no re-key here, so it goes on from the position reached at
                                    // the previous server; the message sent with the table did not
                                    // move it on either side.
                                    m_cipher.SetOutgoing(CServerCipher::Outgoing::Stream);
                                    s.SetCipher(&m_cipher);
                                    return s.Send(0x0004, PacketWriter().U8(8).Data());
                                })
                                .Expect(0x0003)));
    CloseServerSocket();
    ASSERT_EQ(ConnectServer(other.Address().c_str(), other.Port()), 0);
    EnterGameServer(m_client.reply.accountId, m_client.reply.sessionValue);
    // Deciphering this needs the client to have dropped the table with the old socket and to have
    // kept its receive stream position. A re-key or a restarted stream on one side would garble
    // it.
    ASSERT_TRUE(PumpUntil([&] { return m_client.Heard("0004 8"); }));
    SendKeepAlive();
    ASSERT_TRUE(other.WaitDone()) << ::testing::PrintToString(other.Failures());
    EXPECT_TRUE(other.Failures().empty()) << ::testing::PrintToString(other.Failures());
}

TEST_P(LoginConversationTest, RefusedKeyValuesCloseTheConnection) {
    std::vector<uint8_t> fields = m_cipher.KeyMessageFields(GetParam());
    // The fields begin with the choice, the exponent length and the modulus length, so index 2 is
    // the modulus length. 129 is one more than the largest accepted.
    fields[2] = 129;  // a modulus longer than its field
    TestServer login;
    ASSERT_TRUE(login.Start(Address(0), 0, ServerScript().Send(0xA101, fields)));
    ASSERT_EQ(ConnectServer(login.Address().c_str(), login.Port()), 0);
    // The refusal is watched from the server's side, as the client closing its end.
    ASSERT_TRUE(PumpUntil([&] { return login.ClientClosed(); }));
    EXPECT_EQ(m_client.state, 0);
    // No flag may be left on by a refused agreement, or later data would be enciphered without
    // agreed keys.
    EXPECT_FALSE(PacketCipher().m_SendCipher);
}

// Adds the cipher's name to each test name, so a failure shows which keystream it belongs to.
INSTANTIATE_TEST_SUITE_P(Keystreams, LoginConversationTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Lcg" : "Aes"; });
