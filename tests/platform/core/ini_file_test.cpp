/*
 * Runs the plat INI functions on real files in a fresh temporary folder and compares the value
 * read or the exact bytes left behind. Reads take a section, a key and a default; writes and
 * deletes report success as a bool, after which the tests reread the whole file, since a correct
 * value alone would not show damage to neighbouring lines. The string, section, integer and main
 * write tests share one settings text, so changing a line of it shifts expectations in several
 * places. Cases sit in tables, and a failed check prints the section, key, size or case name it
 * was working on.
 */
#include "platform/core/ini_file.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using velmor::test::ReadFileText;
using velmor::test::TempDir;

// A settings file as players have them: CR LF line ends, blank lines, odd spacing.
const char kSettings[] =
    "[LOGIN]\r\n"
    "LANGUAGE=1\r\n"
    "\r\n"
    "[VIDEO]\r\n"
    "FULLSCREEN=False\r\n"
    "EMPTY=\r\n"
    "  Spaced Key  =  spaced value  \r\n"
    "QUOTED=\"a quoted text\"\r\n"
    "HALFQUOTED=\"open\r\n"
    "NUM=12abc\r\n"
    "NEG=-5\r\n"
    "BLANKNUM=   42\r\n"
    "WORD=abc\r\n"
    "BIG=4294967297\r\n"
    "NOEQUALS\r\n"
    "; COMMENTED=7\r\n"
    "DUP=first\r\n"
    "DUP=second\r\n"
    "\r\n"
    "[Sound]\r\n"
    "BGM=80\r\n";

TEST(IniFileTest, ReadsStringsWithTheProfileRules) {
    TempDir dir;
    const std::string path = dir.Write("CONFIG.INI", kSettings);
    struct Case {
        const char* section;
        const char* key;
        const char* defaultValue;
        const char* expected;
    };
    // Blanks around a key or value are dropped, and so is a matching pair of quotes, while the
    // lone opening quote of HALFQUOTED stays part of the value. A line without an equals sign and
    // a line starting with a semicolon are no entries, so even asking for the literal key ";
    // COMMENTED" gives the default.
    const Case cases[] = {
        {"LOGIN", "LANGUAGE", "x", "1"},
        {"login", "language", "x", "1"},           // names match without regard to case
        {"VIDEO", "FULLSCREEN", "TRUE", "False"},  // a non-empty text, kept as written
        {"VIDEO", "EMPTY", "TRUE", ""},            // present but empty: empty, not the default
        {"VIDEO", "spaced key", "", "spaced value"},
        {"VIDEO", "QUOTED", "", "a quoted text"},
        {"VIDEO", "HALFQUOTED", "", "\"open"},
        {"VIDEO", "DUP", "", "first"},  // the first of two wins
        {"VIDEO", "MISSING", "dflt", "dflt"},
        {"VIDEO", "MISSING", "dflt  \t", "dflt"},  // the default loses trailing blanks
        {"VIDEO", "NOEQUALS", "dflt", "dflt"},
        {"VIDEO", "; COMMENTED", "dflt", "dflt"},
        {"VIDEO", "BGM", "dflt", "dflt"},  // a key of another section
        {"NOSECTION", "LANGUAGE", "dflt", "dflt"},
        {"SOUND", "BGM", "", "80"},  // the last line of the file
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::IniReadString(path, c.section, c.key, c.defaultValue), c.expected)
            << "[" << c.section << "] " << c.key;
    }
    // A missing file reads like a file without the key: the default comes back.
    EXPECT_EQ(plat::IniReadString(dir / "absent.ini", "LOGIN", "LANGUAGE", "d"), "d");
}

TEST(IniFileTest, ListsTheSectionNamesInFileOrder) {
    TempDir dir;
    // Names keep the file's spelling, Sound and not SOUND, although lookups ignore case. In the
    // second text below, the brackets in key=[D] start no section, because the line does not begin
    // with them.
    EXPECT_EQ(plat::IniSectionNames(dir.Write("CONFIG.INI", kSettings)),
              (std::vector<std::string>{"LOGIN", "VIDEO", "Sound"}));
    // Trimmed, an unclosed header up to the line's end, a commented one left out.
    EXPECT_EQ(plat::IniSectionNames(dir.Write("odd.ini", "[ A ]\n;[B]\n[C\nkey=[D]\n")),
              (std::vector<std::string>{"A", "C"}));
    EXPECT_TRUE(plat::IniSectionNames(dir / "absent.ini").empty());
}

TEST(IniFileTest, ReadsIntegersLikeAtoiWithTheDefaultForMissingOrEmpty) {
    TempDir dir;
    const std::string path = dir.Write("CONFIG.INI", kSettings);
    struct Case {
        const char* section;
        const char* key;
        int expected;
    };
    // Leading blanks are skipped and reading stops at the first character that is no digit, so
    // 12abc gives 12. BIG is 2^32 + 1, and its low 32 bits are 1. The default 77 appears nowhere
    // as a value in the file, so it can only mean that the default was used, and the 0 of WORD
    // stays distinct from it.
    const Case cases[] = {
        {"LOGIN", "LANGUAGE", 1},   {"VIDEO", "NUM", 12},  // the leading number
        {"VIDEO", "NEG", -5},       {"VIDEO", "BLANKNUM", 42},
        {"VIDEO", "WORD", 0},  // present without digits: 0, as atoi gives
        {"VIDEO", "FULLSCREEN", 0}, {"VIDEO", "EMPTY", 77},  // present but empty: the default
        {"VIDEO", "MISSING", 77},   {"VIDEO", "BIG", 1},     // wraps at 32 bits
        {"NOSECTION", "X", 77},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::IniReadInt(path, c.section, c.key, 77), c.expected)
            << "[" << c.section << "] " << c.key;
    }
    // A negative default must come back with its sign.
    EXPECT_EQ(plat::IniReadInt(dir / "absent.ini", "LOGIN", "LANGUAGE", -3), -3);
}

TEST(IniFileTest, CutsToTheCallersBuffer) {
    TempDir dir;
    const std::string longValue(300, 'v');
    const std::string path = dir.Write("a.ini", "[S]\r\nK=" + longValue + "\r\n");
    struct Case {
        size_t bufferSize;
        size_t expectedLength;
    };
    // The size includes room for a terminating zero: 260 leaves 259 characters and 301 just holds
    // all 300. Size 1 has room for the terminator alone. Size 0 needs its own handling, because 0
    // - 1 in size_t wraps to a huge length and would let the whole value through.
    const Case cases[] = {{260, 259}, {301, 300}, {1000, 300}, {1, 0}, {0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(plat::IniReadString(path, "S", "K", "", c.bufferSize),
                  longValue.substr(0, c.expectedLength))
            << c.bufferSize;
    }
    // The cut applies to the default as well: size 4 leaves three characters of it.
    EXPECT_EQ(plat::IniReadString(path, "S", "MISSING", "default", 4), "def");
}

TEST(IniFileTest, FindsTheFileWhateverTheCaseOfItsName) {
    TempDir dir;
    dir.Write("Config.ini", "[LOGIN]\r\nLANGUAGE=2\r\n");
    for (const char* name : {"CONFIG.INI", "config.ini", "Config.ini"}) {
        EXPECT_EQ(plat::IniReadInt(dir / name, "LOGIN", "LANGUAGE", 0), 2) << name;
    }
    // The write looks the file up in the same way as the reads, so it must update Config.ini
    // instead of adding a second file whose name differs only in case.
    ASSERT_TRUE(plat::IniWriteString(dir / "CONFIG.INI", "LOGIN", "LANGUAGE", "3"));
    EXPECT_EQ(ReadFileText(dir / "Config.ini"), "[LOGIN]\r\nLANGUAGE=3\r\n");
    // This check needs a file system that tells case apart; on one that does not, both names would
    // reach the same file.
    EXPECT_FALSE(std::filesystem::exists(dir / "CONFIG.INI"));
}

// Writing one key leaves every other byte of the file as it was.
TEST(IniFileTest, WritesKeepEveryOtherLine) {
    struct Case {
        const char* name;
        std::string before;
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    };
    const std::string settings = kSettings;
    // Each expected text is the old one with a single edit, so a change to any other byte fails
    // the case. Added lines take the line end the file already uses, LF in an LF file, and CR LF
    // in an empty one. When the last line has no break, one must be added first, or Y=2 would be
    // glued to X=1.
    const Case cases[] = {
        {"replace a value", settings, "login", "language", "2",
         [&] {
             // The 10 characters are the length of LANGUAGE=1. The caller's lower-case names must
             // find this line, and the result keeps LANGUAGE in capitals.
             std::string s = settings;
             s.replace(s.find("LANGUAGE=1"), 10, "LANGUAGE=2");
             return s;
         }()},
        {"replace keeps the file's spelling of the key", settings, "VIDEO", "SPACED KEY", "x",
         [&] {
             std::string s = settings;
             // The 31 characters are the whole line up to its CR: 2 + 10 + 2 + 1 + 2 + 12 + 2.
             // Rewriting drops the padding around the key and the value.
             s.replace(s.find("  Spaced Key  =  spaced value  "), 31, "Spaced Key=x");
             return s;
         }()},
        {"new key goes after the section's last line, before the blank", settings, "LOGIN",
         "SERVER", "10.0.0.1",
         [&] {
             std::string s = settings;
             // The match begins at the CR LF that ends LANGUAGE=1, so + 2 steps past that pair and
             // puts the new line in front of the blank one.
             s.insert(s.find("\r\n\r\n[VIDEO]") + 2, "SERVER=10.0.0.1\r\n");
             return s;
         }()},
        {"new section at the end", settings, "OPTION", "KEY0", "30",
         settings + "[OPTION]\r\nKEY0=30\r\n"},
        {"new key in the last section", settings, "SOUND", "EFFECT", "1",
         settings + "EFFECT=1\r\n"},
        {"last line without a line break", "[A]\r\nX=1", "A", "Y", "2", "[A]\r\nX=1\r\nY=2\r\n"},
        {"new section after a last line without a break", "[A]\r\nX=1", "B", "Y", "2",
         "[A]\r\nX=1\r\n[B]\r\nY=2\r\n"},
        {"a file of LF lines keeps LF", "[A]\nX=1\n", "A", "Y", "2", "[A]\nX=1\nY=2\n"},
        {"empty value", "[A]\r\nX=1\r\n", "A", "X", "", "[A]\r\nX=\r\n"},
        {"byte-order mark stays", "\xEF\xBB\xBF[A]\r\nX=1\r\n", "a", "x", "5",
         "\xEF\xBB\xBF[A]\r\nX=5\r\n"},
        {"empty file", "", "A", "X", "1", "[A]\r\nX=1\r\n"},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps one case's file out of the next.
        TempDir dir;
        const std::string path = dir.Write("CONFIG.INI", c.before);
        ASSERT_TRUE(plat::IniWriteString(path, c.section, c.key, c.value)) << c.name;
        EXPECT_EQ(ReadFileText(path), c.after) << c.name;
        // With "?" as the default, the empty-value case proves that the key is present and empty,
        // since a missing key would give "?".
        EXPECT_EQ(plat::IniReadString(path, c.section, c.key, "?"), c.value) << c.name;
    }
}

TEST(IniFileTest, CreatesAMissingFile) {
    TempDir dir;
    const std::string path = dir / "new.ini";
    ASSERT_TRUE(plat::IniWriteString(path, "VIDEO", "FULLSCREEN", "TRUE"));
    // The second key must join the existing [VIDEO] section and not open another one with the same
    // name.
    ASSERT_TRUE(plat::IniWriteString(path, "VIDEO", "SIZE_X", "1280"));
    ASSERT_TRUE(plat::IniWriteString(path, "SOUND", "BGM", "80"));
    EXPECT_EQ(ReadFileText(path),
              "[VIDEO]\r\nFULLSCREEN=TRUE\r\nSIZE_X=1280\r\n[SOUND]\r\nBGM=80\r\n");
    // The write fails when the parent folder does not exist.
    EXPECT_FALSE(plat::IniWriteString(dir / "no/such/folder/x.ini", "A", "B", "C"));
}

TEST(IniFileTest, WritesThroughALinkToTheFileItNames) {
    TempDir dir;
    const std::string real = dir.Write("real/settings.ini", "[A]\r\nX=1\r\n");
    std::filesystem::create_symlink(real, dir / "CONFIG.INI");
    // The name asked for differs in case from the link, so the lookup must first match the link
    // and then follow it into the other folder.
    ASSERT_TRUE(plat::IniWriteString(dir / "config.ini", "A", "X", "2"));
    // Saving by renaming a new file over this path would replace the link with a plain file and
    // leave the target with its old text; this check and the next catch that.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "CONFIG.INI"));
    EXPECT_EQ(ReadFileText(real), "[A]\r\nX=2\r\n");
}

TEST(IniFileTest, LeavesAReadOnlyFileAlone) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind the super-user";
    }
    TempDir dir;
    const std::string path = dir.Write("CONFIG.INI", "[A]\r\nX=2\r\n");
    // Only the file loses its write permission, not the folder. Replacing the file by a rename
    // would therefore still work, so the refusal has to come from the file's own permissions.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    EXPECT_FALSE(plat::IniWriteString(path, "A", "X", "3"));
    EXPECT_FALSE(plat::IniDeleteKey(path, "A", "X"));
    EXPECT_EQ(ReadFileText(path), "[A]\r\nX=2\r\n");
}

TEST(IniFileTest, RefusesWritesThatWouldBreakTheFile) {
    TempDir dir;
    const std::string path = dir.Write("a.ini", "[A]\r\nX=1\r\n");
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // A line break in a value or a section name would start further lines in the file. The key K=V
    // would put an extra equals sign before the value, a blank key would leave a line without a
    // name, and keys starting with [ or ; would turn the line into a header or a comment.
    const Case cases[] = {
        {"A", "X", "1\r\nINJECTED=1"},
        {"A", "X", "1\nY=2"},
        {"A]\r\n[B", "X", "1"},
        {"A", "K=V", "1"},
        {"A", "", "1"},
        {"A", "  ", "1"},
        {"A", "[B]", "1"},
        {"A", ";X", "1"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(plat::IniWriteString(path, c.section, c.key, c.value)) << c.key;
    }
    // One comparison after the loop covers all the refusals: none of them may have touched the
    // file.
    EXPECT_EQ(ReadFileText(path), "[A]\r\nX=1\r\n");
}

TEST(IniFileTest, DeletesKeysAndSections) {
    TempDir dir;
    // The steps below build on each other, each one editing what the step before left, so their
    // order matters.
    const std::string path =
        dir.Write("a.ini", "[A]\r\nX=1\r\nY=2\r\n\r\n[B]\r\nZ=3\r\n[C]\r\nW=4\r\n");
    ASSERT_TRUE(plat::IniDeleteKey(path, "a", "x"));
    EXPECT_EQ(ReadFileText(path), "[A]\r\nY=2\r\n\r\n[B]\r\nZ=3\r\n[C]\r\nW=4\r\n");
    // A section goes from its header up to the next header. The blank line above [B] counts as
    // part of [A], so it survives here and is still there after [C] is gone.
    ASSERT_TRUE(plat::IniDeleteSection(path, "b"));
    EXPECT_EQ(ReadFileText(path), "[A]\r\nY=2\r\n\r\n[C]\r\nW=4\r\n");
    ASSERT_TRUE(plat::IniDeleteSection(path, "C"));
    EXPECT_EQ(ReadFileText(path), "[A]\r\nY=2\r\n\r\n");
    // Nothing to remove is not a failure, and a missing file is not created.
    EXPECT_TRUE(plat::IniDeleteKey(path, "A", "NONE"));
    EXPECT_TRUE(plat::IniDeleteSection(path, "NONE"));
    EXPECT_TRUE(plat::IniDeleteKey(dir / "absent.ini", "A", "X"));
    EXPECT_FALSE(std::filesystem::exists(dir / "absent.ini"));
}

}  // namespace
