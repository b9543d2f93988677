// A character's per-frame step: motion requests and blends, attack rates, swing and hit frames,
// footsteps and ambience, the end rules, death with its corpse, and the pet's follow step.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "app/program/program_state.h"
#include "effect/effect_list.h"
#include "effect/particle_system.h"
#include "platform/core/crt_rand.h"
#include "state/game_data.h"
#include "tables/tables_hooks.h"
#include "tests/world/character_motion_fixture.h"
#include "tools/writers/effect_file_writer.h"
#include "world/entity/item.h"
#include "world/entity/monster.h"

namespace character_test {
namespace {

// Ids come from Played(), so a match means the sound was still playing at that call. Used where a
// sound may come from either of two groups, so that a test can accept both.
bool Contains(const std::vector<uint32_t>& ids, uint32_t group, uint32_t index) {
    return std::find(ids.begin(), ids.end(), SoundId(group, index)) != ids.end();
}

// ---- Motion requests and blends ----

TEST_F(CharacterMotionTest, ARequestIsRefusedWhileLockedForTheCurrentMotionAndDuringABlend) {
    auto c = Human();
    // RequestMotion returns 1 only when it takes the request and leaves everything alone when it
    // returns 0. A fresh character is in motion 0, so asking for 0 is the no-change case.
    EXPECT_EQ(c->RequestMotion(0), 0) << "the current motion";
    c->motionLock = 1;
    EXPECT_EQ(c->RequestMotion(1), 0) << "locked";
    EXPECT_EQ(c->motionPending, 0);
    // Motion 9 is taken although motionLock is 1 and motion 1 was refused just before. Death must
    // be able to interrupt a locked motion.
    EXPECT_EQ(c->RequestMotion(9), 1) << "the dying motion passes the lock";
    EXPECT_EQ(c->nextMotion, 9);
    EXPECT_EQ(c->RequestMotion(1), 0);
    // With the lock cleared, the pending blend to motion 9 is the only reason left for refusing
    // motion 2. A running blend is not redirected, so nextMotion keeps its first value.
    c->motionLock = 0;
    EXPECT_EQ(c->RequestMotion(2), 0) << "a blend runs";
    EXPECT_EQ(c->nextMotion, 9);
}

// Motion time runs at 30 frames a second, so five frames last about 0.167 s. Five steps of 1/32 s
// sum to 0.15625 s, or 4.69 frames, and the sixth reaches 0.1875 s, or 5.63 frames. 1/32 has an
// exact binary form, so rounding cannot move the switch to another step.
TEST_F(CharacterMotionTest, TheBlendSwitchesOnTheFrameItsSummedTimeExceedsFiveFrames) {
    auto c = Human();
    c->motionTime = 12.0f;
    ASSERT_EQ(c->RequestMotion(1), 1);
    for (int frame = 1; frame <= 5; ++frame) {
        Step(*c, 1.0f / 32.0f);
        ASSERT_EQ(c->motion, 0) << frame;
        ASSERT_EQ(c->motionPending, 1) << frame;
    }
    EXPECT_EQ(c->motionTime, 12.0f) << "the old motion holds its frame during the blend";
    Step(*c, 1.0f / 32.0f);
    // The new motion starts at frame 0. The time spent blending is not carried into it.
    EXPECT_EQ(c->motion, 1);
    EXPECT_EQ(c->motionPending, 0);
    EXPECT_EQ(c->motionTime, 0.0f);
}

// ---- Attacks ----

TEST_F(CharacterMotionTest, AnAttackPlaysAtARateSetByAttackSpeedAgainstTheWeaponsSpeed) {
    // Equal speeds play at 30 frames a second. Each point above the weapon's speed adds 4, up to
    // five points: one above gives 34, five give 50 and six still give 50. Five points below halve
    // the rate to 15. Without a weapon row, or with an attack speed of 255, the rate stays at 30.
    struct Case {
        const char* what;
        bool weapon;
        uint8_t attackSpeed;  // the sword's speed byte is 5
        float framesPerSecond;
    };
    const Case cases[] = {{"equal", true, 5, 30},          {"five below", true, 0, 15},
                          {"five above", true, 10, 50},    {"six above", true, 11, 50},
                          {"one above", true, 6, 34},      {"no item information", false, 0, 30},
                          {"cannot attack", true, 255, 30}};
    for (const Case& k : cases) {
        auto c = Human();
        if (k.weapon) {
            c->equipType[5] = kSword;
            c->equipTypeId[5] = 1;
        }
        c->attackSpeed = k.attackSpeed;
        // State and motion are set directly instead of through RequestMotion, so no blend holds
        // motionTime and the first step already moves it. In 0.1 s the fastest case covers 5
        // frames, well short of the end at 30, so no end rule touches the value.
        c->state = 2;
        c->motion = kPlainAttack;
        Step(*c, 0.1f);
        EXPECT_NEAR(c->motionTime, k.framesPerSecond * 0.1f, 1e-4f) << k.what;
    }
}

// A swing sounds when a step passes its frame, so it must not depend on landing exactly on it.
// With attack speed equal to the sword's, 0.05 s moves 1.5 frames: 7.0 to 8.5 stays before frame
// 9, and 8.5 to 10.0 crosses it. Played() also stops the sounds, so each check sees only what the
// latest step started.
TEST_F(CharacterMotionTest, TheSwingSoundsWhenItsFrameIsCrossedInTheGroupOfTheHit) {
    auto c = Human();
    c->equipType[5] = kSword;  // group 1: index 1
    c->equipTypeId[5] = 1;
    c->attackSpeed = 5;
    c->state = 2;
    c->motion = kPlainAttack;
    c->motionTime = 7.0f;
    Step(*c, 0.05f);  // 7.0 .. 8.5: before frame 9
    EXPECT_TRUE(Played().empty());
    Step(*c, 0.05f);  // 8.5 .. 10.0
    const std::vector<uint32_t> normal = Played();
    ASSERT_EQ(normal.size(), 1u);
    // A normal swing may come from group 10 or 11, so either is accepted. The index 1 is the
    // weapon group of the sword.
    EXPECT_TRUE(Contains(normal, 10, 1) || Contains(normal, 11, 1));

    // Going back to 8.5 lets the next step cross frame 9 again. With hitEffectKind 1 the sound
    // comes from group 12 alone.
    c->motionTime = 8.5f;
    c->hitEffectKind = 1;
    Step(*c, 0.05f);
    EXPECT_EQ(Played(), (std::vector<uint32_t>{SoundId(12, 1)})) << "a critical";

    // The same 8.5 to 10.0 step is silent here, because the swing frame depends on the motion.
    c->motion = 56;  // swings at frame 12
    c->motionTime = 8.5f;
    Step(*c, 0.05f);
    EXPECT_TRUE(Played().empty());
}

// Puts an attacker with a pending hit beside an optional target in the world. A test chooses the
// hit frame to cross by setting motionTime before it steps, and may leave out Target() to check a
// hit whose target cannot be found.
class AttackHitTest : public CharacterMotionTest {
protected:
    // An attacker at the origin with a sword, swinging at a character 5 to the east.
    std::unique_ptr<ProbeCharacter> Attacker(int motion) {
        // The pending hit names its target by id and by hitOnCharacter, which chooses between
        // characters and monsters. The damages 7, 9 and 5 are odd, so a split shows which half
        // gets the extra point. Equal attack and weapon speeds keep the rate at 30, or 1.5 frames
        // for each 0.05 s step.
        auto c = Human();
        c->objectId = 1;
        c->equipType[5] = kSword;
        c->equipTypeId[5] = 1;
        c->attackSpeed = 5;
        c->state = 2;
        c->motion = motion;
        c->position[1] = 1.0f;
        c->moveDirection[0] = 1.0f;
        c->hitPending = 1;
        c->hitOnCharacter = 1;
        c->hitTargetId = 2;
        c->hitDamageHp = 7;
        c->hitDamageSp = 9;
        c->hitDamageMp = 5;
        c->hitEffectKind = 0;
        return c;
    }
    // The world takes ownership and the returned pointer is only borrowed. The id 2 must match the
    // attacker's hitTargetId, or the hit finds no target.
    CCharacter* Target() {
        auto target = std::make_unique<CCharacter>();
        target->objectId = 2;
        target->position[0] = 5.0f;
        target->position[1] = 1.0f;
        return g_WorldMgr.AddCharacter(std::move(target));
    }
};

// The first hit takes the larger half and the second takes the rest, so nothing is lost to
// rounding: 7 becomes 4 and 3, 9 becomes 5 and 4, and 5 becomes 3 and 2. The pending fields must
// survive the first hit, because the second reads its share from them.
TEST_F(AttackHitTest, TwoHitFramesSplitTheDamageAndTheSecondEndsThePendingHit) {
    Target();
    auto c = Attacker(kTwoHitAttack);
    c->motionTime = 3.0f;
    Step(*c, 0.05f);  // 3.0 .. 4.5: the first hit
    ASSERT_EQ(c->hits.size(), 1u);
    EXPECT_EQ(c->hits[0].hp, 4);
    EXPECT_EQ(c->hits[0].sp, 5);
    EXPECT_EQ(c->hits[0].mp, 3);
    EXPECT_EQ(c->hitPending, 1) << "the halves stay pending";
    EXPECT_EQ(c->hitEffectKind, 0);
    ASSERT_EQ(c->sparks.size(), 1u);
    // The spark stands on the line of attack, pulled back from the target along moveDirection: 5.0
    // - 0.3 = 4.7.
    EXPECT_FLOAT_EQ(c->sparks[0][0], 4.7f) << "0.3 short of the target";
    EXPECT_FLOAT_EQ(c->sparks[0][1], 1.0f);
    const std::vector<uint32_t> hitSound = Played();
    EXPECT_TRUE(Contains(hitSound, 13, 1) || Contains(hitSound, 14, 1));

    // This step lies between the hit frames 3.5 and 6.5 and must apply nothing. The next one runs
    // from 6.0 to 7.5 and crosses the second.
    Step(*c, 0.05f);  // 4.5 .. 6.0
    EXPECT_EQ(c->hits.size(), 1u);
    Step(*c, 0.05f);  // 6.0 .. 7.5: the second hit
    ASSERT_EQ(c->hits.size(), 2u);
    EXPECT_EQ(c->hits[1].hp, 3);
    EXPECT_EQ(c->hits[1].sp, 4);
    EXPECT_EQ(c->hits[1].mp, 2);
    EXPECT_EQ(c->hitPending, 0);
    // Ending the pending hit also sets hitEffectKind to 2, so a critical mark does not carry over
    // into a later attack.
    EXPECT_EQ(c->hitEffectKind, 2);
    EXPECT_EQ(c->sparks.size(), 2u);
}

TEST_F(AttackHitTest, TheSecondHitEndsThePendingHitEvenWhenTheTargetIsGone) {
    auto c = Attacker(kTwoHitAttack);
    // Starting at 6.0 skips the first hit frame, so only the one at 6.5 is crossed. The world has
    // no character with id 2 yet, which is why this part must run before Target() is called.
    c->motionTime = 6.0f;
    c->direction[0] = 0.0f;
    c->direction[2] = -1.0f;
    Step(*c, 0.05f);
    // A target that cannot be found still lets the hit be applied, unlike a dead one, which the
    // second part shows to block it. Both end the pending hit, so the attacker is never left with
    // an old one.
    ASSERT_EQ(c->hits.size(), 1u);
    EXPECT_EQ(c->hitPending, 0);
    EXPECT_EQ(c->hitEffectKind, 2);
    ASSERT_EQ(c->sparks.size(), 1u);
    // The fallback point uses the facing in direction, not moveDirection. The latter still points
    // along x here, so a z of -1 can only come from the facing.
    EXPECT_FLOAT_EQ(c->sparks[0][2], -1.0f) << "without a target, one step ahead";

    // A target lying dead takes no second hit, but the pending hit still ends.
    auto d = Attacker(kTwoHitAttack);
    // State 4 is the dead state. The attacker was built first, but the target is looked up by id
    // during the step, so adding it now is enough.
    Target()->state = 4;
    d->motionTime = 6.0f;
    Step(*d, 0.05f);
    EXPECT_TRUE(d->hits.empty());
    EXPECT_EQ(d->hitPending, 0);
    EXPECT_EQ(d->hitEffectKind, 2);
}

TEST_F(AttackHitTest, OneHitFrameAppliesItAllAndAMonsterSparksAtItsWidth) {
    auto monster = std::make_unique<CMonster>();
    monster->objectId = 3;
    monster->position = {0.0f, 0.0f, 5.0f};
    g_WorldMgr.AddMonster(std::move(monster));
    auto c = Attacker(kOneHitAttack);
    // Clearing hitOnCharacter sends the lookup to the monsters, where id 3 is found.
    c->hitOnCharacter = 0;
    c->hitTargetId = 3;
    c->moveDirection[0] = 0.0f;
    c->moveDirection[2] = 1.0f;
    c->monsterWidth = 1.5f;
    c->motionTime = 3.0f;
    Step(*c, 0.05f);
    ASSERT_EQ(c->hits.size(), 1u);
    EXPECT_EQ(c->hits[0].hp, 7);
    ASSERT_EQ(c->sparks.size(), 1u);
    // The monster stands at height 0 and its spark at 0.9. Its width takes the place of the fixed
    // 0.3 used for characters: 5.0 - 1.5 = 3.5 along z.
    EXPECT_FLOAT_EQ(c->sparks[0][1], 0.9f);
    EXPECT_FLOAT_EQ(c->sparks[0][2], 3.5f);
}

TEST_F(AttackHitTest, NoHitIsAppliedForRangedWeaponsOrKind100AndNoSparkForKindsAboveOne) {
    Target();
    // Both weapons lie in the projectile groups, 11 and 13. Crossing the hit frame must leave
    // hitPending at 1 for them, since ending it here would lose the damage the projectile still
    // has to deliver.
    for (uint8_t weapon : {kBow, kThrown}) {
        auto c = Attacker(kOneHitAttack);
        c->equipType[5] = weapon;
        c->motionTime = 3.0f;
        Step(*c, 0.05f);
        EXPECT_TRUE(c->hits.empty()) << int(weapon);
        EXPECT_EQ(c->hitPending, 1) << "the arrow applies it";
    }
    // Kind 100 stops both the hit and the spark, while kind 3 below stops only the spark and still
    // applies the damage. The two must stay separate conditions.
    auto none = Attacker(kOneHitAttack);
    none->hitEffectKind = 100;
    none->motionTime = 3.0f;
    Step(*none, 0.05f);
    EXPECT_TRUE(none->hits.empty());
    EXPECT_TRUE(none->sparks.empty());

    auto quiet = Attacker(kOneHitAttack);
    quiet->hitEffectKind = 3;
    quiet->motionTime = 3.0f;
    Step(*quiet, 0.05f);
    EXPECT_EQ(quiet->hits.size(), 1u);
    EXPECT_TRUE(quiet->sparks.empty());
}

// The hit spark, ripples and run dust as the world's effects, from rows 2, 9 and 10.
class CharacterEffectsTest : public CharacterMotionTest {
protected:
    // The base SetUp calls this before it mounts the archive, so the file is in place when the
    // rows are loaded. Effect 0 plays template 0 and effect 1 plays template 1, which lets a test
    // tell which effect was spawned.
    void AddFiles() override {
        EffectFileSpec file;
        file.templates = {EffectTemplateSpec{}, EffectTemplateSpec{}};
        file.effects = {MakeEffect("first", {{0, 0.0f}}), MakeEffect("second", {{1, 0.0f}})};
        AddFile("Effect/fx.EFT", WriteEffectFile(file));
    }
    void SetUp() override {
        CharacterMotionTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function. Without this check
        // the set-up would go on with a fixture that is half built.
        if (HasFatalFailure()) {
            return;
        }
        CreateDevice();
        g_Settings.ADVANCED.EFFECTS = 1;
        // The effect list loads its files through this hook, so it must be in place before the
        // LoadFile calls below.
        GetTablesHooks().LoadEffectData = [](CEffectData& effect) {
            return LoadEffectFile(effect);
        };
        for (int row : {2, 9, 10}) {
            ASSERT_EQ(EffectList[row].LoadFile("fx.EFT", "data/Effect"), 1) << row;
        }
    }
    void TearDown() override {
        // Live particle systems are deleted before the list of effects they came from is reset,
        // and the base TearDown, which resets the world, comes last.
        g_WorldMgr.effects.DeleteAll();
        ResetEffectListForTests();
        ResetTablesHooks();
        CharacterMotionTest::TearDown();
    }
    // A snapshot of borrowed pointers. Take a new one after each step and do not use an old one
    // after DeleteAll.
    static std::vector<CParticleSystem*> Effects() {
        const auto& items = g_WorldMgr.effects.Items();
        return {items.begin(), items.end()};
    }
};

TEST_F(CharacterEffectsTest, TheHitSparkRipplesAndDustStandInTheWorld) {
    auto target = std::make_unique<CCharacter>();
    target->objectId = 2;
    target->position[0] = 5.0f;
    target->position[1] = 1.0f;
    g_WorldMgr.AddCharacter(std::move(target));
    // A plain CCharacter is needed here, because ProbeCharacter overrides the spawn methods and
    // would only record the points.
    auto c = Human<CCharacter>();
    c->equipType[5] = kSword;
    c->equipTypeId[5] = 1;
    c->attackSpeed = 5;
    c->state = 2;
    c->motion = kOneHitAttack;
    c->motionTime = 3.0f;
    c->moveDirection[0] = 1.0f;
    c->hitPending = 1;
    c->hitOnCharacter = 1;
    c->hitTargetId = 2;
    c->hitEffectKind = 1;
    Step(*c, 0.05f);
    std::vector<CParticleSystem*> fx = Effects();
    ASSERT_EQ(fx.size(), 1u) << "effect 1 of row 2 for a critical";
    EXPECT_FLOAT_EQ(fx[0]->m_vPosition.x, 4.7f);
    // The spark point is at the target's height of 1.0, and spawning lowers it by 0.9 to 0.1.
    // ProbeCharacter records the point before this shift, so the probe tests see 1.0.
    EXPECT_FLOAT_EQ(fx[0]->m_vPosition.y, 0.1f) << "lowered to the feet";
    EXPECT_FLOAT_EQ(fx[0]->m_vDirection.x, 1.0f);
    g_WorldMgr.effects.DeleteAll();

    auto swimmer = Human<CCharacter>();
    swimmer->inWater = 1;
    swimmer->motion = 7;
    swimmer->running = 1;
    swimmer->direction[2] = -1.0f;
    // A running swimmer's ripples need more than 190 ms, so 191 is the first time that works. They
    // stand 0.6 ahead along the facing, hence z = -0.6. The tiny step leaves the motion almost
    // where it was.
    clock_.SetMilliseconds(swimmer->lastActionTime + 191);
    Step(*swimmer, 0.001f);
    fx = Effects();
    ASSERT_EQ(fx.size(), 2u) << "templates 0 and 1 of row 9";
    for (const CParticleSystem* ripple : fx) {
        EXPECT_FLOAT_EQ(ripple->m_vPosition.z, -0.6f);
    }
    g_WorldMgr.effects.DeleteAll();

    auto runner = Human<CCharacter>();
    runner->state = 1;
    runner->running = 1;
    runner->moveSpeed = 4;
    runner->motion = 2;
    runner->position[0] = 7.0f;
    // Dust has its own timer and needs more than 101 ms since lastDustTime.
    clock_.SetMilliseconds(runner->lastDustTime + 102);
    Step(*runner, 0.001f);
    fx = Effects();
    ASSERT_EQ(fx.size(), 1u);
    EXPECT_FLOAT_EQ(fx[0]->m_vPosition.x, 7.0f);
}

// ---- Footsteps and ambience ----

TEST_F(CharacterMotionTest, FootstepsSoundOnTheFramesOfTheirMotionAndBody) {
    struct Case {
        int motion;
        uint8_t race;
        int32_t direct;
        float frame;
        bool sounds;
    };
    // The frames depend on the motion, the race and, for race 4, dyeSlotsDirect: in motion 1 that
    // race sounds at frame 24 with 0 and at 21 with 1, and then no longer at 8. Idle motion 0 is
    // silent, and so is race 5 at a frame where race 0 sounds.
    const Case cases[] = {
        {1, 0, 0, 8, true},  {1, 0, 0, 24, true}, {2, 3, 0, 20, true},  {47, 1, 0, 9, true},
        {3, 2, 0, 28, true}, {5, 0, 0, 25, true}, {1, 4, 0, 24, true},  {1, 4, 1, 21, true},
        {1, 4, 1, 8, false}, {2, 4, 1, 6, true},  {1, 0, 0, 12, false}, {0, 0, 0, 8, false},
        {1, 5, 0, 8, false},
    };
    for (const Case& k : cases) {
        auto c = Human();
        c->race = k.race;
        c->dyeSlotsDirect = k.direct;
        c->motion = k.motion;
        // Starting half a frame early makes the step pass the frame, since a sound is triggered by
        // crossing it.
        c->motionTime = k.frame - 0.5f;
        Step(*c, 0.05f);
        const std::vector<uint32_t> played = Played();
        EXPECT_EQ(!played.empty(), k.sounds)
            << "motion " << k.motion << " race " << int(k.race) << " frame " << k.frame;
    }
}

TEST_F(CharacterMotionTest, AFootstepsGroupFollowsTheGroundAndInvisibleCharactersAreSilent) {
    struct Case {
        const char* what;
        uint8_t dungeon, onObject;
        float y;
        uint8_t invisible, stealth;
        int group;  // -1: silent
    };
    // A dungeon or an object underfoot gives group 20 whatever the ground below, feet in water
    // give 19, and open ground of kind 0 gives 21. Invisibility and stealth each silence the step
    // on their own.
    const Case cases[] = {{"open ground (kind 0)", 0, 0, 5.0f, 0, 0, 21},
                          {"a dungeon", 1, 0, 5.0f, 0, 0, 20},
                          {"on an object", 0, 1, 5.0f, 0, 0, 20},
                          {"feet in water", 0, 0, 0.5f, 0, 0, 19},
                          {"invisible", 0, 0, 5.0f, 1, 0, -1},
                          {"in stealth", 0, 0, 5.0f, 0, 1, -1}};
    for (const Case& k : cases) {
        auto c = Human();
        g_WorldMgr.isDungeon = k.dungeon;
        c->onObject = k.onObject;
        c->position[1] = k.y;
        c->invisible = k.invisible;
        c->stealth = k.stealth;
        // The seed is set twice: the first draw predicts the index and the second seeding makes
        // PlayFootstep draw the same number. This holds only while the index is the first number
        // it draws, so another random call before it would break the check.
        plat::Srand(7);
        const int index = plat::Rand() % 3;
        plat::Srand(7);
        c->PlayFootstep();
        const std::vector<uint32_t> played = Played();
        if (k.group < 0) {
            EXPECT_TRUE(played.empty()) << k.what;
        } else {
            EXPECT_EQ(played, (std::vector<uint32_t>{SoundId(k.group, index)})) << k.what;
        }
    }
    g_WorldMgr.isDungeon = 0;
}

TEST_F(CharacterMotionTest, InWaterTheStrokeSoundsInPlaceOfFootsteps) {
    auto c = Human();
    c->inWater = 1;
    // From 7.5 the step crosses frame 8, which sounds a footstep on land, so the silence comes
    // from inWater. Motion 7 then gives the stroke sound early in its cycle.
    c->motion = 1;
    c->motionTime = 7.5f;
    Step(*c, 0.05f);
    EXPECT_TRUE(Played().empty());
    c->motion = 7;
    c->motionTime = 0.5f;
    Step(*c, 0.05f);
    EXPECT_EQ(Played(), (std::vector<uint32_t>{SoundId(0, 44)}));
}

TEST_F(CharacterMotionTest, StepMotionsSoundTheirStepAtFrameFive) {
    // This sound is loaded by file name and has no entry in soundOfBuffer_, so Played() cannot
    // report it. The test looks for its name among the opened files instead.
    const auto stepSounds = [this] {
        return std::count_if(opened_.begin(), opened_.end(), [](const std::string& p) {
            return p.find("ch_mback001.wav") != std::string::npos;
        });
    };
    auto c = Human();
    c->motion = 14;
    c->motionTime = 2.0f;
    Step(*c, 0.05f);  // 2.0 .. 3.5
    EXPECT_EQ(stepSounds(), 0);
    c->motionTime = 4.5f;
    Step(*c, 0.05f);
    EXPECT_GT(stepSounds(), 0);
}

TEST_F(CharacterMotionTest, RipplesFollowTheirIntervalAndOffsetInAndBesideWater) {
    struct Case {
        const char* what;
        int32_t inWater;
        int motion;
        int32_t state;
        int32_t running;
        float y;
        uint32_t interval;
        float offset;
    };
    const Case cases[] = {{"swimming, running", 1, 7, 1, 1, -0.4f, 190, 0.6f},
                          {"swimming, walking", 1, 7, 1, 0, -0.4f, 220, 0.15f},
                          {"floating", 1, 6, 0, 1, -0.4f, 230, 0.0f},
                          {"wading, running", 0, 2, 1, 1, 0.5f, 145, 0.1f},
                          {"wading, walking", 0, 1, 1, 0, 0.5f, 300, 0.01f}};
    for (const Case& k : cases) {
        auto c = Human();
        c->inWater = k.inWater;
        c->motion = k.motion;
        c->state = k.state;
        c->running = k.running;
        c->position[0] = 2.0f;
        c->position[1] = k.y;
        c->direction[0] = 1.0f;
        c->direction[2] = 0.0f;
        // The timer lastActionTime must be exceeded, not just reached. The first step, at exactly
        // the interval, must also leave the timer alone: had it restarted it, only 1 ms would have
        // passed at the second step and no ripple would appear.
        const uint32_t start = c->lastActionTime;
        clock_.SetMilliseconds(start + k.interval);
        Step(*c, 0.001f);
        EXPECT_TRUE(c->ripples.empty()) << k.what;
        clock_.SetMilliseconds(start + k.interval + 1);
        Step(*c, 0.001f);
        ASSERT_EQ(c->ripples.size(), 1u) << k.what;
        EXPECT_FLOAT_EQ(c->ripples[0][0], 2.0f + k.offset) << k.what;
        // The height is 0.91 for feet at -0.4 and at 0.5 alike, so ripples lie at a fixed level
        // and not at the character's height.
        EXPECT_FLOAT_EQ(c->ripples[0][1], 0.91f) << k.what;
        EXPECT_EQ(c->lastActionTime, start + k.interval + 1) << k.what;
    }
}

TEST_F(CharacterMotionTest, AFastRunRaisesDustAtMostEvery101MillisecondsAndItsEffectEverySecond) {
    auto c = Human();
    c->state = 1;
    c->running = 1;
    c->moveSpeed = 3;
    c->motion = 2;
    // Two timers run side by side: lastDustTime for the dust and lastActionTime for the attached
    // effect. Dust comes at 102, not at 150, which is only 48 ms later, and again at 204. None of
    // these restarts lastActionTime, so the effect is due at 1001.
    const uint32_t start = c->lastActionTime;
    c->lastDustTime = start;
    clock_.SetMilliseconds(start + 102);
    Step(*c, 0.001f);
    EXPECT_EQ(c->dust, 1);
    clock_.SetMilliseconds(start + 150);
    Step(*c, 0.001f);
    EXPECT_EQ(c->dust, 1);
    clock_.SetMilliseconds(start + 204);
    Step(*c, 0.001f);
    EXPECT_EQ(c->dust, 2);
    EXPECT_TRUE(c->attached.empty());
    clock_.SetMilliseconds(start + 1001);
    c->country = 1;
    Step(*c, 0.001f);
    EXPECT_EQ(c->attached, (std::vector<std::pair<int, int>>{{10, 3}}));

    // Speed 2 is below the limit that speed 3 passes, so even 2000 ms raise nothing. The hidden
    // character below is fast enough, but stealth suppresses both the dust and the effect.
    auto slow = Human();
    slow->state = 1;
    slow->running = 1;
    slow->moveSpeed = 2;
    slow->motion = 2;
    clock_.SetMilliseconds(slow->lastActionTime + 2000);
    Step(*slow, 0.001f);
    EXPECT_EQ(slow->dust, 0);
    EXPECT_TRUE(slow->attached.empty());

    auto hidden = Human();
    hidden->state = 1;
    hidden->running = 1;
    hidden->moveSpeed = 4;
    hidden->stealth = 1;
    clock_.SetMilliseconds(hidden->lastActionTime + 2000);
    Step(*hidden, 0.001f);
    EXPECT_EQ(hidden->dust, 0);
    EXPECT_TRUE(hidden->attached.empty());
}

TEST_F(CharacterMotionTest, AnIdleCharacterFidgetsAfterTenSeconds) {
    auto c = Human();
    const uint32_t start = c->lastActionTime;
    // Exactly 10000 ms is not enough. The fidget is either motion 16 or 17, and taking it restarts
    // the timer, so the next one is again ten seconds away.
    clock_.SetMilliseconds(start + 10000);
    Step(*c, 0.001f);
    EXPECT_EQ(c->motionPending, 0);
    clock_.SetMilliseconds(start + 10001);
    Step(*c, 0.001f);
    EXPECT_EQ(c->motionPending, 1);
    EXPECT_TRUE(c->nextMotion == 16 || c->nextMotion == 17) << c->nextMotion;
    EXPECT_EQ(c->idleVariant, 1);
    EXPECT_EQ(c->lastActionTime, start + 10001);

    // Since other states keep moving the timer to the present, a character that turns idle waits
    // the full ten seconds from its last busy step.
    auto busy = Human();
    busy->state = 8;
    const uint32_t later = busy->lastActionTime + 20000;
    clock_.SetMilliseconds(later);
    Step(*busy, 0.001f);
    EXPECT_EQ(busy->motionPending, 0);
    EXPECT_EQ(busy->lastActionTime, later) << "any other state keeps the timer at now";
}

TEST_F(CharacterMotionTest, TheRideStepFollowsTheGroundOfItsRaceGroup) {
    g_WorldMgr.footstepKinds[0] = 3;
    struct Case {
        const char* what;
        uint8_t mountStyle, dungeon, onObject;
        float y;
        int base;  // -1: silent
    };
    // Group 40 holds runs of three sounds, and the base picks the run: 3, 6 or 9, plus a draw of 0
    // to 2. The highest index is 9 + 2 = 11, the last one the fixture loads. The seed is repeated
    // as for footsteps, so the draw must stay the first one made.
    const Case cases[] = {{"no mount style", 0, 0, 0, 5.0f, -1},
                          {"a dungeon", 1, 1, 0, 5.0f, 6},
                          {"on an object", 1, 0, 1, 5.0f, 6},
                          {"feet in water", 1, 0, 0, 0.5f, 9},
                          {"open ground of kind 0", 1, 0, 0, 5.0f, 3}};
    for (const Case& k : cases) {
        auto c = Human();
        c->mountStyle = k.mountStyle;
        g_WorldMgr.isDungeon = k.dungeon;
        c->onObject = k.onObject;
        c->position[1] = k.y;
        plat::Srand(11);
        const int step = plat::Rand() % 3;
        plat::Srand(11);
        c->PlayRideStepSound();
        const std::vector<uint32_t> played = Played();
        if (k.base < 0) {
            EXPECT_TRUE(played.empty()) << k.what;
        } else {
            EXPECT_EQ(played, (std::vector<uint32_t>{SoundId(40, k.base + step)})) << k.what;
        }
    }
    g_WorldMgr.isDungeon = 0;
}

TEST_F(CharacterMotionTest, TheArmourGlowsEffectFollowsItsLevelAndStealth) {
    auto c = Human();
    // One glow row is shown at a time: the row of the current level is attached once and the other
    // two are removed, so a change of level leaves no old glow behind. Stealth removes all three
    // rows.
    c->equipGrade[3] = 70;  // one piece at 70: glow 2
    Step(*c, 0.001f);
    EXPECT_EQ(c->attached, (std::vector<std::pair<int, int>>{{300, 0}}));
    EXPECT_EQ(c->removedRows, (std::vector<int>{299, 301}));
    Step(*c, 0.001f);
    EXPECT_EQ(c->attached.size(), 1u) << "attached once";

    c->stealth = 1;
    c->removedRows.clear();
    Step(*c, 0.001f);
    EXPECT_EQ(c->removedRows, (std::vector<int>{299, 300, 301}));

    auto faction = Human();
    // The country selects another set of rows, where glow 3 is row 304. It is a global value, so
    // it is put back right after the step.
    g_GameData.m_Country = 1;
    for (int slot = 0; slot < 5; ++slot) {
        faction->equipGrade[slot] = 70;  // every piece at 70: glow 3
    }
    Step(*faction, 0.001f);
    g_GameData.m_Country = 0;
    EXPECT_EQ(faction->attached, (std::vector<std::pair<int, int>>{{304, 0}}));
}

// ---- End rules and death ----

TEST_F(CharacterMotionTest, AnAnimationEndsByItsRule) {
    struct Case {
        const char* what;
        int motion;
        int32_t state;
        float time;  // after the last frame
        int32_t endState;
        int nextMotion;  // -1: nothing requested
    };
    // Each case starts on the last frame, and 1.5 more frames pass the end. A loop restarts at 0
    // and drops the excess, while the others stay at 31.5. A chain requests motion 12 and moves
    // state 5 to 7 and 6 to 0 but keeps 8. Rule 0 only returns the state to 0 and requests nothing
    // in this step.
    const Case cases[] = {{"a loop", 1, 1, 0.0f, 1, -1},
                          {"a chain from state 5", kChainMotion, 5, 31.5f, 7, 12},
                          {"a chain from state 8", kChainMotion, 8, 31.5f, 8, 12},
                          {"a chain from state 6", kChainMotion, 6, 31.5f, 0, 12},
                          {"back to idle", 8, 3, 31.5f, 0, -1}};
    for (const Case& k : cases) {
        auto c = Human();
        c->motion = k.motion;
        c->state = k.state;
        c->idleVariant = 1;
        c->motionTime = 30.0f;
        c->moveSpeed = 2;
        Step(*c, 0.05f);
        EXPECT_FLOAT_EQ(c->motionTime, k.time) << k.what;
        EXPECT_EQ(c->state, k.endState) << k.what;
        if (k.nextMotion >= 0) {
            EXPECT_EQ(c->motionPending, 1) << k.what;
            EXPECT_EQ(c->nextMotion, k.nextMotion) << k.what;
        } else {
            EXPECT_EQ(c->motionPending, 0) << k.what;
        }
    }
}

TEST_F(CharacterMotionTest, TheEndOfTheDyingMotionLeavesOneCorpseAndAGhost) {
    auto c = Human();
    c->objectId = 77;
    c->SetName("TwentyOneLettersName!");
    c->hp = 5;
    c->mp = 6;
    c->sp = 7;
    c->maxHp = 50;
    c->equipType[1] = 16;
    c->equipTypeId[1] = 3;
    c->position[0] = 3.0f;
    c->weapons[0] = new CItem();
    c->weapons[1] = new CItem();
    c->state = 4;
    c->motion = 9;
    c->motionLock = 1;
    // One step goes from 29.0 to 30.5 and passes the end of the dying motion, which is the moment
    // the character splits in two. The corpse is a second character in the world's corpse list
    // under the same id, while this object lives on as the ghost.
    c->motionTime = 29.0f;
    Step(*c, 0.05f);

    ASSERT_EQ(g_WorldMgr.corpses.Size(), 1u);
    const CCharacter* corpse = g_WorldMgr.FindCorpse(77);
    ASSERT_NE(corpse, nullptr);
    EXPECT_EQ(corpse->deathForm, 1);
    EXPECT_EQ(corpse->hp, 0u);
    EXPECT_EQ(corpse->maxHp, 0u);
    // The name has 21 letters and the corpse keeps 20, so the final mark is cut off.
    EXPECT_EQ(corpse->name, "TwentyOneLettersName");
    EXPECT_EQ(corpse->state, 4);
    EXPECT_EQ(corpse->motion, 9);
    EXPECT_EQ(corpse->motionLock, 2);
    // The corpse is set to the last frame exactly, not to the 30.5 the step reached. Lock 2 marks
    // it as dead.
    EXPECT_EQ(corpse->motionTime, 30.0f) << "lying at the end of the dying motion";
    EXPECT_EQ(corpse->appearanceReady, 1);
    EXPECT_EQ(corpse->equipType[1], 16);
    EXPECT_EQ(corpse->position[0], 3.0f);

    EXPECT_EQ(c->deathForm, 2);
    EXPECT_EQ(c->hp, 0u);
    EXPECT_EQ(c->mp, 0u);
    EXPECT_EQ(c->sp, 0u);
    // The ghost goes straight to idle at frame 0 without a blend, and gives up both weapon items.
    EXPECT_EQ(c->state, 0);
    EXPECT_EQ(c->motionLock, 2) << "dead, no longer dying";
    EXPECT_EQ(c->motion, 0);
    EXPECT_EQ(c->motionTime, 0.0f);
    EXPECT_EQ(c->weapons[0], nullptr);
    EXPECT_EQ(c->weapons[1], nullptr);

    // Forty steps make 2 s, or 60 frames, twice the length of a motion. The ghost must not reach
    // the death branch again and leave a second corpse.
    for (int frame = 0; frame < 40; ++frame) {
        Step(*c, 0.05f);
    }
    EXPECT_EQ(g_WorldMgr.corpses.Size(), 1u);
}

TEST_F(CharacterMotionTest, ADeadCharacterKeepsAskingForTheDyingMotion) {
    auto c = Human();
    // State 4 alone is enough: Update itself requests motion 9, with no caller asking for it.
    c->state = 4;
    c->onLadder = 0;
    Step(*c, 0.001f);
    EXPECT_EQ(c->nextMotion, 9);
    EXPECT_EQ(c->motionPending, 1);
}

TEST_F(CharacterMotionTest, TheDeadPoseLiesAtTheEndOfTheDyingMotion) {
    auto c = Human();
    // A pending blend must be cancelled, or a later step would switch the body out of its dead
    // pose.
    c->motionPending = 1;
    c->SetDeadPose();
    EXPECT_EQ(c->state, 4);
    EXPECT_EQ(c->motion, 9);
    EXPECT_EQ(c->motionPending, 0);
    EXPECT_EQ(c->motionLock, 2);
    EXPECT_EQ(c->motionTime, 30.0f);

    // Without an applied appearance there is no motion length to take the last frame from, so only
    // the state of death is set and motionTime stays 0.
    CCharacter unknown;  // no body yet: the frame stays
    unknown.SetDeadPose();
    EXPECT_EQ(unknown.motionLock, 2);
    EXPECT_EQ(unknown.motionTime, 0.0f);
}

TEST_F(CharacterMotionTest, NothingStepsBeforeTheAppearanceOrOnALadder) {
    CCharacter bare;
    // The request is pending and a whole second passes, yet the blend does not advance, because
    // Update stops before it for a character without an appearance.
    bare.RequestMotion(1);
    Step(bare, 1.0f);
    EXPECT_EQ(bare.motionBlend, 0.0f);

    auto c = Human();
    c->onLadder = 1;
    c->motion = 18;
    Step(*c, 0.1f);
    EXPECT_EQ(c->motionTime, 0.0f);
    // On a ladder Update leaves the motion alone and StepLadderAnimation moves it, 1 for forward
    // and 0 for backward. It reads the global frame time, which is set here by hand: 0.1 s is 3
    // frames. The first backward call returns from 3 to 0 without wrapping, and only the second
    // goes below 0 and lands on 30.
    g_fFrameElapsedTime = 0.1f;
    ASSERT_NE(c->StepLadderAnimation(1), nullptr);
    EXPECT_FLOAT_EQ(c->motionTime, 3.0f);
    ASSERT_NE(c->StepLadderAnimation(0), nullptr);
    ASSERT_NE(c->StepLadderAnimation(0), nullptr);
    EXPECT_FLOAT_EQ(c->motionTime, 30.0f) << "backward past the start wraps to the end";
}

// ---- The pet ----

TEST_F(CharacterMotionTest, ThePetStandsBesideItsOwnerOnTheCharacterSelect) {
    auto c = Human();
    c->pet = new CMonster();
    c->position[0] = 10.0f;
    c->position[2] = 20.0f;
    // In this scene the pet is placed at a fixed offset from its owner, x - 1.5 and z + 1.0. Its
    // target is set to the same point, so it has nowhere to walk.
    g_SceneState = kSceneCharacterSelect;
    c->UpdatePet();
    g_SceneState = kSceneStart;
    EXPECT_FLOAT_EQ(c->pet->position.x, 8.5f);
    EXPECT_FLOAT_EQ(c->pet->position.z, 21.0f);
    EXPECT_FLOAT_EQ(c->pet->targetPosition.x, 8.5f);
}

TEST_F(CharacterMotionTest, ThePetRunsWhenFarAndStopsWhenNear) {
    g_SceneState = kSceneInGame;
    auto c = Human();
    c->pet = new CMonster();
    // The pet is 3.5 from its owner, over the limit of 3, though only 2.5 from the spot it runs
    // to. The distance that counts is the one to the owner.
    c->pet->position = {0.0f, 5.0f, 3.5f};
    c->direction[2] = -1.0f;
    c->UpdatePet();
    EXPECT_EQ(c->petRunning, 1);
    EXPECT_EQ(c->pet->nextMotion, 1);
    EXPECT_FLOAT_EQ(c->pet->targetPosition.z, 1.0f) << "one step behind the owner";
    EXPECT_FLOAT_EQ(c->pet->targetFacing.z, -1.0f);

    // The pet itself is not updated in this test, so its blend into the run is finished by hand.
    c->pet->blending = 0;
    c->pet->motion = 1;
    // Starting above 3 and stopping below 1.5 keeps the pet from switching back and forth near a
    // single limit. At 2.0 petRunning keeps its earlier value. At 1.4 the pet stops, and its
    // target becomes its own position.
    c->pet->position = {0.0f, 5.0f, 2.0f};
    c->UpdatePet();
    EXPECT_EQ(c->petRunning, 1) << "between 1.5 and 3 it keeps running";
    c->pet->position = {0.0f, 5.0f, 1.4f};
    c->UpdatePet();
    EXPECT_EQ(c->petRunning, 0);
    EXPECT_EQ(c->pet->nextMotion, 6);
    EXPECT_FLOAT_EQ(c->pet->targetPosition.z, 1.4f);
    g_SceneState = kSceneStart;
}

}  // namespace
}  // namespace character_test
