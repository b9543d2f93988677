#include <gtest/gtest.h>

#include <cstring>

#include "corelibs/qzcommon/string_util.h"
#include "platform/core/clock.h"
#include "tests/support/fake_clock.h"

namespace {

TEST(FormatStringTest, LongResultsComeBackWholeUpToTheLimit) {
    const std::string five = FormatString("%s", std::string(5000, 'x').c_str());
    EXPECT_EQ(five, std::string(5000, 'x'));
    EXPECT_EQ(FormatString("%d-%s", 42, "ab"), "42-ab");
    // Exactly at and just past the end of the first buffer.
    EXPECT_EQ(FormatString("%4095d", 1).size(), 4095u);
    EXPECT_EQ(FormatString("%4096d", 1).size(), 4096u);
    // Past the limit the text is cut, never overrun.
    const std::string cut = FormatString("%1500000d", 7);
    ASSERT_EQ(cut.size(), kFormatStringLimit);
    EXPECT_EQ(cut.back(), ' ');
}

TEST(TrimStringTest, Cases) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"  a b \t\r", "a b"}, {" \t\r \r", ""}, {"", ""},
        {"x\n", "x\n"},        {"\r\nx", "\nx"}, {"\tkey", "key"},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        TrimString(text);
        EXPECT_EQ(text, c.out) << '"' << c.in << '"';
    }
}

TEST(ToLowerStringTest, OnlyAsciiLettersChange) {
    std::string text = "AbZ-09[@]\xC3\x80";
    ToLowerString(text);
    EXPECT_EQ(text, "abz-09[@]\xC3\x80");
}

TEST(SubStringTest, RangeIsClippedToTheText) {
    EXPECT_EQ(SubString("hello", 1, 3), "ell");
    EXPECT_EQ(SubString("hello", 3, 100), "lo");
    EXPECT_EQ(SubString("hello", 5, 1), "");
    EXPECT_EQ(SubString("hello", 99, 2), "");
}

TEST(RomanNumeralTest, Cases) {
    const struct {
        uint32_t number;
        const char* roman;
    } cases[] = {{1994, "MCMXCIV"},   {4, "IV"},      {0, ""},  {9, "IX"},
                 {3999, "MMMCMXCIX"}, {4000, "MMMM"}, {1, "I"}, {40, "XL"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ToRomanNumeral(c.number), c.roman) << c.number;
    }
}

TEST(VersionTest, PackAndFormat) {
    EXPECT_EQ(PackVersion(1, 2, 3, 4), 0x01020304u);
    EXPECT_EQ(FormatVersion(0x01020304), "1.2.3.4");
    EXPECT_EQ(FormatVersion(0), "0.0.0.0");
    EXPECT_EQ(FormatVersion(0xFFFEFDFC), "255.254.253.252");
    // Parts beyond a byte keep their low byte, as the packing of file versions does.
    EXPECT_EQ(PackVersion(257, 0, 0, 2), 0x01000002u);
}

TEST(HashNameNoCaseTest, KnownValuesAndCaseFolding) {
    EXPECT_EQ(HashNameNoCase("abc"), 0x0B885C8Bu);
    EXPECT_EQ(HashNameNoCase("ABC"), 0x0B885C8Bu);
    EXPECT_EQ(HashNameNoCase("AbC"), HashNameNoCase(std::string_view("aBc")));
    EXPECT_EQ(HashNameNoCase(""), 5381u);
    // Bytes from 0x80 count as negative values and are not folded.
    EXPECT_EQ(HashNameNoCase("\xE9"), 5381u * 33u - 23u);
    EXPECT_NE(HashNameNoCase("\xC9"), HashNameNoCase("\xE9"));
    // Only A-Z fold: "[" (0x5B) does not become "{" (0x7B).
    EXPECT_NE(HashNameNoCase("["), HashNameNoCase("{"));
}

TEST(FormatLocalTimeTest, FollowsTheProgramClock) {
    plat::FakeClock clock;
    // 2010-05-03 14:07:09 local, with the local time two hours ahead of UTC.
    clock.SetUnixTimeMs((plat::DaysFromCivil(2010, 5, 3) * 86400 + 12 * 3600 + 7 * 60 + 9) * 1000);
    clock.SetUtcOffsetSeconds(2 * 3600);
    plat::SetClock(&clock);
    EXPECT_STREQ(qzFormatLocalTime("%Y%m%d%H%M%S"), "20100503140709");
    EXPECT_STREQ(qzFormatLocalTime("%Y.%m.%d %H:%M:%S %a %j"), "2010.05.03 14:07:09 Mon 123");
    plat::SetClock(nullptr);
}

TEST(FormatLocalTimeTest, FormatsAndNeverOverruns) {
    const std::string year = qzFormatLocalTime("%Y");
    ASSERT_EQ(year.size(), 4u);
    EXPECT_GE(year, "2000");
    EXPECT_EQ(std::strlen(qzFormatLocalTime("%Y%m%d%H%M%S")), 14u);
    // A text that does not fit the 128-byte buffer gives an empty text.
    EXPECT_STREQ(qzFormatLocalTime(std::string(200, 'x').c_str()), "");
}

}  // namespace
