// The cloak lists (.pc) and the cloak texture lists (.CTL).
#include <gtest/gtest.h>

#include <string>

#include "corelibs/qzcommon/byte_reader.h"
#include "model/cloak_list.h"
#include "tests/model/model_fixture.h"
#include "tools/writers/cloak_file_writer.h"

namespace model_test {
namespace {

// Checks how the cloak lists and cloak texture lists are read, named, refused and cleared. A
// typical test describes a list, has the writers turn it into bytes, adds them with AddFile and
// calls Mount before loading; one test hands its bytes straight to Read. Paths are added without
// the data/ prefix under which they are loaded. The texture list is a global, so TearDown empties
// it along with list_, or its counts would leak into the next test.
class CloakListTest : public ModelTest {
protected:
    void TearDown() override {
        list_.Clear();
        g_ClothTextureList.Clear();
        ModelTest::TearDown();
    }
    CClothListData list_;
};

CloakListSpec TwoRows() {
    CloakListSpec spec;
    spec.meshNames = {"cape_a.3DC", "cape_b.3DC"};
    CloakRowSpec a;
    a.meshName = 1;
    a.texture = 3;
    a.mode = 1;
    a.staticMesh = 0;
    a.lastColumn = 4;
    a.lastRow = 5;
    a.emblemColumn = 2;
    a.emblemRow = 3;
    a.emblemHalfWidth = 1;
    a.emblemHalfHeight = 2;
    // An entry reads used flag, node, bone, offset. Only the first and fourth survive: the two
    // with a negative number are passed over, and the last one, though valid, lies behind the
    // unused entry where reading stops.
    a.pins = {{1, 0, 4, {0.5f, 1.5f, -2}},
              {1, -1, 4, {}},  // negative node: skipped
              {1, 4, -2, {}},  // negative bone: skipped
              {1, 4, 7, {1, 2, 3}},
              {0, 2, 2, {}},  // the first unused entry ends the pins
              {1, 3, 3, {}}};
    CloakRowSpec b;
    b.staticMesh = 5;
    spec.rows = {a, b};
    spec.staticMeshNames = {"buckle.3DC"};
    return spec;
}

TEST_F(CloakListTest, ReadsNamesRowsAndPinsUpToTheFirstUnusedEntry) {
    AddFile("cloak/Character/Human/3_huwm.pc", WriteCloakList(TwoRows()));
    Mount();
    // Race 0, sex 1, body kind 1 and variant 2 lead to 3_huwm.pc, as the number in the name is the
    // variant plus one.
    ASSERT_EQ(list_.Load(0, 1, 1, 2), 1);
    EXPECT_EQ(list_.m_bLoaded, 1u);
    EXPECT_EQ(list_.m_nMeshNameCount, 2);
    EXPECT_EQ(list_.m_nRowCount, 2);
    EXPECT_EQ(list_.m_nStaticMeshCount, 1);
    EXPECT_STREQ(list_.m_MeshNames[1].name, "data/cloak/Character/Human/3DC/cape_b.3DC");
    ASSERT_EQ(list_.m_Rows.size(), 2u);
    const SCloakRow& row = list_.m_Rows[0];
    EXPECT_EQ(row.meshName, 1);
    EXPECT_EQ(row.texture, 3);
    EXPECT_EQ(row.mode, 1);
    EXPECT_EQ(row.lastColumn, 4);
    EXPECT_EQ(row.lastRow, 5);
    EXPECT_EQ(row.emblemColumn, 2);
    EXPECT_EQ(row.emblemRow, 3);
    EXPECT_EQ(row.emblemHalfWidth, 1);
    EXPECT_EQ(row.emblemHalfHeight, 2);
    ASSERT_EQ(row.pins.size(), 2u);
    EXPECT_EQ(row.pins[0].bone, 4);
    EXPECT_FLOAT_EQ(row.pins[0].y, 1.5f);
    EXPECT_EQ(row.pins[1].node, 4);
    EXPECT_EQ(row.pins[1].bone, 7);
    EXPECT_FLOAT_EQ(row.pins[1].z, 3.0f);

    ASSERT_NE(list_.StaticMesh(row), nullptr);
    EXPECT_STREQ(list_.StaticMesh(row)->m_szPath,
                 "data/cloak/Character/Human/3DC/Static/buckle.3DC");
    EXPECT_EQ(list_.StaticMesh(list_.m_Rows[1]), nullptr) << "a number beyond the list";
    SCloakRow none;
    none.staticMesh = -1;
    EXPECT_EQ(list_.StaticMesh(none), nullptr);
}

TEST_F(CloakListTest, FileNamesAndListNumbers) {
    struct Case {
        int race, sex, bodyKind, variant;
        const char* folder;
        const char* file;
    };
    // The endings follow no single rule: a final r means body kind 0 in races 1 and 2 but body
    // kind 1 in race 3.
    const Case cases[] = {
        {0, 1, 1, 2, "data/cloak/Character/Human", "3_huwm.pc"},
        {0, 1, 0, 0, "data/cloak/Character/Human", "1_huwf.pc"},
        {0, 0, 1, 0, "data/cloak/Character/Human", "1_humm.pc"},
        {0, 0, 0, 7, "data/cloak/Character/Human", "8_humf.pc"},
        {1, 1, 1, 0, "data/cloak/Character/Elf", "1_elwm.pc"},
        {1, 1, 0, 0, "data/cloak/Character/Elf", "1_elwr.pc"},
        {1, 0, 1, 0, "data/cloak/Character/Elf", "1_elmm.pc"},
        {1, 0, 0, 0, "data/cloak/Character/Elf", "1_elmr.pc"},
        {2, 1, 1, 0, "data/cloak/Character/Vile", "1_viwm.pc"},
        {2, 1, 0, 0, "data/cloak/Character/Vile", "1_viwr.pc"},
        {2, 0, 1, 0, "data/cloak/Character/Vile", "1_vimm.pc"},
        {2, 0, 0, 0, "data/cloak/Character/Vile", "1_vimr.pc"},
        {3, 1, 1, 0, "data/cloak/Character/DeathEater", "1_dewr.pc"},
        {3, 1, 0, 0, "data/cloak/Character/DeathEater", "1_dewf.pc"},
        {3, 0, 1, 0, "data/cloak/Character/DeathEater", "1_demr.pc"},
        {3, 0, 0, 0, "data/cloak/Character/DeathEater", "1_demf.pc"},
    };
    for (const Case& c : cases) {
        char folder[64];
        char file[32];
        ASSERT_TRUE(ClothListPath(c.race, c.sex, c.bodyKind, c.variant, folder, sizeof folder, file,
                                  sizeof file));
        EXPECT_STREQ(folder, c.folder);
        EXPECT_STREQ(file, c.file);
        // The list number packs the choice into bits: variant in bits 0 to 2, body kind in bit 3,
        // sex in bit 4, race from bit 5 up. The highest one is 96 + 16 + 8 + 7 = 127. A variant
        // above 7 would run into the body kind's bit.
        EXPECT_EQ(ClothListNumber(c.race, c.sex, c.bodyKind, c.variant),
                  c.variant + 8 * c.bodyKind + 16 * c.sex + 32 * c.race);
    }
    EXPECT_EQ(ClothListNumber(3, 1, 1, 7), 127);
    EXPECT_EQ(ClothListNumber(4, 0, 0, 0), -1);
    // A race without a list is no error: Load returns 1 yet leaves m_bLoaded at 0, so the flag and
    // not the result tells whether there is anything to use.
    EXPECT_EQ(list_.Load(4, 0, 0, 0), 1);
    EXPECT_EQ(list_.m_bLoaded, 0u);
}

TEST_F(CloakListTest, ALoadedListIgnoresASecondLoadEvenWithAnotherName) {
    CloakListSpec other = TwoRows();
    other.rows.resize(1);
    AddFile("cloak/Character/Elf/1_elwm.pc", WriteCloakList(TwoRows()));
    AddFile("cloak/Character/Elf/2_elwm.pc", WriteCloakList(other));
    Mount();
    ASSERT_EQ(list_.LoadFile("data/cloak/Character/Elf", "1_elwm.pc"), 1);
    // The 1 here means that nothing went wrong, not that the second file was read; the list takes
    // another file only after Clear.
    EXPECT_EQ(list_.LoadFile("data/cloak/Character/Elf", "2_elwm.pc"), 1);
    EXPECT_EQ(list_.m_nRowCount, 2);
    list_.Clear();
    EXPECT_EQ(list_.m_bLoaded, 0u);
    EXPECT_EQ(list_.LoadFile("data/cloak/Character/Elf", "2_elwm.pc"), 1);
    EXPECT_EQ(list_.m_nRowCount, 1);
}

TEST_F(CloakListTest, MissingOrDamagedListsKeepNothingAndAreReportedOnce) {
    CloakListSpec negative = TwoRows();
    negative.rowCount = -1;
    CloakListSpec huge = TwoRows();
    // The largest int32_t count asks for far more names than the file holds, so the reader must
    // not size anything by it unchecked.
    huge.staticMeshCount = 0x7FFFFFFF;
    std::vector<uint8_t> cut = WriteCloakList(TwoRows());
    cut.resize(cut.size() - 10);
    AddFile("cloak/a/neg.pc", WriteCloakList(negative));
    AddFile("cloak/a/huge.pc", WriteCloakList(huge));
    AddFile("cloak/a/cut.pc", cut);
    Mount();
    for (const char* name : {"neg.pc", "huge.pc", "cut.pc", "absent.pc"}) {
        // list_ is reused without Clear, which works because a failed load leaves m_bLoaded at 0.
        // The log is emptied so that the count belongs to this file alone.
        logLines_.clear();
        EXPECT_EQ(list_.LoadFile("data/cloak/a", name), 0) << name;
        EXPECT_EQ(list_.m_bLoaded, 0u);
        EXPECT_TRUE(list_.m_Rows.empty());
        EXPECT_TRUE(list_.m_StaticMeshes.empty());
        EXPECT_EQ(LogLinesWith(std::string("data/cloak/a/") + name), 1u) << name;
    }
}

TEST_F(CloakListTest, NamesEndInsideTheirFieldAndAPathThatDoesNotFitIsLeftEmpty) {
    CloakListSpec spec;
    // The first name fills its field with no terminator and reads as 127 characters; with the 36
    // of the folder and 3DC/ in front it cannot fit either.
    spec.meshNames = {std::string(128, 'a'), std::string(92, 'b')};
    spec.staticMeshNames = {std::string(128, 's')};
    const std::vector<uint8_t> bytes = WriteCloakList(spec);
    qzByteReader reader(bytes);
    ASSERT_TRUE(list_.Read(reader, "data/cloak/Character/DeathEater"));
    EXPECT_STREQ(list_.m_MeshNames[0].name, "") << "cut names do not run past the field";
    EXPECT_STREQ(list_.m_MeshNames[1].name, "") << "36 + 92 characters do not fit in 127";
    // Static mesh names are kept as read, without a folder, so the cut name keeps its 127
    // characters.
    EXPECT_EQ(std::string(list_.m_StaticMeshNames[0].name), std::string(127, 's'));

    list_.Clear();
    // 31 + 96 = 127 characters is the longest path that fits, since the last place goes to the
    // terminator.
    spec.meshNames = {std::string(127 - 31, 'c')};  // "data/cloak/Character/Human/3DC/" is 31
    const std::vector<uint8_t> fits = WriteCloakList(spec);
    qzByteReader again(fits);
    ASSERT_TRUE(list_.Read(again, "data/cloak/Character/Human"));
    EXPECT_EQ(std::string(list_.m_MeshNames[0].name).size(), 127u);
}

TEST_F(CloakListTest, TextureListsLoadInOrderAndStopAtTheFirstMissingOrEmpty) {
    AddFile("cloak/clothTexture/CLOTH_TEXTHRE_DE.CTL", WriteNameList({"d0.dds", "d1.dds"}, 256));
    AddFile("cloak/clothTexture/CLOTH_TEXTHRE_EL.CTL", WriteNameList({"e.dds"}, 256));
    AddFile("cloak/clothTexture/CLOTH_TEXTHRE_HU.CTL", WriteNameList({}, 256));
    AddFile("cloak/clothTexture/CLOTH_TEXTHRE_VI.CTL", WriteNameList({"v.dds"}, 256));
    Mount();
    // The lists load in the order DE, EL, HU, VI. The empty HU list ends the run with 0, but the
    // two lists before it stay usable.
    EXPECT_EQ(g_ClothTextureList.Load(), 0);
    EXPECT_EQ(g_ClothTextureList.m_Counts[CClothTextureList::kDE], 2);
    EXPECT_EQ(g_ClothTextureList.m_Counts[CClothTextureList::kEL], 1);
    EXPECT_EQ(g_ClothTextureList.m_Counts[CClothTextureList::kHU], 0);
    EXPECT_EQ(g_ClothTextureList.m_Counts[CClothTextureList::kVI], 0) << "after the empty list";
    ASSERT_NE(g_ClothTextureList.Texture(CClothTextureList::kDE, 1), nullptr);
    EXPECT_STREQ(g_ClothTextureList.Texture(CClothTextureList::kDE, 1)->m_szPath,
                 "data/cloak/clothtexture/de/d1.dds");
    EXPECT_EQ(g_ClothTextureList.Texture(CClothTextureList::kDE, 2), nullptr);
    EXPECT_STREQ(g_ClothTextureList.Texture(CClothTextureList::kEL, 0)->m_szPath,
                 "data/cloak/clothtexture/el/e.dds");
    // Races are numbered in another order than the lists load, so a race has to go through
    // ListForRace to pick its list.
    EXPECT_EQ(CClothTextureList::ListForRace(0), CClothTextureList::kHU);
    EXPECT_EQ(CClothTextureList::ListForRace(1), CClothTextureList::kEL);
    EXPECT_EQ(CClothTextureList::ListForRace(2), CClothTextureList::kVI);
    EXPECT_EQ(CClothTextureList::ListForRace(3), CClothTextureList::kDE);
}

TEST_F(CloakListTest, ADamagedTextureListIsReportedAndKeepsNothing) {
    // The count is written as 3 with one name behind it. Even d0.dds, which is there, is dropped:
    // a list counts in full or not at all.
    AddFile("cloak/clothTexture/CLOTH_TEXTHRE_DE.CTL", WriteNameList({"d0.dds"}, 256, 3));
    Mount();
    EXPECT_EQ(g_ClothTextureList.Load(), 0);
    EXPECT_EQ(g_ClothTextureList.m_Counts[CClothTextureList::kDE], 0);
    EXPECT_EQ(LogLinesWith("CLOTH_TEXTHRE_DE.CTL"), 1u);
}

}  // namespace
}  // namespace model_test
