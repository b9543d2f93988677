#pragma once
// CItemCompensation: the NPC's item compensation service, one item slot and one button. The
// player drops an inventory item into the slot and presses the button; the server answers
// request 0x0808 with a new option text for the item, and the window plays the success flare
// over the slot. It holds the item by its place and does not lock it. The NPC dialogue builds
// it, updates it with its inventory every frame (0 = input not taken), draws it and deletes it.

#include <cstdint>

#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window.h"
#include "ui/item/item_mix_slot.h"
#include "ui/item/success_flare.h"

class CSheetItem;

// Whether the item at (bag, slot) may be compensated: not a lapis, potion or other excluded kind.
bool CanCompensateItem(uint8_t bag, uint8_t slot);

class CItemCompensation : public CWindow, public CUI_Version_Manage {
public:
    static constexpr int32_t kWidth = 255;
    static constexpr int32_t kHeight = 440;

    CItemCompensation();
    ~CItemCompensation() override;

    void Build(int32_t x, int32_t y);
    // 1 when the window took the input.
    int Update(CSheetItem* inventory);
    int Update() override { return Update(nullptr); }
    void Draw() override;
    // The slot empty and the button disabled.
    void ClearSlot();

    CSpriteList m_Sprites;
    CButton m_Action;
    SuccessFlare m_Flare;
    int32_t m_DragState = -1;  // -1 nothing, 0 the slot's item is held by the mouse
    item_work::ITEM_WORK_SLOT m_Slot;
    uint8_t m_PickedBag = 1;
    uint8_t m_PickedSlot = 255;
    CToolTip m_ToolTip;

private:
    void ClearPick(CSheetItem* inventory);
};
