/*
 * Checks the arithmetic of vertex layouts and surface sizes, the choice of a backend by name, and
 * the helper that draws into a surface. Backend choice depends on process-wide state, namely the
 * registry, the override and the VELMOR_GFX variable, so those tests undo what would change a
 * later choice. The surface tests note the device's targets before a scene and compare them
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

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
    // Offsets follow the fixed order position, normal, diffuse, texture sets, with -1 for a part
    // that is absent. For screen quads, 16 bytes of position with rhw, 4 of colour and 8 of
    // texture coordinates put diffuse at 16, tex0 at 20 and the stride at 28.
    for (const Case& k : cases) {
        const FvfLayout layout = DescribeFvf(k.fvf);
        ASSERT_TRUE(layout.valid) << k.fvf;
        EXPECT_EQ(layout.stride, k.stride);
        EXPECT_EQ(layout.diffuse, k.diffuse);
        EXPECT_EQ(layout.texCoord[0], k.tex0);
    }
    EXPECT_EQ(DescribeFvf(fvf::Xyz | fvf::Normal | fvf::Diffuse | fvf::Tex2).texCoord[1], 36);

    // Refused in turn: no bits, two kinds of position, a normal on an already transformed
    // position, no position, an unknown bit and more than eight texture sets.
    for (uint32_t bad : {0u, fvf::Xyz | fvf::XyzRhw, fvf::XyzRhw | fvf::Normal, fvf::Diffuse,
                         fvf::Xyz | (1u << 20), fvf::Xyz | fvf::Tex(9)}) {
        EXPECT_FALSE(DescribeFvf(bad).valid) << bad;
    }
}

// Compressed sizes count 4 x 4 blocks, 8 bytes each in DXT1 and 16 in DXT5. The pitch is one row
// of blocks, so 16 texels give 4 x 8 = 32. A full chain halves the longer side down to 1: 1024
// takes 11 levels.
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

    // The override must win over the variable, which still says fake. Major version 8 marks its
    // backend, and the counter stays at 1.
    SetDefaultBackendOverride([] {
        RecordOptions options;
        options.apiLevel = {8, 1, 'b'};
        return Ref<IBackend>::Adopt(MakeRecordBackend(options));
    });
    const Ref<IBackend> chosen = OpenDefaultBackend();
    // Cleared before the next assertion, so a failure there cannot leave the override in place for
    // later tests.
    SetDefaultBackendOverride(nullptr);
    ::unsetenv("VELMOR_GFX");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->GetApiLevel().major, 8);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(OpenDefaultBackend()->Name(), "record");
}

TEST(BackendTest, TheProgramsRegisteredGlBecomesTheDefaultUnlessTheEnvironmentNamesAnother) {
    ::unsetenv("VELMOR_GFX");
    EXPECT_EQ(DefaultBackendName(), "record");
    RegisterBackend("gl", [] { return Ref<IBackend>::Adopt(MakeRecordBackend()); });
    EXPECT_EQ(DefaultBackendName(), "gl");
    ::setenv("VELMOR_GFX", "record", 1);
    EXPECT_EQ(DefaultBackendName(), "record");
    EXPECT_EQ(OpenDefaultBackend()->Name(), "record");
    ::unsetenv("VELMOR_GFX");
    // A null factory takes the name out of the choice again.
    RegisterBackend("gl", nullptr);
    EXPECT_EQ(DefaultBackendName(), "record");
}

// A 64 x 64 render-target texture and a drawing helper of its size, beside the device's own
// targets that every scene of the helper must put back.
class RenderToSurfaceTest : public testing::RecordDeviceTest {
protected:
    void SetUp() override {
        RecordDeviceTest::SetUp();
        // A fatal failure in the base set-up returns from that function alone, so without this
        // check the lines below could use a missing device.
        if (HasFatalFailure()) {
            return;
        }
        texture_ =
            device_->CreateTexture(64, 64, 1, usage::RenderTarget, Format::A8R8G8B8, Pool::Default);
        surface_ = texture_->GetSurfaceLevel(0);
        rts_ = RenderToSurface::Create(*device_, 64, 64, Format::A8R8G8B8, Format::D24S8);
        ASSERT_TRUE(rts_);
        backBuffer_ = device_->GetRenderTarget(0);
        depth_ = device_->GetDepthStencilSurface();
    }

    Ref<ITexture> texture_;
    Ref<ISurface> surface_;
    std::unique_ptr<RenderToSurface> rts_;
    Ref<ISurface> backBuffer_;
    Ref<ISurface> depth_;
};

TEST_F(RenderToSurfaceTest, DrawsIntoTheSurfaceAndRestoresTheTargets) {
    ASSERT_EQ(rts_->BeginScene(surface_.Get(), nullptr), Result::Ok);
    EXPECT_TRUE(device_->GetRenderTarget(0) == surface_);
    EXPECT_EQ(device_->GetViewport(), (Viewport{0, 0, 64, 64, 0, 1}));
    // A second begin is refused and must leave the saved targets alone, or the end below would put
    // back the wrong ones.
    EXPECT_EQ(rts_->BeginScene(surface_.Get(), nullptr), Result::InvalidCall);
    ASSERT_EQ(rts_->EndScene(), Result::Ok);
    EXPECT_TRUE(device_->GetRenderTarget(0) == backBuffer_);
    EXPECT_TRUE(device_->GetDepthStencilSurface() == depth_);
    EXPECT_EQ(device_->GetViewport(), (Viewport{0, 0, 640, 480, 0, 1}));

    auto wrongSize = device_->CreateRenderTarget(32, 32, Format::A8R8G8B8, false);
    EXPECT_EQ(rts_->BeginScene(wrongSize.Get(), nullptr), Result::InvalidCall);

    device_->FailNextCreates(ResourceType::Surface, 1);
    EXPECT_FALSE(RenderToSurface::Create(*device_, 64, 64, Format::A8R8G8B8, Format::D24S8));
}

// A scene the device refuses to begin leaves the device as it was, and the next try may begin.
TEST_F(RenderToSurfaceTest, AFailedBeginPutsTheTargetsBack) {
    // Differs from the full-target viewport, so the checks can tell a restored viewport from a
    // reset one.
    const Viewport viewport{8, 8, 100, 100, 0, 1};
    device_->SetViewport(viewport);

    // With a scene already open the device refuses the one the helper tries to begin. The helper
    // must not end that outer scene, so the device's own end below still succeeds.
    ASSERT_EQ(device_->BeginScene(), Result::Ok);
    EXPECT_EQ(rts_->BeginScene(surface_.Get(), nullptr), Result::InvalidCall);
    EXPECT_TRUE(device_->GetRenderTarget(0) == backBuffer_);
    EXPECT_TRUE(device_->GetDepthStencilSurface() == depth_);
    EXPECT_EQ(device_->GetViewport(), viewport);
    EXPECT_EQ(rts_->EndScene(), Result::InvalidCall);
    ASSERT_EQ(device_->EndScene(), Result::Ok);

    ASSERT_EQ(rts_->BeginScene(surface_.Get(), nullptr), Result::Ok);
    EXPECT_TRUE(device_->GetRenderTarget(0) == surface_);
    EXPECT_EQ(rts_->EndScene(), Result::Ok);
    EXPECT_EQ(device_->GetViewport(), viewport);
}

}  // namespace
}  // namespace plat::gfx
