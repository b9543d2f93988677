// The gamble area's board after a won deal, drawn by OpenGL: a piece of the won line in the won
// picture, a piece of a line only bought in the other, and a face-up card in its face.
#include <gtest/gtest.h>

#include "tests/ui/framework/ui_gl_fixture.h"
#include "tests/ui/trade/gamble_fixture.h"

namespace {

using GlGambleTest = ui_test::GambleScene<render_test::UiGlTest, 1000, 800>;

TEST_F(GlGambleTest, AWonDealLightsItsLineAndShowsTheFaces) {
    Open();
    Bet(200, 9800);  // lines 0 (middle row) and 1 (top row)
    Deal({9, 1, 2, 4, 4, 4, 5, 6, 7}, true, 600, false);
    ASSERT_TRUE(RunUntilState(0));
    ASSERT_TRUE(gamble_->LineWon(0));
    ASSERT_FALSE(gamble_->LineWon(1));
    const velmor::test::Picture picture = Frame([&] { gamble_->Render(); });
    // Between cards 3 and 4 of the middle row, and between cards 0 and 1 of the top row.
    EXPECT_EQ(At(picture, kOriginX + 396, kOriginY + 324), 0xFFFF0000u);
    EXPECT_EQ(At(picture, kOriginX + 396, kOriginY + 194), 0xFF00FF00u);
    // Card 0's centre.
    EXPECT_EQ(At(picture, kOriginX + 287 + 40, kOriginY + 109 + 60),
              velmor::test::GambleFaceColour(9));
}

}  // namespace
