/*
 * Shows the inspected items held in the game state and reports when the view should end.
 * ForEachEntry is the shared path: it turns listed items into screen squares, and drawing,
 * tooltips and the mouse lookup go through it, so they agree on positions. Update only returns the
 * wish to close; the owner deletes the window, and the destructor then clears the inspected id.
 */
#include "ui/character/inspect_window.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

#include "app/render/cursor.h"
#include "state/game_data.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/item/sheet_item_layout.h"
#include "ui/trade/storage_window.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace {

// Slightly transparent, so the cell frames of the background show through.
constexpr uint32_t kIconColour = 0x99FFFFFF;
constexpr int32_t kInspectTooltipKind = 9;
constexpr float kCloseAlpha = 0.7f;

// Drops the fraction toward zero: 12.9 gives 12 and -0.5 gives 0.
int32_t Truncated(float value) {
    return static_cast<int32_t>(value);
}

}  // namespace

CCharItemInfoWindow::CCharItemInfoWindow() {
    m_nX = 0;
    m_nY = 0;
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    m_bShown = 1;
    ApplyLayout();
}

CCharItemInfoWindow::~CCharItemInfoWindow() {
    m_Sprites.Clear();
    m_Close.ReleaseTextures();
    g_GameData.m_InspectedId = 0;
}

void CCharItemInfoWindow::SetCurrentLayout() {
    // The inventory's equipment area, cell for cell; cell 16, which this view has no place of
    // its own for, takes the inventory's too.
    for (int32_t cell = 0; cell < kCells; ++cell) {
        // The table is indexed without a check, so it needs at least kCells entries; raising
        // kCells means extending it too.
        const sheet_item::EquipCell& from = sheet_item::kEquipCellTable[static_cast<size_t>(cell)];
        m_Cells[cell] = {static_cast<float>(from.x), static_cast<float>(from.y), from.size};
    }
}

void CCharItemInfoWindow::Build(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
    // Cleared first, so building again does not stack a second set of sprites.
    m_Sprites.Clear();
    m_Sprites.Add("CharInfoView/inspect", 0, 0, 0);
    m_Sprites.Add("CharInfoView/text/MainTitle", 78, 8, 1);
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    CloseButtonRects(rects);
    m_Close.CreateFromUV(22, m_nX, m_nY, 254, 8, 22, nullptr, "Common/button/close.tga",
                         kButtonPush, rects);
}

bool CCharItemInfoWindow::OutOfReach() {
    const CCharacter* other = g_WorldMgr.FindCharacter(g_GameData.m_InspectedId);
    const CCharacter* own = g_WorldMgr.FindCharacter(g_GameData.m_CharId);
    if (other == nullptr || own == nullptr) {
        // Out of sight: only the close button ends the view.
        return false;
    }
    const float dx = own->position[0] - other->position[0];
    const float dy = own->position[1] - other->position[1];
    const float dz = own->position[2] - other->position[2];
    // The test is strict: offsets of 1, 2 and 2 give exactly 3.0 and keep the view open, while a
    // single offset of 3.5 ends it.
    return std::sqrt(dx * dx + dy * dy + dz * dz) > kReach;
}

int CCharItemInfoWindow::Update() {
    if (m_bShown == 0) {
        return 0;
    }
    // Distance is tested before the button and the drag, so walking away ends the view even while
    // it is being dragged. Id 0 means nobody is inspected and skips the test.
    if (g_GameData.m_InspectedId != 0 && OutOfReach()) {
        return kClose;
    }
    if (m_Close.Update(m_nX, m_nY) != 0) {
        return kClose;
    }
    return ProcessDrag() != 0 ? 1 : 0;
}

template <class Visit>
void CCharItemInfoWindow::ForEachEntry(Visit visit) const {
    const CGameData& game = g_GameData;
    // Held to the array's size, so a larger count cannot lead to reading past its end.
    const size_t count = std::min<size_t>(game.m_InspectItemCount, std::size(game.m_InspectItems));
    for (size_t i = 0; i < count; ++i) {
        const ITEM_DATA& item = game.m_InspectItems[i];
        // Slots from 17 up have no cell. They are skipped but still counted, so the index handed
        // to the visitor remains the position in the game's list, which the tooltip call depends
        // on.
        if (item.slot >= kCells) {
            continue;
        }
        const Cell& cell = m_Cells[item.slot];
        visit(static_cast<int32_t>(i), item, Truncated(static_cast<float>(m_nX) + cell.x),
              Truncated(static_cast<float>(m_nY) + cell.y), cell.size);
    }
}

int32_t CCharItemInfoWindow::EntryAtMouse() const {
    const int32_t mx = g_Cursor.m_nX, my = g_Cursor.m_nY;
    int32_t found = -1;
    ForEachEntry([&](int32_t index, const ITEM_DATA&, int32_t x, int32_t y, int32_t size) {
        if (found < 0 && sheet_item::InSquare(mx, my, x, y, size)) {
            found = index;
        }
    });
    return found;
}

void CCharItemInfoWindow::Draw() {
    if (m_bShown == 0) {
        return;
    }
    m_Sprites.Draw(m_nX, m_nY);
    // The icons' colour carries their transparency.
    SetUiAlphaBlend(true);
    ForEachEntry([](int32_t, const ITEM_DATA& item, int32_t x, int32_t y, int32_t size) {
        DrawIconWithCount(kIconColour, x, y, item.type, item.typeId, 1, size < 32 ? 1 : 0, 1);
    });
    const int32_t mx = g_Cursor.m_nX, my = g_Cursor.m_nY;
    // A second pass, so that no icon is drawn after a tooltip call.
    ForEachEntry([&](int32_t index, const ITEM_DATA& item, int32_t x, int32_t y, int32_t size) {
        if (!sheet_item::InSquare(mx, my, x, y, size)) {
            return;
        }
        m_ToolTip.m_bShown = 1;
        m_ToolTip.m_byItemType = item.type;
        m_ToolTip.m_byItemTypeId = item.typeId;
        // The inspect kind takes quality, lapis, option text and dye from this entry.
        ShowItemTooltip(&m_ToolTip, 0, 0, index, index, kInspectTooltipKind, nullptr);
    });
    // The lower alpha is for this one draw and is put back to 1 right after.
    m_Close.m_fAlpha = kCloseAlpha;
    m_Close.DrawAt(m_nX, m_nY);
    m_Close.m_fAlpha = 1.0f;
    // Read after DrawAt, so a hover found here can show in the next draw at the earliest.
    m_Close.m_bHover = static_cast<uint8_t>(m_Close.HitTest(0));
}
