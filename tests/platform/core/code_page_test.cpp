/*
 * Checks conversion between code page bytes, UTF-16 and UTF-8 for Windows-1252, Korean 949 and
 * UTF-8 itself (65001). Some functions take the page as an argument; the Ansi ones use a
 * program-wide setting, which the fixture resets after each test. The tables cover text that must
 * survive both ways, characters the target page lacks and malformed input, and a run of
 * pseudo-random bytes follows.
 */
#include "platform/core/code_page.h"

#include <gtest/gtest.h>

#include "platform/core/crt_rand.h"

namespace {

class CodePageTest : public ::testing::Test {
protected:
    void TearDown() override { plat::ResetAnsiCodePage(); }
};

// Text that each code page holds: the bytes in the page, the same text in UTF-16 and UTF-8.
TEST_F(CodePageTest, RoundTripsOfRepresentableText) {
    struct Case {
        uint32_t codePage;
        std::string bytes;
        std::u16string utf16;
        std::string utf8;
    };
    // Literals are split where a hex digit follows an escape: \xDF and a following "e" would
    // otherwise be read as one longer escape. The text with an embedded zero passes its length 3,
    // because a plain literal would end after "a".
    const Case cases[] = {
        {1252,
         "Gr\xF6\xDF"
         "e",
         u"Größe",
         "Gr\xC3\xB6\xC3\x9F"
         "e"},
        {1252, "\x80 \x9F \xFF", u"\u20AC \u0178 \u00FF", "\xE2\x82\xAC \xC5\xB8 \xC3\xBF"},
        // The bytes the page leaves undefined still come back unchanged.
        {1252, "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D",
         "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        {1252, "", u"", ""},
        {1252, std::string("a\0b", 3), std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
        {949, "\xB0\xA1 \xB1\xDD\xC1\xF6\xBE\xEE", u"\uAC00 \uAE08\uC9C0\uC5B4",
         "\xEA\xB0\x80 \xEA\xB8\x88\xEC\xA7\x80\xEC\x96\xB4"},
        {949,
         "Gr"
         "\xA8\xA1",
         u"Gr\u00C6", "Gr\xC3\x86"},
        {65001,
         "Gr\xC3\xB6\xC3\x9F"
         "e \xF0\x9F\x98\x80",
         u"Größe \U0001F600",
         "Gr\xC3\xB6\xC3\x9F"
         "e \xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code page " << c.codePage << " \"" << c.utf8 << "\"");
        EXPECT_EQ(plat::CodePageToUtf16(c.codePage, c.bytes), c.utf16);
        EXPECT_EQ(plat::Utf16ToCodePage(c.codePage, c.utf16), c.bytes);
        // Must come before the four Ansi calls below, which take no page. UTF-8 is accepted as the
        // ANSI page too.
        ASSERT_TRUE(plat::SetAnsiCodePage(c.codePage));
        EXPECT_EQ(plat::AnsiToUtf16(c.bytes), c.utf16);
        EXPECT_EQ(plat::Utf16ToAnsi(c.utf16), c.bytes);
        EXPECT_EQ(plat::AnsiToUtf8(c.bytes), c.utf8);
        EXPECT_EQ(plat::Utf8ToAnsi(c.utf8), c.bytes);
        EXPECT_EQ(plat::Utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(plat::Utf16ToUtf8(c.utf16), c.utf8);
    }
}

// A character the target cannot hold becomes "?" in ANSI, one per character.
TEST_F(CodePageTest, UnmappableCharactersBecomeQuestionMarks) {
    struct Case {
        uint32_t codePage;
        std::u16string utf16;
        std::string expected;
    };
    // U+1F600 takes two UTF-16 units but gives a single "?". In the fourth row the euro sign
    // exists in 1252 as 0x80 and stays, while the character after it is replaced.
    const Case cases[] = {
        {1252, u"\uAC00", "?"},           {1252, u"x\u0100y", "x?y"},
        {1252, u"\U0001F600!", "?!"},  // a surrogate pair is one character
        {1252, u"\u20AC\u4E2D", "\x80?"}, {949, u"\u00F6", "?"},  // no ö in the Korean page
        {949, u"a\u0E01b", "a?b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::Utf16ToCodePage(c.codePage, c.utf16), c.expected)
            << c.codePage << " " << plat::Utf16ToUtf8(c.utf16);
    }
    // Through UTF-8 the same way.
    EXPECT_EQ(plat::Utf8ToAnsi("Gr\xC3\xB6\xC3\x9F"
                               "e \xEA\xB0\x80"),
              "Gr\xF6\xDF"
              "e ?");
}

TEST_F(CodePageTest, InvalidInputIsReplacedNotFatal) {
    struct Case {
        uint32_t codePage;
        std::string bytes;
        std::u16string expected;
    };
    // The replacement is counted per bad byte here: the two bytes of the overlong form give two
    // U+FFFD, the encoded surrogate three. A bad byte must not swallow its neighbour, so the "a"
    // after 0xFF is kept.
    const Case cases[] = {
        {65001,
         "a\xFF"
         "b",
         u"a\uFFFDb"},
        {65001, "\xC3", u"\uFFFD"},                      // cut off at the end
        {65001, "\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong "/"
        {65001, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
        {949, "a\xB0", u"a\uFFFD"},                      // lead byte without its trail
        {949,
         "\xFF"
         "a",
         u"\uFFFD"
         "a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::CodePageToUtf16(c.codePage, c.bytes), c.expected) << c.codePage;
    }
    // Lone surrogates cannot be written as they are.
    EXPECT_EQ(plat::Utf16ToUtf8(u"a\xD800"
                                "b"),
              "a\xEF\xBF\xBD"
              "b");
    // EF BF BD is U+FFFD in UTF-8. The code pages below have no such character and get "?"
    // instead.
    EXPECT_EQ(plat::Utf16ToUtf8(u"\xDC00"), "\xEF\xBF\xBD");
    EXPECT_EQ(plat::Utf16ToCodePage(1252, u"a\xD800"), "a?");
    EXPECT_EQ(plat::Utf16ToCodePage(949,
                                    u"\xDBFF"
                                    "b"),
              "?b");
}

TEST_F(CodePageTest, ArbitraryBytesNeverCrashAnyConversion) {
    // The fixed seed gives the same 300 inputs on each run, so a failure can be repeated.
    plat::CrtRand r(7);
    for (int i = 0; i < 300; ++i) {
        std::string bytes(static_cast<size_t>(r.Next() % 40), '\0');
        for (char& b : bytes) {
            b = static_cast<char>(r.Next() & 0xFF);
        }
        // Lengths run from 0 to 39; with an odd length the last byte has no partner and is left
        // out.
        std::u16string units(bytes.size() / 2, u'\0');
        for (size_t k = 0; k < units.size(); ++k) {
            // The first byte is the high half: AC 00 becomes U+AC00. Without the unsigned casts a
            // byte from 0x80 up could be sign-extended and spoil the other half.
            units[k] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * k]) << 8 |
                                             static_cast<unsigned char>(bytes[2 * k + 1]));
        }
        for (uint32_t page : {1252u, 949u, 65001u}) {
            const std::u16string decoded = plat::CodePageToUtf16(page, bytes);
            // No byte may yield more than one unit; even a four-byte UTF-8 sequence gives only
            // two.
            EXPECT_LE(decoded.size(), bytes.size());
            // The result is not compared, since these units may hold lone surrogates; the call
            // only has to return.
            plat::Utf16ToCodePage(page, units);
        }
        // Every byte string survives Windows-1252 unchanged.
        EXPECT_EQ(plat::Utf16ToCodePage(1252, plat::CodePageToUtf16(1252, bytes)), bytes);
    }
}

TEST_F(CodePageTest, AnsiCodePageIsASettingThatRefusesUnknownPages) {
    EXPECT_EQ(plat::AnsiCodePage(), plat::kCodePageWestern);
    // The same two bytes are two characters in 1252 and one in 949, so they show which page is
    // active.
    EXPECT_EQ(plat::AnsiToUtf16("\xB0\xA1"), u"\u00B0\u00A1");
    ASSERT_TRUE(plat::SetAnsiCodePage(plat::kCodePageKorean));
    EXPECT_EQ(plat::AnsiToUtf16("\xB0\xA1"), u"\uAC00");
    // A refused page must leave the earlier choice in force, as the next line checks.
    EXPECT_FALSE(plat::SetAnsiCodePage(4242));
    EXPECT_EQ(plat::AnsiCodePage(), plat::kCodePageKorean);
    plat::ResetAnsiCodePage();
    EXPECT_EQ(plat::AnsiCodePage(), plat::kCodePageWestern);
}

}  // namespace
