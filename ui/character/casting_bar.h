#pragma once
// CCastingBar: the progress bar of the player's action timer (casting a skill, mounting, using a
// timed item), drawn while the timer runs whether or not the window is shown, with a light flare
// that sweeps along the filled part, added to the colours beneath and clipped to the fill.

#include <cstdint>

#include "app/render/sprite_image.h"
#include "ui/framework/window/window.h"

// The filled width of the 162-pixel track: trunc((1 - remaining / total) x 162); a total of 0
// fills nothing.
int32_t CastingFillWidth(uint32_t total, uint32_t remaining);

class CCastingBar : public CWindow {
public:
    static constexpr const char* kPosX = "CASTINGBAR_POS_X";
    static constexpr const char* kPosY = "CASTINGBAR_POS_Y";
    static constexpr int32_t kTrack = 162;
    static constexpr float kFlareStart = -128.0f;

    struct PART {
        CSpriteImage image;
        int32_t x = 0, y = 0;  // offset from the window origin
        float width = 0.0f, height = 0.0f;
        float u1 = 1.0f, v1 = 1.0f;
        bool additive = false;
        uint32_t color = 0xFFFFFFFF;
    };

    CCastingBar();
    ~CCastingBar() override;

    int Update() override;
    void Draw() override;
    void LoadSettings() override;
    void SaveSettings() override;

    float m_fFlare = kFlareStart;
    PART m_Background, m_Fill, m_Flare;
};
