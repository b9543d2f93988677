#pragma once
// CRepair_V2: the NPC's repair service. It has no area of its own: while it is open the
// inventory becomes a repair tool. Hovering an equipped item or a repairable bag item shows its
// repair price beside the mouse under the repair cursor, and a left press repairs it (request
// 0x0554), after a confirmation box unless the player switched that off. The NPC dialogue builds
// it, updates it with its inventory every frame, draws it and deletes it.

#include <cstdint>
#include <memory>

#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window.h"

class CMessage;
struct ITEM_DATA;
struct ITEM_INFO;
class CSheetItem;

// The repair price of an item at `durability` out of `maximum`, bought for `buy`: 0 for an
// undamaged item, else at least 1; on the guild-house maps less the guild house's discount.
uint32_t GetRepairPrice(uint32_t maximum, uint32_t durability, uint32_t buy);

// The percentage the guild's facility of that kind takes off on a guild-house map; 0 elsewhere
// or without a guild-house record for its level.
uint32_t GuildHouseDiscountPercent(uint16_t facilityKind);

// An item's full durability: its own plus that of each lapis set in it.
uint32_t ItemMaxDurability(const ITEM_DATA& item, const ITEM_INFO& info);

// Whether a repair asks first (INTERFACE / SHOW_MESSAGE_REPAIR of CONFIG.INI): "TRUE" asks, a
// missing or empty value is written empty and asks, anything else repairs at once.
bool IsRepairConfirmationOn();

// Bag items of these types can be repaired; equipped items always.
bool IsRepairableItemType(uint8_t type);

// The cursor the repair service shows.
inline constexpr uint8_t kCursorRepair = 3;

class CRepair_V2 : public CWindow {
public:
    CRepair_V2();
    ~CRepair_V2() override;

    // Shown at (x, y); the dialogue shows message 5246 as the NPC's speech.
    void Build(int32_t x, int32_t y);
    // 1 when the mouse is over an item the window answers for, else 0.
    int Update(CSheetItem* inventory);
    int Update() override { return Update(nullptr); }
    void Draw() override;

    std::unique_ptr<CMessage> m_pConfirm;
    CToolTip m_PriceTip;  // m_byPriceMode 1 while a price is shown; m_nAmount the price
    uint8_t m_RepairBag = 0;
    uint8_t m_RepairSlot = 0;

private:
    void HoverItem(uint8_t bag, uint8_t slot);
};
