/*
 * Picks the layout number and aspect for a screen size by exact match, after raising the one size
 * that is too small.
 */
#include "app/settings/screen_layout.h"

namespace {

struct LayoutSize {
    int32_t width;
    int32_t height;
    int32_t layout;
};

constexpr LayoutSize kLayouts[] = {
    {1360, 768, 3},   {1920, 1200, 4}, {1680, 1050, 5},  {1280, 720, 6},
    {1600, 900, 7},   {1152, 864, 8},  {1280, 960, 9},   {1600, 1200, 10},
    {1920, 1080, 11}, {1280, 800, 12}, {1600, 1024, 13},
};

}  // namespace

ScreenLayout SelectScreenLayout(int32_t width, int32_t height) {
    // This comes first so that the raised size is the one looked up and returned: 800 x 600 ends
    // as 1024 x 768, layout 1, aspect 1.25.
    if (width == 800 && height == 600) {
        width = 1024;
        height = 768;
    }
    if (width == 1280 && height == 1024) {
        return {width, height, 2, 1.25f};
    }
    for (const LayoutSize& size : kLayouts) {
        if (size.width == width && size.height == height) {
            const double ratio = static_cast<double>(width) / static_cast<double>(height);
            return {width, height, size.layout, static_cast<float>(ratio)};
        }
    }
    return {width, height, 1, 1.25f};
}
