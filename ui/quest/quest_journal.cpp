/*
 * Runs the quest journal window: a scrolling list of active quests, two scrolling texts and a
 * reward panel for the selected quest, and an owned tracker that keeps updating and drawing while
 * the journal is hidden. The quest records live in g_GameData, and each pass over the list
 * collects them afresh, so rows follow additions and removals. Clicks and select notices both go
 * through SelectQuest, and m_SelectedQuest (0 for none) then steers the drawing, the abandon
 * button and the message box. Textures and controls are loaded by Build and dropped by
 * ReleaseResources, while the selection and its texts outlast a close. Update handles input in a
 * strict order and returns nonzero once something has consumed it.
 */
#include "ui/quest/quest_journal.h"

#include <algorithm>
#include <cstdio>

#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "app/settings/settings.h"
#include "net/requests/npc_requests.h"
#include "platform/core/clock.h"
#include "state/game_data.h"
#include "state/quest_rules.h"
#include "state/world_link.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/quest/option_page.h"
#include "ui/quest/quest_objectives.h"

namespace {

constexpr const char* kPosX = "SHEET_QUEST_POS_X";
constexpr const char* kPosY = "SHEET_QUEST_POS_Y";
// Window-relative rectangle of the first row; each further row adds kRowStep to the vertical
// values. It ends at x 210, left of the tick boxes at 218, so ticking a box does not also select
// the quest.
constexpr int32_t kRowLeft = 17, kRowTop = 82, kRowRight = 210, kRowBottom = 106;
constexpr int32_t kIconX = 21, kIconY = 87;
constexpr int32_t kNameX = 40, kNameY = 90;
constexpr int32_t kTitleX = 300, kTitleY = 60;
constexpr int32_t kBoxX = 218, kBoxY = 87;
// These line counts serve both as the height of the text boxes and as the page size of their
// scroll bars, so the two must stay equal.
constexpr int32_t kSummaryLines = 6;
constexpr int32_t kOfferLines = 12;
constexpr size_t kTitleMax = 127;
constexpr int32_t kMsgCount = 440;
constexpr int32_t kMsgUntrackAll = 12017;
constexpr int32_t kMsgAbandon = 12128;
constexpr int32_t kMsgConfirmAbandon = 10125;
constexpr int32_t kMsgNotAbandonable = 10126;
// The slot notice of a given-up quest (target 1, kind 32).
constexpr int32_t kAbandonNoticeTarget = 1;
constexpr int32_t kAbandonNoticeKind = 32;
constexpr int32_t kBoxOk = 1;

uint32_t Now() { return plat::Milliseconds(); }

QUEST_DATA* ActiveRecord(uint16_t questId) {
    for (QUEST_DATA* record : g_GameData.m_Quests) {
        if (record != nullptr && record->questId == questId) {
            return record;
        }
    }
    return nullptr;
}

// The active quests the journal lists: those with a definition, in the vector's order.
std::vector<QUEST_DATA*> ListedQuests() {
    // Rows index this filtered list, not m_Quests, so a row number must not be used on the vector
    // directly. The pointers still belong to g_GameData, and the list should not be kept past a
    // change to the quests.
    std::vector<QUEST_DATA*> listed;
    for (QUEST_DATA* record : g_GameData.m_Quests) {
        if (record != nullptr && g_GameData.m_NpcFile.GetQuest(record->questId) != nullptr) {
            listed.push_back(record);
        }
    }
    return listed;
}

// 0: never finished; 1 finished with its flag set; 2 finished with the flag clear.
uint8_t RepeatState(uint16_t questId) {
    // The first matching record decides. Only the answer 0 lets the abandon button open its
    // confirmation.
    for (const QUEST_FINISH_DATA* finished : g_GameData.m_FinishedQuests) {
        if (finished != nullptr && finished->questId == questId) {
            return finished->result != 0 ? 1 : 2;
        }
    }
    return 0;
}

bool InRect(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // All four edges count as inside, so a row from 82 to 106 covers 25 pixels.
    return x >= left && x <= right && y >= top && y <= bottom;
}

}  // namespace

int32_t CSheetQuestWindow::CountColumnX(int32_t language) {
    return language == 1 || language == 2 ? 162 : 174;
}

// The top right corner is the default place; it is set before LoadSettings so that a stored
// position can replace it, and clamped afterwards in case that position lies off the current
// screen. The text boxes are created here and not in Build, so they keep their text when the
// textures are released.
CSheetQuestWindow::CSheetQuestWindow() {
    m_strName = "SheetQuest";
    m_nWidth = kSize;
    m_nHeight = kSize;
    m_nX = g_nScreenWidth - kSize;
    m_nY = 0;
    LoadSettings();
    ClampToScreen();
    m_bShown = 0;
    m_Summary.Create(m_nX, m_nY, 24, 331, 210, kSummaryLines, 255);
    m_Offer.Create(m_nX, m_nY, 267, 87, 210, kOfferLines, 255);
    // The tracker clears the journal's selection through this callback. It captures the window
    // itself, which is sound because the window owns the tracker.
    m_pTracker = std::make_unique<CQuestMini>([this] { ClearSelection(); });
    m_pTracker->m_Flags |= CQuestMini::kListOpen;
    m_pTracker->Update();
    m_pTracker->Refresh();
    m_pTracker->CreateButtons();
    m_pTracker->LoadIcons();
}

// The message box is a raw pointer owned by this window, so it has to be deleted by hand.
CSheetQuestWindow::~CSheetQuestWindow() {
    ModalMessageBox::Delete(m_pMessageBox);
    ReleaseResources();
}

void CSheetQuestWindow::LoadSettings() { LoadPositionFromIni(kPosX, kPosY, 1); }

void CSheetQuestWindow::SaveSettings() { SavePositionToIni(kPosX, kPosY); }

// May run on a window that is already built, since a select notice calls it unconditionally. That
// is why the background is cleared first and the icons are loaded only when absent.
void CSheetQuestWindow::Build() {
    m_Background.Clear();
    m_Background.Add("Quest/quest", 0, 0, 0);
    m_Background.Add("Quest/text/MainTitle", 191, 8, 1);
    m_Background.Add("Quest/text/01", 69, 284, 1);
    if (!m_ReadyIcon.IsLoaded()) {
        m_ReadyIcon.Load("data/interface", "quest/complete_icon.tga", 16, 16);
    }
    if (!m_ProgressIcon.IsLoaded()) {
        m_ProgressIcon.Load("data/interface", "quest/Intended_icon.tga", 16, 16);
    }
    BUTTON_STATE_RECT check[CButton::kStateCount];
    for (int i = 0; i < CButton::kStateCount; ++i) {
        // The mark shows only while pressed or ticked.
        check[i] = (i == 2 || i == 3) ? BUTTON_STATE_RECT{0, 1, 0, 1} : BUTTON_STATE_RECT{0, 0, 0, 0};
    }
    for (int i = 0; i < kVisibleRows; ++i) {
        m_TrackBoxes[i].CreateFromUVHit(m_nX, m_nY, kBoxX, kBoxY + kRowStep * i, 16, 16, 16, 16,
                                        nullptr, "Chat/chat_check.tga", kButtonToggle, check);
    }
    BUTTON_STATE_RECT rows[CButton::kStateCount];
    OptionButtonRows(rows);
    m_CloseButton.CreateFromUV(22, m_nX, m_nY, 477, 9, 22, nullptr, "Common/button/close.tga",
                               kButtonPush, rows);
    m_UntrackAllButton.CreateDesign(22, 118, 55, 120, GetMsg(kMsgUntrackAll), 0);
    m_AbandonButton.CreateDesign(26, 404, 469, 80, GetMsg(kMsgAbandon), 0);
    // Its click sounds only when it does something (below).
    m_AbandonButton.m_bClickSound = 0;
    CreateQuestScrollBar(m_ListBar, m_nX, m_nY, 240.0f, 81.0f, 199.0f);
    CreateQuestScrollBar(m_SummaryBar, m_nX, m_nY, 240.0f, 312.0f, 150.0f);
    CreateQuestScrollBar(m_OfferBar, m_nX, m_nY, 482.0f, 49.0f, 267.0f);
    // Completion is worked out again for every record, so the ready and progress icons start from
    // current data.
    for (QUEST_DATA* record : g_GameData.m_Quests) {
        if (record != nullptr) {
            g_GameData.UpdateQuestCompletion(*record);
        }
    }
    m_RewardPanel.Build();
    // The selection survives a close but the reward panel's contents are released, so a reopened
    // journal has to bind the quest again.
    if (m_SelectedQuest != 0) {
        m_RewardPanel.Bind(g_GameData.m_NpcFile.GetQuest(m_SelectedQuest), true);
    }
    // Makes waiting kinds due at once, so the next Update retries them without the usual delay.
    m_NextRetry = Now();
    m_bBuilt = true;
}

// Leaves the selection, the texts and the tracker alone. Clearing m_bBuilt makes the next Update
// of a shown window load everything again.
void CSheetQuestWindow::ReleaseResources() {
    m_Background.Clear();
    m_ReadyIcon.Release();
    m_ProgressIcon.Release();
    for (CButton& box : m_TrackBoxes) {
        box.ReleaseTextures();
    }
    m_CloseButton.ReleaseTextures();
    m_UntrackAllButton.ReleaseTextures();
    m_AbandonButton.ReleaseTextures();
    ReleaseQuestScrollBar(m_ListBar);
    ReleaseQuestScrollBar(m_SummaryBar);
    ReleaseQuestScrollBar(m_OfferBar);
    m_RewardPanel.Release();
    m_bBuilt = false;
}

// Showing only sets the flag; loading waits for Update. A select notice builds and selects but
// does not show the window by itself.
void CSheetQuestWindow::OnNotice(SLOT_NOTICE notice) {
    switch (notice.kind) {
        case kNoticeShow:
            m_bShown = notice.value1;
            break;
        case kNoticeSelect:
            // Build comes before SelectQuest because it binds the reward panel to the old
            // selection, which SelectQuest then replaces.
            Build();
            PlayInterfaceSound(kSoundIdWindow);
            SelectQuest(static_cast<uint16_t>(notice.value1));
            break;
        case kNoticePendingKind:
            AddPending(static_cast<uint8_t>(notice.value1));
            break;
        default:
            break;
    }
}

// A kind already waiting is ignored and does not move the timer. A new one restarts the single
// timer that all waiting kinds share.
void CSheetQuestWindow::AddPending(uint8_t kind) {
    if (std::find(m_Pending.begin(), m_Pending.end(), kind) != m_Pending.end()) {
        return;
    }
    m_Pending.push_back(kind);
    m_NextRetry = Now() + kRetryMs;
}

// Completes at most one kind per pass; the rest wait another kRetryMs. With 3, 5 and 7 waiting, if
// 3 fails and 5 succeeds, 3 and 7 stay and 7 is not tried until the next pass.
void CSheetQuestWindow::RetryPending() {
    for (auto it = m_Pending.begin(); it != m_Pending.end(); ++it) {
        if (g_GameData.CompleteCounterQuest(*it, false)) {
            // Erasing invalidates the iterator, so the loop has to end here.
            m_Pending.erase(it);
            break;
        }
    }
    m_NextRetry = Now() + kRetryMs;
}

// An id of 0 or one without a definition leaves the present selection untouched.
void CSheetQuestWindow::SelectQuest(uint16_t questId) {
    const QUEST_INFO* quest = questId != 0 ? g_GameData.m_NpcFile.GetQuest(questId) : nullptr;
    if (quest == nullptr) {
        return;
    }
    if (!m_pTracker) {
        m_pTracker = std::make_unique<CQuestMini>([this] { ClearSelection(); });
        m_pTracker->m_CurrentQuest = questId;
        m_pTracker->Reset();
    }
    m_pTracker->ToggleQuestExpanded(questId);
    m_Summary.Clear();
    m_Summary.SetText(quest->text.c_str());
    // The bar's range is counted in text lines, so it can be set only after SetText has broken the
    // text into lines. Position 0 starts the new quest at its top.
    m_SummaryBar.SetRange(kSummaryLines, static_cast<float>(m_Summary.m_nLineCount));
    m_SummaryBar.m_fPosition = 0.0f;
    m_Offer.Clear();
    m_Offer.SetText(quest->texts[0].c_str());
    m_OfferBar.SetRange(kOfferLines, static_cast<float>(m_Offer.m_nLineCount));
    m_OfferBar.m_fPosition = 0.0f;
    m_RewardPanel.Bind(quest, true);
    m_Title = quest->name.substr(0, kTitleMax);
    m_SelectedQuest = questId;
}

// The reward panel stays bound to the old quest, but Draw skips it while m_SelectedQuest is 0.
void CSheetQuestWindow::ClearSelection() {
    m_SelectedQuest = 0;
    if (m_pTracker) {
        m_pTracker->m_CurrentQuest = 0;
    }
    m_Summary.Clear();
    m_Offer.Clear();
    m_Title.clear();
}

// Returns true only when this quest was the selected one. Id 0 is refused first because it would
// otherwise match an empty selection.
bool CSheetQuestWindow::EndTracking(uint16_t questId) {
    if (questId == 0 || m_SelectedQuest != questId) {
        return false;
    }
    ClearSelection();
    return true;
}

// Also drops the map marks and the tracked monsters, which ClearSelection alone leaves in place.
void CSheetQuestWindow::ClearTargetsAndSelection() {
    g_GameData.m_MapMarks2.DeleteAll();
    g_GameData.m_TrackedQuestMonsters.clear();
    ClearSelection();
}

void CSheetQuestWindow::Abandon() {
    // Copied first, because ClearTargetsAndSelection sets m_SelectedQuest to 0 before the record
    // is looked up.
    const uint16_t questId = m_SelectedQuest;
    SendQuest_Op0908(questId);
    PushSlotNotice(kAbandonNoticeTarget, kAbandonNoticeKind, questId, 0, 0, 0);
    ClearTargetsAndSelection();
    for (size_t i = 0; i < g_GameData.m_Quests.Size(); ++i) {
        const QUEST_DATA* record = g_GameData.m_Quests[i];
        if (record != nullptr && record->questId == questId) {
            // The record is removed locally without waiting for an answer to the request. Sorting
            // and the marks over the NPCs follow, so both work from the shortened list.
            g_GameData.m_Quests.RemoveAt(i);
            break;
        }
    }
    g_GameData.SortQuests();
    if (IWorldView* world = GetWorldView()) {
        world->RefreshNpcQuestMarks();
    }
}

// Returns 1 even while the box is unanswered (0), which keeps input from the rest of the journal.
// Any answer closes the box, but only kBoxOk with a quest selected gives the quest up.
int CSheetQuestWindow::UpdateMessageBox() {
    const int answer = m_pMessageBox->Update();
    if (answer == 0) {
        return 1;
    }
    if (answer == kBoxOk && m_SelectedQuest != 0) {
        Abandon();
    }
    ModalMessageBox::Delete(m_pMessageBox);
    return 1;
}

int32_t CSheetQuestWindow::FirstRow() const {
    // The bar position can be fractional: 2.7 gives row 2, and a negative value gives 0.
    return std::max(0, static_cast<int32_t>(m_ListBar.m_fPosition));
}

int CSheetQuestWindow::UpdateList() {
    if (!FreshLeftPress()) {
        return 0;
    }
    const std::vector<QUEST_DATA*> listed = ListedQuests();
    const int32_t mx = MouseX() - m_nX;
    const int32_t my = MouseY() - m_nY;
    const int32_t first = FirstRow();
    for (int32_t row = 0; row < kVisibleRows && first + row < static_cast<int32_t>(listed.size());
         ++row) {
        const int32_t dy = kRowStep * row;
        if (InRect(mx, my, kRowLeft, kRowTop + dy, kRowRight, kRowBottom + dy)) {
            PlayInterfaceSound(kSoundIdButton);
            // The visible row is offset by the scroll position: with first at 2, a click on row 3
            // selects listed[5].
            SelectQuest(listed[static_cast<size_t>(first + row)]->questId);
            return 1;
        }
    }
    return 0;
}

void CSheetQuestWindow::UpdateTrackBoxes() {
    const std::vector<QUEST_DATA*> listed = ListedQuests();
    const int32_t first = FirstRow();
    for (int32_t row = 0; row < kVisibleRows && first + row < static_cast<int32_t>(listed.size());
         ++row) {
        QUEST_DATA& record = *listed[static_cast<size_t>(first + row)];
        CButton& box = m_TrackBoxes[row];
        // A toggle button: a click flips its press state, which is the new flag.
        box.m_nPressState = record.state[2] != 0 ? 1 : 0;
        box.Update(m_nX, m_nY);
        record.state[2] = box.m_nPressState == 1 ? 1 : 0;
    }
}

int CSheetQuestWindow::UpdateAbandonButton() {
    if (m_AbandonButton.Update(m_nX, m_nY) == 0 || m_SelectedQuest == 0) {
        return 0;
    }
    const QUEST_INFO* quest = g_GameData.m_NpcFile.GetQuest(m_SelectedQuest);
    if (quest != nullptr && QuestAbandonable(*quest) == 0) {
        // The same message box code answers this notice. With the selection cleared, kBoxOk finds
        // no quest to give up.
        ClearSelection();
        ModalMessageBox::Delete(m_pMessageBox);
        m_pMessageBox = new ModalMessageBox(0, 255, GetMsg(kMsgNotAbandonable), 0);
        PlayInterfaceSound(kSoundIdButton);
        return 1;
    }
    if (ActiveRecord(m_SelectedQuest) == nullptr) {
        return 0;
    }
    // A quest with a finished record gets no confirmation, though the click still sounds and
    // counts as handled.
    if (m_pMessageBox == nullptr && RepeatState(m_SelectedQuest) == 0) {
        m_pMessageBox = new ModalMessageBox(1, 255, GetMsg(kMsgConfirmAbandon), 0);
    }
    PlayInterfaceSound(kSoundIdButton);
    return 1;
}

int CSheetQuestWindow::Update() {
    // The signed difference keeps the test right when the millisecond counter wraps: with Now() at
    // 5 and m_NextRetry at 0xFFFFFFF0 it gives 21, so the retry is due. This runs before the shown
    // test, so retries go on while the journal is hidden.
    if (!m_Pending.empty() && static_cast<int32_t>(Now() - m_NextRetry) >= 0) {
        RetryPending();
    }
    if (m_bShown == 0) {
        return m_pTracker ? m_pTracker->Update() : 0;
    }
    // An open box takes the whole update, the tracker's included.
    if (m_pMessageBox != nullptr) {
        return UpdateMessageBox();
    }
    if (m_pTracker && m_pTracker->Update() != 0) {
        return 1;
    }
    if (!m_bBuilt) {
        Build();
    }
    // Set on every update because quests come and go while the window is open.
    m_ListBar.SetRange(kVisibleRows, static_cast<float>(ListedQuests().size()));
    m_ListBar.SetWheelArea(m_nX + 12, m_nY + 48, 240, 240, 120.0f, 0);
    m_SummaryBar.SetWheelArea(m_nX + 12, m_nY + 310, 240, 150, 120.0f, 0);
    m_OfferBar.SetWheelArea(m_nX + 256, m_nY + 48, 240, 270, 120.0f, 0);
    m_Summary.Update(m_nX, m_nY);
    m_Offer.Update(m_nX, m_nY);
    if (m_ListBar.Update(m_nX, m_nY) != 0 || m_SummaryBar.Update(m_nX, m_nY) != 0 ||
        m_OfferBar.Update(m_nX, m_nY) != 0) {
        return 1;
    }
    m_Summary.m_nFirstLine = std::max(0, static_cast<int32_t>(m_SummaryBar.m_fPosition));
    m_Offer.m_nFirstLine = std::max(0, static_cast<int32_t>(m_OfferBar.m_fPosition));
    if (m_UntrackAllButton.Update(m_nX, m_nY) != 0) {
        // Walks all records, not just the listed ones, so quests without a definition lose their
        // tracking flag too.
        for (QUEST_DATA* record : g_GameData.m_Quests) {
            if (record != nullptr) {
                record->state[2] = 0;
            }
        }
        return 1;
    }
    if (UpdateList() != 0) {
        return 1;
    }
    UpdateTrackBoxes();
    if (UpdateAbandonButton() != 0) {
        return 1;
    }
    if (m_CloseButton.Update(m_nX, m_nY) != 0) {
        // The selection is kept on purpose of reopening: the tracker goes on with it, and Build
        // binds its rewards again.
        m_bShown = 0;
        ReleaseResources();
        return 1;
    }
    // A press on one of these controls is consumed here, so that ProcessDrag does not start moving
    // the window with it.
    if (FreshLeftPress() &&
        (m_CloseButton.HitTest(1) != 0 || m_AbandonButton.HitTest(1) != 0 ||
         m_ListBar.IsBarClicked() != 0 || m_SummaryBar.IsBarClicked() != 0 ||
         m_OfferBar.IsBarClicked() != 0)) {
        return 1;
    }
    return ProcessDrag() != 0 ? 1 : 0;
}

void CSheetQuestWindow::DrawList() {
    CRenderDevice& device = CRenderDevice::Get();
    const std::vector<QUEST_DATA*> listed = ListedQuests();
    const int32_t first = FirstRow();
    const int32_t mx = MouseX() - m_nX;
    const int32_t my = MouseY() - m_nY;
    const int32_t countX = CountColumnX(g_Settings.LOGIN.LANGUAGE);
    for (int32_t row = 0; row < kVisibleRows && first + row < static_cast<int32_t>(listed.size());
         ++row) {
        const QUEST_DATA& record = *listed[static_cast<size_t>(first + row)];
        // Dereferenced without a test because ListedQuests has already left out records that have
        // no definition.
        const QUEST_INFO& quest = *g_GameData.m_NpcFile.GetQuest(record.questId);
        const int32_t dy = kRowStep * row;
        uint8_t shade[3] = {130, 128, 120};
        // Selection wins over hovering: 255 for the selected row, 170 under the mouse, and the dim
        // default for the others.
        if (record.questId == m_SelectedQuest) {
            std::fill(std::begin(shade), std::end(shade), 255);
        } else if (InRect(mx, my, kRowLeft, kRowTop + dy, kRowRight, kRowBottom + dy)) {
            std::fill(std::begin(shade), std::end(shade), 170);
        }
        (IsQuestReady(record, quest) ? m_ReadyIcon : m_ProgressIcon)
            .Draw(m_nX + kIconX, m_nY + kIconY + dy);
        device.DrawTextRGB(m_nX + kNameX, m_nY + kNameY + dy, shade[0], shade[1], shade[2], "%s",
                           quest.name.c_str());
        if (QuestExtraFlag(quest) != 0) {
            device.DrawTextRGB(m_nX + countX, m_nY + kNameY + dy, 242, 159, 163, "%5d%s",
                               record.value, GetMsg(kMsgCount));
        }
        m_TrackBoxes[row].DrawAt(m_nX, m_nY);
    }
}

void CSheetQuestWindow::Draw() {
    if (m_bShown != 0) {
        m_Background.Draw(m_nX, m_nY);
        m_AbandonButton.DrawAt(m_nX, m_nY);
        DrawList();
        m_UntrackAllButton.DrawAt(m_nX, m_nY);
        m_ListBar.Draw(m_nX, m_nY);
        m_Summary.Draw(m_nX, m_nY, 0);
        m_SummaryBar.Draw(m_nX, m_nY);
        m_Offer.Draw(m_nX, m_nY, 0);
        m_OfferBar.Draw(m_nX, m_nY);
        m_CloseButton.DrawAt(m_nX, m_nY);
        if (!m_Title.empty()) {
            CRenderDevice::Get().DrawTextRGB(m_nX + kTitleX, m_nY + kTitleY, 255, 255, 255, "%s",
                                             m_Title.c_str());
        }
        if (m_SelectedQuest != 0) {
            m_RewardPanel.Draw(m_nX, m_nY);
        }
    }
    // Drawn whether or not the journal is shown, and after it, so the tracker lies on top where
    // they overlap. The message box comes last to cover both.
    if (m_pTracker) {
        m_pTracker->Draw();
    }
    if (m_bShown != 0 && m_pMessageBox != nullptr) {
        m_pMessageBox->Draw();
    }
}
