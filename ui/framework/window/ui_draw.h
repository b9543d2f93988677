#pragma once
// Small drawing helpers the window framework's controls share.

#include <cstdint>

// Alpha blending (source alpha, inverse source alpha); with `modulateTextureAlpha` the texture's
// alpha is multiplied by the diffuse alpha on stage 0.
void SetUiAlphaBlend(bool modulateTextureAlpha);
// The alpha byte of a fade value: rounded to nearest, 0 at or below 0, 255 at or above 1.
uint8_t FadeAlphaByte(float alpha);
// The mouse position and a fresh left press (pressed this frame, up the frame before).
int32_t MouseX();
int32_t MouseY();
bool FreshLeftPress();
// alpha + 8 x frame time, capped at 1.
float FadeIn(float alpha);
