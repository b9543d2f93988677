#pragma once
// The short flare the item windows play over a slot after a successful answer: the game state's
// flash (m_TextFlash, set to now + 500 ms by the answer) fades "flare0.jpg" in and then out
// over the last 200 ms, drawn additively over the slot. Every window that shows it keeps one
// SuccessFlare and draws through it.

#include <cstdint>

#include "app/render/sprite_image.h"

inline constexpr uint32_t kSuccessFlareMs = 500;

// The flare's alpha for `remaining` milliseconds before the end; the phase turns to the fade-out
// (1) once 200 ms or less remain, after the alpha was taken. Never negative.
int32_t SuccessFlareAlpha(uint32_t remaining, uint8_t& phase);

// Starts the flash: the flare plays for the next 500 ms.
void StartSuccessFlare();

class SuccessFlare {
public:
    // Loads the flare image (256 x 256).
    void Load();
    void Release();
    // While the flash runs: the flare over the 32 x 32 cell at (cellX, cellY), 100 x 100 at the
    // cell - (32, 32) with additive blending. Once it has run out the flash is cleared.
    void Draw(int32_t cellX, int32_t cellY);
    // Back to the fade-in.
    void Reset() {
        m_Phase = 0;
        m_Alpha = 0;
    }

    uint8_t m_Phase = 0;
    int32_t m_Alpha = 0;
    CSpriteImage m_Image;
};
