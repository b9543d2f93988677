// Feeds arbitrary bytes to the image decoders (TGA, BMP, JPEG through stb_image, DDS through our
// reader), then decompresses, resizes and halves what decoded, and builds a small texture of it
// on a record device.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/gfx/image.h"
#include "platform/gfx/record/record_device.h"
#include "platform/gfx/texture_loader.h"
#include "tests/support/fuzz_seeds.h"
#include "tests/support/record_device.h"
#include "tools/writers/image_writer.h"

namespace {

using namespace velmor::test;

// Decodes each input and, when that succeeds, puts each level through decompressing, resizing and
// halving, then gives the same bytes to the texture loader, which starts again from the file. The
// seeds are tiny pictures, mostly 5 by 3 so that odd sides are covered. Device() is shared by all
// inputs, while the image and texture last for one.
FuzzSeeds Seeds() {
    const Texels picture = GradientTexels(5, 3);
    const std::vector<uint8_t> block = Dxt1Block(0xF800, 0x001F, 0xE4E4E4E4);
    // An 8 by 4 level takes two 4 by 4 blocks. The smaller levels, 4 by 2 and 2 by 1, still take a
    // whole block each, hence the three parts of the dds_dxt1 seed.
    std::vector<uint8_t> twoBlocks = block;
    twoBlocks.insert(twoBlocks.end(), block.begin(), block.end());
    return {
        {"tga32", WriteTga(5, 3, picture, 32)},
        {"tga24_top_down", WriteTga(5, 3, picture, 24, true)},
        {"tga_rle", WriteTgaRle(5, 3, picture)},
        {"bmp", WriteBmp(5, 3, picture)},
        {"jpeg", WriteJpeg(5, 3, picture)},
        {"dds_dxt1", WriteDds(DdsKind::DXT1, 8, 4, {twoBlocks, block, block})},
        {"dds_dxt3", WriteDds(DdsKind::DXT3, 4, 4, {Dxt3Block(0x0123456789ABCDEFull, 1, 2, 3)})},
        {"dds_dxt5",
         WriteDds(DdsKind::DXT5, 4, 4, {Dxt5Block(10, 200, 0x123456789ABCull, 1, 2, 3)})},
        {"dds_argb",
         WriteDds(DdsKind::A8R8G8B8, 5, 3, {DdsTexelBytes(DdsKind::A8R8G8B8, picture)})},
        {"dds_abgr",
         WriteDds(DdsKind::A8B8G8R8, 5, 3, {DdsTexelBytes(DdsKind::A8B8G8R8, picture)})},
    };
}

plat::gfx::IDevice& Device() {
    using namespace plat::gfx;
    static FixedDeviceWindow window(64, 64);
    // Created on the first call and declared after the window, so at exit the device is destroyed
    // before the window it was made with.
    static Ref<IDevice> device = velmor::test::MakeRecordDevice(window, false);

    return *device;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteFuzzSeedsIfAsked(Seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace plat::gfx;
    const std::span<const uint8_t> bytes(data, size);
    Image image;
    if (DecodeImage(bytes, image)) {
        for (const ImageLevel& level : image.levels) {
            const ImageLevel texels = DecompressLevel(image.format, level);
            // Adding one keeps the size above zero, and the cap of 64 bounds the work. A 5 by 3
            // level becomes 3 by 2; a 1 by 1 level stays 1 by 1.
            const uint32_t width = std::min(64u, level.width / 2 + 1);
            const uint32_t height = std::min(64u, level.height / 3 + 1);
            HalveLevel(ResizeLevel(texels, width, height));
        }
        TextureLoadOptions options;
        // A fixed target size is requested whatever dimensions the file declares.
        options.width = 16;
        options.height = 8;
        Ref<ITexture> texture;
        CreateTextureFromFileInMemory(Device(), bytes, options, texture);
    }
    return 0;
}
