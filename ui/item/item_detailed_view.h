#pragma once
// CItemDetailedView: the read-only window (37) that Ctrl + right click on an item opens from the
// inventory, the trade window, a viewed stall, the store, the guild store or the auction. The
// clicking window posts window message 3 naming where the item lies (a source kind and two
// places); the view copies the item, writes its name, every line of its item tooltip and its
// description into a scrolling text, shows the lapis in its sockets with a tooltip each, and
// shows itself. It also takes the server's expiry notices (window message 8).
//
// The one view is the current item detail view: the tooltip builder's detail mode (11) reads the
// item copy and its lapis codes through it and hands its lines to the view's line writer.

#include <cstdint>
#include <memory>

#include "state/item_data.h"
#include "ui/framework/window/scroll_bar.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/item/item_text_window.h"

// The sources of window message 3: the inventory (bag, slot), the auction's hovered entry, a
// viewed stall cell, a trade offer (side, slot), a store entry and a guild store entry; 63 names
// none.
enum ItemDetailSource : int32_t {
    kDetailFromInventory = 1,
    kDetailFromAuction = 38,
    kDetailFromStall = 39,
    kDetailFromTrade = 40,
    kDetailFromStore = 41,
    kDetailFromGuildStore = 42,
    kDetailFromNothing = 63,
};

// The auction's service window offers its hovered entry by deriving from this as well.
class IHoveredAuctionItem {
public:
    virtual ~IHoveredAuctionItem() = default;
    // The entry under the mouse; null when none.
    virtual const ITEM_DATA* HoveredAuctionItem() const = 0;
};

// Copies the item a message 3 names into `out`; false when the place is empty, out of range, or
// its window is not open in the state the source needs.
bool CopyItemDetailSource(int32_t kind, int32_t a, int32_t b, ITEM_DATA& out);

class CItemDetailedView : public CItemTextWindow {
public:
    static constexpr int32_t kShowItemNotice = 3;
    static constexpr int32_t kSockets = 6;
    static constexpr int32_t kSocketX = 20, kSocketStep = 20, kSocketY = 335, kSocketSize = 16;
    static constexpr size_t kLineBytes = 259;

    CItemDetailedView();
    ~CItemDetailedView() override;
    CItemDetailedView(const CItemDetailedView&) = delete;
    CItemDetailedView& operator=(const CItemDetailedView&) = delete;

    void Build();
    void ReleaseResources();
    int Update() override;
    void Draw() override;
    void OnNotice(SLOT_NOTICE notice) override;

    void ShowItem(int32_t kind, int32_t a, int32_t b);
    // Window message 8: the server's expiry notice of an item.
    void OnExpiryNotice(const SLOT_NOTICE& notice);
    // The line writer of the tooltip builder: lines of one line id share a text line.
    void WriteTooltipLine(int32_t x, int32_t y, uint8_t red, uint8_t green, uint8_t blue,
                          int32_t lineId, const char* text);

    // The one view, while it exists.
    static CItemDetailedView* Current();
    // Socket 0..5 of the current view's item copy; 0 without a copy or view.
    static int32_t GetShownLapisCode(int32_t index);
    // The item copy; null while the view shows nothing.
    const ITEM_DATA* ShownItem() const { return m_pItem.get(); }
    // How many sockets are drawn: the item's socket count, at most six; none for lapis,
    // lapisians, potions and their likes.
    int32_t SocketCount() const;

    std::unique_ptr<CToolTip> m_pToolTip;
    std::unique_ptr<CScrollBar> m_pScrollBar;
    int32_t m_nLastLineId = 0;
    int32_t m_LineOrigin[2] = {};

private:
    void DrawSockets();
};

// The tooltip builder's detail-mode sources: the current view's item and its line origin.
void InstallItemDetailTooltipSources();
