#pragma once
// CItemRemodeling: the enchant window in which the player remodels an item with a material from
// the inventory. The item slot takes the item, the material slot a material listed by the
// embedded container panel. A plain material enables the remodel button (request 0x0806); a
// random-option material (kind 117) enables the option button (request 0x0834), whose answer
// shows the selection window with two candidate option sets (CItemRemodelingRandOptionSelection).
// The window holds items by their inventory place only and keeps each one locked while it holds
// it.
//
// The manager makes it hidden as window 27; the inventory opens it (UI mode 121) beside itself as
// its linked enchant window and hands it right-clicked items (notice 2). The remodel answers reach
// it as notice 29.

#include <cstdint>
#include <memory>

#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window.h"
#include "ui/item/inventory_links.h"
#include "ui/item/item_mix_slot.h"
#include "ui/item/success_flare.h"

class CItemContainerUI;
class CItemRandOptionView;
class CSheetItem;

class CItemRemodeling : public CWindow, public CUI_Version_Manage, public IEnchantWindow {
public:
    static constexpr int32_t kWidth = 280;
    static constexpr int32_t kHeight = 560;
    static constexpr int32_t kMode = 121;
    static constexpr int32_t kItemSlot = 0;
    static constexpr int32_t kMaterialSlot = 1;
    static constexpr uint8_t kOptionMaterial = 117;

    CItemRemodeling();
    ~CItemRemodeling() override;

    void Build(int32_t x, int32_t y) override;
    // The manager's update: with its inventory.
    int Update() override;
    // 1 when the window took the input.
    int Update(CSheetItem* inventory);
    void Draw() override;
    void OnNotice(SLOT_NOTICE notice) override;
    void SetCurrentLayout() override;
    // Unlocks what it holds, empties the slots and forgets the pick.
    void Reset() override;
    // No automatic repetition, and no quest marks items for this window.
    bool IsAutoRunning() const override { return false; }
    void AskStopAuto() override {}
    bool AcceptsForQuest(const ITEM_DATA&, const ITEM_DATA&) const override { return false; }

    // Mode 0 the item to remodel, mode 1 a material for it.
    bool CanPlaceItem(int32_t mode, uint8_t bag, uint8_t slot) const;
    // A right-clicked item: into its slot, or out when it lies there already.
    void PlaceItem(uint8_t bag, uint8_t slot);
    // Empties a slot; the item slot takes the material along (unlocking it) and hides the option
    // view. The slot's own item is not unlocked here.
    void ClearSlot(int32_t index);
    void UpdateButtons();
    // The remodel answer (notice 29) for that place.
    void OnRemodelResult(uint8_t bag, uint8_t slot);
    // The remodeling quests' items: true when nothing stands against the request.
    bool CheckQuestItems() const;
    void ReleaseSlots();

    CItemContainerUI* Panel() { return m_pPanel.get(); }
    CItemRandOptionView* OptionView() { return m_pOptionView.get(); }

    CSpriteList m_Sprites;
    CButton m_Remodel;
    CButton m_Option;
    CButton m_Close;
    SuccessFlare m_Flare;
    int32_t m_DragState = -1;  // -1 nothing, 0 the item slot's item is dragged
    item_work::ITEM_WORK_SLOT m_Item;
    item_work::ITEM_WORK_SLOT m_Material;
    uint8_t m_PickedBag = 255;
    uint8_t m_PickedSlot = 255;
    CToolTip m_ToolTip;

private:
    void ClearPick(CSheetItem* inventory);
    void Unlock(const item_work::ITEM_WORK_SLOT& s);
    void TakeAsItem(uint8_t bag, uint8_t slot);
    int32_t ProcessInput(CSheetItem* inventory);

    std::unique_ptr<CItemContainerUI> m_pPanel;
    std::unique_ptr<CItemRandOptionView> m_pOptionView;
};

// The remodeling window the manager keeps (window 27); null without one.
CItemRemodeling* ActiveItemRemodeling();
