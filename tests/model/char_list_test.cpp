// The character part lists (.MLT): names, the meshes and textures they create, and damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "corelibs/qzcommon/byte_reader.h"
#include "model/char_list.h"
#include "tests/model/model_fixture.h"
#include "tools/writers/model_list_writer.h"

namespace model_test {
namespace {

class CharListTest : public ModelTest {
protected:
    // CharPartModelCount() fills global lists that live on after a test, and a loaded list is not
    // read again, so without ClearCharLists() a later test could see this one's data. Both clears
    // come before the base TearDown, while the fixture is still in place.
    void TearDown() override {
        list_.Clear();
        ClearCharLists();
        ModelTest::TearDown();
    }
    CCharListData list_;
};

// Each entry is a mesh index, a texture index and a kind. The first two entries fit the arrays;
// the third names mesh 5 of two and texture -1 on purpose. The texture "ab" is shorter than an
// extension, to exercise the mask name.
PartListSpec Cloth() {
    PartListSpec spec;
    spec.meshNames = {"huwf_lower01.3DC", "huwf_lower02.3DC"};
    spec.textureNames = {"cloth01.dds", "cloth02.dds", "ab"};
    spec.entries = {{0, 0, 1}, {1, 2, 0}, {5, -1, 3}};
    return spec;
}

struct PrefixCase {
    uint8_t race, sex, bodyKind;
    const char* prefix;
};

TEST_F(CharListTest, FileNamesFollowRaceSexBodyKindAndPart) {
    const PrefixCase prefixes[] = {
        {0, 0, 0, "humf"}, {0, 0, 1, "humm"}, {0, 1, 0, "huwf"}, {0, 1, 1, "huwm"},
        {1, 0, 0, "elmr"}, {1, 0, 1, "elmm"}, {1, 1, 0, "elwr"}, {1, 1, 1, "elwm"},
        {2, 0, 0, "vimr"}, {2, 0, 1, "vimm"}, {2, 1, 0, "viwr"}, {2, 1, 1, "viwm"},
        {3, 0, 0, "demf"}, {3, 0, 1, "demr"}, {3, 1, 0, "dewf"}, {3, 1, 1, "dewr"},
    };
    for (const PrefixCase& c : prefixes) {
        // FileName() takes part, body kind, race, sex, while the table is in the order race, sex,
        // body kind. All are small integers, so a swapped pair would compile without complaint.
        EXPECT_EQ(CCharListData::FileName(0, c.bodyKind, c.race, c.sex),
                  std::string(c.prefix) + "_upper.MLT")
            << int(c.race) << int(c.sex) << int(c.bodyKind);
    }
    // Body parts run from 0 to 5. The helmet has a constant of its own that does not follow on
    // from them: part 6 has no name, as checked below.
    const std::pair<int32_t, const char*> parts[] = {
        {0, "upper"},
        {1, "hand"},
        {2, "lower"},
        {3, "foot"},
        {4, "face"},
        {5, "hair"},
        {kHelmetPart, "helmet"},
    };
    for (const auto& [part, name] : parts) {
        EXPECT_EQ(CCharListData::FileName(part, 1, 2, 0), std::string("vimm_") + name + ".MLT");
    }
    EXPECT_STREQ(CCharListData::Folder(0), "data/Character/Human");
    EXPECT_STREQ(CCharListData::Folder(1), "data/Character/Elf");
    EXPECT_STREQ(CCharListData::Folder(2), "data/Character/Vile");
    EXPECT_STREQ(CCharListData::Folder(3), "data/Character/DeathEater");
    // An unknown part or body kind gives an empty string, not a null pointer as
    // CAniListData::FileName() does.
    EXPECT_EQ(CCharListData::FileName(6, 0, 0, 0), "");
    EXPECT_EQ(CCharListData::FileName(0, 2, 0, 0), "");
}

TEST_F(CharListTest, MaskNamesDropTheLastFourCharactersThereAre) {
    // Four characters are cut whatever they are, and a fixed ending is added, so "a.DDS" becomes
    // "a_M.dds" in lower case. A name with fewer than four loses all it has: "ab" leaves nothing
    // before "_M.dds".
    const std::pair<const char*, const char*> cases[] = {
        {"cloth01.dds", "cloth01_M.dds"},
        {"a.DDS", "a_M.dds"},
        {"abcd", "_M.dds"},
        {"ab", "_M.dds"},
        {"", "_M.dds"},
    };
    for (const auto& [name, mask] : cases) {
        EXPECT_EQ(CCharListData::MaskName(name), mask) << name;
    }
}

TEST_F(CharListTest, LoadPartCreatesAsynchronousMeshesAndTexturesWithoutReadingThem) {
    // Set before LoadPart(), because the meshes and textures take their loading mode when the list
    // creates them.
    g_Settings.ADVANCED.ASYNCLOAD = 1;
    AddFile("Character/Human/huwf_lower.MLT", WritePartList(Cloth()));
    Mount();
    // The arguments are part, body kind, race, sex: part 2 is "lower", and body kind 0, race 0,
    // sex 1 give "huwf".
    ASSERT_TRUE(list_.LoadPart(2, 0, 0, 1));
    EXPECT_TRUE(list_.IsLoaded());
    EXPECT_EQ(list_.m_nMeshCount, 2);
    EXPECT_EQ(list_.m_nTextureCount, 3);
    EXPECT_EQ(list_.m_nEntryCount, 3);

    ASSERT_EQ(list_.m_Meshes.size(), 2u);
    const C3DCMesh& mesh = *list_.m_Meshes[1];
    // The list stores bare file names; the race's folder and a 3DC or DDS subfolder are put in
    // front. None of these files is in the archive, and the load succeeds all the same because it
    // opens only the list.
    EXPECT_STREQ(mesh.m_szPath, "data/Character/Human/3DC/huwf_lower02.3DC");
    EXPECT_EQ(mesh.m_bAsyncLoad, 1);
    EXPECT_EQ(mesh.m_bShaderLayoutAllowed, 1);
    // The list creates its meshes without taking a reference to them. Loading starts with the
    // first reference, so nothing is held or queued yet.
    EXPECT_EQ(mesh.m_nRefCount, 0);
    EXPECT_FALSE(mesh.HoldsAnything());
    EXPECT_EQ(mesh.m_nAsyncRequest, 0u) << "nothing queued before a reference";

    ASSERT_EQ(list_.m_Textures.size(), 3u);
    // There is one mask for each texture, at the same index, so an entry's texture index finds
    // both.
    ASSERT_EQ(list_.m_MaskTextures.size(), 3u);
    EXPECT_STREQ(list_.m_Textures[0]->m_szPath, "data/Character/Human/DDS/cloth01.dds");
    EXPECT_STREQ(list_.m_MaskTextures[0]->m_szPath, "data/Character/Human/DDS/cloth01_M.dds");
    EXPECT_STREQ(list_.m_MaskTextures[2]->m_szPath, "data/Character/Human/DDS/_M.dds");
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(list_.m_Textures[i]->m_bBackground, 1);
        EXPECT_EQ(list_.m_MaskTextures[i]->m_bBackground, 1);
        EXPECT_FALSE(list_.m_Textures[i]->m_pTexture);
        EXPECT_EQ(list_.m_Textures[i]->m_nRefCount, 0);
    }

    const SCharListEntry* entry = list_.Entry(1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->meshIndex, 1);
    EXPECT_EQ(entry->textureIndex, 2);
    EXPECT_EQ(entry->kind, 0);
    EXPECT_EQ(list_.MeshOf(*entry), list_.m_Meshes[1].get());
    EXPECT_EQ(list_.TextureOf(*entry), list_.m_Textures[2].get());
    EXPECT_EQ(list_.MaskOf(*entry), list_.m_MaskTextures[2].get());
    // Entry 1 has kind 0, which an unread field could also show; the 1 here proves that the kind
    // comes from the file.
    EXPECT_EQ(list_.Entry(0)->kind, 1);
}

TEST_F(CharListTest, WithoutAsyncLoadingMeshesAndTexturesReadInTheForeground) {
    // The same list with the setting off: the flags that were 1 above must now be 0.
    g_Settings.ADVANCED.ASYNCLOAD = 0;
    AddFile("Character/DeathEater/dewr_helmet.MLT", WritePartList(Cloth()));
    Mount();
    ASSERT_TRUE(list_.LoadPart(kHelmetPart, 1, 3, 1));
    ASSERT_EQ(list_.m_Meshes.size(), 2u);
    EXPECT_STREQ(list_.m_Meshes[0]->m_szPath, "data/Character/DeathEater/3DC/huwf_lower01.3DC");
    EXPECT_EQ(list_.m_Meshes[0]->m_bAsyncLoad, 0);
    EXPECT_EQ(list_.m_Textures[1]->m_bBackground, 0);
    EXPECT_EQ(list_.m_MaskTextures[1]->m_bBackground, 0);
}

TEST_F(CharListTest, EntriesOutsideTheArraysNameNothing) {
    AddFile("Character/Human/humf_upper.MLT", WritePartList(Cloth()));
    Mount();
    ASSERT_TRUE(list_.LoadPart(0, 0, 0, 0));
    const SCharListEntry* entry = list_.Entry(2);
    // Indices outside the arrays do not make the load fail. The entry is there, and the lookups
    // answer null, so callers have to check each result.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(list_.MeshOf(*entry), nullptr) << "mesh 5 of 2";
    EXPECT_EQ(list_.TextureOf(*entry), nullptr) << "texture -1";
    EXPECT_EQ(list_.MaskOf(*entry), nullptr);
    EXPECT_EQ(list_.Entry(3), nullptr);
    EXPECT_EQ(list_.Entry(-1), nullptr);
}

TEST_F(CharListTest, ALoadedListIsNotReadAgainUntilCleared) {
    AddFile("Character/Elf/elwr_face.MLT", WritePartList(Cloth()));
    Mount();
    ASSERT_TRUE(list_.LoadPart(4, 0, 1, 1));
    const C3DCMesh* first = list_.m_Meshes[0].get();

    // With the archive gone a read would fail: the loaded list answers without one.
    UnmountDataArchive();
    // A failed read adds a line to the log, so an unchanged number of lines shows that no read was
    // tried.
    const size_t reports = logLines_.size();
    EXPECT_TRUE(list_.LoadPart(4, 0, 1, 1));
    EXPECT_EQ(list_.m_Meshes[0].get(), first);
    EXPECT_EQ(logLines_.size(), reports);

    list_.Clear();
    EXPECT_FALSE(list_.IsLoaded());
    EXPECT_EQ(list_.m_nMeshCount, 0);
    EXPECT_EQ(list_.m_nTextureCount, 0);
    EXPECT_EQ(list_.m_nEntryCount, 0);
    EXPECT_TRUE(list_.m_Meshes.empty() && list_.m_Textures.empty() &&
                list_.m_MaskTextures.empty() && list_.m_Entries.empty());
    // The archive is still unmounted, so this failure proves that Clear() made the list read its
    // file again. The one log line about the file comes from this attempt.
    EXPECT_FALSE(list_.LoadPart(4, 0, 1, 1)) << "after Clear the file is read again";
    EXPECT_EQ(LogLinesWith("elwr_face.MLT"), 1u);

    Mount();
    EXPECT_TRUE(list_.LoadPart(4, 0, 1, 1));
    EXPECT_EQ(list_.m_nEntryCount, 3);
}

TEST_F(CharListTest, ARaceAboveThreeLoadsNothingAndSucceeds) {
    Mount();
    // Success does not mean loaded: for race 4 there is nothing to read, and the call returns true
    // without a log line. Callers that need the data must ask IsLoaded(). An unknown part, by
    // contrast, is a failure.
    EXPECT_TRUE(list_.LoadPart(0, 0, 4, 0));
    EXPECT_FALSE(list_.IsLoaded());
    EXPECT_TRUE(logLines_.empty());
    EXPECT_FALSE(list_.LoadPart(7, 0, 0, 0)) << "no part 7";
}

// Bytes of the list with the int32 at a byte offset replaced.
std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, size_t offset, int32_t value) {
    // Copied with memcpy because the offset need not be a multiple of four; the tests use 7. The
    // offset and the four bytes after it must lie inside the vector, which is not checked here.
    // The vector is passed by value, so the caller's bytes stay as they were.
    std::memcpy(bytes.data() + offset, &value, sizeof value);
    return bytes;
}

TEST_F(CharListTest, DamagedListsFailAndLeaveTheListUnloaded) {
    PartListSpec wrongMagic = Cloth();
    wrongMagic.magic = "ML1";
    PartListSpec negativeMeshes = Cloth();
    negativeMeshes.meshCount = -1;
    PartListSpec hugeMeshes = Cloth();
    // 268,435,456 names would need a gibibyte for their length fields alone, so the count must be
    // refused against the bytes that are there.
    hugeMeshes.meshCount = 0x10000000;
    PartListSpec hugeTextures = Cloth();
    hugeTextures.textureCount = 1000;
    PartListSpec negativeEntries = Cloth();
    negativeEntries.entryCount = -3;
    PartListSpec entriesBeyondTheFile = Cloth();
    entriesBeyondTheFile.entryCount = 4;  // 48 bytes, 36 there
    PartListSpec longName = Cloth();
    longName.meshNames[0] = std::string(260, 'n');
    // "data/Character/Human/3DC/" and 235 characters make a 260-character path.
    PartListSpec longMeshPath = Cloth();
    longMeshPath.meshNames[0] = std::string(235, 'n');
    // The texture's own path fits; its mask's ("..._M.dds", two longer) does not.
    PartListSpec longMaskPath = Cloth();
    // The name has 233 characters and the folder 25, so the texture's path is 258 long and fits.
    // The mask swaps ".dds" for "_M.dds", which makes 260, one more than the field can hold.
    longMaskPath.textureNames[0] = std::string(229, 't') + ".dds";
    const std::vector<uint8_t> good = WritePartList(Cloth());
    std::vector<uint8_t> shortEntry = good;
    // An entry takes 12 bytes, so the last one is left with 10.
    shortEntry.resize(good.size() - 2);

    // Offset 7 in the patched cases is the length of the first mesh name, after three bytes of
    // magic and the four-byte mesh count.
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"wrong magic", WritePartList(wrongMagic)},
        {"no magic", {'M', 'L'}},
        {"negative mesh count", WritePartList(negativeMeshes)},
        {"mesh count beyond the file", WritePartList(hugeMeshes)},
        {"negative name length", Patched(good, 7, -5)},
        {"name length beyond the file", Patched(good, 7, 100000)},
        {"name of 260 characters", WritePartList(longName)},
        {"mesh path too long", WritePartList(longMeshPath)},
        {"mask path too long", WritePartList(longMaskPath)},
        {"texture count beyond the file", WritePartList(hugeTextures)},
        {"negative entry count", WritePartList(negativeEntries)},
        {"entries beyond the file", WritePartList(entriesBeyondTheFile)},
        {"short last entry", shortEntry},
    };
    // All cases go through the same list_, so each one also relies on the failure before it having
    // left nothing behind.
    for (const auto& [what, bytes] : cases) {
        qzByteReader reader(bytes);
        EXPECT_FALSE(list_.Read(reader, "data/Character/Human", false, true)) << what;
        // A bad value counts as a failure of the reader too, even when no bytes are missing, so a
        // caller can take the reason from the reader in either case.
        EXPECT_TRUE(reader.Failed()) << what;
        EXPECT_FALSE(list_.IsLoaded()) << what;
        EXPECT_TRUE(list_.m_Meshes.empty() && list_.m_Textures.empty() &&
                    list_.m_MaskTextures.empty() && list_.m_Entries.empty())
            << what;
        EXPECT_EQ(list_.m_nMeshCount + list_.m_nTextureCount + list_.m_nEntryCount, 0) << what;
    }

    // The longest names that still fit load.
    PartListSpec longest = Cloth();
    // 25 characters of folder and 234 of name make 259, which leaves room for the terminating zero
    // in a field of 260.
    longest.meshNames[0] = std::string(234, 'n');
    // The mask sets the limit here: 25 + 228 + 6 characters is 259, while the texture's own path
    // is two shorter.
    longest.textureNames[0] = std::string(228, 't') + ".dds";
    const std::vector<uint8_t> bytes = WritePartList(longest);
    qzByteReader reader(bytes);
    EXPECT_TRUE(list_.Read(reader, "data/Character/Human", false, true));
    EXPECT_EQ(std::strlen(list_.m_Meshes[0]->m_szPath), 259u);
    EXPECT_EQ(std::strlen(list_.m_MaskTextures[0]->m_szPath), 259u);
}

TEST_F(CharListTest, AWrongMagicInTheArchiveIsReportedOnce) {
    PartListSpec spec = Cloth();
    spec.magic = "ITM";
    AddFile("Character/Vile/viwm_hair.MLT", WritePartList(spec));
    Mount();
    EXPECT_FALSE(list_.LoadPart(5, 1, 2, 1));
    EXPECT_FALSE(list_.IsLoaded());
    // The report has to name the full path and the magic that was expected, and to appear once
    // rather than at several levels of the load.
    EXPECT_EQ(LogLinesWith("data/Character/Vile/viwm_hair.MLT"), 1u);
    EXPECT_EQ(LogLinesWith("ML2"), 1u);
}

TEST_F(CharListTest, ThePartModelCountIsTheBodyListsEntryCountLoadedOnFirstUse) {
    PartListSpec hairs = Cloth();
    // Resizing adds four default entries. A count of 7 cannot be mistaken for the three entries or
    // three textures of Cloth().
    hairs.entries.resize(7);
    AddFile("Character/Elf/elmm_hair.MLT", WritePartList(hairs));
    Mount();
    // The argument order differs between these two calls: CharPartModelCount() takes race, sex,
    // body kind, part, while CharBodyList() below takes race, sex, part, body kind. Asking for the
    // count is what loads the list.
    EXPECT_EQ(CharPartModelCount(1, 0, 1, 5), 7);
    const CCharListData* list = CharBodyList(1, 0, 5, 1);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->IsLoaded());
    // Body kind varies fastest, then part, sex and race: 1 + 2 * (5 + 6 * (0 + 2 * 1)) is index
    // 35. Helmets have their own array without the part, where race 3, sex 1, body kind 1 is index
    // 15.
    EXPECT_EQ(list, &g_CharBodyLists[1 + 2 * (5 + 6 * (0 + 2 * 1))]);
    EXPECT_EQ(CharHelmetList(3, 1, 1), &g_CharHelmetLists[1 + 2 * (1 + 2 * 3)]);

    // A missing file and an argument out of range both give 0, so the count alone does not tell
    // them apart.
    EXPECT_EQ(CharPartModelCount(1, 0, 1, 4), 0) << "no face list in the archive";
    EXPECT_EQ(CharPartModelCount(4, 0, 0, 5), 0);
    EXPECT_EQ(CharPartModelCount(0, 2, 0, 5), 0);
    EXPECT_EQ(CharPartModelCount(0, 0, 0, 6), 0);
    // The helmet is not a body part, so its lists are reached through CharHelmetList() and not
    // from here.
    EXPECT_EQ(CharBodyList(0, 0, kHelmetPart, 0), nullptr);

    // The lists themselves stay in their global arrays and only their contents go, so the pointer
    // from above can still be asked.
    ClearCharLists();
    EXPECT_FALSE(list->IsLoaded());
}

}  // namespace
}  // namespace model_test
