// The other messages the fallback reads, applied through the program's registrations: server
// notices, the item creation result, the timed message, effects on entities, ticker notices and
// the announcement parameters.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/state/misc_fixture.h"

namespace velmor::test {
namespace {

using Notices = std::vector<std::pair<std::u16string, int32_t>>;

class MiscMessagesTest : public MiscHandlersTest {
protected:
    // The base constructor has already emptied the hooks and message tables, so these settings
    // survive. The item row must come before NameItem, which asserts that the item exists.
    MiscMessagesTest() {
        GetMiscHandlerHooks().addNewsNotice = [this](const char16_t* text, int32_t type) {
            // Stores a copy of the text, so the pointer need only be valid during the call.
            m_news.emplace_back(text, type);
        };
        SystemMessages().Set(900, u"The gates open");
        Build().ItemRows({{{"itemtype", 12}, {"itemtypeid", 34}}});
        NameItem(12, 34, "Blade");
    }
    // Sends a 0x0122 notice. Inside this class the name hides the type Notice of the base class.
    void Notice(uint32_t kind, uint32_t value) {
        Send(0x0122, PacketWriter().U32(kind).U32(value));
    }

    Notices m_news;
};

TEST_F(MiscMessagesTest, ServerNoticesGoToTheTickerOrTheChatLogByKind) {
    Notice(0, 900);
    Notice(2, 900);
    // The ticker type depends on the kind: 0 gives 1000 and 2 gives 1001.
    EXPECT_EQ(m_news, (Notices{{u"The gates open", 1000}, {u"The gates open", 1001}}));
    // Kind 1 and kinds well above the known ones share the chat log path.
    for (uint32_t kind : {1u, 5u, 200u}) {
        Notice(kind, 900);
    }
    EXPECT_EQ(m_lines, (std::vector<Line>{{900, 33, 5}, {900, 33, 5}, {900, 33, 5}}));
}

TEST_F(MiscMessagesTest, ANoticeWhoseMessageHasNoTextShowsNothing) {
    for (uint32_t kind : {0u, 1u, 2u, 3u}) {
        // Id 12034 is item 12:34 in decimal packing. Kind 3 would name that item, but without a
        // message 12034 in the first table it stays silent too.
        Notice(kind, 12034);  // an item id, but no message of that id
    }
    EXPECT_TRUE(m_news.empty());
    EXPECT_TRUE(m_lines.empty());
    EXPECT_TRUE(m_textLines.empty());
}

TEST_F(MiscMessagesTest, ItemNoticesFormatTheSecondTableSafelyWithTheItemsName) {
    // The first table only opens the way: its text is never shown, but without an entry the notice
    // is dropped. The shown text comes from entry 48 for kind 3 and 49 for kind 4.
    SystemMessages().Set(12034, u"present");
    SystemMessages().Set(12035, u"present");
    SystemMessages2().Set(48, u"%s was found");
    // A message text is data: only its one %s takes the name.
    SystemMessages2().Set(49, u"%s %s %n %999999d 100%%");
    Notice(3, 12034);
    Notice(4, 12034);
    Notice(3, 12035);  // no such item
    // In the second line the first %s became the name and %% became a single percent sign; the
    // other specifiers stay as plain text.
    EXPECT_EQ(m_textLines, (std::vector<TextLine>{{u"Blade was found", 33, 13},
                                                  {u"Blade %s %n %999999d 100%", 33, 13}}));
}

TEST_F(MiscMessagesTest, TheItemCreationViewGetsTheFirstPairsCutToFive) {
    struct Shown {
        std::vector<uint8_t> types, typeIds;
        uint8_t a, b;
    };
    std::vector<Shown> shown;
    GetMiscHandlerHooks().showItemCreateEffect =
        [&shown](const uint8_t* types, const uint8_t* typeIds, int count, uint8_t a, uint8_t b) {
            // Copies just the first count elements, so the recorded sizes show the count that the
            // hook was given.
            shown.push_back({{types, types + count}, {typeIds, typeIds + count}, a, b});
        };
    auto created = [this](uint8_t count) {
        Send(0x0565, PacketWriter()
                         .U32(0)
                         .Bytes({1, 2, 3, 4, 5})
                         .Bytes({11, 12, 13, 14, 15})
                         .U8(count)
                         .U8(7)
                         .U8(8));
    };
    // The packet always carries five pairs. A count of 2 passes two of them, 6 is cut to 5, and 5
    // is the largest that passes unchanged.
    created(2);
    created(6);
    created(5);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].types, (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(shown[0].typeIds, (std::vector<uint8_t>{11, 12}));
    EXPECT_EQ(shown[0].a, 7);
    EXPECT_EQ(shown[0].b, 8);
    // A count past the five pairs the answer holds is cut to them.
    EXPECT_EQ(shown[1].typeIds, (std::vector<uint8_t>{11, 12, 13, 14, 15}));
    EXPECT_EQ(shown[2].typeIds.size(), 5u);
}

TEST_F(MiscMessagesTest, ResultZeroShowsMessage7188ForSevenSeconds) {
    SystemMessages().Set(7188, u"Event starts");
    m_clock.SetMilliseconds(50000);
    Send(0x2801, PacketWriter().U8(1));
    // Result 1 must leave the message hidden, which is checked before result 0 shows it.
    EXPECT_EQ(g_GameData.m_TimedMsgShown, 0);
    Send(0x2801, PacketWriter().U8(0));
    EXPECT_EQ(g_GameData.m_TimedMsgShown, 1);
    EXPECT_STREQ(g_GameData.m_TimedMsgText, "Event starts");
    // The end is an absolute clock time: 50000 + 7000 ms.
    EXPECT_EQ(g_GameData.m_TimedMsgEnd, 57000u);
}

TEST_F(MiscMessagesTest, EffectsGoToAPlayerForKind0AndToAMonsterOtherwise) {
    // Player and monster share id 50, so only the kind can decide which of them receives the
    // effect.
    FakeCharacter& player = m_world.Add(50);
    FakeMonster& monster = m_world.AddMonsterWithId(50);
    auto effect = [this](uint8_t kind, int32_t id) {
        Send(0x3402, PacketWriter().U8(kind).U32(50).U32(static_cast<uint32_t>(id)).U32(0));
    };
    effect(0, 17);
    effect(3, 18);
    // Effect -1 is dropped for both kinds, which is why each call list below holds a single entry.
    effect(0, -1);
    effect(1, -1);
    Send(0x3402, PacketWriter().U8(0).U32(51).U32(19).U32(0));  // nobody in view
    EXPECT_EQ(player.Calls(), (std::vector<std::string>{"AttachEffect 17 0"}));
    EXPECT_EQ(monster.Calls(), (std::vector<std::string>{"AttachEffect 18 0 0"}));
}

TEST_F(MiscMessagesTest, TickerNoticesKeepTheirIdAndMayBeEmpty) {
    Send(0xF90D, PacketWriter().U8(4).U8(0));
    // The second byte counts 16-bit characters, not bytes: 2 for "Hi". With a length of 0 a notice
    // is still added, with empty text.
    Send(0xF90D, PacketWriter().U8(9).U8(2).U16('H').U16('i'));
    EXPECT_EQ(m_news, (Notices{{u"", 4}, {u"Hi", 9}}));
}

TEST_F(MiscMessagesTest, TheAnnouncementFillsOnlyTheThreeParameters) {
    // Preset values show that parameters the packet does not concern are left alone.
    g_MsgParams.ParamV = 5;
    std::strcpy(g_MsgParams.ParamS, "kept");
    Send(0xF90E, PacketWriter().U8(0).U32(9999).Text("Hero", 21).U8(12).U8(34));
    // 9999 goes through the map name lookup, and the closing bytes 12 and 34 through the item
    // table, giving "Blade".
    EXPECT_EQ(Narrow(g_MsgParams.ParamB), g_GameData.GetMapName(9999));
    EXPECT_STREQ(g_MsgParams.ParamI, "Blade");
    EXPECT_EQ(Narrow(g_MsgParams.ParamP), "Hero");
    EXPECT_STREQ(g_MsgParams.ParamS, "kept");
    EXPECT_EQ(g_MsgParams.ParamV, 5);
    EXPECT_TRUE(m_lines.empty());
    EXPECT_TRUE(m_textLines.empty());
}

TEST_F(MiscMessagesTest, AnOpcodeWithoutARegistrationIsIgnored) {
    // The payload would show message 900 on the ticker under 0x0122, so a wrongly routed opcode
    // would be noticed.
    Send(0x0123, PacketWriter().U32(0).U32(900));
    EXPECT_TRUE(m_news.empty());
    EXPECT_TRUE(m_lines.empty());
    EXPECT_EQ(GetPacketDispatchTable().Find(0x0123).decoder, nullptr);
}

}  // namespace
}  // namespace velmor::test
