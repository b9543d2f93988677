#pragma once
// CItemRandOptionView: the remodeling window's read-only view of an inventory item's random
// options: for each option the value it has and the range it can take. The remodeling window
// creates it hidden, places it left of itself, loads it with the item it takes (LoadItem with
// kind 1) and runs its Update and Draw while it is shown.

#include <cstdint>

#include "ui/item/item_text_window.h"

// Whether items of the type carry HP, MP and SP options: not weapons and armour (groups 1..15,
// 22, 23 and 40).
bool HasPointOptions(uint8_t itemType);

class CItemRandOptionView : public CItemTextWindow {
public:
    static constexpr int32_t kLoadNotice = 3;

    CItemRandOptionView();

    void Build();
    // Only kind 1 (an inventory place) loads; an empty place, or an item without item
    // information, leaves the view empty.
    void LoadItem(int32_t kind, uint8_t bag, uint8_t slot);
    int Update() override;
    void Draw() override;
    // Window message 3 (kind, bag, slot) loads, unless the kind is 63.
    void OnNotice(SLOT_NOTICE notice) override;
};
