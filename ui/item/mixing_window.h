#pragma once
// What the mixing windows (the lapis and lapisian mixes, the rune mix, the perfect lapisian mix)
// share beyond the item-work slot: the slot under the mouse, the window rectangle, the dragged
// icon and the slot tooltip.

#include <cstdint>
#include <span>

#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window.h"
#include "ui/item/item_mix_slot.h"

namespace item_work {

// The first slot whose cell the mouse is on (edges included); -1 when none.
int32_t SlotUnderMouse(std::span<const ITEM_WORK_SLOT> slots, int32_t windowX, int32_t windowY);
// The mouse inside the window's rectangle, edges included.
bool MouseInWindowRect(const CWindow& window);
// The dragged slot's item at the mouse, faded, with the count 1; nothing for an empty slot.
void DrawDraggedSlot(const ITEM_WORK_SLOT& slot);
// The tooltip of an item type at an inventory place (255, 255: none).
void ShowSlotTooltip(CToolTip& tip, uint8_t type, uint8_t typeId, int32_t bag, int32_t slot);

}  // namespace item_work
