/*
 * Checks FormatWide through a small variadic helper that packs call arguments into a va_list,
 * comparing each result with the exact expected text.
 */
#include "app/render/wide_format.h"

#include <gtest/gtest.h>

namespace {

std::u16string Formatted(size_t limit, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::u16string text = FormatWide(limit, format, args);
    va_end(args);
    return text;
}

TEST(WideFormatTest, ConversionsFollowTheWideRuntimeRules) {
    // Here %s and %ls take char16_t strings, while %S and %hs take narrow ones.
    EXPECT_EQ(Formatted(255, u"%s|%ls|%S|%hs", u"w1", u"w2", "n1", "n2"), u"w1|w2|n1|n2");
    EXPECT_EQ(Formatted(255, u"[%5s][%-4s][%.2s]", u"ab", u"c", u"xyz"), u"[   ab][c   ][xy]");
    EXPECT_EQ(Formatted(255, u"%c%c", u'\uAC00', u'b'), u"\uAC00b");
    EXPECT_EQ(Formatted(255, u"%d %05d %-3d| %u %x %X %lld", -7, 42, 1, 3u, 255, 255, 1LL << 40),
              u"-7 00042 1  | 3 ff FF 1099511627776");
    EXPECT_EQ(Formatted(255, u"%3.0f FPS %.3f %*d", 59.6, 1.0 / 3, 4, 9), u" 60 FPS 0.333    9");
    // An unknown conversion and a lone percent sign at the end are copied through as they stand.
    EXPECT_EQ(Formatted(255, u"100%% %q %"), u"100% %q %");
    EXPECT_EQ(Formatted(255, u"%s", static_cast<const char16_t*>(nullptr)), u"(null)");
    EXPECT_EQ(Formatted(4, u"%s and more", u"abcdef"), u"abcd") << "cut at the limit";
}

}  // namespace
