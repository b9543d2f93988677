/*
 * Puts real scroll bars in a root view, drives them through SetValue, SetFlags or scripted mouse
 * frames, and reads back the value, the part rectangles and the recorded draws. The value between
 * 0 and 1 ties it together: setting it places thumb and fill, and dragging the thumb works it out
 * again from the thumb's place. A thumb a tenth of the bar long leaves nine tenths as track, so on
 * a 200 pixel bar it runs from 0 to 180. Mouse positions are screen positions, 100 right of and 50
 * below the bar's own.
 */
#include "ui/framework/view/ui_scroll_bar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "tests/ui/framework/view/view_fixture.h"
#include "ui/framework/view/ui_button.h"

namespace view_test {
namespace {

// A bar at (100, 50) in a transparent 400 x 400 root.
class ViewScrollBarTest : public RootedViewTest {
protected:
    // The root owns the bar and root_ owns the root, so the returned pointer is dead once root_ is
    // reset or MakeBar runs again.
    CUI_ScrollBar* MakeBar(float w, float h, int32_t flags) {
        return InRoot(new CUI_ScrollBar(Rect(100, 50, w, h), flags));
    }
};

// NaN compares false with both limits, so plain range checks could let it through; it has to end
// as 0, while infinity stops at the upper limit just as 1.5 does.
TEST_F(ViewScrollBarTest, ValueIsLimitedToZeroToOne) {
    CUI_ScrollBar* bar = MakeBar(200, 20, kScrollHorizontal | kScrollBarThumb);
    const struct {
        float in, out;
    } cases[] = {{1.5f, 1.0f},
                 {-0.2f, 0.0f},
                 {0.25f, 0.25f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                 {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const auto& c : cases) {
        bar->SetValue(c.in);
        EXPECT_FLOAT_EQ(bar->Value(), c.out) << c.in;
    }
}

// The orientation flag decides the layout, not the bar's shape: this wide bar scrolls vertically,
// so its thumb is 200 wide and 20 / 10 = 2 high.
TEST_F(ViewScrollBarTest, ConstructionMakesTheAskedParts) {
    CUI_ScrollBar* bar = MakeBar(200, 20, kScrollVertical | kScrollBarFill | kScrollBarThumb);
    EXPECT_EQ(bar->m_nViewType, kViewScrollBar);
    EXPECT_EQ(bar->m_nOrientation, kScrollVertical);
    EXPECT_EQ(bar->m_bHasThumb, 1);
    EXPECT_EQ(bar->m_bHasFill, 1);
    ASSERT_NE(bar->Thumb(), nullptr);
    ASSERT_NE(bar->FillView(), nullptr);
    // Vertical: the thumb a tenth of the height, the fill empty.
    EXPECT_EQ(bar->Thumb()->m_Area, Rect(0, 0, 200, 2));
    EXPECT_EQ(bar->FillView()->m_Area, Rect(0, 0, 200, 0));
    EXPECT_EQ(bar->Thumb()->MouseListener(), bar->ThumbListener());
    EXPECT_EQ(bar->ThumbListener()->m_nRefCount, 2);  // the bar's and the thumb's

    // Without the part flags there is neither a child view nor a listener, so callers of these
    // getters have to expect null.
    CUI_ScrollBar plain(Rect(0, 0, 50, 10), kScrollHorizontal);
    EXPECT_EQ(plain.Thumb(), nullptr);
    EXPECT_EQ(plain.FillView(), nullptr);
    EXPECT_EQ(plain.ThumbListener(), nullptr);
    plain.SetValue(0.5f);  // nothing to move, the value is kept
    EXPECT_FLOAT_EQ(plain.Value(), 0.5f);
}

TEST_F(ViewScrollBarTest, ThumbSitsAtTheValueAlongTheTrack) {
    CUI_ScrollBar* h = MakeBar(200, 20, kScrollHorizontal | kScrollBarThumb);
    h->SetValue(0.5f);
    // The thumb's corner is the value times the track: 0.5 x (200 - 20) = 90.
    EXPECT_EQ(h->Thumb()->m_Area, Rect(90, 0, 20, 20));
    // Drops the horizontal bar with its tree; h must not be used below.
    root_.reset();

    CUI_ScrollBar* v = MakeBar(20, 200, kScrollVertical | kScrollBarThumb);
    v->SetValue(0.5f);
    EXPECT_EQ(v->Thumb()->m_Area, Rect(0, 90, 20, 20));
    v->SetValue(1.0f);
    EXPECT_FLOAT_EQ(v->Thumb()->m_Area.y, 180);
}

// Fill and texture are cut by the same factor, so the image is uncovered rather than squeezed. The
// right edge is 0.2 + (0.6 - 0.2) x 0.5 = 0.4, and the vertical bar's bottom edge 0.2 + (0.6 -
// 0.2) x 0.25 = 0.3.
TEST_F(ViewScrollBarTest, FillGrowsWithTheValueAndItsTextureWithIt) {
    CUI_ScrollBar* h = MakeBar(200, 20, kScrollHorizontal | kScrollBarFill);
    h->m_FillRect = UI_UV{0.2f, 0.1f, 0.6f, 0.9f};
    h->SetValue(0.5f);
    EXPECT_EQ(h->FillView()->m_Area, Rect(0, 0, 100, 20));
    EXPECT_FLOAT_EQ(h->FillView()->m_Present.uRight, 0.4f);
    root_.reset();

    CUI_ScrollBar* v = MakeBar(20, 200, kScrollVertical | kScrollBarFill);
    v->m_FillRect = UI_UV{0.0f, 0.2f, 1.0f, 0.6f};
    v->SetValue(0.25f);
    EXPECT_EQ(v->FillView()->m_Area, Rect(0, 0, 20, 50));
    EXPECT_FLOAT_EQ(v->FillView()->m_Present.vBottom, 0.3f);
}

TEST_F(ViewScrollBarTest, ReversedBarShowsTheRightPartOfItsFillAndMirrorsTheThumb) {
    CUI_ScrollBar* bar =
        MakeBar(200, 20, kScrollHorizontalReverse | kScrollBarFill | kScrollBarThumb);
    EXPECT_EQ(bar->Thumb()->m_Area.width, 20);  // keeps its creation size
    bar->SetValue(0.25f);
    // A reversed bar fills from the right: 0.25 x 200 = 50 wide, so it starts at 200 - 50 = 150.
    EXPECT_EQ(bar->FillView()->m_Area, Rect(150, 0, 50, 20));
    EXPECT_FLOAT_EQ(bar->Thumb()->m_Area.x, 135);  // (200 - 20) x 0.75

    // As drawn: the fill's quad over the right quarter with the texture's right quarter.
    Frame(0, 0);
    Mark();
    bar->FillView()->Draw(Manager().Renderer2D(), 1.0f);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    // Recorded vertices lie half a pixel before the view's edges; with 0.5 added, the fill starts
    // at 100 + 150 = 250 on screen.
    EXPECT_FLOAT_EQ(draws[0].Position(0).x + 0.5f, 250);
    EXPECT_FLOAT_EQ(draws[0].Position(1).x + 0.5f, 300);
    EXPECT_FLOAT_EQ(draws[0].TexCoord(0).x, 0.75f);
    EXPECT_FLOAT_EQ(draws[0].TexCoord(1).x, 1.0f);
}

TEST_F(ViewScrollBarTest, ReversedFillClosesThePixelTheCutsLeaveAtTheRightEdge) {
    CUI_ScrollBar* bar = MakeBar(201, 20, kScrollHorizontalReverse | kScrollBarFill);
    bar->SetValue(0.3f);  // 60.3 wide from 140.7: cut to 60 from 140
    // A width of 60 from 140 would end at 200, one pixel short of the 201 wide bar, so the fill is
    // widened to 61.
    EXPECT_EQ(bar->FillView()->m_Area, Rect(140, 0, 61, 20));
}

TEST_F(ViewScrollBarTest, DraggedThumbFollowsTheMouseAndStopsAtTheEnd) {
    CUI_ScrollBar* bar = MakeBar(200, 20, kScrollHorizontal | kScrollBarThumb);
    bar->SetValue(0.5f);
    Frame(195, 60, kButtonPressed);  // thumb at 190..210 on screen
    EXPECT_EQ(bar->ThumbListener()->m_bDragging, 1);
    // Steps of 10 keep each requested place within the bar's 200 pixels. The thumb reaches 180 at
    // x = 285, and the last two steps are held there.
    for (int32_t x = 205; x <= 305; x += 10) {
        Frame(x, 60, kButtonHeld);
    }
    EXPECT_FLOAT_EQ(bar->Thumb()->m_Area.x, 180);
    EXPECT_FLOAT_EQ(bar->Value(), 1.0f);

    // Released away from the bar: the drag ends and the mouse moves nothing more.
    Frame(305, 200, kButtonReleased);
    EXPECT_EQ(bar->ThumbListener()->m_bDragging, 0);
    Frame(150, 200);
    EXPECT_FLOAT_EQ(bar->Value(), 1.0f);
}

// 90 + (315 - 195) = 210 lies past the bar's width, and such a step is dropped whole instead of
// being cut to 180 like the small overshoots of a slow drag.
TEST_F(ViewScrollBarTest, JumpBeyondTheBarMovesNothing) {
    CUI_ScrollBar* bar = MakeBar(200, 20, kScrollHorizontal | kScrollBarThumb);
    bar->SetValue(0.5f);
    Frame(195, 60, kButtonPressed);
    Frame(315, 60, kButtonHeld);  // would put the thumb at 210
    EXPECT_FLOAT_EQ(bar->Thumb()->m_Area.x, 90);
    EXPECT_FLOAT_EQ(bar->Value(), 0.5f);
    // The jump's end is the new press position: a step from there moves by the step.
    Frame(305, 60, kButtonHeld);
    EXPECT_FLOAT_EQ(bar->Thumb()->m_Area.x, 80);
}

// Unlike a jump to the right, an overshoot to the left leaves the press position at 195. So x =
// 104 still asks for 90 + (104 - 195) = -1 and is ignored, while x = 110 asks for 5 and is taken.
TEST_F(ViewScrollBarTest, OvershootToTheLeftWaitsForTheMouseToComeBack) {
    CUI_ScrollBar* bar = MakeBar(200, 20, kScrollHorizontal | kScrollBarThumb);
    bar->SetValue(0.5f);
    Frame(195, 60, kButtonPressed);
    Frame(95, 60, kButtonHeld);  // 100 to the left of a thumb at 90
    Frame(104, 60, kButtonHeld);
    EXPECT_FLOAT_EQ(bar->Thumb()->m_Area.x, 90);
    Frame(110, 60, kButtonHeld);
    EXPECT_FLOAT_EQ(bar->Thumb()->m_Area.x, 5);
    EXPECT_NEAR(bar->Value(), 5.0f / 180.0f, 1e-6);
}

TEST_F(ViewScrollBarTest, VerticalDragPastTheEndStopsAtTheBottom) {
    CUI_ScrollBar* bar = MakeBar(20, 200, kScrollVertical | kScrollBarThumb);
    Frame(110, 55, kButtonPressed);
    Frame(110, 100, kButtonHeld);
    EXPECT_FLOAT_EQ(bar->Thumb()->m_Area.y, 45);
    EXPECT_NEAR(bar->Value(), 45.0f / 180.0f, 1e-6);
    // 45 + (400 - 100) = 345 is far past the bar, yet a vertical thumb goes to the end of its
    // track where a horizontal one would stay put.
    Frame(110, 400, kButtonHeld);  // beyond the bar: to the end of the track
    EXPECT_FLOAT_EQ(bar->Thumb()->m_Area.y, 180);
    EXPECT_FLOAT_EQ(bar->Value(), 1.0f);
}

TEST_F(ViewScrollBarTest, ReleaseOnTheThumbEndsTheDrag) {
    CUI_ScrollBar* bar = MakeBar(200, 20, kScrollHorizontal | kScrollBarThumb);
    Frame(105, 60, kButtonPressed);
    Frame(105, 60, kButtonReleased);
    EXPECT_EQ(bar->ThumbListener()->m_bDragging, 0);
    // The listener must forget the view as well, or it would hold a pointer to a thumb that
    // SetFlags can remove.
    EXPECT_EQ(bar->ThumbListener()->m_pDraggedView, nullptr);
}

TEST_F(ViewScrollBarTest, ThumbRemovedAndAddedAgainIsFreshAtTheStoredValue) {
    CUI_ScrollBar* bar = MakeBar(200, 20, kScrollHorizontal | kScrollBarThumb | kScrollBarFill);
    bar->SetValue(0.5f);
    // The flags are the complete set of wanted parts: whatever is not named goes, the listener
    // with it. The value stays in the bar, which is why the new thumb below appears at 90 without
    // another SetValue.
    bar->SetFlags(kScrollHorizontal);
    EXPECT_EQ(bar->Thumb(), nullptr);
    EXPECT_EQ(bar->FillView(), nullptr);
    EXPECT_EQ(bar->ThumbListener(), nullptr);
    EXPECT_EQ(bar->m_bHasThumb, 0);
    EXPECT_TRUE(bar->Children().empty());

    bar->SetFlags(kScrollHorizontal | kScrollBarThumb);
    ASSERT_NE(bar->Thumb(), nullptr);
    EXPECT_EQ(bar->Thumb()->m_Area, Rect(90, 0, 20, 20));
    EXPECT_EQ(bar->ThumbListener()->m_nRefCount, 2);
    EXPECT_EQ(bar->Children().size(), 1u);
}

}  // namespace
}  // namespace view_test
