#pragma once
// CRuneMix: the NPC's rune mix service. The player lays a stack of runes (two or more) into the
// rune slot and one additive into the additive slot, by dragging them from the inventory or
// right-clicking them there, and presses the mix button (request 0x080D); the server makes a new
// rune of them, which the window shows in its result slot. It holds items by their inventory
// place only and keeps each one locked in the inventory while it holds it.
//
// The NPC dialogue builds it beside itself, hands it the inventory's right-clicked items
// (notice 2), gives it the frame's input with the inventory (0 ends the service), draws it and
// deletes it.

#include <cstdint>

#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window.h"
#include "ui/item/item_mix_slot.h"

class CSheetItem;

class CRuneMix : public CWindow, public CUI_Version_Manage {
public:
    static constexpr int32_t kWidth = 255;
    static constexpr int32_t kHeight = 440;
    static constexpr int32_t kRuneSlot = 0;
    static constexpr int32_t kAdditiveSlot = 1;
    static constexpr int32_t kResultSlot = 2;
    static constexpr int32_t kSlotCount = 3;
    static constexpr int32_t kNoSlot = 3;  // no slot, no drag

    CRuneMix();
    ~CRuneMix() override;

    void Build(int32_t x, int32_t y);
    // 0 hidden, -1 without an inventory, 1 when the window took the input (or moves), else -1.
    int Update(CSheetItem* inventory);
    // The dialogue calls the update above; the manager's call does nothing.
    int Update() override { return 1; }
    void Draw() override;
    // Notice 2 (bag, slot): a right-clicked inventory item.
    void OnNotice(SLOT_NOTICE notice) override;

    // Slot 0 takes a rune stack of two or more, slot 1 an additive once a rune is placed.
    bool CanPlace(uint8_t bag, uint8_t slot, int32_t index) const;
    // The slot the item's kind belongs in, emptied for it; kNoSlot for anything else.
    int32_t Classify(uint8_t bag, uint8_t slot);
    // The rune or additive slot that holds the place; kNoSlot when none does.
    int32_t FindSlot(uint8_t bag, uint8_t slot) const;
    // Holds and locks the place in slot `index`; a rune or an additive ends the shown result.
    void SetSlot(int32_t index, uint8_t bag, uint8_t slot);
    // Unlocks and empties the slot (the result slot also forgets the mix result).
    void ClearSlot(int32_t index);
    // A right-clicked item: out of its slot when it lies there, else into the slot of its kind.
    void PlaceItem(uint8_t bag, uint8_t slot);
    // Sends the mix and empties the rune and additive slots; the result slot stays.
    void RequestMix();

    CSpriteList m_Sprites;
    CButton m_Mix;
    CToolTip m_ToolTip;
    item_work::ITEM_WORK_SLOT m_Slots[kSlotCount];
    uint8_t m_PickedBag = 1;
    uint8_t m_PickedSlot = 255;
    int32_t m_DragIndex = kNoSlot;

private:
    int32_t HandleMouse(CSheetItem* inventory);
    void UpdateMixButton();
    void ClearPicks(CSheetItem* inventory);
    void Refuse() const;
};
