#pragma once
// CGateKeeper: the service window of a gate keeper NPC, hosted by the NPC dialogue beside
// itself. It lists the keeper's three destinations with their prices (less the guild's gate
// keeper discount on the guild-house maps) and, after a confirmation, asks the server for the
// paid move.

#include <cstdint>
#include <memory>
#include <string>

#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/window.h"

class CMessage;
class CSheetItem;
struct NPC_TYPE2;

class CGateKeeper : public CWindow, public CUI_Version_Manage {
public:
    static constexpr int kDestinations = 3;
    static constexpr size_t kTextSize = 256;

    CGateKeeper();
    ~CGateKeeper() override;

    // Places the window where the dialogue puts it and fills it from the gate keeper record of
    // the dialogue's NPC.
    void Build(int32_t x, int32_t y);
    int32_t Update(CSheetItem* inventory) {
        (void)inventory;
        return Update();
    }
    // Stores the NPC and its destinations, builds the price texts and enables the buttons.
    void Open(uint32_t npcObjectId, const std::string (&names)[kDestinations],
              const uint32_t (&prices)[kDestinations]);
    // 0 input not taken, 1 taken, 2 the dialogue ends.
    int Update() override;
    void Draw() override;
    void SetCurrentLayout() override;

    CSpriteList m_Sprites;
    CButton m_Destinations[kDestinations];
    CButton m_CloseButton;
    std::unique_ptr<CMessage> m_pConfirm;
    std::string m_Names[kDestinations];
    uint32_t m_Prices[kDestinations] = {};
    std::string m_PriceTexts[kDestinations];
    uint32_t m_nNpcObjectId = 0;
    int32_t m_nChosen = 0;

    float m_fWidth = 0, m_fHeight = 0, m_fCloseX = 0, m_fCloseY = 0;
    float m_fButtonX = 0, m_fButtonY = 0, m_fNameX = 0, m_fNameY = 0, m_fPriceX = 0, m_fPriceY = 0,
          m_fRowStep = 0;
};

// The price a destination shows: on the guild-house maps less the gate keeper's discount of the
// guild's facility level.
uint32_t GateKeeperShownPrice(uint32_t price);
