/*
 * Tests a reader that turns UTF-16 or UTF-8 text files into UTF-16 lines of limited length. A
 * helper opens a file and collects reads until the reader reports the end, and a table compares
 * the list with the expected parts. The last tests cover a missing file and a name in the wrong
 * case.
 */
#include "platform/core/utf16_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tools/writers/utf16_text_writer.h"

namespace {

using velmor::test::Utf16LeBytes;
using velmor::test::Utf8WithMarkBytes;

std::vector<std::u16string> ReadAll(const std::string& path, size_t maxUnits) {
    plat::Utf16LineReader reader;
    // An ASSERT cannot be used here, because it needs a function that returns void.
    EXPECT_TRUE(reader.Open(path));
    std::vector<std::u16string> reads;
    std::u16string line;
    while (reader.ReadLine(line, maxUnits)) {
        reads.push_back(line);
        // Stops a reader that never reports the end from looping for ever.
        if (reads.size() > 100) {
            ADD_FAILURE() << "no end";
            break;
        }
    }
    return reads;
}

TEST(Utf16LineReaderTest, ReadsLinesInEveryEncodingTheMarkNames) {
    struct Case {
        const char* name;
        std::string bytes;
        size_t maxUnits;
        std::vector<std::u16string> reads;
    };
    // The limit counts UTF-16 units, with CR LF as one: ab plus its line end fills a limit of 3.
    // Each malformed UTF-8 sequence gives one U+FFFD, not one per byte, so C0 AF and ED A0 80 give
    // two. The broken text is split before the A because A would otherwise be read as a further
    // hex digit.
    const std::vector<Case> cases = {
        {"utf-16 with mark, CR LF kept as LF",
         Utf16LeBytes(u"one\r\ntwo\r\n"),
         255,
         {u"one\n", u"two\n"}},
        {"no mark is utf-16", Utf16LeBytes(u"one\r\ntwo", false), 255, {u"one\n", u"two"}},
        {"utf-8 with mark", Utf8WithMarkBytes("caf\xC3\xA9\r\nx"), 255, {u"caf\u00E9\n", u"x"}},
        {"a long line comes in parts", Utf16LeBytes(u"abcdefg\r\n"), 3, {u"abc", u"def", u"g\n"}},
        {"CR LF at the limit counts once", Utf16LeBytes(u"ab\r\nc"), 3, {u"ab\n", u"c"}},
        {"a lone CR stays", Utf16LeBytes(u"a\rb"), 255, {u"a\rb"}},
        {"a blank line is its line end", Utf16LeBytes(u"\r\n\r\nz"), 255, {u"\n", u"\n", u"z"}},
        {"odd last byte dropped", Utf16LeBytes(u"AB") + "C", 255, {u"AB"}},
        {"only a mark", Utf16LeBytes(u""), 255, {}},
        {"empty file", "", 255, {}},
        {"broken utf-8 becomes U+FFFD",
         Utf8WithMarkBytes("\xC3"
                           "A\xFF\xE2\x82"),
         255,
         {u"\uFFFDA\uFFFD\uFFFD"}},
        {"overlong and surrogate utf-8 refused",
         Utf8WithMarkBytes("\xC0\xAF\xED\xA0\x80"),
         255,
         {u"\uFFFD\uFFFD"}},
        {"utf-8 beyond the first plane is a pair",
         Utf8WithMarkBytes("\xF0\x9F\x98\x80!"),
         255,
         {u"\xD83D\xDE00!"}},
    };
    velmor::test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadAll(dir.Write("t.txt", c.bytes), c.maxUnits), c.reads);
    }
}

TEST(Utf16LineReaderTest, AMissingFileDoesNotOpenAndReadsNothing) {
    velmor::test::TempDir dir;
    plat::Utf16LineReader reader;
    EXPECT_FALSE(reader.Open(dir / "none.txt"));
    // The old text shows that a failed read empties the line and does not leave stale content
    // behind.
    std::u16string line = u"left over";
    EXPECT_FALSE(reader.ReadLine(line, 255));
    EXPECT_TRUE(line.empty());
}

TEST(Utf16LineReaderTest, FindsTheFileWhateverTheCaseOfItsName) {
    velmor::test::TempDir dir;
    dir.Write("Tip/tip_usa.TXT", Utf16LeBytes(u"hello"));
    EXPECT_EQ(ReadAll(dir / "Tip/Tip_USA.txt", 255), std::vector<std::u16string>{u"hello"});
}

}  // namespace
