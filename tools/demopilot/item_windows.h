#pragma once
// What the item parts (itemviews.cpp, itemservices.cpp) share: the inventory's bags and their
// items, the item services' NPCs, clicks on view-framework buttons, and an item dragged from one
// point of the screen to another.

#include <cstdint>

#include "platform/window/system_pointer.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "ui/quest/npc_dialogue.h"

class CEmblemShop;
class CSheetItemWindow;
class CUI_View;
struct ITEM_DATA;

namespace velmor::demopilot {

class Pilot;

// Shows a bag of the inventory by its tab; true once it is shown.
bool ShowBag(Pilot& pilot, const CSheetItemWindow& sheet, uint8_t bag);
// The first slot of the bags (1 to 5) holding the item, as (bag, slot); false when none does.
bool FindInBags(uint8_t type, uint8_t typeId, uint8_t& bag, uint8_t& slot);
// The slot of the item in the inventory's shown bag, showing its bag first: the slot once it is
// shown, -1 while its bag's tab is being clicked, -2 when the bags do not hold the item.
int32_t ShowItemInBags(Pilot& pilot, const CSheetItemWindow& sheet, uint8_t type, uint8_t typeId);
// The middle of a view on the screen.
plat::PointerPosition ViewMiddle(const CUI_View& view);
// Turns toward the NPC of the kind and type id and clicks it until its dialogue opens; true once
// it is open.
bool TalkToNpc(Pilot& pilot, uint8_t kind, uint16_t typeId);
// Ends the talk by the dialogue's close button; true once it has ended.
bool EndTalk(Pilot& pilot);
// Says the NPC dialogue's entries (and their enabled states) once, for the log.
void SayEntries();

// Opens a service of an NPC: talks to it and clicks its service entry (the one after the quest
// entry), saying its entries once (`said`); true once the service's window stands.
template <typename T>
bool OpenService(Pilot& pilot, uint8_t kind, uint16_t typeId, bool& said) {
    constexpr int kServiceEntry = 2;
    if (!TalkToNpc(pilot, kind, typeId)) {
        return false;
    }
    if (DialogueService<T>() != nullptr) {
        return true;
    }
    CNpcDialogue* dialogue = OpenDialogue();
    if (!said) {
        SayEntries();
        said = true;
    }
    if (dialogue->m_nEntryCount >= kServiceEntry) {
        pilot.Click(dialogue->m_Buttons[kServiceEntry]);
    }
    return false;
}

// An item dragged with the left button from one point to another: pointed at, pressed, carried
// for a few frames and let go.
class ItemDrag {
public:
    // One frame; true once the button is let go at `to`.
    bool Step(Pilot& pilot, plat::PointerPosition from, plat::PointerPosition to);
    void Reset() { m_frame = 0; }

private:
    int m_frame = 0;
};

// Dialogue, emblem shop and inventory are wider than the screen: the shop reaches under the
// inventory. One frame of dragging the shop by the strip where it lies over the inventory (the
// shop takes the press first) left until it clears the inventory; true once the shop does not
// reach under the inventory.
bool DragEmblemShopAside(Pilot& pilot, ItemDrag& drag, const CEmblemShop& shop,
                         const CSheetItemWindow& sheet);

}  // namespace velmor::demopilot
