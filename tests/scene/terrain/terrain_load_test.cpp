/*
 * Builds terrain sections in memory, writes them out as bytes and loads them into the chunk, then
 * checks what arrived in the chunk's grids and blocks and in the global g_TerrainDraw. Mount
 * decides which textures and block maps the archive holds, so it runs before the load that looks
 * for them. Bad input is made by cutting bytes off the end or by patching the layer count, and
 * boxes_ tells whether a failure put up a message box.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/scene/terrain/terrain_world_fixture.h"

namespace scene_test {
namespace {

using velmor::test::TerrainLayerSpec;
using velmor::test::TerrainSection;

using TerrainLoad = TerrainWorldTest;

TerrainSection TwoLayerWorld() {
    TerrainSection s = velmor::test::FlatTerrainSection(2048, 10100, 0);
    s.layers = {{"grass01.tga", 8.0f, "grass_step"}, {"rock.tga", 16.0f, "rock_step"}};
    return s;
}

TEST_F(TerrainLoad, ReadsGridsLayersAndTheBlockMapsOfTheWorldFolder) {
    Mount({"grass01.dds", "rock.dds"});
    TerrainSection s = TwoLayerWorld();
    s.steps[3 * s.gridWidth + 5] = 12345;
    // Samples lie two world units apart, so index 7 of row 0 covers world x from 14 up to 16. The
    // ground query at (14, 0.5) further down reads this sample.
    s.kinds[7] = 1;
    ASSERT_TRUE(LoadSection(s));
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(Chunk().Steps()[3 * s.gridWidth + 5], 12345);
    EXPECT_EQ(Chunk().Kinds()[7], 1);

    ASSERT_EQ(g_TerrainDraw.layerCount, 2);
    const STerrainLayer& grass = g_TerrainDraw.layers[0];
    EXPECT_STREQ(grass.name, "grass01.dds");
    EXPECT_STREQ(grass.detail.m_szPath, "data/Terrain/detail\\grass01.dds");
    EXPECT_TRUE(grass.HasTexture());
    // The section's 8.0 ends up as 2 / 8 = 0.25, and the second layer's 16.0 as 0.125.
    EXPECT_FLOAT_EQ(grass.scale, 0.25f);
    EXPECT_FLOAT_EQ(g_TerrainDraw.layers[1].scale, 0.125f);

    // Row 1, column 0 is block 2, named 12_10.
    const STerrainBlock& b = Chunk().Block(2);
    EXPECT_STREQ(b.lightmap.m_szPath, "data/world\\Field\\12\\12_10_L.dds");
    EXPECT_STREQ(b.alphaMaps[1].m_szPath, "data/world\\Field\\12\\12_10_A1.dds");
    EXPECT_TRUE(b.alphaMaps[0].m_pTexture);
    EXPECT_FALSE(b.alphaMaps[2].m_pTexture);
    EXPECT_FALSE(g_TerrainFrustum.valid);

    int32_t kind = -1;
    EXPECT_STREQ(Chunk().GetGroundKind(14.0f, 0.5f, kind), "rock_step");
    EXPECT_EQ(kind, 1);
}

TEST_F(TerrainLoad, LayersWithoutDetailTextureGetNoAlphaMapsAndGiveUpTheirKinds) {
    Mount({"rock.dds"});
    TerrainSection s = TwoLayerWorld();
    s.kinds[0] = 0;    // grass: no texture
    s.kinds[1] = 255;  // never set
    s.kinds[2] = 9;    // beyond the layers
    s.kinds[3] = 1;
    ASSERT_TRUE(LoadSection(s));
    EXPECT_FALSE(g_TerrainDraw.layers[0].HasTexture());
    EXPECT_FALSE(Chunk().Block(0).alphaMaps[0].m_pTexture);
    // Mount archived alpha maps for eight layers, so the empty path shows that the layer was
    // skipped, not that its file was missing.
    EXPECT_EQ(Chunk().Block(0).alphaMaps[0].m_szPath[0], '\0');
    EXPECT_TRUE(Chunk().Block(0).alphaMaps[1].m_pTexture);
    // Rock is the one layer with a texture, so samples 0 to 2 can only end as kind 1, while sample
    // 3 had it from the start.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Chunk().Kinds()[i], 1) << i;
    }
}

TEST_F(TerrainLoad, AMissingLightmapShowsTheBlockNameAndFails) {
    Mount({"grass01.dds", "rock.dds"}, 8, "12_00");
    EXPECT_FALSE(LoadSection(TwoLayerWorld()));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "2|12_00");
}

TEST_F(TerrainLoad, ShortSectionsFailWithoutABox) {
    Mount({"grass01.dds", "rock.dds"});
    // The section ends in a 4-byte count and 516 bytes for each of two layers, 1036 in all, and
    // the cuts are measured back from the end. A cut of layerTable + 1 takes the last kind,
    // layerTable - 2 leaves half the count, and 300 leaves 216 bytes of the second layer.
    const size_t layerTable = 4 + 2 * 516;
    const size_t kinds = 1025u * 1025u;
    struct Case {
        const char* what;
        size_t cut;
    };
    for (const Case& c :
         {Case{"heights", layerTable + kinds + 1}, Case{"kinds", layerTable + 1},
          Case{"count", layerTable - 2}, Case{"second layer", 300}, Case{"sound name", 1}}) {
        EXPECT_FALSE(LoadSection(TwoLayerWorld(), c.cut)) << c.what;
    }
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(TerrainLoad, NamesAreBoundedToTheirFields) {
    Mount({"rock.dds"});
    TerrainSection s = TwoLayerWorld();
    s.layers[1].sound = std::string(300, 's');  // fills the field with no terminator
    ASSERT_TRUE(LoadSection(s));
    EXPECT_EQ(std::strlen(g_TerrainDraw.layers[1].soundName), 255u);
    // A world name too long for the block paths fails the load instead of cutting them.
    const std::string longName = std::string(250, 'w') + ".wld";
    EXPECT_FALSE(LoadSection(TwoLayerWorld(), 0, longName.c_str()));
}

TEST_F(TerrainLoad, LayerCountsOfZeroOrLessLoadAndHugeCountsAreRefused) {
    Mount({"grass01.dds", "rock.dds"});
    struct Case {
        uint8_t high;
        bool loads;
    };
    for (const Case& c : {Case{0x00, true}, Case{0xFF, true}, Case{0x10, false}}) {
        bytes_ = velmor::test::WriteTerrainSection(velmor::test::FlatTerrainSection(2048));
        // Without layers the count is the last four bytes, low byte first. A low byte of 1 under
        // 0xFF reads as a negative number, under 0x10 as 268435457.
        bytes_[bytes_.size() - 4] = 1;
        bytes_.back() = c.high;
        if (c.high == 0) {
            bytes_[bytes_.size() - 4] = 0;
        }
        qzByteReader file(bytes_);
        ASSERT_TRUE(Chunk().PrepareFlat(2048));
        EXPECT_EQ(Chunk().Load("12.wld", file), c.loads) << int{c.high};
        EXPECT_EQ(g_TerrainDraw.layerCount, 0);
    }
}

}  // namespace
}  // namespace scene_test
