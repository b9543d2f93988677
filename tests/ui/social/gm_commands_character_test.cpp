// The game master's commands on characters: the requests and feedback lines of the GM's own
// character, movement and discipline, and the local switches they turn.
#include <gtest/gtest.h>

#include "app/settings/settings.h"
#include "state/game_data.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tables/text/msg_params.h"
#include "tests/ui/social/gm_commands_fixture.h"
#include "world/world_mgr.h"

namespace text_test {
namespace {

// Types GM command lines into the chat window and compares what they leave behind: request bytes,
// queued feedback, printed messages and lines, and the return value. Table rows go through the
// fixture's Check, which empties the feedback and print lists as it compares, so one row's
// leftovers don't reach the next. Switches that only turn local state are run directly and read
// back from the settings, world and game data. Requests are hex text: the opcode low byte first,
// then its fields.
TEST_F(GmCommandsTest, OwnCharacterAndMovement) {
    // Map 5 tells two defaults apart: without a map, /bmove sends the current one as 05 00, while
    // /cmove, /bsummon and /partysummon send ff ff, the same 16-bit -1 that /gmove is given
    // outright.
    g_GameData.m_MapId = 5;
    const GmCase cases[] = {
        {u"/char on", {u"M263"}, {"01 fa"}},
        {u"/char off", {u"M264"}, {"02 fa"}},
        {u"/attack on", {u"M265"}, {"05 fa"}},
        {u"/pvpon", {u"M266"}, {"16 fa"}},
        {u"/auctionregister close", {u"M924"}, {"30 fa 00"}},
        {u"/CheckBuildVersion", {}, {}, {}, {{u"BuildVersion: 300030002000a", 13}}},
        {u"/itemlv -1", {}, {}},
        {u"/xcall 2", {}, {"18 fa 01"}, {{336, 36}}},
        {u"/xcall 3", {}, {}, {{2022, 36}}},
        {u"/xcall", {}, {}, {{2022, 36}}},
        // No map given: the current one; a map: that one.
        {u"/bmove 100 200",
         {u"[100,200] M268"},
         {"0a fa" + FloatHex(100) + FloatHex(200) + "05 00"}},
        {u"/bmove 1 2 9", {u"[map9, 1,2] M268"}, {"0a fa" + FloatHex(1) + FloatHex(2) + "09 00"}},
        {u"/cmove", {u"M269"}, {"11 fa ff ff"}},
        {u"/cmove 7", {u"[map7] M269"}, {"11 fa 07 00"}},
        {u"/gmove 1 2 -1 Guild",
         {u"szGuildName : [1,2] M268"},
         {"12 fa" + FloatHex(1) + FloatHex(2) + "ff ff" + NameHex("Guild", 25)}},
        {u"/amove ", {u"M267"}, {"09 fa" + NameHex("")}},
        {u"/amove Bob", {u"M267"}, {"09 fa" + kBob}},
        {u"/asummon Bob", {u"M279", u"M280"}, {"08 fa" + kBob, "24 fa" + kBob}},
        {u"/bsummon Bob 1 2",
         {u"M279", u"[Bob]\uB97C [1, 2]M281"},
         {"08 fa" + kBob, "37 fa" + kBob + FloatHex(1) + FloatHex(2) + "ff ff"}},
        {u"/bsummon Kim 1 2 3",
         {u"M279", u"[Kim]\uC744 [map3, 1, 2]M281"},
         {"08 fa" + NameHex("Kim"),
          "37 fa" + NameHex("Kim") + FloatHex(1) + FloatHex(2) + "03 00"}},
        {u"/partysummon Bob 4 5",
         {u"[Bob]\uB97C [4, 5]M281"},
         {"0c f9" + kBob + FloatHex(4) + FloatHex(5) + "ff ff"}},
        {u"/quiry Bob", {u"M278"}, {"01 f9" + kBob}},
    };
    for (const GmCase& c : cases) {
        Check(c);
    }
}

TEST_F(GmCommandsTest, Discipline) {
    // Numbers travel low byte first, so 30 is 1e 00, and /silence without a number sends 0. The
    // ban number is cut to 16 bits: 65536 becomes 0 and queues M290, where 3 queues M291. The text
    // of /warning is counted in UTF-16 units with its terminator: "behave" gives 6 + 1 = 7.
    const GmCase cases[] = {
        {u"/silence 30 Bob", {u"M274"}, {"0d fa 1e 00" + kBob}},
        {u"/silence Bob", {u"M274"}, {"0d fa 00 00" + kBob}},
        {u"/silence off Bob", {u"M275"}, {"0e fa" + kBob}},
        {u"/stopon 5 Bob", {u"M276"}, {"0f fa 05 00" + kBob}},
        {u"/ban 65536 x", {u"M290"}, {"05 f8 00 00" + NameHex("x")}},
        {u"/ban 3 x", {u"M291"}, {"05 f8 03 00" + NameHex("x")}},
        {u"/aban 2 x", {u"M291"}, {"0a f7 02 00" + NameHex("x")}},
        {u"/bancan Bob", {u"M292"}, {"06 f8" + kBob}},
        {u"/kick Bob", {u"M289"}, {"25 fa" + kBob}},
        {u"/akick Bob", {u"M289"}, {"31 fa" + kBob}},
        {u"/apower 4 Bob", {u"M329"}, {"01 f6" + kBob + "04"}},
        {u"/iclear", {u"M283"}, {"02 f8" + NameHex("Hero")}},
        {u"/eclear Bob", {u"M284"}, {"03 f8" + kBob}},
        {u"/set Bob str 5", {u"M294 Bob str"}, {"39 fa 05 05 00 00 00" + kBob}},
        {u"/set Bob foo 5", {}, {}, {{293, 13}}},
        {u"/auctionrecall Bob 7", {}, {"19 fa" + kBob + "07 00 00 00"}, {{7140, 13}}},
        {u"/auctionsearch Bob", {}, {"1a fa" + kBob}, {{7141, 13}}},
        {u"/warning Bob \"behave\"",
         {u"M270"},
         {"07 fa" + kBob + "07 62 00 65 00 68 00 61 00 76 00 65 00 00 00"}},
        // A name longer than the field keeps its first 20 bytes.
        {u"/watch ABCDEFGHIJKLMNOPQRSTUVWXYZ",
         {u"M271"},
         {"08 fa" + NameHex("ABCDEFGHIJKLMNOPQRST")}},
    };
    for (const GmCase& c : cases) {
        Check(c);
    }
}

TEST_F(GmCommandsTest, BanValueParameterIsItsLow16Bits) {
    Run(u"/ban 65537 x");
    EXPECT_EQ(g_MsgParams.ParamV, 1);
    EXPECT_EQ(Sent(), std::vector<std::string>{Hex("05 f8 01 00" + NameHex("x"))});
}

// The stored name decides whether there is a watch to stop, so the three lines must run in this
// order. The stop request carries no name.
TEST_F(GmCommandsTest, ChatWatchStartsAndStops) {
    // Nothing watched: stopping does nothing.
    Check({u"/cwatch off", {}, {}});
    Check({u"/cwatch Bob", {u"M272"}, {"0b fa" + kBob}});
    EXPECT_STREQ(Chat().m_szWatchedName, "Bob");
    Check({u"/cwatch off", {u"M273"}, {"0c fa"}});
    EXPECT_STREQ(Chat().m_szWatchedName, "");
}

TEST_F(GmCommandsTest, ViewSwitches) {
    // The settings are global, so the fog distances are saved here and put back at the end. A
    // failed EXPECT doesn't leave the function, so the restore is still reached.
    const float fog[2] = {g_Settings.m_fFogStart, g_Settings.m_fFogEnd};
    g_Settings.USER.MY_NAME = 1;
    // "on" means hidden, so it writes 0 to both the setting and the character's flag, and "off"
    // writes 1.
    EXPECT_TRUE(Run(u"/hideme on"));
    EXPECT_EQ(g_Settings.USER.MY_NAME, 0);
    EXPECT_EQ(own_->ownNameShown, 0);
    EXPECT_TRUE(Run(u"/hideme off"));
    EXPECT_EQ(g_Settings.USER.MY_NAME, 1);
    EXPECT_EQ(own_->ownNameShown, 1);

    g_GameData.m_TacticsZoneDisplay = 0;
    Run(u"/tacticszone");
    EXPECT_EQ(g_GameData.m_TacticsZoneDisplay, 1);
    Run(u"/tacticszone");
    EXPECT_EQ(g_GameData.m_TacticsZoneDisplay, 0);

    // The number is read from whatever follows the command word, with or without a space. Blank
    // text counts as 0 and overwrites the earlier 100.
    Run(u"/fogstart100");
    EXPECT_EQ(g_Settings.m_fFogStart, 100.0f);
    Run(u"/fogend 350");
    EXPECT_EQ(g_Settings.m_fFogEnd, 350.0f);
    Run(u"/fogstart ");
    EXPECT_EQ(g_Settings.m_fFogStart, 0.0f);

    Run(u"/CamLimit off");
    EXPECT_EQ(g_WorldMgr.cameraLimit, 0);
    Run(u"/camlimit on");
    EXPECT_EQ(g_WorldMgr.cameraLimit, 1);

    Run(u"/autocure");
    EXPECT_EQ(Chat().m_bAutoCure, 1);
    Run(u"/noautocure");
    EXPECT_EQ(Chat().m_bAutoCure, 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Queue().empty());
    g_Settings.m_fFogStart = fog[0];
    g_Settings.m_fFogEnd = fog[1];
}

// The player's character, recording its appearance rebuilds.
class RebuiltCharacter : public CCharacter {
public:
    void ApplyAppearance() override { ++rebuilt; }
    int rebuilt = 0;
};

TEST_F(GmCommandsTest, ItemLevelSetsTheLooksAndTellsTheValue) {
    RebuiltCharacter own;
    // The world now points at an object on this test's stack, so the pointer must be cleared
    // before the test returns.
    g_WorldMgr.myCharacter = &own;
    EXPECT_TRUE(Run(u"/itemlv 300"));
    // Only the low byte reaches the character: 300 - 256 = 44. The message parameter keeps the
    // full 300.
    EXPECT_EQ(own.itemLevel, 44);
    EXPECT_EQ(own.rebuilt, 1);
    EXPECT_EQ(TakePrinted(), (Printed{{218, 7}}));
    EXPECT_EQ(g_MsgParams.ParamV, 300);
    EXPECT_EQ(std::u16string(g_MsgParams.ParamP), u"M5289");

    Run(u"/itemlv -1");
    Run(u"/itemlv");
    EXPECT_EQ(own.itemLevel, 44);
    EXPECT_EQ(own.rebuilt, 1);
    EXPECT_TRUE(TakePrinted().empty());

    // Without a character the line is still printed.
    g_WorldMgr.myCharacter = nullptr;
    Run(u"/itemlv 3");
    EXPECT_EQ(TakePrinted(), (Printed{{218, 7}}));
}

TEST_F(GmCommandsTest, CureClearsEveryReuseAndNamesTheGmByDefault) {
    // Two skills, so that clearing just the first would fail. They start at 5000 because a zero
    // start would pass without the command.
    H().Game().Skill(10, 1).Skill(11, 2);
    for (size_t i = 0; i < g_GameData.m_Skills.Size(); ++i) {
        g_GameData.m_Skills.GetAt(i)->reuseLeft = 5000;
    }
    Check({u"/cure", {u"M282"}, {"38 fa" + NameHex("Hero")}});
    for (size_t i = 0; i < g_GameData.m_Skills.Size(); ++i) {
        EXPECT_EQ(g_GameData.m_Skills.GetAt(i)->reuseLeft, 0u);
    }
    Check({u"/cure Bob", {u"M282"}, {"38 fa" + kBob}});
}

TEST_F(GmCommandsTest, EffectPositionChangesOneAxisOfANamedEffect) {
    g_ExcelXmlData.m_EffectNames.emplace("fx", EffectEntry{});
    const EffectEntry& fx = g_ExcelXmlData.m_EffectNames.at("fx");
    // The rows build on one another: /effectposz still reports the 1.5 that /effectposx left. A
    // missing or an extra word after the command gives the bad command line.
    const GmCase cases[] = {
        {u"/effectposx fx 1.5",
         {},
         {},
         {},
         {{u"Position change success. Name: fx, Pos: 1.5 0.0 0.0", 4}}},
        {u"/effectposz fx -2",
         {},
         {},
         {},
         {{u"Position change success. Name: fx, Pos: 1.5 0.0 -2.0", 4}}},
        // Another axis letter changes nothing but still reports.
        {u"/effectposw fx 1",
         {},
         {},
         {},
         {{u"Position change success. Name: fx, Pos: 1.5 0.0 -2.0", 4}}},
        {u"/effectposx fx", {}, {}, {}, {{u"ERROR: Bad command.", 2}}},
        {u"/effectposx fx 1 2", {}, {}, {}, {{u"ERROR: Bad command.", 2}}},
        {u"/effectpos", {}, {}, {}, {{u"ERROR: Bad command.", 2}}},
        {u"/effectposx nothing 1", {}, {}, {}, {{u"ERROR: Unknown effect name.", 2}}},
    };
    for (const GmCase& c : cases) {
        Check(c);
    }
    EXPECT_EQ(fx.UserXpos, 1.5f);
    EXPECT_EQ(fx.UserYpos, 0.0f);
    EXPECT_EQ(fx.UserZpos, -2.0f);
    g_ExcelXmlData.m_EffectNames.erase("fx");
}


TEST_F(GmCommandsTest, LongNamesAreCutOnACharacterBoundary) {
    ASSERT_TRUE(plat::SetAnsiCodePage(plat::kCodePageKorean));
    // Eleven syllables of two bytes each: the field keeps ten (20 bytes), never half of one.
    Run(u"/watch " + std::u16string(11, u'\uAC00'));
    // Converted while the Korean code page is set, since the bytes depend on it.
    const std::string ten = plat::Utf16ToAnsi(std::u16string(10, u'\uAC00'));
    const std::vector<std::string> sent = Sent();
    // Reset before the assertion below, because a failed ASSERT leaves the test at once and would
    // keep the code page set.
    plat::ResetAnsiCodePage();
    // The length is checked before NameHex gets the string, because NameHex copies it into 21
    // bytes without a check of its own.
    ASSERT_EQ(ten.size(), 20u);
    EXPECT_EQ(sent, std::vector<std::string>{Hex("08 fa" + NameHex(ten))});
}

}  // namespace
}  // namespace text_test
