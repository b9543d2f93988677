// A digit texture for the floating numbers: "data/interface/Common/count2.TGA" in the test
// archive. Each digit's column band (0.02539 of the width) has its own colour in the top 0.5625
// of the height, the rest of the picture is grey.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/writers/image_writer.h"

namespace effect_test {

inline constexpr const char* kDigitsArchivePath = "interface/Common/count2.TGA";

// The colour of digit d's band.
inline uint32_t DigitColour(int d) {
    static const uint32_t colours[10] = {0xFF102030, 0xFFFF0000, 0xFF0000FF, 0xFF00FF00,
                                         0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF, 0xFF804020,
                                         0xFF208040, 0xFF402080};
    return colours[d];
}

inline std::vector<uint8_t> DigitTextureFile(uint32_t width, uint32_t height) {
    velmor::test::Texels texels(static_cast<size_t>(width) * height, 0xFF808080);
    const double band = 0.02539 * width;
    for (uint32_t y = 0; y < height; ++y) {
        if (y >= 0.5625 * height) {
            break;
        }
        for (uint32_t x = 0; x < width; ++x) {
            const int d = static_cast<int>(x / band);
            if (d < 10) {
                texels[static_cast<size_t>(y) * width + x] = DigitColour(d);
            }
        }
    }
    return velmor::test::WriteTga(width, height, texels);
}

}  // namespace effect_test
