// The beginner guide: the quests bound to the player's first actions, the steps it takes after a
// world load or a quest start, and the quest start request with its room check.

#include <functional>
#include <string>
#include <vector>

#include "tests/state/quest_fixture.h"

namespace velmor::test {
namespace {

class QuestGuideTest : public QuestTest {
protected:
    QuestGuideTest() {
        // Quests 1..3801, so that every guide quest of both factions is in the table; faction
        // 0's first quest starts at NPC (1, 5).
        NpcFileSpec spec;
        spec.quests.resize(3801);
        for (uint16_t id = 1; id <= 3801; ++id) {
            // Quest ids start at 1 and the table at 0, so quest 3781 is element 3780 below.
            spec.quests[id - 1] = Quest(id);
        }
        spec.quests[3780].Start(1, 1, 5);
        // Three rewards for quest 1, with counts 1, 2 and 0. The last has no pieces and needs no
        // room, so starting this quest takes two free slots.
        spec.quests[0].Reward(0, 0, 100, 5, 1).Reward(0, 1, 100, 6, 2).Reward(0, 2, 100, 7, 0);
        LoadQuests(spec);
        // The hooks are global and capture this fixture. The base destructor resets them, so they
        // do not reach into the next test.
        QuestWindowHooks& hooks = GetQuestWindowHooks();
        hooks.openTutorial = [this](int32_t kind) {
            m_windows.push_back("tutorial " + std::to_string(kind));
        };
        hooks.showInventory = [this] { m_windows.emplace_back("inventory"); };
        hooks.showMapBoard = [this] { m_windows.emplace_back("map board"); };
    }

    std::vector<std::string> m_windows;
};

// Some ids belong to one faction and others to several: 3792 is a guide quest for faction 1 but
// not for 0 or 2, whereas 3799 counts for faction 2 as well as 0.
TEST_F(QuestGuideTest, GuideQuestsAndItemListsAreTheFactions) {
    for (uint16_t id : {3781, 3782, 3783, 3784, 3789, 3790, 3431, 3726, 3785, 3787, 3788, 3796,
                        3798, 3799}) {
        EXPECT_EQ(g_GameData.IsGuideQuest(id), 1) << id;
    }
    for (uint16_t id : {3792, 3801, 3786, 1}) {
        EXPECT_EQ(g_GameData.IsGuideQuest(id), 0) << id;
    }
    g_GameData.m_CharCountry = 1;
    EXPECT_EQ(g_GameData.IsGuideQuest(3792), 1);
    EXPECT_EQ(g_GameData.IsGuideQuest(3781), 0);
    g_GameData.m_CharCountry = 2;
    EXPECT_EQ(g_GameData.IsGuideQuest(3792), 0) << "a faction without a guide";
    EXPECT_EQ(g_GameData.IsGuideQuest(3799), 1);
    EXPECT_TRUE(g_GameData.IsInGuideItemList1(38, 202));
    EXPECT_FALSE(g_GameData.IsInGuideItemList1(101, 212));
    EXPECT_TRUE(g_GameData.IsInGuideItemList2(101, 213));
}

TEST_F(QuestGuideTest, ANewCharacterIsOfferedTheFirstQuestByItsNpc) {
    g_GameData.m_Level = 1;
    // Puts the quest's NPC in view under the world id 0x31. The talk must carry that id, not the
    // pair (1, 5) from the table.
    m_world.m_npcs[{1, 5}] = 0x31;
    g_GameData.RunQuestGuide();
    EXPECT_EQ(g_GameData.m_UIMode, kUIModeQuestPage);
    EXPECT_EQ(g_GameData.m_QuestTalkStep, 1);
    EXPECT_EQ(g_GameData.m_QuestTalkNpc, 0x31u);
    EXPECT_EQ(g_GameData.m_QuestTalkQuest, 3781);
    EXPECT_TRUE(m_windows.empty());
    EXPECT_TRUE(TakeNotices().empty());

    // Out of view, or not new: nothing is offered.
    for (const std::function<void()>& change : std::vector<std::function<void()>>{
             [this] { m_world.m_npcs.clear(); }, [] { g_GameData.m_Level = 2; },
             [this] { Finished(7); }}) {
        g_GameData.m_UIMode = 0;
        g_GameData.m_Level = 1;
        m_world.m_npcs[{1, 5}] = 0x31;
        g_GameData.m_FinishedQuests.DeleteAll();
        // Runs after the full reset above, so each round breaks exactly one condition: the NPC in
        // view, level 1, or no finished quest.
        change();
        g_GameData.RunQuestGuide();
        EXPECT_EQ(g_GameData.m_UIMode, 0);
    }
}

// The active quests are tested in the order of their actions and the first match ends the search:
// with 3781 and 3782 both active, only the tutorial of action 0 opens.
TEST_F(QuestGuideTest, TheFirstActiveActionQuestDecidesTheStep) {
    struct Case {
        const char* name;
        std::vector<uint16_t> active;
        bool guideItem;
        std::vector<std::string> windows, notices, sounds, sent;
    };
    // For action 2 the bags decide. With a guide item the inventory opens; without one the quest
    // is handed in at once. The bytes are little-endian: c70e is 0x0EC7, which is 3783.
    const std::vector<Case> cases = {
        {"action 0", {3781, 3782}, false, {"tutorial 7"}, {}, {}, {}},
        {"action 1", {3782, 3784}, false, {}, {"20/39 1", "20/40 1"}, {}, {}},
        {"action 2 with a guide item", {3783}, true, {"inventory"}, {"1/33 0"}, {"id 32"}, {}},
        {"action 2 without", {3783}, false, {}, {}, {}, {"0309 00000000 c70e"}},
        {"action 3", {3784}, false, {"map board"}, {"10/42 1"}, {"ui_paper001.wav"}, {}},
        {"action 4", {3789}, false, {"inventory"}, {"1/33 0"}, {"id 32"}, {}},
        {"action 5", {3790}, false, {"tutorial 8"}, {}, {}, {}},
        {"other faction's quest", {3792}, false, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_GameData.m_Quests.DeleteAll();
        for (uint16_t quest : c.active) {
            Active(quest);
        }
        // Removes the guide item of an earlier case, which would otherwise turn "action 2 without"
        // into the other branch.
        for (int bag = 1; bag <= 5; ++bag) {
            for (ITEM_DATA& item : g_GameData.m_Bags[bag]) {
                item = ITEM_DATA{};
            }
        }
        if (c.guideItem) {
            Build().Item(4, 9, 38, 196);
        }
        // Cleared by hand, while the Take functions below empty their own records as they return
        // them.
        m_windows.clear();
        g_GameData.RunQuestGuide();
        EXPECT_EQ(m_windows, c.windows);
        EXPECT_EQ(TakeNotices(), c.notices);
        EXPECT_EQ(TakeSounds(), c.sounds);
        std::vector<std::string> sent;
        for (const std::string& record : c.sent) {
            // Converting there and back removes the spaces that group the expected bytes, giving
            // the form the transport records.
            sent.push_back(ToHex(FromHex(record)));
        }
        EXPECT_EQ(TakeSent(), sent);
    }
}

// Action 1 counts as done only when both sheets have been seen. Until then the notice for the
// sheet just seen is switched off and nothing is sent.
TEST_F(QuestGuideTest, AReportedActionHandsInItsGuideQuest) {
    struct Case {
        const char* name;
        int action;
        uint8_t skillSheet, statusSheet;
        bool sent;
        std::vector<std::string> notices;
    };
    const std::vector<Case> cases = {
        {"action 0", 0, 0, 0, true, {}},
        {"action 1, only the status sheet seen", 1, 0, 1, false, {"20/39 0"}},
        {"action 1, only the skill sheet seen", 1, 1, 0, false, {"20/40 0"}},
        {"action 1, both seen", 1, 1, 1, true, {"20/39 0", "20/40 0"}},
        {"action 3", 3, 0, 0, true, {"20/42 0"}},
        {"action 5", 5, 0, 0, true, {"20/41 0"}},
        {"action 6", 6, 1, 1, false, {}},
        {"action -1", -1, 1, 1, false, {}},
    };
    // The position in this array is the action number, which the check below uses as an index.
    // Actions 6 and -1 have no quest and must send nothing.
    const uint16_t quests[] = {3781, 3782, 3783, 3784, 3789, 3790};
    for (uint16_t quest : quests) {
        Active(quest);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_GameData.m_SkillSheetSeen = c.skillSheet;
        g_GameData.m_StatusSheetSeen = c.statusSheet;
        g_GameData.NotifyQuestAction(c.action);
        const std::vector<std::string> sent = TakeSent();
        // Has to stop the test on failure, because sent[0] is read below.
        ASSERT_EQ(sent.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            const uint16_t quest = quests[c.action];
            EXPECT_EQ(sent[0], ToHex(PacketWriter().U16(0x0903).U32(0).U16(quest).Data()));
        }
        EXPECT_EQ(TakeNotices(), c.notices);
    }
    // A bound quest that is not active is not reported.
    g_GameData.m_Quests.DeleteAll();
    g_GameData.NotifyQuestAction(0);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(g_GameData.HasQuestForAction(0), 0);
}

// One free slot is too few for the two rewards of quest 1 that have pieces, so the request is
// replaced by an error line and a sound.
TEST_F(QuestGuideTest, AQuestStartNeedsASlotForEachWholeReward) {
    FreeSlots(1);
    g_GameData.RequestQuestStart(1, 0x0A0B0C0D);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"5174 33/3"}));
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"ui_error001.wav"}));

    // Exactly enough room. The record holds 0x0902, the NPC id and quest 1, each with its low byte
    // first.
    FreeSlots(2);
    g_GameData.RequestQuestStart(1, 0x0A0B0C0D);
    EXPECT_EQ(TakeSent(), Hex({"0209 0d0c0b0a 0100"}));
    // The table ends at 3801. An unknown quest is dropped without a request or an error line, even
    // though there is room.
    g_GameData.RequestQuestStart(9999, 1);
    EXPECT_TRUE(TakeSent().empty()) << "not in the table";
    EXPECT_TRUE(TakeLines().empty());
}

}  // namespace
}  // namespace velmor::test
