// The events window, a level-up guide button and a tutorial tip drawn by the OpenGL backend on
// the render fixture's screen and checked by pixel probes.

#include <gtest/gtest.h>

#include <memory>

#include "state/game_data.h"
#include "tests/ui/framework/ui_gl_fixture.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/quest/events_window.h"
#include "ui/quest/guide_ui.h"
#include "ui/quest/tutorial_tip.h"

namespace render_test {
namespace {

using velmor::test::Picture;
using velmor::test::SolidTexels;
using velmor::test::WriteTga;

// Renders the real windows to pixels. Each one's image is a single solid colour, so the colour at
// a probe tells which window covers that spot.
class EventWindowsGlTest : public UiGlTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("interface/EventSystem/Window/Events_.tga",
                       WriteTga(512, 512, SolidTexels(512, 512, kRed)));
        writer.AddFile("interface/Etc/button/levelup_statusup.tga",
                       WriteTga(256, 256, SolidTexels(256, 256, kGreen)));
        writer.AddFile("interface/Tutorial/Bg.tga",
                       WriteTga(256, 512, SolidTexels(256, 512, kBlue)));
    }
    void SetUp() override {
        // The base is set up before the game state is reset, and TearDown undoes this in reverse,
        // so no event or guide state passes to another test.
        UiGlTest::SetUp();
        g_GameData.RestoreDefaults();
    }
    void TearDown() override {
        g_GameData.RestoreDefaults();
        UiGlTest::TearDown();
    }
};

TEST_F(EventWindowsGlTest, TheEventsWindowTheGuideButtonAndTheTipLandWhereTheyArePlaced) {
    // The mouse is kept off the screen so that nothing is drawn as hovered.
    ui_test::MouseFrame(-100, -100, 0, 0);
    EventSystem::CSheetEvent events;
    events.Open();
    events.m_bShown = 1;
    CGuideUI guide;
    // This notice gives the guide the status button whose green image is probed below.
    guide.OnNotice({46, CGuideUI::kNoticeAddColumn, CGuideUI::kStatusUp});
    CTutorialTip tip(0);
    const Picture picture = Frame([&] {
        events.Draw();
        guide.Draw();
        tip.Draw();
    });
    // Stops here on a picture of the wrong size, since At would index into it.
    ASSERT_EQ(picture.size(), static_cast<size_t>(kWidth * kHeight));
    // The button's top left corner is measured from the right and bottom edges of the screen.
    const int32_t gx = kWidth - 251, gy = kHeight - 242;
    struct Probe {
        int32_t x, y;
        Color want;
    };
    // The black probe lies 10 pixels left of the button, so together with the green one it
    // brackets the left edge to within 20 pixels.
    const Probe probes[] = {
        {events.m_nX + 250, events.m_nY + 200, kRed},  // the events window's background
        {gx + 10, gy + 10, kGreen},                    // the guide button
        {gx - 10, gy + 10, kBlack},                    // beside it
        {tip.m_nX + 10, tip.m_nY + 200, kBlue},        // the tip's background
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(At(picture, p.x, p.y), p.want)
            << p.x << "," << p.y << " " << std::hex << At(picture, p.x, p.y);
    }
}

}  // namespace
}  // namespace render_test
