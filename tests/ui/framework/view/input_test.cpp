/*
 * Tests how one input pass turns the mouse's position and buttons into view states, listener calls
 * and a result that tells whether the input was taken. Frame sets the mouse and passes over the
 * root, and the state each view keeps from one frame to the next decides whether a release is a
 * click. A recording listener logs its calls as text and can run an action, which lets tests
 * change the tree in the middle of a pass. Other tests cover selection, popup menus, icon dragging
 * and listener references.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/framework/view/view_fixture.h"
#include "ui/framework/view/ui_icon.h"
#include "ui/framework/view/ui_listener.h"
#include "ui/framework/view/ui_menu.h"
#include "ui/framework/view/ui_scene_container.h"

namespace view_test {
namespace {

using Calls = std::vector<std::string>;

// A root of 200 x 200 holding one view "v" at (10, 10) sized 50 x 50 with a recording listener.
class MousePassTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        root_ = std::make_unique<CUI_View>(Rect(0, 0, 200, 200), UI_UV{}, "root");
        // With the root taking nothing, the result of Frame tells whether the view or something
        // inside it took the mouse.
        root_->m_bTakesInput = 0;
        view_ = MakeView("v", Rect(10, 10, 50, 50));
        root_->AddChild(view_, 0);
        // The test keeps the reference from creation, so the log can still be read after the view
        // is gone.
        listener_ = new RecordingMouseListener();
        view_->SetMouseListener(listener_);
    }
    void TearDown() override {
        // Destroying the root makes the view give up its reference; the test's own is released
        // after that.
        root_.reset();
        listener_->Release();
        ViewTest::TearDown();
    }

    // One frame: the mouse, then the pass over the root. Returns the root's result.
    int32_t Frame(int32_t x, int32_t y, int32_t left = 0, int32_t right = 0) {
        mouse_.Frame(x, y, left, right);
        return Pass(*root_);
    }

    std::unique_ptr<CUI_View> root_;
    CUI_View* view_ = nullptr;
    RecordingMouseListener* listener_ = nullptr;
};

// Counts the input passes it is given.
class CountingView : public CUI_View {
public:
    explicit CountingView(int32_t* passes)
        : CUI_View(UI_RECT{0, 0, 10, 10}, UI_UV{}, nullptr), m_passes(passes) {}
    // Counted before the base class runs, so a pass that ends early is still seen. Being virtual,
    // it is also reached when a parent passes the input to its children.
    int32_t ProcessInput(uint8_t reset) override {
        ++*m_passes;
        return CUI_View::ProcessInput(reset);
    }

private:
    int32_t* m_passes;
};

TEST_F(MousePassTest, AResetPassVisitsEachViewOfADeepChainOnce) {
    // Visiting the children both in the reset and in the walk after it doubled the pass with
    // every level (4095 visits here; forty levels would never finish).
    constexpr int kDepth = 12;
    int32_t passes = 0;
    auto top = std::make_unique<CountingView>(&passes);
    CUI_View* at = top.get();
    for (int i = 1; i < kDepth; ++i) {
        auto* view = new CountingView(&passes);
        // Each parent owns the view added to it, so destroying the top frees the whole chain.
        ASSERT_EQ(at->AddChild(view, 0), 1);
        at = view;
    }
    // Every view is 10 by 10 at its parent's corner, so 5 is inside all of them and 500 outside.
    for (const int32_t x : {5, 500}) {  // mouse over the chain, and away from it
        mouse_.Frame(x, x);
        passes = 0;
        EXPECT_EQ(top->ProcessInput(1), 0);
        EXPECT_EQ(passes, kDepth);
    }
}

TEST_F(MousePassTest, EnterAndLeaveAreReportedOnce) {
    Frame(0, 0);
    EXPECT_EQ(Frame(20, 20), 1);
    EXPECT_EQ(view_->m_nMouseState, kMouseOver);
    EXPECT_EQ(view_->m_bHovered, 1);
    // A second frame inside must not report entering again, nor the second one outside leaving.
    Frame(25, 25);
    EXPECT_EQ(Frame(100, 100), 0);
    Frame(110, 110);
    EXPECT_EQ(listener_->calls, (Calls{"enter v", "leave v"}));
    EXPECT_EQ(view_->m_nMouseState, kMouseIdle);
    EXPECT_EQ(view_->m_bHovered, 0);
}

TEST_F(MousePassTest, PressInsideReleaseOutsideLeavesWithoutAClick) {
    Frame(20, 20, kButtonPressed);
    Frame(20, 20, kButtonHeld);
    // The held frame makes the pressed view the manager's drag view.
    EXPECT_EQ(Manager().m_pDragView, view_);
    Frame(100, 100, kButtonHeld);
    EXPECT_EQ(view_->m_nMouseState, kMouseHeld);  // a drag outside stays held
    Frame(100, 100, kButtonReleased);
    // Letting go outside gives a leave and no click, even though the press was on the view.
    EXPECT_EQ(listener_->calls, (Calls{"leftdown v", "leave v"}));
    EXPECT_EQ(view_->m_nMouseState, kMouseIdle);
}

TEST_F(MousePassTest, PressOutsideReleaseInsideDoesNothing) {
    Frame(100, 100, kButtonPressed);
    // The view takes the input because the mouse is on it, but without a press of its own it calls
    // nothing, not even for entering.
    EXPECT_EQ(Frame(20, 20, kButtonReleased), 1);
    EXPECT_TRUE(listener_->calls.empty());
}

TEST_F(MousePassTest, ClickIsTakenOnlyWhenTheListenerHandlesIt) {
    for (int32_t answer : {0, 1}) {
        SCOPED_TRACE(answer);
        listener_->clickAnswer = answer;
        listener_->calls.clear();
        EXPECT_EQ(Frame(20, 20, kButtonPressed), 1);
        // No held frame has run, so the drag view is set by hand; the release must clear it
        // whatever the listener answers.
        Manager().m_pDragView = view_;
        // The listener's answer becomes the result of the whole pass: 0 leaves the click untaken.
        EXPECT_EQ(Frame(20, 20, kButtonReleased), answer);
        EXPECT_EQ(listener_->calls, (Calls{"leftdown v", "click v"}));
        EXPECT_EQ(Manager().m_pDragView, nullptr);
        // A frame with the button up separates this click from the next press.
        Frame(20, 20);
    }
}

TEST_F(MousePassTest, RightClickWithoutAListenerOpensTheViewsMenuAtTheMouse) {
    auto* menu = new CUI_Menu("menu");
    Manager().AddPopupMenu(menu);
    view_->m_MenuName = "menu";
    // The view's menu is used only when there is no listener for the right click.
    view_->SetMouseListener(nullptr);
    Frame(20, 30, kButtonUp, kButtonPressed);
    // The press alone opens nothing; the menu comes with the release.
    EXPECT_EQ(menu->m_bVisible, 0);
    Mark();
    EXPECT_EQ(Frame(20, 30, kButtonUp, kButtonReleased), 1);
    EXPECT_EQ(menu->m_bVisible, 1);
    EXPECT_FLOAT_EQ(menu->m_Area.x, 20);
    EXPECT_FLOAT_EQ(menu->m_Area.y, 30);
    EXPECT_EQ(Draws().size(), 1u);  // placed and drawn once
    EXPECT_EQ(Manager().ShowPopupMenu("nothing"), 0);
}

TEST_F(MousePassTest, RightClickGoesToTheListenerWhenThereIsOne) {
    view_->m_MenuName = "menu";
    Manager().AddPopupMenu(new CUI_Menu("menu"));
    listener_->rightClickAnswer = 0;
    Frame(20, 30, kButtonUp, kButtonPressed);
    EXPECT_EQ(Frame(20, 30, kButtonUp, kButtonReleased), 0);
    EXPECT_EQ(listener_->calls, (Calls{"rightdown v", "rightclick v"}));
    // The listener answered 0, yet the menu stays closed: having a listener is enough to rule it
    // out, not what it returns.
    EXPECT_EQ(Manager().FindPopupMenu("menu")->m_bVisible, 0);
}

TEST_F(MousePassTest, ChildTakingTheInputStopsTheParentUnlessItIsAButton) {
    for (int32_t type : {kViewPlain, kViewButton}) {
        SCOPED_TRACE(type);
        view_->m_nViewType = type;
        // Clears what the previous type left: the old child, then the mouse states through a
        // reset, then any calls made on the way.
        view_->RemoveAllChildren();
        view_->ProcessInput(1);
        listener_->calls.clear();
        // On screen it covers 15 to 25, so (20, 20) lies on both views and the child is asked
        // first.
        view_->AddChild(MakeView("inner", Rect(5, 5, 10, 10)), 0);
        EXPECT_EQ(Frame(20, 20), 1);
        if (type == kViewButton) {
            EXPECT_EQ(view_->m_nMouseState, kMouseOver);
            EXPECT_EQ(listener_->calls, (Calls{"enter v"}));
        } else {
            EXPECT_EQ(view_->m_nMouseState, kMouseIdle);
            EXPECT_TRUE(listener_->calls.empty());
        }
        Frame(0, 0);
    }
}

TEST_F(MousePassTest, RemovingAllChildrenFromAListenerEndsTheLoopSafely) {
    // Three rows under a list; entering the first rebuilds the list.
    CUI_View* list = view_;
    // The list takes no part itself, so the recorded calls come from the rows alone.
    list->SetMouseListener(nullptr);
    list->m_bTakesInput = 0;
    int deletions = 0;
    std::vector<RecordingMouseListener*> rows;
    for (const char* name : {"a", "b", "c"}) {
        // All three rows cover the same area, but only the first may report the mouse.
        CUI_View* row = MakeView(name, Rect(0, 0, 50, 50));
        auto* l = new RecordingMouseListener();
        l->deletions = &deletions;
        row->SetMouseListener(l);
        l->Release();  // the row holds the only reference
        rows.push_back(l);
        list->AddChild(row, 0);
    }
    Calls seen;
    rows[0]->action = [&](const std::string& call, CUI_View* v) {
        seen.push_back(call + " " + *v->Name());
        // Runs while the pass is still going through these children. The row and the listener
        // being called must stay alive until the pass is done with them.
        list->RemoveAllChildren();
    };

    Frame(20, 20);
    EXPECT_EQ(seen, (Calls{"enter a"}));
    EXPECT_TRUE(list->Children().empty());
    EXPECT_EQ(deletions, 3);  // every row and its listener are gone after the pass
    // The mark that the children changed must not outlast the pass.
    EXPECT_EQ(list->m_bChildrenChanged, 0);
    EXPECT_EQ(Frame(25, 25), 0);  // nothing left to take the mouse
}

TEST_F(MousePassTest, AViewRemovingItselfInItsClickIsDeletedAfterThePass) {
    listener_->action = [&](const std::string& call, CUI_View* v) {
        if (call == "click") {
            // The second argument asks for the view to be deleted, not just taken out of the tree.
            root_->RemoveChild(v, 1);
        }
    };
    Frame(20, 20, kButtonPressed);
    EXPECT_EQ(Frame(20, 20, kButtonReleased), 1);
    EXPECT_TRUE(root_->Children().empty());
    // The count drops from 2 to 1 only when the view is destroyed, so it proves the deletion as
    // well.
    EXPECT_EQ(listener_->m_nRefCount, 1);  // the view released its reference
}

TEST_F(MousePassTest, SelectionMovesOffOnlyAViewOfAnotherType) {
    // The scene holds a selected plain view; the views pressed live in another tree.
    Manager().ChangeScene(new CUI_VelmorUISceneContainer());
    CUI_View* selected = MakeView("selected", Rect(500, 500, 5, 5));
    Manager().CurrentScene()->RootView()->AddChild(selected, 0);
    // Selected by hand; at (500, 500) it is out of reach of the presses below.
    selected->SetState(1);

    Frame(20, 20, kButtonPressed);
    EXPECT_EQ(view_->m_bSelected, 1);
    EXPECT_EQ(selected->m_bSelected, 1);  // same type: both stay

    view_->SetState(0);
    view_->m_nViewType = kViewCheckBox;
    // The button is still down from the first press, so it is held and released to make the next
    // frame a new press.
    Frame(20, 20, kButtonHeld);
    Frame(20, 20, kButtonReleased);
    Frame(20, 20, kButtonPressed);
    EXPECT_EQ(view_->m_bSelected, 1);
    EXPECT_EQ(selected->m_bSelected, 0);

    Frame(150, 150, kButtonPressed);  // a press elsewhere takes the selection away
    EXPECT_EQ(view_->m_bSelected, 0);
}

TEST_F(MousePassTest, NoListenerIsCalledWhileAnIconIsDragged) {
    CUI_Icon icon(0, 0);
    Manager().m_pDraggedIcon = &icon;
    Frame(20, 20);
    Frame(20, 20, kButtonPressed);
    // The states go through press and click as usual; only the calls are held back.
    EXPECT_EQ(view_->m_nMouseState, kMouseLeftDown);
    Frame(20, 20, kButtonReleased);
    EXPECT_EQ(view_->m_nMouseState, kMouseClicked);
    EXPECT_TRUE(listener_->calls.empty());
}

TEST_F(MousePassTest, DisabledViewChangesStateWithoutCallingItsListener) {
    view_->SetEnable(0);
    Frame(20, 20);
    EXPECT_EQ(view_->m_nMouseState, kMouseOver);
    EXPECT_TRUE(listener_->calls.empty());
    Frame(100, 100);
    EXPECT_EQ(listener_->calls, (Calls{"leave v"}));  // leaving needs only a listener
}

TEST_F(MousePassTest, InvisibleViewTakesNothingAndResetForgetsTheStates) {
    CUI_View* inner = MakeView("inner", Rect(5, 5, 10, 10));
    view_->AddChild(inner, 0);
    Frame(20, 20);
    EXPECT_EQ(inner->m_nMouseState, kMouseOver);
    // Hiding a view does not change any state by itself; the next pass does.
    view_->m_bVisible = 0;
    EXPECT_EQ(Frame(20, 20), 0);
    EXPECT_EQ(view_->m_nMouseState, kMouseIdle);
    EXPECT_EQ(inner->m_nMouseState, kMouseOver);  // not visited

    view_->m_bVisible = 1;
    Frame(20, 20);
    // A reset reaches the children as well, so the inner view loses its old state.
    root_->ProcessInput(1);
    EXPECT_EQ(inner->m_nMouseState, kMouseIdle);
    EXPECT_EQ(view_->m_nMouseState, kMouseIdle);
}

TEST_F(MousePassTest, ListenerCountFollowsTheViewsThatHoldIt) {
    int deletions = 0;
    auto* shared = new RecordingMouseListener();
    shared->deletions = &deletions;
    auto* a = MakeView("a");
    auto* b = MakeView("b");
    root_->AddChild(a, 0);
    root_->AddChild(b, 0);
    a->SetMouseListener(shared);
    b->SetMouseListener(shared);
    // The test's reference and one for each of the two views.
    EXPECT_EQ(shared->m_nRefCount, 3);
    shared->Release();
    // Deleting the view gives up its reference, which leaves only the one held by b.
    root_->RemoveChild(a, 1);
    EXPECT_EQ(shared->m_nRefCount, 1);
    b->SetMouseListener(nullptr);
    // Taking the listener off the last view drops the count to 0, and the listener deletes itself.
    EXPECT_EQ(deletions, 1);
}

}  // namespace
}  // namespace view_test
