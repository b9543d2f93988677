/*
 * Exercises a vertical and a horizontal scroll bar by setting a range, playing mouse or wheel
 * frames through Update and reading back the result code, position and thumb. The range decides
 * the thumb length, and thumb length and track together decide how many pixels one unit of
 * position covers, so most expected numbers follow from the two track lengths, 106 and 172. Update
 * also places the thumb, so tests call it before they read the thumb's coordinates. Drawing is
 * checked separately through the recorded quads.
 */
#include "ui/framework/window/scroll_bar.h"

#include <gtest/gtest.h>

#include "tests/ui/framework/ui_fixture.h"
#include "tests/ui/framework/ui_sound.h"

namespace ui_test {
namespace {

// A vertical bar at (100, 50): 13 x 134, arrows 14 high, track y 64..170 (106 long), and a
// horizontal bar at (300, 50): 200 x 13, arrows 14 wide, track x 314..486 (172 long).
class ScrollBarTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        sound_.Install({kSoundIdButton});
        g_bWheelTaken = 0;
        // The source reads wheel_ at the moment it is asked, so a test just assigns the member
        // before a frame. It captures the fixture and has to be removed in TearDown.
        SetUiWheelSource([this] { return wheel_; });
        SCROLL_BAR_IMAGES images;
        images.imageFile = "button.tga";
        MouseFrame(0, 0, kButtonUp, kButtonUp);
        vertical_.CreateVertical(0, 0, 100, 50, 13, 134, 14, 14, 0, 14, 13, 106, images, 4, 4, 1);
        horizontal_.CreateHorizontal(0, 0, 300, 50, 200, 13, 14, 14, 14, 0, 172, 13, images, 4, 4);
        // Drops any sounds from creating the bars, so the tests start counting at zero.
        sound_.Plays();
    }
    void TearDown() override {
        SetUiWheelSource(nullptr);
        g_bWheelTaken = 0;
        // The bars are members and outlive TearDown, so their textures are released by hand before
        // the base fixture is torn down.
        vertical_.m_Decrement.ReleaseTextures();
        vertical_.m_Increment.ReleaseTextures();
        vertical_.m_Thumb.ReleaseTextures();
        horizontal_.m_Decrement.ReleaseTextures();
        horizontal_.m_Increment.ReleaseTextures();
        horizontal_.m_Thumb.ReleaseTextures();
        sound_.Remove();
        UiTest::TearDown();
    }

    int Frame(CScrollBar& bar, int32_t x, int32_t y, int32_t left, int32_t previous) {
        // The new button state comes before the previous one. The zeros passed to Update add no
        // offset, so mouse points are plain screen coordinates.
        MouseFrame(x, y, left, previous);
        return bar.Update(0, 0);
    }
    // A press and a release at one point; the sum of both frames' results.
    int Click(CScrollBar& bar, int32_t x, int32_t y) {
        // Adding the two results exposes a code reported in both frames: an arrow worth 2 would
        // then give 4.
        return Frame(bar, x, y, kButtonPressed, kButtonUp) +
               Frame(bar, x, y, kButtonReleased, kButtonPressed);
    }

    UiSound sound_;
    int32_t wheel_ = 0;
    CScrollBar vertical_;
    CScrollBar horizontal_;
};

// The range is total minus visible and does not go below 0; with a range of 0 both arrows and the
// thumb are disabled.
TEST_F(ScrollBarTest, RangeSetsThumbLengthAndEnablesTheButtons) {
    struct Case {
        float visible, total;
        int32_t minimum;
        float range, thumb;
        uint8_t enabled;
    };
    // With 4 pixels per unit, a range of 5 gives 106 - 20 = 86. A range of 95 would need 380
    // pixels, more than the track has, so the thumb falls back to 106 / 5 = 21, truncated. The
    // minimum of 200 exceeds the track and gives 0.
    const Case cases[] = {
        {10, 5, 0, 0, 106, 0},    // nothing to scroll
        {5, 10, 0, 5, 86, 1},     // track - 4 x range
        {5, 100, 0, 95, 21, 1},   // never below a fifth of the track
        {5, 100, 30, 95, 30, 1},  // a minimum replaces the fifth
        {5, 100, 200, 95, 0, 1},  // a minimum that does not fit hides the thumb
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        vertical_.m_nMinimumThumb = c.minimum;
        vertical_.SetRange(c.visible, c.total);
        EXPECT_FLOAT_EQ(vertical_.m_fRange, c.range);
        EXPECT_FLOAT_EQ(vertical_.m_fPage, c.visible);
        EXPECT_FLOAT_EQ(vertical_.ThumbLength(), c.thumb);
        EXPECT_EQ(vertical_.m_Thumb.m_nDrawWidth, 13);
        for (const CButton* b :
             {&vertical_.m_Decrement, &vertical_.m_Increment, &vertical_.m_Thumb}) {
            EXPECT_EQ(b->m_bEnabled, c.enabled);
        }
    }
    EXPECT_FLOAT_EQ(vertical_.m_fPosition, 0.0f);
    // Proportional thumb: track / (pixels per unit x total) x track.
    vertical_.m_nMinimumThumb = 0;
    // At one pixel per unit this works out as 106 / 212 x 106 = 53, half the track.
    vertical_.m_nPixelsPerUnit = 1;
    vertical_.SetRange(50, 212);
    EXPECT_FLOAT_EQ(vertical_.ThumbLength(), 53);
}

// These inputs would divide by a zero total or a zero track. A thumb of -1 asks for a computed
// length, and the page falls back to 1 where it cannot be derived.
TEST_F(ScrollBarTest, ThumbForAnEmptyTotalOrTrackStaysFinite) {
    vertical_.m_nPixelsPerUnit = 4;
    vertical_.SetRangeAndThumb(-1, 0, 0);
    EXPECT_FLOAT_EQ(vertical_.m_fRange, 0);
    EXPECT_FLOAT_EQ(vertical_.ThumbLength(), 106);  // track - 4 x 0, no proportional thumb
    EXPECT_FLOAT_EQ(vertical_.m_fPage, 1);
    EXPECT_EQ(vertical_.m_Thumb.m_bEnabled, 0);

    // The range is 50 - 10 = 40, and the page is the share of the track the thumb covers, applied
    // to that range: 20 / 106 x 40, about 7.5. The vertical bar keeps the fraction.
    vertical_.SetRangeAndThumb(20, 50, 10);
    EXPECT_FLOAT_EQ(vertical_.ThumbLength(), 20);
    EXPECT_FLOAT_EQ(vertical_.m_fPage, 20.0f / 106.0f * 40.0f);
    horizontal_.SetRangeAndThumb(20, 50, 10);
    EXPECT_FLOAT_EQ(horizontal_.m_fPage, 4);  // truncated: 20 / 172 x 40 = 4.65

    vertical_.m_fTrackHeight = 0;
    vertical_.SetRangeAndThumb(20, 50, 10);
    EXPECT_FLOAT_EQ(vertical_.m_fPage, 1);
}

// The four arrows have distinct codes, 1 and 2 for the vertical bar, 4 and 8 for the horizontal
// one, so a caller can tell from the result which bar and direction moved.
TEST_F(ScrollBarTest, ArrowsStepAndPlayOneExtraSound) {
    struct Case {
        CScrollBar* bar;
        int32_t decX, decY, incX, incY;
        int decCode, incCode;
    };
    // The points lie within the 14-pixel arrows: 178 is in the lower one, y 170 to 184, and 495 in
    // the right one, x 486 to 500.
    const Case cases[] = {{&vertical_, 105, 55, 105, 178, 1, 2},
                          {&horizontal_, 305, 55, 495, 55, 4, 8}};
    for (const Case& c : cases) {
        c.bar->SetRange(5, 10);
        // Starts in the middle of the range of 5, so that no step is clamped: 3 goes to 4, then
        // two clicks back to 2, then the reversed arrow to 1.
        c.bar->m_fPosition = 3;
        sound_.Plays();
        EXPECT_EQ(Click(*c.bar, c.incX, c.incY), c.incCode);
        EXPECT_FLOAT_EQ(c.bar->m_fPosition, 4);
        // One sound comes from the button and one from the bar.
        EXPECT_EQ(sound_.Plays(), 2);
        EXPECT_EQ(Click(*c.bar, c.decX, c.decY), c.decCode);
        EXPECT_EQ(Click(*c.bar, c.decX, c.decY), c.decCode);
        EXPECT_FLOAT_EQ(c.bar->m_fPosition, 2);
        c.bar->m_bForward = 0;  // reversed: the increment arrow goes towards 0
        Click(*c.bar, c.incX, c.incY);
        EXPECT_FLOAT_EQ(c.bar->m_fPosition, 1);
    }
    vertical_.m_bForward = 1;
    vertical_.m_fPosition = 5;
    Click(vertical_, 105, 178);
    EXPECT_FLOAT_EQ(vertical_.m_fPosition, 5);  // clamped to the range
}

TEST_F(ScrollBarTest, TrackPressesPageTowardsThePress) {
    // The page equals the visible amount, 10, so a press on the track moves the position by 10
    // towards the pointer.
    vertical_.SetRange(10, 40);  // range 30, thumb 21 (a fifth)
    vertical_.m_fPosition = 15;
    // Positions the thumb for 15 before its top is read; otherwise the press could land on the
    // thumb instead of the track above it.
    vertical_.Update(0, 0);
    const int32_t thumbTop = vertical_.m_Thumb.m_nY;
    EXPECT_EQ(Frame(vertical_, 105, thumbTop - 5, kButtonPressed, kButtonUp), 15);
    EXPECT_FLOAT_EQ(vertical_.m_fPosition, 5);
    EXPECT_EQ(vertical_.m_bTrackPressed, 1);
    // y 165 is near the end of the track and stays below the thumb for all three presses, so they
    // page 5, 15, 25 and then 30, where 35 would pass the range.
    EXPECT_EQ(Frame(vertical_, 105, 165, kButtonPressed, kButtonUp), 16);
    EXPECT_FLOAT_EQ(vertical_.m_fPosition, 15);
    EXPECT_EQ(Frame(vertical_, 105, 165, kButtonPressed, kButtonUp), 16);
    EXPECT_EQ(Frame(vertical_, 105, 165, kButtonPressed, kButtonUp), 16);
    EXPECT_FLOAT_EQ(vertical_.m_fPosition, 30);  // clamped

    horizontal_.SetRange(20, 84);  // range 64, page 20
    horizontal_.m_fPosition = 32;
    horizontal_.Update(0, 0);
    // 316 and 484 lie just inside the two ends of the track, left and right of the thumb. The
    // horizontal bar reports 32 and 64 where the vertical one reports 15 and 16.
    EXPECT_EQ(Frame(horizontal_, 316, 55, kButtonPressed, kButtonUp), 32);
    EXPECT_FLOAT_EQ(horizontal_.m_fPosition, 12);
    EXPECT_EQ(Frame(horizontal_, 484, 55, kButtonPressed, kButtonUp), 64);
    EXPECT_FLOAT_EQ(horizontal_.m_fPosition, 32);
}

TEST_F(ScrollBarTest, DraggingTheThumbMovesThePositionAlongTheTrack) {
    // The 40 pixels of travel over a range of 10 make 4 pixels per unit. Grabbing at 70 holds the
    // thumb 6 pixels below its top, so moving to 90 puts the top at 84 and the position at 20 / 4
    // = 5.
    vertical_.SetRange(10, 20);  // range 10, thumb 66: 40 pixels of travel
    vertical_.Update(0, 0);
    ASSERT_EQ(vertical_.m_Thumb.m_nY, 64);
    EXPECT_EQ(Frame(vertical_, 105, 70, kButtonPressed, kButtonUp), 240);
    EXPECT_EQ(Frame(vertical_, 105, 90, kButtonHeld, kButtonPressed), 240);
    EXPECT_FLOAT_EQ(vertical_.m_fPosition, 5);
    EXPECT_EQ(vertical_.m_Thumb.m_nY, 84);
    // The drag goes on far outside the bar while the button is held, with the position clamped to
    // the range. The release reports 256 once and ends it, so the later move to 300 has no effect.
    EXPECT_EQ(Frame(vertical_, 105, 400, kButtonHeld, kButtonHeld), 240);
    EXPECT_FLOAT_EQ(vertical_.m_fPosition, 10);
    EXPECT_EQ(Frame(vertical_, 105, 400, kButtonReleased, kButtonHeld), 256);
    EXPECT_EQ(vertical_.m_nThumbIdle, 1);
    EXPECT_EQ(Frame(vertical_, 105, 300, kButtonUp, kButtonReleased), 0);
    EXPECT_FLOAT_EQ(vertical_.m_fPosition, 10);

    // Whole steps while dragging.
    vertical_.m_nSnapMode = 2;
    vertical_.m_fPosition = 0;
    vertical_.Update(0, 0);
    Frame(vertical_, 105, 70, kButtonPressed, kButtonUp);
    Frame(vertical_, 105, 77, kButtonHeld, kButtonPressed);  // 1.75 units
    EXPECT_FLOAT_EQ(vertical_.m_fPosition, 1);
    // The pointer now stands for 0.75, a quarter unit from the current 1, and the position holds
    // until the difference amounts to a whole unit.
    Frame(vertical_, 105, 73, kButtonHeld, kButtonHeld);  // 0.75: less than a unit back
    EXPECT_FLOAT_EQ(vertical_.m_fPosition, 1);
}

TEST_F(ScrollBarTest, SnapOnReleaseRoundsHalvesDown) {
    vertical_.SetRange(10, 20);
    vertical_.m_nSnapMode = 1;
    for (const auto& [before, after] : {std::pair{2.5f, 2.0f}, {2.6f, 3.0f}, {9.9f, 10.0f}}) {
        vertical_.m_fPosition = before;
        // Marks a drag as in progress without playing the press, so one release frame anywhere on
        // the screen is enough to trigger the rounding.
        vertical_.m_nThumbIdle = 0;
        EXPECT_EQ(Frame(vertical_, 0, 0, kButtonReleased, kButtonHeld), 256);
        EXPECT_FLOAT_EQ(vertical_.m_fPosition, after);
    }
}

TEST_F(ScrollBarTest, WheelStepsInsideItsAreaAndOnlyOneBarTakesIt) {
    vertical_.SetRange(5, 25);
    // The area runs from (0, 0) to (200, 200) with its edges included: the cases use the corner
    // itself, and x 201 is already outside. A step is 60 of wheel delta.
    vertical_.SetWheelArea(0, 0, 200, 200, 60, 1);
    struct Case {
        int32_t delta;
        uint8_t direction;
        float change;
    };
    // The delta is divided by 60 and truncated, but a small turn still moves one step: 120 gives
    // 2, 30 gives 1 instead of 0, and -150 gives -2. Direction 0 flips the sign.
    const Case cases[] = {{120, 1, 2}, {120, 0, -2}, {30, 1, 1}, {-30, 1, -1}, {-150, 1, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        vertical_.m_fPosition = 10;
        vertical_.m_bWheelDirection = c.direction;
        wheel_ = c.delta;
        // The flag is shared by the bars and stays set once one has used the wheel, so it is
        // cleared for each case as for a new frame.
        g_bWheelTaken = 0;
        EXPECT_EQ(Frame(vertical_, 200, 200, kButtonUp, kButtonUp), 512);
        EXPECT_FLOAT_EQ(vertical_.m_fPosition, 10 + c.change);
        EXPECT_EQ(vertical_.m_bWheelUsed, 1);
    }
    // Outside the area nothing happens.
    g_bWheelTaken = 0;
    EXPECT_EQ(Frame(vertical_, 201, 50, kButtonUp, kButtonUp), 0);
    EXPECT_EQ(g_bWheelTaken, 0);

    horizontal_.SetRange(5, 25);
    horizontal_.SetWheelArea(100, 100, 300, 300, 60, 1);
    vertical_.m_fPosition = horizontal_.m_fPosition = 10;
    wheel_ = 120;
    // (150, 150) lies in both areas. The bar updated first takes the wheel, so the order of the
    // Update calls decides which one scrolls.
    MouseFrame(150, 150, kButtonUp, kButtonUp);
    EXPECT_EQ(vertical_.Update(0, 0), 512);
    EXPECT_EQ(horizontal_.Update(0, 0), 0);
    EXPECT_FLOAT_EQ(horizontal_.m_fPosition, 10);
    EXPECT_EQ(horizontal_.m_bWheelUsed, 0);
}

TEST_F(ScrollBarTest, AReversedBarAtZeroShowsItsThumbAtTheFarEnd) {
    vertical_.m_bForward = 0;
    vertical_.SetRange(10, 20);
    vertical_.Update(0, 0);
    // 64 + 106 - 66 = 104 is the lowest place where the 66-pixel thumb still fits into the track.
    // Position 10, the full range, brings it back to the top.
    EXPECT_EQ(vertical_.m_Thumb.m_nY, 64 + 106 - 66);
    vertical_.m_fPosition = 10;
    vertical_.Update(0, 0);
    EXPECT_EQ(vertical_.m_Thumb.m_nY, 64);
}

TEST_F(ScrollBarTest, DrawShowsArrowsAndThumbUnlessHidden) {
    vertical_.SetRange(10, 20);
    Mark();
    vertical_.Draw(0, 0);
    EXPECT_EQ(Draws().size(), 5u);  // two arrows and the thumb in three parts
    vertical_.m_bHideArrows = 1;
    // 200 is longer than the 106-pixel track, but the new minimum takes effect only with the next
    // SetRange, hence the repeated call below.
    vertical_.m_nMinimumThumb = 200;
    vertical_.SetRange(10, 20);  // the thumb does not fit
    Mark();
    vertical_.Draw(0, 0);
    EXPECT_EQ(Draws().size(), 0u);
}

// A drawn quad: pixel rectangle and texture range.
struct Quad {
    float x, y, w, h, u0, u1, v0, v1;
};

Quad QuadOf(const RecordedDraw& d) {
    // Screen quads sit half a pixel up and left of their pixels.
    const float x = d.Position(0).x + 0.5f, y = d.Position(0).y + 0.5f;
    // Vertex 0 is the upper left corner and vertex 2 the lower right, so their differences give
    // the size and the texture range of the quad.
    return {x,
            y,
            d.Position(2).x + 0.5f - x,
            d.Position(2).y + 0.5f - y,
            d.TexCoord(0).x,
            d.TexCoord(2).x,
            d.TexCoord(0).y,
            d.TexCoord(2).y};
}

void ExpectQuad(const Quad& q, const Quad& want) {
    EXPECT_FLOAT_EQ(q.x, want.x);
    EXPECT_FLOAT_EQ(q.y, want.y);
    EXPECT_FLOAT_EQ(q.w, want.w);
    EXPECT_FLOAT_EQ(q.h, want.h);
    EXPECT_FLOAT_EQ(q.u0, want.u0);
    EXPECT_FLOAT_EQ(q.u1, want.u1);
    EXPECT_FLOAT_EQ(q.v0, want.v0);
    EXPECT_FLOAT_EQ(q.v1, want.v1);
}

TEST_F(ScrollBarTest, AThreePartThumbDrawsItsCapsAndAStretchedMiddle) {
    // Style 2 (as created): state rectangles 0, 1, 2 as first cap, middle and last cap.
    const BUTTON_STATE_RECT rects[3] = {
        {0.0f, 0.5f, 0.0f, 0.1f}, {0.0f, 0.5f, 0.1f, 0.2f}, {0.0f, 0.5f, 0.2f, 0.3f}};
    // Three different v ranges let the test see which rectangle each part was drawn with.
    for (int i = 0; i < 3; ++i) {
        vertical_.m_Thumb.m_Rects[i] = rects[i];
    }
    vertical_.m_fThumbStyleLengths[0] = 5;
    vertical_.m_fThumbStyleLengths[1] = 3;
    vertical_.SetRange(10, 20);  // thumb 66 long at the top of the track (y 64)
    Mark();
    vertical_.Draw(0, 0);
    std::vector<RecordedDraw> draws = Draws();
    ASSERT_EQ(draws.size(), 5u);  // two arrows, three parts
    // The arrows are recorded first, so the thumb starts at index 2. Its 66 pixels split into 5
    // for the first cap, 3 for the last and 58 for the middle, which puts the parts at y 64, 69
    // and 127.
    ExpectQuad(QuadOf(draws[2]), {100, 64, 13, 5, 0, 0.5f, 0, 0.1f});
    ExpectQuad(QuadOf(draws[3]), {100, 69, 13, 58, 0, 0.5f, 0.1f, 0.2f});
    ExpectQuad(QuadOf(draws[4]), {100, 127, 13, 3, 0, 0.5f, 0.2f, 0.3f});

    // Style 1: fixed slices of the texture with 4-pixel caps, along x for a horizontal bar.
    horizontal_.m_nThumbStyle = 1;
    // 172 - 4 x 10 = 132, and two 4-pixel caps leave 124 for the middle. The slices are 0.0625
    // wide in u and do not depend on m_Rects, which this bar leaves as created.
    horizontal_.SetRange(10, 20);  // thumb 132 long at the left of the track (x 314)
    horizontal_.m_bHideArrows = 1;
    Mark();
    horizontal_.Draw(0, 0);
    draws = Draws();
    ASSERT_EQ(draws.size(), 3u);
    ExpectQuad(QuadOf(draws[0]), {314, 50, 4, 13, 0.125f, 0.1875f, 0.6875f, 0.69921875f});
    ExpectQuad(QuadOf(draws[1]), {318, 50, 124, 13, 0.1875f, 0.25f, 0.6875f, 0.69921875f});
    ExpectQuad(QuadOf(draws[2]), {442, 50, 4, 13, 0.25f, 0.3125f, 0.6875f, 0.69921875f});
}

TEST_F(ScrollBarTest, AThreePartThumbShorterThanItsCapsStaysInsideItself) {
    vertical_.m_bHideArrows = 1;
    vertical_.m_fThumbStyleLengths[0] = 30;
    vertical_.m_fThumbStyleLengths[1] = 30;
    // Two 30-pixel caps need 60 pixels but the thumb has 40. The first cap keeps its 30, the last
    // is cut to the remaining 10, and the middle is not drawn, so the parts end exactly at 64 + 40
    // = 104.
    vertical_.m_nMinimumThumb = 40;
    vertical_.SetRange(5, 1000);  // a 40-pixel thumb
    Mark();
    vertical_.Draw(0, 0);
    const std::vector<RecordedDraw> draws = Draws();
    ASSERT_EQ(draws.size(), 2u);  // no middle left
    const Quad first = QuadOf(draws[0]), last = QuadOf(draws[1]);
    EXPECT_FLOAT_EQ(first.y, 64);
    EXPECT_FLOAT_EQ(first.h, 30);
    EXPECT_FLOAT_EQ(last.y, 94);
    EXPECT_FLOAT_EQ(last.h, 10);
}

}  // namespace
}  // namespace ui_test
