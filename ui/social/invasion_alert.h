#pragma once
// The invasion alert: a small movable badge shown while the player's map is under attack (the
// obelisk war state of the game state, 1 to 3). An insignia with a pair of icons telling which
// sides are involved; the background and a small close button show, half transparent, only
// while the mouse is over it. The zone-state answers show it; it hides itself when it draws with
// state 0, and on a left press on its close button. Its place is kept in CONFIG.INI.

#include <cstdint>

#include "app/render/sprite_image.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/window.h"

class CAttackAlert : public CWindow, public CUI_Version_Manage {
public:
    static constexpr int32_t kWidth = 123, kHeight = 77;
    static constexpr int32_t kStartX = 400, kStartY = 200;
    static constexpr const char* kKeyX = "ATTACK_ALERT_POS_X";
    static constexpr const char* kKeyY = "ATTACK_ALERT_POS_Y";

    CAttackAlert();
    ~CAttackAlert() override;

    // Place, size, images and close button; then the saved place.
    void Build();
    // 0 input not taken (also while hidden), 1 taken, 2 a right press on it: left to the game.
    int Update() override;
    void Draw() override;
    void LoadSettings() override;
    void SaveSettings() override;
    // Close button at (113, 1) for the first interface version, (108, 3) for the current one.
    void SetLayoutA() override;
    void SetCurrentLayout() override;

    // The alpha byte of a background opacity: 255 from 1, 0 up to 0, else rounded.
    static uint8_t AlphaByte(float alpha);

    float m_fCloseX = 0.0f, m_fCloseY = 0.0f;
    CSpriteImage m_Background;
    CSpriteImage m_Insignia;
    CSpriteImage m_Icons;
    CButton m_CloseButton;
    float m_fAlpha = 0.5f;
};

// The alert the window manager holds (null when it has none of this class).
CAttackAlert* ActiveAttackAlert();
// Shows the alert again (the zone-state answers with a war state other than 0).
void ShowAttackAlert();
