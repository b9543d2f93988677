/*
 * Computes the byte sizes of vertex elements, pixels, rows and whole surface levels, and the
 * length of mip chains. The functions keep no state. SurfaceByteSize multiplies the row size from
 * SurfacePitch by the number of rows, counting in 4x4 blocks for compressed formats. All sizes are
 * 32-bit and assume rows without padding.
 */
#include "platform/gfx/types.h"

#include <algorithm>

namespace plat::gfx {

uint32_t DeclTypeSize(DeclType type) {
    switch (type) {
        case DeclType::Float1:
            return 4;
        case DeclType::Float2:
            return 8;
        case DeclType::Float3:
            return 12;
        case DeclType::Float4:
            return 16;
        case DeclType::Color:
        case DeclType::UByte4:
        case DeclType::Short2:
        case DeclType::UByte4N:
            return 4;
        case DeclType::Short4:
            return 8;
        case DeclType::Unused:
            return 0;
    }
    return 0;
}

uint32_t BytesPerPixel(Format format) {
    switch (format) {
        case Format::A8R8G8B8:
        case Format::X8R8G8B8:
        case Format::D24S8:
        case Format::D24X8:
        case Format::D32:
        case Format::Index32:
            return 4;
        case Format::R5G6B5:
        case Format::X1R5G5B5:
        case Format::A1R5G5B5:
        case Format::A4R4G4B4:
        case Format::A8L8:
        case Format::V8U8:
        case Format::D16:
        case Format::Index16:
            return 2;
        case Format::A8:
        case Format::L8:
            return 1;
        // DXT1 takes half a byte per pixel, which this count cannot express; SurfacePitch
        // therefore tests for block formats first.
        case Format::Unknown:
        case Format::DXT1:
        case Format::DXT3:
        case Format::DXT5:
            return 0;
    }
    return 0;
}

bool IsBlockCompressed(Format format) {
    return format == Format::DXT1 || format == Format::DXT3 || format == Format::DXT5;
}

bool IsDepthFormat(Format format) {
    return format == Format::D16 || format == Format::D24S8 || format == Format::D24X8 ||
           format == Format::D32;
}

// Call only for block-compressed formats: anything but DXT1 yields 16.
static uint32_t BlockBytes(Format format) {
    return format == Format::DXT1 ? 8 : 16;
}

uint32_t SurfacePitch(Format format, uint32_t width) {
    if (IsBlockCompressed(format)) {
        // A DXT1 width of 10 gives 3 blocks, so 24 bytes; widths below 4 still take one block.
        return std::max(1u, (width + 3) / 4) * BlockBytes(format);
    }
    return width * BytesPerPixel(format);
}

uint32_t SurfaceByteSize(Format format, uint32_t width, uint32_t height) {
    if (IsBlockCompressed(format)) {
        return SurfacePitch(format, width) * std::max(1u, (height + 3) / 4);
    }
    return SurfacePitch(format, width) * height;
}

uint32_t FullMipCount(uint32_t width, uint32_t height) {
    uint32_t levels = 1;
    // The larger side decides: 256 x 64 halves 8 times to reach 1, giving 9 levels. A size of 0
    // still gives 1.
    for (uint32_t size = std::max(width, height); size > 1; size /= 2) {
        ++levels;
    }
    return levels;
}

}  // namespace plat::gfx
