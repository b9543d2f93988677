/*
 * Clicks through a combo box made of three children: a button, a text with the current choice and
 * a list that stays hidden until the button opens it. Choosing a row sets the text and hides the
 * list again, while a click elsewhere only hides it. The shown text and the list's selected index
 * are separate state: the first item added appears as text while the index is still -1. Clicks go
 * to screen positions, so they depend on the geometry set up in the fixture.
 */
#include "ui/framework/view/ui_combo_box.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/ui/framework/view/view_fixture.h"
#include "ui/framework/view/ui_button.h"
#include "ui/framework/view/ui_list_box.h"
#include "ui/framework/view/ui_text_view.h"

namespace view_test {
namespace {

// A combo box of 120 x 20 at (20, 20): its button from screen x 120 to 140, its list below it
// from y 40 to 140 with rows 20 high from screen x 38.
class ComboBoxTest : public RootedViewTest {
protected:
    void SetUp() override {
        RootedViewTest::SetUp();
        combo_ = InRoot(new CUI_ComboBox(Rect(20, 20, 120, 20)));
    }

    // The last frame has no button argument, so the next click starts from a mouse at rest.
    void Click(int32_t x, int32_t y) {
        Frame(x, y, kButtonPressed);
        Frame(x, y, kButtonReleased);
        Frame(x, y);
    }
    std::string Shown() const { return combo_->SelectedText()->GetText(); }
    bool ListOpen() const { return combo_->ListBox()->m_bVisible != 0; }

    CUI_ComboBox* combo_ = nullptr;
};

TEST_F(ComboBoxTest, ButtonTextAndHiddenListAreNamedChildren) {
    EXPECT_EQ(combo_->m_nViewType, kViewComboBox);
    // The mask drops the top byte, so only the lower three bytes of the colour are checked.
    EXPECT_EQ(combo_->m_dwColor & 0x00FFFFFFu, 0u);
    EXPECT_EQ(combo_->FindView("ComboButton"), combo_->Button());
    EXPECT_EQ(combo_->FindView("SelectedText"), combo_->SelectedText());
    EXPECT_EQ(combo_->FindView("ComboListBox"), combo_->ListBox());
    // Child areas are relative to the combo box: the button starts at 120 - 20 = 100, which leaves
    // 100 for the text.
    EXPECT_EQ(combo_->Button()->m_Area, Rect(100, 0, 20, 20));
    EXPECT_FLOAT_EQ(combo_->SelectedText()->m_Area.width, 100);
    EXPECT_EQ(combo_->ListBox()->m_Area, Rect(0, 20, 120, 100));
    EXPECT_FALSE(ListOpen());
    EXPECT_EQ(Shown(), "");
}

TEST_F(ComboBoxTest, OneItemShowsAsChosenWithoutAClick) {
    combo_->AddItem("first");
    EXPECT_EQ(Shown(), "first");
    combo_->AddItem("second");
    EXPECT_EQ(Shown(), "first");
    EXPECT_EQ(combo_->ListBox()->ItemCount(), 2);
}

TEST_F(ComboBoxTest, ButtonOpensTheListAndARowIsChosenFromIt) {
    combo_->AddItem("first");
    combo_->AddItem("second");
    combo_->AddItem("third");
    Click(130, 30);
    EXPECT_TRUE(ListOpen());
    // The list starts at y 40, so y 65 is 25 into it: past row 0 (0 to 20) and in row 1.
    Click(60, 65);  // the second row
    EXPECT_FALSE(ListOpen());
    EXPECT_EQ(Shown(), "second");
    EXPECT_EQ(combo_->ListBox()->m_nSelectedIndex, 1);

    // Opened again it scrolls to the chosen row; the button closes it again.
    Click(130, 30);
    EXPECT_TRUE(ListOpen());
    // The content moves up by index times row height, 1 * 20, even though three rows fit in the
    // list's 100.
    EXPECT_FLOAT_EQ(combo_->ListBox()->Content()->m_Area.y, -20);
    Click(130, 30);
    EXPECT_FALSE(ListOpen());
    EXPECT_EQ(Shown(), "second");
}

TEST_F(ComboBoxTest, ClickOutsideAnOpenListClosesItUnchanged) {
    combo_->AddItem("first");
    combo_->AddItem("second");
    Click(130, 30);
    ASSERT_TRUE(ListOpen());
    Click(300, 300);
    EXPECT_FALSE(ListOpen());
    EXPECT_EQ(Shown(), "first");
    // No row was ever picked; "first" is shown only because it was the first item added.
    EXPECT_EQ(combo_->ListBox()->m_nSelectedIndex, -1);
    EXPECT_EQ(combo_->ListBox()->m_bSelected, 0);
}

TEST_F(ComboBoxTest, DisabledComboTakesTheClickButDoesNotOpen) {
    combo_->AddItem("first");
    combo_->m_bEnabled = 0;
    Frame(130, 30, kButtonPressed);
    // The release is reported as taken, so a disabled combo box still keeps the click from
    // whatever lies behind it.
    EXPECT_EQ(Frame(130, 30, kButtonReleased), 1);
    EXPECT_FALSE(ListOpen());
}

}  // namespace
}  // namespace view_test
