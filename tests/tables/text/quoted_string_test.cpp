/*
 * Runs the narrow and the UTF-16 quoted string parser over the same sources and expects the same
 * text and the same end position from both. The other tests cover a source without a quote and one
 * longer than the parser reads.
 */
#include "tables/text/quoted_string.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>

namespace {

TEST(QuotedStringTest, ReadsTheFirstQuotedToken) {
    // Inside the quotes a doubled quote stands for one. In the first case the opening quote is at
    // 3 and the closing one at 9, so the pointer lands on 10, just past it; with an unclosed quote
    // it lands on the terminator.
    const struct {
        const char* source;
        const char* output;
        long position;  // of the returned pointer in the source
    } cases[] = {
        {"12 \"hello\" rest", "hello", 10},
        {"\"a\"\"b\"", "a\"b", 6},
        {"\"\"", "\"", 2},
        {"\"\"\"\"", "\"", 4},
        {"\"a\" 5", "a", 2},  // one unit: the closing quote's own position
        {"\"ab\" 5", "ab", 4},
        {"x \"open to the end", "open to the end", 18},
        {"\"\"\"a\"", "\"a", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        char output[2048];
        // The 'z' filling proves that the parser writes the terminator itself.
        std::memset(output, 'z', sizeof output);
        const char* end = ParseQuotedString(output, c.source);
        EXPECT_STREQ(output, c.output);
        EXPECT_EQ(end - c.source, c.position);

        // Widening unit by unit is enough because the sources are plain ASCII.
        const std::u16string wide(c.source, c.source + std::strlen(c.source));
        char16_t wideOutput[2048];
        std::fill(std::begin(wideOutput), std::end(wideOutput), u'z');
        const char16_t* wideEnd = ParseQuotedStringW(wideOutput, wide.c_str());
        EXPECT_EQ(std::u16string(wideOutput),
                  std::u16string(c.output, c.output + std::strlen(c.output)));
        EXPECT_EQ(wideEnd - wide.c_str(), c.position);
    }
}

TEST(QuotedStringTest, WithoutAQuoteTheOutputStaysAsItWas) {
    char output[2048] = "before";
    const char* source = "no quotes";
    // Getting the source pointer back unchanged is how a caller can tell that no quote was found.
    EXPECT_EQ(ParseQuotedString(output, source), source);
    EXPECT_STREQ(output, "before");

    char16_t wideOutput[2048] = u"before";
    const char16_t* wideSource = u"";
    EXPECT_EQ(ParseQuotedStringW(wideOutput, wideSource), wideSource);
    EXPECT_EQ(std::u16string(wideOutput), u"before");
}

// The opening quote uses one of the 2047 units, which leaves 2046 letters; the closing quote at
// 3001 is never reached.
TEST(QuotedStringTest, ReadsOnly2047UnitsOfTheSource) {
    const std::string source = "\"" + std::string(3000, 'a') + "\"";
    std::string output(2048, 'z');
    const char* end = ParseQuotedString(output.data(), source.c_str());
    EXPECT_EQ(std::strlen(output.c_str()), 2046u);
    EXPECT_EQ(end - source.c_str(), 2047);
}

}  // namespace
