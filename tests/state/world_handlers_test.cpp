/*
 * Feeds hand-built server messages to the world handlers and checks what they leave behind. A test
 * writes a message's fields in wire order with PacketWriter, or has the fixture's Appear and
 * Details build it, and passes it to Receive with its opcode. The effects are then read back from
 * g_GameData, from the fake world and its characters, which record the calls made on them as text,
 * and from the chat lines in m_lines. Calls and lines pile up across messages, so a test that
 * sends several clears them wherever it wants to see one message's effect alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "tests/net/recording_transport.h"
#include "tests/state/world_handlers_fixture.h"
#include "app/settings/settings.h"

namespace velmor::test {
namespace {

// The text parameter of the chat lines is one global value, so after several lines it holds what
// the last of them set.
std::u16string ParamB() {
    return g_MsgParams.ParamB;
}

// A gain and a bonus are added to the total but shown ten times as large, with thousands
// separators. A loss arrives as a wrapped unsigned number and is reported through ParamV as it is,
// not tenfold.
TEST_F(WorldHandlersTest, ExperienceShowsTenfoldGainsLossesAndBonusesBelowTheLimit) {
    struct Case {
        uint32_t change;
        uint32_t bonus;
        uint32_t expected;
        std::vector<Line> lines;
        std::u16string b;
        int32_t v;
    };
    // With 1000 to start from, 10 and a bonus of 64999 give 66009 and two lines. The bonus line
    // comes last, so its 649,990 is the text left over. A bonus of 65000 is ignored altogether:
    // the total is 1010 and the text is the plain gain's 100.
    const std::vector<Case> cases = {
        {123, 0, 1123, {{50, 4, 4}}, u"1,230", 0},
        {static_cast<uint32_t>(-5), 0, 995, {{51, 4, 4}}, u"", 5},
        {10, 64999, 66009, {{50, 4, 4}, {66, 6, 6}}, u"649,990", 0},
        {10, 65000, 1010, {{50, 4, 4}}, u"100", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // A case that sets just one of the two parameters is expected to leave the other empty or
        // 0, which fails if the previous case's values are still there.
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

// The first byte gives the direction: 1 moves money from the purse to the store, 0 moves it back,
// and 2 changes nothing.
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
    // The lines of all three messages are compared at once, so this also shows that direction 2
    // printed none.
    EXPECT_EQ(m_lines, (std::vector<Line>{{237, 5, 5}, {236, 5, 5}}));
}

// The six values are increments, not new totals, and their sum is what the free points lose: 1 + 2
// + 3 = 6, so 20 becomes 14.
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

// A successful reset goes through the active effects, reports each marked one to the hook and
// removes it from the set. An effect whose markFlag is 0 stays.
TEST_F(WorldHandlersTest, SkillResetEndsTheMarkedEffectsOnly) {
    auto* marked = new SETSKILL_DATA{};
    marked->skillId = 11;
    marked->markFlag = 1;
    auto* plain = new SETSKILL_DATA{};
    plain->skillId = 12;
    g_GameData.m_SetSkills.Set(1, marked);
    g_GameData.m_SetSkills.Set(2, plain);
    std::vector<std::pair<uint16_t, int32_t>> ended;
    // The hook has to be in place before the message arrives, since the handler reports an ended
    // effect while it works on the message.
    GetWorldHandlerHooks().showSkillStateEffect = [&](const SETSKILL_DATA& effect, int32_t kind) {
        ended.emplace_back(effect.skillId, kind);
    };
    Receive(0x0215, PacketWriter().U8(1).U16(30).U8(0).Data());
    EXPECT_EQ(ended, (std::vector<std::pair<uint16_t, int32_t>>{{11, 3}}));
    EXPECT_EQ(g_GameData.m_SetSkills.Find(1), nullptr);
    EXPECT_NE(g_GameData.m_SetSkills.Find(2), nullptr);
    EXPECT_EQ(m_lines, (std::vector<Line>{{1111, 1, 1}, {5241, 4, 4}}));

    // A first byte of 0 means the reset failed: a single line of its own, and none of the success
    // lines.
    m_lines.clear();
    Receive(0x0215, PacketWriter().U8(0).Data());
    EXPECT_EQ(m_lines, (std::vector<Line>{{5242, 5, 5}}));
}

// The first two bytes choose the line: result 0 gives 5245, result 1 gives 5243 or 5244 depending
// on the flag. The casting bar is cleared in all three cases, but the transformation ends just for
// result 1 with flag 0.
TEST_F(WorldHandlersTest, RideAnswerClearsTheCastingBarAndTheLastCaseEndsTheTransformation) {
    FakeCharacter& own = m_world.AddOwn(kOwnId);
    const std::vector<std::tuple<uint8_t, uint8_t, int32_t, bool>> cases = {
        {0, 0, 5245, false}, {1, 1, 5243, false}, {1, 0, 5244, true}};
    for (const auto& [result, flag, message, ends] : cases) {
        m_lines.clear();
        own.ClearCalls();
        // The bar is filled again for each case, because the case before has already emptied it.
        g_GameData.m_CastingBar.shown = 1;
        g_GameData.m_CastingBar.total = 900;
        g_GameData.m_CastingBar.remaining = 300;
        Receive(0x0216, PacketWriter().U8(result).U8(flag).U8(7).Data());
        EXPECT_EQ(m_lines, (std::vector<Line>{{message, 5, 5}}));
        EXPECT_EQ(g_GameData.m_CastingBar.shown, 0u);
        EXPECT_EQ(g_GameData.m_CastingBar.total, 0u);
        EXPECT_EQ(g_GameData.m_CastingBar.remaining, 0u);
        // The 7 is the message's third byte, handed on to the character.
        EXPECT_EQ(own.Calls(), ends ? std::vector<std::string>{"EndTransform 500 7"}
                                    : std::vector<std::string>{});
    }
}

// A filled slot refers to the skill by its index in the message's list, not by the value sent: 40,
// 41 and 42 become references 0, 1 and 2 with kind 100.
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
    // Slot 5 lies past the three listed skills, so an entry the player put there must survive the
    // message.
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

TEST_F(WorldHandlersTest, ShapeModelSkillsPastTheMessagesCountAreNone) {
    m_world.AddOwn(kOwnId);
    // Ten skill values on the wire, but the count says only the first two are meant.
    PacketWriter w;
    // The last value written here is the count. All ten skill values that follow look valid, so
    // the count alone can keep slots 2 to 9 empty.
    w.U32(kOwnId).U8(1).U32(88).U32(0).U32(2);
    for (int i = 0; i < 10; ++i) {
        w.U32(40 + i);
    }
    for (int i = 0; i < 10; ++i) {
        w.U32(0);
    }
    Receive(0x0570, w.Data());
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(g_GameData.m_QuickSlots[i].used, i < 2 ? 1u : 0u) << "slot " << i;
    }
}

// The position in the message decides the slot, and the reference is the skill's index among the
// player's own skills. Skill 71 is second in the message's terms of ownership, so slot 1 gets
// reference 1, while 72 lands in slot 3 with reference 2.
TEST_F(WorldHandlersTest, QuickSlotSkillsFillEmptySlotsAndSkipSkillsThePlayerLacks) {
    Build().Skill(70, 1).Skill(71, 1).Skill(72, 1);
    g_GameData.m_QuickSlots[0].used = 1;
    g_GameData.m_QuickSlots[0].kind = 1;
    PacketWriter w;
    w.U16(3).U16(71).U16(999).U16(72);
    // Thirteen more ids of two bytes each fill the message up to its fixed sixteen.
    w.Zeros(26);
    Receive(0x0251, w.Data());
    EXPECT_EQ(g_GameData.m_QuickSlots[0].kind, 1) << "a used slot keeps its entry";
    EXPECT_EQ(g_GameData.m_QuickSlots[1].reference, 1);
    EXPECT_EQ(g_GameData.m_QuickSlots[1].kind, 100);
    EXPECT_EQ(g_GameData.m_QuickSlots[2].used, 0u) << "an unknown skill leaves its slot empty";
    EXPECT_EQ(g_GameData.m_QuickSlots[3].reference, 2);
}

// The player owns all sixteen skills, so none is skipped for being unknown and the slot limit
// alone ends the filling.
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

// An accepted invitation sets the prompt mode, the inviter's name and a sound together. In any
// other mode, here 3, the mode stays and no sound plays.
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

// For the player, a teleport within the current map gives transition 2 and one to another map
// gives 3, along with the new map number. An open window is closed and the motion stopped.
TEST_F(WorldHandlersTest, TeleportChoosesTheTransitionByMapAndStopsThePlayer) {
    FakeCharacter& own = m_world.AddOwn(kOwnId);
    g_GameData.m_MapId = 4;
    g_GameData.m_UIMode = 20;
    Receive(0x020B, PacketWriter().U32(kOwnId).U16(4).F32(1).F32(2).F32(3).Data());
    EXPECT_EQ(InGameTransition, 2);
    EXPECT_EQ(g_GameData.m_MapId, 4);
    EXPECT_EQ(g_GameData.m_UIMode, 0);
    EXPECT_EQ(g_GameData.m_PosZ, 3.0f);
    EXPECT_EQ(own.Calls(), (std::vector<std::string>{"ClearStopMotionStates", "StopInPlace"}));
    EXPECT_EQ(m_world.Calls(), (std::vector<std::string>{"ClearClickAction"}));

    Receive(0x020B, PacketWriter().U32(kOwnId).U16(9).F32(1).F32(2).F32(3).Data());
    EXPECT_EQ(InGameTransition, 3);
    EXPECT_EQ(g_GameData.m_MapId, 9);

    FakeCharacter& other = m_world.Add(77);
    // The player's own teleport left a 3 here, which would hide whether the next message touched
    // the value.
    InGameTransition = 0;
    Receive(0x020B, PacketWriter().U32(77).U16(9).F32(5).F32(6).F32(7).Data());
    EXPECT_EQ(other.Values().position[0], 5.0f);
    EXPECT_EQ(other.m_target[2], 7.0f);
    EXPECT_EQ(InGameTransition, 0) << "another player's move is no transition";
}

// A nonzero second id binds the character to that one and sets special state 2. Zero releases it:
// it is put at its target, and both values go back to 0.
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
    // The old height differs from the one after the drop, so the sound's position shows the order:
    // placed before the drop it would be at 1.5, placed after it at 0.5.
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
    // The player's own points go to g_GameData, and this works although the world holds no
    // character for the player yet.
    Receive(0x0301, PacketWriter().U32(kOwnId).U32(800).U32(1).U8(3).U8(4).Data());
    EXPECT_EQ(g_GameData.m_MaxHP, 800u);
    EXPECT_EQ(g_GameData.m_PlayerState2, 4);

    m_world.AddOwn(kOwnId);
    Receive(0x0202, PacketWriter().U32(kOwnId).Data());
    EXPECT_NE(m_world.Character(kOwnId), nullptr) << "the player never leaves its own view";
    Receive(0x0202, PacketWriter().U32(77).Data());
    EXPECT_EQ(m_world.Character(77), nullptr);
}

// Covers three situations: a newcomer outside a dungeon keeps the height sent, a character already
// in view is set on the ground, and so is a newcomer inside a dungeon.
TEST_F(WorldHandlersTest, PlayersComingIntoView) {
    RecordingTransport transport;
    m_world.m_ground = 4.0f;
    // The marks are stored by character id and must be known before the character appears, since
    // its effect is chosen on arrival.
    g_GameData.m_CharacterMarks[61] = 3;
    g_GameData.m_CharacterMarks[62] = 999;
    struct Case {
        const char* what;
        uint32_t id;
        uint8_t state;
        std::vector<std::string> calls;  // besides the dyes
    };
    const Case cases[] = {
        {"mark 3", 61, 0, {"AttachEffect 262 0", "MapEffectRow 262 267"}},
        {"mark 999", 62, 0, {"AttachEffect 264 0", "MapEffectRow 264 272"}},
        {"state 1", 63, 1, {"AttachEffect 4 0"}},
        {"state 2", 64, 2, {}},
    };
    for (const Case& c : cases) {
        Receive(0x0201, Appear(c.id, c.state, 90, 10.0f, 7.0f, 20.0f, 5, 0));
        FakeCharacter* made = m_world.Character(c.id);
        ASSERT_NE(made, nullptr) << c.what;
        std::vector<std::string> calls;
        for (const std::string& call : made->Calls()) {
            if (call.rfind("SetPartDye", 0) != 0) {
                calls.push_back(call);
            }
        }
        EXPECT_EQ(calls, c.calls) << c.what;
        EXPECT_FLOAT_EQ(made->Values().position[1], 7.0f) << "outside a dungeon y stays";
        EXPECT_EQ(made->Values().secondState, c.state == 2 ? 1 : 0) << c.what;
        EXPECT_EQ(made->Values().appearValue, 5u);
        EXPECT_TRUE(made->Values().name.empty());
    }
    EXPECT_TRUE(transport.Sent().empty()) << "a new player waits for the world to ask";

    // Already in view: x and z, ground height + 0.9, facing 90 along -x, one details request
    // while the details are missing.
    FakeCharacter& known = *m_world.Character(61);
    Receive(0x0201, Appear(61, 0, 90, 30.0f, 99.0f, 40.0f, 0, 0));
    const CHARACTER_VALUES& v = known.Values();
    EXPECT_FLOAT_EQ(v.position[0], 30.0f);
    EXPECT_FLOAT_EQ(v.position[1], 4.9f);
    EXPECT_FLOAT_EQ(v.position[2], 40.0f);
    EXPECT_NEAR(v.direction[0], -1.0f, 1e-6);
    EXPECT_NEAR(v.direction[2], 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(known.m_target[0], 30.0f);
    // The opcode 0x0303 and then id 61, which is 0x3d, as a little-endian 32-bit number.
    EXPECT_EQ(transport.TakeHex(), (std::vector<std::string>{"03033d000000"}));
    // State 2 means the details have arrived, so the same message no longer asks for them.
    known.m_appearanceState = 2;
    Receive(0x0201, Appear(61, 0, 0, 30.0f, 99.0f, 40.0f, 0, 0));
    EXPECT_TRUE(transport.Sent().empty()) << "details already known";

    // Inside a dungeon a new player stands on the floor.
    m_world.m_dungeon = true;
    Receive(0x0201, Appear(65, 0, 0, 1.0f, 50.0f, 2.0f, 0, 0));
    EXPECT_FLOAT_EQ(m_world.Character(65)->Values().position[1], 4.9f);
}

// The position and facing sent for the player are ignored, but the appear value, the binding and
// the dyes are still taken over.
TEST_F(WorldHandlersTest, TheAppearMessageNeverMovesThePlayer) {
    FakeCharacter& own = m_world.AddOwn(kOwnId);
    own.Values().position[0] = 1.0f;
    Receive(0x0201, Appear(kOwnId, 1, 90, 30.0f, 5.0f, 40.0f, 8, 444));
    EXPECT_FLOAT_EQ(own.Values().position[0], 1.0f);
    EXPECT_EQ(own.Values().appearValue, 8u);
    EXPECT_EQ(own.Values().boundTo, 444u);
    EXPECT_EQ(own.Values().specialState, 2) << "bound";
    EXPECT_EQ(m_world.Count(), 1u);
    // A byte 9, then 0x11 and 0x22 as little-endian 32-bit values.
    const std::vector<uint8_t> dye = {9, 0x11, 0, 0, 0, 0x22, 0, 0, 0};
    // Checked first because indexing the map would insert an empty entry for a missing position.
    ASSERT_TRUE(own.m_dyes.count(3));
    EXPECT_EQ(std::vector<uint8_t>(own.m_dyes[3].begin(), own.m_dyes[3].begin() + 9), dye);
}

// Each switched-off kind of equipment takes its position out of the dyeing: five of the 17
// positions are off, which leaves 12. With the saved settings back, all 17 are dyed.
TEST_F(WorldHandlersTest, EquipmentPositionsFollowTheirSwitches) {
    FakeCharacter& other = m_world.Add(77);
    // The settings are global and outlive the test. The checks up to the restore are EXPECTs,
    // which carry on after a failure, so the restore is reached.
    const Settings saved = g_Settings;
    g_Settings.VIDEO.HELMET = 0;
    g_Settings.VIDEO.CLOAK = 0;
    g_Settings.ADVANCED.PETS = 0;
    g_Settings.ADVANCED.COSTUMES = 0;
    g_Settings.ADVANCED.WINGS = 0;
    Receive(0x0201, Appear(77, 0, 0, 0.0f, 0.0f, 0.0f, 0, 0));
    for (int position : {0, 7, 14, 15, 16}) {
        EXPECT_EQ(other.m_dyes.count(position), 0u) << position;
    }
    EXPECT_EQ(other.m_dyes.size(), 12u);
    g_Settings = saved;
    other.m_dyes.clear();
    Receive(0x0201, Appear(77, 0, 0, 0.0f, 0.0f, 0.0f, 0, 0));
    EXPECT_EQ(other.m_dyes.size(), 17u);
}

TEST_F(WorldHandlersTest, DetailsFillTheCharacter) {
    struct Case {
        const char* what;
        int32_t topGuild;
        uint8_t dead, sitting, grade;
        uint32_t guildValue;
        uint8_t rank;
        uint32_t top;
        int32_t deathState;
        std::vector<std::string> calls;
    };
    // With the top guild switch on, the rank is the grade sent, 5. With it off the rank is 31
    // whatever the grade, and a guild value of 9 is cut to 3.
    const Case cases[] = {
        {"alive", 1, 0, 0, 5, 2, 5, 2, 0, {"ApplyAppearance"}},
        {"grade switch off, value capped", 0, 0, 0, 5, 9, 31, 3, 0, {"ApplyAppearance"}},
        {"dead", 1, 1, 0, 5, 0, 5, 0, 2, {"ApplyAppearance"}},
        {"sitting", 1, 0, 1, 5, 0, 5, 0, 0, {"ApplyAppearance", "StartActionMotion 7 12"}},
    };
    const int32_t saved = g_Settings.ADVANCED.TOPGUILD;
    for (const Case& c : cases) {
        FakeWorld world;
        FakeCharacter& other = world.Add(77);
        // A known health value shows that details of a living character leave it alone and those
        // of a dead one set it to 0.
        other.Values().hp = 300;
        g_Settings.ADVANCED.TOPGUILD = c.topGuild;
        Receive(0x0303, Details(77, c.dead, c.sitting, c.grade, c.guildValue));
        const CHARACTER_VALUES& v = other.Values();
        EXPECT_EQ(v.guildRank, c.rank) << c.what;
        EXPECT_EQ(v.topGuildRank, c.top) << c.what;
        EXPECT_EQ(other.m_deathState, c.deathState) << c.what;
        EXPECT_EQ(v.hp, c.dead != 0 ? 0u : 300u) << c.what;
        // The dyes, base looks and name texture are DetailsRebuildTheLooks' concern.
        std::vector<std::string> calls;
        for (const std::string& call : other.Calls()) {
            if (call.rfind("SetPartDye", 0) != 0 && call.rfind("SetCostumeDyeLayer", 0) != 0 &&
                call.rfind("SetBaseLooks", 0) != 0 && call != "ReleaseNameTexture") {
                calls.push_back(call);
            }
        }
        EXPECT_EQ(calls, c.calls) << c.what;
        EXPECT_EQ(other.m_appearanceState, 2) << c.what;
        EXPECT_EQ(v.name, "Aria");
        EXPECT_EQ(v.guildName, "Lions");
        EXPECT_EQ(v.shownValue, 1234u);
        EXPECT_EQ(v.displayByte, 10);
        EXPECT_EQ(v.detailByte, 11);
        EXPECT_EQ(v.statusKnown, 1);
        EXPECT_EQ(v.equipType[16], 17);
        EXPECT_EQ(v.equipTypeId[16], 56);
    }
    g_Settings.ADVANCED.TOPGUILD = saved;
}

// The two colours are passed on as plain numbers, so 0xFF00FF shows up in the recorded call as
// 16711935.
TEST_F(WorldHandlersTest, SpecialStateReachesTheCharacter) {
    FakeCharacter& other = m_world.Add(77);
    Receive(0x0240, PacketWriter().U32(77).U8(1).U8(8).U32(0xFF00FF).U32(0xFF).U32(700).U32(12)
                        .Text("champion", 32).Data());
    EXPECT_EQ(other.Values().specialState, 1);
    EXPECT_EQ(other.Calls(),
              (std::vector<std::string>{"SetSpecialState 1 8 16711935 255 700 12 champion"}));
    // No check follows: the message is complete but has no character to go to, and the handler
    // just has to get through it.
    Receive(0x0240, PacketWriter().U32(78).U8(1).U8(0).Zeros(16 + 32).Data());  // not in view
}

}  // namespace
}  // namespace velmor::test
