#pragma once
// The system's mouse pointer: its desktop position (read and warped), the conversion between the
// main window's client area and the desktop, and whether it is shown. Visibility is a display
// count as the game expects: each hide lowers it, each show raises it, and the pointer shows
// while the count is 0 or more, so nested hides and shows balance.
//
// With a display the pointer is SDL's; on a headless video driver (and before video starts) a
// program-wide ScriptedSystemPointer stands in, and tests install their own.

#include <cstdint>
#include <vector>

namespace plat {

struct PointerPosition {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(PointerPosition, PointerPosition) = default;
};

class ISystemPointer {
public:
    virtual ~ISystemPointer() = default;
    // Where the pointer is, in desktop coordinates.
    virtual PointerPosition GetPosition() = 0;
    // Puts the pointer at a desktop position.
    virtual void SetPosition(PointerPosition screen) = 0;
    virtual PointerPosition ClientToScreen(PointerPosition client) = 0;
    virtual PointerPosition ScreenToClient(PointerPosition screen) = 0;
    // Raises (show) or lowers (hide) the display count and returns the new count.
    virtual int32_t Show(bool show) = 0;
    // Whether the display count lets the pointer show (a cursor shape must be set as well).
    virtual bool IsVisible() = 0;
};

// A pointer that is where it is told to be. The client area starts at clientOrigin on the desktop.
class ScriptedSystemPointer final : public ISystemPointer {
public:
    PointerPosition position;
    PointerPosition clientOrigin;
    int32_t displayCount = 0;
    std::vector<PointerPosition> warps;  // every SetPosition, in order
    int32_t showCalls = 0;
    int32_t hideCalls = 0;

    PointerPosition GetPosition() override { return position; }
    void SetPosition(PointerPosition screen) override;
    PointerPosition ClientToScreen(PointerPosition client) override;
    PointerPosition ScreenToClient(PointerPosition screen) override;
    int32_t Show(bool show) override;
    bool IsVisible() override { return displayCount >= 0; }
};

// The program-wide pointer; nullptr puts the default back.
ISystemPointer& SystemPointer();
void SetSystemPointer(ISystemPointer* pointer);
// The default as it stands now, whatever is installed over it. Which one it is changes when video
// starts, so a pointer laid over it asks at each use rather than keeping what it found.
ISystemPointer& DefaultSystemPointer();

}  // namespace plat
