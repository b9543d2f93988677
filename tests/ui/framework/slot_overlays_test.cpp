// The slot overlays on the record device: the cool-down sweep's triangles, the time text, the
// time bar, the countdown, the quick-slot key labels and the small boxes.

#include "tests/support/fake_clock.h"
#include "ui/framework/window/slot_overlays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "platform/core/clock.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tests/ui/framework/ui_fixture.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/tool_tip.h"

namespace ui_test {
namespace {

class SlotOverlaysTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_EQ(LoadFrameImages(), 1);
        g_nTooltipWidth = 200;
        g_nTooltipWrapWidth = 185;
        // The ids are the ones the boxes look up: 5225 heads the repair box at a fixed slot, 5227
        // the one at the mouse, 5226 labels the price, and 13404 belongs to status kind 5.
        SystemMessages().Set(5225, u"Repair");
        SystemMessages().Set(5226, u"Cost");
        SystemMessages().Set(5227, u"Repair all");
        SystemMessages().Set(13404, u"Resting");
        Mark();
    }
    // The key name hook and the options are globals. A hook left set would go on naming keys in
    // later tests, so it is cleared here even when a test stops halfway.
    void TearDown() override {
        SystemMessages().Clear();
        ResetMessageRings();
        QuickSlotKeyNameHook().name = nullptr;
        g_Settings.OPTION = {};
        UiTest::TearDown();
    }

    // One triangle of the sweep: its far point relative to the slot.
    struct Point {
        float x, y;
        friend bool operator==(const Point&, const Point&) = default;
    };
    // A triangle has three vertices, the centre first and the far point third, hence 3 * t + 2.
    // Vertices are stored half a pixel up and to the left, so adding 0.5 and taking off the slot's
    // position gives whole pixels within the slot.
    static std::vector<Point> FarPoints(const RecordedDraw& draw, int32_t x, int32_t y) {
        std::vector<Point> points;
        for (uint32_t t = 0; t < draw.primCount; ++t) {
            points.push_back({draw.Position(3 * t + 2).x + 0.5f - static_cast<float>(x),
                              draw.Position(3 * t + 2).y + 0.5f - static_cast<float>(y)});
        }
        return points;
    }
};

TEST_F(SlotOverlaysTest, AFullCooldownCoversAllEightSegmentsWithStageZeroSetAndRestored) {
    DrawCooldownOverlay(30000, 100, 200, 30000);
    const std::vector<RecordedDraw> draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    const RecordedDraw& sweep = draws[0];
    EXPECT_EQ(sweep.type, PrimitiveType::TriangleList);
    ASSERT_EQ(sweep.primCount, 8u);
    // No texture is bound, so the colour has to come from the vertices: black with an alpha of F0,
    // which lets a little of the icon through.
    EXPECT_EQ(sweep.textures[0], 0u);
    for (uint32_t v = 0; v < sweep.vertexCount; ++v) {
        EXPECT_EQ(sweep.Diffuse(v), 0xF0000000u) << v;
        EXPECT_EQ(sweep.Position(v).z, 1.0f) << v;
        EXPECT_EQ(sweep.Position(v).w, 1.0f) << v;
    }
    // Every triangle starts at the centre; the walk goes counter-clockwise from the top middle
    // and its last segment reaches one pixel past it.
    EXPECT_EQ(sweep.Position(0).x + 0.5f, 116.0f);
    EXPECT_EQ(sweep.Position(0).y + 0.5f, 216.0f);
    // The far points of eight segments of 16 pixels, seen from the slot's top left corner. The
    // walk starts at (16, 0), so its first segment ends at (0, 0).
    const std::vector<Point> expected = {{0, 0},   {0, 16},  {0, 32}, {16, 32},
                                         {32, 32}, {32, 16}, {32, 0}, {15, 0}};
    EXPECT_EQ(FarPoints(sweep, 100, 200), expected);
    const std::vector<std::string> stages = Device()->Lines(EventKind::StageState, mark_);
    // The first six lines make stage 0 take its colour and alpha from the vertices. The last four
    // put the texture back as first argument. The operations stay on Modulate, so they need no
    // restoring.
    const std::vector<std::string> expectedStages = {
        "tss0 ColorOp=Modulate",  "tss0 ColorArg1=Diffuse", "tss0 ColorArg2=Current",
        "tss0 AlphaOp=Modulate",  "tss0 AlphaArg1=Diffuse", "tss0 AlphaArg2=Current",
        "tss0 ColorArg1=Texture", "tss0 ColorArg2=Current", "tss0 AlphaArg1=Texture",
        "tss0 AlphaArg2=Diffuse"};
    EXPECT_EQ(stages, expectedStages);
}

// The perimeter of a 32-pixel slot is 128 pixels, and 128 x remaining / total of it is covered,
// counted from the top middle. With 500 of 1000 that is 64 pixels, which end at (16, 32); the
// sweep goes one pixel further, to (17, 32).
TEST_F(SlotOverlaysTest, TheSweepCoversThePartOfThePerimeterStillCoolingDown) {
    struct Case {
        uint32_t total, remaining;
        std::vector<Point> farPoints;
    };
    // Three quarters are 96 pixels, ending at (32, 16) and so one further at (32, 15). Multiplying
    // in 32 bits would wrap and give a much shorter sweep. For 10 pixels the far point is 16 - 11
    // = 5 on the top edge.
    const std::vector<Case> cases = {
        // Half: the left half, the last whole segment 17 pixels long, and a 1-pixel sliver.
        {1000, 500, {{0, 0}, {0, 16}, {0, 32}, {17, 32}, {17, 32}}},
        // A total of 0 counts as fully covered instead of dividing by it.
        {0, 500, {{0, 0}, {0, 16}, {0, 32}, {16, 32}, {32, 32}, {32, 16}, {32, 0}, {15, 0}}},
        // 128 x 3e9 does not fit 32 bits: three quarters of 4e9 cover six segments.
        {4000000000u,
         3000000000u,
         {{0, 0}, {0, 16}, {0, 32}, {16, 32}, {32, 32}, {32, 15}, {32, 15}}},
        // 10 of 128 pixels left: one triangle of 11.
        {128000, 10000, {{5, 0}}},
    };
    for (const Case& c : cases) {
        // Mark starts a new recording for each case, so the single draw found belongs to this
        // call.
        Mark();
        DrawCooldownOverlay(c.total, 0, 0, c.remaining);
        const std::vector<RecordedDraw> draws = Draws();
        ASSERT_EQ(draws.size(), 1u) << c.total << " " << c.remaining;
        EXPECT_EQ(FarPoints(draws[0], 0, 0), c.farPoints) << c.total << " " << c.remaining;
    }
    Mark();
    DrawCooldownOverlay(1000, 0, 0, 0);
    EXPECT_TRUE(Draws().empty()) << "nothing left: no overlay";
}

TEST_F(SlotOverlaysTest, TheSmallSweepWalksSixteenPixelsWithoutText) {
    // The times are passed the other way round than to DrawCooldownOverlay: here the remaining 500
    // comes first and the total of 1000 last. Half of the 64-pixel perimeter is 32 pixels, which
    // end at (8, 16), one pixel further at (9, 16).
    DrawSmallCooldownOverlay(500, 40, 60, 1000);
    const std::vector<RecordedDraw> draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].Position(0).x + 0.5f, 48.0f);
    const std::vector<Point> expected = {{0, 0}, {0, 8}, {0, 16}, {9, 16}, {9, 16}};
    EXPECT_EQ(FarPoints(draws[0], 40, 60), expected);
    EXPECT_TRUE(TextLines().empty());
}

TEST_F(SlotOverlaysTest, TheTimeLeftIsMinutesAndSecondsYellowOverBlack) {
    struct Case {
        uint32_t remaining;
        std::string text;
    };
    // Milliseconds are cut to whole seconds, so 59999 is still "0:59". Seconds are padded to two
    // digits and minutes are not.
    for (const Case& c : {Case{59999, "0:59"}, Case{61000, "1:01"}, Case{600000, "10:00"}}) {
        Mark();
        DrawCooldownOverlay(700000, 100, 200, c.remaining);
        // Glyphs are 7 pixels: centred on x + 16, a line of 12 above y + 16.
        const int32_t tx = 116 - static_cast<int32_t>(7 * c.text.size()) / 2;
        EXPECT_EQ(TextLines(),
                  (std::vector<std::string>{Line("default", tx + 1, 213, 0xFF000000, c.text),
                                            Line("default", tx, 212, 0xFFFFFF00, c.text)}))
            << c.remaining;
    }
}

TEST_F(SlotOverlaysTest, TheTimeBarFillsThirtyPixelsAtTheFullTime) {
    struct Case {
        uint32_t total, remaining;
        float fill;  // yellow width; negative: nothing drawn
    };
    // The fill is 30 x remaining / total, so 500 of 1000 gives 15. A total of 0 gives a full bar
    // instead of a division by zero, and with nothing remaining not even the black background is
    // drawn.
    for (const Case& c :
         {Case{1000, 1000, 30}, Case{1000, 500, 15}, Case{1000, 0, -1}, Case{0, 20, 30}}) {
        Mark();
        DrawTimeBar(10, 20, c.total, c.remaining);
        const std::vector<RecordedDraw> draws = Draws();
        if (c.fill < 0) {
            EXPECT_TRUE(draws.empty());
            continue;
        }
        ASSERT_EQ(draws.size(), 2u) << c.remaining;
        EXPECT_EQ(draws[0].Diffuse(0), 0xFF000000u);
        // The background is 32 by 5 pixels and sits right under the 32-pixel slot, at 20 + 32 =
        // 52. The yellow fill is set in by one pixel on each side, which leaves 30 by 3. Vertices
        // 0 and 2 are opposite corners, so their difference is the size.
        EXPECT_EQ(draws[0].Position(0).x + 0.5f, 10.0f);
        EXPECT_EQ(draws[0].Position(0).y + 0.5f, 52.0f);
        EXPECT_EQ(draws[0].Position(2).x - draws[0].Position(0).x, 32.0f);
        EXPECT_EQ(draws[0].Position(2).y - draws[0].Position(0).y, 5.0f);
        EXPECT_EQ(draws[1].Diffuse(0), 0xFFFFFF00u);
        EXPECT_EQ(draws[1].Position(0).x + 0.5f, 11.0f);
        EXPECT_EQ(draws[1].Position(0).y + 0.5f, 53.0f);
        EXPECT_EQ(draws[1].Position(2).x - draws[1].Position(0).x, c.fill) << c.remaining;
        EXPECT_EQ(draws[1].Position(2).y - draws[1].Position(0).y, 3.0f);
    }
}

// AdvanceCountdown takes both values by reference: it subtracts the time since lastTick from
// remaining and moves lastTick to now. With 40 passed, 100 becomes 60 and goes on. With 150
// passed, the unsigned subtraction would wrap to a huge time, so the result is held at 0.
TEST_F(SlotOverlaysTest, ACountdownRunsOutWhenLessIsLeftThanHasPassed) {
    plat::FakeClock clock;
    plat::SetClock(&clock);
    struct Case {
        uint32_t remaining, elapsed, left;
        int32_t done;
    };
    for (const Case& c :
         {Case{100, 150, 0, 1}, Case{100, 100, 0, 1}, Case{100, 40, 60, 0}, Case{0, 0, 0, 1}}) {
        clock.SetMilliseconds(5000);
        uint32_t lastTick = 5000 - c.elapsed;
        uint32_t remaining = c.remaining;
        EXPECT_EQ(AdvanceCountdown(lastTick, remaining), c.done) << c.remaining << " " << c.elapsed;
        EXPECT_EQ(remaining, c.left);
        // The tick moves on in the finished cases too, so the same stretch of time is not
        // subtracted twice.
        EXPECT_EQ(lastTick, 5000u);
    }
    // The clock is a local of this test, so the global pointer to it must be cleared before it
    // goes out of scope.
    plat::SetClock(nullptr);
}

TEST_F(SlotOverlaysTest, QuickSlotLabelsShowTheDigitTheKeypadKeyOrTheOptionSheetsName) {
    // Two ways to a label in mode 1: key 71 has a built-in one, "Pad7", while key 74 is named
    // through the hook.
    g_Settings.OPTION.ADD_KEY[2] = 71;
    g_Settings.OPTION.ADD_KEY[3] = 74;
    QuickSlotKeyNameHook().name = [](int32_t slot, std::string& name) {
        name = "Minus" + std::to_string(slot);
        return true;
    };
    struct Case {
        int32_t slot, mode;
        std::string label;
    };
    // In mode 0 slots are numbered from 1 and the tenth shows 0. Labels are cut to four
    // characters, so the hook's "Minus3" ends as "Minu". Mode 2 still draws its two text lines,
    // only with an empty label.
    for (const Case& c : {Case{9, 0, "0"}, Case{0, 0, "1"}, Case{2, 1, "Pad7"}, Case{3, 1, "Minu"},
                          Case{0, 1, "Pad1"}, Case{4, 2, ""}}) {
        Mark();
        DrawQuickSlotKeyLabel(c.slot, c.mode, 50, 60);
        EXPECT_EQ(TextLines(),
                  (std::vector<std::string>{Line("default", 52, 62, 0xFF000000, c.label),
                                            Line("default", 51, 61, 0xFFFFFFFF, c.label)}))
            << c.slot << " " << c.mode;
    }
    Mark();
    // Slots run from 0 to 9, so 10 is the first one outside and draws no line at all, unlike the
    // empty label of mode 2.
    DrawQuickSlotKeyLabel(10, 0, 50, 60);
    EXPECT_TRUE(TextLines().empty()) << "only ten quick slots";
    // With the hook cleared, key 74 of slot 3 has nothing left to name it.
    QuickSlotKeyNameHook().name = nullptr;
    Mark();
    DrawQuickSlotKeyLabel(3, 1, 50, 60);
    for (const std::string& line : TextLines()) {
        EXPECT_NE(line.find("\"\""), std::string::npos) << "no option sheet: an empty label";
    }
}

TEST_F(SlotOverlaysTest, TheStatusBoxHoldsItsKindsMessageOrNothing) {
    EXPECT_STREQ(StatusTooltipText(5), "Resting");
    // Kind 11 has no message. The null must be handled by ShowStatusTooltip, which then draws no
    // text, as the end of this test checks.
    EXPECT_EQ(StatusTooltipText(11), nullptr);
    ShowStatusTooltip(5, 300, 400);
    const NineSlice box = NineSliceAt();
    EXPECT_EQ(box.left, 300.0f);
    EXPECT_EQ(box.top, 400.0f);
    // "Resting" is 49 pixels: the box is 10 wider, plus the frame's 6.
    EXPECT_EQ(box.right - box.left, 49.0f + 10 + 6);
    const std::vector<std::string> lines = TextLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("FFFFFF00 \"Resting\""), std::string::npos) << lines[0];
    Mark();
    ShowStatusTooltip(11, 300, 400);
    EXPECT_TRUE(TextLines().empty());
}

TEST_F(SlotOverlaysTest, TheRepairBoxStaysOnScreenOrStandsAboveItsFixedSlot) {
    CToolTip tip;
    tip.m_bShown = 1;
    tip.m_nAmount = 1234567;
    MouseFrame(400, 20, 0, 0);
    ShowRepairPriceTooltip(tip);
    NineSlice box = NineSliceAt();
    // At the mouse the box starts 90 pixels to the left, 400 - 90 = 310. Its top would be 20 - 57
    // = -37 and is held at 0.
    EXPECT_EQ(box.left, 310.0f);
    EXPECT_EQ(box.top, 0.0f) << "57 above the mouse would leave the screen";
    EXPECT_EQ(TextLines(),
              (std::vector<std::string>{Line("default", 320, 10, 0xFFFFFFFF, "Repair all"),
                                        Line("default", 320, 25, 0xFFFFFFFF, "Cost 1,234,567")}));
    Mark();
    // A price mode of 255 ties the box to m_nFixedX and m_nFixedY instead of the mouse and changes
    // the heading from "Repair all" to "Repair". The box stands 58 above the fixed point, 300 - 58
    // = 242. Its text starts 10 pixels in, with 15 from line to line.
    tip.m_byPriceMode = 255;
    tip.m_nFixedX = 500;
    tip.m_nFixedY = 300;
    ShowRepairPriceTooltip(tip);
    box = NineSliceAt();
    EXPECT_EQ(box.left, 500.0f);
    EXPECT_EQ(box.top, 242.0f);
    EXPECT_EQ(TextLines(),
              (std::vector<std::string>{Line("default", 510, 252, 0xFFFFFFFF, "Repair"),
                                        Line("default", 510, 267, 0xFFFFFFFF, "Cost 1,234,567")}));
    Mark();
    tip.m_bShown = 0;
    ShowRepairPriceTooltip(tip);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(SlotOverlaysTest, TheTextBoxIsAsHighAsItsWrappedText) {
    CToolTip tip;
    MouseFrame(100, 700, 0, 0);
    ShowTextTooltip(tip, "one two");
    NineSlice box = NineSliceAt();
    // 100 - 200 is negative, so the box changes to the right side of the mouse, 16 pixels away
    // from it.
    EXPECT_EQ(box.left, 116.0f) << "200 left of the mouse would leave the screen";
    // The single line of text takes one row of 15 pixels on top of four fixed rows, and the frame
    // adds 6, which makes 81.
    EXPECT_EQ(box.bottom - box.top, 15.0f * 5 + 6);
    EXPECT_EQ(tip.m_Description, "one two");
    Mark();
    // A null text still gives a box, with the four fixed rows alone, 66 pixels high.
    ShowTextTooltip(tip, nullptr);
    box = NineSliceAt();
    EXPECT_EQ(box.bottom - box.top, 15.0f * 4 + 6);
    EXPECT_TRUE(TextLines().empty());
}

}  // namespace
}  // namespace ui_test
