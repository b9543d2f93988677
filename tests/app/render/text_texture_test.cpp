/*
 * Covers turning a string into a texture and drawing that texture as a quad. Creation draws the
 * text on a blue render target, reads the pixels back into system memory, turns them into texels
 * with blue as the transparent key, and releases both surfaces from the shared context. Drawing
 * then uses the alpha test with depth writes. The tests compare the recorded device calls in
 * order, as the render target, the scene and the surfaces must be back in their earlier state
 * afterwards.
 */
#include "app/render/text_texture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/render/render_device.h"
#include "tests/app/render/text_fixture.h"

namespace render_test {
namespace {

class TextTextureTest : public TextTest {
protected:
    CTextTextureContext& Context() { return *Rd().m_pTextTextureContext; }
    // Tells whether the context holds no surface. Creation parks its temporary surfaces there, so
    // this must be true again after success and after failure.
    bool ContextEmpty() {
        for (const auto& surface : Context().surfaces) {
            if (surface) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(TextTextureTest, RendersTheTextOutlinedIntoATextureTwoPixelsLarger) {
    const size_t from = Device()->Mark();
    std::unique_ptr<TextTexture> made = CreateTextTexture("ab", Context());
    ASSERT_NE(made, nullptr);
    // The outline needs one pixel on each side, so 14 by 13 becomes 16 by 15.
    EXPECT_EQ(made->width, 14 + 2);
    EXPECT_EQ(made->height, 13 + 2);
    SurfaceDesc desc;
    ASSERT_EQ(made->texture->GetLevelDesc(0, desc), Result::Ok);
    EXPECT_EQ(desc.format, Format::A8R8G8B8);
    EXPECT_EQ(desc.pool, Pool::Managed);
    EXPECT_EQ(made->texture->LevelCount(), 1u);

    const std::vector<std::string> story =
        Story(from, {EventKind::Create, EventKind::Target, EventKind::Scene, EventKind::Clear,
                     EventKind::Text, EventKind::Copy, EventKind::Release});
    // The text is drawn four times in black, one pixel up, down, left and right of (1,1), and last
    // in white on top; white first would be partly covered by the outline. The back buffer is the
    // target again before the pixels are read back.
    const std::vector<std::string> expected = {
        "create surf offscreen 16x15 X8R8G8B8 SystemMem",
        "create surf rendertarget 16x15 X8R8G8B8 Default",
        "rendertarget 0 surf",
        "beginscene",
        "clear Target FF0000FF z=1 stencil=0",
        "text font:default (1,0,0,0) NoClip FF000000 \"ab\"",
        "text font:default (1,2,0,0) NoClip FF000000 \"ab\"",
        "text font:default (0,1,0,0) NoClip FF000000 \"ab\"",
        "text font:default (2,1,0,0) NoClip FF000000 \"ab\"",
        "text font:default (1,1,0,0) NoClip FFFFFFFF \"ab\"",
        "endscene",
        "rendertarget 0 surf:backbuffer",
        "create tex 16x15 levels=1 A8R8G8B8 Managed 0",
        "getrendertargetdata surf -> surf",
        "release surf",
        "release surf",
    };
    EXPECT_EQ(story, expected);
    EXPECT_TRUE(ContextEmpty());

    // The record device draws no glyphs: the read-back is the blue background, all transparent.
    // (Drawing through OpenGL as well, the glyphs are there.)
    if (backend_->DrawsWithGl()) {
        return;
    }
    LockedRect locked;
    ASSERT_EQ(made->texture->LockRect(0, locked, nullptr, lock::ReadOnly), Result::Ok);
    for (int y = 0; y < made->height; ++y) {
        for (int x = 0; x < made->width; ++x) {
            uint32_t texel;
            // Rows are found through the pitch, which may be larger than width * 4.
            std::memcpy(&texel, locked.bits + y * locked.pitch + x * 4, 4);
            ASSERT_EQ(texel, 0u);
        }
    }
    made->texture->UnlockRect(0);
}

TEST_F(TextTextureTest, BluePixelsBecomeTransparentAndOthersOpaque) {
    // A pixel turns transparent when its blue is above half and its red below half. Blue alone
    // could not decide, because the white text has full blue as well.
    const struct {
        uint32_t pixel, texel;
    } cases[] = {
        {0x000000FF, 0x00000000},  // the background
        {0x007F00FF, 0x00000000},  // red 127/255 is below half
        {0x008000FF, 0xFF8000FF},  // red 128/255 is not
        {0x00000080, 0x00000000},  // blue 128/255 is above half
        {0x0000007F, 0xFF00007F},  // blue 127/255 is not
        {0x00FFFFFF, 0xFFFFFFFF},  // the white text
        {0x00000000, 0xFF000000},  // the black outline
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextTextureTexel(c.pixel), c.texel) << std::hex << c.pixel;
    }
}

TEST_F(TextTextureTest, AFailureReleasesTheSurfacesAndMakesNone) {
    const Ref<ISurface> target = Device()->GetRenderTarget(0);
    // Fails the first surface, before there is anything to draw on.
    Device()->FailNextCreates(ResourceType::Surface, 1);
    EXPECT_EQ(CreateTextTexture("ab", Context()), nullptr);
    EXPECT_TRUE(ContextEmpty());

    // Fails at the last creation step, when the surfaces exist and the text has been drawn, so
    // there is more to undo.
    Device()->FailNextCreates(ResourceType::Texture, 1);
    EXPECT_EQ(CreateTextTextureW(u"ab", Context()), nullptr);
    EXPECT_TRUE(ContextEmpty());
    EXPECT_TRUE(Device()->GetRenderTarget(0) == target) << "the render target is restored";
    EXPECT_EQ(Device()->LiveCount(ResourceType::Texture), 0u);
}

TEST_F(TextTextureTest, InsideAFrameTheTextJoinsTheFramesScene) {
    ASSERT_EQ(Device()->BeginScene(), Result::Ok);
    std::unique_ptr<TextTexture> made = CreateTextTexture("a", Context());
    ASSERT_NE(made, nullptr);
    // EndScene succeeds only if creation neither closed the open scene nor left it unusable.
    EXPECT_EQ(Device()->EndScene(), Result::Ok) << "the frame's scene is still open";
}

TEST_F(TextTextureTest, DrawsOneDepthTestedQuadAndRestoresBlending) {
    std::unique_ptr<TextTexture> made = CreateTextTexture("ab", Context());
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(Device()->BeginScene(), Result::Ok);
    const size_t from = Device()->Mark();
    DrawTextTexture(*made, 100, 50, 0.25f, 0xFFFFFF00);
    const std::vector<std::string> story =
        Story(from, {EventKind::RenderState, EventKind::StageState, EventKind::Texture});
    // Blending is off during the draw, so the alpha test cuts out the transparent texels and these
    // write no depth. The last two entries switch blending on and the alpha test off again; the
    // depth states are left as set.
    const std::vector<std::string> expected = {
        "texture 0 tex",
        "rs AlphaBlendEnable=false",
        "rs AlphaTestEnable=true",
        "rs ZEnable=true",
        "rs ZWriteEnable=true",
        "rs ZFunc=LessEqual",
        "rs SrcBlend=SrcAlpha",
        "rs DestBlend=InvSrcAlpha",
        "tss0 ColorOp=Modulate",
        "tss0 ColorArg1=Texture",
        "tss0 ColorArg2=Diffuse",
        "rs AlphaBlendEnable=true",
        "rs AlphaTestEnable=false",
    };
    EXPECT_EQ(story, expected);
    const auto draws = Device()->Draws(from);
    ASSERT_EQ(draws.size(), 1u);
    const RecordedDraw& d = draws[0];
    EXPECT_EQ(d.type, PrimitiveType::TriangleFan);
    EXPECT_EQ(d.primCount, 2u);
    // The corners are shifted by half a pixel so that texels fall on pixel centres, as Direct3D 9
    // rasterizing needs: 100 - 0.5 = 99.5, and 100 + 16 - 0.5 = 115.5 on the far side.
    EXPECT_EQ(d.Position(0), (plat::math::Vec4{99.5f, 49.5f, 0.25f, 1.0f}));
    EXPECT_EQ(d.Position(2), (plat::math::Vec4{115.5f, 64.5f, 0.25f, 1.0f}));
    EXPECT_EQ(d.Diffuse(3), 0xFFFFFF00u);
    // The fan runs from the top left to the top right, bottom right and bottom left, so vertex 1
    // has u = 1 and vertex 3 has v = 1.
    EXPECT_EQ(d.TexCoord(1).x, 1.0f);
    EXPECT_EQ(d.TexCoord(1).y, 0.0f);
    EXPECT_EQ(d.TexCoord(3).x, 0.0f);
    EXPECT_EQ(d.TexCoord(3).y, 1.0f);
    Device()->EndScene();
}

}  // namespace
}  // namespace render_test
