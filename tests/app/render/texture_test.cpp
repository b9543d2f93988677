/*
 * Exercises a reference-counted texture that loads its file on the first reference and frees it on
 * the last. A test names a file with SetFile, takes references and inspects the device texture,
 * the counter and the number of textures made. In background mode a reference queues a read
 * instead, and the texture is built later by CompleteAsyncLoad once the shared reader has
 * finished. The loaded size depends on the global quality setting, except for loads that ask for
 * the file's own size.
 */
#include "app/render/texture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/app/render/asset_device_fixture.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/ini_writer.h"

namespace {

using plat::gfx::EventKind;
using velmor::test::AssetDeviceTest;
using velmor::test::GradientTexels;
using velmor::test::IniWriter;
using velmor::test::SolidTexels;
using velmor::test::TempDir;
using velmor::test::WriteTga;

// Mounts two images, one of 1024 by 1024 and one whose sides are not powers of two. They are added
// as Effect/... and opened as data/Effect/....
class TextureTest : public AssetDeviceTest {
protected:
    void SetUp() override {
        AssetDeviceTest::SetUp();
        AddFile("Effect/big.tga", WriteTga(1024, 1024, SolidTexels(1024, 1024, 0xFF806040), 24));
        AddFile("Effect/odd.tga", WriteTga(100, 50, GradientTexels(100, 50)));
        Mount();
    }

    // Reads CONFIG.INI with [VIDEO] TEXTURE (none when null).
    void SetTextureQuality(const char* value) {
        IniWriter config;
        config.Section("VIDEO");
        if (value != nullptr) {
            config.Key("TEXTURE", value);
        }
        TempDir settings;
        config.WriteTo(settings, "CONFIG.INI");
        ReadAllSettings(std::vector<std::string>{"start"}, settings.Path());
    }

    // Polls the program's reader until the request is done (the read runs on its workers).
    static void WaitForRead(uint64_t id) {
        CAsyncFileReader& reader = CAsyncFileReader::Instance();
        for (int i = 0; i < 2000 && !reader.IsDone(id); ++i) {
            reader.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(reader.IsDone(id));
    }
};

TEST_F(TextureTest, QualitySettingChoosesTheLoadedSize) {
    const struct {
        const char* quality;  // nullptr: no TEXTURE key
        const char* file;
        uint32_t width, height;
    } cases[] = {
        {"MIDDLE", "big.tga", 256, 256}, {"LOW", "big.tga", 128, 128},
        {"HIGH", "big.tga", 1024, 1024}, {nullptr, "odd.tga", 128, 64},
        {"ULTRA", "odd.tga", 128, 64},  // unknown text: the file's size, rounded up
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quality ? c.quality : "(none)");
        SetTextureQuality(c.quality);
        CTexture texture;
        EXPECT_EQ(texture.SetFile("data/Effect", c.file, 0), 1);
        EXPECT_EQ(texture.AddRef(), &texture);
        ASSERT_TRUE(texture.m_pTexture);
        const plat::gfx::SurfaceDesc top = TopLevel(*texture.m_pTexture);
        EXPECT_EQ(top.width, c.width);
        EXPECT_EQ(top.height, c.height);
        // The texture must have the full mip chain for the size chosen, not for the size of the
        // file.
        EXPECT_EQ(texture.m_pTexture->LevelCount(), plat::gfx::FullMipCount(c.width, c.height));
    }
}

TEST_F(TextureTest, OwnSizeLoadsIgnoreTheQualitySetting) {
    SetTextureQuality("LOW");
    CTexture texture;
    // LOW would cut this file to 128, so a width of 1024 shows that the setting was passed over.
    EXPECT_EQ(texture.AddRefOwnSize("data/Effect/big.tga"), 1);
    ASSERT_TRUE(texture.m_pTexture);
    EXPECT_EQ(TopLevel(*texture.m_pTexture).width, 1024u);
    EXPECT_STREQ(texture.m_szPath, "data/Effect/big.tga");
    EXPECT_EQ(texture.m_nRefCount, 1);

    CTexture missing;
    EXPECT_EQ(missing.AddRefOwnSize("data/Effect/none.tga"), 0);
    EXPECT_EQ(missing.m_nRefCount, 1) << "the count stays raised";
    // The count is already 1, so no load is tried and the call returns 1 although there is no
    // texture. Callers have to look at m_pTexture to know whether one exists.
    EXPECT_EQ(missing.AddRefOwnSize("data/Effect/none.tga"), 1) << "only the first loads";
}

TEST_F(TextureTest, ReferencesLoadOnceAndReleaseAtTheLast) {
    CTexture texture;
    // Releasing at zero does nothing, and the count does not go negative.
    EXPECT_EQ(texture.Release(), 0);
    EXPECT_EQ(texture.m_nRefCount, 0);

    texture.SetFile("data/Effect", "odd.tga", 0);
    const size_t mark = m_device->Mark();
    texture.AddRef();
    texture.AddRef();
    EXPECT_EQ(texture.m_nRefCount, 2);
    // The first of the two references loads; the second just raises the count.
    EXPECT_EQ(TexturesMade(mark), 1u);
    EXPECT_EQ(texture.Release(), 1);
    EXPECT_TRUE(texture.m_pTexture);
    EXPECT_EQ(texture.Release(), 0);
    EXPECT_FALSE(texture.m_pTexture);
    EXPECT_EQ(m_device->LiveCount(plat::gfx::ResourceType::Texture), 0u);
}

TEST_F(TextureTest, BackgroundModeQueuesOneReadAndBuildsWhenItIsDone) {
    SetTextureQuality("MIDDLE");
    CTexture texture;
    texture.SetFile("data/Effect", "big.tga", 1);
    ASSERT_TRUE(texture.InBackgroundMode());
    // The call reports success although no texture is made, so its result says nothing about
    // m_pTexture here.
    EXPECT_TRUE(texture.Load("data/Effect/big.tga")) << "background mode loads nothing";

    texture.AddRef();
    const uint64_t request = texture.m_nAsyncRequest;
    ASSERT_NE(request, 0u);
    texture.AddRef();
    EXPECT_EQ(texture.m_nAsyncRequest, request) << "a held request is not queued again";
    // A reference in background mode queues the read but does not raise the count.
    EXPECT_EQ(texture.m_nRefCount, 0);
    EXPECT_FALSE(texture.m_pTexture);

    WaitForRead(request);
    texture.CompleteAsyncLoad();
    ASSERT_TRUE(texture.m_pTexture);
    // The quality setting applies to background loads as well: 1024 becomes 256 under MIDDLE.
    EXPECT_EQ(TopLevel(*texture.m_pTexture).width, 256u);
    EXPECT_FALSE(CAsyncFileReader::Instance().HasRequest(request)) << "the request is dropped";

    // The stored id is no longer held, so the next reference reads again.
    texture.AddRef();
    EXPECT_NE(texture.m_nAsyncRequest, request);
    EXPECT_NE(texture.m_nAsyncRequest, 0u);
}

TEST_F(TextureTest, TheImmediateFlagOverridesTheBackgroundFlag) {
    CTexture texture;
    // Set before SetFile. The background flag then reads 1 even though SetFile is given 0, yet the
    // texture is not in background mode and the reference below loads at once.
    texture.m_bImmediate = 1;
    texture.SetFile("data/Effect", "odd.tga", 0);
    EXPECT_EQ(texture.m_bBackground, 1);
    EXPECT_FALSE(texture.InBackgroundMode());
    texture.AddRef();
    EXPECT_TRUE(texture.m_pTexture);
    EXPECT_EQ(texture.m_nAsyncRequest, 0u);
}

TEST_F(TextureTest, ReloadStopsAfterElevenLoads) {
    CTexture texture;
    texture.SetFile("data/Effect", "odd.tga", 0);
    const size_t mark = m_device->Mark();
    for (int i = 0; i < 11; ++i) {
        EXPECT_TRUE(texture.Reload());
    }
    EXPECT_EQ(TexturesMade(mark), 11u);
    const size_t twelfth = m_device->Mark();
    // The twelfth call still returns true but makes no texture, so the limit cannot be seen from
    // the result.
    EXPECT_TRUE(texture.Reload());
    EXPECT_EQ(TexturesMade(twelfth), 0u);
}

TEST_F(TextureTest, AFailedLoadAppliesNoTexture) {
    CTexture loaded;
    loaded.SetFile("data/Effect", "odd.tga", 0);
    loaded.AddRef();
    loaded.ApplyToStage(1);
    EXPECT_TRUE(m_device->GetTexture(1) == loaded.m_pTexture);

    CTexture missing;
    missing.SetFile("data/Effect", "none.tga", 0);
    missing.AddRef();
    EXPECT_FALSE(missing.m_pTexture);
    const size_t mark = m_device->Mark();
    missing.Apply();
    // Applying without a texture clears stage 0 explicitly, so the texture bound before is not
    // drawn by mistake.
    EXPECT_EQ(m_device->Lines(EventKind::Texture, mark),
              std::vector<std::string>{"texture 0 none"});
    EXPECT_FALSE(m_device->GetTexture(0));
}

TEST_F(TextureTest, APathTooLongForItsBufferIsNotKeptOrLoaded) {
    // 5 + 250 characters and the 8 of "/odd.tga" make 263, which is over the limit of 259.
    const std::string folder = "data/" + std::string(250, 'x');
    CTexture texture;
    texture.SetFile(folder.c_str(), "odd.tga", 0);
    EXPECT_STREQ(texture.m_szPath, "");
    const size_t mark = m_device->Mark();
    texture.AddRef();
    EXPECT_FALSE(texture.m_pTexture);
    EXPECT_EQ(TexturesMade(mark), 0u);

    // A path that fits exactly (259 characters) is kept.
    const std::string fits(259 - std::string("/odd.tga").size(), 'y');
    texture.SetFile(fits.c_str(), "odd.tga", 0);
    EXPECT_EQ(std::string(texture.m_szPath).size(), 259u);
}

}  // namespace
