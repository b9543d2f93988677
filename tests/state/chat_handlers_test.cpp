/*
 * Sends chat packets through Receive and compares the lines that come out of two hooks: m_lines
 * collects finished text, m_messages collects message ids whose name and text travel in
 * g_MsgParams. Characters in the fake world act as speakers, and their call logs show the speech
 * balloons. Faction, game master status, filter, party, union and block list decide whether a line
 * appears and how it reads. The last test calls the chat log's host hooks directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "app/settings/settings.h"
#include "state/chat_log_host.h"
#include "state/handlers/world_hooks.h"
#include "state/skill_stats.h"
#include "tables/datafile/monster_info.h"
#include "tables/tables_hooks.h"
#include "tables/text/chat_log_host.h"
#include "tables/text/msg_params.h"
#include "tests/state/net_work_fixture.h"
#include "tests/support/fake_world.h"

namespace velmor::test {
namespace {

using Calls = std::vector<std::string>;

// The length goes out as one byte counting UTF-16 units, so texts must stay within 255 units; a
// longer one would announce a wrong length.
std::vector<uint8_t> ChatText(const std::u16string& text) {
    PacketWriter w;
    w.U8(static_cast<uint8_t>(text.size()));
    for (char16_t c : text) {
        w.U16(c);
    }
    return w.Data();
}

// The head is taken by value, so the caller's vector stays as it was.
std::vector<uint8_t> Join(std::vector<uint8_t> head, const std::vector<uint8_t>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

class ChatHandlersTest : public NetWorkTest {
protected:
    using Line = std::tuple<std::u16string, int32_t, int32_t>;
    using MessageLine = std::tuple<int32_t, int32_t, int32_t>;

    // The player is put in faction 0 with the filter off. Speakers of faction 0 are therefore
    // friends and those of faction 1 foes, unless a test changes this.
    ChatHandlersTest() {
        ResetMsgParams();
        ResetWorldHandlerHooks();
        ResetPlayerProgress();
        g_Settings.USER.USE_FILTER = 0;
        g_GameData.m_Country = 0;
        GetStateHooks().textChatLine = [this](const std::u16string& text, int32_t colour,
                                              int32_t type) {
            m_lines.emplace_back(text, colour, type);
        };
        GetStateHooks().systemChatLine = [this](int32_t id, int32_t colour, int32_t type) {
            m_messages.emplace_back(id, colour, type);
            // ParamP is one global buffer that the next message overwrites, so its text is copied
            // while the line is being added.
            m_paramP.push_back(g_MsgParams.ParamP);
        };
    }
    ~ChatHandlersTest() override {
        g_Settings.USER.USE_FILTER = m_useFilter;
        GetTablesHooks().chat = {};
        ResetWorldHandlerHooks();
        ResetMsgParams();
        ResetPlayerProgress();
    }

    // Tests keep the returned reference while they add more speakers, so it must stay valid across
    // later calls to Add.
    FakeCharacter& Speaker(uint32_t id, const std::string& name, uint8_t faction) {
        FakeCharacter& c = m_world.Add(id, faction);
        c.Values().name = name;
        return c;
    }
    void Plain(uint16_t opcode, uint32_t sender, const std::u16string& text) {
        Receive(opcode, Join(PacketWriter().U32(sender).Data(), ChatText(text)));
    }
    void Named(uint16_t opcode, const std::string& name, const std::u16string& text) {
        Receive(opcode, Join(PacketWriter().Text(name, 21).Data(), ChatText(text)));
    }

    FakeWorld m_world;
    std::vector<Line> m_lines;
    std::vector<MessageLine> m_messages;
    std::vector<std::u16string> m_paramP;
    // Initialised before the constructor's body turns the filter off, so it holds the setting that
    // the destructor puts back.
    int32_t m_useFilter = g_Settings.USER.USE_FILTER;
};

TEST_F(ChatHandlersTest, PlainLinesBySenderFactionAndGameMaster) {
    Plain(0x1101, 5, u"hello");
    EXPECT_TRUE(m_lines.empty()) << "a sender out of view adds nothing";

    FakeCharacter& gm = Speaker(5, "Keeper", 1);
    // The 0xF101 form marks the speaker as a game master: the text stays readable although faction
    // 1 is the other side, and the colour is 43 instead of 36.
    Plain(0xF101, 5, u"hi all");
    EXPECT_EQ(m_lines, (std::vector<Line>{{u"Keeper\u00A0:\u00A0hi all", 43, 54}}));
    EXPECT_EQ(gm.Calls(), (Calls{"Say hi all"}));

    // Same faction: the line always, the balloon only when the filter finds nothing.
    m_lines.clear();
    FakeCharacter& friendly = Speaker(6, "Ayla", 0);
    g_Settings.USER.USE_FILTER = 1;
    GetTablesHooks().chat.FilterChatTextW = [](const char16_t* text, char16_t*, size_t) {
        return std::u16string(text).find(u"bad") != std::u16string::npos ? 2 : 0;
    };
    Plain(0x1101, 6, u"bad word");
    Plain(0x1101, 6, u"fine");
    EXPECT_EQ(m_lines, (std::vector<Line>{{u"Ayla\u00A0:\u00A0bad word", 36, 54},
                                          {u"Ayla\u00A0:\u00A0fine", 36, 54}}));
    EXPECT_EQ(friendly.Calls(), (Calls{"Say fine"}));

    // The other faction reads garbled (level 0 garbles every character) unless a game master
    // reads it.
    m_lines.clear();
    FakeCharacter& foe = Speaker(7, "Grosh", 1);
    Plain(0x1101, 7, u"ab");
    // From here the reader is a game master, and the same packet must come out ungarbled in both
    // the line and the balloon.
    g_GameData.m_IsGameMaster = 1;
    Plain(0x1101, 7, u"ab");
    // The other faction's lines have ordinary spaces around the colon, where the lines above have
    // no-break spaces.
    EXPECT_EQ(m_lines, (std::vector<Line>{{u"Grosh : ~~", 36, 54}, {u"Grosh : ab", 36, 54}}));
    EXPECT_EQ(foe.Calls(), (Calls{"Say ~~", "Say ab"}));

    m_lines.clear();
    friendly.Values().speechEnabled = 0;
    Plain(0x1101, 6, u"quiet");
    EXPECT_TRUE(m_lines.empty()) << "a speaker without speech adds nothing";
}

TEST_F(ChatHandlersTest, PartyLinesPerMemberOrOnceThroughTheUnion) {
    // Both entries carry member id 6, so one packet must give two lines, one for each matching
    // entry.
    for (const char* name : {"Ayla", "Ayla2"}) {
        auto* member = new PARTY_DATA{};
        member->memberId = 6;
        // The copy stops one byte short of the array, and the zeroed record supplies the
        // terminator.
        std::strncpy(member->name, name, sizeof member->name - 1);
        g_GameData.m_PartyList.Add(member);
    }
    Plain(0x1105, 6, u"go");
    EXPECT_EQ(m_messages, (std::vector<MessageLine>{{353, 37, 54}, {353, 37, 54}}));
    EXPECT_EQ(m_paramP, (std::vector<std::u16string>{u"Ayla", u"Ayla2"}));
    EXPECT_EQ(std::u16string(g_MsgParams.ParamB), u"go");

    m_messages.clear();
    m_paramP.clear();
    g_GameData.m_InUnion = 1;
    auto* unionMember = new PARTY_DATA{};
    unionMember->memberId = 6;
    std::strcpy(unionMember->name, "Ayla3");
    // Key 4 differs from member id 6, so the sender has to be found by the record's memberId and
    // not by the key. The two list entries are still there but must give no lines while m_InUnion
    // is set.
    g_GameData.m_PartyMap.Set(4, unionMember);
    Plain(0x1105, 6, u"go");
    EXPECT_EQ(m_messages, (std::vector<MessageLine>{{353, 37, 54}}));
    EXPECT_EQ(m_paramP, (std::vector<std::u16string>{u"Ayla3"}));
}

TEST_F(ChatHandlersTest, WhispersAndNamedLinesByKind) {
    std::vector<std::string> whisperNames;
    GetWorldHandlerHooks().addWhisperName = [&](const char* name) {
        whisperNames.push_back(name);
    };
    // Only 0x1102 has an extra byte in front of the name; the flag in each row adds it.
    const std::vector<std::tuple<uint16_t, bool, MessageLine>> cases = {
        {0x1102, true, {354, 38, 54}},
        {0x1103, false, {355, 40, 54}},
        {0x1104, false, {370, 39, 54}},
        {0x1108, false, {481, 50, 54}},
    };
    for (const auto& [opcode, echoFlag, line] : cases) {
        SCOPED_TRACE(opcode);
        m_messages.clear();
        std::vector<uint8_t> fields;
        if (echoFlag) {
            fields.push_back(0);
        }
        fields = Join(fields, PacketWriter().Text("Ayla", 21).Data());
        Receive(opcode, Join(fields, ChatText(u"psst")));
        EXPECT_EQ(m_messages, (std::vector<MessageLine>{line}));
        EXPECT_EQ(m_paramP.back(), u"Ayla");
    }
    // Four kinds of line were received, but only the whisper 0x1102 may record its name.
    EXPECT_EQ(whisperNames, (std::vector<std::string>{"Ayla"}));

    // A blocked name is dropped unless a game master whispers.
    auto* block = new BLOCK_DATA{};
    std::strcpy(block->name, "Grosh");
    g_GameData.m_Blocks.Add(block);
    m_messages.clear();
    Receive(0x1102, Join(Join({0}, PacketWriter().Text("Grosh", 21).Data()), ChatText(u"x")));
    EXPECT_TRUE(m_messages.empty());
    // Same sender and text as the dropped whisper; the opcode alone lets it through.
    Receive(0xF102, Join(Join({0}, PacketWriter().Text("Grosh", 21).Data()), ChatText(u"x")));
    EXPECT_EQ(m_messages, (std::vector<MessageLine>{{354, 38, 54}}));
}

TEST_F(ChatHandlersTest, MonsterSpeechNamesTheMonsterInBothKinds) {
    MONSTER_INFO info{};
    info.name = "Wolf";
    // The monster keeps a pointer to this local record, which therefore has to exist until the
    // last packet is handled.
    m_world.AddMonsterWithId(0x01020304).m_info = &info;
    // The first byte picks the colour: 0 gives 42 and 1 gives 50, with the same text.
    for (uint8_t first : {0, 1}) {
        Receive(0x1109, Join(PacketWriter().U8(first).U32(0x01020304).Data(), ChatText(u"grr")));
    }
    // Nothing has id 99, so this packet must leave the count of lines at two.
    Receive(0x1109, Join(PacketWriter().U8(0).U32(99).Data(), ChatText(u"grr")));
    EXPECT_EQ(m_lines, (std::vector<Line>{{u"Wolf : grr", 42, 54}, {u"Wolf : grr", 50, 54}}));
}

TEST_F(ChatHandlersTest, ShoutsOtherLinesAndNpcSounds) {
    Speaker(7, "Grosh", 1);
    // Shouts from the other faction are garbled like plain lines; only the colour, 41, differs.
    Plain(0x1107, 7, u"ab");
    EXPECT_EQ(m_lines, (std::vector<Line>{{u"Grosh : ~~", 41, 54}}));

    Receive(0x1106, {0});
    EXPECT_EQ(m_messages, (std::vector<MessageLine>{{331, 33, 13}}));

    // Only NPC 40 has a place. The request for 41 and the one with a zeroed name must stay silent,
    // which leaves one sound, played at this position.
    m_world.m_npcPlaces[40] = {{1.0f, 2.0f, 3.0f}, "Smith"};
    Receive(0x110B, PacketWriter().U32(40).Text("npc_hello.wav", 32).Data());
    Receive(0x110B, PacketWriter().U32(41).Text("npc_hello.wav", 32).Data());
    Receive(0x110B, PacketWriter().U32(40).Zeros(32).Data());
    EXPECT_EQ(m_world.Calls(), (Calls{"Sound npc_hello.wav 100"}));
    EXPECT_FLOAT_EQ(m_world.m_soundPositions.at(0).z, 3.0f);
}

TEST_F(ChatHandlersTest, EventNoticesShowTheirMessageAndValue) {
    // Unlike ChatText, this packet counts its characters in 16 bits.
    const auto notice = [this](const std::u16string& text) {
        PacketWriter w;
        w.U16(static_cast<uint16_t>(text.size()));
        for (char16_t c : text) {
            w.U16(c);
        }
        Receive(0xF106, w.Data());
    };
    // The last number replaces ParamV only when it is present and not 0: "-5" gives 5, while "-0"
    // and a missing number keep the 77 set before each packet.
    const std::vector<std::tuple<std::u16string, int32_t>> cases = {
        {u"EVENTMSG-1234-5", 5}, {u"EVENTMSG-1234-0", 77}, {u"EVENTMSG-1234", 77}};
    for (const auto& [text, v] : cases) {
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        m_messages.clear();
        g_MsgParams.ParamV = 77;
        notice(text);
        EXPECT_EQ(m_messages, (std::vector<MessageLine>{{356, 25, 10}}));
        EXPECT_EQ(g_MsgParams.ParamV, v);
    }
    // Without the EVENTMSG prefix the whole text is passed on in ParamB.
    notice(u"Server restarts soon");
    EXPECT_EQ(std::u16string(g_MsgParams.ParamB), u"Server restarts soon");
}

TEST_F(ChatHandlersTest, TheChatLogKeepsItsNoticesAndFlagsInTheGameState) {
    ChatLogHooks hooks;
    InstallChatLogHost(hooks);
    NOTICE_DATA notice{};
    notice.text[0] = u'A';
    // The result is the number of notices held after the call.
    EXPECT_EQ(hooks.AppendNotice(notice), 1u);
    notice.text[0] = u'B';
    EXPECT_EQ(hooks.AppendNotice(notice), 2u);
    hooks.RemoveOldestNotice();
    ASSERT_EQ(g_GameData.m_Notices.Size(), 1u);
    // A was appended first, so removing the oldest has to leave B.
    EXPECT_EQ((*g_GameData.m_Notices.begin())->text[0], u'B');

    // Cutting this value down to a byte would give 0; the hook has to report any nonzero flag as
    // 1.
    g_GameData.m_IsGameMaster = 0x100;
    EXPECT_EQ(hooks.AdminFlag(), 1);
    // Two different levels, so that swapped outputs would be caught.
    PlayerProgress().chatUnderstanding = 2;
    PlayerProgress().skillLevel2 = 3;
    uint8_t first = 0;
    uint8_t second = 0;
    hooks.GetGarbleLevels(first, second);
    EXPECT_EQ(std::tuple(first, second), std::tuple(2, 3));
}

}  // namespace
}  // namespace velmor::test
