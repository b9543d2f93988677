// The UI timers and the screen overlays: the casting bar, reuse delays, effects, quest minutes,
// the debuff pulse, the screen flags, the centre notices, the banner and the death view's kind.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "tests/support/game_state_builder.h"
#include "tests/ui/framework/window_manager_frame_fixture.h"
#include "world/entity/monster.h"

namespace ui_test {
namespace {

// Drives the manager's timer and overlay calls directly and reads the outcome back from
// g_GameData. Two time sources are in play: m_clock for the casting bar, reuse delays, effects,
// quest minutes and notice ages, and g_fFrameElapsedTime for the debuff pulse and the banner. A
// test has to move the one its subject reads.
class TimersTest : public WindowManagerFrameTest {
protected:
    // The base files go in first; the white 8x8 image is what the banner test loads by its bare
    // name, zone7.tga.
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        WindowManagerFrameTest::AddArchiveFiles(writer);
        writer.AddFile("interface/worldname/zone7.tga",
                       velmor::test::WriteTga(8, 8, velmor::test::SolidTexels(8, 8, 0xFFFFFFFF)));
    }
    void SetUp() override {
        WindowManagerFrameTest::SetUp();
        // Skill 5: 16-bit kind 74, duration in seconds; skill 6: kind 75; skill 7: kind 77;
        // skill 8 counts its time in whole seconds (hours flag). NPC skill 9: kind 76.
        velmor::test::GameStateBuilder(g_GameData)
            .SkillRows({{{"id", 5}, {"skilllevel", 1}, {"type", 74}},
                        {{"id", 6}, {"skilllevel", 1}, {"type", 75}},
                        {{"id", 7}, {"skilllevel", 1}, {"type", 77}},
                        {{"id", 8}, {"skilllevel", 1}, {"fixrange", 1}}})
            .NpcSkillRows({{{"id", 9}, {"skilllevel", 1}, {"type", 76}}});
    }
    // Registers an effect stamped with the current clock, so time passes for it only once m_clock
    // is advanced afterwards. The unit of left follows the skill's row: milliseconds for skill 5,
    // whole seconds for skill 8. Keys must differ within a test, as the map holds one effect per
    // key.
    SETSKILL_DATA& Effect(uint32_t key, uint16_t skill, uint8_t level, uint32_t left) {
        auto* effect = new SETSKILL_DATA{key, skill, level, left, m_clock.Milliseconds(), left};
        g_GameData.m_SetSkills.Set(key, effect);
        return *effect;
    }
};

TEST_F(TimersTest, TheCastingBarRunningOutIdlesThePlayer) {
    CWindowManager& manager = Ready();
    CCharacter& own = Own(9);
    own.motion = 12;
    g_GameData.m_CastingBar = {1, 300, m_clock.Milliseconds(), 300};
    m_clock.Advance(200);
    manager.UpdateTimers();
    EXPECT_EQ(g_GameData.m_CastingBar.remaining, 100u);
    EXPECT_EQ(own.state, 9);
    // Only 100 ms are left, so these 150 overshoot the end; the bar must finish and clear itself
    // rather than wrap its unsigned remainder.
    m_clock.Advance(150);
    manager.UpdateTimers();
    EXPECT_EQ(own.state, 0);
    EXPECT_EQ(own.nextMotion, 0);
    EXPECT_EQ(own.motionPending, 1);
    EXPECT_EQ(g_GameData.m_CastingBar.shown, 0);
    EXPECT_EQ(g_GameData.m_CastingBar.total, 0u);

    // On a ride the ride's model goes back to its idle motion 6 instead.
    own.rideModel = new CMonster();
    own.rideModel->motion = 12;
    // Cleared so that the later check for 0 proves that the rider's own motion is not touched when
    // a ride takes the idle motion.
    own.motionPending = 0;
    own.motion = 12;
    g_GameData.m_CastingBar = {1, 100, m_clock.Milliseconds(), 100};
    // Exactly the remaining time: reaching zero already counts as the end.
    m_clock.Advance(100);
    manager.UpdateTimers();
    EXPECT_EQ(own.rideModel->nextMotion, 6);
    EXPECT_EQ(own.rideModel->blending, 1);
    EXPECT_EQ(own.motionPending, 0);

    // A ride already idling is left alone.
    own.rideModel->motion = 6;
    // Reset to values that differ from the 6 and 1 written by a real change, so any write to an
    // idling ride would show.
    own.rideModel->nextMotion = 0;
    own.rideModel->blending = 0;
    g_GameData.m_CastingBar = {1, 100, m_clock.Milliseconds(), 100};
    m_clock.Advance(100);
    manager.UpdateTimers();
    EXPECT_EQ(own.rideModel->nextMotion, 0);
    EXPECT_EQ(own.rideModel->blending, 0);
}

TEST_F(TimersTest, ASkillWhoseReuseEndsSendsExactlyOneNotice) {
    CWindowManager& manager = Ready();
    g_GameData.m_Skills.Add(new SKILL_DATA{1, 42, 1, 500, m_clock.Milliseconds(), 500});
    m_clock.Advance(300);
    manager.UpdateTimers();
    manager.DeliverSlotNotices();
    EXPECT_TRUE(Script().notices.empty());
    // The first pass brings the elapsed time to 600 ms, past the 500 ms delay, and yields the
    // notice. The other two passes must add nothing, which shows that an ended delay is reported
    // once and not on each frame.
    for (int frame = 0; frame < 3; ++frame) {
        m_clock.Advance(300);
        manager.UpdateTimers();
        manager.DeliverSlotNotices();
    }
    EXPECT_EQ(Script().notices, std::vector<std::string>{"SlotEffect 44 4 42"});
}

TEST_F(TimersTest, QuestMinutesStepOncePerMinuteAndNeverBelowOne) {
    CWindowManager& manager = Ready();
    for (uint16_t minutes : {3, 1, 0}) {
        g_GameData.m_Quests.Add(new QUEST_DATA{1, minutes});
    }
    m_clock.Advance(60000);
    manager.UpdateTimers();
    EXPECT_EQ(g_GameData.m_Quests.GetAt(0)->value, 3);
    // The call at exactly 60000 ms changed nothing. This one has more than two minutes to catch up
    // and takes 3 down to 1 in a single call. The quest at 1 stays there, and the one at 0 is
    // neither raised to 1 nor wrapped around.
    m_clock.Advance(60001 + 60000);
    manager.UpdateTimers();
    EXPECT_EQ(g_GameData.m_Quests.GetAt(0)->value, 1);
    EXPECT_EQ(g_GameData.m_Quests.GetAt(1)->value, 1);
    EXPECT_EQ(g_GameData.m_Quests.GetAt(2)->value, 0);
}

TEST_F(TimersTest, AnEffectMissingFromTheTablesStopsOnlyItself) {
    CWindowManager& manager = Ready();
    Effect(1, 999, 1, 5000);  // no such skill
    SETSKILL_DATA& timed = Effect(2, 5, 1, 1000);
    SETSKILL_DATA& seconds = Effect(3, 8, 1, 10);
    g_GameData.m_Quests.Add(new QUEST_DATA{1, 5});
    g_fFrameElapsedTime = 0.25f;
    // Takes the 1000 ms effect past its end, where it stops at 0. The effect counted in seconds
    // loses 3500 / 1000 = 3 and goes from 10 to 7, without rounding up.
    m_clock.Advance(3500);
    manager.UpdateTimers();
    EXPECT_EQ(timed.timeLeft, 0u);
    EXPECT_EQ(seconds.timeLeft, 7u) << "three whole seconds";
    EXPECT_EQ(manager.m_dwDebuffColor >> 24, 63u) << "the pulse goes on";
    // Together with the 3500 ms before, 63501 ms have passed, which is one quest minute: 5 becomes
    // 4.
    m_clock.Advance(60001);
    manager.UpdateTimers();
    EXPECT_EQ(g_GameData.m_Quests.GetAt(0)->value, 4) << "the minutes go on";
    EXPECT_EQ(g_GameData.m_SetSkills.Find(1)->timeLeft, 5000u);
}

TEST_F(TimersTest, TheDebuffPulseRunsFromZeroToHalfOpaqueOnceASecond) {
    CWindowManager& manager = Ready();
    // Each pair is a frame time and the alpha expected after it. A quarter second gives 0.25 * 255
    // = 63 and half a second 127; at the full second the alpha is back at 0. The extra 0.125 s
    // starts a new pulse from zero and is not carried over, otherwise the fourth step would show
    // 31 and the fifth would not be 63 again.
    const std::vector<std::pair<float, uint32_t>> steps = {
        {0.25f, 63}, {0.25f, 127}, {0.5f, 0}, {0.125f, 0}, {0.25f, 63}};
    for (const auto& [dt, alpha] : steps) {
        g_fFrameElapsedTime = dt;
        manager.UpdateTimers();
        EXPECT_EQ(manager.m_dwDebuffColor >> 24, alpha) << dt;
        EXPECT_EQ(manager.m_dwDebuffColor & 0xFFFFFFu, 0xFFFFFFu);
    }
}

TEST_F(TimersTest, ScreenFlagsTakeTheFirstKindAndTheFourthApart) {
    struct Case {
        std::string what;
        std::vector<std::tuple<uint16_t, uint8_t, uint32_t>> effects;  // skill, level, left
        std::array<uint8_t, 4> flags;
    };
    // The first three flags exclude each other, with 74 ahead of 75 even when its effect was added
    // later, while the fourth is set beside them. An effect needs more than 1000 ms left: 1000 is
    // ignored, 1001 counts. Skill 9 has a row only in the NPC table, and is found there although
    // the effect says level 100 and the row level 1.
    const std::vector<Case> cases = {
        {"none", {}, {0, 0, 0, 0}},
        {"75 and 74: 74 wins", {{6, 1, 5000}, {5, 1, 5000}}, {1, 0, 0, 0}},
        {"a second or less does not count", {{5, 1, 1000}, {6, 1, 1001}}, {0, 1, 0, 0}},
        {"76 from the second table", {{9, 100, 2000}}, {0, 0, 1, 0}},
        {"77 sets the fourth", {{7, 1, 2000}, {6, 1, 2000}}, {0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new manager and an empty effect map, so no flag or effect of the case
        // before can leak in.
        m_manager.reset();
        CWindowManager& manager = Ready();
        g_GameData.m_SetSkills.RemoveAll();
        uint32_t key = 1;
        for (const auto& [skill, level, left] : c.effects) {
            Effect(key++, skill, level, left);
        }
        manager.UpdateOverlays();
        EXPECT_EQ((std::array<uint8_t, 4>{g_GameData.m_ScreenFlags[0], g_GameData.m_ScreenFlags[1],
                                          g_GameData.m_ScreenFlags[2], g_GameData.m_ScreenFlags[3]}),
                  c.flags);
    }
}

TEST_F(TimersTest, CentreNoticesOlderThanTenSecondsVanish) {
    CWindowManager& manager = Ready();
    const uint32_t now = m_clock.Milliseconds();
    // The limit is inclusive: a notice aged exactly 10000 ms stays and one millisecond more
    // removes it.
    const std::pair<const char16_t*, uint32_t> notices[] = {
        {u"old", now - 10001}, {u"edge", now - 10000}, {u"new", now}};
    g_GameData.m_Notices.DeleteAll();
    for (const auto& [text, time] : notices) {
        auto* notice = new NOTICE_DATA{};
        // copy writes no terminator; the zeroed record and the size less one keep the text
        // terminated.
        std::u16string(text).copy(notice->text, std::size(notice->text) - 1);
        notice->time = time;
        g_GameData.m_Notices.Add(notice);
    }
    manager.UpdateOverlays();
    std::vector<std::u16string> left;
    for (const NOTICE_DATA* notice : g_GameData.m_Notices) {
        left.push_back(notice->text);
    }
    EXPECT_EQ(left, (std::vector<std::u16string>{u"edge", u"new"}));
}

TEST_F(TimersTest, TheBannerLoadsAtFiveSecondsAndIsReleasedAtZero) {
    CWindowManager& manager = Ready();
    g_GameData.m_BannerTime = 5.0f;
    g_GameData.m_BannerName = "zone7.tga";
    g_fFrameElapsedTime = 1.5f;
    manager.DrawOverlays();
    EXPECT_TRUE(manager.m_WorldNameImage.IsLoaded());
    EXPECT_FLOAT_EQ(g_GameData.m_BannerTime, 3.5f);
    // From 3.5 the frames give 2.0, 0.5 and then a value below zero, which is held at 0 and
    // releases the image.
    for (int frame = 0; frame < 3; ++frame) {
        manager.DrawOverlays();
    }
    EXPECT_EQ(g_GameData.m_BannerTime, 0.0f);
    EXPECT_FALSE(manager.m_WorldNameImage.IsLoaded());
}

TEST(SplitSecondsTest, CountersAreAddedTo) {
    // Days, hours and minutes are added to what the caller passes in, so 1 + 3 gives 4 days, while
    // seconds are overwritten: the 99 is gone afterwards. A caller that wants plain values must
    // zero the first three, as is done before the second call.
    uint32_t days = 1, hours = 0, minutes = 0, seconds = 99;
    SplitSeconds(3 * 86400 + 4 * 3600 + 5 * 60 + 6, days, hours, minutes, seconds);
    EXPECT_EQ(days, 4u);
    EXPECT_EQ(hours, 4u);
    EXPECT_EQ(minutes, 5u);
    EXPECT_EQ(seconds, 6u);
    days = hours = minutes = 0;
    SplitSeconds(900, days, hours, minutes, seconds);
    EXPECT_EQ(hours, 0u);
    EXPECT_EQ(minutes, 15u);
    EXPECT_EQ(seconds, 0u);
}

TEST(DeathPopupKindTest, TheKindFollowsModeZoneReviveAndParty) {
    struct Case {
        int32_t revive;
        bool flag;
        int32_t mode;
        uint16_t zone;
        bool nonLeader, dungeon;
        int32_t kind;
    };
    // Kind 1 is the fallback. In mode 3 and zone 20, revive 0 gives 2 and revive 1 gives 4, but
    // the flag turns the 2 back into 1, as does zone 105. In mode 0 only a non-leader outside a
    // dungeon gets another kind, 5 with revive 1 and 6 with revive 0; zone 108 cancels the 5.
    const std::vector<Case> cases = {
        {0, false, 3, 105, false, false, 1}, {2, false, 3, 105, false, false, 1},
        {0, false, 3, 20, false, false, 2},  {0, true, 3, 20, false, false, 1},
        {1, false, 3, 20, false, false, 4},  {1, false, 0, 20, true, false, 5},
        {1, false, 0, 20, true, true, 1},    {1, false, 0, 108, true, false, 1},
        {1, false, 0, 20, false, false, 1},  {0, false, 0, 20, true, false, 6},
        {0, false, 0, 20, true, true, 1},    {0, false, 0, 20, false, false, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeathPopupKind(c.revive, c.flag, c.mode, c.zone, c.nonLeader, c.dungeon), c.kind)
            << c.revive << " " << c.flag << " " << c.mode << " " << c.zone << " " << c.nonLeader
            << " " << c.dungeon;
    }
}

}  // namespace
}  // namespace ui_test
