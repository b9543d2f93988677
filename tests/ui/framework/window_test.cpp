/*
 * Checks a window's drag, screen clamp, ini position and default notice handling without drawing
 * anything. The fixture puts a 200 by 100 window on a simulated 1000 by 800 screen; the tests feed
 * it mouse frames, ini keys or a notice and read its fields back. A drag carries state from one
 * ProcessDrag call to the next, so the frames of a test must run in the order shown. Cursor,
 * input, settings and screen size are globals, so SetUp resets them and TearDown restores them for
 * the next test.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "platform/core/ini_file.h"
#include "tests/support/temp_dir.h"
#include "tools/writers/ini_writer.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/framework/window/window.h"

namespace {

using velmor::test::IniWriter;
using velmor::test::TempDir;

class PlainWindow : public CWindow {
public:
    int Update() override { return ProcessDrag(); }
    void Draw() override {}
};

// Sets one frame's cursor and left button. Nothing advances the button history, so the caller
// passes the previous state too, and it should match the state given for the frame before.
void Frame(int32_t x, int32_t y, int32_t left, int32_t previous) {
    g_Cursor.m_nX = x;
    g_Cursor.m_nY = y;
    g_Input.m_nLButton = left;
    g_Input.m_nPrevLButton = previous;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        g_Input.ResetForTests();
        g_Cursor.Reset();
        // The real size has to be saved before SetScreen overwrites both globals.
        m_savedWidth = g_nScreenWidth;
        m_savedHeight = g_nScreenHeight;
        SetScreen(1000, 800);
        m_window.m_nX = 100;
        m_window.m_nY = 50;
        m_window.m_nWidth = 200;
        m_window.m_nHeight = 100;
        // Positions are saved into the temporary directory, so no real configuration file is
        // touched.
        g_Settings.ConfigIniPath = m_dir / "CONFIG.INI";
    }
    void TearDown() override {
        g_nScreenWidth = m_savedWidth;
        g_nScreenHeight = m_savedHeight;
        g_Input.ResetForTests();
        g_Cursor.Reset();
        ResetSettings();
    }

    // Settings and globals both hold the screen size; they are changed together so that they can't
    // disagree.
    static void SetScreen(int32_t width, int32_t height) {
        g_Settings.VIDEO.SIZE_X = width;
        g_Settings.VIDEO.SIZE_Y = height;
        g_nScreenWidth = width;
        g_nScreenHeight = height;
    }

    TempDir m_dir;
    PlainWindow m_window;
    int32_t m_savedWidth = 0, m_savedHeight = 0;
};

TEST_F(WindowTest, ALockedOrHiddenWindowNeverDrags) {
    // Each pass leaves one obstacle: first locked but shown, then unlocked but hidden.
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "locked" : "hidden");
        m_window.m_bLocked = locked ? 1 : 0;
        m_window.m_bShown = locked ? 1 : 0;
        Frame(150, 80, kButtonPressed, kButtonUp);
        EXPECT_EQ(m_window.ProcessDrag(), 0);
        Frame(400, 300, kButtonHeld, kButtonPressed);
        EXPECT_EQ(m_window.ProcessDrag(), 0);
        EXPECT_EQ(m_window.m_bDragging, 0);
        EXPECT_EQ(m_window.m_nX, 100);
        EXPECT_EQ(m_window.m_nY, 50);
    }
    // The last pass left the window hidden, so even a point inside its rectangle is no hit.
    EXPECT_EQ(m_window.HitTest(150, 80), 0);
}

TEST_F(WindowTest, ADragFollowsTheMouseByTheGrabOffsetAndEndsOnRelease) {
    // The press on the very edge starts the drag although the strict hit test says outside.
    Frame(100, 60, kButtonPressed, kButtonUp);
    EXPECT_EQ(m_window.HitTest(100, 60), 0);
    EXPECT_EQ(m_window.HitTest(101, 60), 1);
    EXPECT_EQ(m_window.ProcessDrag(), 1);
    EXPECT_EQ(m_window.m_bDragging, 1);
    EXPECT_EQ(m_window.m_nX, 100);  // no move on the press frame

    // The grab offset is (100 - 100, 60 - 50) = (0, 10), so a cursor at (300, 210) puts the window
    // at (300, 200).
    Frame(300, 210, kButtonHeld, kButtonPressed);
    EXPECT_EQ(m_window.ProcessDrag(), 1);
    EXPECT_EQ(m_window.m_nX, 300);
    EXPECT_EQ(m_window.m_nY, 200);

    // Past the right and bottom edges: stopped on them.
    Frame(990, 790, kButtonHeld, kButtonHeld);
    // Unclamped this would be (990, 780); the limits are 1000 - 200 = 800 and 800 - 100 = 700.
    EXPECT_EQ(m_window.ProcessDrag(), 1);
    EXPECT_EQ(m_window.m_nX, 800);
    EXPECT_EQ(m_window.m_nY, 700);

    Frame(990, 790, kButtonReleased, kButtonHeld);
    // The release frame still counts as handled and returns 1, although the drag flag is already
    // cleared.
    EXPECT_EQ(m_window.ProcessDrag(), 1);
    EXPECT_EQ(m_window.m_bDragging, 0);
    Frame(500, 500, kButtonUp, kButtonReleased);
    EXPECT_EQ(m_window.ProcessDrag(), 0);
    EXPECT_EQ(m_window.m_nX, 800);
}

TEST_F(WindowTest, APressRightAfterAReleaseOrOutsideStartsNoDrag) {
    Frame(150, 80, kButtonPressed, kButtonReleased);
    EXPECT_EQ(m_window.ProcessDrag(), 0);
    Frame(50, 80, kButtonPressed, kButtonUp);
    EXPECT_EQ(m_window.ProcessDrag(), 0);
    // The button went down outside at x 50, so moving in with it held must not grab the window.
    Frame(150, 80, kButtonHeld, kButtonPressed);
    EXPECT_EQ(m_window.ProcessDrag(), 0);
    EXPECT_EQ(m_window.m_bDragging, 0);
    EXPECT_EQ(m_window.m_nX, 100);
}

TEST_F(WindowTest, ClampingTakesTheRightAndBottomEdgesFirst) {
    struct Case {
        int32_t x, y, width, height;
        int32_t wantX, wantY;
    };
    // The third case is larger than the screen: 1000 - 1200 = -200 and 800 - 900 = -100. The
    // negative result stays and isn't raised to 0.
    for (const Case c : {Case{-20, -5, 200, 100, 0, 0}, Case{900, 750, 200, 100, 800, 700},
                         Case{50, 60, 1200, 900, -200, -100}, Case{10, 20, 200, 100, 10, 20}}) {
        m_window.m_nX = c.x;
        m_window.m_nY = c.y;
        m_window.m_nWidth = c.width;
        m_window.m_nHeight = c.height;
        m_window.ClampToScreen();
        EXPECT_EQ(m_window.m_nX, c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(m_window.m_nY, c.wantY) << c.x << "," << c.y;
    }
}

TEST_F(WindowTest, PositionsComeFromTheResolutionsSectionOrThe1024x768One) {
    // The keys are split on purpose: A only in the fallback section, B with one axis in each, C
    // with an empty x and no y.
    IniWriter()
        .Section("INTERFACE_1024X768")
        .Key("A_POS_X", "40")
        .Key("A_POS_Y", "60")
        .Key("B_POS_Y", " -12x")
        .Section("INTERFACE_1280X1024")
        .Key("B_POS_X", "7")
        .Key("C_POS_X", "")
        .WriteTo(m_dir, "CONFIG.INI");
    SetScreen(1280, 1024);

    // Only the fallback section has the keys: it becomes the section used and returned.
    EXPECT_STREQ(m_window.LoadPositionFromIni("A_POS_X", "A_POS_Y", 0), "INTERFACE_1024X768");
    EXPECT_EQ(m_window.m_nX, 40);
    EXPECT_EQ(m_window.m_nY, 60);

    // x from the resolution's own section, y from the fallback, read the way atoi reads.
    EXPECT_STREQ(m_window.LoadPositionFromIni("B_POS_X", "B_POS_Y", 0), "INTERFACE_1024X768");
    EXPECT_EQ(m_window.m_nX, 7);
    EXPECT_EQ(m_window.m_nY, -12);

    // Keys found nowhere (or empty) leave the position; the clamp flag then clamps.
    m_window.m_nX = 1250;
    EXPECT_STREQ(m_window.LoadPositionFromIni("C_POS_X", "C_POS_Y", 0), "INTERFACE_1280X1024");
    EXPECT_EQ(m_window.m_nX, 1250);
    // The x limit is 1280 - 200 = 1080, and the -12 left from the B keys is raised to 0.
    m_window.LoadPositionFromIni("C_POS_X", "C_POS_Y", 1);
    EXPECT_EQ(m_window.m_nX, 1080);
    EXPECT_EQ(m_window.m_nY, 0);

    // Saving never uses the fallback.
    m_window.m_nX = 33;
    m_window.m_nY = -4;
    // The A keys exist only in the fallback section, yet they are written to the current one; the
    // old 40 must survive.
    EXPECT_STREQ(m_window.SavePositionToIni("A_POS_X", "A_POS_Y"), "INTERFACE_1280X1024");
    const std::string ini = g_Settings.ConfigIniPath;
    EXPECT_EQ(plat::IniReadString(ini, "INTERFACE_1280X1024", "A_POS_X", ""), "33");
    EXPECT_EQ(plat::IniReadString(ini, "INTERFACE_1280X1024", "A_POS_Y", ""), "-4");
    EXPECT_EQ(plat::IniReadString(ini, "INTERFACE_1024X768", "A_POS_X", ""), "40");
}

TEST_F(WindowTest, TheSectionNameFollowsTheScreenSize) {
    struct Case {
        int32_t width, height;
        const char* section;
    };
    for (const Case c :
         {Case{1024, 768, "INTERFACE_1024X768"}, Case{1600, 1024, "INTERFACE_1600X1024"},
          Case{1440, 900, "INTERFACE_1440X900"}}) {
        // The position stays at the fixture's x of 100, so finding "100" under each name shows
        // that the save went to that section.
        SetScreen(c.width, c.height);
        EXPECT_STREQ(m_window.SavePositionToIni("K_X", "K_Y"), c.section);
        EXPECT_EQ(plat::IniReadString(g_Settings.ConfigIniPath, c.section, "K_X", ""), "100");
    }
}

TEST_F(WindowTest, ANoticeToAWindowWithoutItsOwnHandlerChangesNothing) {
    m_window.OnNotice(SLOT_NOTICE{1, 2, 3, 4, 5, 6, 0});
    EXPECT_EQ(m_window.m_nX, 100);
    EXPECT_EQ(m_window.m_bShown, 1);
}

}  // namespace
