/*
 * Feeds strings to text views and checks the lines they are split into, then where and how those
 * lines are drawn. SetText parses tags and escapes, wraps and measures, and leaves the result in
 * m_Lines, which Draw places by the alignment and colours by the style. The mode flag has to be
 * set before SetText, because the lines are built there. Sizes follow from the fixture's fake
 * font: 8 pixels for each byte and 12 for a line. Draws are compared as recorded text, taken from
 * the last Mark on.
 */
#include "ui/framework/view/ui_text_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/names.h"
#include "tests/ui/framework/view/view_fixture.h"

namespace view_test {
namespace {

using Lines = std::vector<std::string>;

// Keeps only the text of each line, so layout tests can compare whole results without positions
// and widths.
Lines LineTexts(const CUI_TextView& view) {
    Lines texts;
    for (const UI_TEXT_LINE& line : view.m_Lines) {
        texts.push_back(line.text);
    }
    return texts;
}

// One input with the lines it must give. The name becomes part of the test's name, so it has to be
// unique and made of letters, digits and underscores.
struct TextLayoutCase {
    std::string name;
    std::string text;
    int32_t multiLine;
    float width;
    Lines expected;
};

// The same input often appears in both modes, since multiLine decides whether a break splits the
// text or just vanishes. A blank line is stored as one space, not as an empty string, and an empty
// text gives no line at all. A backslash before a brace is dropped but does not protect the brace.
const std::vector<TextLayoutCase> kLayoutCases = {
    {"tag_hidden", "ab{x}cd", 0, 200, {"abcd"}},
    {"unclosed_tag_hides_the_rest", "a{b", 0, 200, {"a"}},
    {"brace_as_last_byte_shows", "ab{", 0, 200, {"ab{"}},
    {"escaped_brace_still_opens_a_tag", "a\\{b}c", 0, 200, {"ac"}},
    {"break_escape_vanishes_in_one_line", "ab\\ncd", 0, 200, {"abcd"}},
    {"break_escape_breaks_many_lines", "ab\\ncd", 1, 200, {"ab", "cd"}},
    {"two_line_feeds_keep_a_blank_line", "ab\n\ncd", 1, 200, {"ab", " ", "cd"}},
    {"line_feeds_dropped_in_one_line", "ab\n\ncd", 0, 200, {"abcd"}},
    {"last_line_feed_shows", "ab\n", 1, 200, {"ab\n"}},
    // Width 56: a line closes once it measures 40 pixels, five glyphs.
    {"wrap_at_width_less_16", "abcdefghijkl", 1, 56, {"abcde", "fghij", "kl"}},
    {"no_wrap_in_one_line", "abcdefghijkl", 0, 56, {"abcdefghijkl"}},
    {"empty", "", 1, 56, {}},
};

class TextLayoutTest : public ViewTest, public ::testing::WithParamInterface<TextLayoutCase> {};

TEST_P(TextLayoutTest, LaysOutTheShownLines) {
    const TextLayoutCase& c = GetParam();
    // Built without text so that nothing is laid out before the mode is set.
    CUI_TextView view(Rect(0, 0, c.width, 100), nullptr, UI_UV{});
    view.m_bMultiLine = c.multiLine;
    view.SetText(c.text.c_str());
    EXPECT_EQ(LineTexts(view), c.expected);
    EXPECT_EQ(std::string(view.GetText()), c.text);  // tags and escapes are kept
}

INSTANTIATE_TEST_SUITE_P(Texts, TextLayoutTest, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& info) { return info.param.name; });

class TextViewTest : public ViewTest {};

// Tops are 0, 14 and 28. The gap of 2 lies between lines only, so the height is 28 + 12 = 40 and
// not 42.
TEST_F(TextViewTest, LinesStepByTheirHeightPlusTwo) {
    CUI_TextView view(Rect(0, 0, 200, 100), nullptr, UI_UV{});
    view.m_bMultiLine = 1;
    view.SetText("abc\\nd\\nef");
    ASSERT_EQ(view.m_Lines.size(), 3u);
    EXPECT_EQ(view.m_Lines[0].top, 0);
    EXPECT_EQ(view.m_Lines[1].top, kLine + 2);
    EXPECT_EQ(view.m_Lines[2].top, 2 * (kLine + 2));
    EXPECT_EQ(view.m_Lines[0].width, 3 * kGlyph);
    EXPECT_EQ(view.m_nMaxLineWidth, 3 * kGlyph);
    EXPECT_EQ(view.m_nTextHeight, 2 * (kLine + 2) + kLine);

    view.SetText(nullptr);  // keeps the text and its lines
    EXPECT_EQ(view.m_Lines.size(), 3u);
}

// Width 32 leaves a limit of 16. Taken byte by byte, the line would close after "a" and the lead
// byte, 16 pixels, and tear the character apart; taken as a pair it closes at 24. The code page
// must be set first, as it decides which bytes lead a pair. The literal is split before "b"
// because b is a hex digit and would be read into the escape.
TEST_F(TextViewTest, DoubleByteCharactersStayWholeAndALastLeadByteStandsAlone) {
    ASSERT_TRUE(plat::SetAnsiCodePage(plat::kCodePageKorean));
    CUI_TextView view(Rect(0, 0, 32, 100), nullptr, UI_UV{});
    view.m_bMultiLine = 1;
    // The pair reaches the 16-pixel limit together and closes the line.
    view.SetText(
        "a\xB0\xA1"
        "b");
    EXPECT_EQ(LineTexts(view), (Lines{"a\xB0\xA1", "b"}));
    // A lead byte at the very end is taken alone; the walk stops at the text's end.
    view.m_bMultiLine = 0;
    view.SetText("ab\xB0");
    EXPECT_EQ(LineTexts(view), (Lines{"ab\xB0"}));
    view.SetText("\xB0{");  // the brace is the lead byte's partner, not a tag
    EXPECT_EQ(LineTexts(view), (Lines{"\xB0{"}));
}

// Alignments to set, and the screen position at which the line must be drawn. The alignments are
// plain integers so that a value outside the known ones can be tried.
struct AlignCase {
    int32_t hAlign, vAlign;
    int x, y;
};

TEST_F(TextViewTest, AlignsTheLinesInsideTheView) {
    // "abc" is 24 x 12 in a view of 80 x 40 at (100, 50).
    const AlignCase cases[] = {
        {kTextAlignLeft, kTextAlignTop, 100, 52},       // top sits two pixels down
        {kTextAlignCenter, kTextAlignCenter, 128, 64},  // 100 + 40 - 12, 50 + 20 - 6
        {kTextAlignRight, kTextAlignBottom, 156, 78},   // 100 + 80 - 24, 50 + 40 - 12
        {kTextAlignLeft, 99, 100, 52},                  // unknown: as top
    };
    for (const AlignCase& c : cases) {
        CUI_TextView view(Rect(100, 50, 80, 40), "abc", UI_UV{});
        view.m_nHAlign = c.hAlign;
        view.m_nVAlign = c.vAlign;
        view.m_dwTextColor = 0xFF102030;
        view.ProcessInput(0);
        // Leaves out what earlier rounds of the loop have drawn.
        Mark();
        view.Draw(Manager().Renderer2D(), 1.0f);
        // The recorded rectangle has a position but no size, and NoClip is set, so the view hands
        // over only the corner it worked out from its own measurements.
        const std::string expected = "text font:default (" + std::to_string(c.x) + "," +
                                     std::to_string(c.y) + ",0,0) NoClip FF102030 \"abc\"";
        EXPECT_EQ(TextLines(), (Lines{expected})) << c.hAlign << " " << c.vAlign;
        EXPECT_TRUE(Draws().empty());  // a text view draws no image
    }
}

// The view ends at 50 + 20 = 70, so 40 pixels of text start at 30 and the last line at 30 + 28 =
// 58. Top alignment would have given 52; here the last lines stay in view and the first ones stick
// out above.
TEST_F(TextViewTest, TallerTextIsBottomAlignedWhateverTheAlignment) {
    CUI_TextView view(Rect(0, 50, 100, 20), nullptr, UI_UV{});
    view.m_bMultiLine = 1;
    view.m_nVAlign = kTextAlignTop;
    view.SetText("a\\nb\\nc");  // 40 pixels tall
    view.ProcessInput(0);
    Mark();
    view.Draw(Manager().Renderer2D(), 1.0f);
    const Lines lines = TextLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("(0,30,"), std::string::npos) << lines[0];
    EXPECT_NE(lines[2].find("(0,58,"), std::string::npos) << lines[2];  // ends at 70
}

TEST_F(TextViewTest, InvisibleTextDrawsNothing) {
    CUI_TextView view(Rect(0, 0, 100, 20), "abc", UI_UV{});
    view.m_bVisible = 0;
    Mark();
    view.Draw(Manager().Renderer2D(), 1.0f);
    EXPECT_TRUE(TextLines().empty());
}

TEST_F(TextViewTest, ConstructionMakesAQuietNonTakingView) {
    CUI_TextView view(Rect(0, 0, 100, 20), "abc", UI_UV{});
    EXPECT_EQ(view.m_nViewType, kViewText);
    EXPECT_EQ(view.m_dwColor, 0xFF000000u);
    EXPECT_EQ(view.m_bTakesInput, 0);
    EXPECT_EQ(view.m_bEmpty, 1);
    EXPECT_EQ(LineTexts(view), (Lines{"abc"}));
    // The press lies inside the view, so the 0 below comes from the view not taking input and not
    // from a miss.
    mouse_.Frame(10, 10, kButtonPressed);
    EXPECT_EQ(view.ProcessInput(0), 0);
}

// The index is stored as given even though no entry belongs to it; the colours, font and flags are
// replaced by fixed ones, so drawing needs no further check of the index.
TEST_F(TextViewTest, StyleOutsideTheTableTakesTheFallbackValues) {
    CUI_TextView view(Rect(0, 0, 100, 20), "abc", UI_UV{});
    view.SetTextStyle(7);
    EXPECT_EQ(view.m_nStyleIndex, 7);
    EXPECT_EQ(view.m_dwStyleColor, 0xFFFFFFFFu);
    EXPECT_EQ(view.m_dwStyleStrokeColor, 0xFF000000u);
    EXPECT_EQ(view.m_nFontIndex, 0);
    EXPECT_EQ(view.m_nStyleFlags, 9);  // flags 12 carry the outline bit
}

TEST_F(TextViewTest, StyleFromTheTableDrawsWithItsFontAndKeepsTheFontAfterMinusOne) {
    // Each entry gives text colour, stroke colour, font index and flags. The table is shared by
    // all views, and the fixture resets it after the test.
    CButtonTextSetting::GetInstance().m_Styles = {
        {0xFF112233, 0xFF445566, 0, kTextStyleOutlined | kTextStyleCentered},
        {0xFFABCDEF, 0xFF000000, 0, kTextStyleAlign1},
        {0xFFFFFFFF, 0xFF000000, 3, 0},  // a font the device does not have
    };
    CUI_TextView view(Rect(10, 20, 100, 40), "ab", UI_UV{});
    view.m_nVAlign = kTextAlignTop;
    view.SetTextStyle(0);
    // The view keeps flags of its own, not a copy of the entry's: the outlined entry gives 9, the
    // one without outline gives 1.
    EXPECT_EQ(view.m_nStyleFlags, 9);
    view.ProcessInput(0);
    Mark();
    view.Draw(Manager().Renderer2D(), 1.0f);
    // Flags 9: four stroke copies around (10, 22), then the text.
    EXPECT_EQ(TextLines(), (Lines{"text font:style0 (10,23,0,0) NoClip FF445566 \"ab\"",
                                  "text font:style0 (10,21,0,0) NoClip FF445566 \"ab\"",
                                  "text font:style0 (9,22,0,0) NoClip FF445566 \"ab\"",
                                  "text font:style0 (11,22,0,0) NoClip FF445566 \"ab\"",
                                  "text font:style0 (10,22,0,0) NoClip FF112233 \"ab\""}));

    view.SetTextStyle(1);
    EXPECT_EQ(view.m_nStyleFlags, 1);
    EXPECT_EQ(view.m_dwStyleColor, 0xFFABCDEFu);

    view.SetTextStyle(2);  // measured with a missing font: the lines have no size
    EXPECT_EQ(view.m_nFontIndex, 3);
    EXPECT_EQ(view.m_nMaxLineWidth, 0);

    // Goes back to a font that exists first, because -1 leaves the font index alone and would
    // otherwise keep 3. Afterwards measuring and drawing differ: the index still names the style's
    // font, while the text is drawn white in the default one.
    view.SetTextStyle(0);
    view.SetTextStyle(-1);
    EXPECT_EQ(view.m_nFontIndex, 0);  // still measured with the style's font
    Mark();
    view.Draw(Manager().Renderer2D(), 1.0f);
    EXPECT_EQ(TextLines(), (Lines{"text font:default (10,22,0,0) NoClip FFFFFFFF \"ab\""}));
}

}  // namespace
}  // namespace view_test
