/*
 * Tests the functions and the class CAssetFile that read assets out of the mounted container.
 * MountDataArchive finds an archive or a loose folder in the working folder and makes it current
 * for all threads; AssetFOpen then hands out numbers as handles, counted per thread, while
 * CAssetFile and ReadAssetText reach the same container by path. Mount, hooks and configuration
 * are shared by the whole process, so tests have to put back what they change. The last tests
 * cover how the configuration picks between the folder and the archive.
 */
#include "asset/asset_access.h"
#include "asset/asset_hooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

#include "asset/readers.h"
#include "corelibs/qzcommon/command.h"
#include "corelibs/qzcommon/common.h"
#include "tests/asset/archive_fixture.h"
#include "tests/support/working_directory.h"

namespace {

using velmor::test::AsText;
using velmor::test::TempDir;
using VelmorAsset::ArchiveWriter;

// An archive handle is a small number carried in a FILE pointer, not a real stream, so it is
// compared as an integer and must not be passed to the C library.
uintptr_t Number(std::FILE* handle) {
    return reinterpret_cast<uintptr_t>(handle);
}

// An archive in a fresh working folder, mounted.
class AssetAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ArchiveWriter writer;
        writer.AddFile("Config.cfg", "key=value\n");
        writer.AddFile("BinarySData/table.SData", "0123456789");
        // Offset 5 plus length 100 ends at 105, but the two real files fill only 20 bytes, so this
        // record can be found in the index yet not read.
        writer.AddRecord("beyond.bin", 5, 100);
        writer.WriteFiles(m_dir / "data");
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // without a mount.
        ASSERT_TRUE(MountDataArchive()) << GetMountError();
    }
    void TearDown() override {
        // Also runs after tests that have already unmounted, so unmounting must accept that
        // nothing is mounted.
        UnmountDataArchive();
        ResetAssetHooks();
    }

    TempDir m_dir;
    // Must stay below m_dir: it is built from that folder's path and, as members are destroyed in
    // reverse order, it goes before the folder does.
    velmor::test::ScopedWorkingDirectory m_work{m_dir.Path()};
};

TEST_F(AssetAccessTest, HandlesCountPerThreadAndAreNotReused) {
    std::FILE* first = AssetFOpen("data/Config.cfg", "rb");
    // The leading root name, the slashes and the case differ from the stored path, and the mode is
    // the other archive mode, yet the lookup succeeds.
    std::FILE* second = AssetFOpen("DATA\\BinarySData\\TABLE.SDATA", "rt");
    EXPECT_EQ(Number(first), 1u);
    EXPECT_EQ(Number(second), 2u);
    EXPECT_EQ(AssetFClose(first), 0);
    EXPECT_EQ(AssetFClose(first), -1) << "a closed handle";
    // Closing 1 does not free its number: with 1 and 2 given out, the next handle is 3. A stale
    // handle therefore fails instead of reaching another file.
    EXPECT_EQ(Number(AssetFOpen("Config.cfg", "rb")), 3u);

    std::thread other([] {
        std::FILE* handle = AssetFOpen("Config.cfg", "rb");
        // The new thread has its own table and starts at 1 again, although the main thread has
        // already closed its own handle 1.
        EXPECT_EQ(Number(handle), 1u);
        char bytes[3] = {};
        EXPECT_EQ(AssetFRead(bytes, 1, 3, handle), 3u);
        EXPECT_EQ(std::string(bytes, 3), "key");
    });
    other.join();
    EXPECT_EQ(AssetFClose(reinterpret_cast<std::FILE*>(uintptr_t{4})), -1)
        << "a number this thread never got";
}

TEST_F(AssetAccessTest, ReadsThroughAHandle) {
    std::FILE* handle = AssetFOpen("BinarySData/table.SData", "rb");
    char bytes[16] = {};
    // Three items of 2 bytes return 6, not 3 as fread would. The position is then 6, so the next
    // request for 16 gets the remaining 4 bytes and the one after gets 0.
    EXPECT_EQ(AssetFRead(bytes, 2, 3, handle), 6u) << "a byte count";
    EXPECT_EQ(std::string(bytes, 6), "012345");
    EXPECT_EQ(AssetFRead(bytes, 1, 16, handle), 4u);
    EXPECT_EQ(AssetFRead(bytes, 1, 16, handle), 0u);
    EXPECT_EQ(AssetFClose(handle), 0);
}

TEST_F(AssetAccessTest, ArchiveModesNeverOpenDiskFiles) {
    m_dir.Write("only_on_disk.txt", "disk");
    // The file does exist in the working folder; "rb" and "rt" look only in the container and do
    // not fall back to the disk.
    EXPECT_EQ(AssetFOpen("only_on_disk.txt", "rb"), nullptr);
    EXPECT_EQ(AssetFOpen("missing.cfg", "rt"), nullptr);

    std::FILE* stream = AssetFOpen("ONLY_ON_DISK.TXT", "r");
    ASSERT_NE(stream, nullptr) << "other modes open the disk, whatever the case";
    char bytes[4] = {};
    // The same AssetFRead and AssetFClose also take a real stream, and then keep the C library's
    // meaning: one item of 4 bytes returns 1, where an archive handle would return 4.
    EXPECT_EQ(AssetFRead(bytes, 4, 1, stream), 1u) << "fread's count of items";
    EXPECT_EQ(std::string(bytes, 4), "disk");
    EXPECT_EQ(AssetFClose(stream), 0);
}

TEST_F(AssetAccessTest, AssetFileReadsSeeksAndReportsShortReads) {
    CAssetFile file;
    ASSERT_TRUE(file.Open("data/BinarySData/table.SData"));
    char bytes[8] = {};
    EXPECT_TRUE(file.Read(bytes, 4));
    EXPECT_EQ(std::string(bytes, 4), "0123");
    // Both seeks return the new position: 4 bytes were read, so moving by 2 gives 6.
    EXPECT_EQ(file.SeekRelative(2), 6);
    EXPECT_EQ(file.Seek(8), 8);
    // Cleared so that the "89" checked below can only come from the short read.
    std::fill(std::begin(bytes), std::end(bytes), 0);
    EXPECT_FALSE(file.Read(bytes, 5)) << "only 2 bytes were left";
    EXPECT_EQ(std::string(bytes, 2), "89") << "what was there is still copied";
    // A request for nothing succeeds even right after a read that ran out of data.
    EXPECT_TRUE(file.Read(bytes, 0));
    EXPECT_EQ(file.Seek(0), 0);
    EXPECT_TRUE(file.Open("Config.cfg")) << "a second open replaces the first";
    EXPECT_TRUE(file.Read(bytes, 3));
    EXPECT_EQ(std::string(bytes, 3), "key");
    file.Close();
    EXPECT_FALSE(file.Read(bytes, 1));
    // Without an open file a seek returns -1, which differs from the valid position 0 checked
    // above.
    EXPECT_EQ(file.Seek(0), -1);
    EXPECT_FALSE(file.Open("missing.bin"));
}

TEST_F(AssetAccessTest, WholeTextIsReadOnlyWithinItsLimit) {
    std::string text = "stale";
    EXPECT_TRUE(ReadAssetText("Config.cfg", text, 64));
    EXPECT_EQ(text, "key=value\n");
    // The text is 10 bytes long and the limit is inclusive: 10 passes, 9 fails.
    EXPECT_TRUE(ReadAssetText("Config.cfg", text, 10)) << "exactly at the limit";
    text = "stale";
    EXPECT_FALSE(ReadAssetText("Config.cfg", text, 9)) << "one byte over";
    // A failed read empties the caller's string, so old text is not mistaken for the file's
    // content.
    EXPECT_EQ(text, "");
    EXPECT_FALSE(ReadAssetText("missing.txt", text, 64));
    text = "stale";
    // The limit of 1000 is above the record's length of 100, so it is the missing data that fails
    // here and not the limit.
    EXPECT_FALSE(ReadAssetText("beyond.bin", text, 1000)) << "a record longer than its data";
    EXPECT_EQ(text, "");
}

TEST_F(AssetAccessTest, DamagedDataIsALoaderFailureNotACrash) {
    CAssetFile file;
    // A record that reaches past the data file is refused when it is opened, before a read is
    // tried.
    EXPECT_FALSE(file.Open("beyond.bin"));
    EXPECT_EQ(AssetFOpen("beyond.bin", "rb"), nullptr);

    std::FILE* handle = AssetFOpen("BinarySData/table.SData", "rb");
    ASSERT_TRUE(file.Open("BinarySData/table.SData"));
    // Config.cfg takes the first 10 bytes, so a cut at 12 leaves 2 of the table's 10. Both readers
    // were opened before the cut, which moves the failure to the read.
    std::filesystem::resize_file(m_dir / "data.saf", 12);  // the table now ends early
    char bytes[10];
    // Data missing from the disk gives 0 and not the 2 bytes still there, unlike a read that
    // merely meets the end of the record.
    EXPECT_EQ(AssetFRead(bytes, 1, 10, handle), 0u);
    EXPECT_FALSE(file.Read(bytes, 10));
    EXPECT_EQ(AssetFClose(handle), 0);
}

TEST_F(AssetAccessTest, AFailedMountKeepsWhatWasMounted) {
    VelmorAsset::DataContainer* before = GetMountedContainer();
    std::filesystem::remove(m_dir / "data.sah");
    EXPECT_FALSE(MountDataArchive());
    EXPECT_EQ(GetMountError(), "data.sah: File could not be opened (1003)");
    // The old container stays current and usable when a new mount fails; the same pointer shows
    // that it was not reloaded.
    EXPECT_EQ(GetMountedContainer(), before);
    CAssetFile file;
    EXPECT_TRUE(file.Open("Config.cfg"));

    UnmountDataArchive();
    EXPECT_FALSE(file.Open("Config.cfg")) << "nothing is mounted";
    EXPECT_EQ(AssetFOpen("Config.cfg", "rb"), nullptr);
}

TEST_F(AssetAccessTest, MountFindsTheArchiveWhateverItsCaseAndTellsTheScene) {
    std::filesystem::rename(m_dir / "data.sah", m_dir / "DATA.SAH");
    std::filesystem::rename(m_dir / "data.saf", m_dir / "Data.Saf");
    VelmorAsset::DataContainer* handedOver = nullptr;
    // The hook gets the new container at a mount and null at an unmount. It captures a local
    // variable, so the unmount below has to happen while that variable still exists.
    GetAssetHooks().sceneAssetContainer = [&](VelmorAsset::DataContainer* container) {
        handedOver = container;
    };
    ASSERT_TRUE(MountDataArchive()) << GetMountError();
    EXPECT_EQ(handedOver, GetMountedContainer());
    // Tests run earlier in the process may have opened handles on this same thread, so 1 shows
    // that numbering starts over with the mount.
    EXPECT_EQ(Number(AssetFOpen("Config.cfg", "rb")), 1u) << "a new mount starts a new table";
    CAssetFile file;
    ASSERT_TRUE(file.Open("Config.cfg"));
    char bytes[3];
    EXPECT_TRUE(file.Read(bytes, 3));

    UnmountDataArchive();
    EXPECT_EQ(handedOver, nullptr) << "the scene lets go of a container that goes";
}

TEST_F(AssetAccessTest, ReleaseAssetReaderEmptiesTheHolder) {
    VelmorAsset::ReaderHolder holder = GetMountedContainer()->OpenReader("Config.cfg");
    ASSERT_TRUE(holder);
    ReleaseAssetReader(holder);
    EXPECT_FALSE(holder);
    // Releasing a holder that is already empty must do no harm, so callers need not check first.
    ReleaseAssetReader(holder);
}

}  // namespace

namespace {

// The result has three states: true, false, or no value when the section or key is absent, which
// leaves the default to the caller. A key that is present but empty counts as false.
TEST(ArchiveChoice, FollowsFrameworkSah) {
    struct Case {
        const char* text;
        std::optional<bool> choice;
    };
    const Case cases[] = {
        {"[framework]\nSAH=false\n", false},
        {"[Framework]\nsah = 0\n", false},
        {"[framework]\nSAH=TRUE\n", true},
        {"[framework]\nSAH=1\n", true},
        {"[framework]\nSAH=\n", false},
        {"[framework]\nOther=1\n", std::nullopt},
        {"[qzCommon]\nSAH=false\n", std::nullopt},
    };
    for (const Case& c : cases) {
        // The configuration is global, so it is emptied to let a case depend on its own text
        // alone.
        qzGetConfig().Clear();
        qzGetConfig().Parse(c.text, std::strlen(c.text));
        EXPECT_EQ(ArchiveChoice(), c.choice) << c.text;
    }
    qzGetConfig().Clear();
    EXPECT_EQ(ArchiveChoice(), std::nullopt);
}

TEST(MountDataFolder, ReadsTheLooseFolderInTheWorkingFolder) {
    TempDir dir;
    velmor::test::ScopedWorkingDirectory work(dir.Path());
    dir.Write("data/Effect/fire.tga", "fire");
    dir.Write("data/Effect/Thumbs.db", "thumbs");
    dir.Write("data/effect/smoke.tga", "smoke");  // a second spelling of the same folder
    ASSERT_TRUE(MountDataArchive(false)) << GetMountError();
    VelmorAsset::DataContainer* container = GetMountedContainer();
    EXPECT_FALSE(container->IsArchive());
    ASSERT_EQ(container->GetRoot()->GetSubDirCount(), 1u);
    // The two spellings of the folder become one, holding fire.tga and smoke.tga; Thumbs.db is
    // left out of the count.
    EXPECT_EQ(container->GetRoot()->GetSubDirAt(0)->GetCount(), 2u);
    EXPECT_EQ(container->FindFile("data/Effect/Thumbs.db"), nullptr);

    CAssetFile file;
    ASSERT_TRUE(file.Open("data/Effect/fire.tga"));
    char bytes[4];
    EXPECT_TRUE(file.Read(bytes, 4));
    EXPECT_EQ(std::string(bytes, 4), "fire");
    // Handles work on a loose folder just as on an archive, with the same tolerance for case and
    // slashes.
    EXPECT_EQ(Number(AssetFOpen("DATA\\EFFECT\\SMOKE.TGA", "rb")), 1u);
    UnmountDataArchive();

    std::filesystem::remove_all(dir / "data");
    EXPECT_FALSE(MountDataArchive(false));
    // The error text carries the number of the failure in brackets; 1305 is what a missing folder
    // gives.
    EXPECT_NE(GetMountError().find("(1305)"), std::string::npos) << GetMountError();
}

TEST(MountDataFolder, FrameworkConfigurationChoosesTheFolderOrTheArchive) {
    TempDir dir;
    velmor::test::ScopedWorkingDirectory work(dir.Path());
    dir.Write("data/Effect/fire.tga", "loose");
    ArchiveWriter writer;
    writer.AddFile("Effect/fire.tga", "packed");
    // Puts data.sah and data.saf beside the folder "data", so both sources can be mounted and only
    // the configuration decides.
    writer.WriteFiles(dir / "data");

    struct Case {
        const char* config;
        bool archive;
    };
    const Case cases[] = {
        {"[framework]\nSAH=false\n", false},
        {"[framework]\nSAH=true\n", true},
        {nullptr, true},  // no qzConfig.cfg: the archive
    };
    for (const Case& c : cases) {
        // Drops the settings of the case before, so that the null case runs without a configured
        // choice.
        qzResetCommonForTest();
        if (c.config != nullptr) {
            ASSERT_TRUE(qzLoadConfigFile(dir.Write("qzConfig.cfg", c.config)));
        }
        ASSERT_TRUE(MountDataArchive()) << GetMountError();
        EXPECT_EQ(GetMountedContainer()->IsArchive(), c.archive) << (c.config ? c.config : "none");
        UnmountDataArchive();
    }
    qzResetCommonForTest();
}

}  // namespace
