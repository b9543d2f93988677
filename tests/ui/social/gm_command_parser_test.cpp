// The GM command parser: which row a typed line picks, the level rule, the feedback queue that
// answered requests print from, and how the chat input line goes on with what the parser leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "state/net_work.h"
#include "state/state_hooks.h"
#include "tables/text/system_message.h"
#include "tests/ui/social/chat_window_fixture.h"
#include "ui/social/gm_command_parser.h"

namespace text_test {
namespace {

// Every command word as a game master types it, in the order the parser tries them.
// clang-format off
const std::u16string_view kWordsInOrder[] = {
    u"/char on", u"/removecd", u"/hideme on", u"/hideme off", u"/mobinfo", u"/CheckBuildVersion",
    u"/char off", u"/attack on", u"/attack off", u"/auctionregister open",
    u"/auctionregister close", u"/effectpos", u"/amove ", u"/bmove ", u"/cmove",
    u"/EventForceComplete", u"/eventforceupdate", u"/bypassvoid", u"/itemlv", u"/xcall",
    u"/tacticszone", u"/fogstart ", u"/fogend ", u"/itemlist ", u"/gmove ", u"/warning ",
    u"/watch ", u"/cwatch off", u"/cwatch ", u"/silence off", u"/silence ", u"/stopon ",
    u"/stopoff ", u"/newrandsimulate", u"/asummon ", u"/kick ", u"/mmake ", u"/mera t", u"/mera ",
    u"/nmake ", u"/nera ", u"/unbanSpam", u"/banSpam", u"/camlimit on", u"/camlimit off",
    u"/notice ", u"/bsummon ", u"/cure", u"/autocure", u"/noautocure", u"/set ", u"/mobkillarea ",
    u"/quiry ", u"/partysummon ", u"/item ", u"/mob ", u"/guildgrade ", u"/guildgrade2 ",
    u"/guildrank ", u"/guildpoint ", u"/챗공지해제", u"/귓공지해제", u"/공지해제", u"/맵공지해제", u"/종족공지해제",
    u"/gmnotice ", u"/cnotice ", u"/wnotice ", u"/znotice ", u"/bnotice ", u"/auctionrecall ",
    u"/auctionsearch ", u"/iclear", u"/eclear", u"/퀘스트오픈 ", u"/queston ", u"/퀘스트다운 ",
    u"/questoff ", u"/퀘스트추가 ", u"/questadd ", u"/pvpon", u"/pvpoff", u"/퀘스트삭제 ", u"/questrem ",
    u"/event on ", u"/event off ", u"/eventadd ", u"/eventrem ", u"/bancan ", u"/ban ", u"/imake ",
    u"/recallitem ", u"/getitem ", u"/getmounts", u"/몹생성 ", u"/몹삭제 ", u"/mmakeall ", u"/몹생성전체 ",
    u"/onekillon", u"/onekilloff", u"/NPC생성 ", u"/NPC삭제 ", u"/akick ", u"/abancan ", u"/aban ",
    u"/server on", u"/server off", u"/shutdown", u"/apower ", u"/apowercan ", u"/cmd ",
    u"/nnotice ", u"/nznotice ", u"/nbnotice ", u"/rnnotice", u"/rbnnotice", u"/rznotice",
    u"/SpamBanTime", u"/SpamMaxMessages", u"/SpamSameMessages", u"/opengrb", u"/closegrb",
};
// clang-format on

TEST(GmCommandMatching, EveryWordPicksItsOwnRow) {
    ASSERT_EQ(GmCommandRows().size(), std::size(kWordsInOrder));
    for (size_t i = 0; i < std::size(kWordsInOrder); ++i) {
        SCOPED_TRACE(plat::Utf16ToUtf8(kWordsInOrder[i]));
        EXPECT_EQ(FindGmCommand(kWordsInOrder[i]), static_cast<int32_t>(i + 1));
    }
}

TEST(GmCommandMatching, LinesPickTheFirstMatchingRow) {
    const struct {
        std::u16string line;
        int32_t row;  // 0: none
    } cases[] = {
        {u"/cwatch off", 28},
        {u"/cwatch Bob", 29},
        {u"/silence off", 30},
        {u"/silence Bob 10", 31},
        {u"/mera t 5", 38},
        {u"/mera 5", 39},
        {u"/server on", 106},
        {u"/server off", 107},
        {u"/bypassvoid", 18},
        {u"/bypassvoid x", 0},
        {u"/pvpon", 81},
        {u"/pvpon 1", 0},
        {u"/pvpoff now", 82},
        {u"/fogstart100", 22},
        {u"/fogend5", 23},
        {u"/kick", 36},
        {u"/kickBob", 36},
        {u"/rbnnotic", 116},
        {u"/CAMLIMIT on", 44},
        {u"/CamLimit OFF", 45},
        {u"/NEWRANDSIMULATE 1 2 3 Bob", 34},
        {u"/OneKillOn", 99},
        {u"/OPENGRB", 121},
        {u"/Kick x", 0},
        {u"/CHAR ON", 0},
        {u"/npc\uC0DD\uC131 1 2 3", 101},
        {u"/NPC\uC0DD\uC131 ", 101},
        {u"/Npc\uC0AD\uC81C 1 2 3", 102},
        {u"/NPC\uC0DD\uC0DD ", 0},
        {u"/\uBAB9\uC0DD\uC131\uC804\uCCB4 5 1", 98},
        {u"/\uBAB9\uC0DD\uC131 5 1", 95},
        {u"/\uC885\uC871\uACF5\uC9C0\uD574\uC81C", 65},
        {u"/\uACF5\uC9C0\uD574\uC81C", 63},
        {u"/unbanSpam x", 42},
        {u"/banSpam x", 43},
        {u"/ban x 10", 90},
        {u"/guildgrade2 G 1 2", 58},
        {u"/mmakeall 5 1", 97},
        {u"/mmake 5 1", 37},
        {u"/auctionregister opened", 10},
        {u"/", 0},
        {u"", 0},
        {u"hello", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindGmCommand(c.line), c.row) << plat::Utf16ToUtf8(c.line);
    }
}

// ---- The level rule, the feedback queue and the input line ----

class GmCommandTest : public ChatWindowTest {
protected:
    void SetUp() override {
        ChatWindowTest::SetUp();
        SystemMessages().Set(263, u"Character shown");
        SystemMessages().Set(264, u"Character hidden");
        GetStateHooks().textChatLine = [this](const std::u16string& text, int32_t colour, int32_t) {
            texts_.emplace_back(text, colour);
        };
        g_pNetWork = &net_;
        // The command history goes to the test's own folder, starting empty.
        savedHistoryFile_ = g_GameData.m_UsedCommandFile;
        g_GameData.m_UsedCommandFile = "UsedCommand.ini";
        g_GameData.m_UsedCommands.clear();
    }
    void TearDown() override {
        g_GameData.m_UsedCommands.clear();
        g_GameData.m_UsedCommandFile = savedHistoryFile_;
        g_pNetWork = nullptr;
        GetStateHooks().textChatLine = nullptr;
        ChatWindowTest::TearDown();
    }
    // The messages printed since the last call.
    std::vector<int32_t> Printed() {
        std::vector<int32_t> ids;
        for (const auto& line : H().chat) {
            ids.push_back(line.id);
        }
        H().chat.clear();
        return ids;
    }
    std::vector<std::string> Recorded() {
        std::vector<USED_COMMAND> found;
        g_GameData.FindUsedCommands("", found);
        std::vector<std::string> texts;
        for (const USED_COMMAND& command : found) {
            texts.push_back(command.text);
        }
        return texts;
    }

    CNetWork net_;
    std::string savedHistoryFile_;
    std::vector<std::pair<std::u16string, int32_t>> texts_;  // text, colour
};

TEST_F(GmCommandTest, LevelRule) {
    const struct {
        std::u16string line;
        uint8_t authority;
        bool taken;
        bool refused;  // message 254 printed once
    } cases[] = {
        {u"/guildrank G 1", 4, true, false},  // level 4
        {u"/guildrank G 1", 5, true, true},
        {u"/char on", 5, true, false},  // level 5
        {u"/char on", 6, true, true},
        {u"/iclear Bob", 3, true, false},  // level 3
        {u"/iclear Bob", 4, true, true},
        {u"/imake 1 2", 2, true, false},  // level 2
        {u"/imake 1 2", 3, true, true},
        {u"/cmd go", 1, true, false},  // level 1
        {u"/cmd go", 2, true, true},
        {u"/OpenGrb", 0, true, false},
        // A refused name switch leaves the line to the input line.
        {u"/hideme on", 6, false, true},
        {u"/hideme off", 6, false, true},
        {u"/hideme on", 5, true, false},
        // Rows without a level serve every game master.
        {u"/mobinfo", 10, true, false},
        {u"/camlimit on", 10, true, false},
        {u"/autocure", 10, true, false},
        {u"/mmakeall 5 1", 10, true, false},
        {u"/pvpon", 10, true, false},
        {u"/nothing", 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(plat::Utf16ToUtf8(c.line) + " at " + std::to_string(c.authority));
        g_GameData.m_AuthLevel = c.authority;
        EXPECT_EQ(Chat().ExecuteGmCommand(c.line.c_str()), c.taken);
        // A refused line prints the level message and does nothing else; a permitted one runs
        // its command, which never prints the level message.
        const std::vector<int32_t> printed = Printed();
        if (c.refused) {
            EXPECT_EQ(printed, std::vector<int32_t>{254});
            EXPECT_TRUE(Sent().empty());
        } else {
            EXPECT_EQ(std::count(printed.begin(), printed.end(), 254), 0);
            Sent();
        }
    }
}

TEST_F(GmCommandTest, AnsweredRequestsPrintTheirQueuedLineInOrder) {
    QueueGmFeedback(263);
    QueueGmFeedback(999);  // no such message: nothing queued
    SystemMessages().Set(265, u"");
    QueueGmFeedback(265);  // an empty text: nothing queued
    QueueGmFeedbackText(u"");
    EXPECT_EQ(net_.m_CommandTexts, (std::deque<std::u16string>{u"Character shown"}));
    net_.OnPacket_F501(0);
    EXPECT_EQ(texts_, (std::vector<std::pair<std::u16string, int32_t>>{{u"Character shown", 46}}));
    EXPECT_TRUE(net_.m_CommandTexts.empty());

    // A request the server never answers leaves its line behind: the next answer prints it, and
    // each later answer prints the line of the request before its own.
    texts_.clear();
    QueueGmFeedback(263);  // never answered
    QueueGmFeedback(264);
    QueueGmFeedbackText(u"third");
    net_.OnPacket_F501(0);
    net_.OnPacket_F501(0);
    EXPECT_EQ(texts_, (std::vector<std::pair<std::u16string, int32_t>>{{u"Character shown", 46},
                                                                       {u"Character hidden", 46}}));
    EXPECT_EQ(net_.m_CommandTexts, (std::deque<std::u16string>{u"third"}));

    // Without the handler object there is no queue to fill.
    g_pNetWork = nullptr;
    QueueGmFeedback(263);
    EXPECT_EQ(net_.m_CommandTexts.size(), 1u);
}

TEST_F(GmCommandTest, TheInputLineRecordsTakenLinesAndGoesOnWithRefusedOnes) {
    g_GameData.m_IsGameMaster = 1;
    const struct {
        std::u16string line;
        uint8_t authority;
        std::vector<int32_t> printed;
        const char* request;  // "" nothing
        bool recorded;
    } cases[] = {
        {u"/cwatch Bob",
         5,
         {},
         "0b fa 42 6f 62 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
         true},
        {u"/ban Bob 10", 5, {254}, "", true},  // refused for its level, still taken
        {u"/bypassvoid x", 5, {253}, "", false},
        {u"/hideme on", 6, {254, 253}, "", false},
        {u"/UQGET", 5, {}, "01 f2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(plat::Utf16ToUtf8(c.line));
        g_GameData.m_AuthLevel = c.authority;
        const size_t before = Recorded().size();
        Type(c.line);
        EXPECT_FALSE(Chat().InputOpen());
        EXPECT_EQ(Printed(), c.printed);
        const std::vector<std::string> sent = Sent();
        if (c.request[0] == '\0') {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0], velmor::test::ToHex(velmor::test::FromHex(c.request)));
        }
        const std::vector<std::string> recorded = Recorded();
        EXPECT_EQ(recorded.size(), before + (c.recorded ? 1 : 0));
        if (c.recorded) {
            EXPECT_NE(std::find(recorded.begin(), recorded.end(), plat::Utf16ToAnsi(c.line)),
                      recorded.end());
        }
    }
}

TEST_F(GmCommandTest, ARecordedLineIsCutToWholeCharactersOf260Bytes) {
    ASSERT_TRUE(plat::SetAnsiCodePage(plat::kCodePageKorean));
    g_GameData.m_IsGameMaster = 1;
    g_GameData.m_AuthLevel = 0;
    // 7 units of the word, then Hangul of two bytes each: 261 bytes and more in ANSI.
    const std::u16string line = u"/NPC\uC0DD\uC131 " + std::u16string(130, u'\uAC00');
    Type(line);
    std::vector<USED_COMMAND> recorded;
    g_GameData.FindUsedCommands("/NPC", recorded);
    plat::ResetAnsiCodePage();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].text.size(), 259u);  // 7 + 126 syllables; the next would pass 260
    EXPECT_EQ(recorded[0].text.substr(0, 4), "/NPC");
}

}  // namespace
}  // namespace text_test
