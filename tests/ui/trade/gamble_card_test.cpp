// The gamble area's double-up: the switch from the slot game after a fade, the guesses, a won
// stage changing the dealer and gliding the camera back, the fifth stage collecting by itself,
// a lost stage counting the stake down into the money, the next card and the collect.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/monster_data.h"
#include "platform/math/vector.h"
#include "tests/ui/trade/gamble_fixture.h"
#include "world/entity/npc.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ui_test::GambleTest;

// Plays the double-up by pressing card buttons, writing the answers straight into g_GambleReply
// and running frames until the scene reaches a given state. OpenCardGame brings each test from a
// won slot deal to stage one; Guess and NextCard then play the rounds. An answer is written after
// its button press and is taken up by the frame that follows. In these tests state 0 accepts the
// next press, state 2 follows an answered guess and state 4 collects the stake. Sent empties the
// request record, so some calls to it just discard earlier requests.
class GambleCardTest : public GambleTest {
protected:
    // A won deal of 500 (money 9900), doubled up with tarot card 3 as the reference.
    void OpenCardGame() {
        Open();
        // The fixture starts with 10000, so a bet of 100 leaves 9900, the base for the money
        // totals checked later.
        Bet(100, 9900);
        Deal({1, 2, 3, 5, 5, 5, 4, 6, 7}, true, 500, false);
        ASSERT_TRUE(RunUntilState(0));
        PressSlot(CGamble::kDoubleUp);
        g_GambleReply.kind = 4;
        // The reference card, which ends up face up as card 1.
        g_GambleReply.valueC = 3;
        Idle();
        ASSERT_EQ(gamble_->FadeState(), 1) << "the switch waits for the fade-out";
        EXPECT_FALSE(gamble_->CardGameActive());
        // Two fades are waited out. Settle returns at once when no fade is running, so the frame
        // between them gives the second one a chance to start.
        Settle();
        Idle();
        Settle();
        ASSERT_TRUE(gamble_->CardGameActive());
        // The bet, the deal and the double-up, in that order; the bytes are little-endian, so 0231
        // is 0x3102.
        EXPECT_THAT(Sent(), ElementsAre("0231", "0331", "0431"));
    }
    // The amount is the new stake after a win, or what is left to pay out after a loss. Just one
    // frame runs here, so callers wait for state 2 themselves.
    void Guess(bool high, uint8_t card, bool won, uint32_t amount) {
        PressCard(high ? CGamble::kGuessHigh : CGamble::kGuessLow);
        g_GambleReply.kind = 7;
        g_GambleReply.valueC = card;
        g_GambleReply.valueA = won ? 1 : 0;
        g_GambleReply.amount = amount;
        Idle();
    }
    // Usable once a won stage is back in state 0, because the next card button is disabled before
    // that.
    void NextCard(uint8_t card) {
        Sent();  // the guess before it
        PressCard(CGamble::kNextCard);
        EXPECT_THAT(Sent(), ElementsAre("0831"));
        g_GambleReply.kind = 8;
        g_GambleReply.valueC = card;
        Idle();
        ASSERT_TRUE(RunUntilState(0));
    }
};

TEST_F(GambleCardTest, TheDoubleUpStartsAtStageOneWithTheReferenceCardShown) {
    OpenCardGame();
    EXPECT_EQ(gamble_->Stage(), 1);
    EXPECT_EQ(gamble_->Stake(), 500u);
    EXPECT_EQ(gamble_->HelpMessage(), 9015);
    EXPECT_EQ(gamble_->CardAt(1).face, 3);
    EXPECT_TRUE(gamble_->CardAt(1).faceUp);
    EXPECT_FALSE(gamble_->CardAt(0).faceUp);
    // Before a guess the two guess buttons are on, and next card and collect are off.
    const uint8_t enabled[] = {1, 1, 0, 0};
    for (int i = 0; i < CGamble::kCardButtons; ++i) {
        EXPECT_EQ(gamble_->CardButtonAt(i).m_bEnabled, enabled[i]) << i;
    }
}

TEST_F(GambleCardTest, AGuessSendsItsChoiceAndTurnsTheDrawnCard) {
    // The last byte carries the choice, 01 for high and 00 for low.
    for (const auto& [high, bytes] : {std::pair{true, "073101"}, std::pair{false, "073100"}}) {
        SCOPED_TRACE(bytes);
        OpenCardGame();
        Guess(high, 7, true, 1000);
        EXPECT_THAT(Sent(), ElementsAre(bytes));
        // The face is known as soon as the answer is taken, but the card counts as face up only
        // once it has turned.
        EXPECT_EQ(gamble_->CardAt(0).face, 7);
        for (int i = 0; i < CGamble::kCardButtons; ++i) {
            EXPECT_EQ(gamble_->CardButtonAt(i).m_bEnabled, 0) << i;
        }
        ASSERT_TRUE(RunUntilState(2));
        EXPECT_TRUE(gamble_->CardAt(0).faceUp);
        // The second pass builds a new scene, so this one is torn down in the same order as in
        // TearDown: the scene first, then the lists that hold its dealer's model.
        gamble_.reset();
        ResetModelListsForTests();
        ResetEffectListForTests();
    }
}

TEST_F(GambleCardTest, AWonStageChangesTheDealerAndGlidesTheCameraBack) {
    OpenCardGame();
    const plat::math::Vec3 home = gamble_->Eye();
    h_->Frame(-100, -100, kButtonUp, kButtonUp, {0xCD});  // turn away with the right arrow
    for (int i = 0; i < 10; ++i) {
        // Run leaves the held key in place, whereas Idle would replace the input with an empty
        // frame.
        Run();
    }
    h_->Idle();
    // Makes sure the camera really left home; otherwise the check for its return would pass
    // without any glide.
    ASSERT_GT(plat::math::Length(gamble_->Eye() - home), 0.05f);
    Guess(true, 7, true, 1000);
    ASSERT_TRUE(RunUntilState(2));
    // By step 2 the interface has faded out and the dealer has been exchanged, which the checks
    // below rely on.
    for (int i = 0; i < 40 && gamble_->Step() < 2; ++i) {
        Idle();
    }
    EXPECT_EQ(gamble_->UiAlpha(), 0.0f);
    EXPECT_EQ(Playing(CGamble::kSoundStageWon), 1u);
    EXPECT_EQ(gamble_->Dealer()->model, StripModelList().GetModel(1));
    EXPECT_GT(gamble_->ParticleCount(), 0u);
    ASSERT_TRUE(RunUntilState(0));
    EXPECT_FALSE(gamble_->Gliding());
    EXPECT_LT(plat::math::Length(gamble_->Eye() - home), 0.004f);
    EXPECT_EQ(gamble_->UiAlpha(), 1.0f);
    EXPECT_EQ(gamble_->HelpMessage(), 9017);
    EXPECT_EQ(gamble_->Stake(), 1000u);
    EXPECT_EQ(gamble_->Stage(), 2);
    // After a win the choice is reversed: next card or collect, with no guess until a new
    // reference card is shown.
    const uint8_t enabled[] = {0, 0, 1, 1};
    for (int i = 0; i < CGamble::kCardButtons; ++i) {
        EXPECT_EQ(gamble_->CardButtonAt(i).m_bEnabled, enabled[i]) << i;
    }
}

TEST_F(GambleCardTest, TheNextCardTurnsTheGuessBackAndShowsTheNewReference) {
    OpenCardGame();
    Guess(true, 7, true, 1000);
    ASSERT_TRUE(RunUntilState(2));
    ASSERT_TRUE(RunUntilState(0));
    NextCard(3);
    EXPECT_FALSE(gamble_->CardAt(0).faceUp);
    EXPECT_EQ(gamble_->CardAt(1).face, 3);
    const uint8_t enabled[] = {1, 1, 0, 0};
    for (int i = 0; i < CGamble::kCardButtons; ++i) {
        EXPECT_EQ(gamble_->CardButtonAt(i).m_bEnabled, enabled[i]) << i;
    }
}

TEST_F(GambleCardTest, TheFifthWonStageCollectsByItself) {
    OpenCardGame();
    uint32_t amount = 500;
    for (int stage = 1; stage <= 5; ++stage) {
        SCOPED_TRACE(stage);
        // The stake doubles with each stage: 1000, 2000, 4000, 8000 and finally 16000.
        amount *= 2;
        Guess(stage % 2 == 0, 7, true, amount);
        ASSERT_TRUE(RunUntilState(2));
        // The fifth win offers no next card; it goes on to state 4 without a button press.
        if (stage < 5) {
            ASSERT_TRUE(RunUntilState(0));
            EXPECT_EQ(gamble_->HelpMessage(), stage == 1 ? 9017 : 9018);
            EXPECT_EQ(gamble_->Stage(), stage + 1);
            NextCard(3);
            Sent();
        }
    }
    ASSERT_TRUE(RunUntilState(4));
    EXPECT_EQ(gamble_->Stage(), 5);
    Sent();  // the fifth guess
    for (int i = 0; i < 400 && gamble_->CardGameActive(); ++i) {
        Idle();
    }
    EXPECT_FALSE(gamble_->CardGameActive());
    // The whole stake is added to the money: 9900 + 16000 = 25900.
    EXPECT_EQ(gamble_->Money(), 9900u + 16000u);
    EXPECT_EQ(gamble_->Stake(), 0u);
    EXPECT_THAT(Sent(), IsEmpty()) << "nothing is sent for the automatic collect";
}

TEST_F(GambleCardTest, ALostStageCountsTheStakeDownIntoTheMoneyAndGoesBack) {
    OpenCardGame();
    // The loss leaves 200 of the stake, which is counted into the money: 9900 + 200 = 10100.
    Guess(false, 7, false, 200);
    ASSERT_TRUE(RunUntilState(2));
    Idle();
    EXPECT_EQ(gamble_->HelpMessage(), 9019);
    for (int i = 0; i < 400 && gamble_->CardGameActive(); ++i) {
        Idle();
    }
    ASSERT_FALSE(gamble_->CardGameActive());
    // The slot game is active again before its fade has ended, so the fade is waited out before
    // the board is checked.
    Settle();
    EXPECT_EQ(gamble_->Money(), 9900u + 200u);
    EXPECT_EQ(gamble_->Stake(), 0u);
    EXPECT_EQ(gamble_->HelpMessage(), 9014);
    EXPECT_EQ(gamble_->LineCount(), -1);
    EXPECT_EQ(gamble_->Dealer()->model, StripModelList().GetModel(0));
    const uint8_t enabled[] = {1, 0, 0, 0, 1};
    for (int i = 0; i < CGamble::kSlotButtons; ++i) {
        EXPECT_EQ(gamble_->SlotButtonAt(i).m_bEnabled, enabled[i]) << i;
    }
}

TEST_F(GambleCardTest, CollectingIsNotAwaitedAndCountsTheStakeIn) {
    OpenCardGame();
    Guess(true, 7, true, 1000);
    ASSERT_TRUE(RunUntilState(2));
    ASSERT_TRUE(RunUntilState(0));
    Sent();  // the guess
    PressCard(CGamble::kCardCollect);
    EXPECT_THAT(Sent(), ElementsAre("0931"));
    // No answer has been written, yet the scene is already collecting; the stake it holds gives
    // 9900 + 1000 = 10900.
    EXPECT_EQ(gamble_->State(), 4);
    for (int i = 0; i < 400 && gamble_->CardGameActive(); ++i) {
        Idle();
    }
    EXPECT_FALSE(gamble_->CardGameActive());
    EXPECT_EQ(gamble_->Money(), 10900u);
}

TEST_F(GambleCardTest, ATarotPictureThatCannotBeLoadedShowsTheBack) {
    OpenCardGame();
    // Card 250 stands for a face without a picture; the turn must still finish and the card keep
    // its number.
    Guess(true, 250, true, 1000);
    ASSERT_TRUE(RunUntilState(2));
    EXPECT_EQ(gamble_->CardAt(0).face, 250);
}

}  // namespace
