// A record device handed to the scene's render context, and the reset of the scene engine's
// program-wide state after each test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/render/render_device.h"
#include "platform/gfx/device.h"
#include "platform/gfx/record/record_device.h"
#include "scene/render/camera.h"
#include "scene/render/render_context.h"

namespace scene_test {

using namespace plat::gfx;

class SceneDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { OpenDevice(1024, 768, 8); }

    void TearDown() override {
        SRenderContext* context = SRenderContext::Get();
        context->Destroy();
        context->SetDevice(nullptr);
        context->device = nullptr;
        g_nMaxTextureStages = 0;
        g_bThreeTextures = false;
        g_Camera.SetDefaults();
    }

    // A device on a window of this size whose caps give this many simultaneous textures,
    // handed to the render context as the shell does, with the screen size from its back
    // buffer.
    void OpenDevice(int32_t width, int32_t height, uint32_t textures) {
        RecordOptions options;
        options.caps.maxSimultaneousTextures = textures;
        backend_ = Ref<RecordBackend>::Adopt(MakeRecordBackend(options));
        ASSERT_NO_FATAL_FAILURE(CreateDeviceOn(*backend_, width, height));
        g_nScreenWidth = static_cast<int32_t>(params_.backBufferWidth);
        g_nScreenHeight = static_cast<int32_t>(params_.backBufferHeight);
        SRenderContext::Get()->SetDevice(device_);
        device_->ClearEvents();
    }

    // A device of the backend on a window of this size, with a depth buffer; not yet handed to
    // the render context.
    void CreateDeviceOn(RecordBackend& backend, int32_t width, int32_t height) {
        window_.Resize(width, height);
        params_ = {};
        params_.deviceWindow = &window_;
        params_.enableAutoDepthStencil = true;
        params_.autoDepthStencilFormat = Format::D24S8;
        deviceRef_ = backend.CreateDevice(0, create_flags::HardwareVertexProcessing, params_);
        ASSERT_TRUE(deviceRef_);
        device_ = AsRecordDevice(deviceRef_.Get());
    }

    std::vector<std::string> LinesStarting(const std::string& prefix, size_t from = 0) const {
        std::vector<std::string> out;
        for (const std::string& line : device_->Lines(from)) {
            if (line.rfind(prefix, 0) == 0) {
                out.push_back(line);
            }
        }
        return out;
    }

    FixedDeviceWindow window_{1024, 768};
    PresentParams params_;
    Ref<RecordBackend> backend_;
    Ref<IDevice> deviceRef_;
    RecordDevice* device_ = nullptr;
};

}  // namespace scene_test
