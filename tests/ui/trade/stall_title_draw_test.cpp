// The stall title on the record backend with the fixed-advance fake font (glyphs 7 pixels,
// blanks 3): wrapped between characters once a line grows wider than 146 pixels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/render/render_device.h"
#include "tests/app/render/text_fixture.h"
#include "ui/trade/stall_cells.h"

namespace render_test {
namespace {

class StallTitleDrawTest : public TextTest {
protected:
    // Measured from the font rather than written as a number, so the expected line positions
    // follow the font's height.
    int32_t LineHeight() {
        TextExtent extent;
        Rd().MeasureTextW(u"a", 1, &extent, kFontDefault);
        return extent.height;
    }
};

// The limit itself still fits: 20 * 7 + 2 * 3 = 146, and only a wider line is wrapped.
TEST_F(StallTitleDrawTest, ATitleExactlyAtTheLimitStaysOnOneLine) {
    // 20 glyphs and 2 blanks: 146 pixels.
    DrawWrappedTextW(u"abcdefghij  klmnopqrst", 30, 40, 0xFFFFFFFFu);
    EXPECT_EQ(TextLines(), std::vector<std::string>{
                               Line("default", 30, 40, 0xFFFFFFFF, "abcdefghij  klmnopqrst")});
}

TEST_F(StallTitleDrawTest, OneMoreCharacterMovesTheOverflowToTheNextLine) {
    // The 21st glyph makes 153 pixels. It moves down alone, since the break falls between
    // characters and not at the blanks.
    DrawWrappedTextW(u"abcdefghij  klmnopqrstu", 30, 40, 0xFFCCFF66u);
    // Lines are set 3 pixels apart, below the height of the text.
    const int32_t next = 40 + LineHeight() + 3;
    EXPECT_EQ(TextLines(), (std::vector<std::string>{
                               Line("default", 30, 40, 0xFFCCFF66, "abcdefghij  klmnopqrst"),
                               Line("default", 30, next, 0xFFCCFF66, "u")}));
}

TEST_F(StallTitleDrawTest, LongTitlesTakeAsManyLinesAsTheyNeedAndEmptyOnesNone) {
    // 45 glyphs: 20, 20 and 5 a line.
    const std::u16string title(45, u'x');
    // 20 glyphs take 140 pixels and a 21st would make 147, so each full line holds 20.
    DrawWrappedTextW(title.c_str(), 0, 0, 0xFFFFFFFFu);
    const int32_t step = LineHeight() + 3;
    EXPECT_EQ(TextLines(), (std::vector<std::string>{
                               Line("default", 0, 0, 0xFFFFFFFF, std::string(20, 'x')),
                               Line("default", 0, step, 0xFFFFFFFF, std::string(20, 'x')),
                               Line("default", 0, 2 * step, 0xFFFFFFFF, std::string(5, 'x'))}));
    // The mark moves past the three lines above, so TextLines reports only what is drawn from here
    // on.
    mark_ = Device()->Mark();
    DrawWrappedTextW(u"", 0, 0, 0xFFFFFFFFu);
    // A null title is accepted and draws nothing, like an empty one.
    DrawWrappedTextW(nullptr, 0, 0, 0xFFFFFFFFu);
    EXPECT_TRUE(TextLines().empty());
}

}  // namespace
}  // namespace render_test
