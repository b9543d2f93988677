// A ground item through OpenGL: its white texture shows through the blinking's grey.

#include <gtest/gtest.h>

#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "tests/model/model_fixture.h"
#include "tests/support/picture_compare.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/unskinned_mesh_writer.h"
#include "world/entity/item.h"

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

class GlGroundItemTest : public ModelTest {
protected:
    static constexpr uint32_t kSize = 64;

    void SetUp() override {
        ModelTest::SetUp();
        for (const char* name : {"drop_item001", "drop_item002", "drop_item003", "gold"}) {
            AddFile(std::string("item/3do/") + name + ".3DO", WriteQuadMeshFile());
            AddFile(std::string("item/dds/") + name + ".DDS",
                    WriteDds(DdsKind::A8R8G8B8, 4, 4, {std::vector<uint8_t>(64, 0xFF)}));
        }
        Mount();
        CreateGlDevice(kSize);
    }

    void TearDown() override {
        ReleaseDropModels();
        ModelTest::TearDown();
    }

    // The item drawn alone at the brightness, with view and projection left as identities.
    Picture Draw(float brightness) {
        IDevice& d = *device_;
        EXPECT_EQ(d.BeginScene(), Result::Ok);
        d.Clear({}, clear::Target | clear::ZBuffer, 0xFF000000, 1.0f, 0);
        d.SetTransform(TransformType::View, Matrix{});
        d.SetTransform(TransformType::Projection, Matrix{});
        d.SetRenderState(RenderState::CullMode, Cull::None);
        d.SetRenderState(RenderState::AlphaBlendEnable, false);
        CItem item;
        item.type = 45;
        item.brightness = brightness;
        g_fFrameElapsedTime = 0.0f;
        item.RenderDropped(1.0f);
        EXPECT_EQ(d.EndScene(), Result::Ok);
        const Ref<ISurface> back = d.GetBackBuffer(0, 0);
        return ReadSurface(d, *back);
    }
};

TEST_F(GlGroundItemTest, HalfBrightnessShowsMidGreyAndFullBrightnessWhite) {
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    ASSERT_TRUE(PreloadDropModels());
    const Picture half = Draw(0.5f);
    EXPECT_TRUE(ProbeMatches(half, kSize, {"the centre at 0.5", 32, 32, 0xFF808080}));
    EXPECT_TRUE(ProbeMatches(half, kSize, {"outside the item", 4, 4, 0xFF000000}));
    const Picture full = Draw(1.0f);
    EXPECT_TRUE(ProbeMatches(full, kSize, {"the centre at 1.0", 32, 32, 0xFFFFFFFF}));
}

}  // namespace
}  // namespace world_test
