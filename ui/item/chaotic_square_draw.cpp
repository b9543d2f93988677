// The fusion window's drawing: the recipe rows, the grid of the product and its materials, the
// booster, the rate and the money, the spin while a fusion runs and the result text after it.

#include <cstdio>
#include <cstring>
#include <string>

#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "state/display_texts.h"
#include "state/game_data.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/framework/window/window_manager.h"
#include "ui/item/chaotic_square.h"
#include "ui/trade/money_input.h"

using namespace plat::gfx;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
// Tint for a material whose supplied flag is 0, so the player can tell at a glance what the bags
// lack.
constexpr uint32_t kMissing = 0xFF555555;
constexpr uint32_t kHoveredRow = 0xFF999999;
constexpr uint32_t kPlainRow = 0xFF555555;
// Width in pixels that one character is taken to have; right-aligned texts start at their right
// edge minus this times their length.
constexpr int32_t kCharWidth = 6;
constexpr int32_t kRateRight = 515, kRateY = 318, kMoneyRight = 515, kMoneyY = 291;
constexpr int32_t kSpinX = 281, kSpinY = 16;
constexpr int32_t kResultX = 420, kResultY = 100;
constexpr int32_t kBoosterX = 307, kBoosterY = 293;
constexpr int32_t kRowX = 60;

// An unknown item or one without a name gives an empty string, not null, so the result can go
// straight to a %s.
const char* ItemName(uint8_t type, uint8_t typeId) {
    const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(type, typeId);
    return info != nullptr && info->name != nullptr ? info->name : "";
}

// The manager's shared pulse colour; white without a manager.
uint32_t BlinkingColour() {
    const CWindowManager* windows = WindowManager();
    return windows != nullptr ? windows->m_dwDebuffColor : kWhite;
}

// A zero type or id leaves the tip as it was, so a tooltip set earlier in the frame survives the
// call. The two 255s stand where the dyeing window passes a held item's bag and slot, because only
// a type is known here.
void ShowTypeTooltip(CToolTip& tip, uint8_t type, uint8_t typeId) {
    if (type == 0 || typeId == 0) {
        return;
    }
    tip.m_bShown = 1;
    tip.m_byItemType = type;
    tip.m_byItemTypeId = typeId;
    ShowItemTooltip(tip, 0, 255, 255, -1, 0, nullptr);
}

}  // namespace

// Starts at FirstRow, so the free fusion row is left out when the item has a row of the type
// table. The row index stays the index into m_Recipes either way.
void CChaoticSquareWindow::DrawRows() {
    CRenderDevice& rd = CRenderDevice::Get();
    for (int32_t row = FirstRow(); row < static_cast<int32_t>(m_Recipes.size()); ++row) {
        if (!RowVisible(row)) {
            continue;
        }
        const RECIPE& recipe = m_Recipes[static_cast<size_t>(row)];
        const char* text = row == 0 ? m_FreeCaption.c_str() : ItemName(recipe.type, recipe.typeId);
        // Selection is tested before hovering, so the chosen row stays white under the mouse.
        const uint32_t colour = row == m_Selected  ? kWhite
                                : row == m_Hovered ? kHoveredRow
                                                   : kPlainRow;
        rd.DrawTextColor(m_nX + kRowX, m_nY + RowY(row), colour, "%s", text);
    }
    m_Scroll.Draw(m_nX, m_nY);
}

void CChaoticSquareWindow::DrawCells() {
    if (m_Selected < 0) {
        return;
    }
    int32_t x = 0, y = 0;
    // The product of a free fusion is not known beforehand, so its cell stays empty; a product
    // type of 0 also leaves it empty.
    if (!FreeFusion() && m_ProductType != 0) {
        CellPosition(0, x, y);
        DrawIconWithCount(BlinkingColour(), m_nX + x, m_nY + y, m_ProductType, m_ProductTypeId,
                          m_ProductCount, 0, 1);
    }
    for (size_t i = 0; i < m_Materials.size(); ++i) {
        const MATERIAL& m = m_Materials[i];
        // Cell 0 is the product's, so material i goes to cell i + 1: the first to cell 1, the
        // twenty-fourth to cell 24.
        CellPosition(static_cast<int32_t>(i) + 1, x, y);
        DrawIconWithCount(m.supplied != 0 ? kWhite : kMissing, m_nX + x, m_nY + y, m.type, m.typeId,
                          m.count, 0, 1);
    }
}

void CChaoticSquareWindow::DrawRateAndMoney() {
    CRenderDevice& rd = CRenderDevice::Get();
    if (m_Selected >= 0) {
        // Formatted once as the printf-style routine would be handed it: the width counts the
        // doubled percent sign, the drawn text shows one.
        char formatted[32];
        if (FreeFusion()) {
            std::snprintf(formatted, sizeof formatted, "??.?? %%%%");
        } else {
            // ShownRate is in hundredths of a percent: 7550 becomes "75.50" plus a space and two
            // percent signs, 8 characters or 48 pixels, so the text starts at 515 - 48 = 467 from
            // the window's left edge.
            std::snprintf(formatted, sizeof formatted, "%.2f %%%%",
                          static_cast<double>(ShownRate()) / 100.0);
        }
        std::string shown = formatted;
        shown.erase(shown.size() - 1);
        const auto width = static_cast<int32_t>(std::strlen(formatted)) * kCharWidth;
        rd.DrawTextColor(m_nX + kRateRight - width, m_nY + kRateY, kWhite, "%s", shown.c_str());
    }
    char money[32];
    std::snprintf(money, sizeof money, "%u", m_Money);
    // The separators go into the same buffer, so the length must be measured after this call. The
    // largest 32-bit amount has 10 digits and takes 3 separators, which fits in 32 bytes.
    InsertThousandsSeparators(money, sizeof money);
    const auto length = static_cast<int32_t>(std::strlen(money));
    rd.DrawTextColor(m_nX + kMoneyRight - kCharWidth * length, m_nY + kMoneyY,
                     GetMoneyTextColor(money), "%s", money);
    if (m_pMoneyInput) {
        m_pMoneyInput->Draw();
    }
}

void CChaoticSquareWindow::DrawResult() {
    if ((m_Flags & kResultShown) == 0) {
        return;
    }
    // Anything but success picks the failure text here; the test below then stops the drawing when
    // neither outcome is set.
    CSpriteList& text = (m_Flags & kSucceeded) != 0 ? m_SuccessText : m_FailureText;
    if ((m_Flags & (kSucceeded | kFailed)) == 0) {
        return;
    }
    int width = 0, height = 0;
    if (text.GetFirstImageSize(&width, &height) == 0) {
        return;
    }
    // The text grows around a fixed centre. A 200 x 100 image at a total scale of 1.5 becomes 300
    // x 150, with its corner at 420 - 150 = 270 and 100 - 75 = 25.
    const float scale = m_ResultScale + m_ResultPulse;
    const float w = static_cast<float>(width) * scale, h = static_cast<float>(height) * scale;
    text.DrawStretched(static_cast<float>(m_nX + kResultX) - w / 2.0f,
                       static_cast<float>(m_nY + kResultY) - h / 2.0f, w, h);
}

void CChaoticSquareWindow::DrawTooltips() {
    // Cleared on every drawn frame and set again by whatever the mouse is on. One tip serves all,
    // so a later match replaces an earlier one: row, material, product, then the booster in Draw.
    m_ToolTip.m_bShown = 0;
    // Begins at 1 because row 0 is free fusion, which has no item to describe.
    if (m_Hovered >= 1 && m_Hovered < static_cast<int32_t>(m_Recipes.size())) {
        const RECIPE& recipe = m_Recipes[static_cast<size_t>(m_Hovered)];
        ShowTypeTooltip(m_ToolTip, recipe.type, recipe.typeId);
    }
    if (m_Selected < 0) {
        return;
    }
    for (const MATERIAL& m : m_Materials) {
        if (m.hovered != 0) {
            ShowTypeTooltip(m_ToolTip, m.type, m.typeId);
        }
    }
    if (m_ProductHovered != 0) {
        ShowTypeTooltip(m_ToolTip, m_ProductType, m_ProductTypeId);
    }
}

// The order of the calls is the order of the layers: panels, spin, buttons, rows, icons, and the
// result text on top.
void CChaoticSquareWindow::Draw() {
    if (m_bShown == 0) {
        return;
    }
    m_Background.Draw(m_nX + 220, m_nY);
    m_RecipePanel.Draw(m_nX, m_nY);
    if ((m_Flags & kRunning) != 0) {
        if (IDevice* device = CRenderDevice::Get().GetDevice()) {
            // The spin adds the factor to its texture; the stage then goes back to what the
            // interface's pass had set (the icons and texts drawn after it take their colours
            // from it).
            const uint32_t arg1 = device->GetTextureStageState(0, StageState::ColorArg1);
            const uint32_t arg2 = device->GetTextureStageState(0, StageState::ColorArg2);
            const uint32_t op = device->GetTextureStageState(0, StageState::ColorOp);
            device->SetRenderState(RenderState::TextureFactor, Color{m_SpinColour});
            device->SetTextureStageState(0, StageState::ColorArg1, tex_arg::Texture);
            device->SetTextureStageState(0, StageState::ColorArg2, tex_arg::TFactor);
            // Add sums texture and factor and stops at full brightness, so a black m_SpinColour
            // leaves the image unchanged and brighter values wash it towards white.
            device->SetTextureStageState(0, StageState::ColorOp, TextureOp::Add);
            m_Spin.Draw(m_nX + kSpinX, m_nY + kSpinY);
            device->SetTextureStageState(0, StageState::ColorArg1, arg1);
            device->SetTextureStageState(0, StageState::ColorArg2, arg2);
            device->SetTextureStageState(0, StageState::ColorOp, op);
        }
    }
    m_Fuse.DrawAt(m_nX, m_nY);
    m_Close.DrawAt(m_nX, m_nY);
    DrawRows();
    DrawCells();
    if ((m_Flags & kBoosted) != 0) {
        DrawIconWithCount(kWhite, m_nX + kBoosterX, m_nY + kBoosterY, m_BoosterType,
                          m_BoosterTypeId, 1, 0, 1);
    }
    DrawTooltips();
    // Has to follow DrawTooltips, which clears m_bShown and would otherwise wipe the booster's
    // tip.
    if ((m_Flags & kBoosted) != 0 && g_Cursor.m_nX >= m_nX + kBoosterX &&
        g_Cursor.m_nX <= m_nX + kBoosterX + 32 && g_Cursor.m_nY >= m_nY + kBoosterY &&
        g_Cursor.m_nY <= m_nY + kBoosterY + 32) {
        ShowTypeTooltip(m_ToolTip, m_BoosterType, m_BoosterTypeId);
    }
    DrawRateAndMoney();
    DrawResult();
}
