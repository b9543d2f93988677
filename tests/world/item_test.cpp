// Ground items (delays, landing sounds, models, blinking) and weapon models (glows, trails,
// attached effects, where they hang), and the two weapons a character holds.

#include <gtest/gtest.h>

#include "app/program/program_state.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "effect/sword_effect.h"
#include "effect/weapon_effect.h"
#include "model/object_list.h"
#include "model/static_mesh.h"
#include "platform/audio/recording_sound_device.h"
#include "state/item_types.h"
#include "tables/tables_hooks.h"
#include "tests/world/entity_fixture.h"
#include "tools/writers/effect_table_writer.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/model_list_writer.h"
#include "tools/writers/sdata_writer.h"
#include "tools/writers/unskinned_mesh_writer.h"
#include "world/entity/item.h"

namespace world_test {
namespace {

using plat::math::Matrix;

// A 4 by 4 texture at four bytes a pixel takes 64 bytes, and 0xFF in all of them is opaque white.
std::vector<uint8_t> White() {
    return WriteDds(DdsKind::A8R8G8B8, 4, 4, {std::vector<uint8_t>(64, 0xFF)});
}

// Base for the item tests. The usual order is to add archive files, call LoadLists, fill the
// tables or model lists a case needs, and then build a CItem, which reads them in its constructor.
// Tables filled after an item is built would not reach it.
class ItemTest : public EntityTest {
protected:
    void SetUp() override {
        EntityTest::SetUp();
        GetTablesHooks().GetItemTypeGroup = &GetItemTypeGroup;
    }

    // Drop models, model lists, the weapon effect table and the item rows are global, so they are
    // emptied here to keep one test's data from giving the next one models or glows.
    void TearDown() override {
        ReleaseDropModels();
        ResetItemModelListsForTests();
        g_WeaponEffectTable.Clear();
        GameStateBuilder(g_GameData).ItemRows({});
        EntityTest::TearDown();
    }

    // The drop models (all four unless told where to stop) and the landing sounds.
    void AddDropFiles(int models = 4) {
        const char* names[4] = {"drop_item001", "drop_item002", "drop_item003", "gold"};
        for (int i = 0; i < 4; ++i) {
            // The textures are added for all four models even when the meshes stop early, so a
            // missing mesh is the one reason a preload can fail.
            AddFile(std::string("item/dds/") + names[i] + ".DDS", White());
            if (i < models) {
                AddFile(std::string("item/3do/") + names[i] + ".3DO", WriteQuadMeshFile());
            }
        }
        for (const char* sound : {"ui_moneydrop1.wav", "ui_itemdrop1.wav", "ui_itemdrop2.wav"}) {
            AddFile(std::string("sound/") + sound, Sound());
        }
    }

    // Counts log lines that mention a play, each line once, since the last ClearLog.
    int Plays() const {
        int n = 0;
        for (const std::string& line : soundDevice_->Log()) {
            n += line.find("play") != std::string::npos ? 1 : 0;
        }
        return n;
    }

    // A weapon table with rows for the glows the tests ask for.
    static void WeaponTable(std::vector<int32_t> rows) {
        EffectTableSpec spec;
        for (int32_t index : rows) {
            EffectTableRowSpec row;
            row.index = index;
            row.entries = {EffectTableEntrySpec{}};
            spec.rows.push_back(row);
        }
        // An ASSERT leaves only the function it stands in, and that function must return void, so
        // these helpers return nothing and a calling test goes on after a failure here.
        ASSERT_TRUE(g_WeaponEffectTable.Read(WriteEffectTable(spec)));
    }

    // The item model list of a group: entry 0 plain, 1 with a trail, 2 with glow kind 1.
    static void ItemList(uint8_t group, const char* magic = "ITM") {
        ItemModelListSpec spec;
        spec.magic = magic;
        // Only the names go into the list. The files themselves are added by HeldWeaponTest;
        // trails, glows and placements can be tested without them.
        spec.meshNames = {"blade.3DO"};
        spec.textureNames = {"blade.DDS"};
        ItemModelEntrySpec plain;
        // -1 means no attached glow. The other entries are copied from this one, so each differs
        // from it in a single feature.
        plain.glowKind = -1;
        ItemModelEntrySpec trailed = plain;
        trailed.trailEnabled = 1;
        trailed.trailColour = {10, 20, 30};
        trailed.trailStart = 0.2f;
        trailed.trailEnd = 0.9f;
        ItemModelEntrySpec glowing = plain;
        glowing.glowKind = 1;
        spec.entries = {plain, trailed, glowing};
        const std::vector<uint8_t> bytes = WriteItemModelList(spec);
        qzByteReader reader(bytes);
        ASSERT_TRUE(ItemModelList(group).Read(reader));
    }

    // The offset lands in m[3][0] to m[3][2], the elements the bone tests read back.
    static Matrix Translation(float x, float y, float z) {
        return plat::math::MatrixTranslation(x, y, z);
    }
};

// Sound and model are chosen separately: models 2 and 3 share one landing sound, while gold has
// both to itself. The delays do not grow with the kind, since kind 3 waits longest at 2 s, and
// kind 5 is past the listed ones and waits not at all.
TEST(DropTables, DelaysSoundsAndModelsFollowKindTypeAndGroup) {
    const std::pair<uint8_t, float> delays[] = {{0, 0.0f}, {1, 0.1f}, {2, 1.0f},
                                                {3, 2.0f}, {4, 1.5f}, {5, 0.0f}};
    for (const auto& [kind, delay] : delays) {
        EXPECT_FLOAT_EQ(DropDelayOfKind(kind), delay) << int{kind};
    }
    struct Case {
        uint8_t type;
        const char* sound;
        int model;
    };
    const Case cases[] = {
        {26, "ui_moneydrop1.wav", 4},  // gold
        {37, "ui_itemdrop2.wav", 2},   // group 22
        {96, "ui_itemdrop2.wav", 2},   // group 23
        {98, "ui_itemdrop2.wav", 2},   // group 30
        {38, "ui_itemdrop2.wav", 3},   // group 25
        {99, "ui_itemdrop2.wav", 3},   // group 27
        {101, "ui_itemdrop2.wav", 3},  // group 100
        {97, "ui_itemdrop2.wav", 2},   // group 40
        {45, "ui_itemdrop1.wav", 1},   // group 1, a weapon
        {66, "ui_itemdrop1.wav", 1},   // group 16
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.type});
        EXPECT_STREQ(DropLandingSound(c.type), c.sound);
        EXPECT_EQ(DropModelOf(c.type), c.model);
    }
}

// What was loaded before the failure stays loaded. The gold's texture is in the archive, so its
// absence afterwards shows that loading stopped at model 3 and did not merely skip it.
TEST_F(ItemTest, PreloadStopsAtTheFirstMissingFile) {
    AddDropFiles(2);  // no mesh for drop model 3
    LoadLists();
    EXPECT_FALSE(PreloadDropModels());
    EXPECT_NE(DropModelMesh(1), nullptr);
    EXPECT_NE(DropModelMesh(2), nullptr);
    EXPECT_EQ(DropModelMesh(3), nullptr);
    EXPECT_EQ(DropModelTexture(4), nullptr) << "the gold is not tried";
}

// The delay is counted down before the draw decision, and the frame that uses it up already draws.
// Kind 1 with 0.1 s therefore shows in its first frame of 0.3 s. Kind 2 goes 1.0, 0.7, 0.4, 0.1,
// hidden for three frames, and shows in the fourth. Kind 0 has no delay to run out and so lands
// without a sound.
TEST_F(ItemTest, ADropShowsAfterItsDelayAndLandsWithASoundOnce) {
    AddDropFiles();
    LoadLists();
    ASSERT_TRUE(PreloadDropModels());
    struct Case {
        uint8_t kind;
        int hiddenFrames;  // frames of 0.3 s before it shows
        int plays;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{2, 3, 1}, Case{3, 6, 1}}) {
        SCOPED_TRACE(int{c.kind});
        soundDevice_->ClearLog();
        CItem item;
        item.type = 45;
        item.dropDelay = DropDelayOfKind(c.kind);
        g_fFrameElapsedTime = 0.3f;
        for (int frame = 0; frame < c.hiddenFrames; ++frame) {
            const size_t mark = device_->Mark();
            item.RenderDropped(1.0f);
            EXPECT_TRUE(device_->Draws(mark).empty()) << "frame " << frame;
        }
        const size_t mark = device_->Mark();
        item.RenderDropped(1.0f);
        EXPECT_EQ(device_->Draws(mark).size(), 1u);
        // The rest is held at zero and does not go negative. The extra draw that follows would
        // sound again if the landing were not tied to the delay running out.
        EXPECT_FLOAT_EQ(item.dropDelay, 0.0f);
        item.RenderDropped(1.0f);
        EXPECT_EQ(Plays(), c.plays);
    }
}

// The brightness moves by 2 per second, so by 0.2 in each frame here. It falls from 1.0 to 0.4,
// where the next step to 0.2 is held at 0.3 and turns the direction. Going up, 0.9 plus 0.2 is
// held at 1.0 and turns it again.
TEST_F(ItemTest, AGroundItemBlinksBetweenThreeTenthsAndFull) {
    AddDropFiles();
    LoadLists();
    ASSERT_TRUE(PreloadDropModels());
    CItem item;
    item.type = 45;
    g_fFrameElapsedTime = 0.1f;
    const float expected[] = {0.8f, 0.6f, 0.4f, 0.3f, 0.5f, 0.7f, 0.9f, 1.0f, 0.8f};
    for (float b : expected) {
        item.RenderDropped(1.0f);
        EXPECT_NEAR(item.brightness, b, 1e-5f);
        // The brightness reaches the device as an opaque grey factor: 0.8 * 255 = 204, so
        // 0xFFCCCCCC.
        const uint32_t grey = static_cast<uint32_t>(std::lround(b * 255.0f));
        EXPECT_EQ(device_->GetRenderState(plat::gfx::RenderState::TextureFactor),
                  0xFF000000u | grey << 16 | grey << 8 | grey);
    }
    // This one drop does not blink: a single draw takes it from 0.5 straight to full.
    CItem bright;
    bright.type = 44;
    bright.typeId = 246;
    bright.brightness = 0.5f;
    bright.RenderDropped(1.0f);
    EXPECT_FLOAT_EQ(bright.brightness, 1.0f);
    CItem ownModel(44, 246);  // the drop that comes with its own model
    // The constructor stores the group in type, not the raw item type, so the exemption must also
    // be recognised for an item built this way, not only for one whose type is still 44.
    EXPECT_EQ(ownModel.type, GetItemTypeGroup(44));
    ownModel.brightness = 0.5f;
    ownModel.RenderDropped(1.0f);
    EXPECT_FLOAT_EQ(ownModel.brightness, 1.0f);
    EXPECT_EQ(device_->GetRenderState(plat::gfx::RenderState::TextureFactor), 0xFFFFFFFFu);
}

// Below 5 the grade is kept but does not glow, from 5 to 49 it is kept and glows, and from 50 on
// it is stored as 0. The shine is separate from the grade and depends on the item type.
TEST_F(ItemTest, AWeaponsGradeGlowsFromFiveToFortyNine) {
    LoadLists();
    // Rows 1 to 10 are all present, so a missing glow is due to the grade and not to a missing
    // row.
    WeaponTable({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    struct Case {
        uint8_t grade;
        uint8_t kept;
        bool glows;
    };
    for (const Case& c : {Case{4, 4, false}, Case{5, 5, true}, Case{49, 49, true},
                          Case{50, 0, false}, Case{200, 0, false}}) {
        SCOPED_TRACE(int{c.grade});
        CItem weapon(45, 0, 1, c.grade);  // group 1
        EXPECT_EQ(weapon.type, 1);
        EXPECT_EQ(weapon.grade, c.kept);
        EXPECT_EQ(weapon.gradeEffect != nullptr, c.glows);
        EXPECT_EQ(weapon.shiny, 1) << "type 45 shines";
        EXPECT_EQ(weapon.loaded, 1);
    }
    EXPECT_EQ(CItem(66, 0, 1, 0).shiny, 0);
}

// The glow needs both an effect id on the item's row and a row of that index in the weapon effect
// table. The grade is 0 throughout, and this glow is kept in effect, apart from gradeEffect.
TEST_F(ItemTest, TheItemsEffectIdAtByte26MakesItsGlow) {
    LoadLists();
    WeaponTable({7});
    GameStateBuilder(g_GameData)
        .ItemRows({{{"itemtype", 45}, {"itemtypeid", 1}, {"rec", 7}},
                   {{"itemtype", 45}, {"itemtypeid", 2}, {"rec", 8}},
                   {{"itemtype", 45}, {"itemtypeid", 3}}});
    EXPECT_NE(CItem(45, 0, 1, 0).effect, nullptr);
    EXPECT_EQ(CItem(45, 0, 2, 0).effect, nullptr) << "no row 8";
    EXPECT_EQ(CItem(45, 0, 3, 0).effect, nullptr) << "no effect id";
}

TEST_F(ItemTest, TrailsAndAttachedEffectsComeFromTheGroupAndTheEntry) {
    EffectFileSpec glow;
    // Two templates are needed because group 2 takes the one at index 1.
    glow.templates = {EffectTemplateSpec{}, EffectTemplateSpec{}};
    glow.effects = {MakeEffect("glow", {{0, 0.0f}})};
    AddFile("Effect/glow.EFT", WriteEffectFile(glow));
    LoadLists();
    ASSERT_EQ(EffectList[14].LoadFile("glow.EFT", "data/Effect"), 1);
    ItemList(2);   // type 46
    ItemList(15);  // type 65

    // Group 15 gets its trail from the group itself, with fixed depths of 0.1 to 0.5 and alpha
    // 100, although entry 0 of its list has no trail enabled.
    CItem dual(65, 0, 1, 0);
    ASSERT_NE(dual.trail, nullptr);
    EXPECT_FLOAT_EQ(dual.trail->m_fBottomHeight, 0.0f);
    EXPECT_FLOAT_EQ(dual.trail->m_fTopHeight, 0.0f);
    EXPECT_FLOAT_EQ(dual.trail->m_fBottomDepth, 0.1f);
    EXPECT_FLOAT_EQ(dual.trail->m_fTopDepth, 0.5f);
    EXPECT_EQ(dual.trail->m_byAlpha, 100);

    // In group 2 the trail comes from the entry: entry 0 has none, while entry 1 passes on its
    // colour and its start and end as the bottom and top heights.
    EXPECT_EQ(CItem(46, 0, 1, 0).trail, nullptr);
    CItem trailed(46, 1, 1, 0);
    ASSERT_NE(trailed.trail, nullptr);
    EXPECT_EQ(trailed.trail->m_byRed, 10);
    EXPECT_EQ(trailed.trail->m_byBlue, 30);
    EXPECT_FLOAT_EQ(trailed.trail->m_fBottomHeight, 0.2f);
    EXPECT_FLOAT_EQ(trailed.trail->m_fTopHeight, 0.9f);

    CItem glowing(46, 2, 1, 0);
    ASSERT_NE(glowing.attachedEffect, nullptr) << "group 2 takes template 1 of row 14";
    EXPECT_EQ(glowing.attachedEffect->m_nRow, 14);
    EXPECT_EQ(glowing.attachedEffect->m_vDirection, (Vec3{0.0f, 0.0f, -1.0f}));
    EXPECT_EQ(CItem(46, 7, 1, 0).mesh, nullptr) << "an entry the list lacks loads nothing";
}

// Below 100 a code is the bone number itself. From 100 on it is a sheath code that picks a fixed
// bone and one of two turns, and the codes 116 and 200 fall back to bone 0. The 22 bones just
// reach bone 21, the highest one a code here asks for.
TEST_F(ItemTest, SheathCodesHangTheWeaponOnTheirBones) {
    LoadLists();
    ItemList(1);
    // A skeleton of 22 bones, bone n standing n up.
    CAniData skeleton;
    skeleton.m_nBoneCount = 22;
    skeleton.m_Bones.resize(22);
    for (int b = 0; b < 22; ++b) {
        // Each bone's height equals its number, so the y of the resulting matrix names the bone
        // that was used.
        skeleton.m_Bones[static_cast<size_t>(b)].current = Translation(0, static_cast<float>(b), 0);
    }
    CItem weapon(45, 0, 1, 0);
    SWeaponAttach at;
    at.skeleton = &skeleton;
    // Moves the character along x alone, which leaves y free to name the bone. It also shows the
    // small extra offset: a turned weapon ends at 100.04, an unturned one at 100.
    at.world = Translation(100.0f, 0.0f, 0.0f);
    struct Case {
        int32_t code;
        int bone;
        bool turned;
    };
    const Case cases[] = {
        {3, 3, false},    {100, 14, true},  {101, 14, true}, {102, 17, true}, {104, 14, false},
        {105, 17, false}, {106, 18, false}, {108, 14, true}, {110, 18, true}, {112, 14, false},
        {114, 20, false}, {115, 21, false}, {116, 0, false}, {200, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        at.boneCode = c.code;
        const std::optional<Matrix> m = weapon.GetAttachMatrix(at);
        ASSERT_TRUE(m.has_value());
        EXPECT_NEAR(m->m[3][1], static_cast<float>(c.bone), 1e-4f);
        if (c.code >= 100) {
            EXPECT_NEAR(m->m[3][0], 100.0f + (c.turned ? 0.04f : 0.0f), 1e-4f);
            // Turned: half a turn about z; otherwise half turns about z, y and x (the identity).
            EXPECT_NEAR(m->m[0][0], c.turned ? -1.0f : 1.0f, 1e-4f);
        }
    }
    at.boneCode = 30;  // past the skeleton
    EXPECT_FALSE(weapon.GetAttachMatrix(at).has_value());
}

// The record is race * 8, plus 4 for the second of the race's two job groups, plus sex * 2, plus
// hand. Which jobs form the second group depends on the race: job 2 is in it for race 0, job 0 for
// race 1. Race 1, job 0, sex 0, hand 1 gives 8 + 4 + 0 + 1 = 13. A race or sex out of range gives
// no matrix, so the weapon is not drawn.
TEST_F(ItemTest, PlacementRecordsComeFromRaceJobSexAndHandWithinTheirRanges) {
    LoadLists();
    // With an IT2 list the placement records decide where the weapon hangs; the sheath test uses
    // an ITM list and bone codes.
    ItemList(1, "IT2");
    // Give each record its own bone so the record chosen shows.
    SItemModelEntry& entry = ItemModelList(1).m_Entries[0];
    for (int r = 0; r < kItemPlacementSlots; ++r) {
        entry.placements[r].bone = r;
        // With the other three components at zero this is the identity rotation, so the bone's
        // height comes through unchanged.
        entry.placements[r].rotation[3] = 1.0f;
    }
    CAniData skeleton;
    skeleton.m_nBoneCount = 32;
    skeleton.m_Bones.resize(32);
    for (int b = 0; b < 32; ++b) {
        skeleton.m_Bones[static_cast<size_t>(b)].current = Translation(0, static_cast<float>(b), 0);
    }
    CItem weapon(45, 0, 1, 0);
    SWeaponAttach at;
    at.skeleton = &skeleton;
    struct Case {
        int32_t race, job, sex, hand;
        int record;  // -1: not drawn
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0},  {0, 2, 0, 0, 4},  {0, 1, 1, 1, 3},   {1, 2, 0, 0, 8},
        {1, 0, 0, 1, 13}, {2, 4, 1, 0, 18}, {2, 1, 0, 1, 21},  {3, 5, 1, 1, 31},
        {4, 0, 0, 0, -1}, {0, 0, 2, 0, -1}, {-1, 0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.race) + " " + std::to_string(c.job) + " " +
                     std::to_string(c.sex) + " " + std::to_string(c.hand));
        at.race = c.race;
        at.job = c.job;
        at.sex = c.sex;
        at.hand = c.hand;
        const std::optional<Matrix> m = weapon.GetAttachMatrix(at);
        ASSERT_EQ(m.has_value(), c.record >= 0);
        if (m) {
            EXPECT_NEAR(m->m[3][1], static_cast<float>(c.record), 1e-4f);
        }
    }
    // Race 0, job 2, sex 0, hand 1 selects record 0 + 4 + 0 + 1 = 5. Its bone 40 is past the
    // skeleton's 32, so the result is no matrix and not a read outside the bones.
    entry.placements[5].bone = 40;  // a bone the skeleton lacks
    at.race = 0;
    at.job = 2;
    at.sex = 0;
    at.hand = 1;
    EXPECT_FALSE(weapon.GetAttachMatrix(at).has_value());
}

// Equip writes the equipment slots of c_, and LoadWeapons then builds the weapons from them, with
// model and effect data from the tables filled in setup. Slot 5 is the main hand and becomes
// weapons[0]; slot 6 is the off hand and becomes weapons[1].
class CharacterWeaponsTest : public ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        // One row for each weapon group: 1, 15 and 19. The weapon column serves country 0 and
        // weapon1 the other countries tested, so 31 against 32 tells which column was read.
        AddFile("BinarySData/DBTransformWeaponModelData.SData",
                WriteSDataBody({"type", "weapon", "weapon1"},
                               {{1, 31, 32}, {15, 41, 42}, {19, 51, 52}}));
        LoadLists();
        ASSERT_TRUE(g_GameData.m_DataFile.LoadDBTransformWeaponModelData());
        WeaponTable({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 90, 91, 92, 93});
        // Type 45 group 1 (sword), 65 group 15 (dual blades), 49 group 5, 69 group 19 (shield).
        std::vector<NamedRow> rows;
        for (uint64_t type : {45, 49, 65, 69, 66}) {
            // Image 3 becomes the model index of each of these items, so a 3 in a later check
            // means the item kept its own model.
            rows.push_back({{"itemtype", type}, {"itemtypeid", 1}, {"image", 3}});
        }
        GameStateBuilder(g_GameData).ItemRows(rows);
    }

    // The character's weapons are released first, while the model lists and tables they were built
    // from are still filled.
    void TearDown() override {
        c_.ReleaseWeapons();
        ItemTest::TearDown();
    }

    void Equip(int slot, uint8_t type, uint8_t grade = 0) {
        c_.equipType[slot] = type;
        // An empty slot has type id 0 as well. Every filled slot uses id 1, the one id the item
        // rows have.
        c_.equipTypeId[slot] = type != 0 ? 1 : 0;
        c_.equipGrade[slot] = grade;
    }

    CCharacter c_;
};

// Groups 15 and 5 count as dual-wield: both hands are built from slot 5. The shield in slot 6 is
// ignored, so its grade 2 must not show up anywhere.
TEST_F(CharacterWeaponsTest, ADualWieldWeaponFillsBothHandsWithTheWeaponSlotsGrade) {
    for (uint8_t type : {65, 49}) {
        SCOPED_TRACE(int{type});
        Equip(5, type, 6);
        Equip(6, 69, 2);
        c_.LoadWeapons();
        for (CItem* weapon : c_.weapons) {
            ASSERT_NE(weapon, nullptr);
            EXPECT_EQ(weapon->type, GetItemTypeGroup(type));
            EXPECT_EQ(weapon->modelIndex, 3);
            EXPECT_EQ(weapon->grade, 6);
        }
    }
}

// The off hand takes its grade from slot 5, not from its own slot, so the shield shows 7 and not
// 2. With weapon effects off both grades are loaded as 0, which removes the glow of each hand.
TEST_F(CharacterWeaponsTest, AShieldGlowsWithTheWeaponsGradeAndWeaponEffectOffGivesNone) {
    Equip(5, 45, 7);
    Equip(6, 69, 2);
    c_.LoadWeapons();
    ASSERT_NE(c_.weapons[0], nullptr);
    ASSERT_NE(c_.weapons[1], nullptr);
    EXPECT_EQ(c_.weapons[0]->type, 1);
    EXPECT_EQ(c_.weapons[1]->type, 19);
    EXPECT_EQ(c_.weapons[1]->grade, 7);

    g_Settings.VIDEO.WEAPONEFF = 0;
    EXPECT_EQ(c_.GetWeaponModelFlags(), 0);
    c_.LoadWeapons();
    EXPECT_EQ(c_.weapons[0]->grade, 0);
    EXPECT_EQ(c_.weapons[1]->grade, 0);

    Equip(5, 0);
    c_.LoadWeapons();
    EXPECT_EQ(c_.weapons[0], nullptr);
    EXPECT_NE(c_.weapons[1], nullptr) << "a shield alone";

    // A dual-wield weapon without information changes nothing.
    c_.equipType[5] = 50;  // group 5, no row
    c_.equipTypeId[5] = 9;
    // The same pointer afterwards shows that LoadWeapons gave up before it released or rebuilt
    // either hand.
    CItem* before = c_.weapons[1];
    c_.LoadWeapons();
    EXPECT_EQ(c_.weapons[1], before);
}

// The override looks up a model by weapon group and country. An off-hand item is replaced only
// when its group matches a shield's, so type 66 of group 16 keeps model 3 next to a replaced
// sword. Without a row for the main weapon's group, as with type 49, the shield is left alone too,
// although group 19 has a row.
TEST_F(CharacterWeaponsTest, AnOverrideTakesTheTransformModelsByCountry) {
    struct Case {
        const char* what;
        uint8_t weapon;
        uint8_t offHand;
        uint8_t country;
        int32_t mainModel;
        int32_t offModel;
    };
    const Case cases[] = {
        {"sword and shield, country 0", 45, 69, 0, 31, 51},
        {"sword and shield, country 1", 45, 69, 1, 32, 52},
        {"dual blades: the off hand takes the weapon's row", 65, 0, 2, 42, 42},
        {"a group without a row leaves both hands", 49, 69, 0, 3, 3},
        {"an off-hand item of another group keeps its model", 45, 66, 0, 31, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Equip(5, c.weapon);
        Equip(6, c.offHand);
        c_.country = c.country;
        c_.overrideOn = 1;
        c_.LoadWeapons();
        ASSERT_NE(c_.weapons[0], nullptr);
        ASSERT_NE(c_.weapons[1], nullptr);
        EXPECT_EQ(c_.weapons[0]->modelIndex, c.mainModel);
        EXPECT_EQ(c_.weapons[1]->modelIndex, c.offModel);
        // A model other than 3 came from the transform table, and such a weapon carries neither
        // kind of glow.
        if (c.mainModel != 3) {
            EXPECT_EQ(c_.weapons[0]->gradeEffect, nullptr);
            EXPECT_EQ(c_.weapons[0]->effect, nullptr);
        }
    }
}

// Takes type, type id and grade for the main hand and then for the off hand, without reading the
// equipment slots. Each call rebuilds both hands, so the second one removes the sword. A shield
// shown alone keeps its own grade 4.
TEST_F(CharacterWeaponsTest, APreviewBuildsItsWeaponsFromItemTypes) {
    c_.SetPreviewWeapons(45, 1, 9, 0, 0, 0);
    ASSERT_NE(c_.weapons[0], nullptr);
    EXPECT_EQ(c_.weapons[0]->grade, 9);
    EXPECT_EQ(c_.weapons[1], nullptr);
    c_.SetPreviewWeapons(0, 0, 0, 69, 1, 4);
    EXPECT_EQ(c_.weapons[0], nullptr);
    ASSERT_NE(c_.weapons[1], nullptr);
    EXPECT_EQ(c_.weapons[1]->grade, 4);
    // The item rows have no type id 77, so no weapon is built even though type 45 itself is known.
    c_.SetPreviewWeapons(45, 77, 1, 0, 0, 0);
    EXPECT_EQ(c_.weapons[0], nullptr) << "no information, no model";
    c_.SetPreviewWeapons(45, 1, 1, 69, 1, 1);
    c_.ReleaseWeapons();
    EXPECT_EQ(c_.weapons[0], nullptr);
    EXPECT_EQ(c_.weapons[1], nullptr);
}

// A sword list whose entry 0 has its mesh and texture in the archive.
class HeldWeaponTest : public ItemTest {
protected:
    // Adds the blade files that ItemList names but ItemTest does not supply, so that entry 0 gets
    // a real mesh and its draws can be counted.
    void SetUp() override {
        ItemTest::SetUp();
        AddFile("item/3do/blade.3DO", WriteQuadMeshFile());
        AddFile("item/dds/blade.DDS", White());
        LoadLists();
        ItemList(1);
    }
};

// A character whose weapon steps can be called directly.
class WeaponDrawingCharacter : public CCharacter {
public:
    using CCharacter::RenderWeapons;
    using CCharacter::RenderWeaponShadows;
    using CCharacter::WeaponPlacement;
};

// The placement takes the main hand's bone from attachBones[0] and the off hand's from
// attachBones[2], not from index 1. Slot 1 is left empty and must add no draw call.
TEST_F(HeldWeaponTest, HeldWeaponsAreDrawnAtTheirAttachBonesAndFadeWithTheCharacter) {
    WeaponDrawingCharacter c;
    c.equipType[5] = 45;  // a sword
    c.equipTypeId[5] = 1;
    c.attachBones[0] = 7;
    c.attachBones[2] = 9;
    // The slot is filled by hand without LoadWeapons, so the test ends with ReleaseWeapons.
    c.weapons[0] = new CItem(45, 0, 1, 0);  // entry 0 of the sword list
    ASSERT_NE(c.weapons[0]->mesh, nullptr);
    CAniData skeleton;
    skeleton.m_nBoneCount = 22;
    skeleton.m_Bones.resize(22);

    const SWeaponAttach main = c.WeaponPlacement(&skeleton, 0, Translation(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(main.boneCode, 7);
    EXPECT_EQ(main.hand, 0);
    EXPECT_EQ(main.skeleton, &skeleton);
    EXPECT_FLOAT_EQ(main.opacity, 1.0f);
    EXPECT_FLOAT_EQ(main.world.m[3][0], 5.0f);
    EXPECT_EQ(c.WeaponPlacement(&skeleton, 1, Translation(0, 0, 0)).boneCode, 9);
    c.deathForm = 2;  // a ghost
    EXPECT_FLOAT_EQ(c.WeaponPlacement(&skeleton, 0, Translation(0, 0, 0)).opacity, 0.4f);

    const float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    size_t mark = device_->Mark();
    c.RenderWeapons(&skeleton, world);
    EXPECT_EQ(device_->Draws(mark).size(), 1u) << "the main weapon; no off-hand one";
    mark = device_->Mark();
    c.RenderWeapons(nullptr, world);
    EXPECT_TRUE(device_->Draws(mark).empty()) << "no body pose, no weapons";
    mark = device_->Mark();
    const float feet[3] = {0, 0, 0};
    c.RenderWeaponShadows(&skeleton, feet);
    EXPECT_EQ(device_->Draws(mark).size(), 1u) << "into the shadow pass";
    c.ReleaseWeapons();
}

// In the world RenderWeapons leaves the glows to the effects pass, while in the creation scene it
// draws them itself, after the weapons. The vertex format left on the device tells which happened,
// since the glow's format differs from the weapon's. The blend, alpha test and depth write states
// must end up as the weapon alone leaves them.
TEST_F(HeldWeaponTest, TheCreationScreenAlsoDrawsTheWeaponsGlowsAndKeepsItsStates) {
    using plat::gfx::RenderState;
    WeaponTable({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    WeaponDrawingCharacter c;
    c.weapons[0] = new CItem(45, 0, 1, 6);  // grade 6: a grade glow
    ASSERT_NE(c.weapons[0]->gradeEffect, nullptr);
    CAniData skeleton;
    skeleton.m_nBoneCount = 1;
    skeleton.m_Bones.resize(1);
    const float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const RenderState kept[] = {RenderState::AlphaBlendEnable, RenderState::SrcBlend,
                                RenderState::DestBlend, RenderState::AlphaTestEnable,
                                RenderState::ZWriteEnable};
    const auto states = [&] {
        std::vector<uint32_t> out;
        for (RenderState state : kept) {
            out.push_back(device_->GetRenderState(state));
        }
        return out;
    };
    constexpr uint32_t kGlowFvf =
        plat::gfx::fvf::Xyz | plat::gfx::fvf::Diffuse | plat::gfx::fvf::Tex1;

    g_SceneState = kSceneInGame;
    c.RenderWeapons(&skeleton, world);
    EXPECT_NE(device_->GetFVF(), kGlowFvf) << "in the world the glows are drawn with the effects";
    // Taken from the run without glows, this is the baseline the creation scene run must return
    // to.
    const std::vector<uint32_t> afterWeapon = states();
    g_SceneState = kSceneCharacterCreate;
    c.RenderWeapons(&skeleton, world);
    EXPECT_EQ(device_->GetFVF(), kGlowFvf) << "the glows were drawn last";
    EXPECT_EQ(states(), afterWeapon);
    // The scene state is global, so it is put back before the test ends.
    g_SceneState = kSceneStart;
    c.ReleaseWeapons();
}

}  // namespace
}  // namespace world_test
