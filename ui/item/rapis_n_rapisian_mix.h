#pragma once
// CRapisNRapisianMix: the NPC's lapis mix and lapisian mix services. The player lays three lapis
// (or three lapisians) into the material slots and, where the materials call for them, catalysts
// into the catalyst slot (how many through a count dialog), and presses the mix button (request
// 0x080B for lapis, 0x080C for lapisians); the server makes a new one of them, which the window
// shows in its result slot. It holds items by their inventory place only and keeps each one
// locked in the inventory while it holds it.
//
// The NPC dialogue builds it beside itself with the service's mode character ('|' lapis,
// '}' lapisian), hands it the inventory's right-clicked items (notice 2), gives it the frame's
// input with the inventory (0 ends the service), draws it and deletes it.

#include <cstdint>
#include <memory>

#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window.h"
#include "ui/item/item_mix_slot.h"
#include "ui/trade/get_count.h"

class CSheetItem;

class CRapisNRapisianMix : public CWindow, public CUI_Version_Manage {
public:
    static constexpr int32_t kWidth = 255;
    static constexpr int32_t kHeight = 440;
    // Modes; kNoMode until the first Build.
    static constexpr int32_t kLapisMix = 0;
    static constexpr int32_t kLapisianMix = 1;
    static constexpr int32_t kNoMode = 2;
    static constexpr char kLapisMode = '|';
    static constexpr char kLapisianMode = '}';
    static constexpr int32_t kMaterials = 3;
    static constexpr int32_t kCatalystSlot = 3;
    static constexpr int32_t kResultSlot = 4;
    static constexpr int32_t kSlotCount = 5;
    static constexpr int32_t kNoDrag = 5;
    // What an inventory item may do in a slot.
    enum Placement : int32_t {
        kAcceptLapis = 0,
        kAcceptLapisian = 1,
        kCatalyst = 2,  // opens the count dialog
        kIgnore = 3,
        kRefuse = 4,
        kNoInfo = 5,  // refused as well
    };

    CRapisNRapisianMix();
    ~CRapisNRapisianMix() override;

    void Build(int32_t x, int32_t y, char mode);
    // 0 hidden, -1 without an inventory, 1 when the window took the input (or moves), else -1.
    int Update(CSheetItem* inventory);
    // The dialogue calls the update above; the manager's call does nothing.
    int Update() override { return 1; }
    void Draw() override;
    // Notice 2 (bag, slot): a right-clicked inventory item.
    void OnNotice(SLOT_NOTICE notice) override;

    Placement ClassifyForSlot(uint8_t bag, uint8_t slot, int32_t index) const;
    // Holds and locks the place; any slot but the result ends the shown result.
    void SetSlot(int32_t index, uint8_t bag, uint8_t slot, int32_t count);
    // Unlocks and empties the slot (the result slot also forgets the mix result).
    void ClearSlot(int32_t index);
    // A right-clicked item: out of its slot when it lies there, else into the first empty one.
    void PlaceItem(uint8_t bag, uint8_t slot);
    // Sends the mix and empties the material and catalyst slots; the result slot stays.
    void RequestMix();
    // The mix button: three materials and enough catalysts.
    void UpdateButtons();

    int32_t CatalystNeed() const { return m_CatalystNeed; }
    const CGetCount* CountDialog() const { return m_pCount.get(); }
    CGetCount* CountDialog() { return m_pCount.get(); }

    int32_t m_Mode = kNoMode;
    CSpriteList m_Sprites;
    CButton m_Mix;
    CToolTip m_ToolTip;
    item_work::ITEM_WORK_SLOT m_Slots[kSlotCount];
    uint8_t m_PendingBag = 255;
    uint8_t m_PendingSlot = 0;
    uint8_t m_PickedBag = 1;
    uint8_t m_PickedSlot = 255;
    int32_t m_DragIndex = kNoDrag;

private:
    void RecomputeNeed();
    // A catalyst stack that reaches the need opens the count dialog for it.
    void OfferCatalyst(uint8_t bag, uint8_t slot);
    // Acts on the placement of an item for the slot; a refusal shows its chat line.
    void Apply(Placement placement, int32_t index, uint8_t bag, uint8_t slot);
    void ClearPicks(CSheetItem* inventory);

    int32_t m_CatalystNeed = 0;
    uint8_t m_CatalystType = 0;
    uint8_t m_CatalystTypeId = 0;
    uint8_t m_CatalystSpecial = 0;
    std::unique_ptr<CGetCount> m_pCount;
};
