// The requests of trade, party, guild and duel, byte for byte.

#include "net/requests/party_guild_requests.h"

#include <cstring>
#include <memory>
#include <string>

#include "app/settings/global_define.h"
#include "tests/net/requests/request_table.h"

using velmor::test::ExpectRequests;
using velmor::test::kNeo;

namespace {

// Checks the records of the trade, duel, party, union and guild senders against hand-written hex,
// and the trace texts that union senders leave behind. The tables go through ExpectRequests, which
// brings its own transport; the trace test creates one itself. Traces take a separate path: a
// sender reaches the global g_pGlobalDefine, where the last test installs this recorder, and the
// recorder appends the text to a vector owned by the test. That vector has to outlive the
// recorder, because only a pointer to it is kept here.
class TraceRecorder : public IGlobalDefine {
public:
    // Not owned: the test still reads the vector after the recorder has been destroyed.
    std::vector<std::string>* traces;
    explicit TraceRecorder(std::vector<std::string>* t) : traces(t) {}
    int32_t GetCountry() override { return 0; }
    bool IsDefined(int32_t) override { return false; }
    // emplace_back builds a std::string from the view, so the recorded text does not depend on the
    // caller's buffer after the call.
    void Trace(std::string_view text) override { traces->emplace_back(text); }
};

}  // namespace

TEST(PartyGuildRequests, EachRequestIsSentByteForByte) {
    // The block starts with a zero byte on purpose for the comparison: a sender that copied it as
    // a C string would stop at once, while the expected record holds all 128 bytes, 00 to 7f.
    std::vector<uint8_t> text(128);
    for (size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<uint8_t>(i);
    }
    const std::string textHex = velmor::test::ToHex(text);
    // "Wolves" in a 25-byte field.
    const std::string wolves = "576f6c766573" + std::string(38, '0');
    // Widths vary between similar calls: the union division takes four bytes (02000000), the
    // auto-join setting one (01). In the union create record the 01 after the opcode is a constant
    // of the sender, and the arguments 7 and 0x01020304 follow it. The longest record is 0D21 with
    // 2+25+128+2 = 157 bytes.
    ExpectRequests({
        {"trade request", [] { return SendTrade_Request(0x01020304); }, "010a 04030201"},
        {"trade answer", [] { return SendTrade_Answer(1); }, "020a 01"},
        {"trade ready", [] { return SendTrade_Ready(1); }, "050a 01"},
        {"trade add", [] { return SendTrade_AddItem(1, 2, 3, 4); }, "060a 01020304"},
        {"trade remove", [] { return SendTrade_RemoveItem(5); }, "070a 05"},
        {"trade money", [] { return SendTrade_SetMoney(0x00112233); }, "080a 33221100"},
        {"trade confirm", [] { return SendTrade_Confirm(1); }, "0a0a 01"},
        {"stake ready", [] { return SendDuelTrade_Ready(0); }, "0924 00"},
        {"stake add", [] { return SendDuelTrade_AddItem(4, 3, 2, 1); }, "0a24 04030201"},
        {"stake remove", [] { return SendDuelTrade_RemoveItem(2); }, "0b24 02"},
        {"stake money", [] { return SendDuelTrade_SetMoney(7); }, "0c24 07000000"},
        {"duel request", [] { return SendDuel_Request(9); }, "0124 09000000"},
        {"duel answer", [] { return SendDuel_Answer(1); }, "0224 01"},
        {"duel 2406", [] { return SendDuel_Op2406(); }, "0624"},
        {"group 25 request", [] { return SendGroup25_Request(9); }, "0125 09000000"},
        {"group 25 answer", [] { return SendGroup25_Answer(0); }, "0225 00"},
        {"invite", [] { return SendParty_Invite(3); }, "020b 03000000"},
        {"invite answer", [] { return SendParty_InviteAnswer(1, 0x0A0B0C0D); }, "030b 01 0d0c0b0a"},
        {"party leave", [] { return SendParty_Leave(); }, "050b"},
        {"party expel", [] { return SendParty_Expel(4); }, "060b 04000000"},
        {"party leader", [] { return SendParty_ChangeLeader(5); }, "070b 05000000"},
        {"invite by name", [] { return SendParty_InviteByName("Neo"); }, "090b" + kNeo},
        {"0B1C", [] { return SendParty_Op0B1C(1, 2, 3); }, "1c0b 01000000 02000000 03000000"},
        {"union leave", [] { return SendUnionParty_Leave(); }, "0d0b"},
        {"union create", [] { return SendUnionParty_Create(7, 0x01020304); },
         "0e0b 01 07 04030201"},
        {"union division", [] { return SendUnionParty_SetDivType(2); }, "0f0b 02000000"},
        {"union auto-join setting", [] { return SendUnionParty_SetAutoJoin(1); }, "100b 01"},
        {"union auto-join", [] { return SendUnionParty_AutoJoin("Neo"); }, "110b" + kNeo},
        {"union group", [] { return SendUnionParty_ChangeGroup(5, 2); }, "120b 05000000 02000000"},
        {"union sub-leader", [] { return SendUnionParty_ChangeSubLeader(6); }, "130b 06000000"},
        {"union request", [] { return SendUnionParty_Request(7); }, "140b 07000000"},
        {"union answer", [] { return SendUnionParty_Answer(1, 8); }, "150b 01 08000000"},
        {"union break", [] { return SendUnionParty_Break(); }, "160b"},
        {"union leader", [] { return SendUnionParty_ChangeLeader(9); }, "170b 09000000"},
        {"union by name", [] { return SendUnionParty_RequestByName("Neo"); }, "180b" + kNeo},
        {"union expel", [] { return SendUnionParty_Expel(10); }, "1a0b 0a000000"},
        {"guild create", [] { return SendGuild_Op0D01("Wolves"); }, "010d" + wolves},
        {"guild disband", [] { return SendGuild_Disband(); }, "030d"},
        {"0D04", [] { return SendGuild_Op0D04(1); }, "040d 01"},
        {"0D05", [] { return SendGuild_Op0D05(2); }, "050d 02000000"},
        {"0D06", [] { return SendGuild_Op0D06(0); }, "060d 00"},
        {"0D07", [] { return SendGuild_Op0D07(3); }, "070d 03000000"},
        {"0D08", [] { return SendGuild_Op0D08(1, 4); }, "080d 01 04000000"},
        {"guild leave", [] { return SendGuild_Leave(); }, "090d"},
        {"guild expel", [] { return SendGuild_Expel(5); }, "0a0d 05000000"},
        {"0D0C", [] { return SendGuild_Op0D0C(2, 6); }, "0c0d 02 06000000"},
        {"0D20", [&] { return SendGuild_Op0D20(text.data(), 0x0102); }, "200d" + textHex + "0201"},
        {"0D21", [&] { return SendGuild_Op0D21("Wolves", text.data(), 0x0304); },
         "210d" + wolves + textHex + "0403"},
        {"0D22", [] { return SendGuild_Op0D22(1); }, "220d 01"},
        {"etin query", [] { return SendGuild_QueryEtin(); }, "230d"},
        {"0D25", [] { return SendGuild_Op0D25(0x0102, 3); }, "250d 0201 03"},
        {"etin 0D34", [] { return SendGuild_EtinOp0D34(7); }, "340d 07000000"},
        {"etin 0D35", [] { return SendGuild_EtinOp0D35(8); }, "350d 08000000"},
    });
}

TEST(PartyGuildRequests, NameFieldsCarryTheNameAndZerosOnly) {
    // Buffers that once held longer names: nothing past the terminator may leave.
    char name[21];
    std::memset(name, 'Z', sizeof name);
    // Copies "Neo" with its terminator, so 17 'Z' bytes remain that must not appear in the record.
    std::memcpy(name, "Neo", 4);
    char guild[25];
    std::memset(guild, 'Y', sizeof guild);
    // Three bytes are "Wo" and the terminator; the other 22 stay 'Y'. The record must show 23 zero
    // bytes after the two letters, hence 46 hex digits.
    std::memcpy(guild, "Wo", 3);
    // Twenty characters and the terminator fill the 21-byte field exactly, so this is the longest
    // name that still ends with a zero.
    const char twenty[] = "ABCDEFGHIJKLMNOPQRST";
    // The last row shows that a null name is accepted and goes out like an empty one, as 21 zero
    // bytes.
    ExpectRequests({
        {"stale name", [&] { return SendParty_InviteByName(name); }, "090b" + kNeo},
        {"stale guild", [&] { return SendGuild_Op0D01(guild); },
         "010d 576f" + std::string(46, '0')},
        {"20 characters end with the NUL", [&] { return SendUnionParty_RequestByName(twenty); },
         "180b 4142434445464748494a4b4c4d4e4f5051525354 00"},
        {"null name", [] { return SendUnionParty_AutoJoin(nullptr); },
         "110b" + std::string(42, '0')},
    });
}

TEST(PartyGuildRequests, UnionPartyTracesOnlyWhileTheTableExists) {
    std::vector<std::string> traces;
    // The global owns the recorder from here on, and whatever it held before is destroyed.
    g_pGlobalDefine = std::make_unique<TraceRecorder>(&traces);
    RecordingTransport transport;
    SendUnionParty_Create(1, 2);
    SendUnionParty_Expel(3);
    // This sender produces a record but no trace, which is why four requests end up with two
    // traces.
    SendParty_Leave();
    // The extra parentheses keep the comma inside the braces from splitting the macro argument.
    EXPECT_EQ(traces, (std::vector<std::string>{"SendUnionParty_Create", "SendUnionParty_Expel"}));
    // After shutdown the table is gone; the request still goes out.
    g_pGlobalDefine.reset();
    // With the global empty the sender has to skip the trace instead of calling through a null
    // pointer. The reset also means that no later test finds a recorder whose vector is gone.
    SendUnionParty_Break();
    // Create, expel, party leave and break: the missing table must not hold back the last one.
    EXPECT_EQ(transport.Sent().size(), 4u);
    EXPECT_EQ(traces.size(), 2u);
}
