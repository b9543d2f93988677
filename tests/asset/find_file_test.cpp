#include <gtest/gtest.h>

#include "asset/data_exception.h"
#include "asset/path_hash.h"
#include "asset/source_folder_reader.h"
#include "tests/asset/archive_fixture.h"

namespace {

using velmor::test::ArchiveWriter;
using VelmorAsset::DataContainer;
using VelmorAsset::IndexReader;

TEST(HashAssetPath, KnownValues) {
    EXPECT_EQ(HashAssetPath(""), 5381u);
    EXPECT_EQ(HashAssetPath("a"), 177670u);
    EXPECT_EQ(HashAssetPath("A"), 177670u);
    EXPECT_EQ(HashAssetPath("abc"), 0x0B885C8Bu);
    EXPECT_EQ(HashAssetPath("Effect/FIRE.tga"), HashAssetPath("effect/fire.TGA"));
    // Bytes above 0x7F count as negative: 5381 * 33 - 1.
    EXPECT_EQ(HashAssetPath("\xFF"), 5381u * 33u - 1u);
}

// "0a" and "1@" share their hash: (c1 + 1) * 33 + (c2 - 33) is c1 * 33 + c2.
constexpr const char* kCollidingA = "Effect/x0a.tga";
constexpr const char* kCollidingB = "Effect/x1@.tga";

std::unique_ptr<DataContainer> SampleTree(bool withMap) {
    ArchiveWriter writer;
    writer.AddFile("Config.cfg", "config");
    writer.AddFile("Effect/fire.tga", "fire");
    writer.AddFile("Model/a.3dc", "model");
    writer.AddFile("x/data/a", "nested data");
    writer.AddFile(kCollidingA, "first of the pair");
    writer.AddFile(kCollidingB, "second of the pair");
    auto container = IndexReader().Parse(writer.IndexBytes(), "data.sah", false, false);
    if (withMap) {
        container->BuildHashMap();
    }
    return container;
}

TEST(FindFile, PathsFindTheirRecordWithAndWithoutTheMap) {
    ASSERT_EQ(HashAssetPath(kCollidingA), HashAssetPath(kCollidingB));
    struct Case {
        const char* path;
        const char* found;  // the record's path below the root, or null
    };
    const Case cases[] = {
        {"Effect/fire.tga", "Effect/fire.tga"},
        {"Data/effect/FIRE.TGA", "Effect/fire.tga"},
        {"DATA\\Effect\\fire.tga", "Effect/fire.tga"},
        {"data/Effect\\fire.tga", "Effect/fire.tga"},
        {"model/a.3dc", "Model/a.3dc"},
        {"data/model/a.3dc", "Model/a.3dc"},
        {"config.cfg", "Config.cfg"},
        {"data/Config.cfg", "Config.cfg"},
        {"x/data/a", "x/data/a"},  // only a leading root name is stripped
        {"data/x/data/a", "x/data/a"},
        {kCollidingA, kCollidingA},
        {kCollidingB, kCollidingB},
        {"Effect/missing.tga", nullptr},
        {"Effect", nullptr},
        {"fire.tga", nullptr},
        {"data/data/Config.cfg", nullptr},
        {"", nullptr},
        {"data/", nullptr},
    };
    for (bool withMap : {true, false}) {
        auto container = SampleTree(withMap);
        for (const Case& c : cases) {
            const auto* file = container->FindFile(c.path);
            if (c.found == nullptr) {
                EXPECT_EQ(file, nullptr) << c.path << (withMap ? " (map)" : " (tree)");
            } else {
                ASSERT_NE(file, nullptr) << c.path << (withMap ? " (map)" : " (tree)");
                EXPECT_EQ(file->GetPath(false), c.found) << c.path;
            }
        }
    }
}

TEST(FindFile, APathSharingAHashWithAFileDoesNotFindIt) {
    ArchiveWriter writer;
    writer.AddFile("dir/0a", "only file");
    auto only = IndexReader().Parse(writer.IndexBytes(), "data.sah", false, false);
    only->BuildHashMap();
    ASSERT_EQ(HashAssetPath("dir/1@"), HashAssetPath("dir/0a"));
    EXPECT_EQ(only->FindFile("dir/1@"), nullptr);
    EXPECT_NE(only->FindFile("DIR/0A"), nullptr);
}

TEST(FindFile, OfTwoRecordsWithOnePathTheLaterOneWins) {
    ArchiveWriter writer;
    writer.AddFile("Effect/fire.tga", "first");
    writer.AddFile("Effect/FIRE.TGA", "second");
    auto container = IndexReader().Parse(writer.IndexBytes(), "data.sah", false, false);
    container->BuildHashMap();
    const auto* file = container->FindFile("effect/fire.tga");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Name(), "FIRE.TGA");
}

TEST(FindFile, PathsOfFoldersAndFiles) {
    auto container = SampleTree(true);
    const auto* file = container->FindFile("Effect/fire.tga");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetPath(true), "data/Effect/fire.tga");
    EXPECT_EQ(file->GetPath(false), "Effect/fire.tga");
    EXPECT_EQ(file->GetDir()->GetPath(true), "data/Effect/");
    EXPECT_EQ(file->GetDir()->GetPath(false), "Effect/");
    EXPECT_EQ(file->GetContainer(), container.get());
    EXPECT_EQ(container->GetRoot()->GetPath(false), "");
}

TEST(SourceFolder, ScansLooseFilesAsOneTree) {
    velmor::test::TempDir dir;
    dir.Write("data/Effect/fire.tga", "fire");
    dir.Write("data/effect/smoke.tga", "smoke");  // a second spelling of the same folder
    dir.Write("data/Effect/Thumbs.db", "x");
    dir.Write("data/THUMBS.DB", "x");
    dir.Write("data/Config.cfg", "cfg");
    auto container = VelmorAsset::SourceFolderReader(dir / "data").Open();
    container->BuildHashMap();

    EXPECT_FALSE(container->IsArchive());
    EXPECT_EQ(container->GetReaderVersion(), 1u);
    EXPECT_EQ(container->GetRoot()->GetName(), "data");
    ASSERT_NE(container->GetExtraList(), nullptr);
    EXPECT_EQ(container->GetExtraList()->GetCount(), 0u);

    const auto* root = container->GetRoot();
    EXPECT_EQ(root->GetCount(), 1u);  // Config.cfg only
    ASSERT_EQ(root->GetSubDirCount(), 1u);
    EXPECT_EQ(root->GetSubDirAt(0)->GetCount(), 2u);  // fire.tga and smoke.tga

    auto* fire = container->FindFile("data/Effect/fire.tga");
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->GetLength(), 4u);
    EXPECT_EQ(velmor::test::AsText(fire->Read(0)), "fire");
    EXPECT_NE(container->FindFile("DATA\\EFFECT\\SMOKE.TGA"), nullptr);
    EXPECT_EQ(container->FindFile("Effect/Thumbs.db"), nullptr);
}

TEST(SourceFolder, Failures) {
    velmor::test::TempDir dir;
    try {
        VelmorAsset::SourceFolderReader("").Open();
        FAIL() << "an empty base path opened";
    } catch (const VelmorAsset::DataException& failure) {
        EXPECT_EQ(failure.GetNumber(), 1008);
    }
    try {
        VelmorAsset::SourceFolderReader(dir / "none").Open();
        FAIL() << "a missing folder opened";
    } catch (const VelmorAsset::DataException& failure) {
        EXPECT_EQ(failure.GetNumber(), 1305);
        EXPECT_EQ(std::string(failure.what())
                      .rfind("Error opening " + (dir / "none/*.*") + "\nInfo: ", 0),
                  0u)
            << failure.what();
    }
}

}  // namespace
