// The guild list of the guild NPCs: the dialogue's entry states, the rows from the scroll
// position with their colours and unranked marks, the sorts, the selection and message view,
// and the three confirmed operations.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tables/text/msg_params.h"
#include "tests/ui/social/guild_fixture.h"
#include "ui/framework/window/input_focus.h"
#include "ui/social/guild_window.h"

namespace ui_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The fixture drives one CGuild through its Update() with presses at fixed offsets from kX, kY,
// then reads back what it caused: the selection, the posted dialogue notices, the requests sent,
// the open box and the drawn texts. The window gets the results of its frames only through
// Frame(), so a test must run one after changing g_GameData before it looks.
class GuildWindowTest : public GuildUiTest {
protected:
    // Replaces the window of an earlier call, so a reference from that call is dead afterwards.
    // One idle frame runs before the window is handed out, and its notices are still waiting to be
    // read.
    CGuild& Make() {
        window_ = std::make_unique<CGuild>();
        window_->Place(kX, kY);
        h.Idle();
        window_->Update();
        return *window_;
    }
    int32_t Frame() { return window_->Update(); }
    // The entry states the frame posted, in order.
    std::vector<DialogueNotice> EntryStates() {
        // Notices() hands out what was posted since its last call, so this also discards notices
        // of other kinds. Calling it and dropping the result clears the slate.
        std::vector<DialogueNotice> states;
        for (const DialogueNotice& n : Notices()) {
            if (n[0] == 23) {
                states.push_back(n);
            }
        }
        return states;
    }
    // The row counts from the top of the visible list, not by guild id. Row 1 is pressed at kY +
    // 91 + 27 + 5 = kY + 123, five pixels below its top edge.
    void SelectRow(int row) {
        h.Press(kX + 100, kY + 91 + 27 * row + 5, [&] { return Frame(); });
    }

    std::unique_ptr<CGuild> window_;
};

TEST_F(GuildWindowTest, ConstructionCentresAsksForTheTalkTextOnceAndSortsByRanking) {
    // Starts from another sort mode, so the 1 found below must come from the constructor.
    g_GameData.m_GuildSortMode = 3;
    CGuild window;
    EXPECT_EQ(window.m_nWidth, 330);
    EXPECT_EQ(window.m_nHeight, 510);
    EXPECT_EQ(window.m_nX, 1024 / 2 - 165);
    EXPECT_EQ(window.m_nY, 768 / 2 - 255);
    EXPECT_EQ(g_GameData.m_GuildSortMode, 1);
    const std::vector<DialogueNotice> notices = Notices();
    EXPECT_EQ(std::count(notices.begin(), notices.end(), DialogueNotice{22, 5179, 0}), 1);
    window.Update();
    for (const DialogueNotice& n : Notices()) {
        EXPECT_NE(n[0], 22) << "the talk text is asked for only at construction";
    }
}

TEST_F(GuildWindowTest, EntryStatesFollowTheGuildAndTheSelection) {
    AddGuild(1, "Alpha", 1);
    g_GameData.SortGuildList(1);
    CGuild& window = Make();
    // Drops the notices of construction and of the first frame.
    Notices();

    // With position 255 entry 1 is on, 3 and 4 are off, and 2 waits for a selected guild.
    g_GameData.m_GuildPosition = 255;
    Frame();
    EXPECT_THAT(EntryStates(), ElementsAre(DialogueNotice{23, 1, 1}, DialogueNotice{23, 3, 0},
                                           DialogueNotice{23, 2, 0}, DialogueNotice{23, 4, 0}));
    EXPECT_EQ(window.MessageViewButton().m_bEnabled, 0);

    SelectRow(0);
    // Drops the states of the frame that took the press, leaving those of the next frame alone to
    // be compared.
    EntryStates();
    Frame();
    EXPECT_THAT(EntryStates(), ElementsAre(DialogueNotice{23, 1, 1}, DialogueNotice{23, 3, 0},
                                           DialogueNotice{23, 2, 1}, DialogueNotice{23, 4, 0}));
    EXPECT_EQ(window.MessageViewButton().m_bEnabled, 1);

    // The guild selected above is still selected, yet entry 2 goes off: the position outweighs the
    // selection.
    g_GameData.m_GuildPosition = 3;
    Frame();
    EXPECT_THAT(EntryStates(), ElementsAre(DialogueNotice{23, 1, 0}, DialogueNotice{23, 2, 0},
                                           DialogueNotice{23, 3, 1}, DialogueNotice{23, 4, 1}));
}

// Ranking equals id here, so ranking order is also id order and a row's expected guild can be
// worked out from the scroll position.
TEST_F(GuildWindowTest, RowsStartAtTheScrollPositionThirteenAtMost) {
    for (uint32_t id = 1; id <= 20; ++id) {
        AddGuild(id, ("G" + std::to_string(id)).c_str(), static_cast<uint8_t>(id));
    }
    CGuild& window = Make();
    // The accessor is const, so the cast sets the position without dragging the bar. Positions
    // count from 1: at 5 the first row holds guild 5 and row 12 holds 5 + 12 = 17. Row 13 is null
    // although guild 18 exists.
    const_cast<CScrollBar&>(window.ScrollBar()).m_fPosition = 5.0f;
    ASSERT_NE(window.RowGuild(0), nullptr);
    EXPECT_EQ(window.RowGuild(0)->guildId, 5u);
    ASSERT_NE(window.RowGuild(12), nullptr);
    EXPECT_EQ(window.RowGuild(12)->guildId, 17u);
    EXPECT_EQ(window.RowGuild(13), nullptr);

    // A press on the last row selects guild 17; the rows are 27 pixels apart from y 91.
    h.Press(kX + 300, kY + 91 + 27 * 12 + 18, [&] { return Frame(); });
    EXPECT_EQ(window.SelectedGuild(), 17u);
    EXPECT_EQ(h.SoundPlays(), 1);
    // Aims at the first row, guild 5, so a hit would change the selection. The row still took a
    // press at x 300 but does not at 310.
    h.Press(kX + 310, kY + 91 + 5, [&] { return Frame(); });
    EXPECT_EQ(window.SelectedGuild(), 17u) << "right of the row's hit box";
}

TEST_F(GuildWindowTest, RowTextsShowUnrankedGuildsWithADashAndColourTheRows) {
    AddGuild(1, "Alpha", 1, 900, "Ann");
    AddGuild(2, "Beta", 2, 800, "Bob");
    AddGuild(3, "Gamma", 76, 700, "Cid");
    // Rank 76 is the first beyond the ranked count, which makes Gamma the unranked row.
    g_GameData.m_GuildRankedCount = 75;
    CGuild& window = Make();
    // Gives each row a state of its own: Alpha is hovered, Beta selected and Gamma neither, for
    // the three colours expected below.
    SelectRow(1);
    ASSERT_EQ(window.SelectedGuild(), 2u);

    h.Idle(kX + 100, kY + 91 + 5);  // over the first row
    Mark();
    window.Draw();
    const auto has = [&](int x, int y, plat::gfx::Color colour, const std::string& text) {
        return Drew(x, y, colour, text);
    };
    // The rank is padded to three characters, hence the two spaces before the 1. Row tops are 27
    // apart: 91, 118 and 145.
    EXPECT_TRUE(has(kX + 23, kY + 91, 0xFFAAAAAA, "  1")) << ::testing::PrintToString(TextLines());
    EXPECT_TRUE(has(kX + 54, kY + 91, 0xFFAAAAAA, "Alpha"));
    EXPECT_TRUE(has(kX + 164, kY + 118, 0xFFFFFFFF, "800"));
    EXPECT_TRUE(has(kX + 229, kY + 118, 0xFFFFFFFF, "Bob"));
    // The dash stands in for both the rank at x 23 and the 700 at x 164, while the name is still
    // drawn.
    EXPECT_TRUE(has(kX + 23, kY + 145, 0xFF828078, "-"));
    EXPECT_TRUE(has(kX + 164, kY + 145, 0xFF828078, "-"));
    EXPECT_TRUE(has(kX + 54, kY + 145, 0xFF828078, "Gamma"));
}

TEST_F(GuildWindowTest, TheFourSortButtonsSortTheListEachByItsOrder) {
    AddGuild(1, "Alpha", 1);
    CGuild& window = Make();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const CButton& button = window.SortButton(i);
        // Button i sets mode i + 1, so the last one gives 4. The click result 1 says the window
        // took the input without asking to be closed.
        EXPECT_EQ(h.Click(button.m_nX + 3, button.m_nY + 3, [&] { return Frame(); }), 1);
        EXPECT_EQ(g_GameData.m_GuildSortMode, i + 1);
    }
}

TEST_F(GuildWindowTest, TheMessageViewShowsTheGuildsMessageAndHoldsTheList) {
    GUILD_DATA2& alpha = AddGuild(1, "Alpha", 1);
    std::u16string message = u"Hello all";
    std::copy(message.begin(), message.end(), alpha.notice);
    AddGuild(2, "Beta", 2);
    CGuild& window = Make();
    SelectRow(0);
    Frame();
    const CButton& view = window.MessageViewButton();
    h.Click(view.m_nX + 3, view.m_nY + 3, [&] { return Frame(); });
    ASSERT_TRUE(window.MessageViewOpen());

    SelectRow(1);
    EXPECT_EQ(window.SelectedGuild(), 1u) << "the list takes no input under the view";
    // The message text is read from the shared g_Input.m_IMEEdit, not from the window, and is
    // checked after a Draw().
    window.Draw();
    EXPECT_EQ(g_Input.m_IMEEdit.GetText(), u"Hello all");

    h.Click(kX + 160 + 95 + 3, kY + 140 + 115 + 3, [&] { return Frame(); });
    EXPECT_FALSE(window.MessageViewOpen());
}

TEST_F(GuildWindowTest, TheCloseButtonEndsTheVisit) {
    CGuild& window = Make();
    const CButton& close = window.CloseButton();
    EXPECT_EQ(close.m_nX, kX + 311);
    // Update() answers 2 for the close button, 1 for a press inside the window and 0 for one
    // outside. It does not destroy or disable the window itself, so the frames after the close
    // still answer.
    EXPECT_EQ(h.Click(close.m_nX + 3, close.m_nY + 3, [&] { return Frame(); }), 2);
    h.Frame(kX + 5, kY + 5, kButtonPressed, kButtonUp);
    EXPECT_EQ(Frame(), 1) << "a press inside is taken";
    h.Frame(kX - 5, kY + 5, kButtonPressed, kButtonUp);
    EXPECT_EQ(Frame(), 0);
}

TEST_F(GuildWindowTest, DissolveAndLeaveAskFirstAndSendOnOk) {
    // One confirmed operation: the dialogue entry that starts it, the text of its box, and the
    // bytes of its request in hex.
    struct Case {
        int32_t entry;
        std::string message, request;
    };
    for (const Case& c : {Case{3, "M10005", "030d"}, Case{4, "M10018", "090d"}}) {
        SCOPED_TRACE(c.entry);
        CGuild& window = Make();
        // Text input is switched on beforehand, so the checks at the end of the loop show that
        // answering the box switches it off.
        g_bTextInputActive = 1;
        h.ime.textInput = true;
        window.OnNotice(Entry(c.entry));
        ASSERT_NE(window.Box(), nullptr);
        EXPECT_EQ(BoxText(window.Box()), c.message);
        const ModalMessageBox* box = window.Box();
        // Asks for the other operation while the box is open. Both the box and the mode must stay
        // those of the first one.
        window.OnNotice(Entry(c.entry == 3 ? 4 : 3));
        EXPECT_EQ(window.Box(), box) << "no second box while one is open";
        EXPECT_EQ(window.Mode(), c.entry == 3 ? CGuild::kDissolve : CGuild::kLeave);
        EXPECT_THAT(Sent(), IsEmpty());
        // The answer is handled inside Update(), which sends the request, drops the box and
        // returns the mode to the list.
        AnswerBox(window.Box(), true, [&] { return Frame(); });
        EXPECT_EQ(window.Box(), nullptr);
        EXPECT_THAT(Sent(), ElementsAre(c.request));
        EXPECT_EQ(window.Mode(), CGuild::kList);
        EXPECT_EQ(g_bTextInputActive, 0);
        EXPECT_FALSE(h.ime.textInput);
    }
}

TEST_F(GuildWindowTest, JoinNamesTheSelectedGuildAndSendsItsId) {
    AddGuild(0x01020304, "Alpha", 1);
    CGuild& window = Make();
    window.OnNotice(Entry(2));
    EXPECT_EQ(window.Box(), nullptr) << "nothing selected";
    SelectRow(0);
    window.OnNotice(Entry(2));
    ASSERT_NE(window.Box(), nullptr);
    EXPECT_EQ(BoxText(window.Box()), "M8034");
    // The guild's name reaches the message through the global g_MsgParams, so it is checked there
    // and not in the box text.
    EXPECT_EQ(std::u16string(g_MsgParams.ParamP), u"Alpha");
    AnswerBox(window.Box(), true, [&] { return Frame(); });
    // The id follows the two leading bytes low byte first: 0x01020304 becomes 04 03 02 01.
    EXPECT_THAT(Sent(), ElementsAre("070d04030201"));

    // Cancel sends nothing; a selection whose record went away opens nothing.
    window.OnNotice(Entry(2));
    AnswerBox(window.Box(), false, [&] { return Frame(); });
    EXPECT_THAT(Sent(), IsEmpty());
    // The window keeps the selected id, but the record behind it is gone, so the notice must look
    // the guild up again before opening a box.
    g_GameData.m_GuildRankMap.Erase(0x01020304);
    window.OnNotice(Entry(2));
    EXPECT_EQ(window.Box(), nullptr);
}

}  // namespace
}  // namespace ui_test
