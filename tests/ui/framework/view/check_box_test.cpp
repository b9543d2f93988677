/*
 * Drives a check box with simulated mouse frames and direct SetChecked() calls, then looks at its
 * value, its mark child, the listener's record and the draws. A click travels from the mouse state
 * through Pass() over the root to the box, which changes its value, shows or hides the mark and
 * tells the listener. Mouse frames and changes made by hand show up in layout after the next
 * Pass(), so tests run one before they look. The root owns the box, while the listener is
 * reference counted and outlives the tree.
 */
#include "ui/framework/view/ui_check_box.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/ui/framework/view/view_fixture.h"
#include "ui/framework/view/ui_view_layout.h"

namespace view_test {
namespace {

// Keeps the values in call order, so one comparison checks both how many notices came and what
// they said. lastBox is not owned and is only compared.
class RecordingCheckListener : public CUI_CheckBoxValueListener {
public:
    std::vector<int32_t> values;
    CUI_CheckBox* lastBox = nullptr;
    void OnCheckChanged(CUI_CheckBox* box, int32_t value) override {
        lastBox = box;
        values.push_back(value);
    }
};

// A 30 x 30 box at (10, 10) with its mark image, in a transparent 200 x 200 root.
class CheckBoxTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        MountImages({{"mark.tga", {8, 8}}, {"box.tga", {8, 8}}});
        root_ = std::make_unique<CUI_View>(Rect(0, 0, 200, 200), UI_UV{}, "root");
        root_->m_bTakesInput = 0;
        root_->m_bEmpty = 1;
        box_ = new CUI_CheckBox(Rect(10, 10, 30, 30), UI_UV{}, "data/interface", "mark.tga");
        root_->AddChild(box_, 0);
        listener_ = new RecordingCheckListener();
        box_->SetValueListener(listener_);
    }
    // The tree goes first, so the listener is still alive while the box is destroyed; only then
    // does the fixture give up its own reference. Resetting an already empty root_ does nothing,
    // which lets a test destroy the tree early.
    void TearDown() override {
        root_.reset();
        listener_->Release();
        ViewTest::TearDown();
    }

    void Click(int32_t x, int32_t y) {
        mouse_.Frame(x, y, kButtonPressed);
        Pass(*root_);
        mouse_.Frame(x, y, kButtonReleased);
        Pass(*root_);
    }
    // Mark() here is the fixture's, not the check box's: it makes Draws() return only what this
    // one pass drew.
    std::vector<RecordedDraw> DrawTree() {
        Mark();
        root_->Draw(Manager().Renderer2D(), 1.0f);
        return Draws();
    }

    std::unique_ptr<CUI_View> root_;
    CUI_CheckBox* box_ = nullptr;
    RecordingCheckListener* listener_ = nullptr;
};

TEST_F(CheckBoxTest, StartsOffWithAHiddenCentredMarkFillingTheBox) {
    EXPECT_EQ(box_->m_nViewType, kViewCheckBox);
    EXPECT_EQ(box_->IsChecked(), 0);
    CUI_View* mark = box_->Mark();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->m_pParent, box_);
    EXPECT_EQ(mark->m_bVisible, 0);
    EXPECT_EQ(mark->m_bSelected, 0);
    EXPECT_EQ(mark->m_Area, Rect(0, 0, 30, 30));
    EXPECT_EQ(mark->m_Image.file, "mark.tga");
    ASSERT_NE(mark->Layout(), nullptr);
    const auto& rules = mark->Layout()->Rules();
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].type, kLayoutAlignWidthCenter);
    EXPECT_EQ(rules[0].mode, kLayoutFraction);
    EXPECT_FLOAT_EQ(rules[0].value, 0.5f);
    EXPECT_EQ(rules[1].type, kLayoutAlignHeightCenter);
    EXPECT_NE(dynamic_cast<CUI_CheckBoxMouseListener_Base*>(box_->MouseListener()), nullptr);

    // A smaller mark, as a script sizes it, sits in the middle of the box.
    mark->SetSize(10, 10, 1);
    // The mouse rests outside the box, so this pass only lays out. Each offset is (30 - 10) * 0.5
    // = 10.
    mouse_.Frame(150, 150);
    Pass(*root_);
    EXPECT_FLOAT_EQ(mark->m_Area.x, 10);
    EXPECT_FLOAT_EQ(mark->m_Area.y, 10);
}

TEST_F(CheckBoxTest, ClickTogglesAndTheListenerHearsEachChange) {
    Click(20, 20);
    EXPECT_EQ(box_->IsChecked(), 1);
    EXPECT_EQ(box_->Mark()->m_bVisible, 1);
    Click(20, 20);
    EXPECT_EQ(box_->IsChecked(), 0);
    EXPECT_EQ(box_->Mark()->m_bVisible, 0);
    EXPECT_EQ(listener_->values, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(listener_->lastBox, box_);
}

TEST_F(CheckBoxTest, SettingTheSameValueTellsNobody) {
    // The box starts at 0, so of these three calls only the second is a change.
    box_->SetChecked(0);
    box_->SetChecked(1);
    box_->SetChecked(1);
    EXPECT_EQ(listener_->values, (std::vector<int32_t>{1}));
}

TEST_F(CheckBoxTest, UncheckingDeselectsTheMark) {
    box_->SetChecked(1);
    box_->Mark()->SetState(1);
    box_->SetChecked(0);
    EXPECT_EQ(box_->Mark()->m_bSelected, 0);
}

TEST_F(CheckBoxTest, DrawsItsMarkButNeverItsOwnImage) {
    box_->SetImage("data/interface", "box.tga");
    mouse_.Frame(150, 150);
    Pass(*root_);
    EXPECT_TRUE(DrawTree().empty());
    box_->SetChecked(1);
    Pass(*root_);
    const auto draws = DrawTree();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].textures[0], box_->Mark()->m_Image.texture->Id());
    // Hiding the box hides its mark too, though the box is still checked.
    box_->m_bVisible = 0;
    EXPECT_TRUE(DrawTree().empty());
}

TEST_F(CheckBoxTest, ListenerKeptElsewhereOutlivesTheBox) {
    CUI_MouseEventListener* own = box_->MouseListener();
    // Without this reference the listener could die with the box in root_.reset().
    own->AddRef();
    root_.reset();
    EXPECT_EQ(own->OnClick(nullptr), 1);  // forgets the box instead of touching it
    own->Release();
}

}  // namespace
}  // namespace view_test
