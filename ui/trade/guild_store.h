#pragma once
// CGuildStore: the guild's common store, an NPC service (type 15) of 240 entries beside the
// inventory, for guild members only. Any member deposits and turns pages; members of rank 2 or
// better also take out and rearrange. The usable entries grow with the level of the guild's
// store NPC, and items bound to their owner or timed are refused.

#include <cstdint>

#include "ui/trade/store_base.h"

class CGuildStore : public CStoreBase {
public:
    static constexpr uint8_t kGuildStoreBag = 255;
    // The guild NPC whose level opens pages, and the worst rank that may take out.
    static constexpr uint16_t kStoreNpcKind = 6;
    static constexpr uint8_t kTakeOutRank = 2;

    CGuildStore();
    ~CGuildStore() override;

    ITEM_DATA* Items() const override;
    uint8_t Bag() const override { return kGuildStoreBag; }
    bool IsSlotAllowed(int32_t entry) const override;

protected:
    int HandleInput(CSheetItem* inventory) override;
    // Sends nothing while no NPC is talked to.
    void Move(uint8_t fromBag, uint8_t fromSlot, uint8_t toBag, uint8_t toSlot) override;
    int32_t RefusalMessage() const override { return 8024; }
    int32_t DetailKind() const override { return 42; }
    int32_t TooltipIndex(int32_t entry) const override { return entry + kEntries; }

private:
    void DropOnInventory(CSheetItem& inventory);
    void Deposit(CSheetItem& inventory);
};
