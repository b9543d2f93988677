// Music streams on the recording device: the test scripts the play cursor and calls Refill
// itself while the worker waits in its sleep on a gated clock.

#include <gmock/gmock.h>

#include <filesystem>

#include "app/sound/sound_manager.h"
#include "app/sound/wave_music_stream.h"
#include "tests/app/sound/sound_fixture.h"
#include "tests/support/eventually.h"
#include "tests/support/gated_clock.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using velmor::test::Eventually;

constexpr uint32_t kRing = CMusicStream::kBufferSize;
constexpr int kBuffer = 1;  // the recording device's id of the stream's buffer

class MusicStreamTest : public velmor::test::SoundTest {
protected:
    MusicStreamTest() { plat::SetClock(&m_clock); }
    ~MusicStreamTest() override {
        m_clock.Open();
        m_streams.clear();
        plat::SetClock(nullptr);
    }

    // A started stream of music/<name> with `bytes` data bytes; its worker waits in its first
    // sleep.
    CMusicStream* Started(size_t bytes, int32_t loopCount, uint16_t bits = 16) {
        AddWav("data/sound/music/m.wav", bytes, bits);
        std::unique_ptr<CMusicStream> stream = CMusicStream::Create("m.wav");
        if (!stream) {
            ADD_FAILURE() << "no stream";
            return nullptr;
        }
        stream->SetLoopCount(loopCount);
        const int sleeps = m_clock.SleepCount();
        stream->Start();
        m_clock.WaitForSleeps(sleeps + 1);
        m_streams.push_back(std::move(stream));
        return m_streams.back().get();
    }

    // A new recording device, so that the next stream's buffer is #1 again.
    void Fresh() {
        m_device = std::make_shared<plat::RecordingSoundDevice>();
        SetSoundDevice(m_device);
    }

    std::vector<uint8_t> Ring() const { return m_device->Buffer(kBuffer).bytes; }

    // The lock lines of the log, as "offset+bytes".
    std::vector<std::string> Locks() const {
        std::vector<std::string> locks;
        for (const std::string& line : Log()) {
            if (line.rfind("#1 lock ", 0) == 0) {
                locks.push_back(line.substr(8));
            }
        }
        return locks;
    }

    velmor::test::GatedClock m_clock;
    std::vector<std::unique_ptr<CMusicStream>> m_streams;
};

TEST_F(MusicStreamTest, StartFillsTheRingWithWholePassesOfALoopingFile) {
    struct Case {
        uint32_t dataBytes;
        uint32_t written;
        uint32_t lastPiece;  // the bytes of the seventh pass
    };
    // After each rewind the rest is rounded down to a multiple of 8.
    const Case cases[] = {{40000, kRing, 22144}, {40004, 262120, 22096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataBytes);
        m_device->ClearLog();
        CMusicStream* stream = Started(c.dataBytes, -1);
        ASSERT_TRUE(stream);
        EXPECT_EQ(stream->GetWritten(), c.written);
        EXPECT_EQ(stream->GetRewindCount(), 6u);
        EXPECT_EQ(stream->GetDataBase(), 6 * c.dataBytes);

        std::vector<std::string> expected;
        for (uint32_t pass = 0; pass < 6; ++pass) {
            expected.push_back(std::to_string(pass * c.dataBytes) + "+" +
                               std::to_string(c.dataBytes));
        }
        expected.push_back(std::to_string(6 * c.dataBytes) + "+" + std::to_string(c.lastPiece));
        EXPECT_THAT(Locks(), ElementsAreArray(expected));

        const std::vector<uint8_t> data = velmor::test::PatternBytes(c.dataBytes);
        const std::vector<uint8_t> ring = Ring();
        for (uint32_t i = 0; i < c.written; i += 997) {
            ASSERT_EQ(ring[i], data[i % c.dataBytes]) << "at " << i;
        }
        EXPECT_EQ(Log().back(), "#1 play looping");
        Fresh();
    }
}

TEST_F(MusicStreamTest, APlayOnceStreamWritesSilenceAfterItsDataAndEndsAfterTheWrap) {
    struct Case {
        uint16_t bits;
        uint8_t silence;
    };
    for (const Case c : {Case{8, 0x80}, Case{16, 0x00}}) {
        SCOPED_TRACE(c.bits);
        Fresh();
        constexpr uint32_t kData = 100 * 1024;
        CMusicStream* stream = Started(kData, 1, c.bits);
        ASSERT_TRUE(stream);
        std::vector<uint8_t> ring = Ring();
        const std::vector<uint8_t> data = velmor::test::PatternBytes(kData);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), ring.begin()));
        EXPECT_TRUE(std::all_of(ring.begin() + kData, ring.end(),
                                [&](uint8_t b) { return b == c.silence; }));

        // Past the data but not yet round the ring: still playing, and what was played is
        // written over with silence.
        m_device->SetPlayCursor(kBuffer, 200000);
        EXPECT_EQ(stream->Refill(), 0);
        ring = Ring();
        EXPECT_TRUE(std::all_of(ring.begin(), ring.begin() + 199744,
                                [&](uint8_t b) { return b == c.silence; }));
        EXPECT_TRUE(m_device->Buffer(kBuffer).playing);

        m_device->SetPlayCursor(kBuffer, 1000);
        EXPECT_EQ(stream->Refill(), 1);
        EXPECT_FALSE(m_device->Buffer(kBuffer).playing);
        EXPECT_EQ(stream->Refill(), 1);  // its buffer no longer plays
    }
}

TEST_F(MusicStreamTest, ALoopingStreamGoesOnRoundTheRingAndThroughTheFile) {
    constexpr uint32_t kData = 100 * 1024;
    CMusicStream* stream = Started(kData, -1);
    ASSERT_TRUE(stream);
    m_device->SetPlayCursor(kBuffer, 200000);
    EXPECT_EQ(stream->Refill(), 0);
    m_device->SetPlayCursor(kBuffer, 1000);
    EXPECT_EQ(stream->Refill(), 0);
    EXPECT_TRUE(m_device->Buffer(kBuffer).playing);
    EXPECT_EQ(stream->GetWrapBase(), kRing);
    EXPECT_EQ(stream->GetWritten(), kRing + 199744 + 63144);
    EXPECT_EQ(stream->GetRewindCount(), 5u);
    // Every byte of the ring ahead of the cursor is the data byte of its place in the music.
    const std::vector<uint8_t> data = velmor::test::PatternBytes(kData);
    const std::vector<uint8_t> ring = Ring();
    const uint32_t written = stream->GetWritten();
    for (uint32_t at = stream->GetLastPosition(); at < written; at += 331) {
        ASSERT_EQ(ring[at % kRing], data[at % kData]) << "at " << at;
    }
}

TEST_F(MusicStreamTest, RefillWritesOnlyWhenMoreThan1024BytesAreFreeAndKeeps256) {
    CMusicStream* stream = Started(1000000, -1);
    ASSERT_TRUE(stream);
    struct Step {
        uint32_t cursor;
        std::vector<std::string> locks;
    };
    const Step steps[] = {
        {1024, {}},              // exactly 1024 free: nothing
        {1025, {"0+769"}},       // 1025 free: all but 256
        {1100, {}},              // 75 more
        {70000, {"769+68975"}},  // 69231 free
        {70000, {}},             // the cursor stood still
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.cursor);
        m_device->ClearLog();
        m_device->SetPlayCursor(kBuffer, s.cursor);
        EXPECT_EQ(stream->Refill(), 0);
        EXPECT_EQ(Locks(), s.locks);
        if (!s.locks.empty()) {
            EXPECT_EQ(stream->GetWritten() - stream->GetLastPosition(), kRing - 256);
        }
    }
}

TEST_F(MusicStreamTest, ACursorThatMovesBackwardsAddsABufferRound) {
    CMusicStream* stream = Started(300000, -1);
    ASSERT_TRUE(stream);
    const struct {
        uint32_t cursor;
        uint32_t wrapBase;
        uint32_t lastPosition;
    } steps[] = {
        {5000, 0, 5000},
        {5000, 0, 5000},  // standing still is no round
        {200000, 0, 200000},
        {100, kRing, kRing + 100},        // backwards: one round more
        {99, 2 * kRing, 2 * kRing + 99},  // even by one byte
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.cursor);
        m_device->SetPlayCursor(kBuffer, s.cursor);
        stream->Refill();
        EXPECT_EQ(stream->GetWrapBase(), s.wrapBase);
        EXPECT_EQ(stream->GetLastPosition(), s.lastPosition);
    }
}

TEST_F(MusicStreamTest, ABufferThatDoesNotPlayEndsTheStream) {
    const struct {
        const char* name;
        void (*script)(plat::RecordingSoundDevice&);
    } cases[] = {
        {"stopped", [](plat::RecordingSoundDevice& d) { d.SetPlaying(kBuffer, false); }},
        {"lost", [](plat::RecordingSoundDevice& d) { d.SetLost(kBuffer, true); }},
        {"no status", [](plat::RecordingSoundDevice& d) { d.FailStatus(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        CMusicStream* stream = Started(300000, -1);
        ASSERT_TRUE(stream);
        c.script(*m_device);
        EXPECT_EQ(stream->GetPlayPosition(), -1);
        m_device->ClearLog();
        EXPECT_EQ(stream->Refill(), 1);
        EXPECT_TRUE(Locks().empty());
    }
}

TEST_F(MusicStreamTest, CreateRefusesFilesWithoutMusic) {
    m_files.Add("data/sound/music/empty.wav", velmor::test::WriteWav(1, 22050, 16, {}));
    velmor::test::WavSpec noData;
    noData.hasData = false;
    m_files.Add("data/sound/music/nodata.wav", velmor::test::WriteWav(noData));
    velmor::test::WavSpec floats;
    floats.formatTag = 3;
    floats.data = velmor::test::PatternBytes(400);
    m_files.Add("data/sound/music/float.wav", velmor::test::WriteWav(floats));
    AddWav("data/sound/music/good.wav", 400);
    for (const char* name : {"missing.wav", "empty.wav", "nodata.wav", "float.wav"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CMusicStream::Create(name), nullptr);
    }
    EXPECT_EQ(m_device->CreatedBufferCount(), 0);
    EXPECT_EQ(m_files.OpenNow(), 0);

    EXPECT_NE(CMusicStream::Create("good.wav"), nullptr);
    EXPECT_THAT(Log(),
                ElementsAre("create stream #1 1ch 22050Hz 16bit 262144B", "#1 stop", "#1 release"));
    // Without a sound device there is no stream.
    SetSoundDevice(nullptr);
    EXPECT_EQ(CMusicStream::Create("good.wav"), nullptr);
}

TEST_F(MusicStreamTest, TheWorkerRefillsAfterEachSleepAndAStopEndsItAfterOneMoreRefill) {
    CMusicStream* stream = Started(1000000, -1);
    ASSERT_TRUE(stream);
    EXPECT_TRUE(stream->IsRunning());

    // Three rounds: sleep, refill.
    m_device->SetPlayCursor(kBuffer, 30000);
    m_clock.Release(3);
    m_clock.WaitForSleeps(4);
    EXPECT_EQ(stream->GetLastPosition(), 30000u);

    // A stop asked while it sleeps: the refill after that sleep is its last.
    m_device->SetPlayCursor(kBuffer, 65536);
    m_device->ClearLog();
    stream->RequestStop();
    m_clock.Release(1);
    stream->Stop();
    EXPECT_FALSE(stream->IsRunning());
    EXPECT_EQ(m_clock.SleepCount(), 4);
    EXPECT_EQ(stream->GetLastPosition(), 65536u);
    EXPECT_EQ(Locks().size(), 1u);
    // The buffer plays until the stream is deleted.
    EXPECT_TRUE(m_device->Buffer(kBuffer).playing);
}

TEST_F(MusicStreamTest, StopRequestTwoMakesTheWorkerDeleteTheStream) {
    CMusicStream* stream = Started(300000, -1);
    ASSERT_TRUE(stream);
    std::unique_ptr<CMusicStream> owned = std::move(m_streams.back());
    m_streams.pop_back();
    CMusicStream::DeleteFromWorker(std::move(owned));
    EXPECT_FALSE(m_device->Buffer(kBuffer).released);
    m_clock.Release(1);
    EXPECT_TRUE(Eventually([&] { return m_device->Buffer(kBuffer).released; }));
    EXPECT_TRUE(Eventually([&] { return m_files.OpenNow() == 0; }));

    // A worker that ended by itself before the hand-over.
    Fresh();
    stream = Started(300000, 1);
    ASSERT_TRUE(stream);
    m_device->SetPlaying(kBuffer, false);
    m_clock.Release(1);
    ASSERT_TRUE(Eventually([&] { return !stream->IsRunning(); }));
    owned = std::move(m_streams.back());
    m_streams.pop_back();
    CMusicStream::DeleteFromWorker(std::move(owned));
    EXPECT_TRUE(Eventually([&] { return m_device->Buffer(kBuffer).released; }));
    EXPECT_TRUE(Eventually([&] { return m_files.OpenNow() == 0; }));
}

size_t ThreadCount() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

// The sound manager with the real music streams.
class StreamedMusicTest : public MusicStreamTest {
protected:
    StreamedMusicTest() {
        SetSoundDeviceFactory([this] { return m_device; });
        EXPECT_TRUE(m_sound.Init());
    }
    ~StreamedMusicTest() override {
        m_clock.Open();
        m_sound.Release();
        SetSoundDeviceFactory(nullptr);
    }

    CSoundManager m_sound;
};

TEST_F(StreamedMusicTest, PlayBgmStartsALoopingStreamAndStopLeavesNoThread) {
    AddWav("data/sound/music/title.wav", 40000);
    m_sound.SetBgmVolume(-2000);
    ASSERT_TRUE(m_sound.PlayBgm("title.wav", true));
    m_clock.WaitForSleeps(1);
    // Counted while it runs: a sanitizer may add a thread of its own at the first start.
    const size_t threads = ThreadCount();
    const plat::RecordedSoundBuffer buffer = m_device->Buffer(1);
    EXPECT_TRUE(buffer.stream);
    EXPECT_TRUE(buffer.playing);
    EXPECT_EQ(buffer.volume, -2000);
    // Looping: the data again after its end.
    const std::vector<uint8_t> data = velmor::test::PatternBytes(40000);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), buffer.bytes.begin() + 40000));

    m_clock.Open();
    m_sound.Release();
    // A joined thread leaves the task list a moment after the join returns.
    EXPECT_TRUE(Eventually([&] { return ThreadCount() == threads - 1; }));
    EXPECT_TRUE(m_device->Buffer(1).released);
}

TEST_F(StreamedMusicTest, UpdateDropsAPlayOnceStreamThatHasEnded) {
    AddWav("data/sound/music/win.wav", 100 * 1024);
    ASSERT_TRUE(m_sound.PlayBgm("win.wav", false));
    m_clock.WaitForSleeps(1);
    m_device->SetPlayCursor(1, 200000);
    m_clock.Release(1);
    m_clock.WaitForSleeps(2);
    m_sound.Update(16);
    EXPECT_TRUE(m_sound.IsChannelPlaying(kChannelBgm));

    m_device->SetPlayCursor(1, 10);  // round the ring: the music was played
    m_clock.Release(1);
    ASSERT_TRUE(Eventually([&] { return !m_device->Buffer(1).playing; }));
    m_sound.Update(16);
    EXPECT_FALSE(m_sound.IsChannelPlaying(kChannelBgm));
    EXPECT_TRUE(m_device->Buffer(1).released);
    EXPECT_EQ(m_clock.SleepCount(), 2);
}

}  // namespace
