// A menu as a window's popup, through the manager's passes: a right click opens it at the mouse,
// the left press on an item is reported, a press elsewhere closes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/framework/view/container_fixture.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_menu.h"
#include "ui/framework/view/ui_text_view.h"

namespace view_test {
namespace {

class ChoiceLog : public CUI_MenuItemListener {
public:
    std::vector<std::string> chosen;
    void OnMenuItem(CUI_View* item, int32_t index, const char* name) override {
        (void)item;
        chosen.push_back(std::to_string(index) + " " + name);
    }
};

class MenuPopupTest : public ContainerTest {
protected:
    void SetUp() override {
        ContainerTest::SetUp();
        EnterScene("scene");
        TestContainer* party = AddWindow("party", Rect(0, 0, 300, 300));
        member_ = party->AddView("member", Rect(20, 20, 100, 20));
        member_->m_MenuName = "member_menu";

        menu_ = new CUI_Menu("member_menu");
        menu_->SetMargins(UI_MARGIN{2, 1, 2, 1}, UI_MARGIN{4, 4, 4, 4});
        menu_->AddTextItem("Whisper");
        menu_->AddTextItem("Kick");
        choices_ = new ChoiceLog();
        menu_->SetItemListener(choices_);
        Manager().AddPopupMenu(menu_);
    }
    void TearDown() override {
        choices_->Release();
        ContainerTest::TearDown();
    }

    // A right click on the member's name: the menu opens at the release.
    void OpenAt(int32_t x, int32_t y) {
        Frame(x, y, kButtonUp, kButtonPressed);
        Frame(x, y, kButtonUp, kButtonReleased);
    }
    CUI_TextView* Item(size_t i) { return dynamic_cast<CUI_TextView*>(menu_->Items()[i]); }

    CUI_View* member_ = nullptr;
    CUI_Menu* menu_ = nullptr;
    ChoiceLog* choices_ = nullptr;
};

TEST_F(MenuPopupTest, ARightClickOpensTheMenuAtTheMouseAndDrawsItAboveTheWindows) {
    EXPECT_EQ(menu_->m_bVisible, 0);
    OpenAt(30, 25);
    EXPECT_EQ(menu_->m_bVisible, 1);
    EXPECT_FLOAT_EQ(menu_->m_Absolute.x, 30);
    EXPECT_FLOAT_EQ(menu_->m_Absolute.y, 25);

    Mark();
    Frame(200, 200);
    const std::vector<std::string> lines = TextLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"Whisper\""), std::string::npos);
    EXPECT_NE(lines[1].find("\"Kick\""), std::string::npos);
}

TEST_F(MenuPopupTest, ThePressOnAnItemIsReportedAndAPressElsewhereClosesTheMenu) {
    OpenAt(30, 25);
    // The second item lies at (6, 21) inside the menu.
    const int32_t x = 30 + 10;
    const int32_t y = 25 + 21 + 7;
    Frame(x, y);
    EXPECT_EQ(Item(1)->m_dwTextColor, 0xFF777777u);
    EXPECT_EQ(Item(0)->m_dwTextColor, 0xFFFFFFFFu);

    EXPECT_EQ(Frame(x, y, kButtonPressed), 1);
    EXPECT_EQ(choices_->chosen, (std::vector<std::string>{"1 Kick"}));
    EXPECT_EQ(menu_->m_bVisible, 1);  // the popup took the press, so it stays
    EXPECT_EQ(menu_->m_bEnabled, 0);
    Frame(x, y, kButtonReleased);

    Frame(250, 250, kButtonPressed);
    EXPECT_EQ(menu_->m_bVisible, 0);
    EXPECT_EQ(choices_->chosen.size(), 1u);

    // Opened again, it still reports a choice.
    Frame(250, 250, kButtonReleased);
    OpenAt(30, 25);
    EXPECT_EQ(Frame(30 + 10, 25 + 5 + 7, kButtonPressed), 1);
    EXPECT_EQ(choices_->chosen, (std::vector<std::string>{"1 Kick", "0 Whisper"}));
}

}  // namespace
}  // namespace view_test
