/*
 * Checks the money box from opening to its result. While the box types, the text lives in the edit
 * field shared with the rest of the interface, and Draw copies it into m_szAmount; once typing has
 * ended, Draw clamps and formats that copy. Update returns 0 while the box stays open, 1 for
 * cancel or close and 2 for OK, and writes the amount only with 2. The keyboard flags, the text
 * input state and the digits-only rule are shared, so the tests also check that the box hands them
 * back.
 */
#include "ui/trade/money_input.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/input/key_press_latch.h"

#include "state/display_texts.h"
#include "tests/ui/trade/entry_dialog_fixture.h"
#include "ui/framework/window/input_focus.h"

namespace ui_test {
namespace {

// The shared edit is filled directly through m_Committed, which passes by the per-character digit
// filter. Tests of the filter itself call OnChar.
class MoneyInputTest : public EntryDialogTest {
protected:
    // The box on 1024 x 768 lies at (412, 329).
    static constexpr int32_t kX = 412, kY = 329;

    int32_t ClickAt(CMoneyInput& box, int32_t dx, int32_t dy, uint32_t& amount) {
        return H().Click(kX + dx, kY + dy, [&] { return box.Update(amount); });
    }
    // A point inside the OK button, relative to the box. The result is 2 when the amount was
    // accepted.
    int32_t Ok(CMoneyInput& box, uint32_t& amount) { return ClickAt(box, 57, 78, amount); }
    // Types into the edit as the box has it configured, draws a frame and presses Enter.
    void TypeAndEnter(CMoneyInput& box, const std::u16string& committed) {
        // The first Draw configures the edit for this box, and the second copies the committed
        // text into m_szAmount. Enter then ends the typing without closing the box.
        box.Draw();
        Edit().m_Committed = committed;
        box.Draw();
        // A marker value: Enter must leave the caller's amount alone.
        uint32_t amount = 7;
        H().Frame(0, 0, kButtonUp, kButtonUp, {kEnter});
        EXPECT_EQ(box.Update(amount), 0);
        EXPECT_EQ(amount, 7u);
    }
};

TEST_F(MoneyInputTest, OpensInTheCentreTypingWithTheKeyboard) {
    // The chat holds the keyboard and the edit holds old text, so the test shows that the
    // constructor takes over the one and empties the other.
    g_bChatInputActive = 1;
    Edit().m_Committed = u"left over";
    CMoneyInput box;
    EXPECT_EQ(box.m_nX, kX);
    EXPECT_EQ(box.m_nY, kY);
    EXPECT_EQ(box.m_bTyping, 1);
    EXPECT_EQ(g_bTextInputActive, 1);
    EXPECT_EQ(g_bChatInputActive, 0);
    EXPECT_TRUE(H().ime.textInput);
    EXPECT_TRUE(Edit().GetText().empty());
    EXPECT_EQ(std::u16string(box.m_szAmount), u"");
}

TEST_F(MoneyInputTest, ALargeAmountShowsClampedWithSeparatorsAndIsWhatOkGives) {
    CMoneyInput box;
    // More than the limit of 4,000,000,000 and more than 32 bits can hold. It is clamped by the
    // Draw after the typing has ended.
    TypeAndEnter(box, u"5000000000");
    EXPECT_EQ(box.m_bTyping, 0);
    EXPECT_EQ(g_bTextInputActive, 0);
    EXPECT_FALSE(H().ime.textInput);
    Mark();
    box.Draw();
    const char* shown = "4,000,000,000";
    // The text is right-aligned at 169: 13 characters of 6 pixels take 78, so it starts at 412 +
    // 169 - 78 = 503.
    const int32_t left = kX + 169 - 6 * 13;
    const std::vector<std::string> lines = TextLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        Line("default", left, kY + 37, GetMoneyTextColor(shown), shown)),
              lines.end())
        << ::testing::PrintToString(lines);
    uint32_t amount = 0;
    EXPECT_EQ(Ok(box, amount), 2);
    EXPECT_EQ(amount, 4000000000u);
}

TEST_F(MoneyInputTest, OkWhileTypingOnlyEndsTheTypingTheNextOkGivesTheAmount) {
    CMoneyInput box;
    box.Draw();
    uint32_t amount = 99;
    // Press gives the results of two updates, and neither may be 2. Ending the typing uses up this
    // click, so it takes another one to get the amount.
    const auto first = H().Press(kX + 57, kY + 78, [&] { return box.Update(amount); });
    EXPECT_EQ(first.first, 0);
    EXPECT_EQ(first.second, 0);
    EXPECT_EQ(box.m_bTyping, 0);
    EXPECT_EQ(Ok(box, amount), 2);
    EXPECT_EQ(amount, 0u);
}

TEST_F(MoneyInputTest, TheFieldTakesDigitsOnlyWhileTheBoxTypes) {
    CMoneyInput box;
    box.Draw();
    // The filter judges one character at a time and drops the sign, letter, space and plus,
    // leaving 123 rather than refusing the whole text.
    for (const char c : std::string("-1a2 3+")) {
        Edit().OnChar(static_cast<uint8_t>(c));
    }
    EXPECT_EQ(Edit().GetText(), u"123");
    TypeAndEnter(box, Edit().GetText());
    // The shared edit is everyone's: the rule ends with the typing.
    Edit().OnChar('x');
    EXPECT_EQ(Edit().GetText(), u"x");
    uint32_t amount = 0;
    EXPECT_EQ(Ok(box, amount), 2);
    EXPECT_EQ(amount, 123u);
}

TEST_F(MoneyInputTest, AnAmountTextWithAnythingButDigitsIsZero) {
    // A composition appended to the copy can still bring a sign or a letter.
    struct Case {
        std::u16string text;
        uint32_t amount;
    };
    // A single non-digit makes the whole amount 0, with no partial reading of "12a" as 12.
    // 4294967295 still fits 32 bits but lies above the limit, so it is clamped; leading zeros do
    // no harm.
    const Case cases[] = {{u"-1", 0}, {u"12a", 0}, {u"", 0}, {u" 5", 0},
                          {u"4294967295", 4000000000u}, {u"000123", 123}};
    for (const Case& c : cases) {
        CMoneyInput box;
        TypeAndEnter(box, c.text);
        box.Draw();
        // Not 0, so the cases that expect 0 prove that OK really wrote it.
        uint32_t amount = 77;
        EXPECT_EQ(Ok(box, amount), 2);
        EXPECT_EQ(amount, c.amount) << std::string(c.text.begin(), c.text.end());
    }
}

TEST_F(MoneyInputTest, AnAmountBeyondThirtyTwoBitsAtOkIsRefusedInTheChat) {
    CMoneyInput box;
    TypeAndEnter(box, u"5");
    // Not drawn since: the text is what the field held, unclamped.
    std::u16string big = u"99999999999";
    std::copy(big.begin(), big.end(), box.m_szAmount);
    // std::copy brings no terminator along.
    box.m_szAmount[big.size()] = 0;
    uint32_t amount = 5;
    EXPECT_EQ(Ok(box, amount), 0);
    EXPECT_EQ(amount, 5u);
    ASSERT_EQ(H().chat.size(), 1u);
    EXPECT_EQ(H().chat[0].id, 468);
    EXPECT_EQ(H().chat[0].type, 5);
}

TEST_F(MoneyInputTest, CancelAndCloseGiveOne) {
    // The first point is on the cancel button, the second on the close button in the caption.
    for (const auto& [dx, dy] : {std::pair{140, 78}, std::pair{180, 10}}) {
        CMoneyInput box;
        TypeAndEnter(box, u"10");
        uint32_t amount = 3;
        EXPECT_EQ(ClickAt(box, dx, dy, amount), 1) << dx;
        EXPECT_EQ(amount, 3u);
    }
}

TEST_F(MoneyInputTest, AClickInTheFieldTypesAgainAndEnterIsSwallowed) {
    CMoneyInput box;
    TypeAndEnter(box, u"10");
    // The Enter that ended the typing must be used up, or the next query for the key would react
    // to it as well.
    EXPECT_FALSE(plat::KeyPressedSinceLastQuery(kEnter));
    g_bChatInputActive = 1;
    H().Frame(kX + 136, kY + 50, kButtonPressed, kButtonUp);  // the field's far corner
    uint32_t amount = 0;
    EXPECT_EQ(box.Update(amount), 0);
    EXPECT_EQ(box.m_bTyping, 1);
    EXPECT_EQ(g_bTextInputActive, 1);
    EXPECT_EQ(g_bChatInputActive, 0);
    EXPECT_TRUE(H().ime.textInput);
    // The constructor started text input once, and the click in the field starts it again.
    EXPECT_EQ(H().ime.textInputStarts, 2);
}

TEST_F(MoneyInputTest, TheCopyIsCutToFiftyCharacters) {
    CMoneyInput box;
    box.Draw();
    H().ime.korean = true;
    // 40 committed and 40 composing characters make 80. The copy keeps the 40 ones and the first
    // 10 twos.
    Edit().m_Committed = std::u16string(40, u'1');
    Edit().m_Composition = std::u16string(40, u'2');
    box.Draw();
    std::u16string want(40, u'1');
    want.append(10, u'2');
    EXPECT_EQ(std::u16string(box.m_szAmount), want);
}

TEST_F(MoneyInputTest, DeletingTheBoxGivesTheKeyboardBack) {
    auto box = std::make_unique<CMoneyInput>();
    box->Draw();
    ASSERT_EQ(g_bTextInputActive, 1);
    // Destroyed in the middle of typing, without Enter, so the destructor itself has to release
    // the keyboard and the rule on the edit.
    box.reset();
    EXPECT_EQ(g_bTextInputActive, 0);
    EXPECT_FALSE(H().ime.textInput);
    Edit().OnChar('x');
    EXPECT_EQ(Edit().GetText(), u"x") << "no digits-only rule left behind";
}

}  // namespace
}  // namespace ui_test
