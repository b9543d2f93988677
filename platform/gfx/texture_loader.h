// Textures made from image files in memory (TGA, BMP, JPEG, DDS): decoded, resized to the size
// asked for and given a mip chain, in the file's format unless another is asked for.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/gfx/device.h"

namespace plat::gfx {

// A size or level count taken from the file: sizes become the image's own size rounded up to a
// power of two, the level count a full chain down to 1 x 1. 0 means the same.
constexpr uint32_t kFromFile = 0xFFFFFFFFu;

struct TextureLoadOptions {
    uint32_t width = kFromFile;
    uint32_t height = kFromFile;
    uint32_t mipLevels = kFromFile;
    uint32_t usage = usage::None;
    // Unknown keeps the file's: A8R8G8B8, X8R8G8B8 (no alpha in the file), DXT1, DXT3, DXT5.
    Format format = Format::Unknown;
    Pool pool = Pool::Managed;
};

// Result::Fail for data that is not an image this reader knows (error says why), the device's
// refusal as Result::Fail too, Result::InvalidCall for a format it cannot convert to.
Result CreateTextureFromFileInMemory(IDevice& device, std::span<const uint8_t> bytes,
                                     const TextureLoadOptions& options, Ref<ITexture>& out,
                                     std::string* error = nullptr);

// A checksum (FNV-1a) of one level's texel bytes, rows without padding; 0 when the level cannot
// be locked. Tests compare textures with it.
uint32_t TextureLevelChecksum(ITexture& texture, uint32_t level);
// The same checksum over the bytes of an image level.
uint32_t ImageLevelChecksum(Format format, uint32_t width, uint32_t height,
                            std::span<const uint8_t> bytes);

}  // namespace plat::gfx
