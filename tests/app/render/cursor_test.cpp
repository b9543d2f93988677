/*
 * Runs the global cursor object against the platform layer's cursor record. The fixture puts
 * settings, cursor and platform state back to their start values around a test and loads the
 * cursor table. Scripted hover hooks then stand in for the game, and the tests call Update or
 * Apply and read which cursor the platform was told to show. A kind of zero means the choice is
 * worked out from the hooks, any other tested kind is shown as it is.
 */
#include "app/render/cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/render/render_hooks.h"
#include "app/settings/settings.h"

namespace {

class CursorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Settings go first because Reset takes the cursor's start position from the configured
        // screen size.
        ResetSettings();
        g_Cursor.Reset();
        plat::ResetCursorState();
        g_Cursor.LoadCursors();
    }
    void TearDown() override {
        // The installed hooks hold this fixture's pointer, so they are dropped before the fixture
        // goes away.
        GetRenderHooks().cursor = {};
        g_Cursor.Reset();
        plat::ResetCursorState();
        ResetSettings();
    }

    // Hover tests answering the given values, recording which ran.
    void InstallHooks(int32_t first, int32_t second, int32_t third, uint8_t flag) {
        CursorHooks hooks;
        const int32_t answers[3] = {first, second, third};
        for (int i = 0; i < 3; ++i) {
            // Index and answer are captured by value since the loop variable and the array are
            // gone by the time Update calls the hook.
            hooks.hoverTests[i] = [this, i, answer = answers[i]] {
                m_ran.push_back(i);
                return answer;
            };
        }
        hooks.leadingFlag = [flag] { return flag; };
        GetRenderHooks().cursor = std::move(hooks);
    }

    std::vector<int> m_ran;
};

TEST_F(CursorTest, StartsInTheMiddleOfTheConfiguredScreen) {
    g_Settings.VIDEO.SIZE_X = 1024;
    g_Settings.VIDEO.SIZE_Y = 768;
    // SetUp has already run Reset with the default size, so it is run again to pick up 1024 x 768,
    // halved to 512 and 384.
    g_Cursor.Reset();
    EXPECT_EQ(g_Cursor.m_nX, 512);
    EXPECT_EQ(g_Cursor.m_nY, 384);
    EXPECT_EQ(g_Cursor.m_nState, 1);
    EXPECT_EQ(g_Cursor.m_nKind, 0);
    EXPECT_EQ(g_Cursor.m_bHidden, 0);
}

TEST_F(CursorTest, LoadedTableHoldsTheGameCursorsAndTheSystemSizingCursor) {
    const char* names[kCursorKindCount] = {"174", "175", "176",           "177", "178",
                                           "179", "180", "system SizeNS", "189"};
    for (int kind = 0; kind < kCursorKindCount; ++kind) {
        EXPECT_EQ(plat::CursorName(g_Cursor.m_hCursor[kind]), names[kind]) << kind;
    }
}

TEST_F(CursorTest, KindZeroIsChosenFromTheHoverTestsInOrderThenTheFlag) {
    // An answer of -1 means nothing was found and lets the next test run; 0, 3 and 7 all count as
    // finds and stop the search.
    const struct {
        int32_t first, second, third;
        uint8_t flag;
        const char* shown;
        std::vector<int> ran;
    } cases[] = {
        {7, 7, 7, 1, "176", {0}},           // first test: kind 2
        {-1, 0, 7, 1, "175", {0, 1}},       // second: kind 1 (0 is a find)
        {-1, -1, 3, 1, "179", {0, 1, 2}},   // third: kind 5
        {-1, -1, -1, 1, "189", {0, 1, 2}},  // none, flag set: kind 8
        {-1, -1, -1, 0, "174", {0, 1, 2}},  // none, no flag: the normal cursor
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        plat::ResetCursorState();
        m_ran.clear();
        InstallHooks(c.first, c.second, c.third, c.flag);
        g_Cursor.Update();
        EXPECT_EQ(m_ran, c.ran);
        EXPECT_EQ(plat::CursorLog(), (std::vector<std::string>{std::string("show ") + c.shown,
                                                               std::string("class ") + c.shown}));
        EXPECT_EQ(g_Cursor.m_nKind, 0) << "the choice lasts one frame";
    }
}

TEST_F(CursorTest, AKindSetByAWindowIsShownWithoutHoverTests) {
    InstallHooks(7, 7, 7, 1);
    g_Cursor.m_nKind = 3;
    g_Cursor.Update();
    EXPECT_TRUE(m_ran.empty());
    EXPECT_EQ(plat::CursorName(plat::GetShownCursor()), "177");
    EXPECT_EQ(plat::CursorName(plat::GetClassCursor()), "177");

    g_Cursor.m_nKind = kCursorSizeNS;
    g_Cursor.Apply();
    EXPECT_EQ(plat::CursorName(plat::GetShownCursor()), "system SizeNS");
}

TEST_F(CursorTest, HiddenShowsNothing) {
    InstallHooks(7, 7, 7, 1);
    // Both routes are tried: Update with kind 0, then Apply with a kind already set.
    g_Cursor.m_bHidden = 1;
    g_Cursor.Update();
    g_Cursor.m_nKind = 4;
    g_Cursor.Apply();
    EXPECT_TRUE(plat::CursorLog().empty());
}

}  // namespace
