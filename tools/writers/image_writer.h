#pragma once
// Writers of small image files for tests, fuzz seeds and benchmarks: TGA, BMP, JPEG and DDS.
// Texels are given as 0xAARRGGBB, rows top down.

#include <cstdint>
#include <vector>

namespace velmor::test {

using ImageBytes = std::vector<uint8_t>;
using Texels = std::vector<uint32_t>;

// A texel picture of one colour, and one whose every texel differs (for resize checks).
Texels SolidTexels(uint32_t width, uint32_t height, uint32_t argb);
Texels GradientTexels(uint32_t width, uint32_t height);

// Uncompressed true-colour TGA, 24 or 32 bits per texel; bottom-up rows unless topDown.
ImageBytes WriteTga(uint32_t width, uint32_t height, const Texels& texels, int bits = 32,
                    bool topDown = false);
// Run-length encoded true-colour TGA of 32 bits per texel.
ImageBytes WriteTgaRle(uint32_t width, uint32_t height, const Texels& texels);
// 24-bit BMP, bottom-up rows padded to 4 bytes.
ImageBytes WriteBmp(uint32_t width, uint32_t height, const Texels& texels);
// Baseline JPEG at quality 100 (colours come back within a few steps).
ImageBytes WriteJpeg(uint32_t width, uint32_t height, const Texels& texels);

enum class DdsKind { DXT1, DXT3, DXT5, A8R8G8B8, X8R8G8B8, A8B8G8R8 };
// A DDS file of the given levels' bytes, level 0 first; the header names their count.
ImageBytes WriteDds(DdsKind kind, uint32_t width, uint32_t height,
                    const std::vector<std::vector<uint8_t>>& levels);
// The bytes of a 32-bit DDS level from texels, in the kind's channel order.
std::vector<uint8_t> DdsTexelBytes(DdsKind kind, const Texels& texels);

// A DXT1 block: two 5:6:5 colours and 2-bit indices (texel 0 in the low bits, rows top down).
std::vector<uint8_t> Dxt1Block(uint16_t color0, uint16_t color1, uint32_t indices);
// A DXT5 block: two alphas, 3-bit alpha indices (48 bits) and the colour block as DXT1's.
std::vector<uint8_t> Dxt5Block(uint8_t alpha0, uint8_t alpha1, uint64_t alphaIndices,
                               uint16_t color0, uint16_t color1, uint32_t indices);
// A DXT3 block: 4-bit alphas (texel 0 in the low nibble) and the colour block.
std::vector<uint8_t> Dxt3Block(uint64_t alphas, uint16_t color0, uint16_t color1, uint32_t indices);

}  // namespace velmor::test
