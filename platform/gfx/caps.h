// What a device can do. Drawing code checks these before taking a path, so backends fill them
// honestly and the record backend lets a test set any combination.
#pragma once

#include <cstdint>

#include "platform/gfx/types.h"

namespace plat::gfx {

struct ShaderVersion {
    uint8_t major = 0, minor = 0;
    friend constexpr auto operator<=>(ShaderVersion, ShaderVersion) = default;
};

namespace filter_caps {
constexpr uint32_t MinPoint = 1u << 0;
constexpr uint32_t MinLinear = 1u << 1;
constexpr uint32_t MinAnisotropic = 1u << 2;
constexpr uint32_t MagPoint = 1u << 3;
constexpr uint32_t MagLinear = 1u << 4;
constexpr uint32_t MagAnisotropic = 1u << 5;
constexpr uint32_t MipPoint = 1u << 6;
constexpr uint32_t MipLinear = 1u << 7;
constexpr uint32_t All = 0xFF;
}  // namespace filter_caps

namespace dev_caps {
// Draws may read vertices from system memory.
constexpr uint32_t ExecuteSystemMemory = 1u << 0;
constexpr uint32_t HwTransformAndLight = 1u << 1;
constexpr uint32_t DrawPrimitives2 = 1u << 2;
}  // namespace dev_caps

namespace raster_caps {
constexpr uint32_t ScissorTest = 1u << 0;
constexpr uint32_t MipMapLodBias = 1u << 1;
constexpr uint32_t Anisotropy = 1u << 2;
constexpr uint32_t FogTable = 1u << 3;
constexpr uint32_t FogVertex = 1u << 4;
constexpr uint32_t FogRange = 1u << 5;
constexpr uint32_t DepthBias = 1u << 6;
}  // namespace raster_caps

// Bit of a texture operation in DeviceCaps::textureOpCaps.
constexpr uint32_t TextureOpBit(TextureOp op) {
    return 1u << static_cast<uint32_t>(op);
}

struct DeviceCaps {
    ShaderVersion vertexShaderVersion{3, 0};
    ShaderVersion pixelShaderVersion{3, 0};
    uint32_t maxTextureBlendStages = 8;
    uint32_t maxSimultaneousTextures = 8;
    uint32_t textureOpCaps = 0xFFFFFFFFu;  // TextureOpBit of each supported operation
    uint32_t textureFilterCaps = filter_caps::All;
    uint32_t stretchRectFilterCaps = filter_caps::All;
    uint32_t devCaps =
        dev_caps::ExecuteSystemMemory | dev_caps::HwTransformAndLight | dev_caps::DrawPrimitives2;
    uint32_t rasterCaps = 0x7F;
    uint32_t maxAnisotropy = 16;
    uint32_t maxTextureWidth = 8192, maxTextureHeight = 8192;
    uint32_t maxUserClipPlanes = kMaxUserClipPlanes;
    uint32_t maxActiveLights = kMaxLights;
    uint32_t maxPrimitiveCount = 0xFFFFFF;
    uint32_t maxVertexIndex = 0xFFFFFF;
    uint32_t maxStreams = 16;
    uint32_t maxVertexShaderConst = 256;

    bool Supports(TextureOp op) const { return (textureOpCaps & TextureOpBit(op)) != 0; }
};

// The graphics interface level a backend offers, in the numbering of the game's original
// platform (major 9, minor 0, letter 'c' for the level the game needs).
struct ApiLevel {
    int major = 0;
    int minor = 0;
    char letter = ' ';
};

}  // namespace plat::gfx
