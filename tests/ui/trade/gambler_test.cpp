// The gambler's window: the seven tables with their bet units, picking one the money pays,
// asking for a seat, the answers and the wait for them, and the window's own results.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/record/record_device.h"
#include "state/handlers/gamble_reply.h"
#include "tests/support/hex.h"
#include "tests/support/window_harness.h"
#include "tests/ui/framework/ui_fixture.h"
#include "ui/trade/gambler.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Drives the window through input frames and inspects its results, the requests sent, the chat
// messages and the recorded text. The window talks to the rest of the game through globals, so
// these are reset on both sides of each test.
class GamblerTest : public ui_test::UiTest {
protected:
    // The window centred on a 1024 x 768 screen.
    static constexpr int32_t kX = (1024 - 509) / 2, kY = (768 - 365) / 2;

    void SetUp() override {
        UiTest::SetUp();
        h_ = std::make_unique<velmor::test::WindowHarness>();
        // The screen size has to be set before Build, which places the window at its centre: (257,
        // 201) for a window of 509 x 365.
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        g_GambleReply = {};
        g_GambleTable = {};
        // Enough for the dearest table, so the rows are refused only in tests that lower the
        // money.
        g_GameData.m_Money = 100000;
        g_GameData.m_CharCountry = 0;
        gambler_.Build(3);
        Idle();
    }
    void TearDown() override {
        g_GambleReply = {};
        g_GambleTable = {};
        h_.reset();
        UiTest::TearDown();
    }

    int Idle() {
        h_->Idle();
        return gambler_.Update();
    }
    int ClickRow(int32_t row) {
        // Five pixels below the row's top lies well inside the row, whose height is tested
        // separately.
        return h_->Click(kX + 300, kY + CGambler::RowTop(row) + 5,
                         [&] { return gambler_.Update(); });
    }
    int ClickButton(const CButton& button) {
        return h_->Click(button.m_nX + 5, button.m_nY + 5, [&] { return gambler_.Update(); });
    }
    std::vector<std::string> Sent() {
        std::vector<std::string> out;
        // Taking the requests empties the record, so a second call shows just what was sent since
        // the first.
        for (const auto& record : h_->TakeRequests()) {
            out.push_back(velmor::test::ToHex(record));
        }
        return out;
    }
    // The text lines drawn by one Draw, "colour text".
    std::vector<std::string> DrawnTexts() {
        // Marks the end of what has been recorded so far, so that the lines read below come from
        // this one Draw.
        Mark();
        gambler_.Draw();
        std::vector<std::string> out;
        for (const std::string& line : Device()->Lines(plat::gfx::EventKind::Text, mark_)) {
            out.push_back(line);
        }
        return out;
    }
    // The drawn line that holds `text`, or empty.
    std::string LineWith(const std::string& text) {
        for (const std::string& line : DrawnTexts()) {
            // The quotes around the text force a full match. Without them "GetMsg Error 9023: 100"
            // would also be found in the line for 1000.
            if (line.find("\"" + text + "\"") != std::string::npos) {
                return line;
            }
        }
        return {};
    }

    std::unique_ptr<velmor::test::WindowHarness> h_;
    CGambler gambler_;
};

// The table was zeroed in SetUp, so these amounts are the defaults that stand in when no units
// have been received. A row past the last one gives 0.
TEST_F(GamblerTest, SitsCentredWithItsDefaultBetUnits) {
    EXPECT_EQ(gambler_.m_nX, kX);
    EXPECT_EQ(gambler_.m_nY, kY);
    const uint32_t expected[] = {100, 300, 500, 1000, 1500, 2000, 3000};
    for (size_t row = 0; row < 7; ++row) {
        EXPECT_EQ(GambleBetAmount(g_GambleTable, row), expected[row]);
    }
    EXPECT_EQ(GambleBetAmount(g_GambleTable, 7), 0u);
}

TEST_F(GamblerTest, LabelsFollowTheFactionAndAmountsNameTheirUnit) {
    // Each faction has its own run of seven labels: 9000 to 9006 for 0, and 9007 to 9013 for 1.
    // The rows lie 25 pixels apart, which puts the last label at kY + 251.
    for (const auto& [faction, first] : {std::pair{0, 9000}, std::pair{1, 9007}}) {
        SCOPED_TRACE(faction);
        g_GameData.m_CharCountry = static_cast<uint8_t>(faction);
        for (int row = 0; row < 7; ++row) {
            EXPECT_THAT(LineWith("GetMsg Error " + std::to_string(first + row)),
                        HasSubstr("(" + std::to_string(kX + 283) + "," +
                                  std::to_string(kY + 101 + 25 * row)));
        }
        EXPECT_NE(LineWith("GetMsg Error 9023: 3000"), "");
    }
}

// Money equal to the unit is enough: with 1000, row 3 can be chosen while row 4 at 1500 is grey. A
// refused press selects nothing and writes one chat line.
TEST_F(GamblerTest, RowsTheMoneyCannotPayAreGreyAndRefuseAPress) {
    g_GameData.m_Money = 1000;
    Idle();
    EXPECT_THAT(LineWith("GetMsg Error 9023: 1500"), HasSubstr("FFC8C8C8"));
    EXPECT_THAT(LineWith("GetMsg Error 9023: 1000"), HasSubstr("FFFFFFFF"));
    ClickRow(4);
    EXPECT_EQ(gambler_.SelectedRow(), -1);
    EXPECT_THAT(h_->chat, ElementsAre(velmor::test::CapturedChatLine{303, 33, 13, 0, {}}));
    ClickRow(3);
    EXPECT_EQ(gambler_.SelectedRow(), 3);
    // Colours are alpha, red, green, blue: cyan marks the selected row, yellow a hovered one,
    // white a row that can be paid and grey one that cannot.
    EXPECT_THAT(LineWith("GetMsg Error 9023: 1000"), HasSubstr("FF00FFFF"));
}

TEST_F(GamblerTest, WithTooLittleMoneyForAnyRowNothingCanBeChosen) {
    // One below the cheapest unit of 100, so all seven rows are out of reach.
    g_GameData.m_Money = 99;
    for (int row = 0; row < 7; ++row) {
        ClickRow(row);
        EXPECT_EQ(gambler_.SelectedRow(), -1);
    }
    for (const std::string& line : DrawnTexts()) {
        if (line.find("9023") != std::string::npos) {
            EXPECT_THAT(line, HasSubstr("FFC8C8C8"));
        }
    }
}

TEST_F(GamblerTest, TheHoveredRowIsYellowAndRowsSpanTheirFifteenPixels) {
    struct Case {
        int32_t y;
        int32_t hovered;
    };
    // Both edges belong to the row: row 0 covers 101 to 116 and 117 is already the gap. Row 1
    // begins at 101 + 25 = 126, and 266 = 101 + 6 * 25 + 15 is the last pixel of row 6.
    for (const Case c : {Case{kY + 101, 0}, Case{kY + 116, 0}, Case{kY + 117, -1},
                         Case{kY + 126, 1}, Case{kY + 100, -1}, Case{kY + 266, 6}}) {
        SCOPED_TRACE(c.y);
        h_->Idle(kX + 280, c.y);
        gambler_.Update();
        EXPECT_EQ(gambler_.HoveredRow(), c.hovered);
    }
    h_->Idle(kX + 280, kY + 101);
    gambler_.Update();
    EXPECT_THAT(LineWith("GetMsg Error 9023: 100"), HasSubstr("FFFFFF00"));
}

// The selection is checked again on each update, not just when clicked. Row 6 costs 3000, so 2999
// clears it without a press, and Enter cannot ask for a table that is no longer affordable.
TEST_F(GamblerTest, MoneyThatDropsBelowTheSelectedRowDeselectsIt) {
    ClickRow(6);
    ASSERT_EQ(gambler_.SelectedRow(), 6);
    g_GameData.m_Money = 2999;
    Idle();
    EXPECT_EQ(gambler_.SelectedRow(), -1);
}

TEST_F(GamblerTest, EnterWithoutARowOnlyTellsThePlayer) {
    ClickButton(gambler_.EnterButton());
    EXPECT_THAT(Sent(), IsEmpty());
    EXPECT_THAT(h_->TakeChatIds(), ElementsAre(9021));
}

TEST_F(GamblerTest, AGrantedSeatHandsTheRowAndItsUnitToTheScene) {
    ClickRow(2);
    // An old answer is left lying here. Enter must clear it when it sends the request, or the next
    // update could take it for the answer to this one.
    g_GambleReply.kind = 5;
    ClickButton(gambler_.EnterButton());
    // The request's last byte is the selected row, here 2.
    EXPECT_THAT(Sent(), ElementsAre("013102"));
    EXPECT_EQ(g_GambleReply.kind, 0);
    EXPECT_TRUE(gambler_.Waiting());
    EXPECT_EQ(gambler_.EnterButton().m_bEnabled, 0);

    g_GambleReply.kind = 1;
    g_GambleReply.valueA = 1;
    EXPECT_EQ(Idle(), CGambler::kSeated);
    // The row and its bet unit are written back into the shared reply, and its amount is where the
    // slot game's board finds the unit when it opens.
    EXPECT_EQ(g_GambleReply.dealerRow, 2);
    EXPECT_EQ(g_GambleReply.amount, 500u);
}

TEST_F(GamblerTest, TheServersBetUnitsReplaceTheDefaults) {
    for (size_t row = 0; row < 7; ++row) {
        const uint32_t amount = 7000 + static_cast<uint32_t>(row);
        for (int b = 0; b < 4; ++b) {
            // A row's unit is stored as four bytes with the lowest first, so 7004 (0x1B5C) becomes
            // 5C 1B 00 00. Row r starts at byte 4 * r.
            g_GambleTable.bytes[row * 4 + static_cast<size_t>(b)] =
                static_cast<uint8_t>(amount >> (8 * b));
        }
    }
    // Pays rows 0 to 4 exactly, so row 5 at 7005 must refuse. This shows that the received units
    // decide what can be chosen as well as what is drawn.
    g_GameData.m_Money = 7004;
    Idle();
    EXPECT_NE(LineWith("GetMsg Error 9023: 7005"), "");
    ClickRow(5);
    EXPECT_EQ(gambler_.SelectedRow(), -1);
    ClickRow(4);
    ClickButton(gambler_.EnterButton());
    g_GambleReply.kind = 1;
    g_GambleReply.valueA = 1;
    EXPECT_EQ(Idle(), CGambler::kSeated);
    EXPECT_EQ(g_GambleReply.amount, 7004u);
}

TEST_F(GamblerTest, ARefusedSeatTellsThePlayerAndGivesEnterBack) {
    ClickRow(0);
    ClickButton(gambler_.EnterButton());
    Sent();
    g_GambleReply.kind = 1;
    // A 0 in valueA refuses the seat. The window stays open, stops waiting and lets the player ask
    // again.
    g_GambleReply.valueA = 0;
    EXPECT_NE(Idle(), CGambler::kSeated);
    EXPECT_THAT(h_->TakeChatIds(), ElementsAre(9022));
    EXPECT_EQ(gambler_.EnterButton().m_bEnabled, 1);
    EXPECT_FALSE(gambler_.Waiting());
}

TEST_F(GamblerTest, AfterThirtySecondsEnterComesBackAndALateSeatIsStillTaken) {
    ClickRow(1);
    ClickButton(gambler_.EnterButton());
    h_->clock.Advance(30000);
    Idle();
    EXPECT_EQ(gambler_.EnterButton().m_bEnabled, 0) << "not before 30000 ms have passed";
    h_->clock.Advance(1);
    Idle();
    EXPECT_EQ(gambler_.EnterButton().m_bEnabled, 1);
    // The time limit only gives the button back; the request still counts as open. That is why a
    // seat granted after the limit is accepted, with the row that was asked for.
    EXPECT_TRUE(gambler_.Waiting());
    g_GambleReply.kind = 1;
    g_GambleReply.valueA = 1;
    EXPECT_EQ(Idle(), CGambler::kSeated);
    EXPECT_EQ(g_GambleReply.dealerRow, 1);
}

// Both buttons report through the return value of Update and send nothing. The window object stays
// usable after Cancel, so the same one can be closed next.
TEST_F(GamblerTest, CancelAndCloseEndTheWindowWithTheirResults) {
    EXPECT_EQ(ClickButton(gambler_.CancelButton()), CGambler::kCancelled);
    EXPECT_EQ(ClickButton(gambler_.CloseButton()), CGambler::kClosed);
    EXPECT_THAT(Sent(), IsEmpty());
}

TEST_F(GamblerTest, APressOnThePanesTakesTheInputAndOutsideItDoesNot) {
    struct Case {
        int32_t x, y, result;
    };
    // The first three points lie on different parts of the window and return 1, which tells the
    // caller that the press was used. Five pixels left of the window the press returns 0 and is
    // free for others.
    for (const Case c : {Case{kX + 20, kY + 90, 1}, Case{kX + 490, kY + 300, 1},
                         Case{kX + 250, kY + 300, 1}, Case{kX - 5, kY + 90, 0}}) {
        SCOPED_TRACE(c.x);
        h_->Frame(c.x, c.y, kButtonPressed, kButtonUp);
        EXPECT_EQ(gambler_.Update(), c.result);
    }
}

TEST_F(GamblerTest, TheNpcNameIsCutToTheBuffer) {
    const std::string longName(200, 'n');
    gambler_.SetNpc(longName.c_str(), 1, 1);
    // 127 characters and the terminating zero fill a buffer of 128.
    EXPECT_EQ(std::string(gambler_.Name()), std::string(127, 'n'));
}

}  // namespace
