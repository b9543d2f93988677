/*
 * Drives the sound manager's music channels through their public calls and checks the answers
 * against the fake music's log, volumes and loop counts. A channel holds a playing stream and a
 * separate fading one. Starting music over other music mostly moves the old stream to the fading
 * place and returns false, so the caller has to ask again once the fade is over. Update carries
 * fades forward, drops streams that ended and times out battle music. The tests share the manager,
 * clock and world of their fixture, and those that walk through a table clear both places before
 * each case.
 */
#include <gmock/gmock.h>

#include "app/settings/sound_volume.h"
#include "app/sound/music_stream.h"
#include "platform/audio/recording_sound_device.h"
#include "tests/app/sound/sound_manager_fixture.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

class SoundChannelsTest : public velmor::test::SoundManagerTest {};

// The log is compared as a whole and in order, so loop count and volume must be set before the
// start. A start ahead of the volume line would let the first moment sound at the wrong level.
// Looping is passed to the stream as -1.
TEST_F(SoundChannelsTest, PlayBgmStartsTheMusicAtTheMusicVolume) {
    m_sound.SetBgmVolume(-2000);
    EXPECT_TRUE(m_sound.PlayBgm("bgm_title.wav", true));
    EXPECT_THAT(m_music.Log(), ElementsAre("create bgm_title.wav", "bgm_title.wav loop -1",
                                           "bgm_title.wav volume -2000", "bgm_title.wav start"));
    EXPECT_TRUE(m_sound.IsChannelPlaying(kChannelBgm));

    // Without a name nothing starts, and that is a success.
    m_sound.Release();
    // Clearing the log here lets the next check prove that an empty name creates no stream at all,
    // not just that nothing started.
    m_music.ClearLog();
    EXPECT_TRUE(m_sound.PlayBgm("", true));
    EXPECT_TRUE(m_music.Log().empty());
    // A stream that cannot be made leaves the channel empty.
    m_music.Refuse("gone.wav");
    EXPECT_FALSE(m_sound.PlayBgm("gone.wav", false));
    EXPECT_FALSE(m_sound.IsChannelPlaying(kChannelBgm));
}

// Each setup leaves one different reason for PlayBgm to refuse. The expected result is the same
// throughout: false, and no stream created for the new name, since the refusal has to come before
// the factory is asked.
TEST_F(SoundChannelsTest, PlayBgmRefusesWhileOtherMusicPlaysOrFades) {
    struct Case {
        const char* name;
        void (*setUp)(CSoundManager&);
    };
    const Case cases[] = {
        {"music plays: it fades and the call fails",
         [](CSoundManager& s) { s.PlayBgm("old.wav", true); }},
        {"the fading slot is busy",
         [](CSoundManager& s) {
             s.PlayBgm("old.wav", true);
             // This call starts nothing. It moves old.wav to the fading place and fails, so the
             // call under test finds the music channel empty but its fading place taken.
             s.PlayBgm("x.wav", true);
         }},
        {"the mute flag is set", [](CSoundManager& s) { s.FadeOutAll(); }},
        {"field music plays", [](CSoundManager& s) { s.PlayFieldBgm("field.wav", false); }},
        {"field music fades",
         [](CSoundManager& s) {
             s.PlayFieldBgm("field.wav", false);
             // An empty name still sends the playing field music to its fade, which makes this the
             // way to stop field music without starting another piece.
             s.PlayFieldBgm("", false);
         }},
        {"versus music plays", [](CSoundManager& s) { s.PlayVersusBgm(); }},
        {"versus music fades",
         [](CSoundManager& s) {
             s.PlayVersusBgm();
             s.StopVersusBgm();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_sound.Release();
        // This also clears the mute flag that the FadeOutAll case leaves set. Without it the later
        // cases would be refused for the wrong reason and still pass.
        m_sound.ReleaseFadingStreams();
        c.setUp(m_sound);
        // The setup may have created streams of its own, so the log is emptied to hold just what
        // the call under test does.
        m_music.ClearLog();
        EXPECT_FALSE(m_sound.PlayBgm("new.wav", true));
        EXPECT_THAT(m_music.Log(), Not(Contains("create new.wav")));
    }
    // The first case moved the old music to fading.
    m_sound.Release();
    m_sound.PlayBgm("old.wav", true);
    EXPECT_FALSE(m_sound.PlayBgm("new.wav", true));
    EXPECT_FALSE(m_sound.IsChannelPlaying(kChannelBgm));
    EXPECT_TRUE(m_sound.IsChannelFading(kChannelBgm));
    // No Update has run since the fade began, so the whole fade time of 3000 ms is still left.
    EXPECT_EQ(m_sound.GetFadeRemaining(kChannelBgm), 3000);
}

// The volume drops by 10000 over 3000 ms, counted from the music volume and not scaled to the
// distance left to silence. From -2000, 1000 ms takes off 3333 and gives -5333, and 2000 ms takes
// off 6666 and gives -8666.
TEST_F(SoundChannelsTest, AFadeLowersTheVolumeOverThreeSecondsThenStopsTheStream) {
    m_sound.SetBgmVolume(-2000);
    m_sound.PlayBgm("old.wav", true);
    EXPECT_FALSE(m_sound.PlayBgm("new.wav", true));

    m_sound.Update(1000);
    EXPECT_EQ(m_music.Volume("old.wav"), -5333);
    m_sound.Update(1000);
    EXPECT_EQ(m_music.Volume("old.wav"), -8666);
    // The next music waits for the fade to end.
    EXPECT_FALSE(m_sound.PlayBgm("new.wav", true));
    // 1000 + 1000 + 999 makes 2999 ms, one short of the end, so the stream must still exist. The
    // zero step that follows supplies the last millisecond, which shows that a frame with no
    // measured time still moves a fade on.
    m_sound.Update(999);
    EXPECT_TRUE(m_music.IsLive("old.wav"));
    m_sound.Update(0);  // counts as 1 ms
    EXPECT_FALSE(m_music.IsLive("old.wav"));
    EXPECT_THAT(m_music.Log(), Contains("old.wav stop"));
    EXPECT_TRUE(m_sound.PlayBgm("new.wav", true));
}

// Rain and the ambient loop play at levels derived from the world volume, yet their fades start
// from the music volume of -4000. After 1500 ms half of 10000 is gone, giving -9000 for both.
// After 2500 ms the sum would be -12333, so it is held at -10000.
TEST_F(SoundChannelsTest, FadesStartFromTheMusicVolumeOnEveryChannelAndNeverGoBelowSilence) {
    m_sound.SetBgmVolume(-4000);
    m_sound.SetWorldVolume(0);
    m_sound.PlayRain();
    m_sound.PlayAmbientLoop("amb.wav");
    m_sound.FadeOutAll();
    m_sound.Update(1500);
    EXPECT_EQ(m_music.Volume("Rain.wav"), -9000);
    EXPECT_EQ(m_music.Volume("amb.wav"), -9000);
    m_sound.Update(1000);
    EXPECT_EQ(m_music.Volume("Rain.wav"), -10000);
}

// The track comes from the first random number after seeding, modulo 3. The test works out the
// same number with a generator of its own, so the choice is checked without fixing a track name.
// Drawing another number before the choice would break this.
TEST_F(SoundChannelsTest, BattleMusicIsChosenByRandAndFadesFifteenSecondsAfterTheLastFight) {
    plat::Srand(1);
    const int r = plat::CrtRand(1).Next() % 3;
    const char* expected[] = {"bgm_battle01.wav", "bgm_battle02.wav", "bgm_battle03.wav"};
    m_clock.SetMilliseconds(50000);
    EXPECT_TRUE(m_sound.PlayBattleBgm());
    // No loop line is expected, unlike the battle music that UpdateDangerBgm starts on the versus
    // channel.
    EXPECT_THAT(m_music.Log(), ElementsAre(std::string("create ") + expected[r],
                                           std::string(expected[r]) + " volume 0",
                                           std::string(expected[r]) + " start"));
    EXPECT_TRUE(m_sound.IsBattleMusicOn());
    EXPECT_EQ(m_sound.GetLastFightTime(), 50000u);

    // Another fight while it plays only moves the last fight time.
    m_clock.SetMilliseconds(60000);
    // False here means no new track was started. The call still has an effect, because the fade is
    // timed from the latest fight and not from the start of the music.
    EXPECT_FALSE(m_sound.PlayBattleBgm());
    EXPECT_EQ(m_sound.GetLastFightTime(), 60000u);

    // The last fight was at 60000, so this is exactly 15000 ms later and the music stays. One
    // millisecond more starts the fade: the limit must be exceeded, not just reached.
    m_clock.SetMilliseconds(75000);
    m_sound.Update(16);
    EXPECT_TRUE(m_sound.IsChannelPlaying(kChannelBgm));
    m_clock.SetMilliseconds(75001);
    m_sound.Update(16);
    EXPECT_TRUE(m_sound.IsChannelFading(kChannelBgm));
    // The battle flag goes off when the fade begins, not when the stream is finally stopped.
    EXPECT_FALSE(m_sound.IsBattleMusicOn());
}

// The clock moves on by 450 seconds, far beyond the 15 that end battle music. Music started
// through PlayBgm must not be caught by that timer.
TEST_F(SoundChannelsTest, MusicNotStartedByAFightNeverFadesByItself) {
    m_clock.SetMilliseconds(50000);
    m_sound.PlayBgm("bgm_title.wav", true);
    m_clock.SetMilliseconds(500000);
    m_sound.Update(16);
    EXPECT_TRUE(m_sound.IsChannelPlaying(kChannelBgm));
}

// Each row gives the world state, the argument and the setup, then the return value and where the
// versus and field music must be afterwards. The result is true just when new battle music starts.
// Music that already plays or begins to fade gives false.
TEST_F(SoundChannelsTest, UpdateDangerBgm) {
    struct Case {
        const char* name;
        bool dueling;
        int dangerDetect;
        bool on;
        void (*setUp)(CSoundManager&);
        bool result;
        bool versusPlays;
        bool versusFades;
        bool fieldFades;
    };
    const Case cases[] = {
        {"in a duel", true, 1, true, [](CSoundManager&) {}, false, false, false, false},
        {"in a duel the versus music stays", true, 0, false,
         [](CSoundManager& s) { s.PlayVersusBgm(); }, false, true, false, false},
        {"detection off: versus fades", false, 0, true, [](CSoundManager& s) { s.PlayVersusBgm(); },
         false, false, true, false},
        {"danger: battle music loops on versus", false, 1, true, [](CSoundManager&) {}, true, true,
         false, false},
        {"danger while field music plays: it fades first", false, 1, true,
         [](CSoundManager& s) { s.PlayFieldBgm("field.wav", false); }, false, false, false, true},
        {"danger while versus plays", false, 1, true, [](CSoundManager& s) { s.PlayVersusBgm(); },
         false, true, false, false},
        {"danger while muted", false, 1, true, [](CSoundManager& s) { s.FadeOutAll(); }, false,
         false, false, false},
        {"no danger: versus fades", false, 1, false, [](CSoundManager& s) { s.PlayVersusBgm(); },
         false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_sound.Release();
        m_sound.ReleaseFadingStreams();
        m_world.dueling = c.dueling;
        g_Settings.SOUND.DANGER_DETECT = c.dangerDetect;
        c.setUp(m_sound);
        EXPECT_EQ(m_sound.UpdateDangerBgm(c.on), c.result);
        EXPECT_EQ(m_sound.IsChannelPlaying(kChannelVersus), c.versusPlays);
        EXPECT_EQ(m_sound.IsChannelFading(kChannelVersus), c.versusFades);
        EXPECT_EQ(m_sound.IsChannelFading(kChannelField), c.fieldFades);
    }
    // The last row leaves versus music fading, which has to be cleared before a start can succeed
    // below.
    m_sound.Release();
    m_sound.ReleaseFadingStreams();
    m_world.dueling = false;
    g_Settings.SOUND.DANGER_DETECT = 1;
    // Seeding just before the call makes the track depend on a single draw. The expected number
    // may be worked out afterwards, because the test's own generator does not touch the shared
    // one.
    plat::Srand(1);
    m_sound.SetBgmVolume(-1000);
    m_music.ClearLog();
    ASSERT_TRUE(m_sound.UpdateDangerBgm(true));
    const int r = plat::CrtRand(1).Next() % 3;
    // The number is turned into a digit from '1' up, so 0 gives bgm_battle01.wav and 2 gives
    // bgm_battle03.wav.
    const std::string name = std::string("bgm_battle0") + char('1' + r) + ".wav";
    EXPECT_THAT(m_music.Log(), ElementsAre("create " + name, name + " loop -1",
                                           name + " volume -1000", name + " start"));
}

// Looping needs both the check flag and zone kind 4. Kind 3, the fake world's default of -1, or a
// call without the check gives a loop count of 1, so the music plays once.
TEST_F(SoundChannelsTest, FieldMusicLoopsOnlyInATacticsZoneOfKindFour) {
    struct Case {
        bool check;
        int zoneKind;
        int32_t loop;
    };
    for (const Case c :
         {Case{true, 4, -1}, Case{true, 3, 1}, Case{true, -1, 1}, Case{false, 4, 1}}) {
        m_sound.Release();
        m_sound.ReleaseFadingStreams();
        m_world.zoneKind = c.zoneKind;
        EXPECT_TRUE(m_sound.PlayFieldBgm("field.wav", c.check));
        EXPECT_EQ(m_music.LoopCount("field.wav"), c.loop) << c.check << " " << c.zoneKind;
    }
    // Playing: the old field music fades and the call fails; fading: fails.
    EXPECT_FALSE(m_sound.PlayFieldBgm("next.wav", false));
    EXPECT_TRUE(m_sound.IsChannelFading(kChannelField));
    EXPECT_FALSE(m_sound.PlayFieldBgm("next.wav", false));
    EXPECT_FALSE(m_music.IsLive("next.wav"));
}

TEST_F(SoundChannelsTest, RainVersusAndAmbientLoops) {
    m_sound.SetBgmVolume(-1000);
    m_sound.SetWorldVolume(-3000);
    EXPECT_TRUE(m_sound.PlayRain());
    // With music at -1000 and world at -3000 rain starts at -5000, quieter than either. This
    // starting level is passed on as it is, though a volume setter would turn -5000 into silence.
    EXPECT_EQ(m_music.Volume("Rain.wav"), -5000);
    EXPECT_EQ(m_music.LoopCount("Rain.wav"), -1);
    EXPECT_FALSE(m_sound.PlayRain());
    EXPECT_TRUE(m_sound.StopRain());
    EXPECT_TRUE(m_sound.IsChannelFading(kChannelRain));
    // Rain may start again while the old rain fades, unlike versus music below. Both places of the
    // channel are then taken, so the next StopRain has nowhere to move the stream and fails until
    // the fading one is stopped.
    EXPECT_TRUE(m_sound.PlayRain());
    EXPECT_FALSE(m_sound.StopRain()) << "the fading slot is busy";
    m_sound.StopFadingStream(kChannelRain);
    EXPECT_TRUE(m_sound.StopRain());
    EXPECT_TRUE(m_sound.StopRain()) << "no rain";

    EXPECT_TRUE(m_sound.PlayVersusBgm());
    EXPECT_EQ(m_music.Volume("bgm_vs.wav"), -1000);
    EXPECT_FALSE(m_sound.PlayVersusBgm());
    EXPECT_TRUE(m_sound.StopVersusBgm());
    EXPECT_FALSE(m_sound.PlayVersusBgm()) << "still fading";

    // A new ambient loop stops the old one at once, without a fade.
    EXPECT_TRUE(m_sound.PlayAmbientLoop("amb_a.wav"));
    m_music.ClearLog();
    EXPECT_TRUE(m_sound.PlayAmbientLoop("amb_b.wav"));
    // The old stream is stopped and deleted before the new one is created, so two ambient loops
    // never sound together. The new one takes the world volume.
    EXPECT_THAT(m_music.Log(),
                ElementsAre("amb_a.wav stop", "amb_a.wav delete", "create amb_b.wav",
                            "amb_b.wav loop -1", "amb_b.wav volume -3000", "amb_b.wav start"));
    EXPECT_FALSE(m_sound.IsChannelFading(kChannelAmbient));
}

TEST_F(SoundChannelsTest, FadeOutAllMutesUntilTheFadingStreamsAreReleased) {
    m_sound.PlayBgm("bgm.wav", true);
    m_sound.PlayRain();
    m_sound.PlayAmbientLoop("amb.wav");
    m_sound.FadeOutAll();
    EXPECT_TRUE(m_sound.IsMuted());
    for (SoundChannel c : {kChannelBgm, kChannelRain, kChannelAmbient}) {
        EXPECT_TRUE(m_sound.IsChannelFading(c)) << c;
        EXPECT_FALSE(m_sound.IsChannelPlaying(c)) << c;
    }
    // Rain that is merely fading would not block new rain, so this refusal comes from the mute
    // flag.
    EXPECT_FALSE(m_sound.PlayRain());
    m_sound.ReleaseFadingStreams();
    EXPECT_FALSE(m_sound.IsMuted());
    for (int c = 0; c < kChannelCount; ++c) {
        EXPECT_FALSE(m_sound.IsChannelFading(static_cast<SoundChannel>(c))) << c;
    }
    EXPECT_FALSE(m_music.IsLive("bgm.wav"));
    // Releasing the fading streams lifts the mute and empties the fading place, and both are
    // needed for new music to start.
    EXPECT_TRUE(m_sound.PlayBgm("next.wav", true));
}

TEST_F(SoundChannelsTest, MusicThatEndedLeavesItsChannel) {
    m_sound.PlayBgm("once.wav", false);
    m_sound.PlayAmbientLoop("amb.wav");
    // The streams are marked as ended by hand, since the fake has no playing time of its own.
    // Update then has to notice it.
    m_music.SetPlaying("once.wav", false);
    m_music.SetPlaying("amb.wav", false);
    m_sound.Update(16);
    EXPECT_FALSE(m_sound.IsChannelPlaying(kChannelBgm));
    EXPECT_FALSE(m_music.IsLive("once.wav"));
    // The ambient loop is left for SetWorldVolume to start again.
    EXPECT_TRUE(m_sound.IsChannelPlaying(kChannelAmbient));
}

// The cutoff lies between -4999, which is kept, and -5000, which becomes -10000. The getter
// returns the changed value, not the one passed in, and streams already playing get it at once.
TEST_F(SoundChannelsTest, VolumesBelowMinus4999AreSilenceAndReachThePlayingStreams) {
    m_sound.PlayFieldBgm("field.wav", false);
    m_sound.PlayAmbientLoop("amb.wav");
    m_sound.PlayRain();
    m_sound.SetBgmVolume(-5000);
    EXPECT_EQ(m_sound.GetBgmVolume(), -10000);
    EXPECT_EQ(m_music.Volume("field.wav"), -10000);
    m_sound.SetBgmVolume(-4999);
    EXPECT_EQ(m_music.Volume("field.wav"), -4999);
    m_sound.SetEffectVolume(-6000);
    EXPECT_EQ(m_sound.GetEffectVolume(), -10000);

    // A stopped ambient stream starts again; rain takes the world volume too.
    m_music.SetPlaying("amb.wav", false);
    m_music.ClearLog();
    m_sound.SetWorldVolume(-2500);
    EXPECT_THAT(m_music.Log(),
                ElementsAre("amb.wav start", "amb.wav volume -2500", "Rain.wav volume -2500"));
    EXPECT_EQ(m_sound.GetWorldVolume(), -2500);
}

// The music level 0 of the settings is silence on the device's stream buffer, and the option
// page's later change reaches the stream that is already playing.
TEST_F(SoundChannelsTest, MusicLevelZeroLeavesTheRealMusicStreamSilentUntilTheLevelChanges) {
    SetMusicStreamFactory(nullptr);  // the real streamed music on the recording device
    AddWav("data/sound/music/bgm_title.wav", 4000);
    m_sound.SetBgmVolume(VolumeFromLevel(0));
    ASSERT_TRUE(m_sound.PlayBgm("bgm_title.wav", true));
    int stream = 0;
    // Buffer ids count from 1. The search picks the stream buffer by its flag, so the test does
    // not depend on how many other buffers the device made before it.
    for (int id = 1; id <= m_device->CreatedBufferCount(); ++id) {
        if (m_device->Buffer(id).stream) {
            stream = id;
        }
    }
    ASSERT_NE(stream, 0) << "no stream buffer";
    EXPECT_EQ(m_device->Buffer(stream).volume, plat::kSoundVolumeMin);

    m_sound.SetBgmVolume(VolumeFromLevel(3));
    // The same stream buffer is read each time. A restart of the music would make a new buffer and
    // leave this one unchanged, so the check also shows that the level reaches the running stream.
    EXPECT_EQ(m_device->Buffer(stream).volume, -2500);
    m_sound.SetBgmVolume(VolumeFromLevel(0));
    EXPECT_EQ(m_device->Buffer(stream).volume, plat::kSoundVolumeMin);
    m_sound.Release();
}

}  // namespace
