// The events, the obelisk war and the target information, applied through the program's
// decoders.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "app/program/program_state.h"
#include "scene/scene_engine_hooks.h"
#include "state/event_store.h"
#include "state/handlers/event_hooks.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tests/state/actions_fixture.h"

namespace velmor::test {
namespace {

using TextLine = std::tuple<std::u16string, int32_t, int32_t>;  // text, colour, chat type

// 0xE104 as the server sends it: fixed text fields, then the values.
PacketWriter Announcement(uint32_t id, uint32_t value, std::string_view name, uint8_t kind,
                          std::string_view entries = "", std::string_view keyValues = "") {
    // Each text fills a fixed width, so a changed width would move every later field. The whole
    // message is 5531 bytes long.
    PacketWriter w;
    w.U32(id).U32(value).Text(name, 500).Text("second", 1000).U8(kind);
    // The constant text parses to group 7 with the single pair 10, 20. The comma after 20 is
    // needed, as a value counts only once a comma closes it.
    w.Text("[7{10,20,}]", 1000).Text(entries, 2000).Text(keyValues, 1000);
    // These values differ so that a swapped field shows: 9 must arrive as lastValue, 10 as
    // values[0] and the closing 15 as byteValue.
    w.U32(9).U32(10).U32(11).U32(12).U32(13).U8(0).U8(15);
    return w;
}

// Unlike the announcement, the text here has no fixed width. It runs to the end of the message and
// so has to come last.
PacketWriter Notice(uint8_t code, uint32_t id, uint32_t value, std::string_view text = "") {
    return PacketWriter().U8(code).U32(id).U32(value).Bytes(text);
}

class EventTest : public ActionsTest {
protected:
    EventTest() {
        GetStateHooks().textChatLine = [this](const std::u16string& text, int32_t colour,
                                              int32_t type) {
            m_texts.emplace_back(text, colour, type);
        };
        ResetSocialHandlerHooks();
    }
    // The social hooks, both message tables and the startup language are shared by the whole
    // program, so they are put back for the tests that follow.
    ~EventTest() override {
        ResetSocialHandlerHooks();
        SystemMessages().Clear();
        SystemMessages2().Clear();
        g_Startup.requestLanguage = 0;
    }

    std::vector<TextLine> m_texts;
};

TEST_F(EventTest, TheFirstAnnouncementOfAnEventStands) {
    // Each group starts with the entry id and the rest are its values: {1,5,6} becomes entry 1
    // with 5 and 6. The second announcement has the same id 3, so its name and value 200 are
    // ignored.
    Send(0xE104, Announcement(3, 100, "Harvest", 2, "[{1,5,6},{2,7}]", "[{1,2},{3,4}]"));
    Send(0xE104, Announcement(3, 200, "Other", 2));
    const EVENT_INFO* event = FindEventInfo(g_GameData, 3);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->name, "Harvest");
    EXPECT_EQ(event->value, 100u);
    EXPECT_EQ(event->text2, "second");
    ASSERT_EQ(event->entries.size(), 2u);
    EXPECT_EQ(event->entries[0].values, (std::vector<uint64_t>{5, 6}));
    EXPECT_EQ(event->keyValues, (std::map<uint32_t, uint32_t>{{1, 2}, {3, 4}}));
    EXPECT_EQ(event->groupedPairs.at(7).size(), 1u);
    EXPECT_EQ(event->values[0], 10u);
    EXPECT_EQ(event->byteValue, 15);
    EXPECT_EQ(event->lastValue, 9u);
    // Kinds other than 2 and 5 keep no entries.
    Send(0xE104, Announcement(4, 1, "Plain", 1, "[{1,5}]"));
    EXPECT_TRUE(FindEventInfo(g_GameData, 4)->entries.empty());
}

// The scene's state is replaced by stubs that give the rebuild just enough to run with no events.
// Each rebuild asks for the running events once, so counting those calls counts the rebuilds.
TEST_F(EventTest, AnEventAreaIsListedAndTheWorldsAreasRebuilt) {
    int rebuilds = 0;
    SWorldGameState& state = GetSceneEngineHooks().gameState;
    state.MapId = [] { return 1; };
    state.RunningEvents = [&rebuilds] {
        ++rebuilds;
        return std::vector<SRunningEvent>{};
    };
    state.FindEventInfo = [](uint32_t, SEventInfo&) { return false; };
    state.HasEventDefinition = [](uint32_t) { return false; };
    state.EventPoints = [](uint32_t, int32_t) { return std::vector<std::pair<float, float>>{}; };
    Send(0xE106, PacketWriter().U32(8).U32(2).U8(1).U32(77).Bytes("[{5,50},{6,60}]"));
    // The stub refers to the local counter, so it must be gone before the test returns. Resetting
    // it ahead of the first ASSERT covers an early return too.
    GetSceneEngineHooks().gameState = SWorldGameState{};
    ASSERT_EQ(g_GameData.m_EventEntries.size(), 1u);
    const EventSystem::EventRecord& area = g_GameData.m_EventEntries.front();
    EXPECT_EQ(area.eventId, 8u);
    EXPECT_EQ(area.entryId, 2u);
    EXPECT_EQ(area.byteA, 1);
    EXPECT_EQ(area.value2, 77u);
    EXPECT_EQ(area.values, (std::map<uint32_t, uint32_t>{{5, 50}, {6, 60}}));
    EXPECT_EQ(rebuilds, 1);
}

TEST_F(EventTest, NoticesByCode) {
    SystemMessages2().Set(45, u"Begins");
    SystemMessages2().Set(2, u"Now: %s");
    SystemMessages2().Set(1, u"Over: %s");
    SystemMessages2().Set(21, u"Left %d");
    // The event must be listed first, because the texts of codes 10 and 15 take its name from the
    // list.
    Send(0xE104, Announcement(3, 100, "Harvest", 2));
    g_Startup.requestLanguage = 4;

    Send(0xE103, Notice(1, 3, 0));
    Send(0xE103, Notice(10, 3, 0));
    Send(0xE103, Notice(20, 3, 0, "12"));
    Send(0xE103, Notice(6, 3, 0));
    Send(0xE103, Notice(19, 3, 5));
    Send(0xE103, Notice(9, 3, 0));
    // The request starts with its id 0xE105, low byte first, followed by the language 4 set above.
    // Only one of the six notices sends it.
    EXPECT_EQ(SentRequests(), (std::vector<std::vector<uint8_t>>{{0x05, 0xE1, 4}}));
    EXPECT_EQ(m_notices, (std::vector<std::vector<int32_t>>{{8, 44, 0}, {8, 46, 3}, {8, 45, 3}}));

    // Code 15 shows its text with the event's name and also removes the event, so it is sent after
    // all notices that still need the event.
    Send(0xE103, Notice(15, 3, 0));
    EXPECT_FALSE(HasEventInfo(g_GameData, 3));
    EXPECT_EQ(m_texts, (std::vector<TextLine>{{u"Begins", 33, 13},
                                              {u"Now: Harvest", 33, 10},
                                              {u"Left 12", 33, 13},
                                              {u"Over: Harvest", 33, 10}}));
    // An event that is not listed shows none of the texts that name it.
    m_texts.clear();
    // The message texts are still set at this point, so the empty result comes from the missing
    // event and not from a missing text.
    for (uint8_t code : {10, 15, 21}) {
        Send(0xE103, Notice(code, 3, 0, "[{1,2}]"));
    }
    EXPECT_TRUE(m_texts.empty());
}

// Only the first matching placeholder is replaced, and the inserted text is not scanned again. The
// name %n%x goes in for the first %s and stays as it is, while the second %s, %n and %999999d are
// left as plain characters. In the other text %d takes the 41 and the %s before it stays.
TEST_F(EventTest, EventTextsAreNeverFormats) {
    SystemMessages2().Set(2, u"%n%s%s %999999d");
    SystemMessages2().Set(31, u"%s %d%n");
    Send(0xE104, Announcement(3, 100, "%n%x", 2));
    Send(0xE103, Notice(10, 3, 0));
    Send(0xE103, Notice(22, 3, 0, "41"));
    EXPECT_EQ(m_texts, (std::vector<TextLine>{{u"%n%n%x%s %999999d", 33, 10},
                                              {u"%s 41%n", 33, 13}}));
}

TEST_F(EventTest, EntryValuesChangeByCodeAndByReplacement) {
    Send(0xE104, Announcement(3, 100, "Harvest", 2, "[{1,5,6,5},{2,5}]"));
    // The area has to exist before the notices below, which find it by event 3 and entry 2.
    Send(0xE106, PacketWriter().U32(3).U32(2).U8(0).U32(0).Bytes("[{5,50}]"));
    // Code 13 changes the existing key 5 from 50 to 51, code 14 adds key 9 with 90, and code 12
    // sets value2 from a single number.
    Send(0xE103, Notice(13, 3, 2, "5,51"));
    Send(0xE103, Notice(14, 3, 2, "9,90"));
    Send(0xE103, Notice(12, 3, 2, "33"));
    const EventSystem::EventRecord& area = g_GameData.m_EventEntries.front();
    EXPECT_EQ(area.values, (std::map<uint32_t, uint32_t>{{5, 51}, {9, 90}}));
    EXPECT_EQ(area.value2, 33u);

    // Replaces the value 5 by 8 in one entry. The kind must match the kind 2 the event was
    // announced with, or the message has no effect.
    const auto replace = [this](uint8_t kind, uint32_t entry) {
        Send(0xE108,
             PacketWriter().U32(3).U32(0).U8(kind).U32(entry).U32(5).U32(8).U64(0).U64(0));
    };
    replace(5, 1);  // another kind: nothing
    replace(2, 1);
    const EVENT_INFO* event = FindEventInfo(g_GameData, 3);
    // Both 5s of entry 1 are replaced, not just the first, while the 5 in entry 2 stays because
    // the message named entry 1.
    EXPECT_EQ(event->entries[0].values, (std::vector<uint64_t>{8, 6, 8}));
    EXPECT_EQ(event->entries[1].values, (std::vector<uint64_t>{5}));
}

TEST_F(EventTest, TargetInformationIsListedAndRemovedById) {
    SystemMessages().Set(474, u"Str");
    PacketWriter first;
    first.U32(41);
    // The 14 values run from 20 to 150 in steps of 10, so each expected number tells which field
    // it came from.
    for (uint32_t v = 2; v <= 15; ++v) {
        first.U32(v * 10);
    }
    Send(0xE110, first);
    PacketWriter second;
    // The 56 zero bytes stand for the same 14 values of 4 bytes each, all zero.
    second.U32(42).Zeros(56);
    Send(0xE110, second);
    // The same id is listed a second time on purpose: entries are not merged, so the list grows to
    // 3.
    Send(0xE110, first);
    ASSERT_EQ(g_GameData.m_TargetInfos.size(), 3u);
    const CGameData::TARGET_INFO& info = g_GameData.m_TargetInfos.front();
    // Twelve lines come from fourteen values: the first two, 20 and 30, make no line, and the
    // lines start at 40.
    ASSERT_EQ(info.lines.size(), 12u);
    EXPECT_EQ(info.lines[0], (std::pair<std::string, uint32_t>{"Speed:", 40}));
    EXPECT_EQ(info.lines[1], (std::pair<std::string, uint32_t>{"Str", 50}));
    EXPECT_EQ(info.lines[11], (std::pair<std::string, uint32_t>{"M.Def", 150}));
    // Only the first entry with id 41 is removed. The later duplicate stays behind 42, and the
    // unknown id 99 further down removes nothing.
    Send(0xE111, PacketWriter().U32(41));
    ASSERT_EQ(g_GameData.m_TargetInfos.size(), 2u);
    EXPECT_EQ(g_GameData.m_TargetInfos.front().Id(), 42u);
    EXPECT_EQ(g_GameData.m_TargetInfos.back().Id(), 41u);
    Send(0xE111, PacketWriter().U32(99));
    EXPECT_EQ(g_GameData.m_TargetInfos.size(), 2u);
}

// --- The obelisk war ---

PacketWriter Obelisks(std::initializer_list<std::pair<uint32_t, char>> owners) {
    PacketWriter w;
    // The count is a single byte, so a list can hold at most 255 obelisks. Each one takes 13 bytes
    // after it.
    w.U8(static_cast<uint8_t>(owners.size()));
    for (const auto& [id, owner] : owners) {
        w.U32(id).U8(static_cast<uint8_t>(owner)).U32(0).U32(0);
    }
    return w;
}

// Counts how often the war status is opened, so a test can tell a change of state that shows the
// window from one that does not.
class ObeliskTest : public EventTest {
protected:
    ObeliskTest() {
        GetSocialHandlerHooks().openWarStatus = [this] { ++m_opened; };
    }
    int m_opened = 0;
};

TEST_F(ObeliskTest, TheWarStateFollowsTheOwnersOnAWarMap) {
    g_GameData.m_MapId = 68;
    // The owners f, e give state 2, while e, e in the next test give 1, so a full list is not
    // judged by its last owner alone.
    Send(0x2101, Obelisks({{1, 'f'}, {2, 'e'}}));
    EXPECT_EQ(g_GameData.m_ObeliskWarState, 2);
    EXPECT_EQ(g_GameData.m_Obelisks.Size(), 2u);
    Send(0x2101, Obelisks({{1, 'g'}, {2, 'e'}, {3, 'f'}}));
    EXPECT_EQ(g_GameData.m_ObeliskWarState, 3);
    // An unknown owner code brings the state back to 0 without opening the status, which is why
    // the count stays at 2.
    Send(0x2101, Obelisks({{1, 'x'}}));
    EXPECT_EQ(g_GameData.m_ObeliskWarState, 0);
    EXPECT_EQ(m_opened, 2);
}

TEST_F(ObeliskTest, AChangeOfOwnerOffTheWarMapsOnlyChangesTheOwner) {
    g_GameData.m_MapId = 68;
    Send(0x2101, Obelisks({{1, 'e'}, {2, 'e'}}));
    ASSERT_EQ(g_GameData.m_ObeliskWarState, 1);
    g_GameData.m_MapId = 5;
    // Map 5 is no war map: the new owner is stored all the same, but the state drops to 0 and the
    // status is not opened again.
    Send(0x2102, PacketWriter().U32(2).U8('g'));
    EXPECT_EQ(g_GameData.m_Obelisks.Find(2)->ownerCode, 'g');
    EXPECT_EQ(g_GameData.m_ObeliskWarState, 0);
    EXPECT_EQ(m_opened, 1);
    // On a war map the last obelisk decides; an unknown obelisk changes nothing.
    g_GameData.m_MapId = 81;
    Send(0x2102, PacketWriter().U32(1).U8('f'));
    EXPECT_EQ(g_GameData.m_ObeliskWarState, 3);
    Send(0x2102, PacketWriter().U32(9).U8('e'));
    EXPECT_EQ(g_GameData.m_ObeliskWarState, 3);
    EXPECT_EQ(m_opened, 2);
}

TEST_F(ObeliskTest, GuardianNewsIsToldFromEachSide) {
    // Only monster 30 has a row, so the later message about 31 has nothing to name and writes no
    // line.
    Build().MonsterRows({{{"id", 30}}});
    struct Case {
        uint8_t kind, faction, own;
        uint16_t map;
        std::vector<Line> lines;
    };
    const std::vector<Case> cases = {
        {0, 1, 0, 0, {{463, 0, 10}}}, {0, 1, 1, 0, {}},          {0, 2, 1, 5, {{463, 0, 1}}},
        {1, 2, 0, 70, {{462, 0, 10}}}, {1, 2, 1, 70, {{463, 0, 10}}}, {2, 1, 1, 5, {{462, 0, 1}}},
        {2, 2, 1, 5, {}},
    };
    for (const Case& c : cases) {
        m_lines.clear();
        g_GameData.m_CharCountry = c.own;
        g_GameData.m_MapId = c.map;
        Send(0x2103, PacketWriter().U16(30).U8(c.kind).U8(c.faction));
        EXPECT_EQ(m_lines, c.lines) << int{c.kind} << " " << int{c.faction} << " " << int{c.own};
    }
    m_lines.clear();
    Send(0x2120, PacketWriter().U16(31));
    EXPECT_TRUE(m_lines.empty());
    Send(0x2120, PacketWriter().U16(30));
    Send(0x2104, PacketWriter().U16(1066).U8(0).U8('f'));
    Send(0x2104, PacketWriter().U16(1062).U8(0).U8('e'));
    EXPECT_EQ(m_lines, (std::vector<Line>{{13865, 0, 10}, {5547, 0, 10}}));
}

}  // namespace
}  // namespace velmor::test
