// Other players' movement and following, basic attacks and their refusals, deaths, points,
// auras, emotes, level-ups and revivals, and the checks the requests ask first.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/program/program_state.h"
#include "platform/core/crt_rand.h"
#include "state/item_types.h"
#include "state/skill_stats.h"
#include "tests/state/actions_fixture.h"
#include "tests/support/item_type_groups.h"

namespace velmor::test {
namespace {

// Feeds hand-built packets to the message handlers and checks what they do to a fake world. Move
// and Attack write the fields in the order the handlers read them, and the fixture's Send delivers
// them and sorts out the sounds that were played. Two characters serve most tests, the player as
// m_own and character 30 as m_other; they record the calls made on them as text, so expected lists
// fix the order of the calls too. Recordings grow until cleared: Clear empties the fixture's
// lists, while a character's calls and the world's own lists are cleared separately.
constexpr uint8_t kMeleeType = 45;   // weapon group 1
constexpr uint8_t kRangedType = 59;  // weapon group 11

class ActionHandlersTest : public ActionsTest {
protected:
    // Sets up the two characters after the base fixture has built the player's data. The world
    // made by the fixture holds both, and the pointers here only refer to them.
    ActionHandlersTest() {
        m_own = &m_world.AddOwn(kOwnId);
        m_own->Values().name = "Self";
        m_other = &m_world.Add(30);
        m_other->Values().name = "Ann";
        // Reach 2 for the melee weapon (type id 1); no record for type id 2.
        Build().ItemRows({{{"itemtype", kMeleeType}, {"itemtypeid", 1}, {"range", 2}}});
    }
    // Attack handling can draw from the shared random generator, so it goes back to its start for
    // the next test.
    ~ActionHandlersTest() override { plat::ResetRand(); }

    // Packs three things into one byte: the kind in the low bits, 0x40 for the move flag, and 0x80
    // when the mover does not follow anyone. Kind 3 with the flag and no follow gives 0xC3; kind 1
    // with both the flag and follow gives 0x41.
    void Move(uint32_t id, uint8_t kind, uint8_t moveFlag, uint8_t follow, uint16_t facing,
              float x, float y, float z) {
        const uint8_t flags = static_cast<uint8_t>(kind | (moveFlag != 0 ? 0x40 : 0) |
                                                   (follow != 0 ? 0 : 0x80));
        Send(0x0501, PacketWriter().U32(id).U8(flags).U16(facing).F32(x).F32(y).F32(z));
    }
    // Opcode 0x0502 strikes a character and 0x0503 a monster; the fields are the same for both.
    // The three amounts stay 0 where a test does not care about them.
    void Attack(uint16_t opcode, uint8_t result, uint32_t attacker, uint32_t target,
                uint16_t hp = 0, uint16_t sp = 0, uint16_t mp = 0) {
        Send(opcode, PacketWriter().U8(result).U32(attacker).U32(target).U16(hp).U16(sp).U16(mp));
    }

    FakeCharacter* m_own = nullptr;
    FakeCharacter* m_other = nullptr;
};

// ---- Movement ----

TEST_F(ActionHandlersTest, AMoveSetsTheTargetMotionAndFacing) {
    // Differs from the expected 1, so the check sees the move change it.
    m_other->Values().state = 8;
    Move(30, 1, 0, 0, 90, 4.0f, 5.0f, 6.0f);
    EXPECT_EQ(m_other->Values().state, 1);
    EXPECT_EQ(m_other->m_running, 1);
    EXPECT_EQ(m_other->Values().moving, 1);
    EXPECT_FLOAT_EQ(m_other->m_moveTarget[2], 6.0f);
    // The facing is in degrees: 90 points to -1 on x and 0 on z. The revival test below has the
    // other end, where x 0 and z 1 give a facing of 0.
    EXPECT_NEAR(m_other->Values().direction[0], -1.0f, 1e-6);
    EXPECT_NEAR(m_other->Values().direction[2], 0.0f, 1e-6);
    EXPECT_EQ(m_other->m_moveFlag, 0);

    Move(30, 3, 1, 0, 0, 4.0f, 5.0f, 6.0f);
    // The same packet again, which must not restart the motion. The list also shows that the kind
    // 1 move above started no motion through this call.
    Move(30, 3, 1, 0, 0, 4.0f, 5.0f, 6.0f);
    EXPECT_EQ(m_other->Calls(), std::vector<std::string>{"Motion 18"}) << "motion 18 starts once";
    EXPECT_EQ(m_other->m_moveFlag, 1);
    // Kind 4 ends the movement.
    Move(30, 4, 0, 0, 0, 4.0f, 5.0f, 6.0f);
    EXPECT_EQ(m_other->Values().moving, 0);
}

TEST_F(ActionHandlersTest, ThePlayersOwnEchoCountsOnlyUnderAMovingEffect) {
    Move(kOwnId, 1, 0, 0, 0, 4.0f, 5.0f, 6.0f);
    // Still at its starting 0: the player's own move is ignored while no such effect is active.
    EXPECT_FLOAT_EQ(m_own->m_moveTarget[0], 0.0f);
    Build().SkillRows({{{"id", 40}, {"skilllevel", 1}, {"type", 74}}});
    // The effect names skill 40 at level 1, which leads to the row of type 74 added above; with it
    // the same packet sets the target.
    g_GameData.m_SetSkills.Set(1, new SETSKILL_DATA{1, 40, 1});
    Move(kOwnId, 1, 0, 0, 0, 4.0f, 5.0f, 6.0f);
    EXPECT_FLOAT_EQ(m_own->m_moveTarget[0], 4.0f);
}

TEST_F(ActionHandlersTest, AFollowerStopsItsAttackDistanceShortOfItsTarget) {
    struct Case {
        const char* name;
        int32_t followKind;
        uint8_t weaponType, weaponTypeId;
        uint8_t moveFlag;
        // The distance is measured from this point. At 8 the target is 2 away, within 2.3, so the
        // move's own target stands; the height difference of 5 does not count.
        float moveX;          // the move's x; the target stands at x 10
        bool cleared;         // the follow target is dropped
        float wantX, wantY;   // where the follower is sent; NaN: the move's own target
    };
    // A marker for no special position. NaN is not equal even to itself, so the loop has to ask
    // std::isnan.
    const float same = std::nanf("");
    const std::vector<Case> cases = {
        {"player, reach 2 + 0.3", 1, kMeleeType, 1, 1, 0.0f, false, 7.7f, 8.0f},
        {"player, move flag 0 takes the ground", 1, kMeleeType, 1, 0, 0.0f, false, 7.7f, 1.9f},
        {"player, no item record: 1.0", 1, kMeleeType, 2, 1, 0.0f, false, 9.0f, 8.0f},
        {"player already within reach", 1, kMeleeType, 1, 1, 8.0f, false, same, same},
        {"monster, size 1.5 - 0.3 + reach 2", 2, kMeleeType, 1, 1, 0.0f, false, 6.8f, 1.9f},
        {"ranged weapon", 1, kRangedType, 1, 1, 0.0f, true, same, same},
        {"vanished target", 1, kMeleeType, 1, 1, 0.0f, true, same, same},
    };
    FakeCharacter& followed = m_world.Add(31);
    followed.Values().position[0] = 10.0f;
    followed.Values().position[1] = 8.0f;
    FakeMonster& monster = m_world.AddMonsterWithId(500);
    // The height of -1 is chosen to be below 0, for the check after the loop.
    monster.Values().position = {10.0f, -1.0f, 0.0f};
    monster.Values().width = 1.5f;
    m_world.m_ground = 1.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_other->Values().equipType[5] = c.weaponType;
        m_other->Values().equipTypeId[5] = c.weaponTypeId;
        // Set again in each case, because the ranged and vanished cases drop the follow target.
        m_other->m_followKind = c.followKind;
        // 500 is the monster and 31 the followed character; no character 99 was added, which makes
        // the target a vanished one.
        m_other->m_followId = c.followKind == 2 ? 500u : std::string(c.name) == "vanished target"
                                                            ? 99u
                                                            : 31u;
        Move(30, 1, c.moveFlag, 1, 0, c.moveX, 3.0f, 0.0f);
        EXPECT_EQ(m_other->m_followKind == 0, c.cleared);
        if (std::isnan(c.wantX)) {
            EXPECT_FLOAT_EQ(m_other->m_moveTarget[0], c.moveX);
            EXPECT_FLOAT_EQ(m_other->m_moveTarget[1], 3.0f);
            continue;
        }
        EXPECT_NEAR(m_other->m_moveTarget[0], c.wantX, 1e-5);
        EXPECT_NEAR(m_other->m_moveTarget[1], c.wantY, 1e-5);
        // A follower that is sent to its stopping point is not marked as moving, although a plain
        // kind 1 move sets that mark.
        EXPECT_EQ(m_other->Values().moving, 0);
    }
    EXPECT_FLOAT_EQ(monster.Values().position.y, 1.0f) << "a monster below 0 takes the ground";
}

// ---- Basic attacks ----

TEST_F(ActionHandlersTest, RefusedAttacksOfThePlayerShowTheirReason) {
    struct Case {
        uint8_t result;
        uint8_t weaponType;
        uint8_t job;
        // Expected chat lines as message, colour and chat type; empty where the refusal is silent
        // or has a sound only, as result 13 does.
        std::vector<Line> lines;
        bool sound;
        // What m_AttackRefusal must hold afterwards. In these cases only result 5 with job 0
        // leaves a 5, with either weapon; with job 4 it stays 0.
        uint8_t refusal;
    };
    const std::vector<Case> cases = {
        {5, kRangedType, 0, {{312, 1, 1}}, true, 5}, {5, kMeleeType, 0, {}, false, 5},
        {5, kRangedType, 4, {{312, 1, 1}}, true, 0}, {6, kMeleeType, 0, {{313, 1, 1}}, true, 0},
        {7, kMeleeType, 0, {{314, 5, 5}}, true, 0},  {8, kMeleeType, 0, {{315, 1, 1}}, true, 0},
        {9, kMeleeType, 0, {{215, 1, 1}}, true, 0},  {10, kMeleeType, 0, {{316, 1, 1}}, true, 0},
        {11, kMeleeType, 0, {{317, 1, 1}}, true, 0}, {13, kMeleeType, 0, {}, true, 0},
    };
    for (const Case& c : cases) {
        // Result and weapon type in one number: result 5 with type 59 shows as 559.
        SCOPED_TRACE(int{c.result} * 100 + c.weaponType);
        Clear();
        // Put back each time, or the 5 of an earlier case would still be there for the next one.
        g_GameData.m_AttackRefusal = 0;
        g_GameData.m_Job = c.job;
        m_own->Values().equipType[5] = c.weaponType;
        m_own->ClearCalls();
        Attack(0x0502, c.result, kOwnId, 30);
        EXPECT_EQ(m_lines, c.lines);
        EXPECT_EQ(m_sounds, c.sound ? std::vector<std::string>{"ui_error001.wav"}
                                    : std::vector<std::string>{});
        EXPECT_EQ(g_GameData.m_AttackRefusal, c.refusal);
        EXPECT_TRUE(m_own->Calls().empty()) << "a refused attack plays no motion";
    }
}

TEST_F(ActionHandlersTest, ThePlayersHitWearsTheWeaponAndStoresThePendingHit) {
    // Slot 5 gets a weapon with durability 10, and the hit takes one off. The bag item and the
    // type shown on the character are separate values, so the next line sets the second.
    Build().Equip(5, kMeleeType, 1, 10);
    m_own->Values().equipType[5] = kMeleeType;
    Attack(0x0502, 1, kOwnId, 30, 7, 0, 0);
    EXPECT_EQ(g_GameData.m_Bags[0][5].durability, 9);
    EXPECT_EQ(m_own->Values().state, 2);
    EXPECT_EQ(m_own->Values().targetKind, 2u);
    // The damage of 7 is kept on the attacker as a pending hit against character 30, after the
    // motion has started; it is not taken off the target here.
    EXPECT_EQ(m_own->Calls(), (std::vector<std::string>{"Motion 40", "PendingHit 1 c30 7/0/0",
                                                         "PlayVoiceSound"}));
    EXPECT_NEAR(m_own->Values().direction[0], 0.0f, 1e-6) << "same place: no turn";
}

TEST_F(ActionHandlersTest, AttacksOnMonsters) {
    FakeMonster& monster = m_world.AddMonsterWithId(500);
    monster.Values().position = {4.0f, 0.0f, 0.0f};
    monster.Values().height = 8.0f;
    // The ground plus 0.9 would be -5.1, which lies under the limit, so the monster ends up at -4.
    m_world.m_ground = -6.0f;
    // A blocked attack: line 10119, row 294 on the monster, the music outside zone kind 3.
    Attack(0x0503, 12, kOwnId, 500);
    EXPECT_EQ(m_lines, (std::vector<Line>{{10119, 36, 36}}));
    EXPECT_EQ(monster.Calls(), std::vector<std::string>{"AttachEffect 294 0 0"});
    EXPECT_EQ(m_world.m_calls, std::vector<std::string>{"BattleMusic"});
    EXPECT_FLOAT_EQ(monster.Values().position.y, -4.0f) << "ground + 0.9, but not below -4";

    Clear();
    // Clear does not reach the world's own call list.
    m_world.m_calls.clear();
    // Zone kind 3 keeps the battle music silent, and the blocked line of sight makes the player
    // send a stop, so the stop is the only call left.
    m_world.m_zoneKind = 3;
    m_world.m_sightClear = false;
    Attack(0x0503, 0, kOwnId, 500);
    EXPECT_EQ(m_world.m_calls, std::vector<std::string>{"SendMoveStop"});
    EXPECT_NEAR(m_own->Values().direction[0], 1.0f, 1e-6) << "turned toward the monster";

    // Another attacker follows a melee target.
    m_other->ClearCalls();
    // Character 30 has not been given a weapon here and is treated as a melee attacker: it starts
    // to follow the monster, with follow kind 2 and the monster's id.
    Attack(0x0503, 0, 30, 500);
    EXPECT_EQ(m_other->m_followKind, 2);
    EXPECT_EQ(m_other->m_followId, 500u);
    m_other->m_modelKind = 2;
    m_other->ClearCalls();
    plat::ResetRand();
    Attack(0x0503, 1, 30, 500);
    EXPECT_EQ(m_other->Calls().front(), "ModelMotion " + std::to_string(2 + plat::Rand() % 2))
        << "a ride takes motion 2 or 3";
}

// Character 99 does not exist, so there is nobody to hold a pending hit and the amounts come off
// the target right away: 50 - 20 = 30 and 9 - 4 = 5, while 3 - 5 stops at 0.
TEST_F(ActionHandlersTest, AHitWithoutItsAttackerLandsAtOnce) {
    m_other->Values().hp = 50;
    m_other->Values().sp = 3;
    m_other->Values().mp = 9;
    Attack(0x0502, 1, 99, 30, 20, 5, 4);
    EXPECT_EQ(m_other->Values().hp, 30u);
    EXPECT_EQ(m_other->Values().sp, 0u);
    EXPECT_EQ(m_other->Values().mp, 5u);
    std::vector<std::string> numbers;
    // Each entry is turned into text as id, value, kind and colour. The kinds 0, 1 and 2 stand for
    // hp, sp and mp, and the sp number shows the full 5 although only 3 were there to lose.
    for (const FakeWorld::Number& n : m_world.m_numbers) {
        numbers.push_back(std::to_string(n.id) + " " + std::to_string(n.value) + " " +
                          std::to_string(n.kind) + " " + std::to_string(n.colour));
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"30 20 0 0", "30 5 1 0", "30 4 2 0"}));
    // Expected with 30 points left, so in this case the call does not depend on hp reaching 0.
    EXPECT_EQ(m_other->Calls(), std::vector<std::string>{"StartDeath"});
}

TEST_F(ActionHandlersTest, RangedAttacksLaunchTheirProjectile) {
    // The weapon type is looked up by its group and checked for 0, so the test does not tie itself
    // to one number. The next check makes sure that the ranged type is in group 11, since the
    // javelin case rests on that.
    const uint8_t bow = WeaponTypeOfGroup(13);
    ASSERT_NE(bow, 0);
    ASSERT_EQ(GetItemTypeGroup(kRangedType), 11);
    FakeMonster& monster = m_world.AddMonsterWithId(500);
    monster.Values().position = {4.0f, 0.0f, 0.0f};
    m_other->Values().position[0] = -3.0f;
    m_other->Values().position[1] = 2.0f;
    struct Case {
        const char* what;
        uint16_t opcode;
        uint32_t attacker;
        uint32_t target;
        uint8_t weapon;
        int modelKind;     // 1 a shape, 2 a ride
        bool rangedShape;  // the shape shoots
        uint8_t sex;
        uint8_t result;
        bool fires;
        // A javelin carries its weapon type, 59, and an arrow carries 0. The row is compared for
        // the javelin only, so the -1 of the arrows is never checked.
        int type;  // of the shot
        int row;
        // Character 30 stands at height 2 and its arrow starts there; for sex 1 it starts 0.3
        // lower, at 1.7. The player stands at 0.
        float startY;
    };
    const std::vector<Case> cases = {
        {"the player's javelin at a monster", 0x0503, kOwnId, 500, kRangedType, 0, false, 0, 1,
         true, kRangedType, 3, 0.0f},
        {"another's arrow at the player", 0x0502, 30, kOwnId, bow, 0, false, 0, 0, true, 0, -1,
         2.0f},
        {"an arrow from sex 1 leaves lower", 0x0502, 30, kOwnId, bow, 0, false, 1, 2, true, 0, -1,
         1.7f},
        {"a shape that shoots, melee weapon", 0x0503, 30, 500, kMeleeType, 1, true, 0, 1, true, 0,
         -1, 2.0f},
        {"a rider never shoots", 0x0503, 30, 500, bow, 2, false, 0, 1, false, 0, 0, 0.0f},
        {"a melee weapon fires nothing", 0x0503, 30, 500, kMeleeType, 0, false, 0, 1, false, 0, 0,
         0.0f},
        {"a refused attack fires nothing", 0x0503, kOwnId, 500, kRangedType, 0, false, 0, 6, false,
         0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        // The shots belong to the world, so Clear leaves them; each case expects exactly one of
        // its own.
        m_world.m_shots.clear();
        FakeCharacter& a = *m_world.Character(c.attacker);
        a.Values().equipType[5] = c.weapon;
        // The javelin's row must come out as this 3.
        a.Values().equipTypeId[5] = 3;
        a.Values().sex = c.sex;
        a.m_modelKind = c.modelKind;
        a.m_rangedShape = c.rangedShape;
        Attack(c.opcode, c.result, c.attacker, c.target, 9, 2, 1);
        a.m_modelKind = 0;
        a.m_rangedShape = false;
        if (!c.fires) {
            EXPECT_TRUE(m_world.m_shots.empty());
            continue;
        }
        ASSERT_EQ(m_world.m_shots.size(), 1u);
        const IWorldView::PROJECTILE_SHOT& shot = m_world.m_shots[0];
        EXPECT_EQ(shot.type, c.type);
        if (c.type != 0) {
            EXPECT_EQ(shot.row, c.row) << "the weapon's own javelin";
        }
        EXPECT_FLOAT_EQ(shot.start.y, c.startY);
        EXPECT_EQ(shot.result, c.result);
        EXPECT_EQ(shot.attackerId, c.attacker);
        EXPECT_EQ(shot.onCharacter, c.opcode == 0x0502 ? 1 : 0);
        EXPECT_EQ(shot.targetId, c.target);
        // The amounts of the attack travel with the shot, together with its result and both ids.
        EXPECT_EQ((std::vector<uint16_t>{shot.hp, shot.sp, shot.mp}),
                  (std::vector<uint16_t>{9, 2, 1}));
        EXPECT_EQ(shot.count, 1);
    }
}

// ---- Death and points ----

TEST_F(ActionHandlersTest, ADeathStopsItsAttackersAndTakesThePlayersEffects) {
    FakeCharacter& shaped = m_world.Add(32);
    // The player and character 32 both attack character 30, so both must stop when it dies.
    for (FakeCharacter* attacker : {m_own, &shaped}) {
        attacker->Values().state = 8;
        attacker->Values().targetKind = 2;
        attacker->Values().targetId = 30;
    }
    // With a shape the attacker returns to rest through its model's motion 6 and not through
    // motion 0.
    shaped.m_modelKind = 1;
    m_own->m_motion = 5;
    g_GameData.m_AttackStance = 1;
    g_GameData.m_CastingBar.shown = 1;
    // The dead character, a byte of 1 and the killer; the last two come back in the ReportDeath
    // call.
    Send(0x0504, PacketWriter().U32(30).U8(1).U32(kOwnId));
    EXPECT_EQ(m_other->Calls(), std::vector<std::string>{"ReportDeath 1 7"});
    EXPECT_EQ(m_own->Values().state, 0);
    EXPECT_EQ(m_own->Calls(), std::vector<std::string>{"Motion 0"});
    EXPECT_EQ(shaped.Calls(), std::vector<std::string>{"ModelMotion 6"});
    EXPECT_EQ(g_GameData.m_AttackStance, 0u);
    EXPECT_EQ(g_GameData.m_CastingBar.shown, 0);
    // Somebody else's death ends none of the player's effects, so no slot notice goes out.
    EXPECT_TRUE(m_notices.empty());

    // The player's own death: the click action, and the effects that do not outlast it.
    Build().SkillRows({{{"id", 50}, {"skilllevel", 1}},
                       {{"id", 51}, {"skilllevel", 1}, {"disable", 1}},
                       {{"id", 210}, {"skilllevel", 1}}});
    // Three effects, of which only 50 must end: 51 has disable set in its row, and 210 stays
    // because of the revive flag set below.
    for (uint16_t skill : {50, 51, 210}) {
        g_GameData.m_SetSkills.Set(skill, new SETSKILL_DATA{skill, skill, 1});
    }
    // The index operator creates the entry just by naming it; the death must remove it again.
    g_GameData.m_BuffIconPops[50];
    m_world.m_reviveFlag = true;
    Send(0x0504, PacketWriter().U32(kOwnId).U8(1).U32(30));
    EXPECT_EQ(m_world.m_calls, std::vector<std::string>{"ClearClickAction"});
    std::vector<uint16_t> left;
    for (const auto& [key, effect] : g_GameData.m_SetSkills) {
        left.push_back(effect->skillId);
    }
    EXPECT_EQ(left, (std::vector<uint16_t>{51, 210})) << "kept, and kept while reviving";
    // One notice for the effect that ended, and none for the two that stay.
    EXPECT_EQ(m_notices, (std::vector<std::vector<int32_t>>{{44, 6, 0}}));
    EXPECT_TRUE(g_GameData.m_BuffIconPops.empty());
}

TEST_F(ActionHandlersTest, ADeadMemberIsOutOfRangeInThePartyAndTheUnion) {
    auto* listed = new PARTY_DATA;
    listed->memberId = 30;
    listed->inRange = 1;
    g_GameData.m_PartyList.Add(listed);
    auto* other = new PARTY_DATA;
    other->memberId = 31;
    other->inRange = 1;
    g_GameData.m_PartyList.Add(other);
    auto* unionMember = new PARTY_DATA;
    unionMember->memberId = 30;
    unionMember->inRange = 1;
    // Stored under key 2 while the member id is 30, so the handler has to compare the ids in the
    // records and cannot look the id up as a key.
    g_GameData.m_PartyMap.Set(2, unionMember);
    Send(0x0504, PacketWriter().U32(30).U8(1).U32(kOwnId));
    EXPECT_EQ(listed->inRange, 0);
    EXPECT_EQ(unionMember->inRange, 0);
    EXPECT_EQ(other->inRange, 1) << "only the dead one";
    // A member out of view dies too.
    other->inRange = 1;
    // No character 31 was added to the world, so the party record must be updated even when the
    // dead character cannot be found.
    Send(0x0504, PacketWriter().U32(31).U8(1).U32(kOwnId));
    EXPECT_EQ(other->inRange, 0);
}

TEST_F(ActionHandlersTest, PointsOfThePlayerAndOthers) {
    m_own->Values().sp = 10;
    m_own->Values().mp = 100;
    // 0x10000 + 25 has 25 in its low 16 bits. Taken from 10 that stops at 0, and the 30 brings 100
    // down to 70.
    Send(0x050C, PacketWriter().U32(0x10000 + 25).U32(30));
    EXPECT_EQ(m_own->Values().sp, 0u) << "stops at 0; only the low 16 bits count";
    EXPECT_EQ(m_own->Values().mp, 70u);

    // The three values follow the order hp, mp, sp, so the middle one lands in mp. New points also
    // drop the hit still pending on the character.
    Send(0x0505, PacketWriter().U32(30).U32(1).U32(2).U32(3));
    EXPECT_EQ(m_other->Values().mp, 2u);
    EXPECT_EQ(m_other->Calls(), std::vector<std::string>{"ClearPendingHit"});
    Send(0x050B, PacketWriter().U32(30).U8(1).U32(77));
    EXPECT_EQ(m_other->Values().maxSp, 77u);
    Send(0x051F, PacketWriter().U32(kOwnId).U32(5).U32(6).U32(7));
    EXPECT_EQ(g_GameData.m_MaxMP, 6u);

    Send(0x0521, PacketWriter().U32(11).U32(12).U32(13));
    EXPECT_EQ(m_own->Values().sp, 13u);
    // While the player's character exists the values go to it, and the copy in g_GameData stays as
    // it was.
    EXPECT_EQ(g_GameData.m_SP, 0u);
    // Without a character the same packet fills g_GameData instead.
    m_world.SetOwnPlayer(nullptr);
    Send(0x0521, PacketWriter().U32(11).U32(12).U32(13));
    EXPECT_EQ(g_GameData.m_HP, 11u);
    EXPECT_EQ(g_GameData.m_MP, 12u);
    EXPECT_EQ(g_GameData.m_SP, 13u);
}

TEST_F(ActionHandlersTest, AnAuraAttachesItsRingAndAnOverrideBlocksEquipmentMoves) {
    Build().SkillRows({{{"id", 60}, {"skilllevel", 2}, {"applyrange", 6}}});
    // Skill 60 at level 2 picks the row, and the last byte switches the aura on. The same packet
    // with 0 removes the ring by its effect row, 298.
    Send(0x0537, PacketWriter().U32(30).U16(60).U16(2).U8(1));
    EXPECT_EQ(m_other->Values().auraOn, 1);
    EXPECT_EQ(m_other->Calls(), std::vector<std::string>{"AttachEffectWithValue 12 298"});
    m_other->ClearCalls();
    Send(0x0537, PacketWriter().U32(30).U16(60).U16(2).U8(0));
    EXPECT_EQ(m_other->Values().auraOn, 0);
    EXPECT_EQ(m_other->Calls(), std::vector<std::string>{"RemoveEffectsOfRow 298"});

    EXPECT_FALSE(m_net.IsItemMoveBlocked());
    Send(0x0534, PacketWriter().U32(kOwnId).U16(3).U8(1));
    // The byte of 1 starts the block and shows one line; the same packet with 0 lifts it.
    EXPECT_TRUE(m_net.IsItemMoveBlocked());
    EXPECT_EQ(m_lines, (std::vector<Line>{{13120, 5, 5}}));
    Send(0x0534, PacketWriter().U32(kOwnId).U16(3).U8(0));
    EXPECT_FALSE(m_net.IsItemMoveBlocked());
}

// ---- Motions, emotes and level-ups ----

TEST_F(ActionHandlersTest, EmotesAndMotions) {
    // The message number is 5112 plus the code: 116 gives 5228 and 125 gives 5237. Codes 116 and
    // 117 start each other's motion, 125 starts 124, and 118 its own. A character without a name
    // gets no line, and a rider ignores the emote altogether.
    struct Case {
        uint8_t code;
        const char* name;  // the character's name
        int modelKind;
        std::vector<Line> lines;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {116, "Ann", 0, {{5228, 8, 8}}, {"Motion 117"}},
        {117, "Ann", 0, {{5229, 36, 36}}, {"Motion 116"}},
        {125, "Ann", 0, {{5237, 36, 36}}, {"Motion 124"}},
        {118, "", 0, {}, {"Motion 118"}},
        {118, "Ann", 2, {}, {}},
        {2, "Ann", 1, {}, {"StartFall", "Motion 8"}},
        {1, "Ann", 0, {}, {"Motion 10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.code});
        Clear();
        m_other->ClearCalls();
        // Back to 0, so that a motion still set by the case before cannot hide the start of this
        // one.
        m_other->m_motion = 0;
        m_other->m_modelKind = c.modelKind;
        m_other->Values().name = c.name;
        Send(0x0506, PacketWriter().U32(30).U8(c.code));
        EXPECT_EQ(m_lines, c.lines);
        EXPECT_EQ(m_other->Calls(), c.calls);
    }
    // Clear runs at the top of every round, so this is the sound of the last case, code 1.
    EXPECT_EQ(m_sounds, std::vector<std::string>{"ch_mdown001.wav"});
    m_other->ClearCalls();
    // In this state code 2 still starts the fall, but motion 8 is left out.
    m_other->Values().specialState = 1;
    Send(0x0506, PacketWriter().U32(30).U8(2));
    EXPECT_EQ(m_other->Calls(), std::vector<std::string>{"StartFall"});
    EXPECT_EQ(m_other->Values().state, 3);
}

// Each job raises a stat of its own, one point for each level gained. The stored level starts two
// below the new one, so 10 becomes 12.
TEST_F(ActionHandlersTest, ThePlayersLevelUp) {
    struct Case {
        uint8_t job;
        int statIndex;
        uint16_t level;
        // 1 at the levels 40, 20 and 80. At 41 and 61 it is 0 although the two-level jump passes
        // 40 and 60, so it is the level reached that counts and not the ones passed.
        uint8_t step;
    };
    for (const Case c : {Case{0, 0, 40, 1}, Case{1, 2, 41, 0}, Case{2, 1, 20, 1}, Case{3, 5, 5, 0},
                         Case{4, 3, 80, 1}, Case{5, 4, 61, 0}}) {
        SCOPED_TRACE(int{c.job});
        Clear();
        g_GameData.m_TipRequest = 0;
        g_GameData.m_Job = c.job;
        g_GameData.m_Level = c.level - 2;
        g_GameData.m_Stat[c.statIndex] = 10;
        // Below the new range of 100 to 200 that the packet brings, so it is lifted to 100.
        g_GameData.m_Exp = 50;
        m_own->ClearCalls();
        // After the level come the free stat points, the skill points and the lower and upper
        // bound of the experience.
        Send(0x0508, PacketWriter().U32(kOwnId).U16(c.level).U16(4).U16(6).U32(100).U32(200));
        EXPECT_EQ(g_GameData.m_Stat[c.statIndex], 12);
        EXPECT_EQ(g_GameData.m_Level, c.level);
        EXPECT_EQ(g_GameData.m_Exp, 100u) << "clamped into the new range";
        EXPECT_EQ(PlayerProgress().freeStatPoints, 4);
        EXPECT_EQ(PlayerProgress().skillPoints, 6);
        EXPECT_EQ(g_GameData.m_TipRequest, c.step) << "the level tip asked of the window manager";
        EXPECT_EQ(m_lines.front(), (Line{217, 4, 4}));
        EXPECT_EQ(m_notices, (std::vector<std::vector<int32_t>>{
                                 {46, 11, 0}, {46, 11, 1}, {46, 9, 0}, {46, 9, 1}}));
        EXPECT_EQ(m_own->Calls(), (std::vector<std::string>{"AttachEffect 3 0", "PlayLevelUp"}));
        EXPECT_EQ(m_sounds, std::vector<std::string>{"ch_levup001.wav"});
    }
    // The progress is shared between tests, and this one has filled it.
    ResetPlayerProgress();
}

TEST_F(ActionHandlersTest, ThePlayersLevelUpReachesTheWindowsAndTheQuestMarks) {
    int windows = 0;
    std::vector<uint16_t> shown;
    // The hooks refer to local variables. They are reset within the test and again by the
    // fixture's destructor, and no packet is sent after the locals are gone.
    GetActionWindowHooks().levelUpWindows = [&] { ++windows; };
    GetActionWindowHooks().showLevelUp = [&](uint16_t level) { shown.push_back(level); };
    Send(0x0508, PacketWriter().U32(kOwnId).U16(12).U16(0).U16(0).U32(0).U32(10));
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(shown, std::vector<uint16_t>{12});
    EXPECT_EQ(m_world.m_questMarkRefreshes, 1);
    // Another player's level-up reaches none of them.
    Send(0x0508, PacketWriter().U32(30).U16(9).U16(0).U16(0).U32(0).U32(0));
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(m_world.m_questMarkRefreshes, 1);
    // Without the windows the level-up still completes.
    ResetActionWindowHooks();
    Send(0x0508, PacketWriter().U32(kOwnId).U16(13).U16(0).U16(0).U32(0).U32(10));
    EXPECT_EQ(g_GameData.m_Level, 13u);
    // The refresh does not go through the window hooks, so it happens here as well.
    EXPECT_EQ(m_world.m_questMarkRefreshes, 2);
    ResetPlayerProgress();
}

TEST_F(ActionHandlersTest, AnotherPlayersLevelUp) {
    m_other->Values().country = 1;
    // For a character outside the party this opcode only marks the level-up, without effect, sound
    // or line.
    Send(0x051E, PacketWriter().U32(30).U16(9).U16(0).U16(0).U32(0).U32(0));
    EXPECT_EQ(m_other->Calls(), std::vector<std::string>{"MarkLevelUp"});
    EXPECT_TRUE(m_sounds.empty());
    EXPECT_TRUE(m_lines.empty()) << "not in the party";

    // With a party record for character 30, opcode 0x0508 brings the effect, the sound and a line
    // of its own, 218 where the player's is 217.
    auto* member = new PARTY_DATA;
    member->memberId = 30;
    g_GameData.m_PartyList.Add(member);
    m_other->ClearCalls();
    Send(0x0508, PacketWriter().U32(30).U16(9).U16(0).U16(0).U32(0).U32(0));
    EXPECT_EQ(m_other->Calls(), std::vector<std::string>{"AttachEffect 3 1"});
    EXPECT_EQ(m_sounds, std::vector<std::string>{"ch_levup001.wav"});
    EXPECT_EQ(m_lines, (std::vector<Line>{{218, 7, 7}}));
    // The level in the packet belongs to the other character and must not reach the player's data.
    EXPECT_EQ(g_GameData.m_Level, 0u);
}

// ---- Revival ----

TEST_F(ActionHandlersTest, RevivalOfThePlayerAndOthers) {
    m_world.m_ground = 2.0f;
    m_own->Values().direction[0] = 0.0f;
    // The facing in the request must still come out as 0. An inverse cosine has no result for a
    // value above 1, so the rounding error has to be cut off first.
    m_own->Values().direction[2] = 1.0000001f;  // rounding past 1
    m_own->m_moveFlag = 1;
    g_GameData.m_AttackStance = 1;
    m_net.m_ReplyState = 5;
    InGameTransition = 0;
    Send(0x0551, PacketWriter().U32(kOwnId).U8(5).U32(1234).F32(3.0f).F32(4.0f).F32(5.0f));
    // The revived player answers with a move record of kind 4: the flags make 0xC4, the 0x40
    // coming from the move flag set above, and the position is the one just received.
    EXPECT_EQ(SentRequests(), (std::vector<std::vector<uint8_t>>{PacketWriter()
                                                                     .U16(0x0501)
                                                                     .U8(0x80 | 0x40 | 4)
                                                                     .U16(0)
                                                                     .F32(3.0f)
                                                                     .F32(4.0f)
                                                                     .F32(5.0f)
                                                                     .Data()}));
    EXPECT_EQ(InGameTransition, 2);
    EXPECT_EQ(m_own->Values().revivalState, 3);
    EXPECT_EQ(g_GameData.m_Exp, 1234u);
    EXPECT_EQ(m_net.m_ReplyState, 0);
    EXPECT_EQ(g_GameData.m_AttackStance, 0u);
    EXPECT_FLOAT_EQ(g_GameData.m_PosY, 4.0f);

    Clear();
    Send(0x0551, PacketWriter().U32(kOwnId).U8(3).U32(1).F32(3.0f).F32(4.0f).F32(5.0f));
    EXPECT_EQ(m_own->Values().revivalState, 4);
    // The height comes from the ground, 2 + 0.9, and not from the 4 in the packet.
    EXPECT_FLOAT_EQ(m_own->Values().position[1], 2.9f);

    struct Case {
        uint8_t kind;
        std::vector<std::string> calls;
        float x;
    };
    // Kind 1 leaves the character where it is, while 3 and 4 move it to the packet's position.
    // Kind 3 releases the death effects, and the other two reload the weapons.
    for (const Case& c : {Case{1, {"ClearDeath", "ReloadWeapons"}, 0.0f},
                          Case{3, {"ClearDeath", "ReleaseDeathEffects"}, 3.0f},
                          Case{4, {"ClearDeath", "ReloadWeapons"}, 3.0f}}) {
        m_other->ClearCalls();
        m_other->Values().position[0] = 0.0f;
        // A value that none of the kinds sets, so it shows whether the handler wrote the field:
        // kind 3 leaves the 9, the others put 0.
        m_other->Values().revivalState = 9;
        m_other->Values().state = 4;
        Send(0x0551, PacketWriter().U32(30).U8(c.kind).U32(1).F32(3.0f).F32(4.0f).F32(5.0f));
        EXPECT_EQ(m_other->Calls(), c.calls) << int{c.kind};
        EXPECT_FLOAT_EQ(m_other->Values().position[0], c.x);
        EXPECT_EQ(m_other->Values().revivalState, c.kind == 3 ? 9 : 0);
        EXPECT_EQ(m_other->Values().state, 0);
    }
    EXPECT_EQ(g_GameData.m_Exp, 1u) << "only the player's experience changes";
}

// ---- The checks ----

TEST_F(ActionHandlersTest, SkillChecks) {
    // The last argument of Skill is the number the checks are asked with: number 1 is skill 631
    // and number 2 is skill 70, whose type is 132.
    Build()
        .SkillRows({{{"id", 631}, {"skilllevel", 1}}, {{"id", 70}, {"skilllevel", 1}, {"type", 132}}})
        .Skill(631, 1, 1)
        .Skill(70, 1, 2);
    EXPECT_TRUE(m_net.CanUseSkillNumber(1)) << "outside a duel";
    g_GameData.m_Duel.duelState = 2;
    EXPECT_FALSE(m_net.CanUseSkillNumber(1));
    EXPECT_TRUE(m_net.CanUseSkillNumber(2));
    // A single line: the refusal of number 1 writes it, and the permitted checks write none.
    EXPECT_EQ(m_lines, (std::vector<Line>{{5622, 5, 5}}));

    Clear();
    EXPECT_TRUE(m_net.CanUseSkillInZone(1));
    EXPECT_FALSE(m_net.CanUseSkillInZone(2)) << "kind 132 without a weapon";
    EXPECT_EQ(m_lines, (std::vector<Line>{{13121, 5, 5}}));
    // With a weapon in slot 5 the same question is answered with yes.
    Build().Equip(5, kMeleeType, 1, 10);
    EXPECT_TRUE(m_net.CanUseSkillInZone(2));
}

TEST_F(ActionHandlersTest, TheNearestAuraSourceGoesOutAfterASkill) {
    m_own->Values().country = 1;
    FakeCharacter& target = m_world.Add(40, 1);
    target.Values().position[0] = 10.0f;
    g_GameData.m_TargetIdNow = 40;
    struct Source {
        uint32_t id;
        uint8_t faction;
        float x;
        uint8_t radius;
    };
    // The target stands at 10. Source 41 is 5 away with radius 6 and 42 is 2 away with radius 3,
    // so both reach it; 43 is nearer still but of another faction, and 44 is 10 away with radius
    // 5. Of the two that count, 42 is nearer.
    for (const Source& s : {Source{41, 1, 5.0f, 6}, Source{42, 1, 8.0f, 3}, Source{43, 2, 9.0f, 9},
                            Source{44, 1, 0.0f, 5}}) {
        FakeCharacter& c = m_world.Add(s.id, s.faction);
        c.Values().position[0] = s.x;
        c.Values().auraOn = 1;
        c.Values().auraRadius = s.radius;
    }
    m_net.SendNearestPartyTarget();
    EXPECT_EQ(SentRequests(),
              (std::vector<std::vector<uint8_t>>{PacketWriter().U16(0x0535).U32(42).Data()}));

    Clear();
    target.Values().position[0] = 100.0f;  // out of every aura
    m_net.SendNearestPartyTarget();
    EXPECT_TRUE(SentRequests().empty()) << "none found and the player spreads no aura";
    // With no source in reach, a player who spreads an aura sends 0xFFFFFFFF in place of an id.
    m_own->Values().auraSource = 1;
    m_net.SendNearestPartyTarget();
    EXPECT_EQ(SentRequests(), (std::vector<std::vector<uint8_t>>{
                                  PacketWriter().U16(0x0535).U32(0xFFFFFFFFu).Data()}));
}

}  // namespace
}  // namespace velmor::test
