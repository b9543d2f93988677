// Floating numbers on the record backend: the digit texture, which quads a number draws, their
// colours, geometry and states.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "effect/hit_render.h"
#include "platform/math/matrix.h"
#include "tests/effect/hit_fixture.h"
#include "tests/model/model_fixture.h"

namespace effect_test {
namespace {

namespace fvf = plat::gfx::fvf;
using model_test::ModelTest;
using plat::gfx::ITexture;
using plat::gfx::PrimitiveType;
using plat::gfx::RecordedDraw;
using plat::gfx::Ref;
using plat::gfx::ResourceType;
using plat::gfx::Result;
using plat::gfx::SurfaceDesc;
using plat::gfx::TransformType;
using plat::math::Matrix;

// Checks what a floating number sends to the device, using a backend that records calls instead of
// drawing. A test sets up a CHitRender, draws it through DrawNumber and reads back the recorded
// quads, or the full list of state changes. The digit texture is shared by all numbers through
// static calls, so it is loaded once and released in TearDown. Most geometry tests skip loading
// it, because texture coordinates are recorded either way. This constant is one digit's width in
// u: digit 3 starts at 0.07617, and digit 9 ends at 0.2539.
constexpr float kDigitU = 0.02539f;

// Holds the recording device and the helpers that turn one Draw call into a list of quads.
class HitRenderTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        CreateDevice();
    }
    void TearDown() override {
        // The digits belong to the class and not to a number, so they outlive each test's objects.
        // They are released before the base fixture is torn down, and the next test starts without
        // them.
        CHitRender::ReleaseDigits();
        ModelTest::TearDown();
    }

    // Only makes the file available; a test must still call LoadDigits before numbers are
    // textured.
    void MountDigits(uint32_t width = 512, uint32_t height = 64) {
        AddFile(kDigitsArchivePath, velmor::test::WriteDigitTexture(width, height));
        Mount();
    }

    // Returns only the draws recorded since this call began. The mark stays in mark_, so a test
    // can afterwards read the state lines of the same number, and the next call moves it.
    std::vector<RecordedDraw> DrawNumber(CHitRender& number) {
        mark_ = device_->Mark();
        number.Draw();
        return device_->Draws(mark_);
    }

    // The digit a quad shows, from its left u.
    static int DigitOf(const RecordedDraw& d) {
        // Vertex 0 is the quad's top left corner, so its u is the digit times the band width.
        // Rounding matters: a quotient a hair below 3 would be cut to 2 by a plain cast.
        return static_cast<int>(std::lround(d.TexCoord(0).x / kDigitU));
    }

    size_t mark_ = 0;
};

// With these values an untouched number draws a single opaque white 0, so other tests need to set
// only the fields they are about.
TEST_F(HitRenderTest, NewNumberHasItsDefaults) {
    const CHitRender n;
    EXPECT_EQ(n.m_fAlpha, 1.0f);
    EXPECT_EQ(n.m_fSize, 0.3f);
    EXPECT_EQ(n.m_fLife, 1.0f);
    EXPECT_EQ(n.m_vPosition.x, 0.0f);
    EXPECT_EQ(n.m_wValue, 0);
    EXPECT_EQ(n.m_byColour, 0);
    EXPECT_EQ(n.m_byKind, 0);
    EXPECT_EQ(n.m_bOwnPlayer, 0);
}

TEST_F(HitRenderTest, DigitsLoadAtTheFilesOwnSizeWithOneLevelAndReload) {
    // A size other than the helper's default, so that a size fixed in the loader would show.
    MountDigits(256, 32);
    ASSERT_TRUE(CHitRender::LoadDigits());
    const uint32_t textures = device_->LiveCount(ResourceType::Texture);
    ASSERT_TRUE(CHitRender::LoadDigits()) << "a second load replaces the first";
    EXPECT_EQ(device_->LiveCount(ResourceType::Texture), textures);

    // The texture is reached only through what a draw binds to stage 0, hence a number is drawn
    // before the description is read.
    CHitRender n;
    DrawNumber(n);
    const Ref<ITexture> texture = device_->GetTexture(0);
    ASSERT_TRUE(texture);
    SurfaceDesc desc;
    ASSERT_EQ(texture->GetLevelDesc(0, desc), Result::Ok);
    EXPECT_EQ(desc.width, 256u);
    EXPECT_EQ(desc.height, 32u);
    EXPECT_EQ(texture->LevelCount(), 1u) << "no mip chain";
}

// Failing to load is not fatal for drawing: 42 still gives two quads, with texture id 0, meaning
// none is bound.
TEST_F(HitRenderTest, MissingDigitTextureLoadsNothingAndNumbersDrawUntextured) {
    Mount();
    EXPECT_FALSE(CHitRender::LoadDigits());
    CHitRender n;
    n.m_wValue = 42;
    const std::vector<RecordedDraw> draws = DrawNumber(n);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].textures[0], 0u);
}

// Digits sit two sizes apart and the row is centred on x = 0. For 1005 at size 0.5 the first
// centre is -(4 - 1) x 0.5 = -1.5, the others follow at -0.5, 0.5 and 1.5, and the first quad
// spans -2 to -1.
TEST_F(HitRenderTest, DigitsAreCentredMostSignificantFirstWithInnerZeros) {
    struct Case {
        uint16_t value;
        std::vector<int> digits;
    };
    // Zero must still show one digit, zeros inside or at the end of a number must not be dropped,
    // and 65535 is the largest value the 16-bit field can hold.
    const Case cases[] = {
        {0, {0}},
        {7, {7}},
        {10, {1, 0}},
        {1005, {1, 0, 0, 5}},
        {10000, {1, 0, 0, 0, 0}},
        {65535, {6, 5, 5, 3, 5}},
    };
    const float s = 0.5f;
    for (const Case& c : cases) {
        CHitRender n;
        n.m_fSize = s;
        n.m_wValue = c.value;
        const std::vector<RecordedDraw> draws = DrawNumber(n);
        ASSERT_EQ(draws.size(), c.digits.size()) << c.value;
        const float first = -static_cast<float>(c.digits.size() - 1) * s;
        for (size_t i = 0; i < draws.size(); ++i) {
            const float offset = first + 2.0f * s * static_cast<float>(i);
            EXPECT_EQ(DigitOf(draws[i]), c.digits[i]) << c.value << " digit " << i;
            EXPECT_NEAR(draws[i].Position(0).x, offset - s, 1e-5f) << c.value << " digit " << i;
            EXPECT_NEAR(draws[i].Position(1).x, offset + s, 1e-5f) << c.value << " digit " << i;
        }
    }
}

TEST_F(HitRenderTest, DigitQuadIsAStripOfTheDigitsBand) {
    CHitRender n;
    n.m_fSize = 0.25f;
    n.m_wValue = 9;
    const std::vector<RecordedDraw> draws = DrawNumber(n);
    ASSERT_EQ(draws.size(), 1u);
    const RecordedDraw& d = draws[0];
    EXPECT_EQ(d.type, PrimitiveType::TriangleStrip);
    EXPECT_EQ(d.primCount, 2u);
    EXPECT_TRUE(d.userMemory);
    EXPECT_EQ(d.fvf, fvf::Xyz | fvf::Diffuse | fvf::Tex1);
    ASSERT_EQ(d.vertexCount, 4u);
    // The height is the quad's width of two sizes times 1.1875, here 0.59375. The base lies at y =
    // 0, so a number stands on its position instead of being centred on it.
    const float h = 0.25f * 2 * 1.1875f;
    const float u0 = 9 * kDigitU, u1 = 10 * kDigitU;
    // Columns are x, y, z, u, v. The rows run top left, top right, bottom left, bottom right, the
    // order in which a strip of two triangles covers the quad.
    const float expected[4][5] = {{-0.25f, h, 0, u0, 0},
                                  {0.25f, h, 0, u1, 0},
                                  {-0.25f, 0, 0, u0, 0.5625f},
                                  {0.25f, 0, 0, u1, 0.5625f}};
    for (uint32_t v = 0; v < 4; ++v) {
        EXPECT_NEAR(d.Position(v).x, expected[v][0], 1e-6f) << v;
        EXPECT_NEAR(d.Position(v).y, expected[v][1], 1e-6f) << v;
        EXPECT_EQ(d.Position(v).z, 0.0f) << v;
        EXPECT_FLOAT_EQ(d.TexCoord(v).x, expected[v][3]) << v;
        EXPECT_FLOAT_EQ(d.TexCoord(v).y, expected[v][4]) << v;
    }
}

TEST_F(HitRenderTest, ColoursFollowTheClassTheOwnPlayerAndTheAlpha) {
    struct Case {
        const char* what;
        uint8_t colour;
        int32_t own;
        float alpha;
        uint32_t diffuse;
    };
    const Case cases[] = {
        {"white", 0, 0, 1.0f, 0xFFFFFFFF},
        {"red on the own player", 0, 1, 1.0f, 0xFFFF0000},
        {"class 2 red on the own player", 2, 1, 1.0f, 0xFFFF0000},
        {"green", 3, 0, 1.0f, 0xFF00FF00},
        {"green stays on the own player", 3, 1, 1.0f, 0xFF00FF00},
        {"class 5 green", 5, 0, 1.0f, 0xFF00FF00},
        {"half faded: 0.5 x 255 + 0.5 = 128", 0, 0, 0.5f, 0x80FFFFFF},
        {"0.1 x 255 + 0.5 = 26", 3, 0, 0.1f, 0x1A00FF00},
        {"faded past zero", 0, 0, -0.3f, 0x00FFFFFF},
        {"above one", 0, 1, 1.7f, 0xFFFF0000},
    };
    for (const Case& c : cases) {
        CHitRender n;
        // One digit means one quad, so its four vertices carry every colour the number uses.
        n.m_wValue = 5;
        n.m_byColour = c.colour;
        n.m_bOwnPlayer = c.own;
        n.m_fAlpha = c.alpha;
        const std::vector<RecordedDraw> draws = DrawNumber(n);
        ASSERT_EQ(draws.size(), 1u) << c.what;
        for (uint32_t v = 0; v < 4; ++v) {
            EXPECT_EQ(draws[0].Diffuse(v), c.diffuse) << c.what;
        }
    }
}

// Colour 6 must return before touching the device: the recorded lines, not just the draws, have to
// be empty. It takes precedence over the kind, so burst and word stay hidden too.
TEST_F(HitRenderTest, ColourSixDrawsNothingAtAll) {
    for (uint8_t kind : {0, 1, 2}) {
        CHitRender n;
        n.m_wValue = 123;
        n.m_byColour = 6;
        n.m_byKind = kind;
        DrawNumber(n);
        EXPECT_TRUE(device_->Lines(mark_).empty()) << "kind " << int{kind};
    }
}

TEST_F(HitRenderTest, CriticalShowsTheBurstThenTheDigits) {
    CHitRender n;
    n.m_fSize = 0.5f;
    n.m_wValue = 38;
    n.m_byKind = 1;
    n.m_bOwnPlayer = 1;
    n.m_fAlpha = 0.5f;
    const std::vector<RecordedDraw> draws = DrawNumber(n);
    ASSERT_EQ(draws.size(), 3u);
    const RecordedDraw& burst = draws[0];
    // At size 0.5 the burst is 2.6 high and reaches 4.5 to each side, nine times the size. Its u
    // range starts at 0.2539, where the band of digit 9 ends.
    const float h = 0.5f * 2 * 2.6f;
    EXPECT_NEAR(burst.Position(0).x, -4.5f, 1e-5f);
    EXPECT_NEAR(burst.Position(0).y, h, 1e-5f);
    EXPECT_NEAR(burst.Position(3).x, 4.5f, 1e-5f);
    EXPECT_EQ(burst.Position(3).y, 0.0f);
    EXPECT_FLOAT_EQ(burst.TexCoord(0).x, 0.2539f);
    EXPECT_FLOAT_EQ(burst.TexCoord(0).y, 0.0f);
    EXPECT_FLOAT_EQ(burst.TexCoord(3).x, 0.623f);
    EXPECT_FLOAT_EQ(burst.TexCoord(3).y, 1.0f);
    EXPECT_EQ(burst.Diffuse(0), 0x80FFFFFFu) << "white even on the own player";
    EXPECT_EQ(DigitOf(draws[1]), 3);
    EXPECT_EQ(DigitOf(draws[2]), 8);
    EXPECT_EQ(draws[1].Diffuse(0), 0x80FF0000u);
}

// Kind 3 and the arbitrary 200 behave like kind 2, so a kind above 1 is not rejected. The value
// 999 would add three quads if the digits were drawn as well.
TEST_F(HitRenderTest, WordKindsShowTheWordAndNoDigits) {
    for (uint8_t kind : {2, 3, 200}) {
        for (int32_t own : {0, 1}) {
            CHitRender n;
            n.m_fSize = 0.5f;
            n.m_wValue = 999;
            n.m_byKind = kind;
            n.m_bOwnPlayer = own;
            const std::vector<RecordedDraw> draws = DrawNumber(n);
            ASSERT_EQ(draws.size(), 1u) << "kind " << int{kind};
            const RecordedDraw& word = draws[0];
            // The half width is 3.6 sizes, 1.8 here, while the height equals that of a digit of
            // the same size. Unlike the burst, the word follows the own player's red.
            EXPECT_NEAR(word.Position(0).x, -1.8f, 1e-5f);
            EXPECT_NEAR(word.Position(0).y, 1.1875f, 1e-5f);
            EXPECT_NEAR(word.Position(3).x, 1.8f, 1e-5f);
            EXPECT_FLOAT_EQ(word.TexCoord(0).x, 0.623f);
            EXPECT_FLOAT_EQ(word.TexCoord(3).x, 0.705f);
            EXPECT_FLOAT_EQ(word.TexCoord(0).y, 0.0f);
            EXPECT_FLOAT_EQ(word.TexCoord(3).y, 0.46875f);
            EXPECT_EQ(word.Diffuse(0), own == 1 ? 0xFFFF0000u : 0xFFFFFFFFu);
        }
    }
}

TEST_F(HitRenderTest, QuadStatesAndTheCameraFacingWorldAtThePosition) {
    MountDigits();
    ASSERT_TRUE(CHitRender::LoadDigits());
    Matrix facing = plat::math::MatrixRotationY(0.7f);
    // A translation that differs from the number's position, so the test can tell that only the
    // camera's rotation is taken over.
    facing.m[3][0] = 50;
    facing.m[3][1] = 60;
    facing.m[3][2] = 70;
    CRenderDevice::Get().m_matInvView = facing;
    CHitRender n;
    n.m_vPosition = {1, 2, 3};
    n.m_wValue = 4;
    const std::vector<RecordedDraw> draws = DrawNumber(n);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NE(draws[0].textures[0], 0u);
    // The quad's corners are relative to the number, so the world matrix carries the placement:
    // the inverse view's rotation turns the quad to the camera, and its translation row is
    // replaced by the position.
    Matrix expectedWorld = facing;
    expectedWorld.m[3][0] = 1;
    expectedWorld.m[3][1] = 2;
    expectedWorld.m[3][2] = 3;
    EXPECT_EQ(device_->GetTransform(TransformType::World), expectedWorld);

    // The lines start at the mark taken inside DrawNumber, so loading the digits leaves no trace
    // here. The comparison is exact and ordered: adding, dropping or moving a state in Draw means
    // updating this list.
    const std::vector<std::string> lines = device_->Lines(mark_);
    const std::vector<std::string> expected = {
        "rs Lighting=false",        "rs SrcBlend=SrcAlpha",     "rs DestBlend=InvSrcAlpha",
        "samp0 MagFilter=Linear",   "samp0 MinFilter=Linear",   "samp0 MipFilter=Linear",
        "tss0 ColorOp=Modulate",    "tss0 ColorArg1=Texture",   "tss0 ColorArg2=Diffuse",
        "tss0 AlphaOp=Modulate",    "tss0 AlphaArg1=Texture",   "tss0 AlphaArg2=Diffuse",
        "rs AlphaBlendEnable=true", "rs AlphaTestEnable=false", "rs ZWriteEnable=false",
        "fvf Xyz|Diffuse|Tex1",
    };
    // Sixteen fixed lines plus the texture, the world transform and the draw make nineteen. Those
    // three are matched by their beginnings only, as the rest of each line holds values such as
    // the texture's id.
    ASSERT_EQ(lines.size(), expected.size() + 3);
    EXPECT_EQ(lines[0].rfind("texture 0 tex#", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("transform World", 0), 0u) << lines[1];
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lines[i + 2], expected[i]) << i;
    }
    EXPECT_EQ(lines.back().rfind("draw TriangleStrip 2", 0), 0u) << lines.back();
}

}  // namespace
}  // namespace effect_test
