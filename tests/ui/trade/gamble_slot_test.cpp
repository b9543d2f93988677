// The gamble area's slot game: betting buys lines, a deal reveals the nine cards in order, a
// win lights the matching bought lines, a loss bets the same again, collecting counts the money
// up and leaving hands the money back; the wait for an answer and the hidden interface.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ui/trade/gamble_fixture.h"
#include "ui/framework/window/game_message.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ui_test::GambleTest;

constexpr std::array<uint8_t, 9> kMiddleRowWins = {1, 2, 3, 5, 5, 5, 4, 6, 7};

// A line count of -1 means that no bet stands, which differs from 0, a bet that bought nothing.
// The expected array follows the button indices, with Bet first and Leave last.
TEST_F(GambleTest, OpensWithOnlyBetAndLeaveEnabled) {
    Open();
    EXPECT_EQ(gamble_->Money(), 10000u);
    EXPECT_EQ(gamble_->BetUnit(), 100u);
    EXPECT_EQ(gamble_->Stake(), 0u);
    EXPECT_EQ(gamble_->LineCount(), -1);
    const uint8_t expected[] = {1, 0, 0, 0, 1};
    for (int i = 0; i < CGamble::kSlotButtons; ++i) {
        EXPECT_EQ(gamble_->SlotButtonAt(i).m_bEnabled, expected[i]) << i;
    }
    EXPECT_EQ(gamble_->HelpMessage(), 9014);
}

// The number of lines is the stake divided by the bet unit, rounded down and capped at eight: 250
// / 100 buys 2, and 5000 / 100 = 50 still buys 8. Lines are bought from index 0 upwards, so `line
// < c.lines` describes the whole board.
TEST_F(GambleTest, ABetBuysOneLinePerUnitInOrder) {
    struct Case {
        uint32_t stake;
        int32_t lines;
    };
    for (const Case c : {Case{100, 1}, Case{250, 2}, Case{800, 8}, Case{5000, 8}}) {
        SCOPED_TRACE(c.stake);
        g_GambleReply.amount = 100;
        Open();
        PressSlot(CGamble::kBet);
        EXPECT_THAT(Sent(), ElementsAre("0231"));
        // Bet is disabled as soon as the request goes out, and the answer read in the next frame
        // enables it again.
        EXPECT_EQ(gamble_->SlotButtonAt(CGamble::kBet).m_bEnabled, 0);
        // The first argument matches the first byte of the request, the second is the outcome (1
        // takes the bet), then come the stake and the money left.
        Answer(2, 1, c.stake, 9000);
        Idle();
        EXPECT_EQ(gamble_->Stake(), c.stake);
        EXPECT_EQ(gamble_->Money(), 9000u);
        for (int line = 0; line < CGamble::kLines; ++line) {
            EXPECT_EQ(gamble_->LineBought(line), line < c.lines) << line;
        }
        EXPECT_EQ(gamble_->SlotButtonAt(CGamble::kDeal).m_bEnabled, 1);
        EXPECT_EQ(gamble_->SlotButtonAt(CGamble::kBet).m_bEnabled, 1);
        EXPECT_EQ(Playing(CGamble::kSoundBet), 1u);
        gamble_.reset();
    }
}

// The stake and the money are taken as answered, but no line can be worked out from a unit of 0.
// The count becomes 0 and not -1, because a bet does stand.
TEST_F(GambleTest, ABetUnitOfZeroBuysNothingInsteadOfDividingByIt) {
    g_GambleReply.amount = 0;
    Open();
    Bet(300, 9700);
    EXPECT_EQ(gamble_->LineCount(), 0);
    EXPECT_FALSE(gamble_->LineBought(0));
}

TEST_F(GambleTest, AReturnedBetGivesTheStakeBackAndARefusalOnlyBetAgain) {
    Open();
    Bet(200, 9800);
    PressSlot(CGamble::kBet);
    // Outcome 2 returns the bet. No amounts are passed, so the 10000 comes from the board's own
    // figures: 9800 + the stake of 200.
    Answer(2, 2);
    Idle();
    EXPECT_EQ(gamble_->Money(), 10000u);
    EXPECT_EQ(gamble_->Stake(), 0u);
    EXPECT_EQ(gamble_->LineCount(), -1);
    EXPECT_FALSE(gamble_->LineBought(0));
    EXPECT_EQ(gamble_->SlotButtonAt(CGamble::kDeal).m_bEnabled, 0);
    EXPECT_EQ(gamble_->SlotButtonAt(CGamble::kBet).m_bEnabled, 1);

    PressSlot(CGamble::kBet);
    // Outcome 0 is a refusal, and the 999 and 1 sent with it are bait: money that became 1 would
    // show that a refusal's amounts had been read.
    Answer(2, 0, 999, 1);
    Idle();
    EXPECT_EQ(gamble_->Money(), 10000u);
    EXPECT_EQ(gamble_->SlotButtonAt(CGamble::kBet).m_bEnabled, 1);
    EXPECT_EQ(gamble_->State(), 0);
}

TEST_F(GambleTest, NothingIsSentWhileAnAnswerIsAwaited) {
    Open();
    PressSlot(CGamble::kBet);
    // Reading the requests also empties the record, so the bet's own request is dropped here and
    // the check below sees just what Leave might send.
    Sent();
    PressSlot(CGamble::kLeave);
    EXPECT_THAT(Sent(), IsEmpty());
    // State 20 is the wait for an answer; it outlasts the press on Leave.
    EXPECT_EQ(gamble_->State(), 20);
}

TEST_F(GambleTest, ADealTurnsTheCardsOverOneEveryThreeTenthsInOrder) {
    Open();
    Bet(100, 9900);
    Deal(kMiddleRowWins, true, 700, false);
    EXPECT_THAT(Sent(), ElementsAre("0231", "0331"));
    for (int i = 0; i < CGamble::kSlotButtons; ++i) {
        EXPECT_EQ(gamble_->SlotButtonAt(i).m_bEnabled, 0) << i;
    }
    EXPECT_EQ(gamble_->State(), 1);
    // The faces are set as soon as the deal is answered, before a card has turned, so what is
    // tested below is the showing of the cards and not their values.
    for (int i = 0; i < CGamble::kCards; ++i) {
        EXPECT_EQ(gamble_->CardAt(i).face, kMiddleRowWins[i]);
    }
    // 0.1 s frames: card n starts with the (3n + 4)th frame.
    for (int card = 0; card < CGamble::kCards; ++card) {
        // Three frames of 0.1 s leave the card face down and the fourth starts it. Each pass
        // therefore takes four frames: card 0 starts in frame 4, card 1 in frame 8 and card 8 in
        // frame 36.
        for (int f = 0; f < 3; ++f) {
            Idle(0.1f);
        }
        EXPECT_FALSE(gamble_->CardAt(card).flipping || gamble_->CardAt(card).faceUp) << card;
        Idle(0.1f);
        EXPECT_TRUE(gamble_->CardAt(card).flipping || gamble_->CardAt(card).faceUp) << card;
        // The next card must still be waiting, which shows that the cards start one by one. The
        // last card has no successor, so the check stops before index 9.
        if (card + 1 < CGamble::kCards) {
            EXPECT_FALSE(gamble_->CardAt(card + 1).flipping) << card;
        }
    }
    EXPECT_EQ(Playing(CGamble::kSoundTurn), 3u) << "three buffers: the rest are dropped";
}

// The cards lie as rows 5 9 5, 5 5 5 and 1 2 5. A stake of 800 at a unit of 100 buys all eight
// lines, so here the faces alone decide which lines light.
TEST_F(GambleTest, AWonDealLightsEveryBoughtLineWhoseFacesMatch) {
    Open();
    Bet(800, 9200);
    // The middle row, the falling diagonal and the right column match; nothing else does.
    Deal({5, 9, 5, 5, 5, 5, 1, 2, 5}, true, 1234, false);
    ASSERT_TRUE(RunUntilState(0));
    EXPECT_EQ(Playing(CGamble::kSoundWon), 1u);
    EXPECT_EQ(Playing(CGamble::kSoundLost), 0u);
    const bool won[] = {true, false, false, false, true, true, false, false};
    for (int line = 0; line < CGamble::kLines; ++line) {
        EXPECT_EQ(gamble_->LineWon(line), won[line]) << line;
    }
    // After a win the stake holds the amount won, 1234, and no longer the 800 that was bet. It
    // waits there to be collected, so Bet, Deal and Leave are disabled.
    EXPECT_EQ(gamble_->Stake(), 1234u);
    EXPECT_EQ(gamble_->HelpMessage(), 9016);
    const uint8_t enabled[] = {0, 0, 1, 1, 0};
    for (int i = 0; i < CGamble::kSlotButtons; ++i) {
        EXPECT_EQ(gamble_->SlotButtonAt(i).m_bEnabled, enabled[i]) << i;
    }
}

TEST_F(GambleTest, AWinOnlyLightsBoughtLines) {
    Open();
    Bet(100, 9900);
    Deal({1, 1, 1, 2, 3, 4, 5, 6, 7}, true, 300, false);
    ASSERT_TRUE(RunUntilState(0));
    for (int line = 0; line < CGamble::kLines; ++line) {
        EXPECT_FALSE(gamble_->LineWon(line)) << line;
    }
}

// The repeated bet is worked out on the board: 9700 - 300 = 9400, with the same three lines
// bought. The requests are emptied before the run, so the check near the end proves that none was
// sent for it.
TEST_F(GambleTest, ALostDealBetsTheSameAgainWithoutARequest) {
    Open();
    Bet(300, 9700);
    Deal({1, 2, 3, 4, 5, 6, 7, 8, 9}, false, 0, false);
    Sent();
    // State 3 comes between the loss and the new bet. Stopping there is the one chance to see the
    // stake at 0, since by state 0 it is 300 again.
    ASSERT_TRUE(RunUntilState(3));
    EXPECT_EQ(Playing(CGamble::kSoundLost), 1u);
    EXPECT_EQ(gamble_->Stake(), 0u);
    ASSERT_TRUE(RunUntilState(0));
    for (int i = 0; i < CGamble::kCards; ++i) {
        EXPECT_FALSE(gamble_->CardAt(i).faceUp) << i;
    }
    EXPECT_EQ(gamble_->Money(), 9400u);
    EXPECT_EQ(gamble_->Stake(), 300u);
    for (int line = 0; line < CGamble::kLines; ++line) {
        EXPECT_EQ(gamble_->LineBought(line), line < 3) << line;
    }
    const uint8_t enabled[] = {1, 1, 0, 0, 1};
    for (int i = 0; i < CGamble::kSlotButtons; ++i) {
        EXPECT_EQ(gamble_->SlotButtonAt(i).m_bEnabled, enabled[i]) << i;
    }
    EXPECT_THAT(Sent(), IsEmpty());
    EXPECT_EQ(gamble_->HelpMessage(), 9014);
}

TEST_F(GambleTest, WithNoRebetALostDealClearsTheLines) {
    Open();
    Bet(300, 9700);
    // The last argument turns the repeated bet off. The money then stays at 9700 and the board
    // goes back to having no bet, with the line count at -1.
    Deal({1, 2, 3, 4, 5, 6, 7, 8, 9}, false, 0, true);
    ASSERT_TRUE(RunUntilState(3));
    ASSERT_TRUE(RunUntilState(0));
    EXPECT_EQ(gamble_->Money(), 9700u);
    EXPECT_EQ(gamble_->LineCount(), -1);
    EXPECT_FALSE(gamble_->LineBought(0));
    EXPECT_EQ(gamble_->SlotButtonAt(CGamble::kDeal).m_bEnabled, 0);
    EXPECT_EQ(gamble_->SlotButtonAt(CGamble::kBet).m_bEnabled, 1);
}

// The money is unsigned, so taking 300 from 200 would give 4294967196. The board has to compare
// first and drop the bet, which leaves the 200 untouched.
TEST_F(GambleTest, MoneyThatCannotPayTheRebetEndsTheBetInsteadOfWrapping) {
    Open();
    Bet(300, 200);
    Deal({1, 2, 3, 4, 5, 6, 7, 8, 9}, false, 0, false);
    ASSERT_TRUE(RunUntilState(3));
    ASSERT_TRUE(RunUntilState(0));
    EXPECT_EQ(gamble_->Money(), 200u);
    EXPECT_EQ(gamble_->LineCount(), -1);
    EXPECT_EQ(gamble_->SlotButtonAt(CGamble::kDeal).m_bEnabled, 0);
}

// The refusal ends the wait and returns to state 0, but Deal stays disabled although a bet of 100
// had been placed.
TEST_F(GambleTest, ARefusedDealLeavesDealDisabled) {
    Open();
    Bet(100, 9900);
    PressSlot(CGamble::kDeal);
    Answer(3, 0);
    Idle();
    EXPECT_EQ(gamble_->State(), 0);
    EXPECT_EQ(gamble_->SlotButtonAt(CGamble::kDeal).m_bEnabled, 0);
}

// In a 0.01 s frame, counting up moves 8% of the rest (80 of 1000) and counting down 12% (120 of
// 1000). A share below one, such as 0.8 of the last 10 or 0.6 of the last 5, becomes a step of 1,
// so the count cannot stall short of its target.
TEST_F(GambleTest, CountingMovesByAShareOfTheRestAndEndsOnTheTarget) {
    Open();
    struct Case {
        bool up;
        uint32_t from, to;
        uint32_t firstStep;
    };
    for (const Case c : {Case{true, 0, 1000, 80}, Case{true, 990, 1000, 1},
                         Case{false, 1000, 0, 120}, Case{false, 5, 0, 1}}) {
        SCOPED_TRACE(c.from);
        g_fFrameElapsedTime = 0.01f;
        float timer = 0.0f;
        uint32_t value = c.from;
        // Timer and value are captured by reference, so repeated calls carry one count forward.
        // The call returns the step it made, or 0 once the target is reached.
        const auto count = [&] {
            return c.up ? gamble_->CountUp(timer, c.to, value)
                        : gamble_->CountDown(timer, c.to, value);
        };
        EXPECT_EQ(count(), static_cast<int32_t>(c.firstStep));
        int frames = 1;
        // The limit of 1000 frames makes a count that never lands fail the test instead of hanging
        // it.
        while (count() != 0 && frames < 1000) {
            ++frames;
        }
        EXPECT_EQ(value, c.to);
        EXPECT_LT(frames, 1000);
        EXPECT_EQ(count(), 0);
    }
}

TEST_F(GambleTest, CountingSoundsEveryFortyFiveHundredths) {
    Open();
    float timer = 0.0f;
    uint32_t money = 0;
    g_fFrameElapsedTime = 0.02f;
    for (int i = 0; i < 5; ++i) {  // 0.1 s: sounds at 0.06 and 0.12 would be two
        gamble_->CountUp(timer, 1000000, money);
    }
    EXPECT_EQ(Playing(CGamble::kSoundCount), 2u);
    // The target is still far away here, so a return of 0 can also mean that the frame was too
    // short. Whether the count has finished shows in the value, not in the return alone.
    g_fFrameElapsedTime = 0.00005f;
    const uint32_t before = money;
    EXPECT_EQ(gamble_->CountUp(timer, 1000000, money), 0) << "a frame too short counts nothing";
    EXPECT_EQ(money, before);
}

TEST_F(GambleTest, CollectCountsTheWinIntoTheMoneyAndRebets) {
    Open();
    Bet(100, 9900);
    Deal(kMiddleRowWins, true, 700, false);
    ASSERT_TRUE(RunUntilState(0));
    PressSlot(CGamble::kCollect);
    EXPECT_THAT(Sent(), ElementsAre("0231", "0331", "0531"));
    Answer(5);
    Idle();
    EXPECT_EQ(gamble_->State(), 4);
    // The answer moves the board to state 4, and the frame after it counts a part of the 700. The
    // money therefore lies strictly between 9900 and 10600.
    Idle();
    EXPECT_GT(gamble_->Money(), 9900u);
    EXPECT_LT(gamble_->Money(), 10600u);
    ASSERT_TRUE(RunUntilState(3));
    ASSERT_TRUE(RunUntilState(0));
    // 9900 + 700 counted up, then the previous stake of 100 bet again.
    EXPECT_EQ(gamble_->Money(), 10500u);
    EXPECT_EQ(gamble_->Stake(), 100u);
}

TEST_F(GambleTest, LeavingHandsTheAnswersMoneyBackAfterTheFade) {
    Open();
    PressSlot(CGamble::kLeave);
    EXPECT_THAT(Sent(), ElementsAre("0631"));
    // The answer's 12345 differs from the board's own 10000 on purpose: the final money must be
    // the answered amount.
    Answer(6, 0, 12345);
    Idle();
    EXPECT_TRUE(gamble_->Exiting());
    EXPECT_EQ(gamble_->FadeState(), 1);
    EXPECT_EQ(gamble_->FinalMoney(), 12345u);
    // A frame returns 1 while the game goes on. After the fade it returns 2 for an ordinary leave,
    // and 3 when the player quits from the delay box.
    int result = 1;
    for (int i = 0; i < 200 && result == 1; ++i) {
        result = Idle();
    }
    EXPECT_EQ(result, 2);
    EXPECT_FALSE(gamble_->Quitting());
}

TEST_F(GambleTest, NoAnswerInThirtySecondsOpensTheDelayBoxWhoseButtonQuits) {
    Open();
    PressSlot(CGamble::kBet);
    // The limit must be passed, not just met: at exactly 30000 ms no box is open, and one
    // millisecond later it is.
    h_->clock.Advance(30000);
    Idle();
    EXPECT_EQ(gamble_->DelayBox(), nullptr);
    h_->clock.Advance(1);
    Idle();
    ASSERT_NE(gamble_->DelayBox(), nullptr);
    EXPECT_EQ(gamble_->DelayBox()->m_nType, 14);
    const CButton& ok = *gamble_->DelayBox()->m_Buttons[0];
    // A click takes a frame with the button going down and another with it coming up, with the
    // game run after each, so that the box sees both changes.
    h_->Frame(ok.m_nX + 2, ok.m_nY + 2, kButtonPressed, kButtonUp);
    Run();
    h_->Frame(ok.m_nX + 2, ok.m_nY + 2, kButtonReleased, kButtonPressed);
    Run();
    EXPECT_TRUE(gamble_->Exiting());
    EXPECT_TRUE(gamble_->Quitting());
    EXPECT_EQ(gamble_->FadeState(), 1);
    int result = 1;
    for (int i = 0; i < 200 && result == 1; ++i) {
        result = Idle();
    }
    EXPECT_EQ(result, 3);
}

TEST_F(GambleTest, AnAnswerArrivingClosesTheDelayBoxAndIsActedOn) {
    Open();
    PressSlot(CGamble::kBet);
    h_->clock.Advance(30001);
    Idle();
    ASSERT_NE(gamble_->DelayBox(), nullptr);
    EXPECT_EQ(gamble_->State(), 20) << "the box stops the game while it is open";
    // The late answer is handled as if it had come in time: it removes the box, ends state 20 and
    // places the bet of 200.
    Answer(2, 1, 200, 9800);
    Idle();
    EXPECT_EQ(gamble_->DelayBox(), nullptr);
    EXPECT_EQ(gamble_->State(), 0);
    EXPECT_EQ(gamble_->Stake(), 200u);
}

TEST_F(GambleTest, EscapeHidesTheInterfaceAndAHiddenOneTakesNoClick) {
    Open();
    constexpr uint8_t kEscape = 0x01;
    // The mouse is kept at (-100, -100), off the board, so that the key alone can cause the
    // change. Pressing Escape again brings the interface back.
    h_->Frame(-100, -100, kButtonUp, kButtonUp, {kEscape});
    Run();
    EXPECT_FALSE(gamble_->UiVisible());
    PressSlot(CGamble::kBet);
    EXPECT_THAT(Sent(), IsEmpty());
    h_->Frame(-100, -100, kButtonUp, kButtonUp, {kEscape});
    Run();
    EXPECT_TRUE(gamble_->UiVisible());
    // The hide spot at the board's top right.
    h_->Frame(kOriginX + 670, kOriginY + 10, kButtonPressed, kButtonUp);
    Run();
    EXPECT_FALSE(gamble_->UiVisible());
}

}  // namespace
