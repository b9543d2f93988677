#pragma once
// CPerfectRapisianMixWindow: the window in which the player mixes lapisians of one kind into the
// lapisian of the next type id. It opens when the player uses the call item that data/PRU.ini
// names (notice 12 from the inventory, UI mode 127), takes one lapisian onto its material slot
// (dropped from the inventory or right-clicked there, notice 2), shows how many of it the mix
// needs for its level and previews the next lapisian; the mix button sends request 0x080E with
// the call item and the lapisian, and the window closes.
//
// The window manager makes it once (reading data/PRU.ini), keeps it as window 47, gives it the
// frame's input with the inventory in mode 127 (HandleInput) and updates and draws it every frame.

#include <cstdint>

#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/static_text.h"
#include "ui/framework/window/window_creators.h"
#include "ui/item/item_mix_slot.h"
#include "ui/item/perfect_rapisian_data.h"

class CPerfectRapisianMixWindow : public CPerfectRapisianMix {
public:
    static constexpr int32_t kWidth = 420;
    static constexpr int32_t kHeight = 245;
    static constexpr int32_t kMode = 127;
    static constexpr int32_t kMaterialSlot = 0;
    static constexpr int32_t kResultSlot = 1;
    static constexpr int32_t kNoDrag = 2;
    // What a lapisian may do in a slot.
    enum Classification : int32_t {
        kAccept = 0,
        kTooFew = 1,
        kRefused = 2,
        kIgnored = 3,
        kNoInfo = 4,
    };

    CPerfectRapisianMixWindow();
    ~CPerfectRapisianMixWindow() override;

    // 1 when the window took the input; 0 hidden or not.
    int Update() override;
    void Draw() override;
    // Notice 2 (bag, slot): a right-clicked inventory item; notice 12 (1, bag, slot) opens the
    // window for the call item at that place, any other first value closes it.
    void OnNotice(SLOT_NOTICE notice) override;
    // 0 hidden, -1 without an inventory, 1 when the window took the input, else -1.
    int32_t HandleInput(CSheetItem* inventory) override;

    // The level of a lapisian in the first material range that holds it (the range remembered
    // as the result pair); 0 in none.
    int32_t FindMaterialLevel(uint8_t type, uint8_t typeId);
    Classification ClassifyLapisian(uint8_t bag, uint8_t slot, int32_t index);
    // A right-clicked item takes the material slot's place (without a lock).
    void PlaceItem(uint8_t bag, uint8_t slot);
    void SetSlot(int32_t index, uint8_t bag, uint8_t slot, int32_t count);
    void ClearSlot(int32_t index);
    void Close();

    int32_t Need() const { return m_Need; }
    uint8_t ResultType() const { return m_ResultType; }
    uint8_t ResultTypeId() const { return m_ResultTypeId; }
    int32_t CallBag() const { return m_CallBag; }
    int32_t CallSlot() const { return m_CallSlot; }

    CSpriteList m_Sprites;
    CButton m_Cancel;
    CButton m_Mix;
    CButton m_Close;
    item_work::ITEM_WORK_SLOT m_Slots[2];
    CStaticText m_Explanation;
    CToolTip m_ToolTip;
    uint8_t m_PickedBag = 255;
    uint8_t m_PickedSlot = 255;
    int32_t m_DragIndex = kNoDrag;
    PERFECT_MIX_DATA m_Data;

private:
    void Build();
    int32_t HandleMouse(CSheetItem* inventory);
    // The chat line of a classification that keeps the lapisian out.
    static void Refuse(Classification result);
    void ClearPicks(CSheetItem* inventory);
    void Open(int32_t bag, int32_t slot);

    int32_t m_CallBag = 255;
    int32_t m_CallSlot = 255;
    int32_t m_Need = 0;
    uint8_t m_ResultType = 255;
    uint8_t m_ResultTypeId = 255;
};
