#pragma once
// CItemRandOptionView: the remodeling window's read-only view of an inventory item's random
// options: for each option the value it has and the range it can take. The remodeling window
// creates it hidden, places it left of itself, loads it with the item it takes (LoadItem with
// kind 1) and runs its Update and Draw while it is shown.

#include <cstdint>
#include <memory>

#include "app/render/sprite_list.h"
#include "state/item_data.h"
#include "tables/datafile/item_info.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/static_text.h"
#include "ui/framework/window/window.h"

// Whether items of the type carry HP, MP and SP options: not weapons and armour (groups 1..15,
// 22, 23 and 40).
bool HasPointOptions(uint8_t itemType);

class CItemRandOptionView : public CWindow {
public:
    static constexpr int32_t kWidth = 256;
    static constexpr int32_t kHeight = 400;
    static constexpr int32_t kLoadNotice = 3;

    CItemRandOptionView();
    ~CItemRandOptionView() override;
    CItemRandOptionView(const CItemRandOptionView&) = delete;
    CItemRandOptionView& operator=(const CItemRandOptionView&) = delete;

    void Build();
    // Only kind 1 (an inventory place) loads; an empty place, or an item without item
    // information, leaves the view empty.
    void LoadItem(int32_t kind, uint8_t bag, uint8_t slot);
    int Update() override;
    void Draw() override;
    // Window message 3 (kind, bag, slot) loads, unless the kind is 63.
    void OnNotice(SLOT_NOTICE notice) override;

    bool HasItem() const { return m_pItem != nullptr && m_pItemInfo != nullptr; }

    CSpriteList m_Sprites;
    std::unique_ptr<CButton> m_pClose;
    std::unique_ptr<CStaticText> m_pText;
    std::unique_ptr<ITEM_DATA> m_pItem;
    std::unique_ptr<ITEM_INFO> m_pItemInfo;
};
