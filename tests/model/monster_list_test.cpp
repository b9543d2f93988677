// MON model lists: the records of each version read in order into one model each, and every
// damaged list loads no models.
#include <gtest/gtest.h>

#include <string>

#include "corelibs/qzcommon/byte_reader.h"
#include "model/monster_data.h"
#include "tests/model/monster_fixture.h"

namespace model_test {
namespace {

// Writes MON lists from specs and reads them into CMonsterData, first straight from bytes with
// Read and then by folder and name with Load from a mounted archive. Dragon fills the record with
// distinct values and leaves gaps among its names, so a value read into the wrong slot shows;
// Plain sets only a name. A good read replaces the models the list held, while a failed one leaves
// it with none.
MonsterRecordSpec Dragon() {
    MonsterRecordSpec r;
    r.name = "dragon";
    r.opacity = 200;
    r.animations = {"idle.ANI", "LOAD", "", "run.ANI", "a4", "a5", "a6", "a7", "die.ANI"};
    r.sounds = {"roar.wav", "s1.wav", "", "s3.wav"};
    r.effects = {"fire.EFT", "", "smoke.EFT", "e3.EFT", "e4.EFT"};
    r.parts = {{"body.3DC", "body.DDS"}, {"wing.3DC", ""}};
    r.height = 3.5f;
    r.attachments = {{4, 17}, {9, -2}};
    return r;
}

// A record that is valid as it stands. Tests put it before another record, or change one field of
// it, so that a failure has a single cause.
MonsterRecordSpec Plain(const std::string& name) {
    MonsterRecordSpec r;
    r.name = name;
    return r;
}

TEST_F(MonsterTest, EachVersionReadsItsRecordsInOrder) {
    struct Case {
        const char* magic;
        int32_t version;
        bool fifthEffect;
    };
    // The last character of the magic gives the version, counted from 0 at MO2. Only MO2 lacks the
    // fifth effect name.
    for (const Case c : {Case{"MO2", 0, false}, Case{"MO3", 1, true}, Case{"MO4", 2, true}}) {
        SCOPED_TRACE(c.magic);
        MonsterListSpec spec;
        spec.magic = c.magic;
        // Records vary in length, so the second one reads correctly only if the first was consumed
        // to its exact end.
        spec.records = {Plain("first"), Dragon()};
        const std::vector<uint8_t> bytes = WriteMonsterList(spec);
        qzByteReader reader(bytes);
        CMonsterData list(kMonsterKindNpc);
        ASSERT_TRUE(list.Read(reader)) << reader.Failure().what;
        EXPECT_EQ(reader.Remaining(), 0u) << "the whole list is read";
        EXPECT_EQ(list.m_nVersion, c.version);
        ASSERT_EQ(list.m_nCount, 2);
        ASSERT_NE(list.m_pModels, nullptr);

        const CMonsterModel& first = *list.GetModel(0);
        EXPECT_EQ(first.m_nIndex, 0);
        EXPECT_EQ(first.m_byOpacity, 255);
        EXPECT_EQ(first.m_nPartCount, 0);

        const CMonsterModel& m = *list.GetModel(1);
        EXPECT_EQ(m.m_nIndex, 1) << "the index is the position in the list";
        EXPECT_EQ(m.m_byKind, kMonsterKindNpc) << "the kind is the list's";
        EXPECT_EQ(m.m_byOpacity, 200);
        EXPECT_EQ(m.m_AnimationNames[0], "idle.ANI");
        // The word is kept like any other name; reading the list gives it no special treatment.
        EXPECT_EQ(m.m_AnimationNames[1], "LOAD");
        EXPECT_EQ(m.m_AnimationNames[8], "die.ANI");
        EXPECT_EQ(m.m_SoundNames[0], "roar.wav");
        EXPECT_EQ(m.m_SoundNames[3], "s3.wav");
        EXPECT_EQ(m.m_EffectNames[0], "fire.EFT");
        EXPECT_EQ(m.m_EffectNames[1], "") << "a zero length is no effect";
        EXPECT_EQ(m.m_EffectNames[3], "e3.EFT");
        // Dragon always names a fifth effect in its spec, so for MO2 the slot must stay empty and
        // the fields after it must still line up.
        EXPECT_EQ(m.m_EffectNames[4], c.fifthEffect ? "e4.EFT" : "")
            << "an MO2 record has four effect names";
        EXPECT_EQ(m.m_nPartCount, 2);
        EXPECT_EQ(m.m_MeshNames[1], "wing.3DC");
        EXPECT_EQ(m.m_TextureNames[0], "body.DDS");
        EXPECT_FLOAT_EQ(m.m_fHeight, 3.5f);
        ASSERT_EQ(m.m_nAttachmentCount, 2);
        EXPECT_EQ(m.GetAttachment(0).bone, 4);
        EXPECT_EQ(m.GetAttachment(0).effectId, 17);
        EXPECT_EQ(m.GetAttachment(1).effectId, -2);
        // There are two attachments, so 2 is the first index past the end. An index out of range
        // gives an entry with -1 in both fields, which a caller can tell from the real one whose
        // effect id is -2 by its bone.
        for (int32_t absent : {-1, 2, 10}) {
            EXPECT_EQ(m.GetAttachment(absent).bone, -1) << absent;
            EXPECT_EQ(m.GetAttachment(absent).effectId, -1) << absent;
        }
        // Unlike GetAttachment, GetModel answers an index out of range with null, so its callers
        // have to check the pointer.
        EXPECT_EQ(list.GetModel(2), nullptr);
        EXPECT_EQ(list.GetModel(-1), nullptr);
    }
}

// Every count and length is checked against what is left, and every name must fit its path.
TEST_F(MonsterTest, ADamagedListLoadsNoModels) {
    // Long enough that the name cannot fit in a path.
    const std::string longName(250, 'n');
    struct Case {
        const char* what;
        MonsterListSpec spec;
        const char* report;  // a part of the one report
    };
    std::vector<Case> cases;
    // The bad record comes second, after one that reads well. The failure therefore arrives when a
    // model has already been filled, and that one has to be discarded too.
    const auto withRecord = [](MonsterRecordSpec r) {
        MonsterListSpec spec;
        spec.records = {Plain("ok"), std::move(r)};
        return spec;
    };
    {
        MonsterListSpec spec;
        spec.magic = "MO5";
        cases.push_back({"a wrong magic", spec, "magic"});
    }
    {
        MonsterRecordSpec r = Plain("x");
        // All eleven parts are really written, so the bytes do not run out and only the check of
        // the count can refuse them.
        r.parts.assign(11, MonsterPartSpec{"p.3DC", "p.DDS"});
        cases.push_back({"11 parts", withRecord(r), "part count 11"});
    }
    {
        MonsterRecordSpec r = Plain("x");
        // Replaces only the number written, as the other count fields of the specs do.
        r.partCount = -1;
        cases.push_back({"a negative part count", withRecord(r), "part count -1"});
    }
    {
        MonsterListSpec spec = withRecord(Plain("x"));
        spec.count = -3;
        cases.push_back({"a negative model count", spec, "model count"});
    }
    {
        MonsterListSpec spec = withRecord(Plain("x"));
        // Only two records follow. The report has to name the model count, which shows that the
        // number is refused on its own and not after running out of bytes inside some record.
        spec.count = 1000000;
        cases.push_back({"more models than bytes", spec, "model count 1000000"});
    }
    {
        MonsterRecordSpec r = Plain("x");
        // Four times this number is exactly 2 to the 32nd, so with entries of a multiple of 4
        // bytes a size worked out in 32 bits would wrap to 0 and seem to fit.
        r.attachmentCount = 0x40000000;
        cases.push_back({"more attachments than bytes", withRecord(r), "attachment count"});
    }
    {
        MonsterRecordSpec r = Plain("x");
        r.attachmentCount = -1;
        cases.push_back({"a negative attachment count", withRecord(r), "attachment count"});
    }
    {
        MonsterRecordSpec r = Plain("x");
        r.parts = {{longName, "t.DDS"}};
        cases.push_back({"a mesh name too long for its path", withRecord(r), "does not fit"});
    }
    {
        MonsterRecordSpec r = Plain("x");
        r.animations[4] = longName;
        cases.push_back({"an animation name too long", withRecord(r), "does not fit"});
    }
    {
        MonsterRecordSpec r = Plain("x");
        r.effects[2] = longName;
        cases.push_back({"an effect name too long", withRecord(r), "does not fit"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMonsterData list;
        // The list first takes in two good models, so the checks after the bad read prove that
        // these are removed and not merely that nothing was added.
        const std::vector<uint8_t> before = WriteMonsterList(withRecord(Plain("before")));
        qzByteReader first(before);
        ASSERT_TRUE(list.Read(first));
        ASSERT_EQ(list.m_nCount, 2);
        const std::vector<uint8_t> bytes = WriteMonsterList(c.spec);
        qzByteReader reader(bytes);
        EXPECT_FALSE(list.Read(reader));
        EXPECT_EQ(list.m_nCount, 0);
        EXPECT_EQ(list.m_pModels, nullptr) << "the earlier models are gone too";
        // The report must give the reason meant by the case, because a list refused for some other
        // reason would also return false.
        EXPECT_NE(reader.Failure().what.find(c.report), std::string::npos) << reader.Failure().what;
    }

    // A string longer than the bytes left, and a list cut anywhere.
    const std::vector<uint8_t> whole = WriteMonsterList(withRecord(Dragon()));
    // Runs over every length short of the whole, from an empty list to one byte missing. Each cut
    // gets a new reader and a new list, so no state carries over.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        const std::vector<uint8_t> part(whole.begin(), whole.begin() + cut);
        qzByteReader reader(part);
        CMonsterData list;
        EXPECT_FALSE(list.Read(reader)) << "cut at " << cut;
        EXPECT_EQ(list.m_pModels, nullptr) << "cut at " << cut;
    }
}

TEST_F(MonsterTest, LoadReadsTheListFromItsFolderAndReplacesTheModels) {
    MonsterListSpec three;
    three.records = {Plain("a"), Plain("b"), Plain("c")};
    MonsterListSpec one;
    one.magic = "MO2";
    one.records = {Dragon()};
    // Paths given to the archive start below data/, while Load is called with the data/ folder in
    // front.
    AddFile("Monster/Monster.MON", WriteMonsterList(three));
    AddFile("Npc/Npc.MON", WriteMonsterList(one));
    MonsterListSpec bad;
    bad.magic = "XYZ";
    AddFile("Npc/Bad.MON", WriteMonsterList(bad));
    Mount();

    // The kind is fixed when the list is made; the folder and the file name come with each Load,
    // so one list can read from both folders.
    CMonsterData list(kMonsterKindMonster);
    ASSERT_TRUE(list.Load("data/Monster", "Monster.MON"));
    EXPECT_EQ(list.m_nCount, 3);
    EXPECT_EQ(list.GetModel(2)->m_nIndex, 2);
    ASSERT_TRUE(list.Load("data/Npc", "Npc.MON"));
    EXPECT_EQ(list.m_nCount, 1) << "the earlier models are deleted";
    // Version 0 comes from the MO2 magic of the second file, so the version is replaced together
    // with the models.
    EXPECT_EQ(list.m_nVersion, 0);

    // The file is found and opened but has a wrong magic. The model read from Npc.MON just before
    // must be gone afterwards.
    EXPECT_FALSE(list.Load("data/Npc", "Bad.MON"));
    EXPECT_EQ(list.m_pModels, nullptr);
    EXPECT_EQ(LogLinesWith("data/Npc/Bad.MON"), 1u) << "one report names the file";
    // A file that is not in the archive ends the same way as a damaged one: false, no models and a
    // single log line with its path.
    EXPECT_FALSE(list.Load("data/Npc", "Missing.MON"));
    EXPECT_EQ(list.m_pModels, nullptr);
    EXPECT_EQ(LogLinesWith("data/Npc/Missing.MON"), 1u);
}

}  // namespace
}  // namespace model_test
