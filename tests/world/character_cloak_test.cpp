// The character's cloak: which list, row, cloth, static mesh, texture and emblem it wears.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "shell/program_hooks.h"
#include "model/char_list.h"
#include "model/cloak_list.h"
#include "model/cloth.h"
#include "model/emblem.h"
#include "model/skinned_mesh.h"
#include "state/game_data.h"
#include "tests/model/model_fixture.h"
#include "tests/support/character_builder.h"
#include "tests/support/game_state_builder.h"
#include "tools/writers/cloak_file_writer.h"
#include "ui/quest/option_hooks.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace {

using velmor::test::CharacterBuilder;
using velmor::test::CloakListSpec;
using velmor::test::CloakRowSpec;
using velmor::test::ClothGridSpec;
using velmor::test::GameStateBuilder;
using velmor::test::WriteCloakList;
using velmor::test::WriteClothMesh;
using velmor::test::WriteNameList;

constexpr uint8_t kCloak = 20, kGuildCloak = 21, kUpper = 16;

// Each test dresses a character and compares its pointers with the global lists, which the fixture
// fills from small files written for it. An item's image number is the row of the cloak list, and
// the row then names the cloth mesh, static mesh and texture.
class CharacterCloakTest : public model_test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        CreateDevice();
        // Cloaks 20:1 (row 1), 20:2 (row 5, past the list), 20:3 (row 2, a missing cloth
        // mesh); the guild's cloak 21:1 (row 3); upper-body armour 16:n with variant byte n.
        GameStateBuilder(g_GameData)
            .ItemRows({{{"itemtype", kCloak}, {"itemtypeid", 1}, {"image", 1}},
                       {{"itemtype", kCloak}, {"itemtypeid", 2}, {"image", 5}},
                       {{"itemtype", kCloak}, {"itemtypeid", 3}, {"image", 2}},
                       {{"itemtype", kGuildCloak}, {"itemtypeid", 1}, {"image", 3}},
                       {{"itemtype", kUpper}, {"itemtypeid", 1}, {"vg", 0}},
                       {{"itemtype", kUpper}, {"itemtypeid", 2}, {"vg", 4}},
                       {{"itemtype", kUpper}, {"itemtypeid", 3}, {"vg", 9}}});
        // Human, male, body kind 0: variant lists 0 and 3.
        for (int variant : {0, 3}) {
            CloakListSpec spec;
            // One name only, so that mesh 0, the default of the other rows, exists and index 4 in
            // row 2 does not.
            spec.meshNames = {"cape.3DC"};
            CloakRowSpec plain;     // row 0: cloth only
            CloakRowSpec withMesh;  // row 1: static mesh 0, texture 1
            withMesh.staticMesh = 0;
            withMesh.texture = 1;
            // Both lists are otherwise alike, so this column is what shows a test whether list 0
            // or list 3 was read.
            withMesh.emblemColumn = variant;  // tells the two lists apart
            CloakRowSpec badMesh;             // row 2: a cloth mesh the list lacks
            badMesh.meshName = 4;
            CloakRowSpec badParts;  // row 3: static mesh and texture past their lists
            badParts.staticMesh = 7;
            badParts.texture = 9;
            spec.rows = {plain, withMesh, badMesh, badParts};
            spec.staticMeshNames = {"buckle.3DC"};
            AddFile(PathBelowData(variant), WriteCloakList(spec));
        }
        AddFile("cloak/Character/Human/3DC/cape.3DC", WriteClothMesh(ClothGridSpec(2, 2)));
        AddFile("cloak/clothTexture/CLOTH_TEXTHRE_DE.CTL", WriteNameList({"d.dds"}, 256));
        AddFile("cloak/clothTexture/CLOTH_TEXTHRE_EL.CTL", WriteNameList({"e.dds"}, 256));
        // Two names, because row 1 asks for texture 1; with a single name the human wearer's
        // texture would be missing.
        AddFile("cloak/clothTexture/CLOTH_TEXTHRE_HU.CTL",
                WriteNameList({"h0.dds", "h1.dds"}, 256));
        AddFile("cloak/clothTexture/CLOTH_TEXTHRE_VI.CTL", WriteNameList({"v.dds"}, 256));
        AddFile("cloak/emblem/emblemlist.dat", WriteNameList({"m1.dds"}, 260));
        AddFile("cloak/emblem/emblemback.dat", WriteNameList({"b1.dds", "b2.dds"}, 260));
        AddFile("cloak/emblem/emblemfront.dat", WriteNameList({"f1.dds"}, 260));
        // The files have to be added before the mount, and the mount has to come before the two
        // loads that read from it.
        Mount();
        ASSERT_EQ(g_ClothTextureList.Load(), 1);
        g_EmblemList.Load();
    }

    // The lists, the textures, the emblems and the guild table are global. They are emptied before
    // the base fixture goes, or the next test would find lists already marked as loaded and skip
    // its own files.
    void TearDown() override {
        for (CClothListData& list : g_ClothLists) {
            list.Clear();
        }
        g_ClothTextureList.Clear();
        g_EmblemList.Clear();
        ReleaseEmblemIndexBuffer();
        for (auto& race : g_GameData.m_GuildCloaks) {
            for (auto& rank : race) {
                for (auto& job : rank) {
                    job = {};
                }
            }
        }
        ModelTest::TearDown();
    }

    // ClothListPath answers with a path that starts at the data folder, while AddFile wants it
    // without. Asking the same function that the game uses keeps the written file where the loader
    // looks for it.
    static std::string PathBelowData(int variant) {
        char folder[260], file[260];
        EXPECT_TRUE(ClothListPath(0, 0, 0, variant, folder, sizeof folder, file, sizeof file));
        std::string path = std::string(folder) + "/" + file;
        return path.substr(path.find('/') + 1);  // without "data/"
    }

    static const CClothListData& List(int variant) {
        return g_ClothLists[ClothListNumber(0, 0, 0, variant)];
    }

    // Human, male, job 0 (body kind 0), with a cloak of the given type id.
    static std::unique_ptr<CCharacter> Wearer(uint8_t cloakTypeId) {
        auto c = CharacterBuilder().Race(0).Sex(0).Job(0).Known().Build();
        if (cloakTypeId != 0) {
            // Slot 7 is the cloak's. A type id of 0 leaves it empty, for the characters that can
            // only get a cloak from their guild.
            c->equipType[7] = kCloak;
            c->equipTypeId[7] = cloakTypeId;
        }
        return c;
    }
};

TEST_F(CharacterCloakTest, TheCloakSlotGivesRowClothMeshAndTexture) {
    auto c = Wearer(1);
    c->LoadCloak();
    ASSERT_TRUE(List(0).m_bLoaded);
    // Item 20:1 has image 1 and so takes row 1, which in turn names static mesh 0 and texture 1.
    EXPECT_EQ(c->cloakRecord, &List(0).m_Rows[1]);
    ASSERT_NE(c->cloth, nullptr);
    EXPECT_EQ(c->cloth->m_nKind, c->GetClothKind());
    EXPECT_TRUE(c->cloth->IsBuilt());
    ASSERT_NE(c->cloakMesh, nullptr);
    EXPECT_EQ(c->cloakMesh, List(0).StaticMesh(List(0).m_Rows[1]));
    EXPECT_EQ(c->cloakMesh->m_nRefCount, 1);
    EXPECT_EQ(c->cloakTexture, g_ClothTextureList.Texture(CClothTextureList::kHU, 1));
    EXPECT_EQ(c->emblemSet, nullptr) << "no emblem ids";

    // The list is read once: a second load keeps its rows.
    const SCloakRow* row = c->cloakRecord;
    // The second load gives back the first use of the mesh before it takes a new one. Without that
    // the count would climb to 2 and the mesh would never be free.
    c->LoadCloak();
    EXPECT_EQ(c->cloakRecord, row);
    EXPECT_EQ(c->cloakMesh->m_nRefCount, 1) << "the old use was given back";

    // The list owns the mesh and the character only counts a use, so the pointer can still be read
    // after the character is gone; its destructor must have given the use back.
    C3DCMesh* mesh = c->cloakMesh;
    c.reset();
    EXPECT_EQ(mesh->m_nRefCount, 0);
}

TEST_F(CharacterCloakTest, NothingWhileCloaksAreOff) {
    g_Settings.VIDEO.CLOAK = 0;
    auto c = Wearer(1);
    c->LoadCloak();
    EXPECT_EQ(c->cloth, nullptr);
    EXPECT_EQ(c->cloakRecord, nullptr);
}

// The option page's cloak switch, through the hook start-up installs: every character in the
// world takes its cloak off, and on again.
TEST_F(CharacterCloakTest, TheOptionSwitchTakesEveryCharactersCloakOffAndOn) {
    InstallProgramHooks();
    auto first = Wearer(1);
    auto second = Wearer(1);
    // The map gets the released pointers next, so these plain ones are only for looking and must
    // not be used after the Erase calls.
    CCharacter* a = first.get();
    CCharacter* b = second.get();
    g_WorldMgr.characters.Set(1, first.release());
    g_WorldMgr.characters.Set(2, second.release());
    a->LoadCloak();
    b->LoadCloak();
    ASSERT_NE(a->cloakRecord, nullptr);

    // The switch works on all characters of the world and not only on the player's. One is checked
    // by its record and the other by its cloth, to see that the call reaches both and clears both
    // fields.
    GetOptionHooks().reloadCloaks(false);
    EXPECT_EQ(a->cloakRecord, nullptr);
    EXPECT_EQ(b->cloth, nullptr);
    GetOptionHooks().reloadCloaks(true);
    EXPECT_EQ(a->cloakRecord, &List(0).m_Rows[1]);
    EXPECT_NE(b->cloth, nullptr);

    g_WorldMgr.characters.Erase(1);
    g_WorldMgr.characters.Erase(2);
    // The hooks are global too; left installed, they would reach into the tests that run
    // afterwards.
    ResetProgramHooks();
}

TEST_F(CharacterCloakTest, TheUpperBodyArmourChoosesTheList) {
    struct Case {
        uint8_t upperTypeId;  // 0: no armour
        int listVariant;
    };
    // Only the byte 4 leads to list 3 here. Without armour, with byte 0 or with the unlisted byte
    // 9 the choice is list 0, so an odd value still gives a cloak.
    const Case cases[] = {{0, 0}, {1, 0}, {2, 3}, {3, 0}};  // bytes -, 0, 4, 9
    for (const Case& k : cases) {
        auto c = Wearer(1);
        if (k.upperTypeId != 0) {
            c->equipType[1] = kUpper;
            c->equipTypeId[1] = k.upperTypeId;
        }
        c->LoadCloak();
        ASSERT_NE(c->cloakRecord, nullptr) << int(k.upperTypeId);
        EXPECT_EQ(c->cloakRecord->emblemColumn, k.listVariant) << int(k.upperTypeId);
    }
    auto unknown = Wearer(1);
    // No item row has type 99. This differs from an empty slot: armour that cannot be looked up
    // takes the cloak away, while no armour at all gives list 0.
    unknown->equipType[1] = 99;  // armour without item information: no cloak
    unknown->LoadCloak();
    EXPECT_EQ(unknown->cloakRecord, nullptr);
}

TEST_F(CharacterCloakTest, TheGuildCloakByRankAndTable) {
    g_Settings.VIDEO.GUILDCLOAK = 1;
    // The indices are race, rank and job. The entry names item 21:1, whose image 3 leads to row 3.
    g_GameData.m_GuildCloaks[0][1][0] = {kGuildCloak, 1};

    auto rankThree = Wearer(0);
    rankThree->guildName = "Wardens";
    // Rank 3 does not look at the table: it gets the plain row 0, even with an empty cloak slot.
    rankThree->guildRank = 3;
    rankThree->LoadCloak();
    EXPECT_EQ(rankThree->cloakRecord, &List(0).m_Rows[0]) << "row 0 without a rank";

    auto ranked = Wearer(1);
    ranked->guildName = "Wardens";
    ranked->guildRank = 1;
    ranked->LoadCloak();
    EXPECT_EQ(ranked->cloakRecord, &List(0).m_Rows[3]) << "the guild's cloak over the slot's";

    auto unlisted = Wearer(1);
    unlisted->guildName = "Wardens";
    // The table's entry for this rank is empty, so the choice falls back to item 20:1 in the slot
    // and its row 1.
    unlisted->guildRank = 2;  // no guild item for rank 2: the slot's cloak
    unlisted->LoadCloak();
    EXPECT_EQ(unlisted->cloakRecord, &List(0).m_Rows[1]);

    auto noGuild = Wearer(0);
    noGuild->LoadCloak();
    EXPECT_EQ(noGuild->cloth, nullptr);

    // The same member of rank 3 as above, now with guild cloaks switched off: with nothing in the
    // slot, no cloak is left.
    g_Settings.VIDEO.GUILDCLOAK = 0;
    auto off = Wearer(0);
    off->guildName = "Wardens";
    off->guildRank = 3;
    off->LoadCloak();
    EXPECT_EQ(off->cloth, nullptr);
}

TEST_F(CharacterCloakTest, PiecesTheListsLackAreLeftOut) {
    // Item 20:2 has image 5, but the list ends at row 3.
    auto pastRows = Wearer(2);
    pastRows->LoadCloak();
    EXPECT_EQ(pastRows->cloakRecord, nullptr);
    EXPECT_EQ(pastRows->cloth, nullptr);

    // Row 2 exists, but its cloth mesh 4 does not. A cloak without cloth is no cloak, so the
    // record must be empty as well and not point at a half-usable row.
    auto badMesh = Wearer(3);
    badMesh->LoadCloak();
    EXPECT_EQ(badMesh->cloakRecord, nullptr);
    EXPECT_EQ(badMesh->cloth, nullptr);

    g_Settings.VIDEO.GUILDCLOAK = 1;
    g_GameData.m_GuildCloaks[0][0][0] = {kGuildCloak, 1};
    auto badParts = Wearer(0);
    badParts->guildName = "Wardens";
    badParts->guildRank = 0;
    badParts->LoadCloak();
    // Unlike the cloth, the static mesh and the texture are optional: row 3 is kept and its cloth
    // is built, and the two pieces past their lists stay null.
    EXPECT_EQ(badParts->cloakRecord, &List(0).m_Rows[3]);
    EXPECT_NE(badParts->cloth, nullptr);
    EXPECT_EQ(badParts->cloakMesh, nullptr);
    EXPECT_EQ(badParts->cloakTexture, nullptr);
}

TEST_F(CharacterCloakTest, IdentityOutsideTheListsWearsNoCloak) {
    // One value at a time lies past its range while the other two stay at 0, so each of the three
    // checks has to hold by itself before a list number is worked out.
    for (auto [race, sex, job] : {std::tuple{4, 0, 0}, {0, 2, 0}, {0, 0, 6}}) {
        auto c = Wearer(1);
        c->race = static_cast<uint8_t>(race);
        c->sex = static_cast<uint8_t>(sex);
        c->job = static_cast<uint8_t>(job);
        c->LoadCloak();
        EXPECT_EQ(c->cloth, nullptr) << race << sex << job;
    }
}

TEST_F(CharacterCloakTest, EmblemsComeWithAnIdAndReleaseCanClearThem) {
    auto c = Wearer(1);
    // Slot 1 is the background and slot 2 the front. One id that is not 0 is enough for an emblem
    // set; the mark, with no id, stays 0 in it.
    c->emblemIds[1] = 2;  // background 2
    c->emblemColours[1] = 3;
    c->emblemColours[2] = 200;  // past the colour table: white
    c->LoadCloak();
    ASSERT_NE(c->emblemSet, nullptr);
    EXPECT_EQ(c->emblemSet->m_nBackgroundId, 2);
    EXPECT_EQ(c->emblemSet->m_dwBackgroundColour, EmblemColour(3));
    EXPECT_EQ(c->emblemSet->m_dwFrontColour, 0xFFFFFFFFu);
    EXPECT_EQ(c->emblemSet->m_nMarkId, 0);

    // With 0 only the built cloak and its emblem set go. The ids stay with the character, so the
    // next LoadCloak can build the same emblem again.
    c->ReleaseCloak(0);
    EXPECT_EQ(c->emblemSet, nullptr);
    EXPECT_EQ(c->cloth, nullptr);
    EXPECT_EQ(c->emblemIds[1], 2) << "kept";

    c->LoadCloak();
    // With 1 the ids and colours are wiped too, so a later load would have no emblem to build.
    c->ReleaseCloak(1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c->emblemIds[i], 0);
        EXPECT_EQ(c->emblemColours[i], 0);
    }
}

TEST_F(CharacterCloakTest, ANewUpperBodyPutsTheCloakOnAgainWithItsEmblem) {
    // One upper-body entry, its resources already in use elsewhere.
    CCharListData& upper = *CharBodyList(0, 0, 0, 0);
    upper.m_Meshes.push_back(std::make_unique<C3DCMesh>());
    upper.m_Textures.push_back(std::make_unique<CTexture>());
    upper.m_MaskTextures.push_back(std::make_unique<CTexture>());
    upper.m_Entries.push_back(SCharListEntry{0, 0, 1});
    // The counts are kept apart from the vectors and have to agree with them. The loaded flag
    // marks this hand-made list as ready, as no body file was added for it.
    upper.m_nMeshCount = upper.m_nTextureCount = upper.m_nEntryCount = 1;
    upper.m_bLoaded = 1;
    // One use is counted beforehand, so a use that the character takes and gives back does not
    // bring these empty resources down to zero.
    upper.m_Meshes[0]->m_nRefCount = upper.m_Textures[0]->m_nRefCount = 1;
    upper.m_MaskTextures[0]->m_nRefCount = 1;

    auto c = Wearer(1);
    c->emblemIds[2] = 1;
    c->ApplyAppearance();
    EXPECT_EQ(c->cloakRecord, &List(0).m_Rows[1]);
    ASSERT_NE(c->emblemSet, nullptr);
    // The cloak is taken off with its emblem ids kept, so only SetPartModel can bring it back.
    // Front emblem 1 in the new set shows that the kept ids were used.
    c->ReleaseCloak(0);
    c->SetPartModel(0);
    EXPECT_EQ(c->cloakRecord, &List(0).m_Rows[1]);
    EXPECT_NE(c->cloth, nullptr);
    ASSERT_NE(c->emblemSet, nullptr);
    EXPECT_EQ(c->emblemSet->m_nFrontId, 1);

    // The character goes first, as it still points at meshes and textures that the body lists own
    // and are about to free.
    c.reset();
    ClearCharLists();
}

}  // namespace
