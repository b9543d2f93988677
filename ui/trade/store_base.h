#pragma once
// CStoreBase: what the personal store (bag 100) and the guild store (bag 255) share: the entry
// drag, the withdrawal with its 5 % fee and the fee confirmation, the frame's result and the
// drawing of the entries. Every move is one item move request; the server's answers update the
// entries in the game state and the windows only draw them.

#include <cstdint>
#include <memory>

#include "ui/trade/storage_window.h"

class CMessage;
struct ITEM_DATA;

// The fee of taking an item worth `sell` out of a store: 5 % (single-precision 0.05 taken in
// double precision), truncated.
uint32_t StoreWithdrawalFee(uint32_t sell);
// Whether the fee confirmation is to be asked (CONFIG.INI [INTERFACE] SHOW_MESSAGE_STORE): a
// missing or empty value is written empty and asks; otherwise only exactly "TRUE" asks.
bool ShouldShowStoreMessage();

class CStoreBase : public CStorageWindow {
public:
    static constexpr uint8_t kNone = 255;

    CStoreBase(const char* name);
    ~CStoreBase() override;

    // The frame's input: 0 not taken, 1 taken, 2 the close button was clicked.
    int Update(CSheetItem* inventory);
    using CStorageWindow::Update;
    void Draw() override;

    // The entries and their bag in move requests.
    virtual ITEM_DATA* Items() const = 0;
    virtual uint8_t Bag() const = 0;
    // Whether the entry may hold an item; a refusal is reported (sound and message).
    bool CheckUsable(int32_t entry) const;
    virtual bool IsSlotAllowed(int32_t entry) const = 0;

    // The non-empty entry of the current page under the mouse; kNoEntry none.
    int32_t EntryAtMouse() const;
    // The first empty entry of [first, first + count); kNoEntry none.
    int32_t FirstEmptyEntry(int32_t first, int32_t count) const;
    // Takes entry `entry` out into inventory (bag, slot): at once, after the fee check, or
    // through the confirmation box.
    void Withdraw(uint8_t entry, uint8_t bag, uint8_t slot);

    std::unique_ptr<CMessage> m_pConfirm;
    uint8_t m_bDragging = 0;
    uint8_t m_DragEntry = kNone;
    uint8_t m_PendingEntry = kNone;
    uint8_t m_PendingBag = 0;
    uint32_t m_PendingSlot = 0;

protected:
    virtual int HandleInput(CSheetItem* inventory) = 0;
    // One item move request with this store's NPC values.
    virtual void Move(uint8_t fromBag, uint8_t fromSlot, uint8_t toBag, uint8_t toSlot) = 0;
    virtual int32_t RefusalMessage() const = 0;
    // The kind of the item detail notice (41 store, 42 guild store) and the tooltip's index.
    virtual int32_t DetailKind() const = 0;
    virtual int32_t TooltipIndex(int32_t entry) const = 0;
    // The dragged entry dropped on another cell or on another page's tab.
    void DropDraggedInStore();
    // A fresh left click: in the grid, a filled entry under the mouse starts a drag (only when
    // `mayDrag`; result 0); on a tab, that page is shown (result 1).
    int PressInStore(bool mayDrag);
};

// Shared by the store windows: the inventory's drag ends.
void EndInventoryDrag(CSheetItem* inventory);
