// A device of the `gl` backend on a fixed 64 x 64 window (a hidden window of its own on the
// offscreen video driver), with helpers that draw screen-space quads and read the back
// buffer back.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/gl/gl_backend.h"
#include "platform/gfx/record/record_device.h"
#include "tests/support/colours.h"
#include "tests/support/picture_compare.h"

namespace plat::gfx::testing {

using velmor::test::kBlack;
using velmor::test::kBlue;
using velmor::test::kGreen;
using velmor::test::kRed;

// A pre-transformed vertex with a colour and one texture coordinate.
struct ScreenVertex {
    float x, y, z, rhw;
    Color color;
    float u, v;
};
constexpr uint32_t kScreenFvf = fvf::XyzRhw | fvf::Diffuse | fvf::Tex1;

class GlDeviceTest : public ::testing::Test {
protected:
    static constexpr uint32_t kSize = 64;

    void SetUp() override {
        backend_ = Ref<RecordBackend>::Adopt(MakeGlBackend());
        ASSERT_TRUE(backend_) << "no OpenGL 3.3 core context (SDL_VIDEODRIVER=offscreen?)";
        params_.deviceWindow = &window_;
        params_.enableAutoDepthStencil = true;
        params_.autoDepthStencilFormat = Format::D24S8;
        deviceRef_ = backend_->CreateDevice(0, createFlags_, params_);
        ASSERT_TRUE(deviceRef_);
        device_ = AsRecordDevice(deviceRef_.Get());
        ASSERT_NE(device_, nullptr);
    }

    // The whole render target 0 as 0xAARRGGBB, rows top down.
    velmor::test::Picture ReadTarget() { return velmor::test::ReadRenderTarget(*device_); }

    // A quad over the pixels [left, right) x [top, bottom) with texture coordinates 0..1.
    static std::vector<ScreenVertex> Quad(float left, float top, float right, float bottom,
                                          Color color) {
        return {{left - 0.5f, top - 0.5f, 0, 1, color, 0, 0},
                {right - 0.5f, top - 0.5f, 0, 1, color, 1, 0},
                {left - 0.5f, bottom - 0.5f, 0, 1, color, 0, 1},
                {right - 0.5f, bottom - 0.5f, 0, 1, color, 1, 1}};
    }

    void DrawQuad(const std::vector<ScreenVertex>& quad) {
        device_->SetFVF(kScreenFvf);
        ASSERT_EQ(device_->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad.data(),
                                           sizeof(ScreenVertex)),
                  Result::Ok);
    }

    // A texture of the given texels (0xAARRGGBB, rows top down).
    Ref<ITexture> MakeTexture(uint32_t width, uint32_t height, const std::vector<Color>& texels) {
        return velmor::test::MakeTexture(*device_, width, height, texels);
    }

    uint32_t createFlags_ = create_flags::HardwareVertexProcessing;
    FixedDeviceWindow window_{kSize, kSize};
    PresentParams params_;
    Ref<RecordBackend> backend_;
    Ref<IDevice> deviceRef_;
    RecordDevice* device_ = nullptr;
};

}  // namespace plat::gfx::testing
