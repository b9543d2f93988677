// The behaviour sheet: picking, clicking and dragging behaviours, and its drawing.

#include "ui/character/sheet_sub.h"

#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "state/game_data.h"
#include "ui/character/quick_slot_rules.h"
#include "ui/character/sheet_controls.h"
#include "ui/framework/window/color_rect.h"
#include "ui/framework/window/item_icon.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace {

// Offset of the first icon from the window corner and the distance between neighbours. Icons are
// 32 pixels wide, so these steps leave gaps between them.
constexpr int32_t kIconX = 46, kIconY = 58, kColumnStep = 113, kRowStep = 44;
// The state in which the own character cancels a behaviour click.
constexpr int32_t kCancelState = 8;

}  // namespace

CSheetSubWindow::CSheetSubWindow() {
    m_strName = "SheetSub";
    ApplyLayout();
    m_DragEntry = sheet::kNone;
    sheet::PlaceSheet(*this, g_nScreenWidth - 297, 277, 465);
}

CSheetSubWindow::~CSheetSubWindow() {
    // The position is stored first, while the window still holds it.
    SaveSettings();
    ReleaseResources();
}

void CSheetSubWindow::SetCurrentLayout() {
    m_CloseX = 241;
    m_CloseY = 16;
}

void CSheetSubWindow::LoadSettings() {
    LoadPositionFromIni(kPosX, kPosY, 1);
}

void CSheetSubWindow::SaveSettings() {
    SavePositionToIni(kPosX, kPosY);
}

void CSheetSubWindow::Build() {
    // Open runs Build each time; without the clearing, every reopening would add the same sprites
    // once more.
    m_Background.Clear();
    m_Background.Add("Behavior/sub", 0, 0, 0);
    m_Background.Add("Behavior/text/MainTitle", 20, 8, 1);
    m_Background.Add("Behavior/text/01", 80, 56, 1);
    sheet::CreateCloseButton(m_Close, m_nX, m_nY, m_CloseX, m_CloseY);
    m_nWidth = 275;
    m_nHeight = 466;
    Update();
}

void CSheetSubWindow::ReleaseResources() {
    m_Background.Clear();
    m_Close.ReleaseTextures();
}

void CSheetSubWindow::IconPosition(int32_t behaviour, int32_t& x, int32_t& y) const {
    // Even numbers fill the left column, odd ones the right. Behaviour 5 is in column 1, row 2, at
    // 46 + 113 = 159 and 58 + 88 = 146 from the window corner.
    x = m_nX + kIconX + kColumnStep * (behaviour % 2);
    y = m_nY + kIconY + kRowStep * (behaviour / 2);
}

int32_t CSheetSubWindow::BehaviourAt(int32_t x, int32_t y) const {
    for (int32_t k = 0; k < kBehaviours; ++k) {
        int32_t ix = 0;
        int32_t iy = 0;
        IconPosition(k, ix, iy);
        if (sheet::InCell(x, y, ix, iy)) {
            return k;
        }
    }
    return -1;
}

// Returns 1 when a press or release over the sheet's behaviours was used, 0 when a click or press
// is refused. Without either, CloseOrDrag decides the result.
int CSheetSubWindow::Update() {
    if (m_bShown == 0) {
        return 0;
    }
    const int32_t mx = g_Cursor.m_nX;
    const int32_t my = g_Cursor.m_nY;
    // A release ends any pick, wherever the cursor is. It is handled before the countdown, so the
    // click test uses the time left after the previous call.
    if (m_DragEntry != sheet::kNone && sheet::LeftReleasedNow()) {
        // Saved first, because EndPick overwrites m_DragEntry.
        const uint8_t picked = m_DragEntry;
        EndPick();
        // A click needs both: the cursor still in the pressed cell and time left on the timer.
        // Otherwise the pick just ends here.
        if (sheet::InCell(mx, my, m_DragCellX, m_DragCellY) && m_fDragTimer > 0.0f) {
            const CCharacter* own = g_WorldMgr.myCharacter;
            if (own != nullptr && own->state == kCancelState) {
                return 0;
            }
            // The command counts from 1, so behaviours 0 to 15 become 1 to 16.
            g_GameData.m_UiCommand = static_cast<uint16_t>(picked + 1);
        }
        return 1;
    }
    sheet::CountDown(m_fDragTimer);
    if (sheet::LeftPressedNow()) {
        if (const int32_t k = BehaviourAt(mx, my); k >= 0) {
            // While movement is locked the press only brings a message. Nothing is picked, so
            // neither a click nor a drag can follow.
            if (g_GameData.IsMovementLocked()) {
                quick_slot::Say(487, quick_slot::kRefusalChat);
                return 0;
            }
            m_DragEntry = static_cast<uint8_t>(k);
            m_fDragTimer = sheet::kClickTime;
            // Keeps the screen corner of the pressed cell; Update and Draw compare the cursor with
            // it later.
            IconPosition(k, m_DragCellX, m_DragCellY);
            return 1;
        }
    }
    return sheet::CloseOrDrag(*this, m_Close, [this] { ReleaseResources(); });
}

void CSheetSubWindow::Draw() {
    if (m_bShown == 0) {
        return;
    }
    const int32_t mx = g_Cursor.m_nX;
    const int32_t my = g_Cursor.m_nY;
    m_Background.Draw(m_nX, m_nY);
    for (int32_t k = 0; k < kBehaviours; ++k) {
        int32_t x = 0;
        int32_t y = 0;
        IconPosition(k, x, y);
        DrawBehaviorIcon(k, 0xFFFFFFFFu, x, y);
        if (sheet::InCell(mx, my, x, y) && m_fDragTimer > 0.0f && sheet::LeftDown()) {
            DrawColorRect(sheet::kPressHighlight, x, y, 32, 32);
        }
    }
    if (m_DragEntry != sheet::kNone) {
        // Drawing also changes state here: leaving the cell ends the click time for good, so
        // coming back before the release no longer counts as a click.
        if (!sheet::InCell(mx, my, m_DragCellX, m_DragCellY)) {
            m_fDragTimer = 0.0f;
        }
        // Holding the button until the time runs out starts the drag as well, even without moving.
        // The offset of 16 centres the 32-pixel icon on the cursor.
        if (m_fDragTimer <= 0.0f) {
            DrawBehaviorIcon(m_DragEntry, sheet::kDraggedIcon, mx - 16, my - 16);
        }
    }
    m_Close.DrawAt(m_nX, m_nY);
}
