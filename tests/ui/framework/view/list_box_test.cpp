/*
 * Runs a list box through simulated mouse frames and checks its rows, selection, scrolling and
 * drawing. Rows and the two highlights are children of a content view, and scrolling moves that
 * view to a negative y while the scroll bar's value goes from 0 to 1 over the scroll range.
 * Buttons, the thumb and SelectRow all lead to the same three results: content position, bar value
 * and which rows are visible. Adding or clearing rows recomputes the range, the step and the
 * thumb's size.
 */
#include "ui/framework/view/ui_list_box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui/framework/view/view_fixture.h"
#include "ui/framework/view/ui_button.h"
#include "ui/framework/view/ui_scroll_bar.h"
#include "ui/framework/view/ui_text_view.h"

namespace view_test {
namespace {

// Records every changed value as "index name".
class RecordingValueListener : public CUI_ListTypeChangeValueListener {
public:
    std::vector<std::string> calls;
    CUI_View* lastView = nullptr;
    // Runs after the call has been recorded, so a test can change the list box from inside its own
    // notification and still see what was reported.
    std::function<void()> action;
    void OnChangeValue(CUI_View* view, int32_t index, const char* name) override {
        lastView = view;
        calls.push_back(std::to_string(index) + " " + (name != nullptr ? name : "(null)"));
        if (action) {
            action();
        }
    }
};

// A list box of 100 x 60 at (50, 40) in a transparent 400 x 400 root, its parts placed for the
// bar on the right: the rows from screen x 50 to 133, the buttons and the bar from 133 to 150.
class ListBoxTest : public RootedViewTest {
protected:
    void SetUp() override {
        RootedViewTest::SetUp();
        box_ = InRoot(new CUI_ListBox(Rect(50, 40, 100, 60)));
        box_->UpdateTransform();
    }

    // A click needs two frames, a press and a release at the same point, because the box handles
    // one mouse state per pass.
    void Click(int32_t x, int32_t y) {
        Frame(x, y, kButtonPressed);
        Frame(x, y, kButtonReleased);
    }

    // Rows of the given heights, named "r0", "r1", ...
    void AddRows(const std::vector<float>& heights) {
        for (float h : heights) {
            // The number comes from the current count, so names continue when rows are added in
            // several calls.
            const std::string name = "r" + std::to_string(box_->ItemCount());
            ASSERT_TRUE(box_->AddItem(MakeView(nullptr, Rect(0, 0, 83, h)), name.c_str()));
        }
    }
    void AddTextRows(int n) {
        for (int i = 0; i < n; ++i) {
            const std::string name = "Item_" + std::to_string(i);
            ASSERT_TRUE(box_->AddTextItem(("row " + std::to_string(i)).c_str(), name.c_str(), -1));
        }
    }
    // Reads the visibility flag of each row in index order, so the result is always ascending and
    // empty when no row is shown.
    std::vector<int> VisibleRows() const {
        std::vector<int> shown;
        for (int32_t i = 0; i < box_->ItemCount(); ++i) {
            if (box_->GetItem(i)->m_bVisible != 0) {
                shown.push_back(i);
            }
        }
        return shown;
    }

    CUI_ListBox* box_ = nullptr;
};

// The constructor leaves the parts a pixel or more away from their final places: content at 18 and
// buttons at 82. Only placing moves them to 0 and 83.
TEST_F(ListBoxTest, PartsSitOnTheRightBeforeAndAfterPlacing) {
    CUI_ListBox box(Rect(0, 0, 100, 60));
    EXPECT_EQ(box.m_nViewType, kViewListBox);
    EXPECT_EQ(box.m_bEmpty, 1);
    EXPECT_EQ(box.Content()->m_Area, Rect(18, 0, 83, 0));
    EXPECT_EQ(box.UpButton()->m_Area, Rect(82, 0, 17, 17));
    EXPECT_EQ(box.DownButton()->m_Area, Rect(82, 43, 17, 17));
    EXPECT_EQ(box.ScrollBar()->m_Area, Rect(83, 17, 17, 26));
    EXPECT_EQ(box.Background()->m_Area, Rect(0, 0, 83, 60));
    EXPECT_EQ(box.ScrollBar()->Thumb()->m_Area, Rect(0, 0, 17, 26));  // the bar's full size
    EXPECT_EQ(box.SelectionView()->m_bVisible, 0);
    EXPECT_EQ(box.HoverView()->m_bTakesInput, 0);
    EXPECT_EQ(box.m_nSelectedIndex, -1);
    EXPECT_EQ(box.ClipRect(), (plat::gfx::Rect{0, 0, 100, 60}));

    struct Case {
        int32_t side;
        float content, up, bar, background;
    };
    // The bar is 17 wide. On the right the rows start at 0 and the bar at 100 - 17 = 83; on the
    // left the bar takes 0 and the rows start at 17. Its length is what the two buttons leave
    // over, 60 - 17 - 17 = 26.
    const Case cases[] = {{kListBarRight, 0, 83, 83, 0}, {kListBarLeft, 17, 0, 0, 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        box.ApplySide(c.side);
        box.UpdateTransform();
        EXPECT_FLOAT_EQ(box.Content()->m_Area.x, c.content);
        EXPECT_FLOAT_EQ(box.UpButton()->m_Area.x, c.up);
        EXPECT_FLOAT_EQ(box.DownButton()->m_Area.y, 43);
        EXPECT_FLOAT_EQ(box.ScrollBar()->m_Area.x, c.bar);
        EXPECT_FLOAT_EQ(box.Background()->m_Area.x, c.background);
        EXPECT_EQ(box.ScrollBar()->m_Area, Rect(c.bar, 17, 17, 26));  // between the buttons
        EXPECT_FLOAT_EQ(box.SelectionView()->m_Area.width, 83);
    }
    box.ApplySide(3);  // unknown: nothing moves, the side is kept
    EXPECT_EQ(box.m_nScrollBarSide, 3);
    // 17 is the place from the left-hand case, the last one the loop applied.
    EXPECT_FLOAT_EQ(box.Content()->m_Area.x, 17);
}

TEST_F(ListBoxTest, RowsStackWithFallingZOrdersAndGiveTheScrollMetrics) {
    AddRows({20, 20, 40});
    // The range leaves out the last row, 20 + 20 = 40, so that scrolling to the end brings that
    // row's top to the box's top. The step is the average row height, 80 / 3.
    EXPECT_FLOAT_EQ(box_->m_fScrollRange, 40);
    EXPECT_NEAR(box_->m_fRowStep, 26.67f, 0.01f);
    EXPECT_FLOAT_EQ(box_->Content()->m_Area.height, 80);
    const float ys[] = {0, 20, 40};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(box_->GetItem(i)->m_Area.y, ys[i]);
        EXPECT_EQ(*box_->GetItem(i)->Name(), "r" + std::to_string(i));
    }
    const auto& byZ = box_->Content()->ChildrenByZ();
    // The first row gets 500 and each later one a z-order lower by one, so every row sits alone in
    // its own group.
    ASSERT_EQ(byZ.count(500), 1u);
    EXPECT_EQ(byZ.at(500).front(), box_->GetItem(0));
    EXPECT_EQ(byZ.at(499).front(), box_->GetItem(1));
    EXPECT_EQ(byZ.at(498).front(), box_->GetItem(2));
    // The thumb shows the part of the rows the box can show: 26 x 60 / 80.
    EXPECT_FLOAT_EQ(box_->ScrollBar()->Thumb()->m_Area.height, 19);
    EXPECT_EQ(box_->GetItem(3), nullptr);
    EXPECT_EQ(box_->GetItem(-1), nullptr);
}

// A null view and a view that already has a parent are both turned down. The refused view stays
// with its parent, so a false result means the box has taken nothing over.
TEST_F(ListBoxTest, RowThatCannotBeTakenIsRefused) {
    EXPECT_FALSE(box_->AddItem(nullptr, "x"));
    CUI_View* owned = MakeView("owned");
    root_->AddChild(owned, 0);
    EXPECT_FALSE(box_->AddItem(owned, "x"));
    EXPECT_EQ(box_->ItemCount(), 0);
    EXPECT_EQ(owned->m_pParent, root_.get());
}

TEST_F(ListBoxTest, ClickedRowIsSelectedHighlightedAndReported) {
    auto* listener = new RecordingValueListener();
    box_->SetValueListener(listener);
    AddTextRows(3);
    Click(80, 65);  // row 1 spans screen y 60 to 80
    EXPECT_EQ(box_->m_nSelectedIndex, 1);
    EXPECT_EQ(box_->SelectionView()->m_Area, Rect(0, 20, 83, 20));
    EXPECT_EQ(box_->SelectionView()->m_bVisible, 1);
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"1 Item_1"}));
    EXPECT_EQ(listener->lastView, box_);
    // One reference belongs to the test since construction and one to the box. The Release below
    // drops only the test's share.
    EXPECT_EQ(listener->m_nRefCount, 2);
    listener->Release();
}

TEST_F(ListBoxTest, ClickWithoutAListenerStillSelects) {
    AddTextRows(3);
    Click(80, 45);
    EXPECT_EQ(box_->m_nSelectedIndex, 0);
    EXPECT_EQ(box_->SelectionView()->m_bVisible, 1);
}

// Screen y 85 is 45 below the box's top, which falls into row 2 at 40 to 60. At x 140 the mouse is
// past the rows' right edge at 133, so the highlight goes away.
TEST_F(ListBoxTest, HoverHighlightFollowsTheMouseOverTheRows) {
    AddTextRows(3);
    Frame(80, 85);  // row 2
    EXPECT_EQ(box_->HoverView()->m_bVisible, 1);
    EXPECT_EQ(box_->HoverView()->m_Area, Rect(0, 40, 83, 20));
    Frame(140, 70);  // over the bar
    EXPECT_EQ(box_->HoverView()->m_bVisible, 0);
}

// The listener removes the rows while the pass is still handling the click on one of them. The
// pass must stop there and not go on to rows that are gone.
TEST_F(ListBoxTest, ListenerThatClearsTheRowsEndsThePass) {
    auto* listener = new RecordingValueListener();
    listener->action = [this] { box_->ClearItems(); };
    box_->SetValueListener(listener);
    AddTextRows(3);
    Click(80, 45);
    EXPECT_EQ(listener->calls.size(), 1u);
    EXPECT_EQ(box_->ItemCount(), 0);
    EXPECT_EQ(box_->m_nSelectedIndex, -1);
    // One more frame over the place of the removed row, to show that the box keeps working without
    // rows.
    Frame(80, 45);
    listener->Release();
}

TEST_F(ListBoxTest, ButtonsScrollByTheRowStepWithinTheRange) {
    AddRows({20, 20, 20, 20, 20});  // range 80, step 20
    const int32_t downX = 140, downY = 90, upY = 45;
    Click(downX, downY);
    EXPECT_FLOAT_EQ(box_->Content()->m_Area.y, -20);
    EXPECT_FLOAT_EQ(box_->ScrollBar()->Value(), 0.25f);
    // With the content at -20, row 0 ends exactly at the box's top and row 4 starts exactly at its
    // bottom, so both are hidden. The bar's value is 20 / 80 = 0.25.
    EXPECT_EQ(VisibleRows(), (std::vector<int>{1, 2, 3}));
    // Three more clicks are enough to get from -20 to -80; the others must have no effect.
    for (int i = 0; i < 6; ++i) {
        Click(downX, downY);
    }
    EXPECT_FLOAT_EQ(box_->Content()->m_Area.y, -80);  // the last row's top at the box's top
    EXPECT_FLOAT_EQ(box_->ScrollBar()->Value(), 1.0f);
    EXPECT_EQ(VisibleRows(), (std::vector<int>{4}));
    Click(downX, upY);
    EXPECT_FLOAT_EQ(box_->Content()->m_Area.y, -60);
    for (int i = 0; i < 6; ++i) {
        Click(downX, upY);
    }
    EXPECT_FLOAT_EQ(box_->Content()->m_Area.y, 0);
    EXPECT_FLOAT_EQ(box_->ScrollBar()->Value(), 0.0f);
}

TEST_F(ListBoxTest, RowsThatFitDoNotScroll) {
    AddRows({20, 20});
    Click(140, 90);
    EXPECT_FLOAT_EQ(box_->Content()->m_Area.y, 0);
    EXPECT_FLOAT_EQ(box_->ScrollBar()->Thumb()->m_Area.height, 26);  // the bar's full length
}

// The only row is also the last one, so the range is 0 even though the row is taller than the box.
TEST_F(ListBoxTest, SingleTallRowScrollsNothingAndKeepsTheBarAtTheStart) {
    AddRows({100});  // taller than the box, but a range of 0
    Click(140, 90);
    EXPECT_FLOAT_EQ(box_->Content()->m_Area.y, 0);
    // Offset divided by range would be 0 / 0 here, so the bar's value has to be kept a real
    // number.
    EXPECT_FALSE(std::isnan(box_->ScrollBar()->Value()));
    EXPECT_FLOAT_EQ(box_->ScrollBar()->Value(), 0.0f);
    box_->SelectRow(0, 1);
    EXPECT_FLOAT_EQ(box_->ScrollBar()->Value(), 0.0f);
    EXPECT_EQ(box_->m_nSelectedIndex, 0);
}

TEST_F(ListBoxTest, SelectRowScrollsItToTheTop) {
    AddRows({20, 20, 40});
    box_->SelectRow(1, 1);
    EXPECT_FLOAT_EQ(box_->Content()->m_Area.y, -20);
    // Row 1 starts at 20 in a range of 40, which gives 0.5.
    EXPECT_FLOAT_EQ(box_->ScrollBar()->Value(), 0.5f);
    EXPECT_EQ(box_->m_nSelectedIndex, 1);
    EXPECT_EQ(box_->SelectionView()->m_Area, Rect(0, 20, 83, 20));
    EXPECT_EQ(VisibleRows(), (std::vector<int>{1, 2}));

    box_->SelectRow(3, 1);  // outside the rows: nothing
    box_->SelectRow(-1, 1);
    EXPECT_EQ(box_->m_nSelectedIndex, 1);
    box_->SelectRow(2, 0);  // selected without scrolling
    EXPECT_FLOAT_EQ(box_->Content()->m_Area.y, -20);
    EXPECT_EQ(box_->m_nSelectedIndex, 2);
}

// A row shows when its top or bottom edge lies strictly between 0 and 60. Row 0 runs from 0 to 60
// and row 1 from 60 to 80, so neither qualifies. Once row 1 is scrolled to the top it runs from 0
// to 20, and its bottom edge lies inside.
TEST_F(ListBoxTest, RowExactlyAsTallAsTheBoxIsHidden) {
    AddRows({60, 20});
    box_->UpdateRowVisibility();
    EXPECT_EQ(VisibleRows(), (std::vector<int>{}));  // 60: both edges on the box's edges
    box_->SelectRow(1, 1);
    EXPECT_EQ(VisibleRows(), (std::vector<int>{1}));
}

TEST_F(ListBoxTest, DraggedThumbScrollsTheContent) {
    AddRows({20, 20, 20, 20, 20});  // thumb 26 x 60 / 100 = 15 tall at screen y 57
    ASSERT_FLOAT_EQ(box_->ScrollBar()->Thumb()->m_Area.height, 15);
    Frame(140, 60, kButtonPressed);
    // The thumb is 15 tall after truncation, which leaves 26 - 15 = 11 pixels of track, so a drag
    // of 11 covers the range of 80.
    Frame(140, 71, kButtonHeld);  // 11 down: the whole track
    EXPECT_FLOAT_EQ(box_->ScrollBar()->Value(), 1.0f);
    EXPECT_FLOAT_EQ(box_->Content()->m_Area.y, -80);
    EXPECT_EQ(VisibleRows(), (std::vector<int>{4}));
}

TEST_F(ListBoxTest, HoldingTheRowsDoesNotScrollThem) {
    AddRows({20, 20, 20, 20, 20});
    EXPECT_EQ(box_->Content()->MouseListener(), nullptr);  // the drag listener is not attached
    for (int32_t i = 0; i < box_->ItemCount(); ++i) {
        // Rows that take input would catch the press before it reached the content behind them.
        box_->GetItem(i)->m_bTakesInput = 0;  // hold the content itself
    }
    Frame(80, 90, kButtonPressed);
    Frame(80, 60, kButtonHeld);
    Frame(80, 50, kButtonHeld);
    EXPECT_FLOAT_EQ(box_->Content()->m_Area.y, 0);
    EXPECT_FLOAT_EQ(box_->ScrollBar()->Value(), 0);
    EXPECT_EQ(box_->DragListener()->m_bDragging, 0);
}

TEST_F(ListBoxTest, ClearItemsEmptiesAndRewinds) {
    AddRows({20, 20, 20, 20});
    // Scrolls and selects first, so that the return to the start and the cleared selection can be
    // seen.
    box_->SelectRow(3, 1);
    box_->ClearItems();
    EXPECT_EQ(box_->ItemCount(), 0);
    EXPECT_EQ(box_->m_nSelectedIndex, -1);
    EXPECT_FLOAT_EQ(box_->Content()->m_Area.y, 0);
    EXPECT_FLOAT_EQ(box_->Content()->m_Area.height, 0);
    EXPECT_FLOAT_EQ(box_->ScrollBar()->Value(), 0);
    EXPECT_FLOAT_EQ(box_->m_fRowStep, 0);
    EXPECT_EQ(box_->SelectionView()->m_bVisible, 0);
    EXPECT_EQ(box_->Content()->Children().size(), 2u);  // the two highlights
}

TEST_F(ListBoxTest, DrawsInsideTheClipRectangle) {
    AddTextRows(5);
    // A frame with the mouse outside the box places everything without turning on the hover
    // highlight.
    Frame(0, 0);
    EXPECT_EQ(box_->ClipRect(), (plat::gfx::Rect{50, 40, 150, 100}));
    Mark();
    box_->Draw(Manager().Renderer2D(), 1.0f);
    EXPECT_EQ(Device()->GetScissorRect(), (plat::gfx::Rect{50, 40, 150, 100}));
    EXPECT_EQ(Device()->GetRenderState(RenderState::ScissorTestEnable), 0u);
    bool scissor = false;
    int draws = 0;
    // Follows the scissor switch through the recorded events and requires it to be on at each draw
    // and text event. The state left at the end would not show a part drawn before clipping was
    // enabled.
    for (const RecordedEvent& e : Device()->Events(mark_)) {
        if (e.text.find("ScissorTestEnable=") != std::string::npos) {
            scissor = e.text.find("ScissorTestEnable=0") == std::string::npos;
        }
        if (e.kind == EventKind::Draw || e.kind == EventKind::Text) {
            ++draws;
            EXPECT_TRUE(scissor) << e.text;
        }
    }
    EXPECT_GT(draws, 5);  // the parts and the five rows' texts
}

}  // namespace
}  // namespace view_test
