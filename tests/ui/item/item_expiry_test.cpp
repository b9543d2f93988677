/*
 * Checks the chat lines that tell a player an item is about to expire or has been reported by the
 * server. One group of tests writes packed deadlines into the bags and the store, moves a fake
 * wall clock and a fake millisecond clock, and lets the periodic check find what is due. The other
 * group queues notices for window 37 and delivers them to a detail view, which can also close an
 * open NPC service by setting m_UIMode to 0. Both groups share g_GameData, the message parameters
 * and the harness's captured chat, so state left by one case can show up in the next.
 */
#include "ui/item/item_expiry.h"
#include "ui/item/item_detailed_view.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "state/game_data.h"
#include "tables/text/msg_params.h"
#include "tests/support/window_harness.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/framework/window/window_creators.h"

namespace {

using velmor::test::CapturedChatLine;
using velmor::test::WindowHarness;

// The local clock is UTC + 9 hours, so a deadline read in the wrong zone is 540 minutes off.
class ItemExpiryTest : public testing::Test {
protected:
    // Type ids under item type 10. SetUp gives each of them a row; the tests use 99 as an id
    // without one.
    static constexpr uint8_t kSword = 1, kRing = 2, kScroll = 3, kNameless = 4;

    void SetUp() override {
        // The harness has to exist before anything else here, because H() dereferences it.
        m_harness = std::make_unique<WindowHarness>();
        H().clock.SetUtcOffsetSeconds(9 * 3600);
        H().clock.SetUnixTimeMs(int64_t{1'700'000'000} * 1000);
        H().clock.SetMilliseconds(5000);
        // The scroll's range 77 and attacktime 2 match the id and skilllevel of the skill row
        // below. That skill carries 3 and 4012, the NPC type and NPC id that the service tests
        // compare with.
        H().Game()
            .ItemRows({{{"itemtype", 10}, {"itemtypeid", kSword}},
                       {{"itemtype", 10}, {"itemtypeid", kRing}},
                       {{"itemtype", 10}, {"itemtypeid", kScroll}, {"special", 200},
                        {"range", 77}, {"attacktime", 2}},
                       {{"itemtype", 10}, {"itemtypeid", kNameless}}})
            .SkillRows({{{"id", 77}, {"skilllevel", 2}, {"abilitytype10", 3},
                         {"abilityvalue10", 4012}}});
        Name(kSword, "Sword");
        Name(kRing, "Ring");
        Name(kScroll, "Scroll");
        Name(kNameless, "");
        // The check keeps its clock outside the fixture, so it is reset on both sides of a test;
        // otherwise the first call in a test might not be the one that starts the clock.
        ResetItemExpiryWarnings();
    }
    void TearDown() override {
        ResetItemExpiryWarnings();
        CWindowCreators::Get().Reset();
        m_harness.reset();
    }

    WindowHarness& H() { return *m_harness; }
    static void Name(uint8_t typeId, const char* name) {
        g_GameData.m_DataFile.EditItemInfo(10, typeId)->name = name;
    }

    // The packed local date `seconds` after the wall clock.
    uint32_t ExpiryIn(int64_t seconds) {
        // The deadline is taken from the wall clock at the moment of the call, so an item has to
        // be placed before the clock is advanced.
        plat::CalendarTime t;
        EXPECT_TRUE(H().clock.ToLocal(plat::UnixTime() + seconds, t));
        // Seconds take bits 0-5, minutes 6-11, hours 12-16, the day 17-21, the month 22-25 and
        // years since 2000 the top six. The start time is 2023-11-15 07:13:20 local, so zero
        // seconds packs 23, 11, 15, 7, 13 and 20.
        return static_cast<uint32_t>(t.year - 2000) << 26 | static_cast<uint32_t>(t.month) << 22 |
               static_cast<uint32_t>(t.day) << 17 | static_cast<uint32_t>(t.hour) << 12 |
               static_cast<uint32_t>(t.minute) << 6 | static_cast<uint32_t>(t.second);
    }
    ITEM_DATA& Put(ITEM_DATA& item, uint8_t typeId, int64_t secondsLeft) {
        item.type = 10;
        item.typeId = typeId;
        item.count = 1;
        item.values[1] = ExpiryIn(secondsLeft);
        // Returning the item lets a test spoil one field afterwards, such as the type id or the
        // deadline.
        return item;
    }
    // Starts the check's clock, then moves both clocks by `ms` and checks again.
    void CheckAfter(uint32_t ms) {
        CheckItemExpiryWarnings();
        H().clock.Advance(ms);
        CheckItemExpiryWarnings();
    }

    std::unique_ptr<WindowHarness> m_harness;
};

TEST_F(ItemExpiryTest, TheFirstCallStartsTheClockAndChecksComeMoreThanAMinuteApart) {
    // Due at the check 60001 ms from now.
    Put(g_GameData.m_Bags[3][7], kSword, 30 * 60 + 20 + 60);
    CheckItemExpiryWarnings();
    EXPECT_TRUE(H().chat.empty()) << "the first call only starts the clock";
    H().clock.Advance(60000);
    CheckItemExpiryWarnings();
    EXPECT_TRUE(H().chat.empty()) << "exactly a minute later is the same check";
    // The wall clock has now moved 60 whole seconds, so 1880 - 60 = 1820 seconds remain, which
    // counts as 30 whole minutes.
    H().clock.Advance(1);
    CheckItemExpiryWarnings();
    ASSERT_EQ(H().chat.size(), 1u);
    EXPECT_EQ(H().chat[0], (CapturedChatLine{885, 12, 54, 30, "Sword"}));
    // The next check counts from this one.
    H().clock.Advance(60000);
    CheckItemExpiryWarnings();
    EXPECT_EQ(H().chat.size(), 1u);
}

TEST_F(ItemExpiryTest, TheMillisecondClockWrapsWithoutStoppingTheChecks) {
    // Starting 256 ms before the 32-bit wrap, the second check reads 60001 - 256 = 59745. Only an
    // unsigned difference still gives 60001 ms elapsed; comparing the raw readings would find the
    // clock running backwards.
    H().clock.SetMilliseconds(0xFFFFFF00u);
    Put(g_GameData.m_Bags[1][0], kSword, 5 * 60 + 61);
    CheckAfter(60001);
    ASSERT_EQ(H().chat.size(), 1u);
    EXPECT_EQ(H().chat[0].number, 5);
}

TEST_F(ItemExpiryTest, WarningsComeAtFiveThirtyAndSevenHundredTwentyMinutes) {
    struct Case {
        const char* what;
        bool store;
        int bag, slot;
        uint8_t typeId;
        int64_t left;     // seconds at the second check
        int32_t message;  // 0: no line
        int32_t number;
        const char* name;
    };
    // The time left is cut to whole minutes and must equal a threshold: 30 min 20 s warns as 30,
    // while 29 min 59 s counts as 29 and stays silent. Bags and equipment use 885 for minutes and
    // 887 for hours, the store 886 and 888, so 720 minutes is shown as 12. The -30 s case guards
    // against a passed deadline being rounded to a threshold.
    const Case cases[] = {
        {"bag, 30 min 20 s", false, 3, 0, kSword, 30 * 60 + 20, 885, 30, "Sword"},
        {"bag, 29 min 59 s", false, 3, 0, kSword, 29 * 60 + 59, 0, 0, ""},
        {"bag, 31 min", false, 3, 0, kSword, 31 * 60, 0, 0, ""},
        {"equipment, 5 min", false, 0, 4, kRing, 5 * 60, 885, 5, "Ring"},
        {"last bag slot, 720 min", false, 5, 23, kSword, 720 * 60 + 59, 887, 12, "Sword"},
        {"store, 12 h", true, 0, 239, kRing, 12 * 3600, 888, 12, "Ring"},
        {"store, 30 min", true, 0, 0, kSword, 30 * 60, 886, 30, "Sword"},
        {"store, 5 min", true, 0, 10, kSword, 5 * 60 + 30, 886, 5, "Sword"},
        {"past, -5 min", false, 2, 0, kSword, -5 * 60, 0, 0, ""},
        {"past, -30 s", false, 2, 0, kSword, -30, 0, 0, ""},
    };
    for (const Case& c : cases) {
        H().chat.clear();
        // Message parameters outlive a chat line, so they are cleared to keep one case's name or
        // number from satisfying the next.
        ResetMsgParams();
        ResetItemExpiryWarnings();
        ITEM_DATA& item =
            c.store ? g_GameData.m_StoreItems[c.slot] : g_GameData.m_Bags[c.bag][c.slot];
        // The second check sees the wall clock 60 whole seconds later.
        Put(item, c.typeId, c.left + 60);
        CheckAfter(60001);
        // Empties the slot so that the next case's check finds its own item alone.
        item = ITEM_DATA{};
        if (c.message == 0) {
            EXPECT_TRUE(H().chat.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(H().chat.size(), 1u) << c.what;
        EXPECT_EQ(H().chat[0], (CapturedChatLine{c.message, 12, 54, c.number, c.name})) << c.what;
    }
}

TEST_F(ItemExpiryTest, ItemsWithoutInformationOrExpiryAreSkipped) {
    Put(g_GameData.m_Bags[1][0], kSword, 5 * 60 + 61).typeId = 99;  // unknown
    Put(g_GameData.m_Bags[1][1], kSword, 5 * 60 + 61).values[1] = 0;  // does not expire
    Put(g_GameData.m_Bags[1][2], kRing, 30 * 60 + 61);
    // All three items would be due here: the first two have 301 seconds left, the ring 1801. The
    // ring sits after both skipped items, so its line also shows that the walk goes on past them.
    CheckAfter(60001);
    ASSERT_EQ(H().chat.size(), 1u);
    EXPECT_EQ(H().chat[0], (CapturedChatLine{885, 12, 54, 30, "Ring"}));
}

TEST_F(ItemExpiryTest, BagsComeFirstInBagAndSlotOrderThenTheStore) {
    Put(g_GameData.m_StoreItems[0], kSword, 30 * 60 + 61);
    Put(g_GameData.m_Bags[2][5], kRing, 5 * 60 + 61);
    Put(g_GameData.m_Bags[0][16], kSword, 720 * 60 + 61);
    Put(g_GameData.m_Bags[2][1], kNameless, 30 * 60 + 61);
    // The items were placed in a different order from the one expected, so the lines can only come
    // out right if the check walks bag 0, then bag 2 by slot, then the store.
    CheckAfter(60001);
    const std::vector<CapturedChatLine> want = {
        {887, 12, 54, 12, "Sword"},
        {885, 12, 54, 30, "Sword"},  // a nameless item keeps the last name
        {885, 12, 54, 5, "Ring"},
        {886, 12, 54, 30, "Sword"},
    };
    EXPECT_EQ(H().chat, want);
}

// Window 37, the item detail view, with the notices delivered the way the manager delivers them.
class ExpiryNoticeTest : public ItemExpiryTest {
protected:
    void Post(int32_t kind, int32_t type, int32_t typeId, int32_t number, int32_t message) {
        auto view = std::make_unique<CItemDetailedView>();
        // Delivery finds a window by its index in the table, so 38 entries are needed to reach 37;
        // the others stay null.
        std::array<CWindow*, 38> table{};
        table[37] = view.get();
        PushSlotNotice(37, kind, type, typeId, number, message);
        // The queued notice must be delivered before the view goes out of scope, since the table
        // holds only a raw pointer. Each call therefore starts with a fresh view.
        DeliverSlotNotices(table);
    }
};

TEST_F(ExpiryNoticeTest, ServerNoticesBecomeChatLines) {
    struct Case {
        int32_t kind, type, typeId, number, message;
        std::vector<CapturedChatLine> lines;
    };
    // Messages 883 to 888 give a line, and 882 and 889 test both edges. Type 266 and type id 257
    // would become 10 and 1, a valid sword, if they were cut to a byte before the range test.
    const Case cases[] = {
        {8, 10, kSword, 45, 885, {{885, 12, 54, 45, "Sword"}}},
        {8, 10, kRing, 7, 886, {{886, 12, 54, 7, "Ring"}}},
        {8, 10, kRing, 12, 887, {{887, 12, 54, 12, "Ring"}}},
        {8, 10, kSword, 12, 888, {{888, 12, 54, 12, "Sword"}}},
        {8, 10, kSword, 45, 883, {{883, 12, 54, -1, "Sword"}}},  // the number is not set
        {8, 10, kRing, 45, 884, {{884, 12, 54, -1, "Ring"}}},
        {8, 10, kSword, 45, 889, {}},
        {8, 10, kSword, 45, 882, {}},
        {8, 10, 99, 45, 885, {}},       // unknown item
        {8, 266, kSword, 45, 885, {}},  // no item type beyond a byte
        {8, 10, kSword + 256, 45, 885, {}},
        {9, 10, kSword, 45, 885, {}},  // another message
    };
    for (const Case& c : cases) {
        H().chat.clear();
        // A marker no case sends as its number: a line that still shows -1 proves the notice left
        // the parameter alone.
        g_MsgParams.ParamV = -1;
        Post(c.kind, c.type, c.typeId, c.number, c.message);
        EXPECT_EQ(H().chat, c.lines) << c.message << " " << c.type << " " << c.typeId;
    }
}

TEST_F(ExpiryNoticeTest, TheServiceItemsNoticeEndsTheServiceOfItsOwnNpcOnly) {
    struct Case {
        const char* what;
        int32_t message;
        int32_t uiMode;
        uint32_t npcType, npcId;
        uint8_t typeId;
        int32_t modeAfter;
    };
    // The service ends only if all conditions hold together: message 883 or 884, an NPC service
    // mode (100 and 127 count, 99 does not), an item that grants the service, and an open NPC
    // whose type and id both match the item's skill. Each failing row breaks just one of them.
    const Case cases[] = {
        {"its NPC", 883, 100, 3, 4012, kScroll, 0},
        {"its NPC, 884", 884, 127, 3, 4012, kScroll, 0},
        {"another NPC id", 883, 100, 3, 4013, kScroll, 100},
        {"another NPC type", 883, 100, 2, 4012, kScroll, 100},
        {"no NPC service open", 883, 99, 3, 4012, kScroll, 99},
        {"not a service item", 883, 100, 3, 4012, kSword, 100},
        {"a time notice", 885, 100, 3, 4012, kScroll, 100},
    };
    for (const Case& c : cases) {
        // Set again for every case, because a matching notice leaves the mode at 0.
        g_GameData.m_UIMode = c.uiMode;
        g_GameData.m_NpcType = c.npcType;
        g_GameData.m_NpcId = c.npcId;
        Post(8, 10, c.typeId, 0, c.message);
        EXPECT_EQ(g_GameData.m_UIMode, c.modeAfter) << c.what;
    }
}

TEST_F(ExpiryNoticeTest, AServiceItemWhoseSkillIsUnknownKeepsTheMode) {
    // No skill row has id 78, so the item no longer leads to an NPC to compare with. The mode
    // stays at 100 although the NPC fields would match, and the chat line still appears because it
    // does not depend on the skill.
    g_GameData.m_DataFile.EditItemInfo(10, kScroll)->range = 78;
    g_GameData.m_UIMode = 100;
    g_GameData.m_NpcType = 3;
    g_GameData.m_NpcId = 4012;
    Post(8, 10, kScroll, 0, 883);
    EXPECT_EQ(g_GameData.m_UIMode, 100);
    ASSERT_EQ(H().chat.size(), 1u);
    EXPECT_EQ(H().chat[0].id, 883);
}

}  // namespace
