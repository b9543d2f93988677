/*
 * Checks the conversion between client and screen positions, the counter that hides and shows the
 * pointer, and the choice between the default pointer and an installed one. ScriptedSystemPointer
 * serves as a pointer without a real mouse. SetSystemPointer changes state shared by the process,
 * so tests that install a local pointer pass null again before it goes out of scope.
 */
#include "platform/window/system_pointer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/window/cursor.h"

#include "platform/window/video.h"

namespace plat {
namespace {

TEST(SystemPointerTest, ScriptedPointerConvertsThroughTheClientOriginAndRecordsWarps) {
    ScriptedSystemPointer p;
    p.clientOrigin = {50, 30};
    // Screen is client plus origin: 100 + 50 = 150 and 100 + 30 = 130. The way back subtracts and
    // may go negative, as 10 - 50 = -40.
    EXPECT_EQ(p.ClientToScreen({100, 100}), (PointerPosition{150, 130}));
    EXPECT_EQ(p.ScreenToClient({150, 130}), (PointerPosition{100, 100}));
    EXPECT_EQ(p.ScreenToClient({10, 0}), (PointerPosition{-40, -30}));
    p.SetPosition({7, 8});
    EXPECT_EQ(p.GetPosition(), (PointerPosition{7, 8}));
    EXPECT_EQ(p.warps, (std::vector<PointerPosition>{{7, 8}}));
}

TEST(SystemPointerTest, DisplayCountShowsThePointerFromZeroUp) {
    ScriptedSystemPointer p;
    EXPECT_TRUE(p.IsVisible());
    // Show returns the count after the change. It starts at 0, and the pointer is visible while it
    // is 0 or more.
    EXPECT_EQ(p.Show(false), -1);
    EXPECT_FALSE(p.IsVisible());
    EXPECT_EQ(p.Show(false), -2);
    EXPECT_EQ(p.Show(true), -1);
    EXPECT_FALSE(p.IsVisible()) << "two hides need two shows";
    EXPECT_EQ(p.Show(true), 0);
    EXPECT_TRUE(p.IsVisible());
    EXPECT_EQ(p.Show(true), 1);
}

TEST(SystemPointerTest, HeadlessRunsGetAScriptedPointerAndTestsTheirOwn) {
    ASSERT_TRUE(StartVideo());
    if (!IsHeadlessVideo()) {
        GTEST_SKIP() << "a display is attached";
    }
    ISystemPointer& headless = SystemPointer();
    EXPECT_NE(dynamic_cast<ScriptedSystemPointer*>(&headless), nullptr);
    EXPECT_EQ(&DefaultSystemPointer(), &headless);
    ScriptedSystemPointer mine;
    SetSystemPointer(&mine);
    EXPECT_EQ(&SystemPointer(), &mine);
    EXPECT_EQ(&DefaultSystemPointer(), &headless) << "the default stays beneath the installed one";
    SetSystemPointer(nullptr);
    EXPECT_EQ(&SystemPointer(), &headless);
}

TEST(SystemPointerTest, SettingACursorShapeDoesNotShowAPointerHiddenByItsCount) {
    ASSERT_TRUE(StartVideo());
    // Made only to learn whether this video driver supports cursors, then freed.
    SDL_Cursor* probe = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (probe == nullptr) {
        GTEST_SKIP() << "the video driver makes no cursors";
    }
    SDL_FreeCursor(probe);
    ScriptedSystemPointer p;
    SetSystemPointer(&p);
    const CursorHandle normal = LoadAppCursor(174);
    p.Show(false);
    // The count is -1 here, so applying a shape must leave SDL's cursor disabled.
    SetCursor(normal);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    p.Show(true);
    SetCursor(normal);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    SetSystemPointer(nullptr);
    ResetCursorState();
}

}  // namespace
}  // namespace plat
