// The community window's friend and block tabs: the name field and the add button, the memo
// field opened from a row's icon and sent when it closes, the memo tooltip, the menus' boxes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/input/input.h"
#include "tables/text/msg_params.h"
#include "tests/ui/social/community_fixture.h"
#include "ui/framework/window/input_focus.h"

namespace ui_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives the friend and block tabs with clicks and keys and checks the requests they send, written
// as hex. Typing is imitated by setting the shared IME edit while a field is open; Enter or a
// click outside then commits it. A committed name waits in the window for the add button, while a
// committed memo is sent at once. Each request starts with its two-byte opcode, low byte first,
// followed by the id or the name.
constexpr uint8_t kEnter = 0x1C;

class CommunityFriendTabsTest : public CommunityTest {
protected:
    // The window on the friend (or block) tab.
    CSheetGuildWindow& OnTab(bool block) {
        CSheetGuildWindow& window = Make();
        Click(kX + 10, kY + (block ? 190 : 130));
        // Requests and chat lines gathered while the window was opened and the tab chosen are
        // dropped, so a test sees only what its own actions cause.
        h.TakeRequests();
        h.chat.clear();
        return window;
    }
    void ClickNameField() { Click(kX + 80, kY + 55); }
    // The mouse is off the window with its button up, so only the key can close an open field.
    void PressEnter() {
        h.Frame(-100, -100, kButtonUp, kButtonUp, {kEnter});
        Frame();
        h.Idle();
    }
    // The memo icon of a shown row.
    void ClickMemoIcon(int row) { Click(kX + 254 + 4, kY + 110 + 23 * row + 4); }
};

TEST_F(CommunityFriendTabsTest, ATypedNameIsKeptByEnterAndSentByTheAddButton) {
    struct Case {
        bool block;
        std::string request;
        std::vector<int32_t> lines;
    };
    // "5a6564" is "Zed", and the 36 zeros are 18 more bytes, which fill the fixed 21-byte name
    // field.
    const std::string zed = "5a6564" + std::string(36, '0');
    // Adding a friend also puts message 451 in the chat, while adding a block puts none there. The
    // opcodes are 0x2202 and 0x2209.
    for (const Case& c : {Case{false, "0222" + zed, {451}}, Case{true, "0922" + zed, {}}}) {
        CSheetGuildWindow& window = OnTab(c.block);
        EXPECT_EQ(window.AddButton(c.block).m_bEnabled, 0) << "no name, no add";
        ClickNameField();
        ASSERT_EQ(window.OpenField(), CSheetGuildWindow::kNameField);
        EXPECT_EQ(g_bTextInputActive, 1);
        g_Input.m_IMEEdit.SetText(u"Zed");
        PressEnter();
        EXPECT_EQ(window.OpenField(), CSheetGuildWindow::kNoField);
        EXPECT_EQ(window.NameText(), u"Zed");
        EXPECT_EQ(g_bTextInputActive, 0);
        EXPECT_THAT(Sent(), IsEmpty()) << "Enter keeps the name";
        Frame();
        ASSERT_EQ(window.AddButton(c.block).m_bEnabled, 1);
        ClickButton(window.AddButton(c.block));
        EXPECT_THAT(Sent(), ElementsAre(c.request)) << c.block;
        EXPECT_EQ(h.TakeChatIds(), c.lines);
        EXPECT_TRUE(window.NameText().empty());
    }
    EXPECT_EQ(h.chat.size(), 0u);
}

TEST_F(CommunityFriendTabsTest, AClickIntoAFilledNameFieldClearsIt) {
    CSheetGuildWindow& window = OnTab(false);
    ClickNameField();
    g_Input.m_IMEEdit.SetText(u"Zed");
    Click(kX + 150, kY + 30);  // outside: kept
    ASSERT_EQ(window.NameText(), u"Zed");
    // The kept name is not reopened for editing: the click empties it and opens the field for a
    // new one.
    ClickNameField();
    EXPECT_TRUE(window.NameText().empty());
    EXPECT_EQ(window.OpenField(), CSheetGuildWindow::kNameField);
}

TEST_F(CommunityFriendTabsTest, TheMemoIconOpensTheFieldAndTheNextClickOutsideSendsIt) {
    Friend(101, "Ann");
    Friend(102, "Bob");
    CSheetGuildWindow& window = OnTab(false);
    // Reading the count also resets it, so the check below counts only the sounds of the click on
    // the icon.
    h.SoundPlays();
    ClickMemoIcon(0);
    EXPECT_EQ(h.SoundPlays(), 1) << "the icon lies inside the row";
    EXPECT_EQ(window.SelectedFriend(), 101u);
    ASSERT_EQ(window.OpenField(), CSheetGuildWindow::kMemoField);
    // The field opens 300 pixels left of the click and level with it: the icon was clicked at kX +
    // 258 and kY + 114.
    EXPECT_EQ(window.MemoX(), kX + 258 - 300);
    EXPECT_EQ(window.MemoY(), kY + 114);

    // While it is open rows take no click: the click only commits and sends the memo.
    RightClickRow(1);
    EXPECT_EQ(window.Menu(CSheetGuildWindow::kMenuFriend)->m_bVisible, 0);
    g_Input.m_IMEEdit.SetText(u"Hi");
    ClickRow(1);
    EXPECT_EQ(window.SelectedFriend(), 101u);
    EXPECT_EQ(window.OpenField(), CSheetGuildWindow::kNoField);
    // Opcode 0x2206, friend id 101 (0x65), then the length 3 and the UTF-16 units of "Hi". The
    // length counts the closing zero unit too.
    EXPECT_THAT(Sent(), ElementsAre("062265000000"
                                    "03"
                                    "480069000000"));

    // An empty memo only closes the field.
    ClickMemoIcon(0);
    g_Input.m_IMEEdit.SetText(u"");
    Click(kX + 150, kY + 30);
    EXPECT_EQ(window.OpenField(), CSheetGuildWindow::kNoField);
    EXPECT_THAT(Sent(), IsEmpty());

    // The block tab sends its own memo request.
    Block(201, "Spam");
    Click(kX + 10, kY + 190);
    ClickMemoIcon(0);
    g_Input.m_IMEEdit.SetText(u"x");
    PressEnter();
    EXPECT_THAT(Sent(), ElementsAre("0b22c9000000"
                                    "02"
                                    "78000000"));
}

TEST_F(CommunityFriendTabsTest, TheMemoFieldNeverOpensLeftOfTheScreen) {
    Friend(101, "Ann");
    CSheetGuildWindow& window = Make();
    window.m_nX = 20;
    window.Open();
    Click(20 + 10, kY + 130);
    // The click at x = 278 would put the field at 278 - 300 = -22, so its position is held at 0.
    Click(20 + 254 + 4, kY + 110 + 4);
    ASSERT_EQ(window.OpenField(), CSheetGuildWindow::kMemoField);
    EXPECT_EQ(window.MemoX(), 0);
}

TEST_F(CommunityFriendTabsTest, AMemoShowsAsATooltipOverItsIcon) {
    Friend(101, "Ann", 0, 1, u"note");
    Friend(102, "Bob");
    CSheetGuildWindow& window = OnTab(false);
    const int32_t mx = kX + 260, my = kY + 115;
    h.Frame(mx, my, kButtonUp, kButtonUp);
    Mark();
    window.Draw();
    EXPECT_TRUE(DrawnAt(static_cast<float>(mx - 24), static_cast<float>(my - 18)).has_value());
    EXPECT_TRUE(Drew(mx - 24 + 5, my - 11, 0xFFFFFFFF, "note"));
    const auto full = DrawnAt(kX + 254, kY + 110);
    ASSERT_TRUE(full.has_value());
    // Both icon states come from one picture: the upper half, from 0.0, marks a row with a memo
    // and the lower half, from 0.5, an empty one.
    EXPECT_FLOAT_EQ(full->TexCoord(0).y, 0.0f);
    const auto empty = DrawnAt(kX + 254, kY + 133);
    ASSERT_TRUE(empty.has_value());
    EXPECT_FLOAT_EQ(empty->TexCoord(0).y, 0.5f);
    // Over the empty memo's icon: no tooltip.
    h.Frame(kX + 260, kY + 138, kButtonUp, kButtonUp);
    // A new mark keeps the tooltip text of the first draw out of the search below.
    Mark();
    window.Draw();
    for (const std::string& line : TextLines()) {
        EXPECT_EQ(line.find("\"note\""), std::string::npos);
    }
}

TEST_F(CommunityFriendTabsTest, DeleteAndReleaseAskWithTheNameAndSendOnOk) {
    struct Case {
        bool block;
        const char* item;
        const char* text;
        std::string request;
    };
    Friend(101, "Ann");
    Block(201, "Spam");
    for (const Case& c : {Case{false, "FriendDel", "M452", "052265000000"},
                          Case{true, "BlockFree", "M453", "0a22c9000000"}}) {
        CSheetGuildWindow& window = OnTab(c.block);
        // Without a selected row the menu item does nothing. The right click below both selects
        // the row and opens its menu.
        window.OnMenuItem(c.item);
        EXPECT_THAT(Sent(), IsEmpty()) << "nothing selected";
        RightClickRow(0);
        EXPECT_EQ(
            window.Menu(c.block ? CSheetGuildWindow::kMenuBlock : CSheetGuildWindow::kMenuFriend)
                ->m_bVisible,
            1);
        window.OnMenuItem(c.item);
        const ModalMessageBox* box = c.block ? window.BlockReleaseBox() : window.FriendDeleteBox();
        ASSERT_NE(box, nullptr) << c.item;
        EXPECT_EQ(BoxText(box), c.text);
        EXPECT_EQ(std::u16string(g_MsgParams.ParamP), c.block ? u"Spam" : u"Ann");
        // Choosing the item again while its question is open keeps the same box instead of making
        // a second one.
        window.OnMenuItem(c.item);
        EXPECT_EQ(c.block ? window.BlockReleaseBox() : window.FriendDeleteBox(), box);
        AnswerBox(box, true, [&] { return Frame(); });
        // The requests were last taken before the box opened, so this single entry also shows that
        // asking sends nothing and only OK does.
        EXPECT_THAT(Sent(), ElementsAre(c.request));
    }
}

TEST_F(CommunityFriendTabsTest, TheFriendsPartyItemInvitesByName) {
    Friend(101, "Ann");
    CSheetGuildWindow& window = OnTab(false);
    RightClickRow(0);
    window.OnMenuItem("Party_Friend");
    // The invitation carries the friend's name, "Ann" padded to 21 bytes, and not the id.
    EXPECT_THAT(Sent(), ElementsAre("090b416e6e" + std::string(36, '0')));
    // The row was selected before the friend is removed, so the item now finds no name for that
    // selection and sends nothing.
    g_GameData.RemoveFriend(101);
    window.OnMenuItem("Party_Friend");
    EXPECT_THAT(Sent(), IsEmpty()) << "a friend who left the list";
}

}  // namespace
}  // namespace ui_test
