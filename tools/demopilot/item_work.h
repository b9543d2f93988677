#pragma once
// What the item-work parts (lapis, mixing) share: finding an item of the bags by its kind,
// showing its bag in the inventory and right-clicking it there, as a player hands an item to the
// window beside the inventory.

#include <cstdint>

class CSheetItemWindow;
class CWindow;

namespace velmor::demopilot {

class Pilot;

// The first place of bags 1 to 5 holding the item (not one of `skip` places); false for none.
struct BagPlace {
    uint8_t bag = 0;
    uint8_t slot = 0;
};
bool FindInBags(uint8_t type, uint8_t typeId, BagPlace& place, const BagPlace* skip = nullptr,
                int skipCount = 0);

// Shows the place's bag (a click on its tab) and right-clicks the place's cell: true once the
// right click is out.
bool RightClickInBags(Pilot& pilot, CSheetItemWindow& sheet, const BagPlace& place);

// Drags a window by a point of its face, as a player moves it: pointed at, pressed, moved over
// a few frames with the button held, released. The point is the face's middle 160 pixels down,
// below the title where the item windows have no control, unless one is given.
class WindowDrag {
public:
    WindowDrag() = default;
    WindowDrag(int32_t grabX, int32_t grabY) : m_fixedGrab(true), m_grabX(grabX), m_grabY(grabY) {}

    // One frame of it; true once the window's corner stands at (x, y) and the button is up.
    bool Reach(Pilot& pilot, const CWindow& window, int32_t x, int32_t y);

private:
    int m_step = 0;
    int m_moved = 0;
    bool m_fixedGrab = false;
    int32_t m_grabX = 0, m_grabY = 0;
    int32_t m_fromX = 0, m_fromY = 0;
};

}  // namespace velmor::demopilot
