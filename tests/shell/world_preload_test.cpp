// The world preload and release over an archive of the generated preload files: which effect
// rows hold which file, where the kill status comes from, where a failure stops, and that the
// release empties what the preload filled.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/settings/settings.h"
#include "shell/preload_steps.h"
#include "shell/world_preload.h"
#include "app/sound/sound_manager.h"
#include "app/sound/sound_output.h"
#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "corelibs/qzcommon/enc.h"
#include "effect/effect_list.h"
#include "effect/particle_system.h"
#include "model/monster_data.h"
#include "platform/audio/recording_sound_device.h"
#include "scene/entity/entity_quadtree.h"
#include "state/game_data.h"
#include "tables/sdata/data_file_header.h"
#include "tables/tables_hooks.h"
#include "tests/net/recording_transport.h"
#include "tests/support/common_tables_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tools/writers/effect_file_writer.h"
#include "tools/writers/wav_writer.h"
#include "ui/framework/window/game_windows.h"
#include "world/entity/character.h"
#include "world/entity/item.h"
#include "world/entity/monster.h"
#include "world/world_area_data.h"
#include "world/world_mgr.h"

namespace velmor::test {
namespace {

// Runs the whole preload against a small archive written into a temporary folder and reads the
// outcome from process-wide state: the effect list, the settings, the world manager and the sound
// pool. A test picks its files, hands them to Mount, calls PreloadWorldResources, which gives 1 or
// 0, and then looks at LoadedRows and at the step names gathered in m_steps. SetUp chooses
// settings under which all the effects load and replaces the two steps that need a device. Since
// the state outlives each test, TearDown has to undo whatever SetUp or a test has set.
class WorldPreloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Other tests of the program may have filled the effect list: start from an empty one.
        ClearRows();
        ResetEffectListForTests();
        qzEnc::SetUserKey(kTestDataKey);
        SetDataFileSignature(kTestDataSignature);
        g_Settings.LOGIN.LANGUAGE = 4;
        g_Settings.m_nMemoryTier = 2;
        g_Settings.ADVANCED.EFFECTS = 1;
        GetTablesHooks().LoadEffectData = [](CEffectData& effect) {
            return LoadEffectFile(effect);
        };
        // The textures and meshes of the arrow and the drop models need a device; the rest
        // reads the archive only.
        for (const char* step : {"arrow model", "drop models"}) {
            // The replacement reports success, so the preload goes on past these two steps.
            GetPreloadWatch().replace[step] = [] { return true; };
        }
        // The callback holds this fixture, so TearDown must reset the watch before the fixture
        // goes. A step that fails is reported too, which is why the last name tells where a
        // preload stopped.
        GetPreloadWatch().ran = [this](std::string_view step) { m_steps.emplace_back(step); };
    }
    // The release comes first, while the archive, the watch and the effect hook are still in
    // place; the globals go back to their defaults after it.
    void TearDown() override {
        ReleaseWorldResources();
        UnmountDataArchive();
        ResetPreloadWatchForTests();
        GetTablesHooks().LoadEffectData = {};
        ClearRows();
        ResetEffectListForTests();
        SetGameWindowManagerFactory({});
        ResetEntityCullState();
        qzEnc::Default().ClearKey();
        ClearDataFileSignature();
        ResetSettings();
        g_GameData.RestoreDefaults();
    }

    // Unmounts first, so one test can mount several file sets in turn. MountDataArchive gets no
    // path: it finds the archive because the working directory is the temporary folder.
    void Mount(const std::vector<ArchiveFile>& files) {
        UnmountDataArchive();
        VelmorAsset::ArchiveWriter writer;
        for (const auto& [path, bytes] : files) {
            writer.AddFile(path, bytes);
        }
        writer.WriteFiles(m_dir / "data");
        ASSERT_TRUE(MountDataArchive()) << GetMountError();
    }

    // Every row released and its path forgotten.
    static void ClearRows() {
        // LoadedRows judges a row by its path, so the path has to be emptied along with the
        // contents or an earlier run would still show.
        for (CEffectData& row : EffectList) {
            row.Release();
            row.SetPath({});
        }
    }

    // A row counts as loaded when its path is not empty; its templates are not looked at.
    static std::set<int> LoadedRows() {
        std::set<int> rows;
        for (int row = 0; row < kEffectListRows; ++row) {
            if (EffectList[row].GetPath()[0] != '\0') {
                rows.insert(row);
            }
        }
        return rows;
    }

    // Names in the order the steps ran. They pile up over several runs, so a test that needs the
    // steps of one run clears them before it.
    std::vector<std::string> m_steps;
    TempDir m_dir;
    // Must stay below m_dir: members are initialised in the order of declaration and this one
    // needs the folder's path. Destruction runs the other way round, so the folder is still there
    // when this object goes.
    ScopedWorkingDirectory m_work{m_dir.Path()};
};

TEST_F(WorldPreloadTest, WithoutEffectsOrMemoryOnlyTheNineCommonEffectsLoad) {
    Mount(CommonPreloadFiles());
    // Effects switched off with tier 2, then effects on with tier 0: either setting alone is
    // enough to cut the list down.
    for (const auto& [effects, tier] : {std::pair{0, 2}, std::pair{1, 0}}) {
        SCOPED_TRACE(testing::Message() << "EFFECTS " << effects << " tier " << tier);
        // Without this the second case would also count the rows left by the first.
        ClearRows();
        g_Settings.ADVANCED.EFFECTS = effects;
        g_Settings.m_nMemoryTier = tier;
        // The message names the step at which a failed preload stopped.
        ASSERT_EQ(PreloadWorldResources(), 1) << m_steps.back();
        // Comparing whole sets catches a row too many as well as one that is missing.
        EXPECT_EQ(LoadedRows(), (std::set<int>{2, 3, 4, 5, 6, 11, 280, 296, 297}));
        EXPECT_STREQ(EffectList[5].GetPath(), "data/Effect/Portal.EFT");
        EXPECT_STREQ(EffectList[280].GetPath(), "data/Effect/Character_Effect_01.EFT");
    }
}

TEST_F(WorldPreloadTest, WithEffectsEveryRowHoldsItsFileAndTheUnusedRowsStayEmpty) {
    Mount(CommonPreloadFiles());
    ASSERT_EQ(PreloadWorldResources(), 1) << m_steps.back();
    const struct {
        int row;
        const char* path;
    } samples[] = {
        {12, "data/Effect/up.EFT"},
        {44, "data/Effect/IN_md_yellow.EFT"},
        // The three-way shot passes through row 185 before the recovery takes the row.
        {185, "data/Effect/DA_target_recover.EFT"},
        {230, "data/Effect/AbsortionAura.EFT"},
        {261, "data/Effect/freezing_Arrow_taget.EFT"},
        {272, "data/Effect/RevengeMark_Loop_08.EFT"},
        {298, "data/Effect/CA_tyro_ElementaryParticleShield.EFT"},
    };
    for (const auto& s : samples) {
        EXPECT_STREQ(EffectList[s.row].GetPath(), s.path) << s.row;
    }
    // Rows that must have no path. Row 15 is left out on purpose between 14 and 16, and the last
    // range starts at 299, so 298 is the highest row that must be filled.
    std::set<int> empty = {0, 1, 7, 13, 14, 128};
    for (int r = 16; r <= 19; ++r)
        empty.insert(r);
    for (int r = 210; r <= 229; ++r)
        empty.insert(r);
    for (int r = 247; r <= 249; ++r)
        empty.insert(r);
    for (int r = 273; r <= 279; ++r)
        empty.insert(r);
    for (int r = 281; r <= 290; ++r)
        empty.insert(r);
    for (int r = 299; r < kEffectListRows; ++r)
        empty.insert(r);
    const std::set<int> loaded = LoadedRows();
    for (int row = 0; row < kEffectListRows; ++row) {
        // Passes when exactly one of the two holds. Row 13 is not loaded and is listed as empty,
        // row 15 is loaded and not listed; a row that is neither, or both, fails.
        EXPECT_NE(loaded.count(row) != 0, empty.count(row) != 0) << "row " << row;
    }
}

TEST_F(WorldPreloadTest, AFailingStepEndsThePreloadThere) {
    struct Case {
        const char* name;
        // Paths taken out of the full file set; empty where the language alone causes the failure.
        std::vector<std::string> leaveOut;
        int32_t language;
        const char* lastStep;
    };
    const Case cases[] = {
        {"no kill status anywhere", {"BinarySData/KillStatus.SData"}, 4, "kill status"},
        {"no NPC table", {"NPC/NpcQuest.SData"}, 4, "npc tables"},
        {"a language without a quest text file", {}, 7, "npc quest texts"},
        {"no NPC models", {"Npc/Npc.MON"}, 4, "npc models"},
        {"a vehicle list missing", {"Vehicle/Vehicle_Vi_01.MON"}, 4, "vehicle models"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the full set again, so that one missing file does not carry over
        // into the next case.
        std::vector<ArchiveFile> files = CommonPreloadFiles();
        for (const std::string& path : c.leaveOut) {
            files = WithoutFile(files, path);
        }
        Mount(files);
        ClearRows();
        // Set in every case, as the 7 of one case would otherwise make the next one stop too
        // early.
        g_Settings.LOGIN.LANGUAGE = c.language;
        // The last name must come from this run and not from the case before.
        m_steps.clear();
        EXPECT_EQ(PreloadWorldResources(), 0);
        ASSERT_FALSE(m_steps.empty());
        EXPECT_EQ(m_steps.back(), c.lastStep);
        EXPECT_TRUE(LoadedRows().empty()) << "the effects come after the failing step";
    }
}

TEST_F(WorldPreloadTest, KillStatusComesFromTheCharacterFolderOnlyWhenTheTableFolderHasNone) {
    std::vector<ArchiveFile> files = CommonPreloadFiles();
    const auto table = std::find_if(files.begin(), files.end(), [](const ArchiveFile& f) {
        return f.first == "BinarySData/KillStatus.SData";
    });
    ASSERT_NE(table, files.end());
    // A copy, because the emplace_back below may move the vector's storage and leave the iterator
    // dangling.
    const Bytes killStatus = table->second;
    // A damaged second copy: read, it would fail the preload.
    files.emplace_back("Character/KillStatus.SData", Bytes(3, 0xFF));
    Mount(files);
    EXPECT_EQ(PreloadWorldResources(), 1) << m_steps.back();

    files = WithoutFile(files, "BinarySData/KillStatus.SData");
    // The damaged copy has to go before the good bytes are added, or the archive would get two
    // files under one path.
    files = WithoutFile(files, "Character/KillStatus.SData");
    files.emplace_back("Character/KillStatus.SData", killStatus);
    Mount(files);
    m_steps.clear();
    EXPECT_EQ(PreloadWorldResources(), 1) << m_steps.back();
}

TEST_F(WorldPreloadTest, TheWindowManagerIsMadeAndAFailureToMakeItFails) {
    struct Windows : IGameWindowManager {
        bool ProcessInput() override { return false; }
        void UpdateTimers() override {}
        void Render() override {}
        void RenderStatusInfoBar() override {}
    };
    Mount(CommonPreloadFiles());
    // A factory that yields null makes the preload fail, while the other tests set no factory and
    // still get 1.
    SetGameWindowManagerFactory([] { return std::unique_ptr<IGameWindowManager>(); });
    EXPECT_EQ(PreloadWorldResources(), 0);
    EXPECT_EQ(m_steps.back(), "window manager");

    SetGameWindowManagerFactory([] { return std::make_unique<Windows>(); });
    m_steps.clear();
    EXPECT_EQ(PreloadWorldResources(), 1);
    EXPECT_NE(GameWindowManager(), nullptr);
    EXPECT_EQ(m_steps.front(), "join model loaders");
    EXPECT_EQ(m_steps.back(), "bank request") << "the bank's request goes out last";
}

TEST_F(WorldPreloadTest, TheReleaseEmptiesWhatThePreloadFilled) {
    struct Windows : IGameWindowManager {
        bool ProcessInput() override { return false; }
        void UpdateTimers() override {}
        void Render() override {}
        void RenderStatusInfoBar() override {}
    };
    SetGameWindowManagerFactory([] { return std::make_unique<Windows>(); });
    std::vector<ArchiveFile> files = CommonPreloadFiles();
    EffectFileSpec attack;
    // One template gives row 2 something that the release can be seen to remove.
    attack.templates = {EffectTemplateSpec{}};
    files.emplace_back("Effect/Attack.EFT", WriteEffectFile(attack));
    Mount(files);
    ASSERT_EQ(PreloadWorldResources(), 1) << m_steps.back();
    EXPECT_EQ(g_EntityCull.fadeMode, 1) << "the world's resources are marked loaded";
    // Checked before the release, since a count of 0 afterwards proves nothing if it was 0 all
    // along.
    ASSERT_EQ(EffectList[2].m_TemplateCount, 1);
    ReleaseWorldResources();
    for (int row = 0; row < kEffectListRows; ++row) {
        EXPECT_EQ(EffectList[row].m_TemplateCount, 0) << row;
    }
    EXPECT_EQ(GameWindowManager(), nullptr);
    // Running it again, or with nothing preloaded, is harmless.
    ReleaseWorldResources();
}

TEST_F(WorldPreloadTest, TheReleaseEmptiesTheWorldBeforeTheModelsGo) {
    Mount(CommonPreloadFiles());
    ASSERT_EQ(PreloadWorldResources(), 1) << m_steps.back();
    auto monster = std::make_unique<CMonster>();
    monster->objectId = 7001;
    g_WorldMgr.AddMonster(std::move(monster));
    auto character = std::make_unique<CCharacter>();
    character->objectId = 901;
    g_WorldMgr.AddCharacter(std::move(character));
    // These three belong to the manager itself; clearing the monsters and characters would not
    // touch them.
    g_WorldMgr.areaData = std::make_unique<CWorldAreaData>();
    g_WorldMgr.envKeys.resize(3);
    // The test never deletes this object; it expects the release to leave the slot null.
    g_WorldMgr.markerEffects[0] = new CParticleSystem();
    // Drops the preload's names, so that the first entry below is the first step of the release.
    m_steps.clear();
    ReleaseWorldResources();
    EXPECT_TRUE(g_WorldMgr.monsters.Items().empty());
    EXPECT_TRUE(g_WorldMgr.characters.Items().empty());
    // The world manager's own release runs at shutdown, not only its entities' clearing.
    EXPECT_EQ(g_WorldMgr.areaData, nullptr);
    EXPECT_TRUE(g_WorldMgr.envKeys.empty());
    EXPECT_EQ(g_WorldMgr.markerEffects[0], nullptr);
    ASSERT_FALSE(m_steps.empty());
    EXPECT_EQ(m_steps.front(), "world entities") << "before the model lists and part lists go";
}

TEST_F(WorldPreloadTest, TheBankRequestIsTheLastThingSent) {
    Mount(CommonPreloadFiles());
    // Has to exist before the preload runs, or the requests would not be recorded.
    RecordingTransport transport;
    ASSERT_EQ(PreloadWorldResources(), 1) << m_steps.back();
    ASSERT_FALSE(transport.Sent().empty());
    const std::vector<uint8_t>& last = transport.Sent().back();
    // Ends the test on a shorter record, so the two reads below stay in range.
    ASSERT_GE(last.size(), 2u);
    EXPECT_EQ(last[0], 0x06);
    EXPECT_EQ(last[1], 0xB1);
    EXPECT_EQ(std::count_if(transport.Sent().begin(), transport.Sent().end(),
                            [](const std::vector<uint8_t>& r) {
                                // Counts over all the records, passing over those too short to
                                // hold both bytes; one match in total rules out a second request
                                // earlier in the run.
                                return r.size() >= 2 && r[0] == 0x06 && r[1] == 0xB1;
                            }),
              1);
}

// Only one combat sound is in the archive and one is damaged: the one loads with its buffers
// under its id, the missing and damaged ones are skipped, and the preload goes on to the end.
TEST_F(WorldPreloadTest, CombatSoundsLoadUnderTheirIdsAndTheirFailuresAreIgnored) {
    // The factory shares this one device, so both rounds of the loop get the same object.
    auto device = std::make_shared<plat::RecordingSoundDevice>();
    SetSoundDeviceFactory([device] { return device; });
    std::vector<ArchiveFile> files = CommonPreloadFiles();
    files.emplace_back("sound/ch_hum_dam.wav", WriteWav(1, 22050, 16, PatternBytes(64)));
    // Six bytes: the RIFF tag and two more, cut off inside the header.
    files.emplace_back("sound/ch_huw_dam.wav", Bytes{'R', 'I', 'F', 'F', 1, 2});
    Mount(files);
    // Tier 2 is to give the sound five buffers and tier 0 three.
    for (const auto& [tier, buffers] : {std::pair{2, 5u}, std::pair{0, 3u}}) {
        SCOPED_TRACE(testing::Message() << "tier " << tier);
        // Each round opens the sound manager anew, because the round before ended by releasing it.
        ASSERT_TRUE(g_SoundManager.Init());
        g_Settings.m_nMemoryTier = tier;
        m_steps.clear();
        ASSERT_EQ(PreloadWorldResources(), 1) << m_steps.back();
        EXPECT_EQ(m_steps.back(), "bank request");
        // The id has 2 above the low 16 bits and 20 in them, which makes 131092.
        CSoundSampleSet* set = g_SoundManager.GetIdPool().Find(2 * 65536 + 20);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->GetFileName(), "ch_hum_dam.wav");
        EXPECT_EQ(set->GetBufferCount(), buffers);
        EXPECT_EQ(g_SoundManager.GetIdPool().Find(3 * 65536 + 20), nullptr);
        EXPECT_EQ(g_SoundManager.GetIdPool().Find(4 * 65536 + 20), nullptr);
        // Together with the two lookups above, this shows that a sound which failed leaves no
        // entry under any id.
        EXPECT_EQ(g_SoundManager.GetIdPool().GetIdCount(), 1u);
        g_SoundManager.Release();
    }
    // The factory keeps the device alive and would hand it to later tests.
    SetSoundDeviceFactory(nullptr);
}

}  // namespace
}  // namespace velmor::test
