// The quest journal and a tutorial tip: the hunter talked to again, now that his beetles are dealt
// with, and his second quest accepted, the beginner guide's first step; the server's answer
// starts the guide, whose tip on the mouse and the keys opens (picture "tutorial-tip"); the quest
// journal opened by its key and the quest picked in its list, its texts and reward beside it
// ("quest-journal"), and closed by its key; the tip paged on to the mouse ("tutorial-tip-mouse")
// and to its last page, whose button closes it after a question ("tutorial-confirm"); the
// answer reports the guide's step done, and the server pays the quest: its result page
// ("guide-quest-done"), closed by its button.

#include <string>

#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "tools/demopilot/item_windows.h"
#include "ui/framework/window/window_manager.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/quest/quest_journal.h"
#include "ui/quest/quest_window.h"
#include "ui/quest/tutorial_tip.h"

namespace velmor::demopilot {

namespace {

// The hunter and his second quest, the guide's first step.
constexpr uint8_t kHunterKind = 8;
constexpr uint16_t kHunterTypeId = 2;
constexpr uint16_t kGuideQuest = 3781;
// The guide's tip of its first step.
constexpr int32_t kGuideTip = 7;
// The journal's first row: its middle, from the window's corner.
constexpr int32_t kRowX = 100, kRowY = 94;

CSheetQuestWindow* Journal() {
    return FindWindow<CSheetQuestWindow>(WindowClass::SheetQuest);
}

CTutorialTip* Tip() {
    return FindWindow<CTutorialTip>(WindowClass::Tutorial);
}

// The active quests' row of a quest in the journal's list, or -1.
int32_t JournalRow(uint16_t questId) {
    int32_t row = 0;
    // Null records and quests that the NPC file does not know take no row. With a null record, a
    // known quest and then the wanted one, the null is skipped, the known quest takes row 0 and
    // the result is 1.
    for (const QUEST_DATA* record : g_GameData.m_Quests) {
        if (record == nullptr || g_GameData.m_NpcFile.GetQuest(record->questId) == nullptr) {
            continue;
        }
        if (record->questId == questId) {
            return row;
        }
        ++row;
    }
    return -1;
}

// Like the other parts it does a little per call and returns Running. Each step waits for a state
// in the game or its windows before Next moves on, and only the last one reports Passed.
class JournalPart final : public RoadPart {
    // In running order. kMouse and kLastPage share one case, and kEnd is handled by the default.
    enum Steps {
        kTalk,
        kOffer,
        kTip,
        kOpenJournal,
        kPick,
        kCloseJournal,
        kMouse,
        kLastPage,
        kAsk,
        kDone,
        kEnd
    };

public:
    PartStatus Step(Pilot& pilot, CCharacter&) override {
        CSheetQuestWindow* journal = Journal();
        if (journal == nullptr) {
            return PartStatus::Failed("the quest journal");
        }
        // Unlike the journal, the tip may be null here: it does not exist before the guide starts,
        // and its absence is part of what kDone waits for. The steps in between test it
        // themselves.
        CTutorialTip* tip = Tip();
        switch (At()) {
            case kTalk:
                if (QuestPage(1) != nullptr) {
                    return Next(kOffer);
                }
                if (TalkToNpc(pilot, kHunterKind, kHunterTypeId)) {
                    CNpcDialogue* dialogue = OpenDialogue();
                    // The button must be there, enabled and fully faded in. The counter comes last
                    // in the chain, so it only advances on calls where the button is ready: it
                    // clicks on counts 1, 41, 81, leaving the game time to answer in between.
                    if (dialogue != nullptr && dialogue->m_nEntryCount >= 1 &&
                        dialogue->m_Buttons[1].m_bEnabled != 0 &&
                        dialogue->m_Buttons[1].m_fAlpha >= 1.0f && ++m_waited % 40 == 1) {
                        pilot.Click(dialogue->m_Buttons[1]);
                    }
                }
                return Late() ? PartStatus::Failed("the hunter's second quest offered")
                              : Running();
            case kOffer: {
                CQuestWindow* page = QuestPage(1);
                if (page == nullptr) {
                    return Late() ? PartStatus::Failed("the quest's offer") : Running();
                }
                // Checked before the click below, so that a different quest on offer fails the
                // part and is not accepted by mistake.
                if (g_GameData.m_QuestTalkQuest != kGuideQuest) {
                    return PartStatus::Failed("the guide's quest offered, not quest " +
                                              std::to_string(g_GameData.m_QuestTalkQuest));
                }
                pilot.Click(page->m_Actions[0]);
                return Next(kTip);
            }
            case kTip:
                // The right tip and the active quest are both required, since either may come
                // first after the accepted offer.
                if (tip == nullptr || tip->m_nKind != kGuideTip ||
                    g_GameData.IsQuestActive(kGuideQuest) == 0) {
                    return Late() ? PartStatus::Failed("the guide's tip after the quest's start")
                                  : Running();
                }
                // The talk has to be over before the picture is taken, so its first button is
                // clicked on every fortieth call until no dialogue is open.
                if (CNpcDialogue* dialogue = OpenDialogue()) {
                    if (++m_waited % 40 == 1) {
                        pilot.Click(dialogue->m_Buttons[0]);  // the talk ends
                    }
                    return Late() ? PartStatus::Failed("the hunter's talk to end") : Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "tutorial-tip")) {
                    return Running();
                }
                SayF("tutorial tip %d at %d, %d: page %d of %d", tip->m_nKind, tip->m_nX,
                     tip->m_nY, tip->m_nPage + 1, tip->m_nPageCount);
                return Next(kOpenJournal);
            case kOpenJournal:
                if (!m_toggle.Reach(pilot, journal->m_bShown != 0, true, kJournalBinding)) {
                    return Late() ? PartStatus::Failed("the quest journal to open by its key")
                                  : Running();
                }
                return Next(kPick);
            case kPick: {
                const int32_t row = JournalRow(kGuideQuest);
                // The press below does not scroll the list, so the quest must lie within the
                // visible rows. A negative row means that it is not listed.
                if (row < 0 || row >= CSheetQuestWindow::kVisibleRows) {
                    return PartStatus::Failed("the guide's quest in the journal's first rows");
                }
                if (journal->m_SelectedQuest != kGuideQuest) {
                    // Row 0 is pressed 94 below the window's top and each further row one kRowStep
                    // lower: with the window at y 50, row 0 is at 144. The press is repeated until
                    // the journal reports the quest as selected.
                    pilot.PointThenPress(
                        {journal->m_nX + kRowX,
                         journal->m_nY + kRowY + CSheetQuestWindow::kRowStep * row},
                        false);
                    return Late() ? PartStatus::Failed("the guide's quest picked in the journal")
                                  : Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "quest-journal")) {
                    return Running();
                }
                SayF("quest journal at %d, %d: %zu active quests, %s picked (row %d), %zu "
                     "finished",
                     journal->m_nX, journal->m_nY, g_GameData.m_Quests.Size(),
                     journal->m_Title.c_str(), row + 1, g_GameData.m_FinishedQuests.Size());
                return Next(kCloseJournal);
            }
            case kCloseJournal:
                // The same toggle as for opening, this time with false as the wanted state.
                if (!m_toggle.Reach(pilot, journal->m_bShown != 0, false, kJournalBinding)) {
                    return Late() ? PartStatus::Failed("the quest journal to close by its key")
                                  : Running();
                }
                return Next(kMouse);
            case kMouse:
            case kLastPage: {
                if (tip == nullptr) {
                    return PartStatus::Failed("the guide's tip open");
                }
                // Pages count from 0, so the mouse page is the second. For a tip of four pages the
                // last is 3. A tip that is already there goes on without a click.
                const int32_t wanted = At() == kMouse ? 1 : tip->m_nPageCount - 1;
                if (tip->m_nPage < wanted) {
                    // One click in twenty calls, on counts 1, 21, 41, so the page can change
                    // before the next click. In between the pointer is moved aside.
                    if (++m_waited % 20 == 1) {
                        pilot.Click(tip->m_RightButton);
                    } else {
                        pilot.Aim(Beside());
                    }
                    return Late() ? PartStatus::Failed("the tip's next page") : Running();
                }
                pilot.Aim(Beside());
                // Only the mouse page has a picture; for the last page the test is cut short and
                // the step goes straight on.
                if (At() == kMouse && !pilot.ShootOnceSettled(m_frames, "tutorial-tip-mouse")) {
                    return Running();
                }
                SayF("tutorial tip page %d of %d", tip->m_nPage + 1, tip->m_nPageCount);
                return Next(At() == kMouse ? kLastPage : kAsk);
            }
            case kAsk:
                if (tip == nullptr) {
                    return PartStatus::Failed("the guide's tip open");
                }
                // On the last page the right button brings up the question and does not close the
                // tip directly, so the box is awaited before the picture.
                if (tip->m_pConfirmBox == nullptr) {
                    if (++m_waited % 40 == 1) {
                        pilot.Click(tip->m_RightButton);  // the last page's: closes the tip
                    } else {
                        pilot.Aim(Beside());
                    }
                    return Late() ? PartStatus::Failed("the tip's question before closing")
                                  : Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "tutorial-confirm")) {
                    return Running();
                }
                // Must be read before the answer is clicked. The server pays for that answer, and
                // a sum read after the payment would leave kDone waiting for money to rise once
                // more.
                m_moneyBefore = g_GameData.m_Money;
                pilot.Click(tip->m_pConfirmBox->m_First);
                return Next(kDone);
            case kDone: {
                CQuestWindow* page = QuestPage(3);
                // All four signs are needed: the tip gone, the quest no longer active, the money
                // higher than before, and the result page open. They may arrive on different
                // calls.
                if (tip != nullptr || g_GameData.IsQuestActive(kGuideQuest) != 0 ||
                    g_GameData.m_Money <= m_moneyBefore || page == nullptr) {
                    return Late() ? PartStatus::Failed("the tip to close and the server to pay "
                                                       "the guide's quest")
                                  : Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "guide-quest-done")) {
                    return Running();
                }
                SayF("guide's quest done: money %u -> %u, %zu active, %zu finished quests",
                     m_moneyBefore, g_GameData.m_Money, g_GameData.m_Quests.Size(),
                     g_GameData.m_FinishedQuests.Size());
                pilot.Click(page->m_Actions[0]);
                return Next(kEnd);
            }
            // Only kEnd comes here. The result page was clicked once, and the part passes when the
            // UI mode is back to 0.
            default:
                if (g_GameData.m_UIMode != 0) {
                    return Late() ? PartStatus::Failed("the quest's result page to close")
                                  : Running();
                }
                return PartStatus::Passed();
        }
    }

private:
    static PartStatus Running() { return PartStatus::Running(); }

    // Every change of step goes through here so that both counters start at 0. A leftover m_waited
    // of 7 would put off the next step's first click until the count reached 41.
    PartStatus Next(int step) {
        m_frames = 0;
        m_waited = 0;
        GoTo(step);
        return Running();
    }

    KeyToggle m_toggle;
    int m_frames = 0;
    // Paces the repeated clicks; it counts calls within the current step.
    int m_waited = 0;
    // The money just before the tip's question is answered, kept for the comparison in kDone.
    uint32_t m_moneyBefore = 0;
};

}  // namespace

std::unique_ptr<RoadPart> MakeJournalPart() {
    return std::make_unique<JournalPart>();
}

}  // namespace velmor::demopilot
