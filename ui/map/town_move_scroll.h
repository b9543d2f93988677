#pragma once
// The simple town-move scroll (special-window mode 32): up to three destinations of the gate
// keeper definition the scroll item names, one button each; a click sends the move with the
// scroll's bag and slot and closes the window.

#include <cstdint>

#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/window_creators.h"

struct NPC_TYPE2;

class CTownMoveScrollWindow : public CTownMoveScroll {
public:
    static constexpr int kDestinations = 3;
    static constexpr int32_t kWidth = 246, kHeight = 468;

    CTownMoveScrollWindow();
    ~CTownMoveScrollWindow() override;

    // Places, loads and builds the window; the manager calls it right after making it.
    void Open() override;
    // 0 not taken, 1 taken, 2 the window closes.
    int Update() override;
    void Draw() override;

    CSpriteList m_Sprites;
    CButton m_Destinations[kDestinations];
    CButton m_CloseButton;
};

// The gate keeper definition the item in the bag and slot names through its NPC reference; null
// for an empty slot, an unknown item or a reference outside the table.
const NPC_TYPE2* TownMoveScrollDestinations(uint8_t bag, uint8_t slot);
