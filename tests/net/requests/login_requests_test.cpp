// The requests of connection, login and character selection, byte for byte.

#include "net/requests/login_requests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "net/packet_log.h"
#include "tests/net/recording_transport.h"

namespace {

// Calls the senders used for connecting, logging in and picking a character, and compares the
// bytes that reach a RecordingTransport with hex written out by hand. The transport is not passed
// to the senders, so a test has to construct it before the first call and reads it afterwards
// through TakeHex or Sent. A record is a two-byte opcode, low byte first, followed by its fields
// without padding. The last two tests need no transport: they check which opcode counts as secret
// and how the packet log prints it.
const uint8_t kSession[16] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17,
                              0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f};

// The bytes run from 0x80 to 0xff (0x80 + 127), so no value repeats and a shifted or dropped byte
// shows up in the comparison.
std::vector<uint8_t> KeyAnswer() {
    std::vector<uint8_t> answer(128);
    for (size_t i = 0; i < answer.size(); ++i) {
        answer[i] = static_cast<uint8_t>(0x80 + i);
    }
    return answer;
}

}  // namespace

TEST(LoginRequests, EachRequestIsSentByteForByte) {
    const uint8_t status[6] = {1, 2, 3, 4, 5, 6};
    // Two runs of nine bytes, one per entry: the layout row passes a count of 2 and expects all 18
    // bytes after it.
    const uint8_t slots[18] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8,
                               0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8};
    const auto answer = KeyAnswer();
    // The byte 0x40 comes from the first argument, yet all 128 answer bytes follow it, so the
    // argument does not shorten the record.
    std::string answerHex =
        "01a1"
        "40";
    answerHex += velmor::test::ToHex(answer);
    struct Case {
        const char* what;
        std::function<int()> send;
        std::string record;
    };
    // Multi-byte numbers leave low byte first: 0x11223344 becomes 44332211. Text differs by
    // request: the token goes out as its five characters with no terminator, "Mira" is followed by
    // one zero byte, and the rename pads "Neo" with 18 zero bytes to fill 21.
    const Case cases[] = {
        {"keep-alive", [] { return SendKeepAlive(); }, "0300"},
        {"key answer", [&] { return SendLogin_KeyAgreementAnswer(0x40, answer.data()); },
         answerHex},
        {"server select", [] { return SendServer_Select(7); },
         "02a2"
         "07"
         "0a000200"
         "03000300"},
        {"enter game server", [] { return SendLogin_EnterGameServer(0x11223344, kSession); },
         "01a3"
         "44332211"
         "101112131415161718191a1b1c1d1e1f"},
        {"login token", [] { return SendLogin_Token("tok3n"); },
         "10a1"
         "746f6b336e"},
        {"create", [] { return SendCharCreate_Create(1, 2, 3, 4, 5, 6, 7, 8, "Mira"); },
         "0201"
         "0102030405060708"
         "4d69726100"},
        {"check name, 12 characters", [] { return SendCharCreate_CheckName("Abcdefghijkl"); },
         "1901"
         "4162636465666768696a6b6c00"},
        {"delete", [] { return SendCharSelect_Op0103(0xCAFEF00D); },
         "0301"
         "0df0feca"},
        {"status counts", [] { return SendCharSelect_Op0120(5); },
         "2001"
         "05000000"},
        {"select", [] { return SendCharSelect_Op0104(0x01020304); },
         "0401"
         "04030201"},
        {"rename", [] { return SendCharSelect_Op010E(9, "Neo"); },
         "0e01"
         "09000000"
         "4e656f" +
             std::string(36, '0')},
        {"restore", [] { return SendCharSelect_Op010F(0x80000000); },
         "0f01"
         "00000080"},
        {"faction", [] { return SendFaction_Select(1); },
         "0901"
         "01"},
        {"leave world", [] { return SendWorld_Leave(); }, "0701"},
        {"quit", [] { return SendWorld_Quit(); }, "0d01"},
        {"status detail", [&] { return SendStatus_Op0121(0x0A0B0C0D, status); },
         "2101"
         "0d0c0b0a"
         "010203040506"},
        {"quick-slot layout", [&] { return SendQuickSlot_Layout(2, slots); },
         "0b01"
         "02"
         "a0a1a2a3a4a5a6a7a8"
         "b0b1b2b3b4b5b6b7b8"},
        {"empty quick-slot layout", [] { return SendQuickSlot_Layout(0, nullptr); },
         "0b01"
         "00"},
    };
    // The senders run inside the loop, not while the table is built, so it is early enough to
    // create the transport here.
    RecordingTransport transport;
    for (const Case& c : cases) {
        EXPECT_EQ(c.send(), RecordingTransport::kResult) << c.what;
        // Comparing with a one-element vector fails both when nothing was sent and when a sender
        // emits two records.
        EXPECT_EQ(transport.TakeHex(), std::vector<std::string>{c.record}) << c.what;
    }
}

// The expected sizes add up from the fields: 2+1+8 = 11, 2+4+16 = 22, 2+13 = 15, 2+1+128 = 131 and
// 2+4+21 = 27.
TEST(LoginRequests, LengthsAreThoseOfTheRequestTable) {
    RecordingTransport transport;
    SendServer_Select(1);
    SendLogin_EnterGameServer(1, kSession);
    SendCharCreate_CheckName("Abcdefghijkl");
    SendLogin_KeyAgreementAnswer(128, KeyAnswer().data());
    SendCharSelect_Op010E(1, "x");
    // An ASSERT, because the indexing below would run past the end if a record were missing.
    ASSERT_EQ(transport.Sent().size(), 5u);
    EXPECT_EQ(transport.Sent()[0].size(), 11u);
    EXPECT_EQ(transport.Sent()[1].size(), 22u);
    EXPECT_EQ(transport.Sent()[2].size(), 15u);
    EXPECT_EQ(transport.Sent()[3].size(), 131u);
    EXPECT_EQ(transport.Sent()[4].size(), 27u);
}

TEST(LoginRequests, NameFieldSendsNothingOfTheCallersBufferPastTheTerminator) {
    // The caller's 21-byte buffer once held a longer name; only "Neo" and zeros may leave.
    char buffer[21];
    std::memset(buffer, 'Z', sizeof buffer);
    // Four bytes include the terminator, which leaves 17 'Z' bytes behind it as the stale content.
    std::memcpy(buffer, "Neo", 4);
    RecordingTransport transport;
    SendCharSelect_Op010E(1, buffer);
    const auto& record = transport.Sent().at(0);
    ASSERT_EQ(record.size(), 27u);
    // The name starts at offset 6, after the two opcode bytes and the four-byte number.
    EXPECT_EQ(std::string(record.begin() + 6, record.begin() + 9), "Neo");
    for (size_t i = 9; i < record.size(); ++i) {
        EXPECT_EQ(record[i], 0) << "byte " << i;
    }
}

TEST(LoginRequests, OnlyTheLoginTokenIsSecret) {
    EXPECT_TRUE(IsSecretRequest(kOpLoginToken));
    for (uint16_t op : {kOpKeepAlive, kOpKeyAgreementAnswer, kOpEnterGameServer, kOpCharCreate}) {
        EXPECT_FALSE(IsSecretRequest(op)) << op;
    }
}

// The log line shows the opcode as a number (A110) and then the bytes in sending order (10 A1).
// Masking starts after those two bytes and keeps one ** per byte, so the length stays readable.
TEST(LoginRequests, PacketLogMasksTheLoginTokenOnly) {
    const uint8_t token[] = {0x10, 0xA1, 's', 'e', 'c'};
    EXPECT_EQ(FormatSendPacketLine(token, sizeof token, kOpLoginToken),
              "SEND>> [A110/0005] 10 A1 ** ** ** ");
    const uint8_t select[] = {0x02, 0xA2, 0x07};
    EXPECT_EQ(FormatSendPacketLine(select, sizeof select, kOpServerSelect),
              "SEND>> [A202/0003] 02 A2 07 ");
}
