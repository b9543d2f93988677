#pragma once
// CItemMix: the NPC's item mix service. The player lays three items of one type and type id
// into the three input slots (by dragging them from the inventory or right-clicking them there)
// and presses the mix button; the server makes a new item of them (request 0x0807), which the
// window then shows in its result slot under the success flare. It holds items by their
// inventory place only and keeps each input item locked in the inventory while it holds it.
//
// The NPC dialogue builds it, hands it the inventory's right-clicked items (notice 2), updates it
// with its inventory every frame (0 = input not taken), draws it and deletes it.

#include <cstdint>

#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window.h"
#include "ui/item/item_mix_slot.h"
#include "ui/item/success_flare.h"

class CSheetItem;

class CItemMix : public CWindow, public CUI_Version_Manage {
public:
    static constexpr int32_t kWidth = 255;
    static constexpr int32_t kHeight = 440;
    static constexpr int kInputs = 3;
    static constexpr int kResult = 3;

    CItemMix();
    ~CItemMix() override;

    void Build(int32_t x, int32_t y);
    // 1 when the window took the input.
    int Update(CSheetItem* inventory);
    // The dialogue calls the update above; the manager's call does nothing.
    int Update() override { return 1; }
    void Draw() override;
    void OnNotice(SLOT_NOTICE notice) override;
    void SetCurrentLayout() override;

    // Whether the item at (bag, slot) may go into input slot `index`: not an excluded kind, and
    // like the item of the first filled input slot.
    bool CanPlaceItem(uint8_t bag, uint8_t slot, int32_t index) const;
    // A right-clicked inventory item: taken out when it lies in an input slot, else put into
    // the first empty one.
    void PlaceItem(uint8_t bag, uint8_t slot);
    // The three input items share one type and type id.
    bool AreInputsAlike() const;
    // Empties a slot (unlocking an input slot's item when `unlock`) and updates the button.
    void ClearSlot(int32_t index, bool unlock);

    CSpriteList m_Sprites;
    CButton m_Mix;
    SuccessFlare m_Flare;
    int32_t m_DragState = -1;  // -1 nothing, else the slot whose item the mouse holds
    item_work::ITEM_WORK_SLOT m_Slots[4];
    uint8_t m_PickedBag = 255;
    uint8_t m_PickedSlot = 255;
    CToolTip m_ToolTip;

private:
    void UpdateMixButton();
    void ClearPick(CSheetItem* inventory);
    bool InputsFull() const;
};
