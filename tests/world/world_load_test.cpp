// Loading a world file: the field and the dungeon, the progress the loading screen hears, the
// failures that leave the previous world's kind, the quadtrees' extent, the footstep kinds, the
// portal effect, the placed effects, the sky of a dungeon and the world text's name; and the map
// change with its area data.

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <thread>

#include "app/program/scene_screens.h"
#include "app/render/render_device.h"
#include "app/settings/view_range.h"
#include "app/sound/sound_manager.h"
#include "app/sound/sound_output.h"
#include "asset/async_file_reader.h"
#include "platform/audio/recording_sound_device.h"
#include "scene/scene_engine_hooks.h"
#include "scene/world/world_objects.h"
#include "state/game_data.h"
#include "state/world_game_state.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tests/support/npc_file_writer.h"
#include "tests/support/terrain_writer.h"
#include "tests/world/world_fixture.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/wav_writer.h"
#include "tools/writers/world_env_writer.h"
#include "tools/writers/world_file_writer.h"
#include "tools/writers/world_object_writer.h"
#include "tools/writers/world_sound_writer.h"

namespace world_test {
namespace {

// Takes the place of the loading screen and keeps the reported progress in call order, so a test
// can compare the whole sequence and notice a missing, repeated or swapped step. The two render
// thread calls do nothing, so a load runs here without a second thread.
class RecordingLoading : public ILoadingScreen {
public:
    void SetProgress(float progress) override { values.push_back(progress); }
    void StartRenderThread(uint32_t) override {}
    uint32_t StopRenderThread() override { return 0; }
    // Nothing empties this list, so a second load with the same object would append to the first
    // one's values.
    std::vector<float> values;
};

// Builds a field whose terrain has the same size as the world file itself. Its three layers name a
// grass sound, a stone sound and one outside the walking sets, which lets the tests tell the
// footstep kinds apart by layer index.
WorldFileSpec Field(int32_t size = WorldBuilder::kFieldSize) {
    WorldFileSpec spec;
    spec.size = size;
    TerrainSection terrain = FlatTerrainSection(size);
    terrain.layers = {
        {"", 8.0f, "ch_walkg001.wav"}, {"", 8.0f, "ch_walks001.wav"}, {"", 8.0f, "mud.wav"}};
    spec.terrain = WriteTerrainSection(terrain);
    // The z of 3 and the last value, 4, are what the field test looks for after loading, as the
    // position and the effect id.
    spec.placedEffects = {PlacedEffectSpec{{1, 2, 3}, {0, 0, 1}, {0, 1, 0}, 4}};
    // Empty sound and object sections are still written, so a test that needs objects can replace
    // just that section.
    spec.sounds = WriteWorldSounds({});
    spec.objects = WriteWorldObjects({});
    return spec;
}

// Builds a dungeon that names the mesh the set-up stores under world/dungeon. It names no sky, so
// whatever sky a test then sees comes from the map id and the dungeonSky flag, unless the test
// fills in sky names itself.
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
    // The files are added ahead of the base set-up, while the map id and the memory tier are set
    // after it, so nothing in the base set-up can replace those two values.
    void SetUp() override {
        // Both portal files get the same content, so a test can tell which of them was loaded by
        // the path alone.
        EffectFileSpec portal;
        portal.templates = {EffectTemplateSpec{}};
        AddEffectFile("L_portal.EFT", portal);
        AddEffectFile("world.EFT", portal);
        // Just five bytes long, this file exists so that a dungeon naming it as its portal effect
        // fails to load.
        AddFile("Effect/broken.EFT", {'E', 'F', 'T', 0, 1});
        AddFile("world/12.wld", WriteWorldFile(Field()));
        AddFile("world/Field/12/12_00_L.dds", TinyDds());
        AddFile("world/dungeon/bridge.dun", WriteDungeon(WorldBuilder::Bridge()));
        // Maps 40 and 41 share identical dungeon bytes. Differences between them in the tests
        // therefore come from the map number and from the area data, which is added for 41 alone.
        AddFile("world/40.wld", WriteWorldFile(Dungeon()));
        AddFile("world/41.wld", WriteWorldFile(Dungeon()));
        AreaDataSpec areas;
        areas.areas = {AreaSpec{{0, 0, 0}, {10, 0, 10}, {5}, {}}};
        AddFile("World/41.svmap", WriteAreaData(areas));
        // The text has an entry for object 1 and none for object 0, so one object is renamed and
        // the other keeps the name from the world file.
        AddFile("world/12_USA.txt", WriteUtf16Text(u"1\tGate\r\n"));
        // The water file names two frames, which is the frame count the sea test expects. The
        // names end in .tga while the images are stored as .dds.
        AddFile("entity/water/lake.wtr", WriteWaterFile(16, 0xFFFFFFFF, 100, {"a.tga", "b.tga"}));
        AddFile("entity/water/a.dds", TinyDds());
        AddFile("entity/water/b.dds", TinyDds());
        EnvFileSpec env;
        // Two records, so that the map change test can recognise them as two environment keys.
        env.records = {EnvRecordSpec{}, EnvRecordSpec{}};
        AddFile("world/env/12.env", WriteEnvFile(env));
        // 1024 is wider than the sky textures below, whose widths stop at 512, so the map's dome
        // can't be mistaken for one of them.
        AddFile("sky/DV_12.tga", WriteTga(1024, 1, SolidTexels(1024, 1, ~0u)));
        // The sky textures, each of its own width.
        const std::pair<const char*, uint32_t> skies[] = {
            {"Sky_A1.bmp", 4},      {"sky_B1.bmp", 8},       {"sky_B7.bmp", 16},
            {"clouds01_A1.tga", 2}, {"clouds01_B1.tga", 32}, {"clouds02_B3.tga", 64},
            {"field.bmp", 128},     {"cloudF1.tga", 256},    {"cloudF2.tga", 512}};
        // The images are one row high and differ in width, so reading back a width tells which
        // file a texture came from: 16 can only be sky_B7.bmp.
        for (const auto& [name, width] : skies) {
            AddFile(std::string("sky/") + name, WriteTga(width, 1, SolidTexels(width, 1, ~0u)));
        }
        WorldTest::SetUp();
        g_GameData.m_MapId = 12;
        g_Settings.m_nMemoryTier = 1;
    }
    // The collected log is printed for a failed test alone, and before the base tear-down runs.
    // The map id goes back to 0 because the game data is global and would carry it into the next
    // test.
    void TearDown() override {
        if (HasFailure()) {
            for (const std::string& line : logLines_) {
                std::cerr << line << "\n";
            }
        }
        g_GameData.m_MapId = 0;
        WorldTest::TearDown();
    }
    // Hands the serialised bytes straight to ReadWorldFile, so the .wld itself need not be in the
    // archive and ChangeMap's work is skipped. The name still matters, since the world's text file
    // is derived from it: 12.wld leads to 12_USA.txt under language 4. Dungeons are read under the
    // same default name, so their map is given by g_GameData.m_MapId instead.
    bool Read(const WorldFileSpec& spec, ILoadingScreen* loading = nullptr,
              const char* name = "12.wld") {
        const std::vector<uint8_t> bytes = WriteWorldFile(spec);
        return World().ReadWorldFile(bytes, name, loading);
    }
};

TEST_F(WorldLoadTest, AFieldLoadsWithItsProgressFootstepsPlacedEffectsAndText) {
    RecordingLoading loading;
    // Language 4 gives the text name its USA suffix; language 7 in the second half gives an empty
    // one, leaving "12_.txt".
    g_Settings.LOGIN.LANGUAGE = 4;
    ASSERT_TRUE(World().LoadWorldFile("12.wld", &loading));
    // Nine steps are reported, with no 0.9 between 0.8 and 1.0. The vectors are compared exactly,
    // so the loader has to pass these very float values.
    EXPECT_EQ(loading.values,
              (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 1.0f}));
    EXPECT_EQ(World().isDungeon, 0);
    EXPECT_EQ(World().worldSize, 1024);
    // The kinds follow the layers' sound names: ch_walkg gives 3, ch_walks gives 6, and mud.wav,
    // which belongs to no walking set, gives 0.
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
    // Between the two loads the language, the map effects setting and the loading screen change,
    // while the world file stays the same. The emptied list of placed effects also shows that the
    // second load drops what the first one left.
    g_Settings.ADVANCED.MAPEFFECTS = 0;
    // A null loading screen is allowed; the load then simply has nobody to report to.
    ASSERT_TRUE(World().LoadWorldFile("12.wld", nullptr));
    EXPECT_STREQ(World().worldTextName, "DATA\\world\\12_.txt");
    EXPECT_TRUE(World().placedEffects.empty()) << "placed effects only with map effects";
    EXPECT_NE(std::string(EffectList[1].GetPath()).find("L_portal.EFT"), std::string::npos);
}

TEST_F(WorldLoadTest, TheWorldsTextFileNamesItsObjects) {
    // The language has to be set before the read, because it selects the text file that holds the
    // name "Gate".
    g_Settings.LOGIN.LANGUAGE = 4;
    WorldFileSpec spec = Field();
    WorldObjectSpec objects;
    objects.named = {{{}, 0, "old0", "", 0, 0}, {{}, 0, "old1", "", 0, 0}};
    spec.objects = WriteWorldObjects(objects);
    ASSERT_TRUE(Read(spec));
    EXPECT_EQ(std::string(g_WorldObjects.namedObjects.At(0)->name), "old0");
    EXPECT_EQ(std::string(g_WorldObjects.namedObjects.At(1)->name), "Gate");
}

// The quest givers and takers among the world's NPCs become the game state's map marks, which
// the map board and the radar draw; the world's clear takes them away again.
TEST_F(WorldLoadTest, TheWorldsQuestMarksBecomeTheMapMarks) {
    // One NPC of type 1 gives quest 1, which anyone from level 7 to 50 may take. The character is
    // level 10, inside that range, so the quest qualifies for a mark.
    NpcFileSpec npcs;
    npcs.type1 = {MakeNpc(1, 1, "Giver")};
    npcs.type1[0].given = {1};
    npcs.quests = {MakeQuest(1, "Q").Anyone().Levels(7, 50).Start(1, 1, 1)};
    ASSERT_TRUE(LoadNpcFileSpec(g_GameData.m_NpcFile, npcs));
    const std::map<int32_t, EventInfo> events;
    GetSceneEngineHooks().gameState = MakeWorldGameState(g_GameData, events);
    g_GameData.m_Level = 10;
    // This mark has to vanish during the load. If the loader added to the old marks, the size
    // checked below would be 2 instead of 1.
    g_GameData.m_MapMarks.Add(new MAP_MARK{});  // the previous zone's
    WorldFileSpec spec = Field();
    WorldObjectSpec objects;
    // The first NPC's x of 300 and z of 400 must reach the mark. The second has no record in the
    // NPC file, so it must be passed over without producing a mark or failing the load.
    objects.npcs = {{1, 1, {300, 0, 400}, 0, {}}, {1, 2, {5, 0, 5}, 0, {}}};  // NPC 2: no record
    spec.objects = WriteWorldObjects(objects);
    ASSERT_TRUE(Read(spec));
    ASSERT_EQ(g_GameData.m_MapMarks.Size(), 1u);
    const MAP_MARK& mark = *g_GameData.m_MapMarks.Items().front();
    EXPECT_EQ(mark.x, 300.0f);
    EXPECT_EQ(mark.z, 400.0f);
    EXPECT_EQ(mark.start, 1);
    EXPECT_EQ(mark.questId, 1);
    EXPECT_EQ(mark.level, 7) << "the quest's minimum level";

    World().ClearWorld(false);
    EXPECT_TRUE(g_GameData.m_MapMarks.Empty());
    // The hook is global, so it is emptied before the local events map it was made with goes out
    // of scope. The NPC file is global too and is cleared for the tests that follow.
    GetSceneEngineHooks().gameState = {};
    g_GameData.m_NpcFile.Clear();
}

// The width of a sky texture, 0 for none.
uint32_t Width(const plat::gfx::Ref<plat::gfx::ITexture>& texture) {
    plat::gfx::SurfaceDesc desc;
    // The pointer is tested first, so a missing texture is never asked for its description. A
    // failing description also yields 0 and looks the same as no texture.
    return texture && texture->GetLevelDesc(0, desc) == plat::gfx::Result::Ok ? desc.width : 0;
}

TEST_F(WorldLoadTest, AFieldsSkyIsItsOwnAndADungeonWithoutOneTakesItsMapsBuiltInSky) {
    WorldFileSpec field = Field();
    field.skyNames = {"field.bmp", "cloudF1.tga", "cloudF2.tga"};
    ASSERT_TRUE(Read(field));
    // This reference is used through all the loads below, so the test relies on the sky object
    // staying in place while its textures change.
    const CSky& sky = *World().sky;
    EXPECT_EQ(Width(sky.m_pDomeTexture), 128u);
    EXPECT_EQ(Width(sky.m_CloudTextures[0]), 256u);
    EXPECT_EQ(Width(sky.m_CloudTextures[1]), 512u);

    struct Case {
        uint16_t map;
        uint32_t dome, cloud1, cloud2;  // widths; 0 none
    };
    // Maps 39 and 60 share Sky_A1 (4) and map 40 takes sky_B1 (8), the three of them with
    // clouds01_A1 (2) for both cloud layers. Map 81 takes sky_B7 (16) with two different clouds,
    // 32 and 64. Map 41 has no sky, so its widths stay 0.
    const Case cases[] = {
        {39, 4, 2, 2}, {60, 4, 2, 2}, {40, 8, 2, 2}, {81, 16, 32, 64}, {41, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        // Without this, textures from the previous case could satisfy the next one, and the zeros
        // expected for map 41 would mean nothing.
        World().sky->LoadTextures(nullptr, nullptr, nullptr);  // none loaded
        g_GameData.m_MapId = c.map;
        // Read goes past ChangeMap, so the flag has to be set by hand. It is 0 for map 41 alone,
        // which keeps the built-in textures from being chosen there.
        World().dungeonSky = c.map != 41 ? 1 : 0;  // as the map change sets it
        ASSERT_TRUE(Read(Dungeon()));
        EXPECT_EQ(Width(sky.m_pDomeTexture), c.dome);
        EXPECT_EQ(Width(sky.m_CloudTextures[0]), c.cloud1);
        EXPECT_EQ(Width(sky.m_CloudTextures[1]), c.cloud2);
    }
}

// A dungeon after a field empties the field for 1024 units; one dungeon after another keeps
// the scene as the first one left it.
TEST_F(WorldLoadTest, ADungeonResetsTheFieldOnlyAfterAField) {
    ASSERT_TRUE(Read(Field(512)));
    ASSERT_TRUE(Read(Dungeon()));
    // The field of 512 units had its centre at 256; a centre of 512 is half of 1024, so the
    // dungeon did configure the trees anew.
    EXPECT_EQ(World().quadTrees[0].root.centreX, 512.0f);
    // A size no load here would choose serves as a marker. Its centre is 1024, and a reset by the
    // second dungeon would bring it back to 512.
    World().quadTrees[0].Configure(2048.0f);
    ASSERT_TRUE(Read(Dungeon()));
    EXPECT_EQ(World().quadTrees[0].root.centreX, 1024.0f) << "no reset between dungeons";
    EXPECT_EQ(World().worldSize, 1024);
}

// With the reflective water off the plain sea draws each field's water: a field's load (and a
// cleared world) keeps the sea's quad, and the load stretches it to three times the field's size
// and gives it the field's water textures, dropping the last field's.
TEST_F(WorldLoadTest, EachFieldGivesThePlainSeaItsWaterAndKeepsItsQuad) {
    // The sea gets its quad before any world is read, since the test is about loads keeping this
    // quad instead of making one.
    World().sea.Init(1024.0f, 256.0f);
    const SWaterSurface& sea = World().sea.surface;
    WorldFileSpec lake = Field(512);
    lake.seaName = "lake.wtr";
    ASSERT_TRUE(Read(lake));
    ASSERT_TRUE(sea.quad.vertexBuffer) << "the quad outlives the field's preparation";
    // Three times the field's size: 3 x 512 = 1536 here, and 3 x 256 = 768 for the smaller field
    // below.
    EXPECT_EQ(sea.extent, 1536.0f);
    EXPECT_EQ(sea.tiling, 16.0f);
    EXPECT_EQ(sea.frameCount, 2);

    ASSERT_TRUE(Read(Field(256)));
    ASSERT_TRUE(sea.quad.vertexBuffer);
    EXPECT_EQ(sea.extent, 768.0f);
    EXPECT_EQ(sea.frameCount, 0) << "a field without water keeps none of the last one's";
    EXPECT_TRUE(sea.frames.empty());

    // Clearing the world between zones keeps the quad as well.
    ASSERT_TRUE(Read(lake));
    // The lake was read again just before, so there are two frames for the clear to drop; after
    // the waterless field the count was already 0 and would prove nothing.
    World().ClearWorld(true);
    EXPECT_TRUE(sea.quad.vertexBuffer);
    EXPECT_EQ(sea.frameCount, 0);
}

// The footstep sounds in a recording sound pool.
class WorldFootstepsTest : public WorldLoadTest {
protected:
    // The fifteen walking sounds, five stems with three files each, are added before the parent
    // set-up, like the files it adds itself. The device factory must be in place before the sound
    // manager's Init, so that the manager runs on the recording device.
    void SetUp() override {
        for (const char* stem : {"ch_walks", "ch_walkw", "ch_walkg", "ch_walke", "ch_walkd"}) {
            for (int i = 1; i <= 3; ++i) {
                AddFile(std::string("sound/") + stem + "00" + std::to_string(i) + ".wav",
                        WriteWav(1, 22050, 16, std::vector<uint8_t>(40, 0)));
            }
        }
        WorldLoadTest::SetUp();
        soundDevice_ = std::make_shared<plat::RecordingSoundDevice>();
        SetSoundDeviceFactory([this] { return soundDevice_; });
        ASSERT_TRUE(g_SoundManager.Init());
    }
    // Undoes the set-up in reverse. The manager is released while its factory is still there, and
    // the factory is cleared before the fixture goes away, because the lambda holds a pointer to
    // the fixture.
    void TearDown() override {
        g_SoundManager.Release();
        SetSoundDeviceFactory(nullptr);
        WorldLoadTest::TearDown();
    }

    // The file names of a group's three sounds and their buffer counts ("" and 0 for none).
    static std::vector<std::pair<std::string, uint32_t>> Group(uint32_t group) {
        // The result has three entries even for an empty group, with "" and 0 in the gaps, so a
        // leftover sound in any one slot shows up in the comparison.
        std::vector<std::pair<std::string, uint32_t>> sounds;
        for (uint32_t i = 0; i < 3; ++i) {
            const CSoundSampleSet* set = g_SoundManager.GetIdPool().Find(SoundId(group, i));
            sounds.emplace_back(set != nullptr ? set->GetFileName() : "",
                                set != nullptr ? set->GetBufferCount() : 0);
        }
        return sounds;
    }
    static std::vector<std::pair<std::string, uint32_t>> Set(const std::string& stem,
                                                             uint32_t buffers) {
        return {
            {stem + "001.wav", buffers}, {stem + "002.wav", buffers}, {stem + "003.wav", buffers}};
    }

    // The factory returns this same device whenever it is called, and the fixture's share keeps it
    // alive beyond the manager's release.
    std::shared_ptr<plat::RecordingSoundDevice> soundDevice_;
};

// Layers 0, 1 and 2 of the test field name the grass, the stone and another sound.
TEST_F(WorldFootstepsTest, AFieldsLayersTakeTheirSetsAfterTheGroupsAreEmptied) {
    // Sounds of an earlier world under the same ids give way.
    ASSERT_NE(g_SoundManager.GetIdPool().Load("ch_walkd001.wav", SoundId(20, 0), 1, false),
              nullptr);
    // The planted sounds have one buffer and the stem ch_walkd, which no group of a field uses, so
    // one that survived the load would differ from the expected set in both name and buffer count.
    ASSERT_NE(g_SoundManager.GetIdPool().Load("ch_walkd001.wav", SoundId(22, 2), 1, false),
              nullptr);
    ASSERT_TRUE(Read(Field()));
    // Groups 19 and 20 hold the same sets whatever the layers are, while layer n fills group 21 +
    // n: grass goes to 21, stone to 22, and the unknown mud.wav falls back to ch_walke in 23. A
    // fourth layer would fill 24.
    EXPECT_EQ(Group(20), Set("ch_walks", 5));
    EXPECT_EQ(Group(19), Set("ch_walkw", 5));
    EXPECT_EQ(Group(21), Set("ch_walkg", 5));
    EXPECT_EQ(Group(22), Set("ch_walks", 5));
    EXPECT_EQ(Group(23), Set("ch_walke", 5));
    EXPECT_EQ(Group(24), (std::vector<std::pair<std::string, uint32_t>>(3, {"", 0})))
        << "no fourth layer";

    // The lower memory tier reduces the buffers per sound from 5 to 3. Group 21 still showing 5
    // proves that the dungeon did not load it again.
    g_Settings.m_nMemoryTier = 0;
    ASSERT_TRUE(Read(Dungeon()));
    EXPECT_EQ(Group(20), Set("ch_walkd", 3));
    EXPECT_EQ(Group(21), Set("ch_walkg", 5)) << "a dungeon leaves the layers' groups";
}

TEST_F(WorldLoadTest, QuadtreesTakeTheFilesSizeWhileMapSeventyKeepsSixteenHundred) {
    g_GameData.m_MapId = 70;
    ASSERT_TRUE(Read(Field(512)));
    // Map 70 overrides the world size alone; the trees below are still laid out from the file's
    // 512.
    EXPECT_EQ(World().worldSize, 1600);
    const SEntityQuadTree& tree = World().quadTrees[2];
    EXPECT_EQ(tree.root.centreX, 256.0f);
    // The root's centre is half the size, 256, and its box reaches a full 512 to either side: 256
    // - 512 = -256 and 256 + 512 = 768.
    EXPECT_EQ(tree.root.box[0], -256.0f);
    EXPECT_EQ(tree.root.box[3], 768.0f);
    // A quarter of 512 on the first level, then halved per level: 128, 64, 32, 16. The child's
    // half size is that offset plus a margin of 10, so neighbouring children overlap.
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
        // Cutting at 0 or at the full length is left out: the first leaves no bytes at all and the
        // second is the complete file, which loads.
        if (b == 0 || b >= whole.size()) {
            continue;
        }
        // Set to the opposite of what a field stores, so an early write of the kind would be
        // visible. It is set again for each cut because a longer prefix may already have changed
        // it.
        World().isDungeon = 1;
        EXPECT_FALSE(World().ReadWorldFile(std::span(whole.data(), b), "12.wld", nullptr)) << b;
        // Past this boundary the load must still fail, but the kind is left unchecked because the
        // loader may have set it by then.
        const bool beforeKind = b < bounds[4];  // the entity sections follow the kind
        if (beforeKind) {
            EXPECT_EQ(World().isDungeon, 1) << b;
        }
    }
    WorldFileSpec odd = Field();
    odd.tag = "XYZ";
    EXPECT_FALSE(Read(odd));
    WorldFileSpec shortRecord = Field();
    // The count promises two records while one is written. A record is three vectors of 12 bytes
    // plus a 4-byte id, 40 bytes in all.
    shortRecord.placedEffectCount = 2;
    EXPECT_FALSE(Read(shortRecord)) << "a 40-byte record cut short";
    // Goes through the archive by name, unlike the reads above, so this covers a file that can't
    // be found.
    EXPECT_FALSE(World().LoadWorldFile("missing.wld", nullptr));
}

TEST_F(WorldLoadTest, ADungeonLoadsItsMeshAndAPortalThatFailsFailsTheWorld) {
    ASSERT_TRUE(Read(Field()));
    ASSERT_TRUE(Read(Dungeon()));
    EXPECT_EQ(World().isDungeon, 1);
    EXPECT_EQ(World().worldSize, 1024);
    // The height comes from the bridge mesh, which shows that the dungeon's own geometry answers
    // the query and not the field read before it.
    EXPECT_FLOAT_EQ(World().GetGroundHeight(10, 10), 50.0f);
    EXPECT_EQ(World().dungeonSky, 0);

    // None of these three sky files is among those the set-up adds, yet the read succeeds and the
    // flag becomes 1: naming a sky is what counts.
    WorldFileSpec own = Dungeon();
    own.dungeonSky = "cave.bmp";
    own.dungeonClouds = {"c1.tga", "c2.tga"};
    ASSERT_TRUE(Read(own));
    EXPECT_EQ(World().dungeonSky, 1);

    WorldFileSpec noPortal = Dungeon();
    g_Settings.m_nMemoryTier = 1;
    // The rest of the dungeon is intact, so the failure can only come from the portal effect.
    noPortal.effectName = "broken.EFT";
    EXPECT_FALSE(Read(noPortal));
}

TEST_F(WorldLoadTest, WithMapEffectsAMapChangeLoadsItsEnvironmentAndDome) {
    g_Settings.ADVANCED.MAPEFFECTS = 1;
    ASSERT_TRUE(World().ChangeMap(12));
    EXPECT_EQ(World().envKeys.size(), 2u);
    EXPECT_EQ(Width(World().sky->m_pMapDomeTexture), 1024u);
}

// The reader's finished files are forgotten when a world loads; a read still under way is the
// loader's own and goes on.
TEST_F(WorldLoadTest, AMapChangeForgetsTheReadersFinishedFilesButKeepsPendingReads) {
    CAsyncFileReader& reader = CAsyncFileReader::Instance();
    const uint64_t first = reader.QueueRead("data/world/12.wld");
    ASSERT_NE(first, 0u);
    // Finished reads are noticed by polling, so the loop drives the reader itself. At one
    // millisecond a round it gives up after about five seconds instead of hanging, and the
    // assertion after it reports the failure.
    for (int round = 0; round < 5000 && !reader.IsDone(first); ++round) {
        reader.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(reader.IsDone(first));
    // Done at once, without a poll in between, which is how a file served from memory differs from
    // one that has to be read.
    const uint64_t cached = reader.QueueRead("data/world/12.wld");
    ASSERT_TRUE(reader.IsDone(cached)) << "served from memory";
    // Not polled before the map change, so the reader still holds this request as unfinished.
    const uint64_t pending = reader.QueueRead("data/world/40.wld");
    ASSERT_NE(pending, 0u);

    ASSERT_TRUE(World().ChangeMap(12));
    EXPECT_TRUE(reader.HasRequest(pending));
    // The same path was answered immediately before the map change. Not being done now shows that
    // the kept copy is gone.
    const uint64_t again = reader.QueueRead("data/world/12.wld");
    EXPECT_FALSE(reader.IsDone(again)) << "read from the archive again";
    // The reader is a single shared instance, so requests left in it would reach into later tests.
    for (const uint64_t id : {first, cached, pending, again}) {
        reader.Cancel(id);
    }
}

TEST_F(WorldLoadTest, AMapChangeKeepsAreaDataOnlyWhenTheMapHasItAndSetsTheBuiltInSky) {
    g_Settings.ADVANCED.MAPEFFECTS = 0;
    ASSERT_TRUE(World().ChangeMap(12));
    EXPECT_EQ(World().areaData, nullptr);
    EXPECT_STREQ(World().minimapImageName, "12.bmp");
    EXPECT_EQ(World().dungeonSky, 0);
    EXPECT_EQ(g_WorldViewLimit.m_bViewLimit, 0);
    EXPECT_EQ(g_WorldViewLimit.m_nMapId, 12);
    // The game data's map id is set as well as the argument, because the choice of built-in sky
    // follows g_GameData.m_MapId.
    g_GameData.m_MapId = 40;
    ASSERT_TRUE(World().ChangeMap(40));
    EXPECT_EQ(World().dungeonSky, 1);
    EXPECT_EQ(World().isDungeon, 1);
    EXPECT_EQ(g_WorldViewLimit.m_bViewLimit, 0) << "map 40 has its built-in sky";
    // A dungeon without a sky limits the view; the map's area data is kept.
    g_GameData.m_MapId = 41;
    // Follows a map without area data and runs on the same dungeon bytes as map 40, so the area
    // data and the view limit seen here belong to map 41.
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
