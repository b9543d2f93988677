/*
 * Runs a COptionWindow through simulated clicks and idle frames and checks the requests it sends,
 * the countdown box it raises and the pages it opens. A click on quit or select only starts the
 * leaving; a later Update raises the box and sends the leave request, once the player state set by
 * the test allows it. The frame time and g_MsgParams are globals shared with the window: a test
 * sets the first to advance the countdown and reads the number shown from the second. Requests
 * empties the record, so each call returns what was sent since the last one.
 */
#include <gtest/gtest.h>

#include "app/render/frame_time.h"
#include "tables/text/msg_params.h"
#include "tests/ui/quest/option_fixture.h"
#include "ui/quest/help_page.h"
#include "ui/quest/option_window.h"
#include "ui/quest/system_option_page.h"

namespace {

using Bytes = std::vector<uint8_t>;

class OptionWindowTest : public option_test::OptionTest {
protected:
    // The requests taken after Open are thrown away, so that a test sees only what its own actions
    // send.
    void SetUp() override {
        OptionTest::SetUp();
        window = std::make_unique<COptionWindow>();
        window->Open();
        h.TakeRequests();
    }
    // The window goes before the base fixture is torn down, and the frame time returns to zero so
    // that the quarter seconds of the countdown test do not reach the next test.
    void TearDown() override {
        window.reset();
        g_fFrameElapsedTime = 0.0f;
        OptionTest::TearDown();
    }
    // A click on one of the window's design buttons (55, y).
    void ClickButton(int32_t y) {
        // Aims five pixels inside the button's corner: 55 + 5 across, and for quit 178 + 5 = 183
        // down.
        h.Click(window->m_nX + 60, window->m_nY + y + 5, [&] { return window->Update(); });
    }
    void ClickQuit() { ClickButton(178); }
    void ClickSelect() { ClickButton(142); }
    int NextFrame() {
        h.Idle();
        return window->Update();
    }
    std::vector<Bytes> Requests() { return h.TakeRequests(); }
    // A record shorter than two bytes comes back whole, so a comparison fails instead of reading
    // past its end.
    static Bytes Opcode(const Bytes& record) {
        return record.size() >= 2 ? Bytes(record.begin(), record.begin() + 2) : record;
    }

    std::unique_ptr<COptionWindow> window;
};

TEST_F(OptionWindowTest, OpensHiddenPagesCentredAndStartsIdle) {
    EXPECT_EQ(window->m_nX, 1024 / 2 - 117);
    EXPECT_EQ(window->m_nY, 768 / 2 - 167);
    EXPECT_EQ(window->m_nWidth, 234);
    EXPECT_EQ(window->m_nHeight, 334);
    ASSERT_EQ(window->m_Pages.size(), 2u);
    EXPECT_EQ(window->m_Pages[0]->m_strName, "OptionSub_SystemOption");
    EXPECT_EQ(window->m_Pages[1]->m_strName, "OptionSub_Help");
    for (const auto& page : window->m_Pages) {
        EXPECT_EQ(page->m_bShown, 0) << page->m_strName;
    }
    EXPECT_EQ(window->FindPage("OptionSub_help"), nullptr) << "names compare exactly";
}

TEST_F(OptionWindowTest, QuitWhileSittingSendsNoMotionAndLeavesOnTheNextFrame) {
    player.motionState = 7;
    ClickQuit();
    EXPECT_TRUE(Requests().empty());
    // The click itself makes no box, even for a seated player; the frame after it does.
    EXPECT_EQ(window->m_pCountdownBox, nullptr);
    NextFrame();
    ASSERT_NE(window->m_pCountdownBox, nullptr);
    EXPECT_EQ(window->m_pCountdownBox->m_nType, 9);
    const std::vector<Bytes> sent = Requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(Opcode(sent[0]), (Bytes{0x0B, 0x01})) << "the quick-slot layout first";
    EXPECT_EQ(sent[1], (Bytes{0x0D, 0x01}));
}

TEST_F(OptionWindowTest, QuitWhileStandingSitsDownFirstAndWaitsForTheSeat) {
    ClickQuit();
    // The last byte tells the two motions apart: 1 here to sit down, 0 when a cancelled countdown
    // stands the player up.
    EXPECT_EQ(Requests(), (std::vector<Bytes>{{0x06, 0x05, 0x01}}));
    for (int frame = 0; frame < 3; ++frame) {
        NextFrame();
    }
    EXPECT_EQ(window->m_pCountdownBox, nullptr) << "the server has not seated it";
    EXPECT_TRUE(Requests().empty());
    player.motionState = 7;
    NextFrame();
    EXPECT_NE(window->m_pCountdownBox, nullptr);
    EXPECT_EQ(Requests().size(), 2u);
}

TEST_F(OptionWindowTest, BackToSelectionShowsItsBoxAndAsksToLeave) {
    player.motionState = 7;
    ClickSelect();
    NextFrame();
    ASSERT_NE(window->m_pCountdownBox, nullptr);
    EXPECT_EQ(window->m_pCountdownBox->m_nType, 7);
    const std::vector<Bytes> sent = Requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(Opcode(sent[0]), (Bytes{0x0B, 0x01}));
    EXPECT_EQ(sent[1], (Bytes{0x07, 0x01}));
}

TEST_F(OptionWindowTest, TheBoxCountsTenForTheFirstSecondThenDownToOneAndStops) {
    player.motionState = 7;
    ClickQuit();
    NextFrame();
    // A quarter is exact in binary, so 11 - 42 * 0.25 reaches exactly 0.5 and the loop ends there.
    // Entry i is the value after i + 1 steps with its fraction cut off: i = 4 is 9.75, shown as 9.
    g_fFrameElapsedTime = 0.25f;
    std::vector<int32_t> shown;
    while (window->m_fCountdown > 0.5f) {
        NextFrame();
        shown.push_back(g_MsgParams.ParamV);
    }
    ASSERT_EQ(shown.size(), 42u);  // 11 s to 0.5 s in quarters
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(shown[i], 10) << i;  // 10.75 .. 10.0
    }
    EXPECT_EQ(shown[4], 9);   // 9.75
    EXPECT_EQ(shown[39], 1);  // 1.0
    // The countdown never shows -1, so any refresh in the next two frames would overwrite it and
    // be noticed.
    g_MsgParams.ParamV = -1;
    NextFrame();
    NextFrame();
    EXPECT_EQ(g_MsgParams.ParamV, -1) << "no refresh at half a second";
    EXPECT_NE(window->m_pCountdownBox, nullptr) << "the box waits for the server";
}

TEST_F(OptionWindowTest, TheOptionKeyCancelsTheCountdownFirstAndClosesSecond) {
    player.motionState = 7;
    ClickQuit();
    NextFrame();
    Requests();
    // IsBusy is more than a query: while a countdown runs it cancels it and returns true, and the
    // next call finds nothing to cancel and returns false.
    EXPECT_TRUE(window->IsBusy());
    EXPECT_EQ(Requests(), (std::vector<Bytes>{{0x06, 0x05, 0x00}})) << "stands up";
    EXPECT_EQ(window->m_pCountdownBox, nullptr);
    EXPECT_EQ(window->m_Flags, 0u);
    EXPECT_FALSE(window->IsBusy());

    // On a ladder the character stops where it is instead.
    player = {true, 0, true, false};
    ClickQuit();
    NextFrame();
    ASSERT_NE(window->m_pCountdownBox, nullptr);
    Requests();
    EXPECT_TRUE(window->IsBusy());
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(calls, (std::vector<std::string>{"stop"}));
}

TEST_F(OptionWindowTest, ARiderGetsTheBoxAtOnceAndStandingUpOnFootEndsIt) {
    player = {true, 1, false, true};
    ClickQuit();
    NextFrame();
    ASSERT_NE(window->m_pCountdownBox, nullptr);
    Requests();
    // Only the last flag differs from the state above, so its loss alone ends the countdown.
    player = {true, 1, false, false};
    NextFrame();
    EXPECT_EQ(window->m_pCountdownBox, nullptr);
    EXPECT_EQ(window->m_Flags, 0u);
    EXPECT_TRUE(Requests().empty()) << "nothing is sent";
    EXPECT_TRUE(calls.empty());
}

TEST_F(OptionWindowTest, PagesOpenRightOfTheWindowOrLeftWhenTheScreenEnds) {
    struct Case {
        int32_t screenWidth, windowX, pageX;
    };
    // The page is 504 wide. From 523 + 234 = 757 it ends at 1261 and fits 1280; from 395 + 234 =
    // 629 it would end at 1133, past 1024, so it goes left, even to -109. The last case ends
    // exactly at 1280 and still counts as fitting.
    for (const Case& c : {Case{1280, 523, 523 + 234}, Case{1024, 395, 395 - 504},
                          Case{1280, 1280 - 234 - 504, 1280 - 504}}) {
        g_nScreenWidth = c.screenWidth;
        window->Open();
        window->m_nX = c.windowX;
        ClickButton(70);
        const COptionPage* page = window->FindPage("OptionSub_SystemOption");
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->m_bShown, 1);
        EXPECT_EQ(page->m_nX, c.pageX) << c.screenWidth << " " << c.windowX;
        EXPECT_EQ(page->m_nY, window->m_nY);
        window->SystemPage()->ReleaseResources();
    }
}

TEST_F(OptionWindowTest, APageLeftOpenSleepsWhileTheWindowIsHidden) {
    ClickButton(106);
    auto* help = dynamic_cast<CSheetOption_Help*>(window->FindPage("OptionSub_Help"));
    ASSERT_NE(help, nullptr);
    ASSERT_EQ(help->m_bShown, 1);
    // The category marks this page's state: it must still be 2 after the window is hidden and
    // opened again.
    help->SelectCategory(2);
    h.Click(window->m_nX + 210, window->m_nY + 10, [&] { return window->Update(); });
    ASSERT_EQ(window->m_bShown, 0);
    EXPECT_EQ(help->m_bShown, 1) << "the page keeps its own visibility";

    // Esc would close the page if it were fed.
    h.Frame(0, 0, kButtonUp, kButtonUp, {1});
    EXPECT_EQ(window->Update(), 0);
    Mark();
    window->Draw();
    EXPECT_TRUE(Draws().empty());
    EXPECT_TRUE(TextLines().empty());

    window->Open();
    EXPECT_EQ(help->m_bShown, 1);
    EXPECT_EQ(help->m_nCategory, 2) << "shown again as it was, not rebuilt";
}

TEST_F(OptionWindowTest, SystemPageReplacesTheHelpPage) {
    ClickButton(106);
    ClickButton(70);
    EXPECT_EQ(window->FindPage("OptionSub_Help")->m_bShown, 0);
    EXPECT_EQ(window->FindPage("OptionSub_SystemOption")->m_bShown, 1);
}

}  // namespace
