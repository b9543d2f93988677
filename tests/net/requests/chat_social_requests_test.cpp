// The requests of chat, friends, shops, mail and events: layouts, opcode choices and the texts
// that cannot be sent.

#include "net/requests/chat_social_requests.h"

#include <cstring>
#include <string>

#include "tests/net/requests/request_table.h"
#include "tests/net/requests/wide_hex.h"

using velmor::test::CountedHex;
using velmor::test::ExpectRequests;
using velmor::test::kNeo;
using velmor::test::WideHex;

// Texts come in two layouts. A counted text has one byte for its length in characters with the
// terminator, then two bytes per character: the three characters of the command message give 04,
// then e900 7400 e900 0000. Opcode 1201 has a two-byte length in bytes instead, so "ab" gives
// 0600. Names fill a fixed field padded with zeros: "Ai" is 2 bytes and 38 zero digits are 19
// more, 21 in all.
TEST(ChatSocialRequests, EachRequestIsSentByteForByte) {
    ExpectRequests({
        {"chat", [] { return SendChat_Message(0, u"hi", false); }, "0111" + CountedHex(u"hi")},
        {"whisper", [] { return SendChat_Whisper("Neo", u"yo", false); },
         "0211" + kNeo + CountedHex(u"yo")},
        {"1104", [] { return SendChat_Op1104(u"a", false); }, "0411" + CountedHex(u"a")},
        {"1103", [] { return SendChat_Op1103(u"b"); }, "0311" + CountedHex(u"b")},
        {"1111", [] { return SendChat_Op1111(u"c"); }, "1111" + CountedHex(u"c")},
        {"command message", [] { return SendChat_CommandMessage(u"\u00e9t\u00e9"); },
         "1211 04 e9007400e9000000"},
        {"1201", [] { return SendChat_Op1201(u"ab"); }, "0112 0600" + WideHex(u"ab")},
        {"friend add", [] { return SendFriend_Add("Neo"); }, "0222" + kNeo},
        {"friend answer", [] { return SendFriend_Answer(1); }, "0322 01"},
        {"friend remove", [] { return SendFriend_Remove(0x01020304); }, "0522 04030201"},
        {"friend memo", [] { return SendFriend_SetMemo(5, u"ok"); },
         "0622 05000000" + CountedHex(u"ok")},
        {"block add", [] { return SendBlock_Add("Neo"); }, "0922" + kNeo},
        {"block remove", [] { return SendBlock_Remove(6); }, "0a22 06000000"},
        {"block memo", [] { return SendBlock_SetMemo(7, u"no"); },
         "0b22 07000000" + CountedHex(u"no")},
        {"220C", [] { return SendFriend_Op220C(); }, "0c22"},
        {"shop open", [] { return SendSelfShop_Open(); }, "0123"},
        {"shop close", [] { return SendSelfShop_Close(); }, "0223"},
        {"shop start", [] { return SendSelfShop_Start(u"Sale"); }, "0323" + CountedHex(u"Sale")},
        {"shop stop", [] { return SendSelfShop_Stop(); }, "0423"},
        {"shop add", [] { return SendSelfShop_AddItem(1, 2, 3, 0x04050607); },
         "0523 010203 07060504"},
        {"shop remove", [] { return SendSelfShop_RemoveItem(4); }, "0623 04"},
        {"view open", [] { return SendSelfShopView_Open(8); }, "0923 08000000"},
        {"view close", [] { return SendSelfShopView_Close(); }, "0a23"},
        {"view buy", [] { return SendSelfShopView_Buy(1, 2); }, "0d23 0102"},
        {"2602", [] { return SendPointShop_Op2602("Neo"); }, "0226" + kNeo},
        {"2603", [] { return SendPointShop_Op2603("Neo", "Ai"); },
         "0326" + kNeo + "4169" + std::string(38, '0')},
        {"2605", [] { return SendPointShop_Op2605(); }, "0526"},
        {"gift", [] { return SendGift_Op2607(3); }, "0726 03"},
        {"war", [] { return SendWar_Op2902(9); }, "0229 09000000"},
        {"mail list", [] { return SendMailBox_RequestList(1); }, "012a 01000000"},
        {"2A03", [] { return SendMailBox_Op2A03(0x11111111, 0x22222222); },
         "032a 11111111 22222222"},
        {"2A04", [] { return SendMailBox_Op2A04(1, 2, 3, 4); },
         "042a 01000000 02000000 03000000 04000000"},
        {"2A06", [] { return SendMailBox_Op2A06(5, 6); }, "062a 05000000 06000000"},
        {"3101", [] { return SendGamble_Op3101(2); }, "0131 02"},
        {"3102", [] { return SendGamble_Op3102(); }, "0231"},
        {"3103", [] { return SendGamble_Op3103(); }, "0331"},
        {"3104", [] { return SendGamble_Op3104(); }, "0431"},
        {"3105", [] { return SendGamble_Op3105(); }, "0531"},
        {"3106", [] { return SendGamble_Op3106(); }, "0631"},
        {"3107", [] { return SendGamble_Op3107(1); }, "0731 01"},
        {"3108", [] { return SendGamble_Op3108(); }, "0831"},
        {"3109", [] { return SendGamble_Op3109(); }, "0931"},
        {"bank B102", [] { return SendBank_OpB102(1, 2, 3); }, "02b1 01 02000000 03000000"},
        {"bank B106", [] { return SendBank_OpB106(); }, "06b1"},
        {"event start", [] { return SendEvent_Start(1, 2, 3); }, "01e1 01000000 02000000 03000000"},
        {"event leave", [] { return SendEvent_Leave(4, 5, 6); }, "02e1 04000000 05000000 06000000"},
        {"E105", [] { return SendEvent_OpE105(7); }, "05e1 07"},
        {"E107", [] { return SendEvent_OpE107(1, 2, 3); }, "07e1 01000000 02000000 03000000"},
        {"E109", [] { return SendEvent_OpE109(4, 5, 6); }, "09e1 04000000 05000000 06000000"},
        {"force complete", [] { return SendGM_EventForceComplete("Neo", 0x0A0B0C0D); },
         "01e2" + kNeo + "0d0c0b0a"},
        {"force update", [] { return SendGM_EventForceUpdate(); }, "02e2 0b"},
    });
}

// The opcode cannot be computed by adding the kind to a base, as 0x1102 and 0x1106 are skipped:
// kind 1 gives 0x1103 and kind 4 gives 0x1107. The administrator flag changes the high byte from
// 0x11 to 0xF1 and keeps the low one, but kind 4 has no such form and sends nothing.
TEST(ChatSocialRequests, ChatOpcodeFollowsKindAndAdministratorFlag) {
    struct Case {
        uint32_t kind;
        bool administrator;
        uint16_t opcode;  // 0: nothing sent
    };
    // Kind 0x101 has 1 as its low byte, so a sender that cut the kind to a byte would send it as
    // kind 1.
    const Case cases[] = {
        {0, false, 0x1101}, {1, false, 0x1103}, {2, false, 0x1104}, {3, false, 0x1105},
        {4, false, 0x1107}, {0, true, 0xF101},  {1, true, 0xF103},  {2, true, 0xF104},
        {3, true, 0xF105},  {4, true, 0},       {5, false, 0},      {0x101, false, 0},
    };
    RecordingTransport transport;
    for (const Case& c : cases) {
        SendChat_Message(c.kind, u"x", c.administrator);
        // This is a reference to the recorder's own list, not a copy, so the checks have to come
        // before TakeHex empties it.
        const auto& sent = transport.Sent();
        if (c.opcode == 0) {
            EXPECT_TRUE(sent.empty()) << c.kind << " " << c.administrator;
        } else {
            ASSERT_EQ(sent.size(), 1u) << c.kind << " " << c.administrator;
            // The opcode lies low byte first: 0x1103 is stored as 03 11 and put together again
            // here.
            EXPECT_EQ(sent[0][0] | (sent[0][1] << 8), c.opcode) << c.kind;
            // Two bytes of opcode, one of count, and two characters of two bytes each, the letter
            // and its terminator, make 7.
            EXPECT_EQ(sent[0].size(), 7u);
        }
        // The hex is not wanted here; the call is made to empty the recorder, so that the next
        // kind is judged by its own record.
        transport.TakeHex();
    }
    // These two senders have fixed opcodes, and the flag turns 0x1102 into 0xF102 and 0x1104 into
    // 0xF104. No clearing happens between them, so the records lie in the order of the calls.
    SendChat_Whisper("a", u"x", true);
    SendChat_Op1104(u"x", true);
    ASSERT_EQ(transport.Sent().size(), 2u);
    EXPECT_EQ(transport.Sent()[0][1], 0xF1);
    EXPECT_EQ(transport.Sent()[0][0], 0x02);
    EXPECT_EQ(transport.Sent()[1][1], 0xF1);
    EXPECT_EQ(transport.Sent()[1][0], 0x04);
}

TEST(ChatSocialRequests, TextLengthsAndLimits) {
    const std::u16string five(5, u'q'), memo254(254, u'm'), memo255(255, u'm');
    const std::u16string long255(255, u'c'), long254(254, u'c'), huge(2100, u'h');
    // All 21 bytes are filled and no terminator follows, so the sender has to stop at the width of
    // the field and not look for a NUL.
    char longName[21];
    std::memset(longName, 'N', sizeof longName);
    struct Case {
        const char* what;
        std::function<void()> send;
        size_t length;  // 0: nothing sent
    };
    // A one-byte count that includes the terminator sets the limit: 254 characters count as 255,
    // while 255 would need 256. A memo of 254 is 2 for the opcode, 4 for the id, 1 for the count
    // and 2 * 255 for the text, 517 in all. A whisper is 2 + 21 + 1 + 6 = 30 whatever the length
    // of the name. An empty memo is refused, but an empty 1201 text goes out as opcode, length and
    // terminator, 6 bytes. The 2100 characters take 4202 bytes, which the two-byte length could
    // hold, yet the record is still refused.
    const Case cases[] = {
        {"5 characters: count 6, 12 bytes", [&] { SendSelfShop_Start(five.c_str()); }, 3 + 12},
        {"whisper, short name", [] { SendChat_Whisper("A", u"ab", false); }, 30},
        {"whisper, full name", [&] { SendChat_Whisper(longName, u"ab", false); }, 30},
        {"memo 254", [&] { SendFriend_SetMemo(1, memo254.c_str()); }, 517},
        {"memo 255", [&] { SendFriend_SetMemo(1, memo255.c_str()); }, 0},
        {"memo empty", [] { SendBlock_SetMemo(1, u""); }, 0},
        {"memo null", [] { SendBlock_SetMemo(1, nullptr); }, 0},
        {"block memo 255", [&] { SendBlock_SetMemo(1, memo255.c_str()); }, 0},
        {"chat 254", [&] { SendChat_Message(0, long254.c_str(), false); }, 3 + 2 * 255},
        {"chat 255 cannot be counted", [&] { SendChat_Message(0, long255.c_str(), false); }, 0},
        {"whisper 255", [&] { SendChat_Whisper("A", long255.c_str(), false); }, 0},
        {"shop title 255", [&] { SendSelfShop_Start(long255.c_str()); }, 0},
        {"1201 past the frame", [&] { SendChat_Op1201(huge.c_str()); }, 0},
        {"1201 empty", [] { SendChat_Op1201(u""); }, 6},
        {"force complete, null name", [] { SendGM_EventForceComplete(nullptr, 5); }, 0},
        {"force complete, value 0", [] { SendGM_EventForceComplete("Neo", 0); }, 0},
    };
    RecordingTransport transport;
    for (const Case& c : cases) {
        c.send();
        if (c.length == 0) {
            EXPECT_TRUE(transport.Sent().empty()) << c.what;
        } else {
            // The count is asserted before the first record is read, because indexing an empty
            // list would be undefined; the assertion leaves the test instead.
            ASSERT_EQ(transport.Sent().size(), 1u) << c.what;
            EXPECT_EQ(transport.Sent()[0].size(), c.length) << c.what;
        }
        transport.TakeHex();
    }
}

// Two characters and the terminator are three units of two bytes, so the length is 6, not 3. The
// opcode and the length field are not part of it: the whole record is 2 + 2 + 6 = 10 bytes.
TEST(ChatSocialRequests, ByteCountOf1201CoversTheTerminator) {
    RecordingTransport transport;
    SendChat_Op1201(u"ab");
    // If nothing was recorded, at() throws and the test fails, where plain indexing would read
    // past the end.
    const auto& r = transport.Sent().at(0);
    ASSERT_EQ(r.size(), 10u);
    EXPECT_EQ(r[2] | (r[3] << 8), 6);
}

// An event entry or leave with a zero character, event or second id goes nowhere; the claim and
// completion requests carry zeros as they are.
TEST(ChatSocialRequests, EventEntryAndLeaveNeedAllThreeValues) {
    struct Case {
        const char* what;
        // The four senders share one signature, so a plain function pointer lets the same rows
        // drive them all.
        int (*send)(uint32_t, uint32_t, uint32_t);
        uint32_t a, b, c;
        bool sent;
    };
    // Each refused row has just one zero, so each of the three values has to be checked by itself.
    // The last two rows show that zeros alone do not stop the other pair of senders.
    const Case cases[] = {
        {"start", SendEvent_Start, 7, 8, 9, true},
        {"start, no character", SendEvent_Start, 0, 8, 9, false},
        {"start, no event", SendEvent_Start, 7, 0, 9, false},
        {"start, no second id", SendEvent_Start, 7, 8, 0, false},
        {"leave", SendEvent_Leave, 7, 8, 9, true},
        {"leave, no character", SendEvent_Leave, 0, 8, 9, false},
        {"leave, no event", SendEvent_Leave, 7, 0, 9, false},
        {"leave, no second id", SendEvent_Leave, 7, 8, 0, false},
        {"claim with zeros", SendEvent_OpE107, 0, 0, 0, true},
        {"completion with zeros", SendEvent_OpE109, 0, 0, 0, true},
    };
    RecordingTransport transport;
    for (const Case& c : cases) {
        const int result = c.send(c.a, c.b, c.c);
        if (c.sent) {
            ASSERT_EQ(transport.Sent().size(), 1u) << c.what;
            // The opcode takes 2 bytes and the three values 4 each, 14 in all, with zeros written
            // out like other values.
            EXPECT_EQ(transport.Sent()[0].size(), 14u) << c.what;
        } else {
            EXPECT_TRUE(transport.Sent().empty()) << c.what;
            // An empty recorder shows only that nothing went out; the negative result is what lets
            // a caller tell the refusal from a send.
            EXPECT_LT(result, 0) << c.what << ": a refusal is not reported as sent";
        }
        transport.TakeHex();
    }
}
