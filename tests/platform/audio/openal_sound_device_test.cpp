// The OpenAL device on OpenAL Soft's null output (ALSOFT_DRIVERS=null), so it runs headless.

#include "platform/audio/openal_sound_device.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tests/support/eventually.h"

namespace {

using plat::SoundApply;
using plat::SoundBufferDesc;
using plat::SoundVector;
using velmor::test::Eventually;

// Gives each test a device of its own, plus helpers that make filled buffers and query OpenAL
// directly. Asking OpenAL rather than the device shows what really reached the source, and does
// not set off any work the device does in its own queries.
class OpenALSoundDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        m_device = plat::CreateOpenALSoundDevice(&error);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use m_device
        // without a check.
        ASSERT_TRUE(m_device) << error;
    }

    // A filled buffer: mono, 16-bit, 22050 Hz, `samples` samples of a quiet square wave.
    std::unique_ptr<plat::ISoundBuffer> Make(uint32_t samples, uint32_t flags) {
        SoundBufferDesc desc;
        desc.format = {1, 22050, 16};
        // Two bytes a sample, since the format is mono with 16 bits.
        desc.byteSize = samples * 2;
        desc.flags = flags;
        auto buffer = m_device->CreateBuffer(desc);
        if (!buffer) {
            return nullptr;
        }
        uint8_t* bytes = buffer->Lock(0, desc.byteSize);
        if (!bytes) {
            return nullptr;
        }
        for (uint32_t i = 0; i < samples; ++i) {
            // The sign flips every 50 samples, a period of 100, which at 22050 Hz is a tone of
            // about 220 Hz.
            const int16_t v = (i / 50) % 2 ? 1000 : -1000;
            std::memcpy(bytes + 2 * i, &v, 2);
        }
        // The buffer counts as filled only after a successful Unlock. If that fails, the caller
        // gets null like for the failures above, and the buffer is freed on return.
        return buffer->Unlock() ? std::move(buffer) : nullptr;
    }

    static float Gain(plat::ISoundBuffer& b) {
        // No valid gain is negative. If the buffer has no source, the query leaves the -1 in place
        // and the comparison in the test fails.
        ALfloat gain = -1;
        alGetSourcef(plat::OpenALSourceOf(b), AL_GAIN, &gain);
        return gain;
    }

    // The state of the buffer's OpenAL source, read past the device (0 without a source).
    static ALint SourceState(plat::ISoundBuffer& b) {
        const ALuint source = plat::OpenALSourceOf(b);
        // 0 is none of OpenAL's source states, so a buffer without a source compares as neither
        // playing nor stopped.
        ALint state = 0;
        if (source != 0) {
            alGetSourcei(source, AL_SOURCE_STATE, &state);
        }
        return state;
    }

    // Waits until the mixer has played `samples` samples of a second buffer of its own: time
    // passes for the sound without a fixed sleep.
    bool MixerPlays(ALint samples) {
        auto witness = Make(22050, plat::kSoundCtrlVolume);  // 1 s
        if (!witness || !witness->Play(false)) {
            return false;
        }
        const ALuint source = plat::OpenALSourceOf(*witness);
        return Eventually([&] {
            ALint offset = 0;
            alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
            // A stopped source reports offset 0, so without this test a witness that ended between
            // two polls would never satisfy the condition. It plays once without looping, so
            // having stopped means all 22050 samples went by; `samples` must not exceed that.
            return offset >= samples || SourceState(*witness) == AL_STOPPED;
        });
    }

    static SoundVector SourcePosition(plat::ISoundBuffer& b) {
        ALfloat p[3] = {};
        alGetSourcefv(plat::OpenALSourceOf(b), AL_POSITION, p);
        return {p[0], p[1], p[2]};
    }

    // Buffers and listeners are locals of the test bodies, so they are destroyed before the
    // device.
    std::unique_ptr<plat::ISoundDevice> m_device;
};

TEST_F(OpenALSoundDeviceTest, ABufferPlaysToItsEndAndStops) {
    auto buffer = Make(2205, plat::kSoundCtrlVolume);  // 0.1 s
    ASSERT_TRUE(buffer);
    ASSERT_TRUE(buffer->Play(false));
    EXPECT_TRUE(buffer->IsPlaying());
    EXPECT_TRUE(Eventually([&] { return !buffer->IsPlaying(); }));
    // It plays again from the start.
    ASSERT_TRUE(buffer->Play(true));
    uint32_t status = 0;
    ASSERT_TRUE(buffer->GetStatus(status));
    // Exact equality: no other status bit may be set. Because the sound loops, it cannot reach its
    // end before the status is read.
    EXPECT_EQ(status, plat::kSoundStatusPlaying | plat::kSoundStatusLooping);
    EXPECT_TRUE(buffer->Stop());
    EXPECT_FALSE(buffer->IsPlaying());
}

// Volumes are hundredths of a decibel: -2000 is -20 dB, a gain of 10^-1 = 0.1, and -1000 gives
// 10^-0.5 = 0.316228. The accepted range runs from -10000 to 0.
TEST_F(OpenALSoundDeviceTest, VolumeIsAGainOfTenToTheVolumeOver2000) {
    auto buffer = Make(22050, plat::kSoundCtrlVolume);
    ASSERT_TRUE(buffer);
    // Looping keeps the buffer on its source for the whole test, so Gain has something to read.
    ASSERT_TRUE(buffer->Play(true));
    const struct {
        int32_t volume;
        float gain;
    } cases[] = {{0, 1.0f}, {-2000, 0.1f}, {-1000, 0.316228f}, {-6000, 0.001f}, {-10000, 1e-5f}};
    for (const auto& c : cases) {
        ASSERT_TRUE(buffer->SetVolume(c.volume)) << c.volume;
        // The tolerance scales with the gain. A fixed 1e-5 would accept a gain of 0 for the last
        // case.
        EXPECT_NEAR(Gain(*buffer), c.gain, c.gain * 1e-4f) << c.volume;
    }
    // A known value inside the range, so that the checks below can tell that a refused volume
    // changes neither the stored volume nor the source.
    ASSERT_TRUE(buffer->SetVolume(-2000));
    EXPECT_FALSE(buffer->SetVolume(1));
    EXPECT_FALSE(buffer->SetVolume(-10001));
    EXPECT_EQ(buffer->GetVolume(), -2000);
    EXPECT_NEAR(Gain(*buffer), 0.1f, 1e-5f);
}

TEST_F(OpenALSoundDeviceTest, DeferredSettingsWaitForTheCommit) {
    auto listener = m_device->CreateListener();
    ASSERT_TRUE(listener);
    auto buffer = Make(22050, plat::kSoundCtrlVolume | plat::kSoundCtrl3D);
    ASSERT_TRUE(buffer);
    ASSERT_TRUE(buffer->Play(true));

    // Two settings go through the buffer and two through the listener, to show that one commit on
    // the listener applies both kinds. Until then OpenAL must still hold its defaults: position 0
    // and Doppler factor 1.
    ASSERT_TRUE(buffer->SetPosition({1, 2, 3}, SoundApply::kDeferred));
    ASSERT_TRUE(buffer->SetMinDistance(5, SoundApply::kDeferred));
    ASSERT_TRUE(listener->SetDopplerFactor(0.1f, SoundApply::kDeferred));
    ASSERT_TRUE(listener->SetRolloffFactor(2.0f, SoundApply::kDeferred));
    EXPECT_EQ(SourcePosition(*buffer), (SoundVector{0, 0, 0}));
    EXPECT_FLOAT_EQ(alGetFloat(AL_DOPPLER_FACTOR), 1.0f);

    ASSERT_TRUE(listener->CommitDeferredSettings());
    // Left-handed game coordinates become OpenAL's right-handed ones.
    EXPECT_EQ(SourcePosition(*buffer), (SoundVector{1, 2, -3}));
    ALfloat reference = 0;
    ALfloat rolloff = 0;
    alGetSourcef(plat::OpenALSourceOf(*buffer), AL_REFERENCE_DISTANCE, &reference);
    // The rolloff factor is set once on the listener but kept by OpenAL for each source, so the
    // commit has to carry it to the buffer's source.
    alGetSourcef(plat::OpenALSourceOf(*buffer), AL_ROLLOFF_FACTOR, &rolloff);
    EXPECT_FLOAT_EQ(reference, 5.0f);
    EXPECT_FLOAT_EQ(rolloff, 2.0f);
    EXPECT_FLOAT_EQ(alGetFloat(AL_DOPPLER_FACTOR), 0.1f);
    EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_EXPONENT_DISTANCE_CLAMPED);

    // Settings given for now take effect at once.
    ASSERT_TRUE(buffer->SetPosition({4, 5, 6}, SoundApply::kNow));
    EXPECT_EQ(SourcePosition(*buffer), (SoundVector{4, 5, -6}));
}

TEST_F(OpenALSoundDeviceTest, AMutedBufferIsSilentBeyondItsMaximumDistance) {
    auto listener = m_device->CreateListener();
    auto muted =
        Make(22050, plat::kSoundCtrlVolume | plat::kSoundCtrl3D | plat::kSoundMute3DAtMaxDistance);
    auto plain = Make(22050, plat::kSoundCtrlVolume | plat::kSoundCtrl3D);
    ASSERT_TRUE(listener && muted && plain);
    // Both buffers are set up alike, 40 units from the origin with a maximum distance of 30; only
    // the mute flag differs.
    for (auto* b : {muted.get(), plain.get()}) {
        ASSERT_TRUE(b->SetVolume(-2000));
        ASSERT_TRUE(b->SetMaxDistance(30, SoundApply::kNow));
        ASSERT_TRUE(b->SetPosition({0, 0, 40}, SoundApply::kNow));
        ASSERT_TRUE(b->Play(true));
    }
    EXPECT_FLOAT_EQ(Gain(*muted), 0.0f);
    // AL_GAIN is the source's own gain without distance attenuation, so the plain buffer still
    // reads as 0.1 even though it is beyond its maximum.
    EXPECT_NEAR(Gain(*plain), 0.1f, 1e-5f);

    // The listener comes near: heard again once the move is committed.
    ASSERT_TRUE(listener->SetPosition({0, 0, 25}, SoundApply::kDeferred));
    // The new distance is 40 - 25 = 15, within the 30, but the deferred move must not lift the
    // mute yet.
    EXPECT_FLOAT_EQ(Gain(*muted), 0.0f);
    ASSERT_TRUE(listener->CommitDeferredSettings());
    EXPECT_NEAR(Gain(*muted), 0.1f, 1e-5f);
}

TEST_F(OpenALSoundDeviceTest, TwoDimensionalBuffersRefuse3DSettings) {
    auto buffer = Make(100, plat::kSoundCtrlVolume);
    ASSERT_TRUE(buffer);
    EXPECT_FALSE(buffer->Is3D());
    EXPECT_FALSE(buffer->SetPosition({1, 2, 3}, SoundApply::kNow));
    // A deferred setting is refused at the call as well, not first at the commit.
    EXPECT_FALSE(buffer->SetMinDistance(5, SoundApply::kDeferred));
}

TEST_F(OpenALSoundDeviceTest, FormatsItCannotPlayFailAtCreation) {
    struct Case {
        const char* name;
        plat::SoundFormat format;
        uint32_t bytes;
        uint32_t flags;
    };
    // 300 bytes are whole frames in each format listed with that size (frames of 2, 3, 4 or 6
    // bytes), so the size is not what makes those fail. 0x10000000 is exactly 256 MB, so the limit
    // itself is already refused. Stereo fails in 3D because OpenAL places only mono sounds in
    // space.
    const Case cases[] = {
        {"24-bit", {1, 22050, 24}, 300, plat::kSoundCtrlVolume},
        {"3 channels", {3, 22050, 16}, 300, plat::kSoundCtrlVolume},
        {"0 Hz", {1, 0, 16}, 300, plat::kSoundCtrlVolume},
        {"over 200000 Hz", {1, 200001, 16}, 300, plat::kSoundCtrlVolume},
        {"empty", {1, 22050, 16}, 0, plat::kSoundCtrlVolume},
        {"over 256 MB", {1, 22050, 16}, 0x10000000, plat::kSoundCtrlVolume},
        {"stereo in 3D", {2, 22050, 16}, 300, plat::kSoundCtrlVolume | plat::kSoundCtrl3D},
    };
    for (const Case& c : cases) {
        SoundBufferDesc desc;
        desc.format = c.format;
        desc.byteSize = c.bytes;
        desc.flags = c.flags;
        EXPECT_FALSE(m_device->CreateBuffer(desc)) << c.name;
    }
    // An odd size plays its whole frames.
    SoundBufferDesc odd;
    odd.format = {2, 11025, 8};
    // A stereo 8-bit frame is 2 bytes, so 301 bytes are 150 frames and one byte left over. The
    // lock still covers the full size asked for.
    odd.byteSize = 301;
    auto buffer = m_device->CreateBuffer(odd);
    ASSERT_TRUE(buffer);
    uint8_t* bytes = buffer->Lock(0, 301);
    ASSERT_TRUE(bytes);
    // 8-bit samples are unsigned, so silence is 0x80 and not 0.
    std::memset(bytes, 0x80, 301);
    EXPECT_TRUE(buffer->Unlock());
}

TEST_F(OpenALSoundDeviceTest, StaticBuffersAreLockedWholeAndOnceAtATime) {
    SoundBufferDesc desc;
    desc.byteSize = 100;
    auto buffer = m_device->CreateBuffer(desc);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->Lock(0, 50), nullptr);
    // This range ends exactly at the end of the buffer but does not start at 0, so it is refused
    // too.
    EXPECT_EQ(buffer->Lock(10, 90), nullptr);
    // The refused locks must not have left the buffer locked.
    EXPECT_FALSE(buffer->Unlock());
    ASSERT_NE(buffer->Lock(0, 100), nullptr);
    EXPECT_EQ(buffer->Lock(0, 100), nullptr);
    // The refused second lock leaves the first one valid.
    EXPECT_TRUE(buffer->Unlock());
}

TEST_F(OpenALSoundDeviceTest, DuplicatesShareTheBytesAndPlayOnTheirOwn) {
    SoundBufferDesc desc;
    desc.byteSize = 200;
    auto empty = m_device->CreateBuffer(desc);
    ASSERT_TRUE(empty);
    EXPECT_FALSE(
        m_device->DuplicateBuffer(*empty, plat::kSoundCtrlVolume, plat::Sound3DAlgorithm::kNone))
        << "nothing to share yet";
    EXPECT_FALSE(empty->Play(false)) << "never filled";

    auto original = Make(22050, plat::kSoundCtrlVolume);
    ASSERT_TRUE(original);
    // The duplicate takes its own flags: it is 3D although the original is not.
    auto copy = m_device->DuplicateBuffer(*original, plat::kSoundCtrlVolume | plat::kSoundCtrl3D,
                                          plat::Sound3DAlgorithm::kDefault);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->Is3D());
    EXPECT_EQ(copy->Size(), original->Size());
    // Once the bytes are shared, neither side may be locked, since a write through one would
    // change the sound of the other.
    EXPECT_EQ(copy->Lock(0, copy->Size()), nullptr);
    EXPECT_EQ(original->Lock(0, original->Size()), nullptr);
    ASSERT_TRUE(original->Play(true));
    ASSERT_TRUE(copy->Play(true));
    ASSERT_TRUE(copy->SetVolume(-2000));
    EXPECT_NEAR(Gain(*original), 1.0f, 1e-5f);
    EXPECT_NEAR(Gain(*copy), 0.1f, 1e-5f);
    original.reset();
    EXPECT_TRUE(copy->IsPlaying()) << "the bytes live on with the duplicate";
}

// OpenAL Soft offers 256 sources by default, so 600 buffers cannot each keep one.
TEST_F(OpenALSoundDeviceTest, MoreBuffersThanTheMixerHasVoicesStillPlay) {
    std::vector<std::unique_ptr<plat::ISoundBuffer>> buffers;
    for (int i = 0; i < 600; ++i) {
        buffers.push_back(Make(64, plat::kSoundCtrlVolume | plat::kSoundCtrl3D));
        ASSERT_TRUE(buffers.back()) << i;
    }
    // One buffer at a time plays and stops. This gets through all 600 only if the voice of a
    // stopped buffer can be used again.
    for (size_t i = 0; i < buffers.size(); ++i) {
        ASSERT_TRUE(buffers[i]->Play(false)) << i;
        ASSERT_TRUE(buffers[i]->Stop()) << i;
    }
    // While voices last, buffers start; those that played to their end give theirs back.
    for (auto& b : buffers) {
        // The result is ignored on purpose: a buffer may find no voice free here, which is
        // allowed.
        b->Play(false);
    }
    // Read past the device, so that no buffer hands its voice back before a Play asks for it.
    ASSERT_TRUE(Eventually([&] {
        // A buffer that got no voice has state 0 and counts as not playing.
        return std::none_of(buffers.begin(), buffers.end(),
                            [](const auto& b) { return SourceState(*b) == AL_PLAYING; });
    })) << "every buffer that got a voice played its 64 samples";
    // The last 200 buffers are fewer than the voices, so each must get one, taken back from a
    // finished buffer where needed.
    for (size_t i = buffers.size() - 200; i < buffers.size(); ++i) {
        EXPECT_TRUE(buffers[i]->Play(false)) << i;
    }
}

// Waits for the stream's play cursor to reach `offset`.
bool CursorReaches(plat::ISoundBuffer& stream, uint32_t offset) {
    // The cursor must be seen at exactly `offset`. That works only where it rests, such as at the
    // end of the data written; an offset it merely passes could fall between two polls.
    return Eventually([&] {
        uint32_t cursor = 0;
        return stream.GetPlayPosition(cursor) && cursor == offset;
    });
}

// The play cursor now.
uint32_t Cursor(plat::ISoundBuffer& stream) {
    uint32_t cursor = 0;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. After a failure the result is 0.
    EXPECT_TRUE(stream.GetPlayPosition(cursor));
    return cursor;
}

// Writes `bytes` of a quiet square wave at `offset` of the ring.
bool WriteRegion(plat::ISoundBuffer& stream, uint32_t offset, uint32_t bytes) {
    uint8_t* p = stream.Lock(offset, bytes);
    if (!p) {
        return false;
    }
    // `i` counts bytes, so 100 of them are the same 50 samples as in Make. The bound `i + 1 <
    // bytes` leaves the last byte of an odd length untouched.
    for (uint32_t i = 0; i + 1 < bytes; i += 2) {
        const int16_t v = (i / 100) % 2 ? 1000 : -1000;
        std::memcpy(p + i, &v, 2);
    }
    return stream.Unlock();
}

TEST_F(OpenALSoundDeviceTest, AStreamPlaysWhatWasWrittenAndWaitsForMore) {
    constexpr uint32_t kRing = 8820;  // 0.2 s of mono 16-bit sound at 22050 Hz
    auto stream = m_device->CreateStreamBuffer({1, 22050, 16}, kRing);
    ASSERT_TRUE(stream);
    EXPECT_FALSE(stream->Is3D());
    ASSERT_TRUE(WriteRegion(*stream, 0, 4410));
    ASSERT_TRUE(stream->Play(true));
    uint32_t status = 0;
    ASSERT_TRUE(stream->GetStatus(status));
    EXPECT_EQ(status, plat::kSoundStatusPlaying | plat::kSoundStatusLooping);

    // It plays the half written and waits there, still playing, while the mixer goes on.
    EXPECT_TRUE(CursorReaches(*stream, 4410));
    // The OpenAL source has stopped, yet the stream must go on reporting that it plays. IsPlaying
    // therefore cannot simply mirror the source state.
    EXPECT_EQ(SourceState(*stream), AL_STOPPED) << "the source ran dry";
    ASSERT_TRUE(MixerPlays(661));  // 30 ms
    EXPECT_EQ(Cursor(*stream), 4410u);
    EXPECT_TRUE(stream->IsPlaying());
    // The next regions go on from there, round the ring.
    ASSERT_TRUE(WriteRegion(*stream, 4410, 4410));
    // The first write fills the ring to its end at 8820 and this one continues at 0, so the cursor
    // wraps and comes to rest at 2000. No new Play is needed.
    ASSERT_TRUE(WriteRegion(*stream, 0, 2000));
    EXPECT_TRUE(CursorReaches(*stream, 2000));

    EXPECT_TRUE(stream->Stop());
    EXPECT_FALSE(stream->IsPlaying());
    // After a stop the next region begins a new stream.
    ASSERT_TRUE(WriteRegion(*stream, 3000, 1000));
    // Before Play the cursor already stands at the start of the new region, not at the 2000 where
    // the old stream ended. Playing its 1000 bytes then takes it to 4000.
    EXPECT_TRUE(CursorReaches(*stream, 3000));
    ASSERT_TRUE(stream->Play(true));
    EXPECT_TRUE(CursorReaches(*stream, 4000));
}

TEST_F(OpenALSoundDeviceTest, AStreamLocksOneRegionInsideTheRingAtATime) {
    auto stream = m_device->CreateStreamBuffer({2, 44100, 16}, 4096);
    ASSERT_TRUE(stream);
    // 4000 + 97 is one byte past the ring of 4096, and a region is not wrapped round the end. An
    // offset beyond the ring is refused even for zero bytes, while 4000 + 96 ends exactly at the
    // edge and is accepted.
    EXPECT_EQ(stream->Lock(4000, 97), nullptr);
    EXPECT_EQ(stream->Lock(4097, 0), nullptr);
    EXPECT_FALSE(stream->Unlock());
    ASSERT_NE(stream->Lock(4000, 96), nullptr);
    EXPECT_EQ(stream->Lock(0, 4), nullptr);
    EXPECT_TRUE(stream->Unlock());
    EXPECT_FALSE(stream->SetPosition({1, 2, 3}, SoundApply::kNow));
    EXPECT_TRUE(stream->SetVolume(-2000));
    EXPECT_EQ(stream->GetVolume(), -2000);
    // Play was never called: unlocking a region is enough to give the stream its source, and the
    // volume reaches it.
    EXPECT_NEAR(Gain(*stream), 0.1f, 1e-5f) << "the region written gave the stream a source";
    EXPECT_FALSE(stream->SetVolume(1));
    EXPECT_EQ(m_device->CreateStreamBuffer({3, 44100, 16}, 4096), nullptr);
    EXPECT_EQ(m_device->CreateStreamBuffer({1, 44100, 24}, 4096), nullptr);
}

}  // namespace
