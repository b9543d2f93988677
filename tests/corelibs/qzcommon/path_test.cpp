/*
 * Checks the functions that take paths apart, test whether they exist and search for files. The
 * first tests run tables of input and expected text, each row naming its input when it fails. The
 * later ones build real folders in a temporary place and change the working folder for the length
 * of a test. The search tests also set the program's own file name, so that its folder becomes the
 * second place to look.
 */
#include <gtest/gtest.h>

#include "corelibs/qzcommon/path.h"
#include "corelibs/qzcommon/system.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"

namespace {

using velmor::test::ScopedWorkingDirectory;
using velmor::test::TempDir;

TEST(PathTest, NormalizeDirectory) {
    // A last part with a dot and no slash after it is taken for a file name and dropped, so
    // "readme.txt" leaves "./". Without a dot it is a folder and gets a closing slash. Dots in
    // earlier parts don't matter, as "a.b/c" shows.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"C:\\game\\data", "C:/game/data/"},
        {"C:/game/start.exe", "C:/game/"},
        {"", "./"},
        {"data/", "data/"},
        {"data", "data/"},
        {"readme.txt", "./"},
        {"dir/.", "dir/"},
        {"a.b/c", "a.b/c/"},
        // A one-letter folder name stays.
        {"dir/x", "dir/x/"},
        {"/", "/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qzNormalizeDirectory(c.in), c.out) << c.in;
    }
}

TEST(PathTest, FileTitle) {
    // Just the last extension is removed, so "x.tar.gz" keeps "x.tar". The dot must come after the
    // last separator: in "a.b/c" it belongs to the folder and the title is "c".
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"data/Config.cfg", "Config"},
        {"readme", "readme"},
        {"readme.txt", "readme"},
        {"data/readme", "readme"},
        {"a.b/c", "c"},
        {"x.tar.gz", "x.tar"},
        {"dir\\file.txt", "file"},
        {"C:/game/start.exe", "start"},
        {"dir/", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qzGetFileTitle(c.in), c.out) << c.in;
    }
}

TEST(PathTest, SplitPath) {
    // The folder keeps its closing slash, so folder and name joined give the path back with
    // forward slashes. No dot rule applies here: "b" in "a\\b" is a name.
    const struct {
        const char* in;
        const char* folder;
        const char* name;
    } cases[] = {
        {"a/b/c.txt", "a/b/", "c.txt"}, {"c.txt", "", "c.txt"}, {"a\\b", "a/", "b"},
        {"a/b/", "a/b/", ""},           {"", "", ""},
    };
    for (const auto& c : cases) {
        std::string name;
        EXPECT_EQ(qzSplitPath(c.in, &name), c.folder) << c.in;
        EXPECT_EQ(name, c.name) << c.in;
    }
}

TEST(PathTest, ParsePath) {
    using Folders = std::vector<std::string>;
    // The last part is a file name only if it has a dot, so "lib" and "d" count as folders. A
    // doubled slash inside the path adds no empty folder, but at the start it is a root of its
    // own. A drive followed by a separator gives "C:", while one followed directly by a name gives
    // "C:/".
    const struct {
        const char* in;
        const char* root;
        Folders folders;
        const char* name;
        const char* extension;
    } cases[] = {
        {"C:\\game\\data\\file.txt", "C:", {"game", "data"}, "file.txt", ".txt"},
        {"C:file.txt", "C:/", {}, "file.txt", ".txt"},
        {"/usr/lib", "/", {"usr", "lib"}, "", ""},
        {"//server/share/x", "//", {"server", "share", "x"}, "", ""},
        {"UserData/Logs/", "", {"UserData", "Logs"}, "", ""},
        {"a/b.c/d", "", {"a", "b.c", "d"}, "", ""},
        {"a//b/name.ext", "", {"a", "b"}, "name.ext", ".ext"},
        {"", "", {}, "", ""},
    };
    for (const auto& c : cases) {
        const qzPathParts parts = qzParsePath(c.in);
        EXPECT_EQ(parts.root, c.root) << c.in;
        EXPECT_EQ(parts.folders, c.folders) << c.in;
        EXPECT_EQ(parts.fileName, c.name) << c.in;
        EXPECT_EQ(parts.extension, c.extension) << c.in;
    }
}

TEST(PathTest, ExistsTellsFilesFromFolders) {
    TempDir dir;
    dir.Write("sub/file.txt", "x");
    EXPECT_TRUE(qzDirectoryExists(dir / "sub"));
    EXPECT_TRUE(qzDirectoryExists(dir / "sub/"));
    EXPECT_FALSE(qzDirectoryExists(dir / "sub/file.txt"));
    EXPECT_FALSE(qzDirectoryExists(dir / "missing"));
    EXPECT_TRUE(qzFileExists(dir / "sub/file.txt"));
    EXPECT_FALSE(qzFileExists(dir / "sub"));
    EXPECT_FALSE(qzFileExists(dir / "missing.txt"));
    // An empty path names no file, so it must not be taken for the working folder.
    EXPECT_FALSE(qzFileExists(""));
}

TEST(PathTest, CurrentDirectoryKeepsAFolderNameWithADot) {
    TempDir dir;
    // Writing a file is what creates the folder. Its name has a dot, so treating the current
    // folder like any path text would drop it as a file name.
    dir.Write("v1.5/keep", "");
    ScopedWorkingDirectory cwd(dir / "v1.5");
    const std::string current = qzGetCurrentDirectory();
    // A shorter text would make size() - 6 wrap around and substr throw, so the test stops here
    // instead.
    ASSERT_GE(current.size(), 6u);
    EXPECT_EQ(current.substr(current.size() - 6), "/v1.5/");
}

// The program's folder is where a file is looked for after the working folder.
class FindFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // here.txt is in both folders and CONFIG.INI just in the program's, so the two names tell
        // the search order apart.
        m_dir.Write("work/here.txt", "w");
        m_dir.Write("program/CONFIG.INI", "p");
        m_dir.Write("program/here.txt", "p");
        // No file called app is created; its path serves to name the folder it would be in.
        qzSystem::SetModuleFileNameForTest(m_dir / "program/app");
    }
    void TearDown() override { qzSystem::SetModuleFileNameForTest(""); }
    TempDir m_dir;
};

TEST_F(FindFileTest, WorkingFolderFirstThenProgramFolder) {
    ScopedWorkingDirectory cwd(m_dir / "work");
    std::string path;
    EXPECT_TRUE(qzFindFile(path, "CONFIG.INI"));
    EXPECT_EQ(path, m_dir / "program/CONFIG.INI");
    EXPECT_TRUE(qzFindFile(path, "here.txt"));
    // The copy in the working folder wins, and the result is a full path, not the bare name.
    EXPECT_EQ(path, qzGetCurrentDirectory() + "here.txt");
    EXPECT_FALSE(qzFindFile(path, "none.txt"));
    // A failed search still fills in the path, with the last place tried, so a caller must go by
    // the return value.
    EXPECT_EQ(path, m_dir / "program/none.txt");
}

TEST_F(FindFileTest, NameWithAFolderIsTakenAsItStands) {
    ScopedWorkingDirectory cwd(m_dir.Path());
    std::string path;
    EXPECT_TRUE(qzFindFile(path, "work\\here.txt"));
    EXPECT_EQ(path, "work/here.txt");
    // A name that carries a folder is never joined to the program's folder. The path stays
    // relative on failure, unlike the bare name in the test above.
    EXPECT_FALSE(qzFindFile(path, "other/CONFIG.INI"));
    EXPECT_EQ(path, "other/CONFIG.INI");
}

}  // namespace
