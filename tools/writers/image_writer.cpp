/*
 * Builds whole image files in memory from a flat texel array indexed as y * width + x. The TGA and
 * BMP writers append fields through Put16 and Put32 and colours through PutTexel, DDS uses Put32
 * for its header, and JPEG is handed to libjpeg row by row. The picture writers index the texels
 * without checking, so the array must hold at least width * height entries. WriteDds takes levels
 * as finished bytes, which DdsTexelBytes or the block builders can supply.
 */
#include "tools/writers/image_writer.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

// After the C headers it needs.
#include <jpeglib.h>

namespace velmor::test {
namespace {

void Put16(ImageBytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// The low half goes first, so 0x11223344 comes out as 44 33 22 11 whatever the host's byte order.
void Put32(ImageBytes& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Depths other than 32 drop the alpha: 0xFF102030 gives 30 20 10, and FF follows only at 32 bits.
void PutTexel(ImageBytes& out, uint32_t argb, int bits) {
    out.push_back(static_cast<uint8_t>(argb));        // blue
    out.push_back(static_cast<uint8_t>(argb >> 8));   // green
    out.push_back(static_cast<uint8_t>(argb >> 16));  // red
    if (bits == 32) {
        out.push_back(static_cast<uint8_t>(argb >> 24));
    }
}

// Yields 18 bytes, with the texels directly behind them. The sizes go through Put16, so width and
// height must not exceed 65535.
ImageBytes TgaHeader(uint8_t imageType, uint32_t width, uint32_t height, int bits, bool topDown) {
    ImageBytes out;
    out.push_back(0);          // no image id
    out.push_back(0);          // no colour map
    out.push_back(imageType);  // 2 true colour, 10 run-length true colour
    for (int i = 0; i < 5; ++i) {
        out.push_back(0);  // colour map description
    }
    Put16(out, 0);  // x origin
    Put16(out, 0);  // y origin
    Put16(out, width);
    Put16(out, height);
    out.push_back(static_cast<uint8_t>(bits));
    // The low bits give the number of alpha bits and 0x20 says the first row is the top one; 32
    // bits top down gives 0x28.
    out.push_back(static_cast<uint8_t>((bits == 32 ? 8 : 0) | (topDown ? 0x20 : 0)));
    return out;
}

}  // namespace

Texels SolidTexels(uint32_t width, uint32_t height, uint32_t argb) {
    // The cast comes before the multiplication, so the product is computed in size_t and not in 32
    // bits.
    return Texels(static_cast<size_t>(width) * height, argb);
}

Texels GradientTexels(uint32_t width, uint32_t height) {
    Texels texels(static_cast<size_t>(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // The divisor is kept at 1 or more for a picture one texel wide, where red stays 0.
            // Since x is at most width - 1, the result fits in 8 bits and does not spill into its
            // neighbours; at width 5, x = 2 gives 510 / 4 = 127.
            const uint32_t r = (x * 255) / std::max(1u, width - 1);
            const uint32_t g = (y * 255) / std::max(1u, height - 1);
            const uint32_t b = (x + y) & 0xFF;
            texels[static_cast<size_t>(y) * width + x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    return texels;
}

ImageBytes WriteTga(uint32_t width, uint32_t height, const Texels& texels, int bits, bool topDown) {
    ImageBytes out = TgaHeader(2, width, height, bits, topDown);
    for (uint32_t row = 0; row < height; ++row) {
        // With height 3 and bottom-up order, file row 0 takes y = 2. A height of 0 never gets
        // here, so the subtraction cannot wrap.
        const uint32_t y = topDown ? row : height - 1 - row;
        for (uint32_t x = 0; x < width; ++x) {
            PutTexel(out, texels[static_cast<size_t>(y) * width + x], bits);
        }
    }
    return out;
}

ImageBytes WriteTgaRle(uint32_t width, uint32_t height, const Texels& texels) {
    ImageBytes out = TgaHeader(10, width, height, 32, true);
    // Runs of equal texels within a row (at most 128), else single raw packets.
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t* row = texels.data() + static_cast<size_t>(y) * width;
        for (uint32_t x = 0; x < width;) {
            uint32_t run = 1;
            // The bounds test must stay ahead of the read of row[x + run]; it also ends a packet
            // at the row's end. The cap of 128 is what 7 bits can hold as run - 1.
            while (x + run < width && run < 128 && row[x + run] == row[x]) {
                ++run;
            }
            if (run > 1) {
                // The high bit marks a run and the rest is run - 1: five equal texels give 0x84,
                // 128 give 0xFF.
                out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
                PutTexel(out, row[x], 32);
            } else {
                // A zero header byte is a raw packet of one texel, so a row without repeats costs
                // 5 bytes per texel.
                out.push_back(0);
                PutTexel(out, row[x], 32);
            }
            x += run;
        }
    }
    return out;
}

ImageBytes WriteBmp(uint32_t width, uint32_t height, const Texels& texels) {
    // Rounds up to a multiple of 4: width 3 needs 9 bytes and gets 12, width 4 needs 12 and keeps
    // 12.
    const uint32_t rowBytes = (width * 3 + 3) & ~3u;
    const uint32_t dataSize = rowBytes * height;
    ImageBytes out;
    out.push_back('B');
    out.push_back('M');
    // The file size counts the 14-byte file header, the 40-byte info header and the padded rows.
    Put32(out, 14 + 40 + dataSize);
    Put32(out, 0);
    Put32(out, 14 + 40);  // offset of the texels
    Put32(out, 40);       // info header size
    Put32(out, width);
    Put32(out, height);  // positive: bottom-up
    Put16(out, 1);       // planes
    Put16(out, 24);      // bits per texel
    Put32(out, 0);       // no compression
    Put32(out, dataSize);
    // Horizontal and vertical resolution, in pixels per metre.
    Put32(out, 2835);
    Put32(out, 2835);
    // No palette: the counts of used and important colours are both 0.
    Put32(out, 0);
    Put32(out, 0);
    for (uint32_t row = 0; row < height; ++row) {
        const uint32_t y = height - 1 - row;
        for (uint32_t x = 0; x < width; ++x) {
            PutTexel(out, texels[static_cast<size_t>(y) * width + x], 24);
        }
        // Fills the row up to rowBytes, which dataSize already counts; width 3 adds three zeros.
        for (uint32_t pad = width * 3; pad < rowBytes; ++pad) {
            out.push_back(0);
        }
    }
    return out;
}

// Alpha is dropped. The standard libjpeg error handler ends the process, so a failure such as a
// zero width or height does not return to the caller.
ImageBytes WriteJpeg(uint32_t width, uint32_t height, const Texels& texels) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    // The error manager must be in place before jpeg_create_compress, which may already report
    // through it.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer and size 0, the library allocates the output and leaves it to
    // the caller to free.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; quality and sampling factors
    // come afterwards because this call would overwrite them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    // No chroma subsampling, so small pictures keep their colours.
    for (int i = 0; i < cinfo.num_components; ++i) {
        cinfo.comp_info[i].h_samp_factor = 1;
        cinfo.comp_info[i].v_samp_factor = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    // jpeg_write_scanlines advances next_scanline, which is why the loop has no counter of its
    // own.
    while (cinfo.next_scanline < height) {
        const uint32_t y = cinfo.next_scanline;
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t t = texels[static_cast<size_t>(y) * width + x];
            row[x * 3 + 0] = static_cast<uint8_t>(t >> 16);
            row[x * 3 + 1] = static_cast<uint8_t>(t >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(t);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The buffer and size are final only after jpeg_finish_compress, and the copy must be taken
    // before the free below. Destroying cinfo does not release this buffer.
    ImageBytes out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

// For 0x80102030, A8B8G8R8 gives 10 20 30 80, A8R8G8B8 gives 30 20 10 80 and X8R8G8B8 gives 30 20
// 10 00.
std::vector<uint8_t> DdsTexelBytes(DdsKind kind, const Texels& texels) {
    std::vector<uint8_t> out;
    out.reserve(texels.size() * 4);
    for (uint32_t t : texels) {
        const uint8_t a = static_cast<uint8_t>(t >> 24), r = static_cast<uint8_t>(t >> 16),
                      g = static_cast<uint8_t>(t >> 8), b = static_cast<uint8_t>(t);
        if (kind == DdsKind::A8B8G8R8) {
            out.insert(out.end(), {r, g, b, a});
        } else {
            out.insert(out.end(), {b, g, r, kind == DdsKind::X8R8G8B8 ? uint8_t{0} : a});
        }
    }
    return out;
}

ImageBytes WriteDds(DdsKind kind, uint32_t width, uint32_t height,
                    const std::vector<std::vector<uint8_t>>& levels) {
    ImageBytes out = {'D', 'D', 'S', ' '};
    const bool compressed = kind == DdsKind::DXT1 || kind == DdsKind::DXT3 || kind == DdsKind::DXT5;
    // The header size counts this field but not the four magic bytes, so level 0 starts at byte
    // 128.
    Put32(out, 124);
    uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000;  // caps, height, width, pixel format
    if (levels.size() > 1) {
        flags |= 0x20000;  // mip map count
    }
    flags |= compressed ? 0x80000 : 0x8;  // linear size or pitch
    Put32(out, flags);
    Put32(out, height);
    Put32(out, width);
    Put32(out, levels.empty() ? 0 : static_cast<uint32_t>(levels[0].size()));
    Put32(out, 0);  // depth
    Put32(out, static_cast<uint32_t>(levels.size()));
    for (int i = 0; i < 11; ++i) {
        Put32(out, 0);
    }
    // Pixel format.
    Put32(out, 32);
    if (compressed) {
        // 0x4 announces a four-character code; the bit count and the four channel masks after it
        // stay zero.
        Put32(out, 0x4);
        const char* fourCc = kind == DdsKind::DXT1   ? "DXT1"
                             : kind == DdsKind::DXT3 ? "DXT3"
                                                     : "DXT5";
        out.insert(out.end(), fourCc, fourCc + 4);
        for (int i = 0; i < 5; ++i) {
            Put32(out, 0);
        }
    } else {
        const bool alpha = kind != DdsKind::X8R8G8B8;
        Put32(out, 0x40 | (alpha ? 0x1 : 0));
        Put32(out, 0);
        Put32(out, 32);
        // The masks apply to a little-endian 32-bit texel, so 0x000000FF is its first byte. They
        // must agree with the order DdsTexelBytes writes.
        if (kind == DdsKind::A8B8G8R8) {
            Put32(out, 0x000000FF);
            Put32(out, 0x0000FF00);
            Put32(out, 0x00FF0000);
        } else {
            Put32(out, 0x00FF0000);
            Put32(out, 0x0000FF00);
            Put32(out, 0x000000FF);
        }
        Put32(out, alpha ? 0xFF000000 : 0);
    }
    Put32(out, 0x1000 | (levels.size() > 1 ? 0x400008 : 0));  // caps: texture, mipmap, complex
    for (int i = 0; i < 4; ++i) {
        Put32(out, 0);
    }
    for (const auto& level : levels) {
        out.insert(out.end(), level.begin(), level.end());
    }
    return out;
}

// Always 8 bytes; the DXT3 and DXT5 blocks append the same 8 after their alpha half, making 16.
std::vector<uint8_t> Dxt1Block(uint16_t color0, uint16_t color1, uint32_t indices) {
    ImageBytes out;
    Put16(out, color0);
    Put16(out, color1);
    Put32(out, indices);
    return out;
}

std::vector<uint8_t> Dxt5Block(uint8_t alpha0, uint8_t alpha1, uint64_t alphaIndices,
                               uint16_t color0, uint16_t color1, uint32_t indices) {
    ImageBytes out = {alpha0, alpha1};
    for (int i = 0; i < 6; ++i) {
        // Takes the low 48 bits, low byte first, and ignores the top 16. Texel i has its index at
        // bit 3 * i, so texel 2 straddles the first two bytes.
        out.push_back(static_cast<uint8_t>(alphaIndices >> (8 * i)));
    }
    const std::vector<uint8_t> color = Dxt1Block(color0, color1, indices);
    out.insert(out.end(), color.begin(), color.end());
    return out;
}

std::vector<uint8_t> Dxt3Block(uint64_t alphas, uint16_t color0, uint16_t color1,
                               uint32_t indices) {
    ImageBytes out;
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<uint8_t>(alphas >> (8 * i)));
    }
    const std::vector<uint8_t> color = Dxt1Block(color0, color1, indices);
    out.insert(out.end(), color.begin(), color.end());
    return out;
}

}  // namespace velmor::test
