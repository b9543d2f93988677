// The sound section of world files and the zone music, random ambience and emitters it drives,
// on the recording device with fake music streams.

#include "app/sound/world_sounds.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/sound/sound_sample_set.h"
#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "asset/readers.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "tests/app/sound/sound_manager_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tools/writers/world_sound_writer.h"

namespace {

using velmor::test::WorldSoundArea;
using velmor::test::WorldSoundBox;
using velmor::test::WorldSoundEmitter;
using velmor::test::WorldSoundSection;

// Bytes of the world file before its sound section.
constexpr int32_t kSectionStart = 7;

class WorldSoundsTest : public velmor::test::SoundManagerTest {
protected:
    // Clearing comes first: it gives instances back to sample sets held by the sound manager,
    // which belongs to the base class and so outlives this destructor.
    ~WorldSoundsTest() override {
        m_sounds.ClearWorldSounds();
        UnmountDataArchive();
    }

    // Reads a world file holding the bytes after a few others, with the reader at the section.
    bool ReadBytes(const std::vector<uint8_t>& section) {
        // The filler of 0xAB bytes would give huge counts if the section were read from the start
        // of the file instead of from the reader's position.
        std::vector<uint8_t> file(kSectionStart + section.size(), 0xAB);
        std::copy(section.begin(), section.end(), file.begin() + kSectionStart);
        qzByteReader world(file, kSectionStart);
        world.SetPath("data/world/test.wld");
        return m_sounds.ReadWorldSounds(world);
    }
    bool Read(const WorldSoundSection& section) {
        return ReadBytes(velmor::test::WriteWorldSounds(section));
    }

    // A sample file under data/sound/back.
    void AddSample(const std::string& name) { AddWav("data/sound/back/" + name, 400); }

    // Declared before m_work and so destroyed after it: the working directory is left before the
    // temporary directory goes.
    velmor::test::TempDir m_dir;
    velmor::test::ScopedWorkingDirectory m_work{m_dir.Path()};
    CWorldSounds m_sounds{m_sound};
};

WorldSoundArea Area(std::array<float, 3> minimum, std::array<float, 3> maximum, int32_t music,
                    float angle = 0) {
    WorldSoundArea a;
    a.minimum = minimum;
    a.maximum = maximum;
    a.musicIndex = music;
    a.angle = angle;
    return a;
}

WorldSoundBox Box(std::array<float, 3> minimum, std::array<float, 3> maximum,
                  std::vector<int32_t> indices) {
    return {minimum, maximum, std::move(indices)};
}

// --- The section reader ---------------------------------------------------------------------

WorldSoundSection FullSection() {
    WorldSoundSection s;
    s.musicNames = {"field01.wav", "field02.wav"};
    s.areas = {Area({0, 1, 2}, {3, 4, 5}, 1, 0.5f), Area({-10, -20, -30}, {10, 20, 30}, -1)};
    s.areas[1].loopCheck = 7;
    s.sampleNames = {"bird.wav", "wind.wav", "river.wav"};
    // One box without indices and one with three give records of different lengths, 28 and 40
    // bytes, so the reader cannot step by a fixed size.
    s.boxes = {Box({0, 0, 0}, {100, 50, 100}, {}), Box({-5, -5, -5}, {5, 5, 5}, {2, 0, 1})};
    s.emitters = {{2, {10.5f, 0.25f, -3}, 2.5f}, {-1, {0, 0, 0}, 0}};
    return s;
}

TEST_F(WorldSoundsTest, AFullSectionReadsBackRecordForRecord) {
    ASSERT_TRUE(Read(FullSection()));
    EXPECT_THAT(m_sounds.GetMusicNames(), ::testing::ElementsAre("field01.wav", "field02.wav"));
    EXPECT_THAT(m_sounds.GetSampleNames(),
                ::testing::ElementsAre("bird.wav", "wind.wav", "river.wav"));

    const auto& areas = m_sounds.GetAreas();
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0].minimum, (plat::SoundVector{0, 1, 2}));
    EXPECT_EQ(areas[0].maximum, (plat::SoundVector{3, 4, 5}));
    EXPECT_EQ(areas[0].angle, 0.5f);
    EXPECT_EQ(areas[0].musicIndex, 1);
    EXPECT_EQ(areas[0].loopCheck, 0u);
    EXPECT_EQ(areas[1].minimum, (plat::SoundVector{-10, -20, -30}));
    EXPECT_EQ(areas[1].musicIndex, -1);
    EXPECT_EQ(areas[1].loopCheck, 7u);

    const auto& boxes = m_sounds.GetBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].count, 0u);
    EXPECT_EQ(boxes[0].maximum, (plat::SoundVector{100, 50, 100}));
    EXPECT_EQ(boxes[1].count, 3u);
    EXPECT_EQ(boxes[1].minimum, (plat::SoundVector{-5, -5, -5}));
    // There are four slots whatever the file holds; count tells how many are meant, and the fourth
    // here is just an unused 0.
    EXPECT_THAT(boxes[1].indices, ::testing::ElementsAre(2, 0, 1, 0));

    const auto& emitters = m_sounds.GetEmitters();
    ASSERT_EQ(emitters.size(), 2u);
    EXPECT_EQ(emitters[0].sampleIndex, 2);
    EXPECT_EQ(emitters[0].position, (plat::SoundVector{10.5f, 0.25f, -3}));
    EXPECT_EQ(emitters[0].radius, 2.5f);
    // Reading starts no sound; an emitter gets its instance when UpdateSoundEmitters finds the
    // listener in reach.
    EXPECT_EQ(emitters[0].instance, nullptr);
    EXPECT_EQ(emitters[1].sampleIndex, -1);

    // An empty section is a whole one.
    m_sounds.ClearWorldSounds();
    // Five counts of 0 are all the section holds, and reading them to the end counts as success.
    EXPECT_TRUE(Read({}));
}

// Byte offsets of the five counts of FullSection().
size_t CountOffset(int which) {
    // A name takes 256 bytes, an area 36, a box 24 of bounds, 4 of count and 4 per index. With a
    // count before each list this gives 0, 516, 592, 1364 and 1436; the test below adds the last
    // count and two emitters of 20 bytes and gets 1480.
    const size_t offsets[] = {0, 4 + 2 * 256, 4 + 2 * 256 + 4 + 2 * 36,
                              4 + 2 * 256 + 4 + 2 * 36 + 4 + 3 * 256,
                              4 + 2 * 256 + 4 + 2 * 36 + 4 + 3 * 256 + 4 + 28 + 28 + 12};
    return offsets[which];
}

// How many records of each list a read kept.
std::array<size_t, 5> Kept(const CWorldSounds& s) {
    return {s.GetMusicNames().size(), s.GetAreas().size(), s.GetSampleNames().size(),
            s.GetBoxes().size(), s.GetEmitters().size()};
}

TEST_F(WorldSoundsTest, ACutCountEndsTheReadAndKeepsWhatWasRead) {
    const std::vector<uint8_t> whole = velmor::test::WriteWorldSounds(FullSection());
    ASSERT_EQ(whole.size(), CountOffset(4) + 4 + 2 * 20);
    const struct {
        int count;
        std::array<size_t, 5> kept;
    } cases[] = {
        {0, {0, 0, 0, 0, 0}}, {1, {2, 0, 0, 0, 0}}, {2, {2, 2, 0, 0, 0}},
        {3, {2, 2, 3, 0, 0}}, {4, {2, 2, 3, 2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        m_sounds.ClearWorldSounds();
        // Each cut leaves 3 of the 4 bytes of one count. For count 1 that is 516 + 3 = 519 bytes:
        // both music names are there, the area count is not, and the names must be kept.
        const std::vector<uint8_t> cut(
            whole.begin(), whole.begin() + static_cast<ptrdiff_t>(CountOffset(c.count) + 3));
        EXPECT_FALSE(ReadBytes(cut));
        EXPECT_EQ(Kept(m_sounds), c.kept);
    }
}

TEST_F(WorldSoundsTest, ACountBeyondTheBytesLeftReadsNoneOfItsRecords) {
    // Several of these counts times their record size come to 0 in 32 bits: 0x80000000 * 36,
    // 0x01000000 * 256 and 0x40000000 * 28 all wrap. A size check done in 32 bits would let them
    // through. The last case is a plain overrun: 3 emitters need 60 bytes and 40 are left.
    const struct {
        int count;
        uint32_t value;
        std::array<size_t, 5> kept;
    } cases[] = {
        {0, 6, {0, 0, 0, 0, 0}},           // 1536 name bytes, 1472 left
        {0, 0xFFFFFFFF, {0, 0, 0, 0, 0}},  // far more than memory
        {1, 0x80000000, {2, 0, 0, 0, 0}}, {2, 0x01000000, {2, 2, 0, 0, 0}},
        {3, 0x40000000, {2, 2, 3, 0, 0}}, {4, 3, {2, 2, 3, 2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.count << " " << c.value);
        m_sounds.ClearWorldSounds();
        WorldSoundSection s = FullSection();
        // Only the written count changes; the records that follow stay those of FullSection().
        s.counts[static_cast<size_t>(c.count)] = c.value;
        EXPECT_FALSE(Read(s));
        EXPECT_EQ(Kept(m_sounds), c.kept);
    }
    // A box whose index count passes the end.
    m_sounds.ClearWorldSounds();
    std::vector<uint8_t> bytes = velmor::test::WriteWorldSounds(FullSection());
    // The 24 bytes of bounds come before n, whose low byte becomes 255. That asks for 1020 bytes
    // of indices, far past the end, and the box itself is dropped with them.
    bytes[CountOffset(3) + 4 + 24] = 0xFF;  // the first box's n
    EXPECT_FALSE(ReadBytes(bytes));
    EXPECT_EQ(Kept(m_sounds), (std::array<size_t, 5>{2, 2, 3, 0, 0}));
}

TEST_F(WorldSoundsTest, ABoxWithMoreThanFourIndicesKeepsFourAndStaysInStep) {
    WorldSoundSection s = FullSection();
    // The fifth index has to be read and thrown away. Stopping after four would start the next box
    // 4 bytes too early and shift its bounds, and the emitters as well.
    s.boxes = {Box({0, 0, 0}, {1, 1, 1}, {5, 6, 7, 8, 9}), Box({2, 2, 2}, {3, 3, 3}, {4})};
    ASSERT_TRUE(Read(s));
    const auto& boxes = m_sounds.GetBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].count, 4u);
    EXPECT_THAT(boxes[0].indices, ::testing::ElementsAre(5, 6, 7, 8));
    EXPECT_EQ(boxes[1].count, 1u);
    EXPECT_EQ(boxes[1].minimum, (plat::SoundVector{2, 2, 2}));
    EXPECT_EQ(boxes[1].indices[0], 4);
    ASSERT_EQ(m_sounds.GetEmitters().size(), 2u);
    EXPECT_EQ(m_sounds.GetEmitters()[0].radius, 2.5f);
}

TEST_F(WorldSoundsTest, NamesWithoutATerminatorEndAtTheirLastByte) {
    WorldSoundSection s;
    // 256 characters fill the whole field and leave no room for a terminator. 255 are kept, and
    // the next name still starts at the next field, which next.wav shows.
    s.musicNames = {std::string(256, 'm'), "next.wav"};
    s.sampleNames = {std::string(300, 's')};
    ASSERT_TRUE(Read(s));
    EXPECT_EQ(m_sounds.GetMusicNames()[0], std::string(255, 'm'));
    EXPECT_EQ(m_sounds.GetMusicNames()[1], "next.wav");
    EXPECT_EQ(m_sounds.GetSampleNames()[0], std::string(255, 's'));
}

// --- Zone music ------------------------------------------------------------------------------

TEST_F(WorldSoundsTest, AreasContainThePointsTheirTurnedBoxHolds) {
    // In radians, pi / 2 is a quarter turn.
    const float halfTurn = std::numbers::pi_v<float> / 2;
    WorldSoundSection s;
    s.musicNames = {"a.wav"};
    // The second box turns about its minimum corner, x 100 and z 100. For the point x 115, z 95,
    // dx is 15 and dz is -5, so x' = 105 and z' = 115, within 100 to 110 and 100 to 120. For x
    // 105, z 105, x' is 95, which is outside.
    s.areas = {Area({0, 0, 0}, {10, 10, 10}, 0), Area({100, 0, 100}, {110, 10, 120}, 0, halfTurn)};
    ASSERT_TRUE(Read(s));
    const plat::SoundVector outside{-1000, 0, -1000};
    const struct {
        plat::SoundVector point;
        bool inside;
    } cases[] = {
        // Angle 0: the box itself, bounds included.
        {{0, 0, 0}, true},
        {{10, 10, 10}, true},
        {{5, 5, 5}, true},
        {{10.01f, 5, 5}, false},
        {{5, -0.01f, 5}, false},
        {{5, 5, 10.01f}, false},
        // A quarter turn: x' = 100 - dz, z' = 100 + dx.
        {{115, 5, 95}, true},
        {{101, 5, 91}, true},
        {{119, 5, 99}, true},
        {{105, 5, 105}, false},  // inside the unturned box
        {{115, 5, 89}, false},
        {{121, 5, 95}, false},
        {{115, 11, 95}, false},  // height is not turned
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.point.x << " " << c.point.y << " " << c.point.z);
        // Silence first, then a step outside: only with no music playing does leaving the areas
        // forget the current one, and each case has to start without an area.
        m_sound.Release();
        m_sounds.UpdateZoneBgm(outside);
        ASSERT_EQ(m_sounds.GetCurrentArea(), nullptr);
        m_sounds.UpdateZoneBgm(c.point);
        EXPECT_EQ(m_sound.IsChannelPlaying(kChannelField), c.inside);
        EXPECT_EQ(m_sounds.GetCurrentArea() != nullptr, c.inside);
    }
}

TEST_F(WorldSoundsTest, ZoneMusicFollowsTheListenerThroughTheAreas) {
    WorldSoundSection s;
    s.musicNames = {"a.wav", "b.wav"};
    s.areas = {Area({0, 0, 0}, {10, 10, 10}, 0), Area({5, 0, 0}, {30, 10, 10}, 1),
               Area({40, 0, 0}, {50, 10, 10}, 0), Area({60, 0, 0}, {70, 10, 10}, 1)};
    ASSERT_TRUE(Read(s));
    const auto& areas = m_sounds.GetAreas();

    // Overlapping areas: the first in file order.
    m_sounds.UpdateZoneBgm({7, 5, 5});
    EXPECT_EQ(m_sounds.GetCurrentArea(), &areas[0]);
    EXPECT_TRUE(m_music.IsLive("a.wav"));
    EXPECT_FALSE(m_music.IsLive("b.wav"));

    // Another area with the same music: nothing restarts.
    m_music.ClearLog();
    m_sounds.UpdateZoneBgm({45, 5, 5});
    EXPECT_TRUE(m_music.Log().empty());
    // The listener stands in areas[2], but the current area stays the one whose music was started.
    EXPECT_EQ(m_sounds.GetCurrentArea(), &areas[0]);

    // Other music: the old one fades and the area stays until the new music starts.
    m_sounds.UpdateZoneBgm({65, 5, 5});
    EXPECT_TRUE(m_sound.IsChannelFading(kChannelField));
    EXPECT_EQ(m_sounds.GetCurrentArea(), &areas[0]);
    // The update that starts the fade does not start the new music as well; b.wav has no stream
    // yet.
    EXPECT_FALSE(m_music.IsLive("b.wav"));

    // Music that ended is not started again while the listener stays in areas...
    m_sound.ReleaseFadingStreams();
    m_music.ClearLog();
    m_sounds.UpdateZoneBgm({65, 5, 5});
    m_sounds.UpdateZoneBgm({5, 5, 5});
    EXPECT_TRUE(m_music.Log().empty());
    // ...and leaving every area forgets the area, so the next one plays.
    m_sounds.UpdateZoneBgm({35, 5, 5});
    EXPECT_EQ(m_sounds.GetCurrentArea(), nullptr);
    m_sounds.UpdateZoneBgm({65, 5, 5});
    EXPECT_TRUE(m_music.IsLive("b.wav"));
    EXPECT_EQ(m_sounds.GetCurrentArea(), &areas[3]);

    // Leaving while the music plays keeps the area.
    m_sounds.UpdateZoneBgm({35, 5, 5});
    // The same point as before, but b.wav is playing now. Since the area is kept, walking back in
    // does not start its music over.
    EXPECT_EQ(m_sounds.GetCurrentArea(), &areas[3]);
}

TEST_F(WorldSoundsTest, AnAreaWithoutMusicFadesTheFieldMusic) {
    WorldSoundSection s;
    s.musicNames = {"a.wav"};
    ASSERT_TRUE(Read(s));
    const struct {
        const char* name;
        void (*setUp)(CSoundManager&);
        bool result;
        bool fading;
    } cases[] = {
        {"nothing plays", [](CSoundManager&) {}, true, false},
        {"field music plays", [](CSoundManager& m) { m.PlayFieldBgm("a.wav", false); }, false,
         true},
        {"the fading slot is busy",
         [](CSoundManager& m) {
             m.PlayFieldBgm("a.wav", false);
             m.PlayFieldBgm("", false);
         },
         false, true},
    };
    for (const auto& c : cases) {
        // With one name in the list, 1 is the first index past it and -1 lies before it; both
        // count as no music.
        for (int32_t index : {1, -1}) {
            SCOPED_TRACE(::testing::Message() << c.name << " " << index);
            m_sound.Release();
            c.setUp(m_sound);
            // Cleared after the set-up, because the set-up itself may create a.wav and the check
            // below looks for a create by PlayAreaMusic alone.
            m_music.ClearLog();
            // True says that the field channel has nothing left to fade, which lets UpdateZoneBgm
            // take the area as current; false makes it wait.
            EXPECT_EQ(m_sounds.PlayAreaMusic(index, false), c.result);
            EXPECT_FALSE(m_sound.IsChannelPlaying(kChannelField));
            EXPECT_EQ(m_sound.IsChannelFading(kChannelField), c.fading);
            EXPECT_THAT(m_music.Log(), ::testing::Not(::testing::Contains("create a.wav")));
        }
    }
    // An area of such an index becomes the current one when nothing plays.
    s.areas = {Area({0, 0, 0}, {1, 1, 1}, 9)};
    m_sounds.ClearWorldSounds();
    m_sound.Release();
    ASSERT_TRUE(Read(s));
    m_sounds.UpdateZoneBgm({0.5f, 0.5f, 0.5f});
    EXPECT_EQ(m_sounds.GetCurrentArea(), &m_sounds.GetAreas()[0]);
}

TEST_F(WorldSoundsTest, BackgroundMusicOrTheMuteFlagHoldsTheAreaMusicBack) {
    WorldSoundSection s;
    s.musicNames = {"a.wav"};
    s.areas = {Area({0, 0, 0}, {10, 10, 10}, 0)};
    ASSERT_TRUE(Read(s));
    const struct {
        const char* name;
        void (*setUp)(CSoundManager&);
    } cases[] = {
        {"background music", [](CSoundManager& m) { m.PlayBgm("title.wav", true); }},
        {"muted", [](CSoundManager& m) { m.FadeOutAll(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends what the previous case left behind, playing or fading, so that only this case's
        // set-up can hold the music back.
        m_sound.Release();
        m_sound.ReleaseFadingStreams();
        c.setUp(m_sound);
        EXPECT_FALSE(m_sounds.PlayAreaMusic(0, false));
        m_sounds.UpdateZoneBgm({5, 5, 5});
        EXPECT_FALSE(m_music.IsLive("a.wav"));
        // The area must not be taken while its music is held back: an area once current does not
        // start its music later, and the update after the loop relies on a fresh start.
        EXPECT_EQ(m_sounds.GetCurrentArea(), nullptr);
    }
    m_sound.Release();
    m_sound.ReleaseFadingStreams();
    m_sounds.UpdateZoneBgm({5, 5, 5});
    EXPECT_TRUE(m_music.IsLive("a.wav"));
}

// --- Random ambience -------------------------------------------------------------------------

TEST_F(WorldSoundsTest, ARandomSampleIsTriedEveryFiveSeconds) {
    AddSample("r.wav");
    WorldSoundSection s;
    s.sampleNames = {"r.wav"};
    s.boxes = {Box({-100, -100, -100}, {100, 100, 100}, {0})};
    ASSERT_TRUE(Read(s));
    // 312 * 16 = 4992, just short of 5000; the next update brings 5008.
    for (int frame = 1; frame <= 312; ++frame) {
        m_sounds.UpdateRandomAmbience(16, {});
    }
    EXPECT_EQ(m_sounds.GetRandomInstance(), nullptr);
    EXPECT_EQ(m_device->CreatedBufferCount(), 0);
    m_sounds.UpdateRandomAmbience(16, {});
    EXPECT_NE(m_sounds.GetRandomInstance(), nullptr);
    // The sum goes back to 0 and not to the 8 left over, so the wait starts afresh.
    EXPECT_EQ(m_sounds.GetTimeSum(), 0u);
    EXPECT_EQ(m_device->Buffer(1).playCount, 1);
    EXPECT_FALSE(m_device->Buffer(1).looping);
}

TEST_F(WorldSoundsTest, ARandomSampleIsChosenByRandAndPlaysBesideTheListener) {
    for (const char* name : {"0.wav", "1.wav", "2.wav", "3.wav"}) {
        AddSample(name);
    }
    WorldSoundSection s;
    s.sampleNames = {"0.wav", "1.wav", "2.wav", "3.wav"};
    // The indices run backwards, so slot 1 holds sample 2: a mix-up of slot and sample index would
    // play 1.wav.
    s.boxes = {Box({-100, -100, -100}, {100, 100, 100}, {3, 2, 1, 0})};
    ASSERT_TRUE(Read(s));
    m_sound.SetWorldVolume(-3000);
    plat::Srand(1);  // rand: 41, 18467, 6334, 26500
    const plat::SoundVector p{10, 20, 30};
    m_sounds.UpdateRandomAmbience(5000, p);
    CSoundInstance* instance = m_sounds.GetRandomInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetSet()->GetFileName(), "2.wav");  // indices[41 mod 4]
    EXPECT_EQ(m_sounds.GetRandomOffset(), (plat::SoundVector{-1, -1, -1}));
    // The position was set as deferred and shows up in applied only after this commit.
    m_sound.CommitListenerSettings();
    plat::RecordedSoundBuffer b = m_device->Buffer(1);
    EXPECT_EQ(b.applied.position, (plat::SoundVector{9, 19, 29}));
    EXPECT_EQ(b.applied.velocity, (plat::SoundVector{0, 0, 0}));
    EXPECT_EQ(b.applied.minDistance, 1.0f);
    EXPECT_EQ(b.applied.maxDistance, 1.0e9f);
    // The world volume plus 1500: -3000 gives -1500. At -1000 further down the sum is 500, above
    // full volume, which is why the old value stays there.
    EXPECT_EQ(b.volume, -1500);
    EXPECT_TRUE(b.playing);

    // While it plays it follows the listener; a volume above full is refused and the old one
    // stays.
    m_sound.SetWorldVolume(-1000);
    m_sounds.UpdateRandomAmbience(5000, {0, 0, 0});
    m_sound.CommitListenerSettings();
    b = m_device->Buffer(1);
    EXPECT_EQ(b.applied.position, (plat::SoundVector{-1, -1, -1}));
    EXPECT_EQ(b.volume, -1500);
    // Another 5000 went by, but no new sample starts while the last one plays.
    EXPECT_EQ(b.playCount, 1);

    // A finished sample goes back to its set.
    m_device->SetPlaying(1, false);
    m_sounds.UpdateRandomAmbience(5000, {1000, 1000, 1000});  // in no box
    EXPECT_EQ(m_sounds.GetRandomInstance(), nullptr);
    EXPECT_EQ(instance->GetSet()->GetInUse(), 0u);
    EXPECT_EQ(instance->GetSet()->GetFreeCount(), 1u);
}

TEST_F(WorldSoundsTest, TheFirstBoxThatHoldsTheListenerDecidesAndOneWithoutSamplesIsSilent) {
    AddSample("r.wav");
    WorldSoundSection s;
    s.sampleNames = {"r.wav"};
    s.boxes = {Box({0, 0, 0}, {10, 10, 10}, {}), Box({-100, -100, -100}, {100, 100, 100}, {0}),
               Box({200, 0, 0}, {210, 10, 10}, {5, -1})};
    ASSERT_TRUE(Read(s));
    // Repeated because the slot is drawn at random: both 5 and -1 should come up, and neither is a
    // valid index into a list of one name.
    for (int i = 0; i < 20; ++i) {
        // The second box holds this point too and has a sample, so the silence shows that the
        // search ends at the first match.
        m_sounds.UpdateRandomAmbience(5000, {10, 10, 10});  // in the first box, bounds included
        m_sounds.UpdateRandomAmbience(5000, {205, 5, 5});   // samples outside the names
    }
    EXPECT_EQ(m_device->CreatedBufferCount(), 0);
    m_sounds.UpdateRandomAmbience(5000, {10.5f, 10, 10});
    EXPECT_NE(m_sounds.GetRandomInstance(), nullptr);
}

// --- Emitters --------------------------------------------------------------------------------

TEST_F(WorldSoundsTest, AnEmitterSoundsWithinTwentyRadii) {
    AddSample("fire.wav");
    WorldSoundSection s;
    s.sampleNames = {"fire.wav"};
    s.emitters = {{0, {100, 0, 0}, 2}, {1, {100, 0, 0}, 2}, {-1, {100, 0, 0}, 2}};
    ASSERT_TRUE(Read(s));
    m_sound.SetWorldVolume(-700);
    const int commits = m_device->Listener().commitCount;

    // The reach is 20 * 2 = 40. At 39.9 the emitter sounds, and further down at exactly 40 it is
    // stopped.
    m_sounds.UpdateSoundEmitters({100, 39.9f, 0});
    const WORLD_SOUND_EMITTER& e = m_sounds.GetEmitters()[0];
    ASSERT_NE(e.instance, nullptr);
    EXPECT_TRUE(e.instance->GetSet()->IsLooping());
    // UpdateSoundEmitters commits by itself, once for the whole call, so the applied values below
    // need no separate commit.
    EXPECT_EQ(m_device->Listener().commitCount, commits + 1);
    plat::RecordedSoundBuffer b = m_device->Buffer(1);
    EXPECT_EQ(b.applied.position, (plat::SoundVector{100, 0, 0}));
    // The radius serves as the minimum distance, while the maximum is so large that the update's
    // own distance test ends the sound, not the device.
    EXPECT_EQ(b.applied.minDistance, 2.0f);
    EXPECT_EQ(b.applied.maxDistance, 1.0e9f);
    EXPECT_EQ(b.volume, -700);
    EXPECT_TRUE(b.playing);
    EXPECT_TRUE(b.looping);
    // Indices outside the names play nothing.
    EXPECT_EQ(m_sounds.GetEmitters()[1].instance, nullptr);
    EXPECT_EQ(m_sounds.GetEmitters()[2].instance, nullptr);
    EXPECT_EQ(m_device->CreatedBufferCount(), 1);

    m_sounds.UpdateSoundEmitters({100, 40, 0});
    EXPECT_EQ(e.instance, nullptr);
    EXPECT_FALSE(m_device->Buffer(1).playing);
    // The set is found under its name and has no instance in use: the emitter's was released, not
    // just stopped.
    EXPECT_EQ(m_sound.GetAmbientSet("fire.wav", true)->GetInUse(), 0u);
    // Back in reach it takes the same buffer again.
    m_sounds.UpdateSoundEmitters({100, 0, 39});
    EXPECT_NE(e.instance, nullptr);
    EXPECT_EQ(m_device->CreatedBufferCount(), 1);
}

TEST_F(WorldSoundsTest, AStoppedEmitterIsStartedAgainEachFrameAtTheWorldVolume) {
    AddSample("fire.wav");
    WorldSoundSection s;
    s.sampleNames = {"fire.wav"};
    s.emitters = {{0, {0, 0, 0}, 1}};
    ASSERT_TRUE(Read(s));
    m_sounds.UpdateSoundEmitters({});
    m_sound.SetWorldVolume(-2500);
    m_device->SetPlaying(1, false);
    m_device->ClearLog();
    m_sounds.UpdateSoundEmitters({});
    // The buffer is neither filled nor placed again; the volume comes before the play so that it
    // starts at the new level.
    EXPECT_THAT(Log(),
                ::testing::ElementsAre("commit", "#1 volume -2500", "#1 stop", "#1 play looping"));
    // A playing one only gets the volume.
    m_device->ClearLog();
    m_sounds.UpdateSoundEmitters({});
    EXPECT_THAT(Log(), ::testing::ElementsAre("commit", "#1 volume -2500"));
}

TEST_F(WorldSoundsTest, ASampleFirstLoadedByARandomBoxStaysUnlooped) {
    AddSample("shared.wav");
    WorldSoundSection s;
    s.sampleNames = {"shared.wav"};
    s.boxes = {Box({-10, -10, -10}, {10, 10, 10}, {0})};
    s.emitters = {{0, {0, 0, 0}, 5}};
    ASSERT_TRUE(Read(s));
    // The random box has to come first: the set is made at the first request, with looping off,
    // and the emitter then gets the same set.
    m_sounds.UpdateRandomAmbience(5000, {});
    m_sounds.UpdateSoundEmitters({});
    const WORLD_SOUND_EMITTER& e = m_sounds.GetEmitters()[0];
    ASSERT_NE(e.instance, nullptr);
    EXPECT_EQ(e.instance->GetSet(), m_sounds.GetRandomInstance()->GetSet());
    EXPECT_FALSE(e.instance->GetSet()->IsLooping());
    EXPECT_EQ(m_sound.GetAmbientSetCount(), 1u);
    // The random sample still holds buffer 1, so the emitter plays buffer 2, unlooped like its
    // set.
    EXPECT_FALSE(m_device->Buffer(2).looping);
}

TEST_F(WorldSoundsTest, ClearingReturnsEveryInstanceAndEmptiesEveryList) {
    AddSample("a.wav");
    AddSample("b.wav");
    WorldSoundSection s = FullSection();
    s.sampleNames = {"a.wav", "b.wav"};
    s.areas = {Area({-1, -1, -1}, {1, 1, 1}, 0)};
    s.boxes = {Box({-1, -1, -1}, {1, 1, 1}, {0})};
    s.emitters = {{1, {0, 0, 0}, 1}, {0, {0, 0, 0}, 1}};
    ASSERT_TRUE(Read(s));
    m_sounds.UpdateZoneBgm({});
    m_sounds.UpdateRandomAmbience(5000, {});
    m_sounds.UpdateSoundEmitters({});
    ASSERT_NE(m_sounds.GetCurrentArea(), nullptr);
    ASSERT_NE(m_sounds.GetRandomInstance(), nullptr);
    // Taken before the clearing and used after it: the sets belong to the sound manager, not to
    // CWorldSounds.
    CSoundSampleSet* a = m_sound.GetAmbientSet("a.wav", false);
    CSoundSampleSet* b = m_sound.GetAmbientSet("b.wav", false);
    // Sample 0 is used by the random box and the second emitter, sample 1 by the first emitter.
    EXPECT_EQ(a->GetInUse(), 2u);
    EXPECT_EQ(b->GetInUse(), 1u);

    m_sounds.ClearWorldSounds();
    EXPECT_EQ(a->GetInUse(), 0u);
    EXPECT_EQ(b->GetInUse(), 0u);
    EXPECT_EQ(m_device->LiveBufferCount(), 3);  // the sets keep their buffers
    for (int id = 1; id <= 3; ++id) {
        EXPECT_FALSE(m_device->Buffer(id).playing) << id;
    }
    EXPECT_EQ(Kept(m_sounds), (std::array<size_t, 5>{0, 0, 0, 0, 0}));
    EXPECT_EQ(m_sounds.GetCurrentArea(), nullptr);
    EXPECT_EQ(m_sounds.GetRandomInstance(), nullptr);
}

}  // namespace
