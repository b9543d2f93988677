#pragma once
// The close button of the war windows: a square push button whose normal, over and pressed looks
// are the upper three quarters of its image (the other states look pressed).

#include <cstdint>

#include "ui/framework/window/button.h"

inline void CreateWarCloseButton(CButton& button, int32_t size, int32_t parentX, int32_t parentY,
                                 int32_t xOffset, int32_t yOffset, const char* image) {
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    for (int s = 0; s < CButton::kStateCount; ++s) {
        const float top = 0.25f * static_cast<float>(s < 3 ? s : 2);
        rects[s] = {0.0f, 1.0f, top, top + 0.25f};
    }
    button.CreateFromUV(size, parentX, parentY, xOffset, yOffset, size, nullptr, image, kButtonPush,
                        rects);
}
