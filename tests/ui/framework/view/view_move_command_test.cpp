/*
 * Drags a window view with a scripted mouse and checks where the move command puts it. A press
 * makes the window the manager's drag view, each following frame calls OnDrag on its listener, and
 * a release clears the drag view again. The command reads the screen size from globals, which the
 * fixture replaces and restores.
 */
#include "ui/framework/view/view_move_command.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/render/render_device.h"
#include "tests/ui/framework/view/view_fixture.h"

namespace view_test {
namespace {

// A 100 x 50 window view at (10, 10) on an 800 x 600 screen, moved by the command; the test
// stands in for the manager's per-frame drag call.
class ViewMoveCommandTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        savedWidth_ = g_nScreenWidth;
        savedHeight_ = g_nScreenHeight;
        g_nScreenWidth = 800;
        g_nScreenHeight = 600;
        window_ = std::make_unique<CUI_View>(Rect(10, 10, 100, 50), UI_UV{}, "window");
        window_->AddChild(MakeView("child", Rect(5, 5, 10, 10)), 0);
        command_ = new ViewMoveCommand();
        window_->SetMouseListener(command_);
    }
    // The window goes first, while the listener it points to is still held by the test; Release
    // then gives up the test's own reference.
    void TearDown() override {
        window_.reset();
        command_->Release();
        g_nScreenWidth = savedWidth_;
        g_nScreenHeight = savedHeight_;
        ViewTest::TearDown();
    }

    // The drag view is read after the pass, so a window picked up by this pass gets its OnDrag in
    // the same frame.
    void Frame(int32_t x, int32_t y, int32_t left) {
        mouse_.Frame(x, y, left);
        Pass(*window_);
        if (CUI_View* dragged = Manager().m_pDragView) {
            dragged->MouseListener()->OnDrag(dragged);
        }
    }

    std::unique_ptr<CUI_View> window_;
    ViewMoveCommand* command_ = nullptr;
    int32_t savedWidth_ = 0;
    int32_t savedHeight_ = 0;
};

// The mouse goes 25 right and 17 down, so the window moves from (10, 10) to (35, 27). The child's
// absolute x, 35 + 5 = 40, is right without another pass.
TEST_F(ViewMoveCommandTest, ViewFollowsTheMouseInWholePixels) {
    Frame(60, 40, kButtonPressed);
    Frame(85, 57, kButtonHeld);
    EXPECT_FLOAT_EQ(window_->m_Area.x, 35);
    EXPECT_FLOAT_EQ(window_->m_Area.y, 27);
    EXPECT_FLOAT_EQ(window_->FindView("child")->m_Absolute.x, 40);  // children follow
    Frame(86, 57, kButtonHeld);
    EXPECT_FLOAT_EQ(window_->m_Area.x, 36);
}

// The whole window stays on the screen, so its corner ends at 800 - 100 = 700 and 600 - 50 = 550.
TEST_F(ViewMoveCommandTest, ViewStopsAtTheScreenEdges) {
    Frame(60, 40, kButtonPressed);
    Frame(60, 40, kButtonHeld);
    Frame(2000, 2000, kButtonHeld);
    EXPECT_FLOAT_EQ(window_->m_Area.x, 700);
    EXPECT_FLOAT_EQ(window_->m_Area.y, 550);
    EXPECT_FLOAT_EQ(window_->m_Absolute.x, 700);
    Frame(-500, -500, kButtonHeld);
    EXPECT_FLOAT_EQ(window_->m_Area.x, 0);
    EXPECT_FLOAT_EQ(window_->m_Area.y, 0);
}

TEST_F(ViewMoveCommandTest, ReleaseEndsTheMove) {
    Frame(60, 40, kButtonPressed);
    Frame(70, 50, kButtonHeld);
    Frame(70, 50, kButtonReleased);
    EXPECT_EQ(Manager().m_pDragView, nullptr);
    // Ten pixels back to the left: a drag still running would return the window to x = 10.
    Frame(60, 60, kButtonUp);
    EXPECT_FLOAT_EQ(window_->m_Area.x, 20);
}

}  // namespace
}  // namespace view_test
