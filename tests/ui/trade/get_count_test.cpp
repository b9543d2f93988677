/*
 * Checks a dialog that asks for a number from 1 to a maximum. The count changes through the plus
 * and minus buttons or by typing: a click in the field starts the edit, Draw copies its text into
 * m_szTyped, and Enter or a click elsewhere commits it, clamped into range. Update returns 0 while
 * the dialog is open, the count on OK and -1 on Cancel or close. While the field is typing, the
 * global g_bTextInputActive is 1, and each way out of typing has to reset it.
 */
#include "ui/trade/get_count.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/input/key_press_latch.h"

#include "tests/ui/trade/entry_dialog_fixture.h"
#include "ui/framework/window/input_focus.h"

namespace ui_test {
namespace {

class GetCountTest : public EntryDialogTest {
protected:
    // A dialog opened with the mouse at (500, 400): at (418, 350).
    std::unique_ptr<CGetCount> Open(int32_t maximum, int32_t startAtMaximum = 0) {
        // The constructor places the dialog around the mouse, so the position has to be set first.
        H().Frame(500, 400, kButtonUp, kButtonUp);
        return std::make_unique<CGetCount>(maximum, startAtMaximum);
    }
    // Offsets count from the dialog's corner, so the helpers below work wherever the dialog
    // opened.
    int32_t ClickAt(CGetCount& d, int32_t dx, int32_t dy) {
        return H().Click(d.m_nX + dx, d.m_nY + dy, [&] { return d.Update(); });
    }
    int32_t Plus(CGetCount& d) { return ClickAt(d, 122, 45); }
    int32_t Minus(CGetCount& d) { return ClickAt(d, 145, 45); }
    int32_t Ok(CGetCount& d) { return ClickAt(d, 53, 80); }
    // Starts typing with a click into the field, types `text` and draws once, as a frame does.
    void Type(CGetCount& d, const std::u16string& text) {
        H().Frame(d.m_nX + 60, d.m_nY + 40, kButtonPressed, kButtonUp);
        ASSERT_EQ(d.Update(), 0);
        ASSERT_EQ(d.m_bTyping, 1);
        // The text goes straight into the edit, without key events. The dialog's own copy of it is
        // refreshed by Draw, so the draw has to come before the commit.
        Edit().m_Committed = text;
        d.Draw();
    }
    // A frame with Enter down now and `before` its state the frame before.
    int32_t EnterFrame(CGetCount& d, bool before = false) {
        if (before) {
            // The second set holds the keys of the frame before. With Enter in both, the key is
            // held and not newly pressed.
            H().Frame(0, 0, kButtonUp, kButtonUp, {kEnter}, {kEnter});
        } else {
            H().Frame(0, 0, kButtonUp, kButtonUp, {kEnter});
        }
        return d.Update();
    }
};

TEST_F(GetCountTest, OpensAtTenOrTheMaximumCentredOnTheMouseAndOnTheScreen) {
    struct Case {
        int32_t maximum, flag, mouseX, mouseY;
        int32_t count, x, y;
    };
    // The dialog is 164 x 100, so half of that is taken from the mouse: 500 - 82 = 418 and 400 -
    // 50 = 350. At the bottom right it is held at 1024 - 164 = 860 and 768 - 100 = 668; at (3, 5)
    // both would be negative and become 0. The flag starts the count at the maximum instead of at
    // 10.
    const Case cases[] = {
        {15, 0, 500, 400, 10, 418, 350},
        {15, 1, 500, 400, 15, 418, 350},
        {8, 0, 500, 400, 8, 418, 350},
        {10, 0, 500, 400, 10, 418, 350},
        {255, 0, 1023, 767, 10, 860, 668},  // right and bottom edges on the screen's
        {20, 0, 3, 5, 10, 0, 0},
        {0, 0, 500, 400, 1, 418, 350},  // no maximum below 1
    };
    for (const Case& c : cases) {
        H().Frame(c.mouseX, c.mouseY, kButtonUp, kButtonUp);
        CGetCount d(c.maximum, c.flag);
        EXPECT_EQ(d.m_nCount, c.count) << c.maximum << " " << c.flag;
        EXPECT_EQ(d.m_nX, c.x) << c.mouseX;
        EXPECT_EQ(d.m_nY, c.y) << c.mouseY;
        EXPECT_EQ(d.m_bTyping, 0);
    }
}

// Plus at 15 goes to 1 and Minus at 1 goes to 15. With a maximum of 1 both ends are the same
// number, so neither button changes the count.
TEST_F(GetCountTest, PlusAndMinusWrapWithinOneToTheMaximum) {
    auto d = Open(15, 1);
    EXPECT_EQ(Plus(*d), 0);
    EXPECT_EQ(d->m_nCount, 1);
    EXPECT_EQ(Minus(*d), 0);
    EXPECT_EQ(d->m_nCount, 15);
    EXPECT_EQ(Minus(*d), 0);
    EXPECT_EQ(d->m_nCount, 14);
    EXPECT_EQ(Ok(*d), 14);

    auto one = Open(1);
    EXPECT_EQ(Plus(*one), 0);
    EXPECT_EQ(one->m_nCount, 1);
    EXPECT_EQ(Minus(*one), 0);
    EXPECT_EQ(one->m_nCount, 1);
    EXPECT_EQ(Ok(*one), 1);
}

TEST_F(GetCountTest, OkGivesTheCountCancelAndCloseGiveMinusOne) {
    struct Case {
        const char* button;
        int32_t dx, dy;
        int32_t result;
    };
    // With a maximum of 8 the count starts at 8 and not 10, which is what OK returns. The
    // background's 0 means that the dialog stays open.
    const Case cases[] = {
        {"OK", 30, 70, 8}, {"OK far corner", 76, 90, 8}, {"Cancel", 100, 80, -1},
        {"close", 150, 10, -1}, {"background", 10, 60, 0}};
    for (const Case& c : cases) {
        auto d = Open(8);
        EXPECT_EQ(ClickAt(*d, c.dx, c.dy), c.result) << c.button;
    }
}

TEST_F(GetCountTest, ATypedCountIsClampedIntoOneToTheMaximum) {
    struct Case {
        std::u16string text;
        int32_t count;
    };
    // Digits are read up to the first other character, so "12abc" gives 12, and text without a
    // number counts as 0 and is raised to 1. The twenty nines are too big for an int32_t, yet must
    // end at the maximum and not wrap to a small or negative count.
    const Case cases[] = {{u"999", 20}, {u"", 1}, {u"0", 1}, {u"7", 7}, {u"-5", 1},
                          {u"12abc", 12}, {u"abc", 1}, {u"99999999999999999999", 20}};
    for (const Case& c : cases) {
        auto d = Open(20);
        Type(*d, c.text);
        EXPECT_EQ(g_bTextInputActive, 1);
        EXPECT_EQ(EnterFrame(*d), 0);
        EXPECT_EQ(d->m_bTyping, 0);
        EXPECT_EQ(d->m_nCount, c.count) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(g_bTextInputActive, 0);
    }
}

// The commit uses up the stored key press as well. Otherwise whatever asks for Enter next, such as
// a window behind the dialog, would act on the same press.
TEST_F(GetCountTest, EnterHeldCommitsOnceAndIsSwallowedForLaterAsks) {
    auto d = Open(20);
    Type(*d, u"5");
    EnterFrame(*d);
    EXPECT_EQ(d->m_nCount, 5);
    EXPECT_FALSE(plat::KeyPressedSinceLastQuery(kEnter)) << "the commit took the press";
    // Still held: nothing more happens, not even when the field types again.
    Type(*d, u"3");
    // Enter was already down in the frame before, so it does not commit: the field goes on typing
    // and the count stays 5 although "3" is in the edit.
    EXPECT_EQ(EnterFrame(*d, true), 0);
    EXPECT_EQ(EnterFrame(*d, true), 0);
    EXPECT_EQ(d->m_bTyping, 1);
    EXPECT_EQ(d->m_nCount, 5);
}

TEST_F(GetCountTest, TheFieldRectangleIncludesItsEdges) {
    struct Case {
        int32_t dx, dy;
        bool inside;
    };
    // The field covers 25 to 106 across and 35 to 49 down, edges included; the other four cases
    // lie one pixel outside on each side.
    const Case cases[] = {{25, 35, true},  {106, 49, true}, {24, 40, false},
                          {107, 40, false}, {60, 34, false}, {60, 50, false}};
    for (const Case& c : cases) {
        auto d = Open(20);
        H().Frame(d->m_nX + c.dx, d->m_nY + c.dy, kButtonPressed, kButtonUp);
        d->Update();
        EXPECT_EQ(d->m_bTyping, c.inside ? 1 : 0) << c.dx << "," << c.dy;
        EXPECT_EQ(g_bTextInputActive, c.inside ? 1 : 0);
    }
}

TEST_F(GetCountTest, AClickElsewhereCommitsAClickInTheFieldKeepsTyping) {
    auto d = Open(20);
    Type(*d, u"12");
    // Into the field again: the edit starts over, the count stays.
    H().Frame(d->m_nX + 30, d->m_nY + 40, kButtonPressed, kButtonUp);
    EXPECT_EQ(d->Update(), 0);
    EXPECT_EQ(d->m_bTyping, 1);
    // The restarted edit drops the "12" without committing it.
    EXPECT_TRUE(Edit().GetText().empty());
    Edit().m_Committed = u"17";
    d->Draw();
    // On OK while typing: only the commit, no result on that frame.
    H().Frame(d->m_nX + 53, d->m_nY + 80, kButtonPressed, kButtonUp);
    // The press that ends typing is used up by the commit, so OK needs a click of its own
    // afterwards.
    EXPECT_EQ(d->Update(), 0);
    EXPECT_EQ(d->m_bTyping, 0);
    EXPECT_EQ(d->m_nCount, 17);
    EXPECT_EQ(g_bTextInputActive, 0);
    EXPECT_EQ(Ok(*d), 17);
}

TEST_F(GetCountTest, TheTypedCopyTakesTheKoreanCompositionAndIsCutToTwentyCharacters) {
    auto d = Open(255);
    Type(*d, u"1");
    Edit().m_Composition = u"2";
    // Unfinished input joins the copy only in Korean mode: with committed "1" and composition "2",
    // the copy is "1" without it and "12" with it.
    H().ime.korean = false;
    d->Draw();
    EXPECT_EQ(std::u16string(d->m_szTyped), u"1");
    H().ime.korean = true;
    d->Draw();
    EXPECT_EQ(std::u16string(d->m_szTyped), u"12");

    // The committed text comes first and fills all twenty places, so no 8 from the composition
    // gets in. The twenty sevens then clamp to 255.
    Edit().m_Committed = std::u16string(30, u'7');
    Edit().m_Composition = std::u16string(30, u'8');
    d->Draw();
    EXPECT_EQ(std::u16string(d->m_szTyped), std::u16string(20, u'7'));
    EnterFrame(*d);
    EXPECT_EQ(d->m_nCount, 255);
}

// No commit happens here, so the destructor has to release the text input. If it did not, the flag
// would stay set with no field left to clear it.
TEST_F(GetCountTest, ClosingWhileTypingGivesTheKeyboardBack) {
    auto d = Open(20);
    Type(*d, u"4");
    ASSERT_EQ(g_bTextInputActive, 1);
    d.reset();
    EXPECT_EQ(g_bTextInputActive, 0);
}

TEST_F(GetCountTest, DrawsTheBackgroundAtItsCornerAndTheCountInTheField) {
    auto d = Open(15);
    Mark();
    d->Draw();
    const std::vector<RecordedDraw> draws = Draws();
    ASSERT_FALSE(draws.empty());
    // The first draw is the background image at the dialog's corner.
    EXPECT_FLOAT_EQ(draws[0].Position(0).x + 0.5f, 418.0f);
    EXPECT_FLOAT_EQ(draws[0].Position(0).y + 0.5f, 350.0f);
    const std::vector<std::string> lines = TextLines();
    // The count is drawn at the corner plus (30, 37), in opaque white.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        Line("default", 448, 387, 0xFFFFFFFF, "10")),
              lines.end())
        << ::testing::PrintToString(lines);
}

}  // namespace
}  // namespace ui_test
