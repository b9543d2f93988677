// The texts of flag sets and matrices that recorded frames are compared by.
#include "platform/gfx/names.h"

#include <gtest/gtest.h>

namespace plat::gfx {
namespace {

// Bits without a name vanish in FlagsText, whereas FvfText appends them in hex, so 1 << 20 shows
// as 0x100000. When nothing is left to print the text is 0.
TEST(NamesTest, FlagSetsNameTheirBitsInTableOrderOrZero) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // The entries run through bits 2, 0, 1, so walking the table gives C|A|B for 7, while walking
    // the bits would give A|B|C.
    static constexpr FlagName kFlags[] = {{1u << 2, "C"}, {1u << 0, "A"}, {1u << 1, "B"}};
    const Case cases[] = {
        {"none", FlagsText(0, kFlags), "0"},
        {"bits without a name are left out", FlagsText(1u << 7, kFlags), "0"},
        {"table order, not bit order", FlagsText(7, kFlags), "C|A|B"},
        {"one", FlagsText(2, kFlags), "B"},
        {"fvf", FvfText(fvf::XyzRhw | fvf::Diffuse | fvf::Tex1), "XyzRhw|Diffuse|Tex1"},
        {"fvf texture sets alone", FvfText(fvf::Tex2), "Tex2"},
        {"fvf unknown bits in hex", FvfText(fvf::Xyz | (1u << 20)), "Xyz|0x100000"},
        {"fvf none", FvfText(0), "0"},
        {"usage", UsageText(usage::RenderTarget | usage::Dynamic), "RenderTarget|Dynamic"},
        {"usage none", UsageText(usage::None), "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, c.expected) << c.name;
    }
}

TEST(NamesTest, MatricesReadRowByRow) {
    Matrix m{};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Each element holds its own position, r x 4 + c, so swapped rows and columns would
            // start with 0,4,8,12. The last one is 15.5, which shows that fractions are kept while
            // whole numbers print without a point.
            m.m[r][c] = static_cast<float>(r * 4 + c) + (r == 3 && c == 3 ? 0.5f : 0.0f);
        }
    }
    EXPECT_EQ(MatrixText(m), "[0,1,2,3|4,5,6,7|8,9,10,11|12,13,14,15.5]");
}

}  // namespace
}  // namespace plat::gfx
