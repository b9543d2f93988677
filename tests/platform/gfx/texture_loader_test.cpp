/*
 * Writes TGA and DDS files in memory, loads them through CreateTextureFromFileInMemory on the
 * fixture's device, and checks the size, format, level count and texels of what comes back. The
 * success tests go through Load, which expects Ok; the failure test calls the loader itself. Level
 * and TexelOf read a texture back through its own interface, while whole levels are compared by
 * checksum with bytes the test puts together.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gfx/image.h"
#include "platform/gfx/texture_loader.h"
#include "tests/platform/gfx/record_fixture.h"
#include "tools/writers/image_writer.h"

namespace plat::gfx {
namespace {

using testing::RecordDeviceTest;
using velmor::test::DdsKind;
using velmor::test::Dxt1Block;
using velmor::test::GradientTexels;
using velmor::test::ImageBytes;
using velmor::test::SolidTexels;
using velmor::test::Texels;
using velmor::test::WriteDds;
using velmor::test::WriteTga;

class TextureLoaderTest : public RecordDeviceTest {
protected:
    // A failed load is recorded with EXPECT and the loader's error text, and the helper still
    // returns the reference. Callers therefore assert it before they dereference it.
    Ref<ITexture> Load(const ImageBytes& file, TextureLoadOptions options = {}) {
        Ref<ITexture> texture;
        std::string error;
        EXPECT_EQ(CreateTextureFromFileInMemory(*device_, file, options, texture, &error),
                  Result::Ok)
            << error;
        return texture;
    }

    static SurfaceDesc Level(ITexture& texture, uint32_t level) {
        SurfaceDesc desc;
        EXPECT_EQ(texture.GetLevelDesc(level, desc), Result::Ok);
        return desc;
    }

    static uint32_t TexelOf(ITexture& texture, uint32_t level, uint32_t x, uint32_t y) {
        LockedRect locked;
        EXPECT_EQ(texture.LockRect(level, locked, nullptr, lock::ReadOnly), Result::Ok);
        uint32_t t = 0;
        // Rows lie pitch bytes apart, which need not equal width * 4. The offset takes 4 bytes per
        // texel, so this helper fits only uncompressed 32-bit levels.
        std::memcpy(&t, locked.bits + y * locked.pitch + x * 4, 4);
        texture.UnlockRect(level);
        return t;
    }
};

TEST_F(TextureLoaderTest, SizesComeFromTheCallerOrTheFileRoundedUpToAPowerOfTwo) {
    const ImageBytes big = WriteTga(64, 64, GradientTexels(64, 64));
    const ImageBytes odd = WriteTga(100, 50, SolidTexels(100, 50, 0xFF102030), 24);
    // The file member is a reference, so big and odd must outlive the table. A full chain halves
    // down to 1 x 1: 128 x 64 gives 128, 64, 32, 16, 8, 4, 2, 1 on the long side, hence 8 levels,
    // and 16 x 16 gives 5.
    const struct {
        const char* name;
        const ImageBytes& file;
        TextureLoadOptions options;
        uint32_t width, height, levels;
        Format format;
    } cases[] = {
        {"asked size", big, {16, 16}, 16, 16, 5, Format::A8R8G8B8},
        {"own size", big, {}, 64, 64, 7, Format::A8R8G8B8},
        {"0 is the file's size too", big, {0, 0, 0}, 64, 64, 7, Format::A8R8G8B8},
        {"rounded up to powers of two", odd, {}, 128, 64, 8, Format::X8R8G8B8},
        {"one level", odd, {kFromFile, kFromFile, 1}, 128, 64, 1, Format::X8R8G8B8},
        {"another format", big, {32, 32, 1, usage::None, Format::DXT5}, 32, 32, 1, Format::DXT5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<ITexture> texture = Load(c.file, c.options);
        // The assertion leaves the whole test, so a null texture also skips the cases after it.
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->LevelCount(), c.levels);
        const SurfaceDesc top = Level(*texture, 0);
        EXPECT_EQ(top.width, c.width);
        EXPECT_EQ(top.height, c.height);
        EXPECT_EQ(top.format, c.format);
        EXPECT_EQ(top.pool, Pool::Managed);
    }
}

// Level 2 of the 4 x 4 texture is its 1 x 1 level. Half red and half blue average to 127.5 in both
// channels, which is expected to round up to 0x80.
TEST_F(TextureLoaderTest, LevelsHoldTheResizedTexelsAndTheirAverages) {
    // Left half red, right half blue, loaded at a quarter of its size.
    Texels texels(16 * 16);
    for (uint32_t i = 0; i < texels.size(); ++i) {
        // i % 16 is the column, so columns 0 to 7 of each row are red.
        texels[i] = (i % 16) < 8 ? 0xFFFF0000 : 0xFF0000FF;
    }
    // Each loaded texel stands for 4 x 4 source texels, and the colour edge at column 8 is a
    // multiple of 4. No texel of level 0 mixes the colours: columns 0 and 1 are red, 2 and 3 blue.
    Ref<ITexture> texture = Load(WriteTga(16, 16, texels), {4, 4});
    ASSERT_TRUE(texture);
    EXPECT_EQ(TexelOf(*texture, 0, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(TexelOf(*texture, 0, 3, 3), 0xFF0000FFu);
    // The 1 x 1 level is the average of both halves.
    EXPECT_EQ(TexelOf(*texture, 2, 0, 0), 0xFF800080u);
    // The checksum of level 0 is that of the expected 4 x 4 texels.
    std::vector<uint8_t> expected;
    for (uint32_t i = 0; i < 16; ++i) {
        const bool red = (i % 4) < 2;
        const uint8_t blue = red ? 0 : 255;
        // A8R8G8B8 lies in memory as blue, green, red, alpha, so red 0xFFFF0000 becomes the bytes
        // 0, 0, 255, 255.
        expected.insert(expected.end(), {blue, 0, static_cast<uint8_t>(255 - blue), 255});
    }
    EXPECT_EQ(TextureLevelChecksum(*texture, 0),
              ImageLevelChecksum(Format::A8R8G8B8, 4, 4, expected));
}

TEST_F(TextureLoaderTest, StoredDdsLevelsAreUsedAsTheyAre) {
    // Both end colours are the same 5:6:5 value and each index is 0, so all 16 texels of a block
    // have one colour: 0xF800 is full red, 0x001F full blue.
    const std::vector<uint8_t> red = Dxt1Block(0xF800, 0xF800, 0);
    const std::vector<uint8_t> blue = Dxt1Block(0x001F, 0x001F, 0);
    std::vector<uint8_t> top;
    // An 8 x 8 level is 2 x 2 blocks, so it needs four.
    for (int i = 0; i < 4; ++i) {
        top.insert(top.end(), red.begin(), red.end());
    }
    // 8 x 8 red over 4 x 4, 2 x 2 and 1 x 1 blue: asking for 4 x 4 takes the stored blue chain.
    Ref<ITexture> texture =
        Load(WriteDds(DdsKind::DXT1, 8, 8, {top, blue, blue, blue}), {4, 4, kFromFile});
    ASSERT_TRUE(texture);
    EXPECT_EQ(Level(*texture, 0).format, Format::DXT1);
    // The chain 4 x 4, 2 x 2, 1 x 1 has three levels. Each still takes one whole block, which is
    // why the same blue block serves for all of them.
    EXPECT_EQ(texture->LevelCount(), 3u);
    // A level scaled down from the 8 x 8 top would be red, so the blue checksum proves that the
    // stored level was taken.
    EXPECT_EQ(TextureLevelChecksum(*texture, 0), ImageLevelChecksum(Format::DXT1, 4, 4, blue));

    // Asked in 32 bits, the blocks are decoded.
    Ref<ITexture> wide = Load(WriteDds(DdsKind::DXT1, 8, 8, {top, blue, blue, blue}),
                              {8, 8, 1, usage::None, Format::A8R8G8B8});
    ASSERT_TRUE(wide);
    EXPECT_EQ(TexelOf(*wide, 0, 7, 7), 0xFFFF0000u);
}

TEST_F(TextureLoaderTest, FailuresMakeNoTexture) {
    Ref<ITexture> texture;
    std::string error;
    // These bytes are no readable image. The loader has to return Fail, leave the reference empty
    // and fill in the error text.
    EXPECT_EQ(CreateTextureFromFileInMemory(*device_, ImageBytes(40, 1), {}, texture, &error),
              Result::Fail);
    EXPECT_FALSE(texture);
    EXPECT_FALSE(error.empty());

    const ImageBytes file = WriteTga(4, 4, SolidTexels(4, 4, 0xFFFFFFFF));
    // The file is good here, so the failure comes from the device. Just one creation is made to
    // fail, and the call below uses it up before the next case. That call also leaves out the
    // error string, which is optional.
    device_->FailNextCreates(ResourceType::Texture, 1);
    EXPECT_EQ(CreateTextureFromFileInMemory(*device_, file, {}, texture), Result::Fail);
    EXPECT_FALSE(texture);

    // An unsupported target format is told apart from a bad file or device: InvalidCall instead of
    // Fail.
    TextureLoadOptions sixteenBit;
    sixteenBit.format = Format::R5G6B5;
    EXPECT_EQ(CreateTextureFromFileInMemory(*device_, file, sixteenBit, texture),
              Result::InvalidCall);
    // Counted after all three failures, so a texture left alive by any of them would show.
    EXPECT_EQ(device_->LiveCount(ResourceType::Texture), 0u);
}

}  // namespace
}  // namespace plat::gfx
