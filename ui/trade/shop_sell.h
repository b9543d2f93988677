#pragma once
// CShopSellBridge: the NPC shop's sell list, a small window where the player collects up to 30
// inventory items with counts and sells them together after one confirmation. Every shop embeds
// one; it opens from the shop's sell button, or from the inventory's sell button through the
// window manager's hidden shop. The list holds (bag, slot, count) references only: the items
// stay in the inventory until the sale, and the inventory dims those it finds on the list.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window.h"

class CGetCount;
class CSheetItem;
class CShopWindow;
class ModalMessageBox;

class CShopSellBridge : public CWindow, public CUI_Version_Manage {
public:
    static constexpr int32_t kWidth = 255;
    static constexpr int32_t kHeight = 330;
    static constexpr size_t kMaxEntries = 30;

    struct ENTRY {
        uint8_t bag = 0;
        uint8_t slot = 0;
        uint8_t count = 0;
    };

    CShopSellBridge();
    ~CShopSellBridge() override;

    void Build(int32_t x, int32_t y);
    int Update() override;
    void Draw() override;

    // An inventory item released over the list; true when the list took it.
    bool DropItem(uint8_t bag, uint8_t slot);
    // Replaces the count of a listed place, else appends it while fewer than 30 are listed.
    void AddEntry(uint8_t bag, uint8_t slot, uint8_t count);
    void RemoveEntry(uint8_t bag, uint8_t slot);
    const ENTRY* FindEntry(uint8_t bag, uint8_t slot) const;
    // Asks for the count of a stack, or lists a single item at once.
    void AddFromInventory(uint8_t bag, uint8_t slot);
    // Sells every listed item whose slot still holds one, then empties the list.
    void SellAll();
    void ClearList();
    // Σ count × sell price over the entries whose money type is 0 or 2.
    uint64_t TotalPrice() const;

    bool IsMouseOver() const;
    bool IsMouseOverList() const;
    bool IsMouseOverButtons() const;

    CShopWindow* m_pOwner = nullptr;
    // The inventory the right click reads (the window manager's by default; tests replace it).
    std::function<CSheetItem*()> m_FindInventory;

    CSpriteList m_Sprites;
    CToolTip m_ToolTip;
    CButton m_Close;
    CButton m_OK;
    CButton m_Cancel;
    std::unique_ptr<ModalMessageBox> m_pSellConfirm;
    std::unique_ptr<CGetCount> m_pCount;
    std::unique_ptr<ModalMessageBox> m_pSpecialConfirm;
    uint8_t m_SpecialBag = 0;
    uint8_t m_SpecialSlot = 255;
    std::vector<ENTRY> m_Entries;
    uint8_t m_PendingBag = 0;
    uint8_t m_PendingSlot = 255;
    int32_t m_nSelected = -1;

private:
    void UpdateList();
    void CloseList();
    int32_t EntryAtMouse() const;
    void CellOf(size_t index, int32_t& x, int32_t& y) const;
    void OpenCount(uint8_t bag, uint8_t slot, int32_t count);
    void RemoveEmptiedEntries();
};
