// The quest journal: its place, its notices, the automatic hand-in retries, picking, tracking
// and giving up quests.

#include "app/settings/settings.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/quest/quest_journal_fixture.h"
#include "ui/framework/window/scroll_bar.h"
#include "ui/quest/quest_journal.h"

namespace ui_test {
namespace {

// Adds helpers that turn places inside the journal into screen positions and run its Update for
// the input they feed. They read the journal's current m_nX and m_nY, so they still hit after it
// is moved.
class SheetQuestTest : public QuestJournalTest {
protected:
    // A journal open and built, as the window manager's toggle leaves it.
    std::unique_ptr<CSheetQuestWindow> OpenJournal() {
        auto journal = std::make_unique<CSheetQuestWindow>();
        journal->Open();
        journal->m_bShown = 1;
        H().Idle();
        return journal;
    }
    int32_t ClickAt(CSheetQuestWindow& journal, int32_t x, int32_t y) {
        return H().Click(journal.m_nX + x, journal.m_nY + y, [&] { return journal.Update(); });
    }
    // A click on the list row (0..7).
    int32_t ClickRow(CSheetQuestWindow& journal, int32_t row) {
        // Rows are 24 pixels high: row 7 is pressed at 90 + 168 = 258, and row 8 at 282, which is
        // below the last visible row.
        return H().Press(journal.m_nX + 60, journal.m_nY + 90 + 24 * row,
                         [&] { return journal.Update(); })
            .first;
    }
    int32_t ClickAbandon(CSheetQuestWindow& journal) { return ClickAt(journal, 440, 480); }
    // The first button of the journal's open box.
    int32_t AnswerBox(CSheetQuestWindow& journal, bool ok) {
        // The box must exist, so the tests assert m_pMessageBox before they call this. With ok
        // false the second button is pressed. Button offsets count from the box's corner, and the
        // box's own place is already in screen pixels.
        const ModalMessageBox& box = *journal.m_pMessageBox;
        const CButton& button = ok ? box.m_First : box.m_Second;
        return H().Click(box.m_nX + button.m_nXOffset + 5, box.m_nY + button.m_nYOffset + 5,
                         [&] { return journal.Update(); });
    }
    static std::string BoxText(const CSheetQuestWindow& journal) {
        std::string text;
        for (const auto& run : journal.m_pMessageBox->m_Body.m_Runs) {
            for (const char16_t c : run.text) {
                // Narrowing each character is enough for the ASCII captions "M<id>" of the
                // fixture; anything wider would lose its upper byte.
                text += static_cast<char>(c);
            }
        }
        return text;
    }
};

TEST_F(SheetQuestTest, StandsHiddenAtTheTopRightAndKeepsItsPlaceInTheSettings) {
    velmor::test::TempDir dir;
    // The settings go to a fresh directory, so no place saved earlier can disturb the default
    // position checked first.
    g_Settings.ConfigIniPath = dir.Path() + "/CONFIG.INI";
    {
        CSheetQuestWindow journal;
        EXPECT_EQ(journal.m_nWidth, 505);
        EXPECT_EQ(journal.m_nHeight, 505);
        EXPECT_EQ(journal.m_nX, 1024 - 505);
        EXPECT_EQ(journal.m_nY, 0);
        EXPECT_EQ(journal.m_bShown, 0);
        ASSERT_NE(journal.Tracker(), nullptr);
        EXPECT_NE(journal.Tracker()->m_Flags & CQuestMini::kListOpen, 0u);
        journal.m_nX = 120;
        journal.m_nY = 44;
        // The position is written here on request, and the second window reads it back in its
        // constructor, without being opened.
        journal.SaveSettings();
    }
    CSheetQuestWindow again;
    EXPECT_EQ(again.m_nX, 120);
    EXPECT_EQ(again.m_nY, 44);
}

TEST_F(SheetQuestTest, TheCountColumnMovesLeftForTheFirstTwoLanguages) {
    // Languages 1 and 2 put the column at 162, twelve pixels left of the 174 used for 0, 3 and 6.
    const std::pair<int32_t, int32_t> cases[] = {{0, 174}, {1, 162}, {2, 162}, {3, 174}, {6, 174}};
    for (const auto& [language, x] : cases) {
        EXPECT_EQ(CSheetQuestWindow::CountColumnX(language), x) << language;
    }
}

TEST_F(SheetQuestTest, APendingKindIsHandedInEveryHalfSecondUntilARequestGoesOut) {
    // The number given to End is the kind that a notice of kind 38 names. Quest 2 ends with kind 8
    // but is never made active, so kind 8 stays pending to the end.
    LoadQuests({Quest(1).End(7), Quest(2).End(8)});
    Active(1, 0);  // no progress yet: nothing to hand in
    CSheetQuestWindow journal;
    // The notices arrive at 1000 and the first try is due 500 ms later. The due time itself
    // counts: nothing happens at 1499, and the try runs at 1500.
    H().clock.SetMilliseconds(1000);
    journal.OnNotice({5, 38, 7});
    journal.OnNotice({5, 38, 7});
    journal.OnNotice({5, 38, 8});
    EXPECT_EQ(journal.m_Pending, (std::vector<uint8_t>{7, 8})) << "a repeated kind is listed once";

    H().clock.SetMilliseconds(1499);
    journal.Update();
    EXPECT_EQ(journal.m_NextRetry, 1500u) << "not yet due";

    H().clock.SetMilliseconds(1500);
    journal.Update();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(journal.m_Pending, (std::vector<uint8_t>{7, 8})) << "no quest to hand in: kept";
    // A try that hands in nothing still moves the next one on by half a second.
    EXPECT_EQ(journal.m_NextRetry, 2000u);

    // Progress arrives without any new notice; the kind kept in m_Pending is enough for the next
    // try to send the request.
    g_GameData.m_Quests[0]->counters[0] = 2;
    H().clock.SetMilliseconds(2000);
    journal.Update();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"0309000000000100"}));
    EXPECT_EQ(journal.m_Pending, (std::vector<uint8_t>{8})) << "the kind that went out is removed";

    H().clock.SetMilliseconds(2500);
    journal.Update();
    EXPECT_TRUE(Sent().empty()) << "kind 8 has no quest and is retried without effect";
    EXPECT_EQ(journal.m_Pending, (std::vector<uint8_t>{8}));
}

TEST_F(SheetQuestTest, NoticesShowTheJournalAndPickAQuest) {
    LoadQuests({Quest(1), Quest(2)});
    Active(1);
    // Quest 2 starts with its details closed, so that the check below can tell that picking it
    // opened them.
    Active(2).state[0] = 0;
    CSheetQuestWindow journal;
    // For notice kind 12 the value is the visibility itself: 1 shows the journal and 0 hides it.
    journal.OnNotice({5, 12, 1});
    EXPECT_EQ(journal.m_bShown, 1);
    journal.OnNotice({5, 12, 0});
    EXPECT_EQ(journal.m_bShown, 0);

    const int sounds = H().SoundPlays();
    // Kind 17 carries a quest id. A valid one selects the quest in the journal, makes it the
    // tracker's current quest and plays one sound.
    journal.OnNotice({5, 17, 2});
    EXPECT_EQ(H().SoundPlays(), sounds + 1);
    EXPECT_EQ(journal.m_SelectedQuest, 2);
    EXPECT_EQ(journal.m_Title, "Quest 2");
    EXPECT_EQ(g_GameData.m_Quests[1]->state[0], 1) << "the tracker opens its details";
    EXPECT_EQ(journal.Tracker()->m_CurrentQuest, 2);

    journal.OnNotice({5, 17, 0});
    journal.OnNotice({5, 17, 40});
    EXPECT_EQ(journal.m_SelectedQuest, 2) << "0 and unknown ids pick nothing";
}

TEST_F(SheetQuestTest, ATitleIsCutAt127Characters) {
    velmor::test::QuestSpec quest = Quest(1);
    quest.name = std::string(200, 'n');
    LoadQuests({quest});
    CSheetQuestWindow journal;
    // The quest was never made active, so SelectQuest takes the title from the quest table alone.
    journal.SelectQuest(1);
    EXPECT_EQ(journal.m_Title, std::string(127, 'n'));
}

TEST_F(SheetQuestTest, GivingUpRemovesTheQuestBeforeTheServerAnswers) {
    LoadQuests({Quest(1).End(2).Objective(0, 7, 3).Flags(1, 0).Abandonable(1), Quest(2)});
    // The spawn entry carries the same 7 as the quest's objective, so selecting the quest marks an
    // area on the map. The check that Areas is not empty gives the later check that it is empty
    // its meaning.
    spawns = {{{1, 2, 3, 4}, {7}}};
    // Quest 2 is added first, so quest 1 is not at the head of the list when it is removed.
    Active(2);
    Active(1);
    auto journal = OpenJournal();
    journal->SelectQuest(1);
    journal->Update();
    ASSERT_FALSE(Areas().empty());

    EXPECT_EQ(ClickAbandon(*journal), 1);
    ASSERT_NE(journal->m_pMessageBox, nullptr);
    EXPECT_EQ(BoxText(*journal), "M10125");
    EXPECT_TRUE(Sent().empty());

    // One confirmation does all the local work at once: the record leaves the list, the selection,
    // title, map areas and tracked monsters are cleared, and the quest marks are refreshed once.
    // No reply is fed in before these checks.
    AnswerBox(*journal, true);
    EXPECT_EQ(journal->m_pMessageBox, nullptr);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"08090100"}));
    EXPECT_EQ(TakeNotices(), (std::vector<std::string>{"1/32 1"}));
    EXPECT_EQ(ActiveIds(), (std::vector<uint16_t>{2}));
    EXPECT_EQ(journal->m_SelectedQuest, 0);
    EXPECT_TRUE(journal->m_Title.empty());
    EXPECT_TRUE(Areas().empty());
    EXPECT_TRUE(g_GameData.m_TrackedQuestMonsters.empty());
    EXPECT_EQ(world.m_questMarkRefreshes, 1);
}

TEST_F(SheetQuestTest, CancellingTheConfirmationKeepsTheQuest) {
    LoadQuests({Quest(1).Abandonable(1)});
    Active(1);
    auto journal = OpenJournal();
    journal->SelectQuest(1);
    ClickAbandon(*journal);
    ASSERT_NE(journal->m_pMessageBox, nullptr);
    AnswerBox(*journal, false);
    EXPECT_EQ(journal->m_pMessageBox, nullptr);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(ActiveIds(), (std::vector<uint16_t>{1}));
    EXPECT_EQ(journal->m_SelectedQuest, 1);
}

TEST_F(SheetQuestTest, AQuestThatCannotBeGivenUpOnlyExplains) {
    LoadQuests({Quest(1)});
    Active(1);
    auto journal = OpenJournal();
    journal->SelectQuest(1);
    const int sounds = H().SoundPlays();
    EXPECT_EQ(ClickAbandon(*journal), 1);
    EXPECT_EQ(H().SoundPlays(), sounds + 1);
    ASSERT_NE(journal->m_pMessageBox, nullptr);
    EXPECT_EQ(BoxText(*journal), "M10126");
    // The refusal also drops the selection, although the quest stays active; cancelling the
    // confirmation, by contrast, keeps it selected.
    EXPECT_EQ(journal->m_SelectedQuest, 0);
    AnswerBox(*journal, true);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(ActiveIds(), (std::vector<uint16_t>{1}));
}

TEST_F(SheetQuestTest, AQuestFinishedBeforeGivesOnlyTheClickSound) {
    LoadQuests({Quest(1).Abandonable(1)});
    Active(1);
    // The finished record has the id of the active quest. It wins over the abandonable flag: the
    // click is still handled and returns 1, but no box opens.
    g_GameData.m_FinishedQuests.Add(new QUEST_FINISH_DATA{1, 0});
    auto journal = OpenJournal();
    journal->SelectQuest(1);
    const int sounds = H().SoundPlays();
    EXPECT_EQ(ClickAbandon(*journal), 1);
    EXPECT_EQ(H().SoundPlays(), sounds + 1);
    EXPECT_EQ(journal->m_pMessageBox, nullptr);
    EXPECT_EQ(journal->m_SelectedQuest, 1);
}

TEST_F(SheetQuestTest, UntrackAllClearsEveryTrackedFlagAndHidesTheTracker) {
    LoadPlainQuests(3);
    Active(1);
    Active(2);
    Active(3);
    auto journal = OpenJournal();
    journal->Update();
    EXPECT_EQ(journal->Tracker()->m_bShown, 1);
    EXPECT_EQ(ClickAt(*journal, 130, 62), 1);
    for (const QUEST_DATA* record : g_GameData.m_Quests) {
        EXPECT_EQ(record->state[2], 0) << record->questId;
    }
    // The click clears the flags; the tracker's visibility is checked only after one more Update
    // with no button pressed.
    H().Idle();
    journal->Update();
    EXPECT_EQ(journal->Tracker()->m_bShown, 0);
}

TEST_F(SheetQuestTest, ATrackBoxTogglesItsRowsQuest) {
    LoadPlainQuests(2);
    Active(1);
    Active(2);
    auto journal = OpenJournal();
    // The boxes start at (218, 87), one every 24 pixels, and the click lands 8 pixels inside the
    // second one, at (226, 119).
    ClickAt(*journal, 218 + 8, 87 + 24 + 8);
    EXPECT_EQ(g_GameData.m_Quests[0]->state[2], 1);
    EXPECT_EQ(g_GameData.m_Quests[1]->state[2], 0) << "the second row's box";
    ClickAt(*journal, 218 + 8, 87 + 24 + 8);
    EXPECT_EQ(g_GameData.m_Quests[1]->state[2], 1);
}

TEST_F(SheetQuestTest, TheNinthQuestIsListedOnlyAfterScrolling) {
    LoadPlainQuests(9);
    for (uint16_t id = 1; id <= 9; ++id) {
        Active(id).state[0] = 0;
    }
    auto journal = OpenJournal();
    const int sounds = H().SoundPlays();
    EXPECT_EQ(ClickRow(*journal, 7), 1);
    EXPECT_EQ(H().SoundPlays(), sounds + 1);
    EXPECT_EQ(journal->m_SelectedQuest, 8);
    ClickRow(*journal, 8);
    EXPECT_EQ(journal->m_SelectedQuest, 8) << "no ninth row on the page";

    // One notch down over the list.
    SetUiWheelSource([] { return -120; });
    // The mouse has to stand over the list for the wheel to scroll it.
    H().Idle(journal->m_nX + 100, journal->m_nY + 150);
    journal->Update();
    // The source would report a notch on every read, so it is removed before the next click to
    // keep the list from scrolling further.
    SetUiWheelSource(nullptr);
    EXPECT_EQ(ClickRow(*journal, 7), 1);
    EXPECT_EQ(journal->m_SelectedQuest, 9);
}

TEST_F(SheetQuestTest, EndingTrackingClearsOnlyTheSelectedQuest) {
    LoadPlainQuests(2);
    Active(1);
    Active(2);
    CSheetQuestWindow journal;
    journal.SelectQuest(2);
    // A quest other than the selected one returns false and changes nothing; the selected one
    // returns true and clears the selection, the title and the tracker's current quest.
    EXPECT_FALSE(journal.EndTracking(1));
    EXPECT_EQ(journal.m_SelectedQuest, 2);
    EXPECT_TRUE(journal.EndTracking(2));
    EXPECT_EQ(journal.m_SelectedQuest, 0);
    EXPECT_EQ(journal.Tracker()->m_CurrentQuest, 0);
    EXPECT_TRUE(journal.m_Title.empty());
}

}  // namespace
}  // namespace ui_test
