/*
 * Shows the union's 30 slots as a grid of five columns by six rows and turns presses on it into
 * results for the caller. Visibility, clickability, leaders and members come from the shared game
 * state, while the transparency and position are kept in the ini file. Slots run down each column
 * first, and SlotAt and DrawCell must keep the same numbering, or a press would hit another member
 * than the one drawn.
 */
#include "ui/social/union_party_whole.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "platform/core/ini_file.h"
#include "state/game_data.h"
#include "ui/character/party_mini_bar.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/social/union_party_slots.h"

namespace {

constexpr const char* kFolder = "data/interface";
// The cell image's size; a cell is drawn as a quarter of it.
constexpr float kImageSize = 128.0f;


}  // namespace

CUnionPartyWholeWindow::CUnionPartyWholeWindow() {
    m_strName = "UnionPartyWhole";
    m_nX = 520;
    m_nY = 425;
    // One cell's size for now; Update sets the full grid's size once the window is shown and takes
    // the mouse.
    m_nWidth = kCellWidth;
    m_nHeight = kCellHeight;
    m_bShown = 0;  // Update follows the union's flag
    m_Cell.Load(kFolder, "Statusminibar/party2.tga", 128, 128);
    m_HpBar.Load(kFolder, "Statusminibar/partyHP2.tga", 128, 32);
    m_JobIcons.Load(kFolder, "Statusminibar/party_icon.tga", 256, 32);
    m_Marks.Load(kFolder, "Statusminibar/union_party_mark_small.tga", 64, 32);
    LoadSettings();
}

CUnionPartyWholeWindow::~CUnionPartyWholeWindow() {
    // Just the position is written here; transparency and visibility go through SaveSettings.
    SavePositionToIni(kPosX, kPosY);
    for (CSpriteImage* image : {&m_Cell, &m_HpBar, &m_JobIcons, &m_Marks}) {
        image->Release();
    }
}

void CUnionPartyWholeWindow::LoadSettings() {
    const std::string& path = g_Settings.ConfigIniPath;
    const std::string value = plat::IniReadString(path, kSection, kAlphaKey, "", 260);
    if (!value.empty()) {
        // The ini holds a percentage, so "50" becomes 0.5. Text that is not a number reads as 0,
        // which is fully transparent.
        m_fAlpha = static_cast<float>(std::atof(value.c_str()) / 100.0);
    } else {
        m_fAlpha = 1.0f;
        plat::IniWriteString(path, kSection, kAlphaKey, "100");
    }
    m_fSavedAlpha = m_fAlpha;
    LoadPositionFromIni(kPosX, kPosY, 0);
}

void CUnionPartyWholeWindow::SaveSettings() {
    const std::string& path = g_Settings.ConfigIniPath;
    // Rounded: a slider value of 29 is 0.29f, a hair below 29 %.
    const long percent = std::lround(m_fAlpha * 100.0f);
    plat::IniWriteString(path, kSection, kAlphaKey, std::to_string(percent));
    const CGameData& game = g_GameData;
    // Outside a union, or with a flag other than 0 or 1, the stored choice is left untouched.
    if (game.m_InUnion != 0 && game.m_UnionWindowVisible <= 1) {
        plat::IniWriteString(path, kSection, kVisibleKey,
                             game.m_UnionWindowVisible == 1 ? "TRUE" : "FALSE");
    }
}

int CUnionPartyWholeWindow::HitTest(int32_t x, int32_t y) const {
    // While the overview does not take the mouse, reporting no hit leaves the point to whatever
    // else is there.
    if (g_GameData.m_UnionOverviewClickable == 0) {
        return 0;
    }
    return UnionMouseOver(x, y, m_nX, m_nY, m_nX + kWidth, m_nY + kHeight) ? 1 : 0;
}

int32_t CUnionPartyWholeWindow::SlotAt(int32_t x, int32_t y) const {
    const int32_t dx = x - m_nX;
    const int32_t dy = y - m_nY;
    // Negative offsets must be refused before the division, which rounds toward zero and would put
    // -5 into column 0.
    if (dx < 0 || dy < 0 || dx > kWidth || dy > kHeight) {
        return -1;
    }
    // The right and bottom edges count as inside, so dx = 495 gives 495 / 99 = 5 and is held at
    // column 4. An offset of (250, 50) gives column 2, row 2 and so slot 14.
    const int32_t column = std::min(dx / kCellWidth, kUnionGroupCount - 1);
    const int32_t row = std::min(dy / kCellHeight, kUnionGroupSize - 1);
    return column * kUnionGroupSize + row;
}

uint8_t CUnionPartyWholeWindow::ImageAlpha() const {
    return FadeAlphaByte(m_fAlpha);
}

uint8_t CUnionPartyWholeWindow::TextAlpha() const {
    // Cut, not rounded: 0.5 gives 127.5 and so 127. The clamp comes before the cast, because a
    // float beyond the byte's range has no defined conversion.
    return static_cast<uint8_t>(std::clamp(std::trunc(m_fAlpha * 255.0f), 0.0f, 255.0f));
}

int CUnionPartyWholeWindow::Update() {
    const CGameData& game = g_GameData;
    // Refreshed before the early return, so that visibility follows the game state even while
    // input is ignored, as it is with the settings window open.
    m_bShown = game.m_UnionWindowVisible != 0 ? 1 : 0;
    if (game.m_UnionOverviewClickable == 0 || game.m_UnionSetUpShown != 0 || m_bShown == 0) {
        return 0;
    }
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    return UnionCellInput(*this, SlotAt(g_Cursor.m_nX, g_Cursor.m_nY));
}

void CUnionPartyWholeWindow::DrawCell(int32_t column, int32_t row) {
    const int32_t slot = column * kUnionGroupSize + row;
    const int32_t cx = m_nX + kCellWidth * column;
    const int32_t cy = m_nY + kCellHeight * row;
    // White with the alpha in the top byte, so the images keep their colours and just fade; full
    // opacity is 0xFFFFFFFF.
    const uint32_t tint = (static_cast<uint32_t>(ImageAlpha()) << 24) | 0x00FFFFFFu;
    // The image is drawn 128 x 32 although cells are 99 x 23 apart, so neighbouring quads overlap
    // and the drawing order matters.
    DrawUnionCell(m_Cell, slot, cx, cy, kImageSize, kImageSize / 4.0f, tint);
    const UNION_MEMBER_VIEW member = UnionMemberView(slot);
    if (!member.Occupied()) {
        return;
    }
    DrawPartyGauge(m_HpBar, cx + 24, cy + 1, member.hp, member.maxHp, kBarLength, 20.0f, 0.625f,
                   tint);
    const auto job = static_cast<float>(UnionJobIconColumn(member.job));
    // Each icon is 32 pixels of a 256-pixel strip: column 3 spans 0.375 to 0.5.
    m_JobIcons.DrawRegion(static_cast<float>(cx + 1), static_cast<float>(cy + 1), 22.0f, 22.0f,
                          job * 32.0f / 256.0f, (job + 1.0f) * 32.0f / 256.0f, 0.0f, 1.0f, tint);
    const CGameData& game = g_GameData;
    // The mark goes over the job icon's corner, the left half for the leader and the right half
    // for the sub-leader. A member matching both ids gets the leader's.
    if (member.id == game.m_UnionLeaderId) {
        m_Marks.DrawRegion(static_cast<float>(cx + 1), static_cast<float>(cy + 1), 32.0f, 32.0f,
                           0.0f, 0.5f, 0.0f, 1.0f, tint);
    } else if (member.id == game.m_UnionSubLeaderId) {
        m_Marks.DrawRegion(static_cast<float>(cx + 1), static_cast<float>(cy + 1), 32.0f, 32.0f,
                           0.5f, 1.0f, 0.0f, 1.0f, tint);
    }
    // The name last, so that the bar does not cover it.
    const uint32_t color = (static_cast<uint32_t>(TextAlpha()) << 24) | UnionNameColor(member.hp);
    // The name is passed as an argument, so a percent sign in it is not read as a format.
    CRenderDevice::Get().DrawTextColor(cx + 29, cy + 6, color, "%s", member.name.c_str());
}

void CUnionPartyWholeWindow::Draw() {
    if (g_GameData.m_UnionWindowVisible == 0) {
        return;
    }
    // Blending has to be on before the cells, or the alpha in their tint would not show.
    SetUiAlphaBlend(true);
    for (int32_t column = 0; column < kUnionGroupCount; ++column) {
        for (int32_t row = 0; row < kUnionGroupSize; ++row) {
            DrawCell(column, row);
        }
    }
}
