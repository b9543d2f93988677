// TGA, BMP and JPEG through stb_image; DDS through our own reader (dds_reader.cpp).

#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "platform/gfx/image.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#define STBI_ONLY_JPEG
// stb_image refuses larger sides by itself; the assertion below ties this number to the limit in
// image.h.
#define STBI_MAX_DIMENSIONS 8192
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace plat::gfx {
namespace {

static_assert(STBI_MAX_DIMENSIONS == kMaxImageDimension);

// Returns false in every case, so a caller can report and leave in one statement; error may be
// null.
bool Fail(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
    return false;
}

bool LooksLikeTga(std::span<const uint8_t> b) {
    // The header is 18 bytes. DecodeImage calls TgaHoldsItsTexels only after this check has
    // passed, so that function reads the header without testing the size again.
    if (b.size() < 18) {
        return false;
    }
    const uint8_t colorMapType = b[1];
    const uint8_t imageType = b[2];
    // Sizes are stored low byte first: 0x40 and 0x01 give 0x40 | 0x100 = 320.
    const uint32_t width = b[12] | (b[13] << 8);
    const uint32_t height = b[14] | (b[15] << 8);
    const uint8_t bits = b[16];
    // Types 9, 10 and 11 are the run-length forms of 1, 2 and 3.
    const bool typeOk = imageType == 1 || imageType == 2 || imageType == 3 || imageType == 9 ||
                        imageType == 10 || imageType == 11;
    const bool bitsOk = bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
    return colorMapType <= 1 && typeOk && bitsOk && width != 0 && height != 0;
}

// Uncompressed TGA data must be all there; the decoder would fill a short file with zeros.
bool TgaHoldsItsTexels(std::span<const uint8_t> b) {
    const uint8_t imageType = b[2];
    if (imageType != 1 && imageType != 2 && imageType != 3) {
        return true;  // run-length data is checked as it is decoded
    }
    const uint64_t idLength = b[0];
    const uint64_t mapLength = b[1] != 0 ? (b[5] | (b[6] << 8)) : 0;
    // Bits are rounded up to whole bytes: 15 bits give 22 / 8 = 2.
    const uint64_t mapEntryBytes = (b[7] + 7u) / 8u;
    const uint64_t width = b[12] | (b[13] << 8);
    const uint64_t height = b[14] | (b[15] << 8);
    const uint64_t texelBytes = (b[16] + 7u) / 8u;
    // The sum is in 64 bits, so no header values can overflow it. A 2x2 image of 24 bits with no
    // id or colour map needs 18 + 2 * 2 * 3 = 30 bytes; extra bytes after the texels are accepted.
    return 18 + idLength + mapLength * mapEntryBytes + width * height * texelBytes <= b.size();
}

// stb_image allocates the pixels, so they must be released through its own function.
struct StbFree {
    void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

}  // namespace

ImageFileType DetectImageFile(std::span<const uint8_t> b) {
    if (b.size() >= 4 && std::memcmp(b.data(), "DDS ", 4) == 0) {
        return ImageFileType::Dds;
    }
    if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') {
        return ImageFileType::Bmp;
    }
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) {
        return ImageFileType::Jpeg;
    }
    // TGA has no signature at its start, so this looser test comes after the exact ones.
    return LooksLikeTga(b) ? ImageFileType::Tga : ImageFileType::Unknown;
}

bool DecodeImage(std::span<const uint8_t> bytes, Image& out, std::string* error) {
    // Clearing first keeps levels of an earlier image from surviving a failed decode.
    out = Image{};
    const ImageFileType type = DetectImageFile(bytes);
    if (type == ImageFileType::Dds) {
        return DecodeDds(bytes, out, error);
    }
    if (type == ImageFileType::Unknown) {
        return Fail(error, "the data is not a TGA, BMP, JPEG or DDS image");
    }
    if (type == ImageFileType::Tga && !TgaHoldsItsTexels(bytes)) {
        return Fail(error, "the TGA file ends before its last texel");
    }
    // stb_image takes the length as an int, so this must precede the cast below.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        return Fail(error, "the image file is larger than 2 GB");
    }
    int width = 0, height = 0, channels = 0;
    const int length = static_cast<int>(bytes.size());
    // Asking for 4 channels expands the pixels to R, G, B, A, while channels still receives the
    // count in the file.
    std::unique_ptr<stbi_uc, StbFree> pixels(
        stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4));
    if (!pixels || width <= 0 || height <= 0) {
        const char* reason = stbi_failure_reason();
        return Fail(error, std::string("the image cannot be decoded: ") +
                               (reason != nullptr ? reason : "unknown reason"));
    }
    // One or three channels in the file: no alpha, every texel opaque.
    const bool alpha = channels == 2 || channels == 4;
    // Two channels are grey with alpha, four are colour with alpha.
    out.format = alpha ? Format::A8R8G8B8 : Format::X8R8G8B8;
    ImageLevel level;
    level.width = static_cast<uint32_t>(width);
    level.height = static_cast<uint32_t>(height);
    // At the largest size, 8192 x 8192, the texels take 268435456 bytes.
    const size_t count = static_cast<size_t>(level.width) * level.height;
    level.bytes.resize(count * 4);
    const stbi_uc* src = pixels.get();
    uint8_t* dst = level.bytes.data();
    for (size_t i = 0; i < count; ++i, src += 4, dst += 4) {
        // Red and blue change places: R, G, B, A of 10, 20, 30, 40 is stored as 30, 20, 10, 40, or
        // with 255 last when the file has no alpha.
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
        dst[3] = alpha ? src[3] : 0xFF;
    }
    out.levels.push_back(std::move(level));
    return true;
}

}  // namespace plat::gfx
