#pragma once
// CTradeWindow: the trade between the player and one other player beside the inventory (UI mode
// 12), or the battle trade (mode 15, no lock step, its own requests). Each side offers up to 8
// items and an amount of money. The window only sends requests; the answers' handlers write both
// offers into the game state, from which it draws them every frame.

#include <cstdint>
#include <memory>

#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window_creators.h"

class CGetCount;
class CMoneyInput;

class CTradeWindow : public CTrade, public CUI_Version_Manage {
public:
    static constexpr int32_t kWidth = 199;
    static constexpr int32_t kHeight = 489;
    static constexpr int32_t kOffers = 8;
    static constexpr uint8_t kNone = 255;

    CTradeWindow();
    // Takes every own offer back out of the inventory's lock and, while a partner is set,
    // cancels the trade on the server.
    ~CTradeWindow() override;

    void Build(int32_t x, int32_t y) override;
    int Update() override;
    void Draw() override;
    // An inventory item handed over by its right click (notice 2: bag, slot).
    void OnNotice(SLOT_NOTICE notice) override;
    // The window manager's offer of the inventory's dragged item, with the inventory's busy flag
    // (a count or confirmation dialog of its own open).
    bool Drop(uint8_t bag, uint8_t slot) override;

    // The inventory's dragged item released over the window: 1 when the window takes the drop.
    int32_t DropItem(uint8_t bag, uint8_t slot, int32_t busy);
    // Offers (bag, slot) in the empty own offer slot.
    void AddItemToSlot(uint8_t bag, uint8_t slot, uint8_t offer);
    // The normal trade's own offer is locked: no change goes out.
    bool ChangesClosed() const;
    // The own offer cell (0..7) under the mouse; -1 none.
    int32_t OwnCellAtMouse() const;

    CSpriteList m_Sprites;
    CToolTip m_ToolTip;
    uint8_t m_Selected = kNone;
    std::unique_ptr<CGetCount> m_pCount;
    uint8_t m_PendingBag = 0, m_PendingSlot = 0, m_PendingOffer = 0;
    CButton m_Confirm;
    CButton m_Lock;
    CButton m_Close;
    std::unique_ptr<CMoneyInput> m_pMoney;
    int32_t m_bBattle = 0;

private:
    // Checks and offers (bag, slot); `battleDuration` applies the battle trade's timed refusal.
    void Offer(uint8_t bag, uint8_t slot, uint8_t offer, bool battleDuration);
    void TakeBack(uint8_t offer);
    void SendAdd(uint8_t bag, uint8_t slot, uint8_t count, uint8_t offer);
    bool AlreadyOffered(uint8_t bag, uint8_t slot) const;
    void DrawOffers();
};
