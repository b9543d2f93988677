/*
 * Checks how the game state turns its stored fields into the player's own character, and how later
 * shape messages and skill effects change characters in view. A test fills CGameData directly or
 * through the builder, calls into it, then reads the outcome from the fake world: a character's
 * values and the list of calls it received. A world must be installed before the call, because the
 * state reaches characters through it and builds nothing without one. Tests that create a
 * character per case also make a FakeWorld per case, since a second creation in the same world is
 * refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "net/combat_records.h"
#include "state/game_data.h"
#include "state/skill_bonus.h"
#include "state/skill_stats.h"
#include "tests/support/fake_world.h"
#include "tests/support/game_state_builder.h"

namespace velmor::test {
namespace {

using Calls = std::vector<std::string>;

// Who changes shape, the kind of shape and, for kind 30, the item type and type id. Kind 30 treats
// a 0 in either item value as no item, so the other kinds can leave both at their defaults.
MSG_051D Shape(uint32_t id, uint8_t kind, uint32_t type = 0, uint32_t typeId = 0) {
    MSG_051D m;
    m.value1 = id;
    m.value2 = kind;
    m.value3 = type;
    m.value4 = typeId;
    return m;
}

class PlayerCharacterTest : public ::testing::Test {
protected:
    PlayerCharacterTest() : m_game(std::make_unique<CGameData>()), m_build(*m_game) {}

    // The key tells effects apart, not the skill: one test stores skill 40 under keys 1 and 4 with
    // different levels.
    void ActiveEffect(uint32_t key, uint16_t skillId, uint8_t level) {
        auto* effect = new SETSKILL_DATA;
        effect->effectKey = key;
        effect->skillId = skillId;
        effect->level = level;
        m_game->m_SetSkills.Set(key, effect);
    }

    // Transformation skills: the monster they name goes into the last column.
    void TransformSkills() {
        std::vector<NamedRow> rows;
        for (uint16_t id : {97, 127, 274, 275}) {
            for (uint8_t level = 1; level <= 3; ++level) {
                // The monster number encodes its row as id * 10 + level, so a recorded call names
                // its source: 1273 can only come from skill 127 at level 3.
                rows.push_back(
                    {{"id", id}, {"skilllevel", level}, {"changelevel", id * 10 + level}});
            }
        }
        m_build.SkillRows(rows);
    }

    // Members are initialised in this order whatever the constructor's list says. The builder's
    // initialiser dereferences m_game, so m_game has to stay above it.
    FakeWorld m_world;
    std::unique_ptr<CGameData> m_game;
    GameStateBuilder m_build;
};

// Race, hair, face and size get the values 2 to 5, so two of them swapped during the copy would
// fail the comparison below.
TEST_F(PlayerCharacterTest, BuildsTheOwnCharacterFromTheState) {
    CGameData& g = *m_game;
    g.m_CharId = 700;
    g.m_Country = 1;
    g.m_Race = 2;
    g.m_Hair = 3;
    g.m_Face = 4;
    g.m_Size = 5;
    g.m_Sex = 1;
    g.m_Job = 4;
    g.m_Mode = 2;
    g.m_RecordCounts[0] = 12;
    g.m_PosX = 10.5f;
    g.m_PosY = 2.0f;
    g.m_PosZ = -7.25f;
    // Each pair covers one side of the limit: HP is 100 above its maximum and SP just 1 above, so
    // both are lowered, while MP 30 of 90 must pass through unchanged.
    g.m_HP = 500;
    g.m_MaxHP = 400;
    g.m_MP = 30;
    g.m_MaxMP = 90;
    g.m_SP = 91;
    g.m_MaxSP = 90;
    g.m_PlayerState1 = 0xFF;
    g.m_PlayerState2 = 4;
    g.m_IsGameMaster = 1;
    g.m_GuildName = "Wardens";
    g.m_GuildGrade = 2;
    g.m_GuildValue = 1;
    // One marked byte per block, each at its own index, shows where a block ends up: block1 in the
    // equipment types, block2 in the type ids and block3 in the emblem.
    g.m_SelectedCharacter.block1[0] = 0x11;
    g.m_SelectedCharacter.block2[16] = 0x22;
    g.m_SelectedCharacter.block3[23] = 0x33;
    std::memcpy(g.m_SelectedCharacter.name, "Aldric", 6);
    // Equipment grades are read from the digits of an item's text: twenty digits ending in 07 give
    // grade 7. The other two slots hold texts that are refused, one for its value and one for its
    // length. A refused text costs only its grade, and the character is still built.
    std::memcpy(g.m_Bags[kEquipmentBag][kWeaponSlot].text, "00000000000000000007", 20);
    std::memcpy(g.m_Bags[kEquipmentBag][0].text, "00000000000000000050", 20);
    std::memcpy(g.m_Bags[kEquipmentBag][6].text, "000000000000000000124", 21);  // 21 long

    IWorldCharacter* made = g.CreatePlayerCharacter();
    ASSERT_NE(made, nullptr);
    // The character must be found both as the own player and by its id, because shape messages
    // name their target by id.
    EXPECT_EQ(m_world.OwnPlayer(), made);
    EXPECT_EQ(m_world.FindCharacter(700), made);
    const CHARACTER_VALUES& v = made->Values();
    EXPECT_EQ(v.kind, kCharacterKindPlayer);
    EXPECT_EQ(v.ownPlayer, 1);
    EXPECT_EQ(v.country, 1);
    EXPECT_EQ((std::vector<int>{v.race, v.hair, v.face, v.size, v.sex, v.job, v.mode}),
              (std::vector<int>{2, 3, 4, 5, 1, 4, 2}));
    EXPECT_EQ(v.recordCount, 12u);
    EXPECT_EQ(v.equipType[0], 0x11);
    EXPECT_EQ(v.equipTypeId[16], 0x22);
    EXPECT_EQ(v.emblem[23], 0x33);
    EXPECT_EQ(v.equipGrade[kWeaponSlot], 7);
    EXPECT_EQ(v.equipGrade[0], 0);  // level 50 reads 0
    EXPECT_EQ(v.equipGrade[6], 0);  // not a 20-character text
    EXPECT_EQ(v.position[0], 10.5f);
    // The last position starts out at the spawn point as well, not at zero.
    EXPECT_EQ(v.lastPosition[2], -7.25f);
    EXPECT_EQ(v.name, "Aldric");
    EXPECT_EQ(v.guildName, "Wardens");
    EXPECT_EQ(v.guildRank, 2);
    EXPECT_EQ(v.topGuildRank, 1u);
    EXPECT_EQ(v.hp, 400u);  // above its maximum: lowered
    EXPECT_EQ(v.mp, 30u);
    EXPECT_EQ(v.sp, 90u);
    EXPECT_EQ(v.maxHp, 400u);
    EXPECT_EQ(v.stateBytes[0], 0xFF);
    EXPECT_EQ(v.stateBytes[1], 4);
    EXPECT_EQ(v.gameMaster, 1);
    EXPECT_EQ(made->AppearanceState(), kAppearanceKnown) << "drawn without asking for details";
    // With no active effect in the state, this is the whole list. Active effects add their
    // transformation calls after it.
    EXPECT_EQ(m_world.Own()->Calls(), Calls{"ApplyAppearance"});

    // The cell is taken: a second call builds nothing.
    EXPECT_EQ(g.CreatePlayerCharacter(), nullptr);
    // Both counters matter: the refused call must neither make a second object nor leave one in
    // the world.
    EXPECT_EQ(m_world.m_made, 1);
    EXPECT_EQ(m_world.Count(), 1u);
}

// Two separate ways to get null. First the installed world cannot make a character, and no own
// player may be left behind; then no world is installed at all.
TEST_F(PlayerCharacterTest, BuildsNothingWithoutAWorldOrWhenNoneCanBeMade) {
    m_world.m_failNew = true;
    EXPECT_EQ(m_game->CreatePlayerCharacter(), nullptr);
    EXPECT_EQ(m_world.OwnPlayer(), nullptr);
    SetWorldView(nullptr);
    EXPECT_EQ(m_game->CreatePlayerCharacter(), nullptr);
}

// The expected vectors follow x = -sin and z = cos of the angle: 90 degrees gives (-1, 0, 0) and
// 270 gives (1, 0, 0). The height part stays exactly 0.
TEST_F(PlayerCharacterTest, FacesTheStoredDirection) {
    struct Case {
        uint16_t degrees;
        float x, z;
    };
    for (const Case& c : {Case{0, 0, 1}, Case{90, -1, 0}, Case{180, 0, -1}, Case{270, 1, 0}}) {
        SCOPED_TRACE(c.degrees);
        // Without a new world the character of the previous case would still be there, creation
        // would return null, and the chained Values() call below would dereference it.
        FakeWorld world;
        m_game->m_Direction = c.degrees;
        const CHARACTER_VALUES& v = m_game->CreatePlayerCharacter()->Values();
        // Sine and cosine of a float angle rarely hit 0 exactly at 90 or 180 degrees, hence the
        // tolerance here and the exact comparison for y.
        EXPECT_NEAR(v.direction[0], c.x, 1e-6);
        EXPECT_EQ(v.direction[1], 0.0f);
        EXPECT_NEAR(v.direction[2], c.z, 1e-6);
    }
}

// Pending states 0 and 1 are handed to the new character, while 2 stands for nothing pending.
// Creation leaves the field at 2, so the next character does not receive the same state again.
TEST_F(PlayerCharacterTest, TakesThePendingRunStateOnce) {
    struct Case {
        uint8_t pending;
        uint8_t runState;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 0xEE}}) {
        SCOPED_TRACE(int{c.pending});
        FakeWorld world;
        // Seeds the run state a new character starts with. The odd value 0xEE makes "left alone"
        // distinguishable from a written 0 or 1.
        world.m_newValues.runState = 0xEE;
        m_game->m_PendingCharState = c.pending;
        auto* made = m_game->CreatePlayerCharacter();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->Values().runState, c.runState);
        EXPECT_EQ(m_game->m_PendingCharState, 2);
    }
}

// Creation walks the active effects and applies the shape each skill stands for: type 90 takes its
// changetype as the shape kind, type 88 hides the character as kind 13, and type 7 has no shape.
TEST_F(PlayerCharacterTest, ReappliesTheShapesOfActiveEffects) {
    m_build.SkillRows({{{"id", 40}, {"skilllevel", 2}, {"type", 90}, {"changetype", 5}},
                       {{"id", 41}, {"skilllevel", 1}, {"type", 88}},
                       {{"id", 42}, {"skilllevel", 1}, {"type", 7}}});
    // If this row were used, changetype 4 would add the call "BeginMonsterTransform 1 2", so the
    // exact call list below also proves that it was not.
    m_build.NpcSkillRows({{{"id", 40}, {"skilllevel", 1}, {"type", 90}, {"changetype", 4}}});
    ActiveEffect(1, 40, 2);
    ActiveEffect(2, 41, 1);
    ActiveEffect(3, 42, 1);
    ActiveEffect(4, 40, 100);  // a skill of the second table: not re-applied
    m_game->m_CharId = 9;
    IWorldCharacter* made = m_game->CreatePlayerCharacter();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(m_world.Own()->Calls(), (Calls{"ApplyAppearance", "BeginMonsterTransform 1 1"}));
    // There is one shapeKind for all effects, and it ends as 13 from the hiding skill. The
    // transformation of skill 40 can be seen in the calls only.
    EXPECT_EQ(made->Values().shapeKind, 13);
    EXPECT_EQ(made->Values().stealth, 1);
    EXPECT_EQ(made->Values().hiddenSaved, 1);
}

TEST_F(PlayerCharacterTest, ShapeKindsCallTheirTransformation) {
    TransformSkills();
    // The one item that kind 30 can resolve. The last rows of the table each spoil one part of the
    // pair 42:7, and then no call may be made at all.
    m_build.ItemRows({{{"itemtype", 42}, {"itemtypeid", 7}}});
    struct Case {
        uint8_t kind;
        uint32_t type, typeId;
        Calls calls;
        uint8_t storedKind;  // 0xFF: unchanged from 0xAA
    };
    // Kinds 7, 10, 18 and 21 use level 1 of skills 97, 127, 274 and 275, and the kind two higher
    // uses level 3: kind 12 gives 127 * 10 + 3 = 1273. Kinds 4 to 6 name fixed monsters and pass 1
    // as the first argument. Kind 101 transforms like kind 7 but is not stored.
    const Case cases[] = {
        {1, 0, 0, {"SetDisguise 1"}, 1},
        {3, 0, 0, {"SetDisguise 3"}, 3},
        {4, 0, 0, {"BeginMonsterTransform 1 2"}, 4},
        {5, 0, 0, {"BeginMonsterTransform 1 1"}, 5},
        {6, 0, 0, {"BeginMonsterTransform 1 4"}, 6},
        {7, 0, 0, {"BeginMonsterTransform 0 971"}, 7},
        {101, 0, 0, {"BeginMonsterTransform 0 971"}, 0xFF},
        {9, 0, 0, {"BeginMonsterTransform 0 973"}, 9},
        {10, 0, 0, {"BeginMonsterTransform 0 1271"}, 10},
        {12, 0, 0, {"BeginMonsterTransform 0 1273"}, 12},
        {18, 0, 0, {"BeginMonsterTransform 0 2741"}, 0xFF},
        {20, 0, 0, {"BeginMonsterTransform 0 2743"}, 0xFF},
        {21, 0, 0, {"BeginMonsterTransform 0 2751"}, 0xFF},
        {23, 0, 0, {"BeginMonsterTransform 0 2753"}, 0xFF},
        {0, 0, 0, {"EndTransform", "ClearDisguise", "DropTransformModel"}, 0},
        {30, 42, 7, {"BeginTransform 42:7 1"}, 0xFF},
        {30, 0, 7, {}, 0xFF},    // no item type
        {30, 42, 0, {}, 0xFF},   // no type id
        {30, 42, 8, {}, 0xFF},   // no such item
        {30, 300, 7, {}, 0xFF},  // no item type of that width
    };
    FakeCharacter& other = m_world.Add(77);
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.kind});
        other.ClearCalls();
        // Reset for each case, because the character is shared by the whole table and a kind
        // stored earlier would hide a missing write.
        other.Values().shapeKind = 0xAA;
        m_game->ApplyShapeChange(Shape(77, c.kind, c.type, c.typeId));
        EXPECT_EQ(other.Calls(), c.calls);
        EXPECT_EQ(other.Values().shapeKind, c.storedKind == 0xFF ? 0xAA : c.storedKind);
    }
    // An id that is not in view: nothing.
    other.ClearCalls();
    m_game->ApplyShapeChange(Shape(78, 1));
    EXPECT_TRUE(other.Calls().empty());
}

// While the own character is hidden, some others may be shown although they are hidden. When its
// shape ends, those that are visible and marked by reveal return to hiddenSaved and lose the mark.
TEST_F(PlayerCharacterTest, EndingTheOwnShapeHidesTheOthersAgain) {
    FakeCharacter& own = m_world.AddOwn(1);
    FakeCharacter& revealed = m_world.Add(2);
    FakeCharacter& hidden = m_world.Add(3);
    revealed.Values().hiddenSaved = 1;
    revealed.Values().reveal = 1;
    hidden.Values().stealth = 1;
    // Saved value and current state disagree on purpose: restoring this character by mistake would
    // make it visible.
    hidden.Values().hiddenSaved = 0;
    hidden.Values().reveal = 1;
    own.Values().stealth = 1;
    m_game->ApplyShapeChange(Shape(1, 0));
    EXPECT_EQ(own.Values().stealth, 0);
    EXPECT_EQ(revealed.Values().stealth, 1);  // back to its saved value
    EXPECT_EQ(revealed.Values().reveal, 0);
    EXPECT_EQ(hidden.Values().stealth, 1);  // only visible ones are touched
    EXPECT_EQ(hidden.Values().reveal, 1);

    // Another character's end clears its own saved and reveal flags only.
    revealed.Values().reveal = 1;
    m_game->ApplyShapeChange(Shape(2, 0));
    EXPECT_EQ(revealed.Values().stealth, 0);
    EXPECT_EQ(revealed.Values().hiddenSaved, 0);
    EXPECT_EQ(revealed.Values().reveal, 0);
    EXPECT_EQ(hidden.Values().reveal, 1);
}

TEST_F(PlayerCharacterTest, HidingRespectsGameMastersAndDropsTheTarget) {
    FakeCharacter& own = m_world.AddOwn(1, 1);
    FakeCharacter& other = m_world.Add(2, 1);
    m_game->m_Country = 1;
    m_game->m_TargetKind = 2;
    own.Values().targetId = 2;

    // A game master keeps seeing the other player, but loses it as target.
    m_game->m_AuthLevel = 10;
    // The kind is stored and the target dropped even though stealth stays 0. Authority level 10
    // still counts as a game master, and 11 below does not.
    m_game->ApplyShapeChange(Shape(2, 13));
    EXPECT_EQ(other.Values().stealth, 0);
    EXPECT_EQ(other.Values().shapeKind, 13);
    EXPECT_EQ(own.Values().targetId, kNoTarget);

    m_game->m_AuthLevel = 11;
    own.Values().targetId = 2;
    m_game->m_TargetKind = 0;  // another kind of target stays
    m_game->ApplyShapeChange(Shape(2, 13));
    EXPECT_EQ(other.Values().stealth, 1);
    EXPECT_EQ(other.Values().hiddenSaved, 1);
    EXPECT_EQ(own.Values().targetId, 2u);

    // The own character hides even for a game master.
    m_game->m_AuthLevel = 1;
    m_game->ApplyShapeChange(Shape(1, 13));
    EXPECT_EQ(own.Values().stealth, 1);

    // Kind 103 hides whoever it names.
    FakeCharacter& third = m_world.Add(3);
    // The authority level is still 1 here, so the exception for game masters does not cover kind
    // 103. Unlike 13, this kind is not stored either.
    m_game->ApplyShapeChange(Shape(3, 103));
    EXPECT_EQ(third.Values().stealth, 1);
    EXPECT_EQ(third.Values().shapeKind, 0);
}

// Once the own character hides, hidden characters of its faction become visible to it, except game
// masters. The enemy and the master each fail one of those two conditions.
TEST_F(PlayerCharacterTest, AHiddenPlayerSeesHiddenAlliesOfItsFaction) {
    m_build.SkillRows({{{"id", 41}, {"skilllevel", 1}, {"type", 88}}});
    ActiveEffect(1, 41, 1);
    m_game->m_Country = 1;
    FakeCharacter& own = m_world.AddOwn(1, 1);
    FakeCharacter& ally = m_world.Add(2, 1);
    FakeCharacter& enemy = m_world.Add(3, 0);
    FakeCharacter& master = m_world.Add(4, 1);
    for (FakeCharacter* c : {&ally, &enemy, &master}) {
        c->Values().stealth = 1;
    }
    master.Values().gameMaster = 1;
    m_game->ApplyShapeChange(Shape(1, 13));
    EXPECT_EQ(own.Values().stealth, 1);
    EXPECT_EQ(ally.Values().stealth, 0);
    // The former stealth value is kept here, and reveal marks the change as temporary. Ending the
    // own shape needs both to hide the ally again.
    EXPECT_EQ(ally.Values().hiddenSaved, 1);
    EXPECT_EQ(ally.Values().reveal, 1);
    EXPECT_EQ(enemy.Values().stealth, 1);
    EXPECT_EQ(master.Values().stealth, 1);
}

TEST_F(PlayerCharacterTest, ShapeStatesEndOrTransform) {
    FakeCharacter& own = m_world.AddOwn(1);
    FakeCharacter& other = m_world.Add(2);
    other.Values().stealth = 1;
    other.Values().hiddenSaved = 1;
    own.Values().stealth = 1;
    // State 0 makes the same three calls as shape kind 0 but clears stealth alone, so a saved
    // hidden flag survives it.
    m_game->ApplyShapeState(0, 0, 2);
    EXPECT_EQ(other.Calls(), (Calls{"EndTransform", "ClearDisguise", "DropTransformModel"}));
    EXPECT_EQ(other.Values().stealth, 0);
    EXPECT_EQ(other.Values().hiddenSaved, 1);  // no other flag changes
    EXPECT_EQ(own.Values().stealth, 1);

    other.ClearCalls();
    // State 102 takes its monster from the second argument and does not store itself as the kind,
    // whereas 9 below is stored.
    m_game->ApplyShapeState(102, 555, 2);
    EXPECT_EQ(other.Calls(), Calls{"BeginMonsterTransform 0 555"});
    EXPECT_EQ(other.Values().shapeKind, 0);
    m_game->ApplyShapeState(9, 0, 2);
    EXPECT_EQ(other.Values().shapeKind, 9);
    m_game->ApplyShapeState(9, 0, 3);  // not in view
}

TEST_F(PlayerCharacterTest, MarksAndEffectEndsReachTheInstalledWorld) {
    FakeCharacter& own = m_world.AddOwn(1);
    FakeCharacter& other = m_world.Add(2);
    SetCharacterMark(*m_game, 2, 1);
    EXPECT_EQ(GetCharacterMark(*m_game, 2), 1u);
    EXPECT_EQ(other.RowMap().at(262), 265);
    // An id without a character stores nothing, so reading the mark back gives 0.
    SetCharacterMark(*m_game, 3, 1);  // not in view
    EXPECT_EQ(GetCharacterMark(*m_game, 3), 0u);

    m_build.SkillRows({{{"id", 40}, {"skilllevel", 1}, {"type", 90}},
                       {{"id", 41}, {"skilllevel", 1}, {"type", 88}}});
    own.Values().stealth = 1;
    // Ending a single effect undoes only its own part: skill 40 of type 90 drops the model and
    // skill 41 of type 88 clears the disguise. Neither makes the full set of calls that shape kind
    // 0 makes.
    RemoveSkillBonus(*m_game, 1, 40, false);
    RemoveSkillBonus(*m_game, 1, 41, false);
    EXPECT_EQ(own.Calls(), (Calls{"DropTransformModel", "ClearDisguise"}));
    EXPECT_EQ(own.Values().stealth, 0);
}

}  // namespace
}  // namespace velmor::test
