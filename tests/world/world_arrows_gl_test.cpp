// A bow arrow in flight through OpenGL: the shared arrow model shows its texture where the arrow
// flies, and the clear colour beside it.

#include <gtest/gtest.h>

#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "tests/model/model_fixture.h"
#include "tests/support/picture_compare.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/unskinned_mesh_writer.h"
#include "world/world_arrows.h"

namespace world_test {
namespace {

namespace clear = plat::gfx::clear;
using model_test::ModelTest;
using plat::gfx::Cull;
using plat::gfx::IDevice;
using plat::gfx::ISurface;
using plat::gfx::Ref;
using plat::gfx::RenderState;
using plat::gfx::Result;
using plat::gfx::TransformType;
using plat::math::Matrix;
using velmor::test::DdsKind;
using velmor::test::Picture;
using velmor::test::ProbeMatches;
using velmor::test::ReadSurface;
using velmor::test::WriteDds;
using velmor::test::WriteQuadMeshFile;

// In A8R8G8B8 order this is alpha FF, red 30, green C0, blue 60; SetUp stores it low byte first,
// as 60 C0 30 FF.
constexpr uint32_t kArrowColour = 0xFF30C060;

class GlArrowTest : public ModelTest {
protected:
    static constexpr uint32_t kSize = 64;

    void SetUp() override {
        ModelTest::SetUp();
        saved_ = g_Settings.ADVANCED;
        // LoadArrowModel loads nothing while PROJECTILES is off, so the setting has to be on
        // before the test body runs.
        g_Settings.ADVANCED.PROJECTILES = 1;
        std::vector<uint8_t> texels;
        for (int i = 0; i < 16; ++i) {
            for (int shift : {0, 8, 16, 24}) {
                texels.push_back(static_cast<uint8_t>(kArrowColour >> shift));
            }
        }
        AddFile("Item/3DO/arrow.3DO", WriteQuadMeshFile());
        AddFile("Item/DDS/arrow.DDS", WriteDds(DdsKind::A8R8G8B8, 4, 4, {texels}));
        Mount();
        CreateGlDevice(kSize);
    }

    void TearDown() override {
        // The shared arrow model lives outside the fixture, so it is released here and does not
        // carry over into the next test.
        ReleaseArrowModel();
        g_Settings.ADVANCED = saved_;
        ModelTest::TearDown();
    }

    AdvancedSettings saved_;
};

TEST_F(GlArrowTest, AFlyingBowArrowShowsTheArrowTextureWhereItFlies) {
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    ASSERT_TRUE(LoadArrowModel());
    IDevice& d = *device_;
    ASSERT_EQ(d.BeginScene(), Result::Ok);
    d.Clear({}, clear::Target | clear::ZBuffer, 0xFF000000, 1.0f, 0);
    // With these two matrices world units act as clip units: x 0.5 falls on column (0.5 + 1) * 32
    // = 48 of the 64, where the first probe looks.
    d.SetTransform(TransformType::View, Matrix{});
    d.SetTransform(TransformType::Projection, Matrix{});
    d.SetRenderState(RenderState::CullMode, Cull::None);
    // Without blending the texel reaches the picture unmixed, so the probe can compare it with
    // kArrowColour itself.
    d.SetRenderState(RenderState::AlphaBlendEnable, false);
    // In flight toward -z, half a unit right of the centre: the model covers the right half of
    // the picture's middle band.
    CArrow arrow;
    arrow.kind = CArrow::kBowArrow;
    arrow.position = {0.5f, 0.0f, 0.0f};
    // A bow arrow is drawn from a progress of 30 on; below that it is still waiting and the
    // picture would stay black.
    arrow.progress = 30.0f;
    arrow.Render(1);
    ASSERT_EQ(d.EndScene(), Result::Ok);
    const Ref<ISurface> back = d.GetBackBuffer(0, 0);
    const Picture picture = ReadSurface(d, *back);
    EXPECT_TRUE(ProbeMatches(picture, kSize, {"on the arrow", 48, 32, kArrowColour}));
    // Column 16 is x = 16 / 32 - 1 = -0.5, the mirror of the arrow's position, and must keep the
    // clear colour.
    EXPECT_TRUE(ProbeMatches(picture, kSize, {"beside it", 16, 32, 0xFF000000}));
}

}  // namespace
}  // namespace world_test
