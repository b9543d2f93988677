// Images in memory, as texture files hold them: TGA, BMP and JPEG (decoded to 32-bit texels)
// and DDS (DXT1, DXT3, DXT5 blocks or 32-bit texels, with the mip levels the file stores).
// 32-bit texels are laid out as the device's A8R8G8B8 and X8R8G8B8 formats: bytes B, G, R, A.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/types.h"

namespace plat::gfx {

// The largest width or height a file may declare.
constexpr uint32_t kMaxImageDimension = 8192;

struct ImageLevel {
    uint32_t width = 0, height = 0;
    // Rows of SurfacePitch(format, width) bytes (rows of 4x4 blocks when compressed).
    std::vector<uint8_t> bytes;
};

struct Image {
    // A8R8G8B8, X8R8G8B8 (alpha bytes 0xFF), DXT1, DXT3 or DXT5.
    Format format = Format::Unknown;
    std::vector<ImageLevel> levels;  // level 0 first, each half the size of the one before

    uint32_t Width() const { return levels.empty() ? 0 : levels[0].width; }
    uint32_t Height() const { return levels.empty() ? 0 : levels[0].height; }
};

enum class ImageFileType : uint8_t { Unknown, Tga, Bmp, Jpeg, Dds };

// What a file's bytes hold, from its signature (a TGA by its header's plausibility).
ImageFileType DetectImageFile(std::span<const uint8_t> bytes);

// Decodes a TGA, BMP, JPEG or DDS file. On failure returns false and says why in one sentence.
bool DecodeImage(std::span<const uint8_t> bytes, Image& out, std::string* error = nullptr);
// The DDS part of DecodeImage.
bool DecodeDds(std::span<const uint8_t> bytes, Image& out, std::string* error = nullptr);

// One level of a compressed image as 32-bit A8R8G8B8 texels; a 32-bit level as it is.
ImageLevel DecompressLevel(Format format, const ImageLevel& level);
// One 32-bit level compressed to DXT1, DXT3 or DXT5.
ImageLevel CompressLevel(Format format, const ImageLevel& level);

// A 32-bit level at another size: a box average for whole-number reductions, a tent filter
// otherwise.
ImageLevel ResizeLevel(const ImageLevel& level, uint32_t width, uint32_t height);
// The next smaller mip level of a 32-bit level (each side halved, at least 1).
ImageLevel HalveLevel(const ImageLevel& level);

}  // namespace plat::gfx
