/*
 * Checks the pieces that windows are framed with: the nine-slice box drawn from the shared frame
 * images, a single sprite image's load and release, and the title bar with its buttons. The box
 * and the image must draw nothing once their textures are gone.
 */
#include <gtest/gtest.h>

#include "tests/ui/framework/ui_fixture.h"
#include "ui/framework/window/frame_box.h"

namespace ui_test {
namespace {

TEST_F(UiTest, AFrameBoxIsANineSliceSixPixelsLargerThanAsked) {
    ASSERT_EQ(LoadFrameImages(), 1);
    Mark();
    // The arguments are image index, height, left, top, width and colour. Six pixels are added
    // both ways: 10 + 100 + 6 = 116 and 20 + 13 + 6 = 39.
    DrawFrameBox(0, 13, 10, 20, 100, 0x80FFFFFF);
    const NineSlice s = NineSliceAt();
    EXPECT_EQ(Draws().size(), 9u);
    EXPECT_EQ(s.left, 10.0f);
    EXPECT_EQ(s.top, 20.0f);
    EXPECT_EQ(s.right, 116.0f);
    EXPECT_EQ(s.bottom, 39.0f);
    const float splits[4] = {0.0f, 0.125f, 0.875f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.u[i], splits[i]) << i;
        EXPECT_EQ(s.v[i], splits[i]) << i;
    }
    EXPECT_EQ(s.color, 0x80FFFFFFu);

    Mark();
    // Index 3 and a negative index have no image to draw from and are skipped.
    DrawFrameBox(3, 13, 10, 20, 100, 0xFFFFFFFF);
    DrawFrameBox(-1, 13, 10, 20, 100, 0xFFFFFFFF);
    EXPECT_TRUE(Draws().empty());

    ReleaseFrameImages();
    Mark();
    DrawFrameBox(1, 13, 10, 20, 100, 0xFFFFFFFF);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(UiTest, ReleasingAnImageTwiceIsHarmlessAndKeepsItsSize) {
    CSpriteImage image;
    ASSERT_EQ(image.Load("data/interface", "Common/tipbox.tga", 32, 32), 1);
    image.Release();
    image.Release();
    EXPECT_FALSE(image.IsLoaded());
    // The size is the one given to Load and survives the release, so layout code can still read
    // it.
    EXPECT_EQ(image.m_fWidth, 32.0f);
    Mark();
    image.Draw(0, 0);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(UiTest, TheWindowBarLaysItsButtonsAlongTheTopEdge) {
    // Set before the bar is built, because the constructor places the buttons from the screen
    // width: 1000 - 32 = 968 for the first.
    g_nScreenWidth = 1000;
    const CWindowBar bar;
    EXPECT_EQ(bar.m_fY, -32.0f);
    EXPECT_TRUE(bar.m_Background.IsLoaded());
    EXPECT_EQ(bar.m_Background.m_fWidth, 1024.0f);

    struct Want {
        int32_t x, y, drawW, hitW, hitH;
        float overLeft, top, bottom;
    };
    // Buttons 2 and 3 share one place at x = 936. The other y values are the bar's -32 plus 2;
    // button 4 sits at 2 instead.
    const Want want[CWindowBar::kButtonCount] = {
        {968, -30, 32, 22, 22, 0.25f, 0.75f, 0.875f}, {904, -30, 32, 22, 22, 0.25f, 0.375f, 0.5f},
        {936, -30, 32, 22, 22, 0.25f, 0.5f, 0.625f},  {936, -30, 32, 22, 22, 0.25f, 0.625f, 0.75f},
        {0, 2, 32, 20, 20, 0.25f, 0.0f, 1.0f},        {0, -30, 128, 22, 22, 0.0f, 0.25f, 0.375f},
    };
    for (int i = 0; i < CWindowBar::kButtonCount; ++i) {
        const CButton& b = bar.m_Buttons[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(b.m_nX, want[i].x);
        EXPECT_EQ(b.m_nY, want[i].y);
        EXPECT_EQ(b.m_nDrawWidth, want[i].drawW);
        EXPECT_EQ(b.m_nDrawHeight, 32);
        EXPECT_EQ(b.m_nHitWidth, want[i].hitW);
        EXPECT_EQ(b.m_nHitHeight, want[i].hitH);
        EXPECT_EQ(b.m_nMode, kButtonPushStates);
        EXPECT_NE(b.m_pTexture, nullptr);
        EXPECT_EQ(b.m_Rects[1].left, want[i].overLeft);
        EXPECT_EQ(b.m_Rects[2].top, want[i].top);
        EXPECT_EQ(b.m_Rects[2].bottom, want[i].bottom);
    }
    // A right edge of 0 marks the unused state rectangle.
    EXPECT_EQ(bar.m_Buttons[0].m_Rects[3].right, 0.0f);  // no selected look
    EXPECT_EQ(bar.m_Buttons[4].m_Rects[3].left, 0.5f);
    EXPECT_EQ(bar.m_Buttons[4].m_Rects[4].left, 0.75f);
    EXPECT_EQ(bar.m_Buttons[4].m_Rects[4].right, 1.0f);
}

}  // namespace
}  // namespace ui_test
