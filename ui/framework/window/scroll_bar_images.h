#pragma once
// The common scroll-bar image: one texture of four state columns, the decrement arrow in the top
// quarter, the increment arrow in the next and the thumb in the lower half.

#include "ui/framework/window/scroll_bar.h"

inline SCROLL_BAR_IMAGES QuarterColumnScrollBarImages(const char* imageFile) {
    SCROLL_BAR_IMAGES images;
    images.imageFile = imageFile;
    for (int s = 0; s < CButton::kStateCount; ++s) {
        const float left = 0.25f * static_cast<float>(s < 4 ? s : 3);
        images.decrement[s] = {left, left + 0.25f, 0.0f, 0.25f};
        images.increment[s] = {left, left + 0.25f, 0.25f, 0.5f};
        images.thumb[s] = {left, left + 0.25f, 0.5f, 1.0f};
    }
    return images;
}
