/*
 * Checks the text measuring calls against exact extents, and that measuring and drawing cope with
 * fonts that are not there. The fixture's fonts give 7 per character and leave trailing blanks out
 * of the width, so what a call adds for blanks shows up as the difference. The byte versions add a
 * width for each trailing blank and the wide ones do not; the prefix version also depends on the
 * current ANSI code page.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "app/render/render_device.h"
#include "tests/app/render/text_fixture.h"

namespace render_test {
namespace {

TEST_F(TextTest, MeasuringAddsTheBlankWidthOfTheFontAsked) {
    // Each call starts from a stale extent: every one writes the whole of it.
    const struct {
        const char* name;
        std::function<void(CRenderDevice&, TextExtent*)> measure;
        TextExtent expected;
    } cases[] = {
        {"default font: two blanks of 3",
         [](CRenderDevice& d, TextExtent* e) { d.MeasureText(4, "ab  ", e, kFontDefault); },
         {20, 13}},
        {"kind 1 is the default font",
         [](CRenderDevice& d, TextExtent* e) { d.MeasureText(4, "ab  ", e, kFontKind1); },
         {20, 13}},
        {"bold font, the default blank",
         [](CRenderDevice& d, TextExtent* e) { d.MeasureText(4, "ab  ", e, kFontBold); },
         {20, 12}},
        {"large bold font, its own blank of 5",
         [](CRenderDevice& d, TextExtent* e) { d.MeasureText(4, "ab  ", e, kFontLargeBold); },
         {24, 22}},
        {"only the first n bytes",
         [](CRenderDevice& d, TextExtent* e) { d.MeasureText(2, "ab  ", e, kFontDefault); },
         {14, 13}},
        {"n past the end stops at the end",
         [](CRenderDevice& d, TextExtent* e) { d.MeasureText(50, "ab", e, kFontDefault); },
         {14, 13}},
        {"an unknown kind has no font",
         [](CRenderDevice& d, TextExtent* e) { d.MeasureText(2, "ab", e, 7); },
         {0, 0}},
        {"wide: no blanks added",
         [](CRenderDevice& d, TextExtent* e) { d.MeasureTextW(u"ab  ", 4, e, kFontDefault); },
         {14, 13}},
        {"style font 0 adds its blank of 4",
         [](CRenderDevice& d, TextExtent* e) { d.MeasureStyledText("ab  ", 4, e, 0); },
         {22, 16}},
        {"style font wide adds none",
         [](CRenderDevice& d, TextExtent* e) { d.MeasureStyledTextW(u"ab  ", 4, e, 1); },
         {14, 20}},
        {"style index past the list measures nothing",
         [](CRenderDevice& d, TextExtent* e) { d.MeasureStyledText("ab", 2, e, 2); },
         {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The 9 by 9 start value would survive in a field that a call forgot to write, including
        // in the cases that expect zero.
        TextExtent e{9, 9};
        c.measure(Rd(), &e);
        EXPECT_EQ(e, c.expected);
    }
    // The shorthand calls give the same results as the default font cases in the table.
    EXPECT_EQ(GetTextWidth("ab  "), 20);
    EXPECT_EQ(Rd().GetTextWidthN("abc", 2), 14);
    EXPECT_EQ(GetTextWidthW(u"ab  "), 14);
    EXPECT_EQ(Rd().MeasureTextHeightW(u"ab", 2), 13);
}

TEST_F(TextTest, PrefixBlanksStopAtADoubleByteLeadByte) {
    // Measures the whole string with the prefix call and returns the width. An index of -1 selects
    // the default font, and 0 or more a style font.
    const auto prefix = [this](const char* text) {
        TextExtent e;
        Rd().MeasureTextPrefix(-1, text, static_cast<int>(std::strlen(text)), &e);
        return e.width;
    };
    EXPECT_EQ(prefix("ab  "), 14 + 2 * 3);
    // Both bytes are blanks, but the count going back from the end stops before the first, so one
    // blank of 3 remains.
    EXPECT_EQ(prefix("  "), 3) << "the first byte is never counted";
    TextExtent styled;
    Rd().MeasureTextPrefix(0, "ab ", 3, &styled);
    // The height of 16 is that of style font 0, yet the blank adds 3 and not the 4 that
    // MeasureStyledText uses for this font.
    EXPECT_EQ(styled, (TextExtent{14 + 3, 16})) << "style font, the default blank";

    // In CP949 the byte before the second blank (0xA1, the second half of "가") reads as a lead
    // byte, so only the last blank counts.
    ASSERT_TRUE(plat::SetAnsiCodePage(plat::kCodePageKorean));
    // The two bytes form one character here, hence 7 and not 14.
    EXPECT_EQ(prefix("\xB0\xA1  "), 7 + 3);
    // The code page is shared state, so it goes back before the next check. The same four bytes
    // are then two characters and two countable blanks.
    plat::ResetAnsiCodePage();
    EXPECT_EQ(prefix("\xB0\xA1  "), 14 + 2 * 3) << "no lead bytes in Windows-1252";
}

TEST_F(TextTest, MissingFontsMeasureZeroAndDrawNothing) {
    Rd().m_pDefaultFont = nullptr;
    Rd().m_pBoldFont = nullptr;
    Rd().m_StyleFonts[0] = nullptr;
    // Starts at 5 by 5 to show that a missing font writes zeros and does not leave the extent
    // untouched.
    TextExtent e{5, 5};
    Rd().MeasureText(2, "ab", &e, kFontKind1);
    EXPECT_EQ(e, (TextExtent{0, 0}));
    Rd().MeasureStyledText("ab", 2, &e, 0);
    EXPECT_EQ(e, (TextExtent{0, 0}));
    EXPECT_EQ(GetTextWidthW(u"ab"), 0);

    // The calls below cover the plain, outlined, printed, boxed, centred, wide and styled ways of
    // drawing. They must return without using the font pointers cleared above.
    Rd().DrawTextRGB(1, 1, 1, 1, 1, "a");
    Rd().DrawTextOutlinedRGB(1, 1, 1, 1, 1, "a");
    Rd().DrawTextColorW(1, 1, 0xFFFFFFFF, u"a");
    Rd().PrintTextRGB(1, 1, 1, 1, 1, "a");
    Rd().DrawTextInRect({1, 1, 9, 9}, 0, 0xFFFFFFFF, "a");
    Rd().DrawTextCenteredW(1, 1, 10, 10, 0xFFFFFFFF, u"a");
    Rd().DrawStringW(1, 1, 0xFFFFFFFF, u"a");
    Rd().DrawTextBoldOutlined(1, 1, 0xFFFFFFFF, "a");
    Rd().DrawStyledText(1, 1, "a", 0xFFFFFFFF, 8, 0, 0xFF000000);
    Rd().DrawTextCentered(1, 1, 10, 10, 0xFFFFFFFF, "a");
    EXPECT_TRUE(TextLines().empty());
}

}  // namespace
}  // namespace render_test
