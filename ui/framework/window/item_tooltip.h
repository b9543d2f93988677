#pragma once
// The item tooltip: name in its grade colour, requirements, attack or defence, stats with the
// bonuses of socketed lapis and of the option text, prices for the trading situation,
// durability, dye, expiry, description, sockets, the worn item's tooltip for comparison with
// arrows on each stat, and the set box. The same builder hands its lines to another writer for
// the windows that collect them into their own text.

#include <cstdint>
#include <functional>

#include "state/item_data.h"

struct CToolTip;
struct SET_ITEM_INFO;
class ITooltipLineWriter;
class ITooltipPresenter;

// The player's own stall entry and another player's stall entry as the tooltip reads them.
struct OWN_SHOP_ENTRY {
    uint8_t bag = 0;
    uint8_t slot = 0;
    uint32_t price = 0;
};
inline constexpr size_t kForeignShopEntrySize = 104;
struct FOREIGN_SHOP_ENTRY {
    ITEM_DATA item;  // type, type id, count, durability, lapis, values 1 and 2, option text
    uint32_t price = 0;
};
// A 104-byte entry of another player's stall: type and type id at 0 and 1, count at 2,
// durability at 4, six lapis codes at 8, value 1 and 2 at 32 and 36, unit price at 40, the
// option text at 44.
FOREIGN_SHOP_ENTRY ReadForeignShopEntry(const uint8_t (&bytes)[kForeignShopEntrySize]);

// Where the tooltip finds records that windows of their own keep. Each answers none while
// that window is not there.
struct ItemTooltipSources {
    std::function<bool(int32_t entry, OWN_SHOP_ENTRY& out)> ownShopEntry;          // kind 3
    std::function<bool(int32_t entry, FOREIGN_SHOP_ENTRY& out)> foreignShopEntry;  // kind 4
    std::function<const ITEM_DATA*()> auctionListItem;                             // kind 7
    std::function<const ITEM_DATA*()> auctionDetailItem;                           // kind 8
    std::function<void(int32_t x, int32_t y)> auctionDetailPlace;
    std::function<const ITEM_DATA*()> detailViewItem;        // kind 11
    std::function<int32_t(int32_t socket)> detailViewLapis;  // kind 11: socket 0..5's code
    std::function<void(int32_t x)> detailViewPlace;
    // The NPC dialogue's mode (1: selling); -1 without a dialogue.
    std::function<int32_t()> npcDialogueMode;
    // The game master's information switch.
    std::function<bool()> gmInfoSwitch;
};
ItemTooltipSources& GetItemTooltipSources();

// The entry point of the windows: the record's values from the slot record, the shared height,
// the tooltip and, unless the kind is 100, the worn item's beside it.
void ShowItemTooltip(CToolTip& tip, int32_t shop, int32_t bag, int32_t slot, int32_t index,
                     int32_t kind, ITooltipLineWriter* writer);
// Builds every line; the line count, which is remembered for the item.
int32_t DrawItemTooltip(ITooltipLineWriter* writer, CToolTip& tip, int32_t& layout, int32_t shop,
                        int32_t bag, int32_t slot, int32_t index, int32_t kind, int32_t comparison,
                        int32_t height);
// The reduced tooltip inside the random-option selection window at (x, y): the inventory item
// (bag, slot) with its own option text (source 0) or offered option text 1 or 2 of the game
// state; no box, prices, expiry, note or set box. The remembered line count.
int32_t DrawRandOptionItemTooltip(CToolTip& tip, int32_t bag, int32_t slot, int32_t source,
                                  int32_t x, int32_t y);
// The worn item of the same equipment slot, for comparison.
void ShowEquippedItemTooltip(CToolTip& tip, int32_t& layout, int32_t height);
// An 8 x 8 arrow at (x + 15 + textWidth, y + 1): left half when value 1 is higher, right half
// when lower, nothing when equal.
void DrawStatCompareArrow(int32_t x, int32_t y, int32_t textWidth, int32_t value1, int32_t value2);
// The set box; nothing for an unknown set.
void DrawSetItemTooltip(uint16_t setId, int32_t x, int32_t y, int32_t width,
                        ITooltipLineWriter& writer, int32_t height);
// 15 x (remembered lines + 4), + 20 for a socket row; 0 for an unknown item.
int32_t GetItemTooltipHeight(uint8_t type, uint8_t typeId, int32_t kind);
int32_t GetTooltipTextHeight(const SET_ITEM_INFO& set);

// The grade colour of an item name.
void ItemGradeColor(uint32_t grade, uint8_t& r, uint8_t& g, uint8_t& b);

// The builders as the windows' tooltip presenter (installed at start-up).
ITooltipPresenter& GameTooltipPresenter();
