/*
 * Checks how a view's place and size are solved from layout rules and its parent's area. A table
 * of rule sets runs through one parameterized test against a 200 x 100 parent, and further tests
 * cover parent scaling, missing parents, zero sizes and repeated rules. The last group runs whole
 * passes and checks that a parent width changed between passes, by a listener or by a control's
 * input moves the dependent view within the next or the same pass. Children are attached to their
 * parent before solving, because a layout without a parent yields an empty area.
 */
#include "ui/framework/view/ui_view_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/framework/view/view_fixture.h"

namespace view_test {
namespace {

// One row of the parameterized test: the rules in the order they are added, the child's anchor
// point and the area expected after solving. The order counts, since an earlier rule can make a
// later one on the same axis ineffective.
struct LayoutCase {
    std::string name;
    std::vector<UI_LAYOUT_RULE> rules;  // mode 0 for sizes, aspects and attachments
    UI_POINT anchor;
    UI_RECT expected;
};

// Gives the view a layout of these rules, as a script would; the layout back.
CUI_ViewLayout* LayOut(CUI_View* view, const std::vector<UI_LAYOUT_RULE>& rules) {
    // Handed over to the view by SetLayout below and not deleted here; the returned pointer only
    // lets a test read the layout afterwards.
    auto* layout = new CUI_ViewLayout(view);
    for (const UI_LAYOUT_RULE& r : rules) {
        // Mode 0 marks rules that take just a value. Alignments need their mode as well, because a
        // fraction and a pixel offset of the same type are kept as separate rules.
        if (r.mode == 0) {
            layout->AddRule(r.type, r.value);
        } else {
            layout->AddModeRule(r.type, r.mode, r.value);
        }
    }
    view->SetLayout(layout);
    return layout;
}

// Parent 200 x 100; the child's script area (7, 9, 40, 20).
const std::vector<LayoutCase> kCases = {
    {"autosize",
     {{kLayoutAutoSizeWidth, 0, 1}, {kLayoutAutoSizeHeight, 0, 1}},
     {},
     {7, 9, 200, 100}},
    {"align right as a fraction", {{kLayoutAlignRight, kLayoutFraction, 0}}, {}, {160, 9, 40, 20}},
    {"align width centre",
     {{kLayoutAlignWidthCenter, kLayoutFraction, 0.5f}},
     {0.5f, 0.5f},
     {100, 9, 40, 20}},
    {"second rule of an axis ignored",
     {{kLayoutAlignLeft, kLayoutFraction, 0.25f}, {kLayoutAlignRight, kLayoutFraction, 0}},
     {},
     {50, 9, 40, 20}},
    {"bottom as a fraction with anchor",
     {{kLayoutAutoSizeHeight, 0, 0.5f}, {kLayoutAlignBottom, kLayoutFraction, 0}},
     {0, 1},
     {7, 100, 40, 50}},
    {"attach right attaches the top too", {{kLayoutAttachRight, 0, 0}}, {}, {160, 0, 40, 20}},
    {"attach left keeps the script y", {{kLayoutAttachLeft, 0, 0}}, {}, {0, 9, 40, 20}},
    {"attach bottom", {{kLayoutAttachBottom, 0, 0}}, {}, {7, 80, 40, 20}},
    {"aspect width after autosize height skipped",
     {{kLayoutAutoSizeHeight, 0, 0.5f}, {kLayoutUseAspectWidth, 0, 2}},
     {},
     {7, 9, 40, 50}},
    {"aspect height after autosize height applies",
     {{kLayoutAutoSizeHeight, 0, 0.5f}, {kLayoutUseAspectHeight, 0, 2}},
     {},
     {7, 9, 100, 50}},
    {"fraction and pixels add up",
     {{kLayoutAlignLeft, kLayoutFraction, 0.5f}, {kLayoutAlignLeft, kLayoutPixels, 10}},
     {},
     {110, 9, 40, 20}},
    {"pixels from the right", {{kLayoutAlignRight, kLayoutPixels, 10}}, {}, {150, 9, 40, 20}},
    {"pixels from the right after a right fraction",
     {{kLayoutAlignRight, kLayoutFraction, 0}, {kLayoutAlignRight, kLayoutPixels, 10}},
     {},
     {150, 9, 40, 20}},
    {"centre in pixels",
     {{kLayoutAlignHeightCenter, kLayoutPixels, 50}, {kLayoutAutoSizeWidth, 0, 0.5f}},
     {},
     {7, 40, 100, 20}},
};

class LayoutTest : public ViewTest, public ::testing::WithParamInterface<LayoutCase> {};

// The solved x and y are the place of the anchor point. Aligned right with anchor 0, x is 200 - 40
// = 160, and 10 pixels from the right make it 150. Centred with anchor 0.5, x is the middle of the
// parent, 100. A left fraction of 0.5 plus 10 pixels gives 100 + 10 = 110, while a right fraction
// after a left fraction changes nothing and x stays 0.25 x 200 = 50.
TEST_P(LayoutTest, SolvesThePlaceAndSizeFromTheParent) {
    const LayoutCase& c = GetParam();
    CUI_View root(Rect(0, 0, 200, 100), UI_UV{}, "root");
    CUI_View* child = MakeView("child", Rect(7, 9, 40, 20));
    // The anchor is set before the solve because it takes part in the result: in the bottom case
    // an anchor of 1 puts y on the parent's lower edge at 100.
    child->SetAnchorPoint(c.anchor.x, c.anchor.y);
    LayOut(child, c.rules);
    root.AddChild(child, 0);

    root.UpdateLayout();
    EXPECT_FLOAT_EQ(child->m_Area.x, c.expected.x);
    EXPECT_FLOAT_EQ(child->m_Area.y, c.expected.y);
    EXPECT_FLOAT_EQ(child->m_Area.width, c.expected.width);
    EXPECT_FLOAT_EQ(child->m_Area.height, c.expected.height);
    // Solving again from the solved area gives the same place.
    root.UpdateLayout();
    // A solve that started from the last result instead of the scripted area would add its offsets
    // again and move the view a little further each time.
    EXPECT_FLOAT_EQ(child->m_Area.x, c.expected.x);
    EXPECT_FLOAT_EQ(child->m_Area.y, c.expected.y);
}

// GoogleTest accepts only letters, digits and underscores in these names, so "pixels from the
// right" becomes "pixels_from_the_right". Case names must remain distinct after this replacement.
INSTANTIATE_TEST_SUITE_P(Rules, LayoutTest, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name) {
        // std::isalnum is undefined for negative values, which a plain char can hold, hence the
        // cast.
        if (!std::isalnum(static_cast<unsigned char>(ch))) {
            ch = '_';
        }
    }
    return name;
});

class LayoutModeTest : public ViewTest {};

// A layout's scale is its solved size divided by its scripted size, here 200 / 100 and 100 / 50. A
// child scripted at (10, 5, 20, 10) becomes (20, 10, 40, 20) when it takes the whole scale, and
// keeps its 20 x 10 when it takes only the place.
TEST_F(LayoutModeTest, ScaleFromParentScalesPlaceAndSizePositionFromParentOnlyThePlace) {
    CUI_View root(Rect(0, 0, 200, 100), UI_UV{}, "root");
    // A panel scripted at 100 x 50 that fills its parent: scale 2.
    CUI_View* panel = MakeView("panel", Rect(0, 0, 100, 50));
    CUI_ViewLayout* panelLayout =
        LayOut(panel, {{kLayoutAutoSizeWidth, 0, 1}, {kLayoutAutoSizeHeight, 0, 1}});
    root.AddChild(panel, 0);

    const auto child = [&](const char* name, int32_t mode) {
        CUI_View* v = MakeView(name, Rect(10, 5, 20, 10));
        auto* layout = new CUI_ViewLayout(v);
        // These layouts have no rules at all; the mode alone makes them follow the panel's scale.
        layout->m_nMode = mode;
        v->SetLayout(layout);
        panel->AddChild(v, 0);
        return v;
    };
    CUI_View* scaled = child("scaled", kLayoutScaleFromParent);
    CUI_View* placed = child("placed", kLayoutPositionFromParent);

    root.UpdateLayout();
    EXPECT_FLOAT_EQ(panelLayout->m_fScaleX, 2);
    EXPECT_FLOAT_EQ(panelLayout->m_fScaleY, 2);
    EXPECT_FLOAT_EQ(scaled->m_Area.x, 20);
    EXPECT_FLOAT_EQ(scaled->m_Area.y, 10);
    EXPECT_FLOAT_EQ(scaled->m_Area.width, 40);
    EXPECT_FLOAT_EQ(scaled->m_Area.height, 20);
    EXPECT_FLOAT_EQ(placed->m_Area.x, 20);
    EXPECT_FLOAT_EQ(placed->m_Area.y, 10);
    EXPECT_FLOAT_EQ(placed->m_Area.width, 20);
    EXPECT_FLOAT_EQ(placed->m_Area.height, 10);
}

TEST_F(LayoutModeTest, WithoutAParentTheSolveIsEmptyAndTheScaleStays) {
    CUI_View view(Rect(3, 4, 50, 60), UI_UV{}, "v");
    CUI_ViewLayout layout(&view);
    layout.AddRule(kLayoutAutoSizeWidth, 1);
    // Set to 3 so that a solve which reset the scale or worked it out anew would be noticed.
    layout.m_fScaleX = 3;
    const UI_RECT r = layout.Solve(0, 0);
    EXPECT_FLOAT_EQ(r.x, 0);
    EXPECT_FLOAT_EQ(r.y, 0);
    EXPECT_FLOAT_EQ(r.width, 0);
    EXPECT_FLOAT_EQ(r.height, 0);
    EXPECT_FLOAT_EQ(layout.m_fScaleX, 3);
}

// Dividing the solved 100 by a scripted width of 0 gives no usable scale, so it stays 1 while the
// size itself is still solved.
TEST_F(LayoutModeTest, ZeroBaseKeepsScaleOne) {
    CUI_View root(Rect(0, 0, 200, 100), UI_UV{}, "root");
    CUI_View* child = MakeView("child", Rect(0, 0, 0, 0));
    CUI_ViewLayout* layout =
        LayOut(child, {{kLayoutAutoSizeWidth, 0, 0.5f}, {kLayoutAutoSizeHeight, 0, 0.5f}});
    root.AddChild(child, 0);
    root.UpdateLayout();
    EXPECT_FLOAT_EQ(child->m_Area.width, 100);
    EXPECT_FLOAT_EQ(layout->m_fScaleX, 1);
    EXPECT_FLOAT_EQ(layout->m_fScaleY, 1);
    // A covering collision rectangle grows with the view from nothing.
    EXPECT_FLOAT_EQ(child->m_Collision.width, 100);
    EXPECT_FLOAT_EQ(child->m_Collision.height, 50);
}

// A repeated size rule is dropped and the first value, 0.5, stays. A repeated alignment of the
// same type and mode overwrites the earlier value in its old position, so 0.1 turns into 0.3 at
// index 1 and the pixel rule remains last.
TEST_F(LayoutModeTest, RulesAreAddedOncePerTypeAndAlignmentsPerTypeAndMode) {
    CUI_View view(Rect(0, 0, 10, 10), UI_UV{}, "v");
    CUI_ViewLayout layout(&view);
    layout.AddRule(kLayoutAutoSizeWidth, 0.5f);
    layout.AddRule(kLayoutAutoSizeWidth, 0.9f);
    layout.AddModeRule(kLayoutAlignLeft, kLayoutFraction, 0.1f);
    layout.AddModeRule(kLayoutAlignLeft, kLayoutPixels, 4);
    layout.AddModeRule(kLayoutAlignLeft, kLayoutFraction, 0.3f);
    ASSERT_EQ(layout.Rules().size(), 3u);
    EXPECT_FLOAT_EQ(layout.Rules()[0].value, 0.5f);
    EXPECT_FLOAT_EQ(layout.Rules()[1].value, 0.3f);
    EXPECT_FLOAT_EQ(layout.Rules()[2].value, 4);
}

TEST_F(LayoutModeTest, FullSizeRootTakesTheScreenAndLayoutScalesTheCollision) {
    g_nScreenWidth = 1280;
    g_nScreenHeight = 1024;
    CUI_View root(Rect(0, 0, 1024, 768), UI_UV{}, "root");
    root.m_bFullSize = 1;
    CUI_View* child = MakeView("child", Rect(0, 0, 100, 50));
    // Smaller than the view on purpose, so that scaling it differs from simply covering the new
    // area. The width goes from 100 to 640, a factor of 6.4, which turns x 10 into 64 and width 50
    // into 320. No rule touches the height, so 20 stays.
    child->m_Collision = Rect(10, 10, 50, 20);
    LayOut(child, {{kLayoutAutoSizeWidth, 0, 0.5f}});
    root.AddChild(child, 0);
    Pass(root);
    EXPECT_FLOAT_EQ(root.m_Area.width, 1280);
    EXPECT_FLOAT_EQ(root.m_Area.height, 1024);
    EXPECT_FLOAT_EQ(root.m_Collision.width, 1280);
    EXPECT_FLOAT_EQ(child->m_Area.width, 640);
    EXPECT_FLOAT_EQ(child->m_Collision.x, 64);
    EXPECT_FLOAT_EQ(child->m_Collision.width, 320);
    EXPECT_FLOAT_EQ(child->m_Collision.height, 20);
}

}  // namespace
}  // namespace view_test

namespace view_test {
namespace {

// A parent 200 wide with a child kept on its right edge, and a sibling visited first.
class LayoutInPassTest : public ViewTest {
protected:
    // The base fixture is set up first because the views are built on top of it.
    void SetUp() override {
        ViewTest::SetUp();
        parent_ = std::make_unique<CUI_View>(Rect(0, 0, 200, 100), UI_UV{}, "parent");
        right_ = MakeView("right", Rect(0, 0, 40, 20));
        LayOut(right_, {{kLayoutAlignRight, kLayoutFraction, 0}});
        parent_->AddChild(right_, 0);
    }
    std::unique_ptr<CUI_View> parent_;
    CUI_View* right_ = nullptr;
};

TEST_F(LayoutInPassTest, ChangesBetweenPassesAreFollowed) {
    Pass(*parent_);
    EXPECT_FLOAT_EQ(right_->m_Area.x, 160);
    // No setter runs here, so the pass has to find the new width by itself: 300 - 40 = 260.
    parent_->m_Area.width = 300;  // written directly
    Pass(*parent_);
    EXPECT_FLOAT_EQ(right_->m_Area.x, 260);
}

TEST_F(LayoutInPassTest, ChangesMadeByAListenerShowInTheSamePass) {
    CUI_View* first = MakeView("first", Rect(0, 0, 50, 50));
    auto* listener = new RecordingMouseListener();
    listener->action = [&](const std::string&, CUI_View*) { parent_->m_Area.width = 300; };
    first->SetMouseListener(listener);
    // Gives up the test's own reference; the view holds another one, which keeps the listener
    // alive for the pass below.
    listener->Release();
    parent_->AddChild(first, 1);  // visited before the right-hand view
    Pass(*parent_);
    // The point lies inside the 50 x 50 view, so the next pass calls the listener, which widens
    // the parent before the right-hand view gets its turn.
    mouse_.Frame(10, 10);
    Pass(*parent_);
    EXPECT_FLOAT_EQ(right_->m_Area.x, 260);
}

// A control whose own input widens its parent before its siblings are visited.
class WideningView : public CUI_View {
public:
    using CUI_View::CUI_View;
    // The parent is changed before the base class handles the input, in the middle of the parent's
    // walk over its children. A reset call leaves the width alone.
    int32_t ProcessInput(uint8_t reset) override {
        if (m_pParent != nullptr && reset == 0) {
            m_pParent->m_Area.width = 300;
        }
        return CUI_View::ProcessInput(reset);
    }
};

TEST_F(LayoutInPassTest, ChangesMadeByAControlsInputShowInTheSamePass) {
    Pass(*parent_);
    // Z-order 1 comes before the right-hand view's 0, so the widening has happened by the time
    // that view is visited.
    parent_->AddChild(new WideningView(Rect(0, 0, 5, 5), UI_UV{}, "widening"), 1);
    Pass(*parent_);
    EXPECT_FLOAT_EQ(right_->m_Area.x, 260);
}

TEST_F(LayoutInPassTest, AViewAwayFromRestIsSolvedAgainByItsOwnPass) {
    // A bottom fraction reads the height the view had before the solve: the first solve of a
    // view that grows lands off, the view's own pass brings it to the edge in the same frame.
    CUI_View* grow = MakeView("grow", Rect(0, 0, 40, 20));
    LayOut(grow, {{kLayoutAutoSizeHeight, 0, 0.5f}, {kLayoutAlignBottom, kLayoutFraction, 0}});
    grow->SetAnchorPoint(0, 1);
    // As large as the outer parent, so the growing view solves to 0.5 x 100 = 50 in height, and
    // its anchor of 1 puts y at 100.
    CUI_View* middle = MakeView("middle", Rect(0, 0, 200, 100));
    middle->AddChild(grow, 0);
    parent_->AddChild(middle, 0);
    grow->m_Area.height = 20;  // as scripted, before any solve
    Pass(*parent_);
    EXPECT_FLOAT_EQ(grow->m_Area.height, 50);
    EXPECT_FLOAT_EQ(grow->m_Area.y, 100);
}

}  // namespace
}  // namespace view_test
