#pragma once
// CCountrySelect: the screen on which an account without a faction chooses one. The left half of
// the screen stands for Fury, the right half for Light; a click chooses a half (a second click
// on it takes the choice back), the confirm button sends the choice and leads to character
// select, the back button returns to the login screen over a new connection to the login server.
// Everything is laid out for a 1920-pixel-wide design and drawn scaled by w / 1920.

#include <cstdint>

#include "app/program/scene_screens.h"
#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"

class CCountrySelect : public IFactionSelectScreen {
public:
    // Hover values.
    static constexpr int32_t kHoverLight = 1;
    static constexpr int32_t kHoverFury = 3;
    static constexpr int32_t kNone = 5;
    // Choice values.
    static constexpr int32_t kChoiceLight = 2;
    static constexpr int32_t kChoiceFury = 4;
    // Faction bytes as the server takes them.
    static constexpr uint8_t kFactionLight = 0;
    static constexpr uint8_t kFactionFury = 1;

    static constexpr float kDesignWidth = 1920.0f;
    static constexpr uint32_t kKeyWaitMs = 30000;

    CCountrySelect();
    ~CCountrySelect() override;
    CCountrySelect(const CCountrySelect&) = delete;
    CCountrySelect& operator=(const CCountrySelect&) = delete;

    // 0 end the program, 1 faction sent, 2 stay, 3 back to the login screen.
    int Update() override;
    void Render() override;

    CButton m_BackButton;
    CButton m_ConfirmButton;
    uint8_t m_Faction = kFactionLight;
    CSpriteList m_Normal;
    CSpriteList m_LightHover;
    CSpriteList m_LightChosen;
    CSpriteList m_FuryHover;
    CSpriteList m_FuryChosen;
    int32_t m_nHover = kNone;
    int32_t m_nChoice = kNone;

private:
    void UpdateChoice();
    // The back button's road: a new login connection and its key packet.
    int GoBackToLogin();
};
