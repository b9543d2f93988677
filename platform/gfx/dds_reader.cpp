// The DDS reader: the 4-byte signature "DDS ", a 124-byte header and the levels' data, level 0
// first. Read field by field; every size is checked against the file before it is used.

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gfx/image.h"

namespace plat::gfx {
namespace {

// The first level's data starts right after these 128 bytes.
constexpr size_t kHeaderBytes = 4 + 124;
constexpr uint32_t kHeaderSize = 124;
constexpr uint32_t kPixelFormatSize = 32;

constexpr uint32_t kFlagMipMapCount = 0x20000;
constexpr uint32_t kPixelAlpha = 0x1;
constexpr uint32_t kPixelFourCc = 0x4;
constexpr uint32_t kPixelRgb = 0x40;
constexpr uint32_t kCaps2CubeMap = 0x200;
constexpr uint32_t kCaps2Volume = 0x200000;

// The first letter lands in the lowest byte, the same order in which ReadU32 reads the file.
// "DXT1" gives 0x31545844.
constexpr uint32_t FourCc(char a, char b, char c, char d) {
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) |
           static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}

// Puts the number together from single bytes, so neither the machine's byte order nor the
// alignment of the offset matters. The caller must make sure that four bytes are there.
uint32_t ReadU32(std::span<const uint8_t> b, size_t offset) {
    return static_cast<uint32_t>(b[offset]) | static_cast<uint32_t>(b[offset + 1]) << 8 |
           static_cast<uint32_t>(b[offset + 2]) << 16 | static_cast<uint32_t>(b[offset + 3]) << 24;
}

// Returns false in every case, so a caller can report and leave in one statement; a null error
// just drops the text.
bool Fail(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = "DDS: " + std::move(text);
    }
    return false;
}

// Position of an 8-bit channel mask (0, 8, 16 or 24); -1 for any other mask.
int ByteShift(uint32_t mask) {
    // 0x00FF0000 gives 16. A mask of 0, or one such as 0xF800 that does not fill a byte, matches
    // no step and gives -1.
    for (int shift = 0; shift < 32; shift += 8) {
        if (mask == 0xFFu << shift) {
            return shift;
        }
    }
    return -1;
}

// The header fields the decoder uses, in file order; those in between are skipped.
struct Header {
    uint32_t flags, height, width, mipMapCount;
    uint32_t pfSize, pfFlags, fourCc, rgbBits, rMask, gMask, bMask, aMask;
    uint32_t caps2;
};

// Needs the full 128 bytes, which DecodeDds checks before the call.
Header ReadHeader(std::span<const uint8_t> b) {
    Header h{};
    // Offsets from the start of the file (after the 4-byte signature comes dwSize at 4).
    h.flags = ReadU32(b, 8);
    // The file stores the height before the width.
    h.height = ReadU32(b, 12);
    h.width = ReadU32(b, 16);
    h.mipMapCount = ReadU32(b, 28);
    h.pfSize = ReadU32(b, 76);
    h.pfFlags = ReadU32(b, 80);
    h.fourCc = ReadU32(b, 84);
    h.rgbBits = ReadU32(b, 88);
    h.rMask = ReadU32(b, 92);
    h.gMask = ReadU32(b, 96);
    h.bMask = ReadU32(b, 100);
    h.aMask = ReadU32(b, 104);
    h.caps2 = ReadU32(b, 112);
    return h;
}

}  // namespace

// Checks the header, picks the texel layout and then copies level after level. Failures can happen
// only before the first level is stored, so out is an empty image whenever this returns false.
bool DecodeDds(std::span<const uint8_t> bytes, Image& out, std::string* error) {
    out = Image{};
    if (bytes.size() < kHeaderBytes) {
        return Fail(error, "the file has " + std::to_string(bytes.size()) +
                               " bytes, fewer than its 128-byte header");
    }
    if (std::memcmp(bytes.data(), "DDS ", 4) != 0) {
        return Fail(error, "the file does not start with \"DDS \"");
    }
    if (ReadU32(bytes, 4) != kHeaderSize) {
        return Fail(error, "the header size is " + std::to_string(ReadU32(bytes, 4)) + ", not 124");
    }
    const Header h = ReadHeader(bytes);
    if (h.pfSize != kPixelFormatSize) {
        return Fail(error, "the pixel format size is " + std::to_string(h.pfSize) + ", not 32");
    }
    if ((h.caps2 & (kCaps2CubeMap | kCaps2Volume)) != 0) {
        return Fail(error, "cube maps and volume textures are not textures of this kind");
    }
    // Both ends are checked before the size is used to count levels and bytes, so the loop below
    // works with bounded numbers.
    if (h.width == 0 || h.height == 0 || h.width > kMaxImageDimension ||
        h.height > kMaxImageDimension) {
        return Fail(error, "the size " + std::to_string(h.width) + " x " +
                               std::to_string(h.height) + " is empty or larger than " +
                               std::to_string(kMaxImageDimension));
    }

    // The texel layout: DXT blocks, or 32-bit texels whose channels are whole bytes.
    Format format = Format::Unknown;
    // Only the 32-bit branch sets and uses these; DXT data is copied without looking at channels.
    int shifts[4] = {16, 8, 0, 24};  // of red, green, blue, alpha within a texel
    bool hasAlpha = false;
    if ((h.pfFlags & kPixelFourCc) != 0) {
        if (h.fourCc == FourCc('D', 'X', 'T', '1')) {
            format = Format::DXT1;
        } else if (h.fourCc == FourCc('D', 'X', 'T', '3')) {
            format = Format::DXT3;
        } else if (h.fourCc == FourCc('D', 'X', 'T', '5')) {
            format = Format::DXT5;
        } else {
            return Fail(error, "the compression is not DXT1, DXT3 or DXT5");
        }
    } else if ((h.pfFlags & kPixelRgb) != 0 && h.rgbBits == 32) {
        shifts[0] = ByteShift(h.rMask);
        shifts[1] = ByteShift(h.gMask);
        shifts[2] = ByteShift(h.bMask);
        // Alpha needs both the flag and a mask. With only one of them the texels count as opaque.
        hasAlpha = (h.pfFlags & kPixelAlpha) != 0 && h.aMask != 0;
        // -2 marks a texel without alpha, to keep it apart from the -1 of a bad mask. The test
        // below refuses -1 for alpha but lets -2 pass.
        shifts[3] = hasAlpha ? ByteShift(h.aMask) : -2;
        if (shifts[0] < 0 || shifts[1] < 0 || shifts[2] < 0 || shifts[3] == -1) {
            return Fail(error, "the 32-bit channel masks are not whole bytes");
        }
        format = hasAlpha ? Format::A8R8G8B8 : Format::X8R8G8B8;
    } else {
        return Fail(error, "the pixel format is neither DXT1/3/5 nor 32-bit RGB");
    }

    // Levels: as many as the header names (at least one, at most a full chain); the file must
    // hold level 0, and lower levels that it cuts short are left out.
    uint32_t wanted = (h.flags & kFlagMipMapCount) != 0 || h.mipMapCount > 1 ? h.mipMapCount : 1;
    // A header that sets the flag but names 0 levels gets one, and a count beyond the full chain
    // is cut, so the loop runs at least once.
    wanted = std::clamp(wanted, 1u, FullMipCount(h.width, h.height));
    size_t offset = kHeaderBytes;
    uint32_t width = h.width, height = h.height;
    for (uint32_t level = 0; level < wanted; ++level) {
        const size_t size = SurfaceByteSize(format, width, height);
        // The offset grows only by sizes that were found to fit, so it never passes the end of the
        // file and the subtraction cannot wrap. Adding the size to the offset is avoided.
        if (bytes.size() - offset < size) {
            if (level == 0) {
                return Fail(error, "the first level needs " + std::to_string(size) +
                                       " bytes, the file has " +
                                       std::to_string(bytes.size() - offset) + " after its header");
            }
            // A cut-off lower level is no error: the levels read so far are kept and the call
            // succeeds with a shorter chain.
            break;
        }
        ImageLevel out_level;
        out_level.width = width;
        out_level.height = height;
        const uint8_t* src = bytes.data() + offset;
        if (IsBlockCompressed(format)) {
            out_level.bytes.assign(src, src + size);
        } else {
            out_level.bytes.resize(size);
            uint8_t* dst = out_level.bytes.data();
            for (size_t i = 0; i < size; i += 4) {
                // Texels are rewritten in the byte order blue, green, red, alpha, whatever order
                // the file uses. With red in the lowest byte, the bytes 11 22 33 44 make
                // 0x44332211 and come out as 33 22 11 44, or 33 22 11 FF without alpha.
                const uint32_t texel = static_cast<uint32_t>(src[i]) |
                                       static_cast<uint32_t>(src[i + 1]) << 8 |
                                       static_cast<uint32_t>(src[i + 2]) << 16 |
                                       static_cast<uint32_t>(src[i + 3]) << 24;
                dst[i + 0] = static_cast<uint8_t>(texel >> shifts[2]);
                dst[i + 1] = static_cast<uint8_t>(texel >> shifts[1]);
                dst[i + 2] = static_cast<uint8_t>(texel >> shifts[0]);
                // hasAlpha must be tested first, as the shift is -2 without alpha and a negative
                // shift is undefined.
                dst[i + 3] = hasAlpha ? static_cast<uint8_t>(texel >> shifts[3]) : 0xFF;
            }
        }
        out.levels.push_back(std::move(out_level));
        offset += size;
        // Each side halves on its own and stops at 1: 8 x 2 is followed by 4 x 1, 2 x 1 and 1 x 1.
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
    }
    out.format = format;
    return true;
}

}  // namespace plat::gfx
