/*
 * Turns small pictures into TGA, BMP, DDS or JPEG bytes in memory, decodes them and compares the
 * texels read back as 0xAARRGGBB. Block-compressed levels stay compressed after DecodeImage, so
 * those tests run DecompressLevel before reading texels. The resize and compression tests need no
 * file: LevelOf builds their input and Texels32 reads the result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "platform/gfx/image.h"
#include "tools/writers/image_writer.h"

namespace plat::gfx {
namespace {

using velmor::test::DdsKind;
using velmor::test::DdsTexelBytes;
using velmor::test::Dxt1Block;
using velmor::test::Dxt3Block;
using velmor::test::Dxt5Block;
using velmor::test::GradientTexels;
using velmor::test::ImageBytes;
using velmor::test::SolidTexels;
using velmor::test::Texels;
using velmor::test::WriteBmp;
using velmor::test::WriteDds;
using velmor::test::WriteJpeg;
using velmor::test::WriteTga;
using velmor::test::WriteTgaRle;

// Texel i of a 32-bit level as 0xAARRGGBB.
uint32_t TexelAt(const ImageLevel& level, size_t i) {
    // A texel is stored as blue, green, red, alpha, so 0xFF3080C0 lies in memory as C0 80 30 FF.
    // The index is not checked; callers keep it below the number of texels in the level.
    const uint8_t* p = &level.bytes[i * 4];
    // The casts come before the shifts because a byte promotes to signed int, where an alpha of
    // 0x80 or more shifted by 24 would leave the range.
    return static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[1]) << 8 | p[0];
}

Texels Texels32(const ImageLevel& level) {
    Texels out;
    for (size_t i = 0; i < level.bytes.size() / 4; ++i) {
        out.push_back(TexelAt(level, i));
    }
    return out;
}

// Three columns and two rows, every texel different, with partial alphas.
const Texels kPicture = {0xFFFF0000, 0x8000FF00, 0x400000FF,  //
                         0xFF123456, 0x00FFFFFF, 0xC0ABCDEF};

// Works on a copy, so kPicture keeps its partial alphas. 0x00FFFFFF becomes 0xFFFFFFFF, as a file
// without alpha must decode.
Texels Opaque(Texels texels) {
    for (uint32_t& t : texels) {
        t |= 0xFF000000;
    }
    return texels;
}

struct DecodeCase {
    const char* name;
    ImageBytes file;
    Format format;
    Texels texels;
};

TEST(ImageDecodeTest, EachFileKindDecodesToItsTexelsTopDown) {
    const DecodeCase cases[] = {
        {"TGA 32 bottom-up", WriteTga(3, 2, kPicture, 32, false), Format::A8R8G8B8, kPicture},
        {"TGA 32 top-down", WriteTga(3, 2, kPicture, 32, true), Format::A8R8G8B8, kPicture},
        {"TGA 24", WriteTga(3, 2, kPicture, 24), Format::X8R8G8B8, Opaque(kPicture)},
        {"TGA run-length", WriteTgaRle(3, 2, kPicture), Format::A8R8G8B8, kPicture},
        {"BMP 24", WriteBmp(3, 2, kPicture), Format::X8R8G8B8, Opaque(kPicture)},
        {"DDS A8R8G8B8",
         WriteDds(DdsKind::A8R8G8B8, 3, 2, {DdsTexelBytes(DdsKind::A8R8G8B8, kPicture)}),
         Format::A8R8G8B8, kPicture},
        {"DDS A8B8G8R8",
         WriteDds(DdsKind::A8B8G8R8, 3, 2, {DdsTexelBytes(DdsKind::A8B8G8R8, kPicture)}),
         Format::A8R8G8B8, kPicture},
        {"DDS X8R8G8B8",
         WriteDds(DdsKind::X8R8G8B8, 3, 2, {DdsTexelBytes(DdsKind::X8R8G8B8, kPicture)}),
         Format::X8R8G8B8, Opaque(kPicture)},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        std::string error;
        ASSERT_TRUE(DecodeImage(c.file, image, &error)) << error;
        EXPECT_EQ(image.format, c.format);
        ASSERT_EQ(image.levels.size(), 1u);
        EXPECT_EQ(image.Width(), 3u);
        EXPECT_EQ(image.Height(), 2u);
        EXPECT_EQ(Texels32(image.levels[0]), c.texels);
    }
}

// JPEG is lossy, so each colour channel may be off by 3: red 0x30 may come back as 0x2D to 0x33.
// Alpha is not in the file and must be exactly 0xFF.
TEST(ImageDecodeTest, JpegKeepsItsColoursWithinAFewSteps) {
    const Texels picture = SolidTexels(16, 8, 0xFF3080C0);
    Image image;
    ASSERT_TRUE(DecodeImage(WriteJpeg(16, 8, picture), image));
    EXPECT_EQ(image.format, Format::X8R8G8B8);
    ASSERT_EQ(image.Width(), 16u);
    ASSERT_EQ(image.Height(), 8u);
    for (size_t i = 0; i < picture.size(); ++i) {
        const uint32_t t = TexelAt(image.levels[0], i);
        EXPECT_EQ(t >> 24, 0xFFu);
        EXPECT_NEAR(static_cast<int>((t >> 16) & 0xFF), 0x30, 3);
        EXPECT_NEAR(static_cast<int>((t >> 8) & 0xFF), 0x80, 3);
        EXPECT_NEAR(static_cast<int>(t & 0xFF), 0xC0, 3);
    }
}

// 5:6:5 colours: pure red and pure blue.
constexpr uint16_t kRed565 = 0xF800;
// Read as plain numbers, red 0xF800 is greater than blue 0x001F. DXT1 picks its mode by that
// comparison, so swapping the two colours in a block switches between four and three colours.
constexpr uint16_t kBlue565 = 0x001F;
// Index of texel i: 0, 1, 2, 3 repeating along each row.
constexpr uint32_t kIndexRamp = 0xE4E4E4E4;

TEST(ImageDecodeTest, DxtBlocksDecodeToTheirPaletteAndAlphas) {
    // Four-colour mode (colour 0 > colour 1): red, blue, 2/3 red + 1/3 blue, 1/3 red + 2/3 blue.
    Image image;
    // 0xE4 is 11 10 01 00 in bits and the lowest pair belongs to the leftmost texel, so the first
    // row shows palette entries 0 to 3 in order. One byte covers a row.
    ASSERT_TRUE(DecodeImage(
        WriteDds(DdsKind::DXT1, 4, 4, {Dxt1Block(kRed565, kBlue565, kIndexRamp)}), image));
    ASSERT_EQ(image.format, Format::DXT1);
    // The level still holds blocks here. The mixed entries come out as 2/3 of 255 = 170 = 0xAA and
    // 1/3 of 255 = 85 = 0x55.
    Texels row = Texels32(DecompressLevel(image.format, image.levels[0]));
    EXPECT_EQ(Texels(row.begin(), row.begin() + 4),
              (Texels{0xFFFF0000, 0xFF0000FF, 0xFFAA0055, 0xFF5500AA}));

    // Three-colour mode (colour 0 <= colour 1): the fourth entry is transparent black.
    ASSERT_TRUE(DecodeImage(
        WriteDds(DdsKind::DXT1, 4, 4, {Dxt1Block(kBlue565, kRed565, kIndexRamp)}), image));
    row = Texels32(DecompressLevel(image.format, image.levels[0]));
    EXPECT_EQ(Texels(row.begin(), row.begin() + 4),
              (Texels{0xFF0000FF, 0xFFFF0000, 0xFF7F007F, 0x00000000}));

    // DXT3: explicit 4-bit alphas, texel 0 in the low nibble.
    ASSERT_TRUE(DecodeImage(
        WriteDds(DdsKind::DXT3, 4, 4, {Dxt3Block(0xFEDCBA9876543210ull, kRed565, kRed565, 0)}),
        image));
    // A 4-bit alpha n widens to n x 0x11, so nibble 1 gives 0x11 and nibble 15 gives 0xFF.
    row = Texels32(DecompressLevel(image.format, image.levels[0]));
    EXPECT_EQ(row[0], 0x00FF0000u);
    EXPECT_EQ(row[1], 0x11FF0000u);
    EXPECT_EQ(row[15], 0xFFFF0000u);

    // DXT5: alpha 0 = 255, alpha 1 = 0, eight-step mode; indices 0, 1, 2, 7 on the first row.
    const uint64_t alphaIndices = 0 | 1ull << 3 | 2ull << 6 | 7ull << 9;
    // Alpha indices take three bits each from bit 0 up, so texel 3 starts at bit 9. The texels
    // after it keep index 0.
    ASSERT_TRUE(DecodeImage(
        WriteDds(DdsKind::DXT5, 4, 4, {Dxt5Block(255, 0, alphaIndices, kRed565, kRed565, 0)}),
        image));
    row = Texels32(DecompressLevel(image.format, image.levels[0]));
    EXPECT_EQ(row[0] >> 24, 255u);
    EXPECT_EQ(row[1] >> 24, 0u);
    EXPECT_EQ(row[2] >> 24, 218u);  // (6 x 255 + 0) / 7
    EXPECT_EQ(row[3] >> 24, 36u);   // (1 x 255 + 6 x 0) / 7
}

TEST(ImageDecodeTest, DdsKeepsTheStoredLevelsThatTheFileHoldsWhole) {
    const std::vector<uint8_t> block = Dxt1Block(kRed565, kBlue565, 0);
    // 8 x 8: four blocks, then 4 x 4 and 2 x 2 one block each, 1 x 1 one block.
    std::vector<uint8_t> top;
    for (int i = 0; i < 4; ++i) {
        top.insert(top.end(), block.begin(), block.end());
    }
    Image image;
    ASSERT_TRUE(DecodeImage(WriteDds(DdsKind::DXT1, 8, 8, {top, block, block, block}), image));
    ASSERT_EQ(image.levels.size(), 4u);
    EXPECT_EQ(image.levels[3].width, 1u);

    // The same file cut inside its third level keeps the first two.
    ImageBytes cut = WriteDds(DdsKind::DXT1, 8, 8, {top, block, block, block});
    // The last two levels take 8 bytes each. Dropping 12 removes the fourth and half of the third,
    // and a level that is only partly there is left out.
    cut.resize(cut.size() - 12);
    ASSERT_TRUE(DecodeImage(cut, image));
    EXPECT_EQ(image.levels.size(), 2u);
}

TEST(ImageDecodeTest, BadFilesAreRefusedWithAReason) {
    const ImageBytes dxt1 = WriteDds(DdsKind::DXT1, 4, 4, {Dxt1Block(1, 2, 3)});
    // Returns a copy of the good file with one 32-bit header field replaced, lowest byte first.
    // Offsets count from the start of the file, including the 4-byte signature, so the header size
    // is at 4.
    auto patched = [&](size_t offset, uint32_t value) {
        ImageBytes b = dxt1;
        for (int i = 0; i < 4; ++i) {
            b[offset + i] = static_cast<uint8_t>(value >> (8 * i));
        }
        return b;
    };
    const ImageBytes bmp = WriteBmp(2, 2, SolidTexels(2, 2, 0));
    const ImageBytes tga = WriteTga(2, 2, SolidTexels(2, 2, 0));
    ImageBytes tgaHuge = WriteTgaRle(1, 1, {0xFFFFFFFF});
    tgaHuge[12] = 0xFF;  // width 32767, above the limit
    tgaHuge[13] = 0x7F;
    const struct {
        const char* name;
        ImageBytes file;
    } cases[] = {
        {"nothing", {}},
        {"no known signature", ImageBytes(64, 0x5A)},
        {"DDS shorter than its header", ImageBytes(dxt1.begin(), dxt1.begin() + 100)},
        {"DDS header size not 124", patched(4, 100)},
        {"DDS pixel format size not 32", patched(76, 0)},
        {"DDS unknown compression", patched(84, 0x31545844 + 0x01000000)},  // "DXT2"
        {"DDS width 0", patched(16, 0)},
        {"DDS height above the limit", patched(12, 8193)},
        {"DDS cube map", patched(112, 0x200)},
        {"DDS first level cut short", ImageBytes(dxt1.begin(), dxt1.end() - 1)},
        {"TGA wider than the limit", tgaHuge},
        {"TGA cut inside its texels", ImageBytes(tga.begin(), tga.end() - 1)},
        {"BMP cut inside its header", ImageBytes(bmp.begin(), bmp.begin() + 20)},
        {"JPEG signature only", ImageBytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        std::string error;
        // A first level that is one byte short is refused here, while a cut in a later level only
        // shortens the chain. A refusal leaves no levels behind.
        EXPECT_FALSE(DecodeImage(c.file, image, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(image.levels.empty());
    }
}

// The reverse of TexelAt: each cast keeps the low byte, so blue goes first and alpha last. The
// number of texels must equal width x height, which is not checked here.
ImageLevel LevelOf(uint32_t width, uint32_t height, const Texels& texels) {
    ImageLevel level{width, height, {}};
    for (uint32_t t : texels) {
        level.bytes.insert(level.bytes.end(),
                           {static_cast<uint8_t>(t), static_cast<uint8_t>(t >> 8),
                            static_cast<uint8_t>(t >> 16), static_cast<uint8_t>(t >> 24)});
    }
    return level;
}

TEST(ImageResizeTest, WholeNumberReductionsAverageTheirBoxes) {
    // 4 x 2 to 2 x 1: each output averages a 2 x 2 box.
    const ImageLevel in = LevelOf(4, 2,
                                  {0xFF000000, 0xFF000002, 0x00FFFFFF, 0x00FFFFFF,  //
                                   0xFF000004, 0xFF000006, 0x00FFFFFF, 0x00FFFFFF});
    // The left box gives blue (0 + 2 + 4 + 6) / 4 = 3. The right box stays white although its
    // alpha is 0, so colour is kept where nothing is visible.
    const ImageLevel out = ResizeLevel(in, 2, 1);
    EXPECT_EQ(Texels32(out), (Texels{0xFF000003, 0x00FFFFFF}));
    EXPECT_EQ(Texels32(HalveLevel(in)), (Texels{0xFF000003, 0x00FFFFFF}));
    // A side of one keeps one texel and halves the other.
    const ImageLevel column = LevelOf(1, 2, {0xFF000010, 0xFF000020});
    EXPECT_EQ(Texels32(HalveLevel(column)), (Texels{0xFF000018}));
}

TEST(ImageResizeTest, OtherSizesKeepFlatAreasAndGradientOrder) {
    // 100 to 128 is a ratio of 1.28, so output texels fall between source texels. Blending equal
    // values must return them exactly, in alpha too.
    const ImageLevel flat =
        ResizeLevel(LevelOf(100, 50, SolidTexels(100, 50, 0x80204060)), 128, 64);
    ASSERT_EQ(flat.width, 128u);
    ASSERT_EQ(flat.height, 64u);
    for (uint32_t t : Texels32(flat)) {
        ASSERT_EQ(t, 0x80204060u);
    }
    // Red grows left to right in the source and must keep growing after an enlargement.
    const ImageLevel grown = ResizeLevel(LevelOf(100, 50, GradientTexels(100, 50)), 128, 64);
    const Texels texels = Texels32(grown);
    for (uint32_t x = 1; x < 128; ++x) {
        EXPECT_GE((texels[x] >> 16) & 0xFF, (texels[x - 1] >> 16) & 0xFF) << x;
    }
    EXPECT_EQ((texels[0] >> 16) & 0xFF, 0u);
    EXPECT_EQ((texels[127] >> 16) & 0xFF, 255u);
}

TEST(ImageCompressTest, CompressedLevelsDecodeBackCloseToTheirTexels) {
    // 6 x 5 is no multiple of the 4 x 4 block, so the level rounds up to 2 x 2 blocks: 32 bytes
    // for DXT1 and 64 for the other two.
    const ImageLevel in = LevelOf(6, 5, SolidTexels(6, 5, 0xFF3366CC));
    for (Format format : {Format::DXT1, Format::DXT3, Format::DXT5}) {
        SCOPED_TRACE(static_cast<int>(format));
        const ImageLevel blocks = CompressLevel(format, in);
        EXPECT_EQ(blocks.bytes.size(), SurfaceByteSize(format, 6, 5));
        for (uint32_t t : Texels32(DecompressLevel(format, blocks))) {
            // Alpha must survive exactly. Colours may move by up to 8, as block end colours have
            // just 5 or 6 bits per channel, where a 5-bit step is about 8.
            ASSERT_EQ(t >> 24, 0xFFu);
            ASSERT_NEAR(static_cast<int>((t >> 16) & 0xFF), 0x33, 8);
            ASSERT_NEAR(static_cast<int>((t >> 8) & 0xFF), 0x66, 8);
            ASSERT_NEAR(static_cast<int>(t & 0xFF), 0xCC, 8);
        }
    }
}

}  // namespace
}  // namespace plat::gfx
