// The quest messages 0x0901 to 0x0909 through the program's dispatcher: the active and finished
// lists, the quest music, the progress and reward lines and the quest page of the dialogue.

#include <string>
#include <vector>

#include "tests/state/quest_fixture.h"

namespace velmor::test {
namespace {

// Builds raw quest messages, feeds them to the dispatcher through Receive and compares what they
// leave in g_GameData and in the fixture's records of lines, sounds and notices. A test loads its
// quest table with LoadQuests before the first message, because the handlers take levels, targets,
// rewards and follow-ups from it. The Take helpers hand out what was recorded since their last
// call, so their place between messages matters. ActiveIds and FinishedEntries turn the two global
// lists into values that show order and duplicates.
class QuestHandlersTest : public QuestTest {
protected:
    static std::vector<uint8_t> Accepted(uint16_t quest) {
        return PacketWriter().U32(0).U16(quest).Data();
    }
    // Four bytes: the 16-bit quest id, the index of the counter and its value. The index goes out
    // unchecked, so a test can send one past the three counters.
    static std::vector<uint8_t> Progress(uint16_t quest, uint8_t index, uint8_t value) {
        return PacketWriter().U16(quest).U8(index).U8(value).Data();
    }
    struct Reward {
        uint8_t count, bag, slot, type, typeId;
    };
    // The success byte becomes the result of the finished entry, and choice selects the reward
    // block and the follow-up. The 32-bit field between choice and money stays zero.
    static std::vector<uint8_t> Completed(uint32_t npc, uint16_t quest, uint8_t success,
                                          uint8_t choice, uint32_t money,
                                          std::vector<Reward> rewards = {}) {
        PacketWriter w;
        w.U32(npc).U16(quest).U8(success).U8(choice).U32(0).U32(money);
        // A short list is padded with zeroed entries and a longer one cut, because the message has
        // room for exactly three. The size is therefore fixed: 16 bytes of header and 3 * 5 of
        // rewards make 31.
        rewards.resize(3, Reward{0, 0, 0, 0, 0});
        for (const Reward& r : rewards) {
            w.U8(r.count).U8(r.bag).U8(r.slot).U8(r.type).U8(r.typeId);
        }
        return w.Data();
    }
    std::vector<uint16_t> ActiveIds() const {
        std::vector<uint16_t> ids;
        for (const QUEST_DATA* q : g_GameData.m_Quests) {
            ids.push_back(q->questId);
        }
        return ids;
    }
    // Joins id and result, so that quest 4 with result 1 reads "4:1" and a second entry of the
    // same quest stays visible.
    std::vector<std::string> FinishedEntries() const {
        std::vector<std::string> entries;
        for (const QUEST_FINISH_DATA* f : g_GameData.m_FinishedQuests) {
            entries.push_back(std::to_string(f->questId) + ":" + std::to_string(f->result));
        }
        return entries;
    }
};

TEST_F(QuestHandlersTest, TheQuestListsAreAppendedNeverReplaced) {
    NpcFileSpec spec;
    spec.quests = {Quest(1).Levels(1, 20), Quest(2).Levels(1, 40).End(8),
                   Quest(3).Levels(1, 30).End(3).CounterTarget(2)};
    LoadQuests(spec);
    Active(1);
    // After the count come records of seven bytes: id, value and three counters. Quest 2 has moved
    // its first counter, and quest 3 arrives with 2, 5 and 6.
    Receive(0x0901, PacketWriter()
                        .U8(2)
                        .U16(2).U16(77).U8(1).U8(0).U8(0)
                        .U16(3).U16(0).U8(2).U8(5).U8(6)
                        .Data());
    // Quest 1 was active before the message and is kept, but the list is sorted again: the maximum
    // levels 40, 30 and 20 give 2, 3, 1.
    EXPECT_EQ(ActiveIds(), (std::vector<uint16_t>{2, 3, 1})) << "the highest maximum level first";
    const QUEST_DATA& second = *g_GameData.m_Quests[0];
    EXPECT_EQ(second.value, 77);
    EXPECT_EQ(second.state[0], 1);
    EXPECT_EQ(second.state[2], 1);
    const QUEST_DATA& third = *g_GameData.m_Quests[1];
    EXPECT_EQ(third.counters[2], 6);
    EXPECT_EQ(third.state[1], 1) << "its counter reached the target";
    EXPECT_EQ(TakeNotices(), (std::vector<std::string>{"1/33 0", "5/38 8"}));

    // Pairs of id and result follow the count. The empty list in between removes nothing, and the
    // later result for quest 4 becomes a second entry instead of changing the first.
    Receive(0x0906, PacketWriter().U8(2).U16(4).U8(1).U16(5).U8(0).Data());
    Receive(0x0906, PacketWriter().U8(0).Data());
    Receive(0x0906, PacketWriter().U8(1).U16(4).U8(2).Data());
    EXPECT_EQ(FinishedEntries(), (std::vector<std::string>{"4:1", "5:0", "4:2"}));
}

TEST_F(QuestHandlersTest, AnAcceptedQuestReplacesItsActiveCopyAndOpensItsWorkWindow) {
    NpcFileSpec spec;
    spec.quests = {Quest(1).Value(300), Quest(2).End(7), Quest(3).End(8), Quest(4).End(9)};
    LoadQuests(spec);
    std::vector<std::string> windows;
    GetQuestWindowHooks().openWorkWindow = [&](uint8_t kind, int32_t mode) {
        windows.push_back(std::to_string(kind) + " in " + std::to_string(mode));
    };
    uint16_t tracked = 1;
    GetQuestWindowHooks().endJournalTracking = [&](uint16_t quest) { return quest == tracked; };
    Finished(1, 1);
    Finished(1, 0);
    // The counter 5 and the value 9 mark the old record. Afterwards 0 and the table's 300 prove
    // that it was replaced and not reused.
    Active(1, 5).value = 9;
    g_GameData.m_MapMarks2.Add(new QUEST_TARGET_AREA{});
    g_GameData.m_TrackedQuestMonsters = {12, 13};

    Receive(0x0902, Accepted(1));
    ASSERT_EQ(ActiveIds(), (std::vector<uint16_t>{1}));
    EXPECT_EQ(g_GameData.m_Quests[0]->value, 300) << "the table's value";
    EXPECT_EQ(g_GameData.m_Quests[0]->counters[0], 0) << "a new record";
    EXPECT_EQ(FinishedEntries(), (std::vector<std::string>{"1:0"})) << "only the first entry";
    EXPECT_TRUE(g_GameData.m_MapMarks2.Empty());
    EXPECT_TRUE(g_GameData.m_TrackedQuestMonsters.empty());
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"bgm_quest01.wav"}));
    EXPECT_EQ(TakeNotices(), (std::vector<std::string>{"1/33 0"}));
    EXPECT_EQ(m_world.m_questMarkRefreshes, 1);
    EXPECT_TRUE(windows.empty());

    for (uint16_t quest : {2, 3, 4}) {
        Receive(0x0902, Accepted(quest));
    }
    // End kinds 7, 8 and 9 open the work window in a mode of their own, while quest 1, without
    // such a kind, opened none.
    EXPECT_EQ(windows, (std::vector<std::string>{"7 in 119", "8 in 104", "9 in 121"}));
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"bgm_quest01.wav", "id 32",
                                                      "bgm_quest01.wav", "id 32",
                                                      "bgm_quest01.wav", "id 32"}));

    // A quest the table does not hold is only taken off the lists.
    tracked = 0;
    Finished(9);
    Receive(0x0902, Accepted(9));
    // Quests 1 to 4 are still there. Quest 9 lost its finished entry but got no active record, as
    // there is no table row to build one from.
    EXPECT_EQ(ActiveIds().size(), 4u);
    EXPECT_EQ(FinishedEntries(), (std::vector<std::string>{"1:0"}));
}

TEST_F(QuestHandlersTest, ProgressWritesTheCountersAndItsLines) {
    NpcFileSpec spec;
    spec.quests = {Quest(1).End(3).CounterTarget(4).Flags(1, 0),
                   Quest(2).End(3).CounterTarget(4),
                   Quest(3).End(2).Objective(0, 7, 5).Objective(1, 8, 2).Flags(0, 1),
                   Quest(4).End(2).Objective(0, 7, 5).Objective(1, 99, 2),
                   Quest(5).End(8)};
    spec.quests[0].name = "Rats";
    spec.quests[1].name = "Wolves";
    LoadQuests(spec);
    Build().MonsterRows({{{"id", 7}}, {{"id", 8}}});
    for (uint16_t quest = 1; quest <= 5; ++quest) {
        Active(quest);
    }
    struct Case {
        const char* name;
        std::vector<uint8_t> message;
        std::vector<std::string> lines;
    };
    // The cases run in order on the same records. The last relies on this: index 3 changes
    // nothing, and the line repeats the 6 that the second case stored for quest 2.
    const std::vector<Case> cases = {
        {"a shown count capped at its target", Progress(1, 0, 6), {"502 23/3 Rats 4/4"}},
        {"a count without its target", Progress(2, 0, 6), {"501 23/3 Wolves 6"}},
        {"two monsters with their targets", Progress(3, 1, 3), {"504 23/3 0/5", "504 23/3 2/2"}},
        {"an unknown monster has no line", Progress(4, 0, 1), {"503 23/3 1"}},
        {"not an active quest", Progress(9, 0, 1), {}},
        {"an index past the three counters", Progress(2, 3, 9), {"501 23/3 Wolves 6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int refreshes = m_world.m_questMarkRefreshes;
        Receive(0x0905, c.message);
        EXPECT_EQ(TakeLines(), c.lines);
        // The marks are refreshed even when the quest is not active or the index is out of range.
        EXPECT_EQ(m_world.m_questMarkRefreshes, refreshes + 1);
    }
    const QUEST_DATA& third = *g_GameData.m_Quests[2];
    EXPECT_EQ(third.questId, 3);
    // The record keeps the 3 that was sent. The cap at the target of 2 applies to the line alone.
    EXPECT_EQ(third.counters[1], 3);
    EXPECT_EQ(g_GameData.m_Quests[1]->counters[0], 6) << "index 3 changed nothing";
    // pad comes right after the three counters in QUEST_DATA, so an unchecked write to index 3
    // would show up here.
    EXPECT_EQ(g_GameData.m_Quests[1]->pad, 0);
    EXPECT_EQ(g_GameData.m_Quests[1]->state[0], 1);

    // Progress of a work quest hands it in at once.
    TakeNotices();
    Receive(0x0905, Progress(5, 0, 1));
    EXPECT_EQ(TakeSent(), Hex({"0309 00000000 0500"}));
    EXPECT_EQ(TakeNotices(), (std::vector<std::string>{"1/35 0"}));
}

TEST_F(QuestHandlersTest, ACompletedQuestPaysItsRewardsAndShowsTheRewardPage) {
    NpcFileSpec spec;
    spec.quests = {Quest(1).Points(2, 40), Quest(2)};
    LoadQuests(spec);
    Build().ItemRows({{{"itemtype", 100}, {"itemtypeid", 5}, {"quality", 900}}});
    Build().Item(1, 0, 100, 5, 2).Item(5, 23, 100, 5, 1);
    g_GameData.m_Money = 100;
    Active(1);
    Active(2);

    // Reward counts are the new totals of the slots, not additions: bag 1 slot 0 goes from 2 to 5,
    // and its line reports 5 - 2 = 3. The second entry is stored without a line because item 6 has
    // no row, and the third names bag 0 and is skipped.
    Receive(0x0903, Completed(0x70, 1, 1, 2, 12345,
                              {{5, 1, 0, 100, 5}, {3, 5, 23, 100, 6}, {1, 0, 4, 100, 5}}));
    EXPECT_EQ(g_GameData.m_UIMode, kUIModeQuestPage);
    EXPECT_EQ(g_GameData.m_QuestTalkStep, 3);
    EXPECT_EQ(g_GameData.m_QuestTalkQuest, 1);
    EXPECT_EQ(g_GameData.m_QuestTalkNpc, 0x70u);
    EXPECT_EQ(g_GameData.m_QuestTalkChoice, 2);
    EXPECT_EQ(g_GameData.m_QuestTalkPending, 1u);
    EXPECT_EQ(g_GameData.m_Money, 12445u);
    EXPECT_EQ(g_GameData.m_Bags[1][0].count, 5);
    EXPECT_EQ(g_GameData.m_Bags[1][0].durability, 900);
    EXPECT_EQ(g_GameData.m_Bags[5][23].typeId, 6);
    EXPECT_EQ(g_GameData.m_Bags[5][23].durability, 0) << "no item information";
    // With item information a slot gets its line: the count it gained.
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"53 20/3 12,345", "69 20/4 40",
                                                     "52 20/5 3", "243 23/3"}));
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"bgm_quest02.wav"}));
    EXPECT_EQ(TakeNotices(), (std::vector<std::string>{"1/32 1"}));
    EXPECT_EQ(m_world.m_levelUps, 1);
    EXPECT_EQ(m_world.Own()->Calls(), (std::vector<std::string>{"AttachEffect 12 0"}));
    EXPECT_EQ(ActiveIds(), (std::vector<uint16_t>{2}));
    EXPECT_EQ(FinishedEntries(), (std::vector<std::string>{"1:1"}));
    EXPECT_EQ(m_world.m_questMarkRefreshes, 1);

    // A failure says so and still finishes the quest.
    Receive(0x0903, Completed(0x70, 2, 0, 0, 500));
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"244 23/3"}));
    EXPECT_EQ(g_GameData.m_Money, 12445u);
    EXPECT_EQ(FinishedEntries(), (std::vector<std::string>{"1:1", "2:0"}));
    EXPECT_TRUE(ActiveIds().empty());
}

TEST_F(QuestHandlersTest, RewardEntriesOutsideTheBagsAreSkipped) {
    NpcFileSpec spec;
    spec.quests = {Quest(1)};
    LoadQuests(spec);
    Build().Equip(3, 17, 1, 10);
    const ITEM_DATA equipped = g_GameData.m_Bags[0][3];
    // The entries miss in turn by the equipment bag 0, by bag 6 and by slot 24. Bag 5 slot 23,
    // just inside these limits, is filled in the test before.
    Receive(0x0903, Completed(1, 1, 1, 9, 0,
                              {{5, 0, 3, 100, 5}, {5, 6, 0, 100, 5}, {5, 1, 24, 100, 5}}));
    EXPECT_EQ(g_GameData.m_Bags[0][3].type, equipped.type);
    EXPECT_EQ(g_GameData.m_Bags[0][3].typeId, equipped.typeId);
    EXPECT_EQ(g_GameData.m_UIMode, kUIModeQuestPage) << "a choice past the six blocks is kept";
    EXPECT_EQ(g_GameData.m_QuestTalkStep, 3);
}

TEST_F(QuestHandlersTest, AFollowUpGuideQuestIsOfferedByItsNpc) {
    NpcFileSpec spec;
    // Quest id sits at index id - 1, so reaching quest 3782 takes a table of that length.
    spec.quests.resize(3782);
    for (uint16_t id = 1; id <= 3782; ++id) {
        spec.quests[id - 1] = Quest(id);
    }
    spec.quests[0].FollowUp(0, 2).FollowUp(1, 3782);
    spec.quests[3781].Start(1, 3, 8);
    LoadQuests(spec);
    // The place of the start NPC, type 3 and id 8, from which the handler finds 0x99 for quest
    // 3782.
    m_world.m_npcs[{3, 8}] = 0x99;

    Receive(0x0903, Completed(0x70, 1, 1, 0, 0));
    EXPECT_EQ(g_GameData.m_QuestTalkStep, 4);
    EXPECT_EQ(g_GameData.m_QuestTalkNext, 2);
    EXPECT_EQ(g_GameData.m_QuestTalkNpc, 0x70u) << "not a guide quest: the same NPC";

    Receive(0x0903, Completed(0x70, 1, 1, 1, 0));
    EXPECT_EQ(g_GameData.m_QuestTalkStep, 4);
    EXPECT_EQ(g_GameData.m_QuestTalkNext, 3782);
    EXPECT_EQ(g_GameData.m_QuestTalkNextNpc, 0x99u);
    EXPECT_EQ(g_GameData.m_QuestTalkNpc, 0x99u);
}

TEST_F(QuestHandlersTest, ARepeatableQuestKeepsNoFinishedEntry) {
    NpcFileSpec spec;
    spec.quests = {Quest(1).Repeatable()};
    LoadQuests(spec);
    Active(1);
    Receive(0x0903, Completed(1, 1, 1, 0, 0));
    Receive(0x0903, Completed(1, 1, 0, 0, 0));
    EXPECT_TRUE(FinishedEntries().empty());
    EXPECT_TRUE(ActiveIds().empty());
}

TEST_F(QuestHandlersTest, AnOfferOpensThePageAndARepeatIsAllowedAgain) {
    NpcFileSpec spec;
    spec.quests = {Quest(1), Quest(2)};
    LoadQuests(spec);
    Receive(0x0907, PacketWriter().U16(2).Data());
    EXPECT_EQ(g_GameData.m_UIMode, kUIModeQuestPage);
    EXPECT_EQ(g_GameData.m_QuestTalkQuest, 2);
    EXPECT_EQ(g_GameData.m_QuestTalkStep, 2);

    Finished(1, 1);
    Finished(2, 1);
    Finished(1, 0);
    Finished(9, 1);
    // The first entry of quest 1 goes and its 1:0 stays. Quest 9 is not in the table, so its entry
    // is left alone.
    Receive(0x0909, PacketWriter().U16(1).Data());
    Receive(0x0909, PacketWriter().U16(9).Data());
    EXPECT_EQ(FinishedEntries(), (std::vector<std::string>{"2:1", "1:0", "9:1"}));
    EXPECT_EQ(m_world.m_questMarkRefreshes, 1);
}

}  // namespace
}  // namespace velmor::test
