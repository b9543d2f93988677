/*
 * Tests path handling that accepts backslashes and names in the wrong case on a file system that
 * tells case apart. Small folder trees are built in a temporary folder, queried with altered
 * spellings, and the answers compared with the spelling on disk. The later tests cover paths for
 * files still to be created, opening a file, relative paths and the location of the running
 * program.
 */
#include "platform/core/path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/temp_dir.h"

namespace {

using velmor::test::TempDir;

TEST(PathTest, NormalizesBackslashes) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"data\\Config.cfg", "data/Config.cfg"},
        {"C:\\game\\data\\", "C:/game/data/"},
        {".\\x", "./x"},
        {"a/b", "a/b"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::NormalizeSlashes(c.in), c.out);
    }
}

TEST(PathTest, ResolvesExistingPathsWithoutRegardToCase) {
    TempDir dir;
    dir.Write("Data/Config.ini", "c");
    dir.Write("Data/Sub/File.TXT", "f");
    // These two names differ only in case, so the tree needs a file system that keeps both files.
    dir.Write("Twins/a.txt", "lower");
    dir.Write("Twins/A.TXT", "upper");
    struct Case {
        const char* query;
        const char* expected;  // nullptr: not found
    };
    // Only names take the spelling on disk; the parts . and .. and a trailing slash stay as
    // written. For twins/A.txt no exact match exists, and A.TXT wins because A (0x41) sorts before
    // a (0x61). A file in the middle of a path, as in config.ini/more, counts as not found.
    const Case cases[] = {
        {"Data/Config.ini", "Data/Config.ini"},
        {"DATA/CONFIG.INI", "Data/Config.ini"},
        {"data\\config.ini", "Data/Config.ini"},
        {"data/sub/file.txt", "Data/Sub/File.TXT"},
        {"data/./SUB/../sub/FILE.txt", "Data/./Sub/../Sub/File.TXT"},
        {"DATA/SUB", "Data/Sub"},
        {"data/sub/", "Data/Sub/"},
        {"Twins/a.txt", "Twins/a.txt"},  // an exact match comes first
        {"Twins/A.TXT", "Twins/A.TXT"},
        {"twins/A.txt", "Twins/A.TXT"},  // of two that differ in case, the first in byte order
        {"data/missing.ini", nullptr},
        {"nope/Config.ini", nullptr},
        {"data/config.ini/more", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> got = plat::ResolveExistingPath(dir / c.query);
        if (c.expected) {
            EXPECT_EQ(got, dir / c.expected) << c.query;
        } else {
            EXPECT_EQ(got, std::nullopt) << c.query;
        }
    }
    EXPECT_EQ(plat::ResolveExistingPath(""), std::nullopt);
}

TEST(PathTest, ResolvesTheFolderOfAFileToCreate) {
    TempDir dir;
    dir.Write("Save/old.dat", "");
    // The existing folder takes its spelling from disk, while the new file's name stays as given.
    // The next two lines show that an existing file gets its disk name, and that from the first
    // missing folder on the rest is kept unchanged.
    EXPECT_EQ(plat::ResolvePathForCreate(dir / "SAVE\\New.dat"), dir / "Save/New.dat");
    EXPECT_EQ(plat::ResolvePathForCreate(dir / "save/OLD.DAT"), dir / "Save/old.dat");
    EXPECT_EQ(plat::ResolvePathForCreate(dir / "save/Deeper/x.dat"), dir / "Save/Deeper/x.dat");
}

TEST(PathTest, OpensForReadingWhateverTheCase) {
    TempDir dir;
    dir.Write("Data/Config.ini", "content");
    plat::UniqueFile file = plat::OpenFileForReading(dir / "DATA\\CONFIG.INI");
    ASSERT_TRUE(file);
    // The zeroed buffer is longer than the 7 bytes of content, so the text ends in a zero for the
    // string comparison.
    char buffer[16] = {};
    EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, file.get()), 7u);
    EXPECT_STREQ(buffer, "content");
    EXPECT_FALSE(plat::OpenFileForReading(dir / "data/other.ini"));
}

TEST(PathTest, RelativePathsResolveFromTheWorkingFolder) {
    TempDir dir;
    dir.Write("Config.ini", "x");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    const std::optional<std::string> got = plat::ResolveExistingPath("CONFIG.INI");
    const std::optional<std::string> nested = plat::ResolveExistingPath("./config.INI");
    // The working folder belongs to the whole process, so it is put back before the checks and
    // before the temporary folder goes away.
    std::filesystem::current_path(previous);
    // A relative query gives a relative answer, with ./ present only if the query had it.
    EXPECT_EQ(got, "Config.ini");
    EXPECT_EQ(nested, "./Config.ini");
}

TEST(PathTest, KnowsTheProgramsOwnFolder) {
    const std::string path = plat::ProgramPath();
    const std::string folder = plat::ProgramDirectory();
    ASSERT_FALSE(path.empty());
    // Ties the test to the name of its own executable; renaming that breaks this check.
    EXPECT_EQ(path.substr(path.rfind('/') + 1), "platform_tests");
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // Searching backwards from position 0 can match only at the start, so this says that the path
    // begins with the folder.
    EXPECT_EQ(path.rfind(folder, 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
