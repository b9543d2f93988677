// The tutorial tips: the pages and captions of each kind, the confirmation that ends a tip and
// writes its [TUTORIAL] flag, the level tip, the paging that clears a flag for the run, the
// illustrations the pages load and the blink of the highlighted cell.

#include "ui/quest/tutorial_tip.h"
#include "app/render/frame_time.h"
#include "platform/core/ini_file.h"
#include "tests/ui/quest/events_fixture.h"

namespace ui_test {
namespace {

// Opens tutorial tips of each kind and plays them through by clicks on their buttons, scroll bar
// and confirmation box. Make builds a tip, the click helpers send a mouse click while the tip's
// Update runs, and its answer tells the outcome: 0 when the scroll bar took the input, 1 when the
// tip took it and stays, 2 when the tip is to close. Texts are checked as "M" and the message
// number. The flags live in g_Settings.TUTORIAL and, once confirmed, in the ini file, so several
// tests check both places.
class TutorialTipTest : public EventsTest {
protected:
    void TearDown() override {
        // The blink test changes this global frame time, which would go on moving the animations
        // of later tests.
        g_fFrameElapsedTime = 0.0f;
        EventsTest::TearDown();
    }
    std::unique_ptr<CTutorialTip> Make(int32_t kind) {
        h.Idle();
        auto tip = std::make_unique<CTutorialTip>(kind);
        h.Idle();
        return tip;
    }
    // Positions are relative to the tip's upper left corner, so the helpers below hold wherever
    // the tip stands.
    int32_t ClickAt(CTutorialTip& tip, int32_t x, int32_t y) {
        return h.Click(tip.m_nX + x, tip.m_nY + y, [&] { return tip.Update(); });
    }
    // These three points fit the usual layout of 256 by 425. The level tip hides its left button
    // and moves the right one, so its test closes it by the corner button.
    int32_t Left(CTutorialTip& tip) { return ClickAt(tip, 60, 390); }
    int32_t Right(CTutorialTip& tip) { return ClickAt(tip, 180, 390); }
    int32_t Close(CTutorialTip& tip) { return ClickAt(tip, 230, 8); }
    // Needs an open box, as the pointer is used unchecked. The tip's own Update runs during the
    // click, because the tip passes the input on to its box.
    int32_t AnswerBox(CTutorialTip& tip, bool first) {
        return ClickBoxButton(*tip.m_pConfirmBox, first, [&] { return tip.Update(); });
    }
    static std::string Caption(const CButton& button) {
        return std::string(button.m_Caption.begin(), button.m_Caption.end());
    }
    static std::string PageText(const CTutorialTip& tip) { return LabelText(tip.m_Text); }
    static std::string BoxText(const CTutorialTip& tip) {
        return LabelText(tip.m_pConfirmBox->m_Body);
    }
};

TEST_F(TutorialTipTest, EachKindShowsItsPagesFromItsFirstMessage) {
    // The messages of the kinds follow each other: kind 0 has 5 pages from 4009 to 4013 and kind 1
    // begins at 4014. Kind 6, the level tip, has a single page chosen by level and is tested on
    // its own.
    const struct {
        int32_t kind;
        int32_t first;
        int32_t pages;
        const char* box;
    } cases[] = {
        {0, 4009, 5, "M4003"}, {1, 4014, 11, "M4004"}, {2, 4025, 6, "M4005"}, {3, 4031, 7, "M4006"},
        {4, 4038, 5, "M4007"}, {5, 4043, 6, "M4008"},  {7, 4059, 4, "M4063"}, {8, 4066, 4, "M4063"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto tip = Make(c.kind);
        EXPECT_EQ(tip->m_nPageCount, c.pages);
        EXPECT_EQ(PageText(*tip), "M" + std::to_string(c.first));
        EXPECT_EQ(Caption(tip->m_LeftButton), "M4000");
        EXPECT_EQ(Caption(tip->m_RightButton), "M4001");
        // Page 0 is already shown, so a tip of 5 pages needs 4 clicks to reach its last.
        for (int32_t page = 1; page < c.pages; ++page) {
            EXPECT_EQ(Right(*tip), 1);
        }
        EXPECT_EQ(tip->m_nPage, c.pages - 1);
        EXPECT_EQ(PageText(*tip), "M" + std::to_string(c.first + c.pages - 1));
        // M4000 is the caption of whichever button closes: the left one on page 0, the right one
        // on the last page. Between them the buttons page back and forward.
        EXPECT_EQ(Caption(tip->m_LeftButton), "M4002");
        EXPECT_EQ(Caption(tip->m_RightButton), "M4000");
        EXPECT_EQ(Right(*tip), 1) << "the last page's right button closes";
        ASSERT_NE(tip->m_pConfirmBox, nullptr);
        EXPECT_EQ(BoxText(*tip), c.box);
    }
}

TEST_F(TutorialTipTest, StandsCentredAndAnnouncesItself) {
    // Drops the sounds counted so far, so that the 1 below belongs to the tip alone.
    h.SoundPlays();
    auto tip = Make(0);
    // This is 256, so the tip of width 256 ends on the middle line of the screen; the level tip
    // draws its picture to the right of that edge.
    EXPECT_EQ(tip->m_nX, 1024 / 2 - 256);
    EXPECT_EQ(tip->m_nY, 768 / 2 - 212);
    EXPECT_EQ(tip->m_nWidth, 256);
    EXPECT_EQ(tip->m_nHeight, 425);
    EXPECT_EQ(h.SoundPlays(), 1);
}

TEST_F(TutorialTipTest, ConfirmingTheCloseWritesTheFlagAndTheSecondAnswerKeepsTheTip) {
    auto tip = Make(0);
    EXPECT_EQ(Left(*tip), 1) << "left on page 0 asks to close";
    ASSERT_NE(tip->m_pConfirmBox, nullptr);
    EXPECT_EQ(BoxText(*tip), "M4003");
    EXPECT_EQ(AnswerBox(*tip, false), 1);
    EXPECT_EQ(tip->m_pConfirmBox, nullptr);
    EXPECT_EQ(g_Settings.TUTORIAL.MOUSE, 1);
    // The fallback "unset" shows that the key was not written at all, which a fallback equal to a
    // real value could not.
    EXPECT_EQ(plat::IniReadString(g_Settings.ConfigIniPath, "TUTORIAL", "MOUSE", "unset"), "unset");

    Close(*tip);
    ASSERT_NE(tip->m_pConfirmBox, nullptr);
    // The first answer confirms: 2 asks the owner to drop the tip, and the flag goes to 0 in
    // memory and to FALSE in the file.
    EXPECT_EQ(AnswerBox(*tip, true), 2);
    EXPECT_EQ(g_Settings.TUTORIAL.MOUSE, 0);
    EXPECT_EQ(plat::IniReadString(g_Settings.ConfigIniPath, "TUTORIAL", "MOUSE", "unset"), "FALSE");
}

TEST_F(TutorialTipTest, WhileTheBoxIsOpenNothingElseOfTheTipTakesInput) {
    auto tip = Make(1);
    Close(*tip);
    ASSERT_NE(tip->m_pConfirmBox, nullptr);
    // The click lands where the next page button is and is still answered with 1, so only the
    // unchanged page shows that the box kept it from the button.
    EXPECT_EQ(Right(*tip), 1);
    EXPECT_EQ(tip->m_nPage, 0);
}

TEST_F(TutorialTipTest, PagingTheMoveTipBackToPageZeroClearsItsFlagForTheRun) {
    auto tip = Make(1);
    EXPECT_EQ(g_Settings.TUTORIAL.MOVE, 1);
    Right(*tip);
    Right(*tip);
    // Two clicks lead from page 0 to page 2, and the flag takes the page's number. Coming back to
    // page 0 therefore stores 0, the same value a confirmed close leaves.
    EXPECT_EQ(g_Settings.TUTORIAL.MOVE, 2) << "the flag follows the page";
    Left(*tip);
    Left(*tip);
    EXPECT_EQ(tip->m_nPage, 0);
    EXPECT_EQ(g_Settings.TUTORIAL.MOVE, 0);
    EXPECT_EQ(plat::IniReadString(g_Settings.ConfigIniPath, "TUTORIAL", "MOVE", "unset"), "unset")
        << "only in memory";
}

TEST_F(TutorialTipTest, TheLevelTipShowsItsTextAndPictureAndClosesAtOnce) {
    // Level and country are set before the tip is built, since it picks its text and picture from
    // them.
    g_GameData.m_Level = 60;
    g_GameData.m_CharCountry = 0;
    auto tip = Make(6);
    EXPECT_EQ(PageText(*tip), "M4051");
    EXPECT_TRUE(tip->m_bLeftHidden);
    EXPECT_EQ(Caption(tip->m_RightButton), "M4000");
    EXPECT_EQ(tip->m_RightButton.m_nXOffset, 90);
    ASSERT_TRUE(tip->m_LevelPicture.IsLoaded());
    Mark();
    tip->Draw();
    // The picture is searched among all draws by its place, so the order of drawing does not
    // matter. The vertices lie half a pixel up and left, hence the 0.5; corner 0 is the upper left
    // and corner 2 gives the right edge, 128 further.
    bool besideTheBackground = false;
    for (const RecordedDraw& draw : Draws()) {
        besideTheBackground |=
            draw.Position(0).x + 0.5f == static_cast<float>(tip->m_nX + 256) &&
            draw.Position(0).y + 0.5f == static_cast<float>(tip->m_nY) &&
            draw.Position(2).x + 0.5f == static_cast<float>(tip->m_nX + 256 + 128);
    }
    EXPECT_TRUE(besideTheBackground);
    // The level tip answers 2 at the first click, where the other kinds open a box and answer 1.
    EXPECT_EQ(Close(*tip), 2);
    EXPECT_EQ(tip->m_pConfirmBox, nullptr);

    const struct {
        int32_t faction;
        uint32_t level;
        int32_t message;
        const char* picture;
    } cases[] = {{0, 20, 4049, "Tip0_20LvUp.tga"},
                 {1, 80, 4058, "Tip1_80LvUp.tga"},
                 {1, 40, 4055, "Tip1_40LvUp.tga"},
                 {0, 50, 0, "Tip0_50LvUp.tga"}};
    for (const auto& c : cases) {
        // A level without a message of its own, such as 50, gives 0, while the picture's name is
        // still formed from faction and level.
        EXPECT_EQ(CTutorialTip::LevelTipMessage(c.faction, c.level), c.message) << c.level;
        EXPECT_EQ(CTutorialTip::LevelTipPicture(c.faction, c.level), c.picture);
    }
}

TEST_F(TutorialTipTest, TheScrollBarTakingTheInputReturnsZero) {
    std::string longPage;
    for (int line = 0; line < 30; ++line) {
        longPage += "line\n";
    }
    // Must come before Make, because the tip reads message 4009, the first page of kind 0, when it
    // is built.
    SetText(4009, longPage);
    auto tip = Make(0);
    // A page that fits would leave the bar nothing to scroll and make the click below meaningless.
    ASSERT_GT(tip->m_Text.m_nLineCount, CTutorialTip::kVisibleLines);
    // The down arrow at the bar's foot: its click scrolls the page.
    const int32_t result =
        h.Click(tip->m_nX + 237, tip->m_nY + 50 + 315 - 5, [&] { return tip->Update(); });
    EXPECT_EQ(result, 0);
    EXPECT_GT(tip->m_ScrollBar.m_fPosition, 0.0f);
}

TEST_F(TutorialTipTest, TutorialQuestTipsLoadThePicturesOfTheirPages) {
    auto tip = Make(7);
    // Page 0 has no picture; pages 1 and 2 load theirs into the same slot, so the width tells
    // which one is there.
    EXPECT_FALSE(tip->m_Illustrations[0].IsLoaded());
    Right(*tip);
    EXPECT_TRUE(tip->m_Illustrations[0].IsLoaded());
    EXPECT_EQ(tip->m_Illustrations[0].m_fWidth, 256.0f) << "the mouse picture";
    Right(*tip);
    ASSERT_TRUE(tip->m_Illustrations[0].IsLoaded());
    EXPECT_EQ(tip->m_Illustrations[0].m_fWidth, 32.0f) << "Tutorial/Tuto_keyboard.tga";
    EXPECT_EQ(g_Settings.TUTORIAL.MOUSE, 1) << "a quest tip has no flag";
}

TEST_F(TutorialTipTest, TheHighlightedCellShowsInTheSecondHalfOfTheBlink) {
    auto tip = Make(0);
    // Finds the cell by its place on the tip and returns the top of its texture rectangle, which
    // tells the two states apart. If nothing is drawn there, -1 matches neither.
    const auto drawnCell = [&] {
        Mark();
        tip->Draw();
        for (const RecordedDraw& draw : Draws()) {
            if (draw.Position(0).x + 0.5f == static_cast<float>(tip->m_nX + 96) &&
                draw.Position(0).y + 0.5f == static_cast<float>(tip->m_nY + 236)) {
                return draw.TexCoord(0).y;
            }
        }
        return -1.0f;
    };
    // Each Draw adds the frame time to the blink, so every check may draw only once: 0.4 is in the
    // first half, 0.6 in the second, and 1.1 starts over.
    g_fFrameElapsedTime = 0.4f;
    EXPECT_EQ(drawnCell(), tip->MouseCell(0, false).tv0);
    g_fFrameElapsedTime = 0.2f;  // 0.6
    EXPECT_EQ(drawnCell(), tip->MouseCell(0, true).tv0);
    g_fFrameElapsedTime = 0.5f;  // past 1.0: back to 0
    EXPECT_EQ(drawnCell(), tip->MouseCell(0, false).tv0);
    // If both states had the same rectangle, the three checks above would pass without any
    // blinking.
    EXPECT_NE(tip->MouseCell(0, false).tv0, tip->MouseCell(0, true).tv0);
    EXPECT_NE(tip->MouseCell(0, true).tu0, tip->MouseCell(1, true).tu0) << "a cell per page";
}

}  // namespace
}  // namespace ui_test
