#pragma once
// How the quest handlers open the inventory window.

#include <cstdint>

class CWindowManager;

// Built when hidden, shown and raised.
void ShowInventorySheet(CWindowManager& windows);
// An enchant quest's work window: the inventory built when hidden, placed 180 pixels left of the
// screen's right edge and centred vertically, shown, its enchant window of `linkedMode` linked,
// and the quest's kind kept for its item marks.
void OpenInventoryWorkWindow(CWindowManager& windows, uint8_t questKind, int32_t linkedMode);
