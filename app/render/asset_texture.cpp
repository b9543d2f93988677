/*
 * Turns a file of the mounted assets into a texture. Both public loaders go through Load, which
 * reads the whole file into memory and then builds the texture from those bytes; they differ in
 * where the device and the options come from. LoadTextureFromAssetEx reads the registered device
 * at each call, so one must be registered before it can succeed.
 */
#include "app/render/asset_texture.h"

#include <atomic>
#include <string>
#include <vector>

#include "asset/asset_access.h"
#include "asset/data_exception.h"
#include "asset/file_record.h"
#include "asset/read_asset.h"
#include "corelibs/qzcommon/file_problem.h"
#include "platform/gfx/texture_loader.h"

namespace {

// Holds the address only and keeps no reference, so the registration must not outlive the device.
std::atomic<plat::gfx::IDevice*> g_textureDevice{nullptr};

// The whole file, or nothing when it is absent, empty or cannot be read.
std::vector<uint8_t> ReadWholeFile(const char* path) {
    VelmorAsset::DataContainer* container = GetMountedContainer();
    if (container == nullptr || path == nullptr) {
        return {};
    }
    VelmorAsset::File* file = container->FindFile(path);
    if (file == nullptr) {
        return {};
    }
    try {
        return file->Read(0);
    } catch (const VelmorAsset::DataException& failure) {
        // The failure is reported here because the caller sees only an empty result, the same as
        // for an absent file.
        VelmorAsset::ReportAssetFailure("LoadTextureFromAsset", failure);
        return {};
    }
}

int32_t Load(const char* path, plat::gfx::IDevice* device,
             const plat::gfx::TextureLoadOptions& options,
             plat::gfx::Ref<plat::gfx::ITexture>& out) {
    // Cleared before any early return, so a reused out never keeps an earlier texture after a
    // failure.
    out = nullptr;
    const std::vector<uint8_t> bytes = ReadWholeFile(path);
    if (bytes.empty()) {
        return kAssetTextureMissing;
    }
    // Tested after the read, so a missing file answers kAssetTextureMissing even when there is no
    // device.
    if (device == nullptr) {
        return static_cast<int32_t>(plat::gfx::Result::InvalidCall);
    }
    std::string error;
    const plat::gfx::Result result =
        plat::gfx::CreateTextureFromFileInMemory(*device, bytes, options, out, &error);
    if (result != plat::gfx::Result::Ok) {
        qzReportFileProblem(path, error.empty() ? std::string("not a texture") : error);
    }
    return static_cast<int32_t>(result);
}

}  // namespace

void SetAssetTextureDevice(plat::gfx::IDevice* device) {
    g_textureDevice.store(device);
}

plat::gfx::IDevice* GetAssetTextureDevice() {
    return g_textureDevice.load();
}

int32_t LoadTextureFromAsset(const char* path, plat::gfx::IDevice* device,
                             plat::gfx::Ref<plat::gfx::ITexture>& out) {
    return Load(path, device, {}, out);
}

int32_t LoadTextureFromAssetEx(const char* path, uint32_t width, uint32_t height,
                               uint32_t mipLevels, plat::gfx::Ref<plat::gfx::ITexture>& out) {
    plat::gfx::TextureLoadOptions options;
    options.width = width;
    options.height = height;
    options.mipLevels = mipLevels;
    return Load(path, GetAssetTextureDevice(), options, out);
}
