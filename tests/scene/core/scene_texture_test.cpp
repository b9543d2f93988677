/*
 * Checks how scene textures are loaded, cached, sized and bound, using a small archive mounted
 * from a temporary folder. A request goes through Find to the cache, which may rewrite the name,
 * looks up the full path and reads the archive on a miss. The recording device's log tells a cache
 * hit from a new read. The scene size setting, the asset hooks and the mount are global state, so
 * the fixture sets them up and puts them back around each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "asset/asset_hooks.h"
#include "scene/core/scene_texture.h"
#include "tests/scene/scene_device_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tools/writers/image_writer.h"

namespace scene_test {
namespace {

using velmor::test::DdsKind;
using velmor::test::DdsTexelBytes;
using velmor::test::ScopedWorkingDirectory;
using velmor::test::SolidTexels;
using velmor::test::TempDir;
using velmor::test::Texels;
using velmor::test::WriteDds;
using velmor::test::WriteTga;
using VelmorAsset::ArchiveWriter;

// Requests use the mount folder and backslashes, while the archive stores the same files as
// "entity/texture/..." with forward slashes. The lookup has to bridge both differences.
constexpr const char* kFolder = "data\\entity\\texture";

// A mounted archive of tiny textures and the scene's texture state put back afterwards.
class SceneTextureTest : public SceneDeviceTest {
protected:
    void SetUp() override {
        SceneDeviceTest::SetUp();
        ArchiveWriter writer;
        const Texels white = SolidTexels(4, 4, 0xFFFFFFFF);
        writer.AddFile(
            "entity/texture/wall.dds",
            WriteDds(DdsKind::A8R8G8B8, 4, 4, {DdsTexelBytes(DdsKind::A8R8G8B8, white)}));
        // A name without a dot, reached only when the override turns "abcde" into "abdds". Its
        // content is TGA, so loading cannot depend on the extension.
        writer.AddFile("entity/texture/abdds", WriteTga(4, 4, white));
        writer.AddFile("entity/texture/abcd", WriteTga(2, 2, SolidTexels(2, 2, 0xFF0000FF)));
        writer.AddFile("entity/texture/floor.tga", WriteTga(8, 4, SolidTexels(8, 4, 0xFF00FF00)));
        writer.AddFile("entity/other/floor.tga", WriteTga(8, 4, SolidTexels(8, 4, 0xFF00FF00)));
        // An entry that exists but holds no bytes, so a load fails after the file was found.
        writer.AddFile("entity/texture/empty.tga", std::string_view());
        writer.WriteFiles(dir_ / "data");
        // Installed before the mount so that the scene can be given the container when the archive
        // opens.
        GetAssetHooks().sceneAssetContainer = &SetSceneAssetContainer;
        ASSERT_TRUE(MountDataArchive()) << GetMountError();
    }
    void TearDown() override {
        // Textures are released while the device still exists, and the archive is unmounted while
        // the hook is still installed. The base class takes its part down last.
        cache_.Clear();
        UnmountDataArchive();
        ResetAssetHooks();
        g_nSceneTextureSize = -1;
        SceneDeviceTest::TearDown();
    }

    STexture* Find(const char* folder, const char* name) {
        // FindOrLoad may change the name in place, so it gets a writable copy, and tests read the
        // result from name_ afterwards.
        std::snprintf(name_, sizeof name_, "%s", name);
        return cache_.FindOrLoad(folder, name_, sizeof name_);
    }

    size_t TextureCreations(size_t from = 0) const {
        // Pass an earlier device_->Mark() to count only the creations after it.
        return LinesStarting("create tex#", from).size();
    }

    // Declaration order matters: work_ is initialised from dir_, and is destroyed before it.
    TempDir dir_;
    ScopedWorkingDirectory work_{dir_.Path()};
    STextureCache cache_;
    char name_[64] = {};
};

TEST_F(SceneTextureTest, OverrideRewritesTheCallersNameBeforeTheLookup) {
    // The last three characters are replaced without looking for a dot: "abcde" keeps "ab" and
    // gains "dds". The four-character "abcd" is already too short and stays as it is.
    cache_.SetOverrideExtension(true, "dds");
    const struct {
        const char* asked;
        const char* rewritten;
        bool loads;
    } cases[] = {
        {"wall.tga", "wall.dds", true},
        {"abcde", "abdds", true},
        {"abcd", "abcd", true},
        {"abc", "abc", false},
    };
    for (const auto& c : cases) {
        STexture* t = Find(kFolder, c.asked);
        EXPECT_STREQ(name_, c.rewritten) << c.asked;
        ASSERT_EQ(t != nullptr, c.loads) << c.asked;
        if (t != nullptr) {
            EXPECT_STREQ(t->m_szName, c.rewritten);
            EXPECT_EQ(std::string(t->m_szPath), std::string(kFolder) + "\\" + c.rewritten);
            EXPECT_TRUE(t->m_pTexture);
        }
    }
    // Four requests but three records, because the failed "abc" leaves none.
    EXPECT_EQ(cache_.Count(), 3);
}

TEST_F(SceneTextureTest, ATextureIsReadOncePerFolderAndSpelling) {
    STexture* first = Find(kFolder, "floor.tga");
    ASSERT_NE(first, nullptr);
    const size_t mark = device_->Mark();
    EXPECT_EQ(Find(kFolder, "floor.tga"), first);
    EXPECT_EQ(TextureCreations(mark), 0u) << "found in the cache";

    STexture* otherFolder = Find("data\\entity\\other", "floor.tga");
    // The archive finds the file whatever the case, but the cache compares the spelling, so the
    // same file is loaded a second time.
    STexture* otherCase = Find(kFolder, "FLOOR.TGA");
    ASSERT_NE(otherFolder, nullptr);
    ASSERT_NE(otherCase, nullptr);
    EXPECT_NE(otherFolder, first);
    EXPECT_NE(otherCase, first) << "paths compare case-sensitively";
    EXPECT_EQ(cache_.Count(), 3);
    EXPECT_EQ(cache_.List().Count(), 3);
}

TEST_F(SceneTextureTest, AFailedLoadIsNotRememberedAndLeaksNothing) {
    const size_t objects = cache_.Pool().ObjectsCreated();
    EXPECT_EQ(Find(kFolder, "missing.tga"), nullptr);
    EXPECT_EQ(Find(kFolder, "empty.tga"), nullptr);
    EXPECT_EQ(cache_.Count(), 0);
    EXPECT_EQ(cache_.List().Count(), 0);
    const size_t afterFirst = cache_.Pool().ObjectsCreated();
    // The first failure may need one new record; the second must reuse what the first gave back.
    EXPECT_LE(afterFirst, objects + 1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Find(kFolder, "missing.tga"), nullptr);
    }
    EXPECT_EQ(cache_.Pool().ObjectsCreated(), afterFirst) << "failed records go back to the pool";

    // The file appears with the next mount: the next request reads it.
    ArchiveWriter writer;
    writer.AddFile("entity/texture/missing.tga", WriteTga(2, 2, SolidTexels(2, 2, 0xFFFFFFFF)));
    writer.WriteFiles(dir_ / "data");
    ASSERT_TRUE(MountDataArchive()) << GetMountError();
    EXPECT_NE(Find(kFolder, "missing.tga"), nullptr);
    EXPECT_EQ(cache_.Count(), 1);
}

TEST_F(SceneTextureTest, ClearReleasesAndTheNextRequestReadsAgain) {
    STexture* first = Find(kFolder, "floor.tga");
    ASSERT_NE(first, nullptr);
    // The extra reference keeps the old texture alive past Clear. That allows the count to be read
    // and keeps a new texture from getting the same address, which would spoil the comparison
    // below.
    Ref<ITexture> held = first->m_pTexture;
    cache_.Clear();
    EXPECT_EQ(cache_.Count(), 0);
    EXPECT_EQ(held->RefCount(), 1u) << "the record let go of its texture";
    // Reading the record after Clear works because it went back to the pool and was not destroyed.
    EXPECT_STREQ(first->m_szPath, "");

    const size_t mark = device_->Mark();
    STexture* again = Find(kFolder, "floor.tga");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(TextureCreations(mark), 1u);
    EXPECT_FALSE(again->m_pTexture == held);
    EXPECT_EQ(cache_.Count(), 1);
}

TEST_F(SceneTextureTest, TheSceneSizeChoosesTheCreationSize) {
    const struct {
        int32_t setting;
        // With -1 the file's own 8x4 is used. A positive setting gives a square of that size
        // whatever the file's shape, and detail textures get double the width: 128 becomes 256.
        uint32_t width, height, detailWidth;
    } cases[] = {{-1, 8, 4, 8}, {128, 128, 128, 256}, {64, 64, 64, 128}};
    for (const auto& c : cases) {
        g_nSceneTextureSize = c.setting;
        STexture t;
        ASSERT_TRUE(t.Load("floor.tga", kFolder));
        SurfaceDesc desc;
        ASSERT_EQ(t.m_pTexture->GetLevelDesc(0, desc), Result::Ok);
        EXPECT_EQ(desc.width, c.width) << c.setting;
        EXPECT_EQ(desc.height, c.height) << c.setting;

        STexture detail;
        ASSERT_TRUE(detail.LoadDetail("floor.tga", kFolder));
        ASSERT_EQ(detail.m_pTexture->GetLevelDesc(0, desc), Result::Ok);
        EXPECT_EQ(desc.width, c.detailWidth) << c.setting;
    }
}

TEST_F(SceneTextureTest, MissingFilesAndOverlongPaths) {
    STexture t;
    ASSERT_TRUE(t.Load("floor.tga", kFolder));
    // A failed load drops the texture loaded before but keeps its name, so the name alone does not
    // show that a texture is present.
    EXPECT_FALSE(t.Load("missing.tga", kFolder));
    EXPECT_FALSE(t.m_pTexture);
    EXPECT_STREQ(t.m_szName, "floor.tga") << "name and path stay as they were";

    STexture detail;
    EXPECT_TRUE(detail.LoadDetail("missing.tga", kFolder)) << "detail textures answer true";
    EXPECT_FALSE(detail.m_pTexture);
    EXPECT_STREQ(detail.m_szName, "missing.tga");

    // folder + "\" + name must fit 255 characters.
    const std::string folder(240, 'f');
    const std::string fits(14, 'n'), tooLong(15, 'n');
    EXPECT_FALSE(detail.LoadDetail(tooLong.c_str(), folder.c_str()));
    // 240 + 1 + 14 is 255 and fits; one more character makes 256 and fails. The file does not
    // exist, so true here means only that the path fitted.
    EXPECT_TRUE(detail.LoadDetail(fits.c_str(), folder.c_str()));
    EXPECT_EQ(std::strlen(detail.m_szPath), 255u);
    EXPECT_FALSE(t.Load(tooLong.c_str(), folder.c_str()));
    char longName[40];
    std::snprintf(longName, sizeof longName, "%s", tooLong.c_str());
    EXPECT_EQ(cache_.FindOrLoad(folder.c_str(), longName, sizeof longName), nullptr);
}

TEST_F(SceneTextureTest, BindSetsTheTextureOrNone) {
    STexture t;
    // Binding a record that has no texture is allowed and leaves the stage empty.
    t.Bind(1);
    EXPECT_FALSE(device_->GetTexture(1));
    ASSERT_TRUE(t.Load("wall.dds", kFolder));
    t.Bind(1);
    EXPECT_TRUE(device_->GetTexture(1) == t.m_pTexture);
}

TEST_F(SceneTextureTest, UnmountingLetsTheSceneDropTheContainer) {
    // TearDown unmounts once more, so a repeated unmount has to be harmless.
    UnmountDataArchive();
    Ref<ITexture> out;
    EXPECT_EQ(LoadTextureFromAssetFile("data\\entity\\texture\\wall.dds", device_, -1, -1, out),
              -1);
    EXPECT_FALSE(out);
}

}  // namespace
}  // namespace scene_test
