/*
 * Turns the bytes of an image file into a device texture, and hashes texture levels.
 * CreateTextureFromFileInMemory decodes the bytes, settles size, level count and format, lets
 * BuildLevels prepare the texels in system memory, and then creates the texture and copies each
 * level in row by row. The first failure ends the work, and the caller's reference stays null
 * until the last level is written. Both checksum functions end in one hash over tightly packed
 * rows.
 */
#include "platform/gfx/texture_loader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/gfx/image.h"

namespace plat::gfx {
namespace {

bool Fail(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
    return false;
}

// With nothing asked, an own size of 300 becomes 512, then 256 if that is the limit. An explicit
// 300 is not rounded, only clamped. The inner max keeps the clamp bounds in order for a limit of
// 0.
uint32_t ChosenSize(uint32_t asked, uint32_t own, uint32_t limit) {
    const uint32_t size = (asked == 0 || asked == kFromFile) ? std::bit_ceil(own) : asked;
    return std::clamp(size, 1u, std::max(1u, limit));
}

// Rows of one level: block rows for compressed formats.
uint32_t RowCount(Format format, uint32_t height) {
    // Partial blocks count as whole ones: height 6 gives (6 + 3) / 4 = 2 block rows.
    return IsBlockCompressed(format) ? std::max(1u, (height + 3) / 4) : height;
}

// The levels to upload, in the target format and size. The file's own levels are kept when
// they already are what was asked for (a DDS with a stored chain); otherwise level 0 is resized
// and the chain built from it.
bool BuildLevels(const Image& image, Format format, uint32_t width, uint32_t height,
                 uint32_t levels, std::vector<ImageLevel>& out, std::string* error) {
    size_t first = 0;
    // Skips stored levels until one has exactly the wanted size; without a match, first ends at
    // the level count.
    while (first < image.levels.size() &&
           (image.levels[first].width != width || image.levels[first].height != height)) {
        ++first;
    }
    // Testing first against the size keeps the subtraction from wrapping. A 256 x 256 file with 9
    // levels, asked for 64 x 64, has first = 2 and 7 levels left, just enough for a full chain.
    if (first < image.levels.size() && image.levels.size() - first >= levels &&
        format == image.format) {
        out.assign(image.levels.begin() + static_cast<ptrdiff_t>(first),
                   image.levels.begin() + static_cast<ptrdiff_t>(first + levels));
        return true;
    }
    const bool toBlocks = IsBlockCompressed(format);
    // Checked only after the copy above, so a format outside this list can still pass when the
    // file's levels are used unchanged.
    if (!toBlocks && format != Format::A8R8G8B8 && format != Format::X8R8G8B8) {
        return Fail(error, "textures are made in A8R8G8B8, X8R8G8B8 or DXT1/3/5 only");
    }
    const ImageLevel& source = first < image.levels.size() ? image.levels[first] : image.levels[0];
    ImageLevel decoded;
    if (IsBlockCompressed(image.format)) {
        decoded = DecompressLevel(image.format, source);
    }
    const ImageLevel& texels = IsBlockCompressed(image.format) ? decoded : source;
    ImageLevel level = ResizeLevel(texels, width, height);
    out.clear();
    out.reserve(levels);
    for (uint32_t i = 0; i < levels; ++i) {
        // Byte 3 of each four-byte texel is the unused one here; a fixed value keeps leftover
        // alpha out of the texture and its checksum.
        if (format == Format::X8R8G8B8) {
            for (size_t t = 3; t < level.bytes.size(); t += 4) {
                level.bytes[t] = 0xFF;
            }
        }
        // Made before level is moved from below, and from uncompressed texels, so compression
        // losses don't build up from level to level.
        ImageLevel next = i + 1 < levels ? HalveLevel(level) : ImageLevel{};
        out.push_back(toBlocks ? CompressLevel(format, level) : std::move(level));
        level = std::move(next);
    }
    return true;
}

}  // namespace

Result CreateTextureFromFileInMemory(IDevice& device, std::span<const uint8_t> bytes,
                                     const TextureLoadOptions& options, Ref<ITexture>& out,
                                     std::string* error) {
    out = nullptr;
    Image image;
    if (!DecodeImage(bytes, image, error)) {
        return Result::Fail;
    }
    const DeviceCaps& caps = device.GetCaps();
    const uint32_t width = ChosenSize(options.width, image.Width(), caps.maxTextureWidth);
    const uint32_t height = ChosenSize(options.height, image.Height(), caps.maxTextureHeight);
    const uint32_t full = FullMipCount(width, height);
    // A request beyond the full chain is cut: 256 x 64 has 9 levels, so asking for 20 gives 9.
    const uint32_t levels = (options.mipLevels == 0 || options.mipLevels == kFromFile)
                                ? full
                                : std::min(options.mipLevels, full);
    const Format format = options.format == Format::Unknown ? image.format : options.format;

    std::vector<ImageLevel> data;
    // Runs before the device is asked for anything, so an impossible conversion creates no
    // texture.
    if (!BuildLevels(image, format, width, height, levels, data, error)) {
        return Result::InvalidCall;
    }
    Ref<ITexture> texture =
        device.CreateTexture(width, height, levels, options.usage, format, options.pool);
    if (!texture) {
        Fail(error, "the device refused a " + std::to_string(width) + " x " +
                        std::to_string(height) + " texture");
        return Result::Fail;
    }
    for (uint32_t i = 0; i < levels; ++i) {
        const ImageLevel& level = data[i];
        LockedRect locked;
        if (texture->LockRect(i, locked, nullptr, lock::None) != Result::Ok) {
            Fail(error, "a level of the new texture cannot be written");
            return Result::Fail;
        }
        const uint32_t rowBytes = SurfacePitch(format, level.width);
        const uint32_t rows = RowCount(format, level.height);
        for (uint32_t row = 0; row < rows; ++row) {
            // The locked pitch may exceed rowBytes, so rows are copied singly. The signed cast
            // keeps the offset right for a negative pitch too.
            std::memcpy(locked.bits + static_cast<ptrdiff_t>(row) * locked.pitch,
                        level.bytes.data() + static_cast<size_t>(row) * rowBytes, rowBytes);
        }
        texture->UnlockRect(i);
    }
    out = std::move(texture);
    return Result::Ok;
}

// Bytes beyond the level's computed size are ignored, and a short span ends the loop early. The
// unsigned multiplication wraps modulo 2^32 as the hash needs.
uint32_t ImageLevelChecksum(Format format, uint32_t width, uint32_t height,
                            std::span<const uint8_t> bytes) {
    const size_t size = SurfaceByteSize(format, width, height);
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size && i < bytes.size(); ++i) {
        hash = (hash ^ bytes[i]) * 16777619u;
    }
    return hash;
}

// The lock is tried only once the description is known, so the early return leaves nothing locked.
// Rows are packed first because pitch padding would otherwise change the result.
uint32_t TextureLevelChecksum(ITexture& texture, uint32_t level) {
    SurfaceDesc desc;
    LockedRect locked;
    if (texture.GetLevelDesc(level, desc) != Result::Ok ||
        texture.LockRect(level, locked, nullptr, lock::ReadOnly) != Result::Ok) {
        return 0;
    }
    const uint32_t rowBytes = SurfacePitch(desc.format, desc.width);
    const uint32_t rows = RowCount(desc.format, desc.height);
    std::vector<uint8_t> packed(static_cast<size_t>(rowBytes) * rows);
    for (uint32_t row = 0; row < rows; ++row) {
        std::memcpy(packed.data() + static_cast<size_t>(row) * rowBytes,
                    locked.bits + static_cast<ptrdiff_t>(row) * locked.pitch, rowBytes);
    }
    texture.UnlockRect(level);
    return ImageLevelChecksum(desc.format, desc.width, desc.height, packed);
}

}  // namespace plat::gfx
