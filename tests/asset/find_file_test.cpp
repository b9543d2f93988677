/*
 * Tests how a path leads to a file record. HashAssetPath folds case and gives the key for the
 * container's hash map; FindFile uses that map once BuildHashMap has run and walks the folder tree
 * otherwise, and both ways must agree. Most trees are parsed from index bytes in memory, so
 * lookups need no data file, while the loose folder tests scan real files into the same kind of
 * tree. Particular care goes to equal hashes, duplicate paths and first use from several threads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "asset/data_exception.h"
#include "asset/path_hash.h"
#include "asset/source_folder_reader.h"
#include "tests/asset/archive_fixture.h"

namespace {

using VelmorAsset::ArchiveWriter;
using VelmorAsset::DataContainer;
using VelmorAsset::IndexReader;

// The hash starts at 5381 and for a character multiplies by 33 and adds its lower-case code: "a"
// gives 5381 * 33 + 97 = 177670. An empty path leaves the start value.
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
// In numbers: 48 * 33 + 97 and 49 * 33 + 64 are both 1681. The text before and after the pair is
// the same, so the hashes of the whole paths stay equal.
constexpr const char* kCollidingB = "Effect/x1@.tga";

// Holds the awkward cases on purpose: a file in the root, a folder below the root that shares the
// root's name, and two paths with one hash. Without the map, lookups have to go through the tree.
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
    // If the pair stopped colliding, the two cases that use it would still pass but prove nothing.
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
    // The same table runs against both lookups. One leading root name is removed, once:
    // "data/x/data/a" becomes "x/data/a" and is found, while "data/data/Config.cfg" becomes
    // "data/Config.cfg", for which there is no folder. A folder, a bare file name or an empty path
    // gives null.
    for (bool withMap : {true, false}) {
        auto container = SampleTree(withMap);
        for (const Case& c : cases) {
            const auto* file = container->FindFile(c.path);
            if (c.found == nullptr) {
                EXPECT_EQ(file, nullptr) << c.path << (withMap ? " (map)" : " (tree)");
            } else {
                ASSERT_NE(file, nullptr) << c.path << (withMap ? " (map)" : " (tree)");
                // The path comes from the stored names, so it has the archive's spelling and not
                // the caller's.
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
    // The hash leads to the record of "dir/0a", so the lookup must also compare the path itself
    // before it returns a record.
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
    // Both records match the path when case is ignored, so only the stored spelling shows that the
    // second one was returned.
    EXPECT_EQ(file->Name(), "FIRE.TGA");
}

TEST(FindFile, OfTwoFoldersWithOnePathTheLaterOneWins) {
    ArchiveWriter writer;
    writer.AddFile("Effect/fire.tga", "first");
    writer.AddFile("EFFECT/fire.tga", "second");
    writer.AddFile("Effect/smoke.tga", "only in the first");
    auto container = IndexReader().Parse(writer.IndexBytes(), "data.sah", false, false);
    container->BuildHashMap();
    const auto* fire = container->FindFile("effect/FIRE.tga");
    ASSERT_NE(fire, nullptr);
    // The folders differ only in case and stay two folders in the tree; for a file present in
    // both, the later folder wins.
    EXPECT_EQ(fire->GetPath(false), "EFFECT/fire.tga");
    // The later folder does not hide the earlier one: it has no smoke.tga, so the lookup has to go
    // on to the record in "Effect".
    const auto* smoke = container->FindFile("EFFECT/smoke.tga");
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->GetPath(false), "Effect/smoke.tga");
}

// A stored name may hold a slash; the map finds such a record by its whole path, and of it and a
// folder's record with the same path the folder's comes later in the tree.
TEST(FindFile, NamesHoldingASlash) {
    using VelmorAsset::PutName;
    using VelmorAsset::PutU32;
    using VelmorAsset::PutU64;
    // Built by hand because ArchiveWriter turns the slashes of a path into folders, and here a
    // slash must stay inside a name.
    std::vector<uint8_t> index = {'S', 'A', 'H'};
    PutU32(index, 1);
    PutU32(index, 0);
    index.insert(index.end(), 40, 0);
    // The offsets 1, 2 and 3 serve as labels that tell which record a lookup returned.
    const auto record = [&index](const char* name, uint64_t offset) {
        PutName(index, name);
        PutU64(index, offset);
        PutU32(index, 1);
        PutU32(index, 0);
    };
    // A folder is its name, the number of records, the records, the number of subfolders and then
    // those folders. The root thus has two records with a slash in their names and one subfolder
    // "A", whose b.tga has the same path as the first record when case is ignored.
    PutName(index, "data");
    PutU32(index, 2);
    record("a/b.tga", 1);
    record("c/d.tga", 2);
    PutU32(index, 1);
    PutName(index, "A");
    PutU32(index, 1);
    record("b.tga", 3);
    PutU32(index, 0);
    auto container = IndexReader().Parse(index, "data.sah", false, false);
    container->BuildHashMap();
    const struct {
        const char* path;
        uint64_t offset;  // 0: not found
    } cases[] = {{"a/b.tga", 3}, {"data/A\\B.TGA", 3}, {"C\\D.tga", 2}, {"c/d.tga", 2},
                 {"c/", 0},      {"a/b.tga/", 0}};
    for (const auto& c : cases) {
        const auto* file = container->FindFile(c.path);
        // Null is mapped to 0, which works because no record here has that offset.
        EXPECT_EQ(file == nullptr ? 0 : file->GetOffset(), c.offset) << c.path;
    }
}

// Folders decode their records and build their name tables on first use; lookups from several
// threads at once must each see whole folders.
TEST(FindFile, LookupsFromSeveralThreadsAtOnce) {
    ArchiveWriter writer;
    std::vector<std::string> paths;
    for (int folder = 0; folder < 8; ++folder) {
        for (int file = 0; file < 50; ++file) {
            paths.push_back("Folder" + std::to_string(folder) + "/file" + std::to_string(file));
            // The path was added just before, so the offset is the path's position plus 1, and a
            // lookup can be checked from the position alone.
            writer.AddRecord(paths.back(), paths.size(), 1);
        }
    }
    auto container = IndexReader().Parse(writer.IndexBytes(), "data.sah", false, false);
    container->BuildHashMap();
    // Atomic, since the threads count their mistakes at the same time.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (size_t i = 0; i < paths.size(); ++i) {
                // 7 and 400 have no common factor, so a thread visits all 400 paths once. The
                // starts 0, 101, 202 and 303 lie in folders 0, 2, 4 and 6, which makes the threads
                // meet folders in a different order.
                const size_t at = (i * 7 + static_cast<size_t>(t) * 101) % paths.size();
                const auto* file = container->FindFile(paths[at]);
                if (file == nullptr || file->GetOffset() != at + 1) {
                    ++wrong;
                }
            }
        });
    }
    for (auto& thread : threads) {
        // The threads use locals by reference, so they have to end before the count is read and
        // those locals go.
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

TEST(FindFile, PathsOfFoldersAndFiles) {
    auto container = SampleTree(true);
    const auto* file = container->FindFile("Effect/fire.tga");
    ASSERT_NE(file, nullptr);
    // The argument decides whether the root's name is put in front. A folder's path ends in a
    // slash, and the root without its name is an empty string.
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
    // The skipped name is matched without regard to case and in the root as well as in subfolders,
    // which the counts below confirm.
    dir.Write("data/THUMBS.DB", "x");
    dir.Write("data/Config.cfg", "cfg");
    auto container = VelmorAsset::SourceFolderReader(dir / "data").Open();
    container->BuildHashMap();

    EXPECT_FALSE(container->IsArchive());
    EXPECT_EQ(container->GetReaderVersion(), 1u);
    EXPECT_EQ(container->GetRoot()->GetName(), "data");
    // A scanned folder has an extra list too, though an empty one, so code that walks it needs no
    // special case.
    ASSERT_NE(container->GetExtraList(), nullptr);
    EXPECT_EQ(container->GetExtraList()->GetCount(), 0u);

    const auto* root = container->GetRoot();
    EXPECT_EQ(root->GetCount(), 1u);  // Config.cfg only
    ASSERT_EQ(root->GetSubDirCount(), 1u);
    // Both spellings land in one folder, on file systems that keep them apart as on those that do
    // not.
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
        // Reached only if Open returns instead of throwing; without it a missing exception would
        // pass unnoticed.
        FAIL() << "an empty base path opened";
    } catch (const VelmorAsset::DataException& failure) {
        EXPECT_EQ(failure.GetNumber(), 1008);
    }
    try {
        VelmorAsset::SourceFolderReader(dir / "none").Open();
        FAIL() << "a missing folder opened";
    } catch (const VelmorAsset::DataException& failure) {
        EXPECT_EQ(failure.GetNumber(), 1305);
        // Searching backwards from position 0 can match only at the start, so this tests the
        // beginning of the message and leaves the text after "Info: " open.
        EXPECT_EQ(std::string(failure.what())
                      .rfind("Error opening " + (dir / "none/*.*") + "\nInfo: ", 0),
                  0u)
            << failure.what();
    }
}

}  // namespace

// A path of many folders is found through the map as through the tree, whatever its slashes.
TEST(FindFile, DeeplyNestedPath) {
    std::string folders;
    for (int level = 0; level < 40; ++level) {
        folders += "Level" + std::to_string(level) + "/";
    }
    ArchiveWriter writer;
    writer.AddFile(folders + "deep.bin", "deep");
    writer.AddFile(folders + "other.bin", "other");
    // Changes the root name, the file name and all slashes at once, so a hit at 40 levels depends
    // on the whole path being normalized.
    std::string shouted = "DATA\\" + folders + "DEEP.BIN";
    std::replace(shouted.begin(), shouted.end(), '/', '\\');
    for (bool withMap : {true, false}) {
        auto container = IndexReader().Parse(writer.IndexBytes(), "data.sah", false, false);
        if (withMap) {
            container->BuildHashMap();
        }
        const auto* file = container->FindFile(shouted);
        ASSERT_NE(file, nullptr) << (withMap ? "map" : "tree");
        EXPECT_EQ(file->GetPath(false), folders + "deep.bin");
        // Cuts the 7 characters of "Level0/", so the path begins at Level1. The rest matches the
        // tail of a real path, but a lookup must start at the root.
        EXPECT_EQ(container->FindFile(folders.substr(7) + "deep.bin"), nullptr)
            << "one folder short";
    }
}
