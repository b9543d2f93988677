// The map's environment: the file's records with their defaults, the fall-back to map 1, the
// game clock, the record chosen for the time and the weather, the cross-fade and the announced
// weather.

#include <gtest/gtest.h>

#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "effect/weapon_effect.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "state/state_hooks.h"
#include "tests/model/model_fixture.h"
#include "tools/writers/world_env_writer.h"
#include "ui/framework/window/modal_message_box.h"
#include "world/world_mgr.h"
#include "world/world_view.h"

namespace {

using velmor::test::EnvFileSpec;
using velmor::test::EnvRecordSpec;
using velmor::test::WriteEnvFile;

// Times are game times packed as hour * 100 + minute, so 1159 is 11:59, and both ends belong to
// the span. Weather 0 marks a dry record and 1 a rain record. Everything else keeps the spec's
// defaults, so a test sets just the fields it checks.
EnvRecordSpec Span(int32_t start, int32_t end, uint8_t weather = 0) {
    EnvRecordSpec r;
    r.startTime = start;
    r.endTime = end;
    r.weather = weather;
    return r;
}

TEST(WorldEnvReadTest, RecordsReadFieldByFieldAndNamesEndInsideTheirField) {
    EnvRecordSpec r = Span(600, 1159, 1);
    r.lightColour = {10, 20, 30};
    r.fogColour = {40, 50, 60};
    r.skyColour = {70, 80, 90};
    // The 259-character name is the longest that is accepted. One character more, 260, is refused
    // in the damage test below. The empty third name checks that a zero-length string does not
    // shift the fields read after it.
    r.skyTextures = {"sky_day.bmp", "c1.tga", "", std::string(259, 'x')};
    r.lightFactors = {0.25f, 0.5f, 2, 3, 4, 5};
    r.transitionLength = 100;
    EnvFileSpec spec;
    // The second, default record makes the reader go past the first one's variable-length names
    // and still end up with two records.
    spec.records = {r, EnvRecordSpec{}};
    std::vector<WORLD_ENV> records;
    ASSERT_TRUE(ReadWorldEnv(WriteEnvFile(spec), records));
    ASSERT_EQ(records.size(), 2u);
    const WORLD_ENV& e = records[0];
    EXPECT_EQ(e.startTime, 600);
    EXPECT_EQ(e.endTime, 1159);
    EXPECT_EQ(e.lightColour[2], 30);
    EXPECT_EQ(e.fogColour[0], 40);
    EXPECT_EQ(e.skyColour[1], 80);
    EXPECT_STREQ(e.skyTextures[0], "sky_day.bmp");
    EXPECT_STREQ(e.skyTextures[2], "");
    EXPECT_EQ(std::string(e.skyTextures[3]), std::string(259, 'x'));
    EXPECT_EQ(e.lightFactors[1], 0.5f);
    EXPECT_EQ(e.lightFactors[5], 5.0f);
    EXPECT_EQ(e.weather, 1);
    EXPECT_EQ(e.transitionLength, 100);

    // A default record must light the scene by itself: white light, and a divisor of 1 in the
    // later factors instead of 0.
    const WORLD_ENV defaults;
    EXPECT_EQ(defaults.lightColour[0], 255);
    EXPECT_EQ(defaults.lightFactors[0], 0.0f);
    EXPECT_EQ(defaults.lightFactors[4], 1.0f);
}

TEST(WorldEnvReadTest, DamagedFilesAreRefusedWhole) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because none of the lambdas captures anything. Each
        // one spoils a single property of an otherwise valid spec.
        void (*damage)(EnvFileSpec&);
    };
    const Case cases[] = {
        {"tag", [](EnvFileSpec& s) { s.tag = "V1"; }},
        {"negative count", [](EnvFileSpec& s) { s.recordCount = -1; }},
        {"count beyond the file", [](EnvFileSpec& s) { s.recordCount = 3; }},
        {"name over its field",
         [](EnvFileSpec& s) { s.records[0].skyTextures[0] = std::string(260, 'y'); }},
        {"negative name length", [](EnvFileSpec& s) { s.records[0].firstNameLength = -4; }},
        {"name length beyond the file", [](EnvFileSpec& s) { s.records[0].firstNameLength = 200; }},
    };
    for (const Case& c : cases) {
        EnvFileSpec spec;
        // Two records are written, so the case that sets the count to 3 promises one more than the
        // file holds.
        spec.records = {Span(0, 1200), Span(1201, 2359)};
        c.damage(spec);
        // The vector starts with one element, so finding it empty afterwards proves that a failed
        // read clears the caller's old records and leaves no partial result.
        std::vector<WORLD_ENV> records(1);
        EXPECT_FALSE(ReadWorldEnv(WriteEnvFile(spec), records)) << c.name;
        EXPECT_TRUE(records.empty()) << c.name;
    }
}

class WorldEnvTest : public model_test::ModelTest {
protected:
    // The base fixture comes first, then the world and the clock are put in a known state: no
    // server offset, local time one hour ahead of UTC, and 10:30 local, which is 6:00 in the game.
    void SetUp() override {
        ModelTest::SetUp();
        ResetWorldMgrForTests();
        g_GameData.m_ServerTimeOffset = 0;
        clock_.SetUtcOffsetSeconds(3600);
        SetLocalTime(10, 30);
        ModalLoopHooks hooks;
        hooks.unattended = [] { return true; };
        SetModalLoopHooks(hooks);
        // The world reports a missing file in the game's modal box, through the state's hook.
        InstallModalMessageHook();
    }
    // The hooks are global, so they are taken out again before the base fixture is torn down;
    // otherwise they would stay in place for later tests.
    void TearDown() override {
        GetStateHooks().showModalMessage = nullptr;
        SetModalLoopHooks({});
        ResetWorldMgrForTests();
        g_GameData.m_ServerTimeOffset = 0;
        ModelTest::TearDown();
    }
    // Local time of day (the fake clock's fixed offset taken off).
    void SetLocalTime(int hour, int minute) {
        // Day 20000 since the epoch is an arbitrary fixed date; just the time of day matters.
        // 10:30 gives 37800 local seconds, and taking off the 3600 of the offset stores 09:30 UTC.
        const int64_t local = 20000LL * 86400 + hour * 3600 + minute * 60;
        clock_.SetUnixTimeMs((local - 3600) * 1000);
    }
    // Local hh:mm whose game time is 0..23 h in 5-minute steps of real time.
    void SetGameTime(int hour, int minute) {
        // Game time = local time * 12 (mod 24 h): one real minute is 12 game minutes.
        const int gameMinutes = hour * 60 + minute;
        // One game minute lasts five real seconds, so 23:59 is 1439 * 5 = 7195 seconds, or
        // 01:59:55 local. A whole game day fits in the first two local hours, so the
        // multiplication by 12 needs no wrap here.
        const int seconds = gameMinutes * 5;  // real seconds since local midnight
        const int64_t local = 20000LL * 86400 + seconds;
        clock_.SetUnixTimeMs((local - 3600) * 1000);
    }
    // Files are keyed by map number. The tests add them before Mount(), and a map left out this
    // way is a missing file to LoadWorldEnv.
    void AddEnv(int mapId, const EnvFileSpec& spec) {
        AddFile("world/env/" + std::to_string(mapId) + ".env", WriteEnvFile(spec));
    }
    CWorldMgr& World() { return g_WorldMgr; }
};

TEST_F(WorldEnvTest, TheGameClockRunsTwelveTimesAsFastFromTheLocalTime) {
    int hour = -1;
    int minute = -1;
    GetGameClock(&hour, &minute);
    // 10:30 local: 10 * 12 = 120 hours is 0 mod 24, and 30 * 12 = 360 minutes adds 6 hours.
    EXPECT_EQ(hour, 6);
    EXPECT_EQ(minute, 0);
    SetLocalTime(23, 59);
    GetGameClock(&hour, &minute);
    EXPECT_EQ(hour, 23);  // (276 % 24 + 708 / 60) % 24
    EXPECT_EQ(minute, 48);
    // The offset is in seconds and is added to the clock: 23:59 becomes 00:04, whose 48 game
    // minutes do not reach the first hour, so the hour wraps from 23 to 0.
    g_GameData.m_ServerTimeOffset = 300;  // five minutes later: one game hour
    GetGameClock(&hour, &minute);
    EXPECT_EQ(hour, 0);
}

TEST_F(WorldEnvTest, TheRecordIsChosenByGameTimeInclusiveAndByTheRainFlag) {
    EnvFileSpec spec;
    // Records 1 and 2 share the same hour and differ in weather alone, so there the rain flag
    // decides. Rain has no record for the rest of the day.
    spec.records = {Span(0, 2259), Span(2300, 2359), Span(2300, 2359, 1)};
    AddEnv(12, spec);
    Mount();
    ASSERT_TRUE(World().LoadWorldEnv(12));
    struct Case {
        int hour, minute;
        bool rain;
        int expected;
    };
    // 22:59 and 23:00 lie on either side of a boundary and test that both ends are inclusive. Rain
    // at 12:00 matches no record and gives -1, with no fall-back to the dry one.
    const Case cases[] = {{23, 59, false, 1}, {0, 0, false, 0},  {23, 0, false, 1},
                          {22, 59, false, 0}, {23, 30, true, 2}, {12, 0, true, -1}};
    for (const Case& c : cases) {
        SetGameTime(c.hour, c.minute);
        World().sky->m_Rain.m_bActive = c.rain ? 1 : 0;
        EXPECT_EQ(World().SelectEnvironment(), c.expected) << c.hour << ":" << c.minute;
    }
    // While a change is announced every record passes the weather test.
    World().sky->m_Rain.m_bActive = 0;
    World().weatherAnnouncement.flag = 1;
    SetGameTime(12, 0);
    EXPECT_EQ(World().SelectEnvironment(), 0);
}

TEST_F(WorldEnvTest, AMissingFileFallsBackToMapOnesAndWithoutThatTheMapChangeFails) {
    EnvFileSpec one;
    one.records = {Span(0, 2359)};
    one.records[0].lightColour = {1, 2, 3};
    AddEnv(1, one);
    Mount();
    ASSERT_TRUE(World().LoadWorldEnv(12));
    // Loading also selects the record for the current game time, 6:00 here, and fills envCurrent,
    // without a call to StepEnvironment.
    EXPECT_EQ(World().envIndex, 0);
    EXPECT_EQ(World().envCurrent.lightColour[2], 3);
    // Unmounting takes map 1's file away too, so the fall-back fails as well. The log line names
    // the map that was asked for, 12, and not map 1.
    UnmountDataArchive();
    EXPECT_FALSE(World().LoadWorldEnv(12));
    EXPECT_EQ(LogLinesWith("Open World Env Failed! [12]"), 1u);

    // With map effects off the load succeeds although no archive is mounted, and the cleared keys
    // stay empty: a missing file is no error when the environment is not wanted.
    g_Settings.ADVANCED.MAPEFFECTS = 0;
    World().envKeys.clear();
    EXPECT_TRUE(World().LoadWorldEnv(12));
    EXPECT_TRUE(World().envKeys.empty());
}

TEST_F(WorldEnvTest, ACrossFadeInterpolatesColoursAndFactorsAndAZeroLengthEndsAtOnce) {
    EnvRecordSpec night = Span(0, 1159);
    night.lightColour = {0, 100, 201};
    night.lightFactors = {0, 0, 1, 1, 1, 1};
    EnvRecordSpec day = Span(1200, 2359);
    day.lightColour = {255, 0, 0};
    day.lightFactors = {1, 1, 3, 1, 1, 1};
    // A length unit is 5 ms, so 100 gives the 500 ms fade checked below.
    day.transitionLength = 100;
    // This record covers the same hours as the day but needs rain, and its length stays at the
    // default zero.
    EnvRecordSpec instant = Span(1200, 2359, 1);
    instant.lightColour = {7, 7, 7};
    EnvFileSpec spec;
    spec.records = {night, day, instant};
    AddEnv(12, spec);
    Mount();
    // The game time has to be set before loading, since the load picks the starting record from
    // it. 11:00 puts the night in force.
    SetGameTime(11, 0);
    ASSERT_TRUE(World().LoadWorldEnv(12));
    ASSERT_EQ(World().envIndex, 0);

    // Two clocks are involved: the millisecond counter times the fade, while SetGameTime moves the
    // wall clock that selects the record. Advancing the counter later leaves the game time at
    // 12:00.
    clock_.SetMilliseconds(1000);
    SetGameTime(12, 0);
    World().StepEnvironment();  // starts the 500 ms cross-fade to the day
    EXPECT_EQ(World().envIndex, 1);
    EXPECT_EQ(World().envTransition, 1);
    EXPECT_EQ(World().envTransitionEnd, 1500u);
    clock_.SetMilliseconds(1250);
    World().StepEnvironment();
    // 250 of the 500 ms have passed. The factors blend like the colours: the third goes from 1 to
    // 3 and stands at 2.
    EXPECT_FLOAT_EQ(World().envBlend, 0.5f);
    EXPECT_EQ(World().envCurrent.lightColour[0], 127);  // 0 + 255 * 0.5, truncated
    EXPECT_EQ(World().envCurrent.lightColour[1], 50);
    EXPECT_EQ(World().envCurrent.lightColour[2], 100);  // 201 - 201 * 0.5, truncated
    EXPECT_FLOAT_EQ(World().envCurrent.lightFactors[0], 0.5f);
    EXPECT_FLOAT_EQ(World().envCurrent.lightFactors[2], 2.0f);
    // One millisecond past the end, the fade is over and the day's values are taken over exactly.
    clock_.SetMilliseconds(1501);
    World().StepEnvironment();
    EXPECT_EQ(World().envTransition, 0);
    EXPECT_EQ(World().envCurrent.lightColour[0], 255);

    // Rain selects the zero-length record: in force from the first step, no division by zero.
    World().sky->m_Rain.m_bActive = 1;
    World().StepEnvironment();
    EXPECT_EQ(World().envIndex, 2);
    EXPECT_EQ(World().envTransition, 0);
    EXPECT_EQ(World().envCurrent.lightColour[0], 7);
}

TEST_F(WorldEnvTest, ClearWeatherFadesTheRainSkyOutOverThreeSeconds) {
    EnvRecordSpec clear = Span(0, 2359);
    clear.lightColour = {200, 200, 200};
    clear.transitionLength = 20;  // 100 ms of its own
    EnvRecordSpec rain = Span(0, 2359, 1);
    rain.lightColour = {0, 0, 0};
    rain.transitionLength = 40;  // 200 ms
    EnvFileSpec spec;
    spec.records = {clear, rain};
    AddEnv(12, spec);
    Mount();
    // Rain must be on before the load so that record 1 is the starting one; both records cover the
    // whole day.
    World().sky->m_Rain.m_bActive = 1;
    ASSERT_TRUE(World().LoadWorldEnv(12));
    ASSERT_EQ(World().envIndex, 1);
    // The packet handler reaches the world through this view, so it has to be set before the
    // packet and is removed at the end of the test.
    SetWorldView(&WorldManagerView());
    CNetWork net;

    clock_.SetMilliseconds(5000);
    // The handler selects the new record itself; the index and the fade are checked before any
    // StepEnvironment. The end is 5000 + 3000 = 8000, where the clear record's own length would
    // give 5100.
    net.OnPacket_0451(0, 0, 0);  // the weather clears
    EXPECT_EQ(World().sky->m_Rain.m_bActive, 0);
    EXPECT_EQ(World().envIndex, 0);
    EXPECT_EQ(World().envTransition, 1);
    EXPECT_EQ(World().envTransitionEnd, 8000u);
    clock_.SetMilliseconds(6500);
    World().StepEnvironment();
    EXPECT_FLOAT_EQ(World().envBlend, 0.5f) << "half of the 3000 ms, not of the record's 100";
    EXPECT_EQ(World().envCurrent.lightColour[0], 100);
    clock_.SetMilliseconds(8001);
    World().StepEnvironment();
    EXPECT_EQ(World().envTransition, 0);
    EXPECT_EQ(World().envCurrent.lightColour[0], 200);

    // Clear weather again under the clear sky: nothing to fade.
    net.OnPacket_0451(0, 0, 0);
    EXPECT_EQ(World().envTransition, 0);
    // The next change takes its record's own length again.
    World().sky->m_Rain.m_bActive = 1;
    clock_.SetMilliseconds(9000);
    World().StepEnvironment();
    EXPECT_EQ(World().envIndex, 1);
    // 9000 + 40 * 5 = 9200. The three seconds applied to the fade started by the packet and must
    // not carry over to this one.
    EXPECT_EQ(World().envTransitionEnd, 9200u) << "the rain record's own 200 ms";
    SetWorldView(nullptr);
}

TEST_F(WorldEnvTest, AnAnnouncedWeatherIsAppliedAfterAMinuteByItsIntensity) {
    for (auto& effect : World().weatherEffects) {
        effect = std::make_unique<CWeaponEffect>();
        // Each effect starts with its one emitter disabled, so an enabled emitter can only come
        // from the announcement being applied.
        effect->AddEmitter()->m_bDisabled = 1;
    }
    // Lists the indices of the enabled effects. It dereferences every slot, so it must not be
    // called once the effects have been reset further down.
    const auto enabled = [this] {
        std::vector<int> on;
        for (int i = 0; i < CWorldMgr::kWeatherEffects; ++i) {
            if (World().weatherEffects[i]->m_Emitters.front()->m_bDisabled == 0) {
                on.push_back(i);
            }
        }
        return on;
    };
    clock_.SetMilliseconds(10000);
    // Announced at 10000 with intensity 2. The wait must be exceeded, not just reached: at 70000
    // exactly 60000 ms have passed and nothing happens, at 70001 it is applied.
    World().weatherAnnouncement = {1, 10000, 2, 0};
    clock_.SetMilliseconds(70000);
    World().StepEnvironment();
    EXPECT_EQ(World().weatherAnnouncement.state, 0) << "not yet past the minute";
    clock_.SetMilliseconds(70001);
    World().StepEnvironment();
    // Intensity 2 switches on exactly effects 4 and 6. Applying it also starts the rain, clears
    // the flag and moves the state to 2.
    EXPECT_EQ(enabled(), (std::vector<int>{4, 6}));
    EXPECT_EQ(World().sky->m_Rain.m_bActive, 1);
    EXPECT_EQ(World().weatherAnnouncement.state, 2);
    EXPECT_EQ(World().weatherAnnouncement.flag, 0);

    World().weatherAnnouncement = {1, 0, 0, 0};
    // Called directly, this applies the announcement without the minute's wait. Intensity 0
    // switches off the two effects left on from before.
    World().EndWeatherAnnouncement();
    EXPECT_TRUE(enabled().empty());

    // Without the weather table's effects nothing visible changes.
    for (auto& effect : World().weatherEffects) {
        effect.reset();
    }
    // With every effect slot empty the call must skip the emitters and still finish the
    // announcement, leaving state 2.
    World().weatherAnnouncement = {1, 0, 3, 0};
    World().EndWeatherAnnouncement();
    EXPECT_EQ(World().weatherAnnouncement.state, 2);
}

}  // namespace

namespace world_test_lighting {

class WorldLightingTest : public model_test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // The lighting is written to and read back from the program's render device, so one has to
        // exist before any test body runs.
        CreateDevice(true);
        ResetWorldMgrForTests();
    }
    void TearDown() override {
        ResetWorldMgrForTests();
        ModelTest::TearDown();
    }
    plat::gfx::IDevice& Device() { return *CRenderDevice::Get().GetDevice(); }
};

TEST_F(WorldLightingTest, EachKindBrightensByItsDivisorAndTheFogIsClamped) {
    WORLD_ENV& env = g_WorldMgr.envCurrent;
    env.lightColour[0] = 51;  // 0.2
    env.lightColour[1] = 255;
    env.lightColour[2] = 0;
    // The fog channels are clamped to 0..255 before packing: 300 becomes FF, -5 becomes 00 and
    // 0x12 stays, which with full alpha gives 0xFFFF0012.
    env.fogColour[0] = 300;
    env.fogColour[1] = -5;
    env.fogColour[2] = 0x12;
    env.lightFactors[0] = 0.25f;
    env.lightFactors[1] = 0.5f;
    env.lightFactors[2] = 2.0f;
    env.lightFactors[3] = 4.0f;
    env.lightFactors[4] = 0.0f;  // counts as 1
    plat::gfx::Material before;
    before.diffuse = {0.3f, 0.3f, 0.3f, 1.0f};
    // Distinct values for the material and light 0 are put on the device first, so the checks
    // after RestoreLighting can tell a real restore from a device left at its defaults.
    Device().SetMaterial(before);
    plat::gfx::Light light0;
    light0.diffuse = {0.9f, 0.9f, 0.9f, 1.0f};
    Device().SetLight(0, light0);

    struct Case {
        int kind;
        float red;
    };
    // The expected reds fit 1 - (1 - c) / divisor with c = 51 / 255 = 0.2: a divisor of 2 gives
    // 0.6, 4 gives 0.8 and 1 leaves 0.2. Green is already 1 and stays there whatever the divisor.
    for (const Case& c : {Case{0, 0.6f}, Case{3, 0.8f}, Case{1, 0.2f}, Case{2, 0.2f}}) {
        g_WorldMgr.ApplyEnvironmentLighting(c.kind);
        const plat::gfx::Material m = Device().GetMaterial();
        EXPECT_NEAR(m.diffuse.r, c.red, 1e-5f) << c.kind;
        EXPECT_NEAR(m.ambient.g, 1.0f, 1e-5f) << c.kind;
        EXPECT_EQ(CRenderDevice::Get().m_dwFogColor, 0xFFFF0012u) << c.kind;
        plat::gfx::Light now;
        Device().GetLight(0, now);
        // Of the kinds in this loop, 3 alone changes light 0; for the others it keeps the 0.9 set
        // above.
        if (c.kind == 3) {
            EXPECT_NEAR(now.diffuse.r, 0.75f, 1e-5f);
            EXPECT_NEAR(now.ambient.r, 0.5f, 1e-5f);
        } else {
            EXPECT_NEAR(now.diffuse.r, 0.9f, 1e-5f) << c.kind;
        }
        // Each apply is paired with a restore, so the next kind starts again from the saved
        // material and light.
        g_WorldMgr.RestoreLighting();
        EXPECT_EQ(Device().GetMaterial(), before) << c.kind;
        Device().GetLight(0, now);
        EXPECT_EQ(now, light0) << c.kind;
    }
    // No restore follows here, so the unchanged material shows that the call itself left it alone.
    g_WorldMgr.ApplyEnvironmentLighting(4);
    EXPECT_EQ(Device().GetMaterial(), before) << "kind 4 changes nothing";
}

TEST_F(WorldLightingTest, ADungeonWithoutASkyIsLitPlainWhite) {
    g_WorldMgr.isDungeon = 1;
    g_WorldMgr.dungeonSky = 0;
    // Kind 1 leaves light 0 alone in the open, but here it gets a white ambient as well. The fog
    // is a fixed grey of 150 (0x96) in each channel.
    g_WorldMgr.ApplyEnvironmentLighting(1);
    EXPECT_EQ(Device().GetMaterial().diffuse, (plat::gfx::ColorValue{1, 1, 1, 1}));
    EXPECT_EQ(CRenderDevice::Get().m_dwFogColor, 0xFF969696u);
    plat::gfx::Light now;
    Device().GetLight(0, now);
    EXPECT_EQ(now.ambient, (plat::gfx::ColorValue{1, 1, 1, 1}));
}

}  // namespace world_test_lighting
