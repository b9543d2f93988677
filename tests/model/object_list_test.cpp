// The item model lists (ITM, IT2): the entry forms, the meshes and textures they create, the
// placement index and damaged files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corelibs/qzcommon/byte_reader.h"
#include "model/object_list.h"
#include "model/static_mesh.h"
#include "tests/model/model_fixture.h"
#include "tools/writers/model_list_writer.h"

namespace model_test {
namespace {

class ObjectListTest : public ModelTest {
protected:
    // list_ is a member and would be destroyed only with the fixture object, after
    // ModelTest::TearDown has run. Clearing it first lets its meshes and textures go while the
    // base fixture is still set up.
    void TearDown() override {
        list_.Clear();
        ModelTest::TearDown();
    }
    CObjectData list_;
};

// The trail flag stays 0, so this entry takes the short form of 24 bytes: five fields of 4 bytes
// and the extra value.
ItemModelEntrySpec Plain() {
    ItemModelEntrySpec entry;
    entry.meshIndex = 1;
    entry.textureIndex = 0;
    entry.glowKind = -1;
    entry.trailBone = 7;
    entry.extraValue = 55;
    return entry;
}

// The trail flag adds a block of 16 bytes between the five fields and the extra value: 4 for the
// parameter, 3 for the colour, 1 for the byte and 4 for each of the two floats. That makes 40
// bytes.
ItemModelEntrySpec Trailed() {
    ItemModelEntrySpec entry;
    entry.meshIndex = 0;
    entry.textureIndex = 1;
    entry.glowKind = 2;
    entry.trailBone = 12;
    entry.trailEnabled = 1;
    entry.trailParam = -4;
    entry.trailColour = {10, 20, 30};
    entry.trailByte = 200;
    entry.trailStart = 0.25f;
    entry.trailEnd = 1.5f;
    entry.extraValue = -9;
    return entry;
}

// Mesh and texture counts differ, 2 and 3, so a list that mixed them up would not pass. The
// entries are a short and a long one in that order, which several damage cases below depend on.
ItemModelListSpec Swords(const char* magic) {
    ItemModelListSpec spec;
    spec.magic = magic;
    spec.meshNames = {"sword01.3DO", "sword02.3DO"};
    spec.textureNames = {"sword01.dds", "sword02.dds", "sword03.dds"};
    spec.entries = {Plain(), Trailed()};
    return spec;
}

TEST_F(ObjectListTest,
       EntriesAreTwentyFourBytesFortyWithTheTrailAndOneThousandTwentyFourMoreInIT2) {
    // The part before the entries is 3 bytes of magic, three counts of 4 bytes, and 4 + 12 bytes
    // per name: 95 bytes in all. The ITM list is then 95 + 64 = 159 bytes and the IT2 list 159 +
    // 2048 = 2207.
    const size_t names = 3 + 4 + 2 * (4 + 12) + 4 + 3 * (4 + 12) + 4;
    EXPECT_EQ(WriteItemModelList(Swords("ITM")).size(), names + 24 + 40);
    EXPECT_EQ(WriteItemModelList(Swords("IT2")).size(), names + 24 + 40 + 2 * 1024);
}

TEST_F(ObjectListTest, AnITMListGivesTheEntriesWithTheirTrailBlocks) {
    AddFile("Item/01.ITM", WriteItemModelList(Swords("ITM")));
    Mount();
    ASSERT_TRUE(list_.Load("01.ITM"));
    EXPECT_EQ(list_.m_nVersion, 0);
    EXPECT_EQ(list_.m_nMeshCount, 2);
    EXPECT_EQ(list_.m_nTextureCount, 3);
    ASSERT_EQ(list_.m_nEntryCount, 2);

    const SItemModelEntry& plain = *list_.Entry(0);
    EXPECT_EQ(plain.meshIndex, 1);
    // Indices, counts and flags must come out as written although the entries differ in length: a
    // wrong step over the first one would shift every field of the second.
    EXPECT_EQ(plain.textureIndex, 0);
    EXPECT_EQ(plain.glowKind, -1);
    EXPECT_EQ(plain.trailBone, 7u);
    EXPECT_EQ(plain.trailEnabled, 0u);
    EXPECT_EQ(plain.trailParam, 0);
    EXPECT_EQ(plain.extraValue, 55) << "read right after the five fields without a trail block";
    EXPECT_EQ(plain.hasPlacements, 0);

    const SItemModelEntry& trailed = *list_.Entry(1);
    EXPECT_EQ(trailed.glowKind, 2);
    EXPECT_EQ(trailed.trailBone, 12u);
    EXPECT_EQ(trailed.trailEnabled, 1u);
    EXPECT_EQ(trailed.trailParam, -4);
    EXPECT_EQ(trailed.trailColour[0], 10);
    EXPECT_EQ(trailed.trailColour[1], 20);
    EXPECT_EQ(trailed.trailColour[2], 30);
    EXPECT_EQ(trailed.trailByte, 200);
    EXPECT_FLOAT_EQ(trailed.trailStart, 0.25f);
    EXPECT_FLOAT_EQ(trailed.trailEnd, 1.5f);
    EXPECT_EQ(trailed.extraValue, -9);
    EXPECT_EQ(list_.Entry(2), nullptr);
}

TEST_F(ObjectListTest, AnIT2ListCarriesThirtyTwoPlacementsPerEntry) {
    ItemModelListSpec spec = Swords("IT2");
    // The index is 2 x 8 + 1 x 4 + 0 x 2 + 1 = 21.
    const int32_t index = CObjectData::PlacementIndex(2, 1, 0, 1);
    EXPECT_EQ(index, 21);
    spec.entries[1].placements.resize(kItemPlacementCount);
    // Slot 21 lies in the middle and slot 31 at the end, so both the step between placements and
    // the length of the table are checked. A placement takes 32 bytes: the bone, three floats of
    // position and four of rotation.
    spec.entries[1].placements[21] = {33, {1, 2, 3}, {0.5f, -0.5f, 0.25f, 0.75f}};
    spec.entries[1].placements[31] = {4, {9, 8, 7}, {0, 0, 0, 1}};
    AddFile("Item/19.ITM", WriteItemModelList(spec));
    Mount();
    ASSERT_TRUE(list_.Load("19.ITM"));
    EXPECT_EQ(list_.m_nVersion, 1);
    ASSERT_EQ(list_.m_nEntryCount, 2);
    // The first entry was given no placements, yet an IT2 list writes its 1024 bytes all the same.
    // The flag follows the version of the list, not the content.
    EXPECT_EQ(list_.Entry(0)->hasPlacements, 1);
    EXPECT_EQ(list_.Entry(0)->extraValue, 55);

    const SItemModelEntry& entry = *list_.Entry(1);
    EXPECT_EQ(entry.hasPlacements, 1);
    EXPECT_EQ(entry.extraValue, -9) << "the placements follow the extra value";
    const SItemPlacement& placement = entry.placements[index];
    EXPECT_EQ(placement.bone, 33);
    EXPECT_FLOAT_EQ(placement.position[0], 1);
    EXPECT_FLOAT_EQ(placement.position[2], 3);
    EXPECT_FLOAT_EQ(placement.rotation[0], 0.5f);
    EXPECT_FLOAT_EQ(placement.rotation[1], -0.5f);
    EXPECT_FLOAT_EQ(placement.rotation[3], 0.75f);
    EXPECT_EQ(entry.placements[31].bone, 4);
    EXPECT_FLOAT_EQ(entry.placements[31].position[1], 8);
    // The slot before the filled one is still 0, so an index that is off by one would be noticed.
    EXPECT_EQ(entry.placements[20].bone, 0);
}

TEST_F(ObjectListTest, ThePlacementIndexCoversRaceBSexAndHand) {
    // The weights are 8, 4, 2 and 1. The first argument runs from 0 to 3 and the others from 0 to
    // 1, which fills 0 to 31 without gaps. Any argument outside its range gives -1, so the result
    // has to be checked before it is used as an index.
    EXPECT_EQ(CObjectData::PlacementIndex(0, 0, 0, 0), 0);
    EXPECT_EQ(CObjectData::PlacementIndex(0, 0, 0, 1), 1);
    EXPECT_EQ(CObjectData::PlacementIndex(0, 0, 1, 0), 2);
    EXPECT_EQ(CObjectData::PlacementIndex(0, 1, 0, 0), 4);
    EXPECT_EQ(CObjectData::PlacementIndex(1, 0, 0, 0), 8);
    EXPECT_EQ(CObjectData::PlacementIndex(3, 1, 1, 1), 31);
    EXPECT_EQ(CObjectData::PlacementIndex(4, 0, 0, 0), -1);
    EXPECT_EQ(CObjectData::PlacementIndex(0, 2, 0, 0), -1);
    EXPECT_EQ(CObjectData::PlacementIndex(0, 0, -1, 0), -1);
    EXPECT_EQ(CObjectData::PlacementIndex(0, 0, 0, 2), -1);
}

TEST_F(ObjectListTest, MeshesAndTexturesAreCreatedWithTheirPathsButNotLoaded) {
    // Asynchronous loading is switched on to show that item meshes do not follow the setting.
    g_Settings.ADVANCED.ASYNCLOAD = 1;
    AddFile("Item/05.ITM", WriteItemModelList(Swords("ITM")));
    Mount();
    ASSERT_TRUE(list_.Load("05.ITM"));
    ASSERT_EQ(list_.m_Meshes.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const C3DOMesh& mesh = *list_.m_Meshes[i];
        EXPECT_STREQ(mesh.m_szPath,
                     i == 0 ? "data/Item/3DO/sword01.3DO" : "data/Item/3DO/sword02.3DO");
        EXPECT_EQ(mesh.m_bAsyncLoad, 0) << "item meshes load synchronously";
        // A count of 0 and empty buffers mean that loading a list costs no mesh or texture data.
        // Those wait for a first reference.
        EXPECT_EQ(mesh.m_nRefCount, 0);
        EXPECT_FALSE(mesh.m_pVertexBuffer);
        EXPECT_FALSE(mesh.m_pIndexBuffer);
    }
    ASSERT_EQ(list_.m_Textures.size(), 3u);
    EXPECT_STREQ(list_.m_Textures[2]->m_szPath, "data/Item/DDS/sword03.dds");
    for (const auto& texture : list_.m_Textures) {
        EXPECT_EQ(texture->m_bBackground, 0);
        EXPECT_EQ(texture->m_nRefCount, 0);
        EXPECT_FALSE(texture->m_pTexture);
    }
    const SItemModelEntry& entry = *list_.Entry(1);
    EXPECT_EQ(list_.MeshOf(entry), list_.m_Meshes[0].get());
    EXPECT_EQ(list_.TextureOf(entry), list_.m_Textures[1].get());
    // A copy with an index one past the two meshes and another below zero. Both lookups return
    // null, so an entry with bad indices can still be asked for its parts.
    SItemModelEntry outside = entry;
    outside.meshIndex = 2;
    outside.textureIndex = -1;
    EXPECT_EQ(list_.MeshOf(outside), nullptr);
    EXPECT_EQ(list_.TextureOf(outside), nullptr);
}

TEST_F(ObjectListTest, LoadReadsTheFileAgainAndClearEmptiesTheList) {
    // The first list has version 1 and two entries, the second version 0 and one entry, so
    // anything left over from the first load would show in either number.
    AddFile("Item/02.ITM", WriteItemModelList(Swords("IT2")));
    ItemModelListSpec one = Swords("ITM");
    one.entries.resize(1);
    AddFile("Item/03.ITM", WriteItemModelList(one));
    Mount();
    ASSERT_TRUE(list_.Load("02.ITM"));
    ASSERT_TRUE(list_.Load("03.ITM")) << "each load clears and reads";
    EXPECT_EQ(list_.m_nVersion, 0);
    EXPECT_EQ(list_.m_nEntryCount, 1);
    list_.Clear();
    EXPECT_EQ(list_.m_nMeshCount + list_.m_nTextureCount + list_.m_nEntryCount + list_.m_nVersion,
              0);
    EXPECT_TRUE(list_.m_Meshes.empty() && list_.m_Textures.empty() && list_.m_Entries.empty());

    EXPECT_FALSE(list_.Load("04.ITM"));
    EXPECT_EQ(LogLinesWith("data/Item/04.ITM"), 1u);
}

// The three counts are what the list holds after the failed read: parts that were complete before
// the damage are kept.
struct DamageCase {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t meshes, textures, entries;  // what stays until Clear
};

TEST_F(ObjectListTest, DamagedListsFailKeepingWhatWasReadBefore) {
    ItemModelListSpec wrongMagic = Swords("ITM");
    wrongMagic.magic = "IT3";
    ItemModelListSpec negativeMeshes = Swords("ITM");
    negativeMeshes.meshCount = -2;
    ItemModelListSpec hugeTextures = Swords("ITM");
    // The count is refused before any texture is made, although three valid names follow it, while
    // the two meshes read earlier stay.
    hugeTextures.textureCount = 0x7FFFFFFF;
    ItemModelListSpec longName = Swords("ITM");
    // The first texture name is valid, yet no texture is kept: the textures are taken over
    // together or not at all, unlike the entries, which stay one by one.
    longName.textureNames[1] = std::string(260, 't');
    // "data/Item/3DO/" and 246 characters make a 260-character path.
    ItemModelListSpec longPath = Swords("ITM");
    longPath.meshNames[0] = std::string(246, 'm');
    ItemModelListSpec negativeEntries = Swords("ITM");
    negativeEntries.entryCount = -1;
    ItemModelListSpec tooManyEntries = Swords("ITM");
    // A count is checked against the shortest form, 3 x 24 = 72 bytes, so this one fails before
    // the first entry is read.
    tooManyEntries.entryCount = 3;  // 72 bytes at least, 64 there
    ItemModelListSpec missingPlacements = Swords("IT2");
    // Here the bytes left, 64 + 2048, are more than 72, so the count passes and two entries are
    // read before the third finds nothing.
    missingPlacements.entryCount = 3;
    const std::vector<uint8_t> itm = WriteItemModelList(Swords("ITM"));
    // The cut takes the extra value, the end of the trail and half of its start. The first entry
    // is complete and stays.
    std::vector<uint8_t> shortTrail(itm.begin(), itm.end() - 10);
    const std::vector<uint8_t> it2 = WriteItemModelList(Swords("IT2"));
    std::vector<uint8_t> shortPlacements(it2.begin(), it2.end() - 4);
    // A trail flag on the last entry of an ITM list that has no trail block.
    ItemModelListSpec flagWithoutBlock = Swords("ITM");
    flagWithoutBlock.entries = {Trailed(), Plain()};
    std::vector<uint8_t> noBlock = WriteItemModelList(flagWithoutBlock);
    // The last 8 bytes are the trail flag and the extra value, so this sets the low byte of the
    // flag. The reader then looks for a block of 16 bytes where only 4 are left.
    noBlock[noBlock.size() - 8] = 1;

    const DamageCase cases[] = {
        {"wrong magic", WriteItemModelList(wrongMagic), 0, 0, 0},
        {"no magic", {'I', 'T'}, 0, 0, 0},
        {"negative mesh count", WriteItemModelList(negativeMeshes), 0, 0, 0},
        {"mesh path too long", WriteItemModelList(longPath), 0, 0, 0},
        {"texture count beyond the file", WriteItemModelList(hugeTextures), 2, 0, 0},
        {"texture name of 260 characters", WriteItemModelList(longName), 2, 0, 0},
        {"negative entry count", WriteItemModelList(negativeEntries), 2, 3, 0},
        {"entry count beyond the file", WriteItemModelList(tooManyEntries), 2, 3, 0},
        {"short trail block", shortTrail, 2, 3, 1},
        {"trail flag without its block", noBlock, 2, 3, 1},
        {"short placements", shortPlacements, 2, 3, 1},
        {"entries beyond the placements", WriteItemModelList(missingPlacements), 2, 3, 2},
    };
    for (const DamageCase& c : cases) {
        // The cases share list_ without a Clear between them. Several in a row expect 2 meshes,
        // not 4, so Read has to empty the list before it starts.
        qzByteReader reader(c.bytes);
        EXPECT_FALSE(list_.Read(reader)) << c.what;
        EXPECT_TRUE(reader.Failed()) << c.what;
        EXPECT_EQ(list_.m_nMeshCount, c.meshes) << c.what;
        // The count fields must agree with the containers even after a failure, since callers may
        // go by either.
        EXPECT_EQ(static_cast<int32_t>(list_.m_Meshes.size()), c.meshes) << c.what;
        EXPECT_EQ(list_.m_nTextureCount, c.textures) << c.what;
        EXPECT_EQ(static_cast<int32_t>(list_.m_Textures.size()), c.textures) << c.what;
        EXPECT_EQ(list_.m_nEntryCount, c.entries) << c.what;
        EXPECT_EQ(static_cast<int32_t>(list_.m_Entries.size()), c.entries) << c.what;
    }

    // The longest mesh name that still fits loads.
    ItemModelListSpec longest = Swords("ITM");
    // The folder takes 14 characters, so 245 more make a path of 259, one below the length that
    // was refused above. The read also shows that the list works again after the failures.
    longest.meshNames[0] = std::string(245, 'm');
    const std::vector<uint8_t> bytes = WriteItemModelList(longest);
    qzByteReader reader(bytes);
    EXPECT_TRUE(list_.Read(reader));
    EXPECT_EQ(std::string(list_.m_Meshes[0]->m_szPath).size(), 259u);
}

}  // namespace
}  // namespace model_test
