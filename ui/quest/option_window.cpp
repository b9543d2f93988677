/*
 * Runs the option window, its sub-pages and the countdown for leaving the game world. The pages
 * are created once and kept hidden; showing one releases the page on show, builds the new one and
 * places it beside the window. A leave request only sets a flag and asks the character to sit;
 * later updates start the countdown once the character's state allows it, send the request to the
 * server, and drop it if the character gets up or the box is answered. All of this runs from
 * Update, and only while the window is shown.
 */
#include "ui/quest/option_window.h"

#include <algorithm>

#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "net/requests/action_requests.h"
#include "net/requests/login_requests.h"
#include "state/game_data.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/static_text.h"
#include "ui/quest/help_page.h"
#include "ui/quest/option_hooks.h"
#include "ui/quest/system_option_page.h"

namespace {

constexpr const char* kSystemPageName = "OptionSub_SystemOption";
constexpr const char* kHelpPageName = "OptionSub_Help";
// These are the codes sent to the server, while the two states below are what the character's
// facts report. The numberings differ: a request to sit is sent as 1 and later seen as state 7.
constexpr int32_t kMotionStand = 0;
constexpr int32_t kMotionSit = 1;
constexpr int32_t kStateSitting = 7;
constexpr int32_t kStateStanding = 1;
constexpr int32_t kBoxToSelect = 7;
constexpr int32_t kBoxQuit = 9;

OwnPlayerFacts OwnPlayer() {
    // Without the hook the defaults apply: motion state 0, no ladder and no ride. UpdateLeave then
    // keeps waiting and starts no countdown.
    const auto& facts = GetOptionHooks().ownPlayer;
    return facts ? facts() : OwnPlayerFacts{};
}

}  // namespace

COptionWindow::COptionWindow() {
    m_strName = "SheetOption";
    // The size is set before ClampToScreen so that the clamp works with the real extent.
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    LoadSettings();
    ClampToScreen();
    if (FindPage(kSystemPageName) == nullptr) {
        auto page = std::make_unique<SheetSystemOption>();
        // Built once and released again, so the page has been set up before it is first shown but
        // starts out hidden.
        page->Build();
        page->ReleaseResources();
        m_Pages.push_back(std::move(page));
    }
    if (FindPage(kHelpPageName) == nullptr) {
        auto page = std::make_unique<CSheetOption_Help>();
        page->Build();
        page->m_bShown = 0;
        m_Pages.push_back(std::move(page));
    }
    m_bShown = 0;
}

COptionWindow::~COptionWindow() {
    m_Background.Clear();
}

void COptionWindow::LoadSettings() {
    LoadPositionFromIni("SHEET_OPTION_POS_X", "SHEET_OPTION_POS_Y", 1);
}

void COptionWindow::SaveSettings() {
    SavePositionToIni("SHEET_OPTION_POS_X", "SHEET_OPTION_POS_Y");
}

// Compares with the name the page gives itself, so the page name constants must match those names;
// otherwise ShowPage finds nothing to build.
COptionPage* COptionWindow::FindPage(const std::string& name) const {
    for (const auto& page : m_Pages) {
        if (page->m_strName == name) {
            return page.get();
        }
    }
    return nullptr;
}

SheetSystemOption* COptionWindow::SystemPage() const {
    // Gives null both when the page is missing and when the page of that name has another type.
    return dynamic_cast<SheetSystemOption*>(FindPage(kSystemPageName));
}

void COptionWindow::CreateControls() {
    m_Background.Clear();
    m_Background.Add("Option/main", 0, 0, 0);
    m_Background.Add("Option/text/mainMainTitle", 56, 9, 0);
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    OptionButtonRows(rects);
    m_Buttons[kClose].CreateFromUV(22, m_nX, m_nY, 208, 8, 22, nullptr, "Common/button/close.tga",
                                   kButtonPush, rects);
    const int32_t ys[] = {70, 106, 142, 178, 267};
    // The offset from kSystem picks both the height and the text, so the button numbers must run
    // without gaps up to kCloseBottom and stay within the five heights. Offset 0 is y 70 with
    // message 12111, offset 4 is y 267 with message 12115.
    for (int b = kSystem; b <= kCloseBottom; ++b) {
        m_Buttons[static_cast<size_t>(b)].CreateDesign(28, 55, ys[b - kSystem], 128,
                                                        GetMsg(12111 + (b - kSystem)), 2);
    }
}

void COptionWindow::Open() {
    m_pCountdownBox.reset();
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    // The centre is only the starting value: a position loaded by LoadSettings replaces it, and
    // the clamp comes last so that it covers both.
    m_nX = g_nScreenWidth / 2 - kWidth / 2;
    m_nY = g_nScreenHeight / 2 - kHeight / 2;
    LoadSettings();
    ClampToScreen();
    CreateControls();
    m_bShown = 1;
    m_Flags = 0;
}

void COptionWindow::Close() {
    m_Background.Clear();
    for (CButton& button : m_Buttons) {
        button.ReleaseTextures();
    }
    SaveSettings();
    m_bShown = 0;
}

// Cancels a running countdown and returns whether there was one. A request still waiting for the
// character to sit has no box yet and is not touched.
bool COptionWindow::CancelLeave() {
    if (!m_pCountdownBox) {
        return false;
    }
    // A sitting character is told to stand up; in any other state the move stop is sent instead,
    // if its hook is set.
    if (OwnPlayer().motionState == kStateSitting) {
        SendChar_Motion(kMotionStand);
    } else if (const auto& stop = GetOptionHooks().sendMoveStop) {
        stop();
    }
    m_pCountdownBox.reset();
    m_Flags &= ~(kLeaveToSelect | kLeaveQuit);
    return true;
}

void COptionWindow::PlacePage(COptionPage& page) const {
    page.m_nY = m_nY;
    // The page goes to the right if it fits there, otherwise to the left. On a 1024 wide screen, a
    // 250 wide window at x 700 with a 200 wide page needs 1150, so the page goes to 500; with the
    // window at x 300 it goes to 550.
    if (g_nScreenWidth < page.m_nWidth + m_nWidth + m_nX) {
        page.m_nX = m_nX - page.m_nWidth;
    } else {
        page.m_nX = m_nX + m_nWidth;
    }
}

void COptionWindow::ShowPage(const char* name) {
    // Releasing comes before building, so a page that is already open is also released before it
    // is set up again.
    for (const auto& page : m_Pages) {
        if (page->m_bShown != 0) {
            page->ReleaseResources();
        }
    }
    if (COptionPage* page = FindPage(name)) {
        page->Build();
        // Placed after Build, so that the width used is the one the page has once it is built.
        PlacePage(*page);
    }
}

void COptionWindow::RequestLeave(uint32_t flag) {
    // Only asks for the sitting motion; the leave request itself waits in m_Flags until
    // UpdateLeave sees a state that allows it.
    if (OwnPlayer().motionState != kStateSitting) {
        SendChar_Motion(kMotionSit);
    }
    m_Flags |= flag;
}

int COptionWindow::Update() {
    if (m_bShown == 0) {
        return 0;
    }
    m_bConsumed = 0;
    for (int b = 0; b < kButtonCount; ++b) {
        if (m_Buttons[static_cast<size_t>(b)].Update(m_nX, m_nY) == 0) {
            continue;
        }
        switch (b) {
            case kClose:
            case kCloseBottom:
                Close();
                m_bConsumed = 1;
                break;
            case kSystem:
                ShowPage(kSystemPageName);
                m_bConsumed = 1;
                break;
            case kHelp:
                ShowPage(kHelpPageName);
                break;
            case kSelect:
                RequestLeave(kLeaveToSelect);
                break;
            case kQuit:
                RequestLeave(kLeaveQuit);
                break;
            default:
                break;
        }
        // The first button that reacts ends the frame, so pages, countdown and dragging do not run
        // on it. This also keeps the loop from going on after Close has released the buttons.
        return m_bConsumed;
    }
    if ((m_Flags & (kLeaveToSelect | kLeaveQuit)) != 0) {
        UpdateLeave();
    }
    int result = m_bConsumed;
    for (const auto& page : m_Pages) {
        if (page->Update() != 0) {
            result = 1;
            break;
        }
    }
    if (ProcessDrag() != 0) {
        return 1;
    }
    return result;
}

// Has two phases, told apart by the box. Without one it waits for the character to sit, be on a
// ladder, or be riding or transformed; with one it watches for a reason to stop and counts down.
void COptionWindow::UpdateLeave() {
    const OwnPlayerFacts me = OwnPlayer();
    const bool sitting = me.motionState == kStateSitting;
    const bool standing = me.motionState == kStateStanding;
    const bool toSelect = (m_Flags & kLeaveToSelect) != 0;
    if (!m_pCountdownBox) {
        if (!sitting && !me.onLadder && !me.ridingOrTransformed) {
            return;
        }
        m_fCountdown = 11.0f;
        m_pCountdownBox = std::make_unique<CMessage>();
        m_pCountdownBox->Open(toSelect ? kBoxToSelect : kBoxQuit);
        // The quick slot layout is sent ahead of the leave request, while the character is still
        // in the world.
        g_GameData.SendQuickSlotLayout();
        if (toSelect) {
            SendWorld_Leave();
        } else {
            SendWorld_Quit();
        }
        return;
    }
    const bool upOnFoot = !me.ridingOrTransformed && !sitting && !me.onLadder;
    const bool riderStoodUp = me.ridingOrTransformed && standing && !me.onLadder;
    // Getting up ends the leave. On foot, any state but sitting does so; a rider or transformed
    // character must be in state 1. Neither applies on a ladder. No motion is sent, unlike in
    // CancelLeave, because the character has already left the pose.
    if (upOnFoot || riderStoodUp) {
        m_pCountdownBox.reset();
        m_Flags &= ~(kLeaveToSelect | kLeaveQuit);
        return;
    }
    if (m_pCountdownBox->Update() != 0) {
        CancelLeave();
        return;
    }
    if (m_fCountdown > 0.5f) {
        m_fCountdown = std::max(0.0f, m_fCountdown - g_fFrameElapsedTime);
        // The count starts at 11 but shows at most 10: 10.4 left shows 10, and 9.9 shows 9. The
        // number is stored before GetMsg fetches the text below. Once 0.5 or less is left the text
        // is no longer renewed.
        g_MsgParams.ParamV = std::min(10, static_cast<int32_t>(m_fCountdown));
        if (!m_pCountdownBox->m_Texts.empty()) {
            CStaticText& text = *m_pCountdownBox->m_Texts.front();
            text.Clear();
            text.SetText(GetMsg(toSelect ? 10083 : 10084));
        }
    }
}

void COptionWindow::Draw() {
    if (m_bShown == 0) {
        return;
    }
    m_Background.Draw(m_nX, m_nY);
    for (CButton& button : m_Buttons) {
        button.DrawAt(m_nX, m_nY);
    }
    for (const auto& page : m_Pages) {
        page->Draw();
    }
    // Drawn last so that the countdown lies over the window and its pages.
    if (m_pCountdownBox) {
        m_pCountdownBox->Draw();
    }
}

std::string COptionWindow::GetAddKeyName(int32_t slot) {
    const SheetSystemOption* page = SystemPage();
    return page != nullptr ? page->AddKeyName(slot) : "";
}

void COptionWindow::RefreshAddKeyNames() {
    if (SheetSystemOption* page = SystemPage()) {
        page->RefreshAddKeyNames();
    }
}
