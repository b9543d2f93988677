/*
 * Sends monster, NPC, clock and weather messages through the program's dispatcher and checks their
 * effect on a fake world and on the global game state. A test places monsters and characters in
 * the fake world, passes packets to Receive, then compares the values the fakes hold and the calls
 * they recorded. Call lists are compared whole, so an extra call or a changed order fails as
 * surely as a missing one. System chat lines come in through a state hook and are collected in the
 * fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "app/settings/settings.h"
#include "tests/state/net_work_fixture.h"
#include "tests/support/fake_world.h"

namespace velmor::test {
namespace {

using Calls = std::vector<std::string>;

class MonsterHandlersTest : public NetWorkTest {
protected:
    using Line = std::tuple<int32_t, int32_t, int32_t>;

    // The base constructor has already reset the game data and the hooks, so the player's id and
    // the chat hook have to be set here, after it.
    MonsterHandlersTest() {
        g_GameData.m_CharId = kOwnId;
        GetStateHooks().systemChatLine = [this](int32_t id, int32_t colour, int32_t type) {
            m_lines.emplace_back(id, colour, type);
        };
    }
    // The base fixture restores game data and hooks but not the settings. The weather test
    // overwrites this one, so the value saved at construction is put back for later tests.
    ~MonsterHandlersTest() override { g_Settings.ADVANCED.MAPEFFECTS = m_mapEffects; }

    // Builds the fields of message 0x0605 in wire order. The last three are amounts to take off,
    // not new totals: a target with 40 MP and mp 15 ends at 25.
    static std::vector<uint8_t> Attack(uint32_t monster, uint32_t target, uint16_t hp, uint16_t sp,
                                       uint16_t mp) {
        return PacketWriter().U8(1).U32(monster).U32(target).U16(hp).U16(sp).U16(mp).Data();
    }

    static constexpr uint32_t kOwnId = 500;
    FakeWorld m_world;
    std::vector<Line> m_lines;
    int32_t m_mapEffects = g_Settings.ADVANCED.MAPEFFECTS;
};

TEST_F(MonsterHandlersTest, AppearingMonsterIsMadeOnceWithASeededFacing) {
    // Id 9 exists before its message arrives, so the handler must neither make a second monster
    // nor load a type into the present one.
    m_world.AddMonsterWithId(9);
    Receive(0x0601, PacketWriter().U32(9).U8(1).U16(44).F32(1).F32(2).Data());
    EXPECT_EQ(m_world.MonsterCount(), 1u) << "a present id makes nothing";
    EXPECT_TRUE(m_world.Monster(9)->Calls().empty());

    // The handler takes its facing from std::rand. Seeding, drawing the angle here and seeding
    // again with the same number makes the handler draw that same angle. An additional rand call
    // before the handler's own would break the match.
    std::srand(7);
    const int degrees = std::rand() % 360;
    std::srand(7);
    Receive(0x0601, PacketWriter().U32(10).U8(1).U16(44).F32(3).F32(-4).Data());
    FakeMonster* made = m_world.Monster(10);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Calls(), (Calls{"LoadType 44", "AttachEffect 4 0 0"}));
    const MONSTER_VALUES& v = made->Values();
    EXPECT_EQ(v.position.x, 3.0f);
    EXPECT_EQ(v.targetPosition.z, -4.0f);
    // The factor turns degrees into radians. Angle 0 faces (0, 1) in x and z, and 90 degrees faces
    // (-1, 0).
    const float f = static_cast<float>(degrees) * 0.017453292f;
    EXPECT_FLOAT_EQ(v.facing.x, -std::sin(f));
    EXPECT_FLOAT_EQ(v.facing.z, std::cos(f));

    Receive(0x0601, PacketWriter().U32(11).U8(0).U16(44).F32(3).F32(-4).Data());
    EXPECT_EQ(m_world.Monster(11)->Calls(), (Calls{"LoadType 44"})) << "no flag, no effect";
}

// With monster 9 absent there is no attack motion to wait for, so the amounts are taken off the
// target inside the handler.
TEST_F(MonsterHandlersTest, AttackWithoutTheMonsterHitsTheTargetAtOnce) {
    FakeCharacter& target = m_world.Add(77);
    target.Values().hp = 300;
    target.Values().sp = 5;
    target.Values().mp = 40;
    // 500 exceeds the 300 HP and 20 exceeds the 5 SP, so both would go below zero. SP stops at 0,
    // while HP lands somewhere from 2 to 21, which is why a range is checked. MP is plain
    // subtraction, 40 - 15 = 25.
    Receive(0x0605, Attack(9, 77, 500, 20, 15));
    EXPECT_GE(target.Values().hp, 2u) << "a living character is not shown at 0 HP";
    EXPECT_LE(target.Values().hp, 21u);
    EXPECT_EQ(target.Values().sp, 0u);
    EXPECT_EQ(target.Values().mp, 25u);
    EXPECT_EQ(target.Calls(), (Calls{"StartDeath"}));
    // The numbers shown are the amounts sent, not what was really lost: 500 appears although the
    // target had 300 HP. The last figure tells HP, SP and MP apart as 0, 1 and 2.
    EXPECT_EQ(m_world.Calls(), (Calls{"Number 77 500 1 0", "Number 77 20 1 1", "Number 77 15 1 2"}));
}

// When the monster is present, the hit is stored on it and the target keeps its HP for the time
// being. A hit still waiting from an earlier attack must be applied first, or the new one would
// overwrite it.
TEST_F(MonsterHandlersTest, AttackingMonsterSoundsMovesAndKeepsTheNewHitPending) {
    FakeMonster& monster = m_world.AddMonsterWithId(9);
    monster.m_soundBase = 0xFF0000u + (3u << 16);
    monster.Values().hitPending = 1;  // the previous attack, not yet applied
    FakeCharacter& target = m_world.Add(77);
    target.Values().position[0] = 10.0f;
    target.Values().hp = 300;
    Receive(0x0605, Attack(9, 77, 50, 0, 0));
    EXPECT_EQ(monster.Calls(),
              (Calls{"PlayAttackEffect 0", "RequestMotion 2", "ApplyPendingHit"}));
    EXPECT_EQ(m_world.Calls(), (Calls{"SoundId " + std::to_string(monster.m_soundBase) + " 10"}));
    const MONSTER_VALUES& v = monster.Values();
    // hitPending is 1 again after ApplyPendingHit, now for the new attack: target 77 with 50 HP to
    // lose.
    EXPECT_EQ(std::tuple(v.hitPending, v.attackTarget, v.pendingHp), std::tuple(1, 77u, 50));
    EXPECT_EQ(target.Values().hp, 300u) << "the hit lands with the attack motion";
    EXPECT_FLOAT_EQ(v.facing.x, 1.0f) << "it turns toward its target";
}

// The first part checks when a death message starts the motion at once, the second what it does to
// characters that were attacking the dead monster.
TEST_F(MonsterHandlersTest, DeathByCauseAndTheAttackersStop) {
    struct Case {
        uint8_t cause;
        int32_t hp;
        Calls calls;
    };
    // Cause 3 with HP left only records the cause and value, and no motion starts. At 0 HP the
    // same cause starts it, and cause 0 starts it even with 10 HP left.
    const std::vector<Case> cases = {
        {3, 10, {}},
        {3, 0, {"StartDeathMotion"}},
        {0, 10, {"StartDeathMotion"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.cause));
        // A new world for each case gives an empty call list and lets id 9 be used again.
        FakeWorld world;
        FakeMonster& monster = world.AddMonsterWithId(9);
        monster.Values().hp = c.hp;
        Receive(0x0606, PacketWriter().U32(9).U8(c.cause).U32(42).Data());
        EXPECT_EQ(monster.Values().deathCause, c.cause);
        EXPECT_EQ(monster.Values().deathValue, 42u);
        EXPECT_EQ(monster.Calls(), c.calls);
    }
    // The loop's worlds took over the world view and are gone now, so the fixture's world has to
    // be made current again before the next message.
    SetWorldView(&m_world);

    FakeMonster& monster = m_world.AddMonsterWithId(9);
    FakeCharacter& own = m_world.AddOwn(kOwnId);
    own.Values().state = 8;
    own.Values().targetKind = 0;
    own.Values().targetId = 9;
    // Same state as the player but aimed at monster 10, to show that only attackers of the dead
    // monster are stopped.
    FakeCharacter& elsewhere = m_world.Add(78);
    elsewhere.Values().state = 8;
    elsewhere.Values().targetId = 10;
    g_GameData.m_AttackStance = 1;
    g_GameData.m_CastingBar.shown = 1;
    Receive(0x0606, PacketWriter().U32(9).U8(0).U32(0).Data());
    EXPECT_EQ(monster.Values().action, 4);
    EXPECT_EQ(own.Values().state, 0);
    EXPECT_EQ(own.Calls(), (Calls{"StopInPlace"}));
    EXPECT_EQ(elsewhere.Values().state, 8) << "its target lives on";
    EXPECT_EQ(g_GameData.m_AttackStance, 0u);
    EXPECT_EQ(g_GameData.m_CastingBar.shown, 0u);
}

// Values are checked before the removal messages, because monster and v refer to the object that
// 0x0602 takes away.
TEST_F(MonsterHandlersTest, MonsterValuesRemovalAndTheEmptiedMap) {
    FakeMonster& monster = m_world.AddMonsterWithId(9);
    Receive(0x0608, PacketWriter().U32(9).U32(800).U32(600).Data());
    Receive(0x0304, PacketWriter().U32(9).U32(500).U8(1).U8(2).Data());
    // Message 0x0610 adds to a running total instead of replacing it: 30 + 12 = 42.
    Receive(0x0610, PacketWriter().U32(9).U32(30).Data());
    Receive(0x0610, PacketWriter().U32(9).U32(12).Data());
    const MONSTER_VALUES& v = monster.Values();
    EXPECT_EQ(std::tuple(v.maxHp, v.hp, v.stateBytes[1], v.statusKnown, v.accumulated),
              std::tuple(800, 500, 2, 1, 42u));
    Receive(0x0602, PacketWriter().U32(10).Data());
    EXPECT_EQ(m_world.Calls(), Calls{}) << "an unknown id is not erased";
    Receive(0x0602, PacketWriter().U32(9).Data());
    EXPECT_EQ(m_world.MonsterCount(), 0u);
    m_world.AddMonsterWithId(11);
    m_world.AddMonsterWithId(12);
    // 0x0611 carries no fields and clears all monsters. Two are added first, so removing just one
    // would not pass.
    Receive(0x0611);
    EXPECT_EQ(m_world.MonsterCount(), 0u);
}

TEST_F(MonsterHandlersTest, NpcServiceAnswersAndTheWorldClock) {
    // A leading 1 opens the prompt: five values follow and are stored in order, so index 4 holds
    // the last one, 3. A leading 0 leaves the UI mode alone and writes a chat line. The single
    // line expected below also shows that the first answer wrote none.
    Receive(0x0F01, PacketWriter().U8(1).U16(7).U16(8).U8(1).U8(2).U8(3).Data());
    EXPECT_EQ(g_GameData.m_UIMode, 105);
    EXPECT_EQ(g_GameData.m_NpcServicePrompt[4], 3);
    g_GameData.m_UIMode = 0;
    Receive(0x0F01, PacketWriter().U8(0).Data());
    EXPECT_EQ(g_GameData.m_UIMode, 0);
    EXPECT_EQ(m_lines, (std::vector<Line>{{303, 5, 5}}));

    // Built from the units the clock is split into: one cycle of 7257600 seconds (12 weeks), two
    // weeks of 604800, three blocks of 14400 (four hours) and 99 seconds over. Each divisor works
    // on the remainder of the one before, giving 1, 2, 3 and 99.
    const uint32_t t = 7257600u + 2 * 604800u + 3 * 14400u + 99u;
    Receive(0x0404, PacketWriter().U32(t).Data());
    const WORLD_TIME& time = g_GameData.m_WorldTime;
    EXPECT_EQ(time.seconds, t);
    EXPECT_EQ(std::tuple(time.cycle, time.week, time.block, time.blockSeconds),
              std::tuple(1, 2, 3, 99));
}

TEST_F(MonsterHandlersTest, WeatherByKindAndEffectSetting) {
    struct Case {
        uint8_t kind;
        uint8_t intensity;
        int32_t mapEffects;
        Calls calls;
    };
    // Kind 0 switches everything off and fades the sky. Kind 1 at intensity 2 turns on effects 4
    // and 6, kind 2 at intensity 2 turns on effect 1, and kind 3 does nothing. With the setting at
    // 1, rain is only announced and no effect is touched. All seven effects are set each time, so
    // one weather cannot leave another's effect running.
    const std::vector<Case> cases = {
        {0, 0, 0,
         {"WeatherFlags rain 0 snow 0", "WeatherEffect 0 off", "WeatherEffect 1 off",
          "WeatherEffect 2 off", "WeatherEffect 3 off", "WeatherEffect 4 off",
          "WeatherEffect 5 off", "WeatherEffect 6 off", "FadeOutSky 3000"}},
        {1, 2, 1, {"AnnounceWeather 2"}},
        {1, 2, 0,
         {"WeatherFlags rain 1 snow 0", "WeatherEffect 0 off", "WeatherEffect 1 off",
          "WeatherEffect 2 off", "WeatherEffect 3 off", "WeatherEffect 4 on",
          "WeatherEffect 5 off", "WeatherEffect 6 on"}},
        {2, 2, 0,
         {"WeatherFlags rain 0 snow 1", "WeatherEffect 0 off", "WeatherEffect 1 on",
          "WeatherEffect 2 off", "WeatherEffect 3 off", "WeatherEffect 4 off",
          "WeatherEffect 5 off", "WeatherEffect 6 off"}},
        {3, 1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // One world serves all the cases, so calls from the previous one have to be dropped first.
        m_world.ClearCalls();
        g_Settings.ADVANCED.MAPEFFECTS = c.mapEffects;
        Receive(0x0451, PacketWriter().U8(0).U8(c.kind).U8(c.intensity).Data());
        EXPECT_EQ(m_world.Calls(), c.calls);
    }
}

}  // namespace
}  // namespace velmor::test
