/*
 * Paints a picture that starts all grey, then colours the top rows by the digit band each column
 * falls in, and hands the texels to WriteTga.
 */
#include "tools/writers/digit_texture_writer.h"

#include <cstddef>

namespace velmor::test {

namespace {

constexpr double kDigitBand = 0.02539;
constexpr double kDigitRows = 0.5625;
constexpr uint32_t kGrey = 0xFF808080;

}  // namespace

uint32_t DigitBandColour(int digit) {
    static const uint32_t colours[10] = {0xFF102030, 0xFFFF0000, 0xFF0000FF, 0xFF00FF00,
                                         0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF, 0xFF804020,
                                         0xFF208040, 0xFF402080};
    return digit >= 0 && digit < 10 ? colours[digit] : kGrey;
}

ImageBytes WriteDigitTexture(uint32_t width, uint32_t height) {
    Texels texels(static_cast<size_t>(width) * height, kGrey);
    // At width 256 a band is about 6.5 texels: column 6 is digit 0, column 7 is digit 1, and from
    // column 65 on the quotient reaches 10 and the texel stays grey.
    const double band = kDigitBand * width;
    for (uint32_t y = 0; y < height && y < kDigitRows * height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const int digit = static_cast<int>(x / band);
            if (digit < 10) {
                texels[static_cast<size_t>(y) * width + x] = DigitBandColour(digit);
            }
        }
    }
    return WriteTga(width, height, texels);
}

}  // namespace velmor::test
