#pragma once
// CStore: the personal store, an NPC service (type 16) of 240 entries beside the inventory.
// Items go in by a drop on an empty cell or the inventory's right click, come out by a drop on
// the inventory's grid or a right click (with the withdrawal fee), and move between entries by a
// drop on another cell or page tab. Entries 120 and up need the paid service (state 2 or 4).

#include <cstdint>

#include "ui/trade/store_base.h"

class CStore : public CStoreBase {
public:
    static constexpr uint8_t kStoreBag = 100;
    static constexpr int32_t kFreeEntries = 120;

    CStore();
    ~CStore() override;

    // Notice 2: an inventory item (bag, slot) handed over by its right click.
    void OnNotice(SLOT_NOTICE notice) override;

    ITEM_DATA* Items() const override;
    uint8_t Bag() const override { return kStoreBag; }
    bool IsSlotAllowed(int32_t entry) const override;

protected:
    int HandleInput(CSheetItem* inventory) override;
    void Move(uint8_t fromBag, uint8_t fromSlot, uint8_t toBag, uint8_t toSlot) override;
    int32_t RefusalMessage() const override { return 812; }
    int32_t DetailKind() const override { return 41; }
    int32_t TooltipIndex(int32_t entry) const override { return entry; }

private:
    void Deposit(uint8_t bag, uint8_t slot, int32_t entry);
};
