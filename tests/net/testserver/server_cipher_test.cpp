// The test server's side of the cipher against the client's, without a socket: what one side
// enciphers the other deciphers, through the agreement, the re-key, new stream keys and the
// table.

#include "tools/testserver/server_cipher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/cipher/packet_cipher.h"
#include "tests/support/hex.h"

using velmor::test::FromHex;
using velmor::test::ToHex;

namespace {

class ServerCipherTest : public ::testing::TestWithParam<uint8_t> {
protected:
    void SetUp() override { PacketCipher_Reset(); }
    void TearDown() override { PacketCipher_Reset(); }

    // The client answers the server's key message as its handler does.
    void Agree() {
        const auto fields = m_server.KeyMessageFields(GetParam());
        uint8_t answer[1 + 128];
        ASSERT_TRUE(PacketCipher_KeyAgreement(answer + 1, &answer[0], fields[0], fields.data() + 3,
                                              fields[1], fields.data() + 3 + 64, fields[2]));
        PacketCipher_EnableStreams();
        ASSERT_TRUE(m_server.AcceptKeyAnswer(GetParam(), answer, sizeof answer));
    }

    // A frame body each way; both must arrive as sent.
    void ExpectBothWays(const std::string& what) {
        for (const char* body : {"0300", "01a10102030405060708090a0b0c0d0e0f10111213", "0a"}) {
            auto toServer = FromHex(body);
            PacketCipher_EncryptOutgoing(toServer.data(), toServer.size());
            m_server.DecipherIncoming(toServer.data(), toServer.size());
            EXPECT_EQ(ToHex(toServer), body) << what << ", client to server";

            auto toClient = FromHex(body);
            m_server.EncipherOutgoing(toClient.data(), toClient.size());
            PacketCipher_DecryptIncoming(toClient.data(), toClient.size());
            EXPECT_EQ(ToHex(toClient), body) << what << ", server to client";
        }
    }

    CServerCipher m_server{velmor::test::TestKeyPair1024()};
};

}  // namespace

TEST_P(ServerCipherTest, BothSidesStayInStepThroughALoginAndAServerMove) {
    Agree();
    ExpectBothWays("after the agreement");

    // Move to the game server: both re-key; the entry request goes out in plain.
    PacketCipher_Rekey();
    m_server.Rekey();
    PacketCipher_ClearFlags();
    m_server.SetIncomingEnciphered(false);
    m_server.SetOutgoing(CServerCipher::Outgoing::Plain);
    ExpectBothWays("entry request in plain");
    PacketCipher_EnableStreams();
    m_server.SetIncomingEnciphered(true);
    m_server.SetOutgoing(CServerCipher::Outgoing::Stream);
    ExpectBothWays("after the re-key");

    // The entry reply's table in mode 2, switched on by the quick-slot message.
    const auto value = FromHex("f0e1d2c3b4a5968778695a4b3c2d1e0f");
    PacketCipher_BuildXorTable(value.data(), 2);
    m_server.BuildTable(value.data());
    PacketCipher_ApplyModeToReceive();
    m_server.SetOutgoing(CServerCipher::Outgoing::Table);
    ExpectBothWays("table mode");

    // New stream keys: the receive table stays on, sends change key.
    const auto record = FromHex("00112233445566778899aabbccddeeff0123456789abcdeffedcba9876543210");
    PacketCipher_SetStreamKeys(record.data());
    m_server.SetStreamKeys(record.data());
    ExpectBothWays("new stream keys");
}

TEST_P(ServerCipherTest, ServerRecoversTheClientsSecret) {
    Agree();
    EXPECT_EQ(m_server.RecoveredSecret().size(), 128u);
    EXPECT_EQ(m_server.RecoveredSecret()[127] & 0x80, 0);
}

TEST_P(ServerCipherTest, ShortAnswerIsRefused) {
    uint8_t answer[100] = {};
    EXPECT_FALSE(m_server.AcceptKeyAnswer(GetParam(), answer, sizeof answer));
    uint8_t tooLong[129] = {200};
    EXPECT_FALSE(m_server.AcceptKeyAnswer(GetParam(), tooLong, sizeof tooLong));
}

INSTANTIATE_TEST_SUITE_P(Keystreams, ServerCipherTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Lcg" : "Aes"; });
