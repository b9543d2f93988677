/*
 * Checks how text is measured and laid out, first on the text functions alone and then through
 * fonts made by a recording device. Most cases use a face with fixed advances, so every expected
 * pixel follows from simple sums. One test opens the installed Liberation Sans and therefore
 * compares sizes with each other more than with fixed numbers. The device test installs its fake
 * face before it creates fonts, and the fixture removes it afterwards.
 */
#include <gtest/gtest.h>

#include "platform/gfx/font_text.h"
#include "tests/platform/gfx/record_fixture.h"
#include "tests/support/fake_font.h"

namespace plat::gfx {
namespace {

using testing::RecordDeviceTest;

// Glyphs advance 7 pixels, blanks 3, and a line is 13 high. "  ab" is thus 3 + 3 + 7 + 7 = 20
// wide.
FixedAdvanceFontFace FakeFace() {
    return FixedAdvanceFontFace(7, 3, 13);
}

struct MeasureCase {
    const char* name;
    std::u16string text;
    Rect rect;
    uint32_t format;
    Rect expected;
};

TEST(FontMeasureTest, ExtentLeavesTrailingBlanksOutAndFollowsTheLineRules) {
    using namespace text_format;
    // With a limit of 30, "aaa bbb" needs 21 + 3 + 21 = 45 and wraps into two lines, the wider
    // being 21. In "ab\ncd" as a single line the break adds no width: four glyphs give 28. The
    // rectangle starting at (5, 6) grows to 5 + 21 = 26 and 6 + 13 = 19.
    const MeasureCase cases[] = {
        {"trailing blanks take no width", u"ab  ", {}, CalcRect, {0, 0, 14, 13}},
        {"leading blanks do", u"  ab", {}, CalcRect, {0, 0, 20, 13}},
        {"blanks only: one line of no width", u"   ", {}, CalcRect, {0, 0, 0, 13}},
        {"empty text: empty extent", u"", {}, CalcRect, {0, 0, 0, 0}},
        {"line break: widest line, two lines", u"ab\ncde", {}, CalcRect, {0, 0, 21, 26}},
        {"a final line break adds an empty line", u"ab\n", {}, CalcRect, {0, 0, 14, 26}},
        {"single line: the break is no line", u"ab\ncd", {}, CalcRect | SingleLine, {0, 0, 28, 13}},
        {"left and top stay", u"abc", {5, 6, 5, 6}, CalcRect, {5, 6, 26, 19}},
        {"word break wraps after the blanks",
         u"aaa bbb",
         {0, 0, 30, 0},
         CalcRect | WordBreak,
         {0, 0, 21, 26}},
        {"a word wider than the limit stays whole",
         u"aaaaaaa b",
         {0, 0, 30, 0},
         CalcRect | WordBreak,
         {0, 0, 49, 26}},
        {"surrogate pair is one character", u"a\U0001F600", {}, CalcRect, {0, 0, 14, 13}},
    };
    for (const MeasureCase& c : cases) {
        SCOPED_TRACE(c.name);
        FixedAdvanceFontFace face = FakeFace();
        // Measuring writes its result into the rectangle, so each case works on a copy.
        Rect rect = c.rect;
        const int32_t height = MeasureTextRect(face, c.text, rect, c.format);
        EXPECT_EQ(rect, c.expected);
        // The return value is the height of the text, not the bottom edge: for the case starting
        // at y = 6 it is 13, not 19.
        EXPECT_EQ(height, c.expected.Height());
    }
}

TEST(FontMeasureTest, FullExtentCountsEveryBlank) {
    FixedAdvanceFontFace face = FakeFace();
    EXPECT_EQ(FullTextExtent(face, u" "), (TextExtent{3, 13}));
    EXPECT_EQ(FullTextExtent(face, u"ab  "), (TextExtent{20, 13}));
}

TEST(FontLayoutTest, AlignmentFlagsPlaceEachLine) {
    using namespace text_format;
    FixedAdvanceFontFace face = FakeFace();  // ascent 11
    // The box is 100 wide and 40 high. A glyph's y is its baseline, so the top line lies at 20 +
    // 11 = 31.
    const Rect box{10, 20, 110, 60};
    // "ab" is 14 wide, one line of 13.
    EXPECT_EQ(LayoutText(face, u"ab", box, 0),
              (std::vector<PlacedGlyph>{{U'a', 10, 31}, {U'b', 17, 31}}));
    // Centred, x is 10 + (100 - 14) / 2 = 53; flush right it is 110 - 14 = 96. Vertically centred,
    // the line's top is 20 + 27 / 2 = 33 in whole pixels, baseline 44; at the bottom it is 60 - 13
    // = 47, baseline 58.
    EXPECT_EQ(LayoutText(face, u"ab", box, Center)[0], (PlacedGlyph{U'a', 53, 31}));
    EXPECT_EQ(LayoutText(face, u"ab", box, Right)[0], (PlacedGlyph{U'a', 96, 31}));
    EXPECT_EQ(LayoutText(face, u"ab", box, VCenter)[0], (PlacedGlyph{U'a', 10, 44}));
    EXPECT_EQ(LayoutText(face, u"ab", box, Bottom)[0], (PlacedGlyph{U'a', 10, 58}));
    // Blanks move the pen but place nothing; the second line starts one cell lower.
    EXPECT_EQ(LayoutText(face, u"a b\nc", box, 0),
              (std::vector<PlacedGlyph>{{U'a', 10, 31}, {U'b', 20, 31}, {U'c', 10, 44}}));
}

TEST(FontFaceTest, LiberationSansHasTheCellHeightAskedForAndWholePixelAdvances) {
    const FontDesc regular{13, 0, 400, 1, false, 1, "arial"};
    const std::shared_ptr<FontFace> face = OpenFontFace(regular);
    ASSERT_NE(face, nullptr) << "Liberation Sans must be installed (fonts-liberation2)";
    EXPECT_EQ(face->CellHeight(), 13);
    EXPECT_GT(face->Ascent(), face->CellHeight() / 2);
    EXPECT_LT(face->Ascent(), face->CellHeight());
    EXPECT_GT(face->Advance(U'W'), face->Advance(U'i'));
    EXPECT_GT(face->Advance(U' '), 0);
    // The same description shares one face; a bold one is wider.
    EXPECT_EQ(OpenFontFace(regular), face);
    const std::shared_ptr<FontFace> bold = OpenFontFace({13, 0, 700, 1, false, 1, "Arial"});
    ASSERT_NE(bold, nullptr);
    EXPECT_GT(FullTextExtent(*bold, u"Velmor").width, FullTextExtent(*face, u"Velmor").width);

    const GlyphImage glyph = face->RenderGlyph(U'A');
    EXPECT_GT(glyph.width, 0);
    EXPECT_GT(glyph.top, 0);
    // The coverage holds one entry per pixel, with no padding at the end of a row.
    EXPECT_EQ(glyph.coverage.size(), static_cast<size_t>(glyph.width) * glyph.height);
}

class RecordFontTest : public RecordDeviceTest {
protected:
    void TearDown() override { RemoveFakeFont(); }
};

TEST_F(RecordFontTest, DeviceFontsMeasureWithTheInstalledFakeFace) {
    // The metrics depend on the description: both fonts advance 7 per glyph, but a bold blank is 5
    // wide instead of 3, and the line height follows the size asked for. This shows that each
    // device font uses its own description.
    InstallFakeFont([](const FontDesc& desc) {
        return FakeFontMetrics{7, desc.weight >= 700 ? 5 : 3, desc.height};
    });
    Ref<IFont> normal = device_->CreateFont({13, 0, 400, 1, false, 1, "arial"});
    Ref<IFont> bold = device_->CreateFont({22, 0, 700, 1, false, 1, "arial"});
    ASSERT_TRUE(normal && bold);
    // Only events after this mark count in the check that measuring records no text.
    const size_t mark = device_->Mark();

    Rect rect{};
    EXPECT_EQ(normal->DrawTextW(u"ab  ", rect, text_format::CalcRect, 0xFFFFFFFF), 13);
    EXPECT_EQ(rect, (Rect{0, 0, 14, 13}));
    rect = {};
    bold->DrawTextA("abc", rect, text_format::CalcRect, 0xFFFFFFFF);
    EXPECT_EQ(rect, (Rect{0, 0, 21, 22}));
    // Measuring draws nothing.
    EXPECT_TRUE(device_->Lines(EventKind::Text, mark).empty());

    // The desktop-style extent of a blank, which the calculated rectangle leaves out.
    EXPECT_EQ(FontTextExtent(normal->Desc(), u" "), (TextExtent{3, 13}));
    EXPECT_EQ(FontTextExtent(bold->Desc(), u" "), (TextExtent{5, 22}));
}

}  // namespace
}  // namespace plat::gfx
