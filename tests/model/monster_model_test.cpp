// Monster models loading their files: meshes, textures and animations from the kind's folders,
// the effect files, the sounds in the id pool, the loader thread, and the wings' placement.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>

#include "app/render/texture.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "model/skinned_mesh.h"
#include "model/wing_matrix.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tests/model/monster_fixture.h"
#include "tests/support/eventually.h"
#include "tests/support/picture_compare.h"

namespace model_test {
namespace {

// A model of the list: two parts, animations in slots 0 and 3 ("LOAD" in 1), two sounds and two
// effect files.
MonsterRecordSpec Walker() {
    // The slot positions matter to the tests below. The sounds sit in slots 0 and 2 and the
    // effects in slots 0 and 3, with empty names between them, so a loader that packed the named
    // files together would give other sound ids and other effect slots than expected.
    MonsterRecordSpec r;
    r.name = "walker";
    r.parts = {{"body.3DC", "body.DDS"}, {"arm.3DC", "arm.DDS"}};
    r.animations = {"idle.ANI", "LOAD", "", "walk.ANI", "", "", "", "", ""};
    r.sounds = {"roar.wav", "", "hit.wav", ""};
    r.effects = {"glow.EFT", "", "", "dust.EFT", ""};
    return r;
}

// Writes the files a walker names, then reads them back through a list. AddFile takes paths below
// the data folder: a list added as "Lists/Test.MON" is loaded from "data/Lists". The wave files
// are kept apart in AddSounds because a model whose sounds are absent still counts as loaded, and
// several tests rely on that.
class MonsterModelTest : public MonsterTest {
protected:
    // A list of `count` walkers of a kind whose files are all in the kind's folders.
    void AddWalkers(uint8_t kind, int count, const char* listName = "Test.MON") {
        // The folders come from MonsterKindFolders rather than from literals, so these files
        // follow the table if it changes. The literal names are checked in
        // EachKindLoadsFromItsOwnFolders.
        const MonsterFolders& folders = MonsterKindFolders(kind);
        for (const char* mesh : {"body.3DC", "arm.3DC"}) {
            AddFile(Below(folders.meshes) + "/" + mesh, Mesh());
        }
        for (const char* texture : {"body.DDS", "arm.DDS"}) {
            AddFile(Below(folders.textures) + "/" + texture, Texture());
        }
        for (const char* animation : {"idle.ANI", "walk.ANI"}) {
            AddFile(Below(folders.animations) + "/" + animation, Animation());
        }
        MonsterListSpec spec;
        // The records are identical and share one set of files, so the count only decides which
        // indices exist: 4 walkers give a model at index 3. A count of 0 still writes the mesh,
        // texture and animation files, next to an empty list.
        spec.records.assign(static_cast<size_t>(count), Walker());
        AddFile(std::string("Lists/") + listName, WriteMonsterList(spec));
    }
    void AddSounds() {
        AddFile("sound/roar.wav", Sound());
        AddFile("sound/hit.wav", Sound());
    }

    bool LoadList(CMonsterData& list, const char* listName = "Test.MON") {
        return list.Load("data/Lists", listName);
    }

    // The pool belongs to the global sound manager, so models of different lists share its ids. A
    // test that expects an exact id count depends on earlier models having been released.
    CSoundPool& Pool() { return g_SoundManager.GetIdPool(); }
};

TEST_F(MonsterModelTest, EachKindLoadsFromItsOwnFolders) {
    struct Case {
        uint8_t kind;
        const char* meshes;
        const char* textures;
        const char* animations;
    };
    const Case cases[] = {
        {0, "Data/Monster/3DC", "Data/Monster/DDS", "Data/Monster/ANI"},
        {1, "Data/Npc/3DC", "Data/Npc/DDS", "Data/Npc/ANI"},
        {2, "Data/Strip/3DC", "Data/Strip/DDS", "Data/Strip/ANI"},
        {3, "Data/Vehicle/3DC", "Data/Vehicle/DDS", "Data/Vehicle/ANI"},
        {4, "Data/Character/Wing/3DC", "Data/Character/Wing/DDS", "Data/Character/Wing/ANI"},
    };
    for (const Case& c : cases) {
        const MonsterFolders& f = MonsterKindFolders(c.kind);
        EXPECT_STREQ(f.meshes, c.meshes);
        EXPECT_STREQ(f.textures, c.textures);
        EXPECT_STREQ(f.animations, c.animations);
        // Each kind gets a list name of its own, such as "Kind3.MON", because all five lists lie
        // in the same folder and are added before the single Mount.
        AddWalkers(c.kind, 1, ("Kind" + std::to_string(c.kind) + ".MON").c_str());
    }
    Mount();
    CreateDevice();
    g_Settings.m_bBackgroundLoading = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        CMonsterData list(c.kind);
        ASSERT_TRUE(LoadList(list, ("Kind" + std::to_string(c.kind) + ".MON").c_str()));
        CMonsterModel& m = *list.GetModel(0);
        // The load is called directly instead of through Acquire, which checks the reading of the
        // files apart from the reference count and the loader thread.
        ASSERT_TRUE(LoadMonsterModel(m));
        EXPECT_TRUE(m.IsLoaded());
        for (int part = 0; part < 2; ++part) {
            ASSERT_TRUE(m.m_pMeshes[part]);
            // Without a shader layout the three vertices stay in memory and no vertex buffer is
            // made. Code that reads such a mesh has to go to m_CpuVertices.
            EXPECT_EQ(m.m_pMeshes[part]->m_CpuVertices.size(), 3u) << "the CPU layout";
            EXPECT_FALSE(m.m_pMeshes[part]->m_pVertexBuffer) << "no shader layout";
            EXPECT_EQ(m.m_pMeshes[part]->m_nRefCount, 1);
            ASSERT_TRUE(m.m_pTextures[part]);
            EXPECT_TRUE(m.m_pTextures[part]->m_pTexture);
            EXPECT_EQ(m.m_pTextures[part]->m_nRefCount, 1);
        }
        // The stored path is the kind's folder, a slash and the name from the record. A mesh of
        // part 0 and a texture of part 1 are compared, so a mix-up of folders or parts would show.
        EXPECT_EQ(std::string(m.m_pMeshes[0]->m_szPath), std::string(c.meshes) + "/body.3DC");
        EXPECT_EQ(std::string(m.m_pTextures[1]->m_szPath), std::string(c.textures) + "/arm.DDS");
        EXPECT_NE(m.GetAnimation(0), nullptr);
        EXPECT_NE(m.GetAnimation(3), nullptr);
        EXPECT_EQ(std::string(m.m_pAnimations[3]->m_szPath),
                  std::string(c.animations) + "/walk.ANI");
        EXPECT_TRUE(LoadMonsterModel(m)) << "true at once when loaded";
    }
}

TEST_F(MonsterModelTest, GetAnimationGivesOnlyLoadedAnimationsOfNamedSlots) {
    AddWalkers(kMonsterKindVehicle, 1);
    Mount();
    CreateDevice();
    g_Settings.m_bBackgroundLoading = 0;
    CMonsterData list(kMonsterKindVehicle);
    ASSERT_TRUE(LoadList(list));
    CMonsterModel& m = *list.GetModel(0);
    EXPECT_EQ(m.GetAnimation(0), nullptr) << "nothing before the first reference";
    // Loading is synchronous here, so the animations can be asked for as soon as Acquire returns.
    m.Acquire();
    ASSERT_TRUE(m.IsLoaded());
    EXPECT_NE(m.GetAnimation(0), nullptr);
    // Slot 1 holds "LOAD", slots 2 and 8 have empty names, and -1, 9 and 1000 lie outside the nine
    // slots. GetAnimation answers null for each of them, so a caller can pass a slot number
    // without checking it first.
    for (int32_t slot : {1, 2, 8, -1, 9, 1000}) {
        EXPECT_EQ(m.GetAnimation(slot), nullptr) << slot;
    }
    EXPECT_EQ(m.m_pAnimations[1], nullptr) << "\"LOAD\" names no animation";
    // Free empties the animation but leaves the object in its slot. The null that follows
    // therefore comes from a test of the animation's loaded state, not from a null pointer in
    // m_pAnimations.
    m.m_pAnimations[3]->Free();
    EXPECT_EQ(m.GetAnimation(3), nullptr) << "an animation not loaded";
    m.Release();
    EXPECT_FALSE(m.IsLoaded());
    EXPECT_EQ(m.GetAnimation(0), nullptr);
}

TEST_F(MonsterModelTest, AMissingMeshStaysEmptyWhileAMissingTextureOrAnimationFailsTheLoad) {
    MonsterRecordSpec noMesh = Walker();
    // Each broken record spoils one file name and keeps the rest valid. The bad mesh and texture
    // belong to part 1, so part 0 shows what a load keeps when it fails halfway.
    noMesh.parts[1].mesh = "gone.3DC";
    MonsterRecordSpec noTexture = Walker();
    noTexture.parts[1].texture = "gone.DDS";
    MonsterRecordSpec noAnimation = Walker();
    noAnimation.animations[3] = "gone.ANI";
    // Called with 0 for its files alone: the records that use them are in Broken.MON.
    AddWalkers(kMonsterKindMonster, 0);
    MonsterListSpec spec;
    spec.records = {noMesh, noTexture, noAnimation};
    AddFile("Lists/Broken.MON", WriteMonsterList(spec));
    Mount();
    CreateDevice();
    CMonsterData list(kMonsterKindMonster);
    ASSERT_TRUE(LoadList(list, "Broken.MON"));

    // An absent mesh leaves an object that holds nothing, and the load still succeeds. Code that
    // walks the parts of a loaded model must therefore expect an empty mesh behind a valid
    // pointer.
    CMonsterModel& mesh = *list.GetModel(0);
    EXPECT_TRUE(LoadMonsterModel(mesh));
    EXPECT_TRUE(mesh.IsLoaded());
    ASSERT_TRUE(mesh.m_pMeshes[1]);
    EXPECT_FALSE(mesh.m_pMeshes[1]->HoldsAnything()) << "the missing mesh stays empty";
    EXPECT_TRUE(mesh.m_pTextures[1]->m_pTexture) << "the load went on";

    CMonsterModel& texture = *list.GetModel(1);
    EXPECT_FALSE(LoadMonsterModel(texture));
    EXPECT_FALSE(texture.IsLoaded());
    EXPECT_TRUE(texture.m_pMeshes[1]->HoldsAnything()) << "what loaded stays";
    EXPECT_TRUE(texture.m_pTextures[0]->m_pTexture);
    // Animations come after the textures, so a texture that fails in part 1 leaves even slot 0
    // without an animation. The mesh and texture that were read before it remain in the model.
    EXPECT_EQ(texture.m_pAnimations[0], nullptr) << "the load ended at the texture";

    CMonsterModel& animation = *list.GetModel(2);
    EXPECT_FALSE(LoadMonsterModel(animation));
    EXPECT_FALSE(animation.IsLoaded());
    EXPECT_NE(animation.m_pAnimations[0], nullptr) << "what loaded stays";
    // Slot 0 was read before slot 3 failed and stays, while the failed slot goes back to null. A
    // model that is not loaded can thus be partly filled, and IsLoaded is the only sign of
    // success.
    EXPECT_EQ(animation.m_pAnimations[3], nullptr) << "the failed animation is deleted";
    EXPECT_EQ(Pool().GetIdCount(), 0u) << "no sounds after a failed load";

    // The reference is counted all the same; only a new first reference loads again.
    animation.Acquire();
    // Acquire raises the count from 0 to 1 and tries the load again, which fails on the same
    // absent file. The caller still owes a Release.
    EXPECT_EQ(animation.m_nRefCount, 1);
    EXPECT_FALSE(animation.IsLoaded());
    // The last Release frees what a failed load left behind. If it looked at IsLoaded first, the
    // meshes and the first animation would stay in memory.
    animation.Release();
    EXPECT_EQ(animation.m_pAnimations[0], nullptr) << "unloaded";
    EXPECT_FALSE(animation.m_pMeshes[0]) << "unloaded";
}

TEST_F(MonsterModelTest, EffectFilesComeFromTheEffectFolderAndGoWithTheLastReference) {
    AddWalkers(kMonsterKindWing, 1);
    Mount();
    CreateDevice();
    for (const int background : {0, 1}) {
        SCOPED_TRACE(background);
        g_Settings.m_bBackgroundLoading = background;
        // The fixture gathers the effect paths over the whole test, so without this the second
        // pass would find four entries instead of two.
        effectLoads_.clear();
        CMonsterData list(kMonsterKindWing);
        ASSERT_TRUE(LoadList(list));
        CMonsterModel& m = *list.GetModel(0);
        // The effects are checked right after Acquire even with background loading on. That works
        // because they are loaded before Acquire returns, while the rest of the model may still be
        // on its way.
        m.Acquire();
        EXPECT_EQ(effectLoads_,
                  (std::vector<std::string>{"data/Effect/glow.EFT", "data/Effect/dust.EFT"}))
            << "the named slots, on either road";
        EXPECT_EQ(m.m_pEffects[0]->m_TemplateCount, 1);
        EXPECT_EQ(m.m_pEffects[3]->m_TemplateCount, 1);
        EXPECT_EQ(m.m_pEffects[1], nullptr) << "no object for an unnamed slot";
        m.Acquire();
        EXPECT_EQ(effectLoads_.size(), 2u) << "a second reference only counts";
        m.Release();
        EXPECT_EQ(m.m_pEffects[0]->m_TemplateCount, 1);
        m.Release();
        // The effect objects outlive the release and only their templates go, so the count can
        // still be read through m_pEffects here.
        EXPECT_EQ(m.m_pEffects[0]->m_TemplateCount, 0) << "released with the last reference";
        EXPECT_EQ(m.m_pEffects[3]->m_TemplateCount, 0);
        EXPECT_FALSE(m.IsLoaded());
        m.Release();
        EXPECT_EQ(m.m_nRefCount, 0) << "a release at 0 does nothing";
    }
}

TEST_F(MonsterModelTest, SoundsTakeTheIdsOfTheirKindAndIndex) {
    AddWalkers(kMonsterKindMonster, 4, "Monster.MON");
    AddWalkers(kMonsterKindNpc, 4, "Npc.MON");
    AddWalkers(kMonsterKindVehicle, 4, "Vehicle.MON");
    AddSounds();
    Mount();
    CreateDevice();
    g_Settings.m_bBackgroundLoading = 0;
    struct Case {
        uint8_t kind;
        const char* list;
        int lobby;
        std::vector<uint32_t> ids;
        uint32_t buffers;
    };
    // The upper half of an id is a base for the kind plus the model's index, the lower half the
    // sound slot. Monster model 3 gives 0xFF + 3 = 0x102, hence 0x01020000 for slot 0 and
    // 0x01020002 for slot 2. NPC model 3 gives 0xF0 + 3 = 0xF3 and loads slot 0 alone. Vehicles
    // load no sounds. A load for the lobby makes 5 buffers per sound instead of 3.
    const Case cases[] = {
        {kMonsterKindMonster, "Monster.MON", 0, {0x01020000, 0x01020002}, 3},
        {kMonsterKindMonster, "Monster.MON", 1, {0x01020000, 0x01020002}, 5},
        {kMonsterKindNpc, "Npc.MON", 0, {0x00F30000}, 3},
        {kMonsterKindNpc, "Npc.MON", 1, {0x00F30000}, 5},
        {kMonsterKindVehicle, "Vehicle.MON", 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " lobby " + std::to_string(c.lobby));
        CMonsterData list(c.kind);
        ASSERT_TRUE(LoadList(list, c.list));
        CMonsterModel& m = *list.GetModel(3);
        // The flag is read while the model loads, so it is set around Acquire only. It is put back
        // before the next ASSERT, which could leave the test early and pass the flag on to later
        // tests.
        lobbyModelLoad = c.lobby;
        const int before = soundDevice_->CreatedBufferCount();
        m.Acquire();
        lobbyModelLoad = 0;
        ASSERT_TRUE(m.IsLoaded());
        EXPECT_EQ(Pool().GetIdCount(), c.ids.size());
        for (uint32_t id : c.ids) {
            const CSoundSampleSet* set = Pool().Find(id);
            ASSERT_NE(set, nullptr) << std::hex << id;
            EXPECT_EQ(set->GetBufferCount(), c.buffers);
            EXPECT_TRUE(set->Is2D()) << "never 3D";
        }
        // The device counts every buffer it has ever created, so the difference is compared: a
        // monster makes 2 x 3 = 6 buffers, or 2 x 5 = 10 for the lobby.
        EXPECT_EQ(soundDevice_->CreatedBufferCount() - before,
                  static_cast<int>(c.ids.size() * c.buffers));
        // The next case may use the same ids, as the two monster cases do, and could not register
        // them if they were still taken.
        m.Release();
        EXPECT_EQ(Pool().GetIdCount(), 0u) << "the last release unloads them";
    }
}

// NPC model 18 meets monster model 3's first sound id: the first to load keeps it, the other
// loads nothing under it, says so, and leaves it alone when it goes.
TEST_F(MonsterModelTest, AModelUnloadsOnlyTheSoundIdsItRegistered) {
    AddWalkers(kMonsterKindMonster, 4, "Monster.MON");
    // Nineteen records are needed to reach index 18, where the NPC base meets the monster ids:
    // 0xF0 + 18 = 0x102, the same as 0xFF + 3.
    AddWalkers(kMonsterKindNpc, 19, "Npc.MON");
    AddSounds();
    Mount();
    CreateDevice();
    g_Settings.m_bBackgroundLoading = 0;
    CMonsterData monsters(kMonsterKindMonster);
    CMonsterData npcs(kMonsterKindNpc);
    ASSERT_TRUE(LoadList(monsters, "Monster.MON"));
    ASSERT_TRUE(LoadList(npcs, "Npc.MON"));
    CMonsterModel& monster = *monsters.GetModel(3);
    CMonsterModel& npc = *npcs.GetModel(18);
    // The rest of the test means nothing unless the two ids are equal, so a change to the id bases
    // stops it here.
    ASSERT_EQ(npc.SoundId(0), monster.SoundId(0));

    monster.Acquire();
    const CSoundSampleSet* roar = Pool().Find(0x01020000);
    ASSERT_NE(roar, nullptr);
    npc.Acquire();
    EXPECT_TRUE(npc.IsLoaded()) << "a taken id does not fail the model";
    EXPECT_EQ(LogLinesWith("0x01020000"), 1u) << "the clash is logged";
    npc.Release();
    // The same pointer as before is expected, not just some entry under the id: the NPC's release
    // must not take the monster's samples away.
    EXPECT_EQ(Pool().Find(0x01020000), roar) << "the monster keeps its sound";
    monster.Release();
    EXPECT_EQ(Pool().Find(0x01020000), nullptr);

    // The other way round: the NPC holds the id, the monster's other sound still loads.
    npc.Acquire();
    monster.Acquire();
    // The NPC loads slot 0 only, so it cannot hold the id of the monster's slot 2. A clash costs
    // the model one sound, not the others.
    EXPECT_NE(Pool().Find(0x01020002), nullptr);
    monster.Release();
    EXPECT_NE(Pool().Find(0x01020000), nullptr) << "the NPC keeps its sound";
    EXPECT_EQ(Pool().Find(0x01020002), nullptr);
    npc.Release();
    EXPECT_EQ(Pool().GetIdCount(), 0u);
}

// Background loading: effects on the caller's thread, one loader thread for the rest, the model
// read only once loaded is seen, and the last release joining before it frees.
TEST_F(MonsterModelTest, TheFirstReferenceLoadsOnOneLoaderThread) {
    AddWalkers(kMonsterKindMonster, 1);
    AddSounds();
    Mount();
    CreateDevice();
    g_Settings.m_bBackgroundLoading = 1;
    CMonsterData list(kMonsterKindMonster);
    ASSERT_TRUE(LoadList(list));
    CMonsterModel& m = *list.GetModel(0);
    // Events recorded before this mark, such as those of creating the device, are left out when
    // the textures are counted below.
    const size_t mark = device_->Mark();
    const uint32_t texturesBefore = device_->LiveCount(ResourceType::Texture);

    EXPECT_EQ(m.Acquire(), &m);
    EXPECT_EQ(m.m_nRefCount, 1);
    m.Acquire();
    EXPECT_EQ(m.m_nRefCount, 2) << "a second reference only counts";
    {
        std::lock_guard lock(effectMutex_);
        // Two effect loads for two Acquire calls show that the second one loaded nothing. The lock
        // is taken because the loader thread may still be running.
        ASSERT_EQ(effectThreads_.size(), 2u);
        for (const std::thread::id& thread : effectThreads_) {
            EXPECT_EQ(thread, std::this_thread::get_id()) << "effects load on the caller's thread";
        }
    }
    ASSERT_TRUE(velmor::test::Eventually([&] { return m.IsLoaded(); }));
    ASSERT_NE(m.GetAnimation(3), nullptr);
    EXPECT_TRUE(m.m_pTextures[1]->m_pTexture);
    EXPECT_NE(Pool().Find(0x00FF0000), nullptr);
    size_t textures = 0;
    // The event list also holds other work of the device, so only texts that start with "create
    // tex#" count. The walker has two parts and so two textures; four would mean that the second
    // reference loaded as well.
    for (const RecordedEvent& e : device_->Events(mark)) {
        if (e.kind == EventKind::Create && e.text.rfind("create tex#", 0) == 0) {
            ++textures;
            EXPECT_NE(e.thread, std::this_thread::get_id()) << "made on the loader thread";
        }
    }
    EXPECT_EQ(textures, 2u) << "one load for both references";

    m.Release();
    EXPECT_TRUE(m.IsLoaded());
    m.Release();
    EXPECT_EQ(m.m_nRefCount, 0);
    EXPECT_FALSE(m.IsLoaded());
    EXPECT_FALSE(m.m_pMeshes[0]);
    EXPECT_FALSE(m.m_pTextures[0]);
    EXPECT_EQ(m.m_pAnimations[0], nullptr);
    EXPECT_EQ(Pool().GetIdCount(), 0u);
    // Compared with the count from before the load rather than with 0, so textures that the device
    // holds for other reasons do not matter.
    EXPECT_EQ(device_->LiveCount(ResourceType::Texture), texturesBefore)
        << "the textures are released";

    // Releasing right after the first reference waits for the loader rather than racing it,
    // and a new first reference loads again.
    m.Acquire();
    m.Release();
    EXPECT_FALSE(m.IsLoaded());
    EXPECT_EQ(Pool().GetIdCount(), 0u);
    m.Acquire();
    ASSERT_TRUE(velmor::test::Eventually([&] { return m.IsLoaded(); }));
    EXPECT_EQ(Pool().GetIdCount(), 2u);
}  // the list's destructor joins and unloads

TEST_F(MonsterModelTest, WithoutBackgroundLoadingTheSameModelLoadsOnTheCallersThread) {
    AddWalkers(kMonsterKindMonster, 1);
    AddSounds();
    Mount();
    CreateDevice();
    g_Settings.m_bBackgroundLoading = 0;
    CMonsterData list(kMonsterKindMonster);
    ASSERT_TRUE(LoadList(list));
    CMonsterModel& m = *list.GetModel(0);
    const size_t mark = device_->Mark();
    m.Acquire();
    EXPECT_TRUE(m.IsLoaded()) << "loaded when the call returns";
    EXPECT_EQ(m.m_nRefCount, 1);
    EXPECT_NE(m.GetAnimation(0), nullptr);
    EXPECT_EQ(Pool().GetIdCount(), 2u);
    EXPECT_EQ(effectLoads_.size(), 2u);
    // Every device event since the mark must come from this thread, which shows that no loader was
    // started for any part of the work.
    for (const RecordedEvent& e : device_->Events(mark)) {
        EXPECT_EQ(e.thread, std::this_thread::get_id()) << e.text;
    }
    m.Release();
    EXPECT_FALSE(m.IsLoaded());
}

// On OpenGL the loader thread makes its textures through a context of its own; once the model is
// seen loaded, the main thread draws with them.
using GlMonsterModelTest = MonsterModelTest;

TEST_F(GlMonsterModelTest, TexturesMadeOnTheLoaderThreadDrawOnTheMainThread) {
    AddWalkers(kMonsterKindMonster, 1);
    Mount();
    CreateGlDevice(32);
    // A skip or a fatal failure inside CreateGlDevice returns only from that function, so the test
    // has to leave by itself before it uses the device.
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    g_Settings.m_bBackgroundLoading = 1;
    CMonsterData list(kMonsterKindMonster);
    ASSERT_TRUE(LoadList(list));
    CMonsterModel& m = *list.GetModel(0);
    m.Acquire();
    // The texture pointer may be read only after this wait. Before it, the loader thread can still
    // be filling the model.
    ASSERT_TRUE(velmor::test::Eventually([&] { return m.IsLoaded(); }));

    // The field order and the size of 24 bytes must match the vertex format set below: x, y, z and
    // rhw for XyzRhw, then one pair of coordinates for Tex1.
    struct ScreenVertex {
        float x, y, z, rhw, u, v;
    };
    // Positions are already in pixels, so the strip covers the whole 32 x 32 target with two
    // triangles, and each texture corner falls on a corner of the target.
    const ScreenVertex quad[4] = {{0, 0, 0.5f, 1, 0, 0},
                                  {32, 0, 0.5f, 1, 1, 0},
                                  {0, 32, 0.5f, 1, 0, 1},
                                  {32, 32, 0.5f, 1, 1, 1}};
    IDevice& d = *device_;
    ASSERT_EQ(d.BeginScene(), Result::Ok);
    // The target starts black, so the grey expected by the probe can come only from the draw.
    d.Clear({}, clear::Target | clear::ZBuffer, 0xFF000000, 1.0f, 0);
    // With lighting, depth test, blending and culling off, the pixel depends on the texture alone
    // and not on states left from elsewhere or on the winding of the strip.
    d.SetRenderState(RenderState::Lighting, false);
    d.SetRenderState(RenderState::ZEnable, false);
    d.SetRenderState(RenderState::AlphaBlendEnable, false);
    d.SetRenderState(RenderState::CullMode, Cull::None);
    d.SetFVF(fvf::XyzRhw | fvf::Tex1);
    d.SetTexture(0, m.m_pTextures[0]->m_pTexture.Get());
    ASSERT_EQ(d.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(ScreenVertex)),
              Result::Ok);
    // Stage 0 is cleared so that the device no longer names the texture when the model lets go of
    // it at the end.
    d.SetTexture(0, nullptr);
    ASSERT_EQ(d.EndScene(), Result::Ok);
    const Picture picture = ReadSurface(d, *d.GetBackBuffer(0, 0));
    EXPECT_TRUE(ProbeMatches(picture, 32, PixelProbe{"the model's texture", 16, 16, 0xFF808080}));
    m.Release();
}

// The wings sit at T(leftRight, upDown, -frontBack) x Rx x Ry x Rz x attachment x world.
TEST_F(MonsterModelTest, WingMatrixFollowsThePlacementRow) {
    CExcelXmlData tables;
    // The row is stored under the same three indices that GetWingPosition takes in another order:
    // table 2, then 3 and 1. The three angles are in degrees. All values differ, so a swapped
    // field changes the matrix.
    tables.m_WingPositions[2][3][1] = WingPositionInfo{7, 30, -45, 90, 0.25f, 0.5f, -0.125f};
    WingPositionInfo row{};
    ASSERT_TRUE(tables.GetWingPosition(2, row, 3, 1));

    const auto rotation = [](int axis, int degrees) {
        const float a = static_cast<float>(degrees) * 0.017453292f;
        const float c = std::cos(a), s = std::sin(a);
        plat::math::Matrix m;
        // The two axes that turn follow the fixed one in a circle: axis 0 gives 1 and 2, axis 1
        // gives 2 and 0, axis 2 gives 0 and 1. At 90 degrees about axis 2 the row vector (1, 0, 0)
        // becomes (0, 1, 0).
        const int i = (axis + 1) % 3, j = (axis + 2) % 3;
        m.m[i][i] = c;
        m.m[j][j] = c;
        // Row vectors: x about x takes y toward z; y takes z toward x; z takes x toward y.
        m.m[i][j] = s;
        m.m[j][i] = -s;
        return m;
    };
    // Only the last row is written, so the matrix has to start as the identity. The offsets stand
    // in row 3 because vectors are rows. The third one changes its sign: 0.5 in the row becomes
    // -0.5.
    plat::math::Matrix translation;
    translation.m[3][0] = -0.125f;
    translation.m[3][1] = 0.25f;
    translation.m[3][2] = -0.5f;
    const plat::math::Matrix attachment = ToMatrix(Translation16(1, 2, 3));
    const plat::math::Matrix world = rotation(1, 60);
    plat::math::Matrix expected = translation;
    for (const plat::math::Matrix& next :
         {rotation(0, 30), rotation(1, -45), rotation(2, 90), attachment, world}) {
        // The sums need the old value of expected for all 16 cells, so the result is built apart
        // and copied afterwards. Multiplying from the left end onward applies the translation
        // first and the world last.
        plat::math::Matrix product;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                float sum = 0;
                for (int k = 0; k < 4; ++k) {
                    sum += expected.m[r][k] * next.m[k][c];
                }
                product.m[r][c] = sum;
            }
        }
        expected = product;
    }
    EXPECT_TRUE(MatrixNear(BuildWingMatrix(&row, attachment, world), expected));

    // Without a row every value is 0: the attachment times the world.
    EXPECT_TRUE(MatrixNear(BuildWingMatrix(nullptr, attachment, world),
                           plat::math::MatrixMultiply(attachment, world)));
}

}  // namespace
}  // namespace model_test
