// Loading a world file: the field and the dungeon, the progress the loading screen hears, the
// failures that leave the previous world's kind, the quadtrees' extent, the footstep kinds, the
// portal effect, the placed effects, the sky of a dungeon and the world text's name; and the map
// change with its area data.

#include <gtest/gtest.h>

#include <iostream>

#include "app/render/render_device.h"
#include "app/settings/view_range.h"
#include "app/shell/scene_screens.h"
#include "scene/world/world_objects.h"
#include "state/game_data.h"
#include "tests/support/terrain_writer.h"
#include "tests/support/world_object_writer.h"
#include "tests/support/world_sound_writer.h"
#include "tests/world/world_fixture.h"
#include "tools/writers/world_env_writer.h"
#include "tools/writers/world_file_writer.h"

namespace world_test {
namespace {

class RecordingLoading : public ILoadingScreen {
public:
    void SetProgress(float progress) override { values.push_back(progress); }
    void StartRenderThread(uint32_t) override {}
    uint32_t StopRenderThread() override { return 0; }
    std::vector<float> values;
};

WorldFileSpec Field(int32_t size = WorldBuilder::kFieldSize) {
    WorldFileSpec spec;
    spec.size = size;
    TerrainSection terrain = FlatTerrainSection(size);
    terrain.layers = {
        {"", 8.0f, "ch_walkg001.wav"}, {"", 8.0f, "ch_walks001.wav"}, {"", 8.0f, "mud.wav"}};
    spec.terrain = WriteTerrainSection(terrain);
    spec.placedEffects = {PlacedEffectSpec{{1, 2, 3}, {0, 0, 1}, {0, 1, 0}, 4}};
    spec.sounds = WriteWorldSounds({});
    spec.objects = WriteWorldObjects({});
    return spec;
}

WorldFileSpec Dungeon() {
    WorldFileSpec spec;
    spec.tag = "DUN";
    spec.dungeonName = "bridge.dun";
    spec.sounds = WriteWorldSounds({});
    spec.objects = WriteWorldObjects({});
    return spec;
}

class WorldLoadTest : public WorldTest {
protected:
    void SetUp() override {
        EffectFileSpec portal;
        portal.templates = {EffectTemplateSpec{}};
        AddEffectFile("L_portal.EFT", portal);
        AddEffectFile("world.EFT", portal);
        AddFile("Effect/broken.EFT", {'E', 'F', 'T', 0, 1});
        AddFile("world/12.wld", WriteWorldFile(Field()));
        AddFile("world/Field/12/12_00_L.dds", TinyDds());
        AddFile("world/dungeon/bridge.dun", WriteDungeon(WorldBuilder::Bridge()));
        AddFile("world/40.wld", WriteWorldFile(Dungeon()));
        AddFile("world/41.wld", WriteWorldFile(Dungeon()));
        AreaDataSpec areas;
        areas.areas = {AreaSpec{{0, 0, 0}, {10, 0, 10}, {5}, {}}};
        AddFile("World/41.svmap", WriteAreaData(areas));
        AddFile("world/12_USA.txt", WriteUtf16Text(u"1\tGate\r\n"));
        WorldTest::SetUp();
        g_GameData.m_MapId = 12;
        g_Settings.m_nMemoryTier = 1;
    }
    void TearDown() override {
        if (HasFailure()) {
            for (const std::string& line : logLines_) {
                std::cerr << line << "\n";
            }
        }
        g_GameData.m_MapId = 0;
        WorldTest::TearDown();
    }
    bool Read(const WorldFileSpec& spec, ILoadingScreen* loading = nullptr,
              const char* name = "12.wld") {
        const std::vector<uint8_t> bytes = WriteWorldFile(spec);
        return World().ReadWorldFile(bytes, name, loading);
    }
};

TEST_F(WorldLoadTest, AFieldLoadsWithItsProgressFootstepsPlacedEffectsAndText) {
    RecordingLoading loading;
    g_Settings.LOGIN.LANGUAGE = 4;
    ASSERT_TRUE(World().LoadWorldFile("12.wld", &loading));
    EXPECT_EQ(loading.values,
              (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 1.0f}));
    EXPECT_EQ(World().isDungeon, 0);
    EXPECT_EQ(World().worldSize, 1024);
    EXPECT_EQ(World().footstepKinds[0], 3);
    EXPECT_EQ(World().footstepKinds[1], 6);
    EXPECT_EQ(World().footstepKinds[2], 0);
    ASSERT_EQ(World().placedEffects.size(), 1u);
    EXPECT_EQ(World().placedEffects[0].position.z, 3.0f);
    EXPECT_EQ(World().placedEffects[0].effectId, 4);
    EXPECT_EQ(CRenderDevice::Get().m_dwFogColor, 0xFF000000u);
    EXPECT_STREQ(World().worldTextName, "DATA\\world\\12_USA.txt");
    EXPECT_NE(std::string(EffectList[1].GetPath()).find("world.EFT"), std::string::npos);

    g_Settings.LOGIN.LANGUAGE = 7;
    g_Settings.ADVANCED.MAPEFFECTS = 0;
    ASSERT_TRUE(World().LoadWorldFile("12.wld", nullptr));
    EXPECT_STREQ(World().worldTextName, "DATA\\world\\12_.txt");
    EXPECT_TRUE(World().placedEffects.empty()) << "placed effects only with map effects";
    EXPECT_NE(std::string(EffectList[1].GetPath()).find("L_portal.EFT"), std::string::npos);
}

TEST_F(WorldLoadTest, TheWorldsTextFileNamesItsObjects) {
    g_Settings.LOGIN.LANGUAGE = 4;
    WorldFileSpec spec = Field();
    WorldObjectSpec objects;
    objects.named = {{{}, 0, "old0", "", 0, 0}, {{}, 0, "old1", "", 0, 0}};
    spec.objects = WriteWorldObjects(objects);
    ASSERT_TRUE(Read(spec));
    EXPECT_EQ(std::string(g_WorldObjects.namedObjects.At(0)->name), "old0");
    EXPECT_EQ(std::string(g_WorldObjects.namedObjects.At(1)->name), "Gate");
}

TEST_F(WorldLoadTest, QuadtreesTakeTheFilesSizeWhileMapSeventyKeepsSixteenHundred) {
    g_GameData.m_MapId = 70;
    ASSERT_TRUE(Read(Field(512)));
    EXPECT_EQ(World().worldSize, 1600);
    const SEntityQuadTree& tree = World().quadTrees[2];
    EXPECT_EQ(tree.root.centreX, 256.0f);
    EXPECT_EQ(tree.root.box[0], -256.0f);
    EXPECT_EQ(tree.root.box[3], 768.0f);
    EXPECT_EQ(tree.childOffset[0], 128.0f);
    EXPECT_EQ(tree.childOffset[3], 16.0f);
    EXPECT_EQ(tree.childHalfSize[0], 138.0f);
}

TEST_F(WorldLoadTest, ACutOrUnknownFileFailsAndTheKindChangesOnlyOnceTheHeadIsRead) {
    const WorldFileSpec spec = Field();
    const std::vector<uint8_t> whole = WriteWorldFile(spec);
    const std::vector<size_t> bounds = WorldFileBoundaries(spec);
    // Boundaries up to the sea name come before the kind is set.
    for (size_t b : bounds) {
        if (b == 0 || b >= whole.size()) {
            continue;
        }
        World().isDungeon = 1;
        EXPECT_FALSE(World().ReadWorldFile(std::span(whole.data(), b), "12.wld", nullptr)) << b;
        const bool beforeKind = b < bounds[4];  // the entity sections follow the kind
        if (beforeKind) {
            EXPECT_EQ(World().isDungeon, 1) << b;
        }
    }
    WorldFileSpec odd = Field();
    odd.tag = "XYZ";
    EXPECT_FALSE(Read(odd));
    WorldFileSpec shortRecord = Field();
    shortRecord.placedEffectCount = 2;
    EXPECT_FALSE(Read(shortRecord)) << "a 40-byte record cut short";
    EXPECT_FALSE(World().LoadWorldFile("missing.wld", nullptr));
}

TEST_F(WorldLoadTest, ADungeonLoadsItsMeshAndAPortalThatFailsFailsTheWorld) {
    ASSERT_TRUE(Read(Field()));
    ASSERT_TRUE(Read(Dungeon()));
    EXPECT_EQ(World().isDungeon, 1);
    EXPECT_EQ(World().worldSize, 1024);
    EXPECT_FLOAT_EQ(World().GetGroundHeight(10, 10), 50.0f);
    EXPECT_EQ(World().dungeonSky, 0);

    WorldFileSpec own = Dungeon();
    own.dungeonSky = "cave.bmp";
    own.dungeonClouds = {"c1.tga", "c2.tga"};
    ASSERT_TRUE(Read(own));
    EXPECT_EQ(World().dungeonSky, 1);

    WorldFileSpec noPortal = Dungeon();
    g_Settings.m_nMemoryTier = 1;
    noPortal.effectName = "broken.EFT";
    EXPECT_FALSE(Read(noPortal));
}

TEST_F(WorldLoadTest, AMapChangeKeepsAreaDataOnlyWhenTheMapHasItAndSetsTheBuiltInSky) {
    g_Settings.ADVANCED.MAPEFFECTS = 0;
    ASSERT_TRUE(World().ChangeMap(12));
    EXPECT_EQ(World().areaData, nullptr);
    EXPECT_STREQ(World().minimapImageName, "12.bmp");
    EXPECT_EQ(World().dungeonSky, 0);
    EXPECT_EQ(g_WorldViewLimit.m_bViewLimit, 0);
    EXPECT_EQ(g_WorldViewLimit.m_nMapId, 12);
    g_GameData.m_MapId = 40;
    ASSERT_TRUE(World().ChangeMap(40));
    EXPECT_EQ(World().dungeonSky, 1);
    EXPECT_EQ(World().isDungeon, 1);
    EXPECT_EQ(g_WorldViewLimit.m_bViewLimit, 0) << "map 40 has its built-in sky";
    // A dungeon without a sky limits the view; the map's area data is kept.
    g_GameData.m_MapId = 41;
    ASSERT_TRUE(World().ChangeMap(41));
    EXPECT_EQ(World().dungeonSky, 0);
    EXPECT_EQ(g_WorldViewLimit.m_bViewLimit, 1);
    EXPECT_EQ(g_WorldViewLimit.m_nMapId, 41);
    ASSERT_NE(World().areaData, nullptr);
    EXPECT_EQ(World().areaData->areaCount, 1);
    EXPECT_FALSE(World().ChangeMap(42)) << "no world file";
}

}  // namespace
}  // namespace world_test
