/*
 * Checks how CStaticText turns text into coloured runs and draws them. Setting a text reads its
 * tags, wraps it at the width limit and appends runs that hold a line number, an offset, a colour
 * and their characters; Draw only places what is stored. The width limit, the alignment and the
 * wrap switch must therefore be set before the text, while the alpha, the first line and the line
 * limit still take effect afterwards. The expected offsets rest on the fixture's fixed glyph
 * widths.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/code_page.h"
#include "tests/ui/framework/ui_fixture.h"
#include "ui/framework/window/static_text.h"

namespace ui_test {
namespace {

// Glyphs are 7 px wide, blanks 3 px.
class StaticTextTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The wrap switch is a global that one test turns off, so it is set on both sides of each
        // test.
        g_bWrapAtBlank = 1;
        // The label stands at 10, 20 and wraps at 50 pixels. The last argument picks the default
        // colour: 255 gives white here, while 0 gives (255, 255, 0) in the colour table test.
        m_label.Create(0, 0, 10, 20, 50, CStaticText::kAllLines, 255);
    }
    void TearDown() override {
        g_bWrapAtBlank = 1;
        UiTest::TearDown();
    }

    // "line x text" per run.
    std::vector<std::string> Runs() const {
        // The offset of a run counts from the label's left edge, not the screen's: a run listed at
        // 21 is drawn at 10 + 21 = 31.
        std::vector<std::string> runs;
        for (const STATIC_TEXT_RUN& run : m_label.m_Runs) {
            runs.push_back(std::to_string(run.line) + " " + std::to_string(run.x) + " " +
                           plat::Utf16ToUtf8(run.text));
        }
        return runs;
    }

    CStaticText m_label;
};

using Lines = std::vector<std::string>;

TEST_F(StaticTextTest, ColourTagsSplitALineIntoRuns) {
    // The text is 21 + 3 + 35 = 59 pixels wide and would wrap at the fixture's 50.
    m_label.m_nWidthLimit = 200;
    m_label.SetText("{c4}red{/c} white");
    // "red" is three glyphs of 7 pixels, so the next run starts at 21. The blank after the closing
    // tag belongs to that run, as only blanks at the start of a line are dropped.
    ASSERT_EQ(Runs(), (Lines{"0 0 red", "0 21  white"}));
    EXPECT_EQ(m_label.m_Runs[0].r, 255);
    EXPECT_EQ(m_label.m_Runs[0].g, 0);
    EXPECT_EQ(m_label.m_Runs[0].b, 0);
    EXPECT_EQ(m_label.m_Runs[1].g, 255);
    EXPECT_EQ(m_label.m_nLineCount, 1);

    m_label.m_fAlpha = 0.5f;  // 127.5 -> 127
    Mark();
    m_label.Draw(0, 0, 0);
    EXPECT_EQ(TextLines(), (Lines{Line("default", 10, 20, 0x7FFF0000, "red"),
                                  Line("default", 31, 20, 0x7FFFFFFF, " white")}));
}

TEST_F(StaticTextTest, TagColoursFollowTheTable) {
    struct Case {
        const char* tag;
        StaticTextColor color;
    };
    // The tag letter may be upper or lower case. Numbers 6, 52 and -1 give white, not the label's
    // own default of (255, 255, 0), and the run before the tag keeps that default.
    for (const Case c :
         {Case{"{c0}", {255, 0, 255}}, Case{"{C1}", {128, 255, 255}}, Case{"{c2}", {0, 255, 0}},
          Case{"{c3}", {255, 255, 0}}, Case{"{c5}", {161, 158, 156}}, Case{"{c6}", {255, 255, 255}},
          Case{"{c50}", {255, 204, 0}}, Case{"{c51}", {204, 255, 51}},
          Case{"{c52}", {255, 255, 255}}, Case{"{c-1}", {255, 255, 255}}}) {
        CStaticText label;
        label.Create(0, 0, 0, 0, 200, CStaticText::kAllLines, 0);  // default (255, 255, 0)
        label.SetText((std::string("a") + c.tag + "b").c_str());
        ASSERT_EQ(label.m_Runs.size(), 2u) << c.tag;
        EXPECT_EQ((StaticTextColor{label.m_Runs[0].r, label.m_Runs[0].g, label.m_Runs[0].b}),
                  (StaticTextColor{255, 255, 0}))
            << c.tag;
        EXPECT_EQ((StaticTextColor{label.m_Runs[1].r, label.m_Runs[1].g, label.m_Runs[1].b}),
                  c.color)
            << c.tag;
    }
}

TEST_F(StaticTextTest, OtherTagsAreSkippedAndABraceAtTheEndIsText) {
    m_label.SetText("{b}  ab{xyz}c{");
    // A skipped tag takes no width but still ends the run, so "c{" becomes a run of its own at 14,
    // right after the two glyphs of "ab".
    EXPECT_EQ(Runs(), (Lines{"0 0 ab", "0 14 c{"}));
}

TEST_F(StaticTextTest, LongLinesBreakAtTheirLastBlank) {
    // "aaa bbb" is 45 px; with " c" the line would pass 50.
    m_label.SetText("aaa bbb ccc");
    EXPECT_EQ(Runs(), (Lines{"0 0 aaa bbb", "1 0 ccc"}));
    EXPECT_EQ(m_label.m_nLineCount, 2);
    // The widest line counts the blank at which it broke, 45 + 3 = 48, although the stored run
    // ends without it.
    EXPECT_EQ(m_label.m_nWidest, 48);

    CStaticText keep;
    keep.Create(0, 0, 0, 0, 50, CStaticText::kAllLines, 255);
    // With this flag the blank at the break is not lost but opens the next line.
    keep.m_bKeepLeadingBlanks = 1;
    keep.SetText("aaa bbb ccc");
    ASSERT_EQ(keep.m_Runs.size(), 2u);
    EXPECT_EQ(plat::Utf16ToUtf8(keep.m_Runs[1].text), " ccc");

    // Without the switch the line breaks at the character that passes the limit.
    g_bWrapAtBlank = 0;
    CStaticText hard;
    hard.Create(0, 0, 0, 0, 50, CStaticText::kAllLines, 255);
    hard.SetText("aaa bbb ccc");
    ASSERT_EQ(hard.m_Runs.size(), 2u);
    // "aaa bbb " is 48 pixels and fits, and the next "c" would make it 55. The break comes right
    // there, so the blank stays at the end of the first line.
    EXPECT_EQ(plat::Utf16ToUtf8(hard.m_Runs[0].text), "aaa bbb ");
}

TEST_F(StaticTextTest, WideWordsBreakBetweenCharactersNeverInsideADoubleByteOne) {
    m_label.m_nWidthLimit = 30;
    m_label.SetText("abcdefghij");
    // Without a blank to break at, a line takes what fits: four glyphs are 28 pixels and a fifth
    // would make 35, past the limit of 30.
    EXPECT_EQ(Runs(), (Lines{"0 0 abcd", "1 0 efgh", "2 0 ij"}));

    // The bytes below form Hangul syllables only under code page 949, so it has to be set before
    // the text is read.
    ASSERT_TRUE(plat::SetAnsiCodePage(949));
    CStaticText korean;
    korean.Create(0, 0, 0, 0, 30, CStaticText::kAllLines, 255);
    // "a" and five Hangul syllables of two bytes each; 7 px a character.
    korean.SetText("a\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1");
    ASSERT_EQ(korean.m_Runs.size(), 2u);
    // The first line holds four characters, 28 pixels, in seven bytes. A break counted in bytes
    // could split a pair and spoil the characters after it.
    EXPECT_EQ(korean.m_Runs[0].text, u"a\uAC00\uAC00\uAC00");
    EXPECT_EQ(korean.m_Runs[1].text, u"\uAC00\uAC00");

    // A single character wider than the limit still moves on.
    CStaticText narrow;
    narrow.Create(0, 0, 0, 0, 5, CStaticText::kAllLines, 255);
    narrow.SetText("xy");
    EXPECT_EQ(narrow.m_nLineCount, 2);
    EXPECT_EQ(narrow.m_Runs.size(), 2u);
}

TEST_F(StaticTextTest, LineBreaksAndLineCounts) {
    struct Case {
        const char* text;
        Lines runs;
        int32_t lines;
    };
    const Case cases[] = {
        {"a\\nb\nc", {"0 0 a", "1 0 b", "2 0 c"}, 3},
        {"a\n\nb", {"0 0 a", "2 0 b"}, 3},
        {"a\r\nb", {"0 0 a", "2 0 b"}, 3},
        {"{c4}red{/c}", {"0 0 red"}, 2},
        {"{c4}red{/c}x", {"0 0 red", "0 21 x"}, 1},
        {"red", {"0 0 red"}, 1},
        {"", {}, 0},
        {"   ", {}, 0},
    };
    for (const Case& c : cases) {
        CStaticText label;
        label.Create(0, 0, 0, 0, 200, CStaticText::kAllLines, 255);
        label.SetText(c.text);
        std::vector<std::string> runs;
        for (const STATIC_TEXT_RUN& run : label.m_Runs) {
            runs.push_back(std::to_string(run.line) + " " + std::to_string(run.x) + " " +
                           plat::Utf16ToUtf8(run.text));
        }
        EXPECT_EQ(runs, c.runs) << c.text;
        EXPECT_EQ(label.m_nLineCount, c.lines) << c.text;
    }
}

TEST_F(StaticTextTest, MalformedTagsAndBytesAreHandledSafely) {
    ASSERT_TRUE(plat::SetAnsiCodePage(949));
    struct Case {
        const char* text;
        Lines runs;
    };
    // Every run stays white.
    const Case cases[] = {
        {"{c99999999999}a", {"0 0 a"}},  // far past the table
        {"{c}a{fn}b", {"0 0 a", "0 7 b"}},
        {"{{c4}x", {"0 0 x"}},  // "{c4" is no colour tag
        {"x}{", {"0 0 x}{"}},
    };
    for (const Case& c : cases) {
        // Setting a text appends to what is there, so the shared label must be emptied before each
        // case.
        m_label.Clear();
        m_label.m_nWidthLimit = 200;
        m_label.SetText(c.text);
        std::vector<std::string> runs;
        for (const STATIC_TEXT_RUN& run : m_label.m_Runs) {
            runs.push_back(std::to_string(run.line) + " " + std::to_string(run.x) + " " +
                           plat::Utf16ToUtf8(run.text));
        }
        EXPECT_EQ(runs, c.runs) << c.text;
        for (const STATIC_TEXT_RUN& run : m_label.m_Runs) {
            // Green and blue at 255 each make 510. Had a {c4} been taken as a colour, both would
            // be 0.
            EXPECT_EQ(run.g + run.b, 510) << c.text;
        }
    }
    // A lead byte without its trail byte at the end is taken alone.
    m_label.Clear();
    m_label.SetText("a\xB0");
    ASSERT_EQ(m_label.m_Runs.size(), 1u);
    // Only the first character is compared, so the test does not fix what the lone byte turns
    // into.
    EXPECT_EQ(m_label.m_Runs[0].text.substr(0, 1), u"a");
    EXPECT_EQ(m_label.m_nLineCount, 1);
}

TEST_F(StaticTextTest, SetTextAppendsBelowAndClearEmpties) {
    m_label.SetText("one");
    m_label.SetText("two");
    // A null text adds neither a run nor a line.
    m_label.SetText(nullptr);
    EXPECT_EQ(Runs(), (Lines{"0 0 one", "1 0 two"}));
    m_label.Clear();
    EXPECT_TRUE(m_label.m_Runs.empty());
    EXPECT_EQ(m_label.m_nLineCount, 0);
    m_label.SetTextF("%d-%s", 7, "x");
    EXPECT_EQ(Runs(), (Lines{"0 0 7-x"}));
}

TEST_F(StaticTextTest, TheLineLimitDrawsFromTheFirstLine) {
    m_label.SetText("l0\nl1\nl2\nl3\nl4\nl5");
    m_label.m_nFirstLine = 2;
    m_label.m_nLineLimit = 3;
    Mark();
    m_label.Draw(100, 200, 0);
    EXPECT_EQ(TextLines(), (Lines{Line("default", 110, 220, 0xFFFFFFFF, "l2"),
                                  Line("default", 110, 238, 0xFFFFFFFF, "l3"),
                                  Line("default", 110, 256, 0xFFFFFFFF, "l4")}));
}

TEST_F(StaticTextTest, AlignmentPlacesEachLineWithinTheLimit) {
    struct Case {
        int32_t alignment;
        Lines runs;
    };
    // Limit 101; "abc" is 21 px, the second line "d" and a red "ef" 7 + 14 px. Halves round down.
    for (const Case& c :
         {Case{0, {"0 0 abc", "1 0 d", "1 7 ef"}}, Case{1, {"0 40 abc", "1 40 d", "1 47 ef"}},
          Case{2, {"0 80 abc", "1 80 d", "1 87 ef"}}}) {
        m_label.Clear();
        m_label.m_nWidthLimit = 101;
        m_label.m_nAlignment = c.alignment;
        m_label.SetText("abc\nd{c4}ef");
        EXPECT_EQ(Runs(), c.runs) << c.alignment;
    }
    // A line wider than the limit starts at 0 whatever the alignment.
    m_label.Clear();
    m_label.m_nWidthLimit = 5;
    m_label.m_nAlignment = 2;
    // A glyph of 7 in a limit of 5 would start at -2 when aligned to the right, so the offset is
    // held at 0.
    m_label.SetTextW(u"xy");
    EXPECT_EQ(Runs(), (Lines{"0 0 x", "1 0 y"}));
}

TEST_F(StaticTextTest, TheOutlineDrawsFourGreyCopiesFirst) {
    m_label.SetText("hi");
    Mark();
    m_label.Draw(0, 0, 1);
    // The copies lie one pixel above, below, left and right. The text itself must come last, or
    // the grey would cover it.
    EXPECT_EQ(
        TextLines(),
        (Lines{Line("default", 10, 19, 0xFF2A2A2A, "hi"), Line("default", 10, 21, 0xFF2A2A2A, "hi"),
               Line("default", 9, 20, 0xFF2A2A2A, "hi"), Line("default", 11, 20, 0xFF2A2A2A, "hi"),
               Line("default", 10, 20, 0xFFFFFFFF, "hi")}));
}

TEST_F(StaticTextTest, WideTextMeasuresItsTagsToo) {
    // "{c4}" counts 28 px in wide text, so "{c4}ab" passes 40 at the "b".
    m_label.m_nWidthLimit = 40;
    m_label.SetTextW(u"{c4}ab");
    EXPECT_EQ(Runs(), (Lines{"0 0 a", "1 0 b"}));
    EXPECT_EQ(m_label.m_Runs[1].r, 255);
    EXPECT_EQ(m_label.m_Runs[1].g, 0);  // the colour carries over to the next line

    // The same text through SetText counts only "ab", 14 pixels, so it stays on one line as a
    // single run.
    CStaticText narrow;
    narrow.Create(0, 0, 0, 0, 40, CStaticText::kAllLines, 255);
    narrow.SetText("{c4}ab");
    EXPECT_EQ(narrow.m_Runs.size(), 1u);
}

TEST_F(StaticTextTest, PictureMarksOnlyForTheFiveDrawers) {
    // Marks have indexes 0 to 4, in either letter case. The two outside that range are dropped and
    // take no width, so the last mark stands at 7, right after the "x".
    m_label.SetText("{fn2}x{fn-1}{fn5}{FN4}");
    ASSERT_EQ(m_label.m_Marks.size(), 2u);
    EXPECT_EQ(m_label.m_Marks[0].index, 2);
    EXPECT_EQ(m_label.m_Marks[0].x, 0);
    EXPECT_EQ(m_label.m_Marks[1].index, 4);
    EXPECT_EQ(m_label.m_Marks[1].x, 7);
    Mark();
    m_label.Draw(0, 0, 0);
    EXPECT_EQ(TextLines().size(), 1u);  // the run; marks draw nothing
}

TEST_F(StaticTextTest, UpdateFadesInAndTracksHover) {
    m_label.m_fAlpha = 0.0f;
    m_label.m_nHitWidth = 30;
    m_label.m_nHitHeight = 10;
    g_fFrameElapsedTime = 0.1f;
    MouseFrame(45, 25, kButtonUp, kButtonUp);
    m_label.Update(5, 0);
    // The alpha grows by 8 per second, so 0.1 s gives 0.8. The next update would reach 1.6 and is
    // held at 1.
    EXPECT_FLOAT_EQ(m_label.m_fAlpha, 0.8f);
    EXPECT_EQ(m_label.m_bHover, 1);
    // The label's own 10 plus the offset of 5 gives 15, and the hit area reaches to 15 + 30 = 45
    // with that edge included.
    EXPECT_EQ(m_label.m_nX, 15);
    m_label.Update(5, 0);
    EXPECT_EQ(m_label.m_fAlpha, 1.0f);
    // One pixel further the hover ends. This also shows that repeated updates do not add up the
    // offset: at 25 the area would reach 55 and still hold the mouse.
    MouseFrame(46, 25, kButtonUp, kButtonUp);
    m_label.Update(5, 0);
    EXPECT_EQ(m_label.m_bHover, 0);
}

}  // namespace
}  // namespace ui_test
