#pragma once
// The screen size read from the settings picks the interface layout and the projection aspect.

#include <cstdint>

struct ScreenLayout {
    int32_t width;
    int32_t height;
    int32_t layout;  // 1..13; 1 for any size without a layout of its own
    float aspect;
};

// 800 x 600 is raised to 1024 x 768 (the smallest size the interface supports); listed sizes get
// their layout and width / height (computed in double, stored as float), 1280 x 1024 and every
// other size 1.25.
ScreenLayout SelectScreenLayout(int32_t width, int32_t height);
