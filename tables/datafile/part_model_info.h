#pragma once
// Model numbers that override a character's look: six part models per costume or transform,
// and the weapon models of an item type group during a transformation.

#include <cstdint>

struct PART_MODEL_INFO {
    uint16_t id;
    uint16_t parts[6];  // top, hand, bottom, shoe, empty, helmet
};

struct TRANSFORM_WEAPON_INFO {
    uint16_t type;
    uint16_t weapon;
    uint16_t weapon1;
};
