/*
 * Tests CSoundSampleSet on a recording sound device with WAV files supplied by the fixture. Data
 * runs from a file through Load or LoadDuplicates into the buffers of the set, which can grow
 * later by duplicating a buffer it has. An instance leaves the free list through AcquireInstance
 * or TakeFreeInstance, is handed over with AddPlaying after Play, and comes back through Update
 * once its buffer has stopped, or through ReleaseInstance. The checks read the set's counters, the
 * device's call log and the recorded buffer bytes.
 */
#include "app/sound/sound_sample_set.h"

#include <gmock/gmock.h>

#include "tests/app/sound/sound_fixture.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using velmor::test::PatternBytes;
using velmor::test::WriteWav;

class SoundSampleSetTest : public velmor::test::SoundTest {};

TEST_F(SoundSampleSetTest, BuffersAreClearedToSilenceBeforeTheDataGoesIn) {
    struct Case {
        uint16_t bits;
        // The byte that fills a silent buffer: 8-bit PCM is unsigned and rests at 128, while
        // 16-bit PCM is signed and rests at 0.
        uint8_t silence;
    };
    for (const Case c : {Case{8, 0x80}, Case{16, 0x00}}) {
        SCOPED_TRACE(c.bits);
        // The disk gives only the first 4 of the 16 data bytes.
        m_files.Add("s/cut.wav", WriteWav(1, 22050, c.bits, PatternBytes(16)));
        m_files.FailReadsFrom("s/cut.wav", 44 + 4);
        CSoundSampleSet set;
        // A short read does not fail the load. The 12 bytes the file never gave must then hold
        // silence, or the buffer's tail would sound as noise.
        ASSERT_TRUE(set.Load("cut.wav", "s", false, true));
        const plat::RecordedSoundBuffer b = m_device->Buffer(m_device->CreatedBufferCount());
        std::vector<uint8_t> expected = PatternBytes(4);
        expected.resize(16, c.silence);
        EXPECT_EQ(b.bytes, expected);
    }
}

TEST_F(SoundSampleSetTest, LoadMakesOneFilledBufferAndRefusesEmptyOrMissingFiles) {
    AddWav("s/a.wav", 40);
    m_files.Add("s/empty.wav", WriteWav(1, 22050, 16, {}));
    CSoundSampleSet set;
    // The third argument asks for looping and the fourth for a set without 3D control; the log
    // line below shows 3d because the fourth is false.
    ASSERT_TRUE(set.Load("a.wav", "s", true, false));
    EXPECT_EQ(set.GetBufferCount(), 1u);
    EXPECT_EQ(set.GetFreeCount(), 1u);
    EXPECT_EQ(set.GetDataSize(), 40u);
    EXPECT_TRUE(set.IsLooping());
    EXPECT_EQ(set.GetFileName(), "a.wav");
    EXPECT_THAT(Log(), Contains("create #1 1ch 22050Hz 16bit 40B 3d mute-at-max hrtf-light"));
    EXPECT_EQ(m_device->Buffer(1).bytes, PatternBytes(40));

    CSoundSampleSet empty;
    EXPECT_FALSE(empty.Load("empty.wav", "s", false, false));
    CSoundSampleSet missing;
    EXPECT_FALSE(missing.Load("missing.wav", "s", false, false));
    EXPECT_EQ(m_device->CreatedBufferCount(), 1);
}

TEST_F(SoundSampleSetTest, LoadDuplicatesMakesCountBuffersOfTheFile) {
    AddWav("s/d.wav", 40);
    struct Case {
        int count;
        uint32_t buffers;
    };
    for (const Case c : {Case{0, 1}, Case{-5, 1}, Case{1, 1}, Case{3, 3}}) {
        SCOPED_TRACE(c.count);
        m_device->ClearLog();
        const int opensBefore = m_files.OpenCount("s/d.wav");
        CSoundSampleSet set;
        ASSERT_TRUE(set.LoadDuplicates("d.wav", "s", c.count, false));
        EXPECT_EQ(set.GetBufferCount(), c.buffers);
        EXPECT_EQ(set.GetFreeCount(), c.buffers);
        EXPECT_FALSE(set.IsLooping());
        // Default algorithm, no muting at the maximum distance.
        EXPECT_EQ(CountLog("16bit 40B 3d"), 1);
        // One log line gives the format while each buffer gets one with 3d: for a count of 3 that
        // is one created buffer and two duplicates.
        EXPECT_EQ(CountLog(" 3d"), static_cast<int>(c.buffers));
        EXPECT_EQ(CountLog("mute-at-max"), 0);
        EXPECT_EQ(CountLog("hrtf"), 0);
        const int last = m_device->CreatedBufferCount();
        // The buffers of this round are the newest ids: with 3 buffers and a last id of 6 they are
        // 4, 5 and 6.
        for (int id = last - static_cast<int>(c.buffers) + 1; id <= last; ++id) {
            EXPECT_EQ(m_device->Buffer(id).bytes, PatternBytes(40)) << id;
            EXPECT_TRUE(m_device->Buffer(id).desc.flags & plat::kSoundCtrl3D) << id;
        }
        // The header once, the data once.
        EXPECT_EQ(m_files.OpenCount("s/d.wav") - opensBefore, 2);
    }
}

TEST_F(SoundSampleSetTest, AFailedDuplicateKeepsTheBuffersAlreadyMade) {
    AddWav("s/d.wav");
    m_device->FailBufferCreation(1, 2);
    CSoundSampleSet set;
    // False does not mean an empty set here: two of the three buffers exist and stay with the set,
    // so the result alone does not tell whether it holds buffers.
    EXPECT_FALSE(set.LoadDuplicates("d.wav", "s", 3, false));
    EXPECT_EQ(set.GetBufferCount(), 2u);
    EXPECT_EQ(m_device->LiveBufferCount(), 2);

    m_device->FailLocks(true);
    CSoundSampleSet locked;
    EXPECT_FALSE(locked.LoadDuplicates("d.wav", "s", 2, true));
    // When the first buffer cannot be locked to take the data, nothing is kept, unlike a failure
    // at a later duplicate.
    EXPECT_EQ(locked.GetBufferCount(), 0u);
}

TEST_F(SoundSampleSetTest, NamesThatDoNotFitAreNotLoaded) {
    const std::string fits(CSoundSampleSet::kNameLimit - 1, 'n');
    const std::string tooLong(CSoundSampleSet::kNameLimit, 'n');
    AddWav("s/" + fits);
    AddWav("s/" + tooLong);
    for (bool duplicates : {false, true}) {
        SCOPED_TRACE(duplicates);
        auto load = [&](const std::string& name) {
            CSoundSampleSet set;
            return duplicates ? set.LoadDuplicates(name, "s", 2, false)
                              : set.Load(name, "s", false, false);
        };
        EXPECT_TRUE(load(fits));
        EXPECT_FALSE(load(tooLong));
    }
    // The name's length is checked before the file is touched, although a file of that name
    // exists.
    EXPECT_EQ(m_files.OpenCount("s/" + tooLong), 0);
    // Nor a path past its limit.
    const std::string folder(CSoundSampleSet::kPathLimit - 6, 'f');
    // The folder and the 6 characters of /a.wav make exactly kPathLimit characters, which is
    // already too long.
    AddWav(folder + "/a.wav");
    CSoundSampleSet set;
    EXPECT_FALSE(set.LoadDuplicates("a.wav", folder, 1, false));
}

TEST_F(SoundSampleSetTest, OverlappingPlaysOfANameLoadedSetGrowItByOneBufferEach) {
    AddWav("s/hit.wav");
    CSoundSampleSet set;
    ASSERT_TRUE(set.Load("hit.wav", "s", false, false));
    std::vector<CSoundInstance*> playing;
    for (int i = 0; i < 3; ++i) {
        CSoundInstance* instance = set.AcquireInstance();
        ASSERT_NE(instance, nullptr);
        ASSERT_TRUE(instance->Play());
        set.AddPlaying(instance);
        playing.push_back(instance);
    }
    EXPECT_EQ(set.GetBufferCount(), 3u);
    EXPECT_EQ(set.GetInUse(), 3u);
    // Every buffer made on demand is muted at its maximum distance, like the first.
    EXPECT_EQ(CountLog("3d mute-at-max hrtf-light"), 3);
    EXPECT_EQ(m_device->Buffer(3).bytes, PatternBytes(40));
    EXPECT_EQ(m_device->Buffer(3).duplicateOf, 1);

    m_device->StopAll();
    // False means that no instance is in use any longer: this one call found all three stopped and
    // freed them.
    EXPECT_FALSE(set.Update(16));
    EXPECT_EQ(set.GetFreeCount(), 3u);
    // The three stay with the set and serve the next plays.
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(set.AcquireInstance(), nullptr);
    }
    EXPECT_EQ(m_device->CreatedBufferCount(), 3);
    EXPECT_EQ(m_device->LiveBufferCount(), 3);
}

TEST_F(SoundSampleSetTest, TakeFreeInstanceNeverMakesABuffer) {
    AddWav("s/a.wav");
    CSoundSampleSet set;
    ASSERT_TRUE(set.LoadDuplicates("a.wav", "s", 2, false));
    EXPECT_NE(set.TakeFreeInstance(), nullptr);
    EXPECT_NE(set.TakeFreeInstance(), nullptr);
    EXPECT_EQ(set.TakeFreeInstance(), nullptr);
    EXPECT_EQ(m_device->CreatedBufferCount(), 2);
    // Taking an instance makes it count as in use, even though neither was played.
    EXPECT_EQ(set.GetInUse(), 2u);
}

TEST_F(SoundSampleSetTest, UpdateGivesStoppedInstancesBackAndCountsPlayingTime) {
    AddWav("s/a.wav");
    CSoundSampleSet set;
    ASSERT_TRUE(set.LoadDuplicates("a.wav", "s", 2, false));
    CSoundInstance* first = set.TakeFreeInstance();
    CSoundInstance* second = set.TakeFreeInstance();
    for (CSoundInstance* instance : {first, second}) {
        ASSERT_TRUE(instance->Play());
        set.AddPlaying(instance);
    }
    EXPECT_TRUE(set.Update(16));
    EXPECT_EQ(second->GetPlayingTime(), 16u);

    m_device->SetPlaying(1, false);
    // Here first goes back to the free list and second gains 20, from 16 to 36. The result stays
    // true as long as an instance is in use.
    EXPECT_TRUE(set.Update(20));
    EXPECT_EQ(set.GetInUse(), 1u);
    EXPECT_EQ(set.GetFreeCount(), 1u);
    EXPECT_EQ(set.GetPlayingCount(), 1u);
    EXPECT_FALSE(first->IsBusy());
    EXPECT_TRUE(second->IsBusy());
    EXPECT_EQ(second->GetPlayingTime(), 36u);
    EXPECT_EQ(set.TakeFreeInstance(), first);

    // The next update frees second, but first was taken without Play or AddPlaying; Update does
    // not give such an instance back, so ReleaseInstance has to.
    m_device->SetPlaying(2, false);
    EXPECT_TRUE(set.Update(20));  // `first` was taken again
    set.ReleaseInstance(first);
    set.ReleaseInstance(first);  // a second give-back changes nothing
    EXPECT_EQ(set.GetInUse(), 0u);
    EXPECT_EQ(set.GetFreeCount(), 2u);
    EXPECT_FALSE(set.Update(20));
}

TEST_F(SoundSampleSetTest, TwoDimensionalSetsMakeNo3DCalls) {
    AddWav("s/ui.wav");
    CSoundSampleSet set;
    ASSERT_TRUE(set.Load("ui.wav", "s", false, true));
    CSoundInstance* instance = set.AcquireInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_FALSE(instance->Is3D());
    instance->SetPosition({1, 2, 3});
    instance->SetDistances(5, 30);
    instance->Set3DParams({1, 2, 3}, {0, 0, 0}, 5, 30);
    ASSERT_TRUE(instance->Play());
    // ElementsAre wants the whole log, so a single 3D call from the setters above would add a line
    // and fail the test.
    EXPECT_THAT(Log(), ElementsAre("create #1 1ch 22050Hz 16bit 40B", "#1 lock 0+40", "#1 unlock",
                                   "#1 stop", "#1 play"));
    ASSERT_NE(set.AcquireInstance(), nullptr);
    EXPECT_THAT(Log(), Contains("duplicate #1 as #2"));
}

TEST_F(SoundSampleSetTest, ThreeDimensionalSettingsAreDeferred) {
    AddWav("s/a.wav");
    CSoundSampleSet set;
    ASSERT_TRUE(set.Load("a.wav", "s", true, false));
    CSoundInstance* instance = set.AcquireInstance();
    instance->Set3DParams({1, 2, 3}, {0, 0, 1}, 5, 30);
    ASSERT_TRUE(instance->Play());
    EXPECT_THAT(Log(), Contains("#1 position 1 2 3 deferred"));
    EXPECT_THAT(Log(), Contains("#1 velocity 0 0 1 deferred"));
    EXPECT_THAT(Log(), Contains("#1 min-distance 5 deferred"));
    EXPECT_THAT(Log(), Contains("#1 max-distance 30 deferred"));
    EXPECT_THAT(Log(), Contains("#1 play looping"));
    // Deferred settings reach the buffer only at a commit, and none has happened, so the applied
    // position is still the origin.
    EXPECT_EQ(m_device->Buffer(1).applied.position, (plat::SoundVector{0, 0, 0}));
}

TEST_F(SoundSampleSetTest, ALostBufferIsRestoredBeforeItIsFilled) {
    AddWav("s/a.wav");
    CSoundSampleSet set;
    ASSERT_TRUE(set.Load("a.wav", "s", false, false));
    m_device->SetLost(1, true);
    EXPECT_TRUE(FillSoundBuffer(set, *set.AcquireInstance()->GetBuffer()));
    EXPECT_THAT(Log(), Contains("#1 restore"));
    EXPECT_FALSE(m_device->Buffer(1).lost);
    m_device->FailStatus(true);
    // The instance above is still held, so this one gets another buffer; its state cannot be read,
    // which counts as failure and not as nothing to restore.
    EXPECT_FALSE(RestoreSoundBuffer(*set.AcquireInstance()->GetBuffer()));
}

}  // namespace
