#include "ui/framework/view/ui_renderer.h"

#include <gtest/gtest.h>

#include "tests/ui/framework/view/view_fixture.h"

namespace view_test {
namespace {

struct Corner {
    float x, y;
};

// The corners of a recorded fan, in the order drawn, moved back by the half pixel.
std::vector<Corner> Corners(const RecordedDraw& draw) {
    std::vector<Corner> corners;
    for (uint32_t i = 0; i < draw.vertexCount; ++i) {
        corners.push_back({draw.Position(i).x + 0.5f, draw.Position(i).y + 0.5f});
    }
    return corners;
}

class RendererTest : public ViewTest {};

TEST_F(RendererTest, QuadIsOneFanOfFourPreTransformedVertices) {
    CUI_Renderer2D renderer;
    const UI_UV uv{0.1f, 0.2f, 0.7f, 0.9f};
    EXPECT_EQ(renderer.DrawQuad(0x80112233, {10, 20}, {50, 22}, {12, 60}, {48, 64}, uv, 0.25f),
              Result::Ok);

    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    const RecordedDraw& d = draws[0];
    EXPECT_EQ(d.type, PrimitiveType::TriangleFan);
    EXPECT_EQ(d.primCount, 2u);
    EXPECT_TRUE(d.userMemory);
    EXPECT_EQ(d.fvf, fvf::XyzRhw | fvf::Diffuse | fvf::Tex1);
    EXPECT_EQ(d.stride, 28u);
    EXPECT_EQ(d.textures[0], 0u);  // no texture: drawn untextured
    ASSERT_EQ(d.vertexCount, 4u);
    // Top-left, top-right, bottom-right, bottom-left, half a pixel up and left.
    const float expected[4][4] = {{9.5f, 19.5f, 0.1f, 0.2f},
                                  {49.5f, 21.5f, 0.7f, 0.2f},
                                  {47.5f, 63.5f, 0.7f, 0.9f},
                                  {11.5f, 59.5f, 0.1f, 0.9f}};
    for (uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(d.Position(i).x, expected[i][0]);
        EXPECT_FLOAT_EQ(d.Position(i).y, expected[i][1]);
        EXPECT_FLOAT_EQ(d.Position(i).z, 1.0f);  // the depth has no effect in 2D
        EXPECT_FLOAT_EQ(d.Position(i).w, 1.0f);
        EXPECT_EQ(d.Diffuse(i), 0x80112233u);
        EXPECT_FLOAT_EQ(d.TexCoord(i).x, expected[i][2]);
        EXPECT_FLOAT_EQ(d.TexCoord(i).y, expected[i][3]);
    }
}

TEST_F(RendererTest, ThreeDimensionalQuadTakesTheDepthAsZAndTheTextureOnStageZero) {
    auto texture = Device()->CreateTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed);
    ASSERT_TRUE(texture);
    CUI_Renderer3D renderer;
    renderer.texture = texture.Get();
    renderer.DrawQuad(0xFFFFFFFF, {0, 0}, {4, 0}, {0, 4}, {4, 4}, UI_UV{}, 0.25f);

    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NE(draws[0].textures[0], 0u);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(draws[0].Position(i).z, 0.25f);
        EXPECT_FLOAT_EQ(draws[0].Position(i).w, 1.0f);
    }
}

const float kSplitsU[4] = {0.0f, 0.25f, 0.75f, 1.0f};
const float kSplitsV[4] = {0.0f, 0.5f, 0.75f, 1.0f};
const UI_UV kCentre{0.25f, 0.5f, 0.75f, 0.75f};

TEST_F(RendererTest, NineSliceKeepsTheBordersAtImageSizeAndStretchesTheCentre) {
    CUI_Renderer2D renderer;
    // A 32 x 16 image in a 100 x 60 quad at (10, 20): borders 8 and 8 across, 8 and 4 down.
    renderer.DrawNineSlice(0xFF00FF00, 32, 16, {10, 20}, {110, 20}, {10, 80}, {110, 80}, kSplitsU,
                           kSplitsV, kCentre, 1.0f);

    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 9u);
    const float xs[4] = {10, 18, 102, 110};
    const float ys[4] = {20, 28, 76, 80};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const int row = i / 3;
        const int column = i % 3;
        const auto c = Corners(draws[static_cast<size_t>(i)]);
        ASSERT_EQ(c.size(), 4u);
        EXPECT_NEAR(c[0].x, xs[column], 1e-4);
        EXPECT_NEAR(c[0].y, ys[row], 1e-4);
        EXPECT_NEAR(c[2].x, xs[column + 1], 1e-4);
        EXPECT_NEAR(c[2].y, ys[row + 1], 1e-4);
        const RecordedDraw& d = draws[static_cast<size_t>(i)];
        EXPECT_FLOAT_EQ(d.TexCoord(0).x, kSplitsU[column]);
        EXPECT_FLOAT_EQ(d.TexCoord(0).y, kSplitsV[row]);
        EXPECT_FLOAT_EQ(d.TexCoord(2).x, kSplitsU[column + 1]);
        EXPECT_FLOAT_EQ(d.TexCoord(2).y, kSplitsV[row + 1]);
        EXPECT_EQ(d.Diffuse(0), 0xFF00FF00u);
    }
}

TEST_F(RendererTest, NineSlicePiecesFollowASkewedQuadBilinearly) {
    CUI_Renderer2D renderer;
    // Top edge 0..100 at y 0, bottom edge 20..120 at y 40: a parallelogram.
    renderer.DrawNineSlice(0xFFFFFFFF, 20, 20, {0, 0}, {100, 0}, {20, 40}, {120, 40}, kSplitsU,
                           kSplitsV, kCentre, 1.0f);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 9u);
    // fx1 = 20 x 0.25 / 100 = 0.05, fy1 = 20 x 0.5 / 40 = 0.25: (0.05 x 100 + 0.25 x 20, 10).
    const auto centre = Corners(draws[4]);
    EXPECT_NEAR(centre[0].x, 10.0f, 1e-4);
    EXPECT_NEAR(centre[0].y, 10.0f, 1e-4);
}

TEST_F(RendererTest, NineSliceNarrowerThanItsBordersOverlapsThemUnclamped) {
    CUI_Renderer2D renderer;
    // W = 10 for a 32-wide image: fx1 = 0.8, fx2 = (10 - 8) / 10 = 0.2.
    renderer.DrawNineSlice(0xFFFFFFFF, 32, 16, {0, 0}, {10, 0}, {0, 60}, {10, 60}, kSplitsU,
                           kSplitsV, kCentre, 1.0f);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 9u);
    const auto centreColumn = Corners(draws[1]);
    EXPECT_NEAR(centreColumn[0].x, 8.0f, 1e-4);
    EXPECT_NEAR(centreColumn[1].x, 2.0f, 1e-4);  // right of the piece left of its left
}

TEST_F(RendererTest, NineSliceOfNoWidthOrHeightDrawsNothing) {
    CUI_Renderer2D renderer;
    renderer.DrawNineSlice(0xFFFFFFFF, 32, 16, {5, 5}, {5, 5}, {5, 40}, {5, 40}, kSplitsU, kSplitsV,
                           kCentre, 1.0f);
    renderer.DrawNineSlice(0xFFFFFFFF, 32, 16, {5, 5}, {40, 5}, {5, 5}, {40, 5}, kSplitsU, kSplitsV,
                           kCentre, 1.0f);
    EXPECT_TRUE(Draws().empty());
}

}  // namespace
}  // namespace view_test
