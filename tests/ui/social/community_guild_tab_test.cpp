// The community window's guild tab: the member and join-request menus and the requests they
// send, the grade's effect on the buttons and the menu, the rows and the guild's name, the grade
// panel, the guild message dialog, and the column sorts of every tab.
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

// "Bob" as the requests' 21-byte name field.
const std::string kBob = "426f62" + std::string(36, '0');

// Drives the guild tab by clicks and by OnMenuItem calls, then compares the requests sent as hex
// strings, the chat lines, the drawn texts and the order of the game state's lists. Most menu
// tests start from WithBobSelected, which fills the member list, builds the window for a grade,
// selects Bob and throws away the requests made so far. The grade decides what the window offers:
// 1 edits the guild message, 2 reads it, and 3 or no guild gets the short menu.
class CommunityGuildTabTest : public CommunityTest {
protected:
    // The player (grade) and Bob (id 7, grade 3) in the member list; Bob selected.
    CSheetGuildWindow& WithBobSelected(uint8_t grade) {
        // Each entry is id, grade, level, job and name. The player comes first, so Bob is row 1;
        // the window remembers his id 7, not the row.
        Members({{kOwnId, grade, 40, 0, "Me"}, {7, 3, 30, 1, "Bob"}});
        CSheetGuildWindow& window = Make(grade);
        ClickRow(1);
        EXPECT_EQ(window.SelectedGuildEntry(0), 7u);
        // Discards what building and clicking may have sent, so that a later Sent() holds the
        // tested action's requests alone.
        h.TakeRequests();
        return window;
    }
    // The guild has to carry the player's own guild id, because the message dialog takes its text
    // from that guild's notice.
    GUILD_DATA2& OwnGuild(const std::u16string& notice) {
        GUILD_DATA2& guild = AddGuild(kOwnGuild, "Lions", 1);
        std::copy(notice.begin(), notice.end(), guild.notice);
        return guild;
    }
    // The dialog's buttons inside the window: OK for viewers, Cancel, OK for the master.
    void ClickDialog(int button) {
        // The dialog sits at (160, 140) in the window with its buttons 115 lower, and the click
        // lands 5 pixels inside. Button 1, Cancel, is therefore clicked at 160 + 145 + 5 = 310 and
        // 140 + 115 + 5 = 260.
        static constexpr int32_t kOffsets[3] = {95, 145, 45};
        Click(kX + 160 + kOffsets[button] + 5, kY + 140 + 115 + 5);
    }
};

TEST_F(CommunityGuildTabTest, MemberMenuItemsSendTheirRequests) {
    struct Case {
        const char* item;
        std::string request;
    };
    // Two header bytes come first. The level items add a direction byte, 00 for up and 01 for
    // down, then Bob's id as four little-endian bytes, 07000000. The name items send 3 letters and
    // 18 zero bytes instead. An unknown item must send nothing.
    const Case cases[] = {
        {"LevelUp", "0c0d0007000000"},
        {"LevelDown", "0c0d0107000000"},
        {"Party_Guild", "090b" + kBob},
        {"FriendAdd_Guild", "0222" + kBob},
        {"NoSuchItem", ""},
    };
    CSheetGuildWindow& window = WithBobSelected(1);
    // One window serves all the cases, which works because a sent request leaves the guild
    // selection in place.
    for (const Case& c : cases) {
        window.OnMenuItem(c.item);
        const std::vector<std::string> sent = Sent();
        if (c.request.empty()) {
            EXPECT_THAT(sent, IsEmpty()) << c.item;
        } else {
            EXPECT_THAT(sent, ElementsAre(c.request)) << c.item;
        }
    }
}

TEST_F(CommunityGuildTabTest, ExpelAsksOnceWithTheNameAndSendsOnOk) {
    CSheetGuildWindow& window = WithBobSelected(1);
    window.OnMenuItem("Expel");
    const ModalMessageBox* box = window.ExpelBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(BoxText(box), "M450");
    // The name goes into the shared message parameters, while the box text itself is just the
    // message id.
    EXPECT_EQ(std::u16string(g_MsgParams.ParamP), u"Bob");
    window.OnMenuItem("Expel");
    EXPECT_EQ(window.ExpelBox(), box) << "a second expel opens no second box";
    EXPECT_THAT(Sent(), IsEmpty());
    // The lambda runs frames while the box is answered, giving the window the chance to take the
    // answer. Afterwards the window has dropped the box, so the old pointer must not be used.
    AnswerBox(box, true, [&] { return Frame(); });
    EXPECT_EQ(window.ExpelBox(), nullptr);
    EXPECT_THAT(Sent(), ElementsAre("0a0d07000000"));

    // A selection that left the list opens nothing.
    g_GameData.RemoveGuildUser(7);
    window.OnMenuItem("Expel");
    EXPECT_EQ(window.ExpelBox(), nullptr);
}

TEST_F(CommunityGuildTabTest, JoinAnswersPostTheirLineAndSendTheAnswer) {
    Applicant(9, 20, 0, "Newbie");
    CSheetGuildWindow& window = Make(2);
    ClickButton(window.ModeButton(0));
    ASSERT_EQ(window.GuildListMode(), 1);
    RightClickRow(0);
    // The member list and the request list keep separate selections: index 0 is the member, index
    // 1 the applicant.
    EXPECT_EQ(window.SelectedGuildEntry(1), 9u);
    EXPECT_EQ(window.Menu(CSheetGuildWindow::kMenuJoin)->m_bVisible, 1);
    h.TakeRequests();
    h.chat.clear();
    window.OnMenuItem("AddOk");
    // After the header comes the answer, 01 to accept and 00 to refuse, then id 9. The selection
    // outlives the first answer, so the refusal below still names the same applicant.
    EXPECT_THAT(Sent(), ElementsAre("080d0109000000"));
    window.OnMenuItem("AddCancel");
    EXPECT_THAT(Sent(), ElementsAre("080d0009000000"));
    EXPECT_THAT(h.chat, ElementsAre(velmor::test::CapturedChatLine{448, 5, 5, 0, ""},
                                    velmor::test::CapturedChatLine{449, 5, 5, 0, ""}));
    EXPECT_EQ(std::u16string(g_MsgParams.ParamP), u"Newbie");
}

TEST_F(CommunityGuildTabTest, WithoutAGuildTheModeButtonsAreOffAndTheMenuHoldsTheLastThree) {
    CSheetGuildWindow& window = Make(255);
    EXPECT_EQ(window.ModeButton(0).m_bEnabled, 0);
    EXPECT_EQ(window.ModeButton(1).m_bEnabled, 0);
    EXPECT_THAT(Items(window.Menu(CSheetGuildWindow::kMenuMember)),
                ElementsAre("Party_Guild", "FriendAdd_Guild", "Whisper_Guild"));
    CSheetGuildWindow& officer = Make(2);
    EXPECT_EQ(officer.ModeButton(0).m_bEnabled, 1);
    EXPECT_THAT(Items(officer.Menu(CSheetGuildWindow::kMenuMember)),
                ElementsAre("LevelUp", "LevelDown", "Expel", "Message", "Party_Guild",
                            "FriendAdd_Guild", "Whisper_Guild"));
    // A later grade rebuilds it.
    g_GameData.m_GuildPosition = 3;
    // Changing the grade does not touch the menu by itself; this call rebuilds it. At grade 3 the
    // first four of the seven items go.
    EXPECT_EQ(officer.RebuildGuildMemberMenu(), 1);
    EXPECT_EQ(Items(officer.Menu(CSheetGuildWindow::kMenuMember)).size(), 3u);
}

TEST_F(CommunityGuildTabTest, JobTextsFollowTheFactionAndUnknownJobsShowNothing) {
    struct Case {
        uint8_t faction, job;
        const char* text;
    };
    // The faction is read from the game state, so it is set before each lookup: job 3 gives 5057
    // for faction 0 and 5049 for faction 1. Jobs 6 and 255 give an empty text instead of reading
    // on.
    for (const Case c : {Case{0, 3, "M5057"}, Case{1, 3, "M5049"}, Case{0, 0, "M5050"},
                         Case{2, 5, "M5055"}, Case{0, 6, ""}, Case{1, 255, ""}}) {
        g_GameData.m_CharCountry = c.faction;
        EXPECT_EQ(CSheetGuildWindow::GetJobText(c.job), c.text) << +c.faction << " " << +c.job;
    }
}

TEST_F(CommunityGuildTabTest, MemberRowsShowTheirColumnsAndStatesAndTheGuildsName) {
    g_GameData.m_CharCountry = 0;
    // The three rows differ in the optional second argument, which sets the state column: the
    // default shows a yellow "On", 0x0D13 a red "Off" and 0x0D19 a green "On". Rows are 23 pixels
    // apart, at 112, 135 and 158.
    Members({{11, 3, 7, 3, "Yellow"}});
    Members({{12, 3, 8, 9, "Gone"}}, 0x0D13);
    Members({{13, 3, 9, 0, "Green"}}, 0x0D19);
    CSheetGuildWindow& window = Make(3);
    Mark();
    window.Draw();
    // Levels are padded to two characters, hence the leading space.
    EXPECT_TRUE(Drew(kX + 40, kY + 112, 0xFF828078, " 7"));
    EXPECT_TRUE(Drew(kX + 67, kY + 112, 0xFF828078, "Yellow"));
    EXPECT_TRUE(Drew(kX + 189, kY + 112, 0xFF828078, "M5057"));
    EXPECT_TRUE(Drew(kX + 259, kY + 112, 0xFF828078, "3"));
    EXPECT_TRUE(Drew(kX + 284, kY + 112, 0xFFFFFF00, "On"));
    EXPECT_TRUE(Drew(kX + 284, kY + 135, 0xFFFF0000, "Off"));
    // M5050 is job 0's text in this faction, so this also catches an unknown job being treated as
    // job 0.
    EXPECT_FALSE(Drew(kX + 189, kY + 135, 0xFF828078, "M5050")) << "job 9 has no text";
    EXPECT_TRUE(Drew(kX + 284, kY + 158, 0xFF00FF00, "On"));
    EXPECT_TRUE(Drew(kX + 69, kY + 52, 0xFF99D31B, "Lions M5088"));
}

TEST_F(CommunityGuildTabTest, TheGradePanelHangsRightUntilItsCloseButton) {
    CSheetGuildWindow& window = Make(1);
    Mark();
    window.Draw();
    // The window is 330 wide, so x + 728 lies far outside its own frame; the panel's button must
    // still be drawn and clickable there.
    EXPECT_TRUE(DrawnAt(kX + 728, kY + 20).has_value()) << "the panel's close button";
    ClickButton(window.GradeCloseButton());
    EXPECT_FALSE(window.GradeInfoShown());
    // A new mark is needed here, or the close button drawn in the earlier frame would still be
    // found.
    Mark();
    window.Draw();
    EXPECT_FALSE(DrawnAt(kX + 728, kY + 20).has_value());
    window.Open();
    EXPECT_TRUE(window.GradeInfoShown()) << "every build shows it again";
}

TEST_F(CommunityGuildTabTest, TheMastersMessageDialogEditsAndRefusesQuotes) {
    OwnGuild(u"Old");
    CSheetGuildWindow& window = WithBobSelected(1);
    window.OnMenuItem("Message");
    ASSERT_TRUE(window.MessageDialogOpen());
    EXPECT_EQ(g_bTextInputActive, 1);
    EXPECT_TRUE(h.ime.textInput);
    // The request's text field is 130 bytes, or 65 UTF-16 units, so 62 characters leave room for
    // closing zeros.
    EXPECT_EQ(g_Input.m_IMEEdit.m_nMaxLength, 62);
    EXPECT_EQ(g_Input.m_IMEEdit.GetText(), u"Old");

    // Every other click is taken without effect while it is open.
    EXPECT_EQ(Click(kX + 10, kY + 130), 1);
    EXPECT_EQ(window.CurrentTab(), 0u);

    g_Input.m_IMEEdit.SetText(u"it's \"x\"");
    h.chat.clear();
    ClickDialog(2);
    EXPECT_FALSE(window.MessageDialogOpen());
    EXPECT_THAT(Sent(), IsEmpty());
    // One line for each refused character: the apostrophe and the two double quotes make three.
    // The dialog closes all the same and the text is dropped.
    EXPECT_EQ(h.TakeChatIds(), (std::vector<int32_t>{5040, 5040, 5040}));
    EXPECT_EQ(g_bTextInputActive, 0);
    EXPECT_FALSE(h.ime.textInput);

    window.OnMenuItem("Message");
    g_Input.m_IMEEdit.SetText(u"Hi");
    ClickDialog(2);
    const std::vector<std::vector<uint8_t>> sent = h.TakeRequests();
    ASSERT_EQ(sent.size(), 1u);
    // "Hi" goes out as UTF-16, low byte first: 48 00 69 00. With the 2 header bytes and 126 zero
    // bytes that makes the fixed 132, whatever the text's length.
    EXPECT_EQ(velmor::test::ToHex(sent[0]),
              "200d"
              "48006900" +
                  std::string(252, '0'));
    EXPECT_EQ(sent[0].size(), 132u);

    window.OnMenuItem("Message");
    g_Input.m_IMEEdit.SetText(u"Never");
    ClickDialog(1);
    EXPECT_FALSE(window.MessageDialogOpen());
    EXPECT_THAT(Sent(), IsEmpty());
    EXPECT_EQ(g_bTextInputActive, 0);
}

TEST_F(CommunityGuildTabTest, OfficersReadTheMessageAndOthersHaveNoItem) {
    OwnGuild(u"Read me");
    CSheetGuildWindow& window = WithBobSelected(2);
    window.OnMenuItem("Message");
    ASSERT_TRUE(window.MessageDialogOpen());
    // A grade-2 reader gets the same dialog and text, but the keyboard is not captured and the OK
    // button sends nothing.
    EXPECT_EQ(g_bTextInputActive, 0) << "read only";
    Mark();
    window.Draw();
    EXPECT_EQ(g_Input.m_IMEEdit.GetText(), u"Read me");
    ClickDialog(0);
    EXPECT_FALSE(window.MessageDialogOpen());
    EXPECT_THAT(Sent(), IsEmpty());

    // Every build closes the dialog.
    window.OnMenuItem("Message");
    window.Open();
    EXPECT_FALSE(window.MessageDialogOpen());

    CSheetGuildWindow& member = Make(3);
    const std::vector<std::string> items = Items(member.Menu(CSheetGuildWindow::kMenuMember));
    EXPECT_EQ(std::count(items.begin(), items.end(), "Message"), 0);
}

// The column buttons hand the game state its keys; its orders are the lists' own.
TEST_F(CommunityGuildTabTest, ColumnButtonsSortEveryTabsList) {
    // Generic over the list type, since members, friends and party seekers are different records
    // that all have a name. Each name is followed by a space, the last one too.
    const auto names = [](const auto& list) {
        std::string out;
        for (const auto* e : list) {
            out += std::string(e->name) + " ";
        }
        return out;
    };
    // Names from byte 0x80 up come before ASCII names.
    Members({{11, 3, 5, 0, "Bo"}, {12, 3, 9, 0, "\x81x"}, {13, 3, 5, 0, "Be"}});
    Make(1);
    // The name sort compares first bytes alone and reverses entries that tie. "Bo" stood before
    // "Be", so the first click gives Be Bo and the second Bo Be, while the 0x81 name stays in
    // front.
    Click(kX + 62 + 3, kY + 73);
    EXPECT_EQ(names(g_GameData.m_GuildUsers), "\x81x Be Bo ");
    Click(kX + 62 + 3, kY + 73);
    EXPECT_EQ(names(g_GameData.m_GuildUsers), "\x81x Bo Be ") << "by name again: equal bytes flip";
    // Level sorts from high to low and keeps ties in order, so clicking twice changes nothing: 9,
    // 5, 5.
    Click(kX + 36 + 3, kY + 73);
    Click(kX + 36 + 3, kY + 73);
    EXPECT_EQ(names(g_GameData.m_GuildUsers), "\x81x Bo Be ") << "by level: equal levels stay";

    // Friends by online twice keep their order; by name twice flip equal first bytes.
    Friend(21, "Ann", 0, 1);
    Friend(22, "Amy", 0, 0);
    Friend(23, "Al", 0, 1);
    Click(kX + 10, kY + 130);
    // The online friends Ann and Al move ahead of Amy and stay so on the second click. All three
    // begin with A, so each name sort below reverses the whole list.
    Click(kX + 276 + 3, kY + 73);
    Click(kX + 276 + 3, kY + 73);
    EXPECT_EQ(names(g_GameData.m_Friends), "Ann Al Amy ");
    Click(kX + 62 + 3, kY + 73);
    EXPECT_EQ(names(g_GameData.m_Friends), "Amy Al Ann ");
    Click(kX + 62 + 3, kY + 73);
    EXPECT_EQ(names(g_GameData.m_Friends), "Ann Al Amy ");

    // A friend named like an entry in its first 20 characters replaces it.
    Friend(24, "Amy", 2, 1);
    EXPECT_EQ(g_GameData.m_Friends.Size(), 3u);

    // Party finder by level difference at level 40.
    g_GameData.m_Level = 40;
    for (const uint8_t level : {38, 45, 41, 40}) {
        Seeker(level, 0, "L" + std::to_string(level));
    }
    // The differences from 40 are 2, 5, 1 and 0 in the order added. Sorting by size without sign
    // puts level 38 between 41 and 45.
    Click(kX + 10, kY + 250);
    Click(kX + 247 + 3, kY + 73);
    EXPECT_EQ(names(g_GameData.m_FindParty), "L40 L41 L38 L45 ");
}

}  // namespace
}  // namespace ui_test
