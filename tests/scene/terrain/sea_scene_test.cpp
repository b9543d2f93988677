/*
 * Runs the sea surface on water files mounted by the test and reads back what it draws from a
 * recording device. The order is Mount, Init, Load, then DrawOnce, which wraps one Render in a
 * scene and returns its first draw; before a Load there are no frames and so no draw. The tests
 * follow the quad's corners and texture coordinates, the frame timing, and the files that Load
 * refuses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/core/scene_texture.h"
#include "scene/terrain/sea_scene.h"
#include "tests/scene/dungeon/dungeon_fixture.h"
#include "tools/writers/world_object_writer.h"

namespace scene_test {
namespace {

using velmor::test::WriteWaterFile;

class SeaSceneTest : public DungeonTest {
protected:
    void TearDown() override {
        // The surface holds textures, so it lets go of them while the base fixture still stands.
        sea_.surface.Release();
        DungeonTest::TearDown();
    }
    // One draw of the current frame, with its vertices.
    RecordedDraw DrawOnce(int32_t elapsed = 0) {
        device_->BeginScene();
        const size_t mark = device_->Mark();
        sea_.Render(elapsed);
        device_->EndScene();
        const std::vector<RecordedDraw> draws = device_->Draws(mark);
        // A Render without a draw comes back as an empty record, which the caller sees as a
        // primCount of 0.
        return draws.empty() ? RecordedDraw{} : draws[0];
    }

    SSeaScene sea_;
};

TEST_F(SeaSceneTest, SetUpReachesPastTheWorldAndPreparationStretchesTheQuad) {
    Mount({{"entity/water/sea.wtr", WriteWaterFile(256, 0x80112233, 100, {"a.tga"})},
           {"entity/water/a.dds", SolidDds(4, 0xFF0000FF)}});
    sea_.Init(1024, 256);
    EXPECT_EQ(sea_.surface.extent, 1024.0f);
    EXPECT_EQ(sea_.surface.tiling, 256.0f);
    EXPECT_EQ(sea_.surface.frameCount, 0);
    // Nothing to draw before a water file is loaded.
    EXPECT_EQ(DrawOnce().primCount, 0u);

    ASSERT_TRUE(sea_.Load("sea.wtr"));
    RecordedDraw draw = DrawOnce();
    ASSERT_EQ(draw.primCount, 2u);
    EXPECT_EQ(draw.type, PrimitiveType::TriangleStrip);
    EXPECT_EQ(draw.Position(0).x, -2048.0f);
    EXPECT_EQ(draw.Position(3).x, 3072.0f);
    EXPECT_EQ(draw.Position(3).z, 3072.0f);
    EXPECT_EQ(draw.Diffuse(0), 0x80112233u);

    // Only the far corner moves, to 3 * 2048 = 6144. The near one stays at -2048 with texture
    // coordinate 0, while the far one gets 6144 / 256 = 24.
    sea_.SetExtent(3 * 2048.0f);
    draw = DrawOnce();
    EXPECT_EQ(draw.Position(3).x, 6144.0f);
    EXPECT_EQ(draw.Position(1).z, 6144.0f);
    EXPECT_EQ(draw.Position(0).x, -2048.0f);
    EXPECT_EQ(draw.TexCoord(3).x, 6144.0f / 256.0f);
    EXPECT_EQ(draw.TexCoord(3).y, 6144.0f / 256.0f);
    EXPECT_EQ(draw.TexCoord(0).x, 0.0f);
    EXPECT_EQ(device_->GetRenderState(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(device_->GetRenderState(RenderState::DestBlend),
              static_cast<uint32_t>(Blend::InvSrcAlpha));
}

TEST_F(SeaSceneTest, FramesAdvanceWhenTheirTimeIsUpAndWrap) {
    Mount({{"entity/water/sea", WriteWaterFile(64, 0x50FFFFFF, 100, {"w0.tga", "", "w2.bmp"})},
           {"entity/water/w0.dds", SolidDds(4, 0xFF0000FF)},
           {"entity/water/w2.dds", SolidDds(4, 0xFF00FF00)}});
    sea_.Init(1024, 256);
    ASSERT_TRUE(sea_.Load("sea"));
    ASSERT_EQ(sea_.surface.frameCount, 3);
    const uint32_t w0 = sea_.surface.frames[0]->m_pTexture->Id();
    const uint32_t w2 = sea_.surface.frames[2]->m_pTexture->Id();
    std::vector<int32_t> frames;
    std::vector<uint32_t> textures;
    for (int call = 0; call < 7; ++call) {
        const RecordedDraw draw = DrawOnce(60);
        frames.push_back(sea_.surface.frame);
        textures.push_back(draw.textures[0]);
    }
    // 60 ms calls: the frame moves on every second call (120 >= 100) and wraps after the last.
    EXPECT_EQ(frames, (std::vector<int32_t>{0, 1, 1, 2, 2, 0, 0}));
    // The empty name leaves frame 1 untextured.
    EXPECT_EQ(textures, (std::vector<uint32_t>{w0, 0, 0, w2, w2, w0, w0}));
}

TEST_F(SeaSceneTest, MissingOrDamagedWaterFilesFail) {
    // The entry short asks for two frames with one name, and huge for 0x7FFFFFFF with none. Since
    // a.dds is mounted, short cannot fail for want of its texture.
    Mount({{"entity/water/short", WriteWaterFile(64, 0, 100, {"a.tga"}, 2)},
           {"entity/water/huge", WriteWaterFile(64, 0, 100, {}, 0x7FFFFFFF)},
           {"entity/water/missingtex", WriteWaterFile(64, 0, 100, {"none.tga"})},
           {"entity/water/shortname", WriteWaterFile(64, 0, 100, {"ab"})},
           {"entity/water/ab", SolidDds(4, 0xFF0000FF)},
           {"entity/water/a.dds", SolidDds(4, 0xFF0000FF)}});
    sea_.Init(1024, 256);
    // One sea_ takes all the loads in turn, so the last one also shows that failed loads leave it
    // usable.
    EXPECT_FALSE(sea_.Load("absent"));
    EXPECT_FALSE(sea_.Load("short"));
    EXPECT_FALSE(sea_.Load("huge"));
    EXPECT_FALSE(sea_.Load("missingtex"));
    // Names shorter than three characters keep their extension.
    EXPECT_TRUE(sea_.Load("shortname"));
    EXPECT_STREQ(sea_.surface.frames[0]->m_szName, "ab");
}

}  // namespace
}  // namespace scene_test
