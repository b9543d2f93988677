#pragma once
// What the world asks of the windows and the scenes above it: the frame box behind a name tag's
// tooltip, the buttons' style fonts for the renderer's text, the map board's render target around
// a device reset, the closing of an NPC's windows when the player walks away, and the loading
// screen that shows a world load's progress. The shell installs them; an empty hook draws nothing,
// gives no style fonts, has no target, closes nothing and shows no progress.

#include <cstdint>
#include <functional>
#include <vector>

#include "app/render/render_device_client.h"
#include "platform/core/hook_check.h"

class ILoadingScreen;

struct WorldWindowHooks {
    // Frame image `frame` as a box of (width + 6) x (height + 6) at (x, y) in an ARGB colour.
    std::function<void(int32_t frame, int32_t height, int32_t x, int32_t y, int32_t width,
                       uint32_t color)>
        drawFrameBox;
    std::function<std::vector<StyleFontEntry>()> styleFontTable;
    // The map board's marker target, released before a device reset and made again after it.
    std::function<void()> releaseMapBoardTargets;
    std::function<void()> restoreMapBoardTargets;
    // Closes the windows of an NPC interaction.
    std::function<void()> closeInteractionWindows;
    // The loading screen while a load runs; null otherwise.
    std::function<ILoadingScreen*()> loadingScreen;

    // Its hook records: each member once, with its name (see platform/core/hook_check.h).
    template <class Visit>
    static constexpr void ForEachHook(Visit&& visit) {
        visit("drawFrameBox", &WorldWindowHooks::drawFrameBox);
        visit("styleFontTable", &WorldWindowHooks::styleFontTable);
        visit("releaseMapBoardTargets", &WorldWindowHooks::releaseMapBoardTargets);
        visit("restoreMapBoardTargets", &WorldWindowHooks::restoreMapBoardTargets);
        visit("closeInteractionWindows", &WorldWindowHooks::closeInteractionWindows);
        visit("loadingScreen", &WorldWindowHooks::loadingScreen);
    }
};

WorldWindowHooks& GetWorldWindowHooks();

// What the windows tell the world's input of this frame. The count of open modal boxes (the world
// takes no mouse input while one is open); and the wheel flag, set by the first control that takes
// the wheel in a frame: the frame function clears it at the start of every frame and every other
// wheel user, the camera among them, leaves the wheel alone while it is set.
extern int32_t g_nOpenModalBoxes;
extern uint8_t g_bWheelTaken;
// Every hook back to empty (tests).
void ResetWorldWindowHooks();
