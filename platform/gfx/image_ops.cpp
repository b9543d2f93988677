// Block compression both ways and resizing of 32-bit levels.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gfx/image.h"

#define STB_DXT_STATIC
#define STB_DXT_IMPLEMENTATION
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_dxt.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace plat::gfx {
namespace {

// Converts whole image levels between DXT1/3/5 blocks and plain four-byte texels stored as B, G,
// R, A, and scales the plain ones. DecompressLevel and CompressLevel walk a level in 4 x 4 blocks,
// the first through the block decoders here and the second through stb_dxt. ResizeLevel checks its
// input and then hands over to an exact box average or a tent filter, while HalveLevel does its
// own 2 x 2 average. Source levels are not modified; each result is a new level. Input whose byte
// count is too small gives a zero-filled level of the requested size instead of an error.
uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// A 5:6:5 colour as B, G, R bytes.
void Expand565(uint16_t c, uint8_t* bgr) {
    // The top bits of each field are copied into its empty low bits so that the full range is
    // reached: red 31 becomes 248 | 7 = 255, and red 16 becomes 128 | 4 = 132. A plain shift would
    // stop at 248.
    const uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    bgr[0] = static_cast<uint8_t>((b << 3) | (b >> 2));
    bgr[1] = static_cast<uint8_t>((g << 2) | (g >> 4));
    bgr[2] = static_cast<uint8_t>((r << 3) | (r >> 2));
}

// The 16 texels (B, G, R, A) of a colour block; alpha 255 except for DXT1's transparent index.
void DecodeColorBlock(const uint8_t* block, bool dxt1, uint8_t out[16][4]) {
    const uint16_t c0 = ReadU16(block), c1 = ReadU16(block + 2);
    uint8_t palette[4][4];
    Expand565(c0, palette[0]);
    Expand565(c1, palette[1]);
    palette[0][3] = palette[1][3] = 255;
    for (int ch = 0; ch < 3; ++ch) {
        const int a = palette[0][ch], b = palette[1][ch];
        // In DXT1 the order of the two stored colours selects the mode: c0 > c1 gives four opaque
        // colours, otherwise three colours plus transparent black at index 3. DXT3 and DXT5 colour
        // blocks use the four-colour mode whatever the order.
        if (!dxt1 || c0 > c1) {
            // Integer division truncates: ends of 255 and 0 give 170 and 85.
            palette[2][ch] = static_cast<uint8_t>((2 * a + b) / 3);
            palette[3][ch] = static_cast<uint8_t>((a + 2 * b) / 3);
        } else {
            palette[2][ch] = static_cast<uint8_t>((a + b) / 2);
            palette[3][ch] = 0;
        }
    }
    palette[2][3] = 255;
    palette[3][3] = (!dxt1 || c0 > c1) ? 255 : 0;
    // Two bits per texel, with texel 0 in the lowest bits and rows running top to bottom. The
    // upper half is widened before the shift because a uint16_t would be promoted to a signed int,
    // which 16 places could overflow.
    const uint32_t indices = ReadU16(block + 4) | static_cast<uint32_t>(ReadU16(block + 6)) << 16;
    for (int i = 0; i < 16; ++i) {
        // Copies alpha as well, so a separate alpha decoder has to run after this function or its
        // result is overwritten with 255.
        std::memcpy(out[i], palette[(indices >> (2 * i)) & 3], 4);
    }
}

// Fills in alpha alone and leaves the colour bytes as they were. Each byte holds two texels, the
// even one in the low nibble. Multiplying by 17 spreads 0..15 evenly over 0..255: 8 becomes 136
// and 15 becomes 255.
void DecodeExplicitAlpha(const uint8_t* block, uint8_t out[16][4]) {
    for (int i = 0; i < 16; ++i) {
        const uint8_t nibble = (block[i / 2] >> ((i % 2) * 4)) & 15;
        out[i][3] = static_cast<uint8_t>(nibble * 17);
    }
}

void DecodeInterpolatedAlpha(const uint8_t* block, uint8_t out[16][4]) {
    const int a0 = block[0], a1 = block[1];
    int palette[8] = {a0, a1};
    // The order of the two end values picks the palette. With a0 > a1 there are six steps between
    // them: 255 and 0 give 218 at index 2. Otherwise there are four steps, with 0 and 255 added as
    // fixed entries: 0 and 255 give 51 at index 2.
    if (a0 > a1) {
        for (int i = 1; i < 7; ++i) {
            palette[i + 1] = ((7 - i) * a0 + i * a1) / 7;
        }
    } else {
        for (int i = 1; i < 5; ++i) {
            palette[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        }
        palette[6] = 0;
        palette[7] = 255;
    }
    // The sixteen 3-bit indices cross byte borders (texel 2 uses bits 6 to 8), so the six bytes
    // are first joined, lowest first, into one 48-bit number.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) {
        bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    }
    for (int i = 0; i < 16; ++i) {
        out[i][3] = static_cast<uint8_t>(palette[(bits >> (3 * i)) & 7]);
    }
}

}  // namespace

// Returns an uncompressed level as it is. Otherwise the result has the same width and height with
// four bytes per texel, and it stays all zero when the source holds fewer bytes than its blocks
// need.
ImageLevel DecompressLevel(Format format, const ImageLevel& level) {
    if (!IsBlockCompressed(format)) {
        return level;
    }
    ImageLevel out;
    out.width = level.width;
    out.height = level.height;
    out.bytes.assign(static_cast<size_t>(level.width) * level.height * 4, 0);
    // Rounds up to whole blocks, as a partly filled block is still stored in full: a width of 5
    // takes 2 blocks and a width of 4 takes 1.
    const uint32_t blocksX = std::max(1u, (level.width + 3) / 4);
    const uint32_t blocksY = std::max(1u, (level.height + 3) / 4);
    const uint32_t blockBytes = format == Format::DXT1 ? 8 : 16;
    if (level.bytes.size() < static_cast<size_t>(blocksX) * blocksY * blockBytes) {
        return out;
    }
    uint8_t texels[16][4];
    for (uint32_t by = 0; by < blocksY; ++by) {
        for (uint32_t bx = 0; bx < blocksX; ++bx) {
            const uint8_t* block =
                level.bytes.data() + (static_cast<size_t>(by) * blocksX + bx) * blockBytes;
            if (format == Format::DXT1) {
                DecodeColorBlock(block, true, texels);
            } else {
                // The 16-byte formats store alpha in the first 8 bytes and colour in the last 8.
                // Colour is decoded first because it sets alpha to 255, which the alpha decoder
                // then replaces.
                DecodeColorBlock(block + 8, false, texels);
                if (format == Format::DXT3) {
                    DecodeExplicitAlpha(block, texels);
                } else {
                    DecodeInterpolatedAlpha(block, texels);
                }
            }
            for (uint32_t i = 0; i < 16; ++i) {
                const uint32_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
                // Blocks on the right and bottom borders can reach past the image; those padding
                // texels are dropped. Without this test they would land in the next row or beyond
                // the buffer.
                if (x < level.width && y < level.height) {
                    std::memcpy(&out.bytes[(static_cast<size_t>(y) * level.width + x) * 4],
                                texels[i], 4);
                }
            }
        }
    }
    return out;
}

// The reverse of DecompressLevel, expecting four bytes per texel in B, G, R, A order. An
// uncompressed target format or a short source returns the zero-filled buffer sized by
// SurfaceByteSize.
ImageLevel CompressLevel(Format format, const ImageLevel& level) {
    ImageLevel out;
    out.width = level.width;
    out.height = level.height;
    out.bytes.assign(SurfaceByteSize(format, level.width, level.height), 0);
    if (!IsBlockCompressed(format) ||
        level.bytes.size() < static_cast<size_t>(level.width) * level.height * 4) {
        return out;
    }
    const uint32_t blocksX = std::max(1u, (level.width + 3) / 4);
    const uint32_t blocksY = std::max(1u, (level.height + 3) / 4);
    const uint32_t blockBytes = format == Format::DXT1 ? 8 : 16;
    unsigned char rgba[16 * 4];
    for (uint32_t by = 0; by < blocksY; ++by) {
        for (uint32_t bx = 0; bx < blocksX; ++bx) {
            // Texels past the edge repeat the last row and column.
            for (uint32_t i = 0; i < 16; ++i) {
                const uint32_t x = std::min(bx * 4 + i % 4, level.width - 1);
                const uint32_t y = std::min(by * 4 + i / 4, level.height - 1);
                const uint8_t* t = &level.bytes[(static_cast<size_t>(y) * level.width + x) * 4];
                // stb_dxt takes R, G, B, A, so red and blue change places here.
                rgba[i * 4 + 0] = t[2];
                rgba[i * 4 + 1] = t[1];
                rgba[i * 4 + 2] = t[0];
                rgba[i * 4 + 3] = t[3];
            }
            uint8_t* block =
                out.bytes.data() + (static_cast<size_t>(by) * blocksX + bx) * blockBytes;
            if (format == Format::DXT1) {
                // With the alpha argument 0, stb_dxt writes just the 8-byte colour block; with 1
                // it puts an 8-byte interpolated alpha block in front, which is the DXT5 layout.
                stb_compress_dxt_block(block, rgba, 0, STB_DXT_NORMAL);
            } else if (format == Format::DXT5) {
                stb_compress_dxt_block(block, rgba, 1, STB_DXT_NORMAL);
            } else {
                // The explicit alpha half of DXT3 is packed by hand, keeping the top four bits of
                // each texel with the even one in the low nibble. Alpha 200 is stored as 12 and
                // decodes to 204.
                for (int i = 0; i < 8; ++i) {
                    block[i] = static_cast<uint8_t>((rgba[(2 * i) * 4 + 3] >> 4) |
                                                    (rgba[(2 * i + 1) * 4 + 3] & 0xF0));
                }
                stb_compress_dxt_block(block + 8, rgba, 0, STB_DXT_NORMAL);
            }
        }
    }
    return out;
}

namespace {

// Whole-number reduction: each output texel is the average of a fx x fy box.
ImageLevel BoxReduce(const ImageLevel& in, uint32_t width, uint32_t height) {
    // Both divisions must be exact, which ResizeLevel checks before calling; a remainder would
    // leave source texels unread.
    const uint32_t fx = in.width / width, fy = in.height / height;
    ImageLevel out;
    out.width = width;
    out.height = height;
    out.bytes.resize(static_cast<size_t>(width) * height * 4);
    const uint32_t area = fx * fy;
    std::vector<uint32_t> sums(static_cast<size_t>(width) * 4);
    for (uint32_t y = 0; y < height; ++y) {
        // The sums cover one output row and gather fy source rows, so they must be cleared before
        // the next output row starts.
        std::fill(sums.begin(), sums.end(), 0);
        for (uint32_t sy = 0; sy < fy; ++sy) {
            const uint8_t* row =
                in.bytes.data() + (static_cast<size_t>(y) * fy + sy) * in.width * 4;
            for (uint32_t x = 0; x < width; ++x) {
                uint32_t* s = &sums[static_cast<size_t>(x) * 4];
                const uint8_t* p = row + static_cast<size_t>(x) * fx * 4;
                for (uint32_t sx = 0; sx < fx; ++sx, p += 4) {
                    s[0] += p[0];
                    s[1] += p[1];
                    s[2] += p[2];
                    s[3] += p[3];
                }
            }
        }
        uint8_t* dst = out.bytes.data() + static_cast<size_t>(y) * width * 4;
        for (size_t i = 0; i < sums.size(); ++i) {
            // Adding half the area rounds to nearest instead of down: a 2 x 2 box summing to 10
            // gives (10 + 2) / 4 = 3.
            dst[i] = static_cast<uint8_t>((sums[i] + area / 2) / area);
        }
    }
    return out;
}

// Weights of the source texels that one output texel reads along one axis.
struct Taps {
    std::vector<uint32_t> first;  // first source index per output
    std::vector<uint32_t> count;  // number of taps per output
    std::vector<float> weights;   // count weights per output, in order, summing to 1
    std::vector<size_t> offset;   // where an output's weights start
};

// Builds a triangle filter for one axis. When enlarging, the radius stays 1, which is linear
// interpolation; when reducing, it grows with the scale so that source texels are not skipped.
// From 3 to 2, output 0 has its centre at 0.25 and radius 1.5; texels -1, 0 and 1 weigh 0.167,
// 0.833 and 0.5, and after folding and normalising texels 0 and 1 get 2/3 and 1/3.
Taps TentTaps(uint32_t from, uint32_t to) {
    Taps taps;
    const double scale = static_cast<double>(from) / to;
    const double radius = std::max(1.0, scale);
    for (uint32_t o = 0; o < to; ++o) {
        // Maps texel centres rather than corners, which keeps the picture from shifting: from 2 to
        // 4, outputs 0 and 1 fall at -0.25 and 0.25.
        const double center = (o + 0.5) * scale - 0.5;
        const int64_t lo = static_cast<int64_t>(std::ceil(center - radius));
        const int64_t hi = static_cast<int64_t>(std::floor(center + radius));
        std::vector<float> w;
        int64_t start = -1;
        double total = 0;
        for (int64_t i = lo; i <= hi; ++i) {
            const double weight = 1.0 - std::abs(i - center) / radius;
            if (weight <= 0) {
                continue;
            }
            const int64_t clamped = std::clamp<int64_t>(i, 0, from - 1);
            // Since i rises, the first clamped index is the smallest, so clamped - start cannot go
            // negative below.
            if (start < 0) {
                start = clamped;
            }
            // Taps past an edge fold onto the edge texel.
            const size_t slot = static_cast<size_t>(clamped - start);
            if (slot >= w.size()) {
                w.resize(slot + 1, 0.0f);
            }
            w[slot] += static_cast<float>(weight);
            total += weight;
        }
        if (start < 0) {
            start = std::clamp<int64_t>(static_cast<int64_t>(std::lround(center)), 0, from - 1);
            w.assign(1, 1.0f);
            total = 1;
        }
        taps.first.push_back(static_cast<uint32_t>(start));
        taps.count.push_back(static_cast<uint32_t>(w.size()));
        // Has to be recorded before this output's weights are appended, while the size still marks
        // their start.
        taps.offset.push_back(taps.weights.size());
        for (float x : w) {
            // Dividing by the total makes the weights sum to 1, so an evenly coloured area keeps
            // its colour.
            taps.weights.push_back(static_cast<float>(x / total));
        }
    }
    return taps;
}

// Filters the two axes one after the other, which needs far fewer reads than a full
// two-dimensional kernel. The intermediate image has the new width and the old height, and stays
// in floats so that rounding happens once, at the end.
ImageLevel TentResize(const ImageLevel& in, uint32_t width, uint32_t height) {
    const Taps tx = TentTaps(in.width, width);
    const Taps ty = TentTaps(in.height, height);
    // Horizontal pass into floats, then vertical pass into bytes.
    std::vector<float> mid(static_cast<size_t>(width) * in.height * 4);
    for (uint32_t y = 0; y < in.height; ++y) {
        const uint8_t* row = in.bytes.data() + static_cast<size_t>(y) * in.width * 4;
        float* dst = mid.data() + static_cast<size_t>(y) * width * 4;
        for (uint32_t x = 0; x < width; ++x) {
            float acc[4] = {0, 0, 0, 0};
            const float* w = &tx.weights[tx.offset[x]];
            const uint8_t* p = row + static_cast<size_t>(tx.first[x]) * 4;
            for (uint32_t k = 0; k < tx.count[x]; ++k, p += 4) {
                for (int c = 0; c < 4; ++c) {
                    acc[c] += w[k] * p[c];
                }
            }
            std::memcpy(dst + static_cast<size_t>(x) * 4, acc, sizeof(acc));
        }
    }
    ImageLevel out;
    out.width = width;
    out.height = height;
    out.bytes.resize(static_cast<size_t>(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        const float* w = &ty.weights[ty.offset[y]];
        uint8_t* dst = out.bytes.data() + static_cast<size_t>(y) * width * 4;
        for (size_t i = 0; i < static_cast<size_t>(width) * 4; ++i) {
            float acc = 0;
            for (uint32_t k = 0; k < ty.count[y]; ++k) {
                // Steps through one column of the intermediate image, a whole row of width * 4
                // floats per tap.
                acc += w[k] * mid[(static_cast<size_t>(ty.first[y]) + k) * width * 4 + i];
            }
            // The bounds are long because std::lround returns long and std::clamp needs one common
            // type.
            dst[i] = static_cast<uint8_t>(std::clamp(std::lround(acc), 0L, 255L));
        }
    }
    return out;
}

}  // namespace

// A requested side of 0 is raised to 1. The size check comes first because the two filters read
// the source bytes without testing them; an equal size is returned as a copy.
ImageLevel ResizeLevel(const ImageLevel& level, uint32_t width, uint32_t height) {
    width = std::max(1u, width);
    height = std::max(1u, height);
    if (level.width == 0 || level.height == 0 ||
        level.bytes.size() < static_cast<size_t>(level.width) * level.height * 4) {
        ImageLevel empty;
        empty.width = width;
        empty.height = height;
        empty.bytes.assign(static_cast<size_t>(width) * height * 4, 0);
        return empty;
    }
    if (width == level.width && height == level.height) {
        return level;
    }
    // The box average needs both axes to shrink by whole factors: 8 x 8 to 4 x 2 qualifies with 2
    // x 4 boxes, while 6 x 4 to 4 x 2 goes to the tent filter because 6 % 4 is 2.
    if (width <= level.width && height <= level.height && level.width % width == 0 &&
        level.height % height == 0) {
        return BoxReduce(level, width, height);
    }
    return TentResize(level, width, height);
}

// Sides are halved rounding down but not below 1, so repeated calls settle at 1 x 1. With an odd
// side above 1 the last row or column is not read: a width of 5 gives 2 and uses columns 0 to 3.
ImageLevel HalveLevel(const ImageLevel& level) {
    const uint32_t width = std::max(1u, level.width / 2);
    const uint32_t height = std::max(1u, level.height / 2);
    ImageLevel out;
    out.width = width;
    out.height = height;
    out.bytes.assign(static_cast<size_t>(width) * height * 4, 0);
    if (level.width == 0 || level.height == 0 ||
        level.bytes.size() < static_cast<size_t>(level.width) * level.height * 4) {
        return out;
    }
    // The 2 x 2 box below each output texel; a side of 1 reads its one texel twice.
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t y0 = std::min(2 * y, level.height - 1);
        const uint32_t y1 = std::min(2 * y + 1, level.height - 1);
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t x0 = std::min(2 * x, level.width - 1);
            const uint32_t x1 = std::min(2 * x + 1, level.width - 1);
            const uint8_t* a = &level.bytes[(static_cast<size_t>(y0) * level.width + x0) * 4];
            const uint8_t* b = &level.bytes[(static_cast<size_t>(y0) * level.width + x1) * 4];
            const uint8_t* c = &level.bytes[(static_cast<size_t>(y1) * level.width + x0) * 4];
            const uint8_t* d = &level.bytes[(static_cast<size_t>(y1) * level.width + x1) * 4];
            uint8_t* o = &out.bytes[(static_cast<size_t>(y) * width + x) * 4];
            for (int ch = 0; ch < 4; ++ch) {
                // The bytes are added as int, so the sum, at most 1022, cannot wrap; the 2 rounds
                // halves up.
                o[ch] = static_cast<uint8_t>((a[ch] + b[ch] + c[ch] + d[ch] + 2) / 4);
            }
        }
    }
    return out;
}

}  // namespace plat::gfx
