#pragma once
// Textures made from files of the mounted assets. The render device registers the device the
// loaders draw with when it is created (and clears it when it goes).

#include <cstdint>

#include "platform/gfx/device.h"

namespace VelmorAsset {
class DataContainer;
}

// The device LoadTextureFromAssetEx makes textures on; null until one is registered.
void SetAssetTextureDevice(plat::gfx::IDevice* device);
plat::gfx::IDevice* GetAssetTextureDevice();

// Result of the two loaders: 0 when the texture was made, kAssetTextureMissing when the file is
// absent or empty (or nothing is mounted), otherwise the device's failure (a plat::gfx::Result
// above Ok).
inline constexpr int32_t kAssetTextureMissing = -1;

// The file at its own size rounded up to a power of two, with a full mip chain, in the file's
// format, in the managed pool.
int32_t LoadTextureFromAsset(const char* path, plat::gfx::IDevice* device,
                             plat::gfx::Ref<plat::gfx::ITexture>& out);
// The same on the registered device with the width, height and mip count given
// (plat::gfx::kFromFile or 0 for the file's).
int32_t LoadTextureFromAssetEx(const char* path, uint32_t width, uint32_t height,
                               uint32_t mipLevels, plat::gfx::Ref<plat::gfx::ITexture>& out);
