// A character's pending attack landing on a character or a monster: the chat lines by kind and
// role, the points, the floating numbers, the reactions, deaths and casting, the gains, the
// arrow slot; and the death messages by the killer's kind.

#include <gtest/gtest.h>

#include "effect/hit_render.h"
#include "state/game_data.h"
#include "tests/world/entity_fixture.h"
#include "world/entity/entity_hits.h"
#include "world/world_frame.h"

namespace world_test {
namespace {

// A character that records the effects attached to it.
class Fighter : public CCharacter {
public:
    std::vector<std::pair<int, int>> attached;
    // Replaces the real attaching and does not call it, so no systems are created and a test can
    // compare plain row and effect id pairs.
    void AttachEffect(int row, int effectId, float /*height*/) override {
        attached.emplace_back(row, effectId);
    }
};

// Sets up an own player with id 50 and two monster rows, and lets tests fill in a pending attack
// by hand with Pend. Applying it leaves traces in the chat log, the floating numbers, the camera
// shake and the fighters' fields, which the helpers turn into values that compare easily.
class CharacterHitTest : public EntityTest {
protected:
    void SetUp() override {
        EntityTest::SetUp();
        LoadLists();
        GameStateBuilder(g_GameData).Character(50).MonsterRows({Row(7), Row(2382)});
        // The lookup returns a const row, so the cast is what lets the test give it a name for the
        // chat lines.
        const_cast<MONSTER_INFO*>(g_GameData.m_DataFile.GetMonsterInfo(7))->name = "Wolf";
        const_cast<MONSTER_INFO*>(g_GameData.m_DataFile.GetMonsterInfo(2382))->name = "Stone";
        SetMessages();
    }

    void TearDown() override {
        // The hooks set by tests capture local counters by reference. They must go before the next
        // test, or a later death would call into a finished stack frame.
        GetWorldDuelHooks() = {};
        g_WorldMgr.camera = {};
        EntityTest::TearDown();
    }

    static void SetMessages() {
        for (int id : {1,    2,    4,    8,    9,    10,   508,  1000, 1001, 1002,
                       1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1103, 1206}) {
            // Each text shows its own id and its three parameters, so one string proves both the
            // choice of message and its contents: message 1000 with Hero, Foe and 9 reads "m1000
            // Hero/Foe/9".
            SystemMessages().Set(id, u"m" + ToU16(std::to_string(id)) + u" <p>/<t>/<v>");
        }
        // Has no id or parameters because it stands in for a monster's name inside another
        // message.
        SystemMessages().Set(5009, u"Nameless");
    }
    // Starts an empty log, so that Lines() holds just what is said from here on, and sets the
    // texts again for it.
    static void NewChat() {
        CreateChatLog();
        SetMessages();
    }
    // Widens byte by byte, which is right for ASCII text such as the digits used here but not for
    // multi-byte characters.
    static std::u16string ToU16(const std::string& s) { return {s.begin(), s.end()}; }

    // A fighter in the world at a place.
    Fighter& Add(uint32_t id, const char* name, Vec3 at = {}) {
        auto c = std::make_unique<Fighter>();
        c->objectId = id;
        c->name = name;
        // The remaining points expected in the tests are counted from these: 500 HP, 50 SP and 50
        // MP.
        c->hp = 500;
        c->sp = 50;
        c->mp = 50;
        c->position[0] = at.x;
        c->position[1] = at.y;
        c->position[2] = at.z;
        // The world takes ownership, and the reference stays usable while the character is in it.
        // The downcast holds because the object was created as a Fighter just above.
        return static_cast<Fighter&>(*World().AddCharacter(std::move(c)));
    }

    // A monster of a row (0: none) in the world.
    static CMonster& AddMonsterOf(uint32_t id, uint16_t type) {
        auto m = std::make_unique<CMonster>();
        m->objectId = id;
        // Without LoadType the monster has no row behind it, which the tests use for the nameless
        // monster and for the killer that gets no message.
        if (type != 0) {
            m->LoadType(type);
        }
        return *World().AddMonster(std::move(m));
    }

    static void AddPartyMember(uint32_t id) {
        // The party list is given a raw pointer, so nothing in this helper deletes the member.
        auto* member = new PARTY_DATA();
        member->memberId = id;
        g_GameData.m_PartyList.Add(member);
    }

    // The attack of `attacker` pending on a target.
    static void Pend(CCharacter& attacker, uint32_t target, bool onCharacter, uint8_t kind,
                     uint16_t hp, uint16_t sp = 0, uint16_t mp = 0) {
        // Writes the melee fields, which ApplyPendingHit(0) reads. Tests with gains raise
        // hitPending to 2 afterwards, since this call sets it to 1.
        attacker.hitPending = 1;
        attacker.hitOnCharacter = onCharacter ? 1 : 0;
        attacker.hitTargetId = target;
        attacker.hitEffectKind = kind;
        attacker.hitDamageHp = hp;
        attacker.hitDamageSp = sp;
        attacker.hitDamageMp = mp;
    }

    // The floating numbers as (value, colour).
    static std::vector<std::pair<int, int>> Numbers() {
        // Kept in the order the numbers were created, which is how the tests check that HP comes
        // before MP and SP.
        std::vector<std::pair<int, int>> out;
        for (CHitRender* n : g_WorldMgr.hitRenders) {
            out.emplace_back(n->m_wValue, n->m_byColour);
        }
        return out;
    }
    static void ClearNumbers() { g_WorldMgr.hitRenders.DeleteAll(); }

    // Joins text and chat type, as in "m1000 Hero/Foe/9 #1", so that a line in the wrong type
    // fails the same comparison as a wrong text.
    static std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (const auto& [text, type] : ChatLines()) {
            out.push_back(text + " #" + std::to_string(type));
        }
        return out;
    }
};

// ---- On a character ----

TEST_F(CharacterHitTest, TheChatLineFollowsTheKindAndWhoIsInvolved) {
    // The roles behind the table: 50 is the own player, 60 a party member, and 70 and 71 are
    // strangers.
    Add(50, "Hero");
    Add(60, "Mate");
    Add(70, "Foe");
    Add(71, "Other");
    AddPartyMember(60);
    struct Case {
        uint32_t attacker, target;
        uint8_t kind;
        const char* line;
        float shake;
    };
    // Kinds 2 and 3 share a message. Lines about a party member name the member first whether it
    // strikes or is struck, so 60 on 70 and 70 on 60 both read Mate/Foe. The shake of 0.2 comes
    // with kind 1 when the own player is on either side, and not for the party member.
    const Case cases[] = {
        {50, 70, 0, "m1000 Hero/Foe/9 #1", 0.0f},
        {50, 70, 1, "m1002 Hero/Foe/9 #1", 0.2f},
        {50, 70, 2, "m1004 Hero/Foe/9 #1", 0.0f},
        {50, 70, 3, "m1004 Hero/Foe/9 #1", 0.0f},
        {70, 50, 0, "m1001 Foe/Foe/9 #2", 0.0f},
        {70, 50, 1, "m1003 Foe/Foe/9 #2", 0.2f},
        {70, 50, 2, "m1005 Foe/Foe/9 #1", 0.0f},
        {70, 50, 3, "m1005 Foe/Foe/9 #1", 0.0f},
        {60, 70, 0, "m1006 Mate/Foe/9 #6", 0.0f},
        {60, 70, 1, "m1008 Mate/Foe/9 #6", 0.0f},
        {60, 70, 2, "m1010 Mate/Foe/9 #6", 0.0f},
        {70, 60, 0, "m1007 Mate/Foe/9 #6", 0.0f},
        {70, 60, 1, "m1009 Mate/Foe/9 #6", 0.0f},
        {70, 60, 3, "m1010 Mate/Foe/9 #6", 0.0f},
        {50, 60, 0, "m1000 Hero/Mate/9 #1", 0.0f},  // the own attacker's column comes first
        {70, 71, 0, nullptr, 0.0f},                 // nobody of ours
        {50, 70, 5, nullptr, 0.0f},                 // kinds above 3 say nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.attacker << "->" << c.target << " kind " << int{c.kind});
        NewChat();
        // The shake time stays in the global camera, so without this reset the 0.2 of one row
        // would be read again in the next.
        g_WorldMgr.camera.m_fShakeTime = 0.0f;
        CCharacter& attacker = *World().FindCharacter(c.attacker);
        // The same fighters serve the whole table. Seventeen rows of 9 points come to 153 at most,
        // far below the 500 each starts with.
        Pend(attacker, c.target, true, c.kind, 9);
        attacker.ApplyPendingHit(0);
        EXPECT_EQ(Lines(), c.line == nullptr ? std::vector<std::string>{}
                                             : std::vector<std::string>{c.line});
        EXPECT_FLOAT_EQ(g_WorldMgr.camera.m_fShakeTime, c.shake);
        EXPECT_EQ(attacker.hitPending, 0);
        // The kind falls back to 2 once a hit is applied, even for kind 5, which says nothing.
        EXPECT_EQ(attacker.hitEffectKind, 2);
    }
}

TEST_F(CharacterHitTest, EachComponentHasItsLineAndNumberInTheOrderHpMpSp) {
    Fighter& hero = Add(50, "Hero");
    Fighter& foe = Add(70, "Foe", {1.0f, 2.0f, 3.0f});
    // The arguments run HP, SP, MP but the results come as HP, MP, SP. The amounts 30, 10 and 20
    // differ so that a swap would show in the lines, the colours and the points left.
    Pend(hero, 70, true, 0, 30, 10, 20);
    hero.ApplyPendingHit(0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"m1000 Hero/Foe/30 #1", "m1000 Hero/Foe/20 #1",
                                                 "m1000 Hero/Foe/10 #1"}));
    // The second value is the colour: 0 for lost HP, 2 for MP and 1 for SP.
    EXPECT_EQ(Numbers(), (std::vector<std::pair<int, int>>{{30, 0}, {20, 2}, {10, 1}}));
    EXPECT_EQ(foe.hp, 470u);
    EXPECT_EQ(foe.sp, 40u);
    EXPECT_EQ(foe.mp, 30u);
    EXPECT_EQ(foe.idleVariant, 1) << "the target reacted";

    NewChat();
    ClearNumbers();
    // A hit without any damage still gives one line and one number, both of them the HP ones with
    // the value 0.
    Pend(hero, 70, true, 1, 0, 0, 0);
    hero.ApplyPendingHit(0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"m1002 Hero/Foe/0 #1"})) << "all zero: HP";
    EXPECT_EQ(Numbers(), (std::vector<std::pair<int, int>>{{0, 0}}));

    NewChat();
    ClearNumbers();
    // The last hits left this at 1; it must be cleared for the next reaction to be visible.
    foe.idleVariant = 0;
    Pend(hero, 70, true, 100, 25);
    hero.ApplyPendingHit(0);
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(Numbers().empty()) << "kind 100 shows no numbers";
    EXPECT_EQ(foe.idleVariant, 1) << "but the target reacts";
    // 470 were left after the first hit and the zero hit took none, so 470 - 25 = 445: kind 100 is
    // silent but still costs points.
    EXPECT_EQ(foe.hp, 445u);

    foe.idleVariant = 0;
    Pend(hero, 70, true, 2, 5);
    hero.ApplyPendingHit(0);
    EXPECT_EQ(foe.idleVariant, 0) << "a miss brings no reaction";
}

TEST_F(CharacterHitTest, ADroppedHitTakesNothingAndKeepsItsKind) {
    Fighter& hero = Add(50, "Hero");
    Fighter& foe = Add(70, "Foe");
    // Kind 4 is dropped whole. The pending mark is cleared, but the kind is not set back to 2 as
    // it is after an applied hit.
    Pend(hero, 70, true, 4, 30);
    hero.ApplyPendingHit(0);
    EXPECT_EQ(hero.hitPending, 0);
    EXPECT_EQ(hero.hitEffectKind, 4);
    EXPECT_EQ(foe.hp, 500u);
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(Numbers().empty());

    Pend(hero, 70, true, 0, 30);
    // Pend has set the mark, so it is taken off again to leave a filled-in attack that is not
    // pending.
    hero.hitPending = 0;
    hero.ApplyPendingHit(0);
    EXPECT_EQ(foe.hp, 500u) << "nothing without a pending hit";
}

TEST_F(CharacterHitTest, GainsGoToTheAttackerWithTheirLinesAndNumbers) {
    Fighter& hero = Add(50, "Hero");
    // The lines below must still say Hero, so the extra name does not reach the gain messages.
    hero.SetExtraName("Brave");
    Add(70, "Foe");
    Pend(hero, 70, true, 2, 0);
    // Comes after Pend, which would set it back to 1.
    hero.hitPending = 2;
    hero.hitGainHp = 12;
    // A gain of zero is passed over without a line or number, so the MP gain directly follows the
    // HP gain in both lists.
    hero.hitGainSp = 0;
    hero.hitGainMp = 7;
    hero.ApplyPendingHit(0);
    EXPECT_EQ(hero.hp, 512u);
    EXPECT_EQ(hero.sp, 50u);
    EXPECT_EQ(hero.mp, 57u);
    EXPECT_EQ(hero.hitGainHp, 0);
    EXPECT_EQ(hero.hitGainMp, 0);
    const auto lines = Lines();
    // The attack itself may add its own line and number after the gains, so the test asks for at
    // least two and looks at the first two.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "m1103 Hero//12 #1");
    EXPECT_EQ(lines[1], "m1103 Hero//7 #1");
    const auto numbers = Numbers();
    ASSERT_GE(numbers.size(), 2u);
    // Gains have their own colours, 3 for HP, 4 for SP and 5 for MP, apart from the 0, 1 and 2 of
    // losses.
    EXPECT_EQ(numbers[0], (std::pair<int, int>{12, 3}));
    EXPECT_EQ(numbers[1], (std::pair<int, int>{7, 5}));

    NewChat();
    ClearNumbers();
    // The message parameters are kept between messages; without the reset the earlier target's
    // name could fill the empty place in "m1206 Mate//4".
    ResetMsgParams();
    Fighter& mate = Add(60, "Mate");
    AddPartyMember(60);
    // No one has id 999. The gain must still reach the attacker and the pending mark must still be
    // cleared.
    Pend(mate, 999, true, 2, 0);
    mate.hitPending = 2;
    mate.hitGainSp = 4;
    mate.ApplyPendingHit(0);
    EXPECT_EQ(mate.sp, 54u);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"m1206 Mate//4 #6"}))
        << "a party member's gain; its target is gone";
    EXPECT_EQ(Numbers(), (std::vector<std::pair<int, int>>{{4, 4}}));
    EXPECT_EQ(mate.hitPending, 0);
}

TEST_F(CharacterHitTest, AReportedDeathFallsWithItsOwnHitAndMessages) {
    int duelChecks = 0;
    GetWorldDuelHooks().CheckDuelResult = [&] { ++duelChecks; };
    Fighter& hero = Add(50, "Hero");
    Fighter& foe = Add(70, "Foe");
    Fighter& third = Add(80, "Third");
    // Together with the two killer fields this is the state of a character whose death has been
    // reported but not yet shown; the next hit that lands brings it down.
    foe.motionLock = 1;
    foe.killerKind = 1;
    foe.killerId = 50;
    // This blow is still pending when its owner dies. It must land at that moment, taking the
    // third fighter from 500 to 460, because the dead one will not swing again.
    Pend(foe, 80, true, 2, 40);  // the dying foe's own blow
    Pend(hero, 70, true, 0, 500);
    hero.ApplyPendingHit(0);
    EXPECT_EQ(foe.state, 4);
    EXPECT_EQ(foe.nextMotion, 9);
    EXPECT_LE(foe.hp, 21u) << "the loss came before the death: the living floor held";
    EXPECT_EQ(third.hp, 460u) << "the dying one's pending blow lands";
    EXPECT_EQ(foe.hitPending, 0);
    // Telling the death sets the killer's kind to 255, so that the same death is not announced
    // twice.
    EXPECT_EQ(foe.killerKind, 255);
    EXPECT_EQ(duelChecks, 1);
    const auto lines = Lines();
    // The hero's hit was worth 500, so the 40 can only come from the foe's own blow: that blow was
    // handled before the death message was written. Other lines may stand around this one, hence
    // the search.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "m8 Hero/Foe/40 #1"), lines.end());

    // A character that hits itself to death applies no second blow.
    hero.motionLock = 1;
    // Attacker and target are the same here, so applying the dying target's pending blow would
    // apply this hit again from inside itself.
    Pend(hero, 50, true, 0, 1);
    hero.ApplyPendingHit(0);
    EXPECT_EQ(hero.state, 4);
    EXPECT_EQ(duelChecks, 1);
}

TEST_F(CharacterHitTest, AHitBreaksCastingUnlessTheKindOrTheTargetKeepsIt) {
    struct Case {
        const char* what;
        uint8_t kind;
        int32_t overrideOn;
        uint8_t job;
        uint32_t hitBlock;
        uint8_t stop;
        int32_t stateAfter;
        uint8_t flagAfter;
    };
    // State 8 is casting, and a row that keeps it ends with state 8 and the bar still shown. A
    // miss breaks casting while kind 3 does not. Job 5 keeps it only through overrideOn, job 4
    // does not, and either of the two blocking fields is enough alone.
    const Case cases[] = {
        {"a plain hit", 0, 0, 0, 0, 0, 0, 0},
        {"a hit that does not interrupt", 3, 0, 0, 0, 0, 8, 1},
        {"a miss", 2, 0, 0, 0, 0, 0, 0},
        {"a job-5 form", 0, 1, 5, 0, 0, 8, 1},
        {"a job-4 form", 0, 1, 4, 0, 0, 0, 0},
        {"hit block", 0, 0, 0, 1, 0, 8, 1},
        {"the blocking byte", 1, 0, 0, 0, 1, 8, 1},
    };
    Fighter& foe = Add(70, "Foe");
    Fighter& hero = Add(50, "Hero");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One hero serves the whole table, so each field that decides the outcome is written again
        // for every row, along with the casting state a former row may have ended.
        hero.state = 8;
        hero.overrideOn = c.overrideOn;
        hero.job = c.job;
        hero.hitBlock = c.hitBlock;
        hero.hitReactionStop = c.stop;
        g_GameData.m_CastingBar.shown = 1;
        g_GameData.m_AttackStance = 1;
        Pend(foe, 50, true, c.kind, 1);
        foe.ApplyPendingHit(0);
        EXPECT_EQ(hero.state, c.stateAfter);
        EXPECT_EQ(g_GameData.m_CastingBar.shown, c.flagAfter);
        EXPECT_EQ(g_GameData.m_AttackStance, 1u) << "a character's hit leaves the stance flag";
    }
    // A job-5 form whose death is reported stops casting.
    hero.state = 8;
    // The same form kept casting in the table above; the reported death has to win over it.
    hero.overrideOn = 1;
    hero.job = 5;
    hero.hitBlock = 0;
    hero.hitReactionStop = 0;
    hero.motionLock = 1;
    // With 1000 HP against a hit of 1, the fall can come only from the reported death and not from
    // running out of points.
    hero.hp = 1000;
    Pend(foe, 50, true, 0, 1);
    foe.ApplyPendingHit(0);
    EXPECT_EQ(hero.state, 4) << "it died instead";
}

TEST_F(CharacterHitTest, AMonstersHitClearsBothCastingFlagsOrSetsThemAgain) {
    Fighter& hero = Add(50, "Hero");
    struct Case {
        const char* what;
        uint32_t hitBlock;
        int32_t stateAfter;
        uint8_t flags;
    };
    const Case cases[] = {{"broken", 0, 0, 0}, {"kept by the block", 1, 8, 1}};
    uint32_t id = 700;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hero.state = 8;
        hero.hitBlock = c.hitBlock;
        // Both flags start at the opposite of what is expected. That way the check proves that the
        // hit writes them, including setting them to 1 when casting is kept.
        g_GameData.m_CastingBar.shown = c.flags == 0 ? 1 : 0;
        g_GameData.m_AttackStance = c.flags == 0 ? 1 : 0;
        // A new monster with its own id each time, so that nothing is left over from the blow
        // before.
        CMonster& wolf = AddMonsterOf(++id, 7);
        wolf.hitPending = 1;
        // A monster has its own set of attack fields and its ApplyPendingHit takes no slot, so
        // Pend cannot be used here.
        wolf.attackTarget = 50;
        wolf.hitKind = 0;
        wolf.pendingHp = 1;
        wolf.ApplyPendingHit();
        EXPECT_EQ(hero.state, c.stateAfter);
        EXPECT_EQ(g_GameData.m_CastingBar.shown, c.flags);
        EXPECT_EQ(g_GameData.m_AttackStance, uint32_t{c.flags});
    }
}

TEST_F(CharacterHitTest, TheArrowSlotCarriesItsOwnResultAndIsClearedAfter) {
    Fighter& hero = Add(50, "Hero");
    Fighter& foe = Add(70, "Foe");
    // Kind 1 and 99 points would give message 1002 and 401 HP. The results below, message 1000 and
    // 500 - 11 = 489, show that the arrow's own fields were read.
    Pend(hero, 70, true, 1, 99);  // the melee fields are not the arrow's
    hero.arrowTargetId = 70;
    hero.arrowOnCharacter = 1;
    hero.arrowDamageHp = 11;
    hero.arrowDamageSp = 2;
    hero.arrowDamageMp = 3;
    hero.arrowHitKind = 0;
    hero.ApplyPendingHit(1);
    EXPECT_EQ(foe.hp, 489u);
    EXPECT_EQ(foe.sp, 48u);
    EXPECT_EQ(foe.mp, 47u);
    EXPECT_EQ(Lines()[0], "m1000 Hero/Foe/11 #1");
    // The arrow slot must be emptied after use, with kind 2 as its resting value, or the next
    // arrow would carry the old result. The melee mark and kind are reset along with it.
    EXPECT_EQ(hero.arrowTargetId, 0u);
    EXPECT_EQ(hero.arrowOnCharacter, 0);
    EXPECT_EQ(hero.arrowDamageHp + hero.arrowDamageSp + hero.arrowDamageMp, 0);
    EXPECT_EQ(hero.arrowHitKind, 2);
    EXPECT_EQ(hero.hitPending, 0);
    EXPECT_EQ(hero.hitEffectKind, 2);

    // A target that left the world: the slot is still cleared.
    hero.hitPending = 1;
    hero.arrowTargetId = 999;
    hero.arrowOnCharacter = 1;
    hero.arrowHitKind = 0;
    hero.ApplyPendingHit(1);
    EXPECT_EQ(hero.arrowTargetId, 0u);
    EXPECT_EQ(hero.arrowHitKind, 2);
    EXPECT_EQ(hero.hitPending, 0);
}

// ---- On a monster ----

TEST_F(CharacterHitTest, AMonsterLosesOnlyHitPointsWithTheOwnAttackersLines) {
    struct Case {
        uint8_t kind;
        uint16_t hp;
        const char* line;
        float shake;
        size_t numbers;
    };
    // A plain hit of 0 has no line but still shows its number, while a miss of 0 has both. Kind
    // 100 has neither and still takes its 5 points.
    const Case cases[] = {
        {0, 12, "m1000 Hero/Wolf/12 #1", 0.0f, 1}, {0, 0, nullptr, 0.0f, 1},
        {1, 12, "m1002 Hero/Wolf/12 #1", 0.2f, 1}, {2, 0, "m1004 Hero/Wolf/0 #1", 0.0f, 1},
        {3, 5, "m1004 Hero/Wolf/5 #1", 0.0f, 1},   {100, 5, nullptr, 0.0f, 0},
    };
    Fighter& hero = Add(50, "Hero");
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.kind});
        NewChat();
        ClearNumbers();
        g_WorldMgr.camera.m_fShakeTime = 0.0f;
        // Kind and damage make the id, giving 912, 900, 913, 902, 908 and 1005. They are all
        // different and none is the 990 used further down.
        CMonster& wolf = AddMonsterOf(900u + c.kind + c.hp, 7);
        wolf.hp = 100;
        wolf.height = 2.5f;
        wolf.position = {4.0f, 0.0f, 0.0f};
        // The 30 SP and 30 MP are there to be ignored: they must add no line, no number and no
        // loss.
        Pend(hero, wolf.objectId, false, c.kind, c.hp, 30, 30);
        hero.ApplyPendingHit(0);
        EXPECT_EQ(wolf.hp, 100 - c.hp) << "SP and MP leave a monster alone";
        EXPECT_EQ(Lines(), c.line == nullptr ? std::vector<std::string>{}
                                             : std::vector<std::string>{c.line});
        EXPECT_FLOAT_EQ(g_WorldMgr.camera.m_fShakeTime, c.shake);
        ASSERT_EQ(g_WorldMgr.hitRenders.Size(), c.numbers);
        if (c.numbers != 0) {
            // The monster stands at y 0, so its height of 2.5 is the whole of the number's y.
            EXPECT_FLOAT_EQ((*g_WorldMgr.hitRenders.begin())->m_vPosition.y, 2.5f)
                << "at the monster's height";
        }
    }

    // Another player's blow says nothing; a monster without a row is named by message 5009.
    NewChat();
    Fighter& foe = Add(70, "Foe");
    AddMonsterOf(990, 0);
    Pend(foe, 990, false, 0, 3);
    foe.ApplyPendingHit(0);
    EXPECT_TRUE(Lines().empty());
    NewChat();
    Pend(hero, 990, false, 0, 3);
    hero.ApplyPendingHit(0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"m1000 Hero/Nameless/3 #1"}));
}

TEST_F(CharacterHitTest, ALivingMonsterFlinchesAndADeadOneFacesItsKiller) {
    Fighter& hero = Add(50, "Hero", {0.0f, 0.0f, 5.0f});
    // The hero stands at x 0 and the monster at x 5 with the same z, so turning to the hero gives
    // a facing of (-1, 0, 0). It starts along z, which makes a turn easy to tell from none.
    const auto wolfAt = [&](uint32_t id, uint16_t type) -> CMonster& {
        CMonster& m = AddMonsterOf(id, type);
        m.hp = 100;
        m.position = {5.0f, 0.0f, 5.0f};
        m.facing = {0.0f, 0.0f, 1.0f};
        return m;
    };
    struct Case {
        const char* what;
        uint16_t type;
        uint8_t kind;
        int32_t action;
        int32_t motionAfter;
        float shake;
        bool turns;
    };
    // Motion starts at 6 and 7 is the flinch. Action 2 and the stone monster's row 2382 hold back
    // the flinch but not the 0.3 shake. Kind 100 works the other way: it brings no shake, and it
    // makes a monster in action 0 flinch and turn but leaves one in action 1 alone.
    const Case cases[] = {
        {"a hit", 7, 0, 0, 7, 0.3f, false},
        {"a critical", 7, 1, 1, 7, 0.3f, false},
        {"while attacking", 7, 0, 2, 6, 0.3f, false},
        {"a stone monster", 2382, 1, 0, 6, 0.3f, false},
        {"a miss", 7, 2, 0, 6, 0.0f, false},
        {"kind 100 on an idle one", 7, 100, 0, 7, 0.0f, true},
        {"kind 100 on a moving one", 7, 100, 1, 6, 0.0f, false},
    };
    uint32_t id = 800;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMonster& m = wolfAt(++id, c.type);
        m.motion = 6;
        m.action = c.action;
        Pend(hero, m.objectId, false, c.kind, 1);
        hero.ApplyPendingHit(0);
        EXPECT_EQ(m.motion, c.motionAfter);
        EXPECT_FLOAT_EQ(m.shakeTime, c.shake);
        if (c.turns) {
            EXPECT_FLOAT_EQ(m.facing.x, -1.0f);
            EXPECT_FLOAT_EQ(m.targetFacing.x, -1.0f);
            EXPECT_FLOAT_EQ(m.facing.z, 0.0f);
        } else {
            EXPECT_FLOAT_EQ(m.facing.z, 1.0f);
        }
    }

    CMonster& dying = wolfAt(++id, 7);
    // The death is already reported and the hit takes the 100 HP left, so the monster goes to
    // action 4 and turns instead of flinching and shaking.
    dying.dying = 1;
    hero.levelUpPending = 1;
    hero.country = 1;
    Pend(hero, dying.objectId, false, 0, 100);
    hero.ApplyPendingHit(0);
    EXPECT_EQ(dying.action, 4);
    EXPECT_FLOAT_EQ(dying.facing.x, -1.0f) << "it died facing its killer";
    EXPECT_FLOAT_EQ(dying.shakeTime, 0.0f);
    // The held-back level-up is released by the monster's fall. The exact comparison also shows
    // that none of the earlier hits in this test attached an effect to the hero.
    EXPECT_EQ(hero.attached, (std::vector<std::pair<int, int>>{{3, 1}})) << "the level-up";
    EXPECT_EQ(hero.levelUpPending, 0);
}

// ---- Death messages ----

TEST_F(CharacterHitTest, TheDeathMessageFollowsTheKillersKindAndWhoIsInvolved) {
    Add(50, "Hero");
    Add(60, "Mate");
    Add(61, "Pal");
    Add(70, "Foe");
    Add(71, "Other");
    AddPartyMember(60);
    AddPartyMember(61);
    AddMonsterOf(900, 7);
    AddMonsterOf(901, 0);
    struct Case {
        const char* what;
        uint32_t victim;
        uint8_t killerKind;
        uint32_t killer;
        uint8_t revenge;
        const char* line;
    };
    // The column gives the victim first and the killer third. Messages 8, 508 and 4 name the
    // killer first, while 2, 9 and 10 name the victim first. Kinds 3 and 100 have no killer to
    // name, so the second place stays empty. A killer who is gone and a monster without a row give
    // no line.
    const Case cases[] = {
        {"the own player kills", 70, 1, 50, 0, "m8 Hero/Foe/0 #1"},
        {"a revenge", 70, 1, 50, 1, "m508 Hero/Foe/0 #1"},
        {"the own player's own death", 50, 1, 50, 0, "m1 Hero/Hero/0 #1"},
        {"a mate kills a mate", 61, 1, 60, 0, "m2 Pal/Mate/0 #1"},
        {"a mate kills a stranger", 70, 1, 60, 0, "m4 Mate/Foe/0 #6"},
        {"the own player killed", 50, 1, 70, 0, "m9 Hero/Foe/0 #1"},
        {"a mate killed", 60, 1, 70, 0, "m10 Mate/Foe/0 #6"},
        {"strangers", 71, 1, 70, 0, nullptr},
        {"a killer gone", 50, 1, 999, 0, nullptr},
        {"a monster kills the own player", 50, 2, 900, 0, "m9 Hero/Wolf/0 #1"},
        {"a monster kills a mate", 60, 2, 900, 0, "m10 Mate/Wolf/0 #6"},
        {"a monster without a row", 50, 2, 901, 0, nullptr},
        {"an effect kills the own player", 50, 3, 0, 0, "m1 Hero//0 #1"},
        {"an effect kills a mate", 60, 100, 0, 0, "m2 Mate//0 #1"},
        {"an effect kills a stranger", 70, 100, 0, 0, nullptr},
    };
    int duelChecks = 0;
    GetWorldDuelHooks().CheckDuelResult = [&] { ++duelChecks; };
    int expectedChecks = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewChat();
        // Clears the names and the value of the row before, so that an empty place in a line such
        // as "m1 Hero//0" is really empty.
        ResetMsgParams();
        g_GameData.m_RevengeFlag = c.revenge;
        CCharacter& victim = *World().FindCharacter(c.victim);
        victim.killerKind = c.killerKind;
        victim.killerId = c.killer;
        victim.ShowDeathMessage();
        EXPECT_EQ(Lines(), c.line == nullptr ? std::vector<std::string>{}
                                             : std::vector<std::string>{c.line});
        // Holds for the silent rows too: the killer is forgotten whether or not there was
        // something to say.
        EXPECT_EQ(victim.killerKind, 255);
        EXPECT_EQ(g_GameData.m_RevengeFlag, 0) << "the revenge is told once";
        // The count grows by one per row, so the duel check runs once for each death even when no
        // message is shown.
        EXPECT_EQ(duelChecks, ++expectedChecks);
        if (c.revenge != 0) {
            g_GameData.m_RevengeFlag = 0;
        }
    }
}

// ---- The world side of a reported hit ----

TEST_F(CharacterHitTest, AReportedHitStandsASeatedCharacterUp) {
    Fighter& seated = Add(50, "Hero");
    // State 7 with motion 18 is the seated pose; the hit must bring the state to 0 and queue
    // motion 0 to get up.
    seated.state = 7;
    seated.motion = 18;
    ApplyCharacterHitToWorld(50);
    EXPECT_EQ(seated.state, 0);
    EXPECT_EQ(seated.nextMotion, 0);
    EXPECT_EQ(seated.motionPending, 1);

    Fighter& carried = Add(51, "Carried");
    carried.state = 7;
    carried.motion = 18;
    carried.passenger = 1;
    ApplyCharacterHitToWorld(51);
    EXPECT_EQ(carried.state, 0);
    // The state still changes to 0; what is left out is the motion request.
    EXPECT_EQ(carried.motionPending, 0) << "a carried character keeps its pose";

    Fighter& standing = Add(52, "Standing");
    // Any state other than seated is left as it is, which this one shows with state 2.
    standing.state = 2;
    standing.motion = 24;
    ApplyCharacterHitToWorld(52);
    EXPECT_EQ(standing.state, 2);
    EXPECT_EQ(standing.motionPending, 0);
    ApplyCharacterHitToWorld(999);  // nobody: nothing
}

}  // namespace
}  // namespace world_test
