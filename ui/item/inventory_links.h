#pragma once
// What the inventory asks of the windows it works with that are built on their own: the three
// enchant windows it links beside itself (lapis combination 29, remodeling 27, lapisian upgrade
// 28), the enchant help (30) and the shops whose sell panel takes items from it. A window offers
// its side by deriving from the interface as well as from CWindow; a window that does not is
// treated as having nothing to reset, no automatic repetition, no help page and no sell panel.

#include <cstdint>
#include <functional>

#include "platform/core/hook_check.h"

class CWindow;
struct ITEM_DATA;

class IEnchantWindow {
public:
    virtual ~IEnchantWindow() = default;
    // Empties its slots, unlocking what it holds.
    virtual void Reset() = 0;
    // Builds the window at (x, y).
    virtual void Build(int32_t x, int32_t y) = 0;
    // The lapisian upgrade's automatic repetition, which a detach does not break off.
    virtual bool IsAutoRunning() const = 0;
    // Asks the player whether to stop the repetition.
    virtual void AskStopAuto() = 0;
    // Whether the window would take the item together with the quest's first item (the
    // lapisian upgrade and lapis combination quests mark such items).
    virtual bool AcceptsForQuest(const ITEM_DATA& item, const ITEM_DATA& first) const = 0;
};

class IEnchantHelpWindow {
public:
    virtual ~IEnchantHelpWindow() = default;
    // Opens the page of an enchant window (0 lapisian upgrade, 1 lapis combination, 2
    // remodeling); a page the player switched off keeps the window hidden.
    virtual void OpenPage(int32_t page) = 0;
};

// A shop's sell list of inventory places, as the inventory sees it.
class IInventorySellPanel {
public:
    virtual ~IInventorySellPanel() = default;
    virtual bool IsSellPanelOpen() const = 0;
    virtual void OpenSellPanel() = 0;
    virtual void CloseSellPanel() = 0;
    // The place is on the sell list (the inventory dims it).
    virtual bool SellListHolds(uint8_t bag, uint8_t slot) const = 0;
    // Offered the inventory's pick every frame; true when the list took it.
    virtual bool TakePick(uint8_t bag, uint8_t slot) = 0;
    // The remote shop on first use: built at (x, y) with the goods of its list, in its sell
    // mode, hidden.
    virtual void PrepareRemoteSell(int32_t x, int32_t y) = 0;
    // Empties the sell list.
    virtual void ClearSellList() = 0;
};

// The view containers the inventory consults by name through UI_Manager::FindContainer: the
// infinite dungeon ("InfiniteDungen_Container") and the town-move view
// ("GeneralMoveTown_Container"). An absent container, or one without the interface, restricts
// nothing and takes no scroll.
class IInfiniteDungeonItems {
public:
    virtual ~IInfiniteDungeonItems() = default;
    virtual bool IsInDungeon() const = 0;
    virtual bool IsInfiniteDungeonRestrictedItem(uint8_t type, uint8_t typeId) const = 0;
};
class ITownMoveScrollView {
public:
    virtual ~ITownMoveScrollView() = default;
    // True when the item is a town-move scroll it takes.
    virtual bool SelectScroll(uint8_t type, uint8_t typeId) = 0;
    // Takes the scroll's place; the inventory then shows the view.
    virtual void TakeScroll(uint8_t bag, uint8_t slot) = 0;
};

// The window a right-clicked item goes to in a UI mode (window message 2): the mode's window for
// modes 12..130, kNoHandOverWindow for the others and for modes without one.
inline constexpr int32_t kNoHandOverWindow = 63;
int32_t HandOverWindowOfMode(int32_t mode);

// The interface of a window, null when it offers none.
IEnchantWindow* AsEnchantWindow(CWindow* window);
IEnchantHelpWindow* AsEnchantHelpWindow(CWindow* window);
IInventorySellPanel* AsSellPanel(CWindow* window);

// What the inventory asks of the world beyond the own character; empty: nothing barred.
struct InventoryHooks {
    // The current zone bars mounting.
    std::function<bool()> noMountZone;

    // Its hook records: each member once, with its name; an optional one may stay empty
    // after start-up (see platform/core/hook_check.h).
    template <class Visit>
    static constexpr void ForEachHook(Visit&& visit) {
        visit("noMountZone", &InventoryHooks::noMountZone);
    }
};
InventoryHooks& GetInventoryHooks();
void ResetInventoryHooks();
