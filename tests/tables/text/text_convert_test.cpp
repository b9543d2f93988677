/*
 * Checks the text conversions between UTF-16 and the ANSI code page, the message parameters filled
 * through them, and the readers that walk lists of zero-terminated strings. The fixture clears the
 * shared parameters around each test and puts the code page back afterwards, so a test that needs
 * Korean text selects that page itself. Destinations are often pre-filled with a marker or an old
 * value, which tells a cleared result from one left untouched.
 */
#include "tables/text/text_convert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/code_page.h"
#include "tables/text/msg_params.h"

namespace {

class TextConvertTest : public ::testing::Test {
protected:
    void SetUp() override { ResetMsgParams(); }
    void TearDown() override {
        ResetMsgParams();
        plat::ResetAnsiCodePage();
    }
};

TEST_F(TextConvertTest, ConversionsThatDoNotFitLeaveTheDestinationEmpty) {
    plat::SetAnsiCodePage(plat::kCodePageKorean);
    const struct {
        const char* name;
        std::u16string wide;
        // Counts bytes including the terminator: two hangul take 2 * 2 + 1 = 5, so 4 is one short
        // even though the text itself would fill it exactly.
        size_t capacity;
        bool fits;
    } cases[] = {
        {"ascii under", u"abc", 4, true},
        {"ascii at n", u"abcd", 4, false},
        {"hangul, 2 bytes each", u"가나", 5, true},
        {"hangul at n bytes", u"가나", 4, false},
        {"empty", u"", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string ansi = plat::Utf16ToAnsi(c.wide);
        char narrow[16];
        // The marker bytes make a write past the capacity visible at narrow[c.capacity]; the
        // largest capacity, 5, stays well inside the 16 bytes.
        std::memset(narrow, 'z', sizeof narrow);
        EXPECT_EQ(WideToAnsi(narrow, c.capacity, c.wide.c_str()), c.fits ? ansi.size() : 0u);
        EXPECT_EQ(std::string(narrow), c.fits ? ansi : "");
        EXPECT_EQ(narrow[c.capacity], 'z') << "nothing past n";

        // The same text back: units count, not bytes.
        const size_t units = c.wide.size() + (c.fits ? 1 : 0);
        // A fitting row gets room for its text and terminator, a failing one lacks the
        // terminator's unit: the two hangul get 3 units or 2.
        char16_t wide[16];
        std::fill(std::begin(wide), std::end(wide), u'z');
        AnsiToWide(wide, units, ansi.c_str());
        EXPECT_EQ(std::u16string(wide), c.fits ? c.wide : u"");
        EXPECT_EQ(wide[units], u'z');
    }
}

TEST_F(TextConvertTest, CopyAnsiToWideKeepsTheOldNameForAnEmptyOne) {
    CopyAnsiToWide("Bob", g_MsgParams.ParamP);
    EXPECT_EQ(std::u16string(g_MsgParams.ParamP), u"Bob");
    CopyAnsiToWide("", g_MsgParams.ParamP);
    CopyAnsiToWide(nullptr, g_MsgParams.ParamP);
    EXPECT_EQ(std::u16string(g_MsgParams.ParamP), u"Bob");

    // A short destination cuts the converted name, here to three letters and the terminator,
    // whereas passing the 128-unit limit below empties it.
    char16_t small[4];
    CopyAnsiToWide("Alexander", small);
    EXPECT_EQ(std::u16string(small), u"Ale");
    // A name needing 128 units or more converts to nothing.
    CopyAnsiToWide(std::string(128, 'n').c_str(), g_MsgParams.ParamP);
    EXPECT_EQ(std::u16string(g_MsgParams.ParamP), u"");
}

// Plain ASCII is widened directly, anything else goes through the code page: both give the
// same text and the same 128-unit limit.
TEST_F(TextConvertTest, CopyAnsiToWideHasOneLimitForAsciiAndConvertedNames) {
    plat::SetAnsiCodePage(plat::kCodePageKorean);
    const std::string hangul = plat::Utf16ToAnsi(u"가");  // two bytes, one unit
    const struct {
        const char* name;
        std::string ansi;
        // The limit counts units with the terminator, not bytes: 126 letters and one hangul are
        // 128 bytes but 127 units, so they fit, while one more letter makes 128 units and gives an
        // empty text.
        std::u16string expected;
    } cases[] = {
        {"ascii, 127 units", std::string(127, 'a'), std::u16string(127, u'a')},
        {"ascii, 128 units", std::string(128, 'a'), u""},
        {"ascii, 200 units", std::string(200, 'a'), u""},
        {"ascii then hangul", "Kim " + hangul, u"Kim 가"},
        {"126 ascii and hangul", std::string(126, 'a') + hangul, std::u16string(126, u'a') + u"가"},
        {"127 ascii and hangul", std::string(127, 'a') + hangul, u""},
        {"hangul first", hangul + "b", u"가b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this fill, an empty result could be left over from an earlier row instead of
        // written by the call.
        std::fill(std::begin(g_MsgParams.ParamP), std::end(g_MsgParams.ParamP), u'z');
        CopyAnsiToWide(c.ansi.c_str(), g_MsgParams.ParamP);
        EXPECT_EQ(std::u16string(g_MsgParams.ParamP), c.expected);
    }
}

TEST_F(TextConvertTest, SetMsgParamIKeepsTheOldValueForAnEmptyText) {
    SetMsgParamI(u"item");
    EXPECT_STREQ(g_MsgParams.ParamI, "item");
    SetMsgParamI(u"");
    SetMsgParamI(nullptr);
    EXPECT_STREQ(g_MsgParams.ParamI, "item");
    EXPECT_STREQ(g_MsgParams2.ParamI, "");
}

TEST_F(TextConvertTest, TakePackedStringWalksAPackedList) {
    const char packed[] = "Bob\0\0Eve";  // "Bob", an empty string, then "Eve" without its end
    // Leaves out the literal's own terminator at index 8, so "Eve" in bytes 5 to 7 is ended by
    // this bound alone.
    const char* end = packed + 8;
    char name[16] = "old";
    const char* p = TakePackedString(packed, end, name, sizeof name);
    EXPECT_STREQ(name, "Bob");
    EXPECT_EQ(p, packed + 4);
    // The empty string is not stepped over.
    EXPECT_EQ(TakePackedString(p, end, name, sizeof name), p);
    // The pointer does not advance on an empty string, so a loop over a list must stop there or it
    // would repeat forever.
    EXPECT_EQ(TakePackedString(p, end, name, sizeof name), p);
    EXPECT_STREQ(name, "Bob");
    // A string cut by the end of the list is taken up to it.
    EXPECT_EQ(TakePackedString(packed + 5, end, name, sizeof name), end);
    EXPECT_STREQ(name, "Eve");
    // A string longer than the destination is cut there, but stepped over whole.
    char small[3];
    EXPECT_EQ(TakePackedString(packed, end, small, sizeof small), packed + 4);
    EXPECT_STREQ(small, "Bo");
    // With a null destination or no capacity nothing is consumed, and the start comes back.
    EXPECT_EQ(TakePackedString(packed, end, nullptr, 8), packed);
    EXPECT_EQ(TakePackedString(packed, end, small, 0), packed);
    EXPECT_EQ(TakePackedString(end, end, small, sizeof small), end);
}

TEST_F(TextConvertTest, TakePackedStringWCountsUnits) {
    const char16_t packed[] = u"가나\0b";
    // Here the end takes in the literal's terminator at index 4, so the second call steps over it
    // and lands exactly on the end.
    const char16_t* end = packed + 5;
    char16_t out[8];
    const char16_t* p = TakePackedStringW(packed, end, out, 8);
    EXPECT_EQ(std::u16string(out), u"가나");
    EXPECT_EQ(p, packed + 3);
    EXPECT_EQ(TakePackedStringW(p, end, out, 8), end);
    EXPECT_EQ(std::u16string(out), u"b");
}

}  // namespace
