/*
 * Drives a text field one frame at a time and checks what it shows, how it aligns and when text
 * input runs. No key events are sent: the tests write committed text and composition straight into
 * the shared edit state, and the field picks them up in its next ProcessInput. Focus has to come
 * first, because taking it empties that state. The caret depends on the global frame time, which
 * each simulated frame sets before the field runs.
 */
#include "ui/framework/view/ui_input_text_view.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/code_page.h"
#include "tests/ui/framework/view/view_fixture.h"

namespace view_test {
namespace {

class InputTextViewTest : public ViewTest {
protected:
    // The edit state is global and not part of a view, so two fields in one test read the same
    // text.
    CIMEEdit& Edit() { return g_Input.m_IMEEdit; }

    // Focuses the field and types into the edit state.
    void Type(CUI_InputTextView& view, std::u16string committed, std::u16string composition = {}) {
        // Focusing clears the edit text, so it must happen before the new text is written. A field
        // that already has the focus is left alone, which lets a test change the text without
        // resetting the field.
        if (view.m_bSelected == 0) {
            view.SetState(1);
        }
        Edit().m_Committed = std::move(committed);
        Edit().m_Composition = std::move(composition);
    }

    // One frame of the field with the given frame time.
    static void Frame(CUI_InputTextView& view, float seconds = 0.0f) {
        // The default of zero seconds keeps the caret from flipping, so a test that only looks at
        // text need not care about time.
        g_fFrameElapsedTime = seconds;
        view.ProcessInput(0);
    }
};

// Each value set before SetState differs from what the focus should leave behind, so a setting
// that was not written would show up.
TEST_F(InputTextViewTest, FocusConfiguresAndResetsTheEditStateAndStartsTextInput) {
    CUI_InputTextView view(Rect(0, 0, 100.7f, 20), 12, UI_UV{});
    view.m_bMultiLine = 1;
    view.m_nHAlign = kTextAlignRight;
    view.m_ShownText = u"old";
    Edit().m_Committed = u"stale";
    Edit().m_bDigitsOnly = 1;
    Edit().m_bForceAlphanumeric = 0;

    view.SetState(1);
    EXPECT_EQ(Edit().m_nMaxLength, 12);
    // The field's width of 100.7 is truncated to whole pixels, not rounded to 101.
    EXPECT_EQ(Edit().m_nWidthLimit, 100);
    EXPECT_EQ(Edit().m_bMultiLine, 1);
    EXPECT_EQ(Edit().m_bForceAlphanumeric, 1);
    EXPECT_EQ(Edit().m_bDigitsOnly, 0);
    EXPECT_TRUE(Edit().GetText().empty());
    EXPECT_TRUE(ime_.textInput);
    EXPECT_EQ(ime_.textInputStarts, 1);
    EXPECT_TRUE(view.m_ShownText.empty());
    EXPECT_EQ(view.m_nHAlign, kTextAlignLeft);
    EXPECT_EQ(view.m_bSelected, 1);
    EXPECT_EQ(CUI_InputTextView::Focused(), &view);
    EXPECT_EQ(view.m_nViewType, kViewInputText);
    EXPECT_EQ(view.m_bTakesInput, 1);
}

// At 0.25 s a frame the time reaches 0.5 in the second frame, which is not yet enough, and 0.75 in
// the third, which turns the caret on. Counting then restarts from zero: if the extra 0.25 were
// carried over, the caret would go off in the fifth frame and not in the sixth.
TEST_F(InputTextViewTest, CaretFlipsOnlyAfterMoreThanHalfASecond) {
    CUI_InputTextView view(Rect(0, 0, 200, 20), 20, UI_UV{});
    Type(view, u"ab");
    const char* expected[] = {"ab", "ab", "ab_", "ab_", "ab_", "ab"};
    for (const char* text : expected) {
        Frame(view, 0.25f);
        EXPECT_STREQ(view.GetText(), text);
    }
}

TEST_F(InputTextViewTest, MirrorsCommittedTextAndCompositionOnlyWhileFocused) {
    CUI_InputTextView view(Rect(0, 0, 200, 20), 20, UI_UV{});
    Edit().m_Committed = u"xy";
    Frame(view);
    EXPECT_STREQ(view.GetText(), "");

    Type(view, u"ab", u"c");
    Frame(view);
    EXPECT_STREQ(view.GetText(), "abc");
    EXPECT_EQ(view.m_CommittedText, u"ab");

    view.SetEnable(0);
    // Selected is written by hand after disabling, so the disabled state alone has to stop the
    // field from taking over "abd".
    view.m_bSelected = 1;
    Edit().m_Committed = u"abd";
    Frame(view);
    EXPECT_STREQ(view.GetText(), "abc");  // a disabled field does not follow
}

TEST_F(InputTextViewTest, PasswordShowsAStarPerCharacterCompositionIncluded) {
    CUI_InputTextView view(Rect(0, 0, 200, 20), 20, UI_UV{});
    view.m_bPassword = 1;
    // Two committed characters and one composed character give three stars, although the composed
    // one takes more than one byte once converted. The caret is added after the masking and stays
    // an underscore.
    Type(view, u"ab", u"\uAC00");
    Frame(view);
    EXPECT_STREQ(view.GetText(), "***");
    Frame(view, 0.6f);
    EXPECT_STREQ(view.GetText(), "***_");
}

TEST_F(InputTextViewTest, ReachingTheMaximumLengthFreezesTheShownText) {
    CUI_InputTextView view(Rect(0, 0, 200, 20), 3, UI_UV{});
    Type(view, u"ab", u"c");
    Frame(view);
    EXPECT_STREQ(view.GetText(), "abc");
    Type(view, u"abc", u"d");
    Frame(view);
    EXPECT_STREQ(view.GetText(), "abc");
    // The shown "abc" could also come from the new committed text, so this check is the one that
    // proves the freeze: the stored text is still "ab" from the earlier frame.
    EXPECT_EQ(view.m_CommittedText, u"ab");
    Type(view, u"ab");  // a character deleted: the text follows again
    Frame(view);
    EXPECT_STREQ(view.GetText(), "ab");
}

TEST_F(InputTextViewTest, TooWideTextIsRightAlignedAndShortTextLeftAligned) {
    // 40 pixels wide; the caret's room (8) is counted while it is off.
    CUI_InputTextView view(Rect(0, 0, 40, 20), 20, UI_UV{});
    Type(view, u"abcdef");  // 48 + 8 - 16 = 40: not wider
    Frame(view);
    EXPECT_EQ(view.m_nHAlign, kTextAlignLeft);
    EXPECT_EQ(view.m_nMaxLineWidth, 56);
    Type(view, u"abcdefg");
    Frame(view);
    // Seven characters of 8 pixels plus the caret's 8 make 64, and 64 - 16 = 48 is wider than the
    // field's 40.
    EXPECT_EQ(view.m_nHAlign, kTextAlignRight);
    Frame(view, 0.6f);  // the caret on: the same width, the same alignment
    EXPECT_EQ(view.m_nMaxLineWidth, 64);
    EXPECT_EQ(view.m_nHAlign, kTextAlignRight);
    Type(view, u"ab");
    Frame(view);
    EXPECT_EQ(view.m_nHAlign, kTextAlignLeft);

    view.m_bMultiLine = 1;  // many lines never right-align
    Type(view, u"abcdefghijk");
    Frame(view);
    EXPECT_EQ(view.m_nHAlign, kTextAlignLeft);
}

TEST_F(InputTextViewTest, LosingTheFocusRemovesTheCaretAndStopsTextInput) {
    CUI_InputTextView view(Rect(0, 0, 200, 20), 20, UI_UV{});
    Type(view, u"ab");
    Frame(view, 0.6f);
    EXPECT_STREQ(view.GetText(), "ab_");
    view.SetState(0);
    EXPECT_STREQ(view.GetText(), "ab");
    EXPECT_EQ(view.m_bSelected, 0);
    EXPECT_FALSE(ime_.textInput);
    EXPECT_EQ(CUI_InputTextView::Focused(), nullptr);

    // Losing the focus leaves the caret on; the next flip turns it off. An underscore the
    // player typed then stays.
    Type(view, u"a_");
    // No time passes, so the caret is still on and its underscore follows the typed one.
    Frame(view);
    EXPECT_STREQ(view.GetText(), "a__");
    Frame(view, 0.6f);
    EXPECT_STREQ(view.GetText(), "a_");
    // The caret is off here. Removal must go by the caret's state and not by the last character,
    // or the typed underscore would be lost.
    view.SetState(0);
    EXPECT_STREQ(view.GetText(), "a_");
}

TEST_F(InputTextViewTest, TextInputStaysWithTheFieldThatTookTheFocusLast) {
    CUI_InputTextView a(Rect(0, 0, 200, 20), 20, UI_UV{});
    CUI_InputTextView b(Rect(0, 30, 200, 20), 20, UI_UV{});
    a.SetState(1);
    b.SetState(1);  // b takes the focus before a hears of it in the same pass
    // Field a is still selected but b is now the focused one, so a must not stop the text input
    // that b has started.
    a.SetState(0);
    EXPECT_TRUE(ime_.textInput);
    EXPECT_EQ(CUI_InputTextView::Focused(), &b);
    a.SetState(0);  // an unfocused field leaves text input alone
    EXPECT_TRUE(ime_.textInput);
    b.SetState(0);
    EXPECT_FALSE(ime_.textInput);
}

TEST_F(InputTextViewTest, NegativeMaximumLengthsMean255AndTheDisplayKeeps255) {
    for (int32_t given : {-1, -7}) {
        CUI_InputTextView view(Rect(0, 0, 200, 20), given, UI_UV{});
        EXPECT_EQ(view.m_nMaxLength, 255) << given;
        EXPECT_EQ(view.m_nDisplayCapacity, 258u) << given;
    }
    CUI_InputTextView big(Rect(0, 0, 200, 20), 1000, UI_UV{});
    EXPECT_EQ(big.m_nDisplayCapacity, 258u);
    // 300 characters stay below the maximum of 1000, so the field does not freeze and only the
    // display limit of 255 cuts the text.
    Type(big, std::u16string(300, u'x'));
    Frame(big);
    EXPECT_EQ(big.m_DisplayBuffer.size(), 257u);
    EXPECT_EQ(std::string(big.GetText()).size(), 255u);
}

TEST_F(InputTextViewTest, TheDisplayIsCutOnWholeCharactersInEveryCodePage) {
    struct Case {
        uint32_t codePage;
        char16_t unit;
        size_t shownBytes;  // 255 bytes of two-byte characters keep 127 of them
        const char* tail;
    };
    const Case cases[] = {
        {plat::kCodePageKorean, u'\uAC00', 254, "\xB0\xA1"},
        {plat::kCodePageUtf8, u'\u00E9', 254, "\xC3\xA9"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(plat::SetAnsiCodePage(c.codePage));
        CUI_InputTextView view(Rect(0, 0, 200, 20), 1000, UI_UV{});
        Type(view, std::u16string(300, c.unit));
        Frame(view);
        const std::string shown = view.GetText();
        EXPECT_EQ(shown.size(), c.shownBytes) << c.codePage;
        // A cut at exactly 255 bytes would end on the first half of a two-byte character, so the
        // last two bytes must form a whole one.
        EXPECT_EQ(shown.substr(shown.size() - 2), c.tail) << c.codePage;
    }
}

TEST_F(InputTextViewTest, DrawsTheLinesInsideTheClipRectangle) {
    CUI_InputTextView view(Rect(10.7f, 20.2f, 50.5f, 30), 20, UI_UV{});
    Type(view, u"ab");
    Frame(view);
    // Position and size are truncated separately and then added: 10 + 50 = 60, whereas 10.7 + 50.5
    // = 61.2 would give 61.
    const plat::gfx::Rect clip{10, 20, 60, 50};
    EXPECT_EQ(view.m_ClipRect, clip);
    Mark();
    view.Draw(Manager().Renderer2D(), 1.0f);
    EXPECT_EQ(Device()->GetScissorRect(), clip);
    EXPECT_EQ(Device()->GetRenderState(RenderState::ScissorTestEnable), 0u);
    // Keeps the last scissor switch seen before the first text event, since the end state alone
    // cannot tell whether clipping was on while the text was drawn.
    bool enabledBeforeText = false;
    for (const RecordedEvent& e : Device()->Events(mark_)) {
        if (e.kind == EventKind::Text) {
            break;
        }
        if (e.text.find("ScissorTestEnable=") != std::string::npos) {
            enabledBeforeText = e.text.find("ScissorTestEnable=0") == std::string::npos;
        }
    }
    EXPECT_TRUE(enabledBeforeText);
    EXPECT_EQ(TextLines().size(), 1u);
}

}  // namespace
}  // namespace view_test
