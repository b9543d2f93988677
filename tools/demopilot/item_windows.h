#pragma once
// What the item parts (itemviews.cpp, itemservices.cpp) share: the inventory's bags and their
// items, the item services' NPCs, clicks on view-framework buttons, and an item dragged from one
// point of the screen to another.

#include <cstdint>

#include "platform/window/system_pointer.h"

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

}  // namespace velmor::demopilot
