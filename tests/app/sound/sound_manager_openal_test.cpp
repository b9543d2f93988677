// The sound manager on OpenAL Soft's null output (ALSOFT_DRIVERS=null): headless, real mixing.

#include <AL/al.h>
#include <gtest/gtest.h>

#include <chrono>

#include "app/sound/sound_manager.h"
#include "app/sound/sound_output.h"
#include "platform/audio/openal_sound_device.h"
#include "tests/app/sound/memory_sound_files.h"
#include "tests/support/eventually.h"
#include "tools/writers/wav_writer.h"

namespace {

using velmor::test::Eventually;

// Reads the values back from OpenAL itself, to check what the manager's units become there. The
// device must be the null output, as there may be no sound hardware.
TEST(SoundManagerOpenALTest, InitSetsTheListenerAndARealWavPlaysToItsEnd) {
    velmor::test::MemorySoundFiles files;
    // 0.05 s of a 16-bit mono tone.
    std::vector<uint8_t> data(2 * 1102);
    for (size_t i = 0; i < data.size(); i += 2) {
        // Sets the high byte of each little-endian sample, so the wave switches between 4096 and
        // -4096 every 20 samples.
        data[i + 1] = (i / 40) % 2 ? 0x10 : 0xF0;
    }
    files.Add("data/sound/beep.wav", velmor::test::WriteWav(1, 22050, 16, data));

    CSoundManager sound;
    ASSERT_TRUE(sound.Init());
    sound.SetEffectVolume(-2000);
    ASSERT_TRUE(sound.PlaySound({3, 0, 4}, "beep.wav", 10.0f));
    sound.Update(16);

    EXPECT_FLOAT_EQ(alGetFloat(AL_DOPPLER_FACTOR), 0.1f);
    EXPECT_FLOAT_EQ(alGetFloat(AL_SPEED_OF_SOUND), 343.3f);  // distance factor 1
    CSoundSampleSet* set = sound.GetNamePool().GetByName("beep.wav", false);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetPlayingCount(), 1u);
    // Read while the sound still plays, since the set and its source go away once it ends.
    const unsigned source = plat::OpenALSourceOf(*set->GetPlaying()[0]->GetBuffer());
    ASSERT_NE(source, 0u);
    ALfloat rolloff = 0;
    ALfloat gain = 0;
    ALfloat position[3] = {};
    alGetSourcef(source, AL_ROLLOFF_FACTOR, &rolloff);
    alGetSourcef(source, AL_GAIN, &gain);
    alGetSourcefv(source, AL_POSITION, position);
    EXPECT_FLOAT_EQ(rolloff, 2.0f);
    // Volumes are hundredths of a decibel, so -2000 is -20 dB, a gain of 0.1.
    EXPECT_NEAR(gain, 0.1f, 1e-5f);
    EXPECT_FLOAT_EQ(position[0], 3.0f);
    // The z axis is turned round for OpenAL's right-handed space: 4 becomes -4.
    EXPECT_FLOAT_EQ(position[2], -4.0f);

    // Each poll is a frame of 10 ms.
    EXPECT_TRUE(Eventually(
        [&] {
            sound.Update(10);
            // The set leaves the pool during an Update after its sound has ended, so an empty pool
            // shows both.
            return sound.GetNamePool().GetNamedCount() == 0;
        },
        velmor::test::kEventuallyLimit, std::chrono::milliseconds(10)))
        << "the sound ended and its set went";
    sound.Release();
    EXPECT_EQ(GetSoundDevice(), nullptr);
}

}  // namespace
