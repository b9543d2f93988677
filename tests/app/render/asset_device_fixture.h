// A mounted archive of image files in a fresh working folder and a record device registered for
// the asset texture loaders, with the settings back at their defaults.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/render/asset_texture.h"
#include "app/settings/settings.h"
#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "asset/async_file_reader.h"
#include "platform/gfx/record/record_device.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"

namespace velmor::test {

class AssetDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        m_backend = plat::gfx::Ref<plat::gfx::RecordBackend>::Adopt(plat::gfx::MakeRecordBackend());
        plat::gfx::PresentParams params;
        params.deviceWindow = &m_window;
        params.enableAutoDepthStencil = true;
        params.autoDepthStencilFormat = plat::gfx::Format::D24S8;
        m_deviceRef =
            m_backend->CreateDevice(0, plat::gfx::create_flags::HardwareVertexProcessing, params);
        ASSERT_TRUE(m_deviceRef);
        m_device = plat::gfx::AsRecordDevice(m_deviceRef.Get());
        SetAssetTextureDevice(m_device);
    }

    void TearDown() override {
        CAsyncFileReader::Instance().CancelAll();
        CAsyncFileReader::Instance().ClearCache();
        SetAssetTextureDevice(nullptr);
        UnmountDataArchive();
        ResetSettings();
    }

    // Writes the archive of the files added so far and mounts it.
    void Mount() {
        m_writer.WriteFiles(m_dir / "data");
        ASSERT_TRUE(MountDataArchive()) << GetMountError();
    }

    void AddFile(std::string_view path, const std::vector<uint8_t>& bytes) {
        m_writer.AddFile(path, bytes);
    }

    // The number of textures the device made from a mark on.
    size_t TexturesMade(size_t mark) const {
        size_t n = 0;
        for (const std::string& line : m_device->Lines(plat::gfx::EventKind::Create, mark)) {
            n += line.rfind("create tex#", 0) == 0 ? 1 : 0;
        }
        return n;
    }

    static plat::gfx::SurfaceDesc TopLevel(plat::gfx::ITexture& texture) {
        plat::gfx::SurfaceDesc desc;
        texture.GetLevelDesc(0, desc);
        return desc;
    }

    TempDir m_dir;
    ScopedWorkingDirectory m_work{m_dir.Path()};
    VelmorAsset::ArchiveWriter m_writer;
    plat::gfx::FixedDeviceWindow m_window{640, 480};
    plat::gfx::Ref<plat::gfx::RecordBackend> m_backend;
    plat::gfx::Ref<plat::gfx::IDevice> m_deviceRef;
    plat::gfx::RecordDevice* m_device = nullptr;
};

}  // namespace velmor::test
