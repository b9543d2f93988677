#pragma once
// What slot windows draw on top of their icons (the key label of a quick slot, the dark
// cool-down sweep with the time left, the time bar under a buff icon, the tick counter behind
// such countdowns) and three small boxes: the repair price, a free text and a one-line status.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/hook_check.h"

struct CToolTip;

// What the quick-slot bar asks of the option window, installed at start-up:
//   name    - the name of the key bound to quick slot `slot`; false while there is no window
//             manager or option window to ask (the label then stays empty);
//   refresh - the option window takes the additional keys' names again from the settings (the
//             bar calls it when it has loaded its own settings).
struct QuickSlotKeyNames {
    std::function<bool(int32_t slot, std::string& name)> name;
    std::function<void()> refresh;

    // Its hook records: each member once, with its name; an optional one may stay empty
    // after start-up (see platform/core/hook_check.h).
    template <class Visit>
    static constexpr void ForEachHook(Visit&& visit) {
        visit("name", &QuickSlotKeyNames::name);
        visit("refresh", &QuickSlotKeyNames::refresh);
    }
};
QuickSlotKeyNames& QuickSlotKeyNameHook();

// The label of quick slot 0..9 at the slot's corner: mode 0 the slot's digit, mode 1 the key
// bound to it, anything else nothing; at most 4 characters, white over a black shadow.
void DrawQuickSlotKeyLabel(int32_t slot, int32_t mode, int32_t x, int32_t y);

// The sweep that darkens the part of a 32-pixel slot whose cool-down is still running, walking
// the slot's edge counter-clockwise from the top middle, and the time left as "m:ss". A total of
// 0 counts as fully covered.
void DrawCooldownOverlay(uint32_t total, int32_t x, int32_t y, uint32_t remaining);
// The same sweep over a 16-pixel slot, without the time.
void DrawSmallCooldownOverlay(uint32_t remaining, int32_t x, int32_t y, uint32_t total);
// A yellow bar in a black frame under a 32-pixel icon, 30 pixels at remaining = total.
void DrawTimeBar(int32_t x, int32_t y, uint32_t total, uint32_t remaining);
// Takes the milliseconds since the last tick off `remaining`; 1 when the countdown has run out.
int32_t AdvanceCountdown(uint32_t& lastTick, uint32_t& remaining);

// The repair price near the mouse, or above the fixed slot in price mode 255.
void ShowRepairPriceTooltip(CToolTip& tip);
// A box with a wrapped text (none: an empty box) near the mouse.
void ShowTextTooltip(CToolTip& tip, const char* text);
// The one-line status box of kind 0..10 at (x, y), sized to its text.
void ShowStatusTooltip(int32_t kind, int32_t x, int32_t y);
// The message of a status kind; null for a kind without one.
const char* StatusTooltipText(int32_t kind);
