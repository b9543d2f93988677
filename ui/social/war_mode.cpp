/*
 * Runs a three-row chooser whose main state is the picked row. Open loads the images and buttons,
 * and Draw centres the window again each time; Update tests the mouse against that same position,
 * so the row constants serve both drawing and clicking. RealLevel and ModeAllowed read g_GameData
 * and decide which rows take a click and which are drawn grey. A confirmed pick does not change
 * the mode here: Update stores the level and the equipment in g_GameData, sends the requests and
 * releases the window.
 */
#include "ui/social/war_mode.h"

#include <cstring>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "net/requests/chat_social_requests.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/social/war_close_button.h"

namespace {

constexpr const char* kFolder = "data/interface";
constexpr int32_t kMsgHidingMode = 5630;
constexpr int32_t kMsgFirstModeName = 10504;
constexpr int32_t kModeChat = 5;
constexpr int32_t kHidingMode = 3;
// Lowest real level for each mode, indexed by mode number: a real level of 20 opens modes 0 and 1
// but not 2.
constexpr uint32_t kLevelOfMode[CWarMode::kModes] = {0, 15, 30};
constexpr plat::gfx::Color kWhite = 0xFFFFFFFF, kGrey = 0xFF969696, kRed = 0xFFFF0000;
// The rows: x + 24 .. x + 170 across, 39 pixels each from y + 62.
constexpr int32_t kRowLeft = 24, kRowRight = 170, kRowTop = 62, kRowHeight = 39;
// The window's own images and buttons (the layout keeps to the rows above).
constexpr int32_t kOkX = 74, kOkY = 180, kOkWidth = 67, kOkHeight = 28, kOkCaption = 12004;
constexpr int32_t kCloseX = 188, kCloseY = 6, kCloseSize = 22;

}  // namespace

CWarMode::CWarMode() {
    m_strName = "WarMode";
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    m_bShown = 0;
}

CWarMode::~CWarMode() {
    ReleaseAll();
}

uint32_t CWarMode::RealLevel() {
    const CGameData& game = g_GameData;
    // Update stores the level in m_WarModeValue when mode 0 is left, and this reads it back in the
    // other modes.
    return game.m_WarMode == 0 ? game.m_Level : static_cast<uint32_t>(game.m_WarModeValue);
}

bool CWarMode::ModeAllowed(int32_t mode) {
    // The range test comes first, so a mode outside 0 to 2 never indexes the table.
    return mode >= 0 && mode < kModes && RealLevel() >= kLevelOfMode[mode];
}

void CWarMode::Centre() {
    m_nX = g_nScreenWidth / 2 - kWidth / 2;
    m_nY = g_nScreenHeight / 2 - kHeight / 2;
}

void CWarMode::Open() {
    Centre();
    m_Background.Load(kFolder, "WarMode/warmode_bg.tga", kWidth, kHeight);
    m_Mark.Load(kFolder, "WarMode/warmode_select.tga", 0, 0);
    m_OkButton.CreateDesign(kOkHeight, kOkX, kOkY, kOkWidth, GetMsg(kOkCaption), 0);
    CreateWarCloseButton(m_CloseButton, kCloseSize, m_nX, m_nY, kCloseX, kCloseY,
                         "Common/button/close.tga");
    // With nothing picked, OK has no effect until a row is clicked.
    m_nSelected = -1;
    m_bShown = 1;
}

void CWarMode::ReleaseAll() {
    m_nSelected = -1;
    m_Background.Release();
    m_Mark.Release();
    m_OkButton.ReleaseTextures();
    m_CloseButton.ReleaseTextures();
}

int CWarMode::Update() {
    if (m_bShown == 0) {
        return 0;
    }
    if (m_CloseButton.Update(m_nX, m_nY) != 0) {
        // Hidden together with the release, because Update and Draw would otherwise go on using
        // released images.
        m_bShown = 0;
        ReleaseAll();
        return 1;
    }
    CGameData& game = g_GameData;
    // The button is updated first in the condition, so its state advances even when no row is
    // picked.
    if (m_OkButton.Update(m_nX, m_nY) != 0 && m_nSelected >= 0 && m_nSelected != game.m_WarMode) {
        const int32_t mode = game.m_WarMode;
        // Stored on leaving mode 0 alone: a change from mode 1 to 2 keeps the earlier value, by
        // which ModeAllowed goes on judging.
        if (mode == 0) {
            game.m_WarModeValue = static_cast<int32_t>(game.m_Level);
        }
        // In this mode the pick is answered with a chat line and no request goes out, but the
        // window still closes below.
        if (mode == kHidingMode) {
            AddSystemChatLine(kMsgHidingMode, kModeChat, kModeChat);
        } else {
            game.SendQuickSlotLayout();
            SendWar_Op2902(static_cast<uint32_t>(m_nSelected));
        }
        // The worn equipment is kept under the mode being left.
        if (mode >= 0 && mode < static_cast<int32_t>(std::size(game.m_ModeEquipment))) {
            // The byte count is that of one mode's store, so the first bag must be at least that
            // large.
            std::memcpy(game.m_ModeEquipment[mode], game.m_Bags[0], sizeof game.m_ModeEquipment[0]);
        }
        m_bShown = 0;
        ReleaseAll();
        return 1;
    }
    if (g_Input.m_nLButton == kButtonPressed) {
        const int32_t mx = g_Cursor.m_nX, my = g_Cursor.m_nY;
        for (int32_t i = 0; i < kModes; ++i) {
            if (i == game.m_WarMode || !ModeAllowed(i)) {
                continue;
            }
            // Row 1 spans m_nY + 101 to m_nY + 140. Both edges count, so a click exactly on a
            // shared edge goes to the upper row unless that row was skipped.
            const int32_t top = m_nY + kRowTop + kRowHeight * i;
            if (mx >= m_nX + kRowLeft && mx <= m_nX + kRowRight && my >= top &&
                my <= top + kRowHeight) {
                m_nSelected = i;
                return 1;
            }
        }
    }
    return ProcessDrag() != 0 ? 1 : 0;
}

void CWarMode::Draw() {
    if (m_bShown == 0) {
        return;
    }
    // Centred on each draw, so the window follows a changed screen size and any other position is
    // replaced.
    Centre();
    SetUiAlphaBlend(true);
    m_Background.Draw(m_nX, m_nY);
    m_OkButton.DrawAt(m_nX, m_nY);
    m_CloseButton.DrawAt(m_nX, m_nY);
    CRenderDevice& rd = CRenderDevice::Get();
    for (int32_t i = 0; i < kModes; ++i) {
        // The current mode is red even if the real level would not allow it.
        const plat::gfx::Color color = i == g_GameData.m_WarMode ? kRed
                                       : ModeAllowed(i)          ? kWhite
                                                                 : kGrey;
        const char* name = GetMsg(kMsgFirstModeName + i);
        if (name != nullptr && name[0] != '\0') {
            rd.DrawTextColor(m_nX + kRowLeft, m_nY + kRowTop + kRowHeight * i, color, "%s", name);
        }
    }
    if (m_nSelected >= 0) {
        SetUiAlphaBlend(true);
        m_Mark.Draw(m_nX + 15, m_nY + 54 + kRowHeight * m_nSelected);
    }
}
