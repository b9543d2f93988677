/*
 * Finds an item in the bags, right-clicks it in the inventory, and drags a window to a wanted
 * corner. The search answers at once; the click and the drag do one frame's work a call and return
 * false until done, so the caller repeats them with the same arguments. The drag keeps its
 * progress in its own object between calls.
 */
#include "tools/demopilot/item_work.h"

#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "ui/framework/window/window.h"
#include "ui/item/sheet_item.h"
#include "ui/item/sheet_item_layout.h"

namespace velmor::demopilot {

bool FindInBags(uint8_t type, uint8_t typeId, BagPlace& place, const BagPlace* skip,
                int skipCount) {
    // Bag 0 is not searched, and `place` keeps its old value when nothing matches.
    for (uint8_t bag = 1; bag < kBagCount; ++bag) {
        for (uint8_t slot = 0; slot < sheet_item::kGridColumns * sheet_item::kGridRows; ++slot) {
            const ITEM_DATA& item = g_GameData.m_Bags[bag][slot];
            bool skipped = false;
            for (int i = 0; i < skipCount; ++i) {
                skipped = skipped || (skip[i].bag == bag && skip[i].slot == slot);
            }
            if (!skipped && item.type == type && item.typeId == typeId && item.count > 0) {
                place = {bag, slot};
                return true;
            }
        }
    }
    return false;
}

bool RightClickInBags(Pilot& pilot, CSheetItemWindow& sheet, const BagPlace& place) {
    // While another bag is shown only its tab is pressed; the cell waits for a later call. Tabs
    // count from 0, so bag 3 has tab 2.
    if (sheet.m_DragBag != place.bag) {
        const sheet_item::Rect tab = sheet_item::TabRect(place.bag - 1);
        pilot.PointThenPress(
            {sheet.m_nX + (tab.left + tab.right) / 2, sheet.m_nY + (tab.top + tab.bottom) / 2},
            false);
        return false;
    }
    return pilot.PointThenPress(BagCellPoint(sheet, place.slot), true);
}

bool WindowDrag::Reach(Pilot& pilot, const CWindow& window, int32_t x, int32_t y) {
    constexpr int32_t kGrabDown = 160;
    constexpr int kMoveFrames = 8;
    switch (m_step) {
        case 0:
            if (window.m_nX == x && window.m_nY == y) {
                return true;
            }
            if (!m_fixedGrab) {
                m_grabX = window.m_nWidth / 2;
                m_grabY = kGrabDown;
            }
            // The start corner is kept because the window's own position may change during the
            // drag.
            m_fromX = window.m_nX;
            m_fromY = window.m_nY;
            pilot.Aim({m_fromX + m_grabX, m_fromY + m_grabY});
            m_step = 1;
            return false;
        case 1:
            pilot.Aim({m_fromX + m_grabX, m_fromY + m_grabY});
            pilot.HoldLeft();
            m_moved = 0;
            m_step = 2;
            return false;
        case 2: {
            ++m_moved;
            // Multiplying before dividing makes the last step land exactly: from 100 to 150, step
            // 3 gives 118 and step 8 gives 150.
            const int32_t atX = m_fromX + (x - m_fromX) * m_moved / kMoveFrames;
            const int32_t atY = m_fromY + (y - m_fromY) * m_moved / kMoveFrames;
            pilot.Aim({atX + m_grabX, atY + m_grabY});
            pilot.HoldLeft();
            if (m_moved >= kMoveFrames) {
                m_step = 3;
            }
            return false;
        }
        default:
            // Released where the last held frame left it.
            pilot.Aim({x + m_grabX, y + m_grabY});
            // Back to the first step, where the next call checks the corner and drags again if it
            // missed.
            m_step = 0;
            return false;
    }
}

}  // namespace velmor::demopilot
