// The program's render device on a record backend with the game's render client (so the shader
// set is the program's own), an archive of model files in a fresh working folder, and the
// settings at their defaults.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/render/render_device.h"
#include "app/render/vertex_shader.h"
#include "app/settings/settings.h"
#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "asset/async_file_reader.h"
#include "platform/core/clock.h"
#include "platform/core/log_line.h"
#include "platform/core/system_info.h"
#include "platform/gfx/gl/gl_backend.h"
#include "platform/gfx/record/record_device.h"
#include "platform/math/matrix.h"
#include "platform/window/display.h"
#include "scene/render/render_context.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_display.h"
#include "tests/support/fake_system_info.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tools/writers/model_file_writer.h"
#include "world/game_render_client.h"

namespace model_test {

using namespace plat::gfx;
using namespace velmor::test;

// The lock calls a buffer receives, passed on to the real buffer.
class LockSpy final : public IVertexBuffer {
public:
    explicit LockSpy(Ref<IVertexBuffer> inner) : inner_(std::move(inner)) {}
    ResourceType Type() const override { return inner_->Type(); }
    uint32_t Id() const override { return inner_->Id(); }
    void SetDebugName(std::string_view name) override { inner_->SetDebugName(name); }
    const std::string& DebugName() const override { return inner_->DebugName(); }
    VertexBufferDesc GetDesc() const override { return inner_->GetDesc(); }
    Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override {
        locks.push_back({offset, size, flags});
        return inner_->Lock(offset, size, data, flags);
    }
    Result Unlock() override {
        ++unlocks;
        return inner_->Unlock();
    }
    struct Call {
        uint32_t offset, size, flags;
    };
    std::vector<Call> locks;
    int unlocks = 0;

private:
    Ref<IVertexBuffer> inner_;
};

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        g_Settings.VIDEO.FULLSCREEN = 0;
        plat::SetDisplay(&display_);
        plat::SetSystemInfo(&machine_);
        plat::SetClock(&clock_);
        backend_ = Ref<RecordBackend>::Adopt(MakeRecordBackend());
        SetDefaultBackendOverride([this] { return Ref<IBackend>(backend_); });
        CRenderDevice::SetDeviceWindow(&window_);
        CRenderDevice::SetClient(&client_);
        CRenderDevice::Get().ResetForTests();
        // Loader threads report too: lines arrive from more than one thread.
        previousSink_ = plat::SetLogLineSink([this](std::string_view line) {
            std::lock_guard<std::mutex> hold(logLock_);
            logLines_.emplace_back(line);
        });
    }

    void TearDown() override {
        plat::SetLogLineSink(previousSink_);
        // The client handed the scene's context this device; the next test's is another.
        SRenderContext* context = SRenderContext::Get();
        if (context->device != nullptr && context->device == CRenderDevice::Get().GetDevice()) {
            context->Destroy();
            context->SetDevice(nullptr);
        }
        CRenderDevice::Get().ResetForTests();
        CRenderDevice::SetClient(nullptr);
        CRenderDevice::SetDeviceWindow(nullptr);
        SetDefaultBackendOverride(nullptr);
        plat::SetDisplay(nullptr);
        plat::SetSystemInfo(nullptr);
        plat::SetClock(nullptr);
        // Meshes read in the background: their requests and cached bytes belong to this archive.
        CAsyncFileReader::Instance().CancelAll();
        CAsyncFileReader::Instance().ClearCache();
        UnmountDataArchive();
        ResetSettings();
    }

    // The device, with skinning shaders or (shaders false) below their level, in a scene.
    void CreateDevice(bool shaders = true) {
        backend_->Options().caps.vertexShaderVersion =
            shaders ? ShaderVersion{3, 0} : ShaderVersion{1, 0};
        ASSERT_EQ(CRenderDevice::Get().Create(), 1);
        device_ = AsRecordDevice(CRenderDevice::Get().GetDevice());
        ASSERT_NE(device_, nullptr);
        ASSERT_EQ(device_->BeginScene(), Result::Ok);
    }

    // The device on the OpenGL backend (SDL's offscreen driver on Mesa in tests) with a back
    // buffer of size × size; the test is skipped without an OpenGL 3.3 core context.
    void CreateGlDevice(uint32_t size) {
        SetDefaultBackendOverride([] { return Ref<IBackend>::Adopt(MakeGlBackend()); });
        if (!Ref<IBackend>::Adopt(MakeGlBackend())) {
            GTEST_SKIP() << "no OpenGL 3.3 core context";
        }
        window_.Resize(size, size);
        ASSERT_EQ(CRenderDevice::Get().Create(), 1);
        device_ = AsRecordDevice(CRenderDevice::Get().GetDevice());
        ASSERT_NE(device_, nullptr);
    }

    // Files below data/ of the archive ("Character/Elf/x.ALT").
    void AddFile(std::string_view path, const std::vector<uint8_t>& bytes) {
        writer_.AddFile(path, bytes);
    }
    void Mount() {
        writer_.WriteFiles(dir_ / "data");
        ASSERT_TRUE(MountDataArchive()) << GetMountError();
    }

    CVertexShader* ShaderSet() { return CRenderDevice::Get().m_pShaderSet; }

    size_t LogLinesWith(std::string_view text) const {
        size_t n = 0;
        for (const std::string& line : logLines_) {
            n += line.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    plat::FakeDisplay display_;
    plat::FakeSystemInfo machine_;
    plat::FakeClock clock_;
    FixedDeviceWindow window_{64, 64};
    Ref<RecordBackend> backend_;
    CGameRenderClient client_;
    RecordDevice* device_ = nullptr;
    TempDir dir_;
    ScopedWorkingDirectory work_{dir_.Path()};
    VelmorAsset::ArchiveWriter writer_;
    std::mutex logLock_;
    std::vector<std::string> logLines_;
    plat::LogLineSink previousSink_;
};

// A matrix from a writer's 16 floats.
inline plat::math::Matrix ToMatrix(const Float16& f) {
    plat::math::Matrix m;
    for (int i = 0; i < 16; ++i) {
        m.m[i / 4][i % 4] = f[static_cast<size_t>(i)];
    }
    return m;
}

inline ::testing::AssertionResult MatrixNear(const plat::math::Matrix& a,
                                             const plat::math::Matrix& b, float tolerance = 1e-4f) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (!(std::abs(a.m[r][c] - b.m[r][c]) <= tolerance)) {
                return ::testing::AssertionFailure()
                       << "element " << r << "," << c << ": " << a.m[r][c] << " vs " << b.m[r][c];
            }
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace model_test
