// The world render through OpenGL (SDL's offscreen driver on Mesa): a builder field with one
// building, read back and probed at known pixels.

#include <gtest/gtest.h>

#include "app/render/render_device.h"
#include "app/settings/view_range.h"
#include "asset/asset_hooks.h"
#include "scene/core/scene_texture.h"
#include "scene/entity/entity.h"
#include "scene/entity/entity_quadtree.h"
#include "scene/render/camera.h"
#include "scene/render/render_context.h"
#include "scene/terrain/roam_scene.h"
#include "scene/terrain/terrain_draw.h"
#include "tests/model/model_fixture.h"
#include "tests/world/gl_field_fixture.h"
#include "tests/support/picture_compare.h"
#include "tests/support/world_builder.h"
#include "world/world_frame.h"

namespace world_test {
namespace {

namespace fvf = plat::gfx::fvf;
namespace tex_arg = plat::gfx::tex_arg;
using plat::gfx::Color;
using plat::gfx::Cull;
using plat::gfx::IDevice;
using plat::gfx::PrimitiveType;
using plat::gfx::RenderState;
using plat::gfx::StageState;
using plat::gfx::TextureOp;
using plat::gfx::TransformType;
using plat::math::Vec3;
using velmor::test::Picture;
using velmor::test::PixelProbe;
using velmor::test::ProbeMatches;
using velmor::test::WorldBuilder;

// Draws a whole world through a real OpenGL device and checks single pixels whose colour, or a
// margin on it, can be worked out beforehand. The fixture sets up the field, puts a plain red
// square into the first quadtree and hands its world to the shared draw helper. The tests then
// change the sky light, the quadtree or the camera, and read the returned picture by row and
// column. Setup can end in a skip, so both tests ask about that before they touch the picture.
constexpr Color kBuildingColour = 0xFFE02020;

// A building that draws one upright square in its own colour, 20 wide and 20 high, facing -z.
class RedBuilding : public SEntity {
public:
    void Render() override {
        IDevice& d = *CRenderDevice::Get().GetDevice();
        struct Vertex {
            float x, y, z;
            Color colour;
        };
        const float x = position.x, y = position.y, z = position.z;
        // The order suits a triangle strip: bottom left, top left, bottom right, top right. At the
        // fixture's position it spans x 502 to 522 and y 0 to 20.
        const Vertex quad[4] = {{x - 10, y, z, kBuildingColour},
                                {x - 10, y + 20, z, kBuildingColour},
                                {x + 10, y, z, kBuildingColour},
                                {x + 10, y + 20, z, kBuildingColour}};
        d.SetTransform(TransformType::World, plat::math::Matrix{});
        // Lighting, fog and texture are kept out so that the pixel read back is the vertex colour
        // itself, whatever the world's light is.
        d.SetRenderState(RenderState::Lighting, false);
        d.SetRenderState(RenderState::FogEnable, false);
        d.SetRenderState(RenderState::CullMode, Cull::None);
        d.SetTexture(0, nullptr);
        d.SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg2);
        d.SetTextureStageState(0, StageState::ColorArg2, tex_arg::Diffuse);
        d.SetTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg2);
        d.SetTextureStageState(0, StageState::AlphaArg2, tex_arg::Diffuse);
        d.SetFVF(fvf::Xyz | fvf::Diffuse);
        d.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(Vertex));
        // Without this, later draws that rely on Modulate would inherit SelectArg2 and show their
        // diffuse colour without the texture.
        d.SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
        d.SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
    }
};

class WorldRenderGlTest : public GlFieldTest {
protected:
    static constexpr uint32_t kSize = 64;

    void SetUp() override {
        SetUpGlField(world_, kSize, kGroundColour);
        // A skip or fatal failure inside the helper returns from the helper alone, so it has to be
        // asked for here before the world is used.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // The building stands 60 ahead of the camera, across the middle of the picture.
        building_.position = {512.0f, 0.0f, 460.0f};
        building_.sphereCentre = {512.0f, 10.0f, 460.0f};
        // The square's corners lie about 14.1 from its centre (10 across, 10 up), so a radius of
        // 15 encloses it.
        building_.sphereRadius = 15.0f;
        for (Vec3& corner : building_.corners) {
            corner = building_.sphereCentre;
        }
        world_.quadTrees[0].Insert(&building_);
    }
    void TearDown() override { TearDownGlField(world_); }

    Picture Draw() { return GlFieldTest::Draw(world_, kClear); }

    CWorldMgr world_;
    RedBuilding building_;
};

TEST_F(WorldRenderGlTest, TheFieldShowsItsGroundItsBuildingAndTheSkyAboveThem) {
    if (IsSkipped()) {
        return;
    }
    world_.sky->m_fBrightness = 1.0f;  // full light: the overlay adds nothing
    const Picture picture = Draw();
    ASSERT_EQ(picture.size(), kSize * kSize);
    EXPECT_TRUE(ProbeMatches(picture, kSize, {"sky above the horizon", 32, 2, kClear}));
    EXPECT_TRUE(ProbeMatches(picture, kSize, {"building", 32, 28, kBuildingColour}));
    // The ground below the building is its one layer's green, lit and fogged by the world.
    const uint32_t ground = picture[60 * kSize + 4];
    // The pixel is packed as 0xAARRGGBB. Index 60 * 64 + 4 is row 60, column 4: low in the picture
    // and left of the building.
    const uint32_t r = ground >> 16 & 0xFF, g = ground >> 8 & 0xFF, b = ground & 0xFF;
    // Light and fog change the exact value, so only a clear lead of green over the other two
    // channels is asked for.
    EXPECT_GT(g, r + 40) << std::hex << ground;
    EXPECT_GT(g, b + 40) << std::hex << ground;
}

TEST_F(WorldRenderGlTest, UnderTheSeaLevelTheWholePictureIsTinted) {
    if (IsSkipped()) {
        return;
    }
    // The building is taken out so that nothing stands between the raised view and the sky.
    world_.quadTrees[0].Clear();
    PlaceCamera({512.0f, -5.0f, 400.0f}, {512.0f, 20.0f, 460.0f});
    const Picture picture = Draw();
    ASSERT_EQ(picture.size(), kSize * kSize);
    // 0xC805020F over the clear colour: 200/255 of (5, 2, 15) and 55/255 of (0x30, 0x60, 0xA0).
    const auto tint = [](uint32_t under, uint32_t over) {
        // Adding 127 before the division rounds to the nearest value. Red: (48 * 55 + 5 * 200 +
        // 127) / 255 = 14.
        return (under * 55 + over * 200 + 127) / 255;
    };
    // Green comes to 22 and blue to 46 in the same way, which makes 0xFF0E162E.
    const Color expected =
        0xFF000000u | tint(0x30, 0x05) << 16 | tint(0x60, 0x02) << 8 | tint(0xA0, 0x0F);
    EXPECT_TRUE(ProbeMatches(picture, kSize, {"sky through the water", 32, 2, expected}, 3));
}

}  // namespace
}  // namespace world_test
