// The GM and administration requests: layouts, optional notice texts, the command text limit
// and the coordinate guards.

#include "net/requests/gm_requests.h"

#include <limits>
#include <string>

#include "tests/net/requests/request_table.h"
#include "tests/net/requests/wide_hex.h"

using velmor::test::CountedHex;
using velmor::test::ExpectRequests;
using velmor::test::kNeo;
using velmor::test::WideHex;

namespace {

// Six letters give 6 bytes and the 38 zero digits another 19, so this field is 25 bytes wide, 4
// more than the 21 of a character name.
const std::string kWolves = "576f6c766573" + std::string(38, '0');  // text[25]

}  // namespace

// The order of the arguments is mostly the order on the wire, and it differs between senders that
// look alike: silence and ban put their number before the name, while the quest and summon
// requests put the name first. A swapped pair would still have the right length, so only the bytes
// can show it.
TEST(GmRequests, EachRequestIsSentByteForByte) {
    // Each byte has its own value, so a swap of the two arrays or a reversed copy would change the
    // expected hex. They are locals, which is why that one row captures by reference.
    const uint8_t r1[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const uint8_t r2[8] = {9, 10, 11, 12, 13, 14, 15, 16};
    // Four text layouts appear here. Most notices use a one-byte count followed by the text. F202
    // and F203 have a two-byte count of characters, terminator included, so "ab" gives 0300 and
    // not the 0600 a byte length would give. The new notice keeps its count apart from its text:
    // in 01 02000000 03 03 04000000 the second 03 counts "hi" and its terminator, and the fourth
    // argument comes between that and the text. The command, with a one-byte count, and the two
    // spam words, with none, are sent as single bytes ending in NUL.
    ExpectRequests({
        {"command message", [] { return SendGM_CommandMessage(u"go"); },
         "0af1" + CountedHex(u"go")},
        {"F201", [] { return SendGM_OpF201(); }, "01f2"},
        {"F202", [] { return SendGMInterface_OpF202(1, 2, u"ab"); },
         "02f2 01 02000000 0300" + WideHex(u"ab")},
        {"F203", [] { return SendGMInterface_OpF203(3, "Neo", u"x"); },
         "03f2 03000000" + kNeo + "0200" + WideHex(u"x")},
        {"F204", [] { return SendGM_OpF204(); }, "04f2"},
        {"char on", [] { return SendGM_CharOn(); }, "01fa"},
        {"char off", [] { return SendGM_CharOff(); }, "02fa"},
        {"attack on", [] { return SendGM_AttackOn(); }, "05fa"},
        {"attack off", [] { return SendGM_AttackOff(); }, "06fa"},
        {"warning", [] { return SendGM_Warning("Neo", u"no"); }, "07fa" + kNeo + CountedHex(u"no")},
        {"watch", [] { return SendGM_Watch("Neo"); }, "08fa" + kNeo},
        {"amove", [] { return SendGM_AMove("Neo"); }, "09fa" + kNeo},
        {"move to position", [] { return SendGM_MoveToPosition(1.0f, 2.0f, 0x0304); },
         "0afa 0000803f 00000040 0403"},
        {"cwatch", [] { return SendGM_CWatch("Neo"); }, "0bfa" + kNeo},
        {"cwatch off", [] { return SendGM_CWatchOff(); }, "0cfa"},
        {"silence", [] { return SendGM_Silence(0x0102, "Neo"); }, "0dfa 0201" + kNeo},
        {"silence off", [] { return SendGM_SilenceOff("Neo"); }, "0efa" + kNeo},
        {"stop on", [] { return SendGM_StopOn(0x0304, "Neo"); }, "0ffa 0403" + kNeo},
        {"stop off", [] { return SendGM_StopOff("Neo"); }, "10fa" + kNeo},
        {"move to map", [] { return SendGM_MoveToMap(0x0506); }, "11fa 0605"},
        {"move guild", [] { return SendGM_MoveGuild(1.0f, -1.0f, 7, "Wolves"); },
         "12fa 0000803f 000080bf 0700" + kWolves},
        {"pvp on", [] { return SendGM_PvpOn(); }, "16fa"},
        {"pvp off", [] { return SendGM_PvpOff(); }, "17fa"},
        {"xcall", [] { return SendGM_XCall(3); }, "18fa 03"},
        {"asummon", [] { return SendGM_ASummon("Neo"); }, "24fa" + kNeo},
        {"kick", [] { return SendGM_Kick("Neo"); }, "25fa" + kNeo},
        {"auction register", [] { return SendGM_AuctionRegister(1); }, "30fa 01"},
        {"akick", [] { return SendGM_AKick("Neo"); }, "31fa" + kNeo},
        {"remove cooldown", [] { return SendGM_RemoveCooldown(); }, "36fa"},
        {"bsummon", [] { return SendGM_BSummon("Neo", 2.0f, 1.0f, 9); },
         "37fa" + kNeo + "00000040 0000803f 0900"},
        {"name command", [] { return SendGM_NameCommand("Neo"); }, "38fa" + kNeo},
        {"set", [] { return SendGM_Set(1, 0x02030405, "Neo"); }, "39fa 01 05040302" + kNeo},
        {"query", [] { return SendGM_Query("Neo"); }, "01f9" + kNeo},
        {"party summon", [] { return SendGM_PartySummon("Neo", 1.0f, 2.0f, 3); },
         "0cf9" + kNeo + "0000803f 00000040 0300"},
        {"mob kill area", [] { return SendGM_MobKillArea(5); }, "10f9 05000000"},
        {"gm notice", [] { return SendGM_GmNotice(u"hi"); }, "06f9" + CountedHex(u"hi")},
        {"c notice", [] { return SendGM_CNotice(1, u"hi"); }, "07f9 0100" + CountedHex(u"hi")},
        {"w notice", [] { return SendGM_WNotice("Neo", 2, u"hi"); },
         "08f9" + kNeo + "0200" + CountedHex(u"hi")},
        {"zone notice", [] { return SendGM_ZoneNotice(3, u"hi"); },
         "09f9 0300" + CountedHex(u"hi")},
        {"b notice", [] { return SendGM_BNotice(4, 5, u"hi"); },
         "0af9 04 0500" + CountedHex(u"hi")},
        {"new notice", [] { return SendGM_NewNotice(1, 2, 3, 4, u"hi"); },
         "0df9 01 02000000 03 03 04000000" + WideHex(u"hi")},
        {"notice", [] { return SendGM_Notice(6, u"hi"); }, "35fa 0600" + CountedHex(u"hi")},
        {"apower", [] { return SendGM_APower("Neo", 7); }, "01f6" + kNeo + "07"},
        {"apower cancel", [] { return SendGM_APowerCancel("Neo"); }, "02f6" + kNeo},
        {"cmd", [] { return SendGM_Cmd("ab"); }, "03f6 03 616200"},
        {"spam ban time", [] { return SendGM_SpamBanTime(1); }, "07f6 01000000"},
        {"spam max", [] { return SendGM_SpamMaxMessages(2); }, "08f6 02000000"},
        {"spam same", [] { return SendGM_SpamSameMessages(3); }, "09f6 03000000"},
        {"open grb", [] { return SendGM_OpenGrb(); }, "10f6"},
        {"close grb", [] { return SendGM_CloseGrb(); }, "11f6"},
        {"server on", [] { return SendGM_ServerOn(); }, "06f7"},
        {"server off", [] { return SendGM_ServerOff(); }, "07f7"},
        {"shutdown", [] { return SendGM_Shutdown(); }, "08f7"},
        {"aban", [] { return SendGM_ABan(0x0102, "Neo"); }, "0af7 0201" + kNeo},
        {"aban cancel", [] { return SendGM_ABanCancel("Neo"); }, "0bf7" + kNeo},
        {"one kill", [] { return SendGM_OneKill(1); }, "12f7 01000000"},
        {"ban", [] { return SendGM_Ban(0x0304, "Neo"); }, "05f8 0403" + kNeo},
        {"ban cancel", [] { return SendGM_BanCancel("Neo"); }, "06f8" + kNeo},
        {"ban spam", [] { return SendGM_BanSpam("abc"); }, "34fa 61626300"},
        {"unban spam", [] { return SendGM_UnbanSpam("ab"); }, "29fa 616200"},
        {"make item", [] { return SendGM_MakeItem(1, 2, 3); }, "02f7 010203"},
        {"recall item", [] { return SendGM_RecallItem("Neo", 4, 5); }, "03f7" + kNeo + "0405"},
        {"mob make all", [] { return SendGM_MobMakeAll(0x0102, 3); }, "0ff7 0201 03"},
        {"iclear", [] { return SendGM_IClear("Neo"); }, "02f8" + kNeo},
        {"eclear", [] { return SendGM_EClear("Neo"); }, "03f8" + kNeo},
        {"quest on", [] { return SendGM_QuestOn(0x0A0B); }, "09f8 0b0a"},
        {"quest off", [] { return SendGM_QuestOff(0x0C0D); }, "0af8 0d0c"},
        {"quest add", [] { return SendGM_QuestAdd("Neo", 0x0102); }, "0bf8" + kNeo + "0201"},
        {"quest remove", [] { return SendGM_QuestRemove("Neo", 0x0304); }, "0cf8" + kNeo + "0403"},
        {"F80E", [] { return SendGM_OpF80E("Neo"); }, "0ef8" + kNeo},
        {"event add", [] { return SendGM_EventAdd("Neo", "Neo"); }, "0ff8" + kNeo + kNeo},
        {"guild grade", [] { return SendGM_GuildGrade("Wolves", "Neo", 2); },
         "13fa" + kWolves + kNeo + "02"},
        {"guild rank", [] { return SendGM_GuildRank("Wolves", 3); }, "14fa" + kWolves + "03"},
        {"guild point", [] { return SendGM_GuildPoint("Wolves", 0x01020304); },
         "15fa" + kWolves + "04030201"},
        {"guild grade 2", [] { return SendGM_GuildGrade2("Wolves", 5, 6); },
         "1bfa" + kWolves + "05000000 06"},
        {"new rand simulate", [&] { return SendGM_NewRandSimulate(1, 2, 3, r1, r2, 4, 5); },
         "21fa 01000000 02000000 03000000 0102030405060708 090a0b0c0d0e0f10 04000000 05"},
        {"mob make", [] { return SendGM_MobMake(0x0102, 3); }, "26fa 0201 03"},
        {"mob erase", [] { return SendGM_MobErase(0x0405, 6); }, "27fa 0504 06"},
        {"mob erase target", [] { return SendGM_MobEraseTarget(7); }, "28fa 07000000"},
        {"npc make", [] { return SendGM_NpcMake(1, 0x0203, 4); }, "32fa 01 0302 04"},
        {"npc erase", [] { return SendGM_NpcErase(5, 0x0607, 8); }, "33fa 05 0706 08"},
    });
}

TEST(GmRequests, NoticeTextsCommandTextAndLimits) {
    const std::string twoHundred(200, 'c');
    // These lie on both sides of the one-byte limit: with the terminator, 254 characters count as
    // 255 and still fit, while 255 would need 256. The long one takes 2101 * 2 = 4202 bytes of
    // text, for the two senders whose count is two bytes wide and does not stop it.
    const std::u16string u254(254, u'n'), u255(255, u'n'), huge(2100, u'h');
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The limit of 128 includes the terminator: of the 200 letters 127 are kept, a NUL is added,
    // and the count byte reads 0x80. The record is therefore 2 + 1 + 128 = 131 bytes. Cutting at
    // 128 letters would leave no room for the NUL.
    std::string cmd128 = "03f6 80" + velmor::test::ToHex(std::vector<uint8_t>(127, 'c')) + "00";
    // A missing text and an empty one differ. The notices given a null pointer end in a count of 0
    // with no text after it, while the new notice with an empty text has a count of 1 and a lone
    // terminator, 0000. A null command also counts 1, for its single NUL. Move to position sends
    // its values as they are, NaN as 0000c07f and infinity as 0000807f, whereas both summons and
    // the guild move refuse such a coordinate. An empty expected string again means that no record
    // goes out.
    ExpectRequests({
        {"w notice without text ends it", [] { return SendGM_WNotice("Neo", 2, nullptr); },
         "08f9" + kNeo + "0200 00"},
        {"c notice without text", [] { return SendGM_CNotice(1, nullptr); }, "07f9 0100 00"},
        {"zone notice without text", [] { return SendGM_ZoneNotice(1, nullptr); }, "09f9 0100 00"},
        {"b notice without text", [] { return SendGM_BNotice(1, 2, nullptr); }, "0af9 01 0200 00"},
        {"notice without text", [] { return SendGM_Notice(1, nullptr); }, "35fa 0100 00"},
        {"new notice, empty text", [] { return SendGM_NewNotice(1, 2, 3, 4, u""); },
         "0df9 01 02000000 03 01 04000000 0000"},
        {"cmd cut to 128 with the NUL last", [&] { return SendGM_Cmd(twoHundred.c_str()); },
         cmd128},
        {"cmd null", [] { return SendGM_Cmd(nullptr); }, "03f6 01 00"},
        {"ban spam, empty", [] { return SendGM_BanSpam(""); }, "34fa 00"},
        {"move to position is never held back", [&] { return SendGM_MoveToPosition(nan, inf, 1); },
         "0afa 0000c07f 0000807f 0100"},
        {"bsummon nan", [&] { return SendGM_BSummon("Neo", nan, 0, 1); }, ""},
        {"party summon inf", [&] { return SendGM_PartySummon("Neo", 0, -inf, 1); }, ""},
        {"move guild inf", [&] { return SendGM_MoveGuild(inf, 0, 1, "Wolves"); }, ""},
        {"new notice 255", [&] { return SendGM_NewNotice(0, 0, 0, 0, u255.c_str()); }, ""},
        {"notice 255", [&] { return SendGM_Notice(0, u255.c_str()); }, ""},
        {"warning 255", [&] { return SendGM_Warning("Neo", u255.c_str()); }, ""},
        {"F202 past the frame", [&] { return SendGMInterface_OpF202(0, 0, huge.c_str()); }, ""},
        {"F203 past the frame", [&] { return SendGMInterface_OpF203(0, "Neo", huge.c_str()); }, ""},
    });
    // Installed only after the table above has run, because one recorder may be active at a time.
    RecordingTransport transport;
    // The longest text that is still sent, checked by size and count instead of by its full hex.
    SendGM_NewNotice(0, 0, 0, 0, u254.c_str());
    ASSERT_EQ(transport.Sent().size(), 1u);
    // The part before the text is 2 for the opcode, then 1, 4, 1, 1 for the count and 4, which
    // makes 13; the text adds 254 characters and a terminator at two bytes each, so the record is
    // 523 bytes long.
    EXPECT_EQ(transport.Sent()[0].size(), 13u + 2 * 255);
    // The count follows the opcode and the first three arguments, 2 + 1 + 4 + 1 = 8 bytes, so its
    // index is 8. At 255 it holds the largest value a byte can, and one more character would wrap
    // it to 0.
    EXPECT_EQ(transport.Sent()[0][8], 255);
}
