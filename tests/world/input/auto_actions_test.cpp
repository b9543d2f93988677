// Auto actions: walking up to items, players, monsters, NPCs, the own corpse and ground points,
// the attack and skill requests with their cadence and refusals, and the waiting skill.

#include <gtest/gtest.h>

#include "tests/support/game_state_builder.h"
#include "tools/writers/tactics_zone_writer.h"
#include "world/tactics_zones.h"
#include "tests/world/input/input_fixture.h"

namespace world_input_test {
namespace {

using velmor::test::GameStateBuilder;
using velmor::test::SquareTacticsZone;
using velmor::test::TacticsZoneFileSpec;
using velmor::test::WriteTacticsZones;

// Drives the player's automatic action one step at a time and checks what it sends and which state
// it leaves. A test places entities around the player, names a target and an action through
// Target, and calls Step, which moves the player nearer, sends a request or gives up. Requests are
// compared as hex bytes with the low byte first, so "0205" opens message 0x0502 and "14000000" is
// id 20. Time matters through clock_, which the tests advance by hand to get past the
// quarter-second limits. Much of the state lives in globals, so tests with several rounds set it
// again before each one.
constexpr uint16_t kSkillBolt = 30;
constexpr uint16_t kSkillWithItem = 193;

// Gives the player four learned skills. The order in which they are learned is the slot number
// used by g_nPendingSkillSlot: slot 1 is kSkillBolt, 2 is kSkillWithItem, 3 is skill 31 and 4 is
// skill 99, which has no row.
class AutoActionTest : public WorldInputTest {
protected:
    void SetUp() override {
        WorldInputTest::SetUp();
        // The last number of each Skill call is the byte that later appears in the cast request:
        // slot 1 sends 04 and slot 3 sends 06.
        GameStateBuilder(g_GameData)
            .SkillRows({{{"id", kSkillBolt}, {"skilllevel", 1}, {"attackrange", 8}},
                        {{"id", kSkillWithItem}, {"skilllevel", 1}, {"attackrange", 8}},
                        {{"id", 31}, {"skilllevel", 1}, {"attackrange", 8}, {"typeattack", 2}}})
            .Skill(kSkillBolt, 1, 4)
            .Skill(kSkillWithItem, 1, 5)
            .Skill(31, 1, 6)
            .Skill(99, 1, 7);  // no information
    }
    void TearDown() override {
        // g_GameData outlives the test, so the rows are emptied here or the next test would find
        // them.
        GameStateBuilder(g_GameData).SkillRows({});
        world_.tacticsZones.clear();
        WorldInputTest::TearDown();
    }

    // A zone of kind 1 (no attacks, few skills) over the player on map 1.
    void ForbiddingZone() {
        TacticsZoneFileSpec spec;
        spec.zones = {SquareTacticsZone(-50, -50, 50, 50, 1, 1)};
        // A failed ASSERT leaves only this helper: the failure is recorded, the map stays unset
        // and the calling test runs on.
        ASSERT_TRUE(ReadTacticsZones(WriteTacticsZones(spec), "zon", world_.tacticsZones));
        g_GameData.m_MapId = 1;
    }
    // A target is spread over three places that must agree: its kind in g_GameData, its id on the
    // player and the action in a global. Actions used here are 1 item, 2 player, 3 monster, 4 NPC,
    // 5 own corpse and 6 ground point.
    void Target(uint32_t kind, uint32_t id, int32_t action) {
        g_GameData.m_TargetKind = kind;
        me_->targetId = id;
        g_nAutoAction = action;
    }
    void Step() { world_.StepAutoAction(); }
};

TEST_F(AutoActionTest, AnItemIsWalkedToAndPickedUp) {
    AddItem(50, {0, 0, 3});
    Target(kTargetItem, 50, 1);
    // Set beforehand to show that walking to a target switches auto-run off.
    g_bAutoRun = 1;
    Step();
    EXPECT_EQ(g_bAutoRun, 0);
    EXPECT_EQ(world_.moveState, 1);
    EXPECT_FLOAT_EQ(g_PlayerMovement.displacement.z, 0.5f);
    EXPECT_TRUE(transport_.TakeHex().empty());

    // Leaves 0.8 to the item at z 3, which is close enough to pick it up; the 3.0 of the first
    // step was not.
    Place(*me_, {0, 0, 2.2f});
    Step();
    // Message 0x0205 followed by the item's id, 0x32 = 50.
    EXPECT_EQ(transport_.TakeHex(), (std::vector<std::string>{"050232000000"}));
    EXPECT_EQ(g_nAutoAction, 0);
    EXPECT_EQ(me_->targetId, kNoTarget);
}

TEST_F(AutoActionTest, AFriendlyPlayerIsApproachedButNotAttacked) {
    AddPlayer(20, {0, 0, 10}, 0);
    Target(kTargetPlayer, 20, 2);
    Step();
    EXPECT_EQ(world_.moveState, 1);
    // 10 - 8.6 = 1.4, just inside the reach.
    Place(*me_, {0, 0, 8.6f});  // within 1.5
    Step();
    EXPECT_EQ(world_.moveState, 2);
    // The flag marks that the player has arrived, not that an attack went out; it is set for a
    // friend too.
    EXPECT_EQ(g_WorldInput.playerAttackStarted, 1);
    for (const std::string& sent : transport_.TakeHex()) {
        EXPECT_NE(sent.substr(0, 4), "0205");  // no attack
    }
}

TEST_F(AutoActionTest, AHostilePlayerIsAttackedAtMostEveryQuarterSecond) {
    // The distance is the root of 0.25 + 0.36, about 0.78, so no walking comes before the attack.
    AddPlayer(20, {0.5f, 0, 0.6f}, 1);
    Target(kTargetPlayer, 20, 2);
    Step();
    // The new attack target first (0x0212), the stand (0x0501), then the attack.
    const std::vector<std::string> sent = transport_.TakeHex();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], "1202");
    EXPECT_EQ(sent[1].substr(0, 4), "0105");
    EXPECT_EQ(sent[2], "020514000000");
    EXPECT_EQ(g_WorldInput.attacking, 1);

    // Started: nothing more until the player moves again.
    clock_.Advance(300);
    Step();
    // 300 ms is past the quarter second, so the silence comes from the started flag and not from
    // the cadence.
    EXPECT_TRUE(transport_.TakeHex().empty());
}

TEST_F(AutoActionTest, AttacksAreWithheldByGradeOrRefusedByTheZone) {
    AddPlayer(20, {0, 0, 0.8f}, 1);
    Target(kTargetPlayer, 20, 2);
    // A grade of 3 holds the attack back silently and the started flag is still set, unlike the
    // zone's refusal below, which gives a message and ends the action.
    g_GameData.m_GradeValue = 3;
    Step();
    for (const std::string& sent : transport_.TakeHex()) {
        EXPECT_NE(sent.substr(0, 4), "0205");
    }
    EXPECT_EQ(g_WorldInput.playerAttackStarted, 1);

    g_GameData.m_GradeValue = 0;
    // The flag set in the first half would keep the next step silent, and the zone's refusal would
    // not show.
    g_WorldInput.ClearProgress();
    clock_.Advance(300);
    ForbiddingZone();
    Step();
    EXPECT_TRUE(Said(316, 1));
    EXPECT_EQ(g_nAutoAction, 0);
    for (const std::string& sent : transport_.TakeHex()) {
        EXPECT_NE(sent.substr(0, 4), "0205");
    }
}

TEST_F(AutoActionTest, AMonsterIsAttackedFromItsEdgeEveryQuarterSecond) {
    AddMonster(30, {0, 0, 3.0f}, 3.0f);  // reach without a weapon: 3.0 - 0.3 + 1.0 = 3.7
    Target(kTargetMonster, 30, 3);
    Step();
    std::vector<std::string> sent = transport_.TakeHex();
    // Other messages may come before the attack, so only the last one is compared.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), "03051e000000");
    EXPECT_EQ(g_WorldInput.monsterAttackStarted, 1);

    // Exactly 250 ms is still too early; the extra millisecond below makes 251 and lets the next
    // attack out. Unlike the attack on a player, this one repeats while the started flag is set.
    clock_.Advance(250);
    Step();
    EXPECT_TRUE(transport_.TakeHex().empty());
    clock_.Advance(1);
    Step();
    EXPECT_EQ(transport_.TakeHex(), (std::vector<std::string>{"03051e000000"}));

    // Out of reach: approached, nothing sent.
    world_.FindMonster(30)->position = {0, 0, 9};
    // Enough time for another attack, so only the distance, 9 against a reach of 3.7, holds it
    // back.
    clock_.Advance(300);
    Step();
    EXPECT_EQ(world_.moveState, 1);
    EXPECT_TRUE(transport_.TakeHex().empty());
}

TEST_F(AutoActionTest, AWaitingSkillGoesOutByTargetKind) {
    struct Case {
        const char* name;
        bool monster;
        int32_t slot;
        std::string request;
    };
    // A plain skill has one message for each target kind, 0x0511 for players and 0x0517 for
    // monsters, then the skill's byte 04 and the id. An item skill uses 0x0559 for both: bag 03,
    // slot 09, then 01 for a player or 02 for a monster, and the id, 0x14 = 20 or 0x1e = 30.
    const std::vector<Case> cases = {
        {"skill on a player", false, 1, "11050414000000"},
        {"skill on a monster", true, 1, "1705041e000000"},
        {"item skill on a player", false, 2, "590503090114000000"},
        {"item skill on a monster", true, 2, "59050309021e000000"},
    };
    // Both targets stand 5 away, inside the skills' range of 8, so the first step casts without
    // walking.
    AddPlayer(20, {0, 0, 5}, 1);
    AddMonster(30, {0, 0, 5}, 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A cast uses these values up, so each round sets them again; m_SkillSent goes back to 0
        // so that the check for 1 proves something.
        g_GameData.m_PendingItemBag = 3;
        g_GameData.m_PendingItemSlot = 9;
        g_GameData.m_SkillSent = 0;
        g_nPendingSkillSlot = c.slot;
        Target(c.monster ? kTargetMonster : kTargetPlayer, c.monster ? 30 : 20, c.monster ? 3 : 2);
        Step();
        const std::vector<std::string> sent = transport_.TakeHex();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back(), c.request);
        EXPECT_EQ(g_nPendingSkillSlot, 0);
        EXPECT_EQ(g_nAutoAction, 0);
        EXPECT_EQ(g_GameData.m_SkillSent, 1);
        if (c.slot == 2) {
            EXPECT_EQ(g_GameData.m_PendingItemBag, 0);
        }
        // Forgets the target of this round, so that the next case starts without one, as the first
        // did.
        g_WorldInput.attackTargetId = kNoTarget;
    }
}

TEST_F(AutoActionTest, AWaitingSkillOutsideTheListOrWithoutInformationIsDropped) {
    AddPlayer(20, {0, 0, 5}, 1);  // beyond the 1.5 of no skill, within a skill's 8
    // 99 lies past the four learned skills, -3 before the first, and 4 is the learned skill
    // without a row.
    for (const int32_t slot : {99, -3, 4}) {
        SCOPED_TRACE(slot);
        g_nPendingSkillSlot = slot;
        Target(kTargetPlayer, 20, 2);
        Step();
        EXPECT_EQ(g_nPendingSkillSlot, 0);
        EXPECT_EQ(g_nAutoAction, 2);      // goes on as without a skill
        EXPECT_EQ(world_.moveState, 1);  // approaching to the weapon's reach
        // Empties the sent messages so that none carry over into the next slot's round.
        transport_.TakeHex();
    }
}

TEST_F(AutoActionTest, AZoneForbiddingSkillsRefusesAllButSomeKinds) {
    ForbiddingZone();
    AddPlayer(20, {0, 0, 5}, 1);
    g_nPendingSkillSlot = 1;
    Target(kTargetPlayer, 20, 2);
    Step();
    EXPECT_TRUE(Said(216, 1));
    EXPECT_EQ(g_nPendingSkillSlot, 0);
    EXPECT_EQ(g_nAutoAction, 0);

    g_nPendingSkillSlot = 3;  // kind 2 is allowed
    // The refusal above ended the action, so the target has to be set again.
    Target(kTargetPlayer, 20, 2);
    Step();
    EXPECT_EQ(transport_.TakeHex().back(), "11050614000000");
}

TEST_F(AutoActionTest, MovingAfterAnAttackStartedSendsTheStopAtMostEveryQuarterSecond) {
    g_WorldInput.monsterAttackStarted = 1;
    world_.moveState = 1;
    // The last send was 100 ms ago, so the first call is too early. After 151 ms more it is 251
    // ms, past the quarter second, and the stop goes out; until then the started flag stays set so
    // that the stop is not lost.
    g_WorldInput.lastMoveSend = clock_.Milliseconds() - 100;
    world_.StopMovingAttack();
    EXPECT_EQ(world_.Count("move-stop"), 0);
    clock_.Advance(151);
    world_.StopMovingAttack();
    EXPECT_EQ(world_.Count("move-stop"), 1);
    EXPECT_EQ(g_WorldInput.monsterAttackStarted, 0);
}

TEST_F(AutoActionTest, AnNpcWithinReachOpensItsDialogue) {
    CNpc* npc = AddNpc(200, {0, 0, 1.5f});
    snprintf(npc->name, sizeof(npc->name), "Smith");
    npc->running = 1;
    Target(kTargetNpc, 200, 4);
    Step();
    EXPECT_EQ(world_.Count("move-stop"), 1);
    EXPECT_EQ(g_GameData.m_UIMode, 100);
    EXPECT_EQ(g_GameData.m_NpcId, 200u);
    EXPECT_EQ(g_GameData.m_NpcType, 1u);
    EXPECT_EQ(g_GameData.m_DialogueNpcTypeId, 7);
    EXPECT_STREQ(g_GameData.m_NpcName, "Smith");
    EXPECT_EQ(windows_.calls, (std::vector<std::string>{"dialogue"}));
    // Message 0x0e04 with the NPC's id, 0xc8 = 200.
    EXPECT_EQ(transport_.TakeHex(), (std::vector<std::string>{"040ec8000000"}));
    EXPECT_EQ(g_nAutoAction, 0);
}

TEST_F(AutoActionTest, AnNpcDialogueCannotOpenOverAShopOrAnotherDialogue) {
    AddNpc(200, {0, 0, 1.5f});
    windows_.shopShown = true;
    Target(kTargetNpc, 200, 4);
    Step();
    EXPECT_TRUE(Said(13005, 13));
    EXPECT_EQ(g_GameData.m_UIMode, 0);
    EXPECT_EQ(g_nAutoAction, 0);

    windows_.shopShown = false;
    g_GameData.m_UIMode = 103;
    // The refused talk ended the action, so the second round needs its target again.
    Target(kTargetNpc, 200, 4);
    Step();
    EXPECT_TRUE(Said(13005, 13));
    // Reaching an NPC sets the same flag as attacking a monster, even when the dialogue is
    // refused.
    EXPECT_EQ(g_WorldInput.monsterAttackStarted, 1);
}

TEST_F(AutoActionTest, AnInfiniteDungeonGateOpensItsEntryDialogInsteadOfTheTalk) {
    AddNpc(200, {0, 0, 1.5f});
    windows_.gateGroup = 2;
    Target(kTargetNpc, 200, 4);
    Step();
    // The recorded call holds the gate group, 2, and then the NPC's id.
    EXPECT_EQ(windows_.calls, (std::vector<std::string>{"gate 2 200"}));
    EXPECT_EQ(g_GameData.m_UIMode, 0);
}

TEST_F(AutoActionTest, AnNpcWalkingOffIsFollowedSlowly) {
    // Near enough to count as reached, but moving, so this first step only switches to the slow
    // approach.
    CNpc* npc = AddNpc(200, {0, 0, 0.8f});
    npc->moving = 1;
    Target(kTargetNpc, 200, 4);
    Step();
    EXPECT_EQ(g_WorldInput.npcSlowApproach, 1);
    npc->position = {0, 0, 5};
    Step();
    // 0.2 for the step, against the 0.5 of the ordinary walk to an item above.
    EXPECT_FLOAT_EQ(g_PlayerMovement.displacement.z, 2.0f * 0.1f);
}

TEST_F(AutoActionTest, TheOwnCorpseIsApproachedToAThirdOfAUnit) {
    AddCorpse(kMe, {0, 0, 3});
    Target(kTargetPlayer, kMe, 5);
    Step();
    EXPECT_EQ(world_.moveState, 1);
    // With the corpse gone there is nothing to walk to, and the step must end the action instead
    // of walking on.
    world_.corpses.RemoveAll();
    Step();
    EXPECT_EQ(g_nAutoAction, 0);
}

TEST_F(AutoActionTest, AGroundSkillWalksIntoRangeThenCastsAtThePoint) {
    me_->targetPosition[0] = 0;
    me_->targetPosition[1] = 1;
    me_->targetPosition[2] = 10;
    g_nPendingSkillSlot = 1;  // range 8
    g_nAutoAction = 6;
    Step();
    EXPECT_EQ(world_.moveState, 1);
    EXPECT_TRUE(transport_.TakeHex().empty());

    // From z 2.5 the point at z 10 is about 7.5 away, inside the range of 8; from the origin it
    // was 10.
    Place(*me_, {0, 0, 2.5f});
    Step();
    // Message 0x0539, the skill's byte 04 and the point as three little-endian floats: 0, then
    // 0000803f = 1 and 00002041 = 10.
    EXPECT_EQ(transport_.TakeHex(),
              (std::vector<std::string>{"390504000000000000803f00002041"}));
    EXPECT_EQ(world_.Count("move-stop"), 1);
    EXPECT_EQ(g_nAutoAction, 0);
}

TEST_F(AutoActionTest, AGroundPointIsWalkedToAndTheWalkEnds) {
    me_->targetPosition[2] = 0.3f;
    g_nAutoAction = 6;
    Step();
    EXPECT_EQ(g_nAutoAction, 0);
    EXPECT_EQ(world_.moveState, 2);
    EXPECT_EQ(world_.Count("move-stop"), 1);
}

TEST_F(AutoActionTest, AQuickSlotSkillNeedsATarget) {
    g_GameData.m_QuickSlotSkill = 1;
    me_->targetId = kNoTarget;
    world_.UseQuickSlotSkill();
    EXPECT_TRUE(Said(232, 1));
    EXPECT_EQ(g_GameData.m_QuickSlotSkill, 0);

    AddMonster(30, {0, 0, 5});
    // Action 0 on purpose: using the quick slot has to pick the action from the target's kind, 3
    // for a monster. It only leaves the skill waiting; casting is the step's work.
    Target(kTargetMonster, 30, 0);
    g_GameData.m_QuickSlotSkill = 2;
    world_.UseQuickSlotSkill();
    EXPECT_EQ(g_nPendingSkillSlot, 2);
    EXPECT_EQ(g_nAutoAction, 3);
}

TEST_F(AutoActionTest, AGhostKeepsOnlyItsWalks) {
    struct Case {
        uint8_t deathForm;
        int32_t action;
        int32_t after;
    };
    // Each row is death form, action before and action after. Form 1 keeps even an attack, form 2
    // loses the attack and the walk to the corpse, and form 4 keeps 5 and 6 but loses 2.
    const std::vector<Case> cases = {
        {1, 3, 3}, {2, 3, 0}, {2, 5, 0}, {4, 5, 5}, {4, 6, 6}, {4, 2, 0},
    };
    for (const Case& c : cases) {
        // The cast to int makes the one-byte form print as a number instead of a character.
        SCOPED_TRACE(testing::Message() << int(c.deathForm) << " " << c.action);
        me_->deathForm = c.deathForm;
        g_nAutoAction = c.action;
        world_.EndActionsOfGhost();
        EXPECT_EQ(g_nAutoAction, c.after);
    }
}

}  // namespace
}  // namespace world_input_test
