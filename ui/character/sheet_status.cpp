// The status sheet: opening, its buttons, the point distribution and its window messages.

#include "ui/character/sheet_status.h"

#include "app/input/input.h"
#include "app/render/render_device.h"
#include "net/requests/world_requests.h"
#include "state/game_data.h"
#include "state/skill_stats.h"
#include "tables/text/system_message.h"
#include "ui/character/sheet_controls.h"
#include "ui/framework/window/modal_message_box.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

using namespace status_sheet;

namespace {

// Runs the status sheet: its setup, its buttons and the points waiting to be assigned. Points move
// between m_FreePoints and m_Pending on the client alone, by the plus and minus buttons or by
// Distribute. Apply sends them but keeps them pending; the stats notice then clears them through
// ClearPending, which reads the free points again from the game state. Update serves an open
// message box before anything else, then the buttons, dragging and the weights panel. Rebuild sets
// all of this up afresh and drops pending points.
constexpr const char* kJobEmblems[6] = {
    "Status/stats_job_fighter_worrior.tga", "Status/stats_job_defender_guardian.tga",
    "Status/stats_job_ranger_assassin.tga", "Status/stats_job_archer_hunter.tga",
    "Status/stats_job_mage_pagan.tga",      "Status/stats_job_priest_oracle.tga"};

// Buttons 3 to 14 are the plus and minus pairs: stat k has its plus at 3 + 2k and its minus at 4 +
// 2k, so stat 2 owns 7 and 8.
constexpr int kClose = 0, kApply = 1, kReset = 2, kPanel = 15, kAuto = 16;
constexpr int32_t kPlusX[2] = {132, 294};
constexpr int32_t kRowY[3] = {182, 204, 226};
// Column (0 left, 1 right) and row (0..2) of each stat.
constexpr int kColumn[kStats] = {0, 1, 0, 0, 1, 1};
// Together with kColumn this places the buttons: stat 5 has column 1 and row 0, so its plus stands
// at x 294, y 182.
constexpr int kRow[kStats] = {0, 1, 1, 2, 2, 0};

int32_t FreeStatPoints() {
    return PlayerProgress().freeStatPoints;
}

}  // namespace

CSheetStatusWindow::CSheetStatusWindow() {
    m_strName = "SheetStatus";
    // Must be 0 before Rebuild, which otherwise reports the sheet to the quest rules as opened.
    m_bShown = 0;
    Rebuild();
}

CSheetStatusWindow::~CSheetStatusWindow() {
    ReleaseResources();
}

void CSheetStatusWindow::LoadSettings() {
    LoadPositionFromIni(kPosX, kPosY, 1);
}

void CSheetStatusWindow::SaveSettings() {
    SavePositionToIni(kPosX, kPosY);
}

void CSheetStatusWindow::Build() {
    // Whoever builds the sheet opens it: the window manager, the open message, a level-up.
    m_bShown = 1;
    Rebuild();
}

void CSheetStatusWindow::Rebuild() {
    LoadAutoStatModes(m_Recommended);
    ReleaseBox();
    // The default place is the top right corner: on a screen 1024 wide, x is 1024 - 331 = 693.
    // LoadSettings runs afterwards so that a saved position can replace it, and the clamping has
    // to follow both.
    m_nX = g_nScreenWidth - (kWidth + 1);
    m_nY = 0;
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    ClearPending();
    LoadSettings();
    ClampToScreen();
    if (m_nX < 0) {
        m_nX = 0;
    }
    if (m_nY < 0) {
        m_nY = 0;
    }

    m_Background.Clear();
    m_Background.Add("Status/Bg", 0, 0, 0);
    m_Background.Add("Status/text/MainTitle", 0, 0, 1);
    for (int i = 1; i <= 10; ++i) {
        // The image names carry two digits, 01 to 10, hence the added zero below 10.
        const std::string name = "Status/text/" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        m_Background.Add(name.c_str(), 0, 0, 1);
    }
    m_Graph.Clear();
    m_Graph.Add("Status/graph", 0, 0, 0);
    for (int job = 0; job < 6; ++job) {
        m_JobEmblems[job].Load("data/interface", kJobEmblems[job], 64, 64);
    }
    CreateButtons();
    m_bInputTaken = 0;
    m_pPanel.reset();
    m_Flags = 0;
    if (m_bShown != 0) {
        g_GameData.m_StatusSheetSeen = 1;
        g_GameData.NotifyQuestAction(1);
    }
}

void CSheetStatusWindow::CreateButtons() {
    sheet::CreateCloseButton(m_Buttons[kClose], m_nX, m_nY, 303, 9);
    m_Buttons[kApply].CreateDesign(22, 225, 280, 48, GetMsg(12004), 22);
    m_Buttons[kReset].CreateDesign(22, 275, 280, 48, GetMsg(12005), 22);
    for (int k = 0; k < kStats; ++k) {
        // The position is looked up by column and row, so the stat order can differ from the order
        // on screen. The minus stands 15 pixels right of the plus.
        const int32_t x = kPlusX[kColumn[k]];
        const int32_t y = kRowY[kRow[k]];
        sheet::CreatePlusMinusButton(m_Buttons[3 + 2 * k], true, m_nX, m_nY, x, y);
        sheet::CreatePlusMinusButton(m_Buttons[4 + 2 * k], false, m_nX, m_nY, x + 15, y);
    }
    m_Buttons[kPanel].CreateDesign(22, 11, 280, 64, GetMsg(12009), 22);
    m_Buttons[kAuto].CreateDesign(22, 77, 280, 48, GetMsg(12002), 22);
}

void CSheetStatusWindow::ReleaseBox() {
    if (m_pMessageBox != nullptr) {
        ModalMessageBox::Delete(m_pMessageBox);
    }
}

void CSheetStatusWindow::ReleaseResources() {
    for (CButton& button : m_Buttons) {
        button.ReleaseTextures();
    }
    m_Background.Clear();
    m_Graph.Clear();
    for (CSpriteImage& emblem : m_JobEmblems) {
        emblem.Release();
    }
    // Closing the sheet and destroying it both pass through here, so the position is saved in
    // either case.
    SaveSettings();
    m_pPanel.reset();
    ReleaseBox();
}

void CSheetStatusWindow::ClearPending() {
    for (int32_t& points : m_Pending) {
        points = 0;
    }
    // Points taken by the pending assignment come back because the count is read anew, not added
    // up.
    m_FreePoints = FreeStatPoints();
}

bool CSheetStatusWindow::AnyPending() const {
    for (const int32_t points : m_Pending) {
        if (points != 0) {
            return true;
        }
    }
    return false;
}

void CSheetStatusWindow::Apply() {
    PlayInterfaceSound(kSoundIdWindow);
    // Without pending points no request goes out, though the click sound has already played.
    if (!AnyPending()) {
        return;
    }
    uint16_t wire[kStats];
    for (int i = 0; i < kStats; ++i) {
        // The last two stats trade places on the wire: wire[4] takes m_Pending[5] and wire[5]
        // takes m_Pending[4]. Each count has to fit 16 bits.
        wire[i] = static_cast<uint16_t>(m_Pending[kWireOrder[i]]);
    }
    SendStat_Distribute(wire);
}

void CSheetStatusWindow::Distribute() {
    const uint16_t* weights = g_GameData.m_StatusSheetValues;
    int32_t sum = 0;
    for (int k = 0; k < kStats; ++k) {
        sum += weights[k];
    }
    // All weights at 0 means nothing to hand out, and the division below would be by zero.
    if (sum == 0) {
        return;
    }
    if (m_FreePoints < sum) {
        ReleaseBox();
        m_pMessageBox = new ModalMessageBox(0, 255, GetMsg(kNotEnoughPointsMessage), 0);
        return;
    }
    // Only whole rounds are given, which keeps the proportions exact. With 17 free points and
    // weights 3 and 2, the sum is 5 and rounds is 3: the stats get 9 and 6, and 2 points stay
    // free.
    const int32_t rounds = m_FreePoints / sum;
    for (int k = 0; k < kStats; ++k) {
        if (weights[k] != 0) {
            m_Pending[k] += rounds * weights[k];
            m_FreePoints -= rounds * weights[k];
        }
    }
}

void CSheetStatusWindow::OpenPanel() {
    // PanelOpen needs this flag as well as the panel itself.
    m_Flags |= 1u;
    m_pPanel.reset();
    const CCharacter* own = g_WorldMgr.myCharacter;
    // Without a character the job is -1, and choosing the weights for that is left to
    // RecommendedWeights.
    const int32_t job = own != nullptr ? own->job : -1;
    m_pPanel = std::make_unique<CSheetStatusSub>(
        RecommendedWeights(m_Recommended, g_GameData.m_Mode, job));
}

int CSheetStatusWindow::Update() {
    m_bInputTaken = 0;
    // The weights panel lies to the right of the sheet, so the window counts as twice as wide, 660
    // pixels, while it is open.
    m_nWidth = PanelOpen() ? 2 * kWidth : kWidth;
    if (m_bShown == 0) {
        return 0;
    }
    // An open box takes all input: the sheet's buttons, dragging and the panel wait until it is
    // answered.
    if (m_pMessageBox != nullptr) {
        if (m_pMessageBox->Update() != 0) {
            ReleaseBox();
        }
        return 1;
    }
    // Read once before the buttons run, so a point added in this frame enables Apply and Reset in
    // the next one.
    const bool pending = AnyPending();
    m_Buttons[kApply].m_bEnabled = pending ? 1 : 0;
    m_Buttons[kReset].m_bEnabled = pending ? 1 : 0;
    for (int i = 0; i < kButtons; ++i) {
        if (m_Buttons[i].Update(m_nX, m_nY) == 0) {
            continue;
        }
        m_bInputTaken = 1;
        if (i == kClose) {
            // The button textures are released here, so the loop must not go on to the remaining
            // buttons; hence the direct return.
            ReleaseResources();
            m_bShown = 0;
            return 1;
        }
        if (i == kApply) {
            Apply();
        } else if (i == kReset) {
            ClearPending();
        } else if (i == kPanel) {
            OpenPanel();
        } else if (i == kAuto) {
            Distribute();
        } else {
            // Button 8 gives (8 - 3) / 2 = 2 with remainder 1, the minus of stat 2. Each step
            // moves one point between the two counts, so their sum stays the same and neither
            // drops below 0.
            const int k = (i - 3) / 2;
            if ((i - 3) % 2 == 0) {
                if (m_FreePoints >= 1) {
                    ++m_Pending[k];
                    --m_FreePoints;
                }
            } else if (m_Pending[k] > 0) {
                --m_Pending[k];
                ++m_FreePoints;
            }
        }
    }
    if (ProcessDrag() != 0) {
        m_bInputTaken = 1;
    }
    if (m_pPanel != nullptr) {
        m_pPanel->Run(m_nX, m_nY);
        // The panel only marks itself closed; it is destroyed here, after its Run has returned.
        if (m_pPanel->m_bClosed != 0) {
            m_pPanel.reset();
        }
    }
    return m_bInputTaken;
}

void CSheetStatusWindow::OnNotice(SLOT_NOTICE notice) {
    if (notice.kind == kNoticeOpen) {
        sheet::OpenSheet(*this, [this] { Build(); });
        ClearPending();
    } else if (notice.kind == kNoticeStats) {
        // The answer to a distribution makes the pending points obsolete; keeping them would add
        // them on top of the new base values.
        ClearPending();
    }
}
