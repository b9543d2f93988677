/*
 * Checks the formatters that put a text, a number or a list of values into a message. A conversion
 * they do not expect is copied through as ordinary characters, and the result is cut to a byte
 * limit that counts the terminator.
 */
#include "tables/text/safe_format.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/code_page.h"

namespace {

TEST(SafeFormatTest, FillsOnlyTheExpectedConversion) {
    // One text fills one "%s", so a second one stays as written. A width makes a conversion
    // unknown, "%%" becomes a single percent sign, and "%n" is copied without using up the value.
    const struct {
        const char* format;
        const char* expected;
    } cases[] = {
        {"%s learned", "Fireball learned"},
        {"100%% %s", "100% Fireball"},
        {"%s and %s", "Fireball and %s"},
        {"%999999s", "%999999s"},
        {"%n%s", "%nFireball"},
        {"%d %s", "%d Fireball"},
        {"ends with %", "ends with %"},
        {"%", "%"},
        {"no conversion", "no conversion"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatMessageWithText(c.format, "Fireball"), c.expected);
    }
}

TEST(SafeFormatTest, FillsANumber) {
    // In "%%d" the two percent signs are taken as a pair first, so the "d" is ordinary text and
    // the 8 is not used.
    const struct {
        const char* format;
        const char* expected;
    } cases[] = {
        {"wait %d minutes", "wait 8 minutes"},
        {"%i/%d", "8/%d"},
        {"%s %d", "%s 8"},
        {"%5d", "%5d"},
        {"%%d", "%d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatMessageWithNumber(c.format, 8), c.expected);
    }
    EXPECT_EQ(FormatMessageWithNumber("%d", -2147483648LL), "-2147483648");
}

TEST(SafeFormatTest, FillsSeveralValuesInOrderEachOnlyInAConversionOfItsKind) {
    // A conversion that does not suit the next value is copied and the value waits: in "%s %d %s"
    // the 3 skips to "%d", "Wolf" follows, and the third value is dropped for want of a place.
    const struct {
        const char* format;
        const char* expected;
    } cases[] = {
        {"%d %s in %s", "3 Wolf in North, South"},
        {"%s %d %s", "%s 3 Wolf"},  // the first value is a number: "%s" cannot take it
        {"%d %s in %s and %s", "3 Wolf in North, South and %s"},
        {"%d%%%n%s", "3%%nWolf"},
        {"%u: %s", "3: Wolf"},
        {"none", "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatMessageWithArguments(c.format, {3, "Wolf", std::string("North, South")}),
                  c.expected);
    }
    EXPECT_EQ(FormatMessageWithArguments("%s", {std::string(400, 'a')}).size(),
              kFormattedMessageBytes - 1);
    // An unsigned value above the signed 32-bit range must not turn negative, while -1 must keep
    // its sign.
    EXPECT_EQ(FormatMessageWithArguments("%d/%d", {uint32_t{4000000000u}, -1}), "4000000000/-1");
}

TEST(SafeFormatTest, CutsToTheBufferOnAWholeCharacter) {
    const std::string longName(400, 'a');
    EXPECT_EQ(FormatMessageWithText("%s", longName).size(), kFormattedMessageBytes - 1);
    // The limit also holds for a format without any conversion.
    EXPECT_EQ(FormatMessageWithText(std::string(1000, 'x'), "").size(), kFormattedMessageBytes - 1);

    ASSERT_TRUE(plat::SetAnsiCodePage(949));
    // 258 single bytes, then a two-byte character that would end on byte 260: it is left out.
    const std::string korean = std::string(258, 'a') + "\xB0\xA1";
    EXPECT_EQ(FormatMessageWithText("%s", korean), std::string(258, 'a'));
    // The code page is shared by the whole process, so it is put back for the tests that follow.
    plat::ResetAnsiCodePage();

    // A limit of 4 leaves three bytes beside the terminator, so nothing of "def" fits.
    EXPECT_EQ(FormatMessageWithText("abc%s", "def", 4), "abc");
    EXPECT_EQ(FormatMessageWithText("abc", "", 0), "");
}

}  // namespace
