// World requests over a real loopback connection with the ciphers on: the test server deciphers
// each frame and finds the record the sender built, byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "net/cipher/packet_cipher.h"
#include "net/cipher/packet_frame_cipher.h"
#include "net/login_session.h"
#include "net/requests/action_requests.h"
#include "net/requests/chat_social_requests.h"
#include "net/requests/gm_requests.h"
#include "net/server_connection.h"
#include "platform/window/message_queue.h"
#include "tests/net/net_test_support.h"
#include "tests/net/recording_transport.h"
#include "tools/writers/test_key_pair.h"
#include "tools/testserver/server_cipher.h"
#include "tools/testserver/test_server.h"

using velmor::test::ReceivedFrame;
using velmor::test::ServerScript;
using velmor::test::ServerSession;
using velmor::test::TestServer;

namespace {

class KeyedClient : public velmor::test::RecordingHandler {
public:
    // Set from the result of the key answer, and polled by the test, which holds back its world
    // requests until it turns true.
    bool keyed = false;
    void OnPacket_A101(uint8_t choice, uint8_t le, uint8_t ln, const uint8_t* e,
                       const uint8_t* n) override {
        keyed = AnswerLoginKeyAgreement(choice, le, ln, e, n);
    }
};

// The records as the senders build them, taken from the recording transport.
std::vector<std::vector<uint8_t>> BuildRecords() {
    // The recorder lives only for this call. The return copies the list before the destructor
    // clears it and restores the real send path, so the caller can connect afterwards. The
    // arguments have to stay the same as in the sends of the test below, or the comparison fails.
    RecordingTransport transport;
    SendChar_Move(1, 4, 1, 0x0102, 10.5f, -3.25f, 7.0f);
    SendChat_Whisper("Neo", u"hello there", false);
    SendGM_NewNotice(1, 0x01020304, 2, 0x05060708, u"maintenance");
    return transport.Sent();
}

}  // namespace

TEST(EncipheredRequests, WorldRequestsArriveDecipheredByteForByte) {
    // The cipher state outlasts a test, so it is cleared before this one and again at its end.
    PacketCipher_Reset();
    CServerConnection& c = GetServerConnection();
    c.Reset();
    c.CreateSocketWindow();
    KeyedClient client;
    c.SetHandler(&client);
    c.SetCipher(&GetPacketFrameCipher());
    CServerCipher cipher{velmor::test::TestKeyPair1024()};

    const auto records = BuildRecords();
    ASSERT_EQ(records.size(), 3u);
    std::vector<std::string> mismatches;
    // A record is split where the frame is: bytes 0 and 1 are the opcode, low byte first, so 01 05
    // is 0x0501, and the rest has to equal the deciphered fields.
    auto expectRecord = [&](ServerSession& s, const std::vector<uint8_t>& record) {
        ReceivedFrame f;
        const uint16_t opcode = static_cast<uint16_t>(record[0] | record[1] << 8);
        if (!s.Expect(opcode, &f)) {
            return false;
        }
        if (f.fields != std::vector<uint8_t>(record.begin() + 2, record.end())) {
            s.Fail("fields of " + velmor::test::Hex4(opcode) + " differ");
            return false;
        }
        return true;
    };

    TestServer server;
    ASSERT_TRUE(server.Start(
        "127.0.0.61", 0,
        ServerScript()
            .Do([&](ServerSession& s) { return s.Send(0xA101, cipher.KeyMessageFields(0)); })
            .Do([&](ServerSession& s) {
                ReceivedFrame f;
                if (!s.Expect(0xA101, &f) ||
                    !cipher.AcceptKeyAnswer(0, f.fields.data(), f.fields.size())) {
                    s.Fail("no usable key answer");
                    return false;
                }
                // The session takes the cipher only once the answer is accepted, as the two key
                // messages have to pass before there is a shared key. The three steps after this
                // one read enciphered frames.
                s.SetCipher(&cipher);
                return true;
            })
            .Do([&](ServerSession& s) { return expectRecord(s, records[0]); })
            .Do([&](ServerSession& s) { return expectRecord(s, records[1]); })
            .Do([&](ServerSession& s) { return expectRecord(s, records[2]); })));

    ASSERT_EQ(ConnectServer(server.Address().c_str(), server.Port()), 0);
    // Connecting does not finish the key agreement: the client answers from its message handler,
    // so the queue has to be pumped before the first world request.
    ASSERT_TRUE(velmor::test::PumpUntil(plat::MainMessageQueue(), [&] { return client.keyed; }));
    EXPECT_GT(SendChar_Move(1, 4, 1, 0x0102, 10.5f, -3.25f, 7.0f), 0);
    EXPECT_GT(SendChat_Whisper("Neo", u"hello there", false), 0);
    EXPECT_GT(SendGM_NewNotice(1, 0x01020304, 2, 0x05060708, u"maintenance"), 0);
    EXPECT_TRUE(server.WaitDone()) << ::testing::PrintToString(server.Failures());
    EXPECT_TRUE(server.Failures().empty()) << ::testing::PrintToString(server.Failures());
    // Enciphered: the whisper's text never shows in the clear on the wire.
    const std::vector<uint8_t> wire = server.Received();
    // The whisper's text starts after 2 bytes of opcode, 21 of name and 1 of count, at byte 24.
    // What remains is 11 characters and the terminator, 24 bytes, long enough that a chance match
    // is out of the question.
    const std::vector<uint8_t> plain(records[1].begin() + 24, records[1].end());
    EXPECT_EQ(std::search(wire.begin(), wire.end(), plain.begin(), plain.end()), wire.end());

    c.Reset();
    // The handler is a local of this test while the connection lives on, so the pointer is removed
    // before the test returns.
    c.SetHandler(nullptr);
    PacketCipher_Reset();
}
