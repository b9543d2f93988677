/*
 * Checks short effects on the recording device: one-shot sounds by name, preloaded sounds by id,
 * weapon and ride preloads, and looping ambient sets. Sets loaded by name grow while busy and go
 * once idle, while sets loaded by id have a fixed number of buffers and drop a sound when all are
 * in use. 3D values are sent as deferred changes that take hold at the next Update, so tests read
 * the log right after a call and the applied values after an Update. Preloads depend on the memory
 * tier setting and on the fake world's item tables.
 */
#include <gmock/gmock.h>

#include "tests/app/sound/sound_manager_fixture.h"

namespace {

using ::testing::Contains;
using ::testing::IsSupersetOf;

class SoundEffectsTest : public velmor::test::SoundManagerTest {};

TEST_F(SoundEffectsTest, InitSetsTheListenerUpAndFailsWithoutADeviceOrListener) {
    EXPECT_THAT(Log(), IsSupersetOf({"create listener", "listener distance-factor 1 deferred",
                                     "listener doppler-factor 0.1 deferred",
                                     "listener rolloff-factor 2 deferred"}));
    // The factors were sent as deferred, so they can be read from the listener after an Update has
    // committed them.
    m_sound.Update(16);
    const plat::RecordedListener listener = m_device->Listener();
    EXPECT_FLOAT_EQ(listener.distanceFactor, 1.0f);
    EXPECT_FLOAT_EQ(listener.dopplerFactor, 0.1f);
    EXPECT_FLOAT_EQ(listener.rolloffFactor, 2.0f);

    m_sound.Release();
    // Release also takes the program's shared device away, so the Init calls below have to ask the
    // factory for one. The first gets a device without a listener, the second gets no device, and
    // both must return false.
    EXPECT_EQ(GetSoundDevice(), nullptr);
    m_device->FailListener(true);
    EXPECT_FALSE(m_sound.Init());
    SetSoundDeviceFactory([] { return nullptr; });
    EXPECT_FALSE(m_sound.Init());
}

// A range of exactly 1000 is a marker for a flat sound, not a distance. 999.9 and 1000.1 both give
// 3D, so this is a test for equality and not a threshold. The 3D distances are 5 and 30 whatever
// range is passed.
TEST_F(SoundEffectsTest, PlaySoundIs2DAtRangeOneThousandExactlyAnd3DOtherwise) {
    m_sound.SetEffectVolume(-700);
    struct Case {
        float range;
        bool is3D;
    };
    for (const Case c :
         {Case{1000.0f, false}, Case{999.9f, true}, Case{1000.1f, true}, Case{0.0f, true}}) {
        SCOPED_TRACE(c.range);
        // Starting over makes ui.wav load afresh. A set still loaded by that name would otherwise
        // be used again, with the 2D or 3D kind of the previous case.
        m_sound.Release();
        ASSERT_TRUE(m_sound.Init());
        AddWav("data/sound/ui.wav");
        m_device->ClearLog();
        ASSERT_TRUE(m_sound.PlaySound({1, 2, 3}, "ui.wav", c.range));
        // Ids count up from 1 over the life of the device, so the number of buffers created is
        // also the id of the newest one.
        const int id = m_device->CreatedBufferCount();
        const std::string buffer = "#" + std::to_string(id) + " ";
        EXPECT_EQ(m_device->Buffer(id).desc.flags & plat::kSoundCtrl3D,
                  c.is3D ? plat::kSoundCtrl3D : 0u);
        EXPECT_EQ(m_device->Buffer(id).volume, -700);
        EXPECT_TRUE(m_device->Buffer(id).playing);
        if (c.is3D) {
            EXPECT_THAT(Log(), IsSupersetOf({buffer + "position 1 2 3 deferred",
                                             buffer + "min-distance 5 deferred",
                                             buffer + "max-distance 30 deferred"}));
        } else {
            EXPECT_EQ(CountLog("position"), 0);
            EXPECT_EQ(CountLog("distance"), 0);
        }
    }
    EXPECT_FALSE(m_sound.PlaySound({}, "missing.wav", 1000.0f));
}

TEST_F(SoundEffectsTest, ThreeDimensionalChangesAreCommittedOncePerUpdate) {
    AddWav("data/sound/hit.wav");
    ASSERT_TRUE(m_sound.PlaySound({4, 5, 6}, "hit.wav", 10.0f));
    // The order is position, top, front, as the checks at the end show: the second vector becomes
    // the top and the third the front.
    m_sound.SetListener({1, 1, 1}, {0, 1, 0}, {1, 0, 0});
    // Both positions must still be at the origin, because the calls above merely queue their
    // values.
    EXPECT_EQ(m_device->Buffer(1).applied.position, (plat::SoundVector{0, 0, 0}));
    EXPECT_EQ(m_device->Listener().position, (plat::SoundVector{0, 0, 0}));
    const int commits = m_device->Listener().commitCount;
    m_sound.Update(16);
    // One commit covers the buffer and the listener together, so a frame never hears a new
    // listener against old sound positions.
    EXPECT_EQ(m_device->Listener().commitCount, commits + 1);
    EXPECT_EQ(m_device->Buffer(1).applied.position, (plat::SoundVector{4, 5, 6}));
    EXPECT_FLOAT_EQ(m_device->Buffer(1).applied.maxDistance, 30.0f);
    EXPECT_EQ(m_device->Listener().position, (plat::SoundVector{1, 1, 1}));
    EXPECT_EQ(m_device->Listener().front, (plat::SoundVector{1, 0, 0}));
    EXPECT_EQ(m_device->Listener().top, (plat::SoundVector{0, 1, 0}));
}

// All three plays overlap, so each finds the earlier buffers busy and the set grows to three. An
// Update while they play must keep the set. After they stop, the next one deletes it with its
// buffers.
TEST_F(SoundEffectsTest, NameLoadedSetsGrowWhileBusyAndGoOnceIdle) {
    AddWav("data/sound/step.wav");
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(m_sound.PlaySound({}, "step.wav", 5.0f));
    }
    EXPECT_EQ(m_sound.GetNamePool().GetByName("step.wav", false)->GetBufferCount(), 3u);
    m_sound.Update(16);
    EXPECT_EQ(m_sound.GetNamePool().GetNamedCount(), 1u);
    m_device->StopAll();
    m_sound.Update(16);
    EXPECT_EQ(m_sound.GetNamePool().GetNamedCount(), 0u);
    EXPECT_EQ(m_device->LiveBufferCount(), 0);
}

// With a range other than 1000 the sound must be within 30 units of the camera eye. The eye is at
// x = 10, so x = 41 is 31 away and is refused at range 999 but played at range 1000, which skips
// the distance test.
TEST_F(SoundEffectsTest, PlaySoundByIdHearsOnlyNearSoundsAndDropsThemWhenEveryBufferIsBusy) {
    AddWav("data/sound/roar.wav");
    ASSERT_NE(m_sound.GetIdPool().Load("roar.wav", SoundId(50, 7), 2, false), nullptr);
    m_world.eye = {10, 0, 0};
    const plat::SoundVector at31{41, 0, 0};
    EXPECT_FALSE(m_sound.PlaySoundById(at31, 50, 999.0f, 7));
    EXPECT_EQ(CountLog(" play"), 0);
    EXPECT_TRUE(m_sound.PlaySoundById(at31, 50, 1000.0f, 7));
    EXPECT_TRUE(m_sound.PlaySoundById({10, 30, 0}, 50, 999.0f, 7)) << "30 units is heard";
    EXPECT_FALSE(m_sound.PlaySoundById({}, 50, 1000.0f, 7)) << "both buffers busy";
    EXPECT_FALSE(m_sound.PlaySoundById({}, 50, 1000.0f, 8)) << "no such id";
    // The refused calls made no third buffer: a set loaded by id stays at the size it was given.
    EXPECT_EQ(m_device->CreatedBufferCount(), 2);
    EXPECT_THAT(Log(), Contains("#1 position 41 0 0 deferred"));

    m_device->StopAll();
    // Stopping the buffers is not enough by itself. Update is what hands ended instances back to
    // the set for the next play.
    m_sound.Update(16);
    EXPECT_TRUE(m_sound.PlaySoundById({}, 50, 1000.0f, 7));
    m_sound.UnloadSoundById(50, 7);
    EXPECT_FALSE(m_sound.PlaySoundById({}, 50, 1000.0f, 7));
}

// Supplies three attack and three hit files for each of two weapon words, with names such as
// ch_att_swordone001.wav. Slot 5 makes an item type count as a weapon here, and the group picks
// which files it loads. Types 1 and 45 share group 1 on purpose, to show what happens when two
// types want the same ids.
class WeaponPreloadTest : public velmor::test::SoundManagerTest {
protected:
    WeaponPreloadTest() {
        for (const char* kind : {"att", "hit"}) {
            for (const char* word : {"swordone", "crobow"}) {
                for (int k = 1; k <= 3; ++k) {
                    AddWav(std::string("data/sound/ch_") + kind + "_" + word + "00" +
                           std::to_string(k) + ".wav");
                }
            }
        }
        m_world.slots[1] = 5;
        m_world.groups[1] = 1;
        m_world.slots[45] = 5;
        m_world.groups[45] = 1;
        m_world.slots[14] = 5;
        m_world.groups[14] = 14;
        m_world.slots[16] = 7;  // not a weapon
        m_world.groups[16] = 1;
    }
};

TEST_F(WeaponPreloadTest, AWeaponClassLoadsItsAttackAndHitSoundsByMemoryTier) {
    struct Case {
        int tier;
        uint32_t buffers;
    };
    AddWav("data/sound/run_horse_ea01.wav");
    // Every tier above 0 keeps 5 buffers a sample; tier 0 keeps 3. Ride sounds count the same.
    for (const Case c : {Case{0, 3}, Case{1, 5}, Case{2, 5}, Case{3, 5}, Case{4, 5}}) {
        SCOPED_TRACE(c.tier);
        // Each tier needs its own manager, because a manager loads the sounds of an item type once
        // and would keep the buffer counts of the first tier.
        CSoundManager sound;
        ASSERT_TRUE(sound.Init());
        g_Settings.m_nMemoryTier = c.tier;
        sound.PreloadWeaponSounds(1);
        for (uint32_t k = 0; k < 3; ++k) {
            const std::string n = std::to_string(k + 1);
            // Attack sounds use the id groups 10 to 12 and hit sounds 13 to 15, one for each of
            // the three files. The second part of the id is the weapon's group.
            CSoundSampleSet* attack = sound.GetIdPool().Find(SoundId(10 + k, 1));
            CSoundSampleSet* hit = sound.GetIdPool().Find(SoundId(13 + k, 1));
            ASSERT_NE(attack, nullptr);
            ASSERT_NE(hit, nullptr);
            EXPECT_EQ(attack->GetFileName(), "ch_att_swordone00" + n + ".wav");
            EXPECT_EQ(hit->GetFileName(), "ch_hit_swordone00" + n + ".wav");
            EXPECT_EQ(attack->GetBufferCount(), c.buffers);
            EXPECT_EQ(hit->GetBufferCount(), c.buffers);
            EXPECT_FALSE(hit->Is2D());
        }
        EXPECT_EQ(sound.GetIdPool().GetIdCount(), 6u);
        // Just the first of the ride files was added, so the others fail to load. That must not
        // stop the one that exists.
        sound.PreloadRideSounds(0);
        CSoundSampleSet* ride = sound.GetIdPool().Find(SoundId(kSoundGroupRide, 0));
        ASSERT_NE(ride, nullptr);
        EXPECT_EQ(ride->GetBufferCount(), c.buffers);
    }
}

// Tier 0 keeps 3 buffers a sample, so three hits use them up. The fourth returns false and creates
// no buffer, since memory is what this tier saves.
TEST_F(WeaponPreloadTest, AFourthSimultaneousHitIsDroppedWithMemoryTierZero) {
    g_Settings.m_nMemoryTier = 0;
    m_sound.PreloadWeaponSounds(1);
    const int buffers = m_device->CreatedBufferCount();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(m_sound.PlaySoundById({}, 13, 1000.0f, 1)) << i;
    }
    EXPECT_FALSE(m_sound.PlaySoundById({}, 13, 1000.0f, 1));
    EXPECT_EQ(m_device->CreatedBufferCount(), buffers);
}

TEST_F(WeaponPreloadTest, TheCrossbowHasAttackSoundsOnlyAndEachTypeLoadsOnce) {
    m_sound.PreloadWeaponSounds(14);
    EXPECT_EQ(m_sound.GetIdPool().GetIdCount(), 3u);
    EXPECT_NE(m_sound.GetIdPool().Find(SoundId(12, 14)), nullptr);
    EXPECT_EQ(m_sound.GetIdPool().Find(SoundId(13, 14)), nullptr);
    // The hit file does exist in the fixture, so zero opens proves it was never asked for, not
    // that it failed to load.
    EXPECT_EQ(m_files.OpenCount("data/sound/ch_hit_crobow001.wav"), 0);

    const int opens = m_files.OpenCount("data/sound/ch_att_crobow001.wav");
    // After the unload the id is gone, yet a second preload of the same type neither opens the
    // file nor brings the id back. Code that unloads a weapon sound cannot count on preloading to
    // restore it.
    m_sound.UnloadSoundById(10, 14);
    m_sound.PreloadWeaponSounds(14);
    EXPECT_EQ(m_files.OpenCount("data/sound/ch_att_crobow001.wav"), opens);
    EXPECT_EQ(m_sound.GetIdPool().Find(SoundId(10, 14)), nullptr);

    // Another type of the same class has its own counter; its ids are already there.
    m_sound.PreloadWeaponSounds(1);
    const size_t count = m_sound.GetIdPool().GetIdCount();
    // Type 45 is preloaded for the first time but maps to group 1, whose six ids type 1 has just
    // loaded, so the count stays the same.
    m_sound.PreloadWeaponSounds(45);
    EXPECT_EQ(m_sound.GetIdPool().GetIdCount(), count);
    // Not a weapon: nothing.
    m_sound.PreloadWeaponSounds(16);
    EXPECT_EQ(m_sound.GetIdPool().GetIdCount(), count);
}

// The kind picks the id group, 40 plus the kind, and the place in the suffix list is the second
// part of the id. Kind 2 therefore puts run_puma_ea01.wav at (42, 0), and kind 0 puts
// run_horse_wa03.wav at (40, 11).
TEST_F(SoundEffectsTest, RideKindsLoadTheirRunningSounds) {
    const char* suffixes[] = {"ea01", "ea02", "ea03", "gr01", "gr02", "gr03",
                              "st01", "st02", "st03", "wa01", "wa02", "wa03"};
    for (const char* prefix : {"run_horse_", "run_puma_", "run_baslk_"}) {
        for (const char* suffix : suffixes) {
            AddWav(std::string("data/sound/") + prefix + suffix + ".wav");
        }
    }
    g_Settings.m_nMemoryTier = 2;
    m_sound.PreloadRideSounds(2);
    EXPECT_EQ(m_sound.GetIdPool().GetIdCount(), 12u);
    for (uint32_t i = 0; i < 12; ++i) {
        CSoundSampleSet* set = m_sound.GetIdPool().Find(SoundId(42, i));
        ASSERT_NE(set, nullptr) << i;
        EXPECT_EQ(set->GetFileName(), std::string("run_puma_") + suffixes[i] + ".wav");
        EXPECT_EQ(set->GetBufferCount(), 5u);
    }
    // Repeating a kind adds nothing, and neither do 4 and -1, for which no sounds are loaded.
    m_sound.PreloadRideSounds(2);
    m_sound.PreloadRideSounds(4);
    m_sound.PreloadRideSounds(-1);
    EXPECT_EQ(m_sound.GetIdPool().GetIdCount(), 12u);
    m_sound.PreloadRideSounds(0);
    EXPECT_NE(m_sound.GetIdPool().Find(SoundId(40, 11)), nullptr);
    EXPECT_EQ(m_sound.GetIdPool().Find(SoundId(40, 11))->GetFileName(), "run_horse_wa03.wav");
}

TEST_F(SoundEffectsTest, AmbientSetsAreFoundByNameAndLoadedIn3DFromTheBackFolder) {
    AddWav("data/sound/back/wind.wav");
    CSoundSampleSet* wind = m_sound.GetAmbientSet("wind.wav", true);
    ASSERT_NE(wind, nullptr);
    EXPECT_TRUE(wind->IsLooping());
    EXPECT_FALSE(wind->Is2D());
    // The same pointer comes back although the second argument differs, so a set that is already
    // loaded keeps the looping it was loaded with.
    EXPECT_EQ(m_sound.GetAmbientSet("wind.wav", false), wind);
    EXPECT_EQ(m_sound.GetAmbientSet("none.wav", true), nullptr);
    // The name that failed to load leaves no empty entry behind.
    EXPECT_EQ(m_sound.GetAmbientSetCount(), 1u);
}

}  // namespace
