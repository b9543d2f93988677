// The quest rules: the marker of each NPC, talking to an NPC about quests, item and counter
// quests, the completion check and the room for rewards.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "scene/scene_engine_hooks.h"
#include "scene/world/world_objects.h"
#include "state/world_game_state.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tests/state/quest_fixture.h"

namespace velmor::test {
namespace {

using QuestRulesTest = QuestTest;

// A fresh state with the quest table of one NPC (type 1, id 1) that gives and takes quests.
struct MarkerCase {
    const char* name;
    // Quest ids that go into the NPC's two lists: those it hands out and those it takes back.
    std::vector<uint16_t> given, taken;
    std::vector<QuestSpec> quests;
    // Runs after the reset and the quest table, so it may overrule the defaults such as the level.
    // Null leaves the state as it is.
    std::function<void(QuestTest&)> state;
    // 0 is no marker, 1 a quest ready to hand in, 2 an offer, 3 a quest of this NPC that is still
    // active, 5 a hand-in whose items are lacking.
    int marker;
    // Filled for an offer with its id and lowest level. They are also filled when the quest suits
    // the player but its start rule fails: start kind 2 without its item gives marker 0 and still
    // quest 1, level 1.
    uint16_t questOut = 0;
    uint16_t minLevelOut = 0;
};

TEST_F(QuestRulesTest, EachNpcGetsTheMarkerOfItsQuests) {
    const std::vector<MarkerCase> cases = {
        {"hand-in before in progress", {2}, {1},
         {Quest(1).End(0, 1, 1), Quest(2).Start(1, 1, 1)},
         [](QuestTest& t) {
             // Both quests apply to the NPC. Quest 1 can be handed in and would give 1, quest 2 is
             // given here and active and would give 3; the hand-in wins.
             t.Active(1);
             t.Active(2);
         }, 1},
        {"items lacking", {}, {1}, {Quest(1).End(1, 1, 1).Required(0, 100, 5, 2)},
         [](QuestTest& t) { t.Active(1); }, 5},
        {"items held", {}, {1}, {Quest(1).End(1, 1, 1).Required(0, 100, 5, 2)},
         [](QuestTest& t) {
             t.Active(1);
             GameStateBuilder(g_GameData).Item(1, 3, 100, 5, 2);
         }, 1},
        {"end kind 1 needs a typed end NPC", {}, {1},
         {Quest(1).End(1, 0, 1).Required(0, 100, 5, 2)}, [](QuestTest& t) { t.Active(1); }, 0},
        {"two counters, the second without a target", {}, {1},
         {Quest(1).End(2, 1, 1).Objective(0, 7, 3)}, [](QuestTest& t) { t.Active(1, 3, 0); }, 1},
        {"two counters short of the second", {}, {1},
         {Quest(1).End(2, 1, 1).Objective(0, 7, 3).Objective(1, 8, 2)},
         [](QuestTest& t) { t.Active(1, 3, 1); }, 0},
        {"two counters without a first target", {}, {1}, {Quest(1).End(2, 1, 1)},
         [](QuestTest& t) { t.Active(1, 3, 0); }, 0},
        {"one counter reached", {}, {1}, {Quest(1).End(3, 1, 1).CounterTarget(4)},
         [](QuestTest& t) { t.Active(1, 4); }, 1},
        {"one counter without a target", {}, {1}, {Quest(1).End(3, 1, 1)},
         [](QuestTest& t) { t.Active(1, 4); }, 0},
        {"kind 8 with progress", {}, {1}, {Quest(1).End(8, 1, 1)},
         [](QuestTest& t) { t.Active(1, 1); }, 1},
        {"kind 9 without progress", {}, {1}, {Quest(1).End(9, 1, 1)},
         [](QuestTest& t) { t.Active(1, 0); }, 0},
        {"another NPC's hand-in", {}, {1}, {Quest(1).End(0, 1, 2)},
         [](QuestTest& t) { t.Active(1); }, 0},
        {"a done record is not active", {}, {1}, {Quest(1).End(0, 1, 1)},
         [](QuestTest& t) { t.Active(1).pad = 1; }, 0},
        {"given and active", {1}, {}, {Quest(1).Start(1, 1, 1)},
         [](QuestTest& t) { t.Active(1); }, 3},
        {"finished", {1}, {}, {Quest(1).Start(1, 1, 1)},
         [](QuestTest& t) { t.Finished(1); }, 0},
        {"offered", {1}, {}, {Quest(1).Start(1, 1, 1).Levels(7, 50)}, nullptr, 2, 1, 7},
        {"prerequisite finished with result 0", {2}, {},
         {Quest(1), Quest(2).Start(1, 1, 1).Prerequisites(1)},
         [](QuestTest& t) { t.Finished(1, 0); }, 0},
        {"prerequisite finished with a result", {2}, {},
         {Quest(1), Quest(2).Start(1, 1, 1).Prerequisites(0, 0, 1)},
         [](QuestTest& t) { t.Finished(1, 1); }, 2, 2, 1},
        {"the other branch of a chain taken", {2}, {},
         {Quest(1).FollowUp(0, 2).FollowUp(1, 3), Quest(2).Start(1, 1, 1).Prerequisites(1),
          Quest(3).Prerequisites(1)},
         [](QuestTest& t) {
             // Quest 1 leads to 2 or 3. With 3 finished that choice is made, and quest 2 is no
             // longer offered though its prerequisite is met.
             t.Finished(1);
             t.Finished(3);
         }, 0},
        {"neither branch of a chain taken", {2}, {},
         {Quest(1).FollowUp(0, 2).FollowUp(2, 3), Quest(2).Start(1, 1, 1).Prerequisites(1),
          Quest(3).Prerequisites(1)},
         [](QuestTest& t) { t.Finished(1); }, 2, 2, 1},
        {"start kind 0 needs a typed start NPC", {1}, {}, {Quest(1).Start(0, 0, 1)}, nullptr, 0,
         1, 1},
        {"start kind 0", {1}, {}, {Quest(1).Start(0, 1, 1)}, nullptr, 2, 1, 1},
        {"start kind 2 without the start item", {1}, {},
         {Quest(1).Start(2, 1, 1).StartItem(100, 9)}, nullptr, 0, 1, 1},
        {"start kind 2 with the start item", {1}, {}, {Quest(1).Start(2, 1, 1).StartItem(100, 9)},
         [](QuestTest&) { GameStateBuilder(g_GameData).Item(2, 0, 100, 9); }, 2, 1, 1},
        {"level above the range", {1}, {}, {Quest(1).Start(1, 1, 1).Levels(1, 9)}, nullptr, 0},
        {"stored maximum 70 reaches 80", {1}, {}, {Quest(1).Start(1, 1, 1).Levels(1, 70)},
         [](QuestTest&) { g_GameData.m_Level = 79; }, 2, 1, 1},
        {"mode too low", {1}, {}, {Quest(1).Start(1, 1, 1).MinMode(2)}, nullptr, 0},
        {"job not allowed", {1}, {}, {Quest(1).Start(1, 1, 1).Job(0, 0)}, nullptr, 0},
        {"sex not allowed", {1}, {}, {Quest(1).Start(1, 1, 1).Sexes(0, 1)}, nullptr, 0},
    };
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one global state. Without the reset, the records and items of one would
        // decide the marker of the next.
        g_GameData.RestoreDefaults();
        // Level 10 is just outside the range of 1 to 9 in one case. Another raises it to 79 in its
        // state, which a stored maximum of 70 still lets in.
        g_GameData.m_Level = 10;
        g_GameData.m_CharCountry = 0;
        NpcFileSpec spec;
        spec.type1 = {Npc(1, c.given, c.taken)};
        spec.quests = c.quests;
        LoadQuests(spec);
        if (c.state) {
            c.state(*this);
        }
        uint16_t questId = 0;
        uint16_t minLevel = 0;
        EXPECT_EQ(g_GameData.GetNpcQuestState(g_GameData.m_NpcFile.GetNpcType1(1)->quests, 1, 1,
                                              questId, minLevel),
                  c.marker);
        EXPECT_EQ(questId, c.questOut);
        EXPECT_EQ(minLevel, c.minLevelOut);
    }
}

// Rules 0, 3 and 4 are pinned by pairs that share a faction, so the race alone decides: rule 3
// takes race 3 and not 2, rule 4 takes race 2 and not 4. Rules 2 and 5 go by faction and pass with
// 0 and 1 respectively. Rules 6 and 255 pass the one row they have.
TEST_F(QuestRulesTest, TheRaceRuleNamesARaceOrAFaction) {
    struct Case {
        uint8_t rule, race, faction;
        bool fits;
    };
    const Case cases[] = {
        {0, 0, 1, true}, {0, 1, 1, false}, {1, 1, 0, true}, {3, 3, 0, true}, {3, 2, 0, false},
        {4, 2, 1, true}, {4, 4, 1, false}, {2, 3, 0, true}, {2, 0, 1, false}, {5, 0, 1, true},
        {5, 1, 0, false}, {6, 2, 0, true}, {255, 1, 1, true},
    };
    for (const Case& c : cases) {
        // The casts make the numbers readable, since a uint8_t would be streamed as a character.
        SCOPED_TRACE(testing::Message() << "rule " << int{c.rule} << " race " << int{c.race}
                                        << " faction " << int{c.faction});
        g_GameData.m_Race = c.race;
        g_GameData.m_CharCountry = c.faction;
        QuestSpec spec = Quest(1).Race(c.rule);
        NpcFileSpec file;
        file.quests = {spec};
        LoadQuests(file);
        EXPECT_EQ(QuestPlayerFits(g_GameData, *g_GameData.m_NpcFile.GetQuest(1)), c.fits);
    }
}

// The world asks the same rules for each NPC of its table, and its quest marks follow them.
TEST_F(QuestRulesTest, TheWorldsQuestMarksComeFromTheRules) {
    NpcFileSpec spec;
    spec.type1 = {Npc(1, {1}, {}), Npc(2, {}, {2})};
    spec.quests = {Quest(1).Start(1, 1, 1).Levels(4, 50), Quest(2).End(0, 1, 2)};
    LoadQuests(spec);
    ResetWorldObjects();
    std::map<int32_t, EventInfo> events;
    // RebuildNpcQuestMarks takes no arguments and reaches the quest rules through this hook, so it
    // has to be set first.
    GetSceneEngineHooks().gameState = MakeWorldGameState(g_GameData, events);
    const SWorldGameState& state = GetSceneEngineHooks().gameState;
    SNpcQuestState quest;
    ASSERT_TRUE(state.GetNpcQuestState(1, 1, quest));
    EXPECT_EQ(quest.state, 2);
    EXPECT_EQ(quest.value16, 1);
    EXPECT_EQ(quest.value32, 4u);
    EXPECT_FALSE(state.GetNpcQuestState(1, 3, quest)) << "no such NPC";
    EXPECT_FALSE(state.GetNpcQuestState(14, 1, quest)) << "no table of that type";

    g_WorldObjects.npcs.resize(3);
    g_WorldObjects.npcCount = 3;
    // The third one names NPC 9, which the table lacks, so three placements give two marks.
    const uint32_t placed[3][2] = {{10, 1}, {30, 2}, {50, 9}};  // x, NPC id
    for (size_t i = 0; i < 3; ++i) {
        SNpcPlacement& npc = g_WorldObjects.npcs[i];
        npc.position = {static_cast<float>(placed[i][0]), 0.0f, 0.0f};
        npc.type = 1;
        npc.typeId = placed[i][1];
    }
    Active(2);
    RebuildNpcQuestMarks();
    std::vector<std::string> marks;
    // Begin and Next move a cursor kept in the list itself, so nothing in the loop may walk the
    // same list.
    for (const SQuestMark* m = g_WorldObjects.questMarks.Begin(); m != nullptr;
         m = g_WorldObjects.questMarks.Next()) {
        marks.push_back(std::to_string(static_cast<int>(m->x)) + " " +
                        std::to_string(m->canTake) + " " + std::to_string(m->value16));
    }
    // An entry is x, canTake and quest id. The hand-in at 30 has no id, because the rule fills
    // that output for offers.
    EXPECT_EQ(marks, (std::vector<std::string>{"10 1 1", "30 0 0"}));
    // Both the objects and the hooks are global and would outlive the local events map handed to
    // the state.
    ResetWorldObjects();
    ResetSceneEngineHooks();
}

TEST_F(QuestRulesTest, TalkingHandsInAQuestWhenTheRewardsFit) {
    NpcFileSpec spec;
    spec.type1 = {Npc(1, {}, {1})};
    spec.quests = {Quest(1).End(0, 1, 1).Reward(2, 0, 100, 5, 25)};
    LoadQuests(spec);
    Build().ItemRows({{{"itemtype", 100}, {"itemtypeid", 5}, {"count", 10}}});
    Active(1);
    const NPC_QUEST_LIST& lists = g_GameData.m_NpcFile.GetNpcType1(1)->quests;

    // 25 items of stack 10 need three slots.
    FreeSlots(2);
    // 25 / 10 rounded up is 3, one more than the two free slots.
    EXPECT_FALSE(g_GameData.HasRewardRoom(*g_GameData.m_NpcFile.GetQuest(1)));
    // The page that talking leaves when counters are unreached: step 3 with choice 6. It is set by
    // hand so that its closing can be seen both on refusal and on hand-in.
    g_GameData.m_UIMode = kUIModeQuestPage;
    g_GameData.m_QuestTalkStep = 3;
    g_GameData.m_QuestTalkChoice = 6;
    g_GameData.TalkToNpcAboutQuests(lists, 1, 1, 0x44, false);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"434 33/13"}));
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"ui_error001.wav"}));
    EXPECT_EQ(g_GameData.m_UIMode, 0) << "the wait page closes";

    FreeSlots(3);
    g_GameData.m_UIMode = kUIModeQuestPage;
    g_GameData.m_QuestTalkStep = 3;
    g_GameData.m_QuestTalkChoice = 6;
    g_GameData.TalkToNpcAboutQuests(lists, 1, 1, 0x44, false);
    EXPECT_EQ(TakeSent(), Hex({"0309 44000000 0100"}));
    EXPECT_EQ(g_GameData.m_UIMode, 0);
    EXPECT_EQ(g_GameData.m_QuestTalkStep, 0);
    EXPECT_TRUE(TakeLines().empty());
}

TEST_F(QuestRulesTest, TheLargestRewardBlockDecidesTheRoom) {
    NpcFileSpec spec;
    // Block 0 needs 1 + 2 slots, block 4 needs 4; an item without a stack size needs none.
    spec.quests = {Quest(1)
                       .Reward(0, 0, 100, 5, 10)
                       .Reward(0, 1, 100, 6, 3)
                       .Reward(4, 2, 100, 5, 31)
                       .Reward(5, 0, 100, 7, 200)};
    LoadQuests(spec);
    Build().ItemRows({{{"itemtype", 100}, {"itemtypeid", 5}, {"count", 10}},
                      {{"itemtype", 100}, {"itemtypeid", 6}, {"count", 2}},
                      {{"itemtype", 100}, {"itemtypeid", 7}, {"count", 0}}});
    const QUEST_INFO& quest = *g_GameData.m_NpcFile.GetQuest(1);
    // Block 0 would fit in three slots: 10 / 10 = 1 and 3 / 2 rounded up = 2. Block 4 wants 31 /
    // 10 rounded up = 4, so the check fails although the player might choose block 0.
    FreeSlots(3);
    EXPECT_FALSE(g_GameData.HasRewardRoom(quest));
    FreeSlots(4);
    // Four are enough, so the blocks are compared and not added up, which would ask for 3 + 4 = 7.
    EXPECT_TRUE(g_GameData.HasRewardRoom(quest));
}

TEST_F(QuestRulesTest, TalkingShowsTheWaitPageOrTheOffer) {
    struct Case {
        const char* name;
        QuestSpec quest;
        bool given;  // else taken
        bool active;
        bool silent;
        int32_t mode;
        uint8_t step, choice;
    };
    // Step 1 is the offer and step 3 the wait page, where choice 5 stands for lacking items or a
    // quest given here that is still active, and 6 for unreached counters. A taken quest gets the
    // wait page if its start NPC is of another type: Start(1, 1, 2) shares type 1 with this NPC
    // and opens nothing, although the id differs.
    const std::vector<Case> cases = {
        {"items lacking, taken elsewhere", Quest(1).Start(1, 2, 2).End(1, 1, 1).Required(0, 9, 9, 1),
         false, true, false, 112, 3, 5},
        {"items lacking, taken here", Quest(1).Start(1, 1, 1).End(1, 1, 1).Required(0, 9, 9, 1),
         false, true, false, 0, 0, 0},
        {"items lacking, same NPC type only",
         Quest(1).Start(1, 1, 2).End(1, 1, 1).Required(0, 9, 9, 1), false, true, false, 0, 0,
         0},
        {"counters unreached", Quest(1).Start(1, 2, 2).End(2, 1, 1).Objective(0, 7, 5), false,
         true, false, 112, 3, 6},
        {"one counter unreached", Quest(1).Start(1, 2, 2).End(3, 1, 1).CounterTarget(5), false,
         true, false, 112, 3, 6},
        {"silent", Quest(1).Start(1, 2, 2).End(3, 1, 1).CounterTarget(5), false, true, true, 0, 0,
         0},
        {"given and active", Quest(1).Start(1, 1, 1), true, true, false, 112, 3, 5},
        {"offered", Quest(1).Start(1, 1, 1), true, false, false, 112, 1, 0},
        {"offered silently", Quest(1).Start(1, 1, 1), true, false, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_GameData.RestoreDefaults();
        g_GameData.m_Level = 10;
        NpcFileSpec spec;
        spec.type1 = {Npc(1, c.given ? std::vector<uint16_t>{1} : std::vector<uint16_t>{},
                          c.given ? std::vector<uint16_t>{} : std::vector<uint16_t>{1})};
        spec.quests = {c.quest};
        LoadQuests(spec);
        if (c.active) {
            Active(1);
        }
        g_GameData.TalkToNpcAboutQuests(g_GameData.m_NpcFile.GetNpcType1(1)->quests, 1, 1, 0x55,
                                        c.silent);
        EXPECT_EQ(g_GameData.m_UIMode, c.mode);
        EXPECT_EQ(g_GameData.m_QuestTalkStep, c.step);
        EXPECT_EQ(g_GameData.m_QuestTalkChoice, c.choice);
        if (c.mode != 0) {
            EXPECT_EQ(g_GameData.m_QuestTalkQuest, 1);
        }
        if (c.step == 1) {
            EXPECT_EQ(g_GameData.m_QuestTalkNpc, 0x55u);
        }
        // Even the wait page sends nothing: a message goes out when a quest can be handed in.
        EXPECT_TRUE(TakeSent().empty());
    }
}

TEST_F(QuestRulesTest, ACounterQuestCompletesOnlyWithRoom) {
    NpcFileSpec spec;
    spec.quests = {Quest(1).End(3), Quest(2).End(8).Reward(0, 0, 100, 5, 2)};
    LoadQuests(spec);
    Build().ItemRows({{{"itemtype", 100}, {"itemtypeid", 5}, {"count", 1}}});
    int enchantHelpEnded = 0;
    GetQuestWindowHooks().endEnchantHelp = [&] { ++enchantHelpEnded; };
    EXPECT_FALSE(g_GameData.CompleteCounterQuest(8, true)) << "no quest of the kind";
    // Active with counter 0 is not enough, as kind 8 needs some progress. The counter is raised in
    // the record itself below, without a message.
    Active(2, 0);
    EXPECT_FALSE(g_GameData.CompleteCounterQuest(8, true)) << "no progress";
    g_GameData.m_Quests[0]->counters[0] = 1;

    FreeSlots(1);
    // Two items of stack 1 need two slots and one is free. Passing false silences the line and the
    // sound, but the notice is posted either way.
    EXPECT_FALSE(g_GameData.CompleteCounterQuest(8, false));
    EXPECT_TRUE(TakeLines().empty()) << "quiet without the message flag";
    EXPECT_EQ(TakeNotices(), (std::vector<std::string>{"5/38 8"}));
    EXPECT_FALSE(g_GameData.CompleteCounterQuest(8, true));
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"4064 33/13"}));
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"ui_error001.wav"}));
    EXPECT_EQ(TakeNotices(), (std::vector<std::string>{"5/38 8"}));
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(enchantHelpEnded, 0);

    FreeSlots(2);
    EXPECT_TRUE(g_GameData.CompleteCounterQuest(8, true));
    EXPECT_EQ(TakeSent(), Hex({"0309 00000000 0200"}));
    EXPECT_EQ(enchantHelpEnded, 1);
}

TEST_F(QuestRulesTest, AnItemCompletesOrOffersItsQuests) {
    NpcFileSpec spec;
    // The key is type * 256 + id, here 50 * 256 + 4 = 12804. Quests 2 and 3 are given by the item,
    // quest 1 is taken.
    spec.itemQuests[50 * 256 + 4] = {{2, 3}, {1}};
    spec.quests = {Quest(1).End(1).Required(0, 50, 4, 1).Reward(0, 0, 100, 5, 2),
                   Quest(2).Start(4).StartItem(50, 4), Quest(3).Start(3).StartItem(50, 4)};
    LoadQuests(spec);
    Build().ItemRows({{{"itemtype", 100}, {"itemtypeid", 5}, {"count", 1}}});
    Build().Item(1, 0, 50, 4);

    // The item completes quest 1 (no end NPC) once its room is there.
    Active(1);
    FreeSlots(1);
    // Placed after FreeSlots, so the required item is in its slot whatever that call leaves in the
    // bags.
    Build().Item(1, 0, 50, 4);
    EXPECT_EQ(g_GameData.CheckItemQuests(50, true, 4), 0);
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"434 33/13"}));
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"ui_error001.wav"}));
    FreeSlots(2);
    Build().Item(1, 0, 50, 4);
    EXPECT_EQ(g_GameData.CheckItemQuests(50, true, 4), 0);
    // The NPC field carries 4, the id of the item, in place of an NPC.
    EXPECT_EQ(TakeSent(), Hex({"0309 04000000 0100"}));

    // Quest 2 starts by using the item, quest 3 when it arrives.
    g_GameData.m_Quests.DeleteAll();
    Finished(1);
    // 1 reports that using the item opened an offer. Start kind 4 answers to use, so quest 2 is
    // found and quest 3, of kind 3, is passed over.
    EXPECT_EQ(g_GameData.CheckItemQuests(50, true, 4), 1);
    EXPECT_EQ(g_GameData.m_UIMode, kUIModeQuestPage);
    EXPECT_EQ(g_GameData.m_QuestTalkStep, 1);
    EXPECT_EQ(g_GameData.m_QuestTalkQuest, 2);
    EXPECT_EQ(g_GameData.m_QuestTalkNpc, 4u);
    // All bits set: the page belongs to an item and no NPC is being talked to.
    EXPECT_EQ(g_GameData.m_NpcId, 0xFFFFFFFFu);
    EXPECT_EQ(g_GameData.m_NpcType, 55u);
    g_GameData.m_UIMode = 0;
    // With false the item counts as arrived, which is what start kind 3 waits for. The page opens
    // for quest 3, yet the result is 0.
    EXPECT_EQ(g_GameData.CheckItemQuests(50, false, 4), 0);
    EXPECT_EQ(g_GameData.m_QuestTalkQuest, 3);
    EXPECT_EQ(g_GameData.m_UIMode, kUIModeQuestPage);
    EXPECT_TRUE(TakeLines().empty());
}

TEST_F(QuestRulesTest, AnItemQuestRefusesAPlayerItDoesNotFit) {
    struct Case {
        const char* name;
        QuestSpec quest;
        std::function<void(QuestTest&)> state;
        std::vector<std::string> lines;
        bool errorSound;
    };
    const std::vector<Case> cases = {
        {"active", Quest(1).Start(4).StartItem(50, 4), [](QuestTest& t) { t.Active(1); },
         {"465 3/3"}, false},
        {"finished", Quest(1).Start(4).StartItem(50, 4), [](QuestTest& t) { t.Finished(1); },
         {"466 3/3"}, false},
        {"locked", Quest(1).Start(4).StartItem(50, 4).Prerequisites(9), nullptr, {"464 3/3"},
         false},
        {"race", Quest(1).Start(4).StartItem(50, 4).Race(3), nullptr, {"246 33/5"}, true},
        {"mode", Quest(1).Start(4).StartItem(50, 4).MinMode(1), nullptr, {"247 33/5"}, true},
        {"job", Quest(1).Start(4).StartItem(50, 4).Job(0, 0), nullptr, {"248 33/5"}, true},
        {"sex", Quest(1).Start(4).StartItem(50, 4).Sexes(0, 1), nullptr, {"246 33/5"}, true},
        {"level", Quest(1).Start(4).StartItem(50, 4).Levels(20, 50), nullptr, {"311 33/5"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_GameData.RestoreDefaults();
        g_GameData.m_Level = 10;
        NpcFileSpec spec;
        spec.itemQuests[50 * 256 + 4] = {{1}, {}};
        spec.quests = {c.quest};
        LoadQuests(spec);
        Build().Item(1, 0, 50, 4);
        if (c.state) {
            c.state(*this);
        }
        // The quest starts by use of the item, so the first call explains its refusal and the
        // second, with false, has to stay quiet.
        EXPECT_EQ(g_GameData.CheckItemQuests(50, true, 4), 0);
        EXPECT_EQ(TakeLines(), c.lines);
        EXPECT_EQ(TakeSounds().size(), c.errorSound ? 1u : 0u);
        EXPECT_NE(g_GameData.m_UIMode, kUIModeQuestPage);
        // Not interactive: nothing is said.
        EXPECT_EQ(g_GameData.CheckItemQuests(50, false, 4), 0);
        EXPECT_TRUE(TakeLines().empty());
    }
}

// The first result block numbers its items and counters from one. ResultRule(0, 2, 2, 0) selects
// Required(1) and wants 2 pieces, ResultRule(0, 0, 2, 3) counts Required(2), and 1, 5 at the end
// asks the first counter for 5. A selector or count mode past the items asks for nothing, so 200
// pieces do not stand in the way.
TEST_F(QuestRulesTest, CompletionFollowsTheQuestsRule) {
    struct Case {
        const char* name;
        QuestSpec quest;
        uint8_t counter0, counter1;
        bool itemsHeld;
        // Among the end kinds, 5 and 11 are refused even with items and progress, and 12 passes
        // without the items it lists.
        bool completable;
    };
    // With the reward mode set, the record's own rule: the end kind, then the counters.
    const std::vector<Case> cases = {
        {"kind 0 with items", Quest(1).Flags(1, 0).End(0).Required(0, 50, 4, 2), 0, 0, true, true},
        {"kind 3 without items", Quest(1).Flags(0, 1).End(3).Required(0, 50, 4, 2), 9, 0, false,
         false},
        {"kind 3 short of its target", Quest(1).Flags(1, 0).End(3).CounterTarget(4), 3, 0, false,
         false},
        {"kind 3 at its target", Quest(1).Flags(1, 0).End(3).CounterTarget(4), 4, 0, false, true},
        {"kind 2 second short", Quest(1).Flags(1, 0).End(2).Objective(0, 1, 2).Objective(1, 2, 2),
         2, 1, false, false},
        {"kind 7 without progress", Quest(1).Flags(1, 0).End(7), 0, 0, false, false},
        {"kind 7 with progress", Quest(1).Flags(1, 0).End(7), 1, 0, false, true},
        {"kind 5", Quest(1).Flags(1, 0).End(5), 1, 0, true, false},
        {"kind 11", Quest(1).Flags(1, 0).End(11), 1, 0, true, false},
        {"kind 12 without items", Quest(1).Flags(1, 0).End(12).Required(0, 50, 4, 2), 0, 0, false,
         true},
        // Both flags clear: the first result block's rule.
        {"block: selected item held", Quest(1).Required(1, 50, 4, 1).ResultRule(0, 2, 2, 0), 0, 0,
         true, true},
        {"block: selected item short", Quest(1).Required(1, 50, 4, 1).ResultRule(0, 2, 3, 0), 0,
         0, true, false},
        {"block: counted item", Quest(1).Required(2, 50, 4, 1).ResultRule(0, 0, 2, 3), 0, 0, true,
         true},
        {"block: counted item short", Quest(1).Required(2, 50, 4, 1).ResultRule(0, 0, 3, 3), 0, 0,
         true, false},
        {"block: first counter", Quest(1).ResultRule(0, 0, 0, 0, 1, 5), 5, 0, false, true},
        {"block: second counter short", Quest(1).ResultRule(0, 0, 0, 0, 2, 5), 9, 4, false,
         false},
        {"block: selector past the items", Quest(1).ResultRule(0, 7, 200, 0), 0, 0, false, true},
        {"block: count mode past the items", Quest(1).ResultRule(0, 0, 200, 255), 0, 0, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_GameData.RestoreDefaults();
        NpcFileSpec spec;
        spec.quests = {c.quest};
        LoadQuests(spec);
        if (c.itemsHeld) {
            // One piece in bag 1 and one in bag 3: a demand for 2 is met by adding up the bags,
            // and a demand for 3 falls short.
            Build().Item(1, 0, 50, 4).Item(3, 7, 50, 4);
        }
        QUEST_DATA& record = Active(1, c.counter0, c.counter1);
        // Set beforehand, so that a refused case proves the call clears the flag and does not just
        // leave it alone.
        record.state[1] = 1;
        EXPECT_EQ(g_GameData.UpdateQuestCompletion(record), c.completable);
        EXPECT_EQ(record.state[1], c.completable ? 1 : 0);
    }
    // Id 99 is not in the table. The states start at 1, so the 0 afterwards was written by the
    // call.
    QUEST_DATA unknown{99, 0, {}, 0, {1, 1, 1}};
    EXPECT_FALSE(g_GameData.UpdateQuestCompletion(unknown));
    EXPECT_EQ(unknown.state[1], 0);
}

TEST_F(QuestRulesTest, ACompletedQuestCallsTheMapQuestOfTheGuide) {
    NpcFileSpec spec;
    spec.quests.resize(3784);
    for (uint16_t id = 1; id <= 3784; ++id) {
        spec.quests[id - 1] = Quest(id);
    }
    LoadQuests(spec);
    // The list holds pointers to its records, so this reference stays good when the next quest is
    // added.
    QUEST_DATA& record = Active(5);
    EXPECT_TRUE(g_GameData.UpdateQuestCompletion(record));
    // Completing quest 5 is silent by itself. The sound and the notice come once 3784 is active
    // too, though the record is unchanged.
    EXPECT_TRUE(TakeSounds().empty());
    Active(3784);  // faction 0's quest of action 3
    EXPECT_TRUE(g_GameData.UpdateQuestCompletion(record));
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"ui_paper001.wav"}));
    EXPECT_EQ(TakeNotices(), (std::vector<std::string>{"10/43 1"}));
}

TEST_F(QuestRulesTest, QuestsSortByMaximumLevelAndUnknownIdsCompareFalse) {
    NpcFileSpec spec;
    spec.quests = {Quest(1).Levels(1, 20), Quest(2).Levels(1, 40), Quest(3).Levels(1, 30)};
    LoadQuests(spec);
    const CNPCFile& table = g_GameData.m_NpcFile;
    EXPECT_TRUE(CompareQuestsByLevel(table, 2, 1));
    EXPECT_FALSE(CompareQuestsByLevel(table, 1, 2));
    // A quest does not come before itself. Sorting needs this strict order, and an id without a
    // row gives false on either side.
    EXPECT_FALSE(CompareQuestsByLevel(table, 1, 1));
    EXPECT_FALSE(CompareQuestsByLevel(table, 9, 1));
    EXPECT_FALSE(CompareQuestsByLevel(table, 1, 9));
    Active(1);
    Active(3);
    Active(2);
    // Added as 1, 3, 2 with maximum levels 20, 30 and 40, so the sort has to move them.
    g_GameData.SortQuests();
    EXPECT_EQ(g_GameData.m_Quests[0]->questId, 2);
    EXPECT_EQ(g_GameData.m_Quests[1]->questId, 3);
    EXPECT_EQ(g_GameData.m_Quests[2]->questId, 1);
}

}  // namespace
}  // namespace velmor::test
