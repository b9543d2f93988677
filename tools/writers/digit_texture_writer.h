#pragma once
// The digit texture of the floating numbers ("Common/count2.TGA" below data/interface): each
// digit d of 0..9 fills its band of 0.02539 of the width (from d x 0.02539) in the top 0.5625 of
// the height with its own colour; the rest of the picture is grey.

#include <cstdint>

#include "tools/writers/image_writer.h"

namespace velmor::test {

// The colour (0xAARRGGBB) of digit d's band.
uint32_t DigitBandColour(int digit);

// A 32-bit TGA of that picture.
ImageBytes WriteDigitTexture(uint32_t width, uint32_t height);

}  // namespace velmor::test
