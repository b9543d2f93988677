// The character's members and lifetime, its appearance from race, sex, job and equipment, the
// costume, the appearance override, the disguise and the dye records.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/render/texture.h"
#include "app/settings/settings.h"
#include "model/action_list.h"
#include "model/char_list.h"
#include "model/skinned_mesh.h"
#include "platform/core/clock.h"
#include "state/game_data.h"
#include "tests/model/model_fixture.h"
#include "tests/support/character_builder.h"
#include "tests/support/fake_clock.h"
#include "tests/support/game_state_builder.h"
#include "tools/writers/sdata_writer.h"
#include "world/entity/character.h"

namespace {

using velmor::test::CharacterBuilder;
using velmor::test::GameStateBuilder;

// Builds characters, sets their raw fields, and compares the ids, pointers and use counts that
// ApplyAppearance and the setters leave behind. After a direct field write a test calls
// ApplyAppearance itself, while the override, disguise and costume setters rebuild the parts on
// their own. The part lists, action lists, item rows and settings are shared globals, so the
// fixtures fill what a test needs and clear it afterwards. List resources are made by hand with
// one use already counted, which lets pointers and counts be checked without model files. A second
// fixture adds small costume and transform tables from a mounted archive.
class CharacterTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings = g_Settings;
        // 10:1 helmet model 7, 16:1 upper body 11, 17:1 lower 12, 18:1 gloves 13, 19:1 boots
        // 14, 50:1 a costume of set 9.
        GameStateBuilder(g_GameData)
            .ItemRows({{{"itemtype", 10}, {"itemtypeid", 1}, {"image", 7}},
                       {{"itemtype", 16}, {"itemtypeid", 1}, {"image", 11}},
                       {{"itemtype", 17}, {"itemtypeid", 1}, {"image", 12}},
                       {{"itemtype", 18}, {"itemtypeid", 1}, {"image", 13}},
                       {{"itemtype", 19}, {"itemtypeid", 1}, {"image", 14}},
                       {{"itemtype", 50}, {"itemtypeid", 1}, {"image", 9}}});
    }
    void TearDown() override {
        g_Settings = m_settings;
        // Characters are locals of the test bodies, so they have already given back their uses
        // when the lists that own the meshes and textures are emptied.
        ClearCharLists();
        for (uint8_t n = 0; n < kActionListCount; ++n) {
            // The running number is split into race, sex and body kind, so 13 becomes race 3, sex
            // 0, body kind 1.
            GetActionList(n / 4, (n / 2) % 2, n % 2)->Clear();
        }
        // The installed clock is a local of the test that set it, so the pointer must not stay in
        // place for the next test.
        plat::SetClock(nullptr);
    }

    Settings m_settings;
};

TEST_F(CharacterTest, ANewCharacterHoldsEveryDefaultAndNothingLoaded) {
    plat::FakeClock clock;
    clock.SetMilliseconds(123456);
    // Has to come before the character is built, because construction stamps lastActionTime from
    // this clock.
    plat::SetClock(&clock);
    CCharacter c;

    EXPECT_EQ(c.direction[0], 0.0f);
    EXPECT_EQ(c.direction[2], -1.0f);
    EXPECT_EQ(c.up[1], 1.0f);
    for (int p = 0; p < CCharacter::kPartCount; ++p) {
        EXPECT_EQ(c.partIds[p], -1);
        EXPECT_EQ(c.costumePartIds[p], -1);
        EXPECT_EQ(c.overridePartIds[p], -1);
        EXPECT_EQ(c.partKinds[p], 1);
        EXPECT_EQ(c.partMeshes[p], nullptr);
        EXPECT_EQ(c.partTextures[p], nullptr);
        EXPECT_EQ(c.partMasks[p], nullptr);
    }
    EXPECT_EQ(c.running, 1);
    EXPECT_EQ(c.size, 2);
    EXPECT_EQ(c.guildRank, 3);
    EXPECT_EQ(c.attackSpeed, 3);
    EXPECT_EQ(c.moveSpeed, 2);
    EXPECT_EQ(c.killerKind, 255);
    EXPECT_EQ(c.alpha, 1.0f);
    EXPECT_FLOAT_EQ(c.verticalSpeed, -2.98f);
    EXPECT_EQ(c.onObject, 1);
    EXPECT_EQ(c.titleOn, 1);
    EXPECT_EQ(c.titleFlags, 4);
    EXPECT_EQ(c.titleColour, 0xFFFFFFFFu);
    EXPECT_EQ(c.titleEffectActive, -1);
    for (int i = 0; i < 16; ++i) {
        // Indexes 0, 5, 10 and 15 are the diagonal of a 4x4 matrix, so this expects the identity.
        EXPECT_EQ(c.riderMatrix[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
    }
    EXPECT_EQ(c.lastActionTime, 123456u);
    EXPECT_EQ(c.actionList, nullptr);
    EXPECT_EQ(c.weapons[0], nullptr);
    EXPECT_EQ(c.cloth, nullptr);
    EXPECT_EQ(c.emblemSet, nullptr);
    EXPECT_EQ(c.dyes[16].entries[2].on, 0);
}

// A hand-made upper-body list for human, male, body kind 0 with one entry; every resource
// already has one use elsewhere, so nothing is read.
struct UpperBodyList {
    // Binds to the shared list that the character itself looks up, not to a copy. The contents
    // therefore outlive this struct and stay until the fixture clears the lists.
    UpperBodyList() : list(*CharBodyList(0, 0, 0, 0)) {
        list.m_Meshes.push_back(std::make_unique<C3DCMesh>());
        list.m_Textures.push_back(std::make_unique<CTexture>());
        list.m_MaskTextures.push_back(std::make_unique<CTexture>());
        list.m_Entries.push_back(SCharListEntry{0, 0, 0});
        // The counts are kept beside the vectors and have to be set by hand to agree with them.
        list.m_nMeshCount = list.m_nTextureCount = 1;
        list.m_nEntryCount = 1;
        list.m_bLoaded = 1;
        // Starting at 1 keeps the resource in use throughout: a character raises the count to 2,
        // and giving it back returns it to 1, never to 0.
        Mesh()->m_nRefCount = 1;
        Texture()->m_nRefCount = 1;
        Mask()->m_nRefCount = 1;
    }
    C3DCMesh* Mesh() { return list.m_Meshes[0].get(); }
    CTexture* Texture() { return list.m_Textures[0].get(); }
    CTexture* Mask() { return list.m_MaskTextures[0].get(); }
    CCharListData& list;
};

TEST_F(CharacterTest, DestroyingADressedCharacterGivesBackEveryUse) {
    UpperBodyList upper;
    CAniListData* actions = GetActionList(0, 0, 0);
    actions->m_bPreloaded = 0;
    // The action list is shared, so its count is compared with this starting value and not with a
    // fixed number.
    const int16_t actionUses = actions->m_nRefCount;
    {
        // The inner block ends the character's life before the counts are read again, while the
        // list entries live on.
        auto c = CharacterBuilder().Race(0).Sex(0).Job(0).Build();
        c->ApplyAppearance();
        EXPECT_EQ(c->partMeshes[0], upper.Mesh());
        EXPECT_EQ(c->partTextures[0], upper.Texture());
        EXPECT_EQ(c->partMasks[0], upper.Mask());
        // A new character's part kind is 1, so the 0 here must have come from the list entry.
        EXPECT_EQ(c->partKinds[0], 0) << "the entry's kind";
        EXPECT_EQ(c->actionList, actions);
        EXPECT_EQ(upper.Mesh()->m_nRefCount, 2);
        EXPECT_EQ(upper.Texture()->m_nRefCount, 2);
        EXPECT_EQ(upper.Mask()->m_nRefCount, 2);
        EXPECT_EQ(actions->m_nRefCount, actionUses + 1);

        c->ApplyAppearance();  // a rebuild takes no second use
        EXPECT_EQ(upper.Mesh()->m_nRefCount, 2);
        EXPECT_EQ(actions->m_nRefCount, actionUses + 1);
    }
    EXPECT_EQ(upper.Mesh()->m_nRefCount, 1);
    EXPECT_EQ(upper.Texture()->m_nRefCount, 1);
    EXPECT_EQ(upper.Mask()->m_nRefCount, 1);
    EXPECT_EQ(actions->m_nRefCount, actionUses);
}

// An identity and the results expected from it. The test of identities outside the lists reuses it
// and leaves the bones unused.
struct BodyCase {
    uint8_t race, sex, job;
    uint8_t bodyKind;
    uint8_t bones[4];
};

TEST_F(CharacterTest, RaceSexAndJobGiveBodyKindBonesAndActionList) {
    // The last bone is a race base of 100, 104, 112 or 108 for races 0 to 3, plus 2 for sex 1,
    // plus the body kind. Race 2, sex 1, job 4 has body kind 1 and gives 112 + 2 + 1 = 115. Note
    // that race 3 comes before race 2 in this order.
    const BodyCase cases[] = {
        {0, 0, 0, 0, {24, 14, 10, 100}}, {0, 0, 2, 1, {24, 14, 10, 101}},
        {1, 0, 5, 1, {26, 17, 10, 105}}, {1, 1, 2, 0, {26, 18, 14, 106}},
        {2, 1, 4, 1, {28, 21, 16, 115}}, {2, 0, 0, 0, {24, 14, 10, 112}},
        {3, 1, 1, 0, {28, 18, 14, 110}}, {3, 0, 3, 1, {24, 14, 10, 109}},
    };
    for (const BodyCase& k : cases) {
        auto c = CharacterBuilder().Race(k.race).Sex(k.sex).Job(k.job).Build();
        c->ApplyAppearance();
        const std::string what = "race " + std::to_string(k.race) + " sex " +
                                 std::to_string(k.sex) + " job " + std::to_string(k.job);
        EXPECT_EQ(c->bodyKind, k.bodyKind) << what;
        EXPECT_EQ(std::memcmp(c->attachBones, k.bones, 4), 0) << what;
        EXPECT_EQ(c->actionList, GetActionList(k.race, k.sex, k.bodyKind)) << what;
        EXPECT_EQ(c->appearanceReady, 1) << what;
    }
}

TEST_F(CharacterTest, IdentityOutsideTheListsGetsNoListAndKeepsTheBones) {
    // Each case breaks one value only: race 4, sex 2 or job 6, the first number past those used
    // for valid identities.
    const BodyCase cases[] = {{4, 0, 2, 0, {}}, {0, 2, 2, 0, {}}, {1, 0, 6, 0, {}}};
    for (const BodyCase& k : cases) {
        auto c = CharacterBuilder().Race(k.race).Sex(k.sex).Job(k.job).Build();
        // A recognisable pattern, so that bones left alone can be told from bones that were
        // cleared or overwritten.
        std::memcpy(c->attachBones, "\x01\x02\x03\x04", 4);
        c->ApplyAppearance();
        EXPECT_EQ(c->bodyKind, 0);
        EXPECT_EQ(std::memcmp(c->attachBones, "\x01\x02\x03\x04", 4), 0);
        EXPECT_EQ(c->actionList, nullptr);
        // The appearance counts as ready even though no action list was found, so ready does not
        // imply a usable actionList.
        EXPECT_EQ(c->appearanceReady, 1);
    }
}

TEST_F(CharacterTest, EquipmentSlotsNameTheParts) {
    auto c = CharacterBuilder()
                 .Race(1)
                 .Sex(1)
                 .Job(2)
                 .Hair(5)
                 .Face(6)
                 .Equip(0, 10, 1)
                 .Equip(1, 16, 1)
                 .Equip(2, 17, 1)
                 .Equip(3, 18, 1)
                 .Equip(4, 19, 1)
                 .Build();
    c->ApplyAppearance();
    // Equipment slots and parts are numbered differently: slots 1, 2, 3 and 4 feed parts 0, 2, 1
    // and 3, and slot 0 feeds part 5. The id is the item row's image, so item 16:1 in slot 1 gives
    // part 0 the id 11.
    EXPECT_EQ(c->partIds[0], 11);
    EXPECT_EQ(c->partIds[2], 12);
    EXPECT_EQ(c->partIds[1], 13);
    EXPECT_EQ(c->partIds[3], 14);
    EXPECT_EQ(c->partIds[4], 6) << "the face";
    EXPECT_EQ(c->partIds[5], 7) << "the helmet";

    g_Settings.VIDEO.HELMET = 0;
    // The id was 11 before this change. Expecting 0 afterwards shows that a rebuild does not keep
    // the id of the previous item.
    c->equipType[1] = 99;  // no item information
    c->ApplyAppearance();
    EXPECT_EQ(c->partIds[5], 5) << "the hair while helmets are hidden";
    EXPECT_EQ(c->partIds[0], 0) << "an unknown item leaves 0";
}

TEST_F(CharacterTest, CostumeAndOverrideReplaceThePartIds) {
    UpperBodyList upper;
    // The costume's set is not in the clothes table: nothing changes, and the slot loads no part.
    auto c = CharacterBuilder().Race(0).Sex(0).Job(0).Equip(15, 50, 1).Build();
    // The list has an entry for id 0, so the missing mesh is due to the occupied costume slot and
    // not to a missing part.
    c->ApplyAppearance();
    EXPECT_EQ(c->costumeOn, 0);
    EXPECT_EQ(c->partMeshes[0], nullptr);
    EXPECT_EQ(upper.Mesh()->m_nRefCount, 1);

    // A costume item without information loads no part either.
    c->equipType[15] = 77;
    c->ApplyAppearance();
    EXPECT_EQ(c->partMeshes[0], nullptr);

    // Without a costume the parts load; the override of id 0 copies them.
    c->equipType[15] = 0;
    c->ApplyAppearance();
    EXPECT_EQ(c->partMeshes[0], upper.Mesh());
    c->SetAppearanceOverride(0);
    EXPECT_EQ(c->overrideOn, 1);
    EXPECT_EQ(std::memcmp(c->overridePartIds, c->partIds, sizeof c->partIds), 0);
    EXPECT_EQ(c->partMeshes[0], upper.Mesh()) << "part 0 keeps its entry";
    c->SetAppearanceOverride(4242);  // unknown: nothing changes
    // Still 0 from the copy made by the override of id 0. A cleared override would read -1.
    EXPECT_EQ(c->overridePartIds[0], 0);
    c->ClearAppearanceOverride();
    EXPECT_EQ(c->overrideOn, 0);
    EXPECT_EQ(c->overridePartIds[0], -1);
    // The character has to be destroyed first, since it still holds a use of the mesh and the
    // count would read 2.
    c.reset();
    EXPECT_EQ(upper.Mesh()->m_nRefCount, 1);
}

struct DisguiseCase {
    uint8_t race, job, newRace;
};

TEST_F(CharacterTest, DisguiseSwapsTheRaceByRaceAndJob) {
    // The swaps work in pairs and run both ways: races 0 and 3 for jobs 0 and 1, 0 and 2 for job
    // 5, 1 and 2 for jobs 2 and 4, 1 and 3 for job 3. The remaining rows pair a race with a job
    // that leaves it unchanged.
    const DisguiseCase cases[] = {
        {0, 0, 3}, {0, 1, 3}, {0, 5, 2}, {0, 2, 0}, {1, 2, 2}, {1, 4, 2}, {1, 3, 3}, {1, 0, 1},
        {2, 2, 1}, {2, 4, 1}, {2, 5, 0}, {2, 3, 2}, {3, 0, 0}, {3, 1, 0}, {3, 3, 1}, {3, 5, 3},
    };
    for (const DisguiseCase& k : cases) {
        auto c = CharacterBuilder().Race(k.race).Sex(1).Job(k.job).Hair(4).Face(3).Known().Build();
        c->ApplyAppearance();
        // Kept because the body kind depends on race and job, so a swapped race may change it
        // until the disguise is cleared.
        const uint8_t bodyKind = c->bodyKind;
        c->SetDisguise(2);
        const std::string what = "race " + std::to_string(k.race) + " job " + std::to_string(k.job);
        EXPECT_EQ(c->race, k.newRace) << what;
        // The stored value is ten more than the kind asked for, 2 becoming 12. When the appearance
        // is unknown the kind is stored as given.
        EXPECT_EQ(c->disguise, 12) << what;
        EXPECT_EQ(c->hair, 0) << what;
        EXPECT_EQ(c->face, 0) << what;
        EXPECT_EQ(c->partIds[4], 0) << what;

        c->SetDisguise(5);  // already disguised
        // Staying at 12 and not becoming 15 shows the second call was ignored, so the identity
        // restored below is still the original one.
        EXPECT_EQ(c->disguise, 12) << what;

        c->ClearDisguise();
        EXPECT_EQ(c->race, k.race) << what;
        EXPECT_EQ(c->sex, 1) << what;
        EXPECT_EQ(c->job, k.job) << what;
        EXPECT_EQ(c->hair, 4) << what;
        EXPECT_EQ(c->face, 3) << what;
        EXPECT_EQ(c->bodyKind, bodyKind) << what;
        EXPECT_EQ(c->disguise, 0) << what;

        c->race = 2;  // a second clear restores nothing
        c->ClearDisguise();
        EXPECT_EQ(c->race, 2) << what;
    }
}

TEST_F(CharacterTest, DisguiseOfAnUnknownAppearanceOnlyStoresTheKind) {
    auto c = CharacterBuilder().Race(0).Job(0).Hair(4).Build();
    // With this state there is no swap: race and hair stay, and the stored 3 lacks the added ten.
    c->appearanceState = 1;
    c->SetDisguise(3);
    EXPECT_EQ(c->disguise, 3);
    EXPECT_EQ(c->race, 0);
    EXPECT_EQ(c->hair, 4);
}

TEST_F(CharacterTest, DyeSlotsMapToEquipmentSlotsAndDyeIndexes) {
    CCharacter c;
    // Indexed by dye slot. Slot 0 names equipment slot 1, the upper body, and equipment slot 12 is
    // not reached by any dye slot.
    const int toEquip[17] = {1, 3, 2, 4, 17, 0, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16};
    for (int slot = 0; slot < 17; ++slot) {
        // A value neither table contains, so a mapping that fails to write its result is noticed.
        int out = -5;
        c.DyeSlotToEquipSlot(slot, out);
        EXPECT_EQ(out, toEquip[slot]) << slot;
    }
    // Indexed by equipment slot, and not a full inverse of the table above: slots 7 to 12, 15 and
    // 17 share dye index 8. Dye slot 1 goes to equipment slot 3 and back to index 1, but dye slot
    // 9 goes to slot 8 and then to index 8.
    const int toDye[18] = {5, 0, 2, 1, 3, 6, 7, 8, 8, 8, 8, 8, 8, 13, 14, 8, 16, 8};
    for (int slot = 0; slot < 18; ++slot) {
        int out = -5;
        c.EquipSlotToDyeIndex(slot, out);
        EXPECT_EQ(out, toDye[slot]) << slot;
    }
    // With direct slots both mappings return their input, so 4 stays 4 where the tables would give
    // 17 and 3.
    c.dyeSlotsDirect = 1;
    for (int slot : {0, 4, 9, 17}) {
        int a = -5, b = -5;
        c.DyeSlotToEquipSlot(slot, a);
        c.EquipSlotToDyeIndex(slot, b);
        EXPECT_EQ(a, slot);
        EXPECT_EQ(b, slot);
    }
}

TEST_F(CharacterTest, APackedDyeRecordLandsInItsDyeIndex) {
    CCharacter c;
    // Three entries of a flag byte and two unaligned little-endian words.
    uint8_t packed[kPackedDyeBytes] = {};
    // An entry takes 9 bytes: the flag, then value, then extra. Entry 0 therefore has its words at
    // offsets 1 and 5, and entry 2 starts at 18. Bytes 9 to 17 stay zero, which leaves entry 1
    // off.
    packed[0] = 1;
    const uint8_t first[4] = {0x05, 0x0A, 0x78, 0x00};  // scale 5, shift 10, hue 120
    std::memcpy(packed + 1, first, 4);
    // Low byte first, so EF BE AD DE reads as 0xDEADBEEF.
    packed[5] = 0xEF;
    packed[6] = 0xBE;
    packed[7] = 0xAD;
    packed[8] = 0xDE;
    packed[18] = 1;
    packed[19] = 0x44;
    packed[20] = 0x33;
    packed[21] = 0x22;
    packed[22] = 0x11;
    c.SetPartDye(packed, 3);  // gloves: dye index 1
    const DYE_DATA& d = c.dyes[1];
    EXPECT_EQ(d.entries[0].on, 1);
    EXPECT_EQ(d.entries[0].value, 0x00780A05u);
    EXPECT_EQ(d.entries[0].extra, 0xDEADBEEFu);
    EXPECT_EQ(d.entries[1].on, 0);
    EXPECT_EQ(d.entries[2].on, 1);
    EXPECT_EQ(d.entries[2].value, 0x11223344u);
    EXPECT_EQ(c.dyes[3].entries[0].on, 0) << "not the slot number";

    // The costume's dye lives in a record of its own and takes no slot number.
    c.SetCostumeDye(packed);
    EXPECT_EQ(c.costumeDye.entries[0].value, 0x00780A05u);

    DYE_DATA copy;
    CopyDyeRecord(copy, d);
    EXPECT_EQ(copy.entries[2].value, 0x11223344u);
    EXPECT_EQ(copy.entries[0].extra, 0xDEADBEEFu);
}

TEST_F(CharacterTest, ClothKindByRaceSexAndBodyKind) {
    struct Case {
        uint8_t race, sex, bodyKind;
        int32_t kind;
    };
    // The kind is a race base of 0, 4, 12 or 8 for races 0 to 3, plus 2 for sex 1, plus the body
    // kind. Race 3, sex 1, body kind 0 gives 8 + 2 + 0 = 10. Race 4 has no kind and gives -1.
    const Case cases[] = {{0, 0, 0, 0},  {0, 1, 1, 3},  {1, 0, 1, 5}, {3, 1, 0, 10},
                          {2, 0, 0, 12}, {2, 1, 1, 15}, {4, 0, 0, -1}};
    for (const Case& k : cases) {
        CCharacter c;
        c.race = k.race;
        c.sex = k.sex;
        c.bodyKind = k.bodyKind;
        EXPECT_EQ(c.GetClothKind(), k.kind) << int(k.race);
    }
}

TEST_F(CharacterTest, ServerTextsKeepAtMostTheirFieldLessOne) {
    CCharacter c;
    // Longer than any of the four limits, so each setter has to cut it.
    const std::string longText(300, 'x');
    c.SetName(longText.c_str());
    EXPECT_EQ(c.name.size(), 20u);
    c.SetExtraName(longText.c_str());
    EXPECT_EQ(std::strlen(c.extraName), 30u);
    c.SetTitleText(longText.c_str());
    EXPECT_EQ(std::strlen(c.titleText), 31u);
    std::u16string longUnits(300, u'y');
    c.SetShopTitle(longUnits.c_str());
    EXPECT_EQ(std::u16string(c.shopTitle).size(), 127u);

    c.SetName("Mira");
    EXPECT_EQ(c.name, "Mira");
    // A null text empties the field, which still held 30 characters from the call above.
    c.SetExtraName(nullptr);
    EXPECT_EQ(c.extraName[0], '\0');
}

TEST_F(CharacterTest, ACorpseTakesTheDyingCharactersLooksAndTwentyNameBytes) {
    auto dying = CharacterBuilder()
                     .Race(2)
                     .Sex(1)
                     .Job(4)
                     .Hair(3)
                     .Face(2)
                     .Equip(1, 16, 1)
                     .Dye(0, 1, 0x00780000)
                     .Build();
    dying->objectId = 99;
    dying->position[0] = 5.0f;
    dying->hp = 40;
    dying->maxHp = 80;
    // Written straight to the field, past the limit in SetName, so that TakeCorpseOf has to drop
    // the 21st character itself.
    dying->name = "TwentyOneCharactersX!";
    CCharacter corpse;
    corpse.TakeCorpseOf(*dying);
    EXPECT_EQ(corpse.objectId, 99u);
    EXPECT_EQ(corpse.position[0], 5.0f);
    EXPECT_EQ(corpse.race, 2);
    EXPECT_EQ(corpse.job, 4);
    EXPECT_EQ(corpse.equipType[1], 16);
    EXPECT_EQ(corpse.dyes[0].entries[0].value, 0x00780000u);
    EXPECT_EQ(corpse.name, "TwentyOneCharactersX");
    // The hit points are not carried over: 40 of 80 in the dying character become 0 of 0.
    EXPECT_EQ(corpse.hp, 0u);
    EXPECT_EQ(corpse.maxHp, 0u);
    EXPECT_EQ(corpse.deathForm, 1);
}

// Fills a list by hand with `count` entries, entry n naming mesh n and texture n (kind n % 2);
// every resource already has one use elsewhere, so nothing is read.
void FillList(CCharListData& list, int count) {
    list.Clear();
    for (int n = 0; n < count; ++n) {
        list.m_Meshes.push_back(std::make_unique<C3DCMesh>());
        list.m_Textures.push_back(std::make_unique<CTexture>());
        list.m_MaskTextures.push_back(std::make_unique<CTexture>());
        // Mesh, texture and kind in that order, so entry 3 is {3, 3, 1}. Equal numbers let a test
        // name the expected mesh by the part id.
        list.m_Entries.push_back(SCharListEntry{n, n, n % 2});
        list.m_Meshes.back()->m_nRefCount = 1;
        list.m_Textures.back()->m_nRefCount = 1;
        list.m_MaskTextures.back()->m_nRefCount = 1;
    }
    list.m_nMeshCount = list.m_nTextureCount = list.m_nEntryCount = count;
    list.m_bLoaded = 1;
}

// Costume sets and transform models from their tables; human male body kind 0 with four
// entries in every part list and the helmet list.
class CharacterCostumeTest : public model_test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        const velmor::test::SDataColumns columns = {"id",   "top",   "hand",  "bottom",
                                                    "shoe", "empty", "helmet"};
        AddFile("BinarySData/DBDualLayerClothesData.SData",
                velmor::test::WriteSDataBody(columns, {{9, 2, 3, 1, 1, 0, 1}}));
        AddFile("BinarySData/DBTransformModelData.SData",
                velmor::test::WriteSDataBody(columns, {{7, 3, 0, 0, 2, 0, 2}}));
        // The files must be added before mounting, and the two table loads below read them from
        // the mounted archive.
        Mount();
        ASSERT_TRUE(g_GameData.m_DataFile.LoadDBDualLayerClothesData());
        ASSERT_TRUE(g_GameData.m_DataFile.LoadDBTransformModelData());
        // 50:1 a costume of set 9.
        GameStateBuilder(g_GameData)
            .ItemRows({{{"itemtype", 50}, {"itemtypeid", 1}, {"image", 9}}});
        for (int part = 0; part < CCharacter::kPartCount; ++part) {
            FillList(*CharBodyList(0, 0, part, 0), 4);
        }
        FillList(*CharHelmetList(0, 0, 0), 4);
    }
    void TearDown() override {
        // Unmounting comes first, because the loads that follow empty the tables only when their
        // files can no longer be found.
        UnmountDataArchive();
        g_GameData.m_DataFile.LoadDBDualLayerClothesData();  // missing now: emptied
        g_GameData.m_DataFile.LoadDBTransformModelData();
        ClearCharLists();
        ModelTest::TearDown();
    }
    static C3DCMesh* BodyMesh(int part, int n) {
        return CharBodyList(0, 0, part, 0)->m_Meshes[n].get();
    }
    static C3DCMesh* HelmetMesh(int n) { return CharHelmetList(0, 0, 0)->m_Meshes[n].get(); }
};

TEST_F(CharacterCostumeTest, ACostumeReplacesAllButTheFace) {
    auto c = CharacterBuilder().Race(0).Sex(0).Job(0).Face(2).Hair(3).Equip(15, 50, 1).Build();
    c->ApplyAppearance();
    ASSERT_EQ(c->costumeOn, 1);
    // Row 9 in part order: top 2, hand 3, bottom 1, shoe 1, then the character's own face 2, then
    // helmet 1.
    const int32_t costume[6] = {2, 3, 1, 1, 2, 1};
    EXPECT_EQ(std::memcmp(c->costumePartIds, costume, sizeof costume), 0);
    EXPECT_EQ(c->partIds[0], 0) << "the own ids stay";
    EXPECT_EQ(c->partMeshes[0], BodyMesh(0, 2));
    EXPECT_EQ(c->partMeshes[1], BodyMesh(1, 3));
    EXPECT_EQ(c->partMeshes[4], BodyMesh(4, 2)) << "the face";
    EXPECT_EQ(c->partMeshes[5], HelmetMesh(1)) << "the costume's helmet";
    EXPECT_EQ(c->partKinds[1], 1);

    // Costumes hidden: the own parts.
    g_Settings.ADVANCED.COSTUMES = 0;
    c->ApplyAppearance();
    EXPECT_EQ(c->partMeshes[0], BodyMesh(0, 0));
    EXPECT_EQ(c->partMeshes[5], BodyMesh(5, 3)) << "the hair";
    g_Settings.ADVANCED.COSTUMES = 1;

    // The override wins over the costume.
    c->ApplyAppearance();
    // The override of id 0 copies the character's own ids and not the costume's, so part 0 goes
    // from entry 2 to entry 0.
    c->SetAppearanceOverride(0);
    EXPECT_EQ(c->partMeshes[0], BodyMesh(0, 0));
    c->ClearAppearanceOverride();
    EXPECT_EQ(c->partMeshes[0], BodyMesh(0, 2)) << "the costume again";

    c->SetCostume(0);
    EXPECT_EQ(c->costumeOn, 0);
    EXPECT_EQ(c->costumePartIds[0], -1);
    EXPECT_EQ(c->partMeshes[0], BodyMesh(0, 0));

    // After all these switches each count must be back at 1, which shows that every change of
    // parts gave back the uses it replaced.
    c.reset();
    for (int part = 0; part < CCharacter::kPartCount; ++part) {
        for (int n = 0; n < 4; ++n) {
            EXPECT_EQ(BodyMesh(part, n)->m_nRefCount, 1) << part << " " << n;
        }
    }
    EXPECT_EQ(HelmetMesh(1)->m_nRefCount, 1);
}

TEST_F(CharacterCostumeTest, AnOverrideLeavesPartsWithoutAnEntryEmpty) {
    auto c = CharacterBuilder().Race(0).Sex(0).Job(0).Face(1).Hair(1).Build();
    c->ApplyAppearance();
    // The lower body must be loaded here, or its being null under the override would prove
    // nothing.
    ASSERT_NE(c->partMeshes[2], nullptr);
    c->SetAppearanceOverride(7);  // top 3, hand 0, bottom 0, shoe 2, empty 0, helmet 2
    // A 0 in a transform row means no part and becomes -1, and the face is dropped too, unlike
    // with a costume.
    const int32_t ids[6] = {3, -1, -1, 2, -1, 2};
    EXPECT_EQ(std::memcmp(c->overridePartIds, ids, sizeof ids), 0);
    EXPECT_EQ(c->partMeshes[0], BodyMesh(0, 3));
    EXPECT_EQ(c->partMeshes[1], nullptr);
    EXPECT_EQ(c->partMeshes[2], nullptr);
    EXPECT_EQ(c->partMeshes[3], BodyMesh(3, 2));
    EXPECT_EQ(c->partMeshes[4], nullptr);
    EXPECT_EQ(c->partMeshes[5], HelmetMesh(2)) << "race 0 takes the helmet list";

    c->SetAppearanceOverride(55);  // unknown: nothing changes
    EXPECT_EQ(c->overridePartIds[0], 3);

    c->ClearAppearanceOverride();
    EXPECT_EQ(c->partMeshes[2], BodyMesh(2, 0));
    EXPECT_EQ(c->partMeshes[5], BodyMesh(5, 1)) << "the hair again";
}

TEST_F(CharacterCostumeTest, PreviewsLoadTheirPartsAtOnce) {
    g_Settings.ADVANCED.ASYNCLOAD = 1;
    C3DCMesh* mesh = BodyMesh(0, 0);
    CTexture* texture = CharBodyList(0, 0, 0, 0)->m_Textures[0].get();
    // Mesh and texture are both marked for loading in the background, so a character without
    // loadNow could leave requests on them.
    mesh->m_bAsyncLoad = 1;
    texture->m_bBackground = 1;
    auto c = CharacterBuilder().Race(0).Sex(0).Job(0).Build();
    // Must be set before ApplyAppearance, which is where the parts are fetched.
    c->loadNow = 1;
    c->ApplyAppearance();
    EXPECT_EQ(c->partMeshes[0], mesh);
    EXPECT_EQ(mesh->m_nAsyncRequest, 0u);
    EXPECT_EQ(texture->m_nAsyncRequest, 0u);
    EXPECT_FALSE(texture->InBackgroundMode());
}

}  // namespace
