#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gfx/device.h"
#include "platform/gfx/record/record_device.h"
#include "platform/gfx/render_to_surface.h"
#include "platform/gfx/types.h"
#include "platform/gfx/vertex_layout.h"
#include "tests/platform/gfx/record_fixture.h"

namespace plat::gfx {
namespace {

TEST(VertexLayoutTest, StridesAndOffsetsOfTheFormatsInUse) {
    struct Case {
        uint32_t fvf;
        uint32_t stride;
        int32_t diffuse;
        int32_t tex0;
    } cases[] = {
        {fvf::XyzRhw | fvf::Diffuse | fvf::Tex1, 28, 16, 20},  // screen quads
        {fvf::Xyz | fvf::Normal | fvf::Tex1, 32, -1, 24},      // meshes
        {fvf::Xyz | fvf::Diffuse | fvf::Tex1, 24, 12, 16},     // coloured geometry
        {fvf::XyzRhw | fvf::Tex1, 24, -1, 16},                 // screen grids
        {fvf::Xyz | fvf::Normal | fvf::Diffuse | fvf::Tex2, 44, 24, 28},
        {fvf::Xyz, 12, -1, -1},
    };
    for (const Case& k : cases) {
        const FvfLayout layout = DescribeFvf(k.fvf);
        ASSERT_TRUE(layout.valid) << k.fvf;
        EXPECT_EQ(layout.stride, k.stride);
        EXPECT_EQ(layout.diffuse, k.diffuse);
        EXPECT_EQ(layout.texCoord[0], k.tex0);
    }
    EXPECT_EQ(DescribeFvf(fvf::Xyz | fvf::Normal | fvf::Diffuse | fvf::Tex2).texCoord[1], 36);

    for (uint32_t bad : {0u, fvf::Xyz | fvf::XyzRhw, fvf::XyzRhw | fvf::Normal, fvf::Diffuse,
                         fvf::Xyz | (1u << 20), fvf::Xyz | fvf::Tex(9)}) {
        EXPECT_FALSE(DescribeFvf(bad).valid) << bad;
    }
}

TEST(FormatTest, SizesOfPlainAndCompressedLevels) {
    EXPECT_EQ(SurfaceByteSize(Format::A8R8G8B8, 3, 2), 24u);
    EXPECT_EQ(SurfaceByteSize(Format::DXT1, 1, 1), 8u);   // one block even for 1x1
    EXPECT_EQ(SurfaceByteSize(Format::DXT5, 8, 5), 64u);  // 2 x 2 blocks
    EXPECT_EQ(SurfacePitch(Format::DXT1, 16), 32u);
    EXPECT_EQ(SurfaceByteSize(Format::V8U8, 256, 256), 131072u);
    EXPECT_EQ(FullMipCount(1024, 1), 11u);
    EXPECT_EQ(FullMipCount(1, 1), 1u);
}

TEST(BackendTest, ChoosesByOverrideThenEnvironment) {
    EXPECT_TRUE(OpenBackend("record"));
    EXPECT_FALSE(OpenBackend("no-such-backend"));

    int made = 0;
    RegisterBackend("fake", [&] {
        ++made;
        return Ref<IBackend>::Adopt(MakeRecordBackend());
    });
    ::setenv("VELMOR_GFX", "fake", 1);
    EXPECT_TRUE(OpenDefaultBackend());
    EXPECT_EQ(made, 1);

    SetDefaultBackendOverride([] {
        RecordOptions options;
        options.apiLevel = {8, 1, 'b'};
        return Ref<IBackend>::Adopt(MakeRecordBackend(options));
    });
    const Ref<IBackend> chosen = OpenDefaultBackend();
    SetDefaultBackendOverride(nullptr);
    ::unsetenv("VELMOR_GFX");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->GetApiLevel().major, 8);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(OpenDefaultBackend()->Name(), "record");
}

using RenderToSurfaceTest = testing::RecordDeviceTest;

TEST_F(RenderToSurfaceTest, DrawsIntoTheSurfaceAndRestoresTheTargets) {
    auto texture =
        device_->CreateTexture(64, 64, 1, usage::RenderTarget, Format::A8R8G8B8, Pool::Default);
    auto surface = texture->GetSurfaceLevel(0);
    auto rts = RenderToSurface::Create(*device_, 64, 64, Format::A8R8G8B8, Format::D24S8);
    ASSERT_TRUE(rts);
    const Ref<ISurface> backBuffer = device_->GetRenderTarget(0);
    const Ref<ISurface> depth = device_->GetDepthStencilSurface();

    ASSERT_EQ(rts->BeginScene(surface.Get(), nullptr), Result::Ok);
    EXPECT_TRUE(device_->GetRenderTarget(0) == surface);
    EXPECT_EQ(device_->GetViewport(), (Viewport{0, 0, 64, 64, 0, 1}));
    EXPECT_EQ(rts->BeginScene(surface.Get(), nullptr), Result::InvalidCall);
    ASSERT_EQ(rts->EndScene(), Result::Ok);
    EXPECT_TRUE(device_->GetRenderTarget(0) == backBuffer);
    EXPECT_TRUE(device_->GetDepthStencilSurface() == depth);
    EXPECT_EQ(device_->GetViewport(), (Viewport{0, 0, 640, 480, 0, 1}));

    auto wrongSize = device_->CreateRenderTarget(32, 32, Format::A8R8G8B8, false);
    EXPECT_EQ(rts->BeginScene(wrongSize.Get(), nullptr), Result::InvalidCall);

    device_->FailNextCreates(ResourceType::Surface, 1);
    EXPECT_FALSE(RenderToSurface::Create(*device_, 64, 64, Format::A8R8G8B8, Format::D24S8));
}

// A scene the device refuses to begin leaves the device as it was, and the next try may begin.
TEST_F(RenderToSurfaceTest, AFailedBeginPutsTheTargetsBack) {
    auto texture =
        device_->CreateTexture(64, 64, 1, usage::RenderTarget, Format::A8R8G8B8, Pool::Default);
    auto surface = texture->GetSurfaceLevel(0);
    auto rts = RenderToSurface::Create(*device_, 64, 64, Format::A8R8G8B8, Format::D24S8);
    ASSERT_TRUE(rts);
    const Ref<ISurface> backBuffer = device_->GetRenderTarget(0);
    const Ref<ISurface> depth = device_->GetDepthStencilSurface();
    const Viewport viewport{8, 8, 100, 100, 0, 1};
    device_->SetViewport(viewport);

    ASSERT_EQ(device_->BeginScene(), Result::Ok);
    EXPECT_EQ(rts->BeginScene(surface.Get(), nullptr), Result::InvalidCall);
    EXPECT_TRUE(device_->GetRenderTarget(0) == backBuffer);
    EXPECT_TRUE(device_->GetDepthStencilSurface() == depth);
    EXPECT_EQ(device_->GetViewport(), viewport);
    EXPECT_EQ(rts->EndScene(), Result::InvalidCall);
    ASSERT_EQ(device_->EndScene(), Result::Ok);

    ASSERT_EQ(rts->BeginScene(surface.Get(), nullptr), Result::Ok);
    EXPECT_TRUE(device_->GetRenderTarget(0) == surface);
    EXPECT_EQ(rts->EndScene(), Result::Ok);
    EXPECT_EQ(device_->GetViewport(), viewport);
}

}  // namespace
}  // namespace plat::gfx
