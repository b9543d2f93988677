/*
 * Checks how a menu lays out its items, colours them under the mouse and reports a choice. Most
 * tests feed the mouse straight to one menu, without the manager's pass, and read the result from
 * the areas, the colours and a recording listener. Items are placed as they are added, so the
 * margins are set first. A press on a text item goes through the menu's internal item listener to
 * the one set from outside. The last group of tests covers ownership, including listeners that
 * rebuild or delete the menu while it is reporting.
 */
#include "ui/framework/view/ui_menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/ui/framework/view/view_fixture.h"
#include "ui/framework/view/ui_text_view.h"

namespace view_test {
namespace {

// The colour a new menu gives to hovered items, with the alpha in the top byte.
constexpr uint32_t kGrey = 0xFF777777;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// Records every chosen item as "index name".
class RecordingMenuListener : public CUI_MenuItemListener {
public:
    std::vector<std::string> chosen;
    std::vector<CUI_View*> items;
    std::function<void()> action;
    int* deletions = nullptr;

    // Counts deletions only when asked to, so tests can tell a dropped reference from a destroyed
    // listener.
    ~RecordingMenuListener() override {
        if (deletions != nullptr) {
            ++*deletions;
        }
    }
    void OnMenuItem(CUI_View* item, int32_t index, const char* name) override {
        chosen.push_back(std::to_string(index) + " " + name);
        items.push_back(item);
        // Runs last, because the action may delete the item, its name or the whole menu. The name
        // has been copied into the record by then.
        if (action) {
            action();
        }
    }
};

// The margins of the script's example: menu (4, 4, 4, 4), items (2, 1, 2, 1).
void SetExampleMargins(CUI_Menu& menu) {
    // The item margins come first and the menu's second. With these values the first item starts
    // at x = 4 + 2 = 6 and y = 4 + 1 = 5.
    menu.SetMargins(UI_MARGIN{2, 1, 2, 1}, UI_MARGIN{4, 4, 4, 4});
}

class MenuTest : public ViewTest {
protected:
    // One input pass over the menu with the mouse at (x, y).
    int32_t Frame(int32_t x, int32_t y, int32_t left = kButtonUp) {
        mouse_.Frame(x, y, left);
        return Pass(menu_);
    }

    CUI_Menu menu_{"menu"};
};

TEST_F(MenuTest, StartsEmptyAsATakingMenuViewWithTheItemListenerReady) {
    EXPECT_EQ(menu_.m_nViewType, kViewMenu);
    EXPECT_EQ(menu_.m_bTakesInput, 1);
    EXPECT_EQ(*menu_.Name(), "menu");
    EXPECT_EQ(menu_.m_Area, Rect(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(menu_.m_Present.uLeft, 0);
    EXPECT_FLOAT_EQ(menu_.m_Present.vTop, 1);
    EXPECT_FLOAT_EQ(menu_.m_Present.uRight, 0);
    EXPECT_FLOAT_EQ(menu_.m_Present.vBottom, 1);
    EXPECT_EQ(menu_.m_dwItemColor, kGrey);
    // The internal listener for text items exists from the start, while the outside one is null
    // until it is set.
    EXPECT_NE(menu_.ItemEventListener(), nullptr);
    EXPECT_EQ(menu_.ItemListener(), nullptr);
}

TEST_F(MenuTest, StacksItemsInsideTheMarginsAndSizesItselfAroundThem) {
    SetExampleMargins(menu_);
    // The position (90, 90) is ignored: the menu places its items itself and keeps only their
    // size.
    CUI_View* first = MakeView("first", Rect(90, 90, 40, 14));
    CUI_View* second = MakeView(nullptr, Rect(0, 0, 60, 14));
    ASSERT_TRUE(menu_.AddItem(first, "first"));
    ASSERT_TRUE(menu_.AddItem(second, "second"));

    EXPECT_EQ(first->m_Area, Rect(6, 5, 40, 14));
    // The second item starts below the first one's 14 pixels and two item margins: 5 + 14 + 1 + 1
    // = 21.
    EXPECT_EQ(second->m_Area, Rect(6, 21, 60, 14));
    EXPECT_EQ(*second->Name(), "second");
    EXPECT_EQ(menu_.m_nContentWidth, 64);
    // The content height already includes the menu's top margin, 4 + 2 * (1 + 14 + 1) = 36, but
    // the content width leaves out the side margins, 2 + 60 + 2 = 64. The area below is therefore
    // 4 + 64 + 4 = 72 wide and 36 + 4 = 40 tall.
    EXPECT_EQ(menu_.m_nContentHeight, 36);
    EXPECT_EQ(menu_.m_Area, Rect(0, 0, 72, 40));
    EXPECT_EQ(menu_.Items(), (std::vector<CUI_View*>{first, second}));
    EXPECT_EQ(first->MouseListener(), nullptr);  // views given as items are not coloured
}

TEST_F(MenuTest, AFixedSizeMenuCountsItsContentButKeepsItsSize) {
    SetExampleMargins(menu_);
    menu_.SetSize(100, 20, 0);
    // Set after the size, so the items added next are counted but no longer resize the menu.
    menu_.m_bFixedSize = 1;
    menu_.AddItem(MakeView("a", Rect(0, 0, 40, 14)), "a");
    menu_.AddItem(MakeView("b", Rect(0, 0, 60, 14)), "b");
    EXPECT_EQ(menu_.m_nContentWidth, 64);
    EXPECT_EQ(menu_.m_nContentHeight, 36);
    EXPECT_EQ(menu_.m_Area, Rect(0, 0, 100, 20));
}

TEST_F(MenuTest, ATextItemShowsItsNameSizedToItsText) {
    SetExampleMargins(menu_);
    menu_.AddTextItem("Trade");
    menu_.AddTextItem("");
    ASSERT_EQ(menu_.Items().size(), 2u);
    auto* trade = dynamic_cast<CUI_TextView*>(menu_.Items()[0]);
    auto* blank = dynamic_cast<CUI_TextView*>(menu_.Items()[1]);
    ASSERT_NE(trade, nullptr);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(*trade->Name(), "Trade");
    EXPECT_STREQ(trade->GetText(), "Trade");
    // The item is 3 wider and 2 taller than its text, and its collision area is the same size,
    // starting from its own corner.
    EXPECT_EQ(trade->m_Area, Rect(6, 5, 5 * kGlyph + 3, kLine + 2));
    EXPECT_EQ(trade->m_Collision, Rect(0, 0, 5 * kGlyph + 3, kLine + 2));
    // An empty text keeps the item's first size, 256 wide and 0 tall.
    EXPECT_EQ(blank->m_Area, Rect(6, 5 + kLine + 2 + 2, 256, 0));
    EXPECT_EQ(menu_.m_nContentWidth, 256 + 4);
    EXPECT_EQ(menu_.m_Area, Rect(0, 0, 4 + 260 + 4, 4 + (1 + 14 + 1) + (1 + 0 + 1) + 4));
    EXPECT_EQ(trade->MouseListener(), menu_.ItemEventListener());
    EXPECT_EQ(blank->MouseListener(), menu_.ItemEventListener());
    EXPECT_EQ(menu_.ItemEventListener()->m_nRefCount, 3);  // the menu's and one per text item
}

TEST_F(MenuTest, ClearingDeletesTheItemsAndStartsAgainAtTheTop) {
    SetExampleMargins(menu_);
    menu_.AddTextItem("one");
    menu_.AddTextItem("two");
    menu_.ClearItems();
    EXPECT_TRUE(menu_.Items().empty());
    EXPECT_TRUE(menu_.Children().empty());
    // Each deleted text item gave back its reference, which leaves the menu's own.
    EXPECT_EQ(menu_.ItemEventListener()->m_nRefCount, 1);
    // The width of the deleted texts is forgotten. The middle 4 equals the side margins of one
    // item, 2 + 2.
    EXPECT_EQ(menu_.m_Area, Rect(0, 0, 4 + 4 + 4, 4 + 4));
    menu_.AddTextItem("three");
    EXPECT_EQ(menu_.Items()[0]->m_Area.y, 5);
}

// Hovering a text item paints its text (and its style colour, when it has a style) in the
// menu's item colour; leaving paints both white, whatever they were before.
struct HoverCase {
    // The name becomes the test's suffix, so it may hold only letters, digits and underscores. A
    // style of -1 means that the item has none.
    std::string name;
    int32_t style;
    uint32_t itemColour;
    uint32_t hoverStyleColour;
};

class MenuHoverTest : public MenuTest, public ::testing::WithParamInterface<HoverCase> {};

TEST_P(MenuHoverTest, HoverPaintsTheTextAndLeavingPaintsItWhite) {
    const HoverCase& c = GetParam();
    menu_.m_dwItemColor = c.itemColour;
    menu_.AddTextItem("Party");
    auto* item = dynamic_cast<CUI_TextView*>(menu_.Items()[0]);
    ASSERT_NE(item, nullptr);
    if (c.style != -1) {
        item->SetTextStyle(c.style);
    }
    // Set after the style, to values that are neither grey nor white, so that a colour left alone
    // can be told from one that was painted.
    item->m_dwTextColor = 0xFF102030;
    item->m_dwStyleColor = 0xFF405060;

    Frame(3, 3);
    EXPECT_EQ(item->m_dwTextColor, c.itemColour);
    EXPECT_EQ(item->m_dwStyleColor, c.hoverStyleColour);
    Frame(3, 3);  // staying over it changes nothing
    EXPECT_EQ(item->m_dwTextColor, c.itemColour);

    Frame(300, 300);
    EXPECT_EQ(item->m_dwTextColor, kWhite);
    // Without a style the style colour is not touched on entering or on leaving, so the value set
    // above remains.
    EXPECT_EQ(item->m_dwStyleColor, c.style != -1 ? kWhite : 0xFF405060);
}

INSTANTIATE_TEST_SUITE_P(Items, MenuHoverTest,
                         ::testing::Values(HoverCase{"plain", -1, kGrey, 0xFF405060},
                                           HoverCase{"styled", 0, kGrey, kGrey},
                                           HoverCase{"own_colour", 0, 0xFF00FF00, 0xFF00FF00}),
                         [](const auto& info) { return info.param.name; });

class MenuChoiceTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The margins go in before the items, so the positions used by the tests follow from them:
        // the first item covers y from 5 to 19 and the second from 21 to 35.
        SetExampleMargins(menu_);
        menu_.AddTextItem("Whisper");
        menu_.AddTextItem("Invite");
        listener_ = new RecordingMenuListener();
        listener_->deletions = &deletions_;
        menu_.SetItemListener(listener_);
        listener_->Release();  // the menu holds the only reference
    }

    // The middle of the second item.
    static constexpr int32_t kX = 10;
    // Half of the item's 14 pixels below its top, which gives y = 28.
    static constexpr int32_t kY = 21 + 7;

    RecordingMenuListener* listener_ = nullptr;
    int deletions_ = 0;
};

TEST_F(MenuChoiceTest, TheListenerHearsTheLeftPressAndTheMenuDisables) {
    EXPECT_EQ(Frame(kX, kY), 1);  // hovering chooses nothing
    EXPECT_TRUE(listener_->chosen.empty());
    // Selects the menu first, so the check below shows that the choice also deselects it.
    menu_.SetState(1);

    // The choice is reported on the press. Waiting for the release would be too late, as the menu
    // is disabled by then.
    EXPECT_EQ(Frame(kX, kY, kButtonPressed), 1);
    EXPECT_EQ(listener_->chosen, (std::vector<std::string>{"1 Invite"}));
    EXPECT_EQ(listener_->items, (std::vector<CUI_View*>{menu_.Items()[1]}));
    EXPECT_EQ(menu_.m_bEnabled, 0);
    EXPECT_EQ(menu_.m_bSelected, 0);

    // The disabled menu still takes the release, so that it does not fall through to what lies
    // below.
    EXPECT_EQ(Frame(kX, kY, kButtonReleased), 1);  // the release reports nothing more
    EXPECT_EQ(listener_->chosen.size(), 1u);
}

TEST_F(MenuChoiceTest, PressesBesideTheItemsOrOutsideTheMenuChooseNothing) {
    // At y = 20 the mouse is between the first item's end at 19 and the second one's start at 21.
    // The menu takes the press but has no item to report.
    EXPECT_EQ(Frame(kX, 20, kButtonPressed), 1);  // the gap between the two items
    EXPECT_EQ(Frame(kX, 20, kButtonReleased), 1);
    EXPECT_EQ(Frame(500, 500, kButtonPressed), 0);
    EXPECT_TRUE(listener_->chosen.empty());
    EXPECT_EQ(menu_.m_bEnabled, 1);
}

TEST_F(MenuChoiceTest, WithoutAnItemListenerAPressOnlyTakesTheInput) {
    // The menu held the last reference, so this deletes the listener, and listener_ must not be
    // used from here on.
    menu_.SetItemListener(nullptr);
    EXPECT_EQ(deletions_, 1);
    EXPECT_EQ(Frame(kX, kY, kButtonPressed), 1);
    // Only a reported choice disables the menu.
    EXPECT_EQ(menu_.m_bEnabled, 1);
}

TEST_F(MenuChoiceTest, TheListenerMayRebuildTheItems) {
    // Deletes the pressed item while its own press is still being handled, so the menu cannot
    // touch that item once the listener returns.
    listener_->action = [&] {
        menu_.ClearItems();
        menu_.AddTextItem("Leave");
    };
    EXPECT_EQ(Frame(kX, 7, kButtonPressed), 1);
    EXPECT_EQ(listener_->chosen, (std::vector<std::string>{"0 Whisper"}));
    ASSERT_EQ(menu_.Items().size(), 1u);
    EXPECT_EQ(*menu_.Items()[0]->Name(), "Leave");
    // The menu is disabled after the choice even though its items were replaced in between.
    EXPECT_EQ(menu_.m_bEnabled, 0);
}

TEST_F(MenuTest, TheListenerMayDeleteTheMenu) {
    auto* menu = new CUI_Menu("doomed");
    menu->AddTextItem("Close");
    auto* listener = new RecordingMenuListener();
    int deletions = 0;
    listener->deletions = &deletions;
    // The menu goes away inside its own ProcessInput, which must still return 1 without reading a
    // member. Its destructor drops its reference to the listener that is running, so the test
    // keeps one of its own until the end.
    listener->action = [&] { delete menu; };
    menu->SetItemListener(listener);
    mouse_.Frame(3, 3, kButtonPressed);
    // Brings the absolute positions up to date, as the mouse is tested against them.
    menu->UpdateTransformTree();
    EXPECT_EQ(menu->ProcessInput(0), 1);
    EXPECT_EQ(listener->chosen, (std::vector<std::string>{"0 Close"}));
    EXPECT_EQ(deletions, 0);  // the test still holds its own reference
    listener->Release();
    EXPECT_EQ(deletions, 1);
}

TEST_F(MenuTest, DestructionReleasesEveryCountedReference) {
    int itemListenerDeletions = 0;
    int mouseListenerDeletions = 0;
    auto* itemListener = new RecordingMenuListener();
    itemListener->deletions = &itemListenerDeletions;
    auto* mouseListener = new RecordingMouseListener();
    mouseListener->deletions = &mouseListenerDeletions;
    {
        CUI_Menu menu("menu");
        menu.AddTextItem("a");
        CUI_View* view = MakeView("b");
        // This reference belongs to the item view, not the menu, so it comes back only if the menu
        // deletes its items.
        view->SetMouseListener(mouseListener);
        menu.AddItem(view, "b");
        menu.SetItemListener(itemListener);
    }
    EXPECT_EQ(itemListener->m_nRefCount, 1);
    EXPECT_EQ(mouseListener->m_nRefCount, 1);
    EXPECT_EQ(itemListenerDeletions, 0);
    itemListener->Release();
    mouseListener->Release();
    EXPECT_EQ(itemListenerDeletions, 1);
    EXPECT_EQ(mouseListenerDeletions, 1);
}

TEST_F(MenuTest, AViewThatAlreadyHasAParentIsRefusedAndStaysWhereItIs) {
    CUI_View other(Rect(0, 0, 50, 50), UI_UV{}, "other");
    CUI_View* view = MakeView("kept", Rect(3, 4, 40, 14));
    other.AddChild(view, 0);
    // A refused view must be left untouched, so the checks below cover its parent, its area and
    // its name. Null and the menu itself are refused as well.
    EXPECT_FALSE(menu_.AddItem(view, "taken"));
    EXPECT_FALSE(menu_.AddItem(nullptr, "none"));
    EXPECT_FALSE(menu_.AddItem(&menu_, "self"));
    EXPECT_TRUE(menu_.Items().empty());
    EXPECT_EQ(view->m_pParent, &other);
    EXPECT_EQ(view->m_Area, Rect(3, 4, 40, 14));
    EXPECT_EQ(*view->Name(), "kept");
}

TEST_F(MenuTest, ItemsRemovedBehindTheMenusBackAreForgotten) {
    menu_.AddTextItem("a");
    menu_.AddTextItem("b");
    CUI_View* a = menu_.Items()[0];
    // This goes through the general view call, which does not update the menu's item list.
    // ArrangeItems brings the list in line with the children, and "b" moves to index 0.
    ASSERT_EQ(menu_.RemoveChild(a, 1), 1);
    menu_.ArrangeItems();
    ASSERT_EQ(menu_.Items().size(), 1u);
    EXPECT_EQ(*menu_.Items()[0]->Name(), "b");
}

TEST_F(MenuTest, APopupMenuOpensAtTheMouseAndReportsTheChosenItem) {
    auto* menu = new CUI_Menu("party");
    SetExampleMargins(*menu);
    menu->AddTextItem("Invite");
    menu->AddTextItem("Kick");
    auto* listener = new RecordingMenuListener();
    menu->SetItemListener(listener);
    Manager().AddPopupMenu(menu);
    EXPECT_EQ(menu->m_bVisible, 0);

    CUI_View root(Rect(0, 0, 400, 300), UI_UV{}, "root");
    CUI_View* name = MakeView("name", Rect(100, 100, 50, 20));
    // The right click finds the popup by this id, so it has to equal the menu's name.
    name->m_MenuName = "party";
    root.AddChild(name, 0);
    mouse_.Frame(110, 110, kButtonUp, kButtonPressed);
    // The press opens nothing yet. The mark is set after it, so the lines counted below come from
    // the release.
    Pass(root);
    Mark();
    mouse_.Frame(110, 110, kButtonUp, kButtonReleased);
    Pass(root);
    EXPECT_EQ(menu->m_bVisible, 1);
    // The width follows the longer text, "Invite" with its 6 letters. The height is two items of 1
    // + 14 + 1 = 16 each between the menu's margins, 40 in all.
    EXPECT_EQ(menu->m_Area, Rect(110, 110, 4 + (2 + 6 * kGlyph + 3 + 2) + 4, 4 + 2 * 16 + 4));
    // Drawn once at once: the menu's quad, then its items' texts in order.
    const std::vector<std::string> lines = TextLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"Invite\""), std::string::npos);
    EXPECT_NE(lines[1].find("\"Kick\""), std::string::npos);

    // Local (8, 28) is inside the second item, counted from the corner at (110, 110) where the
    // menu opened.
    mouse_.Frame(110 + 8, 110 + 21 + 7, kButtonPressed);
    EXPECT_EQ(Pass(*menu), 1);
    EXPECT_EQ(listener->chosen, (std::vector<std::string>{"1 Kick"}));
    // Gives up the test's own reference. The menu keeps the listener alive until it is deleted.
    listener->Release();
}

}  // namespace
}  // namespace view_test
