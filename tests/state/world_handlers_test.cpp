#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "app/shell/in_game_transition.h"
#include "state/handlers/world_hooks.h"
#include "state/skill_stats.h"
#include "tables/text/msg_params.h"
#include "tests/state/net_work_fixture.h"
#include "tests/support/fake_world.h"

namespace velmor::test {
namespace {

using Line = std::tuple<int32_t, int32_t, int32_t>;

std::u16string ParamB() {
    return g_MsgParams.ParamB;
}

class WorldHandlersTest : public NetWorkTest {
protected:
    WorldHandlersTest() {
        ResetPlayerProgress();
        ResetWorldHandlerHooks();
        ResetMsgParams();
        InGameTransition = 0;
        g_GameData.m_CharId = kOwnId;
        GetStateHooks().systemChatLine = [this](int32_t id, int32_t colour, int32_t type) {
            m_lines.emplace_back(id, colour, type);
        };
        GetStateHooks().slotNotice = [this](int32_t target, int32_t kind, int32_t, int32_t,
                                            int32_t, int32_t) {
            m_notices.emplace_back(target, kind);
        };
    }
    ~WorldHandlersTest() override {
        ResetPlayerProgress();
        ResetWorldHandlerHooks();
        ResetMsgParams();
        InGameTransition = 0;
    }

    static constexpr uint32_t kOwnId = 500;
    FakeWorld m_world;
    std::vector<Line> m_lines;
    std::vector<std::pair<int32_t, int32_t>> m_notices;
};

TEST_F(WorldHandlersTest, ExperienceShowsTenfoldGainsLossesAndBonusesBelowTheLimit) {
    struct Case {
        uint32_t change;
        uint32_t bonus;
        uint32_t expected;
        std::vector<Line> lines;
        std::u16string b;
        int32_t v;
    };
    const std::vector<Case> cases = {
        {123, 0, 1123, {{50, 4, 4}}, u"1,230", 0},
        {static_cast<uint32_t>(-5), 0, 995, {{51, 4, 4}}, u"", 5},
        {10, 64999, 66009, {{50, 4, 4}, {66, 6, 6}}, u"649,990", 0},
        {10, 65000, 1010, {{50, 4, 4}}, u"100", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        ResetMsgParams();
        m_lines.clear();
        g_GameData.m_Exp = 1000;
        Receive(0x0207, PacketWriter().U32(c.change).U32(c.bonus).Data());
        EXPECT_EQ(g_GameData.m_Exp, c.expected);
        EXPECT_EQ(m_lines, c.lines);
        EXPECT_EQ(ParamB(), c.b);
        EXPECT_EQ(g_MsgParams.ParamV, c.v);
    }
}

TEST_F(WorldHandlersTest, StoreMoneyMovesBetweenPurseAndStore) {
    g_GameData.m_Money = 1000;
    g_GameData.m_StoredMoney = 200;
    Receive(0x020D, PacketWriter().U8(1).U32(500).Data());
    EXPECT_EQ(g_GameData.m_Money, 500u);
    EXPECT_EQ(g_GameData.m_StoredMoney, 700u);
    EXPECT_EQ(g_MsgParams.ParamV, 500);
    Receive(0x020D, PacketWriter().U8(0).U32(100).Data());
    EXPECT_EQ(g_GameData.m_Money, 600u);
    EXPECT_EQ(g_GameData.m_StoredMoney, 600u);
    Receive(0x020D, PacketWriter().U8(2).U32(100).Data());
    EXPECT_EQ(g_GameData.m_Money, 600u);
    EXPECT_EQ(m_lines, (std::vector<Line>{{237, 5, 5}, {236, 5, 5}}));
}

TEST_F(WorldHandlersTest, StatIncrementsLowerTheFreePointsAndTellTheStatusWindow) {
    PlayerProgress().freeStatPoints = 20;
    g_GameData.m_Stat[0] = 10;
    g_GameData.m_Stat[5] = 7;
    Receive(0x0208, PacketWriter().U16(1).U16(2).U16(0).U16(0).U16(0).U16(3).Data());
    EXPECT_EQ(g_GameData.m_Stat[0], 11);
    EXPECT_EQ(g_GameData.m_Stat[1], 2);
    EXPECT_EQ(g_GameData.m_Stat[5], 10);
    EXPECT_EQ(PlayerProgress().freeStatPoints, 14);
    EXPECT_EQ(m_notices, (std::vector<std::pair<int32_t, int32_t>>{{0, 21}}));
}

TEST_F(WorldHandlersTest, SkillResetEndsTheMarkedEffectsOnly) {
    auto* marked = new SETSKILL_DATA{};
    marked->skillId = 11;
    marked->markFlag = 1;
    auto* plain = new SETSKILL_DATA{};
    plain->skillId = 12;
    g_GameData.m_SetSkills.Set(1, marked);
    g_GameData.m_SetSkills.Set(2, plain);
    std::vector<std::pair<uint16_t, int32_t>> ended;
    GetWorldHandlerHooks().showSkillStateEffect = [&](const SETSKILL_DATA& effect, int32_t kind) {
        ended.emplace_back(effect.skillId, kind);
    };
    Receive(0x0215, PacketWriter().U8(1).U16(30).U8(0).Data());
    EXPECT_EQ(ended, (std::vector<std::pair<uint16_t, int32_t>>{{11, 3}}));
    EXPECT_EQ(g_GameData.m_SetSkills.Find(1), nullptr);
    EXPECT_NE(g_GameData.m_SetSkills.Find(2), nullptr);
    EXPECT_EQ(m_lines, (std::vector<Line>{{1111, 1, 1}, {5241, 4, 4}}));

    m_lines.clear();
    Receive(0x0215, PacketWriter().U8(0).Data());
    EXPECT_EQ(m_lines, (std::vector<Line>{{5242, 5, 5}}));
}

TEST_F(WorldHandlersTest, RideAnswerClearsTheCastingBarAndTheLastCaseEndsTheTransformation) {
    FakeCharacter& own = m_world.AddOwn(kOwnId);
    const std::vector<std::tuple<uint8_t, uint8_t, int32_t, bool>> cases = {
        {0, 0, 5245, false}, {1, 1, 5243, false}, {1, 0, 5244, true}};
    for (const auto& [result, flag, message, ends] : cases) {
        m_lines.clear();
        own.ClearCalls();
        g_GameData.m_CastingBar.shown = 1;
        g_GameData.m_CastingBar.total = 900;
        g_GameData.m_CastingBar.remaining = 300;
        Receive(0x0216, PacketWriter().U8(result).U8(flag).U8(7).Data());
        EXPECT_EQ(m_lines, (std::vector<Line>{{message, 5, 5}}));
        EXPECT_EQ(g_GameData.m_CastingBar.shown, 0u);
        EXPECT_EQ(g_GameData.m_CastingBar.total, 0u);
        EXPECT_EQ(g_GameData.m_CastingBar.remaining, 0u);
        EXPECT_EQ(own.Calls(), ends ? std::vector<std::string>{"EndTransform 500 7"}
                                    : std::vector<std::string>{});
    }
}

TEST_F(WorldHandlersTest, ShapeModelFillsTheListedQuickSlotsOfThePlayer) {
    FakeCharacter& own = m_world.AddOwn(kOwnId);
    PacketWriter w;
    w.U32(kOwnId).U8(1).U32(88).U32(1).U32(3);
    for (int i = 0; i < 10; ++i) {
        w.U32(i < 3 ? 40 + i : 0xFFFFFFFFu);
    }
    for (int i = 0; i < 10; ++i) {
        w.U32(0);
    }
    g_GameData.m_QuickSlots[5].used = 1;
    g_GameData.m_QuickSlots[5].kind = 2;
    Receive(0x0570, w.Data());
    EXPECT_EQ(own.Calls(), (std::vector<std::string>{"SetShapeModel 88 1"}));
    for (int i = 0; i < 3; ++i) {
        const QUICKSLOT_DATA& slot = g_GameData.m_QuickSlots[i];
        EXPECT_EQ(std::tuple(slot.kind, slot.reference, slot.used, slot.value),
                  std::tuple(uint8_t{100}, uint16_t(i), 1u, 3u));
    }
    EXPECT_EQ(g_GameData.m_QuickSlots[5].kind, 2);
}

TEST_F(WorldHandlersTest, QuickSlotSkillsFillEmptySlotsAndSkipSkillsThePlayerLacks) {
    Build().Skill(70, 1).Skill(71, 1).Skill(72, 1);
    g_GameData.m_QuickSlots[0].used = 1;
    g_GameData.m_QuickSlots[0].kind = 1;
    PacketWriter w;
    w.U16(3).U16(71).U16(999).U16(72);
    w.Zeros(26);
    Receive(0x0251, w.Data());
    EXPECT_EQ(g_GameData.m_QuickSlots[0].kind, 1) << "a used slot keeps its entry";
    EXPECT_EQ(g_GameData.m_QuickSlots[1].reference, 1);
    EXPECT_EQ(g_GameData.m_QuickSlots[1].kind, 100);
    EXPECT_EQ(g_GameData.m_QuickSlots[2].used, 0u) << "an unknown skill leaves its slot empty";
    EXPECT_EQ(g_GameData.m_QuickSlots[3].reference, 2);
}

TEST_F(WorldHandlersTest, QuickSlotSkillsUseNoMoreIdsThanTheMessageHolds) {
    // A count far beyond the sixteen ids of the message: only those sixteen are read.
    for (uint16_t id = 1; id <= 16; ++id) {
        Build().Skill(id, 1);
    }
    PacketWriter w;
    w.U16(0xFFFF);
    for (uint16_t id = 1; id <= 16; ++id) {
        w.U16(id);
    }
    Receive(0x0251, w.Data());
    for (int slot = 0; slot < 10; ++slot) {
        EXPECT_EQ(g_GameData.m_QuickSlots[slot].reference, slot);
    }
    EXPECT_EQ(g_GameData.m_QuickSlots[10].used, 0u) << "only the first ten slots take skills";
}

TEST_F(WorldHandlersTest, AnInvitationOpensItsPromptOnlyWhenIdle) {
    m_world.Add(77).Values().name = "Ayla";
    Receive(0x021D, PacketWriter().U32(77).Data());
    EXPECT_EQ(g_GameData.m_UIMode, 10);
    EXPECT_EQ(g_GameData.m_PromptName, "Ayla");
    EXPECT_EQ(m_world.Calls(), (std::vector<std::string>{"Sound ui_party001.wav 1000"}));

    m_world.ClearCalls();
    g_GameData.m_UIMode = 3;
    Receive(0x021D, PacketWriter().U32(77).Data());
    EXPECT_EQ(g_GameData.m_UIMode, 3);
    EXPECT_TRUE(m_world.Calls().empty());
}

TEST_F(WorldHandlersTest, TeleportChoosesTheTransitionByMapAndStopsThePlayer) {
    FakeCharacter& own = m_world.AddOwn(kOwnId);
    g_GameData.m_MapId = 4;
    g_GameData.m_UIMode = 20;
    Receive(0x020B, PacketWriter().U32(kOwnId).U16(4).F32(1).F32(2).F32(3).Data());
    EXPECT_EQ(InGameTransition, 2);
    EXPECT_EQ(g_GameData.m_MapId, 4);
    EXPECT_EQ(g_GameData.m_UIMode, 0);
    EXPECT_EQ(g_GameData.m_PosZ, 3.0f);
    EXPECT_EQ(own.Calls(), (std::vector<std::string>{"StopInPlace"}));

    Receive(0x020B, PacketWriter().U32(kOwnId).U16(9).F32(1).F32(2).F32(3).Data());
    EXPECT_EQ(InGameTransition, 3);
    EXPECT_EQ(g_GameData.m_MapId, 9);

    FakeCharacter& other = m_world.Add(77);
    InGameTransition = 0;
    Receive(0x020B, PacketWriter().U32(77).U16(9).F32(5).F32(6).F32(7).Data());
    EXPECT_EQ(other.Values().position[0], 5.0f);
    EXPECT_EQ(other.m_target[2], 7.0f);
    EXPECT_EQ(InGameTransition, 0) << "another player's move is no transition";
}

TEST_F(WorldHandlersTest, BindingHoldsAndReleasingDropsTheCharacterAtItsTarget) {
    FakeCharacter& own = m_world.AddOwn(kOwnId);
    Receive(0x021C, PacketWriter().U32(kOwnId).U32(77).Data());
    EXPECT_EQ(own.Values().specialState, 2);
    EXPECT_EQ(own.Values().boundTo, 77u);
    EXPECT_EQ(own.Calls(), (std::vector<std::string>{"AttachEffect 124 0"}));
    EXPECT_EQ(m_world.Calls(), (std::vector<std::string>{"Sound ef_dmg_transf01.wav 10"}));

    own.ClearCalls();
    m_world.ClearCalls();
    own.m_target[0] = 12.0f;
    own.Values().position[1] = 1.0f;
    Receive(0x021C, PacketWriter().U32(kOwnId).U32(0).Data());
    EXPECT_EQ(own.Values().position[0], 12.0f);
    EXPECT_EQ(own.Values().specialState, 0);
    EXPECT_EQ(own.Values().boundTo, 0u);
    EXPECT_EQ(own.Calls(), (std::vector<std::string>{"DropFromBinding", "AttachEffect 124 0"}));
    EXPECT_EQ(m_world.Calls(),
              (std::vector<std::string>{"SendMoveStop", "Sound ef_dmg_transf01.wav 10"}));
    ASSERT_FALSE(m_world.m_soundPositions.empty());
    EXPECT_FLOAT_EQ(m_world.m_soundPositions.back().x, 12.0f);
    EXPECT_FLOAT_EQ(m_world.m_soundPositions.back().y, 0.5f) << "half a unit above its feet";
}

TEST_F(WorldHandlersTest, OtherPlayersPointsAndLeavingTheView) {
    FakeCharacter& other = m_world.Add(77);
    Receive(0x0301, PacketWriter().U32(77).U32(900).U32(450).U8(1).U8(2).Data());
    EXPECT_EQ(other.Values().maxHp, 900u);
    EXPECT_EQ(other.Values().hp, 450u);
    EXPECT_EQ(other.Values().stateBytes[1], 2);
    EXPECT_EQ(other.Values().statusKnown, 1);
    Receive(0x0301, PacketWriter().U32(kOwnId).U32(800).U32(1).U8(3).U8(4).Data());
    EXPECT_EQ(g_GameData.m_MaxHP, 800u);
    EXPECT_EQ(g_GameData.m_PlayerState2, 4);

    m_world.AddOwn(kOwnId);
    Receive(0x0202, PacketWriter().U32(kOwnId).Data());
    EXPECT_NE(m_world.Character(kOwnId), nullptr) << "the player never leaves its own view";
    Receive(0x0202, PacketWriter().U32(77).Data());
    EXPECT_EQ(m_world.Character(77), nullptr);
}

}  // namespace
}  // namespace velmor::test
