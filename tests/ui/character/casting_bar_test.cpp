// The casting bar: its fill, the flare's additive and clipped pass, where it sits after the
// first update and how the flare sweeps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/character/status_mini_bar_fixture.h"
#include "ui/character/casting_bar.h"

namespace ui_test {
namespace {

// The fill is the elapsed share of a 162-pixel track, (total - remaining) * 162 / total, cut to a
// whole pixel. With 3 and 1 that is 2/3 of 162 = 108; with 1000 and 1 it is 161.8, so 161. A zero
// total has to be caught before the division.
TEST(CastingFill, ShareOfTheTrackTruncated) {
    struct Case {
        uint32_t total, remaining;
        int32_t want;
    };
    const Case cases[] = {
        {1000, 1000, 0}, {1000, 500, 81}, {1000, 0, 162}, {3, 1, 108},
        {1000, 1, 161},   // never rounded up to the full track
        {0, 0, 0},        // no total: no fill
        {100, 200, 0},    // more left than the total: nothing, not a negative width
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CastingFillWidth(c.total, c.remaining), c.want) << c.total << " " << c.remaining;
    }
}

class CastingBarTest : public MinibarTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        AddImage(writer, "interface/Statusminibar/SkillBar_Bg.tga", 256, 32);
        AddImage(writer, "interface/Statusminibar/SkillBar.tga", 256, 16);
        writer.AddFile("Lensflare/flare6.jpg",
                       velmor::test::WriteJpeg(8, 8, velmor::test::SolidTexels(8, 8, 0xFFFFFFFF)));
    }
    // Render states, scissor rectangles and draws since the mark, in order.
    std::vector<std::string> Pass() {
        // Reduces the recorded events to the few that define the flare's pass, so a test can
        // compare the exact order of draws and state changes. Other render states are dropped and
        // do not disturb the comparison; a state added to this filter also has to be added to the
        // expected lists.
        std::vector<std::string> out;
        for (const RecordedEvent& e : Device()->Events(mark_)) {
            if (e.kind == EventKind::Draw) {
                out.push_back("draw");
            } else if ((e.kind == EventKind::RenderState &&
                        (e.text.find("DestBlend") != std::string::npos ||
                         e.text.find("ScissorTestEnable") != std::string::npos)) ||
                       e.kind == EventKind::Scissor) {
                out.push_back(e.text);
            }
        }
        return out;
    }
};

TEST_F(CastingBarTest, DrawnOnlyWhileTheTimerIsShownEvenWhenTheWindowIsHidden) {
    CCastingBar bar;
    // The window's own flag stays 0 for the whole test, so the second Draw shows that only the
    // timer's flag decides.
    bar.m_bShown = 0;
    g_GameData.m_CastingBar = {0, 1000, 0, 500};
    Mark();
    bar.Draw();
    EXPECT_TRUE(Draws().empty());
    g_GameData.m_CastingBar.shown = 1;
    bar.Draw();
    EXPECT_FALSE(Draws().empty());
}

TEST_F(CastingBarTest, FlareAddsItsLightClippedToTheFillThenBlendingAndScissorReturn) {
    CCastingBar bar;
    // The first Update moves the bar to its place on the screen, so it has to run before left and
    // top are read from the bar below.
    bar.Update();
    g_GameData.m_CastingBar = {1, 1000, 0, 500};  // 81 pixels
    Mark();
    bar.Draw();
    const int32_t left = bar.m_nX + 19, top = bar.m_nY + 8;
    // Background, fill, then flare. The scissor text holds left, top, right and bottom, so the
    // clip is 81 pixels wide, just like the fill, and 13 high. The last two states matter as much
    // as the first: left as they were, later draws would still add their light and be clipped to
    // the bar.
    const std::vector<std::string> want = {
        "draw",
        "draw",
        "rs DestBlend=One",
        "scissor (" + std::to_string(left) + "," + std::to_string(top) + "," +
            std::to_string(left + 81) + "," + std::to_string(top + 13) + ")",
        "rs ScissorTestEnable=true",
        "draw",
        "rs DestBlend=InvSrcAlpha",
        "rs ScissorTestEnable=false",
    };
    EXPECT_EQ(Pass(), want);
    const std::vector<Quad> quads = Quads();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_FLOAT_EQ(quads[1].width, 81.0f);
    // One texel per pixel of the 256-wide image: a shorter fill shows less of the picture and does
    // not squeeze it.
    EXPECT_FLOAT_EQ(quads[1].u1, 81.0f / 256.0f);
    EXPECT_EQ(quads[2].color, 0x32FFFFFFu);
}

TEST_F(CastingBarTest, ATimerWithoutTotalDrawsNoFillAndNoFlare) {
    CCastingBar bar;
    g_GameData.m_CastingBar = {1, 0, 0, 0};
    Mark();
    bar.Draw();
    const std::vector<Quad> quads = Quads();
    ASSERT_GE(quads.size(), 1u);
    // Quad 0 is the background. The fill may be left out or drawn with no width; both pass.
    for (size_t i = 1; i < quads.size(); ++i) {
        EXPECT_FLOAT_EQ(quads[i].width, 0.0f);
    }
    // Pass() lists draws together with blend and scissor changes, so equal counts mean that none
    // of those changes took place.
    EXPECT_EQ(Pass().size(), quads.size()) << "no flare pass";
}

TEST_F(CastingBarTest, FirstUpdateCentresTheBarAboveTheBottomAndTheFlareWraps) {
    // The file has to be written before the bar is constructed, since the saved place is already
    // expected right after construction.
    velmor::test::IniWriter()
        .Section("INTERFACE_1024X768")
        .Key(CCastingBar::kPosX, "10")
        .Key(CCastingBar::kPosY, "20")
        .WriteTo(m_dir.Path(), "CONFIG.INI");
    CCastingBar bar;
    EXPECT_EQ(bar.m_nX, 10) << "the saved place until the first update";
    EXPECT_EQ(bar.m_nY, 20);
    g_fFrameElapsedTime = 0.1f;  // 48.6 pixels a frame
    bar.Update();
    EXPECT_EQ(bar.m_nX, 1024 / 2 - 100);
    EXPECT_EQ(bar.m_nY, 768 - 152);
    // The sweep starts 128 pixels left of the track and moves 486 pixels a second; the first
    // Update both places the bar and advances the flare.
    EXPECT_NEAR(bar.m_fFlare, -128.0f + 48.6f, 1e-3);
    for (int i = 0; i < 4; ++i) {
        bar.Update();
    }
    // Five updates in all: -128 + 243 = 115, still inside the 162-pixel track.
    EXPECT_NEAR(bar.m_fFlare, -128.0f + 5 * 48.6f, 1e-3);
    bar.Update();  // 163.6 reaches the end of the track
    EXPECT_FLOAT_EQ(bar.m_fFlare, -128.0f);
    // The drawn position is the track's left edge, 19 pixels into the bar, plus the sweep's
    // offset.
    EXPECT_EQ(bar.m_Flare.x, 19 - 128);
}

}  // namespace
}  // namespace ui_test
