// The community window's party-find tab: the refresh request, the level difference column, and
// a selection that every menu action forgets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ui/social/community_fixture.h"

namespace ui_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks the party-find tab, whose selection is a position in the list, with -1 for none, and not
// an id as in the guild lists. OnTab opens the tab by its band and discards the requests sent so
// far, so each test sees those of its own action. Refreshing and a completed menu action clear the
// selection, while an action on a position past the list's end leaves it alone.
class CommunityPartyFindTabTest : public CommunityTest {
protected:
    CSheetGuildWindow& OnTab() {
        CSheetGuildWindow& window = Make();
        Click(kX + 10, kY + 250);
        h.TakeRequests();
        return window;
    }
};

TEST_F(CommunityPartyFindTabTest, RefreshAsksForTheListAndDropsTheSelection) {
    Seeker(30, 0, "Ann");
    CSheetGuildWindow& window = OnTab();
    ClickRow(0);
    ASSERT_EQ(window.SelectedPartyFind(), 0);
    ClickButton(window.RefreshButton());
    EXPECT_THAT(Sent(), ElementsAre("0c22"));
    EXPECT_EQ(window.SelectedPartyFind(), -1);
    h.Idle();
    Mark();
    window.Draw();
    // The first row's highlight would start at this point. The row's text is still drawn below,
    // since refreshing asks for a new list without emptying the old one.
    EXPECT_FALSE(DrawnAt(kX + 37, kY + 106).has_value()) << "no highlight";
    EXPECT_TRUE(Drew(kX + 67, kY + 112, 0xFF828078, "Ann"));
}

TEST_F(CommunityPartyFindTabTest, TheLevelDifferenceIsShownWithoutItsSign) {
    g_GameData.m_Level = 40;
    Seeker(43, 1, "Above");
    Seeker(37, 1, "Below");
    CSheetGuildWindow& window = OnTab();
    Mark();
    window.Draw();
    // 43 - 40 is 3 and 37 - 40 is -3, yet both rows show " 3", padded to two characters.
    EXPECT_TRUE(Drew(kX + 269, kY + 112, 0xFF828078, " 3"));
    EXPECT_TRUE(Drew(kX + 269, kY + 135, 0xFF828078, " 3"));
    EXPECT_TRUE(Drew(kX + 40, kY + 112, 0xFF828078, "43"));
}

TEST_F(CommunityPartyFindTabTest, MenuActionsActOnTheSelectionAndForgetIt) {
    struct Case {
        const char* item;
        std::string request;
    };
    const std::string ann = "416e6e" + std::string(36, '0');
    for (const Case& c : {Case{"Party_Party", "090b" + ann}, Case{"FriendAdd_Party", "0222" + ann},
                          Case{"Whisper_Party", ""}}) {
        window_.reset();  // its closing deletes the list
        Seeker(30, 0, "Ann");
        CSheetGuildWindow& window = OnTab();
        // The right click selects the row and opens the menu, but returns 0 so the menu can still
        // use the input.
        EXPECT_EQ(RightClick(kX + 100, RowY(0)), 0);
        ASSERT_EQ(window.SelectedPartyFind(), 0);
        EXPECT_EQ(window.Menu(CSheetGuildWindow::kMenuPartyFind)->m_bVisible, 1);
        window.OnMenuItem(c.item);
        EXPECT_EQ(window.SelectedPartyFind(), -1) << c.item;
        if (c.request.empty()) {
            EXPECT_THAT(Sent(), IsEmpty());
        } else {
            EXPECT_THAT(Sent(), ElementsAre(c.request));
        }
        // The first call cleared the selection, so repeating the item must find nobody, even
        // though Ann is still listed.
        window.OnMenuItem(c.item);
        EXPECT_THAT(Sent(), IsEmpty()) << "no selection: nothing";
    }
}

TEST_F(CommunityPartyFindTabTest, ASelectionPastTheListsEndDoesNothing) {
    Seeker(30, 0, "Ann");
    Seeker(31, 0, "Bob");
    CSheetGuildWindow& window = OnTab();
    ClickRow(1);
    ASSERT_EQ(window.SelectedPartyFind(), 1);
    // The server's new list is shorter: the position names nobody.
    g_GameData.m_FindParty.DeleteAll();
    Seeker(32, 0, "Cid");
    // Position 1 is now past a list of one, so the bounds check has to come before the entry is
    // read. Cid must not be asked in Bob's place.
    window.OnMenuItem("Party_Party");
    EXPECT_THAT(Sent(), IsEmpty());
    EXPECT_EQ(window.SelectedPartyFind(), 1);
}

}  // namespace
}  // namespace ui_test
