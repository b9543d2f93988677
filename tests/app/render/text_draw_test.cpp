/*
 * Checks the device's text calls by comparing the lines it recorded with lines built by Line().
 * The fixture's fake font makes each glyph 7 pixels wide, so widths can be worked out by hand:
 * "ab" is 14 and "abc" is 21. TextLines() returns what was drawn since mark_, so a test with
 * several steps moves the mark before each one it checks alone. Many cases run a narrow and a wide
 * call, which must record alike.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/render/render_device.h"
#include "tests/app/render/text_fixture.h"

namespace render_test {
namespace {

TEST_F(TextTest, OpaqueColoursAndPrintfFormatting) {
    // Separate red, green and blue give an opaque colour, 0xFF010203 here. The calls that take a
    // whole colour keep its alpha, even 0x01.
    Rd().DrawTextRGB(10, 20, 1, 2, 3, "v%d", 5);
    Rd().DrawTextColor(1, 2, 0x80112233, "%s!", "hi");
    // In a wide format %s takes a UTF-16 string and %S a narrow one.
    Rd().DrawTextRGBW(3, 4, 0xAA, 0xBB, 0xCC, u"%s=%d %S", u"hp", 7, "mp");
    Rd().DrawTextColorW(5, 6, 0x01020304, u"%c%%", u'z');
    // 2.25 is exact in binary and lies halfway, so it rounds to the even digit and prints 2.2.
    Rd().PrintTextRGBW(7, 8, 9, 9, 9, u"%.1f", 2.25);
    // This call does not format, so a percent sign in the text is drawn as it stands.
    Rd().DrawString(9, 10, 0xFF00FF00, "as %d is");
    EXPECT_EQ(TextLines(), (std::vector<std::string>{
                               Line("default", 10, 20, 0xFF010203, "v5"),
                               Line("default", 1, 2, 0x80112233, "hi!"),
                               Line("default", 3, 4, 0xFFAABBCC, "hp=7 mp"),
                               Line("default", 5, 6, 0x01020304, "z%"),
                               Line("default", 7, 8, 0xFF090909, "2.2"),
                               Line("default", 9, 10, 0xFF00FF00, "as %d is"),
                           }));
}

TEST_F(TextTest, FormattedTextStopsAt255Characters) {
    const std::string long_(300, 'x');
    // The 300 letters are cut and still drawn, not refused. The wide call has the same limit, also
    // when its text comes from a narrow string.
    Rd().DrawTextRGB(0, 0, 1, 1, 1, "%s", long_.c_str());
    Rd().DrawTextColorW(0, 0, kWhite, u"%S", long_.c_str());
    const auto lines = TextLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], Line("default", 0, 0, 0xFF010101, std::string(255, 'x')));
    EXPECT_EQ(lines[1], Line("default", 0, 0, kWhite, std::string(255, 'x')));
}

TEST_F(TextTest, OutlinesAndShadowsDrawFourCopiesFirst) {
    Rd().DrawTextOutlinedRGB(10, 20, 255, 255, 0, "o");
    Rd().DrawTextBoldOutlined(30, 40, 0xFF112233, "b");
    Rd().DrawTextLargeShadowedW(50, 60, 0xFF445566, u"L");
    // Each text is recorded as copies one pixel below, above, left and right, then the text
    // itself. It has to come last, or the copies would cover it.
    EXPECT_EQ(TextLines(), (std::vector<std::string>{
                               Line("default", 10, 21, kBlack, "o"),
                               Line("default", 10, 19, kBlack, "o"),
                               Line("default", 9, 20, kBlack, "o"),
                               Line("default", 11, 20, kBlack, "o"),
                               Line("default", 10, 20, 0xFFFFFF00, "o"),
                               Line("bold", 30, 41, kBlack, "b"),
                               Line("bold", 30, 39, kBlack, "b"),
                               Line("bold", 29, 40, kBlack, "b"),
                               Line("bold", 31, 40, kBlack, "b"),
                               Line("bold", 30, 40, 0xFF112233, "b"),
                               // Alpha 0xFF x 0.5 = 127.5, truncated to 0x7F.
                               Line("largebold", 50, 61, 0x7F000000, "L"),
                               Line("largebold", 50, 59, 0x7F000000, "L"),
                               Line("largebold", 49, 60, 0x7F000000, "L"),
                               Line("largebold", 51, 60, 0x7F000000, "L"),
                               Line("largebold", 50, 60, 0xFF445566, "L"),
                           }));
}

TEST_F(TextTest, ClippingCutsTheCallersStringBeforeTheFirstCharacterThatPassesTheWidth) {
    // The limit is inclusive: "abc" is 21 wide and stays whole at 21, but at 20 it is cut to "ab".
    // In code page 949 the two bytes B0 A1 are one character of 7 pixels, so two of them, 14, pass
    // a limit of 10 and one whole pair is left.
    const struct {
        const char* name;
        uint32_t codePage;
        std::string text;
        int maxWidth;
        std::string left;
    } cases[] = {
        {"cut after two characters", 1252, "abcdef", 20, "ab"},
        {"too-wide first character", 1252, "abc", 5, ""},
        {"a string that fits stays", 1252, "abc", 21, "abc"},
        {"double-byte pairs stay whole", 949, "\xB0\xA1\xB0\xA1", 10, "\xB0\xA1"},
        {"a lead byte at the end", 949, "a\xB0", 100, "a\xB0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(plat::SetAnsiCodePage(c.codePage));
        // A copy, because the call shortens the string by writing into the caller's buffer.
        std::string text = c.text;
        mark_ = Device()->Mark();
        Rd().DrawTextClipped(text.data(), 4, 5, 10, 20, 30, c.maxWidth);
        // Reading through c_str() stops at the terminator the call wrote; text.size() still gives
        // the old length.
        EXPECT_EQ(std::string(text.c_str()), c.left);
        // A line is recorded even when nothing is left of the string.
        ASSERT_EQ(TextLines().size(), 1u);
    }
    // The code page is shared by the process. TearDown resets it as well, which covers an
    // assertion that leaves the loop early.
    plat::ResetAnsiCodePage();

    std::u16string wide = u"abcdef";
    mark_ = Device()->Mark();
    Rd().DrawTextClippedW(wide.data(), 1, 2, 20);
    EXPECT_EQ(std::u16string(wide.c_str()), u"ab");
    EXPECT_EQ(TextLines(), std::vector<std::string>{Line("default", 1, 2, kWhite, "ab")});
}

TEST_F(TextTest, CentringTruncatesTowardZeroAndABoxOfMinusOneStaysPut) {
    // "ab": 14 x 13.
    Rd().DrawTextCentered(100, 50, 40, 33, kWhite, "%s", "ab");     // +13, +10
    Rd().DrawTextCentered(100, 50, -1, -1, kWhite, "ab");           // unshifted
    // (11 - 14) / 2 = -1.5 becomes -1, so x is 99; rounding down would give 98.
    Rd().DrawTextCentered(100, 50, 11, 10, kWhite, "ab");           // -1.5 -> -1, -1.5 -> -1
    Rd().DrawTextCenteredW(0, 0, 20, 19, kWhite, u"%s", u"ab");     // +3, +3
    Rd().DrawTextBoldOutlinedCentered(0, 0, 24, -1, kWhite, "ab");  // +5, measured as default
    const auto lines = TextLines();
    // Four plain draws give one line each and the outlined one gives five, so its text is the
    // last, at index 8. Its x is (24 - 14) / 2 = 5, and the -1 leaves y alone.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], Line("default", 113, 60, kWhite, "ab"));
    EXPECT_EQ(lines[1], Line("default", 100, 50, kWhite, "ab"));
    EXPECT_EQ(lines[2], Line("default", 99, 49, kWhite, "ab"));
    EXPECT_EQ(lines[3], Line("default", 3, 3, kWhite, "ab"));
    EXPECT_EQ(lines[8], Line("bold", 5, 0, kWhite, "ab"));
}

TEST_F(TextTest, StyledTextAlignsAndOutlinesByItsFlags) {
    // "abc" in style font 0: 21 x 16.
    const struct {
        // Flag 4 centres on the point: 21 / 2 is truncated to 10, so x is 90, and y is 50 - 8 =
        // 42. Flag 2 ends the text at the point, 100 - 21 = 79. With both, 2 decides x and 4 still
        // centres y. Flag 8 adds the outline in the last argument's colour.
        uint32_t flags;
        std::vector<std::string> lines;
    } cases[] = {
        {0, {Line("style0", 100, 50, kWhite, "abc")}},
        {4, {Line("style0", 90, 42, kWhite, "abc")}},
        {2, {Line("style0", 79, 50, kWhite, "abc")}},
        {6, {Line("style0", 79, 42, kWhite, "abc")}},
        {8,
         {Line("style0", 100, 51, 0xFF0000FF, "abc"), Line("style0", 100, 49, 0xFF0000FF, "abc"),
          Line("style0", 99, 50, 0xFF0000FF, "abc"), Line("style0", 101, 50, 0xFF0000FF, "abc"),
          Line("style0", 100, 50, kWhite, "abc")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        mark_ = Device()->Mark();
        Rd().DrawStyledText(100, 50, "abc", kWhite, c.flags, 0, 0xFF0000FF);
        EXPECT_EQ(TextLines(), c.lines);
        mark_ = Device()->Mark();
        Rd().DrawStyledTextW(100, 50, u"abc", kWhite, c.flags, 0, 0xFF0000FF);
        EXPECT_EQ(TextLines(), c.lines) << "wide";
    }
    mark_ = Device()->Mark();
    // There are two style fonts, so 0 and 1 are the valid indexes; -1 must be refused as well as 2
    // and 5.
    Rd().DrawStyledText(100, 50, "abc", kWhite, 0, 2, kBlack);
    Rd().DrawStyledText(100, 50, "abc", kWhite, 0, -1, kBlack);
    Rd().DrawStyledTextW(100, 50, u"abc", kWhite, 0, 5, kBlack);
    EXPECT_TRUE(TextLines().empty()) << "an index past the list draws nothing";

    // Here the style is passed as an object instead of being looked up by number.
    Rd().DrawTextInStyleW(10, 10, u"ab", ButtonTextStyle{0xFF010101, kBlack, 1, 0});
    EXPECT_EQ(TextLines(), std::vector<std::string>{Line("style1", 10, 10, 0xFF010101, "ab")});
}

TEST_F(TextTest, TextInARectangleKeepsTheCallersRectangleAndFlags) {
    Rd().DrawTextInRect({1, 2, 30, 40}, plat::gfx::text_format::Center, kWhite, "n%d", 1);
    const auto lines = TextLines();
    ASSERT_EQ(lines.size(), 1u);
    // rfind from position 0 asks whether the line starts with this text, so what follows the flags
    // is not compared.
    EXPECT_EQ(lines[0].rfind("text font:default (1,2,30,40) Center", 0), 0u) << lines[0];
}

}  // namespace
}  // namespace render_test
