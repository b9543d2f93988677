// The packer, run as a program.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "asset/index_reader.h"
#include "tests/asset/archive_fixture.h"
#include "tests/support/program_run.h"

namespace {

using velmor::test::ReadFileText;
using velmor::test::TempDir;
using VelmorAsset::ArchiveWriter;

using ToolRun = velmor::test::ProgramRun;

// The arguments are temporary paths of our own, quoted for the shell.
ToolRun Pack(const std::string& arguments) {
    return velmor::test::RunProgram(VELMOR_PACK_PROGRAM, arguments);
}

// Single quotes keep the shell from splitting or expanding the path. This holds only for paths
// that contain no single quote themselves.
std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

TEST(PackTool, PacksListsAndExtractsAFolder) {
    TempDir dir;
    dir.Write("data/Config.cfg", "SAH=1\n");
    // The size is checked twice below: through the reader and as a number in the listing.
    dir.Write("data/Effect/fire.tga", std::string(3000, 'f'));
    dir.Write("data/Effect/Shader/water.fx", "water");
    dir.Write("data/Effect/Thumbs.db", "skip me");
    // A folder without files has to survive packing and extracting, although no file path mentions
    // it.
    std::filesystem::create_directories(dir / "data/Empty");

    // The test does not create "out", so the packer has to make the folder for its result.
    const ToolRun pack = Pack("pack " + Quoted(dir / "data") + " " + Quoted(dir / "out/game.sah"));
    ASSERT_EQ(pack.status, 0) << pack.output;

    auto container = VelmorAsset::IndexReader().Open(dir / "out/game.sah", false, false);
    container->BuildHashMap();
    // Lookup ignores letter case: the file was packed as "Effect/fire.tga".
    auto* fire = container->FindFile("data/effect/FIRE.TGA");
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->Read(0), std::vector<uint8_t>(3000, 'f'));
    EXPECT_EQ(container->FindFile("Effect/Thumbs.db"), nullptr);
    EXPECT_NE(container->GetRoot()->FindSubDir("Empty"), nullptr);

    const ToolRun list = Pack("list " + Quoted(dir / "out/game.sah"));
    ASSERT_EQ(list.status, 0) << list.output;
    // The blanks in front are part of the check: sizes are right-aligned, with 3000 taking at
    // least ten columns.
    EXPECT_NE(list.output.find("      3000 "), std::string::npos) << list.output;
    for (const char* path :
         {"data/Config.cfg", "data/Effect/fire.tga", "data/Effect/Shader/water.fx"}) {
        EXPECT_NE(list.output.find(path), std::string::npos) << path;
    }

    // The archive is named without a suffix here and with ".sah" in the list call. Both have to
    // work.
    const ToolRun extract =
        Pack("extract " + Quoted(dir / "out/game") + " " + Quoted(dir / "copy"));
    ASSERT_EQ(extract.status, 0) << extract.output;
    // The root folder's name is not repeated in the target: "data/Effect" becomes "copy/Effect".
    EXPECT_EQ(ReadFileText(dir / "copy/Effect/Shader/water.fx"), "water");
    EXPECT_EQ(ReadFileText(dir / "copy/Config.cfg"), "SAH=1\n");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "copy/Empty"));
}

TEST(PackTool, ExtractKeepsHostileNamesInsideTheTarget) {
    TempDir dir;
    ArchiveWriter writer;
    writer.AddFile("../escaped.txt", "out");  // a folder named ".."
    writer.AddFile("ok/inside.txt", "in");
    // The two files above put just 5 bytes into the data file, so offset 1000 is far outside.
    writer.AddRecord("ok/beyond.bin", 1000, 10);  // lies past the data file
    writer.WriteFiles(dir / "evil");
    // From "target/x" the name ".." leads to this folder. It exists beforehand, so a file written
    // through that name would really turn up where the test looks.
    std::filesystem::create_directories(dir / "target");

    const ToolRun extract =
        Pack("extract " + Quoted(dir / "evil.sah") + " " + Quoted(dir / "target/x"));
    // Records that cannot be extracted make the exit status 1, but they do not stop the others:
    // ok/inside.txt is still written, and the output names the one that failed.
    EXPECT_EQ(extract.status, 1) << extract.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "target/escaped.txt"));
    EXPECT_EQ(ReadFileText(dir / "target/x/ok/inside.txt"), "in");
    EXPECT_NE(extract.output.find("beyond.bin"), std::string::npos) << extract.output;
}

TEST(PackTool, ReportsUsageAndBadArchives) {
    TempDir dir;
    // Status 2 stands for wrong usage, while 1, as below, means that the command was understood
    // but failed.
    EXPECT_EQ(Pack("").status, 2);
    const ToolRun missing = Pack("list " + Quoted(dir / "none.sah"));
    EXPECT_EQ(missing.status, 1);
    // The tool prints the text of the library's exception, number included.
    EXPECT_NE(missing.output.find("File could not be opened (1003)"), std::string::npos)
        << missing.output;
}

}  // namespace
