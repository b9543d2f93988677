// A monster's attack landing on a character (points, chat lines, numbers, casting, sparks), its
// death and kill message, and its debug dump.

#include <gtest/gtest.h>

#include "effect/hit_render.h"
#include "tests/world/entity_fixture.h"

namespace world_test {
namespace {

// Stages monster attacks and deaths by writing pending fields straight onto a CMonster, applies
// them, and reads the results back from the character, the chat log, the camera and the world's
// number list. SetUp builds the shared state: character 50, whom the tests treat as the own
// player, one monster row with id 7, and message texts that spell out their own id. The game data,
// world manager and message tables are global, so loops over several cases renew the chat log and
// reset what the previous case may have changed.
class MonsterCombatTest : public EntityTest {
protected:
    void SetUp() override {
        EntityTest::SetUp();
        LoadLists();
        // Row 7 has to exist before its name can be written below; GetMonsterInfo hands the row
        // out as const, hence the cast.
        GameStateBuilder(g_GameData).Character(50).MonsterRows({Row(7)});
        SetMessages();
        // The row's name comes from the text table; this test names it directly.
        const_cast<MONSTER_INFO*>(g_GameData.m_DataFile.GetMonsterInfo(7))->name = "Wolf";
    }

    // Replaces the message texts with templates that show which id was picked and which name went
    // into which slot. A hit for 30 through message 1001 reads "m1001 Hero/Wolf/30", so one string
    // comparison checks id, name order and value.
    static void SetMessages() {
        for (int id : {1001, 1003, 1005, 1007, 1009, 1010, 3, 4}) {
            SystemMessages().Set(
                id, std::u16string(u"m") + ToU16(std::to_string(id)) + u" <p>/<t>/<v>");
        }
    }

    // A fresh chat log (a new log loads the message tables again: the test's go back in).
    static void NewChat() {
        CreateChatLog();
        SetMessages();
    }

    // Widens char by char, which is right for ASCII only; it is used here for the digits of a
    // message id.
    static std::u16string ToU16(const std::string& s) { return {s.begin(), s.end()}; }

    // The monster attacking character `target` with a pending result.
    CMonster& Attacker(uint32_t target, uint8_t kind, uint16_t damage) {
        // Applying the hit sets hitPending back to 0 and hitKind to 2, so a test stages the attack
        // anew for each hit. The other pending values (sp, mp, heal) are left for the caller to
        // set.
        CMonster& m = Monster();
        m.hitPending = 1;
        m.attackTarget = target;
        m.hitKind = kind;
        m.pendingHp = damage;
        m.targetFacing = {0.0f, 0.0f, 1.0f};
        return m;
    }

    static void AddPartyMember(uint32_t id) {
        // The global party list keeps this pointer after the helper returns, so the member has to
        // live on the heap.
        auto* member = new PARTY_DATA();
        member->memberId = id;
        g_GameData.m_PartyList.Add(member);
    }

    static std::vector<CHitRender*> Numbers() {
        std::vector<CHitRender*> out;
        // List order is kept because the tests read the numbers by index. The pointers still
        // belong to the world.
        for (CHitRender* n : g_WorldMgr.hitRenders) {
            out.push_back(n);
        }
        return out;
    }
};

// Hit kinds 0 and 1 have messages of their own, while 2 and 3 share 1005, which puts the monster's
// name in both name slots and uses another chat type. Of the four, kind 1 alone shakes the camera.
TEST_F(MonsterCombatTest, AHitOnTheOwnPlayerSaysSoInTheChat) {
    struct Case {
        uint8_t kind;
        const char* line;
        int32_t type;
        float shake;
    };
    const Case cases[] = {
        {0, "m1001 Hero/Wolf/30", 2, 0.0f},
        {1, "m1003 Hero/Wolf/30", 2, 0.2f},
        {2, "m1005 Wolf/Wolf/30", 1, 0.0f},
        {3, "m1005 Wolf/Wolf/30", 1, 0.0f},
    };
    Player(50, "Hero");
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.kind});
        NewChat();
        // Without this the 0.2 left by kind 1 would still be there when kind 2 expects no shake.
        g_WorldMgr.camera.m_fShakeTime = 0.0f;
        CMonster& m = Attacker(50, c.kind, 30);
        m.ApplyPendingHit();
        const auto lines = ChatLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].first, c.line);
        EXPECT_EQ(lines[0].second, c.type);
        EXPECT_FLOAT_EQ(g_WorldMgr.camera.m_fShakeTime, c.shake);
        EXPECT_EQ(m.hitPending, 0);
        // Kind 2 is the resting value, so the kinds 0, 1 and 3 are the cases that show the reset.
        EXPECT_EQ(m.hitKind, 2);
    }
}

TEST_F(MonsterCombatTest, NamesGoFirstOrSecondByKindAndTarget) {
    Player(50, "Hero");
    Player(60, "Mate");
    AddPartyMember(60);
    struct Case {
        uint32_t target;
        uint8_t kind;
        int32_t id;
        const char* names;
        int32_t type;
    };
    // Player 50 gets chat type 2 or 1 depending on the kind, and party member 60 gets type 6
    // throughout. For the party member, kinds 2 and 3 swap the names: message 1010 puts the wolf
    // first.
    const Case cases[] = {
        {50, 0, 1001, "Hero/Wolf", 2}, {50, 2, 1005, "Wolf/Wolf", 1}, {60, 0, 1007, "Mate/Wolf", 6},
        {60, 1, 1009, "Mate/Wolf", 6}, {60, 2, 1010, "Wolf/Mate", 6}, {60, 3, 1010, "Wolf/Mate", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        NewChat();
        Attacker(c.target, c.kind, 7).ApplyPendingHit();
        const auto lines = ChatLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].first, "m" + std::to_string(c.id) + " " + c.names + "/7");
        EXPECT_EQ(lines[0].second, c.type);
    }
    // The last case left a line in the log, so a new one is needed before expecting none.
    NewChat();
    Player(70, "Stranger");
    Attacker(70, 0, 5).ApplyPendingHit();
    EXPECT_TRUE(ChatLines().empty()) << "nobody of ours";
}

TEST_F(MonsterCombatTest, PointsNumbersAndSelfHealLand) {
    // The hero's y of 1.0 matters below: the damage number is placed relative to it.
    CCharacter& hero = Player(50, "Hero", {2.0f, 1.0f, 3.0f});
    CMonster& m = Attacker(50, 1, 30);
    m.pendingSp = 80;  // more than it has: floors at 0
    m.pendingMp = 20;
    // The heal goes to the attacking monster, not to the target: 40 + 15 gives 55. It is cleared
    // once applied.
    m.pendingHeal = 15;
    m.hp = 40;
    m.height = 2.5f;
    m.position = {9.0f, 0.0f, 9.0f};
    m.ApplyPendingHit();
    EXPECT_EQ(hero.hp, 470u);
    EXPECT_EQ(hero.sp, 0u);
    EXPECT_EQ(hero.mp, 30u);
    EXPECT_EQ(m.hp, 55);
    EXPECT_EQ(m.pendingHeal, 0);
    // The heal number is created before the damage number, so index 0 is the monster's 15 and
    // index 1 the hero's 30. The monster stands at y 0 with height 2.5, which puts its number at
    // 2.5; the hero's appears at 1.0 + 1.2 = 2.2.
    const auto numbers = Numbers();
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_EQ(numbers[0]->m_wValue, 15);
    EXPECT_EQ(numbers[0]->m_byColour, 3) << "a heal is green";
    EXPECT_FLOAT_EQ(numbers[0]->m_vPosition.y, 2.5f);
    EXPECT_EQ(numbers[1]->m_wValue, 30);
    EXPECT_EQ(numbers[1]->m_byKind, 1);
    EXPECT_EQ(numbers[1]->m_bOwnPlayer, 1);
    EXPECT_FLOAT_EQ(numbers[1]->m_vPosition.y, 1.0f + 1.2f) << "the default height";
}

TEST_F(MonsterCombatTest, AHitBreaksCastingUnlessItDoesNotInterruptOrTheFormKeepsIt) {
    struct Case {
        const char* what;
        uint8_t kind;
        int32_t overrideOn;
        uint8_t job;
        int32_t stateAfter;
    };
    // State 8 is the casting state and 0 means it was broken off. Kind 3 leaves casting alone, and
    // so does an active override with job 5; the override with job 4 shows that the flag by itself
    // does not protect the cast.
    const Case cases[] = {
        {"a plain hit", 0, 0, 0, 0},
        {"a hit that does not interrupt", 3, 0, 0, 8},
        {"a form of job 5", 0, 1, 5, 8},
        {"a form of another job", 0, 1, 4, 0},
    };
    CCharacter& hero = Player(50, "Hero");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for each case, since an interrupted one leaves the state at 0.
        hero.state = 8;
        hero.overrideOn = c.overrideOn;
        hero.job = c.job;
        Attacker(50, c.kind, 1).ApplyPendingHit();
        EXPECT_EQ(hero.state, c.stateAfter);
    }
}

// The return value of Die tells the stage: 0 while the dying flag is unset, 2 on the call that
// starts the death, 1 on the call after that.
TEST_F(MonsterCombatTest, DieAppliesTheHitPlaysTheDeathAndAnswersOnce) {
    Player(50, "Hero");
    CMonster& m = Attacker(50, 0, 10);
    EXPECT_EQ(m.Die(), 0) << "without the dying flag";
    EXPECT_EQ(m.hitPending, 1);
    m.dying = 1;
    // Frame and blending get values other than 0 so that their reset by the death motion can be
    // seen.
    m.frame = 4.0f;
    m.blending = 1;
    m.killerKind = 1;
    m.killerId = 50;
    EXPECT_EQ(m.Die(), 2);
    EXPECT_EQ(m.hitPending, 0);
    EXPECT_EQ(m.action, kMonsterActionDead);
    EXPECT_EQ(m.motion, kMonsterDying);
    EXPECT_FLOAT_EQ(m.frame, 0.0f);
    EXPECT_EQ(m.blending, 0);
    // 255 marks that no killer is waiting to be announced, the same value ShowKillMessage leaves
    // behind.
    EXPECT_EQ(m.killerKind, 255);
    EXPECT_EQ(m.Die(), 1);
}

TEST_F(MonsterCombatTest, TheKillMessageGoesToTheKillerOrTheParty) {
    Player(50, "Hero");
    Player(60, "Mate");
    Player(70, "Stranger");
    AddPartyMember(60);
    struct Case {
        uint8_t killerKind;
        uint32_t killer;
        int32_t id;
        int32_t type;
    };
    // An id of 0 means no line is expected: for a player outside the party, for a killer of kind 2
    // even with the own player's id, and for id 99, which belongs to no character made here.
    const Case cases[] = {
        {1, 50, 3, 1}, {1, 60, 4, 6}, {1, 70, 0, 0}, {2, 50, 0, 0}, {1, 99, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.killer);
        NewChat();
        CMonster& m = Monster();
        m.killerKind = c.killerKind;
        m.killerId = c.killer;
        m.ShowKillMessage();
        const auto lines = ChatLines();
        if (c.id == 0) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].second, c.type);
            // Searching backwards from position 0 makes this a prefix test: the result is 0 only
            // if the line starts with the text. What follows "Wolf/" is left open.
            EXPECT_EQ(
                lines[0].first.rfind("m" + std::to_string(c.id) + " " +
                                         std::string(c.killer == 50 ? "Hero" : "Mate") + "/Wolf/",
                                     0),
                0u)
                << lines[0].first;
        }
        // The killer is cleared even when no line was shown.
        EXPECT_EQ(m.killerKind, 255);
    }
}

TEST_F(MonsterCombatTest, TheDumpIsTwelveLinesOfChatType41) {
    CMonster& m = Monster();
    m.objectId = 4242;
    m.hp = 12;
    m.maxHp = 99;
    m.position = {1.5f, 2.0f, -3.0f};
    m.facing = {0.0f, 0.0f, 1.0f};
    m.targetPosition = {4.0f, 0.0f, 5.0f};
    m.targetFacing = {1.0f, 0.0f, 0.0f};
    m.attackTarget = 50;
    m.action = 2;
    m.DumpInfo();
    // "ID" is the row's id and "world ID" the object's own; the predicted values are the target
    // position and facing. Floats are printed with six decimals.
    const std::vector<std::string> expected = {
        "----Monster info----",
        "ID: 7",
        "world ID: 4242",
        "current health: 12",
        "maximum health: 99",
        "location: 1.500000 2.000000 -3.000000",
        "direction: 0.000000 0.000000 1.000000",
        "predicted location: 4.000000 0.000000 5.000000",
        "predicted direction : 1.000000 0.000000 0.000000",
        "targeted PCs : 50",
        "action : 2",
        "-------------------",
    };
    // The chat log keeps "name: text" lines together with marks around the first colon.
    auto marked = [](std::string text) {
        // The marks overwrite the characters on either side of the colon instead of being
        // inserted, so the length stays the same and "ID: 7" loses its D. A colon at index 50 or
        // later does not count, and one at either end of the text has a neighbour on one side
        // only.
        const size_t colon = text.find(':');
        if (colon != std::string::npos && colon < 50) {
            for (size_t j = 0; j < colon; ++j) {
                (void)j;
            }
            if (colon > 0) {
                text[colon - 1] = ' ';
            }
            if (colon + 1 < text.size()) {
                text[colon + 1] = ' ';
            }
        }
        return text;
    };
    const auto lines = ChatLines();
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lines[i].first, marked(expected[i]));
        EXPECT_EQ(lines[i].second, 41);
    }
    // The world's dump of a monster it holds is the monster's own.
    auto held = std::make_unique<CMonster>();
    // The id has to be set while the test still owns the monster; after the move below, held is
    // empty.
    held->objectId = 4243;
    held->LoadType(7);
    ASSERT_NE(World().AddMonster(std::move(held)), nullptr);
    NewChat();
    World().DumpMonsterInfo(4243);
    const auto dumped = ChatLines();
    ASSERT_EQ(dumped.size(), expected.size());
    EXPECT_EQ(dumped[2].first, marked("world ID: 4243"));
}

}  // namespace
}  // namespace world_test
