// The skill sheet: opening, the page of the current tab, raising skills and its input.

#include "ui/character/sheet_skill.h"

#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "net/requests/world_requests.h"
#include "state/game_data.h"
#include "state/skill_stats.h"
#include "tables/datafile/skill_info.h"
#include "tables/text/system_message.h"
#include "ui/character/quick_slot_rules.h"
#include "ui/character/sheet_controls.h"
#include "ui/framework/window/modal_message_box.h"

namespace {

// Shows the player's skills in pages under tabs and turns clicks into learn requests, skill uses
// and drags. Each Update of a shown sheet first serves an open message box; without one it
// rebuilds the visible page from the global skill list, tests input, and last hands over to the
// close button and window drag. The page holds indices into that list, which input turns back into
// skills after a range check. A raise is sent at once or, when warnings are on, waits in the
// pending id and level until the box is answered.
constexpr int32_t kTabCaptions[CSheetSkillWindow::kTabs] = {12168, 12169, 12170, 12171, 12172};
constexpr int32_t kTabX[CSheetSkillWindow::kTabs] = {16, 111, 206, 301, 396};
// In a skill's number field, 255 marks a listed skill that is not learned yet; its level is then
// the one to learn.
constexpr uint8_t kNotLearned = 255;

const SKILL_INFO* InfoOf(uint16_t id, uint8_t level) {
    return g_GameData.m_DataFile.GetSkillInfo(id, level);
}

// The job flag of the skill level for a job 0..5; false for any other job.
bool JobAllowed(const SKILL_INFO& info, uint8_t job) {
    // The order is the job number: job 2 reads patrolrogue, and job 6 or above fails the bound
    // test before the array is read.
    const uint8_t flags[6] = {info.attackfighter, info.defensefighter, info.patrolrogue,
                              info.shootrogue,    info.attackmage,     info.defensemage};
    return job < 6 && flags[job] != 0;
}

}  // namespace

CSheetSkillWindow::CSheetSkillWindow() {
    m_strName = "SheetSkill";
    ApplyLayout();
    m_DragSkill = sheet::kNone;
    m_Entries.fill(-1);
    sheet::PlaceSheet(*this, g_nScreenWidth - 350, 505, 624);
}

CSheetSkillWindow::~CSheetSkillWindow() {
    SaveSettings();
    ReleaseResources();
}

void CSheetSkillWindow::LoadSettings() {
    LoadPositionFromIni(kPosX, kPosY, 1);
}

void CSheetSkillWindow::SaveSettings() {
    SavePositionToIni(kPosX, kPosY);
}

void CSheetSkillWindow::Open(CSkillTree* tree) {
    (void)tree;
    m_bShown = 1;
    Build();
}

void CSheetSkillWindow::Build() {
    // Build runs again when a hidden sheet is opened, so the old pieces are cleared before they
    // are added anew.
    m_Background.Clear();
    m_Background.Add("Skill/skill", 0, 0, 0);
    m_Background.Add("Skill/text/skill_MainTitle", 128, 9, 1);
    m_Background.Add("Skill/text/skill_01", 15, 572, 1);
    m_RaiseImage.Load("data/interface", "Common/button/uparrow.tga", 128, 32);
    sheet::CreateCloseButton(m_Close, m_nX, m_nY, 471, 9);
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    sheet::ColumnRects(0.0f, 1.0f, rects);
    for (int32_t t = 0; t < kTabs; ++t) {
        m_TabButtons[t].CreateFromUV(87, m_nX, m_nY, kTabX[t], 50, 22, GetMsg(kTabCaptions[t]),
                                     "Skill/skill_select_button.tga", kButtonPushStates, rects);
    }
    sheet::ColumnRects(0.0f, 0.5f, rects);
    m_Prev.CreateFromUV(22, m_nX, m_nY, 209, 588, 22, nullptr, "Common/button/nextprev.tga",
                        kButtonPushStates, rects);
    sheet::ColumnRects(0.5f, 1.0f, rects);
    m_Next.CreateFromUV(22, m_nX, m_nY, 271, 588, 22, nullptr, "Common/button/nextprev.tga",
                        kButtonPushStates, rects);
    Update();
    // Update also runs the close button and can hide the sheet, so the flag is tested again before
    // the sheet counts as seen.
    if (m_bShown != 0) {
        g_GameData.m_SkillSheetSeen = 1;
        g_GameData.NotifyQuestAction(1);
    }
}

// Clears the learn mark but keeps the pending skill, which Update still needs after the box is
// gone.
void CSheetSkillWindow::ReleaseBox() {
    if (m_pMessageBox != nullptr) {
        ModalMessageBox::Delete(m_pMessageBox);
    }
    m_bLearnBox = 0;
}

void CSheetSkillWindow::ReleaseResources() {
    ReleaseBox();
    m_Background.Clear();
    m_RaiseImage.Release();
    m_Close.ReleaseTextures();
    for (CButton& tab : m_TabButtons) {
        tab.ReleaseTextures();
    }
    m_Prev.ReleaseTextures();
    m_Next.ReleaseTextures();
}

void CSheetSkillWindow::OnNotice(SLOT_NOTICE notice) {
    if (notice.kind != kNoticeOpen) {
        return;
    }
    sheet::OpenSheet(*this, [this] { Build(); });
}

// Entries run left to right, then down, in two columns 241 pixels apart and rows of 45: entry 5
// lies at 241, 90 from the window's corner. The icon and raise button add their own offsets to
// this.
void CSheetSkillWindow::CellOrigin(int32_t entry, int32_t& x, int32_t& y) const {
    x = m_nX + 241 * (entry % 2);
    y = m_nY + 45 * (entry / 2);
}

void CSheetSkillWindow::BuildPage() {
    const CGameData& game = g_GameData;
    const int32_t tab = m_Tab >= 0 && m_Tab < kTabs ? m_Tab : 0;
    m_Tab = tab;
    // The page number can be stale after the list shrinks, and the last page is known only once
    // the list has been walked. With 30 matching skills and page 3, the first pass fills nothing,
    // finds last page 30 / 22 = 1 and sets page 1; the second pass puts matches 22 to 29 into
    // cells 0 to 7.
    for (int pass = 0; pass < 2; ++pass) {
        m_Entries.fill(-1);
        int32_t listed = 0;
        for (size_t i = 0; i < game.m_Skills.Size(); ++i) {
            const SKILL_DATA* skill = game.m_Skills[i];
            const SKILL_INFO* info = skill != nullptr ? InfoOf(skill->skillId, skill->level) : nullptr;
            if (info == nullptr) {
                continue;
            }
            const uint8_t skillTab = info->typeshow;
            const bool shown = tab == 0 ? skillTab >= 1 && skillTab <= 4 : skillTab == tab;
            if (!shown) {
                continue;
            }
            if (listed / kEntriesPerPage == m_Page[tab]) {
                m_Entries[static_cast<size_t>(listed % kEntriesPerPage)] = static_cast<int32_t>(i);
            }
            ++listed;
        }
        m_LastPage[tab] = listed / kEntriesPerPage;
        if (m_Page[tab] <= m_LastPage[tab] && m_Page[tab] >= 0) {
            return;
        }
        m_Page[tab] = m_Page[tab] < 0 ? 0 : m_LastPage[tab];
    }
}

bool CSheetSkillWindow::RaiseAllowed(const SKILL_DATA& skill, bool& known) {
    const CGameData& game = g_GameData;
    const uint32_t points = PlayerProgress().skillPoints;
    known = true;
    // An unlearned skill is measured against its own level's requirements, a learned one against
    // those of the level above.
    if (skill.number == kNotLearned) {
        const SKILL_INFO* info = InfoOf(skill.skillId, skill.level);
        return info != nullptr && game.m_Level >= info->level && points >= info->point;
    }
    // The known flag stays true here, so a skill at the top level cannot be raised but its icon
    // still takes presses.
    if (skill.level >= kTopLevel) {
        return false;
    }
    const SKILL_INFO* next = InfoOf(skill.skillId, static_cast<uint8_t>(skill.level + 1));
    if (next == nullptr) {
        known = false;
        return false;
    }
    const SKILL_INFO* current = InfoOf(skill.skillId, skill.level);
    return current != nullptr && JobAllowed(*current, game.m_Job) && next->level != 0 &&
           next->level <= game.m_Level && points >= next->point;
}

void CSheetSkillWindow::PressRaise(const SKILL_DATA& skill) {
    m_PendingSkillId = skill.skillId;
    // A skill learned at level 4 asks for level 5; an unlearned one listed at level 1 asks for
    // level 1.
    m_PendingLevel =
        skill.number == kNotLearned ? skill.level : static_cast<uint8_t>(skill.level + 1);
    if (g_Settings.USER.WARNING_MSG != 0) {
        ReleaseBox();
        m_pMessageBox = new ModalMessageBox(1, 255, GetMsg(kLearnWarningMessage), 0);
        m_bLearnBox = 1;
        PlayInterfaceSound(kSoundIdButton);
        return;
    }
    SendSkill_Learn(m_PendingSkillId, m_PendingLevel);
    m_PendingSkillId = 0;
}

int CSheetSkillWindow::TakeInput() {
    const CGameData& game = g_GameData;
    const int32_t mx = g_Cursor.m_nX;
    const int32_t my = g_Cursor.m_nY;
    // A release settles the press begun on an icon: inside the cell it is a click that uses the
    // skill, outside it only ends the drag.
    if (m_DragSkill != sheet::kNone && sheet::LeftReleasedNow()) {
        if (!sheet::InCell(mx, my, m_DragCellX, m_DragCellY)) {
            EndDrag();
            return 1;
        }
        switch (UseDraggedSkill()) {
            case kUseRefused:
                return 0;
            case kUseKeepDrag:
                return 1;
            default:
                EndDrag();
                return 1;
        }
    }
    if (sheet::LeftPressedNow()) {
        for (int32_t e = 0; e < kEntriesPerPage; ++e) {
            const int32_t index = m_Entries[static_cast<size_t>(e)];
            const SKILL_DATA* skill =
                index >= 0 && static_cast<size_t>(index) < game.m_Skills.Size()
                    ? game.m_Skills[static_cast<size_t>(index)]
                    : nullptr;
            if (skill == nullptr) {
                continue;
            }
            bool known = true;
            const bool allowed = RaiseAllowed(*skill, known);
            if (!known) {
                continue;
            }
            int32_t x = 0;
            int32_t y = 0;
            CellOrigin(e, x, y);
            // The raise button answers over 23 x 23 pixels, both edges included.
            if (allowed && m_pMessageBox == nullptr && mx >= x + 213 && mx <= x + 235 &&
                my >= y + 91 && my <= y + 113) {
                PressRaise(*skill);
                return 1;
            }
            if (sheet::InCell(mx, my, x + 19, y + 84)) {
                if (g_GameData.IsMovementLocked()) {
                    quick_slot::Say(487, quick_slot::kRefusalChat);
                    return 0;
                }
                const SKILL_INFO* info = InfoOf(skill->skillId, skill->level);
                // Only learned skills with a nonzero typeeffect start a drag; a press on another
                // icon is still consumed, so it cannot move the window.
                if (skill->number != kNotLearned && info != nullptr && info->typeeffect != 0) {
                    m_DragSkill = static_cast<uint8_t>(index);
                    m_fDragTimer = sheet::kClickTime;
                    // The cell is kept in screen coordinates, so the release is judged against the
                    // place of the press.
                    m_DragCellX = x + 19;
                    m_DragCellY = y + 84;
                }
                return 1;
            }
        }
    }
    for (int32_t t = 0; t < kTabs; ++t) {
        if (m_TabButtons[t].Update(m_nX, m_nY) != 0) {
            m_Tab = t;
        }
    }
    // The button's Update stands first in the condition so that it runs even on the last page,
    // where the page cannot advance. A changed tab or page shows from the next BuildPage.
    if (m_Next.Update(m_nX, m_nY) != 0 && m_Page[m_Tab] < m_LastPage[m_Tab]) {
        ++m_Page[m_Tab];
    }
    if (m_Prev.Update(m_nX, m_nY) != 0 && m_Page[m_Tab] > 0) {
        --m_Page[m_Tab];
    }
    return -1;
}

int CSheetSkillWindow::Update() {
    if (m_bShown == 0) {
        m_bActive = 0;
        return 0;
    }
    if (m_bActive == 0) {
        m_bActive = 1;
    }
    if (m_pMessageBox != nullptr) {
        const int result = m_pMessageBox->Update();
        if (result != 0) {
            // Copied first, because ReleaseBox clears the mark.
            const bool learn = m_bLearnBox != 0;
            ReleaseBox();
            if (learn && result == 1 && m_PendingSkillId != 0) {
                SendSkill_Learn(m_PendingSkillId, m_PendingLevel);
            }
            if (learn) {
                m_PendingSkillId = 0;
                m_PendingLevel = 0;
            }
        }
        return 1;
    }
    // Comes before TakeInput, which reads the entries and last page set here.
    BuildPage();
    sheet::CountDown(m_fDragTimer);
    if (const int taken = TakeInput(); taken >= 0) {
        return taken;
    }
    return sheet::CloseOrDrag(*this, m_Close, [this] { ReleaseResources(); });
}
