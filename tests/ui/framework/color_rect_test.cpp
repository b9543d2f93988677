/*
 * Draws one plain coloured rectangle and checks its vertices and the texture stage states set
 * around it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/framework/ui_fixture.h"
#include "ui/framework/window/color_rect.h"

namespace ui_test {
namespace {

TEST_F(UiTest, AColourRectangleIsOneQuadInTheVertexColourAndPutsStageZeroBack) {
    Mark();
    // The arguments after the colour are left, top, width and height, so the right edge is 10 + 30
    // - 0.5 = 39.5 and the bottom 20 + 7 - 0.5 = 26.5.
    DrawColorRect(0x9A1D1F24, 10, 20, 30, 7);
    const std::vector<RecordedDraw> draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    const RecordedDraw& quad = draws[0];
    EXPECT_EQ(quad.type, PrimitiveType::TriangleFan);
    EXPECT_EQ(quad.primCount, 2u);
    EXPECT_EQ(quad.textures[0], 0u) << "no texture";
    // Corners half a pixel up and left: 30 wide, 7 high.
    const float x[4] = {9.5f, 39.5f, 39.5f, 9.5f};
    const float y[4] = {19.5f, 19.5f, 26.5f, 26.5f};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(quad.Position(i).x, x[i]) << i;
        EXPECT_EQ(quad.Position(i).y, y[i]) << i;
        EXPECT_EQ(quad.Diffuse(i), 0x9A1D1F24u) << i;
    }
    // Colour and alpha from the vertex for the quad, then texture times current again.
    const std::vector<std::string> stages = Device()->Lines(EventKind::StageState, mark_);
    // The order matters: the first four lines make stage zero ignore the texture, and the other
    // six must follow the quad, or later textured draws would come out in plain vertex colour.
    const std::vector<std::string> expected = {"tss0 ColorOp=SelectArg1", "tss0 ColorArg1=Diffuse",
                                               "tss0 AlphaOp=SelectArg1", "tss0 AlphaArg1=Diffuse",
                                               "tss0 ColorOp=Modulate",   "tss0 ColorArg1=Texture",
                                               "tss0 ColorArg2=Current",  "tss0 AlphaOp=Modulate",
                                               "tss0 AlphaArg1=Texture",  "tss0 AlphaArg2=Current"};
    EXPECT_EQ(stages, expected);
}

}  // namespace
}  // namespace ui_test
