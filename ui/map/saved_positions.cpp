/*
 * Turns clicks in a window of four rows into save and move requests and prints the positions held
 * in g_GameData. A layout has to be set before Open, which sizes the window and places its sprites
 * and buttons from those values. SettleRows derives the visible buttons from the game data, and
 * both Update and Draw go by its flags. Nothing is stored here after a save, so a row changes only
 * once g_GameData does.
 */
#include "ui/map/saved_positions.h"

#include <cmath>
#include <string>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "net/requests/action_requests.h"
#include "net/requests/world_requests.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "ui/social/war_close_button.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace {

constexpr int32_t kMsgSaveCaption = 12015;
constexpr int32_t kMsgMoveCaption = 12024;

// A stored coordinate as whole units towards zero; one outside the 32-bit range (or undefined)
// shows as the nearest limit (or 0) instead of an undefined conversion.
int32_t WholeUnits(float value) {
    // NaN fails every ordered comparison, so without this test it would slip past both limits to
    // the cast.
    if (std::isnan(value)) {
        return 0;
    }
    // As a float this literal is 2147483648, so whatever passes both limits fits in 32 bits; -12.7
    // then becomes -12.
    if (value >= 2147483647.0f) {
        return INT32_MAX;
    }
    if (value <= -2147483648.0f) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

// Hidden buttons are not updated, so their place is taken from the window's own.
bool OverButton(const CButton& button, int32_t windowX, int32_t windowY, int32_t x, int32_t y) {
    const int32_t left = windowX + button.m_nXOffset, top = windowY + button.m_nYOffset;
    // Both edges count: a button at 100 with a hit width of 76 takes 100 to 176.
    return x >= left && x <= left + button.m_nHitWidth && y >= top &&
           y <= top + button.m_nHitHeight;
}

}  // namespace

CSavePosWindow::CSavePosWindow() {
    m_strName = "SavePos";
    ApplyLayout();
}

CSavePosWindow::~CSavePosWindow() {
    m_Sprites.Clear();
}

// Positions are relative to the window's corner. Those for buttons and text in the rows describe
// the first row, and row i adds kRowStep times i, which puts the save buttons at 50, 142, 234 and
// 326.
void CSavePosWindow::SetLayoutA() {
    m_fWidth = 255;
    m_fHeight = 360;
    m_fCloseX = 228;
    m_fCloseY = 1;
    m_fSaveX = 120;
    m_fSaveY = 50;
    m_fMoveX = 179;
    m_fMoveY = 76;
    m_fCoordsX = 39;
    m_fCoordsY = 83;
    m_fMapX = 39;
    m_fMapY = 102;
}

void CSavePosWindow::SetLayoutB() {
    m_fWidth = 243;
    m_fHeight = 424;
    m_fCloseX = 214;
    m_fCloseY = 13;
    m_fSaveX = 158;
    m_fSaveY = 46;
    m_fMoveX = 177;
    m_fMoveY = 75;
    m_fCoordsX = 38;
    m_fCoordsY = 78;
    m_fMapX = 38;
    m_fMapY = 103;
}

void CSavePosWindow::Open() {
    // Fixed offsets, the same for both layouts: on a screen of 1024 by 768 the corner lands at
    // 385, 204.
    m_nX = g_nScreenWidth / 2 - 127;
    m_nY = g_nScreenHeight / 2 - 180;
    m_nWidth = static_cast<int32_t>(m_fWidth);
    m_nHeight = static_cast<int32_t>(m_fHeight);
    m_Sprites.Clear();
    m_Sprites.Add("Waypoint/Bg", 0, 0, 0);
    m_Sprites.Add("Waypoint/text/MainTitle", 0, 8, 1);
    for (const int y : {41, 134, 255, 317}) {
        m_Sprites.Add("Waypoint/text/01", 26, y, 1);
    }
    m_CloseButton.ReleaseTextures();
    CreateWarCloseButton(m_CloseButton, 22, m_nX, m_nY, static_cast<int32_t>(m_fCloseX),
                         static_cast<int32_t>(m_fCloseY), "Common/button/close.tga");
    for (int i = 0; i < kRows; ++i) {
        m_SaveButtons[i].CreateDesign(22, static_cast<int32_t>(m_fSaveX),
                                      static_cast<int32_t>(m_fSaveY) + kRowStep * i, 76,
                                      GetMsg(kMsgSaveCaption), 0);
        m_MoveButtons[i].CreateDesign(40, static_cast<int32_t>(m_fMoveX),
                                      static_cast<int32_t>(m_fMoveY) + kRowStep * i, 56,
                                      GetMsg(kMsgMoveCaption), 1);
    }
    SettleRows();
}

void CSavePosWindow::SettleRows() {
    const CGameData& game = g_GameData;
    for (int i = 0; i < kRows; ++i) {
        // The first row can save even when the count is 0. With a count of 2 and only the first
        // slot filled, two rows can save and one can move; an index of 0 marks an empty slot.
        m_SaveShown[i] = i == 0 || i < game.m_SavePosCount;
        m_MoveShown[i] = i < game.m_SavePosCount && game.m_SavedPositions[i].index != 0;
    }
}

int CSavePosWindow::Update() {
    // Settled again before any button is updated, because the count and the slots can change while
    // the window is open.
    SettleRows();
    CGameData& game = g_GameData;
    for (int i = 0; i < kRows; ++i) {
        if (m_SaveShown[i] && m_SaveButtons[i].Update(m_nX, m_nY) != 0) {
            // Without an own character the click is still taken, but nothing is sent.
            if (const CCharacter* own = g_WorldMgr.myCharacter) {
                const float* at = own->position;
                // An undefined or infinite coordinate is never sent.
                if (std::isfinite(at[0]) && std::isfinite(at[1]) && std::isfinite(at[2])) {
                    // The requests number the slots from 1, so the top row goes out as 1.
                    SendSavePos_Op0220(static_cast<uint8_t>(i + 1), game.m_MapId, at[0], at[1],
                                       at[2]);
                }
            }
            return 1;
        }
        if (m_MoveShown[i] && m_MoveButtons[i].Update(m_nX, m_nY) != 0) {
            SendSavePos_Request(game.m_PendingItemBag, game.m_PendingItemSlot,
                                static_cast<uint32_t>(i + 1));
            return 2;
        }
    }
    if (m_CloseButton.Update(m_nX, m_nY) != 0) {
        PlayInterfaceSound(kSoundIdWindow);
        m_bShown = 0;
        return 2;
    }
    if (g_Input.m_nLButton == kButtonPressed && g_Input.m_nRButton == kButtonUp) {
        const int32_t mx = g_Cursor.m_nX, my = g_Cursor.m_nY;
        bool over = OverButton(m_CloseButton, m_nX, m_nY, mx, my);
        for (int i = 0; i < kRows; ++i) {
            // The places of hidden buttons count too, so a press there is also reported as taken.
            over = over || OverButton(m_SaveButtons[i], m_nX, m_nY, mx, my) ||
                   OverButton(m_MoveButtons[i], m_nX, m_nY, mx, my);
        }
        if (over) {
            return 1;
        }
    }
    return 0;
}

void CSavePosWindow::Draw() {
    if (m_bShown == 0) {
        return;
    }
    const int32_t x = m_nX, y = m_nY;
    m_Sprites.Draw(x, y);
    m_CloseButton.DrawAt(x, y);
    for (int i = 0; i < kRows; ++i) {
        if (m_SaveShown[i]) {
            m_SaveButtons[i].DrawAt(x, y);
        }
        if (m_MoveShown[i]) {
            m_MoveButtons[i].DrawAt(x, y);
        }
    }
    CRenderDevice& rd = CRenderDevice::Get();
    const CGameData& game = g_GameData;
    for (int i = 0; i < kRows; ++i) {
        const SAVED_POSITION& slot = game.m_SavedPositions[i];
        if (slot.index == 0) {
            continue;
        }
        const int32_t step = kRowStep * i;
        rd.PrintTextRGB(x + static_cast<int32_t>(m_fCoordsX),
                        y + static_cast<int32_t>(m_fCoordsY) + step, 255, 255, 255, "%d %d %d",
                        WholeUnits(slot.x), WholeUnits(slot.y), WholeUnits(slot.z));
        const std::string name = game.GetMapName(slot.map);
        rd.PrintTextRGB(x + static_cast<int32_t>(m_fMapX), y + static_cast<int32_t>(m_fMapY) + step,
                        255, 255, 255, "%s", name.c_str());
    }
}
