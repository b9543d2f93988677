// The forbidden-word filter: the file's sections, the dictionary and the checks.
#include "app/settings/word_filter.h"

#include <gtest/gtest.h>

#include <string>

#include "asset/asset_access.h"
#include "platform/core/code_page.h"
#include "tests/support/temp_dir.h"
#include "tests/support/word_filter_writer.h"
#include "tests/support/working_directory.h"

namespace {

using velmor::test::WordFilterFile;

// One filter run: the code returned by the check and the text it wrote. In these tests 1 is a
// banned word, 2 a replaced word, 4 a name and 0 no hit.
struct Checked {
    int32_t result;
    std::string text;
};

class WordFilterTest : public ::testing::Test {
protected:
    // The code page and the mounted data folder live outside the fixture, so they are put back
    // after each test. Otherwise a Korean code page or a mount from one test would reach the next.
    void TearDown() override {
        plat::ResetAnsiCodePage();
        UnmountDataArchive();
    }
    void Load(const WordFilterFile& file) { filter_.LoadText(file.Text()); }
    // Runs the filter on a zeroed buffer of the filter's own text size. The text is read back up
    // to its first zero byte, so an untouched buffer comes back as an empty string.
    Checked Check(const std::string& text, bool names = false, bool replace = true) const {
        char out[CWordFilter::kTextBytes] = {};
        const int32_t result = filter_.Filter(text.c_str(), out, sizeof out, names, replace);
        return {result, out};
    }

    CWordFilter filter_;
};

TEST_F(WordFilterTest, ChecksTexts) {
    WordFilterFile file;
    // The blank in "x y" matters: it is dropped on loading, which is why "xy" is a hit in the
    // table below.
    file.Ban({"damn", "x y"})
        .Replace({{"foo", "barbarbar"}, {"gosh", ""}})
        .Names({"admin"});
    Load(file);
    const struct {
        std::string text;
        bool names;
        bool replace;
        int32_t result;
        std::string out;
    } cases[] = {
        {"DaMn it", false, true, 1, "DaMn"},
        {"all fine", false, true, 0, "all fine"},
        {"x foo y", false, true, 2, "x barbarbar y"},
        {"x FOO y", false, false, 2, "FOO"},                  // replacing off: the word
        {"foo and foo", false, true, 2, "barbarbar and foo"}, // the first hit ends the check
        {"gosh!", false, true, 2, "!"},                       // an empty replacement
        {"xy", false, true, 1, "xy"},                         // blanks of a word removed
        {"my admin", false, true, 0, "my admin"},             // names not checked
        {"my admin", true, false, 4, "admin"},
        {"", false, true, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Checked got = Check(c.text, c.names, c.replace);
        EXPECT_EQ(got.result, c.result);
        EXPECT_EQ(got.text, c.out);
    }
}

TEST_F(WordFilterTest, LongestWordWins) {
    WordFilterFile file;
    // Both words match at the "a" of "zabcz". Taking "ab" first would give "z1cz", so the longer
    // word has to be tried before its own prefix.
    file.Replace({{"ab", "1"}, {"abc", "2"}});
    Load(file);
    EXPECT_EQ(Check("zabcz").text, "z2z");
}

TEST_F(WordFilterTest, AReplacementWithoutRoomRemovesTheWordAndTheScanGoesOn) {
    WordFilterFile file;
    file.Ban({"damn"}).Replace({{"foo", "barbarbar"}});
    Load(file);
    // 255 bytes: replacing "foo" at 0 would make the text 261 bytes long.
    const std::string filler(248, '.');
    // 3 + 248 + 4 bytes make 255. The failed replacement does not end the check as a successful
    // one would, so the banned word at the far end decides the result and the text.
    Checked got = Check("foo" + filler + "damn");
    EXPECT_EQ(got.result, 1) << "the later banned word is still found";
    EXPECT_EQ(got.text, "damn");

    // Same length without a banned word: the result is 0 although the text has changed, so a
    // caller cannot take 0 to mean that the text is as it was.
    got = Check("foo" + filler + "abcd");
    EXPECT_EQ(got.result, 0);
    EXPECT_EQ(got.text, filler + "abcd");
    // With room to spare the word is replaced.
    got = Check("foo" + std::string(200, '.'));
    // 203 bytes grow to 209, which still fits.
    EXPECT_EQ(got.result, 2);
    EXPECT_EQ(got.text, "barbarbar" + std::string(200, '.'));
}

TEST_F(WordFilterTest, DoubleByteCharactersAreNeverSplit) {
    ASSERT_TRUE(plat::SetAnsiCodePage(plat::kCodePageKorean));
    WordFilterFile file;
    file.Ban({"A"});  // 0x41 is also a trail byte of code page 949
    Load(file);
    // 0xB0 is a lead byte, so each pair is one character and the 0x41 inside the first is not the
    // letter A. A search byte by byte would report a hit here.
    EXPECT_EQ(Check("\xB0\x41\xB0\x42").result, 0);
    // Here the A follows a finished pair and stands alone. The literal is in two parts because the
    // compiler would otherwise read the A as a further digit of the hex escape.
    EXPECT_EQ(Check("\xB0\x42" "A").result, 1);
    // Through UTF-16 as well.
    const std::u16string text = plat::AnsiToUtf16("\xB0\x41");
    // One UTF-16 unit shows that the two bytes are converted as a single character before the wide
    // check relies on it.
    ASSERT_EQ(text.size(), 1u);
    char16_t out[260] = {};
    EXPECT_EQ(filter_.FilterW(text.c_str(), out, 260, false, true), 0);
    EXPECT_EQ(std::u16string(out), text);
}

TEST_F(WordFilterTest, SectionsAndTheirFlags) {
    WordFilterFile file;
    file.Line("before any marker")
        .Ban({"both", std::string(81, 'w'), std::string(80, 'v'), " "})
        .Replace({{"both", "repl"}})
        .Line("<char> and <ban> on one line")
        .Line("named");
    Load(file);
    EXPECT_EQ(filter_.FindWord("beforeanymarker"), nullptr) << "lines before a marker";
    ASSERT_NE(filter_.FindWord("BOTH"), nullptr);
    // The kind is a set of bits: 1 for banned, 2 for replaced, 4 for names. A word listed in two
    // sections is kept once with both bits, here 3, along with its replacement.
    EXPECT_EQ(filter_.FindWord("both")->kind, 1 | 2);
    EXPECT_EQ(filter_.FindWord("both")->text, "repl");
    EXPECT_EQ(filter_.FindWord(std::string(81, 'w')), nullptr) << "over 80 bytes";
    EXPECT_NE(filter_.FindWord(std::string(80, 'v')), nullptr);
    // The rejected word of 81 bytes must not count towards the longest length.
    EXPECT_EQ(filter_.LongestWord(), 80);
    ASSERT_NE(filter_.FindWord("named"), nullptr) << "a char marker wins over a ban marker";
    EXPECT_EQ(filter_.FindWord("named")->kind, 4);
    // The marker lines of the banned and replaced sections are words of their own.
    ASSERT_NE(filter_.FindWord("<ban>"), nullptr);
    EXPECT_EQ(filter_.FindWord("<ban>")->kind, 1);
    EXPECT_EQ(filter_.FindWord("<char>andon"), nullptr);
}

TEST_F(WordFilterTest, KoreanMarkersSwitchSections) {
    WordFilterFile file;
    // The second argument writes the Korean form of each marker. All three sections are in one
    // file, so a marker that was not recognised would leave its words with the kind of the section
    // before.
    file.Ban({"one"}, true).Replace({{"two", "2"}}, true).Names({"three"}, true);
    Load(file);
    const struct {
        const char* word;
        int32_t kind;
    } cases[] = {{"one", 1}, {"two", 2}, {"three", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        ASSERT_NE(filter_.FindWord(c.word), nullptr);
        EXPECT_EQ(filter_.FindWord(c.word)->kind, c.kind);
    }
}

TEST_F(WordFilterTest, CarriageReturnsStayInWords) {
    // Lines end at the line feed alone. The marker is still recognised with a carriage return
    // behind it, but the word keeps that byte and is not found without it.
    filter_.LoadText("<ban>\r\nbad\r\n");
    EXPECT_EQ(filter_.FindWord("bad"), nullptr);
    EXPECT_NE(filter_.FindWord("bad\r"), nullptr);
}

TEST_F(WordFilterTest, LoadsTheFileOfTheMountedFolder) {
    velmor::test::TempDir dir;
    velmor::test::ScopedWorkingDirectory work(dir.Path());
    // An unrelated file gives the folder something to mount, so the load below fails for want of
    // the filter file and not for want of a mount.
    dir.Write("data/readme.txt", "");
    ASSERT_TRUE(MountDataArchive(false)) << GetMountError();
    EXPECT_FALSE(filter_.Load()) << "no file";
    EXPECT_TRUE(filter_.Empty());
    const Checked none = Check("damn foo");
    EXPECT_EQ(none.result, 0);
    EXPECT_EQ(none.text, "damn foo");

    WordFilterFile file;
    file.Ban({"damn"});
    dir.Write("data/filter.txt", file.Bytes());
    // Mounted again now that the filter file has been written, and the same filter object that
    // failed to load before is used once more.
    ASSERT_TRUE(MountDataArchive(false)) << GetMountError();
    EXPECT_TRUE(filter_.Load());
    EXPECT_EQ(Check("damn foo").result, 1);
}

// The file is read through a 1024-byte line buffer: a line of more than 1023 bytes is taken in
// pieces, each a line of its own; the text and the file read give the same words.
TEST_F(WordFilterTest, OverLongLinesArriveInPiecesOf1023Bytes) {
    // 1020 blanks and "abc" fill the 1023 bytes of one piece exactly, which pushes "def" into the
    // next. The blanks vanish from the word, leaving "abc".
    const std::string padding(1020, ' ');
    const std::string text = "<ban>\n" + padding + "abc" + "def\n" +  // 1023 bytes, then "def"
                             std::string(1023, ' ') + "\n" +          // exactly full, then "\n"
                             "ghi\n" + "last";                        // no line feed at the end
    velmor::test::TempDir dir;
    velmor::test::ScopedWorkingDirectory work(dir.Path());
    dir.Write("data/filter.txt", text);
    ASSERT_TRUE(MountDataArchive(false)) << GetMountError();
    CWordFilter fromText;
    fromText.LoadText(text);
    ASSERT_TRUE(filter_.Load());
    for (const CWordFilter* loaded : {&filter_, &fromText}) {
        for (const char* word : {"abc", "def", "ghi", "last"}) {
            EXPECT_NE(loaded->FindWord(word), nullptr) << word;
        }
        EXPECT_EQ(loaded->FindWord("abcdef"), nullptr);
    }
    // The joined text is still caught, because "abc" is found inside a longer run of letters.
    EXPECT_EQ(Check("xx abcdef").result, 1);
}

TEST_F(WordFilterTest, WideTextsGoThroughTheCodePage) {
    WordFilterFile file;
    file.Replace({{"foo", "bar"}});
    Load(file);
    char16_t out[260] = {};
    EXPECT_EQ(filter_.FilterW(u"a foo \u00e9", out, 260, false, true), 2);
    EXPECT_EQ(std::u16string(out), u"a bar \u00e9");
    // With no hit and no output wanted, a null buffer of size 0 is accepted.
    EXPECT_EQ(filter_.FilterW(u"nothing", nullptr, 0, false, true), 0);
    // A text longer than the check's buffer is cut, never overrun.
    const std::u16string longText(400, u'a');
    EXPECT_EQ(filter_.FilterW(longText.c_str(), out, 260, false, true), 0);
    // 259 characters and the closing zero fill the 260 places of the buffer.
    EXPECT_EQ(std::u16string(out).size(), 259u);
}

}  // namespace
