// The quest tracker: which tracked quests it lists and how tall it grows, folding, row clicks
// that open and close a quest's details, and the target areas it keeps for the map board.

#include <array>
#include <set>

#include "tests/ui/framework/ui_fixture.h"
#include "tests/ui/quest/quest_journal_fixture.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/button_text_setting.h"
#include "world/world_area_data.h"

namespace ui_test {
namespace {

using QuestTrackerTest = QuestJournalTest;

// An open tracker as the journal makes it.
std::unique_ptr<CQuestMini> OpenTracker(int* cleared = nullptr) {
    // The callback runs when the last open details close; a test that passes a counter can see how
    // often that happens. The pointer is captured, so the counter must outlive the tracker.
    auto tracker = std::make_unique<CQuestMini>([cleared] {
        if (cleared != nullptr) {
            ++*cleared;
        }
    });
    tracker->m_Flags |= CQuestMini::kListOpen;
    tracker->CreateButtons();
    return tracker;
}

TEST_F(QuestTrackerTest, ListsAtMostFiveTrackedQuestsAndGrowsWithTheirObjectiveRows) {
    struct Case {
        const char* name;
        int tracked;
        bool expandedKills;  // quest 1 asks for two monsters and one item
        int wantListed;
        int wantRows;
    };
    const Case cases[] = {
        {"six tracked, details closed", 6, false, 5, 5},
        {"two tracked, details closed", 2, false, 2, 2},
        {"six tracked, the first with its three objective rows", 6, true, 5, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<velmor::test::QuestSpec> quests;
        // Two monster objectives and one required item give quest 1 three objective rows. Quests 2
        // to 6 have none, so the number of rows depends on quest 1 alone.
        quests.push_back(Quest(1).End(2).Objective(0, 7, 3).Objective(1, 8, 2).Required(0, 29, 5, 4));
        for (uint16_t id = 2; id <= 6; ++id) {
            quests.push_back(Quest(id));
        }
        LoadQuests(quests);
        // The cases share the global quest list, so records left by the previous case go before
        // new ones are made.
        g_GameData.m_Quests.DeleteAll();
        for (uint16_t id = 1; id <= 6; ++id) {
            QUEST_DATA& record = Active(id);
            // state[2] is the tracked flag and state[0] the open-details flag. Ids up to c.tracked
            // are tracked, so with two tracked, quests 3 to 6 are active but must stay off the
            // list.
            record.state[2] = id <= c.tracked ? 1 : 0;
            record.state[0] = id == 1 && c.expandedKills ? 1 : 0;
        }
        auto tracker = OpenTracker();
        H().Idle();
        EXPECT_EQ(tracker->Update(), 0);
        EXPECT_EQ(tracker->m_bShown, 1);
        // m_nTracked counts the quests listed, not those tracked: six tracked still give 5.
        EXPECT_EQ(tracker->m_nTracked, c.wantListed);
        EXPECT_EQ(tracker->m_nRows, c.wantRows);
        // A fixed 56 pixels plus 20 for each row: 5 rows make 156, 8 rows make 216. The click
        // tests below use the same numbers to find a row.
        EXPECT_EQ(tracker->m_nHeight, 56 + 20 * c.wantRows);
        EXPECT_EQ(tracker->m_nX, 1024 - 210);
        EXPECT_EQ(tracker->m_nY, 256);
    }
}

TEST_F(QuestTrackerTest, HidesWithoutATrackedActiveQuest) {
    // Definitions alone do not make a quest active; with no record in m_Quests there is nothing to
    // list.
    LoadPlainQuests(2);
    auto tracker = OpenTracker();
    H().Idle();
    tracker->Update();
    EXPECT_EQ(tracker->m_bShown, 0) << "no active quest";

    Active(1).state[2] = 0;
    Active(2).state[2] = 0;
    // The previous Update already left this at 0. Setting it to 1 proves that the next Update
    // hides the tracker itself.
    tracker->m_bShown = 1;
    tracker->Update();
    EXPECT_EQ(tracker->m_bShown, 0) << "none tracked";

    Active(9);  // no definition
    tracker->Update();
    EXPECT_EQ(tracker->m_bShown, 0) << "a quest without a definition is skipped";
}

TEST_F(QuestTrackerTest, FoldingLeavesOnlyTheFoldButtonTakingClicks) {
    LoadPlainQuests(2);
    Active(1);
    Active(2);
    auto tracker = OpenTracker();
    H().Idle();
    tracker->Update();
    // The fold button's offset is 188 across and 24 down from the tracker's corner; the added 5
    // puts the click inside its edge.
    const int32_t foldX = tracker->m_nX + 188 + 5;
    const int32_t foldY = tracker->m_nY + 24 + 5;
    EXPECT_EQ(H().Click(foldX, foldY, [&] { return tracker->Update(); }), 1);
    // Folding is held in the kListOpen bit of m_Flags, so the test reads the bit and not a
    // button's state.
    EXPECT_EQ(tracker->m_Flags & CQuestMini::kListOpen, 0u);

    // A press on the first quest row is no longer taken, and its details stay open.
    const int32_t rowX = tracker->m_nX + 30;
    // Rows start 56 pixels below the top, so 5 more lands in row 0, the quest row of quest 1.
    const int32_t rowY = tracker->m_nY + 56 + 5;
    // A result of 0 means the tracker did not take the press; with the list open the same kind of
    // press returns 1.
    EXPECT_EQ(H().Press(rowX, rowY, [&] { return tracker->Update(); }).first, 0);
    EXPECT_EQ(g_GameData.m_Quests[0]->state[0], 1);

    // The click goes to the same point as before, so the button that unfolds has to cover the
    // place of the one that folds.
    EXPECT_EQ(H().Click(foldX, foldY, [&] { return tracker->Update(); }), 1);
    EXPECT_NE(tracker->m_Flags & CQuestMini::kListOpen, 0u) << "the second button opens it";
}

TEST_F(QuestTrackerTest, ARowClickTogglesThatQuestsDetailsPastTheRowsAbove) {
    LoadQuests({Quest(1).End(2).Objective(0, 7, 3).Objective(1, 8, 2), Quest(2)});
    Active(1);  // its two kill rows lie between the quest rows
    Active(2).state[0] = 0;
    int cleared = 0;
    auto tracker = OpenTracker(&cleared);
    H().Idle();
    tracker->Update();
    // Rows from the top: quest 1, its two kill rows, quest 2. The click positions below depend on
    // this order, so a wrong count stops the test here.
    ASSERT_EQ(tracker->m_nRows, 4);

    const int32_t x = tracker->m_nX + 40;
    // Three rows lie above quest 2, so its row starts at 56 + 60 = 116 from the tracker's top.
    const int32_t secondQuestRow = tracker->m_nY + 56 + 20 * 3 + 5;
    const int sounds = H().SoundPlays();
    EXPECT_EQ(H().Press(x, secondQuestRow, [&] { return tracker->Update(); }).first, 1);
    EXPECT_EQ(H().SoundPlays(), sounds + 1);
    EXPECT_EQ(g_GameData.m_Quests[1]->state[0], 1) << "quest 2 opened";
    // m_CurrentQuest holds a quest id, not an index: quest 2 is m_Quests[1].
    EXPECT_EQ(tracker->m_CurrentQuest, 2);

    // An objective row is taken but toggles nothing.
    EXPECT_EQ(H().Press(x, tracker->m_nY + 56 + 20 + 5, [&] { return tracker->Update(); }).first,
              1);
    EXPECT_EQ(g_GameData.m_Quests[0]->state[0], 1);

    // Closing both leaves none open: the current quest and the journal's selection go.
    H().Press(x, tracker->m_nY + 56 + 5, [&] { return tracker->Update(); });
    EXPECT_EQ(g_GameData.m_Quests[0]->state[0], 0);
    // Quest 2 is still open at this point, so closing quest 1 must not run the callback yet.
    EXPECT_EQ(cleared, 0);
    // With quest 1 closed its kill rows are gone and quest 2 moves up from row 3 to row 1. This is
    // the point that hit an objective row earlier.
    H().Press(x, tracker->m_nY + 56 + 20 + 5, [&] { return tracker->Update(); });
    EXPECT_EQ(g_GameData.m_Quests[1]->state[0], 0);
    EXPECT_EQ(tracker->m_CurrentQuest, 0);
    EXPECT_EQ(cleared, 1);
}

// A direct call to ToggleQuestExpanded opens closed details but leaves open ones alone. A row
// click, made with the mouse on the tracker, also closes them.
TEST_F(QuestTrackerTest, AToggleFromOutsideTheTrackerNeverClosesDetails) {
    LoadPlainQuests(1);
    Active(1).state[0] = 0;
    auto tracker = OpenTracker();
    H().Idle();
    tracker->Update();
    tracker->ToggleQuestExpanded(1);
    EXPECT_EQ(g_GameData.m_Quests[0]->state[0], 1);
    tracker->ToggleQuestExpanded(1);
    EXPECT_EQ(g_GameData.m_Quests[0]->state[0], 1) << "the mouse is away from the tracker";
    EXPECT_EQ(tracker->m_CurrentQuest, 1);
}

TEST_F(QuestTrackerTest, QuestDropCodesSplitIntoItemTypeAndId) {
    struct Case {
        uint16_t code;
        uint8_t type, typeId;
    };
    // The thousands of the code choose the type (0 gives 27, 1 gives 28, 2 gives 29, 3 gives 99)
    // and the remainder is the id: 2005 becomes type 29, id 5. The id is cut to eight bits, so 999
    // becomes 231. From 4000 up both are 0.
    const Case cases[] = {{5, 27, 5},      {999, 27, 999 % 256}, {1000, 28, 0}, {2005, 29, 5},
                          {3012, 99, 12},  {3999, 99, 999 % 256}, {4000, 0, 0}, {65535, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const QuestDropItem item = QuestDropItemOf(c.code);
        EXPECT_EQ(item.type, c.type);
        EXPECT_EQ(item.typeId, c.typeId);
    }
}

TEST_F(QuestTrackerTest, AKillQuestMarksEveryAreaItsMonsterLivesInAndTheMonsterOnce) {
    LoadQuests({Quest(1).End(2).Objective(0, 7, 3)});
    Active(1);
    // Each entry is an area followed by the monster ids living there. Monster 7 is in the first,
    // second and fourth; the fourth names it twice, yet its area must be marked once.
    spawns = {{{10, 20, 5, 5}, {3, 7}}, {{30, 40, 5, 5}, {7}}, {{50, 60, 5, 5}, {4}},
              {{70, 80, 5, 5}, {7, 7}}};
    auto tracker = OpenTracker();
    H().Idle();
    tracker->Update();
    // The areas are expected in the order of the spawn table, with the third left out because it
    // holds only monster 4.
    EXPECT_EQ(Areas(), (std::vector<std::vector<int32_t>>{
                           {10, 20, 5, 5}, {30, 40, 5, 5}, {70, 80, 5, 5}}));
    EXPECT_EQ(g_GameData.m_TrackedQuestMonsters, (std::set<uint32_t>{7}));
}

TEST_F(QuestTrackerTest, DropCodesMatchTheRequiredItemOfTheirOwnType) {
    // Code 2005 means type 29, id 5, and code 5 means type 27, id 5. The ids are equal, so a match
    // that ignored the type would mix up monsters 21 and 22.
    H().Game().MonsterRows({{{"id", 21}, {"questitem", 2005}}, {{"id", 22}, {"questitem", 5}}});
    // The third area holds both monsters and is therefore marked for either item type.
    spawns = {{{1, 1, 1, 1}, {21}}, {{2, 2, 2, 2}, {22}}, {{3, 3, 3, 3}, {22, 21}}};
    struct Case {
        const char* name;
        uint8_t type;
        std::vector<std::vector<int32_t>> areas;
        std::set<uint32_t> monsters;
    };
    const Case cases[] = {
        {"type 29 id 5 drops from code 2005", 29, {{1, 1, 1, 1}, {3, 3, 3, 3}}, {21}},
        {"type 27 id 5 drops from code 5", 27, {{2, 2, 2, 2}, {3, 3, 3, 3}}, {22}},
        {"type 28 id 5 drops from neither", 28, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadQuests({Quest(1).End(1).Required(1, c.type, 5, 2)});
        g_GameData.m_Quests.DeleteAll();
        Active(1);
        auto tracker = OpenTracker();
        H().Idle();
        tracker->Update();
        EXPECT_EQ(Areas(), c.areas);
        // Sharing a marked area is not enough to be listed: for type 29 the third area is marked,
        // but monster 22 living there stays out of the set.
        EXPECT_EQ(g_GameData.m_TrackedQuestMonsters, c.monsters);
    }
}

TEST_F(QuestTrackerTest, OnlyTrackedOpenUnfinishedQuestsKeepTargetAreas) {
    spawns = {{{1, 2, 3, 4}, {7}}};
    struct Case {
        const char* name;
        // Passed to the quest's Value. With 1, a completable quest keeps its areas; with 0 it
        // loses them.
        uint32_t extraFlag;
        uint8_t expanded, completable, tracked;
        bool marked;
    };
    const Case cases[] = {
        {"tracked, open, in progress", 0, 1, 0, 1, true},
        {"untracked", 0, 1, 0, 0, false},
        {"details closed", 0, 0, 0, 1, false},
        {"completable", 0, 1, 1, 1, false},
        {"completable with the count flag", 1, 1, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadQuests({Quest(1).End(2).Objective(0, 7, 3).Value(c.extraFlag), Quest(2)});
        g_GameData.m_Quests.DeleteAll();
        // Quest 2 has no objectives, so it adds no area of its own to the count checked below.
        Active(2);  // keeps the tracker up
        QUEST_DATA& record = Active(1);
        record.state[0] = c.expanded;
        record.state[1] = c.completable;
        record.state[2] = c.tracked;
        // A leftover area is planted first. A marked case must end with 1 area, not 2, and an
        // unmarked one with 0, so Update has to clear the list even when it adds nothing.
        g_GameData.m_MapMarks2.Add(new QUEST_TARGET_AREA{{9, 9, 9, 9}});
        auto tracker = OpenTracker();
        H().Idle();
        tracker->Update();
        EXPECT_EQ(Areas().size(), c.marked ? 1u : 0u) << "earlier areas are replaced";
    }
}

TEST_F(QuestTrackerTest, AQuestIsReadyWhenCompletableAndItsCountedObjectivesStillHold) {
    // Two pieces of the item with type 29 and id 5 are held: enough for the case that requires 2,
    // one short for the case that requires 3.
    H().Game().Item(1, 0, 29, 5, 2);
    struct Case {
        const char* name;
        velmor::test::QuestSpec quest;
        // With 0 here the completable flag alone decides, even with no kills counted. The cases
        // with 4 also compare the kill counters or held items with what the quest asks for.
        uint16_t extraValue;
        uint8_t completable, counter0, counter1;
        bool ready;
    };
    // End(2) quests are checked by kill counters and End(1) quests by held items, while End(3) has
    // nothing to recount. In the short kill case the counters 3 and 0 face the needs 3 and 1, so
    // one missing kill is enough to fail.
    const Case cases[] = {
        {"not completable", Quest(1).End(2).Objective(0, 7, 3), 0, 0, 3, 0, false},
        {"completable, no extra value", Quest(1).End(2).Objective(0, 7, 3), 0, 1, 0, 0, true},
        {"kills reached", Quest(1).End(2).Objective(0, 7, 3).Objective(1, 8, 1), 4, 1, 3, 1, true},
        {"second kill short", Quest(1).End(2).Objective(0, 7, 3).Objective(1, 8, 1), 4, 1, 3, 0,
         false},
        {"items held", Quest(1).End(1).Required(0, 29, 5, 2), 4, 1, 0, 0, true},
        {"items short", Quest(1).End(1).Required(0, 29, 5, 3), 4, 1, 0, 0, false},
        {"another kind", Quest(1).End(3), 4, 1, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadQuests({c.quest});
        // The record is built by hand and never enters m_Quests; IsQuestReady gets it directly,
        // with details open and the quest tracked, so only the counters, the extra value and the
        // completable flag vary.
        QUEST_DATA record{1, c.extraValue, {c.counter0, c.counter1, 0}, 0, {1, c.completable, 1}};
        EXPECT_EQ(IsQuestReady(record, *g_GameData.m_NpcFile.GetQuest(1)), c.ready);
    }
}

// An area of the zone's area data: centre, half widths and its ids.
void SetArea(WORLD_AREA& area, std::array<int32_t, 4> values, std::vector<int32_t> ids) {
    area.centreX = values[0];
    area.centreZ = values[1];
    area.halfWidthX = values[2];
    area.halfWidthZ = values[3];
    area.idCount = static_cast<int32_t>(ids.size());
    // An area without ids gets a null array and a count of 0. The copy below then has an empty
    // range and never writes through the null pointer.
    area.ids = ids.empty() ? nullptr : std::make_unique<int32_t[]>(ids.size());
    std::copy(ids.begin(), ids.end(), area.ids.get());
}

TEST_F(QuestTrackerTest, TheSpawnTableFollowsTheZonesAreaData) {
    CWorldAreaData data;
    // The count and the array are set separately and must agree.
    data.areaCount = 3;
    data.areas = std::make_unique<WORLD_AREA[]>(3);
    SetArea(data.areas[0], {10, 20, 5, 6}, {7, 9});
    // An area without monsters still gets a table entry, which keeps table index and area index
    // the same.
    SetArea(data.areas[1], {30, 40, 1, 1}, {});
    SetArea(data.areas[2], {50, 60, 2, 2}, {7});
    std::vector<QuestSpawnEntry> table;
    // The result tells whether the table was rebuilt: true on the first fill, false when the data
    // has not changed.
    EXPECT_TRUE(SyncQuestSpawnTable(data, table));
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(std::vector<int32_t>(std::begin(table[0].area), std::end(table[0].area)),
              (std::vector<int32_t>{10, 20, 5, 6}));
    EXPECT_EQ(table[0].monsters, (std::vector<uint32_t>{7, 9}));
    EXPECT_TRUE(table[1].monsters.empty());
    EXPECT_FALSE(SyncQuestSpawnTable(data, table)) << "the same data keeps the table";

    // The next zone's data, even of the same size at the same place, replaces it.
    SetArea(data.areas[2], {50, 60, 2, 2}, {8});
    EXPECT_TRUE(SyncQuestSpawnTable(data, table));
    EXPECT_EQ(table[2].monsters, (std::vector<uint32_t>{8}));

    // The tracker marks the areas of its kill quest's monster through it.
    LoadQuests({Quest(1).End(2).Objective(0, 7, 3)});
    Active(1);
    // The tracker reaches the spawn table through this replaceable function, which syncs before
    // handing out the table. It refers to local variables, so it may only run while they exist.
    QuestSpawnTable() = [&] {
        SyncQuestSpawnTable(data, table);
        return &table;
    };
    auto tracker = OpenTracker();
    H().Idle();
    tracker->Update();
    // The third area now holds monster 8, so only the first one still has the quest's monster 7.
    EXPECT_EQ(Areas(), (std::vector<std::vector<int32_t>>{{10, 20, 5, 6}}));

    data.Clear();
    EXPECT_TRUE(SyncQuestSpawnTable(data, table));
    EXPECT_TRUE(table.empty());
    // The quest is still tracked and open, but the table is empty, so the next Update must drop
    // the area marked before.
    tracker->Update();
    EXPECT_EQ(Areas(), std::vector<std::vector<int32_t>>{});
}

// The tracker's rows as the recording device draws them, with the fixed-advance fake font.
class QuestTrackerDrawTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        for (const int32_t id : {440, 907}) {
            // The caption is M and the id's last digit: 440 becomes M0, the ending of the count
            // text looked for below, and 907 becomes M7.
            SystemMessages().Set(id, u"M" + std::u16string(1, u'0' + id % 10));
        }
        std::vector<ButtonTextStyle>& styles = CButtonTextSetting::GetInstance().m_Styles;
        // Ten entries are needed for the style indices 6 and 9 used by the test to exist.
        styles.assign(10, ButtonTextStyle{});
    }
    void TearDown() override {
        // The quest list, the definitions and the messages are global and would otherwise carry
        // over into later tests.
        g_GameData.m_Quests.DeleteAll();
        g_GameData.m_NpcFile.Clear();
        FreeSystemMessages();
        UiTest::TearDown();
    }
    // Where a drawn text starts across, or -1 when it was not drawn.
    int DrawnX(const std::string& text) {
        for (const std::string& line : TextLines()) {
            // The quotes are part of the search, so the whole drawn text has to match and not just
            // a piece of a longer one.
            if (line.find("\"" + text + "\"") != std::string::npos) {
                const size_t open = line.find(" (");
                // The number after the opening bracket is the x position; stoi stops at the comma
                // that follows it.
                return open == std::string::npos ? -1 : std::stoi(line.substr(open + 2));
            }
        }
        return -1;
    }
};

// The count after a counted quest's name follows the name as the name is drawn: in the name's
// style font (in progress and ready alike), wider than the default font here.
TEST_F(QuestTrackerDrawTest, TheCountStartsWhereTheNameEndsInItsOwnFont) {
    // The names' styles (in progress, ready) take the 20-pixel style font.
    WidenStyleFont({6, 9});
    velmor::test::NpcFileSpec spec;
    spec.quests = {velmor::test::MakeQuest(1, "Boars").Anyone().Value(1)};
    ASSERT_TRUE(velmor::test::LoadNpcFileSpec(g_GameData.m_NpcFile, spec));
    for (const uint8_t completable : {0, 1}) {
        SCOPED_TRACE(completable != 0 ? "ready" : "in progress");
        g_GameData.m_Quests.DeleteAll();
        // The extra value 3 is the count drawn after the name. Details are closed and the quest is
        // tracked, so the passes differ only in the completable flag, which selects the name's
        // style.
        g_GameData.m_Quests.Add(new QUEST_DATA{1, 3, {}, 0, {0, completable, 1}});
        CQuestMini tracker([] {});
        tracker.m_Flags |= CQuestMini::kListOpen;
        // Draw is called without an Update before it, so the shown flag has to be set by hand.
        tracker.m_bShown = 1;
        // Texts are read from this mark on; without it the second pass could find the name drawn
        // in the first.
        Mark();
        tracker.Draw();
        // DrawnX gives -1 for a missing text, so this stops the test before the subtraction below
        // could use a false position.
        ASSERT_GE(DrawnX("Boars"), 0);
        // Five glyphs of 11 pixels in the 20-pixel style font (7 in the default font).
        EXPECT_EQ(DrawnX("    3M0") - DrawnX("Boars"), 5 * 11);
    }
}

}  // namespace
}  // namespace ui_test
