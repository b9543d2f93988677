#pragma once
// What the item-work, stall, social and point-shop handlers share: the checks of wire indices,
// the message parameters they fill and the notice for the open service window.

#include <cstdint>

#include "state/handlers/items_slot_writes.h"
#include <string>

struct ITEM_INFO;

namespace misc {

inline constexpr const char* kSuccessSound = "ui_rapis001.wav";
inline constexpr const char* kFailureSound = "ui_rapis002.wav";


// The ANSI parameters <i>, <r>, <s> and the wide ones <b>, <p>, <t> from an ANSI text (null:
// empty), each cut to its room.
void SetParamI(const char* text);
void SetParamR(const char* text);
void SetParamS(const char* text);
void SetParamB(const std::string& text);
void SetParamP(const std::string& text);
void SetParamT(const std::string& text);

// The item's name; empty for a missing item or one without a name.
const char* ItemName(const ITEM_INFO* info);

// While a service window is open (UI modes 12 to 130) and the mode has a notice kind, the notice
// (kind, 29, bag, slot, value) for that window.
void NoticeServiceWindow(uint8_t bag, uint8_t slot, int32_t value);

}  // namespace misc
