/*
 * Writes small NPC and quest data sets into an archive, loads them with CNPCFile and checks the
 * records, the lookups and the refusal of damaged input. Loading takes two steps: the enciphered
 * structure file creates the records, then a plain language file fills in their names and texts.
 * The second step relies on the first, since the counts in the language file must agree with the
 * records already loaded. Each test works in its own temporary directory, but the archive mount,
 * the cipher key and the file signature are global and are undone after every test.
 */
#include "state/npc_file.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "corelibs/qzcommon/enc.h"
#include "tables/sdata/data_file_header.h"
#include "tests/support/npc_file_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"

namespace velmor::test {
namespace {

const char kStructurePath[] = "NPC/NpcQuest.SData";
const char kTextName[] = "NpcQuestTrans_USA.SData";

class NpcFileTest : public ::testing::Test {
protected:
    // The key and signature must be the ones EncipherDataFile writes with, and they have to be in
    // place before a structure file is loaded.
    void SetUp() override {
        qzEnc::SetUserKey(kTestDataKey);
        SetDataFileSignature(kTestDataSignature);
        m_npc = std::make_unique<CNPCFile>();
    }
    // These three are program-wide, so leaving one set would let a later test pass or fail because
    // of this one.
    void TearDown() override {
        UnmountDataArchive();
        ClearDataFileSignature();
        qzEnc::Default().ClearKey();
    }

    // Adds or replaces one file, then writes the archive anew with all files so far and mounts it
    // again. Putting the same path twice therefore swaps that file and keeps the others, which
    // lets a test change only the texts after loading a set.
    void Put(const std::string& path, const Bytes& bytes) {
        m_files[path] = bytes;
        VelmorAsset::ArchiveWriter writer;
        for (const auto& [name, data] : m_files) {
            writer.AddFile(name, data);
        }
        writer.WriteFiles(m_dir / "data");
        ASSERT_TRUE(MountDataArchive()) << GetMountError();
    }

    // Both files of a set; whether both loads succeed.
    bool LoadSet(const NpcFileSpec& spec) {
        // Only the structure file is enciphered; the language file is stored as written. The &&
        // below keeps the texts from being loaded when the structure was refused.
        Put(kStructurePath, EncipherDataFile(WriteNpcQuestBody(spec)));
        Put(std::string("NPC/") + kTextName, WriteNpcQuestTexts(spec));
        return m_npc->Load() && m_npc->LoadNpcFile(kTextName);
    }

    TempDir m_dir;
    // MountDataArchive takes no path, so the archive is found through the working directory. This
    // member must stay below m_dir: it is built from that path, and it is destroyed first, before
    // the directory object.
    ScopedWorkingDirectory m_work{m_dir.Path()};
    std::map<std::string, Bytes> m_files;
    std::unique_ptr<CNPCFile> m_npc;
};

// Compares at least one field from each kind of record, from both files, so that a reader that
// slips by a few bytes shows up in a later section.
TEST_F(NpcFileTest, LoadsAWrittenSetWhole) {
    ASSERT_TRUE(LoadSet(SampleNpcFile()));

    ASSERT_EQ(m_npc->NpcType1Count(), 2u);
    const NPC_TYPE1* smith = m_npc->GetNpcType1(1);
    ASSERT_NE(smith, nullptr);
    EXPECT_EQ(smith->functionType, 117);
    EXPECT_EQ(smith->values[0], 0x01020304u);
    EXPECT_EQ(smith->pairs, (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(smith->quests.given, (std::vector<uint16_t>{1, 2}));
    EXPECT_EQ(smith->quests.taken, (std::vector<uint16_t>{2}));
    EXPECT_EQ(smith->name, "Smith");
    EXPECT_EQ(smith->text, "Smith says hello");

    const NPC_TYPE2* keeper = m_npc->GetNpcType2(1);
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(keeper->destinations[2].value, 3);
    EXPECT_EQ(keeper->destinations[2].values[2], 32u);
    EXPECT_EQ(keeper->destinations[2].lastValue, 33u);
    EXPECT_EQ(keeper->destinations[2].text, "South");

    EXPECT_EQ(m_npc->NpcCount(3), 2u);
    // The arguments are the id and then the type, so this is NPC 1 of type 13, the highest type
    // that can be looked up.
    ASSERT_NE(m_npc->GetNpc(1, 13), nullptr);
    EXPECT_EQ(m_npc->GetNpc(1, 13)->name, "Last");

    EXPECT_EQ(std::vector<uint16_t>(m_npc->GetItemGivenQuests(7, 12).begin(),
                                    m_npc->GetItemGivenQuests(7, 12).end()),
              std::vector<uint16_t>{1});
    EXPECT_EQ(m_npc->GetItemTakenQuests(7, 12).size(), 2u);
    EXPECT_EQ(m_npc->GetItemTakenQuests(7, 12)[1], 3);
    // Item type and item id are not interchangeable: 7, 12 has quests and 12, 7 has none. The pair
    // 255, 255 checks the far end of the table, where one quest takes the item and none gives it.
    EXPECT_TRUE(m_npc->GetItemGivenQuests(12, 7).empty());
    EXPECT_TRUE(m_npc->GetItemGivenQuests(255, 255).empty());
    ASSERT_EQ(m_npc->GetItemTakenQuests(255, 255).size(), 1u);

    ASSERT_EQ(m_npc->QuestCount(), 3u);
    const QUEST_INFO* rats = m_npc->GetQuest(1);
    ASSERT_NE(rats, nullptr);
    EXPECT_EQ(rats->name, "Rats");
    EXPECT_EQ(rats->results[5].nextQuest, 2);
    EXPECT_EQ(rats->results[5].text, "Well done");
    EXPECT_EQ(rats->texts[3], "Last words");
    // Stored maximum levels 60 and 70 mean 80.
    EXPECT_EQ(rats->maxLevel, 80);
    EXPECT_EQ(m_npc->GetQuest(2)->maxLevel, 80);
    EXPECT_EQ(m_npc->GetQuest(3)->maxLevel, 59);
}

TEST_F(NpcFileTest, LooksUpByIdAndName) {
    ASSERT_TRUE(LoadSet(SampleNpcFile()));
    // Ids start at 1, so 0 and the number after the last record both give null. GetNpc covers
    // types 3 to 13 only: type 2 has its own getter, and 14 is past the end.
    EXPECT_EQ(m_npc->GetNpcType1(0), nullptr);
    EXPECT_EQ(m_npc->GetNpcType1(3), nullptr);
    EXPECT_EQ(m_npc->GetNpcType2(2), nullptr);
    EXPECT_EQ(m_npc->GetNpc(1, 2), nullptr);
    EXPECT_EQ(m_npc->GetNpc(1, 14), nullptr);
    EXPECT_EQ(m_npc->GetNpc(3, 3), nullptr);
    EXPECT_EQ(m_npc->GetQuest(0), nullptr);
    EXPECT_EQ(m_npc->GetQuest(4), nullptr);
    EXPECT_EQ(m_npc->GetEvaluationText(1, 10, 0), nullptr);

    // Names are compared with case, and 0xFFFF stands for no match because 0 to 0xFFFE could be
    // taken for ids.
    EXPECT_EQ(m_npc->FindQuestByName("Wolves"), 2);
    EXPECT_EQ(m_npc->FindQuestByName("wolves"), 0xFFFF);
    struct Case {
        const char* name;
        bool found;
        uint8_t type;
        uint16_t id;
    };
    const Case cases[] = {
        {"Twin", true, 1, 2},  // type 1 comes before type 3
        {"Gatekeeper", true, 2, 1}, {"Guard", true, 3, 1},
        {"Last", true, 13, 1},      {"Nobody", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both start at 0, so the "Nobody" case also shows that a failed search leaves no stray
        // type or id behind.
        uint8_t type = 0;
        uint16_t id = 0;
        EXPECT_EQ(m_npc->FindNpcByName(c.name, type, id), c.found);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(id, c.id);
    }
}

// Each byte of the record holds its own offset modulo 256, so a field's value tells where it was
// read. A 16-bit field at offsets 23 and 24 reads 0x1817, as the low byte comes first.
TEST_F(NpcFileTest, ReadsEveryQuestFieldAtItsOffset) {
    NpcFileSpec spec;
    QuestSpec quest = MakeQuest(1, "Pattern");
    for (size_t i = 0; i < quest.record.size(); ++i) {
        quest.record[i] = static_cast<uint8_t>(i);
    }
    spec.quests = {quest};
    ASSERT_TRUE(LoadSet(spec));
    // The record is found as quest 1 although its stored id reads 0x0100, so GetQuest goes by
    // position in the file and not by the id field.
    const QUEST_INFO& q = *m_npc->GetQuest(1);
    EXPECT_EQ(q.id, 0x0100);
    EXPECT_EQ(q.raceRule, 6);
    EXPECT_EQ(q.jobFlags[5], 15);
    EXPECT_EQ(q.prerequisites[2], 0x1817);
    EXPECT_EQ(q.value, 0x1C1B1A19u);
    EXPECT_EQ(q.values[4], 0x33323130u);
    EXPECT_EQ(q.startKind, 52);
    EXPECT_EQ(q.startNpcId, 0x3736);
    EXPECT_EQ(q.startItem[4], 60);
    EXPECT_EQ(q.endKind, 67);
    EXPECT_EQ(q.endNpcId, 0x4645);
    EXPECT_EQ(q.requiredItems[2].count, 79);
    EXPECT_EQ(q.counterTarget, 80);
    EXPECT_EQ(q.counterTargets[0], 83);
    EXPECT_EQ(q.values16[1], 0x5554);
    EXPECT_EQ(q.flags[1], 88);
    EXPECT_EQ(q.results[0].value, 0x5A59);
    EXPECT_EQ(q.results[0].values32[1], 0x6E6D6C6Bu);
    // Results start at offset 89 and take 33 bytes each, so the sixth begins at 89 + 165 = 254.
    // Its first reward type lies 22 bytes further, at 276, which wraps to 20 in a byte.
    EXPECT_EQ(q.results[5].rewards[0].type, static_cast<uint8_t>(89 + 165 + 22));
    EXPECT_EQ(q.results[5].nextQuest, 0x1E1D);  // bytes 285, 286
}

// The position in the array is the language number, so 4 gives the USA name. The loop goes one
// step past the six languages at each end.
TEST(NpcTextFileNameTest, NamesTheSixLanguages) {
    const char* const names[] = {"",
                                 "NpcQuestTrans_GERMANY.SData",
                                 "NpcQuestTrans_FRANCE.SData",
                                 "NpcQuestTrans_ITALY.SData",
                                 "NpcQuestTrans_USA.SData",
                                 "NpcQuestTrans_BRAZIL.SData",
                                 "NpcQuestTrans_SPAIN.SData",
                                 ""};
    for (int language = 0; language < 8; ++language) {
        EXPECT_EQ(NpcTextFileName(language), names[language]) << language;
    }
    EXPECT_EQ(NpcTextFileName(-1), "");
    EXPECT_FALSE(CNPCFile().LoadNpcFile(NpcTextFileName(7)));
}

// Each case spoils one thing in an otherwise valid file, so the check it is named after is the one
// that has to catch it.
TEST_F(NpcFileTest, RejectsDamagedStructureFiles) {
    const Bytes body = WriteNpcQuestBody(SampleNpcFile());
    // Gives the first type-1 NPC a list of the chosen length, to try both sides of the limit: 101
    // entries are refused and 100 are accepted.
    auto withList = [](size_t listSize) {
        NpcFileSpec spec = SampleNpcFile();
        spec.type1[0].given.assign(listSize, 1);
        return EncipherDataFile(WriteNpcQuestBody(spec));
    };
    struct Case {
        const char* what;
        Bytes file;
    };
    std::vector<Case> cases;
    cases.push_back({"plain, no signature", body});
    Bytes wrongSignature = EncipherDataFile(body);
    wrongSignature[0] ^= 1;
    cases.push_back({"wrong signature", wrongSignature});
    Bytes badCrc = EncipherDataFile(body);
    badCrc[40] ^= 1;
    cases.push_back({"CRC mismatch", badCrc});
    Bytes longPlain = EncipherDataFile(body);
    // The length field in the header is changed after enciphering, so it claims 4096 bytes more
    // than the file holds.
    PutLE32(longPlain, 44, static_cast<uint32_t>(body.size() + 4096));
    cases.push_back({"plain length above the body", longPlain});
    Bytes headerOnly = EncipherDataFile(body);
    headerOnly.resize(64);
    cases.push_back({"header only", headerOnly});
    // Changed before enciphering, so signature and checksum are right and only the count itself
    // can give the file away. The cut quest below works the same way.
    Bytes bigCount = body;
    PutLE32(bigCount, 0, 0x10000000);
    cases.push_back({"count past the body", EncipherDataFile(bigCount)});
    Bytes shortBody(body.begin(), body.end() - 1);
    cases.push_back({"last quest cut", EncipherDataFile(shortBody)});
    cases.push_back({"list above 100", withList(101)});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put(kStructurePath, c.file);
        EXPECT_FALSE(m_npc->Load());
        // The cut file fails only at its last quest, after the NPCs have been read, so a failed
        // load must also discard what it had already taken in.
        EXPECT_EQ(m_npc->NpcType1Count(), 0u);
        EXPECT_EQ(m_npc->QuestCount(), 0u);
    }
    // The same object has been through all the failed loads, which shows that a refusal does not
    // prevent a later good load.
    Put(kStructurePath, withList(100));
    EXPECT_TRUE(m_npc->Load());
    EXPECT_EQ(m_npc->GetNpcType1(1)->quests.given.size(), 100u);
}

TEST_F(NpcFileTest, FailsWithoutTheStructureFile) {
    // An unrelated file keeps the archive mountable, so the failures come from the absent entries
    // and not from the mount.
    Put("NPC/Other.SData", {1, 2, 3});
    EXPECT_FALSE(m_npc->Load());
    EXPECT_FALSE(m_npc->LoadNpcFile(kTextName));
}

TEST_F(NpcFileTest, StopsTheLanguageFileAtACountMismatch) {
    NpcFileSpec spec = SampleNpcFile();
    ASSERT_TRUE(LoadSet(spec));
    // One type-3 NPC too many: the type-1 and type-2 texts stay, the later ones are not read.
    NpcFileSpec other = spec;
    other.type1[0].name = "Changed";
    other.quests[0].name = "Renamed";
    // The language file now counts three type-3 NPCs against two loaded ones. Texts are applied
    // while reading, so "Changed" is already in place when the mismatch stops the load, and the
    // quest names after it stay as they were.
    other.typed[0].push_back(MakeNpc(3, 3, "Extra"));
    Put(std::string("NPC/") + kTextName, WriteNpcQuestTexts(other));
    EXPECT_FALSE(m_npc->LoadNpcFile(kTextName));
    EXPECT_EQ(m_npc->GetNpcType1(1)->name, "Changed");
    EXPECT_EQ(m_npc->GetQuest(1)->name, "Rats");

    Bytes cut = WriteNpcQuestTexts(spec);
    // A single missing byte at the very end is enough to make the load fail.
    cut.resize(cut.size() - 1);
    Put(std::string("NPC/") + kTextName, cut);
    EXPECT_FALSE(m_npc->LoadNpcFile(kTextName));

    Bytes longText = WriteNpcQuestTexts(spec);
    // The length claims almost 4 GiB, so it has to be checked against the bytes left before any
    // text is read.
    PutLE32(longText, 4, 0xFFFFFFF0u);  // the first name's length
    Put(std::string("NPC/") + kTextName, longText);
    EXPECT_FALSE(m_npc->LoadNpcFile(kTextName));
}

// Load can also be given the player's active quests and a callback, which it calls before
// returning. No language file is needed for this.
TEST_F(NpcFileTest, AnnouncesActiveCounterQuests) {
    NpcFileSpec spec;
    for (uint8_t kind : {7, 8, 9, 6, 7}) {
        spec.quests.push_back(
            MakeQuest(static_cast<uint16_t>(spec.quests.size() + 1), "Q", 50, kind));
    }
    Put(kStructurePath, EncipherDataFile(WriteNpcQuestBody(spec)));
    CVector<QUEST_DATA> active;
    // Ids 1 to 3 have kinds 7, 8 and 9 with a running counter and are announced. Id 4 has kind 6,
    // id 5 has a zero counter, and 99 is not in the file, so these three are passed over without
    // failing the load.
    for (uint16_t id : {1, 2, 3, 4, 5, 99}) {
        auto* quest = new QUEST_DATA;
        quest->questId = id;
        quest->counters[0] = id == 5 ? 0 : 1;
        active.Add(quest);
    }
    std::vector<std::vector<int>> notices;
    ASSERT_TRUE(m_npc->Load(&active, [&](int group, int message, int value) {
        notices.push_back({group, message, value});
    }));
    // The third value is the quest's kind, not its id: quest 1 is reported as 7.
    EXPECT_EQ(notices, (std::vector<std::vector<int>>{{5, 38, 7}, {5, 38, 8}, {5, 38, 9}}));
}

}  // namespace
}  // namespace velmor::test
