/*
 * Checks loading, caching and drawing of interface images by reading back what the device
 * recorded. SetUp mounts an archive of test images, opens a scene and takes a mark; the tests
 * draw, then read the draws since that mark through Quads() or TextLines(), moving mark_ forward
 * before a new step. Sprites live in a static cache with reference counts, shared by direct Get
 * calls and by lists. Expected positions are worked out from the image sizes and the fake font's
 * fixed glyph size.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/render/res_sprite.h"
#include "app/render/sprite_list.h"
#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "tests/app/render/text_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tools/writers/image_writer.h"

namespace render_test {
namespace {

using velmor::test::ScopedWorkingDirectory;
using velmor::test::SolidTexels;
using velmor::test::TempDir;
using velmor::test::WriteTga;
using VelmorAsset::ArchiveWriter;

// The render device with an archive of interface images mounted.
class SpriteTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        ArchiveWriter writer;
        writer.AddFile("interface/button.tga", WriteTga(100, 50, SolidTexels(100, 50, kWhite)));
        writer.AddFile("interface/win.tga", WriteTga(32, 16, SolidTexels(32, 16, kWhite)));
        // Its size differs from that of win.tga on purpose, so the loaded width tells which of the
        // two files was found.
        writer.AddFile("interface/win_ITA.tga", WriteTga(64, 8, SolidTexels(64, 8, kWhite)));
        // "data/interface/" and a name of 244 characters fill a 260-byte path; one more letter
        // does not fit.
        for (size_t letters : {236u, 237u}) {
            writer.AddFile("interface/" + std::string(letters, 'n') + "_ITA.tga",
                           WriteTga(2, 2, SolidTexels(2, 2, kWhite)));
        }
        writer.WriteFiles(dir_ / "data");
        ASSERT_TRUE(MountDataArchive()) << GetMountError();
        // Callers draw images in a scene with the screen-space states.
        Rd().SetRenderStates2D();
        ASSERT_EQ(Device()->BeginScene(), Result::Ok);
        // Taken after the 2D states are set, so state changes seen since the mark come from the
        // image calls and not from SetUp.
        mark_ = Device()->Mark();
    }
    void TearDown() override {
        Device()->EndScene();
        // The cache is static and outlives the fixture. Sprites a test left in it hold textures,
        // so they are dropped while the device still exists.
        CResSprite::ClearCache();
        UnmountDataArchive();
        TextTest::TearDown();
    }

    struct Quad {
        float left, top, right, bottom;
        float tu0, tv0, tu1, tv1;
        Color color;
        float depth;
    };
    // Vertices 0 and 2 of a four-corner fan lie opposite each other, so these two give the whole
    // rectangle and its texture range. Colour and depth are taken from vertex 0. A draw of another
    // shape is reported, but the loop goes on.
    std::vector<Quad> Quads() {
        std::vector<Quad> quads;
        for (const RecordedDraw& d : Device()->Draws(mark_)) {
            EXPECT_EQ(d.type, PrimitiveType::TriangleFan);
            EXPECT_EQ(d.primCount, 2u);
            const auto p0 = d.Position(0), p2 = d.Position(2);
            const auto t0 = d.TexCoord(0), t2 = d.TexCoord(2);
            quads.push_back({p0.x, p0.y, p2.x, p2.y, t0.x, t0.y, t2.x, t2.y, d.Diffuse(0), p0.z});
        }
        return quads;
    }

    TempDir dir_;
    ScopedWorkingDirectory work_{dir_.Path()};
};

TEST_F(SpriteTest, TheCacheSharesOneSpritePerNameAndCountsItsReferences) {
    CResSprite* first = CResSprite::Get("button.tga");
    ASSERT_NE(first, nullptr);
    // Each successful Get adds a reference, so two calls for one name need two releases.
    EXPECT_EQ(CResSprite::Get("button.tga"), first);
    EXPECT_EQ(first->m_nRefCount, 2);
    EXPECT_EQ(first->m_strName, "button.tga");

    // Another letter case is another entry (the archive finds the same file).
    CResSprite* other = CResSprite::Get("BUTTON.tga");
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    EXPECT_EQ(CResSprite::CacheSize(), 2u);

    CResSprite::Release(first);
    EXPECT_EQ(first->m_nRefCount, 1);
    EXPECT_EQ(CResSprite::CacheSize(), 2u);
    // This drops the last reference, so first must not be read any more; the cache size is checked
    // instead.
    CResSprite::Release(first);
    EXPECT_EQ(CResSprite::CacheSize(), 1u) << "the last release deletes and uncaches it";

    // The "BUTTON.tga" entry is still held, so the size stays at 1 and not 0 through these failed
    // calls.
    EXPECT_EQ(CResSprite::Get("none.tga"), nullptr);
    EXPECT_EQ(CResSprite::Get(nullptr), nullptr);
    EXPECT_EQ(CResSprite::CacheSize(), 1u) << "a failed load caches nothing";

    // This sprite lives on the stack, so Release must neither count it down nor delete it. It has
    // to look in the cache before touching the count.
    CResSprite stranger;
    stranger.m_nRefCount = 3;
    CResSprite::Release(&stranger);
    EXPECT_EQ(stranger.m_nRefCount, 3) << "a sprite that is not cached is left alone";
}

TEST_F(SpriteTest, ImagesLoadAtTheirSizeRoundedUpToAPowerOfTwo) {
    CResSprite* sprite = CResSprite::Get("button.tga");
    ASSERT_NE(sprite, nullptr);
    // 100 rounds up to 128 and 50 to 64. The texture itself has the rounded size and a single
    // level.
    EXPECT_EQ(sprite->m_Image.m_fWidth, 128.0f);
    EXPECT_EQ(sprite->m_Image.m_fHeight, 64.0f);
    SurfaceDesc top;
    sprite->m_Image.m_pTexture->GetLevelDesc(0, top);
    EXPECT_EQ(top.width, 128u);
    EXPECT_EQ(sprite->m_Image.m_pTexture->LevelCount(), 1u);

    CSpriteImage sized;
    // The image's own size is used only when both sizes are zero; with 60 and 0 both are taken as
    // given.
    ASSERT_EQ(sized.Load("data/interface", "button.tga", 60, 0), 1);
    EXPECT_EQ(sized.m_fWidth, 60.0f);
    EXPECT_EQ(sized.m_fHeight, 0.0f) << "a zero beside a non-zero stays";

    CSpriteImage tooLong;
    const std::string folder(300, 'd');
    EXPECT_EQ(tooLong.Load(folder.c_str(), "button.tga", 0, 0), 0);
    EXPECT_FALSE(tooLong.IsLoaded());
}

TEST_F(SpriteTest, ListNamesTakeTheCountrySuffixAndMustFitTheirBuffer) {
    g_Settings.LOGIN.LANGUAGE = 3;
    CSpriteList list;
    // The last argument asks for the country suffix: with 1 and this language "win" becomes
    // "win_ITA.tga", with 0 it becomes "win.tga".
    list.Add("win", 1, 2, 1);
    list.Add("win", 3, 4, 0);
    list.Add("none", 0, 0, 0);
    list.Add(nullptr, 0, 0, 0);
    // The name with no file and the null name add no entry, so later entries do not shift.
    ASSERT_EQ(list.m_Entries.size(), 2u);
    EXPECT_EQ(list.m_Entries[0].sprite->m_strName, "win_ITA.tga");
    EXPECT_EQ(list.m_Entries[0].sprite->m_Image.m_fWidth, 64.0f);
    EXPECT_EQ(list.m_Entries[1].sprite->m_strName, "win.tga");
    EXPECT_EQ(list.m_Entries[1].x, 3);

    // A path that fills its 260-byte buffer loads; one letter more is not loaded although the
    // file is there, and a name longer than the 256-byte name buffer is not added.
    list.Add(std::string(236, 'n').c_str(), 0, 0, 1);
    EXPECT_EQ(list.m_Entries.size(), 3u);
    list.Add(std::string(237, 'n').c_str(), 0, 0, 1);
    // No suffix is asked for here: the 400 letters alone overrun the name buffer.
    list.Add(std::string(400, 'n').c_str(), 0, 0, 0);
    EXPECT_EQ(list.m_Entries.size(), 3u);

    // Clear returns 1 when it had entries to drop and 0 on an empty list. It gives the sprites'
    // references back, which empties the cache as nobody else holds them.
    EXPECT_EQ(list.Clear(), 1);
    EXPECT_EQ(CResSprite::CacheSize(), 0u);
    EXPECT_EQ(list.Clear(), 0);
}

TEST_F(SpriteTest, ImagesDrawAsFansFromHalfAPixelUpAndLeft) {
    CResSprite* sprite = CResSprite::Get("button.tga");  // 128 x 64
    ASSERT_NE(sprite, nullptr);
    const CSpriteImage& image = sprite->m_Image;
    image.Draw(10, 20);
    image.DrawColored(0x80FF0000, 0, 0);
    // The u range comes before the v range: u runs from 0 to 0.5 and v from 0 to 1.
    image.DrawRegion(0, 0, 64, 16, 0.0f, 0.5f, 0.0f, 1.0f, 0xFF00FF00);
    image.DrawStretched(1.5f, 2.5f, 10, 20);
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 4u);
    // Drawn at (10, 20): left is 10 - 0.5, right 10 + 128 - 0.5 = 137.5 and bottom 20 + 64 - 0.5 =
    // 83.5.
    EXPECT_EQ(quads[0].left, 9.5f);
    EXPECT_EQ(quads[0].top, 19.5f);
    EXPECT_EQ(quads[0].right, 137.5f);
    EXPECT_EQ(quads[0].bottom, 83.5f);
    EXPECT_EQ(quads[0].color, kWhite);
    EXPECT_EQ(quads[0].depth, 1.0f);
    EXPECT_EQ(quads[0].tu1, 1.0f);
    EXPECT_EQ(quads[1].color, 0x80FF0000u);
    // The left half of the texture stretched to 64 pixels.
    EXPECT_EQ(quads[2].right, 63.5f);
    EXPECT_EQ(quads[2].tu0, 0.0f);
    EXPECT_EQ(quads[2].tu1, 0.5f);
    EXPECT_EQ(quads[2].color, 0xFF00FF00u);
    // Fractional positions are kept: 1.5 - 0.5 = 1.0, and the bottom is 2.5 + 20 - 0.5 = 22.0.
    EXPECT_EQ(quads[3].left, 1.0f);
    EXPECT_EQ(quads[3].bottom, 22.0f);
    // These calls leave the render states as they find them, so the caller must have set the
    // screen-space states.
    EXPECT_TRUE(Device()->Lines(EventKind::RenderState, mark_).empty()) << "no state changes";

    CSpriteImage empty;
    // A new mark, so the quads above are not counted for the image that was never loaded.
    mark_ = Device()->Mark();
    empty.Draw(0, 0);
    EXPECT_TRUE(Quads().empty());
}

TEST_F(SpriteTest, NineSliceDrawsNineCellsRowByRow) {
    CResSprite* sprite = CResSprite::Get("button.tga");  // 128 x 64
    ASSERT_NE(sprite, nullptr);
    // Columns 32 | 136 | 32 pixels, rows 16 | 68 | 16.
    sprite->m_Image.DrawNineSlice(0xFF102030, 0, 0, 200, 100, 0.0f, 0.25f, 0.75f, 1.0f, 0.0f, 0.25f,
                                  0.75f, 1.0f);
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 9u);
    // Cell borders, each half a pixel to the left: 32, 32 + 136 = 168 and 200 become 31.5, 167.5
    // and 199.5. The outer cells keep their texture size, 0.25 x 128 = 32, and the middle takes
    // the rest.
    const float xs[4] = {-0.5f, 31.5f, 167.5f, 199.5f};
    const float ys[4] = {-0.5f, 15.5f, 83.5f, 99.5f};
    // The same cuts were passed for u and v, so this table serves both.
    const float us[4] = {0.0f, 0.25f, 0.75f, 1.0f};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            SCOPED_TRACE(row * 3 + col);
            const Quad& q = quads[row * 3 + col];
            EXPECT_EQ(q.left, xs[col]);
            EXPECT_EQ(q.right, xs[col + 1]);
            EXPECT_EQ(q.top, ys[row]);
            EXPECT_EQ(q.bottom, ys[row + 1]);
            EXPECT_EQ(q.tu0, us[col]);
            EXPECT_EQ(q.tu1, us[col + 1]);
            EXPECT_EQ(q.tv0, us[row]);
            EXPECT_EQ(q.tv1, us[row + 1]);
            EXPECT_EQ(q.color, 0xFF102030u);
        }
    }
}

TEST_F(SpriteTest, BlendedImagesAreDepthTestedInTheTexturesOwnColours) {
    CResSprite* sprite = CResSprite::Get("win.tga");
    ASSERT_NE(sprite, nullptr);
    sprite->m_Image.DrawBlended(0.75f, 5, 6);
    const std::vector<std::string> expected = {
        "rs ZEnable=true",        "rs ZFunc=LessEqual",       "rs AlphaBlendEnable=true",
        "rs SrcBlend=SrcAlpha",   "rs DestBlend=InvSrcAlpha", "tss0 ColorOp=SelectArg1",
        "tss0 ColorArg1=Texture", "tss0 AlphaOp=SelectArg1",  "tss0 AlphaArg1=Texture",
    };
    // The whole sequence is compared, so an extra, missing or reordered state change fails too.
    // SelectArg1 with Texture takes colour and alpha from the texture and leaves the vertex colour
    // out.
    EXPECT_EQ(Story(mark_, {EventKind::RenderState, EventKind::StageState}), expected);
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].depth, 0.75f);
    EXPECT_EQ(quads[0].right, 36.5f);
}

TEST_F(SpriteTest, ListsDrawTheirEntriesScaledAndTellTheFirstSize) {
    CSpriteList list;
    int width = -1, height = -1;
    // The -1 values show that the outputs are left untouched when the call returns 0.
    EXPECT_EQ(list.GetFirstImageSize(&width, &height), 0);
    EXPECT_EQ(width, -1) << "an empty list writes nothing";

    list.Add("win", 3, 4, 0);  // 32 x 16
    EXPECT_EQ(list.GetFirstImageSize(&width, &height), 1);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 16);
    list.SetScale(1.5f, 2.0f);
    list.Draw(10, 20);  // ((10 + 3) x 1.5, (20 + 4) x 2) = (19.5 -> 19, 48)
    // Draw truncates the scaled position, but this call keeps the fraction: the left is 3 x 1.5 =
    // 4.5 and the right 4.5 + 30 - 0.5 = 34.0. Truncating would give 33.5.
    list.DrawRegion(0, 0, 20.0f, 0.0f, 0.5f, 0.0f, 1.0f);
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].left, 18.5f);
    EXPECT_EQ(quads[0].top, 47.5f);
    // At ((0 + 3) x 1.5, (0 + 4) x 2), 20 x 1.5 wide and 16 x 2 high.
    EXPECT_EQ(quads[1].right, 34.0f);
    // 4 x 2 = 8 for the top, plus 32, less the half pixel.
    EXPECT_EQ(quads[1].bottom, 39.5f);
    list.Clear();
}

TEST_F(SpriteTest, CaptionsUseTheirStyleOrTheOutlinedCentredFallback) {
    CSpriteList list;
    std::strcpy(list.m_szCaption, "ok");
    list.m_nCaptionStyle = 5;  // not in the table
    // Centring gives 100 - 14 / 2 = 93 and 50 - 16 / 2 = 42. The outline copies go below, above,
    // left and right, and the text comes last so that it lies on top.
    list.DrawCaption(100, 50);
    // Style font 0: "ok" is 14 x 16; centred and outlined in black.
    EXPECT_EQ(TextLines(), (std::vector<std::string>{
                               Line("style0", 93, 43, 0xFF000000, "ok"),
                               Line("style0", 93, 41, 0xFF000000, "ok"),
                               Line("style0", 92, 42, 0xFF000000, "ok"),
                               Line("style0", 94, 42, 0xFF000000, "ok"),
                               Line("style0", 93, 42, kWhite, "ok"),
                           }));

    mark_ = Device()->Mark();
    // Now the style is found: the text takes its colour and style font 1, and starts at the given
    // point without outline.
    host_.styles[5] = ButtonTextStyle{0xFF123456, 0xFF000000, 1, 0};
    list.DrawCaption(100, 50);
    EXPECT_EQ(TextLines(), std::vector<std::string>{Line("style1", 100, 50, 0xFF123456, "ok")});

    mark_ = Device()->Mark();
    // The box wins over the style that is still set. In the default font "ok" is 14 x 13, so the
    // shift is (40 - 14) / 2 = 13 and (33 - 13) / 2 = 10.
    list.m_nCaptionBoxWidth = 40;
    list.m_nCaptionBoxHeight = 33;
    list.DrawCaption(100, 50);
    EXPECT_EQ(TextLines(), std::vector<std::string>{Line("default", 113, 60, kWhite, "ok")})
        << "a caption box centres it in white";

    mark_ = Device()->Mark();
    // Checked ahead of the box and the style, which are both still set; the list has no entry
    // whose size could give a centre.
    list.m_bCentered = 1;
    list.DrawCaption(100, 50);
    EXPECT_TRUE(TextLines().empty()) << "centred on no image: nothing";
}

}  // namespace
}  // namespace render_test
